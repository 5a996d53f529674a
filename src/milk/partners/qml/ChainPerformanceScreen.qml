import QtQuick
import QtQuick.Controls
import Kiravo

// How the distributor chain performed over a date range: four network totals, the figures per level, the
// ranked partners and the performance score over time.
Page {
    id: page
    objectName: "chainPerformanceScreen"
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    property var controller: MilkScreens.controller("initChainBindings", "ChainController")
    readonly property var c: controller
    readonly property var p: c ? c.chainPerformance : undefined
    function n(v, d) { return (Number(v) || 0).toFixed(d) }
    function load() { if (c) c.getChainPerformance(range.iso(range.startDate), range.iso(range.endDate)) }
    readonly property var bars: {
        const list = p && p.trends ? p.trends : []
        const heights = c ? c.barHeights(list.map(function (x) { return x.performanceScore })) : []
        return list.map(function (x, i) { return { height: heights[i], colour: "#2196F3", label: x.date ? MilkScreens.dateTime(x.date, LocalString.revision) : "",
                                                   tip: (x.date || "") + "\n" + page.n(x.performanceScore, 1) } })
    }
    Component.onCompleted: Qt.callLater(function () { if (page.visible) page.load() })

    header: MilkAppBar {
        title: page.t("chn_performance_title")
        RoundButton { objectName: "chainRangeButton"; text: "⚲"; onClicked: rangeDialog.open() }
        RoundButton { objectName: "chainRefresh"; text: "⟳"; onClicked: page.load() }
        Item { width: 12; height: 1 }
    }

    MilkReportBody {
        anchors.fill: parent
        loading: page.c ? page.c.isLoadingPerformance : false
        error: page.c ? page.c.performanceError : ""
        hasData: page.p !== undefined && page.p !== null
        emptyText: page.t("chn_no_performance")
        onRetry: page.load()
        Flickable {
            anchors.fill: parent; contentHeight: col.height + 24; clip: true
            Column {
                id: col
                x: 12; y: 12; width: Math.min(parent.width - 24, 900); spacing: 12
                Grid {
                    id: overview; columns: 2; spacing: 12; width: parent.width
                    Repeater {
                        model: page.p ? [["chn_network_revenue", "₹" + page.n(page.p.networkRevenue, 2)],
                                         ["chn_commission_flow", "₹" + page.n(page.p.commissionFlow, 2)],
                                         ["chn_profit_distribution", "₹" + page.n(page.p.profitDistribution, 2)],
                                         ["chn_performance_score", page.n(page.p.performanceScore, 1)]] : []
                        delegate: CustomContainer {
                            objectName: "chainOverview_" + index
                            width: (overview.width - 12) / 2; height: 64; radius: 10; elevation: 1
                            Column { x: 12; anchors.verticalCenter: parent.verticalCenter
                                Text { textFormat: Text.PlainText; text: modelData[1]; font.bold: true; font.pixelSize: 18 }
                                Text { textFormat: Text.PlainText; text: page.t(modelData[0]); color: "grey"; font.pixelSize: 12 } }
                        }
                    }
                }
                CustomContainer {
                    visible: !!page.p && !!page.p.performanceByLevel && page.p.performanceByLevel.length > 0
                    width: parent.width; height: visible ? levels.height + 24 : 0; radius: 10; elevation: 1
                    Column {
                        id: levels; x: 12; y: 12; width: parent.width - 24; spacing: 8
                        Text { textFormat: Text.PlainText; text: page.t("chn_by_level"); font.bold: true; font.pixelSize: 16 }
                        Repeater {
                            model: page.p && page.p.performanceByLevel ? page.p.performanceByLevel : []
                            delegate: Column {
                                width: levels.width; spacing: 4
                                Text { textFormat: Text.PlainText; text: MilkScreens.codeText(String(modelData.key || ""), LocalString.revision); font.bold: true }
                                Row { spacing: 24
                                    Repeater {
                                        model: [["chn_revenue", "₹" + page.n(modelData.revenue, 2), "#212121"],
                                                ["chn_profit", "₹" + page.n(modelData.profit, 2), "#4CAF50"],
                                                ["chn_score", page.n(modelData.performanceScore, 1), "#2196F3"],
                                                ["chn_growth", page.n(modelData.growthRate, 1) + "%", (Number(modelData.growthRate) || 0) >= 0 ? "#4CAF50" : "#F44336"]]
                                        delegate: Column {
                                            Text { textFormat: Text.PlainText; text: page.t(modelData[0]); color: "grey"; font.pixelSize: 11 }
                                            Text { textFormat: Text.PlainText; text: modelData[1]; color: modelData[2]; font.bold: true } }
                                    } }
                            }
                        }
                    }
                }
                CustomContainer {
                    visible: !!page.p && !!page.p.partnerMetrics && page.p.partnerMetrics.length > 0
                    width: parent.width; height: visible ? metrics.height + 24 : 0; radius: 10; elevation: 1
                    Column {
                        id: metrics; x: 12; y: 12; width: parent.width - 24; spacing: 6
                        Text { textFormat: Text.PlainText; text: page.t("chn_partner_performance"); font.bold: true; font.pixelSize: 16 }
                        Repeater {
                            model: page.p && page.p.partnerMetrics ? page.p.partnerMetrics : []
                            delegate: Rectangle {
                                readonly property bool under: modelData.isUnderperforming === true
                                objectName: "chainMetric_" + index
                                width: metrics.width; height: 48; radius: 8; color: under ? "#FFEBEE" : "transparent"
                                Row { x: 6; anchors.verticalCenter: parent.verticalCenter; spacing: 10
                                    Rectangle { width: 30; height: 30; radius: 15; color: parent.parent.under ? "#FFCDD2" : "#C8E6C9"
                                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: String(Number(modelData.rank) || 0); font.bold: true
                                               color: parent.parent.parent.under ? "#F44336" : "#4CAF50" } }
                                    Column {
                                        Text { textFormat: Text.PlainText; text: modelData.partnerName || page.t("lkg_unknown"); font.bold: true }
                                        Text { textFormat: Text.PlainText; font.pixelSize: 12; color: "grey"
                                               text: page.t("chn_level_score_n").arg(modelData.level ? MilkScreens.codeText(String(modelData.level), LocalString.revision) : page.t("lkg_unknown")).arg(page.n(modelData.performanceScore, 1)) } } }
                                Column { anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter
                                    Text { textFormat: Text.PlainText; anchors.right: parent.right; text: "₹" + page.n(modelData.revenue, 0); font.bold: true }
                                    MilkChip { anchors.right: parent.right; visible: parent.parent.under; text: page.t("chn_underperforming"); tone: "#F44336" } }
                            }
                        }
                    }
                }
                CustomContainer {
                    visible: page.bars.length > 0
                    width: parent.width; height: visible ? trend.height + 24 : 0; radius: 10; elevation: 1
                    Column {
                        id: trend; x: 12; y: 12; width: parent.width - 24; spacing: 8
                        Text { textFormat: Text.PlainText; text: page.t("chn_trend_analysis"); font.bold: true; font.pixelSize: 16 }
                        MilkBarStrip { width: parent.width; bars: page.bars; namePrefix: "chainTrendBar_" }
                    }
                }
            }
        }
    }

    Dialog {
        id: rangeDialog
        DialogKeys.onReturnPressed: { rangeDialog.close(); page.load() }
        DialogKeys.onEscapePressed: rangeDialog.close()
        objectName: "chainRangeDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: page.t("chn_select_range")
        MilkDateRange {
            id: range
            namePrefix: "chainRange"
            labelled: true
            startDate: { const d = new Date(); return new Date(d.getFullYear(), d.getMonth(), 1) }
            endDate: new Date()
        }
        footer: Row {
            spacing: 8; padding: 12; layoutDirection: Qt.RightToLeft
            Button { objectName: "chainRangeApply"; text: page.t("chn_apply"); onClicked: { rangeDialog.close(); page.load() } }
            Button { text: page.t("cancel"); onClicked: rangeDialog.close() }
        }
    }
}
