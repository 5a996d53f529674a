'use strict';
// Purchases (create, edit, delete, one by id, the list by period) and supplier bill reading (upload, the bill
// list, one bill, its edit, retry and approval into a purchase, product and supplier look-ups, mapping feedback).
// "POST /api/uploadFiles" is the shared file upload's.
const { t } = require('../schema');
const r = require('../records');

const { q } = r;
const n = t.nullable;
const PERIODS = ['thisMonth', 'lastMonth', 'today', 'lastThreeMonths', 'lastWeek', 'lastYear', 'lastSixMonths'];
const ymd = t.text({ pattern: '^\\d{4}-\\d{2}-\\d{2}$' });

const LINE = {
    productName: t.str, productId: t.int, variantId: n(t.int), quantity: t.int, taxRate: t.text({ pattern: '^\\d+(\\.\\d+)?$' }),
    mrp: n(t.num), purchasePrice: n(t.num), totalPrice: n(t.num), hsn_sac: n(t.str), batchNumber: t.nonEmpty,
    expiryDate: ymd, manufacturingDate: ymd, serialNumbers: t.arr(t.str, { minItems: 1 }),
};
const lineOf = (extra = {}) => t.obj({ ...LINE, ...extra },
    { required: ['productName', 'productId', 'variantId', 'quantity', 'taxRate', 'mrp', 'purchasePrice', 'totalPrice', 'hsn_sac'], closed: true });

// The 22 keys every purchase body carries (the edit adds "purchaseId").
const PAYLOAD = {
    supplierId: t.str, totalItemsAmount: t.num, itemsAmount: t.num, totalTaxAmount: t.num, amountPaid: t.num,
    totalItems: t.int, discount: t.num, discountValue: n(t.num), discountType: t.enum('amount', 'percentage'),
    products: t.arr(lineOf()), otherCharges: t.arr(t.obj({ name: t.str, amount: t.num }, { required: ['name', 'amount'], closed: true })),
    paymentMode: t.str, remark: t.str, purchaseDate: ymd, originalInvoiceNumber: n(t.str), purchaseInvoiceNumber: n(t.str),
    attachment: n(t.str), storeId: t.str, referenceNo: t.null, additionalImages: t.null, itemTotal: n(t.num), totalTax: n(t.num),
};
const payload = (extra = {}) => t.obj({ ...PAYLOAD, ...extra }, { required: [...new Set([...Object.keys(PAYLOAD), ...Object.keys(extra)])], closed: true });

const storeOnly = t.obj({ storeId: t.str }, { required: ['storeId'], closed: true });
const bill = t.obj({
    id: t.int, storeId: t.str, fileName: t.str, filePath: t.str,
    status: t.enum('PENDING', 'PROCESSING', 'COMPLETED', 'FAILED', 'APPROVED', 'REJECTED'),
    parsedData: n(t.obj({ items: t.arr(t.obj()), totals: t.obj() })), purchaseId: n(t.int), errorMessage: r.text,
    createdAt: t.dateTime, userEdits: t.obj(),
}, { required: ['id', 'fileName', 'filePath', 'status', 'createdAt'] });
// The bill editor's edits: its lines (ids as digit texts, "0" for a line not mapped yet; no variant key for a
// line without one) and its three totals.
const digits = t.text({ pattern: '^\\d+$' });
const billEdits = t.obj({
    parsedData: t.obj({
        items: t.arr(t.obj({ name: t.str, productId: digits, variantId: digits, quantity: t.int, unit_price: t.num, tax_rate: t.num },
            { required: ['name', 'productId', 'quantity', 'unit_price', 'tax_rate'], closed: true })),
        totals: t.obj({ total_taxable_amount: t.num, total_tax_amount: t.num, total_amount: t.num },
            { required: ['total_taxable_amount', 'total_tax_amount', 'total_amount'], closed: true }),
    }, { required: ['items', 'totals'], closed: true }),
}, { required: ['parsedData'], closed: true });
const similarProduct = t.obj({ productId: t.int, variantId: n(t.int), productName: t.str, variantName: r.text, confidence: t.num },
    { required: ['productId', 'productName'] });

module.exports = {
    // --- purchases ------------------------------------------------------------------------------
    'POST /api/purchase': { op: 'createPurchase', body: payload(), data: r.purchase },
    'PUT /api/purchase/edit': { op: 'editPurchase', body: payload({ purchaseId: t.text({ pattern: '^\\d+$' }) }), data: r.purchase },
    'DELETE /api/purchase/:id': { op: 'deletePurchase', query: t.obj({}, { closed: true }), body: t.null },
    'GET /api/purchase/:id': { op: 'getPurchaseById', query: t.obj({}, { closed: true }), data: r.purchase },
    'GET /api/purchase': {
        op: 'getAllPurchaseByStoreId',
        query: t.obj({ storeId: t.str, page: q.int, pageSize: q.int, keyword: t.nonEmpty, period: t.enum(...PERIODS) },
            { required: ['storeId', 'page', 'pageSize'], closed: true }),
        data: t.obj({
            totalPages: t.int, currentPage: t.int, totalPeriodCount: t.num, totalPeriodAmount: t.num,
            data: t.obj({}, { extra: { additionalProperties: t.arr(r.purchase) } }),
        }, { required: ['totalPages', 'currentPage', 'totalPeriodCount', 'totalPeriodAmount', 'data'] }),
    },

    // --- supplier bill reading ------------------------------------------------------------------
    'POST /api/purchase/upload-purchase-ai': {
        op: 'uploadBills',
        query: storeOnly,
        body: t.obj({ storeId: t.str }, {
            required: ['storeId'],
            extra: { patternProperties: { '^files\\[\\d+\\]$': t.obj({ filename: t.str }, { required: ['filename'] }) }, additionalProperties: false },
        }),
        data: t.obj({ bills: t.arr(t.obj({ id: t.int, fileName: t.str, status: t.str }, { required: ['id', 'fileName', 'status'] })) },
            { required: ['bills'] }),
    },
    'GET /api/purchase/parsed-bills': {
        op: 'getParsedBills',
        query: t.obj({
            storeId: t.str, page: q.int, limit: q.int,
            status: t.enum('PENDING', 'PROCESSING', 'COMPLETED', 'FAILED', 'APPROVED', 'REJECTED'), keyword: t.nonEmpty,
        }, { required: ['storeId', 'page', 'limit'], closed: true }),
        data: t.obj({ bills: t.arr(bill), pagination: t.obj({ total: t.int, page: t.int, totalPages: t.int }, { required: ['total', 'totalPages'] }) },
            { required: ['bills', 'pagination'] }),
    },
    'GET /api/purchase/parsed-bills/:id': { op: 'getParsedBillById', query: storeOnly, data: bill },
    'PUT /api/purchase/parsed-bills/:id': { op: 'updateParsedBill', query: storeOnly, body: billEdits, data: bill },
    'DELETE /api/purchase/parsed-bills/:id': { op: 'deleteParsedBill', query: storeOnly, body: t.null },
    'POST /api/purchase/parsed-bills/:id/retry': {
        op: 'retryProcessing',
        query: storeOnly,
        body: t.obj({}, { closed: true }),
        data: t.obj({ id: t.int, status: t.str }, { required: ['id', 'status'] }),
    },
    'POST /api/purchase/parsed-bills/:id/approve': {
        op: 'approveAndCreatePurchase', creates: true,
        query: storeOnly,
        // The lines mapped to a product of another name carry that name too.
        body: payload({ products: t.arr(lineOf({ mappedProductName: t.str, mappedVariantName: t.str })) }),
        data: t.obj({ purchase: r.purchase, bill }, { required: ['purchase', 'bill'] }),
    },
    'GET /api/purchase/parsed-bills/:id/smart-suggestions': {
        op: 'getSmartSuggestions',
        query: t.obj({
            itemName: t.str, supplierId: t.str, limit: q.int, includeAnalysis: q.bool, storeId: t.str, itemPrice: q.num,
            itemQuantity: q.int,
        }, { required: ['itemName', 'supplierId', 'limit', 'includeAnalysis', 'storeId', 'itemQuantity'], closed: true }),
        data: t.obj({
            billId: t.str, itemName: t.str, supplierId: t.str, analysis: t.obj(),
            suggestions: t.arr(t.obj({ productId: t.int, variantId: n(t.int), productName: t.str, variantName: r.text, confidence: t.int,
                reasons: t.arr(t.str), matching: t.obj() }, { required: ['productId', 'productName', 'confidence'] })),
        }, { required: ['suggestions'] }),
    },
    'GET /api/purchase/similar-products': {
        op: 'findSimilarProducts',
        query: t.obj({ itemName: t.str, supplierId: t.str, limit: q.int, storeId: t.str },
            { required: ['itemName', 'supplierId', 'limit', 'storeId'], closed: true }),
        data: t.arr(similarProduct),
    },
    'POST /api/suppliers/similar-suppliers': {
        op: 'findSimilarSuppliers',
        query: storeOnly,
        body: t.obj({ supplierData: t.obj(), limit: t.int }, { required: ['supplierData', 'limit'], closed: true }),
        data: t.arr(t.obj({ id: t.str, name: t.str, confidence: t.num }, { required: ['id', 'name', 'confidence'] })),
    },
    'POST /api/purchase/mapping-feedback': {
        op: 'recordMappingFeedback',
        query: storeOnly,
        body: t.obj({
            billId: t.str, supplierId: t.str, billItemName: t.str, correctedProductId: t.int, correctedVariantId: n(t.int),
            suggestedProductId: t.int, suggestedVariantId: n(t.int), suggestionConfidence: t.int,
            feedbackType: t.enum('accepted', 'corrected'), reason: t.nonEmpty,
        }, { required: ['billId', 'supplierId', 'billItemName', 'correctedProductId', 'correctedVariantId', 'suggestedProductId',
            'suggestedVariantId', 'suggestionConfidence', 'feedbackType'], closed: true }),
    },
};
