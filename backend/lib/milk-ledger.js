'use strict';
// A partner's money with the factory: its balance (what it owes; below 0 an advance) moves only through entries
// of its ledger, newest first, and its available credit follows the limit less the balance. Every feature that
// moves a partner's money (deliveries, cash at a stop, payments, returns, GRN rejections, transfers) posts here.
//
//   post(state, partnerId, +value, 'DELIVERY', deliveryId)        // the partner owes more
//   post(state, partnerId, -paid, 'PAYMENT', demandId, 'CASH')    // the partner owes less

const round2 = (v) => Math.round(v * 100) / 100;

function post(state, partnerId, amount, entryType, referenceId = null, paymentMethod = null, note = null) {
    const p = (state.milkPartners || []).find((x) => String(x.id) === String(partnerId));
    if (!p || !Number.isFinite(amount) || Math.abs(amount) < 0.005) return null;
    p.currentBalance = round2((Number(p.currentBalance) || 0) + amount);
    p.availableCredit = round2((Number(p.creditLimit) || 0) - p.currentBalance);
    state.milkLedger = state.milkLedger || {};
    const entry = { entryType, direction: amount > 0 ? 'DEBIT' : 'CREDIT', amount: round2(Math.abs(amount)), paymentMethod,
                    referenceId, note, balanceAfter: p.currentBalance, createdAt: new Date().toISOString() };
    (state.milkLedger[p.id] = state.milkLedger[p.id] || []).unshift(entry);
    return entry;
}

module.exports = { post, round2 };
