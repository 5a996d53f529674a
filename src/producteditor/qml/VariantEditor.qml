import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The quick variant editor ("/addVariant", arguments [product, isEdit] or {product, isEdit, addRow}):
// name, unit, MRP, purchase and discounted price per row, an add-row button and submit. An edited
// product whose rows are all removed is saved with its own prices through the delete-variant dialog.
Rectangle {
    id: root
    objectName: "variantEditor"
    color: "white"
    readonly property var fields: editorForm.fields
    readonly property var product: editorForm.product
    property var errors: ({})

    ProductEditorForm { id: editorForm; onCloseRequested: Navigator.pop() }
    Component.onCompleted: editorForm.openVariants(Navigator.arguments)

    function submit() {
        errors = editorForm.quickErrors()
        if (Object.keys(errors).length > 0)
            return
        if (editorForm.isEdit && fields.variantRows.count === 0) {
            deleteDialog.open()
            return
        }
        editorForm.submitVariants()
    }
    function err(i, field) { const e = errors["variant." + i + "." + field]; return e === undefined ? "" : e }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TavoToolBar {
            Layout.fillWidth: true; showNetworkSpeed: false
            title: LocalString.tr(editorForm.isEdit ? "edit" : "all", LocalString.revision) + " " + LocalString.tr("variant", LocalString.revision)
            onBackRequested: Navigator.pop()
        }
        Flickable {
            id: flick
            Layout.fillWidth: true; Layout.fillHeight: true
            contentHeight: content.implicitHeight + 40; clip: true
            ColumnLayout {
                id: content
                x: 16; y: 12; width: flick.width - 32
                spacing: 8
                Text { textFormat: Text.PlainText; text: root.product.name || ""; font.bold: true; font.pixelSize: 18 }
                Text {
                    textFormat: Text.PlainText
                    objectName: "taxInfo"
                    visible: root.product.isIncludeTax === true && Number(root.product.taxRate || 0) > 0
                    text: LocalString.tr("pe_var_incl_tax", LocalString.revision).arg(Math.round(Number(root.product.taxRate || 0)))
                    color: "#1565C0"
                }
                Text { textFormat: Text.PlainText; text: LocalString.tr("add_new_var", LocalString.revision).toUpperCase(); font.bold: true }
                Repeater {
                    model: root.fields ? root.fields.variantRows : 0
                    delegate: ColumnLayout {
                        required property int index
                        required property var record
                        readonly property var row: record
                        objectName: "quickRow_" + index
                        Layout.fillWidth: true
                        RowLayout {
                            Layout.fillWidth: true
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; font.bold: true; text: LocalString.tr("variant", LocalString.revision) + " " + (index + 1) }
                            RoundButton { objectName: "quickRemove_" + index; text: "\u2715"; implicitWidth: 30; implicitHeight: 30
                                          onClicked: editorForm.removeVariantRow(index) }
                        }
                        MyTextField { objectName: "quickName_" + index; Layout.fillWidth: true; isRequired: true
                                      name: LocalString.tr("name", LocalString.revision); text: row.name || ""
                                      onEdited: (t) => editorForm.setVariantField(index, "name", t) }
                        Text { textFormat: Text.PlainText; visible: root.err(index, "name") !== ""; text: root.err(index, "name"); color: "red"; font.pixelSize: 11 }
                        UnitSelector { Layout.fillWidth: true; form: editorForm; selected: row.unit || ({})
                                       onChosen: (u) => editorForm.chooseVariantUnit(index, u) }
                        MyTextField { objectName: "quickMrp_" + index; Layout.fillWidth: true; name: LocalString.tr("bk_mrp", LocalString.revision); isRequired: true
                                      keyboardType: "decimal"; numberRule: "amountOrZero"; text: row.mrp || ""
                                      onEdited: (t) => editorForm.setVariantField(index, "mrp", t) }
                        Text { textFormat: Text.PlainText; visible: root.err(index, "mrp") !== ""; text: root.err(index, "mrp"); color: "red"; font.pixelSize: 11 }
                        MyTextField { objectName: "quickPurchase_" + index; Layout.fillWidth: true; name: LocalString.tr("bk_purchase_price", LocalString.revision)
                                      keyboardType: "decimal"; numberRule: "amountOrZero"; numberOptional: true; text: row.purchasePrice || ""
                                      onEdited: (t) => editorForm.setVariantField(index, "purchasePrice", t) }
                        MyTextField {
                            objectName: "quickPrice_" + index; Layout.fillWidth: true; name: LocalString.tr("disc_price", LocalString.revision)
                            keyboardType: "decimal"; numberRule: "amountOrZero"; numberOptional: true; text: row.price || ""
                            onEdited: (t) => editorForm.setVariantField(index, "price", t)
                            suffixIcon: Component { Text { textFormat: Text.PlainText; visible: (row.mrp || "") !== ""; font.pixelSize: 11
                                                           text: editorForm.discountBadge(row.mrp || "", row.price || "", 1) } }
                        }
                        Text { textFormat: Text.PlainText; visible: root.err(index, "price") !== ""; text: root.err(index, "price"); color: "red"; font.pixelSize: 11 }
                    }
                }
                Button {
                    objectName: "quickAddVariant"; Layout.alignment: Qt.AlignRight
                    text: "+ " + LocalString.tr("add_var", LocalString.revision).toUpperCase()
                    onClicked: editorForm.addVariantRow()
                }
                CustomButtons {
                    objectName: "quickSubmit"; Layout.fillWidth: true; buttonWidth: content.width - 20
                    enabled: !editorForm.saving
                    label: LocalString.tr("submit", LocalString.revision); onTapped: root.submit()
                }
            }
        }
    }
    DeleteVariantDialog { id: deleteDialog; form: editorForm }
}
