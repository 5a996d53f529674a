import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// One marketplace order with the store's actions on it. Inside the live-event dialog
// (isFromNotification) the delete, KOT and print icons are hidden and accept / reject close the dialog.
// The root is "orderCard", never "card": CustomButtons (a CustomContainer) has a property of that name,
// which would hide the id inside a button's handlers.
Rectangle {
    id: orderCard
    objectName: "vendaloCard"
    property var item: ({})
    property bool isFromNotification: false
    property var dialog: null // set when the orderCard is a dialog's content
    readonly property var vendalo: Registry.get("VendaloController")
    readonly property var look: vendalo ? vendalo.statusLook(item.status || "") : ({})
    // The status in the language in force ("ACCEPTED" in English); a status no table words shows as sent.
    readonly property string statusName: {
        const code = String(item.status || "").toLowerCase()
        const worded = LocalString.tr(code, LocalString.revision)
        return worded !== code ? worded : code.toUpperCase()
    }
    implicitWidth: 320
    implicitHeight: 360
    radius: 12
    color: "white"
    border.color: "#E0E0E0"

    UtilsWidget { id: dialogs }

    function stopSound() { if (vendalo) vendalo.stopOrderSound() }
    function closeNotification() { if (isFromNotification && dialog) dialog.closeWith(undefined) }
    function created(fmt) {
        const d = new Date(item.createdAt || "")
        return isNaN(d.getTime()) ? (item.createdAt || "") : DateTimeUtils.shownDate(d, fmt, LocalString.revision)
    }

    function markReady() {
        stopSound()
        dialogs.showConfirmationDialog(function() {}, function() {
            vendalo.requestReady(item.id)
        }, { message: LocalString.tr("vnd_mark_ready_q", LocalString.revision) })
    }
    function acceptPlaced() {
        dialogs.showTavoDialog(prepDialog, { width: orderCard.Window.height * 0.42 })
    }
    function rejectPlaced() {
        stopSound()
        dialogs.showConfirmationDialog(function() {
            vendalo.hasNewOrder = false
            closeNotification()
        }, function() {
            vendalo.requestReject(item.id, isFromNotification, function() { closeNotification() })
        }, { message: LocalString.tr("vnd_reject_q", LocalString.revision) })
    }
    function deleteOrder() {
        stopSound()
        dialogs.showConfirmationDialog(function() {}, function() { vendalo.requestDelete(item.id) }, {})
    }
    function printChoice() {
        stopSound()
        dialogs.showTavoDialog(printDialog, { width: 320 })
    }

    Component {
        id: prepDialog
        Column {
            property var dialog: null
            width: orderCard.Window.height * 0.42 - 8
            spacing: 14
            padding: 12
            MyTextField {
                id: prepField
                objectName: "prepTimeField"
                width: parent.width - 24
                name: LocalString.tr("enter_prep_time", LocalString.revision)
                isRequired: true
                inputFilter: "digits"
                numberRule: "count"
                textAlign: Text.AlignHCenter
                text: vendalo.prepTimeController
                onTextChanged: if (vendalo.prepTimeController !== text) vendalo.prepTimeController = text
            }
            Row {
                spacing: 16
                anchors.horizontalCenter: parent.horizontalCenter
                RoundButton { objectName: "prepMinus"; text: "−"; palette.button: "#EF5350"; palette.buttonText: "white"
                              onClicked: vendalo.prepTimeController = vendalo.minusPrepTime(vendalo.prepTimeController) }
                RoundButton { objectName: "prepPlus"; text: "+"; palette.button: "#43A047"; palette.buttonText: "white"
                              onClicked: vendalo.prepTimeController = vendalo.plusPrepTime(vendalo.prepTimeController) }
            }
            CustomButtons {
                objectName: "prepSubmit"
                label: LocalString.tr("submit", LocalString.revision)
                anchors.horizontalCenter: parent.horizontalCenter
                onTapped: {
                    if (!prepField.validate())
                        return
                    const d = parent.dialog
                    vendalo.requestAccept(orderCard.item.id, orderCard.isFromNotification, function() {
                        if (d) d.closeWith(undefined)
                        orderCard.closeNotification()
                    })
                }
            }
        }
    }
    Component {
        id: printDialog
        Column {
            property var dialog: null
            width: 312
            ItemDelegate { objectName: "printKot"; width: parent.width; text: LocalString.tr("vd_print_kot", LocalString.revision); icon.name: "kitchen"
                           onClicked: { const d = parent.dialog; vendalo.requestKot(orderCard.item.id, function() { if (d) d.closeWith(undefined) }) } }
            ItemDelegate { objectName: "printBill"; width: parent.width; text: LocalString.tr("print_bill_lbl", LocalString.revision); icon.name: "print"
                           onClicked: { const d = parent.dialog; vendalo.requestBill(orderCard.item.id, function() { if (d) d.closeWith(undefined) }) } }
        }
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: 12
        anchors.bottomMargin: actions.visible ? actions.height + 12 : 12
        contentHeight: details.height
        clip: true
        Column {
            id: details
            width: parent.width - 90
            spacing: 6
            Text { textFormat: Text.PlainText; text: LocalString.tr("vd_order_id", LocalString.revision) + (orderCard.item.orderId || 0); font.bold: true; font.pixelSize: 15 }
            Text { textFormat: Text.PlainText; text: LocalString.tr("mst_date", LocalString.revision) + orderCard.created("dd MMM yyyy"); font.pixelSize: 13 }
            Text { textFormat: Text.PlainText; text: LocalString.tr("mtc_time", LocalString.revision) + orderCard.created("hh:mm a"); font.pixelSize: 13 }
            Text { textFormat: Text.PlainText; text: LocalString.tr("mpk_items", LocalString.revision); font.bold: true; font.pixelSize: 13 }
            Repeater {
                model: orderCard.item.orderProducts || []
                Text { textFormat: Text.PlainText; required property var modelData
                       text: "* " + String(modelData.name || "").toUpperCase() + " \u00D7 " + modelData.quantity
                       font.pixelSize: 13; width: details.width; wrapMode: Text.WordWrap }
            }
            Text { textFormat: Text.PlainText; text: LocalString.tr("vd_customer", LocalString.revision) + (orderCard.item.customerName || ""); font.pixelSize: 13; width: details.width
                   maximumLineCount: 2; elide: Text.ElideRight; wrapMode: Text.WordWrap }
            Text { textFormat: Text.PlainText; text: LocalString.tr("mst_amount", LocalString.revision) + Number(orderCard.item.orderValue || 0).toFixed(2); font.bold: true; font.pixelSize: 14 }
        }
    }

    Column {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 10
        spacing: 8
        Rectangle {
            objectName: "statusBadge"
            anchors.right: parent.right
            radius: 8
            color: orderCard.look.badge
            width: badgeText.implicitWidth + 16
            height: 26
            Text { textFormat: Text.PlainText; id: badgeText; anchors.centerIn: parent; text: orderCard.statusName; font.pixelSize: 12; font.bold: true }
        }
        Row {
            anchors.right: parent.right
            spacing: 10
            visible: !orderCard.isFromNotification
            ToolButton { objectName: "deleteOrder"; icon.name: "delete"; icon.color: "red"; onClicked: orderCard.deleteOrder() }
            ToolButton { objectName: "kotIcon"; visible: orderCard.look.icon === "kot"; icon.name: "kitchen"
                         onClicked: { orderCard.stopSound(); orderCard.vendalo.requestKot(orderCard.item.id) } }
            ToolButton { objectName: "printIcon"; visible: orderCard.look.icon === "print"; icon.name: "print"; onClicked: orderCard.printChoice() }
        }
    }

    Rectangle {
        id: actions
        visible: orderCard.look.actions !== ""
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 56
        radius: 12
        color: "white"
        RowLayout {
            anchors.fill: parent
            anchors.margins: 8
            spacing: 12
            visible: orderCard.look.actions === "acceptReject"
            Button { objectName: "rejectButton"; text: LocalString.tr("mt_reject", LocalString.revision).toUpperCase(); Layout.fillWidth: true; palette.button: "#EF5350"; palette.buttonText: "white"
                     onClicked: orderCard.rejectPlaced() }
            Button { objectName: "acceptButton"; text: LocalString.tr("mt_accept", LocalString.revision).toUpperCase(); Layout.fillWidth: true; palette.button: "#FFA726"; palette.buttonText: "white"
                     onClicked: orderCard.acceptPlaced() }
        }
        Button {
            objectName: "readyButton"
            visible: orderCard.look.actions === "ready"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.rightMargin: 8
            text: LocalString.tr("ready", LocalString.revision)
            palette.button: "#2196F3"
            palette.buttonText: "white"
            onClicked: orderCard.markReady()
        }
    }

    Component.onDestruction: stopSound()
}
