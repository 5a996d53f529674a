'use strict';
// The demo store the backend starts with (and returns to on reset).
// Store ids are text; every other id is an integer.

const CREATED = '2024-04-01T09:30:00.000Z';

// The demo store's id: a UUID, as the server gives every store.
const STORE_ID = '3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11';

// The rights a new staff member starts with, module by module: [view, edit, delete, add].
const STAFF_DEFAULTS = {
    order: 'y--y', onlineorder: 'y--y', kot: 'y--y', pickupbill: 'y--y', deliverybill: 'y--y', sale: '---y',
    invoice: 'y--y', expense: 'y--y', report: '----', product: 'y---', category: '----', contacts: 'y---',
    setting: '----', tables: '----', notification: '----', support: '----', bookingPrinter: '----',
    supplier: '----', purchase: '----', appointment: '----', salesSummary: '----', store: 'y---', staff: 'y---',
    printerSetting: 'y---', invoiceSetting: 'y---', businessCard: '----', promotion: '----',
    businessTools: '----', website: 'y---', collectRatings: 'y---',
};

function staffDefaults() {
    const out = {};
    for (const [module, flags] of Object.entries(STAFF_DEFAULTS)) {
        out[module] = { view: flags[0] === 'y', edit: flags[1] === 'y', delete: flags[2] === 'y', add: flags[3] === 'y' };
    }
    return out;
}

function seed() {
    return {
        owners: [
            {
                id: 1,
                name: 'Asha Verma',
                mobile: '9876543210',
                email: 'asha.verma@example.com',
                type: 'OWNER',
                status: 'Active',
                isRegistered: true,
                storeLimit: 2,
                defaultStoreId: STORE_ID,
                createdAt: CREATED,
                updatedAt: CREATED,
            },
        ],
        staff: [
            {
                id: 7,
                name: 'Ravi Kumar',
                mobile: '9876543211',
                email: null,
                ownerId: 1,
                storeId: STORE_ID,
                type: 'STAFF',
                deviceToken: '',
                assignedPermissions: staffDefaults(),
                status: 'ACTIVE',
                createdAt: CREATED,
                updatedAt: CREATED,
                deletedAt: null,
            },
        ],
        stores: [
            {
                id: STORE_ID,
                storeId: 1001,
                ownerId: 1,
                name: 'Kiravo Demo Mart',
                bannerImage: '',
                logo: `uploads/store/${STORE_ID}/logo.png`,
                regId: 'KRV1001',
                email: 'store@example.com',
                mobile: '9876543210',
                isEmailVerified: false,
                isMobileVerified: true,
                categoryId: 3,
                address: '12 MG Road, Bengaluru, Karnataka 560001',
                addressLat: '12.9756',
                addressLng: '77.6050',
                mapAddress: 'MG Road, Bengaluru',
                gstNumber: '29ABCDE1234F1Z5',
                fssaiNumber: '11223344556677',
                businessType: 'RETAIL',
                websiteUrl: 'https://example.com/kiravo-demo-mart',
                isServiceProvider: false,
                vendaloEnabled: false,
                disableOrderSound: false,
                enableGST: true,
                status: 'Active',
                openingTime: '09:00',
                closingTime: '21:30',
                createdAt: CREATED,
                updatedAt: CREATED,
                deletedAt: null,
            },
        ],
        gstRates: [0, 5, 12, 18, 28].map((rate, i) => ({ id: i + 1, name: `GST ${rate}%`, rate })),
        hsnCodes: [
            { id: 1, code: '0902', description: 'Tea', gstRate: 5 },
            { id: 2, code: '1006', description: 'Rice', gstRate: 5 },
            { id: 3, code: '0401', description: 'Milk', gstRate: 0 },
            { id: 4, code: '2202', description: 'Aerated drinks', gstRate: 28 },
            { id: 5, code: '3305', description: 'Hair preparations', gstRate: 18 },
            { id: 6, code: '2008', description: 'Roasted nuts', gstRate: 12 },
        ],
        units: [
            { id: 1, name: 'Piece', shortName: 'pcs', unitFactor: 1, category: 'COUNT', baseUnitId: null },
            { id: 2, name: 'Kilogram', shortName: 'kg', unitFactor: 1, category: 'WEIGHT', baseUnitId: null },
            { id: 3, name: 'Gram', shortName: 'g', unitFactor: 0.001, category: 'WEIGHT', baseUnitId: 2 },
            { id: 4, name: 'Litre', shortName: 'l', unitFactor: 1, category: 'VOLUME', baseUnitId: null },
            { id: 5, name: 'Millilitre', shortName: 'ml', unitFactor: 0.001, category: 'VOLUME', baseUnitId: 4 },
        ].map((unit) => ({ ...unit, storeId: STORE_ID })),
        categories: [
            { id: 1, name: 'Beverages', parentId: null, sortOrder: 1 },
            { id: 2, name: 'Snacks', parentId: null, sortOrder: 2 },
            { id: 3, name: 'Dairy', parentId: null, sortOrder: 3 },
            { id: 4, name: 'Staples', parentId: null, sortOrder: 4 },
            { id: 5, name: 'Personal Care', parentId: null, sortOrder: 5 },
        ].map((category) => ({ ...category, storeId: STORE_ID, status: 'Active' })),
        products: [
            product(1, 'Masala Chai', 1, 1, 5, '0902', {
                variants: [
                    variant(101, '250 g', 120, 130, 40, '8901000001011'),
                    variant(102, '500 g', 230, 250, 25, '8901000001028'),
                ],
            }),
            product(2, 'Salted Peanuts 200 g', 2, 1, 12, '2008', { price: 40, mrp: 45, stock: 60, barcode: '8901000002018' }),
            product(3, 'Toned Milk', 3, 4, 0, '0401', {
                variants: [
                    variant(301, '500 ml', 28, 28, 80, '8901000003015'),
                    variant(302, '1 l', 54, 54, 50, '8901000003022'),
                ],
            }),
            product(4, 'Basmati Rice', 4, 2, 5, '1006', { price: 110, mrp: 120, stock: 75.5, isLoose: true }),
            product(5, 'Cola 750 ml', 1, 1, 28, '2202', { price: 40, mrp: 40, stock: 48, barcode: '8901000005019' }),
            product(6, 'Herbal Shampoo 180 ml', 5, 1, 18, '3305', { price: 165, mrp: 180, stock: 20, barcode: '8901000006016' }),
        ],
        customers: [
            {
                id: 1,
                name: 'Priya Sharma',
                mobile: '9123456780',
                email: 'priya.sharma@example.com',
                address: '4 Residency Road, Bengaluru',
                gstNumber: null,
                dueAmount: 0,
                storeId: STORE_ID,
                createdAt: CREATED,
            },
            {
                id: 2,
                name: 'Rahul Gupta',
                mobile: '9123456781',
                email: null,
                address: '22 Brigade Road, Bengaluru',
                gstNumber: '29PQRSX6789K1Z2',
                dueAmount: 250,
                storeId: STORE_ID,
                createdAt: CREATED,
            },
        ],
    };
}

function product(id, name, categoryId, unitId, gstRate, hsnCode, extra) {
    const { variants = [], ...rest } = extra;
    return {
        id,
        name,
        categoryId,
        unitId,
        gstRate,
        hsnCode,
        taxInclusive: true,
        price: variants.length ? variants[0].price : 0,
        mrp: variants.length ? variants[0].mrp : 0,
        stock: variants.reduce((sum, v) => sum + v.stock, 0),
        barcode: null,
        isLoose: false,
        hasVariants: variants.length > 0,
        variants: variants.map((v) => ({ ...v, productId: id })),
        status: 'Active',
        storeId: STORE_ID,
        createdAt: CREATED,
        updatedAt: CREATED,
        ...rest,
    };
}

function variant(id, name, price, mrp, stock, barcode) {
    return { id, name, price, mrp, stock, barcode };
}

module.exports = { seed, STORE_ID };
