'use strict';
// Milk figures from the stand-in's own records: what was dispatched, delivered, returned and lost, per route,
// partner and driver, over a date range (dispatch dates, yyyy-MM-dd, both ends included).

const { demandPrice } = require('./milk-access');

const number = (v) => (v !== null && v !== undefined && Number.isFinite(Number(v)) ? Number(v) : 0);
const round2 = (v) => Math.round(v * 100) / 100;
const within = (date, from, to) => (!from || String(date).slice(0, 10) >= from) && (!to || String(date).slice(0, 10) <= to);

// Every dispatched line of the range: {dispatch, item, delivery, dispatched, delivered, lost, expected, collected}.
function lines(state, from, to) {
    const out = [];
    for (const x of state.milkDispatches || []) {
        if (x.status === 'CANCELLED' || !within(x.date, from, to)) continue;
        for (const item of x.items || []) {
            const delivery = (state.milkDeliveries || []).find((d) => d.dispatchItemId === item.id) || null;
            const dispatched = number(item.quantity);
            const settled = delivery && delivery.quantityDelivered !== null && delivery.quantityDelivered !== undefined;
            const delivered = settled ? number(delivery.quantityDelivered) : 0;
            // The price the delivery was owed at, else the one its demand sets.
            const price = delivery && Number.isFinite(Number(delivery.unitPrice)) && delivery.unitPrice !== null
                ? Number(delivery.unitPrice)
                : demandPrice(state, (state.milkDemands || []).find((d) => d.id === item.demandId), item.partnerId,
                              item.productId, item.variantId) ?? 0;
            out.push({ dispatch: x, item, delivery, dispatched, delivered, settled,
                       lost: settled ? Math.max(0, dispatched - delivered) : 0,
                       expected: round2(delivered * price),
                       collected: 0 });
        }
    }
    return out;
}

// Litres returned by partners in the range (the returns' lines).
function returned(state, from, to, partnerId) {
    return (state.milkReturns || []).filter((r) => within(r.createdAt || r.date, from, to)
        && (partnerId === undefined || r.partnerId === partnerId))
        .reduce((s, r) => s + (Array.isArray(r.items) ? r.items.reduce((t, i) => t + number(i.quantity), 0) : number(r.quantity)), 0);
}

function group(rows, keyOf) {
    const out = new Map();
    for (const row of rows) {
        const key = keyOf(row);
        if (key === null || key === undefined) continue;
        if (!out.has(key)) out.set(key, []);
        out.get(key).push(row);
    }
    return out;
}

const sum = (rows, key) => round2(rows.reduce((s, r) => s + number(r[key]), 0));
const pct = (part, whole) => (whole ? round2((part / whole) * 100) : 0);

// Cash the deliveries of the range owe (at each partner's price) and what was collected.
function cash(state, from, to) {
    const rows = lines(state, from, to);
    const expected = sum(rows, 'expected');
    const collected = round2((state.milkDeliveries || []).filter((d) => {
        const x = (state.milkDispatches || []).find((y) => y.id === d.dispatchId);
        return x && within(x.date, from, to) && d.cash;
    }).reduce((s, d) => s + number(d.cash.amountCollected), 0));
    return { expected, collected };
}

module.exports = { lines, returned, group, sum, pct, cash, within, round2, number };
