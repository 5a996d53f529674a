'use strict';
// The control path's count of the clients' requests: each request is counted once received, open until its
// answer is sent; the control path's own requests are not counted.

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
