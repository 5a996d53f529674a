import QtQuick
import Kiravo

// Tip box: translucent grey, an amber light bulb and the tip text in bold, wrapping.
CustomContainer {
    id: root
    property string text: ""
    margin: 10
    padding: 10
    color: "#33C4C4C4"
    disableTap: true
    implicitWidth: 320
    implicitHeight: Math.max(20, tip.implicitHeight) + 40
    Row {
        width: parent.width
        spacing: 5
        KIcon { id: bulb; name: "bulb"; size: 20; color: "#FFB500" }
        Text {
            textFormat: Text.PlainText
            id: tip
            objectName: "tipText"
            width: parent.width - bulb.width - 5
            text: root.text
            font.bold: true
            font.pixelSize: 12
            color: "#212529"
            wrapMode: Text.WordWrap
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
