import QtQuick
import QtQuick.Layouts
import Kiravo

// Collects a new batch for the serial-number management screen and hands it to `onAdd` (a function of a
// map: batchNumber, manufacturingDate, expiryDate, quantity, purchasePrice), then closes its dialog.
Item {
    id: root
    property var dialog: null
    property var onAdd: null
    property var dateFormatter: (date) => StockUi.formatYmd(date)

    objectName: "addBatchDialog"
    implicitWidth: Window.width > 0 ? Window.width / 2 : 480
    implicitHeight: column.implicitHeight + 32

    function submit() {
        // Each figure's refusal shows under its field, naming it.
        const quantityOk = quantityField.validate()
        if (!priceField.validate() || !quantityOk)
            return false
        const values = StockUi.addBatchValues(numberField.text, mfgField.text, expiryField.text, quantityField.text,
                                              priceField.text)
        if (Object.keys(values).length === 0)
            return false
        if (root.onAdd)
            root.onAdd(values)
        if (root.dialog)
            root.dialog.closeWith(values)
        return true
    }

    ColumnLayout {
        id: column
        x: 16; y: 16
        width: root.width - 32
        spacing: 10
        Text { textFormat: Text.PlainText; text: LocalString.tr("Add Batch", LocalString.revision); font.bold: true; font.pixelSize: 16 }
        MyTextField { id: numberField; objectName: "batchNumberField"; Layout.fillWidth: true; name: LocalString.tr("Batch Number *", LocalString.revision); isRequired: true }
        RowLayout {
            Layout.fillWidth: true
            MyTextField { id: mfgField; objectName: "mfgField"; Layout.fillWidth: true; name: LocalString.tr("Manufacturing Date", LocalString.revision); readOnly: true; onTapped: mfgPicker.open() }
            MyTextField { id: expiryField; objectName: "expiryField"; Layout.fillWidth: true; name: LocalString.tr("Expiry Date", LocalString.revision); readOnly: true; onTapped: expiryPicker.open() }
        }
        RowLayout {
            Layout.fillWidth: true
            MyTextField {
                id: quantityField
                objectName: "quantityField"
                Layout.fillWidth: true
                name: LocalString.tr("Quantity", LocalString.revision)
                isRequired: true
                keyboardType: "number"
                numberRule: "quantity"
            }
            MyTextField { id: priceField; objectName: "priceField"; Layout.fillWidth: true; name: LocalString.tr("Purchase Price", LocalString.revision); keyboardType: "number"
                numberRule: "amountOrZero"; numberOptional: true }
        }
        CustomButtons { objectName: "addBatchButton"; label: LocalString.tr("Add Batch", LocalString.revision); onTapped: root.submit() }
    }

    StockDatePopup {
        id: mfgPicker
        helpText: LocalString.tr("Manufacturing Date", LocalString.revision)
        firstDate: new Date(2020, 0, 1)
        lastDate: new Date(Math.max(new Date(2030, 0, 1).getTime(), Date.now()))
        onPicked: (date) => mfgField.text = root.dateFormatter(date)
    }
    StockDatePopup {
        id: expiryPicker
        helpText: LocalString.tr("Expiry Date", LocalString.revision)
        firstDate: new Date()
        lastDate: new Date(Math.max(new Date(2030, 0, 1).getTime(), Date.now() + 365 * 24 * 3600 * 1000))
        initialDate: new Date(Date.now() + 365 * 24 * 3600 * 1000)
        onPicked: (date) => expiryField.text = root.dateFormatter(date)
    }
}
