'use strict';
// Invoice settings and documents: the store's invoice templates, the settings update addressed by the
// store's id or its numeric storeId, and a stand-in of the invoice rendering service (its own host in
// production; here the same server answers "/api/export-pdf" and "/api/export-esc-bytes").

const { ok, fail } = require('../http');
const { keepUpload } = require('../assets');
const { storesOf } = require('../store');

function seed() {
    return {
        invoiceFormats: [
            { name: 'Quick Retail', path: 'templates/quick.html', samplePath: 'samples/quick.pdf',
              image: 'uploads/templates/quick.png', status: true, slug: 'quick-retail-sales-invoice' },
            { name: 'GST Compliance', path: 'templates/gst.html', samplePath: 'samples/gst.pdf',
              image: 'uploads/templates/gst.png', status: true, slug: 'GST/tax Invoice (Compliance Focus)' },
            { name: 'Classic', path: 'templates/classic.html', samplePath: 'samples/classic.pdf',
              image: 'uploads/templates/classic.png', status: true, slug: 'classic' },
            { name: 'Premium', path: 'templates/premium.html', samplePath: null,
              image: 'uploads/templates/premium.png', status: false, slug: 'premium' },
        ],
    };
}

// Settings the form carries as decimal text and the server keeps as numbers.
const NUMBERS = new Set(['kotNoSerial', 'storeBillSerial', 'billHeaderFontSize', 'qrSize', 'billNormalFontSize', 'billHeight']);
const IMAGES = new Set(['signatureImage', 'paymentQrImage', 'printStoreLogoUrl', 'a4logo']);

// The caller's store named by its id text or by its numeric storeId.
function ownStore(state, ctx, key) {
    const viewer = { userKind: ctx.session.userKind, userId: ctx.session.userId };
    return storesOf(state, viewer).find((s) => s.id === key || String(s.storeId) === key) ?? null;
}

// A one-page PDF whose only text line names the request, so tests can tell documents apart.
function pdfOf(line) {
    const safe = line.replace(/[\\()]/g, '\\$&').replace(/[^\x20-\x7e]/g, '?');
    const stream = `BT /F1 10 Tf 36 800 Td (${safe}) Tj ET`;
    const objects = [
        '<< /Type /Catalog /Pages 2 0 R >>',
        '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
        '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>',
        `<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`,
        '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
    ];
    let out = '%PDF-1.4\n';
    const offsets = [];
    objects.forEach((body, i) => {
        offsets.push(out.length);
        out += `${i + 1} 0 obj\n${body}\nendobj\n`;
    });
    const xref = out.length;
    out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
    for (const o of offsets) out += `${String(o).padStart(10, '0')} 00000 n \n`;
    out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
    return out;
}

function register(router, { state }) {
    // The templates answer as a bare list, not in the envelope.
    router.get('/api/getAllInvoiceFormats', (ctx) => {
        if (!ownStore(state, ctx, ctx.query.storeId)) return fail(404, 'Store not found');
        return { status: 200, body: state.invoiceFormats };
    }, { auth: true });

    // Only the keys sent change. An image is a file part (replaced), the stored path as text (kept) or empty
    // text (removed); any other text is no image of this store and is refused.
    router.post('/api/storeSetting/update/:storeId', (ctx) => {
        const store = ownStore(state, ctx, ctx.params.storeId);
        if (!store) return fail(404, 'Store not found');
        if (ownStore(state, ctx, ctx.body.storeId) !== store) return fail(400, 'storeId does not match the path');
        const current = state.storeSettings[store.id] ?? { storeId: store.id };
        for (const [key, value] of Object.entries(ctx.body))
            if (IMAGES.has(key) && typeof value === 'string' && value !== '' && value !== current[key])
                return fail(400, `${key}: send a picture, the stored path to keep it, or nothing to remove it`);
        for (const [key, value] of Object.entries(ctx.body)) {
            if (key === 'storeId') continue;
            if (IMAGES.has(key)) {
                if (value && typeof value === 'object') {
                    current[key] = `uploads/settings/${store.id}/${value.filename}`;
                    keepUpload(state, current[key], value); // served back as sent
                } else if (value === '' || value === null) {
                    current[key] = '';
                }
            } else if (value === 'true' || value === 'false') current[key] = value === 'true';
            else if (NUMBERS.has(key)) current[key] = Number(value);
            else current[key] = value;
        }
        state.storeSettings[store.id] = current;
        return ok(current, 'Store settings updated');
    }, { auth: true });

    const render = (ctx) => {
        const q = ctx.query;
        if (q.invoiceId === '' || q.slug === '') return fail(400, 'invoiceId and slug are required');
        if (q.invoiceId === 'broken') return { status: 200, text: 'not a pdf', headers: { 'content-type': 'application/pdf' } };
        const text = pdfOf(`invoice ${q.invoiceId} ${q.slug} ${q.format} ${q.color}`);
        return { status: 200, text, headers: { 'content-type': 'application/pdf' } };
    };
    router.get('/api/export-pdf', render);
    router.get('/api/export-esc-bytes', render);
}

module.exports = { register, seed };
