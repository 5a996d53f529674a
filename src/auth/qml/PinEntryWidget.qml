import QtQuick
import Kiravo

// The admin PIN dialog body: set (new + confirm), validate (one PIN) or reset (current, new,
// confirm). `settings` is the invoice-settings holder: adminPinController (the stored PIN), enableAdminPin,
// isPinVerified and saveInvoiceSetting(). Validate closes with true on the right PIN; set and reset
// close without an answer after saving. The PIN is never logged.
Item {
    id: root
    objectName: "pinEntryWidget"
    property var dialog: null
    property string mode: "validate"         // "set" | "validate" | "reset"
    property var settings: Registry.get("InvoiceController")
    readonly property string storedPin: settings && settings.adminPinController !== undefined ? String(settings.adminPinController) : ""
    implicitWidth: 320
    implicitHeight: column.height

    function buttonText() {
        return mode === "set" ? "SET PIN" : (mode === "reset" ? "RESET PIN" : "SUBMIT")
    }

    function close(value) {
        if (dialog)
            dialog.closeWith(value)
    }

    function pressed() {
        const fields = mode === "reset" ? [current, pin, confirm] : (mode === "set" ? [pin, confirm] : [pin])
        const ok = fields.map(f => f.validate()).every(v => v)
        if (!ok)
            return
        if (mode === "validate") {
            if (pin.text === storedPin) {
                settings.isPinVerified = true
                close(true)
            } else {
                Utils.showToast("Incorrect PIN")
            }
            return
        }
        settings.adminPinController = pin.text
        if (mode === "set")
            settings.enableAdminPin = true
        else
            settings.isPinVerified = false
        if (typeof settings.saveInvoiceSetting === "function")
            settings.saveInvoiceSetting()
        Utils.showToast(mode === "set" ? "PIN Set Successfully" : "PIN Reset Successfully")
        close(undefined)
    }

    Column {
        id: column
        width: parent.width
        spacing: 12
        MyTextField {
            id: current
            objectName: "currentPinField"
            visible: root.mode === "reset"
            width: parent.width; name: "Enter Current PIN"; isRequired: true; isPassword: true
            maxLength: 4; keyboardType: "number"
            validator: v => v.length === 0 ? "Please enter your current PIN" : (v !== root.storedPin ? "Incorrect current PIN" : "")
        }
        MyTextField {
            id: pin
            objectName: "pinField"
            width: parent.width; name: root.mode === "validate" ? "Enter PIN" : "Enter New PIN"
            isRequired: true; isPassword: true; maxLength: 4; keyboardType: "number"
            validator: v => v.length !== 4 ? "PIN must be 4 digits" : ""
            onDone: root.mode === "validate" ? root.pressed() : confirm.focusField()
        }
        MyTextField {
            id: confirm
            objectName: "confirmPinField"
            visible: root.mode !== "validate"
            width: parent.width; name: "Confirm New PIN"; isRequired: true; isPassword: true
            maxLength: 4; keyboardType: "number"
            validator: v => v !== pin.text ? "PINs do not match" : ""
            onDone: root.pressed()
        }
        CustomButtons {
            objectName: "pinButton"
            buttonWidth: parent.width
            label: root.buttonText()
            onTapped: root.pressed()
        }
    }
}
