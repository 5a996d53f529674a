import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The invoice page of one order: "Thermal" (the on-screen receipt) and "A4 Size" (the rendered PDF),
// with print, KOT and edit actions. Without an order it shows the store's receipt on a sample order and
// a sample A4 invoice, so the owner sees what the settings do.
Item {
    id: root
    objectName: "invoiceBottomPart"
    property var orderModel: null
    // The order's InvoiceOrder when the caller holds one (`orderModel` then needs no lines).
    property var invoice: null
    // The whole order with its lines, for the actions that send it on.
    function wholeOrder() { return invoice ? invoice.whole() : orderModel }
    property bool printA4OnOpen: false
    property var holder: Registry.get("InvoiceController")
    property var storeController: Registry.get("StoreController")
    property int currentPage: 0
    // The A4 tab was chosen once (its page is kept from then on), or the invoice opens to print its A4.
    property bool a4Opened: printA4OnOpen
    onCurrentPageChanged: if (currentPage === 1) a4Opened = true
    property string colorCode: "FFFFFF"
    readonly property bool hasOrder: orderModel !== null && orderModel !== undefined
    readonly property string storeId: storeController && storeController.selectedStore ? String(storeController.selectedStore.id || "") : ""
    readonly property string invoiceId: hasOrder && orderModel.invoiceId !== undefined && orderModel.invoiceId !== null ? String(orderModel.invoiceId) : ""
    // (the two fields it reads: the whole order with its lines was converted for each call)
    readonly property string billNo: hasOrder ? InvoiceDocuments.billNoOf({ "billNo": orderModel.billNo, "id": orderModel.id }) : ""
    // Tells the invoice screen which tab the page wants (it fetches the order's templates then).
    signal tabReported(int index)

    function finalUrl(code) {
        return InvoiceDocuments.finalInvoiceUrl(code, holder ? holder.selectedPaperSize : "a4",
                                                holder ? holder.defaultInvoiceFormat : "", invoiceId, storeId)
    }
    function updateInvoiceUrl() {
        if (holder)
            holder.invoiceUrl = finalUrl(colorCode)
    }
    function scheduleInvoiceUrlUpdate() { Qt.callLater(updateInvoiceUrl) }

    function orderIdText() { return hasOrder && orderModel.id !== undefined && orderModel.id !== null ? String(orderModel.id) : "" }

    function selectTab(index) {
        currentPage = index
        if (holder)
            holder.getAllInvoiceFormats(orderIdText())
    }

    function controller(name) { return Registry.get(name) }

    function printInvoice() {
        if (!hasOrder)
            return
        if (currentPage !== 0) {
            printA4()
            return
        }
        const printer = controller("PrinterController")
        if (printer && typeof printer.printBill === "function")
            printer.printBill(wholeOrder())
        else
            console.log("⚠️ No receipt printing available")
    }

    function printKot() {
        if (!hasOrder)
            return
        if (currentPage !== 0) {
            const pdf = controller("PdfPrinterController")
            if (pdf && typeof pdf.generateAndShareKotPDF === "function")
                pdf.generateAndShareKotPDF(wholeOrder())
            return
        }
        const printer = controller("PrinterController")
        if (printer && typeof printer.printPickupDeliveryKot === "function")
            printer.printPickupDeliveryKot(wholeOrder())
    }

    // The order goes to the cart in edit mode (its freshest copy), then the billing page opens; an order
    // that is or was finished asks for the admin PIN first.
    function editOrder() {
        if (!Utils.checkForPermission("order", "edit")) {
            Navigator.toNamed("/permissionDenied")
            return
        }
        orderActions.editOrder(wholeOrder())
    }
    OrderActions { id: orderActions }

    function printOnOpen() {
        const colors = holder.invoiceColors
        const index = holder.selectedColorIndex
        if (index < 0 || index >= colors.length) {
            console.log("❌ Invoice colour out of range")
            return
        }
        printA4()
    }
    // The order's invoice document; an order the server gave no invoice id has none to ask for.
    function printA4() {
        if (invoiceId === "" || invoiceId === "null") {
            Toasts.toastRequested(LocalString.tr("This order has no invoice to print yet", LocalString.revision))
            return
        }
        const url = InvoiceDocuments.a4PrintInvoiceUrl(colorCode, invoiceId, holder.defaultInvoiceFormat)
        InvoicePrintService.startDownloadAndPrint(url, billNo + invoiceId)
    }

    onColorCodeChanged: scheduleInvoiceUrlUpdate()
    Connections {
        target: root.holder
        function onDefaultInvoiceFormatChanged() { root.scheduleInvoiceUrlUpdate() }
        function onSelectedPaperSizeChanged() { root.scheduleInvoiceUrlUpdate() }
        function onShowLogoUrlChanged() { root.scheduleInvoiceUrlUpdate() }
        function onShowInvoiceQrChanged() { root.scheduleInvoiceUrlUpdate() }
        function onHideRupeeSymbolChanged() { root.scheduleInvoiceUrlUpdate() }
        function onHideMobileNumberChanged() { root.scheduleInvoiceUrlUpdate() }
        function onHideGstNumberChanged() { root.scheduleInvoiceUrlUpdate() }
        function onHideFSSAINumberChanged() { root.scheduleInvoiceUrlUpdate() }
        function onHideCgstSgstChanged() { root.scheduleInvoiceUrlUpdate() }
        function onFooterTextChanged() { root.scheduleInvoiceUrlUpdate() }
        function onEnableBillNoChanged() { root.scheduleInvoiceUrlUpdate() }
        function onHideOrderTypeChanged() { root.scheduleInvoiceUrlUpdate() }
        function onEnablePoweredByKiravoChanged() { root.scheduleInvoiceUrlUpdate() }
        function onPrintInRegionalLanguageChanged() { root.scheduleInvoiceUrlUpdate() }
    }
    Connections {
        target: root.storeController
        function onEnableGSTChanged() { root.scheduleInvoiceUrlUpdate() }
    }

    Component.onCompleted: {
        if (!Registry.get("DiscountController"))
            console.log("ℹ️ No discount controller registered")
        scheduleInvoiceUrlUpdate()
        if (printA4OnOpen && hasOrder) {
            tabReported(1)
            Qt.callLater(printOnOpen)
        }
    }

    UtilsWidget { id: dialogs }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TavoToolBar {
            objectName: "invoiceToolbar"
            visible: root.hasOrder
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? 60 : 0
            title: root.billNo
            centerTitle: false
            toolbarHeight: 60
            // Shown only in the order's dialog: the speed figure, status dot and help button belong to
            // the screens' own bars, not to the invoice over them.
            actionsOnly: true
            PermissionAwareWidget {
                objectName: "editControl"
                visible: root.hasOrder && String(root.orderModel.customerType || "").toLowerCase() !== "appointment"
                permission: "order_edit"
                // The refusal is read whole, not cut at the tag's edge.
                wholeTag: true
                // A fixed size in the toolbar: sized by its child, which fills it, would be a binding loop.
                implicitWidth: allowed ? 120 : tagWidth
                implicitHeight: allowed ? 44 : 38
                child: Component {
                    CustomButtons {
                        objectName: "invoiceEditButton"
                        buttonWidth: 100
                        label: LocalString.tr("edit", LocalString.revision)
                        icon: "edit"
                        color: "#0E7CF4"
                        radius: 10
                        fontSize: 14
                        onTapped: root.editOrder()
                    }
                }
            }
            ToolButton { objectName: "kotButton"; icon.name: "soup_kitchen"; text: LocalString.tr("kot", LocalString.revision); onClicked: root.printKot() }
            ToolButton { objectName: "printButton"; icon.name: "print"; text: LocalString.tr("print", LocalString.revision); onClicked: root.printInvoice() }
            Item { width: 5; height: 1 }
        }

        // A printer that failed the last print, with Retry.
        PrintFailures { Layout.fillWidth: true; Layout.margins: 6 }

        TabBar {
            id: tabs
            objectName: "invoiceTabs"
            Layout.fillWidth: true
            currentIndex: 0
            onCurrentIndexChanged: root.selectTab(currentIndex)
            TabButton { objectName: "thermalTab"; text: LocalString.tr("thermal_tab", LocalString.revision); font.bold: true; font.pixelSize: 20 }
            TabButton { objectName: "a4Tab"; text: LocalString.tr("a4_size_tab", LocalString.revision); font.bold: true; font.pixelSize: 20 }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex
            // The receipt scrolls itself (its rows are made as they come into view).
            ThermalReceipt {
                id: receipt
                order: root.orderModel
                invoice: root.invoice
                holder: root.holder
                storeController: root.storeController
            }
            // The A4 page (the PDF viewer and its download) is made when its tab is first chosen, not with
            // the receipt a sale opens on; by URL, so the viewer's module is loaded only then.
            Item {
                Loader {
                    objectName: "a4Page"
                    anchors.fill: parent
                    anchors.bottomMargin: root.hasOrder && root.orderIdText() !== "" ? 100 : 0
                    active: root.a4Opened
                    source: "PdfPreviewPage.qml"
                    onLoaded: item.holder = Qt.binding(() => root.holder)
                }
            }
        }
    }

    Button {
        objectName: "customizeInvoice"
        visible: root.currentPage === 1
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        text: LocalString.tr("inv_customize_invoice", LocalString.revision)
        palette.button: "#0E7CF4"
        palette.buttonText: "white"
        onClicked: dialogs.showWebDialogAlign(customization, (Window.height > 0 ? Window.height : 800) * 0.85,
                                             (Window.width > 0 ? Window.width : 1200) * 0.28)
    }

    Component {
        id: customization
        InvoiceCustomizationPanel {
            page: root
            holder: root.holder
            visible: root.currentPage === 1
        }
    }

    Popup {
        objectName: "downloadDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: InvoicePrintService.downloading
        width: 320
        padding: 20
        Column {
            width: parent.width
            spacing: 10
            Text { textFormat: Text.PlainText; text: LocalString.tr("inv_downloading", LocalString.revision); font.bold: true; font.pixelSize: 18 }
            ProgressBar { width: parent.width; from: 0; to: 1; value: InvoicePrintService.progress }
            Text {
                textFormat: Text.PlainText
                objectName: "downloadText"
                font.pixelSize: 16
                color: InvoicePrintService.progress >= 1 ? "green" : "black"
                text: InvoiceDocuments.progressText(InvoicePrintService.progress)
            }
        }
    }
}
