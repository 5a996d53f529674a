import QtQuick
import QtQuick.Controls
import QtCharts
import Kiravo

// The server's figures for the period: summary tiles, the category share and the spending trend.
Flickable {
    id: root
    objectName: "expenseInsights"
    property var expense: null
    readonly property var insights: expense ? expense.expenseInsights : ({})
    readonly property var summary: insights && insights.summary ? insights.summary : null
    readonly property var breakdown: insights && insights.categoryBreakdown ? insights.categoryBreakdown : []
    readonly property var trends: insights && insights.trends ? insights.trends : []
    contentHeight: body.height + 40
    clip: true

    BusyIndicator { anchors.centerIn: parent; running: root.expense && root.expense.isInsightsLoading; visible: running }
    Text { anchors.centerIn: parent; visible: !root.summary && !(root.expense && root.expense.isInsightsLoading)
        text: LocalString.tr("no_data_found", LocalString.revision) }

    Column {
        id: body
        visible: root.summary !== null
        x: 12; y: 12; width: root.width - 24; spacing: 16
        Flow {
            width: parent.width; spacing: 10
            Repeater {
                model: root.summary ? [["Total Expense", Utils.formatIndianCurrency(root.summary.totalAmount)],
                                       ["Transactions", String(root.summary.totalTransactions || 0)],
                                       ["Average", Utils.formatIndianCurrency(root.summary.averageExpense)],
                                       ["Highest", Utils.formatIndianCurrency(root.summary.highestExpense)],
                                       ["Lowest", Utils.formatIndianCurrency(root.summary.lowestExpense)]] : []
                Rectangle { width: 170; height: 70; radius: 10; color: "#F1F6FE"
                    Column { anchors.centerIn: parent
                        Text { text: modelData[0]; color: "grey" }
                        Text { text: modelData[1]; font.bold: true; font.pixelSize: 18 } } }
            }
        }
        ChartView {
            width: parent.width; height: 320
            title: "Category Breakdown"
            antialiasing: true
            legend.alignment: Qt.AlignRight
            PieSeries {
                id: pie
                Component.onCompleted: root.fillPie()
            }
        }
        ChartView {
            width: parent.width; height: 280
            title: "Spending Trend"
            antialiasing: true
            legend.visible: false
            BarSeries {
                id: bars
                axisX: BarCategoryAxis { id: trendAxis }
                axisY: ValueAxis { id: trendValues; min: 0 }
            }
        }
    }

    function fillPie() {
        pie.clear()
        for (const c of breakdown)
            if (c.totalAmount > 0) pie.append(c.categoryName || "", c.totalAmount)
        bars.clear()
        const labels = [], values = []
        let top = 0
        for (const t of trends) { labels.push(t.date || ""); values.push(t.amount); top = Math.max(top, t.amount) }
        trendAxis.categories = labels
        trendValues.max = top > 0 ? top * 1.1 : 1
        if (values.length > 0) bars.append("Amount", values)
    }
    onInsightsChanged: fillPie()
}
