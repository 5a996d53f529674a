/*
 * Declares the product catalogue as macro lists, which KV_DB_TABLE turns into a row type and a
 * companion type per table. Variants and images name their product through a required product_id,
 * while an add-on link may name a product, a variant, both or neither. Those links carry no
 * constraint, so the column lists do not enforce that the other row exists. Products and variants
 * have a unique server_id; images and add-on links have none, so nothing but the primary key tells
 * their rows apart.
 */
#pragma once
// The product, variant, image and product add-on link tables.

#include "db/tables/TableSupport.h"

// clang-format off
#define KV_DB_PRODUCTS_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(serverId, "server_id", Integer, false, nullptr, ::db::kUnique) \
    X(name, "name", Text, false, nullptr, nullptr) \
    X(description, "description", Text, true, nullptr, nullptr) \
    X(productImage, "product_image", Text, true, nullptr, nullptr) \
    X(productCategoryId, "product_category_id", Integer, true, nullptr, nullptr) \
    X(status, "status", Text, false, "'active'", nullptr) \
    X(price, "price", Real, true, nullptr, nullptr) \
    X(mrp, "mrp", Real, true, nullptr, nullptr) \
    X(purchasePrice, "purchase_price", Real, true, nullptr, nullptr) \
    X(unit, "unit", Real, false, "1.0", nullptr) \
    X(storeId, "store_id", Text, false, nullptr, nullptr) \
    X(haveVariant, "have_variant", Boolean, false, "0", nullptr) \
    X(barcode, "barcode", Text, true, nullptr, nullptr) \
    X(hsnCode, "hsn_code", Text, true, nullptr, nullptr) \
    X(taxRate, "tax_rate", Real, false, "0.0", nullptr) \
    X(taxRateId, "tax_rate_id", Text, true, nullptr, nullptr) \
    X(unitId, "unit_id", Text, true, nullptr, nullptr) \
    X(unitName, "unit_name", Text, true, nullptr, nullptr) \
    X(wantToManageStock, "want_to_manage_stock", Boolean, false, "1", nullptr) \
    X(isProductWiseStock, "is_product_wise_stock", Boolean, false, "1", nullptr) \
    X(isOutOfStock, "is_out_of_stock", Boolean, false, "0", nullptr) \
    X(isFavorite, "is_favorite", Boolean, false, "0", nullptr) \
    X(currentStockCount, "current_stock_count", Real, true, nullptr, nullptr) \
    X(additionalPrice, "additional_price", Text, true, nullptr, nullptr) \
    X(addonsJson, "addons_json", Text, true, nullptr, nullptr) \
    X(tagsJson, "tags_json", Text, true, nullptr, nullptr) \
    X(canOverallDiscountApply, "can_overall_discount_apply", Boolean, false, "1", nullptr) \
    X(hideFromMainMenu, "hide_from_main_menu", Boolean, false, "0", nullptr) \
    X(isIncludeTax, "is_include_tax", Boolean, false, "0", nullptr) \
    X(lowStockAlertQty, "low_stock_alert_qty", Real, false, "0.0", nullptr) \
    X(isPerishable, "is_perishable", Boolean, false, "0", nullptr) \
    X(shelfLife, "shelf_life", Integer, true, nullptr, nullptr) \
    X(requiresSerialNumber, "requires_serial_number", Boolean, false, "0", nullptr) \
    X(allowBatchSelection, "allow_batch_selection", Boolean, false, "0", nullptr) \
    X(warrantyPeriodMonths, "warranty_period_months", Integer, false, "12", nullptr) \
    X(warrantyType, "warranty_type", Text, false, "'MANUFACTURER'", nullptr) \
    X(trackImei, "track_imei", Boolean, false, "0", nullptr) \
    X(trackMacAddress, "track_mac_address", Boolean, false, "0", nullptr) \
    X(serialNumberFormat, "serial_number_format", Text, true, nullptr, nullptr) \
    X(batchTrackingEnabled, "batch_tracking_enabled", Boolean, false, "0", nullptr) \
    X(createdAt, "created_at", Text, true, nullptr, nullptr) \
    X(updatedAt, "updated_at", Text, true, nullptr, nullptr) \
    X(deletedAt, "deleted_at", Text, true, nullptr, nullptr) \
    X(lastSyncedAt, "last_synced_at", Text, true, nullptr, nullptr) \
    X(syncStatus, "sync_status", Text, false, "'synced'", nullptr) \
    X(localCreatedAt, "local_created_at", DateTime, false, ::db::kNowDefault, nullptr) \
    X(localUpdatedAt, "local_updated_at", DateTime, false, ::db::kNowDefault, nullptr) \

// The blank line above ends the products list, whose last row closes with a backslash; without it
// this directive would become part of that macro. Some defaults differ from those of products:
// want_to_manage_stock starts at 0 here and at 1 there. Price, mrp and purchase price may be null,
// so a reader must handle a variant that has no price of its own.
#define KV_DB_PRODUCT_VARIANTS_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(serverId, "server_id", Integer, false, nullptr, ::db::kUnique) \
    X(productId, "product_id", Integer, false, nullptr, nullptr) \
    X(name, "name", Text, false, nullptr, nullptr) \
    X(description, "description", Text, true, nullptr, nullptr) \
    X(price, "price", Real, true, nullptr, nullptr) \
    X(mrp, "mrp", Real, true, nullptr, nullptr) \
    X(purchasePrice, "purchase_price", Real, true, nullptr, nullptr) \
    X(barcode, "barcode", Text, true, nullptr, nullptr) \
    X(unit, "unit", Real, false, "1.0", nullptr) \
    X(unitId, "unit_id", Text, true, nullptr, nullptr) \
    X(unitModelJson, "unit_model_json", Text, true, nullptr, nullptr) \
    X(status, "status", Text, false, "'active'", nullptr) \
    X(wantToManageStock, "want_to_manage_stock", Boolean, false, "0", nullptr) \
    X(currentStockCount, "current_stock_count", Real, true, nullptr, nullptr) \
    X(additionalPrice, "additional_price", Text, true, nullptr, nullptr) \
    X(addonsJson, "addons_json", Text, true, nullptr, nullptr) \
    X(remark, "remark", Text, true, nullptr, nullptr) \
    X(createdAt, "created_at", Text, true, nullptr, nullptr) \
    X(updatedAt, "updated_at", Text, true, nullptr, nullptr) \
    X(deletedAt, "deleted_at", Text, true, nullptr, nullptr) \
    X(lastSyncedAt, "last_synced_at", Text, true, nullptr, nullptr) \
    X(syncStatus, "sync_status", Text, false, "'synced'", nullptr) \
    X(localCreatedAt, "local_created_at", DateTime, false, ::db::kNowDefault, nullptr) \
    X(localUpdatedAt, "local_updated_at", DateTime, false, ::db::kNowDefault, nullptr) \

// There is no uniqueness on product_id and image_url, so adding the same image twice gives two
// rows. Replacing a product's images means removing the old rows first.
#define KV_DB_PRODUCT_IMAGES_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(productId, "product_id", Integer, false, nullptr, nullptr) \
    X(imageUrl, "image_url", Text, false, nullptr, nullptr) \
    X(displayOrder, "display_order", Integer, false, "0", nullptr) \

// product_id and variant_id are both nullable, and the columns do not require that one of them is
// set. The same pairing can also be stored twice, since only id is constrained.
#define KV_DB_PRODUCT_ADDONS_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(productId, "product_id", Integer, true, nullptr, nullptr) \
    X(variantId, "variant_id", Integer, true, nullptr, nullptr) \
    X(addonId, "addon_id", Integer, false, nullptr, nullptr)

// clang-format on

namespace db {

// A product inserted with just the required columns is 'active', has unit 1.0 and tax rate 0.0,
// and takes a 12 month 'MANUFACTURER' warranty. It also has want_to_manage_stock at 1 while
// current_stock_count is still null, so stock code can meet a managed product without a count.
// Changing a default in the list changes what such short inserts store, not the rows already
// present.
KV_DB_TABLE(
    Product, ProductsCompanion, KV_DB_PRODUCTS_COLUMNS, /* The insert form: the columns an insert must carry. */
    static ProductsCompanion insert(qint64 serverId, const QString &name, const QString &storeId) {
        ProductsCompanion c;
        // The unique key: a product fetched again with the same server id conflicts on a plain
        // insert.
        c.serverId = serverId;
        c.name = name;
        c.storeId = storeId;
        return c;
    })
using ProductsTable = Table<Product, ProductsCompanion>;

KV_DB_TABLE(
    ProductVariant, ProductVariantsCompanion,
    KV_DB_PRODUCT_VARIANTS_COLUMNS, /* The insert form: the columns an insert must carry. */
    static ProductVariantsCompanion insert(qint64 serverId, qint64 productId, const QString &name) {
        ProductVariantsCompanion c;
        c.serverId = serverId;
        // Both ids are qint64 and stand next to each other in the parameter list. Swapping them
        // compiles, but files the variant under the wrong product and takes the wrong unique key.
        c.productId = productId;
        c.name = name;
        return c;
    })
using ProductVariantsTable = Table<ProductVariant, ProductVariantsCompanion>;

KV_DB_TABLE(
    ProductImage, ProductImagesCompanion,
    KV_DB_PRODUCT_IMAGES_COLUMNS, /* The insert form: the columns an insert must carry. */
    static ProductImagesCompanion insert(qint64 productId, const QString &imageUrl) {
        ProductImagesCompanion c;
        c.productId = productId;
        // display_order is left at 0, so several images added this way tie. For example, three
        // inserts give 0, 0 and 0, and sorting by that column alone does not fix their sequence;
        // set it when the order matters.
        c.imageUrl = imageUrl;
        return c;
    })
using ProductImagesTable = Table<ProductImage, ProductImagesCompanion>;

KV_DB_TABLE(
    ProductAddon, ProductAddonsCompanion,
    KV_DB_PRODUCT_ADDONS_COLUMNS, /* The insert form: the columns an insert must carry. */
    static ProductAddonsCompanion insert(qint64 addonId) {
        ProductAddonsCompanion c;
        // The owner is not part of this form. Unless the caller also sets productId or variantId,
        // the row is accepted but belongs to no product or variant.
        c.addonId = addonId;
        return c;
    })
using ProductAddonsTable = Table<ProductAddon, ProductAddonsCompanion>;

} // namespace db
