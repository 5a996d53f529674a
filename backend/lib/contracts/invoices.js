'use strict';
// Invoice settings and documents: the store's invoice templates, the settings save (a multipart form whose
// parts are all texts, images as file parts or empty texts) and the invoice rendering service.
const { t, nullable } = require('../schema');

const ORDER_TYPES = ['PICKUP', 'DINE_IN', 'DELIVERY', 'ZOMATO', 'SWIGGY', 'ZOMATO_DINE_IN', 'SWIGGY_DINE_IN', 'OTHERS',
    'APPOINTMENT', 'RETAIL', 'WHOLESALE'];

const FLAGS = ['showLogoUrl', 'enableWordWrap', 'enableA4Logo', 'showInvoiceQr', 'hideRupeeSymbol', 'hideCgstSgst',
    'hideMobileNumber', 'hideGstNumber', 'hideFSSAINumber', 'dontShowDecimal', 'autoPrint', 'headerNotesBelowAddressEnable',
    'enableLoyaltyDiscount', 'enableAdminPin', 'printLoyaltyDiscount', 'headerNoteBold', 'printInRegionalLanguage', 'onlyKot',
    'showPaymentStatus', 'hideOrderType', 'showBillStatus', 'showPaymentMethod', 'onlyBill', 'enableBillNo', 'enableKotNo',
    'belowFooterNotesBold', 'belowFooterNotesEnable', 'hideAmountReturned', 'hideAmountPaid', 'enableCashOnDelivery',
    'enableOnlinePayment', 'enablePoweredByKiravo', 'enableKotReset', 'enableBillReset', 'enableAlternateQrString',
    'enableTableOrdering'];
// Whole numbers the form writes in decimal.
const NUMBERS = ['kotNoSerial', 'storeBillSerial', 'billHeaderFontSize', 'qrSize', 'billNormalFontSize', 'billHeight'];
const TEXTS = ['footerText', 'paymentQrText', 'storeTermsAndCondition', 'defaultInvoiceFormat', 'bankDetails',
    'alternateMobile', 'headerNotesBelowAddress', 'adminPin', 'billNoPrefix', 'kotNoLabel', 'billNoLabel', 'kotNoPrefix',
    'printerBeepNumber', 'belowFooterNotes', 'alternateQrString', 'kotResetTime'];
const IMAGES = ['signatureImage', 'paymentQrImage', 'printStoreLogoUrl', 'a4logo'];

const file = t.obj({ filename: t.str, contentType: nullable(t.str), size: t.int }, { required: ['filename'] });

const settingsForm = t.obj({
    storeId: t.nonEmpty,
    ...Object.fromEntries(FLAGS.map((k) => [k, t.boolText])),
    ...Object.fromEntries(NUMBERS.map((k) => [k, t.intText])),
    ...Object.fromEntries(TEXTS.map((k) => [k, t.str])),
    // A picture, the stored path (kept) or empty text (removed).
    ...Object.fromEntries(IMAGES.map((k) => [k, t.anyOf(t.str, file)])),
    defaultOrderType: t.enum(...ORDER_TYPES),
    onlineStoreViewType: t.enum('list', 'grid'),
    thermalItemFieldSequence: t.text({ pattern: '^\\s*\\[' }),
}, { required: ['storeId'], closed: true });

const text = nullable(t.str);
const invoiceFormat = t.obj({ name: text, path: text, samplePath: text, image: text, status: nullable(t.bool), slug: text });

// The rendering service's query: invoiceId may be the bare key (an order without an invoice id).
const renderQuery = t.obj({
    invoiceId: t.str,
    slug: t.str,
    format: t.enum('a3', 'a4', 'a5', 'a6'),
    color: t.text({ pattern: '^[0-9A-Fa-f]{6}$' }),
    toolbar: t.boolText,
    enableButton: t.boolText,
}, { required: ['invoiceId', 'slug', 'format', 'color'], closed: true });

module.exports = {
    'GET /api/getAllInvoiceFormats': {
        op: 'getAllInvoiceFormats',
        query: t.obj({ storeId: t.nonEmpty, orderId: t.str }, { required: ['storeId'], closed: true }),
        // The server answers the bare list.
        reply: t.arr(invoiceFormat),
    },
    'POST /api/storeSetting/update/:storeId': {
        op: 'updateStoreSetting',
        body: settingsForm,
        data: t.obj({ storeId: t.str }, { required: ['storeId'] }),
    },
    'GET /api/export-pdf': { op: 'generateInvoiceUrlPdf', query: renderQuery },
    'GET /api/export-esc-bytes': { op: 'generateA4PrintInvoiceUrl', query: renderQuery },
};
