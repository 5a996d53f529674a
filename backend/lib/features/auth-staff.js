'use strict';
// Staff of a store (list with paging, search, sort and order-count bounds; add, edit, block, unblock,
// delete) and the device location report.

const { ok, fail } = require('../http');
const { storesOf } = require('../store');

const PAGE_SIZE = 10;
const CREATED = '2024-04-01T09:30:00.000Z';

function objectBody(ctx) {
    const body = ctx.body;
    return body && typeof body === 'object' && !Array.isArray(body) ? body : {};
}

function viewerOf(ctx) {
    return { userKind: ctx.session.userKind, userId: ctx.session.userId };
}

function visibleStore(state, ctx, storeId) {
    return storesOf(state, viewerOf(ctx)).find((s) => s.id === storeId) ?? null;
}

function memberOf(state, ctx, id) {
    const member = state.staff.find((s) => String(s.id) === String(id) && !s.deletedAt);
    if (!member || !visibleStore(state, ctx, member.storeId)) return null;
    return member;
}

function ordersOf(state, memberId) {
    return state.staffOrders.filter((o) => o.assignStaffId === memberId);
}

function listRecord(state, member) {
    const orders = ordersOf(state, member.id);
    return {
        id: member.id,
        name: member.name,
        mobile: member.mobile,
        email: member.email ?? null,
        ownerId: member.ownerId,
        type: member.type,
        deviceToken: member.deviceToken ?? null,
        storeId: member.storeId,
        createdByName: member.createdByName ?? null,
        createdAt: member.createdAt,
        updatedAt: member.updatedAt,
        deletedAt: member.deletedAt ?? null,
        assignedPermissions: JSON.stringify(member.assignedPermissions ?? {}),
        isEnablePrintNotification: Boolean(member.isEnablePrintNotification),
        printerName: null,
        printerType: null,
        printerIp: null,
        printerPort: null,
        paperSize: null,
        totalOrders: orders.length,
        totalAmount: orders.reduce((sum, o) => sum + o.totalAmount, 0),
        status: member.status ?? 'ACTIVE',
    };
}

const SORTS = {
    1: (a, b) => String(a.name ?? '').localeCompare(String(b.name ?? '')),
    2: (a, b) => String(b.name ?? '').localeCompare(String(a.name ?? '')),
    3: (a, b) => a.totalOrders - b.totalOrders,
    4: (a, b) => b.totalOrders - a.totalOrders,
    5: (a, b) => String(b.createdAt).localeCompare(String(a.createdAt)),
    6: (a, b) => String(a.createdAt).localeCompare(String(b.createdAt)),
};

function pageOf(query) {
    const page = Number.parseInt(query.page ?? '1', 10);
    return Number.isFinite(page) && page > 0 ? page : 1;
}

function bound(text) {
    if (typeof text !== 'string' || text.trim() === '') return null;
    const n = Number(text);
    return Number.isFinite(n) ? n : null;
}

function listStaff(state) {
    return (ctx) => {
        const storeId = ctx.query.storeId;
        if (!storeId || !visibleStore(state, ctx, storeId)) return fail(403, 'Store not found');
        const keyword = String(ctx.query.keyword ?? '').trim().toLowerCase();
        const more = bound(ctx.query.orderMoreThen);
        const less = bound(ctx.query.orderLessThen);
        let rows = state.staff
            .filter((s) => s.storeId === storeId && !s.deletedAt)
            .map((s) => listRecord(state, s))
            .filter((r) => !keyword || String(r.name ?? '').toLowerCase().includes(keyword) || String(r.mobile ?? '').includes(keyword))
            .filter((r) => (more === null || r.totalOrders > more) && (less === null || r.totalOrders < less));
        rows.sort(SORTS[ctx.query.sortingId] ?? SORTS[1]);
        const page = pageOf(ctx.query);
        const totalPages = Math.max(1, Math.ceil(rows.length / PAGE_SIZE));
        const data = rows.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE);
        return ok({ totalItems: rows.length, currentPage: page, totalPages, data }, 'Staff fetched successfully');
    };
}

// The fields of an add or edit body, or {error}.
function readStaffBody(body) {
    const name = typeof body.name === 'string' ? body.name.trim() : '';
    const mobile = typeof body.mobile === 'string' ? body.mobile.trim() : '';
    if (!name) return { error: 'Name is required' };
    if (!/^\d{10}$/.test(mobile)) return { error: 'Please enter a valid mobile number' };
    const type = body.type === 'MANAGER' ? 'MANAGER' : body.type === 'STAFF' ? 'STAFF' : null;
    if (!type) return { error: 'Type must be STAFF or MANAGER' };
    let rights = {};
    try {
        rights = typeof body.assignedPermissions === 'string' ? JSON.parse(body.assignedPermissions) : {};
    } catch {
        return { error: 'Invalid permissions' };
    }
    if (!rights || typeof rights !== 'object' || Array.isArray(rights)) return { error: 'Invalid permissions' };
    return { name, mobile, type, rights, print: body.isEnablePrintNotification === true };
}

function mobileTaken(state, mobile, exceptId) {
    return (
        state.owners.some((o) => o.mobile === mobile) ||
        state.staff.some((s) => s.mobile === mobile && !s.deletedAt && s.id !== exceptId)
    );
}

function addStaff(state) {
    return (ctx) => {
        const body = objectBody(ctx);
        const store = visibleStore(state, ctx, body.storeId);
        if (!store) return fail(403, 'Store not found');
        const fields = readStaffBody(body);
        if (fields.error) return fail(400, fields.error);
        if (mobileTaken(state, fields.mobile)) return fail(409, 'Mobile number already registered');
        const now = new Date().toISOString();
        const member = {
            id: state.nextId('staff'),
            name: fields.name,
            mobile: fields.mobile,
            email: null,
            ownerId: store.ownerId,
            storeId: store.id,
            type: fields.type,
            deviceToken: '',
            assignedPermissions: fields.rights,
            isEnablePrintNotification: fields.print,
            status: 'ACTIVE',
            createdAt: now,
            updatedAt: now,
            deletedAt: null,
        };
        state.staff.push(member);
        return ok(listRecord(state, member), 'Staff added successfully');
    };
}

function editStaff(state) {
    return (ctx) => {
        const member = memberOf(state, ctx, ctx.params.id);
        if (!member) return fail(404, 'Staff not found');
        const fields = readStaffBody(objectBody(ctx));
        if (fields.error) return fail(400, fields.error);
        if (mobileTaken(state, fields.mobile, member.id)) return fail(409, 'Mobile number already registered');
        Object.assign(member, {
            name: fields.name,
            mobile: fields.mobile,
            type: fields.type,
            assignedPermissions: fields.rights,
            isEnablePrintNotification: fields.print,
            updatedAt: new Date().toISOString(),
        });
        return ok(listRecord(state, member), 'Staff updated successfully');
    };
}

function setStatus(state, status, message) {
    return (ctx) => {
        const member = memberOf(state, ctx, ctx.params.id);
        if (!member) return fail(404, 'Staff not found');
        member.status = status;
        member.updatedAt = new Date().toISOString();
        return ok(null, message);
    };
}

function deleteStaff(state) {
    return (ctx) => {
        const member = memberOf(state, ctx, ctx.params.id);
        if (!member) return fail(404, 'Staff not found');
        member.deletedAt = new Date().toISOString();
        return ok(null, 'Staff deleted successfully');
    };
}

function locationReport(state) {
    return (ctx) => {
        const body = objectBody(ctx);
        state.locationReports.push({ ...body, receivedAt: new Date().toISOString() });
        return ok(null, 'User data updated successfully');
    };
}

function seed() {
    const order = (id, day, amount) => ({
        id,
        orderId: `ORD${1000 + id}`,
        storeId: 'demo-store-1',
        assignStaffId: 7,
        customerName: 'Walk-in',
        orderType: 'PICKUP',
        paymentMethod: 'CASH',
        orderStatus: 'COMPLETED',
        totalAmount: amount,
        createdAt: `${day}T10:${String(id % 60).padStart(2, '0')}:00.000Z`,
        updatedAt: CREATED,
    });
    return {
        staffOrders: [order(1, '2024-04-02', 240), order(2, '2024-04-02', 85.5), order(3, '2024-04-03', 410)],
        locationReports: [],
    };
}

function register(router, { state }) {
    router.get('/api/staff/getAllStaffData', listStaff(state), { auth: true });
    router.post('/api/staff', addStaff(state), { auth: true });
    router.put('/api/staff/:id', editStaff(state), { auth: true });
    router.delete('/api/staff/blockStaff/:id', setStatus(state, 'BLOCKED', 'Staff blocked successfully'), { auth: true });
    router.delete('/api/staff/unBlockStaff/:id', setStatus(state, 'ACTIVE', 'Staff unblocked successfully'), { auth: true });
    router.delete('/api/staff/:id', deleteStaff(state), { auth: true });
    router.post('/api/auth/updateUserPrivateData', locationReport(state), { auth: true });
}

module.exports = { register, seed };
