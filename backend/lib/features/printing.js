'use strict';
// The store's saved printers and the per-printer split of kitchen tickets. Printers live in memory per
// store; the split names the first saved printer of the store assigned "KOT".

const { ok } = require('../http');
const { STORE_ID } = require('../demo');
const scope = require('../scope');

function seed() {
    return { printers: [], nextPrinterId: 1 };
}

const TEXT_KEYS = ['name', 'nickName', 'address', 'type', 'paperSize', 'productId', 'vendorId', 'port', 'storeId'];

function printerFrom(body, id, now) {
    const p = { id };
    for (const k of TEXT_KEYS) p[k] = body[k] === undefined ? null : body[k];
    p.status = false;
    p.ownerId = body.ownerId ?? null;
    p.staffId = body.staffId ?? null;
    p.createdAt = now;
    p.updatedAt = now;
    p.deletedAt = null;
    p.assignedOperations = body.assignedOperations ?? [];
    p.categories = (body.categories ?? []).map(Number);
    return p;
}

// A ticket line's numbers as the share gives them (lines arrive with numbers as text, too).
function number(v) {
    if (v === null || v === undefined || v === '') return null;
    const n = Number(v);
    return Number.isFinite(n) ? n : null;
}
function whole(v) {
    const n = number(v);
    return n === null ? null : Math.trunc(n);
}

function kotShare(state, kot) {
    const printer = state.printers.find((p) => p.storeId === kot.storeId && (p.assignedOperations ?? []).includes('KOT'));
    let items = Array.isArray(kot.kotItems) ? kot.kotItems : [];
    if (typeof kot.kotItems === 'string') {
        try { items = JSON.parse(kot.kotItems); } catch { items = []; }
    }
    return {
        printerId: printer ? printer.id : null, name: printer?.name ?? null, type: printer?.type ?? null,
        address: printer?.address ?? null, paperSize: printer?.paperSize ?? null,
        items: items.map((i) => ({
            productId: whole(i.productId) ?? 0, productName: i.name ?? null, variantId: whole(i.variantId) ?? 0, variantName: null,
            quantity: whole(i.quantity), unit: number(i.unit), unitName: i.unitName ?? null,
            addons: (i.addOns ?? i.addons ?? []).filter((a) => a && typeof a === 'object').map((a) => ({ ...a, name: a.name ?? null, quantity: whole(a.quantity) })),
            remark: i.remark ?? null, productCategoryId: 0,
        })),
        kotDetails: {
            kotId: kot.id, kotNo: kot.kotNo, tableNo: kot.tableNo == null ? null : String(kot.tableNo),
            tableId: whole(kot.tableId), remarks: kot.remarks ?? '', createdAt: kot.createdAt,
            createdByName: kot.createdByName ?? null,
        },
    };
}

function register(router, { state }) {
    const auth = { auth: true };
    const printerOf = (ctx) => scope.record(ctx, state, state.printers.find((p) => String(p.id) === ctx.params.id), 'Printer');

    router.get('/api/printer/getAllPrinters', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        return ok(state.printers.filter((p) => p.storeId === ctx.query.storeId), 'Printers fetched successfully');
    }, auth);
    router.post('/api/printer/addPrinter', (ctx) => {
        const refused = scope.store(ctx, state, ctx.body.storeId);
        if (refused) return refused;
        const p = printerFrom(ctx.body, state.nextPrinterId++, new Date().toISOString());
        state.printers.push(p);
        return ok(p, 'Printer added');
    }, auth);
    router.put('/api/printer/editPrinter/:id', (ctx) => {
        const found = printerOf(ctx);
        if (found.reply) return found.reply;
        const old = found.record;
        // A record stays with its store.
        const refused = scope.store(ctx, state, ctx.body.storeId);
        if (refused) return refused;
        const i = state.printers.indexOf(old);
        state.printers[i] = { ...printerFrom({ ...ctx.body, storeId: old.storeId }, old.id, old.createdAt), status: old.status,
            updatedAt: new Date().toISOString() };
        return ok(state.printers[i], 'Printer updated');
    }, auth);
    router.delete('/api/printer/deletePrinter/:id', (ctx) => {
        const found = printerOf(ctx);
        if (found.reply) return found.reply;
        state.printers.splice(state.printers.indexOf(found.record), 1);
        return ok(null, 'Printer deleted');
    }, auth);
    router.get('/api/printer/getPrinterItemsByKotId', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        const kot = (state.kots ?? []).find((k) => String(k.id) === ctx.query.kotId && k.storeId === ctx.query.storeId);
        return ok(kot ? [kotShare(state, kot)] : [], 'Printer items fetched');
    }, auth);
    router.get('/api/printer/getPrinterItemsByOrderId', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        const storeId = ctx.query.storeId;
        const kots = (state.kots ?? []).filter((k) => String(k.orderId) === ctx.query.orderId && k.storeId === storeId);
        if (kots.length) return ok(kots.map((k) => kotShare(state, k)), 'Printer items fetched');
        // An order billed without tickets goes to the kitchen printer as one share of its lines.
        const order = (state.orders ?? []).find((o) => String(o.id) === ctx.query.orderId && o.storeId === storeId);
        if (!order || !Array.isArray(order.orderProducts) || !order.orderProducts.length) return ok([], 'Printer items fetched');
        const items = order.orderProducts.map((l) => ({ name: l.productName, productId: l.productId, variantId: l.variantId,
            quantity: l.quantity, unit: l.unit, unitName: l.unitName, addOns: l.addOnItems ?? [], remark: l.remark }));
        const share = kotShare(state, { id: null, kotNo: null, tableNo: order.tableNo ?? null, tableId: order.tableId ?? null,
            remarks: order.remarks ?? '', createdAt: order.createdAt, createdByName: order.createdByName ?? null,
            storeId: order.storeId, kotItems: JSON.stringify(items) });
        return ok(share.printerId == null ? [] : [share], 'Printer items fetched');
    }, auth);
}

module.exports = { register, seed, STORE_ID };
