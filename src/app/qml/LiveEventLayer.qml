import QtQuick
import QtQuick.Controls
import Kiravo

// The live events in the window: notification toasts (top right) and the dialog of a new online
// order, an appointment or a marketplace order. Closing the dialog stops the order alert and forgets
// the marketplace order; opening the order stops the alert too.
Item {
    id: eventLayer
    objectName: "liveEventLayer"

    // ---- toasts -------------------------------------------------------------------------------
    ListModel { id: toastModel }
    property int toastSerial: 0

    Connections {
        target: LiveEventBridge
        function onToastRequested(title, message, visibleMs, closeOnClick) {
            toastModel.insert(0, { serial: ++eventLayer.toastSerial, title: title, message: message,
                                   visibleMs: visibleMs, closeOnClick: closeOnClick })
            while (toastModel.count > 4)
                toastModel.remove(toastModel.count - 1)
        }
        function onOrderDetailsRequested(orderId) { dialog.showKind("order", { orderId: orderId }) }
        function onAppointmentRequested(appointment, statusIndex) {
            dialog.showKind("appointment", { appointment: appointment, statusIndex: statusIndex })
        }
        function onMarketplaceOrderRequested() { dialog.showKind("marketplace", {}) }
    }

    // The appointment card asks for its dialog to close (accepted, or opened for editing or billing).
    Connections {
        target: AppointmentScreens.appointmentController()
        function onNotificationCloseRequested() { if (dialog.kind === "appointment") dialog.close() }
    }
    AppointmentPickerHost { anchors.fill: parent }

    Column {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        spacing: 8
        z: 2
        Repeater {
            model: toastModel
            delegate: Rectangle {
                id: toast
                objectName: "liveToast"
                required property int index
                required property int serial
                required property string title
                required property string message
                required property int visibleMs
                required property bool closeOnClick
                width: Math.min(360, eventLayer.width - 32)
                height: toastColumn.implicitHeight + 24
                radius: 10
                color: "#212529"
                Column {
                    id: toastColumn
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 4
                    Text { textFormat: Text.PlainText; objectName: "liveToastTitle"; width: parent.width; text: toast.title; color: "#FFFFFF"
                           font.pixelSize: 15; font.weight: Font.Bold; wrapMode: Text.WordWrap }
                    Text { textFormat: Text.PlainText; objectName: "liveToastMessage"; width: parent.width; text: toast.message; color: "#E9ECEF"
                           font.pixelSize: 13; wrapMode: Text.WordWrap; visible: text.length > 0 }
                }
                function dismiss() {
                    for (let i = 0; i < toastModel.count; ++i)
                        if (toastModel.get(i).serial === toast.serial) { toastModel.remove(i); return }
                }
                MouseArea { anchors.fill: parent; enabled: toast.closeOnClick; onClicked: toast.dismiss() }
                Timer { running: true; interval: Math.max(1000, toast.visibleMs); onTriggered: toast.dismiss() }
            }
        }
    }

    // ---- dialogs ------------------------------------------------------------------------------
    readonly property var vendalo: Registry.get("VendaloController")

    function openOrder(orderId) {
        LiveEventBridge.orderOpened()
        dialog.close()
        if (!Navigator.toNamed("/orderDetails", { orderId: orderId }))
            Toasts.toastRequested(LocalString.trFill("order_in_orders_list", String(orderId), LocalString.revision))
    }

    function field(map, keys) {
        for (const k of keys)
            if (map && map[k] !== undefined && map[k] !== null && String(map[k]).length > 0)
                return String(map[k])
        return ""
    }

    Popup {
        id: dialog
        objectName: "liveEventDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        // Takes the keys while open, so Escape closes it.
        focus: true
        padding: 20
        property string kind: ""
        property var args: ({})
        // The order dialog closes only through its buttons; the others also by a tap outside.
        closePolicy: kind === "order" ? Popup.CloseOnEscape : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
        width: kind === "marketplace" ? Math.max(360, eventLayer.width * 0.3)
             : kind === "appointment" ? Math.max(320, eventLayer.width * 0.3) : Math.max(380, eventLayer.width * 0.35)
        background: Rectangle { radius: 16; color: "#FFFFFF" }

        function showKind(k, a) {
            kind = k
            args = a
            if (!opened) open()
            LiveEventBridge.dialogShown()
        }
        onClosed: { kind = ""; LiveEventBridge.dialogClosed() }

        // The marketplace card closes its dialog through closeWith().
        QtObject { id: cardDialog; function closeWith(value) { dialog.close() } }

        contentItem: Loader {
            sourceComponent: dialog.kind === "order" ? orderBody
                           : dialog.kind === "appointment" ? appointmentBody
                           : dialog.kind === "marketplace" ? marketplaceBody : null
        }
    }

    Component {
        id: orderBody
        Column {
            objectName: "liveOrderDialog"
            spacing: 14
            Text { textFormat: Text.PlainText; text: LocalString.tr("new_online_order", LocalString.revision); font.pixelSize: 20; font.weight: Font.Bold; color: "#212529" }
            Text { textFormat: Text.PlainText; objectName: "liveOrderNumber"; text: LocalString.trFill("order_hash", String(dialog.args.orderId), LocalString.revision); font.pixelSize: 16; color: "#495057" }
            Row {
                spacing: 10
                Button { objectName: "liveOrderOpen"; text: LocalString.tr("open_order", LocalString.revision); highlighted: true; focus: true
                         onClicked: eventLayer.openOrder(dialog.args.orderId) }
                Button { objectName: "liveOrderClose"; text: LocalString.tr("close", LocalString.revision); onClicked: dialog.close() }
            }
        }
    }

    Component {
        id: appointmentBody
        AppointmentCard {
            objectName: "liveAppointmentCard"
            appointment: dialog.args.appointment || ({})
            tabStatus: dialog.args.statusIndex !== undefined ? dialog.args.statusIndex : 999
            isFromNotification: true
            implicitHeight: Math.max(380, eventLayer.height * 0.6)
        }
    }

    Component {
        id: marketplaceBody
        VendaloCard {
            objectName: "liveMarketplaceCard"
            item: eventLayer.vendalo ? eventLayer.vendalo.currentOrder : ({})
            isFromNotification: true
            dialog: cardDialog
            implicitHeight: Math.max(360, eventLayer.height * 0.4)
        }
    }
}
