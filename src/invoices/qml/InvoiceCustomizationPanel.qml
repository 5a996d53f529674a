import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Colour, template and paper size of A4 invoices beside the preview; "Save" sends the template choice
// with the other settings. `page` is the invoice page (its colorCode and finalUrl(code)).
Item {
    id: root
    objectName: "invoiceCustomizationPanel"
    property var dialog: null
    property var page: null
    property var holder: Registry.get("InvoiceController")
    readonly property real winW: Window.width > 0 ? Window.width : 1200
    readonly property real winH: Window.height > 0 ? Window.height : 800
    implicitHeight: Math.min(550, Math.max(350, winH * 0.3))

    function chooseColor(i) {
        holder.selectedColorIndex = i
        const code = InvoiceDocuments.colorCodeString(holder.invoiceColors[i])
        if (page)
            page.colorCode = code
        Utils.saveSelectedColor(code)
        if (page)
            holder.invoiceUrl = page.finalUrl(code)
    }

    function chooseTemplate(index) {
        if (!holder.chooseInvoiceFormat(index))
            return
        const code = Utils.getSavedColor()
        if (page)
            holder.invoiceUrl = page.finalUrl(code)
    }

    function save() {
        if (Utils.checkForPermission("invoice", "edit"))
            holder.startSaveInvoiceSetting()
        else
            Utils.showToast("You don't have permission")
        if (dialog)
            dialog.closeWith(undefined)
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 20
        clip: true
        Column {
            id: column
            x: 16
            width: root.width - 32
            spacing: 12

            Text { textFormat: Text.PlainText; width: parent.width; horizontalAlignment: Text.AlignHCenter; text: LocalString.tr("inv_customize_invoice", LocalString.revision); font.pixelSize: 22; font.bold: true }
            Item { width: 1; height: 28 }
            Row {
                spacing: 12
                Text { textFormat: Text.PlainText; text: LocalString.tr("inv_select_color", LocalString.revision); font.pixelSize: 20; font.bold: true }
                Flow {
                    objectName: "colorCircles"
                    width: root.winW * 0.4
                    spacing: 6
                    Repeater {
                        model: root.holder ? root.holder.invoiceColors : []
                        delegate: Rectangle {
                            required property var modelData
                            required property int index
                            objectName: "colorCircle" + index
                            readonly property bool chosen: root.holder.selectedColorIndex === index
                            width: 18; height: 18; radius: 9
                            color: modelData
                            border.width: chosen ? 3 : 1
                            border.color: chosen ? "#0E7CF4" : "#E0E0E0"
                            KIcon { anchors.centerIn: parent; visible: parent.chosen; name: "check"; size: 14; color: "white" }
                            TapHandler { onTapped: root.chooseColor(index) }
                        }
                    }
                }
            }
            Text { textFormat: Text.PlainText; text: LocalString.tr("inv_select_template", LocalString.revision); font.pixelSize: 20; font.bold: true }
            TemplatePager {
                id: pager
                width: Math.min(parent.width, root.winW * 0.3)
                formats: root.holder ? root.holder.invoiceFormats : null
                selectedSlug: root.holder ? root.holder.defaultInvoiceFormat : ""
                onChosen: (index) => root.chooseTemplate(index)
                // A new default puts the pager back on its first page.
                Connections {
                    target: root.holder
                    function onDefaultInvoiceFormatChanged() { pager.pageStart = 0 }
                }
            }
            Text { textFormat: Text.PlainText; text: LocalString.tr("inv_select_paper_size", LocalString.revision); font.pixelSize: 20; font.bold: true }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: ["a4", "a3", "a5", "a6"]
                    delegate: Rectangle {
                        required property string modelData
                        objectName: "paper_" + modelData
                        readonly property bool chosen: root.holder && root.holder.selectedPaperSize === modelData
                        width: label.implicitWidth + 24; height: 32; radius: 16
                        color: chosen ? "#0E7CF4" : "#EEEEEE"
                        Text {
                            textFormat: Text.PlainText
                            id: label
                            anchors.centerIn: parent
                            text: modelData.charAt(0).toUpperCase() + modelData.slice(1)
                            color: parent.chosen ? "white" : "#212529"
                            font.bold: parent.chosen
                        }
                        TapHandler { onTapped: root.holder.selectedPaperSize = modelData }
                    }
                }
            }
            Item { width: 1; height: 28 }
            CustomButtons {
                objectName: "saveCustomization"
                label: LocalString.tr("save", LocalString.revision)
                color: "#0E7CF4"
                onTapped: root.save()
            }
        }
    }
}
