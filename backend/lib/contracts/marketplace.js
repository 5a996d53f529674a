'use strict';
// The marketplace link (connections, orders and their status changes) and document registration.
const { t, nullable } = require('../schema');

const text = nullable(t.str);
const integration = t.obj({
    id: t.int, name: t.str, type: t.str, status: t.str, logo: t.str, config: nullable(t.obj({})),
    createdAt: t.dateTime, updatedAt: t.dateTime, deletedAt: nullable(t.dateTime),
}, { required: ['id', 'name', 'type', 'status', 'logo', 'createdAt', 'updatedAt'] });
const connection = t.obj({
    id: t.int, storeId: t.str, connectionId: t.str, connectionStatus: t.str, integrationId: t.int,
    createdAt: t.dateTime, updatedAt: t.dateTime, deletedAt: nullable(t.dateTime), integrationLink: nullable(integration),
}, { required: ['id', 'storeId', 'connectionId', 'connectionStatus', 'integrationId', 'createdAt', 'updatedAt'] });

const ORDER_STATUSES = ['PLACED', 'ACCEPTED', 'READY', 'CANCELLED', 'PICKED', 'DECLINED'];
const number = nullable(t.num);
const line = t.obj({
    id: t.int, orderId: t.int, name: t.str, quantity: t.num, vendaloProductId: nullable(t.int), price: number,
    createdAt: text, updatedAt: text, deletedAt: text,
}, { required: ['id', 'name', 'quantity'] });
const order = t.obj({
    id: t.int, storeId: t.str, vendaloSellerUrl: text, orderId: t.int, orderValue: number, packagingChrgs: number,
    discountAmount: number, orderNoOnionTxt: text, orderNoGarlicTxt: text, orderInstructions: text, customerName: text,
    orderCreatedAt: text, isPaymentModeOnline: nullable(t.int), status: t.enum(...ORDER_STATUSES),
    preparationTime: nullable(t.int), pickupTime: text, deliverTime: text, createdAt: t.str, updatedAt: text,
    deletedAt: text, orderProducts: t.arr(line),
}, { required: ['id', 'storeId', 'orderId', 'status', 'createdAt', 'orderProducts'] });

const documentType = t.obj({
    id: nullable(t.int), documentType: text, price: t.numLike, createdAt: text, updatedAt: text, deletedAt: t.any,
}, { required: ['id', 'documentType', 'price'] });

const storeId = t.nonEmpty;
const BUSINESS_TYPES = ['Proprietorship', 'Partnership', 'Private Limited', 'Limited Liability Partnership',
    'One Person Company', 'OTHERS'];

module.exports = {
    'GET /api/external/getAllConnectionsByStoreId/:storeId': {
        op: 'getAllConnection', query: t.obj({}, { closed: true }), data: t.arr(connection),
    },
    'GET /api/external/getAllOrdersByStoreId': {
        op: 'getAllVendaloOrder',
        query: t.obj({ storeId, status: t.enum('new', 'inProgress', 'completed') }, { required: ['storeId', 'status'], closed: true }),
        data: t.obj({ totalItems: t.int, totalPages: t.int, currentPage: t.int, nextPage: nullable(t.int), data: t.arr(order) },
            { required: ['data'] }),
    },
    'GET /api/external/getOrderDetailsByOrderId': {
        op: 'getOrderById',
        query: t.obj({ orderId: t.intText }, { required: ['orderId'], closed: true }),
        data: order,
    },
    'POST /api/external/changeOrderStatus': {
        op: 'changeStatus',
        body: t.obj({ orderId: t.text({ pattern: '^\\d+$' }), status: t.enum('ACCEPTED', 'READY', 'CANCELLED'),
            preparationTime: { type: 'integer', minimum: 0 } }, { required: ['orderId', 'status', 'preparationTime'], closed: true }),
        data: order,
    },
    'DELETE /api/external/deleteOrder/:id': {
        op: 'deleteVendaloOrder',
        query: t.obj({ orderId: t.intText }, { required: ['orderId'], closed: true }),
        body: t.null,
        data: t.null,
    },
    'POST /api/external/enableDisableVendalo': {
        op: 'toggleVendalo',
        body: t.obj({ storeId, connectionId: t.str, enableDisable: t.bool },
            { required: ['storeId', 'connectionId', 'enableDisable'], closed: true }),
        data: connection,
    },
    'POST /api/external/disconnectVendaloIntegration': {
        op: 'disconnectVendalo',
        body: t.obj({ storeId }, { required: ['storeId'], closed: true }),
        data: connection,
    },
    'POST /api/external/connectWithVendalo': {
        op: 'connectWithVendalo',
        body: t.obj({ storeId, vendaloId: t.str, status: t.enum(true) }, { required: ['storeId', 'vendaloId', 'status'], closed: true }),
        data: connection,
    },
    'GET /api/document/getDocumentPricing': {
        op: 'getDocumentTypePrice',
        query: t.obj({ page: t.text({ pattern: '^[1-9]\\d*$' }), pageSize: t.text({ pattern: '^[1-9]\\d*$' }) },
            { required: ['page', 'pageSize'], closed: true }),
        data: t.obj({ totalItems: t.int, currentPage: t.int, data: t.arr(documentType) }, { required: ['data'] }),
    },
    'POST /api/document/create': {
        op: 'createDocumentRequest',
        body: t.obj({
            mobileNumber: t.text({ pattern: '^\\d{1,10}$' }), businessName: t.nonEmpty, address: t.nonEmpty, email: t.nonEmpty,
            businessType: t.enum(...BUSINESS_TYPES), requestedDocuments: t.text({ pattern: '[^,]' }), name: t.nonEmpty,
            storeId,
        }, { required: ['mobileNumber', 'businessName', 'address', 'email', 'businessType', 'requestedDocuments', 'name', 'storeId'],
            closed: true }),
        data: t.obj({ id: t.int }, { required: ['id'] }),
    },
};
