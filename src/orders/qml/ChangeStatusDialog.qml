import QtQuick
import QtQuick.Controls
import Kiravo

// Moves an order to another status: a finished status asks for the payment, a cancellation or
// rejection for its reason; choosing the current status sends nothing.
Item {
    id: root
    objectName: "changeStatusDialog"
    property var dialog: null
    property var details: null // OrderDetailsModel
    readonly property var orders: Registry.get("OrderController")
    readonly property string current: details && details.order.view ? details.order.view.status : "PENDING"
    property bool waiting: false
    function tr(k) { return LocalString.tr(k, LocalString.revision) }

    UtilsWidget { id: dialogs }
    Component.onCompleted: if (details) details.selectedStatus = current

    Connections {
        target: root.details
        enabled: root.waiting
        function onStatusChangeFinished(ok) {
            root.waiting = false
            if (root.dialog) root.dialog.closeWith(ok)
        }
    }

    function submit() {
        const chosen = details.selectedStatus
        if (chosen === current) { dialog.dismiss(); return }
        const w = Overlay.overlay ? Overlay.overlay.width : 1000
        const h = Overlay.overlay ? Overlay.overlay.height : 700
        if (chosen === "DELIVERED" || chosen === "COMPLETED") {
            dialogs.showWebDialog(payment, { width: Math.max(340, w * 0.3), height: Math.max(420, h * 0.6) }).then(v => {
                if (v === true) { details.refresh(); if (root.dialog) root.dialog.closeWith(true) }
            })
            return
        }
        if (chosen === "CANCELLED" || chosen === "REJECTED") {
            dialogs.showWebDialog(reasonSheet, { width: Math.max(360, w * 0.4), height: h * 0.8 }).then(reason => {
                if (reason === undefined || reason === null || reason === "") { Utils.showToast("No reason provided"); return }
                root.waiting = true
                details.changeStatus(chosen, reason)
            })
            return
        }
        waiting = true
        details.changeStatus(chosen, "")
    }

    Component {
        id: payment
        PaymentUpdateDialog {
            orderId: root.details ? root.details.orderId : 0
            // The bill's own total (as printed, rounded): an earlier due the bill carried is no part of what it owes.
            grandTotal: Number(root.details && root.details.order ? OrderScreens.priceFigures(root.details.order).owed : 0) || 0
            status: root.details ? root.details.selectedStatus : "COMPLETED"
        }
    }
    Component {
        id: reasonSheet
        CancelReasonSheet { details: root.details; status: root.details ? root.details.selectedStatus : "" }
    }

    Column {
        x: 16; y: 4
        width: parent.width - 32
        spacing: 8
        Text {
            textFormat: Text.PlainText
            width: parent.width
            wrapMode: Text.Wrap
            objectName: "statusDialogTitle"
            // One sentence with the status in it, worded as each language reads (no English word order kept)
            text: LocalString.trFill("chg_ord_stat_from", LocalString.codeText(root.current, root.current.replace(/_/g, " "), LocalString.revision),
                                     LocalString.revision)
            font.bold: true; font.pixelSize: 16
        }
        Repeater {
            model: root.orders ? root.orders.orderStatusOptions : []
            delegate: Rectangle {
                required property var modelData
                readonly property bool chosen: root.details && root.details.selectedStatus === modelData.label
                readonly property color tone: chosen ? OrderScreens.dialogStatusColor(modelData.label) : "#828282"
                objectName: "statusOption_" + modelData.label
                width: parent.width
                height: 40
                radius: 10
                color: "white"
                border.color: tone
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 12
                    spacing: 10
                    Text { textFormat: Text.PlainText; text: OrderScreens.dialogStatusIcon(modelData.label); color: tone; font.pixelSize: 16 }
                    Text { textFormat: Text.PlainText; text: LocalString.codeText(modelData.label, modelData.label.replace(/_/g, " "), LocalString.revision); color: tone; font.pixelSize: 14; font.bold: chosen }
                }
                MouseArea { anchors.fill: parent; onClicked: root.details.selectedStatus = modelData.label }
            }
        }
        OrderButton {
            objectName: "statusSubmit"
            width: parent.width
            height: 44
            text: root.tr("submit").toUpperCase()
            enabled: !root.waiting
            onClicked: root.submit()
        }
    }
}
