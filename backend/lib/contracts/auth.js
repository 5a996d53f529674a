'use strict';
// Sign-in and session.
const { t } = require('../schema');

module.exports = {
    'POST /api/auth/sendOtp': {
        op: 'sendOTP',
        body: t.obj({ mobile: t.str, signature_id: t.str }, { required: ['mobile'], closed: true }),
        data: t.null,
    },
};
