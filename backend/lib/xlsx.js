'use strict';
// Reads the cells of one sheet of an .xlsx workbook (a zip of XML parts), enough for the spreadsheet
// upload: the rows of the sheet named by workbook.xml and its relations, shared strings resolved; and writes
// a one-sheet workbook ("Sheet1") of rows of texts and numbers.

const zlib = require('node:zlib');

const MAX_PART = 64 * 1024 * 1024;

// name -> Buffer of every stored or deflated entry, from the central directory.
function entries(buf) {
    let eocd = -1;
    for (let i = buf.length - 22; i >= Math.max(0, buf.length - 65557); i -= 1) {
        if (buf.readUInt32LE(i) === 0x06054b50) { eocd = i; break; }
    }
    if (eocd < 0) throw new Error('not a zip file');
    const count = buf.readUInt16LE(eocd + 10);
    let at = buf.readUInt32LE(eocd + 16);
    const out = new Map();
    for (let n = 0; n < count; n += 1) {
        if (buf.readUInt32LE(at) !== 0x02014b50) throw new Error('bad central directory');
        const method = buf.readUInt16LE(at + 10);
        const compressed = buf.readUInt32LE(at + 20);
        const size = buf.readUInt32LE(at + 24);
        const nameLen = buf.readUInt16LE(at + 28);
        const extraLen = buf.readUInt16LE(at + 30);
        const commentLen = buf.readUInt16LE(at + 32);
        const local = buf.readUInt32LE(at + 42);
        const name = buf.toString('utf8', at + 46, at + 46 + nameLen);
        at += 46 + nameLen + extraLen + commentLen;
        if (size > MAX_PART) throw new Error(`part ${name} is too large`);
        const start = local + 30 + buf.readUInt16LE(local + 26) + buf.readUInt16LE(local + 28);
        const data = buf.subarray(start, start + compressed);
        out.set(name, () => (method === 0 ? data : zlib.inflateRawSync(data, { maxOutputLength: MAX_PART })));
    }
    return out;
}

function attr(tag, name) {
    const m = new RegExp(`\\s${name}="([^"]*)"`).exec(tag);
    return m ? m[1] : null;
}

function unescape(text) {
    return text.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&apos;/g, "'").replace(/&amp;/g, '&');
}

// {rowCount, rows: [[cell text, ...], ...]} of the sheet `sheetName`; null when there is no such sheet.
function readSheet(buf, sheetName = 'Sheet1') {
    const parts = entries(buf);
    const part = (n) => (parts.has(n) ? parts.get(n)().toString('utf8') : null);
    const workbook = part('xl/workbook.xml');
    if (!workbook) throw new Error('not a workbook');
    let relId = null;
    for (const m of workbook.matchAll(/<sheet\b[^>]*>/g)) {
        if (attr(m[0], 'name') === sheetName) relId = attr(m[0], 'r:id');
    }
    if (!relId) return null;
    let target = null;
    for (const m of (part('xl/_rels/workbook.xml.rels') || '').matchAll(/<Relationship\b[^>]*>/g)) {
        if (attr(m[0], 'Id') === relId) target = attr(m[0], 'Target');
    }
    if (!target) return null;
    const sheet = part(target.startsWith('/') ? target.slice(1) : `xl/${target}`);
    if (sheet === null) return null;
    const shared = [];
    for (const m of (part('xl/sharedStrings.xml') || '').matchAll(/<si>([\s\S]*?)<\/si>/g)) {
        shared.push(unescape([...m[1].matchAll(/<t[^>]*>([\s\S]*?)<\/t>/g)].map((t) => t[1]).join('')));
    }
    const rows = [];
    let rowCount = 0;
    for (const r of sheet.matchAll(/<row\b([^>]*)>([\s\S]*?)<\/row>|<row\b([^>]*)\/>/g)) {
        const number = Number(attr(r[0], 'r')) || rows.length + 1;
        rowCount = Math.max(rowCount, number);
        const cells = [];
        for (const c of (r[2] || '').matchAll(/<c\b([^>]*?)(?:\/>|>([\s\S]*?)<\/c>)/g)) {
            const ref = attr(c[0], 'r') || '';
            const col = ref.replace(/[0-9]/g, '').split('').reduce((n, ch) => n * 26 + ch.charCodeAt(0) - 64, 0) - 1;
            const type = attr(c[0], 't');
            const v = /<v>([\s\S]*?)<\/v>/.exec(c[2] || '');
            const inline = /<t[^>]*>([\s\S]*?)<\/t>/.exec(c[2] || '');
            let value = v ? unescape(v[1]) : inline ? unescape(inline[1]) : '';
            if (type === 's') value = shared[Number(value)] ?? '';
            cells[col >= 0 ? col : cells.length] = value;
        }
        rows[number - 1] = Array.from(cells, (x) => x ?? '');
    }
    return { rowCount, rows: Array.from(rows, (x) => x ?? []) };
}

function crc32(buf) {
    let c = ~0;
    for (const b of buf) {
        c ^= b;
        for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xEDB88320 & -(c & 1));
    }
    return ~c >>> 0;
}

// A zip of stored entries: [{name, text}].
function zip(files) {
    const locals = [];
    const centrals = [];
    let offset = 0;
    for (const f of files) {
        const name = Buffer.from(f.name);
        const data = Buffer.from(f.text);
        const crc = crc32(data);
        const local = Buffer.alloc(30);
        local.writeUInt32LE(0x04034b50, 0); local.writeUInt16LE(20, 4); local.writeUInt32LE(crc, 14);
        local.writeUInt32LE(data.length, 18); local.writeUInt32LE(data.length, 22); local.writeUInt16LE(name.length, 26);
        const central = Buffer.alloc(46);
        central.writeUInt32LE(0x02014b50, 0); central.writeUInt16LE(20, 4); central.writeUInt16LE(20, 6);
        central.writeUInt32LE(crc, 16); central.writeUInt32LE(data.length, 20); central.writeUInt32LE(data.length, 24);
        central.writeUInt16LE(name.length, 28); central.writeUInt32LE(offset, 42);
        locals.push(local, name, data);
        centrals.push(central, name);
        offset += 30 + name.length + data.length;
    }
    const dir = Buffer.concat(centrals);
    const end = Buffer.alloc(22);
    end.writeUInt32LE(0x06054b50, 0); end.writeUInt16LE(files.length, 8); end.writeUInt16LE(files.length, 10);
    end.writeUInt32LE(dir.length, 12); end.writeUInt32LE(offset, 16);
    return Buffer.concat([...locals, dir, end]);
}

const esc = (t) => String(t).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

function workbook(rows) {
    const cell = (v, r, c) => {
        const ref = String.fromCharCode(65 + c) + (r + 1);
        return typeof v === 'number' ? `<c r="${ref}"><v>${v}</v></c>` : `<c r="${ref}" t="inlineStr"><is><t>${esc(v)}</t></is></c>`;
    };
    const sheet = `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>${
        rows.map((row, r) => `<row r="${r + 1}">${row.map((v, c) => cell(v, r, c)).join('')}</row>`).join('')}</sheetData></worksheet>`;
    return zip([
        { name: '[Content_Types].xml', text: '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>' },
        { name: '_rels/.rels', text: '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>' },
        { name: 'xl/workbook.xml', text: '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>' },
        { name: 'xl/_rels/workbook.xml.rels', text: '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>' },
        { name: 'xl/worksheets/sheet1.xml', text: sheet },
    ]);
}

module.exports = { readSheet, workbook };
