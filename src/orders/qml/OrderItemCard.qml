import QtQuick
import QtQuick.Controls
import Kiravo

// One order of a date-grouped list: who and what it is, its amount and people, a menu to edit or
// delete it; a tap opens the details or, while the list picks orders for deletion, toggles the order.
Rectangle {
    id: root
    objectName: "orderItemCard"
    property var order: ({})
    property bool isOnlineOrder: false
    property var actions: null // OrderActions
    readonly property var orders: Registry.get("OrderController")
    readonly property var home: Registry.get("HomeController")
    readonly property var view: OrderScreens.viewOf(order || {}).view
    readonly property string status: view.status
    readonly property bool selectionMode: orders ? (isOnlineOrder ? orders.isAllOnlineOrdersSelected : orders.isAllOrdersSelected) : false
    readonly property bool isSelected: orders ? (orders.selectedOrderCount, orders.selectedOnlineOrderCount,
                                                 orders.isOrderSelected(Number(order.id) || 0, isOnlineOrder)) : false
    function tr(k) { return LocalString.tr(k, LocalString.revision) }
    function text(v) { return v === undefined || v === null ? "" : String(v) }
    function code(c, english) { return LocalString.codeText(text(c), english, LocalString.revision) }
    width: parent ? parent.width : 400
    height: Math.max(76, content.implicitHeight + 16)
    color: isSelected ? "#1AF44336" : "white"

    function toggle() {
        if (isOnlineOrder) orders.setOnlineOrderSelection(Number(order.id) || 0)
        else orders.setOrderSelection(Number(order.id) || 0)
    }
    function tap() {
        if (selectionMode) {
            // One rule for every way of picking: finished orders only.
            if (OrderScreens.canSelectForDeletion(status)) toggle()
            else Utils.showToast("Only COMPLETED, DELIVERED, CANCELLED Orders can be selected to delete")
            return
        }
        if (actions) actions.openDetails(order, Number(order.id) || 0)
    }
    function longPress() {
        if (!OrderScreens.canSelectForDeletion(status)) {
            Utils.showToast("Only COMPLETED, DELIVERED, CANCELLED Orders can be selected to delete")
            return
        }
        if (!selectionMode)
            orders.startSelection(isOnlineOrder)
        toggle()
    }

    MouseArea { anchors.fill: parent; z: -1; onClicked: root.tap(); onPressAndHold: root.longPress() }

    Row {
        id: content
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 20
        spacing: 10
        Column {
            width: 96
            spacing: 4
            Text { textFormat: Text.PlainText; text: root.text(root.view.billNo) === "" ? root.tr("oc_order_id") + " #" + root.text(root.order.id) : root.view.billNo
                   font.bold: true; elide: Text.ElideRight; width: parent.width }
            Text {
                objectName: "orderCardType"
                textFormat: Text.PlainText
                visible: root.text(root.order.orderType) !== "" && root.order.orderType !== "ORDER"
                text: root.code(root.order.orderType, root.text(root.order.orderType)); color: "#0E7CF4"; font.pixelSize: 10
            }
            Text {
                textFormat: Text.PlainText
                font.pixelSize: 11; color: "#6C757D"
                text: root.view.tableName !== "" && root.view.tableName !== "0" ? root.tr("od_table_no") + " " + root.view.tableName
                                                                              : root.code(root.order.customerType, root.text(root.view.customerTypeText))
            }
            Rectangle {
                width: statusText.implicitWidth + 12; height: 20; radius: 6
                color: OrderScreens.listStatusColor(root.status)
                Text { textFormat: Text.PlainText; id: statusText; anchors.centerIn: parent; text: root.code(root.status, root.status); color: "white"; font.bold: true; font.pixelSize: 10 }
            }
        }
        Column {
            width: parent.width - 96 - 150 - 40
            spacing: 2
            visible: root.text(root.order.createdAt) !== ""
            Text { textFormat: Text.PlainText; text: root.tr("os_created_at"); color: "#43A047"; font.pixelSize: 10 }
            Text { textFormat: Text.PlainText; text: OrderScreens.dateText(root.text(root.order.createdAt)) + "  " + OrderScreens.timeText(root.text(root.order.createdAt)); font.pixelSize: 11 }
            Text {
                textFormat: Text.PlainText
                visible: root.text(root.order.updatedAt) !== "" && root.order.updatedAt !== root.order.createdAt
                         && !(root.home && root.home.hideOrderEditedAt)
                text: root.tr("oc_updated_at") + "  " + OrderScreens.dateTimeText(root.text(root.order.updatedAt)); color: "#F44336"; font.pixelSize: 10
            }
            Text { textFormat: Text.PlainText; objectName: "orderCardPayment"; text: root.code(root.view.paymentMethodsString, root.view.paymentMethodsString); font.pixelSize: 11; elide: Text.ElideRight; width: parent.width }
        }
        Column {
            width: 150
            spacing: 2
            Text { textFormat: Text.PlainText; anchors.right: parent.right; objectName: "orderCardAmount"; text: "₹ " + (Number(root.view.grandTotal) || 0).toFixed(2); color: "#43A047"; font.bold: true }
            Text { textFormat: Text.PlainText; anchors.right: parent.right; text: root.view.itemCount + " " + root.tr("items"); font.pixelSize: 11 }
            Row {
                anchors.right: parent.right
                spacing: 4
                Text { textFormat: Text.PlainText; visible: root.text(root.order.editedByName) !== ""; text: "✎ " + root.text(root.order.editedByName); color: "#F7651C"; font.pixelSize: 10 }
                Text { textFormat: Text.PlainText; visible: root.text(root.order.createdByName) !== ""; text: "👤 " + root.text(root.order.createdByName); color: "#0E7CF4"; font.pixelSize: 10 }
                // The staff member the order is assigned to; without one that is its creator, shown once.
                Text { textFormat: Text.PlainText; visible: root.view.assignedStaffName !== "" && root.view.assignedStaffName !== root.text(root.order.createdByName)
                       text: "👤 " + root.view.assignedStaffName; color: "#43A047"; font.pixelSize: 10 }
            }
        }
        PermissionAwareWidget {
            permission: "order"
            visible: OrderScreens.canEdit(root.status, root.text(root.order.customerType))
            child: Component {
                ToolButton {
                    id: menuButton
                    objectName: "orderMenuButton"
                    text: "⋮"
                    onClicked: menu.popup().popup()
                    // Made at its first opening: a card is made with each page of the list.
                    LazyPopup {
                        id: menu
                        sourceComponent: Menu {
                            parent: menuButton
                            // Heights follow the rule, not `visible`: a closed menu's items read as hidden, so
                            // bound to it they are laid out at 0 until a frame after the menu opens.
                            MenuItem { objectName: "orderEditItem"; text: root.tr("edit"); onTriggered: root.actions.editOrder(root.order) }
                            MenuItem { objectName: "orderDeleteItem"; visible: root.status !== "PENDING"; height: root.status !== "PENDING" ? implicitHeight : 0
                                       text: root.tr("del"); onTriggered: root.actions.deleteOrder(Number(root.order.id) || 0) }
                        }
                    }
                }
            }
        }
    }
}
