'use strict';
// Milk distribution figures: the owner's and the partner's comprehensive dashboards, the owner dashboard's
// exports, and the factory, partner and partner-performance reports.
const { t, nullable } = require('../schema');

const text = nullable(t.str);
const day = t.text({ pattern: '^\\d{4}-\\d{2}-\\d{2}$' });
// A key repeated once per id arrives as a list.
const ids = t.anyOf(t.text({ pattern: '^\\d+$' }), t.arr(t.text({ pattern: '^\\d+$' }), { minItems: 1 }));
const shift = t.enum('MORNING', 'EVENING', 'ALL');
const exportQuery = t.obj({ storeId: t.nonEmpty, startDate: day, endDate: day, shift: t.enum('MORNING', 'EVENING'),
    partnerType: t.nonEmpty }, { required: ['storeId'], closed: true });
const card = t.obj({ title: t.str, value: t.anyOf(t.str, t.num), change: text, changeType: text, period: text, icon: text,
    color: text }, { required: ['title', 'value'] });
const closed = (props) => t.obj(props, { required: Object.keys(props), closed: true });
const routeSchedule = closed({ routeId: nullable(t.str), routeName: t.str, status: t.enum('PENDING', 'IN_PROGRESS', 'COMPLETED'),
    progress: { type: 'integer', minimum: 0, maximum: 100 }, deliveries: t.text({ pattern: '^\\d+/\\d+$' }) });
const shiftSchedule = closed({ startTime: t.str, endTime: t.str, routes: t.arr(routeSchedule) });
const todaySchedule = closed({ morningShift: shiftSchedule, eveningShift: shiftSchedule });
const alert = closed({ id: t.str, type: t.enum('ERROR', 'WARNING', 'INFO'), priority: t.enum('HIGH', 'MEDIUM', 'LOW'), title: t.str,
    message: t.str, actionRequired: t.str, dismissible: t.bool });
const section = (keys) => t.obj(Object.fromEntries(keys.map((k) => [k, t.obj()])), { required: keys });

module.exports = {
    'GET /api/distribution/dashboard/owner': { op: 'getOwnerDashboard',
        query: t.obj({ storeId: t.nonEmpty, startDate: day, endDate: day, shift, partnerType: t.nonEmpty, partnerIds: ids,
            routeIds: ids, productIds: ids }, { required: ['storeId'], closed: true }),
        data: t.obj({
            summary: t.obj({ revenueCards: t.arr(card), operationalCards: t.arr(card), financialCards: t.arr(card) },
                { required: ['revenueCards', 'operationalCards', 'financialCards'] }),
            activities: t.obj({ pastActivities: t.obj(), todaySchedule, futureActivities: t.obj(), criticalAlerts: t.arr(alert) },
                { required: ['pastActivities', 'todaySchedule', 'criticalAlerts'] }),
            charts: section(['revenueTrend', 'demandByPartnerType', 'cashCollection']),
            tables: section(['partnerPerformance']),
        }, { required: ['summary', 'activities', 'charts', 'tables'] }) },
    'GET /api/distribution/dashboard/partner': { op: 'getPartnerDashboard',
        query: t.obj({ storeId: t.nonEmpty, partnerId: t.text({ pattern: '^\\d+$' }), startDate: day, endDate: day, shift },
            { required: ['storeId'], closed: true }),
        data: t.obj({ summary: t.obj({ summaryCards: t.arr(card) }, { required: ['summaryCards'] }),
            activities: t.obj({ pastActivities: t.obj(), todaySchedule, criticalAlerts: t.arr(alert) },
                { required: ['pastActivities', 'todaySchedule', 'criticalAlerts'] }),
            charts: t.obj({
                deliveryPerformance: t.obj({ title: t.str, period: t.str, currentValue: t.num, targetValue: t.num,
                    status: t.enum('good', 'warning', 'critical'), breakdown: closed({ onTime: t.num, delayed: t.num, failed: t.num }) },
                { required: ['currentValue', 'targetValue', 'status', 'breakdown'] }),
                stockLevels: t.obj({ title: t.str, data: t.arr(closed({ product: t.str, current: t.num, capacity: t.num,
                    percentage: t.num, status: t.enum('LOW', 'OK') })) }, { required: ['data'] }),
                commissionEarnings: t.obj({ title: t.str, period: t.str, data: t.arr(closed({ date: day, commission: t.num })),
                    summary: t.obj() }, { required: ['data'] }) }, { required: ['deliveryPerformance', 'stockLevels', 'commissionEarnings'] }),
            tables: t.obj() }, { required: ['summary', 'activities', 'charts'] }) },
    'GET /api/distribution/dashboard/owner/export/pdf': { op: 'exportOwnerDashboardPDF', query: exportQuery },
    'GET /api/distribution/dashboard/owner/export/csv': { op: 'exportOwnerDashboardCSV', query: exportQuery },
    'GET /api/distribution/dashboard/owner/export/excel': { op: 'exportOwnerDashboardExcel', query: exportQuery },

    'GET /api/distribution/reports/factory': { op: 'getFactoryDashboardReport',
        query: t.obj({ storeId: t.nonEmpty, startDate: day, endDate: day }, { required: ['storeId', 'startDate', 'endDate'], closed: true }),
        data: t.obj({
            summary: t.obj({ totalLitresDispatched: t.num, totalLitresDelivered: t.num, totalLitresMissing: t.num,
                totalLitresWasted: t.num, leakagePercentage: t.num, paymentOutstanding: t.num },
            { required: ['totalLitresDispatched', 'totalLitresDelivered', 'totalLitresMissing', 'totalLitresWasted',
                'leakagePercentage', 'paymentOutstanding'] }),
            routeProfitability: t.arr(t.obj({ routeName: t.str, totalQuantity: t.num }, { required: ['routeName', 'totalQuantity'] })),
            partnerRanking: t.arr(t.obj({ partnerName: t.str, partnerType: t.str, totalReceived: t.num }, { required: ['partnerName', 'totalReceived'] })),
            driverAccountability: t.arr(t.obj({ driverName: t.str, phone: text, delayedStops: t.int }, { required: ['driverName', 'delayedStops'] })),
        }, { required: ['summary', 'routeProfitability', 'partnerRanking', 'driverAccountability'] }) },
    'GET /api/distribution/reports/partner': { op: 'getPartnerDashboardReport',
        query: t.obj({ storeId: t.nonEmpty, partnerId: t.text({ pattern: '^\\d+$' }) }, { required: ['storeId', 'partnerId'], closed: true }),
        data: t.obj({ partner: t.obj({ id: t.int, name: t.str }, { required: ['id', 'name'], closed: true }),
            closingStock: t.arr(t.obj({ productId: t.int, productName: t.str, totalStock: t.num },
                { required: ['productId', 'productName', 'totalStock'], closed: true })),
            salesToday: t.obj({ totalQuantity: t.num, totalOrders: t.int }, { required: ['totalQuantity', 'totalOrders'], closed: true }),
            revenue: t.num, customerDues: t.num,
            stockExpiryTomorrow: t.arr(t.obj({ productName: t.str, batchNumber: text, quantity: t.num, expiryDate: day },
                { required: ['productName', 'batchNumber', 'quantity', 'expiryDate'], closed: true })) },
        { required: ['partner', 'closingStock', 'salesToday', 'revenue', 'customerDues', 'stockExpiryTomorrow'], closed: true }) },
    'GET /api/distribution/reports/partner-performance': { op: 'getPartnerPerformanceReport',
        query: t.obj({ storeId: t.nonEmpty, startDate: day, endDate: day, partnerType: t.nonEmpty },
            { required: ['storeId', 'startDate', 'endDate'], closed: true }),
        data: t.obj({ partners: t.arr(t.obj({ partnerId: t.int, partnerName: t.str, partnerType: t.str, phone: text,
            metrics: t.obj({ onTimePercentage: t.num, creditUtilization: t.num, totalOutstanding: t.num, totalReceived: t.num,
                totalDeliveries: t.int, debitsInPeriod: t.int, creditLimit: t.num }) }, { required: ['partnerId', 'partnerName', 'metrics'] })) },
        { required: ['partners'] }) },
};
