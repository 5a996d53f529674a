'use strict';
// Milk figures computed from the stand-in's own records: the leakage forecast follows the reported events, the
// chain follows the partners' parents and deliveries, a partner's day sheet its GRNs and returns, and the owner
// dashboard's schedule and alerts today's dispatches and the partners' debts; each within its role's scope.

const { test, beforeEach } = require('node:test');
const assert = require('node:assert');
const { useStandIn } = require('./standin');

const standIn = useStandIn();
const STORE = '3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11';
const today = () => new Date().toISOString().slice(0, 10);

async function call(method, url, body, token) {
    const headers = { 'content-type': 'application/json' };
    if (token) headers.authorization = `Bearer ${token}`;
    const reply = await fetch(standIn.base + url, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
    return { status: reply.status, body: await reply.json() };
}

const tokens = {};
const as = async (mobile) => {
    if (!tokens[mobile]) {
        const reply = await call('POST', '/api/auth/validateOtp', { mobile, otp: process.env.KIRAVO_DEV_OTP || '123456', deviceToken: 'test' });
        tokens[mobile] = reply.body.data.token;
    }
    return tokens[mobile];
};
const OWNER = '9876543210';
const get = async (url, mobile = OWNER) => {
    const reply = await call('GET', url, undefined, await as(mobile));
    assert.strictEqual(reply.status, 200, `${url}: ${reply.body.message}`);
    return reply.body.data;
};
const record = (collection, id, fields) => call('POST', '/__control/record', { collection, id, fields });

// Partner 2's demand D9001 (40 L of variant 302) moved to today, dispatched on R90, started and delivered (38 L):
// its GRN is then pending.
async function deliverToday(quantityDelivered = 38) {
    const owner = await as(OWNER);
    await call('POST', '/__control/seedTrips');
    await record('milkDemands', 'D9001', { date: today() });
    const made = await call('POST', '/api/distribution/dispatches', { routeId: 'R90', date: today(), shift: 'MORNING', vehicleId: 1,
        driverId: 1, deliveryMode: 'FACTORY_DELIVERY', items: [{ partnerId: 2, productId: 3, variantId: 302, quantity: 40, crateQuantity: 0, unit: 'L' }] }, owner);
    assert.strictEqual(made.status, 200, made.body.message);
    const id = made.body.data.id;
    return {
        id,
        start: async () => assert.strictEqual((await call('PUT', `/api/distribution/dispatches/${id}/start`, { startOdometer: 1 }, owner)).status, 200),
        deliver: async () => {
            const state = (await call('GET', '/__control/state')).body;
            const delivery = state.milkDeliveries.find((d) => d.dispatchId === id);
            const r = await call('POST', `/api/distribution/dispatches/${id}/stops/deliver`,
                { partnerId: 2, items: [{ deliveryId: delivery.id, quantityDelivered }] }, owner);
            assert.strictEqual(r.status, 200, r.body.message);
            return r.body.data.grnId;
        },
    };
}

beforeEach(async () => {
    await call('POST', '/__control/reset');
    for (const k of Object.keys(tokens)) delete tokens[k];
});

test('the seeded history\'s dispatches meet their own contract: each line names its demand', async () => {
    await call('POST', '/__control/seedHistory');
    const yesterday = new Date(Date.now() - 864e5).toISOString().slice(0, 10);
    const trips = (await get(`/api/distribution/dispatches?date=${yesterday}`)).filter((x) => x.id.startsWith('DSP-H-'));
    assert.deepStrictEqual(trips.map((x) => x.id).sort(), ['DSP-H-R90', 'DSP-H-R91']);
    for (const x of trips) for (const line of x.items) assert.ok(typeof line.demandId === 'string' && line.demandId, line.id);
    assert.deepStrictEqual((await call('GET', '/__control/violations')).body, []);
});

test('the leakage forecast and the dashboard risk follow the reported events', async () => {
    const before = await get('/api/distribution/analytics/leakage/predictive');
    const dashBefore = await get('/api/distribution/analytics/leakage/dashboard?timePeriod=30d');
    assert.strictEqual(dashBefore.predictedRisk, before.currentRiskLevel);
    assert.strictEqual(before.predictions.length, 7);
    assert.ok(Math.abs(1 - before.riskFactors.reduce((s, x) => s + x.contribution, 0)) < 0.02);

    const reported = await call('POST', '/api/distribution/leakage/events', { eventType: 'DELIVERY_SHORTAGE', severity: 'CRITICAL',
        quantity: 30, unit: 'LITERS', value: 9000, partnerId: 11, rootCause: 'Short count at the booth',
        correctiveAction: 'Count crates at loading', investigationNotes: 'Booth 11 short' }, await as(OWNER));
    assert.strictEqual(reported.status, 200, reported.body.message);
    const after = await get('/api/distribution/analytics/leakage/predictive');
    assert.ok(after.riskScore > before.riskScore, `${after.riskScore} > ${before.riskScore}`);
    assert.ok(after.predictions[6].predictedValue > before.predictions[6].predictedValue);
    assert.ok(after.confidenceLevel >= before.confidenceLevel);
    const shortage = after.riskFactors.find((f) => f.factor === 'DELIVERY_SHORTAGE');
    assert.ok(shortage && shortage.contribution > 0.5, JSON.stringify(after.riskFactors));
    const top = after.actionableInsights[0];
    assert.deepStrictEqual([top.type, top.priority, top.recommendations],
        ['PARTNER', 'HIGH', ['Short count at the booth', 'Count crates at loading']]);
    assert.strictEqual((await get('/api/distribution/analytics/leakage/dashboard?timePeriod=30d')).predictedRisk, after.currentRiskLevel);

    // Resolving the events lowers the score again.
    const events = (await get('/api/distribution/leakage/events')).data;
    for (const e of events) await record('milkLeakageEvents', e.id, { status: 'RESOLVED' });
    assert.ok((await get('/api/distribution/analytics/leakage/predictive')).riskScore < after.riskScore);

    for (const mobile of ['9876543211', '9876543214', '9876543218']) {
        const r = await call('GET', '/api/distribution/analytics/leakage/predictive', undefined, await as(mobile));
        assert.strictEqual(r.status, 403, mobile);
    }
});

test('the chain follows the partners\' parents and what they were delivered', async () => {
    const before = await get('/api/distribution/chains/hierarchy');
    assert.strictEqual(before.statistics.totalSubBooths, 0);
    assert.strictEqual(before.statistics.totalPartners, 47);
    // Booth 12 under booth 11 becomes a sub-booth, one level deeper.
    await record('milkPartners', 12, { parentPartnerId: 11 });
    const after = await get('/api/distribution/chains/hierarchy');
    const booth = after.nodes.find((n) => n.partnerId === 11);
    assert.deepStrictEqual(booth.children.map((c) => [c.partnerId, c.level, c.parentPartnerName]), [[12, 'SUB_BOOTH', 'Partner 11 Milk Booth']]);
    assert.ok(!after.nodes.some((n) => n.partnerId === 12));
    assert.deepStrictEqual([after.statistics.totalSubBooths, after.statistics.totalBooths, after.statistics.networkBreadth],
        [1, before.statistics.totalBooths - 1, before.statistics.networkBreadth - 1]);

    const quiet = await get('/api/distribution/chains/performance');
    assert.strictEqual(quiet.networkRevenue, 0);
    assert.deepStrictEqual(quiet.partnerMetrics, []);
    await call('POST', '/__control/seedHistory');
    const perf = await get('/api/distribution/chains/performance');
    const state = (await call('GET', '/__control/state')).body;
    const owed = (id) => state.milkDeliveries.filter((d) => d.partnerId === id).reduce((s, d) => s + d.expectedAmount, 0);
    const one = perf.partnerMetrics.find((m) => m.partnerId === 1);
    assert.strictEqual(one.revenue, owed(1));
    assert.strictEqual(one.commission, Math.round(owed(1) * 5) / 100);
    assert.strictEqual(perf.networkRevenue, Math.round(state.milkDeliveries.reduce((s, d) => s + d.expectedAmount, 0) * 100) / 100);
    assert.deepStrictEqual(perf.partnerMetrics.map((m) => m.rank), perf.partnerMetrics.map((_, i) => i + 1));
    // Booth 11 got 270.5 of 300 L: below the network's score.
    assert.strictEqual(perf.partnerMetrics.find((m) => m.partnerId === 11).isUnderperforming, true);
    assert.strictEqual(perf.performanceByLevel.SUB_BOOTH.revenue, owed(12));
    const month = (await get('/api/distribution/chains/hierarchy')).nodes.find((n) => n.partnerId === 1).currentMonthRevenue;
    assert.strictEqual(month, new Date(Date.now() - 864e5).getUTCMonth() === new Date().getUTCMonth() ? owed(1) : 0);

    const shares = await call('POST', '/api/distribution/profit-sharing/calculate', { period: 'last month', profitPool: 1000 }, await as(OWNER));
    const total = shares.body.data.distributions.reduce((s, d) => s + d.shareAmount, 0);
    assert.ok(Math.abs(total - 1000) < 0.05, String(total));
    assert.strictEqual(shares.body.data.history.length, 0);
    const again = await call('POST', '/api/distribution/profit-sharing/calculate', { period: 'last month', profitPool: 10 }, await as(OWNER));
    assert.deepStrictEqual(again.body.data.history.map((h) => [h.period, h.totalDistributed]), [['last month', 1000]]);

    for (const url of ['/api/distribution/chains/hierarchy', '/api/distribution/chains/performance']) {
        assert.strictEqual((await call('GET', url, undefined, await as('9876543211'))).status, 403, url);
    }
});

test('a partner\'s day sheet moves with its GRNs and returns, and only the partner itself sees it', async () => {
    const url = `/api/distribution/reports/partner?storeId=${STORE}&partnerId=2`;
    const empty = await get(url, '9876543212');
    assert.deepStrictEqual([empty.closingStock, empty.salesToday, empty.revenue], [[], { totalQuantity: 0, totalOrders: 0 }, 0]);
    const trip = await deliverToday(38);
    await trip.start();
    const grnId = await trip.deliver();
    // A pending GRN is not the partner's stock yet.
    assert.deepStrictEqual((await get(url, '9876543212')).closingStock, []);
    assert.strictEqual((await call('PUT', `/api/distribution/grns/${grnId}/force`, { storeId: STORE }, await as(OWNER))).status, 200);
    const sheet = await get(url, '9876543212');
    assert.deepStrictEqual(sheet.closingStock, [{ productId: 3, productName: 'Toned Milk', totalStock: 38 }]);
    assert.deepStrictEqual(sheet.salesToday, { totalQuantity: 38, totalOrders: 1 });
    const state = (await call('GET', '/__control/state')).body;
    const price = state.milkDeliveries.find((d) => d.partnerId === 2 && d.quantityDelivered === 38).unitPrice;
    assert.strictEqual(sheet.revenue, 38 * price);

    const back = await call('POST', '/api/distribution/returns/request', { storeId: STORE, partnerId: 2, reason: 'OVER_SUPPLY',
        items: [{ productId: 3, variantId: 302, quantityRequested: 5, unit: 'LITER', condition: 'OTHER' }] }, await as('9876543212'));
    assert.strictEqual(back.status, 200, back.body.message);
    assert.strictEqual((await get(url, '9876543212')).closingStock[0].totalStock, 33);
    await record('milkReturns', back.body.data.id, { status: 'REJECTED' });
    assert.strictEqual((await get(url)).closingStock[0].totalStock, 38);

    assert.strictEqual((await call('GET', url, undefined, await as('9876543211'))).status, 403);
    assert.deepStrictEqual((await get(`/api/distribution/reports/partner?storeId=${STORE}&partnerId=1`, '9876543211')).closingStock, []);

    // The comprehensive partner dashboard reads the same records: the stock against the week's peak, the stop
    // delivered short, today's dispatch in its schedule.
    const board = await get(`/api/distribution/dashboard/partner?storeId=${STORE}&partnerId=2`, '9876543212');
    assert.deepStrictEqual(board.charts.stockLevels.data, [{ product: 'Toned Milk', current: 38, capacity: 38, percentage: 100, status: 'OK' }]);
    assert.deepStrictEqual(board.charts.deliveryPerformance.breakdown, { onTime: 0, delayed: 100, failed: 0 });
    assert.deepStrictEqual(board.activities.todaySchedule.morningShift.routes.map((r) => [r.routeName, r.deliveries]), [['North Loop', '1/1']]);
    assert.strictEqual(board.charts.commissionEarnings.data.at(-1).commission, Math.round(38 * price * 5) / 100);
    assert.strictEqual((await call('GET', `/api/distribution/dashboard/partner?storeId=${STORE}&partnerId=2`, undefined,
        await as('9876543211'))).status, 403);
    const other = await get(`/api/distribution/dashboard/partner?storeId=${STORE}&partnerId=1`, '9876543211');
    assert.deepStrictEqual([other.charts.stockLevels.data, other.activities.todaySchedule.morningShift.routes], [[], []]);
});

test('the owner dashboard schedules today\'s dispatches and raises alerts from the records', async () => {
    const url = `/api/distribution/dashboard/owner?storeId=${STORE}`;
    const quiet = (await get(url)).activities;
    assert.deepStrictEqual([quiet.todaySchedule.morningShift.routes, quiet.todaySchedule.eveningShift.routes], [[], []]);
    // Partner 1 runs at 90 % of its credit: the one alert of the seed besides the expiring batches.
    const ids = (a) => a.criticalAlerts.map((x) => x.id);
    assert.ok(ids(quiet).includes('CREDIT-1'), JSON.stringify(ids(quiet)));
    assert.ok(!ids(quiet).some((id) => id.startsWith('CASH-')));
    await record('milkPartners', 1, { currentBalance: 100 });
    assert.ok(!ids((await get(url)).activities).includes('CREDIT-1'));

    const trip = await deliverToday(40);
    const route = async () => (await get(url)).activities.todaySchedule.morningShift.routes;
    assert.deepStrictEqual(await route(), [{ routeId: 'R90', routeName: 'North Loop', status: 'PENDING', progress: 0, deliveries: '0/1' }]);
    assert.deepStrictEqual((await get(`${url}&shift=EVENING`)).activities.todaySchedule.morningShift.routes, []);
    await trip.start();
    assert.deepStrictEqual((await route())[0], { routeId: 'R90', routeName: 'North Loop', status: 'IN_PROGRESS', progress: 0, deliveries: '0/1' });
    await trip.deliver();
    assert.deepStrictEqual((await route())[0], { routeId: 'R90', routeName: 'North Loop', status: 'IN_PROGRESS', progress: 100, deliveries: '1/1' });
    const timeline = (await get(url)).activities.pastActivities.timeline;
    assert.strictEqual(timeline[0].date, today());
    assert.deepStrictEqual(timeline[0].activities.map((a) => a.type), ['dispatch', 'delivery']);

    // Yesterday's runs: partner 11 paid nothing, partner 2 in part, partner 1 in full.
    await call('POST', '/__control/seedHistory');
    const cash = (await get(url)).activities.criticalAlerts.filter((a) => a.id.startsWith('CASH-')).map((a) => a.id).sort();
    assert.deepStrictEqual(cash, ['CASH-11', 'CASH-12', 'CASH-2', 'CASH-21']);
    // The partner filter narrows the partners' alerts.
    const narrowed = (await get(`${url}&partnerIds=2`)).activities.criticalAlerts.filter((a) => a.id.startsWith('CASH-'));
    assert.deepStrictEqual(narrowed.map((a) => a.id), ['CASH-2']);

    // A demand approved for today beyond the batches' litres.
    const state = (await call('GET', '/__control/state')).body;
    const stock = state.milkBatches.filter((b) => b.status === 'AVAILABLE').reduce((s, b) => s + b.availableQuantity, 0);
    await record('milkDemands', 'D9002', { date: today(), products: [{ productId: 3, variantId: 302, requestedQuantity: stock + 1,
        approvedQuantity: stock + 1, unit: 'L', unitPrice: 60, lineTotal: null }] });
    const first = (await get(url)).activities.criticalAlerts[0];
    assert.deepStrictEqual([first.id, first.type], ['STOCK-3', 'ERROR']);

    assert.strictEqual((await call('GET', url, undefined, await as('9876543211'))).status, 403);
});

test('the owner dashboard counts the dispatches of its range, shift and partners only', async () => {
    await call('POST', '/__control/seedHistory');
    const yesterday = new Date(Date.now() - 864e5).toISOString().slice(0, 10);
    const card = async (query) => {
        const d = await get(`/api/distribution/dashboard/owner?storeId=${STORE}${query}`);
        const c = d.summary.operationalCards.find((x) => x.title === 'Dispatches');
        return [c.value, c.change];
    };
    const state = (await call('GET', '/__control/state')).body;
    const before = state.milkDispatches.filter((x) => x.date === yesterday && x.status !== 'CANCELLED');
    assert.ok(before.length > 0, 'the history has dispatches yesterday');
    // Yesterday's runs lie outside a range of today.
    assert.deepStrictEqual(await card(`&startDate=${today()}&endDate=${today()}`), [0, '0 in progress']);
    assert.deepStrictEqual(await card(`&startDate=${yesterday}&endDate=${yesterday}`), [before.length, '0 in progress']);
    const trip = await deliverToday(40);
    await trip.start();
    assert.deepStrictEqual(await card(`&startDate=${today()}&endDate=${today()}`), [1, '1 in progress']);
    assert.deepStrictEqual(await card(`&startDate=${today()}&endDate=${today()}&shift=EVENING`), [0, '0 in progress']);
    // A partner filter keeps the trips that carry one of its partners.
    assert.deepStrictEqual(await card(`&startDate=${today()}&endDate=${today()}&partnerIds=1`), [0, '0 in progress']);
    assert.deepStrictEqual(await card(`&startDate=${today()}&endDate=${today()}&partnerIds=2`), [1, '1 in progress']);
    // The revenue trend and the commission chart run over the days of the range.
    const owner = await get(`/api/distribution/dashboard/owner?storeId=${STORE}&startDate=${yesterday}&endDate=${today()}`);
    assert.deepStrictEqual(owner.charts.revenueTrend.data.map((p) => p.date), [yesterday, today()]);
    assert.strictEqual(owner.charts.revenueTrend.period, `${yesterday} to ${today()}`);
    const partner = await get(`/api/distribution/dashboard/partner?storeId=${STORE}&partnerId=2&startDate=${today()}&endDate=${today()}`);
    assert.deepStrictEqual(partner.charts.commissionEarnings.data.map((p) => p.date), [today()]);
});

test('the factory report\'s leakage share is the litres missing at the stops of those dispatched, never the stock written off', async () => {
    const trip = await deliverToday(38);
    await trip.start();
    await trip.deliver();
    // The factory's own batch written off today as expired: wasted, not leaked from a trip (a day once read 233 %).
    assert.strictEqual((await record('milkWastage', 'W1', { processedAt: new Date().toISOString() })).status, 200);
    const r = await get(`/api/distribution/reports/factory?storeId=${STORE}&startDate=${today()}&endDate=${today()}`);
    assert.strictEqual(r.summary.totalLitresDispatched, 40);
    assert.strictEqual(r.summary.totalLitresMissing, 2);
    assert.strictEqual(r.summary.totalLitresWasted, 35);
    assert.strictEqual(r.summary.leakagePercentage, 5);
});
