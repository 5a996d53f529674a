'use strict';
// Each user's notification settings: per category of business event, whether it alerts, its sound and what it
// prints. A user reads and writes only his own (the query's or body's user must be the session's); a user who
// never saved gets an empty list, so the app keeps its defaults.

const { ok, fail } = require('../http');

const CATEGORIES = ['order_add', 'order_edit', 'order_delete', 'kot_add', 'kot_edit', 'kot_delete', 'promo', 'online_order'];

function seed() {
    return { notificationSettings: {} };
}

function register(router, { state }) {
    const auth = { auth: true };
    // The session's own settings list, or a refusal when the request names another user.
    const ownerOf = (ctx, userId) => {
        if (String(userId) !== String(ctx.session.userId)) return { reply: fail(403, 'These notification settings are not yours') };
        return { key: `${ctx.session.userKind}:${ctx.session.userId}` };
    };
    router.get('/api/notification/getNotificationSettings', (ctx) => {
        const own = ownerOf(ctx, ctx.query.userId);
        if (own.reply) return own.reply;
        return ok(state.notificationSettings[own.key] ?? [], 'Settings fetched successfully');
    }, auth);
    router.post('/api/notification/saveNotificationSettings', (ctx) => {
        const own = ownerOf(ctx, ctx.body.userId);
        if (own.reply) return own.reply;
        const list = (state.notificationSettings[own.key] ?? []).filter((r) => CATEGORIES.includes(r.category));
        for (const change of ctx.body.settings) {
            if (!CATEGORIES.includes(change.category)) return fail(400, `Unknown notification category: ${change.category}`);
            const record = { category: change.category, enabled: change.enabled, sound: change.sound,
                printKot: change.printKot, printOrder: change.printOrder };
            const at = list.findIndex((r) => r.category === change.category);
            if (at >= 0) list[at] = record; else list.push(record);
        }
        state.notificationSettings[own.key] = list;
        return ok(list, 'Settings saved successfully');
    }, auth);
}

module.exports = { register, seed, CATEGORIES };
