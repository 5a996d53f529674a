'use strict';
// Purchases against a running stand-in: the amount a body sends is the purchase's amount, listed and owed;
// an edit re-books the supplier's due by the change; a supplier bill's edits keep to their contract.

const { test, beforeEach } = require('node:test');
const assert = require('node:assert');
const { useStandIn } = require('./standin');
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

const dueOf = async (supplierId) =>
    (await call('GET', `/api/suppliers/getSupplierById?supplierId=${supplierId}`)).body.data.dueAmount;

// 24 × ₹119 at 5 %, 10 % off the item total: a bill of ₹2,713.20.
const body = (over = {}) => ({
    supplierId: 'sup-1', totalItemsAmount: 2713.2, itemsAmount: 2713.2, totalTaxAmount: 142.8, amountPaid: 1000, totalItems: 1,
    discount: 285.6, discountValue: 10, discountType: 'percentage',
    products: [{ productName: 'Basmati Rice', productId: 4, variantId: null, quantity: 24, taxRate: '5.0', mrp: 119,
        purchasePrice: 119, totalPrice: 2998.8, hsn_sac: null }],
    otherCharges: [], paymentMode: 'CASH', remark: '', purchaseDate: '2026-12-29', originalInvoiceNumber: 'FF-9',
    purchaseInvoiceNumber: null, attachment: null, storeId: STORE, referenceNo: null, additionalImages: null,
    itemTotal: 2856, totalTax: 142.8, ...over,
});

test('a purchase is listed and owed at the amount sent; an edit re-books the due by the change', async () => {
    const before = await dueOf('sup-1');
    const made = await call('POST', '/api/purchase', body());
    assert.strictEqual(made.status, 200, made.body.message);
    const id = made.body.data.id;
    assert.strictEqual(made.body.data.amount, 2713.2);
    assert.strictEqual(Math.round((await dueOf('sup-1') - before) * 100) / 100, 1713.2);
    const listed = (await call('GET', `/api/purchase?storeId=${STORE}&page=1&pageSize=20`)).body.data;
    const shown = Object.values(listed.data).flat().find((p) => p.id === id);
    assert.strictEqual(shown.amount, 2713.2);

    const oneMore = { productName: 'Salted Peanuts 200 g', productId: 2, variantId: null, quantity: 4, taxRate: '0.0', mrp: 25,
        purchasePrice: 25, totalPrice: 100, hsn_sac: null };
    const withIt = (over) => ({ totalItemsAmount: 2813.2, itemsAmount: 2813.2, totalItems: 2,
        products: [...body().products, oneMore], ...over });
    const cases = [
        ['unchanged', {}, 1713.2],
        ['a line more: ₹100 added', withIt({}), 1813.2],
        ['paid ₹500 more', withIt({ amountPaid: 1500 }), 1313.2],
    ];
    for (const [what, over, due] of cases) {
        const edited = await call('PUT', '/api/purchase/edit', { ...body(over), purchaseId: String(id) });
        assert.strictEqual(edited.status, 200, `${what}: ${edited.body.message}`);
        assert.strictEqual(Math.round((await dueOf('sup-1') - before) * 100) / 100, due, what);
    }
    assert.strictEqual((await call('DELETE', `/api/purchase/${id}`)).status, 200);
    assert.strictEqual(Math.round((await dueOf('sup-1') - before) * 100) / 100, 0);
});

test("a purchase whose amount is not its lines, charges and discount is refused and books nothing", async () => {
    const before = await dueOf('sup-1');
    const count = async () => Object.values((await call('GET', `/api/purchase?storeId=${STORE}&page=1&pageSize=50`)).body.data.data).flat().length;
    const listed = await count();
    // [what, the body's change]
    const rows = [
        ['the discount left out of the amount', { totalItemsAmount: 2998.8, itemsAmount: 2998.8 }],
        ['the amount without the lines\' tax', { totalItemsAmount: 2570.4, itemsAmount: 2570.4 }],
        ['a charge the amount leaves out', { otherCharges: [{ name: 'Freight', amount: 50 }] }],
        ['a line total the amount leaves out', { products: [{ ...body().products[0], totalPrice: 3098.8 }] }],
    ];
    for (const [what, over] of rows) {
        const made = await call('POST', '/api/purchase', body(over));
        assert.strictEqual(made.status, 400, what);
        assert.match(made.body.message, /lines, charges and discount make/, what);
    }
    assert.strictEqual(await dueOf('sup-1'), before);
    assert.strictEqual(await count(), listed);
    // An edit is held to the same sum, and a refused one changes nothing.
    const made = await call('POST', '/api/purchase', body());
    assert.strictEqual(made.status, 200);
    const edited = await call('PUT', '/api/purchase/edit', { ...body({ totalItemsAmount: 3000, itemsAmount: 3000 }), purchaseId: String(made.body.data.id) });
    assert.strictEqual(edited.status, 400);
    assert.strictEqual((await call('GET', `/api/purchase/${made.body.data.id}`)).body.data.amount, 2713.2);
});

test('a supplier bill edit outside its contract is refused with its field named', async () => {
    await call('POST', '/__control/settings', { expectViolations: true }, false);
    const edits = { parsedData: { items: [{ name: 'Rice', productId: '4', quantity: 2, unit_price: 100, tax_rate: 5 }],
        totals: { total_taxable_amount: 200, total_tax_amount: 10, total_amount: 210 } } };
    const cases = [
        ['any other key', { ...edits, anything: 1 }, /\/anything is not allowed/],
        ['nothing', {}, /\/parsedData is required/],
        ['no totals', { parsedData: { items: edits.parsedData.items } }, /\/parsedData\/totals is required/],
        ['a product id as a number', { parsedData: { ...edits.parsedData, items: [{ ...edits.parsedData.items[0], productId: 4 }] } },
            /\/parsedData\/items\/0\/productId must be string/],
        ['a total as text', { parsedData: { ...edits.parsedData, totals: { ...edits.parsedData.totals, total_amount: '210' } } },
            /\/parsedData\/totals\/total_amount must be number/],
    ];
    for (const [what, sent, message] of cases) {
        const r = await call('PUT', `/api/purchase/parsed-bills/1?storeId=${STORE}`, sent);
        assert.strictEqual(r.status, 422, what);
        assert.match(r.body.message, message, what);
    }
    await call('GET', '/__control/violations', undefined, false);
    await call('POST', '/__control/settings', { expectViolations: false }, false);
});
