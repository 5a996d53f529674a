'use strict';
// The control path's count of the clients' requests: each request is counted once received, open until its
// answer is sent; the control path's own requests are not counted. Its read of the records, whole or in part.

const { test } = require('node:test');
const assert = require('node:assert');
const { useStandIn } = require('./standin');

const standIn = useStandIn();

async function traffic() {
    const reply = await fetch(`${standIn.base}/__control/traffic`);
    assert.strictEqual(reply.status, 200);
    return reply.json();
}

async function until(check) {
    for (let i = 0; i < 200; i++) {
        const now = await traffic();
        if (check(now)) return now;
        await new Promise((resolve) => setTimeout(resolve, 10));
    }
    return traffic();
}

test('a request is open while its answer is held and counted once', async () => {
    const start = await traffic();
    assert.deepStrictEqual(await traffic(), start, 'the control path counted itself');
    const queued = await fetch(`${standIn.base}/__control/queue`, {
        method: 'POST', headers: { 'content-type': 'application/json' },
        body: JSON.stringify({ path: '/api/product', method: 'GET', status: 200, body: { status: true, data: [] }, delayMs: 600 }),
    });
    assert.strictEqual(queued.status, 200);
    const pending = fetch(`${standIn.base}/api/product`);
    const during = await until((t) => t.received > start.received);
    assert.deepStrictEqual(during, { received: start.received + 1, open: start.open + 1 });
    assert.strictEqual((await pending).status, 200);
    const after = await until((t) => t.open === start.open);
    assert.deepStrictEqual(after, { received: start.received + 1, open: start.open });
});

test('a request the stand-in refuses is answered and closed too', async () => {
    const start = await traffic();
    const reply = await fetch(`${standIn.base}/api/no/such/route`);
    await reply.arrayBuffer();
    const after = await until((t) => t.received > start.received && t.open === start.open);
    assert.deepStrictEqual(after, { received: start.received + 1, open: start.open });
});

// The timing log: each answered request's own time once, under its method and path, the control path
// left out; the answers are the same with it as without.
test('the timing log sums each answered request once and starts again when cleared', async () => {
    const control = (path, method = 'GET') => fetch(`${standIn.base}/__control/${path}`, { method });
    assert.strictEqual((await control('clearTiming', 'POST')).status, 200);
    const empty = await (await control('timing')).json();
    assert.deepStrictEqual({ requests: empty.requests, totalMs: empty.totalMs, byPath: empty.byPath },
        { requests: 0, totalMs: 0, byPath: {} });
    const queued = await fetch(`${standIn.base}/__control/queue`, {
        method: 'POST', headers: { 'content-type': 'application/json' },
        body: JSON.stringify({ path: '/api/product', method: 'GET', status: 200, body: { status: true, data: [] }, delayMs: 120 }),
    });
    assert.strictEqual(queued.status, 200);
    const held = await fetch(`${standIn.base}/api/product`);
    assert.deepStrictEqual(await held.json(), { status: true, data: [] });
    await (await fetch(`${standIn.base}/api/no/such/route`)).arrayBuffer();
    const log = await (await control('timing')).json();
    assert.strictEqual(log.requests, 2);
    assert.strictEqual(log.byPath['GET /api/product'].requests, 1);
    assert.strictEqual(log.byPath['GET /api/no/such/route'].requests, 1);
    assert.ok(log.byPath['GET /api/product'].totalMs >= 100, 'the held answer\'s wait is the stand-in\'s time');
    assert.ok(Math.abs(log.totalMs - log.byPath['GET /api/product'].totalMs - log.byPath['GET /api/no/such/route'].totalMs) < 1e-6);
    assert.ok(log.maxMs >= log.byPath['GET /api/product'].totalMs - 1e-6);
    assert.strictEqual((await control('clearTiming', 'POST')).status, 200);
    assert.strictEqual((await (await control('timing')).json()).requests, 0);
});

test('the records are read whole, or only the kinds and products asked for', async () => {
    const read = async (query = '') => {
        const reply = await fetch(`${standIn.base}/__control/state${query}`);
        assert.strictEqual(reply.status, 200);
        return reply.json();
    };
    const whole = await read();
    assert.ok(whole.products.length > 3 && Array.isArray(whole.orders) && Array.isArray(whole.customers));
    const ids = whole.products.slice(1, 3).map((p) => p.id);
    const part = await read(`?keys=products,customers,noSuchRecords&productIds=${ids.join(',')}`);
    assert.deepStrictEqual(Object.keys(part).sort(), ['customers', 'products']);
    assert.deepStrictEqual(part.products, whole.products.filter((p) => ids.includes(p.id)));
    assert.deepStrictEqual(part.customers, whole.customers);
    assert.deepStrictEqual((await read('?keys=orders')).orders, whole.orders);
    // Reading a part leaves the records whole.
    assert.deepStrictEqual((await read()).products, whole.products);
});
