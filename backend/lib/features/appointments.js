'use strict';
// Appointments of a service store (bookings by status, one booking, status changes, edits, deletes and the
// dashboard figures), and the map services the address pickers use in a local run: generated 256-pixel
// tiles ("/geo/tiles/{z}/{x}/{y}.png"), a Nominatim-shaped geocoder ("/geo/nominatim/search", "reverse")
// and an IP-location answer ("/geo/ip/json/").

const zlib = require('node:zlib');
const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');
const scope = require('../scope');

const CREATED = '2024-04-01T09:30:00.000Z';
const STATUSES = ['pending', 'scheduled', 'completed', 'canceled', 'missed'];

function customer(id, name, mobile, storeId = STORE_ID) {
    return { id, name, email: null, mobile, storeId, deviceToken: null, dueAmount: 0, type: 'WALKIN',
        addressLine1: null, addressLine2: null, latitude: null, longitude: null, gstNumber: null, createdById: null,
        createdByName: null, editedById: null, editedByName: null, tags: null, birthday: null, gender: null,
        anniversary: null, createdAt: CREATED, updatedAt: CREATED, deletedAt: null };
}

function address(id, b, name) {
    return { id, latitude: b.latitude ?? null, longitude: b.longitude ?? null, customer_name: name || '', last_name: null,
        address: b.addressLine1 || '', address_2: b.addressLine2 || null, city: b.city || '', pincode: b.pincode || '',
        state: b.state || '', country: b.country || '', isDefault: false, address_type: null, email: null, phone: null,
        createdAt: CREATED, updatedAt: CREATED, deletedAt: null };
}

function service(name, productId, price) {
    return { name, productId, variantId: null, quantity: 1, price, discount: 0, discountType: 'amount', tax: 0,
        taxId: null, taxRate: 0, hsn: null, unitName: null, unit: 1, unitId: null, remark: '', addons: [],
        batchId: null, batchNumber: null, serialNumbers: null };
}

function seedAppointment(id, status, name, mobile, type, dayOffset) {
    const d = new Date(Date.now() + dayOffset * 86400000).toISOString().slice(0, 10);
    return { id, storeId: STORE_ID, customerId: String(100 + id), appointmentType: type, shippingAddressId: null,
        appointmentDate: d, appointmentStartTime: '10:30:00', appointmentEndTime: '11:00:00', status,
        description: '', duration: 30, bookingAmount: 100, paymentStatus: 'PARTIAL', paymentMode: 'CASH',
        productItems: JSON.stringify([service('Basmati Rice', 4, 110)]), bookedbyName: 'Owner', bookedbyId: 1,
        assignedStaffName: '', assignedStaffId: 0, referenceId: `APT${1000 + id}`, createdAt: CREATED, updatedAt: CREATED,
        deletedAt: null, walkin_customer: customer(100 + id, name, mobile), shippingAddress: null, attachmentUrls: [],
        bookingPayments: [{ id, bookingId: String(id), paymentMethod: 'CASH', amountPaid: 100, remarks: '',
            createdAt: CREATED, updatedAt: CREATED, deletedAt: null }],
        subTotal: 110, totalTax: 0, totalDiscount: 0, otherCharges: 0, grandTotal: 110 };
}

function seed() {
    return {
        appointments: [
            seedAppointment(1, 'pending', 'Asha Verma', '9812345601', 'IN_STORE', 1),
            Object.assign(seedAppointment(2, 'scheduled', 'Ravi Kumar', '9812345602', 'HOME_VISIT', 2), {
                attachmentUrls: ['https://files.kiravo.invalid/uploads/style-guide.pdf'],
                shippingAddress: address(1, { addressLine1: '12 MG Road', city: 'Bengaluru', state: 'Karnataka',
                    pincode: '560001', country: 'India', latitude: 12.9756, longitude: 77.605 }, 'Ravi Kumar'),
                shippingAddressId: 1 }),
            seedAppointment(3, 'completed', 'Meena Iyer', '9812345603', 'IN_STORE', -2),
            seedAppointment(4, 'canceled', 'Sunil Rao', '9812345604', 'CONSULTATION', -1),
            seedAppointment(5, 'missed', 'Farah Khan', '9812345605', 'PICKUP', -3),
        ],
    };
}

// ---- generated tiles: a solid PNG tinted by the tile's place ------------------------------------------
const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});
function crc32(buf) {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const td = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(td));
    return Buffer.concat([len, td, crc]);
}
const tileCache = new Map();
function tilePng(z, x, y) {
    const key = `${z}/${x}/${y}`;
    if (tileCache.has(key)) return tileCache.get(key);
    const size = 256;
    const base = [200 + ((x * 7) % 40), 220 + ((y * 5) % 30), 190 + ((z * 11) % 50)];
    const raw = Buffer.alloc((size * 3 + 1) * size);
    for (let row = 0; row < size; row++) {
        const o = row * (size * 3 + 1);
        raw[o] = 0;
        for (let col = 0; col < size; col++) {
            const line = row % 64 === 0 || col % 64 === 0;
            raw[o + 1 + col * 3] = line ? 150 : base[0];
            raw[o + 2 + col * 3] = line ? 150 : base[1];
            raw[o + 3 + col * 3] = line ? 150 : base[2];
        }
    }
    const header = Buffer.alloc(13);
    header.writeUInt32BE(size, 0);
    header.writeUInt32BE(size, 4);
    header[8] = 8; header[9] = 2; header[10] = 0; header[11] = 0; header[12] = 0;
    const png = Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
        chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
    if (tileCache.size > 512) tileCache.clear();
    tileCache.set(key, png);
    return png;
}

const PLACES = [
    { display_name: 'MG Road, Bengaluru, Karnataka, 560001, India', lat: '12.9756', lon: '77.6050',
      address: { road: 'MG Road', city: 'Bengaluru', state: 'Karnataka', postcode: '560001', country: 'India' } },
    { display_name: 'Abids, Hyderabad, Telangana, 500001, India', lat: '17.3916', lon: '78.4760',
      address: { suburb: 'Abids', city: 'Hyderabad', state: 'Telangana', postcode: '500001', country: 'India' } },
    { display_name: 'Connaught Place, New Delhi, Delhi, 110001, India', lat: '28.6315', lon: '77.2167',
      address: { suburb: 'Connaught Place', city: 'New Delhi', state: 'Delhi', postcode: '110001', country: 'India' } },
];

function register(router, { state }) {
    const auth = { auth: true };
    const now = () => new Date().toISOString();
    const live = () => state.appointments.filter((a) => !a.deletedAt);
    const byId = (id) => live().find((a) => String(a.id) === String(id));

    // The store's live bookings dated within [startDate, endDate] (an empty end is open).
    const inRange = (q) => live().filter((a) => a.storeId === q.storeId
        && (!q.startDate || a.appointmentDate >= q.startDate) && (!q.endDate || a.appointmentDate <= q.endDate));
    const bookingOf = (ctx) => scope.record(ctx, state, byId(ctx.params.id), 'Appointment');
    const paid = (a) => (a.bookingPayments ?? []).filter((p) => !p.deletedAt).reduce((s, p) => s + (Number(p.amountPaid) || 0), 0);
    const sum = (list, f) => list.reduce((s, a) => s + (Number(f(a)) || 0), 0);

    router.get('/api/appointment/getAll', (ctx) => {
        const q = ctx.query;
        const refused = scope.store(ctx, state, q.storeId);
        if (refused) return refused;
        const keyword = (q.keyword ?? '').toLowerCase();
        const list = inRange(q).filter((a) => a.status === q.status
            && (!keyword || [a.walkin_customer?.name, a.walkin_customer?.mobile, a.referenceId]
                .some((t) => String(t || '').toLowerCase().includes(keyword))));
        return ok(list, 'Appointments fetched');
    }, auth);
    // By the public reference only.
    router.get('/api/appointment/getAppointmentDetails', (ctx) => {
        const ref = ctx.query.referenceId;
        const found = scope.record(ctx, state, live().find((x) => x.referenceId === ref), 'Appointment');
        return found.reply ?? ok(found.record, 'Appointment fetched');
    }, auth);
    router.put('/api/appointment/changeStatus/:id', (ctx) => {
        const found = bookingOf(ctx);
        if (found.reply) return found.reply;
        const a = found.record;
        a.status = ctx.body.status;
        a.updatedAt = now();
        return ok(a, `Appointment ${a.status}`);
    }, auth);
    router.put('/api/appointment/edit/:id', (ctx) => {
        const found = bookingOf(ctx);
        if (found.reply) return found.reply;
        const a = found.record;
        Object.assign(a, fromBody({ ...ctx.body, storeId: a.storeId }, a.id, a.walkin_customer?.id ?? 100 + a.id),
            { id: a.id, referenceId: a.referenceId, status: a.status, createdAt: a.createdAt, updatedAt: now() });
        return ok(a, 'Appointment updated');
    }, auth);
    router.delete('/api/appointment/delete/:id', (ctx) => {
        const found = bookingOf(ctx);
        if (found.reply) return found.reply;
        found.record.deletedAt = now();
        return ok(null, 'Appointment deleted');
    }, auth);
    router.post('/api/appointment/book', (ctx) => {
        const b = ctx.body;
        const refused = scope.store(ctx, state, b.storeId);
        if (refused) return refused;
        const id = Math.max(0, ...state.appointments.map((a) => a.id)) + 1;
        const a = { ...fromBody(b, id, 100 + id), id, status: 'pending', referenceId: `APT${1000 + id}`,
            createdAt: now(), updatedAt: now(), deletedAt: null };
        state.appointments.push(a);
        return ok(a, 'Appointment booked');
    }, auth);
    router.get('/api/appointment/dashboard/stats', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        const list = inRange(ctx.query).filter((a) => a.status !== 'canceled');
        const gbv = sum(list, (a) => a.grandTotal);
        const collected = sum(list, paid);
        return ok({ gbv: gbv.toFixed(2), collected: collected.toFixed(2), outstanding: Math.max(0, gbv - collected).toFixed(2),
            tax: sum(list, (a) => a.totalTax).toFixed(2), discounts: sum(list, (a) => a.totalDiscount).toFixed(2) }, 'Stats fetched');
    }, auth);
    router.get('/api/appointment/dashboard/analytics', (ctx) => {
        const q = ctx.query;
        const refused = scope.store(ctx, state, q.storeId);
        if (refused) return refused;
        const list = inRange(q);
        const count = (s) => list.filter((a) => a.status === s).length;
        const total = list.length;
        const byMethod = new Map();
        for (const a of list) {
            for (const p of a.bookingPayments ?? []) {
                if (p.deletedAt || !(Number(p.amountPaid) > 0)) continue;
                const method = String(p.paymentMethod || 'CASH').toUpperCase();
                byMethod.set(method, (byMethod.get(method) ?? 0) + Number(p.amountPaid));
            }
        }
        const taken = [...byMethod.values()].reduce((s, v) => s + v, 0);
        const byStaff = new Map();
        for (const a of list) {
            const name = a.assignedStaffName || a.bookedbyName || '';
            const row = byStaff.get(name) ?? { staffName: name, appointmentCount: 0, totalValue: 0 };
            row.appointmentCount += 1;
            row.totalValue += Number(a.grandTotal) || 0;
            byStaff.set(name, row);
        }
        return ok({
            conversionFunnel: { total, scheduled: count('scheduled'), completed: count('completed'),
                canceled: count('canceled'), pending: count('pending'), missed: count('missed') },
            summary: { completionRate: total ? ((count('completed') / total) * 100).toFixed(1) : '0.0',
                totalRevenue: sum(list.filter((a) => a.status === 'completed'), (a) => a.grandTotal).toFixed(2) },
            paymentDonutChart: [...byMethod].map(([paymentMethod, amount]) => ({ paymentMethod, amount,
                percentage: Math.round((amount / taken) * 1000) / 10 })),
            staffUtilization: [...byStaff.values()],
            period: { startDate: q.startDate ?? '', endDate: q.endDate ?? '' },
        }, 'Analytics fetched');
    }, auth);

    // ---- map services ----------------------------------------------------------------------------
    router.get('/geo/tiles/:z/:x/:y', (ctx) => {
        const [z, x, y] = [ctx.params.z, ctx.params.x, String(ctx.params.y).replace(/\.png$/, '')].map(Number);
        if (![z, x, y].every(Number.isInteger)) return fail(400, 'bad tile');
        return { status: 200, text: tilePng(z, x, y), headers: { 'content-type': 'image/png', 'cache-control': 'max-age=86400' } };
    });
    router.get('/geo/nominatim/search', (ctx) => {
        const q = String(ctx.query.q || '').toLowerCase();
        const found = PLACES.filter((p) => q && p.display_name.toLowerCase().includes(q)).slice(0, 5);
        return { status: 200, text: JSON.stringify(found), headers: { 'content-type': 'application/json' } };
    });
    router.get('/geo/nominatim/reverse', (ctx) => {
        const lat = Number(ctx.query.lat), lon = Number(ctx.query.lon);
        if (!Number.isFinite(lat) || !Number.isFinite(lon)) return { status: 400, text: '{"error":"bad position"}' };
        let best = PLACES[0], dist = Infinity;
        for (const p of PLACES) {
            const d = (Number(p.lat) - lat) ** 2 + (Number(p.lon) - lon) ** 2;
            if (d < dist) { dist = d; best = p; }
        }
        const answer = dist > 25 ? { error: 'Unable to geocode' }
            : { display_name: `${lat.toFixed(4)}, ${lon.toFixed(4)} near ${best.display_name}`, lat: String(lat), lon: String(lon), address: best.address };
        return { status: 200, text: JSON.stringify(answer), headers: { 'content-type': 'application/json' } };
    });
    router.get('/geo/ip/json', () => ({ status: 200, text: JSON.stringify({ latitude: 12.9716, longitude: 77.5946, city: 'Bengaluru' }),
        headers: { 'content-type': 'application/json' } }));

    function fromBody(b, id, customerId) {
        const items = b.productItems;
        const figures = bookingFigures(items);
        const booked = Number(b.bookingAmount) || 0;
        const split = b.paymentSplit?.length ? b.paymentSplit : [{ paymentMethod: b.paymentMode || 'CASH', amount: booked }];
        const hasAddress = b.appointmentType === 'HOME_VISIT' || b.appointmentType === 'DELIVERY';
        return { storeId: b.storeId, customerId: String(customerId), appointmentType: b.appointmentType || 'IN_STORE',
            shippingAddressId: hasAddress ? id : null, appointmentDate: b.appointmentDate || '',
            appointmentStartTime: b.appointmentStartTime || '', appointmentEndTime: b.appointmentEndTime ?? null,
            description: b.description || '', duration: null, bookingAmount: booked, paymentStatus: 'PARTIAL',
            paymentMode: b.paymentMode || 'CASH', productItems: JSON.stringify(items), bookedbyName: 'Owner', bookedbyId: 1,
            assignedStaffName: b.assignedStaffName || '', assignedStaffId: Number(b.assignedStaffId) || 0,
            walkin_customer: customer(customerId, b.customerName, b.customerMobile, b.storeId),
            shippingAddress: hasAddress ? address(id, b, b.customerName) : null,
            attachmentUrls: b.attachmentUrls ?? [],
            bookingPayments: split.map((p, i) => ({ id: id * 10 + i, bookingId: String(id), paymentMethod: p.paymentMethod,
                amountPaid: Number(p.amount) || 0, remarks: p.remarks || '', createdAt: CREATED, updatedAt: CREATED, deletedAt: null })),
            ...figures };
    }
}

// A booking's figures as its bill will make them: each line's price less its discount times its quantity (a
// measured line: its measure), its add-ons, and the tax the line carries.
const MEASURES = /^(kg|kgs|kilo|kilos|kilogram|kilograms|g|gm|gms|gram|grams|l|ltr|ltrs|litre|litres|liter|liters|ml|mls|millilitre|millilitres|milliliter|milliliters|m|mtr|meter|meters|metre|metres|cm)$/i;
const num = (v) => (Number.isFinite(Number(v)) ? Number(v) : 0);
const round2 = (v) => Math.round((Number(v) + Number.EPSILON) * 100) / 100;
function bookingFigures(items) {
    let gross = 0, discounts = 0, tax = 0, addOns = 0;
    for (const i of items) {
        const quantity = i.quantity == null ? 1 : num(i.quantity);
        const measure = MEASURES.test(String(i.unitName ?? '').trim()) ? num(i.unit ?? 1) : 1;
        const price = num(i.price);
        const off = Math.min(price, ['percentage', 'percent'].includes(String(i.discountType ?? '').toLowerCase())
            ? price * num(i.discount) / 100 : num(i.discount));
        gross += price * quantity * measure;
        discounts += Math.max(0, off) * quantity * measure;
        tax += num(i.tax);
        for (const a of Array.isArray(i.addons) ? i.addons : []) {
            const amount = num(a.price) * num(a.quantity ?? a.selectedQuantity ?? 1) * quantity;
            addOns += amount;
            tax += num(a.taxRate) / 100 * amount;
        }
    }
    const subTotal = round2(gross + addOns);
    return { subTotal, totalTax: round2(tax), totalDiscount: round2(discounts), otherCharges: 0,
        grandTotal: round2(subTotal - discounts + tax) };
}

module.exports = { seed, register, bookingFigures };
