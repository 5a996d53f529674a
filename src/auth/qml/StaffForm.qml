import QtQuick
import QtQuick.Controls
import Kiravo

// The staff form shared by the staff editor and the staff management screen: name, mobile number,
// print-notification switch, user type, "Select All" and the rights grid, with two submit buttons.
// `editorMode` (the staff editor): choosing a type replaces the rights with its defaults and "Select
// All" needs every flag on; otherwise the type leaves the rights alone and "Select All" counts modules.
Rectangle {
    id: root
    objectName: "staffForm"
    color: "white"
    property var dialog: null                 // set by the hosting dialog
    property var users: Registry.get("UserController")
    property bool edit: false
    property int staffId: 0
    property bool editorMode: true
    property string title: LocalString.tr(edit && !editorMode ? "Edit Staff" : "add_staff", LocalString.revision)
    readonly property var modules: users ? users.permissionModules : []
    readonly property var rights: users ? users.staffPermissions : ({})

    signal submitted(bool ok)
    signal permissionDenied(bool fromBottomBar)

    function close(value) {
        if (dialog)
            dialog.closeWith(value)
        else
            Navigator.pop(value)
    }

    // Field checks; true when every field passes.
    function validateForm() {
        const a = nameField.validate()
        const b = mobileField.validate()
        return a && b
    }

    function submit(fromBottomBar) {
        if (!validateForm()) {
            finish(false)
            return
        }
        if (Object.keys(root.rights).length === 0) {
            Utils.showToast("Please select at least one permission")
            return
        }
        if (editorMode && !Utils.hasPermission("staff", edit ? "edit" : "add", Utils.permissionRevision)) {
            if (fromBottomBar)
                Navigator.toNamed("/permissionDenied")
            else
                Utils.showToast("Permission Denied")
            return
        }
        Utils.showLoading()
        if (edit)
            users.editStaffAsync(staffId)
        else
            users.addStaffAsync()
        pending = true
    }
    property bool pending: false

    function finish(ok) {
        submitted(ok)
        users.currentPage = 1
        users.reloadFromFirstPage("")
    }

    UtilsWidget { id: dialogs }

    // The request's end: the overlay closes, then the form by the rules of its mode.
    Connections {
        target: root.users
        function onStaffSaved(ok, edited) {
            if (!root.pending)
                return
            root.pending = false
            Utils.hideLoading()
            root.finish(ok)
            if (!edited) {
                if (ok)
                    root.close(true)
                return
            }
            if (!root.editorMode)
                return
            if (root.users.isOwnUser(root.staffId)) {
                dialogs.showConfirmationDialog2(LocalString.tr("auth_want_to_restart_to_apply", LocalString.revision), null, null).then(yes => {
                    if (yes)
                        Navigator.offAll("/splashScreen")
                    else
                        root.close("closeAll")
                })
            } else {
                root.close(ok)
            }
        }
    }

    TavoToolBar {
        id: bar
        width: parent.width
        title: root.title
        showBackButton: false
    }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.bottom: bottomBar.top
        width: parent.width
        contentHeight: form.height + 320
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
        Column {
            id: form
            x: 16; y: 12
            width: parent.width - 32
            spacing: 14
            MyTextField {
                id: nameField
                objectName: "staffNameField"
                width: parent.width
                name: LocalString.tr("full_name", LocalString.revision)
                isRequired: true
                maxLength: 20
                text: root.users ? root.users.nameController : ""
                validator: v => v.length === 0 ? LocalString.tr("ent_full_name", LocalString.revision) : ""
                onEdited: v => root.users.nameController = v
            }
            MyTextField {
                id: mobileField
                objectName: "staffMobileField"
                width: parent.width
                name: LocalString.tr("mobi_num", LocalString.revision)
                isRequired: true
                inputFilter: "digits"
                keyboardType: "number"
                maxLength: 10
                text: root.users ? root.users.mobileController : ""
                validator: v => v.length === 0 ? LocalString.tr("ent_mob_num", LocalString.revision)
                                               : (v.length !== 10 ? LocalString.tr("ent_val_mob", LocalString.revision) : "")
                onEdited: v => root.users.mobileController = v
            }
            Row {
                spacing: 12
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "printNotificationLabel"
                    text: LocalString.tr("staff_print_notification", LocalString.revision)
                    font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: Theme.darkText
                }
                Switch {
                    objectName: "printSwitch"
                    checked: root.users ? root.users.printNotificationEnabled : false
                    onToggled: root.users.printNotificationEnabled = checked
                }
            }
            Item {
                width: parent.width
                height: 56
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    Text { textFormat: Text.PlainText; text: LocalString.tr("sel_user_type", LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: Theme.darkText }
                    Text { textFormat: Text.PlainText; text: LocalString.tr("sel_user_type_staff", LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 12; color: "#6C757D" }
                }
                Rectangle {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 220; height: 40; radius: 8
                    border.color: "#CED4DA"
                    Row {
                        anchors.fill: parent
                        anchors.margins: 2
                        Repeater {
                            model: [{ key: "staff", type: "STAFF" }, { key: "manager", type: "MANAGER" }]
                            delegate: Rectangle {
                                required property var modelData
                                readonly property bool chosen: root.users && root.users.selectedUserType === modelData.type
                                objectName: "type" + modelData.type
                                width: 108; height: 36; radius: 6
                                color: chosen ? "#D6E8FD" : "transparent"
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.centerIn: parent
                                    text: LocalString.tr(parent.modelData.key, LocalString.revision).toUpperCase()
                                    font.family: Theme.fontFamily; font.pixelSize: 13; font.bold: parent.chosen; color: Theme.darkText
                                }
                                TapHandler {
                                    onTapped: {
                                        root.users.selectedUserType = parent.modelData.type
                                        if (root.editorMode)
                                            root.users.assignPermissionsForUserType(parent.modelData.type)
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Item {
                width: parent.width
                height: 36
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: (LocalString.tr("auth_assign_permission_access", LocalString.revision) + " ")
                    font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: Theme.darkText
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: LocalString.tr("Select All", LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 13 }
                    CheckBox {
                        objectName: "selectAllBox"
                        checked: root.rights && root.users.selectAllTicked(root.editorMode)
                        onToggled: root.users.setSelectAll(checked)
                    }
                }
            }
            Grid {
                objectName: "rightsGrid"
                columns: 2
                columnSpacing: 10
                rowSpacing: 10
                width: parent.width
                Repeater {
                    model: root.modules
                    delegate: Rectangle {
                        id: cell
                        required property string modelData
                        readonly property bool present: root.rights && root.rights[modelData] !== undefined
                        objectName: "rightsCell_" + modelData
                        width: (form.width - 10) / 2
                        height: 120
                        radius: 10
                        border.color: "#DEE2E6"
                        Column {
                            x: 8; y: 6
                            width: parent.width - 16
                            Row {
                                CheckBox {
                                    objectName: "moduleBox_" + cell.modelData
                                    checked: root.rights && root.users.moduleAll(cell.modelData)
                                    onToggled: root.users.setModuleAll(cell.modelData, checked)
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.verticalCenter: parent.verticalCenter
                                    objectName: "moduleTitle_" + cell.modelData
                                    text: (LocalString.revision, root.users.moduleTitle(cell.modelData))
                                    font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: Theme.darkText
                                }
                            }
                            // Selling a loose item (by weight or amount) takes the product add right.
                            Text {
                                textFormat: Text.PlainText
                                objectName: "productModuleNote"
                                visible: cell.modelData === "product"
                                width: parent.width; wrapMode: Text.WordWrap; maximumLineCount: 2; elide: Text.ElideRight
                                text: LocalString.tr("staff_module_product_note", LocalString.revision)
                                font.family: Theme.fontFamily; font.pixelSize: 11; color: "#6C757D"
                            }
                            Flickable {
                                visible: cell.present
                                width: parent.width; height: 44
                                contentWidth: actions.width
                                clip: true
                                Row {
                                    id: actions
                                    Repeater {
                                        model: [{ label: "Add", action: "add" }, { label: "view", action: "view" },
                                                { label: "Edit", action: "edit" }, { label: "Delete", action: "delete" }]
                                        delegate: Row {
                                            required property var modelData
                                            CheckBox {
                                                objectName: "actionBox_" + cell.modelData + "_" + parent.modelData.action
                                                checked: root.rights && root.users.actionFlag(cell.modelData, parent.modelData.action)
                                                onToggled: root.users.setActionFlag(cell.modelData, parent.modelData.action, checked)
                                            }
                                            Text {
                                                textFormat: Text.PlainText
                                                anchors.verticalCenter: parent.verticalCenter
                                                text: LocalString.tr(parent.modelData.label, LocalString.revision)
                                                font.family: Theme.fontFamily; font.pixelSize: 12
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            CustomButtons {
                objectName: "staffSubmitInline"
                buttonWidth: parent.width
                label: LocalString.tr("submit", LocalString.revision)
                onTapped: root.submit(false)
            }
        }
    }

    Rectangle {
        id: bottomBar
        anchors.bottom: parent.bottom
        width: parent.width
        height: 64
        color: "white"
        CustomButtons {
            objectName: "staffSubmitBottom"
            anchors.centerIn: parent
            buttonWidth: parent.width - 32
            label: LocalString.tr("submit", LocalString.revision)
            onTapped: root.submit(true)
        }
    }
}
