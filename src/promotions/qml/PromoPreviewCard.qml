import QtQuick
import QtQuick.Controls
import Kiravo

// The current poster at the chosen size's aspect ratio, with the status; tapping it with two or more
// generated posters opens their picker. `capturable` is what saving and sharing render.
Rectangle {
    id: root
    objectName: "promoPreviewCard"
    property var builder
    property var promo
    property string source: ""
    property string subtitle: ""
    property bool showActions: false
    readonly property alias capturable: holder
    signal shareClicked()
    signal whatsAppClicked()
    signal downloadClicked()
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    readonly property bool canPick: builder && builder.generatedAssetKeys.length >= 2
    radius: 14
    border.color: "#E0E0E0"
    color: "white"
    height: column.height + 24

    MouseArea { anchors.fill: parent; enabled: root.canPick; onClicked: root.builder.showAssetPicker() }
    Column {
        id: column
        x: 12; y: 12
        width: parent.width - 24
        spacing: 8
        Item {
            width: parent.width; height: 28
            Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: root.t("promo_preview"); font.bold: true; font.pixelSize: 14 }
            PromoStatusPill {
                anchors.right: parent.right
                text: root.builder ? root.builder.statusText : ""
                busy: root.builder ? root.builder.isGenerating : false
                failed: root.builder ? root.builder.status === "failed" : false
                ready: root.builder ? root.builder.status === "ready" : false
            }
        }
        Text { textFormat: Text.PlainText; objectName: "promoHint"; visible: root.subtitle.trim() !== ""; width: parent.width; wrapMode: Text.Wrap; text: root.subtitle; color: "#828282"; font.pixelSize: 12 }
        Rectangle {
            id: holder
            objectName: "promoPreview"
            width: parent.width
            height: width / Math.max(0.4, root.builder ? root.builder.aspectRatio : 1)
            radius: 12
            clip: true
            color: root.source !== "" ? "#F5F5F5" : "#EEEEEE"
            Image {
                id: poster
                objectName: "promoPosterImage"
                anchors.fill: parent
                visible: root.source !== "" && status !== Image.Error
                source: root.source
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                cache: false
            }
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: root.source === ""; text: root.t("promo_no_poster"); font.bold: true; color: "#828282" }
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: root.source !== "" && poster.status === Image.Error; text: "⊘"; font.pixelSize: 32; color: "#828282" }
        }
        Text { textFormat: Text.PlainText; visible: root.canPick; text: root.t("promo_tap_choose_another"); font.bold: true; color: "#0E7CF4"; font.pixelSize: 12 }
        PromoActionBar {
            visible: root.showActions
            width: parent.width
            prefix: "promoCard"
            enabled: root.builder && root.builder.hasSelectedPoster
            onShareClicked: root.shareClicked()
            onWhatsAppClicked: root.whatsAppClicked()
            onDownloadClicked: root.downloadClicked()
        }
    }
}
