import QtQuick
import QtQuick.Controls
import Kiravo

// The cash collection rate on a half dial against its target, with the money breakdown as sent.
CustomContainer {
    id: w
    objectName: "cashCollectionGauge"
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    property var gauge: ({})
    readonly property real current: Number(gauge && gauge.currentValue) || 0
    readonly property real target: Number(gauge && gauge.targetValue) || 0
    readonly property var breakdown: (gauge && gauge.breakdown) || ({})
    readonly property string tone: MilkDraw.gaugeColour(String((gauge && gauge.status) || ""))
    function entry(key) { return breakdown[key] !== undefined ? String(breakdown[key]) : "₹0" }
    height: 300; radius: 12; elevation: 1
    Item { x: 12; y: 12; width: parent.width - 24; height: 20
        Text { textFormat: Text.PlainText; text: MilkScreens.serverText(w.gauge.title || "", LocalString.revision); font.bold: true; elide: Text.ElideRight; width: parent.width * 0.6 }
        Text { textFormat: Text.PlainText; anchors.right: parent.right; text: MilkScreens.serverText(w.gauge.period || "", LocalString.revision); color: "#757575"; elide: Text.ElideRight; width: parent.width * 0.4; horizontalAlignment: Text.AlignRight } }
    MilkGauge {
        id: dial
        objectName: "cashDial"
        x: 0; y: 38; width: parent.width; height: 100
        value: w.current; target: w.target; color: w.tone
        strokeWidth: 8; inset: 12; markerRadius: 4
        Column {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: 10
            Text { textFormat: Text.PlainText; objectName: "cashGaugeValue"; anchors.horizontalCenter: parent.horizontalCenter; text: Math.round(w.current) + "%"; color: w.tone; font.bold: true; font.pixelSize: 18 }
            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: w.tt("md_target_n").arg(Math.round(w.target) + "%"); color: "#757575"; font.pixelSize: 11 }
        }
    }
    Flickable {
        x: 12; y: 146; width: parent.width - 24; height: parent.height - 156
        contentHeight: rows.implicitHeight; clip: true
        Column {
            id: rows
            width: parent.width; spacing: 6
            Repeater {
                model: [{ label: "md_amount_to_collect", value: w.breakdown.amountToCollect !== undefined ? String(w.breakdown.amountToCollect) : w.entry("totalExpected"), colour: "#2196F3", bold: true },
                        { label: "md_collected_period", value: w.entry("collected"), colour: "#4CAF50" },
                        { label: "md_pending_remaining", value: w.entry("pending"), colour: "#FF9800" },
                        { label: "md_overdue", value: w.entry("overdue"), colour: "#F44336" },
                        { divider: true },
                        { label: "md_expected_period", value: w.entry("totalExpected"), colour: "#616161" }]
                delegate: Item {
                    required property var modelData
                    width: rows.width; height: modelData.divider ? 1 : 18
                    Rectangle { visible: !!parent.modelData.divider; width: parent.width; height: 1; color: "#E0E0E0" }
                    Text { textFormat: Text.PlainText; visible: !parent.modelData.divider; text: parent.modelData.label ? w.tt(parent.modelData.label) : ""; font.pixelSize: 12; font.bold: !!parent.modelData.bold }
                    Text { textFormat: Text.PlainText; visible: !parent.modelData.divider; anchors.right: parent.right; width: parent.width / 2; horizontalAlignment: Text.AlignRight; elide: Text.ElideRight
                           text: parent.modelData.value || ""; color: parent.modelData.colour || "black"; font.pixelSize: 12; font.bold: !!parent.modelData.bold }
                }
            }
        }
    }
}
