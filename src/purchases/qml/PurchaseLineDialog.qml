import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Puts a product or one of its variants into the purchase, or changes a line: the variant list, then the
// line form (quantity, price, tax, total; batch and dates; serial numbers of a serial-tracked product).
Popup {
    id: root
    objectName: "purchaseLineDialog"
    property var purchase: null
    property var product: null
    property var variant: null
    property int editIndex: -1        // >= 0: the line being changed
    property string mode: "fields"    // "variants" | "fields"
    readonly property bool serialTracked: !!product && !!product.requiresSerialNumber
    // The most serial-number fields a line opens at once; more are typed in the quick input.
    readonly property int maxSerials: 500
    // The quantity's check speaks once the user typed in it or pressed Add, never on opening.
    property bool quantityTried: false
    signal added()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: Math.max(420, (parent ? parent.width : 1000) * 0.5)
    height: Math.min(implicitHeight, (parent ? parent.height : 800) * 0.9)

    function productById(id) {
        const inv = Registry.get("InventoryController")
        const list = inv ? inv.productList : null
        for (let i = 0; list && i < list.count; ++i) if (list.get(i).id === id) return list.get(i)
        return null
    }
    // As the catalogue reads it: the product's own stock when it keeps one for all variants.
    function variantOutOfStock(v) {
        if (!product || !v) return false
        if (product.isProductWiseStock !== false)
            return !!product.wantToManageStock && Number(product.currentStockCount || 0) < 1
        return !!v.wantToManageStock && Number(v.currentStockCount || 0) < 1
    }
    // A new line starts without batch or serial numbers: a line edited and closed unchanged leaves its own
    // in the form, and the serial panel starts empty, so they would go unseen onto the next line.
    // A fresh form: no error from an earlier line or opening.
    function freshQuantity() {
        quantityTried = false
        for (const f of [quantity, price, tax])
            f.resetCheck()
    }
    function clearTracking() {
        purchase.batchNumberController = ""
        purchase.manufacturingDateController = ""
        purchase.expiryDateController = ""
        purchase.serialNumbers = []
        purchase.serialNumbersController = ""
    }
    function openForProduct(p) {
        product = p; variant = null; editIndex = -1
        clearTracking()
        freshQuantity()
        if (p.haveVariant && p.variants && p.variants.length > 0) {
            purchase.fillFormForProduct(p, {})
            purchase.purchasePriceController = ""
            mode = "variants"
        } else {
            purchase.fillFormForProduct(p, {})
            mode = "fields"
            serialPanel.reset([], 1)
        }
        open()
    }
    function chooseVariant(v) {
        variant = v
        // The tax set for the product's variants stays as it stands (the cashier may have changed it).
        const tax = purchase.taxRateController
        purchase.fillFormForProduct(product, v)
        purchase.taxRateController = tax
        serialPanel.reset([], 1)
        mode = "fields"
        freshQuantity()
        Qt.callLater(() => quantity.forceActiveFocus())
    }
    function openForLine(index) {
        const line = purchase.products.get(index)
        editIndex = index
        variant = null
        product = productById(line.productId) || { id: line.productId, name: line.productName }
        purchase.fillLineForm(index)
        serialPanel.reset(line.serialNumbers, line.quantity)
        mode = "fields"
        freshQuantity()
        open()
    }
    function confirm() {
        quantityTried = true
        // Each figure is said under its own field; the line is not put in while one is refused.
        if (![quantity.validate(), price.validate(), tax.validate()].every(v => v))
            return
        let ok
        if (editIndex >= 0) ok = purchase.updateProduct(editIndex)
        else if (variant) ok = purchase.addVariant(product, variant)
        else ok = purchase.addProduct(product)
        if (!ok) return
        added()
        if (variant && editIndex < 0) { variant = null; mode = "variants"; return }
        close()
    }
    // The variant list is walked by keys: its first "+ Add" has the focus, Tab moves on, Return adds; Escape closes.
    property Item firstVariantAdd: null
    function focusVariants() { if (opened && mode === "variants" && firstVariantAdd) firstVariantAdd.forceActiveFocus(Qt.TabFocusReason) }
    onOpened: if (mode === "fields") quantity.forceActiveFocus(); else Qt.callLater(focusVariants)
    onModeChanged: if (mode === "variants") Qt.callLater(focusVariants)
    DialogKeys.onReturnPressed: focusVariants()
    DialogKeys.onEscapePressed: close()

    contentItem: Flickable {
        implicitHeight: body.implicitHeight
        contentHeight: body.implicitHeight
        clip: true
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 8
            RowLayout { Layout.fillWidth: true
                Text { textFormat: Text.PlainText; Layout.fillWidth: true; font.bold: true; font.pixelSize: 16; horizontalAlignment: Text.AlignHCenter
                    text: root.product ? (root.variant ? root.variant.name + " - " : "") + (root.product.name || LocalString.tr("Unnamed Product", LocalString.revision)) : "" }
                ToolButton { objectName: "lineDialogClose"; text: "✕"; onClicked: root.close() } }
            // Variant list
            Repeater {
                model: root.mode === "variants" && root.product ? root.product.variants : []
                Rectangle {
                    Layout.fillWidth: true; height: 48; radius: 6; border.color: "#E0E0E0"
                    RowLayout { anchors.fill: parent; anchors.margins: 8
                        Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: Utils.capitalizeFirstChar(modelData.name) }
                        Text { textFormat: Text.PlainText; text: "₹" + Number(modelData.price || modelData.mrp || 0).toFixed(2) }
                        Rectangle {
                            readonly property bool out: root.variantOutOfStock(modelData)
                            implicitWidth: stockChip.implicitWidth + 12; implicitHeight: stockChip.implicitHeight + 6; radius: 4
                            color: out ? "#FFEBEE" : "transparent"
                            Text { id: stockChip; textFormat: Text.PlainText; anchors.centerIn: parent; objectName: "variantStock_" + modelData.id
                                text: parent.out ? LocalString.tr("out_of_stock", LocalString.revision)
                                    : modelData.wantToManageStock ? LocalString.tr("Stock: ", LocalString.revision) + Utils.shortestNumber(Number(modelData.currentStockCount || 0)) : LocalString.tr("In Stock", LocalString.revision)
                                color: parent.out ? "red" : "green" } }
                        Button { objectName: "variantAdd_" + modelData.id; text: LocalString.tr("+ Add", LocalString.revision)
                            Component.onCompleted: if (index === 0) root.firstVariantAdd = this
                            // Out of stock is when a purchase restocks it: the chip says so, Add stays.
                            onClicked: root.chooseVariant(modelData) } }
                }
            }
            // Line form
            ColumnLayout {
                visible: root.mode === "fields"
                Layout.fillWidth: true
                spacing: 8
                Text { textFormat: Text.PlainText; font.bold: true; visible: root.editIndex < 0 && !!root.product
                    text: LocalString.tr("Current Stock: ", LocalString.revision) + Utils.shortestNumber(Number((root.variant || root.product || {}).currentStockCount || 0)) + " " + ((root.product && root.product.unitName) || "") }
                RowLayout { Layout.fillWidth: true; spacing: 8
                    MyTextField { id: quantity; objectName: "lineQuantity"; Layout.fillWidth: true; selectOnFocus: true; name: LocalString.tr("Quantity", LocalString.revision); isRequired: true; keyboardType: "number"
                        numberRule: "wholeQuantity"; validatesUntouched: false
                        text: root.purchase.quantityController
                        onEdited: (t) => { root.quantityTried = true; root.purchase.quantityController = t; root.purchase.calculateTotalPrice() } }
                    MyTextField { id: price; objectName: "linePrice"; Layout.fillWidth: true; selectOnFocus: true; name: root.variant ? LocalString.tr("Price", LocalString.revision) : LocalString.tr("Purchase Price", LocalString.revision); isRequired: true; keyboardType: "number"
                        numberRule: "amountOrZero"; numberOptional: true; validatesUntouched: false
                        text: root.purchase.purchasePriceController
                        onEdited: (t) => { root.purchase.purchasePriceController = t; root.purchase.calculateTotalPrice() } } }
                RowLayout { Layout.fillWidth: true; spacing: 8
                    MyTextField { id: tax; objectName: "lineTax"; Layout.fillWidth: true; selectOnFocus: true; name: LocalString.tr("Tax (%)", LocalString.revision); isRequired: true; keyboardType: "number"
                        numberRule: "percent"; numberOptional: true; validatesUntouched: false
                        text: root.purchase.taxRateController
                        onEdited: (t) => { root.purchase.taxRateController = t; root.purchase.calculateTotalPrice() } }
                    MyTextField { objectName: "lineTotal"; Layout.fillWidth: true; name: LocalString.tr("Total Price", LocalString.revision); isRequired: true; readOnly: true
                        text: root.purchase.lineTotalController } }
                ColumnLayout {
                    visible: !root.variant
                    Layout.fillWidth: true
                    Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
                    Text { textFormat: Text.PlainText; text: LocalString.tr("Batch Information (Optional)", LocalString.revision); color: "grey" }
                    MyTextField { objectName: "lineBatch"; Layout.fillWidth: true; name: LocalString.tr("Batch Number", LocalString.revision); hintText: LocalString.tr("Enter batch number", LocalString.revision)
                        text: root.purchase.batchNumberController; onEdited: (t) => root.purchase.batchNumberController = t }
                    RowLayout { Layout.fillWidth: true; spacing: 8
                        MyTextField { objectName: "lineExpiry"; Layout.fillWidth: true; name: LocalString.tr("Expiry Date", LocalString.revision); hintText: "yyyy-MM-dd"
                            text: root.purchase.expiryDateController; onEdited: (t) => root.purchase.expiryDateController = t }
                        ToolButton { objectName: "pickExpiry"; text: "📅"; onClicked: datePicker.openFor("expiry") }
                        MyTextField { objectName: "lineManufacturing"; Layout.fillWidth: true; name: LocalString.tr("Manufacturing Date", LocalString.revision); hintText: "yyyy-MM-dd"
                            text: root.purchase.manufacturingDateController; onEdited: (t) => root.purchase.manufacturingDateController = t }
                        ToolButton { objectName: "pickManufacturing"; text: "📅"; onClicked: datePicker.openFor("manufacturing") } }
                }
                PurchaseItemSerialFields {
                    id: serialPanel
                    visible: root.serialTracked
                    Layout.fillWidth: true
                    // As many numbers as the line's whole quantity (one while none is typed, or the line is not
                    // serial-tracked): never a field per unit of a quantity the rule refuses ("twenty 9s" made 1e20).
                    requiredCount: Math.min(root.serialTracked && root.purchase ? NumberRules.value(root.purchase.quantityController, "wholeQuantity") : 1,
                                            root.maxSerials) || 1
                    onUpdated: (list) => { root.purchase.serialNumbers = list; root.purchase.serialNumbersController = list.join(", ") }
                }
                CustomButtons { objectName: "lineConfirm"; Layout.alignment: Qt.AlignHCenter
                    label: root.editIndex >= 0 ? LocalString.tr("update_caps", LocalString.revision) : LocalString.tr("Add to Purchase", LocalString.revision); onTapped: root.confirm() }
            }
        }
    }

    // Expiry: today to 2100, starting a year ahead; manufacture: 2000 to today. An expiry before a
    // filled manufacturing date is refused.
    Popup {
        id: datePicker
        objectName: "lineDatePicker"
        property string which: "expiry"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        padding: 8
        function pad(n) { return (n < 10 ? "0" : "") + n }
        function text(d) { return d.getFullYear() + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate()) }
        function openFor(kind) {
            which = kind
            const today = new Date()
            if (kind === "expiry") {
                pickerCalendar.firstDate = today
                pickerCalendar.lastDate = new Date(2100, 0, 1)
                pickerCalendar.selectedDate = new Date(today.getFullYear() + 1, today.getMonth(), today.getDate())
            } else {
                pickerCalendar.firstDate = new Date(2000, 0, 1)
                pickerCalendar.lastDate = today
                pickerCalendar.selectedDate = today
            }
            pickerCalendar.showMonth(pickerCalendar.selectedDate.getFullYear(), pickerCalendar.selectedDate.getMonth())
            open()
        }
        contentItem: Column {
            spacing: 6
            Text { textFormat: Text.PlainText; text: datePicker.which === "expiry" ? LocalString.tr("Select Expiry Date", LocalString.revision) : LocalString.tr("Select Manufacturing Date", LocalString.revision); font.bold: true }
            CalendarPicker {
                id: pickerCalendar
                onPicked: (d) => {
                    if (datePicker.which === "expiry") {
                        const made = new Date(String(root.purchase.manufacturingDateController) + "T00:00:00")
                        if (!isNaN(made.getTime()) && made > d) { Utils.showToast(LocalString.tr("Expiry date must be after manufacturing date", LocalString.revision)); return }
                        root.purchase.expiryDateController = datePicker.text(d)
                    } else {
                        root.purchase.manufacturingDateController = datePicker.text(d)
                    }
                    datePicker.close()
                }
            }
        }
    }
}
