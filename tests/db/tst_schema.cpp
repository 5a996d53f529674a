// The store file: creation at version 31, the opening rules, the narrowed wipe, the change signal.

#include "TestEnv.h"
#include "TestMain.h"
#include "db/AppDatabase.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace db;

namespace {

struct ColumnInfo
{
    QString name, type;
    bool notNull;
    QString defaultValue;
    bool pk;
};

std::vector<ColumnInfo> tableInfo(Database &d, const QString &table)
{
    std::vector<ColumnInfo> out;
    for (const ResultRow &r : d.query(QStringLiteral("SELECT * FROM pragma_table_info(?)"), {table})) {
        // dflt_value is the SQL text of the default, not its value: a text default arrives with
        // its quotes, as 'PENDING', and a default of the empty string would read as two quotes,
        // distinct from no default at all.
        out.push_back({sqlValueText(r.value(u"name")), sqlValueText(r.value(u"type")),
                       std::get<qint64>(r.value(u"notnull")) != 0,
                       isNull(r.value(u"dflt_value")) ? QString() : sqlValueText(r.value(u"dflt_value")),
                       std::get<qint64>(r.value(u"pk")) != 0});
    }
    return out;
}

// Returns the first column of each row as text, in the order of the query. The callers compare
// whole lists, so their ORDER BY is part of what is tested.
QStringList names(Database &d, const QString &sql, const std::vector<SqlValue> &binds = {})
{
    QStringList out;
    for (const ResultRow &r : d.query(sql, binds))
        out << sqlValueText(r.at(0));
    return out;
}

// Leaves out the sqlite_autoindex entries that SQLite makes by itself for UNIQUE and PRIMARY KEY
// constraints. In a fresh file the rowid order is the order of creation, so a comparison of the
// list also fixes that order.
QStringList userIndexes(Database &d)
{
    return names(d, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE "
                                   "'sqlite_autoindex%' ORDER BY rowid"));
}

// Collects the messages of the whole run. A test that looks for a line, or for its absence, must
// clear this first, or it sees what earlier tests logged.
QStringList capture;
QtMessageHandler previousHandler = nullptr;
// Records the bare text without type or context, so the tests can match complete lines, then
// passes the message on so that it is still printed by the handler that was there before.
void captureHandler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    capture << msg;
    if (previousHandler)
        previousHandler(type, ctx, msg);
}

} // namespace

// The tests share one temporary directory and are kept apart by store id: id "42" becomes
// store_42.db there. A new test needs an id of its own unless it means to open an existing file
// again. Each data row is a run of its own, so a test with a fixed id creates the file on its
// first row and reopens it on the others.
class SchemaTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Only builds the object; the file is opened or created by the first call of connection(). A
    // directory set in the options is overwritten, so no test can write outside the temporary one.
    std::unique_ptr<AppDatabase> make(const QString &storeId, AppDatabase::Options o = {})
    {
        o.directory = m_dir.path();
        return std::make_unique<AppDatabase>(storeId, std::move(o));
    }

private slots:
    void initTestCase()
    {
        // Qt Test calls initTestCase before the other slots, so the home directory is isolated and
        // the message handler is in place before the first store is opened.
        kiravo::test::isolateHome();
        previousHandler = qInstallMessageHandler(captureHandler);
    }

    void freshFileHasTablesIndexesAndVersion()
    {
        // The two console lines checked below must come from this opening alone.
        capture.clear();
        auto app = make(QStringLiteral("42"));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("store_42.db")))); // nothing before a statement
        // The first call of connection() creates the file, runs the schema and logs the two lines.
        // The check for a missing file has to stay above it.
        Database &d = app->connection();
        QCOMPARE(d.path(), m_dir.filePath(QStringLiteral("store_42.db")));
        QVERIFY(capture.contains(QStringLiteral("Opening DB for storeId = 42")));
        QVERIFY(capture.contains(QStringLiteral("DB path = ") + d.path()));
        QCOMPARE(d.userVersion(), 31);

        // The sqlite_ names are internal tables, such as the one that keeps AUTOINCREMENT
        // counters, and are not part of the schema under test.
        const QStringList tables = names(d, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                                           "name NOT LIKE 'sqlite_%' ORDER BY rowid"));
        // Listed in order of creation, since the query sorts by rowid. A table added to the schema
        // must be put here at the place where it is created, not merely appended.
        const QStringList expectedTables = {"products",
                                            "product_variants",
                                            "product_images",
                                            "addons",
                                            "product_addons",
                                            "addon_categories",
                                            "sync_metadata",
                                            "orders",
                                            "order_items",
                                            "price_category_prices",
                                            "price_category_masters",
                                            "pending_sync_operations",
                                            "units",
                                            "gst_rates",
                                            "hsn_codes",
                                            "product_categories",
                                            "serial_numbers",
                                            "batches",
                                            "cart_settings_table",
                                            "stock_history",
                                            "creates_in_doubt",
                                            "sync_id_mappings",
                                            "temporary_id_floor"};
        QCOMPARE(tables, expectedTables);

        // These 35 names are also in order of creation. The test of the opening rules counts the
        // same set, so a new index changes both this list and that number.
        const QStringList expectedIndexes = {
            "idx_products_store",         "idx_products_category",     "idx_products_status",
            "idx_products_barcode",       "idx_products_name",         "idx_products_listing",
            "idx_products_live",          "idx_variants_product",
            "idx_variants_barcode",       "idx_images_product",        "idx_addons_product",
            "idx_addon_categories_store", "idx_orders_store",          "idx_orders_status",
            "idx_orders_created",         "idx_order_items_order",     "idx_order_items_product",
            "idx_categories_store",       "idx_categories_name",       "idx_categories_sort",
            "idx_serial_number_store",    "idx_serial_product",        "idx_serial_batch",
            "idx_serial_status",          "idx_serial_customer",       "idx_batch_number_product",
            "idx_batch_product",          "idx_batch_expiry",          "idx_batch_active",
            "idx_stock_history_type_ts",  "idx_stock_history_item_id", "idx_price_category_product",
            "idx_price_category_variant", "idx_price_category_id",     "idx_price_category_unique"};
        QCOMPARE(userIndexes(d), expectedIndexes);
        // Origin 'c' marks an index made by CREATE INDEX; those behind a UNIQUE constraint have
        // 'u' and those of a primary key 'pk'. This proves that the uniqueness of prices comes
        // from the named index and from no other created one.
        const QStringList unique =
            names(d, QStringLiteral("SELECT name FROM pragma_index_list('price_category_prices') WHERE \"unique\" = 1 "
                                    "AND origin = 'c'"));
        QCOMPARE(unique, QStringList{"idx_price_category_unique"});
        // A table name can't be a bound value, so it is put into the text in quotes. A count of 0
        // also shows that creation adds no starting rows.
        for (const QString &t : expectedTables)
            QCOMPARE(d.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t)), SqlValue(qint64(0)));
        // The journal mode is stored in the file, but synchronous belongs to the connection and
        // has to be set again each time a store is opened. The query therefore goes through the
        // store's own connection.
        QCOMPARE(sqlValueText(d.scalar(QStringLiteral("PRAGMA journal_mode"))), QStringLiteral("wal"));
        QCOMPARE(d.scalar(QStringLiteral("PRAGMA synchronous")), SqlValue(qint64(1))); // NORMAL

        // Members are made once and kept.
        struct Probe
        {
            // member() builds the type from a reference to its AppDatabase, so a type used with it
            // needs such a constructor. Keeping the address lets the test see which database was
            // passed.
            explicit Probe(AppDatabase &db) : owner(&db) {}
            AppDatabase *owner;
        };
        // Compares addresses: a second object made by the second call would live elsewhere and
        // fail. units() is held to the same rule, so a reference to a member may be kept while the
        // database lives.
        QCOMPARE(&app->member<Probe>(), &app->member<Probe>());
        QCOMPARE(app->member<Probe>().owner, app.get());
        QCOMPARE(&app->units(), &app->units());
    }

    void columnCounts_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("count");
        // The match is exact, so a column added to one of these tables must raise its number here.
        // The counts are those of a fresh file; the upgrade tests compare old files with a fresh
        // one and so depend on them indirectly.
        const std::pair<const char *, int> counts[] = {{"products", 48},
                                                       {"product_variants", 25},
                                                       {"product_images", 4},
                                                       {"addons", 18},
                                                       {"product_addons", 4},
                                                       {"addon_categories", 6},
                                                       {"sync_metadata", 7},
                                                       {"orders", 45},
                                                       {"order_items", 29},
                                                       {"price_category_prices", 7},
                                                       {"price_category_masters", 5},
                                                       {"pending_sync_operations", 11},
                                                       {"units", 8},
                                                       {"gst_rates", 4},
                                                       {"hsn_codes", 3},
                                                       {"product_categories", 15},
                                                       {"serial_numbers", 37},
                                                       {"batches", 24},
                                                       {"cart_settings_table", 12},
                                                       {"stock_history", 12},
                                                       {"creates_in_doubt", 5},
                                                       {"temporary_id_floor", 2}};
        // The table name doubles as the name of the data row, so a failure says which table is
        // wrong.
        for (const auto &[t, n] : counts)
            QTest::newRow(t) << QString::fromLatin1(t) << n;
    }
    void columnCounts()
    {
        QFETCH(QString, table);
        QFETCH(int, count);
        auto app = make(QStringLiteral("counts"));
        const auto info = tableInfo(app->connection(), table);
        // Checked first because QCOMPARE leaves the test on a mismatch. A table that doesn't exist
        // gives an empty vector, on which front() would be undefined.
        QCOMPARE(int(info.size()), count);
        QCOMPARE(info.front().name, QStringLiteral("id"));
        QVERIFY(info.front().pk);
    }

    // Columns whose type, null-ness or default the store relies on.
    void columnDetails_data()
    {
        // The position counts from 0 in declared order. With 45 columns in orders,
        // local_updated_at at 44 is the last one, and a column inserted before it would move it
        // and fail the row.
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("notNull");
        QTest::addColumn<QString>("defaultValue");
        // Compared letter by letter with the text SQLite keeps, so even a change of spacing in the
        // schema fails. The cast matters: strftime gives text, and the column is to hold whole
        // seconds as an integer.
        const char *now = "CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)";
        // NOT NULL with no default means an insert must name the value; leaving it out is an
        // error. The same holds for the other rows with true and an empty default.
        QTest::newRow("orders.server_id") << "orders" << 1 << "server_id"
                                          << "INTEGER" << true << "";
        QTest::newRow("orders.order_status") << "orders" << 13 << "order_status"
                                             << "TEXT" << true << "'PENDING'";
        QTest::newRow("orders.grand_total") << "orders" << 3 << "grand_total"
                                            << "REAL" << false << "";
        QTest::newRow("orders.local_updated_at") << "orders" << 44 << "local_updated_at"
                                                 << "INTEGER" << true << now;
        QTest::newRow("order_items.serial_numbers") << "order_items" << 26 << "serial_numbers"
                                                    << "TEXT" << false << "";
        QTest::newRow("products.status") << "products" << 6 << "status"
                                         << "TEXT" << true << "'active'";
        QTest::newRow("products.unit") << "products" << 10 << "unit"
                                       << "REAL" << true << "1.0";
        QTest::newRow("products.warranty_type") << "products" << 36 << "warranty_type"
                                                << "TEXT" << true << "'MANUFACTURER'";
        QTest::newRow("products.tags_json") << "products" << 26 << "tags_json"
                                            << "TEXT" << false << "";
        QTest::newRow("addons.is_include_tax") << "addons" << 6 << "is_include_tax"
                                               << "INTEGER" << true << "";
        QTest::newRow("units.store_id") << "units" << 4 << "store_id"
                                        << "TEXT" << false << "";
        QTest::newRow("batches.is_active") << "batches" << 16 << "is_active"
                                           << "INTEGER" << true << "1";
        QTest::newRow("batches.expiry_date") << "batches" << 9 << "expiry_date"
                                             << "INTEGER" << false << "";
        QTest::newRow("serial_numbers.status") << "serial_numbers" << 10 << "status"
                                               << "TEXT" << true << "'AVAILABLE'";
        QTest::newRow("pending.created_at") << "pending_sync_operations" << 9 << "created_at"
                                            << "INTEGER" << true << now;
        QTest::newRow("sync_metadata.sync_status") << "sync_metadata" << 4 << "sync_status"
                                                   << "TEXT" << true << "'completed'";
        // The default is an empty JSON array, not NULL, so a row inserted without a layout still
        // holds text that parses.
        QTest::newRow("cart.cart_summary_layout") << "cart_settings_table" << 10 << "cart_summary_layout"
                                                  << "TEXT" << true << "'[]'";
        QTest::newRow("stock_history.timestamp") << "stock_history" << 10 << "timestamp"
                                                 << "INTEGER" << true << "";
        QTest::newRow("price_masters.status") << "price_category_masters" << 4 << "status"
                                              << "TEXT" << true << "'ACTIVE'";
    }
    void columnDetails()
    {
        QFETCH(QString, table);
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(bool, notNull);
        QFETCH(QString, defaultValue);
        auto app = make(QStringLiteral("details"));
        const auto info = tableInfo(app->connection(), table);
        // Indexing a vector isn't checked, so a table with too few columns must fail here and not
        // read past the end.
        QVERIFY(position < int(info.size()));
        const ColumnInfo &c = info[position];
        QCOMPARE(c.name, name);
        QCOMPARE(c.type, type);
        QCOMPARE(c.notNull, notNull);
        QCOMPARE(c.defaultValue, defaultValue);
    }

    // Tests the constraints by inserting, so it covers what SQLite enforces and not just how the
    // schema reads.
    void constraintsOfFreshFile()
    {
        auto app = make(QStringLiteral("constraints"));
        // The first insert below names the same columns as the accepted ones plus is_active. Its
        // value 2 is thus the only thing that can be refused, as a boolean column takes just 0 and
        // 1.
        Database &d = app->connection();
        // The CHECK on booleans.
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 d.execute(QStringLiteral("INSERT INTO batches (server_id, batch_number, product_id, "
                                                          "store_id, is_active) VALUES (1, 'B', 1, 's', 2)"),
                                           {}));
        // UNIQUE(batch_number, product_id, store_id): another product may reuse the number.
        d.execute(
            QStringLiteral("INSERT INTO batches (server_id, batch_number, product_id, store_id) VALUES (?, ?, ?, ?)"),
            {qint64(1), QStringLiteral("B1"), qint64(7), QStringLiteral("s")});
        // Differs from the row before in product_id, 8 instead of 7, which is enough to make the
        // three-column key new.
        d.execute(
            QStringLiteral("INSERT INTO batches (server_id, batch_number, product_id, store_id) VALUES (?, ?, ?, ?)"),
            {qint64(2), QStringLiteral("B1"), qint64(8), QStringLiteral("s")});
        // Repeats the key ("B1", 7, "s") of the first row. The new server_id 3 doesn't help,
        // because it is not part of the key.
        QVERIFY_THROWS_EXCEPTION(
            DatabaseError,
            d.execute(QStringLiteral(
                          "INSERT INTO batches (server_id, batch_number, product_id, store_id) VALUES (?, ?, ?, ?)"),
                      {qint64(3), QStringLiteral("B1"), qint64(7), QStringLiteral("s")}));
        // The unique price index replaces a variant price; product-level rows (NULL variant) coexist.
        const QString price = QStringLiteral("INSERT OR REPLACE INTO price_category_prices (product_server_id, "
                                             "variant_server_id, price_category_id, price) VALUES (?, ?, ?, ?)");
        // The first two statements share product 1, variant 5 and category 9, so the second
        // deletes the row with 10.0 and leaves the one with 12.0.
        d.execute(price, {qint64(1), qint64(5), qint64(9), 10.0});
        d.execute(price, {qint64(1), qint64(5), qint64(9), 12.0});
        // In a unique index SQLite treats NULLs as different from each other, so this row and the
        // next never conflict and OR REPLACE removes nothing. Code that wants a single
        // product-level price can't rely on the index for it.
        d.execute(price, {qint64(1), SqlValue{}, qint64(9), 10.0});
        d.execute(price, {qint64(1), SqlValue{}, qint64(9), 11.0});
        // One variant row is left of two, plus the two rows with a NULL variant: 1 + 2 = 3.
        QCOMPARE(d.scalar(QStringLiteral("SELECT count(*) FROM price_category_prices")), SqlValue(qint64(3)));
        QCOMPARE(d.scalar(QStringLiteral("SELECT price FROM price_category_prices WHERE variant_server_id = 5")),
                 SqlValue(12.0));
    }

    // Covers three states of a file on disk: complete, cut off during creation, and complete but
    // short of an index. Each block ends its scope, or resets its pointer, so that the file is
    // closed before the next opening.
    void openingRules()
    {
        // A version-31 file opens without any schema statement.
        {
            auto a = make(QStringLiteral("again"));
            a->connection();
        }
        // Cleared after the first opening, so that only the second can have logged the text looked
        // for.
        capture.clear();
        auto b = make(QStringLiteral("again"));
        b->connection();
        // The lines are joined because this looks for part of a line; contains() on the list would
        // match whole lines only.
        QVERIFY(!capture.join('\n').contains(QStringLiteral("onUpgrade")));
        QCOMPARE(b->connection().userVersion(), 31);

        // A half-made version-0 file (creation ended early) is completed.
        {
            // A raw Database skips the store's opening rules, and a new file has user_version 0.
            // What is left is a file with one table and one index that looks like an interrupted
            // creation.
            Database raw;
            raw.open(m_dir.filePath(QStringLiteral("store_half.db")));
            raw.execute(Product::info().schemaText());
            raw.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_products_store ON products(store_id)"));
        }
        auto half = make(QStringLiteral("half"));
        QCOMPARE(half->connection().userVersion(), 31);
        // Creation runs again over what is already there, so its statements must accept an
        // existing table and index. All 35 indexes show that it ran to the end.
        QCOMPARE(userIndexes(half->connection()).size(), 35);

        // A file made at this version before an index was added gets it when opened.
        b.reset();
        {
            // The version stays 31, so no upgrade step runs on the next opening. The index can
            // only come back because opening a current file also makes the indexes it lacks.
            Database raw;
            raw.open(m_dir.filePath(QStringLiteral("store_again.db")));
            raw.execute(QStringLiteral("DROP INDEX idx_products_listing"));
        }
        auto reopened = make(QStringLiteral("again"));
        QVERIFY(userIndexes(reopened->connection()).contains(QStringLiteral("idx_products_listing")));
    }

    // A commit that fills the write-ahead log past 1,000 pages leaves its copy into the file to a worker:
    // the file is as it was when the commit returns (the counter goes on), and the pages reach it after.
    // A bulk write's own copies, ended, hand back to the store's.
    void logIsCopiedBesideTheCommit_data()
    {
        QTest::addColumn<bool>("afterBulkWrite");
        QTest::newRow("opened") << false;
        QTest::newRow("after a bulk write set its own copies") << true;
    }
    void logIsCopiedBesideTheCommit()
    {
        QFETCH(bool, afterBulkWrite);
        // Each case gets its own file, so the log and the size left by one can't affect the other.
        const QString id = afterBulkWrite ? QStringLiteral("logbulk") : QStringLiteral("log");
        auto a = make(id);
        Database &c = a->connection();
        c.execute(QStringLiteral("CREATE TABLE filler (x BLOB)"));
        if (afterBulkWrite) {
            c.execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
            a->copyLogAside();
        }
        const QString file = m_dir.filePath(QStringLiteral("store_%1.db").arg(id));
        // Taken after the table is made, so the growth measured later comes from the inserts. A
        // new QFileInfo is built for each reading, because an existing one may return a cached
        // size.
        const qint64 before = QFileInfo(file).size();
        {
            Transaction tx(c);
            // With SQLite's default page of 4,096 bytes a blob of 4,000 takes about a page, so
            // 1,200 rows pass the 1,000-page mark in one commit. Separate commits could pass it
            // halfway through and blur the check of the size.
            for (int i = 0; i < 1200; ++i)
                c.execute(QStringLiteral("INSERT INTO filler VALUES (zeroblob(4000))"));
            tx.commit();
        }
        // The same size straight after the commit shows that the committing call didn't copy the
        // pages itself.
        QCOMPARE(QFileInfo(file).size(), before);
        // Polls while events are processed, for up to 20 seconds, as the worker's finish can't be
        // known. The bound is 4,000,000 bytes of growth, while the 1,200 blobs alone come to
        // 4,800,000.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() > before + 1000 * 4000, 20000);
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM filler")), SqlValue(qint64(1200)));
    }

    // The store file holds orders and customers' numbers: only this user reads it, its -wal and -shm
    // too, and a file an older version left readable by all is closed up when opened.
    void storeFilesAreOwnerOnly()
    {
        // Group and other bits only. The owner's bits are left out, so the test says nothing of
        // what the owner may do.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QString old = m_dir.filePath(QStringLiteral("store_old.db"));
        {
            Database raw;
            raw.open(old);
            raw.execute(QStringLiteral("CREATE TABLE t (x)"));
        }
        // Set explicitly, so the file is readable by all whatever the process's umask gave it when
        // it was created.
        QVERIFY(QFile::setPermissions(old, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                               QFileDevice::ReadOther));
        // "private" is created by the store, "old" exists already with the wide permissions, so
        // both creating and opening are covered.
        for (const QString id : {QStringLiteral("private"), QStringLiteral("old")}) {
            auto a = make(id);
            // The writes make sure that the log and its shared-memory file exist before they are
            // examined.
            a->connection().execute(QStringLiteral("CREATE TABLE IF NOT EXISTS probe (x)"));
            a->connection().execute(QStringLiteral("INSERT INTO probe VALUES (1)"));
            const QString file = m_dir.filePath(QStringLiteral("store_%1.db").arg(id));
            // Checked while the store is still open, because SQLite removes -wal and -shm when the
            // last connection closes cleanly.
            for (const QString &path : {file, file + "-wal", file + "-shm"}) {
                QVERIFY2(QFile::exists(path), qPrintable(path));
                QVERIFY2(!(QFile::permissions(path) & others), qPrintable(path));
            }
        }
    }

    void refusedOpenings_data()
    {
        QTest::addColumn<QString>("storeId");
        QTest::addColumn<int>("storedVersion");
        QTest::addColumn<QString>("messagePart");
        // A stored version of -1 means that no file is prepared; the id alone is to cause the
        // refusal. 32 in the last row is one above the current version, the smallest that must be
        // refused.
        QTest::newRow("path in id") << "../evil" << -1 << "cannot name a store file";
        QTest::newRow("empty id") << "" << -1 << "cannot name a store file";
        QTest::newRow("space in id") << "a b" << -1 << "cannot name a store file";
        QTest::newRow("newer file") << "newer" << 32 << "newer version";
    }
    void refusedOpenings()
    {
        QFETCH(QString, storeId);
        QFETCH(int, storedVersion);
        QFETCH(QString, messagePart);
        QByteArray before;
        const QString file = m_dir.filePath(AppDatabase::fileName(storeId));
        if (storedVersion >= 0) {
            Database raw;
            raw.open(file);
            raw.execute(QStringLiteral("CREATE TABLE products (id INTEGER PRIMARY KEY)"));
            raw.setUserVersion(storedVersion);
            // Closed before the bytes are read, so that they are the finished file and no other
            // connection is open when the store tries it.
            raw.close();
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            before = f.readAll();
        }
        // Outside the try block: a bad id must not throw on construction, only when the connection
        // is asked for.
        auto app = make(storeId);
        for (int attempt = 0; attempt < 2; ++attempt) { // the failure is kept
            try {
                app->connection();
                // QFAIL leaves the test function without throwing, so the catch below can't hide
                // it.
                QFAIL("the opening should fail");
            } catch (const DatabaseError &e) {
                QVERIFY2(e.message().contains(messagePart), qPrintable(e.message()));
            }
        }
        if (storedVersion >= 0) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Byte equality is strict: turning on write-ahead logging changes the file header, so
            // the version has to be read and refused before the journal mode is set.
            QCOMPARE(f.readAll(), before); // untouched
            QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
        }
    }

    // Puts one row into each of eight tables, three of which the wipe must empty and five of which
    // it must keep, so the later counts are simply 0 or 1.
    void wipeClearsOnlyCatalogue()
    {
        auto app = make(QStringLiteral("wipe"));
        Database &d = app->connection();
        app->insert(app->products(), ProductsCompanion::insert(1, QStringLiteral("Tea"), QStringLiteral("s")));
        app->insert(app->productCategories(),
                    ProductCategoriesCompanion::insert(3, QStringLiteral("Drinks"), QStringLiteral("s")));
        app->insert(app->addons(),
                    AddonsCompanion::insert(4, QStringLiteral("Honey"), 5.0, false, QStringLiteral("s")));
        // A queued edit that hasn't been sent exists nowhere else in the store, which is why the
        // wipe has to leave this table alone.
        auto op = PendingSyncOperationsCompanion::insert(QStringLiteral("product_edit"), QStringLiteral("product"));
        op.payloadJson = QStringLiteral("{\"name\":\"Chai\"}");
        app->insert(app->pendingSyncOperations(), op);
        app->insert(app->orders(), OrdersCompanion::insert(900, QStringLiteral("s")));
        app->insert(app->units(), UnitsCompanion::insert(5, QStringLiteral("kg")));
        app->insert(app->syncMetadata(),
                    SyncMetadataCompanion::insert(QStringLiteral("full"), QDateTime::currentDateTime()));
        app->insert(app->stockHistory(),
                    StockHistoryCompanion::insert(QStringLiteral("product"), QStringLiteral("1"), QStringLiteral("Tea"),
                                                  QStringLiteral("deduct"), -2, 5, 3, QStringLiteral("create_order"),
                                                  QDateTime::currentDateTime()));
        // Attached after the seeding, whose inserts would each have been counted as well.
        QSignalSpy changed(app.get(), &AppDatabase::tablesChanged);
        capture.clear();
        {
            // Opened directly on the connection, so the wipe must join a transaction that it
            // didn't begin and must not commit it.
            Transaction outer(d); // the catalogue pull runs it inside its own transaction
            app->clearFullDatabase();
            QCOMPARE(changed.size(), 0);
            outer.commit();
        }
        QCOMPARE(changed.size(), 1); // once, at the outer commit
        // The first front() is the emission, the second its only argument, the list of changed
        // tables.
        const QStringList tables = changed.front().front().toStringList();
        QVERIFY(tables.contains(QStringLiteral("products")));
        QVERIFY(!tables.contains(QStringLiteral("pending_sync_operations")));
        QVERIFY(capture.contains(QStringLiteral("🧹 [FULL WIPE] Successfully cleared all database tables")));
        // With AUTOINCREMENT, SQLite remembers the highest id even after the rows are gone, so the
        // next product would get 2. The insert near the end gets 1 because the counter was cleared
        // too.
        QVERIFY(capture.contains(QStringLiteral("🔄 [FULL WIPE] Reset auto-increment sequences")));
        for (const char *t : {"products", "product_categories", "addons"})
            QCOMPARE(d.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t))), SqlValue(qint64(0)));
        for (const char *t : {"pending_sync_operations", "orders", "units", "sync_metadata", "stock_history"})
            QCOMPARE(d.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t))), SqlValue(qint64(1)));
        // Ids of the emptied tables start again at 1.
        QCOMPARE(
            app->insert(app->products(), ProductsCompanion::insert(2, QStringLiteral("Coffee"), QStringLiteral("s"))),
            qint64(1));

        // A wipe on an empty catalogue succeeds as well.
        app->clearFullDatabase();
    }

    // The wipe empties several tables, so a failure at one of them must also bring back those
    // already emptied.
    void failedWipeKeepsEveryRow()
    {
        auto app = make(QStringLiteral("wipefail"));
        Database &d = app->connection();
        app->insert(app->products(), ProductsCompanion::insert(1, QStringLiteral("Tea"), QStringLiteral("s")));
        app->insert(app->addons(),
                    AddonsCompanion::insert(4, QStringLiteral("Honey"), 5.0, false, QStringLiteral("s")));
        // ABORT undoes just the failing statement and leaves the transaction open. If addons was
        // emptied before products, its row can return only through a rollback by the wipe itself.
        d.execute(
            QStringLiteral("CREATE TRIGGER no_wipe BEFORE DELETE ON products BEGIN SELECT RAISE(ABORT, 'kept'); END"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, app->clearFullDatabase());
        QCOMPARE(d.scalar(QStringLiteral("SELECT count(*) FROM addons")), SqlValue(qint64(1)));
        QCOMPARE(d.scalar(QStringLiteral("SELECT count(*) FROM products")), SqlValue(qint64(1)));
        // A transaction left open here would take in the following writes, which would then be
        // lost or wait for a commit.
        QVERIFY(!d.inTransaction());
    }

    void changeSignalFollowsWrites()
    {
        auto app = make(QStringLiteral("signal"));
        // Opened before the spy is attached, so nothing that creating the schema does can be
        // counted.
        app->connection();
        QSignalSpy changed(app.get(), &AppDatabase::tablesChanged);
        app->insert(app->hsnCodes(), HsnCodesCompanion::insert(QStringLiteral("0901")));
        QCOMPARE(changed.size(), 1);
        // takeFirst() also removes the emission, so the count starts from 0 again for the read
        // that follows.
        QCOMPARE(changed.takeFirst().front().toStringList(), QStringList{"hsn_codes"});
        app->select<HsnCode>();
        QCOMPARE(changed.size(), 0); // reads are silent
        // Handwritten SQL names no table object, yet the change is still noticed. The next
        // statement is the same but deletes no row, so the signal follows changed rows and not the
        // kind of statement.
        app->customStatement(QStringLiteral("DELETE FROM hsn_codes"));
        QCOMPARE(changed.size(), 1);
        app->customStatement(QStringLiteral("DELETE FROM hsn_codes")); // nothing left to change
        QCOMPARE(changed.size(), 1);
        try {
            // The exception thrown after the insert must leave transaction() again, once the write
            // is undone; the empty catch below only keeps it from ending the test.
            app->transaction([&] {
                app->insert(app->hsnCodes(), HsnCodesCompanion::insert(QStringLiteral("0902")));
                throw std::runtime_error("undo");
            });
        } catch (const std::runtime_error &) {
        }
        QCOMPARE(changed.size(), 1); // a rolled-back write is not announced
        QVERIFY(app->select<HsnCode>().empty());
    }

    // connection() opens on demand, so after close() it must throw; otherwise a late caller would
    // quietly open the file again.
    void closedDatabaseRefusesStatements()
    {
        auto app = make(QStringLiteral("closing"));
        app->connection();
        app->close();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, app->connection());
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it for the
// signals and slots to link.
KIRAVO_TEST_MAIN(QCoreApplication, SchemaTest)
#include "tst_schema.moc"
