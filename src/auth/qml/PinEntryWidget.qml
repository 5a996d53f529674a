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
        return LocalString.tr(mode === "set" ? "pin_set_caps" : (mode === "reset" ? "pin_reset_caps" : "submit_caps"),
                              LocalString.revision)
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
            // The holder's stored PIN; without a holder, the admin PIN rules' own (which mark it verified).
            const right = settings ? pin.text === storedPin : AdminPinHelper.validatePin(pin.text)
            if (right) {
                if (settings)
                    settings.isPinVerified = true
                close(true)
            } else {
                Utils.showToast(LocalString.tr("pin_incorrect", LocalString.revision))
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
        Utils.showToast(LocalString.tr(mode === "set" ? "pin_set_ok" : "pin_reset_ok", LocalString.revision))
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
            width: parent.width; name: LocalString.tr("pin_enter_current", LocalString.revision); isRequired: true; isPassword: true
            maxLength: 4; keyboardType: "number"; hintText: "••••"
            validator: v => v.length === 0 ? LocalString.tr("pin_current_required", LocalString.revision)
                                           : (v !== root.storedPin ? LocalString.tr("pin_current_wrong", LocalString.revision) : "")
        }
        MyTextField {
            id: pin
            objectName: "pinField"
            width: parent.width; name: LocalString.tr(root.mode === "validate" ? "enter_pin_lbl" : "pin_enter_new", LocalString.revision)
            isRequired: true; isPassword: true; maxLength: 4; keyboardType: "number"; hintText: "••••"
            validator: v => v.length !== 4 ? LocalString.tr("pin_four_digits", LocalString.revision) : ""
            // Enter only: a press elsewhere (the button among them) also ends the editing.
            Connections {
                target: pin.inputItem
                function onAccepted() { root.mode === "validate" ? root.pressed() : confirm.focusField() }
            }
        }
        MyTextField {
            id: confirm
            objectName: "confirmPinField"
            visible: root.mode !== "validate"
            width: parent.width; name: LocalString.tr("pin_confirm_new", LocalString.revision); isRequired: true; isPassword: true
            maxLength: 4; keyboardType: "number"; hintText: "••••"
            validator: v => v !== pin.text ? LocalString.tr("pin_mismatch", LocalString.revision) : ""
            Connections {
                target: confirm.inputItem
                function onAccepted() { root.pressed() }
            }
        }
        CustomButtons {
            objectName: "pinButton"
            buttonWidth: parent.width - leftMargin - rightMargin
            label: root.buttonText()
            onTapped: root.pressed()
        }
    }
}
