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
    model: expense ? expense.dateWiseExpenses : null
    onAtYEndChanged: if (atYEnd && count > 0) expense.loadMoreData()
    footer: Item { width: list.width; height: 100
        BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: list.expense && list.expense.isLoadingMore; visible: running } }
    // "No data found" only for a list read (or kept) empty; a list that cannot be read says so.
    Text { textFormat: Text.PlainText; objectName: "expenseListEmpty"; anchors.centerIn: parent; width: list.width - 32
        horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
        visible: list.count === 0 && !(list.expense && list.expense.isLoading)
        text: list.expense && list.expense.listState === "unknown" ? LocalString.tr("expense_list_unknown", LocalString.revision)
                                                                   : LocalString.tr("no_data_found", LocalString.revision) }
    BusyIndicator { anchors.centerIn: parent; running: list.expense && list.expense.isLoading; visible: running }
    delegate: Column {
        id: day
        required property var record
        width: list.width
        spacing: 4
        // The day ("Today", "Yesterday" translated, else dd MMM yyyy) and its total in a blue pill.
        Rectangle { objectName: "expenseDateHeader"; width: parent.width; height: 36; radius: 8; color: "#F1F3F5"
            Row { x: 12; anchors.verticalCenter: parent.verticalCenter; spacing: 6
                KIcon { name: "calendar_month"; size: 16; color: "#6C757D"; anchors.verticalCenter: parent.verticalCenter }
                Text { textFormat: Text.PlainText; objectName: "expenseDateText"; anchors.verticalCenter: parent.verticalCenter
                    text: LocalString.revision, DateTimeUtils.formattedDateInEnglish(String(day.record.date)); font.bold: true } }
            Rectangle { anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter
                radius: 12; color: "#0E7CF4"; height: 24; width: totalText.implicitWidth + 20
                Text { id: totalText; textFormat: Text.PlainText; objectName: "expenseDateTotal"; anchors.centerIn: parent; color: "white"; font.bold: true
                    text: "₹ " + Number(day.record.total || 0).toFixed(2) } } }
        Repeater {
            model: day.record.items
            ExpenseListItem { width: list.width; item: modelData; expense: list.expense
                onEditRequested: (e) => list.editRequested(e)
                onShareRequested: (e) => list.expense.shareExpense(e) }
        }
    }
}
