'use strict';
// The promotion poster builder: options (quick styles, the day's themes), prompt suggestions, the day's
// poster ideas and the generation job. A job answers "queued", then "running", then "succeeded" with one
// image key per poster asked for (served by the stand-in's image host under "uploads/promo/").

const { ok } = require('../http');
const scope = require('../scope');

function seed() {
    return { promoJobs: {}, nextPromoJob: 1 };
}

const QUICK_STYLES = [
    { title: 'Holi', subtitle: 'Colours', theme: 'holi', festivalName: 'Holi' },
    { title: 'Summer Sale', subtitle: 'Cool deals', theme: 'summer', occasionName: 'Summer Sale' },
    { title: 'Diwali', subtitle: 'Festival of lights', theme: 'diwali', festivalName: 'Diwali' },
];

const DAILY = [
    {
        theme: 'Christmas', reason: 'Christmas is a week away: shoppers plan gifts and cakes.', contentType: 'Festival',
        suggestedHeadline: 'Merry Christmas Sale', suggestedSubheadline: 'Cakes and gifts for the whole family',
        suggestedOfferType: 'percent', suggestedOfferValue: '20% OFF',
    },
    {
        theme: 'Weekend', reason: 'Weekends bring more walk-in customers.', contentType: 'Offer',
        suggestedHeadline: 'Weekend Bonanza', suggestedSubheadline: 'Buy more, save more',
    },
];

function register(router, { state }) {
    const auth = { auth: true };

    router.get('/api/promoBuilder/options', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        return ok({ quickStyles: QUICK_STYLES, dailyRecommendations: { themeNames: ['Diwali', 'Holi'] } }, 'Options fetched');
    }, auth);

    router.post('/api/promoBuilder/prompt-suggestions', (ctx) => {
        const refused = scope.store(ctx, state, ctx.body.storeId);
        if (refused) return refused;
        const about = ctx.body.products.map((p) => p.name).join(', ');
        return ok({
            suggestions: [
                { id: 'bold', title: 'Bold festive', prompt: `A bold festive poster for ${about}` },
                { id: 'clean', title: 'Clean minimal', promptBundle: { gemini: { prompt: `A clean minimal poster for ${about}` } } },
            ],
        }, 'Suggestions fetched');
    }, auth);

    router.post('/api/promoBuilder/generate-background', (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        const jobId = `job-${state.nextPromoJob++}`;
        state.promoJobs[jobId] = { id: jobId, storeId: body.storeId, count: body.numVariants, polls: 0, body };
        return ok({ jobId, status: 'queued' }, 'Generation started');
    }, auth);

    router.get('/api/promoBuilder/generate-background/:jobId', (ctx) => {
        const found = scope.record(ctx, state, state.promoJobs[ctx.params.jobId], 'Job');
        if (found.reply) return found.reply;
        const job = found.record;
        job.polls += 1;
        if (job.polls < 2) return ok({ jobId: job.id, status: 'running' }, 'Job status');
        const assets = Array.from({ length: job.count }, (_, i) => ({ imageKey: `uploads/promo/${job.id}_${i + 1}.png` }));
        return ok({ jobId: job.id, status: 'succeeded', assets }, 'Job status');
    }, auth);

    router.get('/api/promoBuilder/daily-suggestions', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        return ok({ date: '2026-12-18', suggestions: DAILY }, 'Suggestions fetched');
    }, auth);
}

module.exports = { register, seed };
