import QtQuick
import Kiravo

// A capsule choice: accent blue when selected.
Rectangle {
    id: root
    property bool selected: false
    property string label: ""
    property color swatch: "transparent"
    property bool showSwatch: false
    signal tapped()
    implicitWidth: row.implicitWidth + 24
    implicitHeight: 34
    radius: height / 2
    color: selected ? "#240E7CF4" : "#0F212529"
    border.width: selected ? 2 : 1
    border.color: selected ? "#0E7CF4" : "#26212529"
    Behavior on color { ColorAnimation { duration: 150 } }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Rectangle { visible: root.showSwatch; width: 18; height: 18; radius: 4; color: root.swatch; border.color: "#757575"; anchors.verticalCenter: parent.verticalCenter }
        Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: root.label; font.pixelSize: 13; font.bold: root.selected; color: root.selected ? "#0E7CF4" : "#212529" }
    }
    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: root.tapped() }
}
