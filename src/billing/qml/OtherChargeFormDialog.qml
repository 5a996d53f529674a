import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Adds or edits one other charge: name, fixed or percentage value, GST, switches and the customer types
// it is limited to.
Dialog {
    id: dialog
    objectName: "otherChargeForm"
    property var charges
    property var editing: null
    property var types: []
    property string error: ""
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 460
    modal: true
    title: editing ? "Edit Charge" : "Add Charge"

    function openFor(charge) {
        editing = charge
        error = ""
        nameField.text = charge ? charge.name : ""
        valueField.text = charge ? AddOnScreenRules.plainDecimal(charge.value) : ""
        typeBox.currentIndex = charge && charge.type === "percentage" ? 1 : 0
        taxable.checked = charge ? charge.isTaxable : false
        taxField.text = charge && charge.isTaxable ? AddOnScreenRules.plainDecimal(charge.taxRate) : ""
        enabledSwitch.checked = charge ? charge.enabled : true
        autoSwitch.checked = charge ? charge.autoApply : false
        byType.checked = charge ? charge.applyAccordingToCustomerType : false
        types = charge ? charge.customerTypes.slice() : []
        open()
        nameField.forceActiveFocus()
    }
    function save() {
        if (charges.isCreating || charges.isUpdating) return
        const name = nameField.text.trim()
        const value = Number(valueField.text.trim())
        if (name === "") { error = "Please enter a charge name"; return }
        if (valueField.text.trim() === "" || isNaN(value) || value < 0) { error = "Please enter a valid value"; return }
        if (typeBox.currentIndex === 1 && value > 100) { error = "Percentage cannot exceed 100"; return }
        const tax = Number(taxField.text.trim() || "0")
        if (taxable.checked && (isNaN(tax) || tax < 0 || tax > 100)) { error = "Please enter a valid GST rate"; return }
        error = ""
        const charge = {
            name: name, value: value, type: typeBox.currentIndex === 1 ? "percentage" : "fixed",
            enabled: enabledSwitch.checked, autoApply: autoSwitch.checked,
            applyAccordingToCustomerType: byType.checked, customerTypes: byType.checked ? types : [],
            isTaxable: taxable.checked, taxRate: taxable.checked ? tax : 0
        }
        if (editing) charge.id = editing.id
        charges.submitCharge(charge)
    }
    Connections {
        target: dialog.charges
        function onWriteFinished(ok) { if (ok && dialog.opened) dialog.close() }
    }

    contentItem: ColumnLayout {
        Label { textFormat: Text.PlainText; text: "Charge Name *" }
        TextField { id: nameField; objectName: "chargeNameField"; Layout.fillWidth: true; placeholderText: "e.g. Packing Charge"; onAccepted: dialog.save() }
        RowLayout {
            TextField { id: valueField; objectName: "chargeValueField"; Layout.fillWidth: true; placeholderText: "Value"; inputMethodHints: Qt.ImhFormattedNumbersOnly; onAccepted: dialog.save() }
            ComboBox { id: typeBox; objectName: "chargeTypeBox"; model: ["Fixed (₹)", "Percentage (%)"] }
        }
        RowLayout {
            CheckBox { id: taxable; objectName: "chargeTaxable"; text: "Apply GST" }
            TextField { id: taxField; objectName: "chargeTaxField"; enabled: taxable.checked; Layout.fillWidth: true; placeholderText: "GST %"; onAccepted: dialog.save() }
        }
        RowLayout { Label { textFormat: Text.PlainText; text: "Enabled"; Layout.fillWidth: true } Switch { id: enabledSwitch; objectName: "chargeEnabledSwitch" } }
        RowLayout { Label { textFormat: Text.PlainText; text: "Apply automatically"; Layout.fillWidth: true } Switch { id: autoSwitch; objectName: "chargeAutoSwitch" } }
        RowLayout { Label { textFormat: Text.PlainText; text: "Only for some customer types"; Layout.fillWidth: true } Switch { id: byType; objectName: "chargeByTypeSwitch" } }
        Flow {
            Layout.fillWidth: true; spacing: 4; visible: byType.checked
            Repeater {
                model: dialog.charges ? dialog.charges.masterCustomerTypes : []
                CheckBox {
                    text: modelData; checked: dialog.types.indexOf(modelData) >= 0
                    onToggled: {
                        const t = dialog.types.filter(x => x !== modelData)
                        if (checked) t.push(modelData)
                        dialog.types = t
                    }
                }
            }
        }
        Label { textFormat: Text.PlainText; objectName: "chargeFormError"; color: "#C62828"; visible: text !== ""; text: dialog.error }
    }
    footer: DialogButtonBox {
        Button { text: "Cancel"; onClicked: dialog.close() }
        Button {
            objectName: "chargeSave"
            text: dialog.editing ? "Update" : "Save"
            enabled: !(dialog.charges && (dialog.charges.isCreating || dialog.charges.isUpdating))
            onClicked: dialog.save()
        }
    }
}
