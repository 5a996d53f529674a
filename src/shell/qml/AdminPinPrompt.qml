import QtQuick
import QtQuick.Controls
import Kiravo

// The admin PIN prompt. showAdminPinValidationDialog(title) returns a Promise of true (the right PIN was
// entered), false, or undefined (closed with its close control); callers go on only with true.
//
//   if (AdminPinHelper.shouldRequireAdminPinForAction())
//       pinPrompt.showAdminPinValidationDialog().then(ok => { if (ok === true) doIt() })
Item {
    id: root
    UtilsWidget { id: dialogs }

    function showAdminPinValidationDialog(title) {
        const host = Overlay.overlay
        return dialogs.showWebDialog(entry, {
            title: title !== undefined && title !== null && title !== "" ? title
                                                                          : LocalString.tr("enter_pin_lbl", LocalString.revision),
            width: host ? host.width * 0.3 : 320,
            height: host ? host.height * 0.3 : 240
        }).then(value => value === true ? true : (value === false ? false : undefined))
    }

    // The body: the PIN dialog in its validate mode (the field, SUBMIT, the toast on a wrong PIN).
    Component {
        id: entry
        PinEntryWidget {
            objectName: "adminPinEntry"
            mode: "validate"
            width: 320
        }
    }
}
