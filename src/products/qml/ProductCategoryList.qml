import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The store's product categories with their product counts: menu strip, search and "Add Category"
// (not in picker use), rows with rename and delete. A tapped row is reported to the owner.
Item {
    id: root
    objectName: "productCategoryList"
    property bool isPicker: false
    property var inventory: Registry.get("InventoryController")
    readonly property var catalogListing: Registry.get("CatalogListing")
    readonly property var fields: Registry.get("ProductFormState")
    property var dialogs: Window.window && Window.window.utilsWidget ? Window.window.utilsWidget : ownDialogs
    readonly property real winW: Window.window ? Window.window.width : width
    readonly property var rows: inventory ? inventory.filteredCategoryList : null
    readonly property bool hasCategories: {
        const picker = inventory ? inventory.categoryPickerList : null
        for (let i = 0; picker && i < picker.count; ++i)
            if ((picker.get(i).id || 0) !== 0) return true
        return false
    }
    signal categorySelected(var category)

    UtilsWidget { id: ownDialogs }
    ProductActions { id: actions }

    Component.onCompleted: Qt.callLater(() => {
        if (!root.inventory) return
        root.fields.categorySearchQuery = ""
        root.inventory.filterCategories("")
    })

    function openNameDialog(category) {
        editing = category || null
        fields.categoryNameController = category ? (category.name || "") : ""
        dialogs.showTavoDialog(nameDialog, { width: winW * 0.3 })
    }
    property var editing: null

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6
        ListView {
            Layout.fillWidth: true
            Layout.preferredHeight: 35
            visible: root.inventory && root.inventory.priceCategories.count > 0
            orientation: ListView.Horizontal; spacing: 6; clip: true
            model: root.inventory ? root.inventory.priceMenuRows : null
            delegate: Rectangle {
                width: root.winW / 10; height: 32; radius: 8; border.color: "#FFB300"
                color: root.catalogListing.selectedMenu === (modelData.id || 0) ? "#FFC107" : "white"
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: String((modelData.id ? modelData.name : LocalString.tr("main_menu", LocalString.revision)) || "").toUpperCase() }
                MouseArea { anchors.fill: parent; onClicked: { root.catalogListing.selectedMenu = modelData.id || 0; root.inventory.loadCategories(false) } }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: !root.isPicker
            TextField {
                id: search
                objectName: "categorySearch"
                Layout.fillWidth: true
                placeholderText: ("🔍 " + LocalString.tr("search_by_cat_name", LocalString.revision))
                onTextChanged: { root.fields.categorySearchQuery = text; root.inventory.filterCategories(text) }
            }
            ToolButton {
                visible: root.fields && root.fields.categorySearchQuery !== ""
                text: "✕"
                onClicked: { search.text = ""; root.catalogListing.currentPage = 1 }
            }
            Button {
                objectName: "addCategoryButton"
                text: "+ " + LocalString.tr("add_category", LocalString.revision)
                onClicked: {
                    if (!Utils.checkForPermission("category", "add")) { Navigator.toNamed("/permissionDenied"); return }
                    root.openNameDialog(null)
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            LoadingPanel { anchors.centerIn: parent; visible: root.inventory && root.inventory.isCategoryLoading }
            EmptyState { anchors.centerIn: parent; visible: !(root.inventory && root.inventory.isCategoryLoading) && !root.hasCategories }
            ListView {
                id: list
                objectName: "categoryRows"
                anchors.fill: parent
                visible: !(root.inventory && root.inventory.isCategoryLoading) && root.hasCategories
                clip: true
                model: root.rows
                footer: Item { height: 330; width: 1 }
                delegate: Item {
                    readonly property bool hidden: root.catalogListing.selectedMenu !== 0 && !(modelData.productCount > 0)
                    width: list.width
                    height: hidden ? 0 : 52
                    visible: !hidden
                    objectName: "categoryRow_" + (modelData.id || 0)
                    MouseArea { anchors.fill: parent; onClicked: root.categorySelected(modelData) }
                    RowLayout {
                        anchors.fill: parent; anchors.leftMargin: 8; anchors.rightMargin: 8
                        Text { textFormat: Text.PlainText; Layout.preferredWidth: root.winW * 0.4; text: modelData.name || ""; font.bold: true; elide: Text.ElideRight }
                        Item { Layout.fillWidth: true }
                        Rectangle {
                            radius: 8; border.color: "#FFB300"; color: "white"
                            implicitWidth: count.implicitWidth + 14; implicitHeight: 22
                            Text { textFormat: Text.PlainText; id: count; anchors.centerIn: parent; text: String(modelData.productCount || 0) }
                        }
                        PermissionAwareWidget {
                            permission: "category"
                            child: Component {
                                ToolButton {
                                    objectName: "categoryMenu"
                                    text: "⋮"
                                    onClicked: menu.popup()
                                    Menu {
                                        id: menu
                                        MenuItem {
                                            objectName: "categoryEditItem"
                                            text: LocalString.tr("edit", LocalString.revision)
                                            onTriggered: {
                                                if (!Utils.checkForPermission("category", "edit")) { Navigator.toNamed("/permissionDenied"); return }
                                                root.openNameDialog(modelData)
                                            }
                                        }
                                        MenuItem {
                                            objectName: "categoryDeleteItem"
                                            text: LocalString.tr("del", LocalString.revision)
                                            onTriggered: {
                                                if (!Utils.checkForPermission("category", "delete")) { Navigator.toNamed("/permissionDenied"); return }
                                                const id = modelData.id
                                                root.dialogs.showConfirmationDialog2(LocalString.tr("del_cat_conf", LocalString.revision),
                                                                                     null, () => actions.deleteCategory(id))
                                            }
                                        }
                                    }
                                }
                            }
                        }
                        Text { textFormat: Text.PlainText; text: "≡"; color: "grey" }
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#EEEEEE" }
                }
            }
        }
    }

    Component {
        id: nameDialog
        ColumnLayout {
            objectName: "categoryNameDialog"
            property var dialog
            width: root.winW * 0.3 - 40
            MyTextField {
                id: nameField
                objectName: "categoryNameField"
                Layout.fillWidth: true
                name: LocalString.tr("cat_name", LocalString.revision)
                isRequired: true
                autofocus: true
                text: root.fields.categoryNameController
                validator: (t) => t === "" ? LocalString.tr("ent_cat_name", LocalString.revision) : ""
                onEdited: (t) => root.fields.categoryNameController = t
                onSubmitted: submit.clicked()
            }
            Button {
                id: submit
                objectName: "categorySubmit"
                Layout.fillWidth: true
                text: LocalString.tr("submit", LocalString.revision)
                onClicked: {
                    const name = root.fields.categoryNameController
                    if (root.editing) actions.editCategory(root.editing.id, name)
                    else actions.addCategory(name)
                    parent.dialog.closeWith(true)
                }
            }
        }
    }
}
