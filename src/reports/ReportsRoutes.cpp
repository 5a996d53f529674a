/*
 * Connects the reports module to the application: its routes, its shell pages and the factories of
 * its controllers. Two of the routes carry a function that registers the controllers their screen
 * works with, and registerControllers offers the same sales controllers independently of any
 * route.
 */
#include "reports/ReportsRoutes.h"

#include "core/Assembly.h"
#include "core/Modules.h"
#include "core/Registry.h"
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

} // namespace

void modules::reports::registerControllers() { ReportsRoutes::registerControllers(); }

void modules::reports::compose(Assembly &a)
{
    a.addRoutes("reports", ReportsRoutes::routes());
    a.addShellPage("reports", QStringLiteral("DashboardScreen"), screen("DashboardScreen.qml"));
    a.addShellPage("reports", QStringLiteral("ReportHomeScreen"), screen("ReportHomeScreen.qml"));
    a.addShellPage("reports", QStringLiteral("SalesSummary"), screen("SalesSummary.qml"));
    // A function is handed over, not a value, so the filter parameters are read anew at each call
    // instead of being fixed during composition.
    HomeController::setSalesFilterProvider([] { return SalesSummaryFilterController::registeredQueryParams(); });
}

std::vector<RouteEntry> ReportsRoutes::routes()
{
    return {
        {kDashboard, screen("DashboardScreen.qml"),
         [] {
             // The dashboard needs the sales figures and their filter, so both are registered; the
             // Z report route registers the sales controller alone.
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
    // Each call passes a factory, not a finished object. DailyReportSettingsController is
    // registered only here, since no route function above mentions it.
    r.lazyPut<SalesController>([] { return new SalesController; });
    r.lazyPut<SalesSummaryFilterController>([] { return new SalesSummaryFilterController; });
    r.lazyPut<DailyReportSettingsController>([] { return new DailyReportSettingsController; });
}
