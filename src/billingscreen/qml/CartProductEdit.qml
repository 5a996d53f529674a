import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// One cart line's quantity, price, discount, tax rate, remark and custom fields. The checkout panel
// opens it with `openLine(index)`; a line in a loose unit goes to the weight or unit dialog instead.
// Enter submits, Esc closes.
Popup {
    id: dialog
    objectName: "cartProductEdit"
    DialogFocus.firstField: true
    readonly property real windowWidth: Overlay.overlay ? Overlay.overlay.width : 1000
    readonly property real windowHeight: Overlay.overlay ? Overlay.overlay.height : 700
    parent: Overlay.overlay
    modal: true
    focus: true
    width: Math.max(380, windowWidth * 0.4)
    height: windowHeight * 0.85
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    padding: 14

    function openLine(index) {
        if (d.looseDialogFor(index) !== "") { d.openLooseDialog(index); return }
        if (!d.open(index)) return
        open()
        qty.forceActiveFocus(); qty.selectAll()
    }
    // A loose line is edited in the screen's own weight or unit dialog (the editor is made without its own).
    signal looseDialogRequested(var model, string kind)
    LineEditModel {
        id: d
        onFinished: dialog.close()
        onLooseDialogOpened: (model, kind) => dialog.looseDialogRequested(model, kind)
    }

    contentItem: ColumnLayout {
        spacing: 8
        Keys.onReturnPressed: d.submit()
        Keys.onEnterPressed: d.submit()
        Keys.onEscapePressed: dialog.close()
        Label { textFormat: Text.PlainText; objectName: "lineEditTitle"; text: d.title; font.bold: true; color: "#0E7CF4"; Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter }
        Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            ColumnLayout {
                width: dialog.availableWidth
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    Label { textFormat: Text.PlainText; objectName: "lineFieldsTip"; text: "💡 " + LocalString.tr("line_fields_tip", LocalString.revision); Layout.fillWidth: true; wrapMode: Text.Wrap; color: "grey" }
                    Button { objectName: "addFieldButton"; text: LocalString.tr("line_add_field", LocalString.revision); focusPolicy: Qt.NoFocus; onClicked: d.addField() }
                }
                Repeater {
                    model: d.customFields
                    RowLayout {
                        id: fieldRow
                        readonly property var field: model.record
                        Layout.fillWidth: true
                        TextField { objectName: "lineFieldName_" + index; Layout.preferredWidth: 3; Layout.fillWidth: true; placeholderText: fieldRow.field.name || LocalString.tr("name", LocalString.revision); text: fieldRow.field.name || ""; onEditingFinished: d.setFieldName(index, text) }
                        TextField { objectName: "lineFieldValue_" + index; Layout.preferredWidth: 5; Layout.fillWidth: true; placeholderText: fieldRow.field.name || LocalString.tr("value_lbl", LocalString.revision); text: fieldRow.field.value || ""; onEditingFinished: d.setFieldValue(index, text) }
                        ToolButton { text: "✕"; palette.buttonText: "#E53935"; focusPolicy: Qt.NoFocus; onClicked: d.removeField(index) }
                    }
                }
                TextField { id: remark; objectName: "lineRemarkField"; Layout.fillWidth: true; placeholderText: LocalString.tr("line_remark", LocalString.revision); text: d.remarkField; onTextEdited: d.remarkField = text; KeyNavigation.tab: qty }
                RowLayout {
                    Layout.fillWidth: true
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        spacing: 2
                        // Each box keeps its name above it once it holds a figure.
                        Label { textFormat: Text.PlainText; objectName: "lineQuantityLabel"; text: LocalString.tr("qty", LocalString.revision) + " *"; font.pixelSize: 12; color: "#616161" }
                        AmountField {
                            id: qty
                            objectName: "lineQuantityField"
                            Layout.fillWidth: true
                            placeholderText: LocalString.tr("qty", LocalString.revision) + " *"
                            text: d.quantityField
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            // On the shared rule: 0 or more (0 takes the line out), in its words naming the field.
                            readonly property string shownName: LocalString.tr("qty", LocalString.revision)
                            readonly property string numberError: (LocalString.revision, NumberRules.error(text, shownName, "stock"))
                            readonly property string errorText: numberError
                            onTextEdited: d.typeQuantity(text)
                            KeyNavigation.tab: price
                        }
                        Label { textFormat: Text.PlainText; objectName: "lineQuantityMessage"; color: "#E53935"; font.pixelSize: 12; Layout.fillWidth: true; wrapMode: Text.Wrap
                                visible: text !== ""; text: qty.errorText }
                        Label { textFormat: Text.PlainText; objectName: "lineWholeQuantityNote"; color: "#E65100"; font.pixelSize: 12; Layout.fillWidth: true; wrapMode: Text.Wrap
                                visible: text !== ""; text: (LocalString.revision, d.wholeQuantityNote(qty.text)) }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        spacing: 2
                        Label { textFormat: Text.PlainText; objectName: "linePriceLabel"; text: LocalString.tr("price", LocalString.revision) + " *"; font.pixelSize: 12; color: "#616161" }
                        AmountField {
                            id: price
                            objectName: "linePriceField"
                            Layout.fillWidth: true
                            readOnly: !d.canEditPrice
                            placeholderText: LocalString.tr("price", LocalString.revision) + " *"
                            text: d.priceField
                            onTextEdited: d.typePrice(text)
                            KeyNavigation.tab: discount
                        }
                        Label { textFormat: Text.PlainText; objectName: "linePriceMessage"; color: "#E53935"; font.pixelSize: 12; Layout.fillWidth: true; wrapMode: Text.Wrap
                                visible: text !== ""; text: (LocalString.revision, d.fieldMessage("price", price.text)) }
                    }
                }
                Label { textFormat: Text.PlainText; objectName: "lineDiscountLabel"; text: LocalString.tr("discount", LocalString.revision) + " *"; font.pixelSize: 12; color: "#616161" }
                RowLayout {
                    Layout.fillWidth: true
                    AmountField {
                        id: discount
                        objectName: "lineDiscountField"
                        Layout.fillWidth: true
                        readOnly: !d.canEditPrice
                        placeholderText: LocalString.tr("discount", LocalString.revision) + " *"
                        text: d.discountField
                        onTextEdited: d.typeDiscount(text)
                    }
                    Repeater {
                        model: [{ key: "percentage", text: "%" }, { key: "amount", text: "₹" }]
                        Rectangle {
                            objectName: "lineDiscountType_" + modelData.key
                            width: 36; height: 36; radius: 4
                            color: d.discountType === modelData.key ? "#E3F2FD" : "white"
                            border.color: activeFocus ? "#0E7CF4" : "#BDBDBD"; border.width: activeFocus ? 2 : 1
                            // Tab reaches the % / ₹ toggle; Space or Enter picks it.
                            activeFocusOnTab: d.canEditPrice
                            Keys.onPressed: event => {
                                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                                    d.setType(modelData.key); event.accepted = true
                                }
                            }
                            Label { textFormat: Text.PlainText; anchors.centerIn: parent; text: modelData.text; font.bold: d.discountType === modelData.key }
                            MouseArea { anchors.fill: parent; enabled: d.canEditPrice; onClicked: d.setType(modelData.key) }
                        }
                    }
                }
                Label { textFormat: Text.PlainText; objectName: "lineDiscountMessage"; color: "#E53935"; font.pixelSize: 12; Layout.fillWidth: true; wrapMode: Text.Wrap
                        visible: text !== ""; text: (LocalString.revision, d.fieldMessage("disc", discount.text)) }
                Label { textFormat: Text.PlainText; objectName: "lineItemValue"; text: d.itemValueText }
                Label { textFormat: Text.PlainText; objectName: "lineDiscounted"; text: d.discountedText }
                Label { textFormat: Text.PlainText; objectName: "lineTaxLabel"; text: LocalString.tr("Tax Rate %", LocalString.revision) + " *"; font.pixelSize: 12; color: "#616161" }
                AmountField {
                    id: tax
                    objectName: "lineTaxField"
                    Layout.fillWidth: true
                    readOnly: !d.canEditPrice
                    placeholderText: LocalString.tr("Tax Rate %", LocalString.revision) + " *"
                    text: d.taxField
                    onTextEdited: d.typeTax(text)
                    KeyNavigation.tab: remark
                }
                Label { textFormat: Text.PlainText; objectName: "lineTaxMessage"; color: "#E53935"; font.pixelSize: 12; Layout.fillWidth: true; wrapMode: Text.Wrap
                        visible: text !== ""; text: (LocalString.revision, d.fieldMessage("tax", tax.text)) }
            }
        }
        Button {
            objectName: "lineSubmit"
            Layout.fillWidth: true
            highlighted: true
            text: LocalString.tr("submit", LocalString.revision).toUpperCase()
            focusPolicy: Qt.NoFocus
            onClicked: d.submit()
        }
    }
}
