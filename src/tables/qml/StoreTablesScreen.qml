import QtQuick
import QtQuick.Controls
import Kiravo

// Managing the store's tables: the LocalString.tr("tables_lbl", LocalString.revision) tab (tiles by category with edit, delete, availability and
// the QR card) and the LocalString.tr("categories", LocalString.revision) tab, with the store's table-ordering switch.
Page {
    id: screen
    objectName: "storeTablesScreen"
    property var tableService: Registry.get("TableService")
    property var tableWrites: Registry.get("TableWrites")
    property var store: Registry.get("StoreController")
    property var categories: TableScreens.categories()
    property var forms: TableScreens.forms()
    property int selectedTabIndex: 0
    property var categoryFilterId: null
    readonly property int rev: Utils.permissionRevision
    readonly property bool mobile: width < 600
    readonly property int columns: width > 1200 ? 6 : (width > 800 ? 4 : 2)

    function can(m, a) { return Utils.hasPermission(m, a, rev) }
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function reloadTables() { if (tableService) tableService.loadTables(true, categoryFilterId) }
    // A key's text in the language in force, or `fallback` where the tables have none.
    function shownLabel(key, fallback, revision) {
        const shown = LocalString.tr(key, revision)
        return shown === key ? fallback : shown
    }
    function statusColour(s) {
        s = String(s || "").toLowerCase()
        return s === "occupied" ? "#FB8C00" : s === "available" ? "#43A047" : (s === "unavailable" || s === "pending") ? "#E53935" : "#0E7CF4"
    }
    function cardColour(table) {
        const s = String(table.tableStatus || "").toLowerCase()
        const temp = String(table.tableType || "").toUpperCase() === "TEMP"
        if (s === "occupied") return temp ? "#E8EAF6" : "#FFF3E0"
        if (s === "available") return temp ? "#E3F2FD" : "#E8F5E9"
        if (s === "unavailable" || s === "pending") return "#FFEBEE"
        return temp ? "#F3E5F5" : "#0E7CF4"
    }
    function focusInside(item) {
        for (let f = Window.activeFocusItem; f; f = f.parent)
            if (f === item) return true
        return false
    }
    function decimal(v) { const n = Number(v || 0); return Number.isInteger(n) ? n.toFixed(1) : String(n) }

    Component.onCompleted: {
        Qt.callLater(reloadTables)
        if (store && typeof store.refreshStoreUrl === "function") store.refreshStoreUrl()
    }
    // The board Create Sale opens shares the tables' list and leaves out the unavailable ones: shown again,
    // the screen loads every table again.
    onVisibleChanged: if (visible) Qt.callLater(reloadTables)
    Connections {
        target: screen.categories
        function onTableCategoriesChanged() { if (screen.selectedTabIndex === 0) screen.reloadTables() }
    }
    onSelectedTabIndexChanged: if (selectedTabIndex === 1 && categories.tableCategories.count === 0) categories.reload()

    UtilsWidget { id: dialogs }

    function openAdd() {
        if (selectedTabIndex === 1) { showCategoryDialog(null); return }
        if (!can("tables", "add")) { Navigator.toNamed("/permissionDenied"); return }
        dialogs.showTavoDialog(addChoice, { barrier: true, width: 300 })
    }

    header: Column {
        width: screen.width
        TavoToolBar {
            width: parent.width
            title: screen.t("all_tbls").toUpperCase()
            showBackButton: Navigator.currentRoute === "/storeTables"
            onBackRequested: Navigator.pop()
            Button {
                objectName: "toolbarAddTables"
                visible: screen.width > 800 && screen.can("tables", "add")
                text: screen.selectedTabIndex === 0 ? screen.t("add_tbls") : LocalString.tr("add_category", LocalString.revision)
                onClicked: screen.openAdd()
            }
            Rectangle {
                objectName: "tablesRefresh"
                width: 34; height: 34; radius: 17; color: "#E3F2FD"
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "⟳"; font.pixelSize: 18; color: "#0E7CF4" }
                MouseArea { anchors.fill: parent; onClicked: screen.selectedTabIndex === 1 ? screen.categories.reload() : screen.reloadTables() }
            }
            Switch {
                objectName: "tableOrderingSwitch"
                checked: screen.store ? screen.store.enableTableOrdering : false
                onToggled: { const v = checked; checked = Qt.binding(() => screen.store ? screen.store.enableTableOrdering : false); screen.forms.setTableOrdering(v) }
            }
        }
        TabBar {
            id: tabs
            width: parent.width
            currentIndex: screen.selectedTabIndex
            onCurrentIndexChanged: screen.selectedTabIndex = currentIndex
            // The tab marked is the tab shown: both follow the screen's own index (the style's lighter face for
            // the current tab read as the other one marked).
            component ScreenTab: TabButton {
                id: tab
                required property int tabIndex
                readonly property bool shown: screen.selectedTabIndex === tabIndex
                contentItem: Text { textFormat: Text.PlainText; text: tab.text; font.bold: tab.shown; font.pixelSize: 14
                                    horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                                    color: tab.shown ? "#0E7CF4" : "#828282"; elide: Text.ElideRight }
                background: Rectangle {
                    implicitHeight: 40
                    color: "white"
                    Rectangle { objectName: "tabMark"; anchors.bottom: parent.bottom; width: parent.width; height: 3
                                color: tab.shown ? "#0E7CF4" : "transparent" }
                }
            }
            ScreenTab { objectName: "tablesTab"; tabIndex: 0; text: LocalString.tr("tables_lbl", LocalString.revision) }
            ScreenTab { objectName: "categoriesTab"; tabIndex: 1; text: LocalString.tr("categories", LocalString.revision) }
        }
    }

    // Tables tab.
    Flickable {
        visible: screen.selectedTabIndex === 0
        anchors.fill: parent
        contentHeight: tablesColumn.height + 100
        clip: true
        Column {
            id: tablesColumn
            x: 10; y: 10
            width: parent.width - 20
            spacing: 10
            Flickable {
                width: parent.width; height: 40
                contentWidth: chipRow.width; clip: true
                Row {
                    id: chipRow
                    spacing: 8
                    component ManageChip: Rectangle {
                        property var categoryId: null
                        property string name
                        readonly property bool on: String(categoryId) === String(screen.categoryFilterId)
                        objectName: "manageCategoryChip_" + name
                        width: label.implicitWidth + 24; height: 32; radius: 16
                        color: on ? "#0E7CF4" : "white"; border.color: on ? "#0E7CF4" : "#BDBDBD"
                        Text { textFormat: Text.PlainText; id: label; anchors.centerIn: parent; text: parent.name; color: parent.on ? "white" : "#212529"; font.bold: parent.on }
                        MouseArea { anchors.fill: parent; onClicked: { screen.categoryFilterId = parent.categoryId; screen.tableService.loadTables(true, parent.categoryId) } }
                    }
                    ManageChip { name: LocalString.tr("all_categories", LocalString.revision) }
                    Repeater {
                        model: screen.categories.tableCategories
                        delegate: ManageChip {
                            required property var record
                            categoryId: record.id; name: record.name
                        }
                    }
                }
            }
            BusyIndicator { visible: screen.tableService && screen.tableService.isTablesLoading; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
            EmptyState { visible: screen.tableService && !screen.tableService.isTablesLoading && screen.tableService.tables.count === 0
                width: parent.width; height: 240 }
            Grid {
                id: cards
                visible: screen.tableService && !screen.tableService.isTablesLoading && screen.tableService.tables.count > 0
                columns: screen.columns
                spacing: 10
                readonly property real cellW: (tablesColumn.width - (columns - 1) * spacing) / columns
                Repeater {
                    model: screen.tableService ? screen.tableService.tables : []
                    delegate: Rectangle {
                        id: card
                        required property var record
                        objectName: "manageTable_" + (record.tableName ? record.tableName : record.tableNo)
                        width: cards.cellW; height: screen.mobile ? screen.width / 2 : 150
                        radius: 10
                        color: screen.cardColour(record)
                        readonly property bool dark: screen.cardColour(record) === "#0E7CF4"
                        // The tile's menu holds what the rights let one change: none, no menu.
                        MouseArea { anchors.fill: parent; onClicked: if (screen.can("tables", "edit") || screen.can("tables", "delete")) tileMenu.popup() }
                        Menu {
                            id: tileMenu
                            // Offered to those whose rights let them change the tables.
                            MenuItem { objectName: "tableEditItem"; visible: screen.can("tables", "edit"); height: visible ? implicitHeight : 0
                                       text: screen.t("edit"); onTriggered: screen.editTable(card.record) }
                            MenuItem { objectName: "tableDeleteItem"; visible: screen.can("tables", "delete"); height: visible ? implicitHeight : 0
                                       text: screen.t("del"); onTriggered: screen.deleteTable(card.record) }
                        }
                        Column {
                            anchors.fill: parent; anchors.margins: 10
                            spacing: 6
                            Item {
                                width: parent.width; height: 30
                                Row { spacing: 6
                                    Rectangle { visible: !!card.record.tableName; width: nm.implicitWidth + 16; height: 26; radius: 13; color: "#0E7CF4"
                                        Text { textFormat: Text.PlainText; id: nm; anchors.centerIn: parent; text: card.record.tableName || ""; color: "white" } }
                                    Rectangle { visible: !card.record.tableName; width: 28; height: 28; radius: 14; color: "#0E7CF4"
                                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: card.record.tableNo !== null ? card.record.tableNo : "!"; color: "white"; font.bold: true } }
                                    Text { textFormat: Text.PlainText; objectName: "manageTableCapacity"; visible: (card.record.tableCapacity || 0) > 0; anchors.verticalCenter: parent.verticalCenter
                                        text: "▭ " + card.record.tableCapacity; color: card.dark ? "white" : "#424242" } }
                                Text { textFormat: Text.PlainText; objectName: "tableQrShare"; anchors.right: parent.right; text: "⤴"; font.pixelSize: 20; color: card.dark ? "white" : "#0E7CF4"
                                    MouseArea { anchors.fill: parent; onClicked: screen.openQr(card.record) } }
                            }
                            Text { textFormat: Text.PlainText; text: screen.t("table") + ": " + screen.shownLabel("tbl_type_" + String(card.record.tableType || "").toLowerCase(), card.record.tableType || "", LocalString.revision); color: card.dark ? "white" : "#212529" }
                            Row { spacing: 4
                                Rectangle { width: 6; height: 6; radius: 3; anchors.verticalCenter: parent.verticalCenter; color: card.dark ? "white" : screen.statusColour(card.record.tableStatus) }
                                Text { textFormat: Text.PlainText; text: screen.shownLabel("tbl_st_" + String(card.record.tableStatus || "").toLowerCase(), String(card.record.tableStatus || "").toUpperCase(), LocalString.revision); elide: Text.ElideRight; color: card.dark ? "white" : screen.statusColour(card.record.tableStatus) } }
                            Text { textFormat: Text.PlainText; visible: (card.record.tableCharges || 0) > 0; color: card.dark ? "white" : "#212529"; font.pixelSize: 12
                                text: screen.t("tbl_charge") + ": " + screen.shownLabel("charge_type_" + String(card.record.tableChargesType || "").toLowerCase(), card.record.tableChargesType || "", LocalString.revision) + "/" + screen.decimal(card.record.tableCharges) }
                            Text { textFormat: Text.PlainText; visible: (card.record.tableChargesTaxRate || 0) > 0; color: card.dark ? "white" : "#212529"; font.pixelSize: 12
                                text: LocalString.tr("tax_colon", LocalString.revision) + screen.decimal(card.record.tableChargesTaxRate) + "%" }
                        }
                        Text { textFormat: Text.PlainText; anchors.left: parent.left; anchors.bottom: parent.bottom; anchors.margins: 10; text: "⋯"; color: "#9E9E9E" }
                        Switch {
                            objectName: "tableAvailability"
                            anchors.right: parent.right; anchors.bottom: parent.bottom
                            scale: screen.mobile ? 0.8 : 0.7
                            visible: ["occupied", "pending", "new_order"].indexOf(card.record.tableStatus) < 0
                            checked: card.record.tableStatus === "available"
                            onToggled: {
                                const v = checked
                                checked = Qt.binding(() => card.record.tableStatus === "available")
                                screen.askAvailability(card.record, v)
                            }
                        }
                    }
                }
            }
        }
    }

    // Categories tab.
    Item {
        visible: screen.selectedTabIndex === 1
        anchors.fill: parent
        BusyIndicator { anchors.centerIn: parent; visible: screen.categories.isLoading; running: visible }
        EmptyState { anchors.fill: parent; visible: !screen.categories.isLoading && screen.categories.tableCategories.count === 0
            message: LocalString.tr("no_categories_found", LocalString.revision) }
        ListView {
            anchors.fill: parent; anchors.margins: 10
            visible: !screen.categories.isLoading && screen.categories.tableCategories.count > 0
            spacing: 8
            model: screen.categories.tableCategories
            delegate: Rectangle {
                required property var record
                objectName: "categoryItem_" + record.name
                width: ListView.view.width; height: 64; radius: 8; color: "white"; border.color: "#1F000000"
                Column { x: 12; anchors.verticalCenter: parent.verticalCenter; width: parent.width - 110
                    Text { textFormat: Text.PlainText; text: record.name || ""; font.bold: true; font.pixelSize: 15 }
                    Text { textFormat: Text.PlainText; visible: !!record.description; text: record.description || ""; color: "#757575"; elide: Text.ElideRight; maximumLineCount: 2; width: parent.width } }
                Row { anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter; spacing: 12
                    KIcon { objectName: "editCategory"; visible: screen.can("tables", "edit"); name: "edit"; color: "#0E7CF4"; MouseArea { anchors.fill: parent; onClicked: screen.showCategoryDialog(record) } }
                    KIcon { objectName: "deleteCategory"; visible: screen.can("tables", "delete"); name: "delete"; color: "#E53935"; MouseArea { anchors.fill: parent; onClicked: screen.deleteCategory(record) } } }
            }
        }
    }

    Rectangle {
        objectName: "tablesFab"
        visible: screen.can("tables", "add")
        anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 16
        width: fabText.implicitWidth + 36; height: 44; radius: 22; color: "#0E7CF4"
        Text { textFormat: Text.PlainText; id: fabText; anchors.centerIn: parent; color: "white"; font.bold: true
            text: "+ " + (screen.selectedTabIndex === 0 ? screen.t("add_tbls") : LocalString.tr("add_category", LocalString.revision)) }
        MouseArea { anchors.fill: parent; onClicked: screen.openAdd() }
    }

    // ---- table dialogs ------------------------------------------------------------------------
    function editTable(table) {
        if (forms.prepareEdit(table)) { editingTable = table; dialogs.showTavoStickyButtonDialogBox(formButtons, formBody, { barrier: true }) }
    }
    function deleteTable(table) {
        if (!forms.canDelete(table)) return
        dialogs.showConfirmationDialog((d) => d.closeWith(false), (d) => { d.closeWith(true); screen.forms.deleteTable(table) },
                                       { message: t("are_you_sure_delete_tbl") })
    }
    function askAvailability(table, v) {
        if (!can("tables", "edit")) { Navigator.toNamed("/permissionDenied"); return }
        dialogs.showConfirmationDialog((d) => d.closeWith(false), (d) => { d.closeWith(true); screen.forms.setAvailability(table, v) },
                                       { message: t(v ? "are_you_sure_enable_tbl" : "are_you_sure_disable_tbl") })
    }
    property var editingTable: null
    Component {
        id: addChoice
        Column {
            property var dialog: null
            width: 280
            Button { objectName: "createBulkTables"; flat: true; width: parent.width; text: screen.t("crt_bulk_tbl")
                onClicked: dialogs.showTavoDialog(bulkBody, { barrier: true, width: Math.max(320, screen.width * 0.25) }) }
            Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }
            Button { objectName: "createOneByOne"; flat: true; width: parent.width; text: screen.t("create_one_by_one")
                onClicked: { screen.forms.startAdd(); screen.editingTable = null; dialogs.showTavoStickyButtonDialogBox(formButtons, formBody, { barrier: true }) } }
        }
    }
    Component {
        id: formButtons
        Button {
            property var dialog: null
            objectName: "tableFormSubmit"
            text: screen.t("submit")
            onClicked: if (screen.forms.submitTable(screen.editingTable === null, screen.editingTable)) dialog.closeWith(true)
        }
    }
    Component {
        id: formBody
        TableFormBody {
            id: tableForm
            adding: screen.editingTable === null; writes: screen.tableWrites; categories: screen.categories
            Shortcut { sequences: ["Return", "Enter"]; enabled: tableForm.visible
                onActivated: if (screen.focusInside(tableForm) && screen.forms.submitTable(screen.editingTable === null, screen.editingTable) && tableForm.dialog) tableForm.dialog.closeWith(true) }
        }
    }
    Component {
        id: bulkBody
        Column {
            property var dialog: null
            width: Math.max(300, screen.width * 0.25 - 8)
            spacing: 10
            padding: 10
            MyTextField { objectName: "tableCountField"; width: parent.width - 20; name: screen.t("tbl_count"); isRequired: true; keyboardType: "number"; autofocus: true
                numberRule: "wholeQuantity"
                text: screen.tableWrites.tableCountController; onEdited: (v) => screen.tableWrites.tableCountController = v
                validator: (v) => Number(v) > 200 ? screen.t("enr_vld_tbl_count") : "" }
            Shortcut { sequences: ["Return", "Enter"]; enabled: submitBulk.visible; onActivated: if (screen.focusInside(submitBulk.parent)) submitBulk.clicked() }
            Text { textFormat: Text.PlainText; text: LocalString.tr("tbl_category", LocalString.revision); font.bold: true }
            KComboBox {
                objectName: "bulkCategory"
                width: parent.width - 20
                // "No category", then the categories.
                readonly property var rows: screen.categories.tableCategories
                function choiceAt(i) { return i === 0 ? { id: null, name: LocalString.tr("no_category", LocalString.revision) } : rows.get(i - 1) }
                model: rows.count + 1
                delegate: ItemDelegate { required property int index; width: ListView.view ? ListView.view.width : implicitWidth
                    text: bulkCategoryBox.choiceAt(index).name }
                id: bulkCategoryBox
                displayText: currentIndex < 0 ? LocalString.tr("sel_cat", LocalString.revision) : choiceAt(currentIndex).name
                currentIndex: { const id = screen.tableWrites.tableCategoryId; for (let i = 0; i < rows.count + 1; ++i) if (String(choiceAt(i).id) === String(id)) return i; return -1 }
                onActivated: (i) => screen.tableWrites.tableCategoryId = choiceAt(i).id
            }
            Button { id: submitBulk; objectName: "bulkSubmit"; anchors.horizontalCenter: parent.horizontalCenter; width: screen.width * 0.4 > 300 ? 200 : 160
                text: screen.t("submit"); onClicked: if (screen.forms.submitBulk()) dialog.closeWith(true) }
        }
    }

    // ---- categories ---------------------------------------------------------------------------
    property var editingCategory: null
    function showCategoryDialog(category) {
        if (category && !category.id) { Utils.showToast(LocalString.tr("Invalid category data. Cannot edit.", LocalString.revision)); return }
        if (!can("tables", category ? "edit" : "add")) { Navigator.toNamed("/permissionDenied"); return }
        editingCategory = category
        if (category) categories.editCategory(category); else categories.clearForm()
        categories.isNameValidationOn = true
        dialogs.showTavoStickyButtonDialogBox(categoryButtons, categoryBody, { barrier: true, width: screen.width * 0.4, height: screen.height * 0.4 })
    }
    function deleteCategory(category) {
        if (!category.id) { Utils.showToast(LocalString.tr("Invalid category ID. Cannot delete.", LocalString.revision)); return }
        if (!can("tables", "delete")) { Navigator.toNamed("/permissionDenied"); return }
        dialogs.showConfirmationDialog((d) => d.closeWith(false), (d) => { d.closeWith(true); screen.categories.remove(category.id) },
                                       { message: LocalString.tr("del_cat_conf", LocalString.revision) })
    }
    Component {
        id: categoryBody
        Column {
            property var dialog: null
            width: Math.max(320, screen.width * 0.4 - 16)
            spacing: 10
            padding: 10
            MyTextField { objectName: "categoryNameField"; width: parent.width - 20; name: LocalString.tr("category_name_lbl", LocalString.revision); isRequired: true; autofocus: true
                text: screen.categories.nameController; onEdited: (v) => screen.categories.nameController = v
                validator: (v) => screen.categories.isNameValidationOn && String(v || "").trim() === "" ? "Category name is required" : "" }
            MyTextField { width: parent.width - 20; name: LocalString.tr("desc", LocalString.revision); maxLines: 3
                text: screen.categories.descriptionController; onEdited: (v) => screen.categories.descriptionController = v }
        }
    }
    Component {
        id: categoryButtons
        Button {
            id: saveButton
            property var dialog: null
            objectName: "categorySubmit"
            text: screen.categories.isSaving ? LocalString.tr("saving_dots", LocalString.revision) : screen.t("submit")
            onClicked: {
                if (screen.categories.isSaving) return
                if (screen.categories.nameController.trim() === "") return
                const editing = screen.editingCategory !== null
                if (!screen.can("tables", editing ? "edit" : "add")) { Navigator.toNamed("/permissionDenied"); return }
                screen.categories.save()
            }
            Connections {
                target: screen.categories
                function onSaved(ok) { if (ok && saveButton.dialog) { screen.categories.isNameValidationOn = false; saveButton.dialog.closeWith(true) } }
            }
        }
    }

    // ---- QR card ------------------------------------------------------------------------------
    property var qrTable: null
    property string qrReadyPath: ""
    readonly property var qrStore: store ? store.selectedStore : ({})
    function qrTableText(table) { return table ? (table.tableName ? table.tableName : String(table.tableNo)) : "" }
    function openQr(table) {
        qrTable = table
        console.log("Qr code is " + forms.qrContentFor(table))
        dialogs.showWebDialog(qrBody, { title: qrTableText(table), width: screen.width * 0.3 })
    }
    Component {
        id: qrBody
        Column {
            id: qr
            objectName: "tableQrCard"
            property var dialog: null
            width: Math.max(280, screen.width * 0.3 - 16)
            spacing: 8
            Rectangle {
                width: parent.width; height: 40; radius: 6; color: "#0E7CF4"
                Text { textFormat: Text.PlainText; objectName: "tableQrTitle"; x: 12; anchors.verticalCenter: parent.verticalCenter
                       width: parent.width - 110; elide: Text.ElideRight; color: "white"; font.bold: true; text: screen.qrTableText(screen.qrTable) }
                Row {
                    anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    RoundButton { objectName: "qrDownload"; width: 30; height: 30; text: "⭳"; palette.button: "white"; palette.buttonText: "#0E7CF4"
                                  ToolTip.visible: hovered; ToolTip.text: LocalString.tr("download_qr", LocalString.revision); onClicked: qr.capture(false) }
                    RoundButton { objectName: "qrShare"; width: 30; height: 30; text: "⤴"; palette.button: "white"; palette.buttonText: "#0E7CF4"
                                  ToolTip.visible: hovered; ToolTip.text: LocalString.tr("share_qr_code", LocalString.revision); onClicked: qr.capture(true) }
                }
            }
            Rectangle {
                id: card
                objectName: "tableQrCardArea"
                width: qr.width; height: cardColumn.height + 40
                radius: 12; color: "white"; clip: true
                Image { objectName: "tableQrBackground"; anchors.fill: parent; source: "qrc:/resources/images/menu_qr_background.svg"
                        fillMode: Image.Stretch; sourceSize.width: width; sourceSize.height: height }
                Column {
                    id: cardColumn
                    y: 20
                    width: parent.width
                    spacing: 10
                    Item { width: 1; height: screen.height * 0.1 }
                    Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 140; height: 140; color: "white"
                        QrCodeItem { objectName: "tableQrCode"; anchors.fill: parent; anchors.margins: 10; text: screen.forms.qrContentFor(screen.qrTable) } }
                    Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: qrText.implicitWidth + 20; height: 28; radius: 6; color: "#FFECB3"
                        Text { textFormat: Text.PlainText; id: qrText; anchors.centerIn: parent; font.bold: true; color: "#E65100"
                            text: screen.qrTableText(screen.qrTable) } }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 8
                        Rectangle {
                            width: 30; height: 30; radius: 6; clip: true; color: "transparent"
                            MyCachedNetworkImage { objectName: "tableQrLogo"; anchors.fill: parent
                                                   imageUrl: screen.qrStore && screen.qrStore.logo ? Utils.getImageUrl(screen.qrStore.logo) : "" }
                        }
                        Column {
                            spacing: 2
                            width: Math.min(implicitWidth, qr.width - 60)
                            Text { textFormat: Text.PlainText; objectName: "tableQrStoreName"; font.bold: true; text: screen.store ? screen.store.selectedStoreName : "" }
                            Text { textFormat: Text.PlainText; objectName: "tableQrAddress"; font.pixelSize: 10; color: "grey"; maximumLineCount: 2
                                   wrapMode: Text.Wrap; elide: Text.ElideRight; width: qr.width - 60
                                   text: screen.qrStore && screen.qrStore.address ? String(screen.qrStore.address) : "" }
                        }
                    }
                }
            }
            // The card as a temporary PNG, then the share or the download.
            function capture(share) {
                Utils.showLoading()
                const table = screen.qrTable
                const ok = card.grabToImage((result) => {
                    const file = screen.forms.grabPath()
                    const saved = file !== "" && result && result.saveToFile(file)
                    if (share) {
                        const outcome = screen.forms.shareQr(saved ? file : "", table)
                        screen.qrReadyPath = outcome.path
                        Utils.hideLoading()
                        if (outcome.status === "fallback")
                            dialogs.showTavoDialog(qrReadyDialog, { width: screen.width * 0.4 }).then(function() {})
                    } else {
                        screen.forms.downloadQr(saved ? file : "", table)
                        Utils.hideLoading()
                    }
                })
                if (!ok) { Utils.hideLoading(); Utils.showToast(share ? LocalString.tr("qr_unable_share", LocalString.revision) : LocalString.tr("qr_capture_failed", LocalString.revision)) }
            }
        }
    }
    Component {
        id: qrReadyDialog
        Column {
            id: ready
            objectName: "tableQrReadyDialog"
            property var dialog: null
            padding: 20
            spacing: 10
            Text { textFormat: Text.PlainText; text: LocalString.tr("qr_ready", LocalString.revision); font.bold: true; font.pixelSize: 18 }
            Text { textFormat: Text.PlainText; text: LocalString.tr("qr_text_copied", LocalString.revision) }
            Text { textFormat: Text.PlainText; text: LocalString.tr("qr_saved_at", LocalString.revision) }
            TextEdit { objectName: "tableQrReadyPath"; readOnly: true; selectByMouse: true; font.pixelSize: 12; text: screen.qrReadyPath
                       width: screen.width * 0.35; wrapMode: TextEdit.WrapAnywhere }
            Row {
                spacing: 10
                CustomButtons { objectName: "tableQrOpenLocation"; label: LocalString.tr("qr_open_location", LocalString.revision); icon: "folder_open"
                                onTapped: screen.forms.openFileLocation(screen.qrReadyPath) }
                CustomButtons { objectName: "tableQrReadyOk"; label: LocalString.tr("ok", LocalString.revision); onTapped: if (ready.dialog) ready.dialog.closeWith(true) }
            }
        }
    }
}
