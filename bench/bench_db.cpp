// Writing a catalogue of 20,000 products, 2 variants each, with an image and an add-on link,
// through the table layer (companions, integrity check, cached statements) against bare prepared
// statements binding the same values, both in one transaction on a fresh store file; and reading the
// products back through the row reader against bare column reads.

#include "db/AppDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Four timed functions share one in-memory catalogue: two write it to a store file and two read
// product rows back. Each writer opens a new store in every iteration, so no run meets rows left
// by an earlier one, while each reader fills one store before its loop and reads it again in every
// pass. The bare versions borrow the sqlite3 handle of the app's own connection, so both sides of
// a pair work on the same schema. The two writers must stay in step by hand: a field set through a
// companion needs its counterpart in the bare statements, or the ratio compares different work.
constexpr int kProducts = 20000;

struct Source
{
    qint64 serverId;
    QString name;
    QString barcode;
    double price;
    double mrp;
    double stock;
    QString variantNames[2];
    QString image;
};

// The rows are built on the first call and returned by reference afterwards. The writers call this
// before their timing loop, so building the strings is never measured.
const std::vector<Source> &catalogue()
{
    static const std::vector<Source> rows = [] {
        std::vector<Source> out;
        out.reserve(kProducts);
        for (int i = 0; i < kProducts; ++i) {
            // Values follow from the index, so every run writes the same data. For i = 7 the
            // server id is 100007, the barcode 8901234500007, the price 12.5 (odd index), the mrp
            // 15.0 (7 % 7 is 0) and the stock 7. Stock runs from 0 to 49, so zero is a real value
            // here.
            out.push_back({100000 + i,
                           QStringLiteral("Product number %1 with a longer display name").arg(i),
                           QString::number(8901234500000LL + i),
                           i % 2 ? 12.5 : 12.0,
                           15.0 + i % 7,
                           double(i % 50),
                           {QStringLiteral("Small %1").arg(i), QStringLiteral("Large %1").arg(i)},
                           QStringLiteral("https://cdn.example.invalid/products/%1.jpg").arg(i)});
        }
        return out;
    }();
    return rows;
}

// Both writers take these texts from the same constants, which keeps the stored values equal and
// leaves the making of the strings out of the loops.
const QString kStore = QStringLiteral("42");
const QString kHsn = QStringLiteral("0402");
const QString kUnit = QStringLiteral("pcs");
const QString kCreated = QStringLiteral("2024-05-01T10:20:30.000Z");

// The directory is declared before the database because members are destroyed in reverse: the
// database goes first, and only then is the directory holding its file removed.
struct FreshFile
{
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> app;
    FreshFile()
    {
        AppDatabase::Options o;
        o.directory = dir.path();
        app = std::make_unique<AppDatabase>(QStringLiteral("bench"), o);
        // Asking for the connection here puts the work of this first call in the constructor,
        // which the writers run with the clock paused and the readers before their loop.
        app->connection();
    }
};

// One iteration writes 100,000 rows: for each of 20,000 products the product itself, two variants,
// one image and one add-on link. The store goes out of scope at the end of the loop body with the
// clock running, so closing it counts here and in the bare writer alike.
void tableLayer(benchmark::State &state)
{
    const auto &rows = catalogue();
    for (auto _ : state) {
        state.PauseTiming();
        FreshFile file;
        AppDatabase &app = *file.app;
        state.ResumeTiming();
        app.transaction([&] {
            for (const Source &s : rows) {
                auto p = db::ProductsCompanion::insert(s.serverId, s.name, kStore);
                p.price = s.price;
                p.mrp = s.mrp;
                p.barcode = s.barcode;
                p.hsnCode = kHsn;
                p.taxRate = 5.0;
                p.unitName = kUnit;
                p.haveVariant = true;
                p.currentStockCount = s.stock;
                p.createdAt = kCreated;
                p.updatedAt = kCreated;
                // The id returned by this insert is what the image and the link refer to. The
                // variants refer to the product's server id instead, so the two must not be
                // swapped.
                const qint64 productId = app.insert(app.products(), p, db::InsertMode::InsertOrReplace);
                for (int v = 0; v < 2; ++v) {
                    // Ten times the product's server id plus the variant index keeps variant ids
                    // unique: product 100007 gets 1000070 and 1000071. A third variant would still
                    // fit, an eleventh would collide with the next product, and InsertOrReplace
                    // could then overwrite rows.
                    auto variant =
                        db::ProductVariantsCompanion::insert(s.serverId * 10 + v, s.serverId, s.variantNames[v]);
                    variant.price = s.price + v;
                    variant.mrp = s.mrp + v;
                    variant.currentStockCount = s.stock;
                    variant.createdAt = kCreated;
                    app.insert(app.productVariants(), variant, db::InsertMode::InsertOrReplace);
                }
                auto image = db::ProductImagesCompanion::insert(productId, s.image);
                image.displayOrder = 0;
                app.insert(app.productImages(), image);
                auto link = db::ProductAddonsCompanion::insert(301);
                link.productId = productId;
                app.insert(app.productAddons(), link);
            }
        });
    }
    // The rate counts products, not rows: three iterations report 60,000 items for 300,000 rows
    // written.
    state.SetItemsProcessed(state.iterations() * kProducts);
}

void bindText(sqlite3_stmt *st, int i, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. The UTF-8 buffer dies when
    // this function returns, before the statement is stepped, so a static binding would leave a
    // dangling pointer.
    sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void baseline(benchmark::State &state)
{
    const auto &rows = catalogue();
    for (auto _ : state) {
        state.PauseTiming();
        FreshFile file;
        sqlite3 *h = file.app->connection().handle();
        state.ResumeTiming();
        sqlite3_stmt *product = nullptr, *variant = nullptr, *image = nullptr, *link = nullptr;
        // The statements are prepared once per iteration with the clock running, so their cost is
        // spread over all the rows. Parameters are numbered from 1 in the order of the column
        // list, so a column added in the middle shifts the bind numbers after it.
        sqlite3_prepare_v2(h,
                           "INSERT OR REPLACE INTO products (server_id, name, price, mrp, store_id, have_variant, "
                           "barcode, hsn_code, tax_rate, unit_name, current_stock_count, created_at, updated_at) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &product, nullptr);
        sqlite3_prepare_v2(h,
                           "INSERT OR REPLACE INTO product_variants (server_id, product_id, name, price, mrp, "
                           "current_stock_count, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                           -1, &variant, nullptr);
        sqlite3_prepare_v2(h, "INSERT INTO product_images (product_id, image_url, display_order) VALUES (?, ?, ?)", -1,
                           &image, nullptr);
        sqlite3_prepare_v2(h, "INSERT INTO product_addons (product_id, addon_id) VALUES (?, ?)", -1, &link, nullptr);
        // Without an explicit transaction SQLite would commit after every insert, and the commits
        // would outweigh the work being compared.
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        for (const Source &s : rows) {
            sqlite3_bind_int64(product, 1, s.serverId);
            bindText(product, 2, s.name);
            sqlite3_bind_double(product, 3, s.price);
            sqlite3_bind_double(product, 4, s.mrp);
            bindText(product, 5, kStore);
            sqlite3_bind_int64(product, 6, 1);
            bindText(product, 7, s.barcode);
            bindText(product, 8, kHsn);
            sqlite3_bind_double(product, 9, 5.0);
            bindText(product, 10, kUnit);
            sqlite3_bind_double(product, 11, s.stock);
            bindText(product, 12, kCreated);
            bindText(product, 13, kCreated);
            sqlite3_step(product);
            // A stepped statement must be reset before it can be bound again. Reset keeps the old
            // bindings, which does no harm because every parameter is bound anew for each product.
            sqlite3_reset(product);
            // Read before the variants go in, since each later insert on this connection changes
            // the last row id.
            const qint64 productId = sqlite3_last_insert_rowid(h);
            for (int v = 0; v < 2; ++v) {
                sqlite3_bind_int64(variant, 1, s.serverId * 10 + v);
                sqlite3_bind_int64(variant, 2, s.serverId);
                bindText(variant, 3, s.variantNames[v]);
                sqlite3_bind_double(variant, 4, s.price + v);
                sqlite3_bind_double(variant, 5, s.mrp + v);
                sqlite3_bind_double(variant, 6, s.stock);
                bindText(variant, 7, kCreated);
                sqlite3_step(variant);
                sqlite3_reset(variant);
            }
            sqlite3_bind_int64(image, 1, productId);
            bindText(image, 2, s.image);
            sqlite3_bind_int64(image, 3, 0);
            sqlite3_step(image);
            sqlite3_reset(image);
            sqlite3_bind_int64(link, 1, productId);
            sqlite3_bind_int64(link, 2, 301);
            sqlite3_step(link);
            sqlite3_reset(link);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        // Statements are finalized before the store closes at the end of the body, as an open
        // statement would keep SQLite from closing the connection fully.
        for (sqlite3_stmt *st : {product, variant, image, link})
            sqlite3_finalize(st);
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
}

// A file holding the catalogue above, for the reads.
struct FilledFile : FreshFile
{
    // The base constructor has already opened the store when this body runs. Only the products
    // table is filled, and with fewer fields than the writers set, as the reads touch no other
    // table.
    FilledFile()
    {
        AppDatabase &a = *app;
        a.transaction([&] {
            for (const Source &s : catalogue()) {
                auto p = db::ProductsCompanion::insert(s.serverId, s.name, kStore);
                p.price = s.price;
                p.barcode = s.barcode;
                p.currentStockCount = s.stock;
                p.createdAt = kCreated;
                a.insert(a.products(), p);
            }
        });
    }
};

// Reading every product row: the row reader against bare column reads into a plain record.
void readRows(benchmark::State &state)
{
    FilledFile file;
    for (auto _ : state) {
        const auto rows = file.app->select<db::Product>();
        // Keeps the compiler from dropping a result that nothing else uses.
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
}

// Fetches by fixed column position and converts to the same kinds of Qt values by hand, giving the
// floor against which the row reader is judged.
void readBaseline(benchmark::State &state)
{
    FilledFile file;
    sqlite3 *h = file.app->connection().handle();
    struct Plain
    {
        qint64 id, serverId;
        QString name, storeId, barcode, createdAt, status;
        std::optional<double> price, stock;
        double unit, taxRate;
        bool haveVariant, isFavorite;
        QDateTime localCreatedAt;
    };
    // The text is fetched before its byte count, so that the count is that of the UTF-8 form.
    // SQLite's pointer lasts only until the next step, hence the copy into a QString; a NULL
    // column gives a null string.
    auto text = [](sqlite3_stmt *st, int i) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, i)) : QString();
    };
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        // The positions used below count from 0 in the table's declared column order. Inserting or
        // moving a column in products silently shifts them, so they must be changed together with
        // the schema.
        sqlite3_prepare_v2(h, "SELECT * FROM products", -1, &st, nullptr);
        std::vector<Plain> rows;
        while (sqlite3_step(st) == SQLITE_ROW) {
            Plain p;
            p.id = sqlite3_column_int64(st, 0);
            p.serverId = sqlite3_column_int64(st, 1);
            p.name = text(st, 2);
            p.status = text(st, 6);
            // The type is checked first because sqlite3_column_double returns 0.0 for NULL, which
            // would make a missing price look like a price of zero.
            if (sqlite3_column_type(st, 7) != SQLITE_NULL)
                p.price = sqlite3_column_double(st, 7);
            p.unit = sqlite3_column_double(st, 10);
            p.storeId = text(st, 11);
            p.haveVariant = sqlite3_column_int64(st, 12) != 0;
            p.barcode = text(st, 13);
            p.taxRate = sqlite3_column_double(st, 15);
            p.isFavorite = sqlite3_column_int64(st, 22) != 0;
            if (sqlite3_column_type(st, 23) != SQLITE_NULL)
                p.stock = sqlite3_column_double(st, 23);
            p.createdAt = text(st, 41);
            p.localCreatedAt = QDateTime::fromSecsSinceEpoch(sqlite3_column_int64(st, 46));
            rows.push_back(std::move(p));
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
}

} // namespace

// The part of the name before the slash pairs a baseline with its counterpart, so both names must
// keep the same prefix.
BENCHMARK(readBaseline)->Name("db_catalogue_read/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(readRows)->Name("db_catalogue_read/rows")->Unit(benchmark::kMillisecond);
BENCHMARK(baseline)->Name("db_catalogue_write/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(tableLayer)->Name("db_catalogue_write/table_layer")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Set before the application object is created so that Qt finds the rule when it sets up
    // logging; info messages printed during the runs would add to the measured time.
    qputenv("QT_LOGGING_RULES", "*.info=false");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
