'use strict';
// The local run's shop kept in a file of its own: a store signed up, its products and bills and the session
// are there after a restart; bill numbers run per store; --fresh starts again from the demo (the old file
// kept aside); a file that cannot be read stops the start and is left as it was.

const { test } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { STORE_ID } = require('../lib/demo');
const { line, order } = require('./bodies');
const keep = require('../lib/keep');

function start(args) {
    const server = spawn(process.execPath, [path.join(__dirname, '..', 'server.js'), '--rest-port', '0', '--socket-port', '0', ...args],
        { stdio: ['ignore', 'pipe', 'pipe'] });
    let stderr = '';
    server.stderr.on('data', (chunk) => { stderr += chunk; });
    const exited = new Promise((resolve) => server.once('exit', (code) => resolve({ code, stderr })));
    const listening = new Promise((resolve, reject) => {
        let out = '';
        server.stdout.on('data', (chunk) => {
            out += chunk;
            const found = out.split('\n').find((l) => l.includes('"listening"'));
            if (found) resolve(`http://127.0.0.1:${JSON.parse(found).restPort}`);
        });
        exited.then(({ code }) => reject(new Error(`stand-in exited with ${code}: ${stderr}`)));
    });
    return { server, exited, listening };
}

async function stop(run) {
    run.server.kill('SIGTERM');
    return run.exited;
}

function client(base) {
    return async function call(method, url, body, token) {
        const headers = { 'content-type': 'application/json' };
        if (token) headers.authorization = `Bearer ${token}`;
        const reply = await fetch(base + url, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
        return { status: reply.status, body: await reply.json() };
    };
}

async function signIn(call, mobile) {
    await call('POST', '/api/auth/sendOtp', { mobile, signature_id: '' });
    const reply = await call('POST', '/api/auth/validateOtp', { mobile, otp: '123456', deviceToken: 'Windows_test' });
    assert.strictEqual(reply.status, 200, JSON.stringify(reply.body));
    return reply.body.data;
}

async function signUp(base, login) {
    const boundary = 'kiravoBoundary42';
    const fields = { name: 'Chai Point', address: '1 Park Street', addressLat: '0.0', addressLng: '0.0', mobile: login.mobile,
        email: 'chai@example.com', storeWebsite: '', description: '', categoryId: '5', ownerName: 'Chai Point',
        ownerMobile: login.mobile, ownerId: String(login.id), gstNumber: '', fssaiNumber: '', referCode: '', isServiceProvider: 'false' };
    const body = Object.entries(fields).map(([k, v]) => `--${boundary}\r\nContent-Disposition: form-data; name="${k}"\r\n\r\n${v}\r\n`)
        .join('') + `--${boundary}--\r\n`;
    const reply = await fetch(`${base}/api/store/createStoreAndOwner`, { method: 'POST', body,
        headers: { authorization: `Bearer ${login.token}`, 'content-type': `multipart/form-data; boundary=${boundary}` } });
    const json = await reply.json();
    assert.strictEqual(reply.status, 200, JSON.stringify(json));
    return { storeId: json.data.id, token: json.authToken };
}

async function bill(call, token, storeId, productId) {
    const reply = await call('POST', '/api/order/createOrder/new', order([line(productId, 'Masala Chai', 1, 20, 0)], { storeId }), token);
    assert.strictEqual(reply.status, 200, JSON.stringify(reply.body));
    return reply.body.data.billNo;
}

test('the shop is back after a restart, bills numbered per store; --fresh starts from the demo; an unreadable file stays', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kiravo-keep-'));
    const file = path.join(dir, 'shop', 'shop.json');
    try {
        // First run: a new number signs up, adds a product and bills it twice; the demo store bills once.
        let run = start(['--state-file', file]);
        let call = client(await run.listening);
        const login = await signIn(call, '9000000077');
        const { storeId, token } = await signUp(await run.listening, login);
        const added = await call('POST', '/api/product', { name: 'Masala Chai', storeId, productCategoryId: 3, price: 20, mrp: 20,
            unitId: '1', unitName: 'PCS', unit: 1, wantToManageStock: false }, token);
        assert.strictEqual(added.status, 200, JSON.stringify(added.body));
        const productId = added.body.data.id;
        assert.deepStrictEqual([await bill(call, token, storeId, productId), await bill(call, token, storeId, productId)], ['B-1', 'B-2']);
        const owner = await signIn(call, '9876543210');
        assert.strictEqual(await bill(call, owner.token, STORE_ID, 2), 'B-108');
        await stop(run);
        assert.deepStrictEqual(fs.readdirSync(path.dirname(file)), ['shop.json']); // no temporary file left
        // Sessions and refresh tokens: the file and its folder are the user's only.
        assert.strictEqual(fs.statSync(file).mode & 0o777, 0o600);
        assert.strictEqual(fs.statSync(path.dirname(file)).mode & 0o777, 0o700);

        // Second run on the same file: the same session works, the store, product and bills are there.
        run = start(['--state-file', file]);
        call = client(await run.listening);
        const stores = await call('POST', '/api/auth/getRelatedStores', { mobile: login.mobile }, token);
        assert.deepStrictEqual(stores.body.data.map((s) => s.id), [storeId]);
        const again = await signIn(call, '9000000077');
        assert.deepStrictEqual([again.isRegistered, again.haveAnyStore], [true, true]);
        const state = (await call('GET', '/__control/state')).body;
        assert.deepStrictEqual(state.orders.filter((o) => o.storeId === storeId).map((o) => o.billNo), ['B-1', 'B-2']);
        assert.strictEqual(await bill(call, token, storeId, productId), 'B-3');
        assert.strictEqual(await bill(call, owner.token, STORE_ID, 2), 'B-109');
        await stop(run);

        // --fresh: the demo again; the kept shop moved aside, not lost. A second --fresh keeps the first one too.
        const asides = () => fs.readdirSync(path.dirname(file)).filter((n) => n !== 'shop.json').sort();
        for (let round = 1; round <= 2; ++round) {
            run = start(['--state-file', file, '--fresh']);
            call = client(await run.listening);
            const fresh = await signIn(call, '9000000077');
            assert.deepStrictEqual([fresh.isRegistered, fresh.haveAnyStore], [false, false]);
            await stop(run);
            assert.strictEqual(asides().length, round);
        }
        const kept = asides();
        assert.ok(kept.every((n) => /^shop\.json\.\d{4}-\d\d-\d\dT\d\d-\d\d-\d\dZ(-\d+)?$/.test(n)), kept.join(' '));
        for (const n of kept) assert.strictEqual(fs.statSync(path.join(path.dirname(file), n)).mode & 0o777, 0o600);
        const previous = keep.decode(fs.readFileSync(path.join(path.dirname(file), kept[0]), 'utf8'));
        assert.ok(previous.stores.some((s) => s.id === storeId));

        // A file that cannot be read: the start stops with a clear message and the file is left as it was.
        for (const broken of ['{"version":1,"state":', '[]', '{"version":7,"state":{}}']) {
            fs.writeFileSync(file, broken);
            const refused = start(['--state-file', file]);
            refused.listening.catch(() => {});
            const { code, stderr } = await refused.exited;
            assert.notStrictEqual(code, 0);
            assert.match(stderr, /cannot be read .*--fresh/s);
            assert.strictEqual(fs.readFileSync(file, 'utf8'), broken);
        }
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
});

test('the kept file holds maps, byte buffers and dates as they were', () => {
    const state = { sessions: new Map([['t', { userId: 1 }]]), uploads: { 'a.png': Buffer.from([0x89, 0x50, 0]) },
        tags: new Set(['x']), at: new Date('2026-01-02T03:04:05.000Z'), orders: [{ id: 1, billNo: 'B-1' }] };
    assert.deepStrictEqual(keep.decode(keep.encode(state)), state);
});
