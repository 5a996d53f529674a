'use strict';
// Who a milk user is: the access level, the partner (or driver) they act for and their rights, read from their
// own record. The store owner is the factory owner; a staff member acts as their record's `milkAccessLevel`.
//
//   const who = milk.accessOf(state, ctx);        // {accessLevel, partnerId, permissions, factory, ...}
//   const refused = milk.needs(state, ctx, 'canManageRoutes'); if (refused) return refused;

const { fail } = require('./http');

const RIGHTS = ['canManagePartners', 'canManageTerritories', 'canManageRoutes', 'canCreateDemands', 'canApproveDemands',
    'canViewAllDemands', 'canManageSubscriptions', 'canManageDrivers', 'canManageVehicles'];

const grant = (...keys) => Object.fromEntries(RIGHTS.map((k) => [k, keys.includes(k)]));

// The rights of each access level; the factory's levels hold every right.
const LEVEL_RIGHTS = {
    FACTORY_OWNER: grant(...RIGHTS),
    ADMIN: grant(...RIGHTS),
    DISTRIBUTOR: grant('canCreateDemands'),
    BOOTH: grant('canCreateDemands'),
    CORPORATE: grant('canCreateDemands'),
    RETAILER: grant('canCreateDemands'),
    AGENT: grant('canCreateDemands'),
    DRIVER: grant(),
};
const FACTORY_LEVELS = ['FACTORY_OWNER', 'ADMIN'];

function memberOf(state, ctx) {
    if (!ctx.session || ctx.session.userKind !== 'staff') return null;
    return (state.staff || []).find((m) => m.id === ctx.session.userId) || null;
}

function accessOf(state, ctx) {
    if (ctx.session && ctx.session.userKind === 'owner') {
        return { userType: 'OWNER', accessLevel: 'FACTORY_OWNER', partnerId: null, partnerName: null, driverId: null,
                 permissions: { ...LEVEL_RIGHTS.FACTORY_OWNER }, factory: true };
    }
    const member = memberOf(state, ctx);
    const level = member && LEVEL_RIGHTS[member.milkAccessLevel] ? member.milkAccessLevel : null;
    const partnerId = member && Number.isInteger(member.milkPartnerId) ? member.milkPartnerId : null;
    const partner = partnerId === null ? null : (state.milkPartners || []).find((p) => p.id === partnerId);
    return { userType: 'STAFF', accessLevel: level, partnerId, partnerName: partner ? partner.name : null,
             driverId: member && Number.isInteger(member.milkDriverId) ? member.milkDriverId : null,
             permissions: level ? { ...LEVEL_RIGHTS[level] } : grant(), factory: FACTORY_LEVELS.includes(level) };
}

const refusal = (message) => fail(403, message);

// null when the user holds `right`, else the 403.
function needs(state, ctx, right, message = 'You do not have permission to do this') {
    return accessOf(state, ctx).permissions[right] ? null : refusal(message);
}

// null for the factory's users (owner and admin), else the 403.
function factoryOnly(state, ctx, message = 'Only the factory can do this') {
    return accessOf(state, ctx).factory ? null : refusal(message);
}

module.exports = { RIGHTS, LEVEL_RIGHTS, FACTORY_LEVELS, accessOf, needs, factoryOnly, refusal };

// The pricing rules that fit a request {partnerId, productId, variantId, quantity, shift, date, storeId}: active
// rules of active plans valid on the date, for the product (and its variant when the rule names one), the highest
// priority (lowest number) first. A rule that names a variant prices that variant only.
function fittingRules(state, q) {
    const number = (v) => (v !== null && v !== undefined && v !== '' && Number.isFinite(Number(v)) ? Number(v) : null);
    const date = String(q.date || new Date().toISOString()).slice(0, 10);
    const within = (x) => (!x.validFrom || String(x.validFrom).slice(0, 10) <= date) && (!x.validTo || String(x.validTo).slice(0, 10) >= date);
    const partner = (state.milkPartners || []).find((p) => String(p.id) === String(q.partnerId));
    const planOf = (id) => (state.milkPricingPlans || []).find((p) => String(p.id) === String(id));
    const fits = (r) => {
        if ((q.storeId && r.storeId !== q.storeId) || r.status !== 'ACTIVE' || !within(r)) return false;
        const plan = planOf(r.pricingPlanId);
        if (!plan || plan.status !== 'ACTIVE' || !within(plan)) return false;
        if (r.productId && String(r.productId) !== String(q.productId)) return false;
        if (r.variantId && String(r.variantId) !== String(q.variantId ?? '')) return false;
        switch (r.ruleType) {
        case 'PARTNER_SPECIFIC': return !!partner && String(r.partnerId) === String(partner.id);
        case 'PARTNER_TYPE': return !!partner && r.partnerType === partner.partnerType;
        case 'SHIFT': return !r.shift || !q.shift || r.shift === q.shift;
        case 'VOLUME': return number(q.quantity) !== null && number(q.quantity) >= (number(r.minQuantity) || 0);
        default: return true;
        }
    };
    return (state.milkPricingRules || []).filter(fits).sort((a, b) => (a.priority ?? 0) - (b.priority ?? 0) || a.id - b.id);
}

// What a partner pays a litre, one answer for the demand's line, the trip, the GRN and the calculator: a rule made
// for the partner, else the partner's own assigned price, else the plan's other rules, else the variant's or the
// product's own price. {price, source, rule, rules, basePrice}; price null when none is known.
function priceOf(state, q) {
    const known = (v) => v !== null && v !== undefined && v !== '' && Number.isFinite(Number(v));
    const product = (state.products || []).find((p) => String(p.id) === String(q.productId));
    const variant = product && (product.variants || []).find((v) => String(v.id) === String(q.variantId));
    const own = variant ? variant.price : product ? product.price : null;
    const basePrice = known(own) ? Number(own) : null;
    const rules = fittingRules(state, q);
    const ruled = (r) => (r.priceType === 'PERCENTAGE' ? Math.round((basePrice || 0) * (100 - Number(r.price))) / 100 : Number(r.price));
    const mine = rules.find((r) => r.ruleType === 'PARTNER_SPECIFIC');
    if (mine) return { price: ruled(mine), source: 'PARTNER_SPECIFIC_RULE', rule: mine, rules, basePrice };
    const entry = ((state.milkAssigned || {})[q.partnerId] || []).find((a) => String(a.productId) === String(q.productId)
        && String(a.variantId ?? '') === String(q.variantId ?? ''));
    if (entry && known(entry.effectivePrice)) return { price: Number(entry.effectivePrice), source: 'PARTNER_PRICE', rule: null, rules, basePrice };
    if (rules[0]) return { price: ruled(rules[0]), source: `${rules[0].ruleType}_RULE`, rule: rules[0], rules, basePrice };
    return { price: basePrice, source: 'BASE_PRICE', rule: null, rules, basePrice };
}

// A partner's price of a product (priceOf's price); extra: {quantity, shift, date} of the request.
function partnerPrice(state, partnerId, productId, variantId, extra = {}) {
    return priceOf(state, { partnerId, productId, variantId, ...extra }).price;
}

// The price a partner owes for a product it asked for: the price on its demand's line (set from the partner's
// price when the demand was made), else the partner's price now.
function demandPrice(state, demand, partnerId, productId, variantId) {
    const line = demand && (demand.products || []).find((l) => String(l.productId) === String(productId)
        && String(l.variantId ?? '') === String(variantId ?? ''));
    const price = line ? Number(line.unitPrice) : NaN;
    if (Number.isFinite(price) && price > 0) return price;
    return partnerPrice(state, partnerId, productId, variantId);
}

module.exports.partnerPrice = partnerPrice;
module.exports.priceOf = priceOf;
module.exports.demandPrice = demandPrice;
