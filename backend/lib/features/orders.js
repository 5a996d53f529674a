'use strict';
// The demo store's orders, kitchen order tickets, bookings and sales figures. A small seeded order set
// (dated relative to the day the backend starts) and in-memory writes.

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');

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

function line(id, orderId, productId, name, price, quantity, taxRate) {
    return {
        id, orderId, productId, productName: name, variantId: null, variantName: null, unit: 1, unitName: 'PCS',
        unitId: '3', price, pricePerUnit: price, quantity, taxRate, tax: +(price * quantity * taxRate / 100).toFixed(2),
        discount: 0, discountType: 'amount', hsn: '0902', addOnItems: [], createdAt: null, updatedAt: null,
    };
}

// id, offset in days, customer type, status, payment method, lines
const ORDER_DEFS = [
    [101, 0, 'PICKUP', 'COMPLETED', 'CASH', [[1, 'Green Tea', 120, 2, 5]]],
    [102, 0, 'DINE_IN', 'PENDING', 'UPI', [[2, 'Coffee Powder', 250, 1, 5], [3, 'Potato Chips', 20, 3, 12]]],
    [103, -1, 'DELIVERY', 'DELIVERED', 'CARD', [[4, 'Curd', 45, 2, 0]]],
    [104, -1, 'PICKUP', 'CANCELLED', 'CASH', [[5, 'Paneer', 90, 1, 0]]],
    [105, -2, 'RETAIL', 'COMPLETED', 'CASH', [[6, 'Toor Dal', 160, 1, 5]]],
    [106, 0, 'ONLINE_DELIVERY', 'Pending', 'UPI', [[7, 'Milk Bread', 40, 2, 5]]],
    [107, -1, 'ONLINE_PICKUP', 'Accepted', 'CASH', [[8, 'Cookies', 60, 1, 5]]],
];

// The demo customers' bills (the rest are walk-in sales): order id -> [customer id, name, mobile].
const ORDER_CUSTOMERS = { 101: [2, 'Rahul Gupta', '9123456781'], 103: [2, 'Rahul Gupta', '9123456781'], 105: [1, 'Priya Sharma', '9123456780'] };

function buildOrders() {
    let lineId = 1;
    return ORDER_DEFS.map(([id, offset, customerType, status, paymentMethod, lines]) => {
        const orderProducts = lines.map(([productId, name, price, qty, rate]) => line(lineId++, id, productId, name, price, qty, rate));
        const itemTotal = orderProducts.reduce((s, l) => s + l.price * l.quantity, 0);
        const tax = orderProducts.reduce((s, l) => s + l.tax, 0);
        const created = day(offset).toISOString();
        return {
            id, storeId: STORE_ID, billNo: `B-${id}`, invoiceId: invoiceIdOf(id), customerType, status, paymentMethod,
            paymentStatus: status === 'COMPLETED' || status === 'DELIVERED' ? 'PAID' : 'PENDING',
            itemTotal, tax, totalTax: tax, grandTotal: +(itemTotal + tax).toFixed(2), discount: 0,
            amountCollected: 0, tableNo: customerType === 'DINE_IN' ? 4 : 0, customerId: ORDER_CUSTOMERS[id]?.[0] ?? null,
            customerName: ORDER_CUSTOMERS[id]?.[1] ?? 'Walk-in', customerPhone: ORDER_CUSTOMERS[id]?.[2] ?? '',
            createdByName: 'Asha Verma', createdAt: created, updatedAt: created, deletedAt: null,
            forDate: ymd(day(offset)), orderProducts, kotNos: [], orderStatusHistory: [],
            // The web shop's orders carry their own order type.
            ...(customerType.startsWith('ONLINE') ? { orderType: 'WEB' } : {}),
        };
    });
}

// The server gives every order the id of its invoice document.
const invoiceIdOf = (id) => `inv-${STORE_ID}-${id}`;

function seed() {
    return {
        orders: buildOrders(),
        kots: [
            {
                id: 501, storeId: STORE_ID, kotNo: 'K-1', tableNo: 4, remarks: '', kotStatus: 'PENDING',
                createdByName: 'Asha Verma', orderId: 102, tableId: 4, isRunning: true,
                createdAt: day(0).toISOString(), updatedAt: day(0).toISOString(), deletedAt: null,
                kotItems: JSON.stringify([{ name: 'Coffee Powder', quantity: 1, productId: 2, price: 250, totalAmount: 250 }]),
            },
        ],
        bookings: [],
        otherCharges: {},
    };
}

function objectBody(ctx) {
    const body = ctx.body;
    return body && typeof body === 'object' && !Array.isArray(body) ? body : {};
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
const money = (v) => +Number(v).toFixed(2);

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

function figures(state) {
    const all = live(state);
    const today = ymd(day(0));
    const yesterday = ymd(day(-1));
    const billing = all.filter((o) => !isOnline(o));
    const online = all.filter(isOnline);
    return {
        todaySales: sum(all.filter((o) => dayOf(o) === today)),
        yesterdaySales: sum(all.filter((o) => dayOf(o) === yesterday)),
        allTimeSales: sum(all),
        betweenDateSales: sum(all),
        billingOrders: sum(billing),
        onlineOrders: sum(online),
        onlineOrdersCount: online.length,
        todayOrdersCount: all.filter((o) => dayOf(o) === today).length,
        yesterdayOrdersCount: all.filter((o) => dayOf(o) === yesterday).length,
        allTimeOrdersCount: all.length,
        betweenDateOrdersCount: all.length,
        billingOrdersCount: billing.length,
    };
}

function register(router, { state }) {
    const auth = { auth: true };

    router.get('/api/order/getOrderDateWise', (ctx) => {
        const q = ctx.query;
        if (q.storeId !== STORE_ID) return fail(404, 'Store not found');
        const includeOnline = String(q.includeOnline) === 'true';
        let list = live(state).filter((o) => inRange(o, q.startDate, q.endDate));
        list = list.filter((o) => (includeOnline ? isOnline(o) : !isOnline(o)));
        if (q.customerType && q.customerType !== 'ONLINE') list = list.filter((o) => o.customerType === q.customerType);
        if (q.status) list = list.filter((o) => String(o.status).toLowerCase() === String(q.status).toLowerCase());
        if (q.paymentMethod) list = list.filter((o) => String(o.paymentMethod).toLowerCase() === String(q.paymentMethod).toLowerCase());
        list.sort((a, b) => (a.createdAt < b.createdAt ? 1 : -1));
        const page = Math.max(1, Number(q.page) || 1);
        const pageSize = Math.max(1, Number(q.pageSize) || 10);
        const totalPages = Math.max(1, Math.ceil(list.length / pageSize));
        const data = {};
        const dateWiseTotal = {};
        for (const o of list.slice((page - 1) * pageSize, page * pageSize)) {
            (data[dayOf(o)] ??= []).push(o);
        }
        for (const o of list) dateWiseTotal[dayOf(o)] = +((dateWiseTotal[dayOf(o)] ?? 0) + Number(o.grandTotal ?? 0)).toFixed(2);
        return ok({ ...figures(state), data, dateWiseTotal, currentPage: page, totalPages }, 'Orders fetched');
    }, auth);

    router.get('/api/order/getOrderById/:id', (ctx) => {
        const o = live(state).find((x) => x.id === Number(ctx.params.id));
        return o ? ok(o, 'Order fetched') : fail(404, 'Order not found');
    }, auth);

    router.get('/api/order/getOrdersDateWiseBillingAndOnlineTotal', (ctx) => {
        const list = live(state).filter((o) => inRange(o, ctx.query.startDate, ctx.query.endDate));
        const billing = list.filter((o) => !isOnline(o));
        const online = list.filter(isOnline);
        return ok({ billingOrders: sum(billing), onlineOrders: sum(online), billingOrdersCount: billing.length,
            onlineOrdersCount: online.length }, 'Totals fetched');
    }, auth);

    router.get('/api/order/searchOrderbyBillNumber', (ctx) => {
        // Bills whose number contains the typed text (any letter case), newest first.
        const typed = String(ctx.query.billNumber ?? '').toLowerCase();
        const found = typed ? live(state).filter((o) => String(o.billNo ?? '').toLowerCase().includes(typed)) : [];
        found.sort((a, b) => (a.createdAt < b.createdAt ? 1 : -1));
        return ok(found.map((o) => ({ id: o.id, grandTotal: o.grandTotal, billNo: o.billNo, createdAt: o.createdAt,
            updatedAt: o.updatedAt, itemCount: (o.orderProducts ?? []).length })), 'Orders fetched');
    }, auth);

    router.delete('/api/order/deleteOrder/:id', (ctx) => {
        const o = live(state).find((x) => x.id === Number(ctx.params.id));
        if (!o) return fail(404, 'Order not found');
        o.deletedAt = new Date().toISOString();
        return ok(null, 'Order deleted successfully');
    }, auth);

    router.post('/api/order/deleteBulkOrders', (ctx) => {
        const text = objectBody(ctx).orders;
        if (typeof text !== 'string' || !text.trim()) return fail(400, 'orders must be a text of ids');
        const ids = new Set(text.split(',').map((s) => Number(s.trim())));
        let n = 0;
        for (const o of live(state)) if (ids.has(o.id)) { o.deletedAt = new Date().toISOString(); n += 1; }
        return ok({ deleted: n }, `${n} order(s) deleted`);
    }, auth);

    router.post('/api/order/changeOrderStatus/:id', (ctx) => {
        const o = live(state).find((x) => x.id === Number(ctx.params.id));
        if (!o) return fail(404, 'Order not found');
        const b = objectBody(ctx);
        if (typeof b.status !== 'string' || !b.status) return fail(400, 'status is required');
        o.status = b.status;
        o.updatedAt = new Date().toISOString();
        for (const k of ['paymentStatus', 'paymentMethod', 'paymentSplit']) if (k in b) o[k] = b[k];
        if ('amountCollected' in b) o.amountCollected = Number(b.amountCollected);
        o.orderStatusHistory.push({ id: o.orderStatusHistory.length + 1, orderId: o.id, status: b.status,
            comments: b.comments ?? null, reason: b.reason ?? null, createdAt: new Date().toISOString() });
        return ok(o, 'Order updated successfully');
    }, auth);

    // The cart sends its lines as "items"; the order record keeps them as "orderProducts", with every key
    // the line was sent and the catalogue's MRP.
    const orderLines = (orderId, items) => {
        // An edited line keeps its id; a new one takes the next free one.
        let next = Math.max(orderId * 100, ...items.map((it) => Number(it.orderProductId) || 0)) + 1;
        return items.map((it) => orderLine(orderId, it, it.orderProductId != null ? Number(it.orderProductId) : next++));
    };
    const orderLine = (orderId, it, id) => ({
        ...it, mrp: it.mrp ?? catalogueMrp(state, it),
        id, orderId, productId: it.productId ?? null, productName: it.name ?? null,
        variantId: it.variantId ?? null, quantity: it.quantity ?? 0, unit: it.unit ?? 1, unitName: it.unitName ?? null,
        unitId: it.unitId ?? null, price: it.price ?? 0, pricePerUnit: it.pricePerUnit ?? it.price ?? 0,
        tax: it.tax ?? 0, taxRate: it.taxRate ?? 0, discount: it.discount ?? 0, discountType: it.discountType ?? 'amount',
        hsn: it.hsn ?? null, remark: it.remark ?? null, addOnItems: it.addons ?? [], batchId: it.batchId ?? null,
        batchNumber: it.batchNumber ?? null, serialNumbers: it.serialNumbers ?? null, createdAt: null, updatedAt: null,
    });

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

    router.post('/api/order/createOrder/new', (ctx) => {
        const b = objectBody(ctx);
        const items = Array.isArray(b.items) ? b.items : b.orderProducts;
        if (!Array.isArray(items) || !items.length) return fail(400, 'items are required');
        const id = Math.max(0, ...state.orders.map((o) => o.id)) + 1;
        const now = new Date();
        const order = { ...b, id, storeId: b.storeId ?? STORE_ID, billNo: `B-${id}`, invoiceId: invoiceIdOf(id),
            status: b.status ?? 'COMPLETED',
            createdAt: now.toISOString(), updatedAt: now.toISOString(), deletedAt: null,
            forDate: typeof b.forDate === 'string' && b.forDate ? b.forDate : ymd(now),
            createdByName: userName(state, ctx.session) ?? b.createdByName ?? null,
            orderProducts: Array.isArray(b.items) ? orderLines(id, b.items) : b.orderProducts,
            orderStatusHistory: [], kotNos: [] };
        delete order.items;
        withServerFigures(order);
        // Tickets billed with the order are done.
        const kotIds = typeof b.kotIds === 'string' && b.kotIds ? b.kotIds.split('$').map(Number) : [];
        for (const k of state.kots) if (kotIds.includes(k.id)) { k.kotStatus = 'COMPLETED'; k.orderId = id; }
        sellTracked(order.orderProducts ?? []);
        state.orders.push(order);
        return ok({ ...order, orderId: id }, 'Order created successfully');
    }, auth);

    router.post('/api/order/editOrder', (ctx) => {
        const b = objectBody(ctx);
        const o = live(state).find((x) => x.id === Number(b.orderId ?? b.id));
        if (!o) return fail(404, 'Order not found', { orderId: b.orderId ?? b.id ?? null });
        const { items, ...rest } = b;
        Object.assign(o, rest, { id: o.id, createdAt: o.createdAt, createdByName: o.createdByName,
            editedByName: userName(state, ctx.session) ?? o.editedByName ?? null, updatedAt: new Date().toISOString() });
        if (Array.isArray(items)) o.orderProducts = orderLines(o.id, items);
        if (!(typeof b.forDate === 'string' && b.forDate)) o.forDate = o.forDate ?? ymd(new Date(o.createdAt));
        // Figures of the old lines give way to the new ones.
        if (Array.isArray(items)) for (const k of ['itemTotal', 'taxableItemTotal', 'nonTaxableItemTotal']) if (!(k in b)) delete o[k];
        if (Array.isArray(b.otherCharges)) for (const k of ['totalOtherCharges', 'totalOtherChargesTax', 'taxableOtherCharges']) if (!(k in b)) delete o[k];
        if ('grandTotal' in b || 'roundOff' in b) if (!('roundedGrandTotal' in b)) delete o.roundedGrandTotal;
        withServerFigures(o);
        // Tickets added to a waiting table bill are billed with it.
        const kotIds = typeof b.kotIds === 'string' && b.kotIds ? b.kotIds.split('$').map(Number) : [];
        for (const k of state.kots) if (kotIds.includes(k.id)) { k.kotStatus = 'COMPLETED'; k.orderId = o.id; }
        return ok(o, 'Order edited successfully');
    }, auth);

    router.post('/api/order/markTablePaid', (ctx) => {
        const b = objectBody(ctx);
        if (b.tableId == null) return fail(400, 'tableId is required');
        // The table's running tickets are settled with it.
        for (const k of state.kots)
            if ((Number(k.tableId) === Number(b.tableId) || (b.tableNo != null && Number(k.tableNo) === Number(b.tableNo)))
                && !k.settled) {
                if (String(k.kotStatus).toUpperCase() === 'PENDING') k.kotStatus = 'COMPLETED';
                k.settled = true;
            }
        const order = live(state).find((o) => o.id === Number(b.orderId));
        if (order) Object.assign(order, { paymentStatus: 'PAID', status: 'COMPLETED', paymentMethod: b.paymentMethod, tableSettled: true,
            amountCollected: typeof b.amountCollected === 'number' ? b.amountCollected : order.amountCollected,
            discount: typeof b.discount === 'number' && b.discount ? b.discount : order.discount,
            paymentSplit: Array.isArray(b.paymentSplit) ? b.paymentSplit : order.paymentSplit });
        return ok(b, 'Table marked paid');
    }, auth);
    router.post('/api/order/switchOrderToTableDineIn', (ctx) => {
        const b = objectBody(ctx);
        const o = live(state).find((x) => x.id === Number(b.orderId));
        if (!o) return fail(404, 'Order not found');
        o.customerType = 'DINE_IN';
        if (b.tableNo != null) o.tableNo = Number(b.tableNo);
        return ok(o, 'Order moved to the table');
    }, auth);
    router.post('/api/order/createOrderFromAppointment', (ctx) => {
        const id = Math.max(0, ...state.orders.map((o) => o.id)) + 1;
        const now = new Date();
        const order = { ...objectBody(ctx), id, storeId: STORE_ID, customerType: 'APPOINTMENT', billNo: `B-${id}`, invoiceId: invoiceIdOf(id),
            createdAt: now.toISOString(), forDate: ymd(now), deletedAt: null, orderProducts: [], orderStatusHistory: [] };
        state.orders.push(order);
        const booking = (state.appointments || []).find((a) => String(a.id) === String(order.appointmentId));
        if (booking) booking.status = 'completed';
        return ok(order, 'Order created from appointment');
    }, auth);

    // Cart settings: the store's extra-charge definitions
    router.get('/api/cart-settings', (ctx) => {
        const storeId = String(ctx.query.storeId ?? STORE_ID);
        return ok({ storeId, otherCharges: state.otherCharges[storeId] ?? [] }, 'Cart settings fetched');
    }, auth);
    router.post('/api/cart-settings', (ctx) => {
        const b = objectBody(ctx);
        const storeId = String(b.storeId ?? STORE_ID);
        if (!Array.isArray(b.otherCharges)) return fail(400, 'otherCharges must be a list');
        state.otherCharges[storeId] = b.otherCharges;
        return ok({ storeId, otherCharges: b.otherCharges }, 'Cart settings saved');
    }, auth);

    // Kitchen order tickets
    router.get('/api/kot/getKotList/:storeId', (ctx) => {
        const list = state.kots.filter((k) => k.storeId === ctx.params.storeId && !k.deletedAt);
        const pageSize = Number(ctx.query.pageSize) || 10;
        return ok({ totalItems: list.length, data: list.slice(0, pageSize), totalPages: 1, currentPage: 1 }, 'KOTs fetched');
    }, auth);
    router.post('/api/kot/create', (ctx) => {
        const b = objectBody(ctx);
        const id = Math.max(500, ...state.kots.map((k) => k.id)) + 1;
        const kot = { ...b, id, storeId: b.storeId ?? STORE_ID, kotNo: `K-${id - 500}`, kotStatus: 'PENDING',
            kotItems: typeof b.kotItems === 'string' ? b.kotItems : JSON.stringify(b.kotItems ?? []),
            createdAt: new Date().toISOString(), deletedAt: null };
        state.kots.push(kot);
        return ok(kot, 'KOT created');
    }, auth);
    router.put('/api/kot/update/:id', (ctx) => {
        const k = state.kots.find((x) => x.id === Number(ctx.params.id));
        if (!k) return fail(404, 'KOT not found');
        const b = objectBody(ctx);
        // A ticket keeps its table when the update leaves it out.
        Object.assign(k, b, { id: k.id, tableNo: b.tableNo ?? k.tableNo, tableId: b.tableId ?? k.tableId ?? null });
        if (Array.isArray(b.kotItems)) k.kotItems = JSON.stringify(b.kotItems);
        return ok(k, 'KOT updated');
    }, auth);
    router.delete('/api/kot/deleteItemFromKot/:id', (ctx) => {
        const k = state.kots.find((x) => x.id === Number(ctx.params.id));
        if (!k) return fail(404, 'KOT not found');
        const b = objectBody(ctx);
        const items = JSON.parse(k.kotItems || '[]');
        const idx = items.findIndex((i) => Number(i.productId) === Number(b.productId)
            && (b.variantId == null || Number(i.variantId) === Number(b.variantId)));
        if (idx < 0) return fail(404, 'Item not found in KOT');
        items.splice(idx, 1);
        k.kotItems = JSON.stringify(items);
        return ok(k, 'Item removed from KOT');
    }, auth);
}

module.exports = { register, seed };
