'use strict';
// Orders, order lists and kitchen order tickets.
const { t } = require('../schema');

const PAYMENT_METHODS = ['CASH', 'CARD', 'UPI', 'CASH + UPI', 'CREDIT', 'CHEQUE', 'OTHERS'];
const CUSTOMER_TYPES = ['PICKUP', 'DINE_IN', 'DELIVERY', 'ZOMATO', 'SWIGGY', 'ZOMATO_DINE_IN', 'SWIGGY_DINE_IN',
    'APPOINTMENT', 'RETAIL', 'WHOLESALE', 'IN_STORE', 'HOME_VISIT', 'CONSULTATION', 'OTHERS',
    'ONLINE_PICKUP', 'ONLINE_DINE_IN', 'ONLINE_DELIVERY'];
const ORDER_STATUSES = ['PENDING', 'ACCEPTED', 'PREPARING', 'OUT_FOR_DELIVERY', 'DELIVERED', 'COMPLETED',
    'CANCELLED', 'REJECTED'];
const PAYMENT_STATUSES = ['PAID', 'PENDING'];
const DISCOUNT_TYPES = ['amount', 'percentage'];

const n = t.nullable;
const money = t.num;
const storeId = t.nonEmpty;
const ymd = n(t.text({ pattern: '^\\d{4}-\\d{2}-\\d{2}$' }));
// "2026-12-17 18:05:00.000" (local time, no zone)
const forDate = t.text({ pattern: '^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2}(\\.\\d{3,6})?)?$' });
const idText = t.text({ pattern: '^\\d+$' });

const split = t.arr(t.obj({ paymentMethod: n(t.str), amount: n(t.num), remarks: n(t.str) }, { closed: true }));

// One add-on of a line (the order add-on record).
const addon = t.obj({
    addonId: t.int, name: t.str, price: t.num, quantity: t.int, taxRate: t.num, isIncludeTax: t.bool, hsnCode: t.str,
}, { required: ['addonId', 'name', 'price', 'quantity'], closed: true });

// One applied extra charge as the cart sends it.
const chargePayload = t.obj({
    name: t.str, value: t.num, baseAmount: t.num, isTaxable: n(t.bool), taxRate: t.num, taxAmount: t.num,
    totalAmount: t.num, discountPortion: t.num, type: t.enum('fixed', 'percentage'),
}, { required: ['name', 'value', 'baseAmount', 'isTaxable', 'taxRate', 'taxAmount', 'totalAmount', 'discountPortion', 'type'], closed: true });

const lineCommon = {
    productId: t.int, variantId: n(t.int), quantity: t.int, price: money, pricePerUnit: money, discount: t.num,
    discountType: t.enum(...DISCOUNT_TYPES), tax: money, remark: n(t.str), taxId: n(t.str), taxRate: t.num,
    hsn: n(t.str), unitName: n(t.str), unit: t.num, unitId: n(t.str), addons: t.arr(addon), extraFields: t.str,
    lineTax: t.null, lineTotal: money, batchId: n(t.int), batchNumber: n(t.str), expiryDate: ymd,
    manufacturingDate: ymd, serialNumbers: n(t.arr(t.str)),
};
const createLine = t.obj({ name: t.str, description: t.str, ...lineCommon },
    { required: ['name', 'productId', 'quantity', 'price', 'tax', 'taxRate', 'lineTotal', 'unit', 'addons'], closed: true });
const editLine = t.obj({ orderProductId: t.int, ...lineCommon },
    { required: ['productId', 'quantity', 'price', 'tax', 'taxRate', 'lineTotal', 'unit', 'addons'], closed: true });

// The keys both order bodies share. "grandTotal" (the bill's total without the previous due, after rounding) and
// "roundOff" (the unrounded total less the rounded one) carry the cashier's round-off, which the server cannot
// derive from the other figures; "roundOffEnabled" (optional) the choice itself, which a total already whole
// (a round-off of 0) cannot tell.
const orderCommon = {
    discount: money, discountType: t.enum(...DISCOUNT_TYPES), discountValue: t.num, tax: money, storeId,
    paymentMethod: t.enum(...PAYMENT_METHODS), customerType: t.enum(...CUSTOMER_TYPES), orderType: t.enum('ORDER'),
    customerName: t.str, customerPhone: t.str, previousDue: t.num, remarks: t.str, forDate,
    otherCharges: t.arr(chargePayload), tableCharges: money, tableChargesTax: money, pax: t.int,
    tableChargesTaxRate: t.num, tableId: n(t.int), cgstAmount: money, sgstAmount: money, igstAmount: t.int,
    gstNumber: t.str, orderId: n(t.int), id: n(t.int), assignedStaffName: n(t.nonEmpty), assignedStaffId: n(t.int),
    addressLine1: t.str, status: t.enum(...ORDER_STATUSES), birthday: t.str, paymentSplit: split,
    grandTotal: money, roundOff: t.num, roundOffEnabled: t.bool,
};
const FIGURES = ['discount', 'discountType', 'discountValue', 'tax', 'storeId', 'paymentMethod', 'customerType',
    'amountCollected', 'previousDue', 'otherCharges', 'tableCharges', 'tableChargesTax', 'tableChargesTaxRate',
    'cgstAmount', 'sgstAmount', 'igstAmount', 'grandTotal', 'roundOff'];

const createBody = t.obj({
    items: t.arr(createLine), ...orderCommon, amountCollected: t.num, kotIds: t.text({ pattern: '^(\\d+(\\$\\d+)*)?$' }),
    tableNo: n(t.int), paymentStatus: t.enum(...PAYMENT_STATUSES),
}, { required: ['items', ...FIGURES, 'status', 'paymentStatus', 'forDate'], closed: true });

const editBody = t.obj({
    // The amount-collected field's text as typed (empty when the cashier cleared it: nothing collected).
    items: t.arr(editLine), ...orderCommon, amountCollected: t.text({ pattern: '^(-?\\d+(\\.\\d+)?)?$' }),
    kotIds: t.anyOf(t.text({ pattern: '^(\\d+(\\$\\d+)*)?$' }), t.arr(t.any, { maxItems: 0 })),
}, { required: ['items', ...FIGURES, 'id', 'orderId', 'status', 'forDate'], closed: true });

// An order record as the server answers it.
const orderLine = t.obj({
    id: t.int, orderId: t.int, productId: n(t.int), productName: n(t.str), variantId: n(t.int), quantity: t.num,
    price: t.num, tax: t.num, taxRate: t.num, addOnItems: t.arr(t.any),
}, { required: ['id', 'orderId', 'productId', 'quantity', 'price'] });
const order = t.obj({
    id: t.int, storeId: t.str, billNo: t.str, invoiceId: t.str, customerType: n(t.str), status: n(t.str),
    paymentStatus: n(t.str), grandTotal: t.num, itemTotal: t.num, tax: t.num, discount: t.num,
    amountCollected: t.num, previousDue: t.num, customerId: n(t.int), createdAt: t.dateTime, forDate: t.str,
    orderProducts: t.arr(orderLine), kotNos: t.arr(t.str), orderStatusHistory: t.arr(t.any),
}, { required: ['id', 'storeId', 'billNo', 'grandTotal', 'createdAt', 'forDate', 'orderProducts'] });
const created = { ...order, properties: { ...order.properties, orderId: t.int }, required: [...order.required, 'orderId'] };

// A day ("2026-12-19", a time may follow), or nothing when the range is open.
const dayText = t.text({ pattern: '^(\\d{4}-\\d{2}-\\d{2}.*)?$' });
// The store's bills (or web orders) of a period; a customer's history asks with "customerId".
const listQuery = t.obj({
    storeId, page: t.intText, pageSize: t.intText, startDate: dayText, endDate: dayText, customerType: t.str,
    includeOnline: t.boolText, status: t.str, paymentMethod: t.str, customerId: t.intText,
}, { required: ['storeId'], closed: true });
const totals = {
    billingOrders: t.num, onlineOrders: t.num, billingOrdersCount: t.int, onlineOrdersCount: t.int,
};

// A kitchen order ticket.
const kotLine = t.obj({
    name: t.str, quantity: t.text({ pattern: '^\\d+$' }), amount: t.num, productId: idText, variantId: n(idText),
    price: t.numText, pricePerUnit: t.num, priceWithOutTax: t.num, totalAmount: t.numText, unit: t.num,
    unitName: t.str, unitId: n(t.str), remark: n(t.str), addOns: t.arr(addon), batchId: n(t.int),
    batchNumber: n(t.str), expiryDate: ymd, manufacturingDate: ymd, serialNumbers: n(t.arr(t.str)),
}, { required: ['name', 'quantity', 'productId', 'price', 'totalAmount'], closed: true });
const kot = t.obj({
    id: t.int, storeId: t.str, kotNo: t.str, tableNo: n(t.int), remarks: n(t.str), kotStatus: t.str,
    orderId: n(t.int), tableId: n(t.int), createdAt: t.dateTime, kotItems: t.str,
}, { required: ['id', 'storeId', 'kotNo', 'kotStatus', 'kotItems'] });

module.exports = {
    'GET /api/order/getOrderDateWise': {
        op: 'getOrder',
        query: listQuery,
        data: t.obj({
            data: t.obj({}, { extra: { additionalProperties: t.arr(order) } }),
            dateWiseTotal: t.obj({}, { extra: { additionalProperties: t.num } }),
            currentPage: t.int, totalPages: t.int, ...totals,
        }, { required: ['data', 'currentPage', 'totalPages'] }),
    },
    'GET /api/order/getOrderById/:id': { op: 'getOrderById', data: order },
    'GET /api/order/getOrdersDateWiseBillingAndOnlineTotal': {
        op: 'getOrdersDateWiseBillingAndOnlineTotal',
        query: t.obj({ storeId, startDate: dayText, endDate: dayText }, { required: ['storeId'], closed: true }),
        data: t.obj(totals, { required: Object.keys(totals) }),
    },
    'GET /api/order/searchOrderbyBillNumber': {
        op: 'searchOrder',
        query: t.obj({ billNumber: t.str, storeId }, { required: ['billNumber', 'storeId'], closed: true }),
        data: t.arr(t.obj({ id: t.int, grandTotal: t.num, billNo: t.str, createdAt: t.str, itemCount: t.int },
            { required: ['id', 'billNo'] })),
    },
    'DELETE /api/order/deleteOrder/:id': { op: 'deleteOrder', data: t.null },
    'POST /api/order/deleteBulkOrders': {
        op: 'deleteBulkOrder',
        body: t.obj({ orders: t.text({ pattern: '^\\d+(,\\d+)*$' }) }, { required: ['orders'], closed: true }),
        data: t.obj({ deleted: t.int }, { required: ['deleted'] }),
    },
    // The status change ("status", "reason", "comments") and the payment update ("status", "paymentStatus",
    // "paymentMethod", "amountCollected" as text, "paymentSplit") share the path.
    'POST /api/order/changeOrderStatus/:id': {
        op: 'changeOrderStatus',
        body: t.obj({
            status: t.enum(...ORDER_STATUSES), reason: n(t.str), comments: n(t.str),
            paymentStatus: t.enum(...PAYMENT_STATUSES), paymentMethod: t.enum(...PAYMENT_METHODS),
            amountCollected: t.numText, paymentSplit: split,
        }, { required: ['status'], closed: true }),
        data: order,
    },
    'POST /api/order/createOrder/new': { op: 'createOrder', body: createBody, data: created },
    'POST /api/order/editOrder': { op: 'editOrder', creates: true, body: editBody, data: created },
    'POST /api/order/markTablePaid': {
        op: 'markTablePaid',
        body: t.obj({
            tableId: t.int, tableNo: n(t.int), paymentMethod: t.enum(...PAYMENT_METHODS), paymentSplit: split,
            orderId: n(t.int), storeId, amountCollected: t.num, discount: t.num, grandTotal: t.num,
        }, { required: ['tableId', 'tableNo', 'paymentMethod', 'paymentSplit', 'orderId', 'storeId', 'amountCollected', 'discount', 'grandTotal'], closed: true }),
    },
    'POST /api/order/switchOrderToTableDineIn': {
        op: 'switchOrderToTableDineIn',
        body: t.obj({ orderId: t.int, tableId: t.int, tableNo: t.int, needToMakeTablePending: t.bool },
            { required: ['orderId', 'tableId', 'tableNo', 'needToMakeTablePending'], closed: true }),
        data: order,
    },
    'POST /api/order/createOrderFromAppointment': {
        op: 'createAppointmentOrder',
        body: t.obj({
            appointmentId: t.nonEmpty,
            items: t.arr(t.obj({
                name: t.str, productId: t.int, id: t.int, variantId: n(t.int), quantity: t.int, price: money,
                pricePerUnit: money, discount: t.num, remark: n(t.str), discountType: t.enum(...DISCOUNT_TYPES),
                attachmentUrls: t.arr(t.str), tax: money, taxId: n(t.str), taxRate: t.num, hsn: n(t.str),
                unitName: n(t.str), unit: t.num, unitId: n(t.str), addons: t.arr(addon), lineTax: t.null,
                lineTotal: money, batchId: n(t.int), batchNumber: n(t.str), expiryDate: ymd, manufacturingDate: ymd,
                serialNumbers: n(t.arr(t.str)),
            }, { required: ['productId', 'quantity', 'price'], closed: true })),
            discount: money, discountValue: t.num, discountType: t.enum(...DISCOUNT_TYPES), tax: money, storeId,
            paymentMode: t.enum(...PAYMENT_METHODS), paymentSplit: split, customerType: t.enum('appointment'),
            amountCollected: t.text({ pattern: '^(-?\\d+(\\.\\d+)?)?$' }), previousDue: t.num,
            otherCharges: t.arr(chargePayload), customerName: t.str, customerPhone: t.str,
            assignedStaffName: n(t.str), birthday: t.str, assignedStaffId: n(t.int),
        }, { required: ['appointmentId', 'items', 'storeId', 'paymentMode', 'customerType'], closed: true }),
        data: order,
    },
    'GET /api/kot/getKotList/:storeId': {
        op: 'getKOTList',
        query: t.obj({ pageSize: t.intText, page: t.intText }, { closed: true }),
        data: t.obj({ totalItems: t.int, data: t.arr(kot), totalPages: t.int, currentPage: t.int },
            { required: ['totalItems', 'data', 'totalPages', 'currentPage'] }),
    },
    'POST /api/kot/create': {
        op: 'createKot',
        body: t.obj({
            storeId, kotNo: t.text({ pattern: '^\\d{1,6}$' }), tableNo: n(t.int), tableName: t.str, remarks: t.str,
            kotItems: t.arr(kotLine, { minItems: 1 }),
        }, { required: ['storeId', 'kotNo', 'tableNo', 'tableName', 'remarks', 'kotItems'], closed: true }),
        data: kot,
    },
    'PUT /api/kot/update/:id': {
        op: 'updateKot',
        body: t.obj({ storeId, kotNo: n(t.str), tableNo: n(t.int), remarks: n(t.str), kotItems: t.str },
            { required: ['storeId', 'kotNo', 'tableNo', 'remarks', 'kotItems'], closed: true }),
        data: kot,
    },
    'DELETE /api/kot/deleteItemFromKot/:id': {
        op: 'deleteKotItems',
        body: t.obj({ variantId: n(t.int), productId: t.int, quantity: t.int },
            { required: ['variantId', 'productId', 'quantity'], closed: true }),
        data: kot,
    },
};

