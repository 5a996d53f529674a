import QtQuick
import QtQuick.Controls
import Kiravo

// What every order screen does with one order: open its details, edit it in the billing page (rights,
// then the admin PIN for an order that is or was finished), delete it (rights, the admin PIN when it is
// on, then a confirmation), delete the ticked orders of a list the same way.
Item {
    id: root
    readonly property var orders: Registry.get("OrderController")
    property bool asDialog: true
    signal editClosed()

    UtilsWidget { id: dialogs }
    AdminPinPrompt { id: pinPrompt }

    function winW() { return Overlay.overlay ? Overlay.overlay.width : 1000 }
    function winH() { return Overlay.overlay ? Overlay.overlay.height : 700 }

    function openDetails(order, orderId) {
        const narrow = winW() > 0 && winW() < 600
        if (!asDialog || narrow) {
            Navigator.toNamed("/orderDetails", { orderData: order || null, orderId: orderId })
            return
        }
        root.shownOrder = order || null
        root.shownOrderId = orderId
        dialogs.showDialogPage(detailsPage, { width: winW() * 0.45, height: winH() * 0.95 })
    }
    property var shownOrder: null
    property var shownOrderId: 0
    // Loaded by address: the details screen uses these actions itself.
    Component {
        id: detailsPage
        Loader {
            id: pageLoader
            property var dialog: null
            Component.onCompleted: setSource("qrc:/Kiravo/orders/qml/OrderDetailsScreen.qml",
                                             { asDialog: true, passedOrder: root.shownOrder, orderId: Number(root.shownOrderId) || 0 })
            Connections {
                target: pageLoader.item
                function onCloseRequested() { if (pageLoader.dialog) pageLoader.dialog.closeWith(true) }
            }
        }
    }

    // The admin PIN when the store asks for it, then `go` (or `refused`).
    function withPin(needed, go, refused) {
        if (!needed) { go(); return }
        pinPrompt.showAdminPinValidationDialog().then(ok => {
            if (ok === true) go()
            else if (typeof refused === "function") refused()
        })
    }

    // The order is fetched, the PIN asked, and only then does the cart take the order.
    function editOrder(order) {
        if (!Utils.checkForPermission("order", "edit")) { Navigator.toNamed("/permissionDenied"); return }
        editing = true
        OrderEditing.load(order || {})
    }
    property bool editing: false
    Connections {
        target: OrderEditing
        enabled: root.editing
        function onFetched(order, needsPin) {
            root.withPin(needsPin, () => OrderEditing.begin(), () => { root.editing = false; OrderEditing.drop() })
        }
        function onLoaded(order) {
            root.editing = false
            root.openBilling(order)
        }
        function onFailed() { root.editing = false }
    }
    // A saved edit's invoice was closed: the billing page goes (the order screens follow it).
    property var billingDialog: null
    Connections {
        target: Registry.get("OrderSubmission")
        enabled: root.billingDialog !== null
        ignoreUnknownSignals: true
        function onEditBillingCloseRequested() { if (root.billingDialog) root.billingDialog.dismiss() }
    }
    function openBilling(order) {
        const page = ShellPages.url("WebCartPage")
        if (page.toString() === "") {
            Utils.showToast("The order is in the cart: open Create Sale to edit it")
            return
        }
        billingTable = order && order.tableData ? order.tableData : null
        billingPage = page
        dialogs.showDialogPage(billing, { width: winW(), height: winH(), isbarrier: false }).then(() => {
            root.billingDialog = null
            // Closed without its update: the cart leaves the order (a counter beneath would sell it again).
            OrderEditing.abandonUnfinished()
            if (root.orders) root.orders.reloadOrders()
            root.editClosed()
        })
    }
    property url billingPage
    property var billingTable: null
    Component {
        id: billing
        Item {
            property var dialog: null
            onDialogChanged: root.billingDialog = dialog
            Loader {
                anchors.fill: parent
                source: root.billingPage
                onLoaded: if (item && ("table" in item)) item.table = root.billingTable
            }
            CloseButton { objectName: "editCloseButton"; kind: "corner"; anchors.right: parent.right; onClicked: if (parent.dialog) parent.dialog.dismiss() }
        }
    }

    function deleteOrder(orderId) {
        if (!Utils.checkForPermission("order", "delete")) { Navigator.toNamed("/permissionDenied"); return }
        withPin(OrderScreens.deletionNeedsPin(), () => {
            dialogs.showConfirmationDialog((d) => d.dismiss(), (d) => {
                d.dismiss()
                if (root.orders) root.orders.requestDeleteOrder(orderId)
            }, { message: LocalString.tr("Are you sure you want to delete this order?", LocalString.revision) })
        })
    }

    function deleteTicked(online) {
        if (!orders) return
        if (!Utils.checkForPermission("order", "delete")) { Navigator.toNamed("/permissionDenied"); return }
        const count = online ? orders.selectedOnlineOrderCount : orders.selectedOrderCount
        withPin(OrderScreens.deletionNeedsPin(), () => {
            dialogs.showConfirmationDialog((d) => d.dismiss(), (d) => {
                d.dismiss()
                if (online) root.orders.requestDeleteOnlineOrders()
                else root.orders.requestDeleteSelectedOrders()
            }, { message: LocalString.tr("Do you want to delete ", LocalString.revision) + count + LocalString.tr(" orders from the order list ? ", LocalString.revision) })
        })
    }
}
