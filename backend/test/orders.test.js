'use strict';
// Orders and tables against a running stand-in: the figures an order must add up to, what a bill does to
// stock and to its customer's due, table charges from the table record, and whose records a request may touch.

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert');
const { spawn } = require('node:child_process');
const path = require('node:path');

let server;
let base;
let token;

before(async () => {
    server = spawn(process.execPath, [path.join(__dirname, '..', 'server.js'), '--rest-port', '0', '--socket-port', '0'],
        { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, KIRAVO_DEV_OTP: '123456' } });
    server.stderr.resume();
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

after(() => server?.kill());

async function call(method, url, body, auth = true) {
    const headers = { 'content-type': 'application/json' };
    if (auth) headers.authorization = `Bearer ${token}`;
    const reply = await fetch(base + url, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
    return { status: reply.status, body: await reply.json() };
}

beforeEach(async () => {
    await call('POST', '/__control/reset', {}, false);
    token = (await call('POST', '/api/auth/validateOtp', { mobile: '9876543210', otp: '123456', deviceToken: 'test' }, false)).body.data.token;
});

const { STORE_ID: STORE } = require('../lib/demo');
const { round2, line, order } = require('./bodies');

const state = async () => (await call('GET', '/__control/state', undefined, false)).body;
const product = (s, id) => s.products.find((p) => p.id === id);
const dueOf = async (id) => (await call('GET', `/api/customer/${id}`)).body.data.dueAmount;

test('an order whose figures do not add up is refused, naming the first figure that is off', async () => {
    const good = order([line(2, 'Salted Peanuts 200 g', 2, 40, 12), line(5, 'Cola 750 ml', 1, 40, 28)]);
    const cases = [
        ['a line tax', (b) => { b.items[0].tax = 9; }, /^The order's figures do not add up: items\/0\/tax is 9/],
        ['a line total', (b) => { b.items[1].lineTotal = 60; b.items[1].tax = round2(b.items[1].lineTotal / 1.28 * 0.28); }, /items\/1\/(tax|lineTotal)/],
        ['the tax', (b) => { b.tax = 21; b.cgstAmount = 10.5; b.sgstAmount = 10.5; }, /: tax is 21,/],
        ['the halves of the tax', (b) => { b.cgstAmount += 0.5; }, /: cgstAmount is/],
        ['the bill discount', (b) => { b.discountValue = 10; }, /: discount is 0, amount 10/],
        ['the grand total', (b) => { b.grandTotal += 1; }, /: grandTotal is 141.8, the bill makes 140.8/],
        ['a charge tax', (b) => { b.otherCharges = [{ name: 'Packing', value: 20, baseAmount: 20, isTaxable: true, taxRate: 18,
            taxAmount: 3, totalAmount: 23, discountPortion: 0, type: 'fixed' }]; }, /otherCharges\/0\/taxAmount is 3/],
        ['a table charge tax', (b) => { b.tableCharges = 50; b.tableChargesTaxRate = 5; b.tableChargesTax = 0; }, /: tableChargesTax is 0/],
    ];
    for (const [what, spoil, message] of cases) {
        const body = structuredClone(good);
        spoil(body);
        const r = await call('POST', '/api/order/createOrder/new', body);
        assert.strictEqual(r.status, 400, what);
        assert.strictEqual(r.body.status, false, what);
        assert.match(r.body.message, message, what);
    }
    assert.strictEqual((await state()).orders.length, 7, 'nothing was kept');

    // The same bill with a taxed charge, a table charge, a bill discount shared over lines and charge, and round-off.
    const full = structuredClone(good);
    full.otherCharges = [{ name: 'Packing', value: 20, baseAmount: 20, isTaxable: true, taxRate: 18, taxAmount: 3.6,
        totalAmount: 23.6, discountPortion: 0, type: 'fixed' }];
    full.tableCharges = 50; full.tableChargesTaxRate = 5; full.tableChargesTax = 2.5;
    full.discountType = 'percentage'; full.discountValue = 10; full.discount = 12;
    // Items 120, charge 20: discount base 140, share 1 − 12/140.
    const share = 1 - 12 / 140;
    full.tax = round2((9.6 + 11.2 + 3.6) * share + 2.5);
    full.cgstAmount = round2(full.tax / 2); full.sgstAmount = round2(full.tax - full.cgstAmount);
    const total = 120 - 12 + 20 + 50 + full.tax;
    full.grandTotal = Math.round(total); full.roundOff = round2(total - full.grandTotal);
    full.amountCollected = full.grandTotal;
    const r = await call('POST', '/api/order/createOrder/new', full);
    assert.strictEqual(r.status, 200, r.body.message);
    assert.strictEqual(r.body.data.itemTotal, 120);
    assert.strictEqual(r.body.data.roundedGrandTotal, full.grandTotal);
    assert.strictEqual(r.body.data.totalOtherChargesTax, 3.6);
});

test('a bill lowers the catalogue stock of its products and variants', async () => {
    const before = await state();
    const chai = line(1, 'Masala Chai (250 g)', 3, 114.29, 5, { variantId: 101 });
    const r = await call('POST', '/api/order/createOrder/new', order([line(2, 'Salted Peanuts 200 g', 2, 40, 12), chai]));
    assert.strictEqual(r.status, 200, r.body.message);
    const after = await state();
    assert.strictEqual(product(after, 2).currentStockCount, product(before, 2).currentStockCount - 2);
    const variant = (s) => product(s, 1).variants.find((v) => v.id === 101).currentStockCount;
    assert.strictEqual(variant(after), variant(before) - 3);
    // An edit moves the stock by the difference: the chai line taken down to nothing gives its 3 back.
    const edit = editOf(r.body.data.id, [line(2, 'Salted Peanuts 200 g', 5, 40, 12), { ...chai, quantity: 0, tax: 0, lineTotal: 0 }]);
    const edited = await call('POST', '/api/order/editOrder', edit);
    assert.strictEqual(edited.status, 200, edited.body.message);
    const after2 = await state();
    assert.strictEqual(product(after2, 2).currentStockCount, product(before, 2).currentStockCount - 5);
    assert.strictEqual(variant(after2), variant(before));
    assert.deepStrictEqual(edited.body.data.orderProducts.map((l) => l.productId), [2]);
});

test('an edit names no line: a line sent again keeps the name its bill gave it, a new line takes the catalogue\'s', async () => {
    // 0.75 KG of bananas, named with its weight as the counter names a weighed line.
    const bananas = line(8, 'Kiravo Banana 750 g', 1, 306, 0, { unitName: 'KG', unit: 0.75, unitId: '1', discount: 6, lineTotal: 225 });
    const made = await call('POST', '/api/order/createOrder/new', order([bananas]));
    assert.strictEqual(made.status, 200, made.body.message);
    const [weighed] = made.body.data.orderProducts;
    assert.strictEqual(weighed.productName, 'Kiravo Banana 750 g');
    const edited = await call('POST', '/api/order/editOrder', editOf(made.body.data.id, [
        { ...bananas, orderProductId: weighed.id }, line(2, 'Salted Peanuts 200 g', 1, 40, 12)]));
    assert.strictEqual(edited.status, 200, edited.body.message);
    const names = (o) => o.orderProducts.map((l) => [l.id === weighed.id, l.productName]);
    const expected = [[true, 'Kiravo Banana 750 g'], [false, product(await state(), 2).name]];
    assert.deepStrictEqual(names(edited.body.data), expected);
    const stored = (await state()).orders.find((o) => o.id === made.body.data.id);
    assert.deepStrictEqual(names(stored), expected);
});

test("a fresh demo store's settings show the serial of the bill its first sale gets, after its seeded bills", async () => {
    const shown = (await call('GET', `/api/storeSetting?storeId=${STORE}`)).body.data;
    const seeded = (await state()).orders.filter((o) => String(o.storeId) === String(STORE));
    const last = Math.max(...seeded.map((o) => Number(/^B-(\d+)$/.exec(o.billNo)?.[1] ?? 0)));
    assert.ok(last > 1);
    assert.strictEqual(shown.storeBillSerial, last + 1);
    const r = await call('POST', '/api/order/createOrder/new', order([line(2, 'Salted Peanuts 200 g', 1, 40, 12)]));
    assert.strictEqual(r.status, 200, r.body.message);
    assert.strictEqual(r.body.data.billNo, `${shown.billNoPrefix}${shown.storeBillSerial}`);
});

test('bills are numbered by the prefix Invoice Settings saved, followed by the serial the settings show', async () => {
    const bill = async () => {
        const r = await call('POST', '/api/order/createOrder/new', order([line(2, 'Salted Peanuts 200 g', 1, 40, 12)]));
        assert.strictEqual(r.status, 200, r.body.message);
        return r.body.data.billNo;
    };
    const settings = async () => (await call('GET', `/api/storeSetting?storeId=${STORE}`)).body.data;
    const first = await bill();
    assert.match(first, /^B-\d+$/);
    for (const prefix of ['GK-', 'A.1/', '']) {
        const saved = await call('POST', `/api/storeSetting/update/${STORE}`, { storeId: STORE, billNoPrefix: prefix });
        assert.strictEqual(saved.status, 200, saved.body.message);
        const shown = await settings();
        // What the settings preview shows is the next bill's number.
        assert.strictEqual(await bill(), `${shown.billNoPrefix}${shown.storeBillSerial}`);
        assert.strictEqual(await bill(), `${prefix}${shown.storeBillSerial + 1}`);
    }
});

// The edit body of an order: the creation body of these lines with the edit's own keys.
function editOf(id, items, extra = {}) {
    const body = { ...order(items, extra), id, orderId: id, kotIds: [] };
    body.amountCollected = String(extra.amountCollected ?? body.grandTotal);
    delete body.tableNo; delete body.paymentStatus;
    body.items = body.items.map(({ name, description, ...l }) => l);
    return body;
}

test('an edit whose figures do not add up is refused like a new order, and the order is left as it was', async () => {
    const made = await call('POST', '/api/order/createOrder/new', order([line(2, 'Salted Peanuts 200 g', 2, 40, 12)]));
    assert.strictEqual(made.status, 200, made.body.message);
    const id = made.body.data.id;
    const stock = product(await state(), 2).currentStockCount;
    const good = editOf(id, [line(2, 'Salted Peanuts 200 g', 3, 40, 12)]);
    const cases = [
        ['a line tax', (b) => { b.items[0].tax = 9; }, /: items\/0\/tax is 9/],
        ['the grand total', (b) => { b.grandTotal += 1; }, /: grandTotal is 135.4, the bill makes 134.4/],
        ['the tax', (b) => { b.tax = 10; b.cgstAmount = 5; b.sgstAmount = 5; }, /: tax is 10,/],
        ['the old total kept', (b) => { b.grandTotal = 89.6; }, /: grandTotal is 89.6/],
    ];
    for (const [what, spoil, message] of cases) {
        const body = structuredClone(good);
        spoil(body);
        const r = await call('POST', '/api/order/editOrder', body);
        assert.strictEqual(r.status, 400, what);
        assert.strictEqual(r.body.status, false, what);
        assert.match(r.body.message, /^The order's figures do not add up: /, what);
        assert.match(r.body.message, message, what);
    }
    const s = await state();
    assert.strictEqual(s.orders.find((o) => o.id === id).grandTotal, 89.6, 'the order is unchanged');
    assert.strictEqual(product(s, 2).currentStockCount, stock, 'the stock is unchanged');
    const r = await call('POST', '/api/order/editOrder', good);
    assert.strictEqual(r.status, 200, r.body.message);
    assert.strictEqual(r.body.data.grandTotal, 134.4);
});

test('the round-off choice is kept with the bill, also on a total already whole, and must agree with its figures', async () => {
    // 5 × 40 at 12 % is 224.00: rounded, nothing is taken off, so only the choice tells it was rounded.
    const made = await call('POST', '/api/order/createOrder/new',
        order([line(2, 'Salted Peanuts 200 g', 5, 40, 12)], { roundOffEnabled: true }));
    assert.strictEqual(made.status, 200, made.body.message);
    const id = made.body.data.id;
    const read = async () => (await call('GET', `/api/order/getOrderById/${id}`)).body.data;
    assert.strictEqual((await read()).roundOffEnabled, true);
    assert.strictEqual((await read()).roundOff, 0);
    // 6 of them make 268.80, rounded to 269.
    const six = line(2, 'Salted Peanuts 200 g', 6, 40, 12);
    const rounded = { grandTotal: 269, roundOff: -0.2, amountCollected: 269 };
    const refusals = [
        ['off, yet rounded', { ...rounded, roundOffEnabled: false }, /roundOff is -0.2 on a bill not rounded/],
        ['on, yet not whole', { roundOffEnabled: true }, /grandTotal is 268.8, .* no whole rupee on a rounded bill/],
        ['on, whole only without its previous due', { ...rounded, roundOffEnabled: true, previousDue: 0.5 }, /no whole rupee/],
    ];
    for (const [what, extra, message] of refusals) {
        const r = await call('POST', '/api/order/editOrder', editOf(id, [six], extra));
        assert.strictEqual(r.status, 400, what);
        assert.match(r.body.message, message, what);
    }
    assert.strictEqual((await read()).orderProducts[0].quantity, 5, 'the refused edits changed nothing');
    let r = await call('POST', '/api/order/editOrder', editOf(id, [six], { ...rounded, roundOffEnabled: true }));
    assert.strictEqual(r.status, 200, r.body.message);
    assert.strictEqual((await read()).roundOffEnabled, true);
    // An edit that does not name the choice leaves none kept: its figures tell it, as before the key.
    r = await call('POST', '/api/order/editOrder', editOf(id, [line(2, 'Salted Peanuts 200 g', 5, 40, 12)]));
    assert.strictEqual(r.status, 200, r.body.message);
    assert.ok(!('roundOffEnabled' in (await read())));
    // A body with a choice of another type is refused by the contract.
    r = await call('POST', '/api/order/createOrder/new', order([line(2, 'Salted Peanuts 200 g', 1, 40, 12)], { roundOffEnabled: 'yes' }));
    assert.strictEqual(r.status, 422);
});

test("an edit moves its customer's due by the change of what the bill leaves unpaid", async () => {
    const peanuts = (n) => [line(2, 'Salted Peanuts 200 g', n, 40, 12)]; // 44.80 each
    // Rahul owes 250; a bill of 89.60 with 50 collected adds 39.60.
    const made = await call('POST', '/api/order/createOrder/new', order(peanuts(2), {
        customerName: 'Rahul Gupta', customerPhone: '9123456781', amountCollected: 50, paymentStatus: 'PENDING' }));
    assert.strictEqual(made.status, 200, made.body.message);
    assert.strictEqual(await dueOf(2), 289.6);
    // A payment of 100 entered later stays whatever the edit does.
    await call('POST', '/api/customer/updateCustomerDue', { amount: -100, storeId: STORE, customerId: 2, note: 'Paid',
        forDate: '2026-01-02' });
    assert.strictEqual(await dueOf(2), 189.6);
    const steps = [
        ['a line more, the same collected', 3, '50', 189.6 + 44.8],
        ['all collected', 3, '134.40', 150],
        ['nothing collected', 1, '', 150 + 44.8],
    ];
    for (const [what, n, collected, due] of steps) {
        const r = await call('POST', '/api/order/editOrder', editOf(made.body.data.id, peanuts(n), {
            customerName: 'Rahul Gupta', customerPhone: '9123456781', amountCollected: collected }));
        assert.strictEqual(r.status, 200, `${what}: ${r.body.message}`);
        assert.strictEqual(await dueOf(2), round2(due), what);
    }
});

test("an edit's payment status counts the previous due the bill carried: an advance pays its part", async () => {
    const peanuts = [line(2, 'Salted Peanuts 200 g', 2, 40, 12)]; // 89.60
    // Rahul owes 250 and pays 300: an advance of 50, which pays 50 of the bill; 39.60 collected.
    await call('POST', '/api/customer/updateCustomerDue', { amount: -300, storeId: STORE, customerId: 2, note: 'Paid',
        forDate: '2026-01-02' });
    const rahul = { customerName: 'Rahul Gupta', customerPhone: '9123456781', previousDue: -50 };
    const made = await call('POST', '/api/order/createOrder/new', order(peanuts, { ...rahul, amountCollected: 39.6 }));
    assert.strictEqual(made.status, 200, made.body.message);
    assert.strictEqual(await dueOf(2), 0);
    const steps = [
        ['the advance and the rest collected', '39.60', 'CASH', 'PAID', 0],
        ['less collected than the rest', '20', 'CASH', 'PENDING', 19.6],
        ['put on credit', '0', 'CREDIT', 'PENDING', 39.6],
    ];
    for (const [what, collected, method, status, due] of steps) {
        const r = await call('POST', '/api/order/editOrder', editOf(made.body.data.id, peanuts, {
            ...rahul, amountCollected: collected, paymentMethod: method }));
        assert.strictEqual(r.status, 200, `${what}: ${r.body.message}`);
        assert.strictEqual(r.body.data.paymentStatus, status, what);
        assert.strictEqual(await dueOf(2), due, what);
    }
    // A due carried and only the bill collected: the bill is paid by the counter's rule only with the due.
    const owing = await call('POST', '/api/order/editOrder', editOf(made.body.data.id, peanuts, {
        ...rahul, previousDue: 40, amountCollected: '89.60' }));
    assert.strictEqual(owing.body.data.paymentStatus, 'PENDING');
});

test('money is rounded to the paisa on its decimal value, halves away from zero', () => {
    const { round2 } = require('../lib/order-figures');
    assert.strictEqual(round2(7.5 / 100 * 581.4), 43.61);
    assert.strictEqual(round2(7.5 / 100 * 353), 26.48);
    assert.strictEqual(round2(2.675), 2.68);
    assert.strictEqual(round2(1.005), 1.01);
    assert.strictEqual(round2(-1.005), -1.01);
    assert.strictEqual(round2(0.1 + 0.2), 0.3);
    assert.strictEqual(round2(43.6049), 43.6);
    assert.strictEqual(Object.is(round2(-0.001), 0), true);
});

test("a payment update moves its customer's due; the edit reply names the order as a creation's does", async () => {
    const peanuts = [line(2, 'Salted Peanuts 200 g', 2, 40, 12)]; // 89.60
    // Rahul owes 250; the bill of 89.60 is left unpaid.
    const made = await call('POST', '/api/order/createOrder/new', order(peanuts, {
        customerName: 'Rahul Gupta', customerPhone: '9123456781', amountCollected: 0, paymentStatus: 'PENDING',
        paymentMethod: 'CREDIT' }));
    assert.strictEqual(made.status, 200, made.body.message);
    assert.strictEqual(await dueOf(2), 339.6);
    const id = made.body.data.id;
    const paid = await call('POST', `/api/order/changeOrderStatus/${id}`, { status: 'COMPLETED', paymentStatus: 'PAID',
        paymentMethod: 'CASH', amountCollected: '89.6', paymentSplit: [] });
    assert.strictEqual(paid.status, 200, paid.body.message);
    assert.strictEqual(await dueOf(2), 250);
    const edited = await call('POST', '/api/order/editOrder', editOf(id, peanuts, {
        customerName: 'Rahul Gupta', customerPhone: '9123456781', amountCollected: '89.60' }));
    assert.strictEqual(edited.status, 200, edited.body.message);
    assert.strictEqual(edited.body.data.orderId, id);
    assert.strictEqual(edited.body.data.id, id);
});

test("a settlement's write-off stays off the due through a later payment update and an edit", async () => {
    const peanuts = [line(2, 'Salted Peanuts 200 g', 2, 40, 12)]; // 89.60
    const made = await call('POST', '/api/order/createOrder/new', order(peanuts, {
        customerName: 'Meera Iyer', customerPhone: '9876500099', amountCollected: 0, paymentStatus: 'PENDING',
        paymentMethod: 'CREDIT', tableId: 1, tableNo: 1, customerType: 'DINE_IN' }));
    assert.strictEqual(made.status, 200, made.body.message);
    const id = made.body.data.id;
    const meera = (await state()).customers.find((c) => c.mobile === '9876500099').id;
    // ₹89 collected, the 60 paise written off.
    const settle = await call('POST', '/api/order/markTablePaid', { tableId: 1, tableNo: 1, paymentMethod: 'CASH',
        paymentSplit: [], orderId: id, storeId: STORE, amountCollected: 89, discount: 0.6, grandTotal: 89.6 });
    assert.strictEqual(settle.status, 200, settle.body.message);
    assert.strictEqual(await dueOf(meera), 0);
    const kept = (await state()).orders.find((o) => o.id === id);
    assert.deepStrictEqual([kept.discount, kept.waivedOff, kept.grandTotal], [0, 0.6, 89.6]);
    // The method corrected afterwards: the write-off is still not owed.
    const update = await call('POST', `/api/order/changeOrderStatus/${id}`, { status: 'COMPLETED', paymentStatus: 'PAID',
        paymentMethod: 'UPI', amountCollected: '89.0', paymentSplit: [] });
    assert.strictEqual(update.status, 200, update.body.message);
    assert.strictEqual(await dueOf(meera), 0);
    const edited = await call('POST', '/api/order/editOrder', editOf(id, peanuts, {
        customerName: 'Meera Iyer', customerPhone: '9876500099', amountCollected: '89' }));
    assert.strictEqual(edited.status, 200, edited.body.message);
    assert.strictEqual(await dueOf(meera), 0);
});

test('an edit sets the payment status by what it collected', async () => {
    const peanuts = [line(2, 'Salted Peanuts 200 g', 2, 40, 12)]; // 89.60
    const made = await call('POST', '/api/order/createOrder/new', order(peanuts, {
        customerName: 'Rahul Gupta', customerPhone: '9123456781', amountCollected: 50, paymentStatus: 'PENDING' }));
    assert.strictEqual(made.status, 200, made.body.message);
    const id = made.body.data.id;
    const status = async () => (await state()).orders.find((o) => o.id === id).paymentStatus;
    // [what, the amount collected the edit sends, the status]
    const rows = [['collected in full', '89.60', 'PAID'], ['short again', '40', 'PENDING'], ['nothing', '', 'PENDING']];
    for (const [what, collected, want] of rows) {
        const edited = await call('POST', '/api/order/editOrder', editOf(id, peanuts, {
            customerName: 'Rahul Gupta', customerPhone: '9123456781', amountCollected: collected }));
        assert.strictEqual(edited.status, 200, `${what}: ${edited.body.message}`);
        assert.strictEqual(await status(), want, what);
    }
});

test("a deleted bill gives its stock back on the server, and its due", async () => {
    const before = await state();
    const peanuts = [line(2, 'Salted Peanuts 200 g', 3, 40, 12)];
    const made = await call('POST', '/api/order/createOrder/new', order(peanuts, {
        customerName: 'Rahul Gupta', customerPhone: '9123456781', amountCollected: 0, paymentStatus: 'PENDING', paymentMethod: 'CREDIT' }));
    assert.strictEqual(made.status, 200, made.body.message);
    const sold = await state();
    assert.strictEqual(product(sold, 2).currentStockCount, product(before, 2).currentStockCount - 3);
    const owed = await dueOf(2);
    assert.strictEqual((await call('DELETE', `/api/order/deleteOrder/${made.body.data.id}`)).status, 200);
    const after = await state();
    assert.strictEqual(product(after, 2).currentStockCount, product(before, 2).currentStockCount);
    assert.strictEqual(await dueOf(2), round2(owed - 134.4));
    // The same through the bulk delete.
    const two = [];
    for (let i = 0; i < 2; i += 1) two.push((await call('POST', '/api/order/createOrder/new', order(peanuts))).body.data.id);
    assert.strictEqual(product(await state(), 2).currentStockCount, product(before, 2).currentStockCount - 6);
    assert.strictEqual((await call('POST', '/api/order/deleteBulkOrders', { orders: two.join(',') })).status, 200);
    assert.strictEqual(product(await state(), 2).currentStockCount, product(before, 2).currentStockCount);
});

test('an edit after a line\'s product was deleted keeps that line with the name the bill gave it', async () => {
    const made = await call('POST', '/api/order/createOrder/new', order([line(2, 'Salted Peanuts 200 g', 2, 40, 12)]));
    assert.strictEqual(made.status, 200, made.body.message);
    const id = made.body.data.id;
    const lineId = (await state()).orders.find((o) => o.id === id).orderProducts[0].id;
    const gone = await call('POST', '/api/product/bulkDeleteProduct', { storeId: STORE, productIds: [2], isDeleteAll: false });
    assert.strictEqual(gone.status, 200, gone.body.message);
    // The edit sends the line again by its id, as the cart does (no name).
    const edited = await call('POST', '/api/order/editOrder', editOf(id, [line(2, 'Salted Peanuts 200 g', 3, 40, 12,
        { orderProductId: lineId })]));
    assert.strictEqual(edited.status, 200, edited.body.message);
    const kept = (await state()).orders.find((o) => o.id === id).orderProducts;
    assert.deepStrictEqual(kept.map((l) => [l.productId, l.productName, l.quantity]), [[2, 'Salted Peanuts 200 g', 3]]);
});

test("a guest's new order waits on its table as a new order until the counter accepts it", async () => {
    const made = await call('POST', '/api/order/createOrder/new', order([line(5, 'Cola 750 ml', 1, 40, 28)], {
        customerType: 'DINE_IN', tableId: 3, tableNo: 3, amountCollected: 0, paymentStatus: 'PENDING', status: 'PENDING' }));
    assert.strictEqual(made.status, 200, made.body.message);
    await call('POST', '/__control/record', { collection: 'tables', id: 3, fields: { tableStatus: 'new_order' } }, false);
    const statusOf3 = async () => (await call('GET', `/api/tables/getAll/${STORE}`)).body.data
        .find((t) => t.id === 3).tableStatus;
    assert.strictEqual(await statusOf3(), 'new_order');
    const accepted = await call('POST', `/api/order/changeOrderStatus/${made.body.data.id}`, { status: 'ACCEPTED',
        paymentStatus: 'PENDING', paymentMethod: 'CASH', amountCollected: '0', paymentSplit: [] });
    assert.strictEqual(accepted.status, 200, accepted.body.message);
    assert.strictEqual(await statusOf3(), 'pending');
});

test('a bill line naming a product the store does not have is refused, and nothing is made', async () => {
    const before = (await state()).orders.length;
    const r = await call('POST', '/api/order/createOrder/new', order([line(999999, 'No Such Thing', 1, 40, 0)]));
    assert.strictEqual(r.status, 400);
    assert.match(r.body.message, /999999/);
    assert.strictEqual((await state()).orders.length, before);
});

test("a bill books what it leaves unpaid on its customer's due, found by mobile or added", async () => {
    const peanuts = () => [line(2, 'Salted Peanuts 200 g', 2, 40, 12)]; // 89.60
    // Rahul owes 250: a credit bill adds to it, a bill collected with the old due pays it off.
    const credit = await call('POST', '/api/order/createOrder/new', order(peanuts(), {
        customerName: 'Rahul Gupta', customerPhone: '9123456781', paymentMethod: 'CREDIT', amountCollected: 0,
        paymentStatus: 'PENDING', previousDue: 250 }));
    assert.strictEqual(credit.status, 200, credit.body.message);
    assert.strictEqual(credit.body.data.customerId, 2);
    assert.strictEqual(await dueOf(2), 339.6);
    const payOff = await call('POST', '/api/order/createOrder/new', order(peanuts(), {
        customerName: 'Rahul Gupta', customerPhone: '9123456781', amountCollected: 429.2, previousDue: 339.6 }));
    assert.strictEqual(payOff.status, 200);
    assert.strictEqual(await dueOf(2), 0);
    // A new number: the customer is added with the bill's name and owes the rest.
    const part = await call('POST', '/api/order/createOrder/new', order(peanuts(), {
        customerName: 'Meera Iyer', customerPhone: '9876500099', amountCollected: 50, paymentStatus: 'PENDING' }));
    const meera = (await state()).customers.find((c) => c.mobile === '9876500099');
    assert.strictEqual(meera.name, 'Meera Iyer');
    assert.strictEqual(part.body.data.customerId, meera.id);
    assert.strictEqual(await dueOf(meera.id), 39.6);
    assert.ok((await state()).customerOrderIds[meera.id].includes(part.body.data.id));
    // Settled at the table later with the rest collected: the bill's due is booked again, not twice.
    const settle = await call('POST', '/api/order/markTablePaid', { tableId: 1, tableNo: 1, paymentMethod: 'CASH',
        paymentSplit: [], orderId: part.body.data.id, storeId: STORE, amountCollected: 89.6, discount: 0, grandTotal: 89.6 });
    assert.strictEqual(settle.status, 200);
    assert.strictEqual(await dueOf(meera.id), 0);
});

test("a table settled with a write-off: exactly the balance is let off, the bill's discount stays, no contact is left owing", async () => {
    // 85.60 billed on table 2 to a walk-in, nothing collected yet.
    const bill = order([line(2, 'Salted Peanuts 200 g', 2, 40, 7)], {
        customerType: 'DINE_IN', tableId: 2, tableNo: 2, amountCollected: 0, paymentStatus: 'PENDING' });
    const made = await call('POST', '/api/order/createOrder/new', bill);
    assert.strictEqual(made.status, 200, made.body.message);
    const id = made.body.data.id;
    const grand = made.body.data.grandTotal;
    const settle = (discount) => call('POST', '/api/order/markTablePaid', { tableId: 2, tableNo: 2, paymentMethod: 'CASH',
        paymentSplit: [], orderId: id, storeId: STORE, amountCollected: 0, discount, grandTotal: grand });
    // More than the bill leaves unpaid (the whole-rupee hint) is refused, and nothing is settled.
    const over = await settle(Math.ceil(grand) + 0.4);
    assert.strictEqual(over.status, 400);
    assert.ok(!(await state()).orders.find((o) => o.id === id).tableSettled);
    assert.strictEqual((await settle(grand)).status, 200);
    const s = await state();
    const settled = s.orders.find((o) => o.id === id);
    assert.strictEqual(settled.waivedOff, grand);
    assert.strictEqual(settled.discount, made.body.data.discount);
    assert.ok(!(s.customerDues ?? []).some((d) => d.orderId === id), 'a due was left for a bill written off whole');
    // The Z-report: nothing collected, the write-off shown, the bill counted at what it sold.
    const today = new Date().toISOString().slice(0, 10);
    const z = (await call('GET', `/api/sales/generateZReportJson?storeId=${STORE}&startDate=${today}&endDate=${today}`)).body.data.billingSuccess;
    const zBills = s.orders.filter((o) => !o.deletedAt && o.storeId === STORE && String(o.forDate ?? '').startsWith(today));
    assert.ok(z.waivedOff >= grand);
    assert.strictEqual(z.grandTotal, round2(zBills.reduce((t, o) => t + Number(o.grandTotal) - (Number(o.waivedOff) || 0), 0)));
});

test("what a settled bill still owes after a later payment update counts once less its write-off", async () => {
    const today = new Date().toISOString().slice(0, 10);
    const zNow = async () => (await call('GET', `/api/sales/generateZReportJson?storeId=${STORE}&startDate=${today}&endDate=${today}`)).body.data;
    const credit = async () => Number((await zNow()).paymentMode.CREDIT ?? 0);
    const before = await credit();
    // 89.60 billed on table 1, settled with 80 collected and 9.60 written off: nothing owed.
    const made = await call('POST', '/api/order/createOrder/new', order([line(2, 'Salted Peanuts 200 g', 2, 40, 12)], {
        customerType: 'DINE_IN', tableId: 1, tableNo: 1, amountCollected: 0, paymentStatus: 'PENDING' }));
    assert.strictEqual(made.status, 200, made.body.message);
    const id = made.body.data.id;
    const settle = await call('POST', '/api/order/markTablePaid', { tableId: 1, tableNo: 1, paymentMethod: 'CASH',
        paymentSplit: [], orderId: id, storeId: STORE, amountCollected: 80, discount: 9.6, grandTotal: 89.6 });
    assert.strictEqual(settle.status, 200, settle.body.message);
    assert.strictEqual(round2(await credit() - before), 0);
    // Only 50 of the 80 was taken after all: the bill owes 30 (89.60 less its 9.60 write-off, less the 50).
    const update = await call('POST', `/api/order/changeOrderStatus/${id}`, { status: 'COMPLETED', paymentStatus: 'PENDING',
        paymentMethod: 'CASH', amountCollected: '50', paymentSplit: [] });
    assert.strictEqual(update.status, 200, update.body.message);
    assert.strictEqual(round2(await credit() - before), 30);
    // The Dashboard's payment tiles count it so too.
    const tiles = async () => (await call('GET', `/api/sales/getPaymentCategory?storeId=${STORE}&startDate=${today}&endDate=${today}`))
        .body.data.paymentsData.find((p) => p.name === 'CREDIT')?.amount ?? 0;
    assert.strictEqual(round2(await tiles() - before), 30);
});

test('a credit sale to a customer named without a mobile books its due on that customer, found by name or added', async () => {
    const peanuts = () => [line(2, 'Salted Peanuts 200 g', 2, 40, 12)]; // 89.60
    const credit = (name, extra = {}) => call('POST', '/api/order/createOrder/new', order(peanuts(), {
        customerName: name, customerPhone: '', paymentMethod: 'CREDIT', amountCollected: 0, paymentStatus: 'PENDING', ...extra }));
    const customers = async () => (await state()).customers.filter((c) => !c.deletedAt);
    const count = (await customers()).length;
    // A new name: a customer of that name without a number is added and owes the bill.
    const first = await credit(' Kavya Nair ');
    assert.strictEqual(first.status, 200, first.body.message);
    const kavya = (await customers()).find((c) => c.name === 'Kavya Nair');
    assert.ok(kavya, 'the customer was added');
    assert.strictEqual(kavya.mobile, null);
    assert.strictEqual(first.body.data.customerId, kavya.id);
    assert.strictEqual(await dueOf(kavya.id), 89.6);
    // The same name again (in other letters): the same customer, the due adds up.
    assert.strictEqual((await credit('kavya nair')).body.data.customerId, kavya.id);
    assert.strictEqual(await dueOf(kavya.id), 179.2);
    // The name of a customer who has a number: that customer.
    assert.strictEqual((await credit('Priya Sharma')).body.data.customerId, 1);
    assert.strictEqual(await dueOf(1), 89.6);
    // A name paid in full leaves no record behind; the list holds Kavya once.
    assert.strictEqual((await credit('Walk-in guest', { amountCollected: 89.6, paymentMethod: 'CASH', paymentStatus: 'PAID' })).status, 200);
    assert.strictEqual((await customers()).length, count + 1);
    const listed = (await call('GET', `/api/customer?storeId=${STORE}&page=1&pageSize=50&keyword=kavya`)).body.data.data;
    assert.deepStrictEqual(listed.map((c) => [c.name, c.dueAmount]), [['Kavya Nair', 179.2]]);
});

test('a table charge comes from the table record: fixed as set, hourly for every hour begun', async () => {
    const charge = async (tableId, tableNo) => (await call('GET',
        `/api/tables/calculateTableCharges?storeId=${STORE}&tableNo=${tableNo}&tableId=${tableId}`)).body;
    const fixed = await charge(4, 4);
    assert.deepStrictEqual([fixed.data.tableChargesType, fixed.data.tableCharges, fixed.data.tableChargesTaxRate], ['FIXED', '50', '5']);
    assert.deepStrictEqual([(await charge(1, 1)).data.tableCharges, (await charge(1, 1)).data.tableChargesTaxRate], ['0', null]);
    // Table 5: ₹100 an hour, its first running KOT sent 2 h 10 min ago.
    const kot = await call('POST', '/api/kot/create', { storeId: STORE, kotNo: '77', tableNo: 5, tableName: '5', remarks: '',
        kotItems: [{ name: 'Cola 750 ml', quantity: '1', productId: '5', price: '51.2', totalAmount: '51.2' }] });
    assert.strictEqual(kot.status, 200, kot.body.message);
    assert.strictEqual(kot.body.data.tableId, 5);
    await call('POST', '/__control/record', { collection: 'kots', id: kot.body.data.id,
        fields: { createdAt: new Date(Date.now() - 130 * 60000).toISOString() } }, false);
    const hourly = await charge(5, 5);
    assert.deepStrictEqual([hourly.data.tableChargesType, hourly.data.tableCharges], ['HOURLY', '300']);
    assert.ok(hourly.data.inTime);
    assert.strictEqual((await charge(5, 6)).status, false, 'the number must be the table\'s');
});

test("a request touches only its user's stores: another store's records are not found, a missing store is refused", async () => {
    await call('POST', '/__control/record', { collection: 'orders', id: 101, fields: { storeId: 'store-of-someone-else' } }, false);
    await call('POST', '/__control/record', { collection: 'tables', id: 2, fields: { storeId: 'store-of-someone-else' } }, false);
    const cases = [
        ['GET', '/api/order/getOrderById/101', undefined, 404],
        ['DELETE', '/api/order/deleteOrder/101', undefined, 404],
        ['POST', '/api/order/changeOrderStatus/101', { status: 'COMPLETED' }, 404],
        ['GET', '/api/order/getOrderDateWise?storeId=store-of-someone-else', undefined, 404],
        ['GET', '/api/kot/getKotList/store-of-someone-else', undefined, 404],
        ['PUT', '/api/tables/edit/2', { storeId: STORE, tableStatus: 'available' }, 404],
        ['POST', '/api/tables/assignTable/2', { storeId: STORE, staffId: 7 }, 404],
        ['GET', '/api/tables/getAll/store-of-someone-else', undefined, 404],
        ['GET', '/api/tableCategory?storeId=store-of-someone-else', undefined, 404],
        ['POST', '/api/order/createOrder/new', order([line(2, 'Salted Peanuts 200 g', 1, 40, 12)], { storeId: 'store-of-someone-else' }), 404],
    ];
    for (const [method, url, body, status] of cases) {
        const r = await call(method, url, body);
        assert.strictEqual(r.status, status, `${method} ${url}: ${r.body.message}`);
        assert.strictEqual(r.body.status, false);
    }
    // The list of the own store leaves the other store's bill out, in its rows and in its totals.
    const list = (await call('GET', `/api/order/getOrderDateWise?storeId=${STORE}&pageSize=50`)).body.data;
    const ids = Object.values(list.data).flat().map((o) => o.id);
    assert.ok(!ids.includes(101));
    // Cancelled and rejected bills are no sales: left out of every sum (yesterday's ₹180 counted one).
    const sold = (o) => !['CANCELLED', 'REJECTED'].includes(String(o.status).toUpperCase());
    const mine = (await state()).orders.filter((o) => o.storeId === STORE);
    const all = mine.filter((o) => !o.customerType.startsWith('ONLINE'));
    assert.strictEqual(list.billingOrdersCount, all.length);
    assert.strictEqual(list.billingOrders, round2(all.filter(sold).reduce((s, o) => s + o.grandTotal, 0)));
    const day = (n) => { const d = new Date(); d.setDate(d.getDate() + n); return d.toISOString().slice(0, 10); };
    const onDay = (o, n) => String(o.forDate ?? o.createdAt).slice(0, 10) === day(n);
    assert.ok(mine.some((o) => onDay(o, -1) && !sold(o)), 'the seed has a cancelled bill yesterday');
    assert.strictEqual(list.yesterdaySales, round2(mine.filter((o) => onDay(o, -1) && sold(o)).reduce((s, o) => s + o.grandTotal, 0)));
    // The day cards count the day's sales: yesterday's cancelled bill is not one of them.
    assert.strictEqual(list.yesterdayOrdersCount, mine.filter((o) => onDay(o, -1) && sold(o)).length);
    assert.strictEqual(list.todayOrdersCount, mine.filter((o) => onDay(o, 0) && sold(o)).length);
});

test('a long day read page by page: each bill once, newest first, and the same day figures with every page', async () => {
    assert.strictEqual((await call('POST', '/__control/bulkOrders', { count: 1200 }, false)).status, 200);
    // Three bills made at one moment: the pages still hold each once.
    const s = await state();
    const bills = s.orders.filter((o) => o.storeId === STORE && !o.customerType.startsWith('ONLINE'));
    const moment = bills[300].createdAt;
    for (const o of [bills[301], bills[302]]) {
        assert.strictEqual((await call('POST', '/__control/record', { collection: 'orders', id: o.id, fields: { createdAt: moment } }, false)).status, 200);
    }
    const read = async (page, pageSize) => (await call('GET',
        `/api/order/getOrderDateWise?storeId=${STORE}&page=${page}&pageSize=${pageSize}&includeOnline=false`)).body.data;
    const rows = (data) => Object.values(data.data).flat();
    const first = await read(1, 50);
    const pages = [];
    for (let page = 1; page <= first.totalPages; page += 1) pages.push(await read(page, 50));
    const listed = pages.flatMap(rows);
    assert.strictEqual(first.totalPages, Math.ceil(bills.length / 50));
    assert.deepStrictEqual(listed.map((o) => o.id).sort((a, b) => a - b), bills.map((o) => o.id).sort((a, b) => a - b));
    for (let i = 1; i < listed.length; i += 1) assert.ok(listed[i - 1].createdAt >= listed[i].createdAt, `row ${i}`);
    // A page deep in the list (past the first thousand) is the same rows as the small pages over it.
    assert.deepStrictEqual(rows(await read(2, 600)).map((o) => o.id), listed.slice(600, 1200).map((o) => o.id));
    // The day's figures and the totals per day are the same with every page, and add the listed bills.
    const figures = (data) => { const { data: _rows, currentPage: _page, ...rest } = data; return rest; };
    for (const page of pages) assert.deepStrictEqual(figures(page), figures(first));
    const sold = listed.filter((o) => !['CANCELLED', 'REJECTED'].includes(String(o.status).toUpperCase()));
    assert.strictEqual(first.billingOrdersCount, listed.length);
    assert.strictEqual(first.billingOrders, round2(sold.reduce((t, o) => t + o.grandTotal, 0)));
    const perDay = {};
    for (const o of listed) perDay[String(o.forDate ?? o.createdAt).slice(0, 10)] = (perDay[String(o.forDate ?? o.createdAt).slice(0, 10)] ?? 0) + o.grandTotal;
    for (const [d, total] of Object.entries(perDay)) assert.strictEqual(first.dateWiseTotal[d], round2(total), d);
});

test('the seeded orders sell catalogue products at catalogue prices, and their totals add up', async () => {
    const s = await state();
    for (const o of s.orders) {
        for (const l of o.orderProducts) {
            const p = product(s, l.productId);
            assert.ok(p, `order ${o.id}: product ${l.productId}`);
            assert.strictEqual(l.productName, p.name);
            if (l.variantId != null) assert.ok(p.variants.some((v) => v.id === l.variantId));
        }
        const lines = o.orderProducts.reduce((sum, l) => sum + l.lineTotal, 0);
        assert.strictEqual(o.grandTotal, round2(lines), `order ${o.id}`);
        assert.strictEqual(o.tax, round2(o.orderProducts.reduce((sum, l) => sum + l.tax, 0)));
    }
    const kot = JSON.parse(s.kots.find((k) => k.id === 501).kotItems);
    assert.deepStrictEqual(kot.map((i) => i.name), s.orders.find((o) => o.id === 102).orderProducts.map((l) => l.productName));
});
