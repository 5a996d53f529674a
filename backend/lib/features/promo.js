'use strict';
// The promotion poster builder: options (quick styles, the day's themes), prompt suggestions, the day's
// poster ideas and the generation job. A job answers "queued", then "running", then "succeeded" with one
// image key per poster asked for (served by the stand-in's image host under "uploads/promo/").

const { ok, fail } = require('../http');

function seed() {
    return { promoJobs: {}, nextPromoJob: 1 };
}

function objectBody(ctx) {
    const body = ctx.body;
    return body && typeof body === 'object' && !Array.isArray(body) ? body : null;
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
        if (!ctx.query.storeId) return fail(400, 'storeId is required');
        return ok({ quickStyles: QUICK_STYLES, dailyRecommendations: { themeNames: ['Diwali', 'Holi'] } }, 'Options fetched');
    }, auth);

    router.post('/api/promoBuilder/prompt-suggestions', (ctx) => {
        const body = objectBody(ctx);
        if (!body || !body.storeId) return fail(400, 'storeId is required');
        const about = (body.products || []).map((p) => p.name).join(', ') || 'best sellers';
        return ok({
            suggestions: [
                { id: 'bold', title: 'Bold festive', prompt: `A bold festive poster for ${about}` },
                { id: 'clean', title: 'Clean minimal', promptBundle: { gemini: { prompt: `A clean minimal poster for ${about}` } } },
            ],
        }, 'Suggestions fetched');
    }, auth);

    router.post('/api/promoBuilder/generate-background', (ctx) => {
        const body = objectBody(ctx);
        if (!body) return fail(400, 'body must be a JSON object');
        if (!body.storeId) return fail(400, 'storeId is required');
        const count = Math.min(8, Math.max(1, Number.isInteger(body.numVariants) ? body.numVariants : 1));
        const jobId = `job-${state.nextPromoJob++}`;
        state.promoJobs[jobId] = { id: jobId, count, polls: 0, body };
        return ok({ jobId, status: 'queued' }, 'Generation started');
    }, auth);

    router.get('/api/promoBuilder/generate-background/:jobId', (ctx) => {
        const job = state.promoJobs[ctx.params.jobId];
        if (!job) return fail(404, 'Job not found');
        job.polls += 1;
        if (job.polls < 2) return ok({ jobId: job.id, status: 'running' }, 'Job status');
        const assets = Array.from({ length: job.count }, (_, i) => ({ imageKey: `uploads/promo/${job.id}_${i + 1}.png` }));
        return ok({ jobId: job.id, status: 'succeeded', assets }, 'Job status');
    }, auth);

    router.get('/api/promoBuilder/daily-suggestions', (ctx) => {
        if (!ctx.query.storeId) return fail(400, 'storeId is required');
        return ok({ date: '2026-12-18', suggestions: DAILY }, 'Suggestions fetched');
    }, auth);
}

module.exports = { register, seed };
