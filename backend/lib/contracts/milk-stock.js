'use strict';
// Milk stock: returns, transfers, crates, milk batches, near-expiry stock and wastage.
const { t } = require('../schema');

const str = t.nullable(t.str);
const int = t.nullable(t.int);
const num = t.nullable(t.num);
const map = t.nullable(t.obj());
const storeQuery = t.nonEmpty;

const RETURN_STATUSES = ['REQUESTED', 'FACTORY_APPROVAL', 'IN_TRANSIT', 'ARRIVED', 'QC_CHECK', 'LEDGER_ADJUST', 'CLOSED', 'REJECTED'];
const RETURN_REASONS = ['DAMAGE', 'EXPIRY', 'QUALITY', 'OVER_SUPPLY'];
const CONDITIONS = ['DAMAGED', 'EXPIRED', 'SPOILED', 'OTHER'];
const TRANSFER_STATUSES = ['REQUESTED', 'APPROVED_BY_SENDER', 'TRANSFERRED', 'CANCELLED', 'REJECTED'];
const PRICING_MODES = ['FREE', 'FACTORY_PRICE', 'CUSTOM'];
const CRATE_TYPES = ['ISSUE', 'RETURN', 'DAMAGE', 'LOSS', 'CHARGE', 'ADJUSTMENT'];
const BATCH_STATUSES = ['AVAILABLE', 'ALLOCATED', 'EXPIRED', 'CONSUMED'];

// --- returns ------------------------------------------------------------------------------------
const returnItem = t.obj({
    id: t.int, productId: int, productName: str, variantId: int, variantName: str, batchId: int, batchNumber: str,
    expiryDate: str, quantityRequested: num, quantityAccepted: num, quantityRejected: num, unit: str,
    condition: t.nullable(t.enum(...CONDITIONS)),
}, { required: ['id', 'quantityRequested'] });
const milkReturn = t.obj({
    id: t.nonEmpty, storeId: t.nonEmpty, partnerId: t.int, partnerName: str, reason: t.enum(...RETURN_REASONS),
    status: t.enum(...RETURN_STATUSES), requestedAt: t.dateTime, updatedAt: t.dateTime, items: t.arr(returnItem),
    evidencePhotos: t.arr(t.nonEmpty), notes: str, pickupPreferredAt: str, pickupContactName: str,
    pickupContactPhone: str, metadata: map,
}, { required: ['id', 'storeId', 'partnerId', 'reason', 'status', 'items', 'evidencePhotos'] });
const storeBody = (extra = {}) => t.obj({ storeId: t.nonEmpty, ...extra }, { required: ['storeId'], closed: true });
const returnAction = (op, extra) => ({ op, body: storeBody(extra), data: milkReturn });

// --- transfers ----------------------------------------------------------------------------------
const transferItem = t.obj({
    id: t.nonEmpty, transferId: t.nonEmpty, productId: t.int, productName: str, variantId: int, variantName: str,
    batchId: int, batchNumber: str, quantity: t.num, unit: str, unitPrice: t.num, totalPrice: t.num, metadata: map,
}, { required: ['id', 'transferId', 'productId', 'quantity', 'unitPrice', 'totalPrice'] });
const partnerName = t.obj({ id: t.int, name: str });
const transfer = t.obj({
    id: t.nonEmpty, transferNumber: t.nonEmpty, storeId: t.nonEmpty, senderPartnerId: t.int, senderPartner: partnerName,
    senderPartnerName: str, recipientPartnerId: t.int, recipientPartner: partnerName, recipientPartnerName: str,
    status: t.enum(...TRANSFER_STATUSES), pricingMode: t.enum(...PRICING_MODES), totalAmount: t.num, notes: str,
    requestedAt: t.dateTime, approvedAt: t.nullable(t.dateTime), transferredAt: t.nullable(t.dateTime),
    cancelledAt: t.nullable(t.dateTime), cancelReason: str, items: t.arr(transferItem), metadata: map,
}, { required: ['id', 'transferNumber', 'storeId', 'senderPartnerId', 'recipientPartnerId', 'status', 'pricingMode',
                'totalAmount', 'requestedAt', 'items'] });
const transferAction = (op, extra) => ({ op, body: storeBody(extra), data: transfer });

// --- crates -------------------------------------------------------------------------------------
const cratePolicy = {
    depositAmount: { type: 'number', minimum: 0, maximum: 10000 },
    agingDays: { type: 'integer', minimum: 1, maximum: 365 },
    damagePenalty: { type: 'number', minimum: 0, maximum: 5000 },
    autoChargeAfter: { type: 'integer', minimum: 2, maximum: 399 },
    returnPolicy: t.enum('STRICT', 'LENIENT', 'AUTO'),
};
const crateTransaction = t.obj({
    id: t.int, partnerId: t.int, transactionType: t.enum(...CRATE_TYPES), quantity: t.int, depositImpact: t.num,
    reason: str, referenceId: str, batchId: int, transactionDate: t.date, recordedBy: str, createdAt: t.dateTime,
}, { required: ['id', 'partnerId', 'transactionType', 'quantity', 'depositImpact', 'transactionDate', 'createdAt'] });
const crateLedger = t.obj({
    partnerId: t.int, partnerName: str, partnerType: str, partnerPhone: str, issued: t.int, returned: t.int,
    damaged: t.int, pending: t.int, outstandingDeposit: t.num, transactions: t.arr(crateTransaction),
}, { required: ['partnerId', 'issued', 'returned', 'damaged', 'pending', 'outstandingDeposit', 'transactions'] });
// A receipt of new crates into the factory's stock.
const crateReceipt = t.obj({ id: t.int, quantity: { type: 'integer', minimum: 1 }, reason: str, receivedAt: t.dateTime,
                             availableAfter: t.int },
    { required: ['id', 'quantity', 'reason', 'receivedAt', 'availableAfter'] });
const crateStock = t.obj({ availableQuantity: t.int, distributed: t.int, totalInCirculation: t.int, receipts: t.arr(crateReceipt) },
    { required: ['availableQuantity', 'distributed', 'totalInCirculation', 'receipts'] });

// --- batches and expiry -------------------------------------------------------------------------
const batch = t.obj({
    id: t.int, storeId: t.nonEmpty, productId: t.int, productName: str, variantId: int, variantName: str,
    productionDate: t.date, expiryDate: t.date, initialQuantity: t.num, availableQuantity: t.num, unit: str,
    batchNumber: str, status: t.enum(...BATCH_STATUSES),
    allocations: t.arr(t.obj({ id: t.nonEmpty, dispatchId: t.nonEmpty, allocatedQuantity: t.num, status: str,
                               createdAt: t.dateTime }, { required: ['id', 'dispatchId', 'allocatedQuantity'] })),
    createdAt: t.dateTime, updatedAt: t.dateTime,
}, { required: ['id', 'productId', 'productionDate', 'expiryDate', 'initialQuantity', 'availableQuantity', 'status'] });
const positive = { type: 'number', exclusiveMinimum: 0 };
const batchBody = (required) => t.obj({
    productId: t.int, variantId: t.int, productionDate: t.date, expiryDate: t.date, initialQuantity: positive,
    availableQuantity: { type: 'number', minimum: 0 }, unit: t.enum('L', 'ml', 'KG', 'g'), batchNumber: t.nonEmpty,
}, { required, closed: true });
const BATCH_REQUIRED = ['productId', 'productionDate', 'expiryDate', 'initialQuantity', 'availableQuantity', 'unit'];

module.exports = {
    // Returns.
    'GET /api/distribution/returns': {
        op: 'getReturns',
        query: t.obj({ storeId: storeQuery, partnerId: t.intText, status: t.enum(...RETURN_STATUSES),
                       reason: t.enum(...RETURN_REASONS), startDate: t.date, endDate: t.date },
                     { required: ['storeId'], closed: true }),
        data: t.obj({ data: t.arr(milkReturn) }, { required: ['data'] }),
    },
    'GET /api/distribution/returns/:id': {
        op: 'getReturnById', query: t.obj({ storeId: storeQuery }, { required: ['storeId'], closed: true }), data: milkReturn,
    },
    'POST /api/distribution/returns/request': {
        op: 'requestReturn',
        body: t.obj({
            storeId: t.nonEmpty, partnerId: t.int, reason: t.enum(...RETURN_REASONS),
            items: t.arr(t.obj({ productId: t.int, variantId: int, batchId: int, quantityRequested: positive,
                                 unit: t.enum('LITER'), condition: t.enum(...CONDITIONS) },
                               { required: ['productId', 'quantityRequested', 'unit', 'condition'], closed: true }),
                         { minItems: 1 }),
            evidencePhotos: t.arr(t.nonEmpty, { minItems: 1 }), pickupPreferredAt: t.nonEmpty, pickupContactName: t.nonEmpty,
            pickupContactPhone: t.nonEmpty, notes: t.nonEmpty,
        }, { required: ['storeId', 'partnerId', 'reason', 'items'], closed: true }),
        data: milkReturn,
    },
    'PUT /api/distribution/returns/:id/approve': returnAction('approveReturn'),
    'PUT /api/distribution/returns/:id/reject': returnAction('rejectReturn', { rejectionReason: t.nonEmpty }),
    'PUT /api/distribution/returns/:id/update-transit': returnAction('updateReturnTransit'),
    'POST /api/distribution/returns/:id/arrive': returnAction('arriveReturn'),
    'POST /api/distribution/returns/:id/qc': returnAction('qcReturn', {
        qc: t.obj({ leakageCheck: t.bool, temperatureC: num, expiryVerified: t.bool, halfConsumedRejected: t.bool,
                    damageReasonCode: t.str, qcNotes: t.str, result: t.enum('PASS', 'FAIL', 'PARTIAL') },
                  { required: ['leakageCheck', 'temperatureC', 'expiryVerified', 'halfConsumedRejected', 'damageReasonCode',
                               'qcNotes', 'result'], closed: true }),
        items: t.arr(t.obj({ id: t.int, quantityAccepted: { type: 'number', minimum: 0 },
                             quantityRejected: { type: 'number', minimum: 0 } },
                           { required: ['id', 'quantityAccepted', 'quantityRejected'], closed: true })),
    }),
    'PUT /api/distribution/returns/:id/close': returnAction('closeReturn'),

    // Transfers.
    'GET /api/distribution/transfers': {
        op: 'getTransfers',
        query: t.obj({ storeId: storeQuery, senderPartnerId: t.intText, recipientPartnerId: t.intText,
                       status: t.enum(...TRANSFER_STATUSES), pricingMode: t.enum(...PRICING_MODES),
                       page: t.text({ pattern: '^[1-9]\\d*$' }), limit: t.enum('20') },
                     { required: ['storeId', 'page', 'limit'], closed: true }),
        data: t.obj({ data: t.arr(transfer),
                      pagination: t.obj({ currentPage: t.int, totalPages: t.int, total: t.int },
                                        { required: ['currentPage', 'totalPages'] }) },
                    { required: ['data', 'pagination'] }),
    },
    'GET /api/distribution/transfers/:id': {
        op: 'getTransferById', query: t.obj({ storeId: storeQuery }, { closed: true }), data: transfer,
    },
    'POST /api/distribution/transfers': {
        op: 'createTransfer',
        body: t.obj({
            storeId: t.nonEmpty, recipientPartnerId: t.int, senderPartnerId: t.int, pricingMode: t.enum(...PRICING_MODES),
            items: t.arr(t.obj({ productId: t.int, variantId: int, batchId: int, quantity: positive, unit: t.enum('LITER'),
                                 unitPrice: { type: 'number', minimum: 0 } },
                               { required: ['productId', 'quantity', 'unit'], closed: true }), { minItems: 1 }),
            notes: t.nonEmpty,
            metadata: t.obj({ freeTransferReason: t.nonEmpty, priceJustification: t.nonEmpty }, { closed: true }),
        }, { required: ['storeId', 'recipientPartnerId', 'pricingMode', 'items'], closed: true }),
        data: transfer,
    },
    'PUT /api/distribution/transfers/:id/approve': transferAction('approveTransfer'),
    'PUT /api/distribution/transfers/:id/reject': transferAction('rejectTransfer'),
    'PUT /api/distribution/transfers/:id/transfer': transferAction('executeTransfer'),
    'PUT /api/distribution/transfers/:id/cancel': transferAction('cancelTransfer', { cancelReason: t.nonEmpty }),

    // Crates.
    'GET /api/distribution/crates/policy': {
        op: 'getCratePolicy', query: t.obj({}, { closed: true }),
        data: t.obj({ ...cratePolicy, updatedAt: t.nullable(t.dateTime) },
                    { required: ['depositAmount', 'agingDays', 'damagePenalty', 'autoChargeAfter', 'returnPolicy'] }),
    },
    'PUT /api/distribution/crates/policy': {
        op: 'updateCratePolicy',
        body: t.obj(cratePolicy, { required: ['depositAmount', 'agingDays', 'damagePenalty', 'autoChargeAfter', 'returnPolicy'],
                                   closed: true }),
        data: t.obj({ ...cratePolicy, updatedAt: t.dateTime }, { required: Object.keys(cratePolicy) }),
    },
    'GET /api/distribution/crates/ledger/:partnerId': { op: 'getCrateLedger', query: t.obj({}, { closed: true }), data: crateLedger },
    'GET /api/distribution/crates/transactions': {
        op: 'getCrateTransactions', query: t.obj({ partnerId: t.intText }, { closed: true }),
        data: t.obj({ data: t.arr(crateTransaction) }, { required: ['data'] }),
    },
    'POST /api/distribution/crates/transactions': {
        op: 'createCrateTransaction',
        body: t.obj({ partnerId: t.int, transactionType: t.enum(...CRATE_TYPES), quantity: { type: 'integer', minimum: 1 },
                      reason: str, referenceId: str, batchId: int, transactionDate: t.nullable(t.date) },
                    { required: ['partnerId', 'transactionType', 'quantity'], closed: true }),
        data: crateTransaction,
    },
    'GET /api/distribution/crates/aging': {
        op: 'getCrateAging', query: t.obj({ autoChargeEligible: t.boolText }, { closed: true }),
        data: t.obj({
            totalOverduePartners: t.int, totalOverdueCrates: t.int, totalOverdueAmount: t.num, autoChargeEligibleCount: t.int,
            partners: t.arr(t.obj({ partnerId: t.int, partnerName: str, partnerType: str, partnerPhone: str,
                                    totalPendingCrates: t.int, daysOverdue: t.int, overdueAmount: t.num, lastIssueDate: t.date,
                                    status: t.enum('WARNING', 'OVERDUE', 'AUTO_CHARGE_PENDING') },
                                  { required: ['partnerId', 'totalPendingCrates', 'daysOverdue', 'overdueAmount', 'status'] })),
        }, { required: ['totalOverduePartners', 'totalOverdueCrates', 'totalOverdueAmount', 'autoChargeEligibleCount', 'partners'] }),
    },
    'GET /api/distribution/crates/pending': {
        op: 'getCratePendingBatch',
        query: t.obj({ partnerIds: t.text({ pattern: '^(\\d+(,\\d+)*)?$' }) }, { required: ['partnerIds'], closed: true }),
        data: t.obj({}, { extra: { propertyNames: { pattern: '^\\d+$' }, additionalProperties: { type: 'integer', minimum: 0 } } }),
    },
    'GET /api/distribution/crates/inventory': { op: 'getCrateInventory', query: t.obj({}, { closed: true }), data: crateStock },
    'POST /api/distribution/crates/inventory/receive': {
        op: 'receiveCrateStock', creates: true,
        body: t.obj({ quantity: { type: 'integer', minimum: 1 }, reason: t.nonEmpty }, { required: ['quantity'], closed: true }),
        data: t.obj({ availableQuantity: t.int, receipt: crateReceipt }, { required: ['availableQuantity', 'receipt'] }),
    },

    // Milk batches.
    'GET /api/distribution/batches': {
        op: 'getMilkBatches',
        query: t.obj({ storeId: storeQuery, status: t.enum(...BATCH_STATUSES), productId: t.intText, variantId: t.intText },
                     { closed: true }),
        data: t.obj({ data: t.arr(batch) }, { required: ['data'] }),
    },
    'GET /api/distribution/batches/:id': { op: 'getMilkBatchById', query: t.obj({}, { closed: true }), data: batch },
    'POST /api/distribution/batches': { op: 'createMilkBatch', body: batchBody(BATCH_REQUIRED), data: batch },
    'PUT /api/distribution/batches/:id': { op: 'updateMilkBatch', body: batchBody(BATCH_REQUIRED), data: batch },
    'DELETE /api/distribution/batches/:id': { op: 'deleteMilkBatch', query: t.obj({}, { closed: true }), data: t.null },

    // Expiry.
    'GET /api/distribution/expiry/near-expiry': {
        op: 'getNearExpiry',
        query: t.obj({ hours: t.text({ pattern: '^[1-9]\\d*$' }) }, { required: ['hours'], closed: true }),
        data: t.obj({
            batches: t.arr(t.obj({ batchId: t.int, batchNumber: str, productId: t.int, productName: str, variantId: int,
                                   variantName: str, availableQuantity: t.num, unit: str, expiryAt: t.dateTime,
                                   hoursUntilExpiry: t.num },
                                 { required: ['batchId', 'productId', 'availableQuantity', 'expiryAt', 'hoursUntilExpiry'] })),
            hours: t.int,
        }, { required: ['batches', 'hours'] }),
    },
    'GET /api/distribution/expiry/wastage': {
        op: 'getWastage', query: t.obj({}, { closed: true }),
        data: t.obj({ data: t.arr(t.obj({ id: t.nonEmpty, processedAt: t.dateTime, productId: t.int, productName: str,
                                          variantId: int, variantName: str, batchId: int, batchNumber: str, quantity: t.num,
                                          unit: str, metadata: map },
                                        { required: ['id', 'processedAt', 'productId', 'quantity'] })) },
                    { required: ['data'] }),
    },
};
