'use strict';
// Restaurant tables, table categories, merging, table moves and table charges.
const { t } = require('../schema');

const n = t.nullable;
const storeId = t.nonEmpty;
const TABLE_TYPES = ['NORMAL', 'VIP', 'PRIVATE', 'STANDING', 'OUTDOOR', 'BAR', 'TEMP'];
const CHARGE_TYPES = ['FIXED', 'HOURLY'];
const STATUSES = ['available', 'occupied', 'pending', 'new_order', 'reserved', 'unavailable'];
// The table form's type and charge type: one of the vocabulary, or the empty text when the form holds none.
const formType = t.enum('', ...TABLE_TYPES);
const formChargeType = t.enum('', ...CHARGE_TYPES);
// The tax rate as typed in the table form: a number text or nothing.
const rateText = t.text({ pattern: '^\\s*(\\d+(\\.\\d*)?)?\\s*$' });

const mergeGroup = t.obj({
    id: t.str, mainTableId: t.int, mergedTableIds: t.arr(t.int), isMainTable: t.bool, isActive: t.bool, lastOrderId: n(t.int),
}, { required: ['id', 'mainTableId', 'mergedTableIds'] });
const table = t.obj({
    id: t.int, tableNo: n(t.int), tableStatus: t.enum(...STATUSES), tableName: n(t.str), reservedOn: n(t.str),
    tableCharges: t.num, tableChargesType: n(t.enum(...CHARGE_TYPES)), tableChargesTaxRate: t.num,
    tableType: n(t.enum(...TABLE_TYPES)), tableCapacity: n(t.int), tableCategoryId: n(t.str), lastOrderId: n(t.int),
    lastOrder: n(t.obj({ id: t.int }, { required: ['id'] })), assignedStaffName: n(t.str), assignedStaffId: n(t.int),
    pendingKots: t.arr(t.obj({ id: t.int, kotItems: t.str }, { required: ['id'] })), mergeGroup,
}, { required: ['id', 'tableNo', 'tableStatus', 'pendingKots'] });
const category = t.obj({ id: t.str, name: t.str, description: n(t.str), storeId: t.str }, { required: ['id', 'name', 'storeId'] });

module.exports = {
    'GET /api/tables/getAll/:storeId': {
        op: 'getStoreTables',
        query: t.obj({ tableCategoryId: t.nonEmpty }, { closed: true }),
        data: t.arr(table),
    },
    'POST /api/tables/create': {
        op: 'createTable',
        body: t.obj({
            storeId, tableNo: n(t.int), tableCharges: n(t.num), tableType: formType,
            tableChargesType: formChargeType, tableChargesTaxRate: rateText, tableCapacity: n(t.int),
            tableName: n(t.nonEmpty), tableCategoryId: n(t.nonEmpty),
        }, { required: ['storeId', 'tableNo', 'tableCharges', 'tableType', 'tableChargesType', 'tableChargesTaxRate', 'tableCapacity', 'tableName', 'tableCategoryId'], closed: true }),
        data: table,
    },
    'POST /api/tables/createByCount/:storeId': {
        op: 'createTableByCount',
        body: t.obj({ tableCount: t.int, tableCategoryId: n(t.nonEmpty) }, { required: ['tableCount', 'tableCategoryId'], closed: true }),
        data: t.arr(table),
    },
    'POST /api/tables/createTempTables': {
        op: 'createTempTable',
        body: t.obj({ storeId, numberOfTables: t.int }, { required: ['storeId', 'numberOfTables'], closed: true }),
        data: t.arr(table),
    },
    // The table form ("storeId" and eight settings; "tableStatus" only when the availability switch changed it,
    // so that a status the server set stays) and marking a table free ("storeId", "tableStatus" "available"
    // and four nulls) share the path.
    'PUT /api/tables/edit/:id': {
        op: 'editTable',
        body: t.obj({
            storeId, tableCharges: t.num, tableName: t.str, tableType: formType,
            tableChargesType: formChargeType, tableCapacity: t.int, tableStatus: t.enum('available', 'unavailable'),
            tableChargesTaxRate: rateText, tableCategoryId: n(t.nonEmpty),
            reservedOn: t.null, lastOrderId: t.null, assignedStaffId: t.null, assignedStaffName: t.null,
        }, { required: ['storeId'], closed: true }),
        data: table,
    },
    'DELETE /api/tables/delete/:id': {
        op: 'deleteTable',
        body: t.obj({ storeId }, { required: ['storeId'], closed: true }),
        data: t.null,
    },
    'POST /api/tables/assignTable/:id': {
        op: 'assignTable',
        body: t.obj({ storeId, staffId: t.int }, { required: ['storeId', 'staffId'], closed: true }),
        data: table,
    },
    'POST /api/tables/merge': {
        op: 'mergeTables',
        body: t.obj({ storeId, mainTableId: t.int, tableIds: t.arr(t.int, { minItems: 2, uniqueItems: true }) },
            { required: ['storeId', 'mainTableId', 'tableIds'], closed: true }),
        data: mergeGroup,
    },
    'POST /api/tables/unmerge': {
        op: 'unmergeTables',
        body: t.obj({ storeId, groupId: t.nonEmpty, mainTableId: t.int },
            { required: ['storeId'], closed: true }),
        data: t.null,
    },
    'POST /api/kot/moveTable': {
        op: 'moveTable',
        body: t.obj({
            tableNo: t.int, tableId: t.text({ pattern: '^\\d+$' }), storeId, newTableNo: t.int,
            newTableId: t.text({ pattern: '^\\d+$' }),
        }, { required: ['tableNo', 'tableId', 'storeId', 'newTableNo', 'newTableId'], closed: true }),
        data: t.null,
    },
    'GET /api/tables/calculateTableCharges': {
        op: 'calculateTableCharges',
        query: t.obj({ storeId, tableNo: t.intText, tableId: t.text({ pattern: '^\\d+$' }) },
            { required: ['storeId', 'tableNo', 'tableId'], closed: true }),
        data: t.obj({
            tableNo: t.str, storeId: t.str, tableChargesType: t.enum(...CHARGE_TYPES),
            tableCharges: t.text({ pattern: '^\\d+(\\.\\d+)?$' }), tableChargesTaxRate: n(t.text({ pattern: '^\\d+(\\.\\d+)?$' })),
            inTime: n(t.str), outTime: n(t.str),
        }, { required: ['tableNo', 'storeId', 'tableChargesType', 'tableCharges', 'tableChargesTaxRate'], closed: true }),
    },
    'GET /api/tableCategory': {
        op: 'getTableCategories',
        query: t.obj({ storeId }, { required: ['storeId'], closed: true }),
        data: t.arr(category),
    },
    'POST /api/tableCategory': {
        op: 'createTableCategory',
        body: t.obj({ name: t.str, storeId, description: t.str }, { required: ['name', 'storeId'], closed: true }),
        data: category,
    },
    'PUT /api/tableCategory/:id': {
        op: 'updateTableCategory',
        body: t.obj({ name: t.str, storeId, description: t.str }, { required: ['name', 'storeId'], closed: true }),
        data: category,
    },
    'DELETE /api/tableCategory/:id': {
        op: 'deleteTableCategory',
        body: t.obj({ storeId }, { required: ['storeId'], closed: true }),
        data: t.null,
    },
};
