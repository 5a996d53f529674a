import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The right half of the desktop "Store Website" page: the menu QR poster of the store link, saved into
// the Downloads folder or shared, and the choice of how the store website lists the items.
Rectangle {
    id: view
    objectName: "qrCatalogView"
    property var store: Registry.get("StoreController")
    readonly property var s: store ? store.selectedStore : ({})
    readonly property real winH: Window.height > 0 ? Window.height : height
    readonly property real winW: Window.width > 0 ? Window.width : width
    radius: 10
    color: "white"

    UtilsWidget { id: dialogs }

    // The poster as a temporary PNG, then the flow in C++.
    function capture(then) {
        Utils.showLoading()
        const ok = poster.grabToImage(function(result) {
            const file = MediaUtils.grabFile("qr_poster_grab.png")
            const saved = file !== "" && result && result.saveToFile(file)
            then(saved ? file : "")
            Utils.hideLoading()
        })
        if (!ok) { Utils.hideLoading(); then("") }
    }
    function download() { capture(function(file) { StoreScreens.saveQrPoster(file, view.s.name || "") }) }
    function share() {
        capture(function(file) {
            const outcome = StoreScreens.shareQrPoster(file, view.s.name || "", view.store.storeUrl)
            if (outcome.status === "fallback")
                dialogs.showTavoDialog(readyDialog, { width: view.winW * 0.4 }).then(function() {})
            view.readyPath = outcome.path
        })
    }
    property string readyPath: ""

    Component {
        id: readyDialog
        Column {
            id: ready
            objectName: "qrReadyDialog"
            property var dialog: null
            padding: 20
            spacing: 10
            Text { textFormat: Text.PlainText; text: LocalString.tr("QR Code Ready", LocalString.revision); font.bold: true; font.pixelSize: 18 }
            Text { textFormat: Text.PlainText; text: LocalString.tr("Text copied to clipboard!", LocalString.revision) }
            Text { textFormat: Text.PlainText; text: LocalString.tr("QR Code saved at:", LocalString.revision) }
            TextEdit { objectName: "qrReadyPath"; readOnly: true; selectByMouse: true; font.pixelSize: 12; text: view.readyPath
                       width: view.winW * 0.35; wrapMode: TextEdit.WrapAnywhere }
            Row {
                spacing: 10
                CustomButtons { label: LocalString.tr("Open File Location", LocalString.revision); icon: "folder_open"; onTapped: StoreScreens.openFileLocation(view.readyPath) }
                CustomButtons { label: LocalString.tr("ok_lbl", LocalString.revision); onTapped: if (ready.dialog) ready.dialog.closeWith(true) }
            }
        }
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: 10
        contentHeight: body.height + 10
        clip: true
        Column {
            id: body
            width: parent.width
            spacing: 10

            Item {
                id: poster
                objectName: "qrPoster"
                width: parent.width
                height: view.winH * 0.8
                Rectangle {
                    id: board
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, view.winW * 0.7)
                    height: parent.height
                    radius: 10
                    clip: true
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: "#0E7CF4" }
                        GradientStop { position: 0.45; color: "#04419E" }
                        GradientStop { position: 0.451; color: "white" }
                        GradientStop { position: 1.0; color: "white" }
                    }
                    Column {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 0
                        Item {
                            width: board.width; height: view.winH * 0.2
                            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: LocalString.tr("Scan Menu QR Code", LocalString.revision); color: "white"; font.bold: true; font.pixelSize: 24 }
                        }
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Theme.h(180) + 24; height: width; radius: 12; color: "white"
                            border.color: "#22000000"
                            QrCodeItem {
                                objectName: "posterQr"
                                anchors.centerIn: parent
                                width: Theme.h(180); height: width
                                text: view.store ? view.store.storeUrl : ""
                            }
                        }
                        Item { width: 1; height: Theme.h(20) }
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 10
                            MyCachedNetworkImage { width: 40; height: 40; imageUrl: view.s.logo ? Utils.getImageUrl(view.s.logo) : "" }
                            Column {
                                Text { textFormat: Text.PlainText; text: view.s.name || ""; font.bold: true; font.pixelSize: 18 }
                                Text { textFormat: Text.PlainText; text: view.s.address || ""; font.pixelSize: 12; font.weight: Font.Light; maximumLineCount: 2
                                       elide: Text.ElideRight; wrapMode: Text.WordWrap; width: Math.min(board.width * 0.6, implicitWidth) }
                            }
                        }
                    }
                }
            }

            Rectangle { width: parent.width; height: 1; color: "#22000000" }
            Item { width: 1; height: 20 }

            RowLayout {
                width: parent.width
                spacing: 10
                CustomButtons { objectName: "posterDownload"; Layout.fillWidth: true; label: LocalString.tr("download", LocalString.revision); icon: "download"; onTapped: view.download() }
                CustomButtons { objectName: "posterShare"; Layout.fillWidth: true; label: LocalString.tr("share_qr", LocalString.revision); icon: "share"; onTapped: view.share() }
            }

            RowLayout {
                objectName: "viewSelector"
                width: parent.width
                Text { textFormat: Text.PlainText; text: LocalString.tr("Website Item View", LocalString.revision); font.bold: true; font.pixelSize: 20; Layout.fillWidth: true }
                Row {
                    Repeater {
                        model: [["list", "List", "view_list"], ["grid", "Grid", "grid_view"]]
                        Rectangle {
                            objectName: "viewType_" + modelData[0]
                            readonly property bool chosen: view.store && view.store.onlineStoreViewType === modelData[0]
                            width: 96; height: 40
                            color: chosen ? Theme.primary : "white"
                            border.color: Theme.primary
                            radius: 6
                            Row {
                                anchors.centerIn: parent
                                spacing: 6
                                KIcon { name: modelData[2]; size: 18; color: parent.parent.chosen ? "white" : Theme.primary }
                                Text { textFormat: Text.PlainText; text: LocalString.tr(modelData[1], LocalString.revision); color: parent.parent.chosen ? "white" : Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                            }
                            MouseArea { anchors.fill: parent; onClicked: view.store.chooseOnlineItemViewType(modelData[0]) }
                        }
                    }
                }
            }
        }
    }
}
