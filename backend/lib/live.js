'use strict';
// The live channel: socket.io on its own loopback http server.
// A client sends its access token as the handshake header "auth"; an unknown or expired token is
// refused with the error "TokenExpired". Accepted sockets join the rooms "user_<id>" and
// "store_<storeId>" of their session. Every event a client emits is recorded.

const { Server } = require('socket.io');
const { sessionForToken } = require('./auth');

function createLive(httpServer, state) {
    const io = new Server(httpServer, { cors: { origin: '*' } });
    let received = []; // {socketId, event, data, args, receivedAt}

    io.use((socket, next) => {
        const token = String(socket.handshake.headers.auth ?? '').trim();
        const session = token ? sessionForToken(state, token) : null;
        if (!session) {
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

    return {
        io,

        // Number of sockets the event went to.
        async emit(event, data, room) {
            const target = room ? io.to(room) : io;
            const sockets = await (room ? io.in(room) : io).fetchSockets();
            target.emit(event, data);
            return sockets.length;
        },

        async sockets() {
            const sockets = await io.fetchSockets();
            return sockets.map((s) => ({
                id: s.id,
                auth: s.handshake.headers.auth ?? null,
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

        disconnectAll() {
            io.disconnectSockets(true);
        },
    };
}

module.exports = { createLive };
