// The cart on a 300-line sale: one add and the line rebuild and totals it triggers (the 120 ms debounce is
// not part of it), against a bare loop that prices the same lines; and the heap a cart takes per line for
// 100, 300 and 1000 lines (linear when the figure stays flat).

#include "cart/CartController.h"
#include "catalog/Product.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

void dropMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

template <class T> void await(QCoro::Task<T> task)
{
    bool done = false;
    auto wrap = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    };
    auto running = wrap();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

Product line(int i)
{
    Product p;
    p.id = i;
    p.name = QStringLiteral("Item %1").arg(i);
    p.price = 10 + i % 17;
    p.mrp = p.price;
    p.taxRate = (i % 3) * 6;
    p.unitName = QStringLiteral("PCS");
    p.unit = 1.0;
    return p;
}

void fill(CartController &cart, int lines)
{
    CartController::AddOptions o;
    o.checkStock = false;
    o.setItem = false;
    for (int i = 1; i <= lines; ++i)
        await(cart.addItem(line(i), std::nullopt, 1 + i % 3, o));
    await(cart.setCartItems());
}

void baseline(benchmark::State &state)
{
    QList<Product> products;
    QList<int> quantities;
    for (int i = 1; i <= 300; ++i) {
        products << line(i);
        quantities << 1 + i % 3;
    }
    for (auto _ : state) {
        double total = 0, tax = 0;
        for (int i = 0; i < products.size(); ++i) {
            const double base = *products[i].price * quantities[i];
            total += base;
            tax += base * *products[i].taxRate / 100.0;
        }
        benchmark::DoNotOptimize(total + tax);
    }
}

void addAndTotals(benchmark::State &state)
{
    CartController cart;
    fill(cart, 300);
    CartController::AddOptions o;
    o.checkStock = false;
    int i = 0;
    for (auto _ : state) {
        await(cart.addItem(line(1 + (i++ % 300)), std::nullopt, 1, o));
        benchmark::DoNotOptimize(cart.grandTotal());
    }
    state.counters["lines"] = double(cart.cartItems().size());
}

void memoryPerLine(benchmark::State &state)
{
    const int lines = int(state.range(0));
    double perLine = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto *cart = new CartController;
        fill(*cart, lines);
        perLine = double(mallinfo2().uordblks - before) / lines;
        state.PauseTiming();
        delete cart;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["bytes_per_line"] = perLine;
}

} // namespace

BENCHMARK(baseline)->Name("cart_add/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(addAndTotals)->Name("cart_add/add_rebuild_totals")->Unit(benchmark::kMicrosecond);
BENCHMARK(memoryPerLine)->Name("cart_memory/lines")->Arg(100)->Arg(300)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(dropMessages);
    Product::setStoreGstEnabled(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
