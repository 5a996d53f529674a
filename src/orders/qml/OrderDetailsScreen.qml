import QtQuick
import QtQuick.Controls
import Kiravo

// One order in full: status, bill number, total and time, its status history, the status actions
// (accept or decline a web-shop order, change the status, record the payment), print, share and edit,
// the customer, the bill details with the price summary and the lines. Opened by the route
// "/orderDetails" {orderData, orderId} or as a dialog page (asDialog, passedOrder, orderId).
Rectangle {
    id: root
    objectName: "orderDetailsScreen"
    color: "#F8F9FA"
    property bool asDialog: false
    property var passedOrder: null
    property var orderId: 0
    signal closeRequested()
    readonly property var args: Navigator.arguments
    readonly property var order: orderDetails.order
    readonly property var view: order && order.view ? order.view : ({})
    readonly property var merged: order ? OrderScreens.mergedTables(order) : ({ merged: false, names: "" })
    readonly property int rev: Utils.permissionRevision
    readonly property var home: Registry.get("HomeController")
    readonly property real winW: Window.width > 0 ? Window.width : width
    function tr(k) { return LocalString.tr(k, LocalString.revision) }
    function can(module, action) { return Utils.hasPermission(module, action, rev) }
    function text(v) { return v === undefined || v === null ? "" : String(v) }
    function code(c, english) { return LocalString.codeText(text(c), english, LocalString.revision) }

    OrderDetailsModel {
        id: orderDetails
        onAcceptFinished: (ok) => { if (ok) root.close() }
        onPrintFinished: root.openInvoice(false)
    }
    OrderActions { id: actions; onEditClosed: root.close() }
    UtilsWidget { id: dialogs }

    Component.onCompleted: {
        if (!asDialog && args && typeof args === "object") {
            if (args.orderData) passedOrder = args.orderData
            if (args.orderId !== undefined) orderId = args.orderId
        }
        // Openers that load the screen set its order after it is built: read them on the next turn.
        Qt.callLater(() => {
            orderDetails.orderId = Number(root.orderId) || (root.passedOrder && root.passedOrder.id ? Number(root.passedOrder.id) : 0)
            orderDetails.start(root.passedOrder || ({}))
        })
    }

    function close() {
        if (asDialog) closeRequested()
        else Navigator.pop()
    }

    // ---- actions -----------------------------------------------------------------------------------
    function askAccept() {
        dialogs.showConfirmationDialog((d) => { orderDetails.stopSound(); d.dismiss(); root.close() }, (d) => { d.dismiss(); orderDetails.accept() },
                                       { message: root.tr("od_accept_q"), child: printChooser })
    }
    function askDecline() {
        dialogs.showConfirmationDialog((d) => { orderDetails.stopSound(); d.dismiss() }, (d) => { d.dismiss(); orderDetails.decline() },
                                       { message: root.tr("od_decline_q") })
    }
    function openStatusDialog() {
        const w = Overlay.overlay ? Overlay.overlay.width : 1000
        const h = Overlay.overlay ? Overlay.overlay.height : 700
        dialogs.showWebDialog(statusDialog, { width: Math.max(360, w * 0.4), height: h * 0.9 })
    }
    function printBill() {
        orderDetails.print()
    }
    function openInvoice(a4) {
        invoiceA4 = a4
        const w = Overlay.overlay ? Overlay.overlay.width : 1000
        const h = Overlay.overlay ? Overlay.overlay.height : 700
        dialogs.showWebDialog(invoicePage, { width: w * 0.55, height: h * 0.9 })
    }
    property bool invoiceA4: false
    // The billing page opens over this screen, which closes when the billing page does (closing it
    // first would end the edit before the cart holds the order).
    // A refused right shows the permission-denied page; this screen's dialog goes first, as it would
    // cover the page.
    function refuse() {
        if (root.asDialog) root.close()
        Navigator.toNamed("/permissionDenied")
    }
    function edit() {
        if (!can("order", "edit")) { refuse(); return }
        const o = order
        actions.editOrder(o && o.id ? o : { id: orderDetails.orderId })
    }
    // The shared table picker offers the free tables of the list the board last loaded; the pick is
    // confirmed before the order becomes the table's running order.
    function assignTable() {
        if (!can("order", "edit")) { refuse(); return }
        const w = Overlay.overlay ? Overlay.overlay.width : 1000
        TableScreens.board().reloadAll()
        dialogs.showTavoDialog(tablePicker, { barrier: true, width: w * 0.5 }).then(picked => {
            if (!picked || typeof picked !== "object" || !picked.id || !picked.tableNo) return
            dialogs.showConfirmationDialog(
                (d) => { d.dismiss(); orderDetails.assignTable(picked.id, picked.tableNo, false) },
                (d) => { d.dismiss(); orderDetails.assignTable(picked.id, picked.tableNo, true) },
                { message: LocalString.trFill("od_make_table_running", String(picked.tableNo), LocalString.revision) })
        })
    }

    Component { id: statusDialog; ChangeStatusDialog { details: orderDetails } }
    Component {
        id: invoicePage
        Item {
            id: detailsInvoice
            objectName: "detailsInvoice"
            property var dialog: null
            Loader {
                anchors.fill: parent
                source: "qrc:/Kiravo/invoices/qml/InvoiceSettings.qml"
                onLoaded: {
                    item.orderModel = root.order
                    if ("printA4OnOpen" in item) item.printA4OnOpen = root.invoiceA4
                }
            }
            // Esc closes the invoice, as its close button does (and as the sale's invoice does).
            Shortcut { sequence: "Esc"; enabled: detailsInvoice.visible; onActivated: if (detailsInvoice.dialog) detailsInvoice.dialog.dismiss() }
        }
    }
    Component {
        id: printChooser
        Row {
            spacing: 12
            Repeater {
                model: [{ label: "KOT", key: "kot" }, { label: "ORDER", key: "order" }]
                delegate: Rectangle {
                    required property var modelData
                    readonly property bool on: modelData.key === "kot" ? orderDetails.toPrintKot : orderDetails.isPrintOrder
                    objectName: "printTile_" + modelData.label
                    width: 120; height: 60; radius: 14
                    color: on ? "#0E7CF4" : "transparent"
                    border.color: "#34000000"
                    Behavior on color { ColorAnimation { duration: 250; easing.type: Easing.InOutQuad } }
                    Text { textFormat: Text.PlainText; objectName: "printTileText_" + modelData.label; anchors.centerIn: parent
                           text: (modelData.key === "kot" ? "🧾 " : "🖨 ") + root.tr(modelData.key === "kot" ? "kot" : "print_op_order")
                           color: parent.on ? "white" : "#0E7CF4"; font.bold: true }
                    MouseArea {
    anchors.fill: parent
                        onClicked: modelData.key === "kot" ? orderDetails.toPrintKot = !orderDetails.toPrintKot
                                                          : orderDetails.isPrintOrder = !orderDetails.isPrintOrder
                    }
                }
            }
        }
    }
    Component { id: tablePicker; TablePickerBody {} }

    // ---- page --------------------------------------------------------------------------------------
    TavoToolBar {
        id: bar
        width: parent.width
        title: root.tr("ord_deets")
        showBackButton: !root.asDialog
        // In the order's dialog the bar holds the order's own actions: the speed figure, status dot and
        // help belong to the screen under it, and took the title's room ("Order De…").
        actionsOnly: root.asDialog
        PermissionAwareWidget {
            permission: "order"
            visible: orderDetails.hasOrder && OrderScreens.canAssignTable(root.text(root.order.customerType),
                                                                     root.text(root.order.createdAt), new Date())
            child: Component { OrderButton { objectName: "assignTableButton"; text: root.tr("od_assign_table"); onClicked: root.assignTable() } }
        }
        PermissionAwareWidget {
            permission: "order"
            visible: orderDetails.hasOrder && OrderScreens.canEdit(root.text(root.view.status), root.text(root.order.customerType))
            child: Component { OrderButton { objectName: "editOrderButton"; text: "✎ " + root.tr("edit"); onClicked: root.edit() } }
        }
        CloseButton { objectName: "detailsClose"; visible: root.asDialog; kind: "inner"; onClicked: root.close() }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: !orderDetails.hasOrder && !orderDetails.notFound
        visible: running
    }
    Text {
        textFormat: Text.PlainText
        objectName: "orderNotFound"
        anchors.centerIn: parent
        visible: !orderDetails.hasOrder && orderDetails.notFound
        text: root.tr("od_order_not_found")
        color: "#6C757D"
        font.pixelSize: 16
    }

    Flickable {
        id: body
        objectName: "orderDetailsBody"
        visible: orderDetails.hasOrder
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 40
        clip: true
        onDragEnded: if (contentY < -60) orderDetails.refresh()
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: 16
            y: 16
            width: body.width - 32
            spacing: 12

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 60; height: 60; radius: 30
                color: OrderScreens.badgeColor(root.text(root.view.status))
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: OrderScreens.badgeIcon(root.text(root.view.status)); color: "white"; font.pixelSize: 28 }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "orderTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.text(root.view.billNo) === "" ? root.tr("order_id") + " #" + root.text(root.order.id)
                                                         : root.tr("od_bill_no_title") + " " + root.view.billNo
                color: "grey"; font.bold: true; font.pixelSize: 22
            }
            Text {
                textFormat: Text.PlainText
                objectName: "orderGrandTotal"
                anchors.horizontalCenter: parent.horizontalCenter
                text: OrderScreens.formatCurrency(Number(root.view.grandTotal) || 0)
                font.bold: true; font.pixelSize: 30
            }
            Text {
                objectName: "detailsDateTime"
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: OrderScreens.orderDateTimeText(root.order)
            }
            Text {
                textFormat: Text.PlainText
                visible: text !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.text(root.order.remarks)
                font.bold: true; font.pixelSize: 20
            }
            OrderTrackingTimeline {
                width: parent.width
                visible: !(root.home && root.home.hideOrderEditedAt) && (root.order.orderStatusHistory || []).length > 1
                statusHistory: visible ? root.order.orderStatusHistory : []
            }

            // Status section (order edit right).
            Column {
                objectName: "orderStatusSection"
                visible: root.can("order", "edit")
                width: parent.width
                spacing: 8
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: root.tr("pay_stat") }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "paymentStatusText"
                        text: root.code(root.view.paymentStatus, root.text(root.view.paymentStatus))
                        font.bold: true
                        color: root.view.paymentStatus === "PAID" ? "#43A047" : "#F44336"
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    readonly property var last: (root.order.orderStatusHistory || []).length > 0
                                                ? root.order.orderStatusHistory[root.order.orderStatusHistory.length - 1] : null
                    visible: last !== null && (orderDetails.selectedStatus === "CANCELLED" || orderDetails.selectedStatus === "REJECTED")
                    anchors.horizontalCenter: parent.horizontalCenter
                    color: "red"; font.bold: true; font.italic: true
                    text: last ? (root.tr("od_reason") + " " + (last.reason ? last.reason : "\n" + root.tr("od_comments") + " " + (last.comments || ""))) : ""
                }
                Row {
                    visible: orderDetails.statusAction === "acceptDecline"
                    width: parent.width
                    spacing: 10
                    OrderButton { objectName: "acceptButton"; width: (parent.width - 10) / 2; height: 44; fill: "#43A047"; text: root.tr("od_accept"); onClicked: root.askAccept() }
                    OrderButton { objectName: "declineButton"; width: (parent.width - 10) / 2; height: 44; fill: "#F44336"; text: root.tr("od_decline"); onClicked: root.askDecline() }
                }
                Rectangle {
                    objectName: "statusChip"
                    visible: orderDetails.statusAction === "lightChip" || orderDetails.statusAction === "fullChip"
                    readonly property bool light: orderDetails.statusAction === "lightChip"
                    readonly property color tone: OrderScreens.badgeColor(root.text(root.view.status))
                    width: parent.width
                    height: 44
                    radius: 10
                    border.color: "#34000000"
                    color: light ? Qt.rgba(tone.r, tone.g, tone.b, 100 / 255) : tone
                    Row {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Text { textFormat: Text.PlainText; text: OrderScreens.badgeIcon(root.text(root.view.status)); color: "white"; font.pixelSize: 18 }
                        Text { textFormat: Text.PlainText; text: root.code(root.view.status, root.text(root.view.status).replace(/_/g, " ")); font.bold: true
                               color: parent.parent.light ? "#212529" : "white" }
                    }
                    Rectangle {
                        anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter
                        width: 28; height: 28; radius: 14; color: "#0E7CF4"
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "✎"; color: "white" }
                    }
                    MouseArea { anchors.fill: parent; onClicked: root.openStatusDialog() }
                }
            }

            Row {
                width: parent.width
                spacing: 10
                OrderButton { objectName: "printButton"; width: (parent.width - 10) / 2; text: "🖨 " + root.tr("print"); onClicked: root.printBill() }
                OrderButton { objectName: "printA4Button"; width: (parent.width - 10) / 2; text: "🖶 " + root.tr("od_print_a4"); onClicked: root.openInvoice(true) }
            }
            Row {
                width: parent.width
                spacing: 10
                OrderButton {
                    visible: root.text(root.order.customerPhone) !== ""
                    width: visible ? (parent.width - 10) / 2 : 0
                    objectName: "whatsAppButton"; fill: "#25D366"; text: root.tr("wa")
                    onClicked: InvoiceDocuments.shareInvoice(root.order, true)
                }
                OrderButton {
                    width: root.text(root.order.customerPhone) !== "" ? (parent.width - 10) / 2 : parent.width
                    text: "⇪ " + root.tr("share")
                    onClicked: InvoiceDocuments.shareInvoice(root.order, false)
                }
            }

            Loader {
                width: parent.width
                readonly property bool online: root.text(root.order.customerType).indexOf("ONLINE") >= 0
                active: online && (root.text(root.order.customerName) !== "" || root.text(root.order.customerPhone) !== "")
                visible: active
                sourceComponent: customerCard
            }

            // Bill orderDetails
            Rectangle {
                objectName: "billDetailsCard"
                width: parent.width
                height: billColumn.implicitHeight + 24
                radius: 10
                border.color: "#E0E0E0"
                Column {
                    id: billColumn
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 4
                    Text { textFormat: Text.PlainText; text: "🧾 " + root.tr("od_bill_details"); font.bold: true; font.pixelSize: 16 }
                    Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }
                    Repeater {
                        model: {
                            const o = root.order, v = root.view
                            const rows = []
                            if (root.text(v.billNo) === "") rows.push([root.tr("order_id"), "#" + root.text(o.id)])
                            else rows.push([root.tr("od_bill_no"), v.billNo])
                            if (Number(o.tableNo) > 0) rows.push([root.tr("od_table_no"), String(o.tableNo)])
                            if (root.merged.merged) rows.push(["merged", ""])
                            rows.push([root.tr("od_date"), OrderScreens.orderDateTimeText(o)])
                            rows.push([root.tr("od_guests"), o.pax ? String(o.pax) : "1"])
                            rows.push([root.tr("created_by"), root.text(o.createdByName)])
                            rows.push([root.tr("od_assigned_staff"), root.text(v.assignedStaffName)])
                            rows.push([root.tr("pay_metd"), root.text(o.paymentMethod) !== "" ? root.code(o.paymentMethod, String(o.paymentMethod)) : root.tr("od_na")])
                            if (root.text(v.paymentMethodsString) !== "") rows.push([root.tr("od_payment_split"), root.code(v.paymentMethodsString, v.paymentMethodsString)])
                            rows.push([root.tr("pay_stat"), root.code(v.paymentStatus, root.text(v.paymentStatus))])
                            rows.push([root.tr("od_customer_type"), root.text(v.customerTypeText) !== "" ? root.code(o.customerType, v.customerTypeText) : root.tr("od_na")])
                            return rows
                        }
                        delegate: Item {
                            required property var modelData
                            readonly property bool mergedBlock: modelData[0] === "merged"
                            width: billColumn.width
                            height: mergedBlock ? mergedColumn.implicitHeight + 4 : 22
                            Text { textFormat: Text.PlainText; visible: !parent.mergedBlock; anchors.left: parent.left; text: modelData[0]; color: "#212529" }
                            Text { textFormat: Text.PlainText; visible: !parent.mergedBlock; anchors.right: parent.right; text: modelData[1]; color: "#212529" }
                            // The merged-table block: the tables billed together with this one.
                            Column {
                                id: mergedColumn
                                objectName: "mergedTablesBlock"
                                visible: parent.mergedBlock
                                width: parent.width
                                spacing: 2
                                Item {
                                    width: parent.width; height: 26
                                    Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: root.tr("od_merged_tables"); color: "#0E7CF4"; font.bold: true; font.pixelSize: 16 }
                                    Rectangle {
                                        anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                        width: mergedTag.implicitWidth + 16; height: 22; radius: 12
                                        color: "#1A0E7CF4"; border.color: "#0E7CF4"
                                        Text { textFormat: Text.PlainText; id: mergedTag; anchors.centerIn: parent; text: root.tr("od_merged_bill"); color: "#0E7CF4"; font.pixelSize: 12 }
                                    }
                                }
                                Text { textFormat: Text.PlainText; objectName: "mergedTableNames"; visible: text !== ""; text: root.merged.names || ""; font.pixelSize: 14 }
                            }
                        }
                    }
                    Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }
                    OrderPriceSummaryView { width: parent.width; order: root.order }
                }
            }

            // Items
            Rectangle {
                objectName: "itemDetailsCard"
                width: parent.width
                height: itemsColumn.implicitHeight + 24
                radius: 10
                border.color: "#E0E0E0"
                Column {
                    id: itemsColumn
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: "☰ " + root.tr("item_deets"); font.bold: true; font.pixelSize: 16 }
                    Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }
                    Repeater {
                        model: orderDetails.lines
                        delegate: Column {
                            objectName: "orderLine_" + modelData.name
                            required property var record
                            readonly property var modelData: record
                            width: itemsColumn.width
                            spacing: 2
                            Item {
                                width: parent.width
                                height: 20
                                Text { textFormat: Text.PlainText; anchors.left: parent.left; width: parent.width - 90; elide: Text.ElideRight; text: modelData.name; font.bold: true }
                                Text { textFormat: Text.PlainText; anchors.right: parent.right; text: modelData.total; font.bold: true }
                            }
                            Text { textFormat: Text.PlainText; text: modelData.detail; color: "grey"; font.pixelSize: 11 }
                            Row {
                                spacing: 6
                                Text { textFormat: Text.PlainText; visible: modelData.hsn !== ""; text: root.tr("od_hsn") + " " + modelData.hsn; color: "#1565C0"; font.pixelSize: 10 }
                                Text { textFormat: Text.PlainText; visible: modelData.batch !== ""; text: root.tr("od_batch") + " " + modelData.batch; color: "#EF6C00"; font.pixelSize: 10 }
                                Text { textFormat: Text.PlainText; visible: modelData.serials > 0; text: root.tr("od_serials") + " " + modelData.serials; color: "#2E7D32"; font.pixelSize: 10 }
                                Text {
                                    textFormat: Text.PlainText
                                    visible: modelData.addOns.length > 0
                                    text: root.tr("od_add_ons") + " " + modelData.addOns.length; color: "#0E7CF4"; font.pixelSize: 10
                                    MouseArea { anchors.fill: parent; onClicked: { root.shownAddOns = modelData.addOns; dialogs.showWebDialogAutoHeight(addOnsSheet, 360) } }
                                }
                            }
                            Text { textFormat: Text.PlainText; visible: modelData.remark !== ""; text: modelData.remark; color: "grey"; font.pixelSize: 11 }
                            Rectangle { width: parent.width; height: 1; color: "#EEEEEE" }
                        }
                    }
                }
            }

            Loader {
                width: parent.width
                readonly property bool online: root.text(root.order.customerType).indexOf("ONLINE") >= 0
                active: !online && (root.text(root.order.customerName) !== "" || root.text(root.order.customerPhone) !== "")
                visible: active
                sourceComponent: customerCard
            }
        }
    }

    property var shownAddOns: []
    Component {
        id: addOnsSheet
        Column {
            property var dialog: null
            padding: 12
            spacing: 6
            Text { textFormat: Text.PlainText; text: "+ " + root.tr("od_add_ons"); font.bold: true; font.pixelSize: 16 }
            Repeater {
                model: root.shownAddOns
                delegate: Text {
                    textFormat: Text.PlainText
                    required property var modelData
                    text: modelData.name + "   × " + modelData.quantity + "   ₹" + modelData.price
                }
            }
        }
    }
    Component {
        id: customerCard
        Rectangle {
            objectName: "customerCard"
            height: customerColumn.implicitHeight + 24
            radius: 10
            border.color: "#E0E0E0"
            Column {
                id: customerColumn
                x: 12; y: 12
                width: parent.width - 24
                spacing: 4
                Text { textFormat: Text.PlainText; text: "👤 " + root.tr("cust_deets"); font.bold: true; font.pixelSize: 16 }
                Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }
                Item { width: parent.width; height: 22
                       Text { textFormat: Text.PlainText; text: root.tr("name") }
                       Text { textFormat: Text.PlainText; anchors.right: parent.right; text: root.text(root.order.customerName) } }
                Item { width: parent.width; height: 22
                       Text { textFormat: Text.PlainText; text: root.tr("mobi_number") }
                       Text { textFormat: Text.PlainText; anchors.right: parent.right; text: root.text(root.order.customerPhone) } }
                Row {
                    visible: !!root.order.shippingAddress
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: root.tr("address") }
                    Text {
                        textFormat: Text.PlainText
                        width: root.winW * 0.4 > 0 ? Math.min(root.winW * 0.4, customerColumn.width - 120) : 200
                        maximumLineCount: 3; wrapMode: Text.Wrap; elide: Text.ElideRight
                        text: root.order.shippingAddress ? (root.text(root.order.shippingAddress.address_2) + " " + root.text(root.order.shippingAddress.address)).trim() : ""
                    }
                    OrderButton {
                        text: "➤"
                        onClicked: Qt.openUrlExternally(Utils.googleMapsUrl(Number(root.order.shippingAddress.latitude) || 0,
                                                                             Number(root.order.shippingAddress.longitude) || 0))
                    }
                }
            }
        }
    }
}
