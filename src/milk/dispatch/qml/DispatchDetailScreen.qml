import QtQuick
import QtQuick.Controls
import Kiravo

// One dispatch ("dispatchId", else "id"): its information and items, the stops and deliveries of a trip
// in progress and the actions its status and the user's role allow. Every action names this dispatch;
// the controller refuses it while another one is held.
Page {
    id: page
    objectName: "dispatchDetailScreen"
    readonly property var args: Navigator.arguments
    readonly property string dispatchId: args && args.dispatchId !== undefined && args.dispatchId !== null ? String(args.dispatchId)
                                         : args && args.id !== undefined && args.id !== null ? String(args.id) : ""
    property var controller: MilkScreens.controller("initDispatchBindings", "DispatchController")
    property var access: MilkScreens.access()
    readonly property bool factory: access ? access.isFactorySide : false
    readonly property var slot: controller ? controller.selected : null
    readonly property bool held: !!slot && slot.recordId === dispatchId && slot.loaded
    readonly property var d: held ? slot.record : ({})
    readonly property string status: d.status || ""
    readonly property bool pickup: String(d.deliveryMode || "").trim().toUpperCase() === "PARTNER_PICKUP"
    readonly property bool busy: !!controller && controller.isProcessing
    readonly property var trip: controller && controller.tripDetailsFor === dispatchId ? controller.tripDetails : ({})
    // A partner sees its own stops, deliveries and lines of a shared trip, never the others' (nor, without
    // a partner of its own, any).
    readonly property var ownPartner: access && access.userAccess && access.userAccess.partnerId !== undefined && access.userAccess.partnerId !== null
                                      ? parseInt(access.userAccess.partnerId, 10) : null
    function mine(partnerId) { return factory || (ownPartner !== null && !isNaN(ownPartner) && parseInt(partnerId, 10) === ownPartner) }
    function entryPartner(e) { return has(e.partnerId) ? e.partnerId : e.partner && has(e.partner.id) ? e.partner.id : null }
    // The controller keeps the deliveries the user sees (and reads them again on each change of the list).
    readonly property bool deliveriesHeld: !!controller && controller.deliveriesFor === dispatchId
    readonly property var deliveries: controller && controller.deliveriesFor === dispatchId ? controller.deliveryList() : []
    readonly property var stops: (d.deliveryStops || []).filter((x) => page.mine(page.has(page.entryPartner(x)) ? page.entryPartner(x) : page.partnerOf(x.items || [])))
    readonly property var lines: (d.items || []).filter((x) => page.mine(page.entryPartner(x)))
    readonly property var cashLines: trip.deliveries || []
    // A code in the language in force; an ISO stamp as local time in it.
    function code(c) { return MilkScreens.codeText(c === undefined || c === null ? "" : String(c), LocalString.revision) }
    function when(v) { return v === undefined || v === null ? "" : MilkScreens.dateTime(String(v), LocalString.revision) }
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    function money(v) { return MilkScreens.money(v) }
    function has(v) { return v !== undefined && v !== null && v !== "" }
    // A line's status as its delivery stands (the line record keeps "PENDING" after the delivery).
    function lineStatus(item) {
        if (has(item.id)) {
            for (const dl of deliveries)
                if (has(dl.dispatchItemId) && String(dl.dispatchItemId) === String(item.id) && has(dl.status)) return String(dl.status)
            for (const st of stops)
                for (const dl of (st.items || []))
                    if (has(dl.dispatchItemId) && String(dl.dispatchItemId) === String(item.id) && has(dl.status)) return String(dl.status)
        }
        return has(item.status) ? String(item.status) : ""
    }
    // The trip's distance: the odometers' when both are read (end above start), else the route's.
    readonly property var distanceKm: {
        const a = Number(d.startOdometer), b = Number(d.endOdometer)
        if (has(d.startOdometer) && has(d.endOdometer) && isFinite(a) && isFinite(b) && b > a) return b - a
        return has(d.routeDistance) ? Number(d.routeDistance) : null
    }
    function cashOf(deliveryId) { return cashLines.find((c) => c.deliveryId === deliveryId) || null }
    function partnerOf(items) {
        if (!items || items.length === 0) return null
        const first = items[0]
        const p = first.partnerId !== undefined && first.partnerId !== null ? first.partnerId : first.partner ? first.partner.id : null
        const n = parseInt(p, 10)
        return isNaN(n) ? null : n
    }
    // A delivery's product with its variant ("Toned Milk • 1 l"); the variant alone, else "Item".
    function lineName(x) {
        const p = x.product && x.product.name ? String(x.product.name) : ""
        const v = x.variant && x.variant.name ? String(x.variant.name) : ""
        return p !== "" && v !== "" ? p + " • " + v : p !== "" ? p : v !== "" ? v : t("mt_item")
    }
    // The unit of a delivery: its dispatch line's (by the line's id, else its product and variant); litres when
    // the dispatch holds no such line.
    function unitOf(x) {
        const items = d && d.items ? d.items : []
        const pid = x.productId !== undefined && x.productId !== null ? String(x.productId) : x.product && x.product.id !== undefined ? String(x.product.id) : ""
        const vid = x.variantId !== undefined && x.variantId !== null ? String(x.variantId) : x.variant && x.variant.id !== undefined ? String(x.variant.id) : ""
        let line = has(x.dispatchItemId) ? items.find((i) => String(i.id) === String(x.dispatchItemId)) : undefined
        if (!line) line = items.find((i) => String(i.productId) === pid && String(i.variantId === null || i.variantId === undefined ? "" : i.variantId) === vid)
        return line && line.unit ? String(line.unit) : "L"
    }
    // A delivery's quantity as received, in its own unit ("18 pcs", "7.5 L"); "—" when the server sent none.
    function qtyText(x, q) { return has(q) ? String(q) + " " + MilkScreens.unitWord(unitOf(x), LocalString.revision) : "—" }
    function act(action, input) { controller.run(action, dispatchId, input || {}) }
    // The cash collection screen of one delivered drop; on its return the deliveries, the dispatch and
    // (when loaded) the trip's cash figures are read again.
    property bool cashOpen: false
    function openRecordCash(deliveryId, cash) {
        cashOpen = Navigator.toNamed("/milkDistribution/trips/cash/collection",
                                     { deliveryId: deliveryId, expectedAmount: cash && has(cash.expectedAmount) ? Number(cash.expectedAmount) : 0 }, false)
    }
    Connections {
        target: Navigator
        function onStackChanged() {
            if (!page.cashOpen || Navigator.currentRoute !== "/milkDistribution/dispatches/detail") return
            page.cashOpen = false
            page.controller.reloadDeliveries(page.dispatchId)
            page.controller.open(page.dispatchId)
            if (page.controller.tripDetailsFor === page.dispatchId) page.controller.reloadTripDetails(page.dispatchId)
        }
    }
    // Completion: the partners of the dispatch's lines (ascending, the last name given) with the crates
    // each holds, read before the dialog opens.
    property bool completing: false
    function completeDispatch() {
        const names = {}
        for (const i of (d.items || [])) {
            if (!has(i.partnerId)) continue
            const id = parseInt(i.partnerId, 10)
            if (isNaN(id)) continue
            names[id] = i.partnerName && String(i.partnerName) !== "" ? String(i.partnerName) : LocalString.tr("mt_partner_n", LocalString.revision).arg(id)
        }
        const ids = Object.keys(names).map((k) => parseInt(k, 10)).sort((a, b) => a - b)
        completeDialog.partners = ids.map((id) => ({ id: id, name: names[id] }))
        if (ids.length === 0) { completeDialog.pending = ({}); completeDialog.open(); return }
        completing = true
        controller.loadPendingCrates(ids)
    }
    // The crates a partner holds in a pending-crates answer (the controller's whole numbers), null when the
    // answer does not name the partner: the one count both the deliver and the completion dialogs read.
    function heldCrates(pending, partnerId) {
        const v = pending[String(partnerId)]
        if (v === undefined) return null
        const n = Number(v)
        return isFinite(n) ? n : 0
    }
    // The crates a stop's partner holds, read as its deliver dialog opens: a return above it is refused.
    property var cratesFor: null
    property int cratesHeld: -1
    property bool cratesReading: false
    // A deliver confirmed while the crates are read: run once they are.
    property var afterRead: null
    function readHeld(partnerId) {
        cratesFor = partnerId
        cratesHeld = -1
        afterRead = null
        if (partnerId === null) return
        cratesReading = true
        controller.loadPendingCrates([partnerId])
    }
    // A delivered line still asks for cash: none recorded yet, and its summary (when read) expects some; a demand
    // paid at creation expects nothing more at the stop.
    function owesCash(cash) {
        if (cash && has(cash.cashCollected)) return false
        return !(cash && has(cash.expectedAmount) && Number(cash.expectedAmount) <= 0)
    }
    // A stop's cash: the sum of each payment method its deliveries were paid by ("" when none was collected),
    // under a label that names money received, not cash alone: each method is named beside its sum.
    function stopCashText(stop) {
        const sums = {}, methods = []
        for (const d of (stop.items || [])) {
            if (!d.cash || d.cash.amountCollected === undefined || d.cash.amountCollected === null) continue
            const m = d.cash.paymentMethod || "CASH"
            if (!(m in sums)) { sums[m] = 0; methods.push(m) }
            sums[m] += Number(d.cash.amountCollected) || 0
        }
        if (methods.length === 0) {
            if (!stop.cash || stop.cash.amountCollected === undefined || stop.cash.amountCollected === null) return ""
            return t("mt_stop_paid") + ": " + money(Number(stop.cash.amountCollected) || 0) + " (" + code(stop.cash.paymentMethod || "CASH") + ")"
        }
        return t("mt_stop_paid") + ": " + methods.map((m) => money(Math.round(sums[m] * 100) / 100) + " (" + code(m) + ")").join(" + ")
    }
    // The refusal of a crate return above what the partner holds ("" when it may go).
    function cratesRefusal(n) {
        if (n <= 0) return ""
        if (cratesReading) return t("mt_crates_reading")
        const h = Math.max(0, cratesHeld)
        return n > h ? LocalString.tr("mt_crates_over_held", LocalString.revision).arg(n).arg(h) : ""
    }
    Connections {
        target: page.controller
        function onPendingCratesLoaded(pending) {
            if (page.cratesReading) {
                page.cratesReading = false
                const held = page.heldCrates(pending, page.cratesFor)
                page.cratesHeld = held === null ? 0 : held
                const next = page.afterRead
                page.afterRead = null
                if (next) next()
                return
            }
            if (!page.completing) return
            page.completing = false
            completeDialog.pending = pending
            completeDialog.open()
        }
    }
    // The pending deliveries of the stop being arrived at, for the one-by-one fallback.
    property var arriveQueue: []
    function arriveStop(items) {
        const pending = (items || []).filter((i) => i.status === "PENDING")
        if (pending.length === 0) return
        arriveQueue = pending.filter((i) => has(i.id)).map((i) => String(i.id))
        const p = partnerOf(items)
        if (p === null) arriveNext(arriveQueue)
        else act("arriveStop", { partnerId: p })
    }
    function arriveNext(queue) {
        if (queue.length === 0) return
        arriveQueue = queue.slice(1)
        act("arriveDelivery", { deliveryId: queue[0] })
    }
    // The one delivery a row's action works on, and its deliver and OTP dialogs.
    function rowPartner(d) { return d.partner && d.partner.name ? d.partner.name : t("mt_partner") }
    function rowStop(d) { return d.dispatchItem && has(d.dispatchItem.sequence) ? d.dispatchItem.sequence : has(d.sequence) ? d.sequence : null }

    Component.onCompleted: if (controller && dispatchId !== "") controller.open(dispatchId)

    Connections {
        target: page.controller
        function onActionFinished(action, ok, result) {
            if (action === "delete" && ok) Navigator.pop()
            if (action === "start" && ok) startOdometer.text = ""
            if ((action === "stopOtp" || action === "deliveryOtp") && ok) { otpDialog.forDelivery = action === "deliveryOtp"; otpDialog.code = result || ""; otpDialog.open() }
            // A stop whose arrival failed is arrived delivery by delivery, one after the other.
            if (action === "arriveStop") { if (ok) page.arriveQueue = []; else page.arriveNext(page.arriveQueue) }
            else if (action === "arriveDelivery" && page.arriveQueue.length > 0) page.arriveNext(page.arriveQueue)
            if (action === "complete" && ok) { endOdometer.text = ""; completeDialog.close() }
        }
    }

    header: MilkAppBar { title: page.t("mt_dispatch_details") }

    BusyIndicator { anchors.centerIn: parent; running: !page.held && !!page.slot && page.slot.isLoading; visible: running }
    Text { textFormat: Text.PlainText; objectName: "dispatchNotFound"; anchors.centerIn: parent; visible: !page.held && !(page.slot && page.slot.isLoading); text: page.t("mt_dispatch_not_found"); color: "grey" }

    Flickable {
        id: body
        anchors.fill: parent
        anchors.margins: 12
        contentHeight: bodyColumn.height + 24
        clip: true
        visible: page.held
        Column {
            id: bodyColumn
            width: body.width
            spacing: 12

            CustomContainer {
                width: parent.width
                height: info.height + 24
                radius: 10
                elevation: 1
                Column {
                    id: info
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 4
                    Text { textFormat: Text.PlainText; text: page.t("mt_dispatch_information"); font.bold: true; font.pixelSize: 16 }
                    Repeater {
                        model: [
                            [page.t("mt_date"), page.d.date ? MilkScreens.dateTime(String(page.d.date), LocalString.revision) : LocalString.tr("N/A", LocalString.revision), true],
                            [page.t("mt_shift"), page.d.shift ? page.code(page.d.shift) : LocalString.tr("N/A", LocalString.revision), true],
                            [page.t("mt_status"), page.d.status ? page.code(page.d.status) : LocalString.tr("N/A", LocalString.revision), true],
                            [page.t("mt_route"), page.d.routeName || LocalString.tr("N/A", LocalString.revision), true],
                            [page.t("mt_territory"), (page.d.territoryName || "") + (page.d.territoryType ? " (" + MilkScreens.codeText(page.d.territoryType, LocalString.revision) + ")" : ""), page.has(page.d.territoryName)],
                            [page.t("mt_delivery_mode"), page.has(page.d.deliveryMode) ? page.code(page.d.deliveryMode) : LocalString.tr("N/A", LocalString.revision), true],
                            [page.t("mt_total_quantity"), page.d.items && page.d.items.length ? page.controller.linesLoad(page.d.items) : MilkScreens.quantity(page.d.totalQuantity || 0, "L", LocalString.revision), page.has(page.d.totalQuantity)]
                        ]
                        delegate: Row {
                            visible: modelData[2]
                            width: info.width
                            Text { textFormat: Text.PlainText; text: modelData[0] + ":"; color: "grey"; width: 140 }
                            Text { textFormat: Text.PlainText; objectName: "dispatchInfo_" + index; text: modelData[1]; width: info.width - 140; wrapMode: Text.Wrap }
                        }
                    }
                    Column {
                        visible: page.factory
                        width: parent.width
                        spacing: 4
                        Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }
                        Text { textFormat: Text.PlainText; text: page.t("mt_cash_trip"); font.bold: true }
                        Text { textFormat: Text.PlainText; objectName: "tripExpected"; text: page.t("mt_expected_cash") + ": " + page.money(page.has(page.trip.expectedCash) ? page.trip.expectedCash : page.d.totalCashExpected) }
                        Text { textFormat: Text.PlainText; objectName: "tripCollected"; text: page.t("mt_collected_cash") + ": " + page.money(page.has(page.trip.collectedCash) ? page.trip.collectedCash : page.d.totalCashCollected) }
                        Text { textFormat: Text.PlainText; objectName: "tripDiscrepancy"; text: page.t("mt_discrepancy") + ": " + page.money(page.has(page.trip.discrepancy) ? page.trip.discrepancy : page.d.cashDiscrepancy) }
                        Text { textFormat: Text.PlainText; visible: page.has(page.d.driverSettlementAmount); text: page.t("mt_driver_settlement") + ": " + page.money(page.d.driverSettlementAmount) }
                        Text { textFormat: Text.PlainText; visible: page.has(page.d.driverSettlementStatus); objectName: "settlementStatus"; text: page.t("mt_settlement_status") + ": " + page.code(page.d.driverSettlementStatus || "") }
                    }
                    // Four groups, each with its title even when none of its rows is known.
                    Repeater {
                        model: [
                            { title: page.t("mtg_vehicle_information"), rows: [
                                [page.t("mtg_registration"), page.d.vehicleNumber, page.has(page.d.vehicleNumber)],
                                [page.t("mt_type"), page.code(page.d.vehicleType), page.has(page.d.vehicleType)],
                                [page.t("mtg_capacity"), Number(page.d.vehicleCapacity || 0).toFixed(2) + " " + MilkScreens.unitWord("L", LocalString.revision), page.has(page.d.vehicleCapacity)]] },
                            { title: page.t("mtg_driver_information"), rows: [
                                [page.t("mtg_name"), page.d.driverName, page.has(page.d.driverName)],
                                [page.t("mtg_phone"), page.d.driverPhone, page.has(page.d.driverPhone)],
                                [page.t("mtg_license"), page.d.driverLicenseNumber, page.has(page.d.driverLicenseNumber)]] },
                            { title: page.t("mtg_timing_information"), rows: [
                                [page.t("mtg_planned_start"), page.when(page.d.plannedStartTime), page.has(page.d.plannedStartTime)],
                                [page.t("mt_actual_start"), page.when(page.d.actualStartTime), page.has(page.d.actualStartTime)],
                                [page.t("mt_actual_end"), page.when(page.d.actualEndTime), page.has(page.d.actualEndTime)],
                                [page.t("mt_start_odometer"), String(page.d.startOdometer), page.has(page.d.startOdometer)],
                                [page.t("mt_end_odometer"), String(page.d.endOdometer), page.has(page.d.endOdometer)],
                                [page.t("mt_distance"), LocalString.tr("mtc_km_n", LocalString.revision).arg(Number(page.distanceKm || 0).toFixed(2)), page.distanceKm !== null]] },
                            { title: page.t("mtg_system_information"), rows: [
                                [page.t("mtg_store_id"), page.d.storeId, page.has(page.d.storeId)],
                                [page.t("mtg_created_at"), page.when(page.d.createdAt), page.has(page.d.createdAt)],
                                [page.t("mtg_updated_at"), page.when(page.d.updatedAt), page.has(page.d.updatedAt)]] }
                        ]
                        delegate: Column {
                            readonly property int group: index
                            width: info.width
                            spacing: 4
                            Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }
                            Text { textFormat: Text.PlainText; objectName: "dispatchGroup_" + index; text: modelData.title; font.bold: true }
                            Repeater {
                                model: modelData.rows
                                delegate: Row {
                                    visible: modelData[2]
                                    width: info.width
                                    Text { textFormat: Text.PlainText; text: modelData[0] + ":"; color: "grey"; width: 140 }
                                    Text { textFormat: Text.PlainText; objectName: "dispatchGroup_" + group + "_" + index; text: String(modelData[1]); width: info.width - 140; wrapMode: Text.Wrap }
                                }
                            }
                        }
                    }
                }
            }

            CustomContainer {
                visible: page.lines.length > 0
                width: parent.width
                height: itemsColumn.height + 24
                radius: 10
                elevation: 1
                Column {
                    id: itemsColumn
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("mt_dispatch_items"); font.bold: true; font.pixelSize: 16 }
                    Repeater {
                        model: page.lines
                        delegate: Column {
                            readonly property var item: modelData
                            readonly property bool hasBatch: page.has(item.batchId) || page.has(item.batchNumber) || page.has(item.productionDate) || page.has(item.expiryDate)
                            width: itemsColumn.width
                            spacing: 2
                            Row {
                                objectName: "dispatchItem_" + index
                                width: itemsColumn.width
                                spacing: 8
                                Text { textFormat: Text.PlainText; text: "#" + (item.sequence || ""); color: "grey"; width: 30 }
                                Text { textFormat: Text.PlainText; text: (item.productName || LocalString.tr("N/A", LocalString.revision)) + (item.variantName ? " • " + item.variantName : ""); width: 200; elide: Text.ElideRight }
                                Text { textFormat: Text.PlainText; objectName: "itemPartner_" + index; text: "🯅 " + (item.partnerName || LocalString.tr("N/A", LocalString.revision)) + (item.partnerType ? " (" + page.code(item.partnerType) + ")" : "")
                                       // A long name wraps, its type too, and the line grows with it: a cut name leaves the driver unsure whose line it is.
                                       width: 260; wrapMode: Text.WrapAtWordBoundaryOrAnywhere }
                                Text { textFormat: Text.PlainText; objectName: "itemQuantity_" + index; text: MilkScreens.quantity(item.quantity || 0, item.unit || "", LocalString.revision) }
                                Text { textFormat: Text.PlainText; visible: (item.crateQuantity || 0) > 0; text: "📦 " + item.crateQuantity }
                                // The line's status as its delivery stands: pending orange, delivered green, partial teal, failed red.
                                MilkChip { readonly property string st: page.lineStatus(item)
                                           objectName: "dispatchItemStatus_" + index; visible: st !== ""; text: page.code(st)
                                           tone: st === "PENDING" ? "#FF9800" : st === "DELIVERED" ? "#4CAF50" : st === "PARTIAL" ? "#00897B"
                                               : st === "FAILED" ? "#E53935" : "#9E9E9E" }
                            }
                            Text { textFormat: Text.PlainText; objectName: "dispatchItemBatch_" + index; visible: parent.hasBatch; leftPadding: 38; color: "#616161"; font.pixelSize: 12
                                   width: itemsColumn.width; wrapMode: Text.Wrap
                                   text: page.t("mtg_batch_information") + " — " + [
                                       page.has(item.batchId) ? page.t("mtg_batch_id") + ": " + item.batchId : "",
                                       page.has(item.batchNumber) ? page.t("mtg_batch_number") + ": " + item.batchNumber : "",
                                       page.has(item.productionDate) ? page.t("mtg_production_date") + ": " + item.productionDate : "",
                                       page.has(item.expiryDate) ? page.t("mtg_expiry_date") + ": " + item.expiryDate : "",
                                       page.has(item.availableQuantity) ? page.t("mtg_available_quantity") + ": " + MilkScreens.quantity(item.availableQuantity, item.unit || "", LocalString.revision) : ""
                                   ].filter((x) => x !== "").join(" • ") }
                            Text { textFormat: Text.PlainText; objectName: "dispatchItemDemand_" + index; visible: page.has(item.demandId); leftPadding: 38
                                   text: "🛒 " + page.t("mtg_demand_id") + (item.demandId || ""); color: "grey"; font.italic: true; font.pixelSize: 12 }
                        }
                    }
                }
            }

            // Stops and deliveries of a trip in progress.
            CustomContainer {
                visible: !page.pickup && page.status === "IN_PROGRESS" && (page.stops.length > 0 || page.deliveries.length > 0)
                objectName: "deliveriesSection"
                width: parent.width
                height: stopsColumn.height + 24
                radius: 10
                elevation: 1
                Column {
                    id: stopsColumn
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: page.factory ? page.t("mt_deliveries") : page.t("mt_your_deliveries"); font.bold: true; font.pixelSize: 16 }
                    Repeater {
                        model: page.stops
                        delegate: Rectangle {
                            readonly property var stop: modelData
                            readonly property var items: stop.items || []
                            readonly property var partnerId: page.partnerOf(items)
                            readonly property bool open: page.controller.stopIsOpen(items)
                            objectName: "stop_" + (stop.sequence || index)
                            width: stopsColumn.width
                            height: stopColumn.height + 16
                            radius: 8
                            border.color: "#E0E0E0"
                            Column {
                                id: stopColumn
                                x: 8; y: 8
                                width: parent.width - 16
                                spacing: 4
                                Row {
                                    width: parent.width
                                    spacing: 8
                                    Column {
                                        width: parent.width - actions.width - 8
                                        Text { textFormat: Text.PlainText; text: stop.sequence ? LocalString.tr("mt_stop_n", LocalString.revision).arg(stop.sequence) : page.t("mt_stop_na"); color: "grey"; font.pixelSize: 11 }
                                        Text { textFormat: Text.PlainText; objectName: "stopPartner_" + (stop.sequence || index); text: stop.partner && stop.partner.name ? stop.partner.name : page.t("mt_partner"); font.bold: true }
                                        Text { textFormat: Text.PlainText; objectName: "stopCash_" + (stop.sequence || index); visible: text !== ""; color: "grey"; font.pixelSize: 12
                                               text: page.stopCashText(stop) }
                                    }
                                    Row {
                                        id: actions
                                        spacing: 4
                                        Button { objectName: "stopArrive_" + (stop.sequence || index); visible: page.factory && open && page.controller.stopCanArrive(items); enabled: !page.busy
                                                 text: "⌖ " + page.t("mt_arrive"); onClicked: page.arriveStop(items) }
                                        Button { objectName: "stopDeliver_" + (stop.sequence || index); visible: page.factory && open && page.controller.stopCanDeliver(items); enabled: !page.busy
                                                 text: "✔ " + page.t("mt_deliver"); onClicked: { deliverDialog.stop = stop; page.readHeld(page.partnerOf(stop.items || [])); deliverDialog.open() } }
                                        Button { objectName: "stopOtp_" + (stop.sequence || index); visible: !page.factory && open; enabled: !page.busy
                                                 text: "🗝 " + page.t("mt_show_otp"); onClicked: page.act("stopOtp", { partnerId: partnerId }) }
                                        Button { objectName: "stopFailed_" + (stop.sequence || index); visible: page.factory && open; enabled: !page.busy
                                                 text: "✖ " + page.t("mt_mark_failed"); onClicked: { failedDialog.stop = stop; failedReason.text = ""; failedDialog.open() } }
                                    }
                                }
                                Repeater {
                                    model: items
                                    delegate: Row {
                                        readonly property var cash: page.cashOf(modelData.id)
                                        width: stopColumn.width
                                        spacing: 8
                                        Text { textFormat: Text.PlainText; objectName: "delivery_" + modelData.id
                                               text: page.lineName(modelData)
                                                     + " • " + page.qtyText(modelData, page.has(modelData.quantityDelivered) ? modelData.quantityDelivered : modelData.quantityDispatched)
                                                     + " • " + (modelData.status ? page.code(modelData.status) : "—")
                                               width: parent.width - (cashButton.visible ? cashButton.width + 8 : 0) - 280 }
                                        Text { textFormat: Text.PlainText; width: 272; color: "grey"; font.pixelSize: 12; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignRight
                                               text: (cash && page.has(cash.expectedAmount) ? page.t("mt_expected") + ": " + page.money(cash.expectedAmount) + "  " : "")
                                                     + (cash && page.has(cash.cashCollected) ? page.t("mt_collected") + ": " + page.money(cash.cashCollected) : "") }
                                        Button {
                                            id: cashButton
                                            objectName: "recordCash_" + modelData.id
                                            visible: page.factory && (modelData.status === "DELIVERED" || modelData.status === "PARTIAL") && page.owesCash(cash)
                                            enabled: !page.busy
                                            text: "₹ " + page.t("mt_record_cash")
                                            onClicked: page.openRecordCash(modelData.id, cash)
                                        }
                                    }
                                }
                            }
                        }
                    }
                    // A trip whose record carries no stops goes delivery by delivery.
                    Repeater {
                        model: page.stops.length > 0 || !page.deliveriesHeld ? null : page.controller.deliveries
                        delegate: Rectangle {
                            required property var record
                            readonly property var dl: record
                            readonly property var cash: page.cashOf(dl.id)
                            readonly property string st: dl.status === undefined || dl.status === null ? "" : String(dl.status)
                            readonly property bool closed: ["DELIVERED", "PARTIAL", "FAILED", "RETURNED"].indexOf(st) >= 0
                            readonly property bool acts: page.factory && page.has(dl.id)
                            objectName: "deliveryRow_" + dl.id
                            width: stopsColumn.width
                            height: Math.max(rowText.height, rowActions.height) + 16
                            radius: 8
                            border.color: "#E0E0E0"
                            Column {
                                id: rowText
                                x: 8; y: 8
                                width: parent.width - rowActions.width - 24
                                Text { textFormat: Text.PlainText; visible: page.rowStop(dl) !== null; color: "grey"; font.pixelSize: 11
                                       text: LocalString.tr("mt_stop_n", LocalString.revision).arg(page.rowStop(dl)) }
                                Text { textFormat: Text.PlainText; objectName: "deliveryPartner_" + dl.id; text: page.rowPartner(dl); font.bold: true }
                                Text { textFormat: Text.PlainText; objectName: "deliveryLine_" + dl.id; color: "grey"; font.pixelSize: 12
                                       text: page.t("mt_qty") + page.qtyText(dl, dl.quantityDispatched) + " • " + (st !== "" ? page.code(st) : "—") }
                                Text { textFormat: Text.PlainText; visible: !!cash && page.has(cash.expectedAmount); font.pixelSize: 12
                                       text: cash ? page.t("mt_expected") + ": " + page.money(cash.expectedAmount) : "" }
                                Text { textFormat: Text.PlainText; objectName: "deliveryCollected_" + dl.id; visible: !!cash && page.has(cash.cashCollected); font.pixelSize: 12
                                       text: cash ? page.t("mt_collected") + ": " + page.money(cash.cashCollected) : "" }
                            }
                            Row {
                                id: rowActions
                                anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                Button { objectName: "deliveryArrive_" + dl.id; visible: acts && st === "PENDING"; enabled: !page.busy
                                         text: "⌖ " + page.t("mt_arrive"); onClicked: page.act("arriveDelivery", { deliveryId: String(dl.id) }) }
                                Button { objectName: "deliveryDeliver_" + dl.id; visible: acts && (st === "PENDING" || st === "ARRIVED"); enabled: !page.busy
                                         text: "✔ " + page.t("mt_deliver")
                                         onClicked: { deliverOne.deliveryId = String(dl.id); page.readHeld(page.partnerOf([dl])); deliverOne.expected = cash && page.has(cash.expectedAmount) ? Number(cash.expectedAmount) : -1; deliverOne.open() } }
                                Button { objectName: "deliveryOtp_" + dl.id; visible: acts && !closed; enabled: !page.busy
                                         text: "🗝 " + page.t("mt_show_otp"); onClicked: page.act("deliveryOtp", { deliveryId: String(dl.id) }) }
                                Button { objectName: "recordCash_" + dl.id; visible: acts && (st === "DELIVERED" || st === "PARTIAL") && page.owesCash(cash)
                                         enabled: !page.busy; text: "₹ " + page.t("mt_record_cash"); onClicked: page.openRecordCash(String(dl.id), cash) }
                            }
                        }
                    }
                }
            }

            // The action area.
            Column {
                width: parent.width
                spacing: 8
                readonly property bool finished: page.status === "COMPLETED" || page.status === "DELIVERED" || page.status === "CASH_DISCREPANCY"
                CustomButtons { objectName: "viewGrns"; visible: parent.finished; width: parent.width; label: page.t("mt_view_grns"); color: "#0E7CF4"
                                onTapped: Navigator.toNamed(page.factory ? "/milkDistribution/grns/management" : "/milkDistribution/grns/list", { dispatchId: page.dispatchId }, false) }
                CustomButtons { objectName: "closeTrip"; visible: page.factory && page.status === "COMPLETED" && !page.has(page.d.closedAt); width: parent.width; label: page.t("mt_close_trip"); color: "#43A047"
                                onTapped: Navigator.toNamed("/milkDistribution/trips/close", { dispatchId: page.dispatchId }, false) }
                CustomButtons { objectName: "settleDriver"; visible: page.factory && page.has(page.d.closedAt) && page.d.driverSettlementStatus !== "SETTLED"; width: parent.width
                                label: page.t("mt_settle_driver"); color: "#0E7CF4"
                                onTapped: Navigator.toNamed("/milkDistribution/trips/settlement", { dispatchId: page.dispatchId }, false) }
                CustomButtons { objectName: "optimizeRoute"; visible: page.factory && !page.pickup && page.status === "PLANNED"; width: parent.width; label: page.t("mt_optimize_route"); color: "#FF9800"
                                onTapped: if (!page.busy) Navigator.toNamed("/milkDistribution/dispatches/optimize", { dispatchId: page.dispatchId }, false) }
                CustomButtons { objectName: "openPickupQueue"; visible: page.factory && page.pickup && !parent.finished; width: parent.width
                                label: "☰ " + page.t("mtg_open_pickup_queue"); color: "#0E7CF4"
                                onTapped: Navigator.toNamed("/milkDistribution/pickups/queue", {}, false) }
                CustomButtons { objectName: "acknowledgeAtCounter"; visible: page.factory && page.pickup && page.status !== "COMPLETED" && page.status !== "DELIVERED"
                                width: parent.width; label: page.t("mpk_ack_counter"); color: "#FF9800"
                                onTapped: counter.show() }
                Text { textFormat: Text.PlainText; objectName: "optimizeSavings"; visible: !!page.controller && page.controller.savings.timeSavings !== undefined
                       text: page.controller ? LocalString.tr("mt_savings", LocalString.revision).arg(page.controller.savings.timeSavings || 0).arg(page.controller.savings.distanceSavings || 0) : ""; color: "#43A047" }
                CustomButtons { objectName: "startDispatch"; visible: page.factory && !page.pickup && page.status === "PLANNED"; width: parent.width; label: page.t("mt_start_dispatch"); color: "#0E7CF4"
                                onTapped: if (!page.busy) startDialog.open() }
                CustomButtons { objectName: "completeDispatch"; visible: page.factory && !page.pickup && page.status === "IN_PROGRESS"; width: parent.width; label: page.t("mt_complete_dispatch"); color: "#43A047"
                                onTapped: if (!page.busy) page.completeDispatch() }
                Row {
                    width: parent.width
                    spacing: 8
                    visible: page.factory && ((page.pickup && !parent.finished) || page.status === "PLANNED")
                    CustomButtons { objectName: "cancelDispatch"; width: (parent.width - 8) / 2; label: page.t("mt_cancel_dispatch"); color: "#FFB500"
                                    visible: page.status === "PLANNED" || page.pickup; onTapped: if (!page.busy) confirm.ask("cancel", page.t("mt_cancel_dispatch"), page.t("mt_cancel_confirm")) }
                    CustomButtons { objectName: "deleteDispatch"; width: (parent.width - 8) / 2; label: page.t("mt_delete_dispatch"); color: "#F44336"
                                    onTapped: if (!page.busy) confirm.ask("delete", page.t("mt_delete_dispatch"), page.t("mt_delete_confirm")) }
                }
                CustomButtons { objectName: "deleteCancelled"; visible: page.factory && !page.pickup && page.status === "CANCELLED"; width: parent.width; label: page.t("mt_delete_dispatch"); color: "#F44336"
                                onTapped: if (!page.busy) confirm.ask("delete", page.t("mt_delete_dispatch"), page.t("mt_delete_confirm")) }
                Text { textFormat: Text.PlainText; visible: !page.factory && !parent.finished; text: page.t("mt_partner_note"); color: "grey"; font.italic: true; wrapMode: Text.Wrap; width: parent.width }
            }
        }
    }

    Dialog {
        id: confirm
        DialogKeys.onReturnPressed: confirm.accept()
        DialogKeys.onEscapePressed: confirm.reject()
        objectName: "dispatchConfirmDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        property string action: ""
        property string message: ""
        function ask(a, heading, text) { action = a; title = heading; message = text; open() }
        Text { textFormat: Text.PlainText; text: confirm.message; wrapMode: Text.Wrap; width: 360 }
        footer: DialogButtonBox {
            Button { objectName: "dispatchConfirmNo"; text: page.t("mt_no"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "dispatchConfirmYes"; text: page.t("mt_yes"); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: page.act(action)
    }

    Dialog {
        id: startDialog
        objectName: "startDispatchDialog"
        DialogFocus.firstField: true
        DialogFocus.mainButton: confirmStartButton
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: page.t("mt_start_dispatch")
        Column {
            spacing: 8
            width: 360
            Text { textFormat: Text.PlainText; text: page.t("mt_start_odometer_prompt"); wrapMode: Text.Wrap; width: parent.width }
            MyTextField { id: startOdometer; objectName: "startOdometer"; numberRule: "count"; numberOptional: true; width: parent.width; name: page.t("mt_odometer_reading"); keyboardType: "number" }
        }
        footer: DialogButtonBox {
            Button { text: page.t("mt_cancel"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { id: confirmStartButton; objectName: "confirmStart"; text: page.t("mt_start"); onClicked: if (startOdometer.validate()) startDialog.accept() }
        }
        onAccepted: {
            const t = startOdometer.text.trim()
            page.act("start", t === "" ? {} : { startOdometer: Number(t) })
        }
    }

    Dialog {
        id: completeDialog
        DialogFocus.mainButton: confirmCompleteButton
        objectName: "completeDispatchDialog"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: page.t("mt_complete_dispatch")
        property var partners: []
        property var pending: ({})
        property var returned: ({})
        // Every opening starts with "0" returned for each partner; the odometer keeps what was typed until
        // a completion succeeds.
        onAboutToShow: { returned = ({}); crateError = "" }
        // What the last confirm refused: crates above those a partner holds (nothing is sent, nothing cut down).
        property string crateError: ""
        function held(id) { const n = page.heldCrates(pending, id); return n === null ? 0 : n }
        function typed(id) { return /^\d+$/.test(String(returned[id] || "").trim()) ? parseInt(String(returned[id]).trim(), 10) : 0 }
        // The first partner asked to return more crates than it holds, as the refusal's text; "" when none.
        function overHeld() {
            for (const p of partners) {
                const n = typed(p.id)
                const known = page.heldCrates(pending, p.id)
                if (n > 0 && known !== null && n > known)
                    return LocalString.tr("mt_crates_above_held", LocalString.revision).arg(p.name).arg(known).arg(n)
            }
            return ""
        }
        // Crates per partner: typed whole numbers above 0 (overHeld refuses any above what a partner holds).
        function crates() {
            const out = {}
            for (const p of partners) {
                const n = typed(p.id)
                if (n > 0) out[String(p.id)] = n
            }
            return out
        }
        Flickable {
            implicitWidth: 400
            implicitHeight: Math.min(completeColumn.height, 420)
            contentHeight: completeColumn.height
            clip: true
            Column {
                id: completeColumn
                spacing: 8
                width: 400
                Text { textFormat: Text.PlainText; text: page.t("mt_ending_odometer_optional") }
                MyTextField { id: endOdometer; objectName: "endOdometer"; numberRule: "count"; numberOptional: true; width: parent.width; name: page.t("mt_odometer"); keyboardType: "number" }
                Text { textFormat: Text.PlainText; visible: completeDialog.partners.length > 0; width: parent.width; wrapMode: Text.Wrap
                       text: page.t("mt_crates_returned_optional") }
                Repeater {
                    id: completeRepeater
                    model: completeDialog.partners
                    delegate: Row {
                        property alias field: crateField
                        spacing: 8
                        readonly property int heldCrates: completeDialog.held(modelData.id)
                        // The name and the field within the dialog's 400: the field as wide as its name needs in
                        // each language ("ফেরত দেওয়া হয়েছে"), the partner's name elided in what is left.
                        Column {
                            width: 400 - 8 - 170; anchors.verticalCenter: parent.verticalCenter
                            Text { textFormat: Text.PlainText; text: modelData.name; width: parent.width; elide: Text.ElideRight }
                            Text { textFormat: Text.PlainText; objectName: "completePending_" + modelData.id; visible: heldCrates > 0; color: "grey"; font.pixelSize: 12
                                   text: page.t("mt_pending_n") + heldCrates }
                        }
                        Connections { target: completeDialog; function onAboutToShow() { crateField.text = "0" } }
                        MyTextField { id: crateField; objectName: "completeCrates_" + modelData.id; numberRule: "count"; numberOptional: true; width: 170; keyboardType: "number"; name: page.t("mt_returned"); text: "0"
                                      hintText: heldCrates >= 1 ? page.t("mt_max_n") + heldCrates : ""
                                      onTextChanged: { const r = Object.assign({}, completeDialog.returned); r[modelData.id] = text; completeDialog.returned = r; completeDialog.crateError = "" } }
                    }
                }
                Text { textFormat: Text.PlainText; objectName: "completeCratesError"; visible: completeDialog.crateError !== ""; width: parent.width
                       wrapMode: Text.Wrap; color: "#D32F2F"; font.pixelSize: 12; text: completeDialog.crateError }
            }
        }
        footer: DialogButtonBox {
            Button { objectName: "cancelComplete"; text: page.t("mt_cancel"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { id: confirmCompleteButton; objectName: "confirmComplete"; text: page.t("mt_complete"); onClicked: {
                    // The rule's words under each field: nothing typed is read as 0 or left out without a word.
                    let typedOk = endOdometer.validate()
                    for (let i = 0; i < completeRepeater.count; ++i)
                        if (completeRepeater.itemAt(i) && !completeRepeater.itemAt(i).field.validate()) typedOk = false
                    if (!typedOk) return
                    completeDialog.crateError = completeDialog.overHeld()
                    if (completeDialog.crateError !== "") return
                    const crates = completeDialog.crates()
                    const input = Object.keys(crates).length > 0 ? { cratesReturnedPerPartner: crates } : {}
                    if (endOdometer.text.trim() !== "") input.endOdometer = Number(endOdometer.text.trim())
                    page.act("complete", input)
                } }
        }
    }

    Dialog {
        id: deliverDialog
        DialogFocus.mainButton: confirmDeliverStopButton
        objectName: "deliverStopDialog"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        property var stop: ({})
        readonly property var eligible: (stop.items || []).filter((i) => (i.status === "PENDING" || i.status === "ARRIVED") && i.id)
        property var entered: ({})
        title: LocalString.tr("mt_deliver_at", LocalString.revision).arg(stop.partner && stop.partner.name ? stop.partner.name : page.t("mt_partner"))
        property string refusal: ""
        onAboutToShow: { entered = ({}); stopCrates.text = "0"; refusal = "" }
        onClosed: page.afterRead = null
        Column {
            spacing: 8
            width: 400
            Text { textFormat: Text.PlainText; text: page.t("mt_crates_returned_stop") }
            MyTextField { id: stopCrates; objectName: "stopCrates"; numberRule: "count"; numberOptional: true; width: parent.width; name: page.t("mt_crates_returned"); hintText: "0"; keyboardType: "number"
                          onTextChanged: { deliverDialog.refusal = ""; page.afterRead = null } }
            Text { textFormat: Text.PlainText; objectName: "stopCratesRefusal"; visible: deliverDialog.refusal !== ""; text: deliverDialog.refusal
                   color: "#E53935"; width: parent.width; wrapMode: Text.Wrap }
            Text { textFormat: Text.PlainText; text: page.t("mt_quantity_per_item") }
            Repeater {
                id: deliverRepeater
                model: deliverDialog.eligible
                delegate: Row {
                    property alias field: deliveredField
                    spacing: 8
                    Column {
                        width: 220
                        Text { textFormat: Text.PlainText; text: page.lineName(modelData) }
                        Text { textFormat: Text.PlainText; text: page.t("mt_dispatched") + ": " + MilkScreens.quantity(modelData.quantityDispatched || 0, page.unitOf(modelData), LocalString.revision); color: "grey"; font.pixelSize: 12 }
                    }
                    MyTextField { id: deliveredField; objectName: "deliverQty_" + modelData.id; numberRule: "amountOrZero"; validatesUntouched: false; width: 140; name: page.t("mt_delivered_l"); keyboardType: "decimal"
                                  text: MilkScreens.realText(Number(modelData.quantityDispatched || 0))
                                  onTextChanged: { const e = deliverDialog.entered; e[modelData.id] = text; deliverDialog.entered = e } }
                }
            }
        }
        footer: DialogButtonBox {
            Button { text: page.t("mt_cancel"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { id: confirmDeliverStopButton; objectName: "confirmDeliverStop"; text: page.t("mt_deliver_all"); onClicked: deliverDialog.submit() }
        }
        function submit() {
            let typedOk = stopCrates.validate()
            for (let i = 0; i < deliverRepeater.count; ++i)
                if (deliverRepeater.itemAt(i) && !deliverRepeater.itemAt(i).field.validate()) typedOk = false
            if (!typedOk) return
            const n = parseInt(stopCrates.text.trim(), 10)
            refusal = page.cratesRefusal(isNaN(n) ? 0 : n)
            if (refusal !== "") {
                if (page.cratesReading) page.afterRead = () => { if (deliverDialog.visible) deliverDialog.submit() }
                return
            }
            close()
            const p = page.partnerOf(eligible)
            if (p === null) return
            const items = eligible.map((i) => {
                const q = parseFloat(String(entered[i.id] !== undefined ? entered[i.id] : "").trim())
                const d = Number(i.quantityDispatched || 0)
                return { deliveryId: i.id, quantityDelivered: !isNaN(q) && q >= 0 && q <= d ? q : d }
            })
            if (items.length === 0) return
            const crates = parseInt(stopCrates.text.trim(), 10)
            page.act("deliverStop", { partnerId: p, items: items, cratesReturned: isNaN(crates) || crates < 1 ? 0 : crates })
        }
    }

    Dialog {
        id: failedDialog
        objectName: "failedStopDialog"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.CloseOnEscape
        title: page.t("mt_mark_stop_failed")
        property var stop: ({})
        Column {
            spacing: 8
            width: 380
            Text { textFormat: Text.PlainText; text: page.t("mt_stop") + ": " + (failedDialog.stop.partner ? failedDialog.stop.partner.name : page.t("mt_partner")) }
            MyTextField { id: failedReason; objectName: "failureReason"; width: parent.width; maxLines: 2; minLines: 2
                          name: page.t("mt_failure_reason"); hintText: page.t("mt_failure_hint") }
        }
        footer: DialogButtonBox {
            Button { text: page.t("mt_cancel"); onClicked: failedDialog.close() }
            Button { objectName: "confirmFailed"; text: page.t("mt_mark_failed"); onClicked: {
                    if (failedReason.text.trim() === "") { Toasts.toastRequested(page.t("mt_enter_failure_reason")); return }
                    failedDialog.close()
                    const p = page.partnerOf(failedDialog.stop.items || [])
                    if (p !== null && p > 0) page.act("failedStop", { partnerId: p, failureReason: failedReason.text.trim() })
                } }
        }
    }

    Dialog {
        id: otpDialog
        DialogKeys.onReturnPressed: otpDialog.accept()
        DialogKeys.onEscapePressed: otpDialog.accept()
        objectName: "stopOtpDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: forDelivery ? page.t("mt_pod_otp") : page.t("mt_pod_otp_stop")
        property bool forDelivery: false
        property string code: ""
        Column {
            spacing: 8
            width: 360
            Text { textFormat: Text.PlainText; text: otpDialog.code === "" ? page.t("mt_otp_failed") : otpDialog.forDelivery ? page.t("mt_share_delivery_otp") : page.t("mt_share_stop_otp"); wrapMode: Text.Wrap; width: parent.width }
            Rectangle {
                visible: otpDialog.code !== ""
                width: parent.width; height: 56; radius: 8; color: "#E3F2FD"
                Text { textFormat: Text.PlainText; objectName: "stopOtpCode"; anchors.centerIn: parent; text: otpDialog.code; color: "#0E7CF4"; font.pixelSize: 28; font.bold: true; font.letterSpacing: 6 }
            }
        }
        footer: DialogButtonBox { Button { objectName: "otpOk"; text: page.t("mt_ok"); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole } }
    }

    // One delivery marked delivered: the crates its partner hands back, no quantity.
    Dialog {
        id: deliverOne
        DialogFocus.mainButton: confirmDeliverOneButton
        objectName: "deliverOneDialog"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: page.t("mt_mark_as_delivered")
        property string deliveryId: ""
        property real expected: -1
        property string refusal: ""
        onAboutToShow: { deliverOneCrates.text = "0"; refusal = "" }
        onClosed: page.afterRead = null
        function submit() {
            if (!deliverOneCrates.validate()) return
            const n = parseInt(deliverOneCrates.text.trim(), 10)
            refusal = page.cratesRefusal(isNaN(n) || n < 0 ? 0 : n)
            if (refusal !== "") {
                if (page.cratesReading) page.afterRead = () => { if (deliverOne.visible) deliverOne.submit() }
                return
            }
            close()
            page.act("deliverDelivery", { deliveryId: deliveryId, cratesReturned: isNaN(n) || n < 0 ? 0 : n })
        }
        Column {
            spacing: 8
            width: 360
            Text { textFormat: Text.PlainText; visible: deliverOne.expected >= 0; text: page.t("mt_expected_cash_delivery") + deliverOne.expected.toFixed(2) }
            Text { textFormat: Text.PlainText; text: page.t("mt_crates_returned_partner") }
            MyTextField { id: deliverOneCrates; objectName: "deliverOneCrates"; numberRule: "count"; numberOptional: true; width: parent.width; name: page.t("mt_crates_returned"); hintText: "0"; keyboardType: "number"
                          onTextChanged: { deliverOne.refusal = ""; page.afterRead = null } }
            Text { textFormat: Text.PlainText; objectName: "deliverOneCratesRefusal"; visible: deliverOne.refusal !== ""; text: deliverOne.refusal
                   color: "#E53935"; width: parent.width; wrapMode: Text.Wrap }
        }
        footer: DialogButtonBox {
            Button { text: page.t("mt_cancel"); onClicked: deliverOne.close() }
            Button { id: confirmDeliverOneButton; objectName: "confirmDeliverOne"; text: page.t("mt_deliver"); onClicked: deliverOne.submit() }
        }
    }

    // The factory acknowledges one partner's pickup at its counter: no temperature, photo or quantities.
    Dialog {
        id: counter
        DialogFocus.mainButton: confirmCounterButton
        objectName: "counterPickupDialog"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: submitting ? Popup.NoAutoClose : Popup.CloseOnEscape
        title: page.t("mpk_ack_counter")
        property var pickups: MilkScreens.controller("initDispatchBindings", "PickupController")
        readonly property bool submitting: !!pickups && pickups.isSubmitting
        property var partners: []
        property var selectedPartnerId: null
        property string mode: "CREDIT"
        property string method: "CASH"
        property string snack: ""
        // Partners of the dispatch's items, in the order they first appear.
        function show() {
            const seen = []
            for (const i of (page.d.items || [])) {
                const id = i.partnerId !== undefined && i.partnerId !== null ? Number(i.partnerId) : NaN
                if (isNaN(id)) continue
                // A partner keeps the place of its first item; a later item names it again.
                const name = i.partnerName ? String(i.partnerName) : page.t("mtg_partner_n").arg(id)
                const at = seen.findIndex((p) => p.id === id)
                if (at < 0) seen.push({ id: id, name: name })
                else seen[at].name = name
            }
            if (seen.length === 0) { errorSnack.show(page.t("mtg_no_partner_in_items")); return }
            partners = seen
            selectedPartnerId = seen[0].id
            mode = "CREDIT"; method = "CASH"; snack = ""
            counterAmount.text = ""; counterReceipt.text = ""; counterGiven.text = "0"; counterReturned.text = "0"
            open()
        }
        // The chosen partner's expected amount: quantity × price over its items that carry both.
        readonly property real expected: (page.d.items || []).filter((i) => Number(i.partnerId) === selectedPartnerId && i.quantity !== undefined && i.quantity !== null
                                                                          && i.productPrice !== undefined && i.productPrice !== null)
                                                                .reduce((s, i) => s + Number(i.quantity) * Number(i.productPrice), 0)
        function submit() {
            // The rule's words under each field.
            const typedOk = [counterGiven, counterReturned].concat(mode === "PAID_AT_GATE" ? [counterAmount] : [])
                                .map((f) => f.validate()).every((ok) => ok)
            if (!typedOk) return
            // A figure of 0 or none: the counter's own words.
            if (mode === "PAID_AT_GATE") {
                const a = Number(counterAmount.text.trim())
                if (counterAmount.text.trim() === "" || !(a > 0)) { snack = page.t("mtg_enter_valid_amount"); return }
            }
            const count = (s) => { const t = s.trim(); return t === "" ? 0 : parseInt(t, 10) }
            const given = count(counterGiven.text), back = count(counterReturned.text)
            snack = ""
            pickups.acknowledgeAtCounter({ dispatchId: page.dispatchId, partnerId: selectedPartnerId, paymentMethod: mode,
                                           gatePaymentAmount: counterAmount.text, gatePaymentMethod: method,
                                           gatePaymentReceipt: counterReceipt.text, cratesGiven: String(given), cratesReturned: String(back) })
        }
        Connections {
            target: counter.pickups
            function onCounterFinished(ok) { if (ok && counter.visible) { counter.close(); page.controller.open(page.dispatchId) } }
        }
        Column {
            width: 420
            spacing: 8
            KComboBox {
                objectName: "counterPartner"
                width: parent.width
                model: counter.partners.map((p) => p.name)
                currentIndex: Math.max(0, counter.partners.findIndex((p) => p.id === counter.selectedPartnerId))
                onActivated: (i) => counter.selectedPartnerId = counter.partners[i].id
            }
            Row {
                spacing: 16
                RadioButton { objectName: "counterCredit"; text: page.t("mpk_credit"); checked: counter.mode === "CREDIT"; onClicked: counter.mode = "CREDIT" }
                RadioButton { objectName: "counterPaidAtGate"; text: page.t("mpk_paid_at_gate"); checked: counter.mode === "PAID_AT_GATE"; onClicked: counter.mode = "PAID_AT_GATE" }
            }
            Text { textFormat: Text.PlainText; visible: counter.expected > 0; color: "#616161"
                   objectName: "counterExpected"; text: page.t("mtg_expected_for_partner") + MilkScreens.money(counter.expected) }
            MyTextField { id: counterAmount; objectName: "counterAmount"; validatesUntouched: false
                          validator: (t) => counter.mode === "PAID_AT_GATE" && String(t).trim() !== "" && NumberRules.error(t, shownName, "amountOrZero") !== "" ? NumberRules.error(t, shownName, "amountOrZero") : ""; visible: counter.mode === "PAID_AT_GATE"; width: parent.width; name: page.t("mpk_amount") + " (₹)"; keyboardType: "decimal" }
            MilkDropdown { visible: counter.mode === "PAID_AT_GATE"; width: parent.width; label: page.t("mpk_payment_method"); namePrefix: "counterMethod"
                           codes: true; choices: ["CASH", "UPI", "CHEQUE"]; current: counter.method; onChosen: (v) => counter.method = v }
            MyTextField { id: counterReceipt; objectName: "counterReceipt"; visible: counter.mode === "PAID_AT_GATE"; width: parent.width; name: page.t("mpk_receipt_optional") }
            Text { textFormat: Text.PlainText; text: page.t("mpk_crates_optional"); color: "#616161" }
            Row {
                width: parent.width
                spacing: 12
                MyTextField { id: counterGiven; objectName: "counterCratesGiven"; numberRule: "count"; numberOptional: true; width: (parent.width - 12) / 2; name: page.t("mpk_crates_given"); text: "0"; keyboardType: "number" }
                MyTextField { id: counterReturned; objectName: "counterCratesReturned"; numberRule: "count"; numberOptional: true; width: (parent.width - 12) / 2; name: page.t("mpk_crates_returned"); text: "0"; keyboardType: "number" }
            }
            // An input error, as an "Error" snackbar.
            Rectangle {
                visible: counter.snack !== ""
                width: parent.width; height: 44; radius: 6; color: "#323232"
                Column {
                    anchors.centerIn: parent
                    Text { textFormat: Text.PlainText; color: "#FF8A80"; font.bold: true; text: page.t("mt_error") }
                    Text { textFormat: Text.PlainText; objectName: "counterSnack"; color: "white"; text: counter.snack }
                }
            }
        }
        footer: DialogButtonBox {
            Button { text: page.t("mpk_cancel"); enabled: !counter.submitting; onClicked: counter.close() }
            Button { id: confirmCounterButton; objectName: "confirmCounterPickup"; text: counter.submitting ? "…" : page.t("mpk_acknowledge"); enabled: !counter.submitting; onClicked: counter.submit() }
        }
    }
    // An "Error" snackbar at the foot of the screen.
    Rectangle {
        id: errorSnack
        objectName: "dispatchErrorSnack"
        parent: Overlay.overlay
        visible: false
        z: 100
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        anchors.bottom: parent ? parent.bottom : undefined
        anchors.bottomMargin: 24
        width: Math.min((parent ? parent.width : 560) - 40, 520); height: 52; radius: 8; color: "#323232"
        function show(message) { errorSnackText.text = message; visible = true; errorSnackTimer.restart() }
        Column {
            anchors.centerIn: parent
            width: parent.width - 24
            Text { textFormat: Text.PlainText; color: "#FF8A80"; font.bold: true; text: page.t("mt_error") }
            Text { textFormat: Text.PlainText; id: errorSnackText; objectName: "dispatchErrorSnackText"; color: "white"; width: parent.width; elide: Text.ElideRight }
        }
        Timer { id: errorSnackTimer; interval: 4000; onTriggered: errorSnack.visible = false }
    }
}
