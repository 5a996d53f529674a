// The REST calls of the goods receipts, their disputes and configuration: a row an operation,
// joined to the table of the module's client (core/MilkDistributionRepo).
// Goods receipts and disputes (body message).

#include "milk/core/MilkDistributionRepo.h"
#include "net/ApiRoutes.h"

namespace {

// Callers name an operation by the first string of its row: GrnController's act, for one, sends
// "sendGrnOtp", "receiveGrn", "autoReceiveGrn" or "forceGrn". Renaming a row therefore means
// changing its callers too. The receiving actions list no query parameters, so their store id
// travels in the body that act builds.
std::vector<milk::Operation> grnCalls()
{
    using namespace milk::calls;
    using R = ApiRoutes;
    // The lookup by pickup shares its route with the list and differs only in the query, which is
    // why grnIdByPickup reads the reply as a page and takes its first row.
    return {
        {"getGrns", V::Get, R::getGrns,
         join({{"storeId", K::Always},
               {"partnerId", K::Given},
               {"status", K::Given},
               {"mode", K::Given},
               {"startDate", K::Given},
               {"endDate", K::Given}},
              kPage),
         B::None, {}, F::BodyMessage},
        {"getGrnById", V::Get, at(R::getGrnById, "/<id>"), {{"storeId", K::NonEmpty}}, B::None, {}, F::BodyMessage},
        {"getGrnByPickupId", V::Get, R::getGrns, {{"pickupId", K::Always}, {"storeId", K::Given}}, B::None, {},
         F::BodyMessage},
        {"receiveGrn", V::Post, at(R::receiveGrn, "/<id>/receive"), {}, B::Caller, {}, F::BodyMessage},
        {"autoReceiveGrn", V::Post, at(R::autoReceiveGrn, "/<id>/auto-receive"), {}, B::Caller, {}, F::BodyMessage},
        {"sendGrnOtp", V::Post, at(R::sendGrnOtp, "/<id>/otp/send"), {}, B::Caller, {}, F::BodyMessage},
        {"forceGrn", V::Put, at(R::forceGrn, "/<id>/force"), {}, B::Caller, {}, F::BodyMessage},
        {"raiseDispute", V::Post, at(R::raiseDispute, "/<id>/dispute"), {}, B::Caller, {}, F::BodyMessage},
        {"getDispute", V::Get, at(R::getDispute, "/<id>/dispute"), {}, B::None, {}, F::BodyMessage},
        {"resolveDispute", V::Put, at(R::resolveOrReopenDispute, "/<id>/dispute/resolve"), {}, B::Caller, {},
         F::BodyMessage},
        {"reopenDispute", V::Put, at(R::resolveOrReopenDispute, "/<id>/dispute/reopen"), {}, B::Built,
         {{"storeId", K::NonEmpty}}, F::BodyMessage},
        {"getGrnConfig", V::Get, R::getGrnConfig, {{"storeId", K::Given}}, B::None, {}, F::BodyMessage},
        {"updateGrnConfig", V::Put, R::updateGrnConfig, {}, B::Caller, {}, F::BodyMessage},
    };
}

// No other line names this object: constructing it at program start is what hands grnCalls over.
// With internal linkage throughout, the object file must be linked in for its own sake.
const milk::CallTable kGrnCalls(grnCalls);

} // namespace
