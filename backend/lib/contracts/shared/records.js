'use strict';
// Records several contracts share: the store as the store list and store replies carry it, its owner, the
// signed-in staff member's record, and a multipart file part. (A folder: the contract loader reads only
// the route tables beside it.)
const { t, nullable } = require('../../schema');

const text = nullable(t.str);
const time = nullable(t.text({ pattern: '^([01]\\d|2[0-3]):[0-5]\\d$' }));
const roles = ['OWNER', 'MANAGER', 'STAFF'];

// The rights travel as JSON text of an object.
const rightsText = t.text({ pattern: '^\\s*\\{' });

const staffData = t.obj({
    id: t.int, name: text, mobile: text, email: t.any, ownerId: nullable(t.int), type: t.enum('STAFF', 'MANAGER'),
    createdAt: text, updatedAt: text, deletedAt: t.any, deviceToken: text, assignedPermissions: nullable(rightsText),
}, { required: ['id', 'type'] });

const owner = t.obj({
    id: t.int, name: text, email: text, mobile: text, password: text, description: t.any, status: text,
    deviceToken: text, type: text, createdAt: text, updatedAt: text, deletedAt: t.any, storeLimit: t.any,
}, { required: ['id'] });

const flag = nullable(t.bool);
const store = t.obj({
    id: t.uuid, name: text, bannerImage: text, logo: text, regId: text, email: text, mobile: text,
    isEmailVerified: flag, isMobileVerified: flag,
    categoryId: t.anyOf(t.int, t.intText),
    address: text, addressLat: text, addressLng: text, gstNumber: text, businessType: t.any,
    ownerId: t.int, storeId: nullable(t.int), fssaiNumber: text, createdAt: text, updatedAt: text, deletedAt: t.any,
    user: nullable(owner), staffData: nullable(staffData), websiteUrl: text,
    isServiceProvider: flag, vendaloEnabled: flag, disableOrderSound: flag, enableGST: flag,
    status: nullable(t.enum('Active', 'Inactive')), mapAddress: text, openingTime: time, closingTime: time,
}, { required: ['id', 'categoryId', 'ownerId'] });

// A file part of a multipart body as the stand-in reads it.
const file = t.obj({ filename: t.str, contentType: nullable(t.str), size: t.int }, { required: ['filename'] });

module.exports = { store, owner, staffData, file, roles, text, time };

// Query texts the client sends empty for "none".
module.exports.query = {
    intOrEmpty: t.text({ pattern: '^(-?\\d+)?$' }),
    numOrEmpty: t.text({ pattern: '^(-?\\d+(\\.\\d+)?)?$' }),
    dayOrEmpty: t.text({ pattern: '^(\\d{4}-\\d{2}-\\d{2}.*)?$' }),
    page: t.text({ pattern: '^[1-9]\\d*$' }),
    period: t.enum('', 'thisMonth', 'lastMonth', 'today', 'yesterday', 'lastThreeMonths', 'lastWeek', 'lastYear',
        'lastSixMonths', 'overall', 'custom', 'thisWeek', 'thisYear'),
};
