/*
 * Declares the reference data that products point to, one macro list per table, and has
 * KV_DB_TABLE build a row type and a companion type from it. The list is passed by name without
 * parentheses, so it stays unexpanded until KV_DB_TABLE applies it to an X of its own. Defaults
 * are SQL text, which is why string defaults carry single quotes inside the C++ string. The insert
 * forms fill what has neither a default nor permission to be null; product categories also have an
 * update form that works with SQL expressions.
 */
#pragma once
// Product categories, units, price categories and their prices, GST rates and HSN codes.

#include "db/tables/TableSupport.h"

// clang-format off
#define KV_DB_PRODUCT_CATEGORIES_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(serverId, "server_id", Integer, false, nullptr, ::db::kUnique) \
    X(name, "name", Text, false, nullptr, nullptr) \
    X(image, "image", Text, true, nullptr, nullptr) \
    X(storeId, "store_id", Text, false, nullptr, nullptr) \
    X(productCount, "product_count", Integer, false, "0", nullptr) \
    X(sortOrder, "sort_order", Integer, false, "0", nullptr) \
    X(additionalPriceCategories, "additional_price_categories", Text, true, nullptr, nullptr) \
    X(createdAt, "created_at", Text, true, nullptr, nullptr) \
    X(updatedAt, "updated_at", Text, true, nullptr, nullptr) \
    X(deletedAt, "deleted_at", Text, true, nullptr, nullptr) \
    X(lastSyncedAt, "last_synced_at", Text, true, nullptr, nullptr) \
    X(syncStatus, "sync_status", Text, false, "'synced'", nullptr) \
    X(localCreatedAt, "local_created_at", DateTime, false, ::db::kNowDefault, nullptr) \
    X(localUpdatedAt, "local_updated_at", DateTime, false, ::db::kNowDefault, nullptr) \

// The blank line above must stay, because the previous list ends in a backslash that would
// otherwise pull this directive into it. unit_uuid is the one column here that is both nullable
// and unique. base_unit_id is text while server_id is an integer, so the two cannot be compared
// without a conversion.
#define KV_DB_UNITS_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(serverId, "server_id", Integer, false, nullptr, ::db::kUnique) \
    X(unitName, "unit_name", Text, false, nullptr, nullptr) \
    X(unit, "unit", Real, false, "1.0", nullptr) \
    X(storeId, "store_id", Text, true, nullptr, nullptr) \
    X(category, "category", Text, true, nullptr, nullptr) \
    X(baseUnitId, "base_unit_id", Text, true, nullptr, nullptr) \
    X(unitUuid, "unit_uuid", Text, true, nullptr, ::db::kUnique) \

#define KV_DB_PRICE_CATEGORY_MASTERS_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(serverId, "server_id", Integer, false, nullptr, ::db::kUnique) \
    X(name, "name", Text, false, nullptr, nullptr) \
    X(storeId, "store_id", Text, false, nullptr, nullptr) \
    X(status, "status", Text, false, "'ACTIVE'", nullptr) \

// Only the primary key is constrained, so these columns do not stop a second row for the same
// product, variant and price category. A null variant_server_id leaves the price tied to the
// product alone. Both time columns default to the insert time.
#define KV_DB_PRICE_CATEGORY_PRICES_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(productServerId, "product_server_id", Integer, false, nullptr, nullptr) \
    X(variantServerId, "variant_server_id", Integer, true, nullptr, nullptr) \
    X(priceCategoryId, "price_category_id", Integer, false, nullptr, nullptr) \
    X(price, "price", Real, false, nullptr, nullptr) \
    X(createdAt, "created_at", DateTime, false, ::db::kNowDefault, nullptr) \
    X(updatedAt, "updated_at", DateTime, false, ::db::kNowDefault, nullptr) \

#define KV_DB_GST_RATES_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(serverId, "server_id", Integer, false, nullptr, ::db::kUnique) \
    X(gstValue, "gst_value", Real, false, nullptr, nullptr) \
    X(storeId, "store_id", Text, true, nullptr, nullptr) \

// There is no server_id here: the code text itself is the unique key, so inserting a known code
// again conflicts.
#define KV_DB_HSN_CODES_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(hsnCode, "hsn_code", Text, false, nullptr, ::db::kUnique) \
    X(hsnDescription, "hsn_description", Text, true, nullptr, nullptr)

// clang-format on

namespace db {

KV_DB_TABLE(
    ProductCategory, ProductCategoriesCompanion,
    KV_DB_PRODUCT_CATEGORIES_COLUMNS, /* The insert form: the columns an insert must carry. */
    static ProductCategoriesCompanion insert(qint64 serverId, const QString &name, const QString &storeId) {
        ProductCategoriesCompanion c;
        c.serverId = serverId;
        c.name = name;
        c.storeId = storeId;
        return c;
    } /* The product-count update: product_count and last_synced_at as SQL, local_updated_at now. */
    static ProductCategoriesCompanion custom(const ::db::SqlExpr &productCount, const ::db::SqlExpr &lastSyncedAt) {
        ProductCategoriesCompanion c;
        // The numbers are zero-based positions in the column list: id is 0, which puts
        // product_count at 5, last_synced_at at 11 and local_updated_at at 14. A column added
        // between name and image would make 5 address store_id, so add new columns at the end or
        // renumber these. local_updated_at is set explicitly because an SQL default applies to
        // inserts, not updates. The required columns stay unset, so this form cannot serve as an
        // insert.
        c.exprs = {
            {5, productCount}, {11, lastSyncedAt}, {14, ::db::SqlExpr{QString::fromLatin1(::db::kNowDefault), {}}}};
        return c;
    })
using ProductCategoriesTable = Table<ProductCategory, ProductCategoriesCompanion>;

KV_DB_TABLE(
    Unit, UnitsCompanion, KV_DB_UNITS_COLUMNS, /* The insert form: the columns an insert must carry. */
    static UnitsCompanion insert(qint64 serverId, const QString &unitName) {
        UnitsCompanion c;
        c.serverId = serverId;
        // store_id is nullable for units, so it is not asked for here; the unit column falls back
        // to 1.0.
        c.unitName = unitName;
        return c;
    })
using UnitsTable = Table<Unit, UnitsCompanion>;

KV_DB_TABLE(
    PriceCategoryMaster, PriceCategoryMastersCompanion,
    KV_DB_PRICE_CATEGORY_MASTERS_COLUMNS, /* The insert form: the columns an insert must carry. */
    static PriceCategoryMastersCompanion insert(qint64 serverId, const QString &name, const QString &storeId) {
        PriceCategoryMastersCompanion c;
        c.serverId = serverId;
        c.name = name;
        c.storeId = storeId;
        return c;
    })
using PriceCategoryMastersTable = Table<PriceCategoryMaster, PriceCategoryMastersCompanion>;

KV_DB_TABLE(
    PriceCategoryPrice, PriceCategoryPricesCompanion,
    KV_DB_PRICE_CATEGORY_PRICES_COLUMNS, /* The insert form: the columns an insert must carry. */
    static PriceCategoryPricesCompanion insert(qint64 productServerId, qint64 priceCategoryId, double price) {
        PriceCategoryPricesCompanion c;
        // The two ids share a type, so swapped arguments still compile and would store the price
        // under the wrong product and category.
        c.productServerId = productServerId;
        c.priceCategoryId = priceCategoryId;
        c.price = price;
        return c;
    })
using PriceCategoryPricesTable = Table<PriceCategoryPrice, PriceCategoryPricesCompanion>;

KV_DB_TABLE(
    GstRate, GstRatesCompanion, KV_DB_GST_RATES_COLUMNS, /* The insert form: the columns an insert must carry. */
    static GstRatesCompanion insert(qint64 serverId, double gstValue) {
        GstRatesCompanion c;
        c.serverId = serverId;
        c.gstValue = gstValue;
        return c;
    })
using GstRatesTable = Table<GstRate, GstRatesCompanion>;

KV_DB_TABLE(
    HsnCode, HsnCodesCompanion, KV_DB_HSN_CODES_COLUMNS, /* The insert form: the columns an insert must carry. */
    static HsnCodesCompanion insert(const QString &hsnCode) {
        HsnCodesCompanion c;
        c.hsnCode = hsnCode;
        return c;
    })
using HsnCodesTable = Table<HsnCode, HsnCodesCompanion>;

} // namespace db
