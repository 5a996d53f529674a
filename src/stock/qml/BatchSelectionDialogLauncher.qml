import QtQuick
import QtQuick.Controls
import Kiravo

// Placed once in the window: opens the combined batch and serial dialog (70 % of the window wide) and the
// error dialogs when the sale-time batch choice asks for them, and hands the dialog's result back.
Item {
    id: root
    property var utils: null            // the window's UtilsWidget
    property var pending: ({})

    Component {
        id: combinedComp
        CombinedBatchSerialDialog {
            productId: root.pending.productId
            variantId: root.pending.variantId === null ? undefined : root.pending.variantId
            quantity: root.pending.quantity
            allowBatchSelection: root.pending.allowBatchSelection
            requiresSerialNumber: root.pending.requiresSerialNumber
            productName: root.pending.productName
        }
    }
    Component { id: errorComp; BatchSerialErrorDialog { onClosed: destroy() } }
    Connections {
        target: BatchSelectionDialogHost
        function onDialogRequested(token, request) {
            root.pending = request
            if (!root.utils) {
                BatchSelectionDialogHost.completeDialog(token, undefined)
                return
            }
            const width = (Window.width || 1000) * 0.7
            root.utils.showTavoTypedDialog(combinedComp, width).then((value) => BatchSelectionDialogHost.completeDialog(token, value))
        }
        function onErrorRequested(code, message) {
            const d = errorComp.createObject(Overlay.overlay || root, { code: code, message: message })
            d.open()
        }
        function onMessageRequested(title, message) {
            const d = errorComp.createObject(Overlay.overlay || root, { code: "", message: message })
            d.title = LocalString.tr(title, LocalString.revision)
            d.open()
        }
    }
}
