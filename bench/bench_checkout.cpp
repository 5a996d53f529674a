// The client's own work between "create" and the order request on a 50-line sale with a charge and a
// bill discount: the totals before the body, the two body builds, the charge payload, and the request
// key's fingerprint and the text sent (the network wait is not part of it); against a bare loop that
// writes the same 50 lines as JSON. The budget is 5 ms for this work (in the benchmarks' release build).

#include "CartBench.h"
#include "cart/OrderSubmission.h"
#include "cart/SalePayment.h"

#include <QCryptographicHash>
#include <benchmark/benchmark.h>

namespace {

using bench::await;

void baseline(benchmark::State &state)
{
    for (auto _ : state) {
        Json items = Json::array();
        for (int i = 1; i <= 50; ++i) {
            Json l = Json::object();
            l["productId"] = i;
            l["quantity"] = bench::lineQuantity(i);
            l["price"] = 10.0 + i % 17;
            l["name"] = "Item";
            items.push_back(l);
        }
        benchmark::DoNotOptimize(items.dump());
    }
}

void clientWork(benchmark::State &state)
{
    CartController cart;
    bench::fill(cart, 50);
    cart.sale()->addExtraCharge(QStringLiteral("Packing"), true, QStringLiteral("fixed"), 20, 20, 18);
    cart.sale()->updateDiscount(25);
    for (auto _ : state) {
        Json items = cart.submission()->buildOrderBody()["items"];
        Json charges = cart.sale()->buildOtherChargesPayload();
        await(cart.sale()->calculateGrandTotal(cart.payment()->amountCollected()));
        Json body = cart.submission()->buildOrderBody();
        body["items"] = items;
        body["otherCharges"] = charges;
        Json date = std::exchange(body["forDate"], Json(nullptr));
        const QByteArray key =
            QCryptographicHash::hash(QByteArray::fromStdString(body.dump()), QCryptographicHash::Sha256);
        body["forDate"] = std::move(date);
        benchmark::DoNotOptimize(key);
        benchmark::DoNotOptimize(body.dump());
    }
    state.counters["lines"] = double(cart.sale()->cartItems().size());
}

} // namespace

BENCHMARK(baseline)->Name("checkout_create/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(clientWork)->Name("checkout_create/client_work_50_lines")->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return bench::cartBenchMain(argc, argv);
}
