'use strict';
// The demo store's catalogue: products with variants, categories, units, price categories, GST rates,
// HSN codes, stock and its history and batches, served in the client's JSON forms.
// The catalogue is generated deterministically (same ids, names and prices on every start and reset).

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');
const scope = require('../scope');
const { periodRange, within } = require('../period');
const { readSheet, workbook } = require('../xlsx');

const CREATED = '2024-04-01T09:30:00.000Z';
const PRODUCT_COUNT = 360;
const BATCH_PRODUCT_ID = PRODUCT_COUNT - 3;
const SERIAL_PRODUCT_ID = PRODUCT_COUNT - 2;
const BATCH_SALE_PRODUCT_ID = PRODUCT_COUNT - 8; // counted in pieces, unlike the vegetable

const GST_RATES = [0, 5, 12, 18, 28];

const CATEGORY_DEFS = [
    // name, gst rate, hsn code, unit id, item names
    ['Beverages', 5, '0902', 3, ['Green Tea', 'Coffee Powder', 'Lemon Drink', 'Mango Juice', 'Soda Water', 'Cold Coffee']],
    ['Snacks', 12, '2008', 3, ['Potato Chips', 'Roasted Chana', 'Namkeen Mix', 'Banana Chips', 'Khakhra', 'Popcorn']],
    ['Dairy', 0, '0401', 4, ['Curd', 'Paneer', 'Butter', 'Ghee', 'Cheese Slices', 'Buttermilk']],
    ['Staples', 5, '1006', 1, ['Sona Masoori Rice', 'Toor Dal', 'Wheat Atta', 'Sugar', 'Moong Dal', 'Poha']],
    ['Personal Care', 18, '3305', 3, ['Aloe Face Wash', 'Neem Soap', 'Coconut Hair Oil', 'Toothpaste', 'Talc', 'Body Lotion']],
    ['Bakery', 5, '1905', 3, ['Milk Bread', 'Rusk', 'Cream Biscuits', 'Cake Slice', 'Bun', 'Cookies']],
    ['Spices', 5, '0910', 1, ['Turmeric Powder', 'Chilli Powder', 'Garam Masala', 'Cumin Seeds', 'Coriander Powder', 'Mustard Seeds']],
    ['Household', 18, '3402', 3, ['Dish Wash Bar', 'Floor Cleaner', 'Detergent Powder', 'Toilet Cleaner', 'Glass Cleaner', 'Scrub Pad']],
    ['Fruits', 0, '0803', 1, ['Banana', 'Apple', 'Orange', 'Papaya', 'Pomegranate', 'Grapes']],
    ['Vegetables', 0, '0702', 1, ['Tomato', 'Onion', 'Potato', 'Carrot', 'Cabbage', 'Capsicum']],
    ['Frozen', 12, '2106', 3, ['Green Peas', 'Veg Nuggets', 'Ice Cream Tub', 'Frozen Corn', 'Paratha Pack', 'Fries']],
    ['Stationery', 12, '4820', 3, ['Notebook', 'Ball Pen', 'Pencil Box', 'Eraser Pack', 'Glue Stick', 'Sketch Pens']],
];
const BRANDS = ['Kiravo', 'Desi Farm', 'Sunrise', 'Amrit', 'Green Leaf'];

const UNIT_DEFS = [
    // id, unit_name, unit, category, base_unit_id, shared: the server's standard units are every store's (no
    // store id), so a store made today weighs in KG from its first product; a store's own units carry its id.
    [1, 'KG', 1, 'weight', null, true],
    [2, 'GM', 0.001, 'weight', null, true],
    [3, 'PCS', 1, 'count', null, true],
    [4, 'LTR', 1, 'volume', null, true],
    [5, 'ML', 0.001, 'volume', null, true],
    [6, 'DOZEN', 12, 'count', null, true],
    [7, 'Box', 12, 'count', '3', false],
];

const HSN_DESCRIPTIONS = [
    ['0401', 'Milk and cream, not concentrated'], ['0402', 'Milk and cream, concentrated'], ['0403', 'Buttermilk, curd and yogurt'],
    ['0405', 'Butter and other fats from milk'], ['0406', 'Cheese and curd'], ['0701', 'Potatoes, fresh or chilled'],
    ['0702', 'Tomatoes, fresh or chilled'], ['0703', 'Onions, shallots and garlic'], ['0706', 'Carrots and turnips'],
    ['0709', 'Other vegetables, fresh or chilled'], ['0710', 'Vegetables, frozen'], ['0713', 'Dried leguminous vegetables'],
    ['0801', 'Coconuts and cashew nuts'], ['0802', 'Other nuts'], ['0803', 'Bananas, fresh or dried'],
    ['0804', 'Dates, figs, mangoes'], ['0805', 'Citrus fruit'], ['0806', 'Grapes'], ['0808', 'Apples and pears'],
    ['0810', 'Other fruit, fresh'], ['0901', 'Coffee'], ['0902', 'Tea'], ['0904', 'Pepper and capsicum'],
    ['0908', 'Nutmeg, mace and cardamom'], ['0909', 'Seeds of anise, cumin and coriander'], ['0910', 'Ginger, turmeric and other spices'],
    ['1001', 'Wheat and meslin'], ['1006', 'Rice'], ['1101', 'Wheat or meslin flour'], ['1104', 'Worked cereal grains'],
    ['1507', 'Soya-bean oil'], ['1508', 'Groundnut oil'], ['1512', 'Sunflower-seed oil'], ['1701', 'Cane or beet sugar'],
    ['1704', 'Sugar confectionery'], ['1806', 'Chocolate'], ['1901', 'Malt extract and food preparations'], ['1902', 'Pasta and noodles'],
    ['1904', 'Prepared cereal foods'], ['1905', 'Bread, pastry, cakes and biscuits'], ['2001', 'Vegetables preserved in vinegar'],
    ['2007', 'Jams and fruit jellies'], ['2008', 'Nuts and fruit, otherwise prepared'], ['2009', 'Fruit juices'],
    ['2101', 'Extracts of coffee and tea'], ['2103', 'Sauces and condiments'], ['2105', 'Ice cream'], ['2106', 'Food preparations n.e.s.'],
    ['2201', 'Waters, not sweetened'], ['2202', 'Waters, sweetened or flavoured'], ['3304', 'Beauty and make-up preparations'],
    ['3305', 'Preparations for use on the hair'], ['3306', 'Preparations for oral hygiene'], ['3401', 'Soap'],
    ['3402', 'Washing and cleaning preparations'], ['3808', 'Insecticides and disinfectants'], ['4818', 'Toilet paper and tissues'],
    ['4820', 'Registers, notebooks and diaries'], ['9608', 'Ball point pens'], ['9609', 'Pencils and crayons'],
];

// --- generated records --------------------------------------------------------------------------

function unitRecord([id, name, factor, category, base, shared = false]) {
    return {
        id: String(id), unit_name: name, storeId: shared ? null : STORE_ID, unit: factor, createdAt: CREATED, updatedAt: CREATED,
        category, base_unit_id: base,
    };
}

function gstRecord(rate, i) {
    return { id: String(i + 1), gst_name: `GST ${rate}%`, gst_alt_name: `${rate}%`, gst_value: rate };
}

function categoryRecord([name], i) {
    return {
        id: i + 1, name, image: null, storeId: STORE_ID, sortOrder: i + 1, productCount: 0,
        additionalPriceCategories: [], createdAt: CREATED, updatedAt: CREATED, deletedAt: null,
    };
}

function variantRecord(productId, id, name, price, mrp, stock, barcode, unitId) {
    return {
        id, productId, name, description: null, status: 'ACTIVE', price, purchasePrice: Math.round(price * 0.8),
        mrp, unit: 1, barcode, unitId: unitId == null ? null : String(unitId), addons: [], additionalPrice: '{}',
        wantToManageStock: true, currentStockCount: stock, createdAt: CREATED, updatedAt: CREATED, deletedAt: null,
    };
}

function baseProduct(id, name, categoryIndex, fields) {
    const [, gstRate, hsnCode, unitId] = CATEGORY_DEFS[categoryIndex];
    return {
        id, name, description: `${name} from the demo catalogue`, productImage: null,
        productCategoryId: categoryIndex + 1, status: 'ACTIVE', barcode: null, price: 0, mrp: 0, unit: 1,
        unitId: String(unitId), haveVariant: false, storeId: STORE_ID, createdAt: CREATED, updatedAt: CREATED,
        deletedAt: null, currentStockCount: 0, variants: [], gallery: [], isStockDailyWise: false, isOutOfStock: false,
        taxRateId: String(GST_RATES.indexOf(gstRate) + 1), taxRate: gstRate, hsnCode, wantToManageStock: true,
        isFavorite: false, additionalPrice: '{}', isProductWiseStock: true, addons: [], tags: '', purchasePrice: 0,
        canOverallDiscountApply: true, hideFromMainMenu: false, isIncludeTax: false, lowStockAlertQty: 5,
        isPerishable: false, shelfLife: null, requiresSerialNumber: false, allowBatchSelection: false,
        warrantyPeriodMonths: 12, warrantyType: 'MANUFACTURER', trackIMEI: false, trackMACAddress: false,
        serialNumberFormat: '', batchTrackingEnabled: false, sortOrder: id,
        ...fields,
    };
}

// The six products the demo store always had, under their old ids.
function classicProducts() {
    return [
        // Packs sold by the piece: a 250 g pack costs its price, not its price per gram.
        baseProduct(1, 'Masala Chai', 0, {
            haveVariant: true, isProductWiseStock: false, price: 120, mrp: 130, hsnCode: '0902', taxRate: 5, taxRateId: '2',
            isIncludeTax: true, unitId: '3', unit: 1,
            variants: [variantRecord(1, 101, '250 g', 120, 130, 40, '8901000001011', 3),
                variantRecord(1, 102, '500 g', 230, 250, 25, '8901000001028', 3)],
        }),
        baseProduct(2, 'Salted Peanuts 200 g', 1, { price: 40, mrp: 45, currentStockCount: 60, barcode: '8901000002018', purchasePrice: 32 }),
        baseProduct(3, 'Toned Milk', 2, {
            haveVariant: true, isProductWiseStock: false, price: 28, mrp: 28, unitId: '3', unit: 1,
            variants: [variantRecord(3, 301, '500 ml', 28, 28, 80, '8901000003015', 3),
                variantRecord(3, 302, '1 l', 54, 54, 50, '8901000003022', 3)],
        }),
        baseProduct(4, 'Basmati Rice', 3, { price: 110, mrp: 120, currentStockCount: 75.5, unitId: '1', purchasePrice: 95 }),
        baseProduct(5, 'Cola 750 ml', 0, { price: 40, mrp: 40, currentStockCount: 48, barcode: '8901000005019', taxRate: 28, taxRateId: '5', hsnCode: '2202' }),
        baseProduct(6, 'Herbal Shampoo 180 ml', 4, { price: 165, mrp: 180, currentStockCount: 20, barcode: '8901000006016', isIncludeTax: true }),
    ];
}

function generatedProduct(id) {
    const categoryIndex = id % CATEGORY_DEFS.length;
    const [, , , unitId, items] = CATEGORY_DEFS[categoryIndex];
    const item = items[Math.floor(id / CATEGORY_DEFS.length) % items.length];
    const brand = BRANDS[Math.floor(id / (CATEGORY_DEFS.length * items.length)) % BRANDS.length];
    const price = 10 + ((id * 37) % 490);
    const mrp = price + (id % 4) * 5;
    const fields = {
        price, mrp, purchasePrice: Math.round(price * 0.8), currentStockCount: (id * 13) % 120,
        barcode: `89020${String(id).padStart(7, '0')}`, isIncludeTax: id % 3 === 0,
        isFavorite: id % 17 === 0, tags: id % 10 === 0 ? 'bestseller,new' : '',
    };
    if (id % 5 === 0) {
        const count = 2 + (id % 2);
        fields.haveVariant = true;
        fields.isProductWiseStock = false;
        fields.variants = Array.from({ length: count }, (_, n) => variantRecord(id, id * 100 + n + 1,
            ['Small', 'Medium', 'Large'][n], price + n * 20, mrp + n * 20, 10 + ((id + n) * 7) % 40,
            `89021${String(id * 100 + n + 1).padStart(7, '0')}`, unitId));
        fields.currentStockCount = 0;
    }
    if (id % 11 === 0)
        fields.additionalPrice = JSON.stringify({ 1: price - 2, 2: price - 5 });
    if (id % 23 === 0)
        fields.isOutOfStock = true;
    // Tracked products: one sold by its serial numbers (batch tracking on, which the counter needs to sell
    // it), one batch-tracked vegetable bought in batches, one whose batch the cashier chooses at the sale.
    if (id === SERIAL_PRODUCT_ID) {
        fields.requiresSerialNumber = true;
        fields.batchTrackingEnabled = true;
    }
    if (id === BATCH_PRODUCT_ID)
        fields.batchTrackingEnabled = true;
    if (id === BATCH_SALE_PRODUCT_ID) {
        fields.batchTrackingEnabled = true;
        fields.allowBatchSelection = true;
    }
    return baseProduct(id, `${brand} ${item}`, categoryIndex, fields);
}

// The batches the cashier chooses from at the sale: two lots of different purchase price and expiry (days
// from the start, so they never lapse in a running demo), the earlier one first.
function saleBatches() {
    const day = (n) => new Date(Date.now() + n * 24 * 3600 * 1000).toISOString().slice(0, 10);
    const batch = (id, batchNumber, expiry, made, purchasePrice, quantity) => ({
        id, batchNumber, productId: BATCH_SALE_PRODUCT_ID, variantId: null, addonId: null, expiryDate: day(expiry),
        manufacturingDate: day(made), purchasePrice, initialQuantity: quantity, availableQuantity: quantity,
        reservedQuantity: 0, soldQuantity: 0, storeId: STORE_ID,
        history: [{ id: 1, type: 'CREATED', quantity, orderId: null, createdAt: CREATED }],
    });
    return [batch(1, 'LOT-A24', 75, -290, 228, 12), batch(2, 'LOT-B25', 400, -20, 241, 20)];
}

function seed() {
    const products = classicProducts();
    for (let id = products.length + 1; id <= PRODUCT_COUNT; id += 1) products.push(generatedProduct(id));
    return {
        products,
        categories: CATEGORY_DEFS.map(categoryRecord),
        units: UNIT_DEFS.map(unitRecord),
        gstRates: GST_RATES.map(gstRecord),
        hsnCodes: HSN_DESCRIPTIONS.map(([hsnCode, hsnDescription]) => ({ hsnCode, hsnDescription })),
        priceCategories: [
            { id: 1, name: 'Wholesale', discription: 'Bulk buyers', status: 'ACTIVE', storeId: STORE_ID, createdAt: CREATED, updatedAt: CREATED, deletedAt: null },
            { id: 2, name: 'Staff', discription: 'Staff price', status: 'INACTIVE', storeId: STORE_ID, createdAt: CREATED, updatedAt: CREATED, deletedAt: null },
        ],
        superCatalog: Array.from({ length: 40 }, (_, i) => {
            const [category, , , , items] = CATEGORY_DEFS[i % CATEGORY_DEFS.length];
            return {
                status: 'ACTIVE', brand: BRANDS[i % BRANDS.length], product_name: `${BRANDS[i % BRANDS.length]} ${items[i % items.length]}`,
                product_description: null, product_quantity: '1', uom: 'PCS', net_quantity: '1', pack_quantity: 1,
                pack_size: 1, mrp: 50 + i * 3, price: 45 + i * 3, manufacturer: 'Demo Foods', country_of_origin: 'India',
                images: null, images_video: null, images_3: null, images_4: null, images_5: null, images_6: null,
                l4_product_enum_code_name: null, l3_sub_category_name: null, l2_category_name: category,
            };
        }),
        stockHistory: [],
        batches: saleBatches(),
    };
}

// --- reading request bodies -------------------------------------------------------------------------

// The schema of each route guarantees an object body where one is read.
function objectBody(ctx) {
    return ctx.body ?? {};
}

const NUMBER_KEYS = ['price', 'mrp', 'unit', 'currentStockCount', 'taxRate', 'purchasePrice', 'lowStockAlertQty'];
const INT_KEYS = ['productCategoryId', 'shelfLife', 'warrantyPeriodMonths'];
const FLAG_KEYS = ['haveVariant', 'wantToManageStock', 'isProductWiseStock', 'canOverallDiscountApply', 'hideFromMainMenu',
    'isIncludeTax', 'isPerishable', 'requiresSerialNumber', 'allowBatchSelection', 'trackIMEI', 'trackMACAddress',
    'batchTrackingEnabled', 'isOutOfStock', 'isFavorite'];
const JSON_KEYS = ['variants', 'addons', 'productCategory', 'additionalImages[]'];

// Multipart forms carry every value as text; JSON bodies carry them typed. Both end up typed here.
function typedFields(body) {
    const out = { ...body };
    for (const key of NUMBER_KEYS) {
        if (typeof out[key] === 'string') out[key] = out[key].trim() === '' ? null : Number(out[key]);
        if (Number.isNaN(out[key])) out[key] = null;
    }
    for (const key of INT_KEYS) {
        if (typeof out[key] === 'string') out[key] = /^-?\d+$/.test(out[key].trim()) ? Number(out[key]) : null;
    }
    for (const key of FLAG_KEYS) {
        if (typeof out[key] === 'string' && out[key] !== '') out[key] = out[key] === 'true' || out[key] === '1';
    }
    for (const key of JSON_KEYS) {
        if (typeof out[key] === 'string') {
            try { out[key] = JSON.parse(out[key]); } catch { out[key] = null; }
        }
    }
    return out;
}

function validProductFields(fields) {
    if (fields.name.trim() === '') return 'Product name is required';
    if (fields.price != null && fields.price < 0) return 'Price must be a number of 0 or more';
    return null;
}

// --- answers -----------------------------------------------------------------------------------------

function unitOf(state, unitId) {
    return state.units.find((u) => u.id === String(unitId)) ?? null;
}

function productOut(state, p) {
    const category = state.categories.find((c) => c.id === p.productCategoryId) ?? null;
    const unit = unitOf(state, p.unitId);
    const gst = state.gstRates.find((g) => g.id === p.taxRateId) ?? null;
    const { sortOrder, ...fields } = p;
    return {
        ...fields,
        unitName: unit ? unit.unit_name : (p.unitName ?? null),
        unitDetail: unit,
        productCategory: category,
        gst,
        variants: p.variants.map((v) => ({ ...v, unitDetails: unitOf(state, v.unitId) })),
    };
}

// page and pageSize: texts of whole numbers (the schemas see to it).
function page(list, pageValue, pageSizeValue) {
    const pageSize = Math.max(1, Math.min(500, Number(pageSizeValue ?? 20)));
    const current = Math.max(1, Number(pageValue ?? 1));
    const totalPages = Math.max(1, Math.ceil(list.length / pageSize));
    return {
        totalItems: list.length,
        data: list.slice((current - 1) * pageSize, current * pageSize),
        totalPages,
        currentPage: current,
    };
}

function live(list) {
    return list.filter((row) => !row.deletedAt);
}

function findProduct(state, id) {
    return state.products.find((p) => p.id === Number(id) && !p.deletedAt) ?? null;
}

function findVariant(state, id) {
    for (const p of state.products) {
        const v = p.variants.find((x) => x.id === Number(id) && !x.deletedAt);
        if (v) return { product: p, variant: v };
    }
    return null;
}

function now() {
    return new Date().toISOString();
}

function variantFields(state, body, productId, id) {
    const numbers = typedFields(body);
    const addons = Array.isArray(numbers.addons) ? numbers.addons : [];
    return {
        id, productId, name: typeof body.name === 'string' ? body.name : null,
        description: typeof body.description === 'string' ? body.description : null, status: 'ACTIVE',
        price: numbers.price ?? 0, purchasePrice: numbers.purchasePrice ?? numbers.price ?? 0, mrp: numbers.mrp ?? numbers.price ?? 0,
        unit: numbers.unit ?? 1, barcode: typeof body.barcode === 'string' ? body.barcode : '',
        unitId: body.unitId == null ? null : String(body.unitId),
        addons: addons.map((a) => ({ id: a.addonId ?? a.id ?? null, variantPrice: a.variantPrice ?? null })),
        additionalPrice: typeof body.additionalPrice === 'string' ? body.additionalPrice : '{}',
        wantToManageStock: numbers.wantToManageStock ?? false, currentStockCount: numbers.currentStockCount ?? 0,
        createdAt: now(), updatedAt: now(), deletedAt: null,
    };
}

function productFields(state, body, existing) {
    const fields = typedFields(body);
    const out = { ...(existing ?? {}) };
    const keys = ['name', 'description', 'productImage', 'productCategoryId', 'price', 'mrp', 'unit', 'unitId', 'unitName', 'haveVariant',
        'currentStockCount', 'wantToManageStock', 'isProductWiseStock', 'taxRate', 'taxRateId', 'hsnCode', 'barcode',
        'additionalPrice', 'canOverallDiscountApply', 'hideFromMainMenu', 'isIncludeTax', 'lowStockAlertQty', 'isPerishable',
        'shelfLife', 'requiresSerialNumber', 'allowBatchSelection', 'warrantyPeriodMonths', 'warrantyType', 'trackIMEI',
        'trackMACAddress', 'serialNumberFormat', 'batchTrackingEnabled', 'purchasePrice'];
    // A flag sent as null (or "" in a form) keeps its stored value or default.
    for (const key of FLAG_KEYS) if (fields[key] === null || fields[key] === '') delete fields[key];
    for (const key of keys) if (key in fields) out[key] = fields[key];
    if ('tags' in fields) out.tags = typeof fields.tags === 'string' ? fields.tags : '';
    if (out.unitId != null) {
        out.unitId = String(out.unitId);
        // A unit with an id is named by the unit table; a sent name is kept only for a unit without one.
        if (existing && 'unitName' in existing) out.unitName = existing.unitName;
        else delete out.unitName;
    }
    if (out.taxRateId != null) out.taxRateId = String(out.taxRateId);
    if (typeof out.additionalPrice !== 'string') out.additionalPrice = out.additionalPrice ? JSON.stringify(out.additionalPrice) : '{}';
    if ('addons' in fields) {
        const list = Array.isArray(fields.addons) ? fields.addons : [];
        out.addons = list.map((a) => (typeof a === 'object' && a ? { id: a.id ?? null, name: a.name ?? null } : { id: a }));
    }
    if (Array.isArray(fields['additionalImages[]'])) {
        out.gallery = fields['additionalImages[]'].filter((u) => typeof u === 'string' && u)
            .map((imageUrl, position) => ({ id: `${out.id}-${position}`, productId: out.id, imageUrl, position, createdAt: now(), updatedAt: now() }));
    }
    return out;
}

function saveVariants(state, product, list) {
    if (!Array.isArray(list)) return;
    let next = Math.max(0, ...state.products.flatMap((p) => p.variants.map((v) => v.id))) + 1;
    const existing = new Map((product.variants ?? []).map((v) => [v.id, v]));
    product.variants = list.filter((v) => v && typeof v === 'object').map((v) => {
        const id = Number.isInteger(v.id) && v.id > 0 ? v.id : next++;
        const saved = variantFields(state, v, product.id, id);
        // A variant saved again keeps when it was made, and its stock when the edit sends no count
        // (the stock moves by stock changes, as the product's own).
        if (existing.has(id)) {
            saved.createdAt = existing.get(id).createdAt;
            if (!('currentStockCount' in v)) saved.currentStockCount = existing.get(id).currentStockCount;
        }
        return saved;
    });
}

function stockEntry(state, { productId, variantId, addonId, stockCount, type, current }) {
    const p = findProduct(state, productId);
    state.stockHistory.push({
        id: state.stockHistory.length + 1, productId, variantId: variantId ?? null, addonId: addonId ?? null,
        currentStockCount: current, stockCount, type, stockAddedOn: now(),
        product: p ? { id: p.id, name: p.name } : null,
        variant: variantId ? { id: variantId, name: findVariant(state, variantId)?.variant.name ?? '' } : null,
        purchaseId: null, orderId: null,
    });
}

// --- routes ------------------------------------------------------------------------------------------

function register(router, { state }) {
    const auth = { auth: true };
    // Records of the session's stores only: {record} or {reply} (404).
    const own = (ctx, record, what) => scope.record(ctx, state, record, what);
    const productOf = (ctx, id) => own(ctx, findProduct(state, id), 'Product');
    const variantOf = (ctx, id) => {
        const found = findVariant(state, id);
        const p = own(ctx, found?.product, 'Variant');
        return p.reply ? p : { record: found };
    };
    const ofStore = (list, storeId) => list.filter((x) => String(x.storeId) === String(storeId));
    const mine = (ctx, list) => {
        const ids = scope.storeIds(ctx, state);
        return list.filter((x) => ids.has(String(x.storeId)));
    };
    // A store's units: its own and the shared ones (no store id), which every store lists and none may change.
    const unitsOfStore = (storeId) => state.units.filter((u) => u.storeId == null || String(u.storeId) === String(storeId));
    const myUnits = (ctx) => state.units.filter((u) => u.storeId == null || scope.storeIds(ctx, state).has(String(u.storeId)));

    // Products: the specific paths first, then the ones with an id.
    router.get('/api/product/getProductById/:id', (ctx) => {
        const p = productOf(ctx, ctx.params.id);
        return p.reply ?? ok(productOut(state, p.record), 'Product fetched');
    }, auth);
    router.post('/api/product/getProductsByIds', (ctx) => {
        const wanted = new Set(ctx.body['ids[]'].map(Number));
        return ok(mine(ctx, live(state.products)).filter((p) => wanted.has(p.id)).map((p) => productOut(state, p)), 'Products fetched');
    }, auth);
    router.get('/api/product/searchSuperCatalog', (ctx) => {
        const q = String(ctx.query.searchQuery ?? '').toLowerCase();
        const found = state.superCatalog.filter((c) => c.product_name.toLowerCase().includes(q));
        return ok(page(found, ctx.query.page, ctx.query.pageSize), 'Catalogue fetched');
    }, auth);
    router.put('/api/product/changeFav/:id', (ctx) => {
        const found = productOf(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        found.record.isFavorite = ctx.body.isFavorite;
        return ok(productOut(state, found.record), 'Favourite updated');
    }, auth);
    router.put('/api/product/changeSortOrder/:id', (ctx) => {
        const found = productOf(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        found.record.sortOrder = ctx.body.sortOrder;
        return ok(null, 'Sort order updated');
    }, auth);
    router.post('/api/product/changeOutOfStock/:id', (ctx) => {
        const found = productOf(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        found.record.isOutOfStock = ctx.body.isOutOfStock;
        return ok(null, 'Stock status updated');
    }, auth);
    router.post('/api/product/bulkDeleteProduct', (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        const ids = new Set(body.productIds);
        let count = 0;
        for (const p of ofStore(live(state.products), body.storeId)) {
            if (body.isDeleteAll === true || ids.has(p.id)) {
                p.deletedAt = now();
                count += 1;
            }
        }
        return ok({ deleted: count }, 'Products deleted');
    }, auth);
    router.post('/api/product/bulkUpdateOrResetStock', (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        if (body.isSelectAll !== true && !body.productIds) return fail(400, 'productIds are required when isSelectAll is false');
        const ids = new Set(body.productIds ?? []);
        for (const p of ofStore(live(state.products), body.storeId)) {
            if (body.isSelectAll !== true && !ids.has(p.id)) continue;
            // "reset" sets the stock to the value, "change" moves it by the value.
            const reset = body.type === 'reset';
            p.currentStockCount = reset ? body.stockValue : (Number(p.currentStockCount) || 0) + body.stockValue;
            p.wantToManageStock = Boolean(body.wantToManageStock);
        }
        return ok(null, 'Stock updated');
    }, auth);
    // The products whose stock is below their alert level, and how many they are.
    router.post('/api/product/getLowStockAlertProducts', (ctx) => {
        const refused = scope.store(ctx, state, ctx.body.storeId);
        if (refused) return refused;
        const low = ofStore(live(state.products), ctx.body.storeId).filter((p) => p.wantToManageStock && p.isProductWiseStock
            && p.currentStockCount < (p.lowStockAlertQty ?? 0)).map((p) => productOut(state, p));
        return ok({ products: low, lowStockAlert: low.length }, 'Low stock products');
    }, auth);

    router.get('/api/product', (ctx) => {
        const q = ctx.query;
        const refused = scope.store(ctx, state, q.storeId);
        if (refused) return refused;
        // One pass over the catalogue for the filters; the sort only when the kept products are out of order
        // (a catalogue of 200,000 read page by page sorted all of it for every page).
        const store = String(q.storeId);
        const category = q.productCategoryId && q.productCategoryId !== '0' ? String(q.productCategoryId) : null;
        const k = q.keyword ? String(q.keyword).toLowerCase() : null;
        const list = state.products.filter((p) => !p.deletedAt && String(p.storeId) === store
            && (!category || String(p.productCategoryId) === category)
            && (!k || p.name.toLowerCase().includes(k))
            && (!q.barcode || p.barcode === q.barcode || p.variants.some((v) => v.barcode === q.barcode))
            && (q.selectedMenu !== '1' || p.isFavorite));
        const before = (a, b) => a.sortOrder - b.sortOrder || a.id - b.id;
        let ordered = true;
        for (let i = 1; i < list.length && ordered; i += 1) ordered = !(before(list[i - 1], list[i]) > 0);
        if (!ordered) list.sort(before);
        const answer = page(list, q.page, q.pageSize);
        answer.data = answer.data.map((p) => productOut(state, p));
        return ok(answer, 'Products fetched');
    }, auth);
    router.post('/api/product', (ctx) => {
        const refused = scope.store(ctx, state, ctx.body.storeId);
        if (refused) return refused;
        const fields = productFields(state, objectBody(ctx), null);
        const problem = validProductFields(fields);
        if (problem) return fail(400, problem);
        const id = state.nextId('products');
        const product = { ...baseProduct(id, fields.name, 0, {}), ...fields, id, storeId: ctx.body.storeId,
            productCategoryId: fields.productCategoryId ?? 1 };
        if (ctx.body?.productImage && typeof ctx.body.productImage === 'object') product.productImage = `uploads/product/${id}/${ctx.body.productImage.filename}`;
        saveVariants(state, product, typedFields(objectBody(ctx)).variants);
        product.haveVariant = product.variants.length > 0 || Boolean(product.haveVariant);
        state.products.push(product);
        return ok(productOut(state, product), 'Product added successfully');
    }, auth);
    router.put('/api/product/:id', (ctx) => {
        const found = productOf(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        const p = found.record;
        if (ctx.body.storeId !== p.storeId) return fail(400, 'A product cannot move to another store');
        const fields = productFields(state, objectBody(ctx), p);
        const problem = validProductFields(fields);
        if (problem) return fail(400, problem);
        Object.assign(p, fields, { id: p.id, updatedAt: now() });
        if (ctx.body?.productImage && typeof ctx.body.productImage === 'object') p.productImage = `uploads/product/${p.id}/${ctx.body.productImage.filename}`;
        saveVariants(state, p, typedFields(objectBody(ctx)).variants);
        return ok(productOut(state, p), 'Product updated successfully');
    }, auth);
    router.delete('/api/product/:id', (ctx) => {
        const found = productOf(ctx, ctx.params.id);
        if (found.reply) return found.reply;
        found.record.deletedAt = now();
        return ok(null, 'Product deleted successfully');
    }, auth);

    // Variants
    router.post('/api/variant', (ctx) => {
        const body = ctx.body;
        const found = productOf(ctx, body.productId);
        if (found.reply) return found.reply;
        const p = found.record;
        if (!body.name.trim()) return fail(400, 'Variant name is required');
        const id = Math.max(0, ...state.products.flatMap((x) => x.variants.map((v) => v.id))) + 1;
        const v = variantFields(state, body, p.id, id);
        p.variants.push(v);
        p.haveVariant = true;
        return ok({ ...v, unitDetails: unitOf(state, v.unitId) }, 'Variant added successfully');
    }, auth);
    router.put('/api/variant/:id', (ctx) => {
        const mineFound = variantOf(ctx, ctx.params.id);
        if (mineFound.reply) return mineFound.reply;
        const found = mineFound.record;
        const updated = variantFields(state, { ...found.variant, ...objectBody(ctx) }, found.product.id, found.variant.id);
        Object.assign(found.variant, updated, { createdAt: found.variant.createdAt });
        return ok({ ...found.variant, unitDetails: unitOf(state, found.variant.unitId) }, 'Variant updated successfully');
    }, auth);
    router.delete('/api/variant/:id', (ctx) => {
        const mineFound = variantOf(ctx, ctx.params.id);
        if (mineFound.reply) return mineFound.reply;
        const found = mineFound.record;
        found.product.variants = found.product.variants.filter((v) => v !== found.variant);
        return ok(null, 'Variant deleted successfully');
    }, auth);

    // Categories
    router.get('/api/productCategory', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        const list = ofStore(live(state.categories), ctx.query.storeId).map((c) => ({
            ...c, productCount: live(state.products).filter((p) => p.productCategoryId === c.id).length,
        }));
        return ok(page(list, ctx.query.page, ctx.query.pageSize), 'Categories fetched');
    }, auth);
    router.post('/api/productCategory', (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        if (!body.name.trim()) return fail(400, 'Category name is required');
        const category = { ...categoryRecord([body.name.trim()], state.nextId('categories') - 1), storeId: body.storeId,
            createdAt: now(), updatedAt: now() };
        if (body.additionalPriceCategories) category.additionalPriceCategories = body.additionalPriceCategories;
        state.categories.push(category);
        return ok(category, 'Category added successfully');
    }, auth);
    router.put('/api/productCategory/:id', (ctx) => {
        const found = own(ctx, state.categories.find((x) => x.id === Number(ctx.params.id)), 'Category');
        if (found.reply) return found.reply;
        const c = found.record;
        const name = ctx.body.name;
        if (!name.trim()) return fail(400, 'Category name is required');
        c.name = name.trim();
        c.updatedAt = now();
        return ok(c, 'Category updated successfully');
    }, auth);
    router.delete('/api/productCategory/:id', (ctx) => {
        const found = own(ctx, state.categories.find((x) => x.id === Number(ctx.params.id)), 'Category');
        if (found.reply) return found.reply;
        found.record.deletedAt = now();
        return ok(null, 'Category deleted successfully');
    }, auth);

    // Units
    router.get('/api/unit/store', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        return ok(page(unitsOfStore(ctx.query.storeId), ctx.query.page, ctx.query.pageSize).data, 'Units fetched');
    }, auth);
    // The store's units of the same kind as the product's (or its variant's) unit.
    router.get('/api/unit/compatible', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        const found = productOf(ctx, ctx.query.productId);
        if (found.reply) return found.reply;
        const variant = ctx.query.variantId ? found.record.variants.find((v) => v.id === Number(ctx.query.variantId)) : null;
        if (ctx.query.variantId && !variant) return fail(404, 'Variant not found');
        const unit = unitOf(state, (variant ?? found.record).unitId);
        const list = unit ? unitsOfStore(ctx.query.storeId).filter((u) => u.category === unit.category) : [];
        return ok(list, 'Compatible units');
    }, auth);
    router.get('/api/unit/convert', (ctx) => {
        const quantity = Number(ctx.query.quantity);
        const units = myUnits(ctx);
        const byName = (name) => units.find((u) => u.unit_name.toLowerCase() === name.toLowerCase());
        const from = byName(ctx.query.fromUnit);
        const to = byName(ctx.query.toUnit);
        if (!from || !to) return fail(400, 'Unknown unit');
        if (from.category !== to.category) return fail(400, 'Units are not compatible');
        const base = (u) => (u.base_unit_id ? u.unit * (unitOf(state, u.base_unit_id)?.unit ?? 1) : u.unit);
        return ok({ quantity, fromUnit: from.unit_name, toUnit: to.unit_name, result: (quantity * base(from)) / base(to) }, 'Converted');
    }, auth);
    router.post('/api/unit', (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        if (!body.unit_name.trim()) return fail(400, 'Unit name is required');
        const factor = Number(body.unit);
        if (!(factor > 0)) return fail(400, 'Unit factor must be above 0');
        const unit = unitRecord([state.nextId('units'), body.unit_name.trim(), factor, body.category ?? null, body.base_unit_id ?? null]);
        unit.storeId = body.storeId;
        state.units.push(unit);
        return ok(unit, 'Unit added successfully');
    }, auth);
    router.put('/api/unit/:id', (ctx) => {
        const found = own(ctx, state.units.find((x) => x.id === String(ctx.params.id)), 'Unit');
        if (found.reply) return found.reply;
        const u = found.record;
        const body = ctx.body;
        const factor = Number(body.unit);
        if (!(factor > 0)) return fail(400, 'Unit factor must be above 0');
        if (body.unit_name.trim()) u.unit_name = body.unit_name.trim();
        u.unit = factor;
        if ('category' in body) u.category = body.category === '' ? null : body.category;
        if ('base_unit_id' in body) u.base_unit_id = body.base_unit_id;
        u.updatedAt = now();
        return ok(u, 'Unit updated successfully');
    }, auth);
    router.delete('/api/unit/:id', (ctx) => {
        const found = own(ctx, state.units.find((x) => x.id === String(ctx.params.id)), 'Unit');
        if (found.reply) return found.reply;
        state.units.splice(state.units.indexOf(found.record), 1);
        return ok(null, 'Unit deleted successfully');
    }, auth);

    // Price categories
    router.get('/api/additionalPriceCategory/getall', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        return ok(ofStore(live(state.priceCategories), ctx.query.storeId), 'Price categories fetched');
    }, auth);
    router.post('/api/additionalPriceCategory/add', (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        if (!body.name.trim()) return fail(400, 'Name is required');
        const record = {
            id: state.nextId('priceCategories'), name: body.name.trim(), discription: body.discription ?? null, status: 'ACTIVE',
            storeId: body.storeId, createdAt: now(), updatedAt: now(), deletedAt: null,
        };
        state.priceCategories.push(record);
        return ok(record, 'Price category added');
    }, auth);
    router.put('/api/additionalPriceCategory/edit', (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        const found = own(ctx, ofStore(state.priceCategories, body.storeId).find((c) => c.id === Number(body.id)), 'Price category');
        if (found.reply) return found.reply;
        const record = found.record;
        for (const key of ['name', 'discription', 'status']) if (typeof body[key] === 'string') record[key] = body[key];
        record.updatedAt = now();
        return ok(record, 'Price category updated');
    }, auth);
    router.delete('/api/additionalPriceCategory/delete', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        const found = own(ctx, ofStore(state.priceCategories, ctx.query.storeId).find((c) => c.id === Number(ctx.query.id)), 'Price category');
        if (found.reply) return found.reply;
        found.record.deletedAt = now();
        return ok(null, 'Price category deleted');
    }, auth);

    // GST and HSN
    router.get('/api/gst', () => ok(state.gstRates, 'GST rates fetched'), auth);
    router.get('/api/hsn', (ctx) => {
        const q = ctx.query.ch.toLowerCase();
        const found = state.hsnCodes.filter((h) => h.hsnCode.startsWith(q) || h.hsnDescription.toLowerCase().includes(q));
        return ok(page(found, ctx.query.page, ctx.query.pageSize), 'HSN codes fetched');
    }, auth);

    // Stock
    router.post('/api/stock', (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        if (body.stockCount < 0) return fail(400, 'stockCount must be 0 or more');
        const found = productOf(ctx, body.productId);
        if (found.reply) return found.reply;
        if (String(found.record.storeId) !== String(body.storeId)) return fail(404, 'Product not found');
        const sign = body.type === 'REMOVE' ? -1 : 1;
        let current;
        if (body.variantId !== undefined) {
            const v = found.record.variants.find((x) => x.id === body.variantId && !x.deletedAt);
            if (!v) return fail(404, 'Variant not found');
            v.currentStockCount += sign * body.stockCount;
            current = v.currentStockCount;
        } else {
            const batch = body.batchData;
            if (batch?.batchId !== undefined) {
                const b = state.batches.find((x) => x.id === batch.batchId && x.productId === found.record.id);
                if (!b) return fail(404, 'Batch not found');
                if (b.availableQuantity + sign * body.stockCount < 0) return fail(400, 'The batch holds less than that');
                b.availableQuantity += sign * body.stockCount;
                b.history.push({ id: b.history.length + 1, type: sign > 0 ? 'ADDED' : 'REMOVED', quantity: body.stockCount, orderId: null, createdAt: now() });
            } else if (batch && sign > 0 && body.stockCount > 0) {
                const id = state.nextId('batches');
                state.batches.push({
                    id, batchNumber: batch.batchNumber ?? `B${id}`, productId: found.record.id, variantId: null, addonId: null,
                    expiryDate: batch.expiryDate ?? null, manufacturingDate: batch.manufacturingDate ?? null,
                    purchasePrice: batch.purchasePrice ?? null, initialQuantity: body.stockCount, availableQuantity: body.stockCount,
                    reservedQuantity: 0, soldQuantity: 0, storeId: body.storeId,
                    history: [{ id: 1, type: 'CREATED', quantity: body.stockCount, orderId: null, createdAt: now() }],
                });
            }
            found.record.currentStockCount += sign * body.stockCount;
            current = found.record.currentStockCount;
        }
        stockEntry(state, { productId: found.record.id, variantId: body.variantId, stockCount: body.stockCount, type: body.type, current });
        return ok({ currentStockCount: current }, 'Stock updated');
    }, auth);
    router.post('/api/stock/update-bulk', (ctx) => {
        const body = ctx.body;
        if (body.storeId !== undefined) {
            const refused = scope.store(ctx, state, body.storeId);
            if (refused) return refused;
        }
        const products = mine(ctx, live(state.products));
        // The variant form: "stockDataMap" {"<productId>-<variantId>": {stockCount, ...}} adds each count.
        if (body.stockDataMap) {
            let changed = 0;
            for (const [key, entry] of Object.entries(body.stockDataMap)) {
                const [productId, variantId] = key.split('-').map(Number);
                const v = products.find((p) => p.id === productId)?.variants.find((x) => x.id === variantId && !x.deletedAt);
                if (!v) return fail(404, `Variant ${key} not found`);
                v.currentStockCount += entry.stockCount;
                stockEntry(state, { productId, variantId, stockCount: Math.abs(entry.stockCount), type: entry.stockCount < 0 ? 'REMOVE' : 'ADD', current: v.currentStockCount });
                changed += 1;
            }
            return ok({ updated: changed }, 'Stock updated');
        }
        let updated = 0;
        for (const item of body.items) {
            const p = products.find((x) => x.id === item.productId);
            if (!p) return fail(404, `Product ${item.productId} not found`);
            p.currentStockCount = item.stockCount;
            updated += 1;
        }
        return ok({ updated }, 'Stock updated');
    }, auth);
    // A product's (or a variant's, or an add-on's) movements, newest first, within the period or the dates.
    router.get('/api/stock/getStockHistoryByProductIdVariantId', (ctx) => {
        const q = ctx.query;
        if (q.productId) {
            const found = productOf(ctx, q.productId);
            if (found.reply) return found.reply;
        }
        if (q.addonId) {
            const found = own(ctx, (state.addons ?? []).find((a) => a.id === Number(q.addonId)), 'Add-on');
            if (found.reply) return found.reply;
        }
        if (!q.productId && !q.addonId) return fail(400, 'productId or addonId is required');
        const range = periodRange(q.period, q.startDate, q.endDate);
        if (!range) return fail(400, `Unknown period ${q.period}`);
        const rows = state.stockHistory.filter((r) => (!q.productId || String(r.productId) === q.productId)
            && (!q.variantId || String(r.variantId) === q.variantId) && (!q.addonId || String(r.addonId) === q.addonId)
            && within(range, r.stockAddedOn));
        return ok(page([...rows].reverse(), q.page, q.pageSize), 'Stock history fetched');
    }, auth);

    // Spreadsheet upload: the rows of "Sheet1" under its header row become products.
    router.post('/api/bulkupload', (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        if (!/\.xlsx$/i.test(body.file.filename)) return fail(400, 'Only xlsx files are accepted');
        let sheet;
        try {
            sheet = readSheet(body.file.content ?? Buffer.alloc(0));
        } catch (e) {
            return fail(400, `The workbook cannot be read: ${e.message}`);
        }
        if (!sheet) return fail(400, 'The workbook has no sheet named Sheet1');
        const header = (sheet.rows[0] || []).map((h) => String(h).trim().toLowerCase());
        const col = (...names) => header.findIndex((h) => names.some((n) => h.startsWith(n)));
        const at = { name: col('item name', 'name'), mrp: col('mrp'), price: col('price'), tax: col('taxrate', 'tax'),
            barcode: col('barcode'), hsn: col('hsncode', 'hsn') };
        // Every row is checked before any product is made: one bad row refuses the workbook whole.
        const problems = [];
        sheet.rows.slice(1).forEach((row, i) => {
            const cell = (c) => (c >= 0 ? String(row[c] ?? '').trim() : '');
            if (!row.some((v) => String(v ?? '').trim() !== '')) return;
            const where = `Row ${i + 2}`;
            if (!cell(at.name)) problems.push(`${where}: item name is required`);
            if (!cell(at.mrp)) problems.push(`${where}: MRP is required`);
            for (const [label, c, most] of [['MRP', at.mrp, Infinity], ['price', at.price, Infinity], ['tax rate', at.tax, 100]]) {
                const text = cell(c);
                if (!text) continue;
                const v = Number(text);
                if (!Number.isFinite(v) || v < 0 || v > most) problems.push(`${where}: ${label} ${text} is not valid`);
            }
        });
        if (problems.length) return fail(400, problems.slice(0, 5).join('; ') + (problems.length > 5 ? ` (and ${problems.length - 5} more)` : ''));
        const created = [];
        for (const row of sheet.rows.slice(1)) {
            const name = String(row[at.name] ?? '').trim();
            if (!name) continue;
            const num = (i) => (i >= 0 && String(row[i] ?? '').trim() !== '' && Number.isFinite(Number(row[i])) ? Number(row[i]) : null);
            const id = state.nextId('products');
            const product = baseProduct(id, name, 0, {
                storeId: body.storeId, mrp: num(at.mrp) ?? 0, price: num(at.price) ?? num(at.mrp) ?? 0, taxRate: num(at.tax) ?? 0,
                barcode: at.barcode >= 0 && row[at.barcode] ? String(row[at.barcode]) : null,
                hsnCode: at.hsn >= 0 && row[at.hsn] ? String(row[at.hsn]) : '', createdAt: now(), updatedAt: now(),
            });
            state.products.push(product);
            created.push(productOut(state, product));
        }
        state.bulkUploads = [...(state.bulkUploads || []), { fileName: body.file.filename, rowCount: sheet.rowCount, created: created.length }];
        return ok(created, `${created.length} products added from ${sheet.rowCount} rows`);
    }, auth);

    // Bulk price and tax updates (the client pulls the catalogue after each).
    router.post('/api/product/bulkUpdatePrices', (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        const scoped = body.applyToAll || body.isSelectAll || body.isSelectAllVariants;
        const hasAdjust = body.adjustPercent !== undefined || body.adjustAmount !== undefined;
        const hasAbsolute = ['price', 'mrp', 'purchasePrice'].some((k) => body[k] !== undefined);
        if (body.adjustPercent !== undefined && body.adjustAmount !== undefined) return fail(400, 'Use only one of adjustPercent or adjustAmount');
        if (scoped && body.items) return fail(400, 'Do not send items with applyToAll/isSelectAll/isSelectAllVariants');
        if (!scoped && !body.items) return fail(400, 'items[] cannot be empty');
        if (hasAdjust && hasAbsolute) return fail(400, 'Do not mix adjustPercent/adjustAmount with absolute price fields');
        if (!hasAdjust && scoped && !hasAbsolute) return fail(400, 'Provide at least one applicable price field for each selected scope');
        if (!hasAdjust && !scoped && body.items.some((i) => !['price', 'mrp', 'purchasePrice'].some((k) => i[k] !== undefined)))
            return fail(400, 'Each item must include at least one of price, mrp, purchasePrice, additionalPrice');
        const fields = hasAdjust ? (body.adjustFields ?? ['price', 'mrp']) : [];
        const round2 = (x) => Math.round(x * 100) / 100;
        const change = (record, values) => {
            for (const f of ['price', 'mrp', 'purchasePrice']) {
                if (hasAdjust) {
                    if (!fields.includes(f)) continue;
                    const old = Number(record[f]) || 0;
                    record[f] = round2(body.adjustPercent !== undefined ? old + (old * body.adjustPercent) / 100 : old + body.adjustAmount);
                    if (record[f] < 0) record[f] = 0;
                } else if (values[f] !== undefined) {
                    record[f] = values[f];
                }
            }
            record.updatedAt = now();
        };
        let updated = 0;
        const products = ofStore(live(state.products), body.storeId);
        if (scoped) {
            for (const p of products) {
                if (body.applyToAll || body.isSelectAll) { change(p, body); updated += 1; }
                if (body.applyToAll || body.isSelectAllVariants) for (const v of p.variants) { change(v, body); updated += 1; }
            }
        } else {
            for (const item of body.items) {
                const p = products.find((x) => x.id === item.productId);
                if (!p) return fail(404, `Product ${item.productId} not found`);
                if (item.variantId !== undefined) {
                    const v = p.variants.find((x) => x.id === item.variantId && !x.deletedAt);
                    if (!v) return fail(404, `Variant ${item.variantId} not found`);
                    change(v, item);
                } else {
                    change(p, item);
                }
                p.updatedAt = now();
                updated += 1;
            }
        }
        state.bulkPriceUpdates = [...(state.bulkPriceUpdates || []), body];
        return ok({ updated }, `Prices updated for ${updated} items`);
    }, auth);
    router.post('/api/product/bulkTaxUpdate', (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        if (body.taxRate < 0 || body.taxRate > 100) return fail(400, 'taxRate must be between 0 and 100');
        if (!body.isSelectAll && !body.productIds?.length) return fail(400, 'productIds are required when isSelectAll is false');
        const products = ofStore(live(state.products), body.storeId);
        const targets = body.isSelectAll ? products : body.productIds.map((id) => products.find((p) => p.id === id));
        const missing = body.isSelectAll ? -1 : targets.indexOf(undefined);
        if (missing >= 0) return fail(404, `Product ${body.productIds[missing]} not found`);
        const round2 = (x) => Math.round(x * 100) / 100;
        for (const p of targets) {
            if (body.convertMrpPriceToExclusive && p.isIncludeTax && Number(p.taxRate) > 0) {
                const factor = 100 / (100 + Number(p.taxRate));
                for (const r of [p, ...p.variants]) {
                    r.price = round2((Number(r.price) || 0) * factor);
                    r.mrp = round2((Number(r.mrp) || 0) * factor);
                }
            }
            p.taxRate = body.taxStatus === false ? 0 : body.taxRate;
            const rateIndex = GST_RATES.indexOf(p.taxRate);
            if (rateIndex >= 0) p.taxRateId = String(rateIndex + 1);
            p.isIncludeTax = Boolean(body.isIncludeTax);
            p.updatedAt = now();
        }
        state.bulkTaxUpdates = [...(state.bulkTaxUpdates || []), body];
        return ok({ updated: targets.length }, `Tax updated for ${targets.length} products`);
    }, auth);
    // The sample workbook: the columns the upload reads, one example row.
    router.get('/api/bulkupload/download', () => ({
        status: 200,
        text: workbook([
            ['item name', 'description', 'categoryName', 'MRP', 'Price', 'Rate Unit', 'taxRate (%)', 'hsnCode', 'Image url', 'barcode'],
            ['Toor Dal 1 kg', 'Unpolished', 'Staples', 160, 149, 'kg', 5, '0713', '', '8901234500012'],
        ]),
        headers: { 'content-type': 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
            'content-disposition': 'attachment; filename="sample.xlsx"' },
    }));

    // Batches
    router.post('/api/batch/create', (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        const found = productOf(ctx, body.productId);
        if (found.reply) return found.reply;
        if (body.variantId !== undefined && !found.record.variants.some((v) => v.id === body.variantId)) return fail(404, 'Variant not found');
        if (body.initialQuantity <= 0) return fail(400, 'initialQuantity must be above 0');
        const batch = {
            id: state.nextId('batches'), batchNumber: body.batchNumber ?? `B${state.nextId('batches')}`, productId: body.productId,
            variantId: body.variantId ?? null, addonId: null, expiryDate: body.expiryDate ?? null, manufacturingDate: body.manufacturingDate ?? null,
            purchasePrice: body.purchasePrice ?? null, initialQuantity: body.initialQuantity, availableQuantity: body.initialQuantity,
            reservedQuantity: 0, soldQuantity: 0, storeId: body.storeId, history: [{ id: 1, type: 'CREATED', quantity: body.initialQuantity, orderId: null, createdAt: now() }],
        };
        state.batches.push(batch);
        const { history, ...out } = batch;
        return ok(out, 'Batch created successfully');
    }, auth);
    router.get('/api/batch/byProduct', (ctx) => {
        const q = ctx.query;
        const refused = scope.store(ctx, state, q.storeId);
        if (refused) return refused;
        const found = productOf(ctx, q.productId);
        if (found.reply) return found.reply;
        const list = ofStore(state.batches, q.storeId).filter((b) => String(b.productId) === q.productId && (!q.variantId || String(b.variantId) === q.variantId)
            && (q.includeEmpty === 'true' || b.availableQuantity > 0)).map(({ history, ...b }) => b);
        return ok(list, 'Batches fetched');
    }, auth);
    router.get('/api/batch/expiring', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        const limit = Date.now() + Number(ctx.query.days) * 24 * 3600 * 1000;
        const list = ofStore(state.batches, ctx.query.storeId).filter((b) => b.expiryDate && Date.parse(b.expiryDate) < limit).map(({ history, ...b }) => b);
        return ok(list, 'Expiring batches');
    }, auth);
    router.get('/api/batch/:id/history', (ctx) => {
        const b = own(ctx, state.batches.find((x) => x.id === Number(ctx.params.id)), 'Batch');
        return b.reply ?? ok(b.record.history, 'Batch history');
    }, auth);
}

module.exports = { register, seed, BATCH_SALE_PRODUCT_ID, SERIAL_PRODUCT_ID };
