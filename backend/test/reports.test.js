'use strict';
// The sales figures against a running stand-in: every figure the server reports for today moves by a
// bill's amount after a sale, cancelled bills count nowhere, the filters narrow the figures, the store must
// be the user's, and a staff member's orders are the ones that member created.

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert');
const { spawn } = require('node:child_process');
const path = require('node:path');
const { billOf } = require('./bodies');

let server;
let base;
let violations = '';

before(async () => {
    server = spawn(process.execPath, [path.join(__dirname, '..', 'server.js'), '--rest-port', '0', '--socket-port', '0'],
        { stdio: ['ignore', 'pipe', 'pipe'] });
    server.stderr.on('data', (chunk) => { violations += String(chunk).split('\n').filter((l) => l.includes('CONTRACT VIOLATION')).join('\n'); });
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
    assert.strictEqual(violations, '');
});

beforeEach(() => call('POST', '/__control/reset'));

async function call(method, url, body, token) {
    const headers = { 'content-type': 'application/json' };
    if (token) headers.authorization = `Bearer ${token}`;
    const reply = await fetch(base + url, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
    return { status: reply.status, body: await reply.json() };
}

async function signIn(mobile) {
    await call('POST', '/api/auth/sendOtp', { mobile });
    const { body } = await call('POST', '/api/auth/validateOtp', { mobile, otp: process.env.KIRAVO_DEV_OTP || '123456', deviceToken: 'test' });
    return body.data.token;
}

const pad = (n) => String(n).padStart(2, '0');
const ymd = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
const today = ymd(new Date());
const { STORE_ID: STORE } = require('../lib/demo');

const get = async (token, route, query) => {
    const reply = await call('GET', `${route}?${new URLSearchParams({ storeId: STORE, ...query })}`, undefined, token);
    assert.strictEqual(reply.status, 200, `${route}: ${reply.body.message}`);
    return reply.body.data;
};

// Today's sales as each screen reads them.
async function todayFigures(token, extra = {}) {
    const day = { startDate: today, endDate: today };
    const home = await get(token, '/api/sales/getHomeData', extra);
    const payments = await get(token, '/api/sales/getPaymentCategory', { startDate: today, endDate: '', ...extra });
    const data = await get(token, '/api/sales/getSalesData', { type: 'TODAY', ...day, page: '1', pageSize: '300', ...extra });
    const summary = await get(token, '/api/sales/getTotalSalesSummary', { ...day, period: 'hourly', ...extra });
    const z = await get(token, '/api/sales/generateZReportJson', day);
    return {
        home: home.todaySale, homeCount: home.todaySaleCount, payments: payments.totalAmountCollected,
        data: data.todaySale, dataCount: data.todaySaleCount, period: data.totalSale, summary: summary.totalSales,
        summaryCount: summary.totalOrders, z: z.billingSuccess.grandTotal, zCount: z.billingSuccess.orderCount,
    };
}

// A one-line bill of ₹210.50 paid by UPI, or of `grandTotal` when given.
const sale = (extra = {}) => billOf(210.5, { paymentMethod: 'UPI', ...extra });

test('a sale moves every figure of today by its bill, a cancelled one moves none', async () => {
    const token = await signIn('9876543210');
    const before = await todayFigures(token);
    // The payment tiles count what was paid (the seeded part-paid bills less than their totals).
    for (const key of ['data', 'period', 'summary', 'z']) assert.strictEqual(before[key], before.home, key);
    assert.ok(before.payments <= before.home);
    for (const key of ['dataCount', 'summaryCount', 'zCount']) assert.strictEqual(before[key], before.homeCount, key);

    assert.strictEqual((await call('POST', '/api/order/createOrder/new', sale(), token)).status, 200);
    const after = await todayFigures(token);
    for (const key of ['home', 'payments', 'data', 'period', 'summary', 'z'])
        assert.strictEqual(after[key], Math.round((before[key] + 210.5) * 100) / 100, key);
    for (const key of ['homeCount', 'dataCount', 'summaryCount', 'zCount']) assert.strictEqual(after[key], before[key] + 1, key);

    const z = await get(token, '/api/sales/generateZReportJson', { startDate: today, endDate: today });
    await call('POST', '/api/order/createOrder/new', sale({ status: 'CANCELLED', grandTotal: 99 }), token);
    assert.deepStrictEqual(await todayFigures(token), after);
    const zAfter = await get(token, '/api/sales/generateZReportJson', { startDate: today, endDate: today });
    assert.strictEqual(zAfter.billingCancel.orderCount, z.billingCancel.orderCount + 1);
    assert.strictEqual(zAfter.billingCancel.amount, z.billingCancel.amount + 99);

    // The sold product and its category carry the line.
    const products = await get(token, '/api/sales/calculateProductWiseQuantitySoldToday', { startDate: today, endDate: today, page: '1', pageSize: '300' });
    const peanuts = products.productData.find((r) => r.productId === 2 && r.variantId === null);
    assert.ok(peanuts.soldCount >= 1);
    const categories = await get(token, '/api/sales/getSalesByCategory', { startDate: today, endDate: today });
    assert.ok(categories.find((c) => c.categoryName === 'Snacks').products.some((p) => p.id === 2));
});

test("a weighed line counts in the Z-report's gross sales and item discount by its weight", async () => {
    const token = await signIn('9876543210');
    const day = { startDate: today, endDate: today };
    const zBefore = (await get(token, '/api/sales/generateZReportJson', day)).billingSuccess;
    // 0.75 KG of bananas at 306 a KG, 6 off each KG: 229.50 before the discount, 225 after it.
    const bananas = { name: 'Kiravo Banana', productId: 8, variantId: null, quantity: 1, price: 306, pricePerUnit: 306,
        discount: 6, discountType: 'amount', tax: 0, remark: null, taxId: null, description: '', taxRate: 0, hsn: null,
        unitName: 'KG', unit: 0.75, unitId: '1', addons: [], extraFields: '[]', lineTax: null, lineTotal: 225,
        batchId: null, batchNumber: null, expiryDate: null, manufacturingDate: null, serialNumbers: null };
    const r = await call('POST', '/api/order/createOrder/new', billOf(225, { items: [bananas] }), token);
    assert.strictEqual(r.status, 200, r.body.message);
    const z = (await get(token, '/api/sales/generateZReportJson', day)).billingSuccess;
    assert.strictEqual(Math.round((z.grossSales - zBefore.grossSales) * 100) / 100, 229.5);
    assert.strictEqual(Math.round((z.itemsDiscount - zBefore.itemsDiscount) * 100) / 100, 4.5);
});

// [what the bill is, what it collects, the customer's due before, the payment tile's move, due collected, advance]
const collections = [
    ['paid in full', { amountCollected: 210.5 }, 0, 210.5, 0, 0],
    ['part paid', { amountCollected: 100, customerName: 'Part Payer', customerPhone: '9123400001', paymentStatus: 'PENDING' }, 0, 100, 0, 0],
    ['an old due collected', { amountCollected: 460.5, previousDue: 250, customerName: 'Old Due', customerPhone: '9123400002' }, 250, 210.5, 250, 0],
    ['beyond the due: an advance', { amountCollected: 500, previousDue: 250, customerName: 'Advance', customerPhone: '9123400003' }, 250, 210.5, 250, 39.5],
];
for (const [what, extra, , tile, dueCollected, advance] of collections) {
    test(`a bill ${what}: the payment tile counts what was paid, the Z-report the due and advance it collected`, async () => {
        const token = await signIn('9876543210');
        const day = { startDate: today, endDate: today };
        const tiles = async () => (await get(token, '/api/sales/getPaymentCategory', { ...day, endDate: '' })).paymentsData
            .find((p) => p.name === 'UPI')?.amount ?? 0;
        const zBefore = (await get(token, '/api/sales/generateZReportJson', day)).billingSuccess;
        const upi = await tiles();
        assert.strictEqual((await call('POST', '/api/order/createOrder/new', sale(extra), token)).status, 200);
        assert.strictEqual(await tiles(), Math.round((upi + tile) * 100) / 100);
        const z = (await get(token, '/api/sales/generateZReportJson', day)).billingSuccess;
        assert.strictEqual(z.previousDueCollected, Math.round((zBefore.previousDueCollected + dueCollected) * 100) / 100);
        assert.strictEqual(z.advanceCollected, Math.round((zBefore.advanceCollected + advance) * 100) / 100);
    });
}

test("today's payment tiles: an unpaid bill takes nothing by its method, what it owes shows as credit, and the tiles make up today's sale", async () => {
    const token = await signIn('9876543210');
    const day = { startDate: today, endDate: '' };
    const tiles = async () => Object.fromEntries((await get(token, '/api/sales/getPaymentCategory', day)).paymentsData
        .map((p) => [p.name, p.amount]));
    const before = await tiles();
    const r = await call('POST', '/api/order/createOrder/new', sale({ amountCollected: 0, paymentStatus: 'PENDING', status: 'PENDING' }), token);
    assert.strictEqual(r.status, 200, r.body.message);
    const after = await tiles();
    assert.strictEqual(after.UPI ?? 0, before.UPI ?? 0);
    assert.strictEqual(after.CREDIT, Math.round(((before.CREDIT ?? 0) + 210.5) * 100) / 100);
    for (const amount of Object.values(after)) assert.ok(amount > 0);
    const sum = Math.round(Object.values(after).reduce((s, a) => s + a, 0) * 100) / 100;
    assert.strictEqual(sum, (await get(token, '/api/sales/getHomeData', {})).todaySale);
});

test("the Z-report's payment modes count what was collected by method: a split by its parts, an unpaid bill as credit, a due paid in Contacts", async () => {
    const token = await signIn('9876543210');
    const day = { startDate: today, endDate: today };
    const z = async () => get(token, '/api/sales/generateZReportJson', day);
    const before = await z();
    const made = async (extra) => {
        const r = await call('POST', '/api/order/createOrder/new', sale(extra), token);
        assert.strictEqual(r.status, 200, r.body.message);
        return r.body.data;
    };
    await made({ paymentMethod: 'CASH' });
    await made({ paymentMethod: 'CASH + UPI', paymentSplit: [{ paymentMethod: 'CASH', amount: 100, remarks: '' },
        { paymentMethod: 'UPI', amount: 110.5, remarks: '' }] });
    // Left unpaid under Cash and under Credit; part paid by card.
    await made({ paymentMethod: 'CASH', paymentStatus: 'PENDING', amountCollected: 0, customerName: 'Unpaid', customerPhone: '9123400011' });
    await made({ paymentMethod: 'CREDIT', paymentStatus: 'PENDING', amountCollected: 0, customerName: 'Unpaid', customerPhone: '9123400011' });
    await made({ paymentMethod: 'CARD', paymentStatus: 'PENDING', amountCollected: 60, customerName: 'Unpaid', customerPhone: '9123400011' });
    // The customer pays ₹75 of the due at the Contacts screen.
    const customer = (await call('GET', '/__control/state')).body.customers.find((c) => c.mobile === '9123400011');
    const paid = await call('POST', '/api/customer/updateCustomerDue', { amount: -75, storeId: STORE, customerId: customer.id,
        note: 'paid at the counter', forDate: today }, token);
    assert.strictEqual(paid.status, 200, paid.body.message);

    const after = await z();
    const moved = (key) => Math.round(((after.paymentMode[key] ?? 0) - (before.paymentMode[key] ?? 0)) * 100) / 100;
    assert.deepStrictEqual({ CASH: moved('CASH'), UPI: moved('UPI'), CARD: moved('CARD'), CREDIT: moved('CREDIT'),
        lump: moved('CASH + UPI') }, { CASH: 385.5, UPI: 110.5, CARD: 60, CREDIT: 571.5, lump: 0 });
    const b = (k) => Math.round((after.billingSuccess[k] - before.billingSuccess[k]) * 100) / 100;
    assert.strictEqual(b('grandTotal'), 1052.5);
    assert.strictEqual(b('amountCollected'), 556);
    assert.strictEqual(b('previousDueCollected'), 75);
    // What the modes hold adds up to what was collected and what is still owed.
    const modes = Object.entries(after.paymentMode);
    const inModes = Math.round(modes.filter(([k]) => k !== 'CREDIT').reduce((s, [, v]) => s + v, 0) * 100) / 100;
    assert.strictEqual(inModes, after.billingSuccess.amountCollected);
});

test("the Z-report's item discounts count a line's per-unit discount on every unit, its GST halves add up to the tax", async () => {
    const token = await signIn('9876543210');
    const day = { startDate: today, endDate: today };
    const z = async () => (await get(token, '/api/sales/generateZReportJson', day)).billingSuccess;
    const before = await z();
    const { line, order } = require('./bodies');
    // 3 × ₹40 less ₹8 a unit at 12 %: 96 + 11.52; 2 × ₹28 less 10 % untaxed: 50.40; one line of ₹0.25 tax.
    const lines = [line(2, 'Salted Peanuts 200 g', 3, 40, 12, { discount: 8, discountType: 'amount', tax: 11.52, lineTotal: 107.52 }),
        line(5, 'Cola 750 ml', 2, 28, 0, { discount: 10, discountType: 'percentage', lineTotal: 50.4 })];
    const body = order(lines, { cgstAmount: 5.76, sgstAmount: 5.76 });
    assert.strictEqual((await call('POST', '/api/order/createOrder/new', body, token)).status, 200);
    const odd = order([line(7, 'Dish Wash Bar', 1, 1.25, 20)]); // tax 0.25: halves 0.12 and 0.13
    assert.strictEqual((await call('POST', '/api/order/createOrder/new', odd, token)).status, 200);
    const after = await z();
    const moved = (k) => Math.round((after[k] - before[k]) * 100) / 100;
    assert.strictEqual(moved('itemsDiscount'), 29.6);
    assert.strictEqual(Math.round((moved('cgst') + moved('sgst')) * 100) / 100, 11.77);
});

test('each period of the sales data holds the bills of its own days', async () => {
    const token = await signIn('9876543210');
    const daysAgo = (n) => { const d = new Date(); d.setDate(d.getDate() - n); return ymd(d); };
    const query = { type: 'DATE_WISE', startDate: daysAgo(40), endDate: today, page: '1', pageSize: '300' };
    const before = await get(token, '/api/sales/getSalesData', query);
    // [days back, the periods the bill lands in]
    const rows = [[1, ['yesterday', 'last7Days', 'last30Days', 'total']], [5, ['last7Days', 'last30Days', 'total']],
        [20, ['last30Days', 'total']], [35, ['total']]];
    const all = ['today', 'yesterday', 'last7Days', 'last30Days', 'total'];
    let last = before;
    for (const [back, periods] of rows) {
        await call('POST', '/api/order/createOrder/new', sale({ forDate: `${daysAgo(back)} 10:00:00.000`, grandTotal: 100 }), token);
        const now = await get(token, '/api/sales/getSalesData', query);
        for (const p of all) {
            const moved = periods.includes(p) ? 1 : 0;
            assert.strictEqual(now[`${p}SaleCount`], last[`${p}SaleCount`] + moved, `${back} days back: ${p}`);
            assert.strictEqual(now[`${p}Sale`], Math.round((last[`${p}Sale`] + 100 * moved) * 100) / 100, `${back} days back: ${p}`);
            assert.strictEqual(now[`${p}Profit`], Math.round((now[`${p}Sale`] - now[`${p}Expense`] - now[`${p}Purchase`]) * 100) / 100);
        }
        last = now;
    }
    // The month entries: the bill of 35 days back lies in its own month.
    const month = new Date();
    month.setDate(month.getDate() - 35);
    const label = month.toLocaleString('en-US', { month: 'short' });
    const entry = (d) => d.monthWiseSaleData.find((m) => m.month === label);
    assert.ok(entry(last).sale >= 100);
    assert.strictEqual(last.monthWiseSaleData.length, 12);
    assert.strictEqual(last.yearWiseSaleData.at(-1).year, String(new Date().getFullYear()));
    // The week-day series ends today and counts today's bills.
    const week = await get(token, '/api/sales/getSalesDataByWeekDays', { page: '1', pageSize: '300' });
    assert.strictEqual(week.weekDayWiseSales.length, 7);
    assert.strictEqual(week.weekDayWiseSales.at(-1).sale, last.todaySale);
});

test('the filters narrow the figures to the orders they name', async () => {
    const token = await signIn('9876543210');
    await call('POST', '/api/order/createOrder/new', sale({ customerType: 'WHOLESALE', paymentMethod: 'CARD' }), token);
    const rows = [
        [{ customerType: 'WHOLESALE' }, 210.5],
        [{ paymentMethods: 'CARD,CREDIT' }, 210.5],
        [{ customerType: 'WHOLESALE', paymentMethods: 'CASH' }, 0],
        [{ productKeys: '2' }, null],
        [{ categoryIds: '5' }, 0],
    ];
    for (const [filter, expected] of rows) {
        const home = await get(token, '/api/sales/getHomeData', filter);
        const data = await get(token, '/api/sales/getSalesData', { type: 'TODAY', startDate: today, endDate: today, ...filter });
        assert.strictEqual(data.todaySale, home.todaySale, JSON.stringify(filter));
        if (expected !== null) assert.strictEqual(home.todaySale, expected, JSON.stringify(filter));
        else assert.ok(home.todaySale >= 210.5);
    }
});

test('sales of a store that is not the user\'s are refused, a missing store is a bad request', async () => {
    const token = await signIn('9876543210');
    const routes = ['/api/sales/getHomeData', '/api/sales/getSalesDataByWeekDays', '/api/sales/getAllReportTypes',
        '/api/sales/getDailyReportSettings', '/api/sales/getSalesDataByMonthsNumber'];
    for (const route of routes) {
        assert.strictEqual((await call('GET', `${route}?storeId=other-store`, undefined, token)).status, 404, route);
        assert.strictEqual((await call('GET', route, undefined, token)).status, 400, route);
    }
    const settings = { storeId: 'other-store', enabled: true, time: '08:00', reportTypes: [], channels: [], emails: [], mobileNumbers: [] };
    assert.strictEqual((await call('POST', '/api/sales/upsertDailyReportSettings', settings, token)).status, 404);
});

test('a staff member\'s history holds the orders that member created', async () => {
    const staff = await signIn('9876543211');
    const owner = await signIn('9876543210');
    await call('POST', '/api/order/createOrder/new', sale({ grandTotal: 120 }), staff);
    await call('POST', '/api/order/createOrder/new', sale({ grandTotal: 80 }), owner);
    const history = (await call('GET', `/api/staff/getOrdersByAssignStaffId?staffId=7&startDate=${today}&endDate=${today}&period=today&page=1`,
        undefined, owner)).body.data;
    assert.strictEqual(history.totalItems, 1);
    assert.strictEqual(history.totalSalesResult, '120.00');
    assert.deepStrictEqual(Object.keys(history.data), [today]);
    const none = await call('GET', '/api/staff/getOrdersByAssignStaffId?staffId=999&page=1', undefined, owner);
    assert.strictEqual(none.status, 404);
});

test("the staff list's totals are the member's own bills of the period, cancelled ones left out", async () => {
    const staff = await signIn('9876543211');
    const owner = await signIn('9876543210');
    const made = [];
    for (const [total, token] of [[120, staff], [45.25, staff], [60, staff], [80, owner]])
        made.push((await call('POST', '/api/order/createOrder/new', sale({ grandTotal: total }), token)).body.data.id);
    await call('POST', `/api/order/changeOrderStatus/${made[2]}`, { status: 'CANCELLED' }, owner);
    const ravi = async (query) => (await get(owner, '/api/staff/getAllStaffData', { page: '1', keyword: 'ravi', ...query }))
        .data.find((m) => m.id === 7);
    const cases = [
        ['today', { period: 'today' }, 2, 165.25],
        ['the dates given win over the key', { period: 'lastMonth', startDate: today, endDate: today }, 2, 165.25],
        ['a period without bills', { period: 'custom', startDate: '2024-04-01', endDate: '2024-04-30' }, 0, 0],
        ['no period: every bill', {}, 2, 165.25],
    ];
    for (const [what, query, orders, amount] of cases) {
        const m = await ravi(query);
        assert.deepStrictEqual([m.totalOrders, m.totalAmount], [orders, amount], what);
    }
    // The order-count bounds read the same totals.
    assert.ok(await ravi({ period: 'today', orderMoreThen: '1' }));
    assert.strictEqual(await ravi({ period: 'today', orderMoreThen: '2' }), undefined);
});
