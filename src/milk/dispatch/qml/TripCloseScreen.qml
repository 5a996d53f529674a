import QtQuick
import QtQuick.Controls
import Kiravo

// Closes one completed trip ("dispatchId"): the trip summary, the odometers and distance, the cash of its
// own details and, for a discrepancy above ₹1, the reason; then the delivery breakdown. A failed load of
// its details shows the failure with Retry. A second tap while the close runs is ignored. A closed trip shows
// that it is closed and its settlement (or the way to it), never the close form again.
Page {
    id: page
    objectName: "tripCloseScreen"
    readonly property var args: Navigator.arguments
    readonly property string dispatchId: args && args.dispatchId !== undefined && args.dispatchId !== null ? String(args.dispatchId) : ""
    property var controller: MilkScreens.controller("initDispatchBindings", "DispatchController")
    readonly property bool mine: !!controller && controller.tripDetailsFor === dispatchId
    readonly property bool own: mine && Object.keys(controller.tripDetails).length > 0
    readonly property var trip: own ? controller.tripDetails : ({})
    readonly property var d: trip.dispatch || ({})
    readonly property real discrepancy: Number(trip.discrepancy || 0)
    readonly property bool needsReason: !!controller && controller.needsReason(discrepancy)
    readonly property bool hasStart: d.startOdometer !== null && d.startOdometer !== undefined
    // The completion took the end odometer: shown, never asked again.
    readonly property bool hasEnd: d.endOdometer !== null && d.endOdometer !== undefined && String(d.endOdometer) !== ""
    readonly property string endText: hasEnd ? String(d.endOdometer) : endOdometer.text
    // Read again with every new load of the details (the call alone is no binding dependency).
    readonly property var distance: own && controller ? (controller.tripDetails, controller.calculateDistance()) : null
    readonly property bool busy: !!controller && controller.isProcessing
    readonly property bool closed: own && !!controller && (controller.tripDetails, controller.tripClosed(trip))
    readonly property bool settled: own && !!controller && (controller.tripDetails, controller.tripSettled(trip))
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    function known(v, fallback) { return v !== null && v !== undefined && String(v) !== "" ? String(v) : fallback }
    // The unit of a delivery's cash line: the one unit of its partner's lines on the trip (else of all the trip's
    // lines); none when they differ, so a figure of packs is never called litres.
    function unitOf(line) {
        const items = d.items || []
        const own = items.filter((i) => i.partnerName && i.partnerName === line.partnerName)
        const units = [...new Set((own.length > 0 ? own : items).map((i) => String(i.unit || "L").toUpperCase()))]
        return units.length === 1 ? units[0] : items.length === 0 ? "L" : ""
    }
    function load() { if (controller && dispatchId !== "") controller.open(dispatchId) }

    Component.onCompleted: load()
    Connections {
        target: page.controller
        function onActionFinished(action, ok) {
            if (action === "closeTrip" && ok) Navigator.toNamed("/milkDistribution/trips/settlement", { dispatchId: page.dispatchId }, false)
        }
    }

    header: MilkAppBar { title: page.t("mt_close_trip") }

    BusyIndicator { anchors.centerIn: parent; running: !page.own && !!page.controller && page.controller.isTripDetailsLoading; visible: running }
    Column {
        objectName: "tripCloseError"
        anchors.centerIn: parent
        spacing: 12
        visible: !page.own && page.mine && !!page.controller && !page.controller.isTripDetailsLoading && page.controller.tripError !== ""
        Text { textFormat: Text.PlainText; objectName: "tripCloseErrorText"; text: page.controller ? page.controller.tripError : ""; color: "#D32F2F"
               anchors.horizontalCenter: parent.horizontalCenter }
        CustomButtons { objectName: "tripCloseRetry"; width: 160; label: page.t("mpk_retry"); color: "#0E7CF4"; anchors.horizontalCenter: parent.horizontalCenter
                        onTapped: page.load() }
    }
    Text { textFormat: Text.PlainText; objectName: "noTripData"; anchors.centerIn: parent; color: "grey"; text: page.t("mt_no_trip_data")
           visible: !page.own && !(page.controller && page.controller.isTripDetailsLoading) && !(page.mine && !!page.controller && page.controller.tripError !== "") }

    component Card: Rectangle {
        id: card
        default property alias content: inner.data
        property string title: ""
        width: parent ? parent.width : 0
        height: inner.height + 24
        radius: 8
        border.color: "#E0E0E0"
        Column {
            id: inner
            x: 12; y: 12
            width: parent.width - 24
            spacing: 6
            Text { textFormat: Text.PlainText; text: card.title; font.bold: true; font.pixelSize: 16 }
        }
    }
    component InfoRow: Row {
        id: row
        property string label: ""
        property string value: ""
        property string valueName: ""
        property color valueColor: "black"
        property bool bold: false
        spacing: 8
        // A long label wraps in its column, never under the value.
        Text { textFormat: Text.PlainText; objectName: row.valueName === "" ? "" : row.valueName + "Label"; text: row.label; color: "grey"
               width: 150; wrapMode: Text.Wrap }
        Text { textFormat: Text.PlainText; objectName: row.valueName; text: row.value; color: row.valueColor; font.bold: row.bold; font.weight: row.bold ? Font.Bold : Font.Medium }
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: 12
        contentHeight: form.height + 24
        clip: true
        visible: page.own
        Column {
            id: form
            width: Math.min(parent.width, 680)
            spacing: 10
            Card {
                objectName: "closeSummaryCard"
                title: page.t("mt_trip_summary")
                InfoRow { label: page.t("mt_route"); value: page.known(page.d.routeName, page.t("mt_unknown")) }
                InfoRow { label: page.t("mt_driver"); value: page.known(page.d.driverName, page.t("mt_unknown")) }
                InfoRow { label: page.t("mt_vehicle"); value: page.known(page.d.vehicleNumber, page.t("mt_unknown")) }
                InfoRow { label: page.t("mtc_start_time"); value: page.known(page.d.actualStartTime, "") !== "" ? MilkScreens.dateTime(String(page.d.actualStartTime), LocalString.revision) : page.t("mtc_not_started") }
                // The record has no planned end: the actual end, once the trip has one.
                InfoRow { label: page.t("mtc_planned_end"); value: page.known(page.d.actualEndTime, "") !== "" ? MilkScreens.dateTime(String(page.d.actualEndTime), LocalString.revision) : page.t("mtc_not_set") }
                InfoRow { valueName: "closeStatus"; label: page.t("mt_status")
                          value: page.trip.status && page.trip.status.allDeliveriesCompleted === true ? page.t("mt_all_delivered") : page.t("mtc_some_pending") }
            }
            Card {
                objectName: "closeOdometerCard"
                title: page.t("mtc_odometer_distance")
                InfoRow { valueName: "closeStartOdometer"; label: page.t("mt_start_odometer"); value: page.hasStart ? String(page.d.startOdometer) : page.t("mtc_not_set") }
                InfoRow { valueName: "closeEndOdometerKnown"; visible: page.hasEnd; label: page.t("mt_end_odometer"); value: page.hasEnd ? String(page.d.endOdometer) : "" }
                MyTextField { id: endOdometer; objectName: "closeEndOdometer"; numberRule: "count"; validatesUntouched: false; visible: !page.hasEnd && !page.closed; width: 260; name: page.t("mt_end_odometer") + " *"; keyboardType: "number"
                              validator: (v) => {
                                  const s = v.trim()
                                  if (s === "") return page.t("mtc_end_required")
                                  if (!/^[+-]?\d+$/.test(s)) return page.t("mtc_valid_number")
                                  if (page.hasStart && parseInt(s, 10) <= Number(page.d.startOdometer))
                                      return LocalString.tr("mtc_greater_than_n", LocalString.revision).arg(page.d.startOdometer)
                                  return ""
                              } }
                Text { textFormat: Text.PlainText; visible: !page.hasEnd && !page.closed; text: page.t("mtc_greater_than_start"); color: "grey"; font.pixelSize: 12 }
                InfoRow { objectName: "closeDistanceRow"; valueName: "closeDistance"; visible: page.distance !== null && page.distance !== undefined; label: page.t("mt_distance")
                          value: LocalString.tr("mtc_km_n", LocalString.revision).arg(Number(page.distance || 0).toFixed(2)) }
            }
            Card {
                objectName: "closeCashCard"
                title: page.t("mtc_cash_reconciliation")
                InfoRow { valueName: "closeExpected"; label: page.t("mt_expected_cash"); value: MilkScreens.money(page.trip.expectedCash) }
                // Expected, collected and the discrepancy are the same figures: every method of payment recorded. The
                // cash in hand is the part of it paid in cash, what the driver hands over.
                InfoRow { valueName: "closeCollected"; label: page.t("mt_collected_cash"); value: MilkScreens.money(page.trip.collectedCash) }
                InfoRow { valueName: "closeCashInHand"; label: page.t("mtc_cash_in_hand"); value: MilkScreens.money(page.controller ? page.controller.handOver(page.trip) : 0) }
                Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }
                // A surplus green, a shortfall red, none grey.
                InfoRow { label: page.t("mt_discrepancy"); value: MilkScreens.money(page.discrepancy); valueName: "closeDiscrepancy"; bold: true
                          valueColor: page.discrepancy > 0 ? "#4CAF50" : page.discrepancy < 0 ? "#F44336" : "#9E9E9E" }
                MyTextField { id: reason; objectName: "discrepancyReason"; visible: page.needsReason && !page.closed; width: parent.width; name: page.t("mtc_discrepancy_reason") + " *"
                              maxLines: 3; minLines: 3; validator: (v) => page.needsReason && v === "" ? page.t("mtc_reason_required") : "" }
                Text { textFormat: Text.PlainText; visible: page.needsReason && !page.closed; text: page.t("mtc_required_over_1"); color: "grey"; font.pixelSize: 12 }
                InfoRow { valueName: "closeReasonGiven"; visible: page.closed && page.known(page.d.cashDiscrepancyReason, "") !== ""
                          label: page.t("mtc_discrepancy_reason"); value: page.known(page.d.cashDiscrepancyReason, "") }
            }
            Card {
                objectName: "closeBreakdownCard"
                title: page.t("mt_delivery_breakdown")
                Text { textFormat: Text.PlainText; objectName: "closeNoDeliveries"; visible: (page.trip.deliveries || []).length === 0; text: page.t("mtc_no_deliveries"); color: "grey" }
                Repeater {
                    model: page.trip.deliveries || []
                    delegate: Column {
                        objectName: "closeDelivery_" + index
                        width: parent ? parent.width : 0
                        spacing: 2
                        Text { textFormat: Text.PlainText; text: page.known(modelData.partnerName, page.t("mpk_unknown_partner")); font.weight: Font.Medium }
                        Text { textFormat: Text.PlainText; font.pixelSize: 12
                               text: page.t("mt_qty") + (modelData.quantityDelivered !== null && modelData.quantityDelivered !== undefined ? Number(modelData.quantityDelivered).toFixed(1) : "0")
                                     + (page.unitOf(modelData) !== "" ? " " + MilkScreens.unitWord(page.unitOf(modelData), LocalString.revision) : "") }
                        Text { textFormat: Text.PlainText; font.pixelSize: 12; visible: modelData.expectedAmount !== null && modelData.expectedAmount !== undefined
                               text: page.t("mtc_expected") + MilkScreens.money(modelData.expectedAmount) }
                        Text { textFormat: Text.PlainText; font.pixelSize: 12; text: page.t("mtc_collected") + MilkScreens.money(modelData.cashCollected) }
                        Text { textFormat: Text.PlainText; font.pixelSize: 12; text: page.t("mtc_method") + (page.known(modelData.paymentMethod, "") !== "" ? MilkScreens.codeText(String(modelData.paymentMethod), LocalString.revision) : LocalString.tr("N/A", LocalString.revision)) }
                        Text { textFormat: Text.PlainText; font.pixelSize: 12; visible: page.known(modelData.collectionTimestamp, "") !== ""
                               text: page.t("mtc_time") + MilkScreens.dateTime(page.known(modelData.collectionTimestamp, ""), LocalString.revision) }
                        Rectangle { width: parent.width; height: 1; color: "#EEEEEE" }
                    }
                }
            }
            Column {
                objectName: "tripClosedNote"
                visible: page.closed
                width: parent.width
                spacing: 8
                Text { textFormat: Text.PlainText; objectName: "tripClosedText"; width: parent.width; wrapMode: Text.WordWrap; font.bold: true; color: "#2E7D32"
                       text: page.settled ? page.t("mtc_trip_closed_settled") : page.t("mtc_trip_closed_unsettled") }
                CustomButtons {
                    objectName: "openSettlement"
                    visible: !page.settled
                    width: parent.width
                    label: page.t("mt_driver_settlement")
                    color: "#0E7CF4"
                    onTapped: Navigator.toNamed("/milkDistribution/trips/settlement", { dispatchId: page.dispatchId }, false)
                }
            }
            CustomButtons {
                objectName: "confirmCloseTrip"
                visible: !page.closed
                width: parent.width
                label: page.busy ? "" : page.t("mt_close_trip")
                color: page.busy ? "#BDBDBD" : "#43A047"
                BusyIndicator { anchors.centerIn: parent; height: parent.height * 0.6; width: height; running: page.busy; visible: running }
                onTapped: {
                    if (page.busy) return
                    const odometerOk = page.hasEnd || endOdometer.validate()
                    const reasonOk = reason.validate()
                    if (!odometerOk || !reasonOk) return
                    if (page.dispatchId === "") { Toasts.toastRequested(page.t("mtc_dispatch_id_missing")); return }
                    const refusal = page.controller.closeRefusal(page.discrepancy, page.needsReason ? reason.text : "", page.d.startOdometer, page.endText)
                    if (refusal !== "") { Toasts.toastRequested(refusal); return }
                    const input = { endOdometer: parseInt(page.endText.trim(), 10) }
                    if (page.needsReason && reason.text !== "") input.cashDiscrepancyReason = reason.text
                    page.controller.run("closeTrip", page.dispatchId, input)
                }
            }
        }
    }
}
