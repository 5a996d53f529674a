'use strict';
// The store profile: editing and sign-up, status and opening hours, business categories, service types,
// deletions, the store settings map, delivery charges, small store features and AI images.

const { ok, fail } = require('../http');
const { storeRecord, storesOf } = require('../store');
const { STORE_ID } = require('../demo');

const CREATED = '2024-04-01T09:30:00.000Z';

function seed() {
    return {
        storeParentCategories: [
            { id: 'p1', name: 'Retail', image: 'uploads/category/retail.png', createdAt: CREATED, updatedAt: CREATED, deletedAt: null },
            { id: 'p2', name: 'Food & Beverage', image: 'uploads/category/food.png', createdAt: CREATED, updatedAt: CREATED, deletedAt: null },
        ],
        storeCategories: [
            { id: 1, parentId: 'p1', name: 'Kirana Store', image: null },
            { id: 2, parentId: 'p1', name: 'Electronics', image: null },
            { id: 3, parentId: 'p1', name: 'Supermarket', image: null },
            { id: 4, parentId: 'p2', name: 'Restaurant', image: null },
            { id: 5, parentId: 'p2', name: 'Cafe', image: null },
        ].map((c) => ({ ...c, createdAt: CREATED, updatedAt: CREATED, deletedAt: null })),
        storeSettings: {
            [STORE_ID]: {
                storeId: STORE_ID,
                billNoPrefix: 'KRV',
                storeBillSerial: 1,
                billNoLabel: 'Bill No',
                enableBillNo: true,
                kotNoLabel: 'KOT No',
                kotNoPrefix: 'K',
                kotNoSerial: 1,
                enableKotNo: true,
                printerBeepNumber: 1,
                paperSize: '80mm',
                autoPrint: false,
                footerText: 'Thank you, visit again!',
                showLogoUrl: true,
                enablePoweredByKiravo: true,
                defaultInvoiceFormat: 'classic',
                onlineStoreViewType: 'list',
                enableAdminPin: false,
                adminPin: '',
                enableTableOrdering: false,
                isDeliveryEnable: true,
                freeDeliveryAbove: 500,
                selfDeliveryCharge: 40,
                extraChargesAboveKM: 5,
                extraChargesAboveValue: 10,
                tax: 18,
                taxId: '4',
                gst: { id: '4', gst_name: 'GST 18%', gst_alt_name: 'GST18', gst_value: 18 },
                enableCashOnDelivery: true,
                enableOnlinePayment: false,
            },
        },
        serviceTypes: [
            { id: 1, name: 'Delivery', value: 'DELIVERY', shippingAddress: true, description: 'Home delivery',
              fields: [{ key: 'address', hint: 'Delivery address', icon: 'home', name: 'Address', type: 'text' }],
              storeId: STORE_ID, isActive: true, createdAt: CREATED, updatedAt: CREATED },
            { id: 2, name: 'Pickup', value: 'PICKUP', shippingAddress: false, description: 'Pick up at the store',
              fields: [], storeId: STORE_ID, isActive: true, createdAt: CREATED, updatedAt: CREATED },
            { id: 3, name: 'Dine In', value: 'DINE_IN', shippingAddress: false, description: 'Eat at the store',
              fields: [{ key: 'tableNo', hint: 'Table number', icon: 'table', name: 'Table', type: 'number' }],
              storeId: STORE_ID, isActive: false, createdAt: CREATED, updatedAt: CREATED },
        ],
        banners: [
            { id: 1, name: 'Festive offers', mediaLink: 'uploads/banner/festive.png', mediaType: 'image', onClick: '',
              status: 'Active', createdAt: CREATED, updatedAt: CREATED, deletedAt: null },
        ],
        bulkDeletions: [],
        aiImages: [],
        contactRequests: [],
        promotionalSettings: {},
    };
}

function objectBody(ctx) {
    const body = ctx.body;
    return body && typeof body === 'object' && !Array.isArray(body) ? body : {};
}

function viewerOf(ctx) {
    return { userKind: ctx.session.userKind, userId: ctx.session.userId };
}

function ownStore(state, ctx, storeId) {
    return storesOf(state, viewerOf(ctx)).find((s) => s.id === storeId) ?? null;
}

function text(value) {
    return typeof value === 'string' ? value : value == null ? '' : String(value);
}

// Multipart fields arrive as text: "" and "null" mean no value.
function fieldValue(value) {
    const t = text(value);
    return t === '' || t === 'null' ? null : t;
}

function fileName(body, key) {
    const part = body[key];
    return part && typeof part === 'object' && part.filename ? part.filename : null;
}

const TIME = /^([01]\d|2[0-3]):[0-5]\d$/;

function applyStoreFields(store, body) {
    const texts = ['name', 'email', 'address', 'websiteUrl', 'gstNumber', 'fssaiNumber', 'mobile', 'businessType',
        'addressLat', 'addressLng', 'mapAddress', 'description'];
    for (const key of texts) if (key in body) store[key] = fieldValue(body[key]);
    if ('categoryId' in body) {
        const id = Number(fieldValue(body.categoryId));
        if (Number.isInteger(id)) store.categoryId = id;
    }
    for (const key of ['isServiceProvider', 'enableGST', 'disableOrderSound', 'vendaloEnabled']) {
        if (key in body) store[key] = text(body[key]) === 'true';
    }
    const logo = fileName(body, 'logo');
    if (logo) store.logo = `uploads/store/${store.id}/${logo}`;
    const banner = fileName(body, 'bannerImage');
    if (banner) store.bannerImage = `uploads/store/${store.id}/${banner}`;
    store.updatedAt = new Date().toISOString();
}

function register(router, { state }) {
    // ---- store editing and sign-up -------------------------------------------------------------
    router.post('/api/store/createStoreAndOwner', (ctx) => {
        const body = objectBody(ctx);
        const name = fieldValue(body.name);
        if (!name) return fail(400, 'Store name is required');
        const viewer = viewerOf(ctx);
        if (viewer.userKind !== 'owner') return fail(403, 'Only an owner can create a store');
        const owner = state.owners.find((o) => o.id === viewer.userId);
        const count = storesOf(state, viewer).length;
        if (owner && count >= (owner.storeLimit ?? 2)) return fail(400, 'Store limit reached');
        const now = new Date().toISOString();
        const store = {
            id: `store-${1000 + state.stores.length + 1}`,
            storeId: 1000 + state.stores.length + 1,
            ownerId: viewer.userId,
            name,
            bannerImage: '', logo: '', regId: null, email: null, mobile: owner?.mobile ?? null,
            isEmailVerified: false, isMobileVerified: true, categoryId: 1, address: null,
            addressLat: null, addressLng: null, mapAddress: null, gstNumber: null, fssaiNumber: null,
            businessType: null, websiteUrl: null, isServiceProvider: false, vendaloEnabled: false,
            disableOrderSound: false, enableGST: false, status: 'Active', openingTime: '09:00', closingTime: '21:00',
            createdAt: now, updatedAt: now, deletedAt: null,
        };
        applyStoreFields(store, body);
        state.stores.push(store);
        if (owner) {
            owner.isRegistered = true;
            owner.name = owner.name ?? name;
        }
        return {
            status: 200,
            body: { status: true, message: 'Store created successfully', data: storeRecord(state, store, viewer),
                authToken: `created-${store.id}`, refreshToken: ctx.session.refreshToken },
        };
    }, { auth: true });

    router.post('/api/store/updateStoreStatus', (ctx) => {
        const body = objectBody(ctx);
        const store = ownStore(state, ctx, body.storeId);
        if (!store) return fail(404, 'Store not found');
        if (body.status !== 'Active' && body.status !== 'Inactive') return fail(400, 'Status must be Active or Inactive');
        store.status = body.status;
        return ok([1], `Store is now ${body.status === 'Active' ? 'online' : 'offline'}`);
    }, { auth: true });

    router.post('/api/store/updateStoreTiming', (ctx) => {
        const body = objectBody(ctx);
        const store = ownStore(state, ctx, body.storeId);
        if (!store) return fail(404, 'Store not found');
        for (const key of ['openTime', 'closeTime']) {
            if (key in body && !TIME.test(text(body[key]))) return fail(400, `${key} must be HH:mm`);
        }
        if ('openTime' in body) store.openingTime = body.openTime;
        if ('closeTime' in body) store.closingTime = body.closeTime;
        return ok([1], 'Store timing updated');
    }, { auth: true });

    router.get('/api/store/shop-settings/:storeId', (ctx) => {
        if (!ownStore(state, ctx, ctx.params.storeId)) return fail(404, 'Store not found');
        return ok(state.serviceTypes.filter((t) => t.storeId === ctx.params.storeId), 'Shop settings fetched');
    }, { auth: true });

    router.patch('/api/store/shop-settings/:id/toggle', (ctx) => {
        const type = state.serviceTypes.find((t) => String(t.id) === ctx.params.id);
        if (!type || !ownStore(state, ctx, type.storeId)) return fail(404, 'Service type not found');
        type.isActive = !type.isActive;
        type.updatedAt = new Date().toISOString();
        return ok(type, `${type.name} ${type.isActive ? 'enabled' : 'disabled'}`);
    }, { auth: true });

    router.post('/api/store/data/bulk-soft-delete', (ctx) => {
        const body = objectBody(ctx);
        if (!ownStore(state, ctx, body.storeId)) return fail(404, 'Store not found');
        if (!Array.isArray(body.types) || body.types.length === 0) return fail(400, 'Select the data to delete');
        if (!body.startDate || !body.endDate) return fail(400, 'Start and end dates are required');
        state.bulkDeletions.push({ storeId: body.storeId, startDate: body.startDate, endDate: body.endDate,
            types: body.types, resetKotAndBillSerial: body.resetKotAndBillSerial === true });
        if (body.resetKotAndBillSerial === true && state.storeSettings[body.storeId]) {
            state.storeSettings[body.storeId].storeBillSerial = 1;
            state.storeSettings[body.storeId].kotNoSerial = 1;
        }
        return ok({ deleted: body.types }, 'Data deleted successfully');
    }, { auth: true });

    // Editing ("store/<id>", multipart) and deletion of one store.
    router.post('/api/store/:id', (ctx) => {
        const store = ownStore(state, ctx, ctx.params.id);
        if (!store) return fail(404, 'Store not found');
        const body = objectBody(ctx);
        if ('name' in body && !fieldValue(body.name)) return fail(400, 'Store name is required');
        const email = fieldValue(body.email);
        if (email && !/^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(email)) return fail(400, 'Please enter a valid email');
        applyStoreFields(store, body);
        return { status: 200, body: { status: true, message: 'Store updated successfully',
            data: storeRecord(state, store, viewerOf(ctx)) } };
    }, { auth: true });

    router.delete('/api/store/:id', (ctx) => {
        const store = ownStore(state, ctx, ctx.params.id);
        if (!store) return fail(404, 'Store not found');
        store.deletedAt = new Date().toISOString();
        return ok(null, 'Store deleted successfully');
    }, { auth: true });

    router.post('/api/auth/deleteData', (ctx) => {
        const ownerId = Number(objectBody(ctx).ownerId);
        if (ctx.session.userKind !== 'owner' || ownerId !== ctx.session.userId) return fail(403, 'Not allowed');
        const now = new Date().toISOString();
        for (const store of state.stores) if (store.ownerId === ownerId) store.deletedAt = now;
        return ok(null, 'Account deleted successfully');
    }, { auth: true });

    // ---- business categories -------------------------------------------------------------------
    router.get('/api/storeCategory/parentCategory', () => {
        const list = state.storeParentCategories;
        return ok({ totalItems: list.length, data: list, totalPages: 1, currentPage: 1 }, 'Parent categories fetched');
    }, { auth: true });

    router.get('/api/storeCategory', (ctx) => {
        const parentId = ctx.query.parentId;
        const list = state.storeCategories
            .filter((c) => !parentId || parentId === 'null' || parentId === '0' || c.parentId === parentId)
            .map(({ parentId: _p, ...c }) => c);
        return ok({ totalItems: list.length, data: list, totalPages: 1, currentPage: 1 }, 'Categories fetched');
    }, { auth: true });

    // ---- store settings -----------------------------------------------------------------------
    router.get('/api/storeSetting', (ctx) => {
        const storeId = ctx.query.storeId;
        if (!ownStore(state, ctx, storeId)) return fail(404, 'Store not found');
        return ok(state.storeSettings[storeId] ?? { storeId }, 'Store settings fetched');
    }, { auth: true });

    // "storeSetting/update/:storeId" and "getAllInvoiceFormats" are served by invoices.js.
    router.post('/api/storeSetting/updateDeliveryCharge', (ctx) => {
        const body = objectBody(ctx);
        const storeId = body.storeId;
        if (!ownStore(state, ctx, storeId)) return fail(404, 'Store not found');
        const current = state.storeSettings[storeId] ?? { storeId };
        for (const key of ['freeDeliveryAbove', 'selfDeliveryCharge', 'extraChargesAboveKM', 'extraChargesAboveValue']) {
            if (!(key in body)) continue;
            const n = Number(body[key]);
            if (body[key] === '' || !Number.isFinite(n) || n < 0) return fail(400, `${key} must be a number`);
            current[key] = n;
        }
        if ('isDeliveryEnable' in body) current.isDeliveryEnable = body.isDeliveryEnable === true || body.isDeliveryEnable === 'true';
        state.storeSettings[storeId] = current;
        return ok(current, 'Delivery charges updated successfully');
    }, { auth: true });

    router.get('/api/promotionalSetting', (ctx) =>
        ok(state.promotionalSettings[ctx.query.storeId] ?? null, 'Promotional settings fetched'), { auth: true });
    router.post('/api/promotionalSetting', (ctx) => {
        const body = objectBody(ctx);
        const storeId = text(body.storeId);
        state.promotionalSettings[storeId] = { ...(state.promotionalSettings[storeId] ?? {}), ...body };
        return ok(state.promotionalSettings[storeId], 'Promotional settings saved');
    }, { auth: true });

    router.get('/api/gallery/getAllBusinessGallery', () =>
        ok([{ id: 1, image: 'uploads/gallery/card1.png', name: 'Classic card' }], 'Gallery fetched'), { auth: true });

    router.get('/api/faq/getHelpAndSupport', (ctx) =>
        ok([{ id: 1, page: ctx.query.referencePage ?? null, question: 'How do I add a product?',
            answer: 'Open Inventory and tap Add Product.' }]), { auth: true });

    router.post('/api/faq/contact-us', (ctx) => {
        const body = objectBody(ctx);
        if (!body.message) return fail(400, 'Message is required');
        state.contactRequests.push(body);
        return ok(null, 'We will get back to you soon');
    }, { auth: true });

    router.post('/api/helper/scan-qr', (ctx) => {
        const name = fileName(objectBody(ctx), 'file');
        if (!name) return fail(400, 'No file');
        if (name.includes('noqr')) return ok(null, 'No QR code found');
        return ok('upi://pay?pa=demo@upi&pn=Kiravo%20Demo%20Mart', 'QR decoded');
    }, { auth: true });

    // ---- borrowed by the home screen and the cart ----------------------------------------------
    router.get('/api/banner', () => ok(state.banners, 'Banners fetched'), { auth: true });
    router.get('/api/sales/getHomeData', (ctx) =>
        ok({ storeId: ctx.query.storeId, totalSales: 0, totalOrders: 0 }, 'Home data'), { auth: true });
    router.get('/api/sales/getPaymentCategory', () =>
        ok([{ method: 'CASH', amount: 0 }, { method: 'UPI', amount: 0 }], 'Payment categories'), { auth: true });

    // ---- AI images -----------------------------------------------------------------------------
    router.post('/api/ai/generate-image', (ctx) => {
        const body = objectBody(ctx);
        const type = text(body.type);
        if (!['store_banner', 'store_logo', 'product_image', 'product_thumbnail'].includes(type)) return fail(400, 'Unknown image type');
        state.aiImages.push(body);
        // One transparent pixel as a PNG, base64.
        const png = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==';
        return ok({ candidates: [{ content: { parts: [
            { text: `Here is your ${type} image` },
            { inlineData: { mimeType: 'image/png', data: png } },
        ] } }] }, 'Image generated');
    }, { auth: true });
}

module.exports = { register, seed };
