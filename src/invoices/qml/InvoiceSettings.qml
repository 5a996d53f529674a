import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The invoice screen. With an order (shown in a dialog after a sale or from the order details): the
// order's invoice with "Share" and "WhatsApp". Without one (the settings screen's page): the sample
// receipt and invoice, and an edit button that opens the settings editor.
Rectangle {
    id: screen
    objectName: "invoiceSettings"
    property var dialog: null
    readonly property var args: Navigator.arguments
    property var orderModel: args && typeof args === "object" && args.orderModel ? args.orderModel : null
    // The order's InvoiceOrder when the caller holds one (`orderModel` then needs no lines).
    property var invoice: null
    function wholeOrder() { return invoice ? invoice.whole() : orderModel }
    property bool printA4OnOpen: !!(args && typeof args === "object" && args.printA4OnOpen === true)
    property var holder: Registry.get("InvoiceController")
    readonly property bool hasOrder: orderModel !== null && orderModel !== undefined
    color: "white"

    function orderIdText() { return hasOrder && orderModel.id !== undefined && orderModel.id !== null ? String(orderModel.id) : "" }

    function openEditor() {
        if (!Utils.checkForPermission("invoiceSetting", "edit")) {
            Navigator.toNamed("/permissionDenied")
            return
        }
        dialogs.showTavoBottomSheetWithOutScroll(editor, { height: (Window.height > 0 ? Window.height : 800) * 0.9 })
    }

    Component.onCompleted: Qt.callLater(() => {
        const printers = Registry.get("PrinterManagerController")
        if (printers && typeof printers.fetchPrinters === "function")
            printers.fetchPrinters()
    })

    UtilsWidget { id: dialogs }
    Component {
        id: editor
        EditInvoiceSettings {
            width: Window.width > 0 ? Window.width : 800
            height: (Window.height > 0 ? Window.height : 800) * 0.9
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TavoToolBar {
            objectName: "invoiceSettingsToolbar"
            visible: !screen.hasOrder
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? 60 : 0
            title: LocalString.tr("inv_settings", LocalString.revision)
            toolbarHeight: 60
            RoundButton {
                objectName: "btnEditInvoice"
                icon.name: "edit"
                text: "✎"
                flat: false
                palette.button: "#EEEEEE"
                onClicked: screen.openEditor()
            }
            Item { width: 15; height: 1 }
        }
        InvoiceBottomPart {
            Layout.fillWidth: true
            Layout.fillHeight: true
            orderModel: screen.orderModel
            invoice: screen.invoice
            printA4OnOpen: screen.printA4OnOpen
            holder: screen.holder
            onTabReported: (index) => Qt.callLater(() => {
                if (index === 1 && screen.holder)
                    screen.holder.getAllInvoiceFormats(screen.orderIdText())
            })
        }
        RowLayout {
            objectName: "shareBar"
            visible: screen.hasOrder
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? 55 : 0
            Layout.margins: visible ? 20 : 0
            spacing: 12
            CustomButtons {
                objectName: "shareButton"
                Layout.fillWidth: true
                label: LocalString.tr("share", LocalString.revision); icon: "share"; color: "#0E7CF4"; fontSize: 18
                onTapped: InvoiceDocuments.shareInvoice(screen.wholeOrder(), false)
            }
            CustomButtons {
                objectName: "whatsappButton"
                Layout.fillWidth: true
                label: LocalString.tr("whats_app", LocalString.revision); icon: "chat"; color: "#43A047"; fontSize: 18
                onTapped: InvoiceDocuments.shareInvoice(screen.wholeOrder(), true)
            }
        }
    }
}
