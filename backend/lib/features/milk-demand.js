'use strict';
// Milk distribution under "distribution/": the partners' daily demands (one per partner, date and shift;
// submission closes at the store's shift cut-off), and the customers' standing subscriptions
// (pricing is milk-pricing.js). A user who may not view all demands sees and acts on their own partner's
// demands only; lines are priced at the partner's own price.

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');
const milk = require('../milk-access');
const scope = require('../scope');
const ledger = require('../milk-ledger');

const PAGE = 20;

function seed() {
    return {
        milkDemands: [],
        milkSubscriptions: [],
    };
}

function objectBody(ctx) {
    const body = ctx.body;
    return body && typeof body === 'object' && !Array.isArray(body) ? body : {};
}

const pad = (n) => String(n).padStart(2, '0');
const dayText = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;

function register(router, { state, control = {} }) {
    const auth = { auth: true };
    const now = () => new Date().toISOString();
    const nextId = (rows) => rows.reduce((m, r) => Math.max(m, Number(r.id) || 0), 0) + 1;
    const storeOf = (ctx) => (ctx.session && ctx.session.storeId) || STORE_ID;
    const number = (v) => (Number.isFinite(Number(v)) ? Number(v) : 0);
    const partnerOf = (id) => state.milkPartners.find((p) => String(p.id) === String(id));
    // The partner a user without the view-all right is bound to (undefined for the others; null: bound, no partner).
    const boundPartner = (ctx) => {
        const who = milk.accessOf(state, ctx);
        return who.permissions.canViewAllDemands ? undefined : who.partnerId;
    };
    const viewRefusal = () => milk.refusal('You do not have permission to view these demands');
    const partnerPrice = (partnerId, productId, variantId, extra) => milk.partnerPrice(state, partnerId, productId, variantId, extra);

    // --- demands ---------------------------------------------------------------------------
    const productOf = (id) => (state.products || []).find((p) => String(p.id) === String(id));
    const lineOut = (l) => {
        const product = productOf(l.productId);
        const variant = product && (product.variants || []).find((v) => String(v.id) === String(l.variantId));
        return { ...l, productName: l.productName || (product ? product.name : null),
                 variantName: l.variantName || (variant ? variant.name : null) };
    };
    const demandOut = (d) => {
        const p = partnerOf(d.partnerId);
        return { ...d, products: d.products.map(lineOut), partner: p ? { id: p.id, name: p.name } : null };
    };
    const totals = (d) => {
        d.totalQuantity = d.products.reduce((s, l) => s + number(l.requestedQuantity), 0);
        d.estimatedTotal = d.products.reduce((s, l) => s + number(l.requestedQuantity) * number(l.unitPrice), 0);
        d.products.forEach((l) => { l.lineTotal = number(l.requestedQuantity) * number(l.unitPrice); });
    };
    // Each line at the price the calculator names for it (the partner, the line's litres, the demand's shift and day).
    const linesOf = (partnerId, products, when = {}) => products.map((l) => ({
        productId: l.productId, variantId: l.variantId ?? null,
        requestedQuantity: l.requestedQuantity, approvedQuantity: null,
        unit: l.unit ?? null, unitPrice: partnerPrice(partnerId, l.productId, l.variantId,
                                                      { quantity: l.requestedQuantity, shift: when.shift, date: when.date }), lineTotal: null,
    }));
    const dateWindow = (q) => {
        if (q.dateFilter) {
            const d = new Date();
            if (q.dateFilter === 'tomorrow') d.setDate(d.getDate() + 1);
            else if (q.dateFilter === 'yesterday') d.setDate(d.getDate() - 1);
            return [dayText(d), dayText(d)];
        }
        return [q.dateFrom || null, q.dateTo || null];
    };
    // The demands a list or summary covers, or {reply} when the user may not see them.
    const scoped = (ctx) => {
        const q = ctx.query;
        const bound = boundPartner(ctx);
        const asked = q.partnerId !== undefined && Number(q.partnerId) !== 0 ? Number(q.partnerId) : null;
        if (bound === null || (bound !== undefined && asked !== null && asked !== bound)) return { reply: viewRefusal() };
        const partnerId = bound !== undefined ? bound : asked;
        const [from, to] = dateWindow(q);
        return state.milkDemands.filter((d) => (partnerId === null || d.partnerId === partnerId)
            && (!q.status || d.status === q.status) && (!q.shift || d.shift === q.shift)
            && (!from || d.date >= from) && (!to || d.date <= to));
    };
    const demandOf = (ctx) => {
        const d = state.milkDemands.find((x) => x.id === ctx.params.id && !scope.record(ctx, state, x).reply);
        const bound = boundPartner(ctx);
        return d && (bound === undefined || d.partnerId === bound) ? d : null;
    };
    // The instant submission closes for a demand, or null (the rules of the app's own check).
    const cutoffOf = (d, storeId) => {
        const c = state.milkConfigs.find((x) => x.storeId === storeId);
        const cut = (c && c.metadata && c.metadata.shiftCutoffs) || {};
        const at = (text, h, m) => {
            const [hh, mm] = String(text || '').split(':');
            const t = new Date();
            t.setHours(Number.isInteger(Number.parseInt(hh, 10)) ? Number.parseInt(hh, 10) : h,
                Number.isInteger(Number.parseInt(mm, 10)) ? Number.parseInt(mm, 10) : m, 0, 0);
            return t;
        };
        const today = dayText(new Date());
        const tomorrow = new Date();
        tomorrow.setDate(tomorrow.getDate() + 1);
        if (d.shift === 'MORNING' && d.date === today) return at(cut.MORNING && cut.MORNING.cutoffTime, 3, 30);
        if (d.shift === 'EVENING' && d.date === dayText(tomorrow)) return at(cut.EVENING && cut.EVENING.cutoffTime, 15, 0);
        if (d.date === today) return at(null, 18, 0);
        return null;
    };

    const modeOf = (body) => (body.paymentMode ? body.paymentMode.trim().toUpperCase() : null);
    const approverOf = (ctx) => (ctx.session.userKind === 'owner'
        ? (state.owners || []).find((o) => o.id === ctx.session.userId)
        : (state.staff || []).find((m) => m.id === ctx.session.userId));

    router.get('/api/distribution/demands/summary', (ctx) => {
        const rows = scoped(ctx);
        if (rows.reply) return rows.reply;
        const byStatus = new Map();
        const byShift = new Map();
        let requested = 0;
        let approved = 0;
        let estRequested = 0;
        let estApproved = 0;
        for (const d of rows) {
            const a = d.products.reduce((s, l) => s + number(l.approvedQuantity), 0);
            const s = byStatus.get(d.status) || { status: d.status, count: 0, requestedSum: 0, approvedSum: 0 };
            s.count += 1; s.requestedSum += d.totalQuantity; s.approvedSum += a;
            byStatus.set(d.status, s);
            const h = byShift.get(d.shift) || { shift: d.shift, count: 0, requestedSum: 0, approvedSum: 0 };
            h.count += 1; h.requestedSum += d.totalQuantity; h.approvedSum += a;
            byShift.set(d.shift, h);
            requested += d.totalQuantity;
            approved += a;
            estRequested += d.estimatedTotal;
            estApproved += d.products.reduce((sum, l) => sum + number(l.approvedQuantity) * number(l.unitPrice), 0);
        }
        const count = (status) => rows.filter((d) => d.status === status).length;
        // Approvals: every demand approved as asked or with changed quantities, also once dispatched or fulfilled.
        const approvals = rows.filter((d) => d.approval && ['APPROVED', 'MODIFIED'].includes(d.approval.status)).length;
        return ok({ totalCount: rows.length, totalRequested: requested, totalApproved: approved,
                    totalEstimatedRequestedAmount: estRequested, totalEstimatedApprovedAmount: estApproved,
                    estimatedRequestedAmount: estRequested, estimatedApprovedAmount: estApproved,
                    pendingApprovalCount: count('READY_FOR_APPROVAL'), approvedCount: approvals,
                    createdCount: count('CREATED'), rejectedCount: count('REJECTED'), cancelledCount: count('CANCELLED'),
                    byStatus: [...byStatus.values()], byShift: [...byShift.values()] });
    }, auth);

    router.get('/api/distribution/demands', (ctx) => {
        const found = scoped(ctx);
        if (found.reply) return found.reply;
        const search = String(ctx.query.search || '').toLowerCase();
        const rows = found.filter((d) => !search || d.id.toLowerCase().includes(search)
            || String((partnerOf(d.partnerId) || {}).name || '').toLowerCase().includes(search)).sort((a, b) => (a.date === b.date ? b.id.localeCompare(a.id) : b.date.localeCompare(a.date)));
        const page = Number(ctx.query.page);
        const limit = Number(ctx.query.limit) || PAGE;
        const totalPages = Math.max(1, Math.ceil(rows.length / limit));
        return ok({ data: rows.slice((page - 1) * limit, page * limit).map(demandOut), currentPage: page, totalPages,
                    total: rows.length });
    }, auth);

    router.get('/api/distribution/demands/:id', (ctx) => {
        const d = demandOf(ctx);
        return d ? ok(demandOut(d)) : fail(404, 'Demand not found');
    }, auth);

    router.post('/api/distribution/demands', (ctx) => {
        const refused = milk.needs(state, ctx, 'canCreateDemands', 'You do not have permission to create demands');
        if (refused) return refused;
        const body = objectBody(ctx);
        const bound = boundPartner(ctx);
        const partnerId = body.partnerId;
        if (!partnerOf(partnerId)) return fail(400, 'Partner not found');
        if (bound !== undefined && partnerId !== bound) return milk.refusal('You can only create demands for your own partner');
        const products = linesOf(partnerId, body.products, body);
        const existing = state.milkDemands.find((d) => d.partnerId === partnerId && d.date === body.date && d.shift === body.shift
            && d.status !== 'CANCELLED');
        if (existing) {
            return fail(409, 'A demand already exists for this partner, date and shift',
                { errorCode: 'DUPLICATE_DEMAND', existingDemandId: existing.id });
        }
        const mode = modeOf(body);
        const d = { id: `D${String(nextId(state.milkDemands.map((x) => ({ id: Number(x.id.slice(1)) })))).padStart(4, '0')}`,
                    partnerId, date: body.date, shift: body.shift, sourceType: body.sourceType || 'MANUAL',
                    status: 'CREATED', notes: body.notes ?? null, products, metadata: mode ? { paymentMode: mode } : null,
                    approval: null, storeId: storeOf(ctx), createdAt: now(), updatedAt: now() };
        totals(d);
        const partner = partnerOf(partnerId);
        if (!mode && Number(partner.creditLimit) > 0 && number(partner.currentBalance) + d.estimatedTotal > Number(partner.creditLimit)) {
            return fail(400, 'Credit limit exceeded');
        }
        state.milkDemands.push(d);
        return ok(demandOut(d), 'Demand created successfully');
    }, auth);

    router.put('/api/distribution/demands/:id', (ctx) => {
        const d = demandOf(ctx);
        if (!d) return fail(404, 'Demand not found');
        if (d.status !== 'CREATED') return fail(400, 'Only CREATED demands can be edited');
        const body = objectBody(ctx);
        // The body may move the demand to another partner: the same rules as a new demand hold for it.
        const partnerId = 'partnerId' in body ? body.partnerId : d.partnerId;
        if (!partnerOf(partnerId)) return fail(400, 'Partner not found');
        const bound = boundPartner(ctx);
        if (bound !== undefined && partnerId !== bound) return milk.refusal('You can only edit demands for your own partner');
        const date = 'date' in body ? body.date : d.date;
        const shift = 'shift' in body ? body.shift : d.shift;
        const existing = state.milkDemands.find((x) => x !== d && x.partnerId === partnerId && x.date === date
            && x.shift === shift && x.status !== 'CANCELLED');
        if (existing) {
            return fail(409, 'A demand already exists for this partner, date and shift',
                { errorCode: 'DUPLICATE_DEMAND', existingDemandId: existing.id });
        }
        // A body without "paymentMode" keeps the stored mode; null or empty puts the demand on credit.
        const { paymentMode: stored, ...rest } = d.metadata || {};
        const mode = 'paymentMode' in body ? modeOf(body) : (stored || null);
        const products = linesOf(partnerId, body.products, { date, shift });
        const next = { ...d, products };
        totals(next);
        const partner = partnerOf(partnerId);
        if (!mode && Number(partner.creditLimit) > 0 && number(partner.currentBalance) + next.estimatedTotal > Number(partner.creditLimit)) {
            return fail(400, 'Credit limit exceeded');
        }
        d.partnerId = partnerId;
        d.products = products;
        for (const key of ['date', 'shift', 'notes', 'sourceType']) if (key in body) d[key] = body[key];
        d.metadata = mode ? { ...rest, paymentMode: mode } : (Object.keys(rest).length ? rest : null);
        totals(d);
        d.updatedAt = now();
        return ok(demandOut(d), 'Demand updated successfully');
    }, auth);

    router.put('/api/distribution/demands/:id/submit', (ctx) => {
        const d = demandOf(ctx);
        if (!d) return fail(404, 'Demand not found');
        if (d.status !== 'CREATED') return fail(400, 'Only CREATED demands can be submitted');
        const cut = cutoffOf(d, d.storeId || storeOf(ctx));
        if (cut && Date.now() > cut.getTime()) {
            return fail(400, `Demand submission cutoff has passed (${pad(cut.getHours())}:${pad(cut.getMinutes())}).`);
        }
        d.status = 'READY_FOR_APPROVAL';
        d.updatedAt = now();
        return ok(demandOut(d), 'Demand submitted successfully');
    }, auth);

    router.put('/api/distribution/demands/:id/approve', (ctx) => {
        const refused = milk.needs(state, ctx, 'canApproveDemands', 'You do not have permission to approve demands');
        if (refused) return refused;
        const d = demandOf(ctx);
        if (!d) return fail(404, 'Demand not found');
        if (d.status !== 'READY_FOR_APPROVAL') return fail(400, 'Only READY_FOR_APPROVAL demands can be approved');
        const body = objectBody(ctx);
        const decision = body.status;
        const approvedQuantities = [];
        if (decision === 'MODIFIED') {
            const entries = body.approvedQuantities;
            for (const e of entries) {
                const line = d.products.find((l) => l.productId === e.productId && (l.variantId ?? null) === (e.variantId ?? null));
                if (!line) return fail(400, `Product ${e.productId} is not on this demand`);
                if (e.quantity > line.requestedQuantity) {
                    return fail(400, 'Approved quantity cannot exceed requested quantity');
                }
            }
            for (const e of entries) {
                const line = d.products.find((l) => l.productId === e.productId && (l.variantId ?? null) === (e.variantId ?? null));
                line.approvedQuantity = Number(e.quantity);
                approvedQuantities.push({ productId: line.productId, variantId: line.variantId, approvedQuantity: line.approvedQuantity,
                                          unit: line.unit });
            }
        } else if (decision === 'APPROVED') {
            d.products.forEach((l) => { l.approvedQuantity = l.requestedQuantity; });
        }
        const owner = approverOf(ctx);
        d.approval = { id: nextId(state.milkDemands.filter((x) => x.approval).map((x) => x.approval)), status: decision,
                       reason: decision === 'REJECTED' ? (body.reason || null) : null,
                       approvedQuantities: decision === 'MODIFIED' ? approvedQuantities : null,
                       approver: owner ? { id: owner.id, name: owner.name, email: owner.email ?? null } : null,
                       approvedAt: now() };
        d.status = decision === 'REJECTED' ? 'REJECTED' : 'APPROVED';
        if (body.amountCollectedAtCreation !== undefined) {
            d.metadata = { ...(d.metadata || {}), amountCollectedAtCreation: Number(body.amountCollectedAtCreation) };
            // The money taken with a demand paid at creation is the partner's payment, on its ledger once; its
            // delivery then asks only for what it did not cover.
            const mode = String((d.metadata || {}).paymentMode || '').toUpperCase();
            if (decision !== 'REJECTED' && ['PAY_AT_CREATION', 'CASH'].includes(mode)) {
                ledger.post(state, d.partnerId, -Number(body.amountCollectedAtCreation), 'PAYMENT', d.id, 'PAY_AT_CREATION');
            }
        }
        d.updatedAt = now();
        return ok(demandOut(d), `Demand ${decision.toLowerCase()} successfully`);
    }, auth);

    router.put('/api/distribution/demands/:id/cancel', (ctx) => {
        const d = demandOf(ctx);
        if (!d) return fail(404, 'Demand not found');
        if (!['CREATED', 'READY_FOR_APPROVAL'].includes(d.status)) return fail(400, 'Only CREATED or READY_FOR_APPROVAL demands can be cancelled');
        d.status = 'CANCELLED';
        d.updatedAt = now();
        return ok(demandOut(d), 'Demand cancelled successfully');
    }, auth);

    router.delete('/api/distribution/demands/:id', (ctx) => {
        const d = demandOf(ctx);
        if (!d) return fail(404, 'Demand not found');
        if (boundPartner(ctx) !== undefined && !['CREATED', 'CANCELLED'].includes(d.status)) {
            return fail(400, 'Only CREATED or CANCELLED demands can be deleted');
        }
        state.milkDemands = state.milkDemands.filter((x) => x !== d);
        return ok(null, 'Demand deleted successfully');
    }, auth);

    // --- subscriptions ---------------------------------------------------------------------------
    const manageSubscriptions = (ctx) => milk.needs(state, ctx, 'canManageSubscriptions',
        'You do not have permission to manage subscriptions');
    const subscriptionOf = (ctx) => state.milkSubscriptions.find((x) => String(x.id) === ctx.params.id
        && !scope.record(ctx, state, x).reply);
    router.get('/api/distribution/subscriptions', (ctx) => {
        const q = ctx.query;
        const direct = ['CORPORATE_CONSUMER', 'SOCIETY_HOSTEL'];
        const rows = state.milkSubscriptions.filter((s) => (!q.customerType || s.customerType === q.customerType
                || (q.customerType === 'CUSTOMER' && direct.includes(s.customerType)))
            && (!q.status || s.status === q.status) && (!q.frequency || s.frequency === q.frequency)
            && (!Number(q.productId) || String(s.productId) === String(q.productId)));
        const page = Number(q.page);
        const limit = Number(q.limit) || PAGE;
        return ok({ data: rows.slice((page - 1) * limit, page * limit), currentPage: page,
                    totalPages: Math.max(1, Math.ceil(rows.length / limit)), total: rows.length });
    }, auth);
    router.get('/api/distribution/subscriptions/:id', (ctx) => {
        const s = subscriptionOf(ctx);
        return s ? ok(s) : fail(404, 'Subscription not found');
    }, auth);
    router.get('/api/distribution/subscriptions/:id/history', (ctx) => {
        const s = subscriptionOf(ctx);
        if (!s) return fail(404, 'Subscription not found');
        // The demands the server generated from the subscription, newest first: {generatedDate, demand}.
        const limit = Number(ctx.query.limit) || 50;
        const made = state.milkDemands.filter((d) => String(d.subscriptionId) === String(s.id)).reverse().slice(0, limit);
        return ok({ history: made.map((d) => ({ generatedDate: d.createdAt, demand: demandOut(d) })) });
    }, auth);
    // The server's daily demand generation, run by a test for one subscription (a control route, not the
    // server's API): {"subscriptionId", "date" (tomorrow when absent), "shift" ("MORNING" when absent)} makes a
    // demand for the subscription's partner, sourced "SUBSCRIPTION".
    control['POST /__control/generateSubscriptionDemand'] = (ctx) => {
        const body = objectBody(ctx);
        const s = state.milkSubscriptions.find((x) => String(x.id) === String(body.subscriptionId));
        if (!s) return fail(404, 'Subscription not found');
        if (s.customerType !== 'PARTNER') return fail(400, 'Only a partner subscription generates demands here');
        const day = new Date();
        day.setDate(day.getDate() + 1);
        const partnerId = s.customerId;
        const d = { id: `D${String(nextId(state.milkDemands.map((x) => ({ id: Number(x.id.slice(1)) })))).padStart(4, '0')}`,
                    partnerId, date: body.date || dayText(day), shift: body.shift || 'MORNING', sourceType: 'SUBSCRIPTION',
                    subscriptionId: s.id, status: 'CREATED', notes: null,
                    products: linesOf(partnerId, [{ productId: s.productId, requestedQuantity: s.quantity, unit: 'L' }]),
                    metadata: null, approval: null, storeId: s.storeId, createdAt: now(), updatedAt: now() };
        totals(d);
        state.milkDemands.push(d);
        return ok(demandOut(d));
    };
    router.post('/api/distribution/subscriptions', (ctx) => {
        const refused = manageSubscriptions(ctx);
        if (refused) return refused;
        const body = objectBody(ctx);
        if (body.customerType === 'PARTNER' && !partnerOf(body.customerId)) return fail(400, 'Partner not found');
        const customer = body.customerType === 'PARTNER' ? partnerOf(body.customerId) : null;
        const product = productOf(body.productId);
        const s = { id: nextId(state.milkSubscriptions), ...body,
                    customerName: customer ? customer.name : `Customer ${body.customerId}`, productName: product ? product.name : null,
                    status: 'ACTIVE', storeId: storeOf(ctx), createdAt: now(), updatedAt: now() };
        state.milkSubscriptions.push(s);
        return ok(s, 'Subscription created successfully');
    }, auth);
    for (const [word, status, from] of [['activate', 'ACTIVE', 'SUSPENDED'], ['suspend', 'SUSPENDED', 'ACTIVE']]) {
        router.put(`/api/distribution/subscriptions/:id/${word}`, (ctx) => {
            const refused = manageSubscriptions(ctx);
            if (refused) return refused;
            const s = subscriptionOf(ctx);
            if (!s) return fail(404, 'Subscription not found');
            if (s.status !== from) return fail(400, `Only ${from} subscriptions can be ${word === 'activate' ? 'activated' : 'suspended'}`);
            s.status = status;
            s.updatedAt = now();
            return ok(s, `Subscription ${word === 'activate' ? 'activated' : 'suspended'} successfully`);
        }, auth);
    }
    router.delete('/api/distribution/subscriptions/:id', (ctx) => {
        const refused = manageSubscriptions(ctx);
        if (refused) return refused;
        const s = subscriptionOf(ctx);
        if (!s) return fail(404, 'Subscription not found');
        state.milkSubscriptions = state.milkSubscriptions.filter((x) => x !== s);
        return ok(null, 'Subscription deleted successfully');
    }, auth);
}

module.exports = { seed, register };
