'use strict';
// The local run's shop kept across restarts: the whole state (records, sessions, uploads) in one JSON file,
// written atomically (a temporary file beside it, then a rename) shortly after each request that may change
// it, and at exit. Maps, sets, byte buffers and dates keep their kind through the file.

const fs = require('node:fs');
const path = require('node:path');

const VERSION = 1;

function encode(value) {
    return JSON.stringify({ version: VERSION, state: value }, function replacer(key, v) {
        const raw = this[key];
        if (raw instanceof Map) return { $map: [...raw.entries()] };
        if (raw instanceof Set) return { $set: [...raw.values()] };
        if (Buffer.isBuffer(raw)) return { $bytes: raw.toString('base64') };
        if (raw instanceof Date) return { $date: raw.toISOString() };
        return v;
    });
}

function decode(text) {
    const parsed = JSON.parse(text, (key, v) => {
        if (v && typeof v === 'object' && !Array.isArray(v)) {
            const keys = Object.keys(v);
            if (keys.length === 1) {
                if (keys[0] === '$map' && Array.isArray(v.$map)) return new Map(v.$map);
                if (keys[0] === '$set' && Array.isArray(v.$set)) return new Set(v.$set);
                if (keys[0] === '$bytes' && typeof v.$bytes === 'string') return Buffer.from(v.$bytes, 'base64');
                if (keys[0] === '$date' && typeof v.$date === 'string') return new Date(v.$date);
            }
        }
        return v;
    });
    if (!parsed || typeof parsed !== 'object' || parsed.version !== VERSION || !parsed.state || typeof parsed.state !== 'object'
        || Array.isArray(parsed.state)) {
        throw new Error(`not a stand-in state file of version ${VERSION}`);
    }
    return parsed.state;
}

// Fills `state` from the file (a collection the file lacks keeps its seed); false when there is no file.
// Throws, touching nothing, on a file it cannot read.
function load(state, file) {
    if (!fs.existsSync(file)) return false;
    const saved = decode(fs.readFileSync(file, 'utf8'));
    Object.assign(state, saved);
    return true;
}

// The file holds live sessions and refresh tokens: it and its folder are the user's only (600 in 700).
function privateFolder(file) {
    const folder = path.dirname(file);
    fs.mkdirSync(folder, { recursive: true, mode: 0o700 });
    fs.chmodSync(folder, 0o700);
}

function write(state, file) {
    privateFolder(file);
    const temporary = `${file}.${process.pid}.tmp`;
    fs.writeFileSync(temporary, encode(state), { mode: 0o600 });
    fs.chmodSync(temporary, 0o600);
    fs.renameSync(temporary, file);
}

// Moves a kept shop aside before a fresh start, named by the time it was put aside (`shop.json.2027-01-01T13-57-31Z`);
// an earlier one is never overwritten. Returns the new name, or null when there was no file.
function putAside(file, now = new Date()) {
    if (!fs.existsSync(file)) return null;
    privateFolder(file);
    const stamp = now.toISOString().replace(/\.\d+Z$/, 'Z').replace(/:/g, '-');
    let aside = `${file}.${stamp}`;
    for (let n = 2; fs.existsSync(aside); ++n) aside = `${file}.${stamp}-${n}`;
    fs.renameSync(file, aside);
    fs.chmodSync(aside, 0o600);
    return aside;
}

// The keeper of one file: `changed()` after a request that may have changed the state writes it soon;
// `flush()` writes it now when it changed.
function createKeeper(state, file, { delayMs = 200 } = {}) {
    let timer = null;
    let dirty = false;
    const flush = () => {
        if (timer) clearTimeout(timer);
        timer = null;
        if (!dirty) return;
        dirty = false;
        write(state, file);
    };
    return {
        file,
        changed() {
            dirty = true;
            if (!timer) timer = setTimeout(flush, delayMs);
        },
        flush,
    };
}

// Where `scripts/run-local` keeps its shop: the user's data folder.
function defaultFile(env = process.env) {
    const home = env.HOME || require('node:os').homedir();
    const data = env.XDG_DATA_HOME || path.join(home, '.local', 'share');
    return path.join(data, 'kiravo', 'stand-in', 'shop.json');
}

module.exports = { encode, decode, load, write, putAside, createKeeper, defaultFile };
