import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The product stock dialog: "Don't want to manage stock?", the In/Out toggle, the quantity with the
// current stock, and "Update" (the rules are ProductActions.submitProductStock).
ColumnLayout {
    id: root
    objectName: "productStockDialog"
    property var dialog
    property var product: ({})
    property var actions: null
    property var inventory: Registry.get("InventoryController")
    readonly property var catalogListing: Registry.get("CatalogListing")
    readonly property var fields: Registry.get("ProductFormState")
    property bool manage: product.wantToManageStock === true
    property bool stockIn: true
    property string error: ""
    signal closeCount(int n)
    spacing: 10

    readonly property string currentStock: {
        const map = catalogListing ? catalogListing.stockMap : ({})
        const key = String(product.id)
        const v = map[key] !== undefined ? map[key] : (product.currentStockCount || 0)
        return Number(v).toFixed(2)
    }

    function submit() {
        if (root.manage) {
            quantity.validate()
            root.error = actions.quantityError(quantity.text, true)
            if (root.error !== "")
                return
        }
        const n = actions.submitProductStock(product, root.manage, root.stockIn, quantity.text, false)
        root.closeCount(n)
    }

    Component.onCompleted: if (fields) fields.wantToManageStock = root.manage

    RowLayout {
        Text { textFormat: Text.PlainText; text: LocalString.tr("Don't want to manage stock?", LocalString.revision); font.bold: true; Layout.fillWidth: true }
        CheckBox {
            objectName: "dontManageStock"
            checked: !root.manage
            onToggled: { root.manage = !checked; if (root.fields) root.fields.wantToManageStock = root.manage }
        }
    }
    Row {
        visible: root.manage
        spacing: 0
        Button {
            objectName: "stockInButton"
            text: LocalString.tr("In Stock", LocalString.revision)
            palette.button: root.stockIn ? "#43A047" : "white"
            palette.buttonText: root.stockIn ? "white" : "black"
            onClicked: root.stockIn = true
        }
        Button {
            objectName: "stockOutButton"
            text: LocalString.tr("Out Stock", LocalString.revision)
            palette.button: !root.stockIn ? "#E53935" : "white"
            palette.buttonText: !root.stockIn ? "white" : "black"
            onClicked: root.stockIn = false
        }
    }
    MyTextField {
        id: quantity
        objectName: "stockQuantityField"
        visible: root.manage
        Layout.fillWidth: true
        name: LocalString.tr("upd_st", LocalString.revision)
        hintText: "0.0"
        keyboardType: "decimal"; numberRule: "stock"
        isRequired: true
        autofocus: true
        validator: (t) => root.actions ? root.actions.quantityError(t, true) : ""
        onSubmitted: root.submit()
        suffixIcon: Component {
            Rectangle {
                color: "#EEEEEE"; radius: 6
                implicitWidth: cs.implicitWidth + 12; implicitHeight: cs.implicitHeight + 6
                Text { textFormat: Text.PlainText; id: cs; anchors.centerIn: parent; font.pixelSize: 11
                       text: (LocalString.tr("curr_stock", LocalString.revision) + " : ").toUpperCase() + root.currentStock }
            }
        }
    }
    Text { textFormat: Text.PlainText; visible: root.error !== ""; text: root.error; color: "#E53935"; objectName: "stockError" }
    TipsBox { visible: root.manage; Layout.fillWidth: true; text: LocalString.tr("Add STOCK / Remove STOCK", LocalString.revision) }
    Button {
        objectName: "stockUpdateButton"
        Layout.fillWidth: true
        text: LocalString.tr("update", LocalString.revision)
        onClicked: root.submit()
    }
}
