import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Editing and sharing the store's business card, asking for a custom card, and sample designs.
Page {
    id: screen
    objectName: "businessCardHomeScreen"
    readonly property var card: Registry.get("BusinessCardController")
    readonly property var gallery: Registry.get("GalleryController")
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    Component.onCompleted: if (card) card.getBusinessCardSetting()
    background: Rectangle { color: "white" }

    UtilsWidget { id: dialogs }
    ImagePicker { id: picker }
    header: TavoToolBar { title: screen.t("share_bizz_card"); toolbarHeight: 60 }

    function pickQRImage() {
        if (!picker.requestStoragePermission()) { Utils.showToast(t("perm_den")); return }
        picker.pickImage().then(function(path) {
            if (!path) { Utils.showToast(t("no_img_sel")); return }
            picker.cropImage(path, "LOGO").then(function(cropped) { if (cropped) card.qrPicked(cropped) })
        })
    }
    // Captures the selected design into the card image file (or `target`), then runs `then(path)`.
    function captureCard(then, target) {
        const ok = cardView.grabToImage(function(result) {
            const path = target ? target : card.cardImagePath()
            if (result.saveToFile(path)) then(path)
            else Utils.hideLoading()
        })
        if (!ok) Utils.hideLoading()
    }
    function share() { captureCard(function(path) { ExternalLauncher.shareFile(path, card.buildShareText()) }) }
    function shareWhatsApp() {
        Utils.showLoading()
        captureCard(function(path) {
            const text = card.buildShareText()
            Utils.hideLoading()
            ExternalLauncher.shareFile(path, text)
        })
    }
    function saveBusinessCard() {
        if (!picker.requestStoragePermission()) { picker.requestStoragePermission(); return }
        captureCard(function() { Utils.showToast(t("bizz_card_downloaded")) }, card.downloadPath())
    }

    Flickable {
        anchors.fill: parent
        contentHeight: body.height + 40
        clip: true
        Column {
            id: body
            x: 16; y: 12
            width: screen.width - 32
            spacing: 14

            // The selected design, drawn from the card's values; sharing captures it.
            Rectangle {
                id: cardView
                objectName: "businessCardDesign"
                width: Math.min(parent.width, 520); height: 280
                radius: 12
                color: "#0E2A47"
                Column {
                    x: 20; y: 20
                    width: parent.width - 200
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: Registry.get("StoreController") ? Registry.get("StoreController").selectedStoreName : ""; color: "white"; font.bold: true; font.pixelSize: 22; width: parent.width; elide: Text.ElideRight }
                    Text { textFormat: Text.PlainText; text: screen.card ? screen.card.businessNote : ""; color: "#E0E0E0"; font.pixelSize: 14; width: parent.width; wrapMode: Text.WordWrap }
                    Text { textFormat: Text.PlainText; text: screen.card ? screen.card.storeLink : ""; color: "#90CAF9"; font.pixelSize: 13; width: parent.width; elide: Text.ElideRight }
                }
                Rectangle {
                    anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; anchors.rightMargin: 20
                    width: 150; height: 150; color: "white"; radius: 6
                    Image { anchors.fill: parent; anchors.margins: 6; visible: !!screen.card && !screen.card.isDefaultQr
                            source: screen.card && !screen.card.isDefaultQr ? Utils.getImageUrl(screen.card.qrImageUrl) : ""; fillMode: Image.PreserveAspectFit }
                    QrCodeItem { anchors.fill: parent; anchors.margins: 6; visible: !!screen.card && screen.card.isDefaultQr
                                 text: screen.card ? screen.card.qrImageUrl : "" }
                }
            }

            Rectangle {
                objectName: "changeQrRow"
                width: parent.width; height: 70; radius: 10; border.color: "#E0E0E0"
                RowLayout {
                    anchors.fill: parent; anchors.margins: 12; spacing: 12
                    KIcon { name: "qr_code" }
                    Column { Layout.fillWidth: true
                             Text { textFormat: Text.PlainText; text: screen.t("change_qr"); font.bold: true }
                             Text { textFormat: Text.PlainText; text: screen.t("add_pay_qr"); color: "grey"; width: screen.width * 0.65; elide: Text.ElideRight } }
                    KIcon { name: "arrow_forward" }
                }
                MouseArea { anchors.fill: parent
                            onClicked: Utils.hasPermission("businessCard", "edit", Utils.permissionRevision) ? screen.pickQRImage() : Utils.showToast("Permission Denied") }
            }
            MyTextField {
                objectName: "noteField"
                width: parent.width; name: screen.t("note"); minLines: 1; maxLines: 3; maxLength: 90
                readOnly: !Utils.hasPermission("businessCard", "edit", Utils.permissionRevision)
                text: screen.card ? screen.card.noteController : ""
                onTextChanged: if (screen.card && text !== screen.card.businessNote) screen.card.noteEdited(text)
            }
            MyTextField {
                objectName: "messageField"
                width: parent.width; name: screen.t("msg_text"); minLines: 2; maxLines: 10; maxLength: 1000
                readOnly: !Utils.hasPermission("businessCard", "edit", Utils.permissionRevision)
                text: screen.card ? screen.card.shareTextController : ""
                onTextChanged: if (screen.card && text !== screen.card.shareText) screen.card.messageEdited(text)
            }
            Rectangle {
                width: parent.width; height: shareCol.height + 24; radius: 10; border.color: "#E0E0E0"
                Column {
                    id: shareCol
                    x: 12; y: 12; width: parent.width - 24; spacing: 8
                    Text { textFormat: Text.PlainText; text: screen.t("share_options"); font.bold: true }
                    Text { textFormat: Text.PlainText; text: screen.t("share_your_card_with_vend_cust"); width: parent.width; wrapMode: Text.WordWrap }
                    Rectangle { width: parent.width; height: 1; color: "#EEEEEE" }
                    Row {
                        spacing: 12
                        CustomButtons { objectName: "shareCard"; label: screen.t("share"); onTapped: screen.share() }
                        CustomButtons { objectName: "whatsAppCard"; label: screen.t("whats_app"); icon: "whatsapp"; onTapped: screen.shareWhatsApp() }
                        CustomButtons { objectName: "downloadCard"; label: screen.t("download"); onTapped: screen.saveBusinessCard() }
                    }
                }
            }
            Rectangle {
                width: parent.width; height: customCol.height + 24; radius: 10; border.color: "#E0E0E0"
                Column {
                    id: customCol
                    x: 12; y: 12; width: parent.width - 24; spacing: 8
                    Text { textFormat: Text.PlainText; text: screen.t("custom_vis_card"); font.bold: true }
                    Text { textFormat: Text.PlainText; text: screen.t("contact_for_custom_vis_card"); width: parent.width; wrapMode: Text.WordWrap }
                    CustomButtons { objectName: "customCard"; width: parent.width; color: "#25D366"; icon: "whatsapp"
                                    label: screen.t("i_want_custom_vis_card"); onTapped: screen.card.openCustomCardChat() }
                    Text { textFormat: Text.PlainText; text: screen.t("samp_des"); font.bold: true }
                    Text { textFormat: Text.PlainText; text: screen.t("ref_samp_des"); width: parent.width; wrapMode: Text.WordWrap }
                    ListView {
                        objectName: "sampleDesigns"
                        width: parent.width; height: 200
                        orientation: ListView.Horizontal; spacing: 10; clip: true
                        model: screen.gallery ? screen.gallery.galleryList : null
                        delegate: Rectangle {
                            id: design
                            required property var record
                            width: 240; height: 170; radius: 10; color: "white"; border.color: "#E0E0E0"
                            Image { anchors.fill: parent; anchors.margins: 6; height: 150; source: design.record.image; fillMode: Image.PreserveAspectCrop }
                        }
                    }
                }
            }
        }
    }
}
