import QtQuick
import QtQuick.Controls
import Kiravo

// The store's orders of the chosen period by day: a summary card, store bills and online orders in two
// tabs with their chips, day headers with the day's total, and further pages as the list is scrolled
// to its end. Everything shown is the process-wide order controller's.
Rectangle {
    id: root
    objectName: "orderList"
    color: "#F8F9FA"
    readonly property var orders: Registry.get("OrderController")
    readonly property var args: Navigator.arguments
    readonly property int rev: Utils.permissionRevision
    readonly property int tab: orders ? orders.tabIndex : 0
    function tr(k) { return LocalString.tr(k, LocalString.revision) }
    function can(m, a) { return Utils.hasPermission(m, a, rev) }
    function text(v) { return v === undefined || v === null ? "" : String(v) }

    OrderActions { id: actions; asDialog: false }
    UtilsWidget { id: dialogs }

    Component.onCompleted: {
        if (!orders) return
        orders.requestRangeTotals()
        if (args && typeof args === "object" && args.from === "notificationOnlineOrder") {
            orders.onlineCurrentPage = 1
            orders.reloadOnlineOrders()
            orders.tabIndex = 1
        }
    }
    Component.onDestruction: OrderEditing.abandonUnfinished()

    function selectTab(i) {
        orders.tabIndex = i
        orders.requestPeriodDataOrder()
        if (i === 0) orders.reloadOrders()
        else orders.reloadOnlineOrders()
    }
    function openPeriod() {
        const h = Overlay.overlay ? Overlay.overlay.height : 700
        dialogs.showTavoBottomSheetWithOutScroll(filterSheet, { height: h * 0.9 }).then(() => {
            orders.orderTypeTabIndex = 0
            orders.requestRangeTotals()
            if (root.tab === 1) orders.reloadOnlineOrders()
            else orders.reloadOrders()
        })
    }
    Component { id: filterSheet; OrderFilterSheet {} }

    TavoToolBar {
        id: bar
        width: parent.width
        title: root.tr("orders")
        ToolButton {
            objectName: "notificationButton"
            contentItem: KIcon { name: "bell"; size: 20 }
            background: Rectangle { implicitWidth: 36; implicitHeight: 36; radius: 18; color: "#E9ECEF" }
            onClicked: {
                if (!root.can("notification", "view")) { Navigator.toNamed("/permissionDenied"); return }
                if (!Navigator.toNamed("/notificationHome")) Utils.showToast("Notifications are not available")
            }
        }
    }

    // The page scrolls as one list: the summary, tabs and chips as its header, then the tab's orders by
    // day (a row is made only while it is in view), further pages asked for at the end.
    ListView {
        id: page
        objectName: "orderListPage"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        ScrollBar.vertical: ScrollBar {}
        onAtYEndChanged: if (atYEnd && contentHeight > height) {
            if (root.tab !== 0) root.orders.loadMoreOnlineOrder()
            else root.orders.loadMoreData()
        }
        readonly property var rowActions: actions
        readonly property bool loading: root.orders ? (root.tab !== 0 ? root.orders.isOnlineLoading : root.orders.isLoading) : false
        readonly property bool loadingMore: root.orders ? (root.tab !== 0 ? root.orders.isOnlineLoadingMore : root.orders.isLoadingMore) : false
        readonly property var totals: root.orders ? (root.tab !== 0 ? root.orders.onlineDateWiseTotal : root.orders.dateWiseTotal) : ({})
        model: !root.orders || loading ? null : (root.tab !== 0 ? root.orders.onlineOrderRows : root.orders.orderRows)
        // Rows scrolled away take the next orders (the order is the row's required property).
        reuseItems: true
        section.property: "date"
        section.delegate: Item {
            required property string section
            width: page.width
            height: 36
            Rectangle {
                objectName: "dayHeader"
                x: 12; width: parent.width - 24; height: 36
                radius: 6
                color: "#E9ECEF"
                Text { textFormat: Text.PlainText; x: 10; anchors.verticalCenter: parent.verticalCenter; font.bold: true
                       text: section !== "" ? OrderScreens.dayLabel(section) : "" }
                Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter; font.bold: true
                       text: "₹ " + (Number(page.totals[section]) || 0).toFixed(2) }
            }
        }
        // A row reads its order's values from the model itself (no copy of them through the script engine);
        // it is the delegate itself, inset from the list's edges (an item around it cost every row a node).
        delegate: OrderRow {
            required property int index
            x: 12
            width: page.width - 24
            rows: page.model
            row: index
            online: root.tab !== 0
            actions: page.rowActions
        }
        // The busy marks and the empty list's block are made only while they show (a list of orders opens
        // without them).
        footer: Column {
            width: page.width
            Loader {
                active: page.loading
                anchors.horizontalCenter: parent.horizontalCenter
                sourceComponent: Component { BusyIndicator { running: true; height: 120 } }
            }
            Loader {
                active: !page.loading && page.count === 0
                width: parent.width
                sourceComponent: Component { EmptyState {} }
            }
            Loader {
                active: page.loadingMore && !page.loading
                anchors.horizontalCenter: parent.horizontalCenter
                sourceComponent: Component { BusyIndicator { running: true } }
            }
            Item { width: 1; height: 200 }
        }

        header: Column {
            id: column
            x: 12
            width: page.width - 24
            spacing: 10
            topPadding: 12
            bottomPadding: 10

            PermissionAwareWidget {
                permission: "salesSummary"
                width: parent.width
                wholeTag: true
                child: Component {
                    Rectangle {
                        objectName: "orderSummaryCard"
                        width: column.width
                        height: summary.implicitHeight + 20
                        radius: 12
                        color: "white"
                        border.color: "#E0E0E0"
                        Column {
                            id: summary
                            x: 10; y: 10
                            width: parent.width - 20
                            spacing: 6
                            Item {
                                objectName: "periodHeader"
                                width: parent.width; height: 28
                                Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter
                                       text: LocalString.tr(root.orders.selectedOrderReportPeriodLabel, LocalString.revision) + " ▾"; font.bold: true }
                                Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                       text: DateTimeUtils.shownText(root.orders.orderStartDate, "dd MMM yyyy", LocalString.revision) + " - "
                                             + DateTimeUtils.shownText(root.orders.orderEndDate, "dd MMM yyyy", LocalString.revision) }
                                MouseArea { anchors.fill: parent; onClicked: root.openPeriod() }
                            }
                            Repeater {
                                model: [[["sto_bill", "billingOrdersAmount"], ["onl_ord", "onlineOrdersAmount"]],
                                        [["ytd_ord", "yesterdaySales"], ["tot_ord", "allTimeSales"]],
                                        [["tot_bill_ord", "rangeBillingTotal"], ["tot_onl_ord", "rangeOnlineTotal"]]]
                                delegate: Row {
                                    required property var modelData
                                    width: summary.width
                                    Repeater {
                                        model: modelData
                                        delegate: Column {
                                            required property var modelData
                                            width: summary.width / 2
                                            Text { textFormat: Text.PlainText; text: root.tr(modelData[0]); color: "#6C757D"; font.pixelSize: 11 }
                                            Text { textFormat: Text.PlainText; text: "₹" + (Number(root.orders[modelData[1]]) || 0).toFixed(2); font.bold: true }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            TabBar {
                id: tabs
                objectName: "orderTabs"
                width: parent.width
                currentIndex: root.tab
                // The row's highlight takes the current tab's width at once (grown at the style's 400 px a
                // second, the window drew every frame for a second and a half after the list opened).
                Binding { target: tabs.contentItem; property: "highlightResizeDuration"; value: 0 }
                TabButton {
                    objectName: "storeBillsTab"
                    text: root.tr("sto_bill") + "\n₹ " + (Number(root.orders ? root.orders.billingOrdersAmount : 0) || 0).toFixed(2)
                    onClicked: root.selectTab(0)
                }
                TabButton {
                    objectName: "onlineOrdersTab"
                    text: root.tr("onl_ord") + "\n₹" + (Number(root.orders ? root.orders.onlineOrdersAmount : 0) || 0).toFixed(2)
                    onClicked: root.selectTab(1)
                }
            }

            Flow {
                width: parent.width
                spacing: 6
                Repeater {
                    model: root.tab === 0 ? (root.orders ? root.orders.paymentMethods : []) : (root.orders ? root.orders.onlineOrderStatuses : [])
                    delegate: OrderChip {
                        required property string modelData
                        required property int index
                        objectName: "orderChip_" + index
                        label: LocalString.codeText(modelData, LocalString.tr(modelData, LocalString.revision), LocalString.revision)
                        selected: root.tab === 0 ? root.orders.selectedPaymentMethodIndex === index
                                                 : root.orders.selectedOnlineStatusIndex === index
                        onClicked: {
                            if (root.tab === 0) { root.orders.selectedPaymentMethodIndex = index; root.orders.reloadOrders() }
                            else { root.orders.selectedOnlineStatusIndex = index; root.orders.reloadOnlineOrders() }
                        }
                    }
                }
            }

        }
    }
}
