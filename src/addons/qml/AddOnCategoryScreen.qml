import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The add-on categories of the store: search, add, edit (name, display order, status) and delete.
Item {
    id: screen
    objectName: "addOnCategoryScreen"
    property var addOns
    property string query: ""
    property var editing: null
    readonly property var filtered: {
        const list = addOns ? addOns.addOnCategories : []
        if (query === "") return list
        const q = query.toLowerCase()
        return list.filter(c => (c.name || "").toLowerCase().indexOf(q) >= 0)
    }

    Component.onCompleted: if (addOns) addOns.loadCategories(false)

    function openDialog(category) {
        editing = category
        nameField.text = category ? (category.name || "") : ""
        orderField.text = category && category.displayOrder !== null && category.displayOrder !== undefined ? String(category.displayOrder) : "1"
        activeSwitch.checked = category ? category.isActive !== false : true
        dialog.open()
        nameField.forceActiveFocus()
    }
    function save() {
        if (addOns.isCategorySaving) return
        const name = nameField.text.trim()
        if (name === "") { Utils.showToast("Please enter category name"); return }
        const order = /^\s*-?\d+\s*$/.test(orderField.text) ? parseInt(orderField.text) : 1
        if (editing) addOns.submitEditCategory(String(editing.id), name, order, activeSwitch.checked)
        else addOns.submitCategory(name, order, activeSwitch.checked)
        wait.start()
    }
    Timer {
        id: wait
        interval: 50; repeat: true
        onTriggered: if (!screen.addOns.isCategorySaving) { stop(); dialog.close(); screen.editing = null }
    }

    ColumnLayout {
        anchors.fill: parent; anchors.margins: 12
        RowLayout {
            Layout.fillWidth: true
            TextField {
                id: search
                objectName: "categorySearch"
                Layout.fillWidth: true
                placeholderText: "🔍 Search categories..."
                onTextEdited: screen.query = text
            }
            Button { visible: screen.query !== ""; text: "✕"; onClicked: { search.text = ""; screen.query = "" } }
            Button { objectName: "addCategoryButton"; text: "+ Add Category"; highlighted: true; onClicked: screen.openDialog(null) }
        }
        Item {
            Layout.fillWidth: true; Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: screen.addOns && screen.addOns.isCategoryLoading; visible: running }
            Label {
                textFormat: Text.PlainText
                anchors.centerIn: parent; color: "grey"; text: "No categories found"
                visible: !(screen.addOns && screen.addOns.isCategoryLoading) && screen.filtered.length === 0
            }
            ListView {
                objectName: "categoryList"
                anchors.fill: parent; clip: true; spacing: 6
                visible: !(screen.addOns && screen.addOns.isCategoryLoading)
                model: screen.filtered
                delegate: Rectangle {
                    objectName: "categoryCard_" + modelData.id
                    width: ListView.view.width; height: 60; radius: 8; border.color: "#E0E0E0"
                    readonly property bool active: modelData.isActive === true
                    Rectangle { width: 5; height: parent.height - 12; anchors.verticalCenter: parent.verticalCenter; x: 6; radius: 2; color: parent.active ? "green" : "red" }
                    ColumnLayout {
                        anchors.left: parent.left; anchors.leftMargin: 20; anchors.verticalCenter: parent.verticalCenter
                        Label { textFormat: Text.PlainText; text: modelData.name || ""; font.bold: true; elide: Text.ElideRight }
                        Row {
                            spacing: 8
                            Label { textFormat: Text.PlainText; text: "Display Order: " + (modelData.displayOrder || 0) }
                            Label { textFormat: Text.PlainText; text: parent.parent.parent.active ? "ACTIVE" : "INACTIVE"; color: parent.parent.parent.active ? "green" : "red" }
                        }
                    }
                    Row {
                        anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter
                        ToolButton { objectName: "editCategory"; text: "✎"; ToolTip.text: "Edit Category"; onClicked: screen.openDialog(modelData) }
                        ToolButton { objectName: "deleteCategory"; text: "🗑"; ToolTip.text: "Delete Category"; onClicked: { confirm.target = modelData; confirm.open() } }
                    }
                }
            }
        }
    }

    Dialog {
        id: dialog
        objectName: "categoryDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.max(320, (parent ? parent.width : 800) * 0.42)
        modal: true; closePolicy: Popup.NoAutoClose
        title: screen.editing ? "Edit Add-on Category" : "Add Add-on Category"
        contentItem: ColumnLayout {
            Label { textFormat: Text.PlainText; text: "Category Name *" }
            TextField {
                id: nameField; objectName: "categoryNameField"; Layout.fillWidth: true; placeholderText: "e.g. Extra Cheese"
                onAccepted: screen.save()
            }
            Label { textFormat: Text.PlainText; color: "#C62828"; visible: nameField.text.trim() === ""; text: "Category name is required" }
            Label { textFormat: Text.PlainText; text: "Display Order *" }
            TextField {
                id: orderField; objectName: "categoryOrderField"; Layout.fillWidth: true; placeholderText: "e.g. 1"
                inputMethodHints: Qt.ImhDigitsOnly; onAccepted: screen.save()
            }
            Label {
                textFormat: Text.PlainText
                color: "#C62828"; visible: text !== ""
                text: orderField.text === "" ? "Display order is required" : (/^\s*-?\d+\s*$/.test(orderField.text) ? "" : "Enter a valid number")
            }
            RowLayout { Label { textFormat: Text.PlainText; text: "Category Status"; Layout.fillWidth: true } Switch { id: activeSwitch; objectName: "categoryActive" } }
        }
        footer: DialogButtonBox {
            Button { text: "Cancel"; onClicked: { dialog.close(); screen.editing = null } }
            Button {
                objectName: "categorySave"
                text: screen.editing ? "Update Category" : "Add Category"
                enabled: !(screen.addOns && screen.addOns.isCategorySaving)
                onClicked: screen.save()
            }
        }
    }

    Dialog {
        id: confirm
        property var target: null
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: "Delete Category"
        Label { textFormat: Text.PlainText; text: confirm.target ? "Are you sure you want to delete \"" + (confirm.target.name || "") + "\"?" : "" }
        footer: DialogButtonBox {
            Button { text: "Cancel"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "confirmDeleteCategory"; text: "Delete"; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: screen.addOns.removeCategory(String(target.id))
    }
}
