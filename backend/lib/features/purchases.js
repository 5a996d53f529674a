'use strict';
// Purchases of the demo store: create (stock moved once per line, the supplier's due booked), edit, delete,
// one by id and the paged list by date; the file upload that bills and attachments go through; and supplier
// bill reading: an uploaded bill is "read" from a fixture (pending, then processing, then completed, each
// step told to the store's room), reviewed, matched to suppliers and products, and approved into a purchase.

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');

// An upload is recorded with its bytes (not enumerable: the state's JSON leaves them out), so the asset host
// serves the file back at its address.
function keepUpload(state, path, f) {
    const entry = { path, size: f.size, contentType: f.contentType };
    Object.defineProperty(entry, 'content', { value: f.content, enumerable: false });
    state.uploads.push(entry);
}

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
        parsedBills: [],
        mappingFeedback: [],
    };
}

// What the stand-in "reads" from every uploaded bill: the demo supplier's bill of four lines (one quantity a
// fraction). A file whose name holds "fail" cannot be read.
function fixtureParse() {
    const items = [
        { name: 'Basmati Rice', hsn_sac: '1006', quantity: 10, unit_price: 100, tax_rate: 5 },
        { name: 'Peanuts Salted', hsn_sac: '2008', quantity: 4, unit_price: 35, tax_rate: 12 },
        { name: 'Cola Bottle Crate', hsn_sac: '2202', quantity: 2, unit_price: 300, tax_rate: 18 },
        { name: 'Green Leaf Capsicum', hsn_sac: '0709', quantity: 2.5, unit_price: 50, tax_rate: 5 },
    ];
    const taxable = items.reduce((s, i) => s + i.quantity * i.unit_price, 0);
    const tax = items.reduce((s, i) => s + i.quantity * i.unit_price * i.tax_rate / 100, 0);
    return { invoice_number: 'FF-3001', invoice_date: '2026-12-15',
        seller: { name: 'Fresh Farms Traders', gstin: '29ABCDE1234F1Z5', contact: '+91 99887-76655', address: 'APMC Yard, Bengaluru' },
        buyer: { name: 'Demo Store' }, items,
        totals: { total_taxable_amount: taxable, total_tax_amount: Math.round(tax * 100) / 100,
            total_amount: Math.round((taxable + tax) * 100) / 100 } };
}

const words = (t) => String(t || '').toLowerCase().split(/[^a-z0-9]+/).filter(Boolean);
// The share of the candidate's words the text holds.
function likeness(text, candidate) {
    const have = new Set(words(text));
    const want = words(candidate);
    return want.length ? want.filter((w) => have.has(w)).length / want.length : 0;
}

function objectBody(ctx) {
    const body = ctx.body;
    return body && typeof body === 'object' && !Array.isArray(body) ? body : {};
}

function register(router, { state, live }) {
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
        return ok(withSupplier(createFrom(body)), 'Purchase created successfully');
    }, auth);

    function createFrom(body) {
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
        return p;
    }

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

    // ---- supplier bill reading ------------------------------------------------------------------
    const billOf = (ctx) => state.parsedBills.find((b) => String(b.id) === ctx.params.id && b.storeId === storeOf(ctx) && !b.deletedAt);
    const tell = (storeId, event, data) => { if (live()) live().emit(event, data, `store_${storeId}`); };
    // Pending, then processing, then completed (or failed), each step told to the store's room.
    function read(bill) {
        setTimeout(() => {
            if (bill.deletedAt || bill.status !== 'PENDING') return;
            bill.status = 'PROCESSING';
            bill.updatedAt = now();
            tell(bill.storeId, 'purchaseBillStatusUpdate', { parsedBillId: bill.id, status: 'PROCESSING', fileName: bill.fileName });
        }, 300);
        setTimeout(() => {
            if (bill.deletedAt || bill.status !== 'PROCESSING') return;
            bill.updatedAt = now();
            if (/fail/i.test(bill.fileName)) {
                bill.status = 'FAILED';
                bill.errorMessage = 'Could not read the bill';
                tell(bill.storeId, 'purchaseBillFailed', { billId: bill.id, fileName: bill.fileName, errorMessage: bill.errorMessage });
                return;
            }
            bill.status = 'COMPLETED';
            bill.parsedData = fixtureParse();
            tell(bill.storeId, 'purchaseBillCompleted', { billId: bill.id, fileName: bill.fileName, parsedData: bill.parsedData });
        }, 1200);
    }

    router.post('/api/purchase/upload-purchase-ai', (ctx) => {
        const body = objectBody(ctx);
        const storeId = storeOf(ctx);
        const files = Object.entries(body).filter(([k, v]) => /^files\[\d+\]$/.test(k) && v && typeof v === 'object' && typeof v.filename === 'string')
            .sort(([a], [b]) => Number(/\d+/.exec(a)[0]) - Number(/\d+/.exec(b)[0]));
        if (files.length === 0) return fail(400, 'No files uploaded');
        const made = files.map(([, f]) => {
            const safe = f.filename.replace(/[^A-Za-z0-9._-]/g, '_');
            const path = `uploads/bills/${state.uploads.length + 1}-${safe}`;
            keepUpload(state, path, f);
            const bill = { id: state.nextId('parsedBills'), storeId, fileName: f.filename, filePath: path, status: 'PENDING',
                parsedData: null, purchaseId: null, errorMessage: null, createdAt: now(), updatedAt: now(), deletedAt: null };
            state.parsedBills.push(bill);
            read(bill);
            return bill;
        });
        return ok({ bills: made.map((b) => ({ id: b.id, fileName: b.fileName, status: b.status })) }, 'Bills queued for processing');
    }, auth);

    router.get('/api/purchase/parsed-bills', (ctx) => {
        const page = Math.max(1, Number(ctx.query.page) || 1);
        const limit = Math.max(1, Math.min(100, Number(ctx.query.limit) || 20));
        const keyword = String(ctx.query.keyword || '').toLowerCase();
        const status = String(ctx.query.status || '').toUpperCase();
        const list = state.parsedBills.filter((b) => b.storeId === storeOf(ctx) && !b.deletedAt)
            .filter((b) => !status || b.status === status)
            .filter((b) => !keyword || [b.fileName, b.parsedData && b.parsedData.invoice_number].some((t) => String(t || '').toLowerCase().includes(keyword)))
            .sort((a, b) => b.id - a.id);
        const bills = list.slice((page - 1) * limit, page * limit);
        return ok({ bills, pagination: { total: list.length, page, totalPages: Math.max(1, Math.ceil(list.length / limit)) } }, 'Parsed bills');
    }, auth);

    router.get('/api/purchase/similar-products', (ctx) => {
        const limit = Math.max(1, Number(ctx.query.limit) || 3);
        const found = state.products.filter((p) => !p.deletedAt)
            .map((p) => ({ p, score: likeness(ctx.query.itemName, p.name) }))
            .filter((x) => x.score > 0).sort((a, b) => b.score - a.score).slice(0, limit)
            .map(({ p, score }) => ({ productId: p.id, variantId: null, productName: p.name, variantName: null,
                confidence: Math.round(score * 100) / 100, source: 'history' }));
        return ok(found, 'Similar products found');
    }, auth);

    router.get('/api/purchase/parsed-bills/:id/smart-suggestions', (ctx) => {
        const bill = billOf(ctx);
        if (!bill) return fail(404, 'Parsed bill not found');
        const limit = Math.max(1, Number(ctx.query.limit) || 8);
        const suggestions = state.products.filter((p) => !p.deletedAt)
            .map((p) => ({ p, score: likeness(ctx.query.itemName, p.name) }))
            .filter((x) => x.score > 0).sort((a, b) => b.score - a.score).slice(0, limit)
            .map(({ p, score }) => ({ productId: p.id, variantId: null, productName: p.name, variantName: null,
                confidence: Math.round(score * 90), reasons: ['name_similarity', 'supplier_history'], matching: { name: score } }));
        return ok({ billId: String(bill.id), itemName: String(ctx.query.itemName || ''), supplierId: String(ctx.query.supplierId || ''),
            suggestions }, 'Smart suggestions');
    }, auth);

    router.post('/api/purchase/mapping-feedback', (ctx) => {
        const body = objectBody(ctx);
        state.mappingFeedback.push({ ...body, storeId: storeOf(ctx), receivedAt: now() });
        return ok(null, 'Mapping feedback recorded successfully');
    }, auth);

    router.post('/api/suppliers/similar-suppliers', (ctx) => {
        const data = objectBody(ctx).supplierData || {};
        const gst = String(data.gst || data.gstin || data.gstIn || '').toUpperCase();
        const name = data.name || data.companyName || data.company_name || '';
        const found = (state.suppliers || []).filter((s) => s.storeId === storeOf(ctx) && !s.deletedAt).map((s) => {
            const gstMatch = !!gst && String(s.gst || '').toUpperCase() === gst;
            const nameScore = likeness(name, s.name);
            return { id: s.id, name: s.name, mobile: s.mobile, gst: s.gst ?? null, nameMatch: nameScore >= 0.99, gstMatch,
                confidence: Math.round((gstMatch ? 0.6 + 0.32 * nameScore : 0.8 * nameScore) * 1000) / 1000 };
        }).filter((s) => s.confidence > 0).sort((a, b) => b.confidence - a.confidence).slice(0, Number(objectBody(ctx).limit) || 3);
        return ok(found, 'Similar suppliers found');
    }, auth);

    router.get('/api/purchase/parsed-bills/:id', (ctx) => {
        const bill = billOf(ctx);
        return bill ? ok(bill, 'Parsed bill') : fail(404, 'Parsed bill not found');
    }, auth);

    router.put('/api/purchase/parsed-bills/:id', (ctx) => {
        const bill = billOf(ctx);
        if (!bill) return fail(404, 'Parsed bill not found');
        const changes = objectBody(ctx);
        if (changes.parsedData && typeof changes.parsedData === 'object')
            bill.parsedData = { ...(bill.parsedData || {}), ...changes.parsedData };
        bill.userEdits = changes;
        bill.updatedAt = now();
        return ok(bill, 'Parsed bill updated successfully');
    }, auth);

    router.delete('/api/purchase/parsed-bills/:id', (ctx) => {
        const bill = billOf(ctx);
        if (!bill) return fail(404, 'Parsed bill not found');
        if (bill.status === 'APPROVED' || bill.status === 'PROCESSING') return fail(400, 'This bill cannot be deleted now');
        bill.deletedAt = now();
        return ok(null, 'Bill deleted successfully');
    }, auth);

    router.post('/api/purchase/parsed-bills/:id/retry', (ctx) => {
        const bill = billOf(ctx);
        if (!bill) return fail(404, 'Parsed bill not found');
        if (bill.status !== 'FAILED') return fail(400, 'Only a failed bill can be retried');
        Object.assign(bill, { status: 'PENDING', errorMessage: null, updatedAt: now() });
        read(bill);
        return ok({ id: bill.id, status: bill.status }, 'Processing retried successfully');
    }, auth);

    router.post('/api/purchase/parsed-bills/:id/approve', (ctx) => {
        const bill = billOf(ctx);
        if (!bill) return fail(404, 'Parsed bill not found');
        if (bill.status === 'APPROVED') return fail(400, 'This bill has already been approved');
        if (bill.status !== 'COMPLETED') return fail(400, 'Only a completed bill can be approved');
        const body = objectBody(ctx);
        if (!Array.isArray(body.products) || body.products.length === 0) return fail(400, 'The purchase has no lines');
        const unmapped = body.products.findIndex((l) => !l || !Number.isInteger(l.productId) || l.productId <= 0);
        if (unmapped >= 0) return fail(400, `Product ID is required for item at index ${unmapped}`);
        if (!validLines(body.products)) return fail(400, 'Every line needs a product and a whole quantity above 0');
        if (typeof body.supplierId !== 'string' || !supplierOf(body.supplierId)) return fail(400, 'Supplier not found');
        const p = createFrom({ ...body, attachment: body.attachment ?? bill.filePath });
        Object.assign(bill, { status: 'APPROVED', purchaseId: p.id, updatedAt: now() });
        return ok({ purchase: withSupplier(p), bill }, 'Purchase created successfully');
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
}

module.exports = { register, seed };
