'use strict';
// The figures the server keeps for each store's orders, day by day, as the orders are written, so a reply about a
// day (the order list's page and totals, the day's summary, the Z-report) reads what it needs from the days it
// covers instead of passing over every order of them.
//
// A ledger names the day an order counts on and what it adds there: sums under keys (`sum`), and the first or
// last of a key in an order of its own (`first`, `last`: a rank and what it names, such as a product's first
// sold line). The book holds, per state, each live order's entry in every ledger and the store's orders in the
// order of their creation (one list for the store's own bills, one for its web orders).
//
// The book follows `state.orders`: orders pushed on it are taken at the next read; a write that changes an order
// in place calls `touch(state, order)` (create, edit, payment update, delete, settlement, write-off); a list
// replaced (a reset, a state file read) is read again whole.

const SCALE = 1e4; // sums are kept in ten-thousandths (to the paisa and a measure's grams, exactly)

// A sum that can take a figure back out: its whole part in units, what the units leave in `rest`.
class Sum {
    constructor() {
        this.n = 0;
        this.units = 0;
        this.rest = 0;
        this.bad = 0;
    }
    put(v, sign) {
        this.n += sign;
        const x = Number(v);
        if (!Number.isFinite(x)) {
            this.bad += sign;
            return;
        }
        const u = Math.round(x * SCALE);
        this.units += sign * u;
        this.rest += sign * (x - u / SCALE);
    }
    merge(other) {
        this.n += other.n;
        this.units += other.units;
        this.rest += other.rest;
        this.bad += other.bad;
    }
    get value() {
        return this.bad ? NaN : this.units / SCALE + this.rest;
    }
}

// Ranks are lists compared in turn (numbers with numbers, texts with texts).
function compare(a, b) {
    for (let i = 0; i < a.length; i += 1) {
        if (a[i] < b[i]) return -1;
        if (a[i] > b[i]) return 1;
    }
    return 0;
}

const ledgers = [];

// A ledger: `dayOf(order)` its day, or null when it counts nowhere; `storeOf(order)` its store's key, or null;
// `contribute(order, c)` adds its figures with c.sum(key, value), c.first(key, rank, payload),
// c.last(key, rank, payload); `seq` is the order's place in the state's list.
function ledger(name, { dayOf, storeOf, contribute }) {
    const l = { name, at: ledgers.length, dayOf, storeOf, contribute };
    ledgers.push(l);
    return l;
}

class Bucket {
    constructor() {
        this.sums = new Map();
        this.ends = new Map(); // key -> {rank, payload, n, max, stale}
        this.members = new Set();
    }
}

function record(l, order, seq) {
    const store = l.storeOf(order);
    const day = store == null ? null : l.dayOf(order);
    if (day == null) return null;
    const rec = { store, day, sums: [], ends: [] };
    l.contribute(order, {
        sum: (key, value) => rec.sums.push(key, value),
        first: (key, rank, payload) => rec.ends.push(key, rank, payload, false),
        last: (key, rank, payload) => rec.ends.push(key, rank, payload, true),
    }, seq);
    return rec;
}

class Kept {
    constructor(state) {
        this.state = state;
        this.rebuild();
    }

    rebuild() {
        this.array = ordersOf(this.state);
        this.seen = 0;
        this.entries = new Map(); // order -> {seq, recs, page: {store, online, createdAt}}
        this.days = ledgers.map(() => new Map()); // per ledger: store -> day -> Bucket
        this.pages = new Map(); // store -> {own: [], web: []}, each in (createdAt, seq) order
        this.dirty = new Set();
        return this.sync();
    }

    // Takes what was written since the last read.
    sync() {
        const list = ordersOf(this.state);
        if (list !== this.array || list.length < this.seen) return this.rebuild();
        for (const order of this.dirty) {
            const entry = this.entries.get(order);
            if (!entry) continue;
            this.drop(order, entry);
            this.take(order, entry.seq, null);
        }
        this.dirty.clear();
        if (list.length > this.seen) {
            const added = [];
            for (let i = this.seen; i < list.length; i += 1) this.take(list[i], i, added);
            this.seen = list.length;
            this.place(added);
        }
        return this;
    }

    take(order, seq, added) {
        if (!order || typeof order !== 'object') return;
        const entry = { seq, recs: [], page: null };
        this.entries.set(order, entry);
        if (order.deletedAt) return;
        for (const l of ledgers) {
            const rec = record(l, order, seq);
            entry.recs.push(rec);
            if (rec) this.apply(l, rec, 1);
        }
        if (typeof order.storeId === 'string') {
            entry.page = { order, store: order.storeId, online: pageOnline(order), createdAt: order.createdAt, seq };
            if (added) added.push(entry.page);
            else this.place([entry.page]);
        }
    }

    drop(order, entry) {
        entry.recs.forEach((rec, i) => rec && this.apply(ledgers[i], rec, -1));
        entry.recs = [];
        if (entry.page) {
            const list = this.pageList(entry.page.store, entry.page.online);
            const at = this.pageIndex(list, entry.page);
            if (list[at] === entry.page) list.splice(at, 1);
            entry.page = null;
        }
    }

    apply(l, rec, sign) {
        let stores = this.days[l.at].get(rec.store);
        if (!stores) this.days[l.at].set(rec.store, (stores = new Map()));
        let b = stores.get(rec.day);
        if (!b) stores.set(rec.day, (b = new Bucket()));
        if (sign > 0) b.members.add(rec); else b.members.delete(rec);
        for (let i = 0; i < rec.sums.length; i += 2) {
            const key = rec.sums[i];
            let s = b.sums.get(key);
            if (!s) b.sums.set(key, (s = new Sum()));
            s.put(rec.sums[i + 1], sign);
            if (s.n === 0) b.sums.delete(key);
        }
        for (let i = 0; i < rec.ends.length; i += 4) {
            const [key, rank, payload, max] = rec.ends.slice(i, i + 4);
            let e = b.ends.get(key);
            if (sign > 0) {
                if (!e) b.ends.set(key, { rank, payload, n: 1, max, stale: false });
                else {
                    e.n += 1;
                    const c = compare(rank, e.rank) * (max ? -1 : 1);
                    // A stale end's rank is the one taken out: every other holder ranks behind it.
                    if (c < 0 || (e.stale && c <= 0)) Object.assign(e, { rank, payload, stale: false });
                }
            } else if (e) {
                e.n -= 1;
                if (e.n === 0) b.ends.delete(key);
                else if (compare(rank, e.rank) === 0) e.stale = true;
            }
        }
        if (b.members.size === 0) stores.delete(rec.day);
    }

    // An end found again from the day's orders after its holder left.
    fresh(b, key, e) {
        if (!e.stale) return e;
        let best = null;
        for (const rec of b.members)
            for (let i = 0; i < rec.ends.length; i += 4)
                if (rec.ends[i] === key) {
                    const rank = rec.ends[i + 1];
                    if (!best || compare(rank, best.rank) * (e.max ? -1 : 1) < 0) best = { rank, payload: rec.ends[i + 2] };
                }
        Object.assign(e, best, { stale: false });
        return e;
    }

    pageList(store, online) {
        let p = this.pages.get(store);
        if (!p) this.pages.set(store, (p = { own: [], web: [] }));
        return online ? p.web : p.own;
    }

    pageIndex(list, page) {
        let lo = 0;
        let hi = list.length;
        while (lo < hi) {
            const mid = (lo + hi) >> 1;
            if (pageBefore(page, list[mid])) hi = mid; else lo = mid + 1;
        }
        return lo > 0 && list[lo - 1] === page ? lo - 1 : lo;
    }

    place(pages) {
        if (pages.length > 16) {
            const touched = new Set();
            for (const p of pages) {
                const list = this.pageList(p.store, p.online);
                list.push(p);
                touched.add(list);
            }
            for (const list of touched) list.sort((a, b) => (pageBefore(a, b) ? -1 : pageBefore(b, a) ? 1 : 0));
            return;
        }
        for (const p of pages) {
            const list = this.pageList(p.store, p.online);
            if (!list.length || !pageBefore(p, list[list.length - 1])) list.push(p);
            else list.splice(this.pageIndex(list, p), 0, p);
        }
    }

    // The ledger's figures of the store's days that `within(day)` takes: sums merged, ends the first (or last).
    over(l, store, within) {
        const sums = new Map();
        const ends = new Map();
        const days = this.days[l.at].get(String(store));
        for (const [day, b] of days ?? []) {
            if (!within(day)) continue;
            for (const [key, s] of b.sums) {
                let m = sums.get(key);
                if (!m) sums.set(key, (m = new Sum()));
                m.merge(s);
            }
            for (const [key, raw] of b.ends) {
                const e = this.fresh(b, key, raw);
                const m = ends.get(key);
                if (!m || compare(e.rank, m.rank) * (e.max ? -1 : 1) < 0) ends.set(key, e);
            }
        }
        return { sums, ends, value: (key) => sums.get(key)?.value ?? 0, count: (key) => sums.get(key)?.n ?? 0 };
    }

    // The store's days the ledger holds.
    dayKeys(l, store) {
        return [...(this.days[l.at].get(String(store))?.keys() ?? [])];
    }

    // The store's bills (`online` false) or web orders, newest first: calls `each(order)` until it returns true.
    newestFirst(store, online, each) {
        const list = this.pageList(store, online);
        for (let i = list.length - 1; i >= 0; i -= 1) if (each(list[i].order)) return;
    }
}

// The later creation first, and the later written between two of the same moment.
const pageBefore = (a, b) => a.createdAt < b.createdAt || (a.createdAt === b.createdAt && a.seq < b.seq);
let pageOnline = () => false;

const NONE = Object.freeze([]);
const ordersOf = (state) => (Array.isArray(state.orders) ? state.orders : NONE);

const kept = new WeakMap();

// The state's book, brought up to date.
function of(state) {
    let k = kept.get(state);
    if (!k) kept.set(state, (k = new Kept(state)));
    return k.sync();
}

// An order changed in place: its figures are taken again at the next read.
function touch(state, order) {
    kept.get(state)?.dirty.add(order);
}

// How the store's lists split its orders (the orders module's rule).
function splitPagesBy(online) {
    pageOnline = online;
}

module.exports = { ledger, of, touch, splitPagesBy, Sum };
