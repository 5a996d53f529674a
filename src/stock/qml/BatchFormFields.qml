import QtQuick
import QtQuick.Layouts
import Kiravo

// The fields of a new batch, bound to the batch controller's form (`controller`: batchNumberText,
// manufacturingDateText, expiryDateText, purchasePriceText, initialQuantityText and its pickers
// selectManufacturingDate() and selectExpiryDate()).
ColumnLayout {
    id: root
    property var controller: null
    spacing: 8

    MyTextField {
        Layout.fillWidth: true
        name: qsTr("Batch Number")
        hintText: qsTr("Auto-generated if empty")
        text: root.controller ? root.controller.batchNumberText : ""
        onEdited: (t) => root.controller.batchNumberText = t
    }
    RowLayout {
        Layout.fillWidth: true
        MyTextField {
            Layout.fillWidth: true
            name: qsTr("Manufacturing Date")
            hintText: qsTr("Select date")
            readOnly: true
            text: root.controller ? root.controller.manufacturingDateText : ""
            onTapped: root.controller.selectManufacturingDate()
            suffixIcon: Component { KIcon { name: "calendar"; size: 18; MouseArea { anchors.fill: parent; onClicked: root.controller.selectManufacturingDate() } } }
        }
        MyTextField {
            Layout.fillWidth: true
            name: qsTr("Expiry Date")
            hintText: qsTr("Select date")
            readOnly: true
            text: root.controller ? root.controller.expiryDateText : ""
            onTapped: root.controller.selectExpiryDate()
            suffixIcon: Component { KIcon { name: "calendar"; size: 18; MouseArea { anchors.fill: parent; onClicked: root.controller.selectExpiryDate() } } }
        }
    }
    MyTextField {
        Layout.fillWidth: true
        name: qsTr("Purchase Price")
        hintText: qsTr("Cost per unit")
        keyboardType: "decimal"
        text: root.controller ? root.controller.purchasePriceText : ""
        onEdited: (t) => root.controller.purchasePriceText = t
    }
    MyTextField {
        objectName: "initialQuantityField"
        Layout.fillWidth: true
        name: qsTr("Initial Quantity")
        hintText: qsTr("Stock quantity")
        keyboardType: "decimal"
        isRequired: true
        validator: (t) => StockUi.quantityCheck(t)
        text: root.controller ? root.controller.initialQuantityText : ""
        onEdited: (t) => root.controller.initialQuantityText = t
    }
}
