// The REST calls of the partners, the distributor chain and pricing: a row an operation,
// joined to the table of the module's client (core/MilkDistributionRepo).
// Partners (shared message), chains and pricing (body message).

#include "milk/core/MilkDistributionRepo.h"
#include "net/ApiRoutes.h"

namespace {

// The first text of a row is the name a caller hands to the repo, as PricingController does with
// "calculatePrice" and "getPricingPlans", so renaming a row needs the same change at its callers.
// After it come the verb, the route, the query keys, the kind of body, the body's own keys and the
// message form.
std::vector<milk::Operation> partnerCalls()
{
    using namespace milk::calls;
    using R = ApiRoutes;
    // The "/<id>" tail marks the routes that act on one record; the ledger read and the ledger
    // payment share R::partnerLedger and differ only in verb and tail. The query marks have to fit
    // the callers: "storeId" is K::Always for getPricingPlans, which PricingController does not
    // send without a store, but K::Given for getPricingPlanById, where it passes the store only
    // when one is selected. Only the ledger payment is B::Built, so its three body keys are listed
    // in its row.
    return {
        {"getPartners", V::Get, R::getPartners,
         join({{"type", K::Given}, {"status", K::Given}, {"ownership", K::Given}, {"search", K::Given}},
              join(kPage, {{"includeBalance", K::Fixed, "\"true\""}})),
         B::None, {}, F::Shared},
        {"getPartnerById", V::Get, at(R::getPartnerById, "/<id>"), {}, B::None, {}, F::Shared},
        {"createPartner", V::Post, R::createPartner, {}, B::Caller, {}, F::Shared},
        {"updatePartner", V::Put, at(R::updatePartner, "/<id>"), {}, B::Caller, {}, F::Shared},
        {"deletePartner", V::Delete, at(R::deletePartner, "/<id>"), {}, B::None, {}, F::Shared},
        {"getPartnerCreditInfo", V::Get, at(R::getPartnerCreditInfo, "/<id>/credit"), {{"storeId", K::Given}}, B::None,
         {}, F::Shared},
        {"getPartnerLedger", V::Get, at(R::partnerLedger, "/<id>/ledger"),
         {{"page", K::Fixed, "1"}, {"limit", K::Fixed, "50"}}, B::None, {}, F::Shared},
        {"recordPartnerLedgerPayment", V::Post, at(R::partnerLedger, "/<id>/ledger/payment"), {}, B::Built,
         {{"amount", K::Always}, {"paymentMethod", K::NonEmpty}, {"note", K::NonEmpty}}, F::Shared},
        {"getPartnerHistory", V::Get, at(R::getPartnerHistory, "/<id>/history"), {{"limit", K::Fixed, "50"}}, B::None,
         {}, F::Shared},
        {"getPartnerPolicy", V::Get, at(R::getPartnerPolicy, "/<id>/policy"), {}, B::None, {}, F::Shared},
        {"updatePartnerPolicy", V::Put, at(R::updatePartnerPolicy, "/<id>/policy"), {}, B::Caller, {}, F::Shared},
        {"getPartnerProducts", V::Get, at(R::getPartnerProducts, "/<id>/products"), {}, B::None, {}, F::Shared},
        {"getPartnerAssignedProducts", V::Get, at(R::getPartnerAssignedProducts, "/<id>/assigned-products"), {},
         B::None, {}, F::Shared},
        {"updatePartnerAssignedProducts", V::Put, at(R::updatePartnerAssignedProducts, "/<id>/assigned-products"), {},
         B::Caller, {}, F::Shared},
        {"getDistributorHierarchy", V::Get, R::chainHierarchy, {}, B::None, {}, F::BodyMessage},
        {"getChainPerformance", V::Get, R::chainPerformance, {{"startDate", K::Given}, {"endDate", K::Given}}, B::None,
         {}, F::BodyMessage},
        {"calculateCommissions", V::Post, R::calculateCommissions, {}, B::Caller, {}, F::BodyMessage},
        {"calculateProfitSharing", V::Post, R::calculateProfitSharing, {}, B::Caller, {}, F::BodyMessage},
        {"getPricingPlans", V::Get, R::getPricingPlans, {{"storeId", K::Always}, {"status", K::Given}}, B::None, {},
         F::BodyMessage},
        {"getPricingPlanById", V::Get, at(R::getPricingPlanById, "/<id>"), {{"storeId", K::Given}}, B::None, {},
         F::BodyMessage},
        {"createPricingPlan", V::Post, R::createPricingPlan, {}, B::Caller, {}, F::BodyMessage},
        {"updatePricingPlan", V::Put, at(R::updatePricingPlan, "/<id>"), {}, B::Caller, {}, F::BodyMessage},
        {"createPricingRule", V::Post, R::createPricingRule, {}, B::Caller, {}, F::BodyMessage},
        {"updatePricingRule", V::Put, at(R::updatePricingRule, "/<id>"), {}, B::Caller, {}, F::BodyMessage},
        {"calculatePrice", V::Post, R::calculatePrice, {}, B::Caller, {}, F::BodyMessage},
    };
}

// The constant sits in an unnamed namespace and nothing here refers to it: constructing it at
// program start is its whole use, so it must not be removed as unused. C++ leaves the order of
// such constructions between source files open, so another file's static initialiser cannot count
// on these rows being present.
const milk::CallTable kPartnerCalls(partnerCalls);

} // namespace
