'use strict';
// The contact book: customers with their due ledgers, suppliers with their due entries, the customer export.
// (A customer's bills come through "GET /api/order/getOrderDateWise", whose contract the orders hold.)
const { t } = require('../schema');
const r = require('../records');

const { q } = r;
const n = t.nullable;
const storeQuery = (props = {}, required = []) => t.obj({ storeId: t.str, ...props }, { required: ['storeId', ...required], closed: true });
const PERIODS = ['', 'thisMonth', 'lastMonth', 'today', 'lastThreeMonths', 'lastWeek', 'lastYear', 'lastSixMonths', 'overall', 'custom'];
const SUPPLIER_METHODS = ['CASH', 'CARD', 'UPI', 'CHEQUE', 'BANK_TRANSFER', 'OTHERS'];
// yyyy-MM-dd, or nothing.
const ymd = n(t.text({ pattern: '^\\d{4}-\\d{2}-\\d{2}$' }));
// A list's custom range: a day (yyyy-MM-dd, the server's date form), or empty for an open end.
const rangeDay = t.text({ pattern: '^(\\d{4}-\\d{2}-\\d{2})?$' });
// A day of the supplier list's range (an empty one is not sent).
const day = t.text({ pattern: '^\\d{4}-\\d{2}-\\d{2}$' });

const customerBody = t.obj({
    name: t.str, mobile: t.str, addressLine1: t.str, email: t.str, storeId: t.str, gstNumber: t.str,
    birthday: ymd, gender: n(t.nonEmpty), anniversary: ymd,
}, { required: ['name', 'mobile', 'storeId'], closed: true });

const dueBody = (withCustomer) => t.obj({
    amount: t.num, storeId: t.str, ...(withCustomer ? { customerId: t.int } : {}), note: t.str,
    forDate: t.text({ pattern: '^\\d{4}-\\d{2}-\\d{2}$' }),
}, { required: ['amount', 'storeId', ...(withCustomer ? ['customerId'] : []), 'note', 'forDate'], closed: true });

const ledgerQuery = storeQuery({ page: q.int, pageSize: q.int, customerId: q.int }, ['customerId', 'page', 'pageSize']);

// What the supplier form sends (16 keys, every one always written).
const supplierBody = t.obj({
    name: t.nonEmpty, mobile: t.str, storeId: n(t.str), email: t.str, remark: r.text, companyName: r.text,
    openingBalance: n(t.num), pan: r.text, billAddress: r.text, status: r.text, gst: r.text, addressLine1: r.text,
    addressLine2: r.text, pincode: r.text, city: r.text, state: r.text,
}, { required: ['name', 'mobile', 'email'], closed: true });

// What the supplier form sends for an edit: its fields, no store id.
const supplierEditBody = t.obj({
    name: t.nonEmpty, mobile: t.str, email: t.str, companyName: t.str, pan: t.str, billAddress: t.str, status: t.str,
    gst: t.str, addressLine1: t.str, addressLine2: t.str, pincode: t.str, city: t.str, state: t.str, remark: t.str,
    openingBalance: t.num,
}, { required: ['name', 'mobile', 'email', 'companyName', 'pan', 'billAddress', 'status', 'gst', 'addressLine1', 'addressLine2',
    'pincode', 'city', 'state', 'remark', 'openingBalance'], closed: true });

// The ledger of one supplier: entries under a heading each.
const headed = (entry) => t.obj({}, { extra: { additionalProperties: t.arr(entry) } });

module.exports = {
    // --- customers ------------------------------------------------------------------------------
    'GET /api/customer': {
        op: 'getCustomer',
        query: storeQuery({
            startDate: rangeDay, endDate: rangeDay, page: q.int, pageSize: q.int, dueMoreThan: q.optNum,
            dueLessThan: q.optNum, sortingId: q.int, period: t.enum(...PERIODS), dueType: t.enum('all', 'toCollect', 'toPay', ''),
            keyword: t.str,
        }, ['page', 'pageSize']),
        data: t.obj({
            currentPage: t.int, totalPages: t.int, totalItems: t.int, totalDueAmount: t.num, totalAmountToPay: t.num,
            data: t.arr(r.customer),
        }, { required: ['currentPage', 'totalPages', 'totalItems', 'totalDueAmount', 'totalAmountToPay', 'data'] }),
    },
    'GET /api/customer/:id': { op: 'getCustomerById', query: t.obj({}, { closed: true }), data: r.customer },
    'POST /api/customer': { op: 'addCustomer', body: customerBody, data: r.customer },
    'PUT /api/customer/:id': { op: 'editCustomer', body: customerBody, data: r.customer },
    'DELETE /api/customer/:id': { op: 'deleteCustomer', body: t.null },
    'GET /api/customer/searchCustomer': {
        op: 'searchCustomer', query: storeQuery({ keyWord: t.str }, ['keyWord']), data: t.arr(r.customer),
    },
    'GET /api/customer/exportCustomerData': { op: 'downloadCustomerFile', query: storeQuery(), data: n(t.nonEmpty) },
    'GET /api/customer/dueTransactionsByCustomerId': {
        op: 'getCustomerDueTransaction', query: ledgerQuery, data: t.arr(r.customerDue),
    },
    'GET /api/customer/getDueTransactions': {
        op: 'getDueTransactions',
        query: ledgerQuery,
        data: t.obj({ data: headed(r.customerDue), currentPage: t.int, totalPages: t.int }, { required: ['data'] }),
    },
    'GET /api/customer/dueReminderMessage': {
        op: 'getDueReminderMessage',
        query: storeQuery({ customerId: q.int }, ['customerId']),
        data: t.obj({ text: t.str }, { required: ['text'] }),
    },
    'POST /api/customer/updateCustomerDue': { op: 'updateDue', creates: true, body: dueBody(true), data: t.obj({ id: t.int }, { required: ['id'] }) },
    'PATCH /api/customer/updateCustomerDue/:id': { op: 'editDue', body: dueBody(false), data: t.obj({ id: t.int }, { required: ['id'] }) },
    'DELETE /api/customer/deleteCustomerDue/:id': { op: 'deleteDue', body: t.null },

    // --- suppliers ------------------------------------------------------------------------------
    'GET /api/suppliers/getSuppliersByStoreId': {
        op: 'getAllSuppliersByStoreId',
        query: storeQuery({
            page: q.int, pageSize: q.int, keyword: t.nonEmpty, period: t.enum(...PERIODS.filter(Boolean)),
            startDate: day, endDate: day,
        }, ['page', 'pageSize']),
        data: t.obj({ totalItems: t.int, data: t.arr(r.supplier), totalPages: t.int, currentPage: t.int, nextPage: n(t.int) },
            { required: ['totalItems', 'data', 'totalPages', 'currentPage'] }),
    },
    'GET /api/suppliers/getSupplierById': {
        op: 'getSupplierById', query: t.obj({ supplierId: t.nonEmpty }, { required: ['supplierId'], closed: true }), data: r.supplier,
    },
    'POST /api/suppliers/addSupplier': { op: 'createSupplier', body: supplierBody, data: r.supplier },
    'PUT /api/suppliers/editSupplier': {
        op: 'editSupplier',
        query: t.obj({ supplierId: t.nonEmpty }, { required: ['supplierId'], closed: true }),
        body: supplierEditBody,
        data: r.supplier,
    },
    'DELETE /api/suppliers/deleteSupplier': {
        op: 'deleteSupplier', query: t.obj({ supplierId: t.nonEmpty }, { required: ['supplierId'], closed: true }), body: t.null,
    },
    'GET /api/suppliers/getSupplierDues': {
        op: 'getSupplierDues',
        query: t.obj({ supplierId: t.nonEmpty }, { required: ['supplierId'], closed: true }),
        data: t.obj({ data: headed(r.supplierDue), totalItems: t.int, totalPages: t.int, currentPage: t.int, nextPage: t.any },
            { required: ['data', 'totalItems', 'totalPages', 'currentPage'] }),
    },
    'POST /api/suppliers/createSupplierDue': {
        op: 'createSupplierDue',
        body: t.obj({
            supplierId: t.nonEmpty, storeId: n(t.str), amount: t.num, paymentMethod: t.enum(...SUPPLIER_METHODS),
            dueDate: t.text({ pattern: '^\\d{2}-\\d{2}-\\d{4}$' }), remark: r.text, attachment: r.text,
        }, { required: ['supplierId', 'storeId', 'amount', 'paymentMethod', 'dueDate', 'remark', 'attachment'], closed: true }),
        data: t.obj({ id: t.int }, { required: ['id'] }),
    },
    'PUT /api/suppliers/updateSupplierDue/:id': {
        op: 'editSupplierDue',
        body: t.obj({
            amount: t.num, paymentMethod: t.enum(...SUPPLIER_METHODS), type: t.enum('CREDIT', 'DEBIT'),
            dueDate: t.text({ pattern: '^\\d{2}-\\d{2}-\\d{4}$' }), remark: r.text, attachment: r.text,
        }, { required: ['amount', 'paymentMethod', 'type', 'dueDate', 'remark', 'attachment'], closed: true }),
        data: t.obj({ id: t.int }, { required: ['id'] }),
    },
    'DELETE /api/suppliers/deleteSupplierDue/:id': { op: 'deleteSupplierDue', body: t.null },
};
