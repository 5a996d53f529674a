import QtQuick
import QtQuick.Controls
import Kiravo

// Each category with its total and count; rename and delete.
ListView {
    id: list
    objectName: "categoryWiseList"
    property var expense: null
    clip: true
    spacing: 6
    model: expense ? expense.expenseCategories.filter((c) => (c.id || 0) !== 0) : []
    BusyIndicator { anchors.centerIn: parent; running: list.expense && list.expense.isCategoryLoading; visible: running }
    Text { anchors.centerIn: parent; visible: list.count === 0 && !(list.expense && list.expense.isCategoryLoading)
        text: LocalString.tr("no_data_found", LocalString.revision) }
    delegate: Rectangle {
        width: list.width; height: 58; color: "white"; border.color: "#EEEEEE"
        Column { x: 12; anchors.verticalCenter: parent.verticalCenter
            Text { text: modelData.name; font.bold: true; font.pixelSize: 15 }
            Text { text: modelData.count + " " + LocalString.tr("expense", LocalString.revision); color: "grey" } }
        Row { anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; spacing: 4
            Text { anchors.verticalCenter: parent.verticalCenter; text: Utils.formatIndianCurrency(modelData.totalAmount); font.bold: true }
            ToolButton { text: LocalString.tr("edit", LocalString.revision)
                onClicked: { if (!Utils.checkForPermission("expense", "edit")) { Navigator.toNamed("/permissionDenied"); return }
                    rename.categoryId = modelData.id; renameField.text = modelData.name; rename.open() } }
            ToolButton { text: LocalString.tr("del", LocalString.revision)
                onClicked: { if (!Utils.checkForPermission("expense", "delete")) { Navigator.toNamed("/permissionDenied"); return }
                    remove.categoryId = modelData.id; remove.open() } }
        }
    }
    Dialog {
        id: rename
        property int categoryId: 0
        parent: Overlay.overlay; anchors.centerIn: parent; modal: true; width: 360
        title: LocalString.tr("exp_cat", LocalString.revision)
        MyTextField { id: renameField; width: parent.width; name: LocalString.tr("category", LocalString.revision); isRequired: true }
        footer: Item { height: 56
            CustomButtons { anchors.centerIn: parent; label: LocalString.tr("update", LocalString.revision)
                onTapped: if (renameField.text.trim() !== "" && renameField.validate()) { list.expense.renameCategory(rename.categoryId, renameField.text.trim()); rename.close() } } }
    }
    Dialog {
        id: remove
        property int categoryId: 0
        parent: Overlay.overlay; anchors.centerIn: parent; modal: true
        title: LocalString.tr("confirmation", LocalString.revision)
        Text { text: LocalString.tr("del_cat_conf", LocalString.revision) }
        footer: DialogButtonBox {
            Button { text: LocalString.tr("no", LocalString.revision); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { text: LocalString.tr("yes", LocalString.revision); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: list.expense.removeCategory(remove.categoryId)
    }
}
