'use strict';
// Add-ons and add-on categories of a store, the store's cart settings and other charges, and the loyalty
// schemes with the customer lookup.

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');
const scope = require('../scope');

const CREATED = '2024-04-01T09:30:00.000Z';

function seed() {
    const addon = (id, name, price, extra = {}) => ({
        id, name, addOnImage: null, price, taxRate: 5, storeId: STORE_ID, isIncludeTax: false, isActive: true,
        addOnCategoryId: 1, minQty: 1, maxQty: 5, displayOrder: id, wantToManageStock: false, stockQty: null,
        currentStockCount: null, lowStockAlertQty: null, hsnCode: '2106', additionalPriceCategory: null,
        createdAt: CREATED, updatedAt: CREATED, deletedAt: null, ...extra,
    });
    return {
        addons: [
            addon(1, 'Extra Cheese', 30),
            addon(2, 'Gift Wrap', 20, { addOnCategoryId: 2, wantToManageStock: true, stockQty: 10, currentStockCount: 10, lowStockAlertQty: 3 }),
            addon(3, 'Extra Sauce', 10, { maxQty: 3 }),
        ],
        addonCategories: [
            { id: 1, name: 'Toppings', storeId: STORE_ID, displayOrder: 1, isActive: true, createdAt: CREATED, updatedAt: CREATED, deletedAt: null },
            { id: 2, name: 'Packing', storeId: STORE_ID, displayOrder: 2, isActive: true, createdAt: CREATED, updatedAt: CREATED, deletedAt: null },
        ],
        cartSettings: {},
        storeOtherCharges: [
            { id: 'oc-1', storeId: STORE_ID, name: 'Packing Charge', value: 20, type: 'fixed', enabled: true, autoApply: false,
              applyAccordingToCustomerType: false, customerTypes: [], taxRate: 0, isTaxable: false, createdAt: CREATED, updatedAt: CREATED },
            { id: 'oc-2', storeId: STORE_ID, name: 'Service Charge', value: 5, type: 'percentage', enabled: true, autoApply: true,
              applyAccordingToCustomerType: true, customerTypes: ['DINE_IN'], taxRate: 18, isTaxable: true, createdAt: CREATED, updatedAt: CREATED },
        ],
        loyaltyDiscounts: [
            { id: 1, name: 'Welcome back', discountValue: 10, discountType: 'PERCENT', maximumDiscountAmount: 100,
              minimumAmountForDiscount: 200, storeId: STORE_ID, type: 'REPEAT', expiryDate: null, repeatCycle: 15,
              discountTC: 'Once per visit', status: 'ACTIVE', createdAt: CREATED, updatedAt: CREATED, deletedAt: null },
        ],
    };
}

const num = (v) => (v === undefined || v === null || v === '' ? null : Number(v));
const int = (v) => { const n = num(v); return n === null || Number.isNaN(n) ? null : Math.trunc(n); };
const flag = (v) => v === true || v === 'true' || v === 1 || v === '1';

// Form fields are texts (a queued creation's JSON payload too): each becomes its typed value.
function addonFields(b) {
    const out = {};
    if ('name' in b) out.name = String(b.name);
    if ('price' in b) out.price = num(b.price);
    if ('taxRate' in b) out.taxRate = num(b.taxRate);
    if ('isIncludeTax' in b) out.isIncludeTax = flag(b.isIncludeTax);
    if ('wantToManageStock' in b) out.wantToManageStock = flag(b.wantToManageStock);
    if ('lowStockAlertQty' in b) out.lowStockAlertQty = num(b.lowStockAlertQty);
    if ('hsnCode' in b) out.hsnCode = b.hsnCode === '' ? null : String(b.hsnCode);
    if ('minQty' in b) out.minQty = int(b.minQty);
    if ('maxQty' in b) out.maxQty = int(b.maxQty);
    if ('addOnCategoryId' in b) out.addOnCategoryId = int(b.addOnCategoryId);
    if ('additionalPriceCategory' in b) {
        let prices = b.additionalPriceCategory;
        if (typeof prices === 'string') {
            try { prices = prices ? JSON.parse(prices) : null; } catch { prices = null; }
        }
        out.additionalPriceCategory = prices && typeof prices === 'object' ? prices : null;
    }
    return out;
}

function register(router, { state }) {
    const auth = { auth: true };
    const now = () => new Date().toISOString();
    const live = (list, storeId) => list.filter((x) => x.storeId === storeId && !x.deletedAt);
    const own = (ctx, record, what) => scope.record(ctx, state, record, what);
    const nextId = (list) => list.reduce((m, x) => Math.max(m, Number(x.id) || 0), 0) + 1;

    // ---- add-ons --------------------------------------------------------------------------------
    router.get('/api/addons/getAddons', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        return refused ?? ok(live(state.addons, ctx.query.storeId), 'Add-ons fetched');
    }, auth);

    router.post('/api/addons/add', (ctx) => {
        const b = ctx.body;
        const refused = scope.store(ctx, state, b.storeId);
        if (refused) return refused;
        if (b.name.trim() === '') return fail(400, 'Name is required');
        if (b.addOnCategoryId && !own(ctx, state.addonCategories.find((c) => c.id === int(b.addOnCategoryId)), 'Category').record)
            return fail(404, 'Category not found');
        const stock = num(b.stockQty);
        const record = {
            id: nextId(state.addons), addOnImage: null, storeId: b.storeId, isActive: true,
            addOnCategoryId: null, minQty: 1, maxQty: null, displayOrder: null, lowStockAlertQty: null, hsnCode: null,
            additionalPriceCategory: null, isIncludeTax: false, wantToManageStock: false, taxRate: null,
            ...addonFields(b), stockQty: stock, currentStockCount: stock,
            createdAt: now(), updatedAt: now(), deletedAt: null,
        };
        if (b.addOnImage && typeof b.addOnImage === 'object') record.addOnImage = `uploads/addons/${record.id}.png`;
        state.addons.push(record);
        return ok(record, 'Add-on added successfully');
    }, auth);

    // The edit's "stockQty" is a change of stock (in or out).
    router.put('/api/addons/edit', (ctx) => {
        const b = ctx.body;
        const found = own(ctx, state.addons.find((a) => String(a.id) === String(b.id)), 'Add-on');
        if (found.reply) return found.reply;
        const record = found.record;
        if (String(b.storeId) !== record.storeId) return fail(400, 'An add-on cannot move to another store');
        Object.assign(record, addonFields(b));
        const change = num(b.stockQty);
        if (record.wantToManageStock && change !== null && !Number.isNaN(change)) {
            const current = Number(record.currentStockCount ?? record.stockQty ?? 0);
            record.currentStockCount = current + change;
            record.stockQty = current + change;
        }
        record.updatedAt = now();
        return ok(record, 'Add-on edited successfully');
    }, auth);

    router.delete('/api/addons/delete/:id', (ctx) => {
        const found = own(ctx, state.addons.find((a) => String(a.id) === ctx.params.id), 'Add-on');
        if (found.reply) return found.reply;
        found.record.deletedAt = now();
        return ok(null, 'Add-on deleted successfully');
    }, auth);

    // ---- add-on categories ----------------------------------------------------------------------
    router.get('/api/addonCategory/getAddonCategories', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        return refused ?? ok(live(state.addonCategories, ctx.query.storeId), 'Categories fetched');
    }, auth);

    // displayOrder and isActive arrive as texts.
    router.post('/api/addonCategory/add', (ctx) => {
        const b = ctx.body;
        const refused = scope.store(ctx, state, b.storeId);
        if (refused) return refused;
        const record = {
            id: nextId(state.addonCategories), name: b.name, storeId: b.storeId,
            displayOrder: Number(b.displayOrder), isActive: b.isActive === 'true', createdAt: now(), updatedAt: now(), deletedAt: null,
        };
        state.addonCategories.push(record);
        return ok(record, 'Category added successfully');
    }, auth);

    router.put('/api/addonCategory/edit', (ctx) => {
        const b = ctx.body;
        const found = own(ctx, state.addonCategories.find((c) => String(c.id) === String(b.id)), 'Category');
        if (found.reply) return found.reply;
        const record = found.record;
        record.name = b.name;
        record.displayOrder = Number(b.displayOrder);
        record.isActive = b.isActive === 'true';
        record.updatedAt = now();
        return ok(record, 'Category edited successfully');
    }, auth);

    router.delete('/api/addonCategory/delete/:id', (ctx) => {
        const found = own(ctx, state.addonCategories.find((c) => String(c.id) === ctx.params.id), 'Category');
        if (found.reply) return found.reply;
        found.record.deletedAt = now();
        return ok(null, 'Category deleted successfully');
    }, auth);

    // ---- cart settings --------------------------------------------------------------------------
    const defaultSettings = () => ({
        showDiscount: true, enableGST: true, showItemImage: false, customerTypes: [], defaultCustomerType: 'PICKUP',
        customerTypeDynamic: [], otherCharges: null, orderPageLayout: null,
    });
    // The reply is the settings record itself, beside the envelope's status and message.
    router.get('/api/cart-settings/:storeId', (ctx) => {
        const refused = scope.store(ctx, state, ctx.params.storeId);
        if (refused) return refused;
        const stored = state.cartSettings[ctx.params.storeId];
        return { status: 200, body: { ...defaultSettings(), ...(stored || {}), status: true, message: 'Cart settings fetched' } };
    }, auth);
    router.put('/api/cart-settings/:storeId', (ctx) => {
        const refused = scope.store(ctx, state, ctx.params.storeId);
        if (refused) return refused;
        const current = state.cartSettings[ctx.params.storeId] || {};
        state.cartSettings[ctx.params.storeId] = { ...current, ...ctx.body };
        return { status: 200, body: { ...defaultSettings(), ...state.cartSettings[ctx.params.storeId], status: true, message: 'Settings updated' } };
    }, auth);

    // ---- other charges --------------------------------------------------------------------------
    // A new charge sent without "isTaxable" bears no tax; an edit keeps what it does not name (its tax too).
    const chargeOf = (storeId, b, base = {}) => {
        const out = { ...base, storeId };
        for (const k of ['name', 'value', 'type', 'enabled', 'autoApply', 'applyAccordingToCustomerType', 'customerTypes', 'taxRate', 'isTaxable'])
            if (k in b) out[k] = b[k];
        if (!('isTaxable' in out)) { out.isTaxable = false; out.taxRate = 0; }
        if (out.isTaxable === false) out.taxRate = 0;
        out.updatedAt = now();
        return out;
    };
    const chargeIn = (ctx) => {
        const refused = scope.store(ctx, state, ctx.params.storeId);
        if (refused) return { reply: refused };
        const i = state.storeOtherCharges.findIndex((c) => c.id === ctx.params.id && c.storeId === ctx.params.storeId);
        return i < 0 ? { reply: fail(404, 'Other charge not found') } : { index: i };
    };
    router.get('/api/cart-settings/:storeId/other-charges', (ctx) => {
        const refused = scope.store(ctx, state, ctx.params.storeId);
        return refused ?? ok(state.storeOtherCharges.filter((c) => c.storeId === ctx.params.storeId), 'Other charges fetched');
    }, auth);
    router.post('/api/cart-settings/:storeId/other-charges', (ctx) => {
        const refused = scope.store(ctx, state, ctx.params.storeId);
        if (refused) return refused;
        const b = ctx.body;
        const id = `oc-${Date.now()}-${state.storeOtherCharges.length + 1}`;
        const record = chargeOf(ctx.params.storeId, b, { id, type: 'fixed', enabled: true, autoApply: false,
            applyAccordingToCustomerType: false, customerTypes: [], createdAt: now() });
        state.storeOtherCharges.push(record);
        return ok(record, 'Other charge created');
    }, auth);
    router.put('/api/cart-settings/:storeId/other-charges/:id', (ctx) => {
        const found = chargeIn(ctx);
        if (found.reply) return found.reply;
        state.storeOtherCharges[found.index] = chargeOf(ctx.params.storeId, ctx.body, state.storeOtherCharges[found.index]);
        return ok(state.storeOtherCharges[found.index], 'Other charge updated');
    }, auth);
    router.delete('/api/cart-settings/:storeId/other-charges/:id', (ctx) => {
        const found = chargeIn(ctx);
        if (found.reply) return found.reply;
        state.storeOtherCharges.splice(found.index, 1);
        return ok(null, 'Other charge deleted');
    }, auth);
    router.patch('/api/cart-settings/:storeId/other-charges/:id/status', (ctx) => {
        const found = chargeIn(ctx);
        if (found.reply) return found.reply;
        const c = state.storeOtherCharges[found.index];
        c.enabled = ctx.body.enabled;
        c.updatedAt = now();
        return ok(c, 'Status updated');
    }, auth);

    // ---- loyalty --------------------------------------------------------------------------------
    router.get('/api/loyaltyDiscount/getAllDiscount', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        return refused ?? ok({ discounts: live(state.loyaltyDiscounts, ctx.query.storeId) }, 'Discounts fetched');
    }, auth);
    router.get('/api/loyaltyDiscount/getDiscount', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        const total = Number(ctx.query.grandTotal);
        const schemes = live(state.loyaltyDiscounts, ctx.query.storeId).filter((d) => d.status === 'ACTIVE');
        const applies = schemes.filter((d) => total >= Number(d.minimumAmountForDiscount || 0));
        let amount = 0;
        for (const d of applies) {
            const raw = d.discountType === 'PERCENT' ? (total * Number(d.discountValue)) / 100 : Number(d.discountValue);
            amount += d.maximumDiscountAmount ? Math.min(raw, Number(d.maximumDiscountAmount)) : raw;
        }
        return { status: 200, body: { status: true, message: 'Discount fetched', data: applies, nextTimeDiscount: schemes, calculatedDiscount: amount } };
    }, auth);
}

module.exports = { seed, register };
