'use strict';
// The shared period keys of the client's period picker as date ranges ("yyyy-MM-dd", local dates).
//
//   periodRange('lastWeek')                       -> ['2026-12-12', '2026-12-19']
//   periodRange('custom', '2026-01-01', '2026-01-31') -> the dates given
//   periodRange('overall') or periodRange('')     -> [null, null] (no bound)

const DAY = 24 * 3600 * 1000;

function ymd(date) {
    const pad = (n) => String(n).padStart(2, '0');
    return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

// [from, to], either null when unbounded; an unknown key gives null (the caller refuses it).
function periodRange(key, startDate, endDate, now = new Date()) {
    const today = ymd(now);
    const back = (days) => [ymd(new Date(now.getTime() - days * DAY)), today];
    switch (key ?? '') {
        case '': case 'overall': return [null, null];
        case 'custom': return [startDate || null, endDate || null];
        case 'today': return [today, today];
        case 'thisMonth': return [ymd(new Date(now.getFullYear(), now.getMonth(), 1)), today];
        case 'lastMonth': return [ymd(new Date(now.getFullYear(), now.getMonth() - 1, 1)), ymd(new Date(now.getFullYear(), now.getMonth(), 0))];
        case 'lastWeek': return back(7);
        case 'lastThreeMonths': return back(90);
        case 'lastSixMonths': return back(180);
        case 'lastYear': return back(365);
        default: return null;
    }
}

// Whether a date (or date-time) text falls in [from, to].
function within(range, text) {
    const day = String(text ?? '').slice(0, 10);
    return (!range[0] || day >= range[0]) && (!range[1] || day <= range[1]);
}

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

module.exports = { periodRange, within, ymd, periodDays };
