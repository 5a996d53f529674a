import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Creates a supplier or changes one. The fields are the supplier controller's (the opener fills them
// for an edit) and are emptied when the page goes away, whatever the outcome.
Rectangle {
    id: root
    objectName: "addSupplierPage"
    color: "white"
    property bool isEdit: false
    property var supplierId: null
    property var dialog: null
    property var controller: ContactsBook.suppliers()
    readonly property bool editMode: isEdit && supplierId !== null && supplierId !== undefined && String(supplierId) !== ""
    readonly property string saveLabel: LocalString.tr(isEdit ? "contacts_update_supplier" : "Add Supplier", LocalString.revision)

    implicitWidth: 640
    implicitHeight: 720

    Component.onDestruction: controller.clearAllFields()

    Connections {
        target: root.controller
        function onPageCloseRequested() { if (root.dialog) root.dialog.closeWith(true) }
    }

    readonly property var fields: [
        { key: "name", label: LocalString.tr("Supplier Name", LocalString.revision), prop: "nameController", required: true },
        { key: "mobile", label: LocalString.tr("mobi_num", LocalString.revision), prop: "mobileController", required: true,
          keyboard: "phone", filter: "digits", max: 10 },
        { key: "openingBalance", label: LocalString.tr("Opening Balance", LocalString.revision), prop: "openingBalanceController", keyboard: "number" },
        { key: "email", label: LocalString.tr("Email", LocalString.revision), prop: "emailController" },
        { key: "companyName", label: LocalString.tr("Company Name", LocalString.revision), prop: "companyNameController" },
        { key: "address", label: LocalString.tr("address", LocalString.revision), prop: "addressLine1Controller" },
        { key: "city", label: LocalString.tr("City", LocalString.revision), prop: "cityController" },
        { key: "pincode", label: LocalString.tr("PIN Code", LocalString.revision), prop: "pincodeController", keyboard: "number", filter: "digits", max: 6 },
        { key: "state", label: LocalString.tr("State", LocalString.revision), prop: "stateController" },
        { key: "gst", label: LocalString.tr("gst_num1", LocalString.revision), prop: "gstController" },
        { key: "pan", label: LocalString.tr("PAN Number", LocalString.revision), prop: "panController" },
        { key: "remark", label: LocalString.tr("line_remark", LocalString.revision), prop: "remarkController", lines: 2 }
    ]

    function validateAll() {
        let ok = true
        for (let i = 0; i < fieldRepeater.count; ++i)
            if (!fieldRepeater.itemAt(i).validate())
                ok = false
        return ok
    }

    // fromForm: the button inside the form opens the permission page on a refusal, the fixed one toasts.
    function save(fromForm) {
        if (!validateAll())
            return
        const right = editMode ? "edit" : "add"
        if (!Utils.hasPermission("supplier", right, Utils.permissionRevision)) {
            if (fromForm)
                Navigator.toNamed("/permissionDenied")
            else
                Utils.showToast("Permission Denied")
            return
        }
        if (editMode)
            controller.editSupplierAsync(String(supplierId))
        else
            controller.createSupplierAsync()
    }

    TavoToolBar {
        id: bar
        width: parent.width
        title: root.isEdit ? LocalString.tr("contacts_update_supplier", LocalString.revision) : LocalString.tr("Add Supplier", LocalString.revision)
        showBackButton: false
        actionsOnly: true
    }

    Flickable {
        anchors.top: bar.bottom
        anchors.bottom: bottomBar.top
        width: parent.width
        contentHeight: form.implicitHeight + 24
        clip: true
        GridLayout {
            id: form
            x: 16; y: 12
            width: root.width - 32
            columns: root.width > 560 ? 2 : 1
            columnSpacing: 12
            rowSpacing: 10
            Repeater {
                id: fieldRepeater
                model: root.fields
                delegate: MyTextField {
                    required property var modelData
                    objectName: "supplierField_" + modelData.key
                    Layout.fillWidth: true
                    Layout.columnSpan: modelData.key === "remark" ? form.columns : 1
                    name: modelData.label
                    isRequired: modelData.required === true
                    keyboardType: modelData.keyboard || "text"
                    inputFilter: modelData.filter || ""
                    // The opening balance is a figure of either sign, on the shared rule; left empty it is 0.
                    numberRule: modelData.key === "openingBalance" ? "signedAmount" : ""
                    numberOptional: true
                    maxLength: modelData.max || -1
                    maxLines: modelData.lines || 1
                    minLines: modelData.lines || 1
                    text: root.controller[modelData.prop]
                    onEdited: v => root.controller[modelData.prop] = v
                    validator: t => root.controller.fieldError(modelData.key, t)
                }
            }
            CustomButtons {
                objectName: "supplierFormSave"
                Layout.columnSpan: form.columns
                Layout.alignment: Qt.AlignHCenter
                label: root.saveLabel
                buttonWidth: 260
                onTapped: root.save(true)
            }
        }
    }

    Rectangle {
        id: bottomBar
        anchors.bottom: parent.bottom
        width: parent.width
        height: 64
        Rectangle { width: parent.width; height: 1; color: "#DEE2E6" }
        CustomButtons {
            objectName: "supplierBottomSave"
            anchors.centerIn: parent
            label: root.saveLabel
            buttonWidth: 260
            onTapped: root.save(false)
        }
    }
}
