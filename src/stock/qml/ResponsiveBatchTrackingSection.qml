import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The product editor's batch tracking panel. It keeps nothing itself: `form` is the product form (the
// inventory controller's values: wantToManageStock, batchTrackingEnabled, allowBatchSelection,
// createNewBatch, selectedBatchId, batch dates and texts, trackManufacturingDate, the per-variant dates,
// purchasePriceText) and `batchController` lists the product's batches (batches, isLoading,
// loadBatches(productId, variantId)).
Rectangle {
    id: root
    property var form: null
    property var batchController: null
    property var product: null          // the product map being edited; null for a new product
    property bool isEdit: false
    readonly property bool compact: Window.width > 0 && Window.width < 600
    readonly property bool variantWise: product !== null && product.isProductWiseStock === false
    // The batches with stock left and not expired (the controller's keyed model); the first three are shown.
    readonly property var available: batchController ? batchController.availableBatches : null
    readonly property int availableCount: available ? available.count : 0
    readonly property bool showSelector: form && !form.createNewBatch && isEdit && product !== null
    signal viewAllBatches()

    objectName: "batchTrackingSection"
    visible: form !== null && form.wantToManageStock
    width: parent ? parent.width : 480
    implicitHeight: visible ? body.implicitHeight + 24 : 0
    radius: 12
    color: "white"
    border.color: "#E0E0E0"

    function fetchBatches() {
        if (batchController && product !== null)
            batchController.loadBatches(product.id, undefined)
    }
    function setBatchTracking(on) {
        form.batchTrackingEnabled = on
        if (!on)
            form.allowBatchSelection = false
        else if (isEdit)
            fetchBatches()
    }
    function setTrackManufacturingDate(on) {
        form.trackManufacturingDate = on
        if (on)
            return
        form.batchManufacturingDate = undefined
        form.batchManufacturingDateText = ""
        const dates = (form.variantBatchManufacturingDates || []).map(() => undefined)
        form.variantBatchManufacturingDates = dates
        form.variantBatchManufacturingDateTexts = (form.variantBatchManufacturingDateTexts || []).map(() => "")
    }
    function selectMode(newBatch) {
        form.createNewBatch = newBatch
        if (newBatch)
            form.selectedBatchId = undefined
        else
            fetchBatches()
    }
    function tapBatch(id) { form.selectedBatchId = (form.selectedBatchId === id) ? undefined : id }
    // The expiry picker's answer: refused (false) when before the manufacturing date.
    function pickExpiry(date) {
        if (form.batchManufacturingDate && date < form.batchManufacturingDate) {
            Utils.showToast(LocalString.tr("Invalid Date", LocalString.revision) + "\n"
                            + LocalString.tr("Expiry date must be after manufacturing date", LocalString.revision))
            return false
        }
        form.batchExpiryDate = date
        form.batchExpiryDateText = StockUi.formatTwoDigitDate(date)
        return true
    }
    function pickManufacturing(date) {
        form.batchManufacturingDate = date
        form.batchManufacturingDateText = StockUi.formatTwoDigitDate(date)
    }

    Component.onCompleted: Qt.callLater(fetchBatches)

    Column {
        id: body
        x: 12; y: 12
        width: root.width - 24
        spacing: 10

        RowLayout {
            width: parent.width
            KIcon { name: "inventory"; size: root.compact ? 18 : 22; color: Theme.primary }
            Column {
                Layout.fillWidth: true
                Text { textFormat: Text.PlainText; text: LocalString.tr("Batch Tracking", LocalString.revision); font.bold: true; font.pixelSize: root.compact ? 13 : 15 }
                Text { textFormat: Text.PlainText; text: LocalString.tr("Track inventory by expiry dates & batches", LocalString.revision); color: "grey"; font.pixelSize: 11 }
            }
            Switch {
                objectName: "batchTrackingSwitch"
                checked: root.form ? root.form.batchTrackingEnabled : false
                onToggled: root.setBatchTracking(checked)
            }
        }

        Rectangle { visible: root.form && root.form.batchTrackingEnabled; width: parent.width; height: 1; color: "#E0E0E0" }

        Rectangle {
            objectName: "variantWiseNotice"
            visible: root.form && root.form.batchTrackingEnabled && root.variantWise
            width: parent.width
            height: noticeText.implicitHeight + 16
            radius: 8
            color: "#FFF8E1"
            Text {
                textFormat: Text.PlainText
                id: noticeText
                x: 8; y: 8
                width: parent.width - 16
                wrapMode: Text.Wrap
                text: LocalString.tr("This product has variant-wise stock. Please select a variant to manage batch tracking.", LocalString.revision)
            }
        }

        Column {
            objectName: "batchBody"
            visible: root.form && root.form.batchTrackingEnabled && !root.variantWise
            width: parent.width
            spacing: 10

            Row {
                width: parent.width
                spacing: 8
                Repeater {
                    model: [{ label: LocalString.tr("Select Batch", LocalString.revision), icon: "list", newBatch: false },
                            { label: LocalString.tr("New Batch", LocalString.revision), icon: "add", newBatch: true }]
                    delegate: Rectangle {
                        objectName: modelData.newBatch ? "newBatchChip" : "selectBatchChip"
                        readonly property bool selected: root.form && root.form.createNewBatch === modelData.newBatch
                        width: (parent.width - 8) / 2
                        height: 36
                        radius: 8
                        color: selected ? "#1976D2" : "#E3F2FD"
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: modelData.label; color: parent.selected ? "white" : "#1976D2" }
                        MouseArea { anchors.fill: parent; onClicked: root.selectMode(modelData.newBatch) }
                    }
                }
            }

            Column {
                objectName: "batchSelector"
                visible: root.showSelector
                width: parent.width
                spacing: 6
                BusyIndicator { visible: root.batchController && root.batchController.isLoading; running: visible }
                Rectangle {
                    objectName: "noBatchesFound"
                    visible: !(root.batchController && root.batchController.isLoading) && root.availableCount === 0
                    width: parent.width
                    height: 90
                    radius: 8
                    color: "#F5F5F5"
                    Column {
                        anchors.centerIn: parent
                        Text { textFormat: Text.PlainText; text: LocalString.tr("No batches found", LocalString.revision) }
                        CustomButtons { label: LocalString.tr("Create New Batch", LocalString.revision); onTapped: root.form.createNewBatch = true }
                    }
                }
                Column {
                    visible: !(root.batchController && root.batchController.isLoading) && root.availableCount > 0
                    width: parent.width
                    spacing: 6
                    Text { textFormat: Text.PlainText; objectName: "availableHeading"; text: LocalString.tr("Available Batches (", LocalString.revision) + root.availableCount + ")"; font.bold: true }
                    Repeater {
                        model: root.available
                        delegate: Rectangle {
                            id: batchRow
                            required property var record
                            required property int index
                            objectName: "batchRow_" + batchRow.record.id
                            visible: batchRow.index < 3
                            readonly property bool selected: root.form.selectedBatchId === batchRow.record.id
                            readonly property string expiry: batchRow.record.expiryDate ? StockUi.expiryState(batchRow.record.expiryDate) : ""
                            width: parent.width
                            height: 48
                            radius: 8
                            color: selected ? "#E3F2FD" : "white"
                            border.color: selected ? "#1976D2" : "#E0E0E0"
                            border.width: selected ? 2 : 1
                            MouseArea { anchors.fill: parent; onClicked: root.tapBatch(batchRow.record.id) }
                            Row {
                                x: 8
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                KIcon { name: parent.parent.selected ? "check_circle" : "radio_unchecked"; size: 18; color: "#1976D2" }
                                Column {
                                    Text { textFormat: Text.PlainText; text: batchRow.record.batchNumber ? batchRow.record.batchNumber : (LocalString.tr("od_batch", LocalString.revision) + " #") + batchRow.record.id; font.bold: true }
                                    Row {
                                        spacing: 6
                                        Text { textFormat: Text.PlainText; text: LocalString.tr("Qty: ", LocalString.revision) + Math.round(batchRow.record.availableQuantity); color: "green"; font.pixelSize: 11 }
                                        Text {
                                            textFormat: Text.PlainText
                                            visible: batchRow.record.expiryDate !== undefined && batchRow.record.expiryDate !== null
                                            text: visible ? StockUi.formatDate(batchRow.record.expiryDate) : ""
                                            color: parent.parent.parent.parent.expiry === "expiringSoon" ? "orange" : "green"
                                            font.pixelSize: 11
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "moreBatches"
                        visible: root.availableCount > 3
                        text: "+" + (root.availableCount - 3) + LocalString.tr(" more batches", LocalString.revision)
                        color: "#1976D2"
                    }
                }
            }

            Rectangle {
                objectName: "newBatchForm"
                visible: !root.showSelector
                width: parent.width
                height: newForm.implicitHeight + 20
                radius: 8
                color: "#F5F5F5"
                GridLayout {
                    id: newForm
                    x: 10; y: 10
                    width: parent.width - 20
                    columns: root.compact ? 1 : 2
                    RowLayout {
                        Layout.columnSpan: root.compact ? 1 : 2
                        Text { textFormat: Text.PlainText; text: LocalString.tr("Track Manufacturing Date", LocalString.revision); Layout.fillWidth: true }
                        Switch {
                            objectName: "trackMfgSwitch"
                            checked: root.form ? root.form.trackManufacturingDate : true
                            onToggled: root.setTrackManufacturingDate(checked)
                        }
                    }
                    MyTextField {
                        objectName: "batchNumber"
                        Layout.fillWidth: true
                        name: LocalString.tr("Batch Number", LocalString.revision)
                        hintText: LocalString.tr("Auto-generated if empty", LocalString.revision)
                        text: root.form ? root.form.batchNumberText : ""
                        onEdited: (t) => root.form.batchNumberText = t
                    }
                    MyTextField {
                        Layout.fillWidth: true
                        visible: root.form && root.form.trackManufacturingDate
                        name: LocalString.tr("Manufacturing Date", LocalString.revision)
                        hintText: LocalString.tr("Select date", LocalString.revision)
                        readOnly: true
                        text: root.form ? root.form.batchManufacturingDateText : ""
                        onTapped: mfgPicker.open()
                    }
                    MyTextField {
                        Layout.fillWidth: true
                        name: LocalString.tr("Expiry Date", LocalString.revision)
                        hintText: LocalString.tr("Select date", LocalString.revision)
                        readOnly: true
                        text: root.form ? root.form.batchExpiryDateText : ""
                        onTapped: expiryPicker.open()
                    }
                    MyTextField {
                        objectName: "batchPurchasePrice"
                        Layout.fillWidth: true
                        visible: !root.compact
                        name: LocalString.tr("Purchase Price", LocalString.revision)
                        hintText: LocalString.tr("Cost per unit", LocalString.revision)
                        keyboardType: "decimal"; numberRule: "amountOrZero"; numberOptional: true
                        text: root.form ? root.form.purchasePriceText : ""
                        onEdited: (t) => root.form.purchasePriceText = t
                    }
                }
            }

            CustomButtons {
                objectName: "viewAllBatches"
                visible: root.isEdit && root.product !== null
                label: LocalString.tr("View All Batches", LocalString.revision)
                icon: "list"
                onTapped: root.viewAllBatches()
            }
        }
    }

    StockDatePopup {
        id: expiryPicker
        helpText: LocalString.tr("Select Expiry Date", LocalString.revision)
        firstDate: new Date()
        lastDate: new Date(2100, 0, 1)
        initialDate: root.form && root.form.batchExpiryDate ? root.form.batchExpiryDate
                                                            : new Date(Date.now() + 365 * 24 * 3600 * 1000)
        onPicked: (date) => root.pickExpiry(date)
    }
    StockDatePopup {
        id: mfgPicker
        helpText: LocalString.tr("Select Manufacturing Date", LocalString.revision)
        firstDate: new Date(2000, 0, 1)
        lastDate: new Date()
        initialDate: root.form && root.form.batchManufacturingDate ? root.form.batchManufacturingDate : new Date()
        onPicked: (date) => root.pickManufacturing(date)
    }
}
