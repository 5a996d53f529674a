import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The categories with their totals and counts, headed by "ALL" (the store's total); "Add Category",
// and rename and delete from each category's menu.
Item {
    id: root
    objectName: "categoryWiseList"
    property var expense: null
    property string renameText: ""
    readonly property var categories: expense ? expense.expenseCategories : null

    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function present(v) { return v !== undefined && v !== null && String(v) !== "" }
    function addCategory() {
        if (!Utils.checkForPermission("expense", "add")) { Navigator.toNamed("/permissionDenied"); return }
        addDialog.open()
    }
    function renameCategory(c) {
        if (!Utils.checkForPermission("expense", "edit")) { Navigator.toNamed("/permissionDenied"); return }
        rename.categoryId = c.id
        root.renameText = c.name || ""
        rename.open()
    }
    function submitRename() {
        if (root.renameText === "") {
            Utils.showToast(LocalString.tr("Please Enter New Category Name", LocalString.revision))
            return
        }
        root.expense.renameCategory(rename.categoryId, root.renameText)
        rename.close()
    }
    function deleteCategory(c) {
        if (!Utils.checkForPermission("expense", "delete")) { Navigator.toNamed("/permissionDenied"); return }
        remove.categoryId = c.id
        remove.open()
    }

    BusyIndicator { anchors.centerIn: parent; running: root.expense && root.expense.isCategoryLoading; visible: running }
    Text { textFormat: Text.PlainText; objectName: "categoryEmpty"; anchors.centerIn: parent; visible: (!root.categories || root.categories.count === 0) && !(root.expense && root.expense.isCategoryLoading)
        text: root.t("no_data_found") }

    ListView {
        id: list
        anchors.fill: parent
        visible: !(root.expense && root.expense.isCategoryLoading)
        clip: true
        spacing: 8
        topMargin: 8
        model: root.categories
        footer: Item { width: list.width; height: 100 }
        delegate: Rectangle {
            id: card
            required property var record
            readonly property bool isAll: card.record.name === "ALL"
            readonly property int count: root.present(card.record.count) ? Number(card.record.count) : 0
            objectName: "categoryRow_" + (card.record.name || "")
            x: 8
            width: list.width - 16
            height: 64
            radius: 10
            color: "white"
            border.color: "#EEEEEE"
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 4
                Column {
                    Layout.fillWidth: true
                    Text { textFormat: Text.PlainText; width: parent.width; elide: Text.ElideRight; text: (card.isAll ? LocalString.tr("all", LocalString.revision) : String(card.record.name || "")).toUpperCase()
                           font.pixelSize: 16; font.weight: Font.DemiBold }
                    Row {
                        visible: card.count > 0
                        spacing: 4
                        KIcon { name: "receipt"; size: 13; color: "grey" }
                        Text { textFormat: Text.PlainText; objectName: "transactionCount"; color: "grey"; font.pixelSize: 12
                               text: card.count + " " + (card.count === 1 ? LocalString.tr("expenses_transaction", LocalString.revision) : LocalString.tr("ei_transactions", LocalString.revision)) }
                    }
                }
                Rectangle {
                    implicitWidth: totalText.implicitWidth + 20; implicitHeight: 28; radius: 14; color: "#E3F2FD"
                    Text { textFormat: Text.PlainText; id: totalText; objectName: "categoryTotal"; anchors.centerIn: parent; font.bold: true; color: "#0E7CF4"
                           text: root.expense.categoryTotal(card.record.totalAmount) }
                }
                ToolButton {
                    objectName: "categoryMenuButton"
                    visible: !card.isAll
                    text: "⋮"
                    onClicked: menu.popup()
                    Menu {
                        id: menu
                        MenuItem { objectName: "expenseCategoryEditItem"; text: root.t("edit"); onTriggered: root.renameCategory(card.record) }
                        MenuItem { objectName: "expenseCategoryDeleteItem"; text: root.t("del"); onTriggered: root.deleteCategory(card.record) }
                    }
                }
            }
        }
    }

    PermissionAwareWidget {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        permission: "expense_view"
        child: Component {
            Button {
                objectName: "addCategoryButton"
                text: ("+ " + LocalString.tr("add_category", LocalString.revision))
                palette.button: "#0E7CF4"
                palette.buttonText: "white"
                font.bold: true
                onClicked: root.addCategory()
            }
        }
    }

    Dialog {
        id: addDialog
        objectName: "addCategoryDialog"
        parent: Overlay.overlay; anchors.centerIn: parent; modal: true
        width: (parent ? parent.width : 900) * 0.4
        title: "⊕ " + root.t("exp_cat")
        onOpened: addName.forceActiveFocus()
        Column {
            width: parent.width; spacing: 10
            Text { textFormat: Text.PlainText; width: parent.width; wrapMode: Text.WordWrap; color: "grey"; font.pixelSize: 12; text: root.t("eg_rent_elec_wat_sal") }
            MyTextField { id: addName; objectName: "addCategoryName"; width: parent.width; name: root.t("category"); isRequired: true
                text: root.expense ? root.expense.categoryNameController : ""
                onEdited: (v) => root.expense.categoryNameController = v
                Keys.onReturnPressed: addSubmit.tapped() }
            CustomButtons { id: addSubmit; objectName: "addCategorySubmit"; anchors.horizontalCenter: parent.horizontalCenter; label: root.t("submit")
                onTapped: { root.expense.submitCategory(root.expense.categoryNameController); addDialog.close() } }
        }
    }
    Dialog {
        id: rename
        objectName: "renameCategoryDialog"
        property int categoryId: 0
        parent: Overlay.overlay; anchors.centerIn: parent; modal: true
        width: (parent ? parent.width : 900) * 0.4
        title: LocalString.tr("Edit Expense Name", LocalString.revision)
        onOpened: renameField.forceActiveFocus()
        Column {
            width: parent.width; spacing: 10
            MyTextField { id: renameField; objectName: "renameField"; width: parent.width; name: LocalString.tr("New Name", LocalString.revision); isRequired: true
                text: root.renameText; onEdited: (v) => root.renameText = v
                Keys.onReturnPressed: root.submitRename() }
            CustomButtons { objectName: "renameSubmit"; anchors.horizontalCenter: parent.horizontalCenter; label: root.t("submit")
                onTapped: root.submitRename() }
        }
    }
    Dialog {
        id: remove
        DialogKeys.onReturnPressed: remove.accept()
        DialogKeys.onEscapePressed: remove.reject()
        property int categoryId: 0
        parent: Overlay.overlay; anchors.centerIn: parent; modal: true
        title: root.t("confirmation")
        Text { textFormat: Text.PlainText; text: root.t("del_cat_conf") }
        footer: DialogButtonBox {
            Button { text: root.t("no"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { text: root.t("yes"); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: root.expense.removeCategory(remove.categoryId)
    }
}
