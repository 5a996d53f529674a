import QtQuick
import Kiravo

// The owner dashboard's revenue trend: Morning and Evening lines when the data is split by shift, else
// one Total Revenue line (a missing value is drawn as 0); the metrics row under it.
Item {
    id: w
    objectName: "revenueTrendChart"
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    property var chart: ({})
    readonly property var points: (chart && chart.data) || []
    readonly property var metrics: (chart && chart.metrics) || ({})
    readonly property bool split: points.some(p => p.morningRevenue !== undefined || p.eveningRevenue !== undefined)
    readonly property var lines: {
        const out = []
        const of = (key) => points.map(p => ({ date: p.date, value: p[key] === undefined ? 0 : p[key] }))
        if (points.some(p => p.morningRevenue !== undefined)) out.push({ name: w.tt("md_morning"), color: "#2196F3", width: 2, points: of("morningRevenue") })
        if (points.some(p => p.eveningRevenue !== undefined)) out.push({ name: w.tt("md_evening"), color: "#FF9800", width: 2, points: of("eveningRevenue") })
        if (!split && points.some(p => p.totalRevenue !== undefined)) out.push({ name: w.tt("md_total_revenue"), color: "#0E7CF4", width: 3, points: of("totalRevenue") })
        return out
    }
    implicitHeight: points.length === 0 ? 60 : card.height
    height: implicitHeight
    Text { textFormat: Text.PlainText; visible: w.points.length === 0; anchors.centerIn: parent; text: w.tt("md_no_data_period"); color: "#757575" }
    CustomContainer {
        id: card
        visible: w.points.length > 0
        width: parent.width; height: col.implicitHeight + 24; radius: 12; elevation: 1
        Column {
            id: col
            x: 12; y: 12; width: parent.width - 24; spacing: 8
            Item { width: parent.width; height: 20
                Text { textFormat: Text.PlainText; text: MilkScreens.serverText(w.chart.title || "", LocalString.revision); font.bold: true; elide: Text.ElideRight; width: parent.width * 0.6 }
                Text { textFormat: Text.PlainText; anchors.right: parent.right; text: MilkScreens.serverText(w.chart.period || "", LocalString.revision); color: "#757575"; elide: Text.ElideRight; width: parent.width * 0.4; horizontalAlignment: Text.AlignRight } }
            MilkLineChart { width: parent.width; height: 230; series: w.lines; showLegend: w.split }
            Item {
                width: parent.width; height: 36
                Row {
                    anchors.fill: parent
                    spacing: Math.max(8, (parent.width - 3 * 180) / 2)
                    Repeater {
                        model: [{ label: "md_avg_daily", value: w.metrics.averageDaily, shown: true },
                                { label: "md_growth", value: w.metrics.growthRate, shown: w.metrics.growthRate !== undefined },
                                { label: "md_best_day", value: w.metrics.bestDay, shown: w.metrics.bestDay !== undefined }].filter(m => m.shown)
                        delegate: Column {
                            required property var modelData
                            width: 180
                            Text { textFormat: Text.PlainText; text: w.tt(parent.modelData.label); color: "#757575"; font.pixelSize: 11 }
                            Text { textFormat: Text.PlainText; text: MilkScreens.serverText(String(parent.modelData.value || ""), LocalString.revision); font.bold: true; elide: Text.ElideRight; width: 180 }
                        }
                    }
                }
            }
        }
    }
}
