import QtQuick
import Kiravo

// A status code in its colour, on the same colour at 10 %; the code shows through the tables ("mcode_<code>").
Rectangle {
    id: chip
    property string status: ""
    property string shown: status === "" ? "ACTIVE" : status
    property color tone: MilkScreens.statusColor(shown)
    radius: 10
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.1)
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.3)
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    Text {
        textFormat: Text.PlainText
        id: label
        anchors.centerIn: parent
        text: MilkScreens.codeText(chip.shown, LocalString.revision)
        color: chip.tone
        font.pixelSize: 11
        font.bold: true
    }
}
