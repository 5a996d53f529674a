#include "milk/core/MilkDistributionRepo.h"
#include "core/Seam.h"

#include "core/Registry.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"

#include <QCoroNetworkReply>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>
#include <stdexcept>

namespace milk {

namespace {

using V = Verb;
using K = Keep;
using B = Body;
using F = Failure;

QString at(const QString &base, const char *suffix) { return base + QLatin1String(suffix); }

// The dispatch list's date family.
std::vector<Field> dateFamily(bool withDate)
{
    std::vector<Field> f{{"dateFilter", K::DateFilter}};
    if (withDate)
        f.push_back({"date", K::DateBound});
    f.push_back({"dateFrom", K::DateBound});
    f.push_back({"dateTo", K::DateBound});
    return f;
}

std::vector<Field> join(std::vector<Field> a, const std::vector<Field> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<Field> kPage{{"page", K::Always}, {"limit", K::Fixed, "20"}};

std::vector<Operation> table()
{
    using R = ApiRoutes;
    const std::vector<Field> exportQuery{{"storeId", K::Always},
                                         {"startDate", K::Given},
                                         {"endDate", K::Given},
                                         {"shift", K::UnlessAll},
                                         {"partnerType", K::UnlessAll}};
    return {
        // Access, module switch, configuration and the POS stock sync.
        {"getUserAccess", V::Get, R::getDistributionUserAccess, {}, B::None, {}, F::Shared},
        {"checkMilkDistributionEnabled", V::Get, R::checkDistributionConfig, {}, B::None, {}, F::Shared},
        {"getDistributionConfig", V::Get, R::getDistributionConfig, {{"storeId", K::NonEmpty}}, B::None, {}, F::Shared},
        {"updateDistributionConfig", V::Put, R::updateDistributionConfig, {}, B::Built,
         {{"storeId", K::Always}, {"metadata", K::Always}}, F::BodyMessage},
        {"reconcilePosSync", V::Post, R::reconcilePosSync, {}, B::Built,
         {{"storeId", K::Always}, {"tolerance", K::Given}, {"createAdjustments", K::Given}}, F::BodyMessage},
        {"backfillPosSync", V::Post, R::backfillPosSync, {}, B::Built, {{"storeId", K::Always}}, F::BodyMessage},

        // Masters: territories, routes and stops (shared message), vehicles and drivers (body message).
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

        // Partners (shared message), chains and pricing (body message).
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

        // Demands and subscriptions.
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

        // Returns, transfers, crates, batches and expiry (body message).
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

        // Goods receipts and disputes (body message).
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

        // Dispatches (shared), stops, deliveries and trips (body message), pickups (extracted message).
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

        // Dashboards, reports, leakage and the exports.
        {"getOwnerDashboard", V::Get, R::ownerDashboard,
         {{"storeId", K::Always},
          {"startDate", K::Given},
          {"endDate", K::Given},
          {"shift", K::Given},
          {"partnerType", K::Given},
          {"partnerIds", K::Repeated},
          {"routeIds", K::Repeated},
          {"productIds", K::Repeated}},
         B::None, {}, F::BodyMessage},
        {"getPartnerDashboard", V::Get, R::partnerDashboard,
         {{"storeId", K::Always}, {"partnerId", K::NonEmpty}, {"startDate", K::Given}, {"endDate", K::Given},
          {"shift", K::Given}},
         B::None, {}, F::Shared},
        {"exportOwnerDashboardPDF", V::Download, R::exportOwnerDashboardPdf, exportQuery, B::None, {}, F::Shared},
        {"exportOwnerDashboardCSV", V::Download, R::exportOwnerDashboardCsv, exportQuery, B::None, {}, F::Shared},
        {"exportOwnerDashboardExcel", V::Download, R::exportOwnerDashboardExcel, exportQuery, B::None, {}, F::Shared},
        {"getFactoryDashboardReport", V::Get, R::factoryReport,
         {{"storeId", K::Always}, {"startDate", K::Always}, {"endDate", K::Always}}, B::None, {}, F::BodyMessage},
        {"getPartnerDashboardReport", V::Get, R::partnerReport, {{"storeId", K::Always}, {"partnerId", K::Always}},
         B::None, {}, F::BodyMessage},
        {"getPartnerPerformanceReport", V::Get, R::partnerPerformanceReport,
         {{"storeId", K::Always}, {"startDate", K::Always}, {"endDate", K::Always}, {"partnerType", K::Given}},
         B::None, {}, F::BodyMessage},
        {"getLeakageReport", V::Get, R::leakageReport,
         {{"storeId", K::Always},
          {"startDate", K::Always},
          {"endDate", K::Always},
          {"routeId", K::Given},
          {"partnerId", K::Given}},
         B::None, {}, F::BodyMessage},
        {"getLeakageEvents", V::Get, R::getLeakageEvents,
         {{"status", K::Given},
          {"severity", K::Given},
          {"eventType", K::Given},
          {"startDate", K::Given},
          {"endDate", K::Given}},
         B::None, {}, F::BodyMessage},
        {"createLeakageEvent", V::Post, R::createLeakageEvent, {}, B::Caller, {}, F::BodyMessage},
        {"getLeakageAnalyticsDashboard", V::Get, R::leakageDashboard, {{"timePeriod", K::Always}}, B::None, {},
         F::BodyMessage},
        {"getLeakageTrends", V::Get, R::leakageTrends,
         {{"startDate", K::Always}, {"endDate", K::Always}, {"period", K::Given}}, B::None, {}, F::BodyMessage},
        {"getPredictiveInsights", V::Get, R::leakagePredictive, {}, B::None, {}, F::BodyMessage},
        {"getRootCauseAnalysis", V::Get, R::leakageRootCause, {{"scope", K::Given}}, B::None, {}, F::BodyMessage},
        {"generateLeakageReport", V::Post, R::generateLeakageReport, {}, B::Caller, {}, F::BodyMessage},
    };
}

bool given(const Json &args, const char *key)
{
    const auto it = args.find(key);
    return it != args.end() && !it->is_null();
}

// A value as it travels in a path or a query: texts as they are, whole numbers without a fraction.
QString wireText(const Json &v)
{
    if (v.is_string())
        return json::qs(v.get<std::string>());
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
            return QString::number(static_cast<qint64>(d));
    }
    if (v.is_null())
        return {};
    return json::textForm(v);
}

bool isZero(const Json &v)
{
    if (v.is_number())
        return v.get<double>() <= 0;
    return v.is_string() && (v.get<std::string>().empty() || v.get<std::string>() == "0");
}

// Whether a field is sent, given the arguments.
bool sends(const Field &f, const Json &args)
{
    const bool has = given(args, f.key);
    switch (f.keep) {
    case K::Given:
        return has;
    case K::UnlessAll:
        return has && wireText(args[f.key]) != QLatin1String("ALL");
    case K::NonEmpty:
    case K::DateFilter:
        return has && !wireText(args[f.key]).isEmpty();
    case K::NonZero:
        return has && !isZero(args[f.key]);
    case K::DateBound:
        return has && !(given(args, "dateFilter") && !wireText(args["dateFilter"]).isEmpty());
    case K::Repeated:
        return has && args[f.key].is_array() && !args[f.key].empty();
    case K::Always:
    case K::Fixed:
    case K::Joined:
        return true;
    }
    return false;
}

Json fixedValue(const Field &f)
{
    Json v = json::parse(QByteArray(f.fixed));
    return v.is_discarded() ? Json(std::string(f.fixed)) : v;
}

} // namespace

const std::vector<Operation> &operations()
{
    static const std::vector<Operation> rows = table();
    return rows;
}

const Operation *operation(const QString &name)
{
    for (const Operation &op : operations())
        if (name == QLatin1String(op.name))
            return &op;
    return nullptr;
}

Request buildRequest(const Operation &op, const Json &args)
{
    if (!args.is_object())
        throw std::invalid_argument("milk request arguments must be an object");
    Request r;
    r.verb = op.verb;
    r.path = op.path;
    for (const char *placeholder : {"id", "stopId", "partnerId"}) {
        const QString mark = QLatin1Char('<') + QLatin1String(placeholder) + QLatin1Char('>');
        if (!r.path.contains(mark))
            continue;
        if (!given(args, placeholder) || wireText(args[placeholder]).isEmpty())
            throw std::invalid_argument(std::string(op.name) + ": the path needs \"" + placeholder + "\"");
        r.path.replace(mark, QString::fromUtf8(QUrl::toPercentEncoding(wireText(args[placeholder]))));
    }
    for (const Field &f : op.query) {
        if (QLatin1String(f.key) == QLatin1String("*")) {
            // The caller's map unchanged.
            if (given(args, "query") && args["query"].is_object())
                for (const auto &[key, value] : args["query"].items())
                    if (!value.is_null())
                        r.query.emplace_back(json::qs(key), wireText(value));
            continue;
        }
        if (!sends(f, args))
            continue;
        const QString key = QString::fromLatin1(f.key);
        if (f.keep == K::Fixed) {
            r.query.emplace_back(key, wireText(fixedValue(f)));
        } else if (f.keep == K::Joined) {
            QStringList parts;
            if (given(args, f.key) && args[f.key].is_array())
                for (const Json &v : args[f.key])
                    parts << wireText(v);
            r.query.emplace_back(key, parts.join(QLatin1Char(',')));
        } else if (f.keep == K::Repeated) {
            for (const Json &v : args[f.key])
                r.query.emplace_back(key, wireText(v));
        } else {
            r.query.emplace_back(key, given(args, f.key) ? wireText(args[f.key]) : QString());
        }
    }
    switch (op.body) {
    case B::None:
        break;
    case B::Empty:
        r.body = Json::object();
        break;
    case B::Caller:
        r.body = given(args, "body") ? args["body"] : Json::object();
        break;
    case B::Built: {
        Json body = Json::object();
        for (const Field &f : op.bodyFields) {
            if (!sends(f, args))
                continue;
            body[f.key] = f.keep == K::Fixed ? fixedValue(f) : (given(args, f.key) ? args[f.key] : Json());
        }
        r.body = body;
        break;
    }
    }
    return r;
}

BaseResponse failureEnvelope(Failure rule, const RequestFailure &failure)
{
    BaseResponse r;
    r.status = false;
    r.httpStatus = failure.hasResponse ? std::optional<int>(failure.statusCode) : std::nullopt;
    const Json *body = failure.hasResponse && failure.bodyForm == RequestFailure::BodyForm::Json
                               && failure.jsonBody.is_object()
                           ? &failure.jsonBody
                           : nullptr;
    auto bodyMessage = [&]() -> std::optional<QString> {
        if (!body)
            return std::nullopt;
        const auto it = body->find("message");
        if (it == body->end() || it->is_null())
            return std::nullopt;
        return json::textForm(*it); // a list of validation errors reads as its JSON text
    };
    auto own = [&]() -> std::optional<QString> {
        if (failure.description.isEmpty())
            return std::nullopt;
        return failure.description;
    };
    switch (rule) {
    case F::Shared:
        r.message = requestErrorMessage(failure);
        break;
    case F::BodyMessage:
        r.message = bodyMessage() ? bodyMessage() : own();
        break;
    case F::Extracted:
        r.message = bodyMessage().value_or(own().value_or(QStringLiteral("Request failed")));
        break;
    case F::ErrorBody:
        if (body) {
            try {
                BaseResponse e = BaseResponse::fromJson(*body);
                e.httpStatus = r.httpStatus;
                return e;
            } catch (const std::exception &) {
                // Not an envelope: fall through to the message and the body as data.
            }
            r.data = *body;
        }
        r.message = bodyMessage() ? bodyMessage() : own();
        break;
    }
    return r;
}

} // namespace milk

// ---- the client ---------------------------------------------------------------------------------

namespace {
// The system's viewer unless a test replaces it.
Seam<bool(const QString &)> &fileOpener()
{
    static Seam<bool(const QString &)> opener = [] {
        Seam<bool(const QString &)> s("MilkDistributionRepo.fileOpener", SeamBase::Optional);
        s = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
        return s;
    }();
    return opener;
}

// encodeURIComponent: everything but letters, digits and - _ . ! ~ * ' ( ) is percent-encoded.
QString uriComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "-_.!~*'()"));
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(a.scheme() == QLatin1String("https") ? 443 : 80) == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}
} // namespace

MilkDistributionRepo::MilkDistributionRepo() = default;

void MilkDistributionRepo::setFileOpener(std::function<bool(const QString &)> opener)
{
    fileOpener() = std::move(opener);
}

QString MilkDistributionRepo::downloadsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Downloads");
}

QCoro::Task<BaseResponse> MilkDistributionRepo::call(QString name, Json args)
{
    const milk::Operation *op = milk::operation(name);
    if (!op || op->verb == milk::Verb::Download)
        throw std::invalid_argument("no milk operation named " + name.toStdString());
    const milk::Request req = milk::buildRequest(*op, args);
    // The registered HTTP service at the time of the call (a sign-out replaces it), else one of its own.
    std::unique_ptr<BaseService> own;
    BaseService *service = m_service ? m_service : Registry::instance().tryFind<BaseService>();
    if (!service) {
        own = std::make_unique<BaseService>();
        service = own.get();
    }
    const bool repeated = [&] {
        QSet<QString> seen;
        for (const auto &[k, v] : req.query)
            if (seen.contains(k))
                return true;
            else
                seen.insert(k);
        return false;
    }();
    QString path = req.path;
    QVariantMap query;
    if (repeated) {
        // A key sent once per value: the query goes into the path itself.
        QStringList pairs;
        for (const auto &[k, v] : req.query)
            pairs << uriComponent(k) + QLatin1Char('=') + uriComponent(v);
        path += QLatin1Char('?') + pairs.join(QLatin1Char('&'));
    } else {
        for (const auto &[k, v] : req.query)
            query.insert(k, v);
    }
    const bool access = name == QLatin1String("getUserAccess");
    try {
        HttpResponse answer;
        switch (req.verb) {
        case milk::Verb::Get:
            answer = co_await service->getData(path, true, query);
            break;
        case milk::Verb::Post:
            answer = co_await service->postData(*req.body, path, true);
            break;
        case milk::Verb::Put:
            answer = co_await service->putData(*req.body, path);
            break;
        case milk::Verb::Delete:
            answer = co_await service->deleteData(path);
            break;
        case milk::Verb::Download:
            break;
        }
        if (access) {
            qInfo().noquote() << "🔒 getUserAccess API Response:";
            qInfo().noquote() << "Status Code: " + QString::number(answer.statusCode);
        }
        co_return answer.envelope();
    } catch (const HttpError &e) {
        if (access)
            qInfo().noquote() << "❌ getUserAccess Error: " + QString::fromUtf8(e.what());
        if (name == QLatin1String("getTerritories"))
            qInfo().noquote() << "❌ getTerritories failed (HttpError):" << e.what();
        co_return milk::failureEnvelope(op->failure, e.failure());
    }
}

QCoro::Task<QString> MilkDistributionRepo::downloadFile(QString path, QString fileName, Progress progress,
                                                        std::vector<std::pair<QString, QString>> query)
{
    try {
        const QString token = SessionManager().getToken().value_or(QString());
        QString address = ApiRoutes::baseUrl() + path;
        if (!query.empty()) {
            QStringList pairs;
            for (const auto &[k, v] : query)
                pairs << uriComponent(k) + QLatin1Char('=') + uriComponent(v);
            address += QLatin1Char('?') + pairs.join(QLatin1Char('&'));
        }
        const QUrl url(address);
        const QString folder = downloadsFolder();
        if (!QDir().mkpath(folder))
            throw std::runtime_error("cannot create " + folder.toStdString());
        const QString target = folder + QLatin1Char('/') + fileName;

        // The coroutine resumes inside the reply's "finished": the manager (and with it the reply) goes
        // only after that signal has returned.
        auto *manager = new QNetworkAccessManager();
        const auto dropManager = qScopeGuard([manager] { manager->deleteLater(); });
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", ("Bearer " + token).toUtf8());
        request.setRawHeader("Accept", "*/*");
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        QNetworkReply *reply = manager->get(request);
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly)) {
            reply->abort();
            reply->deleteLater();
            throw std::runtime_error("cannot write " + target.toStdString());
        }
        bool crossOrigin = false;
        bool writeFailed = false;
        // The first bytes, kept to tell a JSON refusal sent with a 2xx from the file asked for.
        constexpr qsizetype kHead = 64 * 1024;
        QByteArray head;
        qint64 received = 0;
        QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, url, &crossOrigin](const QUrl &to) {
            if (sameOrigin(url, url.resolved(to))) {
                Q_EMIT reply->redirectAllowed();
            } else {
                crossOrigin = true;
                reply->abort();
            }
        });
        auto success = [reply] {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            return status >= 200 && status < 300;
        };
        QObject::connect(reply, &QIODevice::readyRead, reply, [&] {
            const QByteArray chunk = reply->readAll();
            received += chunk.size();
            if (head.size() < kHead)
                head += chunk.left(kHead - head.size());
            if (success() && file.write(chunk) != chunk.size())
                writeFailed = true;
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
            const QByteArray encoding = reply->rawHeader("Content-Encoding").toLower();
            const bool compressed = encoding.contains("gzip") || encoding.contains("deflate")
                                    || encoding.contains("compress");
            if (progress && total > 0 && !compressed && success())
                progress(double(received) / double(total));
        });
        co_await qCoro(reply).waitForFinished();
        const QByteArray rest = reply->readAll();
        // Nothing the reply still says may reach this frame's file and flags once the frame is gone.
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
        received += rest.size();
        if (head.size() < kHead)
            head += rest.left(kHead - head.size());
        const QNetworkReply::NetworkError error = reply->error();
        const QString errorText = reply->errorString();
        reply->deleteLater();
        if (crossOrigin)
            throw std::runtime_error("redirect to another origin refused");
        if (status < 200 || status >= 300)
            throw std::runtime_error("download failed with status " + std::to_string(status));
        if (error != QNetworkReply::NoError)
            throw std::runtime_error("download failed: " + errorText.toStdString());
        // A JSON answer is no file, whatever its status: its message says why (nothing is saved or opened).
        const QByteArray trimmedHead = head.trimmed();
        if (contentType.contains(QLatin1String("json"))
            || (received <= kHead && trimmedHead.startsWith('{') && trimmedHead.endsWith('}'))) {
            QString message;
            try {
                const Json body = json::parse(head);
                if (body.is_object() && body.contains("message") && body["message"].is_string())
                    message = json::qs(body["message"].get<std::string>());
            } catch (const std::exception &) {
            }
            throw std::runtime_error(message.isEmpty() ? std::string("the server sent no file") : message.toStdString());
        }
        if (!rest.isEmpty() && file.write(rest) != rest.size())
            writeFailed = true;
        if (writeFailed || !file.commit())
            throw std::runtime_error("cannot write " + target.toStdString());
        if (!fileOpener()(target))
            qInfo().noquote() << "Failed to open file: " + target;
        co_return target;
    } catch (const std::exception &e) {
        qInfo().noquote() << "Download Error: " + QString::fromUtf8(e.what());
        throw;
    }
}

QCoro::Task<std::optional<QString>> MilkDistributionRepo::exportOwnerDashboard(QString format, Json args,
                                                                               Progress progress)
{
    const QString f = format.toLower();
    const char *name = f == QLatin1String("excel") ? "exportOwnerDashboardExcel"
                       : f == QLatin1String("csv") ? "exportOwnerDashboardCSV"
                                                   : "exportOwnerDashboardPDF";
    const char *ending = f == QLatin1String("excel") ? ".xlsx" : f == QLatin1String("csv") ? ".csv" : ".pdf";
    const char *line = f == QLatin1String("excel") ? "Export Excel Error: "
                       : f == QLatin1String("csv") ? "Export CSV Error: "
                                                   : "Export PDF Error: ";
    try {
        const milk::Request req = milk::buildRequest(*milk::operation(QString::fromLatin1(name)), args);
        const QString file = QStringLiteral("owner-dashboard-") + QString::number(QDateTime::currentMSecsSinceEpoch())
                             + QLatin1String(ending);
        co_return co_await downloadFile(req.path, file, std::move(progress), req.query);
    } catch (const std::exception &e) {
        qInfo().noquote() << QLatin1String(line) + QString::fromUtf8(e.what());
        co_return std::nullopt;
    }
}
