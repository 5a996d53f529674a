import QtQuick
import Kiravo

// The partner dashboard's commission earnings: one Commission line with the total, average and period.
Item {
    id: w
    objectName: "commissionEarningsChart"
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    property var chart: ({})
    readonly property var points: (chart && chart.data) || []
    readonly property real total: points.reduce((s, p) => s + (Number(p.commission) || 0), 0)
    implicitHeight: points.length === 0 ? 60 : card.height
    height: implicitHeight
    Text { textFormat: Text.PlainText; visible: w.points.length === 0; anchors.centerIn: parent; text: w.tt("md_no_data"); color: "#757575" }
    Rectangle {
        id: card
        visible: w.points.length > 0
        width: parent.width; height: col.implicitHeight + 24; radius: 12; border.color: "#E0E0E0"; color: "white"
        Column {
            id: col
            x: 12; y: 12; width: parent.width - 24; spacing: 8
            Item { width: parent.width; height: 20
                Text { textFormat: Text.PlainText; text: MilkScreens.serverText(w.chart.title || "", LocalString.revision); font.bold: true }
                Text { textFormat: Text.PlainText; anchors.right: parent.right; text: MilkScreens.serverText(w.chart.period || "", LocalString.revision); color: "#757575" } }
            MilkLineChart {
                width: parent.width; height: Math.max(180, Math.min(230, 0.38 * width)) + 24
                series: [{ name: w.tt("md_series_commission"), color: "#9C27B0", width: 2, points: w.points.map(p => ({ date: p.date, value: p.commission === undefined ? 0 : p.commission })) }]
            }
            Flow {
                width: parent.width; spacing: 24
                Repeater {
                    model: [{ label: "md_total", value: MilkDraw.rupees(w.total) },
                            { label: "md_average", value: MilkDraw.rupees(w.points.length ? w.total / w.points.length : 0) },
                            { label: "md_period", value: MilkScreens.serverText(w.chart.period || "", LocalString.revision) }]
                    delegate: Column {
                        required property var modelData
                        objectName: "commissionSummary_" + modelData.label
                        Text { textFormat: Text.PlainText; text: w.tt(parent.modelData.label); color: "#757575"; font.pixelSize: 11 }
                        Text { textFormat: Text.PlainText; objectName: "commissionSummaryValue"; text: parent.modelData.value; font.bold: true }
                    }
                }
            }
        }
    }
}
