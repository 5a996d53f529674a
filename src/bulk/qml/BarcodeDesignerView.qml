import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// "/barcodeDesigner": the label of the route's "product" laid out, previewed at scale and printed with
// the layout on screen (saved with "Save Configuration").
Rectangle {
    id: root
    objectName: "barcodeDesigner"
    color: "white"
    readonly property var args: Navigator.arguments || ({})
    property var product: args.product || ({})
    property var controller: Registry.get("BarcodeController")
    property var dialogs: Window.window && Window.window.utilsWidget ? Window.window.utilsWidget : ownDialogs
    readonly property real winW: Window.window ? Window.window.width : width
    readonly property var store: controller ? controller.store() : ({ name: "Store Name", mobile: "" })
    readonly property bool incl: product.isIncludeTax === true
    readonly property real rate: product.taxRate !== undefined && product.taxRate !== null ? Number(product.taxRate) : 0

    function t(text) { return LocalString.tr(text, LocalString.revision) }
    function textOf(field) {
        switch (field) {
        case "Store Name": return String(store.name).toUpperCase()
        case "Store Mobile": return "Ph: " + store.mobile
        case "Product Name": return product.name ? product.name : LocalString.tr("item", LocalString.revision)
        case "Price": return "Price: ₹" + controller.shelfPrice(product.price !== undefined && product.price !== null ? product.price : 0, incl, rate,
                                                                product.mrp !== undefined && product.mrp !== null ? product.mrp : 0)
        case "MRP": return "MRP: " + controller.formattedPrice(product.mrp !== undefined && product.mrp !== null ? product.mrp : 0, true, 0) // as stored: an MRP already holds its tax
        case "Unit": return "Unit: " + (product.unitName ? product.unitName : "")
        case "Tax Rate": return "Tax: " + controller.taxText(incl, rate)
        }
        return ""
    }
    function openPrint() {
        dialogs.showTavoDialog(printBody, { width: winW * 0.25 })
    }

    UtilsWidget { id: ownDialogs }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TavoToolBar { Layout.fillWidth: true; title: root.t("bk_designer_title") }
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
                    id: settingsScroll
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentWidth: availableWidth
                    clip: true
                    LabelLayoutSettings { width: settingsScroll.availableWidth - 8; controller: root.controller }
                }
                LabelPrintStatus { Layout.fillWidth: true; controller: root.controller }
                Button {
                    objectName: "labelSaveAndPrint"
                    Layout.fillWidth: true
                    text: "🖨 " + root.t("bk_save_print")
                    onClicked: { root.controller.saveSettings(); root.openPrint() }
                }
                Button {
                    objectName: "labelSaveConfig"
                    Layout.fillWidth: true
                    text: "💾 " + root.t("bk_save_config")
                    onClicked: if (root.controller.saveSettings()) Toasts.toastRequested(root.t("bk_label_saved"))
                }
            }
            Rectangle { Layout.fillHeight: true; width: 1; color: "#E0E0E0" }
            LabelPreview {
                Layout.fillWidth: true
                Layout.fillHeight: true
                controller: root.controller
                textOf: root.textOf
                barcodeText: root.product.barcode ? root.product.barcode : "0000"
                barcodeCaption: root.product.barcode ? root.product.barcode : ""
            }
        }
    }
    RoundButton {
        objectName: "labelFloatingPrint"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        width: 120; height: 48
        radius: 24
        highlighted: true
        text: "🖨 " + root.t("print")
        onClicked: root.openPrint()
    }
    Component {
        id: printBody
        LabelPrintDialog {
            width: root.winW * 0.25 - 40
            runPrint: function(mode, copies) { root.controller.printLabel(mode, root.product, copies) }
        }
    }
}
