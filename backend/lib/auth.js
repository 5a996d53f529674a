'use strict';
// Sign-in with a one-time password, sessions (opaque access and refresh tokens), store choice.
// The one-time password is the setting KIRAVO_DEV_OTP (default below); it is never logged.

const crypto = require('node:crypto');
const { ok, fail } = require('./http');
const { storeRecord, storesOf, staffRecord } = require('./store');

const DEFAULT_DEV_OTP = '123456';

function devOtp() {
    return process.env.KIRAVO_DEV_OTP || DEFAULT_DEV_OTP;
}

function newToken() {
    return crypto.randomBytes(24).toString('base64url');
}

function objectBody(ctx) {
    const body = ctx.body;
    return body && typeof body === 'object' && !Array.isArray(body) ? body : {};
}

function cleanMobile(value) {
    return typeof value === 'string' ? value.replace(/\s+/g, '') : '';
}

function mobileError(mobile) {
    if (!mobile) return fail(400, 'Mobile number is required');
    if (!/^\d{6,15}$/.test(mobile)) return fail(400, 'Please enter a valid mobile number');
    return null;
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
        expired: false,
    });
    if (!state.refreshTokens.has(refreshToken)) {
        state.refreshTokens.set(refreshToken, { userKind: viewer.userKind, userId: viewer.userId, expired: false });
    }
    return { token, refreshToken };
}

// The valid session of an access token, or null.
function sessionForToken(state, token) {
    const session = state.sessions.get(token);
    return session && !session.expired ? session : null;
}

// {session} for a valid bearer token, otherwise {reply} with the 401 answer.
function authenticate(state, authorization) {
    const match = /^Bearer\s+(.+)$/i.exec(authorization ?? '');
    const session = match ? state.sessions.get(match[1].trim()) : undefined;
    if (session && !session.expired) return { session };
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

function sendOtp(state) {
    return (ctx) => {
        const mobile = cleanMobile(objectBody(ctx).mobile);
        const error = mobileError(mobile);
        if (error) return error;
        state.otpRequests.push({ mobile, at: new Date().toISOString() });
        return ok(null, 'OTP sent successfully');
    };
}

function validateOtp(state) {
    return (ctx) => {
        const body = objectBody(ctx);
        const mobile = cleanMobile(body.mobile);
        const error = mobileError(mobile);
        if (error) return error;
        if (String(body.otp ?? '') !== devOtp()) return fail(400, 'Invalid OTP');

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
        const deviceToken = typeof body.deviceToken === 'string' ? body.deviceToken : '';
        viewer.account.deviceToken = deviceToken;
        const tokens = issueSession(state, viewer, { deviceToken });
        return ok(loginData(state, viewer, tokens), 'Login successful');
    };
}

function refreshToken(state) {
    return (ctx) => {
        const given = objectBody(ctx).refreshToken;
        if (typeof given !== 'string' || !given) return fail(400, 'Refresh token is required');
        const entry = state.refreshTokens.get(given);
        if (!entry || entry.expired) {
            return { status: 401, body: { status: false, message: 'Invalid refresh token', canRefresh: false } };
        }
        const { token } = issueSession(state, entry, { refreshToken: given });
        return ok({ accessToken: token, refreshToken: given }, 'Token refreshed');
    };
}

function logout(state) {
    return (ctx) => {
        for (const [token, session] of state.sessions) {
            if (session === ctx.session) state.sessions.delete(token);
        }
        state.refreshTokens.delete(ctx.session.refreshToken);
        const given = objectBody(ctx).refreshToken;
        if (typeof given === 'string') state.refreshTokens.delete(given);
        return ok(null, 'Logged out successfully');
    };
}

function relatedStores(state) {
    return (ctx) => {
        const mobile = cleanMobile(objectBody(ctx).mobile ?? ctx.query.mobile);
        if (!mobile) return fail(400, 'Mobile number is required');
        const viewer = accountByMobile(state, mobile);
        const stores = viewer ? storesOf(state, viewer).map((s) => storeRecord(state, s, viewer)) : [];
        return ok(stores, 'Stores fetched successfully');
    };
}

function setDefaultStore(state) {
    return (ctx) => {
        const storeId = objectBody(ctx).storeId;
        const viewer = { userKind: ctx.session.userKind, userId: ctx.session.userId };
        const store = storesOf(state, viewer).find((s) => s.id === storeId);
        if (!store) return fail(404, 'Store not found');
        const account = accountOf(state, viewer);
        if (account) account.defaultStoreId = store.id;
        const tokens = issueSession(state, viewer, { storeId: store.id, deviceToken: ctx.session.deviceToken });
        return ok({ authToken: tokens.token, refreshToken: tokens.refreshToken }, 'Default store updated');
    };
}

function register(router, { state }) {
    router.post('/api/auth/sendOtp', sendOtp(state));
    router.post('/api/auth/validateOtp', validateOtp(state));
    router.post('/api/auth/refreshToken', refreshToken(state));
    router.post('/api/auth/logout', logout(state), { auth: true });
    router.post('/api/auth/getRelatedStores', relatedStores(state));
    router.get('/api/auth/getRelatedStores', relatedStores(state));
    router.post('/api/auth/set-default-store', setDefaultStore(state), { auth: true });
}

module.exports = { register, authenticate, sessionForToken, expireToken };
