// What the length of the day costs: each road on a day of 50 store bills, of 5,000 and of 50,000 (the demo's
// own and copies of its first, one a second in the hours before now), against the stand-in. A road's baseline
// is the same road on the 50-bill day, so its ratio at 50,000 is what the day's length adds (target: <= 1.5).
// Each road is timed twice: "<road>" from the call to the answer read (the stand-in's own time, the network
// and the app's work), and "<road>-app" the app's own work in it (this process's CPU time: the stand-in is
// another process).
//   daydoubt    the look-up of a sale in doubt (its reply lost, the sale not on the server: nothing ends the
//               read before the send's time); "pages" counts its list reads
//   dayorders   the order list's first opening: the controller's four reads (this month's store bills and
//               online orders, the range totals, the month's sales) until every one is answered and read
//   dayreports  the reports' summary of today (hourly), read into the screen's records
//   dayzreport  today's Z-report, read into the screen's rows

#include "CartBench.h"
#include "SignedInCart.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "cart/CartController.h"
#include "cart/OrderSubmission.h"
#include "net/SessionManager.h"
#include "orders/OrderController.h"
#include "reports/SalesRecords.h"
#include "reports/SalesRepo.h"
#include "reports/ZReport.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <memory>

using kiravo::test::TestBackend;

namespace {

struct Stand : bench::SignedInCart
{
    int day = -1; // the store bills the stand-in holds today

    // The day holds `orders` store bills; made once for the rows of one size.
    bool dayOf(int orders)
    {
        if (day == orders)
            return true;
        if (!fillDay(orders))
            return false;
        day = orders;
        return true;
    }
};

Stand &stand()
{
    static Stand s;
    return s;
}

QString today()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

// Runs `task` to its end, the event loop sleeping between events.
template <class T> void await(QCoro::Task<T> task) { bench::await(std::move(task), true); }

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// What a road times: from start() to stop(), the time it took and this process's CPU time in it.
struct Clock
{
    QElapsedTimer wall;
    double cpu0 = 0, wallSeconds = 0, cpuSeconds = 0;
    void start()
    {
        cpu0 = processCpuSeconds();
        wall.start();
    }
    void stop()
    {
        wallSeconds = double(wall.nsecsElapsed()) / 1e9;
        cpuSeconds = processCpuSeconds() - cpu0;
    }
};

enum class Measure { Wall, App };

// Runs one road per iteration on a day of `orders` bills; `road` returns false when it did not end as it should.
void timed(benchmark::State &state, int orders, Measure measure, const std::function<bool(Clock &)> &road)
{
    Stand &s = stand();
    if (!s.error.isEmpty())
        return state.SkipWithError(qPrintable(s.error));
    if (!s.dayOf(orders))
        return state.SkipWithError("the day's orders were refused");
    for (auto _ : state) {
        Clock clock;
        const bool ended = road(clock);
        state.SetIterationTime(measure == Measure::Wall ? clock.wallSeconds : clock.cpuSeconds);
        if (!ended)
            return state.SkipWithError("the road did not end as it should");
    }
}

void doubt(benchmark::State &state, int orders, Measure measure)
{
    Stand &s = stand();
    int pages = 0;
    Json body;
    timed(state, orders, measure, [&](Clock &clock) {
        // The sale in doubt: the day's first store bill as the app would send it now, for an amount no bill has.
        if (body.is_null())
            for (const Json &o : s.backend.state()["orders"])
                if (!o.value("customerType", std::string()).starts_with("ONLINE")) {
                    body = o;
                    break;
                }
        body["forDate"] = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString();
        body["grandTotal"] = 123456.78;
        const size_t before = s.backend.requests(QStringLiteral("order/getOrderDateWise")).size();
        const QDateTime sentAt = QDateTime::currentDateTimeUtc();
        std::optional<orderreconcile::Result> found;
        clock.start();
        await([&]() -> QCoro::Task<> { found = co_await s.cart->submission()->lookUpSentOrder(body, sentAt); }());
        clock.stop();
        pages = int(s.backend.requests(QStringLiteral("order/getOrderDateWise")).size() - before);
        return found && found->match == orderreconcile::Match::NotFound;
    });
    state.counters["pages"] = pages;
}

void orderList(benchmark::State &state, int orders, Measure measure)
{
    Stand &s = stand();
    timed(state, orders, measure, [&](Clock &clock) {
        OrderController c;
        const int before = s.backend.traffic().received;
        clock.start();
        c.onInit();
        // Its two lists read, then every one of its reads answered (and its reply's events run).
        const bool answered = [&] {
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 60000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
                if (c.isLoading() || c.isOnlineLoading())
                    continue;
                const auto t = s.backend.traffic();
                if (t.received >= before + 4 && t.open == 0) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents);
                    clock.stop();
                    return true;
                }
            }
            return false;
        }();
        return answered && !c.orderData().empty();
    });
}

void reports(benchmark::State &state, int orders, Measure measure)
{
    timed(state, orders, measure, [&](Clock &clock) {
        bool read = false;
        clock.start();
        await([&]() -> QCoro::Task<> {
            const BaseResponse r = co_await SalesRepo().getSalesTotalSummary(today(), today(), QStringLiteral("hourly"));
            if (r.ok()) {
                const SalesData data = SalesData::fromJson(r.data);
                read = data.totalOrders > 0;
            }
        }());
        clock.stop();
        return read;
    });
}

void zReport(benchmark::State &state, int orders, Measure measure)
{
    timed(state, orders, measure, [&](Clock &clock) {
        bool read = false;
        clock.start();
        await([&]() -> QCoro::Task<> {
            const BaseResponse r = co_await SalesRepo().getSalesDataByWeekDays(today(), today());
            if (r.ok() && r.data.is_object())
                read = !zreport::screenView(r.data).value(QStringLiteral("summary")).toList().isEmpty();
        }());
        clock.stop();
        return read;
    });
}

} // namespace

// Every road at 50 first, then at 5,000 (the look-up's page full: what grows beyond it is the day's length
// alone) and at 50,000 (the day is made once per size).
#define KIRAVO_DAY_ROAD(fn, group, what, orders, measure)                                                         \
    BENCHMARK_CAPTURE(fn, group, orders, measure)                                                                 \
        ->Name(what)                                                                                              \
        ->UseManualTime()                                                                                         \
        ->Unit(benchmark::kMillisecond)                                                                           \
        ->Iterations(5)
KIRAVO_DAY_ROAD(doubt, a, "daydoubt/baseline", 50, Measure::Wall);
KIRAVO_DAY_ROAD(doubt, b, "daydoubt-app/baseline", 50, Measure::App);
KIRAVO_DAY_ROAD(orderList, a, "dayorders/baseline", 50, Measure::Wall);
KIRAVO_DAY_ROAD(orderList, b, "dayorders-app/baseline", 50, Measure::App);
KIRAVO_DAY_ROAD(reports, a, "dayreports/baseline", 50, Measure::Wall);
KIRAVO_DAY_ROAD(reports, b, "dayreports-app/baseline", 50, Measure::App);
KIRAVO_DAY_ROAD(zReport, a, "dayzreport/baseline", 50, Measure::Wall);
KIRAVO_DAY_ROAD(zReport, b, "dayzreport-app/baseline", 50, Measure::App);
KIRAVO_DAY_ROAD(doubt, e, "daydoubt/lookup/5000", 5000, Measure::Wall);
KIRAVO_DAY_ROAD(doubt, f, "daydoubt-app/lookup/5000", 5000, Measure::App);
KIRAVO_DAY_ROAD(orderList, e, "dayorders/open/5000", 5000, Measure::Wall);
KIRAVO_DAY_ROAD(orderList, f, "dayorders-app/open/5000", 5000, Measure::App);
KIRAVO_DAY_ROAD(reports, e, "dayreports/today/5000", 5000, Measure::Wall);
KIRAVO_DAY_ROAD(reports, f, "dayreports-app/today/5000", 5000, Measure::App);
KIRAVO_DAY_ROAD(zReport, e, "dayzreport/today/5000", 5000, Measure::Wall);
KIRAVO_DAY_ROAD(zReport, f, "dayzreport-app/today/5000", 5000, Measure::App);
KIRAVO_DAY_ROAD(doubt, c, "daydoubt/lookup/50000", 50000, Measure::Wall);
KIRAVO_DAY_ROAD(doubt, d, "daydoubt-app/lookup/50000", 50000, Measure::App);
KIRAVO_DAY_ROAD(orderList, c, "dayorders/open/50000", 50000, Measure::Wall);
KIRAVO_DAY_ROAD(orderList, d, "dayorders-app/open/50000", 50000, Measure::App);
KIRAVO_DAY_ROAD(reports, c, "dayreports/today/50000", 50000, Measure::Wall);
KIRAVO_DAY_ROAD(reports, d, "dayreports-app/today/50000", 50000, Measure::App);
KIRAVO_DAY_ROAD(zReport, c, "dayzreport/today/50000", 50000, Measure::Wall);
KIRAVO_DAY_ROAD(zReport, d, "dayzreport-app/today/50000", 50000, Measure::App);

int main(int argc, char **argv)
{
    return bench::cartBenchMain(argc, argv);
}
