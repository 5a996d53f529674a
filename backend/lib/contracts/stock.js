'use strict';
// Batches at the sale and serial numbers: available batches and serial numbers, the check of a typed serial
// number, manual and generated serial numbers, linking them to batches, deleting batches and serial numbers.
const { t } = require('../schema');
const r = require('../records');

const n = t.nullable;
const storeOnly = t.obj({ storeId: t.str }, { required: ['storeId'], closed: true });
const availableSerial = t.obj({ id: t.int, serialNumber: t.str }, { required: ['id', 'serialNumber'], closed: true });

module.exports = {
    'GET /api/batch-selection/available/:productId': { op: 'getAvailableBatches', query: storeOnly, data: t.arr(r.batch) },
    'GET /api/batch-selection/available/:productId/:variantId': { op: 'getAvailableBatches', query: storeOnly, data: t.arr(r.batch) },
    'GET /api/serial-numbers/available/product/:productId': {
        op: 'getAvailableSerialNumbersForProduct',
        query: t.obj({ storeId: t.str, variantId: t.intText }, { required: ['storeId'], closed: true }),
        data: t.arr(availableSerial),
    },
    'GET /api/serial-numbers/available/batch/:batchId': {
        op: 'getAvailableSerialNumbersForBatch', query: storeOnly, data: t.arr(availableSerial),
    },
    'POST /api/serial-numbers/validate': {
        op: 'validateSerialNumber',
        body: t.obj({ serialNumber: t.nonEmpty, batchId: t.int, productId: t.int, variantId: t.int },
            { required: ['serialNumber', 'productId'], closed: true }),
        data: t.obj({
            isValid: t.bool, belongsToBatch: t.bool, message: t.str,
            serialInfo: t.obj({ id: t.int, hasBatch: t.bool, batchNumber: n(t.str) }, { required: ['hasBatch'] }),
        }, { required: ['isValid', 'belongsToBatch'] }),
    },
    'GET /api/serial-numbers/by-product': {
        op: 'getSerialNumbersForProduct',
        query: t.obj({ productId: t.intText, storeId: t.str }, { required: ['productId', 'storeId'], closed: true }),
        data: t.arr(r.serialNumber),
    },
    'POST /api/serial-numbers/create-manual': {
        op: 'addSerialNumber',
        body: t.obj({
            serialNumber: t.nonEmpty, productId: t.int, storeId: t.str, imei: t.str, macAddress: t.str, purchasePrice: n(t.num),
        }, { required: ['serialNumber', 'productId', 'storeId'], closed: true }),
        data: r.serialNumber,
    },
    'POST /api/serial-numbers/bulk-generate': {
        op: 'autoGenerateSerialNumbers', creates: true,
        body: t.obj({ prefix: t.str, count: t.int, productId: t.int, storeId: t.str },
            { required: ['prefix', 'count', 'productId', 'storeId'], closed: true }),
        data: t.obj({
            created: t.arr(r.serialNumber), createdCount: t.int, failedCount: t.int,
            errors: t.arr(t.obj({ serialNumber: t.str, message: t.str })),
        }, { required: ['created', 'createdCount', 'failedCount'] }),
    },
    'DELETE /api/serial-numbers/delete/:id': { op: 'deleteSerialNumber', body: t.null },
    'POST /api/serial-numbers/link-batch': {
        op: 'linkSerialToBatch',
        body: t.obj({ serialId: t.int, batchId: t.int }, { required: ['serialId', 'batchId'], closed: true }),
        data: r.serialNumber,
    },
    'POST /api/serial-numbers/unlink-batch': {
        op: 'unlinkSerialFromBatch',
        body: t.obj({ serialId: t.int }, { required: ['serialId'], closed: true }),
        data: r.serialNumber,
    },
    'DELETE /api/batch/delete/:id': { op: 'deleteBatch', body: t.null },
};
