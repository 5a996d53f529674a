import QtQuick

// A status text in its colour on that colour at 10 % with a one-pixel border at 30 %.
Rectangle {
    id: chip
    property string text: ""
    property color tone: "#828282"
    radius: 10
    implicitWidth: label.implicitWidth + 16
    implicitHeight: 22
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.1)
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.3)
    Text { textFormat: Text.PlainText; id: label; anchors.centerIn: parent; text: chip.text; color: chip.tone; font.pixelSize: 11; font.bold: true }
}
