import QtQuick
import QtQuick.Controls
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
        Loader {
            width: parent.width
            active: ExpenseScreens.chartsAvailable()
            sourceComponent: Component { ExpenseCharts { width: body.width; breakdown: root.breakdown; trends: root.trends } }
        }
    }
}
