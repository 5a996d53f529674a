// The look-up of a sale in doubt (its reply lost) on a day of 50 store bills and on a day of 50,000, against
// the stand-in: the order list read newest first until a page is older than the send. Each size's baseline is
// one read of the list's first page with the same query (what the server costs for a page of that day); the
// look-up should cost about one such read however long the day is (target at 50,000: <= 1.5 x). The sale
// looked up is not on the server (the dearest case: nothing ends the read before the send's time). "pages"
// counts the list reads of one look-up.

#include "CartBench.h"
#include "SignedInCart.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "cart/CartController.h"
#include "cart/OrderSubmission.h"
#include "core/Preferences.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using kiravo::test::TestBackend;

namespace {

struct Stand : bench::SignedInCart
{
    bool dayOf(int orders) { return fillDay(orders); }
    // The sale in doubt: the day's first store bill as the app would send it now, for an amount no bill has.
    Json sale()
    {
        Json body;
        for (const Json &o : backend.state()["orders"])
            if (!o.value("customerType", std::string()).starts_with("ONLINE")) {
                body = o;
                break;
            }
        body["forDate"] = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString();
        body["grandTotal"] = 123456.78;
        return body;
    }
};

Stand &stand()
{
    static Stand s;
    return s;
}

void onePage(benchmark::State &state, int orders)
{
    Stand &s = stand();
    if (!s.error.isEmpty())
        return state.SkipWithError(qPrintable(s.error));
    if (!s.dayOf(orders))
        return state.SkipWithError("the day's orders were refused");
    const Json body = s.sale();
    QVariantMap query = orderreconcile::listQuery(body, OrderSubmission::storeId());
    query.insert(QStringLiteral("page"), 1);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        bool read = false;
        bench::await([&]() -> QCoro::Task<> {
            const HttpResponse reply = co_await BaseService().getData(ApiRoutes::getOrderDateWise, true, query);
            read = reply.body().is_object();
        }());
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        if (!read)
            return state.SkipWithError("the page was not read");
    }
}

void lookUp(benchmark::State &state, int orders)
{
    Stand &s = stand();
    if (!s.error.isEmpty())
        return state.SkipWithError(qPrintable(s.error));
    if (!s.dayOf(orders))
        return state.SkipWithError("the day's orders were refused");
    const Json body = s.sale();
    int pages = 0;
    for (auto _ : state) {
        const size_t before = s.backend.requests(QStringLiteral("order/getOrderDateWise")).size();
        const QDateTime sentAt = QDateTime::currentDateTimeUtc();
        QElapsedTimer t;
        t.start();
        std::optional<orderreconcile::Result> found;
        bench::await([&]() -> QCoro::Task<> { found = co_await s.cart->submission()->lookUpSentOrder(body, sentAt); }());
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        if (!found || found->match != orderreconcile::Match::NotFound)
            return state.SkipWithError("the look-up did not end not found");
        pages = int(s.backend.requests(QStringLiteral("order/getOrderDateWise")).size() - before);
    }
    state.counters["pages"] = pages;
}

} // namespace

BENCHMARK_CAPTURE(onePage, baseline, 50)->Name("doubtlookup/baseline/50")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(lookUp, orders, 50)->Name("doubtlookup/lookup/50")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(onePage, baseline, 50000)->Name("doubtlookup/baseline/50000")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(lookUp, orders, 50000)->Name("doubtlookup/lookup/50000")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    return bench::cartBenchMain(argc, argv);
}
