// The billing screen's keystroke search over 50,000 indexed products, against a bare scan of the same
// flat text for a word that is not there (the least any search of it can cost); the first build of
// the index; a catalogue change of 60 products (what a pulled page or a live update writes) in an
// index of one and of five barcodes a product, whose cost must not grow with the barcodes; and the
// index's size.

#include "billingscreen/ProductSearchIndex.h"

#include <QHash>
#include <benchmark/benchmark.h>

namespace {

const char *const kWords[] = {"basmati", "rice", "atta", "sugar", "salt", "tea", "coffee", "oil", "ghee", "dal",
                              "soap", "shampoo", "biscuit", "bread", "milk", "paneer", "masala", "chilli", "jeera", "poha"};

Product productAt(int i, int extraCodes)
{
    Product p;
    p.id = i;
    p.name = QStringLiteral("%1 %2 premium pack %3").arg(QLatin1String(kWords[i % 20]), QLatin1String(kWords[(i / 20) % 20])).arg(i % 97);
    p.barcode = QStringLiteral("89%1").arg(i, 11, 10, QLatin1Char('0'));
    p.hsnCode = QStringLiteral("%1").arg(1000 + i % 500);
    p.tagsString = QStringLiteral("grocery,%1").arg(QLatin1String(kWords[(i * 7) % 20]));
    if (extraCodes > 0) {
        QList<Variants> variants;
        for (int v = 1; v <= extraCodes; ++v) {
            Variants var;
            var.id = qint64(i) * 10 + v;
            var.barcode = QStringLiteral("77%1%2").arg(i, 10, 10, QLatin1Char('0')).arg(v);
            variants << var;
        }
        p.variants = variants;
    }
    return p;
}

const QList<Product> &catalogue(int extraCodes)
{
    static QHash<int, QList<Product>> made;
    auto it = made.find(extraCodes);
    if (it == made.end()) {
        QList<Product> products;
        products.reserve(50000);
        for (int i = 1; i <= 50000; ++i)
            products << productAt(i, extraCodes);
        it = made.insert(extraCodes, products);
    }
    return *it;
}

const ProductSearchIndex &index50k()
{
    static const ProductSearchIndex idx = [] {
        ProductSearchIndex built;
        built.rebuild(catalogue(0));
        return built;
    }();
    return idx;
}

void baseline(benchmark::State &state)
{
    const QByteArray &text = index50k().text();
    for (auto _ : state)
        benchmark::DoNotOptimize(ProductSearchIndex::find(text, "zzqx"));
}

// One keystroke's search: the first page of hits of a two-word query.
void keystroke(benchmark::State &state)
{
    const ProductSearchIndex &idx = index50k();
    for (auto _ : state)
        benchmark::DoNotOptimize(idx.search(QStringLiteral("rice pack 4"), 60));
}

// A query whose words are rare: the whole text is scanned.
void rareWord(benchmark::State &state)
{
    const ProductSearchIndex &idx = index50k();
    for (auto _ : state)
        benchmark::DoNotOptimize(idx.search(QStringLiteral("8900000049999"), 60));
}

// The first build of the index over the whole catalogue, as the billing screen makes it once per store.
void firstBuild(benchmark::State &state)
{
    const QList<Product> &all = catalogue(0);
    for (auto _ : state) {
        ProductSearchIndex idx;
        idx.rebuild(all);
        benchmark::DoNotOptimize(idx.size());
    }
}

// 60 changed products written back into the index; state.range(0) extra barcodes per product.
void change60(benchmark::State &state)
{
    const int extra = int(state.range(0));
    ProductSearchIndex idx;
    idx.rebuild(catalogue(extra));
    QList<Product> changed;
    for (int i = 1; i <= 60; ++i)
        changed << productAt(i * 811 % 50000 + 1, extra);
    for (auto _ : state)
        for (const Product &p : std::as_const(changed))
            idx.upsert(p);
    benchmark::DoNotOptimize(idx.size());
}

void memory(benchmark::State &state)
{
    const ProductSearchIndex &idx = index50k();
    for (auto _ : state)
        benchmark::DoNotOptimize(idx.size());
    state.counters["MB"] = double(idx.memoryBytes()) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(baseline)->Name("product_search/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(keystroke)->Name("product_search/keystroke")->Unit(benchmark::kMicrosecond);
BENCHMARK(rareWord)->Name("product_search/full_scan")->Unit(benchmark::kMicrosecond);
BENCHMARK(firstBuild)->Name("product_search/first_build")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(change60)->Name("product_search/change_60_one_code")->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(change60)->Name("product_search/change_60_six_codes")->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(memory)->Name("product_search/memory")->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
