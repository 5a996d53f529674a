import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The desktop shell: a collapsible side menu of the home controller's entries and one page per
// top-level entry. Opening it starts the live channel and the home loads; after its first frame it
// shows the first entry and offers an update when a newer version is announced.
Item {
    id: root
    objectName: "webRootPage"

    property var home: Registry.get("HomeController")
    property var updates: Registry.get("UpdateAnnouncement")
    property var store: Registry.get("StoreController")
    readonly property var menu: home ? home.menuOptions : null
    readonly property int menuCount: menu ? menu.count : 0
    readonly property int selected: home ? home.selectedBottomIndex : 0
    readonly property var selectedEntry: { home ? home.menuRevision : 0; return selected >= 0 && selected < menuCount ? menu.get(selected) : null }
    property bool isUpdateDialogOpen: false
    property bool versionChecked: false
    property bool salePageOpen: false

    readonly property var selectedStore: store && store.selectedStore ? store.selectedStore : ({})
    readonly property string storeName: selectedStore && selectedStore.name ? String(selectedStore.name) : ""
    readonly property string storeLogo: selectedStore && selectedStore.logo ? String(selectedStore.logo) : ""
    readonly property var loginData: store && store.loginData ? store.loginData : ({})
    readonly property bool storeLoading: store && store.isLoading === true

    WebRootState { id: menuState; home: root.home }
    readonly property var shellState: menuState
    UtilsWidget { id: dialogs }

    function checkVersion() {
        if (!updates || !updates.updateAvailable)
            return
        versionChecked = true
        if (isUpdateDialogOpen)
            updateDialog.close()
        isUpdateDialogOpen = true
        updateDialog.open()
    }

    function tapEntry(index) {
        if (menuState.handleMenuTap(index) === "logout") {
            dialogs.showConfirmationDialog2(LocalString.tr("logout_permission", LocalString.revision), null, () => ShellActions.signOut())
        }
    }

    // "Create Sale": a fresh sale, then the table grid (table ordering on, table menu shown) or the
    // billing page; closing either returns to the page it was opened from. Ctrl+N opens it from any page.
    property string salePageName: "WebCartPage"
    property int saleOrigin: -1
    Shortcut { sequence: "Ctrl+N"; enabled: !root.salePageOpen && root.mayCreateSale; onActivated: root.createSale() }
    // A role that may make neither a sale nor a ticket is not offered the billing page (it could only refuse).
    readonly property bool mayCreateSale: !!home && home.canCreateSale === true
    function createSale() {
        StartupTrace.mark("create sale pressed")
        saleOrigin = root.selected
        const sale = Registry.get("Sale"), payment = Registry.get("SalePayment")
        const submission = Registry.get("OrderSubmission")
        // A sale an earlier run left in flight, back in the cart, stays there to be sent.
        if (sale && payment && !(submission && submission.keepsRestoredCart())) {
            const invoices = Registry.get("InvoiceController")
            const tableOrdering = store && store.enableTableOrdering === true
            sale.startNewSale(tableOrdering ? "PICKUP"
                              : invoices && invoices.defaultOrderType !== undefined ? invoices.defaultOrderType : "")
        }
        if (store && store.enableTableOrdering === true && !(home && home.hideTable)) {
            salePageName = "CartTableScreenGridView"
        } else {
            salePageName = "WebCartPage"
        }
        // The billing page is kept once made: the next Create Sale shows it again for the new sale instead of
        // making it anew (a screen's worth of items and the checkout panel).
        const kept = salePageName === "WebCartPage" && saleView.pageName === salePageName && saleView.holdsScreen
        salePageOpen = true
        if (salePageName === "WebCartPage")
            billingPageKept = true
        if (kept)
            saleView.reopen()
    }
    property bool billingPageKept: false

    // A role from the sign-in ("OWNER", "STAFF") in the language in force.
    function roleText(type, revision) {
        const key = "role_" + type.toLowerCase()
        const shown = LocalString.tr(key, revision)
        return shown === key ? type : shown
    }

    function closeSalePage() {
        salePageOpen = false
        if (home && saleOrigin >= 0 && saleOrigin < menuCount)
            home.selectedBottomIndex = saleOrigin
        else
            menuState.goToDashboard()
    }

    // Starts a load on a controller of another module when that module is present.
    function startLoad(controllerName, method, args) {
        const c = Registry.get(controllerName)
        if (c && typeof c[method] === "function")
            c[method].apply(c, args || [])
    }

    Component.onCompleted: {
        ShellActions.startSocketConnection(root)
        startLoad("AppointmentController", "getCanceledAppointment")
        startLoad("AppointmentController", "getScheduledAppointment")
        startLoad("AppointmentController", "getCompletedAppointment")
        startLoad("VendaloController", "getAllConnectionsByStoreId")
        ShellActions.startLocationReport(false)
        ShellActions.startMilkAccessCheck() // the milk menu needs the access controller on the desktop too
        startLoad("OrderController", "getSelectedPeriodData")
        if (home) {
            home.refreshHomeData()
            home.refreshPaymentMethodCategory()
        }
        ShellActions.clearSessionExpiredShown()
        // Built again by a change of language: the page shown stays (the language screen among them).
        const carried = menuState.takeCarriedPlace()
        if (!carried)
            menuState.resetMemory()
        Qt.callLater(() => {
            if (home && !carried)
                home.openStartPage()
            Qt.callLater(checkVersion)
        })
    }

    Connections {
        target: root.updates
        ignoreUnknownSignals: true
        // The announcement may arrive after the first frame: the shell checks once.
        function onAnswerCountChanged() {
            if (!root.versionChecked)
                root.checkVersion()
        }
    }

    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state === Qt.ApplicationActive)
                ShellActions.onResumed()
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        // Covered by Create Sale's page: hidden, so no Tab stop, press or key of it is behind that page, and
        // nothing of it (the Dashboard's tickers, a busy card) is drawn beneath it. Hidden is enough: disabled
        // as well, each opening and closing walked its items a second time, for no change a user could see.
        visible: !root.salePageOpen

        // --- side menu ---------------------------------------------------------------------------
        Rectangle {
            id: side
            objectName: "sideMenu"
            Layout.fillHeight: true
            Layout.preferredWidth: menuState.isCollapsed ? 73 : 250
            Behavior on Layout.preferredWidth { NumberAnimation { duration: 300 } }
            color: "#FFFFFF"
            border.color: "#E0E0E0"
            clip: true

            Column {
                id: sideColumn
                anchors.fill: parent
                anchors.margins: 1
                Item { width: 1; height: 5 }

                // Header: avatar, store name and user, collapse arrow.
                Row {
                    id: header
                    objectName: "sideHeader"
                    x: 8
                    width: parent.width - 16
                    height: 76
                    spacing: 8
                    Rectangle {
                        id: avatar
                        objectName: "storeAvatar"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 44; height: 44; radius: 22
                        color: root.storeLoading ? "#E9ECEF" : "#0E7CF4"
                        clip: true
                        Text {
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            visible: !logoImage.visible && !root.storeLoading
                            text: root.storeName.length > 0 ? root.storeName.charAt(0).toUpperCase() : ""
                            color: "#FFFFFF"; font.pixelSize: 20; font.bold: true
                        }
                        Image {
                            id: logoImage
                            anchors.fill: parent
                            visible: root.storeLogo !== "" && status === Image.Ready
                            source: root.storeLogo !== "" ? Utils.getImageUrl(root.storeLogo) : ""
                            fillMode: Image.PreserveAspectCrop
                        }
                        MouseArea { anchors.fill: parent; onClicked: menuState.toggleCollapsed() }
                    }
                    Column {
                        visible: !menuState.isCollapsed
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - avatar.width - collapseButton.width - 16
                        spacing: 2
                        Text {
                            textFormat: Text.PlainText
                            objectName: "sideStoreName"
                            width: parent.width
                            text: root.storeLoading ? "" : root.storeName
                            maximumLineCount: 3
                            wrapMode: Text.WordWrap
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignHCenter
                            font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: "#212529"
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: root.loginData && root.loginData.type ? root.roleText(String(root.loginData.type), LocalString.revision) : ""
                            font.family: Theme.fontFamily; font.pixelSize: 11; color: "#6C757D"
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: root.loginData && root.loginData.mobile ? String(root.loginData.mobile) : ""
                            font.family: Theme.fontFamily; font.pixelSize: 11; color: "#6C757D"
                        }
                    }
                    ToolButton {
                        id: collapseButton
                        objectName: "collapseButton"
                        visible: !menuState.isCollapsed
                        anchors.verticalCenter: parent.verticalCenter
                        text: "‹"
                        font.pixelSize: 22
                        onClicked: menuState.toggleCollapsed()
                    }
                }

                // "Create Sale"
                Rectangle {
                    objectName: "createSaleButton"
                    visible: root.mayCreateSale
                    x: 10
                    width: parent.width - 20
                    height: 40
                    radius: 8
                    color: "#0E7CF4"
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        Text { textFormat: Text.PlainText; text: "+"; color: "#FFFFFF"; font.pixelSize: 20; font.bold: true }
                        Text {
                            textFormat: Text.PlainText
                            visible: !menuState.isCollapsed
                            text: LocalString.tr("create_sale", LocalString.revision)
                            color: "#FFFFFF"
                            font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    MouseArea { anchors.fill: parent; onClicked: root.createSale() }
                }
                Item { width: 1; height: 8; visible: root.mayCreateSale }
                Rectangle { width: parent.width; height: 1; color: "#E9ECEF" }

                // The list ends where the footer begins: Qt Quick's software adaptation does not repaint the
                // old place of a row that moves to where an opaque item in front covers it wholly.
                Item {
                    width: parent.width
                    height: Math.max(0, Math.min(root.height * 0.75,
                                                 sideColumn.height + sideColumn.anchors.margins
                                                 - (sideFooter.visible ? sideFooter.height : 0) - y))
                    BusyIndicator {
                        anchors.centerIn: parent
                        running: root.menuCount === 0
                        visible: running
                    }
                    ListView {
                        id: menuList
                        objectName: "menuList"
                        anchors.fill: parent
                        visible: root.menuCount > 0
                        clip: true
                        focus: false
                        activeFocusOnTab: false
                        cacheBuffer: 500
                        model: root.menu
                        footer: Item { width: 1; height: 100 }
                        delegate: MenuEntryDelegate {
                            required property var record
                            modelData: record
                            width: menuList.width
                            shellState: menuState
                            collapsed: menuState.isCollapsed
                            selectedIndex: root.selected
                            onTapped: index => root.tapEntry(index)
                        }
                    }
                    // A wheel turn moves the menu by a fixed step and stops there. The list's own wheel
                    // handling flicks on: the next tap only stops the flick, and the rows slide on under
                    // the pointer, so a tap meant for a row lands on another (a group then closes).
                    MouseArea {
                        objectName: "menuWheel"
                        anchors.fill: menuList
                        visible: menuList.visible
                        acceptedButtons: Qt.NoButton
                        onWheel: wheel => {
                            const step = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y / 120 * 88
                            const top = menuList.originY
                            const bottom = Math.max(top, top + menuList.contentHeight - menuList.height)
                            menuList.cancelFlick()
                            menuList.contentY = Math.max(top, Math.min(bottom, menuList.contentY - step))
                            wheel.accepted = true
                        }
                    }
                }
            }

            // Footer (expanded only).
            Rectangle {
                id: sideFooter
                objectName: "sideFooter"
                visible: !menuState.isCollapsed
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 75
                color: "#0E7CF4"
                Column {
                    anchors.centerIn: parent
                    spacing: 3
                    Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "Kiravo"; color: "#FFFFFF"; font.pixelSize: 15; font.bold: true }
                    Text {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: LocalString.tr("made_in_india", LocalString.revision)
                        color: "#FFFFFF"; font.family: Theme.fontFamily; font.pixelSize: 11
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: LocalString.tr("for_atmanirbhar", LocalString.revision)
                        color: "#FFFFFF"; font.pixelSize: 11
                    }
                }
            }
        }

        // --- header bar and pages -------------------------------------------------------------
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Rectangle {
                objectName: "headerBar"
                Layout.fillWidth: true
                Layout.preferredHeight: visible ? 60 : 0
                visible: root.selectedEntry !== null && root.selectedEntry.showHeader === true
                color: "#FFFFFF"
                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        // The page's title in the language in force, as its menu row shows it.
                        objectName: "pageHeaderTitle"
                        text: root.selectedEntry ? menuTitles.shownTitle(root.selectedEntry.title, LocalString.revision) : ""
                        font.family: Theme.fontFamily; font.pixelSize: 22; font.bold: true; color: "#212529"
                        MenuEntryDelegate { id: menuTitles; visible: false; modelData: ({ title: "", icon: "" }); index: -1 }
                    }
                    Repeater {
                        model: root.selectedEntry && root.selectedEntry.headerActions ? root.selectedEntry.headerActions : []
                        HeaderAction { required property var modelData; anchors.verticalCenter: parent.verticalCenter; action: modelData }
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    RoundButton {
                        objectName: "shortcutButton"
                        text: "⌨"
                        palette.buttonText: "#0E7CF4"
                        onClicked: shortcuts.open()
                    }
                    RoundButton {
                        objectName: "helpButton"
                        text: "?"
                        palette.buttonText: "#E53935"
                        onClicked: if (root.home) root.home.selectedBottomIndex = root.menuCount - 2
                    }
                }
            }
            Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 2; color: "#E9ECEF" }
            RoleNotice { home: root.home; Layout.fillWidth: true; Layout.preferredHeight: implicitHeight }

            // One page per menu entry, the selected one shown, each built when first shown. A plain item
            // rather than a StackLayout: Qt 6.4's StackLayout rearranges pages the menu's Repeater has just
            // destroyed (a change of user rebuilds the menu) and crashes. The pages follow the menu's rows, so
            // a rebuild keeps the page of each entry that stays (a store made a service store while its
            // settings page finishes the save).
            Item {
                id: pageArea
                objectName: "pageArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                // The entry shown, by its title: a page is its entry's wherever a rebuild moves it.
                // (The controller's index itself, not `selected`: a rebuild sets it before the list is given out.)
                readonly property string currentTitle: root.home ? menuState.titleAt(root.home.selectedBottomIndex, menuState.revision) : ""
                Repeater {
                    model: root.menu
                    Item {
                        id: pageSlot
                        required property var record
                        readonly property string title: record && record.title !== undefined ? String(record.title) : ""
                        anchors.fill: parent
                        readonly property bool current: title !== "" && title === pageArea.currentTitle
                        visible: current
                        // A page is built when it is first shown and kept from then on.
                        property bool opened: false
                        onCurrentChanged: if (current) opened = true
                        Component.onCompleted: if (current) opened = true
                        readonly property var shown: menuState.pageEntryOf(title, menuState.revision)
                        Text {
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            visible: pageSlot.shown.page === "SelectSubmenu"
                            text: LocalString.tr("shell_please_select_a_submenu_item", LocalString.revision)
                            color: "#868E96"
                            font.family: Theme.fontFamily; font.pixelSize: 16
                        }
                        ShellPageView {
                            anchors.fill: parent
                            visible: pageSlot.shown.page !== "SelectSubmenu"
                            entry: !pageSlot.opened || pageSlot.shown.page === "SelectSubmenu" ? null : pageSlot.shown
                            home: root.home
                        }
                    }
                }
            }
        }
    }

    // The page opened by "Create Sale"; closing it returns to the first entry.
    Rectangle {
        objectName: "salePage"
        anchors.fill: parent
        visible: root.salePageOpen
        color: "#FFFFFF"
        z: 10
        // The table board has a bar of its own (its title, back arrow and actions): one bar, not two.
        readonly property bool pageHasBar: root.salePageName === "CartTableScreenGridView"
        TavoToolBar {
            id: saleBar
            objectName: "saleBar"
            width: parent.width
            visible: !parent.pageHasBar
            height: visible ? implicitHeight : 0
            title: LocalString.tr("create_sale", LocalString.revision)
            showNetworkSpeed: false
            onBackRequested: root.closeSalePage()
        }
        ShellPageView {
            id: saleView
            anchors.top: saleBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            // Closed, the billing page stays made (hidden with the sale page); the table board goes.
            entry: root.salePageOpen || (root.billingPageKept && root.salePageName === "WebCartPage")
                   ? { page: root.salePageName, title: "Create Sale" } : null
            home: root.home
            closable: parent.pageHasBar
            onCloseRequested: root.closeSalePage()
        }
    }

    Popup {
        id: shortcuts
        objectName: "shortcutDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        padding: 24
        background: Rectangle { radius: 12; color: "#FFFFFF" }
        contentItem: Column {
            spacing: 10
            Repeater {
                model: ["sc_create_sale", "sc_create_order", "sc_search_field", "sc_find_product", "sc_search_field_m",
                        "sc_category", "sc_add_highlighted", "sc_add_from_grid", "sc_product_grid", "sc_change_qty",
                        "sc_back_to_search", "sc_hold_cart", "sc_held_carts", "sc_bill_discount", "sc_edit_last_line",
                        "sc_next_field", "sc_press_button", "sc_close_dialog"]
                Text {
                    textFormat: Text.PlainText
                    required property string modelData
                    text: LocalString.tr(modelData, LocalString.revision)
                    font.family: Theme.fontFamily; font.pixelSize: 15; color: "#212529"
                }
            }
        }
    }

    StoredDoubtNotice {}

    UpdateDialog {
        id: updateDialog
        announcement: root.updates
        onClosed: root.isUpdateDialogOpen = false
    }
}
