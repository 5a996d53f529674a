import QtQuick
import Kiravo

// Labelled button: a tappable CustomContainer (padding 10, radius 10) with an optional icon and
// the label in capitals, Montserrat bold.
CustomContainer {
    id: root
    property string label: ""
    property color textColor: "white"
    property string icon: ""             // KIcon name
    property real fontSize: -1           // < 0: 12 (text-scaled 15 on a mobile window)
    property real buttonWidth: -1        // < 0: the window class's button width
    property real buttonHeight: -1
    readonly property bool mobile: Window.width > 0 && Window.width < 600
    readonly property real labelSize: mobile ? Theme.sp(fontSize > 0 ? fontSize : 15) : (fontSize > 0 ? fontSize : 12)
    readonly property string shownLabel: label.toUpperCase()

    color: "#0E7CF4"
    padding: 10
    radius: 10
    margin: 10
    elevation: 1
    width: (buttonWidth > 0 ? buttonWidth : (mobile ? Window.width * 0.9 : Window.width >= 1024 ? 200 : 250)) + leftMargin + rightMargin
    implicitHeight: Math.ceil(labelSize * 1.4) + topPadding + bottomPadding + topMargin + bottomMargin
    height: buttonHeight > 0 ? buttonHeight + topMargin + bottomMargin : implicitHeight

    Row {
        anchors.centerIn: parent
        spacing: 6
        KIcon { visible: root.icon !== ""; name: root.icon; size: root.labelSize + 4; color: root.textColor; anchors.verticalCenter: parent.verticalCenter }
        Text {
            textFormat: Text.PlainText
            objectName: "buttonLabel"
            text: root.shownLabel
            color: root.textColor
            font.family: Theme.fontFamily
            font.bold: true
            font.pixelSize: root.labelSize
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
