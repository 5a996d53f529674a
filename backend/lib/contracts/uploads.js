'use strict';
// The shared file upload.
const { t } = require('../schema');
const { file } = require('./shared/records');

module.exports = {
    'POST /api/uploadFiles': {
        op: 'uploadFiles',
        // One file as "file", several as "file[0]", "file[1]", ...; no text fields.
        body: t.obj({}, { extra: { patternProperties: { '^file(\\[\\d+\\])?$': file }, minProperties: 1 }, closed: true }),
        data: t.arr(t.obj({ path: t.text({ pattern: '^uploads/' }) }, { required: ['path'] }), { minItems: 1 }),
    },
};
