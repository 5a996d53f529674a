'use strict';
// Each user's notification settings.
const { t } = require('../schema');

const CATEGORY = t.enum('order_add', 'order_edit', 'order_delete', 'kot_add', 'kot_edit', 'kot_delete', 'promo', 'online_order');
const SOUND = t.enum('sound1', 'sound2', 'sound3', 'sound4');
const setting = t.obj({ category: CATEGORY, enabled: t.bool, sound: SOUND, printKot: t.bool, printOrder: t.bool },
    { required: ['category', 'enabled', 'sound', 'printKot', 'printOrder'], closed: true });

module.exports = {
    'GET /api/notification/getNotificationSettings': {
        op: 'getNotificationSettings',
        query: t.obj({ userId: t.intText, type: t.nonEmpty }, { required: ['userId', 'type'], closed: true }),
        data: t.arr(setting),
    },
    'POST /api/notification/saveNotificationSettings': {
        op: 'saveNotificationSettings',
        body: t.obj({ userId: t.int, type: t.nonEmpty, settings: t.arr(setting) },
            { required: ['userId', 'type', 'settings'], closed: true }),
        data: t.arr(setting),
    },
};
