// The REST calls of the demands and subscriptions: a row an operation,
// joined to the table of the module's client (core/MilkDistributionRepo).
// Demands and subscriptions.

#include "milk/core/MilkDistributionRepo.h"
#include "net/ApiRoutes.h"

namespace {

// The first column is the name the callers pass as a string, as DemandController does with
// "getDemands", so the compiler does not notice when a row and its callers drift apart.
std::vector<milk::Operation> demandCalls()
{
    using namespace milk::calls;
    using R = ApiRoutes;
    // Paths ending in "<id>" or holding it go with an "id" argument, as fetchDemand passes one.
    // The list and the summary share their partner, status, shift and date filters, but the list
    // adds the search and the paging. The history query carries a fixed limit of "50".
    return {
        {"getDemands", V::Get, R::getDemands,
         join(join({{"partnerId", K::Given}, {"status", K::Given}, {"shift", K::Given}}, dateFamily(false)),
              join({{"search", K::Given}}, kPage)),
         B::None, {}, F::Shared},
        {"getDemandsSummary", V::Get, R::demandSummary,
         join({{"partnerId", K::NonZero}, {"status", K::UnlessAll}, {"shift", K::UnlessAll}}, dateFamily(false)),
         B::None, {}, F::Shared},
        {"getDemandById", V::Get, at(R::getDemandById, "/<id>"), {}, B::None, {}, F::Shared},
        {"createDemand", V::Post, R::createDemand, {}, B::Caller, {}, F::ErrorBody},
        {"updateDemand", V::Put, at(R::updateDemand, "/<id>"), {}, B::Caller, {}, F::Shared},
        {"submitDemand", V::Put, at(R::submitDemand, "/<id>/submit"), {}, B::Empty, {}, F::Shared},
        {"approveDemand", V::Put, at(R::approveDemand, "/<id>/approve"), {}, B::Caller, {}, F::Shared},
        {"cancelDemand", V::Put, at(R::cancelDemand, "/<id>/cancel"), {}, B::Empty, {}, F::BodyMessage},
        {"deleteDemand", V::Delete, at(R::deleteDemand, "/<id>"), {}, B::None, {}, F::Shared},
        {"getSubscriptions", V::Get, R::getSubscriptions,
         join({{"customerType", K::Given}, {"status", K::Given}, {"frequency", K::Given}, {"productId", K::NonZero}},
              kPage),
         B::None, {}, F::BodyMessage},
        {"getSubscriptionById", V::Get, at(R::getSubscriptionById, "/<id>"), {}, B::None, {}, F::Shared},
        {"createSubscription", V::Post, R::createSubscription, {}, B::Caller, {}, F::Shared},
        {"activateSubscription", V::Put, at(R::activateSubscription, "/<id>/activate"), {}, B::Empty, {}, F::Shared},
        {"suspendSubscription", V::Put, at(R::suspendSubscription, "/<id>/suspend"), {}, B::Empty, {}, F::Shared},
        {"deleteSubscription", V::Delete, at(R::deleteSubscription, "/<id>"), {}, B::None, {}, F::Shared},
        {"getSubscriptionHistory", V::Get, at(R::getSubscriptionHistory, "/<id>/history"),
         {{"limit", K::Fixed, "50"}}, B::None, {}, F::Shared},
    };
}

// Constructing this object hands the rows over; no other code in the file refers to it, yet
// without it these operations would not join the table. It is built during static initialisation,
// whose order between source files C++ leaves open, and it receives the function rather than a
// finished list.
const milk::CallTable kDemandCalls(demandCalls);

} // namespace
