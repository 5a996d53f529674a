// The upgrade of a store file from any schema version 1..29 to 30. It runs inside the opening's
// transaction together with the version stamp, so a failure leaves the file as it was and the
// next opening runs it again. Column additions outside a guard tolerate a column that exists
// (files that older releases left half-upgraded).

#include "db/AppDatabase.h"
#include "db/daos/InDoubtDao.h"
#include "db/daos/SyncIdMappingDao.h"

#include <QDebug>
#include <optional>
#include <sqlite3.h>

using namespace db;

namespace {

void console(const QString &line)
{
    qInfo().noquote() << line;
}

const QString kWarn = QStringLiteral("⚠️ ");
const QString kInfo = QStringLiteral("ℹ️ ");

// Table texts of the steps, as older releases created them.
const char *const kOrdersSql =
    "CREATE TABLE IF NOT EXISTS orders (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, server_id INTEGER NOT NULL "
    "UNIQUE, store_id TEXT NOT NULL, grand_total REAL, discount REAL, tax REAL, item_total REAL, amount_collected "
    "REAL, previous_due REAL, customer_name TEXT, customer_phone TEXT, customer_id INTEGER, customer_type TEXT, "
    "order_status TEXT NOT NULL DEFAULT 'PENDING', payment_status TEXT NOT NULL DEFAULT 'PENDING', payment_method "
    "TEXT, for_date TEXT, created_at TEXT, updated_at TEXT, deleted_at TEXT, table_no INTEGER, table_id INTEGER, "
    "order_type TEXT, bill_no TEXT, remarks TEXT, invoice_id TEXT, kot_ids TEXT, discount_type TEXT, discount_value "
    "REAL, table_charges REAL, table_charges_tax REAL, table_charges_tax_rate REAL, cgst_amount REAL, sgst_amount "
    "REAL, igst_amount REAL, assigned_staff_id INTEGER, assigned_staff_name TEXT, created_by_name TEXT, "
    "edited_by_name TEXT, other_charges TEXT, payment_split TEXT, last_synced_at TEXT, sync_status TEXT NOT NULL "
    "DEFAULT 'synced', local_created_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now')), local_updated_at INTEGER "
    "NOT NULL DEFAULT (strftime('%s', 'now')))";
// Holds batch_id, batch_number and serial_numbers from the start. A file below version 2 that gets
// the table in step 1 makes the three ALTERs of step 27 fail as duplicates, each in its own group,
// and the upgrade goes on. strftime('%s') yields text; the INTEGER type of the column turns it
// into a number.
const char *const kOrderItemsSql =
    "CREATE TABLE IF NOT EXISTS order_items (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, server_id INTEGER, "
    "order_id INTEGER NOT NULL, order_server_id INTEGER NOT NULL, product_id INTEGER NOT NULL, variant_id INTEGER, "
    "product_name TEXT NOT NULL, quantity REAL NOT NULL, price REAL NOT NULL, discount REAL, discount_type TEXT, tax "
    "REAL, tax_rate REAL, tax_id TEXT, line_total REAL, line_tax REAL, description TEXT, remark TEXT, hsn TEXT, "
    "unit_name TEXT, unit REAL, unit_id TEXT, addons TEXT, extra_fields TEXT, batch_id INTEGER, batch_number TEXT, "
    "serial_numbers TEXT, local_created_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now')), local_updated_at "
    "INTEGER NOT NULL DEFAULT (strftime('%s', 'now')))";
const char *const kPriceCategoryPricesSql =
    "CREATE TABLE IF NOT EXISTS price_category_prices (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
    "product_server_id INTEGER NOT NULL, variant_server_id INTEGER, price_category_id INTEGER NOT NULL, price REAL "
    "NOT NULL, created_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now')), updated_at INTEGER NOT NULL DEFAULT "
    "(strftime('%s', 'now')))";
const char *const kSerialNumbersSql =
    "CREATE TABLE IF NOT EXISTS serial_numbers (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, server_id INTEGER "
    "UNIQUE, serial_number TEXT NOT NULL, product_id INTEGER NOT NULL, server_product_id INTEGER, variant_id "
    "INTEGER, server_variant_id INTEGER, batch_id INTEGER, server_batch_id INTEGER, store_id TEXT NOT NULL, status "
    "TEXT NOT NULL DEFAULT 'AVAILABLE', imei TEXT, mac_address TEXT, manufacturing_date INTEGER, metadata TEXT, "
    "purchase_id INTEGER, server_purchase_id INTEGER, purchase_price DOUBLE, purchase_date INTEGER, order_id "
    "INTEGER, server_order_id INTEGER, order_product_id INTEGER, server_order_product_id INTEGER, sold_date "
    "INTEGER, sold_price DOUBLE, customer_id INTEGER, server_customer_id INTEGER, warranty_start_date INTEGER, "
    "warranty_end_date INTEGER, warranty_period_months INTEGER, created_at TEXT, updated_at TEXT, deleted_at TEXT, "
    "last_synced_at TEXT, sync_status TEXT NOT NULL DEFAULT 'synced', local_created_at INTEGER NOT NULL DEFAULT "
    "(strftime('%s', 'now')), local_updated_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now')))";
// Quantities start at 0 and the flags at not expired and active, so an insert must give
// batch_number, product_id and store_id and may leave out the rest. That a batch number is used
// once per product and store is held by the unique index of step 6, not by this text.
const char *const kBatchesSql =
    "CREATE TABLE IF NOT EXISTS batches (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, server_id INTEGER UNIQUE, "
    "batch_number TEXT NOT NULL, product_id INTEGER NOT NULL, server_product_id INTEGER, variant_id INTEGER, "
    "server_variant_id INTEGER, store_id TEXT NOT NULL, manufacturing_date INTEGER, expiry_date INTEGER, "
    "purchase_price DOUBLE, total_quantity DOUBLE NOT NULL DEFAULT 0, available_quantity DOUBLE NOT NULL DEFAULT 0, "
    "reserved_quantity DOUBLE NOT NULL DEFAULT 0, sold_quantity DOUBLE NOT NULL DEFAULT 0, is_expired INTEGER NOT "
    "NULL DEFAULT 0, is_active INTEGER NOT NULL DEFAULT 1, created_at TEXT, updated_at TEXT, deleted_at TEXT, "
    "last_synced_at TEXT, sync_status TEXT NOT NULL DEFAULT 'synced', local_created_at INTEGER NOT NULL DEFAULT "
    "(strftime('%s', 'now')), local_updated_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now')))";
// Lacks sort_order and additional_price_categories, which step 12 adds. A file at version 5 gets
// this text in step 7 and the two columns in step 12; a file at version 8 runs just step 12 of the
// two.
const char *const kProductCategoriesSql =
    "CREATE TABLE IF NOT EXISTS product_categories (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, server_id "
    "INTEGER NOT NULL UNIQUE, name TEXT NOT NULL, image TEXT, store_id TEXT NOT NULL, product_count INTEGER NOT "
    "NULL DEFAULT 0, created_at TEXT, updated_at TEXT, deleted_at TEXT, last_synced_at TEXT, sync_status TEXT NOT "
    "NULL DEFAULT 'synced', local_created_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now')), local_updated_at "
    "INTEGER NOT NULL DEFAULT (strftime('%s', 'now')))";
const char *const kAddonsSql =
    "CREATE TABLE IF NOT EXISTS addons (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id INTEGER UNIQUE, name TEXT "
    "NOT NULL, add_on_image TEXT, price REAL NOT NULL, tax_rate REAL, is_include_tax INTEGER NOT NULL DEFAULT 0, "
    "want_to_manage_stock INTEGER NOT NULL DEFAULT 0, stock_qty REAL, current_stock_count REAL, low_stock_alert_qty "
    "REAL, hsn_code TEXT, min_qty INTEGER DEFAULT 0, max_qty INTEGER, is_active INTEGER NOT NULL DEFAULT 1, "
    "store_id TEXT NOT NULL)";
// Times are text here. Step 15 follows in the same run for each file that gets this table, since
// from < 20 implies from < 22, and rebuilds it with times in seconds.
const char *const kPendingTextSql =
    "CREATE TABLE IF NOT EXISTS pending_sync_operations (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, type TEXT "
    "NOT NULL, entity_type TEXT NOT NULL, local_entity_id INTEGER, temp_server_id INTEGER, payload_json TEXT, "
    "retry_count INTEGER NOT NULL DEFAULT 0, status TEXT NOT NULL DEFAULT 'pending', error_message TEXT, created_at "
    "TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now')), updated_at TEXT NOT NULL DEFAULT "
    "(strftime('%Y-%m-%d %H:%M:%f', 'now')))";
// store_id is NOT NULL here, and category, base_unit_id and unit_uuid are absent. Step 19 adds the
// columns, then step 20 lifts the NOT NULL through a copy of the table. Writing one of those
// columns into this text would make step 19 fail as a whole on a table made from it.
const char *const kUnitsSql =
    "CREATE TABLE IF NOT EXISTS units (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, server_id INTEGER NOT NULL "
    "UNIQUE, unit_name TEXT NOT NULL, unit REAL NOT NULL DEFAULT 1.0, store_id TEXT NOT NULL)";
const char *const kGstRatesSql =
    "CREATE TABLE IF NOT EXISTS gst_rates (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, server_id INTEGER NOT "
    "NULL UNIQUE, gst_value REAL NOT NULL, store_id TEXT)";
const char *const kPriceCategoryMastersSql =
    "CREATE TABLE IF NOT EXISTS price_category_masters (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, server_id "
    "INTEGER NOT NULL UNIQUE, name TEXT NOT NULL, store_id TEXT NOT NULL)";
// No IF NOT EXISTS: rebuildUnits() drops a leftover of this name first, and the copy must start
// from an empty table of exactly this shape. store_id has lost its NOT NULL.
const char *const kUnitsNewSql =
    "CREATE TABLE units_new (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, server_id INTEGER NOT NULL UNIQUE, "
    "unit_name TEXT NOT NULL, unit REAL NOT NULL DEFAULT 1.0, store_id TEXT, category TEXT, base_unit_id TEXT, "
    "unit_uuid TEXT)";
const char *const kStockHistorySql =
    "CREATE TABLE IF NOT EXISTS stock_history (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, item_type TEXT NOT "
    "NULL, item_id TEXT NOT NULL, item_name TEXT NOT NULL, action_type TEXT NOT NULL, quantity_changed REAL NOT "
    "NULL, previous_stock REAL NOT NULL, new_stock REAL NOT NULL, source TEXT NOT NULL, order_id TEXT, timestamp "
    "INTEGER NOT NULL, note TEXT)";
const char *const kHsnCodesSql = "CREATE TABLE IF NOT EXISTS hsn_codes (id INTEGER NOT NULL PRIMARY KEY "
                                 "AUTOINCREMENT, hsn_code TEXT NOT NULL UNIQUE, hsn_description TEXT)";
const char *const kAddonCategoriesSql =
    "CREATE TABLE IF NOT EXISTS addon_categories (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id INTEGER UNIQUE "
    "NOT NULL, name TEXT NOT NULL, store_id TEXT NOT NULL, display_order INTEGER NOT NULL DEFAULT 0, is_active "
    "INTEGER NOT NULL DEFAULT 1)";

// A stored time of pending_sync_operations in whole seconds: text dates (read as UTC), integer
// seconds kept, integer milliseconds divided; a value that reads as no date takes the current time,
// so no queued edit is lost to a malformed stamp.
QString pendingSeconds(const char *column)
{
    // 1700000000000 is above the bound of 100000000000 and becomes 1700000000, while 1700000000
    // stays; read as seconds, the bound lies over 3000 years ahead. The text '1970-01-02
    // 00:00:05.250' is cut to 19 characters, without its fraction, and gives 86405. NULL is
    // neither integer nor real, so it takes the text branch and ends at the current time. arg()
    // replaces %1 and leaves the %s of strftime alone. The column name goes into the SQL as it is,
    // so pass a fixed name, as the calls below do.
    const QString c = QLatin1String(column);
    return QStringLiteral("CASE WHEN typeof(%1) IN ('integer', 'real') THEN (CASE WHEN abs(%1) > 100000000000 THEN "
                          "cast(%1 / 1000 as integer) ELSE cast(%1 as integer) END) "
                          "ELSE coalesce(cast(strftime('%s', substr(%1, 1, 19)) as integer), "
                          "cast(strftime('%s', 'now') as integer)) END")
        .arg(c);
}

// Lives for one call of AppDatabase::upgrade(), inside the transaction of open(). A step has two
// ways to meet a failure: a bare exec() or addColumn() lets it out, which undoes the whole
// upgrade, while group() undoes its own statements, writes a line and goes on. Which one a step
// uses decides whether a file with an unusual shape can still be opened.
class Upgrader
{
public:
    Upgrader(Database &db, AppDatabase &app, const AppDatabase::Options &options)
        : m_db(db), m_app(app), m_options(options)
    {
    }

    void run(int from, int to);

private:
    void exec(const QString &sql) { m_db.execute(sql); }
    void exec(const char *sql) { m_db.execute(QString::fromUtf8(sql)); }

    bool hasColumn(const QString &table, const QString &column)
    {
        const auto rows = m_db.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
        for (const ResultRow &r : rows) {
            if (r.value(u"name") == SqlValue(column))
                return true;
        }
        return false;
    }
    bool hasTable(const QString &table)
    {
        return !isNull(
            m_db.scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), {table}));
    }
    // An ADD COLUMN outside a guard: skipped when the column exists already.
    void addColumn(const char *table, const char *column, const char *sql)
    {
        // The check reads column and the change is made by sql, so the two must name the same
        // column. An error of the ALTER is not caught here and fails the upgrade.
        if (!hasColumn(QLatin1String(table), QLatin1String(column)))
            exec(sql);
    }
    // Statements in one guard: the first failure ends the group and writes its line. A group takes
    // effect whole or not at all (a units rebuild that stops halfway would lose its indexes).
    bool group(const std::function<void()> &statements, const QString &failureLine)
    {
        // Nested in the opening's transaction, this one is a savepoint. It sits in an optional so
        // that the handler can end it, and so undo the group, before the line is written and the
        // next step starts.
        std::optional<Transaction> savepoint(std::in_place, m_db);
        try {
            statements();
            savepoint->commit();
            return true;
        } catch (const DatabaseError &e) {
            // Some errors, such as a full disk, can make SQLite roll back the outer transaction as
            // well; it is then in autocommit mode. Going on would commit each later statement by
            // itself, so the error goes up to connection().
            if (sqlite3_get_autocommit(m_db.handle()))
                throw;         // the failure ended the transaction itself: nothing can go on
            savepoint.reset(); // rolls the group back
            if (!failureLine.isNull())
                console(failureLine + e.message());
            return false;
        }
    }
    bool step(int number, bool condition)
    {
        // The hook is called for a step that will run, before its first statement. With from = 21,
        // step 14 (from < 20) is passed over without a call and step 15 (from < 22) calls it with
        // 15. A throw here is outside the step's group and ends the upgrade.
        if (condition && m_options.beforeUpgradeStep)
            m_options.beforeUpgradeStep(number);
        return condition;
    }
    void productSerialColumns();
    void rebuildPendingOperations();
    void rebuildUnits();
    void uniqueUnitUuid();
    void clearDuplicateUnitUuids();
    void cartSettingsColumns();

    Database &m_db;
    AppDatabase &m_app;
    const AppDatabase::Options &m_options;
};

// Each condition tests the version the file had at the start, not a running one, and the steps run
// in the order written, which is not the order of versions: step 6 asks for from < 13 and step 7
// for from < 6. From version 26, steps 18 to 23, 32 and 33 run. Some steps need a table or column
// made by an earlier one, so moving a step can break files of some versions. The target version is
// used just for the line below.
void Upgrader::run(int from, int to)
{
    console(QStringLiteral("onUpgrade From %1 to %2").arg(from).arg(to));

    if (step(1, from < 2)) {
        exec(kOrdersSql);
        exec(kOrderItemsSql);
        exec("CREATE INDEX IF NOT EXISTS idx_orders_store ON orders(store_id)");
        exec("CREATE INDEX IF NOT EXISTS idx_orders_status ON orders(order_status)");
        exec("CREATE INDEX IF NOT EXISTS idx_orders_created ON orders(created_at)");
        exec("CREATE INDEX IF NOT EXISTS idx_order_items_order ON order_items(order_id)");
        exec("CREATE INDEX IF NOT EXISTS idx_order_items_product ON order_items(product_id)");
    }
    if (step(2, from < 3)) {
        addColumn("products", "current_stock_count", "ALTER TABLE products ADD COLUMN current_stock_count REAL");
        addColumn("product_variants", "current_stock_count",
                  "ALTER TABLE product_variants ADD COLUMN current_stock_count REAL");
        console(QStringLiteral("✅ Added currentStockCount columns to products and variants tables"));
    }
    if (step(3, from < 4)) {
        addColumn("products", "addons_json", "ALTER TABLE products ADD COLUMN addons_json TEXT");
        console(QStringLiteral("✅ Added addons_json column to products table"));
    }
    if (step(4, from < 5)) {
        exec(kPriceCategoryPricesSql);
        exec("CREATE INDEX IF NOT EXISTS idx_price_category_product ON price_category_prices(product_server_id)");
        exec("CREATE INDEX IF NOT EXISTS idx_price_category_variant ON price_category_prices(variant_server_id)");
        exec("CREATE INDEX IF NOT EXISTS idx_price_category_id ON price_category_prices(price_category_id)");
        exec("CREATE UNIQUE INDEX IF NOT EXISTS idx_price_category_unique ON price_category_prices(product_server_id, "
             "variant_server_id, price_category_id)");
        console(QStringLiteral("✅ Added price_category_prices table"));
    }
    if (step(5, from < 12)) {
        // SQLite adds a NOT NULL column to a table with rows only if the default is not NULL; the
        // rows that exist then read 0. shelf_life may be NULL and needs no default.
        addColumn("products", "is_perishable",
                  "ALTER TABLE products ADD COLUMN is_perishable INTEGER NOT NULL DEFAULT 0");
        addColumn("products", "shelf_life", "ALTER TABLE products ADD COLUMN shelf_life INTEGER");
        console(QStringLiteral("✅ Added is_perishable and shelf_life columns to products table"));
    }
    if (step(6, from < 13)) {
        productSerialColumns();
        exec(kSerialNumbersSql);
        exec("CREATE UNIQUE INDEX IF NOT EXISTS idx_serial_number_store ON serial_numbers(serial_number, store_id)");
        exec("CREATE INDEX IF NOT EXISTS idx_serial_product ON serial_numbers(product_id)");
        exec("CREATE INDEX IF NOT EXISTS idx_serial_batch ON serial_numbers(batch_id)");
        exec("CREATE INDEX IF NOT EXISTS idx_serial_status ON serial_numbers(status)");
        exec("CREATE INDEX IF NOT EXISTS idx_serial_customer ON serial_numbers(customer_id)");
        console(QStringLiteral("✅ Created serial_numbers table"));
        exec(kBatchesSql);
        exec("CREATE UNIQUE INDEX IF NOT EXISTS idx_batch_number_product ON batches(batch_number, product_id, "
             "store_id)");
        exec("CREATE INDEX IF NOT EXISTS idx_batch_product ON batches(product_id)");
        exec("CREATE INDEX IF NOT EXISTS idx_batch_expiry ON batches(expiry_date)");
        exec("CREATE INDEX IF NOT EXISTS idx_batch_active ON batches(is_active)");
        console(QStringLiteral("✅ Created batches table"));
    }
    if (step(7, from < 6)) {
        exec(kProductCategoriesSql);
        exec("CREATE INDEX IF NOT EXISTS idx_categories_store ON product_categories(store_id)");
        exec("CREATE INDEX IF NOT EXISTS idx_categories_name ON product_categories(name)");
        console(QStringLiteral("✅ Added product_categories table"));
    }
    if (step(8, from < 7)) {
        addColumn("product_variants", "addons_json", "ALTER TABLE product_variants ADD COLUMN addons_json TEXT");
        console(QStringLiteral("✅ Added addons_json column to product_variants table"));
    }
    if (step(9, from < 8)) {
        addColumn("product_variants", "unit_model_json",
                  "ALTER TABLE product_variants ADD COLUMN unit_model_json TEXT");
        console(QStringLiteral("✅ Added unit_model_json column to product_variants table"));
    }
    if (step(10, from < 9))
        addColumn("products", "low_stock_alert_qty",
                  "ALTER TABLE products ADD COLUMN low_stock_alert_qty DOUBLE DEFAULT 0");
    if (step(11, from < 10)) {
        addColumn("products", "tags_json", "ALTER TABLE products ADD COLUMN tags_json TEXT DEFAULT \"\"");
        console(QStringLiteral("✅ Added tags_json column to products table"));
    }
    if (step(12, from < 11)) {
        addColumn("product_categories", "sort_order",
                  "ALTER TABLE product_categories ADD COLUMN sort_order INTEGER NOT NULL DEFAULT 0");
        addColumn("product_categories", "additional_price_categories",
                  "ALTER TABLE product_categories ADD COLUMN additional_price_categories TEXT");
        console(QStringLiteral("✅ Added sort_order & additional_price_categories to product_categories"));
    }
    if (step(13, from < 12))
        exec(kAddonsSql);
    if (step(14, from < 20)) {
        exec(kPendingTextSql);
        exec(kUnitsSql);
        exec(kGstRatesSql);
        exec(kPriceCategoryMastersSql);
        exec("CREATE INDEX IF NOT EXISTS idx_units_store ON units(store_id)");
        exec("CREATE INDEX IF NOT EXISTS idx_pending_sync_status ON pending_sync_operations(status)");
        console(QStringLiteral(
            "✅ Phase 1: Added pending_sync_operations, units, gst_rates, price_category_masters tables"));
    }
    if (step(15, from < 22)) {
        // A bare call, no group: the table holds queued edits, so a failed rebuild ends the
        // upgrade and the old table comes back with the rollback.
        rebuildPendingOperations();
        console(QStringLiteral("✅ Phase 1.10: Fixed pending_sync_operations DateTime columns (TEXT→INTEGER)"));
    } else if (hasTable(QStringLiteral("pending_sync_operations"))) {
        // Older releases rebuilt the table with times in milliseconds; bring them to seconds.
        const SqlValue def = m_db.scalar(
            QStringLiteral("SELECT dflt_value FROM pragma_table_info('pending_sync_operations') WHERE name = ?"),
            {QStringLiteral("created_at")});
        // A default such as strftime('%s', 'now') * 1000 holds the digits 1000 and marks a table
        // with times in milliseconds. The default is read, not the rows, so an empty table is
        // recognised too. This branch is reached from version 22 on; lower versions were rebuilt
        // above in any case.
        if (sqlValueText(def).contains(QStringLiteral("1000"))) {
            rebuildPendingOperations();
            console(QStringLiteral("✅ pending_sync_operations times stored in seconds"));
        }
    }
    if (step(16, from < 23))
        group(
            [&] {
                // No check before the ALTER: a column that exists makes it fail, the group is
                // undone and the run goes on. Where the column is new, the rows that exist read
                // ACTIVE.
                exec("ALTER TABLE price_category_masters ADD COLUMN status TEXT NOT NULL DEFAULT 'ACTIVE'");
                console(QStringLiteral("✅ Added status column to price_category_masters"));
            },
            kWarn + QStringLiteral("price_category_masters.status may already exist: "));
    if (step(17, from < 24))
        group(
            [&] {
                exec("ALTER TABLE addons ADD COLUMN additional_price_category TEXT");
                console(QStringLiteral("✅ Added additional_price_category column to addons table"));
            },
            kWarn + QStringLiteral("addons.additional_price_category may already exist: "));
    if (step(18, from < 27))
        group(
            [&] {
                exec("ALTER TABLE products ADD COLUMN batch_tracking_enabled INTEGER NOT NULL DEFAULT 0");
                exec("UPDATE products SET batch_tracking_enabled = 0 WHERE batch_tracking_enabled IS NULL");
                console(QStringLiteral("✅ Added batch_tracking_enabled column to products table"));
            },
            kWarn + QStringLiteral("products.batch_tracking_enabled may already exist: "));
    if (step(19, from < 27))
        group(
            [&] {
                // All four statements stand or fall together: with category already there, the
                // first ALTER ends the group and the other columns and the index are not tried.
                // Step 20 reads all three columns, so it must come after this one.
                exec("ALTER TABLE units ADD COLUMN category TEXT");
                exec("ALTER TABLE units ADD COLUMN base_unit_id TEXT");
                exec("ALTER TABLE units ADD COLUMN unit_uuid TEXT");
                exec("CREATE UNIQUE INDEX IF NOT EXISTS idx_units_unit_uuid ON units(unit_uuid) WHERE unit_uuid IS NOT "
                     "NULL");
                console(QStringLiteral("✅ Added unit category, base_unit_id, unit_uuid columns"));
            },
            kWarn + QStringLiteral("units unit system columns may already exist: "));
    // If the rebuild fails, the old units table stays with its indexes and its NOT NULL store_id,
    // and the upgrade goes on to the next step.
    if (step(20, from < 27))
        group([&] { rebuildUnits(); }, kWarn + QStringLiteral("Migration 26 (units store_id nullable): "));
    if (step(21, from < 27))
        group([&] { uniqueUnitUuid(); }, kWarn + QStringLiteral("Migration 27 (units unit_uuid index): "));
    if (step(22, from < 28))
        group(
            [&] {
                exec("ALTER TABLE addons ADD COLUMN add_on_category_id INTEGER");
                console(QStringLiteral("✅ Migration 28: addons.add_on_category_id"));
            },
            kWarn + QStringLiteral("addons.add_on_category_id may already exist: "));
    if (step(23, from < 29)) {
        exec(kStockHistorySql);
        exec("CREATE INDEX IF NOT EXISTS idx_stock_history_type_ts ON stock_history(item_type, timestamp)");
        exec("CREATE INDEX IF NOT EXISTS idx_stock_history_item_id ON stock_history(item_id)");
        console(QStringLiteral("✅ Migration 29: stock_history table"));
    }
    if (step(24, from < 21)) {
        exec(kHsnCodesSql);
        exec("CREATE INDEX IF NOT EXISTS idx_hsn_codes_code ON hsn_codes(hsn_code)");
        console(QStringLiteral("✅ Phase 1.9: Added hsn_codes table for offline HSN search"));
    }
    if (step(25, from < 19)) {
        exec(kAddonCategoriesSql);
        exec("CREATE INDEX IF NOT EXISTS idx_addon_categories_store ON addon_categories(store_id)");
        console(QStringLiteral("✅ Added addon_categories table"));
    }
    // The text comes from the current table definition, not from a fixed old one as in the steps
    // above. A column that it already has makes a later ALTER for that column fail in its own
    // group, and the run goes on. The accessor opens no connection, so it can be called during the
    // opening.
    if (step(26, from < 14))
        exec(m_app.cartSettingsTable().schemaText());
    if (step(27, from < 15)) {
        console(QStringLiteral("🔄 Starting migration 14→15: Ensuring batch/serial fields exist in order_items"));
        // One group per column, unlike step 19: a file that already has batch_id can still get the
        // other two.
        group([&] { exec("ALTER TABLE order_items ADD COLUMN batch_id INTEGER"); },
              kWarn + QStringLiteral("order_items.batch_id may already exist: "));
        group([&] { exec("ALTER TABLE order_items ADD COLUMN batch_number TEXT"); },
              kWarn + QStringLiteral("order_items.batch_number may already exist: "));
        group([&] { exec("ALTER TABLE order_items ADD COLUMN serial_numbers TEXT"); },
              kWarn + QStringLiteral("order_items.serial_numbers may already exist: "));
        console(QStringLiteral("✅ Migration 14→15 completed: order_items batch/serial fields added/verified"));
    }
    if (step(28, from < 16))
        cartSettingsColumns();
    if (step(29, from < 14))
        exec(m_app.cartSettingsTable().schemaText());
    if (step(30, from < 15))
        group(
            [&] {
                exec("ALTER TABLE cart_settings_table ADD COLUMN customer_types TEXT");
                console(QStringLiteral("✅ Added customer_types column to cart_settings_table"));
            },
            kInfo + QStringLiteral("customer_types column may already exist: "));
    if (step(31, from < 16))
        cartSettingsColumns();
    if (step(32, from < 30)) {
        exec(InDoubtDao::schemaSql());
        console(QStringLiteral("✅ Migration 30: creates_in_doubt table"));
    }
    if (step(33, from < 31)) {
        // Made on first use before: a file may hold them already.
        exec(SyncIdMappingDao::schemaSql());
        exec(dao::temporaryFloorSchemaSql());
        console(QStringLiteral("✅ Migration 31: sync_id_mappings and temporary_id_floor tables"));
    }

    // The indexes of a new file that no step makes (products, variants, images, add-on links,
    // category order): an upgraded file gets them too.
    // Each in its own guard: an old file without an indexed column keeps opening, without that index.
    for (const QString &sql : db::creationIndexStatements())
        group([&] { exec(sql); }, kWarn + QStringLiteral("Index skipped (") + sql + QStringLiteral("): "));
}

// Works in up to two passes. The first runs the ALTERs and UPDATEs in one group, which is enough
// for a file with none of the columns. If a column exists, the group is undone and each ALTER runs
// in a group of its own. Example: with track_imei there, the fifth ALTER fails and the four before
// it are undone; the second pass then adds the other six and passes over track_imei.
void Upgrader::productSerialColumns()
{
    console(QStringLiteral("🔄 Starting migration 12→13: Adding serial number & batch tracking fields"));
    static const char *const alters[] = {
        "ALTER TABLE products ADD COLUMN requires_serial_number INTEGER DEFAULT 0",
        "ALTER TABLE products ADD COLUMN allow_batch_selection INTEGER DEFAULT 0",
        "ALTER TABLE products ADD COLUMN warranty_period_months INTEGER DEFAULT 12",
        "ALTER TABLE products ADD COLUMN warranty_type TEXT DEFAULT \"MANUFACTURER\"",
        "ALTER TABLE products ADD COLUMN track_imei INTEGER DEFAULT 0",
        "ALTER TABLE products ADD COLUMN track_mac_address INTEGER DEFAULT 0",
        "ALTER TABLE products ADD COLUMN serial_number_format TEXT",
    };
    // For columns that a file already had: rows with NULL take the value that a newly added column
    // would give them. serial_number_format has no default and so no UPDATE; NULL stays there.
    static const char *const updates[] = {
        "UPDATE products SET requires_serial_number = 0 WHERE requires_serial_number IS NULL",
        "UPDATE products SET allow_batch_selection = 0 WHERE allow_batch_selection IS NULL",
        "UPDATE products SET warranty_period_months = 12 WHERE warranty_period_months IS NULL",
        "UPDATE products SET warranty_type = \"MANUFACTURER\" WHERE warranty_type IS NULL",
        "UPDATE products SET track_imei = 0 WHERE track_imei IS NULL",
        "UPDATE products SET track_mac_address = 0 WHERE track_mac_address IS NULL",
    };
    const bool added = group(
        [&] {
            for (const char *sql : alters)
                exec(sql);
            for (const char *sql : updates)
                exec(sql);
            console(QStringLiteral("✅ Added serial number & batch tracking fields to products table"));
        },
        kWarn + QStringLiteral("Migration 12→13: Some columns may already exist: "));
    if (added)
        return;
    // The null line keeps the failures of this pass out of the log.
    for (const char *sql : alters)
        group([&] { exec(sql); }, QString());
    // Outside a group: an UPDATE on a column that still does not exist throws here and ends the
    // upgrade.
    for (const char *sql : updates)
        exec(sql);
    console(QStringLiteral("✅ Migration 12→13: Fields added/verified"));
}

void Upgrader::rebuildPendingOperations()
{
    // A table left by an interrupted rebuild of an older release would stop this one for good.
    exec("DROP TABLE IF EXISTS pending_sync_operations_new");
    // SQLite cannot change the type of a column in place, so the rows go to a second table that
    // then takes the old name. The text is the current definition of the table under another name.
    exec(PendingSyncOperation::info().schemaText(QStringLiteral("pending_sync_operations_new")));
    // Ids are copied, so a queued operation keeps its number and its place in the order of ids.
    // Columns are named on both sides, so their order in the two tables does not matter; just the
    // two times pass through a conversion.
    exec(QStringLiteral("INSERT INTO pending_sync_operations_new (id, type, entity_type, local_entity_id, "
                        "temp_server_id, payload_json, retry_count, status, error_message, created_at, updated_at) "
                        "SELECT id, type, entity_type, local_entity_id, temp_server_id, payload_json, retry_count, "
                        "status, error_message, ") +
         pendingSeconds("created_at") + QStringLiteral(", ") + pendingSeconds("updated_at") +
         QStringLiteral(" FROM pending_sync_operations"));
    // Dropping a table drops its indexes too, and the rename brings none back, so the status index
    // is created again at the end.
    exec("DROP TABLE pending_sync_operations");
    exec("ALTER TABLE pending_sync_operations_new RENAME TO pending_sync_operations");
    exec("CREATE INDEX IF NOT EXISTS idx_pending_sync_status ON pending_sync_operations(status)");
}

void Upgrader::rebuildUnits()
{
    // A leftover of an interrupted rebuild would otherwise make this one fail and keep the old
    // NOT NULL store_id.
    exec("DROP TABLE IF EXISTS units_new");
    // The NOT NULL of store_id goes by copy, drop and rename, as in rebuildPendingOperations().
    // units_new has no unique rule on unit_uuid, so duplicates pass the copy and are cleared after
    // the rename.
    exec(kUnitsNewSql);
    exec("INSERT INTO units_new (id, server_id, unit_name, unit, store_id, category, base_unit_id, unit_uuid) "
         "SELECT id, server_id, unit_name, unit, store_id, category, base_unit_id, unit_uuid FROM units");
    exec("DROP TABLE units");
    exec("ALTER TABLE units_new RENAME TO units");
    // Must come before the unique index: with two equal UUIDs its creation fails, and the group
    // would roll the whole rebuild back.
    clearDuplicateUnitUuids();
    exec("CREATE UNIQUE INDEX IF NOT EXISTS idx_units_unit_uuid ON units(unit_uuid) WHERE unit_uuid IS NOT NULL");
    exec("CREATE INDEX IF NOT EXISTS idx_units_store ON units(store_id)");
    console(QStringLiteral("✅ Migration 26: units.store_id nullable"));
}

void Upgrader::uniqueUnitUuid()
{
    // IF NOT EXISTS looks at the name alone, so without this drop the partial index of the same
    // name would stay and the CREATE below would do nothing.
    exec("DROP INDEX IF EXISTS idx_units_unit_uuid");
    clearDuplicateUnitUuids();
    // ON CONFLICT(unit_uuid) without a WHERE clause does not match a partial index, so this one
    // covers all rows. NULLs count as different from each other in a unique index, so many units
    // can lack a UUID.
    exec("CREATE UNIQUE INDEX IF NOT EXISTS idx_units_unit_uuid ON units(unit_uuid)");
    console(QStringLiteral("✅ Migration 27: units unit_uuid non-partial unique index for ON CONFLICT"));
}

// Duplicate UUIDs would leave no unique index at all: the newest row keeps its UUID, older copies
// keep their rows without one.
void Upgrader::clearDuplicateUnitUuids()
{
    // Newest means the highest id. With ids 4, 9 and 12 on one UUID the subquery gives 12, so 4
    // and 9 are set to NULL. The row with the highest id is never changed, so the result is the
    // same whatever order SQLite visits the rows in. A UUID used once is its own maximum and
    // stays.
    const int cleared =
        m_db.execute(QStringLiteral("UPDATE units SET unit_uuid = NULL WHERE unit_uuid IS NOT NULL AND id < "
                                    "(SELECT max(u.id) FROM units u WHERE u.unit_uuid = units.unit_uuid)"),
                     {});
    if (cleared > 0)
        console(QStringLiteral("⚠️ units: %1 duplicate unit_uuid values cleared").arg(cleared));
}

// Each column has its own group, so those that exist are passed over with a line and the others
// are still added. Once all five are there, a further call changes nothing in the table.
void Upgrader::cartSettingsColumns()
{
    struct Column
    {
        const char *name;
        const char *sql;
    };
    static const Column columns[] = {
        {"hide_batch", "ALTER TABLE cart_settings_table ADD COLUMN hide_batch INTEGER NOT NULL DEFAULT 0"},
        {"hide_serial", "ALTER TABLE cart_settings_table ADD COLUMN hide_serial INTEGER NOT NULL DEFAULT 0"},
        {"hide_tag", "ALTER TABLE cart_settings_table ADD COLUMN hide_tag INTEGER NOT NULL DEFAULT 0"},
        {"default_tax_rate", "ALTER TABLE cart_settings_table ADD COLUMN default_tax_rate REAL NOT NULL DEFAULT 0.0"},
        {"default_unit", "ALTER TABLE cart_settings_table ADD COLUMN default_unit TEXT"},
    };
    for (const Column &c : columns) {
        const QString name = QLatin1String(c.name);
        group(
            [&] {
                exec(c.sql);
                console(QStringLiteral("✅ Added %1 column to cart_settings_table").arg(name));
            },
            kInfo + name + QStringLiteral(" column may already exist: "));
    }
}

} // namespace

// Called by open() inside its transaction, which writes the version stamp afterwards; nothing here
// commits for good. An exception that leaves run() passes through and undoes all steps.
void AppDatabase::upgrade(int from, int to)
{
    Upgrader(m_db, *this, m_options).run(from, to);
}
