import QtQuick
import QtQuick.Controls
import Kiravo

// "/storeSignup1": registers a store (name, address, category, e-mail, optional FSSAI, GST and
// referral code, service-provider switch, logo and banner). The inputs live in the store controller,
// which sends the multipart request; sign-out here is awaited behind the loading overlay.
Rectangle {
    id: root
    objectName: "storeSignupStep1"
    color: "white"
    property var store: Registry.get("StoreController")
    property var auth: Registry.get("AuthController")
    readonly property string categoryName: !store ? ""
        : (store.selectedStoreCategory.name || LocalString.tr("sel_cat", LocalString.revision))

    UtilsWidget { id: dialogs }

    // A created store opens the welcome screen: a page on a narrow window, else a dialog page.
    Connections {
        target: root.store
        function onStoreWelcomeRequested() {
            if (root.Window.width > 0 && root.Window.width < 600)
                Navigator.toNamed("/storeWelcomeScreen")
            else
                // Over a backdrop (the form beneath does not show through), within the window's height.
                dialogs.showDialogPage(welcomePage, { isbarrier: false, dimColor: "#80000000", width: root.Window.width * 0.6,
                                                      height: Math.min(root.Window.height * 0.9, root.Window.height - 40) })
        }
    }
    Component {
        id: welcomePage
        StoreWelcomeScreen {}
    }

    // Blanks are ignored by the check; the text is sent as typed.
    function validEmail(text) {
        const t = text.replace(/\s+/g, "").trim()
        return /^(([^<>()[\]\\.,;:\s@"]+(\.[^<>()[\]\\.,;:\s@"]+)*)|(".+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$/.test(t)
    }

    function submit() {
        const ok = [name, address, category, email].map(f => f.validate()).every(v => v)
        if (!ok)
            return
        root.store.registerStore()
    }

    function askSignOut() {
        dialogs.showConfirmationDialog2(LocalString.tr("logout_permission", LocalString.revision), null, null).then(yes => {
            if (yes)
                root.auth.signOutAndOpenPhone()
        })
    }

    // The logo and banner pickers: camera, gallery, or an AI picture once name and category are given.
    // Order of the names as the store controller takes them: logo (category, name), banner (name, category).
    property string pickerTarget: "logo"
    function openPicker(target) {
        pickerTarget = target
        pictureMenu.popup()
    }
    function takeFrom(source) {
        const media = dialogs.imagePicker
        const type = pickerTarget === "logo" ? "LOGO" : "BANNER"
        const target = pickerTarget
        const pick = source === "camera" ? media.takePicture() : media.pickImage()
        Promise.resolve(pick).then(path => path ? media.cropImage(path, type) : "").then(path => {
            if (!path)
                return
            if (target === "logo")
                root.store.setPickedLogo(path)
            else
                root.store.setPickedBanner(path)
        })
    }
    function generatePicture() {
        if (pickerTarget === "logo")
            root.store.generateLogo(root.store.nameController, root.chosenCategoryName)
        else
            root.store.generateBanner(root.store.nameController, root.chosenCategoryName)
    }
    // The chosen category's name, or empty when none is chosen or loaded.
    readonly property string chosenCategoryName: categoryName === LocalString.tr("sel_cat", LocalString.revision) ? "" : categoryName

    Menu {
        id: pictureMenu
        objectName: "pictureMenu"
        MenuItem { text: LocalString.tr("cam", LocalString.revision); onTriggered: root.takeFrom("camera") }
        MenuItem { text: LocalString.tr("gall", LocalString.revision); onTriggered: root.takeFrom("gallery") }
        MenuItem {
            text: LocalString.tr("pe_gen_ai", LocalString.revision)
            enabled: root.store && root.store.nameController !== "" && root.chosenCategoryName !== ""
            onTriggered: root.generatePicture()
        }
    }

    component RemoveBadge: Rectangle {
        signal tapped()
        width: 24; height: 24; radius: 12; color: "#DC3545"
        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "\u2715"; color: "white"; font.pixelSize: 12; font.bold: true }
        TapHandler { onTapped: parent.tapped() }
    }

    function pickCategory() {
        root.store.loadParentCategories()
        root.store.loadCategories()
        dialogs.showDialogPage(categoryPicker, { height: root.height * 0.75, isbarrier: true })
    }

    Component {
        id: categoryPicker
        Column {
            id: picker
            objectName: "categoryPicker"
            property var dialog: null
            readonly property bool narrow: root.width < 600
            width: Math.max(320, root.width * 0.6)
            spacing: 12
            padding: 16
            Text { textFormat: Text.PlainText; text: LocalString.tr("st_cat", LocalString.revision); font.pixelSize: 16; font.bold: true }
            // The parent categories, "All" first; choosing one reloads the grid for it.
            ListView {
                objectName: "parentCategories"
                width: picker.width - 32; height: 36
                orientation: ListView.Horizontal
                spacing: 8
                clip: true
                model: root.store ? root.store.parentCategories : null
                delegate: Rectangle {
                    required property var record
                    readonly property bool chosen: String(record.id) === root.store.selectedParentCategoryId
                    width: parentName.implicitWidth + 24; height: 32; radius: 16
                    color: chosen ? Theme.primary : "white"
                    border.color: chosen ? Theme.primary : "#CED4DA"
                    Text { textFormat: Text.PlainText; id: parentName; objectName: "parentCategoryName"; anchors.centerIn: parent; text: LocalString.codeText(parent.record.name, parent.record.name, LocalString.revision); font.pixelSize: 12; color: parent.chosen ? "white" : "#212529" }
                    TapHandler {
                        onTapped: {
                            root.store.selectedParentCategoryId = String(parent.record.id)
                            root.store.loadCategories()
                        }
                    }
                }
            }
            Item {
                width: picker.width - 32
                height: Math.max(60, grid.implicitHeight)
                Spinner {
                    anchors.centerIn: parent; width: 36; height: 36
                    visible: root.store && root.store.isCategoryLoading
                }
                Grid {
                    id: grid
                    visible: !(root.store && root.store.isCategoryLoading)
                    columns: picker.narrow ? 3 : 4
                    rowSpacing: 10
                    columnSpacing: 40
                    readonly property real cellWidth: (parent.width - (columns - 1) * columnSpacing) / columns
                    Repeater {
                        model: root.store ? root.store.storeCategories : null
                        delegate: Rectangle {
                            required property var record
                            readonly property bool chosen: Number(record.id) === root.store.selectedCategoryId
                            width: grid.cellWidth; height: 50; radius: 8
                            border.color: chosen ? Theme.primary : "#DEE2E6"
                            border.width: chosen ? 2 : 1
                            Text { textFormat: Text.PlainText; anchors.centerIn: parent; width: parent.width - 12; elide: Text.ElideRight; horizontalAlignment: Text.AlignHCenter; objectName: "storeCategoryName"; text: LocalString.codeText(parent.record.name, parent.record.name, LocalString.revision); font.pixelSize: 12 }
                            TapHandler {
                                onTapped: {
                                    root.store.selectedCategoryId = Number(parent.record.id)
                                    if (picker.dialog) picker.dialog.closeWith(true)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    TavoToolBar {
        id: bar
        width: parent.width
        title: LocalString.tr("reg_store", LocalString.revision)
        showBackButton: false
        showLinkStatus: false
        Text {
            textFormat: Text.PlainText
            objectName: "signOutAction"
            text: "\u23FB"; font.pixelSize: 22; color: "#DC3545"
            TapHandler { onTapped: root.askSignOut() }
        }
    }

    Flickable {
        anchors.top: bar.bottom
        anchors.bottom: bottom.top
        width: parent.width
        contentHeight: form.height + 40
        clip: true
        Column {
            id: form
            width: Math.max(320, root.width * 0.5)
            anchors.horizontalCenter: parent.horizontalCenter
            y: 16
            spacing: 12
            Rectangle {
                id: pictures
                objectName: "signupPictures"
                width: parent.width; height: 140; radius: 12; color: "#F1F3F5"
                clip: true
                readonly property bool hasBanner: root.store ? root.store.hasStoreBanner : false
                readonly property bool hasLogo: root.store ? root.store.hasStoreLogo : false
                // Without a banner: the upload box, bottom-right.
                Rectangle {
                    objectName: "bannerUpload"
                    visible: !pictures.hasBanner
                    anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 10
                    width: Math.min(parent.width - 130, root.width * 0.62); height: 120
                    radius: 10; color: "white"; border.color: "#CED4DA"
                    Column {
                        anchors.centerIn: parent; spacing: 6
                        Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "\u2B06"; font.pixelSize: 22; color: Theme.primary }
                        Text { textFormat: Text.PlainText; text: LocalString.tr("upl_banner", LocalString.revision); font.pixelSize: 13; color: Theme.primary }
                    }
                    TapHandler { onTapped: root.openPicker("banner") }
                }
                // With a banner: the picture across the box; taps right of the logo area pick again.
                Image {
                    objectName: "bannerImage"
                    visible: pictures.hasBanner
                    anchors.fill: parent
                    source: pictures.hasBanner ? "file://" + root.store.bannerFile : ""
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    TapHandler { onTapped: (p) => { if (p.position.x >= 150) root.openPicker("banner") } }
                }
                RemoveBadge {
                    objectName: "removeBanner"
                    visible: pictures.hasBanner
                    anchors.right: parent.right; anchors.top: parent.top; anchors.margins: 6
                    onTapped: root.store.removeStoreBanner()
                }
                // The logo over the left edge.
                Rectangle {
                    objectName: "logoTile"
                    x: 10; y: 10; width: 100; height: 100; radius: 10; color: "white"; border.color: "#CED4DA"
                    clip: true
                    Column {
                        visible: !pictures.hasLogo
                        anchors.centerIn: parent; spacing: 6
                        Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "\u25A3"; font.pixelSize: 26; color: "#6C757D" }
                        Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: LocalString.tr("st_logo", LocalString.revision); font.pixelSize: 12 }
                    }
                    Image {
                        objectName: "logoImage"
                        visible: pictures.hasLogo
                        anchors.fill: parent
                        source: pictures.hasLogo ? "file://" + root.store.logoFile : ""
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                    }
                    TapHandler { onTapped: root.openPicker("logo") }
                    RemoveBadge {
                        objectName: "removeLogo"
                        visible: pictures.hasLogo
                        anchors.right: parent.right; anchors.top: parent.top; anchors.margins: 4
                        onTapped: root.store.removeStoreLogo()
                    }
                }
            }
            Text { textFormat: Text.PlainText; width: parent.width; wrapMode: Text.WordWrap; text: LocalString.tr("sugg", LocalString.revision); font.pixelSize: 12; color: "#6C757D" }
            MyTextField {
                id: name; objectName: "storeNameField"; width: parent.width; isRequired: true; autofocus: true
                name: LocalString.tr("st_name", LocalString.revision); hintText: LocalString.tr("enter_st_name", LocalString.revision)
                text: root.store ? root.store.nameController : ""
                onEdited: v => root.store.nameController = v
                validator: v => v.length === 0 ? LocalString.tr("name_req", LocalString.revision) : ""
            }
            MyTextField {
                id: address; objectName: "storeAddressField"; width: parent.width; isRequired: true; maxLines: 5
                name: LocalString.tr("st_add", LocalString.revision); hintText: LocalString.tr("enter_st_add", LocalString.revision)
                text: root.store ? root.store.addressController : ""
                onEdited: v => root.store.addressController = v
                validator: v => v.length === 0 ? LocalString.tr("add_req", LocalString.revision) : ""
            }
            MyTextField {
                id: category; objectName: "storeCategoryField"; width: parent.width; isRequired: true; readOnly: true; opensOnEnter: true
                name: LocalString.tr("st_cat", LocalString.revision)
                // The chosen category in the window's language (the server's name goes to the picture maker).
                text: LocalString.codeText(root.categoryName, root.categoryName, LocalString.revision)
                validator: v => v.length === 0 ? LocalString.tr("cat_req", LocalString.revision) : ""
                onTapped: root.pickCategory()
            }
            MyTextField {
                id: email; objectName: "storeEmailField"; width: parent.width; isRequired: true
                name: LocalString.tr("email", LocalString.revision); hintText: LocalString.tr("enter_email", LocalString.revision)
                text: root.store ? root.store.emailController : ""
                onEdited: v => root.store.emailController = v
                validator: v => v.length === 0 ? LocalString.tr("email_req", LocalString.revision)
                                               : (root.validEmail(v) ? "" : LocalString.tr("email__not_valid", LocalString.revision))
            }
            MyTextField {
                width: parent.width
                name: LocalString.tr("fssai_num", LocalString.revision); hintText: LocalString.tr("fssai", LocalString.revision)
                text: root.store ? root.store.fssaiNumberController : ""
                onEdited: v => root.store.fssaiNumberController = v
            }
            MyTextField {
                width: parent.width
                name: LocalString.tr("gst_num", LocalString.revision); hintText: LocalString.tr("gst", LocalString.revision)
                text: root.store ? root.store.gstNumberController : ""
                onEdited: v => root.store.gstNumberController = v
            }
            MyTextField {
                width: parent.width
                name: LocalString.tr("ref_code", LocalString.revision); hintText: LocalString.tr("mms_optional", LocalString.revision)
                text: root.store ? root.store.referCodeController : ""
                onEdited: v => root.store.referCodeController = v
            }
            Row {
                spacing: 12
                Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: LocalString.tr("store_is_service_provider_q", LocalString.revision); font.pixelSize: 14 }
                Switch {
                    objectName: "serviceProviderSwitch"
                    checked: root.store ? root.store.isServiceProvider : false
                    onToggled: if (root.store) root.store.isServiceProvider = checked
                }
            }
            CustomButtons {
                objectName: "signupSubmit"
                buttonWidth: root.width * 0.4
                anchors.horizontalCenter: parent.horizontalCenter
                label: LocalString.tr("submit", LocalString.revision)
                onTapped: root.submit()
            }
        }
    }
    Rectangle {
        id: bottom
        anchors.bottom: parent.bottom
        width: parent.width; height: 64
        CustomButtons {
            anchors.centerIn: parent
            buttonWidth: root.width * 0.4
            label: LocalString.tr("submit", LocalString.revision)
            onTapped: root.submit()
        }
    }
    // While a picture is being generated: the whole page waits.
    Rectangle {
        objectName: "aiGenerating"
        anchors.fill: parent
        z: 20
        visible: root.store && root.store.aiController ? root.store.aiController.isGenerating : false
        color: "#CCFFFFFF"
        TapHandler {}
        Column {
            anchors.centerIn: parent
            spacing: 12
            Spinner { anchors.horizontalCenter: parent.horizontalCenter; width: 48; height: 48 }
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.store && root.store.aiController ? root.store.aiController.statusMessage : ""
                font.pixelSize: 15; font.bold: true
            }
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: (root.store ? root.store.nameController : "") + (root.chosenCategoryName ? " · " + root.chosenCategoryName : "")
                font.pixelSize: 13; color: "#6C757D"
            }
        }
    }
}
