import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The add-ons mapped to one variant row (`row` >= 0) or to the product (`row` -1): three chips and a
// "View all" chip, "Add AddOns" with the store's add-ons to map, and the price each mapped add-on carries
// here. Every row maps onto its own variant.
Rectangle {
    id: root
    property ProductEditorForm form
    property int row: -1
    property bool readOnly: false
    property var addOnsController: Registry.get("AddOnsController")
    readonly property var inv: form ? form.inventory : null
    readonly property var mapped: inv ? (inv.variantRows, inv.selectedAddOns, form.mappedAddOns(row)) : []
    readonly property bool isVariant: row >= 0
    // The mapped add-ons' ids: changes only when an add-on is mapped or removed.
    readonly property string mappedKey: mapped.map(a => String(a.id)).join(",")
    objectName: "addOnCard_" + row
    implicitHeight: column.implicitHeight + 20
    radius: 10; border.color: "#E0E0E0"; color: "#FAFAFA"

    ColumnLayout {
        id: column
        x: 10; y: 10; width: parent.width - 20
        spacing: 6
        Text { textFormat: Text.PlainText; text: root.isVariant ? "Add-ons for this variant" : "Add-ons"; font.bold: true }
        Text { textFormat: Text.PlainText; visible: root.isVariant; text: "Map add-ons that customers can select with this variant."; font.pixelSize: 11; color: "#616161" }
        Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
        RowLayout {
            Layout.fillWidth: true
            Flow {
                Layout.fillWidth: true; spacing: 8
                Text {
                    textFormat: Text.PlainText
                    visible: root.mapped.length === 0; width: parent.width; wrapMode: Text.Wrap; font.pixelSize: 12; color: "#757575"
                    text: root.isVariant ? "No add-ons mapped. Tap \"+ Add AddOns\" to map add-ons for this variant."
                                        : "No add-ons mapped. Tap \"+ Add AddOns\" to map add-ons for this product."
                }
                Repeater {
                    model: root.mapped.slice(0, 3)
                    delegate: Rectangle {
                        objectName: "addOnChip"
                        radius: 12; color: "#E3F2FD"; height: 26; width: chipRow.implicitWidth + 16
                        Row {
                            id: chipRow; anchors.centerIn: parent; spacing: 6
                            Text { textFormat: Text.PlainText; text: modelData.name || ""; font.pixelSize: 12 }
                            Text {
                                textFormat: Text.PlainText
                                text: "\u2715"; font.pixelSize: 12; color: "#616161"
                                MouseArea { anchors.fill: parent; anchors.margins: -4; onClicked: root.form.removeAddOn(root.row, modelData.id) }
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "viewAllAddOns"
                    visible: root.mapped.length > 3
                    radius: 12; color: "#EEEEEE"; height: 26; width: moreText.implicitWidth + 16
                    Text { textFormat: Text.PlainText; id: moreText; anchors.centerIn: parent; font.pixelSize: 12
                           text: root.isVariant ? "View all (" + (root.mapped.length - 3) + " more)" : "View More (" + (root.mapped.length - 3) + ")" }
                    MouseArea { anchors.fill: parent; onClicked: root.openSelectedList() }
                }
            }
            Button {
                objectName: "addAddOns_" + root.row
                text: "+ Add AddOns"
                palette.button: "#2E7D32"; palette.buttonText: "white"
                onClicked: { if (root.addOnsController) root.addOnsController.loadAllAddOns(); picker.open() }
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: root.mapped.length > 0
            text: root.isVariant ? "Price for this size" : "Add-on price"; font.bold: true; font.pixelSize: 12
        }
        Text {
            textFormat: Text.PlainText
            visible: root.mapped.length > 0; font.pixelSize: 11; color: "#757575"
            text: root.isVariant ? "Leave blank to use default add-on price" : "Set product-level add-on price"
        }
        // One row per mapped add-on, rebuilt only when the mapping changes: a price typed here changes the
        // mapping's record, and rebuilding then would rewrite the field under the cursor.
        Repeater {
            model: root.mappedKey === "" ? [] : root.mappedKey.split(",")
            delegate: RowLayout {
                Layout.fillWidth: true
                readonly property var entry: root.mapped.find(a => String(a.id) === modelData) || ({})
                readonly property var shown: root.isVariant && entry.variantPrice !== undefined && entry.variantPrice !== null
                                             ? entry.variantPrice : entry.price
                Text { textFormat: Text.PlainText; Layout.preferredWidth: 6; Layout.fillWidth: true; elide: Text.ElideRight; text: parent.entry.name || "" }
                MyTextField {
                    readonly property var entry: parent.entry
                    objectName: "addOnPrice_" + root.row + "_" + index
                    Layout.preferredWidth: 140
                    name: "\u20B9"; keyboardType: "decimal"; inputFilter: "decimal"; readOnly: root.readOnly
                    hintText: parent.shown !== undefined && parent.shown !== null ? String(parent.shown) : "\u2014"
                    // Filled once from the mapping; afterwards the field holds what is typed.
                    Component.onCompleted: {
                        const v = root.isVariant ? entry.variantPrice : entry.price
                        text = v !== undefined && v !== null ? String(v) : ""
                    }
                    onEdited: (t) => root.form.setAddOnPrice(root.row, entry.id, t)
                }
            }
        }
    }

    // "View all": every mapped add-on in full, 35 % of the window wide.
    function openSelectedList() {
        const w = Window.window
        const dialogs = w && w.utilsWidget ? w.utilsWidget : ownDialogs
        dialogs.showTavoDialog(selectedList, { width: (w ? w.width : 1000) * 0.35 })
    }
    UtilsWidget { id: ownDialogs }
    Component {
        id: selectedList
        SelectedAddOnsListScreen { form: root.form; row: root.row }
    }

    Popup {
        id: picker
        objectName: "addOnMapPicker"
        parent: Overlay.overlay; modal: true; anchors.centerIn: parent
        width: Math.min(parent ? parent.width * 0.4 : 500, 520); height: parent ? parent.height * 0.6 : 500
        background: Rectangle { radius: 12; color: "white" }
        readonly property var all: root.addOnsController ? root.addOnsController.allAddOns : []
        contentItem: ColumnLayout {
            Text { textFormat: Text.PlainText; text: "Add-Ons"; font.bold: true; font.pixelSize: 18 }
            Text { textFormat: Text.PlainText; visible: picker.all.length === 0; text: "No Add-Ons Available"; color: "#757575" }
            ListView {
                Layout.fillWidth: true; Layout.fillHeight: true; clip: true
                model: picker.all
                delegate: CheckDelegate {
                    objectName: "mapAddOn_" + modelData.id
                    width: ListView.view.width
                    text: (modelData.name || "") + "  \u20B9" + (modelData.price !== undefined && modelData.price !== null ? modelData.price : 0)
                    checked: root.mapped.some(a => a.id === modelData.id)
                    onClicked: root.form.toggleAddOn(root.row, modelData)
                }
            }
            Button { objectName: "addOnPickerDone"; Layout.alignment: Qt.AlignRight; text: "Done"; onClicked: picker.close() }
        }
    }
}
