import QtQuick
import QtQuick.Controls
import Kiravo

// Settles the driver of one closed trip ("dispatchId") with the cash of that trip's own details.
Page {
    id: page
    objectName: "driverSettlementScreen"
    readonly property var args: Navigator.arguments
    readonly property string dispatchId: args && args.dispatchId !== undefined && args.dispatchId !== null ? String(args.dispatchId) : ""
    property var controller: MilkScreens.controller("initDispatchBindings", "DispatchController")
    readonly property bool own: !!controller && controller.tripDetailsFor === dispatchId && Object.keys(controller.tripDetails).length > 0
    readonly property var trip: own ? controller.tripDetails : ({})
    readonly property var d: trip.dispatch || ({})
    readonly property bool settled: d.driverSettlementStatus === "SETTLED"
    // The settlement method; none until chosen.
    property string method: ""
    property bool methodMissing: false
    readonly property bool needsReference: method === "BANK_TRANSFER" || method === "DIGITAL_WALLET"
    function t(k) { return LocalString.tr(k, LocalString.revision) }

    function fillAmount() { if (own && amount.text === "") amount.text = Number(trip.collectedCash || 0).toFixed(2) }
    Component.onCompleted: { if (controller && dispatchId !== "") controller.open(dispatchId); fillAmount() }
    onTripChanged: fillAmount()

    header: MilkAppBar { title: page.t("mt_driver_settlement") }

    BusyIndicator { anchors.centerIn: parent; running: !page.own && !!page.controller && page.controller.isTripDetailsLoading; visible: running }
    Text { textFormat: Text.PlainText; objectName: "dispatchNotFound"; anchors.centerIn: parent; visible: !page.own && !(page.controller && page.controller.isTripDetailsLoading); text: page.t("mt_dispatch_not_found"); color: "grey" }

    Column {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10
        visible: page.own
        Text { textFormat: Text.PlainText; text: (page.d.driverName || "N/A") + " • " + (page.d.routeName || "") + " • " + (page.d.date || ""); font.bold: true; font.pixelSize: 16 }
        Text { textFormat: Text.PlainText; objectName: "settleCollected"; text: page.t("mt_collected_cash") + ": " + MilkScreens.money(page.trip.collectedCash) }
        Text { textFormat: Text.PlainText; text: page.t("mt_expected_cash") + ": " + MilkScreens.money(page.trip.expectedCash) }
        Text { textFormat: Text.PlainText; objectName: "settleStatus"; text: page.t("mt_settlement_status") + ": " + (page.d.driverSettlementStatus || "N/A"); font.bold: true }
        MilkDropdown { width: 300; label: page.t("mt_settlement_method") + " *"; namePrefix: "settleMethod"
                       choices: ["CASH_SETTLEMENT", "BANK_TRANSFER", "DIGITAL_WALLET"]; labels: (c) => c.replace(/_/g, " ")
                       current: page.method
                       onChosen: (v) => {
                           page.method = v
                           page.methodMissing = false
                           if (v === "CASH_SETTLEMENT") reference.text = ""
                       } }
        Text { textFormat: Text.PlainText; objectName: "settleMethodError"; visible: page.methodMissing; color: "#D32F2F"; font.pixelSize: 12
               text: page.t("mt_select_settlement_method") }
        MyTextField { id: amount; objectName: "settleAmount"; width: 300; name: page.t("mt_amount") + " *"; keyboardType: "decimal" }
        MyTextField { id: reference; objectName: "settleReference"; width: 300; visible: page.needsReference
                      name: page.method === "DIGITAL_WALLET" ? page.t("mt_transaction_id") + " *" : page.t("mt_utr_reference") + " *"
                      hintText: page.method === "DIGITAL_WALLET" ? page.t("mt_enter_transaction_id") : page.t("mt_enter_utr_reference")
                      validator: (v) => page.needsReference && v === "" ? page.t("mt_reference_required") : "" }
        MyTextField { id: notes; objectName: "settleNotes"; width: Math.min(parent.width, 600); name: page.t("mt_notes_optional") }
        CustomButtons {
            objectName: "confirmSettlement"
            visible: !page.settled
            label: page.t("mt_settle_driver")
            color: page.controller && page.controller.isProcessing ? "#BDBDBD" : "#0E7CF4"
            onTapped: {
                page.methodMissing = page.method === ""
                const referenceOk = reference.validate()
                if (page.methodMissing || !referenceOk) return
                const a = Number(amount.text.trim())
                if (amount.text.trim() === "" || isNaN(a)) { Toasts.toastRequested(page.t("mt_valid_amount")); return }
                // Texts go as typed; the reference only with the methods that carry one.
                page.controller.run("settle", page.dispatchId, { amount: a, settlementType: page.method,
                                                                 referenceNumber: page.needsReference ? reference.text : "", notes: notes.text })
            }
        }
        Text { textFormat: Text.PlainText; objectName: "settledNote"; visible: page.settled; text: "✔ " + page.t("mt_driver_settled"); color: "#43A047"; font.bold: true }
    }
}
