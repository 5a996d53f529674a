import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The compact layout's sales page: product sales of a chosen start day, top products, category sales and
// the weekly or monthly trend, all from the process-wide order controller.
Rectangle {
    id: root
    objectName: "salesSummary"
    color: "#F4F7FB"
    readonly property var orders: Registry.get("OrderController")
    function tr(key) { return LocalString.tr(key, LocalString.revision) }
    // The order list page, for users who may view orders.
    function openOrders() {
        if (!Utils.checkForPermission("order", "view")) { Navigator.toNamed("/permissionDenied"); return }
        const page = "/orderList"
        if (!Navigator.toNamed(page)) console.log("Screen not available yet: " + page)
    }

    SalesSummaryState { id: summaryPage }
    // Pull-to-refresh (the drag, F5 or its button): product and category sales again, not waited for.
    PullRefresh {
        parent: summaryScroll
        flickable: summaryScroll.contentItem
        onRefresh: summaryPage.pullToRefresh()
    }
    Component.onCompleted: summaryPage.start()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TavoToolBar {
            Layout.fillWidth: true
            title: root.tr("sale_summ")
            ToolButton { objectName: "summaryCalendar"; text: "📅"; onClicked: dayPicker.open() }
            Item { width: 25; height: 1 }
        }
        ScrollView {
            id: summaryScroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true
            ColumnLayout {
                width: parent.width
                spacing: 12
                ListCard {
                    Layout.fillWidth: true
                    title: summaryPage.dayTitle
                    titleColor: "#111827"
                    subtitle: root.tr("click_to_view_deet")
                    badge: "₹" + Number(root.orders ? root.orders.productSalesTotal : 0).toFixed(2)
                    loading: root.orders && root.orders.isProductSalesLoading
                    rows: root.orders ? root.orders.productSalesData : null
                    onHeaderTapped: root.openOrders()
                    rowDelegate: Component {
                        Column {
                            property var record
                            readonly property var r: SalesFormat.productRow(record)
                            Text { textFormat: Text.PlainText; text: r.name; font.bold: true; wrapMode: Text.Wrap; maximumLineCount: 2 }
                            Text { textFormat: Text.PlainText; text: r.stockLine; color: "#6B7280"; font.pixelSize: 11 }
                        }
                    }
                }
                ListCard {
                    Layout.fillWidth: true
                    title: root.tr("top_products")
                    refreshable: true
                    onRefresh: summaryPage.refreshTopProducts()
                    loading: root.orders && root.orders.isTopProductsLoading
                    rows: root.orders ? root.orders.topProducts : null
                    rowDelegate: Component {
                        RowLayout {
                            property var record
                            readonly property var r: SalesFormat.productRow(record)
                            Column {
                                Layout.fillWidth: true
                                Text { textFormat: Text.PlainText; text: r.name; font.bold: true }
                                Text { textFormat: Text.PlainText; text: " " + root.tr("sale_amt") + " - ₹" + r.sale; color: "#6B7280"; font.pixelSize: 11 }
                            }
                            Rectangle { width: 30; height: 30; radius: 15; color: "#0E7CF4"; Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: r.soldOne; color: "white"; font.pixelSize: 10 } }
                        }
                    }
                }
                ListCard {
                    Layout.fillWidth: true
                    title: root.tr("category_wise_sale")
                    refreshable: true
                    onRefresh: summaryPage.reloadCategories()
                    loading: root.orders && root.orders.isCategorySalesLoading
                    rows: root.orders ? root.orders.productcategoryData : null
                    rowDelegate: Component {
                        RowLayout {
                            property var record
                            readonly property var r: SalesFormat.categoryRow(record)
                            Column {
                                Layout.fillWidth: true
                                Text { textFormat: Text.PlainText; text: r.name; font.bold: true }
                                Text { textFormat: Text.PlainText; text: " " + root.tr("sale_amt") + " - ₹" + r.sales; color: "#6B7280"; font.pixelSize: 11 }
                            }
                            Rectangle { width: 30; height: 30; radius: 15; color: "#0E7CF4"; Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: r.quantityBadge; color: "white"; font.pixelSize: 10 } }
                        }
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.margins: 12
                    implicitHeight: 360
                    radius: 10; color: "white"; border.color: "#CFE3FB"
                    ColumnLayout {
                        anchors.fill: parent; anchors.margins: 10
                        RowLayout {
                            Layout.fillWidth: true
                            ColumnLayout {
                                Layout.fillWidth: true
                                Text { textFormat: Text.PlainText; text: root.tr("sale_trend"); font.bold: true }
                                Text { textFormat: Text.PlainText; text: (LocalString.tr("as_on", LocalString.revision) + " ") + root.tr("today"); color: "#6B7280" }
                            }
                            Repeater {
                                model: [root.tr("weekly"), root.tr("monthly")]
                                delegate: Rectangle {
                                    required property string modelData
                                    required property int index
                                    width: 70; height: 26
                                    color: summaryPage.trendMode === index ? "#DCEBFF" : "white"
                                    border.color: "#B6D6FB"
                                    Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: modelData; font.bold: summaryPage.trendMode === index }
                                    MouseArea { anchors.fill: parent; onClicked: summaryPage.setTrend(index) }
                                }
                            }
                        }
                        SalesTrendChart {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 300
                            mode: summaryPage.trendMode === 0 ? "bars" : "lines"
                            seriesName: summaryPage.trendMode === 0 ? "Sales" : "Sale"
                            points: root.orders ? SalesFormat.points(summaryPage.trendMode === 0 ? root.orders.weekDayWiseSales : root.orders.monthWiseSaleData) : []
                        }
                    }
                }
                Item { width: 1; height: 100 }
            }
        }
    }

    component ListCard: Rectangle {
        id: card
        property string title
        property color titleColor: "#111827"
        property string subtitle
        property string badge
        property bool refreshable: false
        property bool loading: false
        // A keyed model of the rows (count, one role `record`).
        property var rows: null
        property Component rowDelegate
        signal headerTapped()
        signal refresh()
        Layout.margins: 12
        implicitHeight: head.implicitHeight + root.height * 0.26 + 30
        radius: 10; color: "white"; border.color: "#CFE3FB"
        ColumnLayout {
            anchors.fill: parent; anchors.margins: 10
            RowLayout {
                id: head
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    Text { textFormat: Text.PlainText; text: card.title; font.bold: true; color: card.titleColor }
                    Text { textFormat: Text.PlainText; visible: card.subtitle !== ""; text: card.subtitle; color: "#6B7280"; font.pixelSize: 11 }
                }
                Text { textFormat: Text.PlainText; visible: card.badge !== ""; text: card.badge; color: "#2E7D32"; font.bold: true }
                ToolButton { visible: card.refreshable; text: "⟳"; onClicked: card.refresh() }
                TapHandler { onTapped: card.headerTapped() }
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: "#E5E7EB" }
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: root.height * 0.26
                BusyIndicator { anchors.centerIn: parent; running: card.loading; visible: running }
                EmptyDataRow { anchors.centerIn: parent; visible: !card.loading && !(card.rows && card.rows.count > 0) }
                ListView {
                    anchors.fill: parent
                    clip: true
                    visible: !card.loading && !!card.rows && card.rows.count > 0
                    model: card.rows
                    delegate: Column {
                        id: cardRow
                        required property var record
                        width: ListView.view.width
                        Loader { width: parent.width; sourceComponent: card.rowDelegate; onLoaded: item.record = Qt.binding(() => cardRow.record) }
                        Rectangle { width: parent.width; height: 1; color: "#F0F0F0" }
                    }
                }
            }
        }
    }

    DayPickerDialog {
        id: dayPicker
        initialDate: root.orders ? root.orders.selectedDate : new Date()
        lastDate: new Date(2101, 0, 1)
        onPicked: (d) => summaryPage.pickDay(d)
    }
}
