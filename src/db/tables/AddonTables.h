/*
 * Declares the columns of two tables once, as macro lists that KV_DB_TABLE turns into a row type
 * and a companion type, which Table then pairs. An X row gives the C++ field, the SQL column, its
 * type, whether it may be null, its SQL default and its constraint. The short insert forms fill
 * the columns that are neither nullable nor defaulted, apart from the primary key. An add-on names
 * its category through a nullable id, so it may have none.
 */
#pragma once
// The add-on and add-on category tables.

#include "db/tables/TableSupport.h"

// clang-format off
#define KV_DB_ADDONS_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(serverId, "server_id", Integer, false, nullptr, ::db::kUnique) \
    X(name, "name", Text, false, nullptr, nullptr) \
    X(addOnImage, "add_on_image", Text, true, nullptr, nullptr) \
    X(price, "price", Real, false, nullptr, nullptr) \
    X(taxRate, "tax_rate", Real, true, nullptr, nullptr) \
    X(isIncludeTax, "is_include_tax", Boolean, false, nullptr, nullptr) \
    X(wantToManageStock, "want_to_manage_stock", Boolean, false, "0", nullptr) \
    X(stockQty, "stock_qty", Real, true, nullptr, nullptr) \
    X(currentStockCount, "current_stock_count", Real, true, nullptr, nullptr) \
    X(lowStockAlertQty, "low_stock_alert_qty", Real, true, nullptr, nullptr) \
    X(hsnCode, "hsn_code", Text, true, nullptr, nullptr) \
    X(additionalPriceCategory, "additional_price_category", Text, true, nullptr, nullptr) \
    X(minQty, "min_qty", Integer, false, "0", nullptr) \
    X(maxQty, "max_qty", Integer, true, nullptr, nullptr) \
    X(addOnCategoryId, "add_on_category_id", Integer, true, nullptr, nullptr) \
    X(isActive, "is_active", Boolean, false, "1", nullptr) \
    X(storeId, "store_id", Text, false, nullptr, nullptr) \

// The blank line above ends the previous list, whose last row closes with a backslash. Without it
// this directive would be joined onto that macro.
#define KV_DB_ADDON_CATEGORIES_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(serverId, "server_id", Integer, false, nullptr, ::db::kUnique) \
    X(name, "name", Text, false, nullptr, nullptr) \
    X(storeId, "store_id", Text, false, nullptr, nullptr) \
    X(displayOrder, "display_order", Integer, false, "0", nullptr) \
    X(isActive, "is_active", Boolean, false, "1", nullptr)

// clang-format on

namespace db {

KV_DB_TABLE(
    Addon, AddonsCompanion, KV_DB_ADDONS_COLUMNS, /* The insert form: the columns an insert must carry. */
    static AddonsCompanion insert(qint64 serverId, const QString &name, double price, bool isIncludeTax,
                                  const QString &storeId) {
        AddonsCompanion c;
        c.serverId = serverId;
        c.name = name;
        c.price = price;
        // is_include_tax has no default, so the caller must decide it, whereas
        // want_to_manage_stock starts at 0 and is_active at 1 when left out.
        c.isIncludeTax = isIncludeTax;
        c.storeId = storeId;
        return c;
    })
using AddonsTable = Table<Addon, AddonsCompanion>;

KV_DB_TABLE(
    AddonCategory, AddonCategoriesCompanion,
    KV_DB_ADDON_CATEGORIES_COLUMNS, /* The insert form: the columns an insert must carry. */
    static AddonCategoriesCompanion insert(qint64 serverId, const QString &name, const QString &storeId) {
        AddonCategoriesCompanion c;
        // server_id is unique, so inserting the same category twice conflicts instead of adding a
        // second row.
        c.serverId = serverId;
        c.name = name;
        c.storeId = storeId;
        return c;
    })
using AddonCategoriesTable = Table<AddonCategory, AddonCategoriesCompanion>;

} // namespace db
