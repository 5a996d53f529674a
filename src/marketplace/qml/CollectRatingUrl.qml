import QtQuick
import QtQuick.Controls
import Kiravo

// How customer ratings are collected through the store's rating link; the link is not sent anywhere.
Page {
    id: screen
    objectName: "collectRatingUrl"
    readonly property string videoLink: WebPages.howToVideoUrl
    property string thumbnail: ""
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    Component.onCompleted: {
        const auth = Registry.get("AuthController")
        thumbnail = auth ? auth.videoThumbnail(videoLink) : ""
    }

    UtilsWidget { id: dialogs }
    Component {
        id: player
        KiravoPlayer { implicitHeight: screen.height - 80; videoUrl: screen.videoLink; title: screen.t("how_to_add_prod") }
    }
    header: TavoToolBar { title: screen.t("coll_rating") }

    Flickable {
        anchors.fill: parent
        contentHeight: body.height + 32
        Column {
            id: body
            x: 16; y: 16
            width: screen.width - 32
            spacing: 16
            Rectangle {
                width: parent.width
                height: first.height + 32
                border.color: "#E0E0E0"
                Column {
                    id: first
                    x: 16; y: 16
                    width: parent.width - 32
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: screen.t("ent_gbizz_url"); font.bold: true; font.pixelSize: 16; width: parent.width; wrapMode: Text.WordWrap }
                    Text { textFormat: Text.PlainText; text: screen.t("auto_coll_rating") + screen.t("share_rating_url"); font.pixelSize: 14; width: parent.width; wrapMode: Text.WordWrap }
                    Item { width: 1; height: 15 }
                    MyTextField { objectName: "ratingUrlField"; width: parent.width; name: "URL"; isRequired: true
                                  prefixIcon: Component { KIcon { name: "verified"; color: "grey" } } }
                    CustomButtons { objectName: "ratingSubmit"; label: screen.t("submit") }
                    Text { textFormat: Text.PlainText; text: screen.t("tc_apply"); font.bold: true; font.pixelSize: 14 }
                    Repeater { model: ["step1", "step2", "step3"]
                               Text { textFormat: Text.PlainText; required property string modelData; text: screen.t(modelData); font.pixelSize: 12; width: first.width; wrapMode: Text.WordWrap } }
                    Text { textFormat: Text.PlainText; text: screen.t("ver_process_msg"); font.pixelSize: 10; width: parent.width; wrapMode: Text.WordWrap }
                }
            }
            Rectangle {
                width: parent.width
                height: second.height + 32
                border.color: "#E0E0E0"
                Column {
                    id: second
                    x: 16; y: 16
                    width: parent.width - 32
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: screen.t("how_it_works"); font.bold: true; font.pixelSize: 16 }
                    Item {
                        width: parent.width
                        height: width * 9 / 16
                        Image { anchors.fill: parent; source: screen.thumbnail; fillMode: Image.PreserveAspectCrop }
                        KIcon { anchors.centerIn: parent; name: "play_circle"; color: "red"; size: 50 }
                        MouseArea { anchors.fill: parent; onClicked: dialogs.showTavoBottomSheetWithOutScroll(player, { height: screen.height }) }
                    }
                }
            }
        }
    }
}
