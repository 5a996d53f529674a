import QtQuick
import Kiravo

// The summary grid: one tile per card (a row of the controller's card model), as few columns as keep each tile at most 330 wide, tiles 1.8 times
// as wide as high, 2 apart; an empty list takes no space. Title, value and change are one line each and
// scroll sideways to their end and back when they do not fit; the period is cut with an ellipsis. A press
// spreads a ripple from its point; a tap does nothing else.
Item {
    id: grid
    objectName: "dashboardSummaryCards"
    property var cards: null
    readonly property int cardCount: cards ? cards.count : 0
    readonly property real gap: 2
    readonly property int columns: Math.max(1, Math.ceil((width + gap) / (330 + gap)))
    readonly property real tileWidth: columns > 0 ? (width - (columns - 1) * gap) / columns : width
    readonly property real tileHeight: tileWidth / 1.8
    readonly property int rows: Math.ceil(cardCount / columns)
    implicitHeight: cardCount > 0 ? rows * tileHeight + (rows - 1) * gap : 0
    height: implicitHeight
    visible: cardCount > 0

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
            required property var record
            readonly property var modelData: record
            readonly property string accent: MilkDraw.cardColour(String(modelData.color || ""))
            objectName: "summaryCard_" + index
            x: (index % grid.columns) * (grid.tileWidth + grid.gap)
            y: Math.floor(index / grid.columns) * (grid.tileHeight + grid.gap)
            width: grid.tileWidth; height: grid.tileHeight
            radius: 12; elevation: 1
            disableTap: true // the tile's own press area below draws the ripple
            borderColor: MilkDraw.withAlpha(accent, 0.3)
            Item {
                id: ripple
                objectName: "summaryCardRipple"
                anchors.fill: parent
                clip: true
                property real cx: 0
                property real cy: 0
                property real reach: 0
                // From the press point to the farthest corner: the wave then covers the whole tile.
                readonly property real far: Math.max(Math.hypot(cx, cy), Math.hypot(width - cx, cy),
                                                     Math.hypot(cx, height - cy), Math.hypot(width - cx, height - cy))
                Rectangle {
                    objectName: "summaryCardRippleWave"
                    x: ripple.cx - ripple.reach; y: ripple.cy - ripple.reach
                    width: 2 * ripple.reach; height: width; radius: ripple.reach
                    color: "#1F000000"
                    opacity: 0
                    visible: opacity > 0 && ripple.reach > 0
                    id: wave
                }
                NumberAnimation { id: spread; target: ripple; property: "reach"; from: 0; to: ripple.far; duration: 250
                                  easing.type: Easing.OutQuad }
                SequentialAnimation {
                    id: fade
                    PauseAnimation { duration: 100 }
                    NumberAnimation { target: wave; property: "opacity"; to: 0; duration: 250 }
                }
                MouseArea {
                    objectName: "summaryCardTap"
                    anchors.fill: parent
                    onPressed: (mouse) => {
                        fade.stop()
                        ripple.cx = mouse.x
                        ripple.cy = mouse.y
                        wave.opacity = 1
                        spread.restart()
                    }
                    onReleased: fade.restart()
                    onCanceled: fade.restart()
                }
            }
            Column {
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 12 }
                spacing: 6
                Item {
                    width: parent.width; height: 30
                    MarqueeWidget {
                        objectName: "summaryCardTitleLine"
                        lead: 0; width: parent.width - 40; anchors.verticalCenter: parent.verticalCenter
                        Text { textFormat: Text.PlainText; objectName: "summaryCardTitle"; text: MilkScreens.serverText(tile.modelData.title || "", LocalString.revision); font.pixelSize: 13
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
                        Text { id: changeText; textFormat: Text.PlainText; objectName: "summaryCardChange"; text: MilkScreens.serverText(tile.modelData.change || "", LocalString.revision)
                               color: grid.changeColour(tile.modelData.changeType); font.pixelSize: 12; font.weight: Font.DemiBold }
                    }
                    MarqueeWidget {
                        id: periodLine
                        objectName: "summaryCardPeriodLine"
                        lead: 0
                        width: Math.max(0, changeRow.width - x)
                        // As wide as its line at most, so it is cut with an ellipsis rather than scrolled.
                        Text { textFormat: Text.PlainText; objectName: "summaryCardPeriod"; text: MilkScreens.serverText(tile.modelData.period || "", LocalString.revision); color: "#757575"
                               font.pixelSize: 11; elide: Text.ElideRight
                               width: Math.min(implicitWidth, periodLine.width) }
                    }
                }
            }
        }
    }
}
