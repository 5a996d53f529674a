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
    // The card's star and marks are made over the frames to come (the screen's opening makes a grid of
    // cards at once otherwise); its face, its frame and its press are there at once.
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
        const inside = r => r.width > 0 && x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height
        const marks = details.item
        if (marks) {
            const p = marks.starMark.mapFromItem(card, x, y)
            if (p.x >= 0 && p.y >= 0 && p.x < marks.starMark.width && p.y < marks.starMark.height)
                return "star"
        }
        return inside(face.pencilRect) ? "pencil" : inside(face.priceRect) ? "price" : ""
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

    // The strip, the name, the price with its pencil (or the variants' count) and the stock, drawn as one
    // picture; the star and the marks are items at its right.
    ProductCardFace {
        id: face
        objectName: "cardFace"
        anchors.fill: parent
        rightInset: details.width + 10
        name: card.name
        priceText: card.priceText
        hasVariant: card.hasVariant
        variantsText: card.variantsText
        stockText: card.stockText
        showBadge: card.showBadge
        badgeText: card.badgeText
        badgeFill: card.badgeFill
        strip: card.strip
        nameLines: card.height > 110 ? 3 : 2
        Accessible.role: Accessible.StaticText
        Accessible.name: texts.join(", ")
    }
    Loader {
        id: details
        anchors.right: parent.right; anchors.rightMargin: 4
        y: 4
        width: item ? item.implicitWidth : 18
        asynchronous: card.incubate
        sourceComponent: Column {
            readonly property Item starMark: starText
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
