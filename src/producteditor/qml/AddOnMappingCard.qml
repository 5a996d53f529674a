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
    readonly property var addOnSelection: form ? form.addOnSelection : null
    readonly property var fields: form ? form.fields : null
    readonly property var mapped: addOnSelection && fields ? (fields.variantRowsRevision, addOnSelection.addOns, form.mappedAddOns(row)) : []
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
        Text { textFormat: Text.PlainText; text: root.isVariant ? LocalString.tr("ao_for_variant", LocalString.revision) : LocalString.tr("ao_product_addons", LocalString.revision); font.bold: true }
        Text { textFormat: Text.PlainText; visible: root.isVariant; text: LocalString.tr("ao_map_hint", LocalString.revision); font.pixelSize: 11; color: "#616161" }
        Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
        RowLayout {
            Layout.fillWidth: true
            Flow {
                Layout.fillWidth: true; spacing: 8
                Text {
                    textFormat: Text.PlainText
                    visible: root.mapped.length === 0; width: parent.width; wrapMode: Text.Wrap; font.pixelSize: 12; color: "#757575"
                    text: root.isVariant ? LocalString.tr("ao_none_mapped_variant", LocalString.revision) : LocalString.tr("ao_none_mapped_product", LocalString.revision)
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
                           text: (root.isVariant ? LocalString.tr("ao_view_all_n", LocalString.revision) : LocalString.tr("ao_view_more_n", LocalString.revision)).arg(root.mapped.length - 3) }
                    MouseArea { anchors.fill: parent; onClicked: root.openSelectedList() }
                }
            }
            Button {
                objectName: "addAddOns_" + root.row
                text: LocalString.tr("ao_add_addons", LocalString.revision)
                palette.button: "#2E7D32"; palette.buttonText: "white"
                onClicked: root.openPicker()
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: root.mapped.length > 0
            text: root.isVariant ? LocalString.tr("ao_price_for_size", LocalString.revision) : LocalString.tr("ao_addon_price", LocalString.revision); font.bold: true; font.pixelSize: 12
        }
        Text {
            textFormat: Text.PlainText
            visible: root.mapped.length > 0; font.pixelSize: 11; color: "#757575"
            text: root.isVariant ? LocalString.tr("ao_blank_default", LocalString.revision) : LocalString.tr("ao_product_level_price", LocalString.revision)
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
                    name: "\u20B9"; keyboardType: "decimal"; numberRule: "amountOrZero"; numberOptional: true; readOnly: root.readOnly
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

    // The add-on picker in editor mode: its stock and category rules, "Done" closes it; a tap outside
    // does not.
    Popup {
        id: mapPicker
        objectName: "addOnMapPicker"
        parent: Overlay.overlay; modal: true; anchors.centerIn: parent
        closePolicy: Popup.CloseOnEscape
        width: Math.max(360, (parent ? parent.width : 1000) * 0.4); height: Math.max(300, (parent ? parent.height : 700) * 0.6)
        padding: 0
        background: Rectangle { radius: 12; color: "white" }
        onClosed: pickerLoader.active = false
        contentItem: Loader {
            id: pickerLoader
            active: false
            sourceComponent: AddOnsScreen {
                picker: AddOnPicker {
                    isAdd: true
                    variantFlag: root.row >= 0
                    variantIndex: root.row
                    onVariantAddOnsChanged: (index, list) => root.form.setMappedAddOns(index, list)
                }
                onDone: mapPicker.close()
                Component.onCompleted: {
                    if (root.row >= 0)
                        picker.setVariantAddOns(root.row, root.form.mappedAddOns(root.row))
                    picker.open()
                }
            }
        }
    }
    function openPicker() { pickerLoader.active = true; mapPicker.open() }
}
