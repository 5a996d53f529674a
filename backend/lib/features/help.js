'use strict';
// Help and support data with question and video FAQs, page-specific FAQs by "referencePage", and the
// announced application versions.

const { ok } = require('../http');

function seed() {
    const at = '2026-01-02T09:00:00.000Z';
    const faq = (id, title, description, type, media = null) =>
        ({ id, title, description, media, type, createdAt: at, updatedAt: at, deletedAt: null });
    return {
        helpData: {
            textFaq: [
                faq(1, 'How do I add a product?', 'Open Inventory and tap Add Product.', 'text'),
                faq(2, 'How do I connect a printer?', 'Open Settings, Printer, and pick your printer.', 'text'),
                faq(3, 'How do I share my catalogue?', 'Open Store Website and tap Share.', 'text'),
            ],
            videoFaq: [faq(4, 'Billing in one minute', null, 'video', 'https://www.youtube.com/watch?v=dQw4w9WgXcQ')],
            imageFaq: [],
            helpSupportEmail: 'support@kiravo.in',
            helpSupportNumber: '919876500000',
            windowsAppVersion: '2.0.7',
            windowsForceUpdate: false,
            windowsAppLink: '',
            releaseMessage: '',
            printerConnectionYoutubeLink: '',
        },
        pageFaqs: {
            'Z-Sales Report': [faq(11, 'What is a Z report?', 'The closing summary of a day.', 'text')],
        },
    };
}

function register(router, { state }) {
    router.get('/api/faq/getHelpAndSupport', (ctx) => {
        const page = ctx.query.referencePage ?? '';
        const data = { ...state.helpData };
        if (page && state.pageFaqs[page]) data.textFaq = state.pageFaqs[page];
        return ok(data, 'Help and support');
    }, { auth: true });
}

module.exports = { register, seed };
