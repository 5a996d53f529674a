import QtQuick
import QtQuick.Controls
import Kiravo

// The orders home: the sales summary header, the payment chips, store bills and online orders in two
// tabs with their type and status chips and select-all, the date-grouped cards, bill search, bulk
// deletion and refresh. Shares the order controller's range, filters, pages and selections.
Rectangle {
    id: root
    objectName: "orderBottomPage"
    color: "#F8F9FA"
    readonly property var orders: Registry.get("OrderController")
    readonly property var args: Navigator.arguments
    readonly property int rev: Utils.permissionRevision
    readonly property int tab: orders ? orders.tabIndex : 0
    readonly property bool canBills: Utils.hasPermission("order", "view", rev)
    readonly property bool canOnline: Utils.hasPermission("onlineorder", "view", rev)
    readonly property bool selecting: orders ? (orders.isAllOrdersSelected || orders.isAllOnlineOrdersSelected) : false
    function tr(k) { return LocalString.tr(k, LocalString.revision) }
    // The actions by a name no part's own property hides (an OrderGroups made by a loader reads `actions` as its own).
    readonly property var orderActions: actions
    onTabChanged: if (tab !== 0) onlinePart.chosen = true

    OrderActions { id: actions }
    UtilsWidget { id: dialogs }
    BillSearchModel {
        id: billSearch
        onOrderReady: (order, orderId) => actions.openDetails(order, orderId)
    }

    Component.onCompleted: {
        if (!orders) return
        orders.tabIndex = 0
        orders.reloadOrders()
        orders.requestRangeTotals()
        if (args && typeof args === "object" && args.from === "notificationOnlineOrder") {
            orders.onlineCurrentPage = 1
            orders.reloadOnlineOrders()
            orders.tabIndex = 1
        }
    }
    Component.onDestruction: OrderEditing.abandonUnfinished()

    function selectTab(i) {
        if (!orders) return
        orders.requestPeriodDataOrder()
        orders.tabIndex = i
        if (i === 0) orders.reloadOrders()
        else orders.reloadOnlineOrders()
    }
    function openSearch() {
        if (!Utils.checkForPermission("salesSummary", "view")) return
        const w = Overlay.overlay ? Overlay.overlay.width : 1000
        const h = Overlay.overlay ? Overlay.overlay.height : 700
        dialogs.showWebDialog(searchDialog, { width: Math.max(360, w * 0.4), height: h * 0.95 }).then(() => billSearch.search(""))
    }
    function refreshAll() {
        if (!orders) return
        orders.reloadOrders()
        orders.reloadOnlineOrders()
    }
    Component { id: searchDialog; BillSearchDialog { search: billSearch; hint: LocalString.tr("search_bill_no", LocalString.revision) } }

    // The bar, as each part below, is made over the frames after the page's first (asynchronous loaders):
    // no one step of the opening holds the window long.
    Loader {
        id: bar
        asynchronous: true
        width: parent.width
        height: item ? item.height : 60
        sourceComponent: TavoToolBar {
            title: root.tr("orders")
            showBackButton: false
            ToolButton { objectName: "billSearchButton"; text: "🔍"; onClicked: root.openSearch() }
            ToolButton { objectName: "bulkDeleteButton"; visible: root.selecting; text: "🗑"; onClicked: root.orderActions.deleteTicked(root.tab !== 0) }
            ToolButton { objectName: "ordersRefreshButton"; text: "⟳"; onClicked: root.refreshAll() }
        }
    }

    Flickable {
        id: page
        objectName: "ordersHomePage"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 40
        clip: true
        ScrollBar.vertical: ScrollBar {}
        onAtYEndChanged: if (atYEnd && contentHeight > height && root.orders) {
            if (root.tab !== 0) root.orders.loadMoreOnlineOrder()
            else root.orders.loadMoreData()
        }

        Column {
            id: column
            x: 12; y: 12
            width: page.width - 24
            spacing: 8

            Loader {
                asynchronous: true
                width: column.width
                sourceComponent: PermissionSizedBoxWidget {
                    permission: "salesSummary"
                    child: Component { SalesSummaryHeader { width: column.width; tabIndex: root.tab } }
                }
            }
            // Made only for a user without the sales summary right (with the page: the top of the page).
            Loader {
                active: !Utils.hasPermission("salesSummary", "view", root.rev) && (root.canBills || root.canOnline)
                visible: active
                width: column.width
                sourceComponent: SalesSummaryHeader { objectName: "ordersPeriodOnly"; width: column.width; tabIndex: root.tab; cardsShown: false }
            }

            Loader {
                asynchronous: true
                width: column.width
                sourceComponent: Item {
                    height: 50
                    Flow {
                        visible: root.canBills || root.canOnline
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        spacing: 6
                        Repeater {
                            model: root.orders ? root.orders.paymentMethods : []
                            delegate: OrderChip {
                                required property string modelData
                                required property int index
                                objectName: "paymentChip_" + index
                                label: LocalString.codeText(modelData, modelData.toUpperCase(), LocalString.revision)
                                selected: root.orders.selectedPaymentMethodIndex === index
                                onClicked: { root.orders.selectedPaymentMethodIndex = index; root.orders.reloadOrders() }
                            }
                        }
                    }
                }
            }

            Loader {
                asynchronous: true
                width: column.width
                sourceComponent: TabBar {
                    currentIndex: root.tab
                    TabButton {
                        objectName: "homeStoreBillsTab"
                        text: root.tr("sto_bill") + (root.canBills ? "\n₹ " + (Number(root.orders ? root.orders.billingOrdersAmount : 0) || 0).toFixed(2) : "")
                        onClicked: root.selectTab(0)
                    }
                    TabButton {
                        objectName: "homeOnlineTab"
                        text: root.tr("onl_ord") + (root.canOnline ? "\n₹" + (Number(root.orders ? root.orders.onlineOrdersAmount : 0) || 0).toFixed(2) : "")
                        onClicked: root.selectTab(1)
                    }
                }
            }
            Loader {
                asynchronous: true
                visible: root.tab === 0 ? root.canBills : root.canOnline
                sourceComponent: Row {
                    spacing: 8
                    ToolButton {
                        objectName: "selectAllToggle"
                        readonly property bool on: !root.orders ? false : root.tab === 0 ? root.orders.isAllOrdersSelected : root.orders.isAllOnlineOrdersSelected
                        text: (on ? "☑" : "☐") + " " + root.tr("os_select_all")
                        onClicked: if (root.orders) root.tab === 0 ? root.orders.selectAllOrders() : root.orders.selectAllOnlineOrders()
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.selecting
                        text: (!root.orders ? 0 : root.tab === 0 ? root.orders.selectedOrderCount : root.orders.selectedOnlineOrderCount) + (" " + LocalString.tr("orders_selected", LocalString.revision))
                    }
                }
            }

            // Store bills
            Loader {
                asynchronous: true
                visible: root.tab === 0
                width: column.width
                sourceComponent: Column {
                    spacing: 8
                    Flow {
                        visible: root.canBills
                        width: parent.width
                        spacing: 6
                        Repeater {
                            model: root.orders ? root.orders.orderTypes : []
                            delegate: OrderChip {
                                required property string modelData
                                required property int index
                                objectName: "orderTypeChip_" + index
                                label: LocalString.codeText(modelData, modelData.toUpperCase().replace(/_/g, " "), LocalString.revision)
                                selected: root.orders.selectedOrderTypeIndex === index
                                onClicked: { root.orders.selectedOrderTypeIndex = index; root.orders.reloadOrders() }
                            }
                        }
                    }
                    OrderGroups { visible: root.canBills; width: parent.width; online: false; actions: root.orderActions }
                    Loader { active: !root.canBills; visible: active; width: parent.width; height: 300
                             source: "qrc:/Kiravo/shell/qml/PermissionDeniedScreen.qml"
                             onLoaded: if ("showAppBar" in item) item.showAppBar = false }
                }
            }
            // Online orders: made when their tab is first chosen, then kept.
            Loader {
                id: onlinePart
                property bool chosen: false
                active: chosen
                visible: root.tab !== 0
                width: parent.width
                sourceComponent: Column {
                    width: onlinePart.width
                    spacing: 8
                    Flow {
                        visible: root.canOnline
                        width: parent.width
                        spacing: 6
                        Repeater {
                            model: root.orders ? root.orders.onlineOrderTypes : []
                            delegate: OrderChip {
                                required property string modelData
                                required property int index
                                objectName: "onlineTypeChip_" + index
                                label: LocalString.codeText(modelData, modelData.toUpperCase().replace(/_/g, " "), LocalString.revision)
                                selected: root.orders.selectedOnlineTypeIndex === index
                                onClicked: { root.orders.selectedOnlineTypeIndex = index; root.orders.reloadOnlineOrders() }
                            }
                        }
                    }
                    Flow {
                        visible: root.canOnline
                        width: parent.width
                        spacing: 6
                        Repeater {
                            model: root.orders ? root.orders.onlineOrderStatuses : []
                            delegate: OrderChip {
                                required property string modelData
                                required property int index
                                objectName: "onlineStatusChip_" + index
                                label: LocalString.codeText(modelData, LocalString.tr(modelData, LocalString.revision), LocalString.revision)
                                selected: root.orders.selectedOnlineStatusIndex === index
                                onClicked: { root.orders.selectedOnlineStatusIndex = index; root.orders.reloadOnlineOrders() }
                            }
                        }
                    }
                    OrderGroups { visible: root.canOnline; width: parent.width; online: true; actions: root.orderActions }
                    Loader { active: !root.canOnline; visible: active; width: parent.width; height: 300
                             source: "qrc:/Kiravo/shell/qml/PermissionDeniedScreen.qml"
                             onLoaded: if ("showAppBar" in item) item.showAppBar = false }
                }
            }
        }
    }
}
