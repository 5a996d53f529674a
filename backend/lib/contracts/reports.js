'use strict';
// Sales figures, the Z-report, report types and downloads, the daily report schedule and a staff member's
// orders.
const { t, nullable } = require('../schema');

const day = t.text({ pattern: '^\\d{4}-\\d{2}-\\d{2}$' });
const storeId = t.nonEmpty;
const pageText = t.text({ pattern: '^[1-9]\\d*$' });

// The dashboard filters, each a comma-joined list.
const filters = {
    customerType: t.text({ pattern: '^[^,]+(,[^,]+)*$' }),
    paymentMethods: t.text({ pattern: '^[^,]+(,[^,]+)*$' }),
    categoryIds: t.text({ pattern: '^\\d+(,\\d+)*$' }),
    productKeys: t.text({ pattern: '^\\d+(\\$\\$\\d+)?(,\\d+(\\$\\$\\d+)?)*$' }),
};
const paging = { page: pageText, pageSize: pageText };

// A missing "storeId" is the store check's 400, not the schema's.
const query = (props, required) => t.obj(props, { required: required.filter((k) => k !== 'storeId'), closed: true });

const slot = t.obj({ count: t.int, total: t.num }, { required: ['count', 'total'], closed: true });
const slots = t.obj({}, { extra: { additionalProperties: slot } });
const figures = (prefix) => Object.fromEntries(['Sale', 'SaleCount', 'Expense', 'ExpenseCount', 'Purchase', 'PurchaseCount', 'Profit']
    .map((k) => [`${prefix}${k}`, k.endsWith('Count') ? t.int : t.num]));
const series = (label, value, withCount = true) => t.arr(t.obj(
    { [label]: t.str, [value]: t.num, ...(withCount ? { count: t.int } : {}) },
    { required: [label, value, ...(withCount ? ['count'] : [])], closed: true }));
const salesDataKeys = {
    ...figures('today'), ...figures('yesterday'), ...figures('last7Days'), ...figures('last30Days'), ...figures('total'),
    monthWiseSaleData: series('month', 'sale'), monthWiseExpenseData: series('month', 'expense'),
    monthWisePurchaseData: series('month', 'purchase'), monthWiseProfitData: series('month', 'profit', false),
    yearWiseSaleData: series('year', 'sale'), yearWiseExpenseData: series('year', 'expense'),
    yearWisePurchaseData: series('year', 'purchase'), yearWiseProfitData: series('year', 'profit', false),
};

const amountPair = (countKey) => t.obj({ [countKey]: t.int, amount: t.num }, { required: [countKey, 'amount'], closed: true });
const nameToAmount = t.obj({}, { extra: { additionalProperties: t.num } });
const billingKeys = ['orderCount', 'grossSales', 'itemsDiscount', 'ordersDiscount', 'taxableValue', 'netSales', 'cgst', 'sgst',
    'igst', 'tableCharges', 'otherCharges', 'roundOff', 'waivedOff', 'grandTotal', 'amountCollected', 'previousDueCollected',
    'advanceCollected', 'taxableTurnover', 'totalTurnover'];

const dailySettings = t.obj({
    storeId,
    enabled: t.bool,
    time: t.text({ pattern: '^([01]\\d|2[0-3]):[0-5]\\d$' }),
    reportTypes: t.arr(t.str),
    channels: t.arr(t.enum('email', 'whatsapp')),
    emails: t.arr(t.str),
    mobileNumbers: t.arr(t.str),
    reportAutoDailyIncludeExcel: t.bool,
}, { required: ['time', 'reportTypes', 'channels', 'emails', 'mobileNumbers'], closed: true });

module.exports = {
    'GET /api/sales/getHomeData': {
        op: 'getHomeData',
        query: query({ storeId, ...filters }, ['storeId']),
        data: t.obj({
            yesterdaySale: t.num, todaySale: t.num, totalDueAmount: t.num, yesterdaySaleCount: t.int,
            todaySaleCount: t.int, customerWithDueCount: t.int,
        }, { required: ['yesterdaySale', 'todaySale', 'totalDueAmount', 'yesterdaySaleCount', 'todaySaleCount', 'customerWithDueCount'], closed: true }),
    },
    'GET /api/sales/getPaymentCategory': {
        op: 'getPaymentByCategory',
        // "endDate" goes without a value: the day of "startDate".
        query: query({ storeId, startDate: day, endDate: t.text({ pattern: '^(\\d{4}-\\d{2}-\\d{2})?$' }), ...filters }, ['storeId', 'startDate']),
        data: t.obj({
            from: nullable(t.str), to: nullable(t.str), totalAmountCollected: t.num,
            paymentsData: t.arr(t.obj({ name: nullable(t.str), amount: t.num }, { required: ['name', 'amount'], closed: true })),
        }, { required: ['from', 'to', 'totalAmountCollected', 'paymentsData'], closed: true }),
    },
    'GET /api/sales/getSalesData': {
        op: 'getSalesData',
        query: query({
            storeId, type: t.enum('TODAY', 'YESTERDAY', 'LAST_7_DAYS', 'LAST_30_DAYS', 'MONTH', 'YEAR', 'DATE_WISE'),
            startDate: day, endDate: day, ...paging, ...filters,
        }, ['storeId', 'type', 'startDate', 'endDate']),
        data: t.obj(salesDataKeys, { required: Object.keys(salesDataKeys), closed: true }),
    },
    'GET /api/sales/getSalesDataByMonthsNumber': {
        op: 'getSalesDataByMonthsNumber',
        query: query({ storeId, ...paging, ...filters }, ['storeId']),
        data: t.obj({ monthWiseSales: series('month', 'sale') }, { required: ['monthWiseSales'], closed: true }),
    },
    'GET /api/sales/getSalesDataByWeekDays': {
        op: 'getSalesDataByWeekDays',
        query: query({ storeId, ...paging, ...filters }, ['storeId']),
        data: t.obj({
            weekDayWiseSales: t.arr(t.obj({ weekDay: t.enum('Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'), date: day, sale: t.num, count: t.int },
                { required: ['weekDay', 'sale', 'count'], closed: true })),
        }, { required: ['weekDayWiseSales'], closed: true }),
    },
    'GET /api/sales/calculateProductWiseQuantitySoldToday': {
        op: 'calculateProductWiseQuantitySoldToday',
        query: query({ storeId, startDate: day, endDate: day, ...paging, ...filters }, ['storeId', 'startDate', 'endDate']),
        data: t.obj({
            productData: t.arr(t.obj({
                productId: nullable(t.int), variantId: nullable(t.int), product: nullable(t.obj({ id: t.int, name: t.str })),
                variant: nullable(t.obj({ id: t.int, name: t.str })), soldCount: t.num, currentStock: nullable(t.num),
                startDate: nullable(t.str), endDate: nullable(t.str), productWiseSale: t.num,
            }, { required: ['productId', 'variantId', 'product', 'variant', 'soldCount', 'currentStock', 'startDate', 'endDate', 'productWiseSale'], closed: true })),
            totalSales: t.num,
        }, { required: ['productData', 'totalSales'], closed: true }),
    },
    'GET /api/sales/getSalesByCategory': {
        op: 'categoryWiseSale',
        query: query({ storeId, startDate: day, endDate: day, ...filters }, ['storeId', 'startDate', 'endDate']),
        data: t.arr(t.obj({
            categoryId: t.int, categoryName: t.str, quantity: t.int, totalUnitSold: t.num, unitName: nullable(t.str),
            totalSales: t.num, totalTax: t.num, totalDiscount: t.num,
            products: t.arr(t.obj({
                id: t.int, name: t.str, quantity: t.int, unit: t.num, unitName: nullable(t.str), unitSold: nullable(t.str),
                price: t.num, discount: t.num, tax: t.num, total: t.num,
            }, { required: ['id', 'name', 'quantity', 'unit', 'unitName', 'unitSold', 'price', 'discount', 'tax', 'total'], closed: true })),
        }, { required: ['categoryId', 'categoryName', 'quantity', 'totalUnitSold', 'unitName', 'totalSales', 'totalTax', 'totalDiscount', 'products'], closed: true })),
    },
    'GET /api/sales/getTotalSalesSummary': {
        op: 'getSalesTotalSummary',
        query: query({ storeId, startDate: day, endDate: day, period: t.enum('hourly', 'daily', 'weekly', 'monthly'), ...filters },
            ['storeId', 'startDate', 'endDate', 'period']),
        data: t.obj({
            totalOrders: t.int, totalSales: t.num, customerTypeWise: slots, paymentMethodWise: slots, clockTimeWise: slots,
            dayWise: slots, weekWise: slots, monthWise: slots, startDate: day, endDate: day,
        }, { required: ['totalOrders', 'totalSales', 'customerTypeWise', 'paymentMethodWise', 'clockTimeWise', 'dayWise', 'weekWise', 'monthWise', 'startDate', 'endDate'], closed: true }),
    },
    'GET /api/sales/generateZReportJson': {
        op: 'getZReport',
        query: query({ storeId, startDate: day, endDate: day }, ['storeId', 'startDate', 'endDate']),
        data: t.obj({
            billingSuccess: t.obj({ ...Object.fromEntries(billingKeys.map((k) => [k, k === 'orderCount' ? t.int : t.num])), invoiceRange: t.str },
                { required: [...billingKeys, 'invoiceRange'], closed: true }),
            fieldExplanations: t.obj({}, { extra: { additionalProperties: t.str } }),
            gstRateSummary: t.arr(t.obj({ rate: t.num, taxableValue: t.num, cgst: t.num, sgst: t.num, igst: t.num, taxValue: t.num },
                { required: ['rate', 'taxableValue', 'cgst', 'sgst', 'igst', 'taxValue'], closed: true })),
            orderType: nameToAmount,
            paymentMode: nameToAmount,
            productWiseSale: t.arr(t.obj({ name: t.str, quantitySold: t.num, totalSales: t.num }, { required: ['name', 'quantitySold', 'totalSales'], closed: true })),
            billingCancel: amountPair('orderCount'),
            complimentaryOrders: amountPair('count'),
            salesReturnOrders: amountPair('count'),
            reportStartDate: day, reportEndDate: day, reportGeneratedAt: t.dateTime,
        }, { required: ['billingSuccess', 'fieldExplanations', 'gstRateSummary', 'orderType', 'paymentMode', 'productWiseSale',
            'billingCancel', 'complimentaryOrders', 'salesReturnOrders', 'reportStartDate', 'reportEndDate', 'reportGeneratedAt'], closed: true }),
    },
    'GET /api/sales/getAllReportTypes': {
        op: 'getReportTypes',
        query: query({ storeId }, ['storeId']),
        data: t.arr(t.obj({ name: nullable(t.str), value: nullable(t.str), description: nullable(t.str) }, { closed: true })),
    },
    'GET /api/sales/getExcelReports': {
        op: 'getReportByDate',
        query: query({
            storeId, startDate: t.text({ pattern: '^\\d{2}-\\d{2}-\\d{4}$' }), endDate: t.text({ pattern: '^\\d{2}-\\d{2}-\\d{4}$' }),
            reportTypes: t.nonEmpty,
        }, ['storeId', 'startDate', 'endDate', 'reportTypes']),
        data: t.nonEmpty,
    },
    'GET /api/sales/getDailyReportSettings': {
        op: 'getDailyReportSettings',
        query: query({ storeId }, ['storeId']),
        data: nullable(dailySettings),
    },
    'POST /api/sales/upsertDailyReportSettings': {
        op: 'upsertDailyReportSettings',
        body: dailySettings,
        data: dailySettings,
    },
    'GET /api/staff/getOrdersByAssignStaffId': {
        op: 'getUserOrderData',
        // The shared period's dates are empty until a period is chosen: no bound then.
        query: query({
            staffId: t.text({ pattern: '^\\d+$' }), startDate: t.text({ pattern: '^(\\d{4}-\\d{2}-\\d{2})?$' }),
            endDate: t.text({ pattern: '^(\\d{4}-\\d{2}-\\d{2})?$' }), period: t.str, page: pageText,
        }, ['staffId']),
        data: t.obj({
            totalItems: t.int,
            data: t.obj({}, { extra: { additionalProperties: t.arr(t.obj({ id: t.int }, { required: ['id'] })) } }),
            totalPages: t.int, currentPage: t.int, nextPage: nullable(t.str),
            totalSalesResult: t.text({ pattern: '^-?\\d+\\.\\d{2}$' }),
        }, { required: ['totalItems', 'data', 'totalPages', 'currentPage', 'nextPage', 'totalSalesResult'], closed: true }),
    },
};
