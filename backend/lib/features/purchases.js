'use strict';
// Purchases of the demo store: create (stock moved once per line, the supplier's due booked), edit, delete,
// one by id and the paged list by date; the file upload that bills and attachments go through; and supplier
// bill reading: an uploaded bill is "read" from a fixture (pending, then processing, then completed, each
// step told to the store's room), reviewed, matched to suppliers and products, and approved into a purchase.

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');
const scope = require('../scope');
const { periodRange, within } = require('../period');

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
    return ctx.body ?? {};
}

function register(router, { state, live }) {
    const auth = { auth: true };
    const now = () => new Date().toISOString();
    const storeOf = (ctx) => ctx.query.storeId;
    const supplierOf = (id, storeId) => (state.suppliers || []).find((s) => s.id === id && !s.deletedAt
        && (storeId === undefined || s.storeId === storeId)) ?? null;
    const own = (ctx, record, what) => scope.record(ctx, state, record, what);
    const userName = (ctx) => {
        const { userKind, userId } = ctx.session;
        const user = (userKind === 'staff' ? state.staff : state.owners).find((u) => u.id === userId);
        return user?.name ?? null;
    };
    const supplierDue = (id) => Math.round((state.supplierDues || []).filter((d) => d.supplierId === id && !d.deletedAt)
        .reduce((sum, d) => sum + d.amount, 0) * 100) / 100;
    const withSupplier = (p) => {
        const s = supplierOf(p.supplierId);
        return { ...p, supplier: s ? { id: s.id, name: s.name, mobile: s.mobile, storeId: s.storeId, email: s.email ?? null,
            remark: s.remark ?? null, companyName: s.companyName ?? null, pan: s.pan ?? null, billAddress: s.billAddress ?? null,
            status: s.status ?? null, gst: s.gst ?? null, addressLine1: s.addressLine1 ?? null, addressLine2: s.addressLine2 ?? null,
            pincode: s.pincode ?? null, city: s.city ?? null, state: s.state ?? null, profileImg: null,
            dueAmount: supplierDue(s.id), createdAt: s.createdAt ?? null, updatedAt: s.updatedAt ?? null, deletedAt: null } : null };
    };
    // null when every line names a product of the store and a quantity above 0, else the refusal.
    const badLine = (products, storeId) => {
        const at = products.findIndex((l) => l.quantity <= 0);
        if (at >= 0) return fail(400, `The quantity of line ${at + 1} must be above 0`);
        for (const l of products) {
            const p = state.products.find((x) => x.id === l.productId && !x.deletedAt && x.storeId === storeId);
            if (!p) return fail(404, `Product ${l.productId} not found`);
            if (l.variantId && !p.variants.some((v) => v.id === l.variantId && !v.deletedAt)) return fail(404, `Variant ${l.variantId} not found`);
        }
        return null;
    };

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
    // The purchase's amount is the figure the form sends as "totalItemsAmount", as sent.
    const amountOf = (body) => body.totalItemsAmount;
    function bookDue(purchase, delta) {
        if (!purchase.supplierId || !state.supplierDues || delta === 0) return;
        state.supplierDues.push({ id: state.nextId('supplierDues'), supplierId: purchase.supplierId, storeId: purchase.storeId,
            amount: delta, type: delta > 0 ? 'CREDIT' : 'DEBIT', purchaseId: purchase.id, paymentMethod: 'CREDIT',
            remark: 'Purchase due', attachment: null, dueDate: purchase.purchaseDate, createdAt: now(), updatedAt: now(), deletedAt: null });
    }

    // The refusal of a purchase body, or null.
    const refusal = (ctx, body) => {
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        if (body.products.length === 0) return fail(400, 'The purchase has no lines');
        if (!supplierOf(body.supplierId, body.storeId)) return fail(400, 'Invalid supplier');
        return badLine(body.products, body.storeId) ?? wrongTotal(body);
    };
    // The purchase's amount is what its lines (with their tax) and other charges come to, less its discount: a
    // body whose amount says otherwise is refused, so no supplier due is booked on a figure nothing adds up to.
    const cents = (v) => Math.round((Number(v) + Number.EPSILON) * 100) / 100;
    const wrongTotal = (body) => {
        const lines = body.products.reduce((s, l) => s + (Number(l.totalPrice) || 0), 0);
        const charges = (body.otherCharges ?? []).reduce((s, c) => s + (Number(c.amount) || 0), 0);
        const made = cents(lines + charges - (Number(body.discount) || 0));
        const stated = Number(amountOf(body));
        return Math.abs(stated - made) > 0.01 + 1e-9
            ? fail(400, `The purchase's amount is ${stated}, its lines, charges and discount make ${made.toFixed(2)}`) : null;
    };

    router.post('/api/purchase', (ctx) => {
        const body = ctx.body;
        return refusal(ctx, body) ?? ok(withSupplier(createFrom(ctx, body)), 'Purchase created successfully');
    }, auth);

    function createFrom(ctx, body) {
        const lines = body.products.map(lineOut);
        const by = ctx.session.userId;
        const p = { id: state.nextId('purchases'), storeId: body.storeId, supplierId: body.supplierId,
            amount: amountOf(body), amountPaid: body.amountPaid, discount: body.discount,
            discountValue: body.discountValue, discountType: body.discountType, items: lines,
            otherCharges: body.otherCharges, paymentMode: body.paymentMode,
            remark: body.remark, purchaseDate: body.purchaseDate,
            originalInvoiceNumber: body.originalInvoiceNumber ?? null, purchaseInvoiceNumber: body.purchaseInvoiceNumber ?? null,
            attachment: body.attachment ?? null, referenceNo: null, createdById: Number.isInteger(by) ? by : null,
            createdByName: userName(ctx), editedById: null, editedByName: null, createdAt: now(), updatedAt: now(), deletedAt: null,
            itemTotal: String(body.itemTotal ?? body.totalItemsAmount), totalTax: String(body.totalTax ?? body.totalTaxAmount) };
        state.purchases.push(p);
        moveStock(lines, 1, p.id);
        bookDue(p, p.amount - p.amountPaid);
        return p;
    }

    router.put('/api/purchase/edit', (ctx) => {
        const body = ctx.body;
        const found = own(ctx, state.purchases.find((x) => String(x.id) === body.purchaseId), 'Purchase');
        if (found.reply) return found.reply;
        const p = found.record;
        if (body.storeId !== p.storeId) return fail(400, 'A purchase cannot move to another store');
        const refused = refusal(ctx, body);
        if (refused) return refused;
        const lines = body.products.map(lineOut);
        moveStock(p.items, -1, p.id);
        moveStock(lines, 1, p.id);
        const before = { supplierId: p.supplierId, due: p.amount - p.amountPaid };
        const by = ctx.session.userId;
        Object.assign(p, { supplierId: body.supplierId, items: lines, amount: amountOf(body),
            amountPaid: body.amountPaid, discount: body.discount, discountValue: body.discountValue,
            discountType: body.discountType, otherCharges: body.otherCharges, paymentMode: body.paymentMode,
            remark: body.remark, purchaseDate: body.purchaseDate,
            originalInvoiceNumber: body.originalInvoiceNumber, purchaseInvoiceNumber: body.purchaseInvoiceNumber,
            attachment: body.attachment, totalTax: String(body.totalTax ?? body.totalTaxAmount),
            itemTotal: String(body.itemTotal ?? p.itemTotal), editedById: Number.isInteger(by) ? by : null, editedByName: userName(ctx),
            updatedAt: now() });
        // A change of supplier moves the whole due to the new one.
        if (before.supplierId !== p.supplierId) {
            bookDue({ ...p, supplierId: before.supplierId }, -before.due);
            bookDue(p, p.amount - p.amountPaid);
        } else {
            bookDue(p, (p.amount - p.amountPaid) - before.due);
        }
        return ok(withSupplier(p), 'Purchase updated successfully');
    }, auth);

    // ---- supplier bill reading ------------------------------------------------------------------
    // The bill of the path in the query's store: {record} or {reply}.
    const billOf = (ctx) => {
        const refused = scope.store(ctx, state, storeOf(ctx));
        if (refused) return { reply: refused };
        return own(ctx, state.parsedBills.find((b) => String(b.id) === ctx.params.id && b.storeId === storeOf(ctx)), 'Parsed bill');
    };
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
        const body = ctx.body;
        const storeId = storeOf(ctx);
        const refused = scope.store(ctx, state, storeId);
        if (refused) return refused;
        if (body.storeId !== storeId) return fail(400, 'The form and the address name different stores');
        const files = Object.entries(body).filter(([k]) => /^files\[\d+\]$/.test(k))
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
        const refused = scope.store(ctx, state, storeOf(ctx));
        if (refused) return refused;
        const page = Math.max(1, Number(ctx.query.page));
        const limit = Math.max(1, Math.min(100, Number(ctx.query.limit)));
        const keyword = (ctx.query.keyword ?? '').toLowerCase();
        const status = ctx.query.status ?? '';
        const list = state.parsedBills.filter((b) => b.storeId === storeOf(ctx) && !b.deletedAt)
            .filter((b) => !status || b.status === status)
            .filter((b) => !keyword || [b.fileName, b.parsedData && b.parsedData.invoice_number].some((t) => String(t || '').toLowerCase().includes(keyword)))
            .sort((a, b) => b.id - a.id);
        const bills = list.slice((page - 1) * limit, page * limit);
        return ok({ bills, pagination: { total: list.length, page, totalPages: Math.max(1, Math.ceil(list.length / limit)) } }, 'Parsed bills');
    }, auth);

    router.get('/api/purchase/similar-products', (ctx) => {
        const refused = scope.store(ctx, state, storeOf(ctx));
        if (refused) return refused;
        const limit = Math.max(1, Number(ctx.query.limit));
        const found = state.products.filter((p) => !p.deletedAt && p.storeId === storeOf(ctx))
            .map((p) => ({ p, score: likeness(ctx.query.itemName, p.name) }))
            .filter((x) => x.score > 0).sort((a, b) => b.score - a.score).slice(0, limit)
            .map(({ p, score }) => ({ productId: p.id, variantId: null, productName: p.name, variantName: null,
                confidence: Math.round(score * 100) / 100, source: 'history' }));
        return ok(found, 'Similar products found');
    }, auth);

    router.get('/api/purchase/parsed-bills/:id/smart-suggestions', (ctx) => {
        const found = billOf(ctx);
        if (found.reply) return found.reply;
        const bill = found.record;
        const limit = Math.max(1, Number(ctx.query.limit));
        const suggestions = state.products.filter((p) => !p.deletedAt && p.storeId === bill.storeId)
            .map((p) => ({ p, score: likeness(ctx.query.itemName, p.name) }))
            .filter((x) => x.score > 0).sort((a, b) => b.score - a.score).slice(0, limit)
            .map(({ p, score }) => ({ productId: p.id, variantId: null, productName: p.name, variantName: null,
                confidence: Math.round(score * 90), reasons: ['name_similarity', 'supplier_history'], matching: { name: score } }));
        return ok({ billId: String(bill.id), itemName: ctx.query.itemName, supplierId: ctx.query.supplierId,
            suggestions }, 'Smart suggestions');
    }, auth);

    router.post('/api/purchase/mapping-feedback', (ctx) => {
        const refused = scope.store(ctx, state, storeOf(ctx));
        if (refused) return refused;
        const bill = state.parsedBills.find((b) => String(b.id) === ctx.body.billId && b.storeId === storeOf(ctx) && !b.deletedAt);
        if (!bill) return fail(404, 'Parsed bill not found');
        state.mappingFeedback.push({ ...ctx.body, storeId: storeOf(ctx), receivedAt: now() });
        return ok(null, 'Mapping feedback recorded successfully');
    }, auth);

    router.post('/api/suppliers/similar-suppliers', (ctx) => {
        const refused = scope.store(ctx, state, storeOf(ctx));
        if (refused) return refused;
        const data = ctx.body.supplierData;
        const gst = String(data.gst || data.gstin || data.gstIn || '').toUpperCase();
        const name = data.name || data.companyName || data.company_name || '';
        const found = (state.suppliers || []).filter((s) => s.storeId === storeOf(ctx) && !s.deletedAt).map((s) => {
            const gstMatch = !!gst && String(s.gst || '').toUpperCase() === gst;
            const nameScore = likeness(name, s.name);
            return { id: s.id, name: s.name, mobile: s.mobile, gst: s.gst ?? null, nameMatch: nameScore >= 0.99, gstMatch,
                confidence: Math.round((gstMatch ? 0.6 + 0.32 * nameScore : 0.8 * nameScore) * 1000) / 1000 };
        }).filter((s) => s.confidence > 0).sort((a, b) => b.confidence - a.confidence).slice(0, Math.max(1, ctx.body.limit));
        return ok(found, 'Similar suppliers found');
    }, auth);

    router.get('/api/purchase/parsed-bills/:id', (ctx) => {
        const found = billOf(ctx);
        return found.reply ?? ok(found.record, 'Parsed bill');
    }, auth);

    router.put('/api/purchase/parsed-bills/:id', (ctx) => {
        const found = billOf(ctx);
        if (found.reply) return found.reply;
        const bill = found.record;
        const changes = ctx.body;
        if (changes.parsedData && typeof changes.parsedData === 'object')
            bill.parsedData = { ...(bill.parsedData || {}), ...changes.parsedData };
        bill.userEdits = changes;
        bill.updatedAt = now();
        return ok(bill, 'Parsed bill updated successfully');
    }, auth);

    router.delete('/api/purchase/parsed-bills/:id', (ctx) => {
        const found = billOf(ctx);
        if (found.reply) return found.reply;
        const bill = found.record;
        if (bill.status === 'APPROVED' || bill.status === 'PROCESSING') return fail(400, 'This bill cannot be deleted now');
        bill.deletedAt = now();
        return ok(null, 'Bill deleted successfully');
    }, auth);

    router.post('/api/purchase/parsed-bills/:id/retry', (ctx) => {
        const found = billOf(ctx);
        if (found.reply) return found.reply;
        const bill = found.record;
        if (bill.status !== 'FAILED') return fail(400, 'Only a failed bill can be retried');
        Object.assign(bill, { status: 'PENDING', errorMessage: null, updatedAt: now() });
        read(bill);
        return ok({ id: bill.id, status: bill.status }, 'Processing retried successfully');
    }, auth);

    router.post('/api/purchase/parsed-bills/:id/approve', (ctx) => {
        const found = billOf(ctx);
        if (found.reply) return found.reply;
        const bill = found.record;
        if (bill.status === 'APPROVED') return fail(400, 'This bill has already been approved');
        if (bill.status !== 'COMPLETED') return fail(400, 'Only a completed bill can be approved');
        const body = ctx.body;
        if (body.storeId !== bill.storeId) return fail(400, 'The purchase and the bill name different stores');
        const unmapped = body.products.findIndex((l) => l.productId <= 0);
        if (unmapped >= 0) return fail(400, `Product ID is required for item at index ${unmapped}`);
        if (body.supplierId && !supplierOf(body.supplierId, body.storeId)) return fail(400, 'Supplier not found');
        const refused = refusal(ctx, body);
        if (refused) return refused;
        const p = createFrom(ctx, { ...body, attachment: body.attachment ?? bill.filePath });
        Object.assign(bill, { status: 'APPROVED', purchaseId: p.id, updatedAt: now() });
        return ok({ purchase: withSupplier(p), bill }, 'Purchase created successfully');
    }, auth);

    router.get('/api/purchase/:id', (ctx) => {
        const found = own(ctx, state.purchases.find((x) => String(x.id) === ctx.params.id), 'Purchase');
        return found.reply ?? ok(withSupplier(found.record), 'Purchase');
    }, auth);

    // Deleting a purchase takes its stock back out and its due off the supplier.
    router.delete('/api/purchase/:id', (ctx) => {
        const found = own(ctx, state.purchases.find((x) => String(x.id) === ctx.params.id), 'Purchase');
        if (found.reply) return found.reply;
        const p = found.record;
        p.deletedAt = now();
        moveStock(p.items, -1, p.id);
        bookDue(p, -(p.amount - p.amountPaid));
        return ok(null, 'Purchase deleted successfully');
    }, auth);

    // The store's purchases of the period (by purchase date), newest first, grouped by day; the period's
    // count and amount are over every page.
    router.get('/api/purchase', (ctx) => {
        const refused = scope.store(ctx, state, storeOf(ctx));
        if (refused) return refused;
        const keyword = (ctx.query.keyword ?? '').toLowerCase();
        const range = periodRange(ctx.query.period);
        const page = Math.max(1, Number(ctx.query.page));
        const size = Math.max(1, Math.min(100, Number(ctx.query.pageSize)));
        const list = state.purchases.filter((p) => p.storeId === storeOf(ctx) && !p.deletedAt && within(range, p.purchaseDate))
            .map(withSupplier)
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
