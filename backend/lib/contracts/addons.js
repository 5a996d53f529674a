'use strict';
// Add-ons and add-on categories, the store's cart settings and other charges, and the loyalty schemes with
// the customer lookup.
const { t } = require('../schema');
const r = require('../records');

const { form, q } = r;
const n = t.nullable;
const CUSTOMER_TYPES = ['PICKUP', 'DINE_IN', 'DELIVERY', 'ZOMATO', 'SWIGGY', 'ZOMATO_DINE_IN', 'SWIGGY_DINE_IN', 'APPOINTMENT',
    'RETAIL', 'WHOLESALE', 'IN_STORE', 'HOME_VISIT', 'CONSULTATION', 'OTHERS'];
const SECTIONS = ['customer', 'items', 'summary', 'loyaltyDiscount', 'amountCollect', 'otherCharge', 'staff', 'remark',
    'orderStatus', 'dateTimeChange'];

// An add-on's form (the multipart add and edit) or the JSON payload a queued creation replays; every value is
// text in both, ids aside.
const ADDON_KEYS = {
    id: form.int, name: t.str, price: form.num, taxRate: form.num, storeId: t.str, isIncludeTax: form.flag,
    wantToManageStock: form.flag, stockQty: form.num, lowStockAlertQty: form.num, hsnCode: form.text, minQty: form.int,
    maxQty: form.int, addOnCategoryId: form.int, additionalPriceCategory: form.json(t.obj()), addOnImage: form.file,
};

const charge = t.obj({
    name: t.nonEmpty, value: t.num, type: t.enum('fixed', 'percentage'), enabled: t.bool, autoApply: t.bool,
    applyAccordingToCustomerType: t.bool, customerTypes: t.arr(t.str), taxRate: t.num, isTaxable: t.bool,
}, { required: ['name', 'value', 'type', 'enabled', 'autoApply', 'applyAccordingToCustomerType', 'customerTypes'], closed: true });

const layout = t.obj(Object.fromEntries(SECTIONS.map((k) => [k, n(t.int)])), { required: SECTIONS, closed: true });
// The settings the body names replace the stored ones; the others stay (the settings screen sends only the
// customer types and the section order it manages, not nulls over the switches it does not hold).
const cartSettingsBody = t.obj({
    showDiscount: n(t.bool), enableGST: n(t.bool), showItemImage: t.bool, customerTypes: t.arr(t.enum(...CUSTOMER_TYPES)),
    defaultCustomerType: n(t.str), customerTypeDynamic: t.arr(t.str), orderPageLayout: layout,
}, { closed: true, extra: { minProperties: 1 } });

const storeQuery = t.obj({ storeId: t.str }, { required: ['storeId'], closed: true });

module.exports = {
    // --- add-ons --------------------------------------------------------------------------------
    'GET /api/addons/getAddons': {
        op: 'getAllAddOns',
        query: t.obj({ storeId: t.str, productId: t.str }, { required: ['storeId'], closed: true }),
        data: t.arr(r.addon),
    },
    'POST /api/addons/add': {
        op: 'addAddons', body: t.obj(ADDON_KEYS, { required: ['name', 'price', 'storeId'], closed: true }), data: r.addon,
    },
    'PUT /api/addons/edit': {
        op: 'editAddons', body: t.obj(ADDON_KEYS, { required: ['id', 'name', 'storeId'], closed: true }), data: r.addon,
    },
    'DELETE /api/addons/delete/:id': { op: 'deleteAddOn', body: t.null },

    // --- add-on categories ----------------------------------------------------------------------
    'GET /api/addonCategory/getAddonCategories': { op: 'getAllAddOnCategories', query: storeQuery, data: t.arr(r.addonCategory) },
    'POST /api/addonCategory/add': {
        op: 'addAddOnCategory',
        body: t.obj({ name: t.nonEmpty, storeId: t.str, displayOrder: t.intText, isActive: t.boolText },
            { required: ['name', 'storeId', 'displayOrder', 'isActive'], closed: true }),
        data: r.addonCategory,
    },
    'PUT /api/addonCategory/edit': {
        op: 'editAddOnCategory',
        body: t.obj({ id: t.id, name: t.nonEmpty, displayOrder: t.intText, isActive: t.boolText },
            { required: ['id', 'name', 'displayOrder', 'isActive'], closed: true }),
        data: r.addonCategory,
    },
    'DELETE /api/addonCategory/delete/:id': { op: 'deleteAddOnCategory', body: t.null },

    // --- cart settings (the reply is the settings record itself, not under "data") --------------
    'GET /api/cart-settings/:storeId': { op: 'getCartSettings', query: t.obj({}, { closed: true }) },
    'PUT /api/cart-settings/:storeId': { op: 'saveCartSettings', body: cartSettingsBody },

    // --- other charges --------------------------------------------------------------------------
    'GET /api/cart-settings/:storeId/other-charges': {
        op: 'getAllOtherCharges', query: t.obj({}, { closed: true }), data: t.arr(r.otherCharge),
    },
    'POST /api/cart-settings/:storeId/other-charges': { op: 'createOtherCharge', body: charge, data: r.otherCharge },
    'PUT /api/cart-settings/:storeId/other-charges/:id': { op: 'updateOtherCharge', body: charge, data: r.otherCharge },
    'DELETE /api/cart-settings/:storeId/other-charges/:id': { op: 'deleteOtherCharge', body: t.null },
    'PATCH /api/cart-settings/:storeId/other-charges/:id/status': {
        op: 'toggleOtherChargeStatus',
        body: t.obj({ enabled: t.bool }, { required: ['enabled'], closed: true }),
        data: r.otherCharge,
    },

    // --- loyalty --------------------------------------------------------------------------------
    'GET /api/loyaltyDiscount/getAllDiscount': {
        op: 'getAllDiscountData',
        query: storeQuery,
        data: t.obj({ discounts: t.arr(r.loyaltyScheme) }, { required: ['discounts'] }),
    },
    'GET /api/loyaltyDiscount/getDiscount': {
        op: 'getDiscountData',
        query: t.obj({ storeId: t.str, mobile: t.str, grandTotal: q.num }, { required: ['storeId', 'mobile', 'grandTotal'], closed: true }),
        data: t.arr(r.loyaltyScheme),
    },
};
