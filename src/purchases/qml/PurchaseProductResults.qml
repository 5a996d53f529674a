import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The product search results of the purchase entry and the bill review: one product card per listed
// product (the card's own tap and long press off, narrow columns; its star and variant list work), thin
// dividers, at most 200 high. A tap on a card is `picked(product)`. A spinner while the inventory loads,
// "No products found" when nothing came; near the end (3 cards) it asks for more, at most once per 150 ms.
ListView {
    id: results
    property var inventory: null
    readonly property var catalogListing: Registry.get("CatalogListing")
    property string namePrefix: "purchaseProductResult_"
    property string emptyText: LocalString.tr("No products found", LocalString.revision)
    // The request for more rows: the inventory's next page (which keeps to the loaded search page).
    property var loadMore: function() { if (inventory) inventory.loadNextPageProduct() }
    signal picked(var product)
    // The search field's keys while results show: Down and Up move the highlight, Return picks it.
    function key(event) {
        if (!visible || count === 0 || loading || (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.ShiftModifier)))
            return false
        if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
            currentIndex = Math.max(0, Math.min(count - 1, currentIndex < 0 ? 0 : currentIndex + (event.key === Qt.Key_Down ? 1 : -1)))
            positionViewAtIndex(currentIndex, ListView.Contain)
            return true
        }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            const row = model.get(Math.max(0, Math.min(count - 1, currentIndex)))
            if (row.id === undefined)
                return false
            picked(row)
            return true
        }
        return false
    }
    onCountChanged: if (currentIndex >= count || (currentIndex < 0 && count > 0)) currentIndex = count > 0 ? 0 : -1
    highlightFollowsCurrentItem: true
    highlight: Rectangle { color: "transparent"; border.color: "#0E7CF4"; border.width: 2; radius: 6; z: 2 }

    readonly property bool loading: !!catalogListing && (catalogListing.isLoading || catalogListing.isLoadingMore)
    Layout.fillWidth: true
    Layout.preferredHeight: Math.min(200, Math.max(contentHeight, count === 0 ? 60 : 0))
    clip: true
    spacing: 0
    model: visible && inventory ? inventory.productRows : null
    footer: Item {
        width: results.width; height: results.loading && results.count > 0 ? 36 : 0
        BusyIndicator { anchors.centerIn: parent; width: 24; height: 24; visible: parent.height > 0; running: visible }
    }
    delegate: Item {
        id: row
        required property var record
        required property int index
        objectName: results.namePrefix + record.id
        width: ListView.view.width
        height: card.implicitHeight + 1
        // Under the card: a press on the card's plain parts reaches this; its star and toggles keep theirs.
        MouseArea { anchors.fill: parent; onClicked: results.picked(row.record) }
        ProductItem {
            id: card
            width: parent.width
            product: row.record
            showActions: false
            isInDialog: true
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#E0E0E0" }
    }
    onContentYChanged: if (count > 0 && indexAt(0, contentY + height - 1) >= count - 3) moreTimer.restart()
    onVisibleChanged: if (visible) moreTimer.restart()
    Timer { id: moreTimer; interval: 150; onTriggered: results.loadMore() }
    BusyIndicator { anchors.centerIn: parent; width: 28; height: 28; visible: results.loading && results.count === 0; running: visible }
    Text { textFormat: Text.PlainText; objectName: "purchaseNoProducts"; anchors.centerIn: parent; visible: results.count === 0 && !results.loading
        text: results.emptyText; color: "grey" }
}
