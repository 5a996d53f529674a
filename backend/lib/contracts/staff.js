'use strict';
// Staff of a store and the device location report.
const { t, nullable } = require('../schema');
const { query } = require('./shared/records');

const text = nullable(t.str);
const member = t.obj({
    id: t.int, name: text, mobile: text, email: text, ownerId: nullable(t.int), type: t.enum('STAFF', 'MANAGER'),
    deviceToken: text, storeId: t.uuid, createdByName: text, createdAt: text, updatedAt: text, deletedAt: text,
    assignedPermissions: t.text({ pattern: '^\\s*\\{' }), isEnablePrintNotification: nullable(t.bool),
    printerName: text, printerType: text, printerIp: text, printerPort: text, paperSize: text,
    totalOrders: t.num, totalAmount: t.num, status: t.enum('ACTIVE', 'BLOCKED'),
}, { required: ['id', 'totalOrders', 'totalAmount', 'storeId', 'type', 'status'] });

const staffBody = t.obj({
    name: t.nonEmpty,
    mobile: t.text({ pattern: '^\\d{10}$' }),
    ownerId: t.int,
    storeId: t.uuid,
    type: t.enum('STAFF', 'MANAGER'),
    assignedPermissions: t.text({ pattern: '^\\s*\\{' }),
    isEnablePrintNotification: t.bool,
}, { required: ['name', 'mobile', 'ownerId', 'storeId', 'type', 'assignedPermissions', 'isEnablePrintNotification'], closed: true });

// A number typed in a bound field: empty for none.
const bound = query.numOrEmpty;

module.exports = {
    'GET /api/staff/getAllStaffData': {
        op: 'getStaffData',
        query: t.obj({
            storeId: t.uuid, page: query.page, startDate: query.dayOrEmpty, endDate: query.dayOrEmpty, period: query.period,
            sortingId: t.text({ pattern: '^[1-6]$' }), orderLessThen: bound, orderMoreThen: bound, keyword: t.str,
        }, { required: ['storeId', 'page'], closed: true }),
        data: t.obj({ totalItems: t.int, currentPage: t.int, totalPages: t.int, data: t.arr(member) },
            { required: ['currentPage', 'totalPages', 'data'] }),
    },
    'POST /api/staff': { op: 'addStaff', body: staffBody, data: member },
    'PUT /api/staff/:id': { op: 'editStaff', body: staffBody, data: member },
    'DELETE /api/staff/blockStaff/:id': { op: 'blockStaff', body: t.null, data: t.null },
    'DELETE /api/staff/unBlockStaff/:id': { op: 'unBlockStaff', body: t.null, data: t.null },
    'DELETE /api/staff/:id': { op: 'deleteStaff', body: t.null, data: t.null },
    'POST /api/auth/updateUserPrivateData': {
        op: 'updateUserPrivateData',
        body: t.obj({
            userId: t.int, userType: t.enum('OWNER', 'MANAGER', 'STAFF'),
            lastLocationLat: t.text({ pattern: '^-?\\d+(\\.\\d+)?(e-?\\d+)?$' }),
            lastLocationLong: t.text({ pattern: '^-?\\d+(\\.\\d+)?(e-?\\d+)?$' }),
            lastLoginAddress: t.text({ pattern: '^\\s*\\{' }), deviceToken: t.str,
        }, { required: ['userId', 'userType', 'lastLocationLat', 'lastLocationLong', 'lastLoginAddress', 'deviceToken'], closed: true }),
        data: t.null,
    },
};
