import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// What a product card's tap leads to: the action dialog and the action of each entry (edit, delete,
// update stock, mark in/out of stock, add variant, stock history, batches, serial numbers, labels),
// the variant menu's actions, the stock dialogs and the label print dialog.
Item {
    id: root
    property var inventory: Registry.get("InventoryController")
    readonly property var fields: Registry.get("ProductFormState")
    property var dialogs: Window.window && Window.window.utilsWidget ? Window.window.utilsWidget : fallbackDialogs
    readonly property real winW: Window.window ? Window.window.width : 1366
    readonly property real winH: Window.window ? Window.window.height : 768

    // The product, host options and dialog state of the action being worked on.
    property var current: ({})
    property bool currentInDialog: false
    property var currentRefresh: null
    property var currentVariant: null
    // Set by the stock dialogs' content while open.
    property var openStockDialog: null
    // Closes a host dialog (the low-stock list) after a stock update from it.
    signal hostDialogCloseRequested()
    // The listing may have changed (an edit or a dialog closed).
    signal refreshRequested()

    UtilsWidget { id: fallbackDialogs }
    ProductActions {
        id: cardOps
        onRequiredNotice: (title, message) => Toasts.toastRequested(title + ": " + message)
    }

    function denied() { Navigator.toNamed("/permissionDenied") }
    function allowed(right) { return Utils.checkForPermission("product", right) }

    function openActions(product, inDialog, onRefresh) {
        current = product
        currentInDialog = inDialog === true
        currentRefresh = onRefresh || null
        // The chosen entry runs once the dialog has closed.
        dialogs.showTavoDialog(actionList, { width: winW * 0.3 }).then((code) => {
            if (code !== undefined && code !== null)
                root.run(code)
        })
    }

    function run(code) {
        console.log("Menu Name" + code)
        const p = current
        const entry = ProductCardRules.actions(p).find(e => e.code === code)
        if (entry && !allowed(entry.right)) { denied(); return }
        switch (code) {
        case 0:
            fields.clearVariantControllerList()
            Navigator.toNamed("/addVariant", { product: p, isEdit: true, addRow: true })
            break
        case 1: {
            const tags = String(p.tags || "").split(",").map(t => t.trim().toLowerCase())
            Navigator.toNamed("/addProduct", { isEdit: true, product: p, isFactorySynced: tags.indexOf("milk_distribution") >= 0 })
            editWatch.watching = true
            break
        }
        case 2:
            dialogs.showConfirmationDialog2(LocalString.tr("del_conf", LocalString.revision), () => { if (root.currentRefresh) root.currentRefresh() },
                                            () => cardOps.deleteProduct(p.id))
            break
        case 4:
            fields.currentStockController = ""
            if (p.haveVariant === true && p.isProductWiseStock === false)
                dialogs.showWebDialog(variantStock, { width: winW * 0.45, height: winH * 0.7, title: LocalString.tr("upd_st", LocalString.revision) })
            else
                dialogs.showWebDialog(productStock, { width: winW * 0.35, height: winH * 0.55, title: LocalString.tr("upd_st", LocalString.revision) })
            break
        case 5:
            current = Object.assign({}, p, { isOutOfStock: cardOps.toggleOutOfStock(p) })
            root.refreshRequested()
            break
        case 6:
            if (!p.barcode) { Toasts.toastRequested("Barcode is required"); return }
            currentVariant = null
            dialogs.showTavoDialog(labelDialog, { width: winW * 0.25 })
            break
        case 7:
            openStockHistory(p.id, 0)
            break
        case 8:
            dialogs.showWebDialog(batchList, { width: winW * 0.5, height: winH * 0.8 })
            break
        case 9:
            if (!(p.requiresSerialNumber === true || p.batchTrackingEnabled === true || p.allowBatchSelection === true)) {
                Toasts.toastRequested("This product doesn't require serial numbers or batch tracking")
                return
            }
            dialogs.showWebDialog(serialScreen, { width: winW * 0.9, height: winH * 0.9 })
            break
        case 10:
            if (!p.barcode) { Toasts.toastRequested("Barcode is required"); return }
            Navigator.toNamed("/barcodeDesigner", { product: p })
            break
        }
    }

    function variantAction(product, variant, code) {
        current = product
        currentVariant = variant
        console.log("[VariantFlow] " + code + " for variant " + (variant ? variant.id : ""))
        if (code === 0) {
            if (!allowed("edit")) { denied(); return }
            cardOps.prepareEdit(product)
            Navigator.toNamed("/addVariant", { product: product, isEdit: true })
        } else if (code === 1) {
            if (!allowed("delete")) { denied(); return }
            const only = (product.variants || []).length <= 1
            if (only)
                dialogs.showConfirmationDialog2(LocalString.tr("products_are_you_sure_you_want", LocalString.revision),
                                                null, () => cardOps.deleteProduct(product.id))
            else
                dialogs.showConfirmationDialog2(LocalString.tr("del_conf", LocalString.revision), null, () => cardOps.deleteVariant(variant.id))
        } else if (code === 2) {
            if (!allowed("view")) { denied(); return }
            if (!variant || !variant.barcode) { Toasts.toastRequested("Barcode is required"); return }
            dialogs.showTavoDialog(labelDialog, { width: winW * 0.25 })
        }
    }

    function openStockHistory(productId, addonId) {
        historyProductId = productId || 0
        historyAddonId = addonId || 0
        dialogs.showWebDialog(stockHistory, { width: winW * 0.5, height: winH * 0.85 })
    }
    function openOfflineHistory(productId, addonId) {
        historyProductId = productId || 0
        historyAddonId = addonId || 0
        dialogs.showWebDialog(offlineHistory, { width: winW * 0.5, height: winH * 0.85 })
    }
    property int historyProductId: 0
    property int historyAddonId: 0

    // After the editor closes: page 1 again, then the host's refresh.
    Connections {
        id: editWatch
        property bool watching: false
        target: Navigator
        function onStackChanged() {
            if (!editWatch.watching || Navigator.currentRoute === "/addProduct")
                return
            editWatch.watching = false
            root.inventory.loadProducts(false, 1)
            if (root.currentRefresh) root.currentRefresh()
            root.refreshRequested()
        }
    }

    Component {
        id: actionList
        Flickable {
            objectName: "productActionDialog"
            property var dialog
            implicitWidth: root.winW * 0.3
            implicitHeight: Math.min(column.implicitHeight + 16, root.winH * 0.7)
            contentHeight: column.implicitHeight
            clip: true
            Column {
                id: column
                width: parent.width
                Repeater {
                    model: ProductCardRules.actions(root.current)
                    ItemDelegate {
                        objectName: "productAction_" + modelData.code
                        width: column.width
                        text: LocalString.tr(modelData.text, LocalString.revision).replace("&", "&&")
                        icon.color: "#0E7CF4"
                        onClicked: dialog.closeWith(modelData.code)
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#EEEEEE" }
                    }
                }
            }
        }
    }

    Component {
        id: productStock
        ProductStockDialog {
            product: root.current
            actions: cardOps
            onCloseCount: (n) => {
                if (n > 0 && dialog) dialog.closeWith(true)
                if (n > 2 && root.currentInDialog) root.hostDialogCloseRequested()
            }
        }
    }
    Component {
        id: variantStock
        VariantStockDialog { product: root.current; actions: cardOps }
    }
    Component {
        id: labelDialog
        ColumnLayout {
            objectName: "labelPrintDialog"
            property var dialog
            property string copies: "1"
            property string mode: "CPCL"
            width: root.winW * 0.25
            spacing: 10
            MyTextField {
                objectName: "labelCopiesField"
                Layout.fillWidth: true
                name: LocalString.tr("No. of Copies", LocalString.revision)
                hintText: root.currentVariant ? LocalString.tr("ent_qty1", LocalString.revision) : ""
                keyboardType: "number"; numberRule: "wholeQuantity"
                isRequired: true
                text: "1"
                autofocus: true
                onEdited: (t) => parent.copies = t
            }
            Row {
                spacing: 8
                Text { textFormat: Text.PlainText; text: LocalString.tr("Mode", LocalString.revision) + ": "; anchors.verticalCenter: parent.verticalCenter }
                RadioButton { text: "CPCL"; checked: true; onClicked: parent.parent.mode = "CPCL" }
                RadioButton { text: "TSPL"; onClicked: parent.parent.mode = "TSPL" }
            }
            Button {
                objectName: "printLabelButton"
                Layout.fillWidth: true
                text: LocalString.tr("print_n_barcodes", LocalString.revision).arg(parent.copies).arg(parent.mode).toUpperCase()
                onClicked: {
                    if (cardOps.printLabel(parent.mode, root.current, parent.copies, root.currentVariant || ({})))
                        parent.dialog.closeWith(true)
                }
            }
        }
    }
    Component {
        id: stockHistory
        StockHistoryScreen { productId: root.historyProductId; addonId: root.historyAddonId }
    }
    Component {
        id: offlineHistory
        StockHistoryOflineScreen { productId: root.historyProductId; addonId: root.historyAddonId }
    }
    Component {
        id: batchList
        BatchListScreen { product: root.current }
    }
    Component {
        id: serialScreen
        SerialNumberManagementScreen { product: root.current }
    }
}
