import QtQuick
import QtQuick.Controls
import Kiravo

// The video FAQs: a strip of tiles, each opening the help-video player. Shown only when videos were
// held when the section was built.
Rectangle {
    id: section
    objectName: "faqVideoSection"
    readonly property var help: Registry.get("HelpSupportController")
    readonly property bool shown: shownAtBuild
    property bool shownAtBuild: false
    Component.onCompleted: shownAtBuild = !!help && help.videoFaqList.count > 0
    visible: shown
    implicitHeight: shown ? content.height + 16 : 0
    height: implicitHeight
    color: "white"
    border.color: "#E0E0E0"
    radius: 8

    UtilsWidget { id: dialogs }
    property var playing: ({})
    Component {
        id: player
        KiravoPlayer { implicitHeight: section.Window.height - 80; videoUrl: section.playing.media || ""; title: section.playing.title || "" }
    }

    Column {
        id: content
        x: 8; y: 8
        width: parent.width - 16
        spacing: 8
        Text { textFormat: Text.PlainText; text: LocalString.tr("hs_faq_videos", LocalString.revision); font.bold: true; font.pixelSize: 20 }
        Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }
        Item {
            width: parent.width
            // A refresh keeps the strip (and its scroll) while the videos it holds stay.
            height: section.help && section.help.videoFaqList.count > 0 ? section.Window.height * 0.3 : 200
            BusyIndicator { anchors.centerIn: parent; running: visible; visible: !!section.help && section.help.isLoading && section.help.videoFaqList.count === 0 }
            EmptyStateRow { anchors.centerIn: parent; visible: !!section.help && !section.help.isLoading && section.help.videoFaqList.count === 0 }
            ListView {
                objectName: "faqVideoStrip"
                anchors.fill: parent
                visible: !!section.help && section.help.videoFaqList.count > 0
                orientation: ListView.Horizontal
                spacing: 8
                clip: true
                model: section.help ? section.help.videoFaqList : null
                delegate: Image {
                    id: tile
                    required property var record
                    width: section.Window.width * 0.6
                    height: ListView.view.height
                    // The video's still, not the video link (which is no picture).
                    source: {
                        const auth = Registry.get("AuthController")
                        return auth ? auth.videoThumbnail(tile.record.media || "") : ""
                    }
                    fillMode: Image.PreserveAspectCrop
                    MouseArea { anchors.fill: parent
                                onClicked: { section.playing = tile.record; dialogs.showTavoBottomSheetWithOutScroll(player, { height: section.Window.height }) } }
                }
            }
        }
    }
}
