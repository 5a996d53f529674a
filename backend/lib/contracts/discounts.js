'use strict';
// The discount center: offers with their conditions and rules, coupons linked to offers, and the simulator.
const { t, nullable } = require('../schema');

const UUID = '^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$';
const storeId = t.text({ pattern: UUID });
const OFFER_TYPES = ['ITEM', 'BILL', 'BOGO', 'COUPON'];
const VALUE_TYPES = ['PERCENT', 'FLAT'];
const LISTED = ['PRODUCT', 'CATEGORY', 'VARIANT', 'CUSTOMER_TYPE', 'DAY'];
const COMPARED = ['BILL_AMOUNT', 'QUANTITY', 'TIME'];
const CUSTOMER_TYPES = ['PICKUP', 'DINE_IN', 'DELIVERY', 'ZOMATO', 'SWIGGY', 'ZOMATO_DINE_IN', 'SWIGGY_DINE_IN', 'APPOINTMENT',
    'RETAIL', 'WHOLESALE', 'IN_STORE', 'HOME_VISIT', 'CONSULTATION', 'OTHERS'];
const DAYS = ['MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY', 'SATURDAY', 'SUNDAY'];

const date = nullable(t.text({ pattern: '^\\d{4}-\\d{2}-\\d{2}$' }));
const time = nullable(t.text({ pattern: '^\\d{2}:\\d{2}:\\d{2}$' }));
const idText = t.text({ pattern: '^\\d+$' });
const when = (type, value) => ({ if: { properties: { condition_type: { const: type } } }, then: { properties: { value } } });

// A condition: list operators for the listed types, comparisons for the compared ones, and the value each gives.
const condition = {
    ...t.obj({
        condition_type: t.enum(...LISTED, ...COMPARED),
        operator: t.enum('IN', 'NOT_IN', '>=', '<='),
        value: t.anyOf(t.arr(t.str), t.num, t.str),
    }, { required: ['condition_type', 'operator', 'value'], closed: true }),
    allOf: [
        { if: { properties: { condition_type: t.enum(...LISTED) } },
          then: { properties: { operator: t.enum('IN', 'NOT_IN'), value: t.arr(t.str) } },
          else: { properties: { operator: t.enum('>=', '<='), value: t.anyOf(t.num, t.str) } } },
        when('PRODUCT', t.arr(idText)),
        when('CATEGORY', t.arr(idText)),
        when('VARIANT', t.arr(idText)),
        when('CUSTOMER_TYPE', t.arr(t.enum(...CUSTOMER_TYPES))),
        when('DAY', t.arr(t.enum(...DAYS))),
        when('TIME', time),
    ],
};

const rule = t.obj({
    buy_qty: t.int,
    get_qty: t.int,
    free_product_id: nullable(t.int),
    combo_product_ids: t.arr(t.int),
}, { required: ['buy_qty', 'get_qty'], closed: true });

const offerBody = t.obj({
    store_id: storeId,
    name: t.text({ pattern: '\\S' }),
    type: t.enum(...OFFER_TYPES),
    value_type: t.enum(...VALUE_TYPES),
    value: { type: 'number', exclusiveMinimum: 0 },
    max_discount: nullable(t.num),
    min_order_value: nullable(t.num),
    priority: t.int,
    allow_stacking: t.bool,
    exclusive: t.bool,
    auto_apply: t.bool,
    is_active: t.bool,
    start_date: date,
    end_date: date,
    start_time: time,
    end_time: time,
    usage_limit: nullable(t.int),
    per_user_limit: nullable(t.int),
    conditions: t.arr(condition),
    rules: t.arr(rule),
    coupons: t.arr(t.any, { maxItems: 0 }),
}, { required: ['store_id', 'name', 'type', 'value_type', 'value', 'max_discount', 'min_order_value', 'priority',
    'allow_stacking', 'exclusive', 'auto_apply', 'is_active', 'start_date', 'end_date', 'start_time', 'end_time', 'usage_limit',
    'per_user_limit', 'conditions', 'rules', 'coupons'], closed: true });

const storedCondition = t.obj({ id: t.int, discount_id: t.int, condition_type: t.enum(...LISTED, ...COMPARED),
    operator: t.enum('IN', 'NOT_IN', '>=', '<='), value: t.any }, { required: ['id', 'condition_type', 'operator'] });
const storedRule = t.obj({ id: t.int, discount_id: t.int, buy_qty: t.int, get_qty: t.int, free_product_id: nullable(t.int),
    combo_product_ids: t.arr(t.int) }, { required: ['id', 'buy_qty', 'get_qty'] });
const offer = t.obj({
    id: t.int, store_id: t.str, name: t.str, type: t.enum(...OFFER_TYPES), value_type: t.enum(...VALUE_TYPES), value: t.num,
    max_discount: nullable(t.num), min_order_value: nullable(t.num), priority: nullable(t.int), allow_stacking: t.bool,
    exclusive: t.bool, auto_apply: t.bool, is_active: t.bool, start_date: date, end_date: date, start_time: time,
    end_time: time, usage_limit: nullable(t.int), per_user_limit: nullable(t.int),
    discount_offer_conditions: t.arr(storedCondition), discount_offer_rules: t.arr(storedRule),
}, { required: ['id', 'store_id', 'name', 'type', 'value_type', 'value', 'is_active'] });
const coupon = t.obj({ id: t.int, store_id: t.str, discount_id: t.int, code: t.str, expiry_date: date },
    { required: ['id', 'discount_id', 'code'] });
const page = (row) => t.obj({ rows: t.arr(row), pagination: t.obj({ total: t.int, page: t.int, limit: t.int },
    { required: ['total'] }) }, { required: ['rows', 'pagination'] });

const pageQuery = { store_id: storeId, page: t.text({ pattern: '^[1-9]\\d*$' }), limit: t.text({ pattern: '^[1-9]\\d*$' }) };
const search = t.text({ pattern: '^\\S(.*\\S)?$' });
const couponBody = { store_id: storeId, code: t.text({ pattern: '^\\S(.*\\S)?$' }), expiry_date: date };

module.exports = {
    'POST /api/discount-offers/apply': {
        op: 'simulateDiscounts',
        body: t.obj({ store_id: storeId }, { required: ['store_id'] }),
        data: t.obj({ subtotal: t.num, total_discount: t.num, final_amount: t.num, applied_offers: t.arr(t.obj({})),
            free_items: t.arr(t.obj({})), coupon: nullable(t.str) }, { required: ['total_discount', 'final_amount'] }),
    },
    'GET /api/discount-offers': {
        op: 'getOffers',
        query: t.obj({ ...pageQuery, search, type: t.enum(...OFFER_TYPES), is_active: t.boolText },
            { required: ['store_id', 'page', 'limit'], closed: true }),
        data: page(offer),
    },
    'GET /api/discount-offers/:id': { op: 'getOfferById', query: t.obj({}, { closed: true }), data: offer },
    'POST /api/discount-offers': { op: 'createOffer', body: offerBody, data: t.obj({ offer }, { required: ['offer'] }) },
    'PUT /api/discount-offers/:id': { op: 'updateOffer', body: offerBody, data: offer },
    'PUT /api/discount-offers/:id/conditions': {
        op: 'updateOfferConditions',
        body: t.obj({ conditions: t.arr(condition) }, { required: ['conditions'], closed: true }),
        data: t.arr(storedCondition),
    },
    'PUT /api/discount-offers/:id/rules': {
        op: 'updateOfferRules',
        body: t.obj({ rules: t.arr(rule) }, { required: ['rules'], closed: true }),
        data: t.arr(storedRule),
    },
    'PATCH /api/discount-offers/:id/:action': { op: 'setOfferActive', body: t.obj({}, { closed: true }), data: offer },
    'DELETE /api/discount-offers/:id': { op: 'deleteOffer', body: t.null, data: t.null },
    'POST /api/discount-offers/:id/coupons': {
        op: 'createCouponForOffer',
        body: t.obj(couponBody, { required: ['store_id', 'code'], closed: true }),
        data: coupon,
    },
    'GET /api/discount-coupons': {
        op: 'getCoupons',
        query: t.obj({ ...pageQuery, discount_id: t.text({ pattern: '^[1-9]\\d*$' }), search },
            { required: ['store_id', 'page', 'limit'], closed: true }),
        data: page(coupon),
    },
    'PUT /api/discount-coupons/:id': {
        op: 'updateCoupon',
        body: t.obj({ ...couponBody, discount_id: { type: 'integer', minimum: 1 } },
            { required: ['store_id', 'discount_id', 'code'], closed: true }),
        data: coupon,
    },
    'DELETE /api/discount-coupons/:id': { op: 'deleteCoupon', body: t.null, data: t.null },
};
