import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Collects a new serial number (with IMEI and MAC address when the product tracks them) and hands it to
// `onAdd` (a function of a map: serialNumber, imei, macAddress, purchasePrice), then closes its dialog.
Item {
    id: root
    property var dialog: null
    property var product: null
    property var onAdd: null
    readonly property bool tracksImei: product !== null && product.trackIMEI === true
    readonly property bool tracksMac: product !== null && product.trackMACAddress === true

    objectName: "addSerialDialog"
    implicitWidth: Window.width > 0 ? Math.min(Window.width * 0.95, 560) : 480
    implicitHeight: Math.min(column.implicitHeight + 32, Window.height > 0 ? Window.height * 0.75 : 600)

    function submit() {
        if (!priceField.validate())
            return false
        const values = StockUi.addSerialValues(serialField.text, imeiField.visible ? imeiField.text : "",
                                               macField.visible ? macField.text : "", priceField.text)
        if (Object.keys(values).length === 0) {
            validation.open()
            return false
        }
        if (root.onAdd)
            root.onAdd(values)
        if (root.dialog)
            root.dialog.closeWith(values)
        return true
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: column
            x: 16; y: 16
            width: root.width - 32
            spacing: 10
            Row {
                spacing: 8
                Rectangle { width: 36; height: 36; radius: 18; color: "#E3F2FD"; KIcon { anchors.centerIn: parent; name: "qr_code"; size: 20 } }
                Text { textFormat: Text.PlainText; text: LocalString.tr("Add Serial Number", LocalString.revision); font.bold: true; font.pixelSize: 16; anchors.verticalCenter: parent.verticalCenter }
            }
            Text { textFormat: Text.PlainText; text: LocalString.tr("Serial Details", LocalString.revision); font.bold: true }
            MyTextField { id: serialField; objectName: "serialField"; Layout.fillWidth: true; name: LocalString.tr("Serial Number *", LocalString.revision); isRequired: true }
            Text { textFormat: Text.PlainText; objectName: "deviceIdentifiers"; visible: root.tracksImei || root.tracksMac; text: LocalString.tr("Device Identifiers", LocalString.revision); font.bold: true }
            MyTextField { id: imeiField; objectName: "imeiField"; visible: root.tracksImei; Layout.fillWidth: true; name: LocalString.tr("IMEI", LocalString.revision) }
            MyTextField { id: macField; objectName: "macField"; visible: root.tracksMac; Layout.fillWidth: true; name: LocalString.tr("MAC Address", LocalString.revision) }
            Text { textFormat: Text.PlainText; text: LocalString.tr("Purchase Information", LocalString.revision); font.bold: true }
            MyTextField { id: priceField; objectName: "serialPriceField"; Layout.fillWidth: true; name: LocalString.tr("Purchase Price", LocalString.revision); keyboardType: "decimal"
                          numberRule: "amountOrZero"; numberOptional: true }
            CustomButtons { objectName: "addSerialButton"; Layout.alignment: Qt.AlignRight; label: LocalString.tr("Add Serial", LocalString.revision); onTapped: root.submit() }
        }
    }

    Popup {
        id: validation
        objectName: "serialValidation"
        anchors.centerIn: parent
        background: Rectangle { color: "#FFEBEE"; radius: 8 }
        Column {
            Text { textFormat: Text.PlainText; text: LocalString.tr("Validation", LocalString.revision); font.bold: true }
            Text { textFormat: Text.PlainText; text: LocalString.tr("Serial Number is required", LocalString.revision) }
        }
    }
}
