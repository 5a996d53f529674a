'use strict';
// Milk leakage and the distributor chain under "distribution/": the leakage report, reported leakage
// events (list and report), the leakage analyses (dashboard, trends, predictions, root causes) and report
// generation; the chain hierarchy, chain performance, the commission calculation and the profit sharing
// calculation. The leakage report comes from the dispatches and deliveries, the analyses from the reported
// events; predictions and the chain figures are canned around the stand-in's partners. Factory side only.

const { ok, fail } = require('../http');
const scope = require('../scope');
const milk = require('../milk-access');
const figures = require('../milk-figures');

const DAY = 24 * 3600 * 1000;
const PERIODS = { '7d': 7, '30d': 30, '90d': 90 };

function day(offsetDays) {
    return new Date(Date.now() + offsetDays * DAY).toISOString().slice(0, 10);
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
    const factoryOnly = (ctx) => milk.factoryOnly(state, ctx, 'Only the factory can see this');
    const partnerName = (id) => ((state.milkPartners || []).find((p) => p.id === id) || {}).name || `Partner ${id}`;
    const get = (path, handler) => router.get(`/api/distribution/${path}`, (ctx) => factoryOnly(ctx) || handler(ctx), auth);
    const post = (path, handler) => router.post(`/api/distribution/${path}`, (ctx) => factoryOnly(ctx) || handler(ctx), auth);

    // A week's delivered history for the figures: yesterday's North Loop run (driver 1; partners 1, 11 and 12,
    // partner 11 29.5 L short) and River Side run (driver 2; partners 2 and 21, partner 2 50 L short), done; partner 1
    // paid in full, partner 2 in part.
    router.post('/api/distribution/stand-in/seed-history', (ctx) => {
        const refused = factoryOnly(ctx);
        if (refused) return refused;
        const date = day(-1);
        const at = `${date}T06:00:00.000Z`;
        const runs = [
            ['R90', 'North Loop', 1, [[1, 600, 600, 'all'], [11, 300, 270.5, null], [12, 300, 300, null]]],
            ['R91', 'River Side', 2, [[2, 500, 450, 20000], [21, 300, 300, null]]],
        ];
        for (const [routeId, name, driverId, stops] of runs) {
            const id = `DSP-H-${routeId}`;
            if ((state.milkDispatches || []).some((x) => x.id === id)) continue;
            if (!state.milkRoutes.some((r) => r.id === routeId)) {
                state.milkRoutes.push({ id: routeId, name, territoryId: null, shift: 'MORNING', status: 'ACTIVE', operatingDays: [],
                                        distance: 18.5, expectedTime: 90, createdAt: at, updatedAt: at });
            }
            const items = stops.map(([partnerId, sent], n) => ({ id: `${id}-${n + 1}`, demandId: null, partnerId, productId: 3,
                variantId: 302, quantity: sent, crateQuantity: 0, unit: 'L', sequence: n + 1, status: 'DELIVERED', createdAt: at, updatedAt: at }));
            state.milkDispatches.push({ id, storeId: state.stores[0].id, routeId, shift: 'MORNING', date, deliveryMode: 'FACTORY_DELIVERY',
                vehicleId: 1, driverId, status: 'COMPLETED', totalQuantity: items.reduce((t, i) => t + i.quantity, 0), items,
                createdAt: at, updatedAt: at });
            stops.forEach(([partnerId, sent, got, paid], n) => {
                const price = milk.partnerPrice(state, partnerId, 3, 302) ?? 0;
                const expectedAmount = figures.round2(got * price);
                state.milkDeliveries.push({ id: `DL-${id}-${n + 1}`, dispatchId: id, dispatchItemId: `${id}-${n + 1}`, partnerId,
                    productId: 3, variantId: 302, sequence: n + 1, quantityDispatched: sent, quantityDelivered: got,
                    status: got < sent ? 'PARTIAL' : 'DELIVERED', cratesReturned: 0, failureReason: null, unitPrice: price, expectedAmount,
                    cash: paid === null ? null : { amountCollected: paid === 'all' ? expectedAmount : paid, paymentMethod: 'CASH' },
                    createdAt: at, updatedAt: at });
            });
        }
        return ok({ dispatchIds: runs.map(([routeId]) => `DSP-H-${routeId}`) });
    }, { auth: true });

    // --- the leakage report -------------------------------------------------------------------------
    get('reports/leakage', (ctx) => {
        const q = ctx.query;
        const refused = scope.store(ctx, state, q.storeId);
        if (refused) return refused;
        if (q.startDate > q.endDate) return fail(400, 'startDate lies after endDate');
        const rows = figures.lines(state, q.startDate, q.endDate).filter((r) => (!q.routeId || r.dispatch.routeId === q.routeId)
            && (!q.partnerId || r.item.partnerId === Number(q.partnerId)));
        const flow = (part, partnerId) => {
            const dispatched = figures.sum(part, 'dispatched');
            const delivered = figures.sum(part, 'delivered');
            const back = figures.round2(figures.returned(state, q.startDate, q.endDate, partnerId));
            const leakage = figures.round2(Math.max(0, figures.sum(part, 'lost') - back));
            return { dispatched, delivered, returned: back, leakage, leakagePercentage: figures.pct(leakage, dispatched) };
        };
        const routeName = (id) => ((state.milkRoutes || []).find((r) => r.id === id) || {}).name || null;
        const byRoute = [...figures.group(rows, (r) => r.dispatch.routeId)].map(([routeId, part]) => ({
            routeId, routeName: routeName(routeId), ...flow(part, undefined) }));
        const byPartner = [...figures.group(rows, (r) => r.item.partnerId)].map(([partnerId, part]) => ({
            partnerId, partnerName: partnerName(partnerId),
            partnerType: ((state.milkPartners || []).find((p) => p.id === partnerId) || {}).partnerType || null, ...flow(part, partnerId) }));
        const summary = flow(rows, undefined);
        return ok({
            summary: { totalDispatched: summary.dispatched, totalDelivered: summary.delivered, totalReturned: summary.returned,
                       totalLeakage: summary.leakage, leakagePercentage: summary.leakagePercentage },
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
    const reporterOf = (ctx) => (ctx.session.userKind === 'owner'
        ? ((state.owners || []).find((o) => o.id === ctx.session.userId) || {}).name
        : ((state.staff || []).find((m) => m.id === ctx.session.userId) || {}).name) || null;
    post('leakage/events', (ctx) => {
        const b = objectBody(ctx);
        if (b.partnerId !== undefined && !(state.milkPartners || []).some((p) => p.id === b.partnerId)) return fail(400, 'Partner not found');
        const text = (v) => (typeof v === 'string' && v.trim() ? v.trim() : null);
        const now = new Date().toISOString();
        const event = {
            id: `LE-${String(state.milkLeakageEvents.length + 1).padStart(4, '0')}`, eventType: b.eventType,
            severity: b.severity, quantity: b.quantity, value: typeof b.value === 'number' ? b.value : null, unit: b.unit || 'LITERS',
            description: text(b.investigationNotes), rootCause: text(b.rootCause), productId: b.productId ?? null,
            batchId: b.batchId ?? null, dispatchId: text(b.dispatchId), deliveryId: text(b.deliveryId),
            partnerId: b.partnerId ?? null, partnerName: b.partnerId ? partnerName(b.partnerId) : null,
            routeId: text(b.routeId), routeName: ((state.milkRoutes || []).find((r) => r.id === b.routeId) || {}).name || null,
            driverId: b.driverId ?? null, driverName: ((state.milkDrivers || []).find((d) => d.id === b.driverId) || {}).name || null,
            status: 'REPORTED', reportedBy: reporterOf(ctx), reportedAt: now, investigationNotes: text(b.investigationNotes),
            photoUrl: null, metadata: text(b.correctiveAction) ? { correctiveAction: text(b.correctiveAction) } : null,
            createdAt: now,
        };
        state.milkLeakageEvents.push(event);
        return ok(event, 'Leakage event reported');
    });

    // --- analyses ----------------------------------------------------------------------------------
    // The events reported in the last `days` days (today included).
    const recent = (days) => state.milkLeakageEvents.filter((e) => (e.reportedAt || '').slice(0, 10) >= day(1 - days));
    const value = (e) => figures.number(e.value);
    const daily = (events, from, span) => Array.from({ length: span }, (_, i) => {
        const date = new Date(Date.parse(from) + i * DAY).toISOString().slice(0, 10);
        return { date, value: figures.round2(events.filter((e) => (e.reportedAt || '').slice(0, 10) === date).reduce((s, e) => s + value(e), 0)) };
    }).map((p, i, all) => {
        const window = all.slice(Math.max(0, i - 6), i + 1);
        const movingAverage = figures.round2(window.reduce((s, x) => s + x.value, 0) / window.length);
        return { ...p, movingAverage, isAnomaly: movingAverage > 0 && p.value > 2 * movingAverage };
    });
    const entities = (events, idOf, nameOf, dispatched) => [...figures.group(events, idOf)].map(([id, part]) => {
        const litres = part.reduce((s, e) => s + figures.number(e.quantity), 0);
        return { entityId: String(id), entityName: nameOf(id, part), leakageValue: figures.round2(part.reduce((s, e) => s + value(e), 0)),
                 leakageRate: figures.pct(litres, dispatched), incidentCount: part.length };
    }).sort((a, b) => b.leakageValue - a.leakageValue);
    const dispatchedSince = (days) => figures.sum(figures.lines(state, day(1 - days), day(0)), 'dispatched');
    const open = (e) => !['RESOLVED', 'CLOSED'].includes(e.status);
    get('analytics/leakage/dashboard', (ctx) => {
        const days = PERIODS[ctx.query.timePeriod];
        const events = recent(days);
        const dispatched = dispatchedSince(days);
        const litres = events.reduce((s, e) => s + figures.number(e.quantity), 0);
        const alerts = events.filter((e) => open(e) && ['HIGH', 'CRITICAL'].includes(e.severity));
        const total = figures.round2(events.reduce((s, e) => s + value(e), 0));
        return ok({
            totalLeakageValue: total, leakageRate: figures.pct(litres, dispatched), activeAlerts: alerts.length,
            predictedRisk: alerts.some((e) => e.severity === 'CRITICAL') ? 'HIGH' : alerts.length ? 'MEDIUM' : 'LOW',
            trendData: daily(events, day(1 - Math.min(days, 31)), Math.min(days, 31)),
            topRiskFactors: [
                ...entities(events.filter((e) => e.routeId), (e) => e.routeId, (id, part) => part[0].routeName || id, dispatched)
                    .map((x) => ({ type: 'ROUTE', ...x })),
                ...entities(events.filter((e) => e.driverId), (e) => e.driverId, (id, part) => part[0].driverName || `Driver ${id}`, dispatched)
                    .map((x) => ({ type: 'DRIVER', ...x })),
            ],
            recentAlerts: alerts.slice().reverse().map((e) => ({
                id: e.id, type: 'THRESHOLD', priority: e.severity === 'CRITICAL' ? 'HIGH' : 'MEDIUM',
                title: e.description || e.eventType, description: e.rootCause,
                entityType: e.routeId ? 'ROUTE' : e.partnerId ? 'PARTNER' : 'STORE', entityId: e.routeId || (e.partnerId ? String(e.partnerId) : null),
                entityName: e.routeName || e.partnerName || null, acknowledged: false, resolved: false, createdAt: e.reportedAt })),
        });
    });
    get('analytics/leakage/trends', (ctx) => {
        const q = ctx.query;
        if (q.startDate > q.endDate) return fail(400, 'startDate lies after endDate');
        const span = Math.min(Math.round((Date.parse(q.endDate) - Date.parse(q.startDate)) / DAY) + 1, 366);
        const events = state.milkLeakageEvents.filter((e) => figures.within(e.reportedAt, q.startDate, q.endDate));
        const dailyTrends = daily(events, q.startDate, span);
        const byKey = (keyOf) => Object.fromEntries([...figures.group(events, keyOf)]
            .map(([k, part]) => [k, figures.round2(part.reduce((s, e) => s + value(e), 0))]));
        const half = Math.floor(dailyTrends.length / 2);
        const first = dailyTrends.slice(0, half).reduce((s, p) => s + p.value, 0);
        const second = dailyTrends.slice(half).reduce((s, p) => s + p.value, 0);
        const leakageByType = byKey((e) => e.eventType);
        return ok({
            timePeriod: q.period || 'custom', dailyTrends, weeklyTrends: [],
            leakageByType, leakageByEntity: byKey((e) => e.routeId || (e.partnerId ? String(e.partnerId) : null)),
            trendDirection: second > first ? 'INCREASING' : second < first ? 'DECREASING' : 'STABLE',
            insights: [...new Set(events.map((e) => e.rootCause).filter(Boolean))],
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
        const scopeOf = ctx.query.scope;
        const events = state.milkLeakageEvents;
        const dispatched = dispatchedSince(90);
        const primaryCauses = {};
        for (const [type, part] of figures.group(events, (e) => e.eventType)) {
            const half = Date.now() - 7 * DAY;
            const late = part.filter((e) => Date.parse(e.reportedAt) >= half).length;
            primaryCauses[type] = { cause: part.find((e) => e.rootCause)?.rootCause || type,
                impactValue: figures.round2(part.reduce((s, e) => s + value(e), 0)), frequency: part.length,
                trend: late > part.length - late ? 'INCREASING' : late < part.length - late ? 'DECREASING' : 'STABLE' };
        }
        const withStats = (rows) => rows.map((x) => ({ ...x, statistics: null }));
        const products = (id) => ((state.products || []).find((p) => p.id === id) || {}).name || `Product ${id}`;
        return ok({
            analysisScope: scopeOf || 'overall',
            primaryCauses,
            mostAffectedRoutes: scopeOf === 'partner' ? [] : withStats(entities(events.filter((e) => e.routeId), (e) => e.routeId,
                (id, part) => part[0].routeName || id, dispatched)),
            mostAffectedPartners: scopeOf === 'route' ? [] : withStats(entities(events.filter((e) => e.partnerId), (e) => e.partnerId,
                (id) => partnerName(id), dispatched)),
            mostAffectedDrivers: scopeOf ? [] : withStats(entities(events.filter((e) => e.driverId), (e) => e.driverId,
                (id, part) => part[0].driverName || `Driver ${id}`, dispatched)),
            mostAffectedProducts: scopeOf ? [] : withStats(entities(events.filter((e) => e.productId), (e) => e.productId,
                (id) => products(id), dispatched)),
            recommendations: Object.entries(primaryCauses).sort((a, b) => b[1].impactValue - a[1].impactValue).slice(0, 3)
                .map(([, c]) => ({ title: c.cause, description: null,
                    priority: c.impactValue >= 1000 ? 'HIGH' : 'MEDIUM', expectedImpact: 10, implementationSteps: [] })),
        });
    });
    post('analytics/leakage/generate-report', (ctx) => {
        const b = objectBody(ctx);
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
    get('chains/performance', () => {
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
        if (b.startDate > b.endDate) return fail(400, 'startDate lies after endDate');
        state.milkCommissionRuns.push({ startDate: b.startDate, endDate: b.endDate });
        return ok({ partnersCalculated: 5 }, 'Commissions calculated');
    });
    post('profit-sharing/calculate', (ctx) => {
        const b = objectBody(ctx);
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
