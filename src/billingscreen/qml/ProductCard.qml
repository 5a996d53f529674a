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

    MouseArea {
        anchors.fill: parent
        onClicked: card.tapped()
        onPressAndHold: card.longPressed()
    }

    // Positioned by anchors and columns (no layouts: a grid change rebinds dozens of cards at once).
    Rectangle { objectName: "strip"; width: 6; height: parent.height; color: card.strip; radius: 3 }
    Loader {
        anchors.fill: parent
        asynchronous: card.incubate
        sourceComponent: Item {
            Column {
                id: details
                x: 12
                y: 4
                width: marks.x - 6 - x
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    objectName: "cardName"
                    width: parent.width
                    text: card.name; font.bold: true; color: "black"
                    font.pixelSize: 13
                    wrapMode: Text.Wrap; maximumLineCount: card.height > 110 ? 3 : 2; elide: Text.ElideRight
                }
                Item {
                    visible: !card.hasVariant
                    width: parent.width
                    height: Math.max(priceLabel.implicitHeight, 20)
                    Text {
                        id: priceLabel
                        textFormat: Text.PlainText; objectName: "cardPrice"; text: card.priceText; font.bold: true; color: "#0E7CF4"
                        anchors.verticalCenter: parent.verticalCenter
                        MouseArea { anchors.fill: parent; onClicked: card.priceTapped() }
                    }
                    Rectangle {
                        objectName: "cardPencil"
                        anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                        width: 20; height: 20; radius: 10; color: "#0E7CF4"
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "✎"; color: "white"; font.pixelSize: 11 }
                        MouseArea { anchors.fill: parent; onClicked: card.pencil() }
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    visible: card.hasVariant
                    text: card.variantsText; font.bold: true; color: "grey"; font.pixelSize: 11
                }
                Rectangle {
                    objectName: "stockBadge"
                    visible: card.showBadge
                    radius: 5
                    color: card.badgeFill
                    border.color: Qt.rgba(card.badgeText.r, card.badgeText.g, card.badgeText.b, 0.5)
                    width: badgeLabel.implicitWidth + 10; height: badgeLabel.implicitHeight + 4
                    Text { textFormat: Text.PlainText; id: badgeLabel; anchors.centerIn: parent; text: card.stockText; font.bold: true; font.pixelSize: 11; color: card.badgeText }
                }
            }
            Column {
                id: marks
                anchors.right: parent.right; anchors.rightMargin: 4
                y: 4
                spacing: 4
                Text {
                    textFormat: Text.PlainText
                    objectName: "cardStar"
                    text: card.favorite ? "★" : "☆"; color: "#FFB500"; font.pixelSize: 18
                    MouseArea { anchors.fill: parent; onClicked: card.star() }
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
