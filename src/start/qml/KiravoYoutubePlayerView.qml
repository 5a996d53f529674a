import QtQuick
import QtQuick.Controls.Basic
import Kiravo

// The video at 16:9. Its player is made and cued when the view is created and closed when it goes away.
// With an in-app web backend the embed page is shown; otherwise the play button opens the video in the
// system browser.
Item {
    id: view
    property string videoUrl
    property var player: null

    // The translation of `key` in the chosen language; `fallback` when no table has it.
    function t(key, fallback) {
        const text = LocalString.tr(key, LocalString.revision)
        return text === key ? fallback : text
    }

    implicitHeight: width * 9 / 16
    height: implicitHeight

    Loader {
        objectName: "embeddedPlayer"
        anchors.fill: parent
        active: !!view.player && view.player.inApp && !!view.player.page
        source: active ? view.player.page.viewComponent : ""
        onLoaded: item.controller = view.player.page
    }

    Rectangle {
        id: outside
        objectName: "outsidePlayer"
        visible: !!view.player && !view.player.inApp
        anchors.fill: parent
        radius: 12
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#1E2430" }
            GradientStop { position: 1.0; color: "#0B0E13" }
        }

        readonly property bool hasVideo: view.videoUrl.trim() !== ""

        Column {
            anchors.centerIn: parent
            spacing: 14

            AbstractButton {
                id: play
                objectName: "playVideoButton"
                anchors.horizontalCenter: parent.horizontalCenter
                enabled: outside.hasVideo
                width: 76
                height: 54
                onClicked: view.player.play()
                background: Rectangle {
                    radius: 14
                    color: !play.enabled ? "#5A5F69" : play.pressed ? "#C40000" : "#FF0000"
                }
                contentItem: StartIcon {
                    anchors.centerIn: parent
                    width: 30
                    height: 30
                    name: "play"
                    color: "#FFFFFF"
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "playerHint"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, outside.width - 32)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: view.player && view.player.playError !== "" ? LocalString.tr(view.player.playError, LocalString.revision)
                    : outside.hasVideo ? view.t("plays_in_browser", "Plays in your web browser")
                                       : view.t("no_video", "No video is available.")
                color: "#E9ECEF"
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }
    }

    Component.onCompleted: {
        player = WebPages.createPlayer(view)
        player.cueVideoByUrl(videoUrl, null, null)
    }
    Component.onDestruction: {
        if (player)
            player.close()
    }
}
