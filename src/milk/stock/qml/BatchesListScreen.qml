import QtQuick
import QtQuick.Controls
import Kiravo

// The factory's milk batches with a status filter; a card opens the batch, the add button the form.
Page {
    id: page
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "batchesListScreen"
    property var controller: MilkScreens.controller("initBatchesBindings", "milk::MilkBatchController")
    function ctl() { return controller ? controller : idle }
    MilkStockIdle { id: idle }
    readonly property var list: controller ? ctl().list : null
    readonly property var tones: ({ AVAILABLE: "#43A047", ALLOCATED: "#1E88E5", EXPIRED: "#E53935", CONSUMED: "#9E9E9E" })
    function q(v) { return (Number(v) || 0).toFixed(2) }
    function openForm() { Navigator.push("/milkDistribution/batches/create") }
    // A product filter left by a batch choice elsewhere (a return or a transfer item) is shown and can be cleared.
    readonly property int productFilter: controller ? Number(ctl().selectedProductId) : 0
    function productFilterName() {
        for (const b of (page.list ? page.list.items : [])) if (Number(b.productId) === productFilter && b.productName) return String(b.productName)
        return "#" + productFilter
    }
    function clearProductFilter() { ctl().selectedProductId = 0; ctl().applyFilters() }
    component ProductFilterChip: Row {
        visible: page.productFilter !== 0
        spacing: 6
        MilkChip { objectName: "batchProductFilter"; text: LocalString.tr("mtg_product_filter_n", LocalString.revision).arg(page.productFilterName()); tone: "#1E88E5" }
        Button { objectName: "clearBatchProductFilter"; flat: true; text: "✕ " + page.tt("mtg_clear_filter"); onClicked: page.clearProductFilter() }
    }
    Component.onCompleted: if (controller) ctl().applyFilters()

    header: MilkAppBar {
        title: tt("mst_batches")
        showBack: false
        MilkRefreshButton { busy: !!page.list && page.list.isLoading; onRefresh: if (page.list) page.list.reload() }
        RoundButton { objectName: "addBatchButton"; text: "+"; font.pixelSize: 18; onClicked: page.openForm() }
        Item { width: 15; height: 1 }
    }

    BusyIndicator { anchors.centerIn: parent; running: !!page.list && page.list.isLoading && (!page.list || page.list.count === 0); visible: running }
    Column {
        anchors.centerIn: parent; spacing: 12
        visible: (!page.list || page.list.count === 0) && !(page.list && page.list.isLoading)
        Text { textFormat: Text.PlainText; text: "📦"; font.pixelSize: 56; color: "grey"; anchors.horizontalCenter: parent.horizontalCenter }
        Text { textFormat: Text.PlainText; objectName: "noBatches"; text: tt("mst_no_batches_found"); color: "grey"; font.pixelSize: 16; anchors.horizontalCenter: parent.horizontalCenter }
        ProductFilterChip { anchors.horizontalCenter: parent.horizontalCenter }
        CustomButtons { objectName: "createBatchEmpty"; label: tt("mst_create_batch"); buttonWidth: 200; anchors.horizontalCenter: parent.horizontalCenter
                        onTapped: page.openForm() }
    }
    Column {
        anchors.fill: parent; anchors.margins: 12; spacing: 10
        visible: (!!page.list && page.list.count > 0)
        ProductFilterChip { id: productChip }
        MilkDropdown { id: filter; width: Math.min(parent.width, 360); label: tt("mst_status"); namePrefix: "batchStatusFilter"
                       labels: (c) => MilkScreens.codeText(c, LocalString.revision)
                       choices: ["ALL", "AVAILABLE", "ALLOCATED", "EXPIRED", "CONSUMED"]
                       current: page.controller ? page.ctl().selectedStatus : "ALL"
                       onChosen: (v) => { page.ctl().selectedStatus = v || "ALL"; page.ctl().applyFilters() } }
        ListView {
            id: view
            // Pulled down past its top: refreshed.
            onDragEnded: if (contentY < originY - 80) if (page.list) page.list.reload()
            objectName: "batchList"
            width: parent.width; height: parent.height - filter.height - 10 - (productChip.visible ? productChip.height + 10 : 0)
            clip: true; spacing: 8
            model: page.list
            delegate: CustomContainer {
                required property var record
                readonly property var b: record
                readonly property bool expired: page.ctl().expired(b.expiryDate)
                readonly property bool soon: !expired && page.ctl().expiringSoon(b.expiryDate)
                objectName: "batch_" + b.id
                width: view.width; height: 96; radius: 10; elevation: 1; padding: 10
                onTapped: Navigator.push("/milkDistribution/batches/detail", { batchId: b.id })
                Column {
                    anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; spacing: 2
                    Text { textFormat: Text.PlainText; text: "📦 " + (b.batchNumber || (tt("mst_batch") + b.id)); font.bold: true; font.pixelSize: 15 }
                    Text { textFormat: Text.PlainText; text: b.productName || LocalString.tr("N/A", LocalString.revision) }
                    Text { textFormat: Text.PlainText; objectName: "batchVariant_" + b.id; visible: !!b.variantName; text: tt("mst_variant_2") + (b.variantName || "") }
                    Row {
                        spacing: 16
                        Text { textFormat: Text.PlainText; text: tt("mst_prod") + (b.productionDate ? MilkScreens.dateTime(String(b.productionDate), LocalString.revision) : LocalString.tr("N/A", LocalString.revision)); color: "grey"; font.pixelSize: 12 }
                        Text { textFormat: Text.PlainText; text: tt("mst_exp") + (b.expiryDate ? MilkScreens.dateTime(String(b.expiryDate), LocalString.revision) : LocalString.tr("N/A", LocalString.revision)); font.pixelSize: 12
                               color: expired ? "#E53935" : soon ? "#FB8C00" : "grey"; font.weight: expired || soon ? Font.DemiBold : Font.Normal }
                    }
                    Row {
                        Text { textFormat: Text.PlainText; text: tt("mst_available"); font.pixelSize: 12 }
                        Text { textFormat: Text.PlainText; text: page.q(b.availableQuantity) + " / " + page.q(b.initialQuantity) + " " + MilkScreens.unitWord(b.unit || "L", LocalString.revision)
                               color: "#1E88E5"; font.bold: true; font.pixelSize: 12 }
                    }
                }
                Column {
                    anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; spacing: 4
                    MilkChip { text: b.status ? MilkScreens.codeText(b.status, LocalString.revision) : LocalString.tr("N/A", LocalString.revision); tone: page.tones[b.status] || "#828282"; anchors.right: parent.right }
                    MilkChip { visible: expired || soon; text: expired ? MilkScreens.codeText("EXPIRED", LocalString.revision) : tt("mst_expiring_soon"); tone: expired ? "#E53935" : "#FB8C00"; anchors.right: parent.right }
                }
            }
        }
    }
}
