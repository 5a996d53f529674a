// What opening the billing screen does with the store on the main thread, at 5,000, 20,000 and 50,000
// products of two variants each: the search index's read of the searchable columns, against a bare
// read of the same columns into the same records; the whole opening work (that read and the index built
// from it); for the before-and-after figure, the full product records the screen read before (20,000
// only); the refresh of 60 changed products (what a pulled page or a live update costs the index).
// The search: a keystroke as the billing screen runs it (its own model, from the typed text to the
// grid's cards) with the hits' records read from the store or held, and a query found nowhere, against
// a bare scan of the index's text for a word that is not there (the least any search of it costs).

#include "billingscreen/ProductSearchIndex.h"
#include "db/AppDatabase.h"
#include "catalog/LocalProductRepository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <QEventLoop>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlite3.h>

#include "BenchSupport.h"
#include "CounterBench.h"

namespace {

const QString kStore = QStringLiteral("bench-store");

// A store file of `count` products with two variants each, written by bare inserts.
struct Store
{
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> db;
    explicit Store(int count)
    {
        AppDatabase::Options options;
        options.directory = dir.path();
        db = std::make_shared<AppDatabase>(kStore, options);
        bench::fillCatalogue(db->connection().handle(), kStore.toUtf8(), count);
    }
};

Store &store(int count)
{
    static std::map<int, std::unique_ptr<Store>> made;
    auto &s = made[count];
    if (!s)
        s = std::make_unique<Store>(count);
    return *s;
}

template <class T> T await(QCoro::Task<T> task)
{
    std::optional<T> out;
    auto wrap = [&]() -> QCoro::Task<> { out = co_await std::move(task); };
    auto running = wrap();
    while (!out)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return std::move(*out);
}

QString textAt(sqlite3_stmt *st, int i)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, i)) : QString();
}

// The same two statements read by bare column calls into the same records.
void readBaseline(benchmark::State &state)
{
    sqlite3 *h = store(int(state.range(0))).db->connection().handle();
    sqlite3_stmt *products = nullptr, *variants = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT server_id, name, barcode, hsn_code, tags_json, product_category_id, hide_from_main_menu "
                       "FROM products WHERE store_id = ? AND deleted_at IS NULL ORDER BY rowid",
                       -1, &products, nullptr);
    sqlite3_prepare_v2(h,
                       "SELECT product_id, server_id, name, barcode FROM product_variants WHERE deleted_at IS NULL AND "
                       "product_id IN (SELECT server_id FROM products WHERE store_id = ? AND deleted_at IS NULL) "
                       "ORDER BY name ASC",
                       -1, &variants, nullptr);
    const QByteArray id = kStore.toUtf8();
    using Entry = ProductSearchIndex::Entry;
    for (auto _ : state) {
        std::vector<Entry> out;
        QHash<qint64, size_t> at;
        sqlite3_bind_text(products, 1, id.constData(), -1, SQLITE_STATIC);
        while (sqlite3_step(products) == SQLITE_ROW) {
            Entry e;
            e.productId = sqlite3_column_int64(products, 0);
            e.name = textAt(products, 1);
            e.barcode = textAt(products, 2);
            e.hsnCode = textAt(products, 3);
            e.tags = textAt(products, 4);
            e.categoryId = sqlite3_column_int64(products, 5);
            e.hiddenFromMainMenu = sqlite3_column_int(products, 6) != 0;
            at.insert(e.productId, out.size());
            out.push_back(std::move(e));
        }
        sqlite3_reset(products);
        sqlite3_bind_text(variants, 1, id.constData(), -1, SQLITE_STATIC);
        while (sqlite3_step(variants) == SQLITE_ROW) {
            const auto it = at.constFind(sqlite3_column_int64(variants, 0));
            if (it == at.constEnd())
                continue;
            out[*it].variants.push_back(
                Entry::Code{sqlite3_column_int64(variants, 1), textAt(variants, 2), textAt(variants, 3)});
        }
        sqlite3_reset(variants);
        benchmark::DoNotOptimize(out.data());
    }
    sqlite3_finalize(products);
    sqlite3_finalize(variants);
}

void readEntries(benchmark::State &state)
{
    AppDatabase &db = *store(int(state.range(0))).db;
    for (auto _ : state) {
        const auto entries = ProductSearchIndex::readStore(db.connection(), kStore);
        if (int(entries.size()) != state.range(0))
            state.SkipWithError("short store");
        benchmark::DoNotOptimize(entries.data());
    }
}

// The billing screen's opening work on the store: the read and the index built from it.
void openWork(benchmark::State &state)
{
    AppDatabase &db = *store(int(state.range(0))).db;
    for (auto _ : state) {
        ProductSearchIndex idx;
        idx.rebuild(ProductSearchIndex::readStore(db.connection(), kStore));
        benchmark::DoNotOptimize(idx.size());
    }
}

// The full product records of the whole store, as the screen read them before, and the index from them.
void openWorkFullRecords(benchmark::State &state)
{
    AppDatabase &db = *store(int(state.range(0))).db;
    LocalProductRepository repo(db);
    for (auto _ : state) {
        ProductSearchIndex idx;
        idx.rebuild(await(repo.getAllProducts(kStore)));
        benchmark::DoNotOptimize(idx.size());
    }
}

// 60 changed products read back from the store into the index.
void refresh60(benchmark::State &state)
{
    AppDatabase &db = *store(int(state.range(0))).db;
    ProductSearchIndex idx;
    idx.rebuild(ProductSearchIndex::readStore(db.connection(), kStore));
    QList<qint64> ids;
    for (int i = 1; i <= 60; ++i)
        ids << qint64(i * 811 % state.range(0) + 1);
    for (auto _ : state)
        for (const auto &e : ProductSearchIndex::readStore(db.connection(), kStore, ids))
            idx.upsert(e);
    benchmark::DoNotOptimize(idx.size());
}

struct Built
{
    ProductSearchIndex idx;
    explicit Built(int n) { idx.rebuild(ProductSearchIndex::readStore(store(n).db->connection(), kStore)); }
};
const ProductSearchIndex &built(int n)
{
    static std::map<int, std::unique_ptr<Built>> made;
    auto &b = made[n];
    if (!b)
        b = std::make_unique<Built>(n);
    return b->idx;
}

// The least any search of the index's text costs: a bare scan of it for a word that is not there.
void searchBaseline(benchmark::State &state)
{
    const QByteArray &text = built(int(state.range(0))).text();
    for (auto _ : state)
        benchmark::DoNotOptimize(ProductSearchIndex::find(text, "zzqx"));
}

// A keystroke as the billing screen runs it (CartScreenModel::setSearch): one search of the index, the
// hits' records, the listing and the grid's cards. "cold": a new search (the last one cleared, untimed,
// and every record of its hits forgotten), its hits' records read from the store; "held": the next
// keystroke of a search being typed, which finds the products of the one before. Two queries in turn,
// so each keystroke changes the grid.
const QString kQueries[] = {QStringLiteral("rice pack 4"), QStringLiteral("sugar pack 3")};
void screenKeystroke(benchmark::State &state, bool held)
{
    bench::Counter &c = bench::counter(int(state.range(0)));
    if (!c.ok) {
        state.SkipWithError("index not built");
        return;
    }
    QList<qint64> expected[2];
    for (int q = 0; q < 2; ++q)
        expected[q] = CartScreenModel::index().search(kQueries[q], InventoryController::kPageSize);
    const auto shows = [&](int q) {
        const QList<Product> &cards = c.screen->grid()->products();
        return cards.size() == expected[q].size() && !cards.isEmpty() && cards.first().id == expected[q].first() &&
               cards.last().id == expected[q].last();
    };
    if (held)
        for (int q = 0; q < 2; ++q) { // typed once: both queries' records held
            c.screen->setSearch(kQueries[q]);
            bench::spinUntil([&] { return shows(q); });
        }
    int i = 0;
    for (auto _ : state) {
        const int q = i++ % 2;
        if (!held) {
            state.PauseTiming();
            c.screen->clearSearch();
            for (int k = 0; k < 20; ++k)
                QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        c.screen->setSearch(kQueries[q]);
        if (!bench::spinUntil([&] { return shows(q); })) {
            state.SkipWithError("the hits were not shown");
            break;
        }
    }
    state.counters["cards"] = double(c.screen->grid()->rowCount());
}
void keystrokeRoad(benchmark::State &state) { screenKeystroke(state, false); }
void keystrokeRoadHeld(benchmark::State &state) { screenKeystroke(state, true); }

// The same road with the records read through their JSON form (the reading before the direct one).
void keystrokeRoadThroughJson(benchmark::State &state)
{
    LocalProductRepository::readsThroughJson() = true;
    keystrokeRoad(state);
    LocalProductRepository::readsThroughJson() = false;
}

// A query found nowhere, as the screen runs it: the listing emptied. "whole_scan": a word made of byte
// pairs the catalogue holds, so the index's whole text is scanned for it; "unknown_word": a word with a
// pair no product holds, answered without a scan.
void noHitRoad(benchmark::State &state, const QString &a, const QString &b)
{
    bench::Counter &c = bench::counter(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        c.screen->setSearch(i++ % 2 ? a : b);
        if (c.screen->grid()->rowCount() != 0) {
            state.SkipWithError("a hit for a query found nowhere");
            break;
        }
    }
}
void noHitWholeScan(benchmark::State &state) { noHitRoad(state, QStringLiteral("ricemilk"), QStringLiteral("RICEMILK")); }
void noHitUnknownWord(benchmark::State &state) { noHitRoad(state, QStringLiteral("zzqx rice"), QStringLiteral("rice zzqx")); }
void noHitIndex(benchmark::State &state)
{
    const ProductSearchIndex &idx = built(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(idx.search(QStringLiteral("ricemilk"), 60));
}

// A word typed letter by letter into a cleared search, as the screen runs each keystroke; the time is
// the median keystroke of the word (the first reads its hits' records from the store, the next ones
// mostly find the same products).
void typingMedian(benchmark::State &state)
{
    bench::Counter &c = bench::counter(int(state.range(0)));
    const QString word = QStringLiteral("basmati");
    QList<QList<qint64>> expected;
    for (int n = 1; n <= word.size(); ++n)
        expected << CartScreenModel::index().search(word.left(n), InventoryController::kPageSize);
    double slowest = 0;
    for (auto _ : state) {
        c.screen->clearSearch();
        for (int k = 0; k < 20; ++k)
            QCoreApplication::processEvents();
        std::vector<double> times;
        for (int n = 1; n <= word.size(); ++n) {
            QElapsedTimer t;
            t.start();
            c.screen->setSearch(word.left(n));
            const QList<qint64> &want = expected[n - 1];
            const bool shown = bench::spinUntil([&] {
                const QList<Product> &cards = c.screen->grid()->products();
                return cards.size() == want.size() && cards.first().id == want.first() && cards.last().id == want.last();
            });
            times.push_back(double(t.nsecsElapsed()) * 1e-9);
            if (!shown) {
                state.SkipWithError("the hits were not shown");
                return;
            }
        }
        std::sort(times.begin(), times.end());
        slowest = std::max(slowest, times.back());
        state.SetIterationTime(times[times.size() / 2]);
    }
    state.counters["slowest_us"] = slowest * 1e6;
}

// The records of one keystroke's hits against a bare read of their rows by the same statements.
QByteArray idText(const QList<qint64> &ids)
{
    QByteArray out("[");
    for (qint64 id : ids)
        out += (out.size() > 1 ? "," : "") + QByteArray::number(id);
    return out + "]";
}
void hitsBaseline(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QByteArray ids = idText(built(n).search(QStringLiteral("rice pack 4"), 60));
    sqlite3 *h = store(n).db->connection().handle();
    sqlite3_stmt *products = nullptr, *variants = nullptr;
    sqlite3_prepare_v2(h, "SELECT * FROM products WHERE server_id IN (SELECT value FROM json_each(?))", -1, &products,
                       nullptr);
    sqlite3_prepare_v2(h,
                       "SELECT * FROM product_variants WHERE deleted_at IS NULL AND product_id IN "
                       "(SELECT value FROM json_each(?)) ORDER BY name ASC",
                       -1, &variants, nullptr);
    for (auto _ : state) {
        sqlite3_bind_text(products, 1, ids.constData(), int(ids.size()), SQLITE_STATIC);
        sqlite3_bind_text(variants, 1, ids.constData(), int(ids.size()), SQLITE_STATIC);
        benchmark::DoNotOptimize(bench::readAll(products) + bench::readAll(variants));
    }
    sqlite3_finalize(products);
    sqlite3_finalize(variants);
}
void hitsRecords(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QList<qint64> ids = built(n).search(QStringLiteral("rice pack 4"), 60);
    LocalProductRepository repo(*store(n).db);
    for (auto _ : state)
        benchmark::DoNotOptimize(await(repo.getProductsByServerIds(ids)).size());
}

void keystrokeIndex(benchmark::State &state)
{
    const ProductSearchIndex &idx = built(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(idx.search(QStringLiteral("rice pack 4"), 60));
}

void dropMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

BENCHMARK(readBaseline)->Name("billing_open/baseline")->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(readEntries)->Name("billing_open/index_entries")->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(openWork)->Name("billing_open/read_and_index")->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(openWorkFullRecords)->Name("billing_open/full_records_and_index")->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(searchBaseline)->Name("billing_search/baseline")->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(keystrokeIndex)->Name("billing_search/index_search")->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(noHitIndex)->Name("billing_search/no_hit_index")->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(keystrokeRoad)->Name("billing_search/keystroke_road_cold")->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(keystrokeRoadHeld)->Name("billing_search/keystroke_road_held")->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(keystrokeRoadThroughJson)->Name("billing_search/keystroke_road_cold_through_json")->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(typingMedian)->Name("billing_search/typing_median_keystroke")->Arg(5000)->Arg(20000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(noHitWholeScan)->Name("billing_search/no_hit_road_whole_scan")->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(noHitUnknownWord)->Name("billing_search/no_hit_road_unknown_word")->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(hitsBaseline)->Name("billing_hits/baseline")->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(hitsRecords)->Name("billing_hits/records")->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(refresh60)->Name("billing_open/refresh_60_changed")->Arg(20000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(dropMessages);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::currentCounter().reset();
    return 0;
}
