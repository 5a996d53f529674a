'use strict';
// The discount center: offers with their conditions and rules, coupons linked to offers, and "apply",
// which answers the discount the store's active offers give a cart.

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');
const scope = require('../scope');

const CREATED = '2024-04-01T09:30:00.000Z';
const DAYS = ['SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY', 'SATURDAY'];

function seed() {
    return {
        discountOffers: [
            {
                id: 1, store_id: STORE_ID, name: 'Festive 10% off', type: 'BILL', value_type: 'PERCENT', value: 10,
                max_discount: 200, min_order_value: 300, priority: 100, allow_stacking: false, exclusive: false,
                auto_apply: true, is_active: true, start_date: null, end_date: null, start_time: null, end_time: null,
                usage_limit: null, per_user_limit: null, created_at: CREATED,
                discount_offer_conditions: [{ id: 1, condition_type: 'BILL_AMOUNT', operator: '>=', value: 300 }],
                discount_offer_rules: [],
            },
        ],
        discountCoupons: [
            { id: 1, store_id: STORE_ID, discount_id: 1, code: 'FEST10', expiry_date: null, created_at: CREATED },
        ],
        nextDiscountIds: { offer: 2, coupon: 2, condition: 2, rule: 1 },
    };
}

function page(rows, query) {
    const pageNo = Number(query.page);
    const limit = Number(query.limit);
    return { rows: rows.slice((pageNo - 1) * limit, pageNo * limit), pagination: { total: rows.length, page: pageNo, limit } };
}

const OFFER_KEYS = ['name', 'type', 'value_type', 'value', 'max_discount', 'min_order_value', 'priority', 'allow_stacking',
    'exclusive', 'auto_apply', 'is_active', 'start_date', 'end_date', 'start_time', 'end_time', 'usage_limit', 'per_user_limit'];

function conditionRows(state, list, offerId) {
    return list.map((c) => ({
        id: state.nextDiscountIds.condition++, discount_id: offerId,
        condition_type: c.condition_type, operator: c.operator, value: c.value,
    }));
}

function ruleRows(state, list, offerId) {
    return list.map((r) => ({
        id: state.nextDiscountIds.rule++, discount_id: offerId, buy_qty: r.buy_qty, get_qty: r.get_qty,
        free_product_id: r.free_product_id ?? null, combo_product_ids: r.combo_product_ids ?? [],
    }));
}

// Whether one condition holds for the cart.
function holds(cond, cart, now) {
    const value = cond.value;
    const list = Array.isArray(value) ? value.map(String) : [];
    const inList = (x) => list.includes(String(x));
    const listed = (hit) => (cond.operator === 'NOT_IN' ? !hit : hit);
    const compare = (x, limit) => (cond.operator === '<=' ? x <= limit : x >= limit);
    switch (cond.condition_type) {
    case 'BILL_AMOUNT': return compare(cart.subtotal, Number(value));
    case 'QUANTITY': return compare(cart.quantity, Number(value));
    case 'DAY': return listed(inList(DAYS[now.getDay()]));
    case 'TIME': return compare(now.toTimeString().slice(0, 8), String(value));
    case 'CUSTOMER_TYPE': return listed(inList(cart.customerType));
    case 'PRODUCT': return listed(cart.items.some((i) => inList(i.product_id)));
    case 'CATEGORY': return listed(cart.items.some((i) => inList(i.category_id)));
    case 'VARIANT': return listed(cart.items.some((i) => inList(i.variant_id)));
    default: return false;
    }
}

function apply(state, body, storeId, products) {
    const items = (Array.isArray(body.items) ? body.items : []).filter((i) => i && typeof i === 'object').map((i) => ({
        product_id: i.product_id, variant_id: i.variant_id, category_id: i.category_id,
        quantity: Number(i.quantity) || 0, price: Number(i.price) || 0,
    }));
    const cart = {
        items,
        subtotal: items.reduce((s, i) => s + i.quantity * i.price, 0),
        quantity: items.reduce((s, i) => s + i.quantity, 0),
        customerType: body.customer_type,
    };
    const now = new Date();
    const code = typeof body.coupon_code === 'string' ? body.coupon_code.trim().toUpperCase() : '';
    const coupon = code ? state.discountCoupons.find((c) => c.store_id === storeId && c.code.toUpperCase() === code) : null;
    const candidates = state.discountOffers
        .filter((o) => o.store_id === storeId && o.is_active === true)
        .filter((o) => o.auto_apply === true || (coupon && coupon.discount_id === o.id))
        .filter((o) => o.min_order_value === null || cart.subtotal >= o.min_order_value)
        .filter((o) => (o.discount_offer_conditions || []).every((c) => holds(c, cart, now)))
        .sort((a, b) => (a.priority || 100) - (b.priority || 100));
    const applied = [];
    const freeItems = [];
    for (const o of candidates) {
        if (applied.length && (o.exclusive || !o.allow_stacking || applied.some((a) => !a.allow_stacking))) continue;
        let discount = o.value_type === 'PERCENT' ? cart.subtotal * o.value / 100 : o.value;
        if (o.max_discount !== null && o.max_discount !== undefined) discount = Math.min(discount, o.max_discount);
        for (const r of o.discount_offer_rules || []) {
            const bought = cart.quantity;
            if (bought < r.buy_qty) continue;
            const free = r.free_product_id === null ? null : products.find((p) => p.id === r.free_product_id);
            freeItems.push({ offer_id: o.id, product_id: r.free_product_id, name: free ? free.name : 'same product',
                             quantity: r.get_qty * Math.floor(bought / r.buy_qty) });
        }
        discount = Math.round(Math.min(discount, cart.subtotal) * 100) / 100;
        applied.push({ offer_id: o.id, name: o.name, type: o.type, discount, allow_stacking: o.allow_stacking });
        if (o.exclusive) break;
    }
    const total = applied.reduce((s, a) => s + a.discount, 0);
    return {
        subtotal: cart.subtotal,
        total_discount: total,
        final_amount: Math.round((cart.subtotal - total) * 100) / 100,
        applied_offers: applied.map(({ allow_stacking, ...a }) => a),
        free_items: freeItems,
        coupon: coupon ? coupon.code : null,
    };
}

function register(router, { state }) {
    const auth = { auth: true };
    const mine = (ctx, row) => row && scope.storeIds(ctx, state).has(row.store_id);
    const found = (ctx, list, what) => {
        const row = list.find((r) => r.id === Number(ctx.params.id));
        return mine(ctx, row) ? { record: row } : { reply: fail(404, `${what} not found`) };
    };
    const offerOf = (ctx) => found(ctx, state.discountOffers, 'Offer');
    const refusedStore = (ctx, storeId) => scope.store(ctx, state, storeId);
    const percentTooHigh = (b) => (b.value_type === 'PERCENT' && b.value > 100 ? fail(400, 'a percentage cannot be above 100') : null);

    router.post('/api/discount-offers/apply', (ctx) => {
        const refused = refusedStore(ctx, ctx.body.store_id);
        if (refused) return refused;
        return ok(apply(state, ctx.body, ctx.body.store_id, state.products || []), 'Discounts applied');
    }, auth);

    router.get('/api/discount-offers', (ctx) => {
        const q = ctx.query;
        const refused = refusedStore(ctx, q.store_id);
        if (refused) return refused;
        const search = (q.search ?? '').toLowerCase();
        const rows = state.discountOffers.filter((o) => o.store_id === q.store_id
            && (!search || o.name.toLowerCase().includes(search))
            && (!q.type || o.type === q.type)
            && (q.is_active === undefined || o.is_active === (q.is_active === 'true')))
            .map(({ discount_offer_conditions, discount_offer_rules, ...o }) => o);
        return ok(page(rows, q), 'Offers fetched');
    }, auth);

    router.get('/api/discount-offers/:id', (ctx) => {
        const offer = offerOf(ctx);
        return offer.reply ?? ok(offer.record, 'Offer fetched');
    }, auth);

    router.post('/api/discount-offers', (ctx) => {
        const body = ctx.body;
        const refused = refusedStore(ctx, body.store_id) ?? percentTooHigh(body);
        if (refused) return refused;
        const id = state.nextDiscountIds.offer++;
        const offer = { id, store_id: body.store_id, created_at: new Date().toISOString() };
        for (const k of OFFER_KEYS) offer[k] = body[k] === undefined ? null : body[k];
        offer.name = body.name.trim();
        offer.priority = body.priority ?? 100;
        for (const k of ['allow_stacking', 'exclusive', 'is_active']) offer[k] = body[k] ?? false;
        offer.auto_apply = body.auto_apply ?? true;
        offer.discount_offer_conditions = conditionRows(state, body.conditions ?? [], id);
        offer.discount_offer_rules = ruleRows(state, body.rules ?? [], id);
        state.discountOffers.push(offer);
        return { status: 201, body: { status: true, message: 'Offer created', data: { offer } } };
    }, auth);

    router.put('/api/discount-offers/:id', (ctx) => {
        const found = offerOf(ctx);
        if (found.reply) return found.reply;
        const offer = found.record;
        const body = ctx.body;
        // An offer stays with its store.
        if (body.store_id !== offer.store_id) return fail(404, 'Offer not found');
        const refused = percentTooHigh(body);
        if (refused) return refused;
        for (const k of OFFER_KEYS) if (body[k] !== undefined) offer[k] = body[k];
        offer.name = body.name.trim();
        if (body.conditions) offer.discount_offer_conditions = conditionRows(state, body.conditions, offer.id);
        if (body.rules) offer.discount_offer_rules = ruleRows(state, body.rules, offer.id);
        return ok(offer, 'Offer updated');
    }, auth);

    router.put('/api/discount-offers/:id/conditions', (ctx) => {
        const found = offerOf(ctx);
        if (found.reply) return found.reply;
        found.record.discount_offer_conditions = conditionRows(state, ctx.body.conditions, found.record.id);
        return ok(found.record.discount_offer_conditions, 'Conditions updated');
    }, auth);

    router.put('/api/discount-offers/:id/rules', (ctx) => {
        const found = offerOf(ctx);
        if (found.reply) return found.reply;
        found.record.discount_offer_rules = ruleRows(state, ctx.body.rules, found.record.id);
        return ok(found.record.discount_offer_rules, 'Rules updated');
    }, auth);

    router.patch('/api/discount-offers/:id/:action', (ctx) => {
        if (ctx.params.action !== 'activate' && ctx.params.action !== 'deactivate') return fail(404, 'Unknown action');
        const found = offerOf(ctx);
        if (found.reply) return found.reply;
        found.record.is_active = ctx.params.action === 'activate';
        return ok(found.record, found.record.is_active ? 'Offer activated' : 'Offer deactivated');
    }, auth);

    router.delete('/api/discount-offers/:id', (ctx) => {
        const found = offerOf(ctx);
        if (found.reply) return found.reply;
        const offer = found.record;
        state.discountOffers = state.discountOffers.filter((o) => o !== offer);
        state.discountCoupons = state.discountCoupons.filter((c) => c.discount_id !== offer.id);
        return ok(null, 'Offer deleted');
    }, auth);

    const codeTaken = (storeId, code, except) => state.discountCoupons.some((c) => c !== except && c.store_id === storeId
        && c.code.toUpperCase() === code.trim().toUpperCase());

    router.post('/api/discount-offers/:id/coupons', (ctx) => {
        const found = offerOf(ctx);
        if (found.reply) return found.reply;
        const offer = found.record;
        const body = ctx.body;
        if (body.store_id !== offer.store_id) return fail(404, 'Offer not found');
        if (codeTaken(offer.store_id, body.code)) return fail(409, 'Coupon code already exists');
        const coupon = { id: state.nextDiscountIds.coupon++, store_id: offer.store_id, discount_id: offer.id,
            code: body.code.trim(), expiry_date: body.expiry_date ?? null, created_at: new Date().toISOString() };
        state.discountCoupons.push(coupon);
        return { status: 201, body: { status: true, message: 'Coupon created', data: coupon } };
    }, auth);

    router.get('/api/discount-coupons', (ctx) => {
        const q = ctx.query;
        const refused = refusedStore(ctx, q.store_id);
        if (refused) return refused;
        const search = (q.search ?? '').toLowerCase();
        const rows = state.discountCoupons.filter((c) => c.store_id === q.store_id
            && (!search || c.code.toLowerCase().includes(search))
            && (q.discount_id === undefined || c.discount_id === Number(q.discount_id)));
        return ok(page(rows, q), 'Coupons fetched');
    }, auth);

    router.put('/api/discount-coupons/:id', (ctx) => {
        const found = foundCoupon(ctx);
        if (found.reply) return found.reply;
        const coupon = found.record;
        const body = ctx.body;
        if (body.store_id !== coupon.store_id) return fail(404, 'Coupon not found');
        if (!state.discountOffers.some((o) => o.id === body.discount_id && o.store_id === coupon.store_id)) {
            return fail(400, 'discount_id must name an offer of the store');
        }
        if (codeTaken(coupon.store_id, body.code, coupon)) return fail(409, 'Coupon code already exists');
        Object.assign(coupon, { discount_id: body.discount_id, code: body.code.trim(), expiry_date: body.expiry_date ?? null });
        return ok(coupon, 'Coupon updated');
    }, auth);

    router.delete('/api/discount-coupons/:id', (ctx) => {
        const found = foundCoupon(ctx);
        if (found.reply) return found.reply;
        state.discountCoupons = state.discountCoupons.filter((c) => c !== found.record);
        return ok(null, 'Coupon deleted');
    }, auth);

    function foundCoupon(ctx) { return found(ctx, state.discountCoupons, 'Coupon'); }
}

module.exports = { register, seed };
