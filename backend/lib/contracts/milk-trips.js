'use strict';
// Milk distribution: dispatches, their stops and deliveries, trips and their settlement, the cash
// reconciliation report, factory-gate pickups, goods-received notes (GRNs) with their disputes, the GRN
// configuration and the POS stock sync.
const { t } = require('../schema');

const str = t.nullable(t.str);
const int = t.nullable(t.int);
const num = t.nullable(t.num);
const map = t.nullable(t.obj());
const day = t.text({ pattern: '^\\d{4}-\\d{2}-\\d{2}$' });
const at = t.nullable(t.dateTime);
const empty = t.obj({}, { closed: true });
const storeBody = (extra = {}, required = []) => t.obj({ storeId: t.nonEmpty, ...extra }, { required: ['storeId', ...required], closed: true });
const positive = { type: 'number', exclusiveMinimum: 0 };
const atLeast = (n, type = 'number') => ({ type, minimum: n });
// An object keyed by partner ids written as text.
const perPartner = (value) => t.obj({}, { extra: { propertyNames: { pattern: '^\\d+$' }, additionalProperties: value } });
// A schema branch that only asks for the given keys.
const needs = (...keys) => ({ properties: Object.fromEntries(keys.map((k) => [k, {}])), required: keys });
const otpData = t.obj({ otpCode: t.text({ pattern: '^\\d{4,8}$' }) }, { required: ['otpCode'] });

const DISPATCH_STATUSES = ['PLANNED', 'IN_PROGRESS', 'COMPLETED', 'DELIVERED', 'CANCELLED', 'CASH_DISCREPANCY'];
const SHIFTS = ['MORNING', 'EVENING'];
const MODES = ['FACTORY_DELIVERY', 'PARTNER_PICKUP', 'LAST_MILE'];
const DELIVERY_STATUSES = ['PENDING', 'ARRIVED', 'DELIVERED', 'PARTIAL', 'FAILED', 'RETURNED'];
const CASH_METHODS = ['CASH', 'UPI', 'CARD', 'DUE'];
const SETTLEMENT_TYPES = ['CASH_SETTLEMENT', 'BANK_TRANSFER', 'DIGITAL_WALLET'];
const PICKUP_STATUSES = ['SCHEDULED', 'ACKNOWLEDGED', 'PICKED_UP', 'CANCELLED', 'VERIFIED'];
const GATE_METHODS = ['CASH', 'UPI', 'CHEQUE'];
const GRN_STATUSES = ['PENDING', 'RECEIVED', 'DISPUTED', 'RESOLVED', 'AUTO_FORCED'];
const GRN_MODES = ['STRICT', 'AUTO'];
const DISPUTE_STATUSES = ['OPEN', 'IN_REVIEW', 'RESOLVED', 'REJECTED'];
const DISPUTE_TYPES = ['QUANTITY_MISMATCH', 'QUALITY_ISSUE', 'DAMAGE', 'OTHER'];

const partnerRef = t.nullable(t.obj({ id: t.int, name: str, partnerType: str }, { required: ['id'] }));
const productRef = t.nullable(t.obj({ id: t.int, name: str, price: t.nullable(t.numLike) }, { required: ['id'] }));
const variantRef = t.nullable(t.obj({ id: t.int, name: str }, { required: ['id'] }));

// --- dispatches ---------------------------------------------------------------------------------
const delivery = t.obj({
    id: t.nonEmpty, dispatchId: t.nonEmpty, dispatchItemId: t.nonEmpty, partnerId: t.int, partner: partnerRef,
    productId: t.int, product: productRef, variantId: int, variant: variantRef, sequence: t.int, dispatchItem: t.int,
    quantityDispatched: t.num, quantityDelivered: num, status: t.enum(...DELIVERY_STATUSES), cratesReturned: t.int,
    failureReason: str, unitPrice: t.num, expectedAmount: t.num,
    cash: t.nullable(t.obj({ amountCollected: t.num, paymentMethod: t.enum(...CASH_METHODS), notes: str,
                             collectionTimestamp: t.dateTime }, { required: ['amountCollected', 'paymentMethod'] })),
    createdAt: t.dateTime, updatedAt: t.dateTime,
}, { required: ['id', 'dispatchId', 'partnerId', 'productId', 'quantityDispatched', 'status', 'expectedAmount'] });
const stop = t.obj({
    sequence: t.int, partnerId: t.int, partner: partnerRef, items: t.arr(delivery),
    cash: t.nullable(t.obj({ amountCollected: t.num, paymentMethod: t.enum(...CASH_METHODS) })),
}, { required: ['sequence', 'partnerId', 'items'] });
const dispatchItem = t.obj({
    id: t.nonEmpty, demandId: t.nonEmpty, partnerId: t.int, partner: partnerRef, productId: t.int, product: productRef,
    variantId: int, variant: variantRef, quantity: t.num, crateQuantity: t.int, unit: t.nonEmpty, sequence: t.int,
    status: t.str, createdAt: t.dateTime, updatedAt: t.dateTime,
}, { required: ['id', 'demandId', 'partnerId', 'productId', 'quantity', 'crateQuantity', 'unit', 'sequence'] });
const dispatch = t.obj({
    id: t.nonEmpty, storeId: t.nonEmpty, routeId: t.nonEmpty,
    route: t.nullable(t.obj({ id: t.nonEmpty, name: str, territory: t.nullable(t.obj({ name: str, type: str })) })),
    shift: t.enum(...SHIFTS), date: day, deliveryMode: t.enum(...MODES), vehicleId: int,
    vehicle: t.nullable(t.obj({ id: t.int, vehicleNumber: str, vehicleType: str, capacity: t.nullable(t.numLike) })),
    driverId: int, driver: t.nullable(t.obj({ id: t.int, name: str, phone: str, licenseNumber: str })),
    status: t.enum(...DISPATCH_STATUSES), totalQuantity: t.num, startOdometer: int, endOdometer: int, routeDistance: num,
    plannedStartTime: str, actualStartTime: at, actualEndTime: at, metadata: map, items: t.arr(dispatchItem),
    deliveries: t.arr(t.obj({ id: t.nonEmpty, partnerId: t.int, partner: partnerRef, status: t.enum(...DELIVERY_STATUSES) })),
    deliveryStops: t.arr(stop), totalCashCollected: num, totalCashExpected: num, cashDiscrepancy: num,
    cashDiscrepancyReason: str, driverSettlementAmount: num,
    driverSettlementStatus: t.nullable(t.enum('PENDING', 'SETTLED')), closedAt: at, closedBy: str,
    createdAt: t.dateTime, updatedAt: t.dateTime,
}, { required: ['id', 'storeId', 'routeId', 'shift', 'date', 'deliveryMode', 'status', 'totalQuantity', 'items',
                'deliveries'] });
const listQuery = (extra) => t.obj({ status: t.enum(...DISPATCH_STATUSES), shift: t.enum(...SHIFTS), dateFilter: t.enum('tomorrow'),
                                     dateFrom: day, dateTo: day, ...extra }, { closed: true });
const lifecycle = (op, body) => ({ op, body, data: dispatch });
const partnerBody = (extra = {}, required = []) => t.obj({ partnerId: t.int, storeId: t.nonEmpty, ...extra },
    { required: ['partnerId', ...required], closed: true });

// --- trips --------------------------------------------------------------------------------------
const tripDetails = t.obj({
    dispatch, expectedCash: t.num, collectedCash: t.num, discrepancy: t.num,
    deliveries: t.arr(t.obj({ deliveryId: t.nonEmpty, partnerName: str, quantityDelivered: num, expectedAmount: num,
                              cashCollected: num, paymentMethod: t.nullable(t.enum(...CASH_METHODS)),
                              collectionTimestamp: at }, { required: ['deliveryId'] })),
    deliveryStops: t.arr(stop),
    status: t.obj({ allDeliveriesCompleted: t.bool, canClose: t.bool, hasCashDiscrepancy: t.bool },
                  { required: ['allDeliveriesCompleted', 'canClose', 'hasCashDiscrepancy'] }),
}, { required: ['dispatch', 'expectedCash', 'collectedCash', 'discrepancy', 'deliveries', 'status'] });

// --- pickups ------------------------------------------------------------------------------------
const pickup = t.obj({
    id: t.nonEmpty, dispatchId: t.nonEmpty, partnerId: t.int, partner: partnerRef, status: t.enum(...PICKUP_STATUSES),
    date: day, shift: t.enum(...SHIFTS), scheduledTime: str, expectedGateAmount: num,
    paymentMethod: t.nullable(t.enum('CREDIT', 'PAID_AT_GATE')), temperature: num, photoUrl: str, gatePaymentAmount: num,
    gatePaymentMethod: t.nullable(t.enum(...GATE_METHODS)), gatePaymentReceipt: str, acknowledgedAt: at,
    items: t.arr(t.obj({ id: t.nonEmpty, dispatchItemId: t.nonEmpty, productId: t.int, product: productRef, variantId: int,
                         variant: variantRef, quantityDispatched: t.num, quantityReceived: num, unit: str },
                       { required: ['id', 'dispatchItemId', 'productId', 'quantityDispatched'] })),
    grnId: str, createdAt: t.dateTime, updatedAt: t.dateTime,
}, { required: ['id', 'dispatchId', 'partnerId', 'status', 'items'] });

// --- GRNs ---------------------------------------------------------------------------------------
const dispute = t.obj({
    id: t.nonEmpty, grnId: t.nonEmpty, disputeType: t.enum(...DISPUTE_TYPES), description: t.nonEmpty,
    evidencePhotos: t.arr(t.nonEmpty), status: t.enum(...DISPUTE_STATUSES), resolutionNotes: str, raisedAt: t.dateTime,
    resolvedAt: at, raisedBy: t.nullable(t.id), resolvedBy: t.nullable(t.id), metadata: map, reopenDisabled: t.bool,
}, { required: ['id', 'grnId', 'disputeType', 'description', 'evidencePhotos', 'status', 'raisedAt'] });
const grn = t.obj({
    id: t.nonEmpty, grnNumber: t.nonEmpty, dispatchId: str, deliveryId: str, pickupId: str, partnerId: t.int,
    partner: t.nullable(t.obj({ id: t.int, name: str })), status: t.enum(...GRN_STATUSES), mode: t.enum(...GRN_MODES),
    createdAt: t.dateTime, receivedAt: at, receivedBy: t.nullable(t.id), otpCode: t.null, otpVerified: t.bool,
    otpSentAt: at, otpVerifiedAt: at, disputeRaisedAt: at, disputeResolvedAt: at, autoForceAt: at, disputeWindowHours: t.int,
    dispute: t.nullable(dispute), metadata: map, storeId: t.nonEmpty, totalAmount: num,
    items: t.arr(t.obj({ id: t.nonEmpty, grnId: t.nonEmpty, productId: t.int, product: productRef, variantId: int,
                         variant: variantRef, batchId: int, batchNumber: str, quantityDispatched: t.num, quantityReceived: num,
                         quantityAccepted: num, quantityRejected: num, unit: str, status: t.str, rejectionReason: str,
                         metadata: map }, { required: ['id', 'grnId', 'productId', 'quantityDispatched', 'status'] })),
    delivery: t.nullable(t.obj({ id: t.nonEmpty, status: t.str, pods: t.arr(t.any) })),
}, { required: ['id', 'grnNumber', 'partnerId', 'status', 'mode', 'createdAt', 'items'] });
const grnLines = t.arr(t.obj({ grnItemId: t.nonEmpty, quantityReceived: atLeast(0), quantityAccepted: atLeast(0),
                               quantityRejected: atLeast(0), rejectionReason: t.nonEmpty },
                             { required: ['grnItemId'], closed: true }));
const grnConfig = {
    defaultMode: t.enum(...GRN_MODES), autoForceEnabled: t.bool, autoForceHours: atLeast(0, 'integer'),
    disputeWindowHours: atLeast(0, 'integer'), requireOtp: t.bool, invoiceAutoGenerate: t.bool,
};

module.exports = {

    // Dispatches.
    'GET /api/distribution/dispatches/summary': {
        op: 'getDispatchesSummary', query: listQuery({}),
        data: t.obj({
            totalCount: t.int, totalLiters: t.num, totalExpectedToCollect: t.num, totalCollected: t.num, plannedCount: t.int,
            inProgressCount: t.int, completedCount: t.int, cancelledCount: t.int,
            byStatus: t.arr(t.obj({ status: t.enum(...DISPATCH_STATUSES), count: t.int, liters: t.num }, { required: ['status', 'count', 'liters'] })),
            byShift: t.arr(t.obj({ shift: t.enum(...SHIFTS), count: t.int, liters: t.num }, { required: ['shift', 'count', 'liters'] })),
        }, { required: ['totalCount', 'totalLiters', 'totalExpectedToCollect', 'totalCollected', 'byStatus'] }),
    },
    'GET /api/distribution/dispatches/available-demands': {
        op: 'getAvailableDispatchDemands',
        query: t.obj({ routeId: t.nonEmpty, date: day, shift: t.enum(...SHIFTS) }, { required: ['routeId', 'date', 'shift'], closed: true }),
        data: t.arr(t.obj({ id: t.nonEmpty, partnerId: t.int, date: day, shift: t.enum(...SHIFTS),
                            status: t.enum('APPROVED', 'MODIFIED'), products: t.arr(t.obj({ productId: t.int })) },
                          { required: ['id', 'partnerId', 'date', 'shift', 'status', 'products'] })),
    },
    'GET /api/distribution/dispatches': { op: 'getDispatches', query: listQuery({ date: day }), data: t.arr(dispatch) },
    'GET /api/distribution/dispatches/:id': { op: 'getDispatchById', query: empty, data: dispatch },
    'POST /api/distribution/dispatches': {
        op: 'createDispatch',
        body: t.obj({
            routeId: t.nonEmpty, date: day, shift: t.enum(...SHIFTS), vehicleId: int, driverId: int,
            deliveryMode: t.enum(...MODES),
            items: t.arr(t.obj({ partnerId: t.int, productId: t.int, variantId: int, quantity: positive,
                                 crateQuantity: atLeast(0, 'integer'), unit: t.nonEmpty },
                               { required: ['partnerId', 'productId', 'variantId', 'quantity', 'crateQuantity', 'unit'], closed: true }),
                         { minItems: 1 }),
            cratesPerPartner: perPartner(atLeast(1, 'integer')),
        }, { required: ['routeId', 'date', 'shift', 'vehicleId', 'driverId', 'deliveryMode', 'items'], closed: true }),
        data: dispatch,
    },
    'PUT /api/distribution/dispatches/:id/start': lifecycle('startDispatchTrip',
        t.obj({ startOdometer: atLeast(0, 'integer') }, { closed: true })),
    'PUT /api/distribution/dispatches/:id/complete': lifecycle('completeDispatchTrip',
        t.obj({ endOdometer: atLeast(0, 'integer'), cratesReturnedPerPartner: perPartner(atLeast(0, 'integer')) }, { closed: true })),
    'PUT /api/distribution/dispatches/:id/cancel': lifecycle('cancelDispatch', empty),
    'DELETE /api/distribution/dispatches/:id': { op: 'deleteDispatch', query: empty, data: t.null },
    'POST /api/distribution/dispatches/:id/optimize': {
        op: 'optimizeRoute', body: empty,
        data: t.obj({ dispatchId: t.nonEmpty, timeSavings: t.num, distanceSavings: t.num }, { required: ['timeSavings', 'distanceSavings'] }),
    },

    // Stops of a dispatch.
    'PUT /api/distribution/dispatches/:id/stops/arrive': { op: 'arriveStop', body: partnerBody(), data: t.null },
    'POST /api/distribution/dispatches/:id/stops/deliver': {
        op: 'deliverStop',
        body: partnerBody({
            items: t.arr(t.obj({ deliveryId: t.nonEmpty, quantityDelivered: atLeast(0) }, { required: ['deliveryId', 'quantityDelivered'], closed: true })),
            cratesReturned: atLeast(1, 'integer'),
        }, ['items']),
        data: t.obj({ grnId: t.nonEmpty }, { required: ['grnId'] }),
    },
    'POST /api/distribution/dispatches/:id/stops/failed': {
        op: 'failedStop', body: partnerBody({ failureReason: t.nonEmpty }, ['failureReason']), data: t.null,
    },
    'POST /api/distribution/dispatches/:id/stops/otp/send': {
        op: 'sendStopOtp', body: partnerBody({ displayOnUi: t.enum(true) }, ['displayOnUi']), data: otpData,
    },

    // Deliveries of a dispatch.
    'GET /api/distribution/deliveries': {
        op: 'getDeliveries', query: t.obj({ dispatchId: t.nonEmpty }, { required: ['dispatchId'], closed: true }), data: t.arr(delivery),
    },
    'PUT /api/distribution/deliveries/:id/arrive': { op: 'arriveDelivery', body: empty, data: delivery },
    'PUT /api/distribution/deliveries/:id/deliver': {
        op: 'deliverDelivery', body: t.obj({ cratesReturned: atLeast(1, 'integer') }, { closed: true }), data: delivery,
    },
    'POST /api/distribution/deliveries/:id/pod/otp/send': {
        op: 'sendDeliveryPodOtp', body: t.obj({ displayOnUi: t.enum(true) }, { required: ['displayOnUi'], closed: true }), data: otpData,
    },
    'POST /api/distribution/deliveries/:id/cash': {
        op: 'recordCashForDelivery',
        body: t.obj({ amountCollected: atLeast(0), paymentMethod: t.enum(...CASH_METHODS), notes: t.nonEmpty },
                    { required: ['amountCollected', 'paymentMethod'], closed: true }),
        data: delivery,
    },

    // Trips.
    'GET /api/distribution/trips/:id/details': { op: 'getTripDetails', query: empty, data: tripDetails },
    'PUT /api/distribution/trips/:id/close': {
        op: 'closeTrip',
        body: t.obj({ endOdometer: atLeast(0, 'integer'), cashDiscrepancyReason: t.nonEmpty }, { required: ['endOdometer'], closed: true }),
        data: tripDetails,
    },
    'POST /api/distribution/trips/:id/settle': {
        op: 'processSettlement', creates: true,
        body: t.obj({ settlementAmount: atLeast(0), settlementType: t.enum(...SETTLEMENT_TYPES), referenceNumber: t.nonEmpty,
                      notes: t.nonEmpty }, { required: ['settlementAmount', 'settlementType'], closed: true }),
        data: tripDetails,
    },
    'GET /api/distribution/reports/cash-reconciliation': {
        op: 'getCashReconciliationReport',
        query: t.obj({ startDate: day, endDate: day }, { required: ['startDate', 'endDate'], closed: true }),
        data: t.obj({
            totalTripsClosed: t.int, totalCashCollected: t.num, totalCashExpected: t.num, totalDiscrepancies: t.int,
            settlementCompletionRate: t.num,
            trips: t.arr(t.obj({ dispatchId: t.nonEmpty, date: day, routeName: str, driverName: str, cashCollected: t.num,
                                 expectedCash: t.num, discrepancy: t.num, settlementStatus: t.enum('PENDING', 'COMPLETED') },
                               { required: ['dispatchId', 'date', 'cashCollected', 'expectedCash', 'discrepancy', 'settlementStatus'] })),
        }, { required: ['totalTripsClosed', 'totalCashCollected', 'totalCashExpected', 'totalDiscrepancies',
                        'settlementCompletionRate', 'trips'] }),
    },

    // Pickups at the factory gate.
    'GET /api/distribution/pickups/queue': {
        op: 'getPickupQueue',
        query: t.obj({ date: day, status: t.enum(...PICKUP_STATUSES), search: t.nonEmpty }, { closed: true }), data: t.arr(pickup),
    },
    'GET /api/distribution/pickups': {
        op: 'getPickups',
        query: t.obj({ dispatchId: t.nonEmpty, partnerId: t.intText, status: t.enum(...PICKUP_STATUSES), date: day }, { closed: true }),
        data: t.arr(pickup),
    },
    'POST /api/distribution/pickups/acknowledge': {
        op: 'acknowledgePickup',
        body: storeBody({
            dispatchId: t.nonEmpty, partnerId: t.int, temperature: t.num, photoUrl: t.str,
            paymentMethod: t.enum('CREDIT', 'PAID_AT_GATE'), gatePaymentAmount: positive, gatePaymentMethod: t.enum(...GATE_METHODS),
            gatePaymentReceipt: t.nonEmpty,
            items: t.arr(t.obj({ dispatchItemId: t.nonEmpty, quantityReceived: atLeast(0) },
                               { required: ['dispatchItemId', 'quantityReceived'], closed: true })),
            cratesGiven: atLeast(1, 'integer'), cratesReturned: atLeast(1, 'integer'),
        }, ['dispatchId', 'partnerId', 'paymentMethod']),
        data: pickup,
    },
    'PUT /api/distribution/pickups/:id/verify': { op: 'verifyPickup', body: storeBody(), data: pickup },
    'POST /api/distribution/pickups/:id/payment': {
        op: 'recordGatePayment',
        body: storeBody({ amount: positive, paymentMethod: t.enum(...GATE_METHODS), receiptNumber: t.nonEmpty }, ['amount', 'paymentMethod']),
        data: pickup,
    },

    // GRNs: the list of a store, or the GRNs of one pickup.
    'GET /api/distribution/grns': {
        op: 'getGrns',
        query: t.obj({ storeId: t.nonEmpty, partnerId: t.intText, pickupId: t.nonEmpty, status: t.enum(...GRN_STATUSES),
                       mode: t.enum(...GRN_MODES), startDate: day, endDate: day, page: t.text({ pattern: '^[1-9]\\d*$' }),
                       limit: t.enum('20') },
                     { closed: true, extra: { anyOf: [needs('storeId', 'page', 'limit'), needs('pickupId')] } }),
        data: t.obj({ data: t.arr(grn), currentPage: t.int, totalPages: t.int }, { required: ['data', 'currentPage', 'totalPages'] }),
    },
    'GET /api/distribution/grns/:id': { op: 'getGrnById', query: t.obj({ storeId: t.nonEmpty }, { closed: true }), data: grn },
    'POST /api/distribution/grns/:id/otp/send': { op: 'sendGrnOtp', body: storeBody(), data: t.null },
    'POST /api/distribution/grns/:id/receive': {
        op: 'receiveGrn', creates: true, body: storeBody({ otpCode: t.text({ pattern: '^\\d{4,8}$' }), items: grnLines }, ['otpCode']), data: grn,
    },
    'POST /api/distribution/grns/:id/auto-receive': { op: 'autoReceiveGrn', body: storeBody({ items: grnLines }), data: grn },
    'PUT /api/distribution/grns/:id/force': { op: 'forceGrn', body: storeBody(), data: grn },
    'GET /api/distribution/grns/:id/dispute': { op: 'getDispute', query: empty, data: dispute },
    'POST /api/distribution/grns/:id/dispute': {
        op: 'raiseDispute',
        body: storeBody({ disputeType: t.enum(...DISPUTE_TYPES), description: t.nonEmpty, evidencePhotos: t.arr(t.nonEmpty, { minItems: 1 }) },
                        ['disputeType', 'description']),
        data: dispute,
    },
    'PUT /api/distribution/grns/:id/dispute/resolve': {
        op: 'resolveDispute',
        body: storeBody({ resolution: t.enum('ACCEPT', 'REJECT'), resolutionNotes: str, adjustStock: t.bool, reopenDisabled: t.bool,
                          adjustment: t.obj({ items: t.arr(t.obj({ grnItemId: t.nonEmpty, quantityAccepted: atLeast(0),
                                                                     quantityRejected: atLeast(0), rejectionReason: t.nonEmpty },
                                                                   { required: ['grnItemId'], closed: true }), { minItems: 1 }) },
                                            { required: ['items'], closed: true }) },
                        ['resolution', 'adjustStock', 'reopenDisabled']),
        data: { allOf: [dispute, t.obj({ ledgerAdjustment: t.nullable(t.obj({ partnerId: t.int, delta: t.num }, { required: ['partnerId', 'delta'] })) },
                                       { required: ['ledgerAdjustment'] })] },
    },
    'PUT /api/distribution/grns/:id/dispute/reopen': {
        op: 'reopenDispute', body: t.obj({ storeId: t.nonEmpty }, { closed: true }), data: dispute,
    },

    // GRN configuration and the POS stock sync.
    'GET /api/distribution/grn-config': {
        op: 'getGrnConfig', query: t.obj({ storeId: t.nonEmpty }, { closed: true }),
        data: t.obj({ id: t.nonEmpty, storeId: t.nonEmpty, ...grnConfig, createdAt: t.dateTime, updatedAt: t.dateTime },
                    { required: ['storeId', ...Object.keys(grnConfig)] }),
    },
    'PUT /api/distribution/grn-config': {
        // A setting the loaded configuration lacked and the user never set comes as null: left as it is.
        op: 'updateGrnConfig', body: storeBody(Object.fromEntries(Object.entries(grnConfig).map(([k, v]) => [k, t.nullable(v)]))),
        data: t.obj({ id: t.nonEmpty, storeId: t.nonEmpty, ...grnConfig, createdAt: t.dateTime, updatedAt: t.dateTime },
                    { required: ['storeId', ...Object.keys(grnConfig)] }),
    },
    'POST /api/distribution/config/reconcile-pos-sync': {
        op: 'reconcilePosSync', body: storeBody({ tolerance: atLeast(0), createAdjustments: t.bool }),
        data: t.obj({ alerts: t.arr(t.obj({ partnerId: t.int, partnerProductId: t.id, expected: t.num, actual: t.num, diff: t.num,
                                            error: t.str, adjustError: t.str })),
                      adjustments: t.arr(t.obj()) }, { required: ['alerts', 'adjustments'] }),
    },
    'POST /api/distribution/config/backfill-pos-sync': {
        op: 'backfillPosSync', body: storeBody(),
        data: t.obj({ processedGrns: t.int, processedItems: t.int,
                      errors: t.arr(t.obj({ grnId: t.nonEmpty, error: t.str }, { required: ['grnId', 'error'] })) },
                    { required: ['processedGrns', 'processedItems', 'errors'] }),
    },
};
