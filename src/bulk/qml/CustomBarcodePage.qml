import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Settings / "Custom Barcode": labels for an item that is not in the catalogue, with the shared label
// layout; the typed item lives only in this page.
Rectangle {
    id: root
    objectName: "customBarcodePage"
    color: "white"
    property var controller: Registry.get("BarcodeController")
    property var dialogs: Window.window && Window.window.utilsWidget ? Window.window.utilsWidget : ownDialogs
    readonly property real winW: Window.window ? Window.window.width : width
    readonly property var store: controller ? controller.store() : ({ name: "Store Name", mobile: "" })
    property string itemName: LocalString.tr("bk_custom_item")
    property string price: "199"
    property string mrp: "299"
    property string unit: "1 Pc"
    property string tax: "18"
    property string barcode: "1234567890"
    property bool includeTax: false
    readonly property real rate: safeDouble(tax)

    function t(text) { return LocalString.tr(text, LocalString.revision) }
    function safeDouble(text) { const n = Number(String(text).trim()); return String(text).trim() !== "" && isFinite(n) ? n : 0 }
    function item() {
        return { name: itemName, barcode: barcode, price: safeDouble(price), mrp: safeDouble(mrp), unitName: unit,
                 taxRate: safeDouble(tax), isIncludeTax: includeTax }
    }
    // The printed label's texts: prices with tax added unless it is included, Unit before Tax Rate.
    function textOf(field) {
        switch (field) {
        case "Store Name": return String(store.name).toUpperCase()
        case "Store Mobile": return "Ph: " + store.mobile
        case "Product Name": return itemName
        case "Price": return "Price: ₹" + controller.shelfPrice(safeDouble(price), includeTax, rate, safeDouble(mrp))
        case "MRP": return "MRP: " + controller.formattedPrice(safeDouble(mrp), true, 0) // as stored: an MRP already holds its tax
        case "Unit": return "Unit: " + unit
        case "Tax Rate": return "Tax: " + controller.taxText(includeTax, rate)
        }
        return ""
    }

    UtilsWidget { id: ownDialogs }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TavoToolBar { Layout.fillWidth: true; title: root.t("bk_custom_title"); showBackButton: false }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0
            ColumnLayout {
                // Not filling (a child that fills would make it), so the preview keeps the rest.
                Layout.fillWidth: false
                Layout.preferredWidth: root.width * 0.4
                Layout.fillHeight: true
                Layout.margins: 10
                ScrollView {
                    id: inputs
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentWidth: availableWidth
                    clip: true
                    ColumnLayout {
                        width: inputs.availableWidth - 8
                        spacing: 6
                        Text { textFormat: Text.PlainText; text: root.t("bk_label_details"); font.bold: true; font.pixelSize: 16 }
                        Field { label: "bk_store_name_req"; value: root.store.name; readOnly: true; name: "customStoreName" }
                        Field { label: "bk_mobile_req"; value: root.store.mobile; readOnly: true; name: "customMobile" }
                        Field { label: "bk_f_product_name"; value: root.itemName; name: "customItemName"; onEdited: (v) => root.itemName = v }
                        RowLayout {
                            Layout.fillWidth: true
                            Field { label: "bk_col_price"; value: root.price; name: "customPrice"; onEdited: (v) => root.price = v }
                            Field { label: "bk_mrp"; value: root.mrp; name: "customMrp"; onEdited: (v) => root.mrp = v }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            Field { label: "bk_f_unit"; value: root.unit; name: "customUnit"; onEdited: (v) => root.unit = v }
                            Field { label: "bk_f_tax_rate"; value: root.tax; name: "customTax"; onEdited: (v) => root.tax = v }
                            ColumnLayout {
                                Text { textFormat: Text.PlainText; text: root.t("bk_include_tax") }
                                Switch { objectName: "customIncludeTax"; checked: root.includeTax; onToggled: root.includeTax = checked }
                            }
                        }
                        Field { label: "bk_barcode_req"; value: root.barcode; name: "customBarcode"; onEdited: (v) => root.barcode = v }
                        Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
                        Text { textFormat: Text.PlainText; text: root.t("bk_layout_settings"); font.bold: true; font.pixelSize: 16 }
                        LabelLayoutSettings {
                            Layout.fillWidth: true
                            controller: root.controller
                            chips: ["Store Name", "Store Mobile", "Product Name", "Barcode", "Price", "MRP", "Unit", "Tax Rate"]
                            pageTitle: "bk_page_size"
                            adjustTitle: ""
                            contentTitle: "bk_fields_to_print"
                            showFontValue: false
                            showCounter: false
                            gapMax: 10
                        }
                    }
                }
                LabelPrintStatus { Layout.fillWidth: true; controller: root.controller }
            }
            Rectangle { Layout.fillHeight: true; width: 1; color: "#E0E0E0" }
            LabelPreview {
                Layout.fillWidth: true
                Layout.fillHeight: true
                controller: root.controller
                textOf: root.textOf
                barcodeText: root.barcode !== "" ? root.barcode : "000000"
                barcodeCaption: root.barcode
            }
        }
    }
    RoundButton {
        objectName: "customFloatingPrint"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        width: 120; height: 48
        radius: 24
        highlighted: true
        text: "🖨 " + root.t("print")
        onClicked: {
            root.controller.saveSettings()
            root.dialogs.showTavoDialog(printBody, { width: root.winW * 0.25 })
        }
    }
    Component {
        id: printBody
        LabelPrintDialog {
            width: root.winW * 0.25 - 40
            countLabel: "bk_quantity"
            designerButton: false
            runPrint: function(mode, copies) {
                if (root.barcode === "") {
                    Toasts.toastRequested(root.t("bk_barcode_required"))
                    return false
                }
                root.controller.printLabel(mode, root.item(), copies)
                return true
            }
        }
    }

    component Field: ColumnLayout {
        id: f
        property string label
        property string value
        property string name
        property bool readOnly: false
        signal edited(string value)
        Layout.fillWidth: true
        spacing: 2
        Text { textFormat: Text.PlainText; text: root.t(f.label) }
        TextField {
            objectName: f.name
            Layout.fillWidth: true
            readOnly: f.readOnly
            text: f.value
            onTextEdited: f.edited(text)
        }
    }
}
