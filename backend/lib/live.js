'use strict';
// The live channel: socket.io on its own loopback http server.
// A client sends its access token as the handshake header "auth"; an unknown or expired token is
// refused with the error "TokenExpired". Accepted sockets join the rooms "user_<id>" and
// "store_<storeId>" of their session. Every event a client emits is recorded, and so is every
// handshake. Tests may shorten the heartbeat and script refusals of the next handshakes.

const { Server } = require('socket.io');
const { sessionForToken } = require('./auth');

function createLive(httpServer, state) {
    const io = new Server(httpServer, { cors: { origin: '*' } });
    const heartbeat = { pingInterval: io.engine.opts.pingInterval, pingTimeout: io.engine.opts.pingTimeout };
    let received = []; // {socketId, event, data, args, receivedAt}
    let handshakes = []; // {auth, handshakeAuth, refused, at}
    let refusals = []; // scripted refusals of the next handshakes: {as, message}

    io.use((socket, next) => {
        const token = String(socket.handshake.headers.auth ?? '').trim();
        const entry = {
            auth: socket.handshake.headers.auth ?? null,
            handshakeAuth: socket.handshake.auth ?? null,
            refused: null,
            at: new Date().toISOString(),
        };
        handshakes.push(entry);
        const scripted = refusals.shift();
        if (scripted) {
            entry.refused = scripted.message;
            if (scripted.as === 'text') {
                // A CONNECT_ERROR whose data is a bare text, as older servers send it.
                socket.conn.write('4' + JSON.stringify(scripted.message));
            } else {
                next(new Error(scripted.message));
            }
            return;
        }
        const session = token ? sessionForToken(state, token) : null;
        if (!session) {
            entry.refused = 'TokenExpired';
            next(new Error('TokenExpired'));
            return;
        }
        socket.data.session = session;
        next();
    });

    io.on('connection', (socket) => {
        const session = socket.data.session;
        socket.data.connectedAt = new Date().toISOString();
        socket.join(`user_${session.userId}`);
        if (session.storeId) socket.join(`store_${session.storeId}`);
        socket.onAny((event, ...args) => {
            const values = args.filter((a) => typeof a !== 'function');
            received.push({
                socketId: socket.id,
                event,
                data: values.length ? values[0] : null,
                args: values,
                receivedAt: new Date().toISOString(),
            });
        });
    });

    // Several events written back to back in one turn, so a client reads them together (reports that come at
    // once): none waits for the client's answer to the one before.
    async function emitTogether(events, room, binary = false) {
        const target = room ? io.to(room) : io;
        const sockets = await (room ? io.in(room) : io).fetchSockets();
        for (const { event, data } of events) target.emit(event, binary ? Buffer.from(JSON.stringify(data)) : data);
        return sockets.length;
    }

    return {
        io,

        // Number of sockets the event went to. `binary` sends the data's JSON text as a binary attachment.
        async emit(event, data, room, binary = false) {
            return emitTogether([{ event, data }], room, binary);
        },
        emitTogether,

        async sockets() {
            const sockets = await io.fetchSockets();
            return sockets.map((s) => ({
                id: s.id,
                auth: s.handshake.headers.auth ?? null,
                handshakeAuth: s.handshake.auth ?? null,
                rooms: [...s.rooms].filter((room) => room !== s.id),
                connectedAt: s.data.connectedAt,
            }));
        },

        events(name) {
            return name ? received.filter((e) => e.event === name) : received;
        },

        clearEvents() {
            received = [];
        },

        handshakes() {
            return handshakes;
        },

        // Heartbeat of connections opened from now on; missing values keep the current ones.
        setHeartbeat({ pingInterval, pingTimeout }) {
            if (pingInterval !== undefined) io.engine.opts.pingInterval = pingInterval;
            if (pingTimeout !== undefined) io.engine.opts.pingTimeout = pingTimeout;
        },

        // The next `times` handshakes are refused with `message`, as an error object or a bare text.
        refuse({ times = 1, as = 'object', message = 'TokenExpired' }) {
            for (let i = 0; i < times; i++) refusals.push({ as, message });
        },

        // Scripted behaviour and logs back to the start.
        resetScript() {
            received = [];
            handshakes = [];
            refusals = [];
            io.engine.opts.pingInterval = heartbeat.pingInterval;
            io.engine.opts.pingTimeout = heartbeat.pingTimeout;
        },

        disconnectAll() {
            io.disconnectSockets(true);
        },
    };
}

module.exports = { createLive };
