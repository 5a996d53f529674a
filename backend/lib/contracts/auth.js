'use strict';
// Sign-in and session.
const { t, nullable } = require('../schema');
const { store, staffData, roles } = require('./shared/records');

// The number as the client formats it (a foreign prefix can leave fewer digits): digits only.
const mobile = t.text({ pattern: '^\\d+$' });

const loginData = t.obj({
    mobile: t.str, isRegistered: t.bool, haveAnyStore: t.bool, type: t.enum(...roles), id: t.int, token: t.nonEmpty,
    isStaff: t.bool, staffData, refreshToken: t.nonEmpty,
}, { required: ['mobile', 'isRegistered', 'haveAnyStore', 'type', 'id', 'token', 'isStaff', 'refreshToken'] });

module.exports = {
    'POST /api/auth/sendOtp': {
        op: 'sendOTP',
        body: t.obj({ mobile, signature_id: t.str }, { required: ['mobile'], closed: true }),
        data: t.null,
    },
    'POST /api/auth/validateOtp': {
        op: 'validateOtp',
        // The saved device token, the empty text when none is saved: always sent.
        // Any password text: a wrong one, of any length, is the server's refusal ("status": false), not a 422.
        body: t.obj({ mobile, otp: t.str, deviceToken: t.str },
            { required: ['mobile', 'otp', 'deviceToken'], closed: true }),
        data: loginData,
    },
    'POST /api/auth/refreshToken': {
        op: 'refreshAuthToken',
        body: t.obj({ refreshToken: t.nonEmpty }, { required: ['refreshToken'], closed: true }),
        data: t.obj({ accessToken: t.nonEmpty, refreshToken: t.nonEmpty }, { required: ['accessToken'] }),
    },
    'POST /api/auth/logout': {
        op: 'authLogout',
        body: t.obj({
            userId: nullable(t.int), type: t.enum(...roles), deviceToken: t.str, refreshToken: t.str, isEnable: t.bool,
        }, { required: ['userId', 'type', 'deviceToken', 'refreshToken', 'isEnable'], closed: true }),
        data: t.null,
    },
    'POST /api/auth/getRelatedStores': {
        op: 'getRelatedStore',
        // The store list sends the saved number, empty when none is saved.
        body: t.obj({ mobile: t.text({ pattern: '^\\d*$' }) }, { required: ['mobile'], closed: true }),
        data: t.arr(store),
    },
    'POST /api/auth/set-default-store': {
        op: 'setDefaultStore',
        body: t.obj({ storeId: t.uuid, token: t.nonEmpty }, { required: ['storeId', 'token'], closed: true }),
        data: t.obj({ authToken: t.nonEmpty, refreshToken: t.nonEmpty }, { required: ['authToken'] }),
    },
};
