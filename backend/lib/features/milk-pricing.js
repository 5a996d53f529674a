'use strict';
// Milk distribution pricing under "distribution/pricing/": the factory's plans with their rules, and the
// calculator, which answers a partner's unit price for a product, quantity, shift and date with its source, the
// rule applied, the breakdown and the rules that applied.

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');
const scope = require('../scope');
const milk = require('../milk-access');

const CREATED = '2024-04-01T09:30:00.000Z';

function seed() {
    return {
        milkPricingPlans: [
            { id: 1, storeId: STORE_ID, planName: 'Standard Plan', description: 'Base prices', status: 'ACTIVE',
              validFrom: '2024-04-01', validTo: null, metadata: null, createdAt: CREATED, updatedAt: CREATED },
        ],
        milkPricingRules: [
            // The 500 ml pack's price: a rule names the variant it was priced for.
            { id: 1, storeId: STORE_ID, pricingPlanId: 1, ruleType: 'BASE', priority: 10, productId: 3, variantId: 301,
              partnerId: null, partnerType: null, shift: null, minQuantity: null, price: 27, priceType: 'ABSOLUTE',
              status: 'ACTIVE', validFrom: '2024-04-01', validTo: null, createdAt: CREATED, updatedAt: CREATED },
            // A product the store's listing does not hold (a discontinued can): its name comes with the rule.
            { id: 2, storeId: STORE_ID, pricingPlanId: 1, ruleType: 'VOLUME', priority: 3, productId: 9001,
              productName: 'Full Cream Milk 40 L Can', variantId: null, partnerId: null, partnerType: null, shift: null,
              minQuantity: 10, price: 1800, priceType: 'ABSOLUTE', status: 'ACTIVE', validFrom: '2024-04-01',
              validTo: null, createdAt: CREATED, updatedAt: CREATED },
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
    const nextId = (rows) => rows.reduce((m, r) => Math.max(m, Number(r.id) || 0), 0) + 1;
    const number = (v) => (v !== null && v !== undefined && v !== '' && Number.isFinite(Number(v)) ? Number(v) : null);
    const productOf = (id) => (state.products || []).find((p) => String(p.id) === String(id));
    const partnerOf = (id) => (state.milkPartners || []).find((p) => String(p.id) === String(id));
    const planOf = (id) => state.milkPricingPlans.find((p) => String(p.id) === String(id));

    const ruleOut = (r) => {
        const product = r.productId ? productOf(r.productId) : null;
        const variant = product && r.variantId ? (product.variants || []).find((v) => String(v.id) === String(r.variantId)) : null;
        const partner = r.partnerId ? partnerOf(r.partnerId) : null;
        const out = { ...r };
        delete out.productName;
        if (r.productId) out.product = { id: r.productId, name: product ? product.name : (r.productName || null) };
        if (variant) out.variant = { id: variant.id, name: variant.name };
        if (partner) out.partner = { id: partner.id, name: partner.name };
        return out;
    };
    const planOut = (p) => ({ ...p, rules: state.milkPricingRules.filter((r) => r.pricingPlanId === p.id).map(ruleOut) });

    // The factory sets the prices; a write needs a store of the user's.
    const writer = (ctx, storeId) => milk.factoryOnly(state, ctx, 'You do not have permission to manage pricing')
        || scope.store(ctx, state, storeId);
    router.get('/api/distribution/pricing/plans', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        return ok(state.milkPricingPlans.filter((p) => p.storeId === ctx.query.storeId
            && (!ctx.query.status || p.status === ctx.query.status)).map(planOut));
    }, auth);
    router.get('/api/distribution/pricing/plans/:id', (ctx) => {
        const refused = ctx.query.storeId !== undefined ? scope.store(ctx, state, ctx.query.storeId) : null;
        if (refused) return refused;
        const found = scope.record(ctx, state, planOf(ctx.params.id), 'Pricing plan');
        return found.reply || ok(planOut(found.record));
    }, auth);

    const planFields = ['planName', 'description', 'status', 'validFrom', 'validTo', 'metadata'];
    const planRefusal = (b) => (b.validTo && String(b.validTo).slice(0, 10) < String(b.validFrom).slice(0, 10)
        ? 'validTo lies before validFrom' : null);
    router.post('/api/distribution/pricing/plans', (ctx) => {
        const body = objectBody(ctx);
        const refused = writer(ctx, body.storeId);
        if (refused) return refused;
        const refusal = planRefusal(body);
        if (refusal) return fail(400, refusal);
        const p = { id: nextId(state.milkPricingPlans), storeId: body.storeId, planName: body.planName,
                    description: body.description ?? null, status: body.status || 'ACTIVE', validFrom: body.validFrom,
                    validTo: body.validTo ?? null, metadata: null, createdAt: now(), updatedAt: now() };
        state.milkPricingPlans.push(p);
        return ok(planOut(p), 'Pricing plan created successfully');
    }, auth);
    router.put('/api/distribution/pricing/plans/:id', (ctx) => {
        const body = objectBody(ctx);
        const refused = writer(ctx, body.storeId);
        if (refused) return refused;
        const found = scope.record(ctx, state, planOf(ctx.params.id), 'Pricing plan');
        if (found.reply) return found.reply;
        const p = found.record;
        const refusal = planRefusal({ ...p, ...body });
        if (refusal) return fail(400, refusal);
        for (const key of planFields) if (key in body) p[key] = body[key];
        if (!('validTo' in body)) p.validTo = p.validTo ?? null;
        p.updatedAt = now();
        return ok(planOut(p), 'Pricing plan updated successfully');
    }, auth);

    const ruleFields = ['ruleType', 'priority', 'productId', 'variantId', 'partnerId', 'partnerType', 'shift', 'minQuantity',
                        'price', 'priceType', 'status', 'validFrom', 'validTo'];
    const ruleRefusal = (b) => {
        if (b.ruleType === 'PARTNER_SPECIFIC' && !partnerOf(b.partnerId)) return 'partnerId does not name a partner';
        if (b.priceType === 'PERCENTAGE' && b.price > 100) return 'A percentage lies between 0 and 100';
        return null;
    };
    router.post('/api/distribution/pricing/rules', (ctx) => {
        const body = objectBody(ctx);
        const refused = writer(ctx, body.storeId);
        if (refused) return refused;
        const plan = planOf(body.pricingPlanId);
        if (!plan || plan.storeId !== body.storeId) return fail(400, 'pricingPlanId does not name a plan');
        const refusal = ruleRefusal(body);
        if (refusal) return fail(400, refusal);
        const r = { id: nextId(state.milkPricingRules), storeId: body.storeId, pricingPlanId: plan.id,
                    createdAt: now(), updatedAt: now() };
        for (const key of ruleFields) r[key] = body[key] ?? null;
        state.milkPricingRules.push(r);
        return ok(ruleOut(r), 'Pricing rule created successfully');
    }, auth);
    // An update is the whole rule: a key left out is emptied, as the server does.
    router.put('/api/distribution/pricing/rules/:id', (ctx) => {
        const body = objectBody(ctx);
        const refused = writer(ctx, body.storeId);
        if (refused) return refused;
        const found = scope.record(ctx, state, state.milkPricingRules.find((x) => String(x.id) === ctx.params.id), 'Pricing rule');
        if (found.reply) return found.reply;
        const r = found.record;
        const refusal = ruleRefusal(body);
        if (refusal) return fail(400, refusal);
        for (const key of ruleFields) r[key] = body[key] ?? null;
        if (body.productId === undefined) delete r.productName;
        r.updatedAt = now();
        return ok(ruleOut(r), 'Pricing rule updated successfully');
    }, auth);

    // The rules of active plans valid on the date that fit the request, the highest priority (lowest number)
    // first; without one the product's own price.
    router.post('/api/distribution/pricing/calculate', (ctx) => {
        const body = objectBody(ctx);
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        const product = productOf(body.productId);
        if (!product) return fail(400, 'productId does not name a product');
        const quantity = body.quantity;
        const date = body.date.slice(0, 10);
        // The one price of milk.priceOf: what the partner's demand, trip and GRN charge.
        const found = milk.priceOf(state, { partnerId: body.partnerId, productId: product.id, variantId: body.variantId,
                                            quantity, shift: body.shift, date, storeId: body.storeId });
        const basePrice = found.basePrice || 0;
        const applicable = found.rules;
        const rule = found.rule;
        const unitPrice = found.price ?? 0;
        const price = unitPrice;
        const calculation = { basePrice, unitPrice, quantity, total: Math.round(unitPrice * quantity * 100) / 100 };
        if (rule) Object.assign(calculation, { ruleType: rule.ruleType, priceType: rule.priceType, ruleValue: number(rule.price) });
        const metadata = {
            priceSource: found.source,
            calculation,
            ruleList: applicable.map((r) => `Rule ${r.id} (${r.ruleType}, priority ${r.priority ?? 0}): ${r.priceType === 'PERCENTAGE' ? `${number(r.price)}% off` : `₹${(number(r.price) || 0).toFixed(2)}`}`),
        };
        if (rule) metadata.appliedRuleId = rule.id;
        return ok({ price, metadata });
    }, auth);
}

module.exports = { seed, register };
