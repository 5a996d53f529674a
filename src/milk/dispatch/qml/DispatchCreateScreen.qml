import QtQuick
import QtQuick.Controls
import Kiravo

// Plans one dispatch in four steps: route, date, shift and mode; vehicle and driver with the capacity
// check; the route's approved demands with crates per line; the review that creates it.
Page {
    id: page
    objectName: "dispatchCreateScreen"
    property var controller: MilkScreens.controller("initDispatchBindings", "DispatchController")
    property var routes: MilkScreens.controller("initDispatchBindings", "RouteController")
    property var vehicles: MilkScreens.controller("initDispatchBindings", "VehicleController")
    property var drivers: MilkScreens.controller("initDispatchBindings", "DriverController")
    property int currentStep: 0
    property bool isCreating: false
    property var chosenRoute: null
    property string chosenDate: Qt.formatDate(new Date(), "yyyy-MM-dd")
    property string chosenShift: "MORNING"
    property string chosenMode: "FACTORY_DELIVERY"
    property var chosenVehicle: null
    property var chosenDriver: null
    readonly property bool pickup: chosenMode === "PARTNER_PICKUP"
    // A route runs in its own shift (one naming none in either): only the chosen shift's routes are offered.
    function runsIn(r, shift) { return !r.shift || String(r.shift) === shift }
    readonly property var routeRows: {
        const seen = {}
        const out = []
        for (const r of (routes ? routes.list.items : [])) {
            if (r.id === undefined || r.id === null || String(r.id) === "" || seen[r.id] || !runsIn(r, chosenShift)) continue
            seen[r.id] = true
            out.push(r)
        }
        return out
    }
    // The routes are read and none of them runs in the chosen shift (a route naming no shift runs in every one).
    readonly property bool noRouteForShift: !!routes && routes.list.bodyState !== "loading" && routes.list.bodyState !== "error"
                                            && routeRows.length === 0
    readonly property bool canManageRoutes: { const a = MilkScreens.access(); return !!a && a.canManageRoutes() }
    readonly property var vehicleRows: vehicles ? vehicles.availableVehicles : null
    readonly property var driverRows: drivers ? drivers.availableDrivers : null
    readonly property string noneText: t("mt_none_pickup")
    readonly property var demands: controller ? controller.approvedDemands : null
    readonly property int demandCount: demands ? demands.count : 0
    readonly property real usage: controller ? controller.capacityUtilization : 0
    readonly property color capacityTone: controller && !controller.isCapacityOk ? "#F44336" : usage > 80 ? "#FF9800" : "#4CAF50"
    // The trip's load: its litres, packs of no known size in their own units beside them.
    readonly property string loadText: LocalString.revision >= 0 && controller ? controller.totalLoad : ""
    readonly property var steps: ["mt_step_basic", "mt_step_vehicle", "mt_step_demands", "mt_step_review"]
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    // A route as its name and shift, the shift named in the chosen language.
    function routeText(r) { return (r.name || LocalString.tr("N/A", LocalString.revision)) + " (" + (r.shift ? MilkScreens.codeText(r.shift, LocalString.revision) : "") + ")" }
    function modeText(m) { return MilkScreens.codeText(m, LocalString.revision).replace(/_/g, " ") }
    function vehicleText(v) { return v.vehicleNumber + " (" + Number(v.capacity || 0).toFixed(0) + " " + MilkScreens.unitWord("L", LocalString.revision) + ")" }
    function driverText(d) { return d.name + " (" + (d.phone || "") + ")" }
    // The row of `model` whose record has the id, or -1.
    function rowOf(model, id) {
        for (let i = 0; model && i < model.count; ++i)
            if (String(model.get(i).id) === String(id)) return i
        return -1
    }
    // A drop-down's entries: "none" first for a pickup, then one per available row, each keeping its row.
    function syncChoices(choices, rows, label) {
        const out = pickup ? [{ id: "", text: noneText }] : []
        for (let i = 0; rows && i < rows.count; ++i) {
            const r = rows.get(i)
            out.push({ id: String(r.id), text: label(r), row: r })
        }
        choices.setRecords(out, "id")
        ++choicesRevision
    }
    function syncVehicleChoices() { syncChoices(vehicleChoices, vehicleRows, vehicleText) }
    function syncDriverChoices() { syncChoices(driverChoices, driverRows, driverText) }
    property int choicesRevision: 0
    onPickupChanged: { syncVehicleChoices(); syncDriverChoices() }
    onNoneTextChanged: { syncVehicleChoices(); syncDriverChoices() }
    KeyedRecordModel { id: vehicleChoices }
    KeyedRecordModel { id: driverChoices }
    function error(text) { snackText.text = t("mt_error") + ": " + text; snackbar.visible = true; snackTimer.restart() }
    function pickDate(day) {
        if (day === chosenDate) return
        chosenDate = day
        loadDemands()
    }
    function loadDemands() { if (chosenRoute && chosenRoute.id) controller.loadDemands(String(chosenRoute.id), chosenDate, chosenShift) }
    // A shift chosen: the route chosen for another shift is let go (with its demands), the vehicles and drivers
    // read again for the shift, and the demands of a route kept.
    function chooseShift(shift) {
        chosenShift = shift
        if (chosenRoute && !runsIn(chosenRoute, shift)) { chosenRoute = null; controller.resetCreation() }
        reloadVehiclesAndDrivers()
        loadDemands()
    }
    function reloadVehiclesAndDrivers() {
        chosenVehicle = null; chosenDriver = null
        controller.selectVehicle({})
        vehicles.loadAvailable()
        drivers.loadAvailable(chosenDate, chosenShift)
    }
    function next() {
        if (isCreating) return
        if (currentStep === 0) {
            if (!chosenRoute) { error(t("mt_select_route")); return }
            reloadVehiclesAndDrivers()
            currentStep = 1
        } else if (currentStep === 1) {
            if (!pickup) {
                if (!chosenVehicle) { error(t("mt_select_vehicle")); return }
                if (!chosenDriver) { error(t("mt_select_driver")); return }
                if (!controller.isCapacityOk) { error(t("mt_over_capacity")); return }
            }
            currentStep = 2
        } else if (currentStep === 2) {
            // A crate count the rule refused keeps the demands step, in the rule's words.
            if (controller.crateRefusal() !== "") { error(controller.crateRefusal()); return }
            currentStep = 3
        } else {
            create()
        }
    }
    function create() {
        if (!chosenRoute) { error(t("mt_select_route")); return }
        if (!pickup && (chosenVehicle || chosenDriver)) {
            if (!chosenVehicle) { error(t("mt_select_vehicle")); return }
            if (!chosenDriver) { error(t("mt_select_driver")); return }
            if (!controller.isCapacityOk) { error(t("mt_over_capacity")); return }
        }
        if (demandCount === 0) { error(t("mt_no_approved_demands")); return }
        isCreating = true
        controller.create({ routeId: String(chosenRoute.id), date: chosenDate, shift: chosenShift, mode: chosenMode,
                            vehicleId: chosenVehicle ? chosenVehicle.id : null, driverId: chosenDriver ? chosenDriver.id : null })
    }
    Connections {
        target: page.controller
        function onCreateFinished(ok) {
            page.isCreating = false
            if (ok) Navigator.pop()
        }
    }
    // A chosen vehicle or driver no longer available is cleared.
    Connections {
        target: page.vehicles
        function onAvailableChanged() {
            page.syncVehicleChoices()
            if (page.chosenVehicle && page.rowOf(page.vehicleRows, page.chosenVehicle.id) < 0) { page.chosenVehicle = null; page.controller.selectVehicle({}) }
        }
    }
    Connections {
        target: page.drivers
        function onAvailableChanged() {
            page.syncDriverChoices()
            if (page.chosenDriver && page.rowOf(page.driverRows, page.chosenDriver.id) < 0) page.chosenDriver = null
        }
    }
    Component.onCompleted: {
        if (controller) controller.resetCreation()
        if (routes) routes.applyFilters()
        syncVehicleChoices()
        syncDriverChoices()
    }

    header: MilkAppBar { title: page.t("mt_create_dispatch") }

    Row {
        id: stepper
        anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top
        anchors.margins: 12
        spacing: 8
        Repeater {
            model: 4
            delegate: Button {
                objectName: "dispatchStep_" + index
                width: (stepper.width - 24) / 4
                highlighted: index === page.currentStep
                // A button reads "&" as its shortcut mark: "&&" shows the sign.
                text: ((index + 1) + ". " + page.t(page.steps[index]) + (index < page.currentStep ? " ✓" : "")).replace("&", "&&")
                onClicked: page.currentStep = index
            }
        }
    }

    Flickable {
        id: body
        anchors.left: parent.left; anchors.right: parent.right
        anchors.top: stepper.bottom; anchors.bottom: bar.top
        anchors.margins: 12
        contentHeight: bodyColumn.height
        clip: true
        Column {
            id: bodyColumn
            width: body.width
            spacing: 12

            // Step 0: basic information.
            Column {
                width: parent.width
                spacing: 10
                visible: page.currentStep === 0
                Text { textFormat: Text.PlainText; text: page.t("mt_route") + " *"; font.bold: true; font.pixelSize: 13 }
                KComboBox {
                    objectName: "dispatchRoute"
                    width: parent.width
                    model: page.routeRows.map((r) => page.routeText(r))
                    currentIndex: page.chosenRoute ? page.routeRows.findIndex((r) => String(r.id) === String(page.chosenRoute.id)) : -1
                    // A combo box takes its first entry by itself once its list fills: the text follows the choice held.
                    displayText: page.chosenRoute ? page.routeText(page.chosenRoute) : page.t("mt_select")
                    onActivated: (i) => { page.chosenRoute = page.routeRows[i]; page.loadDemands() }
                }
                // Once the routes are read: none runs in the chosen shift, said, with the way to where routes are made.
                Column {
                    objectName: "dispatchNoRoute"
                    width: parent.width
                    spacing: 6
                    visible: page.noRouteForShift
                    Text { textFormat: Text.PlainText; objectName: "dispatchNoRouteText"; width: parent.width; wrapMode: Text.Wrap; color: "#EF6C00"
                           text: page.t("mt_no_route_for_shift").arg(page.t(page.chosenShift === "EVENING" ? "mt_evening" : "mt_morning")) }
                    Button {
                        objectName: "dispatchOpenRoutes"
                        visible: page.canManageRoutes
                        text: page.t("mt_open_routes")
                        onClicked: Navigator.push("/milkDistribution/routes/list", {})
                    }
                }
                Text { textFormat: Text.PlainText; text: page.t("mt_date") + " *"; font.bold: true; font.pixelSize: 13 }
                Row {
                    spacing: 8
                    // Picked, never typed: from today to 30 days ahead.
                    MyTextField {
                        id: dateField
                        objectName: "dispatchDate"
                        width: 180
                        readOnly: true
                        text: MilkScreens.dateTime(page.chosenDate, LocalString.revision)
                        onTapped: { datePick.firstDate = new Date(); datePick.lastDate = new Date(Date.now() + 30 * 24 * 3600 * 1000); datePick.openAt("") }
                    }
                    Button { objectName: "dispatchDateToday"; text: page.t("mt_today")
                             onClicked: page.pickDate(Qt.formatDate(new Date(), "yyyy-MM-dd")) }
                    Button { objectName: "dispatchDateTomorrow"; text: page.t("mt_tomorrow")
                             onClicked: { const d = new Date(); d.setDate(d.getDate() + 1); page.pickDate(Qt.formatDate(d, "yyyy-MM-dd")) } }
                }
                Text { textFormat: Text.PlainText; text: page.t("mt_shift") + " *"; font.bold: true; font.pixelSize: 13 }
                Row {
                    spacing: 16
                    RadioButton { objectName: "dispatchShiftMorning"; text: page.t("mt_morning"); checked: page.chosenShift === "MORNING"
                                  onClicked: page.chooseShift("MORNING") }
                    RadioButton { objectName: "dispatchShiftEvening"; text: page.t("mt_evening"); checked: page.chosenShift === "EVENING"
                                  onClicked: page.chooseShift("EVENING") }
                }
                Text { textFormat: Text.PlainText; text: page.t("mt_delivery_mode") + " *"; font.bold: true; font.pixelSize: 13 }
                KComboBox {
                    objectName: "dispatchMode"
                    width: parent.width
                    readonly property var modes: ["FACTORY_DELIVERY", "PARTNER_PICKUP", "LAST_MILE"]
                    model: modes.map((m) => page.modeText(m))
                    currentIndex: modes.indexOf(page.chosenMode)
                    onActivated: (i) => {
                        page.chosenMode = modes[i]
                        if (page.chosenMode === "PARTNER_PICKUP") { page.chosenVehicle = null; page.chosenDriver = null; page.controller.selectVehicle({}) }
                    }
                }
            }

            // Step 1: vehicle and driver.
            Column {
                width: parent.width
                spacing: 10
                visible: page.currentStep === 1
                Text { textFormat: Text.PlainText; visible: page.pickup; text: page.t("mt_pickup_notice"); color: "#1E88E5"; wrapMode: Text.Wrap; width: parent.width }
                Text { textFormat: Text.PlainText; text: page.pickup ? page.t("mt_vehicle_optional") : page.t("mt_vehicle") + " *"; font.bold: true; font.pixelSize: 13 }
                KComboBox {
                    id: vehicleBox
                    objectName: "dispatchVehicle"
                    width: parent.width
                    model: vehicleChoices
                    currentIndex: (page.choicesRevision, page.chosenVehicle ? page.rowOf(vehicleChoices, page.chosenVehicle.id) : (page.pickup ? 0 : -1))
                    // A combo box takes its first entry by itself once its list fills: the text follows the choice held.
                    displayText: page.chosenVehicle ? page.vehicleText(page.chosenVehicle) : page.pickup ? page.noneText : page.t("mt_select")
                    delegate: ItemDelegate {
                        required property var record
                        required property int index
                        width: ListView.view ? ListView.view.width : implicitWidth
                        text: record.text
                        highlighted: vehicleBox.highlightedIndex === index
                    }
                    onActivated: (i) => {
                        page.chosenVehicle = vehicleChoices.get(i).row || null
                        page.controller.selectVehicle(page.chosenVehicle || {})
                    }
                }
                CustomContainer {
                    objectName: "capacityCard"
                    visible: !!page.chosenVehicle && !!page.controller && page.controller.totalQuantity > 0
                    width: parent.width
                    height: capacityColumn.height + 20
                    radius: 10
                    color: Qt.rgba(page.capacityTone.r, page.capacityTone.g, page.capacityTone.b, 0.1)
                    Column {
                        id: capacityColumn
                        x: 10; y: 10
                        width: parent.width - 20
                        spacing: 6
                        Row {
                            width: parent.width
                            Text { textFormat: Text.PlainText; text: page.t("mt_capacity_usage"); font.bold: true; width: parent.width - usageText.width }
                            Text { textFormat: Text.PlainText; id: usageText; objectName: "capacityUsage"; text: page.usage.toFixed(1) + "%"; color: page.capacityTone; font.bold: true }
                        }
                        ProgressBar { width: parent.width; value: Math.min(1, page.usage / 100) }
                        Text { textFormat: Text.PlainText; objectName: "capacityFigures"
                               text: page.loadText + " / " + MilkScreens.quantity(page.chosenVehicle ? page.chosenVehicle.capacity || 0 : 0, "L", LocalString.revision) }
                        Text { textFormat: Text.PlainText; visible: !!page.controller && !page.controller.isCapacityOk; text: "⚠ " + page.t("mt_over_capacity"); color: "#F44336" }
                        Text { textFormat: Text.PlainText; visible: !!page.controller && page.controller.isCapacityOk && page.usage > 80; text: "⚠ " + page.t("mt_capacity_high"); color: "#FF9800" }
                    }
                }
                Text { textFormat: Text.PlainText; text: page.pickup ? page.t("mt_driver_optional") : page.t("mt_driver") + " *"; font.bold: true; font.pixelSize: 13 }
                KComboBox {
                    id: driverBox
                    objectName: "dispatchDriver"
                    width: parent.width
                    model: driverChoices
                    currentIndex: (page.choicesRevision, page.chosenDriver ? page.rowOf(driverChoices, page.chosenDriver.id) : (page.pickup ? 0 : -1))
                    // A combo box takes its first entry by itself once its list fills: the text follows the choice held.
                    displayText: page.chosenDriver ? page.driverText(page.chosenDriver) : page.pickup ? page.noneText : page.t("mt_select")
                    delegate: ItemDelegate {
                        required property var record
                        required property int index
                        width: ListView.view ? ListView.view.width : implicitWidth
                        text: record.text
                        highlighted: driverBox.highlightedIndex === index
                    }
                    onActivated: (i) => page.chosenDriver = driverChoices.get(i).row || null
                }
            }

            // Step 2: the approved demands with crates per line.
            Column {
                width: parent.width
                spacing: 10
                visible: page.currentStep === 2
                BusyIndicator { running: !!page.controller && page.controller.demandsLoading; visible: running }
                Text { textFormat: Text.PlainText; objectName: "noApprovedDemands"; visible: page.demandCount === 0 && !(page.controller && page.controller.demandsLoading)
                       text: "📭 " + page.t("mt_no_approved_demands"); color: "grey"; font.pixelSize: 15 }
                Text { textFormat: Text.PlainText; visible: page.demandCount > 0; objectName: "approvedDemandsTitle"
                       text: LocalString.tr("mt_approved_demands_n", LocalString.revision).arg(page.demandCount); font.bold: true; font.pixelSize: 15 }
                Repeater {
                    model: page.demands
                    delegate: CustomContainer {
                        required property var record
                        readonly property var demand: record
                        readonly property bool agent: page.controller.isPartnerAgent(demand.partnerId) && (page.controller.partnerTypes, true)
                        objectName: "demandCard_" + demand.id
                        width: bodyColumn.width
                        height: demandColumn.height + 20
                        radius: 10
                        elevation: 1
                        Column {
                            id: demandColumn
                            x: 10; y: 10
                            width: parent.width - 20
                            spacing: 6
                            Row {
                                width: parent.width
                                spacing: 8
                                Text { textFormat: Text.PlainText; text: demand.partnerName || LocalString.tr("N/A", LocalString.revision); font.bold: true }
                                MilkChip { visible: agent; objectName: "agentBadge_" + demand.id; text: MilkScreens.codeText("AGENT", LocalString.revision); tone: "#FF9800" }
                                Text { textFormat: Text.PlainText; objectName: "demandLitres_" + demand.id; color: "#0E7CF4"
                                       text: LocalString.revision >= 0 && page.controller ? page.controller.demandLoad(demand) : "" }
                            }
                            Repeater {
                                model: demand.products || []
                                delegate: Column {
                                    readonly property var line: modelData
                                    width: demandColumn.width
                                    spacing: 4
                                    Text { textFormat: Text.PlainText; text: (line.productName || LocalString.tr("N/A", LocalString.revision)) + (line.variantName ? "  •  " + page.t("mt_variant") + ": " + line.variantName : "")
                                           + "   " + MilkScreens.quantity(line.approvedQuantity !== null && line.approvedQuantity !== undefined ? line.approvedQuantity : line.quantity || 0, line.unit || "", LocalString.revision) }
                                    Row {
                                        spacing: 8
                                        Text { textFormat: Text.PlainText; text: page.t("mt_crate_quantity"); anchors.verticalCenter: parent.verticalCenter }
                                        MyTextField {
                                            objectName: "crates_" + demand.id + "_" + line.productId + "_" + (line.variantId || 0)
                                            width: 120
                                            keyboardType: "number"
                                            // Named by the caption beside it; an empty field is no crates.
                                            numberRule: "count"
                                            numberOptional: true
                                            numberName: page.t("mt_crate_quantity")
                                            hintText: "0"
                                            fieldEnabled: !agent
                                            text: String(page.controller.crateQuantity(demand.id, demand.partnerId, line.productId, line.variantId))
                                            // What was typed stays as typed; the controller keeps a refused text's words for the create.
                                            // An agent given crates is told so and the field goes back to 0.
                                            onTextChanged: {
                                                if (!page.controller.typeCrates(demand.id, demand.partnerId, line.productId, line.variantId, text, numberFieldName)
                                                        && numberError === "" && agent)
                                                    text = "0"
                                            }
                                        }
                                        Text { textFormat: Text.PlainText; text: page.t("mt_crates"); anchors.verticalCenter: parent.verticalCenter }
                                    }
                                    Text { textFormat: Text.PlainText; visible: agent; text: page.t("mt_agent_no_crates"); color: "#FF9800"; font.italic: true }
                                }
                            }
                        }
                    }
                }
                Text { textFormat: Text.PlainText; visible: page.demandCount > 0; objectName: "demandsTotal"
                       text: page.t("mt_total_quantity") + ": " + page.loadText; font.bold: true }
                Text { textFormat: Text.PlainText; visible: page.demandCount > 0; text: page.t("mt_fifo_note"); color: "grey"; wrapMode: Text.Wrap; width: parent.width }
            }

            // Step 3: review.
            CustomContainer {
                visible: page.currentStep === 3
                objectName: "dispatchSummary"
                width: parent.width
                height: reviewColumn.height + 24
                radius: 10
                elevation: 1
                Column {
                    id: reviewColumn
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("mt_dispatch_summary"); font.bold: true; font.pixelSize: 15 }
                    Repeater {
                        model: [
                            [page.t("mt_route"), page.chosenRoute ? page.chosenRoute.name || LocalString.tr("N/A", LocalString.revision) : LocalString.tr("N/A", LocalString.revision)],
                            [page.t("mt_date"), MilkScreens.dateTime(page.chosenDate, LocalString.revision)],
                            [page.t("mt_shift"), MilkScreens.codeText(page.chosenShift, LocalString.revision)],
                            [page.t("mt_delivery_mode"), page.modeText(page.chosenMode)],
                            [page.t("mt_vehicle"), page.chosenVehicle ? page.chosenVehicle.vehicleNumber : page.pickup ? page.t("mt_not_required_pickup") : LocalString.tr("N/A", LocalString.revision)],
                            [page.t("mt_driver"), page.chosenDriver ? page.chosenDriver.name : page.pickup ? page.t("mt_not_required_pickup") : LocalString.tr("N/A", LocalString.revision)],
                            [page.t("mt_total_quantity"), page.loadText],
                            [page.t("mt_crate_quantity"), String(page.controller ? page.controller.totalCrateQuantity : 0)],
                            [page.t("mt_partners_count"), String(page.demandCount)]
                        ]
                        delegate: Row {
                            width: reviewColumn.width
                            Text { textFormat: Text.PlainText; text: modelData[0] + ":"; color: "grey"; width: 180 }
                            Text { textFormat: Text.PlainText; objectName: "review_" + index; text: modelData[1]; font.bold: true }
                        }
                    }
                }
            }
        }
    }

    Row {
        id: bar
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
        anchors.margins: 12
        spacing: 12
        CustomButtons { objectName: "dispatchPrevious"; visible: page.currentStep > 0; label: page.t("mt_previous"); buttonWidth: 160
                        onTapped: if (!page.isCreating) page.currentStep -= 1 }
        CustomButtons { objectName: "dispatchNext"; label: page.currentStep === 3 ? page.t("mt_create_dispatch") : page.t("mt_next"); buttonWidth: 220
                        onTapped: page.next() }
    }

    Rectangle {
        id: snackbar
        objectName: "dispatchSnackbar"
        visible: false
        anchors.bottom: bar.top; anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 40, 520); height: 48; radius: 8; color: "#323232"
        Text { textFormat: Text.PlainText; id: snackText; objectName: "dispatchSnackText"; anchors.centerIn: parent; color: "white"; width: parent.width - 24; elide: Text.ElideRight }
        Timer { id: snackTimer; interval: 3000; onTriggered: snackbar.visible = false }
    }
    MilkDatePicker { id: datePick; objectName: "dispatchDatePicker"; onPicked: (day) => page.pickDate(day) }
}
