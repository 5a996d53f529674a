import QtQuick
import QtQuick.Controls
import QtTest
import Kiravo

// The purchase line dialog's variant tiles: a variant out of stock says so and can still be added (a
// purchase restocks it); the tax
// set for the product stays when a variant is chosen. The serial panel follows the quantity and every
// keystroke: its count, its fields, "Add Serial Number" and the missing numbers; a new line starts without
// the batch and serial numbers a line edited before left in the form.
Item {
    id: root
    width: 1366
    height: 768

    QtObject {
        id: form
        property string quantityController: ""
        property string purchasePriceController: ""
        property string taxRateController: ""
        property string lineTotalController: ""
        property string batchNumberController: ""
        property string manufacturingDateController: ""
        property string expiryDateController: ""
        property string serialNumbersController: ""
        property var serialNumbers: []
        property var products: KeyedRecordModel {}
        function fillFormForProduct(p, v) {
            quantityController = ""
            purchasePriceController = String((v && v.price) || p.price || "")
            taxRateController = "5.0"
        }
        function calculateTotalPrice() {}
        function addProduct(p) { return /^\d+$/.test(quantityController) }
        // As the form does: a line taken empties the quantity for the next.
        function addVariant(p, v) { if (!/^\d+$/.test(quantityController)) return false; quantityController = ""; return true }
        function updateProduct(i) { return true }
        function fillLineForm(i) {}
    }

    PurchaseLineDialog { id: dialog; purchase: form }

    TestCase {
        name: "PurchaseLineDialog"
        when: windowShown

        function find(name) {
            const walk = (item) => {
                if (!item) return null
                if (item.objectName === name && item.visible) return item
                for (let i = 0; i < item.children.length; ++i) { const f = walk(item.children[i]); if (f) return f }
                return null
            }
            return walk(Overlay.overlay)
        }
        function cleanup() { dialog.close(); tryVerify(() => !dialog.visible) }

        function test_tiles_data() {
            const variants = [{ id: 11, name: "250 g", price: 120, wantToManageStock: true, currentStockCount: 0 },
                              { id: 12, name: "500 g", price: 230, wantToManageStock: true, currentStockCount: 7 },
                              { id: 13, name: "1 kg", price: 400, wantToManageStock: false, currentStockCount: 0 }]
            return [
                { tag: "variant stock", product: { id: 1, name: "Tea", haveVariant: true, isProductWiseStock: false, variants: variants },
                  texts: [LocalString.tr("out_of_stock", LocalString.revision), "Stock: 7.0", "In Stock"] },
                // One stock for the product: every variant follows it.
                { tag: "product-wise stock", product: { id: 2, name: "Milk", haveVariant: true, isProductWiseStock: true, wantToManageStock: true,
                                                        currentStockCount: 0, variants: variants },
                  texts: [LocalString.tr("out_of_stock", LocalString.revision), LocalString.tr("out_of_stock", LocalString.revision),
                          LocalString.tr("out_of_stock", LocalString.revision)] },
            ]
        }
        function test_tiles(data) {
            dialog.openForProduct(data.product)
            tryVerify(() => dialog.opened)
            for (let i = 0; i < 3; ++i) {
                const id = data.product.variants[i].id
                tryVerify(() => find("variantStock_" + id) !== null)
                compare(find("variantStock_" + id).text, data.texts[i])
                compare(find("variantAdd_" + id).enabled, true)
            }
            // The first is out of stock: its Add (enabled, above) opens the line form for it.
            find("variantAdd_11").clicked()
            tryCompare(dialog, "mode", "fields")
            compare(dialog.variant.id, 11)
        }

        function holdsFocus(item) {
            for (let i = root.Window.activeFocusItem; i; i = i.parent)
                if (i === item) return true
            return false
        }
        // A field made by a change of the form (a serial field for a new quantity) is clicked once it is laid
        // out and takes the keys only once it has the focus: on a loaded machine the first click can come
        // before the layout has placed it.
        function typeIn(name, text) {
            tryVerify(() => find(name) !== null && find(name).visible && find(name).width > 0 && find(name).height > 0, 5000, name)
            const f = find(name)
            tryVerify(() => { if (!holdsFocus(f)) mouseClick(f); return holdsFocus(f) }, 5000, name + " has the focus")
            for (let i = 0; i < text.length; ++i) keyClick(text[i])
        }
        function test_serialsFollowTyping() {
            form.quantityController = ""
            dialog.openForProduct({ id: 358, name: "Fries", requiresSerialNumber: true })
            tryVerify(() => dialog.opened)
            form.quantityController = "2"
            tryVerify(() => find("serialsMissing") !== null)
            compare(find("serialsMissing").text, "\u26A0\uFE0F 2 more serial number(s) required")
            typeIn("serialField_0", "A1")
            tryCompare(find("serialsMissing"), "text", "\u26A0\uFE0F 1 more serial number(s) required")
            verify(find("serialCount") !== null)
            mouseClick(find("addSerialField"))
            tryVerify(() => find("serialField_1") !== null)
            typeIn("serialField_1", "A2")
            tryVerify(() => find("serialsMissing") === null)
            verify(find("addSerialField") === null)
            compare(form.serialNumbers, ["A1", "A2"])
        }

        // The quantity as typed, keystroke by keystroke: the fields grow to it and the empty ones at the
        // end above it go; a filled field stays whatever the quantity.
        function test_serialFieldsFollowTheQuantity_data() {
            return [
                { tag: "3 asks for 3", steps: ["3"], filled: [], fields: 3 },
                { tag: "12 then 1", steps: ["1", "12", "1"], filled: [], fields: 1 },
                { tag: "cleared keeps one", steps: ["4", ""], filled: [], fields: 1 },
                { tag: "filled field kept above the count", steps: ["3"], filled: [[2, "C3"]], then: "1", fields: 3 },
            ]
        }
        function test_serialFieldsFollowTheQuantity(data) {
            form.quantityController = ""
            dialog.openForProduct({ id: 358, name: "Fries", requiresSerialNumber: true })
            tryVerify(() => dialog.opened)
            for (const q of data.steps) form.quantityController = q
            for (const [i, text] of data.filled) typeIn("serialField_" + i, text)
            if (data.then !== undefined) form.quantityController = data.then
            for (let i = 0; i < data.fields; ++i) tryVerify(() => find("serialField_" + i) !== null, 5000, "serialField_" + i)
            verify(find("serialField_" + data.fields) === null)
            for (const [i, text] of data.filled) compare(find("serialField_" + i).text, text)
        }

        // What a line opened for a change and closed unchanged left in the form is not the next line's.
        function test_newLineStartsWithoutTracking() {
            form.batchNumberController = "B-1"; form.expiryDateController = "2027-01-31"; form.manufacturingDateController = "2026-12-01"
            form.serialNumbers = ["S1", "S2"]; form.serialNumbersController = "S1, S2"
            dialog.openForProduct({ id: 358, name: "Fries", requiresSerialNumber: true })
            tryVerify(() => dialog.opened)
            compare([form.batchNumberController, form.expiryDateController, form.manufacturingDateController, form.serialNumbersController],
                    ["", "", "", ""])
            compare(form.serialNumbers, [])
        }

        // The line form opens with its quantity focused: a number typed at once lands there (for a product,
        // and for a variant chosen from the tiles).
        function test_quantityTakesTheFirstKeys_data() {
            return [
                { tag: "product", product: { id: 4, name: "Rice" } },
                { tag: "variant", product: { id: 1, name: "Tea", haveVariant: true, isProductWiseStock: false,
                                             variants: [{ id: 12, name: "500 g", price: 230, wantToManageStock: false }] },
                  variant: 12 },
            ]
        }
        function test_quantityTakesTheFirstKeys(data) {
            form.quantityController = ""
            dialog.openForProduct(data.product)
            tryVerify(() => dialog.opened)
            if (data.variant) {
                mouseClick(find("variantAdd_" + data.variant))
                tryCompare(dialog, "mode", "fields")
            }
            const inQuantity = () => {
                const field = find("lineQuantity")
                for (let i = root.Window.activeFocusItem; i; i = i.parent)
                    if (i === field) return true
                return false
            }
            tryVerify(inQuantity, 5000, "the quantity has the focus")
            keyClick("2"); keyClick("4")
            tryCompare(form, "quantityController", "24")
        }

        // The quantity's error shows after typing or Add, never on opening: not after the dialog was closed
        // from an empty quantity, nor on the next variant after one was added.
        function test_noErrorOnOpening_data() {
            const tea = { id: 1, name: "Tea", haveVariant: true, isProductWiseStock: false,
                          variants: [{ id: 12, name: "500 g", price: 230, wantToManageStock: false },
                                     { id: 13, name: "1 kg", price: 400, wantToManageStock: false }] }
            return [
                { tag: "reopened after a close", product: { id: 4, name: "Rice" } },
                { tag: "next variant", product: tea, first: 12, next: 13 },
            ]
        }
        function test_noErrorOnOpening(data) {
            const noError = () => find("lineQuantity") !== null && find("lineQuantity").errorText === ""
            form.quantityController = ""
            dialog.openForProduct(data.product)
            tryVerify(() => dialog.opened)
            if (data.first) {
                mouseClick(find("variantAdd_" + data.first))
                tryCompare(dialog, "mode", "fields")
                tryVerify(() => find("lineQuantity") !== null && find("lineQuantity").fieldFocused)
                keyClick("3")
                tryCompare(form, "quantityController", "3")
                find("lineConfirm").tapped()
                tryCompare(dialog, "mode", "variants")
                mouseClick(find("variantAdd_" + data.next))
                tryCompare(dialog, "mode", "fields")
            } else {
                tryVerify(() => find("lineQuantity") !== null && find("lineQuantity").fieldFocused)
                mouseClick(find("lineDialogClose"))
                tryVerify(() => !dialog.visible)
                dialog.openForProduct(data.product)
                tryVerify(() => dialog.opened)
            }
            tryVerify(() => find("lineQuantity") !== null && find("lineQuantity").fieldFocused)
            verify(noError(), find("lineQuantity").errorText)
            // Add with nothing typed says it; so does a fraction typed, naming the field.
            find("lineConfirm").tapped()
            tryCompare(find("lineQuantity"), "errorText", "Quantity: enter a number")
            keyClick("2"); keyClick("."); keyClick("5")
            tryCompare(form, "quantityController", "2.5")
            find("lineConfirm").tapped()
            tryCompare(find("lineQuantity"), "errorText", "Quantity must be a whole number")
        }

        function test_taxKeptForTheVariant() {
            const p = { id: 1, name: "Tea", haveVariant: true, isProductWiseStock: false,
                        variants: [{ id: 12, name: "500 g", price: 230, wantToManageStock: false }] }
            dialog.openForProduct(p)
            tryVerify(() => dialog.opened)
            form.taxRateController = "12.0"
            mouseClick(find("variantAdd_12"))
            tryCompare(dialog, "mode", "fields")
            compare(form.taxRateController, "12.0")
            compare(form.purchasePriceController, "230")
        }
    }
}
