'use strict';
// Milk stock under "distribution/": returns (request, factory decisions, transit, arrival, quality check
// with its ledger effect, closing), partner-to-partner transfers, the crate policy, ledgers, movements,
// aging, pending counts and factory crate stock, milk batches, near-expiry batches and wastage. The owner is the factory;
// the staff member is distributor 1 and sees only its own records.

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');

const HOUR = 3600 * 1000;
const DAY = 24 * HOUR;

function day(offsetDays) {
    return new Date(Date.now() + offsetDays * DAY).toISOString().slice(0, 10);
}

function seed() {
    const now = Date.now();
    const at = (ms) => new Date(now + ms).toISOString();
    const batch = (id, batchNumber, productId, productName, prodDays, expiry, initial, available, status = 'AVAILABLE') => ({
        id, storeId: STORE_ID, productId, productName, variantId: null, variantName: null, productionDate: day(prodDays),
        expiryDate: expiry, initialQuantity: initial, availableQuantity: available, unit: 'L', batchNumber, status,
        allocations: [], createdAt: at(prodDays * DAY), updatedAt: at(prodDays * DAY),
    });
    return {
        milkBatches: [
            batch(1, 'TM-0001', 3, 'Toned Milk', -1, day(2), 500, 420),
            batch(2, 'TM-0002', 3, 'Toned Milk', -2, at(5.5 * HOUR), 300, 120),
            batch(3, 'TM-0003', 3, 'Toned Milk', -3, at(0.75 * HOUR), 200, 40),
            batch(4, 'TM-0000', 3, 'Toned Milk', -5, day(-1), 300, 0, 'EXPIRED'),
        ],
        milkWastage: [
            { id: 'W1', processedAt: at(-6 * HOUR), productId: 3, productName: 'Toned Milk', variantId: null, variantName: null,
              batchId: 4, batchNumber: 'TM-0000', quantity: 35, unit: 'LITER',
              metadata: { source: 'AUTO_EXPIRY', policyAction: 'WRITE_OFF', ledgerAmount: 1750 } },
        ],
        milkReturns: [],
        milkTransfers: [],
        milkCratePolicy: { depositAmount: 50, agingDays: 30, damagePenalty: 20, autoChargeAfter: 35, returnPolicy: 'STRICT',
                           updatedAt: at(-30 * DAY) },
        milkCrateStock: { availableQuantity: 500 },
        // Partner 2 has held crates for 40 days.
        milkCrateTransactions: [
            { id: 1, partnerId: 2, transactionType: 'ISSUE', quantity: 30, reason: null, referenceId: 'D-0042', batchId: null,
              transactionDate: day(-40), recordedBy: 'Owner', createdAt: at(-40 * DAY), depositImpact: 1500 },
            { id: 2, partnerId: 2, transactionType: 'RETURN', quantity: 10, reason: null, referenceId: null, batchId: null,
              transactionDate: day(-38), recordedBy: 'Owner', createdAt: at(-38 * DAY), depositImpact: -500 },
        ],
    };
}

function objectBody(ctx) {
    const body = ctx.body;
    return body && typeof body === 'object' && !Array.isArray(body) ? body : {};
}

function register(router, { state }) {
    const auth = { auth: true };
    const now = () => new Date().toISOString();
    const isStaff = (ctx) => ctx.session && ctx.session.userKind === 'staff';
    const ownPartner = (ctx) => (isStaff(ctx) ? 1 : null);
    const partnerOf = (id) => state.milkPartners.find((p) => p.id === Number(id));
    const nameOf = (id) => (partnerOf(id) || {}).name || null;
    const int = (v) => (typeof v === 'number' && Number.isInteger(v) ? v : /^-?\d+$/.test(String(v ?? '').trim()) ? Number(v) : null);
    const factoryOnly = (ctx) => (isStaff(ctx) ? fail(403, 'Only the factory can do this') : null);

    // --- returns ------------------------------------------------------------------------------
    const REASONS = ['DAMAGE', 'EXPIRY', 'QUALITY', 'OVER_SUPPLY'];
    const returnOut = (r) => ({ ...r, partnerName: nameOf(r.partnerId) });
    const findReturn = (ctx) => state.milkReturns.find((r) => r.id === ctx.params.id
        && (!isStaff(ctx) || r.partnerId === ownPartner(ctx)));
    router.get('/api/distribution/returns', (ctx) => {
        const q = ctx.query;
        const partner = isStaff(ctx) ? ownPartner(ctx) : int(q.partnerId);
        const rows = state.milkReturns.filter((r) => (partner === null || r.partnerId === partner)
            && (!q.status || r.status === q.status) && (!q.reason || r.reason === q.reason))
            .slice().reverse();
        return ok({ data: rows.map(returnOut) });
    }, auth);
    router.get('/api/distribution/returns/:id', (ctx) => {
        const r = findReturn(ctx);
        return r ? ok(returnOut(r)) : fail(404, 'Return not found');
    }, auth);
    router.post('/api/distribution/returns/request', (ctx) => {
        const body = objectBody(ctx);
        const partnerId = isStaff(ctx) ? ownPartner(ctx) : int(body.partnerId);
        if (!partnerOf(partnerId)) return fail(400, 'Partner not found');
        if (!REASONS.includes(body.reason)) return fail(400, 'reason must be one of ' + REASONS.join(', '));
        const items = Array.isArray(body.items) ? body.items : [];
        if (!items.length) return fail(400, 'At least one item is required');
        const photos = Array.isArray(body.evidencePhotos) ? body.evidencePhotos.map(String) : [];
        if ((body.reason === 'DAMAGE' || body.reason === 'QUALITY') && !photos.length) return fail(400, 'Evidence photo is required');
        if (body.reason === 'EXPIRY' && items.some((i) => int(i.batchId) === null)) return fail(400, 'Every EXPIRY item needs a batch');
        let line = state.milkReturns.reduce((m, r) => Math.max(m, ...r.items.map((i) => i.id)), 0);
        const product = (id) => (state.products || []).find((p) => Number(p.id) === Number(id));
        const r = {
            id: `RET-${String(state.milkReturns.length + 1).padStart(4, '0')}`, storeId: String(body.storeId || STORE_ID), partnerId,
            reason: body.reason, status: 'REQUESTED', requestedAt: now(), updatedAt: now(),
            items: items.map((i) => {
                const b = state.milkBatches.find((x) => x.id === int(i.batchId));
                line += 1;
                return { id: line, productId: int(i.productId), productName: (product(i.productId) || {}).name || (b ? b.productName : null),
                         variantId: int(i.variantId), batchId: int(i.batchId), batchNumber: b ? b.batchNumber : null,
                         expiryDate: b ? b.expiryDate : null, quantityRequested: Number(i.quantityRequested) || 0,
                         quantityAccepted: null, quantityRejected: null, unit: i.unit || 'LITER', condition: i.condition || 'OTHER' };
            }),
            evidencePhotos: photos, notes: body.notes ?? null, pickupPreferredAt: body.pickupPreferredAt ?? null,
            pickupContactName: body.pickupContactName ?? null, pickupContactPhone: body.pickupContactPhone ?? null, metadata: {},
        };
        state.milkReturns.push(r);
        return ok(returnOut(r), 'Return requested');
    }, auth);
    const move = (from, to, message, change) => (ctx) => {
        const refused = factoryOnly(ctx);
        if (refused) return refused;
        const r = findReturn(ctx);
        if (!r) return fail(404, 'Return not found');
        if (r.status !== from) return fail(400, `Return is ${r.status}, not ${from}`);
        const problem = change ? change(r, objectBody(ctx)) : null;
        if (problem) return fail(400, problem);
        r.status = to;
        r.updatedAt = now();
        return ok(returnOut(r), message);
    };
    router.put('/api/distribution/returns/:id/approve', move('REQUESTED', 'FACTORY_APPROVAL', 'Return approved'), auth);
    router.put('/api/distribution/returns/:id/reject', move('REQUESTED', 'REJECTED', 'Return rejected', (r, b) => {
        r.metadata.rejectionReason = b.rejectionReason ?? null;
    }), auth);
    router.put('/api/distribution/returns/:id/update-transit', move('FACTORY_APPROVAL', 'IN_TRANSIT', 'Marked IN_TRANSIT'), auth);
    router.post('/api/distribution/returns/:id/arrive', move('IN_TRANSIT', 'ARRIVED', 'Marked ARRIVED'), auth);
    router.post('/api/distribution/returns/:id/qc', move('ARRIVED', 'LEDGER_ADJUST', 'QC submitted', (r, b) => {
        const lines = Array.isArray(b.items) ? b.items : [];
        for (const l of lines) {
            const item = r.items.find((i) => i.id === int(l.id));
            if (!item) return `Unknown return item ${l.id}`;
            const acc = Number(l.quantityAccepted), rej = Number(l.quantityRejected);
            if (!(acc >= 0) || !(rej >= 0) || acc + rej > item.quantityRequested) return `Item ${item.id}: bad quantities`;
        }
        let credit = 0;
        for (const l of lines) {
            const item = r.items.find((i) => i.id === int(l.id));
            item.quantityAccepted = Number(l.quantityAccepted);
            item.quantityRejected = Number(l.quantityRejected);
            const p = (state.products || []).find((x) => Number(x.id) === item.productId);
            credit += item.quantityAccepted * (p && Number(p.price) ? Number(p.price) : 50);
        }
        r.metadata.qc = b.qc && typeof b.qc === 'object' ? b.qc : {};
        r.metadata.ledgerSummary = { action: 'CREDIT_NOTE', credit: Math.round(credit * 100) / 100, debit: '0' };
        return null;
    }), auth);
    router.put('/api/distribution/returns/:id/close', move('LEDGER_ADJUST', 'CLOSED', 'Return closed'), auth);

    // --- transfers ----------------------------------------------------------------------------
    const transferOut = (t) => ({ ...t, senderPartner: { id: t.senderPartnerId, name: nameOf(t.senderPartnerId) },
                                  recipientPartnerName: nameOf(t.recipientPartnerId) });
    const mine = (ctx, t) => !isStaff(ctx) || t.senderPartnerId === ownPartner(ctx) || t.recipientPartnerId === ownPartner(ctx);
    router.get('/api/distribution/transfers', (ctx) => {
        const q = ctx.query;
        const rows = state.milkTransfers.filter((t) => mine(ctx, t)
            && (!q.senderPartnerId || t.senderPartnerId === int(q.senderPartnerId))
            && (!q.recipientPartnerId || t.recipientPartnerId === int(q.recipientPartnerId))
            && (!q.status || t.status === q.status) && (!q.pricingMode || t.pricingMode === q.pricingMode)).slice().reverse();
        const page = Math.max(1, int(q.page) || 1), limit = Math.max(1, int(q.limit) || 20);
        const totalPages = Math.max(1, Math.ceil(rows.length / limit));
        return ok({ data: rows.slice((page - 1) * limit, page * limit).map(transferOut),
                    pagination: { currentPage: page, totalPages, total: rows.length } });
    }, auth);
    const findTransfer = (ctx) => state.milkTransfers.find((t) => t.id === ctx.params.id && mine(ctx, t));
    router.get('/api/distribution/transfers/:id', (ctx) => {
        const t = findTransfer(ctx);
        return t ? ok(transferOut(t)) : fail(404, 'Transfer not found');
    }, auth);
    router.post('/api/distribution/transfers', (ctx) => {
        const b = objectBody(ctx);
        const sender = isStaff(ctx) ? ownPartner(ctx) : int(b.senderPartnerId);
        const recipient = int(b.recipientPartnerId);
        if (!partnerOf(sender)) return fail(400, 'Sender partner not found');
        if (!partnerOf(recipient) || recipient === sender) return fail(400, 'Recipient partner not valid');
        if (!['FREE', 'FACTORY_PRICE', 'CUSTOM'].includes(b.pricingMode)) return fail(400, 'pricingMode is not valid');
        const items = Array.isArray(b.items) ? b.items : [];
        if (!items.length) return fail(400, 'At least one item is required');
        const product = (id) => (state.products || []).find((p) => Number(p.id) === Number(id));
        const id = String(state.milkTransfers.length + 1);
        const lines = items.map((i, n) => {
            const quantity = Number(i.quantity) || 0;
            const unitPrice = b.pricingMode === 'FREE' ? 0 : b.pricingMode === 'CUSTOM' ? Number(i.unitPrice) || 0
                : Number((product(i.productId) || {}).price) || 0;
            const batch = state.milkBatches.find((x) => x.id === int(i.batchId));
            return { id: `${id}-${n + 1}`, transferId: id, productId: int(i.productId), productName: (product(i.productId) || {}).name || null,
                     variantId: int(i.variantId), batchId: int(i.batchId), batchNumber: batch ? batch.batchNumber : null, quantity,
                     unit: i.unit || 'LITER', unitPrice, totalPrice: Math.round(quantity * unitPrice * 100) / 100, metadata: null };
        });
        const t = { id, transferNumber: `TRF-${id.padStart(4, '0')}`, storeId: String(b.storeId || STORE_ID), senderPartnerId: sender,
                    recipientPartnerId: recipient, status: 'REQUESTED', pricingMode: b.pricingMode,
                    totalAmount: lines.reduce((s, l) => s + l.totalPrice, 0), notes: b.notes ?? null, requestedAt: now(),
                    approvedAt: null, transferredAt: null, cancelledAt: null, cancelReason: null, items: lines,
                    metadata: b.metadata && typeof b.metadata === 'object' ? b.metadata : null };
        state.milkTransfers.push(t);
        return ok(transferOut(t), 'Transfer request created');
    }, auth);
    const step = (from, to, message, change) => (ctx) => {
        const t = findTransfer(ctx);
        if (!t) return fail(404, 'Transfer not found');
        if (!from.includes(t.status)) return fail(400, `Transfer is ${t.status}`);
        t.status = to;
        if (change) change(t, objectBody(ctx));
        return ok(transferOut(t), message);
    };
    router.put('/api/distribution/transfers/:id/approve', step(['REQUESTED'], 'APPROVED_BY_SENDER', 'Transfer approved successfully',
        (t) => { t.approvedAt = now(); }), auth);
    router.put('/api/distribution/transfers/:id/reject', step(['REQUESTED'], 'REJECTED', 'Transfer rejected successfully'), auth);
    router.put('/api/distribution/transfers/:id/transfer', step(['APPROVED_BY_SENDER'], 'TRANSFERRED', 'Transfer executed successfully',
        (t) => {
            t.transferredAt = now();
            const p = partnerOf(t.recipientPartnerId);
            if (p) p.currentBalance = (Number(p.currentBalance) || 0) + t.totalAmount;
        }), auth);
    router.put('/api/distribution/transfers/:id/cancel', step(['REQUESTED', 'APPROVED_BY_SENDER'], 'CANCELLED', 'Transfer cancelled successfully',
        (t, b) => { t.cancelledAt = now(); t.cancelReason = b.cancelReason ?? null; }), auth);

    // --- crates -------------------------------------------------------------------------------
    const TYPES = ['ISSUE', 'RETURN', 'DAMAGE', 'LOSS', 'CHARGE', 'ADJUSTMENT'];
    const movesOf = (pid) => state.milkCrateTransactions.filter((t) => t.partnerId === pid);
    const ledgerOf = (pid) => {
        const moves = movesOf(pid);
        const sum = (type) => moves.filter((t) => t.transactionType === type).reduce((s, t) => s + t.quantity, 0);
        const issued = sum('ISSUE'), returned = sum('RETURN'), damaged = sum('DAMAGE') + sum('LOSS');
        const pending = issued - returned - damaged + sum('ADJUSTMENT');
        const p = partnerOf(pid) || {};
        return { partnerId: pid, partnerName: p.name || null, partnerType: p.partnerType || null, partnerPhone: p.phone || null,
                 issued, returned, damaged, pending,
                 outstandingDeposit: moves.reduce((s, t) => s + (Number(t.depositImpact) || 0), 0),
                 transactions: moves.slice().reverse() };
    };
    const distributed = () => [...new Set(state.milkCrateTransactions.map((t) => t.partnerId))]
        .reduce((s, pid) => s + Math.max(0, ledgerOf(pid).pending), 0);
    router.get('/api/distribution/crates/policy', () => ok(state.milkCratePolicy), auth);
    router.put('/api/distribution/crates/policy', (ctx) => {
        const refused = factoryOnly(ctx);
        if (refused) return refused;
        const b = objectBody(ctx);
        const n = (v) => Number(v);
        if (!(n(b.depositAmount) >= 0 && n(b.depositAmount) <= 10000)) return fail(400, 'depositAmount must be 0 to 10000');
        if (!(int(b.agingDays) >= 1 && int(b.agingDays) <= 365)) return fail(400, 'agingDays must be 1 to 365');
        if (!(int(b.autoChargeAfter) > int(b.agingDays) && int(b.autoChargeAfter) < 400)) return fail(400, 'autoChargeAfter is not valid');
        state.milkCratePolicy = { depositAmount: n(b.depositAmount), agingDays: int(b.agingDays), damagePenalty: n(b.damagePenalty) || 0,
                                  autoChargeAfter: int(b.autoChargeAfter), returnPolicy: b.returnPolicy || 'STRICT', updatedAt: now() };
        return ok(state.milkCratePolicy, 'Crate policy updated');
    }, auth);
    router.get('/api/distribution/crates/ledger/:partnerId', (ctx) => {
        const pid = int(ctx.params.partnerId);
        if (isStaff(ctx) && pid !== ownPartner(ctx)) return fail(403, 'Not your ledger');
        return partnerOf(pid) ? ok(ledgerOf(pid)) : fail(404, 'Partner not found');
    }, auth);
    router.get('/api/distribution/crates/transactions', (ctx) => {
        const pid = isStaff(ctx) ? ownPartner(ctx) : int(ctx.query.partnerId);
        const rows = state.milkCrateTransactions.filter((t) => pid === null || t.partnerId === pid).slice().reverse();
        return ok({ data: rows });
    }, auth);
    router.post('/api/distribution/crates/transactions', (ctx) => {
        const refused = factoryOnly(ctx);
        if (refused) return refused;
        const b = objectBody(ctx);
        const pid = int(b.partnerId), quantity = int(b.quantity);
        if (!partnerOf(pid)) return fail(400, 'Partner not found');
        if (!TYPES.includes(b.transactionType)) return fail(400, 'transactionType is not valid');
        if (!(quantity > 0)) return fail(400, 'quantity must be above 0');
        if (['DAMAGE', 'LOSS', 'ADJUSTMENT'].includes(b.transactionType) && !b.reason) return fail(400, 'reason is required');
        const stock = state.milkCrateStock;
        if (b.transactionType === 'ISSUE' && stock.availableQuantity < quantity) return fail(400, 'Insufficient crate stock at factory');
        if (b.transactionType === 'ISSUE') stock.availableQuantity -= quantity;
        if (b.transactionType === 'RETURN') stock.availableQuantity += quantity;
        const deposit = Number(state.milkCratePolicy.depositAmount) || 0;
        const sign = { ISSUE: 1, RETURN: -1, DAMAGE: 0, LOSS: 0, CHARGE: 0, ADJUSTMENT: 1 }[b.transactionType];
        const penalty = b.transactionType === 'DAMAGE' || b.transactionType === 'LOSS' ? -quantity * deposit : 0;
        const t = { id: state.milkCrateTransactions.reduce((m, x) => Math.max(m, x.id), 0) + 1, partnerId: pid,
                    transactionType: b.transactionType, quantity, reason: b.reason ?? null, referenceId: b.referenceId ?? null,
                    batchId: null, transactionDate: b.transactionDate || day(0), recordedBy: 'Owner', createdAt: now(),
                    depositImpact: sign * quantity * deposit + penalty };
        state.milkCrateTransactions.push(t);
        return ok(t, 'Transaction recorded');
    }, auth);
    router.get('/api/distribution/crates/aging', (ctx) => {
        const policy = state.milkCratePolicy;
        const rows = [];
        for (const pid of [...new Set(state.milkCrateTransactions.map((t) => t.partnerId))]) {
            const l = ledgerOf(pid);
            if (l.pending <= 0) continue;
            const lastIssue = movesOf(pid).filter((t) => t.transactionType === 'ISSUE').map((t) => t.transactionDate).sort().pop() || day(0);
            const days = Math.floor((Date.now() - Date.parse(lastIssue)) / DAY);
            const overdue = Math.max(0, days - policy.agingDays);
            const status = days > policy.autoChargeAfter ? 'AUTO_CHARGE_PENDING' : days > policy.agingDays ? 'OVERDUE' : 'WARNING';
            rows.push({ partnerId: pid, partnerName: l.partnerName, partnerType: l.partnerType, partnerPhone: l.partnerPhone,
                        totalPendingCrates: l.pending, daysOverdue: overdue, overdueAmount: overdue > 0 ? l.pending * policy.depositAmount : 0,
                        lastIssueDate: lastIssue, status });
        }
        const shown = ctx.query.autoChargeEligible === 'true' ? rows.filter((r) => r.status === 'AUTO_CHARGE_PENDING') : rows;
        const overdue = shown.filter((r) => r.status !== 'WARNING');
        return ok({ totalOverduePartners: overdue.length, totalOverdueCrates: overdue.reduce((s, r) => s + r.totalPendingCrates, 0),
                    totalOverdueAmount: overdue.reduce((s, r) => s + r.overdueAmount, 0),
                    autoChargeEligibleCount: rows.filter((r) => r.status === 'AUTO_CHARGE_PENDING').length, partners: shown });
    }, auth);
    router.get('/api/distribution/crates/pending', (ctx) => {
        const out = {};
        for (const id of String(ctx.query.partnerIds || '').split(',')) {
            const pid = int(id);
            if (pid !== null && partnerOf(pid)) out[pid] = Math.max(0, ledgerOf(pid).pending);
        }
        return ok(out);
    }, auth);
    router.get('/api/distribution/crates/inventory', () => {
        const d = distributed();
        return ok({ availableQuantity: state.milkCrateStock.availableQuantity, distributed: d,
                    totalInCirculation: state.milkCrateStock.availableQuantity + d });
    }, auth);
    router.post('/api/distribution/crates/inventory/receive', (ctx) => {
        const refused = factoryOnly(ctx);
        if (refused) return refused;
        const quantity = int(objectBody(ctx).quantity);
        if (!(quantity > 0)) return fail(400, 'quantity must be above 0');
        state.milkCrateStock.availableQuantity += quantity;
        return ok({ availableQuantity: state.milkCrateStock.availableQuantity }, 'Stock added');
    }, auth);

    // --- batches and expiry ----------------------------------------------------------------------
    const batchFields = ['productId', 'variantId', 'productionDate', 'expiryDate', 'initialQuantity', 'availableQuantity', 'unit',
        'batchNumber', 'status'];
    router.get('/api/distribution/batches', (ctx) => {
        const q = ctx.query;
        return ok({ data: state.milkBatches.filter((b) => (!q.status || b.status === q.status)
            && (!q.productId || b.productId === int(q.productId)) && (!q.variantId || b.variantId === int(q.variantId))) });
    }, auth);
    const findBatch = (ctx) => state.milkBatches.find((b) => String(b.id) === ctx.params.id);
    router.get('/api/distribution/batches/:id', (ctx) => {
        const b = findBatch(ctx);
        return b ? ok(b) : fail(404, 'Batch not found');
    }, auth);
    const batchProblem = (b) => {
        if (int(b.productId) === null) return 'productId is required';
        if (!b.productionDate || !b.expiryDate) return 'productionDate and expiryDate are required';
        if (!(Number(b.initialQuantity) > 0)) return 'initialQuantity must be above 0';
        if (!(Number(b.availableQuantity) >= 0) || Number(b.availableQuantity) > Number(b.initialQuantity)) return 'availableQuantity is not valid';
        return null;
    };
    router.post('/api/distribution/batches', (ctx) => {
        const refused = factoryOnly(ctx);
        if (refused) return refused;
        const body = objectBody(ctx);
        const problem = batchProblem(body);
        if (problem) return fail(400, problem);
        const id = state.milkBatches.reduce((m, b) => Math.max(m, b.id), 0) + 1;
        const product = (state.products || []).find((p) => Number(p.id) === int(body.productId));
        const b = { id, storeId: STORE_ID, productName: product ? product.name : null, variantName: null, allocations: [],
                    createdAt: now(), updatedAt: now() };
        for (const key of batchFields) b[key] = body[key] ?? null;
        b.status = 'AVAILABLE';
        b.batchNumber = b.batchNumber || `B-${String(id).padStart(4, '0')}`;
        state.milkBatches.push(b);
        return ok(b, 'Batch created successfully');
    }, auth);
    router.put('/api/distribution/batches/:id', (ctx) => {
        const refused = factoryOnly(ctx);
        if (refused) return refused;
        const b = findBatch(ctx);
        if (!b) return fail(404, 'Batch not found');
        const body = objectBody(ctx);
        const problem = batchProblem({ ...b, ...body });
        if (problem) return fail(400, problem);
        for (const key of batchFields) if (key in body) b[key] = body[key];
        b.updatedAt = now();
        return ok(b, 'Batch updated successfully');
    }, auth);
    router.delete('/api/distribution/batches/:id', (ctx) => {
        const refused = factoryOnly(ctx);
        if (refused) return refused;
        const b = findBatch(ctx);
        if (!b) return fail(404, 'Batch not found');
        if (b.status !== 'AVAILABLE') return fail(400, 'Only an available batch can be deleted');
        state.milkBatches = state.milkBatches.filter((x) => x !== b);
        return ok(null, 'Batch deleted successfully');
    }, auth);
    router.get('/api/distribution/expiry/near-expiry', (ctx) => {
        const hours = Number(ctx.query.hours) || 6;
        const rows = [];
        for (const b of state.milkBatches) {
            const expiry = Date.parse(b.expiryDate);
            const left = (expiry - Date.now()) / HOUR;
            if (b.status !== 'AVAILABLE' || !(left > 0) || left > hours) continue;
            rows.push({ batchId: b.id, batchNumber: b.batchNumber, productId: b.productId, productName: b.productName,
                        variantId: b.variantId, variantName: b.variantName, availableQuantity: b.availableQuantity, unit: 'LITER',
                        expiryAt: new Date(expiry).toISOString(), hoursUntilExpiry: Math.round(left * 100) / 100 });
        }
        return ok({ batches: rows, hours });
    }, auth);
    router.get('/api/distribution/expiry/wastage', () => ok({ data: state.milkWastage }), auth);
}

module.exports = { seed, register };
