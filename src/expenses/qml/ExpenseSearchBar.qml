import QtQuick
import QtQuick.Controls
import Kiravo

// The search box with its clear button and the sort dialog.
Rectangle {
    id: bar
    property var expense: null
    height: 48
    radius: 8
    color: "white"
    border.color: "#E0E0E0"
    KIcon { id: icon; name: "search"; x: 10; anchors.verticalCenter: parent.verticalCenter }
    TextField {
        id: field
        objectName: "expenseSearchField"
        anchors.left: icon.right; anchors.right: clear.left; anchors.verticalCenter: parent.verticalCenter
        placeholderText: LocalString.tr("Search Expense", LocalString.revision)
        background: null
        text: bar.expense.searchController
        onTextEdited: { bar.expense.searchController = text; bar.expense.searchKeyword = text; bar.expense.searchByCategory(text) }
    }
    ToolButton { id: clear; anchors.right: sort.left; anchors.verticalCenter: parent.verticalCenter; text: "✕"
        visible: bar.expense.searchKeyword !== ""
        onClicked: { bar.expense.searchKeyword = ""; bar.expense.searchController = ""; bar.expense.currentPage = 1; bar.expense.reloadExpenses() } }
    ToolButton { id: sort; objectName: "sortButton"; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
        text: "⇅"; onClicked: { sortDialog.pending = bar.expense.selectedSortId; sortDialog.open() } }

    Dialog {
        id: sortDialog
        DialogKeys.onReturnPressed: { const id = sortDialog.pending; sortDialog.close(); bar.expense.applySortOption(id) }
        DialogKeys.onEscapePressed: sortDialog.close()
        property int pending: 1
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: 340
        Column {
            width: parent.width
            Text { textFormat: Text.PlainText; objectName: "sortDialogTitle"; text: LocalString.tr("Filter Options", LocalString.revision); font.bold: true; font.pixelSize: 16 }
            Repeater {
                model: bar.expense.sortOptions
                RadioButton { text: LocalString.tr(modelData.name, LocalString.revision); checked: sortDialog.pending === modelData.id; onClicked: sortDialog.pending = modelData.id }
            }
            CustomButtons { objectName: "applySortButton"; label: LocalString.tr("Apply Filter", LocalString.revision); anchors.horizontalCenter: parent.horizontalCenter
                onTapped: { const id = sortDialog.pending; sortDialog.close(); bar.expense.applySortOption(id) } }
        }
    }
}
