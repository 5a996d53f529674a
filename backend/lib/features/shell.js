'use strict';
// The help-and-support data that carries the announced Windows version (the banners come from the store
// module). Loaded before store.js, so this answer wins over its simpler stand-in for the same path.

const { ok } = require('../http');

function seed() {
    return {
        helpAndSupport: {
            windowsAppVersion: '2.0.7',
            windowsForceUpdate: false,
            windowsAppLink: '',
            releaseMessage: '',
            faqs: [{ id: 1, page: null, question: 'How do I add a product?', answer: 'Open Inventory and tap Add Product.' }],
            videos: [],
        },
    };
}

function register(router, { state }) {
    router.get('/api/faq/getHelpAndSupport', () => ok(state.helpAndSupport, 'Help and support'), { auth: true });
}

module.exports = { register, seed };
