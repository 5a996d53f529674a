// The REST calls of the masters: a row an operation,
// joined to the table of the module's client (core/MilkDistributionRepo).
// Masters: territories, routes and stops (shared message), vehicles and drivers (body message).

#include "milk/core/MilkDistributionRepo.h"
#include "net/ApiRoutes.h"

namespace {

// Builds the rows that describe the REST operations of the masters. The first text is the key that
// the driver and route controllers pass to send(), write(), writeOnce() or fetchPage(), so
// renaming a row needs the same change at its caller. Names in angle brackets match argument keys:
// RouteController::deleteRouteStop() supplies "id" and "stopId" for the two placeholders of its
// path, and the rows marked B::Caller that those controllers use pair with calls that supply a
// "body".
std::vector<milk::Operation> masterCalls()
{
    using namespace milk::calls;
    using R = ApiRoutes;
    // Rows are filled by position, so a new one must keep the order of name, verb, path, query
    // keys and the rest. The query keys of getDrivers, "status" and "ownership", are the ones
    // DriverController's loader puts in its arguments.
    return {
        {"getTerritories", V::Get, R::getTerritories, {}, B::None, {}, F::Shared},
        {"createTerritory", V::Post, R::createTerritory, {}, B::Caller, {}, F::Shared},
        {"updateTerritory", V::Put, at(R::updateTerritory, "/<id>"), {}, B::Caller, {}, F::Shared},
        {"deleteTerritory", V::Delete, at(R::deleteTerritory, "/<id>"), {}, B::None, {}, F::Shared},
        {"getRoutes", V::Get, R::getRoutes, {{"shift", K::Given}, {"status", K::Given}}, B::None, {}, F::Shared},
        {"getRouteById", V::Get, at(R::getRouteById, "/<id>"), {}, B::None, {}, F::Shared},
        {"createRoute", V::Post, R::createRoute, {}, B::Caller, {}, F::Shared},
        {"updateRoute", V::Put, at(R::updateRoute, "/<id>"), {}, B::Caller, {}, F::Shared},
        {"getRouteStops", V::Get, at(R::getRouteStops, "/<id>/stops"), {}, B::None, {}, F::Shared},
        {"createRouteStop", V::Post, at(R::createRouteStop, "/<id>/stops"), {}, B::Caller, {}, F::Shared},
        {"updateRouteStop", V::Put, at(R::updateRouteStop, "/<id>/stops/<stopId>"), {}, B::Caller, {}, F::Shared},
        {"deleteRouteStop", V::Delete, at(R::deleteRouteStop, "/<id>/stops/<stopId>"), {}, B::None, {}, F::Shared},
        {"getVehicles", V::Get, R::getVehicles, {{"status", K::UnlessAll}, {"vehicleType", K::UnlessAll}}, B::None, {},
         F::BodyMessage},
        {"getVehicleById", V::Get, at(R::getVehicleById, "/<id>"), {}, B::None, {}, F::BodyMessage},
        {"createVehicle", V::Post, R::createVehicle, {}, B::Caller, {}, F::BodyMessage},
        {"updateVehicle", V::Put, at(R::updateVehicle, "/<id>"), {}, B::Caller, {}, F::BodyMessage},
        {"getDrivers", V::Get, R::getDrivers, {{"status", K::UnlessAll}, {"ownership", K::UnlessAll}}, B::None, {},
         F::BodyMessage},
        {"getDriverById", V::Get, at(R::getDriverById, "/<id>"), {}, B::None, {}, F::BodyMessage},
        {"createDriver", V::Post, R::createDriver, {}, B::Caller, {}, F::BodyMessage},
        {"updateDriver", V::Put, at(R::updateDriver, "/<id>"), {}, B::Caller, {}, F::BodyMessage},
        {"getAvailableDrivers", V::Get, R::availableDrivers, {{"date", K::Always}, {"shift", K::Always}}, B::None, {},
         F::BodyMessage},
    };
}

// Handed the function itself, not a finished list; this file-local object exists for the effect of
// its construction.
const milk::CallTable kMasterCalls(masterCalls);

} // namespace
