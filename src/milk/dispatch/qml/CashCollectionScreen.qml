import QtQuick
import QtQuick.Controls
import Kiravo

// Records the money taken for one delivered drop ("deliveryId", "expectedAmount") of the dispatch whose
// deliveries the controller holds. The screen closes once the server has recorded it; a refusal keeps
// what was typed so it can be sent again.
Page {
    id: page
    objectName: "cashCollectionScreen"
    // Read once: the arguments of whatever screen is on top change with the stack.
    property var args: ({})
    readonly property string deliveryId: args && args.deliveryId !== undefined && args.deliveryId !== null ? String(args.deliveryId) : ""
    readonly property real expected: args && isFinite(Number(args.expectedAmount)) ? Number(args.expectedAmount) : 0
    property var controller: MilkScreens.controller("initDispatchBindings", "DispatchController")
    property string method: "CASH"
    property bool sending: false
    readonly property bool busy: sending || (!!controller && controller.isProcessing)
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    // The amount field's message; empty when it may be sent.
    function amountError(v) {
        const s = String(v).trim()
        if (s === "") return t("mt_amount_required")
        const n = Number(s)
        return !isFinite(n) || n < 0 ? t("mt_valid_amount") : ""
    }
    function record() {
        if (page.busy) return
        const ok = amount.validate()
        if (page.method === "") { Toasts.toastRequested(t("mt_select_payment_method")); return }
        if (!ok) return
        const a = Number(amount.text.trim())
        if (page.method === "CASH" && page.controller.mismatch(a, page.expected)) { mismatch.typed = a; mismatch.open(); return }
        send(a)
    }
    function send(a) {
        const input = { deliveryId: page.deliveryId, amountCollected: a, paymentMethod: page.method }
        if (notes.text !== "") input.notes = notes.text
        page.sending = true
        page.controller.run("recordCash", page.controller.deliveriesFor, input)
    }

    Component.onCompleted: {
        args = Navigator.arguments || ({})
        amount.text = expected.toFixed(2)
    }
    Connections {
        target: page.controller
        function onActionFinished(action, ok) {
            if (action !== "recordCash" || !page.sending) return
            page.sending = false
            if (ok) Navigator.pop(true)
        }
    }

    header: MilkAppBar { title: page.t("mt_record_cash_collection") }

    Flickable {
        anchors.fill: parent
        anchors.margins: 16
        contentHeight: form.height + 24
        clip: true
        Column {
            id: form
            width: Math.min(parent.width, 600)
            spacing: 12
            Rectangle {
                width: parent.width; height: details.height + 24; radius: 8; border.color: "#E0E0E0"
                Column {
                    id: details
                    x: 12; y: 12; width: parent.width - 24; spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("mt_delivery_details"); font.bold: true; font.pixelSize: 16 }
                    Row {
                        spacing: 8
                        Text { textFormat: Text.PlainText; text: page.t("mt_expected_amount"); color: "grey" }
                        Text { textFormat: Text.PlainText; objectName: "cashExpected"; text: MilkScreens.money(page.expected); font.bold: true }
                    }
                }
            }
            MilkDropdown { width: 300; label: page.t("mt_payment_method_req"); namePrefix: "cashMethod"; choices: ["CASH", "UPI", "CARD", "DUE"]
                           labels: (c) => MilkScreens.codeText(c, LocalString.revision)
                           current: page.method; onChosen: (v) => page.method = v }
            MyTextField { id: amount; objectName: "cashAmount"; numberRule: "amountOrZero"; validatesUntouched: false; width: 300; name: page.t("mt_amount_collected") + " *"; hintText: page.t("mt_enter_amount")
                          keyboardType: "decimal"; validator: (v) => page.amountError(v) }
            MyTextField { id: notes; objectName: "cashNotes"; width: parent.width; name: page.t("mt_notes_optional"); hintText: page.t("mt_additional_notes")
                          maxLines: 3; minLines: 3 }
            CustomButtons {
                objectName: "confirmCash"
                width: parent.width
                label: page.busy ? "" : page.t("mt_record_cash_collection")
                color: page.busy ? "#BDBDBD" : "#0E7CF4"
                BusyIndicator { anchors.centerIn: parent; height: parent.height * 0.6; width: height; running: page.busy; visible: running }
                onTapped: page.record()
            }
        }
    }

    Dialog {
        id: mismatch
        DialogKeys.onReturnPressed: mismatch.accept()
        DialogKeys.onEscapePressed: mismatch.reject()
        objectName: "cashMismatchDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: page.t("mt_amount_mismatch")
        width: 400
        property real typed: 0
        Text { textFormat: Text.PlainText; width: mismatch.availableWidth; wrapMode: Text.Wrap
               text: LocalString.tr("mt_mismatch_text", LocalString.revision).arg(mismatch.typed.toFixed(2)).arg(page.expected.toFixed(2)) }
        footer: DialogButtonBox {
            Button { text: page.t("mt_cancel"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "confirmMismatch"; text: page.t("mt_continue"); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: page.send(mismatch.typed)
    }
}
