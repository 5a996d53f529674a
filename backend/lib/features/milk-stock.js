'use strict';
// Milk stock under "distribution/": returns (request, factory decisions, transit, arrival, quality check
// with its ledger effect, closing), partner-to-partner transfers, the crate policy, ledgers, movements,
// aging, pending counts and factory crate stock, milk batches, near-expiry batches and wastage. The owner is the
// factory; a partner user (a staff member bound to a partner) sees only its own records.

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');
const scope = require('../scope');
const { partnerOfSession, issueRefusal, recordCrates } = require('../milk-crates');
const ledger = require('../milk-ledger');
const { partnerPrice } = require('../milk-access');
const figures = require('../milk-figures');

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
        // Each receipt of new crates into the factory's stock, as received.
        milkCrateReceipts: [],
        // Partner 2 has held crates for 40 days.
        milkCrateTransactions: [
            { id: 1, partnerId: 2, transactionType: 'ISSUE', quantity: 30, reason: null, referenceId: 'D-0042', batchId: null,
              transactionDate: day(-40), recordedBy: 'Asha Verma', createdAt: at(-40 * DAY), depositImpact: 1500 },
            { id: 2, partnerId: 2, transactionType: 'RETURN', quantity: 10, reason: null, referenceId: null, batchId: null,
              transactionDate: day(-38), recordedBy: 'Asha Verma', createdAt: at(-38 * DAY), depositImpact: -500 },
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
    const ownPartner = (ctx) => partnerOfSession(ctx, state);
    const partnerOf = (id) => state.milkPartners.find((p) => p.id === Number(id));
    const nameOf = (id) => (partnerOf(id) || {}).name || null;
    const int = (v) => (typeof v === 'number' && Number.isInteger(v) ? v : /^-?\d+$/.test(String(v ?? '').trim()) ? Number(v) : null);
    const factoryOnly = (ctx) => (ownPartner(ctx) !== null ? fail(403, 'Only the factory can do this') : null);

    // --- returns ------------------------------------------------------------------------------
    const returnOut = (r) => ({ ...r, partnerName: nameOf(r.partnerId) });
    // The return of the path in one of the user's stores and, for a partner, its own; else the refusal.
    const returnOf = (ctx) => {
        const found = scope.record(ctx, state, state.milkReturns.find((r) => r.id === ctx.params.id), 'Return');
        if (found.reply) return found;
        const own = ownPartner(ctx);
        return own !== null && found.record.partnerId !== own ? { reply: fail(404, 'Return not found') } : found;
    };
    router.get('/api/distribution/returns', (ctx) => {
        const q = ctx.query;
        const refused = scope.store(ctx, state, q.storeId);
        if (refused) return refused;
        const own = ownPartner(ctx);
        if (own !== null && int(q.partnerId) !== own) return fail(403, 'A partner lists only its own returns');
        const partner = q.partnerId === undefined ? null : int(q.partnerId);
        const rows = state.milkReturns.filter((r) => r.storeId === q.storeId && (partner === null || r.partnerId === partner)
            && (!q.status || r.status === q.status) && (!q.reason || r.reason === q.reason)
            && (!q.startDate || r.requestedAt.slice(0, 10) >= q.startDate) && (!q.endDate || r.requestedAt.slice(0, 10) <= q.endDate))
            .slice().reverse();
        return ok({ data: rows.map(returnOut) });
    }, auth);
    router.get('/api/distribution/returns/:id', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        const found = returnOf(ctx);
        return found.reply || ok(returnOut(found.record));
    }, auth);
    router.post('/api/distribution/returns/request', (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        const own = ownPartner(ctx);
        if (own !== null && body.partnerId !== own) return fail(403, 'A partner requests returns for itself only');
        if (!partnerOf(body.partnerId)) return fail(400, 'Partner not found');
        const photos = body.evidencePhotos || [];
        if ((body.reason === 'DAMAGE' || body.reason === 'QUALITY') && !photos.length) return fail(400, 'Evidence photo is required');
        if (body.reason === 'EXPIRY' && body.items.some((i) => i.batchId == null)) return fail(400, 'Every EXPIRY item needs a batch');
        const product = (id) => (state.products || []).find((p) => Number(p.id) === Number(id));
        for (const i of body.items) {
            if (!product(i.productId)) return fail(400, `Product ${i.productId} not found`);
            if (i.batchId != null && !state.milkBatches.some((b) => b.id === i.batchId)) return fail(400, `Batch ${i.batchId} not found`);
        }
        let line = state.milkReturns.reduce((m, r) => Math.max(m, ...r.items.map((i) => i.id)), 0);
        const r = {
            id: `RET-${String(state.milkReturns.length + 1).padStart(4, '0')}`, storeId: body.storeId, partnerId: body.partnerId,
            reason: body.reason, status: 'REQUESTED', requestedAt: now(), updatedAt: now(),
            items: body.items.map((i) => {
                const b = state.milkBatches.find((x) => x.id === i.batchId);
                line += 1;
                return { id: line, productId: i.productId, productName: product(i.productId).name, variantId: i.variantId ?? null,
                         variantName: variantNameOf(i.productId, i.variantId), batchId: i.batchId ?? null, batchNumber: b ? b.batchNumber : null, expiryDate: b ? b.expiryDate : null,
                         quantityRequested: i.quantityRequested, quantityAccepted: null, quantityRejected: null,
                         unit: i.unit, condition: i.condition };
            }),
            evidencePhotos: photos, notes: body.notes ?? null, pickupPreferredAt: body.pickupPreferredAt ?? null,
            pickupContactName: body.pickupContactName ?? null, pickupContactPhone: body.pickupContactPhone ?? null, metadata: {},
        };
        state.milkReturns.push(r);
        return ok(returnOut(r), 'Return requested');
    }, auth);
    const move = (from, to, message, change) => (ctx) => {
        const refused = factoryOnly(ctx) || scope.store(ctx, state, ctx.body.storeId);
        if (refused) return refused;
        const found = returnOf(ctx);
        if (found.reply) return found.reply;
        const r = found.record;
        if (r.status !== from) return fail(400, `Return is ${r.status}, not ${from}`);
        const problem = change ? change(r, ctx.body) : null;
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
    // The accepted milk is credited to the partner at its own price.
    router.post('/api/distribution/returns/:id/qc', move('ARRIVED', 'LEDGER_ADJUST', 'QC submitted', (r, b) => {
        for (const l of b.items) {
            const item = r.items.find((i) => i.id === l.id);
            if (!item) return `Unknown return item ${l.id}`;
            if (l.quantityAccepted + l.quantityRejected > item.quantityRequested) return `Item ${item.id}: bad quantities`;
        }
        let credit = 0;
        for (const l of b.items) {
            const item = r.items.find((i) => i.id === l.id);
            item.quantityAccepted = l.quantityAccepted;
            item.quantityRejected = l.quantityRejected;
            credit += item.quantityAccepted * (partnerPrice(state, r.partnerId, item.productId, item.variantId) ?? 0);
        }
        r.metadata.qc = b.qc;
        r.metadata.ledgerSummary = { action: 'CREDIT_NOTE', credit: Math.round(credit * 100) / 100, debit: '0' };
        return null;
    }), auth);
    // Closing the return books its ledger impact on the partner's ledger, once: the credit note lowers what it owes.
    router.put('/api/distribution/returns/:id/close', move('LEDGER_ADJUST', 'CLOSED', 'Return closed', (r) => {
        const summary = r.metadata.ledgerSummary || {};
        const amount = (v) => (Number.isFinite(Number(v)) ? Number(v) : 0);
        const net = amount(summary.debit) - amount(summary.credit);
        if (!r.metadata.ledgerPosted) ledger.post(state, r.partnerId, net, 'RETURN_CREDIT', r.id);
        r.metadata.ledgerPosted = true;
        return null;
    }), auth);

    // --- transfers ----------------------------------------------------------------------------
    const transferOut = (t) => ({ ...t, senderPartner: { id: t.senderPartnerId, name: nameOf(t.senderPartnerId) },
                                  recipientPartnerName: nameOf(t.recipientPartnerId) });
    // A transfer moves stock the sender holds: each product's litres on it against the sender's stock now (its
    // received GRNs and executed transfers, less its returns). The first product short, as the refusal's words;
    // null when the sender holds it all.
    const stockShortfall = (senderId, items) => {
        const held = new Map(figures.partnerDay(state, senderId, new Date().toISOString().slice(0, 10)).closingStock
            .map((x) => [Number(x.productId), x.totalStock]));
        const wanted = new Map();
        for (const i of items) {
            const id = Number(i.productId);
            wanted.set(id, (wanted.get(id) || 0) + figures.litresOf(state, i, Number(i.quantity) || 0));
        }
        for (const [id, litres] of wanted) {
            const have = Math.max(0, held.get(id) || 0);
            if (litres > have + 1e-9) {
                const name = ((state.products || []).find((p) => Number(p.id) === id) || {}).name || `Product ${id}`;
                return { productId: id, productName: name, available: figures.round2(have), requested: figures.round2(litres) };
            }
        }
        return null;
    };
    const stockRefusal = (short) => fail(400, `Not enough stock of ${short.productName}: ${short.available} L held, ${short.requested} L to transfer`,
        { errorCode: 'INSUFFICIENT_STOCK', ...short });
    const mine = (ctx, t) => ownPartner(ctx) === null || t.senderPartnerId === ownPartner(ctx) || t.recipientPartnerId === ownPartner(ctx);
    // A partner lists the transfers it sends or receives; the factory the whole store's.
    router.get('/api/distribution/transfers', (ctx) => {
        const q = ctx.query;
        const refused = scope.store(ctx, state, q.storeId);
        if (refused) return refused;
        const own = ownPartner(ctx);
        if (own !== null && int(q.senderPartnerId) !== own && int(q.recipientPartnerId) !== own) {
            return fail(403, 'A partner lists only the transfers it sends or receives');
        }
        const rows = state.milkTransfers.filter((t) => t.storeId === q.storeId
            && (!q.senderPartnerId || t.senderPartnerId === int(q.senderPartnerId))
            && (!q.recipientPartnerId || t.recipientPartnerId === int(q.recipientPartnerId))
            && (!q.status || t.status === q.status) && (!q.pricingMode || t.pricingMode === q.pricingMode)).slice().reverse();
        const page = int(q.page), limit = int(q.limit);
        const totalPages = Math.max(1, Math.ceil(rows.length / limit));
        return ok({ data: rows.slice((page - 1) * limit, page * limit).map(transferOut),
                    pagination: { currentPage: page, totalPages, total: rows.length } });
    }, auth);
    const transferOf = (ctx) => {
        const found = scope.record(ctx, state, state.milkTransfers.find((t) => t.id === ctx.params.id), 'Transfer');
        if (found.reply) return found;
        return mine(ctx, found.record) ? found : { reply: fail(404, 'Transfer not found') };
    };
    router.get('/api/distribution/transfers/:id', (ctx) => {
        if (ctx.query.storeId !== undefined) {
            const refused = scope.store(ctx, state, ctx.query.storeId);
            if (refused) return refused;
        }
        const found = transferOf(ctx);
        return found.reply || ok(transferOut(found.record));
    }, auth);
    router.post('/api/distribution/transfers', (ctx) => {
        const b = ctx.body;
        const refused = scope.store(ctx, state, b.storeId);
        if (refused) return refused;
        const own = ownPartner(ctx);
        if (own !== null && b.senderPartnerId !== undefined && b.senderPartnerId !== own) {
            return fail(403, 'A partner sends only its own stock');
        }
        const sender = own !== null ? own : b.senderPartnerId;
        if (sender === undefined) return fail(400, 'senderPartnerId is required');
        if (!partnerOf(sender)) return fail(400, 'Sender partner not found');
        if (!partnerOf(b.recipientPartnerId) || b.recipientPartnerId === sender) return fail(400, 'Recipient partner not valid');
        const product = (id) => (state.products || []).find((p) => Number(p.id) === Number(id));
        for (const i of b.items) if (!product(i.productId)) return fail(400, `Product ${i.productId} not found`);
        const short = stockShortfall(sender, b.items);
        if (short) return stockRefusal(short);
        const id = String(state.milkTransfers.length + 1);
        const lines = b.items.map((i, n) => {
            // At factory price a variant goes at its own catalogue price.
            const variant = (product(i.productId).variants || []).find((v) => i.variantId != null && Number(v.id) === Number(i.variantId));
            const unitPrice = b.pricingMode === 'FREE' ? 0 : b.pricingMode === 'CUSTOM' ? i.unitPrice ?? 0
                : Number((variant || product(i.productId)).price) || 0;
            const batch = state.milkBatches.find((x) => x.id === i.batchId);
            return { id: `${id}-${n + 1}`, transferId: id, productId: i.productId, productName: product(i.productId).name,
                     variantId: i.variantId ?? null, batchId: i.batchId ?? null, batchNumber: batch ? batch.batchNumber : null,
                     quantity: i.quantity, unit: i.unit, unitPrice, totalPrice: Math.round(i.quantity * unitPrice * 100) / 100,
                     metadata: null };
        });
        const t = { id, transferNumber: `TRF-${id.padStart(4, '0')}`, storeId: b.storeId, senderPartnerId: sender,
                    recipientPartnerId: b.recipientPartnerId, status: 'REQUESTED', pricingMode: b.pricingMode,
                    totalAmount: Math.round(lines.reduce((s, l) => s + l.totalPrice, 0) * 100) / 100, notes: b.notes ?? null,
                    requestedAt: now(), approvedAt: null, transferredAt: null, cancelledAt: null, cancelReason: null, items: lines,
                    metadata: b.metadata ?? null };
        state.milkTransfers.push(t);
        return ok(transferOut(t), 'Transfer request created');
    }, auth);
    // Approval and rejection belong to the sending side (or the factory); execution and cancellation to either party.
    const step = (from, to, message, { senderOnly = false, guard, change } = {}) => (ctx) => {
        const refused = scope.store(ctx, state, ctx.body.storeId);
        if (refused) return refused;
        const found = transferOf(ctx);
        if (found.reply) return found.reply;
        const t = found.record;
        const own = ownPartner(ctx);
        if (senderOnly && own !== null && t.senderPartnerId !== own) return fail(403, 'Only the sending partner decides this transfer');
        if (!from.includes(t.status)) return fail(400, `Transfer is ${t.status}`);
        if (guard) {
            const refusal = guard(t);
            if (refusal) return refusal;
        }
        t.status = to;
        if (change) change(t, ctx.body);
        return ok(transferOut(t), message);
    };
    router.put('/api/distribution/transfers/:id/approve', step(['REQUESTED'], 'APPROVED_BY_SENDER', 'Transfer approved successfully',
        { senderOnly: true, change: (t) => { t.approvedAt = now(); } }), auth);
    router.put('/api/distribution/transfers/:id/reject', step(['REQUESTED'], 'REJECTED', 'Transfer rejected successfully',
        { senderOnly: true }), auth);
    router.put('/api/distribution/transfers/:id/transfer', step(['APPROVED_BY_SENDER'], 'TRANSFERRED', 'Transfer executed successfully', {
        // The stock may have gone since the request (another transfer, a return): it moves only while the sender holds it.
        guard: (t) => {
            const short = stockShortfall(t.senderPartnerId, t.items || []);
            return short ? stockRefusal(short) : null;
        },
        change: (t) => {
            t.transferredAt = now();
            // The recipient is charged what the transfer comes to and the sender, whose stock it was, credited the
            // same: the factory is owed the milk once. A free transfer moves no money.
            ledger.post(state, t.recipientPartnerId, Number(t.totalAmount) || 0, 'TRANSFER_IN', t.id);
            ledger.post(state, t.senderPartnerId, -(Number(t.totalAmount) || 0), 'TRANSFER_OUT', t.id);
        },
    }), auth);
    router.put('/api/distribution/transfers/:id/cancel', step(['REQUESTED', 'APPROVED_BY_SENDER'], 'CANCELLED', 'Transfer cancelled successfully',
        { change: (t, b) => { t.cancelledAt = now(); t.cancelReason = b.cancelReason ?? null; } }), auth);

    // --- crates -------------------------------------------------------------------------------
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
        const b = ctx.body;
        if (b.autoChargeAfter <= b.agingDays) return fail(400, 'autoChargeAfter must be greater than agingDays');
        state.milkCratePolicy = { depositAmount: b.depositAmount, agingDays: b.agingDays, damagePenalty: b.damagePenalty,
                                  autoChargeAfter: b.autoChargeAfter, returnPolicy: b.returnPolicy, updatedAt: now() };
        return ok(state.milkCratePolicy, 'Crate policy updated');
    }, auth);
    router.get('/api/distribution/crates/ledger/:partnerId', (ctx) => {
        const pid = int(ctx.params.partnerId);
        if (ownPartner(ctx) !== null && pid !== ownPartner(ctx)) return fail(403, 'Not your ledger');
        return partnerOf(pid) ? ok(ledgerOf(pid)) : fail(404, 'Partner not found');
    }, auth);
    router.get('/api/distribution/crates/transactions', (ctx) => {
        const own = ownPartner(ctx);
        if (own !== null && ctx.query.partnerId !== undefined && int(ctx.query.partnerId) !== own) return fail(403, 'Not your ledger');
        const pid = own !== null ? own : ctx.query.partnerId === undefined ? null : int(ctx.query.partnerId);
        const rows = state.milkCrateTransactions.filter((t) => pid === null || t.partnerId === pid).slice().reverse();
        return ok({ data: rows });
    }, auth);
    router.post('/api/distribution/crates/transactions', (ctx) => {
        const refused = factoryOnly(ctx);
        if (refused) return refused;
        const b = ctx.body;
        if (!partnerOf(b.partnerId)) return fail(400, 'Partner not found');
        if (['DAMAGE', 'LOSS', 'ADJUSTMENT'].includes(b.transactionType) && !String(b.reason ?? '').trim()) {
            return fail(400, 'reason is required');
        }
        if (b.transactionType === 'ISSUE') {
            const short = issueRefusal(state, b.quantity);
            if (short) return fail(400, short);
        }
        const t = recordCrates(state, ctx, { partnerId: b.partnerId, transactionType: b.transactionType, quantity: b.quantity,
                                        reason: b.reason ?? null, referenceId: b.referenceId ?? null,
                                        transactionDate: b.transactionDate ?? null });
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
        for (const id of ctx.query.partnerIds.split(',')) {
            const pid = int(id);
            if (pid !== null && partnerOf(pid)) out[pid] = Math.max(0, ledgerOf(pid).pending);
        }
        return ok(out);
    }, auth);
    // The receipts of new crate stock, the latest first (a kept shop of an earlier run may hold none).
    const crateReceipts = () => (state.milkCrateReceipts ??= []);
    const RECEIPTS_LISTED = 50;
    router.get('/api/distribution/crates/inventory', () => {
        const d = distributed();
        return ok({ availableQuantity: state.milkCrateStock.availableQuantity, distributed: d,
                    totalInCirculation: state.milkCrateStock.availableQuantity + d,
                    receipts: crateReceipts().slice(-RECEIPTS_LISTED).reverse() });
    }, auth);
    router.post('/api/distribution/crates/inventory/receive', (ctx) => {
        const refused = factoryOnly(ctx);
        if (refused) return refused;
        state.milkCrateStock.availableQuantity += ctx.body.quantity;
        const receipts = crateReceipts();
        const receipt = { id: receipts.reduce((m, r) => Math.max(m, r.id), 0) + 1, quantity: ctx.body.quantity,
                          reason: ctx.body.reason ?? null, receivedAt: now(),
                          availableAfter: state.milkCrateStock.availableQuantity };
        receipts.push(receipt);
        return ok({ availableQuantity: state.milkCrateStock.availableQuantity, receipt }, 'Stock added');
    }, auth);

    // --- batches and expiry ----------------------------------------------------------------------
    // The name of a product's variant, as the server joins it onto a batch or a return line.
    const variantNameOf = (productId, variantId) => {
        if (variantId === null || variantId === undefined) return null;
        const p = (state.products || []).find((x) => Number(x.id) === Number(productId));
        const v = p && (p.variants || []).find((x) => String(x.id) === String(variantId));
        return v ? v.name : null;
    };
    const batchFields = ['productId', 'variantId', 'productionDate', 'expiryDate', 'initialQuantity', 'availableQuantity', 'unit',
        'batchNumber'];
    router.get('/api/distribution/batches', (ctx) => {
        const q = ctx.query;
        if (q.storeId !== undefined) {
            const refused = scope.store(ctx, state, q.storeId);
            if (refused) return refused;
        }
        return ok({ data: state.milkBatches.filter((b) => (!q.storeId || b.storeId === q.storeId) && (!q.status || b.status === q.status)
            && (!q.productId || b.productId === int(q.productId)) && (!q.variantId || b.variantId === int(q.variantId))) });
    }, auth);
    const batchOf = (ctx) => scope.record(ctx, state, state.milkBatches.find((b) => String(b.id) === ctx.params.id), 'Batch');
    router.get('/api/distribution/batches/:id', (ctx) => {
        const found = batchOf(ctx);
        return found.reply || ok(found.record);
    }, auth);
    const batchProblem = (b) => {
        if (!(state.products || []).some((p) => Number(p.id) === b.productId)) return 'Product not found';
        if (b.expiryDate.slice(0, 10) < b.productionDate.slice(0, 10)) return 'expiryDate must not be before productionDate';
        if (b.availableQuantity > b.initialQuantity) return 'availableQuantity must not exceed initialQuantity';
        return null;
    };
    router.post('/api/distribution/batches', (ctx) => {
        const refused = factoryOnly(ctx);
        if (refused) return refused;
        const body = ctx.body;
        const problem = batchProblem(body);
        if (problem) return fail(400, problem);
        const id = state.milkBatches.reduce((m, b) => Math.max(m, b.id), 0) + 1;
        const product = state.products.find((p) => Number(p.id) === body.productId);
        const b = { id, storeId: STORE_ID, productName: product.name, variantName: null, allocations: [], createdAt: now(), updatedAt: now() };
        for (const key of batchFields) b[key] = body[key] ?? null;
        b.variantName = variantNameOf(b.productId, b.variantId);
        b.status = 'AVAILABLE';
        b.batchNumber = b.batchNumber || `B-${String(id).padStart(4, '0')}`;
        state.milkBatches.push(b);
        return ok(b, 'Batch created successfully');
    }, auth);
    router.put('/api/distribution/batches/:id', (ctx) => {
        const refused = factoryOnly(ctx);
        if (refused) return refused;
        const found = batchOf(ctx);
        if (found.reply) return found.reply;
        const b = found.record;
        if (b.status !== 'AVAILABLE') return fail(400, 'Only an available batch can be edited');
        const problem = batchProblem(ctx.body);
        if (problem) return fail(400, problem);
        for (const key of batchFields) if (key in ctx.body) b[key] = ctx.body[key];
        b.productName = (state.products.find((p) => Number(p.id) === b.productId) || {}).name || null;
        b.variantName = variantNameOf(b.productId, b.variantId);
        b.updatedAt = now();
        return ok(b, 'Batch updated successfully');
    }, auth);
    router.delete('/api/distribution/batches/:id', (ctx) => {
        const refused = factoryOnly(ctx);
        if (refused) return refused;
        const found = batchOf(ctx);
        if (found.reply) return found.reply;
        if (found.record.status !== 'AVAILABLE') return fail(400, 'Only an available batch can be deleted');
        state.milkBatches = state.milkBatches.filter((x) => x !== found.record);
        return ok(null, 'Batch deleted successfully');
    }, auth);
    router.get('/api/distribution/expiry/near-expiry', (ctx) => {
        const hours = int(ctx.query.hours);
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
