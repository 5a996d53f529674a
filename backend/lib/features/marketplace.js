'use strict';
// The marketplace link (connections, orders and their status changes) and document registration, with
// a demo connection and a few demo orders for the demo store.

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');
const scope = require('../scope');

function seed() {
    const now = '2026-01-05T10:30:00.000Z';
    const line = (id, orderId, name, quantity, price) => ({ id, orderId, name, quantity, price, vendaloProductId: 900 + id });
    const order = (id, orderId, status, lines, extra = {}) => ({
        id, storeId: STORE_ID, orderId, orderValue: lines.reduce((s, l) => s + l.quantity * l.price, 0),
        packagingChrgs: 10, discountAmount: 0, orderNoOnionTxt: '', orderNoGarlicTxt: '', orderInstructions: '',
        customerName: 'Ravi Kumar, 98450 12345', status, createdAt: now, updatedAt: now, orderProducts: lines, ...extra,
    });
    return {
        marketplaceConnections: [{
            id: 1, storeId: STORE_ID, connectionId: 'demo-seller-1', connectionStatus: 'active', integrationId: 1,
            createdAt: now, updatedAt: now, deletedAt: null,
            integrationLink: { id: 1, name: 'Vendalo', type: 'marketplace', status: 'active', logo: 'uploads/vendalo.png',
                config: {}, createdAt: now, updatedAt: now, deletedAt: null },
        }],
        marketplaceOrders: [
            order(101, 5001, 'PLACED', [line(1, 101, 'Masala Dosa', 2, 80), line(2, 101, 'Filter Coffee', 2, 30)],
                { orderInstructions: 'Less spicy' }),
            order(102, 5002, 'ACCEPTED', [line(3, 102, 'Idli Vada', 1, 60)]),
            order(103, 5003, 'READY', [line(4, 103, 'Lemon Rice', 1, 90)]),
            order(104, 5004, 'CANCELLED', [line(5, 104, 'Curd Rice', 1, 70)]),
        ],
        documentTypes: [
            { id: 1, documentType: 'GST', price: 1499, createdAt: now, updatedAt: now, deletedAt: null },
            { id: 2, documentType: 'FSSAI', price: '999.00', createdAt: now, updatedAt: now, deletedAt: null },
            { id: 3, documentType: 'Udyam', price: 499, createdAt: now, updatedAt: now, deletedAt: null },
            { id: 4, documentType: 'Trade Licence', price: 1999, createdAt: now, updatedAt: now, deletedAt: null },
        ],
        documentRequests: [],
    };
}

const STATES = { new: ['PLACED'], inProgress: ['ACCEPTED', 'READY'], completed: ['PICKED', 'CANCELLED', 'DECLINED'] };

function register(router, { state }) {
    const auth = { auth: true };
    const orderOf = (ctx, id) => scope.record(ctx, state,
        state.marketplaceOrders.find((o) => String(o.id) === id), 'Order');
    const vendaloOf = (storeId) => state.marketplaceConnections.find((x) => x.storeId === storeId && x.integrationId === 1);

    router.get('/api/external/getAllConnectionsByStoreId/:storeId', (ctx) => {
        const refused = scope.store(ctx, state, ctx.params.storeId);
        if (refused) return refused;
        return ok(state.marketplaceConnections.filter((c) => c.storeId === ctx.params.storeId), 'Connections fetched');
    }, auth);

    router.get('/api/external/getAllOrdersByStoreId', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        const states = STATES[ctx.query.status];
        const data = state.marketplaceOrders.filter((o) => o.storeId === ctx.query.storeId && states.includes(o.status));
        return ok({ totalItems: data.length, totalPages: 1, currentPage: 1, nextPage: null, data }, 'Orders fetched');
    }, auth);

    // By the record id, or by the marketplace's order number.
    router.get('/api/external/getOrderDetailsByOrderId', (ctx) => {
        const id = Number(ctx.query.orderId);
        const found = scope.record(ctx, state, state.marketplaceOrders.find((o) => o.id === id)
            ?? state.marketplaceOrders.find((o) => o.orderId === id), 'Order');
        return found.reply ?? ok(found.record, 'Order fetched');
    }, auth);

    router.post('/api/external/changeOrderStatus', (ctx) => {
        const b = ctx.body;
        const found = orderOf(ctx, b.orderId);
        if (found.reply) return found.reply;
        found.record.status = b.status;
        found.record.updatedAt = new Date().toISOString();
        if (b.status === 'ACCEPTED') found.record.preparationTime = b.preparationTime;
        return ok(found.record, 'Order ' + b.status.toLowerCase());
    }, auth);

    router.delete('/api/external/deleteOrder/:id', (ctx) => {
        if (ctx.query.orderId !== ctx.params.id) return fail(400, 'orderId does not match the path');
        const found = orderOf(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        state.marketplaceOrders = state.marketplaceOrders.filter((o) => o !== found.record);
        return ok(null, 'Order deleted');
    }, auth);

    router.post('/api/external/enableDisableVendalo', (ctx) => {
        const b = ctx.body;
        const refused = scope.store(ctx, state, b.storeId);
        if (refused) return refused;
        const c = state.marketplaceConnections.find((x) => x.storeId === b.storeId && x.connectionId === b.connectionId);
        if (!c) return fail(404, 'Connection not found');
        if (c.integrationLink) c.integrationLink.status = b.enableDisable ? 'active' : 'inactive';
        c.updatedAt = new Date().toISOString();
        return ok(c, b.enableDisable ? 'Vendalo enabled' : 'Vendalo disabled');
    }, auth);

    router.post('/api/external/disconnectVendaloIntegration', (ctx) => {
        const refused = scope.store(ctx, state, ctx.body.storeId);
        if (refused) return refused;
        const c = vendaloOf(ctx.body.storeId);
        if (!c) return fail(404, 'No Vendalo connection');
        c.connectionStatus = 'disconnected';
        c.updatedAt = new Date().toISOString();
        return ok(c, 'Disconnected');
    }, auth);

    // The seller id is the text after "seller/" when a whole seller address is given.
    router.post('/api/external/connectWithVendalo', (ctx) => {
        const b = ctx.body;
        const refused = scope.store(ctx, state, b.storeId);
        if (refused) return refused;
        const id = b.vendaloId.replace(/^.*seller\//, '').trim();
        if (!id) return fail(400, 'vendaloId is required');
        const now = new Date().toISOString();
        let c = vendaloOf(b.storeId);
        if (!c) {
            c = { id: state.marketplaceConnections.length + 1, storeId: b.storeId, integrationId: 1, createdAt: now, deletedAt: null,
                integrationLink: { id: 1, name: 'Vendalo', type: 'marketplace', status: 'active', logo: 'uploads/vendalo.png',
                    config: {}, createdAt: now, updatedAt: now, deletedAt: null } };
            state.marketplaceConnections.push(c);
        }
        Object.assign(c, { connectionId: id, connectionStatus: 'active', updatedAt: now });
        return ok(c, 'Connected with Vendalo');
    }, auth);

    router.get('/api/document/getDocumentPricing', (ctx) => {
        const page = Number(ctx.query.page);
        const size = Number(ctx.query.pageSize);
        const data = state.documentTypes.slice((page - 1) * size, page * size);
        return ok({ totalItems: state.documentTypes.length, currentPage: page, data }, 'Document pricing');
    }, auth);

    router.post('/api/document/create', (ctx) => {
        const b = ctx.body;
        const refused = scope.store(ctx, state, b.storeId);
        if (refused) return refused;
        const request = { id: state.documentRequests.length + 1, ...b, createdAt: new Date().toISOString() };
        state.documentRequests.push(request);
        return ok(request, 'Request created');
    }, auth);
}

module.exports = { register, seed };
