'use strict';
// A dairy day as the business keeps it, written on its own: no code of the application or of the stand-in is
// read here. Each step is applied to plain figures; the figures the screens show are asked of the model.
//
//   const day = new DairyDay({ partners, prices, crates });
//   const d = day.createDemand(1, 'CREDIT', [{ productId: 3, variantId: 302, quantity: 10 }]);  // or { refused }
//   day.approve(d.id, { quantities: [8], collected: 0 });  ...  day.figures()
//
// Money is in rupees rounded to the paisa; quantities in litres.

const r2 = (v) => Math.round(v * 100) / 100;
const PAID_AT_CREATION = ['PAY_AT_CREATION', 'CASH'];
// What a delivery's cash record paid: every method but "DUE", which leaves the amount owed.
const paidOf = (x) => (x.cash && x.cash.method !== 'DUE' ? x.cash.amount : 0);

class DairyDay {
    // partners: {id: {limit, balance, type}}; prices: {partnerId: {"product:variant": price}}, with "plan" the
    // pricing plan's price of a variant, "*" the catalogue's own and "rules" {partnerId: {...}} the rules made for a
    // partner; crates: {factory, held: {partnerId: n}}.
    constructor({ partners, prices, crates }) {
        this.partners = {};
        for (const [id, p] of Object.entries(partners)) this.partners[id] = { limit: p.limit, balance: p.balance, type: p.type };
        this.prices = prices;
        this.crates = { factory: crates.factory, held: { ...crates.held } };
        this.demands = [];
        this.deliveries = [];
        this.grns = [];
        this.trip = null;
        this.reconciled = [];
        // Litres each partner holds by product, moved by its GRNs, returns and transfers of the day.
        this.stock = {};
        this.returns = [];
        this.transfers = [];
    }

    // The price a partner pays a litre, the same on the demand form, the calculator, the demand, the trip and the
    // GRN: a rule the factory made for the partner, else its own price for the variant, else the plan's price for
    // the variant, else the catalogue's.
    price(partnerId, productId, variantId) {
        const key = `${productId}:${variantId}`;
        const ruled = ((this.prices.rules || {})[partnerId] || {})[key];
        if (ruled !== undefined) return ruled;
        const own = (this.prices[partnerId] || {})[key];
        if (own !== undefined) return own;
        const plan = (this.prices.plan || {})[key];
        return plan !== undefined ? plan : this.prices['*'][key];
    }
    catalogue(productId, variantId) { return this.prices['*'][`${productId}:${variantId}`]; }
    post(partnerId, amount) { this.partners[partnerId].balance = r2(this.partners[partnerId].balance + amount); }

    // A demand on credit is refused when the partner's balance and the demand's value pass a limit above 0.
    createDemand(partnerId, mode, lines) {
        const priced = lines.map((l) => ({ ...l, unitPrice: this.price(partnerId, l.productId, l.variantId), approved: null }));
        const value = r2(priced.reduce((s, l) => s + l.quantity * l.unitPrice, 0));
        const p = this.partners[partnerId];
        if (mode === 'CREDIT' && p.limit > 0 && p.balance + value > p.limit) return { refused: 'credit' };
        const d = { id: null, partnerId, mode, lines: priced, value, status: 'CREATED', collected: 0 };
        this.demands.push(d);
        return d;
    }
    // Whether the demand form refuses a demand before it is sent: on credit, for a partner with no credit limit or
    // with its limit used up, the form asks how the partner will pay instead (the server holds only a limit above 0).
    formRefuses(partnerId, mode) {
        const p = this.partners[partnerId];
        return mode === 'CREDIT' && (!(p.limit > 0) || p.balance >= p.limit);
    }
    submit(d) { d.status = 'READY_FOR_APPROVAL'; }
    // quantities: the approved quantity of each line (as asked when none); collected: the money a demand paid at
    // creation brought, which is the partner's payment.
    approve(d, { quantities = null, collected = 0 } = {}) {
        d.lines.forEach((l, n) => { l.approved = quantities ? quantities[n] : l.quantity; });
        d.status = 'APPROVED';
        d.modified = !!quantities;
        if (PAID_AT_CREATION.includes(d.mode) && collected > 0) {
            d.collected = collected;
            this.post(d.partnerId, -collected);
        }
    }
    reject(d) { d.status = 'REJECTED'; }
    approvedValue(d) { return r2(d.lines.reduce((s, l) => s + (l.approved || 0) * l.unitPrice, 0)); }

    // The trip takes the approved demands, each line as approved, with the crates each partner is given.
    dispatch(demands, cratesPerPartner) {
        const issued = Object.values(cratesPerPartner).reduce((s, n) => s + n, 0);
        if (issued > this.crates.factory) return { refused: 'crates' };
        this.crates.factory -= issued;
        for (const [pid, n] of Object.entries(cratesPerPartner)) this.crates.held[pid] = (this.crates.held[pid] || 0) + n;
        this.trip = { demands, litres: 0, closed: false, settled: null, cratesIssued: cratesPerPartner, shift: 'MORNING', started: false };
        for (const d of demands) {
            d.status = 'DISPATCHED';
            let prepaid = d.collected;
            for (const l of d.lines) {
                const value = r2(l.approved * l.unitPrice);
                const share = r2(Math.min(prepaid, value));
                prepaid = r2(prepaid - share);
                this.deliveries.push({ demand: d, line: l, partnerId: d.partnerId, dispatched: l.approved, delivered: null,
                                       unitPrice: l.unitPrice, prepaid: share, status: 'PENDING', cash: null });
                this.trip.litres += l.approved;
            }
        }
        return this.trip;
    }
    start() { this.trip.started = true; }
    stop(partnerId) { return this.deliveries.filter((x) => x.partnerId === partnerId); }
    // A stop's delivery: each line's litres handed over (all when none given), its value debited, its crates back.
    deliver(partnerId, delivered = null, cratesReturned = 0) {
        const rows = this.stop(partnerId);
        rows.forEach((x, n) => {
            x.delivered = delivered ? delivered[n] : x.dispatched;
            x.status = x.delivered < x.dispatched ? 'PARTIAL' : 'DELIVERED';
            x.value = r2(x.delivered * x.unitPrice);
            x.expected = r2(Math.max(0, x.value - x.prepaid));
            this.post(partnerId, x.value);
        });
        if (cratesReturned) this.returnCrates(partnerId, cratesReturned);
        for (const d of this.trip.demands.filter((y) => y.partnerId === partnerId)) d.status = 'FULFILLED';
        const g = { partnerId, lines: rows.map((x) => ({ delivery: x, dispatched: x.delivered, accepted: null, rejected: null })),
                    status: 'PENDING' };
        this.grns.push(g);
        return g;
    }
    returnCrates(partnerId, n) {
        this.crates.held[partnerId] = (this.crates.held[partnerId] || 0) - n;
        this.crates.factory += n;
    }
    // Money taken for a delivery; an amount left due is accounted for at the stop but pays nothing.
    recordCash(x, amount, method) {
        const before = paidOf(x);
        x.cash = { amount, method };
        this.post(x.partnerId, -(paidOf(x) - before));
    }
    // The partner receives its GRN: the rejected litres of each line are credited back at the line's price and
    // the invoice is the accepted litres.
    receive(g, rejected) {
        g.lines.forEach((l, n) => {
            l.rejected = rejected[n];
            l.accepted = r2(l.dispatched - l.rejected);
            if (l.rejected > 0) this.post(g.partnerId, -r2(l.rejected * l.delivery.unitPrice));
            this.move(g.partnerId, l.delivery.line.productId, l.accepted);
        });
        g.status = 'RECEIVED';
    }
    move(partnerId, productId, litres) {
        const mine = (this.stock[partnerId] = this.stock[partnerId] || {});
        mine[productId] = r2((mine[productId] || 0) + litres);
    }
    invoice(g) { return r2(g.lines.reduce((s, l) => s + (l.accepted ?? l.dispatched) * l.delivery.unitPrice, 0)); }

    // A return's accepted litres are credited at the partner's price once it is closed.
    returnCredit(partnerId, lines) { return r2(lines.reduce((s, l) => s + l.accepted * this.price(partnerId, l.productId, l.variantId), 0)); }
    closeReturn(partnerId, credit) { this.post(partnerId, -credit); }
    // The litres a return asks to send back leave the partner's stock when it is asked for.
    requestReturn(partnerId, lines) {
        this.returns.push({ partnerId, lines });
        for (const l of lines) this.move(partnerId, l.productId, -l.quantity);
    }

    // A transfer's value: nothing when free, the catalogue's price at factory price, the typed price when custom.
    transferValue(mode, lines) {
        return r2(lines.reduce((s, l) => s + l.quantity * (mode === 'FREE' ? 0 : mode === 'CUSTOM' ? l.unitPrice
            : this.catalogue(l.productId, l.variantId)), 0));
    }
    // A transfer moves stock its sender holds: every product's litres on it within what the sender has now.
    transferFits(sender, lines) {
        const wanted = {};
        for (const l of lines) wanted[l.productId] = r2((wanted[l.productId] || 0) + l.quantity);
        return Object.entries(wanted).every(([product, litres]) => litres <= Math.max(0, (this.stock[sender] || {})[product] || 0));
    }
    // Executed, the recipient owes it and the sender, whose stock it was, is credited it.
    executeTransfer(sender, recipient, value, lines = []) {
        this.post(recipient, value);
        this.post(sender, -value);
        for (const l of lines) {
            this.move(sender, l.productId, -l.quantity);
            this.move(recipient, l.productId, l.quantity);
        }
        this.transfers.push({ sender, recipient, value, lines });
    }
    payment(partnerId, amount) { this.post(partnerId, -amount); }

    // Completion: crates come back up to what each partner holds, never more.
    complete(cratesBack) {
        for (const [pid, n] of Object.entries(cratesBack)) if (n > Math.max(0, this.crates.held[pid] || 0)) return { refused: 'crates' };
        for (const [pid, n] of Object.entries(cratesBack)) if (n > 0) this.returnCrates(pid, n);
        for (const x of this.deliveries) if (x.status === 'PENDING' || x.status === 'ARRIVED') x.status = 'RETURNED';
        this.trip.completed = true;
        return this.trip;
    }
    // The trip's cash: what the handed-over deliveries ask for, what was paid by every method (an amount left
    // due pays nothing and stays owed), the difference, and the cash in hand (the "CASH" records) that the
    // driver settles.
    tripCash() {
        const handed = this.deliveries.filter((x) => x.status === 'DELIVERED' || x.status === 'PARTIAL');
        const expected = r2(handed.reduce((s, x) => s + x.expected, 0));
        const collected = r2(this.deliveries.reduce((s, x) => s + paidOf(x), 0));
        const inHand = r2(this.deliveries.reduce((s, x) => s + (x.cash && x.cash.method === 'CASH' ? x.cash.amount : 0), 0));
        return { expected, collected, discrepancy: r2(collected - expected), inHand };
    }
    // A closed trip is closed once; a discrepancy above a rupee needs a reason.
    close(reason) {
        if (!this.trip.completed || this.trip.closed) return { refused: 'state' };
        const cash = this.tripCash();
        if (Math.abs(cash.discrepancy) > 1 && !reason) return { refused: 'reason' };
        this.trip.closed = true;
        this.trip.atClose = cash;
        this.reconciled.push(cash);
        return cash;
    }
    settle() {
        if (!this.trip.closed || this.trip.settled !== null) return { refused: 'state' };
        this.trip.settled = this.trip.atClose.inHand;
        return this.trip.settled;
    }

    // The figures every screen shows of the day.
    partnerFigures(id) {
        const p = this.partners[id];
        return { balance: p.balance, outstanding: p.balance, available: r2(p.limit - p.balance),
                 usedPercent: p.limit ? Math.round((p.balance / p.limit) * 1000) / 10 : 0 };
    }
    demandSummary(partnerId = null) {
        const rows = this.demands.filter((d) => partnerId === null || d.partnerId === partnerId);
        const approvedStatuses = ['APPROVED', 'DISPATCHED', 'FULFILLED'];
        return { totalCount: rows.length,
                 totalRequested: r2(rows.reduce((s, d) => s + d.lines.reduce((t, l) => t + l.quantity, 0), 0)),
                 totalApproved: r2(rows.reduce((s, d) => s + d.lines.reduce((t, l) => t + (l.approved || 0), 0), 0)),
                 approvedCount: rows.filter((d) => approvedStatuses.includes(d.status)).length,
                 rejectedCount: rows.filter((d) => d.status === 'REJECTED').length };
    }
    // The dispatch list's figures: a partner sees its own litres and cash of the trip.
    dispatchSummary(partnerId = null) {
        const rows = this.deliveries.filter((x) => partnerId === null || x.partnerId === partnerId);
        const handed = rows.filter((x) => x.status === 'DELIVERED' || x.status === 'PARTIAL');
        return { totalLiters: r2(rows.reduce((s, x) => s + x.dispatched, 0)),
                 totalExpectedToCollect: r2(handed.reduce((s, x) => s + x.expected, 0)),
                 totalCollected: r2(rows.reduce((s, x) => s + paidOf(x), 0)) };
    }
    cashReport() {
        return { totalTripsClosed: this.reconciled.length,
                 totalCashCollected: r2(this.reconciled.reduce((s, c) => s + c.collected, 0)),
                 totalCashExpected: r2(this.reconciled.reduce((s, c) => s + c.expected, 0)),
                 totalDiscrepancies: this.reconciled.filter((c) => Math.abs(c.discrepancy) > 0.005).length };
    }
    cratesHeld(partnerId) { return this.crates.held[partnerId] || 0; }

    // --- the dashboards, over the day's date ------------------------------------------------------------
    // A delivery's value to the factory: its litres at the partner's price, the accepted ones once its GRN is in.
    revenueOf(x) {
        if (x.delivered === null) return 0;
        const g = this.grns.find((y) => y.lines.some((l) => l.delivery === x));
        const l = g && g.lines.find((y) => y.delivery === x);
        return r2((l && l.accepted !== null ? l.accepted : x.delivered) * x.unitPrice);
    }
    // The factory's report: litres sent, handed over and missing at the stops, the leakage share, what all the
    // partners owe (a partner in credit owes nothing), the litres per route and per partner (most first), and the
    // stops a driver left short. `others` is what the partners outside the day owe.
    factoryReport(others = 0) {
        const rows = this.deliveries;
        const handed = rows.filter((x) => x.delivered !== null);
        const dispatched = r2(rows.reduce((s, x) => s + x.dispatched, 0));
        const missing = r2(handed.reduce((s, x) => s + Math.max(0, x.dispatched - x.delivered), 0));
        const byPartner = {};
        for (const x of handed) byPartner[x.partnerId] = r2((byPartner[x.partnerId] || 0) + x.delivered);
        const shortStops = new Set(handed.filter((x) => x.delivered < x.dispatched).map((x) => x.partnerId)).size;
        return { totalLitresDispatched: dispatched,
                 totalLitresDelivered: r2(handed.reduce((s, x) => s + x.delivered, 0)),
                 totalLitresMissing: missing, totalLitresWasted: 0,
                 leakagePercentage: dispatched ? r2((missing / dispatched) * 100) : 0,
                 paymentOutstanding: r2(others + Object.values(this.partners).reduce((s, p) => s + Math.max(0, p.balance), 0)),
                 routeLitres: this.trip ? [dispatched] : [],
                 partnerLitres: Object.values(byPartner).sort((a, b) => b - a),
                 delayedStops: this.trip ? [shortStops] : [] };
    }
    // A partner's day sheet: its stock by product, what its GRNs received today brought (litres, one order
    // each, their invoice) and what it owes. `opening`: the sheet before the day.
    partnerReport(id, opening = { stock: {}, litres: 0, orders: 0, revenue: 0 }) {
        const stock = { ...opening.stock };
        for (const [product, litres] of Object.entries(this.stock[id] || {})) stock[product] = r2((stock[product] || 0) + litres);
        const received = this.grns.filter((g) => g.partnerId === id && g.status === 'RECEIVED');
        return { stock,
                 salesLitres: r2(opening.litres + received.reduce((s, g) => s + g.lines.reduce((t, l) => t + l.accepted, 0), 0)),
                 orders: opening.orders + received.length,
                 revenue: r2(opening.revenue + received.reduce((s, g) => s + this.invoice(g), 0)),
                 dues: this.partners[id].balance };
    }
    // The owner's comprehensive dashboard over the day: demands and their open share, the trips, the cash
    // the trip asks for against what was recorded, the litres approved and still asked by partner type, and each
    // partner's row (its deliveries' value, the share of its litres handed over, its balance).
    ownerDashboard() {
        const open = (d) => ['CREATED', 'READY_FOR_APPROVAL'].includes(d.status);
        const cash = this.deliveries.length ? this.tripCash() : { expected: 0, collected: 0 };
        const byType = {};
        for (const d of this.demands) {
            const t = (byType[this.partners[d.partnerId].type] = byType[this.partners[d.partnerId].type] || { fulfilled: 0, pending: 0 });
            if (['APPROVED', 'DISPATCHED', 'FULFILLED'].includes(d.status)) t.fulfilled = r2(t.fulfilled + d.lines.reduce((s, l) => s + (l.approved || 0), 0));
            if (open(d)) t.pending = r2(t.pending + d.lines.reduce((s, l) => s + l.quantity, 0));
        }
        const rows = {};
        for (const id of Object.keys(this.partners)) {
            const mine = this.deliveries.filter((x) => String(x.partnerId) === String(id) && x.delivered !== null);
            const sent = mine.reduce((s, x) => s + x.dispatched, 0);
            rows[id] = { revenue: rupees(mine.reduce((s, x) => s + this.revenueOf(x), 0)),
                         deliveryRate: `${(sent ? r2((mine.reduce((s, x) => s + x.delivered, 0) / sent) * 100) : 0).toFixed(1)}%`,
                         creditUsed: rupees(this.partners[id].balance) };
        }
        return { demands: this.demands.length, pendingDemands: this.demands.filter(open).length, dispatches: this.trip ? 1 : 0,
                 cashCollected: rupees(cash.collected), cashShare: `${cash.expected ? r2((cash.collected / cash.expected) * 100) : 0}%`,
                 gauge: cash.expected ? Math.round((cash.collected / cash.expected) * 1000) / 10 : 0,
                 collected: rupees(cash.collected), pending: rupees(Math.max(0, cash.expected - cash.collected)),
                 totalExpected: rupees(cash.expected), byType, rows };
    }
    // The owner's charts over the day (a range of that one day): the revenue trend (the kept litres' value of the
    // trip by its shift; the average over the range's one day; the best day when there was revenue; no growth
    // without revenue before), the trips of the range and those still on the road, and the route's efficiency
    // on the day's weekday (the share of the litres handed over, the stops left short).
    ownerCharts(date) {
        const handed = this.deliveries.filter((x) => x.delivered !== null);
        const revenue = r2(handed.reduce((s, x) => s + this.revenueOf(x), 0));
        const shift = this.trip ? this.trip.shift : null;
        const point = { date, morningRevenue: shift === 'MORNING' ? revenue : 0, eveningRevenue: shift === 'EVENING' ? revenue : 0 };
        const sent = handed.reduce((s, x) => s + x.dispatched, 0);
        const weekday = ['sun', 'mon', 'tue', 'wed', 'thu', 'fri', 'sat'][new Date(`${date}T00:00:00Z`).getUTCDay()];
        return { trend: [point],
                 metrics: { averageDaily: rupees(revenue), growthRate: '0%', ...(revenue ? { bestDay: date } : {}) },
                 revenueCard: rupees(revenue),
                 dispatches: this.trip ? 1 : 0, onTheRoad: `${this.trip && this.trip.started && !this.trip.completed ? 1 : 0} in progress`,
                 efficiency: handed.length ? [{ [weekday]: { efficiency: sent ? r2((handed.reduce((s, x) => s + x.delivered, 0) / sent) * 100) : 0,
                                                             issues: handed.filter((x) => x.delivered < x.dispatched).length } }] : [] };
    }
    // The day's activities as the timeline lists them, for the partners named (all when none): the trip leaving,
    // each delivery handed over with its litres, each payment taken at a delivery (an amount left due pays nothing).
    activities(partnerIds = null) {
        if (!this.trip) return [];
        const mine = (x) => partnerIds === null || partnerIds.includes(x.partnerId);
        // A partner sees the trip that carries its milk, with its own litres.
        const carried = this.deliveries.filter(mine);
        const out = carried.length ? [`dispatch::${r2(carried.reduce((t, x) => t + x.dispatched, 0))}`] : [];
        for (const x of this.deliveries.filter((y) => mine(y) && y.delivered !== null)) out.push(`delivery:${x.partnerId}:${x.delivered}`);
        for (const x of this.deliveries.filter((y) => mine(y) && paidOf(y) > 0)) out.push(`payment:${x.partnerId}:`);
        return out.sort();
    }
    // A partner's commission per day of the range: its kept litres' value at its rate.
    commission(id, rate) {
        const value = this.deliveries.filter((x) => x.partnerId === id && x.delivered !== null).reduce((s, x) => s + this.revenueOf(x), 0);
        return r2((value * rate) / 100);
    }
    // The credit alerts: each partner named at 90 % of a limit above 0 or more, with the whole percentage used.
    creditAlerts(ids) {
        const out = {};
        for (const id of ids) {
            const p = this.partners[id];
            if (p.limit > 0 && p.balance >= 0.9 * p.limit) out[id] = Math.round((p.balance / p.limit) * 100);
        }
        return out;
    }
    // A partner's stock levels: the litres it holds of each product now, against the most it held at the end of
    // any day of the week (`before`: the most before today, by product); low under a fifth of that.
    stockLevels(id, opening, before = {}) {
        const now = this.partnerReport(id, opening).stock;
        const out = {};
        for (const [product, current] of Object.entries(now)) {
            const capacity = Math.max(current, before[product] || 0);
            const percentage = capacity ? r2((current / capacity) * 100) : 0;
            out[product] = { current, capacity, percentage, status: percentage < 20 ? 'LOW' : 'OK' };
        }
        return out;
    }
    // The factory's batches with litres left that expire before the third day from today: today's CRITICAL,
    // tomorrow's HIGH, the day after's MEDIUM, by day (a day's batches as they were made); their value at the product's price in whole rupees.
    expiring(batches, productPrice, today) {
        const next = (n) => new Date(Date.parse(`${today}T00:00:00Z`) + n * 864e5).toISOString().slice(0, 10);
        return batches.filter((b) => b.status === 'AVAILABLE' && b.available > 0 && b.expiry.slice(0, 10) < next(3))
            .map((b) => ({ batchId: String(b.id), on: b.expiry.slice(0, 10), litres: b.available,
                           urgency: b.expiry.slice(0, 10) <= today ? 'CRITICAL' : b.expiry.slice(0, 10) === next(1) ? 'HIGH' : 'MEDIUM',
                           value: rupees(b.available * productPrice[b.productId]) }))
            .sort((a, b) => a.on.localeCompare(b.on) || Number(a.batchId) - Number(b.batchId));
    }
    // A partner's comprehensive dashboard over the day: its demands, its balance against its limit, and the share
    // of its deliveries handed over in full, short and not at all.
    partnerDashboard(id) {
        const mine = this.demands.filter((d) => d.partnerId === id);
        const p = this.partners[id];
        const rows = this.deliveries.filter((x) => x.partnerId === id && x.delivered !== null);
        const share = (test) => (rows.length ? r2((rows.filter(test).length / rows.length) * 100) : 0);
        return { demands: mine.length, pendingDemands: mine.filter((d) => ['CREATED', 'READY_FOR_APPROVAL'].includes(d.status)).length,
                 creditUsed: rupees(p.balance), creditShare: `${p.limit ? Math.round((p.balance / p.limit) * 100) : 0}%`,
                 onTime: share((x) => x.delivered >= x.dispatched), delayed: share((x) => x.delivered > 0 && x.delivered < x.dispatched),
                 failed: share((x) => x.delivered === 0) };
    }
}

// Whole rupees with the Indian grouping, as the dashboards' cards show money.
const rupees = (v) => `₹${Math.round(v).toLocaleString('en-IN')}`;

module.exports = { DairyDay, r2, rupees };
