// The cart on a 300-line sale: one add and the line rebuild and totals it triggers (the 120 ms debounce is
// not part of it), against a bare loop that prices the same lines; and the heap a cart takes per line for
// 100, 300 and 1000 lines (linear when the figure stays flat).

#include "CartBench.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

using bench::await;
using bench::fill;
using bench::line;

void baseline(benchmark::State &state)
{
    QList<Product> products;
    QList<int> quantities;
    for (int i = 1; i <= 300; ++i) {
        products << line(i);
        quantities << bench::lineQuantity(i);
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
    return bench::cartBenchMain(argc, argv);
}
