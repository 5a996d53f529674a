import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The product editor's serial-number and warranty panel over the product form (`form`: wantToManageStock,
// requiresSerialNumber, trackIMEI, trackMACAddress, serialNumberFormat, batchTrackingEnabled,
// allowBatchSelection, hasWarranty, warrantyPeriodMonths, warrantyPeriodText, warrantyType).
Rectangle {
    id: root
    property var form: null
    property var product: null
    property bool isEdit: false
    signal manageSerialNumbers()

    readonly property var warrantyTypes: [{ value: "MANUFACTURER", label: "Manufacturer" }, { value: "SELLER", label: "Seller" },
                                          { value: "EXTENDED", label: "Extended" }, { value: "NONE", label: "NONE" }]

    objectName: "serialWarrantySection"
    visible: form !== null && form.wantToManageStock
    width: parent ? parent.width : 480
    implicitHeight: visible ? body.implicitHeight + 24 : 0
    radius: 12
    color: "#E3F2FD"

    function setRequiresSerial(on) {
        form.requiresSerialNumber = on
        if (on)
            return
        form.trackIMEI = false
        form.trackMACAddress = false
        form.serialNumberFormat = ""
        form.hasWarranty = false
        form.warrantyPeriodMonths = 0
        form.warrantyPeriodText = "0"
    }
    function setWarranty(on) {
        form.hasWarranty = on
        form.warrantyPeriodMonths = on ? (form.warrantyPeriodMonths > 0 ? form.warrantyPeriodMonths : 12) : 0
        form.warrantyPeriodText = String(form.warrantyPeriodMonths)
    }
    function setMonthsText(text) {
        form.warrantyPeriodText = text
        form.warrantyPeriodMonths = StockUi.warrantyMonths(text)
    }
    function setAllowBatchSelection(on) {
        if (form.batchTrackingEnabled)
            form.allowBatchSelection = on
    }

    Column {
        id: body
        x: 12; y: 12
        width: root.width - 24
        spacing: 10

        Row {
            spacing: 8
            KIcon { name: "qr_code_scanner"; size: 20; color: Theme.primary }
            Text { textFormat: Text.PlainText; text: qsTr("Serial Number & Warranty Tracking"); font.bold: true; font.pixelSize: 15 }
        }

        RowLayout {
            width: parent.width
            Column {
                Layout.fillWidth: true
                Text { textFormat: Text.PlainText; text: qsTr("Requires Serial Number"); font.bold: true }
                Text { textFormat: Text.PlainText; text: qsTr("Track individual product units with unique serial numbers"); color: "grey"; font.pixelSize: 11 }
            }
            Switch {
                objectName: "requiresSerialSwitch"
                checked: root.form ? root.form.requiresSerialNumber : false
                onToggled: root.setRequiresSerial(checked)
            }
        }

        Column {
            objectName: "serialDetails"
            visible: root.form && root.form.requiresSerialNumber
            width: parent.width
            spacing: 8
            Row {
                spacing: 16
                Text { textFormat: Text.PlainText; text: qsTr("Additional Tracking"); font.bold: true; anchors.verticalCenter: parent.verticalCenter }
                CheckBox {
                    objectName: "imeiCheck"
                    text: qsTr("IMEI")
                    checked: root.form ? root.form.trackIMEI : false
                    onToggled: root.form.trackIMEI = checked
                }
                CheckBox {
                    objectName: "macCheck"
                    text: qsTr("MAC Address")
                    checked: root.form ? root.form.trackMACAddress : false
                    onToggled: root.form.trackMACAddress = checked
                }
            }
            MyTextField {
                objectName: "serialFormatField"
                width: parent.width
                name: qsTr("Serial Number Format (Optional)")
                hintText: qsTr("e.g., SN-{YYYY}-{0000} or regex pattern")
                text: root.form ? root.form.serialNumberFormat : ""
                onEdited: (t) => root.form.serialNumberFormat = t.trim()
            }
        }

        RowLayout {
            width: parent.width
            Column {
                Layout.fillWidth: true
                Text { textFormat: Text.PlainText; text: qsTr("Allow Batch Selection"); font.bold: true }
                Text {
                    textFormat: Text.PlainText
                    objectName: "batchChoiceLine"
                    text: root.form && root.form.batchTrackingEnabled ? qsTr("Allow manual batch selection during checkout")
                                                                      : qsTr("Enable Batch Tracking to allow batch selection")
                    color: "grey"
                    font.pixelSize: 11
                }
            }
            Switch {
                objectName: "allowBatchSwitch"
                enabled: root.form ? root.form.batchTrackingEnabled : false
                checked: root.form ? (root.form.batchTrackingEnabled && root.form.allowBatchSelection) : false
                onToggled: root.setAllowBatchSelection(checked)
            }
        }

        RowLayout {
            width: parent.width
            Text { textFormat: Text.PlainText; text: qsTr("Warranty Settings"); font.bold: true; Layout.fillWidth: true }
            Switch {
                objectName: "warrantySwitch"
                checked: root.form ? root.form.hasWarranty : true
                onToggled: root.setWarranty(checked)
            }
        }
        RowLayout {
            visible: root.form && root.form.hasWarranty
            width: parent.width
            MyTextField {
                objectName: "warrantyMonthsField"
                Layout.fillWidth: true
                name: qsTr("Warranty Period (Months)")
                hintText: "12"
                keyboardType: "number"
                text: root.form ? root.form.warrantyPeriodText : ""
                onEdited: (t) => root.setMonthsText(t)
            }
            ComboBox {
                objectName: "warrantyTypeBox"
                textRole: "label"
                valueRole: "value"
                model: root.warrantyTypes
                // A stored type outside the list shows the first one until another is chosen.
                currentIndex: Math.max(0, root.warrantyTypes.findIndex(t => root.form && t.value === root.form.warrantyType))
                onActivated: root.form.warrantyType = currentValue
            }
        }
        Text { textFormat: Text.PlainText; visible: root.form && !root.form.hasWarranty; text: qsTr("Warranty tracking is disabled."); color: "grey" }

        Rectangle {
            width: parent.width
            height: note.implicitHeight + 16
            radius: 8
            color: "#FFF8E1"
            Text {
                textFormat: Text.PlainText
                id: note
                x: 8; y: 8
                width: parent.width - 16
                wrapMode: Text.Wrap
                text: qsTr("Serial numbers and batch tracking will be required during checkout for products with these settings.")
            }
        }

        Rectangle {
            objectName: "serialManagementCard"
            visible: root.isEdit && root.product !== null
            width: parent.width
            height: manage.implicitHeight + 16
            radius: 8
            color: "#F3E5F5"
            Column {
                id: manage
                x: 8; y: 8
                spacing: 6
                Text { textFormat: Text.PlainText; text: qsTr("Serial Number Management"); font.bold: true }
                CustomButtons {
                    label: qsTr("Manage Serial Numbers")
                    icon: "link"
                    color: "#7B1FA2"
                    onTapped: root.manageSerialNumbers()
                }
                Text { textFormat: Text.PlainText; text: qsTr("Manage serial numbers and link them to batches for this product."); font.pixelSize: 11 }
            }
        }
    }
}
