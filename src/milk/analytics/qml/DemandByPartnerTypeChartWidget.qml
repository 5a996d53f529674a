import QtQuick
import Kiravo

// Fulfilled and pending demand per partner type, stacked horizontal bars; the card stays when there is
// nothing to draw.
CustomContainer {
    id: w
    objectName: "demandByPartnerTypeChart"
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    property var chart: ({})
    readonly property var rows: (chart && chart.data) || []
    readonly property bool drawable: rows.some(r => Number(r.fulfilledDemand) > 0 || Number(r.pendingDemand) > 0)
    height: 300; radius: 12; elevation: 1
    Item { x: 12; y: 12; width: parent.width - 24; height: 20
        Text { textFormat: Text.PlainText; text: MilkScreens.serverText(w.chart.title || "", LocalString.revision); font.bold: true; elide: Text.ElideRight; width: parent.width * 0.6 }
        Text { textFormat: Text.PlainText; anchors.right: parent.right; text: MilkScreens.serverText(w.chart.period || "", LocalString.revision); color: "#757575"; elide: Text.ElideRight; width: parent.width * 0.4; horizontalAlignment: Text.AlignRight } }
    Text { textFormat: Text.PlainText; objectName: "demandChartEmpty"; visible: !w.drawable; anchors.centerIn: parent; text: w.tt("md_no_data"); color: "#9E9E9E" }
    MilkBarChart {
        visible: w.drawable
        x: 4; y: 38; width: parent.width - 8; height: parent.height - 44
        horizontal: true; stacked: true; wrapLegend: true; labelSize: 9
        categories: w.rows.map(r => String(r.partnerType || ""))
        series: [{ name: w.tt("md_series_fulfilled"), color: "#4CAF50", values: w.rows.map(r => Number(r.fulfilledDemand) || 0) },
                 { name: w.tt("md_series_pending"), color: "#FF9800", values: w.rows.map(r => Number(r.pendingDemand) || 0) }]
    }
}
