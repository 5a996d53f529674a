import QtQuick
import Kiravo

// The partner's delivery performance on a half dial against its target, with its on-time, delayed and
// failed shares as sent.
Rectangle {
    id: w
    objectName: "deliveryPerformanceGauge"
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    property var gauge: ({})
    property var shares: ({})
    readonly property real current: Number(gauge && gauge.currentValue) || 0
    readonly property real target: Number(gauge && gauge.targetValue) || 0
    readonly property var breakdown: (gauge && gauge.breakdown) || ({})
    readonly property string tone: MilkDraw.gaugeColour(String((gauge && gauge.status) || ""))
    radius: 12; border.color: "#E0E0E0"; color: "white"
    height: col.implicitHeight + 24
    Column {
        id: col
        x: 12; y: 12; width: parent.width - 24; spacing: 8
        Item { width: parent.width; height: 20
            Text { textFormat: Text.PlainText; text: MilkScreens.serverText(w.gauge.title || "", LocalString.revision); font.bold: true }
            Text { textFormat: Text.PlainText; anchors.right: parent.right; text: MilkScreens.serverText(w.gauge.period || "", LocalString.revision); color: "#757575" } }
        MilkGauge {
            objectName: "deliveryDial"
            width: parent.width; height: Math.max(140, Math.min(210, 0.52 * width))
            value: w.current; target: w.target; color: w.tone
            strokeWidth: 12; inset: 20; markerRadius: 6
            Column {
                anchors.centerIn: parent
                Text { textFormat: Text.PlainText; objectName: "deliveryGaugeValue"; anchors.horizontalCenter: parent.horizontalCenter; text: w.current.toFixed(1) + "%"; color: w.tone
                       font.weight: Font.ExtraBold; font.pixelSize: 24; fontSizeMode: Text.HorizontalFit; width: Math.min(implicitWidth, w.width - 40) }
                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: w.tt("md_target_n").arg(Math.round(w.target) + "%"); color: "#757575"; font.pixelSize: 12 }
            }
        }
        Flow {
            width: parent.width; spacing: 24
            Repeater {
                model: [{ label: "md_on_time", key: "onTime", colour: "#4CAF50" }, { label: "md_delayed", key: "delayed", colour: "#FF9800" },
                        { label: "md_failed", key: "failed", colour: "#F44336" }]
                delegate: Column {
                    required property var modelData
                    Text { textFormat: Text.PlainText; text: w.tt(parent.modelData.label); color: "#757575"; font.pixelSize: 11 }
                    Text { textFormat: Text.PlainText; objectName: "deliveryShare_" + parent.modelData.key; font.bold: true; color: parent.modelData.colour
                           text: w.shares[parent.modelData.key] !== undefined ? String(w.shares[parent.modelData.key]) : "0%" }
                }
            }
        }
    }
}
