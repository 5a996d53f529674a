'use strict';
// Printers, invoice settings, the discount center, promotions, the marketplace and appointments against a
// stand-in whose demo store has a UUID id: each route answers for the session's stores only, and the
// contract refuses what the client may not send.

const { test, before, after } = require('node:test');
const assert = require('node:assert');
const { spawn } = require('node:child_process');
const path = require('node:path');

const { STORE_ID: STORE } = require('../lib/demo');
const FOREIGN = '0f0e0d0c-0b0a-4908-8706-050403020100';

let server;
let base;
let token;

before(async () => {
    server = spawn(process.execPath, [path.join(__dirname, '..', 'server.js'), '--rest-port', '0', '--socket-port', '0'],
        { stdio: ['ignore', 'pipe', 'pipe'] });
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
    await signIn();
});

async function signIn() {
    token = null;
    const signedIn = await call('POST', '/api/auth/validateOtp', { mobile: '9876543210', otp: process.env.KIRAVO_DEV_OTP || '123456', deviceToken: 'test' });
    token = signedIn.body.data.token;
}

// Back to the seed; the reset ends the session too.
async function reset() {
    await call('POST', '/__control/reset');
    await signIn();
}

after(() => server?.kill());

async function call(method, url, body, { form } = {}) {
    const headers = token ? { authorization: `Bearer ${token}` } : {};
    let payload;
    if (form) {
        payload = new FormData();
        for (const [k, v] of Object.entries(form)) {
            if (v instanceof Blob) payload.append(k, v, 'sig.png');
            else payload.append(k, v);
        }
    } else if (body !== undefined) {
        headers['content-type'] = 'application/json';
        payload = JSON.stringify(body);
    }
    const reply = await fetch(base + url, { method, headers, body: payload });
    const text = await reply.text();
    return { status: reply.status, body: text ? JSON.parse(text) : null };
}

async function expectingViolations(run) {
    await call('POST', '/__control/settings', { expectViolations: true });
    try {
        await run();
    } finally {
        await call('POST', '/__control/settings', { expectViolations: false });
        await call('GET', '/__control/violations?take=1');
    }
}

const offer = (extra = {}) => ({
    store_id: STORE, name: 'Weekend 5', type: 'BILL', value_type: 'FLAT', value: 5, max_discount: null, min_order_value: null,
    priority: 100, allow_stacking: false, exclusive: false, auto_apply: true, is_active: true, start_date: null, end_date: null,
    start_time: null, end_time: null, usage_limit: null, per_user_limit: null,
    conditions: [{ condition_type: 'DAY', operator: 'IN', value: ['SATURDAY', 'SUNDAY'] }], rules: [], coupons: [], ...extra,
});

test('the discount center lists and creates offers of a UUID store, and only of the session\'s stores', async () => {
    const listed = await call('GET', `/api/discount-offers?store_id=${STORE}&page=1&limit=20`);
    assert.strictEqual(listed.status, 200);
    assert.deepStrictEqual(listed.body.data.rows.map((o) => o.name), ['Festive 10% off']);
    assert.strictEqual(listed.body.data.pagination.total, 1);

    const made = await call('POST', '/api/discount-offers', offer());
    assert.strictEqual(made.status, 201);
    const id = made.body.data.offer.id;
    assert.deepStrictEqual(made.body.data.offer.discount_offer_conditions.map((c) => c.value), [['SATURDAY', 'SUNDAY']]);
    const after = await call('GET', `/api/discount-offers?store_id=${STORE}&page=1&limit=20&is_active=true`);
    assert.deepStrictEqual(after.body.data.rows.map((o) => o.id), [1, id]);

    const coupon = await call('POST', `/api/discount-offers/${id}/coupons`, { store_id: STORE, code: 'WKND5', expiry_date: null });
    assert.strictEqual(coupon.status, 201);
    assert.strictEqual((await call('POST', `/api/discount-offers/${id}/coupons`, { store_id: STORE, code: 'wknd5', expiry_date: null })).status, 409);
    const coupons = await call('GET', `/api/discount-coupons?store_id=${STORE}&page=1&limit=1&discount_id=${id}`);
    assert.strictEqual(coupons.body.data.pagination.total, 1);

    // Another store's offers: neither listed nor reachable by id.
    assert.strictEqual((await call('GET', `/api/discount-offers?store_id=${FOREIGN}&page=1&limit=20`)).status, 404);
    assert.strictEqual((await call('POST', '/api/discount-offers', offer({ store_id: FOREIGN }))).status, 404);
    assert.strictEqual((await call('PUT', `/api/discount-offers/${id}`, offer({ store_id: FOREIGN }))).status, 404);
    assert.strictEqual((await call('DELETE', `/api/discount-offers/${id}`)).status, 200);
    assert.strictEqual((await call('GET', `/api/discount-offers/${id}`)).status, 404);
});

test('the contract refuses what the discount center, the bookings and the printers may not send', async () => {
    const cases = [
        ['GET', '/api/discount-offers?store_id=demo-store-1&page=1&limit=20', undefined, 'getOffers: /store_id must match'],
        ['POST', '/api/discount-offers', offer({ conditions: [{ condition_type: 'BILL_AMOUNT', operator: 'IN', value: 5 }] }),
            'createOffer: /conditions/0/operator must be one of ">=", "<="'],
        ['POST', '/api/discount-offers', offer({ conditions: [{ condition_type: 'DAY', operator: 'IN', value: ['FUNDAY'] }] }),
            'createOffer: /conditions/0/value/0 must be one of'],
        ['POST', '/api/discount-offers', offer({ start_date: '' }), 'createOffer: /start_date must'],
        ['POST', '/api/discount-offers', offer({ value: 0 }), 'createOffer: /value must be > 0'],
        ['PATCH', '/api/discount-offers/1/activate', { is_active: true }, 'setOfferActive: /is_active is not allowed'],
        ['PUT', '/api/appointment/changeStatus/1', { status: 'cancelled' }, 'changeStatus: /status must be one of'],
        ['GET', `/api/appointment/getAll?storeId=${STORE}&status=pending&extra=1`, undefined, 'getAllBooking: /extra is not allowed'],
        ['POST', '/api/printer/addPrinter', { name: 'K', type: 'USB', paperSize: '80', storeId: STORE }, 'addPrinter: /paperSize must be one of'],
        ['POST', '/api/external/changeOrderStatus', { orderId: '101', status: 'PICKED', preparationTime: 15 }, 'changeStatus: /status must be one of'],
    ];
    await expectingViolations(async () => {
        for (const [method, url, body, message] of cases) {
            const reply = await call(method, url, body);
            assert.strictEqual(reply.status, 422, `${method} ${url}`);
            assert.ok(reply.body.message.startsWith(message), `${reply.body.message} starts with ${message}`);
        }
    });
});

test('marketplace connections, orders and documents belong to the UUID store', async () => {
    const connections = await call('GET', `/api/external/getAllConnectionsByStoreId/${STORE}`);
    assert.deepStrictEqual(connections.body.data.map((c) => [c.storeId, c.connectionId]), [[STORE, 'demo-seller-1']]);
    const fresh = await call('GET', `/api/external/getAllOrdersByStoreId?storeId=${STORE}&status=new`);
    assert.deepStrictEqual(fresh.body.data.data.map((o) => o.id), [101]);
    assert.strictEqual((await call('GET', `/api/external/getAllConnectionsByStoreId/${FOREIGN}`)).status, 404);
    assert.strictEqual((await call('GET', `/api/external/getAllOrdersByStoreId?storeId=${FOREIGN}&status=new`)).status, 404);

    const accepted = await call('POST', '/api/external/changeOrderStatus', { orderId: '101', status: 'ACCEPTED', preparationTime: 20 });
    assert.strictEqual(accepted.body.data.preparationTime, 20);
    const moving = await call('GET', `/api/external/getAllOrdersByStoreId?storeId=${STORE}&status=inProgress`);
    assert.deepStrictEqual(moving.body.data.data.map((o) => o.id), [101, 102, 103]);
    assert.strictEqual((await call('DELETE', '/api/external/deleteOrder/104?orderId=103')).status, 400);
    assert.strictEqual((await call('DELETE', '/api/external/deleteOrder/104?orderId=104')).status, 200);

    const request = { mobileNumber: '9876543210', businessName: 'Mart', address: 'MG Road', email: 'a@b.c',
        businessType: 'Proprietorship', requestedDocuments: 'GST,FSSAI', name: 'Asha', storeId: FOREIGN };
    assert.strictEqual((await call('POST', '/api/document/create', request)).status, 404);
    assert.strictEqual((await call('POST', '/api/document/create', { ...request, storeId: STORE })).status, 200);
    await reset();
});

test('a ticket is split by the kitchen printers\' categories; a line no category takes is not left out', async () => {
    const printer = (name, operations, categories) => ({ name, nickName: '', address: '127.0.0.1:9100', type: 'NETWORK',
        paperSize: '80mm', productId: '', vendorId: '', port: '9100', storeId: STORE, ownerId: 1, staffId: null,
        assignedOperations: operations, categories });
    const add = async (...args) => (await call('POST', '/api/printer/addPrinter', printer(...args))).body.data.id;
    const bar = await add('Bar', ['KOT'], ['1']);         // Beverages: Masala Chai, Cola
    const kitchen = await add('Kitchen', ['KOT'], ['2']); // Snacks: Salted Peanuts
    await add('Counter', ['ORDER'], []);                  // no kitchen printer: never a share
    const kot = await call('POST', '/api/kot/create', { storeId: STORE, kotNo: '81', tableNo: 5, tableName: '5', remarks: '',
        kotItems: [{ name: 'Masala Chai', quantity: '2', productId: '1', price: '20', totalAmount: '40' },
            { name: 'Salted Peanuts 200 g', quantity: '1', productId: '2', price: '40', totalAmount: '40' },
            { name: 'Toned Milk', quantity: '1', productId: '3', price: '30', totalAmount: '30' },
            { name: 'Cola 750 ml', quantity: '1', productId: '5', price: '40', totalAmount: '40' }] });
    assert.strictEqual(kot.status, 200, kot.body.message);
    const no = kot.body.data.kotNo;
    const shares = async () => (await call('GET', `/api/printer/getPrinterItemsByKotId?storeId=${STORE}&kotId=${kot.body.data.id}`))
        .body.data.map((s) => [s.printerId, s.items.map((i) => `${i.productName}:${i.productCategoryId}`), s.kotDetails.kotNo]);
    // Every kitchen printer has categories: the dairy line goes to the first one.
    assert.deepStrictEqual(await shares(), [
        [bar, ['Masala Chai:1', 'Toned Milk:3', 'Cola 750 ml:1'], no], [kitchen, ['Salted Peanuts 200 g:2'], no]]);
    // A kitchen printer without categories takes what no category takes.
    const rest = await add('Pass', ['KOT'], []);
    assert.deepStrictEqual(await shares(), [
        [bar, ['Masala Chai:1', 'Cola 750 ml:1'], no], [kitchen, ['Salted Peanuts 200 g:2'], no], [rest, ['Toned Milk:3'], no]]);
    await reset();
});

test('printers and bookings of another store are out of reach; the dashboard counts the store\'s own bookings', async () => {
    const printer = { name: 'K', nickName: '', address: '127.0.0.1:9100', type: 'USB', paperSize: '80mm', productId: '',
        vendorId: '', port: '', storeId: STORE, ownerId: 1, staffId: null, assignedOperations: ['KOT'], categories: ['3'] };
    const added = await call('POST', '/api/printer/addPrinter', printer);
    assert.deepStrictEqual(added.body.data.categories, [3]);
    assert.strictEqual((await call('POST', '/api/printer/addPrinter', { ...printer, storeId: FOREIGN })).status, 404);
    assert.strictEqual((await call('GET', `/api/printer/getAllPrinters?storeId=${FOREIGN}`)).status, 404);
    assert.strictEqual((await call('PUT', `/api/printer/editPrinter/${added.body.data.id}`, { ...printer, storeId: FOREIGN })).status, 404);
    assert.strictEqual((await call('DELETE', '/api/printer/deletePrinter/999')).status, 404);

    assert.strictEqual((await call('GET', `/api/appointment/getAll?storeId=${FOREIGN}&status=pending`)).status, 404);
    const stats = await call('GET', `/api/appointment/dashboard/stats?storeId=${STORE}&startDate=&endDate=`);
    // Four live bookings that are not canceled, 110 each, 100 paid on each.
    assert.deepStrictEqual(stats.body.data, { gbv: '440.00', collected: '400.00', outstanding: '40.00', tax: '0.00', discounts: '0.00' });
    const analytics = await call('GET', `/api/appointment/dashboard/analytics?storeId=${STORE}&startDate=&endDate=`);
    assert.strictEqual(analytics.body.data.conversionFunnel.total, 5);
    assert.deepStrictEqual(analytics.body.data.paymentDonutChart, [{ paymentMethod: 'CASH', amount: 500, percentage: 100 }]);
    await reset();
});

test('an offer body holds every one of the keys the form always sends', async () => {
    const keys = Object.keys(offer());
    assert.strictEqual(keys.length, 21);
    await expectingViolations(async () => {
        for (const key of ['max_discount', 'priority', 'start_date', 'usage_limit', 'rules', 'coupons']) {
            const partial = offer({ name: `Without ${key}` });
            delete partial[key];
            const refused = await call('POST', '/api/discount-offers', partial);
            assert.strictEqual(refused.status, 422, `${key}: ${JSON.stringify(refused.body)}`);
        }
    });
    assert.strictEqual((await call('POST', '/api/discount-offers', offer())).status, 201);
    await reset();
});

test('a booking counts at its bill; the bill owes what neither the booking nor the amount collected paid', async () => {
    // 69 before tax at 18 %: a bill of 81.42; 20 paid at the booking, the balance 61.42 collected at the bill.
    const line = { name: 'Hair Spa', productId: 4, variantId: null, quantity: 1, price: 69, discount: 0, discountType: 'amount',
        tax: 12.42, taxId: '3', taxRate: 18, hsn: null, unitName: null, unit: 1, unitId: null, remark: null, addons: [],
        batchId: null, batchNumber: null, serialNumbers: null };
    const bookingBody = { storeId: STORE, customerName: 'Nisha Rao', customerMobile: '9811122233',
        birthday: '', gstNumber: '', discount: 0, otherCharges: [], appointmentDate: '2031-02-10', appointmentStartTime: '10:00',
        appointmentEndTime: '11:00', productItems: [line], paymentMode: 'CASH', paymentSplit: [], bookingAmount: '20',
        assignedStaffId: 0, assignedStaffName: '', attachmentUrls: [], description: '', appointmentType: 'IN_STORE',
        addressLine1: '', addressLine2: '', city: '', state: '', pincode: '', country: '', latitude: null, longitude: null };
    const booked = await call('POST', '/api/appointment/book', bookingBody);
    assert.strictEqual(booked.status, 200, JSON.stringify(booked.body));
    assert.strictEqual(booked.body.data.grandTotal, 81.42);
    assert.strictEqual(booked.body.data.totalTax, 12.42);
    const stats = async () => (await call('GET', `/api/appointment/dashboard/stats?storeId=${STORE}&startDate=2031-02-10&endDate=2031-02-10`)).body.data;
    assert.deepStrictEqual(await stats(), { gbv: '81.42', collected: '20.00', outstanding: '61.42', tax: '12.42', discounts: '0.00' });

    const bill = (amountCollected, id = booked.body.data.id) => call('POST', '/api/order/createOrderFromAppointment', { appointmentId: String(id),
        items: [{ name: 'Hair Spa', productId: 4, variantId: null, quantity: 1, price: 69, pricePerUnit: 69, discount: 0,
            discountType: 'amount', tax: 12.42, taxId: '3', taxRate: 18, hsn: null, unitName: null, unit: 1, unitId: null,
            addons: [], lineTotal: 81.42, remark: null }],
        discount: 0, discountValue: 0, discountType: 'amount', tax: 12.42, storeId: STORE, paymentMode: 'CASH', paymentSplit: [],
        customerType: 'appointment', amountCollected, previousDue: 0, otherCharges: [], customerName: 'Nisha Rao',
        customerPhone: '9811122233', assignedStaffName: '', birthday: '', assignedStaffId: 0 });
    const billed = await bill('61.42');
    assert.strictEqual(billed.status, 200, JSON.stringify(billed.body));
    assert.strictEqual(billed.body.data.grandTotal, 81.42);
    const state = async () => (await call('GET', '/__control/state')).body;
    const dues = (s) => (s.customerDues ?? []).filter((d) => d.orderId === billed.body.data.id);
    assert.deepStrictEqual(dues(await state()), []);
    // A payment update of the bill keeps the booking's advance as paid: what it collected still settles it.
    const updated = await call('POST', `/api/order/changeOrderStatus/${billed.body.data.id}`, { status: 'COMPLETED',
        paymentStatus: 'PAID', paymentMethod: 'UPI', amountCollected: '61.42', paymentSplit: [] });
    assert.strictEqual(updated.status, 200, updated.body.message);
    assert.deepStrictEqual(dues(await state()), []);
    assert.deepStrictEqual(await stats(), { gbv: '81.42', collected: '81.42', outstanding: '0.00', tax: '12.42', discounts: '0.00' });
    const booking = (await state()).appointments.find((a) => a.id === booked.body.data.id);
    assert.strictEqual(booking.status, 'completed');
    assert.strictEqual(booking.paymentStatus, 'PAID');

    // Collected short of the balance: only the shortfall is owed.
    const second = await call('POST', '/api/appointment/book', bookingBody);
    const short = await bill('40', second.body.data.id);
    const owed = ((await state()).customerDues ?? []).filter((d) => d.orderId === short.body.data.id);
    assert.deepStrictEqual(owed.map((d) => d.amount), [21.42]);
    await reset();
});

test('invoice formats answer as a bare list; a settings save keeps an image sent as its stored path, removes one sent empty, and stores numbers as numbers', async () => {
    const formats = await call('GET', `/api/getAllInvoiceFormats?storeId=${STORE}`);
    assert.ok(Array.isArray(formats.body) && formats.body.length > 0);
    const first = await call('POST', `/api/storeSetting/update/${STORE}`, undefined,
        { form: { storeId: STORE, storeBillSerial: '7', onlyKot: 'true', signatureImage: new Blob(['png']) } });
    assert.strictEqual(first.status, 200, JSON.stringify(first.body));
    assert.strictEqual(first.body.data.signatureImage, `uploads/settings/${STORE}/sig.png`);
    assert.strictEqual(first.body.data.storeBillSerial, 7);
    assert.strictEqual(first.body.data.onlyKot, true);
    const kept = await call('POST', `/api/storeSetting/update/${STORE}`, undefined,
        { form: { storeId: STORE, signatureImage: `uploads/settings/${STORE}/sig.png`, onlyKot: 'false' } });
    assert.strictEqual(kept.status, 200, JSON.stringify(kept.body));
    assert.strictEqual(kept.body.data.signatureImage, `uploads/settings/${STORE}/sig.png`);
    // Another path is no image of this store: refused, and nothing of the save is kept.
    const foreign = await call('POST', `/api/storeSetting/update/${STORE}`, undefined,
        { form: { storeId: STORE, onlyKot: 'true', signatureImage: 'uploads/settings/other/x.png' } });
    assert.strictEqual(foreign.status, 400);
    const removed = await call('POST', `/api/storeSetting/update/${STORE}`, undefined, { form: { storeId: STORE, signatureImage: '' } });
    assert.strictEqual(removed.body.data.signatureImage, '');
    assert.strictEqual(removed.body.data.onlyKot, false);
    assert.strictEqual((await call('POST', `/api/storeSetting/update/${FOREIGN}`, undefined, { form: { storeId: FOREIGN } })).status, 404);
    await expectingViolations(async () => {
        const unknown = await call('POST', `/api/storeSetting/update/${STORE}`, undefined, { form: { storeId: STORE, kotSerial: '1' } });
        assert.strictEqual(unknown.body.message, 'updateStoreSetting: /kotSerial is not allowed');
    });
    await reset();
});

test('a user reads and saves only his own notification settings; an unsaved user reads none', async () => {
    await reset();
    const me = (await call('POST', '/api/auth/validateOtp', { mobile: '9876543210', otp: process.env.KIRAVO_DEV_OTP || '123456', deviceToken: 'test' })).body.data;
    token = me.token;
    const read = (userId) => call('GET', `/api/notification/getNotificationSettings?userId=${userId}&type=OWNER`);
    const first = await read(me.id);
    assert.strictEqual(first.status, 200);
    assert.deepStrictEqual(first.body.data, []);

    const change = { category: 'kot_add', enabled: false, sound: 'sound3', printKot: true, printOrder: false };
    const saved = await call('POST', '/api/notification/saveNotificationSettings', { userId: me.id, type: 'OWNER', settings: [change] });
    assert.strictEqual(saved.status, 200);
    assert.deepStrictEqual((await read(me.id)).body.data, [change]);
    // A second save of the category replaces it, another category is added beside it.
    const again = { ...change, sound: 'sound2' };
    const other = { category: 'promo', enabled: true, sound: 'sound1', printKot: false, printOrder: false };
    await call('POST', '/api/notification/saveNotificationSettings', { userId: me.id, type: 'OWNER', settings: [again, other] });
    assert.deepStrictEqual((await read(me.id)).body.data, [again, other]);

    assert.strictEqual((await read(me.id + 1000)).status, 403);
    assert.strictEqual((await call('POST', '/api/notification/saveNotificationSettings',
        { userId: me.id + 1000, type: 'OWNER', settings: [change] })).status, 403);
    await expectingViolations(async () => {
        const bad = await call('POST', '/api/notification/saveNotificationSettings',
            { userId: me.id, type: 'OWNER', settings: [{ ...change, sound: 'bell' }] });
        assert.strictEqual(bad.status, 422);
    });
});
