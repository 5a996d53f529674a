'use strict';
// Home figures and the sales of a day by payment category (the banners come from the store module, the
// help data with the announced versions from help.js). Loaded before store.js, so these answers win over
// its simpler stand-ins for the same paths.

const { ok, fail } = require('../http');

function seed() {
    return {
        homeData: {
            yesterdaySale: 18250.5,
            todaySale: 12480.75,
            totalDueAmount: 3560,
            yesterdaySaleCount: 42,
            todaySaleCount: 31,
            customerWithDueCount: 6,
        },
        paymentCategories: [
            { name: 'Cash', amount: 7480.75 },
            { name: 'UPI', amount: 4200 },
            { name: 'Card', amount: 800 },
        ],
    };
}

function storeOf(state, ctx) {
    const storeId = typeof ctx.query.storeId === 'string' ? ctx.query.storeId : '';
    if (!storeId) return { error: fail(400, 'storeId is required') };
    if (ctx.session && ctx.session.storeId && ctx.session.storeId !== storeId) {
        return { error: fail(403, 'Store not accessible') };
    }
    return { storeId };
}

function register(router, { state }) {
    router.get('/api/sales/getHomeData', (ctx) => {
        const { error } = storeOf(state, ctx);
        if (error) return error;
        return ok(state.homeData, 'Home data fetched');
    }, { auth: true });

    router.get('/api/sales/getPaymentCategory', (ctx) => {
        const { error } = storeOf(state, ctx);
        if (error) return error;
        const day = typeof ctx.query.startDate === 'string' ? ctx.query.startDate : '';
        if (!/^\d{4}-\d{2}-\d{2}$/.test(day)) return fail(400, 'startDate must be yyyy-MM-dd');
        const payments = state.paymentCategories;
        const total = payments.reduce((sum, p) => sum + p.amount, 0);
        return ok({ from: day, to: day, totalAmountCollected: total, paymentsData: payments }, 'Payment categories');
    }, { auth: true });
}

module.exports = { register, seed };
