'use strict';
// The in-memory state: a fresh copy of the demo seed plus the sessions issued since.
// One instance lives for the whole process; reset() refills it in place, so modules may keep it.

const { seed } = require('./demo');

class State {
    static seeds = [];

    static addSeed(fn) {
        State.seeds.push(fn);
    }

    constructor() {
        this.reset();
    }

    reset() {
        for (const key of Object.keys(this)) delete this[key];
        Object.assign(this, structuredClone(seed()));
        // Collections that feature modules seed (merged over the demo seed).
        for (const extra of State.seeds) Object.assign(this, structuredClone(extra()));
        this.sessions = new Map(); // access token -> {userKind, userId, storeId, refreshToken, deviceToken, expired}
        this.refreshTokens = new Map(); // refresh token -> {userKind, userId, expired}
        this.otpRequests = []; // {mobile, at}
        this.idempotencyReplies = new Map(); // "METHOD path key" -> first reply
    }

    // The next free integer id of a collection.
    nextId(collection) {
        return this[collection].reduce((max, row) => Math.max(max, Number(row.id) || 0), 0) + 1;
    }

    // The seeded and created records, without sessions.
    snapshot() {
        const out = {};
        for (const [key, value] of Object.entries(this)) {
            if (!(value instanceof Map)) out[key] = value;
        }
        return out;
    }
}

module.exports = { State };
