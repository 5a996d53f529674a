import QtQuick
import QtQuick.Controls
import Kiravo

// One milk batch with its allocations; an available batch can be edited or deleted. Only the batch
// the screen was opened for is shown.
Page {
    id: page
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "batchDetailScreen"
    readonly property var args: Navigator.arguments
    readonly property string batchId: args && typeof args === "object" && args.batchId !== undefined && args.batchId !== null ? String(args.batchId) : ""
    property var controller: MilkScreens.controller("initBatchesBindings", "milk::MilkBatchController")
    function ctl() { return controller ? controller : idle }
    MilkStockIdle { id: idle }
    readonly property var slot: controller ? ctl().selected : null
    readonly property bool holds: !!slot && slot.recordId === batchId && slot.loaded
    readonly property var b: holds ? slot.record : ({})
    readonly property bool expired: holds && ctl().expired(b.expiryDate)
    readonly property bool soon: holds && !expired && ctl().expiringSoon(b.expiryDate)
    function q(v) { return (Number(v) || 0).toFixed(2) + " " + MilkScreens.unitWord(page.b.unit || "L", LocalString.revision) }
    Component.onCompleted: if (controller) ctl().open(batchId)
    Connections {
        target: page.controller
        function onRemoveFinished(ok) { if (ok) Navigator.pop() }
    }

    header: MilkAppBar { title: tt("mst_batch_details") }

    BusyIndicator { anchors.centerIn: parent; running: !!page.slot && page.slot.isLoading && !page.holds; visible: running }
    Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: tt("mst_batch_not_found"); color: "grey"; visible: !page.holds && !(page.slot && page.slot.isLoading) }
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
                    Text { textFormat: Text.PlainText; text: tt("mst_batch_information"); font.bold: true; font.pixelSize: 15 }
                    Repeater {
                        model: [[tt("mst_batch_number"), page.b.batchNumber || (tt("mst_batch") + page.b.id), true], [tt("menu_product"), page.b.productName || LocalString.tr("N/A", LocalString.revision), true],
                                [tt("variant"), page.b.variantName || "", !!page.b.variantName], [tt("mst_production_date"), page.b.productionDate ? MilkScreens.dateTime(String(page.b.productionDate), LocalString.revision) : LocalString.tr("N/A", LocalString.revision), true],
                                [tt("mst_expiry_date"), page.b.expiryDate ? MilkScreens.dateTime(String(page.b.expiryDate), LocalString.revision) : LocalString.tr("N/A", LocalString.revision), true], [tt("mst_status"), page.b.status ? MilkScreens.codeText(page.b.status, LocalString.revision) : LocalString.tr("N/A", LocalString.revision), true],
                                [tt("mst_initial_quantity"), page.q(page.b.initialQuantity), true], [tt("mst_available_quantity"), page.q(page.b.availableQuantity), true]]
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
                               text: page.expired ? tt("mst_this_batch_has_expired") : tt("mst_this_batch_is_expiring_soon_within_3_days") }
                    }
                }
            }
            CustomContainer {
                visible: (page.b.allocations || []).length > 0
                width: parent.width; height: visible ? alloc.height + 24 : 0; radius: 12; elevation: 1
                Column {
                    id: alloc
                    x: 12; y: 12; width: parent.width - 24; spacing: 6
                    Text { textFormat: Text.PlainText; text: tt("mst_batch_allocations"); font.bold: true; font.pixelSize: 15 }
                    Repeater {
                        model: page.b.allocations || []
                        delegate: Column {
                            Text { textFormat: Text.PlainText; text: tt("mst_dispatch") + (modelData.dispatchId || LocalString.tr("N/A", LocalString.revision)); font.bold: true }
                            Text { textFormat: Text.PlainText; text: tt("mst_allocated") + (Number(modelData.allocatedQuantity) || 0).toFixed(2) + " " + MilkScreens.unitWord(page.b.unit || "L", LocalString.revision) }
                            Text { textFormat: Text.PlainText; visible: !!modelData.status; text: tt("mst_status_2") + MilkScreens.codeText(modelData.status || "", LocalString.revision); font.italic: true }
                        }
                    }
                }
            }
            CustomButtons { objectName: "editBatch"; visible: page.b.status === "AVAILABLE"; label: tt("mst_edit_batch"); color: "#1E88E5"; buttonWidth: parent.width
                            onTapped: Navigator.push("/milkDistribution/batches/edit", { batchId: Number(page.batchId) }) }
            CustomButtons { objectName: "deleteBatch"; visible: page.b.status === "AVAILABLE"; label: tt("mst_delete_batch"); color: "#E53935"; buttonWidth: parent.width
                            onTapped: confirm.open() }
        }
    }
    Dialog {
        id: confirm
        DialogKeys.onReturnPressed: { confirm.close(); page.ctl().remove(page.batchId) }
        DialogKeys.onEscapePressed: confirm.close()
        objectName: "deleteBatchDialog"
        title: tt("mst_delete_batch")
        modal: true
        anchors.centerIn: Overlay.overlay
        width: 400
        Text { textFormat: Text.PlainText; width: parent.width; wrapMode: Text.Wrap
               text: tt("mst_are_you_sure_you_want_to_delete_this_batch_t") }
        footer: DialogButtonBox {
            Button { text: tt("cancel_lbl"); flat: true; onClicked: confirm.close() }
            Button { objectName: "confirmDeleteBatch"; text: tt("del"); flat: true; onClicked: { confirm.close(); page.ctl().remove(page.batchId) } }
        }
    }
}
