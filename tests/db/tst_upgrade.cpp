// Store files of older schema versions (tests/db/fixtures/store_v<N>.sql) upgrade to version 31
// with every row kept, in one transaction that a failure rolls back.

#include "TestEnv.h"
#include "TestMain.h"
#include "db/AppDatabase.h"
#include "db/daos/InDoubtDao.h"
#include "db/daos/SyncIdMappingDao.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <set>

using namespace db;

namespace {

using Rows = std::map<qint64, std::map<QString, SqlValue>>; // id -> column -> value
using Snapshot = std::map<QString, Rows>;

QStringList capture;
QtMessageHandler previousHandler = nullptr;
// The migration tests compare exact console lines, so the text is kept unchanged and in order of
// arrival before it is passed on.
void captureHandler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    capture << msg;
    if (previousHandler)
        previousHandler(type, ctx, msg);
}

// First column as text, one entry per row; the base of the schema helpers below. A NULL there is
// best turned into text by the query itself, as schemaDump does.
QStringList column(Database &d, const QString &sql, const std::vector<SqlValue> &binds = {})
{
    QStringList out;
    for (const ResultRow &r : d.query(sql, binds))
        out << sqlValueText(r.at(0));
    return out;
}

// Sorted by name, since an upgraded file has created its tables in another order than a fresh one.
QStringList tables(Database &d)
{
    return column(d, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                    "ORDER BY name"));
}

// A set, because ALTER TABLE ADD COLUMN appends at the end: an upgraded table may hold the same
// columns as a fresh one in a different order.
std::set<QString> columnNames(Database &d, const QString &table)
{
    const QStringList names = column(d, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    return {names.begin(), names.end()};
}

std::set<QString> indexNames(Database &d)
{
    const QStringList names = column(
        d, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_autoindex%'"));
    return {names.begin(), names.end()};
}

// Describes the whole schema as text, so two dumps are equal only if each table, index and trigger
// has the same SQL. The coalesce is needed because automatic indexes have a NULL sql, and joining
// NULL to text would make the entire line NULL.
QStringList schemaDump(Database &d)
{
    return column(d,
                  QStringLiteral("SELECT type || ' ' || name || ' ' || coalesce(sql, '') FROM sqlite_master ORDER BY "
                                 "type, name"));
}

// Reads each table into memory by id and column name, so files with different column orders can be
// compared. A table gets its entry with its first row: an empty one is missing from the result,
// and only tables with rows need an integer id.
Snapshot snapshot(Database &d)
{
    Snapshot out;
    for (const QString &t : tables(d)) {
        for (const ResultRow &r : d.query(QStringLiteral("SELECT * FROM \"%1\"").arg(t))) {
            auto &row = out[t][std::get<qint64>(r.value(u"id"))];
            for (int i = 0; i < r.size(); ++i)
                row[r.name(i)] = r.at(i);
        }
    }
    return out;
}

// Builds the old file from its SQL script and returns the path. The script has to set user_version
// itself, as nothing here does. A missing script ends the whole run through qFatal, because no
// result after that would mean anything.
QString loadFixture(const QString &dir, int version, const QString &storeId)
{
    QFile f(kiravo::test::testDataPath(QStringLiteral("db/fixtures/store_v%1.sql").arg(version)));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %d", version);
    const QString path = QDir(dir).filePath(AppDatabase::fileName(storeId));
    // Removes a file left under the same id, since the script's CREATE statements would fail on
    // existing tables.
    QFile::remove(path);
    Database raw;
    raw.open(path);
    // Skips the waits for the disk, as a test file needs no protection from a crash. It has to
    // come before the transaction, inside which SQLite refuses to change this setting.
    raw.execute(QStringLiteral("PRAGMA synchronous = OFF"));
    Transaction tx(raw);
    raw.execute(QString::fromUtf8(f.readAll()));
    tx.commit();
    return path;
}

// Indexes that exist only in upgraded files; a fresh file doesn't have them. The comparison is
// exact, so an index that just a migration step creates must be added here.
const std::set<QString> kUpgradeOnlyIndexes = {"idx_pending_sync_status", "idx_units_store", "idx_units_unit_uuid",
                                               "idx_hsn_codes_code"};

} // namespace

// Upgraded files are measured against a fresh file of the same build and not against lists written
// out here. A new column in the fresh schema without a matching upgrade step therefore fails these
// tests by itself.
class UpgradeTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Filled once in initTestCase and only read afterwards, from table name to its columns.
    std::map<QString, std::set<QString>> m_freshColumns;
    std::set<QString> m_freshIndexes;

    std::unique_ptr<AppDatabase> make(const QString &storeId, AppDatabase::Options o = {})
    {
        o.directory = m_dir.path();
        return std::make_unique<AppDatabase>(storeId, std::move(o));
    }

private slots:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        previousHandler = qInstallMessageHandler(captureHandler);
        auto fresh = make(QStringLiteral("fresh"));
        Database &d = fresh->connection();
        for (const QString &t : tables(d))
            m_freshColumns[t] = columnNames(d, t);
        m_freshIndexes = indexNames(d);
        // Guards the reference itself: if initTestCase fails, Qt Test runs none of the other
        // tests, so they can't pass against an incomplete schema.
        QCOMPARE(int(m_freshColumns.size()), 23);
    }

    void upgradesKeepEveryRow_data()
    {
        QTest::addColumn<int>("version");
        for (int v : {1, 5, 12, 13, 14, 15, 19, 20, 21, 26, 27, 28})
            QTest::newRow(qPrintable(QStringLiteral("from %1").arg(v))) << v;
    }
    // Takes a snapshot of the old file, opens it through the store, then compares schema, values
    // and defaults in turn. It runs once for each starting version, so each fixture passes through
    // its own range of steps.
    void upgradesKeepEveryRow()
    {
        QFETCH(int, version);
        const QString storeId = QStringLiteral("v%1").arg(version);
        loadFixture(m_dir.path(), version, storeId);
        Snapshot before;
        {
            Database raw;
            raw.open(m_dir.filePath(AppDatabase::fileName(storeId)));
            // Shows that the fixture really is of the version it is named after; otherwise the
            // test would cover other steps than it claims. The raw connection closes with this
            // block, before the store opens the file.
            QCOMPARE(raw.userVersion(), version);
            before = snapshot(raw);
        }
        capture.clear();
        auto app = make(storeId);
        Database &d = app->connection();
        QCOMPARE(d.userVersion(), 31);
        QVERIFY(capture.contains(QStringLiteral("onUpgrade From %1 to 31").arg(version)));

        // The same tables and columns as a fresh file; the indexes of a fresh file plus the upgrade's own.
        for (const auto &[table, columns] : m_freshColumns)
            QCOMPARE(columnNames(d, table), columns);
        // The loop above only visits tables that a fresh file has. The count catches the opposite
        // case, such as a helper table of a rebuild that was never dropped.
        QCOMPARE(int(tables(d).size()), 23);
        std::set<QString> expectedIndexes = m_freshIndexes;
        expectedIndexes.insert(kUpgradeOnlyIndexes.begin(), kUpgradeOnlyIndexes.end());
        QCOMPARE(indexNames(d), expectedIndexes);

        // Every stored value is still there; the queue's times are now whole seconds.
        const Snapshot after = snapshot(d);
        // Walks over what was there before, so rows, columns and tables that the upgrade added are
        // not looked at and need no exceptions.
        for (const auto &[table, rows] : before) {
            for (const auto &[id, values] : rows) {
                // at() throws if the table has no rows left at all, so a complete loss fails the
                // test as well as the loss of a single row.
                const auto found = after.at(table).find(id);
                QVERIFY2(found != after.at(table).end(), qPrintable(table));
                for (const auto &[col, value] : values) {
                    const SqlValue now = found->second.at(col);
                    if (version == 26 && col == QLatin1String("unit_uuid"))
                        continue; // duplicates cleared (unitsRebuilt)
                    // Applies to the queue's columns ending in _at, whose stored form changes on
                    // purpose. Here only type and size are checked; the exact times have their own
                    // test below.
                    if (table == QLatin1String("pending_sync_operations") && col.endsWith(QLatin1String("_at"))) {
                        QVERIFY(std::holds_alternative<qint64>(now));
                        // The bound of 100,000,000,000 tells the units apart: 2024-05-01 is
                        // 1,714,558,830 in seconds, far below it, and 1,714,558,830,000 in
                        // milliseconds, far above.
                        QVERIFY(std::get<qint64>(now) < 100000000000LL);
                        continue;
                    }
                    // Compares type as well as value, so an integer that a rebuild turned into a
                    // real or into text fails even if it prints the same.
                    QVERIFY2(now == value,
                             qPrintable(table + '.' + col + ": " + sqlValueText(now) + " vs " + sqlValueText(value)));
                }
            }
        }

        // Every table reads through its row type and takes new rows with their defaults.
        QCOMPARE(int(app->select<Product>().size()), 2);
        // The results are thrown away on purpose. The calls test that each row type can be read
        // from the upgraded table, where a missing column or an unexpected type would show.
        app->select<ProductVariant>();
        app->select<ProductImage>();
        app->select<ProductAddon>();
        app->select<Addon>();
        app->select<AddonCategory>();
        app->select<SyncMetadataData>();
        app->select<Order>();
        app->select<OrderItem>();
        app->select<PriceCategoryPrice>();
        app->select<PriceCategoryMaster>();
        app->select<PendingSyncOperation>();
        app->select<Unit>();
        app->select<GstRate>();
        app->select<HsnCode>();
        app->select<ProductCategory>();
        app->select<SerialNumber>();
        app->select<Batche>();
        app->select<CartSettingsTableData>();
        app->select<StockHistoryData>();
        // Names only the required values, so the warranty fields read back below come from the
        // defaults that the upgraded table carries.
        app->insert(app->products(), ProductsCompanion::insert(103, QStringLiteral("Coffee"), QStringLiteral("s1")));
        const auto product = app->select<Product>(QStringLiteral("WHERE server_id = ?"), {qint64(103)});
        QCOMPARE(product.front().warrantyType, QStringLiteral("MANUFACTURER"));
        QCOMPARE(product.front().warrantyPeriodMonths, qint64(12));
        // insert() returns the new row's id, which picks out this entry among those the fixture
        // already had in the queue.
        const qint64 queued = app->insert(
            app->pendingSyncOperations(),
            PendingSyncOperationsCompanion::insert(QStringLiteral("product_delete"), QStringLiteral("product")));
        const auto op = app->select<PendingSyncOperation>(QStringLiteral("WHERE id = ?"), {queued});
        // The time comes from the column's default and not from the caller. A default still in
        // milliseconds would land thousands of years away; the 5 seconds allow for a slow run.
        QVERIFY(qAbs(op.front().createdAt.secsTo(QDateTime::currentDateTime())) < 5);
        app->insert(app->stockHistory(),
                    StockHistoryCompanion::insert(QStringLiteral("product"), QStringLiteral("101"),
                                                  QStringLiteral("Masala Tea"), QStringLiteral("deduct"), -1, 8, 7,
                                                  QStringLiteral("create_order"), QDateTime::currentDateTime()));
    }

    void queueTimesInSeconds_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<qint64>("createdAt");
        QTest::addColumn<qint64>("updatedAt");
        // 2024-05-01 10:20:30 UTC.
        QTest::newRow("text dates") << 20 << qint64(1714558830) << qint64(1714558831);
        // The two times are one second apart, so a step that copied one column into the other
        // would be noticed. Both rows expect the same result from different stored forms.
        QTest::newRow("milliseconds") << 26 << qint64(1714558830) << qint64(1714558831);
    }
    void queueTimesInSeconds()
    {
        QFETCH(int, version);
        QFETCH(qint64, createdAt);
        QFETCH(qint64, updatedAt);
        const QString storeId = QStringLiteral("queue%1").arg(version);
        loadFixture(m_dir.path(), version, storeId);
        auto app = make(storeId);
        const auto ops = app->select<PendingSyncOperation>(QStringLiteral("ORDER BY id"));
        // Exact equality: the milliseconds must be divided without rounding up, and the text dates
        // must be read as UTC and not as local time.
        QCOMPARE(ops.front().createdAt.toSecsSinceEpoch(), createdAt);
        QCOMPARE(ops.front().updatedAt.toSecsSinceEpoch(), updatedAt);
        // The JSON form stays in milliseconds although the column now holds seconds, so toJson()
        // has to multiply: 1714558830 becomes 1714558830000.
        QCOMPARE(ops.front().toJson()["createdAt"].get<qint64>(), createdAt * 1000);
        QCOMPARE(ops.front().payloadJson, QStringLiteral("{\"name\":\"Chai\"}"));
        if (version == 20) { // a stamp that reads as no date keeps its entry, with the upgrade's time
            QCOMPARE(int(ops.size()), 2);
            QVERIFY(qAbs(ops[1].createdAt.secsTo(QDateTime::currentDateTime())) < 60);
        }
        // Newly queued entries sort after the old ones.
        app->insert(app->pendingSyncOperations(), PendingSyncOperationsCompanion::insert(
                                                      QStringLiteral("unit_create"), QStringLiteral("unit_create")));
        // Mixed units would break this order. An old value left in milliseconds is about a
        // thousand times a new one in seconds and would stay on top, and SQLite sorts text after
        // every number.
        const auto sorted = app->select<PendingSyncOperation>(QStringLiteral("ORDER BY created_at DESC LIMIT 1"));
        QCOMPARE(sorted.front().type, QStringLiteral("unit_create"));
    }

    void unitsRebuilt_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("leftover units_new") << 21;
        QTest::newRow("duplicate unit_uuid") << 26;
    }
    // Both versions pass through the rebuild of the units table, each with its own obstacle: a
    // helper table that exists already, or values that the new unique index can't accept.
    void unitsRebuilt()
    {
        QFETCH(int, version);
        const QString storeId = QStringLiteral("units%1").arg(version);
        loadFixture(m_dir.path(), version, storeId);
        capture.clear();
        auto app = make(storeId);
        Database &d = app->connection();
        QVERIFY(capture.contains(QStringLiteral("✅ Migration 26: units.store_id nullable")));
        QVERIFY(capture.contains(
            QStringLiteral("✅ Migration 27: units unit_uuid non-partial unique index for ON CONFLICT")));
        // The column name needs quotes because NOTNULL is an operator in SQLite. 0 means that the
        // column accepts NULL.
        QCOMPARE(d.scalar(QStringLiteral("SELECT \"notnull\" FROM pragma_table_info('units') WHERE name = 'store_id'")),
                 SqlValue(qint64(0)));
        // Joins the two flags into one text: "10" is unique = 1 and partial = 0. A partial index
        // would not do, since ON CONFLICT (unit_uuid) without a WHERE clause can't use one.
        QCOMPARE(d.scalar(QStringLiteral("SELECT \"unique\" || partial FROM pragma_index_list('units') WHERE name = "
                                         "'idx_units_unit_uuid'")),
                 SqlValue(QStringLiteral("10")));
        const auto units = app->select<Unit>(QStringLiteral("ORDER BY id"));
        QCOMPARE(int(units.size()), version == 26 ? 2 : 1); // no unit is lost
        if (version == 26) {
            // Of the units that shared a unit_uuid the one with the higher id keeps it and the
            // other is set to NULL. NULLs don't collide in a unique index, so both rows can stay.
            QVERIFY(!units[0].unitUuid.has_value());
            QCOMPARE(units[1].unitUuid, std::optional<QString>(QStringLiteral("u-1")));
        }
        // The upsert on unit_uuid has its conflict target.
        const QString uuid = version == 26 ? QStringLiteral("u-1") : QStringLiteral("u-9");
        for (const char *name : {"kilo", "kilogram"}) {
            auto unit = UnitsCompanion::insert(version == 26 ? 402 : 409, QString::fromLatin1(name));
            unit.unitUuid = uuid;
            // Without a unique index on exactly this column SQLite rejects the statement. With it
            // the second round changes the name from "kilo" to "kilogram" and adds no row.
            upsert(d, app->units(), unit, {QStringLiteral("unit_uuid")});
        }
        const auto same = app->select<Unit>(QStringLiteral("WHERE unit_uuid = ?"), {uuid});
        QCOMPARE(int(same.size()), 1);
        QCOMPARE(same.front().unitName, QStringLiteral("kilogram"));
    }

    // A file of version 29 gains the table of creations in doubt; its rows stay there across openings.
    void version29GainsCreationsInDoubt()
    {
        const QString storeId = QStringLiteral("v29");
        {
            // No fixture is needed: a fresh file loses the table and has its version set back to
            // 29. The block closes it, so the next opening sees it as an old file.
            auto fresh = make(storeId);
            Database &d = fresh->connection();
            d.execute(QStringLiteral("DROP TABLE creates_in_doubt"));
            d.setUserVersion(29);
        }
        // Creating the fresh file above logs lines of its own, which must not count for the
        // upgrade.
        capture.clear();
        {
            auto app = make(storeId);
            QCOMPARE(app->connection().userVersion(), 31);
            QVERIFY(capture.contains(QStringLiteral("onUpgrade From 29 to 31")));
            QVERIFY(capture.contains(QStringLiteral("✅ Migration 30: creates_in_doubt table")));
            QCOMPARE(columnNames(app->connection(), QStringLiteral("creates_in_doubt")),
                     m_freshColumns.at(QStringLiteral("creates_in_doubt")));
            // Written in the opening that upgrades and read in the next one, which proves that the
            // entry was stored and that a file now at 31 isn't given an empty table again.
            InDoubtDao(*app).put(QStringLiteral("order"), Json{{"grandTotal", 12.5}}, Json{{"items", Json::array()}});
        }
        auto again = make(storeId);
        const auto rows = InDoubtDao(*again).ofKind(QStringLiteral("order"));
        QCOMPARE(int(rows.size()), 1);
        QCOMPARE(rows.front().body["grandTotal"].get<double>(), 12.5);
        QVERIFY(rows.front().extra["items"].is_array());
        // Removes by the id just read, so the kind has no entry left and the list must come back
        // empty.
        InDoubtDao(*again).remove(rows.front().id);
        QVERIFY(InDoubtDao(*again).ofKind(QStringLiteral("order")).empty());
    }

    // A file of version 30 made the id mapping and the temporary-id floor on first use (or never): the
    // upgrade makes both, keeping the mappings a file already holds, and the new ids read them.
    void version30GainsTheIdTables_data()
    {
        QTest::addColumn<bool>("madeOnUse"); // the tables were there already, with a mapping
        QTest::newRow("never used") << false;
        QTest::newRow("made on first use") << true;
    }
    void version30GainsTheIdTables()
    {
        QFETCH(bool, madeOnUse);
        // The two cases use separate files, as the first one would already be at version 31 when
        // the second begins.
        const QString storeId = QStringLiteral("v30") + (madeOnUse ? QStringLiteral("used") : QString());
        {
            auto fresh = make(storeId);
            Database &d = fresh->connection();
            d.execute(QStringLiteral("DROP TABLE sync_id_mappings"));
            d.execute(QStringLiteral("DROP TABLE temporary_id_floor"));
            // Puts back only the mapping table, through the DAO's own SQL, with unit -7 mapped to
            // 70. The floor table stays dropped in both cases, so the upgrade has to create it
            // next to a table that it must leave as it is.
            if (madeOnUse) {
                d.execute(QString::fromLatin1(SyncIdMappingDao::schemaSql()));
                d.execute(QStringLiteral("INSERT INTO sync_id_mappings (kind, temp_id, server_id) VALUES ('unit', -7, 70)"));
            }
            d.setUserVersion(30);
        }
        capture.clear();
        auto app = make(storeId);
        QCOMPARE(app->connection().userVersion(), 31);
        QVERIFY(capture.contains(QStringLiteral("onUpgrade From 30 to 31")));
        QVERIFY(capture.contains(QStringLiteral("✅ Migration 31: sync_id_mappings and temporary_id_floor tables")));
        for (const char *table : {"sync_id_mappings", "temporary_id_floor"})
            QCOMPARE(columnNames(app->connection(), QString::fromLatin1(table)), m_freshColumns.at(QString::fromLatin1(table)));
        SyncIdMappingDao mappings(*app);
        // The mapping -7 to 70 survives the upgrade; in the file that never had one the lookup
        // gives nullopt, not 0 or an error.
        QCOMPARE(mappings.serverIdFor(QStringLiteral("unit"), -7), madeOnUse ? std::optional<qint64>(70) : std::nullopt);
        // Temporary ids count downwards. The units table is empty, so the mapping alone shows that
        // -7 was used and the next must be -8; with no mapping they start at -1. Handing out -7
        // again would tie a new unit to server id 70.
        QCOMPARE(dao::nextTemporaryId(*app, "units"), madeOnUse ? qint64(-8) : qint64(-1));
    }

    void consoleLines_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("expected");
        // This list is complete and compared as a whole. The other two name selected lines that
        // must appear in this order, with others allowed in between.
        QTest::newRow("from 28") << 28
                                 << QStringList{"onUpgrade From 28 to 31",
                                                "✅ pending_sync_operations times stored in seconds",
                                                "✅ Migration 29: stock_history table",
                                                "✅ Migration 30: creates_in_doubt table",
                                                "✅ Migration 31: sync_id_mappings and temporary_id_floor tables"};
        // The fixture already has requires_serial_number, so adding it fails with a duplicate
        // column. The step must report that and carry on to the tables that follow.
        QTest::newRow("from 12, a step column exists")
            << 12
            << QStringList{"onUpgrade From 12 to 31",
                           "🔄 Starting migration 12→13: Adding serial number & batch tracking fields",
                           "⚠️ Migration 12→13: Some columns may already exist: duplicate column name: "
                           "requires_serial_number",
                           "✅ Migration 12→13: Fields added/verified",
                           "✅ Created serial_numbers table",
                           "✅ Created batches table"};
        // hide_batch is added by one step and tried again by a later one. The last line shows that
        // the second attempt is taken as information and doesn't stop the upgrade.
        QTest::newRow("from 14, cart columns added")
            << 14
            << QStringList{"✅ Added hide_batch column to cart_settings_table",
                           "✅ Added default_unit column to cart_settings_table",
                           "✅ Added customer_types column to cart_settings_table",
                           "ℹ️ hide_batch column may already exist: duplicate column name: hide_batch"};
    }
    void consoleLines()
    {
        QFETCH(int, version);
        QFETCH(QStringList, expected);
        const QString storeId = QStringLiteral("lines%1").arg(version);
        loadFixture(m_dir.path(), version, storeId);
        capture.clear();
        auto app = make(storeId);
        app->connection();
        // Keeps only lines that begin with a migration marker, so the messages about opening the
        // file don't disturb the exact comparison.
        QStringList lines = capture.filter(QRegularExpression(QStringLiteral("^(onUpgrade|✅|⚠️|🔄|ℹ️)")));
        if (version == 28) {
            QCOMPARE(lines, expected);
        } else {
            // Starting at -1 lets the first line match at index 0. Each search begins after the
            // last match, and a missing line gives -1, which is never greater than at and so
            // fails.
            int at = -1;
            for (const QString &line : expected) { // in this order
                const int next = lines.indexOf(line, at + 1);
                QVERIFY2(next > at, qPrintable(line + "\n in \n" + lines.join('\n')));
                at = next;
            }
        }
    }

    // An old file without a column a fresh-file index names still opens (without that index only).
    void upgradeWithoutIndexedColumnOpens()
    {
        const QString storeId = QStringLiteral("noindexcol");
        loadFixture(m_dir.path(), 28, storeId);
        {
            Database raw;
            raw.open(m_dir.filePath(AppDatabase::fileName(storeId)));
            // The index has to go first, because SQLite refuses to drop a column that an index
            // still uses.
            raw.execute(QStringLiteral("DROP INDEX IF EXISTS idx_products_barcode"));
            raw.execute(QStringLiteral("ALTER TABLE products DROP COLUMN barcode"));
        }
        auto upgraded = make(storeId);
        QCOMPARE(upgraded->connection().userVersion(), 31);
        const std::set<QString> indexes = indexNames(upgraded->connection());
        // Just the index on the missing column is left out. The two checks after it show that the
        // others were still made, on the same table and on another one.
        QVERIFY(!indexes.count(QStringLiteral("idx_products_barcode")));
        QVERIFY(indexes.count(QStringLiteral("idx_products_name")));
        QVERIFY(indexes.count(QStringLiteral("idx_variants_product")));
        upgraded.reset();
        // The file is now at 31, so this opening takes the path without upgrade steps, which also
        // tries to add missing indexes and must accept again that this one can't be made.
        QCOMPARE(make(storeId)->connection().userVersion(), 31); // and every later open
    }

    void failedUpgradeRollsBackAndReruns_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("failingStep");
        QTest::newRow("from 19 at the units rebuild") << 19 << 20;
        // The hardest case for the rollback: every earlier step from version 1 on has already run
        // when the error comes.
        QTest::newRow("from 1 at the last step") << 1 << 31;
        QTest::newRow("from 12 after the queue rebuild") << 12 << 16;
    }
    // Goes through one file three times: an upgrade that is made to fail, a raw look at what it
    // left behind, and an upgrade without the fault that has to succeed.
    void failedUpgradeRollsBackAndReruns()
    {
        QFETCH(int, version);
        QFETCH(int, failingStep);
        const QString storeId = QStringLiteral("fail%1_%2").arg(version).arg(failingStep);
        loadFixture(m_dir.path(), version, storeId);
        QStringList schemaBefore;
        Snapshot rowsBefore;
        {
            Database raw;
            raw.open(m_dir.filePath(AppDatabase::fileName(storeId)));
            // Both pictures are taken before the store touches the file, as the measure of a full
            // rollback.
            schemaBefore = schemaDump(raw);
            rowsBefore = snapshot(raw);
        }
        AppDatabase::Options o;
        // The hook gets the number of the step about to run and throws the store's own error type,
        // as a real database failure would. The step number is captured by value, since the
        // function is copied along with the options.
        o.beforeUpgradeStep = [failingStep](int step) {
            if (step == failingStep)
                throw DatabaseError(QStringLiteral("disk full"));
        };
        {
            auto failing = make(storeId, o);
            QVERIFY_THROWS_EXCEPTION(DatabaseError, failing->connection());
            try {
                // Asking again must give the stored error and not start the upgrade a second time
                // on the same object.
                failing->connection(); // the failure is kept
                QFAIL("the failure should be kept");
            } catch (const DatabaseError &e) {
                QCOMPARE(e.message(), QStringLiteral("disk full"));
            }
        }
        {
            Database raw;
            raw.open(m_dir.filePath(AppDatabase::fileName(storeId)));
            // user_version is part of the file's first page, so it rolls back with the rest. A
            // version that had moved on over an old schema would make the next opening skip steps
            // that are still needed.
            QCOMPARE(raw.userVersion(), version);
            QCOMPARE(schemaDump(raw), schemaBefore);
            QVERIFY(snapshot(raw) == rowsBefore);
        }
        // A new object without the hook: the kept failure belongs to the object and not to the
        // file, so the same file upgrades completely now.
        auto rerun = make(storeId);
        QCOMPARE(rerun->connection().userVersion(), 31);
        QCOMPARE(int(rerun->select<Product>().size()), 2);
    }
};

KIRAVO_TEST_MAIN(QCoreApplication, UpgradeTest)
#include "tst_upgrade.moc"
