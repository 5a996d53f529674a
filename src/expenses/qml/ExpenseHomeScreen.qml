import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The expense feature's page: "Insights", "Expense" and "Category" tabs, the period button and
// "Add Expense".
Page {
    id: screen
    objectName: "expenseHomeScreen"
    property var expense: ExpenseScreens.expenseController()
    property var range: Registry.get("DateRangeController")
    property int selectedTabIndex: 0
    readonly property color accent: "#0E7CF4"

    // A period's name in the language in force, by its key.
    function periodName(index) {
        const keys = { thisMonth: "period_this_month", lastMonth: "period_last_month", today: "period_today",
            lastThreeMonths: "period_last_3_months", lastWeek: "period_last_7_days", lastYear: "period_last_year",
            lastSixMonths: "period_last_6_months", overall: "period_overall", custom: "period_custom" }
        const key = keys[range.periodKeys[index]]
        return LocalString.tr(key !== undefined ? key : range.periodLabels[index], LocalString.revision)
    }
    function periodLabel() {
        if (!range) return LocalString.tr("today", LocalString.revision)
        return periodName(range.selectedPeriodIndex)
    }
    // The shared period picker over the shared date range: a chosen period reloads the list; closing it on
    // the Insights tab reloads the insights.
    function periodChosen() {
        expense.totalPages = 10
        expense.currentPage = 1
        expense.startDateController = range.startDate
        expense.endDateController = range.endDate
        expense.isCustomRange = range.periodKeys[range.selectedPeriodIndex] === "custom"
        expense.reloadExpenses()
    }
    function openPeriodPicker() {
        dialogs.showTavoDialog(periodSheet, { width: (Window.width > 0 ? Window.width : width) * 0.5, barrier: true })
            .then(() => { if (screen.selectedTabIndex === 0) screen.expense.requestInsights() })
    }
    UtilsWidget { id: dialogs }
    Component {
        id: periodSheet
        PeriodPickerSheet {
            objectName: "expensePeriodSheet"
            width: (screen.Window.width > 0 ? screen.Window.width : screen.width) * 0.5
            picker: PeriodPicker { dateRange: screen.range; useDateRangeController: true }
            onSelected: screen.periodChosen()
        }
    }
    function openAddForm() {
        if (!Utils.checkForPermission("expense", "add")) { Navigator.toNamed("/permissionDenied"); return }
        // A new expense never shows what a cancelled edit left in the form.
        expense.clearExpenseField()
        formDialog.editing = null
        formDialog.open()
    }

    Component.onCompleted: {
        expense.currentPage = 1
        expense.reloadExpenses()
        expense.requestCategories()
        expense.requestInsights()
    }

    header: TavoToolBar {
        title: LocalString.tr("expense", LocalString.revision)
        showBackButton: false
        Rectangle {
            objectName: "periodButton"
            visible: screen.selectedTabIndex !== 2 && screen.range !== null
            width: periodText.implicitWidth + 40; height: 34; radius: 6
            border.color: screen.accent; color: "white"
            Row { anchors.centerIn: parent; spacing: 6
                KIcon { name: "calendar_month"; size: 15; color: screen.accent }
                Text { textFormat: Text.PlainText; id: periodText; objectName: "periodButtonLabel"; text: screen.periodLabel(); font.pixelSize: 12; font.bold: true; color: screen.accent } }
            MouseArea { anchors.fill: parent; onClicked: screen.openPeriodPicker() }
        }
        Item { width: 20; height: 1 }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        ExpenseCategoryFilter { Layout.fillWidth: true; expense: screen.expense
            visible: screen.selectedTabIndex === 1 && screen.expense.expenseCategories.count >= 2 }
        ExpenseSummaryCard { Layout.fillWidth: true; expense: screen.expense; visible: screen.selectedTabIndex === 1 }
        TabBar {
            id: tabs
            objectName: "expenseTabs"
            Layout.fillWidth: true
            currentIndex: screen.selectedTabIndex
            onCurrentIndexChanged: if (currentIndex !== screen.selectedTabIndex) {
                screen.selectedTabIndex = currentIndex
                if (currentIndex === 0) screen.expense.requestInsights()
            }
            Repeater {
                model: ["ei_insights", "expense", "category"]
                TabButton { objectName: "expenseTab_" + modelData; text: LocalString.tr(modelData, LocalString.revision); font.bold: true
                    contentItem: Text { textFormat: Text.PlainText; text: parent.text; font.bold: true; horizontalAlignment: Text.AlignHCenter
                        color: tabs.currentIndex === index ? screen.accent : "black" } }
            }
        }
        StackLayout {
            id: pages
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: screen.selectedTabIndex
            ExpenseInsightsScreen { expense: screen.expense }
            ColumnLayout {
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    Layout.rightMargin: 8
                    ExpenseSearchBar { Layout.fillWidth: true; expense: screen.expense }
                    Button {
                        objectName: "addExpenseButton"
                        visible: Utils.hasPermission("expense", "view", Utils.permissionRevision)
                        text: LocalString.tr("add_exp", LocalString.revision)
                        palette.button: screen.accent
                        palette.buttonText: "white"
                        font.bold: true
                        onClicked: screen.openAddForm()
                    }
                }
                ExpenseListView { id: expenseList; Layout.fillWidth: true; Layout.fillHeight: true; expense: screen.expense
                    onEditRequested: (item) => { screen.expense.editFrom(item); formDialog.editing = item; formDialog.open() } }
            }
            CategoryWiseExpenseList { expense: screen.expense }
        }
    }

    // Pull-to-refresh (the drag on the list, F5 or its button): page 1 of the list, the categories and the
    // insights again.
    Item {
        anchors.fill: parent
        z: 10
        PullRefresh {
            flickable: expenseList
            refreshing: screen.expense.isLoading
            onRefresh: screen.refresh()
        }
    }
    function refresh() {
        expense.currentPage = 1
        expense.reloadExpenses()
        expense.requestCategories()
        expense.requestInsights()
    }

    ExpenseFormDialog { id: formDialog; expense: screen.expense }

    // The saved-expense confirmation with "Share".
    Popup {
        id: successPopup
        DialogKeys.onReturnPressed: successPopup.close()
        DialogKeys.onEscapePressed: successPopup.close()
        objectName: "expenseSuccessPopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        // Takes the keys while open: Escape closes it (and the next press on the page is not spent on it).
        focus: true
        visible: screen.expense.successVisible
        onClosed: screen.expense.dismissSuccess()
        width: 380
        contentItem: Column {
            spacing: 10
            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "✔"; font.pixelSize: 50; color: "green" }
            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: LocalString.tr("exp_saved_title", LocalString.revision); color: "green"; font.pixelSize: 24; font.bold: true }
            Text { textFormat: Text.PlainText; width: parent.width - 16; x: 8; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.WordWrap
                text: screen.expense.successMessage; font.pixelSize: 16; color: "#212121" }
            Item { width: 1; height: 15 }
            Button { objectName: "shareButton"; width: parent.width; text: LocalString.tr("share", LocalString.revision); palette.button: "#43A047"; palette.buttonText: "white"
                onClicked: screen.expense.share() }
        }
    }
}
