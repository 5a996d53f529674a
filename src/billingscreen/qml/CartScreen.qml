import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The point-of-sale screen: price categories, search, categories and the product grid on the left, the
// checkout panel on the right. Keyboard: the search field has the focus at open and Enter there adds the
// highlighted product; Down goes to the grid, arrows move through it, Enter adds, + and - change the
// quantity, Esc returns to the search; after an add the focus is back in the search. Ctrl+C goes to
// the categories (arrows, Enter picks one), Ctrl+Enter creates the order (or the KOT), Ctrl+H holds the
// cart, Ctrl+Shift+H lists the held carts, Ctrl+D opens the bill discount, Ctrl+E edits the last cart
// line, Ctrl+M, Ctrl+S or Ctrl+F focuses the search. A scanner works whatever has the focus.
Rectangle {
    id: screen
    objectName: "cartScreen"
    color: "#F5F7FA"
    property var table: null
    property bool isOrderMode: true
    property bool showBackButton: true
    // The appointment picker ("create", "edit" or "bill"): the appointment summary replaces the checkout.
    property string appointmentMode: ""
    // An appointment's bill that edits an order already made ("Edit Order").
    property bool appointmentEdit: false
    property string appointmentId: ""
    readonly property bool appointment: appointmentMode !== ""
    // The sale is done and the page should go (a new table order): a host that shows this screen
    // inside itself (the table board, the billing page) closes it; a pushed route is popped.
    signal closeRequested()
    function leavePage() {
        vm.closeReset()
        if (Navigator.currentRoute === "/cartScreen")
            Navigator.pop()
        else
            closeRequested()
    }
    readonly property var sale: Registry.get("Sale")
    readonly property var submission: Registry.get("OrderSubmission")
    readonly property var holding: Registry.get("SaleHolding")
    readonly property var inventory: Registry.get("InventoryController")
    readonly property var fields: Registry.get("ProductFormState")
    readonly property real windowWidth: Window.width > 0 ? Window.width : width
    readonly property real windowHeight: Window.height > 0 ? Window.height : height
    readonly property bool narrow: windowWidth < 600
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    // The invoice of the sale just made closed: the keyboard is back in the search, for the next sale.
    Connections {
        target: screen.submission
        ignoreUnknownSignals: true
        function onInvoiceOpenChanged() {
            if (screen.submission && !screen.submission.invoiceOpen && screen.visible)
                Qt.callLater(screen.focusSearch)
        }
    }

    // The page the screen was opened on: a page pushed over it (the product editor) stops the scanner
    // until it goes. Dialogs over the screen leave it on.
    property string openRoute: ""
    property bool opened: false
    // After the page's first frame the catalogue's first page is read, after the next its cards are made:
    // the page's build, the read and the cards are three shorter holds of the window instead of one long one.
    property bool cardsShown: false
    property bool firstPageAsked: false
    function nextOpeningStep() {
        if (!firstPageAsked) {
            firstPageAsked = true
            vm.showFirstPage()
        } else {
            cardsShown = true
        }
    }
    onCardsShownChanged: if (!firstPageAsked) { firstPageAsked = true; vm.showFirstPage() }
    Connections {
        target: screen.Window.window
        enabled: !screen.cardsShown
        function onAfterAnimating() { Qt.callLater(screen.nextOpeningStep) }
    }
    // A window drawing no frame (hidden) takes the steps all the same.
    Timer { interval: 100; repeat: true; running: !screen.cardsShown; onTriggered: screen.nextOpeningStep() }
    // Until the checkout panel is made the cards' texts are made over frames too.
    readonly property bool opening: !checkoutPanel.item
    CartScreenModel {
        id: vm
        isOrderMode: screen.isOrderMode
        appointment: screen.appointment
        table: screen.table
        scannerActive: screen.visible && screen.opened && Navigator.currentRoute === screen.openRoute
        shown: screen.visible
        scannerScope: screen
        onVariantDialogRequested: row => screen.appointment ? apptVariantDialog.openFor(row) : variantDialog.openFor(row)
        onWeightDialogRequested: dialog => weightDialog.openWith(dialog)
        onUnitDialogRequested: dialog => unitDialog.openWith(dialog)
        onAddOnPickerRequested: picker => addOnDialog.openWith(picker, vm)
        onCustomerTypeScrollRequested: position => {
            if (position >= 0)
                typeRow.contentX = Math.min(Math.max(0, typeRow.contentWidth - typeRow.width),
                                            position * (screen.windowWidth * 0.1 + 4))
        }
    }

    Component.onCompleted: {
        const args = Navigator.arguments
        if (Navigator.currentRoute === "/cartScreen" && args && typeof args === "object") {
            if (args.table !== undefined)
                screen.table = args.table
            if (args.isOrderMode !== undefined)
                screen.isOrderMode = args.isOrderMode
        }
        screen.openRoute = Navigator.currentRoute
        screen.opened = true
        vm.open()
        Qt.callLater(() => { vm.afterFirstFrame(); searchField.forceActiveFocus(); lineEdit.prepare() })
    }

    // Shown again for a new sale by a page that kept it (the desktop's Create Sale): what the opening does
    // afresh (the sale's mode, the store's lists, the whole catalogue unsearched, the panel's start, the
    // keyboard in the search); nothing is made again.
    function reopen() {
        screen.openRoute = Navigator.currentRoute
        vm.reopen()
        if (vm.listingKept())
            grid.positionViewAtBeginning()
        if (checkoutPanel.item)
            checkoutPanel.item.model.restart()
        Qt.callLater(() => { vm.afterFirstFrame(); vm.showFirstPage(); searchField.forceActiveFocus() })
    }
    function fetchPrinters() { vm.fetchPrinters() }
    function focusSearch() { searchField.forceActiveFocus(); searchField.selectAll() }
    // The appointment picker empties the cart's lines to change menus; it asks first when a product line
    // is among them.
    function switchMenu(id) {
        if (vm.menuSwitchNeedsQuestion(id)) { menuSwitchDialog.popup().menuId = id; menuSwitchDialog.open() }
        else vm.switchMenuClearingCart(id)
    }
    // Adds the product of a grid row and puts the focus back in the search, its text selected, so the
    // next typed name replaces it.
    function addRow(row) {
        if (row < 0 || row >= grid.count)
            return
        grid.currentIndex = row
        vm.tapProduct(row)
        // A dialog opened by the tap keeps the keyboard.
        for (let f = screen.Window.activeFocusItem; f; f = f.parent)
            if (f === screen) { focusSearch(); return }
    }
    function focusCategories() {
        categoryList.forceActiveFocus()
        if (categoryList.currentIndex < 0 && categoryList.count > 0)
            categoryList.currentIndex = 0
    }
    // The create action of the checkout panel: CREATE for an order, CREATE KOT for a table's kitchen.
    function createOrder() {
        // Pressed while the checkout panel is still being made: it is finished now, so the press is kept.
        if (!checkoutPanel.item && checkoutPanel.status === Loader.Loading)
            checkoutPanel.asynchronous = false
        const m = checkoutPanel.item ? checkoutPanel.item.model : null
        if (!m || !screen.submission || !screen.submission.isOrderButtonEnabled || m.busy)
            return
        if (m.orderMode)
            m.tapOrderButton(3)
        else
            m.tapKotButton(false)
    }
    function holdTap() {
        const outcome = vm.holdTapped()
        if (outcome === "duplicate")
            alreadyHeldDialog.open()
        else if (outcome === "name")
            holdNameDialog.open()
    }

    // The product editor opened from the toolbar: when it closes, the listing starts again.
    Connections {
        id: editorWatch
        property bool open: false
        property int depth: 0
        target: Navigator
        function onStackChanged() {
            if (editorWatch.open && Navigator.depth <= editorWatch.depth) {
                editorWatch.open = false
                vm.refreshAfterEditor()
            }
        }
    }

    Shortcut { sequences: ["Ctrl+M", "Ctrl+S", "Ctrl+F"]; enabled: screen.visible; onActivated: screen.focusSearch() }
    Shortcut { sequence: "Ctrl+H"; enabled: screen.visible && screen.isOrderMode; onActivated: screen.holdTap() }
    Shortcut { sequence: "Ctrl+Shift+H"; enabled: screen.visible && screen.isOrderMode; onActivated: heldCartsDialog.openList() }
    Shortcut { sequence: "Ctrl+D"; enabled: screen.visible; onActivated: billDiscountDialog.open() }
    Shortcut {
        sequence: "Ctrl+E"
        enabled: screen.visible && screen.sale && screen.sale.lineCount > 0
        onActivated: lineEdit.openLine(screen.sale.lineCount - 1)
    }
    Shortcut { sequence: "Ctrl+G"; enabled: screen.visible; onActivated: { grid.forceActiveFocus(); if (grid.currentIndex < 0) grid.currentIndex = 0 } }
    Shortcut { sequences: ["Ctrl+Return", "Ctrl+Enter"]; enabled: screen.visible && !screen.appointment; onActivated: screen.createOrder() }
    // A text field keeps Ctrl+C for copying a selection; the search field hands it on when nothing is selected.
    Shortcut { sequence: "Ctrl+C"; enabled: screen.visible; onActivated: screen.focusCategories() }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // ---- toolbar --------------------------------------------------------------------------
        Rectangle {
            objectName: "cartToolbar"
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            color: "white"
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 8
                // The picker's close mark stands over the toolbar's right end.
                anchors.rightMargin: screen.appointment ? 52 : 8
                spacing: 8
                ToolButton {
                    objectName: "cartBackButton"
                    visible: screen.showBackButton && Navigator.currentRoute === "/cartScreen"
                    text: "←"; font.pixelSize: 20; focusPolicy: Qt.NoFocus
                    onClicked: { vm.closeReset(); Navigator.pop() }
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "cartTitle"
                    text: screen.appointmentMode === "create" ? LocalString.tr("appt_create", LocalString.revision)
                        : screen.appointmentMode === "edit" ? LocalString.tr("appt_edit_title", LocalString.revision)
                        : screen.appointmentMode === "bill" ? LocalString.tr(screen.appointmentEdit ? "edit_order" : "cre_ord", LocalString.revision) : vm.title
                    font.bold: true; font.pixelSize: 18; color: "#212529"
                    elide: Text.ElideRight
                    Layout.maximumWidth: screen.width * 0.18
                }
                Item { Layout.fillWidth: true }
                Rectangle {
                    objectName: "customerTypeSelector"
                    visible: vm.showCustomerTypes && !screen.appointment
                    Layout.preferredWidth: screen.windowWidth * 0.4
                    Layout.maximumWidth: screen.width * 0.45
                    Layout.preferredHeight: 35
                    border.color: "#BDBDBD"; radius: 6; clip: true
                    ListView {
                        id: typeRow
                        anchors.fill: parent; anchors.margins: 2
                        orientation: ListView.Horizontal
                        model: vm.customerTypeChips
                        boundsBehavior: Flickable.StopAtBounds
                        Behavior on contentX { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
                        delegate: Item {
                            readonly property var chip: model.record
                            width: screen.windowWidth * 0.1 + 4; height: typeRow.height
                            Rectangle {
                                objectName: "customerType_" + chip.type
                                anchors.fill: parent; anchors.leftMargin: 2; anchors.rightMargin: 2
                                radius: 4
                                color: chip.selected ? "#43A047" : "white"
                                Label {
                                    textFormat: Text.PlainText
                                    anchors.centerIn: parent; width: parent.width - 4
                                    text: chip.label; font.bold: true; font.pixelSize: 11
                                    horizontalAlignment: Text.AlignHCenter; elide: Text.ElideRight
                                    color: chip.selected ? "white" : "#43A047"
                                }
                                MouseArea { anchors.fill: parent; onClicked: vm.selectCustomerType(chip.type) }
                            }
                        }
                    }
                }
                // The booking type of an appointment.
                Row {
                    objectName: "bookingTypeChips"
                    visible: screen.appointment
                    spacing: 4
                    Repeater {
                        model: screen.appointment ? AppointmentScreens.appointmentController().appointmentTypes : []
                        Rectangle {
                            required property string modelData
                            readonly property bool chosen: AppointmentScreens.appointmentController().selectedAppointmentType === modelData
                            objectName: "bookingType_" + modelData
                            readonly property string typeKey: "appt_type_" + modelData // appt_type_IN_STORE ...
                            width: typeLabel.implicitWidth + 16; height: 32; radius: 16
                            color: chosen ? "#0E7CF4" : "white"; border.color: "#0E7CF4"
                            Text { textFormat: Text.PlainText; id: typeLabel; anchors.centerIn: parent; text: LocalString.tr(parent.typeKey, LocalString.revision); color: parent.chosen ? "white" : "#0E7CF4"; font.pixelSize: 11; font.bold: true }
                            MouseArea { anchors.fill: parent; onClicked: AppointmentScreens.appointmentController().chooseType(modelData) }
                        }
                    }
                }
                Rectangle {
                    objectName: "tableChip"
                    visible: vm.tableChipText !== ""
                    color: "#0E7CF4"; radius: 6
                    Layout.preferredHeight: 35
                    Layout.preferredWidth: chipText.implicitWidth + 20
                    Label {
                        textFormat: Text.PlainText
                        id: chipText
                        objectName: "tableChipLabel"
                        anchors.centerIn: parent
                        color: "white"; font.bold: true
                        text: vm.mergedTablesText !== "" ? "⛓ " + vm.mergedTablesText + " ⓘ" : vm.tableChipText
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: vm.mergedTablesText !== ""
                        onClicked: mergedDialog.popup().openInfo()
                    }
                }
                Button {
                    objectName: "addProductButton"
                    // The picker's toolbar holds the booking types and the delete button only.
                    visible: !vm.isEditMode && !screen.appointment
                    focusPolicy: Qt.NoFocus
                    text: "+ " + LocalString.tr(storeIsService ? "add_services" : "add_product", LocalString.revision)
                    readonly property bool storeIsService: {
                        const s = Registry.get("StoreController")
                        return s ? s.isServiceProvider === true : false
                    }
                    palette.button: "#0E7CF4"; palette.buttonText: "white"
                    onClicked: {
                        if (!Utils.checkForPermission("product", "add")) { Navigator.toNamed("/permissionDenied"); return }
                        if (screen.fields) { screen.fields.clearProductControllers(); screen.fields.clearVariantControllerList() }
                        editorWatch.depth = Navigator.depth
                        if (Navigator.toNamed("/addProduct"))
                            editorWatch.open = true
                    }
                }
                ToolButton {
                    objectName: "clearCartButton"
                    focusPolicy: Qt.NoFocus
                    text: "🗑"; font.pixelSize: 22
                    palette.buttonText: "#E53935"
                    onClicked: clearDialog.open()
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            // ---- product side ---------------------------------------------------------------------
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 6
                Item { Layout.preferredHeight: 4 }

                ListView {
                    id: priceBar
                    objectName: "priceCategoryBar"
                    visible: vm.priceChips.count > 0
                    Layout.preferredHeight: visible ? 35 : 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    orientation: ListView.Horizontal
                    spacing: 5; clip: true
                    model: vm.priceChips
                    delegate: Rectangle {
                        id: chip
                        required property var record
                        objectName: "priceChip_" + chip.record.id
                        width: Math.max(90, screen.windowWidth * 0.1); height: 35; radius: 6
                        color: chip.record.selected ? "#FFB500" : "white"
                        border.color: "#DDDDDD"
                        Label { textFormat: Text.PlainText; anchors.centerIn: parent; text: chip.record.name; font.bold: true; elide: Text.ElideRight; width: parent.width - 8; horizontalAlignment: Text.AlignHCenter }
                        MouseArea { anchors.fill: parent; onClicked: screen.appointment ? screen.switchMenu(chip.record.id) : vm.selectPriceCategory(chip.record.id) }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 8; Layout.rightMargin: 8
                    spacing: 8
                    TextField {
                        id: searchField
                        objectName: "cartSearchField"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 44
                        placeholderText: screen.t("search_by_prod_name")
                        leftPadding: 34
                        rightPadding: vm.searchText !== "" ? 34 : 8
                        text: vm.searchText
                        onTextEdited: { vm.setSearch(text); grid.currentIndex = text !== "" ? 0 : -1 }
                        Keys.onDownPressed: { grid.forceActiveFocus(); if (grid.currentIndex < 0) grid.currentIndex = 0 }
                        Keys.onReturnPressed: if (grid.count > 0 && text !== "") screen.addRow(Math.max(0, grid.currentIndex))
                        Keys.onEnterPressed: if (grid.count > 0 && text !== "") screen.addRow(Math.max(0, grid.currentIndex))
                        Keys.onPressed: event => {
                            if (event.key === Qt.Key_C && (event.modifiers & Qt.ControlModifier) && selectedText === "") {
                                screen.focusCategories(); event.accepted = true
                            }
                        }
                        Keys.onEscapePressed: if (text !== "") vm.clearSearch()
                        Label { textFormat: Text.PlainText; text: "🔍"; anchors.left: parent.left; anchors.leftMargin: 10; anchors.verticalCenter: parent.verticalCenter }
                        ToolButton {
                            objectName: "clearSearchButton"
                            visible: vm.searchText !== ""
                            anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                            text: "×"; focusPolicy: Qt.NoFocus
                            onClicked: { vm.clearSearch(); searchField.forceActiveFocus() }
                        }
                    }
                    Item {
                        objectName: "holdButton"
                        visible: screen.isOrderMode
                        Layout.preferredWidth: 90
                        Layout.preferredHeight: 56
                        Column {
                            anchors.centerIn: parent
                            spacing: 1
                            Rectangle {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 34; height: 34; radius: 17
                                color: Qt.rgba(0xEC / 255, 0x71 / 255, 0x38 / 255, 0.82)
                                Label { textFormat: Text.PlainText; anchors.centerIn: parent; text: "⏳"; color: "white" }
                            }
                            Label {
                                textFormat: Text.PlainText
                                objectName: "holdCount"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: vm.holdCartCount + " " + screen.t("hold_cart")
                                font.bold: true; font.pixelSize: 11; color: "#EC7138"
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: holdClick.restart()
                            onDoubleClicked: { holdClick.stop(); heldCartsDialog.openList() }
                        }
                        Timer { id: holdClick; interval: 250; onTriggered: screen.holdTap() }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 4

                    ListView {
                        id: categoryList
                        objectName: "categoryList"
                        Layout.preferredWidth: screen.windowWidth * (screen.narrow ? 0.2 : 0.1)
                        Layout.fillHeight: true
                        clip: true; spacing: 4
                        model: vm.categories
                        footer: Item { height: 200; width: 1 }
                        currentIndex: -1
                        keyNavigationEnabled: true
                        Keys.onReturnPressed: pickCurrent()
                        Keys.onEnterPressed: pickCurrent()
                        Keys.onEscapePressed: screen.focusSearch()
                        function pickCurrent() {
                            const c = vm.categories.get(currentIndex)
                            if (c.id !== undefined) vm.selectCategory(c.id)
                            screen.focusSearch()
                        }
                        Rectangle { anchors.fill: parent; color: "#B5CEE9"; z: -1 }
                        delegate: Rectangle {
                            id: cat
                            required property var record
                            objectName: "category_" + cat.record.id
                            width: categoryList.width - 6; x: 3
                            height: Math.max(44, catLabel.implicitHeight + 16)
                            radius: 6
                            color: cat.record.selected ? "#0E7CF4" : "white"
                            border.color: categoryList.activeFocus && ListView.isCurrentItem ? "#FFB500"
                                                                                           : cat.record.selected ? "#0E7CF4" : "#BDBDBD"
                            border.width: categoryList.activeFocus && ListView.isCurrentItem ? 3 : 1
                            Text {
                                textFormat: Text.PlainText
                                id: catLabel
                                anchors.centerIn: parent; width: parent.width - 8
                                text: cat.record.name; font.bold: true; font.pixelSize: 13
                                wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                                horizontalAlignment: Text.AlignHCenter
                                color: cat.record.selected ? "white" : "#212529"
                            }
                            MouseArea { anchors.fill: parent; onClicked: vm.selectCategory(cat.record.id) }
                        }
                    }

                    Item {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        BusyIndicator { anchors.centerIn: parent; running: vm.isLoading; visible: running }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "noProducts"
                            anchors.centerIn: parent
                            visible: !vm.isLoading && screen.cardsShown && grid.count === 0
                            text: LocalString.tr("no_data_found", LocalString.revision); color: "grey"
                        }
                        GridView {
                            id: grid
                            objectName: "productGrid"
                            anchors.fill: parent
                            anchors.rightMargin: 4
                            visible: !vm.isLoading
                            clip: true
                            readonly property int columns: vm.columnsFor(screen.windowWidth)
                            cellWidth: width / columns
                            cellHeight: screen.windowHeight * 0.13
                            cacheBuffer: 0
                            // A card scrolled out or removed is kept for the next row it shows.
                            reuseItems: true
                            boundsBehavior: Flickable.StopAtBounds
                            currentIndex: -1
                            keyNavigationEnabled: true
                            model: screen.cardsShown ? vm.grid : null
                            Connections { target: vm.grid; function onReplaced() { grid.positionViewAtBeginning() } }
                            onContentYChanged: vm.onScrolled(contentY - originY, Math.max(0, contentHeight - height))
                            Keys.onReturnPressed: screen.addRow(currentIndex)
                            Keys.onEnterPressed: screen.addRow(currentIndex)
                            Keys.onEscapePressed: screen.focusSearch()
                            Keys.onPressed: event => {
                                if (currentIndex < 0)
                                    return
                                if (event.text === "+" || event.text === "=") { vm.tapProduct(currentIndex); event.accepted = true }
                                else if (event.text === "-") { vm.decreaseProduct(currentIndex); event.accepted = true }
                                else if (event.key === Qt.Key_Up && currentIndex < columns) { screen.focusSearch(); event.accepted = true }
                            }
                            delegate: ProductCard {
                                incubate: screen.opening
                                width: grid.cellWidth - 3
                                height: screen.windowHeight * 0.12
                                current: GridView.isCurrentItem && (grid.activeFocus || searchField.activeFocus && searchField.text !== "")
                                onTapped: { grid.currentIndex = index; vm.tapProduct(index) }
                                onLongPressed: vm.longPressProduct(index)
                                onPriceTapped: { if (screen.appointment) { apptItems.editProduct(index, true) } else { grid.currentIndex = index; vm.tapProduct(index) } }
                                onPencil: screen.appointment ? apptItems.editProduct(index, false) : vm.pencilProduct(index)
                                onStar: vm.toggleFavorite(index)
                            }
                        }
                        Rectangle {
                            anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
                            height: 50; visible: vm.isLoadingMore
                            color: Qt.rgba(1, 1, 1, 0.8)
                            BusyIndicator { anchors.centerIn: parent; running: parent.visible; height: 40 }
                        }
                    }
                }
            }

            // ---- checkout panel -------------------------------------------------------------------
            // Under 600 wide the checkout takes more of the window (31 % of 560 left its totals' and buttons' words
            // a column a word wide in Bengali); the products' grid gives way.
            Item {
                objectName: "checkoutColumn"
                Layout.preferredWidth: screen.windowWidth * (screen.narrow ? 0.4 : 0.31)
                Layout.maximumWidth: screen.width * 0.45
                Layout.fillHeight: true
                Loader {
                    anchors.fill: parent
                    active: screen.appointment
                    sourceComponent: AppointmentSummaryScreen { mode: screen.appointmentMode; appointmentId: screen.appointmentId
                                                                onEditLineRequested: (index) => lineEdit.openLine(index) }
                }
                // Made over the frames after the product side's first (the opening holds no frame long). A
                // booking's screen makes it at once: the panel's start sets the sale's mode, which the booking's
                // own summary then turns to a ticket (made later, it would price the booking as an order).
                Loader {
                    id: checkoutPanel
                    readonly property var model: item ? item.model : null
                    visible: !screen.appointment
                    anchors.fill: parent
                    anchors.topMargin: screen.windowHeight * 0.01
                    anchors.bottomMargin: screen.windowHeight * 0.01
                    asynchronous: !screen.appointment
                    // Sized by binding: an item made asynchronously keeps its own (content) height otherwise,
                    // and its action bar falls below the window.
                    sourceComponent: CartSummaryScreen {
                        objectName: "cartSummaryPanel"
                        width: checkoutPanel.width
                        height: checkoutPanel.height
                        table: vm.hasResolvedTable ? vm.table : null
                        isOrder: screen.sale ? screen.sale.isOrderMode : screen.isOrderMode
                        onEditLineRequested: (index) => lineEdit.openLine(index)
                        onLeavePageRequested: screen.leavePage()
                    }
                }
            }
        }
    }

    // ---- dialogs ------------------------------------------------------------------------------------
    // Each add dialog gives the focus back to the search when it closes.
    LazyPopup { id: variantDialog; sourceComponent: VariantDialog { screenModel: vm; onClosed: screen.focusSearch() } }
    // The appointment picker's own variant and "Edit Quantity / Price" dialogs.
    AppointmentItemDialogs {
        id: apptItems
        onEditRequested: (row, variantId) => apptPriceDialog.openFor(row, variantId)
        onAddRequested: (row, variantId) => variantId === undefined || variantId === null ? vm.pencilProduct(row) : vm.addVariant(row, variantId)
    }
    LazyPopup { id: apptVariantDialog; sourceComponent: AppointmentVariantDialog { items: apptItems; screenModel: vm; onClosed: screen.focusSearch() } }
    LazyPopup { id: apptPriceDialog; sourceComponent: AppointmentPriceDialog { items: apptItems; onClosed: screen.focusSearch() } }
    LazyPopup { id: weightDialog; sourceComponent: WeightDialog { onClosed: screen.focusSearch() } }
    LazyPopup { id: unitDialog; sourceComponent: UnitDialog { onClosed: screen.focusSearch() } }
    LazyPopup { id: addOnDialog; sourceComponent: AddOnPickerDialog { onClosed: screen.focusSearch() } }
    LazyPopup { id: heldCartsDialog; sourceComponent: HeldCartsDialog { screenModel: vm } }
    LazyPopup { id: billDiscountDialog; sourceComponent: BillDiscountDialog {} }
    // The line editor is made over the frames after the first (its model asks for the line settings).
    LazyPopup {
        id: lineEdit
        sourceComponent: CartProductEdit {
            onLooseDialogRequested: (model, kind) => kind === "weight" ? weightDialog.openWith(model) : unitDialog.openWith(model)
        }
    }

    LazyPopup {
        id: mergedDialog
        sourceComponent: Popup {
            id: mergedDialogBox
            objectName: "mergedTablesDialog"
            DialogKeys.onReturnPressed: mergedDialogBox.close()
            DialogKeys.onEscapePressed: mergedDialogBox.close()
            property var info: ({})
            parent: Overlay.overlay
            modal: true
            width: Math.min(screen.windowWidth * (screen.narrow ? 0.9 : 0.35), 520)
            height: Math.min(screen.windowHeight * 0.5, implicitHeight)
            x: (screen.windowWidth - width) / 2
            y: (screen.windowHeight - height) / 2
            padding: 14
            background: Rectangle { radius: 15; color: "white" }
            function openInfo() { info = vm.mergedTablesInfo(); if (info.main !== undefined) open() }
            contentItem: ColumnLayout {
                spacing: 8
                RowLayout {
                    Text { textFormat: Text.PlainText; text: "⛓"; color: "#0E7CF4" }
                    Text { textFormat: Text.PlainText; text: screen.t("merged_tables"); font.bold: true; Layout.fillWidth: true }
                    Text { textFormat: Text.PlainText; text: "★ " + screen.t("table") + " " + (mergedDialogBox.info.main || ""); font.bold: true }
                    Rectangle { radius: 4; color: "#E3F2FD"; width: mainTag.implicitWidth + 8; height: mainTag.implicitHeight + 4
                        Text { textFormat: Text.PlainText; id: mainTag; anchors.centerIn: parent; text: screen.t("main_tag"); font.pixelSize: 10 } }
                    RoundButton { text: "×"; width: 24; height: 24; palette.button: "#E53935"; palette.buttonText: "white"; onClicked: mergedDialogBox.close() }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
                GridLayout {
                    columns: 4
                    visible: (mergedDialogBox.info.others || []).length > 0
                    Repeater {
                        model: mergedDialogBox.info.others || []
                        Rectangle {
                            Layout.fillWidth: true; height: 36; color: "#F5F5F5"; border.color: "#BDBDBD"; radius: 4
                            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: screen.t("table") + " " + modelData; elide: Text.ElideRight }
                        }
                    }
                }
                Text { textFormat: Text.PlainText; visible: (mergedDialogBox.info.others || []).length === 0; text: screen.t("no_other_merged"); color: "grey"; Layout.alignment: Qt.AlignHCenter }
                Button { Layout.fillWidth: true; text: screen.t("close_caps"); highlighted: true; onClicked: mergedDialogBox.close() }
            }
        }
    }

    LazyPopup {
        id: clearDialog
        sourceComponent: Dialog {
            id: clearDialogBox
            objectName: "clearCartDialog"
            parent: Overlay.overlay
            anchors.centerIn: parent
            // A fixed width: a title and a button box sized from the dialog loop otherwise.
            width: Math.max(340, screen.windowWidth * 0.3)
            modal: true
            title: LocalString.tr("confirmation", LocalString.revision)
            Label { textFormat: Text.PlainText; text: vm.isEditMode || screen.appointment ? LocalString.tr("del_conf", LocalString.revision) : screen.t("clr_cart_q") }
            standardButtons: Dialog.No | Dialog.Yes
            onAboutToShow: {
                standardButton(Dialog.Yes).text = LocalString.tr("yes", LocalString.revision)
                standardButton(Dialog.No).text = LocalString.tr("no", LocalString.revision)
                footer.buttonLayout = DialogButtonBox.GnomeLayout // No on the left, Yes on the right, as every question
            }
            onAccepted: vm.clearCartConfirmed()
            onOpened: standardButton(Dialog.Yes).forceActiveFocus()
            onClosed: screen.focusSearch()
            // Enter presses the focused answer (Yes unless Tab moved to No); Escape is No.
            Shortcut {
                sequences: ["Return", "Enter"]
                enabled: clearDialogBox.visible
                onActivated: clearDialogBox.standardButton(Dialog.No).activeFocus ? clearDialogBox.reject() : clearDialogBox.accept()
            }
        }
    }

    LazyPopup {
        id: menuSwitchDialog
        sourceComponent: Dialog {
            id: menuSwitchDialogBox
            objectName: "menuSwitchDialog"
            property int menuId: 0
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: Math.max(340, screen.windowWidth * 0.3)
            modal: true
            title: LocalString.tr("confirmation", LocalString.revision)
            Label { textFormat: Text.PlainText; width: parent.width; wrapMode: Text.Wrap; text: screen.t("appt_switch_menu_q") }
            standardButtons: Dialog.No | Dialog.Yes
            onAboutToShow: {
                standardButton(Dialog.Yes).text = LocalString.tr("yes", LocalString.revision)
                standardButton(Dialog.No).text = LocalString.tr("no", LocalString.revision)
                footer.buttonLayout = DialogButtonBox.GnomeLayout // No on the left, Yes on the right, as every question
            }
            onAccepted: vm.switchMenuClearingCart(menuId)
            onOpened: standardButton(Dialog.Yes).forceActiveFocus()
            onClosed: screen.focusSearch()
            Shortcut {
                sequences: ["Return", "Enter"]
                enabled: menuSwitchDialogBox.visible
                onActivated: menuSwitchDialogBox.standardButton(Dialog.No).activeFocus ? menuSwitchDialogBox.reject() : menuSwitchDialogBox.accept()
            }
        }
    }

    LazyPopup {
        id: holdNameDialog
        sourceComponent: Dialog {
            id: holdNameDialogBox
            objectName: "holdNameDialog"
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: Math.max(320, screen.windowWidth * 0.3)
            modal: true
            title: screen.t("hold_cart")
            onOpened: { holdName.text = ""; holdName.forceActiveFocus() }
            onClosed: screen.focusSearch()
            ColumnLayout {
                anchors.fill: parent
                TextField {
                    id: holdName
                    objectName: "holdNameField"
                    Layout.fillWidth: true
                    placeholderText: screen.t("cart_name_hint")
                    Keys.onReturnPressed: holdNameDialogBox.accept()
                    Keys.onEnterPressed: holdNameDialogBox.accept()
                }
                Label { textFormat: Text.PlainText; text: screen.t("cart_name_opt"); color: "grey"; font.pixelSize: 11 }
            }
            footer: DialogButtonBox {
                Button { objectName: "holdNameConfirm"; text: screen.t("hold_cart"); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
            }
            onAccepted: vm.holdWithName(holdName.text)
        }
    }

    LazyPopup {
        id: alreadyHeldDialog
        sourceComponent: Dialog {
            id: alreadyHeldDialogBox
            objectName: "alreadyHeldDialog"
            DialogKeys.onReturnPressed: holdAgainButton.clicked()
            DialogKeys.onEscapePressed: alreadyHeldDialogBox.close()
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: Math.max(340, screen.windowWidth * 0.35)
            modal: true
            title: screen.t("cart_already_held")
            onOpened: holdAgainButton.forceActiveFocus()
            ColumnLayout {
                anchors.fill: parent
                spacing: 8
                Label { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.Wrap; text: screen.t("cart_in_hold_q") }
                Button {
                    id: holdAgainButton
                    objectName: "holdAgainButton"
                    Layout.fillWidth: true; text: screen.t("hold_again"); highlighted: true
                    onClicked: { alreadyHeldDialogBox.close(); if (vm.holdAgain() === "name") holdNameDialog.open() }
                    Keys.onReturnPressed: clicked()
                }
                Button {
                    objectName: "holdNoButton"
                    Layout.fillWidth: true; text: screen.t("no")
                    onClicked: alreadyHeldDialogBox.close()
                    Keys.onReturnPressed: clicked()
                }
                Button {
                    objectName: "holdClearButton"
                    Layout.fillWidth: true; text: screen.t("clr_cart"); palette.buttonText: "#E53935"
                    onClicked: { alreadyHeldDialogBox.close(); clearHeldConfirm.open() }
                    Keys.onReturnPressed: clicked()
                }
            }
        }
    }

    // What a held-cart restore could not bring back: "Partial Restore" or "Restore Failed".
    Connections {
        target: screen.holding
        enabled: screen.visible
        function onRestoreReportRequested(title, summary, issues, failed) { restoreReport.popup().show(title, summary, issues, failed) }
    }
    LazyPopup {
        id: restoreReport
        sourceComponent: Dialog {
            id: restoreReportBox
            objectName: "restoreReportDialog"
            DialogKeys.onReturnPressed: restoreReportBox.accept()
            DialogKeys.onEscapePressed: restoreReportBox.accept()
            property string summary: ""
            property var issues: []
            property bool failed: false
            function show(t, s, list, f) { title = t; summary = s; issues = list || []; failed = f; open() }
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: Math.min(Math.max(360, screen.windowWidth * 0.35), screen.windowWidth - 24)
            modal: true
            onOpened: restoreOk.forceActiveFocus()
            onClosed: screen.focusSearch()
            ColumnLayout {
                anchors.fill: parent
                spacing: 8
                Label { textFormat: Text.PlainText; objectName: "restoreReportSummary"; Layout.fillWidth: true; wrapMode: Text.Wrap; font.bold: true; text: restoreReportBox.summary }
                Label { textFormat: Text.PlainText; visible: restoreReportBox.issues.length > 0; text: LocalString.tr("restore_issues_found", LocalString.revision); font.bold: true }
                Repeater {
                    model: restoreReportBox.issues
                    RowLayout {
                        required property string modelData
                        Layout.fillWidth: true
                        spacing: 6
                        Rectangle {
                            Layout.alignment: Qt.AlignTop
                            width: 16; height: 16; radius: 8
                            color: restoreReportBox.failed ? "#E53935" : "#FB8C00"
                            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: restoreReportBox.failed ? "×" : "!"; color: "white"; font.bold: true; font.pixelSize: 12 }
                        }
                        Label { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.Wrap; text: modelData }
                    }
                }
                Label {
                    textFormat: Text.PlainText
                    visible: restoreReportBox.failed
                    Layout.fillWidth: true; wrapMode: Text.Wrap
                    text: LocalString.tr("restore_remains_held", LocalString.revision)
                    font.italic: true; font.pixelSize: 11; color: "#6B7280"
                }
            }
            footer: DialogButtonBox {
                Button {
                    id: restoreOk
                    objectName: "restoreReportOk"
                    text: LocalString.tr("ok", LocalString.revision)
                    DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                    Keys.onReturnPressed: restoreReportBox.accept()
                }
            }
        }
    }

    LazyPopup {
        id: clearHeldConfirm
        sourceComponent: Dialog {
            id: clearHeldConfirmBox
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: Math.max(340, screen.windowWidth * 0.3)
            modal: true
            title: LocalString.tr("confirmation", LocalString.revision)
            Label { textFormat: Text.PlainText; text: screen.t("clr_cart_sure") }
            standardButtons: Dialog.No | Dialog.Yes
            onAboutToShow: {
                standardButton(Dialog.Yes).text = LocalString.tr("yes", LocalString.revision)
                standardButton(Dialog.No).text = LocalString.tr("no", LocalString.revision)
                footer.buttonLayout = DialogButtonBox.GnomeLayout // No on the left, Yes on the right, as every question
            }
            onAccepted: vm.clearCartConfirmed()
            onOpened: standardButton(Dialog.Yes).forceActiveFocus()
            Shortcut {
                sequences: ["Return", "Enter"]
                enabled: clearHeldConfirmBox.visible
                onActivated: clearHeldConfirmBox.standardButton(Dialog.No).activeFocus ? clearHeldConfirmBox.reject() : clearHeldConfirmBox.accept()
            }
        }
    }
}
