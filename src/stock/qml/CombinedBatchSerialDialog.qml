import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The cashier's batch and serial choice for one cart line, then a checklist against the goods. Closes its
// dialog with the chosen result (a map with batchId, batchNumber, dates and serialNumbers).
Rectangle {
    id: root
    property var dialog: null
    property int productId: 0
    property var variantId: undefined
    property int quantity: 1
    property bool allowBatchSelection: false
    property bool requiresSerialNumber: false
    property string productName: ""
    readonly property alias selection: st

    objectName: "combinedBatchSerialDialog"
    implicitWidth: 720
    implicitHeight: Math.min(Window.height > 0 ? Window.height * 0.8 : 640, 640)
    color: "white"
    radius: 12

    CombinedBatchSerialState {
        id: st
        quantity: root.quantity
        allowBatchSelection: root.allowBatchSelection
        requiresSerialNumber: root.requiresSerialNumber
        productName: root.productName
        onFinished: (result) => { if (root.dialog) root.dialog.closeWith(result) }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            height: 52
            color: Theme.primary
            radius: 12
            Row {
                anchors.verticalCenter: parent.verticalCenter
                x: 16
                spacing: 8
                KIcon { name: "inventory"; color: "white"; size: 22 }
                Text { textFormat: Text.PlainText; objectName: "dialogTitle"; text: st.title; color: "white"; font.bold: true; font.pixelSize: 16 }
            }
        }

        Row {
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: 10
            spacing: 8
            Repeater {
                model: [LocalString.tr("Selection", LocalString.revision), LocalString.tr("Verification", LocalString.revision)]
                delegate: Row {
                    spacing: 8
                    readonly property bool reached: index === 0 || st.currentStep === 1
                    Rectangle {
                        visible: index === 1
                        width: 40; height: 2
                        anchors.verticalCenter: parent.verticalCenter
                        color: st.currentStep === 1 ? Theme.primary : "#BDBDBD"
                    }
                    KIcon { name: index === st.currentStep ? "circle" : "check"; color: parent.reached ? Theme.primary : "#9E9E9E"; size: 16 }
                    Text { textFormat: Text.PlainText; text: modelData; color: parent.reached ? Theme.primary : "#9E9E9E"; font.bold: true }
                }
            }
        }

        // Selection step: both panels stay built across the steps, so their choices survive "Back".
        RowLayout {
            objectName: "selectionStep"
            visible: st.currentStep === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 12
            spacing: 12
            ColumnLayout {
                visible: root.allowBatchSelection
                Layout.fillWidth: true
                Layout.fillHeight: true
                Text { textFormat: Text.PlainText; text: LocalString.tr("Batch Selection", LocalString.revision); font.bold: true }
                BatchSelectionWidget {
                    objectName: "batchPanel"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    productId: root.productId
                    variantId: root.variantId
                    active: root.allowBatchSelection
                    onBatchSelected: (result) => st.onBatchSelected(result)
                }
            }
            Rectangle {
                visible: root.allowBatchSelection && root.requiresSerialNumber
                width: 1
                Layout.fillHeight: true
                color: "#E0E0E0"
            }
            ColumnLayout {
                visible: root.requiresSerialNumber
                Layout.fillWidth: true
                Layout.fillHeight: true
                Row {
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: LocalString.tr("Serial Selection", LocalString.revision); font.bold: true }
                    KIcon { objectName: "serialLock"; visible: root.allowBatchSelection && !st.batchChosen; name: "lock"; color: "orange"; size: 16 }
                }
                SerialSelectionWidget {
                    objectName: "serialPanel"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    productId: root.productId
                    variantId: root.variantId
                    quantity: root.quantity
                    batchId: st.selectedBatch.batchId
                    batchNumber: st.selectedBatch.batchNumber !== undefined ? st.selectedBatch.batchNumber : ""
                    enabledPanel: root.requiresSerialNumber && (!root.allowBatchSelection || st.batchChosen)
                    onSerialSelected: (result) => st.onSerialSelected(result)
                }
            }
        }

        // Verification step.
        Flickable {
            objectName: "verificationStep"
            visible: st.currentStep === 1
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 12
            contentHeight: verifyColumn.implicitHeight
            clip: true
            Column {
                id: verifyColumn
                width: parent.width
                spacing: 10
                Rectangle {
                    width: parent.width
                    height: card.implicitHeight + 20
                    radius: 8
                    border.color: "#E0E0E0"
                    Column {
                        id: card
                        x: 10; y: 10
                        spacing: 6
                        Text { textFormat: Text.PlainText; text: root.productName !== "" ? root.productName : LocalString.tr("Product", LocalString.revision); font.bold: true; font.pixelSize: 15 }
                        Text {
                            textFormat: Text.PlainText
                            visible: st.finalResult.batchId !== undefined && (st.finalResult.batchNumber || "") !== ""
                            text: LocalString.tr("Batch Number", LocalString.revision) + ": " + (st.finalResult.batchNumber || "")
                        }
                        Text {
                            textFormat: Text.PlainText
                            readonly property var serials: st.finalResult.serialNumbers || []
                            visible: serials.length > 0
                            text: LocalString.tr("Serial Numbers", LocalString.revision) + ": " + (serials.length === 1 ? serials[0]
                                  : LocalString.tr("stock_n_serials", LocalString.revision).arg(serials.length) + "\n" + serials.map(s => "• " + s).join("\n"))
                        }
                        Text {
                            textFormat: Text.PlainText
                            visible: st.finalResult.expiryDate !== undefined
                            text: LocalString.tr("Expiry Date", LocalString.revision) + ": " + (visible ? StockUi.formatDate(st.finalResult.expiryDate) : "")
                            color: visible ? StockUi.expiryColor(st.finalResult.expiryDate) : "black"
                        }
                    }
                }
                Rectangle {
                    width: parent.width
                    height: instructions.implicitHeight + 20
                    radius: 8
                    color: "#FFF8E1"
                    Column {
                        id: instructions
                        x: 10; y: 10
                        width: parent.width - 20
                        Text { textFormat: Text.PlainText; text: LocalString.tr("Verification Checklist", LocalString.revision); font.bold: true }
                        Text { textFormat: Text.PlainText; width: parent.width; wrapMode: Text.Wrap; text: LocalString.tr("Please verify the following items on the physical product on your shelf:", LocalString.revision) }
                    }
                }
                Text { textFormat: Text.PlainText; text: LocalString.tr("Check each item:", LocalString.revision); font.bold: true }
                Repeater {
                    model: st.checks
                    delegate: Rectangle {
                        id: checkCard
                        required property var record
                        objectName: "check_" + checkCard.record.key
                        width: verifyColumn.width
                        height: checkRow.implicitHeight + 16
                        radius: 8
                        color: checkCard.record.checked ? "#E8F5E9" : "white"
                        border.color: checkCard.record.checked ? "#4CAF50" : "#BDBDBD"
                        MouseArea { anchors.fill: parent; onClicked: st.toggleCheck(checkCard.record.key) }
                        Row {
                            id: checkRow
                            x: 8; y: 8
                            spacing: 8
                            CheckBox {
                                checked: checkCard.record.checked
                                onToggled: st.setCheck(checkCard.record.key, checked)
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                Text {
                                    textFormat: Text.PlainText
                                    text: checkCard.record.title + (checkCard.record.checked ? "  ✓" : "")
                                    font.strikeout: checkCard.record.checked
                                    color: checkCard.record.checked ? "#9E9E9E" : "black"
                                }
                                Text { textFormat: Text.PlainText; visible: !checkCard.record.checked; text: checkCard.record.description; color: "#757575"; font.pixelSize: 11 }
                            }
                        }
                    }
                }
            }
        }

        // Action areas.
        Column {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 6
            Text {
                textFormat: Text.PlainText
                objectName: "selectionHint"
                visible: st.currentStep === 0 && st.hint !== ""
                text: st.hint
                color: "orange"
                font.italic: true
            }
            CustomButtons {
                objectName: "nextButton"
                visible: st.currentStep === 0
                label: LocalString.tr("Next", LocalString.revision)
                opacity: st.isProcessing || !st.canConfirm ? 0.5 : 1
                onTapped: st.handleConfirm()
            }
            Rectangle {
                visible: st.currentStep === 1 && st.isVerificationComplete
                width: parent.width
                height: 36
                radius: 8
                color: "#4CAF50"
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; color: "white"; text: "✓ " + LocalString.tr("All items verified! Ready to add to cart.", LocalString.revision) }
            }
            Row {
                visible: st.currentStep === 1
                spacing: 10
                CustomButtons {
                    objectName: "backButton"
                    label: LocalString.tr("Back", LocalString.revision)
                    icon: "arrow_back"
                    onTapped: st.handleBackToSelection()
                }
                CustomButtons {
                    objectName: "verifiedButton"
                    label: st.isProcessing ? LocalString.tr("Verifying...", LocalString.revision) : LocalString.tr("Verified ✓", LocalString.revision)
                    icon: "verified"
                    color: st.isVerificationComplete ? "#4CAF50" : "white"
                    textColor: st.isVerificationComplete ? "white" : "#212529"
                    onTapped: st.handleVerified()
                }
            }
        }
    }
}
