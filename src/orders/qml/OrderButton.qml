import QtQuick
import QtQuick.Controls

// A filled button of the order screens.
Button {
    id: control
    property color fill: "#0E7CF4"
    property color ink: "white"
    font.bold: true
    font.pixelSize: 13
    leftPadding: 14
    rightPadding: 14
    contentItem: Text {
        textFormat: Text.PlainText
        text: control.text
        font: control.font
        color: control.ink
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: 8
        color: control.enabled ? (control.down ? Qt.darker(control.fill, 1.15) : control.fill) : "#BDBDBD"
        border.color: control.visualFocus ? "#212529" : "transparent"
    }
}
