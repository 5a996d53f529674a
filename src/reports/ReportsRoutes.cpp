#include "reports/ReportsRoutes.h"

#include "core/ControllerProviders.h"
#include "core/Registry.h"
#include "core/RouteProviders.h"
#include "reports/DailyReportSettings.h"
#include "reports/SalesController.h"
#include "reports/SalesSummaryFilters.h"
#include "shell/HomeController.h"
#include "shell/ShellRoutes.h"

namespace {
QUrl screen(const char *file)
{
    return QUrl(QStringLiteral("qrc:/Kiravo/reports/qml/") + QLatin1String(file));
}

static const RouteProvider kRoutes(&ReportsRoutes::routes);
static const ShellPage kDashboardPage(QStringLiteral("DashboardScreen"), screen("DashboardScreen.qml"));
static const ShellPage kReportHomePage(QStringLiteral("ReportHomeScreen"), screen("ReportHomeScreen.qml"));
static const ShellPage kSalesSummaryPage(QStringLiteral("SalesSummary"), screen("SalesSummary.qml"));
static const ControllerProvider kControllers(startup_order::Late, &ReportsRoutes::registerControllers);
} // namespace

std::vector<RouteEntry> ReportsRoutes::routes()
{
    return {
        {kDashboard, screen("DashboardScreen.qml"),
         [] {
             SalesController::ensureRegistered();
             SalesSummaryFilterController::ensureRegistered();
         },
         {}},
        {kZReportSales, screen("ZReportSalesScreen.qml"),
         [] { Registry::instance().lazyPut<SalesController>([] { return new SalesController; }); }, {}},
        {kReportScreen, screen("ReportHomeScreen.qml"), {}, {}},
    };
}

void ReportsRoutes::registerControllers()
{
    Registry &r = Registry::instance();
    r.lazyPut<SalesController>([] { return new SalesController; });
    r.lazyPut<SalesSummaryFilterController>([] { return new SalesSummaryFilterController; });
    r.lazyPut<DailyReportSettingsController>([] { return new DailyReportSettingsController; });
    HomeController::setSalesFilterProvider([] { return SalesSummaryFilterController::registeredQueryParams(); });
}
