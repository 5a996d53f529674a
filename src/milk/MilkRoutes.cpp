/*
 * Turns constant tables into what the module hands to the shell: guarded routes with their
 * screens, and named pages for the menu. routes() walks the route table, lets admits() pick an
 * audience by looking the path up in the open, agent and partner lists, and attaches the matching
 * guard and a deferred binding call. shellPages() converts the page table and adds neither guard
 * nor binding. The tables are joined by plain strings, so a route has to be spelled identically in
 * the route table and in the access lists. Nothing is kept between calls except the constant
 * tables.
 */
#include "milk/MilkRoutes.h"

#include "milk/core/MilkRouteGuard.h"
#include "milk/MilkBindings.h"

#include <map>
#include <memory>

namespace {
// The prefix ends in a slash, so the file is given relative to it and without a leading slash:
// "grn/qml/GrnsListScreen.qml" is simply appended. Nothing checks here that the resource exists,
// so a mistyped path still compiles and yields a URL.
QUrl screen(const char *file) { return QUrl(QString::fromUtf8("qrc:/Kiravo/milk/") + QLatin1String(file)); }

// One line of the route table. The members are plain pointers that own nothing; they stay valid
// because the table is filled from string literals. The order of the members matters, as the rows
// are brace-initialised by position and all three have the same type, so a swap would compile.
struct Row
{
    // The full path, and also the key that admits() looks up in the access lists.
    const char *route;
    const char *file;
    // Name passed to MilkDistributionBindings::run when the entry's callback is called. It is
    // text, not a function reference, so the compiler does not catch a misspelling.
    const char *binding;
};

// The milk routes built so far, each with its screen and its feature's binding.
const std::vector<Row> &rows()
{
    // Built on the first call and then shared by reference. Several routes may use one screen:
    // vehicles/create and vehicles/edit both open VehicleFormScreen, and grns/detail and
    // grns/factory/detail both open GrnDetailScreen. Access still follows the path and not the
    // screen, so of those two grns/detail is in the partner and agent lists while
    // grns/factory/detail is in none. A new row that is added to no access list gets the Factory
    // guard.
    static const std::vector<Row> list = {
        {"/milkDistribution/territories/tree", "masters/qml/TerritoryTreeScreen.qml", "initTerritoryBindings"},
        {"/milkDistribution/territories/create", "masters/qml/TerritoryFormScreen.qml", "initTerritoryBindings"},
        {"/milkDistribution/routes/list", "masters/qml/RoutesListScreen.qml", "initRoutesBindings"},
        {"/milkDistribution/routes/create", "masters/qml/RouteFormScreen.qml", "initRoutesBindings"},
        {"/milkDistribution/routes/stops", "masters/qml/RouteStopsScreen.qml", "initRoutesBindings"},
        {"/milkDistribution/config/shift-cutoffs", "core/qml/ShiftCutoffSettingsScreen.qml", "initShiftCutoffBindings"},
        {"/milkDistribution/notifications", "core/qml/MilkNotificationsScreen.qml", "initMilkNotificationsBindings"},
        {"/milkDistribution/vehicles/list", "masters/qml/VehiclesListScreen.qml", "initVehicleBindings"},
        {"/milkDistribution/vehicles/create", "masters/qml/VehicleFormScreen.qml", "initVehicleBindings"},
        {"/milkDistribution/vehicles/edit", "masters/qml/VehicleFormScreen.qml", "initVehicleBindings"},
        {"/milkDistribution/drivers/list", "masters/qml/DriversListScreen.qml", "initDriverBindings"},
        {"/milkDistribution/drivers/create", "masters/qml/DriverFormScreen.qml", "initDriverBindings"},
        {"/milkDistribution/drivers/edit", "masters/qml/DriverFormScreen.qml", "initDriverBindings"},
        // Returns, transfers, crates, batches and expiry.
        {"/milkDistribution/returns/list", "stock/qml/ReturnsListScreen.qml", "initReturnsBindings"},
        {"/milkDistribution/returns/request", "stock/qml/ReturnRequestScreen.qml", "initReturnsBindings"},
        {"/milkDistribution/returns/detail", "stock/qml/ReturnDetailScreen.qml", "initReturnsBindings"},
        {"/milkDistribution/returns/qc", "stock/qml/ReturnQcScreen.qml", "initReturnsBindings"},
        {"/milkDistribution/transfers/list", "stock/qml/TransfersListScreen.qml", "initTransferBindings"},
        {"/milkDistribution/transfers/create", "stock/qml/TransferCreateScreen.qml", "initTransferBindings"},
        {"/milkDistribution/transfers/detail", "stock/qml/TransferDetailScreen.qml", "initTransferBindings"},
        {"/milkDistribution/crates/dashboard", "stock/qml/CrateDashboardScreen.qml", "initCrateBindings"},
        {"/milkDistribution/crates/policy", "stock/qml/CratePolicyScreen.qml", "initCrateBindings"},
        {"/milkDistribution/crates/transaction", "stock/qml/CrateTransactionFormScreen.qml", "initCrateBindings"},
        {"/milkDistribution/crates/ledger", "stock/qml/CrateLedgerScreen.qml", "initCrateBindings"},
        {"/milkDistribution/crates/aging", "stock/qml/CrateAgingReportScreen.qml", "initCrateBindings"},
        {"/milkDistribution/batches/list", "stock/qml/BatchesListScreen.qml", "initBatchesBindings"},
        {"/milkDistribution/batches/detail", "stock/qml/BatchDetailScreen.qml", "initBatchesBindings"},
        {"/milkDistribution/batches/create", "stock/qml/BatchFormScreen.qml", "initBatchesBindings"},
        {"/milkDistribution/batches/edit", "stock/qml/BatchFormScreen.qml", "initBatchesBindings"},
        {"/milkDistribution/expiry/alerts", "stock/qml/NearExpiryScreen.qml", "initExpiryBindings"},
        {"/milkDistribution/expiry/wastage", "stock/qml/WastageScreen.qml", "initExpiryBindings"},
        // Dispatches, trips and goods receipts.
        {"/milkDistribution/dispatches/list", "dispatch/qml/DispatchesListScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/dispatches/create", "dispatch/qml/DispatchCreateScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/dispatches/detail", "dispatch/qml/DispatchDetailScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/trips/close", "dispatch/qml/TripCloseScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/trips/settlement", "dispatch/qml/DriverSettlementScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/trips/cash/collection", "dispatch/qml/CashCollectionScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/dispatches/optimize", "dispatch/qml/RouteOptimizationScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/trips/closure/dashboard", "dispatch/qml/TripClosureDashboardScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/trips/cash/report", "dispatch/qml/CashReconciliationReportScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/pickups/queue", "dispatch/qml/PickupQueueScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/pickups/list", "dispatch/qml/PickupsListScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/pickups/acknowledge", "dispatch/qml/PickupAcknowledgeScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/grns/list", "grn/qml/GrnsListScreen.qml", "initGrnBindings"},
        {"/milkDistribution/grns/management", "grn/qml/GrnManagementScreen.qml", "initGrnBindings"},
        {"/milkDistribution/grns/detail", "grn/qml/GrnDetailScreen.qml", "initGrnBindings"},
        {"/milkDistribution/grns/factory/detail", "grn/qml/GrnDetailScreen.qml", "initGrnBindings"},
        {"/milkDistribution/grns/receive", "grn/qml/GrnReceiveScreen.qml", "initGrnBindings"},
        {"/milkDistribution/grns/dispute/raise", "grn/qml/DisputeRaiseScreen.qml", "initGrnBindings"},
        {"/milkDistribution/grns/dispute/resolve", "grn/qml/DisputeResolutionScreen.qml", "initGrnBindings"},
        {"/milkDistribution/grns/config", "grn/qml/GrnConfigScreen.qml", "initGrnConfigBindings"},
        // Demands, partners, pricing and subscriptions.
        {"/milkDistribution/demands/list", "demands/qml/DemandsListScreen.qml", "initDemandBindings"},
        {"/milkDistribution/demands/create", "demands/qml/DemandCreateScreen.qml", "initDemandBindings"},
        {"/milkDistribution/demands/detail", "demands/qml/DemandDetailScreen.qml", "initDemandBindings"},
        {"/milkDistribution/demands/approval", "demands/qml/DemandApprovalScreen.qml", "initDemandBindings"},
        {"/milkDistribution/subscriptions/list", "demands/qml/SubscriptionsListScreen.qml", "initSubscriptionBindings"},
        {"/milkDistribution/subscriptions/create", "demands/qml/SubscriptionCreateScreen.qml", "initSubscriptionBindings"},
        {"/milkDistribution/subscriptions/detail", "demands/qml/SubscriptionDetailScreen.qml", "initSubscriptionBindings"},
        {"/milkDistribution/partners/list", "partners/qml/PartnersListScreen.qml", "initPartnerBindings"},
        {"/milkDistribution/partners/create", "partners/qml/PartnerCreateScreen.qml", "initPartnerBindings"},
        {"/milkDistribution/partners/detail", "partners/qml/PartnerDetailScreen.qml", "initPartnerBindings"},
        {"/milkDistribution/partners/policy", "partners/qml/PartnerPolicyScreen.qml", "initPartnerBindings"},
        {"/milkDistribution/pricing/plans", "partners/qml/PricingPlansScreen.qml", "initPricingBindings"},
        {"/milkDistribution/pricing/plans/detail", "partners/qml/PricingPlanDetailScreen.qml", "initPricingBindings"},
        {"/milkDistribution/pricing/plans/create", "partners/qml/PricingPlanCreateScreen.qml", "initPricingBindings"},
        {"/milkDistribution/pricing/rules/create", "partners/qml/PricingRuleCreateScreen.qml", "initPricingBindings"},
        {"/milkDistribution/pricing/rules/edit", "partners/qml/PricingRuleCreateScreen.qml", "initPricingBindings"},
        {"/milkDistribution/pricing/calculator", "partners/qml/PricingCalculatorScreen.qml", "initPricingBindings"},
        // Leakage analytics and the distributor chain.
        {"/milkDistribution/reports/leakage", "analytics/qml/LeakageReportScreen.qml", "initLeakageReportBindings"},
        {"/milkDistribution/analytics/leakage/dashboard", "analytics/qml/LeakageAnalyticsDashboardScreen.qml", "initLeakageReportBindings"},
        {"/milkDistribution/analytics/leakage/events", "analytics/qml/LeakageEventsScreen.qml", "initLeakageReportBindings"},
        {"/milkDistribution/analytics/leakage/trends", "analytics/qml/LeakageTrendsScreen.qml", "initLeakageReportBindings"},
        {"/milkDistribution/analytics/leakage/predictive", "analytics/qml/LeakagePredictiveScreen.qml", "initLeakageReportBindings"},
        {"/milkDistribution/analytics/leakage/root-cause", "analytics/qml/LeakageRootCauseScreen.qml", "initLeakageReportBindings"},
        {"/milkDistribution/analytics/leakage/reports", "analytics/qml/LeakageReportsScreen.qml", "initLeakageReportBindings"},
        {"/milkDistribution/chains/hierarchy", "partners/qml/DistributorHierarchyScreen.qml", "initChainBindings"},
        {"/milkDistribution/chains/commissions", "partners/qml/CommissionManagementScreen.qml", "initChainBindings"},
        {"/milkDistribution/chains/profit-sharing", "partners/qml/ProfitSharingScreen.qml", "initChainBindings"},
        {"/milkDistribution/chains/performance", "partners/qml/ChainPerformanceScreen.qml", "initChainBindings"},
        // Dashboards and reports.
        {"/milkDistribution/dashboard/owner", "analytics/qml/ComprehensiveOwnerDashboardScreen.qml", "initComprehensiveDashboardBindings"},
        {"/milkDistribution/dashboard/partner", "analytics/qml/ComprehensivePartnerDashboardScreen.qml", "initComprehensiveDashboardBindings"},
        {"/milkDistribution/dashboard/factory", "analytics/qml/FactoryDashboardScreen.qml", "initFactoryDashboardBindings"},
        {"/milkDistribution/reports/partner-performance", "analytics/qml/PartnerPerformanceReportScreen.qml", "initPartnerPerformanceBindings"},
    };
    return list;
}

// The milk screens the menu shows (MilkMenu's screen names) built so far.
const std::vector<std::pair<const char *, const char *>> &pages()
{
    // Each key equals the base name of its QML file. This table is separate from the route table
    // and the two are not derived from each other: CrateHubScreen and PartnerDashboardScreen
    // appear only here, while detail and form screens appear only as routes. A screen reachable
    // both ways needs an entry in both, with the same file path.
    static const std::vector<std::pair<const char *, const char *>> list = {
        {"TerritoryTreeScreen", "masters/qml/TerritoryTreeScreen.qml"},
        {"MilkNotificationsScreen", "core/qml/MilkNotificationsScreen.qml"},
        {"RoutesListScreen", "masters/qml/RoutesListScreen.qml"},
        {"ShiftCutoffSettingsScreen", "core/qml/ShiftCutoffSettingsScreen.qml"},
        {"VehiclesListScreen", "masters/qml/VehiclesListScreen.qml"},
        {"DriversListScreen", "masters/qml/DriversListScreen.qml"},
        // Returns, transfers, crates, batches and expiry.
        {"ReturnsListScreen", "stock/qml/ReturnsListScreen.qml"},
        {"TransfersListScreen", "stock/qml/TransfersListScreen.qml"},
        {"CrateHubScreen", "stock/qml/CrateHubScreen.qml"},
        {"BatchesListScreen", "stock/qml/BatchesListScreen.qml"},
        {"NearExpiryScreen", "stock/qml/NearExpiryScreen.qml"},
        {"WastageScreen", "stock/qml/WastageScreen.qml"},
        {"DispatchesListScreen", "dispatch/qml/DispatchesListScreen.qml"},
        {"GrnsListScreen", "grn/qml/GrnsListScreen.qml"},
        {"GrnManagementScreen", "grn/qml/GrnManagementScreen.qml"},
        {"GrnConfigScreen", "grn/qml/GrnConfigScreen.qml"},
        {"PickupQueueScreen", "dispatch/qml/PickupQueueScreen.qml"},
        {"PickupsListScreen", "dispatch/qml/PickupsListScreen.qml"},
        {"TripClosureDashboardScreen", "dispatch/qml/TripClosureDashboardScreen.qml"},
        // Demands, partners, pricing and subscriptions.
        {"DemandsListScreen", "demands/qml/DemandsListScreen.qml"},
        {"SubscriptionsListScreen", "demands/qml/SubscriptionsListScreen.qml"},
        {"PartnersListScreen", "partners/qml/PartnersListScreen.qml"},
        {"PricingPlansScreen", "partners/qml/PricingPlansScreen.qml"},
        // Leakage analytics and the distributor chain.
        {"LeakageReportScreen", "analytics/qml/LeakageReportScreen.qml"},
        {"DistributorHierarchyScreen", "partners/qml/DistributorHierarchyScreen.qml"},
        {"CommissionManagementScreen", "partners/qml/CommissionManagementScreen.qml"},
        {"ProfitSharingScreen", "partners/qml/ProfitSharingScreen.qml"},
        {"ChainPerformanceScreen", "partners/qml/ChainPerformanceScreen.qml"},
        // Dashboards and reports.
        {"ComprehensiveOwnerDashboardScreen", "analytics/qml/ComprehensiveOwnerDashboardScreen.qml"},
        {"ComprehensivePartnerDashboardScreen", "analytics/qml/ComprehensivePartnerDashboardScreen.qml"},
        {"FactoryDashboardScreen", "analytics/qml/FactoryDashboardScreen.qml"},
        {"PartnerDashboardScreen", "analytics/qml/PartnerDashboardScreen.qml"},
        {"PartnerPerformanceReportScreen", "analytics/qml/PartnerPerformanceReportScreen.qml"},
    };
    return list;
}
} // namespace

namespace MilkRoutes {

// Routes beyond the factory's own that partners may open. It holds every path of agentRoutes() as
// well, plus dispatches, transfers, crates and notifications. Because admits() consults the open
// and agent lists first, an entry here decides the result only for a path that is in neither of
// those, such as "/milkDistribution/transfers/list".
const QStringList &partnerRoutes()
{
    static const QStringList list = {
        QStringLiteral("/milkDistribution/dashboard/partner"),  QStringLiteral("/milkDistribution/demands/list"),
        QStringLiteral("/milkDistribution/demands/create"),     QStringLiteral("/milkDistribution/demands/detail"),
        QStringLiteral("/milkDistribution/dispatches/list"),    QStringLiteral("/milkDistribution/dispatches/detail"),
        QStringLiteral("/milkDistribution/pickups/acknowledge"), QStringLiteral("/milkDistribution/pickups/list"),
        QStringLiteral("/milkDistribution/grns/list"),          QStringLiteral("/milkDistribution/grns/detail"),
        QStringLiteral("/milkDistribution/grns/receive"),       QStringLiteral("/milkDistribution/grns/dispute/raise"),
        QStringLiteral("/milkDistribution/transfers/list"),     QStringLiteral("/milkDistribution/transfers/create"),
        QStringLiteral("/milkDistribution/transfers/detail"),   QStringLiteral("/milkDistribution/returns/list"),
        QStringLiteral("/milkDistribution/returns/request"),    QStringLiteral("/milkDistribution/returns/detail"),
        QStringLiteral("/milkDistribution/crates/ledger"),      QStringLiteral("/milkDistribution/crates/dashboard"),
        QStringLiteral("/milkDistribution/notifications"),
    };
    return list;
}

// The narrower list: each path here also stands in partnerRoutes(), and the two are kept in step
// by hand. Adding a path here moves it from Partners or Factory to PartnersAndAgents, whether or
// not the partner list has it. Dispatches, transfers and crates are left out, so they stay at
// Partners or Factory.
const QStringList &agentRoutes()
{
    static const QStringList list = {
        QStringLiteral("/milkDistribution/dashboard/partner"),   QStringLiteral("/milkDistribution/demands/list"),
        QStringLiteral("/milkDistribution/demands/create"),      QStringLiteral("/milkDistribution/demands/detail"),
        QStringLiteral("/milkDistribution/pickups/acknowledge"), QStringLiteral("/milkDistribution/pickups/list"),
        QStringLiteral("/milkDistribution/grns/list"),           QStringLiteral("/milkDistribution/grns/detail"),
        QStringLiteral("/milkDistribution/grns/receive"),        QStringLiteral("/milkDistribution/grns/dispute/raise"),
        QStringLiteral("/milkDistribution/returns/list"),        QStringLiteral("/milkDistribution/returns/request"),
        QStringLiteral("/milkDistribution/returns/detail"),
    };
    return list;
}

// Paths that admits() answers with Everyone before looking at any other list. The notifications
// path is in partnerRoutes() too, but this list wins.
const QStringList &openRoutes()
{
    static const QStringList list = {QStringLiteral("/milkDistribution/notifications")};
    return list;
}

// Finds the audience for a path by exact, case-sensitive comparison of the whole string.
// "/milkDistribution/demands/list" is not open but is in the agent list, giving PartnersAndAgents;
// "/milkDistribution/crates/ledger" is only in the partner list, giving Partners;
// "/milkDistribution/crates/policy" is in none, giving Factory.
MilkDistributionRouteGuard::Admits admits(const QString &route)
{
    using A = MilkDistributionRouteGuard::Admits;
    // The lists overlap, so the order of the tests is part of the rule: widest audience first.
    // With the partner list tested first, notifications and all agent routes would come out as
    // Partners.
    if (openRoutes().contains(route))
        return A::Everyone;
    if (agentRoutes().contains(route))
        return A::PartnersAndAgents;
    // Factory is the fallback, so a path that was forgotten or misspelled in the lists ends up
    // there and not with a wider audience.
    return partnerRoutes().contains(route) ? A::Partners : A::Factory;
}

// Builds a fresh vector on each call, in table order. No binding runs here; each entry only
// carries a callback for it.
std::vector<RouteEntry> routes()
{
    using A = MilkDistributionRouteGuard::Admits;
    // One guard per audience, shared by all routes of that audience. The map lives only for this
    // call; the shared pointers copied into the entries keep the guards alive afterwards.
    std::map<A, std::shared_ptr<MilkDistributionRouteGuard>> guards;
    // Every value admits() can return has to be in this list, because guards.at() below throws
    // std::out_of_range for a missing key. A new audience therefore needs adding here as well.
    for (A a : {A::Factory, A::Partners, A::PartnersAndAgents, A::Everyone})
        guards[a] = std::make_shared<MilkDistributionRouteGuard>(a);
    std::vector<RouteEntry> out;
    for (const Row &r : rows()) {
        const QString name = QString::fromLatin1(r.route);
        const QString binding = QString::fromLatin1(r.binding);
        // The callback captures the binding name by value, since it is called after this loop's
        // local string is gone; a reference would dangle. The name is copied into the entry and
        // also read by admits() in the same initialiser. For "/milkDistribution/grns/config" the
        // entry gets GrnConfigScreen, a callback that runs "initGrnConfigBindings" and the Factory
        // guard.
        out.push_back({name, screen(r.file), [binding] { MilkDistributionBindings::run(binding); },
                       {guards.at(admits(name))}});
    }
    return out;
}

// Returns name and URL pairs in table order, which compose() registers one by one as shell pages.
// They carry no guard and no binding callback, unlike the entries of routes(), so what a page
// needs before it is shown does not come from here.
std::vector<std::pair<QString, QUrl>> shellPages()
{
    std::vector<std::pair<QString, QUrl>> out;
    for (const auto &[name, file] : pages())
        out.emplace_back(QString::fromLatin1(name), screen(file));
    return out;
}

} // namespace MilkRoutes
