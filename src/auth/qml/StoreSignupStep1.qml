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
    readonly property string categoryName: {
        if (!store)
            return ""
        const list = store.storeCategories
        for (let i = 0; i < list.length; ++i)
            if (Number(list[i].id) === store.selectedCategoryId)
                return list[i].name
        return LocalString.tr("sel_cat", LocalString.revision)
    }

    UtilsWidget { id: dialogs }

    // A created store opens the welcome screen.
    Connections {
        target: root.store
        function onStoreWelcomeRequested() { Navigator.toNamed("/storeWelcomeScreen") }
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

    function pickCategory() {
        root.store.loadParentCategories()
        root.store.loadCategories()
        dialogs.showDialogPage(categoryPicker, { height: root.height * 0.75, isbarrier: true })
    }

    Component {
        id: categoryPicker
        Column {
            id: picker
            property var dialog: null
            width: root.width * 0.45
            spacing: 10
            padding: 16
            Text { text: LocalString.tr("st_cat", LocalString.revision); font.pixelSize: 16; font.bold: true }
            Flow {
                width: picker.width - 32
                spacing: 10
                Repeater {
                    model: root.store ? root.store.storeCategories : []
                    delegate: Rectangle {
                        required property var modelData
                        width: 150; height: 50; radius: 8
                        border.color: Number(modelData.id) === root.store.selectedCategoryId ? Theme.primary : "#DEE2E6"
                        border.width: Number(modelData.id) === root.store.selectedCategoryId ? 2 : 1
                        Text { anchors.centerIn: parent; width: parent.width - 12; elide: Text.ElideRight; horizontalAlignment: Text.AlignHCenter; text: parent.modelData.name; font.pixelSize: 12 }
                        TapHandler {
                            onTapped: {
                                root.store.selectedCategoryId = Number(parent.modelData.id)
                                if (picker.dialog) picker.dialog.closeWith(true)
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
        Text {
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
                width: parent.width; height: 140; radius: 12; color: "#F1F3F5"
                Rectangle {
                    x: 10; y: 10; width: 100; height: 100; radius: 10; color: "white"; border.color: "#CED4DA"
                    Text { anchors.centerIn: parent; text: root.store && root.store.logoFile ? "\u2714" : LocalString.tr("st_logo", LocalString.revision); font.pixelSize: 12 }
                }
                Text {
                    anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 12
                    text: root.store && root.store.bannerFile ? "\u2714" : LocalString.tr("upl_banner", LocalString.revision)
                    color: Theme.primary; font.pixelSize: 13
                }
            }
            Text { width: parent.width; wrapMode: Text.WordWrap; text: LocalString.tr("sugg", LocalString.revision); font.pixelSize: 12; color: "#6C757D" }
            MyTextField {
                id: name; objectName: "storeNameField"; width: parent.width; isRequired: true
                name: LocalString.tr("st_name", LocalString.revision); hintText: LocalString.tr("enter_st_name", LocalString.revision)
                text: root.store ? root.store.nameController : ""
                onEdited: v => root.store.nameController = v
                validator: v => v.length === 0 ? LocalString.tr("name_req", LocalString.revision) : ""
            }
            MyTextField {
                id: address; width: parent.width; isRequired: true; maxLines: 5
                name: LocalString.tr("st_add", LocalString.revision); hintText: LocalString.tr("enter_st_add", LocalString.revision)
                text: root.store ? root.store.addressController : ""
                onEdited: v => root.store.addressController = v
                validator: v => v.length === 0 ? LocalString.tr("add_req", LocalString.revision) : ""
            }
            MyTextField {
                id: category; width: parent.width; isRequired: true; readOnly: true
                name: LocalString.tr("st_cat", LocalString.revision)
                text: root.categoryName
                validator: v => v.length === 0 ? LocalString.tr("cat_req", LocalString.revision) : ""
                onTapped: root.pickCategory()
            }
            MyTextField {
                id: email; width: parent.width; isRequired: true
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
                name: LocalString.tr("ref_code", LocalString.revision); hintText: "Optional"
                text: root.store ? root.store.referCodeController : ""
                onEdited: v => root.store.referCodeController = v
            }
            Row {
                spacing: 12
                Text { anchors.verticalCenter: parent.verticalCenter; text: "Is Service Providers ?"; font.pixelSize: 14 }
                Switch {
                    checked: root.store ? root.store.isServiceProvider : false
                    onToggled: if (root.store && "serviceProviderChoice" in root.store) root.store.serviceProviderChoice = checked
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
}
