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
    readonly property var catalogListing: Registry.get("CatalogListing")
    property int selectedAddOnCategoryId: 0
    property string query: ""
    // The add-ons the chips and the search let through, kept by id: a reload changes a kept card in place.
    KeyedRecordModel { id: shownRows }
    readonly property alias shown: shownRows
    readonly property int selectedMenu: catalogListing ? catalogListing.selectedMenu : 0
    readonly property bool mayAdd: Utils.hasPermission("product", "add", Utils.permissionRevision)

    function refilter() {
        shownRows.setRecords(AddOnScreenRules.shownAddOns(query, selectedAddOnCategoryId, selectedMenu), "id")
    }
    function openAdd() {
        if (!Utils.checkForPermission("product", "add")) { Utils.showToast(LocalString.tr("perm_den", LocalString.revision)); return }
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
        TavoToolBar { Layout.fillWidth: true; title: LocalString.tr("ao_screen_title", LocalString.revision); showBackButton: false }
        TabBar {
            id: tabs
            objectName: "addOnTabs"
            Layout.fillWidth: true
            TabButton {
                objectName: "addOnsTab"; text: LocalString.tr("ao_tab_addons", LocalString.revision)
                onClicked: if (page.addOns && !page.addOns.isLoading) page.addOns.loadAllAddOns()
            }
            TabButton {
                objectName: "addOnCategoriesTab"; text: LocalString.tr("ao_tab_categories", LocalString.revision)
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
                    visible: page.inventory && page.inventory.priceCategoryRows.count > 0
                    contentWidth: menuRow.implicitWidth; clip: true
                    Row {
                        id: menuRow; spacing: 6
                        Button {
                            text: LocalString.tr("main_menu", LocalString.revision).toUpperCase(); checkable: true; checked: page.selectedMenu === 0
                            onClicked: page.catalogListing.selectedMenu = 0
                        }
                        Repeater {
                            model: page.inventory ? page.inventory.priceCategoryRows : null
                            Button {
                                text: (modelData.name || "").toUpperCase(); checkable: true
                                checked: page.selectedMenu === (modelData.id || 0)
                                onClicked: page.catalogListing.selectedMenu = modelData.id || 0
                            }
                        }
                    }
                }
                // Add-on category chips.
                Flickable {
                    Layout.fillWidth: true; Layout.leftMargin: 12
                    Layout.preferredHeight: visible ? 36 : 0
                    visible: page.addOns && page.addOns.addOnCategories.count > 0
                    contentWidth: catRow.implicitWidth; clip: true
                    Row {
                        id: catRow; spacing: 6
                        Button { objectName: "categoryChipAll"; text: LocalString.tr("all", LocalString.revision); checkable: true; checked: page.selectedAddOnCategoryId === 0; onClicked: page.selectedAddOnCategoryId = 0 }
                        Button { objectName: "categoryChipOthers"; text: LocalString.tr("ao_others", LocalString.revision); checkable: true; checked: page.selectedAddOnCategoryId === -1; onClicked: page.selectedAddOnCategoryId = -1 }
                        Repeater {
                            model: page.addOns ? page.addOns.addOnCategories : []
                            Button {
                                required property var record
                                objectName: "categoryChip_" + (record.id || 0)
                                text: (record.name || "").toUpperCase() + (record.isActive === true ? "  🟢" : "  🔴")
                                checkable: true; checked: page.selectedAddOnCategoryId === (record.id || 0)
                                onClicked: page.selectedAddOnCategoryId = record.id || 0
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
                        placeholderText: "🔍 " + LocalString.tr("ao_search", LocalString.revision)
                        focus: true
                        onTextChanged: page.query = text
                    }
                    Button {
                        objectName: "addAddOnButton"
                        visible: page.mayAdd
                        text: "+ " + LocalString.tr("ao_add_addon", LocalString.revision)
                        onClicked: page.openAdd()
                    }
                }
                Item {
                    Layout.fillWidth: true; Layout.fillHeight: true
                    BusyIndicator { anchors.centerIn: parent; running: page.addOns && page.addOns.isLoading; visible: running }
                    Column {
                        objectName: "addOnEmptyState"
                        anchors.centerIn: parent; spacing: 6
                        visible: !(page.addOns && page.addOns.isLoading) && page.shown.count === 0
                        Button {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: page.addOns && page.addOns.allAddOns.count === 0 ? "➕" : "🔍"
                            font.pixelSize: 36; flat: true
                            onClicked: page.openAdd()
                        }
                        Label {
                            textFormat: Text.PlainText
                            anchors.horizontalCenter: parent.horizontalCenter; font.bold: true
                            text: page.addOns && page.addOns.allAddOns.count === 0 ? LocalString.tr("ao_none_found", LocalString.revision)
                                  : (page.query.trim() !== "" ? LocalString.tr("ao_no_results", LocalString.revision) : LocalString.tr("ao_no_addons", LocalString.revision))
                        }
                        Label {
                            textFormat: Text.PlainText
                            anchors.horizontalCenter: parent.horizontalCenter; color: "grey"
                            text: page.addOns && page.addOns.allAddOns.count === 0 ? LocalString.tr("ao_tap_plus_first", LocalString.revision)
                                  : (page.query.trim() !== "" ? LocalString.tr("ao_try_other", LocalString.revision) : "")
                        }
                    }
                    ListView {
                        id: list
                        objectName: "addOnList"
                        anchors.fill: parent; anchors.margins: 12
                        visible: !(page.addOns && page.addOns.isLoading) && page.shown.count > 0
                        clip: true; spacing: 8
                        model: page.shown
                        // Pulled down past its top and let go: the list is read again.
                        onDragEnded: if (contentY < -60) page.refresh()
                        delegate: AddOnCard {
                            required property var record
                            width: list.width
                            addOn: record
                            onEditRequested: page.addOns.checkAffectedProducts(record.id)
                            onDeleteRequested: page.confirmDelete(record)
                            onHistoryRequested: historyOpener.openStockHistory(0, record.id)
                            onOfflineHistoryRequested: historyOpener.openOfflineHistory(0, record.id)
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
            shownRows.setRecords(AddOnScreenRules.shownAddOns("", 0, page.selectedMenu), "id")
            if (editedId) page.addOns.propagateEditedAddOn(editedId)
        }
    }

    Dialog {
        id: affectedDialog
        DialogKeys.onReturnPressed: continueEditingButton.clicked()
        DialogKeys.onEscapePressed: affectedDialog.close()
        objectName: "affectedProductsDialog"
        property var entries: []
        property var addOnId: 0
        function show(id, list) { addOnId = id; entries = list; open() }
        anchors.centerIn: parent
        width: page.width / 2
        modal: true
        title: LocalString.tr("ao_affected_title", LocalString.revision)
        contentItem: ColumnLayout {
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true; wrapMode: Text.WordWrap
                text: LocalString.tr("ao_affected_text", LocalString.revision)
            }
            Label { textFormat: Text.PlainText; visible: affectedDialog.entries.length === 0; text: LocalString.tr("ao_affected_none", LocalString.revision); Layout.alignment: Qt.AlignHCenter }
            ListView {
                Layout.fillWidth: true; Layout.preferredHeight: Math.min(contentHeight, page.height * 0.5); clip: true
                model: affectedDialog.entries
                delegate: Column {
                    width: ListView.view.width
                    Label { textFormat: Text.PlainText; text: "📦 " + (modelData.name || LocalString.tr("ao_unnamed_product", LocalString.revision)); font.bold: true }
                    Label { textFormat: Text.PlainText; visible: modelData.hasDirectAddon; text: "• " + LocalString.tr("ao_direct", LocalString.revision) }
                    Label { textFormat: Text.PlainText; visible: modelData.variants.length > 0; text: "• " + LocalString.tr("ao_variants_with", LocalString.revision) }
                    Repeater { model: modelData.variants; Label { textFormat: Text.PlainText; text: "  - " + modelData } }
                }
            }
            Button {
                id: continueEditingButton
                objectName: "continueEditing"
                Layout.alignment: Qt.AlignRight
                text: LocalString.tr("ao_continue_editing", LocalString.revision)
                onClicked: {
                    affectedDialog.close()
                    const found = page.addOns.addOnById(affectedDialog.addOnId)
                    if (found.id !== undefined) formDialog.openFor(found)
                }
            }
        }
    }

    // Delete asks first, in the shared confirmation dialog ("Confirmation", "No" / "Yes").
    function confirmDelete(addOn) {
        const w = Window.window
        const d = w && w.utilsWidget ? w.utilsWidget : ownDialogs
        d.showConfirmationDialog((dlg) => dlg.closeWith(false),
                                 (dlg) => { dlg.closeWith(true); page.addOns.removeAddOnById(String(addOn.id)) },
                                 { message: LocalString.tr("del", LocalString.revision) + " \"" + (addOn.name || "") + "\"?" })
    }
    // Pull-to-refresh: the add-ons again from the store, then the filter.
    function refresh() {
        if (page.addOns && !page.addOns.isLoading) page.addOns.loadAllAddOns()
    }
    UtilsWidget { id: ownDialogs }
}
