import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The main menu's "ADD-Ons" page: the store's add-ons (price-category and category chips, search,
// cards with edit, delete and stock history) and, in the second tab, the add-on categories.
Rectangle {
    id: page
    objectName: "allAddOnScreen"
    color: "white"
    property var addOns: Registry.get("AddOnsController")
    property var inventory: Registry.get("InventoryController")
    property int selectedAddOnCategoryId: 0
    property string query: ""
    property var shown: []
    readonly property int selectedMenu: inventory ? inventory.selectedMenu : 0
    readonly property bool mayAdd: Utils.hasPermission("product", "add", Utils.permissionRevision)

    function refilter() {
        shown = AddOnScreenRules.shownAddOns(query, selectedAddOnCategoryId, selectedMenu)
    }
    function openAdd() {
        if (!Utils.checkForPermission("product", "add")) { Utils.showToast("Permission Denied"); return }
        formDialog.openFor(null)
    }

    Component.onCompleted: {
        if (inventory) inventory.loadPriceCategories(false)
        if (addOns) addOns.loadAll()
        refilter()
    }
    onSelectedAddOnCategoryIdChanged: refilter()
    onQueryChanged: refilter()
    onSelectedMenuChanged: refilter()
    Connections {
        target: page.addOns
        function onAllAddOnsChanged() { page.refilter() }
        function onAddOnCategoriesChanged() { page.refilter() }
        function onAffectedProductsReady(addOnId, entries) { affectedDialog.show(addOnId, entries) }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TavoToolBar { Layout.fillWidth: true; title: "ADD-ONs"; showBackButton: false }
        TabBar {
            id: tabs
            objectName: "addOnTabs"
            Layout.fillWidth: true
            TabButton {
                objectName: "addOnsTab"; text: "AddOns"
                onClicked: if (page.addOns && !page.addOns.isLoading) page.addOns.loadAllAddOns()
            }
            TabButton {
                objectName: "addOnCategoriesTab"; text: "AddOns Categories"
                onClicked: if (page.addOns && !page.addOns.isCategoryLoading) page.addOns.loadCategories(false)
            }
        }
        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex
            ColumnLayout {
                spacing: 8
                // Price-category chips.
                Flickable {
                    Layout.fillWidth: true; Layout.leftMargin: 12; Layout.topMargin: 8
                    Layout.preferredHeight: visible ? 36 : 0
                    visible: page.inventory && page.inventory.priceCategories.length > 0
                    contentWidth: menuRow.implicitWidth; clip: true
                    Row {
                        id: menuRow; spacing: 6
                        Button {
                            text: "MAIN MENU"; checkable: true; checked: page.selectedMenu === 0
                            onClicked: page.inventory.selectedMenu = 0
                        }
                        Repeater {
                            model: page.inventory ? page.inventory.priceCategories : []
                            Button {
                                text: (modelData.name || "").toUpperCase(); checkable: true
                                checked: page.selectedMenu === (modelData.id || 0)
                                onClicked: page.inventory.selectedMenu = modelData.id || 0
                            }
                        }
                    }
                }
                // Add-on category chips.
                Flickable {
                    Layout.fillWidth: true; Layout.leftMargin: 12
                    Layout.preferredHeight: visible ? 36 : 0
                    visible: page.addOns && page.addOns.addOnCategories.length > 0
                    contentWidth: catRow.implicitWidth; clip: true
                    Row {
                        id: catRow; spacing: 6
                        Button { objectName: "categoryChipAll"; text: "All"; checkable: true; checked: page.selectedAddOnCategoryId === 0; onClicked: page.selectedAddOnCategoryId = 0 }
                        Button { objectName: "categoryChipOthers"; text: "Others"; checkable: true; checked: page.selectedAddOnCategoryId === -1; onClicked: page.selectedAddOnCategoryId = -1 }
                        Repeater {
                            model: page.addOns ? page.addOns.addOnCategories : []
                            Button {
                                objectName: "categoryChip_" + (modelData.id || 0)
                                text: (modelData.name || "").toUpperCase() + (modelData.isActive === true ? "  🟢" : "  🔴")
                                checkable: true; checked: page.selectedAddOnCategoryId === (modelData.id || 0)
                                onClicked: page.selectedAddOnCategoryId = modelData.id || 0
                            }
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true; Layout.leftMargin: 12; Layout.rightMargin: 12
                    TextField {
                        id: search
                        objectName: "addOnSearch"
                        Layout.fillWidth: true
                        placeholderText: "🔍 Search Add-Ons"
                        focus: true
                        onTextChanged: page.query = text
                    }
                    Button {
                        objectName: "addAddOnButton"
                        visible: page.mayAdd
                        text: "+ Add AddOn"
                        onClicked: page.openAdd()
                    }
                }
                Item {
                    Layout.fillWidth: true; Layout.fillHeight: true
                    BusyIndicator { anchors.centerIn: parent; running: page.addOns && page.addOns.isLoading; visible: running }
                    Column {
                        objectName: "addOnEmptyState"
                        anchors.centerIn: parent; spacing: 6
                        visible: !(page.addOns && page.addOns.isLoading) && page.shown.length === 0
                        Button {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: page.addOns && page.addOns.allAddOns.length === 0 ? "➕" : "🔍"
                            font.pixelSize: 36; flat: true
                            onClicked: page.openAdd()
                        }
                        Label {
                            textFormat: Text.PlainText
                            anchors.horizontalCenter: parent.horizontalCenter; font.bold: true
                            text: page.addOns && page.addOns.allAddOns.length === 0 ? "No Add-Ons Found"
                                  : (page.query.trim() !== "" ? "No Results" : "No AddOns")
                        }
                        Label {
                            textFormat: Text.PlainText
                            anchors.horizontalCenter: parent.horizontalCenter; color: "grey"
                            text: page.addOns && page.addOns.allAddOns.length === 0 ? "Tap + button to create your first Add-On"
                                  : (page.query.trim() !== "" ? "Try a different keyword" : "")
                        }
                    }
                    ListView {
                        id: list
                        objectName: "addOnList"
                        anchors.fill: parent; anchors.margins: 12
                        visible: !(page.addOns && page.addOns.isLoading) && page.shown.length > 0
                        clip: true; spacing: 8
                        model: page.shown
                        delegate: AddOnCard {
                            width: list.width
                            addOn: modelData
                            onEditRequested: page.addOns.checkAffectedProducts(modelData.id)
                            onDeleteRequested: deleteDialog.openFor(modelData)
                            onHistoryRequested: historyOpener.openStockHistory(0, modelData.id)
                            onOfflineHistoryRequested: historyOpener.openOfflineHistory(0, modelData.id)
                        }
                    }
                }
            }
            AddOnCategoryScreen { addOns: page.addOns }
        }
    }

    // The add-on's stock history, online and from the store database.
    ProductCardActions { id: historyOpener }

    AddOnFormDialog {
        id: formDialog
        addOns: page.addOns
        inventory: page.inventory
        onSaved: (editedId) => {
            page.shown = AddOnScreenRules.shownAddOns("", 0, page.selectedMenu)
            if (editedId) page.addOns.propagateEditedAddOn(editedId)
        }
    }

    Dialog {
        id: affectedDialog
        objectName: "affectedProductsDialog"
        property var entries: []
        property var addOnId: 0
        function show(id, list) { addOnId = id; entries = list; open() }
        anchors.centerIn: parent
        width: page.width / 2
        modal: true
        title: "Products Affected by Add-On Edit"
        contentItem: ColumnLayout {
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true; wrapMode: Text.WordWrap
                text: "The following products and variants use this add-on. Editing it will update all of them:"
            }
            Label { textFormat: Text.PlainText; visible: affectedDialog.entries.length === 0; text: "No products are currently using this add-on."; Layout.alignment: Qt.AlignHCenter }
            ListView {
                Layout.fillWidth: true; Layout.preferredHeight: Math.min(contentHeight, page.height * 0.5); clip: true
                model: affectedDialog.entries
                delegate: Column {
                    width: ListView.view.width
                    Label { textFormat: Text.PlainText; text: "📦 " + modelData.name; font.bold: true }
                    Label { textFormat: Text.PlainText; visible: modelData.hasDirectAddon; text: "• Add-on attached directly to product" }
                    Label { textFormat: Text.PlainText; visible: modelData.variants.length > 0; text: "• Variants with this add-on:" }
                    Repeater { model: modelData.variants; Label { textFormat: Text.PlainText; text: "  - " + modelData } }
                }
            }
            Button {
                objectName: "continueEditing"
                Layout.alignment: Qt.AlignRight
                text: "Continue Editing"
                onClicked: {
                    affectedDialog.close()
                    const found = page.addOns.allAddOns.find(a => a.id === affectedDialog.addOnId)
                    if (found) formDialog.openFor(found)
                }
            }
        }
    }

    Dialog {
        id: deleteDialog
        objectName: "deleteAddOnDialog"
        property var target: null
        function openFor(a) { target = a; open() }
        anchors.centerIn: parent
        modal: true
        title: "Delete"
        Label { textFormat: Text.PlainText; text: deleteDialog.target ? "Delete \"" + (deleteDialog.target.name || "") + "\"?" : "" }
        footer: DialogButtonBox {
            Button { objectName: "deleteNo"; text: "No"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "deleteYes"; text: "Yes"; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: page.addOns.removeAddOnById(String(target.id))
    }
}
