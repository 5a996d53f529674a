import QtQuick
import Kiravo

// A partner's stock per product beside its capacity, and the products running low (status "low" in any
// case, or below 20 % of capacity).
Item {
    id: w
    objectName: "partnerStockLevelsChart"
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    property var chart: ({})
    readonly property var rows: (chart && chart.data) || []
    readonly property var low: rows.filter(r => String(r.status || "").toLowerCase() === "low" || Number(r.percentage) < 20)
    implicitHeight: rows.length === 0 ? 60 : card.height
    height: implicitHeight
    Text { textFormat: Text.PlainText; visible: w.rows.length === 0; anchors.centerIn: parent; text: w.tt("md_no_data"); color: "#757575" }
    Rectangle {
        id: card
        visible: w.rows.length > 0
        width: parent.width; height: col.implicitHeight + 24; radius: 12; border.color: "#E0E0E0"; color: "white"
        Column {
            id: col
            x: 12; y: 12; width: parent.width - 24; spacing: 8
            Text { textFormat: Text.PlainText; text: MilkScreens.serverText(w.chart.title || "", LocalString.revision); font.bold: true }
            MilkBarChart {
                width: parent.width; height: Math.max(180, Math.min(230, 0.38 * width)) + 24
                categories: w.rows.map(r => String(r.product || ""))
                series: [{ name: w.tt("md_current_stock"), color: "#2196F3", values: w.rows.map(r => Number(r.current) || 0) },
                         { name: w.tt("md_series_capacity"), color: "#FF9800", values: w.rows.map(r => Number(r.capacity) || 0) }]
            }
            Rectangle {
                objectName: "lowStockAlert"
                visible: w.low.length > 0
                width: parent.width; height: lowCol.implicitHeight + 16; radius: 8; color: "#FFF3E0"; border.color: "#FFCC80"
                Column {
                    id: lowCol
                    x: 8; y: 8; width: parent.width - 16; spacing: 4
                    Text { textFormat: Text.PlainText; text: "⚠ " + w.tt("md_low_stock_alert"); font.bold: true; color: "#F57C00" }
                    Repeater {
                        model: w.low
                        delegate: Text {
                            required property var modelData
                            textFormat: Text.PlainText
                            objectName: "lowStockLine"
                            text: String(modelData.product || "") + ": " + (Number(modelData.current) || 0).toFixed(1) + " " + MilkScreens.unitWord("L", LocalString.revision) + " (" + (Number(modelData.percentage) || 0).toFixed(1) + "% " + w.tt("md_of_capacity") + ")"
                            color: "#E65100"; font.pixelSize: 12
                        }
                    }
                }
            }
        }
    }
}
