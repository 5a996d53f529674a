import QtQuick
import QtQuick.Layouts
import Kiravo

// The quick add sheet: a name and a mobile number become a new customer (the customer form's fields).
Item {
    id: root
    objectName: "contactAddView"
    property var dialog: null
    property var customerController: ContactsBook.customers()
    readonly property real winW: Window.width > 0 ? Window.width : 1000
    readonly property real winH: Window.height > 0 ? Window.height : 700

    implicitWidth: winW
    implicitHeight: Math.max(column.implicitHeight + 24, winH * 0.33)

    function submit() {
        const ok = [nameField.validate(), mobileField.validate()].every(v => v)
        if (!ok) {
            Utils.showToast("Please fill all the fields")
            return
        }
        if (Utils.hasPermission("contacts", "add", Utils.permissionRevision))
            customerController.addCustomer()
        else
            Utils.showToast("Permission Denied")
        if (dialog)
            dialog.closeWith(true)
    }

    ColumnLayout {
        id: column
        x: 24; y: 12
        width: root.width - 48
        spacing: 10
        MyTextField {
            id: nameField
            objectName: "quickNameField"
            Layout.fillWidth: true
            name: LocalString.tr("name", LocalString.revision)
            isRequired: true
            text: root.customerController.nameController
            onEdited: v => root.customerController.nameController = v
            validator: t => t === "" ? "Name is required" : ""
        }
        MyTextField {
            id: mobileField
            objectName: "quickMobileField"
            Layout.fillWidth: true
            name: LocalString.tr("mobi_num", LocalString.revision)
            isRequired: true
            keyboardType: "phone"
            maxLength: 10
            text: root.customerController.mobileController
            onEdited: v => root.customerController.mobileController = v
            validator: t => t === "" ? "Mobile number is required" : t.length !== 10 ? "10 Digit Mobile Number" : ""
        }
        CustomButtons {
            objectName: "quickAddSubmit"
            Layout.alignment: Qt.AlignHCenter
            label: LocalString.tr("contacts_add_contact", LocalString.revision)
            buttonWidth: root.winW * 0.37
            onTapped: root.submit()
        }
    }
}
