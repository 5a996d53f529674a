import QtQuick
import QtQuick.Controls
import Kiravo

// The dispatches under the controller's filters, with their summary; the factory owner plans from here
// ("Dispatches"), everyone else sees their trips ("My trips"). A card opens the dispatch.
Page {
    id: page
    objectName: "dispatchesListScreen"
    property var controller: MilkScreens.controller("initDispatchBindings", "DispatchController")
    property var routes: MilkScreens.controller("initRoutesBindings", "RouteController")
    property var access: MilkScreens.access()
    readonly property bool factory: !!controller && (access ? access.isFactorySide : false) && controller.isFactorySide()
    readonly property var list: controller ? controller.list : null
    // The rows the route filter leaves.
    readonly property var shown: controller ? controller.rows : null
    readonly property int shownCount: shown ? shown.count : 0
    readonly property var routeRows: routes ? routes.list.items : []
    readonly property var totals: controller ? controller.summaryTotals : ({})
    readonly property var byStatus: controller ? controller.summaryByStatus : null
    // A card's litres: the whole trip for the factory, a partner's own lines of a shared trip for the partner.
    readonly property var ownPartner: access && access.userAccess && access.userAccess.partnerId !== undefined && access.userAccess.partnerId !== null
                                      ? String(access.userAccess.partnerId) : ""
    // The trip's litres are the server's; a partner's own lines count packs by their size, and packs of no known
    // size in their own units ("9 L", "9 L + 3 pcs").
    function litres(d) {
        if (factory || ownPartner === "" || !d.items || d.items.length === 0)
            return Number(d.totalQuantity || 0).toFixed(0) + " " + MilkScreens.unitWord("L", LocalString.revision)
        const mine = d.items.filter((i) => String(i.partnerId) === ownPartner)
        return LocalString.revision >= 0 && controller ? controller.linesLoad(mine, 0) : ""
    }
    readonly property var tones: ({ PLANNED: "#9E9E9E", IN_PROGRESS: "#2196F3", COMPLETED: "#4CAF50", CANCELLED: "#F44336" })
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    // A status, shift or mode code in the language in force.
    function code(c) { return MilkScreens.codeText(String(c), LocalString.revision) }
    function day(offset) { const d = new Date(); d.setTime(d.getTime() - offset * 24 * 3600 * 1000); return Qt.formatDate(d, "yyyy-MM-dd") }
    function preset(days) { controller.dateFilter = ""; controller.dateFrom = day(days); controller.dateTo = day(0); controller.applyFilters() }
    function tomorrow() { controller.dateFilter = "tomorrow"; controller.dateFrom = ""; controller.dateTo = ""; controller.applyFilters() }
    function pickDate(isFrom) {
        controller.dateFilter = ""
        const year = new Date().getFullYear()
        rangePick.isFrom = isFrom
        rangePick.firstDate = new Date(year - 1, 0, 1)
        rangePick.lastDate = new Date(year + 1, 0, 1)
        rangePick.openAt(isFrom ? controller.dateFrom : controller.dateTo)
    }
    // A count as the summary sends it: a whole number, another number truncated, a text read as one, else 0.
    function count(v) {
        if (typeof v === "number") return isFinite(v) ? Math.trunc(v) : 0
        if (typeof v === "string" && /^\s*[-+]?\d+\s*$/.test(v)) return parseInt(v, 10)
        return 0
    }
    readonly property var summary: controller ? controller.summaryData : ({})
    readonly property bool hasSummary: Object.keys(summary).length > 0
    function clearDates() { controller.dateFilter = ""; controller.dateFrom = ""; controller.dateTo = ""; controller.applyFilters() }
    function openCreate() { Navigator.toNamed("/milkDistribution/dispatches/create", {}, false) }

    Component.onCompleted: {
        if (controller) controller.applyFilters()
        if (routes) routes.applyFilters()
    }

    header: MilkAppBar {
        title: page.factory ? page.t("mt_dispatches") : page.t("mt_my_trips")
        showBack: false
        MilkRefreshButton { busy: !!page.list && page.list.isLoading; onRefresh: page.controller.applyFilters() }
        RoundButton { objectName: "addDispatchButton"; visible: page.factory; text: "+"; font.pixelSize: 18; onClicked: page.openCreate() }
        Item { width: 15; height: 1 }
    }

    BusyIndicator { objectName: "milkListLoading"; anchors.centerIn: parent; running: !!page.list && page.list.isLoading && page.shownCount === 0; visible: running }

    Column {
        id: top
        anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top
        anchors.margins: 12
        spacing: 8
        visible: !(page.list && page.list.isLoading && page.shownCount === 0)
        Row {
            width: parent.width
            spacing: 12
            MilkDropdown { width: (parent.width - 24) / 3; label: page.t("mt_status"); namePrefix: "dispatchStatusFilter"
                           choices: ["ALL", "PLANNED", "IN_PROGRESS", "COMPLETED", "CANCELLED", "CASH_DISCREPANCY"]
                           labels: (c) => page.code(c)
                           current: page.controller ? page.controller.statusFilter : "ALL"
                           onChosen: (v) => { page.controller.statusFilter = v; page.controller.applyFilters() } }
            MilkDropdown { width: (parent.width - 24) / 3; label: page.t("mt_shift"); namePrefix: "dispatchShiftFilter"
                           choices: ["ALL", "MORNING", "EVENING"]
                           labels: (c) => page.code(c)
                           current: page.controller ? page.controller.shiftFilter : "ALL"
                           onChosen: (v) => { page.controller.shiftFilter = v; page.controller.applyFilters() } }
            Column {
                width: (parent.width - 24) / 3
                spacing: 4
                Text { textFormat: Text.PlainText; text: page.t("mt_route"); font.bold: true; font.pixelSize: 13 }
                KComboBox {
                    objectName: "dispatchRouteFilter"
                    width: parent.width
                    model: [page.t("mt_all")].concat(page.routeRows.map((r) => r.name || LocalString.tr("N/A", LocalString.revision)))
                    currentIndex: page.controller && page.controller.routeFilter !== ""
                                  ? 1 + page.routeRows.findIndex((r) => String(r.id) === page.controller.routeFilter) : 0
                    onActivated: (i) => page.controller.routeFilter = i === 0 ? "" : String(page.routeRows[i - 1].id)
                }
            }
        }
        Flow {
            width: parent.width
            spacing: 8
            // Either end of the range from the day picker (1 January of last year to 1 January of next year),
            // each showing its date or "Any", as the other dairy lists' date fields.
            Repeater {
                model: [["from", "mt_from_date"], ["to", "mt_to_date"]]
                delegate: Rectangle {
                    readonly property string value: page.controller ? (modelData[0] === "from" ? page.controller.dateFrom : page.controller.dateTo) : ""
                    objectName: modelData[0] === "from" ? "dispatchPickFrom" : "dispatchPickTo"
                    width: 170; height: 40; radius: 6; border.color: "#BDBDBD"
                    Column {
                        x: 10; anchors.verticalCenter: parent.verticalCenter
                        Text { textFormat: Text.PlainText; text: page.t(modelData[1]); font.pixelSize: 10; color: "#616161" }
                        Text { textFormat: Text.PlainText; objectName: parent.parent.objectName + "Text"; font.pixelSize: 13
                               text: value !== "" ? MilkScreens.dateTime(value, LocalString.revision) : page.t("mt_any"); color: value !== "" ? "#212529" : "#828282" }
                    }
                    Text { textFormat: Text.PlainText; text: "📅"; anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter }
                    MouseArea { anchors.fill: parent; onClicked: page.pickDate(modelData[0] === "from") }
                }
            }
            MilkChoiceChips {
                namePrefix: "dispatch"
                choices: ["Today", "Tomorrow", "7Days", "Month", "ClearDates"]
                labels: (c) => page.t({ Today: "mt_today", Tomorrow: "mt_tomorrow", "7Days": "mt_7_days", Month: "mt_this_month", ClearDates: "mt_clear" }[c])
                current: page.controller && page.controller.dateFilter === "tomorrow" ? "Tomorrow" : ""
                onChosen: (c) => c === "Today" ? page.preset(0) : c === "Tomorrow" ? page.tomorrow() : c === "7Days" ? page.preset(7)
                                 : c === "Month" ? page.preset(30) : page.clearDates()
            }
        }
        Column {
            width: parent.width
            spacing: 6
            visible: page.shownCount > 0 || (page.controller && Object.keys(page.controller.summaryData).length > 0)
            Row {
                spacing: 8
                Text { textFormat: Text.PlainText; text: page.t("mt_summary_filtered"); font.bold: true; font.pixelSize: 14 }
                BusyIndicator { width: 18; height: 18; running: !!page.controller && page.controller.isSummaryLoading; visible: running }
            }
            Flow {
                width: parent.width
                spacing: 8
                MilkChip { objectName: "summaryTotal"; text: page.t("mt_total") + ": " + (page.totals.count || 0); tone: "#616161" }
                // Litres where the trips' lines come to litres, packs of no known size in their own units.
                MilkChip { objectName: "summaryLiters"; tone: "#0E7CF4"
                           text: page.t("mt_total_liters") + ": " + (LocalString.revision >= 0 && page.controller ? (page.totals, page.shownCount, page.controller.summaryLoad(page.factory ? "" : page.ownPartner)) : "") }
                MilkChip { objectName: "summaryExpected"; text: page.t("mt_expected_to_collect") + ": " + MilkScreens.money(page.totals.expectedToCollect); tone: "#0E7CF4" }
                MilkChip { objectName: "summaryCollected"; text: page.t("mt_collected") + ": " + MilkScreens.money(page.totals.collected); tone: "#43A047" }
            }
            // The server's counts, then its shifts; each shift's and status's load as the "Total liters" chip counts it.
            Flow {
                width: parent.width
                spacing: 8
                visible: page.hasSummary
                MilkChip { objectName: "summaryPlanned"; text: page.t("mtg_planned") + ": " + page.count(page.summary.plannedCount); tone: "#828282" }
                MilkChip { objectName: "summaryInProgress"; visible: page.count(page.summary.inProgressCount) > 0
                           text: page.t("mtg_in_progress") + ": " + page.count(page.summary.inProgressCount); tone: "#1E88E5" }
                MilkChip { objectName: "summaryCompleted"; text: page.t("mtg_completed") + ": " + page.count(page.summary.completedCount); tone: "#43A047" }
                MilkChip { objectName: "summaryCancelled"; visible: page.count(page.summary.cancelledCount) > 0
                           text: page.t("mtg_cancelled") + ": " + page.count(page.summary.cancelledCount); tone: "#E53935" }
                Repeater {
                    model: Array.isArray(page.summary.byShift) ? page.summary.byShift : []
                    delegate: MilkChip {
                        readonly property var entry: modelData !== null && typeof modelData === "object" ? modelData : ({})
                        objectName: "summaryShift_" + index
                        text: (entry.shift !== undefined && entry.shift !== null ? page.code(String(entry.shift)) : "") + ": " + page.count(entry.count)
                              + " | " + (LocalString.revision >= 0 && page.controller && entry.shift !== undefined && entry.shift !== null
                                         ? (page.totals, page.shownCount, page.controller.summaryLoad(page.factory ? "" : page.ownPartner, "shift", String(entry.shift))) : "")
                        tone: "#616161"
                    }
                }
            }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: page.byStatus
                    delegate: MilkChip {
                        required property var record
                        readonly property var modelData: record
                        visible: ["PLANNED", "IN_PROGRESS", "COMPLETED", "CANCELLED", "CASH_DISCREPANCY"].indexOf(modelData.status) >= 0
                        text: page.code(modelData.status) + ": " + modelData.count + " | "
                              + (LocalString.revision >= 0 && page.controller ? (page.totals, page.shownCount, page.controller.summaryLoad(page.factory ? "" : page.ownPartner, "status", String(modelData.status))) : "")
                        tone: page.tones[modelData.status] || "#828282"
                    }
                }
            }
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 12
        visible: page.shownCount === 0 && !(page.list && page.list.isLoading)
        Text { textFormat: Text.PlainText; text: "⛟"; font.pixelSize: 56; color: "grey"; anchors.horizontalCenter: parent.horizontalCenter }
        Text { textFormat: Text.PlainText; objectName: "noDispatches"; text: page.t("mt_no_dispatches"); color: "grey"; font.pixelSize: 16; anchors.horizontalCenter: parent.horizontalCenter }
        CustomButtons { objectName: "createDispatchEmpty"; visible: page.factory; label: page.t("mt_create_dispatch"); buttonWidth: 200
                        anchors.horizontalCenter: parent.horizontalCenter; onTapped: page.openCreate() }
    }

    GridView {
        id: grid
        objectName: "dispatchList"
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
        anchors.top: top.bottom
        anchors.margins: 12
        visible: page.shownCount > 0
        clip: true
        readonly property int columns: width <= 500 ? 1 : width <= 900 ? 2 : 3
        cellWidth: width / columns
        cellHeight: 112
        model: page.shown
        // Pulled down past its top: the list is read again.
        onDragEnded: if (contentY < originY - 80 && page.controller) page.controller.applyFilters()
        delegate: Item {
            width: grid.cellWidth
            height: grid.cellHeight
            required property var record
            readonly property var d: record
            CustomContainer {
                objectName: "dispatch_" + parent.d.id
                anchors.fill: parent
                anchors.margins: 4
                // The cell's size, not the children's: the right-hand column anchors to the card's edge.
                implicitWidth: grid.cellWidth - 8
                implicitHeight: grid.cellHeight - 8
                radius: 10
                elevation: 1
                padding: 10
                onTapped: Navigator.toNamed("/milkDistribution/dispatches/detail", { dispatchId: parent.d.id }, false)
                Column {
                    anchors.left: parent.left; anchors.top: parent.top
                    // From the cell, not the card body: the card's implicit size follows its children.
                    width: grid.cellWidth - 8 - 20 - side.width - 8
                    spacing: 3
                    Text { textFormat: Text.PlainText; text: "🛣 " + (d.routeName || LocalString.tr("N/A", LocalString.revision)); font.bold: true; font.pixelSize: 14; width: parent.width; elide: Text.ElideRight }
                    Text { textFormat: Text.PlainText; text: "🗓 " + (d.date ? MilkScreens.dateTime(d.date, LocalString.revision) : LocalString.tr("N/A", LocalString.revision)) + "   🕐 " + (d.shift ? page.code(d.shift) : LocalString.tr("N/A", LocalString.revision)); color: "grey"; font.pixelSize: 12 }
                    Text { textFormat: Text.PlainText; visible: !!d.vehicleNumber || !!d.driverName; color: "grey"; font.pixelSize: 12
                           text: (d.vehicleNumber ? "⛟ " + d.vehicleNumber + "   " : "") + (d.driverName ? "🯅 " + d.driverName : "") }
                    Text { textFormat: Text.PlainText; text: d.id || ""; color: "#9E9E9E"; font.pixelSize: 11 }
                }
                Column {
                    id: side
                    anchors.right: parent.right; anchors.top: parent.top
                    spacing: 4
                    MilkChip { anchors.right: parent.right; text: d.status ? page.code(d.status) : LocalString.tr("N/A", LocalString.revision); tone: page.tones[d.status] || "#828282" }
                    Text { textFormat: Text.PlainText; objectName: "dispatchTotal_" + d.id; anchors.right: parent.right; visible: d.totalQuantity !== null && d.totalQuantity !== undefined
                           text: page.t("mt_total") + ": " + page.litres(d); font.pixelSize: 12 }
                }
            }
        }
    }
    MilkDatePicker {
        id: rangePick
        objectName: "dispatchRangePicker"
        property bool isFrom: true
        onPicked: (day) => {
            if (isFrom) page.controller.dateFrom = day
            else page.controller.dateTo = day
            page.controller.applyFilters()
        }
    }
}
