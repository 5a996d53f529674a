import QtQuick
import QtQuick.Controls
import Kiravo

// One tab's orders grouped by day: the loading box, the empty block, or a header per day (its label and
// total) with the day's orders under it.
Column {
    id: root
    objectName: online ? "onlineOrderGroups" : "storeBillGroups"
    property bool online: false
    property var actions: null
    property bool compactRows: false // the order list's rows; the orders home uses cards
    readonly property var orders: Registry.get("OrderController")
    readonly property bool loading: orders ? (online ? orders.isOnlineLoading : orders.isLoading) : false
    readonly property var groups: orders ? (online ? orders.onlineOrderList : orders.orderList) : null
    readonly property var totals: orders ? (online ? orders.onlineDateWiseTotal : orders.dateWiseTotal) : ({})
    readonly property bool loadingMore: orders ? (online ? orders.isOnlineLoadingMore : orders.isLoadingMore) : false
    spacing: 0

    BusyIndicator { visible: root.loading; running: visible; anchors.horizontalCenter: parent.horizontalCenter; height: visible ? 120 : 0 }
    EmptyState { visible: !root.loading && (!root.groups || root.groups.count === 0); width: parent.width }

    Repeater {
        model: root.loading ? null : root.groups
        delegate: Column {
            id: day
            required property var record
            width: root.width
            Rectangle {
                objectName: "dayHeader"
                width: parent.width
                height: 36
                radius: 6
                color: "#E9ECEF"
                Text { textFormat: Text.PlainText; x: 10; anchors.verticalCenter: parent.verticalCenter; font.bold: true
                       text: day.record.date !== "" ? OrderScreens.dayLabel(day.record.date) : "" }
                Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter; font.bold: true
                       text: "₹ " + (Number(root.totals[day.record.date]) || 0).toFixed(2) }
            }
            Repeater {
                model: day.record.orders
                delegate: Loader {
                    required property var modelData
                    width: root.width
                    // Made over the frames after the page's first: a day's cards do not hold its opening.
                    asynchronous: true
                    sourceComponent: root.compactRows ? row : card
                    property var orderData: modelData
                }
            }
        }
    }
    BusyIndicator { visible: root.loadingMore && !root.loading; running: visible; anchors.horizontalCenter: parent.horizontalCenter }

    Component {
        id: card
        OrderItemCard { order: parent ? parent.orderData : ({}); isOnlineOrder: root.online; actions: root.actions }
    }
    Component {
        id: row
        OrderRow { order: parent ? parent.orderData : ({}); online: root.online; actions: root.actions }
    }
}
