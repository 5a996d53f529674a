// The cart on a 300-line sale: one add and the line rebuild and totals it triggers (the 120 ms debounce is
// not part of it), against a bare loop that prices the same lines; and the heap a cart takes per line for
// 100, 300 and 1000 lines (linear when the figure stays flat).
// The scan road on a 300-line sale at 5,000, 20,000 and 50,000 products: a variant's barcode handed to
// the billing screen (its own model: the index's barcode map, the product's record from the store, the
// line added with its totals) and the checkout panel's line list as its view reads it, until the totals
// are in; against a
// floor doing the same work by bare calls (the code looked up in a hash, the product's and its
// variants' rows read, the 300 lines priced).

#include "BenchSupport.h"
#include "CartBench.h"
#include "CounterBench.h"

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
    CartAddOptions o;
    o.checkStock = false;
    int i = 0;
    for (auto _ : state) {
        await(cart.sale()->addItem(line(1 + (i++ % 300)), std::nullopt, 1, o));
        benchmark::DoNotOptimize(cart.sale()->grandTotal());
    }
    state.counters["lines"] = double(cart.sale()->cartItems().size());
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

// Hands `code` to the screen's scanner road and runs the event loop until the cart's totals are in.
bool scan(bench::Counter &c, const QByteArray &code)
{
    static int totals = 0;
    static QMetaObject::Connection counting;
    if (!counting)
        counting = QObject::connect(c.cart->sale(), &Sale::totalsCalculated, [] { ++totals; });
    const int before = totals;
    c.screen->handleScan(QString::fromLatin1(code));
    return bench::spinUntil([&] { return totals > before; });
}

// What the checkout's list view reads after a change: the values of the rows changed or added.
void watchLines(CheckoutPanel *panel)
{
    if (panel->property("watched").toBool())
        return;
    panel->setProperty("watched", true);
    KeyedRecordModel *m = panel->lineModel();
    const auto read = [m](int first, int last) {
        for (int r = first; r <= last; ++r)
            benchmark::DoNotOptimize(m->data(m->index(r), m->roleNames().keys().first()));
    };
    QObject::connect(m, &QAbstractItemModel::dataChanged, panel,
                     [read](const QModelIndex &a, const QModelIndex &b) { read(a.row(), b.row()); });
    QObject::connect(m, &QAbstractItemModel::rowsInserted, panel,
                     [read](const QModelIndex &, int first, int last) { read(first, last); });
}

bench::Counter &sale300(int products)
{
    bench::Counter &c = bench::counter(products);
    watchLines(c.panel.get());
    if (c.cart->sale()->cartItems().size() < 300)
        for (int i = 1; i <= 300; ++i)
            scan(c, bench::variantCode(i, 1));
    return c;
}

void scanBaseline(benchmark::State &state)
{
    sale300(int(state.range(0)));
    sqlite3 *h = DatabaseService::database().connection().handle();
    QHash<QByteArray, qint64> codes;
    for (int i = 1; i <= 300; ++i)
        codes.insert(bench::variantCode(i, 1), i);
    sqlite3_stmt *product = nullptr, *variants = nullptr;
    sqlite3_prepare_v2(h, "SELECT * FROM products WHERE server_id = ?", -1, &product, nullptr);
    sqlite3_prepare_v2(h, "SELECT * FROM product_variants WHERE product_id = ? AND deleted_at IS NULL ORDER BY name",
                       -1, &variants, nullptr);
    QList<Product> lines;
    for (int i = 1; i <= 300; ++i)
        lines << line(i);
    int k = 0;
    for (auto _ : state) {
        const qint64 id = codes.value(bench::variantCode(1 + k++ % 300, 1));
        sqlite3_bind_int64(product, 1, id);
        sqlite3_bind_int64(variants, 1, id);
        benchmark::DoNotOptimize(bench::readAll(product) + bench::readAll(variants));
        double total = 0, tax = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const double base = *lines[i].price * bench::lineQuantity(i + 1);
            total += base;
            tax += base * *lines[i].taxRate / 100.0;
        }
        benchmark::DoNotOptimize(total + tax);
    }
    sqlite3_finalize(product);
    sqlite3_finalize(variants);
}

void scanRoad(benchmark::State &state)
{
    bench::Counter &c = sale300(int(state.range(0)));
    if (!c.ok || c.cart->sale()->cartItems().size() != 300) {
        state.SkipWithError("the sale was not set up");
        return;
    }
    const qint64 builtBefore = c.panel->lineModel()->rowsBuilt();
    int k = 0;
    for (auto _ : state)
        if (!scan(c, bench::variantCode(1 + k++ % 300, 1))) {
            state.SkipWithError("a scan did not finish");
            break;
        }
    state.counters["lines"] = double(c.cart->sale()->cartItems().size());
    state.counters["rows_built_per_scan"] =
        double(c.panel->lineModel()->rowsBuilt() - builtBefore) / double(std::max<qint64>(1, state.iterations()));
}

} // namespace

BENCHMARK(scanBaseline)->Name("cart_scan/baseline")->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(scanRoad)->Name("cart_scan/scan_road_300_lines")->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(baseline)->Name("cart_add/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(addAndTotals)->Name("cart_add/add_rebuild_totals")->Unit(benchmark::kMicrosecond);
BENCHMARK(memoryPerLine)->Name("cart_memory/lines")->Arg(100)->Arg(300)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet("KIRAVO_BENCH_LOG"))
        qInstallMessageHandler(bench::dropMessages);
    Product::setStoreGstEnabled(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::currentCounter().reset();
    return 0;
}
