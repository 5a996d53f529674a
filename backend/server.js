'use strict';
// Stand-in Kiravo backend: REST under /api/, socket.io on its own port, a control path for tests.
//
//   node server.js [--rest-port N] [--socket-port M] [--demo] [--exit-on-stdin-close] [--idempotency honour|ignore]
//                  [--contract strict|warn|off] [--state-file PATH [--fresh]]
//
// Without --state-file the state lives in memory only (the tests' stand-in). With it, the state is read from
// PATH at start and written back there after each request and at exit (`scripts/run-local`'s shop);
// --fresh starts from the demo again, the old file kept beside it as PATH.<time put aside> (never overwritten).
// Port 0 picks a free port. Both servers bind 127.0.0.1. Once both listen, one line is printed:
//   {"event":"listening","restPort":R,"socketPort":S}

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { readBody, parseQuery, parseBody, send, sendJson, fail } = require('./lib/http');
const { Router } = require('./lib/router');
const { State } = require('./lib/state');
const { createControl } = require('./lib/control');
const { createLive } = require('./lib/live');
const { createAssets } = require('./lib/assets');
const auth = require('./lib/auth');
const rights = require('./lib/rights');
const scope = require('./lib/scope');
const { createContract, MODES } = require('./lib/contract');
const { seed, STORE_ID } = require('./lib/demo');
const keep = require('./lib/keep');

const HOST = '127.0.0.1';
// Every module in lib/features/ adds its routes (register) and may add seed collections (seed).
const FEATURES = [auth, ...loadFeatures(path.join(__dirname, 'lib', 'features'))];

function loadFeatures(dir) {
    if (!fs.existsSync(dir)) return [];
    return fs.readdirSync(dir).filter((f) => f.endsWith('.js')).sort().map((f) => require(path.join(dir, f)));
}

function usage(message) {
    process.stderr.write(`${message}\nusage: node server.js [--rest-port N] [--socket-port M] [--demo] [--exit-on-stdin-close] [--idempotency honour|ignore] [--contract strict|warn|off] [--state-file PATH [--fresh]]\n`);
    process.exit(2);
}

function parseArgs(argv) {
    const options = { restPort: 8080, socketPort: 5003, demo: false, exitOnStdinClose: false, idempotency: 'ignore', contract: 'strict',
        stateFile: null, fresh: false };
    const port = (text, name) => {
        const value = Number(text);
        if (!Number.isInteger(value) || value < 0 || value > 65535) usage(`${name}: not a port: ${text}`);
        return value;
    };
    for (let i = 0; i < argv.length; i++) {
        const [flag, inline] = argv[i].split(/=(.*)/s, 2);
        const value = () => inline ?? argv[++i];
        switch (flag) {
            case '--rest-port': options.restPort = port(value(), flag); break;
            case '--socket-port': options.socketPort = port(value(), flag); break;
            case '--demo': options.demo = true; break;
            case '--state-file': {
                const file = value();
                if (!file) usage(`${flag}: a file name`);
                options.stateFile = path.resolve(file);
                break;
            }
            case '--fresh': options.fresh = true; break;
            case '--exit-on-stdin-close': options.exitOnStdinClose = true; break;
            case '--idempotency': {
                const mode = value();
                if (mode !== 'honour' && mode !== 'ignore') usage(`${flag}: "honour" or "ignore", not ${mode}`);
                options.idempotency = mode;
                break;
            }
            case '--contract': {
                const mode = value();
                if (!MODES.includes(mode)) usage(`${flag}: one of ${MODES.join(', ')}, not ${mode}`);
                options.contract = mode;
                break;
            }
            default: usage(`unknown argument: ${argv[i]}`);
        }
    }
    if (options.fresh && !options.stateFile) usage('--fresh: only with --state-file');
    return options;
}

function delay(ms) {
    return ms > 0 ? new Promise((resolve) => setTimeout(resolve, ms)) : Promise.resolve();
}

function writeReply(res, reply) {
    if (reply.text !== undefined) send(res, reply.status, reply.text, reply.headers);
    else sendJson(res, reply.status, reply.body, reply.headers);
}

function createApp({ state, router, control, contract, log, keeper }) {
    const assets = createAssets(state);
    async function route(ctx) {
        const found = router.match(ctx.method, ctx.path);
        if (!found) return fail(404, `Not found: ${ctx.method} ${ctx.path}`);
        if (found.allowed) return fail(405, `Method not allowed: ${ctx.method} ${ctx.path}`);
        ctx.params = found.params;
        if (found.route.options.auth) {
            const result = auth.authenticate(state, ctx.headers.authorization);
            if (result.reply) return result.reply;
            ctx.session = result.session;
            const denied = rights.refusal(state, ctx, found.route) ?? scope.requestScope(ctx, state, found.route);
            if (denied) return denied;
        }
        const refused = contract.checkRequest(found.route, ctx);
        if (refused) return refused;
        return asBodyStatus(found.route, contract.checkReply(found.route, await found.route.handler(ctx)));
    }

    // With the setting "refusals": "status", a route whose client reads the body's "status" answers its
    // refusals (4xx, not 401) as 200 with "status": false, as the real server does for some of them.
    function asBodyStatus(route, reply) {
        const refusal = reply.status >= 400 && reply.status < 500 && reply.status !== 401 && reply.body?.status === false;
        if (!refusal || !route.options.bodyStatus || control.settings.refusals !== 'status') return reply;
        return { ...reply, status: 200 };
    }

    // A write that carries an "Idempotency-Key" header is done once: a repeat with the same key, method
    // and path gets the answer of the first one. With the switch at "ignore" every request is carried out,
    // as a server that knows no such key does.
    async function routeOnce(ctx) {
        const key = ctx.headers['idempotency-key'];
        if (!key || ctx.method === 'GET' || control.settings.idempotency === 'ignore') return route(ctx);
        const id = `${ctx.method} ${ctx.path} ${key}`;
        const seen = state.idempotencyReplies.get(id);
        if (seen) return seen;
        const reply = await route(ctx);
        if (reply.status >= 200 && reply.status < 300) state.idempotencyReplies.set(id, reply);
        return reply;
    }

    return async function handle(req, res) {
        const started = Date.now();
        const arrived = process.hrtime.bigint();
        let status = 0;
        // Any request may change the state (a refreshed session, a default made on first read).
        res.once('finish', () => keeper?.changed());
        try {
            const url = new URL(req.url, `http://${HOST}`);
            const { body, bodyText } = parseBody(await readBody(req), req.headers['content-type'] ?? '');
            const ctx = {
                method: req.method.toUpperCase(),
                path: url.pathname,
                query: parseQuery(url.searchParams),
                headers: { ...req.headers },
                body,
                bodyText,
                params: {},
                session: null,
            };
            if (ctx.path.startsWith('/__control/')) {
                const reply = await control.handle(ctx);
                writeReply(res, reply);
                return;
            }
            if (!control.link.up) {
                req.socket.destroy();
                return;
            }
            // Every request is recorded, the stand-in's own files too; a queued answer wins over a file.
            control.record(ctx);
            control.traffic.open += 1;
            res.once('close', () => { control.traffic.open -= 1; });
            const queued = control.take(ctx.method, ctx.path, ctx.query);
            const asset = queued ? null : assets.answer(ctx.method, ctx.path);
            if (asset) {
                res.writeHead(asset.status, { 'content-length': asset.body.length, ...asset.headers });
                res.end(ctx.method === 'HEAD' ? undefined : asset.body);
                control.timed(ctx.method, ctx.path, Number(process.hrtime.bigint() - arrived) / 1e6);
                log(`${ctx.method} ${ctx.path} -> ${asset.status} (${Date.now() - started} ms)`);
                return;
            }
            if (queued) {
                // "commit": the request is carried out first, then the client gets the fault.
                if (queued.commit) await routeOnce(ctx);
                await delay(queued.delayMs);
                if (queued.drop) {
                    req.socket.destroy();
                    return;
                }
                if (queued.pass) {
                    const reply = await routeOnce(ctx);
                    status = reply.status;
                    writeReply(res, reply);
                } else {
                    status = queued.status;
                    send(res, queued.status, queued.text, queued.headers);
                }
            } else {
                const reply = await routeOnce(ctx);
                status = reply.status;
                writeReply(res, reply);
            }
            control.timed(ctx.method, ctx.path, Number(process.hrtime.bigint() - arrived) / 1e6);
            log(`${ctx.method} ${ctx.path} -> ${status} (${Date.now() - started} ms)`);
        } catch (error) {
            process.stderr.write(`backend: ${req.method} ${req.url}: ${error.stack ?? error}\n`);
            sendJson(res, 500, { status: false, message: 'Internal server error', data: null });
        }
    };
}

function listen(server, port) {
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, HOST, () => resolve(server.address().port));
    });
}

async function main() {
    const options = parseArgs(process.argv.slice(2));
    const log = options.demo ? (line) => process.stderr.write(`${line}\n`) : () => {};

    for (const feature of FEATURES) if (feature.seed) State.addSeed(feature.seed);
    const state = new State();
    let keeper = null;
    let loaded = false;
    if (options.stateFile) {
        const file = options.stateFile;
        if (options.fresh) {
            const aside = keep.putAside(file);
            if (aside) process.stderr.write(`backend: the kept shop is put aside as ${aside}\n`);
        }
        try {
            loaded = keep.load(state, file);
            if (loaded) process.stderr.write(`backend: the shop of ${file} is back\n`);
        } catch (error) {
            process.stderr.write(`backend: ${file} cannot be read (${error.message}); it is left as it is. `
                + 'Move it away, or start with --fresh to begin again from the demo.\n');
            process.exit(1);
        }
        // A new demo shop gets the demo's own records beside the seed (a kept shop keeps what it holds).
        if (options.demo && !loaded) for (const feature of FEATURES) if (feature.demo) feature.demo(state);
        keeper = keep.createKeeper(state, file);
        keeper.changed();
        process.on('exit', () => keeper.flush());
    }
    if (options.demo && !options.stateFile) for (const feature of FEATURES) if (feature.demo) feature.demo(state);
    const router = new Router();
    // Features reach the live channel (made just below) through `live()`.
    let live = null;
    // Control routes a feature adds for tests ("POST /__control/<name>": handler), beside the control path's own.
    const controlRoutes = {};
    for (const feature of FEATURES) feature.register(router, { state, live: () => live, control: controlRoutes });

    const socketServer = http.createServer();
    live = createLive(socketServer, state);
    // Violations always reach stderr: the test harness fails a test whose backend logged one.
    const contract = createContract({ mode: options.contract, log: (line) => process.stderr.write(`backend: ${line}\n`) });
    const control = createControl({ state, live, contract, router, settings: { idempotency: options.idempotency, refusals: 'http' },
        extra: controlRoutes });
    const restServer = http.createServer(createApp({ state, router, control, contract, log, keeper }));
    // Keep idle keep-alive connections longer than a client's pause between requests (node's 5 s default
    // closes them under a client that is about to reuse them).
    restServer.keepAliveTimeout = 65_000;
    restServer.headersTimeout = 66_000;

    const [restPort, socketPort] = await Promise.all([
        listen(restServer, options.restPort),
        listen(socketServer, options.socketPort),
    ]);
    process.stdout.write(`${JSON.stringify({ event: 'listening', restPort, socketPort })}\n`);

    if (options.demo) {
        const owner = seed().owners[0];
        log(`demo store ${STORE_ID}: sign in with mobile ${owner.mobile} and the one-time password of KIRAVO_DEV_OTP`);
    }
    if (options.exitOnStdinClose) {
        process.stdin.on('end', () => process.exit(0));
        process.stdin.resume();
    }
}

for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));

main().catch((error) => {
    process.stderr.write(`backend: ${error.stack ?? error}\n`);
    process.exit(1);
});
