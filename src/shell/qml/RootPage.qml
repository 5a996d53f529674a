import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The compact shell: four pages kept alive above a bottom bar, with the add-sale button docked in the
// middle. A back request returns to the home page, then asks whether to leave the application.
Item {
    id: root
    objectName: "rootPage"

    property var home: Registry.get("HomeController")
    readonly property int index: home ? home.selectedBottomIndex : 0
    // Set while the permission-denied page opened by a bottom item is shown.
    property bool resetOnReturn: false
    property int ownDepth: 1

    UtilsWidget { id: dialogs }

    function controller(name) { return Registry.get(name) }
    function setIndex(i) { if (home) home.selectedBottomIndex = i }
    function denied(resetAfter) {
        resetOnReturn = resetAfter
        Navigator.toNamed("/permissionDenied")
    }

    function tapHome() {
        setIndex(0)
        if (home)
            home.refreshHomeData()
    }
    function tapInventory() {
        setIndex(1)
        if (!Utils.checkForPermission("product", "view")) {
            denied(true)
            return
        }
        const inventory = controller("InventoryController")
        if (!inventory)
            return
        if (inventory.categoryPickerList && inventory.categoryPickerList.count === 0
                && typeof inventory.getProductCategoryList === "function")
            inventory.getProductCategoryList()
        if (inventory.productList && inventory.productList.count === 0
                && typeof inventory.getProductList === "function")
            inventory.getProductList(1)
    }
    function tapSales() {
        if (!Utils.checkForPermission("salesSummary", "view")) {
            denied(true)
            return
        }
        setIndex(2)
    }
    function tapProfile() { setIndex(3) }

    function addSale() {
        if (!Utils.checkForPermission("kot", "add") && !Utils.checkForPermission("sale", "add")) {
            denied(false)
            return
        }
        const store = controller("StoreController")
        const sale = controller("Sale")
        // A sale (at the counter or at a table) leaves the invoice mode, emptying the invoice's cart.
        if (sale)
            sale.enterMode(0)
        if (store && store.enableTableOrdering === true) {
            tablePage.open("CartTableScreenGridView")
            return
        }
        if (sale) {
            const inventory = controller("InventoryController")
            if (inventory && typeof inventory.getProductList === "function")
                inventory.getProductList()
            sale.resumeAtCounter("COMPLETED")
        }
        if (home && home.isGridView)
            tablePage.open("CartScreenGridView")
        else if (!Navigator.toNamed("/cartScreen"))
            tablePage.open("CartScreen")
    }

    function handleBack() {
        if (tablePage.visible) {
            tablePage.visible = false
            return
        }
        if (index !== 0) {
            setIndex(0)
            return
        }
        dialogs.showConfirmationDialog2(LocalString.tr("exit", LocalString.revision), null,
                                        () => ShellActions.quitApplication())
    }

    Component.onCompleted: {
        ownDepth = Navigator.depth
        const store = controller("StoreController")
        if (store && typeof store.refreshStores === "function")
            store.refreshStores()
        ShellActions.startMilkAccessCheck()
        ShellActions.startLocationReport(true)
    }

    Connections {
        target: Navigator
        function onStackChanged() {
            if (Navigator.depth <= root.ownDepth && root.resetOnReturn) {
                root.resetOnReturn = false
                root.setIndex(0)
            }
        }
    }

    Shortcut {
        sequences: [StandardKey.Back, "Esc"]
        enabled: root.visible && Navigator.depth <= root.ownDepth
        onActivated: root.handleBack()
    }

    RoleNotice {
        id: roleNotice
        home: root.home
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: implicitHeight
    }

    StackLayout {
        id: pages
        objectName: "compactPages"
        anchors.top: roleNotice.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bar.top
        currentIndex: root.index >= 0 && root.index <= 3 ? root.index : -1
        HomeScreen { objectName: "homeScreen"; home: root.home; onOpenPage: name => tablePage.open(name) }
        ShellPageView { entry: ({ page: "ProductList", title: "Inventory" }); home: root.home }
        ShellPageView { entry: ({ page: "SalesSummary", title: "Sales" }); home: root.home }
        ShellPageView { entry: ({ page: "SettingScreen", title: "Profile" }); home: root.home }
    }

    Rectangle {
        id: bar
        objectName: "bottomBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 64
        color: "#FFFFFF"
        Rectangle { width: parent.width; height: 1; color: "#E9ECEF" }
        RowLayout {
            anchors.fill: parent
            spacing: 0
            Repeater {
                model: [
                    { key: "home", glyph: "⌂", page: 0 },
                    { key: "inv", glyph: "▤", page: 1 },
                    { key: "", glyph: "", page: -1 },
                    { key: "sales", glyph: "↗", page: 2 },
                    { key: "profile", glyph: "⌂", page: 3 }
                ]
                Item {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    objectName: modelData.key !== "" ? "bottom_" + modelData.key : "bottom_placeholder"
                    readonly property bool active: modelData.page >= 0 && modelData.page === root.index
                    Column {
                        anchors.centerIn: parent
                        visible: modelData.page >= 0
                        spacing: 2
                        Text {
                            textFormat: Text.PlainText
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.glyph
                            font.family: "Noto Sans Symbols2"
                            font.pixelSize: 22
                            color: parent.parent.active ? "#0E7CF4" : "#868E96"
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.key !== "" ? LocalString.tr(modelData.key, LocalString.revision) : ""
                            font.family: Theme.fontFamily; font.pixelSize: 11
                            color: parent.parent.active ? "#0E7CF4" : "#868E96"
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: modelData.page >= 0
                        onClicked: {
                            switch (modelData.page) {
                            case 0: root.tapHome(); break
                            case 1: root.tapInventory(); break
                            case 2: root.tapSales(); break
                            case 3: root.tapProfile(); break
                            }
                        }
                    }
                }
            }
        }
    }

    RoundButton {
        objectName: "addSaleButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: bar.top
        width: 60; height: 60
        palette.button: "#0E7CF4"
        palette.buttonText: "#FFFFFF"
        text: "₹+"
        font.pixelSize: 18
        font.bold: true
        onClicked: root.addSale()
    }

    // Pages the shell pushes without a route name (the table grid, the sale screen's grid form).
    Rectangle {
        id: tablePage
        objectName: "pushedPage"
        property string pageName: ""
        function open(name) { pageName = name; visible = true }
        anchors.fill: parent
        visible: false
        z: 10
        color: "#FFFFFF"
        TavoToolBar {
            id: pushedBar
            width: parent.width
            title: ""
            showNetworkSpeed: false
            onBackRequested: tablePage.visible = false
        }
        ShellPageView {
            anchors.top: pushedBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            entry: tablePage.visible ? { page: tablePage.pageName, title: "" } : null
            home: root.home
        }
    }

    StoredDoubtNotice {}
}
