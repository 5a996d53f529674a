/*
 * Declares a settings table whose insert form pins the primary key to 1 and leaves the other
 * columns to their defaults or to null.
 */
#pragma once
// The single row of cart display settings (id 1).

#include "db/tables/TableSupport.h"

// clang-format off
#define KV_DB_CART_SETTINGS_TABLE_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(hideAddOns, "hide_add_ons", Boolean, false, "0", nullptr) \
    X(hidePriceCategory, "hide_price_category", Boolean, false, "0", nullptr) \
    X(hideOrderEditedAt, "hide_order_edited_at", Boolean, false, "0", nullptr) \
    X(hideTable, "hide_table", Boolean, false, "0", nullptr) \
    X(hideBatch, "hide_batch", Boolean, false, "0", nullptr) \
    X(hideSerial, "hide_serial", Boolean, false, "0", nullptr) \
    X(hideTag, "hide_tag", Boolean, false, "0", nullptr) \
    X(defaultTaxRate, "default_tax_rate", Real, false, "0.0", nullptr) \
    X(defaultUnit, "default_unit", Text, true, nullptr, nullptr) \
    X(cartSummaryLayout, "cart_summary_layout", Text, false, "'[]'", nullptr) \
    X(customerTypes, "customer_types", Text, true, nullptr, nullptr)

// clang-format on

namespace db {

KV_DB_TABLE(
    CartSettingsTableData, CartSettingsTableCompanion,
    KV_DB_CART_SETTINGS_TABLE_COLUMNS, /* Updates address id 1, so the row is inserted with that id. */
    static CartSettingsTableCompanion insert() {
        CartSettingsTableCompanion c;
        // A generated key need not be 1, and an update addressed to id 1 would then match no row.
        // The fixed key also makes a second insert through this form conflict, so it cannot add
        // another row. The cast gives the literal the 64-bit type.
        c.id = qint64(1);
        return c;
    })
using CartSettingsTableTable = Table<CartSettingsTableData, CartSettingsTableCompanion>;

} // namespace db
