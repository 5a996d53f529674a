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

// A partner's price of a product: the partner's assigned catalogue entry, else the variant's or the product's
// own price; null when none is known.
function partnerPrice(state, partnerId, productId, variantId) {
    const known = (v) => v !== null && v !== undefined && v !== '' && Number.isFinite(Number(v));
    const entry = ((state.milkAssigned || {})[partnerId] || []).find((a) => String(a.productId) === String(productId)
        && String(a.variantId ?? '') === String(variantId ?? ''));
    if (entry && known(entry.effectivePrice)) return Number(entry.effectivePrice);
    const product = (state.products || []).find((p) => String(p.id) === String(productId));
    const variant = product && (product.variants || []).find((v) => String(v.id) === String(variantId));
    const price = variant ? variant.price : product ? product.price : null;
    return known(price) ? Number(price) : null;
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
module.exports.demandPrice = demandPrice;
