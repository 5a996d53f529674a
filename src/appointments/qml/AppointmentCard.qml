import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// One appointment: who booked it, for when, which services, what was paid, its attachments, and the
// actions its tab allows (accept, cancel, delete, edit or reschedule, create a bill, print, the address).
Rectangle {
    id: card
    objectName: "appointmentCard"
    property var appointment: ({})
    property int tabStatus: 999
    property bool isFromNotification: false
    readonly property var controller: AppointmentScreens.appointmentController()
    readonly property var actions: AppointmentScreens.cardActions(tabStatus)
    readonly property var customer: appointment && appointment.walkin_customer ? appointment.walkin_customer : ({})
    readonly property var services: appointment && appointment.productItems ? appointment.productItems : []
    readonly property var urls: appointment && appointment.attachmentUrls ? appointment.attachmentUrls : []
    implicitWidth: 360
    implicitHeight: 420
    radius: 12
    color: "white"
    border.color: "#E0E0E0"

    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function stopAlert() { const n = Registry.get("NotificationController"); if (n && n.stopOrderSound) n.stopOrderSound() }
    function serviceName(s) { return s.name || s.productname || card.t("appt_unknown_service") }
    function addonLines(s) {
        const out = []
        for (const a of (s.addons || [])) out.push("– " + (a.name || "") + " × " + (a.selectedQuantity !== undefined ? a.selectedQuantity : (a.quantity || 1)))
        return out
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 6
        // header
        RowLayout {
            Layout.fillWidth: true
            Column {
                Layout.fillWidth: true
                Text { textFormat: Text.PlainText; objectName: "appointmentCustomerName"; width: parent.width; elide: Text.ElideRight; text: card.customer.name || ""; font.bold: true; font.pixelSize: 16 }
                Text { textFormat: Text.PlainText; text: card.customer.mobile || ""; color: "#6C757D" }
            }
            ToolButton { objectName: "cardPrint"; visible: card.actions.print; text: "🖨"; onClicked: card.controller.print(card.appointment.referenceId) }
            ToolButton { objectName: "cardLocation"; visible: AppointmentScreens.showsLocation(card.appointment.appointmentType || ""); text: "⌖"; onClicked: addressDialog.open() }
            ToolButton {
                objectName: "cardEdit"; visible: card.actions.edit; text: "✎"; palette.buttonText: "#546E7A"
                onClicked: {
                    if (!Utils.checkForPermission("appointment", "edit")) { Utils.showToast("Pesrmission Denied"); return }
                    if (card.isFromNotification) card.controller.notificationCloseRequested()
                    card.controller.startBooking("edit", card.appointment)
                }
            }
            ToolButton {
                objectName: "cardCancel"; visible: card.actions.cancel; text: "⊗"; palette.buttonText: "#E53935"
                onClicked: {
                    card.stopAlert()
                    if (!Utils.checkForPermission("appointment", "edit")) { Utils.showToast("Permission Denied"); return }
                    cancelDialog.open()
                }
            }
            ToolButton {
                objectName: "cardDelete"; visible: card.actions.del; text: "🗑"; palette.buttonText: "#E53935"
                onClicked: {
                    card.stopAlert()
                    if (!Utils.checkForPermission("appointment", "delete")) { Utils.showToast("Permission Denied"); return }
                    deleteDialog.open()
                }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
        // body
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth
            Column {
                width: parent.width
                spacing: 4
                Repeater {
                    model: [
                        { label: card.t("appt_ref_no"), icon: "🗝", value: (card.appointment.referenceId || "").toUpperCase() },
                        { label: card.t("appt_date"), icon: "🗓", value: AppointmentScreens.formatDate(card.appointment.appointmentDate || "") },
                        { label: card.t("appt_time"), icon: "🕒", value: AppointmentScreens.formatTime(card.appointment.appointmentStartTime || "") },
                        { label: card.t("appt_payment_method"), icon: "💳", value: card.appointment.paymentMode || "" },
                        { label: "", icon: "₹", value: card.appointment.paymentSummary || "" },
                        { label: card.t("appt_assigned_staff"), icon: "🯅", value: card.appointment.assignedStaffName || "" }
                    ]
                    Item {
                        required property var modelData
                        visible: modelData.value !== ""
                        width: parent.width; height: visible ? 22 : 0
                        Text { textFormat: Text.PlainText; id: rowLabel; text: modelData.icon + (modelData.label !== "" ? " " + modelData.label + ":" : ""); color: "#495057"; anchors.verticalCenter: parent.verticalCenter
                               width: Math.min(implicitWidth, parent.width * 0.5); elide: Text.ElideRight }
                        Text { textFormat: Text.PlainText; objectName: "cardInfo_" + modelData.label; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                               width: parent.width - rowLabel.width - 6; horizontalAlignment: Text.AlignRight; elide: Text.ElideLeft; text: modelData.value; font.bold: true }
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "cardAttachments"
                    visible: card.urls.length > 0
                    text: "🖇 " + card.urls.length + card.t("appt_attachments_available"); color: "#1E88E5"
                    MouseArea { anchors.fill: parent; onClicked: attachmentsDialog.open() }
                }
                RowLayout {
                    width: parent.width
                    Text { textFormat: Text.PlainText; text: card.t("appt_services"); font.bold: true }
                    ToolButton { objectName: "cardServicesEye"; text: "👁"; onClicked: servicesDialog.open() }
                    Item { Layout.fillWidth: true }
                    AppointmentTypeChip { type: card.appointment.appointmentType || "" }
                }
                Text { textFormat: Text.PlainText; visible: card.services.length === 0; text: card.t("appt_no_services"); color: "grey"; font.italic: true }
                Repeater {
                    model: Math.min(3, card.services.length)
                    Column {
                        required property int index
                        width: parent.width
                        Text { textFormat: Text.PlainText; objectName: "cardService"; width: parent.width; elide: Text.ElideRight
                               text: (index + 1) + ". " + card.serviceName(card.services[index]) + " × " + card.services[index].quantity }
                        Repeater {
                            model: card.addonLines(card.services[index])
                            Text { textFormat: Text.PlainText; required property string modelData; leftPadding: 16; text: modelData; color: "#6C757D"; font.pixelSize: 12 }
                        }
                    }
                }
                Button {
                    objectName: "cardViewMore"
                    visible: card.services.length > 3
                    text: card.t("appt_view_more") + (card.services.length - 3) + ") →"
                    flat: true
                    onClicked: servicesDialog.open()
                }
                Column {
                    visible: (card.appointment.description || "") !== ""
                    width: parent.width
                    Text { textFormat: Text.PlainText; text: card.t("appt_remark"); font.bold: true }
                    Text { textFormat: Text.PlainText; objectName: "cardRemark"; width: parent.width; wrapMode: Text.Wrap; text: card.appointment.description || ""; color: "#E53935" }
                }
            }
        }
        // footer
        RowLayout {
            Layout.fillWidth: true
            Column {
                Layout.fillWidth: true
                Text { textFormat: Text.PlainText; text: card.t("appt_booking_amount"); color: "#6C757D"; font.pixelSize: 12 }
                Text { textFormat: Text.PlainText; objectName: "cardBookingAmount"; text: "₹" + Number(card.appointment.bookingAmount || 0).toFixed(2); font.bold: true }
            }
            Button {
                objectName: "cardAccept"; visible: card.actions.footer === "accept"; text: card.t("appt_accept")
                palette.button: "#43A047"; palette.buttonText: "white"
                onClicked: { card.stopAlert(); card.controller.accept(card.appointment.id, card.isFromNotification) }
            }
            Button {
                objectName: "cardCreateBill"; visible: card.actions.footer === "bill"; text: card.t("appt_create_bill")
                palette.button: "#0E7CF4"; palette.buttonText: "white"
                onClicked: {
                    card.stopAlert()
                    if (!Utils.checkForPermission("appointment", "add")) { Utils.showToast(card.t("appt_perm_denied")); return }
                    if (card.isFromNotification) card.controller.notificationCloseRequested()
                    card.controller.startBooking("bill", card.appointment)
                }
            }
            Text { textFormat: Text.PlainText; visible: card.actions.footer === "completed"; text: "✔ " + card.t("appt_completed"); color: "#43A047"; font.bold: true }
            Text { textFormat: Text.PlainText; visible: card.actions.footer === "cancelled"; text: "✖ " + card.t("appt_cancelled"); color: "#E53935"; font.bold: true }
            Button {
                objectName: "cardReschedule"; visible: card.actions.footer === "reschedule"; text: card.t("appt_reschedule")
                palette.button: "#FFB500"
                onClicked: {
                    card.stopAlert()
                    if (!Utils.checkForPermission("appointment", "edit")) { Utils.showToast("Permission Denied"); return }
                    card.controller.startBooking("edit", card.appointment)
                }
            }
        }
    }

    Dialog {
        id: cancelDialog
        objectName: "cardCancelDialog"
        parent: Overlay.overlay; anchors.centerIn: parent; modal: true
        width: 380
        title: LocalString.tr("confirmation", LocalString.revision)
        Label { textFormat: Text.PlainText; text: card.t("appt_cancel_q"); wrapMode: Text.Wrap; width: 340 }
        standardButtons: Dialog.No | Dialog.Yes
        onAccepted: card.controller.cancel(card.appointment.id)
    }
    Dialog {
        id: deleteDialog
        objectName: "cardDeleteDialog"
        parent: Overlay.overlay; anchors.centerIn: parent; modal: true
        width: 380
        title: LocalString.tr("confirmation", LocalString.revision)
        Label { textFormat: Text.PlainText; text: card.t("appt_delete_q"); wrapMode: Text.Wrap; width: 340 }
        standardButtons: Dialog.No | Dialog.Yes
        onAccepted: card.controller.remove(card.appointment.id)
    }
    Popup {
        id: servicesDialog
        objectName: "cardServicesDialog"
        parent: Overlay.overlay; modal: true
        width: Math.max(320, (card.Window.width || 1000) * 0.3)
        x: ((card.Window.width || 1000) - width) / 2; y: 80
        background: Rectangle { radius: 12; color: "white" }
        contentItem: Column {
            spacing: 6
            Text { textFormat: Text.PlainText; text: card.t("appt_services"); font.bold: true; font.pixelSize: 16 }
            Repeater {
                model: card.services
                Column {
                    required property var modelData
                    required property int index
                    Text { textFormat: Text.PlainText; text: (index + 1) + ". " + card.serviceName(modelData) + " × " + modelData.quantity; font.pixelSize: 15 }
                    Repeater { model: card.addonLines(modelData); Text { textFormat: Text.PlainText; required property string modelData; leftPadding: 16; text: modelData } }
                    Text { textFormat: Text.PlainText; visible: String(modelData.remark || "").trim() !== ""; text: "Remark: " + (modelData.remark || ""); color: "#E53935" }
                }
            }
        }
    }
    Popup {
        id: attachmentsDialog
        objectName: "cardAttachmentsDialog"
        parent: Overlay.overlay; modal: true
        width: Math.max(320, (card.Window.width || 1000) * 0.3)
        x: ((card.Window.width || 1000) - width) / 2; y: 80
        background: Rectangle { radius: 12; color: "white" }
        contentItem: Column {
            spacing: 6
            Text { textFormat: Text.PlainText; text: "🖇 " + card.t("appt_attachments"); font.bold: true; font.pixelSize: 16 }
            Repeater {
                model: card.urls
                Text {
                    textFormat: Text.PlainText
                    required property string modelData
                    required property int index
                    text: card.t("appt_attachment") + (index + 1) + " ↗"; color: "#1E88E5"
                    MouseArea { anchors.fill: parent; onClicked: if (modelData !== "") Qt.openUrlExternally(modelData.replace("/api/", "/")) }
                }
            }
        }
    }
    Popup {
        id: addressDialog
        objectName: "cardAddressDialog"
        parent: Overlay.overlay; modal: true
        readonly property var s: card.appointment && card.appointment.shippingAddress ? card.appointment.shippingAddress : null
        width: 360
        x: ((card.Window.width || 1000) - width) / 2; y: 100
        background: Rectangle { radius: 12; color: "white" }
        contentItem: Column {
            spacing: 6
            Text { textFormat: Text.PlainText; visible: addressDialog.s === null; text: card.t("appt_no_address") }
            Text { textFormat: Text.PlainText; visible: addressDialog.s !== null; text: "⌖ " + card.t("appt_shipping_address"); font.bold: true; color: "#E53935" }
            Repeater {
                model: addressDialog.s ? [((addressDialog.s.customer_name || "") + " " + (addressDialog.s.last_name || "")).trim(), addressDialog.s.email || "", addressDialog.s.phone || "",
                                          addressDialog.s.address || "", addressDialog.s.address_2 || "", addressDialog.s.city || "", addressDialog.s.state || "",
                                          addressDialog.s.country || "", addressDialog.s.pincode || ""] : []
                Text { textFormat: Text.PlainText; required property string modelData; visible: modelData !== ""; text: modelData; color: "#546E7A" }
            }
            Button { text: "✔ OK"; onClicked: addressDialog.close() }
        }
    }
}
