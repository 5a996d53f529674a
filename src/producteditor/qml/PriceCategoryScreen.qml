import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The main menu's "Price Category" page: the store's price categories as cards (switch, edit, delete)
// and "Add Category". Every change goes through the price categories service, online or queued.
Rectangle {
    id: root
    objectName: "priceCategoryScreen"
    color: "white"
    PriceCategoryEditor { id: editor }
    readonly property var categories: editor.priceCategories
    readonly property bool loading: editor.loading
    property var editing: null

    Component.onCompleted: editor.refresh(false)

    // The price categories are the product rights': without one the permission page, before any form opens.
    function may(action) {
        const restricted = Utils.userType === "STAFF" || Utils.userType === "MANAGER"
        if (!restricted || Utils.checkForPermission("product", action)) return true
        Navigator.toNamed("/permissionDenied")
        return false
    }
    function openAdd() { if (!may("add")) return; editing = null; nameField.text = ""; descField.text = ""; nameError.text = ""; dialog.open() }
    function openEdit(c) { if (!may("edit")) return; editing = c; nameField.text = c.name || ""; descField.text = c.discription || ""; nameError.text = ""; dialog.open() }
    function save() {
        nameError.text = LocalString.tr(editor.validateName(nameField.text), LocalString.revision)
        if (nameError.text !== "")
            return
        if (editing) editor.edit(editing, nameField.text, descField.text)
        else editor.add(nameField.text, descField.text)
        dialog.close()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TavoToolBar {
            Layout.fillWidth: true; title: LocalString.tr("menu_price_category", LocalString.revision); showBackButton: false
            ToolButton { objectName: "refreshPriceCategories"; text: "\u21BB"; ToolTip.visible: hovered; ToolTip.text: LocalString.tr("pcs_refresh", LocalString.revision)
                         onClicked: editor.refresh(true) }
        }
        Item {
            Layout.fillWidth: true; Layout.fillHeight: true
            Column {
                anchors.centerIn: parent; spacing: 8; visible: root.loading
                Spinner { anchors.horizontalCenter: parent.horizontalCenter }
                Text { textFormat: Text.PlainText; text: LocalString.tr("aof_loading_categories", LocalString.revision) }
            }
            Column {
                objectName: "noPriceCategories"
                anchors.centerIn: parent; spacing: 8; visible: !root.loading && root.categories.count === 0
                Text { textFormat: Text.PlainText; text: "\u25A6"; font.pixelSize: 64; color: "#BDBDBD"; anchors.horizontalCenter: parent.horizontalCenter }
                Text { textFormat: Text.PlainText; text: LocalString.tr("pcs_none", LocalString.revision); font.bold: true; font.pixelSize: 18; anchors.horizontalCenter: parent.horizontalCenter }
                Text { textFormat: Text.PlainText; text: LocalString.tr("pcs_none_hint", LocalString.revision); color: "#757575"; anchors.horizontalCenter: parent.horizontalCenter }
            }
            GridView {
                id: grid
                objectName: "priceCategoryGrid"
                visible: !root.loading && root.categories.count > 0
                anchors.fill: parent; anchors.margins: 12; clip: true
                readonly property int columns: editor.columnsFor(width)
                cellWidth: width / columns; cellHeight: cellWidth / 2.5
                model: root.categories
                delegate: Item {
                    required property int index
                    required property var record
                    width: grid.cellWidth; height: grid.cellHeight
                    Rectangle {
                        objectName: "priceCategoryCard_" + index
                        anchors.fill: parent; anchors.margins: 6; radius: 10; border.color: "#E0E0E0"
                        ColumnLayout {
                            anchors.fill: parent; anchors.margins: 10
                            RowLayout {
                                Layout.fillWidth: true
                                Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: record.name || ""; font.bold: true; elide: Text.ElideRight }
                                Switch { objectName: "priceCategoryActive_" + index; checked: record.status === "ACTIVE"
                                         onToggled: editor.setActive(record, checked) }
                            }
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true; maximumLineCount: 2; elide: Text.ElideRight; wrapMode: Text.Wrap; color: "#616161"
                                text: record.discription === undefined || record.discription === null ? LocalString.tr("pcs_no_description", LocalString.revision) : record.discription
                            }
                            Item { Layout.fillHeight: true }
                            RowLayout {
                                Layout.alignment: Qt.AlignRight
                                Button { objectName: "editPriceCategory_" + index; text: LocalString.tr("edit", LocalString.revision); flat: true; palette.buttonText: "#0E7CF4"
                                         onClicked: root.openEdit(record) }
                                Button { objectName: "deletePriceCategory_" + index; text: LocalString.tr("Delete", LocalString.revision); flat: true; palette.buttonText: "red"
                                         onClicked: { if (!root.may("delete")) return; confirm.category = record; confirm.open() } }
                            }
                        }
                    }
                }
            }
            RoundButton {
                objectName: "addPriceCategory"
                anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 20
                text: LocalString.tr("pcs_add_button", LocalString.revision); radius: 20; implicitWidth: 150
                onClicked: root.openAdd()
            }
        }
    }

    Popup {
        id: dialog
        objectName: "priceCategoryDialog"
        parent: Overlay.overlay; modal: true; anchors.centerIn: parent
        width: Math.min(500, (parent ? parent.width : 600) * 0.9)
        background: Rectangle { radius: 12; color: "white" }
        onOpened: nameField.focusField()
        contentItem: ColumnLayout {
            Text { textFormat: Text.PlainText; text: root.editing ? LocalString.tr("pcs_edit_title", LocalString.revision) : LocalString.tr("pcs_add_title", LocalString.revision); font.bold: true; font.pixelSize: 16 }
            MyTextField { id: nameField; objectName: "priceCategoryName"; Layout.fillWidth: true; name: LocalString.tr("cat_name", LocalString.revision); isRequired: true
                          onSubmitted: descField.focusField() }
            Text { textFormat: Text.PlainText; id: nameError; objectName: "priceCategoryNameError"; visible: text !== ""; color: "red"; font.pixelSize: 11 }
            MyTextField { id: descField; objectName: "priceCategoryDescription"; Layout.fillWidth: true; name: LocalString.tr("pcs_description", LocalString.revision); onSubmitted: root.save() }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                Button { text: LocalString.tr("cancel", LocalString.revision); flat: true; onClicked: dialog.close() }
                Button { objectName: "savePriceCategory"; text: root.editing ? LocalString.tr("Save Changes", LocalString.revision) : LocalString.tr("add_category", LocalString.revision); onClicked: root.save() }
            }
        }
    }
    Dialog {
        id: confirm
        DialogKeys.onReturnPressed: confirm.accept()
        DialogKeys.onEscapePressed: confirm.reject()
        objectName: "deletePriceCategoryDialog"
        property var category: null
        parent: Overlay.overlay; modal: true; anchors.centerIn: parent
        title: LocalString.tr("pcs_delete_title", LocalString.revision)
        Text { textFormat: Text.PlainText; text: LocalString.trFill("pcs_delete_question", confirm.category ? confirm.category.name : "", LocalString.revision) }
        footer: DialogButtonBox {
            Button { text: LocalString.tr("cancel", LocalString.revision); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "confirmDeletePriceCategory"; text: LocalString.tr("Delete", LocalString.revision); palette.buttonText: "red"; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: editor.remove(category)
    }
}
