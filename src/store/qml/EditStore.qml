import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Dialogs
import Kiravo

// The store profile editor: logo and banner, name, address, category, e-mail, hours, FSSAI and GST
// numbers, the website link, three store flags and the save button (long press: bulk deletion).
Page {
    id: screen
    objectName: "editStoreScreen"
    property var store: Registry.get("StoreController")
    readonly property var s: store ? store.selectedStore : ({})
    property string openTime: ""
    property string closeTime: ""
    property bool wasServiceProvider: false
    property var errors: ({})

    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function cut(v) { return v ? String(v).substring(0, 5) : "" }

    UtilsWidget { id: dialogs }

    header: TavoToolBar { title: screen.t("edit_store"); showBackButton: false }

    Flickable {
        anchors.fill: parent
        contentHeight: form.height + 40
        clip: true
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 10; width: screen.width * 0.6; height: form.height + 30; radius: 12; color: "white"
            border.color: "#22000000"
            Column {
                id: form
                x: 15; y: 15; width: parent.width - 30; spacing: 12
                Rectangle {
                    width: parent.width; height: 260; radius: 10; color: "#F2F2F2"
                    Row {
                        anchors.fill: parent; anchors.margins: 10; spacing: 10
                        Rectangle {
                            objectName: "logoBox"
                            width: Math.min(250, parent.width * 0.35); height: 240; radius: 10; color: "#E3F2FD"; clip: true
                            Image { anchors.fill: parent; fillMode: Image.PreserveAspectFit; visible: screen.store.hasStoreLogo
                                    source: screen.store.hasStoreLogo ? "file://" + screen.store.logoFile : "" }
                            MyCachedNetworkImage { anchors.fill: parent; visible: !screen.store.hasStoreLogo && !!screen.s.logo
                                    imageUrl: screen.s.logo ? Utils.getImageUrl(screen.s.logo) : "" }
                            Column { anchors.centerIn: parent; visible: !screen.store.hasStoreLogo && !screen.s.logo; spacing: 6
                                KIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "photo"; color: Theme.primary; size: 36 }
                                Text { text: screen.t("st_logo"); color: Theme.primary } }
                            MouseArea { anchors.fill: parent; onClicked: logoPicker.open() }
                            Rectangle { visible: screen.store.hasStoreLogo || !!screen.s.logo; width: 26; height: 26; radius: 13; color: "red"
                                anchors.right: parent.right; anchors.top: parent.top; anchors.margins: 4
                                KIcon { anchors.centerIn: parent; name: "close"; color: "white"; size: 16 }
                                MouseArea { anchors.fill: parent; onClicked: screen.store.hasStoreLogo ? screen.store.removeStoreLogo() : screen.store.forgetSavedLogo() } }
                        }
                        Rectangle {
                            objectName: "bannerBox"
                            width: parent.width - Math.min(250, parent.width * 0.35) - 10; height: 240; radius: 10; color: "#FAFAFA"
                            border.color: "#BDBDBD"; clip: true
                            Image { anchors.fill: parent; fillMode: Image.PreserveAspectCrop; visible: screen.store.hasStoreBanner
                                    source: screen.store.hasStoreBanner ? "file://" + screen.store.bannerFile : "" }
                            MyCachedNetworkImage { anchors.fill: parent; visible: !screen.store.hasStoreBanner && !!screen.s.bannerImage
                                    imageUrl: screen.s.bannerImage ? Utils.getImageUrl(screen.s.bannerImage) : "" }
                            Column { anchors.centerIn: parent; visible: !screen.store.hasStoreBanner && !screen.s.bannerImage; spacing: 6
                                KIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "camera"; color: "#828282"; size: 36 }
                                Text { text: screen.t("upl_banner"); color: "#828282" } }
                            MouseArea { anchors.fill: parent; onClicked: bannerPicker.open() }
                        }
                    }
                }
                Row {
                    spacing: 8
                    KIcon { name: "store"; color: Theme.primary }
                    Text { text: "Switch Store"; color: Theme.primary; font.pixelSize: 15 }
                    KIcon { name: "arrow_forward"; color: Theme.primary; size: 16 }
                    MouseArea { width: 140; height: 24; onClicked: Navigator.toNamed("/relatedStoresScreen") }
                }
                MyTextField { objectName: "storeNameField"; width: parent.width; name: screen.t("st_name"); isRequired: true; maxLength: 100
                    text: screen.store.storeNameController; onTextChanged: screen.store.storeNameController = text
                    validator: function(v) { return v === "" ? screen.t("name_req") : "" } }
                MyTextField { width: parent.width; name: screen.t("st_add"); isRequired: true; maxLines: 5; maxLength: 500
                    text: screen.store.storeAddressController; onTextChanged: screen.store.storeAddressController = text
                    validator: function(v) { return v === "" ? screen.t("add_req") : "" } }
                MyTextField { objectName: "categoryField"; width: parent.width; name: screen.t("st_cat"); isRequired: true; readOnly: true
                    text: screen.store.selectedStoreCategory.name || screen.t("sel_cat") }
                MyTextField { objectName: "emailField"; width: parent.width; name: screen.t("email"); isRequired: true; maxLength: 100
                    text: screen.store.storeEmailController; onTextChanged: screen.store.storeEmailController = text }
                Row {
                    width: parent.width; spacing: 10
                    MyTextField { width: (parent.width - 10) / 2; name: screen.t("open_time"); hintText: "10:00 AM"; readOnly: true; isRequired: true; text: screen.openTime }
                    MyTextField { width: (parent.width - 10) / 2; name: screen.t("close_time"); hintText: "10:00 PM"; readOnly: true; isRequired: true; text: screen.closeTime }
                }
                MyTextField { width: parent.width; name: screen.t("fssai_num1"); text: screen.store.fssaiNumberController; onTextChanged: screen.store.fssaiNumberController = text }
                MyTextField { width: parent.width; name: screen.t("gst_num1"); text: screen.store.gstNumberController; onTextChanged: screen.store.gstNumberController = text }
                MyTextField { width: parent.width; name: screen.t("web_link"); readOnly: true; text: screen.store.storeWebsiteController }
                Repeater {
                    model: [["Is Service Providers ?", "isServiceProvider"], ["Disable Order Sound", "disableOrderSound"], ["Enable GST", "enableGST"]]
                    RowLayout {
                        width: form.width
                        Text { text: modelData[0]; font.pixelSize: 15; Layout.fillWidth: true }
                        Switch { checked: screen.store[modelData[1]]; enabled: false }
                    }
                }
                Text { objectName: "formError"; visible: text !== ""; color: "red"; width: parent.width; wrapMode: Text.WordWrap
                    text: Object.keys(screen.errors).map(function(k) { return screen.errors[k] }).join("\n") }
                CustomButtons {
                    objectName: "saveButton"
                    visible: Utils.hasPermission("store", "edit", Utils.permissionRevision) && !(screen.store.aiController && screen.store.aiController.isGenerating)
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: screen.t("submit")
                    MouseArea {
                        width: parent.width; height: parent.height
                        onClicked: parent.tapped()
                        onPressAndHold: bulkDelete.open()
                    }
                    onTapped: {
                        if (!Utils.checkForPermission("store", "edit")) { Utils.showToast("Permission Denied"); return }
                        screen.errors = screen.store.validateEditForm()
                        if (Object.keys(screen.errors).length > 0) return
                        Utils.showLoading()
                        screen.store.saveStore()
                    }
                }
            }
        }
    }

    Connections {
        target: screen.store
        // The editor closes only after a successful save; a refusal keeps it open with the message shown.
        function onStoreSaved(ok) {
            Utils.hideLoading()
            if (!ok) return
            if (screen.store.isServiceProvider === screen.wasServiceProvider) Navigator.pop()
            else Navigator.toNamed("/splashScreen")
        }
    }

    Menu {
        id: logoPicker
        MenuItem { text: screen.t("gall"); onTriggered: filePicker.target = "logo", filePicker.open() }
        MenuItem { text: "Generate with AI"; enabled: screen.store.storeNameController !== "" && screen.store.storeCategoryName() !== ""
            onTriggered: screen.store.generateLogo(screen.store.storeNameController, screen.store.storeCategoryName()) }
    }
    Menu {
        id: bannerPicker
        MenuItem { text: screen.t("gall"); onTriggered: filePicker.target = "banner", filePicker.open() }
        MenuItem { text: "Generate with AI"; enabled: !!screen.s.bannerImage && screen.store.storeNameController !== ""
            onTriggered: screen.store.generateBanner(screen.store.storeNameController, screen.store.selectedStoreCategory.name || "") }
    }
    FileDialog {
        id: filePicker
        nameFilters: ["Images (*.png *.jpg *.jpeg)"]
        property string target: "logo"
        onAccepted: target === "logo" ? screen.store.setPickedLogo(String(selectedFile)) : screen.store.setPickedBanner(String(selectedFile))
    }
    BulkDeleteDialog { id: bulkDelete; store: screen.store }

    Component.onCompleted: {
        if (!store) return
        store.refreshStores()
        wasServiceProvider = store.isServiceProvider
        openTime = cut(s.openingTime)
        closeTime = cut(s.closingTime)
        store.setData()
    }
}
