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

module.exports = { store, record, storeIds, viewerOf };
