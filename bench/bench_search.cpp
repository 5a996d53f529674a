// The billing screen's keystroke search over 50,000 indexed products, against a bare scan of the same
// flat text for a word that is not there (the least any search of it can cost); and the index's size.

#include "billingscreen/ProductSearchIndex.h"

#include <benchmark/benchmark.h>

namespace {

const char *const kWords[] = {"basmati", "rice", "atta", "sugar", "salt", "tea", "coffee", "oil", "ghee", "dal",
                              "soap", "shampoo", "biscuit", "bread", "milk", "paneer", "masala", "chilli", "jeera", "poha"};

const ProductSearchIndex &index50k()
{
    static const ProductSearchIndex idx = [] {
        QList<Product> products;
        products.reserve(50000);
        for (int i = 1; i <= 50000; ++i) {
            Product p;
            p.id = i;
            p.name = QStringLiteral("%1 %2 premium pack %3").arg(QLatin1String(kWords[i % 20]), QLatin1String(kWords[(i / 20) % 20])).arg(i % 97);
            p.barcode = QStringLiteral("89%1").arg(i, 11, 10, QLatin1Char('0'));
            p.hsnCode = QStringLiteral("%1").arg(1000 + i % 500);
            p.tagsString = QStringLiteral("grocery,%1").arg(QLatin1String(kWords[(i * 7) % 20]));
            products << p;
        }
        ProductSearchIndex built;
        built.rebuild(products);
        return built;
    }();
    return idx;
}

void baseline(benchmark::State &state)
{
    const QStringView text(index50k().text());
    for (auto _ : state)
        benchmark::DoNotOptimize(text.indexOf(QStringLiteral("zzqx")));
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
BENCHMARK(memory)->Name("product_search/memory")->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
