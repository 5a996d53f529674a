import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// One customer: contact data, total sales, due and order count, quick actions (edit, call, WhatsApp
// reminder), and the customer's bills (ORDERS) and due entries (LEDGER) grouped by day.
Rectangle {
    id: root
    objectName: "customerHistory"
    color: "#F8F9FA"
    property int index: -1
    property var dialog: null
    property var controller: ContactsBook.customers()
    property var customer: null
    property bool alive: true
    property int tab: 0
    readonly property bool hasCustomer: customer !== null && customer !== undefined
    readonly property var customerId: hasCustomer && customer.id !== undefined && customer.id !== null ? customer.id : null

    implicitWidth: 900
    implicitHeight: 700

    UtilsWidget { id: dialogs }

    function can(module, action) { return Utils.hasPermission(module, action, Utils.permissionRevision) }
    function denied() { Navigator.toNamed("/permissionDenied") }
    function empty(v) { return v === undefined || v === null || String(v) === "" }
    function money(v) { return "₹ " + Utils.twoDecimals(Number(v) || 0) }

    Component.onCompleted: {
        controller.totalSales = 0
        if (index < 0 || index >= controller.customerCount)
            return
        const row = controller.customerAt(index)
        if (empty(row.id))
            return
        Qt.callLater(() => { if (root.alive) root.controller.loadCustomerDetails(row.id) })
        pendingFirst = row.id
    }
    Component.onDestruction: {
        alive = false
        controller.totalDuePayments = 0
    }
    property var pendingFirst: null

    Connections {
        target: root.controller
        function onCustomerDetailsReady(id, record) {
            if (!root.alive)
                return
            if (id === root.pendingFirst) {
                root.pendingFirst = null
                root.customer = record
                root.controller.startCustomerOrderList(id)
                root.controller.getCustomerDueTransaction(id)
            } else if (id === root.customerId) {
                root.customer = record
            }
        }
        function onDueReminderReady(id, text) {
            if (id !== root.customerId)
                return
            Utils.hideLoading()
            if (text === undefined || text === null) {
                Utils.showToast(LocalString.tr("due_details_load_failed", LocalString.revision))
                return
            }
            if (String(text).trim() === "") {
                Utils.showToast(LocalString.tr("no_dues_to_share", LocalString.revision))
                return
            }
            const mobile = root.empty(root.customer.mobile) ? "" : String(root.customer.mobile).trim()
            if (mobile !== "")
                Utils.launchWhatsapp(Utils.normalizePhoneNumber(mobile), text)
            else
                ExternalLauncher.shareText(text)
        }
        function onOrderDeleted(orderId) { later.run(300, root.refreshAllData) }
        function onTopmostCloseRequested() { if (root.dialog) root.dialog.closeWith(false) }
    }

    // Waits, then runs the action while the screen is still open.
    Timer {
        id: later
        property var action: null
        function run(ms, fn) { action = fn; interval = ms; restart() }
        onTriggered: if (root.alive && action) action()
    }

    function refreshAllData() {
        if (!alive || customerId === null)
            return
        controller.startCustomerOrderList(customerId)
        controller.getCustomerDueTransaction(customerId)
        controller.loadCustomerDetails(customerId)
    }

    // The entry is set before the dialog is made: the dialog reads it once, when it opens.
    function openDue(entry) {
        dueEntry = entry
        dialogs.showWebDialog(dueEdit, { width: root.Window.width * 0.4, height: root.Window.height * 0.6 })
            .then(() => later.run(500, root.refreshAllData))
    }
    property var dueEntry: null
    Component {
        id: dueEdit
        CustomerDueEdit { customer: root.customer; transaction: root.dueEntry }
    }

    function handleEdit() {
        if (!can("contacts", "edit"))
            return denied()
        controller.fillFormFrom(customer)
        const id = customerId
        dialogs.showTavoDialog(editForm, { width: root.Window.width * 0.4 })
            .then(() => later.run(500, () => { if (id !== null) root.refreshAllData() }))
    }
    Component {
        id: editForm
        CustomerForm { isEdit: true; customerId: root.customerId !== null ? root.customerId : 0 }
    }

    function handleCall() {
        const mobile = hasCustomer && !empty(customer.mobile) ? String(customer.mobile) : ""
        if (mobile !== "")
            Qt.openUrlExternally("tel:" + mobile)
    }
    function handleWhatsApp() {
        if (customerId === null)
            return
        Utils.showLoading()
        controller.requestDueReminder(customerId)
    }
    function handleTransactionTap(entry) {
        if (empty(entry.orderId)) {
            if (!can("contacts", "edit"))
                return denied()
            openDue(entry)
        } else if (can("order", "view")) {
            openOrder(entry.orderId)
        } else {
            Utils.showToast("Permission Denied")
        }
    }
    // The order's own details: a page on a narrow window, else a dialog over this screen that closes by
    // itself (the orders' own opener, so the tapped order is the one shown).
    function openOrder(orderId, order) {
        orderActions.openDetails(order || null, orderId)
    }
    OrderActions { id: orderActions }

    TavoToolBar {
        id: bar
        width: parent.width
        title: LocalString.tr("Customer Detail and History", LocalString.revision)
        centerTitle: true
        showBackButton: false
        toolbarHeight: 60
        actionsOnly: true
        Rectangle {
            objectName: "ledgerPrintButton"
            width: 36; height: 36; radius: 18; color: "#E9ECEF"
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "⎙"; font.pixelSize: 16 }
            TapHandler { onTapped: if (root.hasCustomer && root.customerId !== null) root.controller.printLedger(root.customerId) }
        }
    }

    BusyIndicator {
        objectName: "historyLoading"
        anchors.centerIn: parent
        visible: !root.hasCustomer
        running: visible
    }

    Flickable {
        id: page
        visible: root.hasCustomer
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: body.implicitHeight + 100
        clip: true
        ColumnLayout {
            id: body
            x: 16
            width: root.width - 32
            spacing: 12
            Item { implicitHeight: 4 }
            // --- header card ---
            Rectangle {
                objectName: "customerHeader"
                Layout.fillWidth: true
                implicitHeight: header.implicitHeight + 24
                radius: 12
                color: "white"
                border.color: "#E9ECEF"
                ColumnLayout {
                    id: header
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 8
                    RowLayout {
                        spacing: 12
                        Column {
                            spacing: 4
                            Rectangle {
                                width: 40; height: 40; radius: 20
                                gradient: Gradient { GradientStop { position: 0; color: "#0E7CF4" } GradientStop { position: 1; color: "#5AA9FF" } }
                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "historyAvatar"
                                    anchors.centerIn: parent
                                    color: "white"; font.bold: true
                                    text: root.hasCustomer && !root.empty(root.customer.name) ? String(root.customer.name).charAt(0).toUpperCase() : "U"
                                }
                            }
                            Rectangle {
                                readonly property string gender: root.hasCustomer && !root.empty(root.customer.gender) ? String(root.customer.gender) : ""
                                objectName: "genderTag"
                                visible: gender !== ""
                                width: genderText.implicitWidth + 10; height: 18; radius: 6
                                color: gender.toLowerCase() === "male" ? "#E3F2FD" : "#FCE4EC"
                                Text {
                                    textFormat: Text.PlainText
                                    id: genderText
                                    anchors.centerIn: parent
                                    // The three stored genders in the session's language; another as stored.
                                    text: {
                                        const g = parent.gender
                                        const known = ["Male", "Female", "Other"].find(k => k.toLowerCase() === g.toLowerCase())
                                        return (known ? LocalString.tr(known, LocalString.revision) : g).toUpperCase()
                                    }
                                    font.pixelSize: 9
                                    color: parent.gender.toLowerCase() === "male" ? "#1565C0" : "#AD1457"
                                }
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Text {
                                textFormat: Text.PlainText
                                objectName: "historyName"
                                Layout.fillWidth: true
                                text: root.hasCustomer && !root.empty(root.customer.name) ? root.customer.name : LocalString.tr("appt_unknown", LocalString.revision)
                                font.bold: true; font.pixelSize: 17; font.family: Theme.fontFamily
                                wrapMode: Text.Wrap; maximumLineCount: 3; elide: Text.ElideRight
                            }
                            Text {
                                textFormat: Text.PlainText
                                objectName: "historyMobile"
                                text: root.hasCustomer && !root.empty(root.customer.mobile) ? root.customer.mobile : LocalString.tr("No Contact", LocalString.revision)
                                color: "#6C757D"; font.pixelSize: 13
                            }
                        }
                        Repeater {
                            model: [{ key: "edit", glyph: "✎", color: "#FD7E14" }, { key: "call", glyph: "☎", color: "#0E7CF4" },
                                    { key: "whatsapp", glyph: "✆", color: "#25D366" }]
                            delegate: Rectangle {
                                required property var modelData
                                objectName: "historyAction_" + modelData.key
                                width: 34; height: 34; radius: 8
                                color: Qt.rgba(Qt.color(modelData.color).r, Qt.color(modelData.color).g, Qt.color(modelData.color).b, 0.15)
                                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: parent.modelData.glyph; color: parent.modelData.color; font.pixelSize: 16 }
                                TapHandler {
                                    onTapped: parent.modelData.key === "edit" ? root.handleEdit()
                                              : parent.modelData.key === "call" ? root.handleCall() : root.handleWhatsApp()
                                }
                            }
                        }
                    }
                    // details band
                    ColumnLayout {
                        objectName: "detailsBand"
                        readonly property bool any: root.hasCustomer && (!root.empty(root.customer.email) || !root.empty(root.customer.gstNumber)
                                                                         || !root.empty(root.customer.birthday) || !root.empty(root.customer.lastOrderTimeAgo))
                        visible: any
                        Layout.fillWidth: true
                        RowLayout {
                            spacing: 12
                            MarqueeWidget { Layout.fillWidth: true; implicitWidth: 0; visible: root.hasCustomer && !root.empty(root.customer.email)
                                Text { textFormat: Text.PlainText; text: "@  " + (root.hasCustomer ? (root.customer.email || "") : ""); font.pixelSize: 12 }
                            }
                            MarqueeWidget { Layout.fillWidth: true; implicitWidth: 0; visible: root.hasCustomer && !root.empty(root.customer.gstNumber)
                                Text { textFormat: Text.PlainText; text: "✔  " + (root.hasCustomer ? (root.customer.gstNumber || "") : ""); font.pixelSize: 12 }
                            }
                        }
                        RowLayout {
                            spacing: 12
                            MarqueeWidget { Layout.fillWidth: true; implicitWidth: 0
                                Text { textFormat: Text.PlainText; objectName: "birthdayItem"; text: "✿  " + (root.hasCustomer && !root.empty(root.customer.birthday) ? DateTimeUtils.shownText(root.customer.birthday, "dd MMM yyyy", LocalString.revision) : LocalString.tr("NA", LocalString.revision)); font.pixelSize: 12 }
                            }
                            MarqueeWidget { Layout.fillWidth: true; implicitWidth: 0
                                Text { textFormat: Text.PlainText; objectName: "lastOrderItem"; text: "🕒  " + (root.hasCustomer && !root.empty(root.customer.lastOrderTimeAgo) ? root.customer.lastOrderTimeAgo : LocalString.tr("NA", LocalString.revision)); font.pixelSize: 12 }
                            }
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        visible: root.hasCustomer && !root.empty(root.customer.addressLine1)
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: root.hasCustomer ? "⌂ " + root.customer.addressLine1 + ", " + (root.empty(root.customer.addressLine2) ? LocalString.tr("NA", LocalString.revision) : root.customer.addressLine2) : ""
                        font.pixelSize: 12; color: "#495057"
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Repeater {
                            model: [
                                { key: "sales", caption: "TOTAL SALES" },
                                { key: "due", caption: "DUE AMOUNT" },
                                { key: "orders", caption: "orders" }
                            ]
                            delegate: Column {
                                required property var modelData
                                readonly property real due: root.hasCustomer && !root.empty(root.customer.dueAmount) ? Number(root.customer.dueAmount) : 0
                                Layout.fillWidth: true
                                Text { textFormat: Text.PlainText; text: LocalString.tr(parent.modelData.caption, LocalString.revision).toUpperCase(); font.pixelSize: 10; color: "#6C757D" }
                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "stat_" + parent.modelData.key
                                    font.bold: true; font.pixelSize: 15
                                    text: parent.modelData.key === "sales" ? Utils.formatCurrency(root.controller.totalSales)
                                          : parent.modelData.key === "due" ? Utils.formatCurrency(parent.due)
                                          : String(root.hasCustomer && !root.empty(root.customer.orderCount) ? root.customer.orderCount : 0)
                                    color: parent.modelData.key === "sales" ? "#0E7CF4"
                                           : parent.modelData.key === "due" ? (parent.due > 0 ? "#D32F2F" : "#2E7D32") : "#212529"
                                }
                            }
                        }
                    }
                }
            }
            // --- tabs ---
            TabBar {
                id: tabs
                objectName: "historyTabs"
                Layout.fillWidth: true
                currentIndex: root.tab
                onCurrentIndexChanged: root.tab = currentIndex
                TabButton { text: LocalString.tr("orders", LocalString.revision).toUpperCase() }
                TabButton { text: LocalString.tr("ledger", LocalString.revision).toUpperCase() }
            }
            // ORDERS
            ColumnLayout {
                objectName: "ordersTab"
                visible: root.tab === 0
                Layout.fillWidth: true
                spacing: 0
                LoadingPanel { visible: root.controller.isOrderLoading; Layout.fillWidth: true; implicitHeight: 120 }
                EmptyState { visible: !root.controller.isOrderLoading && root.controller.orderDays.count === 0; Layout.fillWidth: true }
                Repeater {
                    model: root.controller.isOrderLoading ? null : root.controller.orderDays
                    delegate: ColumnLayout {
                        id: orderDay
                        required property var record
                        Layout.fillWidth: true
                        spacing: 0
                        DayHeader { Layout.fillWidth: true; date: orderDay.record.date; total: orderDay.record.total }
                        Repeater {
                            model: orderDay.record.orders
                            delegate: Rectangle {
                                id: orderRow
                                required property var modelData
                                objectName: "orderRow"
                                Layout.fillWidth: true
                                implicitHeight: 64
                                color: "white"
                                TapHandler { onTapped: root.openOrder(orderRow.modelData.id, orderRow.modelData) }
                                RowLayout {
                                    anchors.fill: parent
                                    anchors.margins: 8
                                    Rectangle { width: 36; height: 36; radius: 8; color: "#E8F5E9"; Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "↘"; color: "#2E7D32" } }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        Row {
                                            spacing: 6
                                            Text { textFormat: Text.PlainText; text: orderRow.modelData.billNo; font.bold: true; font.pixelSize: 13 }
                                            Rectangle {
                                                readonly property var type: orderRow.modelData.orderType
                                                objectName: "orderTypeChip"
                                                // "ORDER" is the translation of "order" in capitals where the tables hold none for it.
                                                visible: !root.empty(type) && type !== "ORDER"
                                                width: typeText.implicitWidth + 10; height: 18; radius: 6; color: "#E3F2FD"
                                                Text { textFormat: Text.PlainText; id: typeText; anchors.centerIn: parent; font.pixelSize: 10; color: "#1565C0"
                                                       text: root.empty(parent.type) ? "" : String(parent.type) }
                                            }
                                        }
                                        Text {
                                            textFormat: Text.PlainText
                                            readonly property var forDate: orderRow.modelData.forDate
                                            visible: !root.empty(forDate)
                                            text: root.empty(forDate) ? "" : DateTimeUtils.formatDateTimeToServer(forDate)
                                            font.pixelSize: 11; color: "#6C757D"
                                        }
                                    }
                                    ColumnLayout {
                                        Text {
                                            textFormat: Text.PlainText
                                            Layout.alignment: Qt.AlignRight
                                            text: "₹ " + Utils.twoDecimals(Number(orderRow.modelData.grandTotal) || 0)
                                            color: "#2E7D32"; font.bold: true
                                        }
                                        Text { textFormat: Text.PlainText; Layout.alignment: Qt.AlignRight; text: LocalString.trFill("hc_items_n", String(orderRow.modelData.itemCount), LocalString.revision); font.pixelSize: 11 }
                                        Text {
                                            textFormat: Text.PlainText
                                            visible: !root.empty(orderRow.modelData.createdByName)
                                            Layout.maximumWidth: root.Window.width * 0.12
                                            elide: Text.ElideRight
                                            text: LocalString.tr("created_by", LocalString.revision) + ": " + orderRow.modelData.createdByName
                                            font.pixelSize: 10; color: "#6C757D"
                                        }
                                    }
                                    ToolButton {
                                        objectName: "orderMenu"
                                        text: "⋮"
                                        onClicked: orderMenu.open()
                                        Menu {
                                            id: orderMenu
                                            MenuItem {
                                                text: LocalString.tr("del", LocalString.revision)
                                                onTriggered: root.deleteOrder(orderRow.modelData.id)
                                            }
                                        }
                                    }
                                }
                                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#F1F3F5" }
                            }
                        }
                    }
                }
            }
            // LEDGER
            ColumnLayout {
                objectName: "ledgerTab"
                visible: root.tab === 1
                Layout.fillWidth: true
                spacing: 0
                LoadingPanel { visible: root.controller.isDueLoading; Layout.fillWidth: true; implicitHeight: 120 }
                EmptyState { visible: !root.controller.isDueLoading && root.controller.dueDays.count === 0; Layout.fillWidth: true }
                Repeater {
                    model: root.controller.isDueLoading ? null : root.controller.dueDays
                    delegate: ColumnLayout {
                        id: dueDay
                        required property var record
                        Layout.fillWidth: true
                        spacing: 0
                        DayHeader { Layout.fillWidth: true; date: dueDay.record.date; total: dueDay.record.total }
                        Repeater {
                            model: dueDay.record.entries
                            delegate: LedgerRow {
                                Layout.fillWidth: true
                                date: dueDay.record.date
                                onOpened: entry => root.handleTransactionTap(entry)
                                onDeleteRequested: entry => root.deleteEntry(entry)
                            }
                        }
                    }
                }
            }
        }
    }

    function deleteOrder(orderId) {
        if (!can("order", "delete"))
            return denied()
        dialogs.showConfirmationDialog((d) => d.closeWith(false), (d) => {
            d.closeWith(true)
            root.controller.deleteOrder(orderId)
        }, { message: LocalString.tr("Sure Want to delete", LocalString.revision) })
    }
    function deleteEntry(entry) {
        if (!can("contacts", "delete"))
            return denied()
        dialogs.showConfirmationDialog((d) => d.closeWith(false), (d) => {
            d.closeWith(true)
            root.controller.deleteDue(entry.id, entry.customerId !== undefined && entry.customerId !== null ? entry.customerId : 0)
            later.run(300, root.refreshAllData)
        }, {})
    }

    PermissionAwareWidget {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        permission: "contacts_edit"
        child: Component {
            CustomButtons {
                objectName: "historyUpdateDue"
                label: LocalString.tr("upd_due", LocalString.revision)
                icon: "edit"
                buttonWidth: 160
                onTapped: {
                    if (!root.can("contacts", "edit"))
                        return root.denied()
                    if (root.customerId !== null)
                        root.openDue(null)
                }
            }
        }
    }
}
