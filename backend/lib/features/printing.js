'use strict';
// The store's saved printers and the per-printer split of kitchen tickets. Printers live in memory per
// store; the split names the first saved printer of the store assigned "KOT".

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');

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
    p.assignedOperations = Array.isArray(body.assignedOperations) ? body.assignedOperations : [];
    p.categories = Array.isArray(body.categories) ? body.categories.map((c) => Number(c)).filter(Number.isInteger) : [];
    return p;
}

function kotShare(state, kot) {
    const printer = state.printers.find((p) => p.storeId === kot.storeId && (p.assignedOperations ?? []).includes('KOT'));
    let items = [];
    try { items = JSON.parse(kot.kotItems ?? '[]'); } catch { items = []; }
    return {
        printerId: printer ? printer.id : null, name: printer?.name ?? null, type: printer?.type ?? null,
        address: printer?.address ?? null, paperSize: printer?.paperSize ?? null,
        items: items.map((i) => ({
            productId: i.productId ?? 0, productName: i.name ?? null, variantId: i.variantId ?? 0, variantName: null,
            quantity: i.quantity ?? null, unit: i.unit ?? null, unitName: i.unitName ?? null, addons: i.addOns ?? [],
            remark: i.remark ?? null, productCategoryId: 0,
        })),
        kotDetails: {
            kotId: kot.id, kotNo: kot.kotNo, tableNo: kot.tableNo == null ? null : String(kot.tableNo),
            tableId: kot.tableId ?? null, remarks: kot.remarks ?? '', createdAt: kot.createdAt,
            createdByName: kot.createdByName ?? null,
        },
    };
}

function register(router, { state }) {
    const auth = { auth: true };
    router.get('/api/printer/getAllPrinters', (ctx) => {
        const storeId = String(ctx.query.storeId ?? '');
        return ok(state.printers.filter((p) => p.storeId === storeId), 'Printers fetched successfully');
    }, auth);
    router.post('/api/printer/addPrinter', (ctx) => {
        const body = ctx.body ?? {};
        if (!body.storeId) return fail(400, 'storeId is required');
        const p = printerFrom(body, state.nextPrinterId++, new Date().toISOString());
        state.printers.push(p);
        return ok(p, 'Printer added');
    }, auth);
    router.put('/api/printer/editPrinter/:id', (ctx) => {
        const i = state.printers.findIndex((p) => String(p.id) === ctx.params.id);
        if (i < 0) return fail(404, 'Printer not found');
        const old = state.printers[i];
        state.printers[i] = { ...printerFrom(ctx.body ?? {}, old.id, old.createdAt), status: old.status, updatedAt: new Date().toISOString() };
        return ok(state.printers[i], 'Printer updated');
    }, auth);
    router.delete('/api/printer/deletePrinter/:id', (ctx) => {
        const i = state.printers.findIndex((p) => String(p.id) === ctx.params.id);
        if (i < 0) return fail(404, 'Printer not found');
        state.printers.splice(i, 1);
        return ok(null, 'Printer deleted');
    }, auth);
    router.get('/api/printer/getPrinterItemsByKotId', (ctx) => {
        const kot = (state.kots ?? []).find((k) => String(k.id) === String(ctx.query.kotId));
        return ok(kot ? [kotShare(state, kot)] : [], 'Printer items fetched');
    }, auth);
    router.get('/api/printer/getPrinterItemsByOrderId', (ctx) => {
        const kots = (state.kots ?? []).filter((k) => String(k.orderId) === String(ctx.query.orderId));
        if (kots.length) return ok(kots.map((k) => kotShare(state, k)), 'Printer items fetched');
        // An order billed without tickets goes to the kitchen printer as one share of its lines.
        const order = (state.orders ?? []).find((o) => String(o.id) === String(ctx.query.orderId));
        if (!order || !Array.isArray(order.orderProducts) || !order.orderProducts.length) return ok([], 'Printer items fetched');
        const items = order.orderProducts.map((l) => ({ name: l.productName, productId: l.productId, variantId: l.variantId,
            quantity: String(l.quantity), unit: l.unit, unitName: l.unitName, addOns: l.addOnItems ?? [], remark: l.remark }));
        const share = kotShare(state, { id: null, kotNo: null, tableNo: order.tableNo ?? null, tableId: order.tableId ?? null,
            remarks: order.remarks ?? '', createdAt: order.createdAt, createdByName: order.createdByName ?? null,
            storeId: order.storeId, kotItems: JSON.stringify(items) });
        return ok(share.printerId == null ? [] : [share], 'Printer items fetched');
    }, auth);
}

module.exports = { register, seed, STORE_ID };
