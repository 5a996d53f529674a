import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The variant stock dialog: one panel per variant with its "Don't want to manage stock?" box, the
// In/Out toggle and the quantity; managed variants start open and "In Stock".
ColumnLayout {
    id: root
    objectName: "variantStockDialog"
    property var dialog
    property var product: ({})
    property var actions: null
    readonly property var variants: product.variants || []
    property var manage: variants.map(v => v.wantToManageStock === true)
    property var stockIn: variants.map(v => v.wantToManageStock === true)
    property var open: variants.map(v => v.wantToManageStock === true)
    property var quantities: variants.map(v => "")
    property string error: ""
    spacing: 6

    function setAt(list, i, value) { const copy = list.slice(); copy[i] = value; return copy }
    function submit() {
        for (let i = 0; i < variants.length; ++i) {
            const e = actions.quantityError(quantities[i], false)
            if (e !== "") { root.error = e; return }
        }
        root.error = ""
        if (actions.submitVariantStock(product, manage, stockIn, quantities) && dialog)
            dialog.closeWith(true)
    }

    Flickable {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredHeight: Math.min(panels.implicitHeight, 420)
        contentHeight: panels.implicitHeight
        clip: true
        Column {
            id: panels
            width: parent.width
            spacing: 6
            Repeater {
                model: root.variants.length
                Rectangle {
                    width: panels.width
                    radius: 8; border.color: "#E0E0E0"
                    implicitHeight: panel.implicitHeight + 12
                    ColumnLayout {
                        id: panel
                        x: 8; y: 6; width: parent.width - 16
                        RowLayout {
                            Layout.fillWidth: true
                            ColumnLayout {
                                Layout.fillWidth: true
                                Text {
                                    textFormat: Text.PlainText
                                    text: root.variants[index].name ? root.variants[index].name : (LocalString.tr("variant", LocalString.revision) + " ") + (index + 1)
                                    font.bold: true
                                    MouseArea { anchors.fill: parent; onClicked: root.open = root.setAt(root.open, index, !root.open[index]) }
                                }
                                Text { textFormat: Text.PlainText; text: LocalString.tr("Don't want to manage stock?", LocalString.revision); color: "grey"; font.pixelSize: 11 }
                            }
                            CheckBox {
                                objectName: "variantDontManage_" + index
                                checked: !root.manage[index]
                                onToggled: root.manage = root.setAt(root.manage, index, !checked)
                            }
                        }
                        ColumnLayout {
                            visible: root.open[index] && root.manage[index]
                            Layout.fillWidth: true
                            Row {
                                Button {
                                    text: LocalString.tr("In Stock", LocalString.revision)
                                    palette.button: root.stockIn[index] ? "#43A047" : "white"
                                    palette.buttonText: root.stockIn[index] ? "white" : "black"
                                    onClicked: root.stockIn = root.setAt(root.stockIn, index, true)
                                }
                                Button {
                                    text: LocalString.tr("Out Stock", LocalString.revision)
                                    palette.button: !root.stockIn[index] ? "#E53935" : "white"
                                    palette.buttonText: !root.stockIn[index] ? "white" : "black"
                                    onClicked: root.stockIn = root.setAt(root.stockIn, index, false)
                                }
                            }
                            MyTextField {
                                objectName: "variantQuantity_" + index
                                Layout.fillWidth: true
                                name: LocalString.tr("upd_st", LocalString.revision)
                                hintText: "0.0"
                                keyboardType: "decimal"; numberRule: "stock"; numberOptional: true
                                validator: (t) => root.actions ? root.actions.quantityError(t, false) : ""
                                onEdited: (t) => root.quantities = root.setAt(root.quantities, index, t)
                                suffixIcon: Component {
                                    Rectangle {
                                        color: "#EEEEEE"; radius: 6
                                        implicitWidth: vs.implicitWidth + 12; implicitHeight: vs.implicitHeight + 6
                                        Text { textFormat: Text.PlainText; id: vs; anchors.centerIn: parent; font.pixelSize: 11
                                               text: (LocalString.tr("curr_stock", LocalString.revision) + " : ").toUpperCase()
                                                     + Number(root.variants[index].currentStockCount || 0).toFixed(2) }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    Text { textFormat: Text.PlainText; visible: root.error !== ""; text: root.error; color: "#E53935" }
    Button {
        objectName: "variantStockUpdateButton"
        Layout.fillWidth: true
        text: LocalString.tr("update", LocalString.revision)
        onClicked: root.submit()
    }
}
