'use strict';
// Milk figures from the stand-in's own records: what was dispatched, delivered, returned and lost, per route,
// partner and driver, over a date range (dispatch dates, yyyy-MM-dd, both ends included).

const { demandPrice, partnerPrice } = require('./milk-access');

const number = (v) => (v !== null && v !== undefined && Number.isFinite(Number(v)) ? Number(v) : 0);
const round2 = (v) => Math.round(v * 100) / 100;
const within = (date, from, to) => (!from || String(date).slice(0, 10) >= from) && (!to || String(date).slice(0, 10) <= to);

// The litres a quantity of a line comes to: litres and millilitres at once; packs (pieces) by the size their
// variant's name, else their product's, gives ("500 ml", "1 l", "Cola 750 ml"). A count of packs of no known size
// stays a count. A line without a unit is in litres.
const LITRE_UNITS = ['L', 'LT', 'LTR', 'LTRS', 'LITER', 'LITERS', 'LITRE', 'LITRES'];
const MILLI_UNITS = ['ML', 'MILLILITER', 'MILLILITERS', 'MILLILITRE', 'MILLILITRES'];
const volumeOf = (word) => (LITRE_UNITS.includes(word) ? 1 : MILLI_UNITS.includes(word) ? 0.001 : null);
const packLitres = (name) => {
    const m = /(?:^|[^0-9.])(\d+(?:\.\d+)?)\s*([A-Za-z]+)\s*$/.exec(String(name || '').trim());
    const factor = m ? volumeOf(m[2].toUpperCase()) : null;
    return factor && Number(m[1]) > 0 ? Number(m[1]) * factor : null;
};
function litresOf(state, line, quantity) {
    const q = number(quantity);
    const unit = String(line.unit || '').trim().toUpperCase();
    if (!unit) return q;
    const volume = volumeOf(unit);
    if (volume) return q * volume;
    const product = (state.products || []).find((p) => String(p.id) === String(line.productId));
    const variant = product && (product.variants || []).find((v) => String(v.id) === String(line.variantId));
    const size = packLitres(variant && variant.name) ?? packLitres(product && product.name);
    return size ? round2(q * size) : q;
}

// The litres a line's quantity is known to hold: its litres, 0 for packs of no known size (a figure in litres only
// never counts them as litres).
function knownLitresOf(state, line, quantity) {
    const unit = String(line.unit || '').trim().toUpperCase();
    if (!unit || volumeOf(unit)) return litresOf(state, line, quantity);
    const product = (state.products || []).find((p) => String(p.id) === String(line.productId));
    const variant = product && (product.variants || []).find((v) => String(v.id) === String(line.variantId));
    return (packLitres(variant && variant.name) ?? packLitres(product && product.name)) ? litresOf(state, line, quantity) : 0;
}

// Every dispatched line of the range: {dispatch, item, delivery, dispatched, delivered, lost, value, expected}. `value`
// is what the line is worth to the factory: its litres at the price owed, the accepted ones once the partner's GRN
// took it in (a rejection is credited back); `expected` the cash its stop asks for (the value handed over, less
// what the demand paid at creation).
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
            const grnLine = settled ? grnLineOf(state, delivery) : null;
            const kept = grnLine && grnLine.quantityAccepted !== null && grnLine.quantityAccepted !== undefined
                ? number(grnLine.quantityAccepted) : delivered;
            const handed = settled && ['DELIVERED', 'PARTIAL'].includes(delivery.status);
            out.push({ dispatch: x, item, delivery, dispatched, delivered, settled,
                       litresDispatched: litresOf(state, item, dispatched), litresDelivered: litresOf(state, item, delivered),
                       litresLost: settled ? litresOf(state, item, Math.max(0, dispatched - delivered)) : 0,
                       lost: settled ? Math.max(0, dispatched - delivered) : 0,
                       value: round2(kept * price),
                       expected: handed ? round2(Number.isFinite(Number(delivery.expectedAmount)) && delivery.expectedAmount !== null
                           ? Number(delivery.expectedAmount) : delivered * price) : 0 });
        }
    }
    return out;
}

// The line of a received GRN that took a delivery in.
const grnLineOf = (state, delivery) => {
    for (const g of state.milkGrns || []) {
        if (!g.receivedAt) continue;
        const i = (g.items || []).find((y) => y.deliveryId === delivery.id);
        if (i) return i;
    }
    return null;
};

// The returns that take milk back from a partner: every one not rejected or cancelled, by its request day.
const RETURN_GONE = ['REJECTED', 'CANCELLED'];
const returnsOf = (state, from, to, partnerId) => (state.milkReturns || []).filter((r) => !RETURN_GONE.includes(r.status)
    && within(r.requestedAt, from, to) && (partnerId === undefined || r.partnerId === partnerId));

// Litres returned by partners in the range (the litres each return asked to send back).
function returned(state, from, to, partnerId) {
    return returnsOf(state, from, to, partnerId)
        .reduce((s, r) => s + (r.items || []).reduce((t, i) => t + number(i.quantityRequested), 0), 0);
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

// What a delivery's cash record paid: any method of payment, but nothing for an amount left "DUE" (the
// partner's balance keeps that owed).
const paidAt = (d) => (d.cash && d.cash.paymentMethod !== 'DUE' ? number(d.cash.amountCollected) : 0);

// Cash the deliveries of the range ask for (what their stops expect) and what was paid at them (an amount left
// "DUE" pays nothing).
function cash(state, from, to) {
    const rows = lines(state, from, to);
    const expected = sum(rows, 'expected');
    const collected = round2((state.milkDeliveries || []).filter((d) => {
        const x = (state.milkDispatches || []).find((y) => y.id === d.dispatchId);
        return x && within(x.date, from, to);
    }).reduce((s, d) => s + paidAt(d), 0));
    return { expected, collected };
}

// --- a partner's day ---------------------------------------------------------------------------
// A GRN's milk is the partner's from its receipt (received, forced or disputed afterwards): the accepted litres of
// each line, else the received ones.
const received = (g) => Boolean(g.receivedAt);
const accepted = (i) => number(i.quantityAccepted ?? i.quantityReceived);
const TRANSFERRED = ['TRANSFERRED', 'COMPLETED'];

// A partner's stock at the end of `date` and its sales of that day. Stock: the litres of its GRNs received up
// to that day, plus transfers executed to it, less transfers executed from it and its returns. Sales: its GRNs
// received that day (one order each), the litres accepted, the revenue at the price owed. Expiring:
// the received lines whose batch (the line's own, else the batch of that product allocated to the GRN's
// dispatch) expires the day after.
function partnerDay(state, partnerId, date) {
    const productName = (id) => ((state.products || []).find((p) => String(p.id) === String(id)) || {}).name || `Product ${id}`;
    const stock = new Map();
    const add = (productId, litres) => stock.set(productId, (stock.get(productId) || 0) + litres);
    const grns = (state.milkGrns || []).filter((g) => g.partnerId === partnerId && received(g) && within(g.receivedAt, null, date));
    // Litres: a line of packs adds the litres its packs hold.
    for (const g of grns) for (const i of g.items || []) add(i.productId, litresOf(state, i, accepted(i)));
    for (const t of state.milkTransfers || []) {
        if (!TRANSFERRED.includes(t.status) || !within(t.transferredAt, null, date)) continue;
        const sign = t.recipientPartnerId === partnerId ? 1 : t.senderPartnerId === partnerId ? -1 : 0;
        if (sign) for (const i of t.items || []) add(i.productId, sign * litresOf(state, i, i.quantity));
    }
    for (const r of returnsOf(state, null, date, partnerId)) for (const i of r.items || []) add(i.productId, -litresOf(state, i, i.quantityRequested));
    const closingStock = [...stock].map(([productId, litres]) => ({ productId: Number(productId), productName: productName(productId),
        totalStock: round2(litres) }));

    const today = grns.filter((g) => String(g.receivedAt).slice(0, 10) === date);
    const lines = today.flatMap((g) => g.items || []);
    // The price each line's delivery was owed at (as the dispatch figures), else the partner's own price.
    const priceOf = (g, i) => {
        const d = (state.milkDeliveries || []).find((x) => x.dispatchId === g.dispatchId && x.partnerId === partnerId
            && String(x.productId) === String(i.productId) && String(x.variantId ?? '') === String(i.variantId ?? ''));
        return d && d.unitPrice !== null && Number.isFinite(Number(d.unitPrice)) ? Number(d.unitPrice)
            : partnerPrice(state, partnerId, i.productId, i.variantId) ?? 0;
    };
    const revenue = round2(today.reduce((s, g) => s + (g.items || []).reduce((t, i) => t + accepted(i) * priceOf(g, i), 0), 0));

    const next = new Date(Date.parse(`${date}T00:00:00Z`) + 24 * 3600 * 1000).toISOString().slice(0, 10);
    const batchOf = (g, i) => (state.milkBatches || []).find((b) => (i.batchId != null ? b.id === i.batchId
        : String(b.productId) === String(i.productId) && (b.allocations || []).some((a) => a.dispatchId === g.dispatchId)));
    const stockExpiryTomorrow = grns.flatMap((g) => (g.items || []).map((i) => ({ i, b: batchOf(g, i) })))
        .filter(({ i, b }) => b && String(b.expiryDate).slice(0, 10) === next && accepted(i) > 0)
        .map(({ i, b }) => ({ productName: productName(i.productId), batchNumber: b.batchNumber ?? null, quantity: round2(accepted(i)),
                              expiryDate: String(b.expiryDate).slice(0, 10) }));
    return { closingStock, salesToday: { totalQuantity: round2(lines.reduce((s, i) => s + litresOf(state, i, accepted(i)), 0)), totalOrders: today.length },
             revenue, stockExpiryTomorrow };
}

// --- the distributor chain ---------------------------------------------------------------------
// A partner's level: its type, but a partner under a booth is a sub-booth. Commission and profit share are
// percentages of the revenue a partner brings (its deliveries at its own price); the stand-in keeps no rate on the
// partner, so each level has one (a partner's own `commissionRate` or `profitShareRate` wins).
const COMMISSION_RATES = { DISTRIBUTOR: 5, BOOTH: 3, SUB_BOOTH: 2 };
const PROFIT_SHARE_RATES = { DISTRIBUTOR: 2.5, BOOTH: 1.5, SUB_BOOTH: 1 };

// Every partner of the store with its level, its depth (1 under the factory) and its parent, and the roots.
function chain(state, storeId) {
    const partners = (state.milkPartners || []).filter((p) => !storeId || p.storeId === storeId);
    const byId = new Map(partners.map((p) => [p.id, p]));
    const info = new Map();
    const place = (p, seen = new Set()) => {
        if (info.has(p.id)) return info.get(p.id);
        const parent = byId.get(p.parentPartnerId);
        const up = parent && !seen.has(parent.id) ? place(parent, new Set([...seen, p.id])) : null;
        const level = up && ['BOOTH', 'SUB_BOOTH'].includes(up.level) ? 'SUB_BOOTH' : p.partnerType;
        const row = { partner: p, parent: up ? parent : null, level, depth: up ? up.depth + 1 : 1,
                      commissionRate: Number.isFinite(Number(p.commissionRate)) && p.commissionRate !== null ? Number(p.commissionRate) : COMMISSION_RATES[level] ?? 0,
                      profitShareRate: Number.isFinite(Number(p.profitShareRate)) && p.profitShareRate !== null ? Number(p.profitShareRate) : PROFIT_SHARE_RATES[level] ?? 0 };
        info.set(p.id, row);
        return row;
    };
    partners.forEach((p) => place(p));
    return info;
}

// Revenue per partner over the range: its litres kept at the price each delivery was owed at.
function revenueByPartner(state, from, to) {
    const out = new Map();
    for (const r of lines(state, from, to)) out.set(r.item.partnerId, round2((out.get(r.item.partnerId) || 0) + r.value));
    return out;
}

module.exports = { litresOf, knownLitresOf, lines, returned, group, sum, pct, cash, paidAt, within, round2, number, partnerDay, chain, revenueByPartner,
                   COMMISSION_RATES, PROFIT_SHARE_RATES };
