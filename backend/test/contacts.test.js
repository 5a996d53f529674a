'use strict';
// The customer and supplier lists against a running stand-in: their period (a preset key, or a custom range
// of "yyyy-MM-dd" days) keeps the contacts added on its days, with the due totals of those only.

const { test, beforeEach } = require('node:test');
const assert = require('node:assert');
const { useStandIn } = require('./standin');
const { ymd } = require('./bodies');
const { STORE_ID: STORE } = require('../lib/demo');

const standIn = useStandIn();
let token;

async function call(method, url, body, auth = true) {
    const headers = { 'content-type': 'application/json' };
    if (auth) headers.authorization = `Bearer ${token}`;
    const reply = await fetch(standIn.base + url, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
    return { status: reply.status, body: await reply.json() };
}

beforeEach(async () => {
    await call('POST', '/__control/reset', {}, false);
    token = (await call('POST', '/api/auth/validateOtp', { mobile: '9876543210', otp: '123456', deviceToken: 'test' }, false)).body.data.token;
});

const today = ymd();
const query = (extra) => new URLSearchParams({ storeId: STORE, page: '1', pageSize: '50', ...extra });

// Moves a seeded record to the day it was added.
const addedOn = (collection, id, day) => call('POST', '/__control/record', { collection, id, fields: { createdAt: `${day}T09:30:00.000Z` } }, false);

test('the seeded contacts were added today', async () => {
    for (const route of ['/api/customer', '/api/suppliers/getSuppliersByStoreId']) {
        const all = (await call('GET', `${route}?${query({})}`)).body.data;
        const todays = (await call('GET', `${route}?${query({ period: 'today' })}`)).body.data;
        assert.ok(all.totalItems > 0, route);
        assert.strictEqual(todays.totalItems, all.totalItems, route);
    }
});

test('the customer list keeps the customers added in its period', async () => {
    for (const [id, day] of [[1, '2024-01-15'], [2, '2024-01-15'], [3, '2024-02-01'], [4, '2024-03-01']]) await addedOn('customers', id, day);
    const added = await call('POST', '/api/customer', { name: 'Nisha Verma', mobile: '9000000123', storeId: STORE });
    assert.strictEqual(added.status, 200, added.body.message);
    // Priya and Rahul added on 2024-01-15, Anita on 2024-02-01, Vikram on 2024-03-01.
    const cases = [
        ['no period: everyone', {}, ['Anita Rao', 'Nisha Verma', 'Priya Sharma', 'Rahul Gupta', 'Vikram Singh']],
        ['today', { period: 'today' }, ['Nisha Verma']],
        ['this month', { period: 'thisMonth' }, ['Nisha Verma']],
        ['a custom range', { period: 'custom', startDate: '2024-01-20', endDate: '2024-03-01' }, ['Anita Rao', 'Vikram Singh']],
        ['a range open at its end', { period: 'custom', startDate: '2024-02-02', endDate: '' }, ['Nisha Verma', 'Vikram Singh']],
        ['a preset ignores dates', { period: 'today', startDate: '2024-01-01', endDate: '2024-12-31' }, ['Nisha Verma']],
    ];
    for (const [what, extra, names] of cases) {
        const r = await call('GET', `/api/customer?${query(extra)}`);
        assert.strictEqual(r.status, 200, `${what}: ${r.body.message}`);
        assert.deepStrictEqual(r.body.data.data.map((c) => c.name), names, what);
        assert.strictEqual(r.body.data.totalItems, names.length, what);
    }
    // The due cards count the customers of the period: Rahul (250 to collect) and Anita (80 to pay) are in January to March.
    const range = (await call('GET', `/api/customer?${query({ period: 'custom', startDate: '2024-01-01', endDate: '2024-02-01' })}`)).body.data;
    assert.deepStrictEqual([range.totalDueAmount, range.totalAmountToPay], [250, 80]);
    const todays = (await call('GET', `/api/customer?${query({ period: 'today' })}`)).body.data;
    assert.deepStrictEqual([todays.totalDueAmount, todays.totalAmountToPay], [0, 0]);
});

test('the list ranges take the server\'s date form only', async () => {
    await call('POST', '/__control/settings', { expectViolations: true }, false);
    const cases = [
        ['/api/customer', { period: 'custom', startDate: '01-04-2024', endDate: '30-04-2024' }, /startDate/],
        ['/api/customer', { period: 'custom', startDate: '2024-04-01T00:00:00', endDate: '' }, /startDate/],
        ['/api/suppliers/getSuppliersByStoreId', { startDate: '01-04-2024' }, /startDate/],
        ['/api/suppliers/getSuppliersByStoreId', { endDate: '2024-04-30 23:59:59' }, /endDate/],
    ];
    for (const [route, extra, field] of cases) {
        const r = await call('GET', `${route}?${query(extra)}`);
        assert.strictEqual(r.status, 422, `${route} ${JSON.stringify(extra)}`);
        assert.match(r.body.message, field);
    }
    await call('POST', '/__control/settings', { expectViolations: false }, false);
});

test('the supplier list keeps the suppliers added in its period', async () => {
    const body = { name: 'Nandi Dairy', mobile: '9988770011', storeId: STORE, email: '', remark: null, companyName: null,
        openingBalance: 0, pan: null, billAddress: null, status: 'ACTIVE', gst: null, addressLine1: null, addressLine2: null,
        pincode: null, city: null, state: null };
    for (const id of ['sup-1', 'sup-2']) await addedOn('suppliers', id, '2024-01-15');
    const added = await call('POST', '/api/suppliers/addSupplier', body);
    assert.strictEqual(added.status, 200, added.body.message);
    // Fresh Farms and Metro Packaging added on 2024-01-15.
    const cases = [
        ['no period: every supplier', {}, ['Fresh Farms Traders', 'Metro Packaging', 'Nandi Dairy']],
        ['today', { period: 'today' }, ['Nandi Dairy']],
        ['last week', { period: 'lastWeek' }, ['Nandi Dairy']],
        ['a custom range: the dates without a key', { startDate: '2024-01-01', endDate: '2024-01-31' }, ['Fresh Farms Traders', 'Metro Packaging']],
        ['a start only', { startDate: today }, ['Nandi Dairy']],
    ];
    for (const [what, extra, names] of cases) {
        const r = await call('GET', `/api/suppliers/getSuppliersByStoreId?${query(extra)}`);
        assert.strictEqual(r.status, 200, `${what}: ${r.body.message}`);
        assert.deepStrictEqual(r.body.data.data.map((s) => s.name), names, what);
        assert.strictEqual(r.body.data.totalItems, names.length, what);
    }
});
