'use strict';
// Sign-in with a one-time password, sessions (opaque access and refresh tokens), store choice.
// The one-time password is the setting KIRAVO_DEV_OTP (default below); it is never logged.
// An access token lives `sessionSettings.accessTokenSeconds` (15 minutes unless the control path says
// otherwise); the refresh token stays valid until sign-out. The bodies are the contract's (contracts/auth.js).

const crypto = require('node:crypto');
const { ok, fail } = require('./http');
const { storeRecord, storesOf, staffRecord } = require('./store');

const DEFAULT_DEV_OTP = '123456';

// Kept across resets: the control path's settings change them.
const sessionSettings = { accessTokenSeconds: 15 * 60 };

function devOtp() {
    return process.env.KIRAVO_DEV_OTP || DEFAULT_DEV_OTP;
}

function newToken() {
    return crypto.randomBytes(24).toString('base64url');
}

// {userKind, userId, account} of the account with this mobile number, or null.
function accountByMobile(state, mobile) {
    const owner = state.owners.find((o) => o.mobile === mobile);
    if (owner) return { userKind: 'owner', userId: owner.id, account: owner };
    const member = state.staff.find((s) => s.mobile === mobile && !s.deletedAt);
    if (member) return { userKind: 'staff', userId: member.id, account: member };
    return null;
}

function accountOf(state, viewer) {
    const list = viewer.userKind === 'staff' ? state.staff : state.owners;
    return list.find((a) => a.id === viewer.userId) ?? null;
}

function defaultStoreId(state, viewer) {
    const stores = storesOf(state, viewer);
    const account = accountOf(state, viewer);
    const chosen = stores.find((s) => s.id === account?.defaultStoreId) ?? stores[0];
    return chosen ? chosen.id : null;
}

function issueSession(state, viewer, extra = {}) {
    const token = newToken();
    const refreshToken = extra.refreshToken ?? newToken();
    const storeId = extra.storeId ?? defaultStoreId(state, viewer);
    state.sessions.set(token, {
        userKind: viewer.userKind,
        userId: viewer.userId,
        storeId,
        refreshToken,
        deviceToken: extra.deviceToken ?? '',
        expiresAt: Date.now() + sessionSettings.accessTokenSeconds * 1000,
        expired: false,
    });
    if (!state.refreshTokens.has(refreshToken)) {
        state.refreshTokens.set(refreshToken, { userKind: viewer.userKind, userId: viewer.userId, expired: false });
    }
    return { token, refreshToken };
}

function live(session) {
    return Boolean(session) && !session.expired && Date.now() < session.expiresAt;
}

// The valid session of an access token, or null.
function sessionForToken(state, token) {
    const session = state.sessions.get(token);
    return live(session) ? session : null;
}

// {session} for a valid bearer token, otherwise {reply} with the 401 answer.
function authenticate(state, authorization) {
    const match = /^Bearer\s+(.+)$/i.exec(authorization ?? '');
    const session = match ? state.sessions.get(match[1].trim()) : undefined;
    if (live(session)) return { session };
    return { reply: { status: 401, body: { status: false, message: 'Unauthorized', canRefresh: Boolean(session) } } };
}

// Marks an access or refresh token expired; false when the token is unknown.
function expireToken(state, token) {
    const entry = state.sessions.get(token) ?? state.refreshTokens.get(token);
    if (!entry) return false;
    entry.expired = true;
    return true;
}

function loginData(state, viewer, tokens) {
    const account = viewer.account;
    const isStaff = viewer.userKind === 'staff';
    const data = {
        mobile: account.mobile,
        isRegistered: isStaff ? true : Boolean(account.isRegistered),
        haveAnyStore: storesOf(state, viewer).length > 0,
        type: account.type,
        id: account.id,
        token: tokens.token,
        isStaff,
    };
    if (isStaff) data.staffData = staffRecord(account);
    data.refreshToken = tokens.refreshToken;
    return data;
}

function mobileError(mobile) {
    return /^\d{6,15}$/.test(mobile) ? null : fail(400, 'Please enter a valid mobile number');
}

function sendOtp(state) {
    return (ctx) => {
        const error = mobileError(ctx.body.mobile);
        if (error) return error;
        state.otpRequests.push({ mobile: ctx.body.mobile, at: new Date().toISOString() });
        return ok(null, 'OTP sent successfully');
    };
}

function validateOtp(state) {
    return (ctx) => {
        const { mobile, otp, deviceToken = '' } = ctx.body;
        const error = mobileError(mobile);
        if (error) return error;
        if (otp !== devOtp()) return fail(400, 'Invalid OTP');

        let viewer = accountByMobile(state, mobile);
        if (!viewer) {
            const now = new Date().toISOString();
            const owner = {
                id: state.nextId('owners'),
                name: null,
                mobile,
                email: null,
                type: 'OWNER',
                status: 'Active',
                isRegistered: false,
                storeLimit: 2,
                defaultStoreId: null,
                createdAt: now,
                updatedAt: now,
            };
            state.owners.push(owner);
            viewer = { userKind: 'owner', userId: owner.id, account: owner };
        }
        if (viewer.userKind === 'staff' && viewer.account.status === 'BLOCKED') {
            return fail(403, 'Your account has been blocked. Please contact the store owner.');
        }
        viewer.account.deviceToken = deviceToken;
        const tokens = issueSession(state, viewer, { deviceToken });
        return ok(loginData(state, viewer, tokens), 'Login successful');
    };
}

function refreshToken(state) {
    return (ctx) => {
        const given = ctx.body.refreshToken;
        const entry = state.refreshTokens.get(given);
        if (!entry || entry.expired) {
            return { status: 401, body: { status: false, message: 'Invalid refresh token', canRefresh: false } };
        }
        // The new access token keeps the store the refresh token's last session worked in.
        const last = [...state.sessions.values()].filter((s) => s.refreshToken === given).pop();
        const { token } = issueSession(state, entry, { refreshToken: given, storeId: last?.storeId, deviceToken: last?.deviceToken });
        return ok({ accessToken: token, refreshToken: given }, 'Token refreshed');
    };
}

function logout(state) {
    return (ctx) => {
        for (const [token, session] of state.sessions) {
            if (session.refreshToken === ctx.session.refreshToken) state.sessions.delete(token);
        }
        state.refreshTokens.delete(ctx.session.refreshToken);
        if (ctx.body.refreshToken) state.refreshTokens.delete(ctx.body.refreshToken);
        return ok(null, 'Logged out successfully');
    };
}

function relatedStores(state) {
    return (ctx) => {
        const viewer = accountByMobile(state, ctx.body.mobile);
        const stores = viewer ? storesOf(state, viewer).map((s) => storeRecord(state, s, viewer)) : [];
        return ok(stores, 'Stores fetched successfully');
    };
}

function setDefaultStore(state) {
    return (ctx) => {
        const viewer = { userKind: ctx.session.userKind, userId: ctx.session.userId };
        const { storeId, token } = ctx.body;
        const refresh = state.refreshTokens.get(token);
        if (!refresh || refresh.expired || refresh.userId !== viewer.userId || refresh.userKind !== viewer.userKind) {
            return fail(400, 'Session Time Out! ');
        }
        const store = storesOf(state, viewer).find((s) => s.id === storeId);
        if (!store) return fail(404, 'Store not found');
        const account = accountOf(state, viewer);
        if (account) account.defaultStoreId = store.id;
        const tokens = issueSession(state, viewer, {
            storeId: store.id, deviceToken: ctx.session.deviceToken, refreshToken: token,
        });
        return ok({ authToken: tokens.token, refreshToken: tokens.refreshToken }, 'Default store updated');
    };
}

function register(router, { state }) {
    // `bodyStatus`: the client reads the body's "status", so a refusal may come as a 200 (control settings).
    router.post('/api/auth/sendOtp', sendOtp(state), { bodyStatus: true });
    router.post('/api/auth/validateOtp', validateOtp(state), { bodyStatus: true });
    router.post('/api/auth/refreshToken', refreshToken(state));
    router.post('/api/auth/logout', logout(state), { auth: true, bodyStatus: true });
    router.post('/api/auth/getRelatedStores', relatedStores(state), { bodyStatus: true });
    router.post('/api/auth/set-default-store', setDefaultStore(state), { auth: true, bodyStatus: true });
}

module.exports = { register, authenticate, sessionForToken, expireToken, issueSession, sessionSettings };
