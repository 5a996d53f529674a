import QtQuick
import QtQuick.Controls
import Kiravo

// How leakage develops over a period: its direction, a bar per day with unusual days in red, the
// leakage by type and the server's insights. A fixed span from the menu, or a range picked by hand
// (the pickers keep the start on or before the end).
Page {
    id: page
    objectName: "leakageTrendsScreen"
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    property var controller: MilkScreens.controller("initLeakageReportBindings", "LeakageReportController")
    readonly property var c: controller
    readonly property var tr_: c ? c.trends : undefined
    property string period: "7d"
    property date startDate: new Date()
    property date endDate: new Date()
    property string pickerSide: ""
    readonly property var spans: ({ "7d": 7, "30d": 30, "90d": 90, "1y": 365 })
    function iso(d) { return Qt.formatDate(d, "yyyy-MM-dd") }
    function setDefaultDates() {
        endDate = new Date()
        startDate = new Date(Date.now() - (spans[period] || 30) * 86400000)
    }
    function refresh() { if (c) c.getLeakageTrends(period, "", "") }
    function choose(p) { period = p; setDefaultDates(); if (c) c.getLeakageTrends(p, iso(startDate), iso(endDate)) }
    function openPicker(side) {
        pickerSide = side
        calendar.firstDate = side === "start" ? new Date(Date.now() - 365 * 86400000) : page.startDate
        calendar.lastDate = side === "start" ? page.endDate : new Date()
        calendar.selectedDate = side === "start" ? page.startDate : page.endDate
        calendar.showMonth(calendar.selectedDate.getFullYear(), calendar.selectedDate.getMonth())
        picker.open()
    }
    readonly property var direction: {
        const d = String(tr_ && tr_.trendDirection ? tr_.trendDirection : "").toUpperCase()
        const words = { INCREASING: "lkg_increasing", DECREASING: "lkg_decreasing", STABLE: "lkg_stable" }
        return { word: t(words[d] || "lkg_unknown"), tone: c ? c.colour("direction", d) : "#9E9E9E" }
    }
    readonly property var bars: {
        const list = tr_ && tr_.dailyTrends ? tr_.dailyTrends : []
        const heights = c ? c.barHeights(list.map(function (x) { return x.value })) : []
        return list.map(function (x, i) { return { height: heights[i], colour: x.isAnomaly === true ? "#F44336" : "#2196F3", label: x.date ? MilkScreens.dateTime(x.date, LocalString.revision) : "",
                                                   tip: (x.date || "") + "\n" + MilkDraw.rupees(Number(x.value) || 0) } })
    }
    Component.onCompleted: {
        setDefaultDates()
        Qt.callLater(function () { if (page.visible) page.refresh() })
    }

    header: MilkAppBar {
        branded: true
        title: page.t("lkg_trends_title")
        RoundButton { objectName: "leakageTrendMenu"; text: "⋮"; onClicked: periods.open()
            Menu {
                id: periods
                y: parent.height
                Repeater {
                    model: [["lkg_last_7", "7d"], ["lkg_last_30", "30d"], ["lkg_last_90", "90d"], ["lkg_last_year", "1y"], ["lkg_custom_range", "custom"]]
                    delegate: MenuItem { objectName: "leakageTrendPeriod_" + modelData[1]; text: page.t(modelData[0]); onTriggered: page.choose(modelData[1]) }
                }
            }
        }
        RoundButton { objectName: "leakageTrendsRefresh"; text: "⟳"; onClicked: page.refresh() }
        Item { width: 12; height: 1 }
    }

    MilkReportBody {
        anchors.fill: parent
        loading: page.c ? page.c.isLoadingTrends : false
        error: page.c ? page.c.trendsError : ""
        hasData: page.tr_ !== undefined && page.tr_ !== null
        emptyText: page.t("lkg_no_trends")
        onRetry: page.refresh()
        Flickable {
            anchors.fill: parent; contentHeight: col.height + 24; clip: true
            Column {
                id: col
                x: 12; y: 12; width: Math.min(parent.width - 24, 900); spacing: 12
                Row {
                    spacing: 8
                    Button { objectName: "leakageTrendStart"; text: MilkScreens.dateTime(page.iso(page.startDate), LocalString.revision); onClicked: page.openPicker("start") }
                    Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: page.t("lkg_to"); color: "grey" }
                    Button { objectName: "leakageTrendEnd"; text: MilkScreens.dateTime(page.iso(page.endDate), LocalString.revision); onClicked: page.openPicker("end") }
                }
                Rectangle {
                    objectName: "leakageTrendDirection"
                    width: parent.width; height: 70; radius: 10
                    color: Qt.rgba(Qt.color(page.direction.tone).r, Qt.color(page.direction.tone).g, Qt.color(page.direction.tone).b, 0.1)
                    Column { x: 16; anchors.verticalCenter: parent.verticalCenter
                        Text { textFormat: Text.PlainText; text: page.t("lkg_trend_direction"); color: "#757575"; font.pixelSize: 12 }
                        Text { textFormat: Text.PlainText; objectName: "leakageTrendWord"; text: page.direction.word; color: page.direction.tone; font.bold: true; font.pixelSize: 22 } }
                }
                CustomContainer {
                    width: parent.width; height: chart.height + 24; radius: 10; elevation: 1
                    Column {
                        id: chart; x: 12; y: 12; width: parent.width - 24; spacing: 8
                        Text { textFormat: Text.PlainText; text: page.bars.length ? page.t("lkg_daily_trends") : page.t("lkg_no_trend_data")
                               font.bold: page.bars.length > 0; font.pixelSize: page.bars.length ? 18 : 14 }
                        MilkBarStrip { visible: page.bars.length > 0; width: parent.width; bars: page.bars; namePrefix: "trendBar_" }
                    }
                }
                CustomContainer {
                    visible: !!page.tr_ && !!page.tr_.leakageByType && page.tr_.leakageByType.length > 0
                    width: parent.width; height: visible ? types.height + 24 : 0; radius: 10; elevation: 1
                    Column {
                        id: types; x: 12; y: 12; width: parent.width - 24; spacing: 6
                        Text { textFormat: Text.PlainText; text: page.t("lkg_by_type"); font.bold: true; font.pixelSize: 16 }
                        Repeater {
                            model: page.tr_ && page.tr_.leakageByType ? page.tr_.leakageByType : []
                            delegate: Item { width: types.width; height: 20
                                Text { textFormat: Text.PlainText; text: MilkScreens.codeText(String(modelData.key || ""), LocalString.revision) }
                                Text { textFormat: Text.PlainText; anchors.right: parent.right; font.bold: true; text: "₹" + (Number(modelData.value) || 0).toFixed(2) } }
                        }
                    }
                }
                CustomContainer {
                    visible: !!page.tr_ && !!page.tr_.insights && page.tr_.insights.length > 0
                    width: parent.width; height: visible ? insights.height + 24 : 0; radius: 10; elevation: 1
                    Column {
                        id: insights; x: 12; y: 12; width: parent.width - 24; spacing: 6
                        Text { textFormat: Text.PlainText; text: page.t("lkg_key_insights"); font.bold: true; font.pixelSize: 16 }
                        Repeater { model: page.tr_ && page.tr_.insights ? page.tr_.insights : []
                                   delegate: Text { textFormat: Text.PlainText; text: "• " + modelData; width: insights.width; wrapMode: Text.Wrap } }
                    }
                }
            }
        }
    }

    Dialog {
        id: picker
        objectName: "leakageTrendPicker"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        CalendarPicker {
            id: calendar
            onPicked: (d) => {
                if (page.pickerSide === "start") {
                    page.startDate = d
                    if (page.endDate < d) page.endDate = d
                } else {
                    page.endDate = d < page.startDate ? page.startDate : d
                }
                page.period = "custom"
                picker.close()
                if (page.c) page.c.getLeakageTrends("", page.iso(page.startDate), page.iso(page.endDate))
            }
        }
    }
}
