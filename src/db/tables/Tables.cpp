/*
 * Builds the table descriptions of the store database and puts them, with the index statements, in
 * the order a new file uses. Each table's description comes from one macro line, and the last
 * macro argument adjusts it: an extra check before an order is stored, extra UNIQUE constraints, a
 * translator for constraint errors, or a tolerance flag. The two functions above the macro lines
 * are such hooks, reached through pointers kept in the description and not by direct calls. The
 * two lists at the end are built once, on first use, and then shared by their callers.
 */
#include "db/tables/Tables.h"

namespace db {

namespace {

// Orders are keyed by the server's id; an order without one (0) would overwrite every other such
// order, so it is refused.
void orderServerIdCheck(const TableInfo &t, const ColumnMap &map, IntegrityReport &report)
{
    // The column is found by name, so the check keeps working when columns are added or reordered
    // in the table's column list.
    const int serverId = t.indexOf(u"server_id");
    // A map without a server_id entry passes through this loop with nothing reported; the check
    // concerns a 0 that is really about to be written.
    for (const ColumnEntry &e : map) {
        // The order of the tests matters: std::get throws when the variant holds another type, so
        // holds_alternative has to come first. An entry that carries an SQL expression is passed
        // over, since its literal value says nothing about the result, and so is a null or a text.
        // With server_id = 0 one problem is reported, with server_id = 41 none.
        if (e.column == serverId && !e.expr && std::holds_alternative<qint64>(e.value) &&
            std::get<qint64>(e.value) == 0)
            report.emplace_back(QStringLiteral("serverId"),
                                QStringLiteral("An order without its server id (0) is not stored"));
    }
}

// UNIQUE(serial_number, store_id) also counts units marked deleted; the user sees it as a number
// that exists already.
void serialNumberConstraint(const TableInfo &t, const ColumnMap &map, const DatabaseError &error)
{
    // SQLite names the columns in its message, as in "UNIQUE constraint failed:
    // serial_numbers.serial_number, serial_numbers.store_id". Returning without a throw leaves
    // another error, such as a clash on a different column, to the caller in its first form.
    if (!error.isUniqueConstraint() || !error.message().contains(QStringLiteral("serial_numbers.serial_number")))
        return;
    const int column = t.indexOf(u"serial_number");
    // Stays empty when the written map has no serial_number entry, for example an update that
    // changes other columns; the message then shows an empty pair of quotes.
    QString number;
    for (const ColumnEntry &e : map) {
        if (e.column == column)
            number = sqlValueText(e.value);
    }
    // SQLite's primary and extended codes travel with the new exception, so a handler that looks
    // at codes can still tell which constraint failed.
    throw AlreadyExistsError(QStringLiteral("Serial number \"%1\" already exists for this store").arg(number),
                             error.code(), error.extendedCode());
}

} // namespace

// The last argument is code run on `info` while the description is made; `(void)info` fills that
// place for a table with nothing to adjust. SerialNumber puts two assignments there, parted by a
// semicolon: its constraint and the hook that words a breach of it belong together, because the
// hook looks for that constraint's column in the error text. A batch number may repeat across
// products or stores, but not for the same product in the same store. A table described here must
// also be entered in allSchemaEntities() to be part of the schema.
KV_DB_TABLE_INFO(Product, "products", "ProductsCompanion", KV_DB_PRODUCTS_COLUMNS, (void)info)
KV_DB_TABLE_INFO(ProductVariant, "product_variants", "ProductVariantsCompanion", KV_DB_PRODUCT_VARIANTS_COLUMNS,
                 (void)info)
KV_DB_TABLE_INFO(ProductImage, "product_images", "ProductImagesCompanion", KV_DB_PRODUCT_IMAGES_COLUMNS, (void)info)
KV_DB_TABLE_INFO(ProductAddon, "product_addons", "ProductAddonsCompanion", KV_DB_PRODUCT_ADDONS_COLUMNS, (void)info)
KV_DB_TABLE_INFO(Addon, "addons", "AddonsCompanion", KV_DB_ADDONS_COLUMNS, (void)info)
KV_DB_TABLE_INFO(AddonCategory, "addon_categories", "AddonCategoriesCompanion", KV_DB_ADDON_CATEGORIES_COLUMNS,
                 (void)info)
KV_DB_TABLE_INFO(Order, "orders", "OrdersCompanion", KV_DB_ORDERS_COLUMNS, info.extraCheck = &orderServerIdCheck)
KV_DB_TABLE_INFO(OrderItem, "order_items", "OrderItemsCompanion", KV_DB_ORDER_ITEMS_COLUMNS, (void)info)
KV_DB_TABLE_INFO(StockHistoryData, "stock_history", "StockHistoryCompanion", KV_DB_STOCK_HISTORY_COLUMNS, (void)info)
KV_DB_TABLE_INFO(Batche, "batches", "BatchesCompanion", KV_DB_BATCHES_COLUMNS,
                 info.extraConstraints = {QStringLiteral("UNIQUE(batch_number, product_id, store_id)")})
KV_DB_TABLE_INFO(SerialNumber, "serial_numbers", "SerialNumbersCompanion", KV_DB_SERIAL_NUMBERS_COLUMNS,
                 info.extraConstraints = {QStringLiteral("UNIQUE(serial_number, store_id)")};
                 info.mapConstraint = &serialNumberConstraint)
KV_DB_TABLE_INFO(PendingSyncOperation, "pending_sync_operations", "PendingSyncOperationsCompanion",
                 KV_DB_PENDING_SYNC_OPERATIONS_COLUMNS, info.toleratesMilliseconds = true)
KV_DB_TABLE_INFO(SyncMetadataData, "sync_metadata", "SyncMetadataCompanion", KV_DB_SYNC_METADATA_COLUMNS, (void)info)
KV_DB_TABLE_INFO(CartSettingsTableData, "cart_settings_table", "CartSettingsTableCompanion",
                 KV_DB_CART_SETTINGS_TABLE_COLUMNS, (void)info)
KV_DB_TABLE_INFO(ProductCategory, "product_categories", "ProductCategoriesCompanion", KV_DB_PRODUCT_CATEGORIES_COLUMNS,
                 (void)info)
KV_DB_TABLE_INFO(Unit, "units", "UnitsCompanion", KV_DB_UNITS_COLUMNS, (void)info)
KV_DB_TABLE_INFO(PriceCategoryMaster, "price_category_masters", "PriceCategoryMastersCompanion",
                 KV_DB_PRICE_CATEGORY_MASTERS_COLUMNS, (void)info)
KV_DB_TABLE_INFO(PriceCategoryPrice, "price_category_prices", "PriceCategoryPricesCompanion",
                 KV_DB_PRICE_CATEGORY_PRICES_COLUMNS, (void)info)
KV_DB_TABLE_INFO(GstRate, "gst_rates", "GstRatesCompanion", KV_DB_GST_RATES_COLUMNS, (void)info)
KV_DB_TABLE_INFO(HsnCode, "hsn_codes", "HsnCodesCompanion", KV_DB_HSN_CODES_COLUMNS, (void)info)

const std::vector<const TableInfo *> &allSchemaEntities()
{
    // The order of this list is the schema's order and differs from the order of the macro lines
    // above: Addon stands before ProductAddon here, and SerialNumber before Batche. Sorting it or
    // matching it to the macros would change the creation order. The list keeps addresses and no
    // copies, so each info() has to hand out the same long-lived object.
    static const std::vector<const TableInfo *> all = {
        &Product::info(),
        &ProductVariant::info(),
        &ProductImage::info(),
        &Addon::info(),
        &ProductAddon::info(),
        &AddonCategory::info(),
        &SyncMetadataData::info(),
        &Order::info(),
        &OrderItem::info(),
        &PriceCategoryPrice::info(),
        &PriceCategoryMaster::info(),
        &PendingSyncOperation::info(),
        &Unit::info(),
        &GstRate::info(),
        &HsnCode::info(),
        &ProductCategory::info(),
        &SerialNumber::info(),
        &Batche::info(),
        &CartSettingsTableData::info(),
        &StockHistoryData::info(),
    };
    // The reference stays good for the life of the program, as it points to the function's static
    // list.
    return all;
}

// Gives the indexes as ready SQL, one statement per entry, so that a caller can run them one by
// one. They name the tables and columns directly, so the tables have to exist first, and a column
// renamed in a table's list has to be renamed here as well.
const QStringList &creationIndexStatements()
{
    // IF NOT EXISTS compares the name alone: running the list twice does no harm, but a changed
    // definition under an old name has no effect on a file that already has that index. The last
    // entry is a rule as well as a shortcut: a second price for the same product, variant and
    // price category is refused with a constraint error.
    static const QStringList statements = {
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_products_store ON products(store_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_products_category ON products(product_category_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_products_status ON products(status)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_products_barcode ON products(barcode)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_products_name ON products(name)"),
        // The listing's order: a page of the whole store is read in index order, never by sorting the
        // store (one store a file). No store_id column: the store's unordered reads keep idx_products_store.
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_products_listing ON products(is_favorite DESC, name)"),
        // The listing's count (its pages, read as the billing screen opens): the live main-menu rows of a store
        // or of a category, counted in the index without reading a product row. Partial: only the listing's
        // filter can use it, every other read of the store keeps its index and its order.
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_products_live ON products(store_id, product_category_id) "
                       "WHERE deleted_at IS NULL AND hide_from_main_menu = 0"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_variants_product ON product_variants(product_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_variants_barcode ON product_variants(barcode)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_images_product ON product_images(product_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_addons_product ON product_addons(product_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_addon_categories_store ON addon_categories(store_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_orders_store ON orders(store_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_orders_status ON orders(order_status)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_orders_created ON orders(created_at)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_order_items_order ON order_items(order_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_order_items_product ON order_items(product_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_categories_store ON product_categories(store_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_categories_name ON product_categories(name)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_categories_sort ON product_categories(sort_order)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_serial_number_store ON serial_numbers(serial_number, store_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_serial_product ON serial_numbers(product_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_serial_batch ON serial_numbers(batch_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_serial_status ON serial_numbers(status)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_serial_customer ON serial_numbers(customer_id)"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS idx_batch_number_product ON batches(batch_number, product_id, store_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_batch_product ON batches(product_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_batch_expiry ON batches(expiry_date)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_batch_active ON batches(is_active)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_stock_history_type_ts ON stock_history(item_type, timestamp)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_stock_history_item_id ON stock_history(item_id)"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS idx_price_category_product ON price_category_prices(product_server_id)"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS idx_price_category_variant ON price_category_prices(variant_server_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_price_category_id ON price_category_prices(price_category_id)"),
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS idx_price_category_unique ON "
                       "price_category_prices(product_server_id, variant_server_id, price_category_id)"),
    };
    // Later calls return the same list without building the texts again.
    return statements;
}

} // namespace db
