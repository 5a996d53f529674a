'use strict';
// Milk distribution pricing: plans with their rules, and the price calculator.
const { t, nullable } = require('../schema');

const text = nullable(t.str);
const int = nullable(t.int);
const num = nullable(t.num);
const day = t.text({ pattern: '^\\d{4}-\\d{2}-\\d{2}' });
const STATUS = t.enum('ACTIVE', 'INACTIVE');
const RULE_TYPES = ['PARTNER_SPECIFIC', 'PARTNER_TYPE', 'SHIFT', 'VOLUME', 'BASE'];
const named = nullable(t.obj({ id: t.int, name: text }));

const rule = t.obj({ id: t.int, storeId: text, pricingPlanId: t.int, ruleType: t.enum(...RULE_TYPES), priority: int,
    productId: int, product: named, variantId: int, variant: named, addonId: int, partnerId: int, partner: named,
    partnerType: text, shift: text, minQuantity: num, price: num, priceType: text, status: text, validFrom: text,
    validTo: text, metadata: nullable(t.obj()), createdAt: t.str, updatedAt: t.str },
{ required: ['id', 'pricingPlanId', 'ruleType', 'price', 'priceType'] });
const plan = t.obj({ id: t.int, storeId: text, planName: text, description: text, status: text, validFrom: text,
    validTo: text, rules: t.arr(rule), metadata: nullable(t.obj()), createdAt: t.str, updatedAt: t.str },
{ required: ['id', 'planName', 'status', 'rules'] });

// The store id first, then the form's keys.
const planBody = t.obj({ storeId: t.nonEmpty, planName: t.nonEmpty, description: t.nonEmpty, status: STATUS, validFrom: day,
    validTo: day }, { required: ['storeId', 'planName', 'status', 'validFrom'], closed: true });
const has = (...keys) => ({ properties: Object.fromEntries(keys.map((k) => [k, {}])), required: keys });
const only = (type, key) => ({ if: { not: { properties: { ruleType: { const: type } } } }, then: { not: has(key) } });
const ruleBody = {
    ...t.obj({ storeId: t.nonEmpty, pricingPlanId: t.text({ pattern: '^\\d+$' }), ruleType: t.enum(...RULE_TYPES),
        priority: { type: 'integer', minimum: 1 }, price: { type: 'number', minimum: 0 }, priceType: t.enum('ABSOLUTE', 'PERCENTAGE'),
        status: STATUS, validFrom: day, validTo: day, productId: t.int, variantId: t.int, partnerId: t.int,
        partnerType: t.enum('DISTRIBUTOR', 'BOOTH', 'AGENT'), shift: t.enum('MORNING', 'EVENING'), minQuantity: { type: 'number', minimum: 0 } },
    { required: ['storeId', 'pricingPlanId', 'ruleType', 'priority', 'price', 'priceType', 'status', 'validFrom'], closed: true }),
    allOf: [only('PARTNER_SPECIFIC', 'partnerId'), only('PARTNER_TYPE', 'partnerType'), only('SHIFT', 'shift'), only('VOLUME', 'minQuantity'),
        { if: { properties: { ruleType: { const: 'PARTNER_SPECIFIC' } } }, then: has('partnerId') }],
};

module.exports = {
    'GET /api/distribution/pricing/plans': { op: 'getPricingPlans',
        query: t.obj({ storeId: t.nonEmpty, status: STATUS }, { required: ['storeId'], closed: true }), data: t.arr(plan) },
    'GET /api/distribution/pricing/plans/:id': { op: 'getPricingPlanById', query: t.obj({ storeId: t.nonEmpty }, { closed: true }), data: plan },
    'POST /api/distribution/pricing/plans': { op: 'createPricingPlan', body: planBody, data: plan },
    'PUT /api/distribution/pricing/plans/:id': { op: 'updatePricingPlan', body: planBody, data: plan },
    'POST /api/distribution/pricing/rules': { op: 'createPricingRule', body: ruleBody, data: rule },
    'PUT /api/distribution/pricing/rules/:id': { op: 'updatePricingRule', body: ruleBody, data: rule },
    'POST /api/distribution/pricing/calculate': { op: 'calculatePrice',
        body: t.obj({ storeId: t.nonEmpty, partnerId: t.int, productId: t.int, quantity: { type: 'number', exclusiveMinimum: 0 },
            shift: t.enum('MORNING', 'EVENING'), variantId: t.int, date: day },
        { required: ['storeId', 'partnerId', 'productId', 'quantity', 'shift', 'date'], closed: true }),
        data: t.obj({ price: t.numLike, metadata: t.obj({ priceSource: t.str, appliedRuleId: t.int,
            calculation: t.obj({ basePrice: t.num, unitPrice: t.num, quantity: t.num, total: t.num }), ruleList: t.arr(t.str) }) },
        { required: ['price', 'metadata'] }) },
};
