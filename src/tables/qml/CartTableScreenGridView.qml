import QtQuick
import QtQuick.Controls
import Kiravo

// The live table board: tiles by category, the table actions, merging, the KOT view, the pending
// payment and the billing page of a table.
Page {
    id: screen
    objectName: "cartTableScreen"
    property var board: TableScreens.board()
    property var categories: TableScreens.categories()
    property var tableService: Registry.get("TableService")
    property var tableWrites: Registry.get("TableWrites")
    property var store: Registry.get("StoreController")
    readonly property int rev: Utils.permissionRevision
    readonly property var shape: board.gridShapeFor(width)
    readonly property real scale9: 9 * (0.9 + (Math.max(360, Math.min(1600, width)) - 360) / 1240 * 0.5)
    readonly property var selectedCategory: tableService ? tableService.selectedTableCategoryId : null

    function can(m, a) { return Utils.hasPermission(m, a, rev) }
    function t(key) { return LocalString.tr(key, LocalString.revision) }

    Component.onCompleted: {
        const printer = Registry.get("PrinterController")
        if (printer && typeof printer.getStoreSetting === "function") printer.getStoreSetting(true)
        Qt.callLater(() => { if (screen.categories.tableCategories.count > 0) screen.board.reload() })
        if (screen.categories.tableCategories.count === 0 && screen.tableService && screen.tableService.tables.count === 0)
            screen.board.reload()
    }
    Connections {
        target: screen.categories
        function onTableCategoriesChanged() { screen.board.reload() }
    }
    Connections {
        target: screen.board
        function onTableCartReady(table, isOrderMode, hasKots) { billing.show(table, isOrderMode, hasKots) }
        function onCloseDialogsRequested() { screen.closeDialogs() }
    }

    UtilsWidget { id: dialogs }
    AdminPinPrompt { id: pinPrompt }
    property var openDialogs: []
    Connections {
        target: dialogs
        function onOpened(d) { screen.openDialogs = screen.openDialogs.concat([d]) }
        function onClosed(d, v) { screen.openDialogs = screen.openDialogs.filter(x => x !== d) }
    }
    function closeDialogs() {
        for (const d of openDialogs.slice().reverse()) d.closeWith(undefined)
    }

    // Set by a host whose own bar gives way to this one (the Create Sale page): the back arrow asks it to close.
    property bool closable: false
    signal closeRequested()

    header: TavoToolBar {
        title: screen.t("sel_tbl").toUpperCase()
        showBackButton: screen.closable || Navigator.currentRoute === "/cartTableScreen"
        popsOnBack: !screen.closable
        onBackRequested: screen.closable ? screen.closeRequested() : Navigator.pop()
        Rectangle {
            objectName: "billSearch"
            visible: screen.can("salesSummary", "view")
            width: 34; height: 34; radius: 17; color: "#E3F2FD"
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "⌕"; font.pixelSize: 18; color: "#0E7CF4" }
            MouseArea { anchors.fill: parent; onClicked: screen.openBillSearch() }
        }
        Rectangle {
            objectName: "tableRefresh"
            width: 34; height: 34; radius: 17; color: "#E3F2FD"
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "⟳"; font.pixelSize: 18; color: "#0E7CF4" }
            MouseArea { anchors.fill: parent; onClicked: screen.board.reload() }
        }
        Rectangle {
            objectName: "pickUpTile"
            visible: screen.can("pickupbill", "view")
            width: 80; height: 34; radius: 6; color: "#0E7CF4"
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: screen.t("pick_up"); color: "white"; font.bold: true }
            MouseArea { anchors.fill: parent; onClicked: screen.board.startCounterSale("PICKUP") }
        }
        Rectangle {
            objectName: "deliveryTile"
            visible: screen.can("deliverybill", "view")
            width: 80; height: 34; radius: 6; color: "#0E7CF4"
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: screen.t("delivery"); color: "white"; font.bold: true }
            MouseArea { anchors.fill: parent; onClicked: screen.board.startCounterSale("DELIVERY") }
        }
    }

    Flickable {
        id: body
        anchors.fill: parent
        anchors.bottomMargin: mergeBar.visible ? mergeBar.height : 0
        contentHeight: column.height + 90
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (contentY < -60) screen.board.reload()
        Column {
            id: column
            x: 10; y: 10
            width: body.width - 20
            spacing: 10
            Row {
                objectName: "tableCategoryBar"
                visible: screen.categories.tableCategories.count > 0
                height: 40
                spacing: 8
                component CategoryChip: Rectangle {
                    property var categoryId: null
                    property string name
                    readonly property bool on: (categoryId === null && (screen.selectedCategory === null || screen.selectedCategory === undefined || screen.selectedCategory === ""))
                                               || (categoryId !== null && String(screen.selectedCategory) === String(categoryId))
                    objectName: "tableCategoryChip_" + name
                    width: chipText.implicitWidth + 24; height: 32; radius: 16
                    color: on ? "#0E7CF4" : "white"; border.color: on ? "#0E7CF4" : "#34000000"
                    Text { textFormat: Text.PlainText; id: chipText; anchors.centerIn: parent; text: parent.name; color: parent.on ? "white" : "#212529"; font.bold: parent.on }
                    MouseArea { anchors.fill: parent; onClicked: screen.board.selectCategory(parent.categoryId) }
                }
                CategoryChip { name: screen.t("all_categories") }
                Repeater {
                    model: screen.categories.tableCategories
                    delegate: CategoryChip {
                        required property var record
                        categoryId: record.id; name: record.name
                    }
                }
            }
            BusyIndicator {
                visible: screen.tableService && screen.tableService.isTablesLoading && screen.board.tiles.count === 0
                running: visible
                anchors.horizontalCenter: parent.horizontalCenter
                height: visible ? screen.height * 0.6 : 0
            }
            Column {
                objectName: "noTables"
                visible: !(screen.tableService && screen.tableService.isTablesLoading) && screen.board.tiles.count === 0
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                topPadding: 60
                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: screen.t("no_tbl_found"); font.pixelSize: 18; color: "#616161" }
                Button { objectName: "addTablesButton"; anchors.horizontalCenter: parent.horizontalCenter; text: screen.t("add_tbls")
                    onClicked: manageDialog.open() }
            }
            Grid {
                id: grid
                objectName: "tableGrid"
                visible: screen.board.tiles.count > 0
                columns: screen.shape.columns
                spacing: 8
                readonly property real cellW: (column.width - (columns - 1) * spacing) / columns
                readonly property real cellH: cellW / screen.shape.ratio
                Repeater {
                    // Rows keyed by table id: a reload updates a tile in place (a tap on it is kept).
                    model: screen.board.tiles
                    delegate: TableTile {
                        id: tileItem
                        width: grid.cellW; height: grid.cellH
                        // The one role, read as `model.record` (a `modelData` does not follow a changed row).
                        tile: model.record
                        board: screen.board
                        scale9: screen.scale9
                        onTapped: screen.runAction(tileItem.tile.table, screen.board.tapTable(tileItem.tile.table))
                        onDetailsRequested: { screen.detailsTile = tileItem.tile; dialogs.showTavoDialog(detailsBody, { barrier: true }) }
                        onMenuBookRequested: screen.runAction(tileItem.tile.table, screen.board.showKotOrNavigateToCart(tileItem.tile.table))
                        onPrintRequested: screen.board.printLastOrderBill(tileItem.tile.table)
                        onSplitRequested: {
                            const table = tileItem.tile.table
                            dialogs.showConfirmationDialog((d) => d.closeWith(false), (d) => { d.closeWith(true); screen.board.unmerge(table) },
                                { message: LocalString.tr("unmerge_tables_q", LocalString.revision) })
                        }
                    }
                }
                Rectangle {
                    objectName: "addTempTable"
                    width: grid.cellW; height: grid.cellH; radius: 8
                    color: "white"; border.color: "#9E9E9E"
                    Column { anchors.centerIn: parent; spacing: 6
                        Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "+"; font.pixelSize: 28; color: "#616161" }
                        Text { textFormat: Text.PlainText; text: screen.t("add_temp_table"); font.pixelSize: 12; color: "#616161" } }
                    MouseArea { anchors.fill: parent
                        onClicked: dialogs.showConfirmationDialog((d) => d.closeWith(false), (d) => screen.board.addTempTable(),
                                                                  { message: screen.t("add_temp_table_q") }) }
                }
            }
        }
    }

    // Merge button and selection bar.
    Rectangle {
        objectName: "mergeButton"
        readonly property bool on: screen.tableWrites && screen.tableWrites.isMergeMode
        anchors.right: parent.right; anchors.bottom: mergeBar.visible ? mergeBar.top : parent.bottom; anchors.margins: 16
        width: mergeText.implicitWidth + 40; height: 44; radius: 22
        color: on ? "#E53935" : "#0E7CF4"
        Text { textFormat: Text.PlainText; id: mergeText; anchors.centerIn: parent; color: "white"; font.bold: true; text: parent.on ? "✕ " + screen.t("cancel_lbl") : "⇆ " + screen.t("merge_btn") }
        MouseArea { anchors.fill: parent
            onClicked: { if (parent.on) screen.tableWrites.cancelMergeSelection(); else { screen.tableWrites.startMergeSelection(); Utils.showToast(LocalString.tr("select_tables_to_merge", LocalString.revision)) } } }
    }
    Rectangle {
        id: mergeBar
        objectName: "mergeBar"
        visible: screen.tableWrites && screen.tableWrites.isMergeMode
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
        height: 64; color: "white"
        Rectangle { width: parent.width; height: 1; color: "#22000000" }
        Flickable {
            anchors.left: parent.left; anchors.right: barButtons.left; anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 10; height: 36
            contentWidth: chips.width; clip: true
            Row {
                id: chips
                spacing: 6
                Repeater {
                    model: screen.board.selectedTileModel
                    delegate: Rectangle {
                        id: chip
                        readonly property var chipTile: model.record
                        readonly property bool main: screen.tableWrites && String(screen.tableWrites.mainMergeTableId) === String(chipTile.id)
                        objectName: "mergeChip_" + chipTile.text
                        width: chipLabel.implicitWidth + 20; height: 32; radius: 16
                        color: main ? "#0E7CF4" : "#F5F5F5"
                        Text { textFormat: Text.PlainText; id: chipLabel; anchors.centerIn: parent; text: (chip.main ? "★ " : "") + chip.chipTile.text; color: chip.main ? "white" : "#212529" }
                        MouseArea { anchors.fill: parent; onClicked: screen.tableWrites.setMainMergeTable(chip.chipTile.id) }
                    }
                }
            }
        }
        Row {
            id: barButtons
            anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Button { objectName: "mergeCancel"; text: LocalString.tr("cancel", LocalString.revision); onClicked: screen.tableWrites.cancelMergeSelection() }
            Button { objectName: "mergeSubmit"; text: "✓ " + screen.t("merge_btn"); enabled: screen.board.canMerge
                onClicked: screen.board.submitMerge() }
        }
    }

    // ---- actions ------------------------------------------------------------------------------
    property var detailsTile: null
    function runAction(table, what) {
        if (what === "kotView") openKotView(table)
        else if (what === "pinCart") pinPrompt.showAdminPinValidationDialog(LocalString.tr("enter_pin_lbl", LocalString.revision)).then(ok => { if (ok === true) screen.board.navigateToCart(table) })
        else if (what === "pendingPayment") dialogs.showTavoDialog(paymentBody, { barrier: true })
        else if (what === "confirmAccept")
            dialogs.showConfirmationDialog((d) => d.closeWith(false), (d) => screen.board.acceptOrder(table), { message: LocalString.tr("accept_order_q", LocalString.revision) })
    }
    function openKotView(table) {
        const w = screen.width >= 1024 ? screen.width * 0.4 : -1
        dialogs.showTavoDialog(kotViewBody, { barrier: true, width: w })
    }

    Component {
        id: kotViewBody
        Column {
            id: kv
            property var dialog: null
            readonly property var table: screen.board.kotTable
            width: screen.width >= 1024 ? screen.width * 0.4 - 8 : 520
            spacing: 8
            padding: 8
            Item {
                width: kv.width - 16; height: 28
                Row { spacing: 12
                    Text { textFormat: Text.PlainText; text: screen.t("pending_kots"); font.bold: true; font.pixelSize: 16 }
                    Text { textFormat: Text.PlainText; visible: !!(kv.table && kv.table.lastOrder); text: "🖨 KOT"; color: "#0E7CF4"; font.pixelSize: 13
                        MouseArea { anchors.fill: parent; onClicked: screen.board.printLastOrderKot(kv.table) } }
                    Text { textFormat: Text.PlainText; visible: !!(kv.table && kv.table.lastOrder); text: "🖨"; font.pixelSize: 16
                        MouseArea { anchors.fill: parent; onClicked: screen.board.printLastOrderBill(kv.table) } } }
                Text { textFormat: Text.PlainText; anchors.right: parent.right; text: screen.t("tbl_no") + " : " + (kv.table && kv.table.tableNo !== null ? kv.table.tableNo : ""); font.bold: true }
            }
            Row {
                visible: !!kv.table && (kv.table.assignedStaffName || "") !== ""
                Text { textFormat: Text.PlainText; text: LocalString.tr("created_by_colon", LocalString.revision) }
                Text { textFormat: Text.PlainText; color: "#0E7CF4"; text: kv.table && screen.store && kv.table.assignedStaffName !== screen.store.selectedStoreName ? (kv.table.assignedStaffName || "") : "" }
            }
            Rectangle { width: kv.width - 16; height: 1; color: "#E0E0E0" }
            KotPanel {
                width: kv.width - 16
                onAction: (what) => screen.kotPanelAction(what, kv.dialog)
            }
        }
    }
    function kotPanelAction(what, kotDialog) {
        const table = board.kotTable
        // The billing page opens over the board, so the KOT view closes first.
        if (what === "billingKot") {
            if (kotDialog) kotDialog.closeWith(undefined)
        } else if (what === "createBill") {
            if (!can("order", "add")) { Navigator.toNamed("/permissionDenied"); return }
            if (kotDialog) kotDialog.closeWith(undefined)
            const next = board.createBill()
            if (next === "pinCart")
                pinPrompt.showAdminPinValidationDialog(LocalString.tr("enter_pin_lbl", LocalString.revision)).then(ok => { if (ok === true) screen.board.navigateToCart(table) })
        } else if (what === "staff") {
            const staff = TableScreens.page("StaffListBottom")
            if (staff.toString() === "") return
            dialogs.showDialogPage(staffBody, { height: screen.height * 0.7 }).then(() => screen.board.closeStaffPicker())
        } else if (what === "picker") {
            dialogs.showTavoDialog(pickerBody, { barrier: true, width: screen.width * 0.5 }).then(picked => {
                if (picked && typeof picked === "object") screen.board.moveTo(picked)
            })
        }
    }
    Component {
        id: staffBody
        Loader {
            property var dialog: null
            width: screen.width * 0.6; height: screen.height * 0.7
            Component.onCompleted: setSource(TableScreens.page("StaffListBottom"), { selectionMode: true, tableMode: true, table: screen.board.kotTable })
            Connections { target: item; ignoreUnknownSignals: true; function onPicked() { if (dialog) dialog.closeWith(true) } }
        }
    }
    Component { id: pickerBody; TablePickerBody {} }
    Component {
        id: paymentBody
        PendingPaymentBody {
            id: pay
            onOutcome: (what) => {
                const table = screen.board.paymentTable
                if (what === "confirmClear" || what === "confirm")
                    dialogs.showConfirmationDialog((d) => d.closeWith(false), (d) => { d.closeWith(true); screen.board.settle() },
                                                   { message: screen.t("clr_tble") })
                else if (what === "billing") { pay.dialog.closeWith(undefined); screen.board.navigateToCart(table) }
                else if (what === "pinBilling")
                    pinPrompt.showAdminPinValidationDialog(LocalString.tr("enter_pin_lbl", LocalString.revision)).then(ok => { if (ok === true) { pay.dialog.closeWith(undefined); screen.board.navigateToCart(table) } })
            }
        }
    }
    Component {
        id: detailsBody
        Column {
            property var dialog: null
            readonly property var d: screen.detailsTile || ({})
            width: 380
            spacing: 6
            padding: 12
            Row { spacing: 8
                Rectangle { width: 34; height: 34; radius: 17; color: "#0E7CF4"
                    Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: d.number || "!"; color: "white"; font.bold: true } }
                Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; font.bold: true; font.pixelSize: 15
                    text: d.hasName ? LocalString.tr("tbl_name_colon", LocalString.revision) + d.table.tableName : LocalString.tr("tbl_no_colon", LocalString.revision) + (d.table && d.table.tableNo !== null ? d.table.tableNo : "-") } }
            Rectangle { width: 356; height: 1; color: "#E0E0E0" }
            Text { textFormat: Text.PlainText; visible: (d.timeSpent || "") !== ""; text: LocalString.tr("time_spent_colon", LocalString.revision) + (d.timeSpent || "") }
            Text { textFormat: Text.PlainText; text: LocalString.tr("tbl_type_colon", LocalString.revision) + (d.tableType || "-") }
            Text { textFormat: Text.PlainText; visible: (d.charge || "") !== ""; text: LocalString.tr("tbl_charge_colon", LocalString.revision) + (d.charge || "") }
            Text { textFormat: Text.PlainText; text: LocalString.tr("status_colon", LocalString.revision) + (d.statusLabel || ""); font.bold: true; color: d.detailsStatusColour || "#0E7CF4" }
            Text { textFormat: Text.PlainText; visible: !d.hasLastOrder && (d.reservedAt || "") !== ""; text: LocalString.tr("reserved_on_colon", LocalString.revision) + (d.reservedAt || "") }
            Text { textFormat: Text.PlainText; visible: d.hasLastOrder === true; text: LocalString.tr("order_time_colon", LocalString.revision) + (d.table ? screen.board.orderTimeText(d.table) : "") }
            Text { textFormat: Text.PlainText; visible: (d.createdBy || "") !== ""; text: LocalString.tr("created_by_colon2", LocalString.revision) + (d.createdBy || "") }
            Text { textFormat: Text.PlainText; visible: d.status === "pending" && d.hasLastOrder === true && screen.can("order", "add"); font.bold: true
                text: LocalString.tr("bill_amount_colon", LocalString.revision) + (d.billAmount || "0") + LocalString.tr("bill_no_colon_nl", LocalString.revision) + (d.billNo || "") }
            Rectangle { visible: (d.status === "occupied" || d.status === "pending") && (d.totalBill || "") !== ""
                width: 356; height: 40; radius: 6; color: "#E8F5E9"; border.color: "#A5D6A7"
                Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; x: 10; text: LocalString.tr("total_bill", LocalString.revision) }
                Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; anchors.right: parent.right; anchors.rightMargin: 10; color: "#2E7D32"; font.bold: true
                    text: "₹ " + (d.totalBill || "") } }
        }
    }

    OrderActions { id: orderActions }
    BillSearchModel {
        id: billSearchModel
        onOrderReady: (order, orderId) => orderActions.openDetails(order, orderId)
    }
    Component { id: billSearchBody; BillSearchDialog { search: billSearchModel; hint: LocalString.tr("search_bill_no", LocalString.revision) } }
    function openBillSearch() {
        dialogs.showWebDialog(billSearchBody, { width: Math.max(360, screen.width * 0.4), height: screen.height * 0.95 })
            .then(() => billSearchModel.search(""))
    }

    // The tables management screen for a store without tables.
    Popup {
        id: manageDialog
        objectName: "manageTablesDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: screen.width * 0.7 + 20
        height: screen.height * 0.8 + 20
        modal: true
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        contentItem: Loader { active: manageDialog.visible; source: "StoreTablesScreen.qml" }
    }

    // The billing page of a table (or a counter sale), over the board.
    Rectangle {
        id: billing
        objectName: "tableBillingHost"
        property var args: null
        anchors.fill: parent
        z: 20
        visible: args !== null
        color: "white"
        function show(table, isOrderMode, hasKots) { args = { table: table, isOrderMode: isOrderMode, hasKots: hasKots } }
        function close() { args = null; screen.board.reload() }
        Rectangle {
            id: billingBar
            width: parent.width; height: 40; color: "#F5F5F5"
            Row { anchors.verticalCenter: parent.verticalCenter; x: 10; spacing: 8
                KIcon { name: "back"; size: 20 }
                Text { textFormat: Text.PlainText; text: screen.t("tables_lbl"); font.bold: true } }
            MouseArea { objectName: "billingBack"; anchors.fill: parent; onClicked: billing.close() }
        }
        Loader {
            id: billingLoader
            anchors.top: billingBar.bottom; anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
            active: billing.args !== null
            readonly property url pageUrl: TableScreens.page("WebCartPage").toString() !== "" ? TableScreens.page("WebCartPage") : TableScreens.page("CartScreen")
            onActiveChanged: {
                if (active && pageUrl.toString() !== "")
                    setSource(pageUrl, { table: billing.args.table, isOrderMode: billing.args.isOrderMode })
            }
            Connections { target: billingLoader.item; ignoreUnknownSignals: true; function onCloseRequested() { billing.close() } }
        }
        Text { textFormat: Text.PlainText; visible: billingLoader.pageUrl.toString() === ""; anchors.centerIn: parent; text: LocalString.tr("billing_not_available", LocalString.revision); color: "#757575" }
    }
}
