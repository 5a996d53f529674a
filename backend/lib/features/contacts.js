'use strict';
// The contact book of the demo store: customers with their due ledgers and orders, suppliers with their
// due entries, and the customer export. Dues are the sums of the ledger entries (customers: negative =
// received; suppliers: positive = owed to the supplier).

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');
const scope = require('../scope');
const { periodRange, within, ymd } = require('../period');

const CREATED = '2024-01-15T09:30:00.000Z';

// The contacts were added on the day the backend starts (the lists' periods filter on that day), in this order.
function addedAt(hours, minutes) {
    const d = new Date();
    d.setHours(hours, minutes, 0, 0);
    return d.toISOString();
}

function seed() {
    const ADDED = addedAt(9, 30);
    const customer = (id, name, mobile, extra = {}) => ({
        id, name, mobile, email: null, addressLine1: '', addressLine2: null, gstNumber: null, storeId: STORE_ID,
        createdAt: ADDED, updatedAt: ADDED, deletedAt: null, createdByName: 'asha', editedByName: null,
        birthday: null, gender: null, anniversary: null, lastOrderTimeAgo: null, ...extra,
    });
    return {
        customers: [
            customer(1, 'Priya Sharma', '9123456780', { email: 'priya.sharma@example.com',
                addressLine1: '4 Residency Road, Bengaluru', gender: 'Female', birthday: '1990-05-07' }),
            customer(2, 'Rahul Gupta', '9123456781', { addressLine1: '22 Brigade Road, Bengaluru',
                gstNumber: '29PQRSX6789K1Z2', gender: 'Male', lastOrderTimeAgo: '2 days ago' }),
            customer(3, 'Anita Rao', '9123456782', { createdAt: addedAt(10, 0) }),
            customer(4, 'Vikram Singh', '9123456783', { createdAt: addedAt(10, 30) }),
        ],
        customerDues: [
            // Balances entered by hand: the seeded bills were paid at the counter, so none of them is owed.
            { id: 1, customerId: 2, orderId: null, amount: 400, type: 'DUE', note: 'Old balance', paymentMethod: 'CASH',
                billNo: null, createdAt: '2024-04-02T11:00:00.000Z', forDate: '2024-04-02' },
            { id: 2, customerId: 2, orderId: null, amount: -150, type: 'PAYMENT', note: 'Part payment', paymentMethod: 'CASH',
                billNo: null, createdAt: '2024-04-05T11:00:00.000Z', forDate: '2024-04-05' },
            { id: 3, customerId: 3, orderId: null, amount: -80, type: 'PAYMENT', note: 'Advance', paymentMethod: 'UPI',
                billNo: null, createdAt: '2024-04-06T11:00:00.000Z', forDate: '2024-04-06' },
        ],
        suppliers: [
            { id: 'sup-1', name: 'Fresh Farms Traders', mobile: '9988776655', email: 'sales@freshfarms.example',
                companyName: 'Fresh Farms Pvt Ltd', gst: '29ABCDE1234F1Z5', pan: 'ABCDE1234F', addressLine1: 'APMC Yard',
                addressLine2: null, city: 'Bengaluru', state: 'Karnataka', pincode: '560022', billAddress: null,
                remark: null, status: 'ACTIVE', openingBalance: 0, purchaseAmount: 12500, purchaseCount: 3,
                storeId: STORE_ID, createdAt: ADDED, updatedAt: ADDED },
            { id: 'sup-2', name: 'Metro Packaging', mobile: '9988776644', email: '', companyName: null, gst: null,
                pan: null, addressLine1: '', addressLine2: null, city: null, state: null, pincode: '', billAddress: null,
                remark: 'Boxes and tape', status: 'ACTIVE', openingBalance: 500, purchaseAmount: 0, purchaseCount: 0,
                storeId: STORE_ID, createdAt: ADDED, updatedAt: ADDED },
        ],
        supplierDues: [
            { id: 1, supplierId: 'sup-1', storeId: STORE_ID, amount: 2000, type: 'CREDIT', purchaseId: 41,
                paymentMethod: 'CREDIT', remark: 'Purchase due', attachment: null, dueDate: '2024-04-01',
                createdAt: '2024-04-01T10:00:00.000Z', updatedAt: '2024-04-01T10:00:00.000Z', deletedAt: null },
            { id: 2, supplierId: 'sup-1', storeId: STORE_ID, amount: -750, type: 'DEBIT', purchaseId: null,
                paymentMethod: 'UPI', remark: null, attachment: null, dueDate: '2024-04-03',
                createdAt: '2024-04-03T10:00:00.000Z', updatedAt: '2024-04-03T10:00:00.000Z', deletedAt: null },
            { id: 3, supplierId: 'sup-2', storeId: STORE_ID, amount: 500, type: 'CREDIT', purchaseId: null,
                paymentMethod: 'OPENING_BALANCE', remark: 'Opening balance', attachment: null, dueDate: '2024-01-15',
                createdAt: CREATED, updatedAt: CREATED, deletedAt: null },
        ],
            };
}

// Query values that may come empty: a number or nothing.
const num = (v) => (v === undefined || v === '' ? null : Number(v));
const round2 = (v) => Math.round(v * 100) / 100;
const text = (v) => (typeof v === 'string' ? v : '');

function customerDue(state, id) {
    return round2(state.customerDues.filter((d) => d.customerId === id).reduce((s, d) => s + Number(d.amount), 0));
}

// A customer's bills: the store's orders that name the customer, by id or by mobile number.
function ordersOf(state, c) {
    return (state.orders ?? []).filter((o) => !o.deletedAt && o.storeId === c.storeId
        && (o.customerId === c.id || (c.mobile && [o.customerPhone, o.customerMobile, o.mobile].includes(c.mobile))));
}

function customerView(state, c) {
    return { ...c, dueAmount: customerDue(state, c.id), orderCount: ordersOf(state, c).length };
}

function liveCustomers(state, storeId) {
    return state.customers.filter((c) => !c.deletedAt && c.storeId === storeId).map((c) => customerView(state, c));
}

function dueView(state, d) {
    const order = d.orderId ? (state.orders ?? []).find((o) => o.id === d.orderId) ?? null : null;
    const customer = state.customers.find((c) => c.id === d.customerId);
    const { forDate, ...rest } = d;
    return { ...rest, storeId: customer?.storeId ?? STORE_ID, paymentId: null, updatedAt: d.updatedAt ?? d.createdAt,
        deletedAt: null, orderModel: order };
}

function sortCustomers(list, sortingId) {
    const by = {
        1: (a, b) => a.name.localeCompare(b.name),
        2: (a, b) => b.name.localeCompare(a.name),
        3: (a, b) => b.dueAmount - a.dueAmount,
        4: (a, b) => a.dueAmount - b.dueAmount,
        5: (a, b) => (a.createdAt < b.createdAt ? 1 : -1),
        6: (a, b) => (a.createdAt < b.createdAt ? -1 : 1),
    }[Number(sortingId) || 1];
    return by ? [...list].sort(by) : list;
}

// page and pageSize: texts of whole numbers (the schemas see to it).
function pageOf(list, page, pageSize) {
    const p = Math.max(1, Number(page ?? 1));
    const size = Math.max(1, Number(pageSize ?? 10));
    const totalPages = Math.max(1, Math.ceil(list.length / size));
    return { page: p, size, totalPages, rows: list.slice((p - 1) * size, p * size) };
}

// The days a list's period asks for: a preset key its own days; "custom", or no key, the dates given (either
// may be left open). A contact is in the period when it was added on one of those days (its local day).
function listRange(q) {
    const key = q.period ?? '';
    return key === '' || key === 'custom' ? [q.startDate || null, q.endDate || null] : periodRange(key);
}
const addedWithin = (range, record) => within(range, record.createdAt ? ymd(new Date(record.createdAt)) : '');

function supplierView(state, s) {
    const due = state.supplierDues.filter((d) => d.supplierId === s.id && !d.deletedAt).reduce((t, d) => t + d.amount, 0);
    return { ...s, dueAmount: round2(due) };
}

function register(router, { state }) {
    const auth = { auth: true };
    const own = (ctx, record, what) => scope.record(ctx, state, record, what);
    const userName = (ctx) => {
        const { userKind, userId } = ctx.session;
        const user = (userKind === 'staff' ? state.staff : state.owners).find((u) => u.id === userId);
        return user?.name ?? null;
    };
    const customerOf = (ctx, id) => own(ctx, state.customers.find((c) => c.id === Number(id)), 'Customer');
    // A due entry through its customer.
    const dueOf = (ctx, id) => {
        const d = state.customerDues.find((x) => x.id === Number(id));
        const c = own(ctx, d && state.customers.find((x) => x.id === d.customerId), 'Due entry');
        return c.reply ? c : { record: d, customer: c.record };
    };
    // The customer of a ledger read, who must be of the query's store.
    const ledgerCustomer = (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return { reply: refused };
        const c = customerOf(ctx, ctx.query.customerId);
        if (c.reply) return c;
        return c.record.storeId === ctx.query.storeId ? c : { reply: fail(404, 'Customer not found') };
    };

    // --- customers -------------------------------------------------------------------------
    router.get('/api/customer', (ctx) => {
        const q = ctx.query;
        const bad = scope.store(ctx, state, q.storeId);
        if (bad) return bad;
        const range = listRange(q);
        if (!range) return fail(400, 'Unknown period');
        let list = liveCustomers(state, q.storeId).filter((c) => addedWithin(range, c));
        const keyword = text(q.keyword).toLowerCase();
        if (keyword) list = list.filter((c) => c.name.toLowerCase().includes(keyword) || text(c.mobile).includes(keyword));
        if (q.dueType === 'toCollect') list = list.filter((c) => c.dueAmount > 0);
        if (q.dueType === 'toPay') list = list.filter((c) => c.dueAmount < 0);
        const more = num(q.dueMoreThan);
        const less = num(q.dueLessThan);
        if (more !== null) list = list.filter((c) => c.dueAmount > more);
        if (less !== null) list = list.filter((c) => c.dueAmount < less);
        list = sortCustomers(list, q.sortingId);
        const { page, totalPages, rows } = pageOf(list, q.page, q.pageSize);
        const totalDueAmount = round2(list.filter((c) => c.dueAmount > 0).reduce((s, c) => s + c.dueAmount, 0));
        const totalAmountToPay = round2(list.filter((c) => c.dueAmount < 0).reduce((s, c) => s - c.dueAmount, 0));
        return ok({ currentPage: page, totalPages, totalItems: list.length, totalDueAmount, totalAmountToPay, data: rows },
            'Customers fetched');
    }, auth);

    router.get('/api/customer/searchCustomer', (ctx) => {
        const bad = scope.store(ctx, state, ctx.query.storeId);
        if (bad) return bad;
        const word = ctx.query.keyWord.toLowerCase();
        const found = word ? liveCustomers(state, ctx.query.storeId).filter((c) => c.name.toLowerCase().includes(word) || text(c.mobile).includes(word)) : [];
        return ok(found, 'Customers found');
    }, auth);

    router.get('/api/customer/exportCustomerData', (ctx) => {
        const bad = scope.store(ctx, state, ctx.query.storeId);
        if (bad) return bad;
        return ok(`uploads/exports/customers-${ctx.query.storeId}.xlsx`, 'Export ready');
    }, auth);

    // Both ledger reads are paged (page, pageSize; newest first).
    const ledgerOf = (id) => state.customerDues.filter((d) => d.customerId === id)
        .sort((a, b) => (a.createdAt < b.createdAt ? 1 : a.createdAt > b.createdAt ? -1 : b.id - a.id));

    router.get('/api/customer/dueTransactionsByCustomerId', (ctx) => {
        const c = ledgerCustomer(ctx);
        if (c.reply) return c.reply;
        const { rows } = pageOf(ledgerOf(c.record.id), ctx.query.page, ctx.query.pageSize);
        return ok(rows.map((d) => dueView(state, d)), 'Dues fetched');
    }, auth);

    router.get('/api/customer/getDueTransactions', (ctx) => {
        const c = ledgerCustomer(ctx);
        if (c.reply) return c.reply;
        const { page, totalPages, rows } = pageOf(ledgerOf(c.record.id), ctx.query.page, ctx.query.pageSize);
        const grouped = {};
        for (const d of rows) (grouped[d.forDate ?? d.createdAt.slice(0, 10)] ??= []).push(dueView(state, d));
        return ok({ data: grouped, currentPage: page, totalPages }, 'Dues fetched');
    }, auth);

    router.get('/api/customer/dueReminderMessage', (ctx) => {
        const found = ledgerCustomer(ctx);
        if (found.reply) return found.reply;
        const c = customerView(state, found.record);
        const msg = c.dueAmount > 0 ? `Dear ${c.name}, your due at Kiravo Demo Mart is Rs ${c.dueAmount.toFixed(2)}.` : '';
        return ok({ text: msg }, 'Reminder ready');
    }, auth);

    router.post('/api/customer/updateCustomerDue', (ctx) => {
        const b = ctx.body;
        const refused = scope.store(ctx, state, b.storeId);
        if (refused) return refused;
        const c = customerOf(ctx, b.customerId);
        if (c.reply) return c.reply;
        if (c.record.storeId !== b.storeId) return fail(404, 'Customer not found');
        const id = state.nextId('customerDues');
        const forDate = b.forDate;
        state.customerDues.push({ id, customerId: c.record.id, orderId: null, amount: b.amount, type: b.amount < 0 ? 'PAYMENT' : 'DUE',
            note: b.note, paymentMethod: 'CASH', billNo: null, createdAt: `${forDate}T12:00:00.000Z`, forDate });
        return ok({ id }, 'Due updated');
    }, auth);

    router.patch('/api/customer/updateCustomerDue/:id', (ctx) => {
        const found = dueOf(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        const d = found.record;
        const b = ctx.body;
        if (found.customer.storeId !== b.storeId) return fail(404, 'Due entry not found');
        if (d.orderId) return fail(400, 'The due of a bill changes with the bill');
        d.amount = b.amount;
        d.type = b.amount < 0 ? 'PAYMENT' : 'DUE';
        d.note = b.note;
        d.forDate = b.forDate;
        d.createdAt = `${b.forDate}T12:00:00.000Z`;
        return ok({ id: d.id }, 'Due entry updated');
    }, auth);

    router.delete('/api/customer/deleteCustomerDue/:id', (ctx) => {
        const found = dueOf(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        if (found.record.orderId) return fail(400, 'The due of a bill changes with the bill');
        state.customerDues.splice(state.customerDues.indexOf(found.record), 1);
        return ok(null, 'Due entry deleted');
    }, auth);

    router.post('/api/customer', (ctx) => {
        const b = ctx.body;
        const refused = scope.store(ctx, state, b.storeId);
        if (refused) return refused;
        if (!b.name.trim() || !/^\d{10}$/.test(b.mobile)) return fail(400, 'Name and a 10 digit mobile are required');
        if (state.customers.some((c) => !c.deletedAt && c.storeId === b.storeId && c.mobile === b.mobile)) return fail(409, 'Customer already exists');
        const id = state.nextId('customers');
        const c = { id, name: b.name, mobile: b.mobile, email: text(b.email) || null, addressLine1: text(b.addressLine1),
            addressLine2: null, gstNumber: text(b.gstNumber) || null, storeId: b.storeId, createdAt: new Date().toISOString(),
            updatedAt: null, deletedAt: null, createdByName: userName(ctx), editedByName: null, birthday: b.birthday ?? null,
            gender: b.gender ?? null, anniversary: b.anniversary ?? null, lastOrderTimeAgo: null };
        state.customers.push(c);
        return ok(customerView(state, c), 'Customer added');
    }, auth);

    router.get('/api/customer/:id', (ctx) => {
        const c = customerOf(ctx, ctx.params.id);
        return c.reply ?? ok(customerView(state, c.record), 'Customer fetched');
    }, auth);

    router.put('/api/customer/:id', (ctx) => {
        const found = customerOf(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        const c = found.record;
        const b = ctx.body;
        if (b.storeId !== c.storeId) return fail(400, 'A customer cannot move to another store');
        if (!b.name.trim() || !/^\d{10}$/.test(b.mobile)) return fail(400, 'Name and a 10 digit mobile are required');
        if (state.customers.some((x) => x !== c && !x.deletedAt && x.storeId === c.storeId && x.mobile === b.mobile)) {
            return fail(409, 'Another customer has this mobile number');
        }
        for (const key of ['name', 'mobile', 'addressLine1', 'email', 'gstNumber', 'birthday', 'gender', 'anniversary']) {
            if (key in b) c[key] = b[key];
        }
        c.editedByName = userName(ctx);
        c.updatedAt = new Date().toISOString();
        return ok(customerView(state, c), 'Customer updated');
    }, auth);

    router.delete('/api/customer/:id', (ctx) => {
        const found = customerOf(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        const c = found.record;
        if (customerDue(state, c.id) !== 0) return fail(400, 'Customer has pending dues');
        c.deletedAt = new Date().toISOString();
        return ok(null, 'Customer deleted');
    }, auth);

    // A customer's bills, grouped by day; other listings go to the orders module's route.
    const ORDERS_PATH = '/api/order/getOrderDateWise';
    const customerOrders = (ctx) => {
        const q = ctx.query;
        if (q.customerId === undefined || q.customerId === '') {
            const other = router.routes.find((r) => r.method === 'GET' && r.pattern === ORDERS_PATH && r.handler !== customerOrders);
            return other ? other.handler(ctx) : fail(404, 'Not found');
        }
        const c = ledgerCustomer(ctx);
        if (c.reply) return c.reply;
        const list = ordersOf(state, c.record).sort((a, b) => (a.createdAt < b.createdAt ? 1 : -1));
        const { page, totalPages, rows } = pageOf(list, q.page, q.pageSize);
        const data = {};
        for (const o of rows) (data[o.forDate] ??= []).push(o);
        return ok({ data, currentPage: page, totalPages }, 'Orders fetched');
    };
    router.get(ORDERS_PATH, customerOrders, auth);

    // --- suppliers -------------------------------------------------------------------------
    const supplierOf = (ctx, id) => own(ctx, state.suppliers.find((s) => s.id === id), 'Supplier');
    const supplierDueOf = (ctx, id) => {
        const due = state.supplierDues.find((x) => x.id === Number(id) && !x.deletedAt);
        return own(ctx, due, 'Due entry');
    };
    // "dd-MM-yyyy" as "yyyy-MM-dd".
    const isoDay = (text) => {
        const [d, m, y] = text.split('-');
        return `${y}-${m}-${d}`;
    };

    router.get('/api/suppliers/getSuppliersByStoreId', (ctx) => {
        const q = ctx.query;
        const bad = scope.store(ctx, state, q.storeId);
        if (bad) return bad;
        const range = listRange(q);
        if (!range) return fail(400, 'Unknown period');
        let list = state.suppliers.filter((s) => !s.deletedAt && s.storeId === q.storeId && addedWithin(range, s))
            .map((s) => supplierView(state, s));
        const keyword = text(q.keyword).toLowerCase();
        if (keyword) list = list.filter((s) => s.name.toLowerCase().includes(keyword) || text(s.mobile).includes(keyword));
        list.sort((a, b) => a.name.localeCompare(b.name));
        const { page, totalPages, rows } = pageOf(list, q.page, q.pageSize);
        return ok({ totalItems: list.length, data: rows, totalPages, currentPage: page,
            nextPage: page < totalPages ? page + 1 : null }, 'Suppliers fetched');
    }, auth);

    router.get('/api/suppliers/getSupplierById', (ctx) => {
        const s = supplierOf(ctx, ctx.query.supplierId);
        return s.reply ?? ok(supplierView(state, s.record), 'Supplier fetched');
    }, auth);

    router.post('/api/suppliers/addSupplier', (ctx) => {
        const b = ctx.body;
        const refused = scope.store(ctx, state, b.storeId);
        if (refused) return refused;
        if (!b.name.trim() || !/^\d{10}$/.test(b.mobile)) return fail(400, 'Name and a 10 digit mobile are required');
        const id = `sup-${state.suppliers.length + 1}`;
        const now = new Date().toISOString();
        const s = { ...b, id, purchaseAmount: 0, purchaseCount: 0, createdAt: now, updatedAt: now };
        state.suppliers.push(s);
        const opening = b.openingBalance ?? 0;
        if (opening !== 0) {
            state.supplierDues.push({ id: state.nextId('supplierDues'), supplierId: id, storeId: b.storeId, amount: opening,
                type: opening < 0 ? 'DEBIT' : 'CREDIT', purchaseId: null, paymentMethod: 'OPENING_BALANCE',
                remark: 'Opening balance', attachment: null, dueDate: now.slice(0, 10), createdAt: now, updatedAt: now, deletedAt: null });
        }
        return ok(supplierView(state, s), 'Supplier added');
    }, auth);

    // The opening balance is an entry of the ledger; an edit of it moves that entry.
    router.put('/api/suppliers/editSupplier', (ctx) => {
        const found = supplierOf(ctx, ctx.query.supplierId);
        if (found.reply) return found.reply;
        const s = found.record;
        const b = ctx.body;
        if (!b.name.trim() || !/^\d{10}$/.test(b.mobile)) return fail(400, 'Name and a 10 digit mobile are required');
        for (const [k, v] of Object.entries(b)) s[k] = v;
        s.updatedAt = new Date().toISOString();
        const opening = state.supplierDues.find((d) => d.supplierId === s.id && d.paymentMethod === 'OPENING_BALANCE' && !d.deletedAt);
        if (opening && b.openingBalance != null) {
            opening.amount = b.openingBalance;
            opening.type = b.openingBalance < 0 ? 'DEBIT' : 'CREDIT';
            opening.updatedAt = s.updatedAt;
        }
        return ok(supplierView(state, s), 'Supplier updated');
    }, auth);

    router.delete('/api/suppliers/deleteSupplier', (ctx) => {
        const found = supplierOf(ctx, ctx.query.supplierId);
        if (found.reply) return found.reply;
        found.record.deletedAt = new Date().toISOString();
        return ok(null, 'Supplier deleted');
    }, auth);

    router.get('/api/suppliers/getSupplierDues', (ctx) => {
        const found = supplierOf(ctx, ctx.query.supplierId);
        if (found.reply) return found.reply;
        const entries = state.supplierDues.filter((d) => d.supplierId === found.record.id && !d.deletedAt)
            .sort((a, b) => (a.createdAt < b.createdAt ? 1 : -1));
        const data = {};
        for (const d of entries) {
            const { dueDate, ...rest } = d;
            (data[dueDate] ??= []).push(rest);
        }
        return ok({ data, totalItems: entries.length, totalPages: 1, currentPage: 1, nextPage: null }, 'Dues fetched');
    }, auth);

    router.post('/api/suppliers/createSupplierDue', (ctx) => {
        const b = ctx.body;
        const refused = scope.store(ctx, state, b.storeId);
        if (refused) return refused;
        const found = supplierOf(ctx, b.supplierId);
        if (found.reply) return found.reply;
        if (found.record.storeId !== b.storeId) return fail(404, 'Supplier not found');
        const now = new Date().toISOString();
        const id = state.nextId('supplierDues');
        state.supplierDues.push({ id, supplierId: b.supplierId, storeId: b.storeId, amount: b.amount,
            type: Object.is(b.amount, -0) || b.amount < 0 ? 'DEBIT' : 'CREDIT', purchaseId: null,
            paymentMethod: b.paymentMethod, remark: b.remark || null, attachment: b.attachment || null,
            dueDate: isoDay(b.dueDate), createdAt: now, updatedAt: now, deletedAt: null });
        return ok({ id }, 'Due added');
    }, auth);

    router.put('/api/suppliers/updateSupplierDue/:id', (ctx) => {
        const found = supplierDueOf(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        const due = found.record;
        if (due.paymentMethod === 'OPENING_BALANCE') return fail(400, 'Opening balance cannot be edited');
        if (due.purchaseId) return fail(400, 'The due of a purchase changes with the purchase');
        const b = ctx.body;
        Object.assign(due, { amount: b.amount, paymentMethod: b.paymentMethod, type: b.type, dueDate: isoDay(b.dueDate),
            remark: b.remark || null, attachment: b.attachment || null, updatedAt: new Date().toISOString() });
        return ok({ id: due.id }, 'Due updated');
    }, auth);

    router.delete('/api/suppliers/deleteSupplierDue/:id', (ctx) => {
        const found = supplierDueOf(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        if (found.record.purchaseId) return fail(400, 'The due of a purchase changes with the purchase');
        found.record.deletedAt = new Date().toISOString();
        return ok(null, 'Due deleted');
    }, auth);
}

module.exports = { register, seed };
