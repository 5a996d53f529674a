import QtQuick
import Kiravo

// The "Payment In" / "Payment Out" switch of the due dialogs: the chosen half is filled green or red.
Rectangle {
    id: root
    property bool payIn: true
    signal chosen(bool payIn)

    implicitWidth: 320
    implicitHeight: 44
    radius: 10
    border.color: "#DEE2E6"
    color: "#F8F9FA"
    clip: true

    Row {
        anchors.fill: parent
        anchors.margins: 3
        Repeater {
            model: [true, false]
            delegate: Rectangle {
                required property bool modelData
                readonly property bool on: root.payIn === modelData
                objectName: modelData ? "payInSegment" : "payOutSegment"
                width: (root.width - 7) / 2
                height: root.height - 6
                radius: 8
                color: on ? (modelData ? "#2E7D32" : "#C62828") : "white"
                Behavior on color { ColorAnimation { duration: 180 } }
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: LocalString.tr(parent.modelData ? "pay_in" : "pay_out", LocalString.revision)
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.bold: parent.on
                    color: parent.on ? "white" : "#212529"
                }
                TapHandler { onTapped: root.chosen(parent.modelData) }
            }
        }
    }
    Rectangle { x: root.width / 2; y: 8; width: 1; height: root.height - 16; color: "#DEE2E6" }
}
