import QtQuick
import QtQuick.Controls
import Kiravo

// The expenses grouped by day, with each day's total; later pages load at the end of the list.
ListView {
    id: list
    objectName: "expenseList"
    property var expense: null
    signal editRequested(var item)
    clip: true
    spacing: 6
    model: expense ? expense.dateWiseExpenses : []
    onAtYEndChanged: if (atYEnd && count > 0) expense.loadMoreData()
    footer: Item { width: list.width; height: 100
        BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: list.expense && list.expense.isLoadingMore; visible: running } }
    Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: list.count === 0 && !(list.expense && list.expense.isLoading)
        text: LocalString.tr("no_data_found", LocalString.revision) }
    BusyIndicator { anchors.centerIn: parent; running: list.expense && list.expense.isLoading; visible: running }
    delegate: Column {
        width: list.width
        spacing: 4
        Rectangle { width: parent.width; height: 32; color: "#F1F6FE"
            Text { textFormat: Text.PlainText; x: 12; anchors.verticalCenter: parent.verticalCenter; text: (LocalString.revision, DateTimeUtils.formattedDateInEnglish(modelData.date)); font.bold: true }
            Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter
                text: Utils.formatIndianCurrency(modelData.total); font.bold: true } }
        Repeater {
            model: modelData.items
            ExpenseListItem { width: list.width; item: modelData; expense: list.expense
                onEditRequested: (e) => list.editRequested(e)
                onShareRequested: (e) => list.expense.shareExpense(e) }
        }
    }
}
