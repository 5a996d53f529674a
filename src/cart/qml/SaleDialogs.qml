import QtQuick
import QtQuick.Controls
import Kiravo

// What the sale road asks and shows, over every screen: the Udhaar question the cart waits on (an
// amount collected below the grand total) and the invoice after an order or an edit. The road goes on
// when the question is answered and when the invoice is closed.
Item {
    id: root
    // The sale's order road is registered at start-up, after this window is built: look again on every navigation.
    readonly property var submission: { Navigator.currentRoute; Navigator.depth; return Registry.get("OrderSubmission") }
    property var shownInvoice: null
    property var invoiceDialog: null

    UtilsWidget { id: dialogs }

    Connections {
        target: root.submission
        ignoreUnknownSignals: true
        function onConfirmationQuestionChanged() {
            if (root.submission.confirmationQuestion !== "" && !udhaar.opened)
                udhaar.open()
        }
        function onInvoiceRequested(invoice, wasEditMode) { root.showInvoice(invoice) }
        // A saved edit's invoice was closed: an invoice still open under it (the one the edit was started
        // from) shows the bill as it was, and goes too.
        function onEditBillingCloseRequested() {
            // After the others' handlers: the billing page of the edit closes from inside that invoice.
            Qt.callLater(() => {
                for (const view of root.openInvoices.slice())
                    if (view && view.dialog) view.dialog.dismiss()
            })
        }
    }
    property var openInvoices: []

    ConfirmationDialog {
        id: udhaar
        objectName: "udhaarDialog"
        // Over the loading overlay the order road shows while it waits.
        z: 10050
        returnsBool: true
        message: root.submission ? root.submission.confirmationQuestion : ""
        onFinished: (value) => {
            console.log(value === true ? "YES clicked" : "NO clicked")
            if (root.submission) root.submission.answerConfirmation(value === true)
        }
    }

    // The order stays in C++ (its InvoiceOrder): the invoice reads its fields and, row by row, its lines.
    function showInvoice(invoice) {
        shownInvoice = invoice
        const w = Overlay.overlay ? Overlay.overlay.width : 1000
        const h = Overlay.overlay ? Overlay.overlay.height : 700
        dialogs.showWebDialog(invoicePage, { width: w * 0.55, height: h * 0.9 }).then(() => {
            root.shownInvoice = null
            if (root.submission) root.submission.closeInvoice()
        })
    }

    Component {
        id: invoicePage
        Item {
            id: invoiceView
            objectName: "saleInvoice"
            property var dialog: null
            Component.onCompleted: root.openInvoices = root.openInvoices.concat([invoiceView])
            Component.onDestruction: root.openInvoices = root.openInvoices.filter(v => v !== invoiceView)
            // Made over the frames after the dialog's own (made at once it held the window as long as the
            // rest of the sale's road after the server's answer).
            Loader {
                anchors.fill: parent
                asynchronous: true
                source: "qrc:/Kiravo/invoices/qml/InvoiceSettings.qml"
                onLoaded: {
                    item.invoice = root.shownInvoice
                    item.orderModel = root.shownInvoice ? root.shownInvoice.head : null
                }
            }
            // Esc closes the invoice, as its close button does.
            Shortcut { sequence: "Esc"; enabled: invoiceView.visible; onActivated: if (invoiceView.dialog) invoiceView.dialog.dismiss() }
        }
    }
}
