import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// One variant row of the product editor: name, unit, prices with the discount badge, price-category
// prices, its own add-ons, barcode, stock switch and stock entry, description. Every value is a field
// of the row in the form's state (`form.fields`); edits go through the editor's form.
ColumnLayout {
    id: root
    property ProductEditorForm form
    property int rowIndex: 0
    property bool hideAddOns: false
    readonly property var inv: form ? form.inventory : null
    readonly property var fields: form ? form.fields : null
    // The row's fields (the form's variant row record).
    property var row: ({})
    readonly property bool readOnly: form ? form.isFactorySynced : false
    readonly property bool edit: form ? form.isEdit : false
    objectName: "variantRow_" + rowIndex
    spacing: 6

    function set(key, value) { form.setVariantField(rowIndex, key, value) }
    function textOf(key) { return row[key] !== undefined && row[key] !== null ? String(row[key]) : "" }

    RowLayout {
        Layout.fillWidth: true
        Text { textFormat: Text.PlainText; text: LocalString.tr("variant", LocalString.revision) + " " + (root.rowIndex + 1); font.bold: true; font.pixelSize: 16; Layout.fillWidth: true }
        RoundButton {
            objectName: "removeVariant_" + root.rowIndex
            text: "\u2715"; implicitWidth: 30; implicitHeight: 30
            onClicked: root.form.removeVariantRow(root.rowIndex)
        }
    }
    MyTextField {
        objectName: "variantName_" + root.rowIndex
        Layout.fillWidth: true; name: LocalString.tr("name", LocalString.revision); isRequired: true; readOnly: root.readOnly
        text: root.textOf("name"); validator: (t) => root.form.validateVariantName(t)
        onEdited: (t) => root.set("name", t)
    }
    UnitSelector {
        Layout.fillWidth: true
        form: root.form
        selected: root.row.unit && root.row.unit.unit_name ? root.row.unit : (root.fields && root.fields.variantRows.count === 0 ? root.form.selectedUnit : ({}))
        onChosen: (u) => root.form.chooseVariantUnit(root.rowIndex, u)
    }
    MyTextField {
        objectName: "variantMrp_" + root.rowIndex
        Layout.fillWidth: true; name: LocalString.tr("bk_mrp", LocalString.revision); isRequired: true; keyboardType: "decimal"; numberRule: "amountOrZero"; readOnly: root.readOnly
        text: root.textOf("mrp"); validator: (t) => root.form.validateVariantMrp(t)
        onEdited: (t) => root.set("mrp", t)
    }
    MyTextField {
        objectName: "variantPurchase_" + root.rowIndex
        Layout.fillWidth: true; name: LocalString.tr("bk_purchase_price", LocalString.revision); keyboardType: "decimal"; numberRule: "amountOrZero"; numberOptional: true; readOnly: root.readOnly
        text: root.textOf("purchasePrice"); validator: (t) => root.form.validateAmount(t)
        onEdited: (t) => root.set("purchasePrice", t)
    }
    Repeater {
        model: root.form ? (root.inv ? root.inv.priceCategories : [], root.form.activePriceCategories()) : []
        delegate: MyTextField {
            readonly property string key: root.form.variantPriceKey(root.rowIndex, modelData.id)
            objectName: "variantPriceCategory_" + root.rowIndex + "_" + modelData.id
            Layout.fillWidth: true; name: modelData.name || ""; keyboardType: "decimal"; numberRule: "amountOrZero"; numberOptional: true
            text: root.form.priceCategoryPrices[key] !== undefined ? String(root.form.priceCategoryPrices[key]) : ""
            validator: (t) => root.form.validateAmount(t)
            onEdited: (t) => root.form.setPriceCategoryPrice(key, t)
        }
    }
    MyTextField {
        objectName: "variantPrice_" + root.rowIndex
        Layout.fillWidth: true; name: LocalString.tr("disc_price", LocalString.revision); keyboardType: "decimal"; numberRule: "amountOrZero"; numberOptional: true
        readOnly: root.readOnly
        text: root.textOf("price"); validator: (t) => root.form.validateVariantPrice(t, root.textOf("mrp"))
        onEdited: (t) => root.set("price", t)
        suffixIcon: Component {
            Text {
                textFormat: Text.PlainText
                visible: root.textOf("mrp") !== ""
                text: root.form.discountBadge(root.textOf("mrp"), root.textOf("price"), 1)
                font.pixelSize: 11; color: "#616161"
            }
        }
    }
    AddOnMappingCard {
        visible: !root.hideAddOns
        Layout.fillWidth: true
        form: root.form; row: root.rowIndex; readOnly: root.readOnly
    }
    MyTextField {
        objectName: "variantBarcode_" + root.rowIndex
        Layout.fillWidth: true; name: LocalString.tr("Barcode", LocalString.revision)
        text: root.textOf("barcode"); onEdited: (t) => root.set("barcode", t)
    }
    RowLayout {
        Layout.alignment: Qt.AlignRight
        Button {
            objectName: "variantPrintBarcode_" + root.rowIndex; text: LocalString.tr("print", LocalString.revision)
            onClicked: root.textOf("barcode") === "" ? Utils.showToast("Barcode is required")
                                                     : labelDialog.openFor(root.rowIndex)
        }
        Button { objectName: "variantGenerateBarcode_" + root.rowIndex; text: LocalString.tr("lkg_generate", LocalString.revision); flat: true; onClicked: root.form.generateBarcode(root.rowIndex) }
    }
    BarcodeLabelDialog { id: labelDialog; form: root.form }
    SettingsSwitchTile {
        objectName: "variantDontManage_" + root.rowIndex
        Layout.fillWidth: true
        label: LocalString.tr("Don't want to manage stock?", LocalString.revision)
        value: !(root.row.wantToManageStock === true)
        onToggled: (v) => { root.form.setVariantDontManageStock(root.rowIndex, v); value = Qt.binding(() => !(root.row.wantToManageStock === true)) }
    }
    TipsBox {
        visible: root.edit && root.row.wantToManageStock === true
        Layout.fillWidth: true; text: LocalString.tr("use_dash", LocalString.revision)
    }
    StockEntryBlock {
        visible: root.row.wantToManageStock === true
        Layout.fillWidth: true
        form: root.form
        isEdit: root.edit
        stockIn: root.row.isStockIn !== false
        inBase: root.row.stockInBaseUnit === true
        unit: root.form && root.form.rowHasStoredVariant(root.rowIndex) && root.form.product.variants
              ? (root.form.product.variants[root.rowIndex].unitDetails || root.row.unit || ({})) : (root.row.unit || ({}))
        stockText: root.textOf("stock")
        currentText: root.edit ? Number(root.form.storedVariantStock(root.rowIndex)).toFixed(1) : "0"
        fieldName: "variantStock_" + root.rowIndex
        onStockInSet: (v) => root.set("isStockIn", v)
        onInBaseSet: (v) => root.set("stockInBaseUnit", v)
        onStockEdited: (t) => root.set("stock", t)
    }
    MyTextField {
        objectName: "variantDescription_" + root.rowIndex
        Layout.fillWidth: true; name: LocalString.tr("Description", LocalString.revision)
        text: root.textOf("description"); onEdited: (t) => root.set("description", t)
    }
    Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
}
