import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Creates or edits one other charge: name, fixed amount or percentage, the switches, the customer types
// it is limited to and its tax. The inputs are checked when it is saved; a save the server refuses keeps
// the form open as it was. The chosen customer types are kept while the restriction is off.
Dialog {
    id: dialog
    objectName: "otherChargeForm"
    DialogFocus.firstField: true
    property var charges
    property var editing: null
    property string type: "fixed"
    property var types: []
    property bool awaiting: false
    property real windowWidth: 1000
    readonly property bool isEditing: editing !== null
    readonly property var offered: {
        const payment = Registry.get("SalePayment")
        return payment && payment.customerTypes && payment.customerTypes.length > 0 ? payment.customerTypes
               : (charges ? charges.masterCustomerTypes : [])
    }
    signal saved()
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: windowWidth * (windowWidth > 1024 ? 0.4 : (windowWidth > 600 ? 0.6 : 0.9))
    height: Overlay.overlay ? Overlay.overlay.height * 0.8 : 560
    modal: true
    closePolicy: Popup.CloseOnEscape
    title: tr(isEditing ? "oc_edit_title" : "oc_create_title")

    function tr(key) { return LocalString.tr(key, LocalString.revision) }
    function twoDecimals(v) { return v && Number(v) !== 0 ? Number(v).toFixed(2) : "" }
    function openFor(charge, width) {
        if (width) windowWidth = width
        editing = charge
        awaiting = false
        nameField.text = charge ? (charge.name || "") : ""
        type = charge && charge.type === "percentage" ? "percentage" : "fixed"
        valueField.text = charge ? twoDecimals(charge.value) : ""
        taxField.text = charge ? twoDecimals(charge.taxRate) : ""
        enabledSwitch.checked = charge ? charge.enabled === true : true
        autoSwitch.checked = charge ? charge.autoApply === true : false
        byType.checked = charge ? charge.applyAccordingToCustomerType === true : false
        taxable.checked = charge ? charge.isTaxable === true : false
        types = charge && charge.customerTypes ? charge.customerTypes.slice() : []
        nameError.text = ""; valueError.text = ""; taxError.text = ""
        open()
        nameField.editor.forceActiveFocus()
    }
    function validate() {
        nameError.text = nameField.text.trim() === "" ? tr("oc_enter_name") : ""
        // The shared number rule's words, naming the field, show under each field.
        valueError.text = ""
        taxError.text = ""
        const valueOk = valueField.validate()
        const taxOk = !taxable.checked || taxField.validate()
        return nameError.text === "" && valueOk && taxOk
    }
    function save() {
        if (!charges || charges.isCreating || charges.isUpdating) return
        if (!validate()) return
        const value = NumberRules.value(valueField.text, valueField.numberRule)
        const tax = NumberRules.value(taxField.text, taxField.numberRule)
        const charge = {
            name: nameField.text.trim(), value: isNaN(value) ? 0 : value, type: type,
            enabled: enabledSwitch.checked, autoApply: autoSwitch.checked,
            applyAccordingToCustomerType: byType.checked, customerTypes: types.slice(),
            isTaxable: taxable.checked, taxRate: taxable.checked && !isNaN(tax) ? tax : 0
        }
        if (editing) charge.id = editing.id
        awaiting = true
        charges.submitCharge(charge)
    }
    Connections {
        target: dialog.charges
        function onWriteFinished(ok) {
            if (!dialog.awaiting) return
            dialog.awaiting = false
            if (ok && dialog.opened) { dialog.close(); dialog.saved() }
        }
    }

    component SwitchRow: RowLayout {
        property alias checked: sw.checked
        property string title
        property string note
        property string switchName
        Layout.fillWidth: true
        ColumnLayout {
            Layout.fillWidth: true; spacing: 0
            Label { textFormat: Text.PlainText; text: parent.parent.title; font.bold: true }
            Label { textFormat: Text.PlainText; text: parent.parent.note; color: "grey"; font.pixelSize: 11; Layout.fillWidth: true; wrapMode: Text.Wrap }
        }
        Switch { id: sw; objectName: parent.switchName }
    }
    component ErrorText: Label { textFormat: Text.PlainText; color: "#C62828"; font.pixelSize: 11; visible: text !== "" }

    contentItem: ColumnLayout {
        ScrollView {
            Layout.fillWidth: true; Layout.fillHeight: true; clip: true
            contentWidth: availableWidth
            ColumnLayout {
                width: parent.width; spacing: 8
                MyTextField { id: nameField; objectName: "chargeNameField"; Layout.fillWidth: true; name: dialog.tr("oc_charge_name") }
                ErrorText { id: nameError; objectName: "chargeNameError" }
                Label { textFormat: Text.PlainText; text: dialog.tr("oc_charge_type"); font.bold: true }
                RowLayout {
                    Layout.fillWidth: true
                    Repeater {
                        model: [{ value: "fixed", key: "oc_fixed_amount" }, { value: "percentage", key: "oc_percentage" }]
                        Button {
                            objectName: "chargeType_" + modelData.value
                            Layout.fillWidth: true
                            text: dialog.tr(modelData.key)
                            highlighted: dialog.type === modelData.value
                            flat: dialog.type !== modelData.value
                            onClicked: dialog.type = modelData.value
                        }
                    }
                }
                MyTextField {
                    id: valueField; objectName: "chargeValueField"; Layout.fillWidth: true
                    name: dialog.tr(dialog.type === "fixed" ? "amt" : "oc_percentage_value")
                    keyboardType: "decimal"; numberRule: dialog.type === "fixed" ? "amountOrZero" : "percent"
                }
                ErrorText { id: valueError; objectName: "chargeValueError" }
                SwitchRow { id: enabledSwitch; switchName: "chargeEnabledSwitch"; title: dialog.tr("bk_enabled"); note: dialog.tr("oc_enabled_note") }
                SwitchRow { id: autoSwitch; switchName: "chargeAutoSwitch"; title: dialog.tr("oc_auto_apply"); note: dialog.tr("oc_auto_note") }
                SwitchRow { id: byType; switchName: "chargeByTypeSwitch"; title: dialog.tr("oc_by_type_title"); note: dialog.tr("oc_by_type_note") }
                Label { textFormat: Text.PlainText; visible: byType.checked; text: dialog.tr("oc_select_types"); font.bold: true }
                Flow {
                    Layout.fillWidth: true; spacing: 4; visible: byType.checked
                    Repeater {
                        model: dialog.offered
                        Button {
                            objectName: "chargeTypeChip_" + modelData
                            checkable: true
                            text: LocalString.codeText(modelData, modelData.replace(/_/g, " "), LocalString.revision)
                            checked: dialog.types.indexOf(modelData) >= 0
                            onClicked: {
                                const t = dialog.types.filter(x => x !== modelData)
                                if (checked) t.push(modelData)
                                dialog.types = t
                            }
                        }
                    }
                }
                SwitchRow { id: taxable; switchName: "chargeTaxable"; title: dialog.tr("oc_is_taxable"); note: dialog.tr("oc_taxable_note") }
                MyTextField {
                    id: taxField; objectName: "chargeTaxField"; Layout.fillWidth: true; visible: taxable.checked
                    name: dialog.tr("oc_tax_rate"); keyboardType: "decimal"; numberRule: "percent"
                }
                ErrorText { id: taxError; objectName: "chargeTaxError"; visible: taxable.checked && text !== "" }
            }
        }
        Button {
            objectName: "chargeSave"
            Layout.fillWidth: true
            highlighted: true
            text: dialog.tr(dialog.isEditing ? "oc_update_charge" : "oc_create_charge").toUpperCase()
            onClicked: dialog.save()
        }
    }
    footer: null
}
