import QtQuick
import QtQuick.Controls
import Kiravo

// Closes one completed trip ("dispatchId"): the cash figures of its own details, the end odometer and,
// for a discrepancy above ₹1, the reason. A second tap while the close runs is ignored.
Page {
    id: page
    objectName: "tripCloseScreen"
    readonly property var args: Navigator.arguments
    readonly property string dispatchId: args && args.dispatchId !== undefined && args.dispatchId !== null ? String(args.dispatchId) : ""
    property var controller: MilkScreens.controller("initDispatchBindings", "DispatchController")
    readonly property bool own: !!controller && controller.tripDetailsFor === dispatchId && Object.keys(controller.tripDetails).length > 0
    readonly property var trip: own ? controller.tripDetails : ({})
    readonly property var d: trip.dispatch || ({})
    readonly property real discrepancy: Number(trip.discrepancy || 0)
    readonly property bool needsReason: !!controller && controller.needsReason(discrepancy)
    readonly property bool busy: !!controller && controller.isProcessing
    function t(k) { return LocalString.tr(k, LocalString.revision) }

    Component.onCompleted: if (controller && dispatchId !== "") controller.open(dispatchId)
    Connections {
        target: page.controller
        function onActionFinished(action, ok) {
            if (action === "closeTrip" && ok) Navigator.toNamed("/milkDistribution/trips/settlement", { dispatchId: page.dispatchId }, false)
        }
    }

    header: MilkAppBar { title: page.t("mt_close_trip") }

    BusyIndicator { anchors.centerIn: parent; running: !page.own && !!page.controller && page.controller.isTripDetailsLoading; visible: running }
    Text { textFormat: Text.PlainText; objectName: "dispatchNotFound"; anchors.centerIn: parent; visible: !page.own && !(page.controller && page.controller.isTripDetailsLoading); text: page.t("mt_dispatch_not_found"); color: "grey" }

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
            Text { textFormat: Text.PlainText; text: (page.d.routeName || "N/A") + " • " + (page.d.date || "") + " • " + (page.d.shift || ""); font.bold: true; font.pixelSize: 16 }
            Text { textFormat: Text.PlainText; text: page.t("mt_driver") + ": " + (page.d.driverName || "N/A") + "   " + page.t("mt_vehicle") + ": " + (page.d.vehicleNumber || "N/A") }
            Text { textFormat: Text.PlainText; text: page.t("mt_start_odometer") + ": " + (page.d.startOdometer !== null && page.d.startOdometer !== undefined ? page.d.startOdometer : "N/A") }
            Text { textFormat: Text.PlainText; objectName: "closeExpected"; text: page.t("mt_expected_cash") + ": " + MilkScreens.money(page.trip.expectedCash) }
            Text { textFormat: Text.PlainText; objectName: "closeCollected"; text: page.t("mt_collected_cash") + ": " + MilkScreens.money(page.trip.collectedCash) }
            Text { textFormat: Text.PlainText; objectName: "closeDiscrepancy"; text: page.t("mt_discrepancy") + ": " + MilkScreens.money(page.discrepancy)
                   // A surplus green, a shortfall red, none grey.
                   color: page.discrepancy > 0.01 ? "#43A047" : page.discrepancy < -0.01 ? "#F44336" : "#9E9E9E"; font.bold: true }
            Text { textFormat: Text.PlainText; objectName: "closeStatus"
                   text: page.t("mt_status") + ": " + (page.trip.status && page.trip.status.allDeliveriesCompleted ? page.t("mt_all_delivered") : page.t("mt_deliveries_open")) }
            Text { textFormat: Text.PlainText; text: page.t("mt_delivery_breakdown"); font.bold: true }
            Repeater {
                model: page.trip.deliveries || []
                delegate: Text { textFormat: Text.PlainText; font.pixelSize: 12
                                 text: (modelData.partnerName || "N/A") + " • " + Number(modelData.quantityDelivered || 0).toFixed(1) + " L • "
                                       + page.t("mt_expected") + " " + MilkScreens.money(modelData.expectedAmount) + " • " + page.t("mt_collected") + " "
                                       + MilkScreens.money(modelData.cashCollected) + (modelData.paymentMethod ? " (" + modelData.paymentMethod + ")" : "") }
            }
            MyTextField { id: endOdometer; objectName: "closeEndOdometer"; width: 260; name: page.t("mt_end_odometer") + " *"; keyboardType: "number" }
            MyTextField { id: reason; objectName: "discrepancyReason"; visible: page.needsReason; width: parent.width; name: page.t("mt_discrepancy_reason") + " *"; maxLines: 3; minLines: 2 }
            CustomButtons {
                objectName: "confirmCloseTrip"
                width: parent.width
                label: page.t("mt_close_trip")
                color: page.busy ? "#BDBDBD" : "#43A047"
                onTapped: {
                    if (page.busy) return
                    const refusal = page.controller.closeRefusal(page.discrepancy, page.needsReason ? reason.text : "", page.d.startOdometer, endOdometer.text)
                    if (refusal !== "") { Toasts.toastRequested(refusal); return }
                    const input = { endOdometer: parseInt(endOdometer.text.trim(), 10) }
                    if (page.needsReason && reason.text !== "") input.cashDiscrepancyReason = reason.text
                    page.controller.run("closeTrip", page.dispatchId, input)
                }
            }
        }
    }
}
