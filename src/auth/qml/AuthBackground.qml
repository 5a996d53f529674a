import QtQuick
import Kiravo

// The sign-in screens' full-window backdrop with the credit in the top-right corner; the card goes
// inside (centred, scrolling when the window is too low).
Rectangle {
    id: root
    default property alias card: cardBody.data
    property real cardWidth: Math.min(width * 0.9, Math.max(420, width * 0.46))
    property color borderColor: Theme.primary

    gradient: Gradient {
        GradientStop { position: 0.0; color: "#E8F1FE" }
        GradientStop { position: 1.0; color: "#FFFFFF" }
    }

    Column {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 18
        Text { textFormat: Text.PlainText; anchors.right: parent.right; text: LocalString.tr("powered_by", LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 12; color: "#6C757D" }
        Text { textFormat: Text.PlainText; text: "Kiravo Software"; font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: true; color: Theme.primary }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.height + 40)
        clip: true
        Rectangle {
            id: card
            width: root.cardWidth
            height: cardBody.childrenRect.height + 48
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(20, (root.height - height) / 2)
            radius: 18
            color: "#FFFFFF"
            border.color: root.borderColor
            border.width: 1
            Item {
                id: cardBody
                x: 24
                y: 24
                width: card.width - 48
            }
        }
    }
}
