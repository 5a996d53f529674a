'use strict';
// The store profile: sign-up and editing, status and hours, service types, deletions, business categories,
// the settings map and delivery charges, banners, the promotional setting, gallery, contact form, QR reading
// and AI images.
const { t, nullable } = require('../schema');
const { store, file, query, text } = require('./shared/records');

const day = t.text({ pattern: '^\\d{4}-\\d{2}-\\d{2}$' });
const hhmm = t.text({ pattern: '^([01]\\d|2[0-3]):[0-5]\\d$' });
// Multipart texts.
const numText = t.text({ pattern: '^(-?\\d+(\\.\\d+)?)?$' });
const flagText = t.enum('true', 'false');

const serviceType = t.obj({
    id: t.int, name: t.str, value: t.str, shippingAddress: t.bool, description: text,
    fields: t.arr(t.obj({ key: t.str, hint: t.str, icon: t.str, name: t.str, type: t.str })),
    storeId: t.uuid, isActive: t.bool, createdAt: t.str, updatedAt: t.str,
}, { required: ['id', 'name', 'storeId', 'isActive'] });

const categoryPage = (item) => t.obj({ totalItems: t.int, data: t.arr(item), totalPages: t.int, currentPage: t.int },
    { required: ['data'] });
const parentCategory = t.obj({ id: t.str, name: t.str, image: text, createdAt: text, updatedAt: text, deletedAt: t.any },
    { required: ['id', 'name'] });
const category = t.obj({ id: t.int, name: t.str, image: text, createdAt: text, updatedAt: text, deletedAt: t.any },
    { required: ['id', 'name'] });

const settingsMap = t.obj({ storeId: t.uuid }, { required: ['storeId'] });

const signUp = t.obj({
    name: t.str, address: t.str, addressLat: numText, addressLng: numText, mobile: t.str, email: t.str,
    storeWebsite: t.str, description: t.str, categoryId: t.text({ pattern: '^[1-9]\\d*$' }), ownerName: t.str,
    ownerMobile: t.str, ownerId: t.text({ pattern: '^\\d+$' }), gstNumber: t.str, fssaiNumber: t.str, referCode: t.str,
    isServiceProvider: flagText, logo: file, bannerImage: file,
}, { required: ['name', 'categoryId', 'ownerId', 'isServiceProvider'], closed: true });

// Two forms share the route: the profile editor sends every field of the profile, the website's map
// picker only the map position; either may add the two pictures.
const editFields = {
    name: t.str, address: t.str, addressLat: numText, addressLng: numText, email: t.str, storeWebsite: t.str,
    description: t.str, categoryId: t.text({ pattern: '^[1-9]\\d*$' }), fssaiNumber: t.str, gstNumber: t.str,
    tax: numText, taxId: t.str, mapAddress: t.str, isServiceProvider: flagText, disableOrderSound: flagText,
    enableGST: flagText,
};
const pictures = { logo: file, bannerImage: file };
const edit = t.anyOf(
    t.obj({ ...editFields, ...pictures }, { required: Object.keys(editFields), closed: true }),
    t.obj({ addressLat: numText, addressLng: numText, mapAddress: t.str, ...pictures },
        { required: ['addressLat', 'addressLng', 'mapAddress'], closed: true }),
);

const promotional = t.obj({
    storeId: t.uuid, businessCardText: t.str, businessCardShareText: t.str, businessCardImage: t.anyOf(t.str, file),
    promotionTitle: t.str, promotionDescription: t.str, promotionShareText: t.str,
}, { extra: { additionalProperties: false } });

module.exports = {
    'POST /api/store/createStoreAndOwner': { op: 'createNewOwnerAndStore', body: signUp, data: store },
    'POST /api/store/:id': { op: 'editOwnerAndStore', body: edit, data: store },
    'DELETE /api/store/:id': { op: 'deleteStoreData', body: t.null, data: t.null },
    'POST /api/store/updateStoreStatus': {
        op: 'updateStoreStatus',
        body: t.obj({ storeId: t.uuid, status: t.enum('Active', 'Inactive') }, { required: ['storeId', 'status'], closed: true }),
        data: t.arr(t.int, { minItems: 1 }),
    },
    'POST /api/store/updateStoreTiming': {
        op: 'updateOpenCloseTime',
        body: t.obj({ storeId: t.uuid, openTime: hhmm, closeTime: hhmm }, { required: ['storeId'], closed: true }),
    },
    'GET /api/store/shop-settings/:storeId': { op: 'getShopSettingsByStoreId', query: t.obj({}, { closed: true }), data: t.arr(serviceType) },
    'PATCH /api/store/shop-settings/:id/toggle': { op: 'updateShopSetting', body: t.null, data: serviceType },
    'POST /api/store/data/bulk-soft-delete': {
        op: 'bulkSoftDeleteStoreData',
        body: t.obj({
            storeId: t.uuid, startDate: day, endDate: day,
            types: t.arr(t.enum('EXPENSES', 'ORDERS', 'PURCHASES', 'VENDALO_ORDERS'), { uniqueItems: true }),
            resetKotAndBillSerial: t.bool,
        }, { required: ['storeId', 'startDate', 'endDate', 'types', 'resetKotAndBillSerial'], closed: true }),
    },
    'POST /api/auth/deleteData': {
        op: 'deleteOwnerData',
        body: t.obj({ ownerId: t.int }, { required: ['ownerId'], closed: true }),
        data: t.null,
    },
    'GET /api/storeCategory/parentCategory': {
        op: 'getParentStoreCategories',
        query: t.obj({ page: query.page, pageSize: query.page }, { closed: true }),
        data: categoryPage(parentCategory),
    },
    'GET /api/storeCategory': {
        op: 'getStoreCategories',
        query: t.obj({ page: query.page, pageSize: query.page, parentId: t.str }, { closed: true }),
        data: categoryPage(category),
    },
    'GET /api/storeSetting': {
        op: 'getStoreSetting',
        query: t.obj({ storeId: t.uuid, staffId: query.intOrEmpty }, { required: ['storeId'], closed: true }),
        data: settingsMap,
    },
    'POST /api/storeSetting/updateDeliveryCharge': {
        op: 'updateDeliverySettings',
        body: t.obj({
            // The amounts as typed: the server refuses a text that is no number.
            storeId: t.uuid, freeDeliveryAbove: t.str, selfDeliveryCharge: t.str, extraChargesAboveKM: t.str,
            extraChargesAboveValue: t.str, isDeliveryEnable: t.bool,
        }, { required: ['storeId'], closed: true }),
        data: settingsMap,
    },
    'GET /api/promotionalSetting': {
        op: 'getPromotionalSetting',
        query: t.obj({ storeId: t.uuid }, { required: ['storeId'], closed: true }),
        data: nullable(promotional),
    },
    'POST /api/promotionalSetting': {
        op: 'updatePromotionalSetting',
        body: t.obj({ ...promotional.properties, files: t.str }, { required: ['storeId'], closed: true }),
        data: t.obj({ storeId: t.uuid }, { required: ['storeId'] }),
    },
    'GET /api/gallery/getAllBusinessGallery': {
        op: 'getBusinessCardGallery',
        query: t.obj({}, { closed: true }),
        data: t.arr(t.obj({ id: nullable(t.int), image: text, categoryId: t.any, createdAt: text, updatedAt: text, deletedAt: t.any })),
    },
    'POST /api/faq/contact-us': {
        op: 'requestContactUs',
        body: t.obj({
            firstName: t.str, lastName: t.str, email: t.str, mobileNumber: t.str, message: t.str, sourceType: t.enum('Mobile App'),
            latitude: t.str, longitude: t.str, mapAddress: t.str, appointmentDateTime: t.str,
        }, { required: ['firstName', 'email', 'mobileNumber', 'message', 'sourceType', 'appointmentDateTime'], closed: true }),
    },
    'POST /api/helper/scan-qr': {
        op: 'getQrCode',
        body: t.obj({ file }, { required: ['file'], closed: true }),
        data: t.str,
    },
    'GET /api/banner': {
        op: 'getBanner',
        query: t.obj({}, { closed: true }),
        data: t.arr(t.obj({
            id: t.int, name: text, mediaLink: text, mediaType: text, onClick: text, status: text, createdAt: text,
            updatedAt: text, deletedAt: t.any,
        }, { required: ['id'] })),
    },
    'POST /api/ai/generate-image': {
        op: 'generateImage',
        body: t.obj({
            type: t.enum('store_banner', 'store_logo', 'product_image', 'product_thumbnail'),
            payload: t.obj({
                storeName: t.str, storeCategory: t.str, productName: t.str, productCategory: t.str, index: t.int,
            }, { closed: true }),
            generationConfig: t.obj({
                responseModalities: t.arr(t.enum('TEXT', 'IMAGE')), temperature: t.num, maxOutputTokens: t.int,
            }, { closed: true }),
        }, { required: ['type', 'payload'], closed: true }),
        data: t.obj({ candidates: t.arr(t.obj({ content: t.obj({ parts: t.arr(t.any) }) }), { minItems: 1 }) }, { required: ['candidates'] }),
    },
};
