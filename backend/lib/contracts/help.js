'use strict';
// Help and support: FAQs, support contacts and the announced application versions.
const { t, nullable } = require('../schema');

const text = nullable(t.str);
const faq = t.obj({
    id: nullable(t.int), title: text, description: text, media: text, type: text, createdAt: text, updatedAt: text,
    deletedAt: t.any,
});

module.exports = {
    'GET /api/faq/getHelpAndSupport': {
        op: 'getHelpAndSupport',
        query: t.obj({ referencePage: t.nonEmpty }, { closed: true }),
        data: t.obj({
            textFaq: t.arr(faq), videoFaq: t.arr(faq), imageFaq: t.arr(faq), helpSupportEmail: t.str,
            helpSupportNumber: t.str, windowsAppVersion: t.text({ pattern: '^\\d+(\\.\\d+)*$' }), windowsForceUpdate: t.bool,
            windowsAppLink: t.str, releaseMessage: t.str, printerConnectionYoutubeLink: t.str,
        }),
    },
};
