#include "milk/MilkRoutes.h"

#include "milk/MilkRouteGuard.h"
#include "milk/MilkBindings.h"

#include <map>
#include <memory>

namespace {
QUrl screen(const char *file) { return QUrl(QString::fromUtf8("qrc:/Kiravo/milk/qml/") + QLatin1String(file)); }

struct Row
{
    const char *route;
    const char *file;
    const char *binding;
};

// The milk routes built so far, each with its screen and its feature's binding.
const std::vector<Row> &rows()
{
    static const std::vector<Row> list = {
        {"/milkDistribution/territories/tree", "TerritoryTreeScreen.qml", "initTerritoryBindings"},
        {"/milkDistribution/territories/create", "TerritoryFormScreen.qml", "initTerritoryBindings"},
        {"/milkDistribution/routes/list", "RoutesListScreen.qml", "initRoutesBindings"},
        {"/milkDistribution/routes/create", "RouteFormScreen.qml", "initRoutesBindings"},
        {"/milkDistribution/routes/stops", "RouteStopsScreen.qml", "initRoutesBindings"},
        {"/milkDistribution/config/shift-cutoffs", "ShiftCutoffSettingsScreen.qml", "initShiftCutoffBindings"},
        {"/milkDistribution/notifications", "MilkNotificationsScreen.qml", "initMilkNotificationsBindings"},
        {"/milkDistribution/vehicles/list", "VehiclesListScreen.qml", "initVehicleBindings"},
        {"/milkDistribution/vehicles/create", "VehicleFormScreen.qml", "initVehicleBindings"},
        {"/milkDistribution/vehicles/edit", "VehicleFormScreen.qml", "initVehicleBindings"},
        {"/milkDistribution/drivers/list", "DriversListScreen.qml", "initDriverBindings"},
        {"/milkDistribution/drivers/create", "DriverFormScreen.qml", "initDriverBindings"},
        {"/milkDistribution/drivers/edit", "DriverFormScreen.qml", "initDriverBindings"},
        // Returns, transfers, crates, batches and expiry.
        {"/milkDistribution/returns/list", "ReturnsListScreen.qml", "initReturnsBindings"},
        {"/milkDistribution/returns/request", "ReturnRequestScreen.qml", "initReturnsBindings"},
        {"/milkDistribution/returns/detail", "ReturnDetailScreen.qml", "initReturnsBindings"},
        {"/milkDistribution/returns/qc", "ReturnQcScreen.qml", "initReturnsBindings"},
        {"/milkDistribution/transfers/list", "TransfersListScreen.qml", "initTransferBindings"},
        {"/milkDistribution/transfers/create", "TransferCreateScreen.qml", "initTransferBindings"},
        {"/milkDistribution/transfers/detail", "TransferDetailScreen.qml", "initTransferBindings"},
        {"/milkDistribution/crates/dashboard", "CrateDashboardScreen.qml", "initCrateBindings"},
        {"/milkDistribution/crates/policy", "CratePolicyScreen.qml", "initCrateBindings"},
        {"/milkDistribution/crates/transaction", "CrateTransactionFormScreen.qml", "initCrateBindings"},
        {"/milkDistribution/crates/ledger", "CrateLedgerScreen.qml", "initCrateBindings"},
        {"/milkDistribution/crates/aging", "CrateAgingReportScreen.qml", "initCrateBindings"},
        {"/milkDistribution/batches/list", "BatchesListScreen.qml", "initBatchesBindings"},
        {"/milkDistribution/batches/detail", "BatchDetailScreen.qml", "initBatchesBindings"},
        {"/milkDistribution/batches/create", "BatchFormScreen.qml", "initBatchesBindings"},
        {"/milkDistribution/batches/edit", "BatchFormScreen.qml", "initBatchesBindings"},
        {"/milkDistribution/expiry/alerts", "NearExpiryScreen.qml", "initExpiryBindings"},
        {"/milkDistribution/expiry/wastage", "WastageScreen.qml", "initExpiryBindings"},
        // Dispatches, trips and goods receipts.
        {"/milkDistribution/dispatches/list", "DispatchesListScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/dispatches/create", "DispatchCreateScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/dispatches/detail", "DispatchDetailScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/trips/close", "TripCloseScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/trips/settlement", "DriverSettlementScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/trips/cash/collection", "CashCollectionScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/dispatches/optimize", "RouteOptimizationScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/trips/closure/dashboard", "TripClosureDashboardScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/trips/cash/report", "CashReconciliationReportScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/pickups/queue", "PickupQueueScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/pickups/list", "PickupsListScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/pickups/acknowledge", "PickupAcknowledgeScreen.qml", "initDispatchBindings"},
        {"/milkDistribution/grns/list", "GrnsListScreen.qml", "initGrnBindings"},
        {"/milkDistribution/grns/management", "GrnManagementScreen.qml", "initGrnBindings"},
        {"/milkDistribution/grns/detail", "GrnDetailScreen.qml", "initGrnBindings"},
        {"/milkDistribution/grns/factory/detail", "GrnDetailScreen.qml", "initGrnBindings"},
        {"/milkDistribution/grns/receive", "GrnReceiveScreen.qml", "initGrnBindings"},
        {"/milkDistribution/grns/dispute/raise", "DisputeRaiseScreen.qml", "initGrnBindings"},
        {"/milkDistribution/grns/dispute/resolve", "DisputeResolutionScreen.qml", "initGrnBindings"},
        {"/milkDistribution/grns/config", "GrnConfigScreen.qml", "initGrnConfigBindings"},
        // Demands, partners, pricing and subscriptions.
        {"/milkDistribution/demands/list", "DemandsListScreen.qml", "initDemandBindings"},
        {"/milkDistribution/demands/create", "DemandCreateScreen.qml", "initDemandBindings"},
        {"/milkDistribution/demands/detail", "DemandDetailScreen.qml", "initDemandBindings"},
        {"/milkDistribution/demands/approval", "DemandApprovalScreen.qml", "initDemandBindings"},
        {"/milkDistribution/subscriptions/list", "SubscriptionsListScreen.qml", "initSubscriptionBindings"},
        {"/milkDistribution/subscriptions/create", "SubscriptionCreateScreen.qml", "initSubscriptionBindings"},
        {"/milkDistribution/subscriptions/detail", "SubscriptionDetailScreen.qml", "initSubscriptionBindings"},
        {"/milkDistribution/partners/list", "PartnersListScreen.qml", "initPartnerBindings"},
        {"/milkDistribution/partners/create", "PartnerCreateScreen.qml", "initPartnerBindings"},
        {"/milkDistribution/partners/detail", "PartnerDetailScreen.qml", "initPartnerBindings"},
        {"/milkDistribution/partners/policy", "PartnerPolicyScreen.qml", "initPartnerBindings"},
        {"/milkDistribution/pricing/plans", "PricingPlansScreen.qml", "initPricingBindings"},
        {"/milkDistribution/pricing/plans/detail", "PricingPlanDetailScreen.qml", "initPricingBindings"},
        {"/milkDistribution/pricing/plans/create", "PricingPlanCreateScreen.qml", "initPricingBindings"},
        {"/milkDistribution/pricing/rules/create", "PricingRuleCreateScreen.qml", "initPricingBindings"},
        {"/milkDistribution/pricing/rules/edit", "PricingRuleCreateScreen.qml", "initPricingBindings"},
        {"/milkDistribution/pricing/calculator", "PricingCalculatorScreen.qml", "initPricingBindings"},
        // Leakage analytics and the distributor chain.
        {"/milkDistribution/reports/leakage", "LeakageReportScreen.qml", "initLeakageReportBindings"},
        {"/milkDistribution/analytics/leakage/dashboard", "LeakageAnalyticsDashboardScreen.qml", "initLeakageReportBindings"},
        {"/milkDistribution/analytics/leakage/events", "LeakageEventsScreen.qml", "initLeakageReportBindings"},
        {"/milkDistribution/analytics/leakage/trends", "LeakageTrendsScreen.qml", "initLeakageReportBindings"},
        {"/milkDistribution/analytics/leakage/predictive", "LeakagePredictiveScreen.qml", "initLeakageReportBindings"},
        {"/milkDistribution/analytics/leakage/root-cause", "LeakageRootCauseScreen.qml", "initLeakageReportBindings"},
        {"/milkDistribution/analytics/leakage/reports", "LeakageReportsScreen.qml", "initLeakageReportBindings"},
        {"/milkDistribution/chains/hierarchy", "DistributorHierarchyScreen.qml", "initChainBindings"},
        {"/milkDistribution/chains/commissions", "CommissionManagementScreen.qml", "initChainBindings"},
        {"/milkDistribution/chains/profit-sharing", "ProfitSharingScreen.qml", "initChainBindings"},
        {"/milkDistribution/chains/performance", "ChainPerformanceScreen.qml", "initChainBindings"},
        // Dashboards and reports.
        {"/milkDistribution/dashboard/owner", "ComprehensiveOwnerDashboardScreen.qml", "initComprehensiveDashboardBindings"},
        {"/milkDistribution/dashboard/partner", "ComprehensivePartnerDashboardScreen.qml", "initComprehensiveDashboardBindings"},
        {"/milkDistribution/dashboard/factory", "FactoryDashboardScreen.qml", "initFactoryDashboardBindings"},
        {"/milkDistribution/reports/partner-performance", "PartnerPerformanceReportScreen.qml", "initPartnerPerformanceBindings"},
    };
    return list;
}

// The milk screens the menu shows (MilkMenu's screen names) built so far.
const std::vector<std::pair<const char *, const char *>> &pages()
{
    static const std::vector<std::pair<const char *, const char *>> list = {
        {"TerritoryTreeScreen", "TerritoryTreeScreen.qml"},
        {"MilkNotificationsScreen", "MilkNotificationsScreen.qml"},
        {"RoutesListScreen", "RoutesListScreen.qml"},
        {"ShiftCutoffSettingsScreen", "ShiftCutoffSettingsScreen.qml"},
        {"VehiclesListScreen", "VehiclesListScreen.qml"},
        {"DriversListScreen", "DriversListScreen.qml"},
        // Returns, transfers, crates, batches and expiry.
        {"ReturnsListScreen", "ReturnsListScreen.qml"},
        {"TransfersListScreen", "TransfersListScreen.qml"},
        {"CrateHubScreen", "CrateHubScreen.qml"},
        {"BatchesListScreen", "BatchesListScreen.qml"},
        {"NearExpiryScreen", "NearExpiryScreen.qml"},
        {"WastageScreen", "WastageScreen.qml"},
        {"DispatchesListScreen", "DispatchesListScreen.qml"},
        {"GrnsListScreen", "GrnsListScreen.qml"},
        {"GrnManagementScreen", "GrnManagementScreen.qml"},
        {"GrnConfigScreen", "GrnConfigScreen.qml"},
        {"PickupQueueScreen", "PickupQueueScreen.qml"},
        {"PickupsListScreen", "PickupsListScreen.qml"},
        {"TripClosureDashboardScreen", "TripClosureDashboardScreen.qml"},
        // Demands, partners, pricing and subscriptions.
        {"DemandsListScreen", "DemandsListScreen.qml"},
        {"SubscriptionsListScreen", "SubscriptionsListScreen.qml"},
        {"PartnersListScreen", "PartnersListScreen.qml"},
        {"PricingPlansScreen", "PricingPlansScreen.qml"},
        // Leakage analytics and the distributor chain.
        {"LeakageReportScreen", "LeakageReportScreen.qml"},
        {"DistributorHierarchyScreen", "DistributorHierarchyScreen.qml"},
        {"CommissionManagementScreen", "CommissionManagementScreen.qml"},
        {"ProfitSharingScreen", "ProfitSharingScreen.qml"},
        {"ChainPerformanceScreen", "ChainPerformanceScreen.qml"},
        // Dashboards and reports.
        {"ComprehensiveOwnerDashboardScreen", "ComprehensiveOwnerDashboardScreen.qml"},
        {"ComprehensivePartnerDashboardScreen", "ComprehensivePartnerDashboardScreen.qml"},
        {"FactoryDashboardScreen", "FactoryDashboardScreen.qml"},
        {"PartnerDashboardScreen", "PartnerDashboardScreen.qml"},
        {"PartnerPerformanceReportScreen", "PartnerPerformanceReportScreen.qml"},
    };
    return list;
}
} // namespace

namespace MilkRoutes {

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

const QStringList &openRoutes()
{
    static const QStringList list = {QStringLiteral("/milkDistribution/notifications")};
    return list;
}

MilkDistributionRouteGuard::Admits admits(const QString &route)
{
    using A = MilkDistributionRouteGuard::Admits;
    if (openRoutes().contains(route))
        return A::Everyone;
    if (agentRoutes().contains(route))
        return A::PartnersAndAgents;
    return partnerRoutes().contains(route) ? A::Partners : A::Factory;
}

std::vector<RouteEntry> routes()
{
    using A = MilkDistributionRouteGuard::Admits;
    std::map<A, std::shared_ptr<MilkDistributionRouteGuard>> guards;
    for (A a : {A::Factory, A::Partners, A::PartnersAndAgents, A::Everyone})
        guards[a] = std::make_shared<MilkDistributionRouteGuard>(a);
    std::vector<RouteEntry> out;
    for (const Row &r : rows()) {
        const QString name = QString::fromLatin1(r.route);
        const QString binding = QString::fromLatin1(r.binding);
        out.push_back({name, screen(r.file), [binding] { MilkDistributionBindings::run(binding); },
                       {guards.at(admits(name))}});
    }
    return out;
}

std::vector<std::pair<QString, QUrl>> shellPages()
{
    std::vector<std::pair<QString, QUrl>> out;
    for (const auto &[name, file] : pages())
        out.emplace_back(QString::fromLatin1(name), screen(file));
    return out;
}

} // namespace MilkRoutes
