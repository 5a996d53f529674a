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
    // The categories the search lets through (the controller's filter, kept by id).
    readonly property var filtered: addOns ? addOns.shownCategories : null
    onQueryChanged: if (addOns) addOns.categoryQuery = query

    Component.onCompleted: if (addOns) { addOns.categoryQuery = query; addOns.loadCategories(false) }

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
        if (!orderField.validate()) return
        const sent = editing ? addOns.submitEditCategory(String(editing.id), name, orderField.text, activeSwitch.checked)
                             : addOns.submitCategory(name, orderField.text, activeSwitch.checked)
        if (sent) wait.start()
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
                placeholderText: ("🔍 " + LocalString.tr("addons_search_categories", LocalString.revision))
                onTextEdited: screen.query = text
            }
            Button { visible: screen.query !== ""; text: "✕"; onClicked: { search.text = ""; screen.query = "" } }
            Button { objectName: "addCategoryButton"; text: ("+ " + LocalString.tr("add_category", LocalString.revision)); highlighted: true; onClicked: screen.openDialog(null) }
        }
        Item {
            Layout.fillWidth: true; Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: screen.addOns && screen.addOns.isCategoryLoading; visible: running }
            Label {
                textFormat: Text.PlainText
                anchors.centerIn: parent; color: "grey"; text: LocalString.tr("no_categories_found", LocalString.revision)
                visible: !(screen.addOns && screen.addOns.isCategoryLoading) && !screen.filtered || screen.filtered.count === 0
            }
            ListView {
                objectName: "categoryList"
                anchors.fill: parent; clip: true; spacing: 6
                visible: !(screen.addOns && screen.addOns.isCategoryLoading)
                model: screen.filtered
                delegate: Rectangle {
                    required property var record
                    objectName: "categoryCard_" + record.id
                    width: ListView.view.width; height: 60; radius: 8; border.color: "#E0E0E0"
                    readonly property bool active: record.isActive === true
                    Rectangle { width: 5; height: parent.height - 12; anchors.verticalCenter: parent.verticalCenter; x: 6; radius: 2; color: parent.active ? "green" : "red" }
                    ColumnLayout {
                        anchors.left: parent.left; anchors.leftMargin: 20; anchors.verticalCenter: parent.verticalCenter
                        Label { textFormat: Text.PlainText; text: record.name || ""; font.bold: true; elide: Text.ElideRight }
                        Row {
                            spacing: 8
                            Label { textFormat: Text.PlainText; text: (LocalString.tr("addons_display_order", LocalString.revision) + ": ") + (record.displayOrder || 0) }
                            Label { textFormat: Text.PlainText; text: parent.parent.parent.active ? LocalString.tr("mcode_ACTIVE", LocalString.revision) : LocalString.tr("mcode_INACTIVE", LocalString.revision); color: parent.parent.parent.active ? "green" : "red" }
                        }
                    }
                    Row {
                        anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter
                        ToolButton { objectName: "editCategory"; text: "✎"; ToolTip.text: LocalString.tr("addons_edit_category", LocalString.revision); onClicked: screen.openDialog(record) }
                        ToolButton { objectName: "deleteCategory"; text: "🗑"; ToolTip.text: LocalString.tr("pcs_delete_title", LocalString.revision); onClicked: { confirm.target = record; confirm.open() } }
                    }
                }
            }
        }
    }

    Dialog {
        id: dialog
        objectName: "categoryDialog"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.max(320, (parent ? parent.width : 800) * 0.42)
        // Escape closes it as it closes the other dialogs (a press outside does not: what was typed is kept).
        modal: true; closePolicy: Popup.CloseOnEscape
        onClosed: screen.editing = null
        title: screen.editing ? LocalString.tr("addons_edit_add_on_category", LocalString.revision) : LocalString.tr("addons_add_add_on_category", LocalString.revision)
        contentItem: ColumnLayout {
            Label { textFormat: Text.PlainText; text: (LocalString.tr("cat_name", LocalString.revision) + " *") }
            TextField {
                id: nameField; objectName: "categoryNameField"; Layout.fillWidth: true; placeholderText: LocalString.tr("addons_e_g_extra_cheese", LocalString.revision)
                onAccepted: screen.save()
            }
            Label { textFormat: Text.PlainText; color: "#C62828"; visible: nameField.text.trim() === ""; text: LocalString.tr("addons_category_name_is_required", LocalString.revision) }
            Label { textFormat: Text.PlainText; text: (LocalString.tr("addons_display_order", LocalString.revision) + " *") }
            TextField {
                id: orderField; objectName: "categoryOrderField"; Layout.fillWidth: true; placeholderText: "e.g. 1"
                inputMethodHints: Qt.ImhDigitsOnly; onAccepted: screen.save()
                // Every key is taken, so the field shows what was typed; the shared rule refuses it, naming the field.
                readonly property string shownName: LocalString.tr("addons_display_order", LocalString.revision)
                readonly property string numberError: text === "" ? LocalString.tr("addons_display_order_is_required", LocalString.revision)
                                                                 : (LocalString.revision, NumberRules.error(text, shownName, "count"))
                readonly property string errorText: numberError
                function validate() { return numberError === "" }
            }
            Label {
                textFormat: Text.PlainText
                objectName: "categoryOrderError"
                color: "#C62828"; visible: text !== ""
                text: orderField.errorText
            }
            RowLayout { Label { textFormat: Text.PlainText; text: LocalString.tr("addons_category_status", LocalString.revision); Layout.fillWidth: true } Switch { id: activeSwitch; objectName: "categoryActive" } }
        }
        footer: DialogButtonBox {
            Button { text: LocalString.tr("canc", LocalString.revision); onClicked: { dialog.close(); screen.editing = null } }
            Button {
                objectName: "categorySave"
                text: screen.editing ? LocalString.tr("addons_update_category", LocalString.revision) : LocalString.tr("add_category", LocalString.revision)
                enabled: !(screen.addOns && screen.addOns.isCategorySaving)
                onClicked: screen.save()
            }
        }
    }

    Dialog {
        id: confirm
        DialogKeys.onReturnPressed: confirm.accept()
        DialogKeys.onEscapePressed: confirm.reject()
        property var target: null
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: LocalString.tr("pcs_delete_title", LocalString.revision)
        Label { textFormat: Text.PlainText; text: confirm.target ? LocalString.trFill("addons_delete_named", confirm.target.name || "", LocalString.revision) : "" }
        footer: DialogButtonBox {
            Button { text: LocalString.tr("canc", LocalString.revision); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "confirmDeleteCategory"; text: LocalString.tr("del", LocalString.revision); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: screen.addOns.removeCategory(String(target.id))
    }
}
