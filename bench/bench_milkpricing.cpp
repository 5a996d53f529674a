// The price calculator's products at 20,000 products of two variants each. Opening: the store's products
// read as the calculator holds them (id, name, variants), against a bare read of the same columns; for the
// before-and-after figure, one read of the listing as the screen bound it before (every record made a map
// again), which the old screen repeated for every product it offered. A keystroke: the matches shown for
// a typed piece of a name, and for a text found nowhere, against a bare scan of the names for it.

#include "core/Json.h"
#include "db/AppDatabase.h"
#include "milk/partners/Pricing.h"
#include "milk/core/UserAccess.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

#include "CounterBench.h"

namespace {

constexpr int kCount = 20000;
const QString kStore = QStringLiteral("bench-store");

struct Store
{
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> db;
    Store()
    {
        AppDatabase::Options options;
        options.directory = dir.path();
        db = std::make_shared<AppDatabase>(kStore, options);
        bench::fillCatalogue(db->connection().handle(), kStore.toUtf8(), kCount);
    }
};

Store &store()
{
    static Store s;
    return s;
}

milk::pricing::ProductChoices &held()
{
    static milk::pricing::ProductChoices choices = [] {
        milk::pricing::ProductChoices c;
        for (auto &p : milk::pricing::readCatalogue(store().db->connection(), kStore))
            c.add(std::move(p));
        return c;
    }();
    return choices;
}

QString textAt(sqlite3_stmt *st, int i)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, i)) : QString();
}

// Bare column calls over the same two statements into plain records.
void openBaseline(benchmark::State &state)
{
    sqlite3 *h = store().db->connection().handle();
    sqlite3_stmt *products = nullptr, *variants = nullptr;
    sqlite3_prepare_v2(h, "SELECT server_id, name, have_variant FROM products WHERE store_id = ? AND deleted_at IS NULL "
                          "AND server_id IS NOT NULL ORDER BY name COLLATE NOCASE, rowid", -1, &products, nullptr);
    sqlite3_prepare_v2(h, "SELECT product_id, server_id, name FROM product_variants WHERE deleted_at IS NULL AND server_id "
                          "IS NOT NULL AND product_id IN (SELECT server_id FROM products WHERE store_id = ? AND deleted_at "
                          "IS NULL) ORDER BY name ASC", -1, &variants, nullptr);
    const QByteArray id = kStore.toUtf8();
    struct Row { qint64 id; QString name; std::vector<std::pair<qint64, QString>> variants; };
    for (auto _ : state) {
        std::vector<Row> out;
        QHash<qint64, size_t> at;
        sqlite3_bind_text(products, 1, id.constData(), -1, SQLITE_STATIC);
        while (sqlite3_step(products) == SQLITE_ROW) {
            at.insert(sqlite3_column_int64(products, 0), out.size());
            out.push_back(Row{sqlite3_column_int64(products, 0), textAt(products, 1), {}});
        }
        sqlite3_reset(products);
        sqlite3_bind_text(variants, 1, id.constData(), -1, SQLITE_STATIC);
        while (sqlite3_step(variants) == SQLITE_ROW)
            if (const auto it = at.constFind(sqlite3_column_int64(variants, 0)); it != at.constEnd())
                out[*it].variants.emplace_back(sqlite3_column_int64(variants, 1), textAt(variants, 2));
        sqlite3_reset(variants);
        benchmark::DoNotOptimize(out.data());
    }
    sqlite3_finalize(products);
    sqlite3_finalize(variants);
}

// What the calculator does on opening.
void openCatalogue(benchmark::State &state)
{
    db::Database &db = store().db->connection();
    for (auto _ : state) {
        milk::pricing::ProductChoices c;
        for (auto &p : milk::pricing::readCatalogue(db, kStore))
            c.add(std::move(p));
        if (c.size() != size_t(kCount))
            state.SkipWithError("short catalogue");
        benchmark::DoNotOptimize(c.size());
    }
}

// Before: one read of the listing's records as maps (the old screen did one for each product it offered).
void listingReadBefore(benchmark::State &state)
{
    Json records = Json::array();
    for (const auto *c : held().matches(QString(), kCount)) {
        Json variants = Json::array();
        for (const auto &[vid, vname] : c->variants)
            variants.push_back(Json{{"id", vid}, {"name", vname.toStdString()}, {"price", 10}, {"mrp", 12}});
        records.push_back(Json{{"id", c->id}, {"name", c->name.toStdString()}, {"haveVariant", true}, {"price", 10},
                               {"variants", variants}});
    }
    for (auto _ : state) {
        QVariantList out;
        out.reserve(kCount);
        for (const Json &r : records)
            out.append(json::toVariant(r));
        benchmark::DoNotOptimize(out.size());
    }
}

// A scan of every name for a word found nowhere: the least any search of the names costs.
void searchBaseline(benchmark::State &state)
{
    QStringList names;
    for (const auto *c : held().matches(QString(), kCount))
        names << c->folded;
    const QString wanted = QStringLiteral("zzqx");
    for (auto _ : state) {
        int hits = 0;
        for (const QString &n : std::as_const(names))
            hits += n.contains(wanted);
        benchmark::DoNotOptimize(hits);
    }
}

void keystroke(benchmark::State &state, const char *text)
{
    const QString typed = QString::fromLatin1(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(held().matchList(typed, 50).size());
}

void dropMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

BENCHMARK(openBaseline)->Name("milk_pricing_open/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(openCatalogue)->Name("milk_pricing_open/calculator_catalogue_20000")->Unit(benchmark::kMillisecond);
BENCHMARK(listingReadBefore)->Name("milk_pricing_open/one_listing_read_before_20000")->Unit(benchmark::kMillisecond);
BENCHMARK(searchBaseline)->Name("milk_pricing_search/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(keystroke, rare, "premium pack 96")->Name("milk_pricing_search/keystroke_few_hits_20000")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(keystroke, common, "pack")->Name("milk_pricing_search/keystroke_many_hits_20000")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(keystroke, nowhere, "zzqx")->Name("milk_pricing_search/keystroke_nowhere_20000")->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(dropMessages);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
