import QtQuick
import QtQuick.Controls
import Kiravo

// One card of the billing grid, drawn from the grid model's roles (the rules are in C++).
Rectangle {
    id: card
    objectName: "productCard_" + index
    required property int index
    required property string name
    required property string priceText
    required property bool hasVariant
    required property string variantsText
    required property string stockText
    required property string badge
    required property bool showBadge
    required property string strip
    required property string background
    required property var indicators
    required property bool favorite
    property bool current: false
    // The card's texts and marks are made over the frames to come (the screen's opening makes a grid of
    // cards at once otherwise); its frame and its press are there at once.
    property bool incubate: false
    signal tapped()
    signal longPressed()
    signal pencil()
    signal priceTapped()
    signal star()

    radius: 10
    color: background
    border.width: current ? 2 : 1
    border.color: current ? "#0E7CF4" : Qt.rgba(0, 0, 0, 0.2)
    clip: true

    readonly property color badgeText: badge === "out" ? "#E53935" : badge === "low" ? "#212529" : "#43A047"
    readonly property color badgeFill: badge === "out" ? Qt.rgba(0.9, 0.22, 0.21, 0.1)
                                     : badge === "low" ? "#F8E7BC" : Qt.rgba(0.26, 0.63, 0.28, 0.15)

    // The part of the card under a press: the star, the pencil, the price, or the card itself ("").
    function partAt(x, y) {
        const parts = details.item
        if (!parts)
            return ""
        const on = part => {
            if (!part.visible)
                return false
            const p = part.mapFromItem(card, x, y)
            return p.x >= 0 && p.y >= 0 && p.x < part.width && p.y < part.height
        }
        return on(parts.starMark) ? "star" : on(parts.pencilMark) ? "pencil" : on(parts.priceMark) ? "price" : ""
    }
    function pressAt(x, y) {
        const part = partAt(x, y)
        if (part === "star")
            card.star()
        else if (part === "pencil")
            card.pencil()
        else if (part === "price")
            card.priceTapped()
        else
            card.tapped()
    }

    // One press area for the whole card (a card is many of a screenful: each item of it is walked again
    // whenever the page is shown); the star, the pencil and the price answer where they are drawn.
    MouseArea {
        anchors.fill: parent
        onClicked: mouse => card.pressAt(mouse.x, mouse.y)
        // Held on the star, the pencil or the price, the press is theirs, as a tap.
        onPressAndHold: mouse => {
            if (card.partAt(mouse.x, mouse.y) !== "")
                card.pressAt(mouse.x, mouse.y)
            else
                card.longPressed()
        }
    }

    // Positioned by anchors and plain bindings (no layouts: a grid change rebinds dozens of cards at once).
    Rectangle { objectName: "strip"; width: 6; height: parent.height; color: card.strip; radius: 3 }
    Loader {
        id: details
        anchors.fill: parent
        asynchronous: card.incubate
        sourceComponent: Item {
            readonly property Item starMark: starText
            readonly property Item pencilMark: pencilCircle
            readonly property Item priceMark: priceLabel
            // The name, then the price with its pencil (or the variants' count), then the stock.
            readonly property real textLeft: 12
            readonly property real textRight: marks.x - 6
            readonly property real rowY: nameText.y + nameText.height + 2
            readonly property real rowHeight: card.hasVariant ? variantsLabel.height : Math.max(priceLabel.implicitHeight, 20)
            Text {
                id: nameText
                textFormat: Text.PlainText
                objectName: "cardName"
                x: parent.textLeft
                y: 4
                width: parent.textRight - parent.textLeft
                text: card.name; font.bold: true; color: "black"
                font.pixelSize: 13
                wrapMode: Text.Wrap; maximumLineCount: card.height > 110 ? 3 : 2; elide: Text.ElideRight
            }
            Text {
                id: priceLabel
                visible: !card.hasVariant
                textFormat: Text.PlainText; objectName: "cardPrice"; text: card.priceText; font.bold: true; color: "#0E7CF4"
                x: parent.textLeft
                y: parent.rowY + (parent.rowHeight - height) / 2
            }
            Rectangle {
                id: pencilCircle
                objectName: "cardPencil"
                visible: !card.hasVariant
                x: parent.textRight - width
                y: parent.rowY + (parent.rowHeight - height) / 2
                width: 20; height: 20; radius: 10; color: "#0E7CF4"
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "✎"; color: "white"; font.pixelSize: 11 }
            }
            Text {
                id: variantsLabel
                textFormat: Text.PlainText
                visible: card.hasVariant
                x: parent.textLeft
                y: parent.rowY
                text: card.variantsText; font.bold: true; color: "grey"; font.pixelSize: 11
            }
            Rectangle {
                objectName: "stockBadge"
                visible: card.showBadge
                x: parent.textLeft
                y: parent.rowY + parent.rowHeight + 2
                radius: 5
                color: card.badgeFill
                border.color: Qt.rgba(card.badgeText.r, card.badgeText.g, card.badgeText.b, 0.5)
                width: badgeLabel.implicitWidth + 10; height: badgeLabel.implicitHeight + 4
                Text { textFormat: Text.PlainText; id: badgeLabel; anchors.centerIn: parent; text: card.stockText; font.bold: true; font.pixelSize: 11; color: card.badgeText }
            }
            Column {
                id: marks
                anchors.right: parent.right; anchors.rightMargin: 4
                y: 4
                spacing: 4
                Text {
                    id: starText
                    textFormat: Text.PlainText
                    objectName: "cardStar"
                    text: card.favorite ? "★" : "☆"; color: "#FFB500"; font.pixelSize: 18
                }
                // The product's own marks, each shown when it has it ("favorite" is the star above). Fixed
                // items: a card the grid reuses for another product keeps them (a Repeater over the list made
                // them again for every reuse).
                Text {
                    objectName: "cardMark"
                    visible: card.indicators.indexOf("editable") >= 0
                    textFormat: Text.PlainText
                    text: "⚖"
                    ToolTip.text: LocalString.tr("Editable Product", LocalString.revision)
                    font.pixelSize: 13
                }
                Text {
                    objectName: "cardMark"
                    visible: card.indicators.indexOf("batch") >= 0
                    textFormat: Text.PlainText
                    text: "📦"
                    ToolTip.text: LocalString.tr("Batch selection enabled", LocalString.revision)
                    font.pixelSize: 12
                }
                Text {
                    objectName: "cardMark"
                    visible: card.indicators.indexOf("serial") >= 0
                    textFormat: Text.PlainText
                    text: "▥"
                    ToolTip.text: LocalString.tr("Batch selection enabled", LocalString.revision)
                    font.pixelSize: 12
                }
            }
        }
    }
}
