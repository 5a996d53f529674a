'use strict';
// The catalogue, stock, add-on, purchase and contact routes against a running stand-in: whose records a
// session may touch, and the figures the stand-in computes from its own data.

const { test, beforeEach } = require('node:test');
const assert = require('node:assert');
const { useStandIn } = require('./standin');
const { periodRange } = require('../lib/period');

const { STORE_ID: STORE } = require('../lib/demo');
const standIn = useStandIn();

async function call(method, url, body, token) {
    const headers = { 'content-type': 'application/json' };
    if (token) headers.authorization = `Bearer ${token}`;
    const reply = await fetch(standIn.base + url, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
    return { status: reply.status, body: await reply.json() };
}

async function signIn(mobile) {
    const reply = await call('POST', '/api/auth/validateOtp', { mobile, otp: '123456', deviceToken: 'test' });
    assert.strictEqual(reply.status, 200, JSON.stringify(reply.body));
    return reply.body.data.token;
}

let owner;
let stranger;
beforeEach(async () => {
    await call('POST', '/__control/reset');
    owner = await signIn('9876543210');
    stranger = await signIn('9000000009'); // a new owner without stores
});

// One request per route group that names the demo store or one of its records.
const OWN = [
    ['GET', `/api/product?storeId=${STORE}&page=1&pageSize=5`],
    ['GET', '/api/product/getProductById/4'],
    ['PUT', '/api/product/changeFav/4', { isFavorite: true }],
    ['DELETE', '/api/variant/101'],
    ['GET', `/api/unit/store?storeId=${STORE}&page=1&pageSize=100`],
    ['GET', `/api/batch/byProduct?storeId=${STORE}&productId=352&includeEmpty=false`],
    ['GET', `/api/serial-numbers/by-product?productId=358&storeId=${STORE}`],
    ['GET', `/api/addons/getAddons?storeId=${STORE}`],
    ['GET', `/api/cart-settings/${STORE}/other-charges`],
    ['GET', '/api/purchase/41'],
    ['GET', `/api/purchase?storeId=${STORE}&page=1&pageSize=20`],
    ['GET', '/api/customer/2'],
    ['GET', '/api/suppliers/getSupplierById?supplierId=sup-1'],
];

test('records of a store the session does not hold are not found', async () => {
    for (const [method, url, body] of OWN) {
        const mine = await call(method, url, body, owner);
        assert.strictEqual(mine.status, 200, `${method} ${url}: ${JSON.stringify(mine.body)}`);
        await call('POST', '/__control/reset');
        owner = await signIn('9876543210');
        stranger = await signIn('9000000009');
        const theirs = await call(method, url, body, stranger);
        assert.strictEqual(theirs.status, 404, `${method} ${url} for a stranger: ${JSON.stringify(theirs.body)}`);
    }
});

test('a store id left empty is refused as missing', async () => {
    for (const url of [`/api/product?storeId=&page=1&pageSize=5`, `/api/customer?storeId=&page=1&pageSize=20`,
        '/api/purchase?storeId=&page=1&pageSize=20']) {
        const reply = await call('GET', url, undefined, owner);
        assert.strictEqual(reply.status, 400, url);
        assert.strictEqual(reply.body.message, 'storeId is required');
    }
});

function purchase(extra = {}) {
    return {
        supplierId: 'sup-2', totalItemsAmount: 500, itemsAmount: 500, totalTaxAmount: 25, amountPaid: 100, totalItems: 1,
        discount: 0, discountValue: null, discountType: 'amount',
        products: [{ productName: 'Salted Peanuts 200 g', productId: 2, variantId: null, quantity: 10, taxRate: '5.0', mrp: 45,
            purchasePrice: 45, totalPrice: 472.5, hsn_sac: null }],
        otherCharges: [{ name: 'Freight', amount: 27.5 }], paymentMode: 'CASH', remark: '', purchaseDate: '2026-01-05',
        originalInvoiceNumber: null, purchaseInvoiceNumber: null, attachment: null, storeId: STORE, referenceNo: null,
        additionalImages: null, itemTotal: 500, totalTax: 25, ...extra,
    };
}

test('a purchase keeps the amount it was sent and books the rest as the supplier due', async () => {
    const made = await call('POST', '/api/purchase', purchase(), owner);
    assert.strictEqual(made.status, 200, JSON.stringify(made.body));
    assert.strictEqual(made.body.data.amount, 500); // the lines' 472.5 and the charge
    const supplier = await call('GET', '/api/suppliers/getSupplierById?supplierId=sup-2', undefined, owner);
    assert.strictEqual(supplier.body.data.dueAmount, 500 + 400); // the opening balance and this purchase
    const edited = await call('PUT', '/api/purchase/edit', { ...purchase({ totalItemsAmount: 600, itemsAmount: 600,
        otherCharges: [{ name: 'Freight', amount: 27.5 }, { name: 'Loading', amount: 100 }] }),
        purchaseId: String(made.body.data.id) }, owner);
    assert.strictEqual(edited.body.data.amount, 600);
    assert.strictEqual((await call('GET', '/api/suppliers/getSupplierById?supplierId=sup-2', undefined, owner)).body.data.dueAmount, 1000);
    await call('DELETE', `/api/purchase/${made.body.data.id}`, undefined, owner);
    assert.strictEqual((await call('GET', '/api/suppliers/getSupplierById?supplierId=sup-2', undefined, owner)).body.data.dueAmount, 500);
});

test('the purchase list keeps to its period', async () => {
    const [from] = periodRange('lastWeek');
    await call('POST', '/api/purchase', purchase({ purchaseDate: from }), owner);
    const list = async (period) => (await call('GET', `/api/purchase?storeId=${STORE}&page=1&pageSize=20${period ? `&period=${period}` : ''}`,
        undefined, owner)).body.data;
    const week = await list('lastWeek');
    assert.deepStrictEqual(Object.keys(week.data), [from]);
    assert.deepStrictEqual([week.totalPeriodCount, week.totalPeriodAmount], [1, 500]);
    const all = await list('');
    assert.strictEqual(all.totalPeriodCount, 2); // the seeded one of 2024 too
    assert.strictEqual((await list('today')).totalPeriodCount, 0);
});

test('a customer\'s bills are the orders that name the customer', async () => {
    const orders = async (id) => (await call('GET',
        `/api/order/getOrderDateWise?storeId=${STORE}&page=1&pageSize=20&customerId=${id}`, undefined, owner)).body.data.data;
    const ids = (data) => Object.values(data).flat().map((o) => o.id).sort();
    assert.deepStrictEqual(ids(await orders(2)), [101, 103]);
    assert.deepStrictEqual(ids(await orders(3)), []);
    const customer = await call('GET', '/api/customer/2', undefined, owner);
    assert.strictEqual(customer.body.data.orderCount, 2);
});

// A product as the client's add and edit forms send it (Basmati Rice, product 4, the demo store's unit "1").
const productForm = (extra = {}) => ({ name: 'Basmati Rice', storeId: STORE, productCategoryId: 3, price: 110, mrp: 120,
    unitId: '1', unitName: 'KG', unit: 1, wantToManageStock: false, ...extra });

test('product and variant bodies carry what the server takes: no id on a creation, a unit id as text, the store on an edit', async () => {
    const sent = async (method, url, body) => (await call(method, url, body, owner));
    // What the client sends passes.
    for (const [method, url, body] of [
        ['POST', '/api/product', productForm({ id: null, variants: [{ name: 'Small', unitId: '1' }] })],
        ['POST', '/api/product', productForm()],
        ['PUT', '/api/product/4', productForm({ id: 4, unitId: null })],
        ['POST', '/api/variant', { id: null, name: '5 kg', productId: 4, price: 500, unitId: '1' }],
    ]) {
        const reply = await sent(method, url, body);
        assert.strictEqual(reply.status, 200, `${method} ${url}: ${JSON.stringify(reply.body)}`);
    }
    await call('POST', '/__control/settings', { expectViolations: true });
    for (const [method, url, body, message] of [
        ['POST', '/api/product', productForm({ id: -3 }), 'addProduct: /id must be null'],
        ['POST', '/api/product', productForm({ id: 12 }), 'addProduct: /id must be null'],
        ['POST', '/api/product', productForm({ variants: [{ id: -2, name: 'Small' }] }), 'addProduct: /variants/0/id must be null'],
        ['POST', '/api/product', productForm({ unitId: 1 }), 'addProduct: /unitId must be string'],
        ['POST', '/api/product', productForm({ unitId: '-1' }), 'addProduct: /unitId must match pattern "^(?!-)"'],
        ['PUT', '/api/product/4', productForm({ id: 4, storeId: undefined }), 'editProduct: /storeId is required'],
        ['PUT', '/api/product/4', productForm({ id: 4, unitId: 1 }), 'editProduct: /unitId must be string'],
        ['PUT', '/api/product/4', productForm({ id: 4, variants: [{ id: 401, unitId: 3 }] }), 'editProduct: /variants/0/unitId must be string'],
        ['POST', '/api/variant', { id: -5, name: '5 kg', productId: 4 }, 'addVariant: /id must be null'],
        ['POST', '/api/variant', { name: '5 kg', productId: -4 }, 'addVariant: /productId must be >= 1'],
        ['PUT', '/api/variant/101', { name: 'Large', unitId: 3 }, 'editVariant: /unitId must be string'],
    ]) {
        const reply = await sent(method, url, body);
        assert.strictEqual(reply.status, 422, `${method} ${url} ${JSON.stringify(body)}: ${JSON.stringify(reply.body)}`);
        assert.strictEqual(reply.body.message, message);
    }
    await call('POST', '/__control/settings', { expectViolations: false });
});

test('a product made in a built-in unit (no unit id) keeps the unit name it was sent', async () => {
    const made = await call('POST', '/api/product', productForm({ name: 'Loose Dal', unitId: null, unitName: 'KG' }), owner);
    assert.strictEqual(made.status, 200, JSON.stringify(made.body));
    const back = await call('GET', `/api/product/getProductById/${made.body.data.id}`, undefined, owner);
    assert.strictEqual(back.status, 200, JSON.stringify(back.body));
    assert.strictEqual(back.body.data.unitName, 'KG');
    assert.strictEqual(back.body.data.unitId, null);
});

test('the sample is a workbook the upload reads; an upload with a bad row makes no product', async () => {
    const { readSheet, workbook } = require('../lib/xlsx');
    const sample = await fetch(standIn.base + '/api/bulkupload/download', { headers: { authorization: `Bearer ${owner}` } });
    assert.strictEqual(sample.status, 200);
    assert.match(sample.headers.get('content-type'), /spreadsheetml\.sheet/);
    const sheet = readSheet(Buffer.from(await sample.arrayBuffer()));
    assert.strictEqual(sheet.rows[0][0], 'item name');
    assert.ok(sheet.rows[0].includes('MRP') && sheet.rows[0].includes('Price'));

    const upload = async (rows) => {
        const form = new FormData();
        form.append('storeId', STORE);
        form.append('file', new Blob([workbook(rows)]), 'products.xlsx');
        const reply = await fetch(standIn.base + '/api/bulkupload', { method: 'POST', headers: { authorization: `Bearer ${owner}` }, body: form });
        return { status: reply.status, body: await reply.json() };
    };
    const count = async () => (await call('GET', '/__control/state')).body.products.length;
    const before = await count();
    const header = ['item name', 'MRP', 'Price', 'taxRate (%)'];
    for (const [bad, message] of [
        [['Sugar', 50, -5, 5], /Row 3: price -5 is not valid/],
        [['Sugar', 'fifty', 45, 5], /Row 3: MRP fifty is not valid/],
        [['Sugar', '', 45, 5], /Row 3: MRP is required/],
        [['Sugar', 50, 45, 140], /Row 3: tax rate 140 is not valid/],
        [['', 50, 45, 5], /Row 3: item name is required/],
    ]) {
        const refused = await upload([header, ['Salt', 30, 28, 0], bad]);
        assert.strictEqual(refused.status, 400, JSON.stringify(refused.body));
        assert.match(refused.body.message, message);
        assert.strictEqual(await count(), before);
    }
    const taken = await upload([header, ['Salt', 30, 28, 0], [], ['Sugar', 50, 45, 5]]);
    assert.strictEqual(taken.status, 200, JSON.stringify(taken.body));
    assert.deepStrictEqual(taken.body.data.map((p) => p.name), ['Salt', 'Sugar']);
    assert.strictEqual(await count(), before + 2);
});

test('bulk stock takes "change" or "reset" only, as the client sends them', async () => {
    const stock = async () => (await call('GET', '/__control/state')).body.products.find((p) => p.id === 4).currentStockCount;
    const body = (type, stockValue) => ({ stockValue, type, stockAddedOn: '30 Dec 2026 10:00 AM', isSelectAll: false,
        wantToManageStock: true, storeId: STORE, productIds: [4] });
    const before = await stock();
    for (const type of ['RESET', 'Change', 'UPDATE', '']) {
        const refused = await call('POST', '/api/product/bulkUpdateOrResetStock', body(type, 7), owner);
        assert.strictEqual(refused.status, 422, type);
        assert.strictEqual(await stock(), before, type);
    }
    assert.strictEqual((await call('POST', '/api/product/bulkUpdateOrResetStock', body('change', 3), owner)).status, 200);
    assert.strictEqual(await stock(), before + 3);
    assert.strictEqual((await call('POST', '/api/product/bulkUpdateOrResetStock', body('reset', 7), owner)).status, 200);
    assert.strictEqual(await stock(), 7);
});
