'use strict';
// Rights per role and store ownership against a running stand-in: the demo staff member (the default
// staff rights) is refused what those rights do not grant and the owner's own operations; a storeId
// that is not the user's own is not found; a blocked staff member cannot sign in or go on.

const { test, beforeEach } = require('node:test');
const assert = require('node:assert');
const { useStandIn } = require('./standin');

const OWNER = '9876543210';
const STAFF = '9876543211';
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
    return reply.status === 200 ? reply.body.data.token : reply;
}

beforeEach(async () => {
    await call('POST', '/__control/reset');
    await call('POST', '/__control/settings', { contract: 'off' });
});

// [method, path, body, what the staff member lacks]
const REFUSED = [
    ['DELETE', '/api/order/deleteOrder/1', undefined, /ORDER \(delete\)/],
    ['POST', '/api/order/editOrder', { orderId: 1, storeId: STORE }, /ORDER \(edit\)/],
    ['POST', '/api/order/changeOrderStatus/1', { status: 'CANCELLED' }, /ORDER \(edit\)/],
    ['POST', '/api/order/createOrder/new', { storeId: STORE, customerType: 'DINE_IN', items: [] }, null],
    ['PUT', '/api/expense/1', { amount: 1 }, /EXPENSE \(edit\)/],
    ['DELETE', '/api/expense/1', undefined, /EXPENSE \(delete\)/],
    ['POST', '/api/purchase', { storeId: STORE }, /PURCHASE \(add\)/],
    ['PUT', '/api/product/1', { name: 'x' }, /PRODUCT \(edit\)/],
    ['POST', '/api/customer/updateCustomerDue', { storeId: STORE, amount: 10 }, /CONTACTS \(edit\)/],
    ['POST', '/api/suppliers/createSupplierDue', { storeId: STORE, amount: 10 }, /SUPPLIER \(edit\)/],
    ['POST', '/api/discount-offers', { storeId: STORE }, /DISCOUNT_SETTING \(add\)/],
    ['GET', `/api/sales/getExcelReports?storeId=${STORE}`, undefined, /REPORT \(view\)/],
    // The owner's alone.
    ['POST', '/api/staff', { storeId: STORE, name: 'New', mobile: '9000000001', type: 'STAFF' }, /owner/],
    ['PUT', '/api/staff/7', { name: 'Ravi', mobile: '9876543211', type: 'MANAGER' }, /owner/],
    ['DELETE', '/api/staff/blockStaff/7', undefined, /owner/],
    ['DELETE', '/api/staff/7', undefined, /owner/],
    ['DELETE', `/api/store/${STORE}`, undefined, /owner/],
    ['POST', '/api/store/data/bulk-soft-delete', { storeId: STORE }, /owner/],
];

test('the staff member is refused what the rights do not grant, the owner is not', async () => {
    for (const [method, url, body, lacks] of REFUSED) {
        await call('POST', '/__control/reset');
        const staff = await signIn(STAFF);
        const owner = await signIn(OWNER);
        const refused = await call(method, url, body, staff);
        if (lacks === null) {
            // A dine-in sale is the order "add" right, which the staff member holds.
            assert.notStrictEqual(refused.status, 403, `${method} ${url}: ${refused.body.message}`);
            continue;
        }
        assert.strictEqual(refused.status, 403, `${method} ${url}`);
        assert.strictEqual(refused.body.status, false);
        assert.match(refused.body.message, lacks, `${method} ${url}`);
        const allowed = await call(method, url, body, owner);
        assert.notStrictEqual(allowed.status, 403, `${method} ${url} as the owner: ${allowed.body.message}`);
    }
});

test('the module of a sale follows its customer type', async () => {
    const staff = await signIn(STAFF);
    const grant = async (rights) => {
        const owner = await signIn(OWNER);
        const edit = await call('PUT', '/api/staff/7', { name: 'Ravi Kumar', mobile: STAFF, type: 'STAFF', ownerId: 1,
            storeId: STORE, isEnablePrintNotification: false, assignedPermissions: JSON.stringify(rights) }, owner);
        assert.strictEqual(edit.status, 200, edit.body.message);
    };
    await grant({ order: { add: true }, pickupbill: { add: false }, deliveryBills: { add: true } });
    const sale = (customerType) => call('POST', '/api/order/createOrder/new', { storeId: STORE, customerType, items: [] }, staff);
    assert.notStrictEqual((await sale('DINE_IN')).status, 403);
    assert.match((await sale('PICKUP')).body.message, /PICKUPBILL \(add\)/);
    // "deliverybill" is also found under its plural spelling; "deliveryBills" is another key.
    assert.strictEqual((await sale('DELIVERY')).status, 403);
    await grant({ deliverybills: { add: true } });
    assert.notStrictEqual((await sale('DELIVERY')).status, 403);
});

test('a storeId must name one of the user\'s stores', async () => {
    const staff = await signIn(STAFF);
    const owner = await signIn(OWNER);
    for (const token of [staff, owner]) {
        const cases = [
            ['GET', '/api/customer?storeId=other-store', undefined, 404],
            ['GET', '/api/customer?storeId=', undefined, 400],
            ['POST', '/api/kot/create', { storeId: 'other-store', items: [] }, 404],
            ['POST', '/api/kot/create', { storeId: '', items: [] }, 400],
            ['GET', '/api/tables/getAll/other-store', undefined, 404],
            ['GET', '/api/kot/getKotList/%20', undefined, 400],
        ];
        for (const [method, url, body, status] of cases) {
            const reply = await call(method, url, body, token);
            assert.strictEqual(reply.status, status, `${method} ${url}: ${reply.body.message}`);
            assert.strictEqual(reply.body.status, false);
        }
        assert.strictEqual((await call('GET', `/api/tables/getAll/${STORE}`, undefined, token)).status, 200);
        // The store's number names it too.
        assert.strictEqual((await call('GET', '/api/getAllInvoiceFormats?storeId=1001', undefined, token)).status, 200);
        assert.strictEqual((await call('GET', '/api/getAllInvoiceFormats?storeId=1002', undefined, token)).status, 404);
    }
});

test('a blocked staff member cannot sign in, and an open session of theirs goes no further', async () => {
    const staff = await signIn(STAFF);
    const owner = await signIn(OWNER);
    assert.strictEqual((await call('GET', `/api/customer?storeId=${STORE}`, undefined, staff)).status, 200);
    assert.strictEqual((await call('DELETE', '/api/staff/blockStaff/7', undefined, owner)).status, 200);
    const refused = await signIn(STAFF);
    assert.strictEqual(refused.status, 403);
    assert.match(refused.body.message, /blocked/);
    assert.strictEqual((await call('GET', `/api/customer?storeId=${STORE}`, undefined, staff)).status, 403);
    assert.strictEqual((await call('POST', '/api/auth/logout', {}, staff)).status, 200);
    assert.strictEqual((await call('DELETE', '/api/staff/unBlockStaff/7', undefined, owner)).status, 200);
    assert.strictEqual(typeof (await signIn(STAFF)), 'string');
});
