#pragma once
// The milk master records and rules: territories (with their tree), routes and stops, vehicles and drivers,
// read from the server's answers. The controllers are `TerritoryController`, `RouteController`,
// `VehicleController` and `DriverController`, a file each, over the core's `MilkMasterController`.

#include "core/Json.h"

#include <QVariantMap>
#include <vector>

namespace milk {
// A territory record read leniently: the first value of another kind ends the reading, the fields read
// before it are kept.
Json readTerritory(const Json &json);
// The roots of the tree, each with "children" filled (only top-level records take part; an orphan is
// left out; a child listed before its parent is still attached).
Json buildTerritoryTree(const std::vector<Json> &territories);
} // namespace milk

namespace milk {
// A route or stop record normalised for the screens; raises JsonTypeError for a value of another kind.
Json readRoute(const Json &json);
Json readRouteStop(const Json &json);
} // namespace milk

namespace milk {
// A vehicle or driver as the lists and forms hold it: "id" an integer (a text read as one; 12.0 and "A12"
// none), texts text or missing, counts integers; JsonTypeError for a value of the wrong kind.
Json readVehicleRecord(const Json &json);
Json readDriverRecord(const Json &json);
} // namespace milk
