'use strict';
// The demo dairy a local run starts from (--demo): routes whose stops are the demo partners, so a demand made by
// a demo partner reaches a new dispatch; the tests' stand-in makes its own routes and starts with none. A trip of
// packs loads the litres its packs hold, and the factory's report counts them so.

const { test, describe } = require('node:test');
const assert = require('node:assert');
const { useStandIn } = require('./standin');
const { STORE_ID } = require('../lib/demo');

const OTP = process.env.KIRAVO_DEV_OTP || '123456';
const tomorrow = () => {
    const d = new Date();
    d.setDate(d.getDate() + 1);
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};

function client(standIn) {
    const call = async (method, url, body, token) => {
        const headers = { 'content-type': 'application/json' };
        if (token) headers.authorization = `Bearer ${token}`;
        const reply = await fetch(standIn.base + url, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
        return { status: reply.status, body: await reply.json() };
    };
    const signIn = async (mobile) => {
        await call('POST', '/api/auth/sendOtp', { mobile });
        return (await call('POST', '/api/auth/validateOtp', { mobile, otp: OTP, deviceToken: 'test' })).body.data.token;
    };
    return { call, signIn };
}

describe('the demo dairy', () => {
    const standIn = useStandIn(['--demo']);

    test('has a morning and an evening route whose stops are the demo partners', async () => {
        const { call, signIn } = client(standIn);
        const owner = await signIn('9876543210');
        const routes = (await call('GET', '/api/distribution/routes', undefined, owner)).body.data.data;
        assert.deepStrictEqual(routes.map((r) => [r.shift, r.status]).sort(), [['EVENING', 'ACTIVE'], ['MORNING', 'ACTIVE']]);
        const known = new Set((await call('GET', '/__control/state')).body.milkPartners.filter((p) => p.status === 'ACTIVE').map((p) => p.id));
        for (const r of routes) {
            assert.ok(r.stops.length >= 2, `${r.name} has ${r.stops.length} stops`);
            assert.deepStrictEqual(r.stops.map((s) => s.sequence), r.stops.map((_, i) => i + 1));
            for (const s of r.stops) assert.ok(known.has(s.partnerId) && s.partner.name, `${r.name}: stop of partner ${s.partnerId}`);
        }
        // The demo's distributors (the milk users 9876543211 and 9876543212) each sit on a route.
        const onRoute = new Set(routes.flatMap((r) => r.stops.map((s) => s.partnerId)));
        assert.ok(onRoute.has(1) && onRoute.has(2));
    });

    test('a booth demand for packs reaches the morning dispatch, which loads their litres', async () => {
        const { call, signIn } = client(standIn);
        const owner = await signIn('9876543210');
        const morning = (await call('GET', '/api/distribution/routes?shift=MORNING', undefined, owner)).body.data.data[0];
        const booth = morning.stops.find((s) => s.partnerId === 11);
        assert.ok(booth, 'the booth is a stop of the morning route');
        const date = tomorrow();
        // 18 packs of 500 ml and 2 of 1 l: 11 L.
        const made = await call('POST', '/api/distribution/demands', {
            partnerId: 11, date, shift: 'MORNING', sourceType: 'MANUAL', notes: '', products: [{ productId: 3, variantId: 301, requestedQuantity: 18, unit: 'PCS' },
                                                              { productId: 3, variantId: 302, requestedQuantity: 2, unit: 'PCS' }] }, owner);
        assert.strictEqual(made.status, 200, JSON.stringify(made.body));
        const id = made.body.data.id;
        assert.strictEqual((await call('PUT', `/api/distribution/demands/${id}/submit`, {}, owner)).status, 200);
        assert.strictEqual((await call('PUT', `/api/distribution/demands/${id}/approve`, { status: 'APPROVED' }, owner)).status, 200);
        const offered = (await call('GET', `/api/distribution/dispatches/available-demands?routeId=${morning.id}&date=${date}&shift=MORNING`,
                                    undefined, owner)).body.data;
        assert.deepStrictEqual(offered.map((d) => d.id), [id]);
        const items = offered[0].products.map((l) => ({ partnerId: 11, productId: l.productId, variantId: l.variantId,
                                                        quantity: l.approvedQuantity, crateQuantity: 0, unit: l.unit }));
        const trip = await call('POST', '/api/distribution/dispatches', { routeId: morning.id, date, shift: 'MORNING', vehicleId: 1, driverId: 1,
                                                                          deliveryMode: 'FACTORY_DELIVERY', items }, owner);
        assert.strictEqual(trip.status, 200, JSON.stringify(trip.body));
        assert.strictEqual(trip.body.data.totalQuantity, 11);
        assert.deepStrictEqual(trip.body.data.items.map((i) => [i.quantity, i.unit]), [[18, 'PCS'], [2, 'PCS']]);
        const report = await call('GET', `/api/distribution/reports/factory?storeId=${STORE_ID}&startDate=${date}&endDate=${date}`, undefined, owner);
        assert.strictEqual(report.status, 200, JSON.stringify(report.body));
        assert.strictEqual(report.body.data.summary.totalLitresDispatched, 11);
        assert.deepStrictEqual(report.body.data.routeProfitability.map((r) => [r.routeName, r.totalQuantity]), [[morning.name, 11]]);
        // The owner's dashboard counts the booth's approved packs as their litres.
        const board = await call('GET', `/api/distribution/dashboard/owner?storeId=${STORE_ID}&startDate=${date}&endDate=${date}`, undefined, owner);
        assert.strictEqual(board.status, 200, JSON.stringify(board.body));
        const booths = board.body.data.charts.demandByPartnerType.data.find((r) => r.partnerType === 'BOOTH');
        assert.strictEqual(booths.fulfilledDemand, 11);
        // Handed over at the booth, its GRN counts the packs as packs.
        const tripId = trip.body.data.id;
        assert.strictEqual((await call('PUT', `/api/distribution/dispatches/${tripId}/start`, { startOdometer: 100 }, owner)).status, 200);
        const handed = await call('POST', `/api/distribution/dispatches/${tripId}/stops/deliver`, { partnerId: 11, items: [] }, owner);
        assert.strictEqual(handed.status, 200, JSON.stringify(handed.body));
        const grn = (await call('GET', '/__control/state')).body.milkGrns.find((g) => g.dispatchId === tripId && g.partnerId === 11);
        assert.deepStrictEqual(grn.items.map((i) => [i.quantityDispatched, i.unit]), [[18, 'PCS'], [2, 'PCS']]);
    });
});

describe("the tests' stand-in", () => {
    const standIn = useStandIn();
    test('starts its dairy without routes', async () => {
        const { call, signIn } = client(standIn);
        const routes = (await call('GET', '/api/distribution/routes', undefined, await signIn('9876543210'))).body.data.data;
        assert.deepStrictEqual(routes, []);
    });
});
