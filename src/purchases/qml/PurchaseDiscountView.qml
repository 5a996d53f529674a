import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The purchase discount: a value with "%" or "₹", its preview on the item total it is applied to, and
// "Submit", which writes it back to the controller.
Popup {
    id: root
    objectName: "purchaseDiscountView"
    DialogFocus.firstField: true
    property var purchase: null
    property string selectedType: "amount"
    property string error: ""
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: Math.max(340, (parent ? parent.width : 1000) * 0.4)

    function openView() {
        selectedType = purchase.discountType === "percentage" ? "percentage" : "amount"
        value.text = Utils.shortestNumber(purchase.discountValue)
        error = ""
        open()
        value.forceActiveFocus()
    }
    function submit() {
        value.validate()
        error = purchase.applyDiscount(value.text, selectedType)
        if (error === "") close()
    }
    readonly property var preview: visible ? purchase.discountPreview(value.text, selectedType) : ({})

    contentItem: ColumnLayout {
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            MyTextField { id: value; objectName: "discountValueField"; Layout.fillWidth: true; isRequired: true; keyboardType: "decimal"
                numberRule: root.selectedType === "percentage" ? "percent" : "amountOrZero"
                textInputAction: "done"
                name: LocalString.tr("discount", LocalString.revision)
                onSubmitted: root.submit() }
            Row { spacing: 2
                Repeater { model: [["%", "percentage"], ["₹", "amount"]]
                    Rectangle { objectName: "discountType_" + modelData[1]; width: 36; height: 32; radius: 4
                        border.color: "#90CAF9"; color: root.selectedType === modelData[1] ? "#E3F2FD" : "white"
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: modelData[0]; font.bold: root.selectedType === modelData[1] }
                        MouseArea { anchors.fill: parent; onClicked: root.selectedType = modelData[1] } } } }
        }
        Text { textFormat: Text.PlainText; visible: root.error !== ""; text: root.error; color: "red" }
        Text { textFormat: Text.PlainText; visible: root.preview.base !== undefined; text: LocalString.tr("Applied on total: ₹", LocalString.revision) + root.preview.base; color: "grey" }
        Text { textFormat: Text.PlainText; objectName: "discountPreview"; visible: root.preview.base !== undefined; color: "green"; font.weight: Font.DemiBold
            text: LocalString.tr("Discount: ₹", LocalString.revision) + root.preview.money + " (" + root.preview.percent + "%)" }
        CustomButtons { objectName: "discountSubmit"; Layout.alignment: Qt.AlignHCenter
            label: LocalString.tr("submit", LocalString.revision); onTapped: root.submit() }
    }
}
