'use strict';
// Milk distribution under "distribution/": dispatches planned from approved demands, their stops and
// deliveries, the goods-received notes (GRNs) a delivered stop makes with their one-time passwords and
// disputes, the GRN configuration, factory-gate pickups, trip close, driver settlement and the cash
// reconciliation report. Statuses move as the server moves them; the client only asks. A dispatch carries
// approved demands not yet dispatched, owes each partner's own price from its demand, and issues its crates
// on the crate ledger; crates handed back at a stop, on completion or at the gate return to the factory.
//
// Seeded: route "R90" (North Loop, morning) with stops for partners 1, 2 and 25 (an agent past the first
// page of partners), and approved demands of partners 2 and 25 for tomorrow's morning on it.

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');
const scope = require('../scope');
const { partnerOfSession, issueRefusal, recordCrates, heldCrates } = require('../milk-crates');
const milk = require('../milk-access');
const ledger = require('../milk-ledger');
const { paidAt, litresOf: litresOfLine, knownLitresOf } = require('../milk-figures');

const PAGE = 20;
const pad = (n) => String(n).padStart(2, '0');
const dayText = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
const CREATED = '2024-04-01T09:30:00.000Z';

// The trips fixture: a route, its stops and two approved demands, added to the collections of the other
// milk features on POST /__control/seedTrips only, so other suites see those collections
// as their features seed them.
function addSeeded(state) {
    if (!state || !Array.isArray(state.milkRoutes) || !Array.isArray(state.milkDemands)) return;
    const tomorrow = new Date();
    tomorrow.setDate(tomorrow.getDate() + 1);
    const day = dayText(tomorrow);
    state.milkRoutes.push({ id: 'R90', name: 'North Loop', territoryId: null, shift: 'MORNING', status: 'ACTIVE',
                            operatingDays: [], distance: 18.5, expectedTime: 90, createdAt: CREATED, updatedAt: CREATED });
    [1, 2, 25].forEach((partnerId, i) => state.milkRouteStops.push({
        id: `S9${i + 1}`, routeId: 'R90', partnerId, sequence: i + 1, expectedTime: null, notes: null,
        latitude: 28.6 + i / 100, longitude: 77.2 + i / 100 }));
    const demand = (id, partnerId, quantity) => ({
        id, partnerId, date: day, shift: 'MORNING', sourceType: 'MANUAL', status: 'APPROVED', notes: null,
        products: [{ productId: 3, variantId: 302, requestedQuantity: quantity, approvedQuantity: quantity, unit: 'L',
                     unitPrice: 60, lineTotal: quantity * 60 }],
        totalQuantity: quantity, estimatedTotal: quantity * 60, metadata: null, approval: null, storeId: STORE_ID,
        createdAt: CREATED, updatedAt: CREATED });
    state.milkDemands.push(demand('D9001', 2, 40), demand('D9002', 25, 10));
    // Partner 2's own distributor signs in as staff too (partner 1's is the demo staff member).
    if (Array.isArray(state.staff) && !state.staff.some((m) => m.mobile === '9876543212') && state.staff[0]) {
        state.staff.push({ ...state.staff[0], id: 8, name: 'Vikram Singh', mobile: '9876543212', milkPartnerId: 2 });
    }
}

function seed() {
    return {
        milkDispatches: [],
        milkDeliveries: [],
        milkGrns: [],
        milkGrnConfig: { id: '1', storeId: STORE_ID, defaultMode: 'STRICT', autoForceEnabled: true, autoForceHours: 24,
                         disputeWindowHours: 48, requireOtp: true, invoiceAutoGenerate: false,
                         createdAt: CREATED, updatedAt: CREATED },
        // Every one-time password issued: {kind: "GRN"|"STOP"|"POD", id, otpCode, at}.
        milkOtpLog: [],
        milkPickups: [],
        milkPosSync: [],
    };
}

function register(router, { state, live = () => null, control = {} }) {
    // The road tests' trips fixture (a control route, not the server's API).
    control['POST /__control/seedTrips'] = () => {
        if (!state.milkDemands.some((d) => d.id === 'D9001')) addSeeded(state);
        return ok({ routeId: 'R90', demandIds: ['D9001', 'D9002'] });
    };

    const auth = { auth: true };
    const now = () => new Date().toISOString();
    // A dispatch's events reach the users who drive it: each staff member whose record names its driver, in their
    // own room ("user_<id>"), so a driver hears of his trips and of no one else's. The event names the dispatch
    // and the driver and carries no words: the app writes the event's title and text in its user's language.
    const tellDriver = (x, event, stop = null) => {
        const channel = live();
        if (!channel || x.driverId === null || x.driverId === undefined) return;
        for (const member of (state.staff || []).filter((m) => m.milkDriverId === x.driverId)) {
            const id = `${x.id}-${event}${stop === null ? '' : `-${stop}`}`;
            channel.emit('notification', { event, id, dispatchId: x.id, routeId: x.routeId,
                                           metadata: { driverId: x.driverId } }, `user_${member.id}`)
                .catch(() => {});
        }
    };
    const number = (v) => (Number.isFinite(Number(v)) ? Number(v) : 0);
    const round2 = (v) => Math.round(v * 100) / 100;
    const partnerOf = (id) => state.milkPartners.find((p) => String(p.id) === String(id));
    // A partner's balance moves with what it is delivered (a debit of the goods' value), what it pays at delivery
    // (a credit; a delivery left due pays nothing) and the milk its GRN rejects (a credit at the line's price).
    const postToPartner = (partnerId, amount, entryType, referenceId, paymentMethod = null) =>
        ledger.post(state, partnerId, amount, entryType, referenceId, paymentMethod);
    const productOf = (id) => (state.products || []).find((p) => String(p.id) === String(id));
    // The user's own partner (the demo staff member is partner 1's distributor); null for the owner.
    const boundPartner = (ctx) => partnerOfSession(ctx, state);
    const factoryOnly = (ctx) => (boundPartner(ctx) !== null ? fail(403, 'Only the factory can do this') : null);
    const seq = (rows, prefix) => `${prefix}${String(rows.reduce((m, r) => Math.max(m, Number(String(r.id).slice(prefix.length)) || 0), 0) + 1).padStart(4, '0')}`;
    const otp = () => String(100000 + Math.floor(Math.random() * 900000));
    const logOtp = (kind, id, code) => state.milkOtpLog.push({ kind, id: String(id), otpCode: code, at: now() });

    // --- records as the server sends them ------------------------------------------------------
    const partnerRef = (id) => {
        const p = partnerOf(id);
        return p ? { id: p.id, name: p.name, partnerType: p.partnerType } : null;
    };
    const productRef = (id) => {
        const p = productOf(id);
        return p ? { id: p.id, name: p.name, price: p.price ?? null } : null;
    };
    const variantRef = (productId, variantId) => {
        const p = productOf(productId);
        const v = p && (p.variants || []).find((x) => String(x.id) === String(variantId));
        return v ? { id: v.id, name: v.name } : null;
    };
    const deliveryOut = (d) => {
        const item = dispatchItemOf(d);
        return { ...d, partner: partnerRef(d.partnerId), product: productRef(d.productId),
                 variant: variantRef(d.productId, d.variantId), dispatchItem: item ? item.sequence : d.sequence };
    };
    const dispatchItemOf = (d) => {
        const dispatch = state.milkDispatches.find((x) => x.id === d.dispatchId);
        return dispatch && dispatch.items.find((i) => i.id === d.dispatchItemId);
    };
    const stopsOf = (dispatch) => {
        const byPartner = new Map();
        for (const d of state.milkDeliveries.filter((x) => x.dispatchId === dispatch.id)) {
            let stop = byPartner.get(d.partnerId);
            if (!stop) {
                stop = { sequence: byPartner.size + 1, partnerId: d.partnerId, partner: partnerRef(d.partnerId), items: [], cash: null };
                byPartner.set(d.partnerId, stop);
            }
            stop.items.push(deliveryOut(d));
            if (d.cash) {
                // The stop's total; its method only while every delivery was paid by the same one.
                const c = stop.cash || { amountCollected: 0, paymentMethod: d.cash.paymentMethod };
                c.amountCollected = round2(c.amountCollected + number(d.cash.amountCollected));
                if (c.paymentMethod !== d.cash.paymentMethod) delete c.paymentMethod;
                stop.cash = c;
            }
        }
        return [...byPartner.values()];
    };
    const cashOf = (dispatch, partnerId = null) => {
        // Only what was handed over is owed; a partner's share when a partner is named.
        const rows = state.milkDeliveries.filter((x) => x.dispatchId === dispatch.id && (partnerId === null || x.partnerId === partnerId));
        const owed = rows.filter((d) => d.status === 'DELIVERED' || d.status === 'PARTIAL');
        const expected = round2(owed.reduce((s, d) => s + number(d.expectedAmount), 0));
        // Collected is what was paid, by any method; an amount left "DUE" pays nothing and stays owed.
        const collected = round2(rows.reduce((s, d) => s + paidAt(d), 0));
        return { expected, collected, discrepancy: round2(collected - expected) };
    };
    const dispatchOut = (x) => {
        const route = state.milkRoutes.find((r) => r.id === x.routeId);
        const territory = route && (state.milkTerritories || []).find((t) => t.id === route.territoryId);
        const vehicle = state.milkVehicles.find((v) => v.id === x.vehicleId);
        const driver = state.milkDrivers.find((d) => d.id === x.driverId);
        const cash = cashOf(x);
        return {
            ...x,
            route: route ? { id: route.id, name: route.name, territory: territory ? { name: territory.name, type: territory.type } : null } : null,
            vehicle: vehicle ? { id: vehicle.id, vehicleNumber: vehicle.vehicleNumber, vehicleType: vehicle.vehicleType, capacity: vehicle.capacity } : null,
            driver: driver ? { id: driver.id, name: driver.name, phone: driver.phone, licenseNumber: driver.licenseNumber } : null,
            items: x.items.map((i) => ({ ...i, partner: partnerRef(i.partnerId), product: productRef(i.productId),
                                         variant: variantRef(i.productId, i.variantId) })),
            deliveries: state.milkDeliveries.filter((d) => d.dispatchId === x.id)
                .map((d) => ({ id: d.id, partnerId: d.partnerId, partner: partnerRef(d.partnerId), status: d.status })),
            // A last-mile trip goes delivery by delivery: its record carries no stop list.
            ...(x.deliveryMode === 'LAST_MILE' ? {} : { deliveryStops: x.status === 'PLANNED' || x.status === 'CANCELLED' ? [] : stopsOf(x) }),
            totalCashExpected: x.status === 'PLANNED' ? null : cash.expected,
            totalCashCollected: x.status === 'PLANNED' ? null : cash.collected,
            cashDiscrepancy: x.closedAt ? x.cashDiscrepancy : (x.status === 'PLANNED' ? null : cash.discrepancy),
        };
    };
    const visible = (ctx, x) => {
        const bound = boundPartner(ctx);
        if (!scope.storeIds(ctx, state).has(String(x.storeId))) return false;
        return bound === null || x.items.some((i) => i.partnerId === bound);
    };
    const dispatchOf = (ctx) => {
        const x = state.milkDispatches.find((d) => d.id === ctx.params.id);
        return x && visible(ctx, x) ? x : null;
    };

    // --- dispatches -----------------------------------------------------------------------------
    const dateWindow = (q) => {
        if (q.dateFilter === 'tomorrow') {
            const d = new Date();
            d.setDate(d.getDate() + 1);
            return [dayText(d), dayText(d)];
        }
        if (q.date) return [q.date, q.date];
        return [q.dateFrom || null, q.dateTo || null];
    };
    const scoped = (ctx) => {
        const q = ctx.query;
        const [from, to] = dateWindow(q);
        return state.milkDispatches.filter((x) => visible(ctx, x) && (!q.status || x.status === q.status)
            && (!q.shift || x.shift === q.shift) && (!from || x.date >= from) && (!to || x.date <= to));
    };

    router.get('/api/distribution/dispatches/summary', (ctx) => {
        const rows = scoped(ctx);
        // A partner's user sees its own litres and cash of each shared trip, never the other partners'.
        const bound = boundPartner(ctx);
        // The figures are litres: packs by their size, packs of no known size none (the list shows them in packs).
        const litresOf = (x) => (x.items || []).filter((i) => bound === null || i.partnerId === bound)
            .reduce((s, i) => s + knownLitresOf(state, i, i.quantity), 0);
        const byStatus = new Map();
        const byShift = new Map();
        for (const x of rows) {
            const s = byStatus.get(x.status) || { status: x.status, count: 0, liters: 0 };
            s.count += 1; s.liters += litresOf(x);
            byStatus.set(x.status, s);
            const h = byShift.get(x.shift) || { shift: x.shift, count: 0, liters: 0 };
            h.count += 1; h.liters += litresOf(x);
            byShift.set(x.shift, h);
        }
        const count = (status) => rows.filter((x) => x.status === status).length;
        const cash = rows.map((x) => cashOf(x, bound));
        return ok({
            totalCount: rows.length, totalLiters: rows.reduce((s, x) => s + litresOf(x), 0),
            totalExpectedToCollect: round2(cash.reduce((s, c) => s + c.expected, 0)),
            totalCollected: round2(cash.reduce((s, c) => s + c.collected, 0)),
            plannedCount: count('PLANNED'), inProgressCount: count('IN_PROGRESS'), completedCount: count('COMPLETED'),
            cancelledCount: count('CANCELLED'), byStatus: [...byStatus.values()], byShift: [...byShift.values()],
        });
    }, auth);

    router.get('/api/distribution/dispatches/available-demands', (ctx) => {
        const denied = factoryOnly(ctx);
        if (denied) return denied;
        const { routeId, date, shift } = ctx.query;
        if (!routeId || !date || !shift) return fail(400, 'routeId, date and shift are required');
        const partners = new Set(state.milkRouteStops.filter((s) => s.routeId === routeId).map((s) => s.partnerId));
        const rows = state.milkDemands.filter((d) => partners.has(d.partnerId) && d.date === date && d.shift === shift
            && (d.status === 'APPROVED' || d.status === 'MODIFIED') && !d.dispatchId);
        return ok(rows.map((d) => {
            const p = partnerOf(d.partnerId);
            return { ...d, partner: p ? { id: p.id, name: p.name } : null,
                     products: d.products.map((l) => ({ ...l, productName: l.productName || (productOf(l.productId) || {}).name || null,
                                                       variantName: l.variantName || (variantRef(l.productId, l.variantId) || {}).name || null })) };
        }));
    }, auth);

    router.get('/api/distribution/dispatches', (ctx) => ok(scoped(ctx).map(dispatchOut)), auth);

    router.get('/api/distribution/dispatches/:id', (ctx) => {
        const x = dispatchOf(ctx);
        return x ? ok(dispatchOut(x)) : fail(404, 'Dispatch not found');
    }, auth);

    router.post('/api/distribution/dispatches', (ctx) => {
        const denied = factoryOnly(ctx);
        if (denied) return denied;
        const body = ctx.body;
        const route = state.milkRoutes.find((r) => r.id === body.routeId);
        if (!route) return fail(400, 'Route not found');
        // A route runs in its own shift (one naming none runs in either): its trip is of that shift only.
        if (route.shift && route.shift !== body.shift) {
            return fail(400, `Route ${route.name} runs in the ${route.shift} shift, not ${body.shift}`,
                        { errorCode: 'ROUTE_SHIFT_MISMATCH', routeShift: route.shift, shift: body.shift });
        }
        const mode = body.deliveryMode;
        const items = body.items;
        if (mode !== 'PARTNER_PICKUP' && (body.vehicleId === null || body.driverId === null)) {
            return fail(400, 'vehicleId and driverId are required');
        }
        // Every line must come from an approved demand of that date and shift not yet on a dispatch.
        const open = (d) => d.date === body.date && d.shift === body.shift && (d.status === 'APPROVED' || d.status === 'MODIFIED');
        for (const i of items) {
            const p = partnerOf(i.partnerId);
            if (!p) return fail(400, `Partner ${i.partnerId} not found`);
            if (p.partnerType === 'AGENT' && i.crateQuantity > 0) return fail(400, `Agent ${p.name} cannot hold crates`);
            const mine = state.milkDemands.filter((d) => d.partnerId === i.partnerId && d.date === body.date && d.shift === body.shift);
            if (!mine.some((d) => open(d) && !d.dispatchId)) {
                return fail(400, mine.some((d) => d.dispatchId)
                    ? `The demand of ${p.name} for ${body.date} ${body.shift} is already dispatched`
                    : `${p.name} has no approved demand for ${body.date} ${body.shift}`);
            }
        }
        // The load in litres (a vehicle's capacity is litres): packs by their size.
        const total = items.reduce((s, i) => s + litresOfLine(state, i, i.quantity), 0);
        const vehicle = state.milkVehicles.find((v) => v.id === body.vehicleId);
        if (mode !== 'PARTNER_PICKUP' && body.vehicleId !== null && !vehicle) return fail(400, 'Vehicle not found');
        if (mode !== 'PARTNER_PICKUP' && body.driverId !== null && !state.milkDrivers.some((d) => d.id === body.driverId)) {
            return fail(400, 'Driver not found');
        }
        if (mode !== 'PARTNER_PICKUP' && vehicle && total > number(vehicle.capacity)) {
            return fail(400, 'Total quantity exceeds vehicle capacity');
        }
        // The crates each partner takes: the lines' crate counts.
        const crates = new Map();
        for (const i of items) if (i.crateQuantity > 0) crates.set(i.partnerId, (crates.get(i.partnerId) || 0) + i.crateQuantity);
        const crateTotal = [...crates.values()].reduce((s, n) => s + n, 0);
        if (crateTotal > 0 && issueRefusal(state, crateTotal)) {
            return fail(400, `Insufficient crate stock at factory: ${state.milkCrateStock.availableQuantity} available, ${crateTotal} needed`,
                        { errorCode: 'INSUFFICIENT_CRATE_STOCK', available: state.milkCrateStock.availableQuantity, required: crateTotal });
        }
        const id = seq(state.milkDispatches, 'DSP');
        const demands = state.milkDemands.filter((d) => open(d) && !d.dispatchId && items.some((i) => i.partnerId === d.partnerId));
        const x = {
            id, storeId: STORE_ID, routeId: route.id, shift: body.shift, date: body.date, deliveryMode: mode,
            vehicleId: mode === 'PARTNER_PICKUP' ? (body.vehicleId ?? null) : body.vehicleId, driverId: body.driverId ?? null,
            status: 'PLANNED', totalQuantity: total, startOdometer: null, endOdometer: null, routeDistance: route.distance ?? null,
            plannedStartTime: `${body.date}T${body.shift === 'MORNING' ? '05:00' : '15:00'}:00.000Z`, actualStartTime: null,
            actualEndTime: null, metadata: crates.size ? { cratesPerPartner: Object.fromEntries(crates) } : null,
            items: items.map((i, n) => {
                const demand = demands.find((d) => d.partnerId === i.partnerId);
                return { id: `${id}-${n + 1}`, demandId: demand.id, partnerId: i.partnerId,
                         productId: i.productId, variantId: i.variantId, quantity: i.quantity,
                         crateQuantity: i.crateQuantity, unit: i.unit,
                         sequence: n + 1, status: 'PENDING', createdAt: now(), updatedAt: now() };
            }),
            cashDiscrepancyReason: null, driverSettlementAmount: null, driverSettlementStatus: null, closedAt: null,
            closedBy: null, createdAt: now(), updatedAt: now(),
        };
        for (const d of demands) { d.dispatchId = id; d.status = 'DISPATCHED'; d.updatedAt = now(); }
        state.milkDispatches.push(x);
        for (const [partnerId, quantity] of crates) {
            recordCrates(state, ctx, { partnerId, transactionType: 'ISSUE', quantity, referenceId: id, transactionDate: x.date });
        }
        if (mode === 'PARTNER_PICKUP') {
            for (const partnerId of new Set(x.items.map((i) => i.partnerId))) {
                const lines = x.items.filter((i) => i.partnerId === partnerId);
                const demand = demands.find((d) => d.partnerId === partnerId);
                const priceOf = (i) => number(milk.demandPrice(state, demand, partnerId, i.productId, i.variantId));
                state.milkPickups.push({ id: seq(state.milkPickups, 'PK'), dispatchId: id, partnerId, status: 'SCHEDULED',
                                         date: x.date, shift: x.shift,
                                         scheduledTime: `${x.date}T${x.shift === 'EVENING' ? '17' : '06'}:00:00`,
                                         expectedGateAmount: round2(lines.reduce((s, i) => s + number(i.quantity) * priceOf(i), 0)) || null,
                                         paymentMethod: null, temperature: null, photoUrl: null, gatePaymentAmount: null,
                                         gatePaymentMethod: null, gatePaymentReceipt: null, acknowledgedAt: null,
                                         items: lines.map((i) => ({ id: `${i.id}-P`, dispatchItemId: i.id, productId: i.productId, variantId: i.variantId,
                                                                    quantityDispatched: i.quantity, quantityReceived: null, unit: i.unit })),
                                         createdAt: now(), updatedAt: now() });
            }
        }
        tellDriver(x, 'dispatch_created');
        return ok(dispatchOut(x), 'Dispatch created successfully');
    }, auth);

    // What a partner owes a litre of a dispatched line: the price on its demand, else its own price.
    const linePrice = (i) => number(milk.demandPrice(state, state.milkDemands.find((d) => d.id === i.demandId),
                                                     i.partnerId, i.productId, i.variantId));
    // What a demand's partner paid when it was made (a demand to be paid at creation, its amount taken at approval).
    const prepaidOf = (demand) => {
        const meta = (demand && demand.metadata) || {};
        return ['PAY_AT_CREATION', 'CASH'].includes(String(meta.paymentMode || '').toUpperCase())
            ? Math.max(0, number(meta.amountCollectedAtCreation)) : 0;
    };
    // The cash a delivery of this value still asks for once its prepaid share is taken off.
    const dueAt = (value, prepaid) => round2(Math.max(0, value - number(prepaid)));
    // The value of a delivery's goods: what was delivered at its price.
    const valueOf = (d) => round2(number(d.quantityDelivered) * number(d.unitPrice));
    // Crates a partner gives back against a dispatch.
    const returnCrates = (ctx, x, partnerId, quantity) => recordCrates(state, ctx, { partnerId, transactionType: 'RETURN', quantity, referenceId: x.id });
    // The crates issued with a dispatch that never left come back to the factory.
    const takeBackCrates = (ctx, x) => {
        const out = new Map();
        for (const t of state.milkCrateTransactions.filter((y) => y.referenceId === x.id)) {
            const sign = t.transactionType === 'ISSUE' ? 1 : t.transactionType === 'RETURN' ? -1 : 0;
            out.set(t.partnerId, (out.get(t.partnerId) || 0) + sign * t.quantity);
        }
        for (const [partnerId, quantity] of out) {
            if (quantity > 0) recordCrates(state, ctx, { partnerId, transactionType: 'RETURN', quantity, referenceId: x.id, reason: 'Dispatch cancelled' });
        }
    };

    const lifecycle = (path, run) => router.put(`/api/distribution/dispatches/:id/${path}`, (ctx) => {
        const denied = factoryOnly(ctx);
        if (denied) return denied;
        const x = dispatchOf(ctx);
        if (!x) return fail(404, 'Dispatch not found');
        const reply = run(x, ctx.body, ctx);
        if (reply) return reply;
        x.updatedAt = now();
        if (path === 'start') tellDriver(x, 'vehicle_departed');
        else if (path === 'cancel') tellDriver(x, 'milk_dispatch_cancelled');
        return ok(dispatchOut(x), `Dispatch ${path === 'start' ? 'started' : path === 'complete' ? 'completed' : 'cancelled'} successfully`);
    }, auth);

    lifecycle('start', (x, body) => {
        if (x.status !== 'PLANNED') return fail(400, 'Only PLANNED dispatches can be started');
        if (x.deliveryMode === 'PARTNER_PICKUP') return fail(400, 'A partner pickup is not driven');
        x.status = 'IN_PROGRESS';
        x.startOdometer = body.startOdometer ?? null;
        x.actualStartTime = now();
        // What a demand paid at creation covers is owed no more at the stop: each line takes its share in turn.
        const prepaidLeft = new Map();
        x.items.forEach((i) => {
            const price = linePrice(i);
            if (!prepaidLeft.has(i.demandId)) prepaidLeft.set(i.demandId, prepaidOf(state.milkDemands.find((d) => d.id === i.demandId)));
            const prepaid = round2(Math.min(prepaidLeft.get(i.demandId), i.quantity * price));
            prepaidLeft.set(i.demandId, round2(prepaidLeft.get(i.demandId) - prepaid));
            state.milkDeliveries.push({ id: `DL-${i.id}`, dispatchId: x.id, dispatchItemId: i.id, partnerId: i.partnerId,
                                        productId: i.productId, variantId: i.variantId, sequence: i.sequence,
                                        quantityDispatched: i.quantity, quantityDelivered: null, status: 'PENDING',
                                        cratesReturned: 0, failureReason: null, unitPrice: price, prepaidAmount: prepaid,
                                        expectedAmount: dueAt(i.quantity * price, prepaid),
                                        cash: null, createdAt: now(), updatedAt: now() });
        });
        const vehicle = state.milkVehicles.find((v) => v.id === x.vehicleId);
        if (vehicle) vehicle.status = 'IN_USE';
        return null;
    });
    lifecycle('complete', (x, body, ctx) => {
        if (x.status !== 'IN_PROGRESS') return fail(400, 'Only IN_PROGRESS dispatches can be completed');
        if (body.endOdometer !== undefined && x.startOdometer !== null && body.endOdometer <= x.startOdometer) {
            return fail(400, 'End odometer must be greater than start odometer');
        }
        // A partner hands back no more crates than it holds.
        for (const [partnerId, quantity] of Object.entries(body.cratesReturnedPerPartner || {})) {
            const held = Math.max(0, heldCrates(state, Number(partnerId)));
            if (quantity > held) {
                const p = partnerOf(Number(partnerId));
                return fail(400, `${p ? p.name : `Partner ${partnerId}`} holds ${held} crates; ${quantity} cannot be returned`);
            }
        }
        x.status = 'COMPLETED';
        x.endOdometer = body.endOdometer ?? null;
        x.actualEndTime = now();
        x.metadata = { ...(x.metadata || {}), cratesReturnedPerPartner: body.cratesReturnedPerPartner || {} };
        for (const [partnerId, quantity] of Object.entries(body.cratesReturnedPerPartner || {})) {
            if (quantity > 0) returnCrates(ctx, x, Number(partnerId), quantity);
        }
        for (const d of state.milkDeliveries.filter((y) => y.dispatchId === x.id && y.status !== 'DELIVERED' && y.status !== 'PARTIAL')) {
            if (d.status !== 'FAILED') d.status = 'RETURNED';
        }
        const vehicle = state.milkVehicles.find((v) => v.id === x.vehicleId);
        if (vehicle) vehicle.status = 'AVAILABLE';
        return null;
    });
    lifecycle('cancel', (x, body, ctx) => {
        if (x.status !== 'PLANNED') return fail(400, 'Only PLANNED dispatches can be cancelled');
        x.status = 'CANCELLED';
        for (const d of state.milkDemands.filter((y) => y.dispatchId === x.id)) { d.dispatchId = null; d.status = 'APPROVED'; }
        takeBackCrates(ctx, x);
        return null;
    });

    router.delete('/api/distribution/dispatches/:id', (ctx) => {
        const denied = factoryOnly(ctx);
        if (denied) return denied;
        const x = dispatchOf(ctx);
        if (!x) return fail(404, 'Dispatch not found');
        const pickup = x.deliveryMode === 'PARTNER_PICKUP' && x.status !== 'COMPLETED';
        if (!pickup && x.status !== 'PLANNED' && x.status !== 'CANCELLED') return fail(400, 'This dispatch cannot be deleted');
        if (x.status === 'PLANNED') takeBackCrates(ctx, x);
        for (const d of state.milkDemands.filter((y) => y.dispatchId === x.id)) { d.dispatchId = null; d.status = 'APPROVED'; }
        state.milkDispatches = state.milkDispatches.filter((y) => y !== x);
        return ok(null, 'Dispatch deleted successfully');
    }, auth);

    router.post('/api/distribution/dispatches/:id/optimize', (ctx) => {
        const denied = factoryOnly(ctx);
        if (denied) return denied;
        const x = dispatchOf(ctx);
        if (!x) return fail(404, 'Dispatch not found');
        if (x.status !== 'PLANNED') return fail(400, 'Only PLANNED dispatches can be optimised');
        // Nearest first: the route's stop order, partners without a stop last.
        const order = (partnerId) => {
            const s = state.milkRouteStops.find((y) => y.routeId === x.routeId && y.partnerId === partnerId);
            return s ? s.sequence : 1000 + partnerId;
        };
        x.items.sort((a, b) => order(a.partnerId) - order(b.partnerId));
        x.items.forEach((i, n) => { i.sequence = n + 1; });
        x.metadata = { ...(x.metadata || {}), optimizedAt: now() };
        return ok({ dispatchId: x.id, timeSavings: 12, distanceSavings: 3.4 }, 'Route optimized successfully');
    }, auth);

    // --- stops and deliveries -------------------------------------------------------------------
    const inProgress = (ctx) => {
        if (ctx.body && ctx.body.storeId !== undefined) {
            const refused = scope.store(ctx, state, ctx.body.storeId);
            if (refused) return [null, refused];
        }
        const x = dispatchOf(ctx);
        if (!x) return [null, fail(404, 'Dispatch not found')];
        if (x.status !== 'IN_PROGRESS') return [null, fail(400, 'The dispatch is not in progress')];
        return [x, null];
    };
    const stopRows = (x, partnerId) => state.milkDeliveries.filter((d) => d.dispatchId === x.id && d.partnerId === Number(partnerId));

    // A seeded GRN's line names its value instead of a price.
    const priceOfSeed = (d) => (number(d.quantityDelivered) ? number(d.expectedAmount) / number(d.quantityDelivered) : 0);
    // A delivery's unit is its dispatch line's: a GRN counts packs in packs and litres in litres.
    const unitOfDelivery = (x, d) => {
        const item = (x.items || []).find((i) => i.id === d.dispatchItemId);
        return (item && item.unit) || 'L';
    };
    const grnFor = (x, partnerId, deliveries) => {
        const cfg = state.milkGrnConfig;
        const id = seq(state.milkGrns, 'G');
        const autoForce = new Date(Date.now() + number(cfg.autoForceHours || 24) * 3600 * 1000).toISOString();
        const g = {
            id, grnNumber: `GRN-${id.slice(1)}`, dispatchId: x.id, deliveryId: deliveries[0] ? deliveries[0].id : null,
            pickupId: null, partnerId: Number(partnerId), status: 'PENDING', mode: cfg.defaultMode || 'STRICT',
            createdAt: now(), receivedAt: null, receivedBy: null, otpCode: null, otpVerified: false, otpSentAt: null,
            otpVerifiedAt: null, disputeRaisedAt: null, disputeResolvedAt: null, autoForceAt: autoForce,
            disputeWindowHours: cfg.disputeWindowHours ?? 48, dispute: null, metadata: null, storeId: STORE_ID,
            totalAmount: round2(deliveries.reduce((s, d) => s + number(d.quantityDelivered ?? d.quantityDispatched) * number(d.unitPrice ?? priceOfSeed(d)), 0)),
            items: deliveries.map((d, n) => ({ id: `${id}-${n + 1}`, grnId: id, deliveryId: d.id, unitPrice: number(d.unitPrice ?? priceOfSeed(d)),
                                               productId: d.productId, variantId: d.variantId,
                                               batchId: null, batchNumber: null, quantityDispatched: number(d.quantityDelivered ?? d.quantityDispatched),
                                               quantityReceived: null, quantityAccepted: null, quantityRejected: null,
                                               unit: unitOfDelivery(x, d), status: 'PENDING', rejectionReason: null, metadata: null })),
        };
        state.milkGrns.push(g);
        return g;
    };
    // A pending GRN of a partner, as a delivery leaves one (a control route, not the API of the server): {"partnerId" (1),
    // "mode" ("STRICT"), "otpCode", "received" (false)}: one line of 40 L of Toned Milk 1 L at the price of the partner; a STRICT one with its
    // OTP sent (the code given, else a new one, in the OTP log).
    control['POST /__control/seedGrn'] = (ctx) => {
        const body = ctx && ctx.body && typeof ctx.body === 'object' && !Array.isArray(ctx.body) ? ctx.body : {};
        const partnerId = Number(body.partnerId ?? 1);
        if (!partnerOf(partnerId)) return fail(404, 'Partner not found');
        const price = milk.partnerPrice(state, partnerId, 3, 302) ?? 0;
        const g = grnFor({ id: null }, partnerId, [{ id: null, productId: 3, variantId: 302, quantityDelivered: 40, expectedAmount: 40 * price }]);
        g.mode = body.mode === 'AUTO' ? 'AUTO' : 'STRICT';
        // "received": true: taken in at once, every litre accepted (stock the partner holds).
        if (body.received === true) {
            applyItems(g, []);
            g.status = 'RECEIVED';
            g.receivedAt = now();
            return ok({ id: g.id, otpCode: null });
        }
        if (g.mode === 'STRICT') {
            g.otpCode = typeof body.otpCode === 'string' && /^\d{6}$/.test(body.otpCode) ? body.otpCode : otp();
            g.otpSentAt = now();
            logOtp('GRN', g.id, g.otpCode);
        }
        return ok({ id: g.id, otpCode: g.otpCode });
    };
    const fulfil = (x, partnerId) => {
        for (const d of state.milkDemands.filter((y) => y.dispatchId === x.id && y.partnerId === Number(partnerId))) {
            d.status = 'FULFILLED';
            d.updatedAt = now();
        }
    };

    router.put('/api/distribution/dispatches/:id/stops/arrive', (ctx) => {
        const denied = factoryOnly(ctx);
        if (denied) return denied;
        const [x, refusal] = inProgress(ctx);
        if (refusal) return refusal;
        const rows = stopRows(x, ctx.body.partnerId).filter((d) => d.status === 'PENDING');
        if (!rows.length) return fail(400, 'No pending deliveries at this stop');
        rows.forEach((d) => { d.status = 'ARRIVED'; d.arrivedAt = now(); });
        return ok(null, 'Stop marked as arrived');
    }, auth);

    router.post('/api/distribution/dispatches/:id/stops/deliver', (ctx) => {
        const denied = factoryOnly(ctx);
        if (denied) return denied;
        const [x, refusal] = inProgress(ctx);
        if (refusal) return refusal;
        const body = ctx.body;
        const rows = stopRows(x, body.partnerId).filter((d) => d.status === 'PENDING' || d.status === 'ARRIVED');
        if (!rows.length) return fail(400, 'Nothing to deliver at this stop');
        for (const i of body.items) {
            if (!rows.some((d) => d.id === i.deliveryId)) return fail(400, `Delivery ${i.deliveryId} is not open at this stop`);
        }
        for (const d of rows) {
            const entry = body.items.find((i) => i.deliveryId === d.id);
            const q = entry ? entry.quantityDelivered : d.quantityDispatched;
            if (q < 0 || q > d.quantityDispatched) return fail(400, 'Delivered quantity must lie between 0 and the dispatched quantity');
            d.quantityDelivered = q;
            d.expectedAmount = dueAt(valueOf(d), d.prepaidAmount);
            d.status = q < d.quantityDispatched ? 'PARTIAL' : 'DELIVERED';
            d.deliveredAt = now();
            postToPartner(d.partnerId, valueOf(d), 'DELIVERY', d.id);
        }
        if (body.cratesReturned) {
            rows[0].cratesReturned = body.cratesReturned;
            returnCrates(ctx, x, body.partnerId, body.cratesReturned);
        }
        const grn = grnFor(x, body.partnerId, rows);
        fulfil(x, body.partnerId);
        tellDriver(x, 'delivery_confirmed', body.partnerId);
        return ok({ grnId: grn.id }, 'Stop delivered');
    }, auth);

    router.post('/api/distribution/dispatches/:id/stops/failed', (ctx) => {
        const denied = factoryOnly(ctx);
        if (denied) return denied;
        const [x, refusal] = inProgress(ctx);
        if (refusal) return refusal;
        const body = ctx.body;
        if (!body.failureReason.trim()) return fail(400, 'failureReason is required');
        const rows = stopRows(x, body.partnerId).filter((d) => !['DELIVERED', 'PARTIAL', 'FAILED', 'RETURNED'].includes(d.status));
        if (!rows.length) return fail(400, 'Nothing open at this stop');
        rows.forEach((d) => { d.status = 'FAILED'; d.failureReason = body.failureReason; });
        tellDriver(x, 'milk_delivery_failed', body.partnerId);
        return ok(null, 'Stop marked as failed');
    }, auth);

    router.post('/api/distribution/dispatches/:id/stops/otp/send', (ctx) => {
        const [x, refusal] = inProgress(ctx);
        if (refusal) return refusal;
        const body = ctx.body;
        const bound = boundPartner(ctx);
        if (bound !== null && Number(body.partnerId) !== bound) return fail(403, 'Not your stop');
        if (!stopRows(x, body.partnerId).length) return fail(404, 'Stop not found');
        const code = otp();
        logOtp('STOP', `${x.id}:${body.partnerId}`, code);
        return ok({ otpCode: code }, 'OTP generated');
    }, auth);

    const deliveryOf = (ctx) => {
        const d = state.milkDeliveries.find((y) => y.id === ctx.params.id);
        if (!d) return null;
        const x = state.milkDispatches.find((y) => y.id === d.dispatchId);
        return x && visible(ctx, x) ? d : null;
    };
    router.get('/api/distribution/deliveries', (ctx) => {
        const x = state.milkDispatches.find((y) => y.id === ctx.query.dispatchId);
        if (!x || !visible(ctx, x)) return fail(404, 'Dispatch not found');
        const bound = boundPartner(ctx);
        return ok(state.milkDeliveries.filter((d) => d.dispatchId === x.id && (bound === null || d.partnerId === bound)).map(deliveryOut));
    }, auth);
    router.put('/api/distribution/deliveries/:id/arrive', (ctx) => {
        const denied = factoryOnly(ctx);
        if (denied) return denied;
        const d = deliveryOf(ctx);
        if (!d) return fail(404, 'Delivery not found');
        if (d.status !== 'PENDING') return fail(400, 'Only PENDING deliveries can be arrived');
        d.status = 'ARRIVED';
        return ok(deliveryOut(d), 'Marked as arrived');
    }, auth);
    router.put('/api/distribution/deliveries/:id/deliver', (ctx) => {
        const denied = factoryOnly(ctx);
        if (denied) return denied;
        const d = deliveryOf(ctx);
        if (!d) return fail(404, 'Delivery not found');
        if (d.status !== 'PENDING' && d.status !== 'ARRIVED') return fail(400, 'This delivery is closed');
        const body = ctx.body;
        d.status = 'DELIVERED';
        d.quantityDelivered = d.quantityDispatched;
        d.expectedAmount = dueAt(valueOf(d), d.prepaidAmount);
        postToPartner(d.partnerId, valueOf(d), 'DELIVERY', d.id);
        const x = state.milkDispatches.find((y) => y.id === d.dispatchId);
        if (body.cratesReturned) {
            d.cratesReturned = body.cratesReturned;
            returnCrates(ctx, x, d.partnerId, body.cratesReturned);
        }
        grnFor(x, d.partnerId, [d]);
        fulfil(x, d.partnerId);
        tellDriver(x, 'delivery_confirmed', d.partnerId);
        return ok(deliveryOut(d), 'Marked as delivered');
    }, auth);
    router.post('/api/distribution/deliveries/:id/pod/otp/send', (ctx) => {
        const d = deliveryOf(ctx);
        if (!d) return fail(404, 'Delivery not found');
        const code = otp();
        logOtp('POD', d.id, code);
        // The proof of delivery it starts is kept on the delivery (its GRN shows it).
        d.pods = [...(d.pods || []), { podType: 'OTP', otpVerified: false, photoUrl: null, capturedAt: now() }];
        return ok({ otpCode: code }, 'OTP generated');
    }, auth);
    router.post('/api/distribution/deliveries/:id/cash', (ctx) => {
        const denied = factoryOnly(ctx);
        if (denied) return denied;
        const d = deliveryOf(ctx);
        if (!d) return fail(404, 'Delivery not found');
        if (d.status !== 'DELIVERED' && d.status !== 'PARTIAL') return fail(400, 'Cash is recorded after delivery');
        const body = ctx.body;
        // Cash recorded again replaces the earlier figure: only the difference moves the balance.
        // An amount left "DUE" is accounted for at the stop but paid nothing: the balance keeps it.
        const before = paidAt(d);
        d.cash = { amountCollected: body.amountCollected, paymentMethod: body.paymentMethod, notes: body.notes ?? null,
                   collectionTimestamp: now() };
        postToPartner(d.partnerId, -(paidAt(d) - before), 'PAYMENT', d.id, body.paymentMethod);
        return ok(deliveryOut(d), 'Cash recorded successfully');
    }, auth);

    // --- trips ----------------------------------------------------------------------------------
    const tripOf = (ctx) => {
        const denied = factoryOnly(ctx);
        if (denied) return [null, denied];
        const x = state.milkDispatches.find((y) => y.id === ctx.params.id);
        return x && visible(ctx, x) ? [x, null] : [null, fail(404, 'Dispatch not found')];
    };
    const tripDetails = (x) => {
        const cash = cashOf(x);
        const rows = state.milkDeliveries.filter((d) => d.dispatchId === x.id);
        const done = rows.length > 0 && rows.every((d) => ['DELIVERED', 'PARTIAL', 'FAILED', 'RETURNED'].includes(d.status));
        return {
            dispatch: dispatchOut(x), expectedCash: cash.expected, collectedCash: cash.collected, discrepancy: cash.discrepancy,
            deliveries: rows.map((d) => ({ deliveryId: d.id, partnerName: (partnerOf(d.partnerId) || {}).name || null,
                                           quantityDelivered: d.quantityDelivered, expectedAmount: d.expectedAmount,
                                           cashCollected: d.cash ? d.cash.amountCollected : null,
                                           paymentMethod: d.cash ? d.cash.paymentMethod : null,
                                           collectionTimestamp: d.cash ? d.cash.collectionTimestamp : null })),
            ...(x.deliveryMode === 'LAST_MILE' ? {} : { deliveryStops: stopsOf(x) }),
            status: { allDeliveriesCompleted: done, canClose: x.status === 'COMPLETED' && !x.closedAt,
                      hasCashDiscrepancy: Math.abs(cash.discrepancy) > 0.01 },
        };
    };
    router.get('/api/distribution/trips/:id/details', (ctx) => {
        const [x, refusal] = tripOf(ctx);
        return refusal || ok(tripDetails(x));
    }, auth);
    router.put('/api/distribution/trips/:id/close', (ctx) => {
        const [x, refusal] = tripOf(ctx);
        if (refusal) return refusal;
        if (x.closedAt) return fail(400, 'This trip is already closed');
        if (x.status !== 'COMPLETED') return fail(400, 'Only a completed dispatch can be closed');
        const body = ctx.body;
        const cash = cashOf(x);
        const discrepancy = cash.discrepancy;
        const reason = body.cashDiscrepancyReason || '';
        if (Math.abs(discrepancy) > 1 && !reason) return fail(400, 'A reason is required for a cash discrepancy');
        if (x.startOdometer !== null && body.endOdometer <= x.startOdometer) {
            return fail(400, 'End odometer must be greater than start odometer');
        }
        x.closedAt = now();
        x.closedBy = ctx.session ? String(ctx.session.userId) : null;
        x.cashDiscrepancy = discrepancy;
        x.cashDiscrepancyReason = reason || null;
        x.totalCashCollectedAtClose = cash.collected;
        x.endOdometer = body.endOdometer;
        x.driverSettlementStatus = 'PENDING';
        if (Math.abs(discrepancy) > 1) x.status = 'CASH_DISCREPANCY';
        tellDriver(x, 'milk_trip_closed');
        return ok(tripDetails(x), 'Trip closed successfully');
    }, auth);
    router.post('/api/distribution/trips/:id/settle', (ctx) => {
        const [x, refusal] = tripOf(ctx);
        if (refusal) return refusal;
        if (!x.closedAt) return fail(400, 'Close the trip before settling the driver');
        if (x.driverSettlementStatus === 'SETTLED') return fail(400, 'The driver is already settled for this trip');
        const body = ctx.body;
        if (body.settlementType !== 'CASH_SETTLEMENT' && !body.referenceNumber) {
            return fail(400, 'A reference number is required for a bank or wallet settlement');
        }
        // The settlement books the amount the request names: what the driver hands over is the client's to
        // work out (the cash in hand, not what went by UPI or card).
        x.driverSettlementAmount = body.settlementAmount;
        x.driverSettlementStatus = 'SETTLED';
        x.settlement = { type: body.settlementType, referenceNumber: body.referenceNumber ?? null, notes: body.notes ?? null, at: now() };
        return ok(tripDetails(x), 'Settlement processed successfully');
    }, auth);
    router.get('/api/distribution/reports/cash-reconciliation', (ctx) => {
        const denied = factoryOnly(ctx);
        if (denied) return denied;
        const { startDate, endDate } = ctx.query;
        // The trips closed in the period (by the day they were closed).
        const closedOn = (x) => String(x.closedAt).slice(0, 10);
        const rows = state.milkDispatches.filter((x) => x.closedAt && (!startDate || closedOn(x) >= startDate) && (!endDate || closedOn(x) <= endDate));
        const trips = rows.map((x) => {
            const cash = cashOf(x);
            return { dispatchId: x.id, date: x.date, routeName: (state.milkRoutes.find((r) => r.id === x.routeId) || {}).name || null,
                     driverName: (state.milkDrivers.find((d) => d.id === x.driverId) || {}).name || null,
                     cashCollected: x.totalCashCollectedAtClose ?? cash.collected, expectedCash: cash.expected,
                     discrepancy: x.cashDiscrepancy, settlementStatus: x.driverSettlementStatus === 'SETTLED' ? 'COMPLETED' : (x.driverSettlementStatus || 'PENDING') };
        });
        const settled = trips.filter((t) => t.settlementStatus === 'COMPLETED').length;
        return ok({ totalTripsClosed: trips.length, totalCashCollected: round2(trips.reduce((s, t) => s + number(t.cashCollected), 0)),
                    totalCashExpected: round2(trips.reduce((s, t) => s + number(t.expectedCash), 0)),
                    totalDiscrepancies: trips.filter((t) => Math.abs(number(t.discrepancy)) > 0.005).length,
                    settlementCompletionRate: trips.length ? round2((settled / trips.length) * 100) : 0, trips });
    }, auth);

    // --- pickups --------------------------------------------------------------------------------
    const pickupOut = (p) => ({ ...p, partner: partnerRef(p.partnerId),
                                items: p.items.map((i) => ({ ...i, product: productRef(i.productId), variant: variantRef(i.productId, i.variantId) })),
                                grnId: (state.milkGrns.find((g) => g.pickupId === p.id) || {}).id || null });
    // A pickup belongs to the store of its dispatch.
    const inStores = (ctx, p) => {
        const x = state.milkDispatches.find((y) => y.id === p.dispatchId);
        return !!x && scope.storeIds(ctx, state).has(String(x.storeId));
    };
    const pickupOf = (ctx) => {
        if (ctx.body && ctx.body.storeId !== undefined && scope.store(ctx, state, ctx.body.storeId)) return null;
        const p = state.milkPickups.find((y) => y.id === ctx.params.id && inStores(ctx, y));
        const bound = boundPartner(ctx);
        return p && (bound === null || p.partnerId === bound) ? p : null;
    };
    router.get('/api/distribution/pickups/queue', (ctx) => {
        const denied = factoryOnly(ctx);
        if (denied) return denied;
        const q = ctx.query;
        const search = String(q.search || '').toLowerCase();
        const rows = state.milkPickups.filter((p) => inStores(ctx, p) && (!q.date || p.date === q.date) && (!q.status || p.status === q.status)
            && (!search || String((partnerOf(p.partnerId) || {}).name || '').toLowerCase().includes(search)
                || p.id.toLowerCase().includes(search) || String(p.dispatchId).toLowerCase().includes(search)));
        return ok(rows.map(pickupOut));
    }, auth);
    router.get('/api/distribution/pickups', (ctx) => {
        const q = ctx.query;
        const bound = boundPartner(ctx);
        if (bound !== null && q.partnerId && Number(q.partnerId) !== bound) return fail(403, 'Not your pickups');
        const rows = state.milkPickups.filter((p) => inStores(ctx, p) && (bound === null || p.partnerId === bound)
            && (!q.dispatchId || p.dispatchId === q.dispatchId) && (!q.partnerId || String(p.partnerId) === String(q.partnerId))
            && (!q.status || p.status === q.status) && (!q.date || p.date === q.date));
        return ok(rows.map(pickupOut));
    }, auth);
    router.post('/api/distribution/pickups/acknowledge', (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        const bound = boundPartner(ctx);
        if (bound !== null && body.partnerId !== bound) return fail(403, 'A partner acknowledges only its own pickup');
        const dispatch = state.milkDispatches.find((x) => x.id === body.dispatchId && x.storeId === body.storeId);
        if (!dispatch || dispatch.deliveryMode !== 'PARTNER_PICKUP') return fail(404, 'Pickup dispatch not found');
        const partnerId = body.partnerId;
        const p = state.milkPickups.find((y) => y.dispatchId === dispatch.id && y.partnerId === partnerId);
        if (!p) return fail(404, 'No pickup for this partner on this dispatch');
        if (p.status !== 'SCHEDULED') return fail(400, 'This pickup is already acknowledged');
        const method = body.paymentMethod;
        if (method === 'PAID_AT_GATE' && body.gatePaymentAmount === undefined) return fail(400, 'gatePaymentAmount must be above 0');
        const items = body.items || [];
        for (const e of items) {
            const i = p.items.find((y) => y.dispatchItemId === e.dispatchItemId);
            if (!i) return fail(400, `Item ${e.dispatchItemId} is not on this pickup`);
            if (e.quantityReceived > i.quantityDispatched) return fail(400, 'Received quantity exceeds the dispatched quantity');
        }
        for (const i of p.items) {
            const e = items.find((y) => y.dispatchItemId === i.dispatchItemId);
            i.quantityReceived = e ? e.quantityReceived : i.quantityDispatched;
        }
        p.status = 'ACKNOWLEDGED';
        p.temperature = body.temperature ?? null;
        p.photoUrl = body.photoUrl ?? null;
        p.paymentMethod = method;
        if (method === 'PAID_AT_GATE') {
            p.gatePaymentAmount = Number(body.gatePaymentAmount);
            p.gatePaymentMethod = body.gatePaymentMethod || 'CASH';
            p.gatePaymentReceipt = body.gatePaymentReceipt ?? null;
        }
        // The crates handed over were issued with the dispatch; those brought back return to the factory.
        p.cratesGiven = body.cratesGiven || 0;
        p.cratesReturned = body.cratesReturned || 0;
        if (p.cratesReturned) returnCrates(ctx, dispatch, partnerId, p.cratesReturned);
        p.acknowledgedAt = now();
        p.acknowledgedBy = bound !== null ? 'PARTNER' : 'COUNTER';
        return ok(pickupOut(p), 'Pickup acknowledged successfully');
    }, auth);
    router.put('/api/distribution/pickups/:id/verify', (ctx) => {
        const denied = factoryOnly(ctx);
        if (denied) return denied;
        const p = pickupOf(ctx);
        if (!p) return fail(404, 'Pickup not found');
        if (p.status !== 'ACKNOWLEDGED') return fail(400, 'The partner has not acknowledged this pickup yet');
        p.status = 'VERIFIED';
        p.verifiedAt = now();
        const cfg = state.milkGrnConfig;
        const id = seq(state.milkGrns, 'G');
        state.milkGrns.push({ id, grnNumber: `GRN-${id.slice(1)}`, dispatchId: p.dispatchId, deliveryId: null, pickupId: p.id,
                              partnerId: p.partnerId, status: 'PENDING', mode: cfg.defaultMode || 'STRICT', createdAt: now(),
                              receivedAt: null, receivedBy: null, otpCode: null, otpVerified: false, otpSentAt: null,
                              otpVerifiedAt: null, disputeRaisedAt: null, disputeResolvedAt: null,
                              autoForceAt: new Date(Date.now() + number(cfg.autoForceHours || 24) * 3600 * 1000).toISOString(),
                              disputeWindowHours: cfg.disputeWindowHours ?? 48, dispute: null, metadata: null, storeId: STORE_ID,
                              items: p.items.map((i, n) => ({ id: `${id}-${n + 1}`, grnId: id, productId: i.productId, variantId: i.variantId,
                                                              quantityDispatched: i.quantityReceived ?? i.quantityDispatched, unit: i.unit || 'L',
                                                              status: 'PENDING' })) });
        fulfil(state.milkDispatches.find((x) => x.id === p.dispatchId) || { id: null }, p.partnerId);
        return ok(pickupOut(p), 'Pickup verified successfully');
    }, auth);
    router.post('/api/distribution/pickups/:id/payment', (ctx) => {
        const denied = factoryOnly(ctx);
        if (denied) return denied;
        const p = pickupOf(ctx);
        if (!p) return fail(404, 'Pickup not found');
        const body = ctx.body;
        const amount = body.amount;
        const method = body.paymentMethod;
        p.payments = [...(p.payments || []), { amount, paymentMethod: method, receiptNumber: body.receiptNumber ?? null, at: now() }];
        p.paymentMethod = 'PAID_AT_GATE';
        p.gatePaymentAmount = amount;
        p.gatePaymentMethod = method;
        p.gatePaymentReceipt = body.receiptNumber ?? null;
        return ok(pickupOut(p), 'Payment recorded successfully');
    }, auth);

    // --- GRNs -----------------------------------------------------------------------------------
    const grnOut = (g) => {
        const p = partnerOf(g.partnerId);
        const delivery = state.milkDeliveries.find((d) => d.id === g.deliveryId);
        return { ...g, otpCode: null, partner: p ? { id: p.id, name: p.name } : null,
                 items: g.items.map((i) => ({ ...i, product: productRef(i.productId), variant: variantRef(i.productId, i.variantId) })),
                 delivery: delivery ? { id: delivery.id, status: delivery.status, pods: delivery.pods || [] } : null };
    };
    const grnOf = (ctx) => {
        const storeId = (ctx.body && ctx.body.storeId) ?? ctx.query.storeId;
        if (storeId !== undefined && scope.store(ctx, state, storeId)) return null;
        const g = state.milkGrns.find((y) => y.id === ctx.params.id && scope.storeIds(ctx, state).has(String(y.storeId)));
        const bound = boundPartner(ctx);
        return g && (bound === null || g.partnerId === bound) ? g : null;
    };
    router.get('/api/distribution/grns', (ctx) => {
        const q = ctx.query;
        if (q.storeId !== undefined) {
            const refused = scope.store(ctx, state, q.storeId);
            if (refused) return refused;
        }
        const bound = boundPartner(ctx);
        if (bound !== null && (!q.partnerId || Number(q.partnerId) !== bound) && !q.pickupId) {
            return fail(403, 'A partner lists only its own GRNs');
        }
        const stores = scope.storeIds(ctx, state);
        const rows = state.milkGrns.filter((g) => stores.has(String(g.storeId)) && (!q.storeId || g.storeId === q.storeId)
            && (bound === null || g.partnerId === bound)
            && (!q.partnerId || String(g.partnerId) === String(q.partnerId)) && (!q.pickupId || g.pickupId === q.pickupId)
            && (!q.status || g.status === q.status) && (!q.mode || g.mode === q.mode)
            && (!q.startDate || g.createdAt.slice(0, 10) >= q.startDate) && (!q.endDate || g.createdAt.slice(0, 10) <= q.endDate))
            .slice().reverse();
        const page = q.page ? Number(q.page) : 1;
        const limit = q.limit ? Number(q.limit) : PAGE;
        const totalPages = Math.max(1, Math.ceil(rows.length / limit));
        return ok({ data: rows.slice((page - 1) * limit, page * limit).map(grnOut), currentPage: page, totalPages });
    }, auth);
    router.get('/api/distribution/grns/:id', (ctx) => {
        const g = grnOf(ctx);
        return g ? ok(grnOut(g)) : fail(404, 'GRN not found');
    }, auth);
    router.post('/api/distribution/grns/:id/otp/send', (ctx) => {
        const g = grnOf(ctx);
        if (!g) return fail(404, 'GRN not found');
        if (g.status !== 'PENDING') return fail(400, 'Only a PENDING GRN takes an OTP');
        if (g.mode !== 'STRICT') return fail(400, 'Only a STRICT GRN takes an OTP');
        g.otpCode = otp();
        g.otpSentAt = now();
        logOtp('GRN', g.id, g.otpCode);
        return ok(null, 'OTP sent successfully');
    }, auth);
    const applyItems = (g, items) => {
        for (const i of g.items) {
            const e = (Array.isArray(items) ? items : []).find((y) => String(y.grnItemId) === String(i.id));
            i.quantityReceived = e && Number.isFinite(Number(e.quantityReceived)) ? Number(e.quantityReceived) : i.quantityDispatched;
            i.quantityAccepted = e && Number.isFinite(Number(e.quantityAccepted)) ? Number(e.quantityAccepted) : i.quantityReceived;
            i.quantityRejected = e && Number.isFinite(Number(e.quantityRejected)) ? Number(e.quantityRejected) : 0;
            i.rejectionReason = e && typeof e.rejectionReason === 'string' ? e.rejectionReason : null;
            i.status = 'RECEIVED';
        }
        settleGrn(g);
    };
    // What a GRN's partner owes for it: the accepted litres at each line's price. The milk it rejects was debited
    // with its delivery, so the rejection is credited back (once, on the ledger) and the invoice follows.
    const itemPrice = (g, i) => {
        if (i.unitPrice !== undefined && i.unitPrice !== null) return number(i.unitPrice);
        const d = state.milkDeliveries.find((y) => y.id === (i.deliveryId || g.deliveryId));
        return number(d && d.unitPrice);
    };
    const settleGrn = (g) => {
        const rejected = round2(g.items.reduce((s, i) => s + number(i.quantityRejected) * itemPrice(g, i), 0));
        g.totalAmount = round2(g.items.reduce((s, i) => s + number(i.quantityAccepted ?? i.quantityDispatched) * itemPrice(g, i), 0));
        g.rejectedAmount = rejected;
        if (g.deliveryId && rejected > 0) postToPartner(g.partnerId, -rejected, 'GRN_REJECTION', g.id);
    };
    router.post('/api/distribution/grns/:id/receive', (ctx) => {
        const g = grnOf(ctx);
        if (!g) return fail(404, 'GRN not found');
        if (g.status !== 'PENDING') return fail(400, 'This GRN is not pending');
        if (boundPartner(ctx) === null) return fail(403, 'Only the partner receives its GRN');
        const body = ctx.body;
        if (g.mode === 'STRICT' && (!g.otpCode || body.otpCode !== g.otpCode)) return fail(400, 'Invalid OTP');
        applyItems(g, body.items);
        g.status = 'RECEIVED';
        g.receivedAt = now();
        g.receivedBy = ctx.session.userId;
        g.otpVerified = g.mode === 'STRICT';
        g.otpVerifiedAt = g.otpVerified ? now() : null;
        return ok(grnOut(g), 'GRN received successfully');
    }, auth);
    router.post('/api/distribution/grns/:id/auto-receive', (ctx) => {
        const g = grnOf(ctx);
        if (!g) return fail(404, 'GRN not found');
        if (g.status !== 'PENDING') return fail(400, 'This GRN is not pending');
        if (g.mode !== 'AUTO') return fail(400, 'A STRICT GRN needs its OTP');
        applyItems(g, ctx.body.items);
        g.status = 'RECEIVED';
        g.receivedAt = now();
        g.receivedBy = ctx.session.userId;
        return ok(grnOut(g), 'GRN auto-received successfully');
    }, auth);
    router.put('/api/distribution/grns/:id/force', (ctx) => {
        const denied = factoryOnly(ctx);
        if (denied) return denied;
        const g = grnOf(ctx);
        if (!g) return fail(404, 'GRN not found');
        if (g.status !== 'PENDING') return fail(400, 'Only a PENDING GRN can be forced');
        applyItems(g, []);
        g.status = 'AUTO_FORCED';
        g.receivedAt = now();
        return ok(grnOut(g), 'GRN forced successfully');
    }, auth);
    router.get('/api/distribution/grns/:id/dispute', (ctx) => {
        const g = grnOf(ctx);
        if (!g) return fail(404, 'GRN not found');
        return g.dispute ? ok(g.dispute) : fail(404, 'No dispute on this GRN');
    }, auth);
    router.post('/api/distribution/grns/:id/dispute', (ctx) => {
        const g = grnOf(ctx);
        if (!g) return fail(404, 'GRN not found');
        if (boundPartner(ctx) === null) return fail(403, 'Only the partner raises a dispute');
        if (g.status !== 'RECEIVED' || g.mode !== 'AUTO') return fail(400, 'Only a received AUTO GRN can be disputed');
        if (Date.now() > new Date(g.receivedAt).getTime() + number(g.disputeWindowHours) * 3600 * 1000) {
            return fail(400, 'The dispute window has passed');
        }
        const body = ctx.body;
        if (!body.description.trim()) return fail(400, 'description is required');
        const photos = body.evidencePhotos || [];
        g.dispute = { id: `DP-${g.id}`, grnId: g.id, disputeType: body.disputeType, description: body.description,
                      evidencePhotos: photos, status: 'OPEN', resolutionNotes: null, raisedAt: now(), resolvedAt: null,
                      raisedBy: ctx.session.userId, resolvedBy: null, metadata: null };
        g.status = 'DISPUTED';
        g.disputeRaisedAt = g.dispute.raisedAt;
        return ok(g.dispute, 'Dispute raised successfully');
    }, auth);
    router.put('/api/distribution/grns/:id/dispute/resolve', (ctx) => {
        const denied = factoryOnly(ctx);
        if (denied) return denied;
        const g = grnOf(ctx);
        if (!g || !g.dispute) return fail(404, 'Dispute not found');
        if (!['OPEN', 'IN_REVIEW'].includes(g.dispute.status)) return fail(400, 'This dispute is closed');
        const body = ctx.body;
        const adjustments = body.adjustStock && body.adjustment ? body.adjustment.items : [];
        for (const a of adjustments) {
            if (!g.items.some((y) => String(y.id) === String(a.grnItemId))) return fail(400, `Item ${a.grnItemId} is not on this GRN`);
        }
        // Rejected milk accepted back is credited to the partner at the delivery's price.
        let delta = 0;
        for (const a of adjustments) {
            const i = g.items.find((y) => String(y.id) === String(a.grnItemId));
            if (!i) return fail(400, `Item ${a.grnItemId} is not on this GRN`);
            if (a.quantityAccepted !== undefined) i.quantityAccepted = number(a.quantityAccepted);
            if (a.quantityRejected !== undefined) {
                const before = number(i.quantityRejected);
                i.quantityRejected = number(a.quantityRejected);
                delta -= (i.quantityRejected - before) * itemPrice(g, i);
            }
            if (typeof a.rejectionReason === 'string') i.rejectionReason = a.rejectionReason;
        }
        g.dispute.status = body.resolution === 'ACCEPT' ? 'RESOLVED' : 'REJECTED';
        g.dispute.resolutionNotes = body.resolutionNotes ?? null;
        g.dispute.resolvedAt = now();
        g.dispute.resolvedBy = ctx.session.userId;
        g.dispute.metadata = { ...(g.dispute.metadata || {}), reopenDisabled: body.reopenDisabled, adjustments };
        g.dispute.reopenDisabled = body.reopenDisabled;
        g.status = 'RESOLVED';
        g.disputeResolvedAt = g.dispute.resolvedAt;
        const ledgerAdjustment = body.resolution === 'ACCEPT' && Math.abs(delta) > 0.001 ? { partnerId: g.partnerId, delta: round2(delta) } : null;
        if (ledgerAdjustment) {
            g.dispute.metadata.ledgerAdjustment = ledgerAdjustment;
            // The adjustment reaches the partner's ledger, and the invoice follows the accepted litres.
            g.totalAmount = round2(g.items.reduce((s, i) => s + number(i.quantityAccepted ?? i.quantityDispatched) * itemPrice(g, i), 0));
            g.rejectedAmount = round2(g.items.reduce((s, i) => s + number(i.quantityRejected) * itemPrice(g, i), 0));
            if (g.deliveryId) postToPartner(g.partnerId, ledgerAdjustment.delta, 'GRN_ADJUSTMENT', g.id);
        }
        return ok({ ...g.dispute, ledgerAdjustment }, 'Dispute resolved successfully');
    }, auth);
    router.put('/api/distribution/grns/:id/dispute/reopen', (ctx) => {
        const g = grnOf(ctx);
        if (!g || !g.dispute) return fail(404, 'Dispute not found');
        if (!['RESOLVED', 'REJECTED'].includes(g.dispute.status)) return fail(400, 'This dispute is open');
        if (g.dispute.metadata && g.dispute.metadata.reopenDisabled === true) return fail(400, 'This dispute is locked and cannot be reopened');
        g.dispute.status = 'OPEN';
        g.dispute.resolvedAt = null;
        g.status = 'DISPUTED';
        return ok(g.dispute, 'Dispute reopened successfully');
    }, auth);

    // --- GRN configuration and POS sync ---------------------------------------------------------
    router.get('/api/distribution/grn-config', (ctx) => {
        const refused = ctx.query.storeId !== undefined && scope.store(ctx, state, ctx.query.storeId);
        return refused || ok(state.milkGrnConfig);
    }, auth);
    router.put('/api/distribution/grn-config', (ctx) => {
        const body = ctx.body;
        const denied = factoryOnly(ctx) || scope.store(ctx, state, body.storeId);
        if (denied) return denied;
        for (const key of ['defaultMode', 'autoForceEnabled', 'autoForceHours', 'disputeWindowHours', 'requireOtp', 'invoiceAutoGenerate']) {
            if (body[key] !== undefined && body[key] !== null) state.milkGrnConfig[key] = body[key];
        }
        state.milkGrnConfig.updatedAt = now();
        return ok(state.milkGrnConfig, 'GRN configuration updated successfully');
    }, auth);
    router.post('/api/distribution/config/reconcile-pos-sync', (ctx) => {
        const body = ctx.body;
        const denied = factoryOnly(ctx) || scope.store(ctx, state, body.storeId);
        if (denied) return denied;
        state.milkPosSync.push({ kind: 'reconcile', at: now(), tolerance: body.tolerance ?? null, createAdjustments: body.createAdjustments ?? null });
        return ok({ alerts: [], adjustments: [] }, 'POS sync reconciled');
    }, auth);
    router.post('/api/distribution/config/backfill-pos-sync', (ctx) => {
        const denied = factoryOnly(ctx) || scope.store(ctx, state, ctx.body.storeId);
        if (denied) return denied;
        state.milkPosSync.push({ kind: 'backfill', at: now() });
        const received = state.milkGrns.filter((g) => g.status !== 'PENDING');
        return ok({ processedGrns: received.length, processedItems: received.reduce((n, g) => n + g.items.length, 0), errors: [] },
                  'POS sync backfilled');
    }, auth);
}

module.exports = { seed, register };
