'use strict';
// Milk analytics under "distribution/": the comprehensive owner and partner dashboards, the owner
// dashboard's exports (a real PDF, a gzip-compressed CSV sent without a length, a real workbook), the
// factory dashboard, the partner dashboard and the partner performance report. Counts of partners, demands,
// dispatches, litres and cash, today's schedule, the alerts, the activities and a partner's day sheet come from
// the stand-in's own milk records (cash at each partner's price, commission at its chain rate); the owner views
// are the factory's (owner and admin); a partner user sees their own partner's figures.

const zlib = require('node:zlib');
const { ok, fail } = require('../http');
const owned = require('../scope');
const milk = require('../milk-access');
const figures = require('../milk-figures');
const { workbook } = require('../xlsx');

const list = (v) => (v === undefined || v === null ? [] : Array.isArray(v) ? v.map(String) : [String(v)]);
const number = (v) => (Number.isFinite(Number(v)) ? Number(v) : 0);
const pad = (n) => String(n).padStart(2, '0');
const dayText = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
const rupees = (v) => `₹${Math.round(v).toLocaleString('en-IN')}`;

// A one-page PDF with the lines given, in Helvetica.
function pdf(lines) {
    const stream = `BT /F1 12 Tf 50 780 Td 16 TL ${lines.map((l) => `(${String(l).replace(/[\\()]/g, (c) => `\\${c}`).replace(/[^\x20-\x7E]/g, '')}) '`).join(' ')} ET`;
    const objects = [
        '<< /Type /Catalog /Pages 2 0 R >>',
        '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
        '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>',
        `<< /Length ${Buffer.byteLength(stream)} >>\nstream\n${stream}\nendstream`,
        '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
    ];
    let out = '%PDF-1.4\n';
    const offsets = [];
    objects.forEach((o, i) => { offsets.push(Buffer.byteLength(out)); out += `${i + 1} 0 obj\n${o}\nendobj\n`; });
    const xref = Buffer.byteLength(out);
    out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n${offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('')}`;
    out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
    return Buffer.from(out, 'latin1');
}

function seed() {
    return {};
}

function register(router, { state }) {
    const auth = { auth: true };
    const partners = () => state.milkPartners || [];
    const demands = () => state.milkDemands || [];
    const dispatches = () => state.milkDispatches || [];
    const deliveries = () => state.milkDeliveries || [];
    // The partner a partner user acts for; null for the factory's users.
    const boundPartner = (ctx) => {
        const who = milk.accessOf(state, ctx);
        return who.factory ? null : who.partnerId;
    };
    const factoryView = (ctx, what) => milk.factoryOnly(state, ctx, `Only the factory can see ${what}`)
        || owned.store(ctx, state, ctx.query.storeId);
    const partnerOf = (id) => partners().find((p) => String(p.id) === String(id));
    // A partner user may ask for their own partner only.
    const partnerRefusal = (ctx, asked) => {
        const bound = boundPartner(ctx);
        if (bound === null && milk.accessOf(state, ctx).factory) return null;
        if (bound === null || (asked !== undefined && Number(asked) !== bound)) {
            return milk.refusal('You can only see your own partner');
        }
        return null;
    };

    // The partners and demands the owner's filters leave (demands for a day of the range).
    const scope = (q) => {
        const ids = list(q.partnerIds);
        const type = q.partnerType ? String(q.partnerType) : '';
        const shown = partners().filter((p) => (!type || p.partnerType === type) && (!ids.length || ids.includes(String(p.id))));
        const keep = new Set(shown.map((p) => p.id));
        const shift = q.shift ? String(q.shift) : '';
        const ds = demands().filter((d) => keep.has(d.partnerId) && (!shift || d.shift === shift) && figures.within(d.date, q.startDate, q.endDate));
        return { shown, ds, shift, type };
    };
    const days = (n) => {
        const out = [];
        for (let i = n - 1; i >= 0; i--) {
            const d = new Date();
            d.setDate(d.getDate() - i);
            out.push(dayText(d));
        }
        return out;
    };
    const period = (q) => (q.startDate && q.endDate ? `${q.startDate} to ${q.endDate}` : 'Last 30 days');
    // The days a chart runs over: every day of the asked range (at most a year of them, the last ones), else the
    // last n days; with the label of that span.
    const DAY_TEXT = /^\d{4}-\d{2}-\d{2}$/;
    const spanOf = (q, n) => {
        if (!DAY_TEXT.test(String(q.startDate || '')) || !DAY_TEXT.test(String(q.endDate || '')) || q.startDate > q.endDate) {
            return { dates: days(n), label: `Last ${n} days` };
        }
        const out = [];
        for (let d = new Date(`${q.endDate}T00:00:00Z`); out.length < 366; d.setUTCDate(d.getUTCDate() - 1)) {
            const text = d.toISOString().slice(0, 10);
            if (text < q.startDate) break;
            out.unshift(text);
        }
        return { dates: out, label: period(q) };
    };
    // The span of the same length just before one.
    const spanBefore = (dates) => {
        const first = new Date(`${dates[0]}T00:00:00Z`);
        return dates.map((_, i) => new Date(first.getTime() - (dates.length - i) * 864e5).toISOString().slice(0, 10));
    };

    // Today's schedule: each of today's dispatches (cancelled ones left out) under its shift, its status PENDING until
    // it starts, then IN_PROGRESS, COMPLETED once closed; its stops are the partners it carries, a stop done once
    // its deliveries are settled (delivered in full or in part, failed or returned); progress the done share in percent.
    // The shifts' hours are fixed (05:00-09:00, 16:00-20:00). A partner's schedule holds the dispatches carrying it.
    const DONE = ['DELIVERED', 'PARTIAL', 'FAILED', 'RETURNED'];
    const schedule = (shift, partnerId) => {
        const today = dayText(new Date());
        const routeName = (id) => ((state.milkRoutes || []).find((r) => r.id === id) || {}).name || id || '';
        const routes = (name) => (shift && shift !== 'ALL' && shift !== name ? [] : dispatches()
            .filter((x) => x.date === today && x.shift === name && x.status !== 'CANCELLED'
                && (partnerId === undefined || (x.items || []).some((i) => i.partnerId === partnerId))).map((x) => {
                const stops = [...new Set((x.items || []).map((i) => i.partnerId))];
                const done = stops.filter((id) => {
                    const mine = deliveries().filter((d) => d.dispatchId === x.id && d.partnerId === id);
                    return mine.length > 0 && mine.every((d) => DONE.includes(d.status));
                }).length;
                const status = x.status === 'PLANNED' ? 'PENDING' : x.status === 'IN_PROGRESS' ? 'IN_PROGRESS' : 'COMPLETED';
                return { routeId: x.routeId ?? null, routeName: routeName(x.routeId), status,
                         progress: stops.length ? Math.floor((done * 100) / stops.length) : 0, deliveries: `${done}/${stops.length}` };
            }));
        return { morningShift: { startTime: '05:00', endTime: '09:00', routes: routes('MORNING') },
                 eveningShift: { startTime: '16:00', endTime: '20:00', routes: routes('EVENING') } };
    };
    // Route efficiency over the chart's days: per route and weekday ("mon".."sun") of its dispatches, the percentage
    // of the dispatched litres delivered and the stops left short or failed.
    const WEEKDAYS = ['sun', 'mon', 'tue', 'wed', 'thu', 'fri', 'sat'];
    const efficiency = (rows, dates) => {
        const week = new Set(dates);
        const routeName = (id) => ((state.milkRoutes || []).find((r) => r.id === id) || {}).name || id || '';
        return [...figures.group(rows.filter((r) => week.has(r.dispatch.date) && r.settled), (r) => r.dispatch.routeId)]
            .map(([routeId, part]) => ({ routeId, routeName: routeName(routeId),
                days: Object.fromEntries([...figures.group(part, (r) => WEEKDAYS[new Date(`${r.dispatch.date}T00:00:00Z`).getUTCDay()])]
                    .map(([d, on]) => [d, { efficiency: figures.pct(figures.sum(on, 'delivered'), figures.sum(on, 'dispatched')),
                                            issues: on.filter((r) => r.delivered < r.dispatched).length }])) }));
    };
    // What the partners shown still owe for deliveries of earlier days.
    const overdue = (keep) => figures.round2(figures.lines(state, null, days(2)[0]).filter((r) => keep.has(r.item.partnerId) && r.settled)
        .reduce((s, r) => s + Math.max(0, r.expected - number(r.delivery.cash && r.delivery.cash.amountCollected)), 0));
    // The factory's batches with litres left that expire within the next 3 days (today included): CRITICAL today,
    // HIGH tomorrow, MEDIUM after; their value at the product's own price.
    const expiring = () => {
        const [today, tomorrow, , last] = [0, 1, 2, 3].map((n) => new Date(Date.now() + n * 864e5).toISOString().slice(0, 10));
        const product = (id) => (state.products || []).find((p) => String(p.id) === String(id)) || {};
        const alerts = (state.milkBatches || []).filter((b) => b.status === 'AVAILABLE' && number(b.availableQuantity) > 0
            && String(b.expiryDate).slice(0, 10) < last).map((b) => {
            const on = String(b.expiryDate).slice(0, 10);
            return { batchId: String(b.id), productName: b.productName || product(b.productId).name || '', expiryDate: on,
                     urgency: on <= today ? 'CRITICAL' : on === tomorrow ? 'HIGH' : 'MEDIUM', quantity: number(b.availableQuantity),
                     value: rupees(number(b.availableQuantity) * number(product(b.productId).price)) };
        }).sort((a, b) => a.expiryDate.localeCompare(b.expiryDate));
        return { chartType: 'timeline', title: 'Stock Expiry', period: 'Next 3 days', alerts,
                 summary: { totalBatches: alerts.length, totalQuantity: figures.round2(alerts.reduce((s, a) => s + a.quantity, 0)) } };
    };
    // The activities of the dashboard's range (the last three days without one), the latest day first (days without any left out): each dispatch when it left (else
    // when it was planned), each settled delivery to a partner shown when it was settled, and each cash
    // collection, in time order; hours and minutes in UTC. Only the trips that carry a partner shown.
    const timeline = (shown, shift, dates, own = false) => {
        const keep = new Set(shown.map((p) => p.id));
        const clock = (at) => String(at || '').slice(11, 16);
        const routeName = (id) => ((state.milkRoutes || []).find((r) => r.id === id) || {}).name || id || 'pickup';
        return [...dates].reverse().map((date) => {
            const activities = [];
            for (const x of dispatches().filter((y) => y.date === date && y.status !== 'CANCELLED' && (!shift || shift === 'ALL' || y.shift === shift)
                && (y.items || []).some((i) => keep.has(i.partnerId)))) {
                const stops = new Set((x.items || []).map((i) => i.partnerId)).size;
                // A partner's own timeline shows the litres the trip carries for it, not the whole load.
                const litres = own ? figures.round2((x.items || []).filter((i) => keep.has(i.partnerId)).reduce((s, i) => s + figures.litresOf(state, i, i.quantity), 0))
                    : number(x.totalQuantity);
                activities.push({ at: x.actualStartTime || x.createdAt, time: clock(x.actualStartTime || x.createdAt), type: 'dispatch',
                                  description: `Dispatch left for ${routeName(x.routeId)} (${stops} stops)`, quantity: litres });
                for (const d of deliveries().filter((y) => y.dispatchId === x.id && keep.has(y.partnerId))) {
                    const name = (partnerOf(d.partnerId) || {}).name || `Partner ${d.partnerId}`;
                    if (d.quantityDelivered !== null && d.quantityDelivered !== undefined) {
                        activities.push({ at: d.deliveredAt || d.updatedAt, time: clock(d.deliveredAt || d.updatedAt), type: 'delivery', description: `${name} received ${number(d.quantityDelivered)} L`,
                                          partnerId: String(d.partnerId), quantity: number(d.quantityDelivered), status: d.status });
                    }
                    // An amount left due was not collected.
                    if (figures.paidAt(d) > 0) {
                        activities.push({ at: d.cash.collectionTimestamp || d.updatedAt, time: clock(d.cash.collectionTimestamp || d.updatedAt), type: 'payment',
                                          description: `Cash ${rupees(figures.paidAt(d))} collected from ${name}`, partnerId: String(d.partnerId) });
                    }
                }
            }
            activities.sort((a, b) => String(a.at).localeCompare(String(b.at)));
            return { date, activities: activities.map(({ at, ...a }) => a) };
        }).filter((d) => d.activities.length);
    };
    // The alerts, most urgent first: a product whose approved demands for today, not yet dispatched, exceed the
    // litres of its available batches (ERROR); a partner shown still owing for deliveries of earlier days
    // (WARNING); a partner shown at 90 % or more of its credit limit (WARNING); a batch with litres left that
    // expires by the end of today (WARNING); demands of today or earlier waiting for approval (INFO).
    const alerts = (shown) => {
        const today = dayText(new Date());
        const keep = new Set(shown.map((p) => p.id));
        const productName = (id) => ((state.products || []).find((p) => String(p.id) === String(id)) || {}).name || `Product ${id}`;
        const out = [];
        const need = new Map();
        for (const d of demands().filter((x) => x.date === today && x.status === 'APPROVED' && !x.dispatchId)) {
            for (const l of d.products || []) {
                need.set(String(l.productId), (need.get(String(l.productId)) || 0) + figures.litresOf(state, l, l.approvedQuantity ?? l.requestedQuantity));
            }
        }
        for (const [productId, litres] of need) {
            const have = (state.milkBatches || []).filter((b) => String(b.productId) === productId && b.status === 'AVAILABLE'
                && String(b.expiryDate) >= today).reduce((s, b) => s + number(b.availableQuantity), 0);
            if (litres > have) {
                out.push({ id: `STOCK-${productId}`, type: 'ERROR', priority: 'HIGH', title: 'Stock short for today',
                           message: `${productName(productId)}: ${figures.round2(litres)} L approved for today, ${figures.round2(have)} L in stock.`,
                           actionRequired: 'Plan production or cut the demands', dismissible: false });
            }
        }
        const owed = new Map();
        for (const r of figures.lines(state, null, days(2)[0]).filter((x) => keep.has(x.item.partnerId) && x.settled)) {
            owed.set(r.item.partnerId, (owed.get(r.item.partnerId) || 0) + r.expected - number(r.delivery.cash && r.delivery.cash.amountCollected));
        }
        for (const [id, due] of owed) {
            if (due > 0.005) {
                out.push({ id: `CASH-${id}`, type: 'WARNING', priority: 'HIGH', title: 'Cash overdue',
                           message: `${partnerOf(id).name} owes ${rupees(due)} for earlier deliveries.`, actionRequired: 'Collect the cash',
                           dismissible: true });
            }
        }
        for (const p of shown.filter((x) => number(x.creditLimit) > 0 && number(x.currentBalance) >= 0.9 * number(x.creditLimit))) {
            out.push({ id: `CREDIT-${p.id}`, type: 'WARNING', priority: 'MEDIUM', title: 'Credit near limit',
                       message: `${p.name} has used ${Math.round((number(p.currentBalance) / number(p.creditLimit)) * 100)}% of its credit.`,
                       actionRequired: 'Review credit limit', dismissible: true });
        }
        for (const b of (state.milkBatches || []).filter((x) => x.status === 'AVAILABLE' && number(x.availableQuantity) > 0
            && String(x.expiryDate).slice(0, 10) <= today)) {
            out.push({ id: `EXPIRY-${b.id}`, type: 'WARNING', priority: 'MEDIUM', title: 'Batch expiring today',
                       message: `${b.productName || productName(b.productId)} batch ${b.batchNumber}: ${figures.round2(number(b.availableQuantity))} L left.`,
                       actionRequired: 'Dispatch or write off', dismissible: true });
        }
        const waiting = demands().filter((d) => d.status === 'READY_FOR_APPROVAL' && d.date <= today && keep.has(d.partnerId)).length;
        if (waiting) {
            out.push({ id: 'DEMANDS-WAITING', type: 'INFO', priority: 'LOW', title: 'Demands awaiting approval',
                       message: `${waiting} demand(s) for today or earlier wait for approval.`, actionRequired: 'Review demands', dismissible: true });
        }
        return out;
    };

    const ownerDashboard = (q) => {
        const { shown, ds, shift } = scope(q);
        const open = (d) => ['CREATED', 'READY_FOR_APPROVAL'].includes(d.status);
        // Fulfilled: the litres approved (a modified demand's own), pending: the litres asked; packs by their size.
        const approvedLitres = (d) => (d.products || []).reduce((s, l) => s + figures.litresOf(state, l, l.approvedQuantity ?? l.requestedQuantity), 0);
        const askedLitres = (d) => (d.products || []).reduce((s, l) => s + figures.litresOf(state, l, l.requestedQuantity), 0);
        const fulfilled = (t) => figures.round2(ds.filter((d) => partnerOf(d.partnerId)?.partnerType === t && ['APPROVED', 'DISPATCHED', 'FULFILLED'].includes(d.status))
            .reduce((s, d) => s + approvedLitres(d), 0));
        const pending = (t) => ds.filter((d) => partnerOf(d.partnerId)?.partnerType === t && open(d))
            .reduce((s, d) => s + askedLitres(d), 0);
        // Revenue: what the deliveries are worth at each partner's price (the litres the partner kept), by dispatch day and shift.
        const keep = new Set(shown.map((p) => p.id));
        const delivered = figures.lines(state, q.startDate, q.endDate).filter((r) => keep.has(r.item.partnerId)
            && (!shift || shift === 'ALL' || r.dispatch.shift === shift));
        const revenueOf = (rows) => figures.sum(rows, 'value');
        // The dispatches of the range and shift that carry a partner shown (cancelled ones left out).
        const trips = dispatches().filter((x) => x.status !== 'CANCELLED' && figures.within(x.date, q.startDate, q.endDate)
            && (!shift || shift === 'ALL' || x.shift === shift) && (x.items || []).some((i) => keep.has(i.partnerId)));
        const types = [...new Set(shown.map((p) => p.partnerType))];
        const span = spanOf(q, 7);
        const trend = span.dates.map((date) => {
            const point = { date };
            const on = delivered.filter((r) => r.dispatch.date === date);
            if (shift !== 'EVENING') point.morningRevenue = revenueOf(on.filter((r) => r.dispatch.shift === 'MORNING'));
            if (shift !== 'MORNING') point.eveningRevenue = revenueOf(on.filter((r) => r.dispatch.shift === 'EVENING'));
            return point;
        });
        const before = spanBefore(span.dates);
        const lastWeek = revenueOf(figures.lines(state, before[0], before[before.length - 1]).filter((r) => keep.has(r.item.partnerId)
            && (!shift || shift === 'ALL' || r.dispatch.shift === shift)));
        // The change against the span before, "+12.5%"; "0%" without revenue then.
        const signed = (now, before) => (before ? `${now >= before ? '+' : ''}${figures.pct(now - before, before)}%` : '0%');
        const weekRevenue = trend.reduce((s, p) => s + (p.morningRevenue || 0) + (p.eveningRevenue || 0), 0);
        const best = trend.reduce((b, p) => ((p.morningRevenue || 0) + (p.eveningRevenue || 0) > (b.total ?? -1)
            ? { date: p.date, total: (p.morningRevenue || 0) + (p.eveningRevenue || 0) } : b), {});
        const money = figures.cash(state, q.startDate, q.endDate);
        const collected = money.collected;
        const expected = money.expected;
        const byPartner = figures.group(delivered, (r) => r.item.partnerId);
        // Commission at each partner's chain rate (milk-figures chain), as the chain performance counts it.
        const chain = figures.chain(state, q.storeId);
        const rateOf = (rows) => figures.pct(figures.sum(rows, 'delivered'), figures.sum(rows, 'dispatched'));
        const rows = shown.map((p) => {
            const mine = byPartner.get(p.id) || [];
            return { partnerId: String(p.id), partnerName: p.name, partnerType: p.partnerType, revenue: rupees(revenueOf(mine)),
                     deliveryRate: `${(mine.length ? rateOf(mine) : 0).toFixed(1)}%`,
                     commission: rupees(mine.reduce((s, r) => s + (r.value * (chain.get(p.id) || { commissionRate: 0 }).commissionRate) / 100, 0)),
                     creditUsed: rupees(p.currentBalance), status: p.status, actions: ['view', 'edit'] };
        });
        return {
            summary: {
                revenueCards: [
                    { title: 'Total Revenue', value: rupees(weekRevenue), change: signed(weekRevenue, lastWeek), changeType: weekRevenue >= lastWeek ? 'positive' : 'negative', period: span.label, icon: 'trending_up', color: '#4CAF50' },
                ],
                operationalCards: [
                    { title: 'Partners', value: shown.length, change: `${shown.filter((p) => p.status === 'ACTIVE').length} active`, changeType: 'neutral', period: 'Now', icon: 'group', color: '#2196F3' },
                    { title: 'Demands', value: ds.length, change: `${ds.filter(open).length} pending`, changeType: ds.some(open) ? 'warning' : 'neutral', period: period(q), icon: 'pending', color: '#FF9800' },
                    { title: 'Dispatches', value: trips.length, change: `${trips.filter((x) => x.status === 'IN_PROGRESS').length} in progress`, changeType: 'neutral', period: period(q), icon: 'route', color: '#9C27B0' },
                ],
                financialCards: [
                    { title: 'Cash Collected', value: rupees(collected), change: `${figures.pct(collected, expected)}%`, changeType: collected < expected ? 'negative' : 'positive', period: period(q), icon: 'payments', color: '#F44336' },
                ],
            },
            activities: {
                pastActivities: { timeline: timeline(shown, shift, spanOf(q, 3).dates), summary: {} },
                todaySchedule: schedule(shift),
                futureActivities: {},
                criticalAlerts: alerts(shown),
            },
            charts: {
                revenueTrend: { chartType: 'line', title: 'Revenue Trend', period: span.label, data: trend,
                                metrics: { averageDaily: rupees(weekRevenue / span.dates.length), growthRate: signed(weekRevenue, lastWeek),
                                           ...(best.total ? { bestDay: best.date } : {}) } },
                demandByPartnerType: { chartType: 'bar', title: 'Demand by Partner Type', period: period(q),
                                       data: types.map((t) => ({ partnerType: t, fulfilledDemand: fulfilled(t), pendingDemand: pending(t), totalDemand: fulfilled(t) + pending(t) })) },
                routeEfficiency: { chartType: 'heatmap', title: 'Route Efficiency', period: spanOf(q, 7).label, data: efficiency(delivered, spanOf(q, 7).dates) },
                cashCollection: { chartType: 'gauge', title: 'Cash Collection', period: period(q),
                                  currentValue: expected ? Math.round((collected / expected) * 1000) / 10 : 0, targetValue: 90,
                                  status: !expected || collected / expected >= 0.9 ? 'good' : 'warning',
                                  breakdown: { amountToCollect: rupees(Math.max(0, expected - collected)), collected: rupees(collected),
                                               pending: rupees(Math.max(0, expected - collected)), overdue: rupees(overdue(keep)), totalExpected: rupees(expected) } },
                stockExpiry: expiring(),
            },
            tables: {
                partnerPerformance: {
                    title: 'Partner Performance', period: period(q),
                    columns: ['Partner', 'Type', 'Revenue', 'Delivery Rate', 'Commission', 'Credit Used', 'Status', 'Actions'],
                    data: rows,
                    summary: { totalPartners: shown.length, activePartners: shown.filter((p) => p.status === 'ACTIVE').length,
                               avgDeliveryRate: delivered.length ? rateOf(delivered) : 0, totalRevenue: rupees(revenueOf(delivered)) },
                    filters: {},
                },
            },
        };
    };

    router.get('/api/distribution/dashboard/owner', (ctx) => {
        const refused = factoryView(ctx, 'the owner dashboard');
        if (refused) return refused;
        return ok(ownerDashboard(ctx.query));
    }, auth);

    router.get('/api/distribution/dashboard/partner', (ctx) => {
        const q = ctx.query;
        const refused = owned.store(ctx, state, q.storeId) || partnerRefusal(ctx, q.partnerId);
        if (refused) return refused;
        const id = boundPartner(ctx) ?? (q.partnerId ? Number(q.partnerId) : null);
        if (id === null) return fail(400, 'partnerId is required');
        const p = partnerOf(id);
        if (!p) return fail(404, 'Partner not found');
        const mine = demands().filter((d) => d.partnerId === p.id && (!q.shift || d.shift === q.shift) && figures.within(d.date, q.startDate, q.endDate));
        const open = (d) => ['CREATED', 'READY_FOR_APPROVAL'].includes(d.status);
        // Its stops of the range: on time when delivered in full, delayed when short, failed when nothing came.
        const stops = figures.lines(state, q.startDate, q.endDate).filter((r) => r.item.partnerId === p.id && r.settled
            && (!q.shift || q.shift === 'ALL' || r.dispatch.shift === q.shift));
        const share = (test) => (stops.length ? figures.pct(stops.filter(test).length, stops.length) : 0);
        const onTime = share((r) => r.delivered >= r.dispatched);
        const failed = share((r) => r.delivered === 0);
        // Stock per product now against the most it held at the end of any of the last 7 days.
        const sheets = days(7).map((date) => figures.partnerDay(state, p.id, date));
        const stockLevels = figures.partnerDay(state, p.id, new Date().toISOString().slice(0, 10)).closingStock.map((x) => {
            const capacity = Math.max(x.totalStock, ...sheets.map((sh) => (sh.closingStock.find((y) => y.productId === x.productId) || {}).totalStock || 0));
            const percentage = figures.pct(x.totalStock, capacity);
            return { product: x.productName, current: x.totalStock, capacity, percentage, status: percentage < 20 ? 'LOW' : 'OK' };
        });
        // Commission per day: its deliveries of the day at its chain rate.
        const rate = (figures.chain(state, p.storeId).get(p.id) || { commissionRate: 0 }).commissionRate;
        const span = spanOf(q, 7);
        const earnings = span.dates.map((date) => ({ date, commission: figures.round2(figures.lines(state, date, date)
            .filter((r) => r.item.partnerId === p.id && (!q.shift || q.shift === 'ALL' || r.dispatch.shift === q.shift))
            .reduce((s, r) => s + (r.value * rate) / 100, 0)) }));
        const earned = earnings.reduce((s, e) => s + e.commission, 0);
        // The share of its limit it owes; a partner without a limit has used none of one.
        const limit = number(p.creditLimit);
        const used = limit ? Math.round((number(p.currentBalance) / limit) * 100) : 0;
        return ok({
            summary: { summaryCards: [
                { title: 'Demands', value: mine.length, change: `${mine.filter(open).length} pending`, changeType: 'neutral', period: period(q), icon: 'pending', color: '#FF9800' },
                { title: 'Credit Used', value: rupees(p.currentBalance), change: `${used}%`, changeType: used > 80 ? 'warning' : 'positive', period: 'Now', icon: 'account_balance', color: '#2196F3' },
                { title: 'Partner', value: p.name, change: p.partnerType, changeType: 'neutral', period: p.code, icon: 'group', color: '#4CAF50' },
            ] },
            activities: { pastActivities: { timeline: timeline([p], q.shift, spanOf(q, 3).dates, true), summary: {} }, todaySchedule: schedule(q.shift, p.id),
                          criticalAlerts: alerts([p]).filter((a) => !a.id.startsWith('STOCK-') && !a.id.startsWith('EXPIRY-') && a.id !== 'DEMANDS-WAITING') },
            charts: {
                deliveryPerformance: { title: 'Delivery Performance', period: period(q), currentValue: onTime, targetValue: 95,
                                       status: onTime >= 95 ? 'good' : onTime >= 80 ? 'warning' : 'critical',
                                       breakdown: { onTime, delayed: share((r) => r.delivered > 0 && r.delivered < r.dispatched), failed } },
                stockLevels: { title: 'Stock Levels', data: stockLevels },
                commissionEarnings: { title: 'Commission Earnings', period: span.label, data: earnings,
                                      summary: { total: rupees(earned), rate: `${rate}%` } },
            },
            tables: {},
        });
    }, auth);

    // --- the owner dashboard's exports: the PDF with its length, the CSV compressed (no length), a workbook
    const exportRows = (q) => {
        const { shown } = scope(q);
        return [['Partner', 'Type', 'Status'], ...shown.map((p) => [p.name, p.partnerType, p.status])];
    };
    const csvCell = (v) => (/[",\n]/.test(String(v)) ? `"${String(v).replace(/"/g, '""')}"` : String(v));
    // partner, litres demanded in the filters' range, type and status.
    const csvRows = (q) => {
        const { shown, ds } = scope(q);
        const litres = (p) => ds.filter((d) => d.partnerId === p.id).reduce((s, d) => s + number(d.totalQuantity), 0);
        return [['partner', 'litres', 'partnerType', 'status'], ...shown.map((p) => [p.name, litres(p), p.partnerType, p.status])];
    };
    const exportRoute = (path, answer) => router.get(`/api/distribution/dashboard/owner/export/${path}`, (ctx) => {
        const refused = factoryView(ctx, 'the owner dashboard');
        return refused || answer(ctx);
    }, auth);
    exportRoute('pdf', (ctx) => ({
        status: 200,
        text: pdf(['Owner Dashboard', period(ctx.query), `Shift: ${ctx.query.shift || 'ALL'}  Type: ${ctx.query.partnerType || 'ALL'}`,
                   ...exportRows(ctx.query).slice(1).map((r) => r.join('  '))]),
        headers: { 'content-type': 'application/pdf' },
    }));
    exportRoute('csv', (ctx) => ({
        status: 200,
        text: zlib.gzipSync(Buffer.from(csvRows(ctx.query).map((r) => r.map(csvCell).join(',')).join('\n') + '\n')),
        headers: { 'content-type': 'text/csv', 'content-encoding': 'gzip' },
    }));
    exportRoute('excel', (ctx) => ({
        status: 200, text: workbook(exportRows(ctx.query)),
        headers: { 'content-type': 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet' },
    }));

    // --- reports ---------------------------------------------------------------------------------
    // Litres dispatched, delivered, short and wasted in the range; what the partners owe; litres per route,
    // partner and driver.
    router.get('/api/distribution/reports/factory', (ctx) => {
        const q = ctx.query;
        const refused = factoryView(ctx, 'the factory dashboard');
        if (refused) return refused;
        const rows = figures.lines(state, q.startDate, q.endDate);
        // Litres: a line of packs counts the litres its packs hold.
        const dispatched = figures.sum(rows, 'litresDispatched');
        const delivered = figures.sum(rows, 'litresDelivered');
        const missing = figures.sum(rows, 'litresLost');
        const wasted = figures.round2((state.milkWastage || []).filter((w) => figures.within(w.processedAt, q.startDate, q.endDate))
            .reduce((s, w) => s + figures.number(w.quantity), 0));
        const routeName = (id) => ((state.milkRoutes || []).find((r) => r.id === id) || {}).name || id;
        const byRoute = figures.group(rows, (r) => r.dispatch.routeId);
        const byPartner = figures.group(rows, (r) => r.item.partnerId);
        const byDriver = figures.group(rows, (r) => r.dispatch.driverId);
        return ok({
            summary: { totalLitresDispatched: dispatched, totalLitresDelivered: delivered, totalLitresMissing: missing,
                       // The leakage is the litres missing at the stops ("Missing (Leakage)"): stock written off
                       // as wasted or expired was never on a trip, so it is no share of what was dispatched.
                       totalLitresWasted: wasted, leakagePercentage: figures.pct(missing, dispatched),
                       paymentOutstanding: figures.round2(partners().reduce((s, p) => s + Math.max(0, figures.number(p.currentBalance)), 0)) },
            routeProfitability: [...byRoute].map(([id, r]) => ({ routeName: routeName(id), totalQuantity: figures.sum(r, 'litresDispatched') }))
                .sort((a, b) => b.totalQuantity - a.totalQuantity),
            partnerRanking: [...byPartner].map(([id, r]) => ({ partnerName: (partnerOf(id) || {}).name || `Partner ${id}`,
                partnerType: (partnerOf(id) || {}).partnerType || null, totalReceived: figures.sum(r, 'litresDelivered') }))
                .sort((a, b) => b.totalReceived - a.totalReceived),
            driverAccountability: [...byDriver].map(([id, r]) => {
                const d = (state.milkDrivers || []).find((x) => x.id === id) || {};
                // A stop is a partner's visit on a trip: delayed once any of its deliveries came short or failed.
                const late = r.filter((x) => x.delivery && ['PARTIAL', 'FAILED'].includes(x.delivery.status));
                return { driverName: d.name || `Driver ${id}`, phone: d.phone ?? null,
                         delayedStops: new Set(late.map((x) => `${x.dispatch.id}:${x.item.partnerId}`)).size };
            }),
        });
    }, auth);

    router.get('/api/distribution/reports/partner', (ctx) => {
        const refused = owned.store(ctx, state, ctx.query.storeId) || partnerRefusal(ctx, ctx.query.partnerId);
        if (refused) return refused;
        const id = Number(ctx.query.partnerId);
        const p = partnerOf(id);
        if (!p) return fail(404, 'Partner not found');
        // Today's sheet from the partner's own GRNs, transfers and returns (milk-figures partnerDay).
        const sheet = figures.partnerDay(state, p.id, new Date().toISOString().slice(0, 10));
        return ok({
            partner: { id: p.id, name: p.name },
            closingStock: sheet.closingStock,
            salesToday: sheet.salesToday,
            revenue: sheet.revenue,
            customerDues: p.currentBalance,
            stockExpiryTomorrow: sheet.stockExpiryTomorrow,
        });
    }, auth);

    // Every partner of the store over the range: deliveries made in full (on time), its debt against its limit,
    // litres received and the charges of the range.
    router.get('/api/distribution/reports/partner-performance', (ctx) => {
        const refused = factoryView(ctx, 'the partner performance');
        if (refused) return refused;
        const q = ctx.query;
        const type = q.partnerType ? String(q.partnerType) : '';
        const rows = figures.lines(state, q.startDate, q.endDate).filter((r) => r.settled);
        return ok({
            partners: partners().filter((p) => p.storeId === q.storeId && (!type || p.partnerType === type)).map((p) => {
                const mine = rows.filter((r) => r.item.partnerId === p.id);
                const full = mine.filter((r) => r.delivered >= r.dispatched).length;
                const limit = figures.number(p.creditLimit);
                const balance = figures.number(p.currentBalance);
                const debits = ((state.milkLedger || {})[p.id] || []).filter((e) => e.direction === 'DEBIT'
                    && figures.within(e.createdAt, q.startDate, q.endDate)).length;
                return { partnerId: p.id, partnerName: p.name, partnerType: p.partnerType, phone: p.phone,
                         metrics: { onTimePercentage: mine.length ? figures.pct(full, mine.length) : 100,
                                    creditUtilization: figures.pct(balance, limit), totalOutstanding: balance,
                                    totalReceived: figures.sum(mine, 'delivered'), totalDeliveries: mine.length,
                                    debitsInPeriod: debits, creditLimit: limit } };
            }),
        });
    }, auth);
}

module.exports = { seed, register };
