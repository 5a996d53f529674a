'use strict';
// Schemas shared by the catalogue, stock, add-on, purchase and contact contracts: the records the client
// reads strictly, and the value forms of bodies that travel either as JSON or as multipart text fields.

const { t } = require('./schema');

const n = t.nullable;
const empty = { type: 'string', maxLength: 0 };

// A value of a body that may be JSON (typed) or a multipart form (every value text; null sent as "").
const form = {
    num: t.anyOf(t.num, t.numText, empty, t.null),
    int: t.anyOf(t.int, t.intText, empty, t.null),
    flag: t.anyOf(t.bool, t.boolText, empty, t.null),
    text: n(t.str),
    // A list or object sent as such, or as its JSON text in a form.
    json: (schema) => t.anyOf(schema, t.str, t.null),
    // A file part of a form, or the text a JSON body carries in its place.
    file: t.anyOf(t.obj({ filename: t.str }, { required: ['filename'] }), t.str, t.null),
};

// Query values: texts; an optional one may come empty (a null the client put into the query).
const q = {
    int: t.intText,
    num: t.numText,
    optInt: t.text({ pattern: '^(-?\\d+)?$' }),
    optNum: t.text({ pattern: '^(-?\\d+(\\.\\d+)?)?$' }),
    bool: t.boolText,
    optBool: t.text({ enum: ['true', 'false', ''] }),
    text: t.str,
    // yyyy-MM-dd, or empty.
    optDate: t.text({ pattern: '^(\\d{4}-\\d{2}-\\d{2}.*)?$' }),
};

const text = n(t.str);

const unit = t.obj({
    id: t.str, unit_name: text, storeId: text, unit: t.num, createdAt: text, updatedAt: text,
    category: text, base_unit_id: text,
}, { required: ['id', 'unit_name'] });

const category = t.obj({
    id: t.int, name: text, storeId: text, sortOrder: n(t.int), productCount: n(t.int),
    additionalPriceCategories: n(t.arr(t.str)), createdAt: text, updatedAt: text,
}, { required: ['id', 'name'] });

const gst = t.obj({ id: text, gst_name: text, gst_alt_name: text, gst_value: t.num }, { required: ['id', 'gst_value'] });

const variant = t.obj({
    id: t.int, productId: t.int, name: text, description: text, status: text, price: n(t.num), purchasePrice: n(t.num),
    mrp: n(t.num), unit: n(t.num), barcode: text, unitId: text, addons: t.arr(t.obj()), additionalPrice: text,
    wantToManageStock: t.bool, currentStockCount: n(t.num), unitDetails: n(unit), createdAt: text, updatedAt: text,
}, { required: ['id', 'productId'] });

const product = t.obj({
    id: t.int, name: text, status: text, haveVariant: t.bool, storeId: text, createdAt: text, updatedAt: text,
    barcode: text, hsnCode: text, unitId: text, taxRateId: text, canOverallDiscountApply: t.bool,
    hideFromMainMenu: t.bool, isIncludeTax: t.bool, productCategoryId: t.int, price: n(t.num), mrp: n(t.num),
    unit: n(t.num), taxRate: n(t.num), currentStockCount: n(t.num), isOutOfStock: t.bool, isStockDailyWise: t.bool,
    wantToManageStock: t.bool, isFavorite: t.bool, isProductWiseStock: t.bool, productCategory: n(category),
    unitDetail: n(unit), gst: n(gst), variants: t.arr(variant), gallery: t.arr(t.obj()), addons: t.arr(t.obj()),
    additionalPrice: text, purchasePrice: n(t.num), warrantyType: text, serialNumberFormat: text,
}, { required: ['id', 'name', 'storeId', 'variants'] });

const priceCategory = t.obj({
    id: t.int, name: text, discription: text, status: t.enum('ACTIVE', 'INACTIVE'), storeId: text,
    createdAt: text, updatedAt: text, deletedAt: text,
}, { required: ['id', 'name', 'status'] });

const batch = t.obj({
    id: t.int, batchNumber: text, productId: t.int, variantId: n(t.int), addonId: n(t.int), expiryDate: text,
    manufacturingDate: text, purchasePrice: n(t.num), initialQuantity: t.num, availableQuantity: t.num,
    reservedQuantity: t.num, soldQuantity: t.num, storeId: text,
}, { required: ['id', 'productId', 'availableQuantity', 'storeId'] });

const serialNumber = t.obj({
    id: t.int, serialNumber: t.str, productId: t.int, variantId: n(t.int), batchId: n(t.int), storeId: t.str,
    status: t.str, imei: text, macAddress: text, purchasePrice: n(t.num), batch: n(t.obj({ id: t.int, batchNumber: text })),
}, { required: ['id', 'serialNumber', 'productId', 'storeId', 'status'] });

const addon = t.obj({
    id: t.int, name: t.str, price: n(t.num), taxRate: n(t.num), storeId: t.str, isIncludeTax: t.bool, isActive: t.bool,
    addOnCategoryId: n(t.int), minQty: n(t.int), maxQty: n(t.int), wantToManageStock: t.bool, stockQty: n(t.num),
    currentStockCount: n(t.num), lowStockAlertQty: n(t.num), hsnCode: text,
}, { required: ['id', 'name', 'storeId'] });

const addonCategory = t.obj({
    id: t.int, name: t.str, storeId: t.str, displayOrder: n(t.int), isActive: t.bool,
}, { required: ['id', 'name', 'storeId'] });

const otherCharge = t.obj({
    id: t.str, storeId: t.str, name: t.str, value: t.num, type: t.enum('fixed', 'percentage'), enabled: t.bool,
    autoApply: t.bool, applyAccordingToCustomerType: t.bool, customerTypes: t.arr(t.str), taxRate: t.num,
    isTaxable: t.bool, createdAt: text, updatedAt: text,
}, { required: ['id', 'storeId', 'name', 'value', 'type', 'enabled'], closed: true });

const loyaltyScheme = t.obj({
    id: t.int, name: text, discountValue: t.num, discountType: t.str, maximumDiscountAmount: n(t.num),
    minimumAmountForDiscount: n(t.num), storeId: text, type: t.enum('REPEAT', 'ALL'), expiryDate: text, repeatCycle: n(t.int),
    discountTC: text, status: text,
}, { required: ['id', 'discountValue', 'discountType', 'type'] });

const customer = t.obj({
    id: t.int, name: text, email: text, mobile: text, storeId: text, createdAt: text, createdByName: text,
    editedByName: text, updatedAt: text, orderCount: n(t.int), dueAmount: t.num, addressLine1: text, addressLine2: text,
    gstNumber: text, isRepeated: n(t.bool), lastOrderTimeAgo: text, birthday: text, deviceToken: text, type: text,
    createdById: n(t.int), editedById: n(t.int), tags: text, gender: text, anniversary: text,
}, { required: ['id', 'name', 'mobile', 'dueAmount'] });

const customerDue = t.obj({
    id: t.int, customerId: t.int, orderId: n(t.int), paymentId: text, paymentMethod: text, amount: t.num, type: text,
    note: text, createdAt: text, updatedAt: text, billNo: text, orderModel: n(t.obj()),
}, { required: ['id', 'customerId', 'amount'] });

const supplier = t.obj({
    id: t.str, dueAmount: n(t.num), purchaseAmount: n(t.num), openingBalance: n(t.num), purchaseCount: n(t.int),
    name: t.str, mobile: t.str, storeId: text, email: t.str, remark: text, companyName: text, pan: text,
    billAddress: text, status: text, gst: text, addressLine1: text, addressLine2: text, pincode: text, city: text,
    state: text, orderCount: n(t.int), createdAt: n(t.dateTime), updatedAt: n(t.dateTime),
}, { required: ['id', 'name', 'mobile', 'email'] });

const supplierDue = t.obj({
    id: t.int, storeId: t.str, amount: t.num, type: t.enum('CREDIT', 'DEBIT'), purchaseId: n(t.int),
    paymentMethod: t.str, remark: text, attachment: text, supplierId: t.str, createdAt: t.str, updatedAt: t.str,
    deletedAt: text,
}, { required: ['id', 'storeId', 'amount', 'type', 'paymentMethod', 'supplierId', 'createdAt', 'updatedAt'] });

// A stored purchase as the list and the by-id read give it.
const purchase = t.obj({
    id: t.int, amount: n(t.num), amountPaid: n(t.num), discount: n(t.num), discountValue: n(t.num), discountType: text,
    items: t.arr(t.obj({ productName: text, productId: t.int, variantId: n(t.int), quantity: t.int, taxRate: t.str })),
    otherCharges: t.arr(t.obj({ name: text, amount: n(t.num) })), paymentMode: text, supplierId: text, remark: text,
    purchaseDate: text, originalInvoiceNumber: text, purchaseInvoiceNumber: text, attachment: text, storeId: text,
    referenceNo: text, createdById: n(t.int), createdByName: text, editedById: n(t.int), editedByName: text,
    createdAt: text, updatedAt: text, deletedAt: text, supplier: n(t.obj({ id: text, name: text, dueAmount: n(t.num) })),
    itemTotal: t.any, totalTax: t.any,
}, { required: ['id', 'amount', 'items', 'storeId'] });

// One page of records under "data" with the paging figures.
const paged = (item) => t.obj({ totalItems: t.int, data: t.arr(item), totalPages: t.int, currentPage: t.int },
    { required: ['data', 'totalPages', 'currentPage'] });

module.exports = {
    form, q, text, empty, unit, category, gst, variant, product, priceCategory, batch, serialNumber, addon, addonCategory,
    otherCharge, loyaltyScheme, customer, customerDue, supplier, supplierDue, purchase, paged,
};
