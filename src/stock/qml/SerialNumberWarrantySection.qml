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

    readonly property var warrantyTypes: [
        { value: "MANUFACTURER", label: LocalString.tr("Manufacturer", LocalString.revision) },
        { value: "SELLER", label: LocalString.tr("Seller", LocalString.revision) },
        { value: "EXTENDED", label: LocalString.tr("Extended", LocalString.revision) },
        { value: "NONE", label: "NONE" }]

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
            Text { textFormat: Text.PlainText; text: LocalString.tr("Serial Number & Warranty Tracking", LocalString.revision); font.bold: true; font.pixelSize: 15 }
        }

        RowLayout {
            width: parent.width
            Column {
                Layout.fillWidth: true
                Text { textFormat: Text.PlainText; text: LocalString.tr("Requires Serial Number", LocalString.revision); font.bold: true }
                Text { textFormat: Text.PlainText; text: LocalString.tr("Track individual product units with unique serial numbers", LocalString.revision); color: "grey"; font.pixelSize: 11 }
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
                Text { textFormat: Text.PlainText; text: LocalString.tr("Additional Tracking", LocalString.revision); font.bold: true; anchors.verticalCenter: parent.verticalCenter }
                CheckBox {
                    objectName: "imeiCheck"
                    text: LocalString.tr("IMEI", LocalString.revision)
                    checked: root.form ? root.form.trackIMEI : false
                    onToggled: root.form.trackIMEI = checked
                }
                CheckBox {
                    objectName: "macCheck"
                    text: LocalString.tr("MAC Address", LocalString.revision)
                    checked: root.form ? root.form.trackMACAddress : false
                    onToggled: root.form.trackMACAddress = checked
                }
            }
            MyTextField {
                objectName: "serialFormatField"
                width: parent.width
                name: LocalString.tr("Serial Number Format (Optional)", LocalString.revision)
                hintText: LocalString.tr("e.g., SN-{YYYY}-{0000} or regex pattern", LocalString.revision)
                text: root.form ? root.form.serialNumberFormat : ""
                onEdited: (t) => root.form.serialNumberFormat = t.trim()
            }
        }

        RowLayout {
            width: parent.width
            Column {
                Layout.fillWidth: true
                Text { textFormat: Text.PlainText; text: LocalString.tr("Allow Batch Selection", LocalString.revision); font.bold: true }
                Text {
                    textFormat: Text.PlainText
                    objectName: "batchChoiceLine"
                    text: root.form && root.form.batchTrackingEnabled ? LocalString.tr("Allow manual batch selection during checkout", LocalString.revision)
                                                                      : LocalString.tr("Enable Batch Tracking to allow batch selection", LocalString.revision)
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
            Text { textFormat: Text.PlainText; text: LocalString.tr("Warranty Settings", LocalString.revision); font.bold: true; Layout.fillWidth: true }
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
                name: LocalString.tr("Warranty Period (Months)", LocalString.revision)
                hintText: "12"
                keyboardType: "number"; numberRule: "count"; numberOptional: true
                text: root.form ? root.form.warrantyPeriodText : ""
                onEdited: (t) => root.setMonthsText(t)
            }
            Column {
                spacing: 4
                Text {
                    textFormat: Text.PlainText
                    objectName: "warrantyTypeLabel"
                    text: LocalString.tr("Warranty Type", LocalString.revision)
                    font.pixelSize: 12
                    color: "#5F6368"
                }
                KComboBox {
                    objectName: "warrantyTypeBox"
                    textRole: "label"
                    valueRole: "value"
                    model: root.warrantyTypes
                    // A stored type outside the list shows the first one until another is chosen.
                    currentIndex: Math.max(0, root.warrantyTypes.findIndex(t => root.form && t.value === root.form.warrantyType))
                    onActivated: root.form.warrantyType = currentValue
                }
            }
        }
        Text { textFormat: Text.PlainText; visible: root.form && !root.form.hasWarranty; text: LocalString.tr("Warranty tracking is disabled.", LocalString.revision); color: "grey" }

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
                text: LocalString.tr("Serial numbers and batch tracking will be required during checkout for products with these settings.", LocalString.revision)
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
                Text { textFormat: Text.PlainText; text: LocalString.tr("Serial Number Management", LocalString.revision); font.bold: true }
                CustomButtons {
                    label: LocalString.tr("Manage Serial Numbers", LocalString.revision)
                    icon: "link"
                    color: "#7B1FA2"
                    onTapped: root.manageSerialNumbers()
                }
                Text { textFormat: Text.PlainText; text: LocalString.tr("Manage serial numbers and link them to batches for this product.", LocalString.revision); font.pixelSize: 11 }
            }
        }
    }
}
