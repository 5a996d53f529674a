'use strict';
// The store profile: editing and sign-up, status and opening hours, business categories, service types,
// deletions, the store settings map, delivery charges, small store features and AI images. Bodies and
// queries are the contract's (contracts/store.js); every store and record must be the session's.

const crypto = require('node:crypto');
const { ok, fail } = require('../http');
const { storeRecord, storesOf } = require('../store');
const { STORE_ID } = require('../demo');
const { issueSession } = require('../auth');
const { keepUpload } = require('../assets');
const scope = require('../scope');
const book = require('../order-book');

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
        // The demo store's next serial follows its seeded bills: Invoice Settings shows the bill the next sale gets.
        storeSettings: { [STORE_ID]: { ...settingsFor(STORE_ID), storeBillSerial: seededBillSerial() } },
        serviceTypes: serviceTypesFor(STORE_ID, CREATED),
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

// The serial after the demo store's seeded bills ("B-<n>").
function seededBillSerial() {
    const { seed: ordersSeed } = require('./orders');
    return ordersSeed().orders.filter((o) => o.storeId === STORE_ID)
        .reduce((next, o) => Math.max(next, Number(/^B-(\d+)$/.exec(String(o.billNo))?.[1] ?? 0) + 1), 1);
}

// The settings map a new store starts with.
function settingsFor(storeId) {
    return {
        storeId,
        billNoPrefix: 'B-', // the bills' own series until the store types another
        storeBillSerial: 1,
        billNoLabel: '', // none typed: the bill shows its own "Bill No."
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
    };
}

// The service types every store has.
function serviceTypesFor(storeId, at, firstId = 1) {
    return [
        { id: firstId, name: 'Delivery', value: 'DELIVERY', shippingAddress: true, description: 'Home delivery',
          fields: [{ key: 'address', hint: 'Delivery address', icon: 'home', name: 'Address', type: 'text' }],
          storeId, isActive: true, createdAt: at, updatedAt: at },
        { id: firstId + 1, name: 'Pickup', value: 'PICKUP', shippingAddress: false, description: 'Pick up at the store',
          fields: [], storeId, isActive: true, createdAt: at, updatedAt: at },
        { id: firstId + 2, name: 'Dine In', value: 'DINE_IN', shippingAddress: false, description: 'Eat at the store',
          fields: [{ key: 'tableNo', hint: 'Table number', icon: 'table', name: 'Table', type: 'number' }],
          storeId, isActive: false, createdAt: at, updatedAt: at },
    ];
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

// The editable store fields of a store form (texts; "" is none), and its logo and banner files, kept
// with their bytes so the asset host serves them.
function applyStoreFields(state, store, body) {
    const texts = ['name', 'email', 'address', 'gstNumber', 'fssaiNumber', 'mobile', 'addressLat', 'addressLng',
        'mapAddress', 'description'];
    for (const key of texts) if (key in body) store[key] = fieldValue(body[key]);
    if ('storeWebsite' in body) store.websiteUrl = fieldValue(body.storeWebsite);
    if ('categoryId' in body) store.categoryId = Number(body.categoryId);
    for (const key of ['isServiceProvider', 'enableGST', 'disableOrderSound']) {
        if (key in body) store[key] = body[key] === 'true';
    }
    for (const key of ['logo', 'bannerImage']) {
        const file = body[key];
        if (!file) continue;
        const safe = file.filename.replace(/[^A-Za-z0-9._-]/g, '_').slice(-80) || 'image';
        store[key] = `uploads/store/${store.id}/${state.uploads.length + 1}-${safe}`;
        keepUpload(state, store[key], file);
    }
    store.updatedAt = new Date().toISOString();
}

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

function register(router, { state }) {
    const auth = { auth: true };
    // The client reads the body's "status": a refusal may come as a 200 (control settings).
    const reads = { auth: true, bodyStatus: true };
    const own = (ctx, storeId) => scope.store(ctx, state, storeId);

    // ---- store editing and sign-up -------------------------------------------------------------
    router.post('/api/store/createStoreAndOwner', (ctx) => {
        const body = ctx.body;
        const viewer = viewerOf(ctx);
        if (viewer.userKind !== 'owner') return fail(403, 'Only an owner can create a store');
        if (Number(body.ownerId) !== viewer.userId) return fail(403, 'Owner does not match the session');
        const name = fieldValue(body.name);
        if (!name || !name.trim()) return fail(400, 'Store name is required');
        const email = fieldValue(body.email)?.replace(/\s+/g, '');
        if (email && !EMAIL.test(email)) return fail(400, 'Please enter a valid email');
        if (!state.storeCategories.some((c) => c.id === Number(body.categoryId))) return fail(400, 'Store category not found');
        const owner = state.owners.find((o) => o.id === viewer.userId);
        if (storesOf(state, viewer).length >= (owner?.storeLimit ?? 2)) return fail(400, 'Store limit reached');
        const now = new Date().toISOString();
        const number = 1000 + state.stores.length + 1;
        const store = {
            id: crypto.randomUUID(),
            storeId: number,
            ownerId: viewer.userId,
            name,
            bannerImage: '', logo: '', regId: `KRV${number}`, email: null, mobile: owner?.mobile ?? null,
            isEmailVerified: false, isMobileVerified: true, categoryId: Number(body.categoryId), address: null,
            addressLat: null, addressLng: null, mapAddress: null, gstNumber: null, fssaiNumber: null,
            businessType: null, websiteUrl: null, isServiceProvider: false, vendaloEnabled: false,
            disableOrderSound: false, enableGST: false, status: 'Active', openingTime: '09:00', closingTime: '21:00',
            createdAt: now, updatedAt: now, deletedAt: null,
        };
        applyStoreFields(state, store, body);
        state.stores.push(store);
        state.storeSettings[store.id] = settingsFor(store.id);
        const firstType = state.serviceTypes.reduce((m, t) => Math.max(m, t.id), 0) + 1;
        state.serviceTypes.push(...serviceTypesFor(store.id, now, firstType));
        if (owner) {
            owner.isRegistered = true;
            owner.name = owner.name ?? fieldValue(body.ownerName) ?? name;
            owner.defaultStoreId = store.id;
        }
        // A session in the new store, on the refresh token the user signed in with.
        const tokens = issueSession(state, viewer, {
            storeId: store.id, refreshToken: ctx.session.refreshToken, deviceToken: ctx.session.deviceToken,
        });
        return {
            status: 200,
            body: { status: true, message: 'Store created successfully', data: storeRecord(state, store, viewer),
                authToken: tokens.token, refreshToken: tokens.refreshToken },
        };
    }, reads);

    router.post('/api/store/updateStoreStatus', (ctx) => {
        const body = ctx.body;
        const refused = own(ctx, body.storeId);
        if (refused) return refused;
        ownStore(state, ctx, body.storeId).status = body.status;
        return ok([1], `Store is now ${body.status === 'Active' ? 'online' : 'offline'}`);
    }, reads);

    router.post('/api/store/updateStoreTiming', (ctx) => {
        const body = ctx.body;
        const refused = own(ctx, body.storeId);
        if (refused) return refused;
        const store = ownStore(state, ctx, body.storeId);
        if ('openTime' in body) store.openingTime = body.openTime;
        if ('closeTime' in body) store.closingTime = body.closeTime;
        return ok([1], 'Store timing updated');
    }, auth);

    router.get('/api/store/shop-settings/:storeId', (ctx) => {
        const refused = own(ctx, ctx.params.storeId);
        if (refused) return refused;
        return ok(state.serviceTypes.filter((t) => t.storeId === ctx.params.storeId), 'Shop settings fetched');
    }, reads);

    router.patch('/api/store/shop-settings/:id/toggle', (ctx) => {
        const found = scope.record(ctx, state, state.serviceTypes.find((t) => String(t.id) === ctx.params.id), 'Service type');
        if (found.reply) return found.reply;
        const type = found.record;
        type.isActive = !type.isActive;
        type.updatedAt = new Date().toISOString();
        return ok(type, `${type.name} ${type.isActive ? 'enabled' : 'disabled'}`);
    }, reads);

    router.post('/api/store/data/bulk-soft-delete', (ctx) => {
        const body = ctx.body;
        const refused = own(ctx, body.storeId);
        if (refused) return refused;
        if (body.types.length === 0) return fail(400, 'Select the data to delete');
        if (body.startDate > body.endDate) return fail(400, 'Invalid date range');
        const inRange = (at) => {
            const day = String(at ?? '').slice(0, 10);
            return day >= body.startDate && day <= body.endDate;
        };
        const now = new Date().toISOString();
        const collections = { EXPENSES: ['expenses', 'expenseAddedOn'], ORDERS: ['orders', 'createdAt'],
            PURCHASES: ['purchases', 'purchaseDate'], VENDALO_ORDERS: ['marketplaceOrders', 'createdAt'] };
        const deleted = {};
        for (const type of body.types) {
            const [collection, dateKey] = collections[type];
            const rows = (state[collection] ?? []).filter((r) => r.storeId === body.storeId && !r.deletedAt && inRange(r[dateKey]));
            for (const row of rows) {
                row.deletedAt = now;
                if (collection === 'orders') book.touch(state, row);
            }
            deleted[type] = rows.length;
        }
        state.bulkDeletions.push({ storeId: body.storeId, startDate: body.startDate, endDate: body.endDate,
            types: body.types, resetKotAndBillSerial: body.resetKotAndBillSerial });
        if (body.resetKotAndBillSerial && state.storeSettings[body.storeId]) {
            state.storeSettings[body.storeId].storeBillSerial = 1;
            state.storeSettings[body.storeId].kotNoSerial = 1;
        }
        return ok({ deleted }, 'Data deleted successfully');
    }, reads);

    // Editing ("store/<id>", multipart) and deletion of one store.
    router.post('/api/store/:id', (ctx) => {
        const refused = own(ctx, ctx.params.id);
        if (refused) return refused;
        const store = ownStore(state, ctx, ctx.params.id);
        const body = ctx.body;
        if ('name' in body && !fieldValue(body.name)) return fail(400, 'Store name is required');
        const email = fieldValue(body.email)?.replace(/\s+/g, '');
        if (email && !EMAIL.test(email)) return fail(400, 'Please enter a valid email');
        if ('categoryId' in body && !state.storeCategories.some((c) => c.id === Number(body.categoryId))) {
            return fail(400, 'Store category not found');
        }
        applyStoreFields(state, store, body);
        const settings = state.storeSettings[store.id];
        if (settings && 'tax' in body && body.tax !== '') settings.tax = Number(body.tax);
        if (settings && 'taxId' in body && body.taxId !== '') settings.taxId = body.taxId;
        return { status: 200, body: { status: true, message: 'Store updated successfully',
            data: storeRecord(state, store, viewerOf(ctx)) } };
    }, reads);

    router.delete('/api/store/:id', (ctx) => {
        const refused = own(ctx, ctx.params.id);
        if (refused) return refused;
        if (ctx.session.userKind !== 'owner') return fail(403, 'Only the owner can delete the store');
        ownStore(state, ctx, ctx.params.id).deletedAt = new Date().toISOString();
        return ok(null, 'Store deleted successfully');
    }, reads);

    router.post('/api/auth/deleteData', (ctx) => {
        const ownerId = ctx.body.ownerId;
        if (ctx.session.userKind !== 'owner' || ownerId !== ctx.session.userId) return fail(403, 'Not allowed');
        const now = new Date().toISOString();
        for (const store of state.stores) if (store.ownerId === ownerId) store.deletedAt = now;
        return ok(null, 'Account deleted successfully');
    }, reads);

    // ---- business categories -------------------------------------------------------------------
    const page = (list, query) => {
        const number = Number(query.page ?? 1);
        const size = Number(query.pageSize ?? 300);
        return { totalItems: list.length, data: list.slice((number - 1) * size, number * size),
            totalPages: Math.max(1, Math.ceil(list.length / size)), currentPage: number };
    };
    router.get('/api/storeCategory/parentCategory', (ctx) =>
        ok(page(state.storeParentCategories.filter((c) => !c.deletedAt), ctx.query), 'Parent categories fetched'), reads);

    router.get('/api/storeCategory', (ctx) => {
        const parentId = ctx.query.parentId ?? '';
        const all = parentId === '' || parentId === '0';
        if (!all && !state.storeParentCategories.some((p) => p.id === parentId)) return fail(404, 'Parent category not found');
        const list = state.storeCategories
            .filter((c) => !c.deletedAt && (all || c.parentId === parentId))
            .map(({ parentId: _p, ...c }) => c);
        return ok(page(list, ctx.query), 'Categories fetched');
    }, reads);

    // ---- store settings -----------------------------------------------------------------------
    router.get('/api/storeSetting', (ctx) => {
        const storeId = ctx.query.storeId;
        const refused = own(ctx, storeId);
        if (refused) return refused;
        const staffId = ctx.query.staffId ?? '';
        if (staffId !== '' && (ctx.session.userKind !== 'staff' || Number(staffId) !== ctx.session.userId)) {
            return fail(403, 'Staff id does not match the session');
        }
        return ok(state.storeSettings[storeId] ?? settingsFor(storeId), 'Store settings fetched');
    }, auth);

    // "storeSetting/update/:storeId" and "getAllInvoiceFormats" are served by invoices.js.
    router.post('/api/storeSetting/updateDeliveryCharge', (ctx) => {
        const body = ctx.body;
        const refused = own(ctx, body.storeId);
        if (refused) return refused;
        const current = state.storeSettings[body.storeId] ?? settingsFor(body.storeId);
        const amounts = ['freeDeliveryAbove', 'selfDeliveryCharge', 'extraChargesAboveKM', 'extraChargesAboveValue'];
        for (const key of amounts) {
            if (key in body && !/^\d+(\.\d+)?$/.test(body[key].trim())) return fail(400, `${key} must be a number`);
        }
        for (const key of amounts) if (key in body) current[key] = Number(body[key]);
        if ('isDeliveryEnable' in body) current.isDeliveryEnable = body.isDeliveryEnable;
        state.storeSettings[body.storeId] = current;
        return ok(current, 'Delivery charges updated successfully');
    }, auth);

    router.get('/api/promotionalSetting', (ctx) => {
        const refused = own(ctx, ctx.query.storeId);
        if (refused) return refused;
        return ok(state.promotionalSettings[ctx.query.storeId] ?? null, 'Promotional settings fetched');
    }, auth);
    router.post('/api/promotionalSetting', (ctx) => {
        const body = ctx.body;
        const refused = own(ctx, body.storeId);
        if (refused) return refused;
        const current = { storeId: body.storeId, ...(state.promotionalSettings[body.storeId] ?? {}) };
        for (const key of ['businessCardText', 'businessCardShareText', 'promotionTitle', 'promotionDescription', 'promotionShareText']) {
            if (key in body) current[key] = body[key];
        }
        const image = body.businessCardImage;
        if (image && typeof image === 'object') {
            const safe = image.filename.replace(/[^A-Za-z0-9._-]/g, '_').slice(-80) || 'qr.png';
            current.businessCardImage = `uploads/promotional/${body.storeId}/${state.uploads.length + 1}-${safe}`;
            keepUpload(state, current.businessCardImage, image);
        } else if (typeof image === 'string' && image !== '') {
            current.businessCardImage = image;
        }
        // The record holds the setting's own fields only (its read is checked against them).
        state.promotionalSettings[body.storeId] = current;
        return ok(current, 'Promotional settings saved');
    }, auth);

    router.get('/api/gallery/getAllBusinessGallery', () =>
        ok([{ id: 1, image: 'uploads/gallery/card1.png', categoryId: null, createdAt: CREATED, updatedAt: CREATED, deletedAt: null }],
            'Gallery fetched'), auth);

    router.post('/api/faq/contact-us', (ctx) => {
        const body = ctx.body;
        if (!body.firstName.trim() || !body.mobileNumber.trim()) return fail(400, 'Name and mobile number are required');
        state.contactRequests.push({ ...body, storeIds: [...scope.storeIds(ctx, state)], at: new Date().toISOString() });
        return ok(null, 'We will get back to you soon');
    }, auth);

    router.post('/api/helper/scan-qr', (ctx) => {
        const name = ctx.body.file.filename;
        if (name.includes('noqr')) return fail(400, 'No QR code found');
        return ok('upi://pay?pa=demo@upi&pn=Kiravo%20Demo%20Mart', 'QR decoded');
    }, reads);

    router.get('/api/banner', () => ok(state.banners.filter((b) => !b.deletedAt && b.status === 'Active'), 'Banners fetched'), reads);

    // ---- borrowed by the home screen and the cart ----------------------------------------------

    // ---- AI images -----------------------------------------------------------------------------
    router.post('/api/ai/generate-image', (ctx) => {
        const body = ctx.body;
        const type = body.type;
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
