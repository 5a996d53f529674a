import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// One supplier: purchase count, purchase total and due, the due entries grouped by the server
// (HISTORY) and the supplier's fields (DETAILS). Every change reloads the supplier, then its dues.
Rectangle {
    id: root
    objectName: "supplierDetailsScreen"
    color: "#F8F9FA"
    property string supplierId: "0"
    property var dialog: null
    property var controller: ContactsBook.suppliers()
    property var dueHistory: null          // [{heading, entries}] or null
    property int tab: 0
    property bool alive: true
    readonly property var supplier: controller.hasSelectedSupplier ? controller.selectedSupplier : null
    readonly property string selectedId: supplier && supplier.id !== undefined && supplier.id !== null ? String(supplier.id) : "0"
    readonly property real selectedDue: supplier && supplier.dueAmount !== undefined && supplier.dueAmount !== null ? Number(supplier.dueAmount) : 0

    implicitWidth: 900
    implicitHeight: 700

    UtilsWidget { id: dialogs }

    function can(action) { return Utils.hasPermission("supplier", action, Utils.permissionRevision) }
    function empty(v) { return v === undefined || v === null || String(v) === "" }
    function getHistory() { controller.loadSupplierDue(supplierId) }

    Component.onCompleted: Qt.callLater(() => { if (root.alive) root.getHistory() })
    Component.onDestruction: alive = false

    // Pull-to-refresh (the drag, F5 or its button): the supplier again; the spinner until it is back.
    property bool pulling: false
    PullRefresh {
        parent: detailsFlick
        flickable: detailsFlick
        visible: detailsFlick.visible
        refreshing: root.pulling
        onRefresh: { root.pulling = true; root.controller.refreshSupplier(root.supplierId) }
    }

    // The reload after a dialog: the supplier first, then its dues.
    property bool reloadPending: false
    function reloadAll() {
        if (!alive)
            return
        reloadPending = true
        controller.refreshSupplier(supplierId)
    }
    Connections {
        target: root.controller
        function onSupplierDueReady(id, groups) { if (id === root.supplierId && root.alive) root.dueHistory = groups }
        function onSupplierRefreshed(ok) {
            root.pulling = false
            if (root.reloadPending && root.alive) {
                root.reloadPending = false
                root.getHistory()
            }
        }
    }

    property var dueArgs: ({})
    function openDueDialog(args) {
        dueArgs = Object.assign({ supplierId: selectedId, currentDue: selectedDue }, args)
        dialogs.showWebDialog(dueDialog, { width: root.Window.width * 0.4, height: root.Window.height * 0.7 })
            .then(() => root.reloadAll())
    }
    Component {
        id: dueDialog
        DueUpdateSupplier {
            supplierId: root.dueArgs.supplierId
            currentDue: root.dueArgs.currentDue
            dueId: root.dueArgs.dueId !== undefined ? root.dueArgs.dueId : null
            amount: root.dueArgs.amount !== undefined ? root.dueArgs.amount : null
            remark: root.dueArgs.remark !== undefined ? root.dueArgs.remark : null
            paymentMethod: root.dueArgs.paymentMethod !== undefined ? root.dueArgs.paymentMethod : null
            isPayIn: root.dueArgs.isPayIn !== undefined ? root.dueArgs.isPayIn : null
            attachment: root.dueArgs.attachment !== undefined ? root.dueArgs.attachment : null
        }
    }

    function editEntry(e) {
        if (e.paymentMethod === "OPENING_BALANCE")
            return Utils.showToast("Opening Balance cannot be edited")
        if (String(e.remark || "").toLowerCase().indexOf("purchase") >= 0)
            return Utils.showToast("Purchase Due cannot be edited")
        if (!can("edit"))
            return Utils.showToast("You don't have permission")
        openDueDialog({ dueId: String(e.id), amount: e.amount, remark: e.remark, paymentMethod: e.paymentMethod,
                        attachment: e.attachment, isPayIn: e.type !== "DEBIT" })
    }
    function deleteEntry(e) {
        if (e.paymentMethod === "OPENING_BALANCE")
            return Utils.showToast("Opening Balance cannot be deleted")
        if (!can("delete"))
            return Utils.showToast("You don't have permission")
        dialogs.showConfirmationDialog((d) => d.closeWith(false), (d) => {
            pendingConfirm = d
            root.controller.removeDue(String(e.id))
        }, {})
    }
    property var pendingConfirm: null
    Connections {
        target: root.controller
        function onDueDeleteFinished() {
            if (root.pendingConfirm) {
                root.pendingConfirm.closeWith(true)
                root.pendingConfirm = null
            }
            root.reloadAll()
        }
    }
    // The entry's purchase, filled into the purchase form and opened for editing over this screen.
    property var purchases: null
    property string pendingPurchaseId: ""
    function openPurchase(purchaseId) {
        if (root.empty(purchaseId))
            return
        purchases = PurchaseScreens.purchaseController()
        if (!purchases || typeof purchases.openPurchaseForEdit !== "function")
            return Utils.showToast("Purchase not found")
        pendingPurchaseId = String(purchaseId)
        purchases.openPurchaseForEdit(purchaseId)
    }
    Connections {
        target: root.purchases
        function onPurchaseOpenedForEdit(id) {
            if (String(id) !== root.pendingPurchaseId || !root.alive)
                return
            root.pendingPurchaseId = ""
            dialogs.showWebDialog(purchaseEntry, { height: root.Window.height * 0.9 }).then(() => {
                if (!root.alive)
                    return
                root.controller.refreshSupplier(root.selectedId)
                root.getHistory()
            })
        }
    }
    Component {
        id: purchaseEntry
        Item {
            id: entryHost
            property var dialog: null
            Component.onDestruction: if (root.purchases && !root.purchases.isSaving) root.purchases.clearAllControllers()
            PurchaseCreateScreen {
                anchors.fill: parent
                purchase: root.purchases
                onCloseRequested: if (entryHost.dialog) entryHost.dialog.closeWith(true)
            }
        }
    }
    function editSupplier() {
        controller.fillFormFromSelected()
        const id = selectedId
        dialogs.showWebDialog(supplierPage, { width: root.Window.width * 0.5, height: root.Window.height * 0.9 })
            .then(() => {
                if (!root.alive)
                    return
                root.getHistory()
                root.controller.refreshSupplier(id)
            })
    }
    Component {
        id: supplierPage
        AddSupplierPage { isEdit: true; supplierId: root.selectedId }
    }

    TavoToolBar {
        id: bar
        width: parent.width
        title: root.supplier ? root.supplier.name : LocalString.tr("unknown", LocalString.revision)
        subtitle: root.supplier ? root.supplier.mobile : ""
        centerTitle: true
        toolbarHeight: 60
        actionsOnly: true
        onBackRequested: if (root.dialog) root.dialog.closeWith(undefined)
        Rectangle {
            objectName: "editSupplierButton"
            visible: root.can("edit")
            width: 36; height: 36; radius: 18; color: "#0E7CF4"
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "✎"; color: "white"; font.pixelSize: 16 }
            TapHandler { onTapped: root.editSupplier() }
        }
    }

    Text {
        textFormat: Text.PlainText
        objectName: "noSupplier"
        visible: !root.supplier
        anchors.centerIn: parent
        text: LocalString.tr("contacts_no_supplier_selected", LocalString.revision)
    }

    Flickable {
        id: detailsFlick
        visible: !!root.supplier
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
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Repeater {
                    model: ["count", "purchase", "due"]
                    delegate: Rectangle {
                        required property string modelData
                        Layout.fillWidth: true
                        implicitHeight: 70
                        radius: 10
                        color: "white"
                        border.color: "#E9ECEF"
                        Column {
                            anchors.centerIn: parent
                            spacing: 4
                            Text {
                                textFormat: Text.PlainText
                                anchors.horizontalCenter: parent.horizontalCenter
                                objectName: "caption_" + parent.parent.modelData
                                font.pixelSize: 11; color: "#6C757D"
                                text: parent.parent.modelData === "count" ? LocalString.tr("Count", LocalString.revision)
                                      : parent.parent.modelData === "purchase" ? LocalString.tr("Purchase", LocalString.revision)
                                      : (root.controller.dueAmount < 0 ? LocalString.tr("to_coll", LocalString.revision) : LocalString.tr("sup_to_paid", LocalString.revision))
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.horizontalCenter: parent.horizontalCenter
                                objectName: "figure_" + parent.parent.modelData
                                font.bold: true; font.pixelSize: 16
                                text: parent.parent.modelData === "count" ? String(root.controller.purchaseCount)
                                      : parent.parent.modelData === "purchase" ? Utils.formatCurrency(root.controller.purchaseAmount)
                                      : Utils.formatCurrency(Math.abs(root.controller.dueAmount))
                                color: parent.parent.modelData !== "due" ? "#212529" : (root.controller.dueAmount > 0 ? "#D32F2F" : "#2E7D32")
                            }
                        }
                    }
                }
            }
            TabBar {
                Layout.fillWidth: true
                currentIndex: root.tab
                onCurrentIndexChanged: root.tab = currentIndex
                TabButton { text: LocalString.tr("History", LocalString.revision).toUpperCase() }
                TabButton { text: LocalString.tr("Details", LocalString.revision).toUpperCase() }
            }
            // HISTORY
            ColumnLayout {
                objectName: "supplierHistoryTab"
                visible: root.tab === 0
                Layout.fillWidth: true
                Text {
                    textFormat: Text.PlainText
                    objectName: "noRecords"
                    visible: !root.dueHistory || root.dueHistory.length === 0
                    Layout.alignment: Qt.AlignHCenter
                    text: LocalString.tr("contacts_no_records_founds", LocalString.revision)
                }
                Repeater {
                    model: root.dueHistory || []
                    delegate: ColumnLayout {
                        id: group
                        required property var modelData
                        required property int index
                        property bool expanded: false
                        Layout.fillWidth: true
                        Rectangle {
                            objectName: "dueGroup_" + index
                            Layout.fillWidth: true
                            implicitHeight: 40
                            color: "white"
                            Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; x: 12; text: group.modelData.heading; font.bold: true }
                            Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; anchors.right: parent.right; anchors.rightMargin: 12
                                   text: group.expanded ? "▴" : "▾" }
                            MouseArea { anchors.fill: parent; onClicked: group.expanded = !group.expanded }
                        }
                        Repeater {
                            model: group.expanded ? group.modelData.entries : []
                            delegate: Rectangle {
                                id: entryCard
                                required property var modelData
                                objectName: "supplierDueEntry"
                                Layout.fillWidth: true
                                implicitHeight: 76
                                radius: 8
                                border.color: "#CFE2FF"
                                readonly property bool debit: modelData.type === "DEBIT"
                                // Taps on the card's own marks stay with them (MouseAreas take the press).
                                MouseArea { anchors.fill: parent; onClicked: root.editEntry(entryCard.modelData); onPressAndHold: root.deleteEntry(entryCard.modelData) }
                                RowLayout {
                                    anchors.fill: parent
                                    anchors.margins: 8
                                    Column {
                                        Text { textFormat: Text.PlainText; text: entryCard.modelData.type === "CREDIT" ? "↙" : "↗"; font.pixelSize: 18
                                               color: entryCard.debit ? "#C62828" : "#2E7D32" }
                                        Text { textFormat: Text.PlainText; text: entryCard.modelData.type; font.pixelSize: 10; color: entryCard.debit ? "#C62828" : "#2E7D32" }
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        Text { textFormat: Text.PlainText; objectName: "entryAmount"; text: "₹ " + Utils.twoDecimals(Math.abs(Number(entryCard.modelData.amount))); font.bold: true }
                                        Text { textFormat: Text.PlainText; text: root.empty(entryCard.modelData.remark) ? "" : entryCard.modelData.remark; font.pixelSize: 11 }
                                        Text { textFormat: Text.PlainText; text: (LocalString.tr("hc_payment", LocalString.revision) + ": ") + entryCard.modelData.paymentMethod; font.pixelSize: 10; color: "#868E96" }
                                    }
                                    Column {
                                        Row {
                                            spacing: 8
                                            Text { textFormat: Text.PlainText; objectName: "dueEntryEdit"; text: "✎"; color: "#0E7CF4"; font.pixelSize: 16
                                                   MouseArea { anchors.fill: parent; onClicked: root.editEntry(entryCard.modelData) } }
                                            Text { textFormat: Text.PlainText; objectName: "dueEntryDelete"; text: "✖"; color: "#D32F2F"; font.pixelSize: 16
                                                   MouseArea { anchors.fill: parent; onClicked: root.deleteEntry(entryCard.modelData) } }
                                        }
                                        Text {
                                            textFormat: Text.PlainText
                                            visible: !root.empty(entryCard.modelData.purchaseId)
                                            text: (LocalString.tr("contacts_purchase_id", LocalString.revision) + ": ") + entryCard.modelData.purchaseId
                                            objectName: "duePurchaseLink"
                                            color: "#0E7CF4"; font.pixelSize: 10
                                            // A MouseArea takes the press, so the card under it does not open the due editor too.
                                            MouseArea { anchors.fill: parent; onClicked: root.openPurchase(entryCard.modelData.purchaseId) }
                                        }
                                    }
                                }
                            }
                        }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: "#DEE2E6" }
                    }
                }
            }
            // DETAILS
            ColumnLayout {
                objectName: "supplierDetailsTab"
                visible: root.tab === 1
                Layout.fillWidth: true
                spacing: 10
                readonly property var s: root.supplier || ({})
                readonly property bool taxInfo: !root.empty(s.pan) || !root.empty(s.gst)
                readonly property bool addressInfo: ["addressLine1", "addressLine2", "city", "state", "pincode", "billAddress"].some(k => !root.empty(s[k]))
                readonly property bool otherInfo: !root.empty(s.remark) || (s.dueAmount !== undefined && s.dueAmount !== null)
                SectionCard {
                    title: LocalString.tr("contacts_contact_info", LocalString.revision); icon: "☎"
                    rows: [["Name", parent.s.name], ["Mobile", "+91 " + parent.s.mobile], ["Email", parent.s.email], ["Company", parent.s.companyName]]
                }
                SectionCard {
                    visible: parent.taxInfo
                    title: LocalString.tr("contacts_tax_info", LocalString.revision); icon: "§"
                    rows: [["PAN", parent.s.pan], ["GST", parent.s.gst]]
                }
                SectionCard {
                    objectName: "addressInfoCard"
                    visible: parent.addressInfo
                    title: LocalString.tr("contacts_address_info", LocalString.revision); icon: "⌂"
                    rows: [["Address Line 1", parent.s.addressLine1], ["Address Line 2", parent.s.addressLine2], ["City", parent.s.city],
                           ["State", parent.s.state], ["Pincode", parent.s.pincode], ["Bill Address", parent.s.billAddress]]
                }
                SectionCard {
                    visible: parent.otherInfo
                    title: ("📝 " + LocalString.tr("contacts_other_info", LocalString.revision))
                    rows: [["Remark", parent.s.remark],
                           ["Due Amount", parent.s.dueAmount === undefined || parent.s.dueAmount === null ? "" : Utils.twoDecimals(Number(parent.s.dueAmount))]]
                }
            }
        }
    }

    PermissionAwareWidget {
        visible: root.can("edit")
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        permission: "supplier_edit"
        child: Component {
            CustomButtons {
                objectName: "supplierUpdateDue"
                label: LocalString.tr("upd_due", LocalString.revision)
                icon: "edit"
                buttonWidth: 160
                onTapped: root.openDueDialog({})
            }
        }
    }
}
