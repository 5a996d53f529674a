'use strict';
// The days a period key of the shared period picker stands for.

// [from, to] days ("yyyy-MM-dd") of a period key, today's date taken from `today`; null for "overall".
function periodDays(period, startDate, endDate, today = new Date()) {
    const day = (d) => d.toISOString().slice(0, 10);
    const shift = (days) => new Date(Date.UTC(today.getUTCFullYear(), today.getUTCMonth(), today.getUTCDate() + days));
    const monthStart = (back) => new Date(Date.UTC(today.getUTCFullYear(), today.getUTCMonth() - back, 1));
    const from = String(startDate ?? '').slice(0, 10);
    const to = String(endDate ?? '').slice(0, 10);
    if (from && to) return [from, to];
    switch (period) {
        case 'today': return [day(today), day(today)];
        case 'yesterday': return [day(shift(-1)), day(shift(-1))];
        case 'lastWeek': case 'thisWeek': return [day(shift(-6)), day(today)];
        case 'thisMonth': return [day(monthStart(0)), day(today)];
        case 'lastMonth': return [day(monthStart(1)), day(new Date(monthStart(0).getTime() - 86400000))];
        case 'lastThreeMonths': return [day(monthStart(3)), day(today)];
        case 'lastSixMonths': return [day(monthStart(6)), day(today)];
        case 'lastYear': case 'thisYear': return [day(shift(-365)), day(today)];
        default: return null;
    }
}

module.exports = { periodDays };
