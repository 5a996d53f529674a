'use strict';
// Milk dispatches, trips and transfers against a running stand-in: the settlement methods, a dispatch only
// of demands not yet dispatched, the crates it moves on the ledger, the partner's price it owes, and a
// partner's transfer list.

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert');
const { spawn } = require('node:child_process');
const path = require('node:path');

let server;
let base;
let owner;
let staff;

async function call(method, url, body, token) {
    const headers = { 'content-type': 'application/json' };
    if (token) headers.authorization = `Bearer ${token}`;
    const reply = await fetch(base + url, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
    return { status: reply.status, body: await reply.json() };
}

async function signIn(mobile) {
    await call('POST', '/api/auth/sendOtp', { mobile });
    const r = await call('POST', '/api/auth/validateOtp', { mobile, otp: process.env.KIRAVO_DEV_OTP || '123456', deviceToken: 'test' });
    return r.body.data.token;
}

const state = async () => (await call('GET', '/__control/state')).body;
const tomorrow = () => {
    const d = new Date();
    d.setDate(d.getDate() + 1);
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};
// Partner 2's approved demand D9001 of the trips fixture: 40 L of variant 302 at its own ₹60.
const plan = (crates = 0, extra = {}) => ({
    routeId: 'R90', date: tomorrow(), shift: 'MORNING', vehicleId: 1, driverId: 1, deliveryMode: 'FACTORY_DELIVERY',
    items: [{ partnerId: 2, productId: 3, variantId: 302, quantity: 40, crateQuantity: crates, unit: 'L' }], ...extra,
});

before(async () => {
    server = spawn(process.execPath, [path.join(__dirname, '..', 'server.js'), '--rest-port', '0', '--socket-port', '0'],
        { stdio: ['ignore', 'pipe', 'pipe'] });
    server.stderr.resume();
    base = await new Promise((resolve, reject) => {
        let out = '';
        server.stdout.on('data', (chunk) => {
            out += chunk;
            const line = out.split('\n').find((l) => l.includes('"listening"'));
            if (line) resolve(`http://127.0.0.1:${JSON.parse(line).restPort}`);
        });
        server.once('exit', (code) => reject(new Error(`stand-in exited with ${code}`)));
    });
});

after(() => server?.kill());

beforeEach(async () => {
    await call('POST', '/__control/reset', {});
    owner = await signIn('9876543210');
    staff = await signIn('9876543211');
    assert.strictEqual((await call('POST', '/__control/seedTrips')).status, 200);
});

test('a driver settlement takes the three settlement methods only', async () => {
    await call('POST', '/__control/settings', { expectViolations: true });
    for (const type of ['CASH', 'UPI', 'ADJUSTMENT']) {
        const r = await call('POST', '/api/distribution/trips/DSP0001/settle', { settlementAmount: 10, settlementType: type }, owner);
        assert.strictEqual(r.status, 422, type);
        assert.match(r.body.message, /^processSettlement: \/settlementType must be one of "CASH_SETTLEMENT", "BANK_TRANSFER", "DIGITAL_WALLET"$/);
    }
    await call('GET', '/__control/violations?take=1');
    await call('POST', '/__control/settings', { expectViolations: false });
});

test('a dispatch carries demands not yet dispatched, and issues its crates from the factory stock', async () => {
    const stockBefore = (await state()).milkCrateStock.availableQuantity;
    const made = await call('POST', '/api/distribution/dispatches', plan(3), owner);
    assert.strictEqual(made.status, 200, made.body.message);
    const id = made.body.data.id;
    assert.strictEqual(made.body.data.items[0].demandId, 'D9001');
    let s = await state();
    assert.strictEqual(s.milkCrateStock.availableQuantity, stockBefore - 3);
    const issued = s.milkCrateTransactions.filter((t) => t.referenceId === id);
    assert.deepStrictEqual(issued.map((t) => [t.partnerId, t.transactionType, t.quantity]), [[2, 'ISSUE', 3]]);

    const again = await call('POST', '/api/distribution/dispatches', plan(0), owner);
    assert.strictEqual(again.status, 400);
    assert.match(again.body.message, /already dispatched/);
    assert.strictEqual((await state()).milkDispatches.length, 1);

    // A cancelled dispatch gives its demand back and its crates come home.
    assert.strictEqual((await call('PUT', `/api/distribution/dispatches/${id}/cancel`, {}, owner)).status, 200);
    s = await state();
    assert.strictEqual(s.milkCrateStock.availableQuantity, stockBefore);
    const ledger = (await call('GET', '/api/distribution/crates/ledger/2', undefined, owner)).body.data;
    assert.strictEqual(ledger.transactions.filter((t) => t.referenceId === id).reduce((n, t) => n + (t.transactionType === 'ISSUE' ? t.quantity : -t.quantity), 0), 0);
    assert.strictEqual((await call('POST', '/api/distribution/dispatches', plan(0), owner)).status, 200);
});

test('a dispatch with more crates than the factory holds is refused with the crate-stock code', async () => {
    const held = (await state()).milkCrateStock.availableQuantity;
    const r = await call('POST', '/api/distribution/dispatches', plan(held + 1), owner);
    assert.strictEqual(r.status, 400);
    assert.strictEqual(r.body.data.errorCode, 'INSUFFICIENT_CRATE_STOCK');
    assert.strictEqual((await state()).milkDispatches.length, 0);
});

test('a demand nobody approved cannot be dispatched', async () => {
    const later = new Date(Date.now() + 2 * 24 * 3600 * 1000).toISOString().slice(0, 10);
    const r = await call('POST', '/api/distribution/dispatches', plan(0, { date: later }), owner);
    assert.strictEqual(r.status, 400);
    assert.match(r.body.message, /no approved demand/);
});

test('a dispatch runs in its route\'s shift: an evening trip on a morning route is refused, nothing written', async () => {
    // An approved evening demand of partner 2 on the morning route R90.
    await call('POST', '/__control/record', { collection: 'milkDemands', id: 'D9001', fields: { shift: 'EVENING' } });
    const before = await state();
    const r = await call('POST', '/api/distribution/dispatches', plan(2, { shift: 'EVENING' }), owner);
    assert.strictEqual(r.status, 400);
    assert.strictEqual(r.body.status, false);
    assert.strictEqual(r.body.message, 'Route North Loop runs in the MORNING shift, not EVENING');
    assert.strictEqual(r.body.data.errorCode, 'ROUTE_SHIFT_MISMATCH');
    const after = await state();
    assert.strictEqual(after.milkDispatches.length, 0);
    assert.strictEqual(after.milkCrateStock.availableQuantity, before.milkCrateStock.availableQuantity);
    assert.strictEqual(after.milkDemands.find((d) => d.id === 'D9001').status, 'APPROVED');
});

test('a trip owes the partner\'s own price, crates returned at a stop go back on the ledger', async () => {
    const id = (await call('POST', '/api/distribution/dispatches', plan(4), owner)).body.data.id;
    assert.strictEqual((await call('PUT', `/api/distribution/dispatches/${id}/start`, { startOdometer: 100 }, owner)).status, 200);
    const delivered = await call('POST', `/api/distribution/dispatches/${id}/stops/deliver`, { partnerId: 2, items: [], cratesReturned: 4 }, owner);
    assert.strictEqual(delivered.status, 200, delivered.body.message);
    const trip = (await call('GET', `/api/distribution/trips/${id}/details`, undefined, owner)).body.data;
    assert.strictEqual(trip.expectedCash, 40 * 60);
    const moves = (await state()).milkCrateTransactions.filter((t) => t.referenceId === id);
    assert.deepStrictEqual(moves.map((t) => [t.transactionType, t.quantity]), [['ISSUE', 4], ['RETURN', 4]]);
});

// Partner 1's own approved demand of a day and shift: the request carries the catalogue's ₹54, the line is
// priced at the partner's own ₹60.
async function partnerOneDemand(date, shift) {
    const made = await call('POST', '/api/distribution/demands', {
        partnerId: 1, date, shift, sourceType: 'MANUAL', notes: null, paymentMode: 'CASH',
        products: [{ productId: 3, variantId: 302, requestedQuantity: 20, unit: 'L', unitPrice: 54 }] }, owner);
    assert.strictEqual(made.status, 200, made.body.message);
    assert.strictEqual(made.body.data.products[0].unitPrice, 60);
    const id = made.body.data.id;
    assert.strictEqual((await call('PUT', `/api/distribution/demands/${id}/submit`, {}, owner)).status, 200);
    assert.strictEqual((await call('PUT', `/api/distribution/demands/${id}/approve`, { status: 'APPROVED' }, owner)).status, 200);
}

test('a delivery, a trip\'s cash, the figures and a gate pickup owe the price on the partner\'s demand', async () => {
    await partnerOneDemand(tomorrow(), 'MORNING');
    const items = [{ partnerId: 1, productId: 3, variantId: 302, quantity: 20, crateQuantity: 0, unit: 'L' },
                   ...plan().items];
    const id = (await call('POST', '/api/distribution/dispatches', plan(0, { items }), owner)).body.data.id;
    assert.strictEqual((await call('PUT', `/api/distribution/dispatches/${id}/start`, { startOdometer: 100 }, owner)).status, 200);
    for (const partnerId of [1, 2]) {
        const r = await call('POST', `/api/distribution/dispatches/${id}/stops/deliver`, { partnerId, items: [] }, owner);
        assert.strictEqual(r.status, 200, r.body.message);
    }
    const s = await state();
    const owed = s.milkDeliveries.filter((d) => d.dispatchId === id).map((d) => [d.partnerId, d.unitPrice, d.expectedAmount]);
    assert.deepStrictEqual(owed.sort((a, b) => a[0] - b[0]), [[1, 60, 1200], [2, 60, 2400]]);
    const trip = (await call('GET', `/api/distribution/trips/${id}/details`, undefined, owner)).body.data;
    assert.strictEqual(trip.expectedCash, 3600);
    const { lines } = require('../lib/milk-figures');
    assert.strictEqual(lines(s).filter((l) => l.dispatch.id === id).reduce((n, l) => n + l.expected, 0), 3600);

    // A gate pickup's expected amount is its demand's too.
    const d = new Date();
    d.setDate(d.getDate() + 2);
    const day = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    await partnerOneDemand(day, 'MORNING');
    const pickup = await call('POST', '/api/distribution/dispatches', {
        routeId: 'R90', date: day, shift: 'MORNING', vehicleId: null, driverId: null, deliveryMode: 'PARTNER_PICKUP',
        items: [items[0]] }, owner);
    assert.strictEqual(pickup.status, 200, pickup.body.message);
    const gate = (await state()).milkPickups.find((p) => p.dispatchId === pickup.body.data.id);
    assert.strictEqual(gate.expectedGateAmount, 1200);
});

test('a stop\'s cash sums its deliveries and names a method only while they share one', async () => {
    const items = [...plan().items, { partnerId: 2, productId: 3, variantId: 301, quantity: 10, crateQuantity: 0, unit: 'L' }];
    const id = (await call('POST', '/api/distribution/dispatches', plan(0, { items }), owner)).body.data.id;
    assert.strictEqual((await call('PUT', `/api/distribution/dispatches/${id}/start`, { startOdometer: 100 }, owner)).status, 200);
    assert.strictEqual((await call('POST', `/api/distribution/dispatches/${id}/stops/deliver`, { partnerId: 2, items: [] }, owner)).status, 200);
    const deliveries = (await state()).milkDeliveries.filter((d) => d.dispatchId === id);
    assert.strictEqual(deliveries.length, 2);
    const stopCash = async () => (await call('GET', `/api/distribution/dispatches/${id}`, undefined, owner)).body.data.deliveryStops[0].cash;
    for (const [methods, expected] of [
        [['UPI', 'UPI'], { amountCollected: 875, paymentMethod: 'UPI' }],
        [['UPI', 'CASH'], { amountCollected: 875 }],
    ]) {
        for (const [n, amount] of [[0, 600], [1, 275]]) {
            const r = await call('POST', `/api/distribution/deliveries/${deliveries[n].id}/cash`, { amountCollected: amount, paymentMethod: methods[n] }, owner);
            assert.strictEqual(r.status, 200, r.body.message);
        }
        assert.deepStrictEqual(await stopCash(), expected, methods.join(' + '));
    }
});

test('an amount left due is not collected: the trip, its list, the settlement and the report keep it owed', async () => {
    // Partner 1 owes ₹1200 and leaves it due; partner 2 pays its ₹2400 in cash.
    await partnerOneDemand(tomorrow(), 'MORNING');
    const items = [{ partnerId: 1, productId: 3, variantId: 302, quantity: 20, crateQuantity: 0, unit: 'L' }, ...plan().items];
    const id = (await call('POST', '/api/distribution/dispatches', plan(0, { items }), owner)).body.data.id;
    assert.strictEqual((await call('PUT', `/api/distribution/dispatches/${id}/start`, { startOdometer: 100 }, owner)).status, 200);
    const balance = async () => (await state()).milkPartners.find((p) => p.id === 1).currentBalance;
    const opening = await balance();
    for (const partnerId of [1, 2]) {
        assert.strictEqual((await call('POST', `/api/distribution/dispatches/${id}/stops/deliver`, { partnerId, items: [] }, owner)).status, 200);
    }
    const rows = (await state()).milkDeliveries.filter((d) => d.dispatchId === id);
    for (const [partnerId, amountCollected, paymentMethod] of [[1, 1200, 'DUE'], [2, 2400, 'CASH']]) {
        const r = await call('POST', `/api/distribution/deliveries/${rows.find((d) => d.partnerId === partnerId).id}/cash`,
            { amountCollected, paymentMethod }, owner);
        assert.strictEqual(r.status, 200, r.body.message);
    }
    assert.strictEqual(await balance(), opening + 1200);
    const trip = (await call('GET', `/api/distribution/trips/${id}/details`, undefined, owner)).body.data;
    assert.deepStrictEqual([trip.expectedCash, trip.collectedCash, trip.discrepancy], [3600, 2400, -1200]);
    const listed = (await call('GET', `/api/distribution/dispatches/${id}`, undefined, owner)).body.data;
    assert.strictEqual(listed.totalCashCollected, 2400);
    const day = tomorrow();
    const summary = (await call('GET', `/api/distribution/dispatches/summary?dateFrom=${day}&dateTo=${day}`, undefined, owner)).body.data;
    assert.deepStrictEqual([summary.totalExpectedToCollect, summary.totalCollected], [3600, 2400]);
    const { cash } = require('../lib/milk-figures');
    assert.deepStrictEqual(cash(await state(), day, day), { expected: 3600, collected: 2400 });

    // The ₹1200 short needs a reason; closed, the driver hands over the ₹2400 paid and the report agrees.
    assert.strictEqual((await call('PUT', `/api/distribution/dispatches/${id}/complete`, { endOdometer: 140 }, owner)).status, 200);
    assert.strictEqual((await call('PUT', `/api/distribution/trips/${id}/close`, { endOdometer: 140 }, owner)).status, 400);
    const closed = await call('PUT', `/api/distribution/trips/${id}/close`, { endOdometer: 140, cashDiscrepancyReason: 'Left due' }, owner);
    assert.strictEqual(closed.status, 200, closed.body.message);
    assert.deepStrictEqual([closed.body.data.collectedCash, closed.body.data.discrepancy], [2400, -1200]);
    assert.strictEqual(closed.body.data.dispatch.status, 'CASH_DISCREPANCY');
    const closedOn = closed.body.data.dispatch.closedAt.slice(0, 10);
    const answer = await call('GET', `/api/distribution/reports/cash-reconciliation?startDate=${closedOn}&endDate=${closedOn}`, undefined, owner);
    assert.strictEqual(answer.status, 200, JSON.stringify(answer.body));
    const report = answer.body.data;
    const row = report.trips.find((t) => t.dispatchId === id);
    assert.deepStrictEqual([row.cashCollected, row.expectedCash, row.discrepancy], [2400, 3600, -1200]);
    assert.strictEqual(report.totalCashCollected, 2400);
});

test('the dispatch summary counts litres only: packs by their size, packs of no known size none, a partner its own lines', async () => {
    // [partner, product, variant, quantity, unit]: litres, packs of 500 ml, packs named "Cola 750 ml", packs of
    // rice and of tea in grams (no litres).
    const lines = [[2, 3, 302, 40, 'L'], [2, 3, 301, 10, 'PCS'], [1, 5, null, 4, 'PCS'], [2, 4, null, 3, 'PCS'], [1, 1, 101, 6, 'PCS']];
    const made = await call('POST', '/api/distribution/dispatches', plan(), owner);
    assert.strictEqual(made.status, 200, made.body.message);
    const id = made.body.data.id;
    const items = lines.map(([partnerId, productId, variantId, quantity, unit], n) => ({ ...made.body.data.items[0], id: `${id}-x${n}`,
        partnerId, productId, variantId, quantity, unit }));
    // The dispatch's own total as its creation counts it (a pack of no known size as one).
    await call('POST', '/__control/record', { collection: 'milkDispatches', id, fields: { items, totalQuantity: 57 } });
    const day = tomorrow();
    const summary = async (token) => (await call('GET', `/api/distribution/dispatches/summary?dateFrom=${day}&dateTo=${day}`, undefined, token)).body.data;
    // [who, litres]: the factory all lines', partner 1 (staff) the Cola packs, partner 2 its litres and 500 ml packs.
    for (const [token, litres] of [[owner, 48], [staff, 3], [await signIn('9876543212'), 45]]) {
        const s = await summary(token);
        assert.deepStrictEqual([s.totalLiters, s.byStatus.map((x) => [x.status, x.count, x.liters]), s.byShift.map((x) => [x.shift, x.count, x.liters])],
            [litres, [['PLANNED', 1, litres]], [['MORNING', 1, litres]]]);
    }
});

test('a partner lists the transfers it sends or receives, not the whole store\'s', async () => {
    const q = `storeId=${require('../lib/demo').STORE_ID}&page=1&limit=20`;
    const whole = await call('GET', `/api/distribution/transfers?${q}`, undefined, staff);
    assert.strictEqual(whole.status, 403);
    for (const side of ['senderPartnerId', 'recipientPartnerId']) {
        assert.strictEqual((await call('GET', `/api/distribution/transfers?${q}&${side}=1`, undefined, staff)).status, 200, side);
    }
    assert.strictEqual((await call('GET', `/api/distribution/transfers?${q}&senderPartnerId=2`, undefined, staff)).status, 403);
    assert.strictEqual((await call('GET', `/api/distribution/transfers?${q}`, undefined, owner)).status, 200);
    assert.strictEqual((await call('GET', '/api/distribution/transfers?storeId=other-store&page=1&limit=20', undefined, owner)).status, 404);
});

test('a driver settlement books the amount the request names, once', async () => {
    const id = (await call('POST', '/api/distribution/dispatches', plan(0), owner)).body.data.id;
    assert.strictEqual((await call('PUT', `/api/distribution/dispatches/${id}/start`, { startOdometer: 100 }, owner)).status, 200);
    assert.strictEqual((await call('POST', `/api/distribution/dispatches/${id}/stops/deliver`, { partnerId: 2, items: [] }, owner)).status, 200);
    const delivery = (await state()).milkDeliveries.find((d) => d.dispatchId === id);
    // ₹2400 owed; cash recorded twice, the later entry (₹2395.5) replacing the first.
    for (const amountCollected of [100, 2395.5]) {
        const cash = await call('POST', `/api/distribution/deliveries/${delivery.id}/cash`, { amountCollected, paymentMethod: 'CASH' }, owner);
        assert.strictEqual(cash.status, 200, cash.body.message);
    }
    assert.strictEqual((await call('PUT', `/api/distribution/dispatches/${id}/complete`, { endOdometer: 140 }, owner)).status, 200);
    const closed = await call('PUT', `/api/distribution/trips/${id}/close`, { endOdometer: 140, cashDiscrepancyReason: 'Short change' }, owner);
    assert.strictEqual(closed.status, 200, closed.body.message);
    assert.strictEqual(closed.body.data.collectedCash, 2395.5);

    const settled = await call('POST', `/api/distribution/trips/${id}/settle`, { settlementAmount: 2395.5, settlementType: 'CASH_SETTLEMENT' }, owner);
    assert.strictEqual(settled.status, 200, settled.body.message);
    assert.strictEqual(settled.body.data.dispatch.driverSettlementAmount, 2395.5);
    assert.strictEqual(settled.body.data.dispatch.driverSettlementStatus, 'SETTLED');
    assert.strictEqual((await state()).milkDispatches.find((x) => x.id === id).driverSettlementAmount, 2395.5);
    const again = await call('POST', `/api/distribution/trips/${id}/settle`, { settlementAmount: 2395.5, settlementType: 'CASH_SETTLEMENT' }, owner);
    assert.strictEqual(again.status, 400);
    assert.match(again.body.message, /already settled/);
});

test('a bank settlement with its reference books the amount named (nothing in hand when the money came by UPI)', async () => {
    const id = (await call('POST', '/api/distribution/dispatches', plan(0), owner)).body.data.id;
    assert.strictEqual((await call('PUT', `/api/distribution/dispatches/${id}/start`, { startOdometer: 100 }, owner)).status, 200);
    assert.strictEqual((await call('POST', `/api/distribution/dispatches/${id}/stops/deliver`, { partnerId: 2, items: [] }, owner)).status, 200);
    const delivery = (await state()).milkDeliveries.find((d) => d.dispatchId === id);
    assert.strictEqual((await call('POST', `/api/distribution/deliveries/${delivery.id}/cash`, { amountCollected: 2400, paymentMethod: 'UPI' }, owner)).status, 200);
    assert.strictEqual((await call('PUT', `/api/distribution/dispatches/${id}/complete`, {}, owner)).status, 200);
    const closed = await call('PUT', `/api/distribution/trips/${id}/close`, { endOdometer: 140 }, owner);
    assert.strictEqual(closed.body.data.collectedCash, 2400);
    const settled = await call('POST', `/api/distribution/trips/${id}/settle`, { settlementAmount: 0, settlementType: 'BANK_TRANSFER', referenceNumber: 'UTR1' }, owner);
    assert.strictEqual(settled.status, 200, settled.body.message);
    assert.strictEqual(settled.body.data.dispatch.driverSettlementAmount, 0);
});

test('a last-mile trip carries no stop list: its record and trip details give deliveries only', async () => {
    const id = (await call('POST', '/api/distribution/dispatches', plan(0, { deliveryMode: 'LAST_MILE' }), owner)).body.data.id;
    assert.strictEqual((await call('PUT', `/api/distribution/dispatches/${id}/start`, { startOdometer: 100 }, owner)).status, 200);
    const record = (await call('GET', `/api/distribution/dispatches/${id}`, undefined, owner)).body.data;
    assert.ok(!('deliveryStops' in record));
    assert.strictEqual(record.deliveries.length, 1);
    const details = (await call('GET', `/api/distribution/trips/${id}/details`, undefined, owner)).body.data;
    assert.ok(!('deliveryStops' in details));
});

test('crates returned at completion are refused beyond what the partner holds', async () => {
    const id = (await call('POST', '/api/distribution/dispatches', plan(2), owner)).body.data.id;
    assert.strictEqual((await call('PUT', `/api/distribution/dispatches/${id}/start`, { startOdometer: 100 }, owner)).status, 200);
    const held = (await call('GET', '/api/distribution/crates/pending?partnerIds=2', undefined, owner)).body.data['2'];
    const over = await call('PUT', `/api/distribution/dispatches/${id}/complete`, { cratesReturnedPerPartner: { 2: held + 1 } }, owner);
    assert.strictEqual(over.status, 400);
    assert.match(over.body.message, new RegExp(`holds ${held} crates`));
    assert.strictEqual((await state()).milkDispatches.find((x) => x.id === id).status, 'IN_PROGRESS');
    const fine = await call('PUT', `/api/distribution/dispatches/${id}/complete`, { cratesReturnedPerPartner: { 2: held } }, owner);
    assert.strictEqual(fine.status, 200, fine.body.message);
});

// Partner 1 takes in a GRN of 40 L of Toned Milk 1 l (received by its own user): stock it may transfer.
async function stockPartnerOne() {
    const seeded = await call('POST', '/__control/seedGrn', { partnerId: 1, mode: 'AUTO' });
    const received = await call('POST', `/api/distribution/grns/${seeded.body.data.id}/auto-receive`, { storeId: require('../lib/demo').STORE_ID, items: [] }, staff);
    assert.strictEqual(received.status, 200, received.body.message);
}

test('a transfer at factory price prices a variant at its own catalogue price', async () => {
    await stockPartnerOne();
    const body = { storeId: require('../lib/demo').STORE_ID, recipientPartnerId: 2, pricingMode: 'FACTORY_PRICE',
                   items: [{ productId: 3, variantId: 302, quantity: 5, unit: 'LITER' }] };
    const r = await call('POST', '/api/distribution/transfers', body, staff);
    assert.strictEqual(r.status, 200, r.body.message);
    assert.strictEqual(r.body.data.items[0].unitPrice, 54);
    assert.strictEqual(r.body.data.totalAmount, 270);
});

test('a transfer moves only stock the sender holds: refused with nothing written, and again at execution once it is gone', async () => {
    const STORE = require('../lib/demo').STORE_ID;
    const transfer = (recipientPartnerId, quantity, token, extra = {}) => call('POST', '/api/distribution/transfers',
        { storeId: STORE, recipientPartnerId, pricingMode: 'FREE', items: [{ productId: 3, variantId: 302, quantity, unit: 'LITER' }], ...extra }, token);
    const stockOf = async (partnerId) => {
        const r = await call('GET', `/api/distribution/reports/partner?storeId=${STORE}&partnerId=${partnerId}`, undefined, owner);
        return (r.body.data.closingStock.find((x) => x.productId === 3) || { totalStock: 0 }).totalStock;
    };
    // [who asks, sender named, litres]: a partner with none, the factory naming a sender with none.
    for (const [token, extra, quantity] of [[staff, {}, 1], [owner, { senderPartnerId: 2 }, 1], [staff, {}, 0.5]]) {
        const r = await transfer(token === staff ? 2 : 11, quantity, token, extra);
        assert.strictEqual(r.status, 400, JSON.stringify(extra));
        assert.strictEqual(r.body.status, false);
        assert.strictEqual(r.body.data.errorCode, 'INSUFFICIENT_STOCK');
        assert.match(r.body.message, /^Not enough stock of Toned Milk: 0 L held, (1|0\.5) L to transfer$/);
    }
    assert.strictEqual((await state()).milkTransfers.length, 0);

    await stockPartnerOne();
    assert.strictEqual(await stockOf(1), 40);
    const over = await transfer(2, 41, staff);
    assert.strictEqual(over.status, 400);
    assert.strictEqual(over.body.message, 'Not enough stock of Toned Milk: 40 L held, 41 L to transfer');
    // Two requests of 30 L each fit the 40 L held; once the first has moved, the second no longer does.
    const first = await transfer(2, 30, staff), second = await transfer(11, 30, staff);
    assert.strictEqual(first.status, 200, first.body.message);
    assert.strictEqual(second.status, 200, second.body.message);
    for (const t of [first, second]) {
        assert.strictEqual((await call('PUT', `/api/distribution/transfers/${t.body.data.id}/approve`, { storeId: STORE }, staff)).status, 200);
    }
    assert.strictEqual((await call('PUT', `/api/distribution/transfers/${first.body.data.id}/transfer`, { storeId: STORE }, staff)).status, 200);
    const refused = await call('PUT', `/api/distribution/transfers/${second.body.data.id}/transfer`, { storeId: STORE }, staff);
    assert.strictEqual(refused.status, 400);
    assert.strictEqual(refused.body.message, 'Not enough stock of Toned Milk: 10 L held, 30 L to transfer');
    const kept = (await state()).milkTransfers.find((t) => t.id === second.body.data.id);
    assert.strictEqual(kept.status, 'APPROVED_BY_SENDER');
    assert.strictEqual(kept.transferredAt, null);
    assert.deepStrictEqual([await stockOf(1), await stockOf(2), await stockOf(11)], [10, 30, 0]);
});

test('a partner\'s history lists its demands with their lines in their own units', async () => {
    const history = (await call('GET', '/api/distribution/partners/2/history?limit=50', undefined, owner)).body.data.history;
    const demands = history.filter((h) => h.type === 'DEMAND');
    assert.strictEqual(demands.length, 1);
    assert.strictEqual(demands[0].amount, 40);
    assert.deepStrictEqual(demands[0].products.map((l) => [l.quantity, l.unit, l.productName, l.variantName]), [[40, 'L', 'Toned Milk', '1 l']]);
    assert.strictEqual(history[history.length - 1].type, 'CREATED');
});

test('crate movements name who recorded them: the admin as the admin, the owner by name', async () => {
    const admin = await signIn('9876543213');
    // [user, recorded by]: a crate transaction typed in, and the crates a dispatch issues and its cancellation returns.
    for (const [token, name] of [[owner, 'Asha Verma'], [admin, 'Neha Gupta']]) {
        const typed = await call('POST', '/api/distribution/crates/transactions',
            { partnerId: 1, transactionType: 'ADJUSTMENT', quantity: 1, reason: 'count', referenceId: null, transactionDate: null }, token);
        assert.strictEqual(typed.status, 200, typed.body.message);
        assert.strictEqual(typed.body.data.recordedBy, name);
        const made = await call('POST', '/api/distribution/dispatches', plan(2), token);
        assert.strictEqual(made.status, 200, made.body.message);
        assert.strictEqual((await call('PUT', `/api/distribution/dispatches/${made.body.data.id}/cancel`, {}, token)).status, 200);
        const moves = (await state()).milkCrateTransactions.filter((t) => t.referenceId === made.body.data.id);
        assert.deepStrictEqual(moves.map((t) => [t.transactionType, t.recordedBy]), [['ISSUE', name], ['RETURN', name]]);
        const listed = (await call('GET', '/api/distribution/crates/transactions?partnerId=2', undefined, token)).body.data.data;
        assert.ok(listed.every((t) => t.recordedBy !== 'Owner'), JSON.stringify(listed.map((t) => t.recordedBy)));
    }
});

test('a delivery and its cash post to the partner\'s balance, and a proof of delivery is kept for its GRN', async () => {
    const id = (await call('POST', '/api/distribution/dispatches', plan(), owner)).body.data.id;
    assert.strictEqual((await call('PUT', `/api/distribution/dispatches/${id}/start`, { startOdometer: 100 }, owner)).status, 200);
    const partner = async () => (await state()).milkPartners.find((p) => p.id === 2);
    const before = await partner();
    const delivered = await call('POST', `/api/distribution/dispatches/${id}/stops/deliver`, { partnerId: 2, items: [] }, owner);
    assert.strictEqual(delivered.status, 200, delivered.body.message);
    // 40 L at the partner's ₹60 is owed.
    let after = await partner();
    assert.strictEqual(after.currentBalance, before.currentBalance + 2400);
    assert.strictEqual(after.availableCredit, after.creditLimit - after.currentBalance);
    const delivery = (await state()).milkDeliveries.find((d) => d.dispatchId === id);
    // Cash recorded, then recorded again: the balance falls by the last figure only.
    for (const amount of [600, 1000]) {
        const r = await call('POST', `/api/distribution/deliveries/${delivery.id}/cash`, { amountCollected: amount, paymentMethod: 'CASH' }, owner);
        assert.strictEqual(r.status, 200, r.body.message);
    }
    after = await partner();
    assert.strictEqual(after.currentBalance, before.currentBalance + 2400 - 1000);
    const ledger = (await call('GET', '/api/distribution/partners/2/ledger?page=1&limit=50', undefined, owner)).body.data;
    assert.deepStrictEqual(ledger.entries.slice(0, 3).map((e) => [e.entryType, e.direction, e.amount]),
        [['PAYMENT', 'CREDIT', 400], ['PAYMENT', 'CREDIT', 600], ['DELIVERY', 'DEBIT', 2400]]);
    assert.strictEqual(ledger.totalOutstanding, after.currentBalance);
    // The proof-of-delivery password issued is kept on the delivery, and its GRN shows it.
    assert.strictEqual((await call('POST', `/api/distribution/deliveries/${delivery.id}/pod/otp/send`, { displayOnUi: true }, owner)).status, 200);
    const grn = (await state()).milkGrns.find((g) => g.deliveryId === delivery.id);
    assert.ok(grn, 'no GRN for the delivery');
    const shown = (await call('GET', `/api/distribution/grns/${grn.id}`, undefined, owner)).body.data;
    assert.deepStrictEqual(shown.delivery.pods.map((p) => [p.podType, p.otpVerified]), [['OTP', false]]);
});

test('a crate stock receipt is kept as a record: listed with the stock, the latest first, each its own even when equal', async () => {
    const before = (await call('GET', '/api/distribution/crates/inventory', undefined, owner)).body.data;
    assert.deepStrictEqual(before.receipts, []);
    const first = await call('POST', '/api/distribution/crates/inventory/receive', { quantity: 25, reason: 'New lot' }, owner);
    assert.strictEqual(first.status, 200, first.body.message);
    assert.strictEqual(first.body.data.availableQuantity, before.availableQuantity + 25);
    const r1 = first.body.data.receipt;
    assert.deepStrictEqual([r1.quantity, r1.reason, r1.availableAfter], [25, 'New lot', before.availableQuantity + 25]);
    const second = (await call('POST', '/api/distribution/crates/inventory/receive', { quantity: 25, reason: 'New lot' }, owner)).body.data;
    const third = (await call('POST', '/api/distribution/crates/inventory/receive', { quantity: 3 }, owner)).body.data;
    assert.strictEqual(third.receipt.reason, null);
    assert.notStrictEqual(second.receipt.id, r1.id);
    const after = (await call('GET', '/api/distribution/crates/inventory', undefined, owner)).body.data;
    assert.strictEqual(after.availableQuantity, before.availableQuantity + 53);
    assert.deepStrictEqual(after.receipts.map((r) => r.id), [third.receipt.id, second.receipt.id, r1.id]);
    // A partner's staff member receives no factory stock.
    const refused = await call('POST', '/api/distribution/crates/inventory/receive', { quantity: 5 }, staff);
    assert.strictEqual(refused.status, 403);
    assert.strictEqual((await call('GET', '/api/distribution/crates/inventory', undefined, owner)).body.data.receipts.length, 3);
});
