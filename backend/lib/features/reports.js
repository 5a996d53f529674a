'use strict';
// Sales summaries with their time buckets, the Z-report of a period and the daily report schedule of
// the demo store. Figures are fixed demo values; the schedule is kept in memory per store.

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');

const DATE = /^\d{4}-\d{2}-\d{2}$/;

function seed() {
    return {
        dailyReportSettings: {
            [STORE_ID]: {
                storeId: STORE_ID, enabled: false, time: '09:00', reportTypes: ['Sales'], channels: ['email'],
                emails: ['owner@demo-mart.in'], mobileNumbers: [], reportAutoDailyIncludeExcel: false,
            },
        },
    };
}

function periodOf(ctx) {
    const { storeId, startDate, endDate } = ctx.query;
    if (storeId !== STORE_ID) return { error: fail(404, 'Store not found') };
    if (!DATE.test(String(startDate)) || !DATE.test(String(endDate)))
        return { error: fail(400, 'startDate and endDate must be yyyy-MM-dd') };
    return { startDate, endDate };
}

function slot(count, total) {
    return { count, total };
}

function summary(startDate, endDate) {
    return {
        totalOrders: 48,
        totalSales: 24890.5,
        customerTypeWise: { DINE_IN: slot(20, 12040), PICKUP: slot(18, 7350.5), DELIVERY: slot(10, 5500) },
        paymentMethodWise: { CASH: slot(22, 9800), UPI: slot(19, 11290.5), CARD: slot(7, 3800) },
        clockTimeWise: {
            '09:00-10:00': slot(3, 820), '10:00-11:00': slot(9, 3900), '11:00-12:00': slot(12, 6100),
            '12:00-13:00': slot(34, 12400), '13:00-14:00': slot(0, 0), '14:00-15:00': slot(26, 9800),
        },
        dayWise: { [startDate]: slot(31, 15890), [endDate === startDate ? `${endDate}T23:59` : endDate]: slot(17, 9000.5) },
        weekWise: { 'Week 1': slot(40, 20000), 'Week 2': slot(8, 4890.5) },
        monthWise: { '2026-11': slot(30, 15000), '2026-12': slot(18, 9890.5) },
        startDate,
        endDate,
    };
}

function zReport(startDate, endDate) {
    return {
        billingSuccess: {
            orderCount: 48, invoiceRange: 'INV-1001 - INV-1048', grossSales: 25640.5, itemsDiscount: 450,
            ordersDiscount: 300, taxableValue: 23705.24, netSales: 24890.5, cgst: 592.63, sgst: 592.63, igst: 0,
            tableCharges: 120, otherCharges: 80, roundOff: -0.26, waivedOff: 0, grandTotal: 25090.24,
            amountCollected: 24500, previousDueCollected: 350, advanceCollected: 0, taxableTurnover: 23705.24,
            totalTurnover: 25090.24,
        },
        fieldExplanations: {
            grossSales: 'Sales before discounts and taxes', netSales: 'Gross sales less all discounts',
            roundOff: 'Sum of the round-off of every bill',
        },
        gstRateSummary: [
            { rate: 5, taxableValue: 15000, cgst: 375, sgst: 375, igst: 0, taxValue: 750 },
            { rate: 2.5, taxableValue: 8705.24, cgst: 217.63, sgst: 217.63, igst: 0, taxValue: 435.26 },
        ],
        orderType: { DINE_IN: 12040, PICKUP: 7350.5, DELIVERY: 5500 },
        paymentMode: { CASH: 9800, UPI: 11290.5, CARD: 3800 },
        productWiseSale: [
            { name: 'Green Tea', quantitySold: 64, totalSales: 7680 },
            { name: 'Masala Dosa', quantitySold: 41, totalSales: 6150 },
            { name: 'Filter Coffee', quantitySold: 88, totalSales: 5280 },
        ],
        billingCancel: { orderCount: 2, amount: 640 },
        complimentaryOrders: { count: 1, amount: 120 },
        salesReturnOrders: { count: 0, amount: 0 },
        reportStartDate: startDate,
        reportEndDate: endDate,
        reportGeneratedAt: new Date().toISOString(),
    };
}

const LISTS = ['reportTypes', 'channels', 'emails', 'mobileNumbers'];

function register(router, { state }) {
    const auth = { auth: true };

    router.get('/api/sales/getTotalSalesSummary', (ctx) => {
        const { error, startDate, endDate } = periodOf(ctx);
        if (error) return error;
        if (!['hourly', 'daily', 'weekly', 'monthly'].includes(String(ctx.query.period)))
            return fail(400, 'period must be hourly, daily, weekly or monthly');
        return ok(summary(startDate, endDate), 'Sales summary fetched');
    }, auth);

    router.get('/api/sales/generateZReportJson', (ctx) => {
        const { error, startDate, endDate } = periodOf(ctx);
        if (error) return error;
        return ok(zReport(startDate, endDate), 'Z-report generated');
    }, auth);

    router.get('/api/sales/getDailyReportSettings', (ctx) => {
        const storeId = String(ctx.query.storeId ?? '');
        if (storeId !== STORE_ID) return fail(404, 'Store not found');
        return ok(state.dailyReportSettings[storeId] ?? null, 'Daily report settings fetched');
    }, auth);

    router.post('/api/sales/upsertDailyReportSettings', (ctx) => {
        const b = ctx.body && typeof ctx.body === 'object' && !Array.isArray(ctx.body) ? ctx.body : null;
        if (!b) return fail(400, 'Body must be an object');
        if (String(b.storeId ?? '') !== STORE_ID) return fail(404, 'Store not found');
        if (!/^([01]\d|2[0-3]):[0-5]\d$/.test(String(b.time))) return fail(400, 'time must be HH:mm');
        for (const key of LISTS) if (!Array.isArray(b[key])) return fail(400, `${key} must be a list`);
        state.dailyReportSettings[b.storeId] = {
            storeId: b.storeId, enabled: b.enabled === true, time: b.time,
            reportTypes: b.reportTypes, channels: b.channels, emails: b.emails, mobileNumbers: b.mobileNumbers,
            reportAutoDailyIncludeExcel: b.reportAutoDailyIncludeExcel === true,
        };
        return ok(state.dailyReportSettings[b.storeId], 'Daily report settings saved');
    }, auth);
}

module.exports = { register, seed };
