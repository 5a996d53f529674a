import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// "Select Category": the categories as a three-column grid of chips (the chosen one highlighted), "Add New"
// in the header, a delete cross on the store's own categories. A tap fills the form's category.
Popup {
    id: picker
    DialogKeys.onEscapePressed: picker.close()
    objectName: "expenseCategoryPicker"
    property var expense: null
    signal addNewRequested()
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.max(360, parent.width * 0.5) : 480
    height: parent ? parent.height * 0.5 : 400
    modal: true
    focus: true // Escape closes it, not the form under it
    padding: 16

    readonly property var categories: expense ? expense.expenseCategories : null
    readonly property string storeId: {
        const store = Registry.get("StoreController")
        return store ? store.selectedStoreId : ""
    }

    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function capitalised(text) { text = String(text || ""); return text.charAt(0).toUpperCase() + text.slice(1) }
    // Opens on the given category id (the form's current choice).
    function openOn(categoryId) {
        if (expense)
            expense.filterCategoryId = categoryId || 0
        open()
    }
    function choose(c) {
        expense.expenseNameController = c.name
        expense.selectedCategoryId = c.id
        close()
    }

    contentItem: ColumnLayout {
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            KIcon { name: "category"; size: 20; color: "#0E7CF4" }
            Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: picker.t("sel_cat"); font.bold: true; font.pixelSize: 16 }
            Button {
                objectName: "categoryPickerAddNew"
                text: "+ " + picker.t("add_new").toUpperCase()
                onClicked: { picker.close(); picker.addNewRequested() }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Column {
                anchors.centerIn: parent
                visible: !picker.categories || picker.categories.count === 0
                spacing: 8
                KIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "category"; size: 64; color: "#DEE2E6" }
                Text { textFormat: Text.PlainText; objectName: "categoryPickerEmpty"; color: "grey"
                    text: picker.t("No categories found") }
            }
            GridView {
                id: grid
                anchors.fill: parent
                visible: !!picker.categories && picker.categories.count > 0
                clip: true
                cellWidth: width / 3
                cellHeight: 62
                model: picker.categories
                delegate: Item {
                    id: cell
                    required property var record
                    width: grid.cellWidth
                    height: grid.cellHeight
                    readonly property bool chosen: picker.expense && (cell.record.id || 0) === picker.expense.filterCategoryId
                    Rectangle {
                        objectName: "categoryChip"
                        anchors.fill: parent
                        anchors.margins: 6
                        radius: 10
                        color: cell.chosen ? "#0E7CF4" : "white"
                        border.width: cell.chosen ? 2 : 1
                        border.color: cell.chosen ? "#0E7CF4" : "#495057"
                        Behavior on color { ColorAnimation { duration: 200 } }
                        Text {
                            textFormat: Text.PlainText
                            anchors.fill: parent
                            anchors.margins: 6
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            // the leading "ALL" entry is the client's own, named through the tables
                            text: (cell.record.id || 0) === 0 && cell.record.name === "ALL"
                                  ? LocalString.tr("all", LocalString.revision) : picker.capitalised(cell.record.name)
                            color: cell.chosen ? "white" : "black"
                        }
                        TapHandler { onTapped: picker.choose(cell.record) }
                    }
                    Rectangle {
                        objectName: "categoryChipDelete"
                        visible: picker.storeId !== "" && String(cell.record.storeId || "") === picker.storeId
                                 && String(cell.record.name || "").toLowerCase() !== "all"
                        anchors.top: parent.top
                        anchors.right: parent.right
                        width: 20; height: 20; radius: 10
                        color: "#D93025"
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "×"; color: "white"; font.bold: true }
                        TapHandler { onTapped: { confirm.categoryId = cell.record.id; confirm.open() } }
                    }
                }
            }
        }
    }

    Dialog {
        id: confirm
        DialogKeys.onReturnPressed: confirm.accept()
        DialogKeys.onEscapePressed: confirm.reject()
        property var categoryId: 0
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: picker.t("Confirmation")
        Text { textFormat: Text.PlainText; text: picker.t("del_conf") }
        footer: DialogButtonBox {
            Button { text: picker.t("no"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { text: picker.t("yes"); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: picker.expense.removeCategory(confirm.categoryId)
    }
}
