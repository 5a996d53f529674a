'use strict';
// Sign-up, sessions, uploads and store scope against a running stand-in: a new number signs up and works in
// its new store, access tokens expire and refresh, uploads come back byte for byte, refusals can answer as
// "status": false, and the stores and records of another owner are not found.

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert');
const { spawn } = require('node:child_process');
const path = require('node:path');

let server;
let base;
let stderr = '';

before(async () => {
    server = spawn(process.execPath, [path.join(__dirname, '..', 'server.js'), '--rest-port', '0', '--socket-port', '0'],
        { stdio: ['ignore', 'pipe', 'pipe'] });
    server.stderr.on('data', (chunk) => { stderr += chunk; });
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

after(() => {
    server?.kill();
    assert.doesNotMatch(stderr, /CONTRACT VIOLATION/);
});

beforeEach(async () => {
    await call('POST', '/__control/reset');
    await call('POST', '/__control/settings', { accessTokenSeconds: 900, refusals: 'http' });
});

async function call(method, url, body, token, raw) {
    const headers = {};
    if (token) headers.authorization = `Bearer ${token}`;
    let payload;
    if (raw) payload = raw;
    else if (body !== undefined) {
        headers['content-type'] = 'application/json';
        payload = JSON.stringify(body);
    }
    const reply = await fetch(base + url, { method, headers, body: payload });
    const text = Buffer.from(await reply.arrayBuffer());
    let json = null;
    try { json = JSON.parse(text.toString('utf8')); } catch { /* not JSON */ }
    return { status: reply.status, body: json, bytes: text, type: reply.headers.get('content-type') };
}

async function signIn(mobile) {
    await call('POST', '/api/auth/sendOtp', { mobile, signature_id: '' });
    const reply = await call('POST', '/api/auth/validateOtp', { mobile, otp: '123456', deviceToken: 'Windows_test' });
    assert.strictEqual(reply.status, 200, JSON.stringify(reply.body));
    return reply.body.data;
}

function form(fields, files = {}) {
    const boundary = 'kiravoBoundary42';
    const parts = [];
    for (const [name, value] of Object.entries(fields)) {
        parts.push(Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="${name}"\r\n\r\n${value}\r\n`));
    }
    for (const [name, { filename, type, bytes }] of Object.entries(files)) {
        parts.push(Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="${name}"; filename="${filename}"\r\n`
            + `Content-Type: ${type}\r\n\r\n`), bytes, Buffer.from('\r\n'));
    }
    parts.push(Buffer.from(`--${boundary}--\r\n`));
    return { body: Buffer.concat(parts), type: `multipart/form-data; boundary=${boundary}` };
}

async function post(url, token, multipart) {
    const reply = await fetch(base + url, {
        method: 'POST', headers: { authorization: `Bearer ${token}`, 'content-type': multipart.type }, body: multipart.body,
    });
    return { status: reply.status, body: await reply.json() };
}

function signUpForm(login, extra = {}) {
    return form({
        name: 'Chai Point', address: '1 Park Street', addressLat: '0.0', addressLng: '0.0', mobile: login.mobile,
        email: 'chai@example.com', storeWebsite: '', description: '', categoryId: '5', ownerName: 'Chai Point',
        ownerMobile: login.mobile, ownerId: String(login.id), gstNumber: '', fssaiNumber: '', referCode: '',
        isServiceProvider: 'false', ...extra,
    });
}

test('a new number signs up: the reply carries a live session in a new UUID store that the features serve', async () => {
    const login = await signIn('9000000001');
    assert.strictEqual(login.isRegistered, false);
    assert.strictEqual(login.haveAnyStore, false);
    const created = await post('/api/store/createStoreAndOwner', login.token, signUpForm(login));
    assert.strictEqual(created.status, 200, JSON.stringify(created.body));
    const { data: store, authToken, refreshToken } = created.body;
    assert.match(store.id, /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/);
    assert.strictEqual(refreshToken, login.refreshToken);
    for (const url of [`/api/storeSetting?storeId=${store.id}`, `/api/store/shop-settings/${store.id}`,
        `/api/expense/getExpenseCategoryWise?page=1&pageSize=100&storeId=${store.id}`,
        `/api/banks/getBanksByStoreId?storeId=${store.id}`]) {
        const reply = await call('GET', url, undefined, authToken);
        assert.strictEqual(reply.status, 200, `${url}: ${JSON.stringify(reply.body)}`);
    }
    const stores = await call('POST', '/api/auth/getRelatedStores', { mobile: login.mobile });
    assert.deepStrictEqual(stores.body.data.map((s) => s.id), [store.id]);
    const again = await signIn('9000000001');
    assert.deepStrictEqual([again.isRegistered, again.haveAnyStore], [true, true]);
});

test('a new store weighs in the standard units from its first product: it lists them, its KG product carries the unit, and it cannot change them', async () => {
    const login = await signIn('9000000002');
    const created = await post('/api/store/createStoreAndOwner', login.token, signUpForm(login));
    assert.strictEqual(created.status, 200, JSON.stringify(created.body));
    const { data: store, authToken } = created.body;
    const units = await call('GET', `/api/unit/store?storeId=${store.id}&page=1&pageSize=100`, undefined, authToken);
    assert.strictEqual(units.status, 200, JSON.stringify(units.body));
    const names = units.body.data.map((u) => u.unit_name);
    for (const name of ['KG', 'GM', 'PCS', 'LTR', 'ML', 'DOZEN']) assert.ok(names.includes(name), `${name} in ${names}`);
    assert.ok(!names.includes('Box'), 'the demo store\'s own unit is its own');
    const kg = units.body.data.find((u) => u.unit_name === 'KG');
    assert.strictEqual(kg.storeId, null);
    const made = await call('POST', '/api/product', {
        name: 'Loose Sugar', price: 45, mrp: 45, unitId: kg.id, unitName: 'KG', unit: 1, storeId: store.id,
        wantToManageStock: false, haveVariant: false, productCategoryId: null,
    }, authToken);
    assert.strictEqual(made.status, 200, JSON.stringify(made.body));
    const back = await call('GET', `/api/product/getProductById/${made.body.data.id}`, undefined, authToken);
    assert.strictEqual(back.body.data.unitId, kg.id);
    assert.strictEqual(back.body.data.unitDetail.unit_name, 'KG');
    const edited = await call('PUT', `/api/unit/${kg.id}`, { unit_name: 'KG', unit: '2' }, authToken);
    assert.strictEqual(edited.status, 404);
});

test('an access token expires after the set lifetime and the refresh token gets a new one for the same store', async () => {
    await call('POST', '/__control/settings', { accessTokenSeconds: 1 });
    const login = await signIn('9876543210');
    const url = '/api/banner';
    assert.strictEqual((await call('GET', url, undefined, login.token)).status, 200);
    await new Promise((resolve) => setTimeout(resolve, 1100));
    const expired = await call('GET', url, undefined, login.token);
    assert.deepStrictEqual([expired.status, expired.body.canRefresh], [401, true]);
    await call('POST', '/__control/settings', { accessTokenSeconds: 900 });
    const refreshed = await call('POST', '/api/auth/refreshToken', { refreshToken: login.refreshToken });
    assert.strictEqual(refreshed.status, 200);
    assert.strictEqual((await call('GET', url, undefined, refreshed.body.data.accessToken)).status, 200);
});

test('uploaded files come back byte for byte, at the host root and under /api/', async () => {
    const login = await signIn('9876543210');
    const pdf = Buffer.from('%PDF-1.4\n1 0 obj <<>> endobj\ntrailer <<>>\n%%EOF\n');
    const png = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3, 4]);
    const uploaded = await post('/api/uploadFiles', login.token, form({}, {
        'file[0]': { filename: 'bill.pdf', type: 'application/pdf', bytes: pdf },
        'file[1]': { filename: 'shelf photo.png', type: 'image/png', bytes: png },
    }));
    assert.strictEqual(uploaded.status, 200, JSON.stringify(uploaded.body));
    const [first, second] = uploaded.body.data.map((d) => d.path);
    assert.match(first, /\.pdf$/);
    assert.match(second, /\.png$/);
    for (const [address, bytes] of [[`/api/${first}`, pdf], [`/${first}`, pdf], [`/${second}`, png], [`/api/${second}`, png]]) {
        const got = await call('GET', address);
        assert.strictEqual(got.status, 200, address);
        assert.deepStrictEqual(got.bytes, bytes, address);
    }
});

test('refusals answer as HTTP errors, or as 200 with "status": false on the routes whose client reads it', async () => {
    const cases = [
        ['POST', '/api/auth/validateOtp', { mobile: '9876543210', otp: '000000', deviceToken: '' }, 400],
        // A password of the wrong length is a refusal like any wrong one, not a contract error.
        ['POST', '/api/auth/validateOtp', { mobile: '9876543210', otp: '1234567', deviceToken: '' }, 400],
        ['POST', '/api/auth/validateOtp', { mobile: '9876543210', otp: '12345', deviceToken: '' }, 400],
        ['POST', '/api/auth/validateOtp', { mobile: '9876543210', otp: '', deviceToken: '' }, 400],
    ];
    for (const refusals of ['http', 'status']) {
        await call('POST', '/__control/settings', { refusals });
        for (const [method, url, body, status] of cases) {
            const reply = await call(method, url, body);
            assert.strictEqual(reply.status, refusals === 'status' ? 200 : status, `${refusals} ${url}`);
            assert.strictEqual(reply.body.status, false);
        }
    }
    // A route whose client takes every 2xx as success keeps the HTTP error.
    const login = await signIn('9876543210');
    const delivery = await call('POST', '/api/storeSetting/updateDeliveryCharge',
        { storeId: await storeOf(login), selfDeliveryCharge: 'abc' }, login.token);
    assert.deepStrictEqual([delivery.status, delivery.body.status], [400, false]);
});

async function storeOf(login) {
    const stores = await call('POST', '/api/auth/getRelatedStores', { mobile: login.mobile });
    return stores.body.data[0].id;
}

test('another owner\'s store and records are not found', async () => {
    const demo = await signIn('9876543210');
    const demoStore = await storeOf(demo);
    const other = await signIn('9000000002');
    const created = await post('/api/store/createStoreAndOwner', other.token, signUpForm(other));
    const token = created.body.authToken;
    const cases = [
        ['GET', `/api/storeSetting?storeId=${demoStore}`, undefined, 404],
        ['GET', `/api/expense/getExpenseCategoryWise?page=1&pageSize=100&storeId=${demoStore}`, undefined, 404],
        ['GET', `/api/staff/getAllStaffData?storeId=${demoStore}&page=1`, undefined, 404],
        ['DELETE', '/api/expense/1', undefined, 404],
        ['PUT', '/api/staff/7', { name: 'X', mobile: '9000000009', ownerId: other.id, storeId: created.body.data.id,
            type: 'STAFF', assignedPermissions: '{}', isEnablePrintNotification: false }, 404],
        ['PATCH', '/api/store/shop-settings/1/toggle', undefined, 404],
    ];
    for (const [method, url, body, status] of cases) {
        const reply = await call(method, url, body, token);
        assert.strictEqual(reply.status, status, `${method} ${url}: ${JSON.stringify(reply.body)}`);
    }
    // The demo owner still sees its own.
    assert.strictEqual((await call('DELETE', '/api/expense/1', undefined, demo.token)).status, 200);
});

test('expense figures come from the store\'s own expenses: today, the period, the categories and the insights', async () => {
    const login = await signIn('9000000003');
    const created = await post('/api/store/createStoreAndOwner', login.token, signUpForm(login));
    const token = created.body.authToken;
    const storeId = created.body.data.id;
    const category = await call('POST', '/api/expenseCategory', { name: 'Milk', storeId }, token);
    assert.strictEqual(category.status, 200, JSON.stringify(category.body));
    const id = category.body.data.expenseCategoryId;
    const today = new Date().toISOString().slice(0, 10);
    for (const [amount, day] of [[120, today], [80, today], [500, '2020-01-05']]) {
        const added = await call('POST', '/api/expense', { name: 'Milk', amount, note: '', expenseCategoryId: id, type: 'DEBIT',
            storeId, expenseAddedOn: `${day} 09:00:00` }, token);
        assert.strictEqual(added.status, 200, JSON.stringify(added.body));
    }
    const q = `storeId=${storeId}&page=1&pageSize=50&period=today&startDate=&endDate=&expenseMoreThan=&expenseLowerThan=&sortingId=3&expenseCategoryId=&keyword=`;
    const list = (await call('GET', `/api/expense/getExpenseDateWise?${q}`, undefined, token)).body.data;
    assert.deepStrictEqual([list.todayTotalExpense, list.totalExpenseForPeriod], [200, 200]);
    assert.deepStrictEqual(list.data[today].map((e) => e.amount), [120, 80]);
    // Page 0 (the sort dialog's) answers the first page as page 1.
    const zero = (await call('GET', `/api/expense/getExpenseDateWise?${q.replace('page=1', 'page=0')}`, undefined, token)).body.data;
    assert.deepStrictEqual([zero.currentPage, zero.data[today].map((e) => e.amount)], [1, [120, 80]]);
    const over = (await call('GET', `/api/expense/getExpenseDateWise?${q.replace('period=today', 'period=overall')}`, undefined, token)).body.data;
    assert.strictEqual(over.totalExpenseForPeriod, 700);
    const categories = (await call('GET', `/api/expense/getExpenseCategoryWise?page=1&pageSize=100&storeId=${storeId}`, undefined, token)).body;
    assert.deepStrictEqual([categories.totalExpense, categories.data[0].totalAmount, categories.data[0].count], [700, 700, 3]);
    const insights = (await call('GET', `/api/expense/insights?storeId=${storeId}&period=overall&startDate=&endDate=`, undefined, token)).body.data;
    assert.deepStrictEqual(insights.summary, { totalTransactions: 3, totalAmount: 700, averageExpense: 700 / 3,
        highestExpense: 500, lowestExpense: 80, medianExpense: 120 });
});
