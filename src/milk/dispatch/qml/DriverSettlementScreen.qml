import QtQuick
import QtQuick.Controls
import Kiravo

// Settles the driver of one closed trip ("dispatchId"). The amount is not typed: it is the trip's
// collected cash, taken from each load of its details that answers after the screen opened.
Page {
    id: page
    objectName: "driverSettlementScreen"
    readonly property var args: Navigator.arguments
    readonly property string dispatchId: args && args.dispatchId !== undefined && args.dispatchId !== null ? String(args.dispatchId) : ""
    property var controller: MilkScreens.controller("initDispatchBindings", "DispatchController")
    // The details the controller holds, whichever trip they are of (the amount only follows this trip's).
    readonly property bool has: !!controller && Object.keys(controller.tripDetails).length > 0
    readonly property var trip: has ? controller.tripDetails : ({})
    readonly property var d: trip.dispatch || ({})
    // The cash to hand over: the trip's collections in cash (UPI and card went to the factory).
    readonly property real collected: has && controller ? controller.handOver(trip) : 0
    // The amount to settle: none until this trip's details answer.
    property var settlementAmount: null
    property bool watching: false
    // The settlement method; none until chosen.
    property string method: ""
    property bool methodMissing: false
    readonly property bool needsReference: method === "BANK_TRANSFER" || method === "DIGITAL_WALLET"
    readonly property bool busy: !!controller && controller.isProcessing
    // This trip's driver settled already: the screen says so and offers no second settlement.
    readonly property bool settled: has && !!controller && controller.tripDetailsFor === dispatchId && (controller.tripDetails, controller.tripSettled(trip))
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    function cash(v) { const n = Number(v); return v === null || v === undefined || isNaN(n) ? 0 : n }
    function known(v) { return v !== null && v !== undefined && String(v) !== "" ? String(v) : page.t("mt_unknown") }

    Component.onCompleted: Qt.callLater(() => {
        if (!page.controller || page.dispatchId === "") return
        page.controller.reloadTripDetails(page.dispatchId)
        page.watching = true
    })
    Connections {
        target: page.controller
        enabled: page.watching
        function onTripDetailsLoaded(id) {
            if (id === page.dispatchId && page.controller.tripDetailsFor === id)
                page.settlementAmount = page.controller.handOver(page.controller.tripDetails)
        }
        function onActionFinished(action, ok) { if (action === "settle" && ok) Navigator.pop() }
    }

    header: MilkAppBar { title: page.t("mt_driver_settlement") }

    BusyIndicator { anchors.centerIn: parent; running: !page.has && !!page.controller && page.controller.isTripDetailsLoading; visible: running }
    Text { textFormat: Text.PlainText; objectName: "noTripData"; anchors.centerIn: parent; visible: !page.has && !(page.controller && page.controller.isTripDetailsLoading)
           text: page.t("mt_no_trip_data"); color: "grey" }

    Flickable {
        anchors.fill: parent
        anchors.margins: 16
        contentHeight: form.height + 24
        clip: true
        visible: page.has
        Column {
            id: form
            width: Math.min(parent.width, 600)
            spacing: 10
            Rectangle {
                width: parent.width; height: summary.height + 24; radius: 8; border.color: "#E0E0E0"
                Column {
                    id: summary
                    x: 12; y: 12; width: parent.width - 24; spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("mt_trip_summary"); font.bold: true; font.pixelSize: 16 }
                    Repeater {
                        model: [["mt_route", page.d.routeName], ["mt_driver", page.d.driverName], ["mt_date", page.d.date ? MilkScreens.dateTime(String(page.d.date), LocalString.revision) : page.d.date]]
                        delegate: Row {
                            spacing: 8
                            Text { textFormat: Text.PlainText; text: page.t(modelData[0]) + ":"; color: "grey"; width: 90 }
                            Text { textFormat: Text.PlainText; objectName: "settleSummary_" + index; text: page.known(modelData[1]); font.bold: true }
                        }
                    }
                }
            }
            Rectangle {
                width: parent.width; height: amounts.height + 24; radius: 8; border.color: "#E0E0E0"
                Column {
                    id: amounts
                    x: 12; y: 12; width: parent.width - 24; spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("mt_settlement"); font.bold: true; font.pixelSize: 16 }
                    Text { textFormat: Text.PlainText; text: page.t("mt_need_to_hand_over") }
                    Text { textFormat: Text.PlainText; objectName: "settleCollected"; text: MilkScreens.money(page.collected); font.bold: true }
                    Text { textFormat: Text.PlainText; text: page.t("mt_settlement_amount_handed_over") }
                    Text { textFormat: Text.PlainText; objectName: "settleAmount"; font.bold: true; font.pixelSize: 18; color: "#0E7CF4"
                           text: MilkScreens.money(page.settlementAmount === null ? page.collected : page.settlementAmount) }
                    Text { textFormat: Text.PlainText; text: page.t("mt_default_same_as_hand_over"); color: "grey"; font.pixelSize: 12 }
                }
            }
            MilkDropdown { width: 300; label: page.t("mt_settlement_method") + " *"; namePrefix: "settleMethod"
                           choices: ["CASH_SETTLEMENT", "BANK_TRANSFER", "DIGITAL_WALLET"]; labels: (c) => MilkScreens.codeText(c, LocalString.revision).replace(/_/g, " ")
                           current: page.method
                           onChosen: (v) => {
                               page.method = v
                               page.methodMissing = false
                               if (v === "CASH_SETTLEMENT") reference.text = ""
                           } }
            Text { textFormat: Text.PlainText; objectName: "settleMethodError"; visible: page.methodMissing; color: "#D32F2F"; font.pixelSize: 12
                   text: page.t("mt_select_settlement_method") }
            MyTextField { id: reference; objectName: "settleReference"; width: 300; visible: page.needsReference
                          name: page.method === "DIGITAL_WALLET" ? page.t("mt_transaction_id") + " *" : page.t("mt_utr_reference") + " *"
                          hintText: page.method === "DIGITAL_WALLET" ? page.t("mt_enter_transaction_id") : page.t("mt_enter_utr_reference")
                          validator: (v) => page.needsReference && v === "" ? page.t("mt_reference_required") : "" }
            MyTextField { id: notes; objectName: "settleNotes"; width: parent.width; name: page.t("mt_processing_notes_optional")
                          hintText: page.t("mt_additional_notes"); maxLines: 3; minLines: 3 }
            Text { textFormat: Text.PlainText; objectName: "settleDone"; visible: page.settled; width: parent.width; wrapMode: Text.WordWrap
                   font.bold: true; color: "#2E7D32"; text: page.t("mtc_trip_closed_settled") }
            CustomButtons {
                objectName: "confirmSettlement"
                visible: !page.settled
                width: parent.width
                label: page.busy ? "" : page.t("mt_process_settlement")
                color: page.busy ? "#BDBDBD" : "#0E7CF4"
                BusyIndicator { anchors.centerIn: parent; height: parent.height * 0.6; width: height; running: page.busy; visible: running }
                onTapped: {
                    if (page.busy) return
                    page.methodMissing = page.method === ""
                    const referenceOk = reference.validate()
                    if (page.methodMissing || !referenceOk) return
                    if (page.settlementAmount === null || page.settlementAmount < 0) { Toasts.toastRequested(page.t("mt_invalid_settlement_amount")); return }
                    // Texts go as typed; the reference only with the methods that carry one.
                    page.controller.run("settle", page.dispatchId, { amount: page.settlementAmount, settlementType: page.method,
                                                                     referenceNumber: page.needsReference ? reference.text : "", notes: notes.text })
                }
            }
        }
    }
}
