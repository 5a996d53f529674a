'use strict';
// The catalogue: products and variants, categories, units, price categories, GST and HSN, stock changes and
// history, bulk price, tax, stock and delete operations, the product spreadsheet and batches.
const { t } = require('../schema');
const r = require('../records');

const { form, q } = r;
const n = t.nullable;
const storeQuery = (props = {}, required = []) => t.obj({ storeId: t.str, ...props }, { required: ['storeId', ...required], closed: true });

// A unit id: the unit record's id as text (its number's digits or a UUID); none is null, "" in a form. A
// temporary id (negative) of a unit the server has not made yet never goes out.
const unitRef = t.anyOf(t.text({ pattern: '^(?!-)' }), t.null);
// An id the server gave.
const serverId = { type: 'integer', minimum: 1 };
// A variant inside a product's body: its unit as above; its id the server's, or none for a new one.
const innerVariant = (id) => t.obj({ id, unitId: unitRef });

// The keys of a product's add, update and stock-switch bodies; a form sends each as text.
const PRODUCT_KEYS = {
    id: form.int, name: t.str, description: t.any, productImage: form.file, product_image: form.file,
    productCategoryId: form.int, price: form.num, unit: form.num, unitName: form.text, purchasePrice: form.num,
    remark: form.text, unitId: unitRef, haveVariant: form.flag, storeId: t.str, currentStockCount: form.num,
    wantToManageStock: form.flag, isProductWiseStock: form.flag, mrp: form.num, productCategory: form.json(t.obj()),
    variants: form.json(t.arr(t.obj())), 'additionalImages[]': form.json(t.arr(t.str)), taxRate: form.num,
    taxRateId: form.text, hsnCode: form.text, barcode: form.text, additionalPrice: form.text,
    canOverallDiscountApply: form.flag, hideFromMainMenu: form.flag, isIncludeTax: form.flag,
    addons: form.json(t.arr(t.any)), tags: form.text, lowStockAlertQty: form.num, isPerishable: form.flag,
    shelfLife: form.int, requiresSerialNumber: form.flag, allowBatchSelection: form.flag,
    warrantyPeriodMonths: form.int, warrantyType: form.text, trackIMEI: form.flag, trackMACAddress: form.flag,
    serialNumberFormat: form.text, batchTrackingEnabled: form.flag,
};
// An edit (and the stock switch) names its product by the path and always carries the product's store.
const productBody = t.obj({
    ...PRODUCT_KEYS, id: t.anyOf(serverId, t.text({ pattern: '^[1-9]\\d*$' })), storeId: t.nonEmpty,
    variants: form.json(t.arr(innerVariant(n(serverId)))),
}, { required: ['name', 'storeId'], closed: true });
// A creation carries no id (null, "" in a form, or none): the server gives it; nor do its new variants.
const noId = t.anyOf(t.null, r.empty);
const newProductBody = t.obj({
    ...PRODUCT_KEYS, id: noId, variants: form.json(t.arr(innerVariant(t.null))),
}, { required: ['name', 'storeId'], closed: true });

// A variant's add and update bodies.
const VARIANT_KEYS = {
    id: n(t.int), name: t.str, barcode: r.text, description: r.text, productId: t.int, price: n(t.num), unit: n(t.num),
    purchasePrice: n(t.num), unitId: unitRef, mrp: n(t.num), unitDetails: n(t.obj()), additionalPrice: r.text,
    addons: t.arr(t.obj({ addonId: t.int, variantPrice: n(t.num) }, { required: ['addonId'], closed: true })),
    wantToManageStock: n(t.bool), currentStockCount: n(t.num),
};

const page = { page: q.int, pageSize: q.int };
const priceItem = t.obj({ productId: t.int, variantId: t.int, price: t.num, mrp: t.num, purchasePrice: t.num },
    { required: ['productId'], closed: true });

module.exports = {
    // --- products -------------------------------------------------------------------------------
    'GET /api/product': {
        op: 'getProductList',
        query: storeQuery({
            ...page, date: t.str, productCategoryId: q.optInt, selectedMenu: q.int, keyword: t.str, barcode: t.str,
            isForce: q.bool,
        }, ['page', 'pageSize']),
        data: r.paged(r.product),
    },
    'GET /api/product/getProductById/:id': { op: 'getProductById', query: t.obj({}, { closed: true }), data: r.product },
    'POST /api/product/getProductsByIds': {
        op: 'getProductByIdList',
        body: t.obj({ 'ids[]': t.arr(t.intText) }, { required: ['ids[]'], closed: true }),
        data: t.arr(r.product),
    },
    'GET /api/product/searchSuperCatalog': {
        op: 'getSearchCatalogProduct',
        query: t.obj({ searchQuery: t.str, ...page }, { required: ['searchQuery', 'page', 'pageSize'], closed: true }),
        data: r.paged(t.obj({ product_name: r.text, pack_quantity: n(t.int), pack_size: n(t.int) })),
    },
    'POST /api/product': { op: 'addProduct', body: newProductBody, data: r.product },
    'PUT /api/product/:id': { op: 'editProduct', body: productBody, data: r.product },
    'DELETE /api/product/:id': { op: 'deleteProduct', body: t.null, data: t.any },
    'PUT /api/product/changeFav/:id': {
        op: 'changeFavoriteById',
        body: t.obj({ isFavorite: t.bool }, { required: ['isFavorite'], closed: true }),
        data: r.product,
    },
    'PUT /api/product/changeSortOrder/:id': {
        op: 'changeProductSortOrder',
        body: t.obj({ sortOrder: t.int }, { required: ['sortOrder'], closed: true }),
    },
    'POST /api/product/changeOutOfStock/:id': {
        op: 'updateStockStatus',
        body: t.obj({ isOutOfStock: t.bool }, { required: ['isOutOfStock'], closed: true }),
    },
    'POST /api/product/bulkDeleteProduct': {
        op: 'bulkDeleteProduct',
        body: t.obj({ productIds: t.arr(t.int), isDeleteAll: t.bool, storeId: t.str },
            { required: ['productIds', 'isDeleteAll', 'storeId'], closed: true }),
        data: t.obj({ deleted: t.int }, { required: ['deleted'] }),
    },
    'POST /api/product/bulkUpdateOrResetStock': {
        op: 'bulkUpdateOrResetStock',
        body: t.obj({
            stockValue: t.num, type: t.enum('change', 'reset'), stockAddedOn: t.str, isSelectAll: t.bool, wantToManageStock: t.bool,
            storeId: t.str, productIds: t.arr(t.int),
        }, { required: ['stockValue', 'type', 'stockAddedOn', 'isSelectAll', 'wantToManageStock', 'storeId'], closed: true }),
    },
    'POST /api/product/getLowStockAlertProducts': {
        op: 'getLowStockProduct',
        body: t.obj({ storeId: t.str }, { required: ['storeId'], closed: true }),
        data: t.obj({ products: t.arr(r.product), lowStockAlert: t.num }, { required: ['products', 'lowStockAlert'] }),
    },
    'POST /api/product/bulkUpdatePrices': {
        op: 'bulkUpdatePrices',
        body: t.obj({
            applyToAll: t.enum(true), isSelectAll: t.enum(true), isSelectAllVariants: t.enum(true),
            items: t.arr(priceItem, { minItems: 1, maxItems: 500 }), price: t.num, mrp: t.num, purchasePrice: t.num,
            adjustPercent: t.num, adjustAmount: t.num,
            adjustFields: t.arr(t.enum('price', 'mrp', 'purchasePrice'), { minItems: 1, uniqueItems: true }),
            storeId: t.nonEmpty,
        }, { closed: true }),
        data: t.obj({ updated: t.int }, { required: ['updated'] }),
    },
    'POST /api/product/bulkTaxUpdate': {
        op: 'bulkTaxStatusUpdate',
        body: t.obj({
            isSelectAll: t.bool, storeId: t.nonEmpty, productIds: t.arr(t.int, { maxItems: 5000, uniqueItems: true }),
            taxStatus: t.bool, taxRate: t.num, isIncludeTax: t.bool, convertMrpPriceToExclusive: t.bool,
        }, { required: ['isSelectAll', 'taxStatus', 'taxRate', 'isIncludeTax', 'convertMrpPriceToExclusive'], closed: true }),
        data: t.obj({ updated: t.int }, { required: ['updated'] }),
    },

    // --- variants -------------------------------------------------------------------------------
    // A new variant carries no id (the server gives it) and names a product the server made.
    'POST /api/variant': {
        op: 'addVariant',
        body: t.obj({ ...VARIANT_KEYS, id: t.null, productId: serverId }, { required: ['name', 'productId'], closed: true }),
        data: r.variant,
    },
    // The path names the variant; its product stays.
    'PUT /api/variant/:id': {
        op: 'editVariant',
        body: t.obj({ ...VARIANT_KEYS, productId: n(t.int) }, { required: ['name'], closed: true }),
        data: r.variant,
    },
    'DELETE /api/variant/:id': { op: 'deleteVariant', body: t.null },

    // --- categories -----------------------------------------------------------------------------
    'GET /api/productCategory': {
        op: 'getProductCategory',
        query: storeQuery({ ...page, selectedMenu: q.int }, ['page', 'pageSize']),
        data: r.paged(r.category),
    },
    'POST /api/productCategory': {
        op: 'addProductCategory',
        body: t.obj({
            id: n(t.int), name: t.str, image: t.any, storeId: t.str, sortOrder: n(t.int), productCount: n(t.int),
            additionalPriceCategories: n(t.arr(t.str)), createdAt: r.text, updatedAt: r.text, deletedAt: t.any,
        }, { required: ['name', 'storeId'], closed: true }),
        data: r.category,
    },
    'PUT /api/productCategory/:id': {
        op: 'editCategory',
        body: t.obj({ name: t.str }, { required: ['name'], closed: true }),
        data: r.category,
    },
    'DELETE /api/productCategory/:id': { op: 'deleteCategory', body: t.null },

    // --- units ----------------------------------------------------------------------------------
    'GET /api/unit/store': { op: 'getUnitList', query: storeQuery(page, ['page', 'pageSize']), data: t.arr(r.unit) },
    'GET /api/unit/compatible': {
        op: 'getUnitCompatible',
        query: storeQuery({ productId: q.int, variantId: q.int }, ['productId']),
        data: t.arr(r.unit),
    },
    'GET /api/unit/convert': {
        op: 'getUnitConvert',
        query: t.obj({ quantity: q.num, fromUnit: t.nonEmpty, toUnit: t.nonEmpty },
            { required: ['quantity', 'fromUnit', 'toUnit'], closed: true }),
        data: t.obj({ quantity: t.num, fromUnit: t.str, toUnit: t.str, result: t.num }, { required: ['result'] }),
    },
    'POST /api/unit': {
        op: 'addUnit',
        body: t.obj({ unit_name: t.nonEmpty, unit: t.numText, storeId: t.str, category: t.nonEmpty, base_unit_id: t.nonEmpty },
            { required: ['unit_name', 'unit', 'storeId'], closed: true }),
        data: r.unit,
    },
    'PUT /api/unit/:id': {
        op: 'updateUnit',
        body: t.obj({ unit_name: t.nonEmpty, unit: t.numText, category: t.str, base_unit_id: t.nonEmpty },
            { required: ['unit_name', 'unit'], closed: true }),
        data: r.unit,
    },
    'DELETE /api/unit/:id': { op: 'deleteUnit', body: t.null },

    // --- price categories -----------------------------------------------------------------------
    'GET /api/additionalPriceCategory/getall': {
        op: 'getAllPriceCategory', query: storeQuery(), data: t.arr(r.priceCategory),
    },
    'POST /api/additionalPriceCategory/add': {
        op: 'addPriceCategory',
        body: t.obj({ storeId: t.str, name: t.nonEmpty, discription: r.text }, { required: ['storeId', 'name', 'discription'], closed: true }),
        data: r.priceCategory,
    },
    // Both the edit and the switch on or off come here.
    'PUT /api/additionalPriceCategory/edit': {
        op: 'editPriceCategory',
        body: t.obj({
            id: t.id, name: r.text, discription: r.text, status: t.enum('ACTIVE', 'INACTIVE'), storeId: t.str,
            createdAt: r.text, updatedAt: r.text, deletedAt: r.text,
        }, { required: ['id', 'storeId'], closed: true }),
        data: r.priceCategory,
    },
    'DELETE /api/additionalPriceCategory/delete': {
        op: 'deletePriceCategory',
        query: t.obj({ storeId: t.str, id: q.int }, { required: ['storeId', 'id'], closed: true }),
        body: t.null,
    },

    // --- GST and HSN ----------------------------------------------------------------------------
    'GET /api/gst': { op: 'getAllGST', query: t.obj({}, { closed: true }), data: t.arr(r.gst) },
    'GET /api/hsn': {
        op: 'searchHsn',
        query: t.obj({ ch: t.str, ...page }, { required: ['ch', 'page', 'pageSize'], closed: true }),
        data: r.paged(t.obj({ hsnCode: t.str, hsnDescription: t.str }, { required: ['hsnCode', 'hsnDescription'] })),
    },

    // --- stock ----------------------------------------------------------------------------------
    'POST /api/stock': {
        op: 'updateStockValue',
        body: t.obj({
            stockCount: t.num, storeId: t.str, productId: t.int, stockAddedOn: t.str, type: t.enum('ADD', 'REMOVE'),
            variantId: t.int,
            // The batch part of a product's stock change: the chosen batch, or a new one.
            batchData: t.obj({
                enableBatchTracking: t.enum(true), batchId: t.int, batchNumber: t.nonEmpty, expiryDate: t.date,
                manufacturingDate: t.date, purchasePrice: t.num,
            }, { required: ['enableBatchTracking'], closed: true }),
        }, { required: ['stockCount', 'storeId', 'productId', 'stockAddedOn', 'type'], closed: true }),
        data: t.obj({ currentStockCount: t.num }, { required: ['currentStockCount'] }),
    },
    // The caller's body: {items: [{productId, stockCount}]} or the variant form {stockDataMap: {"<product>-<variant>": {stockCount}}}.
    'POST /api/stock/update-bulk': {
        op: 'updateBulkStockValue',
        body: t.anyOf(
            t.obj({ storeId: t.str, items: t.arr(t.obj({ productId: t.int, stockCount: t.num }, { required: ['productId', 'stockCount'] })) },
                { required: ['items'] }),
            t.obj({
                storeId: t.str,
                stockDataMap: t.obj({}, { extra: { patternProperties: { '^\\d+-\\d+$': t.obj({ stockCount: t.num }, { required: ['stockCount'] }) }, additionalProperties: false } }),
            }, { required: ['stockDataMap'] }),
        ),
        data: t.obj({ updated: t.int }, { required: ['updated'] }),
    },
    'GET /api/stock/getStockHistoryByProductIdVariantId': {
        op: 'getStockHistory',
        query: t.obj({
            productId: q.int, variantId: q.int, addonId: q.int, period: t.str, startDate: q.optDate, endDate: q.optDate,
            ...page, storeId: t.str,
        }, { required: ['period', 'page', 'pageSize'], closed: true }),
        data: r.paged(t.obj({
            id: t.int, currentStockCount: t.num, stockCount: t.num, type: t.str, stockAddedOn: r.text,
            product: n(t.obj({ id: t.int, name: t.str })), variant: n(t.obj({ id: t.int, name: t.str })),
            purchaseId: n(t.int), orderId: n(t.int),
        }, { required: ['id', 'type'] })),
    },

    // --- spreadsheet ----------------------------------------------------------------------------
    'POST /api/bulkupload': {
        op: 'uploadInventory',
        body: t.obj({ storeId: t.str, file: t.obj({ filename: t.str }, { required: ['filename'] }) },
            { required: ['storeId', 'file'], closed: true }),
        data: t.arr(r.product),
    },
    'GET /api/bulkupload/download': { op: 'downloadSampleFile' },

    // --- batches --------------------------------------------------------------------------------
    'POST /api/batch/create': {
        op: 'createBatch',
        body: t.obj({
            productId: t.int, initialQuantity: t.num, storeId: t.str, variantId: t.int, batchNumber: t.nonEmpty,
            expiryDate: t.date, manufacturingDate: t.date, purchasePrice: t.num,
        }, { required: ['productId', 'initialQuantity', 'storeId'], closed: true }),
        data: r.batch,
    },
    'GET /api/batch/byProduct': {
        op: 'getBatchesByProduct',
        query: storeQuery({ productId: q.int, variantId: q.int, includeEmpty: q.bool }, ['productId']),
        data: t.arr(r.batch),
    },
    'GET /api/batch/expiring': {
        op: 'getExpiringBatches', query: storeQuery({ days: q.int }, ['days']), data: t.arr(r.batch),
    },
    'GET /api/batch/:id/history': {
        op: 'getBatchHistory',
        query: t.obj({}, { closed: true }),
        data: t.arr(t.obj({ id: n(t.int), type: r.text, quantity: t.any, orderId: n(t.int), createdAt: r.text,
            batchId: n(t.int), purchaseId: n(t.int), notes: r.text })),
    },
};
