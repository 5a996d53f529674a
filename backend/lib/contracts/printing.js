'use strict';
// The store's saved printers and the per-printer split of kitchen tickets.
const { t, nullable } = require('../schema');

const OPERATIONS = ['ORDER', 'KOT', 'REPORT', 'VENDALO', 'APPOINTMENT', 'LEDGERDATA', 'BARCODE'];
const text = nullable(t.str);

// The add and edit body: every key the client writes.
const printerBody = t.obj({
    name: t.str,
    nickName: t.str,
    address: t.str,
    type: t.nonEmpty,
    paperSize: t.enum('58mm', '80mm'),
    productId: t.str,
    vendorId: t.str,
    port: t.str,
    storeId: t.nonEmpty,
    ownerId: nullable(t.int),
    staffId: nullable(t.int),
    assignedOperations: t.arr(t.enum(...OPERATIONS)),
    categories: t.arr(t.intText),
}, { required: ['name', 'type', 'paperSize', 'storeId'], closed: true });

const printer = t.obj({
    id: t.int, name: text, nickName: text, type: text, address: text, productId: text, vendorId: text, port: text,
    paperSize: text, status: nullable(t.bool), storeId: text, ownerId: nullable(t.int), staffId: nullable(t.int),
    createdAt: text, updatedAt: text, deletedAt: t.any, assignedOperations: nullable(t.arr(t.str)),
    categories: nullable(t.arr(t.int)),
}, { required: ['id', 'storeId'] });

const kotLine = t.obj({
    productId: t.int, productName: text, variantId: t.int, variantName: text, quantity: nullable(t.int),
    unit: nullable(t.num), unitName: text, addons: nullable(t.arr(t.obj({ name: text, quantity: nullable(t.int) }))),
    addOnTotal: nullable(t.num), remark: text, description: text, productCategoryId: t.int,
});
const share = t.obj({
    printerId: nullable(t.int), name: text, type: text, address: text, paperSize: text, items: t.arr(kotLine),
    kotDetails: t.obj({
        kotId: nullable(t.int), kotNo: text, billNo: text, tableNo: text, tableId: nullable(t.int), remarks: text,
        tableName: text, createdAt: text, createdBy: text, createdByName: text,
        kotIds: t.arr(t.int), kotNos: t.arr(t.str), createdByNames: t.arr(t.str),
    }),
}, { required: ['printerId', 'items'] });

const byStore = (key) => t.obj({ storeId: t.nonEmpty, [key]: t.intText }, { required: ['storeId', key], closed: true });

module.exports = {
    'GET /api/printer/getAllPrinters': {
        op: 'fetchPrinters',
        query: t.obj({ storeId: t.nonEmpty, ownerId: t.text({ pattern: '^(\\d+)?$' }) }, { required: ['storeId'], closed: true }),
        data: t.arr(printer),
    },
    'POST /api/printer/addPrinter': { op: 'addPrinter', body: printerBody, data: printer },
    'PUT /api/printer/editPrinter/:id': { op: 'editPrinter', body: printerBody, data: printer },
    'DELETE /api/printer/deletePrinter/:id': { op: 'deletePrinter', body: t.null, data: t.null },
    'GET /api/printer/getPrinterItemsByKotId': { op: 'getPrinterItemsByKotId', query: byStore('kotId'), data: t.arr(share) },
    'GET /api/printer/getPrinterItemsByOrderId': { op: 'getPrinterItemsByOrderId', query: byStore('orderId'), data: t.arr(share) },
};
