'use strict';
// Milk distribution: the user's access record, the module switch and configuration, territories, routes with
// their stops, vehicles, drivers and partners with their credit, ledger, history, policy and products.
const { t, nullable } = require('../schema');

const text = nullable(t.str);
const int = nullable(t.int);
const num = nullable(t.num);
const stamp = text;
const map = nullable(t.obj());
const storeQuery = t.obj({ storeId: t.str }, { closed: true });
const none = t.obj({}, { closed: true });

const RIGHTS = ['canManagePartners', 'canManageTerritories', 'canManageRoutes', 'canCreateDemands', 'canApproveDemands',
    'canViewAllDemands', 'canManageSubscriptions', 'canManageDrivers', 'canManageVehicles'];
const access = t.obj({
    userType: text, accessLevel: text, partnerId: int, partnerName: text, driverId: int,
    permissions: t.obj(Object.fromEntries(RIGHTS.map((k) => [k, t.bool])), { required: RIGHTS, closed: true }),
}, { required: ['userType', 'accessLevel', 'partnerId', 'permissions'] });

const cutoff = (appliesFor) => t.obj({ cutoffTime: t.text({ pattern: '^\\d{2}:\\d{2}$' }), appliesFor: t.enum(appliesFor) },
    { required: ['cutoffTime', 'appliesFor'], closed: true });
const metadata = t.obj({
    shiftCutoffs: t.obj({ MORNING: cutoff('SAME_DAY'), EVENING: cutoff('NEXT_DAY') }, { closed: true }),
    posInventorySyncEnabled: t.bool,
});
const config = t.obj({ storeId: t.str, enabled: t.bool, metadata }, { required: ['storeId', 'metadata'] });

const TERRITORY_TYPES = ['REGION', 'ZONE', 'AREA', 'CITY'];
const territory = t.obj({ id: t.str, name: text, type: text, parentId: text, parentName: text, description: text,
    code: text, status: text, createdAt: stamp, updatedAt: stamp }, { required: ['id'] });
const territoryBody = t.obj({ name: t.nonEmpty, type: t.enum(...TERRITORY_TYPES), status: t.enum('ACTIVE', 'INACTIVE'),
    description: text, code: text, parentId: t.nonEmpty }, { required: ['name', 'type'], closed: true });

const SHIFT = t.enum('MORNING', 'EVENING');
const DAYS = ['MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY', 'SATURDAY', 'SUNDAY'];
const stop = t.obj({ id: t.str, routeId: text, partnerId: int, partner: t.obj({ name: text }), sequence: int,
    distance: num, expectedTime: int, createdAt: stamp, updatedAt: stamp }, { required: ['id', 'routeId', 'partnerId'] });
const route = t.obj({ id: t.str, name: text, territoryId: text, territory: nullable(t.obj({ name: text })), shift: text,
    status: text, operatingDays: nullable(t.str), distance: num, expectedTime: int, stops: nullable(t.arr(stop)),
    createdAt: stamp, updatedAt: stamp }, { required: ['id', 'name'] });
const routeBody = t.obj({ name: t.nonEmpty, territoryId: t.nonEmpty, shift: SHIFT, status: t.enum('ACTIVE', 'INACTIVE'),
    operatingDays: t.arr(t.enum(...DAYS)), distance: num, expectedTime: int },
{ required: ['name', 'territoryId', 'shift', 'status', 'operatingDays', 'distance', 'expectedTime'], closed: true });
const stopFields = { sequence: t.int, distance: num, expectedTime: int };
const stopCreate = t.obj({ partnerId: t.int, ...stopFields }, { required: ['partnerId', 'sequence'], closed: true });
const stopUpdate = t.obj(stopFields, { required: ['sequence'], closed: true });

const VEHICLE_STATUS = ['AVAILABLE', 'IN_USE', 'MAINTENANCE', 'RETIRED'];
const VEHICLE_TYPES = ['TRUCK', 'VAN', 'BIKE', 'CYCLE'];
const vehicle = t.obj({ id: t.int, vehicleNumber: text, vehicleType: text, capacity: num, status: text, storeId: text,
    driverId: int, ownership: text, metadata: map, createdAt: stamp, updatedAt: stamp }, { required: ['id'] });
const vehicleBody = t.obj({ vehicleNumber: t.nonEmpty, vehicleType: t.enum(...VEHICLE_TYPES), capacity: t.num,
    status: t.enum(...VEHICLE_STATUS) }, { required: ['vehicleNumber', 'vehicleType', 'capacity', 'status'], closed: true });
const DRIVER_STATUS = ['ACTIVE', 'INACTIVE', 'BLOCKED'];
const OWNERSHIP = ['FACTORY_OWNED', 'DISTRIBUTOR_OWNED'];
const driver = t.obj({ id: t.int, name: text, phone: text, licenseNumber: text, ownership: text, storeId: text,
    parentPartnerId: int, territories: nullable(t.arr(t.obj({ id: t.str, name: t.str }))), metadata: map, status: text,
    createdAt: stamp, updatedAt: stamp }, { required: ['id'] });
const driverBody = t.obj({ name: t.nonEmpty, phone: t.text({ pattern: '^\\d{10}$' }), licenseNumber: text,
    status: t.enum(...DRIVER_STATUS), ownership: t.enum(...OWNERSHIP) },
{ required: ['name', 'phone', 'licenseNumber', 'status', 'ownership'], closed: true });
const unlessAll = (values) => t.enum(...values);

const partner = t.obj({ id: t.int, name: text, phone: text, email: text, address: text, gstNumber: text,
    partnerType: text, creditLimit: nullable(t.numLike), crateLimit: int, status: text, ownershipModel: text,
    parentPartnerId: int, code: text, currentBalance: nullable(t.numLike), availableCredit: nullable(t.numLike),
    storeId: text, createdAt: stamp, updatedAt: stamp }, { required: ['id', 'name', 'partnerType', 'status'] });
const partnerBody = t.obj({
    name: t.nonEmpty, phone: t.str, email: text, address: t.str, gstNumber: text, partnerType: t.enum('FACTORY', 'DISTRIBUTOR', 'BOOTH', 'AGENT'),
    status: t.enum('ACTIVE', 'INACTIVE'), creditLimit: t.num, crateLimit: t.int, code: text,
    ownershipModel: t.enum('OWNED', 'DISTRIBUTOR_OWNED'), parentPartnerId: t.int, allowDriverManagement: t.bool,
    allowVehicleManagement: t.bool, crateLimitEnabled: t.bool,
}, { required: ['name', 'phone', 'email', 'address', 'gstNumber', 'partnerType', 'status', 'creditLimit', 'crateLimit', 'code'],
     closed: true });
const POLICY = { grnMode: t.enum('AUTO', 'MANUAL'), invoiceTiming: t.enum('IMMEDIATE', 'END_OF_DAY', 'WEEKLY', 'MONTHLY'),
    autoForceGrn: t.bool, autoForceInvoice: t.bool, canTransferToOtherPartners: t.bool, canCreateDemand: t.bool,
    allowDriverManagement: t.bool, allowVehicleManagement: t.bool, allowPartnerManagement: t.bool };
const policyOut = t.obj(Object.fromEntries(Object.entries(POLICY).map(([k, v]) => [k, nullable(v)])));
const policyBody = t.obj(POLICY, { required: Object.keys(POLICY), closed: true });
const assigned = t.obj({ productId: t.int, variantId: int, effectivePrice: num, stockQuantity: num }, { required: ['productId'] });
const pageOf = (item) => t.obj({ data: t.arr(item), currentPage: t.int, totalPages: t.int, total: t.int },
    { required: ['data', 'currentPage', 'totalPages'] });

module.exports = {
    'GET /api/distribution/getUserAccess': { op: 'getUserAccess', query: none, data: access },
    'GET /api/distribution/config/check': { op: 'checkMilkDistributionEnabled', query: none,
        data: t.obj({ enabled: t.bool }, { required: ['enabled'] }) },
    'GET /api/distribution/config': { op: 'getDistributionConfig', query: t.obj({ storeId: t.nonEmpty }, { closed: true }), data: config },
    'PUT /api/distribution/config': { op: 'updateDistributionConfig',
        body: t.obj({ storeId: t.nonEmpty, metadata: { ...metadata, minProperties: 1 } }, { required: ['storeId', 'metadata'], closed: true }),
        data: t.obj({ storeId: t.str, metadata }, { required: ['storeId', 'metadata'] }) },

    'GET /api/distribution/territories': { op: 'getTerritories', query: none, data: t.arr(territory) },
    'POST /api/distribution/territories': { op: 'createTerritory', body: territoryBody, data: territory },
    'PUT /api/distribution/territories/:id': { op: 'updateTerritory', body: territoryBody, data: territory },
    'DELETE /api/distribution/territories/:id': { op: 'deleteTerritory', query: none, data: t.null },

    'GET /api/distribution/routes': { op: 'getRoutes', query: t.obj({ shift: t.str, status: t.str }, { closed: true }),
        data: pageOf(route) },
    'GET /api/distribution/routes/:id': { op: 'getRouteById', query: none, data: route },
    'POST /api/distribution/routes': { op: 'createRoute', body: routeBody, data: route },
    'PUT /api/distribution/routes/:id': { op: 'updateRoute', body: routeBody, data: route },
    'GET /api/distribution/routes/:id/stops': { op: 'getRouteStops', query: none, data: t.arr(stop) },
    'POST /api/distribution/routes/:id/stops': { op: 'createRouteStop', body: stopCreate, data: stop },
    'PUT /api/distribution/routes/:id/stops/:stopId': { op: 'updateRouteStop', body: stopUpdate, data: stop },
    'DELETE /api/distribution/routes/:id/stops/:stopId': { op: 'deleteRouteStop', query: none, data: t.null },

    'GET /api/distribution/vehicles': { op: 'getVehicles',
        query: t.obj({ status: unlessAll(VEHICLE_STATUS), vehicleType: unlessAll(VEHICLE_TYPES) }, { closed: true }), data: pageOf(vehicle) },
    'GET /api/distribution/vehicles/:id': { op: 'getVehicleById', query: none, data: vehicle },
    'POST /api/distribution/vehicles': { op: 'createVehicle', body: vehicleBody, data: vehicle },
    'PUT /api/distribution/vehicles/:id': { op: 'updateVehicle', body: vehicleBody, data: vehicle },
    'GET /api/distribution/drivers/available': { op: 'getAvailableDrivers',
        query: t.obj({ date: t.date, shift: t.nonEmpty }, { required: ['date', 'shift'], closed: true }), data: t.arr(driver) },
    'GET /api/distribution/drivers': { op: 'getDrivers',
        query: t.obj({ status: unlessAll(DRIVER_STATUS), ownership: unlessAll(OWNERSHIP) }, { closed: true }), data: pageOf(driver) },
    'GET /api/distribution/drivers/:id': { op: 'getDriverById', query: none, data: driver },
    'POST /api/distribution/drivers': { op: 'createDriver', body: driverBody, data: driver },
    'PUT /api/distribution/drivers/:id': { op: 'updateDriver', body: driverBody, data: driver },

    'GET /api/distribution/partners': { op: 'getPartners',
        query: t.obj({ type: t.str, status: t.str, ownership: t.str, search: t.str, page: t.text({ pattern: '^[1-9]\\d*$' }),
            limit: t.enum('20'), includeBalance: t.enum('true') }, { required: ['page', 'limit', 'includeBalance'], closed: true }),
        data: pageOf(partner) },
    'GET /api/distribution/partners/:id': { op: 'getPartnerById', query: none, data: partner },
    'POST /api/distribution/partners': { op: 'createPartner', body: partnerBody, data: partner },
    'PUT /api/distribution/partners/:id': { op: 'updatePartner', body: partnerBody, data: partner },
    'DELETE /api/distribution/partners/:id': { op: 'deletePartner', query: none, data: t.null },
    'GET /api/distribution/partners/:id/credit': { op: 'getPartnerCreditInfo', query: storeQuery,
        data: t.obj({ creditLimit: t.num, currentBalance: t.num, availableCredit: t.num, creditLimitPercentage: t.num },
            { required: ['creditLimit', 'currentBalance', 'availableCredit', 'creditLimitPercentage'] }) },
    'GET /api/distribution/partners/:id/ledger': { op: 'getPartnerLedger',
        query: t.obj({ page: t.enum('1'), limit: t.enum('50') }, { required: ['page', 'limit'], closed: true }),
        data: t.obj({ entries: t.arr(t.obj({ entryType: t.str, direction: t.str, amount: t.num, balanceAfter: t.num, createdAt: t.str })),
            totalOutstanding: t.num }, { required: ['entries', 'totalOutstanding'] }) },
    'POST /api/distribution/partners/:id/ledger/payment': { op: 'recordPartnerLedgerPayment',
        body: t.obj({ amount: t.num, paymentMethod: t.nonEmpty, note: t.nonEmpty }, { required: ['amount'], closed: true }),
        data: t.obj({ currentBalance: t.num }, { required: ['currentBalance'] }) },
    'GET /api/distribution/partners/:id/history': { op: 'getPartnerHistory',
        query: t.obj({ limit: t.enum('50') }, { required: ['limit'], closed: true }),
        data: t.obj({ history: t.arr(t.obj({ type: t.str, createdAt: t.str })) }, { required: ['history'] }) },
    'GET /api/distribution/partners/:id/policy': { op: 'getPartnerPolicy', query: none, data: policyOut },
    'PUT /api/distribution/partners/:id/policy': { op: 'updatePartnerPolicy', body: policyBody, data: policyOut },
    'GET /api/distribution/partners/:id/products': { op: 'getPartnerProducts', query: none,
        data: t.obj({ items: t.arr(t.obj({ productId: t.int, variantId: int, effectivePrice: num, stockQuantity: num,
            product: t.obj({ id: t.int }, { required: ['id'] }), variant: nullable(t.obj({ id: t.int })) },
        { required: ['productId', 'product'] })) }, { required: ['items'] }) },
    'GET /api/distribution/partners/:id/assigned-products': { op: 'getPartnerAssignedProducts', query: none,
        data: t.obj({ assignedProducts: t.arr(assigned) }, { required: ['assignedProducts'] }) },
    'PUT /api/distribution/partners/:id/assigned-products': { op: 'updatePartnerAssignedProducts',
        body: t.obj({ assignedProducts: t.arr(t.obj({ productId: t.int, variantId: int, effectivePrice: num, stockQuantity: num },
            { required: ['productId'] })) }, { required: ['assignedProducts'], closed: true }),
        data: t.obj({ assignedProducts: t.arr(assigned) }, { required: ['assignedProducts'] }) },
};
