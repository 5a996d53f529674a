// The REST calls of the returns, transfers, crates, batches and expiry: a row an operation,
// joined to the table of the module's client (core/MilkDistributionRepo).
// Returns, transfers, crates, batches and expiry (body message).

#include "milk/core/MilkDistributionRepo.h"
#include "net/ApiRoutes.h"

namespace {

// Ties each operation name the controllers pass to call or send to its HTTP verb, route, query
// parameters and body. The names are plain text, so the compiler does not notice when the two
// sides differ: a name renamed here must be renamed at its callers too, such as the table in
// TransferController::runAction.
std::vector<milk::Operation> stockCalls()
{
    using namespace milk::calls;
    using R = ApiRoutes;
    // The values of a row are positional: name, verb, path, query keys, kind of body, body fields,
    // message form. A <id> in a path stands for the caller's "id" argument, so cancelTransfer with
    // id 42 is a PUT ending in /42/cancel. Rows marked B::Caller go with a ready "body" argument,
    // as createTransfer and runAction pass; receiveCrateStock is the one row that lists its body
    // fields here. The getTransfers row names the keys the transfer list's loader fills, so a
    // filter added there needs its key here as well.
    return {
        {"getReturns", V::Get, R::getReturns, {{"*", K::Given}}, B::None, {}, F::BodyMessage},
        {"getReturnById", V::Get, at(R::getReturnById, "/<id>"), {{"*", K::Given}}, B::None, {}, F::BodyMessage},
        {"requestReturn", V::Post, R::requestReturn, {}, B::Caller, {}, F::BodyMessage},
        {"approveReturn", V::Put, at(R::approveReturn, "/<id>/approve"), {}, B::Caller, {}, F::BodyMessage},
        {"rejectReturn", V::Put, at(R::rejectReturn, "/<id>/reject"), {}, B::Caller, {}, F::BodyMessage},
        {"updateReturnTransit", V::Put, at(R::updateReturnTransit, "/<id>/update-transit"), {}, B::Caller, {},
         F::BodyMessage},
        {"arriveReturn", V::Post, at(R::arriveReturn, "/<id>/arrive"), {}, B::Caller, {}, F::BodyMessage},
        {"qcReturn", V::Post, at(R::qcReturn, "/<id>/qc"), {}, B::Caller, {}, F::BodyMessage},
        {"closeReturn", V::Put, at(R::closeReturn, "/<id>/close"), {}, B::Caller, {}, F::BodyMessage},
        {"getTransfers", V::Get, R::getTransfers,
         join({{"storeId", K::Always},
               {"senderPartnerId", K::Given},
               {"recipientPartnerId", K::Given},
               {"status", K::Given},
               {"pricingMode", K::Given}},
              kPage),
         B::None, {}, F::BodyMessage},
        {"getTransferById", V::Get, at(R::getTransferById, "/<id>"), {{"storeId", K::Given}}, B::None, {},
         F::BodyMessage},
        {"createTransfer", V::Post, R::createTransfer, {}, B::Caller, {}, F::BodyMessage},
        {"approveTransfer", V::Put, at(R::approveTransfer, "/<id>/approve"), {}, B::Caller, {}, F::BodyMessage},
        {"rejectTransfer", V::Put, at(R::rejectTransfer, "/<id>/reject"), {}, B::Caller, {}, F::BodyMessage},
        {"executeTransfer", V::Put, at(R::executeTransfer, "/<id>/transfer"), {}, B::Caller, {}, F::BodyMessage},
        {"cancelTransfer", V::Put, at(R::cancelTransfer, "/<id>/cancel"), {}, B::Caller, {}, F::BodyMessage},
        {"getCratePolicy", V::Get, R::getCratePolicy, {}, B::None, {}, F::BodyMessage},
        {"updateCratePolicy", V::Put, R::updateCratePolicy, {}, B::Caller, {}, F::BodyMessage},
        {"getCrateLedger", V::Get, at(R::getCrateLedger, "/<partnerId>"), {}, B::None, {}, F::BodyMessage},
        {"getCrateTransactions", V::Get, R::getCrateTransactions, {{"partnerId", K::Given}}, B::None, {},
         F::BodyMessage},
        {"createCrateTransaction", V::Post, R::createCrateTransaction, {}, B::Caller, {}, F::BodyMessage},
        {"getCrateAging", V::Get, R::crateAging, {{"autoChargeEligible", K::Given}}, B::None, {}, F::BodyMessage},
        {"getCratePendingBatch", V::Get, R::pendingCrates, {{"partnerIds", K::Joined}}, B::None, {}, F::BodyMessage},
        {"getCrateInventory", V::Get, R::crateInventory, {}, B::None, {}, F::BodyMessage},
        {"receiveCrateStock", V::Post, R::receiveCrateInventory, {}, B::Built,
         {{"quantity", K::Always}, {"reason", K::NonEmpty}}, F::BodyMessage},
        {"getMilkBatches", V::Get, R::getMilkBatches,
         {{"storeId", K::Given}, {"status", K::UnlessAll}, {"productId", K::Given}, {"variantId", K::Given}}, B::None,
         {}, F::BodyMessage},
        {"getMilkBatchById", V::Get, at(R::getMilkBatchById, "/<id>"), {}, B::None, {}, F::BodyMessage},
        {"createMilkBatch", V::Post, R::createMilkBatch, {}, B::Caller, {}, F::BodyMessage},
        {"updateMilkBatch", V::Put, at(R::updateMilkBatch, "/<id>"), {}, B::Caller, {}, F::BodyMessage},
        {"deleteMilkBatch", V::Delete, at(R::deleteMilkBatch, "/<id>"), {}, B::None, {}, F::BodyMessage},
        {"getNearExpiry", V::Get, R::nearExpiry, {{"hours", K::Always}}, B::None, {}, F::BodyMessage},
        {"getWastage", V::Get, R::recordWastage, {}, B::None, {}, F::BodyMessage},
    };
}

// Nothing in this file uses the constant by name; constructing it is what hands stockCalls to the
// call table. It receives the function itself, not a finished list. Removing it as unused would
// leave the operations above out of the client's table, although the callers would still compile.
const milk::CallTable kStockCalls(stockCalls);

} // namespace
