'use strict';
// The contract layer against a running stand-in: a wrong body refused with its field named, the modes,
// and every route and contract paired.

const { test } = require('node:test');
const assert = require('node:assert');
const { useStandIn } = require('./standin');

const standIn = useStandIn();

async function call(method, url, body) {
    const reply = await fetch(standIn.base + url, {
        method, headers: { 'content-type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
    });
    return { status: reply.status, body: await reply.json() };
}

const settings = (body) => call('POST', '/__control/settings', body);

test('a request outside the contract is refused with the operation and the field named', async () => {
    await settings({ expectViolations: true });
    const wrongKey = await call('POST', '/api/auth/sendOtp', { mobile: '9876543210', mobileNo: 'x' });
    assert.strictEqual(wrongKey.status, 422);
    assert.deepStrictEqual(wrongKey.body, { status: false, message: 'sendOTP: /mobileNo is not allowed', data: null });
    const badValue = await call('POST', '/api/auth/sendOtp', { mobile: 98765 });
    assert.strictEqual(badValue.status, 422);
    assert.match(badValue.body.message, /^sendOTP: \/mobile must be string$/);
    const seen = (await call('GET', '/__control/violations?take=1')).body;
    assert.deepStrictEqual(seen.map((v) => [v.op, v.kind, v.where, v.path]),
        [['sendOTP', 'request', 'body', '/mobileNo'], ['sendOTP', 'request', 'body', '/mobile']]);
    assert.deepStrictEqual((await call('GET', '/__control/violations')).body, []);
    await settings({ expectViolations: false });
});

test('a sign-in always carries the device token, the empty text when none is saved', async () => {
    await settings({ expectViolations: true });
    const without = await call('POST', '/api/auth/validateOtp', { mobile: '9876543210', otp: '123456' });
    assert.strictEqual(without.status, 422);
    assert.strictEqual(without.body.message, 'validateOtp: /deviceToken is required');
    assert.strictEqual((await call('GET', '/__control/violations?take=1')).body.length, 1);
    await settings({ expectViolations: false });
    const empty = await call('POST', '/api/auth/validateOtp', { mobile: '9876543210', otp: '123456', deviceToken: '' });
    assert.strictEqual(empty.status, 200, JSON.stringify(empty.body));
});

test('warn lets the request through and records it; off checks nothing', async () => {
    await settings({ contract: 'warn', expectViolations: true });
    assert.strictEqual((await call('POST', '/api/auth/sendOtp', { mobile: '9876543210', extra: 1 })).status, 200);
    assert.strictEqual((await call('GET', '/__control/violations?take=1')).body.length, 1);
    await settings({ contract: 'off' });
    assert.strictEqual((await call('POST', '/api/auth/sendOtp', { mobile: '9876543210', extra: 1 })).status, 200);
    assert.strictEqual((await call('GET', '/__control/violations')).body.length, 0);
    await settings({ contract: 'strict', expectViolations: false });
});

test('every schema compiles', () => {
    const { createContract } = require('../lib/contract');
    assert.ok(createContract().compileAll() > 400);
});

test('every REST route has a contract and every contract names a route', async () => {
    const { orphans, uncovered } = (await call('GET', '/__control/contract')).body;
    assert.deepStrictEqual(orphans, []);
    // Every REST route has its contract (the map tiles and geocoder stand-ins are no REST routes).
    assert.deepStrictEqual(uncovered.filter((key) => key.includes(' /api/')), []);
});

test('the create routes are the POSTs named create, add, record, request or book, and those marked creates', async () => {
    const { creates } = (await call('GET', '/__control/contract')).body;
    const ops = creates.map((c) => c.op);
    assert.strictEqual(new Set(creates.map((c) => c.route)).size, creates.length);
    for (const op of ['createOrder', 'createKot', 'addExpense', 'recordPartnerLedgerPayment', 'requestReturn', 'createBooking',
        'editOrder', 'updateDue', 'receiveGrn', 'processSettlement', 'approveAndCreatePurchase', 'autoGenerateSerialNumbers'])
        assert.ok(ops.includes(op), op);
    for (const op of ['getRelatedStore', 'validateSerialNumber', 'calculatePrice', 'changeOrderStatus', 'getExpense'])
        assert.ok(!ops.includes(op), op);
    assert.ok(creates.every((c) => c.route.startsWith('POST ')));
});

test('a store edit carries every field of the profile, or the map position alone', async () => {
    const { body: login } = await call('POST', '/api/auth/validateOtp', { mobile: '9876543210', otp: '123456', deviceToken: '' });
    const token = login.data.token;
    const stores = await call('POST', '/api/auth/getRelatedStores', { mobile: '9876543210' });
    const storeId = stores.body.data[0].id;
    const send = async (fields) => {
        const boundary = 'kiravoEdit';
        const body = Object.entries(fields).map(([k, v]) =>
            `--${boundary}\r\nContent-Disposition: form-data; name="${k}"\r\n\r\n${v}\r\n`).join('') + `--${boundary}--\r\n`;
        const reply = await fetch(`${standIn.base}/api/store/${storeId}`, {
            method: 'POST', body,
            headers: { authorization: `Bearer ${token}`, 'content-type': `multipart/form-data; boundary=${boundary}` },
        });
        return { status: reply.status, body: await reply.json() };
    };
    const profile = {
        name: 'Demo Store', address: '1 Main Road', addressLat: '0', addressLng: '0', email: 'demo@example.com',
        storeWebsite: '', description: '', categoryId: '1', fssaiNumber: '', gstNumber: '27AAPFU0939F1ZV', tax: '0',
        taxId: '', mapAddress: '', isServiceProvider: 'false', disableOrderSound: 'false', enableGST: 'true',
    };
    const map = { addressLat: '22.5', addressLng: '88.3', mapAddress: 'Park Street' };
    const full = await send(profile);
    assert.strictEqual(full.status, 200, JSON.stringify(full.body));
    assert.strictEqual((await send(map)).status, 200);
    await settings({ expectViolations: true });
    const { enableGST, ...withoutFlag } = profile;
    const { mapAddress, ...withoutAddress } = map;
    for (const [fields, missing] of [[withoutFlag, 'enableGST'], [withoutAddress, 'mapAddress'], [{ name: 'X' }, 'addressLat']]) {
        const refused = await send(fields);
        assert.strictEqual(refused.status, 422, missing);
        assert.match(refused.body.message, /^editOwnerAndStore: /);
    }
    await call('GET', '/__control/violations?take=1'); // the three refusals are expected
    await settings({ expectViolations: false });
});
