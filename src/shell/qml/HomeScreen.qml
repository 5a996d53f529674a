import QtQuick
import QtQuick.Controls
import Kiravo

// The compact shell's start page: store header, online-ordering card, the sales figures, quick links,
// business tools and the registration card. Controls switch the shell's page or open other screens after
// checking the user's right.
Rectangle {
    id: root
    color: "#F5F7FA"

    property var home: Registry.get("HomeController")
    property var store: Registry.get("StoreController")
    property bool hideAmounts: false

    readonly property var selectedStore: store && store.selectedStore ? store.selectedStore : ({})
    readonly property string storeName: selectedStore && selectedStore.name ? String(selectedStore.name) : ""
    readonly property string storeLogo: selectedStore && selectedStore.logo ? String(selectedStore.logo) : ""
    readonly property bool storeLoading: store && store.isLoading === true
    readonly property var customers: ContactsBook.customers()
    readonly property var notifications: Registry.get("NotificationController")
    readonly property int rightsRevision: Utils.permissionRevision

    // Opens a page of another feature that has no route name (the compact shell pushes it).
    signal openPage(string name)

    function money(value) { return "₹" + Utils.twoDecimals(value || 0) }
    function setIndex(i) { if (home) home.selectedBottomIndex = i }
    function allowed(module, action) { return Utils.checkForPermission(module, action) }
    // The quick links the user may open: a tile whose right fails is not offered (its page could only refuse).
    readonly property var quickTiles: {
        rightsRevision
        const tiles = [
            { key: "add_sale", glyph: "₹", rights: [["kot", "add"], ["order", "add"], ["pickupbill", "add"], ["deliverybill", "add"]] },
            { key: "inv", glyph: "▤", rights: [["product", "view"]] },
            { key: "invoice", glyph: "☰", rights: [["invoice", "add"]] },
            { key: "orders", glyph: "✓", rights: [["order", "view"]] },
            { key: "exp", glyph: "⬈", rights: [["expense", "view"]] },
            { key: "contacts", glyph: "☎", rights: [["contacts", "view"]] },
            { key: "reports", glyph: "▇", rights: [["report", "view"]] },
            { key: "support", glyph: "?", rights: [["support", "view"]] }
        ]
        return tiles.filter((t) => t.rights.some((r) => allowed(r[0], r[1])))
    }
    function open(route) {
        if (!Navigator.toNamed(route))
            console.log("Screen not available yet: " + route)
    }
    // A target starting with "/" is a route; any other is a page pushed by its name.
    function guarded(module, action, target) {
        if (!allowed(module, action))
            Navigator.toNamed("/permissionDenied")
        else if (target.startsWith("/"))
            open(target)
        else
            openPage(target)
    }
    function showSales(daysBack) {
        setIndex(2)
        const orders = Registry.get("OrderController")
        if (orders) {
            orders.productSaleDate = new Date(Date.now() - daysBack * 86400000)
            if (typeof orders.getTodayProductSaleData === "function")
                orders.getTodayProductSaleData()
        }
    }
    function quickLink(key) {
        const sale = Registry.get("Sale")
        switch (key) {
        case "add_sale":
            if (!allowed("kot", "add") && !allowed("order", "add")) { Navigator.toNamed("/permissionDenied"); return }
            // A sale (at the counter or at a table) leaves the invoice mode, emptying the invoice's cart.
            if (sale) sale.enterMode(0)
            if (store && store.enableTableOrdering === true) { openPage("CartTableScreenGridView"); return }
            if (sale) sale.resumeAtCounter(home && home.isGridView ? "COMPLETED" : "")
            if (home && home.isGridView) {
                openPage("CartScreenGridView")
            } else {
                open("/cartScreen")
            }
            return
        case "inv":
            if (!allowed("product", "view")) { Navigator.toNamed("/permissionDenied"); return }
            setIndex(1)
            return
        case "invoice":
            if (!allowed("invoice", "add")) { Navigator.toNamed("/permissionDenied"); return }
            if (sale) sale.enterMode(1)
            if (home && home.isGridView)
                openPage("CartScreenGridView")
            else
                open("/cartScreen")
            return
        case "orders": guarded("order", "view", "OrderList"); return
        case "exp":
            if (!allowed("expense", "view")) { Navigator.toNamed("/permissionDenied"); return }
            if (sale) sale.enterMode(0)
            open("/expenseHomeScreen")
            return
        case "contacts": guarded("contacts", "view", "/contacts"); return
        case "reports": guarded("report", "view", "/reportScreen"); return
        case "support": guarded("support", "view", "HelpSupportHomeScreen"); return
        }
    }

    Component.onCompleted: {
        if (store && typeof store.refreshStores === "function")
            store.refreshStores()
        if (notifications && typeof notifications.getNotificationList === "function")
            notifications.getNotificationList()
        if (home)
            home.refreshHomeData()
        // After the first frame: the expiring batches, then the GST rates 3 s later.
        Qt.callLater(() => {
            if (root.home)
                root.home.refreshExpiringBatches()
            gstTimer.start()
        })
    }
    Timer {
        id: gstTimer
        interval: 3000
        onTriggered: {
            const hsn = Registry.get("HSNController")
            if (hsn && typeof hsn.getAllGST === "function")
                hsn.getAllGST()
        }
    }
    // Each newly selected store loads its orders.
    Connections {
        target: root.store
        ignoreUnknownSignals: true
        function onSelectedStoreChanged() {
            const orders = Registry.get("OrderController")
            if (root.selectedStore && root.selectedStore.id && orders && typeof orders.getOrders === "function")
                orders.getOrders()
        }
    }
    onWidthChanged: if (home && width > 0) reloadTimer.restart()
    // Resizing reloads the figures once the size has settled.
    Timer { id: reloadTimer; interval: 300; onTriggered: if (root.home) root.home.refreshHomeData() }

    // --- header ----------------------------------------------------------------------------------
    Rectangle {
        id: header
        objectName: "homeHeader"
        width: parent.width
        height: 64
        color: "#FFFFFF"
        Row {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(52, headerRight.x - 20)
            clip: true
            spacing: 10
            Rectangle {
                objectName: "homeAvatar"
                width: 40; height: 40; radius: 20
                color: "#CED4DA"
                clip: true
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: !logo.visible; text: "☺"; font.family: "Noto Sans Symbols2"; font.pixelSize: 22; color: "#FFFFFF" }
                Image {
                    id: logo
                    objectName: "homeLogo"
                    anchors.fill: parent
                    visible: root.storeLogo !== "" && status === Image.Ready
                    source: root.storeLogo !== "" ? Utils.getImageUrl(root.storeLogo) : ""
                    fillMode: Image.PreserveAspectCrop
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    visible: root.storeLoading
                    width: 120; height: 14; radius: 4; color: "#E9ECEF"
                }
                Text {
                    textFormat: Text.PlainText
                    id: storeNameText
                    objectName: "homeStoreName"
                    visible: !root.storeLoading
                    width: Math.max(0, Math.min(implicitWidth, root.width * 0.39, headerRight.x - 82))
                    elide: Text.ElideRight
                    text: root.storeName
                    font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: true; color: "#212529"
                }
                Text {
                    textFormat: Text.PlainText
                    text: DateTimeUtils.shownDate(new Date(), "dd MMM yyyy", LocalString.revision)
                    font.family: Theme.fontFamily; font.pixelSize: 11; color: "#6C757D"
                }
            }
        }
        MouseArea { width: parent.width * 0.55; height: parent.height; onClicked: root.setIndex(3) }
        // The help chip's words give way where the store's name would not show whole beside them (a staff
        // member's header holds the notifications tag too, and the Hindi and Bengali words are long).
        readonly property real nameRoom: 12 + 40 + 10 + Math.min(storeNameText.implicitWidth, root.width * 0.39) + 20
        readonly property bool helpWordsFit: nameRoom + notificationTag.width + 10 + helpMark.implicitWidth + 4
                                             + helpWords.implicitWidth + 16 + 12 <= width
        Row {
            id: headerRight
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            PermissionAwareWidget {
                id: notificationTag
                permission: "notification"
                brief: true
                anchors.verticalCenter: parent.verticalCenter
                child: Component {
                    Item {
                        implicitWidth: 32; implicitHeight: 32
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "\uD83D\uDD6D"; font.family: "Noto Sans Symbols2"; font.pixelSize: 22; color: "#343A40" }
                        Rectangle {
                            visible: root.notifications && root.notifications.notifications !== undefined
                                     && root.notifications.notifications.length > 0
                            width: 8; height: 8; radius: 4; color: "#E53935"
                            anchors.right: parent.right; anchors.top: parent.top
                        }
                        MouseArea { anchors.fill: parent; onClicked: root.guarded("notification", "view", "/notificationHome") }
                    }
                }
            }
            Rectangle {
                objectName: "needHelpChip"
                anchors.verticalCenter: parent.verticalCenter
                width: helpRow.implicitWidth + 16; height: 28; radius: 14
                color: "#E6F4EA"
                Row {
                    id: helpRow
                    anchors.centerIn: parent
                    spacing: 4
                    Text { id: helpMark; textFormat: Text.PlainText; text: "?"; font.bold: true; color: "#2E7D32"; font.pixelSize: 13 }
                    Text { id: helpWords; textFormat: Text.PlainText; visible: header.helpWordsFit; text: LocalString.tr("need_help2", LocalString.revision); color: "#2E7D32"; font.family: Theme.fontFamily; font.pixelSize: 12 }
                }
                MouseArea { anchors.fill: parent; onClicked: root.openPage("HelpSupportHomeScreen") }
            }
        }
    }

    // --- body ------------------------------------------------------------------------------------
    Flickable {
        id: body
        objectName: "homeBody"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: content.implicitHeight + 70
        clip: true

        Column {
            id: content
            x: 12
            width: body.width - 24
            spacing: 12
            topPadding: 12

            // Batches that have expired or expire soon.
            Rectangle {
                id: expiryAlert
                objectName: "expiryAlert"
                readonly property int expired: root.home ? root.home.expiredBatchCount : 0
                readonly property int soon: root.home ? root.home.expiringSoonBatchCount : 0
                visible: expired + soon > 0
                width: content.width
                height: visible ? 64 : 0
                radius: 12
                color: "#FFF4E5"
                border.color: "#FD7E14"
                Text {
                    textFormat: Text.PlainText
                    id: expiryIcon
                    x: 14; anchors.verticalCenter: parent.verticalCenter
                    text: "\u26A0"; font.pixelSize: 24; color: "#FD7E14"
                }
                Column {
                    anchors.left: expiryIcon.right; anchors.leftMargin: 12
                    anchors.right: expiryView.left; anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text { textFormat: Text.PlainText; text: LocalString.tr("Batch Expiry Alert", LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: "#8A4B00" }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "expiryAlertLine"
                        width: parent.width; elide: Text.ElideRight
                        text: root.home ? root.home.expiryAlertLine(expiryAlert.expired, expiryAlert.soon) : ""
                        font.family: Theme.fontFamily; font.pixelSize: 12; color: "#8A4B00"
                    }
                }
                Button {
                    id: expiryView
                    objectName: "expiryView"
                    anchors.right: parent.right; anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: LocalString.tr("view", LocalString.revision)
                    onClicked: root.openPage("ExpiringBatchesScreen")
                }
            }

            PermissionAwareWidget {
                permission: "order"
                width: content.width
                wholeTag: true
                child: Component {
                    Rectangle {
                        objectName: "onlineOrderCard"
                        implicitWidth: content.width; implicitHeight: 72
                        radius: 12; color: "#FFFFFF"; border.color: "#E9ECEF"
                        Column {
                            x: 14; anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text { textFormat: Text.PlainText; text: LocalString.tr("onl_ord", LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: "#212529" }
                            Text { textFormat: Text.PlainText; text: LocalString.tr("on_off_ord", LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 11; color: "#6C757D" }
                            Text { textFormat: Text.PlainText; text: LocalString.tr("click_sha_link", LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 10; color: "#0E7CF4" }
                        }
                        Switch {
                            anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                            checked: root.selectedStore && root.selectedStore.isOnline === true
                            enabled: false
                        }
                    }
                }
            }

            PermissionAwareWidget {
                permission: "salesSummary"
                width: content.width
                wholeTag: true
                child: Component {
                    Rectangle {
                        objectName: "salesCard"
                        implicitWidth: content.width; implicitHeight: 150
                        radius: 14
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: "#0E7CF4" }
                            GradientStop { position: 1; color: "#04419E" }
                        }
                        Row {
                            x: 16; y: 14
                            spacing: 8
                            Text { textFormat: Text.PlainText; text: LocalString.tr("sale_tod", LocalString.revision); color: "#FFFFFF"; font.family: Theme.fontFamily; font.pixelSize: 13; anchors.verticalCenter: parent.verticalCenter }
                            Text {
                                textFormat: Text.PlainText
                                objectName: "todaySaleText"
                                // read, or the last known: never a zero standing for figures not read
                                text: (root.home && (root.home.figuresState === "known" || root.home.figuresState === "kept")
                                       ? root.money(root.home.todaySale) : "—") + "  ›"
                                color: "#FFFFFF"; font.family: Theme.fontFamily; font.pixelSize: 20; font.bold: true
                                layer.enabled: root.hideAmounts
                                layer.textureSize: Qt.size(Math.max(1, width / 5), Math.max(1, height / 5))
                                layer.smooth: true
                                MouseArea { anchors.fill: parent; onClicked: root.showSales(0) }
                            }
                        }
                        ToolButton {
                            objectName: "padlockButton"
                            anchors.right: parent.right; anchors.rightMargin: 8; y: 6
                            text: root.hideAmounts ? "\uD83D\uDD12" : "\uD83D\uDD13"
                            font.family: "Noto Sans Symbols2"
                            font.pixelSize: 20
                            palette.buttonText: "#FFFFFF"
                            onClicked: root.hideAmounts = !root.hideAmounts
                        }
                        Row {
                            x: 12; y: 62
                            spacing: 10
                            Repeater {
                                model: [
                                    { key: "ytd_sal", value: root.home ? root.home.yesterdaySale : 0, kind: "yesterday" },
                                    { key: "to_coll", value: root.customers && root.customers.totalDueAmount !== undefined ? root.customers.totalDueAmount : 0, kind: "collect" }
                                ]
                                Rectangle {
                                    required property var modelData
                                    width: (content.width - 34) / 2; height: 74; radius: 10
                                    color: "#FFFFFF"
                                    Column {
                                        x: 12; anchors.verticalCenter: parent.verticalCenter
                                        spacing: 4
                                        Text { textFormat: Text.PlainText; text: LocalString.tr(modelData.key, LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 12; color: "#6C757D" }
                                        Text {
                                            textFormat: Text.PlainText
                                            objectName: modelData.kind + "Text"
                                            text: root.money(modelData.value) + "  ›"
                                            font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true; color: "#212529"
                                            layer.enabled: root.hideAmounts
                                            layer.textureSize: Qt.size(Math.max(1, width / 5), Math.max(1, height / 5))
                                            layer.smooth: true
                                        }
                                    }
                                    MouseArea {
                                        anchors.fill: parent
                                        onClicked: modelData.kind === "yesterday" ? root.showSales(1) : root.open("/contacts")
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Text { textFormat: Text.PlainText; text: LocalString.tr("quick_links", LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: true; color: "#212529" }
            Grid {
                objectName: "quickLinks"
                columns: 4
                spacing: 8
                Repeater {
                    model: root.quickTiles
                    Rectangle {
                        required property var modelData
                        objectName: "quick_" + modelData.key
                        width: (content.width - 24) / 4; height: 78; radius: 10
                        color: "#FFFFFF"; border.color: "#E9ECEF"
                        Column {
                            anchors.centerIn: parent
                            spacing: 6
                            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: modelData.glyph; font.family: "Noto Sans Symbols2"; font.pixelSize: 24; color: "#0E7CF4" }
                            Text {
                                textFormat: Text.PlainText
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: (content.width - 24) / 4 - 8
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                                text: LocalString.tr(modelData.key, LocalString.revision)
                                font.family: Theme.fontFamily; font.pixelSize: 11; color: "#343A40"
                            }
                        }
                        MouseArea { anchors.fill: parent; onClicked: root.quickLink(modelData.key) }
                    }
                }
            }

            PermissionAwareWidget {
                permission: "businessTools"
                width: content.width
                wholeTag: true
                child: Component {
                    Rectangle {
                        objectName: "businessToolsCard"
                        implicitWidth: content.width; implicitHeight: tools.implicitHeight + 20
                        radius: 12; color: "#FFFFFF"; border.color: "#E9ECEF"
                        Column {
                            id: tools
                            x: 12; y: 10
                            width: parent.width - 24
                            spacing: 6
                            Text { textFormat: Text.PlainText; text: LocalString.tr("bizz_tools", LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: true; color: "#212529" }
                            Repeater {
                                model: [
                                    { module: "website", title: "sh_sto", line: "share_cata", route: "/catalog" },
                                    { module: "promotion", title: "cre_bizz_promo", line: "cre_cust_flyer", route: "PromoHomeScreen" },
                                    { module: "businessCard", title: "cre_bizz_card", line: "cre_bizz_card_for_you", route: "BusinessCardHomeScreen" }
                                ]
                                PermissionAwareWidget {
                                    required property var modelData
                                    permission: modelData.module
                                    width: tools.width
                                    wholeTag: true
                                    child: Component {
                                        Rectangle {
                                            implicitWidth: tools.width; implicitHeight: 54
                                            color: "transparent"
                                            Column {
                                                anchors.verticalCenter: parent.verticalCenter
                                                Text { textFormat: Text.PlainText; text: LocalString.tr(modelData.title, LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 13; font.bold: true; color: "#212529" }
                                                Text { textFormat: Text.PlainText; width: root.width * 0.6; elide: Text.ElideRight; text: LocalString.tr(modelData.line, LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 11; color: "#6C757D" }
                                            }
                                            Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: "›"; font.pixelSize: 20; color: "#868E96" }
                                            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#F1F3F5" }
                                            MouseArea { anchors.fill: parent; onClicked: root.guarded(modelData.module, "view", modelData.route) }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            PermissionAwareWidget {
                permission: "store"
                width: content.width
                wholeTag: true
                child: Component {
                    Rectangle {
                        objectName: "registrationCard"
                        implicitWidth: content.width; implicitHeight: 84
                        radius: 12; color: "#FFFFFF"; border.color: "#E9ECEF"
                        Column {
                            x: 14; anchors.verticalCenter: parent.verticalCenter
                            spacing: 3
                            Text { textFormat: Text.PlainText; text: LocalString.tr("get_fssai_gst", LocalString.revision).toUpperCase(); font.family: Theme.fontFamily; font.pixelSize: 13; font.bold: true; color: "#212529" }
                            Text { textFormat: Text.PlainText; text: LocalString.tr("ez_steps", LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 11; color: "#6C757D" }
                            Text { textFormat: Text.PlainText; text: LocalString.tr("know_more", LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 11; color: "#0E7CF4" }
                        }
                        MouseArea { anchors.fill: parent; onClicked: root.guarded("store", "edit", "/registerDocuments") }
                    }
                }
            }

            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: LocalString.tr("made_in_india", LocalString.revision)
                font.family: Theme.fontFamily; font.pixelSize: 11; color: "#868E96"
            }
        }
    }
}
