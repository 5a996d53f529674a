'use strict';
// The control path "/__control/..." that tests script the backend with: queued answers, the log of
// received requests, live events, token expiry and reset. Its own requests are not recorded.
// A queued answer with "commit": true lets the request take effect first and then answers with the
// fault ("drop", a status, a delay): a reply lost after the server committed.
// The settings ("idempotency": "honour" or "ignore") are the server's own: a reset keeps them.

const { expireToken, sessionSettings } = require('./auth');
const book = require('./order-book');

function badRequest(error) {
    return { status: 400, body: { ok: false, error } };
}

function isObject(value) {
    return value !== null && typeof value === 'object' && !Array.isArray(value);
}

// A queued answer from its control body; a string is an error text.
function queuedAnswer(answer) {
    if (!isObject(answer)) return 'body must be a JSON object';
    const { path, method = null, status = 200, delayMs = 0, headers = {}, times = 1 } = answer;
    if (typeof path !== 'string' || !path.startsWith('/')) return '"path" must start with "/"';
    if (method !== null && typeof method !== 'string') return '"method" must be text or null';
    if (!Number.isInteger(status) || status < 100 || status > 599) return '"status" must be an HTTP status';
    if (!Number.isInteger(delayMs) || delayMs < 0) return '"delayMs" must be a whole number of milliseconds';
    if (!Number.isInteger(times) || times < 1) return '"times" must be at least 1';
    if (!isObject(headers)) return '"headers" must be an object';
    if ('bodyText' in answer && typeof answer.bodyText !== 'string') return '"bodyText" must be text';
    if ('query' in answer && !isObject(answer.query)) return '"query" must be an object';

    const answerHeaders = {};
    let text = '';
    if (typeof answer.bodyText === 'string') {
        text = answer.bodyText;
        answerHeaders['content-type'] = 'text/plain; charset=utf-8';
    } else if ('body' in answer) {
        text = JSON.stringify(answer.body);
        answerHeaders['content-type'] = 'application/json; charset=utf-8';
    }
    for (const [key, value] of Object.entries(headers)) answerHeaders[key.toLowerCase()] = String(value);
    return {
        method: method ? method.toUpperCase() : null,
        status,
        headers: answerHeaders,
        text,
        delayMs,
        // Only a request whose query has these values (as text) takes the answer.
        query: isObject(answer.query)
            ? Object.fromEntries(Object.entries(answer.query).map(([k, v]) => [k, String(v)]))
            : null,
        drop: answer.drop === true,
        commit: answer.commit === true,
        // The request is answered as usual once the delay is over (a slow server).
        pass: answer.pass === true,
        remaining: times,
    };
}

function createControl({ state, live, contract, router, settings = { idempotency: 'ignore', refusals: 'http' }, extra = {} }) {
    let queue = new Map(); // path -> [answer], first in first out
    let requests = [];
    // The link to the clients: while it is down every request but the control path is dropped unanswered.
    const link = { up: true };
    // Requests received since the start and those not answered yet (a client's work still under way).
    const traffic = { received: 0, open: 0 };
    // The stand-in's own time per answered request (from its arrival to its reply written), for
    // measurements that split a client's wait into the server's work and the rest.
    let timing = { requests: 0, totalMs: 0, maxMs: 0, byPath: {} };
    function timed(method, path, ms) {
        timing.requests += 1;
        timing.totalMs += ms;
        timing.maxMs = Math.max(timing.maxMs, ms);
        const key = `${method} ${path}`;
        const entry = timing.byPath[key] ?? (timing.byPath[key] = { requests: 0, totalMs: 0 });
        entry.requests += 1;
        entry.totalMs += ms;
    }

    function record(ctx) {
        traffic.received += 1;
        requests.push({
            method: ctx.method,
            path: ctx.path,
            query: ctx.query,
            headers: ctx.headers,
            body: ctx.body,
            bodyText: ctx.bodyText,
            receivedAt: new Date().toISOString(),
        });
    }

    // The queued answer for this request, consumed; null when none waits.
    function take(method, path, query = {}) {
        const list = queue.get(path);
        if (!list) return null;
        const fits = (a) => !a.query || Object.entries(a.query).every(([k, v]) => String(query?.[k]) === v);
        const index = list.findIndex((a) => (a.method === null || a.method === method) && fits(a));
        if (index < 0) return null;
        const answer = list[index];
        answer.remaining -= 1;
        if (answer.remaining === 0) list.splice(index, 1);
        if (list.length === 0) queue.delete(path);
        return answer;
    }

    const routes = {
        'POST /__control/queue': (ctx) => {
            const answer = queuedAnswer(ctx.body);
            if (typeof answer === 'string') return badRequest(answer);
            const list = queue.get(ctx.body.path) ?? [];
            list.push(answer);
            queue.set(ctx.body.path, list);
            return { status: 200, body: { ok: true, waiting: list.length } };
        },
        // Drops the answers still waiting; "left" counts them (the faults that never met a request).
        'POST /__control/clearQueue': () => {
            let left = 0;
            for (const list of queue.values()) for (const answer of list) left += answer.remaining;
            queue = new Map();
            return { status: 200, body: { ok: true, left } };
        },
        'GET /__control/timing': () => ({ status: 200, body: { ok: true, ...timing } }),
        'POST /__control/clearTiming': () => {
            timing = { requests: 0, totalMs: 0, maxMs: 0, byPath: {} };
            return { status: 200, body: { ok: true } };
        },
        'POST /__control/clearRequests': () => {
            requests = [];
            return { status: 200, body: { ok: true } };
        },
        // Adds "count" products (default 1000, at most 200,000: the largest catalogue a store may hold) with
        // "variants" each (default 2), shaped like the first product of the store: a large catalogue for
        // pull measurements.
        'POST /__control/bulkProducts': (ctx) => {
            const { count = 1000, variants = 2 } = isObject(ctx.body) ? ctx.body : {};
            if (!Number.isInteger(count) || count < 1 || count > 200000) return badRequest('"count" must be 1..200000');
            if (!Number.isInteger(variants) || variants < 0 || variants > 20) return badRequest('"variants" must be 0..20');
            const template = state.products.find((p) => p.variants && p.variants.length > 0) ?? state.products[0];
            if (!template) return badRequest('no product to copy');
            let id = state.nextId('products');
            let variantId = Math.max(0, ...state.products.flatMap((p) => (p.variants ?? []).map((v) => v.id))) + 1;
            for (let i = 0; i < count; i += 1, id += 1) {
                const product = structuredClone(template);
                Object.assign(product, { id, name: `Bulk product ${id}`, sortOrder: id, barcode: String(8900000000000 + id) });
                const base = (template.variants ?? [])[0] ?? { name: 'Size', price: 10, mrp: 12 };
                product.variants = Array.from({ length: variants }, (_, v) => ({
                    ...structuredClone(base), id: variantId++, productId: id, name: `Size ${v + 1}`,
                    barcode: String(8800000000000 + id * 10 + v),
                }));
                product.haveVariant = variants > 0;
                product.isProductWiseStock = variants === 0;
                state.products.push(product);
            }
            return { status: 200, body: { ok: true, products: state.products.length } };
        },
        // Adds "count" orders (default 1000) to the store, copies of its first store bill made in the last
        // hours of today, newest first, "apartSeconds" apart (default 1): a long order list for measurements.
        'POST /__control/bulkOrders': (ctx) => {
            const { count = 1000, apartSeconds = 1 } = isObject(ctx.body) ? ctx.body : {};
            if (!Number.isInteger(count) || count < 1 || count > 100000) return badRequest('"count" must be 1..100000');
            if (!Number.isInteger(apartSeconds) || apartSeconds < 1 || apartSeconds > 3600) return badRequest('"apartSeconds" must be 1..3600');
            const template = state.orders.find((o) => !o.deletedAt && !String(o.customerType).startsWith('ONLINE'));
            if (!template) return badRequest('no order to copy');
            let id = state.orders.reduce((m, o) => Math.max(m, o.id), 0) + 1;
            const now = Date.now();
            const midnight = new Date(now).setHours(0, 0, 0, 0);
            for (let i = 0; i < count; i += 1, id += 1) {
                const order = structuredClone(template);
                const at = new Date(Math.max(midnight, now - i * apartSeconds * 1000)).toISOString();
                Object.assign(order, { id, billNo: `B-${id}`, invoiceId: `inv-${order.storeId}-${id}`, createdAt: at, updatedAt: at });
                for (const line of order.orderProducts ?? []) line.orderId = id;
                state.orders.push(order);
            }
            // The server files its day figures as it writes, not at the next read.
            book.of(state);
            return { status: 200, body: { ok: true, orders: state.orders.length } };
        },
        'GET /__control/requests': (ctx) => {
            const path = ctx.query.path;
            return { status: 200, body: path ? requests.filter((r) => r.path === path) : requests };
        },
        'GET /__control/traffic': () => ({ status: 200, body: { ...traffic } }),
        'POST /__control/emit': async (ctx) => {
            const body = isObject(ctx.body) ? ctx.body : {};
            const { room, binary = false } = body;
            // "events": [{event, data}] are written back to back, as reports the client receives at once.
            const events = 'events' in body ? body.events : [{ event: body.event, data: body.data ?? null }];
            if (!Array.isArray(events) || !events.length) return badRequest('"events" must be a list of events');
            if (events.some((e) => !isObject(e) || typeof e.event !== 'string' || !e.event)) return badRequest('"event" is required');
            if (room !== undefined && room !== null && typeof room !== 'string') return badRequest('"room" must be text');
            const delivered = await live.emitTogether(events.map((e) => ({ event: e.event, data: e.data ?? null })), room || null, binary === true);
            return { status: 200, body: { ok: true, delivered } };
        },
        // Changes fields of the demo store (for example {"isServiceProvider": true}); a reset restores them.
        'POST /__control/store': (ctx) => {
            const body = ctx.body && typeof ctx.body === 'object' && !Array.isArray(ctx.body) ? ctx.body : {};
            const store = (state.stores || [])[0];
            if (!store) return { status: 404, body: { ok: false, error: 'no store' } };
            Object.assign(store, body);
            return { status: 200, body: { ok: true, store } };
        },
        // {"collection", "id", "fields"}: sets fields of one record, as a change made on the server by another
        // device (a kitchen voiding a ticket).
        'POST /__control/record': (ctx) => {
            const body = ctx.body && typeof ctx.body === 'object' && !Array.isArray(ctx.body) ? ctx.body : {};
            const list = Array.isArray(state[body.collection]) ? state[body.collection] : null;
            const record = list && list.find((r) => String(r.id) === String(body.id));
            if (!record || !body.fields || typeof body.fields !== 'object') return { status: 404, body: { ok: false, error: 'no such record' } };
            Object.assign(record, body.fields);
            if (body.collection === 'orders') book.touch(state, record);
            return { status: 200, body: { ok: true, record } };
        },
        // {"up": false} drops every request but the control path (a lost link); {"up": true} answers again.
        'POST /__control/link': (ctx) => {
            const up = isObject(ctx.body) ? ctx.body.up : undefined;
            if (typeof up !== 'boolean') return badRequest('"up" must be true or false');
            link.up = up;
            return { status: 200, body: { ok: true, up } };
        },
        'POST /__control/reset': () => {
            queue = new Map();
            requests = [];
            link.up = true;
            state.reset();
            live.resetScript();
            return { status: 200, body: { ok: true } };
        },
        // {"token": t} expires one access or refresh token; {"all": true} every access token (each
        // client then refreshes with its own refresh token).
        'POST /__control/expireToken': (ctx) => {
            if (isObject(ctx.body) && ctx.body.all === true) {
                let expired = 0;
                for (const session of state.sessions.values()) {
                    if (!session.expired) expired += 1;
                    session.expired = true;
                }
                return { status: 200, body: { ok: true, expired } };
            }
            const token = isObject(ctx.body) ? ctx.body.token : undefined;
            if (typeof token !== 'string' || !token) return badRequest('"token" is required');
            if (!expireToken(state, token)) return { status: 404, body: { ok: false, error: 'unknown token' } };
            return { status: 200, body: { ok: true } };
        },
        'GET /__control/sockets': async () => ({ status: 200, body: await live.sockets() }),
        'POST /__control/disconnectSockets': () => {
            live.disconnectAll();
            return { status: 200, body: { ok: true } };
        },
        'GET /__control/socketEvents': (ctx) => ({ status: 200, body: live.events(ctx.query.event) }),
        'GET /__control/socketHandshakes': () => ({ status: 200, body: live.handshakes() }),
        'POST /__control/socketHeartbeat': (ctx) => {
            const { pingInterval, pingTimeout } = isObject(ctx.body) ? ctx.body : {};
            for (const value of [pingInterval, pingTimeout]) {
                if (value !== undefined && (!Number.isInteger(value) || value < 1)) {
                    return badRequest('"pingInterval" and "pingTimeout" must be positive milliseconds');
                }
            }
            live.setHeartbeat({ pingInterval, pingTimeout });
            return { status: 200, body: { ok: true } };
        },
        'POST /__control/socketRefuse': (ctx) => {
            const { times = 1, as = 'object', message = 'TokenExpired' } = isObject(ctx.body) ? ctx.body : {};
            if (!Number.isInteger(times) || times < 1) return badRequest('"times" must be at least 1');
            if (as !== 'object' && as !== 'text') return badRequest('"as" must be "object" or "text"');
            if (typeof message !== 'string') return badRequest('"message" must be text');
            live.refuse({ times, as, message });
            return { status: 200, body: { ok: true } };
        },
        // The in-memory records; with "keys" (names, comma-separated) only those, with "productIds" only those
        // products: a test that reads a few figures often need not carry the whole catalogue each time.
        'GET /__control/state': (ctx) => {
            const all = state.snapshot();
            const list = (text) => String(text ?? '').split(',').map((x) => x.trim()).filter(Boolean);
            const keys = list(ctx.query.keys);
            const body = keys.length ? Object.fromEntries(keys.filter((k) => k in all).map((k) => [k, all[k]])) : all;
            const ids = new Set(list(ctx.query.productIds).map(Number));
            if (ids.size && Array.isArray(body.products)) body.products = body.products.filter((p) => ids.has(Number(p.id)));
            return { status: 200, body };
        },
        // {"idempotency": "ignore"} carries out every write, a repeated "Idempotency-Key" too (as the real
        // server, which knows no such key); "honour" answers a repeat with the first reply.
        'POST /__control/settings': (ctx) => {
            const body = isObject(ctx.body) ? ctx.body : {};
            if ('idempotency' in body) {
                if (body.idempotency !== 'honour' && body.idempotency !== 'ignore') {
                    return badRequest('"idempotency" must be "honour" or "ignore"');
                }
                settings.idempotency = body.idempotency;
            }
            if ('contract' in body) {
                if (!contract.MODES.includes(body.contract)) return badRequest(`"contract" must be one of ${contract.MODES.join(', ')}`);
                contract.settings.mode = body.contract;
            }
            if ('refusals' in body) {
                if (body.refusals !== 'http' && body.refusals !== 'status') return badRequest('"refusals" must be "http" or "status"');
                settings.refusals = body.refusals;
            }
            if ('accessTokenSeconds' in body) {
                if (!Number.isInteger(body.accessTokenSeconds) || body.accessTokenSeconds < 1) {
                    return badRequest('"accessTokenSeconds" must be a positive whole number');
                }
                sessionSettings.accessTokenSeconds = body.accessTokenSeconds;
            }
            if ('expectViolations' in body) {
                if (typeof body.expectViolations !== 'boolean') return badRequest('"expectViolations" must be true or false');
                contract.settings.expectViolations = body.expectViolations;
            }
            return { status: 200, body: { ok: true, ...currentSettings() } };
        },
        'GET /__control/settings': () => ({ status: 200, body: { ok: true, ...currentSettings() } }),
        // Contract violations since the start (or the last take): {op, kind, where, path, keyword, message, at}.
        'GET /__control/violations': (ctx) => {
            const list = [...contract.violations];
            if (ctx.query.take === '1') contract.violations.length = 0;
            return { status: 200, body: list };
        },
        // Routes without a contract, contracts naming no route, and the routes that create a record.
        // Every route the server registered: [{method, pattern}] ("POST /api/order/editOrder" as the rights key it).
        'GET /__control/routes': () => ({
            status: 200,
            body: { routes: router.routes.map((r) => ({ method: r.method, pattern: r.pattern })) },
        }),
        'GET /__control/contract': () => ({
            status: 200,
            body: { mode: contract.settings.mode, uncovered: contract.uncovered(router), orphans: contract.orphans(router),
                creates: contract.creates() },
        }),
    };

    // The features' own control routes; the control path's routes above keep their names.
    for (const [name, handler] of Object.entries(extra)) if (!(name in routes)) routes[name] = handler;

    function currentSettings() {
        return { ...settings, contract: contract.settings.mode, expectViolations: contract.settings.expectViolations,
            accessTokenSeconds: sessionSettings.accessTokenSeconds };
    }

    async function handle(ctx) {
        const route = routes[`${ctx.method} ${ctx.path.replace(/\/$/, '')}`];
        if (!route) return { status: 404, body: { ok: false, error: `no control route ${ctx.method} ${ctx.path}` } };
        return route(ctx);
    }

    return { record, take, handle, settings, link, traffic, timed };
}

module.exports = { createControl };
