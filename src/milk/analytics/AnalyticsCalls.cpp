// The REST calls of the dashboards, reports, leakage and the exports: a row an operation,
// joined to the table of the module's client (core/MilkDistributionRepo).
// Dashboards, reports, leakage and the exports.

#include "milk/core/MilkDistributionRepo.h"
#include "net/ApiRoutes.h"

namespace {

// Builds the rows that tell the client how to send each operation. Columns are positional: name,
// verb, route, query keys with their rule, body kind, an empty brace and the failure kind, so a
// value moved one place lands in another field. Callers look a row up by its name as a plain
// string, as fetchOwner does with "getOwnerDashboard"; a name changed here must change there too,
// and the compiler will not notice a mismatch.
std::vector<milk::Operation> analyticsCalls()
{
    using namespace milk::calls;
    using R = ApiRoutes;
    // Shared by the PDF, CSV and Excel rows so that the three formats take the same filters. Shift
    // and partnerType carry UnlessAll here but Given in getOwnerDashboard, so a change to either
    // rule has to be weighed for both.
    const std::vector<milk::Field> exportQuery{{"storeId", K::Always},
                                               {"startDate", K::Given},
                                               {"endDate", K::Given},
                                               {"shift", K::UnlessAll},
                                               {"partnerType", K::UnlessAll}};
    // The two Post rows have no query keys and take B::Caller; the Get and Download rows take
    // B::None. From getLeakageEvents down no row names a storeId, while the rows above it do.
    return {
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

// Nothing here refers to this object by name: it exists for what its construction does during
// static initialisation. It is handed the function itself, not a finished vector.
const milk::CallTable kAnalyticsCalls(analyticsCalls);

} // namespace
