'use strict';
// The store's saved printers and the per-printer split of kitchen tickets (by the printers' product
// categories, kotShares). Printers live in memory per store.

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

function kotLines(kot) {
    let items = Array.isArray(kot.kotItems) ? kot.kotItems : [];
    if (typeof kot.kotItems === 'string') {
        try { items = JSON.parse(kot.kotItems); } catch { items = []; }
    }
    return items;
}

function shareOf(printer, lines, kot, categoryOf) {
    return {
        printerId: printer ? printer.id : null, name: printer?.name ?? null, type: printer?.type ?? null,
        address: printer?.address ?? null, paperSize: printer?.paperSize ?? null,
        items: lines.map((i) => ({
            productId: whole(i.productId) ?? 0, productName: i.name ?? null, variantId: whole(i.variantId) ?? 0, variantName: null,
            quantity: whole(i.quantity), unit: number(i.unit), unitName: i.unitName ?? null,
            addons: (i.addOns ?? i.addons ?? []).filter((a) => a && typeof a === 'object').map((a) => ({ ...a, name: a.name ?? null, quantity: whole(a.quantity) })),
            remark: i.remark ?? null, productCategoryId: categoryOf(i),
        })),
        kotDetails: {
            kotId: kot.id, kotNo: kot.kotNo, tableNo: kot.tableNo == null ? null : String(kot.tableNo),
            tableId: whole(kot.tableId), remarks: kot.remarks ?? '', createdAt: kot.createdAt,
            createdByName: kot.createdByName ?? null,
        },
    };
}

// A ticket split by the store's printers assigned "KOT", as the server does: a printer with product categories
// takes the lines of those categories; the lines none of them takes go to each kitchen printer without
// categories, or to the first kitchen printer when every one has categories, so no line is left out. A printer
// that takes no line gets no share; without a kitchen printer the one share names none.
function kotShares(state, kot) {
    const lines = kotLines(kot);
    const categoryOf = (i) => whole((state.products ?? []).find((p) => String(p.id) === String(i.productId))?.productCategoryId) ?? 0;
    const kitchen = state.printers.filter((p) => p.storeId === kot.storeId && (p.assignedOperations ?? []).includes('KOT'));
    if (!kitchen.length) return [shareOf(null, lines, kot, categoryOf)];
    const ruled = kitchen.filter((p) => (p.categories ?? []).length);
    const taken = new Set();
    const shares = ruled.map((p) => {
        const mine = lines.filter((i) => p.categories.includes(categoryOf(i)));
        mine.forEach((i) => taken.add(i));
        return [p, mine];
    });
    const rest = lines.filter((i) => !taken.has(i));
    const open = kitchen.filter((p) => !(p.categories ?? []).length);
    for (const p of open.length ? open : [kitchen[0]]) {
        const at = shares.find(([q]) => q === p);
        if (at) at[1] = lines.filter((i) => at[1].includes(i) || rest.includes(i));
        else shares.push([p, rest]);
    }
    return kitchen.map((p) => shares.find(([q]) => q === p)).filter((s) => s && s[1].length)
        .map(([p, mine]) => shareOf(p, mine, kot, categoryOf));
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
        return ok(kot ? kotShares(state, kot) : [], 'Printer items fetched');
    }, auth);
    router.get('/api/printer/getPrinterItemsByOrderId', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        const storeId = ctx.query.storeId;
        const kots = (state.kots ?? []).filter((k) => String(k.orderId) === ctx.query.orderId && k.storeId === storeId);
        if (kots.length) return ok(kots.flatMap((k) => kotShares(state, k)), 'Printer items fetched');
        // An order billed without tickets goes to the kitchen printer as one share of its lines.
        const order = (state.orders ?? []).find((o) => String(o.id) === ctx.query.orderId && o.storeId === storeId);
        if (!order || !Array.isArray(order.orderProducts) || !order.orderProducts.length) return ok([], 'Printer items fetched');
        const items = order.orderProducts.map((l) => ({ name: l.productName, productId: l.productId, variantId: l.variantId,
            quantity: l.quantity, unit: l.unit, unitName: l.unitName, addOns: l.addOnItems ?? [], remark: l.remark }));
        const shares = kotShares(state, { id: null, kotNo: null, tableNo: order.tableNo ?? null, tableId: order.tableId ?? null,
            remarks: order.remarks ?? '', createdAt: order.createdAt, createdByName: order.createdByName ?? null,
            storeId: order.storeId, kotItems: JSON.stringify(items) });
        return ok(shares.filter((share) => share.printerId != null), 'Printer items fetched');
    }, auth);
}

module.exports = { register, seed, STORE_ID };
