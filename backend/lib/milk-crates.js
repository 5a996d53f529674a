'use strict';
// The returnable-crate ledger shared by the crate screens and the dispatches: every movement of crates between
// the factory and a partner is one transaction, and the factory's stock follows the issues and returns.

const DEPOSIT_SIGN = { ISSUE: 1, RETURN: -1, DAMAGE: 0, LOSS: 0, CHARGE: 0, ADJUSTMENT: 1 };

// A user of the partners' side who acts for no partner (a driver, a member without a partner id): every partner's
// record is refused to them, as one of another partner's.
const NO_PARTNER = 0;

// The partner a signed-in user works for (the demo staff member is partner 1's distributor); null for the owner
// and the factory's admin; NO_PARTNER for any other user without a partner id.
function partnerOfSession(ctx, state) {
    if (!ctx.session || ctx.session.userKind !== 'staff') return null;
    const member = (state.staff || []).find((m) => m.id === ctx.session.userId);
    // The factory's side (its admin) works for no partner.
    if (member && ['ADMIN', 'FACTORY_OWNER'].includes(member.milkAccessLevel)) return null;
    return member && Number.isInteger(member.milkPartnerId) && member.milkPartnerId > 0 ? member.milkPartnerId : NO_PARTNER;
}

function today() {
    return new Date().toISOString().slice(0, 10);
}

// Null when the factory holds `quantity` crates to issue, else the refusal's text.
function issueRefusal(state, quantity) {
    return state.milkCrateStock.availableQuantity < quantity ? 'Insufficient crate stock at factory' : null;
}

// Who a movement is recorded by: the signed-in user's own name (the owner's, or the staff member's, the
// factory's admin as the admin), as a demand's approval names its approver; null when no one is signed in.
function actorName(ctx, state) {
    const session = ctx && ctx.session;
    if (!session) return null;
    const user = session.userKind === 'owner' ? (state.owners || []).find((o) => o.id === session.userId)
        : (state.staff || []).find((m) => m.id === session.userId);
    return user && user.name ? user.name : null;
}

// Records one movement, by the request's user, and moves the factory's stock; the caller has checked the stock for
// an issue.
function recordCrates(state, ctx, { partnerId, transactionType, quantity, reason = null, referenceId = null,
                                    transactionDate = null }) {
    const recordedBy = actorName(ctx, state);
    const stock = state.milkCrateStock;
    if (transactionType === 'ISSUE') stock.availableQuantity -= quantity;
    if (transactionType === 'RETURN') stock.availableQuantity += quantity;
    const deposit = Number(state.milkCratePolicy.depositAmount) || 0;
    const penalty = transactionType === 'DAMAGE' || transactionType === 'LOSS' ? -quantity * deposit : 0;
    const row = {
        id: state.milkCrateTransactions.reduce((m, x) => Math.max(m, x.id), 0) + 1, partnerId, transactionType, quantity,
        reason, referenceId, batchId: null, transactionDate: transactionDate || today(), recordedBy,
        createdAt: new Date().toISOString(), depositImpact: DEPOSIT_SIGN[transactionType] * quantity * deposit + penalty,
    };
    state.milkCrateTransactions.push(row);
    return row;
}

// Crates a partner holds: issued, less returned, damaged or lost, plus adjustments.
function heldCrates(state, partnerId) {
    const sign = { ISSUE: 1, RETURN: -1, DAMAGE: -1, LOSS: -1, ADJUSTMENT: 1 };
    return (state.milkCrateTransactions || []).filter((t) => t.partnerId === partnerId)
        .reduce((n, t) => n + (sign[t.transactionType] || 0) * t.quantity, 0);
}

module.exports = { NO_PARTNER, partnerOfSession, issueRefusal, actorName, recordCrates, heldCrates };
