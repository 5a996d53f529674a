import QtQuick
import Kiravo

// The summary grid: one tile per card, as few columns as keep each tile at most 330 wide, tiles 1.8 times
// as wide as high; an empty list takes no space.
Item {
    id: grid
    objectName: "dashboardSummaryCards"
    property var cards: []
    readonly property real gap: 8
    readonly property int columns: Math.max(1, Math.ceil((width + gap) / (330 + gap)))
    readonly property real tileWidth: columns > 0 ? (width - (columns - 1) * gap) / columns : width
    readonly property real tileHeight: tileWidth / 1.8
    readonly property int rows: Math.ceil(cards.length / columns)
    implicitHeight: cards.length > 0 ? rows * tileHeight + (rows - 1) * gap : 0
    height: implicitHeight
    visible: cards.length > 0

    function changeColour(type) {
        const t = String(type || "").toLowerCase()
        return t === "positive" ? "#4CAF50" : t === "negative" ? "#F44336" : t === "warning" ? "#FF9800" : "#9E9E9E"
    }
    function changeIcon(type) {
        const t = String(type || "").toLowerCase()
        return t === "positive" ? "▲" : t === "negative" ? "▼" : t === "warning" ? "⚠" : "—"
    }
    readonly property var icons: ({ trending_up: "↗", calendar_view_week: "▦", flag: "⚑", route: "⇢", pending: "⌛",
                                    schedule: "◷", payments: "₹", account_balance: "⌂", group: "☺", inventory: "▤" })
    function iconOf(name) { return icons[String(name || "").toLowerCase()] || "ⓘ" }

    Repeater {
        model: grid.cards
        delegate: CustomContainer {
            id: tile
            required property int index
            required property var modelData
            readonly property string accent: MilkDraw.cardColour(String(modelData.color || ""))
            objectName: "summaryCard_" + index
            x: (index % grid.columns) * (grid.tileWidth + grid.gap)
            y: Math.floor(index / grid.columns) * (grid.tileHeight + grid.gap)
            width: grid.tileWidth; height: grid.tileHeight
            radius: 12; elevation: 1
            borderColor: MilkDraw.withAlpha(accent, 0.3)
            Column {
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 12 }
                spacing: 6
                Item {
                    width: parent.width; height: 30
                    Text { textFormat: Text.PlainText; objectName: "summaryCardTitle"; text: String(tile.modelData.title || ""); font.pixelSize: 13; font.weight: Font.Medium
                           color: "#000000"; elide: Text.ElideRight; width: parent.width - 40; anchors.verticalCenter: parent.verticalCenter }
                    Rectangle { anchors.right: parent.right; width: 30; height: 30; radius: 8; color: MilkDraw.withAlpha(tile.accent, 0.1)
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: grid.iconOf(tile.modelData.icon); color: tile.accent; font.pixelSize: 15 } }
                }
                Text { textFormat: Text.PlainText; objectName: "summaryCardValue"; text: String(tile.modelData.value || ""); font.pixelSize: 22; font.bold: true
                       color: tile.accent; elide: Text.ElideRight; width: parent.width }
                Row {
                    spacing: 4; width: parent.width
                    Text { textFormat: Text.PlainText; text: grid.changeIcon(tile.modelData.changeType); color: grid.changeColour(tile.modelData.changeType); font.pixelSize: 12 }
                    Text { textFormat: Text.PlainText; objectName: "summaryCardChange"; text: String(tile.modelData.change || ""); color: grid.changeColour(tile.modelData.changeType)
                           font.pixelSize: 12; font.weight: Font.DemiBold }
                    Text { textFormat: Text.PlainText; text: String(tile.modelData.period || ""); color: "#757575"; font.pixelSize: 11; elide: Text.ElideRight
                           width: Math.max(0, parent.width - x) }
                }
            }
        }
    }
}
