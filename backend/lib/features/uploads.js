'use strict';
// The shared file upload ("uploadFiles"): each file part ("file", or "file[0]", "file[1]", ...) is kept
// with its bytes under a path of its own, which the asset host serves back at the host root and under
// "api/" (images are fetched from the first, documents from the second).

const { ok } = require('../http');
const { keepUpload } = require('../assets');

function seed() {
    return { uploads: [] };
}

function register(router, { state }) {
    router.post('/api/uploadFiles', (ctx) => {
        const parts = Object.entries(ctx.body)
            .sort(([a], [b]) => (Number(/\d+/.exec(a)?.[0] ?? -1) - Number(/\d+/.exec(b)?.[0] ?? -1)));
        const data = parts.map(([, file]) => {
            const safe = String(file.filename).replace(/[^A-Za-z0-9._-]/g, '_').slice(-80) || 'file';
            const path = `uploads/files/${state.uploads.length + 1}-${safe}`;
            keepUpload(state, path, file);
            return { path };
        });
        return ok(data, 'Files uploaded successfully');
    }, { auth: true });
}

module.exports = { register, seed };
