'use strict';
// The promotion poster builder: options, prompt suggestions, the generation job and the day's suggestions.
const { t, nullable } = require('../schema');

const trimmed = t.text({ pattern: '^\\S(.*\\S)?$' });
const storeFields = {
    includeStoreName: t.bool, includeLogo: t.bool, includeMobile: t.bool, includeAltMobile: t.bool, includeEmail: t.bool,
    includeAddress: t.bool, includeGst: t.bool, includeFssai: t.bool,
    storeName: t.str, storeMobile: t.str, storeAltMobile: t.str, storeEmail: t.str, storeAddress: t.str, storeGst: t.str,
    storeFssai: t.str, storeLogo: t.str,
};
// The selection both requests carry.
const selection = {
    storeId: t.nonEmpty,
    sizePresetId: t.enum('ig_post', 'ig_feed', 'story', 'wide'),
    languageCode: t.nonEmpty,
    ...storeFields,
    businessCategory: t.nonEmpty,
    products: t.arr(t.obj({ name: trimmed, category: t.enum(true) }, { required: ['name'], closed: true }), { minItems: 1 }),
    productCategoryNames: t.arr(t.str, { minItems: 1 }),
    offer: nullable(t.obj({ type: t.nonEmpty, value: t.str }, { required: ['type', 'value'], closed: true })),
    headline: t.str,
    subheadline: t.str,
    festivalName: trimmed,
    occasionName: trimmed,
    themeColor: t.text({ pattern: '^#[0-9A-Fa-f]{6}$' }),
};
const always = ['storeId', 'sizePresetId', 'languageCode', ...Object.keys(storeFields), 'businessCategory', 'products', 'offer',
    'headline', 'subheadline'];

const JOB_STATES = ['queued', 'running', 'succeeded', 'failed'];

module.exports = {
    'GET /api/promoBuilder/options': {
        op: 'getOptions',
        query: t.obj({ storeId: t.nonEmpty, theme: trimmed, sizePresetId: trimmed, storeCategory: trimmed, productCategoryName: trimmed },
            { required: ['storeId'], closed: true }),
        data: t.obj({
            quickStyles: t.arr(t.obj({ title: t.str, subtitle: t.str, theme: t.str, festivalName: t.str, occasionName: t.str })),
            dailyRecommendations: t.obj({ themeNames: t.arr(t.str) }),
        }, { required: ['quickStyles'] }),
    },
    'POST /api/promoBuilder/prompt-suggestions': {
        op: 'getPromptSuggestions',
        body: t.obj(selection, { required: always, closed: true }),
        data: t.obj({ suggestions: t.arr(t.obj({ id: t.any, title: t.str, prompt: t.str,
            promptBundle: t.obj({ gemini: t.obj({ prompt: t.str }) }) })) }, { required: ['suggestions'] }),
    },
    'POST /api/promoBuilder/generate-background': {
        op: 'generateBackground',
        body: t.obj({
            ...selection,
            numVariants: { type: 'integer', minimum: 1, maximum: 8 },
            storeCategory: t.nonEmpty,
            finalPrompt: trimmed,
            clientRequestId: t.text({ pattern: '\\S' }),
        }, { required: [...always, 'numVariants', 'storeCategory'], closed: true }),
        data: t.obj({ jobId: t.nonEmpty, status: t.enum(...JOB_STATES) }, { required: ['jobId', 'status'] }),
    },
    'GET /api/promoBuilder/generate-background/:jobId': {
        op: 'getJobStatus',
        query: t.obj({}, { closed: true }),
        data: t.obj({ jobId: t.str, status: t.enum(...JOB_STATES), assets: t.arr(t.obj({ imageKey: t.str }, { required: ['imageKey'] })),
            errorMessage: t.str }, { required: ['status'] }),
    },
    'GET /api/promoBuilder/daily-suggestions': {
        op: 'getDailySuggestions',
        query: t.obj({ storeId: t.nonEmpty, forceRefresh: t.enum('1') }, { required: ['storeId'], closed: true }),
        data: t.obj({ date: t.str, suggestions: t.arr(t.obj({ theme: t.str, reason: t.str, contentType: t.str,
            suggestedHeadline: t.str, suggestedSubheadline: t.str, suggestedOfferType: t.str, suggestedOfferValue: t.str })) },
        { required: ['date', 'suggestions'] }),
    },
};
