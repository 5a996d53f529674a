import QtQuick
import Qt5Compat.GraphicalEffects
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The store's sales dashboard: today's figures and dues, the figures of a chosen period, the sales overview
// and breakdown of the dashboard period, product, category and top-product sales, and the sales trend.
Rectangle {
    id: root
    objectName: "dashboardScreen"
    color: "#F4F7FB"

    readonly property var orders: Registry.get("OrderController")
    readonly property var home: Registry.get("HomeController")
    readonly property var sales: Registry.get("SalesController")
    readonly property var filterController: Registry.get("SalesSummaryFilterController")
    readonly property var customers: ContactsBook.customers()
    readonly property bool narrow: width < 600
    readonly property real scaleW: width / 375

    DashboardScreenState { id: dashboard }
    Component.onCompleted: Qt.callLater(dashboard.refreshpage)
    // Shown again (its menu entry, or the sale page over it closed): the sales panel asks for its summary,
    // as the cards above it show the day's figures.
    function askSummary() { if (root.sales) root.sales.refreshSummary() }
    onVisibleChanged: if (visible) Qt.callLater(askSummary)

    function tr(key) { return LocalString.tr(key, LocalString.revision) }
    // A period from the date-range list ("Today", "Last 7 Days", ...) in the language in force.
    readonly property var periodKeys: ({
        "This Month": "period_this_month", "Last Month": "period_last_month", "Today": "period_today",
        "Last 3 Months": "period_last_3_months", "Last 7 Days": "period_last_7_days", "Last Year": "period_last_year",
        "Last 6 Months": "period_last_6_months", "Overall": "period_overall", "Custom": "period_custom",
        "Yesterday": "period_yesterday"
    })
    function periodText(label, revision) {
        const key = periodKeys[label]
        return LocalString.tr(key ? key : label, revision)
    }
    function money(v) { return "₹" + Number(v || 0).toFixed(2) }
    // The home figures only when read or kept with their time: never a zero standing for figures not read.
    readonly property bool figuresShown: !!root.home && (root.home.figuresState === "known" || root.home.figuresState === "kept")
    function figure(v) { return root.figuresShown ? root.money(v) : "—" }
    function count(v) { return root.figuresShown ? String(Math.trunc(v || 0)) : "—" }
    // A count of orders with its word: one order reads in the singular.
    function ordersCount(v) { const n = root.count(v); return n + " " + root.tr(n === "1" ? "order" : "orders") }
    // The orders home in a dialog, for users who may view orders.
    function openOrdersHome() {
        if (!Utils.checkForPermission("order", "view")) { Navigator.toNamed("/permissionDenied"); return }
        ordersHome.open()
    }

    PermissionAwareWidget {
        anchors.fill: parent
        permission: "salesSummary"
        wholeTag: true
        child: page
    }

    Component {
        id: page
        ColumnLayout {
            width: root.width
            height: root.height
            spacing: 0
            TavoToolBar {
                Layout.fillWidth: true
                title: root.narrow ? root.tr("sale_summ") : root.tr("dashboard")
                showBackButton: false
                Rectangle {
                    objectName: "dateRangeChip"
                    implicitWidth: chipRow.implicitWidth + 16; implicitHeight: 32; radius: 16
                    color: "#EAF3FE"; border.color: "#B6D6FB"
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 6
                        Text { textFormat: Text.PlainText; text: "📅"; font.pixelSize: 12 }
                        Text { textFormat: Text.PlainText; objectName: "dateRangeChipText"; text: dashboard.chipText; font.pixelSize: 12; color: "#0E3A70" }
                    }
                    MouseArea { anchors.fill: parent; onClicked: toolbarRange.open() }
                }
                Button {
                    objectName: "filtersButton"
                    visible: !root.narrow
                    text: "⚲ " + root.tr("filters") + (root.filterController && root.filterController.selectionCount > 0 ? " (" + root.filterController.selectionCount + ")" : "")
                    flat: true
                    onClicked: filtersDialog.open()
                }
                Button { objectName: "refreshButton"; text: "⟳"; flat: true; onClicked: dashboard.refreshpage() }
            }

            // Pull-to-refresh (the drag or F5) reloads everything, as the toolbar's refresh button does.
            PullRefresh {
                parent: scroll
                flickable: scroll.contentItem
                showButton: false
                onRefresh: dashboard.refreshpage()
            }
            ScrollView {
                id: scroll
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                contentWidth: availableWidth

                Column {
                    width: scroll.availableWidth
                    padding: 12
                    spacing: 15

                    RowLayout {
                        visible: !root.narrow
                        width: parent.width - 24
                        spacing: 15
                        SummaryCard { Layout.fillWidth: true; Layout.preferredWidth: 1; Layout.minimumHeight: 280 }
                        PeriodOverviewCard { Layout.fillWidth: true; Layout.preferredWidth: 1; Layout.minimumHeight: 280 }
                    }

                    Column {
                        visible: root.narrow
                        width: parent.width - 24
                        spacing: 15
                        CurrentSaleCard { width: parent.width; height: 420 }
                        CategoryCard { width: parent.width; height: 420 }
                        TopProductsCard { width: parent.width; height: 420 }
                        TrendCard { width: parent.width; height: 380 }
                    }

                    Grid {
                        id: grid
                        visible: !root.narrow
                        columns: 2
                        rowSpacing: 10
                        columnSpacing: 5
                        readonly property real cellW: (parent.width - 24 - 5) / 2
                        readonly property real cellH: cellW / (0.36 * root.scaleW)
                        readonly property bool hasSummary: root.sales && root.sales.salesData !== undefined && root.sales.salesData !== null
                        Loader {
                            active: grid.hasSummary; visible: active
                            width: grid.cellW; height: grid.cellH
                            sourceComponent: root.sales && root.sales.isSalesDataLoading ? loadingCell : overviewCell
                        }
                        Loader {
                            active: grid.hasSummary; visible: active
                            width: grid.cellW; height: grid.cellH
                            sourceComponent: root.sales && root.sales.isSalesDataLoading ? loadingCell : breakdownCell
                        }
                        CurrentSaleCard { width: grid.cellW; height: grid.cellH }
                        CategoryCard { width: grid.cellW; height: grid.cellH }
                        TopProductsCard { width: grid.cellW; height: grid.cellH }
                        TrendCard { width: grid.cellW; height: grid.cellH }
                    }
                    Item { width: 1; height: 100 }
                }
            }
        }
    }

    Component { id: loadingCell; LoadingCard { } }
    Component {
        id: overviewCell
        SalesOverviewWidget {
            salesData: root.sales.salesData
            selectedPeriod: root.sales.selectedPeriod
            windowWidth: root.width
            onDateRangeChanged: (s, e) => dashboard.handleDateRangeChanged(s, e)
            onPeriodChanged: (p) => dashboard.handlePeriodChanged(p)
        }
    }
    Component { id: breakdownCell; SalesBreakdownWidget { salesData: root.sales.salesData } }

    // ---- summary card --------------------------------------------------------------------------
    // Hidden amounts are blurred beyond reading (not only faded). The software adaptation draws no shader
    // effect: there the layer itself is drawn from a fifth of its size and smoothed back, the blur's stand-in.
    readonly property bool shaderless: GraphicsInfo.api === GraphicsInfo.Software
    Component { id: amountBlur; FastBlur { radius: 40; transparentBorder: true } }
    component Blurred: Text {
        textFormat: Text.PlainText
        layer.enabled: dashboard.amountsHidden
        layer.effect: root.shaderless ? null : amountBlur
        layer.textureSize: root.shaderless ? Qt.size(Math.max(1, width / 5), Math.max(1, height / 5)) : Qt.size(0, 0)
        layer.smooth: true
    }

    component SummaryCard: Rectangle {
        objectName: "summaryCard"
        radius: 14
        implicitHeight: 280
        gradient: Gradient {
            GradientStop { position: 0; color: "#0E7CF4" }
            GradientStop { position: 1; color: "#0A4FB0" }
        }
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 14
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                Text { textFormat: Text.PlainText; text: "⟳"; color: "white"; font.pixelSize: 18; MouseArea { anchors.fill: parent; onClicked: dashboard.refreshHomeFigures() } }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    LoadingCard { visible: root.home && root.home.isHomeDataLoading; width: 70; height: 40; vertical: false; sweepMs: 350 }
                    Text { textFormat: Text.PlainText; visible: !(root.home && root.home.isHomeDataLoading); text: root.tr("sale_tod"); color: "#DCEBFF"; font.pixelSize: 13 }
                    Blurred { objectName: "todaySale"; visible: !(root.home && root.home.isHomeDataLoading); text: root.figure(root.home ? root.home.todaySale : 0); color: "white"; font.pixelSize: 26; font.bold: true }
                    Blurred { visible: !(root.home && root.home.isHomeDataLoading); objectName: "todayOrdersCount"; text: root.ordersCount(root.home ? root.home.todaySaleCount : 0); color: "#DCEBFF"; font.pixelSize: 12 }
                    // Kept figures say when they were read; none say why they are missing.
                    Text {
                        textFormat: Text.PlainText
                        objectName: "homeFiguresNote"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        visible: !!root.home && !root.home.isHomeDataLoading && (root.home.figuresState === "kept" || root.home.figuresState === "unknown")
                        text: !root.home ? "" : root.home.figuresState === "kept"
                              ? root.tr("home_figures_kept").arg(Qt.formatDateTime(root.home.figuresAt, "d MMM yyyy, hh:mm"))
                              : root.tr("home_figures_unknown")
                        color: "#FFE8A3"; font.pixelSize: 12
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "amountsLock"
                    text: dashboard.amountsHidden ? "🔒" : "🔓"
                    font.pixelSize: 18
                    MouseArea { anchors.fill: parent; onClicked: dashboard.amountsHidden = !dashboard.amountsHidden }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Rectangle {
                    Layout.fillWidth: true; Layout.preferredWidth: 1; implicitHeight: 70; radius: 10
                    Column {
                        anchors.fill: parent; anchors.margins: 10; spacing: 3
                        Text { textFormat: Text.PlainText; text: root.tr("ytd_sal"); font.pixelSize: 12; color: "#6B7280" }
                        Blurred { text: root.figure(root.home ? root.home.yesterdaySale : 0); font.pixelSize: 16; font.bold: true; color: "#111827" }
                        Blurred { text: root.count(root.home ? root.home.yesterdaySaleCount : 0) + " " + root.tr("orders"); font.pixelSize: 11; color: "#6B7280" }
                    }
                    MouseArea { anchors.fill: parent; onClicked: dashboard.showYesterdayProducts() }
                }
                Rectangle {
                    Layout.fillWidth: true; Layout.preferredWidth: 1; implicitHeight: 70; radius: 10
                    Column {
                        anchors.fill: parent; anchors.margins: 10; spacing: 3
                        Text { textFormat: Text.PlainText; text: root.tr("to_coll"); font.pixelSize: 12; color: "#6B7280" }
                        Blurred { objectName: "dueToCollect"; text: root.figure(root.customers && root.home && root.home.figuresState === "known" ? root.customers.totalDueAmount : (root.home ? root.home.totalDueAmount : 0)); font.pixelSize: 16; font.bold: true; color: "#111827" }
                        Blurred { text: root.count(root.home ? root.home.customerWithDueCount : 0) + " " + root.tr("customers"); font.pixelSize: 11; color: "#6B7280" }
                    }
                }
            }
            RowLayout {
                objectName: "paymentTiles"
                Layout.fillWidth: true
                spacing: 6
                readonly property var payData: root.home ? root.home.paymentCategorySaleData : null
                readonly property bool present: payData !== undefined && payData !== null && payData.paymentsData !== undefined
                visible: present
                Repeater {
                    model: parent.present ? (root.home.isPaymentCategoryLoading ? 6 : (parent.payData.paymentsData || [])) : 0
                    delegate: Rectangle {
                        required property var modelData
                        Layout.fillWidth: true; Layout.preferredWidth: 1; implicitHeight: 48; radius: 8
                        color: "#22FFFFFF"
                        layer.enabled: dashboard.amountsHidden
                        layer.effect: root.shaderless ? null : amountBlur
                        layer.textureSize: root.shaderless ? Qt.size(Math.max(1, width / 5), Math.max(1, height / 5)) : Qt.size(0, 0)
                        layer.smooth: true
                        Column {
                            anchors.centerIn: parent
                            visible: typeof modelData === "object"
                            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: LocalString.codeText(modelData && modelData.name ? String(modelData.name) : "", String(modelData && modelData.name ? modelData.name : "").toUpperCase(), LocalString.revision); color: "white"; font.pixelSize: 11; fontSizeMode: Text.HorizontalFit }
                            // The whole amount: its type shrinks (down to 8 px) to fit the tile; only an amount too
                            // long even then runs along its line (40 px a second, 20 px between copies, a 1 s rest).
                            // Its width is measured at each size (hinting makes it no fixed ratio of the size).
                            Repeater {
                                id: amountSizes
                                model: [12, 11, 10, 9, 8]
                                delegate: Text {
                                    required property int modelData
                                    visible: false
                                    textFormat: Text.PlainText
                                    font.bold: true; font.pixelSize: modelData
                                    text: amountTicker.text
                                }
                            }
                            ScrollingText {
                                id: amountTicker
                                objectName: "paymentAmountTicker"
                                readonly property real room: parent.parent.width - 8
                                readonly property int fittingSize: {
                                    for (let i = 0; i < amountSizes.count; ++i) {
                                        const probe = amountSizes.itemAt(i)
                                        if (probe && probe.implicitWidth <= room)
                                            return probe.font.pixelSize
                                    }
                                    return 8
                                }
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: Math.min(implicitWidth, room)
                                text: "₹" + (modelData && modelData.amount !== undefined ? Number(modelData.amount).toFixed(2) : "")
                                color: "white"; font.bold: true
                                font.pixelSize: room > 0 ? fittingSize : 12
                            }
                        }
                    }
                }
            }
            Item { Layout.fillHeight: true }
        }
    }

    // ---- period overview card --------------------------------------------------------------------
    component StatTile: Rectangle {
        property string title
        property string amount
        property string countLine
        property color accent
        radius: 10
        color: "white"
        Column {
            anchors.fill: parent; anchors.margins: 10; spacing: 4
            Text { textFormat: Text.PlainText; text: parent.parent.title; font.bold: true; color: "#111827"; font.pixelSize: 13 }
            Text { textFormat: Text.PlainText; objectName: parent.parent.objectName + "Amount"; width: parent.width; text: parent.parent.amount; font.bold: true; color: parent.parent.accent; font.pixelSize: 17; elide: Text.ElideRight }
            Text { textFormat: Text.PlainText; visible: parent.parent.countLine !== ""; text: parent.parent.countLine; color: "#6B7280"; font.pixelSize: 11 }
        }
    }

    component PeriodOverviewCard: Rectangle {
        objectName: "periodOverviewCard"
        radius: 14
        implicitHeight: 280
        color: "#EAF3FE"
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 14
            spacing: 12
            Row {
                spacing: 6
                Text { textFormat: Text.PlainText; text: "📅"; font.pixelSize: 14 }
                Text {
                    textFormat: Text.PlainText
                    objectName: "periodLabel"
                    text: root.orders ? root.periodText(root.orders.selectedReportPeriodLabel, LocalString.revision) + (root.orders.selectedReportPeriodLabel === "Custom" ? " (" + DateTimeUtils.shownText(root.orders.startDate, "dd MMM yyyy", LocalString.revision) + " - " + DateTimeUtils.shownText(root.orders.endDate, "dd MMM yyyy", LocalString.revision) + ")" : "") : ""
                    font.bold: true; font.pixelSize: 14; color: "#0E3A70"
                }
                Text { textFormat: Text.PlainText; text: "▾"; font.pixelSize: 14 }
                // The whole line (icon, period, arrow) opens the picker.
                TapHandler { onTapped: periodPicker.open() }
            }
            GridLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                columns: 2
                rowSpacing: 12; columnSpacing: 12
                // A constant model: a model rebuilt by a binding (the language) recreates the tiles
                // inside a running layout pass, which Qt 6.4's layouts do not survive.
                Repeater {
                    model: [
                        { titleKey: "sales", amount: "periodSale", count: "periodSaleCount", unit: "sales", accent: "#0E7CF4" },
                        { titleKey: "expense", amount: "periodExpense", count: "periodExpenseCount", unit: "exp", accent: "#E53935" },
                        { titleKey: "purchase_lbl", amount: "periodPurchase", count: "periodPurchaseCount", unit: "purchases_lbl", accent: "#04419E" },
                        { titleKey: "", amount: "periodProfit", count: "", unit: "", accent: "#43A047", lossAccent: "#E53935" }
                    ]
                    delegate: Item {
                        required property var modelData
                        Layout.fillWidth: true; Layout.fillHeight: true
                        LoadingCard { anchors.fill: parent; visible: root.orders && root.orders.isPeriodDataLoading; vertical: false; sweepMs: 350 }
                        StatTile {
                            objectName: "stat_" + modelData.amount
                            anchors.fill: parent
                            visible: !(root.orders && root.orders.isPeriodDataLoading)
                            title: root.tr(modelData.titleKey === "" ? "profit" : modelData.titleKey)
                            // figures not read (offline) are shown as none, never as zeros
                            readonly property bool read: !!root.orders && root.orders.periodDataRead
                            amount: read ? Utils.formatCurrency(root.orders[modelData.amount]) : "—"
                            countLine: modelData.count === "" ? "" : (read ? Math.trunc(root.orders[modelData.count]) : "—") + " " + root.tr(modelData.unit)
                            // A loss reads as one: in red, with its sign.
                            accent: read && modelData.lossAccent !== undefined && root.orders[modelData.amount] < 0 ? modelData.lossAccent : modelData.accent
                        }
                    }
                }
            }
        }
    }

    // ---- grid cards ------------------------------------------------------------------------------
    component CardButtons: Row {
        property var onRefresh
        spacing: 4
        ToolButton { text: "📅"; onClicked: dayPicker.open() }
        ToolButton { text: "⟳"; onClicked: parent.onRefresh() }
    }

    component CurrentSaleCard: SalesCard {
        objectName: "currentSaleCard"
        header: RowLayout {
            width: parent.width
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text { textFormat: Text.PlainText; text: dashboard.rangeDisplay + root.tr("sales_suffix"); color: "#2E7D32"; font.bold: true; font.pixelSize: 14 }
                Text { textFormat: Text.PlainText; text: root.tr("click_to_view_deet"); color: "#6B7280"; font.pixelSize: 11 }
                TapHandler { onTapped: root.openOrdersHome() }
            }
            Rectangle {
                radius: 8; color: "#E8F5E9"; implicitWidth: totalText.implicitWidth + 14; implicitHeight: 26
                Text { textFormat: Text.PlainText; id: totalText; objectName: "productSalesTotal"; anchors.centerIn: parent; text: root.money(root.orders ? root.orders.productSalesTotal : 0); color: "#2E7D32"; font.bold: true }
            }
            CardButtons { onRefresh: () => dashboard.reloadProductSales() }
        }
        Loader {
            anchors.fill: parent
            sourceComponent: root.orders && root.orders.isProductSalesLoading ? loadingCell
                           : (root.orders && root.orders.productSalesData.count > 0 ? productList : emptyRow)
        }
    }

    component CategoryCard: SalesCard {
        objectName: "categoryCard"
        header: RowLayout {
            width: parent.width
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text { textFormat: Text.PlainText; text: root.tr("category_wise_sale"); font.bold: true; font.pixelSize: 14 }
                Text { textFormat: Text.PlainText; text: dashboard.rangeDisplay; color: "#2E7D32"; font.pixelSize: 11 }
            }
            CardButtons { onRefresh: () => dashboard.reloadCategorySales() }
        }
        Loader {
            anchors.fill: parent
            sourceComponent: root.orders && root.orders.isCategorySalesLoading ? loadingCell
                           : (root.orders && root.orders.productcategoryData.count > 0 ? categoryList : emptyRow)
        }
    }

    component TopProductsCard: SalesCard {
        objectName: "topProductsCard"
        header: RowLayout {
            width: parent.width
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text { textFormat: Text.PlainText; text: root.tr("top_products"); font.bold: true; font.pixelSize: 14 }
                Text { textFormat: Text.PlainText; text: dashboard.rangeDisplay; color: "#2E7D32"; font.pixelSize: 11 }
            }
            CardButtons { onRefresh: () => dashboard.reloadTopProducts() }
        }
        Loader {
            anchors.fill: parent
            sourceComponent: root.orders && root.orders.isProductSalesLoading ? loadingCell
                           : (root.orders && root.orders.topProducts.count > 0 ? topList : emptyRow)
        }
    }

    component TrendCard: SalesCard {
        objectName: "trendCard"
        header: RowLayout {
            width: parent.width
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text { textFormat: Text.PlainText; text: root.tr("sale_trend"); font.bold: true; font.pixelSize: 14 }
                Text { textFormat: Text.PlainText; text: (dashboard.rangeDisplay.indexOf(" - ") >= 0 ? root.tr("period_lbl") + ": " : root.tr("as_on") + " ") + dashboard.rangeDisplay; color: "#6B7280"; font.pixelSize: 11 }
            }
            Row {
                Repeater {
                    model: [root.tr("weekly"), root.tr("monthly")]
                    delegate: Rectangle {
                        required property string modelData
                        required property int index
                        width: 70; height: 26
                        color: dashboard.trendMode === index ? "#DCEBFF" : "white"
                        border.color: "#B6D6FB"
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: modelData; font.bold: dashboard.trendMode === index; font.pixelSize: 12 }
                        MouseArea { anchors.fill: parent; onClicked: dashboard.setTrend(index) }
                    }
                }
            }
        }
        SalesTrendChart {
            anchors.fill: parent
            mode: dashboard.trendMode === 0 ? "bars" : "lines"
            seriesName: dashboard.trendMode === 0 ? "Sales" : "Sale"
            points: root.orders ? SalesFormat.points(dashboard.trendMode === 0 ? root.orders.weekDayWiseSales : root.orders.monthWiseSaleData) : []
        }
    }

    Component { id: emptyRow; Item { EmptyDataRow { anchors.centerIn: parent } } }

    Component {
        id: productList
        ListView {
            clip: true
            model: root.orders.productSalesData
            delegate: Column {
                id: productItem
                required property var record
                readonly property var row: SalesFormat.productRow(productItem.record)
                width: ListView.view.width
                RowLayout {
                    width: parent.width
                    Column {
                        Layout.fillWidth: true
                        Text { textFormat: Text.PlainText; width: parent.width; text: row.name; font.bold: true; font.pixelSize: 13; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight }
                        Text { textFormat: Text.PlainText; text: row.stockLine; color: "#6B7280"; font.pixelSize: 11 }
                    }
                    Text { textFormat: Text.PlainText; text: "₹" + row.sale; color: "#2E7D32"; font.bold: true }
                }
                Rectangle { width: parent.width; height: 1; color: "#F0F0F0" }
            }
        }
    }

    Component {
        id: categoryList
        ListView {
            clip: true
            model: root.orders.productcategoryData
            delegate: Column {
                id: categoryItem
                required property var record
                required property int index
                readonly property var row: SalesFormat.categoryRow(categoryItem.record)
                readonly property bool expanded: root.orders.categoryExpanded[categoryItem.index] === true
                width: ListView.view.width
                RowLayout {
                    width: parent.width
                    Column {
                        Layout.fillWidth: true
                        Text { textFormat: Text.PlainText; text: row.name; font.bold: true; font.pixelSize: 13 }
                        Text { textFormat: Text.PlainText; text: root.tr("sale_amt") + " - ₹" + row.sales; color: "#6B7280"; font.pixelSize: 11 }
                    }
                    Rectangle {
                        radius: 8; color: "#0E7CF4"; implicitWidth: badge.implicitWidth + 14; implicitHeight: 24
                        Text { textFormat: Text.PlainText; id: badge; anchors.centerIn: parent; text: row.unitsSold + (expanded ? " ▴" : " ▾"); color: "white"; font.pixelSize: 11 }
                    }
                    TapHandler { onTapped: dashboard.toggleCategory(categoryItem.index) }
                }
                Repeater {
                    model: expanded ? SalesFormat.productsOfCategory(root.orders.productSalesData, row.id) : []
                    delegate: RowLayout {
                        required property var modelData
                        readonly property var p: SalesFormat.productRow(modelData)
                        x: 16
                        width: parent.width - 16
                        Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: p.name; font.pixelSize: 12 }
                        Text { textFormat: Text.PlainText; text: "₹" + p.sale + " | " + root.tr("qty") + ": " + p.soldDecimal; color: "#0E7CF4"; font.pixelSize: 12 }
                    }
                }
                Rectangle { width: parent.width; height: 1; color: "#F0F0F0" }
            }
        }
    }

    Component {
        id: topList
        ListView {
            clip: true
            model: root.orders.topProducts
            delegate: Column {
                id: topItem
                required property var record
                readonly property var row: SalesFormat.productRow(topItem.record)
                width: ListView.view.width
                RowLayout {
                    width: parent.width
                    Column {
                        Layout.fillWidth: true
                        spacing: 3
                        Text { textFormat: Text.PlainText; text: row.name; font.bold: true; font.pixelSize: 13 }
                        Rectangle {
                            radius: 6; color: "#E8F5E9"; width: sale.implicitWidth + 10; height: 20
                            Text { textFormat: Text.PlainText; id: sale; anchors.centerIn: parent; text: "₹" + row.sale; color: "#2E7D32"; font.pixelSize: 11 }
                        }
                    }
                    Rectangle {
                        width: 30; height: 30; radius: 15; color: "#0E7CF4"
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: row.soldOne; color: "white"; font.pixelSize: 10 }
                    }
                }
                Rectangle { width: parent.width; height: 1; color: "#F0F0F0" }
            }
        }
    }

    // ---- dialogs ---------------------------------------------------------------------------------
    Popup {
        id: ordersHome
        objectName: "ordersHomeDialog"
        anchors.centerIn: Overlay.overlay
        width: root.width * 0.5
        height: root.height * 0.8
        modal: true
        contentItem: Loader {
            active: ordersHome.visible
            sourceComponent: ordersPlaceholder
            Component.onCompleted: {
                const page = ShellPages.url("OrderBottomPage")
                if (page.toString() !== "")
                    setSource(page)
            }
        }
        Component { id: ordersPlaceholder; PlaceholderPage { title: LocalString.tr("orders", LocalString.revision) } }
    }
    DateRangeDialog {
        id: toolbarRange
        initialStart: dashboard.rangeStart
        initialEnd: dashboard.rangeEnd
        firstDate: new Date(2020, 0, 1)
        onAccepted: (s, e) => dashboard.selectDateRange(s, e)
    }
    DayPickerDialog {
        id: dayPicker
        initialDate: root.orders ? root.orders.selectedDate : new Date()
        onPicked: (d) => dashboard.selectSingleDate(d)
    }
    PeriodPickerDialog {
        id: periodPicker
        periods: root.orders ? root.orders.reportPeriods : []
        selectedIndex: root.orders ? root.orders.selectedReportPeriod : 1
        onChosen: (index, start, end) => dashboard.choosePeriod(index, start, end)
    }
    SalesSummaryFiltersSheet {
        id: filtersDialog
        width: root.width * 0.5
        height: root.height * 0.85
        onApplied: (filters) => dashboard.applyFilters(filters)
    }
}
