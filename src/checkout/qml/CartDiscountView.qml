import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// "Bill Discount": an amount or a percentage of the item total off the whole bill.
Dialog {
    id: discountDialog
    required property var cart
    property real windowWidth: parent ? parent.width : 1000
    property real windowHeight: parent ? parent.height : 700
    width: Math.max(300, windowWidth * 0.3)
    height: Math.max(220, windowHeight * 0.3)
    objectName: "billDiscountDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    title: "Bill Discount"
    function openFor() {
        discountValue.text = discountDialog.cart && discountDialog.cart.discountValue > 0 ? String(discountDialog.cart.discountValue) : ""
        percentBox.checked = discountDialog.cart && discountDialog.cart.discountType === "percentage"
        open(); discountValue.forceActiveFocus()
    }
    function apply() {
        const v = Number(discountValue.text) || 0
        discountDialog.cart.discountType = percentBox.checked ? "percentage" : "amount"
        discountDialog.cart.discountValue = v
        discountDialog.cart.discountController = discountValue.text
        discountDialog.cart.updateDiscount(percentBox.checked ? v * discountDialog.cart.itemTotal / 100 : v)
        close()
    }
    Column {
        spacing: 8
        TextField { id: discountValue; objectName: "billDiscountValue"; placeholderText: "0"; inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onAccepted: discountDialog.apply() }
        CheckBox { id: percentBox; text: "Percentage" }
    }
    footer: DialogButtonBox {
        Button { text: "Cancel"; onClicked: discountDialog.close() }
        Button { text: "APPLY"; highlighted: true; onClicked: discountDialog.apply() }
    }
}
