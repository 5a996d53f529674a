'use strict';
// Restaurant tables, table categories, merging and table moves, with a seeded floor. A table's live
// status is worked out from the tickets and bills that run on it: running KOTs make it "occupied", a
// dine-in bill not yet settled "pending"; "reserved" and "unavailable" are kept as stored, "new_order" while
// the guest's order on the table waits to be accepted.

const { STORE_ID } = require('../demo');
const scope = require('../scope');

const ok = (data, message) => ({ status: 200, body: { status: true, message, data } });
const fail = (status, message, data = null) => ({ status, body: { status: false, message, data } });
const now = () => new Date().toISOString();
const { round2 } = require('../money');

const table = (id, tableNo, tableCategoryId, tableCapacity, extra = {}) => ({
    id, tableNo, tableName: null, tableStatus: 'available', tableCharges: 0, tableChargesType: 'FIXED',
    tableChargesTaxRate: 0, tableType: 'NORMAL', tableCapacity, tableQrLink: null, tableCategoryId,
    assignedStaffId: null, assignedStaffName: null, mergeGroup: null, storeId: STORE_ID,
    createdAt: '2026-01-05T10:00:00.000Z', updatedAt: '2026-01-05T10:00:00.000Z', ...extra,
});

function seed() {
    return {
        tableCategories: [
            { id: '1', name: 'Main Hall', description: 'Ground floor', storeId: STORE_ID, createdAt: null, updatedAt: null },
            { id: '2', name: 'Terrace', description: null, storeId: STORE_ID, createdAt: null, updatedAt: null },
        ],
        tables: [
            table(1, 1, '1', 4),
            table(2, 2, '1', 2),
            table(3, 3, '1', 4, { tableName: 'Window' }),
            table(4, 4, '1', 6, { tableCharges: 50, tableChargesTaxRate: 5 }),
            table(5, 5, '1', 8, { tableType: 'VIP', tableCharges: 100, tableChargesType: 'HOURLY' }),
            table(6, 6, '2', 4, { tableType: 'OUTDOOR' }),
            table(7, 7, '2', 2, { tableType: 'OUTDOOR', tableStatus: 'reserved' }),
            table(8, 8, '2', 4, { tableType: 'OUTDOOR', tableStatus: 'unavailable' }),
        ],
        nextTableCategoryId: 3,
        nextMergeGroupId: 1,
    };
}

const upper = (v) => String(v ?? '').toUpperCase();
const tableText = (t) => (t.tableName ? t.tableName : String(t.tableNo ?? ''));

function kotsOf(state, t) {
    return (state.kots ?? []).filter((k) => !k.deletedAt && !k.settled && k.storeId === t.storeId
        && (k.tableId != null ? Number(k.tableId) === t.id
            : (k.tableNo != null ? Number(k.tableNo) === t.tableNo : (k.tableName && k.tableName === tableText(t)))));
}

// A dine-in bill made on the table and not yet settled: paid at the bill or not, the table waits for
// its settlement ("order/markTablePaid") before it is free.
function openOrderOf(state, t) {
    return (state.orders ?? []).find((o) => !o.deletedAt && !o.tableSettled && upper(o.status) !== 'CANCELLED'
        && (o.tableId != null ? Number(o.tableId) === t.id : o.tableNo != null && Number(o.tableNo) === t.tableNo)
        && upper(o.customerType).includes('DINE'));
}

function view(state, t) {
    const kots = kotsOf(state, t);
    const order = openOrderOf(state, t);
    const running = kots.filter((k) => upper(k.kotStatus) !== 'VOID');
    let status = t.tableStatus;
    // A new order (a guest's, from the table's QR) waits on the board until the counter accepts it; then,
    // or once it is gone, the table's status is worked out as any other's.
    const waiting = status === 'new_order' && order && ['', 'PENDING'].includes(upper(order.status));
    if (status === 'new_order' && !waiting) status = 'available';
    if (!waiting && !['unavailable', 'reserved'].includes(status)) {
        if (order) status = 'pending';
        else if (running.length) status = 'occupied';
    }
    const started = kots.map((k) => k.createdAt).filter(Boolean).sort()[0] ?? null;
    const { storeId, mergeGroup, ...rest } = t;
    const out = {
        ...rest, tableStatus: status, reservedOn: t.reservedOn ?? started, lastOrderId: order ? order.id : null,
        lastOrder: order ?? null, pendingKots: kots,
    };
    if (mergeGroup) out.mergeGroup = { ...mergeGroup, isMainTable: mergeGroup.mainTableId === t.id };
    return out;
}

// Frees a table: its tickets and open bill are settled and its staff cleared.
function settle(state, t) {
    for (const k of kotsOf(state, t)) k.settled = true;
    const order = openOrderOf(state, t);
    if (order) order.tableSettled = true;
    Object.assign(t, { assignedStaffId: null, assignedStaffName: null, reservedOn: null, updatedAt: now() });
}

// The payable charge of a table's current occupancy: a fixed charge as set, an hourly one for every hour begun
// since the first running ticket (one hour when nothing runs yet).
function chargesOf(state, t, at = new Date()) {
    const rate = Number(t.tableCharges) || 0;
    const started = kotsOf(state, t).filter((k) => upper(k.kotStatus) !== 'VOID').map((k) => k.createdAt).filter(Boolean).sort()[0] ?? null;
    if (upper(t.tableChargesType) !== 'HOURLY') return { charge: rate, inTime: started, outTime: null };
    const hours = started ? Math.max(1, Math.ceil((at - new Date(started)) / 3600000)) : 1;
    return { charge: round2(rate * hours), inTime: started, outTime: at.toISOString() };
}

const intOrNull = (v) => (Number.isInteger(v) ? v : null);
const numberOr = (v, d) => (v === '' || v == null || Number.isNaN(Number(v)) ? d : Number(v));

function register(router, { state }) {
    const auth = { auth: true };
    const live = () => state.tables.filter((t) => !t.deletedAt);
    const byId = (id) => live().find((t) => t.id === Number(id));
    // The table of a by-id path, when it belongs to one of the user's stores.
    const tableById = (ctx, id) => scope.record(ctx, state, byId(id), 'Table');
    const nextNo = (storeId) => Math.max(0, ...live().filter((t) => t.storeId === storeId).map((t) => t.tableNo ?? 0)) + 1;
    const add = (fields) => {
        const t = table(state.nextId('tables'), null, null, null, { createdAt: now(), updatedAt: now(), ...fields });
        state.tables.push(t);
        return t;
    };

    router.get('/api/tables/getAll/:storeId', (ctx) => {
        const refused = scope.store(ctx, state, ctx.params.storeId);
        if (refused) return refused;
        let list = live().filter((t) => t.storeId === ctx.params.storeId);
        if (ctx.query.tableCategoryId) list = list.filter((t) => String(t.tableCategoryId) === String(ctx.query.tableCategoryId));
        return ok(list.map((t) => view(state, t)), 'Tables fetched successfully');
    }, auth);

    router.post('/api/tables/create', (ctx) => {
        const b = ctx.body;
        const storeId = b.storeId;
        const refused = scope.store(ctx, state, storeId);
        if (refused) return refused;
        if (b.tableNo != null && b.tableNo < 0) return fail(400, 'tableNo must be a whole number from 0');
        if (live().some((t) => t.storeId === storeId && t.tableNo === b.tableNo)) return fail(409, `Table ${b.tableNo} already exists`);
        // A table without a number gets the next one.
        const t = add({
            storeId, tableNo: b.tableNo ?? nextNo(storeId), tableName: typeof b.tableName === 'string' && b.tableName.trim() ? b.tableName.trim() : null,
            tableCharges: numberOr(b.tableCharges, 0), tableChargesType: b.tableChargesType || 'FIXED',
            tableChargesTaxRate: numberOr(b.tableChargesTaxRate, 0), tableType: b.tableType || 'NORMAL',
            tableCapacity: intOrNull(b.tableCapacity), tableCategoryId: b.tableCategoryId == null ? null : String(b.tableCategoryId),
        });
        return ok(view(state, t), 'Table created successfully');
    }, auth);

    // The server numbers bulk tables after the store's highest number.
    router.post('/api/tables/createByCount/:storeId', (ctx) => {
        const { tableCount, tableCategoryId } = ctx.body;
        const storeId = ctx.params.storeId;
        const refused = scope.store(ctx, state, storeId);
        if (refused) return refused;
        if (tableCount < 1 || tableCount > 200) return fail(400, 'tableCount must be from 1 to 200', []);
        const made = [];
        for (let i = 0; i < tableCount; i += 1)
            made.push(add({ storeId, tableNo: nextNo(storeId), tableCategoryId: tableCategoryId == null ? null : String(tableCategoryId) }));
        return ok(made.map((t) => view(state, t)), `${tableCount} tables created successfully`);
    }, auth);

    router.post('/api/tables/createTempTables', (ctx) => {
        const b = ctx.body;
        const storeId = b.storeId;
        const refused = scope.store(ctx, state, storeId);
        if (refused) return refused;
        if (b.numberOfTables < 1 || b.numberOfTables > 50) return fail(400, 'numberOfTables must be from 1 to 50', []);
        const count = b.numberOfTables;
        const made = [];
        for (let i = 0; i < count; i += 1) {
            const tableNo = nextNo(storeId);
            made.push(add({ storeId, tableNo, tableName: `Temp ${tableNo}`, tableType: 'TEMP' }));
        }
        return ok(made.map((t) => view(state, t)), 'Temporary table created successfully');
    }, auth);

    router.put('/api/tables/edit/:id', (ctx) => {
        const found = tableById(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        const t = found.record;
        const b = ctx.body;
        if (b.storeId !== t.storeId) return fail(404, 'Table not found');
        // Marking a table free settles what ran on it.
        if (b.tableStatus === 'available' && 'lastOrderId' in b && b.lastOrderId === null) settle(state, t);
        if ('tableName' in b) t.tableName = b.tableName === '' ? null : b.tableName;
        // An empty type in the form keeps the table's own.
        for (const key of ['tableType', 'tableChargesType', 'tableStatus']) if (b[key]) t[key] = b[key];
        if ('tableCharges' in b) t.tableCharges = numberOr(b.tableCharges, 0);
        if ('tableChargesTaxRate' in b) t.tableChargesTaxRate = numberOr(b.tableChargesTaxRate, 0);
        if ('tableCapacity' in b) t.tableCapacity = intOrNull(b.tableCapacity);
        if ('tableCategoryId' in b) t.tableCategoryId = b.tableCategoryId == null ? null : String(b.tableCategoryId);
        t.updatedAt = now();
        return ok(view(state, t), 'Table updated successfully');
    }, auth);

    router.delete('/api/tables/delete/:id', (ctx) => {
        const found = tableById(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        const t = found.record;
        if (ctx.body.storeId !== t.storeId) return fail(404, 'Table not found');
        if (kotsOf(state, t).some((k) => upper(k.kotStatus) !== 'VOID') || openOrderOf(state, t)) return fail(409, 'Table has a running order');
        t.deletedAt = now();
        return ok(null, 'Table deleted successfully');
    }, auth);

    router.post('/api/tables/assignTable/:id', (ctx) => {
        const found = tableById(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        const t = found.record;
        const { staffId, storeId } = ctx.body;
        if (storeId !== t.storeId) return fail(404, 'Table not found');
        if (staffId <= 0) return fail(400, 'staffId is required');
        const member = (state.staff ?? []).find((s) => s.id === staffId && !s.deletedAt);
        Object.assign(t, { assignedStaffId: staffId, assignedStaffName: member ? member.name : `Staff ${staffId}`, updatedAt: now() });
        return ok(view(state, t), 'Staff assigned successfully');
    }, auth);

    router.post('/api/tables/merge', (ctx) => {
        const { mainTableId, tableIds, storeId } = ctx.body;
        const refused = scope.store(ctx, state, storeId);
        if (refused) return refused;
        if (!tableIds.includes(mainTableId)) return fail(400, 'mainTableId must be one of tableIds');
        const group = tableIds.map(byId);
        if (group.some((t) => !t || t.storeId !== storeId)) return fail(404, 'Table not found');
        for (const t of group) {
            const v = view(state, t);
            if (t.mergeGroup) return fail(409, `Table ${tableText(t)} is already merged`);
            if (v.lastOrderId) return fail(409, `Table ${tableText(t)} already has a bill`);
            if (['reserved', 'unavailable'].includes(v.tableStatus)) return fail(409, `Table ${tableText(t)} is not available`);
        }
        const mergeGroup = { id: `mg-${state.nextMergeGroupId++}`, mainTableId, mergedTableIds: [...tableIds], isActive: true, lastOrderId: null };
        for (const t of group) t.mergeGroup = mergeGroup;
        return ok(mergeGroup, 'Tables merged successfully');
    }, auth);

    router.post('/api/tables/unmerge', (ctx) => {
        const { groupId, mainTableId, storeId } = ctx.body;
        const refused = scope.store(ctx, state, storeId);
        if (refused) return refused;
        if (groupId == null && mainTableId == null) return fail(400, 'groupId or mainTableId is required');
        const members = live().filter((t) => t.mergeGroup && t.storeId === storeId && (groupId != null ? t.mergeGroup.id === groupId : t.mergeGroup.mainTableId === mainTableId));
        if (!members.length) return fail(404, 'Merge group not found');
        // The merged tables lose what ran on them; the main table keeps its tickets.
        for (const t of members) {
            if (t.id !== t.mergeGroup.mainTableId) settle(state, t);
            t.mergeGroup = null;
        }
        return ok(null, 'Tables unmerged successfully');
    }, auth);

    // Moves the running tickets and bill of one table to a free one.
    router.post('/api/kot/moveTable', (ctx) => {
        const b = ctx.body;
        const refused = scope.store(ctx, state, b.storeId);
        if (refused) return refused;
        const from = byId(b.tableId);
        const to = byId(b.newTableId);
        if (!from || !to || from.storeId !== b.storeId || to.storeId !== b.storeId) return fail(404, 'Table not found');
        if (view(state, to).tableStatus !== 'available') return fail(409, 'The new table is not available');
        for (const k of kotsOf(state, from)) Object.assign(k, { tableId: to.id, tableNo: to.tableNo, tableName: tableText(to) });
        const order = openOrderOf(state, from);
        if (order) Object.assign(order, { tableId: to.id, tableNo: to.tableNo });
        Object.assign(to, { assignedStaffId: from.assignedStaffId, assignedStaffName: from.assignedStaffName });
        Object.assign(from, { assignedStaffId: null, assignedStaffName: null });
        return ok(null, 'Table moved successfully');
    }, auth);

    // The payable charge of a table now, with its tax rate.
    router.get('/api/tables/calculateTableCharges', (ctx) => {
        const q = ctx.query;
        const refused = scope.store(ctx, state, q.storeId);
        if (refused) return refused;
        const t = byId(q.tableId);
        if (!t || t.storeId !== q.storeId || String(t.tableNo) !== String(Number(q.tableNo))) return fail(404, 'Table not found');
        const { charge, inTime, outTime } = chargesOf(state, t);
        const rate = Number(t.tableChargesTaxRate) || 0;
        return ok({ tableNo: String(t.tableNo), storeId: t.storeId, tableChargesType: upper(t.tableChargesType) === 'HOURLY' ? 'HOURLY' : 'FIXED',
            tableCharges: String(charge), tableChargesTaxRate: rate > 0 ? String(rate) : null, inTime, outTime }, 'Table charges');
    }, auth);

    // Table categories
    const categories = (storeId) => state.tableCategories.filter((c) => c.storeId === storeId && !c.deletedAt);
    const categoryById = (ctx, id) => scope.record(ctx, state, state.tableCategories.find((x) => x.id === id), 'Table category');
    router.get('/api/tableCategory', (ctx) => scope.store(ctx, state, ctx.query.storeId)
        ?? ok(categories(ctx.query.storeId), 'Table categories fetched'), auth);
    router.post('/api/tableCategory', (ctx) => {
        const b = ctx.body;
        const name = b.name.trim();
        if (!name) return fail(400, 'name is required');
        const storeId = b.storeId;
        const refused = scope.store(ctx, state, storeId);
        if (refused) return refused;
        if (categories(storeId).some((c) => c.name.toLowerCase() === name.toLowerCase())) return fail(409, 'A category with this name already exists');
        const c = { id: String(state.nextTableCategoryId++), name, description: typeof b.description === 'string' ? b.description : null,
            storeId, createdAt: now(), updatedAt: now() };
        state.tableCategories.push(c);
        return ok(c, 'Table category created');
    }, auth);
    router.put('/api/tableCategory/:id', (ctx) => {
        const found = categoryById(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        const c = found.record;
        const b = ctx.body;
        if (b.storeId !== c.storeId) return fail(404, 'Table category not found');
        const name = b.name.trim();
        if (!name) return fail(400, 'name is required');
        if (categories(c.storeId).some((x) => x.id !== c.id && x.name.toLowerCase() === name.toLowerCase()))
            return fail(409, 'A category with this name already exists');
        Object.assign(c, { name, description: typeof b.description === 'string' ? b.description : null, updatedAt: now() });
        return ok(c, 'Table category updated');
    }, auth);
    router.delete('/api/tableCategory/:id', (ctx) => {
        const found = categoryById(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        const c = found.record;
        if (ctx.body.storeId !== c.storeId) return fail(404, 'Table category not found');
        c.deletedAt = now();
        for (const t of live()) if (t.tableCategoryId === c.id) t.tableCategoryId = null;
        return ok(null, 'Table category deleted');
    }, auth);
}

module.exports = { register, seed };
