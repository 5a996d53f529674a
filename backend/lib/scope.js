'use strict';
// Whose records a request may touch: every `storeId` and every by-id record must belong to a store the
// session's user may use (404 otherwise); a route that needs a store and gets none answers 400.
//
//   const refused = scope.store(ctx, state, ctx.query.storeId); if (refused) return refused;
//   const order = scope.record(ctx, state, state.orders.find(...), 'Order'); if (order.reply) return order.reply;

const { fail } = require('./http');
const { storesOf } = require('./store');

function viewerOf(ctx) {
    return ctx.session ? { userKind: ctx.session.userKind, userId: ctx.session.userId } : null;
}

// The store ids the session's user may use.
function storeIds(ctx, state) {
    const viewer = viewerOf(ctx);
    return viewer ? new Set(storesOf(state, viewer).map((s) => s.id)) : new Set();
}

// null when `storeId` is one of the user's stores; else the refusal (400 when missing, 404 when not theirs).
function store(ctx, state, storeId) {
    if (storeId === undefined || storeId === null || storeId === '') return fail(400, 'storeId is required');
    if (!storeIds(ctx, state).has(String(storeId))) return fail(404, 'Store not found');
    return null;
}

// {record} when it exists and belongs to one of the user's stores, else {reply} (404 "<what> not found").
function record(ctx, state, found, what = 'Record') {
    if (!found || found.deletedAt || !storeIds(ctx, state).has(String(found.storeId))) {
        return { reply: fail(404, `${what} not found`) };
    }
    return { record: found };
}

// Routes whose ":id" names a store.
const STORE_PATHS = new Set(['POST /api/store/:id', 'DELETE /api/store/:id']);

// The storeId values a request carries: its query, its body's top level and its path.
function requestStoreIds(ctx, route) {
    const out = [];
    const add = (value) => {
        if (value === undefined) return;
        for (const one of Array.isArray(value) ? value : [value]) out.push(one);
    };
    add(ctx.query?.storeId);
    if (ctx.body && typeof ctx.body === 'object' && !Array.isArray(ctx.body)) add(ctx.body.storeId);
    add(ctx.params?.storeId);
    if (route && STORE_PATHS.has(`${route.method} ${route.pattern}`)) add(ctx.params?.id);
    return out;
}

// The central check of a signed-in request: every storeId it carries names one of the user's stores
// (404 otherwise, 400 for an empty one). A route that needs a store it was not given checks that itself.
function requestScope(ctx, state, route) {
    if (!ctx.session) return null;
    const given = requestStoreIds(ctx, route);
    if (!given.length) return null;
    // A store is named by its id or by its number (the store's `storeId`, which a few operations send).
    const viewer = viewerOf(ctx);
    const mine = new Set(storesOf(state, viewer).flatMap((s) => (s.storeId === undefined ? [s.id] : [s.id, String(s.storeId)])));
    for (const value of given) {
        if (value === null || value === '' || (typeof value === 'string' && value.trim() === '')) {
            return fail(400, 'storeId is required');
        }
        if (typeof value === 'object' || !mine.has(String(value))) return fail(404, 'Store not found');
    }
    return null;
}

module.exports = { store, record, storeIds, viewerOf, requestScope, requestStoreIds };
