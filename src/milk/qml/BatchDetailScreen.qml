import QtQuick
import QtQuick.Controls
import Kiravo

// One milk batch with its allocations; an available batch can be edited or deleted. Only the batch
// the screen was opened for is shown.
Page {
    id: page
    objectName: "batchDetailScreen"
    readonly property var args: Navigator.arguments
    readonly property string batchId: args && typeof args === "object" && args.batchId !== undefined && args.batchId !== null ? String(args.batchId) : ""
    property var controller: MilkScreens.controller("initBatchesBindings", "milk::MilkBatchController")
    readonly property var slot: controller ? controller.selected : null
    readonly property bool holds: !!slot && slot.recordId === batchId && slot.loaded
    readonly property var b: holds ? slot.record : ({})
    readonly property bool expired: holds && controller.expired(b.expiryDate)
    readonly property bool soon: holds && !expired && controller.expiringSoon(b.expiryDate)
    function q(v) { return (Number(v) || 0).toFixed(2) + " " + (page.b.unit || "") }
    Component.onCompleted: if (controller) controller.open(batchId)
    Connections {
        target: page.controller
        function onRemoveFinished(ok) { if (ok) Navigator.pop() }
    }

    header: MilkAppBar { title: "Batch Details" }

    BusyIndicator { anchors.centerIn: parent; running: !!page.slot && page.slot.isLoading && !page.holds; visible: running }
    Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "Batch not found"; color: "grey"; visible: !page.holds && !(page.slot && page.slot.isLoading) }
    Flickable {
        anchors.fill: parent; visible: page.holds
        contentHeight: col.height + 40; clip: true
        Column {
            id: col
            x: 16; y: 16; width: Math.min(page.width - 32, 760); spacing: 12
            CustomContainer {
                width: parent.width; height: info.height + 24; radius: 12; elevation: 1
                Column {
                    id: info
                    x: 12; y: 12; width: parent.width - 24; spacing: 6
                    Text { textFormat: Text.PlainText; text: "Batch Information"; font.bold: true; font.pixelSize: 15 }
                    Repeater {
                        model: [["Batch Number", page.b.batchNumber || ("Batch " + page.b.id), true], ["Product", page.b.productName || "N/A", true],
                                ["Variant", page.b.variantName || "", !!page.b.variantName], ["Production Date", page.b.productionDate || "N/A", true],
                                ["Expiry Date", page.b.expiryDate || "N/A", true], ["Status", page.b.status || "N/A", true],
                                ["Initial Quantity", page.q(page.b.initialQuantity), true], ["Available Quantity", page.q(page.b.availableQuantity), true]]
                        delegate: Row {
                            visible: modelData[2]
                            Text { textFormat: Text.PlainText; width: 120; text: modelData[0] + ":"; color: "grey" }
                            Text { textFormat: Text.PlainText; objectName: "batchInfo_" + modelData[0]; text: modelData[1] }
                        }
                    }
                    Rectangle {
                        visible: page.expired || page.soon
                        width: parent.width; height: visible ? 36 : 0; radius: 8
                        color: page.expired ? "#FFEBEE" : "#FFF3E0"
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; color: page.expired ? "#E53935" : "#FB8C00"
                               text: page.expired ? "⚠ This batch has expired" : "⚠ This batch is expiring soon (within 3 days)" }
                    }
                }
            }
            CustomContainer {
                visible: (page.b.allocations || []).length > 0
                width: parent.width; height: visible ? alloc.height + 24 : 0; radius: 12; elevation: 1
                Column {
                    id: alloc
                    x: 12; y: 12; width: parent.width - 24; spacing: 6
                    Text { textFormat: Text.PlainText; text: "Batch Allocations"; font.bold: true; font.pixelSize: 15 }
                    Repeater {
                        model: page.b.allocations || []
                        delegate: Column {
                            Text { textFormat: Text.PlainText; text: "Dispatch: " + (modelData.dispatchId || "N/A"); font.bold: true }
                            Text { textFormat: Text.PlainText; text: "Allocated: " + (Number(modelData.allocatedQuantity) || 0).toFixed(2) + " " + (page.b.unit || "") }
                            Text { textFormat: Text.PlainText; visible: !!modelData.status; text: "Status: " + (modelData.status || ""); font.italic: true }
                        }
                    }
                }
            }
            CustomButtons { objectName: "editBatch"; visible: page.b.status === "AVAILABLE"; label: "Edit Batch"; color: "#1E88E5"; buttonWidth: parent.width
                            onTapped: Navigator.toNamed("/milkDistribution/batches/edit", { batchId: Number(page.batchId) }, false) }
            CustomButtons { objectName: "deleteBatch"; visible: page.b.status === "AVAILABLE"; label: "Delete Batch"; color: "#E53935"; buttonWidth: parent.width
                            onTapped: confirm.open() }
        }
    }
    Dialog {
        id: confirm
        objectName: "deleteBatchDialog"
        title: "Delete Batch"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: 400
        Text { textFormat: Text.PlainText; width: parent.width; wrapMode: Text.Wrap
               text: "Are you sure you want to delete this batch? This action cannot be undone." }
        footer: DialogButtonBox {
            Button { text: "Cancel"; flat: true; onClicked: confirm.close() }
            Button { objectName: "confirmDeleteBatch"; text: "Delete"; flat: true; onClicked: { confirm.close(); page.controller.remove(page.batchId) } }
        }
    }
}
