import QtQuick
import QtQuick.Controls
import Kiravo

// The factory's milk batches with a status filter; a card opens the batch, the add button the form.
Page {
    id: page
    objectName: "batchesListScreen"
    property var controller: MilkScreens.controller("initBatchesBindings", "milk::MilkBatchController")
    readonly property var list: controller ? controller.list : null
    readonly property var rows: list ? list.items : []
    readonly property var tones: ({ AVAILABLE: "#43A047", ALLOCATED: "#1E88E5", EXPIRED: "#E53935", CONSUMED: "#9E9E9E" })
    function q(v) { return (Number(v) || 0).toFixed(2) }
    function openForm() { Navigator.toNamed("/milkDistribution/batches/create", undefined, false) }
    Component.onCompleted: if (controller) controller.applyFilters()

    header: MilkAppBar {
        title: "Batches"
        showBack: false
        RoundButton { objectName: "addBatchButton"; text: "+"; font.pixelSize: 18; onClicked: page.openForm() }
        Item { width: 15; height: 1 }
    }

    BusyIndicator { anchors.centerIn: parent; running: !!page.list && page.list.isLoading && page.rows.length === 0; visible: running }
    Column {
        anchors.centerIn: parent; spacing: 12
        visible: page.rows.length === 0 && !(page.list && page.list.isLoading)
        Text { textFormat: Text.PlainText; text: "📦"; font.pixelSize: 56; color: "grey"; anchors.horizontalCenter: parent.horizontalCenter }
        Text { textFormat: Text.PlainText; objectName: "noBatches"; text: "No batches found"; color: "grey"; font.pixelSize: 16; anchors.horizontalCenter: parent.horizontalCenter }
        CustomButtons { objectName: "createBatchEmpty"; label: "Create Batch"; buttonWidth: 200; anchors.horizontalCenter: parent.horizontalCenter
                        onTapped: page.openForm() }
    }
    Column {
        anchors.fill: parent; anchors.margins: 12; spacing: 10
        visible: page.rows.length > 0
        MilkDropdown { id: filter; width: Math.min(parent.width, 360); label: "Status"; namePrefix: "batchStatusFilter"
                       choices: ["ALL", "AVAILABLE", "ALLOCATED", "EXPIRED", "CONSUMED"]
                       current: page.controller ? page.controller.selectedStatus : "ALL"
                       onChosen: (v) => { page.controller.selectedStatus = v || "ALL"; page.controller.applyFilters() } }
        ListView {
            id: view
            objectName: "batchList"
            width: parent.width; height: parent.height - filter.height - 10
            clip: true; spacing: 8
            model: page.rows
            delegate: CustomContainer {
                readonly property var b: modelData
                readonly property bool expired: page.controller.expired(b.expiryDate)
                readonly property bool soon: !expired && page.controller.expiringSoon(b.expiryDate)
                objectName: "batch_" + b.id
                width: view.width; height: 96; radius: 10; elevation: 1; padding: 10
                onTapped: Navigator.toNamed("/milkDistribution/batches/detail", { batchId: b.id }, false)
                Column {
                    anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; spacing: 2
                    Text { textFormat: Text.PlainText; text: "📦 " + (b.batchNumber || ("Batch " + b.id)); font.bold: true; font.pixelSize: 15 }
                    Text { textFormat: Text.PlainText; text: b.productName || "N/A" }
                    Text { textFormat: Text.PlainText; visible: !!b.variantName; text: "Variant: " + (b.variantName || "") }
                    Row {
                        spacing: 16
                        Text { textFormat: Text.PlainText; text: "📅 Prod: " + (b.productionDate || "N/A"); color: "grey"; font.pixelSize: 12 }
                        Text { textFormat: Text.PlainText; text: "⏳ Exp: " + (b.expiryDate || "N/A"); font.pixelSize: 12
                               color: expired ? "#E53935" : soon ? "#FB8C00" : "grey"; font.weight: expired || soon ? Font.DemiBold : Font.Normal }
                    }
                    Row {
                        Text { textFormat: Text.PlainText; text: "Available: "; font.pixelSize: 12 }
                        Text { textFormat: Text.PlainText; text: page.q(b.availableQuantity) + " / " + page.q(b.initialQuantity) + " " + (b.unit || "")
                               color: "#1E88E5"; font.bold: true; font.pixelSize: 12 }
                    }
                }
                Column {
                    anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; spacing: 4
                    MilkChip { text: b.status || "N/A"; tone: page.tones[b.status] || "#828282"; anchors.right: parent.right }
                    MilkChip { visible: expired || soon; text: expired ? "EXPIRED" : "EXPIRING SOON"; tone: expired ? "#E53935" : "#FB8C00"; anchors.right: parent.right }
                }
            }
        }
    }
}
