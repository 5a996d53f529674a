import QtQuick
import QtQuick.Controls.Basic
import Kiravo

// The video's title and the link to the maker's YouTube channel.
Column {
    id: bottom
    property string title
    property var leave: function() { Navigator.pop() }

    // The translation of `key` in the chosen language; `fallback` when no table has it.
    function t(key, fallback) {
        const text = LocalString.tr(key, LocalString.revision)
        return text === key ? fallback : text
    }

    padding: 16
    spacing: 16

    Text {
        textFormat: Text.PlainText
        objectName: "playerTitle"
        width: bottom.width - 2 * bottom.padding
        text: bottom.title
        wrapMode: Text.WordWrap
        color: Theme.darkText
        font.family: Theme.fontFamily
        font.pixelSize: 20
        font.bold: true
    }

    AbstractButton {
        id: channel
        objectName: "channelCard"
        width: Math.min(bottom.width - 2 * bottom.padding, 420)
        height: 64
        // Leaves the player first, then hands the channel page to the browser.
        onClicked: {
            bottom.leave()
            WebPages.openYoutubeChannel()
        }
        background: Item {
            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 2
                anchors.bottomMargin: -2
                radius: 14
                color: "#14000000"
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: channel.pressed ? "#F5F7FA" : "#FFFFFF"
                border.color: "#E3E8EF"
            }
        }
        contentItem: Item {
            Rectangle {
                id: badge
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 28
                radius: 8
                color: "#FF0000"
                StartIcon {
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                    name: "play"
                    color: "#FFFFFF"
                }
            }
            Text {
                textFormat: Text.PlainText
                anchors.left: badge.right
                anchors.leftMargin: 14
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: bottom.t("watch_on_kiravo_yt", "Watch on Kiravo Youtube Channel")
                elide: Text.ElideRight
                color: Theme.darkText
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.bold: true
            }
        }
    }
}
