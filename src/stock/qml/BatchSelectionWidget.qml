import QtQuick
import QtQuick.Controls
import Kiravo

// The batch list of the combined dialog: available batches, earliest expiry first, the first one chosen
// by itself; every choice is reported.
Item {
    id: root
    property int productId: 0
    property var variantId: undefined
    property bool active: true
    readonly property alias selector: selector
    signal batchSelected(var result)

    BatchListSelector {
        id: selector
        productId: root.productId
        variantId: root.variantId
        onBatchSelected: (result) => root.batchSelected(result)
    }
    Component.onCompleted: if (active) selector.start()

    Column {
        anchors.centerIn: parent
        visible: selector.isLoading
        spacing: 6
        BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: selector.isLoading }
        Text { textFormat: Text.PlainText; text: LocalString.tr("Loading batches...", LocalString.revision) }
    }
    Column {
        objectName: "batchError"
        anchors.centerIn: parent
        visible: !selector.isLoading && selector.errorMessage !== ""
        spacing: 6
        KIcon { name: "error"; color: "red"; size: 28; anchors.horizontalCenter: parent.horizontalCenter }
        Text { textFormat: Text.PlainText; text: LocalString.tr(selector.errorMessage, LocalString.revision); color: "red"; wrapMode: Text.Wrap; width: root.width - 20 }
        CustomButtons { label: LocalString.tr("Retry", LocalString.revision); onTapped: selector.loadBatches(true) }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "noBatches"
        anchors.centerIn: parent
        visible: !selector.isLoading && selector.errorMessage === "" && selector.batches.count === 0
        text: LocalString.tr("No batches available for this product", LocalString.revision)
    }
    ListView {
        objectName: "batchList"
        anchors.fill: parent
        visible: !selector.isLoading && selector.errorMessage === ""
        clip: true
        spacing: 8
        model: selector.batches
        delegate: Rectangle {
            id: batchCard
            required property var record
            objectName: "batchCard_" + batchCard.record.id
            width: ListView.view.width
            height: cardColumn.implicitHeight + 16
            radius: 8
            color: batchCard.record.isSelected ? "#E3F2FD" : "white"
            border.color: batchCard.record.isSelected ? "#1976D2" : "#E0E0E0"
            border.width: batchCard.record.isSelected ? 2 : 1
            MouseArea { anchors.fill: parent; onClicked: selector.handleBatchSelection(batchCard.record.index) }
            Column {
                id: cardColumn
                x: 8; y: 8
                spacing: 4
                Row {
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: batchCard.record.batchNumber; font.bold: true }
                    Rectangle {
                        visible: batchCard.record.isAuto
                        width: autoText.implicitWidth + 8; height: autoText.implicitHeight + 2
                        radius: 4; color: "orange"
                        Text { textFormat: Text.PlainText; id: autoText; anchors.centerIn: parent; text: LocalString.tr("mcode_AUTO", LocalString.revision); color: "white"; font.pixelSize: 10 }
                    }
                    KIcon { visible: batchCard.record.isSelected; name: "check_circle"; color: "#1976D2"; size: 16 }
                }
                Row {
                    visible: batchCard.record.expiryText !== undefined
                    spacing: 4
                    KIcon { name: "calendar"; size: 14; color: batchCard.record.expiringSoon ? "orange" : "#9E9E9E" }
                    Text { textFormat: Text.PlainText; text: LocalString.tr("Expires: ", LocalString.revision) + (batchCard.record.expiryText || "") }
                    Rectangle {
                        visible: batchCard.record.expiringSoon
                        width: daysText.implicitWidth + 8; height: daysText.implicitHeight + 2
                        radius: 4; color: "orange"
                        Text { textFormat: Text.PlainText; id: daysText; anchors.centerIn: parent; text: batchCard.record.daysLeft + (" " + LocalString.tr("stock_days", LocalString.revision)); color: "white"; font.pixelSize: 10 }
                    }
                }
                Text { textFormat: Text.PlainText; text: LocalString.tr("Available: ", LocalString.revision) + batchCard.record.availableText + (" " + LocalString.tr("products_units", LocalString.revision)) }
                Text { textFormat: Text.PlainText; visible: batchCard.record.manufacturingText !== undefined; text: (LocalString.tr("stock_mfg", LocalString.revision) + ": ") + (batchCard.record.manufacturingText || "") }
            }
        }
    }
}
