import QtQuick
import QtQuick.Controls
import Kiravo

// The factory gate's queue of partner pickups: search, date and status filters (one reload after a pause
// in typing), a card per pickup, its details, and for an acknowledged pickup the gate payment and the
// verification. A picked-up or verified pickup opens the GRN the server made for it.
Page {
    id: page
    objectName: "pickupQueueScreen"
    property var controller: MilkScreens.controller("initDispatchBindings", "PickupController")
    readonly property var rows: controller ? controller.pickupQueue : null
    readonly property int shownCount: rows ? rows.count : 0
    readonly property bool loading: !!controller && controller.isLoading
    readonly property var statuses: [["ALL", t("mpk_all_status")], ["SCHEDULED", "SCHEDULED"], ["ACKNOWLEDGED", "ACKNOWLEDGED"], ["PICKED_UP", t("mpk_picked_up")]]
    readonly property var badges: ({ SCHEDULED: ["mpk_scheduled", "#2196F3"], ACKNOWLEDGED: ["mpk_acknowledged", "#FF9800"],
                                     PICKED_UP: ["mpk_picked_up", "#4CAF50"], CANCELLED: ["mpk_cancelled", "#F44336"] })
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    function has(v) { return v !== undefined && v !== null && v !== "" }
    function badgeText(s) { return !has(s) ? t("mpk_unknown") : badges[s] ? t(badges[s][0]) : s }
    function badgeTone(s) { return has(s) && badges[s] ? badges[s][1] : "#9E9E9E" }
    function qty(v) { return MilkScreens.realText(Number(v) || 0) }
    // The local time in the language in force; a date alone is that day at 00:00; a text that is no time shows unchanged.
    function time(s) {
        if (!has(s)) return ""
        const text = String(s)
        return MilkScreens.dateTime(/^\d{4}-\d{2}-\d{2}$/.test(text) ? text + "T00:00:00" : text, LocalString.revision)
    }
    function reload() { if (controller) controller.reloadQueue() }

    Component.onCompleted: reload()

    header: MilkAppBar {
        title: page.t("mpk_pickup_queue")
        // The arrow only where the screen was opened as a route; the menu's page has nowhere to go back to.
        showBack: Navigator.currentRoute === "/milkDistribution/pickups/queue"
        MilkRefreshButton { objectName: "pickupQueueRefresh"; busy: page.loading; onRefresh: page.reload() }
    }

    Column {
        id: filters
        anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top
        anchors.margins: 12
        spacing: 8
        Row {
            width: parent.width
            spacing: 8
            MyTextField {
                id: search
                objectName: "pickupQueueSearch"
                width: parent.width - (clearSearch.visible ? clearSearch.width + 8 : 0)
                hintText: page.t("mpk_search_partner_dispatch")
                onEdited: (text) => { if (page.controller) { page.controller.searchQuery = text; page.controller.reloadSoon(true) } }
            }
            ToolButton { id: clearSearch; objectName: "pickupQueueClearSearch"; visible: search.text !== ""; text: "✕"
                         onClicked: { search.text = ""; page.controller.searchQuery = ""; page.reload() } }
        }
        Row {
            width: parent.width
            spacing: 12
            Row {
                width: (parent.width - 12) / 2
                spacing: 6
                Button {
                    objectName: "pickupQueueDate"
                    width: parent.width - (clearDate.visible ? clearDate.width + 6 : 0)
                    text: "📅 " + (page.controller && page.controller.dateFilter !== "" ? page.controller.dateFilter : page.t("mpk_select_date"))
                    onClicked: datePick.show()
                }
                ToolButton { id: clearDate; objectName: "pickupQueueClearDate"; visible: !!page.controller && page.controller.dateFilter !== ""; text: "✕"
                             onClicked: { page.controller.dateFilter = ""; page.reload() } }
            }
            KComboBox {
                objectName: "pickupQueueStatus"
                width: (parent.width - 12) / 2
                model: page.statuses.map((s) => s[1])
                currentIndex: Math.max(0, page.statuses.findIndex((s) => page.controller && s[0] === page.controller.statusFilter))
                onActivated: (i) => { page.controller.statusFilter = page.statuses[i][0]; page.reload() }
            }
        }
    }

    BusyIndicator { objectName: "pickupQueueLoading"; anchors.centerIn: parent; running: page.loading; visible: running }
    Column {
        anchors.centerIn: parent
        visible: !page.loading && page.shownCount === 0
        spacing: 8
        Text { textFormat: Text.PlainText; text: "📥"; font.pixelSize: 64; color: "grey"; anchors.horizontalCenter: parent.horizontalCenter }
        Text { textFormat: Text.PlainText; objectName: "noPickups"; text: page.t("mpk_no_pickups"); color: "grey"; anchors.horizontalCenter: parent.horizontalCenter }
    }

    ListView {
        id: list
        objectName: "pickupQueueList"
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.top: filters.bottom
        anchors.margins: 16
        visible: !page.loading && page.shownCount > 0
        clip: true
        spacing: 12
        model: page.rows
        // A pull past the top reloads.
        onDragEnded: if (contentY < originY - 60) page.reload()
        delegate: CustomContainer {
            required property var record
            readonly property var p: record
            objectName: "pickup_" + p.id
            width: list.width
            radius: 10
            elevation: 1
            padding: 12
            onTapped: details.show(p)
            Column {
                width: list.width - 24
                spacing: 6
                Item {
                    width: parent.width
                    height: Math.max(names.height, badge.height)
                    Column {
                        id: names
                        width: parent.width - badge.width - 8
                        Text { textFormat: Text.PlainText; objectName: "pickupPartner_" + p.id; text: p.partnerName || page.t("mpk_unknown_partner"); font.bold: true; font.pixelSize: 16; color: "#212529"; elide: Text.ElideRight; width: parent.width }
                        Text { textFormat: Text.PlainText; text: page.t("mpk_dispatch") + ": " + (p.dispatchId || LocalString.tr("N/A", LocalString.revision)); color: "grey"; font.pixelSize: 12 }
                    }
                    MilkChip { id: badge; objectName: "pickupStatus_" + p.id; anchors.right: parent.right; text: page.badgeText(p.status); tone: page.badgeTone(p.status) }
                }
                Row {
                    spacing: 16
                    Text { textFormat: Text.PlainText; visible: page.has(p.scheduledTime); text: "🕒 " + page.t("mpk_scheduled") + ": " + page.time(p.scheduledTime); color: "#828282"; font.pixelSize: 12 }
                    Text { textFormat: Text.PlainText; objectName: "pickupTemp_" + p.id; visible: page.has(p.temperature)
                           text: "🌡 " + page.t("mpk_temp") + ": " + Number(p.temperature).toFixed(1) + "°C"
                           color: page.has(p.temperature) && page.controller ? page.controller.temperatureTone(Number(p.temperature)) : "#828282"; font.pixelSize: 12 }
                }
                Text { textFormat: Text.PlainText; objectName: "pickupPayment_" + p.id; font.pixelSize: 12; color: "#212529"
                       text: "💳 " + (p.paymentMethod === "PAID_AT_GATE" ? page.t("mpk_paid_at_gate") + (page.has(p.gatePaymentAmount) ? " - " + MilkScreens.money(p.gatePaymentAmount) : "")
                                                                        : page.t("mpk_credit")) }
                Row {
                    visible: p.status === "ACKNOWLEDGED"
                    anchors.right: parent.right
                    spacing: 8
                    Button { objectName: "recordPayment_" + p.id; text: page.t("mpk_record_payment"); flat: true; onClicked: payment.show(p) }
                    Button { objectName: "verifyPickup_" + p.id; text: page.t("mpk_verify_pickup"); flat: true; onClicked: verify.show(p) }
                    Button { objectName: "viewPickup_" + p.id; text: page.t("mpk_view_details"); highlighted: true; onClicked: details.show(p) }
                }
            }
        }
    }

    MilkDatePicker { id: datePick; onPicked: (day) => { page.controller.dateFilter = day; page.reload() } }

    // The pickup as it was when the dialog opened.
    Dialog {
        id: details
        DialogKeys.onReturnPressed: details.close()
        DialogKeys.onEscapePressed: details.close()
        objectName: "pickupDetailDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: parent ? parent.width * 0.8 : 600
        height: parent ? Math.min(parent.height * 0.85, implicitHeight) : 500
        padding: 20
        property var p: ({})
        function show(pickup) { p = pickup; open() }
        readonly property bool gate: p.paymentMethod === "PAID_AT_GATE"
        readonly property var lines: [
            [page.t("mpk_partner"), p.partnerName || LocalString.tr("N/A", LocalString.revision), true],
            [page.t("mpk_dispatch_id"), p.dispatchId || LocalString.tr("N/A", LocalString.revision), true],
            [page.t("mpk_scheduled_time"), page.time(p.scheduledTime), page.has(p.scheduledTime)],
            [page.t("mpk_acknowledged_at"), page.time(p.acknowledgedAt), page.has(p.acknowledgedAt)],
            [page.t("mpk_temperature"), Number(p.temperature).toFixed(1) + "°C", page.has(p.temperature)],
            [page.t("mpk_payment_method"), p.paymentMethod || LocalString.tr("N/A", LocalString.revision), true],
            [page.t("mpk_payment_amount"), MilkScreens.money(p.gatePaymentAmount), gate && page.has(p.gatePaymentAmount)],
            [page.t("mpk_payment_type"), p.gatePaymentMethod || "", gate && page.has(p.gatePaymentMethod)],
            [page.t("mpk_receipt_number"), p.gatePaymentReceipt || "", gate && page.has(p.gatePaymentReceipt)]]
        contentItem: Flickable {
            implicitHeight: detailColumn.height
            contentHeight: detailColumn.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            Column {
                id: detailColumn
                width: parent.width
                spacing: 8
                Item {
                    width: parent.width; height: 32
                    Text { textFormat: Text.PlainText; text: page.t("mpk_pickup_details"); font.bold: true; font.pixelSize: 18; anchors.verticalCenter: parent.verticalCenter }
                    ToolButton { objectName: "closePickupDetail"; anchors.right: parent.right; text: "✕"; onClicked: details.close() }
                }
                Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }
                Repeater {
                    model: details.lines.filter((l) => l[2])
                    delegate: Row {
                        spacing: 8
                        Text { textFormat: Text.PlainText; objectName: "pickupDetailLabel_" + index; text: modelData[0]; width: 120; wrapMode: Text.Wrap; color: "#828282"; font.weight: Font.Medium }
                        Text { textFormat: Text.PlainText; objectName: "pickupDetail_" + index; text: modelData[1]; width: detailColumn.width - 128; wrapMode: Text.Wrap; color: "#212529" }
                    }
                }
                CustomButtons { objectName: "detailRecordPayment"; visible: details.p.status === "ACKNOWLEDGED"; width: parent.width; label: page.t("mpk_record_payment"); color: "#0E7CF4"
                                onTapped: { const p = details.p; details.close(); payment.show(p) } }
                Text { textFormat: Text.PlainText; visible: page.has(details.p.photoUrl); text: page.t("mpk_photo"); font.bold: true }
                Rectangle {
                    visible: page.has(details.p.photoUrl)
                    width: parent.width; height: 200; radius: 8; border.color: "#BDBDBD"; color: "#F5F5F5"; clip: true
                    Image { id: photo; objectName: "pickupPhoto"; anchors.fill: parent; fillMode: Image.PreserveAspectCrop; source: details.visible && page.has(details.p.photoUrl) ? details.p.photoUrl : "" }
                    Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: photo.status === Image.Error; text: "⚠"; color: "red"; font.pixelSize: 32 }
                }
                Text { textFormat: Text.PlainText; visible: (details.p.items || []).length > 0; text: page.t("mpk_items"); font.bold: true }
                Repeater {
                    model: details.p.items || []
                    delegate: Rectangle {
                        width: detailColumn.width; height: itemColumn.height + 16; radius: 6; color: "#F5F5F5"
                        Column {
                            id: itemColumn
                            x: 8; y: 8
                            spacing: 2
                            Text { textFormat: Text.PlainText; text: (modelData.productName || LocalString.tr("N/A", LocalString.revision)) + " - " + (modelData.variantName || LocalString.tr("N/A", LocalString.revision)); font.weight: Font.Medium }
                            Text { textFormat: Text.PlainText; text: page.t("mpk_dispatched") + ": " + page.qty(modelData.quantityDispatched) + " " + MilkScreens.codeText(modelData.unit || "L", LocalString.revision); font.pixelSize: 12 }
                            Text { textFormat: Text.PlainText; objectName: "pickupReceived_" + index; text: page.t("mpk_received") + ": " + page.qty(modelData.quantityReceived) + " " + MilkScreens.codeText(modelData.unit || "L", LocalString.revision); font.pixelSize: 12 }
                            Text { textFormat: Text.PlainText; visible: page.has(modelData.batchNumber); text: page.t("mpk_batch") + ": " + (modelData.batchNumber || ""); font.pixelSize: 12; color: "#757575" }
                        }
                    }
                }
                CustomButtons { objectName: "viewPickupGrn"; visible: details.p.status === "PICKED_UP" || details.p.status === "VERIFIED"; width: parent.width; label: page.t("mpk_view_grn"); color: "#43A047"
                                onTapped: { const id = details.p.id; details.close(); page.controller.openGrn(id || "") } }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    Button { objectName: "detailClose"; text: page.t("mpk_close"); highlighted: details.p.status !== "ACKNOWLEDGED"; onClicked: details.close() }
                    Button { objectName: "detailVerify"; visible: details.p.status === "ACKNOWLEDGED"; text: page.t("mpk_verify_pickup"); highlighted: true
                             onClicked: { const p = details.p; details.close(); verify.show(p) } }
                }
            }
        }
    }

    Dialog {
        id: verify
        DialogKeys.onReturnPressed: verify.accept()
        DialogKeys.onEscapePressed: verify.reject()
        objectName: "verifyPickupDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: page.t("mpk_verify_pickup")
        property var p: ({})
        function show(pickup) { p = pickup; open() }
        Text { textFormat: Text.PlainText; text: page.t("mpk_verify_confirm"); wrapMode: Text.Wrap; width: 380 }
        footer: DialogButtonBox {
            Button { text: page.t("mpk_cancel"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "confirmVerify"; text: page.t("mpk_verify"); highlighted: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: page.controller.verify(p.id || "")
    }

    Dialog {
        id: payment
        DialogFocus.mainButton: saveGatePaymentButton
        objectName: "gatePaymentDialog"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: saving ? Popup.NoAutoClose : Popup.CloseOnEscape
        title: page.t("mpk_record_gate_payment")
        property var p: ({})
        property string method: "CASH"
        property bool saving: false
        function show(pickup) {
            if (!pickup || !page.has(pickup.id)) { Toasts.toastRequested(page.t("mpk_pickup_id_not_found")); return }
            p = pickup
            amount.text = page.has(pickup.gatePaymentAmount) ? Number(pickup.gatePaymentAmount).toFixed(2) : ""
            receipt.text = pickup.gatePaymentReceipt || ""
            const m = String(pickup.gatePaymentMethod || "CASH").toUpperCase()
            method = ["CASH", "UPI", "CHEQUE"].indexOf(m) >= 0 ? m : "CASH"
            saving = false
            open()
        }
        Connections {
            target: page.controller
            function onPaymentFinished(ok) { payment.saving = false; if (ok && payment.visible) payment.close() }
        }
        Column {
            width: 420
            spacing: 8
            Text { textFormat: Text.PlainText; text: payment.p.partnerName || page.t("mpk_partner"); font.weight: Font.DemiBold }
            Text { textFormat: Text.PlainText; objectName: "gateExpected"; visible: page.has(payment.p.expectedGateAmount); text: page.t("mpk_expected") + ": " + MilkScreens.money(payment.p.expectedGateAmount); color: "#616161"; font.pixelSize: 14 }
            MyTextField { id: amount; objectName: "gateAmount"; numberRule: "amount"; validatesUntouched: false; width: parent.width; name: page.t("mpk_amount") + " (₹)"; keyboardType: "decimal" }
            MilkDropdown { width: parent.width; label: page.t("mpk_payment_method"); namePrefix: "gateMethod"; enabled: !payment.saving
                           codes: true; choices: ["CASH", "UPI", "CHEQUE"]; current: payment.method; onChosen: (v) => payment.method = v }
            MyTextField { id: receipt; objectName: "gateReceipt"; width: parent.width; name: page.t("mpk_receipt_optional") }
        }
        footer: DialogButtonBox {
            Button { text: page.t("mpk_cancel"); enabled: !payment.saving; onClicked: payment.close() }
            Button {
                id: saveGatePaymentButton
                objectName: "saveGatePayment"
                text: payment.saving ? "…" : page.t("mpk_save")
                enabled: !payment.saving
                highlighted: true
                onClicked: {
                    if (!amount.validate()) return // the rule's words, under the field
                    const value = Number(amount.text.trim())
                    payment.saving = true
                    page.controller.recordPayment(payment.p.id, payment.method, receipt.text.trim(), value)
                }
            }
        }
    }
}
