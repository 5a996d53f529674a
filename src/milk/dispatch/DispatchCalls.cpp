// The REST calls of the dispatches, stops, deliveries, pickups and trips: a row an operation,
// joined to the table of the module's client (core/MilkDistributionRepo).
// Dispatches (shared), stops, deliveries and trips (body message), pickups (extracted message).

#include "milk/core/MilkDistributionRepo.h"
#include "net/ApiRoutes.h"

namespace {

// Builds the rows that let callers name an operation by its text and hand over plain arguments. A
// row gives the name, verb, route, query fields, kind of body, body fields and the form in which
// the answer is read. DispatchController passes these names as strings, such as "getDeliveries",
// so a renamed row has to be renamed there too or the call no longer finds it. The argument names
// are shared in the same way: act() fills "partnerId", "storeId", "items" and "body" for the rows
// below.
std::vector<milk::Operation> dispatchCalls()
{
    using namespace milk::calls;
    using R = ApiRoutes;
    // The stop operations hang off the dispatch's own route: the id in the path is the dispatch's,
    // and the stop is told by partnerId and storeId in the body. The delivery operations carry the
    // delivery's id in the path instead. Body fields are listed just for the B::Built rows; for
    // B::Caller the controller supplies the finished object under "body". displayOnUi has its
    // value in the row, so callers do not pass it. The summary's date fields differ from the
    // list's, which matches listArgs(false) leaving "date" out.
    return {
        {"getDispatchesSummary", V::Get, R::dispatchSummary,
         join({{"status", K::UnlessAll}, {"shift", K::UnlessAll}}, dateFamily(false)), B::None, {}, F::Shared},
        {"getDispatches", V::Get, R::getDispatches,
         join({{"status", K::UnlessAll}, {"shift", K::UnlessAll}}, dateFamily(true)), B::None, {}, F::Shared},
        {"getDispatchById", V::Get, at(R::getDispatchById, "/<id>"), {}, B::None, {}, F::Shared},
        {"getAvailableDispatchDemands", V::Get, R::availableDemands,
         {{"routeId", K::Always}, {"date", K::Always}, {"shift", K::Always}}, B::None, {}, F::Shared},
        {"createDispatch", V::Post, R::createDispatch, {}, B::Caller, {}, F::Shared},
        {"startDispatchTrip", V::Put, at(R::startDispatchTrip, "/<id>/start"), {}, B::Caller, {}, F::Shared},
        {"completeDispatchTrip", V::Put, at(R::completeDispatchTrip, "/<id>/complete"), {}, B::Caller, {}, F::Shared},
        {"cancelDispatch", V::Put, at(R::cancelDispatch, "/<id>/cancel"), {}, B::Empty, {}, F::Shared},
        {"deleteDispatch", V::Delete, at(R::deleteDispatch, "/<id>"), {}, B::None, {}, F::Shared},
        {"optimizeRoute", V::Post, at(R::optimizeDispatchRoute, "/<id>/optimize"), {}, B::Empty, {}, F::Shared},
        {"arriveStop", V::Put, at(R::getDispatchById, "/<id>/stops/arrive"), {}, B::Built,
         {{"partnerId", K::Always}, {"storeId", K::Given}}, F::BodyMessage},
        {"deliverStop", V::Post, at(R::getDispatchById, "/<id>/stops/deliver"), {}, B::Built,
         {{"partnerId", K::Always}, {"items", K::Always}, {"cratesReturned", K::NonZero}, {"storeId", K::Given}},
         F::BodyMessage},
        {"failedStop", V::Post, at(R::getDispatchById, "/<id>/stops/failed"), {}, B::Built,
         {{"partnerId", K::Always}, {"failureReason", K::Always}, {"storeId", K::Given}}, F::BodyMessage},
        {"sendStopOtp", V::Post, at(R::getDispatchById, "/<id>/stops/otp/send"), {}, B::Built,
         {{"partnerId", K::Always}, {"displayOnUi", K::Fixed, "true"}, {"storeId", K::Given}}, F::BodyMessage},
        {"getDeliveries", V::Get, R::getDeliveries, {{"dispatchId", K::Always}}, B::None, {}, F::BodyMessage},
        {"arriveDelivery", V::Put, at(R::markDeliveryArrival, "/<id>/arrive"), {}, B::Empty, {}, F::BodyMessage},
        {"deliverDelivery", V::Put, at(R::markDelivered, "/<id>/deliver"), {}, B::Caller, {}, F::BodyMessage},
        {"sendDeliveryPodOtp", V::Post, at(R::deliveryPodSendOtp, "/<id>/pod/otp/send"), {}, B::Built,
         {{"displayOnUi", K::Fixed, "true"}}, F::BodyMessage},
        {"recordCashForDelivery", V::Post, at(R::recordCash, "/<id>/cash"), {}, B::Caller, {}, F::BodyMessage},
        {"getPickups", V::Get, R::getPickups,
         {{"dispatchId", K::Given}, {"partnerId", K::Given}, {"status", K::UnlessAll}, {"date", K::Given}}, B::None, {},
         F::Extracted},
        {"getPickupQueue", V::Get, R::pickupQueue,
         {{"date", K::Given}, {"status", K::UnlessAll}, {"search", K::Given}}, B::None, {}, F::Extracted},
        {"acknowledgePickup", V::Post, R::acknowledgePickup, {}, B::Caller, {}, F::Extracted},
        {"verifyPickup", V::Put, at(R::verifyPickup, "/<id>/verify"), {}, B::Caller, {}, F::Extracted},
        {"recordGatePayment", V::Post, at(R::recordGatePayment, "/<id>/payment"), {}, B::Caller, {}, F::Extracted},
        {"getTripDetails", V::Get, at(R::getTripDetails, "/<id>/details"), {}, B::None, {}, F::BodyMessage},
        {"processSettlement", V::Post, at(R::processSettlement, "/<id>/settle"), {}, B::Caller, {}, F::BodyMessage},
        {"closeTrip", V::Put, at(R::closeTrip, "/<id>/close"), {}, B::Caller, {}, F::BodyMessage},
        {"getCashReconciliationReport", V::Get, R::cashReconciliationReport,
         {{"startDate", K::Always}, {"endDate", K::Always}}, B::None, {}, F::BodyMessage},
    };
}

// The constant is given the function itself, not a finished vector. Nothing else here uses its
// name: the rows reach the client's table through its construction, so removing it as idle would
// take the operations above away.
const milk::CallTable kDispatchCalls(dispatchCalls);

} // namespace
