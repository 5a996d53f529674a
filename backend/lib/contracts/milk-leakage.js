'use strict';
// Milk leakage and the distributor chain: the leakage report, leakage events, the leakage analyses and report
// generation; the chain hierarchy and performance, commissions and profit sharing.
const { t, nullable } = require('../schema');

const text = nullable(t.str);
const int = nullable(t.int);
const num = nullable(t.num);
const none = t.obj({}, { closed: true });
const day = t.text({ pattern: '^\\d{4}-\\d{2}-\\d{2}$' });
const EVENT_TYPES = ['PRODUCTION_LOSS', 'TRANSIT_LOSS', 'DELIVERY_SHORTAGE', 'QUALITY_ISSUE', 'RETURN_LOSS'];
const SEVERITIES = ['LOW', 'MEDIUM', 'HIGH', 'CRITICAL'];
const EVENT_STATUS = ['REPORTED', 'INVESTIGATING', 'RESOLVED', 'CLOSED'];
const RISKS = ['LOW', 'MEDIUM', 'HIGH', 'CRITICAL'];
const PRIORITIES = ['HIGH', 'MEDIUM', 'LOW'];
const LEVELS = ['FACTORY', 'DISTRIBUTOR', 'BOOTH', 'SUB_BOOTH', 'AGENT', 'CORPORATE', 'RETAILER'];

const flow = { dispatched: t.num, delivered: t.num, returned: t.num, leakage: t.num, leakagePercentage: t.num };
const flowKeys = Object.keys(flow);
const event = t.obj({ id: t.str, eventType: t.enum(...EVENT_TYPES), severity: t.enum(...SEVERITIES), quantity: t.num,
    value: num, unit: t.str, description: text, rootCause: text, productId: int, batchId: int, dispatchId: text,
    deliveryId: text, partnerId: int, partnerName: text, routeId: text, routeName: text, driverId: int, driverName: text,
    status: t.str, reportedBy: text, reportedAt: t.str, investigationNotes: text, photoUrl: text, metadata: nullable(t.obj()),
    createdAt: t.str }, { required: ['id', 'eventType', 'severity', 'quantity', 'status', 'reportedAt'] });
const trendPoint = t.obj({ date: t.str, value: t.num, movingAverage: num, isAnomaly: t.bool }, { required: ['date', 'value'] });
const entity = t.obj({ entityId: text, entityName: text, leakageValue: t.num, leakageRate: t.num, incidentCount: t.int },
    { required: ['leakageValue', 'incidentCount'] });
const node = { $id: 'chainNode', type: 'object', additionalProperties: false,
    required: ['partnerId', 'partnerName', 'partnerType', 'level', 'parentPartnerId', 'parentPartnerName', 'commissionRate',
        'profitShareRate', 'monthlyTarget', 'currentMonthRevenue', 'status', 'children'],
    properties: { partnerId: t.int, partnerName: t.str, partnerType: text, level: t.enum(...LEVELS), parentPartnerId: int,
        parentPartnerName: text, commissionRate: num, profitShareRate: num, monthlyTarget: num, currentMonthRevenue: num,
        status: text, children: t.arr({ $ref: 'chainNode' }) } };
const closedObj = (props) => t.obj(props, { required: Object.keys(props), closed: true });
const levelRow = closedObj({ level: t.str, revenue: t.num, profit: t.num, performanceScore: t.num, growthRate: t.num });
const partnerMetric = closedObj({ partnerId: t.int, partnerName: t.str, level: t.str, revenue: t.num, commission: t.num,
    profitShare: t.num, performanceScore: t.num, rank: t.int, isUnderperforming: t.bool });
const money = t.obj({}, { extra: { additionalProperties: t.num } });

module.exports = {
    'GET /api/distribution/reports/leakage': { op: 'getLeakageReport',
        query: t.obj({ storeId: t.nonEmpty, startDate: day, endDate: day, routeId: t.nonEmpty, partnerId: t.text({ pattern: '^\\d+$' }) },
            { required: ['storeId', 'startDate', 'endDate'], closed: true }),
        data: t.obj({
            summary: t.obj({ totalDispatched: t.num, totalDelivered: t.num, totalReturned: t.num, totalLeakage: t.num,
                leakagePercentage: t.num }, { required: ['totalDispatched', 'totalDelivered', 'totalReturned', 'totalLeakage', 'leakagePercentage'] }),
            byRoute: t.arr(t.obj({ routeId: t.str, routeName: text, ...flow }, { required: ['routeId', ...flowKeys] })),
            byPartner: t.arr(t.obj({ partnerId: t.int, partnerName: text, partnerType: text, ...flow }, { required: ['partnerId', ...flowKeys] })),
        }, { required: ['summary', 'byRoute', 'byPartner'] }) },
    'GET /api/distribution/leakage/events': { op: 'getLeakageEvents',
        query: t.obj({ status: t.enum(...EVENT_STATUS), severity: t.enum(...SEVERITIES), eventType: t.enum(...EVENT_TYPES),
            startDate: day, endDate: day }, { closed: true }),
        data: t.obj({ data: t.arr(event), total: t.int }, { required: ['data'] }) },
    'POST /api/distribution/leakage/events': { op: 'createLeakageEvent',
        body: t.obj({ eventType: t.enum(...EVENT_TYPES), severity: t.enum(...SEVERITIES), quantity: { type: 'number', exclusiveMinimum: 0 },
            unit: t.enum('LITERS', 'KG', 'PACKETS'), value: t.num, rootCause: t.nonEmpty, correctiveAction: t.nonEmpty,
            productId: t.int, batchId: t.int, partnerId: t.int, routeId: t.nonEmpty, driverId: t.int, dispatchId: t.nonEmpty,
            deliveryId: t.nonEmpty, investigationNotes: t.nonEmpty },
        { required: ['eventType', 'severity', 'quantity', 'unit', 'investigationNotes'], closed: true }),
        data: event },
    'GET /api/distribution/analytics/leakage/dashboard': { op: 'getLeakageAnalyticsDashboard',
        query: t.obj({ timePeriod: t.enum('7d', '30d', '90d') }, { required: ['timePeriod'], closed: true }),
        data: t.obj({ totalLeakageValue: t.num, leakageRate: t.num, activeAlerts: t.int, predictedRisk: t.enum(...RISKS),
            trendData: t.arr(trendPoint), topRiskFactors: t.arr(t.obj({ type: t.str, ...entity.properties })),
            recentAlerts: t.arr(t.obj({ id: t.str, type: t.str, priority: t.str, title: t.str })) },
        { required: ['totalLeakageValue', 'leakageRate', 'activeAlerts', 'trendData', 'topRiskFactors', 'recentAlerts'] }) },
    'GET /api/distribution/analytics/leakage/trends': { op: 'getLeakageTrends',
        query: t.obj({ startDate: day, endDate: day, period: t.enum('7d', '30d', '90d', '1y', 'custom') },
            { required: ['startDate', 'endDate'], closed: true }),
        data: t.obj({ timePeriod: t.str, dailyTrends: t.arr(trendPoint), weeklyTrends: t.arr(trendPoint),
            leakageByType: t.obj({}, { extra: { additionalProperties: t.num } }), leakageByEntity: t.obj({}, { extra: { additionalProperties: t.num } }),
            trendDirection: t.str, insights: t.arr(t.str) }, { required: ['timePeriod', 'dailyTrends', 'leakageByType', 'trendDirection'] }) },
    'GET /api/distribution/analytics/leakage/predictive': { op: 'getPredictiveInsights', query: none,
        data: t.obj({ currentRiskLevel: t.enum(...RISKS), riskScore: { type: 'integer', minimum: 0, maximum: 100 },
            confidenceLevel: { type: 'number', minimum: 0, maximum: 1 },
            predictions: t.arr(t.obj({ date: day, predictedValue: t.num, confidenceMin: t.num, confidenceMax: t.num },
                { required: ['date', 'predictedValue', 'confidenceMin', 'confidenceMax'], closed: true })),
            actionableInsights: t.arr(t.obj({ type: t.str, priority: t.enum(...PRIORITIES), title: t.str, description: text,
                recommendations: nullable(t.arr(t.str)) }, { required: ['type', 'priority', 'title', 'description', 'recommendations'], closed: true })),
            riskFactors: t.arr(t.obj({ factor: t.str, contribution: { type: 'number', minimum: 0, maximum: 1 }, description: text },
                { required: ['factor', 'contribution', 'description'], closed: true })) },
        { required: ['currentRiskLevel', 'riskScore', 'confidenceLevel', 'predictions', 'actionableInsights', 'riskFactors'], closed: true }) },
    'GET /api/distribution/analytics/leakage/root-cause': { op: 'getRootCauseAnalysis',
        query: t.obj({ scope: t.enum('route', 'partner') }, { closed: true }),
        data: t.obj({ analysisScope: t.str, primaryCauses: t.obj({}, { extra: { additionalProperties: t.obj({ cause: t.str,
                impactValue: t.num, frequency: t.int, trend: t.enum('INCREASING', 'DECREASING') },
            { required: ['cause', 'impactValue', 'frequency', 'trend'], closed: true }) } }), mostAffectedRoutes: t.arr(entity), mostAffectedPartners: t.arr(entity),
            mostAffectedDrivers: t.arr(entity), mostAffectedProducts: t.arr(entity), recommendations: t.arr(t.obj({ title: t.str })) },
        { required: ['analysisScope', 'primaryCauses', 'mostAffectedRoutes', 'mostAffectedPartners', 'recommendations'] }) },
    'POST /api/distribution/analytics/leakage/generate-report': { op: 'generateLeakageReport',
        body: t.obj({ reportType: t.enum('SUMMARY', 'DETAILED', 'TREND', 'ROOT_CAUSE'), startDate: day, endDate: day },
            { required: ['reportType', 'startDate', 'endDate'], closed: true }),
        data: t.obj({ reportId: t.nonEmpty, status: t.str }, { required: ['reportId'] }) },

    'GET /api/distribution/chains/hierarchy': { op: 'getDistributorHierarchy', query: none,
        data: closedObj({ factoryId: t.str, factoryName: t.str, nodes: t.arr(node),
            statistics: closedObj(Object.fromEntries(['totalPartners', 'totalDistributors', 'totalBooths', 'totalSubBooths', 'activePartners',
                'inactivePartners', 'networkDepth', 'networkBreadth'].map((k) => [k, t.int]))) }) },
    'GET /api/distribution/chains/performance': { op: 'getChainPerformance',
        query: t.obj({ startDate: day, endDate: day }, { closed: true }),
        data: closedObj({ networkRevenue: t.num, commissionFlow: t.num, profitDistribution: t.num, performanceScore: t.num,
            performanceByLevel: t.obj({}, { extra: { additionalProperties: levelRow } }), partnerMetrics: t.arr(partnerMetric),
            revenueFlow: closedObj({ factoryRevenue: t.num, nodes: t.arr(closedObj({ id: t.str, name: t.str, type: t.str, value: t.num })),
                links: t.arr(closedObj({ source: t.str, target: t.str, value: t.num })) }),
            trends: t.arr(closedObj({ date: day, performanceScore: t.num, revenue: t.num, commission: t.num })) }) },
    'POST /api/distribution/commissions/calculate': { op: 'calculateCommissions',
        body: t.obj({ startDate: day, endDate: day }, { required: ['startDate', 'endDate'], closed: true }),
        data: closedObj({ partnersCalculated: t.int }) },
    'POST /api/distribution/profit-sharing/calculate': { op: 'calculateProfitSharing',
        body: t.obj({ period: t.text({ pattern: '\\S' }), profitPool: { type: 'number', minimum: 0 }, startDate: day, endDate: day },
            { required: ['period', 'profitPool'], closed: true }),
        data: closedObj({ totalProfitPool: t.num, availableForDistribution: t.num, distributionByLevel: money,
            distributions: t.arr(closedObj({ partnerId: t.int, partnerName: t.str, level: t.str, shareAmount: t.num,
                sharePercentage: t.num, performanceMultiplier: t.num, status: t.str, calculatedAt: t.str })),
            history: t.arr(closedObj({ period: t.str, totalDistributed: t.num, partnerCount: t.int, status: t.str, processedAt: t.str })),
            rules: closedObj({ shareByLevel: money, minimumThreshold: t.num, performanceMultipliers: money }) }) },
};
