import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The batches of one product (or of a variant whose stock is kept per variant): header with totals,
// filter chips, batch cards with history and stock change, and the new-batch form.
Rectangle {
    id: root
    objectName: "batchListScreen"
    property var dialog
    property var product: ({})
    property var variant: null
    property var controller: Registry.get("BatchController")
    property var dialogs: Window.window && Window.window.utilsWidget ? Window.window.utilsWidget : ownDialogs
    property string selectedFilter: "all"
    readonly property real winW: Window.window ? Window.window.width : width
    readonly property real winH: Window.window ? Window.window.height : height
    readonly property var targetVariant: variant && product.isProductWiseStock === false ? variant.id : null
    // The batches the filter shows (the controller's keyed model, following the filter chosen here).
    readonly property var shown: controller ? controller.shownBatches : null
    onSelectedFilterChanged: if (controller) controller.listFilter = selectedFilter
    onControllerChanged: if (controller) controller.listFilter = selectedFilter
    property var historyBatch: null
    property var stockBatch: null
    implicitWidth: 640
    implicitHeight: 600
    color: "white"

    UtilsWidget { id: ownDialogs }
    ProductActions {
        id: batchActions
        onFinished: (tag, ok) => { if (tag === "batchStock" && ok) root.fetch() }
    }

    function fetch() {
        if (controller && product && product.id !== undefined)
            controller.loadBatches(product.id, targetVariant)
    }
    Component.onCompleted: {
        if (controller) controller.listFilter = selectedFilter
        Qt.callLater(fetch)
    }

    function openCreate() {
        controller.clearBatchForm()
        dialogs.showTavoStickyButtonDialogBox(createBar, createBody, { width: winW * 0.4, barrier: true })
    }

    Connections {
        target: root.controller
        function onDatePickerRequested(kind, helpText, firstDate, lastDate, initialDate) {
            datePopup.kind = kind
            datePopup.helpText = helpText
            datePopup.firstDate = firstDate
            datePopup.lastDate = lastDate
            datePopup.initialDate = initialDate
            datePopup.open()
        }
    }
    StockDatePopup {
        id: datePopup
        property string kind: ""
        onPicked: (date) => kind === "manufacturing" ? root.controller.pickManufacturingDate(date) : root.controller.pickExpiryDate(date)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6
        TavoToolBar {
            Layout.fillWidth: true
            title: (LocalString.tr("mst_batches", LocalString.revision) + " - ") + (root.product && root.product.name ? root.product.name : LocalString.tr("Product", LocalString.revision))
            showBackButton: false
            ToolButton { objectName: "refreshBatches"; text: "⟳"; ToolTip.visible: hovered; ToolTip.text: LocalString.tr("Refresh", LocalString.revision); onClicked: root.fetch() }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 10
            Rectangle {
                Layout.preferredWidth: 50; Layout.preferredHeight: 50; radius: 8; color: "#F2F2F2"; clip: true
                Image { anchors.fill: parent; visible: !!(root.product && root.product.productImage); fillMode: Image.PreserveAspectCrop
                        source: root.product && root.product.productImage ? MediaUtils.resolveProductImageUrl(root.product.productImage) : "" }
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: !(root.product && root.product.productImage); text: "📦"; color: "grey" }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Text { textFormat: Text.PlainText; text: root.product && root.product.name ? root.product.name : LocalString.tr("Product", LocalString.revision); font.bold: true }
                Text { textFormat: Text.PlainText; visible: root.variant !== null; text: (LocalString.tr("variant", LocalString.revision) + ": ") + (root.variant ? root.variant.name : "") }
                Text { textFormat: Text.PlainText; objectName: "batchTotalStock"; text: (LocalString.tr("products_total_stock", LocalString.revision) + ": ") + (root.controller ? root.controller.totalAvailableQuantity.toFixed(1) : "0.0") }
            }
            Rectangle {
                radius: 10; color: "#0E7CF4"
                implicitWidth: bc.implicitWidth + 14; implicitHeight: 26
                Text { textFormat: Text.PlainText; id: bc; anchors.centerIn: parent; color: "white"; text: (root.controller ? root.controller.batches.count : 0) + (" " + LocalString.tr("mst_batches", LocalString.revision)) }
            }
            Rectangle {
                visible: root.controller && root.controller.expiredBatchesCount > 0
                radius: 10; color: "#E53935"
                implicitWidth: ec.implicitWidth + 14; implicitHeight: 26
                Text { textFormat: Text.PlainText; id: ec; anchors.centerIn: parent; color: "white"; text: (root.controller ? root.controller.expiredBatchesCount : 0) + (" " + LocalString.tr("bt_expired", LocalString.revision)) }
            }
        }
        Row {
            Layout.leftMargin: 10
            spacing: 6
            Repeater {
                model: [["all", "all"], ["available", "chn_available"], ["expiringSoon", "bt_expiring_soon"], ["expired", "bt_expired"]]
                Rectangle {
                    objectName: "batchFilter_" + modelData[0]
                    readonly property bool chosen: root.selectedFilter === modelData[0]
                    radius: 14; height: 28; width: bf.implicitWidth + 24
                    color: chosen ? "#0E7CF4" : "#EEEEEE"
                    Text { textFormat: Text.PlainText; id: bf; anchors.centerIn: parent; text: LocalString.tr(modelData[1], LocalString.revision); color: parent.chosen ? "white" : "#212529"; font.bold: parent.chosen }
                    MouseArea { anchors.fill: parent; onClicked: root.selectedFilter = modelData[0] }
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: root.controller && root.controller.isLoading; visible: running }
            Column {
                anchors.centerIn: parent
                spacing: 8
                visible: !(root.controller && root.controller.isLoading) && !(root.shown && root.shown.count > 0)
                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "📦"; font.pixelSize: 48; color: "grey" }
                // A failed read with nothing to keep says so, never "no batches".
                Text { textFormat: Text.PlainText; objectName: "batchEmptyText"; anchors.horizontalCenter: parent.horizontalCenter
                       text: !root.controller ? ""
                             : root.controller.batchesLoadFailed && root.controller.batches.count === 0
                               ? LocalString.tr("batches_load_failed", LocalString.revision)
                               : (LocalString.revision, root.controller.emptyTextFor(root.selectedFilter)) }
                Button {
                    objectName: "createFirstBatch"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: root.selectedFilter === "all" && root.product && root.product.id !== undefined
                    text: LocalString.tr("products_create_first_batch", LocalString.revision)
                    onClicked: root.openCreate()
                }
            }
            ListView {
                id: list
                anchors.fill: parent
                anchors.margins: 10
                visible: !(root.controller && root.controller.isLoading) && !!root.shown && root.shown.count > 0
                clip: true; spacing: 8
                model: root.shown
                delegate: Rectangle {
                    id: batch
                    required property var record
                    objectName: "batchCard"
                    width: list.width
                    height: col.implicitHeight + 16
                    radius: 10; border.color: "#E0E0E0"
                    ColumnLayout {
                        id: col
                        x: 10; y: 8; width: parent.width - 20
                        RowLayout {
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: batch.record.displayName; font.bold: true }
                            ExpiryStatusIndicator { expiryDate: batch.record.expiryDate }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: ("● " + LocalString.tr("chn_available", LocalString.revision) + " ") + Number(batch.record.availableQuantity || 0).toFixed(1); color: batch.record.hasStock ? "#43A047" : "#E53935" }
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: ("● " + LocalString.tr("products_reserved", LocalString.revision) + " ") + Number(batch.record.reservedQuantity || 0).toFixed(1); color: "#FB8C00" }
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: ("● " + LocalString.tr("products_sold", LocalString.revision) + " ") + Number(batch.record.soldQuantity || 0).toFixed(1); color: "#1E88E5" }
                        }
                        RowLayout {
                            Text { textFormat: Text.PlainText; visible: batch.record.formattedManufacturingDate !== ""; text: (LocalString.tr("products_mfg", LocalString.revision) + ": ") + batch.record.formattedManufacturingDate }
                            Text { textFormat: Text.PlainText; visible: batch.record.purchasePrice !== undefined; text: (LocalString.tr("products_cost", LocalString.revision) + ": ₹") + Number(batch.record.purchasePrice || 0).toFixed(2) }
                            Item { Layout.fillWidth: true }
                            Button {
                                text: LocalString.tr("History", LocalString.revision)
                                onClicked: { root.historyBatch = batch.record; root.dialogs.showTavoDialog(historyDialog, { width: root.winW * 0.4 }) }
                            }
                            Button {
                                text: LocalString.tr("upd_st", LocalString.revision)
                                onClicked: { root.stockBatch = batch.record; root.dialogs.showTavoDialog(stockDialog, { width: root.winW * 0.35 }) }
                            }
                        }
                    }
                }
            }
            RoundButton {
                objectName: "addBatchButton"
                anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 16
                visible: root.product && root.product.id !== undefined
                text: ("+ " + LocalString.tr("Add Batch", LocalString.revision))
                onClicked: root.openCreate()
            }
        }
    }

    Component {
        id: createBody
        ColumnLayout {
            width: root.winW * 0.4 - 40
            Text { textFormat: Text.PlainText; Layout.alignment: Qt.AlignHCenter; text: LocalString.tr("Create New Batch", LocalString.revision); font.bold: true; font.pixelSize: 16 }
            Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
            BatchFormFields { Layout.fillWidth: true; controller: root.controller }
        }
    }
    Component {
        id: createBar
        Button {
            id: createButton
            objectName: "createBatchButton"
            property var dialog
            width: root.winW * 0.4 - 40
            enabled: !(root.controller && root.controller.isCreating)
            text: root.controller && root.controller.isCreating ? "…" : LocalString.tr("mst_create_batch", LocalString.revision)
            onClicked: root.controller.submitCreate(root.product.id, root.targetVariant)
            Connections {
                target: root.controller
                function onCreated(ok) { if (ok && createButton.dialog) createButton.dialog.closeWith(true) }
            }
        }
    }
    Component {
        id: stockDialog
        ColumnLayout {
            property var dialog
            property string direction: "ADD"
            width: root.winW * 0.35 - 40
            Text { textFormat: Text.PlainText; Layout.alignment: Qt.AlignHCenter; text: (LocalString.tr("upd_st", LocalString.revision) + " – ") + (root.stockBatch ? root.stockBatch.displayName : ""); font.bold: true }
            Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
            Rectangle {
                Layout.fillWidth: true; implicitHeight: 40; radius: 8; color: "#EEEEEE"
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: (LocalString.tr("curr_stock", LocalString.revision) + " ") + Number(root.stockBatch ? root.stockBatch.availableQuantity || 0 : 0).toFixed(1) }
            }
            Row {
                Button { text: LocalString.tr("products_add_stock", LocalString.revision); palette.button: parent.parent.direction === "ADD" ? "#43A047" : "#EEEEEE"; onClicked: parent.parent.direction = "ADD" }
                Button { text: LocalString.tr("products_remove_stock", LocalString.revision); palette.button: parent.parent.direction === "REMOVE" ? "#E53935" : "#EEEEEE"; onClicked: parent.parent.direction = "REMOVE" }
            }
            MyTextField { id: qty; Layout.fillWidth: true; name: LocalString.tr("mst_quantity", LocalString.revision); hintText: LocalString.tr("mst_enter_quantity", LocalString.revision); keyboardType: "decimal"; autofocus: true
                          numberRule: "quantity" }
            Button {
                Layout.fillWidth: true
                text: parent.direction === "ADD" ? LocalString.tr("products_add_stock", LocalString.revision) : LocalString.tr("products_remove_stock", LocalString.revision)
                onClicked: {
                    qty.validate()
                    if (!root.controller.checkStockChange(qty.text))
                        return
                    batchActions.batchStockChange(root.product.id, root.stockBatch.id, parent.direction, qty.text)
                    parent.dialog.closeWith(true)
                }
            }
        }
    }
    Component {
        id: historyDialog
        ColumnLayout {
            id: historyBox
            property var dialog
            property var items: []
            property bool loading: true
            width: root.winW * 0.4 - 40
            Component.onCompleted: if (root.historyBatch) root.controller.loadHistory(root.historyBatch.id)
            Connections {
                target: root.controller
                function onHistoryReady(batchId, items) { historyBox.items = items; historyBox.loading = false }
            }
            Text { textFormat: Text.PlainText; text: (LocalString.tr("products_batch_history", LocalString.revision) + " – ") + (root.historyBatch ? root.historyBatch.displayName : ""); font.bold: true }
            BusyIndicator { visible: historyBox.loading; running: visible }
            Text { textFormat: Text.PlainText; visible: !historyBox.loading && historyBox.items.length === 0; text: LocalString.tr("products_no_history_available", LocalString.revision); color: "grey" }
            Column {
                Layout.fillWidth: true
            Repeater {
                model: historyBox.items
                RowLayout {
                    readonly property var row: root.controller.historyRow(modelData)
                    width: parent.width
                    Text { textFormat: Text.PlainText; text: row.incoming ? "⊕" : "⊖"; color: row.incoming ? "#43A047" : "#E53935" }
                    Column { Layout.fillWidth: true; Text { textFormat: Text.PlainText; text: row.title } Text { textFormat: Text.PlainText; text: row.subtitle; color: "grey"; font.pixelSize: 11 } }
                    Text { textFormat: Text.PlainText; text: row.amount; color: row.incoming ? "#43A047" : "#E53935"; font.bold: true }
                }
            }
            }
        }
    }
}
