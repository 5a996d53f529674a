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
                                Text { textFormat: Text.PlainText; text: screen.t("st_logo"); color: Theme.primary } }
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
                                Text { textFormat: Text.PlainText; text: screen.t("upl_banner"); color: "#828282" } }
                            MouseArea { anchors.fill: parent; onClicked: bannerPicker.open() }
                            Rectangle { objectName: "bannerRemove"; visible: screen.store.hasStoreBanner || !!screen.s.bannerImage
                                width: 26; height: 26; radius: 13; color: "red"
                                anchors.right: parent.right; anchors.top: parent.top; anchors.margins: 4
                                KIcon { anchors.centerIn: parent; name: "close"; color: "white"; size: 16 }
                                MouseArea { anchors.fill: parent; onClicked: screen.store.hasStoreBanner ? screen.store.removeStoreBanner() : screen.store.forgetSavedBanner() } }
                        }
                    }
                }
                Row {
                    spacing: 8
                    KIcon { name: "store"; color: Theme.primary }
                    Text { textFormat: Text.PlainText; text: LocalString.tr("switch_store", LocalString.revision); color: Theme.primary; font.pixelSize: 15 }
                    KIcon { name: "arrow_forward"; color: Theme.primary; size: 16 }
                    MouseArea { width: 140; height: 24; onClicked: { screen.awaitingStoreSwitch = true; Navigator.toNamed("/relatedStoresScreen") } }
                }
                MyTextField { objectName: "storeNameField"; width: parent.width; name: screen.t("st_name"); isRequired: true; maxLength: 100
                    text: screen.store.storeNameController; onTextChanged: screen.store.storeNameController = text
                    validator: function(v) { return v === "" ? screen.t("name_req") : "" } }
                MyTextField { width: parent.width; name: screen.t("st_add"); isRequired: true; maxLines: 5; maxLength: 500
                    text: screen.store.storeAddressController; onTextChanged: screen.store.storeAddressController = text
                    validator: function(v) { return v === "" ? screen.t("add_req") : "" } }
                MyTextField { objectName: "categoryField"; width: parent.width; name: screen.t("st_cat"); isRequired: true; readOnly: true
                    text: screen.store.selectedStoreCategory.name ? LocalString.codeText(screen.store.selectedStoreCategory.name, screen.store.selectedStoreCategory.name, LocalString.revision) : screen.t("sel_cat")
                    suffixIcon: Component { KIcon { name: "arrow_drop_down"; color: "#828282" } }
                    MouseArea { anchors.fill: parent; onClicked: screen.openCategoryPicker() } }
                MyTextField { objectName: "emailField"; width: parent.width; name: screen.t("email"); isRequired: true; maxLength: 100
                    text: screen.store.storeEmailController; onTextChanged: screen.store.storeEmailController = text
                    validator: function(v) { return screen.store.emailMessage(v) } }
                Row {
                    width: parent.width; spacing: 10
                    MyTextField { objectName: "openTimeField"; width: (parent.width - 10) / 2; name: screen.t("open_time"); hintText: screen.t("open_time_hint"); readOnly: true; isRequired: true; text: screen.openTime
                        MouseArea { anchors.fill: parent; onClicked: screen.pickTime(true) } }
                    MyTextField { objectName: "closeTimeField"; width: (parent.width - 10) / 2; name: screen.t("close_time"); hintText: screen.t("close_time_hint"); readOnly: true; isRequired: true; text: screen.closeTime
                        MouseArea { anchors.fill: parent; onClicked: screen.pickTime(false) } }
                }
                MyTextField { objectName: "fssaiField"; width: parent.width; name: screen.t("fssai_num1"); hintText: screen.t("fssai_num1"); maxLength: 100; text: screen.store.fssaiNumberController; onTextChanged: screen.store.fssaiNumberController = text }
                MyTextField { objectName: "gstField"; width: parent.width; name: screen.t("gst_num1"); hintText: screen.t("gst_num1"); maxLength: 100; text: screen.store.gstNumberController; onTextChanged: screen.store.gstNumberController = text }
                MyTextField { width: parent.width; name: screen.t("web_link"); readOnly: true; text: screen.store.storeWebsiteController }
                Repeater {
                    model: [["store_is_service_provider_q", "isServiceProvider"], ["store_disable_order_sound", "disableOrderSound"], ["store_enable_gst", "enableGST"]]
                    RowLayout {
                        width: form.width
                        Text { textFormat: Text.PlainText; text: screen.t(modelData[0]); font.pixelSize: 15; Layout.fillWidth: true }
                        Switch { objectName: "switch_" + modelData[1]; checked: screen.store[modelData[1]]
                                 onToggled: screen.store[modelData[1]] = checked }
                    }
                }
                RowLayout {
                    objectName: "adminPinRow"
                    width: form.width
                    CustomButtons { objectName: "pinButton"; label: StorePinSettings.hasPin ? screen.t("change_pin") : screen.t("set_pin"); onTapped: screen.openPinDialog(StorePinSettings.hasPin ? "reset" : "set") }
                    Text { textFormat: Text.PlainText; text: LocalString.tr("enable_admin_pin_q", LocalString.revision); font.pixelSize: 15; Layout.fillWidth: true; leftPadding: 10 }
                    Switch { objectName: "adminPinSwitch"; checked: StorePinSettings.enableAdminPin
                             onToggled: { const v = checked; checked = Qt.binding(function() { return StorePinSettings.enableAdminPin }); screen.moveAdminPinSwitch(v) } }
                }
                Text { textFormat: Text.PlainText; objectName: "formError"; visible: text !== ""; color: "red"; width: parent.width; wrapMode: Text.WordWrap
                    text: Object.keys(screen.errors).map(function(k) { return screen.errors[k] }).join("\n") }
                // Without the store "edit" right the red no-permission box stands in its place.
                PermissionAwareWidget {
                    objectName: "saveSlot"
                    permission: "store_edit"
                    visible: !(screen.store.aiController && screen.store.aiController.isGenerating)
                    anchors.horizontalCenter: parent.horizontalCenter
                    child: Component {
                        CustomButtons {
                            objectName: "saveButton"
                            label: screen.t("submit")
                            onLongPressed: screen.openBulkDelete()
                            onTapped: {
                                if (!Utils.checkForPermission("store", "edit")) { Utils.showToast(screen.t("perm_deny")); return }
                                screen.errors = screen.store.validateEditForm()
                                if (Object.keys(screen.errors).length > 0) return
                                Utils.showLoading()
                                screen.store.saveStore()
                            }
                        }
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

    // The store list screen closes back here: the stores and the form are read again.
    property bool awaitingStoreSwitch: false
    Connections {
        target: Navigator
        function onStackChanged() {
            if (!screen.awaitingStoreSwitch || Navigator.currentRoute === "/relatedStoresScreen") return
            screen.awaitingStoreSwitch = false
            screen.store.refreshStores()
            screen.refresh()
        }
    }

    function refresh() {
        openTime = cut(s.openingTime)
        closeTime = cut(s.closingTime)
        store.setData()
    }

    function openCategoryPicker() {
        if (ResponsiveUtils.isMobile(screen.width))
            dialogs.showTavoBottomSheetWithOutScroll(categoryPicker, { height: screen.height * 0.75 })
        else
            dialogs.showWebDialog(categoryPicker, { title: screen.t("st_cat"), height: screen.height * 0.6 })
    }

    // Opening 09:00, closing 23:00 whatever the field shows; a picked time is sent at once.
    function pickTime(opening) {
        pendingTimeStart = opening ? 9 : 23
        dialogs.showWebDialog(timePickerBody, { title: screen.t(opening ? "open_time" : "close_time"),
                                                width: 320, height: 300 }).then(function(value) {
            if (value === undefined || value === null) return
            if (opening) screen.openTime = value; else screen.closeTime = value
            screen.store.sendOpenCloseTime(screen.closeTime, screen.openTime)
        })
    }
    property int pendingTimeStart: 9

    function openPinDialog(mode) {
        const w = screen.width * 0.3
        pendingPinMode = mode
        dialogs.showWebDialog(pinBody, { title: mode === "reset" ? screen.t("reset_pin") : screen.t("set_pin"), width: w,
                                         height: screen.height * (mode === "reset" ? 0.55 : 0.4) })
    }
    property string pendingPinMode: "set"

    function moveAdminPinSwitch(on) {
        const action = StorePinSettings.switchAction(on)
        if (action === "set") { openPinDialog("set"); return }
        if (action === "validate") {
            pinPrompt.showAdminPinValidationDialog(screen.t("pin_validate_title")).then(function(ok) { if (ok === true) StorePinSettings.applySwitch(on) })
            return
        }
        StorePinSettings.applySwitch(on)
    }

    AdminPinPrompt { id: pinPrompt }

    // The bulk deletion of store data is the owner's alone (the server takes it from no one else): anyone
    // else meets the permission page before the PIN is asked or the dialog opens.
    function openBulkDelete() {
        if (Utils.userType !== "OWNER") { Navigator.toNamed("/permissionDenied"); return }
        const proceed = function() { bulkDelete.open() }
        if (!AdminPinHelper.shouldRequireAdminPinForAction()) { proceed(); return }
        pinPrompt.showAdminPinValidationDialog(LocalString.tr("enter_pin_lbl", LocalString.revision)).then(function(ok) { if (ok === true && screen.visible) proceed() })
    }

    Component {
        id: pinBody
        PinEntryWidget { mode: screen.pendingPinMode; settings: StorePinSettings }
    }

    Component {
        id: timePickerBody
        Item {
            property var dialog: null
            Column {
                anchors.centerIn: parent
                spacing: 12
                TimePicker { id: wheels; objectName: "storeTimePicker"; anchors.horizontalCenter: parent.horizontalCenter
                             Component.onCompleted: setTime(screen.pendingTimeStart, 0) }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 10
                    CustomButtons { label: LocalString.tr("canc", LocalString.revision); onTapped: dialog.closeWith(undefined) }
                    CustomButtons { objectName: "timeOk"; label: LocalString.tr("OK", LocalString.revision); onTapped: dialog.closeWith(wheels.timeText) }
                }
            }
        }
    }

    Component {
        id: categoryPicker
        Item {
            id: picker
            objectName: "categoryPicker"
            property var dialog: null
            implicitHeight: screen.height * 0.6
            Flickable {
                id: chips
                x: 10; y: 6; width: parent.width - 20; height: 44
                contentWidth: chipRow.width; clip: true
                Row {
                    id: chipRow
                    spacing: 8
                    Repeater {
                        model: screen.store.parentCategories
                        Rectangle {
                            id: parentChip
                            required property var record
                            objectName: "parentChip_" + parentChip.record.id
                            readonly property bool chosen: String(parentChip.record.id) === screen.store.selectedParentCategoryId
                            height: 36; width: chipText.width + 28; radius: 18
                            color: chosen ? Theme.primary : "white"; border.color: chosen ? Theme.primary : "#BDBDBD"
                            Text { textFormat: Text.PlainText; id: chipText; anchors.centerIn: parent; text: String(parentChip.record.id) === "0" ? screen.t("all") : LocalString.codeText(parentChip.record.name || "", parentChip.record.name || "", LocalString.revision); color: parent.chosen ? "white" : "#212529" }
                            MouseArea { anchors.fill: parent
                                onClicked: { screen.store.selectedParentCategoryId = String(parentChip.record.id); screen.store.loadCategories() } }
                        }
                    }
                }
            }
            BusyIndicator { anchors.centerIn: parent; running: screen.store.isCategoryLoading; visible: running }
            GridView {
                objectName: "categoryGrid"
                visible: !screen.store.isCategoryLoading
                x: 10; y: chips.y + chips.height + 10; width: parent.width - 20; height: parent.height - y - 10
                clip: true
                cellWidth: width / 3; cellHeight: 60
                model: screen.store.storeCategories
                delegate: Item {
                    id: categoryCell
                    required property var record
                    width: GridView.view.cellWidth; height: 60
                    Rectangle {
                        objectName: "categoryCell_" + categoryCell.record.id
                        anchors.fill: parent; anchors.margins: 5; radius: 8; color: "white"
                        border.width: categoryCell.record.id === screen.store.selectedCategoryId ? 2 : 1
                        border.color: categoryCell.record.id === screen.store.selectedCategoryId ? Theme.primary : "#22000000"
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; width: parent.width - 10; horizontalAlignment: Text.AlignHCenter
                               elide: Text.ElideRight; text: LocalString.codeText(categoryCell.record.name || "", categoryCell.record.name || "", LocalString.revision) }
                        MouseArea { anchors.fill: parent
                            onClicked: { screen.store.selectedCategoryId = categoryCell.record.id; if (picker.dialog) picker.dialog.closeWith(categoryCell.record.id) } }
                    }
                }
            }
        }
    }

    // The crop step after a picture was picked or generated.
    Connections {
        target: screen.store
        function onCropRequested(target, path, type) {
            dialogs.imagePicker.cropImage(path, type).then(function(cropped) {
                screen.store.applyCroppedPicture(target, path, cropped)
            })
        }
    }

    ImageGenerateLoader {
        visible: !!screen.store.aiController && screen.store.aiController.isGenerating
        ai: screen.store.aiController
        // over the whole window, the toolbar included
        parent: screen.Window.window ? screen.Window.window.contentItem : screen
        storeName: screen.store.storeNameController
        storeCategory: screen.store.selectedStoreCategory.name || ""
        z: 1000
    }

    Menu {
        id: logoPicker
        MenuItem { text: screen.t("gall"); onTriggered: filePicker.target = "logo", filePicker.open() }
        MenuItem { text: LocalString.tr("pe_gen_ai", LocalString.revision); enabled: screen.store.storeNameController !== "" && screen.store.storeCategoryName() !== ""
            onTriggered: screen.store.generateLogo(screen.store.storeNameController, screen.store.storeCategoryName()) }
    }
    Menu {
        id: bannerPicker
        MenuItem { text: screen.t("gall"); onTriggered: filePicker.target = "banner", filePicker.open() }
        MenuItem { text: LocalString.tr("pe_gen_ai", LocalString.revision); enabled: !!screen.s.bannerImage && screen.store.storeNameController !== ""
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
        // The categories are loaded when the store controller starts; a start before the sign-in could not,
        // and the store's own category would read "Select Category".
        if (store.storeCategories.count === 0 && !store.isCategoryLoading)
            store.loadCategories()
        store.refreshStores()
        wasServiceProvider = store.isServiceProvider
        refresh()
        StorePinSettings.refresh()
    }
}
