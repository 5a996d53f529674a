'use strict';
// The outside hosts of a local run, answered by the stand-in: the connectivity probe, the speed-test
// file, the images of the demo store (logo, banners, categories, products, uploads) and video stills.
// Every image path gets a small PNG of its own colour, made on first use.

const zlib = require('node:zlib');

const SPEED_TEST_BYTES = 100 * 1024;
const IMAGE = /\.(png|jpe?g|webp|gif)$/i;

const crcTable = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        table[n] = c >>> 0;
    }
    return table;
})();

function crc32(buffer) {
    let c = 0xffffffff;
    for (const byte of buffer) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
}

function hash(text) {
    let h = 2166136261;
    for (let i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 16777619);
    return h >>> 0;
}

// A 64 x 64 RGB picture: a colour taken from the path, with a lighter square in the middle.
function pngFor(path, size = 64) {
    const h = hash(path);
    const base = [64 + (h & 0x7f), 64 + ((h >>> 8) & 0x7f), 64 + ((h >>> 16) & 0x7f)];
    const light = base.map((v) => Math.min(255, v + 80));
    const rows = [];
    for (let y = 0; y < size; y++) {
        const row = Buffer.alloc(1 + size * 3);
        for (let x = 0; x < size; x++) {
            const inner = x >= size / 4 && x < (size * 3) / 4 && y >= size / 4 && y < (size * 3) / 4;
            const colour = inner ? light : base;
            row[1 + x * 3] = colour[0];
            row[2 + x * 3] = colour[1];
            row[3 + x * 3] = colour[2];
        }
        rows.push(row);
    }
    const header = Buffer.alloc(13);
    header.writeUInt32BE(size, 0);
    header.writeUInt32BE(size, 4);
    header[8] = 8; // bit depth
    header[9] = 2; // RGB
    return Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        chunk('IHDR', header),
        chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))),
        chunk('IEND', Buffer.alloc(0)),
    ]);
}

// Records an upload with its bytes (not enumerable: the state's JSON leaves them out), so the asset host
// serves the file back at its address.
function keepUpload(state, path, file) {
    const entry = { path, size: file.size, contentType: file.contentType };
    Object.defineProperty(entry, 'content', { value: file.content, enumerable: false });
    state.uploads.push(entry);
    return entry;
}

// `state` (optional): the uploads kept with their bytes are served at their addresses, at the host root
// and under "/api/" (where the client fetches documents).
function createAssets(state = null) {
    const images = new Map();
    const speedTest = Buffer.alloc(SPEED_TEST_BYTES, 0x5a);

    function image(path) {
        if (!images.has(path)) images.set(path, pngFor(path));
        return images.get(path);
    }

    // {status, body (Buffer), headers} for an outside-host path, or null for every other path.
    function answer(method, path) {
        if (method !== 'GET' && method !== 'HEAD') return null;
        if (path === '/generate_204') return { status: 204, body: Buffer.alloc(0), headers: {} };
        if (path === '/uploads/speedtest/100KB.bin') {
            return { status: 200, body: speedTest, headers: { 'content-type': 'application/octet-stream' } };
        }
        const kept = state && Array.isArray(state.uploads)
            && state.uploads.find((u) => u.content && (`/${u.path}` === path || `/api/${u.path}` === path));
        if (kept) {
            return { status: 200, body: kept.content, headers: { 'content-type': kept.contentType || 'application/octet-stream' } };
        }
        const picture = (path.startsWith('/uploads/') && IMAGE.test(path)) || /^\/vi\/[^/]+\/[^/]+\.jpg$/.test(path);
        if (picture) {
            return { status: 200, body: image(path), headers: { 'content-type': 'image/png', 'cache-control': 'max-age=3600' } };
        }
        return null;
    }

    return { answer };
}

module.exports = { createAssets, pngFor, keepUpload };
