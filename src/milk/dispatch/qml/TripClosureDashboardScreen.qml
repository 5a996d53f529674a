import QtQuick
import QtQuick.Controls
import Kiravo

// Trips followed to their closing: the dispatches in progress, completed and with cash issues over a
// date range (the last 7 days when it opens); a card opens the trip close screen.
Page {
    id: page
    objectName: "tripClosureDashboardScreen"
    property var controller: MilkScreens.controller("initDispatchBindings", "DispatchController")
    readonly property var list: controller ? controller.list : null
    readonly property var rows: controller ? controller.rows : null
    readonly property int rowCount: rows ? rows.count : 0
    readonly property bool loading: !!list && list.isLoading
    readonly property var tabs: [["mpk_in_progress", "IN_PROGRESS"], ["mpk_completed", "COMPLETED"], ["mpk_cash_issues", "CASH_DISCREPANCY"]]
    readonly property var tones: ({ IN_PROGRESS: "#2196F3", COMPLETED: "#4CAF50", CASH_DISCREPANCY: "#F44336" })
    property int tab: 0
    // The rows of the chosen tab (its status is the controller's filter).
    readonly property var shown: controller ? controller.statusRows : null
    readonly property int shownCount: shown ? shown.count : 0
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    function has(v) { return v !== undefined && v !== null && v !== "" }
    function day(offset) { const d = new Date(); d.setTime(d.getTime() - offset * 24 * 3600 * 1000); return Qt.formatDate(d, "yyyy-MM-dd") }
    function reload() { if (controller) controller.applyFilters() }
    function preset(days) { controller.dateFilter = ""; controller.dateFrom = day(days); controller.dateTo = day(0); reload() }
    function tomorrow() { controller.dateFilter = "tomorrow"; controller.dateFrom = ""; controller.dateTo = ""; reload() }
    function clearDates() { controller.dateFilter = ""; controller.dateFrom = ""; controller.dateTo = ""; reload() }
    function choose(i) { tab = i; controller.statusFilter = tabs[i][1]; reload() }
    function stopCount(d) {
        if ((d.deliveryStops || []).length > 0) return d.deliveryStops.length
        if ((d.deliveries || []).length > 0) return d.deliveries.length
        const items = d.items || []
        const ids = {}
        for (const i of items) if (i.partnerId !== undefined && i.partnerId !== null) ids[i.partnerId] = true
        return Object.keys(ids).length
    }
    function partnerNames(d) {
        const source = (d.deliveryStops || []).length > 0 ? d.deliveryStops.map((s) => s.partner && typeof s.partner === "object" ? s.partner.name : null)
                     : (d.deliveries || []).length > 0 ? d.deliveries.map((x) => x.partnerName || (x.partner ? x.partner.name : null))
                     : (d.items || []).map((x) => x.partnerName || (x.partner ? x.partner.name : null))
        const out = []
        for (const n of source) if (n && out.indexOf(n) < 0 && out.length < 4) out.push(n)
        return out
    }

    Component.onCompleted: {
        if (!controller) return
        controller.dateFilter = ""
        controller.statusFilter = "IN_PROGRESS"
        controller.dateFrom = day(7)
        controller.dateTo = day(0)
        reload()
    }

    header: Column {
        MilkAppBar {
            width: parent.width
            title: page.t("mpk_trip_closure_dashboard")
            ToolButton { objectName: "openCashReport"; text: "₹"; font.pixelSize: 18; ToolTip.text: page.t("mpk_cash_reconciliation"); ToolTip.visible: hovered
                         onClicked: Navigator.toNamed("/milkDistribution/trips/cash/report", {}, false) }
            ToolButton { objectName: "tripClosureRefresh"; text: "⟳"; font.pixelSize: 18; onClicked: page.reload() }
        }
        TabBar {
            width: parent.width
            currentIndex: page.tab
            Repeater {
                model: page.tabs
                delegate: TabButton { objectName: "tripTab_" + modelData[1]; text: page.t(modelData[0]); onClicked: page.choose(index) }
            }
        }
    }

    Column {
        id: filters
        anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top
        anchors.margins: 12
        spacing: 8
        Row {
            spacing: 12
            Button { objectName: "tripFromDate"; text: page.t("mpk_from_date") + ": " + (page.controller && page.controller.dateFrom !== "" ? MilkScreens.dateTime(page.controller.dateFrom, LocalString.revision) : page.t("mpk_any"))
                     onClicked: { page.controller.dateFilter = ""; fromPick.openAt(page.controller.dateFrom) } }
            Button { objectName: "tripToDate"; text: page.t("mpk_to_date") + ": " + (page.controller && page.controller.dateTo !== "" ? MilkScreens.dateTime(page.controller.dateTo, LocalString.revision) : page.t("mpk_any"))
                     onClicked: { page.controller.dateFilter = ""; toPick.openAt(page.controller.dateTo) } }
        }
        Flow {
            width: parent.width
            spacing: 8
            Button { objectName: "tripToday"; text: page.t("mpk_today"); onClicked: page.preset(0) }
            Button { objectName: "tripTomorrow"; text: page.t("mpk_tomorrow"); onClicked: page.tomorrow() }
            Button { objectName: "trip7Days"; text: page.t("mpk_7_days"); onClicked: page.preset(7) }
            Button { objectName: "tripMonth"; text: page.t("mpk_this_month"); onClicked: page.preset(30) }
            Button { objectName: "tripClearDates"; text: page.t("mpk_clear"); onClicked: page.clearDates() }
        }
    }

    BusyIndicator { anchors.centerIn: parent; running: page.loading && page.rowCount === 0; visible: running }
    Column {
        anchors.centerIn: parent
        spacing: 8
        visible: !page.loading && page.rowCount === 0 && !!page.list && page.list.error !== ""
        Text { textFormat: Text.PlainText; text: page.list ? page.list.error : ""; color: "#F44336"; anchors.horizontalCenter: parent.horizontalCenter }
        Button { objectName: "tripRetry"; text: page.t("mpk_retry"); anchors.horizontalCenter: parent.horizontalCenter; onClicked: page.reload() }
    }
    Text { textFormat: Text.PlainText; objectName: "noTrips"; anchors.centerIn: parent; color: "grey"; text: page.t("mpk_no_trips")
           visible: !(page.loading && page.rowCount === 0) && !(page.rowCount === 0 && page.list && page.list.error !== "") && page.shownCount === 0 }

    ListView {
        id: trips
        objectName: "tripClosureList"
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.top: filters.bottom
        anchors.margins: 12
        visible: page.shownCount > 0
        clip: true
        spacing: 10
        model: page.shown
        delegate: CustomContainer {
            required property var record
            readonly property var d: record
            readonly property var meta: d.metadata || ({})
            readonly property var names: page.partnerNames(d)
            readonly property int count: page.stopCount(d)
            objectName: "trip_" + d.id
            width: trips.width
            radius: 10
            padding: 12
            color: meta.hasCashDiscrepancy === true ? "#FFEBEE" : "white"
            onTapped: Navigator.toNamed("/milkDistribution/trips/close", { dispatchId: d.id }, false)
            Item {
                width: trips.width - 24
                height: info.height
                Column {
                    id: info
                    width: parent.width - badge.width - 8
                    spacing: 3
                    Text { textFormat: Text.PlainText; text: d.routeName || page.t("mpk_unknown_route"); font.bold: true; font.pixelSize: 15 }
                    Text { textFormat: Text.PlainText; text: page.t("mpk_driver") + ": " + (d.driverName || page.t("mpk_unknown")) }
                    Text { textFormat: Text.PlainText; text: page.t("mpk_vehicle") + ": " + (d.vehicleNumber || page.t("mpk_unknown")) }
                    Text { textFormat: Text.PlainText; visible: count > 0 || names.length > 0; width: parent.width; elide: Text.ElideRight
                           text: page.t("mpk_stops") + ": " + count + (names.length > 0 ? " — " + names.join(", ") : "") }
                    Text { textFormat: Text.PlainText; objectName: "tripCash_" + d.id; visible: page.has(meta.cashCollected) && page.has(meta.expectedCash)
                           text: page.t("mpk_cash") + ": ₹" + meta.cashCollected + " / ₹" + meta.expectedCash }
                    Text { textFormat: Text.PlainText; visible: page.has(d.actualStartTime); text: page.t("mpk_started") + ": " + MilkScreens.dateTime(String(d.actualStartTime || ""), LocalString.revision) }
                }
                MilkChip { id: badge; objectName: "tripStatus_" + d.id; anchors.right: parent.right; text: d.status || page.t("mpk_unknown"); tone: page.tones[d.status] || "#9E9E9E" }
            }
        }
    }

    MilkDatePicker { id: fromPick; firstDate: new Date(new Date().getFullYear() - 1, 0, 1); lastDate: new Date(new Date().getFullYear() + 1, 0, 1)
                     onPicked: (day) => { page.controller.dateFrom = day; page.reload() } }
    MilkDatePicker { id: toPick; firstDate: new Date(new Date().getFullYear() - 1, 0, 1); lastDate: new Date(new Date().getFullYear() + 1, 0, 1)
                     onPicked: (day) => { page.controller.dateTo = day; page.reload() } }
}
