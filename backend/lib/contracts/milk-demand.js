'use strict';
// Milk distribution: the partners' daily demands and the customers' standing subscriptions.
const { t, nullable } = require('../schema');

const text = nullable(t.str);
const int = nullable(t.int);
const num = nullable(t.num);
const none = t.obj({}, { closed: true });
const empty = t.obj({}, { closed: true });
const day = t.text({ pattern: '^\\d{4}-\\d{2}-\\d{2}$' });
const SHIFT = t.enum('MORNING', 'EVENING');
const DEMAND_STATUS = ['CREATED', 'READY_FOR_APPROVAL', 'APPROVED', 'REJECTED', 'DISPATCHED', 'FULFILLED', 'CANCELLED'];

const line = t.obj({ productId: t.int, variantId: int, productName: text, variantName: text, requestedQuantity: t.num,
    approvedQuantity: num, unit: text, unitPrice: num, lineTotal: num }, { required: ['productId', 'requestedQuantity'] });
const demand = t.obj({
    id: t.str, partnerId: t.int, partner: nullable(t.obj({ id: t.int, name: text })), date: t.str, shift: t.str,
    sourceType: text, status: t.enum(...DEMAND_STATUS), notes: text, products: t.arr(line), totalQuantity: t.num,
    estimatedTotal: t.num, metadata: nullable(t.obj({ paymentMode: t.str, amountCollectedAtCreation: t.num })),
    approval: nullable(t.obj({ id: t.int, status: t.enum('APPROVED', 'REJECTED', 'MODIFIED'), reason: text,
        approvedQuantities: nullable(t.arr(t.obj({ productId: t.int, variantId: int, approvedQuantity: t.num }))),
        approver: nullable(t.obj({ id: t.int, name: text })), approvedAt: t.str })),
    storeId: text, createdAt: t.str, updatedAt: t.str,
}, { required: ['id', 'partnerId', 'date', 'shift', 'status', 'products', 'totalQuantity', 'estimatedTotal'] });

// A line as the demand form writes it: the requested quantity twice, at the partner's price.
const positive = { type: 'number', exclusiveMinimum: 0 };
const lineBody = t.obj({ productId: t.int, variantId: int, requestedQuantity: positive, quantity: positive, unit: text,
    unitPrice: num, lineTotal: num, productName: text, variantName: text, approvedQuantity: num },
{ required: ['productId', 'requestedQuantity'], closed: true });
// Credit when absent; the modes are compared upper-cased.
const paymentMode = t.text({ pattern: '^\\s*([Cc][Aa][Ss][Hh]|[Pp][Aa][Yy]_[Aa][Tt]_([Cc][Rr][Ee][Aa][Tt][Ii][Oo][Nn]|[Dd][Ii][Ss][Pp][Aa][Tt][Cc][Hh]))\\s*$' });
const demandBody = t.obj({ partnerId: t.int, date: day, shift: SHIFT, sourceType: t.nonEmpty, notes: text,
    products: t.arr(lineBody, { minItems: 1 }), paymentMode },
{ required: ['partnerId', 'date', 'shift', 'sourceType', 'notes', 'products'], closed: true });
// An edit names its payment mode: null puts the demand on credit; left out, the stored mode stays.
const demandEditBody = t.obj({ partnerId: t.int, date: day, shift: SHIFT, sourceType: t.nonEmpty, notes: text,
    products: t.arr(lineBody, { minItems: 1 }), paymentMode: nullable(paymentMode) },
{ required: ['partnerId', 'date', 'shift', 'sourceType', 'notes', 'products'], closed: true });

const approveBody = {
    oneOf: [
        t.obj({ status: t.enum('APPROVED'), amountCollectedAtCreation: { type: 'number', exclusiveMinimum: 0 } },
            { required: ['status'], closed: true }),
        t.obj({ status: t.enum('REJECTED'), reason: t.str }, { required: ['status'], closed: true }),
        t.obj({ status: t.enum('MODIFIED'), amountCollectedAtCreation: { type: 'number', exclusiveMinimum: 0 },
            approvedQuantities: t.arr(t.obj({ productId: t.int, variantId: int, quantity: { type: 'number', minimum: 0 }, unit: text },
                { required: ['productId', 'quantity'], closed: true }), { minItems: 1 }) },
        { required: ['status', 'approvedQuantities'], closed: true }),
    ],
};

const filters = { partnerId: t.intText, status: t.enum(...DEMAND_STATUS), shift: SHIFT, dateFilter: t.nonEmpty,
    dateFrom: day, dateTo: day };
// A named period replaces the two bounds.
const has = (...keys) => ({ properties: Object.fromEntries(keys.map((k) => [k, {}])), required: keys });
const dateFamily = { allOf: [{ not: has('dateFilter', 'dateFrom') }, { not: has('dateFilter', 'dateTo') }] };
const listQuery = { ...t.obj({ ...filters, search: t.str, page: t.text({ pattern: '^[1-9]\\d*$' }), limit: t.enum('20') },
    { required: ['page', 'limit'], closed: true }), ...dateFamily };
const summaryQuery = { ...t.obj(filters, { closed: true }), ...dateFamily };
const sums = t.obj({ count: t.int, requestedSum: t.num, approvedSum: t.num }, { required: ['count', 'requestedSum', 'approvedSum'] });
const summary = t.obj({
    totalCount: t.int, totalRequested: t.num, totalApproved: t.num,
    totalEstimatedRequestedAmount: t.num, totalEstimatedApprovedAmount: t.num, estimatedRequestedAmount: t.num, estimatedApprovedAmount: t.num,
    pendingApprovalCount: t.int, approvedCount: t.int, createdCount: t.int, rejectedCount: t.int, cancelledCount: t.int,
    byStatus: t.arr(t.obj({ status: t.str, ...sums.properties }, { required: ['status', 'count'] })),
    byShift: t.arr(t.obj({ shift: t.str, ...sums.properties }, { required: ['shift', 'count', 'requestedSum', 'approvedSum'] })),
}, { required: ['totalCount', 'totalRequested', 'totalApproved', 'createdCount', 'pendingApprovalCount', 'approvedCount',
    'rejectedCount', 'cancelledCount', 'totalEstimatedRequestedAmount', 'totalEstimatedApprovedAmount', 'byStatus', 'byShift'] });

const FREQUENCY = ['DAILY', 'WEEKLY', 'MONTHLY'];
const subscription = t.obj({ id: t.int, customerId: int, customerName: text, customerType: text, productId: int,
    productName: text, quantity: nullable(t.numLike), frequency: text, startDate: text, endDate: text,
    preferredDeliveryTime: text, dayOfWeek: int, dayOfMonth: int, status: text, storeId: text, createdAt: t.str, updatedAt: t.str },
{ required: ['id', 'customerId', 'customerType', 'productId', 'quantity', 'frequency', 'status'] });
const subscriptionBody = {
    ...t.obj({ customerId: t.int, customerType: t.enum('CORPORATE_CONSUMER', 'SOCIETY_HOSTEL', 'PARTNER'), productId: t.int,
        quantity: { type: 'number', exclusiveMinimum: 0 }, frequency: t.enum(...FREQUENCY), startDate: day, endDate: nullable(day),
        preferredDeliveryTime: text, dayOfWeek: { type: 'integer', minimum: 1, maximum: 7 },
        dayOfMonth: { type: 'integer', minimum: 1, maximum: 31 } },
    { required: ['customerId', 'customerType', 'productId', 'quantity', 'frequency', 'startDate', 'endDate', 'preferredDeliveryTime'],
        closed: true }),
    allOf: [
        { if: { properties: { frequency: { const: 'WEEKLY' } } }, then: { ...has('dayOfWeek'), not: has('dayOfMonth') } },
        { if: { properties: { frequency: { const: 'MONTHLY' } } }, then: { ...has('dayOfMonth'), not: has('dayOfWeek') } },
        { if: { properties: { frequency: { const: 'DAILY' } } }, then: { not: { anyOf: [has('dayOfWeek'), has('dayOfMonth')] } } },
    ],
};
// The demands the server generated from a subscription.
const history = t.obj({ history: t.arr(t.obj({ generatedDate: t.str, demand }, { required: ['generatedDate', 'demand'] })) },
    { required: ['history'] });

module.exports = {
    'GET /api/distribution/demands/summary': { op: 'getDemandsSummary', query: summaryQuery, data: summary },
    'GET /api/distribution/demands': { op: 'getDemands', query: listQuery,
        data: t.obj({ data: t.arr(demand), currentPage: t.int, totalPages: t.int, total: t.int }, { required: ['data', 'currentPage', 'totalPages'] }) },
    'GET /api/distribution/demands/:id': { op: 'getDemandById', query: none, data: demand },
    'POST /api/distribution/demands': { op: 'createDemand', body: demandBody, data: demand },
    'PUT /api/distribution/demands/:id': { op: 'updateDemand', body: demandEditBody, data: demand },
    'PUT /api/distribution/demands/:id/submit': { op: 'submitDemand', body: empty, data: demand },
    'PUT /api/distribution/demands/:id/approve': { op: 'approveDemand', body: approveBody, data: demand },
    'PUT /api/distribution/demands/:id/cancel': { op: 'cancelDemand', body: empty, data: demand },
    'DELETE /api/distribution/demands/:id': { op: 'deleteDemand', query: none, data: t.null },

    'GET /api/distribution/subscriptions': { op: 'getSubscriptions',
        query: t.obj({ customerType: t.enum('PARTNER', 'CUSTOMER', 'CORPORATE_CONSUMER', 'SOCIETY_HOSTEL'),
            status: t.nonEmpty, frequency: t.enum(...FREQUENCY), productId: t.intText,
            page: t.text({ pattern: '^[1-9]\\d*$' }), limit: t.enum('20') }, { required: ['page', 'limit'], closed: true }),
        data: t.obj({ data: t.arr(subscription), currentPage: t.int, totalPages: t.int, total: t.int }, { required: ['data', 'currentPage', 'totalPages'] }) },
    'GET /api/distribution/subscriptions/:id': { op: 'getSubscriptionById', query: none, data: subscription },
    'GET /api/distribution/subscriptions/:id/history': { op: 'getSubscriptionHistory',
        query: t.obj({ limit: t.enum('50') }, { required: ['limit'], closed: true }), data: history },
    'POST /api/distribution/subscriptions': { op: 'createSubscription', body: subscriptionBody, data: subscription },
    'PUT /api/distribution/subscriptions/:id/activate': { op: 'activateSubscription', body: empty, data: subscription },
    'PUT /api/distribution/subscriptions/:id/suspend': { op: 'suspendSubscription', body: empty, data: subscription },
    'DELETE /api/distribution/subscriptions/:id': { op: 'deleteSubscription', query: none, data: t.null },
};
