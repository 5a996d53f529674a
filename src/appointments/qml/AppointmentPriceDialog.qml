import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// "Edit Quantity / Price" of the appointment picker: a product's or a variant's plain cart line, with the
// variant choice, the quantity stepper (never below 1), the price, and the cart's special instructions.
// Enter updates, Esc or a tap outside closes.
Popup {
    id: dialog
    objectName: "apptPriceDialog"
    DialogFocus.firstField: true
    required property AppointmentItemDialogs items
    readonly property var sale: Registry.get("Sale")
    readonly property real windowWidth: Overlay.overlay && Overlay.overlay.Window.width > 0 ? Overlay.overlay.Window.width : 1000
    readonly property real windowHeight: Overlay.overlay && Overlay.overlay.Window.height > 0 ? Overlay.overlay.Window.height : 700
    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.max(380, windowWidth * 0.45)
    x: (windowWidth - width) / 2
    y: Math.max(10, (windowHeight - height) / 2)
    padding: 14

    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function openFor(row, variantId) { items.openEdit(row, variantId) }
    Connections {
        target: dialog.items
        function onEditOpened() { dialog.open(); Qt.callLater(() => { qtyField.forceActiveFocus(); qtyField.selectAll() }) }
        function onEditFinished() { dialog.close() }
    }
    onClosed: items.closeEdit()

    contentItem: ColumnLayout {
        spacing: 8
        Keys.onReturnPressed: dialog.items.submitEdit()
        Keys.onEnterPressed: dialog.items.submitEdit()
        Label { textFormat: Text.PlainText; objectName: "apptPriceTitle"; text: dialog.t("appt_edit_qty_price"); font.bold: true; font.pixelSize: 16; color: "#0E7CF4"
                Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter }
        Label { textFormat: Text.PlainText; visible: variantChoice.visible; text: dialog.t("appt_select_variant"); color: "grey"; font.pixelSize: 11 }
        KComboBox {
            id: variantChoice
            objectName: "apptPriceVariant"
            visible: dialog.items.editVariantNames.length > 0
            Layout.fillWidth: true
            model: dialog.items.editVariantNames
            currentIndex: dialog.items.editVariantIndex
            onActivated: index => dialog.items.chooseEditVariant(index)
        }
        RowLayout {
            Layout.fillWidth: true
            Button { objectName: "apptPriceMinus"; text: "−"; palette.buttonText: "#E53935"; focusPolicy: Qt.NoFocus; implicitWidth: 44; onClicked: dialog.items.stepEditQuantity(false) }
            TextField {
                id: qtyField
                objectName: "apptPriceQty"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                placeholderText: dialog.t("qty")
                inputMethodHints: Qt.ImhDigitsOnly
                // Every key is taken, so the field shows what was typed; the shared rule refuses it, naming the field.
                readonly property string shownName: dialog.t("qty")
                readonly property string numberError: (LocalString.revision, NumberRules.error(text, shownName, "wholeQuantity"))
                property bool checked: false
                readonly property string errorText: checked ? numberError : ""
                function validate() { checked = true; return numberError === "" }
                text: dialog.items.editQuantity
                onTextEdited: { checked = false; dialog.items.editQuantity = text }
                KeyNavigation.tab: priceField
            }
            Button { objectName: "apptPricePlus"; text: "+"; palette.buttonText: "#43A047"; focusPolicy: Qt.NoFocus; implicitWidth: 44; onClicked: dialog.items.stepEditQuantity(true) }
        }
        Label { textFormat: Text.PlainText; text: dialog.t("ent_price"); color: "grey"; font.pixelSize: 11 }
        TextField {
            id: priceField
            objectName: "apptPriceField"
            Layout.fillWidth: true
            placeholderText: dialog.t("ent_price")
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            readonly property string shownName: dialog.t("ent_price")
            readonly property string numberError: text.trim() === "" ? "" : (LocalString.revision, NumberRules.error(text, shownName, "amountOrZero"))
            property bool checked: false
            readonly property string errorText: checked ? numberError : ""
            function validate() { checked = true; return numberError === "" }
            text: dialog.items.editPrice
            onTextEdited: { checked = false; dialog.items.editPrice = text }
            KeyNavigation.tab: instructions
        }
        Label { objectName: "apptPriceError"; textFormat: Text.PlainText; visible: text !== ""; color: "#D32F2F"; wrapMode: Text.Wrap; Layout.fillWidth: true
                text: qtyField.errorText !== "" ? qtyField.errorText : priceField.errorText }
        Label { textFormat: Text.PlainText; text: dialog.t("appt_special_instructions"); color: "grey"; font.pixelSize: 11 }
        TextArea {
            id: instructions
            objectName: "apptPriceInstructions"
            Layout.fillWidth: true
            Layout.preferredHeight: 70
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            placeholderText: dialog.t("appt_special_instructions")
            text: dialog.sale ? dialog.sale.specialInstructions : ""
            onTextChanged: if (dialog.sale && text !== dialog.sale.specialInstructions) dialog.sale.specialInstructions = text
            background: Rectangle { border.color: "#CED4DA"; radius: 4 }
        }
        Button {
            objectName: "apptPriceUpdate"
            Layout.fillWidth: true
            highlighted: true
            text: dialog.t("update")
            onClicked: { const qtyTaken = qtyField.validate(); if (priceField.validate() && qtyTaken) dialog.items.submitEdit() }
        }
    }
}
