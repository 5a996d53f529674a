// Reading a 1 MB owner-dashboard answer into the owner dashboard record (the text parsed as the client
// parses it, then read by the dashboard's rules), against a bare QJsonDocument parse of the same bytes in
// the same run; the rules alone on the parsed answer are timed too.

#include "core/Json.h"
#include "milk/analytics/DashboardModel.h"

#include <QByteArray>
#include <QJsonDocument>
#include <benchmark/benchmark.h>

namespace {

// An owner answer of about 1 MB: every section present, most of the weight in the partner table, the
// timeline and the chart points.
const QByteArray &answer()
{
    static const QByteArray bytes = [] {
        Json rows = Json::array();
        for (int i = 0; i < 3400; ++i)
            rows.push_back(Json{{"partnerId", std::to_string(i)}, {"partnerName", "Partner " + std::to_string(i) + " Distributors"},
                                {"partnerType", i % 3 ? "DISTRIBUTOR" : "BOOTH"}, {"revenue", "₹1,23,456.50"},
                                {"deliveryRate", "95.5%"}, {"commission", "₹4,500"}, {"creditUsed", "₹900"},
                                {"status", "ACTIVE"}, {"actions", Json::array({"view", "edit"})}});
        Json days = Json::array();
        for (int d = 0; d < 80; ++d) {
            Json acts = Json::array();
            for (int a = 0; a < 20; ++a)
                acts.push_back(Json{{"time", "06:10"}, {"type", "delivery"}, {"description", "Partner received 40 L of Toned Milk"},
                                    {"partnerId", "7"}, {"quantity", 40.5}, {"status", "DELIVERED"}, {"routeId", "R1"}});
            days.push_back(Json{{"date", "2026-12-01"}, {"shift", "MORNING"}, {"activities", acts}});
        }
        Json points = Json::array();
        for (int p = 0; p < 365; ++p)
            points.push_back(Json{{"date", "2026-01-01"}, {"morningRevenue", 12000.5 + p}, {"eveningRevenue", 8000 + p}, {"revenue", 20000}});
        Json cards = Json::array();
        for (int c = 0; c < 8; ++c)
            cards.push_back(Json{{"title", "Revenue"}, {"value", 166670}, {"change", "+8.5%"}, {"changeType", "positive"},
                                 {"period", "This week"}, {"icon", "trending_up"}, {"color", "#4CAF50"}});
        Json data{
            {"summary", {{"revenueCards", cards}, {"operationalCards", cards}, {"financialCards", cards}}},
            {"activities", {{"pastActivities", {{"timeline", days}, {"summary", Json::object()}}},
                            {"todaySchedule", {{"morningShift", {{"startTime", "05:00"}, {"endTime", "09:00"}, {"routes", Json::array({Json{{"routeName", "North"}, {"status", "COMPLETED"}, {"progress", 100}}})}}}}},
                            {"criticalAlerts", Json::array({Json{{"id", "A1"}, {"type", "WARNING"}, {"title", "Credit"}, {"message", "Near limit"}, {"dismissible", true}}})}}},
            {"charts", {{"revenueTrend", {{"title", "Revenue"}, {"data", points}, {"metrics", {{"averageDaily", "₹18,250"}}}}},
                        {"demandByPartnerType", {{"data", Json::array({Json{{"partnerType", "BOOTH"}, {"fulfilledDemand", 10}, {"pendingDemand", 2}}})}}},
                        {"routeEfficiency", {{"data", Json::array({Json{{"routeId", "R1"}, {"days", {{"mon", {{"efficiency", 92}, {"issues", 1}}}}}}})}}},
                        {"cashCollection", {{"currentValue", 87.6}, {"targetValue", 90}, {"breakdown", {{"collected", "₹84,500"}}}}},
                        {"stockExpiry", {{"alerts", Json::array()}, {"summary", Json::object()}}}}},
            {"tables", {{"partnerPerformance", {{"title", "Partner Performance"}, {"data", rows}}}}}};
        return json::dump(data);
    }();
    return bytes;
}

void baseline(benchmark::State &state)
{
    const QByteArray &bytes = answer();
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(doc);
    }
    state.counters["bytes"] = double(bytes.size());
}

void parseAndRead(benchmark::State &state)
{
    const QByteArray &bytes = answer();
    for (auto _ : state) {
        // As the controller does: the parsed answer is taken apart, not copied.
        Json parsed = json::parse(bytes);
        Json read = milk::dash::ownerDashboard(std::move(*milk::dash::mapIn(parsed)));
        benchmark::DoNotOptimize(read);
    }
}

// The rules alone, reading from a parsed answer that stays whole (a copy of every kept value).
void readOnly(benchmark::State &state)
{
    const Json parsed = json::parse(answer());
    for (auto _ : state) {
        Json read = milk::dash::ownerDashboard(parsed);
        benchmark::DoNotOptimize(read);
    }
}

} // namespace

BENCHMARK(baseline)->Name("owner_dashboard/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(parseAndRead)->Name("owner_dashboard/parse_and_read")->Unit(benchmark::kMillisecond);
BENCHMARK(readOnly)->Name("owner_dashboard/read_only")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
