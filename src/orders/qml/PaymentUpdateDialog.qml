import QtQuick
import QtQuick.Controls
import Kiravo

// How much was collected and how, sent with the new status (DELIVERED or COMPLETED). Each opening
// starts afresh; a "CASH + UPI" split must add up to the amount.
Item {
    id: root
    objectName: "paymentUpdateDialog"
    property var dialog: null
    property var orderId: 0
    property real grandTotal: 0
    property string status: "COMPLETED"
    function tr(k) { return LocalString.tr(k, LocalString.revision) }
    implicitHeight: column.implicitHeight + 24

    PaymentUpdateForm {
        id: form
        onUpdated: (ok) => { if (ok && root.dialog) root.dialog.closeWith(true) }
    }
    Component.onCompleted: {
        form.open(grandTotal)
        amountField.forceActiveFocus()
    }

    Column {
        id: column
        x: 16; y: 8
        width: parent.width - 32
        spacing: 12
        Text { textFormat: Text.PlainText; text: root.tr("updt_pay_deets"); font.bold: true; font.pixelSize: 18 }
        Text { textFormat: Text.PlainText; text: root.tr("amt_coll") + " *"; font.bold: true; font.pixelSize: 13 }
        TextField {
            id: amountField
            objectName: "amountCollectedField"
            width: parent.width
            placeholderText: "0.00"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            // Every key is taken, so the field shows what was typed; the shared rule refuses it, naming the field.
            readonly property string shownName: root.tr("amt_coll")
            readonly property string numberError: (LocalString.revision, NumberRules.error(text, shownName, "amount"))
            property bool checked: false
            readonly property string errorText: checked ? numberError : ""
            function validate() { checked = true; return numberError === "" }
            text: form.amountText
            onTextEdited: form.amountText = text
            Keys.onReturnPressed: root.submit()
            Keys.onEnterPressed: root.submit()
            KeyNavigation.tab: form.showSplitFields ? cashField : methodBox
        }
        Text { objectName: "amountCollectedError"; textFormat: Text.PlainText; visible: amountField.errorText !== ""; text: amountField.errorText; color: "#D32F2F"; width: parent.width; wrapMode: Text.Wrap }
        Rectangle {
            visible: Math.abs(form.difference) >= 0.005
            width: parent.width
            height: 40
            radius: 10
            color: "#33C4C4C4"
            Text {
                textFormat: Text.PlainText
                anchors.left: parent.left; anchors.leftMargin: 10; anchors.verticalCenter: parent.verticalCenter
                text: "💡 " + root.tr(form.difference > 0 ? "need_to_ret" : "need_to_coll")
            }
            Text {
                textFormat: Text.PlainText
                objectName: "paymentDifference"
                anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter
                text: "₹ " + Math.abs(form.difference).toFixed(2)
                font.bold: true; font.pixelSize: 18
            }
        }
        Row {
            visible: form.showSplitFields
            spacing: 10
            width: parent.width
            Column {
                width: (parent.width - 10) / 2
                Text { textFormat: Text.PlainText; text: root.tr("cash"); font.bold: true }
                TextField {
                    id: cashField
                    objectName: "cashSplitField"
                    width: parent.width
                    text: form.cashText
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    readonly property string shownName: root.tr("cash")
                    readonly property string numberError: (LocalString.revision, NumberRules.error(text, shownName, "amountOrZero"))
                    property bool checked: false
                    readonly property string errorText: checked ? numberError : ""
                    function validate() { checked = true; return numberError === "" }
                    onTextEdited: form.cashText = text
                    Keys.onReturnPressed: root.submit()
                    KeyNavigation.tab: methodBox
                }
                Text { objectName: "cashSplitError"; textFormat: Text.PlainText; visible: cashField.errorText !== ""; text: cashField.errorText; color: "#D32F2F"; width: parent.width; wrapMode: Text.Wrap }
            }
            Column {
                width: (parent.width - 10) / 2
                Text { textFormat: Text.PlainText; text: root.tr("upi"); font.bold: true }
                TextField { objectName: "upiSplitField"; width: parent.width; readOnly: true; text: form.upiText }
            }
        }
        Text { textFormat: Text.PlainText; text: root.tr("pay_via") + " *"; font.bold: true; font.pixelSize: 13 }
        KComboBox {
            id: methodBox
            objectName: "paymentMethodBox"
            width: parent.width
            model: form.paymentMethods
            // Each method in the window's language ("नकद" for CASH), as the checkout's chips name it.
            displayText: LocalString.codeText(currentText, currentText, LocalString.revision).toUpperCase()
            delegate: ItemDelegate {
                required property var modelData
                required property int index
                width: methodBox.width
                text: LocalString.codeText(modelData, modelData, LocalString.revision).toUpperCase()
                highlighted: methodBox.highlightedIndex === index
            }
            currentIndex: Math.max(0, form.paymentMethods.indexOf(form.paymentMethod))
            onActivated: (i) => form.paymentMethod = form.paymentMethods[i]
            KeyNavigation.tab: updateButton
        }
        OrderButton {
            id: updateButton
            objectName: "updateOrderButton"
            width: parent.width
            height: 44
            text: LocalString.tr("upd_ord", LocalString.revision)
            font.pixelSize: 18
            onClicked: root.submit()
        }
    }
    function submit() {
        const amountTaken = amountField.validate()
        if (!amountTaken || (form.showSplitFields && !cashField.validate()))
            return
        form.submit(Number(orderId) || 0, status)
    }
}
