/*
 * Makes sure the objects a milk feature needs are in the shared Registry, chosen by the name of a
 * binding operation. run() finds the name in table(), whose rows take their steps from steps(),
 * and carries those steps out in order, for nearly all rows after the repository and the access
 * controller. Most steps are safeFindOrPut, which keeps what is already registered, so features
 * can share a controller and a sequence can be repeated after a failure. The access controller
 * receives run() as a callback during static initialization, so it can start a binding by name.
 */
#include "milk/MilkBindings.h"

#include "core/Registry.h"
#include "milk/analytics/ComprehensiveDashboardController.h"
#include "milk/analytics/FactoryDashboardController.h"
#include "milk/analytics/Leakage.h"
#include "milk/analytics/PartnerDashboardController.h"
#include "milk/analytics/PartnerPerformanceController.h"
#include "milk/core/MilkMasterController.h"
#include "milk/core/MilkNotifications.h"
#include "milk/core/ShiftCutoff.h"
#include "milk/demands/Demands.h"
#include "milk/demands/Subscriptions.h"
#include "milk/dispatch/Dispatch.h"
#include "milk/dispatch/Pickup.h"
#include "milk/grn/GrnConfigController.h"
#include "milk/grn/GrnController.h"
#include "milk/grn/GrnDisputeController.h"
#include "milk/masters/DriverController.h"
#include "milk/masters/RouteController.h"
#include "milk/masters/TerritoryController.h"
#include "milk/masters/VehicleController.h"
#include "milk/partners/Chains.h"
#include "milk/partners/PartnerController.h"
#include "milk/partners/Pricing.h"
#include "milk/stock/CrateController.h"
#include "milk/stock/ExpiryController.h"
#include "milk/stock/MilkBatchController.h"
#include "milk/stock/ReturnsController.h"
#include "milk/stock/TransferController.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/UserAccess.h"

#include <QDebug>
#include <QHash>
#include <functional>
#include <typeinfo>
#include <vector>

namespace {

// Used for log text only: a class with a Qt meta-object gives its readable name, another one the
// typeid name, whose form depends on the compiler.
template <class T> const char *typeName()
{
    if constexpr (requires { T::staticMetaObject; })
        return T::staticMetaObject.className();
    else
        return typeid(T).name();
}

// The registered T, else a new one registered (removable); a failing look-up registers a new one.
template <class T> void safeFindOrPut()
{
    // All steps work on this one process-wide registry, which is how a controller put by one
    // feature is found by the next.
    Registry &r = Registry::instance();
    try {
        // The result of find is dropped on purpose: the call only proves that the registered T can
        // be obtained, and a throw from it leads to the replacement below.
        if (r.isRegistered<T>()) {
            r.find<T>();
            return;
        }
        // This stands inside the try as well, so a constructor that throws is tried once more in
        // the catch; a second throw leaves this function and reaches the caller.
        r.put(std::make_unique<T>());
    } catch (const std::exception &e) {
        qInfo().noquote() << "Error finding " + QLatin1String(typeName<T>()) + ", creating new instance: " + QString::fromUtf8(e.what());
        r.put(std::make_unique<T>());
    }
}

using Step = std::function<void()>;

// One row of the table: how a binding is found, how it is named in the log and what it registers.
struct Binding
{
    // The key run() compares exactly, case included; it must be unique, since the first match ends
    // the search.
    const char *name;
    // The feature as the log message of a failed first pass spells it; it plays no part in the
    // look-up.
    const char *words;
    // Run from first to last; a controller that another one looks up must come before it.
    std::vector<Step> steps;
    bool core = true; // runs the core dependencies first, with the error branch
};

// The controller steps of one feature.
std::vector<Step> steps(const char *feature)
{
    // Built once and then shared. The steps are only callables and hold no controller, so the same
    // list can be run again each time a screen is opened.
    static const QHash<QString, std::vector<Step>> built = {
        {QStringLiteral("ShiftCutoff"), {safeFindOrPut<ShiftCutoffController>}},
        {QStringLiteral("MilkNotifications"), {safeFindOrPut<MilkNotificationController>}},
        {QStringLiteral("Territory"), {safeFindOrPut<TerritoryController>}},
        {QStringLiteral("Routes"), {safeFindOrPut<TerritoryController>, safeFindOrPut<RouteController>}},
        {QStringLiteral("Vehicle"), {safeFindOrPut<VehicleController>}},
        {QStringLiteral("Driver"), {safeFindOrPut<DriverController>}},
        {QStringLiteral("Partner"), {safeFindOrPut<PartnerController>}},
        {QStringLiteral("PartnerDashboard"), {safeFindOrPut<PartnerController>, safeFindOrPut<PartnerDashboardController>}},
        // Dashboards and reports.
        {QStringLiteral("ComprehensiveDashboard"), {safeFindOrPut<ComprehensiveDashboardController>}},
        {QStringLiteral("FactoryDashboard"), {safeFindOrPut<FactoryDashboardController>}},
        {QStringLiteral("PartnerPerformance"), {safeFindOrPut<PartnerPerformanceController>}},
        // The table's six, then what the pickup and GRN screens of the same menu entries find.
        {QStringLiteral("Dispatch"),
         {safeFindOrPut<PartnerController>, safeFindOrPut<DemandController>, safeFindOrPut<RouteController>, safeFindOrPut<VehicleController>,
          safeFindOrPut<DriverController>, safeFindOrPut<DispatchController>, safeFindOrPut<GrnController>,
          safeFindOrPut<CrateController>, safeFindOrPut<PickupController>}},
        {QStringLiteral("Grn"), {safeFindOrPut<GrnController>, safeFindOrPut<GrnDisputeController>}},
        {QStringLiteral("GrnConfig"), {safeFindOrPut<GrnConfigController>}},
        {QStringLiteral("Pricing"), {safeFindOrPut<PartnerController>, safeFindOrPut<PricingController>}},
        // Returns, transfers, crates, batches and expiry.
        {QStringLiteral("Returns"),
         {safeFindOrPut<PartnerController>, safeFindOrPut<milk::MilkBatchController>, safeFindOrPut<ReturnsController>}},
        {QStringLiteral("Transfer"),
         {safeFindOrPut<PartnerController>, safeFindOrPut<milk::MilkBatchController>, safeFindOrPut<TransferController>}},
        {QStringLiteral("Crate"), {safeFindOrPut<CrateController>, safeFindOrPut<PartnerController>}},
        {QStringLiteral("Batches"), {safeFindOrPut<milk::MilkBatchController>}},
        {QStringLiteral("Expiry"), {safeFindOrPut<ExpiryController>}},
        // Demands, partners, pricing and subscriptions.
        {QStringLiteral("Demand"), {safeFindOrPut<PartnerController>, safeFindOrPut<DemandController>}},
        {QStringLiteral("Subscription"), {safeFindOrPut<PartnerController>, safeFindOrPut<SubscriptionController>}},
        // Leakage analytics and the distributor chain (the chain controller is built on first use, again
        // after its route removed it).
        {QStringLiteral("LeakageReport"), {safeFindOrPut<LeakageReportController>}},
        {QStringLiteral("Chain"), {[] { Registry::instance().lazyPut<ChainController>([] { return new ChainController; }, true); }}},
    };
    // An unknown feature gives an empty list without a message, so a misspelt key in table() would
    // leave a row that registers the core and nothing else.
    return built.value(QString::fromLatin1(feature));
}

// The single source for both run() and names(), built on the first call; a new binding needs a row
// here and its steps under the same feature key in steps().
const std::vector<Binding> &table()
{
    // The controllers of each feature, in construction order; features still to be built register the core.
    static const std::vector<Binding> rows = {
        {"initShiftCutoffBindings", "Shift Cutoff", steps("ShiftCutoff")},
        {"initMilkNotificationsBindings", "Milk Notifications", steps("MilkNotifications")},
        {"initTerritoryBindings", "Territory", steps("Territory")},
        {"initRoutesBindings", "Routes", steps("Routes")},
        {"initVehicleBindings", "Vehicle", steps("Vehicle")},
        {"initDriverBindings", "Driver", steps("Driver")},
        {"initPartnerBindings", "Partner", steps("Partner")},
        {"initPartnerPerformanceBindings", "Partner Performance", steps("PartnerPerformance")},
        {"initChainBindings", "Chain", steps("Chain"), false},
        {"initLeakageReportBindings", "Leakage Report", steps("LeakageReport")},
        {"initPartnerDashboardBindings", "Partner Dashboard", steps("PartnerDashboard")},
        {"initFactoryDashboardBindings", "Factory Dashboard", steps("FactoryDashboard")},
        {"initComprehensiveDashboardBindings", "Comprehensive Dashboard", steps("ComprehensiveDashboard")},
        {"initDispatchBindings", "Dispatch", steps("Dispatch")},
        {"initCrateBindings", "Crate", steps("Crate")},
        {"initExpiryBindings", "Expiry", steps("Expiry")},
        {"initReturnsBindings", "Returns", steps("Returns")},
        {"initPricingBindings", "Pricing", steps("Pricing")},
        {"initTransferBindings", "Transfer", steps("Transfer")},
        {"initGrnConfigBindings", "GRN Config", steps("GrnConfig")},
        {"initGrnBindings", "GRN", steps("Grn")},
        {"initBatchesBindings", "Batches", steps("Batches")},
        {"initSubscriptionBindings", "Subscription", steps("Subscription")},
        {"initDemandBindings", "Demand", steps("Demand")},
    };
    return rows;
}

// The access controller (core) runs the bindings by name through this table.
const bool kBindingRunnerSet = (UserAccessController::setBindingRunner(&MilkDistributionBindings::run), true);

} // namespace

namespace MilkDistributionBindings {

void initCoreDependencies()
{
    // safeFindOrPut has already tried each constructor twice when an exception arrives here, so
    // the catch is a last attempt that puts both objects directly; a throw from there goes on to
    // the caller.
    try {
        safeFindOrPut<MilkDistributionRepo>();
        safeFindOrPut<UserAccessController>();
    } catch (const std::exception &e) {
        qInfo().noquote() << "Error initializing core dependencies: " + QString::fromUtf8(e.what());
        Registry::instance().put(std::make_unique<MilkDistributionRepo>());
        Registry::instance().put(std::make_unique<UserAccessController>());
    }
}

bool run(const QString &name)
{
    for (const Binding &b : table()) {
        if (name != QLatin1String(b.name))
            continue;
        // Only the chain row takes this way: its step merely registers a factory, so neither the
        // core nor a second pass is run, and an exception would go straight to the caller.
        if (!b.core) {
            for (const Step &step : b.steps)
                step();
            return true;
        }
        try {
            initCoreDependencies();
            for (const Step &step : b.steps)
                step();
        } catch (const std::exception &e) {
            // The second pass starts again from the core because the first may have stopped
            // anywhere; steps that succeeded find their object and add nothing. For
            // initRoutesBindings with a failing RouteController, the territory controller is kept
            // and the route constructor is tried twice per pass, four times in all, before the
            // exception leaves run().
            qInfo().noquote() << "Error initializing " + QLatin1String(b.words) + " bindings: " + QString::fromUtf8(e.what());
            initCoreDependencies();
            for (const Step &step : b.steps)
                step();
        }
        return true;
    }
    // Reached only when no row has the name; nothing has been registered then, not even the core.
    return false;
}

// Copied from the same rows run() searches, so each name returned here is one it accepts.
QStringList names()
{
    QStringList out;
    for (const Binding &b : table())
        out << QString::fromLatin1(b.name);
    return out;
}

} // namespace MilkDistributionBindings
