'use strict';
// Purchases of the demo store: create (stock moved once per line, the supplier's due booked), edit, delete,
// one by id and the paged list by date; and the file upload that bills and attachments go through.

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');

function seed() {
    return {
        purchases: [
            { id: 41, storeId: STORE_ID, supplierId: 'sup-1', amount: 2000, amountPaid: 0, discount: 0, discountValue: 0,
              discountType: 'amount', items: [{ productName: 'Basmati Rice', productId: 4, variantId: null, quantity: 20,
                  taxRate: '5.0', mrp: 95, purchasePrice: 95, totalPrice: 1995, unitPrice: 95, lineTotal: 1995 }],
              otherCharges: [], paymentMode: 'CASH', remark: 'Purchase due', purchaseDate: '2024-04-01',
              originalInvoiceNumber: 'FF-1001', purchaseInvoiceNumber: 'PO-41', attachment: null, referenceNo: null,
              createdById: 1, createdByName: 'asha', editedById: null, editedByName: null,
              createdAt: '2024-04-01T10:00:00.000Z', updatedAt: '2024-04-01T10:00:00.000Z', deletedAt: null,
              itemTotal: '1900', totalTax: '95' },
        ],
        uploads: [],
    };
}

function objectBody(ctx) {
    const body = ctx.body;
    return body && typeof body === 'object' && !Array.isArray(body) ? body : {};
}

function register(router, { state }) {
    const auth = { auth: true };
    const now = () => new Date().toISOString();
    const storeOf = (ctx) => ctx.query.storeId || STORE_ID;
    const supplierOf = (id) => (state.suppliers || []).find((s) => s.id === id) ?? null;
    const withSupplier = (p) => {
        const s = supplierOf(p.supplierId);
        return { ...p, supplier: s ? { id: s.id, name: s.name, mobile: s.mobile, storeId: s.storeId, email: s.email ?? null,
            remark: s.remark ?? null, companyName: s.companyName ?? null, pan: s.pan ?? null, billAddress: s.billAddress ?? null,
            status: s.status ?? null, gst: s.gst ?? null, addressLine1: s.addressLine1 ?? null, addressLine2: s.addressLine2 ?? null,
            pincode: s.pincode ?? null, city: s.city ?? null, state: s.state ?? null, profileImg: null,
            dueAmount: s.dueAmount ?? null, createdAt: s.createdAt ?? null, updatedAt: s.updatedAt ?? null, deletedAt: null } : null };
    };
    const validLines = (products) => Array.isArray(products) && products.every((l) => l && typeof l === 'object'
        && Number.isInteger(l.productId) && Number.isInteger(l.quantity) && l.quantity > 0);

    // Stock of each line moves by its quantity (a variant line moves its variant).
    function moveStock(lines, sign, purchaseId) {
        for (const l of lines) {
            const p = state.products.find((x) => x.id === Number(l.productId) && !x.deletedAt);
            if (!p) continue;
            let current;
            if (l.variantId) {
                const v = (p.variants || []).find((x) => x.id === Number(l.variantId));
                if (!v) continue;
                v.currentStockCount = (Number(v.currentStockCount) || 0) + sign * l.quantity;
                current = v.currentStockCount;
            } else {
                p.currentStockCount = (Number(p.currentStockCount) || 0) + sign * l.quantity;
                current = p.currentStockCount;
            }
            p.updatedAt = now();
            (state.stockHistory || []).push({
                id: (state.stockHistory || []).length + 1, productId: p.id, variantId: l.variantId ?? null, addonId: null,
                currentStockCount: current, stockCount: l.quantity, type: sign > 0 ? 'ADD' : 'REMOVE', stockAddedOn: now(),
                product: { id: p.id, name: p.name }, variant: null, purchaseId, orderId: null,
            });
        }
    }
    function lineOut(l) {
        const price = typeof l.purchasePrice === 'number' ? l.purchasePrice : 0;
        const out = { productName: l.productName ?? null, productId: l.productId, variantId: l.variantId ?? null,
            quantity: l.quantity, taxRate: String(l.taxRate ?? '0.0'), mrp: l.mrp ?? null, purchasePrice: l.purchasePrice ?? null,
            totalPrice: l.totalPrice ?? null, unitPrice: price, lineTotal: l.totalPrice ?? null, hsn_sac: l.hsn_sac ?? null };
        for (const k of ['batchNumber', 'expiryDate', 'manufacturingDate', 'serialNumbers']) if (l[k] !== undefined) out[k] = l[k];
        return out;
    }
    function amountOf(body, lines) {
        const sum = lines.reduce((s, l) => s + (typeof l.totalPrice === 'number' ? l.totalPrice : 0), 0);
        const charges = (body.otherCharges || []).reduce((s, c) => s + (Number(c.amount) || 0), 0);
        return lines.length ? sum + charges - (Number(body.discount) || 0) : Number(body.totalItemsAmount) || 0;
    }
    function bookDue(purchase, delta) {
        if (!purchase.supplierId || !state.supplierDues || delta === 0) return;
        state.supplierDues.push({ id: state.nextId('supplierDues'), supplierId: purchase.supplierId, storeId: purchase.storeId,
            amount: delta, type: delta > 0 ? 'CREDIT' : 'DEBIT', purchaseId: purchase.id, paymentMethod: 'CREDIT',
            remark: 'Purchase due', attachment: null, dueDate: purchase.purchaseDate, createdAt: now(), updatedAt: now(), deletedAt: null });
    }

    router.post('/api/purchase', (ctx) => {
        const body = objectBody(ctx);
        if (!validLines(body.products)) return fail(400, 'Every line needs a product and a whole quantity above 0');
        if (typeof body.supplierId !== 'string' || !supplierOf(body.supplierId)) return fail(400, 'Invalid supplier');
        const lines = body.products.map(lineOut);
        const p = { id: state.nextId('purchases'), storeId: body.storeId || STORE_ID, supplierId: body.supplierId,
            amount: amountOf(body, lines), amountPaid: Number(body.amountPaid) || 0, discount: Number(body.discount) || 0,
            discountValue: body.discountValue ?? null, discountType: body.discountType ?? 'amount', items: lines,
            otherCharges: Array.isArray(body.otherCharges) ? body.otherCharges : [], paymentMode: body.paymentMode ?? 'CASH',
            remark: body.remark ?? '', purchaseDate: body.purchaseDate ?? now().slice(0, 10),
            originalInvoiceNumber: body.originalInvoiceNumber ?? null, purchaseInvoiceNumber: body.purchaseInvoiceNumber ?? null,
            attachment: body.attachment ?? null, referenceNo: null, createdById: 1, createdByName: 'owner', editedById: null,
            editedByName: null, createdAt: now(), updatedAt: now(), deletedAt: null,
            itemTotal: String(body.itemTotal ?? body.totalItemsAmount ?? 0), totalTax: String(body.totalTax ?? body.totalTaxAmount ?? 0) };
        state.purchases.push(p);
        moveStock(lines, 1, p.id);
        bookDue(p, p.amount - p.amountPaid);
        return ok(withSupplier(p), 'Purchase created successfully');
    }, auth);

    router.put('/api/purchase/edit', (ctx) => {
        const body = objectBody(ctx);
        const p = state.purchases.find((x) => String(x.id) === String(body.purchaseId) && !x.deletedAt);
        if (!p) return fail(404, 'Purchase not found');
        if (!validLines(body.products)) return fail(400, 'Every line needs a product and a whole quantity above 0');
        const lines = body.products.map(lineOut);
        moveStock(p.items, -1, p.id);
        moveStock(lines, 1, p.id);
        const before = p.amount - p.amountPaid;
        Object.assign(p, { supplierId: body.supplierId || p.supplierId, items: lines, amount: amountOf(body, lines),
            amountPaid: Number(body.amountPaid) || 0, discount: Number(body.discount) || 0, discountValue: body.discountValue ?? null,
            discountType: body.discountType ?? p.discountType, otherCharges: body.otherCharges || [], paymentMode: body.paymentMode ?? p.paymentMode,
            remark: body.remark ?? p.remark, purchaseDate: body.purchaseDate ?? p.purchaseDate,
            originalInvoiceNumber: body.originalInvoiceNumber ?? null, purchaseInvoiceNumber: body.purchaseInvoiceNumber ?? null,
            attachment: body.attachment ?? null, totalTax: String(body.totalTaxAmount ?? p.totalTax),
            editedById: 1, editedByName: 'owner', updatedAt: now() });
        bookDue(p, (p.amount - p.amountPaid) - before);
        return ok(withSupplier(p), 'Purchase updated successfully');
    }, auth);

    router.get('/api/purchase/:id', (ctx) => {
        const p = state.purchases.find((x) => String(x.id) === ctx.params.id && !x.deletedAt);
        return p ? ok(withSupplier(p), 'Purchase') : fail(404, 'Purchase not found');
    }, auth);

    router.delete('/api/purchase/:id', (ctx) => {
        const p = state.purchases.find((x) => String(x.id) === ctx.params.id && !x.deletedAt);
        if (!p) return fail(404, 'Purchase not found');
        p.deletedAt = now();
        moveStock(p.items, -1, p.id);
        return ok(null, 'Purchase deleted successfully');
    }, auth);

    router.get('/api/purchase', (ctx) => {
        const keyword = String(ctx.query.keyword || '').toLowerCase();
        const page = Math.max(1, Number(ctx.query.page) || 1);
        const size = Math.max(1, Math.min(100, Number(ctx.query.pageSize) || 20));
        const list = state.purchases.filter((p) => p.storeId === storeOf(ctx) && !p.deletedAt).map(withSupplier)
            .filter((p) => !keyword || [p.supplier && p.supplier.name, p.purchaseInvoiceNumber, p.originalInvoiceNumber, String(p.id)]
                .some((t) => String(t || '').toLowerCase().includes(keyword)))
            .sort((a, b) => String(b.purchaseDate).localeCompare(String(a.purchaseDate)) || b.id - a.id);
        const slice = list.slice((page - 1) * size, page * size);
        const data = {};
        for (const p of slice) (data[String(p.purchaseDate).slice(0, 10)] = data[String(p.purchaseDate).slice(0, 10)] || []).push(p);
        return ok({ totalPages: Math.max(1, Math.ceil(list.length / size)), currentPage: page, totalPeriodCount: list.length,
            totalPeriodAmount: list.reduce((s, p) => s + (Number(p.amount) || 0), 0), data }, 'Purchases');
    }, auth);

    router.post('/api/uploadFiles', (ctx) => {
        const body = objectBody(ctx);
        const files = Object.entries(body).filter(([, v]) => v && typeof v === 'object' && typeof v.filename === 'string');
        if (files.length === 0) return fail(400, 'No file');
        const data = files.map(([, f]) => {
            const safe = f.filename.replace(/[^A-Za-z0-9._-]/g, '_');
            const path = `uploads/${state.uploads.length + 1}-${safe}`;
            state.uploads.push({ path, size: f.size, contentType: f.contentType });
            return { path };
        });
        return ok(data, 'Uploaded');
    }, auth);
}

module.exports = { register, seed };
