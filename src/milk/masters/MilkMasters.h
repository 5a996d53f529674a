#pragma once
// The milk master records and rules: territories (with their tree), routes and stops, vehicles, drivers and
// partners, read from the server's answers, and the partner form's bodies and checks. The controllers are
// `MilkMasterController` (their frame), `TerritoryController`, `RouteController`, `VehicleController`,
// `DriverController` and `PartnerController`, a file each.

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
// The partner record (raises JsonTypeError for a value of another kind).
Json readPartner(const Json &json);
// A vehicle or driver as the lists and forms hold it: "id" an integer (a text read as one; 12.0 and "A12"
// none), texts text or missing, counts integers; JsonTypeError for a value of the wrong kind.
Json readVehicleRecord(const Json &json);
Json readDriverRecord(const Json &json);
// The thirteen keys in order (null when empty), then "currentBalance" and "availableCredit" when set.
Json partnerToJson(const Json &partner);
// The nine policy keys: texts or null, flags or null (a flag written as text is refused with JsonTypeError);
// "canManagePartners" is read for a missing or null "allowPartnerManagement".
Json readPartnerPolicy(const Json &json);
Json partnerPolicyToJson(const Json &policy);
// The body a partner save sends: an agent holds no crates.
Json partnerBody(Json body);
// The partner form's body from its texts and choices ("name", "phone", "email", "address", "gstNumber",
// "partnerType", "status", "creditLimit", "crateLimit", "code", "ownershipModel", "parentPartnerId",
// "allowDriverManagement", "allowVehicleManagement"): trimmed texts, null for an empty optional text,
// numbers that do not read as 0, the booth keys only where they apply.
Json partnerFormBody(const QVariantMap &form);
// The form's refusals by field ("name", "phone", "address"); empty when the form may be saved.
QVariantMap partnerFormErrors(const QVariantMap &form);
// The policy body: the nine keys in order, each given or its default.
Json partnerPolicyBody(const QVariantMap &form);
// An assigned-product list without the entries of this product and variant (null matches null).
Json withoutAssigned(const Json &list, qint64 productId, const Json &variantId);
} // namespace milk
