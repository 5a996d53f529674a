import QtQuick
import QtQuick.Controls
import Kiravo

// One dispatch ("dispatchId", else "id") with its route's stops; the server optimises the stop order and
// the screen shows the savings and the order as now returned. Accept goes back; Reject shows the
// optimise button again. No request is sent by either.
Page {
    id: page
    objectName: "routeOptimizationScreen"
    readonly property var args: Navigator.arguments
    readonly property string dispatchId: args && args.dispatchId !== undefined && args.dispatchId !== null ? String(args.dispatchId)
                                         : args && args.id !== undefined && args.id !== null ? String(args.id) : ""
    property var controller: MilkScreens.controller("initDispatchBindings", "DispatchController")
    property var routes: MilkScreens.controller("initRoutesBindings", "RouteController")
    readonly property var slot: controller ? controller.selected : null
    readonly property bool held: !!slot && slot.recordId === dispatchId && slot.loaded
    readonly property var d: held ? slot.record : ({})
    readonly property string routeId: d.routeId !== undefined && d.routeId !== null ? String(d.routeId) : ""
    readonly property var route: routes && routeId !== "" && routes.route.recordId === routeId ? routes.route.record : ({})
    readonly property var stops: routes && routeId !== "" && routes.route.recordId === routeId ? routes.stops.items : []
    readonly property var savings: controller ? controller.savings : ({})
    readonly property bool busy: !!controller && controller.isProcessing
    property bool isOptimizing: false
    property bool showOptimized: false
    property var optimizedStops: null
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    function has(v) { return v !== undefined && v !== null && v !== "" }
    function optimize() {
        if (isOptimizing) return
        isOptimizing = true
        controller.run("optimize", dispatchId, {})
    }
    function reject() { showOptimized = false; optimizedStops = null }

    onRouteIdChanged: if (routeId !== "" && routes) routes.openRoute(routeId)
    Component.onCompleted: if (controller && dispatchId !== "") controller.open(dispatchId)

    Connections {
        target: page.controller
        function onActionFinished(action, ok) {
            if (action !== "optimize" || !page.isOptimizing) return
            page.isOptimizing = false
            if (!ok) return
            if (page.routeId !== "") page.routes.openRoute(page.routeId)
            page.showOptimized = true
        }
    }

    header: MilkAppBar { title: page.t("mpk_route_optimization") }

    BusyIndicator { anchors.centerIn: parent; running: !page.held && !!page.slot && page.slot.isLoading; visible: running }

    Flickable {
        id: body
        anchors.fill: parent
        anchors.margins: 12
        visible: page.held || !(page.slot && page.slot.isLoading)
        contentHeight: column.height + 24
        clip: true
        Column {
            id: column
            width: body.width
            spacing: 12

            CustomContainer {
                width: parent.width
                radius: 10
                padding: 12
                Column {
                    width: column.width - 24
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("mpk_dispatch_route_info"); font.bold: true; font.pixelSize: 15 }
                    Repeater {
                        model: [[page.t("mpk_dispatch_id"), page.d.id || LocalString.tr("N/A", LocalString.revision), true], [page.t("mpk_status"), page.d.status || LocalString.tr("N/A", LocalString.revision), true],
                                [page.t("mpk_route"), page.route.name || page.d.routeName || LocalString.tr("N/A", LocalString.revision), true], [page.t("mpk_date"), page.d.date || LocalString.tr("N/A", LocalString.revision), true],
                                [page.t("mpk_shift"), page.d.shift || LocalString.tr("N/A", LocalString.revision), true], [page.t("mpk_total_stops"), String(page.stops.length), true],
                                [page.t("mpk_total_distance"), MilkScreens.km(page.route.distance), page.has(page.route.distance)],
                                [page.t("mpk_vehicle"), page.d.vehicleNumber || "", page.has(page.d.vehicleNumber)],
                                [page.t("mpk_vehicle_type"), page.d.vehicleType || "", page.has(page.d.vehicleType)],
                                [page.t("mpk_vehicle_capacity"), page.has(page.d.vehicleCapacity) ? Number(page.d.vehicleCapacity).toFixed(2) + " " + MilkScreens.unitWord("L", LocalString.revision) : "", page.has(page.d.vehicleCapacity)],
                                [page.t("mpk_driver"), page.d.driverName || "", page.has(page.d.driverName)],
                                [page.t("mpk_driver_phone"), page.d.driverPhone || "", page.has(page.d.driverPhone)]].filter((r) => r[2])
                        delegate: Item {
                            width: column.width - 24; height: 22
                            Text { textFormat: Text.PlainText; text: modelData[0] + ":"; color: "grey" }
                            Text { textFormat: Text.PlainText; objectName: "optInfo_" + index; anchors.right: parent.right; text: modelData[1] }
                        }
                    }
                }
            }

            CustomContainer {
                width: parent.width
                radius: 10
                padding: 12
                Column {
                    id: current
                    width: column.width - 24
                    spacing: 8
                    Item {
                        width: parent.width; height: 28
                        Text { textFormat: Text.PlainText; text: page.t("mpk_current_sequence"); font.bold: true; font.pixelSize: 15; anchors.verticalCenter: parent.verticalCenter }
                        MilkChip { objectName: "optStopCount"; anchors.right: parent.right; text: page.stops.length + " " + page.t("mpk_stops"); tone: "#0E7CF4" }
                    }
                    Text { textFormat: Text.PlainText; visible: page.stops.length === 0; text: page.t("mpk_no_stops"); color: "grey" }
                    Repeater { model: page.stops; delegate: stopCard }
                }
            }

            CustomButtons { objectName: "runOptimization"; visible: !page.showOptimized; width: parent.width; color: "#0E7CF4"
                            label: page.isOptimizing ? page.t("mpk_optimizing") : page.t("mpk_optimize_route")
                            onTapped: page.optimize() }

            CustomContainer {
                visible: page.showOptimized
                width: parent.width
                radius: 10
                padding: 12
                Column {
                    width: column.width - 24
                    spacing: 8
                    Text { textFormat: Text.PlainText; objectName: "optimizedTitle"; text: "✔ " + page.t("mpk_optimized_route"); color: "#43A047"; font.bold: true; font.pixelSize: 15 }
                    Rectangle {
                        visible: page.savings.timeSavings !== undefined
                        width: parent.width; height: 32; radius: 6; color: "#E8F5E9"
                        Text { textFormat: Text.PlainText; objectName: "optTimeSavings"; x: 8; anchors.verticalCenter: parent.verticalCenter; color: "#2E7D32"
                               text: "🕒 " + page.t("mpk_time_savings") + ": " + Number(page.savings.timeSavings || 0).toFixed(1) + " " + page.t("mpk_minutes") }
                    }
                    Rectangle {
                        visible: page.savings.distanceSavings !== undefined
                        width: parent.width; height: 32; radius: 6; color: "#E8F5E9"
                        Text { textFormat: Text.PlainText; objectName: "optDistanceSavings"; x: 8; anchors.verticalCenter: parent.verticalCenter; color: "#2E7D32"
                               text: "↔ " + page.t("mpk_distance_savings") + ": " + Number(page.savings.distanceSavings || 0).toFixed(2) + page.t("mms_km") }
                    }
                    Text { textFormat: Text.PlainText; text: page.t("mpk_optimized_sequence"); font.bold: true }
                    Repeater {
                        model: page.showOptimized ? (page.optimizedStops || page.stops) : []
                        delegate: Loader {
                            readonly property var stop: modelData
                            readonly property int position: index
                            readonly property bool optimized: true
                            width: current.width
                            sourceComponent: stopCard
                        }
                    }
                    Row {
                        spacing: 12
                        CustomButtons { objectName: "rejectOptimized"; label: page.t("mpk_reject"); color: "#9E9E9E"; buttonWidth: 160; onTapped: page.reject() }
                        CustomButtons { objectName: "acceptOptimized"; label: page.t("mpk_accept"); color: "#43A047"; buttonWidth: 160; onTapped: Navigator.pop() }
                    }
                }
            }

            Text { textFormat: Text.PlainText; width: parent.width; wrapMode: Text.Wrap; color: "#616161"; font.pixelSize: 12; text: "ⓘ " + page.t("mpk_optimization_note") }
        }
    }

    Component {
        id: stopCard
        Row {
            readonly property var s: parent && parent.stop !== undefined ? parent.stop : modelData
            readonly property int n: parent && parent.position !== undefined ? parent.position : index
            readonly property bool green: !!parent && parent.optimized === true
            spacing: 10
            width: current.width
            Rectangle {
                width: 28; height: 28; radius: 14; color: green ? "#43A047" : "#0E7CF4"
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: String(n + 1); color: "white"; font.bold: true }
            }
            Column {
                width: parent.width - 40
                Text { textFormat: Text.PlainText; objectName: (green ? "optimizedStop_" : "currentStop_") + (n + 1); text: s.partnerName || (s.partner && s.partner.name) || LocalString.tr("N/A", LocalString.revision); font.bold: true }
                Text { textFormat: Text.PlainText; visible: page.has(s.distance) || page.has(s.expectedTime); color: "grey"; font.pixelSize: 12
                       text: (page.has(s.distance) ? page.t("mpk_distance") + ": " + Number(s.distance).toFixed(2) + page.t("mms_km") + "   " : "")
                             + (page.has(s.expectedTime) ? page.t("mpk_time") + ": " + s.expectedTime + page.t("mms_min") : "") }
            }
        }
    }
}
