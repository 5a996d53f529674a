import QtQuick
import Kiravo

// The product mark and name, sized by its height.
//     StartLogo { height: 48 }
Item {
    id: logo
    property color color: Theme.primary

    implicitHeight: 48
    implicitWidth: row.implicitWidth

    Row {
        id: row
        anchors.centerIn: parent
        spacing: logo.height * 0.22

        Rectangle {
            width: logo.height
            height: logo.height
            radius: logo.height * 0.28
            color: logo.color
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: "K"
                color: "#FFFFFF"
                font.family: Theme.fontFamily
                font.pixelSize: logo.height * 0.62
                font.bold: true
            }
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: "Kiravo"
            color: logo.color
            font.family: Theme.fontFamily
            font.pixelSize: logo.height * 0.72
            font.bold: true
        }
    }
}
