'use strict';
// Milk leakage and the distributor chain under "distribution/": the leakage report, reported leakage
// events (list and report), the leakage analyses (dashboard, trends, predictions, root causes) and report
// generation; the chain hierarchy, chain performance, the commission calculation and the profit sharing
// calculation. Figures are canned around the stand-in's partners; events and generated reports are kept.
// Factory side only: the staff member (a distributor) is refused.

const { ok, fail } = require('../http');

const DAY = 24 * 3600 * 1000;
const EVENT_TYPES = ['PRODUCTION_LOSS', 'TRANSIT_LOSS', 'DELIVERY_SHORTAGE', 'QUALITY_ISSUE', 'RETURN_LOSS'];
const SEVERITIES = ['LOW', 'MEDIUM', 'HIGH', 'CRITICAL'];
const UNITS = ['LITERS', 'KG', 'PACKETS'];
const REPORT_TYPES = ['SUMMARY', 'DETAILED', 'TREND', 'ROOT_CAUSE'];
const PERIODS = { '7d': 7, '30d': 30, '90d': 90 };

function day(offsetDays) {
    return new Date(Date.now() + offsetDays * DAY).toISOString().slice(0, 10);
}

function isDate(text) {
    return typeof text === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(text) && !Number.isNaN(Date.parse(text));
}

function seed() {
    const at = (days) => new Date(Date.now() + days * DAY).toISOString();
    return {
        milkLeakageEvents: [
            { id: 'LE-0001', eventType: 'TRANSIT_LOSS', severity: 'HIGH', quantity: 12.5, value: 700, unit: 'LITERS',
              description: 'Crate fell on the North Loop', rootCause: 'Loose strapping', productId: 3, batchId: 1,
              dispatchId: null, deliveryId: null, partnerId: 2, partnerName: 'Partner 02 Distributors', routeId: 'R90',
              routeName: 'North Loop', driverId: 1, driverName: 'Ramesh', status: 'INVESTIGATING', reportedBy: 'Owner',
              reportedAt: at(-2), investigationNotes: 'Driver interviewed', photoUrl: null, metadata: null, createdAt: at(-2) },
            { id: 'LE-0002', eventType: 'QUALITY_ISSUE', severity: 'CRITICAL', quantity: 40, value: 2200, unit: 'LITERS',
              description: 'Sour batch returned', rootCause: null, productId: 3, batchId: 4, dispatchId: null,
              deliveryId: null, partnerId: null, partnerName: null, routeId: null, routeName: null, driverId: null,
              driverName: null, status: 'REPORTED', reportedBy: 'Owner', reportedAt: at(-1), investigationNotes: null,
              photoUrl: null, metadata: { source: 'QC' }, createdAt: at(-1) },
        ],
        milkLeakageReports: [],
        milkCommissionRuns: [],
    };
}

function objectBody(ctx) {
    const body = ctx.body;
    return body && typeof body === 'object' && !Array.isArray(body) ? body : {};
}

function register(router, { state }) {
    const auth = { auth: true };
    const isStaff = (ctx) => ctx.session && ctx.session.userKind === 'staff';
    const factoryOnly = (ctx) => (isStaff(ctx) ? fail(403, 'Only the factory can see this') : null);
    const partnerName = (id) => ((state.milkPartners || []).find((p) => p.id === id) || {}).name || `Partner ${id}`;
    const get = (path, handler) => router.get(`/api/distribution/${path}`, (ctx) => factoryOnly(ctx) || handler(ctx), auth);
    const post = (path, handler) => router.post(`/api/distribution/${path}`, (ctx) => factoryOnly(ctx) || handler(ctx), auth);

    // --- the leakage report -------------------------------------------------------------------------
    get('reports/leakage', (ctx) => {
        const q = ctx.query;
        if (!q.storeId) return fail(400, 'storeId is required');
        if (!isDate(q.startDate) || !isDate(q.endDate)) return fail(400, 'startDate and endDate are required');
        const byRoute = [
            { routeId: 'R90', routeName: 'North Loop', dispatched: 1200, delivered: 1150.5, returned: 20, leakage: 29.5, leakagePercentage: 2.46 },
            { routeId: 'R91', routeName: 'River Side', dispatched: 800, delivered: 740, returned: 10, leakage: 50, leakagePercentage: 6.25 },
        ].filter((r) => !q.routeId || r.routeId === q.routeId);
        const byPartner = [1, 2].map((id, i) => ({ partnerId: id, partnerName: partnerName(id), partnerType: 'DISTRIBUTOR',
            dispatched: 600, delivered: 580, returned: 5, leakage: i ? 35 : 15, leakagePercentage: i ? 5.83 : 2.5 }))
            .filter((p) => !q.partnerId || String(p.partnerId) === String(q.partnerId));
        const sum = (key) => byRoute.reduce((s, r) => s + r[key], 0);
        const totalDispatched = sum('dispatched');
        return ok({
            summary: { totalDispatched, totalDelivered: sum('delivered'), totalReturned: sum('returned'), totalLeakage: sum('leakage'),
                       leakagePercentage: totalDispatched ? Math.round((sum('leakage') / totalDispatched) * 10000) / 100 : 0 },
            byRoute, byPartner,
        });
    });

    // --- events ------------------------------------------------------------------------------------
    get('leakage/events', (ctx) => {
        const q = ctx.query;
        const rows = state.milkLeakageEvents.filter((e) => (!q.status || e.status === q.status)
            && (!q.severity || e.severity === q.severity) && (!q.eventType || e.eventType === q.eventType)
            && (!q.startDate || (e.reportedAt || '').slice(0, 10) >= q.startDate)
            && (!q.endDate || (e.reportedAt || '').slice(0, 10) <= q.endDate));
        return ok({ data: rows.slice().reverse(), total: rows.length });
    });
    post('leakage/events', (ctx) => {
        const b = objectBody(ctx);
        if (!EVENT_TYPES.includes(b.eventType)) return fail(400, 'Unknown event type');
        if (!SEVERITIES.includes(b.severity)) return fail(400, 'Unknown severity');
        if (typeof b.quantity !== 'number' || !(b.quantity > 0)) return fail(400, 'quantity must be above 0');
        if (b.unit !== undefined && !UNITS.includes(b.unit)) return fail(400, 'Unknown unit');
        for (const key of ['productId', 'batchId', 'partnerId', 'driverId'])
            if (b[key] !== undefined && !Number.isInteger(b[key])) return fail(400, `${key} must be a whole number`);
        const text = (v) => (typeof v === 'string' && v.trim() ? v.trim() : null);
        const now = new Date().toISOString();
        const event = {
            id: `LE-${String(state.milkLeakageEvents.length + 1).padStart(4, '0')}`, eventType: b.eventType,
            severity: b.severity, quantity: b.quantity, value: typeof b.value === 'number' ? b.value : null, unit: b.unit || 'LITERS',
            description: text(b.investigationNotes), rootCause: text(b.rootCause), productId: b.productId ?? null,
            batchId: b.batchId ?? null, dispatchId: text(b.dispatchId), deliveryId: text(b.deliveryId),
            partnerId: b.partnerId ?? null, partnerName: b.partnerId ? partnerName(b.partnerId) : null,
            routeId: text(b.routeId), routeName: null, driverId: b.driverId ?? null, driverName: null,
            status: 'REPORTED', reportedBy: 'Owner', reportedAt: now, investigationNotes: text(b.investigationNotes),
            photoUrl: null, metadata: text(b.correctiveAction) ? { correctiveAction: text(b.correctiveAction) } : null,
            createdAt: now,
        };
        state.milkLeakageEvents.push(event);
        return ok(event, 'Leakage event reported');
    });

    // --- analyses ----------------------------------------------------------------------------------
    get('analytics/leakage/dashboard', (ctx) => {
        const days = PERIODS[ctx.query.timePeriod];
        if (!days) return fail(400, 'timePeriod must be 7d, 30d or 90d');
        const scale = days / 7;
        return ok({
            totalLeakageValue: Math.round(4850.75 * scale * 100) / 100, leakageRate: 3.18, activeAlerts: 3,
            predictedRisk: days >= 90 ? 'HIGH' : 'MEDIUM',
            trendData: Array.from({ length: 7 }, (_, i) => ({ date: day(i - 6), value: 500 + i * 40, movingAverage: 560, isAnomaly: i === 5 })),
            topRiskFactors: [
                { type: 'ROUTE', entityId: 'R91', entityName: 'River Side', leakageValue: 2800, leakageRate: 6.25, incidentCount: 4 },
                { type: 'DRIVER', entityId: '1', entityName: 'Ramesh', leakageValue: 1200.5, leakageRate: 3.1, incidentCount: 2 },
            ],
            recentAlerts: [
                { id: 'A1', type: 'THRESHOLD', priority: 'HIGH', title: 'River Side above 5%', description: 'Leakage 6.25% this week',
                  entityType: 'ROUTE', entityId: 'R91', entityName: 'River Side', acknowledged: false, resolved: false, createdAt: day(-1) },
                { id: 'A2', type: 'ANOMALY', priority: 'medium', title: 'Unusual day', description: 'Leakage spike two days ago',
                  entityType: 'STORE', entityId: null, entityName: null, acknowledged: false, resolved: false, createdAt: day(-2) },
            ],
        });
    });
    get('analytics/leakage/trends', (ctx) => {
        const q = ctx.query;
        if (!isDate(q.startDate) || !isDate(q.endDate)) return fail(400, 'startDate and endDate are required');
        if (q.startDate > q.endDate) return fail(400, 'startDate lies after endDate');
        const span = Math.min(Math.round((Date.parse(q.endDate) - Date.parse(q.startDate)) / DAY) + 1, 31);
        const start = Date.parse(q.startDate);
        const dailyTrends = Array.from({ length: span }, (_, i) => ({
            date: new Date(start + i * DAY).toISOString().slice(0, 10), value: 300 + ((i * 53) % 200),
            movingAverage: 380, isAnomaly: i % 6 === 4,
        }));
        return ok({
            timePeriod: q.period || 'custom', dailyTrends, weeklyTrends: [],
            leakageByType: { TRANSIT_LOSS: '1250.50', QUALITY_ISSUE: 2200, RETURN_LOSS: 310 },
            leakageByEntity: { R90: 700, R91: 2800 },
            trendDirection: 'INCREASING',
            insights: ['River Side loses twice the average', 'Losses peak on Mondays'],
        });
    });
    get('analytics/leakage/predictive', () => ok({
        currentRiskLevel: 'HIGH', riskScore: 72, confidenceLevel: 0.85,
        predictions: Array.from({ length: 7 }, (_, i) => ({ date: day(i + 1), predictedValue: [620, 540, 700, 480, 810, 660, 590][i],
                                                             confidenceMin: 400, confidenceMax: 900 })),
        actionableInsights: [
            { type: 'ROUTE', priority: 'HIGH', title: 'Check River Side crates', description: 'Most losses happen in transit',
              recommendations: ['Strap crates before loading', 'Swap the worn crates'] },
            { type: 'QUALITY', priority: 'LOW', title: 'Cold chain', description: null, recommendations: null },
        ],
        riskFactors: [
            { factor: 'Transit handling', contribution: 0.35, description: 'Crates moving in the van' },
            { factor: 'Heat', contribution: 0.2, description: null },
        ],
    }));
    get('analytics/leakage/root-cause', (ctx) => {
        const scope = ctx.query.scope;
        if (scope !== undefined && scope !== 'route' && scope !== 'partner') return fail(400, 'scope must be route or partner');
        const entity = (id, name, value, rate, count) => ({ entityId: id, entityName: name, leakageValue: value, leakageRate: rate, incidentCount: count, statistics: null });
        return ok({
            analysisScope: scope || 'overall',
            primaryCauses: {
                'Transit damage': { cause: 'Crates shifting in the van', impactValue: 2800, frequency: 6, trend: 'INCREASING' },
                'Spoilage': { cause: 'Cold chain gaps', impactValue: 1500.5, frequency: 3, trend: 'DECREASING' },
            },
            mostAffectedRoutes: scope === 'partner' ? [] : [entity('R91', 'River Side', 2800, 6.25, 4), entity('R90', 'North Loop', 700, 2.46, 1)],
            mostAffectedPartners: scope === 'route' ? [] : [entity('2', partnerName(2), 1925, 5.83, 3)],
            mostAffectedDrivers: scope ? [] : [entity('1', 'Ramesh', 1200.5, 3.1, 2)],
            mostAffectedProducts: scope ? [] : [entity('3', 'Toned Milk', 3500, 4.1, 7)],
            recommendations: [
                { title: 'Strap every crate', description: 'Loose crates cause most transit losses', priority: 'HIGH',
                  expectedImpact: 12.5, implementationSteps: ['Buy straps', 'Train the loaders'] },
            ],
        });
    });
    post('analytics/leakage/generate-report', (ctx) => {
        const b = objectBody(ctx);
        if (!REPORT_TYPES.includes(b.reportType)) return fail(400, 'Unknown report type');
        if (!isDate(b.startDate) || !isDate(b.endDate)) return fail(400, 'startDate and endDate must be yyyy-MM-dd');
        if (b.startDate > b.endDate) return fail(400, 'startDate lies after endDate');
        const reportId = `LR-${String(state.milkLeakageReports.length + 1001)}`;
        state.milkLeakageReports.push({ reportId, ...b, createdAt: new Date().toISOString() });
        return ok({ reportId, status: 'GENERATED' }, 'Report generated');
    });

    // --- the distributor chain ------------------------------------------------------------------------
    get('chains/hierarchy', () => {
        const node = (id, level, parent, children, extra = {}) => ({
            partnerId: id, partnerName: partnerName(id), partnerType: level === 'BOOTH' ? 'BOOTH' : 'DISTRIBUTOR', level,
            parentPartnerId: parent, parentPartnerName: parent ? partnerName(parent) : null, commissionRate: 7.26,
            profitShareRate: 2.5, monthlyTarget: 150000, currentMonthRevenue: 15499.6, status: 'ACTIVE', children, ...extra,
        });
        const nodes = [
            node(1, 'DISTRIBUTOR', null, [node(11, 'BOOTH', 1, [node(21, 'SUB_BOOTH', 11, [])]), node(12, 'booth', 1, [], { status: 'SUSPENDED' })]),
            node(2, 'DISTRIBUTOR', null, [], { commissionRate: null, currentMonthRevenue: null }),
        ];
        return ok({
            factoryId: 'F1', factoryName: 'Demo Dairy', nodes,
            statistics: { totalPartners: 5, totalDistributors: 2, totalBooths: 2, totalSubBooths: 1, activePartners: 4,
                          inactivePartners: 1, networkDepth: 3, networkBreadth: 2 },
        });
    });
    get('chains/performance', (ctx) => {
        const q = ctx.query;
        for (const key of ['startDate', 'endDate'])
            if (q[key] !== undefined && !isDate(q[key])) return fail(400, `${key} must be yyyy-MM-dd`);
        return ok({
            networkRevenue: 452300.5, commissionFlow: 31661, profitDistribution: 13569, performanceScore: 78.4,
            performanceByLevel: {
                DISTRIBUTOR: { level: 'DISTRIBUTOR', revenue: 300000, profit: 42000, performanceScore: 81.2, growthRate: 4.5 },
                BOOTH: { level: 'BOOTH', revenue: 152300.5, profit: 15000, performanceScore: 70.1, growthRate: -2.3 },
            },
            partnerMetrics: [
                { partnerId: 1, partnerName: partnerName(1), level: 'DISTRIBUTOR', revenue: 1234.5, commission: 86, profitShare: 30,
                  performanceScore: 88.2, rank: 1, isUnderperforming: false },
                { partnerId: 12, partnerName: partnerName(12), level: 'BOOTH', revenue: 800, commission: 40, profitShare: 10,
                  performanceScore: 41, rank: 2, isUnderperforming: true },
            ],
            revenueFlow: { factoryRevenue: 452300.5, nodes: [], links: [] },
            trends: Array.from({ length: 6 }, (_, i) => ({ date: day(i - 5), performanceScore: [70, 72, 75, 74, 78, 80][i], revenue: 70000, commission: 5000 })),
        });
    });
    post('commissions/calculate', (ctx) => {
        const b = objectBody(ctx);
        if (!isDate(b.startDate) || !isDate(b.endDate)) return fail(400, 'startDate and endDate must be yyyy-MM-dd');
        if (b.startDate > b.endDate) return fail(400, 'startDate lies after endDate');
        state.milkCommissionRuns.push({ startDate: b.startDate, endDate: b.endDate });
        return ok({ partnersCalculated: 5 }, 'Commissions calculated');
    });
    post('profit-sharing/calculate', (ctx) => {
        const b = objectBody(ctx);
        if (typeof b.period !== 'string' || !b.period.trim()) return fail(400, 'period is required');
        if (typeof b.profitPool !== 'number' || !(b.profitPool >= 0)) return fail(400, 'profitPool must be a number');
        const pool = b.profitPool;
        const available = Math.round(pool * 0.9 * 100) / 100;
        const share = (id, level, pct, status) => ({ partnerId: id, partnerName: partnerName(id), level,
            shareAmount: Math.round(available * pct) / 100, sharePercentage: pct, performanceMultiplier: 1.1, status,
            calculatedAt: new Date().toISOString() });
        return ok({
            totalProfitPool: pool, availableForDistribution: available,
            distributionByLevel: { DISTRIBUTOR: Math.round(available * 0.6 * 100) / 100, BOOTH: Math.round(available * 0.4 * 100) / 100 },
            distributions: [share(1, 'DISTRIBUTOR', 35, 'APPROVED'), share(2, 'DISTRIBUTOR', 25, 'PENDING'), share(11, 'BOOTH', 40, null)],
            history: [{ period: '2026-11', totalDistributed: 12000, partnerCount: 4, status: 'PAID', processedAt: day(-18) },
                      { period: '2026-10', totalDistributed: 9800, partnerCount: 4, status: 'PENDING', processedAt: day(-48) }],
            rules: { shareByLevel: { DISTRIBUTOR: 60, BOOTH: 40 }, minimumThreshold: 100, performanceMultipliers: { TOP: 1.2 } },
        });
    });
}

module.exports = { seed, register };
