'use strict';
// Batches at the sale and serial numbers: the available batches and serial numbers of a product, the
// check of a typed serial number, manual and bulk serial numbers, linking them to batches, deleting
// batches and serial numbers. Batches live in the catalogue module's `batches` collection.

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');
const { SERIAL_PRODUCT_ID } = require('./catalog');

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

function objectBody(ctx) {
    const body = ctx.body;
    return body && typeof body === 'object' && !Array.isArray(body) ? body : {};
}

function serialOut(s, state) {
    const batch = s.batchId ? state.batches.find((b) => b.id === s.batchId) : null;
    return { ...s, batch: batch ? { id: batch.id, batchNumber: batch.batchNumber } : null };
}

function register(router, { state }) {
    const auth = { auth: true };
    const now = () => new Date().toISOString();
    const serialById = (id) => state.serialNumbers.find((s) => s.id === Number(id));
    const available = (s) => s.status === 'AVAILABLE';

    const availableBatches = (ctx) => {
        const productId = Number(ctx.params.productId);
        const variantId = ctx.params.variantId === undefined ? null : Number(ctx.params.variantId);
        const list = state.batches.filter((b) => b.productId === productId && (variantId === null || b.variantId === variantId)
            && b.availableQuantity > 0).map(({ history, ...b }) => b);
        return ok(list, 'Available batches');
    };
    router.get('/api/batch-selection/available/:productId', availableBatches, auth);
    router.get('/api/batch-selection/available/:productId/:variantId', availableBatches, auth);

    router.get('/api/serial-numbers/available/product/:productId', (ctx) => {
        const productId = Number(ctx.params.productId);
        const variantId = ctx.query.variantId ? Number(ctx.query.variantId) : null;
        const list = state.serialNumbers.filter((s) => s.productId === productId && available(s) && !s.batchId
            && (variantId === null || s.variantId === variantId)).map((s) => ({ id: s.id, serialNumber: s.serialNumber }));
        return ok(list, 'Available serial numbers');
    }, auth);
    router.get('/api/serial-numbers/available/batch/:batchId', (ctx) => {
        const batchId = Number(ctx.params.batchId);
        const list = state.serialNumbers.filter((s) => s.batchId === batchId && available(s))
            .map((s) => ({ id: s.id, serialNumber: s.serialNumber }));
        return ok(list, 'Available serial numbers');
    }, auth);
    router.post('/api/serial-numbers/validate', (ctx) => {
        const body = objectBody(ctx);
        if (typeof body.serialNumber !== 'string' || !Number.isInteger(body.productId)) return fail(400, 'validation failed: serialNumber and productId are required');
        const s = state.serialNumbers.find((x) => x.serialNumber === body.serialNumber && x.productId === body.productId);
        if (!s) return ok({ isValid: false, belongsToBatch: false, message: 'Serial number not found for this product' }, 'Validated');
        if (!available(s)) return ok({ isValid: false, belongsToBatch: false, message: 'Serial number is not available' }, 'Validated');
        const batch = s.batchId ? state.batches.find((b) => b.id === s.batchId) : null;
        return ok({
            isValid: true,
            belongsToBatch: body.batchId === undefined || s.batchId === body.batchId,
            serialInfo: { id: s.id, hasBatch: Boolean(batch), batchNumber: batch ? batch.batchNumber : null },
        }, 'Validated');
    }, auth);

    router.get('/api/serial-numbers/by-product', (ctx) => {
        const productId = Number(ctx.query.productId);
        return ok(state.serialNumbers.filter((s) => s.productId === productId).map((s) => serialOut(s, state)), 'Serial numbers');
    }, auth);
    router.post('/api/serial-numbers/create-manual', (ctx) => {
        const body = objectBody(ctx);
        if (typeof body.serialNumber !== 'string' || !body.serialNumber.trim()) return fail(400, 'serialNumber is required');
        if (!Number.isInteger(body.productId)) return fail(400, 'productId is required');
        if (state.serialNumbers.some((s) => s.serialNumber === body.serialNumber && s.storeId === (body.storeId ?? STORE_ID))) {
            return fail(409, 'Serial number already exists');
        }
        const s = {
            id: state.nextId('serialNumbers'), serialNumber: body.serialNumber, productId: body.productId, variantId: body.variantId ?? null,
            batchId: null, storeId: body.storeId ?? STORE_ID, status: 'AVAILABLE', imei: body.imei ?? null, macAddress: body.macAddress ?? null,
            purchasePrice: body.purchasePrice ?? null, createdAt: now(), updatedAt: now(),
        };
        state.serialNumbers.push(s);
        return ok(serialOut(s, state), 'Serial number created');
    }, auth);
    router.post('/api/serial-numbers/bulk-generate', (ctx) => {
        const body = objectBody(ctx);
        if (typeof body.prefix !== 'string' || !Number.isInteger(body.count) || body.count < 1) return fail(400, 'prefix and count are required');
        const created = [];
        const errors = [];
        for (let i = 1; i <= body.count; i += 1) {
            const serialNumber = `${body.prefix}${String(i).padStart(4, '0')}`;
            if (state.serialNumbers.some((s) => s.serialNumber === serialNumber)) {
                errors.push({ serialNumber, message: 'already exists' });
                continue;
            }
            const s = {
                id: state.nextId('serialNumbers'), serialNumber, productId: body.productId, variantId: null, batchId: null,
                storeId: body.storeId ?? STORE_ID, status: 'AVAILABLE', createdAt: now(), updatedAt: now(),
            };
            state.serialNumbers.push(s);
            created.push(s);
        }
        return ok({ created, createdCount: created.length, failedCount: errors.length, errors }, 'Serial numbers generated');
    }, auth);
    router.delete('/api/serial-numbers/delete/:id', (ctx) => {
        const i = state.serialNumbers.findIndex((s) => s.id === Number(ctx.params.id));
        if (i < 0) return fail(404, 'Serial number not found');
        state.serialNumbers.splice(i, 1);
        return ok(null, 'Serial number deleted');
    }, auth);
    router.post('/api/serial-numbers/link-batch', (ctx) => {
        const { serialId, batchId } = objectBody(ctx);
        const s = serialById(serialId);
        if (!s) return fail(404, 'Serial number not found');
        if (!state.batches.some((b) => b.id === batchId)) return fail(404, 'Batch not found');
        s.batchId = batchId;
        s.updatedAt = now();
        return ok(serialOut(s, state), 'Serial number linked');
    }, auth);
    router.post('/api/serial-numbers/unlink-batch', (ctx) => {
        const s = serialById(objectBody(ctx).serialId);
        if (!s) return fail(404, 'Serial number not found');
        s.batchId = null;
        s.updatedAt = now();
        return ok(serialOut(s, state), 'Serial number unlinked');
    }, auth);
    router.delete('/api/batch/delete/:id', (ctx) => {
        const i = state.batches.findIndex((b) => b.id === Number(ctx.params.id));
        if (i < 0) return fail(404, 'Batch not found');
        state.batches.splice(i, 1);
        for (const s of state.serialNumbers) if (s.batchId === Number(ctx.params.id)) s.batchId = null;
        return ok(null, 'Batch deleted');
    }, auth);
}

module.exports = { register, seed };
