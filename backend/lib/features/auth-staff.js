'use strict';
// Staff of a store (list with paging, search, sort and order-count bounds; add, edit, block, unblock,
// delete) and the device location report. Bodies and queries are the contract's (contracts/staff.js); the
// store and the member must be the session's.

const { ok, fail } = require('../http');
const { storesOf } = require('../store');
const scope = require('../scope');
const { periodDays } = require('../period');

const PAGE_SIZE = 10;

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

// The bills the member made (the reports' rule: by the recorded creator, cancelled ones left out), with the
// day and amount the list's totals read.
function ordersOf(state, member) {
    const { storeOrders, isCancelled, orderDay, billOf } = require('./reports').sales;
    return storeOrders(state, member.storeId)
        .filter((o) => o.createdByName === member.name && !isCancelled(o))
        .map((o) => ({ day: orderDay(o), totalAmount: billOf(o) }));
}

// The orders of the asked period (its two days, else its key; all for none or "overall").
function inPeriod(orders, query = {}) {
    const days = periodDays(query.period, query.startDate, query.endDate);
    if (!days) return orders;
    return orders.filter((o) => {
        return o.day >= days[0] && o.day <= days[1];
    });
}

function listRecord(state, member, query) {
    const orders = inPeriod(ordersOf(state, member), query);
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
        totalAmount: Math.round(orders.reduce((sum, o) => sum + o.totalAmount, 0) * 100) / 100,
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
        const refused = scope.store(ctx, state, storeId);
        if (refused) return refused;
        const keyword = String(ctx.query.keyword ?? '').trim().toLowerCase();
        const more = bound(ctx.query.orderMoreThen);
        const less = bound(ctx.query.orderLessThen);
        let rows = state.staff
            .filter((s) => s.storeId === storeId && !s.deletedAt)
            .map((s) => listRecord(state, s, ctx.query))
            .filter((r) => !keyword || String(r.name ?? '').toLowerCase().includes(keyword) || String(r.mobile ?? '').includes(keyword))
            .filter((r) => (more === null || r.totalOrders > more) && (less === null || r.totalOrders < less));
        rows.sort(SORTS[ctx.query.sortingId] ?? SORTS[1]);
        const page = pageOf(ctx.query);
        const totalPages = Math.max(1, Math.ceil(rows.length / PAGE_SIZE));
        const data = rows.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE);
        return ok({ totalItems: rows.length, currentPage: page, totalPages, data }, 'Staff fetched successfully');
    };
}

// The fields of an add or edit body (its shape is the contract's), or {error}.
function readStaffBody(body) {
    const name = body.name.trim();
    if (!name) return { error: 'Name is required' };
    let rights;
    try {
        rights = JSON.parse(body.assignedPermissions);
    } catch {
        return { error: 'Invalid permissions' };
    }
    if (!rights || typeof rights !== 'object' || Array.isArray(rights)) return { error: 'Invalid permissions' };
    return { name, mobile: body.mobile, type: body.type, rights, print: body.isEnablePrintNotification === true };
}

function mobileTaken(state, mobile, exceptId) {
    return (
        state.owners.some((o) => o.mobile === mobile) ||
        state.staff.some((s) => s.mobile === mobile && !s.deletedAt && s.id !== exceptId)
    );
}

function addStaff(state) {
    return (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        const store = visibleStore(state, ctx, body.storeId);
        if (body.ownerId !== store.ownerId) return fail(400, 'Owner does not match the store');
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
        if (ctx.body.storeId !== member.storeId) return fail(400, 'The member works in another store');
        const fields = readStaffBody(ctx.body);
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

// The report names the owner of a store the session may use.
function ownerOfSession(state, ctx, ownerId) {
    const stores = storesOf(state, scope.viewerOf(ctx));
    return stores.some((s) => s.ownerId === ownerId) ? null : fail(404, 'User not found');
}

function locationReport(state) {
    return (ctx) => {
        const refused = ownerOfSession(state, ctx, ctx.body.userId);
        if (refused) return refused;
        state.locationReports.push({ ...ctx.body, receivedAt: new Date().toISOString() });
        return ok(null, 'User data updated successfully');
    };
}

function seed() {
    return { locationReports: [] };
}

function register(router, { state }) {
    const reads = { auth: true, bodyStatus: true };
    router.get('/api/staff/getAllStaffData', listStaff(state), reads);
    router.post('/api/staff', addStaff(state), reads);
    router.put('/api/staff/:id', editStaff(state), reads);
    router.delete('/api/staff/blockStaff/:id', setStatus(state, 'BLOCKED', 'Staff blocked successfully'), reads);
    router.delete('/api/staff/unBlockStaff/:id', setStatus(state, 'ACTIVE', 'Staff unblocked successfully'), reads);
    router.delete('/api/staff/:id', deleteStaff(state), reads);
    router.post('/api/auth/updateUserPrivateData', locationReport(state), { auth: true });
}

module.exports = { register, seed };
