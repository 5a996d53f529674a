import QtQuick
import QtQuick.Controls
import Kiravo

// The partner receives one GRN (the navigation argument is its id) item by item; a STRICT GRN needs the
// OTP the server sends for it. Typed quantities stay until the screen closes.
Page {
    id: page
    objectName: "grnReceiveScreen"
    readonly property var args: Navigator.arguments
    readonly property string grnId: typeof args === "string" ? args : args && args.id !== undefined ? String(args.id) : ""
    property var controller: MilkScreens.controller("initGrnBindings", "GrnController")
    readonly property var slot: controller ? controller.selected : null
    readonly property bool held: !!slot && slot.recordId === grnId && slot.loaded
    readonly property var g: held ? slot.record : ({})
    readonly property bool strict: g.mode === "STRICT"
    readonly property bool otpSent: !!controller && (otpRevision, controller.otpSent(grnId))
    property int otpRevision: 0
    // Once the code is sent its field takes the focus, so the code can be typed at once.
    onOtpSentChanged: if (otpSent) otpField.forceActiveFocus()
    // Item id -> {received, accepted, rejected, reason} as typed.
    property var entered: ({})
    property bool hasLeakage: false
    property bool hasDamage: false
    property bool isExpired: false
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    function plain(v) { return MilkScreens.realText(Number(v || 0)) }
    function keyOf(item) { return item.id !== undefined && item.id !== null ? String(item.id) : "" }
    function value(item, field) {
        const e = entered[keyOf(item)]
        if (!e || e[field] === undefined) return field === "rejected" ? 0 : Number(item.quantityDispatched || 0)
        const n = parseFloat(e[field])
        return isNaN(n) ? 0 : n
    }
    function set(item, field, text) {
        const all = Object.assign({}, entered)
        const e = Object.assign({}, all[keyOf(item)] || {})
        e[field] = text
        const d = Number(item.quantityDispatched || 0)
        const v = isNaN(parseFloat(text)) ? 0 : parseFloat(text)
        const r = e.received !== undefined ? (isNaN(parseFloat(e.received)) ? 0 : parseFloat(e.received)) : d
        if (field === "received" && v <= d) { e.accepted = plain(v); e.rejected = "0" }
        if (field === "accepted") { const x = r - v; e.rejected = x > 0 ? plain(x) : "0" }
        if (field === "rejected") { const x = r - v; e.accepted = x > 0 ? plain(x) : "0" }
        all[keyOf(item)] = e
        entered = all
    }
    function shown(item, field) {
        const e = entered[keyOf(item)]
        if (e && e[field] !== undefined) return e[field]
        return field === "rejected" ? "0" : plain(item.quantityDispatched)
    }
    function receive() {
        // Each quantity as typed, in the rule's words under its field: none is read as 0 without a word.
        let typedOk = true
        for (let i = 0; i < receiveRepeater.count; ++i) {
            const row = receiveRepeater.itemAt(i)
            if (row) for (const f of [row.receivedField, row.acceptedField, row.rejectedField]) if (!f.validate()) typedOk = false
        }
        if (!typedOk) return
        const items = controller.receiveItems(g.items || [], entered)
        if (strict) controller.run("receive", g.id, { otpCode: otpField.text, items: items })
        else controller.run("autoReceive", g.id, { items: items })
    }

    Component.onCompleted: if (controller && grnId !== "") controller.open(grnId)
    Connections {
        target: page.controller
        function onOtpChanged() { page.otpRevision += 1 }
        function onActionFinished(action, ok) { if ((action === "receive" || action === "autoReceive") && ok) Navigator.pop() }
    }

    header: MilkAppBar { title: page.t("mt_receive_grn") }

    BusyIndicator { anchors.centerIn: parent; running: !!page.controller && (page.controller.isBusy || (!page.held && page.slot.isLoading)); visible: running }
    Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: !page.held && !(page.slot && page.slot.isLoading); text: page.t("mt_grn_not_found"); color: "grey" }

    Flickable {
        id: body
        anchors.fill: parent
        anchors.margins: 12
        contentHeight: bodyColumn.height + 24
        clip: true
        visible: page.held && !(page.controller && page.controller.isBusy)
        Column {
            id: bodyColumn
            width: body.width
            spacing: 12
            Text { textFormat: Text.PlainText; text: page.t("mtg_grn_hash_n").arg(page.g.grnNumber || page.g.id || ""); font.bold: true; font.pixelSize: 16 }
            CustomContainer {
                visible: page.strict
                objectName: "otpSection"
                width: parent.width
                height: otpColumn.height + 24
                radius: 10
                elevation: 1
                Column {
                    id: otpColumn
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: page.t("mt_otp_verification"); font.bold: true }
                    CustomButtons { objectName: "receiveSendOtp"; visible: !page.otpSent; width: parent.width; label: page.t("mt_send_otp")
                                    onTapped: page.controller.run("sendOtp", page.g.id) }
                    MyTextField { id: otpField; objectName: "grnOtp"; visible: page.otpSent; width: 220; name: page.t("mt_enter_otp"); hintText: page.t("mt_otp_hint")
                                  keyboardType: "number"; maxLength: 6 }
                    Text { textFormat: Text.PlainText; visible: page.otpSent; text: page.t("mt_otp_sent_phone"); color: "grey"; font.pixelSize: 12 }
                }
            }
            CustomContainer {
                visible: !!page.g.items && page.g.items.length > 0
                width: parent.width
                height: itemsColumn.height + 24
                radius: 10
                elevation: 1
                Column {
                    id: itemsColumn
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 10
                    Text { textFormat: Text.PlainText; text: page.t("mt_items_verification"); font.bold: true }
                    Text { textFormat: Text.PlainText; visible: Number(page.g.totalAmount || page.g.invoiceValue || 0) > 0
                           text: page.t("mt_expected_invoice") + ": " + MilkScreens.money(page.g.totalAmount || page.g.invoiceValue) }
                    Text { textFormat: Text.PlainText; text: page.t("mtg_verify_items"); color: "#616161" }
                    Repeater {
                        id: receiveRepeater
                        model: page.g.items || []
                        delegate: Rectangle {
                            readonly property var item: modelData
                            property alias receivedField: receivedField
                            property alias acceptedField: acceptedField
                            property alias rejectedField: rejectedField
                            readonly property bool mismatch: page.value(item, "received") !== Number(item.quantityDispatched || 0)
                            objectName: "receiveItem_" + page.keyOf(item)
                            width: itemsColumn.width
                            height: itemColumn.height + 16
                            radius: 8
                            color: mismatch ? "#FFF3E0" : "white"
                            border.color: mismatch ? "#FF9800" : "#E0E0E0"
                            Column {
                                id: itemColumn
                                x: 8; y: 8
                                width: parent.width - 16
                                spacing: 6
                                Row {
                                    spacing: 8
                                    Text { textFormat: Text.PlainText; text: (item.productName || LocalString.tr("N/A", LocalString.revision)) + (item.variantName ? " • " + item.variantName : ""); font.bold: true }
                                    Text { textFormat: Text.PlainText; visible: !!item.batchNumber; text: page.t("mst_batch_2") + (item.batchNumber || ""); color: "grey" }
                                    MilkChip { objectName: "mismatch_" + page.keyOf(item); visible: mismatch; text: MilkScreens.codeText("MISMATCH", LocalString.revision); tone: "#FF9800" }
                                }
                                Text { textFormat: Text.PlainText; text: page.t("mt_dispatched") + ": " + MilkScreens.quantity(item.quantityDispatched || 0, item.unit || "", LocalString.revision) }
                                Row {
                                    spacing: 8
                                    Column {
                                        spacing: 2
                                        MyTextField { id: receivedField; objectName: "received_" + page.keyOf(item); numberRule: "amountOrZero"; validatesUntouched: false; width: 150; name: page.t("mt_received") + " *"; keyboardType: "decimal"
                                                      hintText: page.t("mst_enter_quantity")
                                                      text: page.shown(item, "received"); onTextChanged: if (text !== page.shown(item, "received")) page.set(item, "received", text) }
                                        // The field's own error slot is its validator's: the mismatch is told under it.
                                        Text { textFormat: Text.PlainText; objectName: "receivedError_" + page.keyOf(item); visible: mismatch; color: "red"; font.pixelSize: 12
                                               text: page.t("mtg_quantity_mismatch") }
                                    }
                                    MyTextField { id: acceptedField; objectName: "accepted_" + page.keyOf(item); numberRule: "amountOrZero"; validatesUntouched: false; width: 150; name: page.t("mt_accepted") + " *"; keyboardType: "decimal"; hintText: page.t("mtg_accepted_hint")
                                                  text: page.shown(item, "accepted"); onTextChanged: if (text !== page.shown(item, "accepted")) page.set(item, "accepted", text) }
                                    Column {
                                        spacing: 2
                                        // Nothing is rejected until fewer are accepted than received: read-only until then, and said so.
                                        MyTextField { id: rejectedField; objectName: "rejected_" + page.keyOf(item); numberRule: "amountOrZero"; validatesUntouched: false; width: 150; name: page.t("mt_rejected"); keyboardType: "decimal"
                                                      hintText: page.t("mtg_rejected_hint"); readOnly: !(page.value(item, "rejected") > 0); opacity: readOnly ? 0.6 : 1
                                                      text: page.shown(item, "rejected"); onTextChanged: if (text !== page.shown(item, "rejected")) page.set(item, "rejected", text) }
                                        Text { textFormat: Text.PlainText; objectName: "rejectedLocked_" + page.keyOf(item); visible: rejectedField.readOnly
                                               width: 150; wrapMode: Text.Wrap; color: "grey"; font.pixelSize: 11; text: page.t("mtg_rejected_locked") }
                                    }
                                }
                                MyTextField { objectName: "reason_" + page.keyOf(item); visible: page.value(item, "rejected") > 0; width: parent.width; name: page.t("mt_rejection_reason")
                                              hintText: page.t("mtg_reason_hint"); maxLines: 2; onTextChanged: { const all = Object.assign({}, page.entered); const e = Object.assign({}, all[page.keyOf(item)] || {}); e.reason = text; all[page.keyOf(item)] = e; page.entered = all } }
                                Text { textFormat: Text.PlainText; visible: mismatch; text: page.t("mt_quantity_differs"); color: "#EF6C00"; font.pixelSize: 12 }
                            }
                        }
                    }
                }
            }
            CustomContainer {
                width: parent.width
                height: checks.height + 24
                radius: 10
                elevation: 1
                Column {
                    id: checks
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 4
                    Text { textFormat: Text.PlainText; text: page.t("mt_quality_checklist"); font.bold: true }
                    CheckBox { objectName: "checkLeakage"; text: page.t("mt_no_leakage"); checked: !page.hasLeakage; onToggled: page.hasLeakage = !checked }
                    CheckBox { objectName: "checkDamage"; text: page.t("mt_no_damage"); checked: !page.hasDamage; onToggled: page.hasDamage = !checked }
                    CheckBox { objectName: "checkExpiry"; text: page.t("mt_within_expiry"); checked: !page.isExpired; onToggled: page.isExpired = !checked }
                    Text { textFormat: Text.PlainText; visible: page.hasLeakage || page.hasDamage || page.isExpired; text: "⚠ " + page.t("mt_quality_issues"); color: "#F44336" }
                }
            }
            CustomButtons {
                objectName: "receiveGrnButton"
                width: parent.width
                label: page.t("mt_receive_grn")
                readonly property bool ready: !page.strict || (page.otpSent && otpField.text.length === 6)
                color: ready ? "#43A047" : "#BDBDBD"
                onTapped: if (ready) page.receive()
            }
        }
    }
}
