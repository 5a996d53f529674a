import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Every add-on mapped to the product (`row` -1) or to one variant row, in full: its name and price and,
// for a variant, the price it carries on that variant, written straight into the product form.
ColumnLayout {
    id: root
    objectName: "selectedAddOnsList"
    property var dialog
    property ProductEditorForm form
    property int row: -1
    readonly property var addOnSelection: form ? form.addOnSelection : null
    readonly property var fields: form ? form.fields : null
    readonly property var mapped: addOnSelection && fields ? (fields.variantRowsRevision, addOnSelection.addOns, form.mappedAddOns(row)) : []
    readonly property string mappedKey: mapped.map(a => String(a.id)).join(",")
    readonly property bool isVariant: row >= 0
    spacing: 8

    // A price as a plain decimal number: 12 reads 12.0, 12.5 reads 12.5, nothing when unset.
    function plain(v) {
        if (v === undefined || v === null || v === "" || isNaN(Number(v)))
            return ""
        const n = Number(v)
        return Number.isInteger(n) ? n.toFixed(1) : String(n)
    }
    function shownPrice(a) { return plain(a.variantPrice !== undefined && a.variantPrice !== null ? a.variantPrice : a.price) }

    Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter
        text: LocalString.tr("sel_addons_title", LocalString.revision); font.bold: true; font.pixelSize: 16
    }
    ListView {
        objectName: "selectedAddOnsView"
        Layout.fillWidth: true
        Layout.preferredHeight: contentHeight
        interactive: false
        spacing: 6
        // Rebuilt when an add-on is mapped or removed, not when a price is typed in it.
        model: root.mappedKey === "" ? [] : root.mappedKey.split(",")
        delegate: Rectangle {
            readonly property var entry: root.mapped.find(a => String(a.id) === modelData) || ({})
            objectName: "selectedAddOn_" + index
            width: ListView.view.width
            implicitHeight: card.implicitHeight + 16
            radius: 8; border.color: "#E0E0E0"
            ColumnLayout {
                id: card
                x: 8; y: 8; width: parent.width - 16
                spacing: 4
                Text { textFormat: Text.PlainText; objectName: "selectedAddOnName"; text: parent.parent.entry.name || ""; font.bold: true }
                Text {
                    textFormat: Text.PlainText
                    objectName: "selectedAddOnPrice"
                    text: LocalString.tr("addon_price_line", LocalString.revision) + root.shownPrice(parent.parent.entry)
                }
                Text {
                    textFormat: Text.PlainText
                    visible: root.isVariant
                    text: LocalString.tr("addon_size_price", LocalString.revision); font.pixelSize: 11; color: "#616161"
                }
                MyTextField {
                    objectName: "selectedAddOnVariantPrice"
                    visible: root.isVariant
                    Layout.fillWidth: true
                    name: ""
                    keyboardType: "decimal"; numberRule: "amountOrZero"; numberOptional: true
                    hintText: LocalString.tr("addon_default_price", LocalString.revision) + root.plain(parent.parent.entry.price)
                    // Starts from the variant's price; every change goes straight to the form.
                    Component.onCompleted: text = root.shownPrice(parent.parent.entry)
                    onEdited: (t) => root.form.setAddOnPrice(root.row, parent.parent.entry.id, t)
                }
            }
        }
    }
}
