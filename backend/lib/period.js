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

module.exports = { periodRange, within, ymd };
