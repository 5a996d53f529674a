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
    model: expense ? expense.expenseCategories : []
    delegate: Rectangle {
        readonly property bool chosen: (chips.expense.filterCategoryId === (modelData.id || 0))
        height: 34; width: chipText.implicitWidth + 24; radius: 17; y: 8
        color: chosen ? "#0E7CF4" : "white"; border.color: "#0E7CF4"
        Text { textFormat: Text.PlainText; id: chipText; anchors.centerIn: parent; text: (modelData.id || 0) === 0 && modelData.name === "ALL" ? LocalString.tr("all", LocalString.revision).toUpperCase() : modelData.name; color: parent.chosen ? "white" : "#0E7CF4" }
        MouseArea { anchors.fill: parent
            onClicked: { chips.expense.filterCategoryId = modelData.id || 0; chips.expense.currentPage = 1; chips.expense.reloadExpenses() } }
    }
}
