import QtQuick
import QtQuick.Controls
import Kiravo

// The period total, today's (or yesterday's) total and the amount filter.
Rectangle {
    id: card
    property var expense: null
    property var range: Registry.get("DateRangeController")
    readonly property string label: range ? LocalString.tr(range.periodLabels[range.selectedPeriodIndex], LocalString.revision) : "Today"
    function dmy(t) { const p = String(t).split("-"); return p.length === 3 ? p[2] + "-" + p[1] + "-" + p[0] : t }
    // The totals only when read or kept with their time: never a zero standing for totals not read.
    readonly property bool figuresShown: !!card.expense && (card.expense.listState === "known" || card.expense.listState === "kept")
    function money(v) { return card.figuresShown ? "₹" + Utils.twoDecimals(v) : "—" }
    height: Math.max(110, figures.implicitHeight + 24)
    color: "white"
    Column {
        id: figures
        x: 16; anchors.verticalCenter: parent.verticalCenter; spacing: 4
        width: card.width - x - 140
        Text { textFormat: Text.PlainText; objectName: "summaryHeading"; color: "grey"; font.pixelSize: 14
            text: card.label === "Custom" && card.expense.isCustomRange
                  ? card.dmy(card.range.startDate) + LocalString.tr(" to ", LocalString.revision) + card.dmy(card.range.endDate) : LocalString.trFill("exp_period_heading", card.label, LocalString.revision) }
        Text { textFormat: Text.PlainText; objectName: "summaryTotal"; font.pixelSize: 28; font.bold: true
            text: card.figuresShown ? "₹ " + Utils.twoDecimals(card.expense.totalExpenseForPeriod) : "—" }
        Text { textFormat: Text.PlainText; objectName: "summaryDay"; font.pixelSize: 13
            text: card.label === "Today"
                  ? LocalString.tr("exp_ytd", LocalString.revision) + ": " + card.money(card.expense ? card.expense.lastDayExpense : 0)
                  : LocalString.tr("exp_tod", LocalString.revision) + ": " + card.money(card.expense ? card.expense.todayTotalExpense : 0) }
        // Kept totals say when they were read; none say why they are missing.
        Text { textFormat: Text.PlainText; objectName: "expenseListNote"; font.pixelSize: 12; color: "#B45309"
            width: parent.width; wrapMode: Text.Wrap
            visible: !!card.expense && (card.expense.listState === "kept" || card.expense.listState === "unknown")
            text: !card.expense ? "" : card.expense.listState === "kept"
                  ? LocalString.trFill("expense_list_kept", Qt.formatDateTime(card.expense.listAt, "d MMM yyyy, hh:mm"), LocalString.revision)
                  : LocalString.tr("expense_list_unknown", LocalString.revision) }
        // Added while the server could not be reached: kept in the offline queue, not yet in the figures above.
        Text { textFormat: Text.PlainText; objectName: "expenseQueuedNote"; font.pixelSize: 12; color: "#B45309"
            width: parent.width; wrapMode: Text.Wrap
            visible: !!card.expense && card.expense.queuedExpenses > 0
            text: !card.expense ? "" : LocalString.trFill("expense_queued_note", String(card.expense.queuedExpenses), LocalString.revision) }
    }
    Button { anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter
        objectName: "amountFilterButton"; text: LocalString.tr("exp_filter_amount", LocalString.revision); flat: true; onClicked: amountDialog.open() }

    Dialog {
        id: amountDialog
        DialogFocus.firstField: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: LocalString.tr("exp_filter_amount", LocalString.revision)
        width: 360
        Column {
            width: parent.width; spacing: 10
            MyTextField { id: moreThan; objectName: "expenseMoreThanField"; width: parent.width; name: LocalString.tr("Expense More Than", LocalString.revision); hintText: LocalString.tr("Expense More Than", LocalString.revision); keyboardType: "number"
                numberRule: "amountOrZero"; numberOptional: true
                text: card.expense ? card.expense.expenseMoreThanController : ""; onEdited: (t) => card.expense.expenseMoreThanController = t }
            MyTextField { id: lessThan; objectName: "expenseLessThanField"; width: parent.width; name: LocalString.tr("Expense Less Than", LocalString.revision); hintText: LocalString.tr("Expense Less Than", LocalString.revision); keyboardType: "number"
                numberRule: "amountOrZero"; numberOptional: true
                text: card.expense ? card.expense.expenseLessThanController : ""; onEdited: (t) => card.expense.expenseLessThanController = t }
            // A bound that is no figure is said under its field; the list is not read with it.
            CustomButtons { objectName: "expenseAmountSubmit"; label: LocalString.tr("submit", LocalString.revision); anchors.horizontalCenter: parent.horizontalCenter
                onTapped: {
                    if (![moreThan.validate(), lessThan.validate()].every(v => v))
                        return
                    card.expense.currentPage = 1; card.expense.reloadExpenses(); amountDialog.close()
                } }
        }
    }
}
