import QtQuick
import QtQuick.Controls
import Kiravo

// The orders home's header: the period with its range (tap to choose another) and four sales cards.
Rectangle {
    id: root
    // The period's name as the controller gives it ("This Month"), in the language: its key is the name in
    // lower case with underscores ("this_month"); a name without a key is shown as it is.
    function periodText(label) {
        const key = String(label).toLowerCase().replace(/ /g, "_")
        const text = LocalString.tr(key, LocalString.revision)
        return text === key ? LocalString.tr(label, LocalString.revision) : text
    }
    objectName: "salesSummaryHeader"
    readonly property var orders: Registry.get("OrderController")
    property int tabIndex: 0
    // False: the period chooser alone (a user without the sales summary right still picks the period).
    property bool cardsShown: true
    signal periodChosen()
    radius: 12
    gradient: Gradient {
        GradientStop { position: 0; color: "#0E7CF4" }
        GradientStop { position: 1; color: "#5AA9FF" }
    }
    implicitHeight: column.implicitHeight + 20
    UtilsWidget { id: dialogs }

    function choosePeriod() {
        const h = Overlay.overlay ? Overlay.overlay.height : 700
        dialogs.showTavoBottomSheetWithOutScroll(sheet, { height: h * 0.9 }).then(() => root.reload())
    }
    function reload() {
        orders.orderTypeTabIndex = 0
        if (cardsShown) orders.requestRangeTotals()
        if (tabIndex !== 0) orders.reloadOnlineOrders()
        else orders.reloadOrders()
        periodChosen()
    }
    Component { id: sheet; OrderFilterSheet {} }

    Column {
        id: column
        x: 10; y: 10
        width: parent.width - 20
        spacing: 5
        Item {
            objectName: "periodRow"
            width: parent.width
            height: 32
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                
                Text { textFormat: Text.PlainText; text: root.periodText(root.orders ? root.orders.selectedOrderReportPeriodLabel : ""); color: "white"; font.bold: true }
                Text { textFormat: Text.PlainText; text: "▾"; color: "white" }
            }
            Text {
                textFormat: Text.PlainText
                anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                text: root.orders ? DateTimeUtils.shownText(root.orders.orderStartDate, "dd MMM yyyy", LocalString.revision) + " - "
                                 + DateTimeUtils.shownText(root.orders.orderEndDate, "dd MMM yyyy", LocalString.revision) : ""
                color: "white"
            }
            MouseArea { anchors.fill: parent; onClicked: root.choosePeriod() }
        }
        Repeater {
            model: !root.cardsShown ? [] : [[["os_bill_sales", "os_in_store", "billingOrdersAmount", "billingOrdersCount"],
                     ["os_online_sales", "os_only_online", "onlineOrdersAmount", "onlineOrdersCount"]],
                    [["os_today_sales", "os_bill_online", "todaySales", "todayOrdersCount"],
                     ["os_yesterday_sales", "os_bill_online", "yesterdaySales", "yesterdayOrdersCount"]]]
            delegate: Row {
                required property var modelData
                width: column.width
                spacing: 8
                Repeater {
                    model: modelData
                    delegate: Rectangle {
                        required property var modelData
                        width: (column.width - 8) / 2
                        height: 64
                        radius: 10
                        color: "white"
                        Column {
                            x: 10; y: 6
                            width: parent.width - 20
                            Text { textFormat: Text.PlainText; text: LocalString.tr(modelData[0], LocalString.revision); font.bold: true }
                            Text { textFormat: Text.PlainText; text: LocalString.tr(modelData[1], LocalString.revision); font.pixelSize: 10; color: "#6C757D" }
                            Item {
                                width: parent.width
                                height: 22
                                Text { textFormat: Text.PlainText; text: "₹" + (Number(root.orders ? root.orders[modelData[2]] : 0) || 0).toFixed(2); font.bold: true }
                                Text { textFormat: Text.PlainText; anchors.right: parent.right; text: (root.orders ? root.orders[modelData[3]] : 0) + " " + LocalString.tr("orders", LocalString.revision); color: "#0E7CF4" }
                            }
                        }
                    }
                }
            }
        }
    }
}
