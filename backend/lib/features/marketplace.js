'use strict';
// The marketplace link (connections, orders and their status changes) and document registration, with
// a demo connection and a few demo orders for the demo store.

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');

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

function text(v) { return typeof v === 'string' ? v : ''; }

function register(router, { state }) {
    router.get('/api/external/getAllConnectionsByStoreId/:storeId', (ctx) =>
        ok(state.marketplaceConnections.filter((c) => c.storeId === ctx.params.storeId), 'Connections fetched'),
    { auth: true });

    router.get('/api/external/getAllOrdersByStoreId', (ctx) => {
        const states = STATES[text(ctx.query.status)];
        if (!states) return fail(400, 'status must be new, inProgress or completed');
        const data = state.marketplaceOrders.filter((o) => o.storeId === text(ctx.query.storeId) && states.includes(o.status));
        return ok({ totalItems: data.length, totalPages: 1, currentPage: 1, nextPage: null, data }, 'Orders fetched');
    }, { auth: true });

    router.get('/api/external/getOrderDetailsByOrderId', (ctx) => {
        const id = Number(ctx.query.orderId);
        const found = state.marketplaceOrders.find((o) => o.id === id || o.orderId === id);
        return found ? ok(found, 'Order fetched') : fail(404, 'Order not found');
    }, { auth: true });

    router.post('/api/external/changeOrderStatus', (ctx) => {
        const b = ctx.body || {};
        const found = state.marketplaceOrders.find((o) => String(o.id) === text(b.orderId));
        if (!found) return fail(404, 'Order not found');
        if (!['ACCEPTED', 'READY', 'CANCELLED'].includes(b.status)) return fail(400, 'Unknown status');
        found.status = b.status;
        if (Number.isInteger(b.preparationTime)) found.preparationTime = b.preparationTime;
        return ok(found, 'Order ' + b.status.toLowerCase());
    }, { auth: true });

    router.delete('/api/external/deleteOrder/:id', (ctx) => {
        const before = state.marketplaceOrders.length;
        state.marketplaceOrders = state.marketplaceOrders.filter((o) => String(o.id) !== ctx.params.id);
        return before === state.marketplaceOrders.length ? fail(404, 'Order not found') : ok(null, 'Order deleted');
    }, { auth: true });

    router.post('/api/external/enableDisableVendalo', (ctx) => {
        const b = ctx.body || {};
        const c = state.marketplaceConnections.find((x) => x.storeId === text(b.storeId) && x.connectionId === text(b.connectionId));
        if (!c) return fail(404, 'Connection not found');
        if (c.integrationLink) c.integrationLink.status = b.enableDisable === true ? 'active' : 'inactive';
        return ok(c, b.enableDisable === true ? 'Vendalo enabled' : 'Vendalo disabled');
    }, { auth: true });

    router.post('/api/external/disconnectVendaloIntegration', (ctx) => {
        const storeId = text((ctx.body || {}).storeId);
        const c = state.marketplaceConnections.find((x) => x.storeId === storeId && x.integrationId === 1);
        if (!c) return fail(404, 'No Vendalo connection');
        c.connectionStatus = 'disconnected';
        return ok(c, 'Disconnected');
    }, { auth: true });

    router.post('/api/external/connectWithVendalo', (ctx) => {
        const b = ctx.body || {};
        const storeId = text(b.storeId);
        const id = text(b.vendaloId).replace(/^.*seller\//, '').trim();
        if (!storeId || !id) return fail(400, 'storeId and vendaloId are required');
        const now = new Date().toISOString();
        let c = state.marketplaceConnections.find((x) => x.storeId === storeId && x.integrationId === 1);
        if (!c) {
            c = { id: state.marketplaceConnections.length + 1, storeId, integrationId: 1, createdAt: now, deletedAt: null,
                integrationLink: { id: 1, name: 'Vendalo', type: 'marketplace', status: 'active', logo: 'uploads/vendalo.png',
                    config: {}, createdAt: now, updatedAt: now, deletedAt: null } };
            state.marketplaceConnections.push(c);
        }
        Object.assign(c, { connectionId: id, connectionStatus: 'active', updatedAt: now });
        return ok(c, 'Connected with Vendalo');
    }, { auth: true });

    router.get('/api/document/getDocumentPricing', (ctx) => {
        const page = Math.max(1, Number(ctx.query.page) || 1);
        const size = Math.max(1, Number(ctx.query.pageSize) || 10);
        const data = state.documentTypes.slice((page - 1) * size, page * size);
        return ok({ totalItems: state.documentTypes.length, currentPage: page, data }, 'Document pricing');
    }, { auth: true });

    router.post('/api/document/create', (ctx) => {
        const b = ctx.body || {};
        for (const key of ['mobileNumber', 'businessName', 'email', 'requestedDocuments', 'storeId']) {
            if (!text(b[key])) return fail(400, key + ' is required');
        }
        const request = { id: state.documentRequests.length + 1, ...b };
        state.documentRequests.push(request);
        return ok(request, 'Request created');
    }, { auth: true });
}

module.exports = { register, seed };
