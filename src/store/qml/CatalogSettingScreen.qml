import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Online store settings: the website cards, the service types, and the menu QR card that can be
// downloaded or shared as an image.
Page {
    id: screen
    objectName: "catalogSettingScreen"
    property var store: Registry.get("StoreController")
    readonly property var s: store ? store.selectedStore : ({})
    function t(key) { return LocalString.tr(key, LocalString.revision) }

    header: TavoToolBar { title: screen.t("onl_sto_sett") }

    function captureQr(share) {
        Utils.showLoading()
        const ok = qrArea.grabToImage(function(result) {
            const file = MediaUtils.grabFile("menu_qr_grab.png")
            const saved = file !== "" && result && result.saveToFile(file)
            StoreScreens.saveMenuQrCard(saved ? file : "", screen.s.name || "", screen.store.storeUrl, share)
            Utils.hideLoading()
        })
        if (!ok) { Utils.hideLoading(); StoreScreens.saveMenuQrCard("", screen.s.name || "", screen.store.storeUrl, share) }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: body.height + 20
        clip: true
        Column {
            id: body
            x: 10; y: 10; width: parent.width - 20; spacing: 10
            WebsiteCards { width: parent.width; store: screen.store }
            Rectangle {
                objectName: "menuQrCard"
                width: parent.width; height: qrColumn.height + 24; radius: 10; border.color: "#22000000"
                Column {
                    id: qrColumn
                    x: 12; y: 12; width: parent.width - 24; spacing: 10
                    Rectangle {
                        id: qrArea
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(parent.width, screen.width * 0.8); height: qrInner.height + 30; radius: 10; color: "white"
                        Column {
                            id: qrInner
                            anchors.horizontalCenter: parent.horizontalCenter; y: 15; spacing: 10
                            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: LocalString.tr("Scan Menu QR Code", LocalString.revision); font.bold: true; font.pixelSize: 20 }
                            QrCodeItem { objectName: "menuQr"; anchors.horizontalCenter: parent.horizontalCenter; width: 200; height: 200
                                text: screen.store.storeUrl; centerImage: "qrc:/resources/images/app_icon.svg"; centerImageSize: 80 }
                            Row { anchors.horizontalCenter: parent.horizontalCenter; spacing: 10
                                MyCachedNetworkImage { width: 40; height: 40; imageUrl: screen.s.logo ? Utils.getImageUrl(screen.s.logo) : "" }
                                Column {
                                    Text { textFormat: Text.PlainText; text: screen.s.name || ""; font.bold: true; font.pixelSize: 18 }
                                    Text { textFormat: Text.PlainText; text: screen.store.storeUrl; color: "#828282"; maximumLineCount: 2; elide: Text.ElideRight
                                           width: screen.width * 0.4; wrapMode: Text.WrapAnywhere } } }
                            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: (screen.t("powered_by") + " ").toUpperCase() + "KIRAVO"; color: Theme.primary }
                        }
                    }
                    Rectangle { width: parent.width; height: 1; color: "#22000000" }
                    Rectangle {
                        objectName: "addLogoTip"
                        visible: !screen.s.logo
                        width: parent.width; height: tip.height + 16; radius: 8; color: "#F5F5F5"
                        Text { textFormat: Text.PlainText; id: tip; x: 8; y: 8; width: parent.width - 16; wrapMode: Text.WordWrap; font.bold: true; font.pixelSize: 12
                            text: "💡 " + screen.t("add_logo_to_sto") + "\n" + screen.t("chg_logo_steps") }
                    }
                    RowLayout {
                        width: parent.width; spacing: 10
                        CustomButtons { Layout.fillWidth: true; label: screen.t("download"); icon: "download"; onTapped: screen.captureQr(false) }
                        CustomButtons { Layout.fillWidth: true; label: screen.t("share_qr"); icon: "share"; onTapped: screen.captureQr(true) }
                    }
                }
            }
        }
    }

    Component.onCompleted: {
        if (!store) return
        store.refreshStoreUrl()
        store.getStoreSettings(store.selectedStoreId)
    }
}
