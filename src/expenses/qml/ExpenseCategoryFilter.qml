import QtQuick
import QtQuick.Controls
import Kiravo

// Chips of the categories; a tap narrows the list to one category ("ALL" shows every one).
ListView {
    id: chips
    property var expense: null
    height: 50
    orientation: ListView.Horizontal
    spacing: 8
    clip: true
    model: expense ? expense.expenseCategories : null
    delegate: Rectangle {
        id: chip
        required property var record
        readonly property bool chosen: (chips.expense.filterCategoryId === (chip.record.id || 0))
        height: 34; width: chipText.implicitWidth + 24; radius: 17; y: 8
        color: chosen ? "#0E7CF4" : "white"; border.color: "#0E7CF4"
        Text { textFormat: Text.PlainText; id: chipText; anchors.centerIn: parent; text: (chip.record.id || 0) === 0 && chip.record.name === "ALL" ? LocalString.tr("all", LocalString.revision).toUpperCase() : chip.record.name; color: parent.chosen ? "white" : "#0E7CF4" }
        MouseArea { anchors.fill: parent
            onClicked: { chips.expense.filterCategoryId = chip.record.id || 0; chips.expense.currentPage = 1; chips.expense.reloadExpenses() } }
    }
}
