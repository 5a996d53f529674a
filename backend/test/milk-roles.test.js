'use strict';
// The milk users: each role's access record, the rights checked on writes, and whose demands each sees.

const { test } = require('node:test');
const assert = require('node:assert');
const { useStandIn } = require('./standin');

const standIn = useStandIn();

async function call(method, url, body, token) {
    const headers = { 'content-type': 'application/json' };
    if (token) headers.authorization = `Bearer ${token}`;
    const reply = await fetch(standIn.base + url, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
    return { status: reply.status, body: await reply.json() };
}

async function signIn(mobile) {
    const reply = await call('POST', '/api/auth/validateOtp', { mobile, otp: process.env.KIRAVO_DEV_OTP || '123456', deviceToken: 'test' });
    return reply.body.data.token || reply.body.data.accessToken;
}

// mobile, access level, partner, rights held.
const ROLES = [
    ['9876543210', 'FACTORY_OWNER', null, 9],
    ['9876543211', 'DISTRIBUTOR', 1, 1],
    ['9876543212', 'DISTRIBUTOR', 2, 1],
    ['9876543213', 'ADMIN', null, 9],
    ['9876543214', 'BOOTH', 11, 1],
    ['9876543215', 'CORPORATE', 46, 1],
    ['9876543216', 'RETAILER', 47, 1],
    ['9876543217', 'AGENT', 21, 1],
    ['9876543218', 'DRIVER', null, 0],
];

test('every milk role signs in with its own access record', async () => {
    for (const [mobile, level, partnerId, rights] of ROLES) {
        const token = await signIn(mobile);
        const { body } = await call('GET', '/api/distribution/getUserAccess', undefined, token);
        assert.strictEqual(body.data.accessLevel, level, mobile);
        assert.strictEqual(body.data.partnerId, partnerId, mobile);
        // The driver's user names the driver he drives as; no one else names one.
        assert.strictEqual(body.data.driverId, level === 'DRIVER' ? 1 : null, mobile);
        assert.strictEqual(Object.values(body.data.permissions).filter(Boolean).length, rights, mobile);
    }
});

test('a write without its right is refused with status false', async () => {
    const body = { name: 'North', type: 'REGION', status: 'ACTIVE', description: null, code: null };
    for (const [mobile, level] of ROLES) {
        const reply = await call('POST', '/api/distribution/territories', body, await signIn(mobile));
        const allowed = level === 'FACTORY_OWNER' || level === 'ADMIN';
        assert.strictEqual(reply.status, allowed ? 200 : 403, mobile);
        assert.strictEqual(reply.body.status, allowed, mobile);
    }
});

test('the factory sees every demand, a partner user its own, a driver none', async () => {
    await call('POST', '/__control/reset');
    const owner = await signIn('9876543210');
    await call('POST', '/__control/seedTrips'); // demands of partners 2 and 25
    const agent = await signIn('9876543217');
    const line = { productId: 3, variantId: 302, requestedQuantity: 2, quantity: 2, unit: 'L', unitPrice: 1, lineTotal: null };
    const made = await call('POST', '/api/distribution/demands', { partnerId: 21, date: '2030-01-01', shift: 'MORNING',
        sourceType: 'MANUAL', notes: null, products: [line], paymentMode: 'CASH' }, agent);
    assert.strictEqual(made.body.status, true, made.body.message);
    // Priced at the partner's own price, not the one the client sent.
    assert.strictEqual(made.body.data.products[0].unitPrice, 54);
    const list = async (token, query = '') => call('GET', `/api/distribution/demands?page=1&limit=20${query}`, undefined, token);
    const ids = (reply) => reply.body.data.data.map((d) => d.partnerId).sort((a, b) => a - b);
    assert.deepStrictEqual(ids(await list(await signIn('9876543213'))), [2, 21, 25]);
    assert.deepStrictEqual(ids(await list(agent)), [21]);
    assert.deepStrictEqual(ids(await list(agent, '&partnerId=21')), [21]);
    assert.strictEqual((await list(agent, '&partnerId=2')).status, 403);
    assert.strictEqual((await list(await signIn('9876543218'))).status, 403);
    const approve = await call('PUT', `/api/distribution/demands/${made.body.data.id}/approve`, { status: 'APPROVED' }, agent);
    assert.strictEqual(approve.status, 403);
});

test('another owner reaches none of the milk records of the demo store', async () => {
    const stranger = await signIn('9000000001');
    for (const url of ['/api/distribution/partners/1', '/api/distribution/vehicles/1', '/api/distribution/drivers/1',
        '/api/distribution/config?storeId=demo-store-1', '/api/distribution/pricing/plans?storeId=demo-store-1']) {
        const reply = await call('GET', url, undefined, stranger);
        assert.strictEqual(reply.status, 404, url);
        assert.strictEqual(reply.body.status, false, url);
    }
    const owner = await signIn('9876543210');
    assert.strictEqual((await call('GET', '/api/distribution/partners/1', undefined, owner)).status, 200);
});

test('an edit may move a created demand to another partner, within the user\'s rights', async () => {
    await call('POST', '/__control/reset');
    const owner = await signIn('9876543210');
    const agent = await signIn('9876543217');
    const line = { productId: 3, variantId: 302, requestedQuantity: 2, quantity: 2, unit: 'L', unitPrice: 1, lineTotal: null };
    const body = (partnerId, date) => ({ partnerId, date, shift: 'MORNING', sourceType: 'MANUAL', notes: null,
                                         products: [line], paymentMode: 'CASH' });
    const made = await call('POST', '/api/distribution/demands', body(21, '2030-01-02'), agent);
    assert.strictEqual(made.body.status, true, made.body.message);
    const id = made.body.data.id;
    const other = await call('POST', '/api/distribution/demands', body(1, '2030-01-03'), owner);
    assert.strictEqual(other.body.status, true, other.body.message);
    const put = (b, token) => call('PUT', `/api/distribution/demands/${id}`, b, token);
    const stands = async (partnerId, date) => {
        const d = (await call('GET', `/api/distribution/demands/${id}`, undefined, owner)).body.data;
        assert.deepStrictEqual([d.partnerId, d.date], [partnerId, date]);
    };
    // Refused edits leave the demand as it was: a partner user reaching past its own partner, an unknown
    // partner, and a partner that already has a demand for that date and shift.
    const refusals = [
        [body(2, '2030-01-02'), agent, 403, null],
        [body(9999, '2030-01-02'), owner, 400, null],
        [body(1, '2030-01-03'), owner, 409, 'DUPLICATE_DEMAND'],
    ];
    for (const [b, token, status, code] of refusals) {
        const reply = await put(b, token);
        assert.strictEqual(reply.status, status, JSON.stringify(b));
        assert.strictEqual(reply.body.status, false);
        if (code) assert.strictEqual(reply.body.data.errorCode, code);
        await stands(21, '2030-01-02');
    }
    // The factory moves it: it is the new partner's, priced at that partner's price, and out of the agent's reach.
    const moved = await put(body(1, '2030-01-02'), owner);
    assert.strictEqual(moved.body.status, true, moved.body.message);
    assert.strictEqual(moved.body.data.partnerId, 1);
    assert.strictEqual(moved.body.data.partner.id, 1);
    assert.notStrictEqual(other.body.data.products[0].unitPrice, made.body.data.products[0].unitPrice);
    assert.strictEqual(moved.body.data.products[0].unitPrice, other.body.data.products[0].unitPrice);
    await stands(1, '2030-01-02');
    assert.strictEqual((await call('GET', `/api/distribution/demands/${id}`, undefined, agent)).status, 404);
    const distributor = await signIn('9876543211');
    assert.strictEqual((await call('GET', `/api/distribution/demands/${id}`, undefined, distributor)).body.data.partnerId, 1);
});

test('an edit keeps the stored payment mode unless it names one, and on credit is held to the limit', async () => {
    await call('POST', '/__control/reset');
    const owner = await signIn('9876543210');
    const line = { productId: 3, variantId: 302, requestedQuantity: 2, quantity: 2, unit: 'L', unitPrice: 1, lineTotal: null };
    const body = (extra) => ({ partnerId: 1, date: '2030-02-01', shift: 'MORNING', sourceType: 'MANUAL', notes: null,
                               products: [line], ...extra });
    const made = await call('POST', '/api/distribution/demands', body({ paymentMode: 'PAY_AT_CREATION' }), owner);
    assert.strictEqual(made.body.status, true, made.body.message);
    const id = made.body.data.id;
    const put = (b) => call('PUT', `/api/distribution/demands/${id}`, b, owner);
    const mode = async () => ((await call('GET', `/api/distribution/demands/${id}`, undefined, owner)).body.data.metadata || {}).paymentMode;
    assert.strictEqual((await put(body({}))).body.status, true);
    assert.strictEqual(await mode(), 'PAY_AT_CREATION');
    assert.strictEqual((await put(body({ paymentMode: 'pay_at_dispatch' }))).body.status, true);
    assert.strictEqual(await mode(), 'PAY_AT_DISPATCH');
    // Used-up limit: a move to credit is refused and the demand keeps its mode; null on room puts it on credit.
    await call('POST', '/__control/record', { collection: 'milkPartners', id: 1, fields: { currentBalance: 1000 } });
    const refused = await put(body({ paymentMode: null }));
    assert.strictEqual(refused.status, 400);
    assert.strictEqual(refused.body.message, 'Credit limit exceeded');
    assert.strictEqual(await mode(), 'PAY_AT_DISPATCH');
    await call('POST', '/__control/record', { collection: 'milkPartners', id: 1, fields: { currentBalance: 0 } });
    assert.strictEqual((await put(body({ paymentMode: null }))).body.status, true);
    assert.strictEqual(await mode(), undefined);
});

test('the summary\'s approved count counts approvals, also of demands dispatched since', async () => {
    await call('POST', '/__control/reset');
    const owner = await signIn('9876543210');
    const line = { productId: 3, variantId: 302, requestedQuantity: 2, quantity: 2, unit: 'L', unitPrice: 1, lineTotal: null };
    const made = [];
    for (const [partnerId, shift] of [[4, 'MORNING'], [5, 'MORNING'], [4, 'EVENING']]) {
        const d = await call('POST', '/api/distribution/demands', { partnerId, date: '2030-03-01', shift, sourceType: 'MANUAL',
            notes: null, products: [line], paymentMode: 'PAY_AT_DISPATCH' }, owner);
        assert.strictEqual(d.body.status, true, d.body.message);
        made.push(d.body.data.id);
        assert.strictEqual((await call('PUT', `/api/distribution/demands/${d.body.data.id}/submit`, {}, owner)).body.status, true);
    }
    const decide = (id, b) => call('PUT', `/api/distribution/demands/${id}/approve`, b, owner);
    assert.strictEqual((await decide(made[0], { status: 'APPROVED' })).body.status, true);
    assert.strictEqual((await decide(made[1], { status: 'MODIFIED', approvedQuantities: [{ productId: 3, variantId: 302, quantity: 1, unit: 'L' }] })).body.status, true);
    assert.strictEqual((await decide(made[2], { status: 'REJECTED', reason: 'No stock' })).body.status, true);
    await call('POST', '/__control/record', { collection: 'milkDemands', id: made[0], fields: { status: 'DISPATCHED' } });
    const summary = (await call('GET', '/api/distribution/demands/summary?dateFrom=2030-03-01&dateTo=2030-03-01', undefined, owner)).body.data;
    assert.strictEqual(summary.approvedCount, 2);
    assert.strictEqual(summary.rejectedCount, 1);
    assert.strictEqual(summary.pendingApprovalCount, 0);
});

test('a subscription\'s demand generation is a control route of the tests, not under /api', async () => {
    await call('POST', '/__control/reset');
    const owner = await signIn('9876543210');
    const sub = await call('POST', '/api/distribution/subscriptions', { customerId: 1, customerType: 'PARTNER', productId: 3,
        quantity: 2, frequency: 'DAILY', startDate: '2030-01-01', endDate: null, preferredDeliveryTime: '07:00' }, owner);
    assert.strictEqual(sub.body.status, true, sub.body.message);
    const id = sub.body.data.id;
    assert.strictEqual((await call('POST', `/api/distribution/stand-in/subscriptions/${id}/generate`, {}, owner)).status, 404);
    const made = await call('POST', '/__control/generateSubscriptionDemand', { subscriptionId: id, date: '2030-01-05', shift: 'EVENING' });
    assert.strictEqual(made.status, 200);
    assert.strictEqual(made.body.data.sourceType, 'SUBSCRIPTION');
    assert.strictEqual(made.body.data.partnerId, 1);
    assert.strictEqual(made.body.data.shift, 'EVENING');
    assert.strictEqual((await call('POST', '/__control/generateSubscriptionDemand', { subscriptionId: 999 })).status, 404);
    const history = await call('GET', `/api/distribution/subscriptions/${id}/history?limit=50`, undefined, owner);
    assert.strictEqual(history.body.data.history.length, 1);
});

test('a partner\'s figures: ten-digit phones, the available credit after a limit change, its own share of a trip', async () => {
    await call('POST', '/__control/reset');
    const owner = await signIn('9876543210');
    const rows = [];
    for (let page = 1; page <= 3; page++) {
        const listed = await call('GET', `/api/distribution/partners?page=${page}&limit=20&includeBalance=true`, undefined, owner);
        assert.strictEqual(listed.status, 200, JSON.stringify(listed.body));
        rows.push(...listed.body.data.data);
    }
    assert.ok(rows.length > 20);
    for (const p of rows) assert.match(p.phone, /^\d{10}$/, `${p.id}: ${p.phone}`);
    const two = rows.find((p) => p.id === 2);
    const body = Object.fromEntries(['name', 'phone', 'email', 'address', 'gstNumber', 'partnerType', 'status', 'crateLimit', 'code']
        .map((k) => [k, two[k]]));
    const changed = await call('PUT', '/api/distribution/partners/2', { ...body, creditLimit: 500 }, owner);
    assert.strictEqual(changed.body.status, true, changed.body.message);
    assert.strictEqual(changed.body.data.availableCredit, 500 - two.currentBalance);
    assert.strictEqual((await call('GET', '/api/distribution/partners/2', undefined, owner)).body.data.availableCredit, 500 - two.currentBalance);

    // A trip shared by partners 1 and 2, delivered with cash from both: each distributor's summary holds its own.
    await call('POST', '/__control/seedTrips');
    const day = '2030-03-01';
    for (const [partnerId, litres] of [[1, 10], [2, 8]]) {
        const demand = await call('POST', '/api/distribution/demands', { partnerId, date: day, shift: 'MORNING', sourceType: 'MANUAL', notes: null,
            paymentMode: 'CASH', products: [{ productId: 3, variantId: 302, requestedQuantity: litres, quantity: litres, unit: 'L', unitPrice: 60 }] }, owner);
        assert.strictEqual(demand.body.status, true, demand.body.message);
        await call('PUT', `/api/distribution/demands/${demand.body.data.id}/submit`, {}, owner);
        const approved = await call('PUT', `/api/distribution/demands/${demand.body.data.id}/approve`, { status: 'APPROVED' }, owner);
        assert.strictEqual(approved.body.status, true, approved.body.message);
    }
    const made = await call('POST', '/api/distribution/dispatches', { routeId: 'R90', date: day, shift: 'MORNING', vehicleId: 1, driverId: 1,
        deliveryMode: 'FACTORY_DELIVERY', items: [{ partnerId: 1, productId: 3, variantId: 302, quantity: 10, crateQuantity: 0, unit: 'L' },
            { partnerId: 2, productId: 3, variantId: 302, quantity: 8, crateQuantity: 0, unit: 'L' }] }, owner);
    assert.strictEqual(made.body.status, true, made.body.message);
    const id = made.body.data.id;
    assert.strictEqual((await call('PUT', `/api/distribution/dispatches/${id}/start`, { startOdometer: 1 }, owner)).status, 200);
    const state = (await call('GET', '/__control/state')).body;
    for (const d of state.milkDeliveries.filter((x) => x.dispatchId === id)) {
        const r = await call('POST', `/api/distribution/dispatches/${id}/stops/deliver`, { partnerId: d.partnerId, items: [{ deliveryId: d.id, quantityDelivered: d.quantityDispatched }] }, owner);
        assert.strictEqual(r.status, 200, r.body.message);
        const c = await call('POST', `/api/distribution/deliveries/${d.id}/cash`, { amountCollected: d.partnerId === 1 ? 100 : 50, paymentMethod: 'CASH' }, owner);
        assert.strictEqual(c.status, 200, c.body.message);
    }
    const summary = async (token) => (await call('GET', `/api/distribution/dispatches/summary?dateFrom=${day}&dateTo=${day}`, undefined, token)).body.data;
    assert.strictEqual((await summary(owner)).totalCollected, 150);
    const first = await summary(await signIn('9876543211'));
    assert.deepStrictEqual([first.totalCollected, first.totalLiters], [100, 10]);
    const second = await summary(await signIn('9876543212'));
    assert.deepStrictEqual([second.totalCollected, second.totalLiters], [50, 8]);
});
