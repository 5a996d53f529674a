'use strict';
// Seeded random dairy days against the stand-in, checked against the model (model.js): each step is sent as the
// role that takes it (the partners' own users, the factory owner or its admin), and what the owner, the admin, the
// partner and the driver read of the same record is compared with the model's figure.
//
//   node tests/milkmodel/days.js [--days N] [--seed S]    # exits 1 and prints the differences when any
//
// The stand-in is started on free ports and reset before every day.

const { spawn } = require('node:child_process');
const path = require('node:path');
const { DairyDay, r2, rupees } = require('./model');

const STORE = '3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11';
const OWNER = '9876543210';
const ADMIN = '9876543213';
const DRIVER = '9876543218';
// The partners of the day and their own users: partner 1's and 2's distributors, booth 11, agent 21.
const USERS = { 1: '9876543211', 2: '9876543212', 11: '9876543214', 21: '9876543217' };
const PARTNERS = Object.keys(USERS).map(Number);
// The prices the factory set: partner 1's own, the standard plan's for the 500 ml pack, and the catalogue's
// (Toned Milk 500 ml and 1 l).
const PRICES = { '*': { '3:301': 28, '3:302': 54 }, plan: { '3:301': 27 }, 1: { '3:302': 60, '3:301': 50 } };
const VARIANTS = [301, 302];

function startStandIn() {
    const server = spawn(process.execPath, [path.join(__dirname, '..', '..', 'backend', 'server.js'), '--rest-port', '0',
                                            '--socket-port', '0', '--contract', 'strict'], { stdio: ['ignore', 'pipe', 'pipe'] });
    let errors = '';
    server.stderr.on('data', (c) => { errors += c; });
    return new Promise((resolve, reject) => {
        let out = '';
        server.stdout.on('data', (chunk) => {
            out += chunk;
            const line = out.split('\n').find((l) => l.includes('"listening"'));
            if (line) resolve({ server, base: `http://127.0.0.1:${JSON.parse(line).restPort}`, errors: () => errors });
        });
        server.once('exit', (code) => reject(new Error(`stand-in exited with ${code}: ${errors}`)));
    });
}

// A small seeded generator (mulberry32).
function random(seed) {
    let a = seed >>> 0;
    const next = () => {
        a = (a + 0x6D2B79F5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
    return { next, int: (lo, hi) => lo + Math.floor(next() * (hi - lo + 1)), pick: (xs) => xs[Math.floor(next() * xs.length)],
             chance: (p) => next() < p };
}

function client(base) {
    const tokens = {};
    const call = async (method, url, body, token) => {
        const headers = { 'content-type': 'application/json' };
        if (token) headers.authorization = `Bearer ${token}`;
        const reply = await fetch(base + url, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
        const text = await reply.text();
        let json = null;
        try { json = JSON.parse(text); } catch { json = { raw: text }; }
        return { status: reply.status, body: json };
    };
    const as = async (mobile) => {
        if (!tokens[mobile]) {
            const r = await call('POST', '/api/auth/validateOtp', { mobile, otp: process.env.KIRAVO_DEV_OTP || '123456', deviceToken: 'days' });
            tokens[mobile] = r.body.data.token;
        }
        return tokens[mobile];
    };
    const by = (mobile) => ({
        mobile,
        get: async (url) => call('GET', url, undefined, await as(mobile)),
        send: async (method, url, body) => call(method, url, body, await as(mobile)),
    });
    return { call, by, forget: () => { for (const k of Object.keys(tokens)) delete tokens[k]; } };
}

const dayText = (offset) => {
    const d = new Date();
    d.setDate(d.getDate() + offset);
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};
const today = () => new Date().toISOString().slice(0, 10);

// The day's activities a dashboard lists, as the model names them: kind, partner and litres.
const timelineOf = (d, date) => {
    const day = ((d.activities && d.activities.pastActivities && d.activities.pastActivities.timeline) || []).find((x) => x.date === date);
    return day ? day.activities.map((a) => `${a.type}:${a.partnerId ?? ''}:${a.type === 'payment' ? '' : a.quantity ?? ''}`).sort() : [];
};
// The credit alerts of a dashboard for the day's partners: partner id and the whole percentage of its limit used.
const creditAlertsOf = (d) => Object.fromEntries(((d.activities && d.activities.criticalAlerts) || [])
    .filter((a) => PARTNERS.some((id) => a.id === `CREDIT-${id}`))
    .map((a) => [a.id.slice(7), Number((/(\d+)%/.exec(a.message) || [])[1])]));
// The partner's stock chart names its product; the model keeps stock by product id.
const productKey = (name) => (name === 'Toned Milk' ? '3' : name);

// One day: returns the differences found ({what, model, seen}) and the number of actions sent.
async function playDay(api, seed, { leaveClose = false, relay = null } = {}) {
    const rnd = random(seed);
    const diffs = [];
    let actions = 0;
    const owner = api.by(OWNER), admin = api.by(ADMIN), driver = api.by(DRIVER);
    const partner = (id) => api.by(USERS[id]);
    const factory = () => (rnd.chance(0.5) ? owner : admin);
    const same = (what, model, seen) => {
        const a = typeof model === 'number' ? r2(model) : model;
        const b = typeof seen === 'number' ? r2(seen) : seen;
        if (JSON.stringify(a) !== JSON.stringify(b)) diffs.push({ seed, what, model: a, seen: b });
    };
    // A write the app's screens make: asked of the caller's app when it relays them, else sent here; the reply as
    // the server's {status, body}.
    const write = async (step, who, args, method, url, body) => {
        if (!relay) return who.send(method, url, body);
        const said = await relay(step, who.mobile, args);
        return { status: said.ok ? 200 : 400, body: { status: !!said.ok, message: said.message || null, data: {} } };
    };
    const must = (what, reply) => {
        actions += 1;
        if (reply.status !== 200 || (reply.body && reply.body.status === false)) {
            diffs.push({ seed, what, model: 'accepted', seen: `${reply.status} ${reply.body && (reply.body.message || reply.body.raw)}` });
            return null;
        }
        return reply.body.data;
    };

    await api.call('POST', '/__control/reset');
    api.forget();
    await api.call('POST', '/__control/seedTrips');
    must('stop for booth 11', await owner.send('POST', '/api/distribution/routes/R90/stops', { partnerId: 11, sequence: 4 }));
    must('stop for agent 21', await owner.send('POST', '/api/distribution/routes/R90/stops', { partnerId: 21, sequence: 5 }));
    must('GRN config AUTO', await owner.send('PUT', '/api/distribution/grn-config', { storeId: STORE, defaultMode: 'AUTO' }));
    // Now and then the agent has no credit limit: its credit is then never checked and none of a limit is used.
    if (rnd.chance(0.25)) {
        const a = (await owner.get('/api/distribution/partners/21')).body.data;
        const body = Object.fromEntries(['name', 'phone', 'email', 'address', 'gstNumber', 'partnerType', 'status', 'crateLimit', 'code']
            .map((k) => [k, a[k] ?? (k === 'crateLimit' ? 0 : '')]));
        // The partner's edit form, its credit limit typed as 0 over the record it loaded (and the address the form
        // asks for, when the record has none).
        const changes = { creditLimit: '0', ...(String(a.address ?? '').trim() ? {} : { address: 'Ring Road 5' }) };
        must('no limit for agent 21', await write('editPartner', owner, { id: 21, changes },
            'PUT', '/api/distribution/partners/21', { ...body, creditLimit: 0 }));
    }
    const start = {};
    for (const id of PARTNERS) {
        const p = await owner.get(`/api/distribution/partners/${id}`);
        start[id] = { limit: Number(p.body.data.creditLimit), balance: Number(p.body.data.currentBalance), type: p.body.data.partnerType };
    }
    const crates = await owner.get('/api/distribution/crates/inventory');
    const factoryCrates = crates.status === 200 ? Number(crates.body.data.availableQuantity) : 0;
    const held = {};
    for (const id of PARTNERS) held[id] = (await owner.get(`/api/distribution/crates/ledger/${id}`)).body.data.pending;
    // Now and then the factory makes a rule for partner 1's 1 l pack, which then wins over its own price.
    let prices = PRICES;
    if (rnd.chance(0.3)) {
        const price = rnd.int(50, 58);
        // The rule form of plan 1: its fields as typed and chosen.
        const form = { planId: '1', ruleType: 'PARTNER_SPECIFIC', priority: '1', price: String(price), priceType: 'ABSOLUTE',
            status: 'ACTIVE', validFrom: '2024-04-01', validTo: '', productId: 3, variantId: 302, partnerId: 1, partnerType: '',
            shift: '', minQuantity: '' };
        must('partner rule', await write('createPricingRule', owner, { form }, 'POST', '/api/distribution/pricing/rules', { storeId: STORE,
            pricingPlanId: '1', ruleType: 'PARTNER_SPECIFIC', priority: 1, price, priceType: 'ABSOLUTE', status: 'ACTIVE',
            validFrom: '2024-04-01', productId: 3, variantId: 302, partnerId: 1 }));
        prices = { ...PRICES, rules: { 1: { '3:302': price } } };
    }
    const m = new DairyDay({ partners: start, prices, crates: { factory: factoryCrates, held } });
    const date = dayText(2);
    // The factory's batches and the product's price, each partner's commission rate and the most stock it held at
    // the end of an earlier day of the week: what the day's charts start from.
    const product = (await owner.get('/api/product/getProductById/3')).body.data || {};
    const productPrice = { 3: Number(product.price) };
    const batchesNow = async () => ((await owner.get('/api/distribution/batches')).body.data.data || [])
        .map((b) => ({ id: b.id, productId: b.productId, expiry: String(b.expiryDate), available: Number(b.availableQuantity), status: b.status }));
    const batches = await batchesNow();
    const rates = {};
    const stockBefore = {};
    for (const id of PARTNERS) {
        const d = (await partner(id).get(`/api/distribution/dashboard/partner?storeId=${STORE}`)).body.data;
        rates[id] = Number(String(d.charts.commissionEarnings.summary.rate).replace('%', ''));
        stockBefore[id] = Object.fromEntries(d.charts.stockLevels.data.map((x) => [x.product, x.capacity]));
    }
    // Now and then the factory makes a batch that runs out within the next days.
    if (rnd.chance(0.5)) {
        const expiry = dayText(rnd.int(0, 3));
        const litres = rnd.int(0, 40);
        const made = must('batch', await owner.send('POST', '/api/distribution/batches', { productId: 3,
            productionDate: dayText(-1), expiryDate: expiry, initialQuantity: 40, availableQuantity: litres, unit: 'L', batchNumber: `DAY-${seed}` }));
        if (made) batches.push({ id: made.id, productId: 3, expiry, available: litres, status: 'AVAILABLE' });
    }
    // The opening figures of the reports: what the partners outside the day owe, and each partner's day sheet.
    const factoryUrl = `/api/distribution/reports/factory?storeId=${STORE}&startDate=${date}&endDate=${date}`;
    const openingFactory = (await owner.get(factoryUrl)).body.data.summary;
    const others = r2(openingFactory.paymentOutstanding - PARTNERS.reduce((s, id) => s + Math.max(0, start[id].balance), 0));
    const sheetUrl = (id) => `/api/distribution/reports/partner?storeId=${STORE}&partnerId=${id}`;
    const sheetOf = (data) => ({ stock: Object.fromEntries((data.closingStock || []).map((x) => [x.productId, x.totalStock])),
                                 litres: data.salesToday.totalQuantity, orders: data.salesToday.totalOrders, revenue: data.revenue,
                                 dues: Number(data.customerDues) });
    const opening = {};
    for (const id of PARTNERS) opening[id] = sheetOf((await owner.get(sheetUrl(id))).body.data);

    // The calculator names the same price as a demand's line (the price the app's calculator shows, when relayed).
    for (const id of PARTNERS) {
        for (const v of VARIANTS) {
            const quantity = rnd.int(1, 20);
            let price;
            if (relay) {
                const said = await relay('calculatePrice', OWNER, { form: { partnerId: id, productId: 3, variantId: v, quantity: String(quantity),
                    shift: 'MORNING', date } });
                price = said.ok ? Number(said.price) : `refused: ${said.message}`;
            } else {
                const r = await owner.send('POST', '/api/distribution/pricing/calculate', { storeId: STORE, partnerId: id, productId: 3,
                    quantity, shift: 'MORNING', variantId: v, date });
                price = Number(r.body.data && r.body.data.price);
            }
            actions += 1;
            same(`calculator price, partner ${id}, variant ${v}`, m.price(id, 3, v), price);
        }
    }

    // The demand form's products carry the price the demand's line will be charged at (the prices of the partner's
    // own demand form, when relayed).
    for (const id of PARTNERS) {
        let items;
        if (relay) {
            const said = await relay('formPrices', USERS[id], { partnerId: id });
            if (!said.ok) same(`form prices, partner ${id}`, 'read', `refused: ${said.message}`);
            items = (said.items || []).filter((x) => x.productId === 3 && x.priced);
        } else {
            items = (((await partner(id).get(`/api/distribution/partners/${id}/products`)).body.data || {}).items || [])
                .filter((x) => x.productId === 3 && x.effectivePrice !== null).map((x) => ({ ...x, price: x.effectivePrice }));
        }
        for (const i of items) same(`form price, partner ${id}, variant ${i.variantId}`, m.price(id, 3, i.variantId), Number(i.price));
    }

    // Demands by payment mode, created and submitted by each partner's own user.
    const open = [];
    for (const id of PARTNERS) {
        if (rnd.chance(0.15)) continue;
        let mode = rnd.pick(['CREDIT', 'CREDIT', 'PAY_AT_CREATION', 'PAY_AT_DISPATCH']);
        const variants = rnd.chance(0.4) ? VARIANTS : [rnd.pick(VARIANTS)];
        const lines = variants.map((v) => ({ productId: 3, variantId: v, quantity: rnd.int(1, 20) }));
        const body = { partnerId: id, date, shift: 'MORNING', sourceType: 'MANUAL', notes: null,
                       products: lines.map((l) => ({ productId: l.productId, variantId: l.variantId, requestedQuantity: l.quantity, unit: 'L',
                                                     unitPrice: m.price(id, l.productId, l.variantId) })) };
        // Through the demand form, a credit demand of a partner without credit to give is refused before it is
        // sent, and the partner then picks pay at dispatch, as the form asks.
        if (relay && m.formRefuses(id, mode)) {
            const refused = await write('createDemand', partner(id), { body }, 'POST', '/api/distribution/demands', body);
            actions += 1;
            same(`credit demand of ${id} refused by the form`, false, refused.status === 200);
            if (m.partners[id].limit > 0) continue;
            mode = 'PAY_AT_DISPATCH';
        }
        const d = m.createDemand(id, mode, lines);
        if (mode !== 'CREDIT') body.paymentMode = mode;
        const r = await write('createDemand', partner(id), { body }, 'POST', '/api/distribution/demands', body);
        actions += 1;
        same(`demand of ${id} (${mode}) accepted`, !d.refused, r.status === 200);
        if (d.refused || r.status !== 200) continue;
        // Made through the app: the partner's own list names it.
        const made = relay ? ((await partner(id).get(`/api/distribution/demands?page=1&limit=20&partnerId=${id}`)).body.data.data || [])
            .find((x) => x.partnerId === id && x.date === date && x.shift === 'MORNING') : r.body.data;
        if (!made) { diffs.push({ seed, what: `demand of ${id} listed`, model: 'present', seen: 'none' }); continue; }
        d.id = made.id;
        same(`demand ${d.id} value`, d.value, made.estimatedTotal);
        if (!must(`submit ${d.id}`, await write('submitDemand', partner(id), { id: d.id }, 'PUT', `/api/distribution/demands/${d.id}/submit`, {}))) continue;
        m.submit(d);
        open.push(d);
    }
    // The factory approves (as asked or less), or rejects; a demand paid at creation brings its money.
    const approved = [];
    for (const d of open) {
        const roll = rnd.next();
        if (roll < 0.1) {
            const no = { status: 'REJECTED', reason: 'Not today' };
            must(`reject ${d.id}`, await write('approveDemand', factory(), { id: d.id, body: no }, 'PUT', `/api/distribution/demands/${d.id}/approve`, no));
            m.reject(d);
            continue;
        }
        const quantities = roll < 0.4 ? d.lines.map((l) => rnd.int(1, l.quantity)) : null;
        const value = r2(d.lines.reduce((s, l, n) => s + (quantities ? quantities[n] : l.quantity) * l.unitPrice, 0));
        const collected = d.mode === 'PAY_AT_CREATION' ? (rnd.chance(0.7) ? value : r2(Math.floor(value / 2))) : 0;
        const body = quantities
            ? { status: 'MODIFIED', approvedQuantities: d.lines.map((l, n) => ({ productId: l.productId, variantId: l.variantId, quantity: quantities[n], unit: 'L' })) }
            : { status: 'APPROVED' };
        if (collected > 0) body.amountCollectedAtCreation = collected;
        if (!must(`approve ${d.id}`, await write('approveDemand', factory(), { id: d.id, body }, 'PUT', `/api/distribution/demands/${d.id}/approve`, body))) continue;
        m.approve(d, { quantities, collected });
        approved.push(d);
    }
    const summary = (await owner.get(`/api/distribution/demands/summary?dateFrom=${date}&dateTo=${date}`)).body.data;
    const ms = m.demandSummary();
    for (const key of ['totalCount', 'totalRequested', 'totalApproved', 'approvedCount', 'rejectedCount']) {
        same(`demand summary ${key}`, ms[key], summary[key]);
    }

    // The trip: every approved demand, crates to each partner but the agent.
    let trip = null;
    if (approved.length) {
        const cratesPer = {};
        const items = [];
        for (const d of approved) {
            const n = m.partners[d.partnerId].type === 'AGENT' ? 0 : rnd.int(0, 3);
            d.lines.forEach((l, k) => {
                items.push({ partnerId: d.partnerId, productId: l.productId, variantId: l.variantId, quantity: l.approved,
                             crateQuantity: k === 0 ? n : 0, unit: 'L' });
            });
            if (n) cratesPer[d.partnerId] = n;
        }
        const plan = { routeId: 'R90', date, shift: 'MORNING', vehicleId: 1, driverId: 1, deliveryMode: 'FACTORY_DELIVERY' };
        // The crates as the dispatch screen takes them: on each demand's first line.
        const crates = approved.map((d) => ({ demandId: d.id, partnerId: d.partnerId, productId: d.lines[0].productId,
                                              variantId: d.lines[0].variantId, crates: cratesPer[d.partnerId] || 0 }));
        let made = must('dispatch', await write('createDispatch', owner, { ...plan, crates }, 'POST', '/api/distribution/dispatches', { ...plan, items }));
        if (made && relay) made = ((await owner.get('/api/distribution/dispatches')).body.data || []).find((x) => x.date === date && x.routeId === 'R90' && x.status !== 'CANCELLED');
        const planned = m.dispatch(approved, cratesPer);
        same('dispatch accepted', !planned.refused, !!made);
        if (made && !planned.refused) trip = made.id;
    }
    if (trip) {
        must('start', await write('start', owner, { id: trip, input: { startOdometer: 1000 } }, 'PUT', `/api/distribution/dispatches/${trip}/start`, { startOdometer: 1000 }));
        m.start();
        const deliveries = (await owner.get(`/api/distribution/deliveries?dispatchId=${trip}`)).body.data;
        // Each stop: some delivered short, crates back up to what the partner holds.
        for (const id of [...new Set(approved.map((d) => d.partnerId))]) {
            const rows = m.stop(id);
            const mine = deliveries.filter((x) => x.partnerId === id);
            const delivered = rows.map((x) => (rnd.chance(0.25) ? rnd.int(0, x.dispatched) : x.dispatched));
            const back = m.partners[id].type === 'AGENT' ? 0 : rnd.int(0, Math.max(0, m.cratesHeld(id)));
            const body = { partnerId: id, items: rows.map((x, n) => ({ deliveryId: mine.find((y) => y.dispatchItemId && y.productId === x.line.productId
                && y.variantId === x.line.variantId).id, quantityDelivered: delivered[n] })) };
            if (back) body.cratesReturned = back;
            rows.forEach((x, n) => { x.id = body.items[n].deliveryId; });
            must(`deliver stop ${id}`, await write('deliverStop', owner, { id: trip, input: body }, 'POST', `/api/distribution/dispatches/${trip}/stops/deliver`, body));
            m.deliver(id, delivered, back);
        }
        // Cash at each delivery that asks for some: most in full, some short, by cash, UPI or left due.
        const details = (await owner.get(`/api/distribution/trips/${trip}/details`)).body.data;
        for (const x of m.deliveries) {
            const seen = details.deliveries.find((y) => y.deliveryId === x.id);
            same(`expected cash of ${x.id}`, x.expected, seen ? seen.expectedAmount : null);
            if (!(x.expected > 0) || rnd.chance(0.15)) continue;
            const method = rnd.pick(['CASH', 'CASH', 'UPI', 'DUE']);
            const amount = rnd.chance(0.2) ? r2(Math.max(1, x.expected - rnd.int(1, 30))) : x.expected;
            must(`cash ${x.id}`, await write('recordCash', owner, { id: trip, input: { deliveryId: x.id, amountCollected: amount, paymentMethod: method } },
                'POST', `/api/distribution/deliveries/${x.id}/cash`, { amountCollected: amount, paymentMethod: method }));
            m.recordCash(x, amount, method);
        }
        // Each partner receives its GRN, rejecting some litres now and then.
        for (const g of m.grns) {
            const list = (await partner(g.partnerId).get(`/api/distribution/grns?storeId=${STORE}&partnerId=${g.partnerId}&page=1&limit=20`)).body.data.data;
            const grn = list.find((y) => y.dispatchId === trip);
            if (!grn) { diffs.push({ seed, what: `GRN of ${g.partnerId}`, model: 'present', seen: 'none' }); continue; }
            g.id = grn.id;
            const rejected = g.lines.map((l) => (rnd.chance(0.3) && l.dispatched > 0 ? rnd.int(0, Math.min(3, l.dispatched)) : 0));
            const items = grn.items.map((i, n) => ({ grnItemId: i.id, quantityReceived: g.lines[n].dispatched,
                                                     quantityAccepted: g.lines[n].dispatched - rejected[n], quantityRejected: rejected[n] }));
            must(`receive ${grn.id}`, await write('receiveGrn', partner(g.partnerId), { id: grn.id, input: { items } },
                'POST', `/api/distribution/grns/${grn.id}/auto-receive`, { storeId: STORE, items }));
            m.receive(g, rejected);
        }
    }

    // A return by one partner, taken through to its close.
    if (rnd.chance(0.7)) {
        const id = rnd.pick(PARTNERS);
        const v = rnd.pick(VARIANTS);
        const q = rnd.int(1, 6);
        const items = [{ productId: 3, variantId: v, quantityRequested: q, unit: 'LITER', condition: 'OTHER' }];
        let made = must(`return of ${id}`, await write('requestReturn', partner(id), { body: { reason: 'OVER_SUPPLY', items } },
            'POST', '/api/distribution/returns/request', { storeId: STORE, partnerId: id, reason: 'OVER_SUPPLY', items }));
        // Made through the app: the newest of the partner's own returns, read as its detail.
        if (made && relay) {
            const listed = ((await partner(id).get(`/api/distribution/returns?storeId=${STORE}&partnerId=${id}`)).body.data || {}).data || [];
            made = listed.length ? (await partner(id).get(`/api/distribution/returns/${listed[0].id}?storeId=${STORE}`)).body.data : null;
            if (!made) diffs.push({ seed, what: `return of ${id} listed`, model: 'present', seen: 'none' });
        }
        if (made) {
            m.requestReturn(id, [{ productId: 3, quantity: q }]);
            const rid = made.id;
            const accepted = rnd.int(0, q);
            for (const [method, step, action] of [['PUT', 'approve', 'approve'], ['PUT', 'update-transit', 'transit'], ['POST', 'arrive', 'arrive']]) {
                must(`return ${step}`, await write('returnAction', factory(), { id: rid, action }, method, `/api/distribution/returns/${rid}/${step}`, { storeId: STORE }));
            }
            const qc = { leakageCheck: true, temperatureC: 4, expiryVerified: true, halfConsumedRejected: false, damageReasonCode: '', qcNotes: '', result: 'PARTIAL' };
            must('return qc', await write('returnQc', factory(), { id: rid, qc, accepted: [accepted], rejected: [q - accepted] },
                'POST', `/api/distribution/returns/${rid}/qc`, { storeId: STORE, qc,
                    items: [{ id: made.items[0].id, quantityAccepted: accepted, quantityRejected: q - accepted }] }));
            const credit = m.returnCredit(id, [{ productId: 3, variantId: v, accepted }]);
            const after = (await partner(id).get(`/api/distribution/returns/${rid}?storeId=${STORE}`)).body.data;
            same(`return ${rid} credit`, credit, Number(after.metadata.ledgerSummary.credit));
            must('return close', await write('returnAction', factory(), { id: rid, action: 'close' }, 'PUT', `/api/distribution/returns/${rid}/close`, { storeId: STORE }));
            m.closeReturn(id, credit);
        }
    }

    // A transfer between two partners at a pricing mode, decided by its sender and executed.
    if (rnd.chance(0.7)) {
        // A partner that holds the most a transfer takes (10 L); on a day none does, any partner, whose transfer
        // the server refuses when it holds too little.
        const holders = PARTNERS.filter((p) => ((m.stock[p] || {})[3] || 0) >= 10);
        const sender = rnd.pick(holders.length ? holders : PARTNERS);
        const recipient = rnd.pick(PARTNERS.filter((p) => p !== sender));
        const mode = rnd.pick(['FREE', 'FACTORY_PRICE', 'CUSTOM']);
        const lines = [{ productId: 3, variantId: rnd.pick(VARIANTS), quantity: rnd.int(1, 10), unit: 'LITER' }];
        if (mode === 'CUSTOM') lines[0].unitPrice = rnd.int(20, 60);
        const form = { recipientPartnerId: recipient, pricingMode: mode, items: lines };
        if (mode === 'FREE') form.metadata = { freeTransferReason: 'Sample' };
        if (mode === 'CUSTOM') form.metadata = { priceJustification: 'Agreed' };
        const fits = m.transferFits(sender, lines);
        const sent = await write('createTransfer', partner(sender), { body: form }, 'POST', '/api/distribution/transfers', { storeId: STORE, ...form });
        if (!fits) {
            actions += 1;
            same(`transfer ${sender}→${recipient} beyond the sender's stock accepted`, false, sent.status === 200 && !(sent.body && sent.body.status === false));
        }
        let made = fits ? must(`transfer ${sender}→${recipient}`, sent) : null;
        // Made through the app: the newest transfer the sender sent.
        if (made && relay) {
            made = (((await partner(sender).get(`/api/distribution/transfers?storeId=${STORE}&senderPartnerId=${sender}&page=1&limit=20`)).body.data || {}).data || [])[0];
            if (!made) diffs.push({ seed, what: `transfer of ${sender} listed`, model: 'present', seen: 'none' });
        }
        if (made) {
            const value = m.transferValue(mode, lines);
            same(`transfer ${made.id} value (${mode})`, value, made.totalAmount);
            const seenByRecipient = (await partner(recipient).get(`/api/distribution/transfers/${made.id}?storeId=${STORE}`)).body.data;
            same(`transfer ${made.id} value seen by its recipient`, value, seenByRecipient && seenByRecipient.totalAmount);
            must('transfer approve', await write('transferAction', partner(sender), { id: made.id, action: 'approve' },
                'PUT', `/api/distribution/transfers/${made.id}/approve`, { storeId: STORE }));
            const executor = partner(rnd.pick([sender, recipient]));
            must('transfer execute', await write('transferAction', executor, { id: made.id, action: 'execute' },
                'PUT', `/api/distribution/transfers/${made.id}/transfer`, { storeId: STORE }));
            m.executeTransfer(sender, recipient, value, lines);
        }
    }

    // A partner that holds none of the milk asks to transfer a litre of it: refused, nothing written (sent here, the
    // app's own days make only the writes they can).
    const empty = PARTNERS.find((p) => !m.transferFits(p, [{ productId: 3, quantity: 1 }]));
    if (!relay && empty !== undefined) {
        const other = PARTNERS.find((p) => p !== empty);
        const r = await partner(empty).send('POST', '/api/distribution/transfers', { storeId: STORE, recipientPartnerId: other,
            pricingMode: 'FREE', items: [{ productId: 3, variantId: VARIANTS[0], quantity: 1, unit: 'LITER' }],
            metadata: { freeTransferReason: 'Sample' } });
        actions += 1;
        same(`transfer of ${empty}, who holds none, accepted`, false, r.status === 200 && !(r.body && r.body.status === false));
    }

    // A ledger payment.
    if (rnd.chance(0.6)) {
        const id = rnd.pick(PARTNERS);
        const amount = rnd.int(1, 500);
        must(`payment of ${id}`, await write('ledgerPayment', factory(), { id, amount: String(amount), method: 'CASH' },
            'POST', `/api/distribution/partners/${id}/ledger/payment`, { amount, paymentMethod: 'CASH' }));
        m.payment(id, amount);
    }

    if (trip) {
        // Completion, once asking more crates back than a partner holds (refused), then within them.
        const holder = PARTNERS.find((id) => m.partners[id].type !== 'AGENT');
        const overBody = { endOdometer: 1050, cratesReturnedPerPartner: { [holder]: Math.max(0, m.cratesHeld(holder)) + 1 } };
        const over = await write('complete', owner, { id: trip, input: overBody }, 'PUT', `/api/distribution/dispatches/${trip}/complete`, overBody);
        actions += 1;
        same('completion above the crates held refused', true, over.status === 400);
        const back = {};
        for (const id of PARTNERS) if (m.partners[id].type !== 'AGENT' && m.cratesHeld(id) > 0 && rnd.chance(0.5)) back[id] = rnd.int(1, m.cratesHeld(id));
        const completeBody = { endOdometer: 1050, cratesReturnedPerPartner: back };
        must('complete', await write('complete', owner, { id: trip, input: completeBody }, 'PUT', `/api/distribution/dispatches/${trip}/complete`, completeBody));
        m.complete(back);

        const cash = m.tripCash();
        for (const [who, view] of [['owner', owner], ['admin', admin]]) {
            const d = (await view.get(`/api/distribution/trips/${trip}/details`)).body.data;
            same(`trip expected (${who})`, cash.expected, d.expectedCash);
            same(`trip collected (${who})`, cash.collected, d.collectedCash);
            same(`trip discrepancy (${who})`, cash.discrepancy, d.discrepancy);
        }
        const reason = Math.abs(cash.discrepancy) > 1 ? 'Short at a stop' : undefined;
        const closeBody = reason ? { endOdometer: 1060, cashDiscrepancyReason: reason } : { endOdometer: 1060 };
        if (leaveClose) {
            // The close and the settlement are left to the caller; the model says what they give.
            m.close(reason);
            m.settle();
        } else {
            must('close', await factory().send('PUT', `/api/distribution/trips/${trip}/close`, closeBody));
            m.close(reason);
            const again = await factory().send('PUT', `/api/distribution/trips/${trip}/close`, closeBody);
            actions += 1;
            same('a closed trip closed again refused', true, again.status === 400);
            must('settle', await owner.send('POST', `/api/distribution/trips/${trip}/settle`, { settlementAmount: cash.inHand, settlementType: 'CASH_SETTLEMENT' }));
            same('settled amount', m.settle(), cash.inHand);
            const report = (await owner.get(`/api/distribution/reports/cash-reconciliation?startDate=${today()}&endDate=${today()}`)).body.data;
            const mr = m.cashReport();
            for (const key of Object.keys(mr)) same(`cash report ${key}`, mr[key], report[key]);
            const row = report.trips.find((t) => t.dispatchId === trip);
            same('cash report trip settled', 'COMPLETED', row && row.settlementStatus);
        }
    }

    // Every role's view of each partner's money, crates and GRNs.
    for (const id of PARTNERS) {
        const f = m.partnerFigures(id);
        for (const [who, view] of [['owner', owner], ['admin', admin], [`partner ${id}`, partner(id)]]) {
            const credit = (await view.get(`/api/distribution/partners/${id}/credit`)).body.data || {};
            same(`balance of ${id} (${who})`, f.balance, Number(credit.currentBalance));
            same(`available credit of ${id} (${who})`, f.available, Number(credit.availableCredit));
            same(`credit used % of ${id} (${who})`, f.usedPercent, Number(credit.creditLimitPercentage));
            const ledger = (await view.get(`/api/distribution/partners/${id}/ledger?page=1&limit=50`)).body.data || {};
            same(`outstanding of ${id} (${who})`, f.outstanding, Number(ledger.totalOutstanding));
            const crateLedger = (await view.get(`/api/distribution/crates/ledger/${id}`)).body.data || {};
            same(`crates held by ${id} (${who})`, m.cratesHeld(id), crateLedger.pending);
        }
        const other = PARTNERS.find((x) => x !== id);
        const foreign = await partner(other).get(`/api/distribution/partners/${id}/ledger?page=1&limit=50`);
        same(`partner ${other} reads ${id}'s ledger`, 404, foreign.status);
        const byDriver = await driver.get(`/api/distribution/partners/${id}/ledger?page=1&limit=50`);
        same(`the driver reads ${id}'s ledger`, 404, byDriver.status);
        if (trip) {
            const s = (await partner(id).get(`/api/distribution/dispatches/summary?dateFrom=${date}&dateTo=${date}`)).body.data;
            const ms2 = m.dispatchSummary(id);
            for (const key of Object.keys(ms2)) same(`dispatch summary ${key} (partner ${id})`, ms2[key], s[key]);
        }
    }
    if (trip) {
        const s = (await owner.get(`/api/distribution/dispatches/summary?dateFrom=${date}&dateTo=${date}`)).body.data;
        const ms3 = m.dispatchSummary();
        for (const key of Object.keys(ms3)) same(`dispatch summary ${key} (owner)`, ms3[key], s[key]);
        same('factory crate stock', m.crates.factory, (await owner.get('/api/distribution/crates/inventory')).body.data.availableQuantity);
    }
    // The dashboards: the factory's report, each partner's day sheet, the comprehensive dashboards over the day.
    const fr = m.factoryReport(others);
    for (const [who, view] of [['owner', owner], ['admin', admin]]) {
        const r = (await view.get(factoryUrl)).body.data || {};
        for (const key of ['totalLitresDispatched', 'totalLitresDelivered', 'totalLitresMissing', 'totalLitresWasted', 'leakagePercentage',
                           'paymentOutstanding']) same(`factory report ${key} (${who})`, fr[key], r.summary && r.summary[key]);
        same(`factory report route litres (${who})`, fr.routeLitres, (r.routeProfitability || []).map((x) => x.totalQuantity));
        same(`factory report partner ranking (${who})`, fr.partnerLitres, (r.partnerRanking || []).map((x) => x.totalReceived));
        same(`factory report delayed stops (${who})`, fr.delayedStops, (r.driverAccountability || []).map((x) => x.delayedStops));
    }
    same('factory report refused to a partner', 403, (await partner(1).get(factoryUrl)).status);
    for (const id of PARTNERS) {
        const want = m.partnerReport(id, opening[id]);
        for (const [who, view] of [['owner', owner], ['admin', admin], [`partner ${id}`, partner(id)]]) {
            const seen = sheetOf((await view.get(sheetUrl(id))).body.data || { salesToday: {} });
            same(`day sheet of ${id}: stock (${who})`, want.stock, seen.stock);
            same(`day sheet of ${id}: sales litres (${who})`, want.salesLitres, seen.litres);
            same(`day sheet of ${id}: orders (${who})`, want.orders, seen.orders);
            same(`day sheet of ${id}: revenue (${who})`, want.revenue, seen.revenue);
            same(`day sheet of ${id}: outstanding (${who})`, want.dues, seen.dues);
        }
    }
    const range = `storeId=${STORE}&startDate=${date}&endDate=${date}`;
    const od = m.ownerDashboard();
    for (const [who, view] of [['owner', owner], ['admin', admin]]) {
        const d = (await view.get(`/api/distribution/dashboard/owner?${range}`)).body.data || {};
        const card = (title) => [...(d.summary.operationalCards || []), ...(d.summary.financialCards || [])].find((c) => c.title === title) || {};
        same(`owner dashboard demands (${who})`, [od.demands, `${od.pendingDemands} pending`], [Number(card('Demands').value), card('Demands').change]);
        same(`owner dashboard dispatches (${who})`, od.dispatches, Number(card('Dispatches').value));
        same(`owner dashboard cash card (${who})`, [od.cashCollected, od.cashShare], [card('Cash Collected').value, card('Cash Collected').change]);
        const g = d.charts.cashCollection;
        same(`owner dashboard cash gauge (${who})`, [od.gauge, od.collected, od.pending, od.totalExpected],
             [g.currentValue, g.breakdown.collected, g.breakdown.pending, g.breakdown.totalExpected]);
        const types = Object.fromEntries(d.charts.demandByPartnerType.data.map((t) => [t.partnerType, { fulfilled: t.fulfilledDemand, pending: t.pendingDemand }]));
        for (const [type, t] of Object.entries(od.byType)) same(`owner dashboard demand of ${type}s (${who})`, t, types[type]);
        for (const id of PARTNERS) {
            const row = d.tables.partnerPerformance.data.find((x) => x.partnerId === String(id)) || {};
            same(`owner dashboard row of ${id} (${who})`, od.rows[id], { revenue: row.revenue, deliveryRate: row.deliveryRate, creditUsed: row.creditUsed });
        }
    }
    // The charts, the timeline and the alerts over the day, as the owner and the admin read them.
    const oc = m.ownerCharts(date);
    const expiry = m.expiring(batches, productPrice, today());
    for (const [who, view] of [['owner', owner], ['admin', admin]]) {
        const d = (await view.get(`/api/distribution/dashboard/owner?${range}`)).body.data || {};
        const card = (title) => [...(d.summary.revenueCards || []), ...(d.summary.operationalCards || [])].find((c) => c.title === title) || {};
        const t = d.charts.revenueTrend;
        same(`owner revenue trend (${who})`, oc.trend, t.data.map((p) => ({ date: p.date, morningRevenue: p.morningRevenue, eveningRevenue: p.eveningRevenue })));
        same(`owner revenue metrics (${who})`, oc.metrics, t.metrics);
        same(`owner revenue card (${who})`, oc.revenueCard, card('Total Revenue').value);
        same(`owner dispatches on the road (${who})`, oc.onTheRoad, card('Dispatches').change);
        same(`owner route efficiency (${who})`, oc.efficiency, d.charts.routeEfficiency.data.map((r) => r.days));
        same(`owner timeline (${who})`, m.activities(), timelineOf(d, date));
        same(`owner credit alerts (${who})`, m.creditAlerts(PARTNERS), creditAlertsOf(d));
        same(`owner cash overdue alerts of the day's partners (${who})`, [],
             d.activities.criticalAlerts.filter((a) => PARTNERS.some((id) => a.id === `CASH-${id}`)).map((a) => a.id));
        same(`owner stock expiry (${who})`, expiry, d.charts.stockExpiry.alerts.map((a) => ({ batchId: a.batchId, on: a.expiryDate,
            litres: a.quantity, urgency: a.urgency, value: a.value })));
    }
    for (const id of PARTNERS) {
        for (const [who, url] of [[`partner ${id}`, `/api/distribution/dashboard/partner?${range}`], ['owner', `/api/distribution/dashboard/partner?${range}&partnerId=${id}`]]) {
            const d = (await (who === 'owner' ? owner : partner(id)).get(url)).body.data || {};
            same(`partner ${id} commission (${who})`, [{ date, commission: m.commission(id, rates[id]) }],
                 d.charts.commissionEarnings.data.map((p) => ({ date: p.date, commission: p.commission })));
            same(`partner ${id} timeline (${who})`, m.activities([id]), timelineOf(d, date));
            same(`partner ${id} credit alert (${who})`, m.creditAlerts([id]), creditAlertsOf(d));
            same(`partner ${id} stock levels (${who})`, m.stockLevels(id, opening[id], stockBefore[id]),
                 Object.fromEntries(d.charts.stockLevels.data.map((x) => [productKey(x.product), { current: x.current, capacity: x.capacity,
                     percentage: x.percentage, status: x.status }])));
        }
    }
    for (const id of PARTNERS) {
        const pd = m.partnerDashboard(id);
        for (const [who, url] of [[`partner ${id}`, `/api/distribution/dashboard/partner?${range}`], ['owner', `/api/distribution/dashboard/partner?${range}&partnerId=${id}`]]) {
            const d = (await (who === 'owner' ? owner : partner(id)).get(url)).body.data || {};
            const card = (title) => ((d.summary && d.summary.summaryCards) || []).find((c) => c.title === title) || {};
            same(`partner dashboard demands of ${id} (${who})`, [pd.demands, `${pd.pendingDemands} pending`], [Number(card('Demands').value), card('Demands').change]);
            same(`partner dashboard credit of ${id} (${who})`, [pd.creditUsed, pd.creditShare], [card('Credit Used').value, card('Credit Used').change]);
            const b = d.charts.deliveryPerformance.breakdown;
            same(`partner dashboard deliveries of ${id} (${who})`, [pd.onTime, pd.delayed, pd.failed], [b.onTime, b.delayed, b.failed]);
        }
    }

    for (const g of m.grns.filter((x) => x.id)) {
        for (const [who, view] of [['owner', owner], ['admin', admin], [`partner ${g.partnerId}`, partner(g.partnerId)]]) {
            const seen = (await view.get(`/api/distribution/grns/${g.id}?storeId=${STORE}`)).body.data;
            same(`GRN ${g.id} invoice (${who})`, m.invoice(g), seen && seen.totalAmount);
            same(`GRN ${g.id} accepted/rejected (${who})`, g.lines.map((l) => [l.accepted, l.rejected]),
                 seen ? seen.items.map((i) => [i.quantityAccepted, i.quantityRejected]) : null);
        }
    }
    // What the model says of the day, for a caller that reads it through other roads.
    const figures = { seed, date, trip, closeReason: trip ? (Math.abs(m.tripCash().discrepancy) > 1 ? 'Short at a stop' : null) : null,
        tripCash: trip ? m.tripCash() : null, settled: trip ? m.trip.settled : null, users: USERS, factoryReport: fr,
        ownerDashboard: od, ownerCharts: oc, activities: m.activities(), creditAlerts: m.creditAlerts(PARTNERS), partners: {} };
    for (const id of PARTNERS) {
        figures.partners[id] = { ...m.partnerFigures(id), crates: m.cratesHeld(id), dashboard: m.partnerDashboard(id),
                                 report: m.partnerReport(id, opening[id]), commission: m.commission(id, rates[id]),
                                 activities: m.activities([id]), creditAlert: m.creditAlerts([id]),
                                 stockLevels: m.stockLevels(id, opening[id], stockBefore[id]) };
    }
    return { diffs, actions, figures };
}

async function main() {
    const args = process.argv.slice(2);
    const opt = (name, fallback) => {
        const i = args.indexOf(name);
        return i >= 0 ? Number(args[i + 1]) : fallback;
    };
    const days = opt('--days', 200);
    const first = opt('--seed', 1);
    // --base URL plays against a stand-in already running; --emit FILE writes the model's figures of the last day;
    // --leave-close leaves each trip's close and settlement to the caller.
    const text = (name) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : null; };
    const leaveClose = args.includes('--leave-close');
    // --relay: the day's writes from the factory's pricing rule and partner edit to the trip's completion (the
    // demands, the return, the transfer and the ledger payment among them) are made by the caller through the app,
    // and the calculator's and the demand form's prices are read there ("price", "items" in the answer): each is one
    // line "STEP {step, as, args}" on stdout, answered by one line {"ok", "message"} on stdin.
    let relay = null;
    let reader = null;
    if (args.includes('--relay')) {
        reader = require('node:readline').createInterface({ input: process.stdin });
        const lines = reader[Symbol.asyncIterator]();
        relay = async (step, as, stepArgs) => {
            process.stdout.write(`STEP ${JSON.stringify({ step, as, args: stepArgs })}\n`);
            const { value, done } = await lines.next();
            return done ? { ok: false, message: 'the caller went away' } : JSON.parse(value);
        };
    }
    const standIn = text('--base') ? { base: text('--base').replace(/\/$/, ''), server: { kill() {} } } : await startStandIn();
    let last = null;
    let actions = 0;
    const diffs = [];
    try {
        const api = client(standIn.base);
        for (let s = first; s < first + days; s++) {
            const day = await playDay(api, s, { leaveClose, relay });
            last = day.figures;
            actions += day.actions;
            diffs.push(...day.diffs);
        }
        const violations = await api.call('GET', '/__control/violations');
        const list = (violations.body && (violations.body.violations || violations.body)) || [];
        if (Array.isArray(list) && list.length) diffs.push({ seed: '-', what: 'contract violations', model: 0, seen: list.slice(0, 5) });
    } finally {
        standIn.server.kill();
        if (reader) reader.close();
    }
    if (text('--emit')) require('node:fs').writeFileSync(text('--emit'), JSON.stringify({ ...last, differences: diffs.length }));
    console.log(`dairy days: ${days} days, ${actions} actions, ${diffs.length} differences`);
    // The kinds of difference (ids and figures left out), most frequent first.
    const kinds = new Map();
    for (const d of diffs) {
        const kind = d.what.replace(/[A-Z]*-?[A-Z]*\d[\w-]*/g, '#');
        kinds.set(kind, (kinds.get(kind) || 0) + 1);
    }
    for (const [kind, n] of [...kinds].sort((a, b) => b[1] - a[1])) console.log(`  ${n} × ${kind}`);
    for (const d of diffs.slice(0, 20)) console.log(`  seed ${d.seed}: ${d.what}: model ${JSON.stringify(d.model)}, stand-in ${JSON.stringify(d.seen)}`);
    process.exitCode = diffs.length ? 1 : 0;
}

if (require.main === module) main().catch((e) => { console.error(e); process.exitCode = 1; });

module.exports = { playDay, startStandIn, client };
