import QtQuick
import QtQuick.Controls
import Kiravo

// Creates a milk batch, or edits the one named by "batchId": product (and variant), production and
// expiry dates, quantities, unit and an optional batch number.
MilkFormShell {
    id: page
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "batchFormScreen"
    readonly property var args: Navigator.arguments
    readonly property string batchId: args && typeof args === "object" && args.batchId !== undefined && args.batchId !== null ? String(args.batchId) : ""
    readonly property bool editing: batchId !== ""
    property var controller: MilkScreens.controller("initBatchesBindings", "milk::MilkBatchController")
    function ctl() { return controller ? controller : idle }
    MilkStockIdle { id: idle }
    property var inventory: Registry.get("InventoryController")
    readonly property var products: controller && ctl().catalogue && ctl().catalogue.count > 0 ? ctl().catalogue
                                    : inventory ? inventory.productList : []
    property var product: null
    property var variantId: null
    property var production: null   // "yyyy-MM-dd"
    property var expiry: null
    property string unit: "L"
    readonly property var variants: product && product.haveVariant && product.variants && product.variants.length > 0 ? product.variants : []
    title: editing ? tt("mst_edit_batch") : tt("mst_create_batch")
    saveLabel: editing ? tt("mst_update_batch") : tt("mst_create_batch")
    saveName: "saveBatch"

    function iso(d) { return Qt.formatDate(d, "yyyy-MM-dd") }
    function addDays(text, n) { const d = new Date(text + "T00:00:00"); d.setDate(d.getDate() + n); return iso(d) }
    function fill() {
        const b = ctl().selected.record
        batchNumber.text = b.batchNumber || ""
        initial.text = b.initialQuantity === null || b.initialQuantity === undefined ? "" : MilkScreens.realText(b.initialQuantity)
        available.text = b.availableQuantity === null || b.availableQuantity === undefined ? "" : MilkScreens.realText(b.availableQuantity)
        unit = b.unit || "L"
        const p = /^\d{4}-\d{2}-\d{2}/.exec(String(b.productionDate || "")), e = /^\d{4}-\d{2}-\d{2}/.exec(String(b.expiryDate || ""))
        production = p ? p[0] : null
        expiry = e ? e[0] : null
        const held = productPicker.find(b.productId)
        product = held.id !== undefined ? held : null
        variantId = product && b.variantId !== null && b.variantId !== undefined ? b.variantId : null
    }
    Component.onCompleted: {
        if (inventory) inventory.refreshProducts(false)
        ctl().loadCatalogue()
        ctl().open(editing ? batchId : "")
    }
    Connections {
        target: page.controller ? page.ctl().selected : null
        function onRecordChanged() { if (page.editing && page.ctl().selected.recordId === page.batchId && page.ctl().selected.loaded) page.fill() }
    }
    Connections {
        target: page.controller
        function onSaveFinished(ok) { page.finished(ok) }
    }

    validate: () => {
        productError.visible = !product
        variantError.visible = variants.length > 0 && variantId === null
        const a = initial.validate(), b = available.validate()
        if (productError.visible || variantError.visible || !a || !b) return false
        if (!production) { missing(tt("mst_please_select_production_date")); return false }
        if (!expiry) { missing(tt("mst_please_select_expiry_date")); return false }
        if (expiry <= production) { missing(tt("mst_expiry_date_must_be_after_production_date")); return false }
        if (Number(available.text) > Number(initial.text)) { missing(tt("mst_available_quantity_cannot_exceed_initial_qua")); return false }
        return true
    }
    onSubmit: {
        const body = { productId: product.id }
        if (variants.length > 0) body.variantId = variantId
        body.productionDate = production
        body.expiryDate = expiry
        body.initialQuantity = Number(initial.text)
        body.availableQuantity = Number(available.text)
        body.unit = unit
        if (batchNumber.text !== "") body.batchNumber = batchNumber.text.trim()
        ctl().save(batchId, body)
    }

    MilkProductPicker { id: productPicker; width: parent.width; namePrefix: "batchProduct"; products: page.products; current: page.product
                        onPicked: (p) => { page.product = p; page.variantId = null; productError.visible = false } }
    Text { textFormat: Text.PlainText; id: productError; visible: false; text: tt("mst_please_select_a_product"); color: "#E53935" }
    Column {
        visible: page.variants.length > 0; width: parent.width; spacing: 4
        MilkDropdown { width: parent.width; label: tt("mst_variant"); namePrefix: "batchVariant"
                       choices: page.variants.map((v) => v.name || LocalString.tr("N/A", LocalString.revision))
                       current: page.variants.filter((v) => v.id === page.variantId).map((v) => v.name || LocalString.tr("N/A", LocalString.revision))[0] || ""
                       onChosen: (v) => { const x = page.variants.find((y) => (y.name || LocalString.tr("N/A", LocalString.revision)) === v); page.variantId = x ? x.id : null } }
        Text { textFormat: Text.PlainText; text: tt("mst_batch_will_be_created_for_the_selected_varia"); color: "grey"; font.pixelSize: 12 }
        Text { textFormat: Text.PlainText; id: variantError; visible: false; text: tt("mst_please_select_a_variant"); color: "#E53935" }
    }
    Repeater {
        model: [[tt("mst_production_date_2"), "production", tt("mst_select_production_date")], [tt("mst_expiry_date_2"), "expiry", tt("mst_select_expiry_date")]]
        delegate: Column {
            width: page.width > 0 ? Math.min(page.width - 40, page.formWidth) : 0; spacing: 4
            Text { textFormat: Text.PlainText; text: modelData[0]; font.bold: true; font.pixelSize: 13 }
            Rectangle {
                objectName: "batch_" + modelData[1]
                width: parent.width; height: 40; radius: 10; border.color: "#BDBDBD"
                Text { textFormat: Text.PlainText; x: 12; anchors.verticalCenter: parent.verticalCenter
                       text: page[modelData[1]] ? MilkScreens.dateTime(page[modelData[1]], LocalString.revision) : modelData[2]; color: page[modelData[1]] ? "#212529" : "grey" }
                MouseArea { anchors.fill: parent; onClicked: dateDialog.openFor(modelData[1]) }
            }
        }
    }
    MyTextField { id: initial; objectName: "batchInitial"; numberRule: "quantity"; validatesUntouched: false; width: parent.width; name: tt("mst_initial_quantity_2"); keyboardType: "decimal"
                  validator: (t) => t === "" ? tt("mst_please_enter_initial_quantity") : !(MilkScreens.isNumber(t) && Number(t) > 0) ? tt("mst_quantity_must_be_greater_than_0") : "" }
    MyTextField { id: available; objectName: "batchAvailable"; numberRule: "amountOrZero"; validatesUntouched: false; width: parent.width; name: tt("mst_available_quantity_2"); keyboardType: "decimal"
                  validator: (t) => t === "" ? tt("mst_please_enter_available_quantity")
                                  : !(MilkScreens.isNumber(t) && Number(t) >= 0) ? tt("mst_quantity_must_be_0_or_greater")
                                  : (initial.text !== "" && MilkScreens.isNumber(initial.text) && Number(initial.text) < Number(t)) ? tt("mst_available_quantity_cannot_exceed_initial_qua") : "" }
    MilkDropdown { width: parent.width; label: tt("mst_unit"); namePrefix: "batchUnit"; choices: ["L", "ml", "KG", "g"]; current: page.unit
                   onChosen: (v) => page.unit = v }
    MyTextField { id: batchNumber; objectName: "batchNumber"; width: parent.width; name: tt("mst_batch_number_optional") }

    Dialog {
        id: dateDialog
        objectName: "batchDateDialog"
        modal: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        property string field: "production"
        function openFor(f) {
            field = f
            const now = new Date()
            if (f === "production") {
                calendar.firstDate = new Date(now.getTime() - 365 * 86400000)
                calendar.lastDate = now
                calendar.selectedDate = page.production ? new Date(page.production + "T00:00:00") : now
            } else {
                const base = page.production ? new Date(page.production + "T00:00:00") : now
                calendar.firstDate = base
                calendar.lastDate = new Date(base.getTime() + 365 * 86400000)
                calendar.selectedDate = page.expiry ? new Date(page.expiry + "T00:00:00") : new Date(base.getTime() + 3 * 86400000)
            }
            calendar.visibleYear = calendar.selectedDate.getFullYear()
            calendar.visibleMonth = calendar.selectedDate.getMonth()
            open()
        }
        CalendarPicker {
            id: calendar
            onPicked: (d) => {
                const text = page.iso(d)
                if (dateDialog.field === "production") {
                    page.production = text
                    if (!page.expiry) page.expiry = page.addDays(text, 3)
                } else {
                    page.expiry = text
                }
                dateDialog.close()
            }
        }
    }
}
