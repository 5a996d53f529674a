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
        name: LocalString.tr("Batch Number", LocalString.revision)
        hintText: LocalString.tr("Auto-generated if empty", LocalString.revision)
        text: root.controller ? root.controller.batchNumberText : ""
        onEdited: (t) => root.controller.batchNumberText = t
    }
    RowLayout {
        Layout.fillWidth: true
        MyTextField {
            Layout.fillWidth: true
            name: LocalString.tr("Manufacturing Date", LocalString.revision)
            hintText: LocalString.tr("Select date", LocalString.revision)
            readOnly: true
            text: root.controller ? root.controller.manufacturingDateText : ""
            onTapped: root.controller.selectManufacturingDate()
            suffixIcon: Component { KIcon { name: "calendar"; size: 18; MouseArea { anchors.fill: parent; onClicked: root.controller.selectManufacturingDate() } } }
        }
        MyTextField {
            Layout.fillWidth: true
            name: LocalString.tr("Expiry Date", LocalString.revision)
            hintText: LocalString.tr("Select date", LocalString.revision)
            readOnly: true
            text: root.controller ? root.controller.expiryDateText : ""
            onTapped: root.controller.selectExpiryDate()
            suffixIcon: Component { KIcon { name: "calendar"; size: 18; MouseArea { anchors.fill: parent; onClicked: root.controller.selectExpiryDate() } } }
        }
    }
    MyTextField {
        Layout.fillWidth: true
        name: LocalString.tr("Purchase Price", LocalString.revision)
        hintText: LocalString.tr("Cost per unit", LocalString.revision)
        keyboardType: "decimal"; numberRule: "amountOrZero"; numberOptional: true
        text: root.controller ? root.controller.purchasePriceText : ""
        onEdited: (t) => root.controller.purchasePriceText = t
    }
    MyTextField {
        objectName: "initialQuantityField"
        Layout.fillWidth: true
        name: LocalString.tr("Initial Quantity", LocalString.revision)
        hintText: LocalString.tr("Stock quantity", LocalString.revision)
        keyboardType: "decimal"; numberRule: "quantity"
        isRequired: true
        validator: (t) => StockUi.quantityCheck(t)
        text: root.controller ? root.controller.initialQuantityText : ""
        onEdited: (t) => root.controller.initialQuantityText = t
    }
}
