'use strict';
// The demo store's orders, kitchen order tickets, bookings and sales figures. A small seeded order set
// (dated relative to the day the backend starts) and in-memory writes.

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');
const scope = require('../scope');
const { checkOrderFigures, orderTotals } = require('../order-figures');

function day(offset) {
    const d = new Date();
    d.setHours(11, 30, 0, 0);
    d.setDate(d.getDate() + offset);
    return d;
}

function ymd(d) {
    const p = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())}`;
}

// The seeded orders sell products of the demo catalogue at its prices (a price that includes tax is split
// into its value and its tax), so their figures agree with their lines.
const { seed: catalogSeed } = require('./catalog');

const { round2 } = require('../money');

function seededLine(products, id, orderId, productId, variantId, quantity) {
    const product = products.find((p) => p.id === productId);
    const variant = variantId == null ? null : product.variants.find((v) => v.id === variantId);
    const rate = Number(product.taxRate) || 0;
    const shelf = Number((variant ?? product).price);
    const price = round2(product.isIncludeTax ? shelf / (1 + rate / 100) : shelf);
    const tax = round2(price * quantity * rate / 100);
    return {
        id, orderId, productId, productName: product.name, variantId, variantName: variant ? variant.name : null,
        unit: 1, unitName: 'PCS', unitId: String((variant ?? product).unitId ?? product.unitId), price,
        pricePerUnit: price, quantity, taxRate: rate, tax, lineTotal: round2(price * quantity + tax),
        mrp: Number((variant ?? product).mrp), discount: 0, discountType: 'amount', hsn: product.hsnCode, addOnItems: [],
        createdAt: null, updatedAt: null,
    };
}

// id, offset in days, customer type, status, payment method, customer (name, mobile), lines (product, variant, quantity)
const ORDER_DEFS = [
    [101, 0, 'PICKUP', 'COMPLETED', 'CASH', ['Rahul Gupta', '9123456781'], [[1, 101, 2]]],
    [102, 0, 'DINE_IN', 'PENDING', 'UPI', null, [[2, null, 3], [5, null, 1]]],
    [103, -1, 'DELIVERY', 'DELIVERED', 'CARD', ['Rahul Gupta', '9123456781'], [[4, null, 2]]],
    [104, -1, 'PICKUP', 'CANCELLED', 'CASH', null, [[3, 301, 1]]],
    [105, -2, 'RETAIL', 'COMPLETED', 'CASH', ['Priya Sharma', '9123456780'], [[6, null, 1]]],
    [106, 0, 'ONLINE_DELIVERY', 'Pending', 'UPI', null, [[3, 302, 2]]],
    [107, -1, 'ONLINE_PICKUP', 'Accepted', 'CASH', null, [[1, 102, 1]]],
];
const CUSTOMER_IDS = { '9123456781': 2, '9123456780': 1 };

// The demo customers' bills (the rest are walk-in sales): order id -> [customer id, name, mobile].
function buildOrders() {
    const products = catalogSeed().products;
    let lineId = 1;
    return ORDER_DEFS.map(([id, offset, customerType, status, paymentMethod, customer, lines]) => {
        const orderProducts = lines.map(([productId, variantId, qty]) => seededLine(products, lineId++, id, productId, variantId, qty));
        const itemTotal = round2(orderProducts.reduce((s, l) => s + l.price * l.quantity, 0));
        const taxable = round2(orderProducts.filter((l) => l.taxRate > 0).reduce((s, l) => s + l.price * l.quantity, 0));
        const tax = round2(orderProducts.reduce((s, l) => s + l.tax, 0));
        const grandTotal = round2(itemTotal + tax);
        const paid = status === 'COMPLETED' || status === 'DELIVERED';
        const created = day(offset).toISOString();
        return {
            id, storeId: STORE_ID, billNo: `B-${id}`, invoiceId: invoiceIdOf(id), customerType, status, paymentMethod,
            paymentStatus: paid ? 'PAID' : 'PENDING', paymentSplit: [],
            itemTotal, taxableItemTotal: taxable, nonTaxableItemTotal: round2(itemTotal - taxable), tax, totalTax: tax,
            cgstAmount: round2(tax / 2), sgstAmount: round2(tax - round2(tax / 2)), igstAmount: 0,
            grandTotal, roundedGrandTotal: grandTotal, roundOff: 0, discount: 0, discountType: 'amount', discountValue: 0,
            otherCharges: [], totalOtherCharges: 0, totalOtherChargesTax: 0, taxableOtherCharges: 0,
            tableCharges: 0, tableChargesTax: 0, tableChargesTaxRate: 0, previousDue: 0,
            amountCollected: paid ? grandTotal : 0, tableNo: customerType === 'DINE_IN' ? 4 : 0,
            tableId: customerType === 'DINE_IN' ? 4 : null,
            customerName: customer ? customer[0] : 'Walk-in', customerPhone: customer ? customer[1] : '',
            customerId: customer ? CUSTOMER_IDS[customer[1]] : null, customerGSTIN: '',
            createdByName: 'Asha Verma', createdAt: created, updatedAt: created, deletedAt: null,
            forDate: ymd(day(offset)), orderProducts, kotNos: customerType === 'DINE_IN' ? ['K-1'] : [], orderStatusHistory: [],
            // The web shop's orders carry their own order type.
            ...(customerType.startsWith('ONLINE') ? { orderType: 'WEB' } : {}),
        };
    });
}

// The server gives every order the id of its invoice document.
const invoiceIdOf = (id, storeId = STORE_ID) => `inv-${storeId}-${id}`;
// A store's own series of bill numbers: its prefix ("billNoPrefix", as Invoice Settings saved it) followed by
// its next serial ("storeBillSerial"), never one its live bills of that prefix hold (the seeded and copied
// bills are numbered by id).
const DEFAULT_BILL_PREFIX = 'B-';
function nextBillNo(state, storeId) {
    const settings = state.storeSettings?.[storeId];
    const prefix = typeof settings?.billNoPrefix === 'string' ? settings.billNoPrefix : DEFAULT_BILL_PREFIX;
    const numbered = new RegExp(`^${prefix.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}(\\d+)$`);
    const serial = state.orders.reduce((next, o) => {
        if (String(o.storeId) !== String(storeId) || o.deletedAt) return next;
        return Math.max(next, Number(numbered.exec(String(o.billNo ?? ''))?.[1] ?? 0) + 1);
    }, Number(settings?.storeBillSerial) || 1);
    if (settings) settings.storeBillSerial = serial + 1;
    return `${prefix}${serial}`;
}

// The ticket items of an order's lines.
function kotItemsOf(order) {
    return order.orderProducts.map((l) => ({
        name: l.variantName ? `${l.productName} (${l.variantName})` : l.productName, quantity: String(l.quantity),
        productId: String(l.productId), variantId: l.variantId == null ? null : String(l.variantId),
        price: String(round2(l.price + l.tax / l.quantity)), pricePerUnit: String(l.pricePerUnit),
        totalAmount: String(l.lineTotal), unit: 1, unitName: l.unitName, remark: '', addOns: [],
    }));
}

function seed() {
    return {
        orders: buildOrders(),
        kots: [
            {
                id: 501, storeId: STORE_ID, kotNo: 'K-1', tableNo: 4, remarks: '', kotStatus: 'PENDING',
                createdByName: 'Asha Verma', orderId: 102, tableId: 4, isRunning: true,
                createdAt: day(0).toISOString(), updatedAt: day(0).toISOString(), deletedAt: null,
                kotItems: JSON.stringify(kotItemsOf(buildOrders().find((o) => o.id === 102))),
            },
        ],
        bookings: [],
    };
}

const isOnline = (o) => String(o.customerType ?? '').startsWith('ONLINE') || o.customerType === 'APPOINTMENT';

function live(state) {
    return state.orders.filter((o) => !o.deletedAt);
}

// The day of an order: "forDate" may carry its time ("2026-12-17 18:05:00.000").
function dayOf(o) {
    const d = typeof o.forDate === 'string' ? o.forDate.slice(0, 10) : '';
    return /^\d{4}-\d{2}-\d{2}$/.test(d) ? d : ymd(new Date(o.createdAt));
}

function inRange(o, start, end) {
    const d = dayOf(o);
    return (!start || d >= start) && (!end || d <= end);
}

const num = (v) => (typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' && !isNaN(Number(v)) ? Number(v) : null);
const money = round2;

// The name the server records for the signed-in user.
function userName(state, session) {
    if (!session) return null;
    const list = session.userKind === 'staff' ? state.staff : state.owners;
    return list?.find((a) => a.id === session.userId)?.name ?? null;
}

// The catalogue's MRP of a line's product or variant, or null.
function catalogueMrp(state, line) {
    const product = (state.products ?? []).find((p) => p.id === Number(line.productId));
    if (!product) return null;
    const variant = line.variantId == null ? null : (product.variants ?? []).find((v) => v.id === Number(line.variantId));
    const mrp = num((variant ?? product).mrp);
    return mrp == null ? null : mrp;
}

// The figures the server derives from what the app sent, as the real server answers them: the item totals
// (before tax, split by taxable and non-taxable lines), the charges' totals, the rounded total and the GSTIN.
// A figure the app sent itself is kept.
function withServerFigures(order) {
    const lines = Array.isArray(order.orderProducts) ? order.orderProducts : [];
    let taxable = 0, nonTaxable = 0;
    for (const l of lines) {
        const total = num(l.lineTotal), tax = num(l.tax) ?? 0;
        const value = total != null ? total - tax : (num(l.price) ?? 0) * (num(l.quantity) ?? 0);
        if ((num(l.taxRate) ?? 0) > 0) taxable += value; else nonTaxable += value;
    }
    const charges = Array.isArray(order.otherCharges) ? order.otherCharges : [];
    const base = (c) => num(c.baseAmount) ?? num(c.amount) ?? 0;
    const derived = {
        itemTotal: money(taxable + nonTaxable),
        taxableItemTotal: money(taxable),
        nonTaxableItemTotal: money(nonTaxable),
        totalOtherCharges: money(charges.reduce((s, c) => s + base(c), 0)),
        totalOtherChargesTax: money(charges.reduce((s, c) => s + (num(c.taxAmount) ?? 0), 0)),
        taxableOtherCharges: money(charges.filter((c) => c.isTaxable === true).reduce((s, c) => s + base(c), 0)),
    };
    // The party's GSTIN, sent as "gstNumber", is kept and answered as "customerGSTIN" only.
    if ('gstNumber' in order) {
        if (typeof order.gstNumber === 'string') order.customerGSTIN = order.gstNumber.trim();
        delete order.gstNumber;
    }
    if (order.customerGSTIN === undefined || order.customerGSTIN === null) order.customerGSTIN = '';
    const grand = num(order.grandTotal);
    // "grandTotal" is the bill already rounded, without the previous due.
    if (grand != null) derived.roundedGrandTotal = money(grand);
    for (const [k, v] of Object.entries(derived)) if (order[k] === undefined || order[k] === null) order[k] = v;
    if (typeof order.amountCollected === 'string') order.amountCollected = num(order.amountCollected) ?? 0;
    return order;
}

function sum(list) {
    return +list.reduce((s, o) => s + Number(o.grandTotal ?? 0), 0).toFixed(2);
}

// The range's sales of a store, its bills and its web orders apart, in a pass over its orders (what the kept
// days give; cancelled and rejected bills are left out).
function rangeTotals(orders, storeId, start, end) {
    const { isCancelled } = require('./reports').sales;
    const list = orders.filter((o) => !o.deletedAt && o.storeId === storeId && !isCancelled(o) && inRange(o, start, end));
    const billing = list.filter((o) => !isOnline(o));
    const online = list.filter(isOnline);
    return { billingOrders: sum(billing), onlineOrders: sum(online), billingOrdersCount: billing.length,
        onlineOrdersCount: online.length };
}

// The catalogue record a line sells: its product and, for a variant line, its variant.
function catalogueItem(state, line) {
    const product = (state.products ?? []).find((p) => p.id === Number(line.productId) && !p.deletedAt) ?? null;
    const variant = product && line.variantId != null ? (product.variants ?? []).find((v) => v.id === Number(line.variantId)) ?? null : null;
    return { product, variant };
}

// How much of its product's stock a line takes: its pieces, or its measure for a measured line (quantity 1 and
// the measure in "unit", in the line's unit, turned into the product's unit).
function soldAmount(state, line, product) {
    const quantity = Number(line.quantity) || 0;
    const unit = Number(line.unit);
    if (!(quantity === 1 && Number.isFinite(unit) && unit > 0 && unit !== 1)) return quantity;
    const units = state.units ?? [];
    const factor = (u) => Number(u?.unit) || 1;
    const lineUnit = units.find((u) => String(u.unit_name ?? '').toLowerCase() === String(line.unitName ?? '').toLowerCase());
    const productUnit = units.find((u) => String(u.id) === String(product.unitId));
    return lineUnit && productUnit ? unit * factor(lineUnit) / factor(productUnit) : unit;
}

// The figures every order-list reply carries, in one pass over the store's live orders (a busy day's list
// is read page by page: each page must not cost a pass per figure). Each sum adds its orders in the list's
// order, as a sum of the filtered list would. `each` is given each order of the period with its day.
function storeFigures(orders, storeId, start, end, each = null) {
    // What counts as a sale is the reports' rule: cancelled and rejected bills are in no sum, nor in the
    // day cards' bill counts (today's and yesterday's sales); the other counts are of the orders themselves.
    const { isCancelled } = require('./reports').sales;
    const today = ymd(day(0));
    const yesterday = ymd(day(-1));
    const f = { today: 0, yesterday: 0, all: 0, between: 0, billing: 0, online: 0, onlineCount: 0, todayCount: 0,
        yesterdayCount: 0, betweenCount: 0, billingCount: 0, count: 0 };
    for (const o of orders) {
        if (o.deletedAt || o.storeId !== storeId) continue;
        f.count += 1;
        const d = dayOf(o);
        const sale = !isCancelled(o);
        const amount = Number(o.grandTotal ?? 0);
        if (sale) f.all += amount;
        if (d === today && sale) { f.today += amount; f.todayCount += 1; }
        if (d === yesterday && sale) { f.yesterday += amount; f.yesterdayCount += 1; }
        if ((start && d < start) || (end && d > end)) continue;
        const online = isOnline(o);
        f.betweenCount += 1;
        if (sale) f.between += amount;
        if (online) { f.onlineCount += 1; if (sale) f.online += amount; } else { f.billingCount += 1; if (sale) f.billing += amount; }
        if (each) each(o, d, online);
    }
    const cents = (v) => +v.toFixed(2);
    return {
        todaySales: cents(f.today),
        yesterdaySales: cents(f.yesterday),
        allTimeSales: cents(f.all),
        betweenDateSales: cents(f.between),
        billingOrders: cents(f.billing),
        onlineOrders: cents(f.online),
        onlineOrdersCount: f.onlineCount,
        todayOrdersCount: f.todayCount,
        yesterdayOrdersCount: f.yesterdayCount,
        allTimeOrdersCount: f.count,
        betweenDateOrdersCount: f.betweenCount,
        billingOrdersCount: f.billingCount,
    };
}

// The server's kept day figures of the order lists: each live order of a store adds its bill to its day under
// its group (web order or not, a sale or not, its type, status and payment method), which is all the list's
// figures, its day totals and its count ask of it (`lib/order-book.js`).
const book = require('../order-book');
const SEP = '\u0000';
const groups = new Map(); // group key -> {online, sale, customerType, status, method}
function groupOf(o) {
    const { isCancelled } = require('./reports').sales;
    const g = { online: isOnline(o), sale: !isCancelled(o), customerType: typeof o.customerType === 'string' ? o.customerType : null,
        status: String(o.status).toLowerCase(), method: String(o.paymentMethod).toLowerCase() };
    const key = [g.online ? 1 : 0, g.sale ? 1 : 0, g.customerType === null ? 'x' : `s${g.customerType}`, g.status, g.method].join(SEP);
    if (!groups.has(key)) groups.set(key, g);
    return key;
}
const listBook = book.ledger('order lists', {
    storeOf: (o) => (typeof o.storeId === 'string' ? o.storeId : null),
    dayOf,
    contribute: (o, c) => c.sum(groupOf(o), Number(o.grandTotal ?? 0)),
});
book.splitPagesBy(isOnline);

// The list's figures (as `storeFigures` makes them), its day totals and count of the orders `wanted` takes
// (a group), from the kept days.
function keptFigures(state, storeId, start, end, wanted) {
    const days = book.of(state).days[listBook.at].get(storeId) ?? new Map();
    const today = ymd(day(0));
    const yesterday = ymd(day(-1));
    const { Sum } = book;
    const f = { today: new Sum(), yesterday: new Sum(), all: new Sum(), between: new Sum(), billing: new Sum(), online: new Sum() };
    const n = { count: 0, today: 0, yesterday: 0, between: 0, online: 0, billing: 0, listed: 0, onlineSold: 0, billingSold: 0 };
    const totals = new Map();
    for (const [d, b] of days) {
        const within = !((start && d < start) || (end && d > end));
        const listed = new Sum();
        for (const [key, s] of b.sums) {
            const g = groups.get(key);
            n.count += s.n;
            if (g.sale) f.all.merge(s);
            if (d === today && g.sale) { f.today.merge(s); n.today += s.n; }
            if (d === yesterday && g.sale) { f.yesterday.merge(s); n.yesterday += s.n; }
            if (!within) continue;
            n.between += s.n;
            if (g.sale) f.between.merge(s);
            if (g.online) { n.online += s.n; if (g.sale) f.online.merge(s); } else { n.billing += s.n; if (g.sale) f.billing.merge(s); }
            if (g.sale) n[g.online ? 'onlineSold' : 'billingSold'] += s.n;
            if (wanted(g)) listed.merge(s);
        }
        if (listed.n > 0) {
            totals.set(d, listed.value);
            n.listed += listed.n;
        }
    }
    const cents = (s) => +s.value.toFixed(2);
    return {
        figures: {
            todaySales: cents(f.today), yesterdaySales: cents(f.yesterday), allTimeSales: cents(f.all),
            betweenDateSales: cents(f.between), billingOrders: cents(f.billing), onlineOrders: cents(f.online),
            onlineOrdersCount: n.online, todayOrdersCount: n.today, yesterdayOrdersCount: n.yesterday,
            allTimeOrdersCount: n.count, betweenDateOrdersCount: n.between, billingOrdersCount: n.billing,
        },
        totals, listed: n.listed, sold: { billing: n.billingSold, online: n.onlineSold },
    };
}

// The records from `skip` on, `take` of them, of the ones offered, newest "createdAt" first (the later record
// first between two of the same moment): only the first skip + take are kept in order, so a page near the
// top of a long list costs one pass over it (a page deep in it sorts what it keeps once, at the end).
function newestFirst(skip, take) {
    const keep = skip + take;
    const held = [];
    const before = (a, b) => a.createdAt > b.createdAt || (a.createdAt === b.createdAt && a.at > b.at);
    const deep = keep > 1000;
    let at = 0;
    return {
        count: 0,
        offer(o) {
            this.count += 1;
            const entry = { o, createdAt: o.createdAt, at: at++ };
            if (deep) { held.push(entry); return; }
            if (held.length === keep && !before(entry, held[keep - 1])) return;
            let lo = 0;
            let hi = held.length;
            while (lo < hi) {
                const mid = (lo + hi) >> 1;
                if (before(entry, held[mid])) hi = mid; else lo = mid + 1;
            }
            held.splice(lo, 0, entry);
            if (held.length > keep) held.pop();
        },
        page() {
            if (deep) held.sort((a, b) => (before(a, b) ? -1 : before(b, a) ? 1 : 0));
            return held.slice(skip, keep).map((e) => e.o);
        },
    };
}

// A list request's page, its filter on an order (`listed`) and on a kept group (`wanted`).
function listRequest(q) {
    const includeOnline = q.includeOnline === 'true';
    const status = q.status ? String(q.status).toLowerCase() : null;
    const method = q.paymentMethod ? String(q.paymentMethod).toLowerCase() : null;
    return {
        includeOnline,
        page: Math.max(1, Number(q.page) || 1),
        pageSize: Math.max(1, Number(q.pageSize) || 10),
        listed: (o, online) => (includeOnline ? online : !online)
            && (!q.customerType || q.customerType === 'ONLINE' || o.customerType === q.customerType)
            && (!status || String(o.status).toLowerCase() === status)
            && (!method || String(o.paymentMethod).toLowerCase() === method)
            && (!q.customerId || Number(o.customerId) === Number(q.customerId)),
        wanted: (g) => (includeOnline ? g.online : !g.online)
            && (!q.customerType || q.customerType === 'ONLINE' || g.customerType === q.customerType)
            && (!status || g.status === status) && (!method || g.method === method),
    };
}

// The list's reply from the kept days: the figures and day totals add the days' groups, the page walks back
// from the newest order of its list.
function orderListKept(state, q) {
    const { includeOnline, page, pageSize, listed, wanted } = listRequest(q);
    const kept = keptFigures(state, q.storeId, q.startDate, q.endDate, wanted);
    const skip = (page - 1) * pageSize;
    const picked = [];
    let passed = 0;
    book.of(state).newestFirst(q.storeId, includeOnline, (o) => {
        const d = dayOf(o);
        if ((q.startDate && d < q.startDate) || (q.endDate && d > q.endDate) || !listed(o, includeOnline)) return false;
        if (passed++ >= skip) picked.push(o);
        return picked.length >= pageSize;
    });
    const data = {};
    for (const o of picked) (data[dayOf(o)] ??= []).push(o);
    const dateWiseTotal = {};
    for (const d of [...kept.totals.keys()].sort().reverse()) dateWiseTotal[d] = +kept.totals.get(d).toFixed(2);
    return { ...kept.figures, data, dateWiseTotal, currentPage: page, totalPages: Math.max(1, Math.ceil(kept.listed / pageSize)) };
}

// The same reply in one pass over the store's orders: the day's figures, the list's total per day and its page.
function orderListPass(state, q) {
    const { page, pageSize, listed } = listRequest(q);
    const shown = newestFirst((page - 1) * pageSize, pageSize);
    const totals = new Map();
    const figures = storeFigures(state.orders, q.storeId, q.startDate, q.endDate, (o, d, online) => {
        if (!listed(o, online)) return;
        shown.offer(o);
        totals.set(d, (totals.get(d) ?? 0) + Number(o.grandTotal ?? 0));
    });
    const totalPages = Math.max(1, Math.ceil(shown.count / pageSize));
    const data = {};
    for (const o of shown.page()) (data[dayOf(o)] ??= []).push(o);
    const dateWiseTotal = {};
    for (const d of [...totals.keys()].sort().reverse()) dateWiseTotal[d] = +totals.get(d).toFixed(2);
    return { ...figures, data, dateWiseTotal, currentPage: page, totalPages };
}

function register(router, { state }) {
    const auth = { auth: true };
    const ofStore = (storeId) => live(state).filter((o) => o.storeId === storeId);
    // The order of a by-id path, when it belongs to one of the user's stores.
    const orderById = (ctx, id) => scope.record(ctx, state, live(state).find((x) => x.id === Number(id)), 'Order');

    router.get('/api/order/getOrderDateWise', (ctx) => {
        const q = ctx.query;
        const refused = scope.store(ctx, state, q.storeId);
        if (refused) return refused;
        // A customer's history is read in a pass over the store's orders; the store's lists from the kept days.
        return ok((q.customerId ? orderListPass : orderListKept)(state, q), 'Orders fetched');
    }, auth);

    router.get('/api/order/getOrderById/:id', (ctx) => {
        const found = orderById(ctx, ctx.params.id);
        return found.reply ?? ok(found.record, 'Order fetched');
    }, auth);

    router.get('/api/order/getOrdersDateWiseBillingAndOnlineTotal', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        // From the kept days: the sales of the range (cancelled and rejected bills are in no sum or count).
        const { figures, sold } = keptFigures(state, ctx.query.storeId, ctx.query.startDate, ctx.query.endDate, () => false);
        return ok({ billingOrders: figures.billingOrders, onlineOrders: figures.onlineOrders,
            billingOrdersCount: sold.billing, onlineOrdersCount: sold.online }, 'Totals fetched');
    }, auth);

    router.get('/api/order/searchOrderbyBillNumber', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        // Bills whose number contains the typed text (any letter case), newest first.
        const typed = ctx.query.billNumber.toLowerCase();
        const found = typed ? ofStore(ctx.query.storeId).filter((o) => String(o.billNo ?? '').toLowerCase().includes(typed)) : [];
        found.sort((a, b) => (a.createdAt < b.createdAt ? 1 : -1));
        return ok(found.map((o) => ({ id: o.id, grandTotal: o.grandTotal, billNo: o.billNo, createdAt: o.createdAt,
            updatedAt: o.updatedAt, itemCount: (o.orderProducts ?? []).length })), 'Orders fetched');
    }, auth);

    // A deleted bill gives back the stock its lines took (the till puts it back on its own shelves as well, so
    // the next catalogue pull agrees with it), and leaves no due on its customer.
    const removeOrder = (o) => {
        o.deletedAt = new Date().toISOString();
        book.touch(state, o);
        lowerStock(stockTaken(o.orderProducts ?? [], -1));
        state.customerDues = (state.customerDues ?? []).filter((d) => !(d.orderId === o.id && d.type === 'ORDER'));
    };

    router.delete('/api/order/deleteOrder/:id', (ctx) => {
        const found = orderById(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        removeOrder(found.record);
        return ok(null, 'Order deleted successfully');
    }, auth);

    router.post('/api/order/deleteBulkOrders', (ctx) => {
        const ids = new Set(ctx.body.orders.split(',').map(Number));
        const mine = scope.storeIds(ctx, state);
        let n = 0;
        for (const o of live(state)) if (ids.has(o.id) && mine.has(String(o.storeId))) { removeOrder(o); n += 1; }
        return ok({ deleted: n }, `${n} order(s) deleted`);
    }, auth);

    router.post('/api/order/changeOrderStatus/:id', (ctx) => {
        const found = orderById(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        const o = found.record;
        const b = ctx.body;
        o.status = b.status;
        o.updatedAt = new Date().toISOString();
        for (const k of ['paymentStatus', 'paymentMethod', 'paymentSplit']) if (k in b) o[k] = b[k];
        // A payment update books what the bill now leaves the customer owing, as creation and edit do.
        if ('amountCollected' in b) {
            o.amountCollected = Number(b.amountCollected);
            bookDue(o);
        }
        o.orderStatusHistory.push({ id: o.orderStatusHistory.length + 1, orderId: o.id, status: b.status,
            comments: b.comments ?? null, reason: b.reason ?? null, createdAt: new Date().toISOString() });
        book.touch(state, o);
        return ok(o, 'Order updated successfully');
    }, auth);

    // The cart sends its lines as "items"; the order record keeps them as "orderProducts", with every key
    // the line was sent and the catalogue's MRP.
    const orderLines = (orderId, items) => {
        // An edited line keeps its id; a new one takes the next free one.
        let next = Math.max(orderId * 100, ...items.map((it) => Number(it.orderProductId) || 0)) + 1;
        const before = new Map(((state.orders ?? []).find((o) => o.id === orderId)?.orderProducts ?? []).map((l) => [l.id, l]));
        return items.map((it) => {
            const id = it.orderProductId != null ? Number(it.orderProductId) : next++;
            return orderLine(orderId, it, id, before.get(id));
        });
    };
    // `was`: the line an edit sends again. An edit names no line: a line sent again keeps the name the bill gave it
    // (a weighed line's with its weight, a product renamed or deleted since its old one), a new one takes the
    // catalogue's.
    const orderLine = (orderId, it, id, was = null) => {
        const { product, variant } = catalogueItem(state, it);
        return {
            ...it, mrp: it.mrp ?? catalogueMrp(state, it),
            id, orderId, productId: it.productId ?? null, productName: it.name ?? was?.productName ?? product?.name ?? null,
            variantId: it.variantId ?? null, variantName: variant ? variant.name : was?.variantName ?? null, quantity: it.quantity ?? 0,
            unit: it.unit ?? 1, unitName: it.unitName ?? null,
            unitId: it.unitId ?? null, price: it.price ?? 0, pricePerUnit: it.pricePerUnit ?? it.price ?? 0,
            tax: it.tax ?? 0, taxRate: it.taxRate ?? 0, discount: it.discount ?? 0, discountType: it.discountType ?? 'amount',
            hsn: it.hsn ?? null, remark: it.remark ?? null, addOnItems: it.addons ?? [], batchId: it.batchId ?? null,
            batchNumber: it.batchNumber ?? null, serialNumbers: it.serialNumbers ?? null, createdAt: null, updatedAt: null,
        };
    };

    // A sold line's serial numbers are no longer on offer, and its batch holds that much less.
    const sellTracked = (lines) => {
        for (const l of lines) {
            const serials = Array.isArray(l.serialNumbers) ? l.serialNumbers : [];
            for (const s of state.serialNumbers ?? [])
                if (s.productId === Number(l.productId) && serials.includes(s.serialNumber)) s.status = 'SOLD';
            const batch = l.batchId ? (state.batches ?? []).find((x) => x.id === Number(l.batchId)) : null;
            if (batch) {
                const qty = Math.min(batch.availableQuantity, Math.max(0, Number(l.quantity) || 0));
                batch.availableQuantity -= qty;
                batch.soldQuantity += qty;
            }
        }
    };

    // How much each stock figure (a product, or a variant holding its own stock) the lines take.
    const stockTaken = (lines, sign = 1, taken = new Map()) => {
        for (const l of lines) {
            const { product, variant } = catalogueItem(state, l);
            if (!product || product.wantToManageStock === false) continue;
            const holder = variant && product.isProductWiseStock === false ? variant : product;
            taken.set(holder, (taken.get(holder) ?? 0) + sign * soldAmount(state, l, product));
        }
        return taken;
    };
    const lowerStock = (taken) => {
        for (const [holder, amount] of taken)
            if (Math.abs(amount) > 1e-9) holder.currentStockCount = round2((Number(holder.currentStockCount) || 0) - amount);
    };
    // The catalogue's stock of the sold lines goes down.
    const moveStock = (lines) => lowerStock(stockTaken(lines));

    // The customer of a bill, found by mobile number in the store, or added when new. A bill that names its
    // customer without a mobile number and leaves a due (or pays one) is the one customer of that name in the
    // store, else a new customer of that name without a number: a due is always booked on a customer.
    const customerOf = (storeId, name, phone, owes) => {
        state.customers ??= [];
        const live = state.customers.filter((x) => !x.deletedAt && (x.storeId ?? storeId) === storeId);
        let c;
        if (/^\d{10}$/.test(phone)) c = live.find((x) => x.mobile === phone);
        else if (phone === '' && name && owes) {
            const named = live.filter((x) => String(x.name ?? '').trim().toLowerCase() === name.toLowerCase());
            if (named.length === 1) return named[0];
            c = named.find((x) => !x.mobile);
        } else return null;
        if (!c) {
            const at = new Date().toISOString();
            c = { id: state.nextId('customers'), name: name || phone, mobile: phone || null, email: null, addressLine1: '',
                addressLine2: null, gstNumber: null, storeId, createdAt: at, updatedAt: null, deletedAt: null,
                createdByName: null, editedByName: null, birthday: null, gender: null, anniversary: null,
                lastOrderTimeAgo: null };
            state.customers.push(c);
        }
        return c;
    };

    // What the bill leaves the customer owing (its total less what was collected; an amount collected beyond the
    // bill pays the earlier due) is booked on the customer's ledger, and the bill is listed under the customer.
    // What the customer does not owe beyond the amount collected is kept with the bill when it is given (a
    // settlement's write-off as "waivedOff", a booking's earlier payments as "advancePaid"), so every later
    // booking of the bill (an edit, a payment update) credits it again.
    const creditsOf = (order) => round2((Number(order.waivedOff) || 0) + (Number(order.advancePaid) || 0));
    const bookDue = (order) => {
        // Every write that books a bill's due changed the bill: its kept figures are taken again.
        book.touch(state, order);
        state.customerDues ??= [];
        state.customerDues = state.customerDues.filter((d) => !(d.orderId === order.id && d.type === 'ORDER'));
        const due = round2(Number(order.grandTotal) - creditsOf(order) - Number(order.amountCollected));
        const owes = Math.abs(due) >= 0.005;
        const c = customerOf(order.storeId, String(order.customerName ?? '').trim(), String(order.customerPhone ?? '').trim(), owes);
        if (!c) return;
        order.customerId = c.id;
        state.customerOrderIds ??= {};
        const ids = (state.customerOrderIds[c.id] ??= []);
        if (!ids.includes(order.id)) ids.push(order.id);
        if (!owes) return;
        state.customerDues.push({ id: state.nextId('customerDues'), customerId: c.id, orderId: order.id, amount: due,
            type: 'ORDER', note: `Bill ${order.billNo}`, paymentMethod: order.paymentMethod, billNo: order.billNo,
            createdAt: new Date().toISOString(), forDate: dayOf(order) });
    };

    // A bill made on a merged table names the group's tables.
    const mergedContext = (order) => {
        const table = (state.tables ?? []).find((x) => order.tableId != null && x.id === Number(order.tableId) && !x.deletedAt);
        if (table?.mergeGroup) order.mergedTableContext = { mainTableId: table.mergeGroup.mainTableId,
            mergedTableIds: [...table.mergeGroup.mergedTableIds] };
    };

    const discountable = (line) => catalogueItem(state, line).product?.canOverallDiscountApply !== false;
    // The refusal of a body whose figures do not add up, or null.
    const figuresRefusal = (body) => {
        const wrong = checkOrderFigures(body, { discountable });
        return wrong ? fail(400, `The order's figures do not add up: ${wrong}`) : null;
    };
    const kotIdsOf = (value) => (typeof value === 'string' && value ? value.split('$').map(Number) : []);

    router.post('/api/order/createOrder/new', (ctx) => {
        const b = ctx.body;
        const refused = scope.store(ctx, state, b.storeId);
        if (refused) return refused;
        if (!b.items.length) return fail(400, 'items are required');
        // A line names a product of the store's catalogue.
        const unknown = b.items.find((it) => it.productId != null && !(state.products ?? [])
            .some((p) => p.id === Number(it.productId) && String(p.storeId) === String(b.storeId)));
        if (unknown) return fail(400, `Product ${unknown.productId} not found`);
        const wrong = figuresRefusal(b);
        if (wrong) return wrong;
        const id = Math.max(0, ...state.orders.map((o) => o.id)) + 1;
        const now = new Date();
        const order = { ...b, id, storeId: b.storeId, billNo: nextBillNo(state, b.storeId), invoiceId: invoiceIdOf(id, b.storeId),
            ...orderTotals(b), createdAt: now.toISOString(), updatedAt: now.toISOString(), deletedAt: null,
            forDate: b.forDate || ymd(now), createdByName: userName(state, ctx.session),
            orderProducts: orderLines(id, b.items), orderStatusHistory: [], kotNos: [] };
        delete order.items;
        delete order.orderId;
        withServerFigures(order);
        // Tickets billed with the order are done.
        const kotIds = kotIdsOf(b.kotIds);
        for (const k of state.kots) if (kotIds.includes(k.id) && k.storeId === order.storeId) { k.kotStatus = 'COMPLETED'; k.orderId = id; order.kotNos.push(k.kotNo); }
        sellTracked(order.orderProducts);
        moveStock(order.orderProducts);
        mergedContext(order);
        state.orders.push(order);
        bookDue(order);
        return ok({ ...order, orderId: id }, 'Order created successfully');
    }, auth);

    router.post('/api/order/editOrder', (ctx) => {
        const b = ctx.body;
        const refused = scope.store(ctx, state, b.storeId);
        if (refused) return refused;
        const found = orderById(ctx, b.orderId ?? b.id);
        if (found.reply) return found.reply;
        const o = found.record;
        const wrong = figuresRefusal(b);
        if (wrong) return wrong;
        const { items, ...rest } = b;
        const before = o.orderProducts ?? [];
        Object.assign(o, rest, { id: o.id, storeId: o.storeId, createdAt: o.createdAt, createdByName: o.createdByName,
            editedByName: userName(state, ctx.session) ?? o.editedByName ?? null, updatedAt: new Date().toISOString(),
            amountCollected: Number(b.amountCollected), ...orderTotals(b) });
        delete o.orderId;
        // A line taken down to nothing leaves the bill.
        o.orderProducts = orderLines(o.id, items.filter((it) => Number(it.quantity) > 0));
        // Stock moves by the difference between the edited lines and the old ones.
        lowerStock(stockTaken(before, -1, stockTaken(o.orderProducts)));
        delete o.roundedGrandTotal;
        // An edit that does not name the round-off choice leaves none kept (its figures tell it, as before).
        if (!('roundOffEnabled' in b)) delete o.roundOffEnabled;
        withServerFigures(o);
        // The edit body carries no payment status: the bill is paid when what was collected (with the credits it
        // was given) covers what the counter asked, the bill with the previous due it carried (an advance, a
        // negative due, pays its part), as the counter says at creation.
        const asked = Number(o.grandTotal) + (Number(b.previousDue) || 0);
        o.paymentStatus = String(b.paymentMethod).toUpperCase() !== 'CREDIT'
            && Number(o.amountCollected) + creditsOf(o) + 0.005 >= asked ? 'PAID' : 'PENDING';
        // Tickets added to a waiting table bill are billed with it.
        const kotIds = kotIdsOf(b.kotIds);
        for (const k of state.kots) if (kotIds.includes(k.id) && k.storeId === o.storeId) { k.kotStatus = 'COMPLETED'; k.orderId = o.id; }
        bookDue(o);
        // The edited order, named as a created one is ("orderId"): the success road reads it so.
        return ok({ ...o, orderId: o.id }, 'Order edited successfully');
    }, auth);

    router.post('/api/order/markTablePaid', (ctx) => {
        const b = ctx.body;
        const refused = scope.store(ctx, state, b.storeId);
        if (refused) return refused;
        const table = (state.tables ?? []).find((x) => x.id === b.tableId && !x.deletedAt);
        if (!table || table.storeId !== b.storeId) return fail(404, 'Table not found');
        const order = live(state).find((o) => o.id === b.orderId && o.storeId === b.storeId);
        // The settlement's "discount" is what it writes off: kept beside the bill's own discount (which stays
        // as billed), and never more than the bill leaves unpaid.
        const unpaid = order ? Math.max(0, round2(Number(order.grandTotal) - Number(b.amountCollected))) : 0;
        const waivedOff = round2(Math.max(0, Number(b.discount) || 0));
        if (order && waivedOff - unpaid > 0.005)
            return fail(400, `The write-off ${waivedOff} is more than the bill leaves unpaid (${unpaid})`);
        // The table's running tickets are settled with it.
        for (const k of state.kots)
            if (k.storeId === b.storeId && !k.settled
                && (Number(k.tableId) === b.tableId || (b.tableNo != null && k.tableId == null && Number(k.tableNo) === b.tableNo))) {
                if (String(k.kotStatus).toUpperCase() === 'PENDING') k.kotStatus = 'COMPLETED';
                k.settled = true;
            }
        if (order) {
            // What the settlement gives as discount is written off: the bill keeps its own figures and discount, the
            // write-off is not owed and the reports show it as waived.
            Object.assign(order, { paymentStatus: 'PAID', status: 'COMPLETED', paymentMethod: b.paymentMethod, tableSettled: true,
                amountCollected: b.amountCollected, waivedOff, paymentSplit: b.paymentSplit });
            bookDue(order);
        }
        return ok(b, 'Table marked paid');
    }, auth);
    router.post('/api/order/switchOrderToTableDineIn', (ctx) => {
        const found = orderById(ctx, ctx.body.orderId);
        if (found.reply) return found.reply;
        const o = found.record;
        const table = (state.tables ?? []).find((x) => x.id === ctx.body.tableId && !x.deletedAt && x.storeId === o.storeId);
        if (!table) return fail(404, 'Table not found');
        Object.assign(o, { customerType: 'DINE_IN', tableNo: ctx.body.tableNo, tableId: table.id, tableSettled: false });
        book.touch(state, o);
        return ok(o, 'Order moved to the table');
    }, auth);
    router.post('/api/order/createOrderFromAppointment', (ctx) => {
        const b = ctx.body;
        const refused = scope.store(ctx, state, b.storeId);
        if (refused) return refused;
        const id = Math.max(0, ...state.orders.map((o) => o.id)) + 1;
        const now = new Date();
        const { items, paymentMode, ...rest } = b;
        const order = { ...rest, id, storeId: b.storeId, customerType: 'APPOINTMENT', paymentMethod: paymentMode,
            billNo: nextBillNo(state, b.storeId), invoiceId: invoiceIdOf(id, b.storeId), amountCollected: Number(b.amountCollected) || 0,
            ...orderTotals(b), createdAt: now.toISOString(), updatedAt: now.toISOString(), forDate: ymd(now),
            deletedAt: null, orderProducts: orderLines(id, items), orderStatusHistory: [], kotNos: [],
            createdByName: userName(state, ctx.session) };
        order.grandTotal = round2(order.itemTotal - Number(b.discount ?? 0) + order.totalOtherCharges + Number(b.tax ?? 0));
        withServerFigures(order);
        moveStock(order.orderProducts);
        state.orders.push(order);
        // The amount collected is what was left after the booking's payments: those are paid already.
        const booking = (state.appointments || []).find((a) => String(a.id) === String(order.appointmentId)
            && a.storeId === order.storeId && !a.deletedAt);
        const livePayments = (a) => (a.bookingPayments ?? []).filter((p) => !p.deletedAt);
        const paidBefore = booking ? livePayments(booking).reduce((s, p) => s + (Number(p.amountPaid) || 0), 0) : 0;
        // The booking's advance paid the bill ahead of it: the bill carries it, so no screen asks for it again.
        order.advancePaid = round2(paidBefore);
        bookDue(order);
        if (booking) {
            // The booking now counts at its bill, with the bill's payment beside the booking's own.
            booking.status = 'completed';
            Object.assign(booking, { subTotal: order.itemTotal, totalTax: round2(Number(b.tax) || 0),
                totalDiscount: round2(Number(b.discount) || 0), otherCharges: order.totalOtherCharges,
                grandTotal: order.grandTotal, orderId: order.id, updatedAt: now.toISOString() });
            const collected = Number(order.amountCollected) || 0;
            if (collected > 0) {
                const parts = paymentMode === 'CASH + UPI' && Array.isArray(b.paymentSplit) && b.paymentSplit.length
                    ? b.paymentSplit.map((p) => ({ method: p.paymentMethod, amount: Number(p.amount) || 0 }))
                    : [{ method: paymentMode, amount: collected }];
                booking.bookingPayments ??= [];
                let next = Math.max(0, ...livePayments(booking).map((p) => Number(p.id) || 0)) + 1;
                for (const p of parts.filter((x) => x.amount > 0))
                    booking.bookingPayments.push({ id: next++, bookingId: String(booking.id), paymentMethod: p.method,
                        amountPaid: round2(p.amount), remarks: `Bill ${order.billNo}`, createdAt: now.toISOString(),
                        updatedAt: now.toISOString(), deletedAt: null });
            }
            booking.paymentStatus = round2(paidBefore + collected) + 0.005 >= order.grandTotal ? 'PAID' : 'PARTIAL';
        }
        return ok(order, 'Order created from appointment');
    }, auth);

    // Kitchen order tickets
    const kotById = (ctx, id) => scope.record(ctx, state, state.kots.find((x) => x.id === Number(id)), 'KOT');
    router.get('/api/kot/getKotList/:storeId', (ctx) => {
        const refused = scope.store(ctx, state, ctx.params.storeId);
        if (refused) return refused;
        const list = state.kots.filter((k) => k.storeId === ctx.params.storeId && !k.deletedAt);
        const pageSize = Number(ctx.query.pageSize) || 10;
        const page = Math.max(1, Number(ctx.query.page) || 1);
        return ok({ totalItems: list.length, data: list.slice((page - 1) * pageSize, page * pageSize),
            totalPages: Math.max(1, Math.ceil(list.length / pageSize)), currentPage: page }, 'KOTs fetched');
    }, auth);
    router.post('/api/kot/create', (ctx) => {
        const b = ctx.body;
        const refused = scope.store(ctx, state, b.storeId);
        if (refused) return refused;
        const id = Math.max(500, ...state.kots.map((k) => k.id)) + 1;
        // The ticket runs on the table of its number (or name) in the store.
        const table = (state.tables ?? []).find((x) => !x.deletedAt && x.storeId === b.storeId
            && (b.tableNo != null ? x.tableNo === b.tableNo : b.tableName && (x.tableName || String(x.tableNo)) === b.tableName));
        const now = new Date().toISOString();
        const kot = { ...b, id, storeId: b.storeId, kotNo: `K-${id - 500}`, kotStatus: 'PENDING', tableId: table ? table.id : null,
            orderId: null, isRunning: true, kotItems: JSON.stringify(b.kotItems), createdByName: userName(state, ctx.session),
            createdAt: now, updatedAt: now, deletedAt: null };
        state.kots.push(kot);
        return ok(kot, 'KOT created');
    }, auth);
    router.put('/api/kot/update/:id', (ctx) => {
        const found = kotById(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        const k = found.record;
        const b = ctx.body;
        let items;
        try {
            items = JSON.parse(b.kotItems);
        } catch {
            items = null;
        }
        if (!Array.isArray(items) || items.some((i) => !i || typeof i !== 'object' || Array.isArray(i)))
            return fail(400, 'kotItems must be the text of a list of items');
        // A ticket keeps its table when the update leaves it out.
        Object.assign(k, { remarks: b.remarks ?? k.remarks, tableNo: b.tableNo ?? k.tableNo, kotItems: b.kotItems,
            updatedAt: new Date().toISOString() });
        return ok(k, 'KOT updated');
    }, auth);
    router.delete('/api/kot/deleteItemFromKot/:id', (ctx) => {
        const found = kotById(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        const k = found.record;
        const b = ctx.body;
        const items = JSON.parse(k.kotItems || '[]');
        const idx = items.findIndex((i) => Number(i.productId) === b.productId
            && (b.variantId == null ? i.variantId == null : Number(i.variantId) === b.variantId));
        if (idx < 0) return fail(404, 'Item not found in KOT');
        items.splice(idx, 1);
        k.kotItems = JSON.stringify(items);
        k.updatedAt = new Date().toISOString();
        return ok(k, 'Item removed from KOT');
    }, auth);
}

module.exports = { register, seed, pass: { orderListPass, rangeTotals } };
