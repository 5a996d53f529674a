import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The store's inventory page ("Product" in the menu): the product listing with its low-stock strip,
// menu, category chips, search, paging and bulk selection, and the category list in the second tab.
// Everything it lists and filters lives in the app-wide inventory controller.
Rectangle {
    id: page
    objectName: "productListScreen"
    color: "white"
    property var inventory: Registry.get("InventoryController")
    readonly property var selection: Registry.get("ProductSelection")
    readonly property var catalogListing: Registry.get("CatalogListing")
    readonly property var fields: Registry.get("ProductFormState")
    property var store: Registry.get("StoreController")
    property var dialogs: Window.window && Window.window.utilsWidget ? Window.window.utilsWidget : ownDialogs
    property int selectedTab: 0
    readonly property real winW: Window.window ? Window.window.width : width
    readonly property real winH: Window.window ? Window.window.height : height
    ProductListModel { id: listing }
    readonly property int productCount: listing.count
    readonly property bool selecting: selection ? selection.hasSelection : false
    readonly property bool mayAdd: Utils.hasPermission("product", "add", Utils.permissionRevision)
    readonly property bool mayEdit: Utils.hasPermission("product", "edit", Utils.permissionRevision)
    readonly property bool isService: store && store.isServiceProvider === true

    UtilsWidget { id: ownDialogs }
    ProductActions { id: actions }
    ProductCardActions {
        id: cardActions
        onHostDialogCloseRequested: if (page.lowStockDialog) page.lowStockDialog.closeWith(true)
    }
    property var lowStockDialog: null

    Component.onCompleted: {
        if (!inventory)
            return
        inventory.loadCategories(false)
        inventory.loadPriceCategories(false)
        actions.loadLowStock()
        const category = catalogListing.selectedCategoryId
        inventory.clearProductList()
        catalogListing.searchQuery = ""
        catalogListing.selectedCategoryId = category
        inventory.loadProducts(false, 1)
    }
    Component.onDestruction: {
        if (!inventory)
            return
        catalogListing.searchQuery = ""
        if (selection)
            selection.clear()
    }

    function chooseTab(index) {
        selectedTab = index
        tabs.currentIndex = index
        if (index === 0) {
            selection.clear()
            if (inventory.priceCategories.count === 0)
                inventory.loadPriceCategories(false)
            inventory.loadProducts(false, 1)
            inventory.loadCategories(false)
        } else {
            inventory.loadCategories(false)
        }
    }
    function chooseCategory(id) {
        list.positionViewAtBeginning()
        catalogListing.selectedCategoryId = id || 0
        inventory.clearProductList()
        if (catalogListing.searchQuery !== "")
            actions.search(catalogListing.searchQuery)
        else
            inventory.loadProducts(false, 1)
    }
    function searchChanged(text) {
        list.positionViewAtBeginning()
        catalogListing.searchQuery = text
        if (text !== "") {
            inventory.clearProductList()
            actions.search(text)
        } else {
            inventory.clearProductList()
            inventory.loadProducts(false, 1)
        }
    }
    function loadMore() {
        if (selectedTab !== 0 || catalogListing.isLoadingMore || catalogListing.currentPage >= catalogListing.totalPages)
            return
        if (catalogListing.searchQuery !== "")
            inventory.loadNextPageProductSearch()
        else
            inventory.loadNextPageProduct()
    }
    AdminPinPrompt { id: bulkPinPrompt }
    // The bulk update page, after the admin PIN when the store asks for it.
    function openBulkUpdate() {
        if (!AdminPinHelper.shouldRequireAdminPinForAction()) {
            Navigator.toNamed("/bulkInventoryUpdate")
            return
        }
        bulkPinPrompt.showAdminPinValidationDialog(LocalString.tr("Enter PIN", LocalString.revision)).then(ok => {
            if (ok === true && page.visible)
                Navigator.toNamed("/bulkInventoryUpdate")
        })
    }
    function addProduct() {
        if (!Utils.checkForPermission("product", "add")) { Navigator.toNamed("/permissionDenied"); return }
        fields.clearProductControllers()
        fields.clearVariantControllerList()
        search.text = ""
        Navigator.toNamed("/addProduct")
        addWatch.watching = true
    }
    function openBulkUpload() {
        if (!Utils.checkForPermission("product", "add")) { Navigator.toNamed("/permissionDenied"); return }
        dialogs.showTavoDialog(uploadChooser, { width: winW * 0.35 })
    }
    function openLowStock() {
        if (!Utils.checkForPermission("product", "edit")) { Navigator.toNamed("/permissionDenied"); return }
        actions.loadLowStock()
        dialogs.showTavoDialog(lowStockList, { width: winW * 0.4 })
    }
    function openBulkStock() {
        if (!Utils.checkForPermission("product", "edit")) { Navigator.toNamed("/permissionDenied"); return }
        dialogs.showTavoDialog(bulkStock, { width: winW * 0.5 })
    }
    function selectionText() {
        return "Selected: " + selection.ids.length + " " + LocalString.tr("items", LocalString.revision)
    }
    function openBulkDelete() {
        if (!Utils.checkForPermission("product", "delete")) { Navigator.toNamed("/permissionDenied"); return }
        dialogs.showConfirmationDialog2(selectionText() + "\n\nAre you sure you want to delete the selected products? This action cannot be undone.",
                                        null, () => actions.bulkDelete())
    }

    Connections {
        id: addWatch
        property bool watching: false
        target: Navigator
        function onStackChanged() {
            if (!addWatch.watching || Navigator.currentRoute === "/addProduct")
                return
            addWatch.watching = false
            page.inventory.clearProductList()
            page.inventory.loadCategories(false)
            page.inventory.loadProducts(false, 1)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TavoToolBar {
            Layout.fillWidth: true
            title: LocalString.tr(page.isService ? "services" : "menu_product", LocalString.revision)
            showBackButton: false
            subtitle: page.selectedTab === 0 && page.selecting
                      ? LocalString.tr("selected_lbl", LocalString.revision) + ": " + page.selection.ids.length + " " + LocalString.tr("items", LocalString.revision) : ""
            // The selection's bulk actions replace the usual controls.
            ToolButton {
                objectName: "bulkUpdateStock"
                visible: page.selecting
                text: "📦"; ToolTip.visible: hovered; ToolTip.text: LocalString.tr("upd_st", LocalString.revision)
                onClicked: page.openBulkStock()
            }
            ToolButton {
                objectName: "bulkDeleteSelected"
                visible: page.selecting
                text: "🗑"; ToolTip.visible: hovered; ToolTip.text: LocalString.tr("hc_delete_selected", LocalString.revision)
                onClicked: page.openBulkDelete()
            }
            SyncStatusIndicator { visible: !page.selecting }
            ProductSyncButton { visible: !page.selecting }
            Button {
                objectName: "bulkUploadButton"
                visible: !page.selecting && page.mayAdd
                text: "⬆ " + LocalString.tr("bulk_upl", LocalString.revision).toUpperCase()
                onClicked: page.openBulkUpload()
            }
            ToolButton {
                objectName: "refreshProducts"
                visible: !page.selecting
                text: "⟳"
                onClicked: page.selectedTab === 1 ? page.inventory.loadCategories(false) : page.inventory.loadProducts(false, 0)
            }
            Item {
                objectName: "lowStockBell"
                visible: !page.selecting && page.mayAdd
                width: 40; height: 36
                readonly property int count: page.inventory ? page.inventory.lowStockCount : 0
                KIcon {
                    id: bell
                    anchors.centerIn: parent
                    name: parent.count > 0 ? "bellAlert" : "bell"
                    size: 24
                    color: parent.count > 0 ? "#E53935" : "#424242"
                    SequentialAnimation on rotation {
                        running: bell.parent.count > 0
                        loops: Animation.Infinite
                        NumberAnimation { to: 12; duration: 120 }
                        NumberAnimation { to: -12; duration: 240 }
                        NumberAnimation { to: 0; duration: 120 }
                        PauseAnimation { duration: 1500 }
                    }
                }
                Rectangle {
                    visible: parent.count > 0
                    anchors.right: parent.right; anchors.top: parent.top
                    radius: 8; color: "#E53935"
                    width: Math.max(16, badge.implicitWidth + 6); height: 16
                    Text { textFormat: Text.PlainText; id: badge; anchors.centerIn: parent; color: "white"; font.pixelSize: 10; text: String(parent.parent.count) }
                }
                MouseArea { anchors.fill: parent; onClicked: page.openLowStock() }
            }
        }
        TabBar {
            id: tabs
            objectName: "productTabs"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            TabButton {
                objectName: "productsTab"
                onClicked: page.chooseTab(0)
                contentItem: Row {
                    spacing: 6
                    Text {
                        textFormat: Text.PlainText
                        objectName: "selectAllToggle"
                        text: page.selection && page.selection.isAllSelected ? "☑" : "☐"
                        font.pixelSize: 18
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                if (page.selection.isAllSelected) page.selection.clear()
                                else page.selection.selectAll()
                            }
                        }
                    }
                    Text { textFormat: Text.PlainText; text: LocalString.tr("products", LocalString.revision); font.pixelSize: 14; anchors.verticalCenter: parent.verticalCenter }
                }
            }
            TabButton {
                objectName: "categoriesTab"
                text: LocalString.tr("categories", LocalString.revision)
                onClicked: page.chooseTab(1)
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Products.
            Item {
                anchors.fill: parent
                visible: page.selectedTab === 0
                PermissionAwareWidget {
                    anchors.centerIn: parent
                    visible: !allowed
                    permission: "product"
                    wholeTag: true
                }
                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 8
                    visible: Utils.hasPermission("product", "view", Utils.permissionRevision)
                    spacing: 6
                    // Low stock.
                    RowLayout {
                        objectName: "lowStockStrip"
                        Layout.fillWidth: true
                        Layout.fillHeight: false
                        Layout.preferredHeight: 45
                        Layout.maximumHeight: 45
                        visible: page.inventory && page.inventory.lowStockProducts.count > 0
                        Rectangle {
                            color: "#FCE4EC"; radius: 6
                            implicitWidth: lowLabel.implicitWidth + 16; implicitHeight: 30
                            Text { textFormat: Text.PlainText; id: lowLabel; anchors.centerIn: parent; text: "⚠ " + LocalString.tr("low_stock_lbl", LocalString.revision); color: "#E53935"; font.bold: true }
                        }
                        ListView {
                            Layout.fillWidth: true; Layout.preferredHeight: 32
                            orientation: ListView.Horizontal; spacing: 6; clip: true
                            model: page.inventory ? page.inventory.lowStockProducts : null
                            delegate: Rectangle {
                                color: "#FFC107"; radius: 12
                                width: chip.implicitWidth + 16; height: 28
                                Text { textFormat: Text.PlainText; id: chip; anchors.centerIn: parent; text: record.name ? record.name : LocalString.tr("Unnamed Product", LocalString.revision) }
                            }
                        }
                    }
                    // Price-category menus.
                    ListView {
                        objectName: "menuStrip"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 35
                        visible: page.inventory && page.inventory.priceCategories.count > 0
                        orientation: ListView.Horizontal; spacing: 6; clip: true
                        model: page.inventory ? page.inventory.priceMenuRows : null
                        delegate: Rectangle {
                            objectName: "menuChip_" + (modelData.id || 0)
                            width: page.winW / 10; height: 32
                            radius: 8; border.color: "#FFB300"
                            color: (page.catalogListing.selectedMenu === (modelData.id || 0)) ? "#FFC107" : "white"
                            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: String((modelData.id ? modelData.name : LocalString.tr("main_menu", LocalString.revision)) || "").toUpperCase(); elide: Text.ElideRight; width: parent.width - 8; horizontalAlignment: Text.AlignHCenter }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: { page.catalogListing.selectedMenu = modelData.id || 0; page.inventory.loadProducts(false, 1) }
                            }
                        }
                    }
                    // Categories.
                    ListView {
                        objectName: "categoryChips"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 40
                        orientation: ListView.Horizontal; spacing: 6; clip: true
                        model: page.inventory ? page.inventory.categoryFilterList : null
                        delegate: Rectangle {
                            required property var record
                            readonly property bool chosen: Number(page.catalogListing.selectedCategoryId) === Number(record.id || 0)
                            objectName: "categoryChip_" + (record.id || 0)
                            width: catText.implicitWidth + 24; height: 34
                            radius: 17; border.color: "#0E7CF4"
                            color: chosen ? "#0E7CF4" : "white"
                            Text { textFormat: Text.PlainText; id: catText; anchors.centerIn: parent; color: parent.chosen ? "white" : "#212529"
                                   text: LocalString.tr(String(record.name || ""), LocalString.revision) }
                            MouseArea { anchors.fill: parent; onClicked: page.chooseCategory(record.id || 0) }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        TextField {
                            id: search
                            objectName: "productSearch"
                            Layout.fillWidth: true
                            placeholderText: "🔍 " + LocalString.tr("search_by_prod_name", LocalString.revision)
                            focus: true
                            onTextChanged: page.searchChanged(text)
                        }
                        ToolButton {
                            objectName: "clearProductSearch"
                            visible: page.catalogListing && page.catalogListing.searchQuery !== ""
                            text: "✕"
                            onClicked: search.text = ""
                        }
                        Button {
                            objectName: "addProductButton"
                            visible: page.mayAdd
                            text: "+ " + LocalString.tr("add_product", LocalString.revision)
                            onClicked: page.addProduct()
                        }
                        Button {
                            objectName: "bulkUpdateButton"
                            visible: page.mayEdit
                            text: LocalString.tr("bulk_update_lbl", LocalString.revision)
                            onClicked: page.openBulkUpdate()
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        LoadingPanel { anchors.centerIn: parent; visible: page.catalogListing && page.catalogListing.isLoading }
                        EmptyState {
                            objectName: "productsEmpty"
                            anchors.centerIn: parent
                            visible: !(page.catalogListing && page.catalogListing.isLoading) && page.productCount === 0
                            message: page.inventory && page.inventory.isOfflineWithoutProducts === true
                                     ? LocalString.tr("connect_internet_load_products", LocalString.revision) : undefined
                        }
                        ListView {
                            id: list
                            objectName: "productListView"
                            anchors.fill: parent
                            visible: !(page.catalogListing && page.catalogListing.isLoading) && page.productCount > 0
                            clip: true
                            spacing: 5
                            model: listing
                            ScrollBar.vertical: ScrollBar {}
                            delegate: ProductItem {
                                product: model.product
                                width: list.width - 10
                                showActions: true
                                isInDialog: false
                                onActionsRequested: (p) => cardActions.openActions(p, false, null)
                                onVariantAction: (p, v, code) => cardActions.variantAction(p, v, code)
                            }
                            onContentYChanged: {
                                if (contentHeight > height && contentY >= contentHeight - height - 200)
                                    page.loadMore()
                            }
                        }
                    }
                    BusyIndicator {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredHeight: 24
                        visible: page.catalogListing && page.catalogListing.isLoadingMore && !page.catalogListing.isLoading && page.productCount > 0
                        running: visible
                    }
                }
            }
            // Categories.
            ProductCategoryList {
                anchors.fill: parent
                visible: page.selectedTab === 1
                isPicker: false
                onCategorySelected: (category) => {
                    page.selectedTab = 0
                    tabs.currentIndex = 0
                    page.chooseCategory(category.id || 0)
                }
            }
        }
    }

    Component {
        id: bulkStock
        ColumnLayout {
            objectName: "bulkStockDialog"
            property var dialog
            property string mode: "increase"
            property bool doNotManage: false
            width: page.winW * 0.5 - 40
            spacing: 8
            Text { textFormat: Text.PlainText; text: LocalString.tr("products_update_selected_products_stock", LocalString.revision); font.bold: true; font.pixelSize: 16 }
            Text { textFormat: Text.PlainText; objectName: "bulkStockCount"; text: page.selectionText(); color: "#E53935"; font.bold: true }
            RowLayout {
                Text { textFormat: Text.PlainText; text: LocalString.tr("Don't want to manage stock?", LocalString.revision); Layout.fillWidth: true }
                CheckBox { objectName: "bulkDontManage"; onToggled: parent.parent.doNotManage = checked }
            }
            Text { textFormat: Text.PlainText; visible: !parent.doNotManage; text: (LocalString.tr("products_select_mode", LocalString.revision) + ":") }
            Row {
                visible: !parent.doNotManage
                spacing: 8
                Button { text: LocalString.tr("bulk_update_by", LocalString.revision); highlighted: parent.parent.mode === "increase"; onClicked: parent.parent.mode = "increase" }
                Button { text: LocalString.tr("bulk_change_value", LocalString.revision); highlighted: parent.parent.mode === "change"; onClicked: parent.parent.mode = "change" }
            }
            MyTextField {
                id: bulkValue
                objectName: "bulkStockValue"
                visible: !parent.doNotManage
                Layout.fillWidth: true
                name: parent.mode === "increase" ? LocalString.tr("stock_update_by", LocalString.revision) : LocalString.tr("new_stock_value", LocalString.revision)
                keyboardType: "number"
                numberRule: parent.mode === "increase" ? "signedWhole" : "count"
                isRequired: true
                autofocus: true
            }
            TipsBox { visible: !parent.doNotManage; Layout.fillWidth: true; text: LocalString.tr("use_dash", LocalString.revision) }
            Button {
                objectName: "bulkStockUpdate"
                Layout.fillWidth: true
                text: LocalString.tr("update", LocalString.revision)
                onClicked: {
                    if (actions.bulkStock(parent.mode, bulkValue.text, parent.doNotManage))
                        parent.dialog.closeWith(true)
                }
            }
        }
    }
    Component {
        id: uploadChooser
        Column {
            property var dialog
            width: page.winW * 0.35 - 40
            Repeater {
                model: [{ key: "use_exl", id: "excel" }, { key: "use_rm_cat", id: "catalog" }, { key: "use_barcode", id: "barcode" }]
                ItemDelegate {
                    objectName: "upload_" + modelData.id
                    width: parent.width
                    text: LocalString.tr(modelData.key, LocalString.revision) + "  ›"
                    onClicked: {
                        parent.dialog.closeWith(modelData.id)
                        if (modelData.id === "catalog")
                            page.dialogs.showWebDialog(catalogScreen, { width: page.winW * 0.9, height: page.winH * 0.92 })
                        else if (modelData.id === "excel")
                            Navigator.toNamed("/inventoryBulkUpload")
                    }
                }
            }
        }
    }
    Component {
        id: catalogScreen
        ReadyMadeCatalog {}
    }
    Component {
        id: lowStockList
        ColumnLayout {
            objectName: "lowStockDialog"
            property var dialog
            width: page.winW * 0.4
            Component.onCompleted: page.lowStockDialog = dialog
            Component.onDestruction: page.lowStockDialog = null
            Text { textFormat: Text.PlainText; text: LocalString.tr("low_stock_products", LocalString.revision); font.bold: true; font.pixelSize: 16 }
            BusyIndicator { visible: page.inventory.isLowStockLoading; running: visible }
            Text { textFormat: Text.PlainText; visible: !page.inventory.isLowStockLoading && page.inventory.lowStockProducts.count === 0; text: LocalString.tr("products_no_low_stock_products", LocalString.revision) }
            ListView {
                Layout.fillWidth: true
                Layout.preferredHeight: page.winH * 0.65
                visible: page.inventory.lowStockProducts.count > 0
                clip: true; spacing: 5
                model: ProductListModel { source: "lowStock" }
                delegate: ProductItem {
                    product: model.product
                    width: ListView.view.width
                    showActions: true
                    isInDialog: true
                    onActionsRequested: (p) => cardActions.openActions(p, true, null)
                    onVariantAction: (p, v, code) => cardActions.variantAction(p, v, code)
                }
            }
        }
    }
}
