'use strict';
// Request reading and answer helpers shared by the REST routes and the control path.

const MAX_BODY_BYTES = 64 * 1024 * 1024;

function readBody(req) {
    return new Promise((resolve, reject) => {
        const chunks = [];
        let size = 0;
        req.on('data', (chunk) => {
            size += chunk.length;
            if (size > MAX_BODY_BYTES) {
                reject(new Error('request body too large'));
                req.destroy();
                return;
            }
            chunks.push(chunk);
        });
        req.on('end', () => resolve(Buffer.concat(chunks)));
        req.on('error', reject);
    });
}

// Repeated keys become arrays, in order.
function collect(entries) {
    const out = {};
    for (const [key, value] of entries) {
        if (!(key in out)) out[key] = value;
        else if (Array.isArray(out[key])) out[key].push(value);
        else out[key] = [out[key], value];
    }
    return out;
}

function parseQuery(searchParams) {
    return collect(searchParams.entries());
}

function boundaryOf(contentType) {
    const match = /boundary=(?:"([^"]+)"|([^;]+))/i.exec(contentType);
    return match ? (match[1] || match[2]).trim() : null;
}

// Text fields by name; file parts as {filename, contentType, size} (and their bytes as `content`).
function parseMultipart(raw, boundary) {
    const text = raw.toString('latin1');
    const delimiter = `--${boundary}`;
    const entries = [];
    for (let part of text.split(delimiter).slice(1)) {
        if (part.startsWith('--')) break;
        part = part.replace(/^\r\n/, '').replace(/\r\n$/, '');
        const split = part.indexOf('\r\n\r\n');
        if (split < 0) continue;
        const head = part.slice(0, split);
        const content = part.slice(split + 4);
        const name = /name="([^"]*)"/i.exec(head);
        if (!name) continue;
        const filename = /filename="([^"]*)"/i.exec(head);
        if (filename) {
            const type = /content-type:\s*([^\r\n]+)/i.exec(head);
            const file = {
                filename: Buffer.from(filename[1], 'latin1').toString('utf8'),
                contentType: type ? type[1].trim() : null,
                size: content.length,
            };
            // The bytes, for the routes that read a file; left out of the recorded request.
            Object.defineProperty(file, 'content', { value: Buffer.from(content, 'latin1'), enumerable: false });
            entries.push([name[1], file]);
        } else {
            entries.push([name[1], Buffer.from(content, 'latin1').toString('utf8')]);
        }
    }
    return collect(entries);
}

// body: the decoded JSON (whatever the content type says), else the fields of a form, else null;
// bodyText: the raw text.
function parseBody(raw, contentType = '') {
    const bodyText = raw.toString('utf8');
    const type = contentType.toLowerCase();
    if (type.startsWith('multipart/form-data')) {
        const boundary = boundaryOf(contentType);
        return { body: boundary ? parseMultipart(raw, boundary) : null, bodyText };
    }
    if (bodyText.trim() === '') return { body: null, bodyText };
    try {
        return { body: JSON.parse(bodyText), bodyText };
    } catch {
        const form = type.startsWith('application/x-www-form-urlencoded');
        return { body: form ? collect(new URLSearchParams(bodyText).entries()) : null, bodyText };
    }
}

function sendJson(res, status, value, headers = {}) {
    send(res, status, JSON.stringify(value), { 'content-type': 'application/json; charset=utf-8', ...headers });
}

function send(res, status, text, headers = {}) {
    if (res.destroyed || res.writableEnded) return;
    const payload = Buffer.from(text ?? '', 'utf8');
    res.writeHead(status, { 'content-length': payload.length, ...headers });
    res.end(payload);
}

// --- REST answers (the envelope) --------------------------------------------------------

function envelope(status, message, data = null) {
    return { status, message, data };
}

function ok(data = null, message = 'Success') {
    return { status: 200, body: envelope(true, message, data) };
}

function fail(httpStatus, message, data = null) {
    return { status: httpStatus, body: envelope(false, message, data) };
}

module.exports = { readBody, parseQuery, parseBody, send, sendJson, envelope, ok, fail };
