'use strict';
// Milk distribution under "distribution/": the user's access record, the module switch and the store's
// configuration, territories, routes with their stops, vehicles, drivers and partners (pages of 20),
// and the milk users: the store owner is the factory owner; one staff member for each other access level
// (backend/README.md lists their mobile numbers). Writes need the user's right for the record.

const { ok, fail } = require('../http');
const { STORE_ID, seed: demoSeed } = require('../demo');
const scope = require('../scope');
const milk = require('../milk-access');
const ledger = require('../milk-ledger');
const { partnerOfSession } = require('../milk-crates');

const CREATED = '2024-04-01T09:30:00.000Z';
const PAGE = 20;

// The milk users beside the owner: [id, name, mobile, access level, partner id, driver id].
const MILK_USERS = [
    [7, 'Ravi Kumar', '9876543211', 'DISTRIBUTOR', 1, null],
    [8, 'Vikram Singh', '9876543212', 'DISTRIBUTOR', 2, null],
    [9, 'Neha Gupta', '9876543213', 'ADMIN', null, null],
    [10, 'Pooja Mehta', '9876543214', 'BOOTH', 11, null],
    [11, 'Arjun Rao', '9876543215', 'CORPORATE', 46, null],
    [12, 'Kiran Shah', '9876543216', 'RETAILER', 47, null],
    [13, 'Sunil Yadav', '9876543217', 'AGENT', 21, null],
    [14, 'Mohan Lal', '9876543218', 'DRIVER', null, 1],
];

function staffSeed() {
    const staff = demoSeed().staff;
    const template = staff[0];
    for (const [id, name, mobile, level, partnerId, driverId] of MILK_USERS) {
        let member = staff.find((m) => m.id === id);
        if (!member) {
            member = { ...structuredClone(template), id, name, mobile };
            staff.push(member);
        }
        Object.assign(member, { milkAccessLevel: level, milkPartnerId: partnerId, milkDriverId: driverId });
    }
    return staff;
}

function partnerSeed() {
    // Distributors and booths first; the agents start past the first page.
    const out = [];
    for (let id = 1; id <= 45; id++) {
        const type = id <= 10 ? 'DISTRIBUTOR' : id <= 20 ? 'BOOTH' : 'AGENT';
        const word = type === 'DISTRIBUTOR' ? 'Distributors' : type === 'BOOTH' ? 'Milk Booth' : 'Agent';
        out.push({
            id, name: `${id === 1 ? 'Sharma Dairy' : `Partner ${String(id).padStart(2, '0')}`} ${word}`,
            phone: `98100${String(100000 + id).slice(1)}`, email: null, address: `Sector ${id}`, gstNumber: null,
            partnerType: type, creditLimit: type === 'AGENT' ? 5000 : 50000, crateLimit: type === 'AGENT' ? 0 : 100,
            status: id % 15 === 0 ? 'INACTIVE' : 'ACTIVE', ownershipModel: 'OWNED', parentPartnerId: null,
            code: `P${String(id).padStart(3, '0')}`, currentBalance: id * 100, availableCredit: (type === 'AGENT' ? 5000 : 50000) - id * 100,
            storeId: STORE_ID, createdAt: CREATED, updatedAt: CREATED,
        });
    }
    // The demo distributor's own partner runs close to its limit.
    Object.assign(out[0], { creditLimit: 1000, currentBalance: 900, availableCredit: 100 });
    // A corporate buyer and a retailer under agent 21, past the agents.
    const extra = (id, name, partnerType, parentPartnerId) => ({
        ...out[20], id, name, partnerType, parentPartnerId, phone: `98100${String(100000 + id).slice(1)}`, address: `Sector ${id}`,
        code: `P${String(id).padStart(3, '0')}`, creditLimit: 20000, crateLimit: 0, currentBalance: 0, availableCredit: 20000,
        status: 'ACTIVE' });
    out.push(extra(46, 'Infotech Park Canteen', 'CORPORATE', null), extra(47, 'Kapoor General Store', 'RETAILER', 21));
    return out;
}

function seed() {
    return {
        staff: staffSeed(),
        milkConfigs: [
            { storeId: STORE_ID, enabled: true, metadata: { posInventorySyncEnabled: true } },
        ],
        milkTerritories: [],
        milkRoutes: [],
        milkRouteStops: [],
        milkVehicles: [
            { id: 1, vehicleNumber: 'DL01AB1234', vehicleType: 'VAN', capacity: 800, status: 'AVAILABLE', storeId: STORE_ID,
              driverId: null, ownership: 'FACTORY_OWNED', metadata: null, createdAt: CREATED, updatedAt: CREATED },
            { id: 2, vehicleNumber: 'DL03CD5678', vehicleType: 'TRUCK', capacity: 2000, status: 'IN_USE', storeId: STORE_ID,
              driverId: null, ownership: 'FACTORY_OWNED', metadata: null, createdAt: CREATED, updatedAt: CREATED },
            { id: 3, vehicleNumber: 'DL05EF9012', vehicleType: 'BIKE', capacity: 60, status: 'MAINTENANCE', storeId: STORE_ID,
              driverId: null, ownership: 'FACTORY_OWNED', metadata: null, createdAt: CREATED, updatedAt: CREATED },
        ],
        milkDrivers: [
            { id: 1, name: 'Mohan Lal', phone: '9811000001', licenseNumber: 'DL-0420110012345', ownership: 'FACTORY_OWNED',
              storeId: STORE_ID, parentPartnerId: null, territories: [], metadata: null, status: 'ACTIVE',
              createdAt: CREATED, updatedAt: CREATED },
            { id: 2, name: 'Suresh Kumar', phone: '9811000002', licenseNumber: null, ownership: 'DISTRIBUTOR_OWNED',
              storeId: STORE_ID, parentPartnerId: 1, territories: [], metadata: null, status: 'ACTIVE',
              createdAt: CREATED, updatedAt: CREATED },
            { id: 3, name: 'Ramesh Singh', phone: '9811000003', licenseNumber: 'DL-0420150099999', ownership: 'FACTORY_OWNED',
              storeId: STORE_ID, parentPartnerId: null, territories: [], metadata: null, status: 'INACTIVE',
              createdAt: CREATED, updatedAt: CREATED },
        ],
        // Drivers booked on a date and shift: {driverId, date, shift}.
        milkDriverBookings: [],
        milkPartners: partnerSeed(),
        milkPolicies: {},
        // Partner 1's catalogue: Toned Milk 1 l and 500 ml at the partner's prices.
        milkAssigned: { 1: [{ productId: 3, variantId: 302, effectivePrice: 60, stockQuantity: 100 },
                            { productId: 3, variantId: 301, effectivePrice: 50, stockQuantity: 80 }] },
        milkLedger: {},
    };
}

// The demo dairy's routes (the demo a local run starts from, not the tests' seed, whose dairy makes its own): a
// morning and an evening loop through the demo partners the milk users sign in as, so a new dispatch has a route
// whose stops hold the demands they make.
const DEMO_ROUTES = [
    // [id, name, shift, distance km, minutes, partner ids in stop order]
    ['R1', 'City Morning Loop', 'MORNING', 24.5, 120, [1, 11, 21, 46]],
    ['R2', 'City Evening Loop', 'EVENING', 18, 90, [2, 11, 47]],
];

function demo(state) {
    if (state.milkRoutes.length || state.milkRouteStops.length) return;
    const days = ['MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY', 'SATURDAY', 'SUNDAY'];
    let stop = 0;
    for (const [id, name, shift, distance, expectedTime, partners] of DEMO_ROUTES) {
        state.milkRoutes.push({ id, name, territoryId: null, shift, status: 'ACTIVE', operatingDays: days, distance, expectedTime,
                                createdAt: CREATED, updatedAt: CREATED });
        partners.forEach((partnerId, i) => state.milkRouteStops.push({
            id: `S${++stop}`, routeId: id, partnerId, sequence: i + 1, distance: Math.round((distance / partners.length) * 10) / 10,
            expectedTime: Math.round(expectedTime / partners.length), createdAt: CREATED, updatedAt: CREATED }));
    }
}

function objectBody(ctx) {
    const body = ctx.body;
    return body && typeof body === 'object' && !Array.isArray(body) ? body : {};
}

function register(router, { state }) {
    const auth = { auth: true };
    const now = () => new Date().toISOString();
    const storeOf = (ctx) => (ctx.session && ctx.session.storeId) || STORE_ID;
    // The record of the path's id when it belongs to one of the user's stores.
    const ours = (ctx, rows) => {
        const found = rows.find((x) => String(x.id) === ctx.params.id);
        return found && !scope.record(ctx, state, found).reply ? found : null;
    };
    const may = (ctx, right, what) => milk.needs(state, ctx, right, `You do not have permission to ${what}`);
    const configOf = (storeId) => {
        let c = state.milkConfigs.find((x) => x.storeId === storeId);
        if (!c) {
            c = { storeId, enabled: false, metadata: {} };
            state.milkConfigs.push(c);
        }
        return c;
    };
    const list = (rows) => ok({ data: rows, currentPage: 1, totalPages: 1 }, 'Success');
    const nextId = (rows) => rows.reduce((m, r) => Math.max(m, Number(r.id) || 0), 0) + 1;

    // --- access and configuration ----------------------------------------------------------
    router.get('/api/distribution/getUserAccess', (ctx) => {
        // A driver's user names the driver record he drives as (his trips' events name it); null for any other.
        const { userType, accessLevel, partnerId, partnerName, driverId, permissions } = milk.accessOf(state, ctx);
        return ok({ userType, accessLevel, partnerId, partnerName, driverId, permissions });
    }, auth);

    router.get('/api/distribution/config/check', (ctx) => ok({ enabled: configOf(storeOf(ctx)).enabled }), auth);

    router.get('/api/distribution/config', (ctx) => {
        const storeId = ctx.query.storeId ?? storeOf(ctx);
        const refused = scope.store(ctx, state, storeId);
        if (refused) return refused;
        const c = configOf(storeId);
        return ok({ storeId: c.storeId, enabled: c.enabled, metadata: c.metadata });
    }, auth);

    // The metadata is replaced whole: a caller that sends part of it loses the rest. The factory's users only.
    router.put('/api/distribution/config', (ctx) => {
        const body = objectBody(ctx);
        const refused = milk.factoryOnly(state, ctx, 'You do not have permission to change the configuration')
            || scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        const c = configOf(body.storeId);
        c.metadata = body.metadata;
        return ok({ storeId: c.storeId, metadata: c.metadata }, 'Configuration saved');
    }, auth);

    // --- territories -----------------------------------------------------------------------
    const territoryOut = (t) => {
        const parent = state.milkTerritories.find((p) => p.id === t.parentId);
        return { ...t, parentName: parent ? parent.name : null };
    };
    router.get('/api/distribution/territories', () => ok(state.milkTerritories.map(territoryOut)), auth);
    router.post('/api/distribution/territories', (ctx) => {
        const refused = may(ctx, 'canManageTerritories', 'manage territories');
        if (refused) return refused;
        const body = objectBody(ctx);
        const t = { id: `T${nextId(state.milkTerritories.map((x) => ({ id: Number(x.id.slice(1)) })))}`,
                    name: String(body.name), type: String(body.type), parentId: body.parentId ? String(body.parentId) : null,
                    description: body.description ?? null, code: body.code ?? null, status: body.status || 'ACTIVE',
                    createdAt: now(), updatedAt: now() };
        if (t.parentId && !state.milkTerritories.some((p) => p.id === t.parentId)) return fail(400, 'Parent territory not found');
        state.milkTerritories.push(t);
        return ok(territoryOut(t), 'Territory created successfully');
    }, auth);
    router.put('/api/distribution/territories/:id', (ctx) => {
        const refused = may(ctx, 'canManageTerritories', 'manage territories');
        if (refused) return refused;
        const t = state.milkTerritories.find((x) => x.id === ctx.params.id);
        if (!t) return fail(404, 'Territory not found');
        const body = objectBody(ctx);
        for (const key of ['name', 'type', 'description', 'code', 'status']) if (key in body) t[key] = body[key];
        t.parentId = body.parentId ? String(body.parentId) : null;
        t.updatedAt = now();
        return ok(territoryOut(t), 'Territory updated successfully');
    }, auth);
    router.delete('/api/distribution/territories/:id', (ctx) => {
        const refused = may(ctx, 'canManageTerritories', 'manage territories');
        if (refused) return refused;
        const gone = new Set([ctx.params.id]);
        let grew = true;
        while (grew) {
            grew = false;
            for (const t of state.milkTerritories) if (t.parentId && gone.has(t.parentId) && !gone.has(t.id)) { gone.add(t.id); grew = true; }
        }
        if (!state.milkTerritories.some((t) => t.id === ctx.params.id)) return fail(404, 'Territory not found');
        state.milkTerritories = state.milkTerritories.filter((t) => !gone.has(t.id));
        return ok(null, 'Territory deleted successfully');
    }, auth);

    // --- routes and stops ------------------------------------------------------------------
    const stopOut = (s) => {
        const p = state.milkPartners.find((x) => x.id === s.partnerId);
        return { ...s, partner: { id: s.partnerId, name: p ? p.name : null } };
    };
    const stopsOf = (routeId) => state.milkRouteStops.filter((s) => s.routeId === routeId).map(stopOut);
    const routeOut = (r) => {
        const t = state.milkTerritories.find((x) => x.id === r.territoryId);
        return { ...r, operatingDays: JSON.stringify(r.operatingDays || []), territory: { id: r.territoryId, name: t ? t.name : null },
                 stops: stopsOf(r.id) };
    };
    router.get('/api/distribution/routes', (ctx) => {
        const rows = state.milkRoutes.filter((r) => (!ctx.query.shift || r.shift === ctx.query.shift)
            && (!ctx.query.status || r.status === ctx.query.status));
        return list(rows.map(routeOut));
    }, auth);
    router.get('/api/distribution/routes/:id', (ctx) => {
        const r = state.milkRoutes.find((x) => x.id === ctx.params.id);
        return r ? ok(routeOut(r)) : fail(404, 'Route not found');
    }, auth);
    const routeFields = ['name', 'territoryId', 'shift', 'status', 'operatingDays', 'distance', 'expectedTime'];
    const manageRoutes = (ctx) => may(ctx, 'canManageRoutes', 'manage routes');
    router.post('/api/distribution/routes', (ctx) => {
        const refused = manageRoutes(ctx);
        if (refused) return refused;
        const body = objectBody(ctx);
        const r = { id: `R${state.milkRoutes.length + 1}`, createdAt: now(), updatedAt: now() };
        for (const key of routeFields) r[key] = body[key] ?? null;
        state.milkRoutes.push(r);
        return ok(routeOut(r), 'Route created successfully');
    }, auth);
    router.put('/api/distribution/routes/:id', (ctx) => {
        const refused = manageRoutes(ctx);
        if (refused) return refused;
        const r = state.milkRoutes.find((x) => x.id === ctx.params.id);
        if (!r) return fail(404, 'Route not found');
        const body = objectBody(ctx);
        for (const key of routeFields) if (key in body) r[key] = body[key];
        r.updatedAt = now();
        return ok(routeOut(r), 'Route updated successfully');
    }, auth);
    router.get('/api/distribution/routes/:id/stops', (ctx) => {
        if (!state.milkRoutes.some((x) => x.id === ctx.params.id)) return fail(404, 'Route not found');
        return ok(stopsOf(ctx.params.id));
    }, auth);
    router.post('/api/distribution/routes/:id/stops', (ctx) => {
        const refused = manageRoutes(ctx);
        if (refused) return refused;
        if (!state.milkRoutes.some((x) => x.id === ctx.params.id)) return fail(404, 'Route not found');
        const body = objectBody(ctx);
        const partnerId = body.partnerId;
        if (!state.milkPartners.some((p) => p.id === partnerId)) return fail(400, 'Partner not found');
        const s = { id: `S${state.milkRouteStops.reduce((m, x) => Math.max(m, Number(x.id.slice(1))), 0) + 1}`,
                    routeId: ctx.params.id, partnerId, sequence: body.sequence,
                    distance: body.distance ?? null, expectedTime: body.expectedTime ?? null, createdAt: now(), updatedAt: now() };
        state.milkRouteStops.push(s);
        return ok(stopOut(s), 'Route stop created successfully');
    }, auth);
    router.put('/api/distribution/routes/:id/stops/:stopId', (ctx) => {
        const refused = manageRoutes(ctx);
        if (refused) return refused;
        const s = state.milkRouteStops.find((x) => x.id === ctx.params.stopId && x.routeId === ctx.params.id);
        if (!s) return fail(404, 'Route stop not found');
        const body = objectBody(ctx);
        for (const key of ['sequence', 'distance', 'expectedTime']) if (key in body) s[key] = body[key];
        s.updatedAt = now();
        return ok(stopOut(s), 'Route stop updated successfully');
    }, auth);
    router.delete('/api/distribution/routes/:id/stops/:stopId', (ctx) => {
        const refused = manageRoutes(ctx);
        if (refused) return refused;
        const before = state.milkRouteStops.length;
        state.milkRouteStops = state.milkRouteStops.filter((x) => !(x.id === ctx.params.stopId && x.routeId === ctx.params.id));
        return before === state.milkRouteStops.length ? fail(404, 'Route stop not found') : ok(null, 'Route stop deleted successfully');
    }, auth);

    // --- vehicles and drivers ---------------------------------------------------------------
    router.get('/api/distribution/vehicles', (ctx) => list(state.milkVehicles.filter((v) =>
        (!ctx.query.status || v.status === ctx.query.status) && (!ctx.query.vehicleType || v.vehicleType === ctx.query.vehicleType))), auth);
    router.get('/api/distribution/vehicles/:id', (ctx) => {
        const v = ours(ctx, state.milkVehicles);
        return v ? ok(v) : fail(404, 'Vehicle not found');
    }, auth);
    const vehicleFields = ['vehicleNumber', 'vehicleType', 'capacity', 'status', 'driverId', 'ownership', 'metadata'];
    router.post('/api/distribution/vehicles', (ctx) => {
        const refused = may(ctx, 'canManageVehicles', 'manage vehicles');
        if (refused) return refused;
        const body = objectBody(ctx);
        const v = { id: nextId(state.milkVehicles), storeId: storeOf(ctx), createdAt: now(), updatedAt: now() };
        for (const key of vehicleFields) v[key] = body[key] ?? null;
        v.status = v.status || 'AVAILABLE';
        state.milkVehicles.push(v);
        return ok(v, 'Vehicle created successfully');
    }, auth);
    router.put('/api/distribution/vehicles/:id', (ctx) => {
        const refused = may(ctx, 'canManageVehicles', 'manage vehicles');
        if (refused) return refused;
        const v = ours(ctx, state.milkVehicles);
        if (!v) return fail(404, 'Vehicle not found');
        const body = objectBody(ctx);
        for (const key of vehicleFields) if (key in body) v[key] = body[key];
        v.updatedAt = now();
        return ok(v, 'Vehicle updated successfully');
    }, auth);
    router.get('/api/distribution/drivers/available', (ctx) => {
        const { date, shift } = ctx.query;
        const booked = new Set(state.milkDriverBookings.filter((b) => b.date === date && b.shift === shift).map((b) => b.driverId));
        return ok(state.milkDrivers.filter((d) => d.status === 'ACTIVE' && !booked.has(d.id)));
    }, auth);
    router.get('/api/distribution/drivers', (ctx) => list(state.milkDrivers.filter((d) =>
        (!ctx.query.status || d.status === ctx.query.status) && (!ctx.query.ownership || d.ownership === ctx.query.ownership))), auth);
    router.get('/api/distribution/drivers/:id', (ctx) => {
        const d = ours(ctx, state.milkDrivers);
        return d ? ok(d) : fail(404, 'Driver not found');
    }, auth);
    const driverFields = ['name', 'phone', 'licenseNumber', 'ownership', 'parentPartnerId', 'metadata', 'status'];
    const territoriesOf = (ids) => (Array.isArray(ids) ? ids : []).map((id) => {
        const t = state.milkTerritories.find((x) => x.id === String(id));
        return { id: String(id), name: t ? t.name : '' };
    });
    router.post('/api/distribution/drivers', (ctx) => {
        const refused = may(ctx, 'canManageDrivers', 'manage drivers');
        if (refused) return refused;
        const body = objectBody(ctx);
        const d = { id: nextId(state.milkDrivers), storeId: storeOf(ctx), createdAt: now(), updatedAt: now() };
        for (const key of driverFields) d[key] = body[key] ?? null;
        d.status = d.status || 'ACTIVE';
        d.territories = territoriesOf(body.territoryIds);
        state.milkDrivers.push(d);
        return ok(d, 'Driver created successfully');
    }, auth);
    router.put('/api/distribution/drivers/:id', (ctx) => {
        const refused = may(ctx, 'canManageDrivers', 'manage drivers');
        if (refused) return refused;
        const d = ours(ctx, state.milkDrivers);
        if (!d) return fail(404, 'Driver not found');
        const body = objectBody(ctx);
        for (const key of driverFields) if (key in body) d[key] = body[key];
        if ('territoryIds' in body) d.territories = territoriesOf(body.territoryIds);
        d.updatedAt = now();
        return ok(d, 'Driver updated successfully');
    }, auth);

    // --- partners --------------------------------------------------------------------------
    router.get('/api/distribution/partners', (ctx) => {
        const q = ctx.query;
        const search = String(q.search || '').toLowerCase();
        const rows = state.milkPartners.filter((p) => (!q.type || p.partnerType === q.type)
            && (!q.status || p.status === q.status) && (!q.ownership || p.ownershipModel === q.ownership)
            && (!search || p.name.toLowerCase().includes(search) || String(p.phone).includes(search)));
        const page = Number(q.page);
        const limit = Number(q.limit) || PAGE;
        const totalPages = Math.max(1, Math.ceil(rows.length / limit));
        return ok({ data: rows.slice((page - 1) * limit, page * limit), currentPage: page, totalPages, total: rows.length });
    }, auth);
    const partnerOf = (ctx) => ours(ctx, state.milkPartners);
    router.get('/api/distribution/partners/:id', (ctx) => {
        const p = partnerOf(ctx);
        return p ? ok(p) : fail(404, 'Partner not found');
    }, auth);
    const partnerFields = ['name', 'phone', 'email', 'address', 'gstNumber', 'partnerType', 'creditLimit', 'crateLimit', 'status',
        'ownershipModel', 'parentPartnerId', 'code'];
    const managePartners = (ctx) => may(ctx, 'canManagePartners', 'manage partners');
    router.post('/api/distribution/partners', (ctx) => {
        const refused = managePartners(ctx);
        if (refused) return refused;
        const body = objectBody(ctx);
        const p = { id: nextId(state.milkPartners), storeId: storeOf(ctx), currentBalance: 0, createdAt: now(), updatedAt: now() };
        for (const key of partnerFields) p[key] = body[key] ?? null;
        p.status = p.status || 'ACTIVE';
        p.availableCredit = Number(p.creditLimit) || 0;
        state.milkPartners.push(p);
        state.milkPolicies[p.id] = { grnMode: 'AUTO', invoiceTiming: 'IMMEDIATE', canCreateDemand: true,
            allowDriverManagement: body.allowDriverManagement === true, allowVehicleManagement: body.allowVehicleManagement === true };
        return ok(p, 'Partner created successfully');
    }, auth);
    router.put('/api/distribution/partners/:id', (ctx) => {
        const refused = managePartners(ctx);
        if (refused) return refused;
        const p = partnerOf(ctx);
        if (!p) return fail(404, 'Partner not found');
        const body = objectBody(ctx);
        for (const key of partnerFields) if (key in body) p[key] = body[key];
        // The available credit follows a changed limit.
        p.availableCredit = (Number(p.creditLimit) || 0) - (Number(p.currentBalance) || 0);
        p.updatedAt = now();
        return ok(p, 'Partner updated successfully');
    }, auth);
    router.delete('/api/distribution/partners/:id', (ctx) => {
        const refused = managePartners(ctx);
        if (refused) return refused;
        const p = partnerOf(ctx);
        if (!p) return fail(404, 'Partner not found');
        state.milkPartners = state.milkPartners.filter((x) => x !== p);
        return ok(null, 'Partner deleted successfully');
    }, auth);
    // A partner's ledger and history are read by the factory and by that partner's own users only.
    const ownMoney = (ctx, p) => {
        const own = partnerOfSession(ctx, state);
        return own === null || own === p.id;
    };
    router.get('/api/distribution/partners/:id/credit', (ctx) => {
        const refused = ctx.query.storeId !== undefined ? scope.store(ctx, state, ctx.query.storeId) : null;
        if (refused) return refused;
        const p = partnerOf(ctx);
        // The credit figures are read by a transfer's sender of its recipient too (the transfer form's credit block).
        if (!p) return fail(404, 'Partner not found');
        const limit = Number(p.creditLimit) || 0;
        return ok({ creditLimit: limit, currentBalance: p.currentBalance, availableCredit: limit - p.currentBalance,
                    creditLimitPercentage: limit ? Math.round((p.currentBalance / limit) * 1000) / 10 : 0 });
    }, auth);
    router.get('/api/distribution/partners/:id/ledger', (ctx) => {
        const p = partnerOf(ctx);
        if (!p || !ownMoney(ctx, p)) return fail(404, 'Partner not found');
        const entries = (state.milkLedger[p.id] || []).slice(0, 50);
        return ok({ entries, totalOutstanding: p.currentBalance });
    }, auth);
    router.post('/api/distribution/partners/:id/ledger/payment', (ctx) => {
        const refused = managePartners(ctx);
        if (refused) return refused;
        const p = partnerOf(ctx);
        if (!p) return fail(404, 'Partner not found');
        const body = objectBody(ctx);
        // A payment received is positive and lowers the balance; a charge is sent negative and raises it.
        const amount = body.amount;
        if (amount === 0) return fail(400, 'amount must be a number other than 0');
        ledger.post(state, p.id, -amount, amount > 0 ? 'PAYMENT' : 'ADJUSTMENT', null, body.paymentMethod || null, body.note || null);
        return ok({ currentBalance: p.currentBalance }, 'Payment recorded');
    }, auth);
    router.get('/api/distribution/partners/:id/history', (ctx) => {
        const p = partnerOf(ctx);
        if (!p || !ownMoney(ctx, p)) return fail(404, 'Partner not found');
        const payments = (state.milkLedger[p.id] || []).map((e) => ({ type: e.entryType, status: e.direction, createdAt: e.createdAt, amount: e.amount }));
        // Its demands, the latest first: the quantity of each line in its own unit (approved, else requested), and
        // the lines themselves, so that packs are counted by their size and never read as litres.
        const catalogue = (id) => (state.products || []).find((x) => String(x.id) === String(id));
        const demands = (state.milkDemands || []).filter((d) => d.partnerId === p.id).slice().reverse().map((d) => {
            const lines = (d.products || []).map((l) => {
                const product = catalogue(l.productId);
                const variant = product && (product.variants || []).find((v) => String(v.id) === String(l.variantId));
                return { productId: l.productId, variantId: l.variantId ?? null, productName: l.productName || (product ? product.name : null),
                         variantName: l.variantName || (variant ? variant.name : null),
                         quantity: Number(l.approvedQuantity ?? l.requestedQuantity) || 0, unit: l.unit ?? null };
            });
            return { type: 'DEMAND', status: d.status, createdAt: d.createdAt, amount: lines.reduce((s, l) => s + l.quantity, 0), products: lines };
        });
        const history = [...demands, ...payments].sort((a, b) => String(b.createdAt).localeCompare(String(a.createdAt)));
        return ok({ history: [...history, { type: 'CREATED', action: 'CREATED', status: p.status, createdAt: p.createdAt, amount: 0 }].slice(0, 50) });
    }, auth);
    router.get('/api/distribution/partners/:id/policy', (ctx) => {
        const p = partnerOf(ctx);
        if (!p) return fail(404, 'Partner not found');
        return ok(state.milkPolicies[p.id] || { grnMode: 'AUTO', invoiceTiming: 'IMMEDIATE', canCreateDemand: true });
    }, auth);
    router.put('/api/distribution/partners/:id/policy', (ctx) => {
        const refused = managePartners(ctx);
        if (refused) return refused;
        const p = partnerOf(ctx);
        if (!p) return fail(404, 'Partner not found');
        state.milkPolicies[p.id] = objectBody(ctx);
        return ok(state.milkPolicies[p.id], 'Policy updated successfully');
    }, auth);
    router.get('/api/distribution/partners/:id/products', (ctx) => {
        const p = partnerOf(ctx);
        if (!p) return fail(404, 'Partner not found');
        // Each assigned product with its catalogue record, at the price the partner's demand line is charged (a rule
        // made for the partner wins over the price it was assigned at). The records name their units as the
        // catalogue's own answers do.
        const unitOf = (id) => (id == null ? null : (state.units || []).find((u) => String(u.id) === String(id)) ?? null);
        const units = (x, key) => ({ unitId: x.unitId ?? null, [key]: unitOf(x.unitId) });
        const items = (state.milkAssigned[p.id] || []).map((a) => {
            const price = milk.partnerPrice(state, p.id, a.productId, a.variantId);
            const product = (state.products || []).find((x) => String(x.id) === String(a.productId));
            const variant = product && (product.variants || []).find((v) => String(v.id) === String(a.variantId));
            return { productId: a.productId, variantId: a.variantId ?? null, stockQuantity: a.stockQuantity ?? 0,
                     effectivePrice: price ?? a.effectivePrice ?? null,
                     product: product ? { id: product.id, name: product.name, price: product.price, mrp: product.mrp,
                                          haveVariant: product.haveVariant === true, ...units(product, 'unitDetail'),
                                          unitName: unitOf(product.unitId) ? unitOf(product.unitId).unit_name : (product.unitName ?? null),
                                          variants: (product.variants || []).map((v) => ({ id: v.id, name: v.name, price: v.price, mrp: v.mrp,
                                                                                           ...units(v, 'unitDetails') })) }
                                      : { id: a.productId },
                     variant: variant ? { id: variant.id, name: variant.name, price: variant.price, mrp: variant.mrp,
                                          ...units(variant, 'unitDetails') } : null };
        });
        return ok({ items });
    }, auth);
    router.get('/api/distribution/partners/:id/assigned-products', (ctx) => {
        const p = partnerOf(ctx);
        return p ? ok({ assignedProducts: state.milkAssigned[p.id] || [] }) : fail(404, 'Partner not found');
    }, auth);
    router.put('/api/distribution/partners/:id/assigned-products', (ctx) => {
        const refused = managePartners(ctx);
        if (refused) return refused;
        const p = partnerOf(ctx);
        if (!p) return fail(404, 'Partner not found');
        const body = objectBody(ctx);
        state.milkAssigned[p.id] = body.assignedProducts;
        return ok({ assignedProducts: state.milkAssigned[p.id] }, 'Assigned products updated');
    }, auth);
}

module.exports = { seed, demo, register };
