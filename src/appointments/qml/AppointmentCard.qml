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
            LocationPulse {
                objectName: "cardLocation"
                visible: AppointmentScreens.showsLocation(card.appointment.appointmentType || "")
                Layout.preferredWidth: 36; Layout.preferredHeight: 36
                tint: "#E53935"
                onClicked: addressDialog.open()
            }
            ToolButton {
                objectName: "cardEdit"; visible: card.actions.edit; text: "✎"; palette.buttonText: "#546E7A"
                onClicked: {
                    if (!Utils.checkForPermission("appointment", "edit")) { Navigator.toNamed("/permissionDenied"); return }
                    if (card.isFromNotification) card.controller.notificationCloseRequested()
                    card.controller.startBooking("edit", card.appointment)
                }
            }
            ToolButton {
                objectName: "cardCancel"; visible: card.actions.cancel; text: "⊗"; palette.buttonText: "#E53935"
                onClicked: {
                    card.stopAlert()
                    // From a notification its dialog closes first; the question is the picker host's.
                    if (card.isFromNotification) card.controller.notificationCloseRequested()
                    if (!Utils.checkForPermission("appointment", "edit")) { Navigator.toNamed("/permissionDenied"); return }
                    card.controller.askCancel(card.appointment.id)
                }
            }
            ToolButton {
                objectName: "cardDelete"; visible: card.actions.del; text: "🗑"; palette.buttonText: "#E53935"
                onClicked: {
                    card.stopAlert()
                    if (!Utils.checkForPermission("appointment", "delete")) { Navigator.toNamed("/permissionDenied"); return }
                    card.controller.askDelete(card.appointment.id)
                }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
        // body
        ScrollView {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth
            // A body that fits takes no wheel turns: they scroll the list of cards.
            readonly property bool overflows: contentHeight > availableHeight + 1
            wheelEnabled: overflows
            Binding { target: body.contentItem; property: "interactive"; value: body.overflows }
            Column {
                width: parent.width
                spacing: 4
                Repeater {
                    model: [
                        { label: card.t("appt_ref_no"), icon: "🗝", value: (card.appointment.referenceId || "").toUpperCase() },
                        { label: card.t("appt_date"), icon: "🗓", value: AppointmentScreens.formatDate(card.appointment.appointmentDate || "") },
                        { label: card.t("appt_time"), icon: "🕒", value: AppointmentScreens.formatTime(card.appointment.appointmentStartTime || "", LocalString.revision) },
                        { label: card.t("appt_payment_method"), icon: "💳", value: LocalString.codeText(card.appointment.paymentMode || "", card.appointment.paymentMode || "", LocalString.revision) },
                        { label: "", icon: "₹", value: card.appointment.paymentSummary || "" },
                        { label: card.t("appt_assigned_staff"), icon: "🯅", value: card.appointment.assignedStaffName || "" }
                    ]
                    // A value wider than its room wraps (up to three lines), then ends in "…": it is read from its start.
                    Item {
                        required property var modelData
                        visible: modelData.value !== ""
                        width: parent.width; height: visible ? Math.max(22, rowValue.contentHeight + 4) : 0
                        Text { textFormat: Text.PlainText; id: rowLabel; text: modelData.icon + (modelData.label !== "" ? " " + modelData.label + ":" : ""); color: "#495057"; anchors.verticalCenter: parent.verticalCenter
                               width: Math.min(implicitWidth, parent.width * 0.5); elide: Text.ElideRight }
                        Text { textFormat: Text.PlainText; id: rowValue; objectName: "cardInfo_" + modelData.label; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                               width: parent.width - rowLabel.width - 6; horizontalAlignment: Text.AlignRight; text: modelData.value; font.bold: true
                               wrapMode: Text.Wrap; maximumLineCount: 3; elide: Text.ElideRight }
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "cardAttachments"
                    visible: card.urls.length > 0
                    width: parent.width; elide: Text.ElideRight
                    text: "🖇 " + card.urls.length + card.t("appt_attachments_available"); color: "#1E88E5"
                    MouseArea { anchors.fill: parent; onClicked: attachmentsDialog.open() }
                }
                RowLayout {
                    width: parent.width
                    Text { textFormat: Text.PlainText; text: card.t("appt_services"); font.bold: true }
                    ToolButton { objectName: "cardServicesEye"; text: "👁"; onClicked: servicesDialog.openWith(true) }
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
                    onClicked: servicesDialog.openWith(false)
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
                    if (!Utils.checkForPermission("appointment", "add")) { Navigator.toNamed("/permissionDenied"); return }
                    if (card.isFromNotification) card.controller.notificationCloseRequested()
                    card.controller.startBooking("bill", card.appointment)
                }
            }
            Text { textFormat: Text.PlainText; objectName: "cardCompleted"; visible: card.actions.footer === "completed"; text: "✔ " + card.t("appt_completed"); color: "#43A047"; font.bold: true }
            Text { textFormat: Text.PlainText; objectName: "cardCancelled"; visible: card.actions.footer === "cancelled"; text: "✖ " + card.t("appt_cancelled"); color: "#E53935"; font.bold: true }
            Button {
                objectName: "cardReschedule"; visible: card.actions.footer === "reschedule"; text: card.t("appt_reschedule")
                palette.button: "#FFB500"
                onClicked: {
                    card.stopAlert()
                    if (!Utils.checkForPermission("appointment", "edit")) { Navigator.toNamed("/permissionDenied"); return }
                    if (card.isFromNotification) card.controller.notificationCloseRequested()
                    card.controller.startBooking("edit", card.appointment)
                }
            }
        }
    }

    // "View More" lists every service in larger type; the eye also shows each service's remark.
    Popup {
        id: servicesDialog
        focus: true // Escape closes it
        objectName: "cardServicesDialog"
        property bool showRemarks: false
        function openWith(remarks) { showRemarks = remarks; open() }
        parent: Overlay.overlay; modal: true
        width: Math.max(320, (card.Window.width || 1000) * 0.3)
        x: ((card.Window.width || 1000) - width) / 2; y: 80
        background: Rectangle { radius: 12; color: "white" }
        contentItem: Column {
            objectName: "cardServicesList"
            spacing: 6
            Text { textFormat: Text.PlainText; text: card.t("appt_services"); font.bold: true; font.pixelSize: 16 }
            Repeater {
                model: card.services
                Column {
                    required property var modelData
                    required property int index
                    Text { textFormat: Text.PlainText; text: (index + 1) + ". " + card.serviceName(modelData) + " × " + modelData.quantity; font.pixelSize: 15 }
                    Repeater { model: card.addonLines(modelData); Text { textFormat: Text.PlainText; required property string modelData; leftPadding: 16; text: modelData } }
                    Text { textFormat: Text.PlainText; objectName: "cardServiceRemark"; visible: servicesDialog.showRemarks && String(modelData.remark || "").trim() !== ""
                           text: (LocalString.tr("line_remark", LocalString.revision) + ": ") + (modelData.remark || ""); color: "#E53935" }
                }
            }
        }
    }
    // The booking's stored files: a preview, "Attachment n" and an open mark per row; a PDF opens in the
    // PDF preview, anything else as an image.
    Popup {
        id: attachmentsDialog
        DialogKeys.onEscapePressed: attachmentsDialog.close()
        focus: true // Escape closes it
        objectName: "cardAttachmentsDialog"
        parent: Overlay.overlay; modal: true
        readonly property real windowHeight: card.Window.height || 800
        width: Math.max(320, (card.Window.width || 1000) * 0.3)
        height: Math.min(card.urls.length * 125 + 50, windowHeight * 0.7)
        x: ((card.Window.width || 1000) - width) / 2; y: (windowHeight - height) / 2
        background: Rectangle { radius: 12; color: "white" }
        function openUrl(url) {
            if (!url) return
            // Only an http or https address is opened.
            if (!AppointmentScreens.attachmentController().isWebAddress(String(url))) { Utils.showToast(card.t("appt_file_refused")); return }
            const fixed = String(url).replace("/api/", "/")
            const name = fixed.substring(fixed.lastIndexOf("/") + 1)
            attachmentsDialog.close()
            preview.show({ type: fixed.toLowerCase().endsWith(".pdf") ? "pdf" : "image", fileName: name, file: fixed }, fixed)
        }
        contentItem: ColumnLayout {
            spacing: 6
            Text { textFormat: Text.PlainText; text: "🖇 " + card.t("appt_attachments"); font.bold: true; font.pixelSize: 16 }
            Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
            ListView {
                Layout.fillWidth: true; Layout.fillHeight: true
                clip: true; spacing: 8
                model: card.urls
                delegate: Rectangle {
                    required property string modelData
                    required property int index
                    readonly property string lower: modelData.toLowerCase()
                    readonly property bool isImage: lower.endsWith(".jpg") || lower.endsWith(".jpeg") || lower.endsWith(".png")
                    readonly property var kind: lower.endsWith(".pdf") ? { mark: "PDF", color: "#E53935" }
                        : (lower.endsWith(".doc") || lower.endsWith(".docx")) ? { mark: "DOC", color: "#1E88E5" }
                        : (lower.endsWith(".xls") || lower.endsWith(".xlsx")) ? { mark: "XLS", color: "#43A047" }
                        : (lower.endsWith(".mp4") || lower.endsWith(".mov")) ? { mark: "▶", color: "#5E35B1" }
                        : (lower.endsWith(".mp3") || lower.endsWith(".wav")) ? { mark: "♪", color: "#FB8C00" }
                        : { mark: "🗎", color: "#424242" }
                    objectName: "cardAttachmentRow_" + index
                    width: ListView.view.width; height: 72; radius: 8; color: "#F8F9FA"
                    Row {
                        anchors.verticalCenter: parent.verticalCenter; x: 6; spacing: 10
                        Item {
                            width: 60; height: 60
                            Image {
                                id: thumb
                                objectName: "cardAttachmentThumb"
                                anchors.fill: parent
                                visible: isImage && status === Image.Ready
                                source: isImage ? modelData.replace("/api/", "/") : ""
                                fillMode: Image.PreserveAspectCrop
                                sourceSize: Qt.size(120, 120)
                                asynchronous: true
                            }
                            Rectangle {
                                anchors.fill: parent; radius: 8
                                visible: !thumb.visible
                                color: isImage ? "#E0E0E0" : "transparent"
                                Text { textFormat: Text.PlainText; anchors.centerIn: parent; font.bold: true; font.pixelSize: isImage ? 22 : 16
                                       text: isImage ? "⚠" : kind.mark; color: isImage ? "#757575" : kind.color }
                            }
                        }
                        Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: card.t("appt_attachment") + (index + 1); font.bold: true }
                    }
                    Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter; text: "↗"; color: "#1E88E5"; font.pixelSize: 18 }
                    MouseArea { anchors.fill: parent; onClicked: attachmentsDialog.openUrl(modelData) }
                }
            }
        }
    }
    FilePreviewDialog { id: preview; objectName: "cardFilePreview" }
    Popup {
        id: addressDialog
        DialogKeys.onReturnPressed: addressDialog.close()
        DialogKeys.onEscapePressed: addressDialog.close()
        focus: true // Escape closes it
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
                model: addressDialog.s ? [{ icon: "☺", text: ((addressDialog.s.customer_name || "") + " " + (addressDialog.s.last_name || "")).trim() },
                                          { icon: "✉", text: addressDialog.s.email || "" }, { icon: "☎", text: addressDialog.s.phone || "" },
                                          { divider: true },
                                          { icon: "⌂", text: addressDialog.s.address || "" }, { icon: "▦", text: addressDialog.s.address_2 || "" },
                                          { icon: "🏙", text: addressDialog.s.city || "" }, { icon: "🗺", text: addressDialog.s.state || "" },
                                          { icon: "⚑", text: addressDialog.s.country || "" }, { icon: "⌖", text: addressDialog.s.pincode || "" },
                                          { divider: true }] : []
                Item {
                    required property var modelData
                    visible: modelData.divider === true || modelData.text !== ""
                    width: 330; height: modelData.divider === true ? 9 : addressRow.implicitHeight
                    Rectangle { visible: modelData.divider === true; anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 1; color: "#E0E0E0" }
                    Text { id: addressRow; textFormat: Text.PlainText; objectName: "cardAddressRow"; visible: modelData.divider !== true; width: parent.width; wrapMode: Text.Wrap
                           text: (modelData.icon || "") + "  " + (modelData.text || ""); color: "#546E7A" }
                }
            }
            Button { objectName: "cardAddressOk"; x: 330 - width; text: "✔ " + LocalString.tr("ok_lbl", LocalString.revision); onClicked: addressDialog.close() }
        }
    }
}
