'use strict';
// The server's contract: one JSON Schema per operation for its query, its body and its 2xx reply's `data`,
// checked on every request before its handler and on every reply after it.
//
// lib/contracts/<feature>.js exports an object keyed by "METHOD /api/pattern" (the router's pattern):
//
//   'POST /api/order/createOrder/new': { op: 'createOrder', body: t.obj({...}, {closed: true}), data: t.obj({...}) }
//
// `query` and `body` describe what arrives (query values and multipart fields are texts, so their schemas are
// texts with patterns); `data` the reply's `data` on a 2xx whose body says `"status": true`. A key left out is
// not checked. A route with a contract answers the envelope {status, message, data}, unless its contract gives
// `reply` instead: the schema of the whole 2xx body of a route whose server answers without the envelope.
//
// Modes: "strict" (a request violation answers 422 with the operation and the field named; a reply violation
// is the stand-in's own fault, a 500), "warn" (logged, the request goes on), "off".

const fs = require('node:fs');
const path = require('node:path');
const Ajv = require('ajv');
const addFormats = require('ajv-formats');

const MODES = ['strict', 'warn', 'off'];
const CREATE_OP = /^(create|add|record|request|book)[A-Z]/;

const ENVELOPE = {
    type: 'object',
    required: ['status', 'message'],
    properties: { status: { type: 'boolean' }, message: { type: 'string' } },
};

function loadContracts(dir) {
    const out = {};
    if (!fs.existsSync(dir)) return out;
    for (const file of fs.readdirSync(dir).filter((f) => f.endsWith('.js')).sort()) {
        const table = require(path.join(dir, file));
        for (const [key, entry] of Object.entries(table)) {
            if (!/^(GET|POST|PUT|PATCH|DELETE) \/api\//.test(key)) throw new Error(`${file}: bad contract key "${key}"`);
            if (out[key]) throw new Error(`${file}: contract "${key}" given twice`);
            if (entry.creates !== undefined && typeof entry.creates !== 'boolean') throw new Error(`${file}: ${key}: "creates" is true or false`);
            out[key] = { ...entry, file };
        }
    }
    return out;
}

// "/items/0/quantity must be integer": the instance path (or the root) and ajv's message; an unknown key
// and a missing one name the key itself.
function describe(error) {
    let where = error.instancePath || '';
    if (error.keyword === 'additionalProperties') where += `/${error.params.additionalProperty}`;
    if (error.keyword === 'required') where += `/${error.params.missingProperty}`;
    const message = error.keyword === 'additionalProperties' ? 'is not allowed'
        : error.keyword === 'required' ? 'is required'
        : error.keyword === 'enum' ? `must be one of ${error.params.allowedValues.map((v) => JSON.stringify(v)).join(', ')}`
        : error.message;
    return { path: where || '/', keyword: error.keyword, message: `${where || '/'} ${message}` };
}

function createContract({ mode = 'strict', dir = path.join(__dirname, 'contracts'), log = () => {} } = {}) {
    if (!MODES.includes(mode)) throw new Error(`contract mode: one of ${MODES.join(', ')}, not ${mode}`);
    const ajv = new Ajv({ allErrors: false, strict: true, allowUnionTypes: true });
    addFormats(ajv);
    const envelope = ajv.compile(ENVELOPE);
    const contracts = loadContracts(dir);
    // Each part is compiled when a request first meets it (compiling every schema at start took seconds of
    // CPU per stand-in, and every test starts its own); `compileAll` compiles them all (the contract's tests).
    const compiled = new Map();
    for (const [key, entry] of Object.entries(contracts)) {
        if (entry.reply !== undefined && entry.data !== undefined) throw new Error(`${entry.file}: ${key}: "data" or "reply", not both`);
        const cache = {};
        const part = (name) => {
            if (entry[name] === undefined) return null;
            if (!(name in cache)) {
                try {
                    cache[name] = ajv.compile(entry[name]);
                } catch (error) {
                    throw new Error(`${entry.file}: ${key} ${name}: ${error.message}`);
                }
            }
            return cache[name];
        };
        compiled.set(key, {
            op: entry.op ?? key,
            get query() { return part('query'); },
            get body() { return part('body'); },
            get data() { return part('data'); },
            get reply() { return part('reply'); },
        });
    }

    // Compiles every part now; the first schema ajv refuses throws, naming its file, route and part.
    function compileAll() {
        for (const entry of compiled.values()) for (const name of ['query', 'body', 'data', 'reply']) void entry[name];
        return compiled.size;
    }

    const settings = { mode, expectViolations: false };
    const violations = [];

    function record(op, kind, where, error) {
        const entry = { op, kind, where, ...error, at: new Date().toISOString() };
        violations.push(entry);
        const line = `${op} ${kind} ${where}: ${error.message}`;
        if (settings.mode === 'strict' && !settings.expectViolations) log(`CONTRACT VIOLATION ${line}`);
        else log(`contract ${settings.mode === 'strict' ? 'violation (expected)' : 'warning'}: ${line}`);
        return entry;
    }

    function run(validate, value) {
        if (!validate || validate(value)) return null;
        return describe(validate.errors[0]);
    }

    // null when the request may go on, else the reply that refuses it.
    function checkRequest(route, ctx) {
        if (settings.mode === 'off') return null;
        const entry = compiled.get(`${route.method} ${route.pattern}`);
        if (!entry) return null;
        for (const where of ['query', 'body']) {
            const error = run(entry[where], ctx[where] ?? (where === 'query' ? {} : null));
            if (!error) continue;
            record(entry.op, 'request', where, error);
            if (settings.mode !== 'strict') return null;
            return { status: 422, body: { status: false, message: `${entry.op}: ${error.message}`, data: null } };
        }
        return null;
    }

    // The reply itself, or in strict mode a 500 that names the stand-in's own fault.
    function checkReply(route, reply) {
        if (settings.mode === 'off' || reply.body === undefined) return reply;
        const entry = compiled.get(`${route.method} ${route.pattern}`);
        if (!entry) return reply;
        const success = reply.status >= 200 && reply.status < 300;
        let error = null;
        let where = 'envelope';
        if (entry.reply && success) {
            error = run(entry.reply, reply.body);
            where = 'body';
        } else if (!entry.reply) {
            error = run(envelope, reply.body);
            if (!error && entry.data && success && reply.body.status === true) {
                error = run(entry.data, reply.body.data ?? null);
                where = 'data';
            }
        }
        const op = entry.op;
        if (!error) return reply;
        record(op, 'reply', where, error);
        if (settings.mode !== 'strict') return reply;
        return { status: 500, body: { status: false, message: `stand-in reply of ${op}: ${error.message}`, data: null } };
    }

    // "METHOD pattern" of every route without a contract.
    function uncovered(router) {
        return router.routes.map((r) => `${r.method} ${r.pattern}`).filter((key) => !compiled.has(key));
    }

    // Contracts whose route no feature registers (a typo in a key).
    function orphans(router) {
        const routes = new Set(router.routes.map((r) => `${r.method} ${r.pattern}`));
        return [...compiled.keys()].filter((key) => !routes.has(key));
    }

    // The routes that make a record the server keeps: a POST whose operation is named create…, add…, record…,
    // request… or book…, or whose contract says `creates: true` (`creates: false` takes one out).
    // [{route: "METHOD pattern", op}], in the contracts' order.
    function creates() {
        return Object.entries(contracts)
            .filter(([key, entry]) => entry.creates ?? (key.startsWith('POST ') && CREATE_OP.test(entry.op ?? '')))
            .map(([key, entry]) => ({ route: key, op: entry.op ?? key }));
    }

    return { settings, violations, checkRequest, checkReply, uncovered, orphans, creates, compileAll, MODES };
}

module.exports = { createContract, MODES };
