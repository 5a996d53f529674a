import QtQuick
import Kiravo

// The summary grid: one tile per card, as few columns as keep each tile at most 330 wide, tiles 1.8 times
// as wide as high, 2 apart; an empty list takes no space. Title, value, change and period are one line each
// and scroll sideways to their end and back when they do not fit.
Item {
    id: grid
    objectName: "dashboardSummaryCards"
    property var cards: []
    readonly property real gap: 2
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
                    MarqueeWidget {
                        objectName: "summaryCardTitleLine"
                        lead: 0; width: parent.width - 40; anchors.verticalCenter: parent.verticalCenter
                        Text { textFormat: Text.PlainText; objectName: "summaryCardTitle"; text: String(tile.modelData.title || ""); font.pixelSize: 13
                               font.weight: Font.Medium; color: "#000000" }
                    }
                    Rectangle { anchors.right: parent.right; width: 30; height: 30; radius: 8; color: MilkDraw.withAlpha(tile.accent, 0.1)
                        Text { textFormat: Text.PlainText; objectName: "summaryCardIcon"; anchors.centerIn: parent; text: grid.iconOf(tile.modelData.icon)
                               color: tile.accent; font.pixelSize: 15 } }
                }
                MarqueeWidget {
                    objectName: "summaryCardValueLine"
                    lead: 0; width: parent.width
                    Text { textFormat: Text.PlainText; objectName: "summaryCardValue"; text: String(tile.modelData.value || ""); font.pixelSize: 22
                           font.bold: true; color: tile.accent }
                }
                Row {
                    id: changeRow
                    spacing: 4; width: parent.width
                    Text { id: changeIcon; textFormat: Text.PlainText; objectName: "summaryCardChangeIcon"; text: grid.changeIcon(tile.modelData.changeType)
                           color: grid.changeColour(tile.modelData.changeType); font.pixelSize: 12 }
                    // The change takes what it needs of the free width, up to half of it; the period the rest.
                    MarqueeWidget {
                        objectName: "summaryCardChangeLine"
                        lead: 0
                        readonly property real free: Math.max(0, changeRow.width - changeIcon.width - 2 * changeRow.spacing)
                        width: Math.min(changeText.implicitWidth, free / 2)
                        Text { id: changeText; textFormat: Text.PlainText; objectName: "summaryCardChange"; text: String(tile.modelData.change || "")
                               color: grid.changeColour(tile.modelData.changeType); font.pixelSize: 12; font.weight: Font.DemiBold }
                    }
                    MarqueeWidget {
                        objectName: "summaryCardPeriodLine"
                        lead: 0
                        width: Math.max(0, changeRow.width - x)
                        Text { textFormat: Text.PlainText; objectName: "summaryCardPeriod"; text: String(tile.modelData.period || ""); color: "#757575"
                               font.pixelSize: 11 }
                    }
                }
            }
        }
    }
}
