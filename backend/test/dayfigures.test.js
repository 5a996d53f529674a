'use strict';
// The day figures the stand-in keeps as orders are written are the figures a fresh pass over the orders makes:
// after a seeded mix of writes (bills made on several days and of several kinds, edits, payment and status
// updates, cancellations, deletes, table settlements with a write-off, copied bills, a bulk delete, a bill's
// moment moved onto another's), every order list page, range total, day summary, Z-report and month figure the
// server answers is the pass's answer on the same records (the pass is the server's own code, run here on the
// records it holds).

const { test } = require('node:test');
const assert = require('node:assert');
const { useStandIn } = require('./standin');
const { STORE_ID: STORE } = require('../lib/demo');
const { round2, ymd, line, order } = require('./bodies');
const orders = require('../lib/features/orders');
const reports = require('../lib/features/reports');

const standIn = useStandIn();
let token = null;

async function call(method, url, body, auth = true) {
    const headers = { 'content-type': 'application/json' };
    if (auth) headers.authorization = `Bearer ${token}`;
    const reply = await fetch(standIn.base + url, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
    return { status: reply.status, body: await reply.json() };
}

async function must(method, url, body, auth = true) {
    const r = await call(method, url, body, auth);
    assert.strictEqual(r.status, 200, `${method} ${url}: ${JSON.stringify(r.body).slice(0, 300)}`);
    return r.body;
}

// A small seeded generator, so a failing mix can be run again (KIRAVO_DAY_SEED).
function generator(seed) {
    let x = seed >>> 0 || 1;
    const next = () => {
        x ^= x << 13; x >>>= 0;
        x ^= x >>> 17;
        x ^= x << 5; x >>>= 0;
        return x / 4294967296;
    };
    return { next, int: (n) => Math.floor(next() * n), pick: (list) => list[Math.floor(next() * list.length)] };
}

const dayFrom = (offset) => {
    const d = new Date();
    d.setDate(d.getDate() + offset);
    return ymd(d);
};

const PRODUCTS = [[2, 'Salted Peanuts 200 g'], [5, 'Basmati Rice 1 kg'], [6, 'Toor Dal 1 kg'], [4, 'Sunflower Oil 1 L']];

function randomLines(g) {
    return Array.from({ length: 1 + g.int(3) }, () => {
        const [id, name] = g.pick(PRODUCTS);
        return line(id, name, 1 + g.int(3), round2(5 + g.int(40000) / 100), g.pick([0, 5, 12, 18]));
    });
}

// A bill as the counter sends it: of a day in the last weeks, paid in full, in part or on credit, split or not.
function randomBill(g) {
    const items = randomLines(g);
    const bill = order(items);
    const method = g.pick(['CASH', 'UPI', 'CARD', 'CREDIT', 'CASH + UPI']);
    const collected = method === 'CREDIT' ? 0 : g.pick([bill.grandTotal, bill.grandTotal, round2(bill.grandTotal / 2)]);
    const paymentSplit = method === 'CASH + UPI'
        ? [{ paymentMethod: 'CASH', amount: round2(collected / 3), remarks: null },
            { paymentMethod: 'UPI', amount: round2(collected - round2(collected / 3)), remarks: null }] : [];
    const customer = g.pick([null, ['Rahul Gupta', '9123456781'], ['Meera Iyer', '9876500099']]);
    return order(items, {
        paymentMethod: method, paymentSplit, amountCollected: collected,
        paymentStatus: collected + 0.005 >= bill.grandTotal ? 'PAID' : 'PENDING',
        customerType: g.pick(['PICKUP', 'DELIVERY', 'RETAIL', 'ONLINE_DELIVERY', 'ONLINE_PICKUP']),
        status: g.pick(['COMPLETED', 'COMPLETED', 'PENDING', 'DELIVERED']),
        forDate: `${dayFrom(-g.int(20))} 10:00:00.000`,
        customerName: customer ? customer[0] : '', customerPhone: customer ? customer[1] : '',
    });
}

function editOf(id, bill) {
    const body = { ...bill, id, orderId: id, kotIds: [] };
    body.amountCollected = String(bill.amountCollected);
    delete body.tableNo;
    delete body.paymentStatus;
    body.items = body.items.map(({ name, description, ...l }) => l);
    return body;
}

// The pass's answers, on the records the server holds.
async function passOf() {
    const { state } = { state: (await must('GET', '/__control/state?keys=orders,products,customers,customerDues,categories', undefined, false)) };
    return {
        list: (q) => orders.pass.orderListPass(state, { storeId: STORE, ...q }),
        totals: (q) => orders.pass.rangeTotals(state.orders, STORE, q.startDate, q.endDate),
        summary: (q) => reports.pass.totalSalesSummary(reports.pass.salesOf(state, STORE, reports.pass.filtersOf({})), q.startDate, q.endDate),
        zReport: (q) => reports.pass.zReport(state, state.orders.filter((o) => o.storeId === STORE && !o.deletedAt), q.startDate, q.endDate, STORE),
        months: (q) => {
            const book = { orders: reports.pass.salesOf(state, STORE, reports.pass.filtersOf({})), expenses: [], purchases: [] };
            return q.months.map(([first, last]) => reports.pass.periodFigures(book, first, last));
        },
    };
}

const RANGES = [
    { startDate: dayFrom(0), endDate: dayFrom(0) }, { startDate: dayFrom(-1), endDate: dayFrom(-1) },
    { startDate: dayFrom(-14), endDate: dayFrom(0) }, {}, { startDate: dayFrom(-30), endDate: dayFrom(-3) },
];
const LISTS = [
    {}, { customerType: 'DELIVERY' }, { customerType: 'ONLINE' }, { status: 'completed' }, { status: 'pending' },
    { paymentMethod: 'CASH' }, { customerType: 'RETAIL', paymentMethod: 'UPI' },
];

// The server's answers against the pass's: `every` asks every kind of question, else a few drawn from `g`.
async function compare(g, step, every = false) {
    const pass = await passOf();
    const ask = (list) => (every ? list : [g.pick(list), g.pick(list)]);
    const query = (q) => new URLSearchParams({ storeId: STORE, ...q });
    for (const range of ask(RANGES)) {
        for (const filter of ask(LISTS)) {
            for (const includeOnline of ['false', 'true']) {
                for (const page of every ? ['1', '2', '4'] : [g.pick(['1', '2'])]) {
                    const q = { ...range, ...filter, includeOnline, page, pageSize: '5' };
                    const reply = (await must('GET', `/api/order/getOrderDateWise?${query(q)}`)).data;
                    assert.deepStrictEqual(reply, JSON.parse(JSON.stringify(pass.list(q))), `step ${step}: list ${JSON.stringify(q)}`);
                }
            }
        }
        const totals = (await must('GET', `/api/order/getOrdersDateWiseBillingAndOnlineTotal?${query(range)}`)).data;
        assert.deepStrictEqual(totals, pass.totals(range), `step ${step}: range totals ${JSON.stringify(range)}`);
        if (!range.startDate) continue;
        const summary = (await must('GET', `/api/sales/getTotalSalesSummary?${query({ ...range, period: 'hourly' })}`)).data;
        assert.strictEqual(JSON.stringify(summary), JSON.stringify(pass.summary(range)), `step ${step}: summary ${JSON.stringify(range)}`);
        const { reportGeneratedAt, ...z } = (await must('GET', `/api/sales/generateZReportJson?${query(range)}`)).data;
        const { reportGeneratedAt: _at, ...zPass } = pass.zReport(range);
        assert.strictEqual(JSON.stringify(z), JSON.stringify(zPass), `step ${step}: Z-report ${JSON.stringify(range)}`);
    }
    const months = (await must('GET', `/api/sales/getSalesDataByMonthsNumber?${query({})}`)).data.monthWiseSales;
    const firsts = months.map((_, i) => {
        const d = new Date();
        const first = new Date(d.getFullYear(), d.getMonth() - (months.length - 1 - i), 1);
        return [ymd(first), ymd(new Date(first.getFullYear(), first.getMonth() + 1, 0))];
    });
    assert.deepStrictEqual(months.map((m) => [m.sale, m.count]), pass.months({ months: firsts }).map((f) => [f.sale, f.saleCount]),
        `step ${step}: month figures`);
}

test('the kept day figures are a fresh pass over the orders after a mix of writes', async () => {
    await must('POST', '/api/auth/sendOtp', { mobile: '9876543210' }, false);
    token = (await must('POST', '/api/auth/validateOtp', { mobile: '9876543210', otp: process.env.KIRAVO_DEV_OTP || '123456',
        deviceToken: 'test' }, false)).data.token;
    const seed = Number(process.env.KIRAVO_DAY_SEED) || 9401;
    const g = generator(seed);
    const made = [];
    const liveOne = () => (made.length ? g.pick(made) : null);
    await compare(g, 'seed', true);
    for (let step = 1; step <= 70; step += 1) {
        if (step === 40) {
            // The store's bills made today deleted at once, and the day goes on.
            const gone = await must('POST', '/api/store/data/bulk-soft-delete', { storeId: STORE, types: ['ORDERS'],
                startDate: dayFrom(0), endDate: dayFrom(0), resetKotAndBillSerial: false });
            assert.ok(gone.data.deleted.ORDERS > 10, JSON.stringify(gone.data));
            made.length = 0;
            await compare(g, 'bulk delete', true);
        }
        const kind = step <= 8 ? 'create' : g.pick(['create', 'create', 'create', 'edit', 'status', 'payment', 'delete', 'table',
            'copies', 'moment']);
        const id = liveOne();
        if (kind === 'create' || id === null) {
            made.push((await must('POST', '/api/order/createOrder/new', randomBill(g))).data.id);
        } else if (kind === 'edit') {
            await must('POST', '/api/order/editOrder', editOf(id, randomBill(g)));
        } else if (kind === 'status') {
            await must('POST', `/api/order/changeOrderStatus/${id}`, { status: g.pick(['CANCELLED', 'REJECTED', 'DELIVERED', 'PENDING']) });
        } else if (kind === 'payment') {
            const bill = (await must('GET', `/api/order/getOrderById/${id}`)).data;
            await must('POST', `/api/order/changeOrderStatus/${id}`, { status: 'COMPLETED', paymentStatus: 'PAID',
                paymentMethod: g.pick(['CASH', 'UPI']), amountCollected: String(bill.grandTotal) });
        } else if (kind === 'delete') {
            made.splice(made.indexOf(id), 1);
            if (g.int(2)) await must('DELETE', `/api/order/deleteOrder/${id}`);
            else await must('POST', '/api/order/deleteBulkOrders', { orders: String(id) });
        } else if (kind === 'table') {
            // A table bill settled later, part of it written off.
            const bill = order(randomLines(g), { customerType: 'DINE_IN', tableId: 2, tableNo: 2, amountCollected: 0,
                paymentStatus: 'PENDING', status: 'PENDING' });
            const tableBill = (await must('POST', '/api/order/createOrder/new', bill)).data;
            made.push(tableBill.id);
            const waived = round2(g.int(Math.round(tableBill.grandTotal * 100) / 4) / 100);
            await must('POST', '/api/order/markTablePaid', { tableId: 2, tableNo: 2, paymentMethod: g.pick(['CASH', 'UPI']),
                paymentSplit: [], orderId: tableBill.id, storeId: STORE, amountCollected: round2(tableBill.grandTotal - waived),
                discount: waived, grandTotal: tableBill.grandTotal });
        } else if (kind === 'copies') {
            await must('POST', '/__control/bulkOrders', { count: g.pick([3, 40]) }, false);
        } else {
            // Two bills of one moment: the lists still order them by their place.
            const other = liveOne();
            const at = (await must('GET', `/api/order/getOrderById/${other}`)).data.createdAt;
            await must('POST', '/__control/record', { collection: 'orders', id, fields: { createdAt: at } }, false);
        }
        await compare(g, `${step} (${kind}, seed ${seed})`);
    }
    // A reset reads the seed again.
    await must('POST', '/__control/reset', {}, false);
    await must('POST', '/api/auth/sendOtp', { mobile: '9876543210' }, false);
    token = (await must('POST', '/api/auth/validateOtp', { mobile: '9876543210', otp: process.env.KIRAVO_DEV_OTP || '123456',
        deviceToken: 'test' }, false)).data.token;
    await compare(g, 'reset', true);
    assert.deepStrictEqual((await must('GET', '/__control/violations', undefined, false)), []);
});
