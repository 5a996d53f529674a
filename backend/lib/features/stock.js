'use strict';
// Batches at the sale and serial numbers: the available batches and serial numbers of a product, the
// check of a typed serial number, manual and bulk serial numbers, linking them to batches, deleting
// batches and serial numbers. Batches live in the catalogue module's `batches` collection.

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');
const { SERIAL_PRODUCT_ID } = require('./catalog');
const scope = require('../scope');

const CREATED = '2024-04-01T09:30:00.000Z';

// The serial-tracked product's units on the shelf, not linked to a batch.
function seed() {
    const serialNumbers = Array.from({ length: 5 }, (_, i) => ({
        id: i + 1, serialNumber: `GLF-${1001 + i}`, productId: SERIAL_PRODUCT_ID, variantId: null, batchId: null,
        storeId: STORE_ID, status: 'AVAILABLE', imei: null, macAddress: null, purchasePrice: 20,
        createdAt: CREATED, updatedAt: CREATED,
    }));
    return { serialNumbers };
}

function serialOut(s, state) {
    const batch = s.batchId ? state.batches.find((b) => b.id === s.batchId) : null;
    return { ...s, batch: batch ? { id: batch.id, batchNumber: batch.batchNumber } : null };
}

function register(router, { state }) {
    const auth = { auth: true };
    const now = () => new Date().toISOString();
    const available = (s) => s.status === 'AVAILABLE';
    const own = (ctx, record, what) => scope.record(ctx, state, record, what);
    const productOf = (ctx, id) => own(ctx, state.products.find((p) => p.id === Number(id)), 'Product');
    const serialOf = (ctx, id) => own(ctx, state.serialNumbers.find((s) => s.id === Number(id)), 'Serial number');
    const batchOf = (ctx, id) => own(ctx, state.batches.find((b) => b.id === Number(id)), 'Batch');

    // The product's batches that still hold stock (a variant's when one is named).
    const availableBatches = (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        const found = productOf(ctx, ctx.params.productId);
        if (found.reply) return found.reply;
        const variantId = ctx.params.variantId === undefined ? null : Number(ctx.params.variantId);
        const list = state.batches.filter((b) => b.productId === found.record.id && b.storeId === ctx.query.storeId
            && (variantId === null || b.variantId === variantId) && b.availableQuantity > 0).map(({ history, ...b }) => b);
        return ok(list, 'Available batches');
    };
    router.get('/api/batch-selection/available/:productId', availableBatches, auth);
    router.get('/api/batch-selection/available/:productId/:variantId', availableBatches, auth);

    router.get('/api/serial-numbers/available/product/:productId', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        const found = productOf(ctx, ctx.params.productId);
        if (found.reply) return found.reply;
        const variantId = ctx.query.variantId ? Number(ctx.query.variantId) : null;
        const list = state.serialNumbers.filter((s) => s.productId === found.record.id && s.storeId === ctx.query.storeId
            && available(s) && !s.batchId && (variantId === null || s.variantId === variantId))
            .map((s) => ({ id: s.id, serialNumber: s.serialNumber }));
        return ok(list, 'Available serial numbers');
    }, auth);
    router.get('/api/serial-numbers/available/batch/:batchId', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        const batch = batchOf(ctx, ctx.params.batchId);
        if (batch.reply) return batch.reply;
        const list = state.serialNumbers.filter((s) => s.batchId === batch.record.id && available(s))
            .map((s) => ({ id: s.id, serialNumber: s.serialNumber }));
        return ok(list, 'Available serial numbers');
    }, auth);
    router.post('/api/serial-numbers/validate', (ctx) => {
        const body = ctx.body;
        const found = productOf(ctx, body.productId);
        if (found.reply) return found.reply;
        const s = state.serialNumbers.find((x) => x.serialNumber === body.serialNumber && x.productId === body.productId
            && x.storeId === found.record.storeId);
        if (!s) return ok({ isValid: false, belongsToBatch: false, message: 'Serial number not found for this product' }, 'Validated');
        if (!available(s)) return ok({ isValid: false, belongsToBatch: false, message: 'Serial number is not available' }, 'Validated');
        if (body.variantId !== undefined && s.variantId !== null && s.variantId !== body.variantId) {
            return ok({ isValid: false, belongsToBatch: false, message: 'Serial number belongs to another variant' }, 'Validated');
        }
        const batch = s.batchId ? state.batches.find((b) => b.id === s.batchId) : null;
        return ok({
            isValid: true,
            belongsToBatch: body.batchId === undefined || s.batchId === body.batchId,
            serialInfo: { id: s.id, hasBatch: Boolean(batch), batchNumber: batch ? batch.batchNumber : null },
        }, 'Validated');
    }, auth);

    router.get('/api/serial-numbers/by-product', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        const found = productOf(ctx, ctx.query.productId);
        if (found.reply) return found.reply;
        return ok(state.serialNumbers.filter((s) => s.productId === found.record.id && s.storeId === ctx.query.storeId)
            .map((s) => serialOut(s, state)), 'Serial numbers');
    }, auth);
    router.post('/api/serial-numbers/create-manual', (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        const found = productOf(ctx, body.productId);
        if (found.reply) return found.reply;
        if (!body.serialNumber.trim()) return fail(400, 'serialNumber is required');
        if (state.serialNumbers.some((s) => s.serialNumber === body.serialNumber && s.storeId === body.storeId)) {
            return fail(409, 'Serial number already exists');
        }
        const s = {
            id: state.nextId('serialNumbers'), serialNumber: body.serialNumber, productId: body.productId, variantId: null,
            batchId: null, storeId: body.storeId, status: 'AVAILABLE', imei: body.imei ?? null, macAddress: body.macAddress ?? null,
            purchasePrice: body.purchasePrice ?? null, createdAt: now(), updatedAt: now(),
        };
        state.serialNumbers.push(s);
        return ok(serialOut(s, state), 'Serial number created');
    }, auth);
    router.post('/api/serial-numbers/bulk-generate', (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        const found = productOf(ctx, body.productId);
        if (found.reply) return found.reply;
        if (body.count < 1) return fail(400, 'count must be 1 or more');
        const created = [];
        const errors = [];
        for (let i = 1; i <= body.count; i += 1) {
            const serialNumber = `${body.prefix}${String(i).padStart(4, '0')}`;
            if (state.serialNumbers.some((s) => s.serialNumber === serialNumber && s.storeId === body.storeId)) {
                errors.push({ serialNumber, message: 'already exists' });
                continue;
            }
            const s = {
                id: state.nextId('serialNumbers'), serialNumber, productId: body.productId, variantId: null, batchId: null,
                storeId: body.storeId, status: 'AVAILABLE', imei: null, macAddress: null, purchasePrice: null,
                createdAt: now(), updatedAt: now(),
            };
            state.serialNumbers.push(s);
            created.push(serialOut(s, state));
        }
        return ok({ created, createdCount: created.length, failedCount: errors.length, errors }, 'Serial numbers generated');
    }, auth);
    router.delete('/api/serial-numbers/delete/:id', (ctx) => {
        const found = serialOf(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        state.serialNumbers.splice(state.serialNumbers.indexOf(found.record), 1);
        return ok(null, 'Serial number deleted');
    }, auth);
    router.post('/api/serial-numbers/link-batch', (ctx) => {
        const s = serialOf(ctx, ctx.body.serialId);
        if (s.reply) return s.reply;
        const batch = batchOf(ctx, ctx.body.batchId);
        if (batch.reply) return batch.reply;
        if (batch.record.productId !== s.record.productId) return fail(400, 'The batch is of another product');
        s.record.batchId = batch.record.id;
        s.record.updatedAt = now();
        return ok(serialOut(s.record, state), 'Serial number linked');
    }, auth);
    router.post('/api/serial-numbers/unlink-batch', (ctx) => {
        const s = serialOf(ctx, ctx.body.serialId);
        if (s.reply) return s.reply;
        s.record.batchId = null;
        s.record.updatedAt = now();
        return ok(serialOut(s.record, state), 'Serial number unlinked');
    }, auth);
    router.delete('/api/batch/delete/:id', (ctx) => {
        const batch = batchOf(ctx, ctx.params.id);
        if (batch.reply) return batch.reply;
        state.batches.splice(state.batches.indexOf(batch.record), 1);
        for (const s of state.serialNumbers) if (s.batchId === batch.record.id) s.batchId = null;
        return ok(null, 'Batch deleted');
    }, auth);
}

module.exports = { register, seed };
