// What opening the billing screen does with the store on the main thread, at 5,000, 20,000 and 50,000
// products of two variants each: the search index's read of the searchable columns, against a bare
// read of the same columns into the same records; the whole opening work (that read and the index built
// from it); for the before-and-after figure, the full product records the screen read before (20,000
// only); the refresh of 60 changed products (what a pulled page or a live update costs the index); and
// a keystroke's road (one search of the index, the hits' records from the store) against a bare scan
// of the index's text; the road with records read through their JSON form, as before.

#include "billingscreen/ProductSearchIndex.h"
#include "db/AppDatabase.h"
#include "db/repositories/LocalProductRepository.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlite3.h>

#include "BenchSupport.h"

namespace {

const QString kStore = QStringLiteral("bench-store");
const char *const kWords[] = {"basmati", "rice", "atta", "sugar", "salt", "tea", "coffee", "oil", "ghee", "dal",
                              "soap", "shampoo", "biscuit", "bread", "milk", "paneer", "masala", "chilli", "jeera", "poha"};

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
        sqlite3 *h = db->connection().handle();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *p = nullptr, *v = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO products (server_id, name, store_id, have_variant, barcode, hsn_code, "
                           "tags_json, product_category_id, price) VALUES (?,?,?,1,?,?,?,?,?)",
                           -1, &p, nullptr);
        sqlite3_prepare_v2(h, "INSERT INTO product_variants (server_id, product_id, name, barcode, price) VALUES (?,?,?,?,?)",
                           -1, &v, nullptr);
        const QByteArray store = kStore.toUtf8();
        for (int i = 1; i <= count; ++i) {
            const QByteArray name = QStringLiteral("%1 %2 premium pack %3")
                                        .arg(QLatin1String(kWords[i % 20]), QLatin1String(kWords[(i / 20) % 20]))
                                        .arg(i % 97)
                                        .toUtf8();
            const QByteArray code = QByteArray("89") + QByteArray::number(i).rightJustified(11, '0');
            const QByteArray hsn = QByteArray::number(1000 + i % 500);
            const QByteArray tags = QByteArray("grocery,") + kWords[(i * 7) % 20];
            sqlite3_bind_int64(p, 1, i);
            sqlite3_bind_text(p, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(p, 3, store.constData(), int(store.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(p, 4, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(p, 5, hsn.constData(), int(hsn.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(p, 6, tags.constData(), int(tags.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(p, 7, 1 + i % 30);
            sqlite3_bind_double(p, 8, 10 + i % 50);
            sqlite3_step(p);
            sqlite3_reset(p);
            for (int k = 1; k <= 2; ++k) {
                const QByteArray vname = k == 1 ? QByteArray("500 g") : QByteArray("1 kg");
                const QByteArray vcode = QByteArray("77") + QByteArray::number(i).rightJustified(10, '0') +
                                         QByteArray::number(k);
                sqlite3_bind_int64(v, 1, qint64(i) * 10 + k);
                sqlite3_bind_int64(v, 2, i);
                sqlite3_bind_text(v, 3, vname.constData(), int(vname.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(v, 4, vcode.constData(), int(vcode.size()), SQLITE_TRANSIENT);
                sqlite3_bind_double(v, 5, 10 + k);
                sqlite3_step(v);
                sqlite3_reset(v);
            }
        }
        sqlite3_finalize(p);
        sqlite3_finalize(v);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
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
    const QStringView text(built(int(state.range(0))).text());
    for (auto _ : state)
        benchmark::DoNotOptimize(text.indexOf(QStringLiteral("zzqx")));
}

// A keystroke as the billing screen runs it: one search of the index for the first page of hits, then
// the records of the hits from the store (none of them listed yet).
void keystrokeRoad(benchmark::State &state)
{
    const int n = int(state.range(0));
    const ProductSearchIndex &idx = built(n);
    LocalProductRepository repo(*store(n).db);
    for (auto _ : state) {
        const QList<qint64> ids = idx.search(QStringLiteral("rice pack 4"), 60);
        const QList<Product> found = await(repo.getProductsByServerIds(ids));
        if (found.size() != ids.size() || ids.isEmpty())
            state.SkipWithError("hits without records");
        benchmark::DoNotOptimize(found.size());
    }
}

// The same road with the records read through their JSON form (the reading before the direct one).
void keystrokeRoadThroughJson(benchmark::State &state)
{
    LocalProductRepository::readsThroughJson() = true;
    keystrokeRoad(state);
    LocalProductRepository::readsThroughJson() = false;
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
BENCHMARK(searchBaseline)->Name("billing_search/baseline")->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(keystrokeIndex)->Name("billing_search/index_search")->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(keystrokeRoad)->Name("billing_search/keystroke_road")->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(keystrokeRoadThroughJson)->Name("billing_search/keystroke_road_through_json")->Arg(50000)->Unit(benchmark::kMicrosecond);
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
    return 0;
}
