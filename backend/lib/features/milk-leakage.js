'use strict';
// Milk leakage and the distributor chain under "distribution/": the leakage report, reported leakage
// events (list and report), the leakage analyses (dashboard, trends, predictions, root causes) and report
// generation; the chain hierarchy, chain performance, the commission calculation and the profit sharing
// calculation. The leakage report comes from the dispatches and deliveries, the analyses and predictions from the
// reported events, the chain figures from the partners' parents and their deliveries at their own prices
// (milk-figures chain). Factory side only.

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
        milkProfitShareRuns: [],
    };
}

function objectBody(ctx) {
    const body = ctx.body;
    return body && typeof body === 'object' && !Array.isArray(body) ? body : {};
}

function register(router, { state, control = {} }) {
    const auth = { auth: true };
    const factoryOnly = (ctx) => milk.factoryOnly(state, ctx, 'Only the factory can see this');
    const partnerName = (id) => ((state.milkPartners || []).find((p) => p.id === id) || {}).name || `Partner ${id}`;
    const get = (path, handler) => router.get(`/api/distribution/${path}`, (ctx) => factoryOnly(ctx) || handler(ctx), auth);
    const post = (path, handler) => router.post(`/api/distribution/${path}`, (ctx) => factoryOnly(ctx) || handler(ctx), auth);

    // A week's delivered history for the figures: yesterday's North Loop run (driver 1; partners 1, 11 and 12,
    // partner 11 29.5 L short) and River Side run (driver 2; partners 2 and 21, partner 2 50 L short), done; partner 1
    // paid in full, partner 2 in part.
    // (A control route for the road tests, not the server's API.)
    control['POST /__control/seedHistory'] = () => {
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
            // Each line names the demand it carried, as the contract of a dispatch line requires.
            const items = stops.map(([partnerId, sent], n) => ({ id: `${id}-${n + 1}`, demandId: `DH-${id}-${n + 1}`, partnerId, productId: 3,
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
    };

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
    // The leakage risk of a period's events: 10 points per percent of the dispatched litres lost, 15 per open HIGH
    // event and 25 per open CRITICAL one, at most 100; LOW below 25, MEDIUM below 50, HIGH below 75, else CRITICAL.
    const risk = (events, dispatched) => {
        const litres = events.reduce((s, e) => s + figures.number(e.quantity), 0);
        const points = 10 * figures.pct(litres, dispatched) + events.filter(open)
            .reduce((s, e) => s + (e.severity === 'CRITICAL' ? 25 : e.severity === 'HIGH' ? 15 : 0), 0);
        const score = Math.min(100, Math.round(points));
        return { score, level: score < 25 ? 'LOW' : score < 50 ? 'MEDIUM' : score < 75 ? 'HIGH' : 'CRITICAL' };
    };
    get('analytics/leakage/dashboard', (ctx) => {
        const days = PERIODS[ctx.query.timePeriod];
        const events = recent(days);
        const dispatched = dispatchedSince(days);
        const litres = events.reduce((s, e) => s + figures.number(e.quantity), 0);
        const alerts = events.filter((e) => open(e) && ['HIGH', 'CRITICAL'].includes(e.severity));
        const total = figures.round2(events.reduce((s, e) => s + value(e), 0));
        return ok({
            totalLeakageValue: total, leakageRate: figures.pct(litres, dispatched), activeAlerts: alerts.length,
            predictedRisk: risk(events, dispatched).level,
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
    // The forecast from the last 30 days' events: each of the next 7 days gets the least-squares line through the
    // daily leakage values (not below 0), banded by one standard deviation of those values; the confidence grows
    // with the days that had an event (0.5 with none, 0.95 at most). Risk as the dashboard's over the 30 days;
    // the risk factors are the event types' shares of the value; the insights the routes, drivers and partners
    // losing the most, advised by their events' root causes and corrective actions.
    get('analytics/leakage/predictive', () => {
        const SPAN = 30;
        const events = recent(SPAN);
        const series = daily(events, day(1 - SPAN), SPAN).map((p) => p.value);
        const mean = series.reduce((s, v) => s + v, 0) / SPAN;
        const mid = (SPAN - 1) / 2;
        const slope = series.reduce((s, v, i) => s + (i - mid) * (v - mean), 0) / series.reduce((s, _, i) => s + (i - mid) ** 2, 0);
        const spread = Math.sqrt(series.reduce((s, v) => s + (v - mean) ** 2, 0) / SPAN);
        const predictions = Array.from({ length: 7 }, (_, k) => {
            const predictedValue = figures.round2(Math.max(0, mean + slope * (SPAN + k - mid)));
            return { date: day(k + 1), predictedValue, confidenceMin: figures.round2(Math.max(0, predictedValue - spread)),
                     confidenceMax: figures.round2(predictedValue + spread) };
        });
        const activeDays = series.filter((v) => v > 0).length;
        const total = events.reduce((s, e) => s + value(e), 0);
        const { score, level } = risk(events, dispatchedSince(SPAN));
        const riskFactors = [...figures.group(events, (e) => e.eventType)].map(([type, part]) => {
            const worth = part.reduce((s, e) => s + value(e), 0);
            return { factor: type, contribution: total ? figures.round2(worth / total) : 0,
                     description: `${part.length} event(s), ₹${figures.round2(worth)}` };
        }).sort((a, b) => b.contribution - a.contribution);
        const advice = (part) => [...new Set(part.flatMap((e) => [e.rootCause, e.metadata && e.metadata.correctiveAction])
            .filter((x) => typeof x === 'string' && x.trim()))];
        const insight = (type, keyOf, nameOf) => [...figures.group(events.filter(keyOf), keyOf)].map(([id, part]) => {
            const worth = part.reduce((s, e) => s + value(e), 0);
            const share = total ? worth / total : 0;
            const steps = advice(part);
            return { type, priority: share >= 0.5 ? 'HIGH' : share >= 0.2 ? 'MEDIUM' : 'LOW', worth,
                     title: `${nameOf(id, part)}: ₹${figures.round2(worth)} lost in ${part.length} event(s)`,
                     description: steps[0] || null, recommendations: steps.length ? steps : null };
        });
        const actionableInsights = [
            ...insight('ROUTE', (e) => e.routeId, (id, part) => part[0].routeName || id),
            ...insight('DRIVER', (e) => e.driverId, (id, part) => part[0].driverName || `Driver ${id}`),
            ...insight('PARTNER', (e) => e.partnerId, (id) => partnerName(id)),
        ].sort((a, b) => b.worth - a.worth).map(({ worth, ...x }) => x);
        return ok({ currentRiskLevel: level, riskScore: score,
                    confidenceLevel: figures.round2(Math.min(0.95, 0.5 + (0.45 * activeDays) / 10)),
                    predictions, actionableInsights, riskFactors });
    });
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
                // Rising when the last 7 days hold more than half of the type's events.
                trend: late > part.length - late ? 'INCREASING' : 'DECREASING' };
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
    // The network of the user's store: a partner under its parent, the roots under the factory; the month's
    // revenue is the partner's deliveries of this month at its own price.
    const storeOf = (ctx) => ((state.stores || []).find((x) => scope.storeIds(ctx, state).has(String(x.id))) || state.stores[0]);
    get('chains/hierarchy', (ctx) => {
        const store = storeOf(ctx);
        const info = figures.chain(state, store.id);
        const month = figures.revenueByPartner(state, `${day(0).slice(0, 8)}01`, day(0));
        const nodeOf = (row) => {
            const p = row.partner;
            return { partnerId: p.id, partnerName: p.name, partnerType: p.partnerType, level: row.level,
                     parentPartnerId: row.parent ? row.parent.id : null, parentPartnerName: row.parent ? row.parent.name : null,
                     commissionRate: row.commissionRate, profitShareRate: row.profitShareRate,
                     monthlyTarget: Number.isFinite(Number(p.monthlyTarget)) && p.monthlyTarget !== null ? Number(p.monthlyTarget) : null,
                     currentMonthRevenue: month.get(p.id) || 0, status: p.status || null,
                     children: [...info.values()].filter((c) => c.parent && c.parent.id === p.id).map(nodeOf) };
        };
        const rows = [...info.values()];
        const count = (level) => rows.filter((r) => r.level === level).length;
        const active = rows.filter((r) => r.partner.status === 'ACTIVE').length;
        return ok({
            factoryId: String(store.id), factoryName: store.name || store.storeName || 'Factory',
            nodes: rows.filter((r) => !r.parent).map(nodeOf),
            statistics: { totalPartners: rows.length, totalDistributors: count('DISTRIBUTOR'), totalBooths: count('BOOTH'),
                          totalSubBooths: count('SUB_BOOTH'), activePartners: active, inactivePartners: rows.length - active,
                          networkDepth: rows.reduce((m, r) => Math.max(m, r.depth), 0),
                          networkBreadth: rows.filter((r) => !r.parent).length },
        });
    });

    // The chain over a range (the last 30 days unless given): revenue is the partners' deliveries at their own
    // prices; commission and profit share their level's percentages of it (milk-figures chain); a score is the
    // percentage of the dispatched litres delivered; growth compares with the range of the same length before.
    // A partner underperforms below the network's score; partners are ranked by revenue.
    const chainFigures = (ctx, from, to) => {
        const info = figures.chain(state, storeOf(ctx).id);
        const rows = figures.lines(state, from, to).filter((r) => info.has(r.item.partnerId));
        const score = (part) => figures.pct(figures.sum(part, 'delivered'), figures.sum(part, 'dispatched'));
        const money = (part) => {
            const revenue = figures.sum(part, 'value');
            const rate = (key) => part.reduce((s, r) => s + r.value * info.get(r.item.partnerId)[key] / 100, 0);
            return { revenue, commission: figures.round2(rate('commissionRate')), profitShare: figures.round2(rate('profitShareRate')) };
        };
        return { info, rows, score, money };
    };
    get('chains/performance', (ctx) => {
        const q = ctx.query;
        if (q.startDate && q.endDate && q.startDate > q.endDate) return fail(400, 'startDate lies after endDate');
        const to = q.endDate || day(0);
        const from = q.startDate || new Date(Date.parse(to) - 29 * DAY).toISOString().slice(0, 10);
        const span = Math.min(Math.round((Date.parse(to) - Date.parse(from)) / DAY) + 1, 366);
        const before = [new Date(Date.parse(from) - span * DAY).toISOString().slice(0, 10), new Date(Date.parse(from) - DAY).toISOString().slice(0, 10)];
        const { info, rows, score, money } = chainFigures(ctx, from, to);
        const earlier = chainFigures(ctx, ...before);
        const network = money(rows);
        const networkScore = score(rows);
        const levelOf = (r) => info.get(r.item.partnerId).level;
        const performanceByLevel = Object.fromEntries([...figures.group(rows, levelOf)].map(([level, part]) => {
            const m = money(part);
            const then = money(earlier.rows.filter((r) => levelOf(r) === level)).revenue;
            return [level, { level, revenue: m.revenue, profit: figures.round2(m.commission + m.profitShare),
                             performanceScore: score(part), growthRate: then ? figures.pct(m.revenue - then, then) : 0 }];
        }));
        const partnerMetrics = [...figures.group(rows, (r) => r.item.partnerId)].map(([id, part]) => {
            const m = money(part);
            const row = info.get(id);
            return { partnerId: id, partnerName: row.partner.name, level: row.level, ...m, performanceScore: score(part),
                     isUnderperforming: score(part) < networkScore };
        }).sort((a, b) => b.revenue - a.revenue || a.partnerId - b.partnerId).map((m, i) => ({ ...m, rank: i + 1 }));
        const flowNodes = [{ id: 'FACTORY', name: storeOf(ctx).name || 'Factory', type: 'FACTORY', value: network.revenue },
            ...Object.values(performanceByLevel).map((l) => ({ id: l.level, name: l.level, type: 'LEVEL', value: l.revenue }))];
        const trends = Array.from({ length: span }, (_, i) => {
            const date = new Date(Date.parse(from) + i * DAY).toISOString().slice(0, 10);
            const part = rows.filter((r) => r.dispatch.date === date);
            const m = money(part);
            return { date, performanceScore: score(part), revenue: m.revenue, commission: m.commission };
        });
        return ok({
            networkRevenue: network.revenue, commissionFlow: network.commission, profitDistribution: network.profitShare,
            performanceScore: networkScore, performanceByLevel, partnerMetrics,
            revenueFlow: { factoryRevenue: network.revenue, nodes: flowNodes,
                           links: flowNodes.slice(1).map((n) => ({ source: 'FACTORY', target: n.id, value: n.value })) },
            trends,
        });
    });
    // Commissions of the range: one run recorded per calculation, for every partner with revenue in the range.
    post('commissions/calculate', (ctx) => {
        const b = objectBody(ctx);
        if (b.startDate > b.endDate) return fail(400, 'startDate lies after endDate');
        const { rows, money, info } = chainFigures(ctx, b.startDate, b.endDate);
        const partners = [...figures.group(rows, (r) => r.item.partnerId)].map(([id, part]) => ({ partnerId: id,
            level: info.get(id).level, ...money(part) }));
        state.milkCommissionRuns.push({ startDate: b.startDate, endDate: b.endDate, partners, calculatedAt: new Date().toISOString() });
        return ok({ partnersCalculated: partners.length }, 'Commissions calculated');
    });
    // The pool is shared among the partners with revenue in the range (the period's month when it reads
    // "YYYY-MM", else the last 30 days) by their revenue times their level's profit share rate, all of it
    // distributed; each run joins the history.
    post('profit-sharing/calculate', (ctx) => {
        const b = objectBody(ctx);
        if (b.startDate && b.endDate && b.startDate > b.endDate) return fail(400, 'startDate lies after endDate');
        const month = /^(\d{4})-(\d{2})$/.exec(String(b.period).trim());
        const monthEnd = month && new Date(Date.UTC(Number(month[1]), Number(month[2]), 0)).toISOString().slice(0, 10);
        const from = b.startDate || (month ? `${month[0]}-01` : day(-29));
        const to = b.endDate || monthEnd || day(0);
        const { rows, info } = chainFigures(ctx, from, to);
        const pool = figures.number(b.profitPool);
        const weights = [...figures.group(rows, (r) => r.item.partnerId)].map(([id, part]) => ({ id,
            weight: figures.sum(part, 'value') * info.get(id).profitShareRate })).filter((w) => w.weight > 0);
        const whole = weights.reduce((s, w) => s + w.weight, 0);
        const now = new Date().toISOString();
        const distributions = weights.map(({ id, weight }) => {
            const row = info.get(id);
            return { partnerId: id, partnerName: row.partner.name, level: row.level,
                     shareAmount: whole ? figures.round2((pool * weight) / whole) : 0, sharePercentage: whole ? figures.pct(weight, whole) : 0,
                     performanceMultiplier: 1, status: 'CALCULATED', calculatedAt: now };
        }).sort((a, b2) => b2.shareAmount - a.shareAmount);
        const distributionByLevel = {};
        for (const d of distributions) distributionByLevel[d.level] = figures.round2((distributionByLevel[d.level] || 0) + d.shareAmount);
        const history = (state.milkProfitShareRuns || []).slice().reverse();
        const run = { period: String(b.period).trim(), totalDistributed: whole ? pool : 0, partnerCount: distributions.length,
                      status: 'CALCULATED', processedAt: now };
        state.milkProfitShareRuns = [...(state.milkProfitShareRuns || []), run];
        return ok({
            totalProfitPool: pool, availableForDistribution: pool, distributionByLevel, distributions, history,
            rules: { shareByLevel: { ...figures.PROFIT_SHARE_RATES }, minimumThreshold: 0, performanceMultipliers: {} },
        });
    });
}

module.exports = { seed, register };
