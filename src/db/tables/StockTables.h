/*
 * Declares three stock tables as macro lists, from which KV_DB_TABLE builds a row type and a
 * companion type each. The journal records a change with the stock before and after it, and has no
 * server id or sync columns. Batches and serial numbers do have a unique server_id, and keep
 * required product ids beside nullable server_ ones. Quantities, flags and statuses are plain
 * stored values: nothing declared here derives one from another, so the code that writes a row
 * must keep them consistent.
 */
#pragma once
// The stock journal, stock batches and serial-numbered units.

#include "db/tables/TableSupport.h"

// clang-format off
#define KV_DB_STOCK_HISTORY_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(itemType, "item_type", Text, false, nullptr, nullptr) \
    X(itemId, "item_id", Text, false, nullptr, nullptr) \
    X(itemName, "item_name", Text, false, nullptr, nullptr) \
    X(actionType, "action_type", Text, false, nullptr, nullptr) \
    X(quantityChanged, "quantity_changed", Real, false, nullptr, nullptr) \
    X(previousStock, "previous_stock", Real, false, nullptr, nullptr) \
    X(newStock, "new_stock", Real, false, nullptr, nullptr) \
    X(source, "source", Text, false, nullptr, nullptr) \
    X(orderId, "order_id", Text, true, nullptr, nullptr) \
    X(timestamp, "timestamp", DateTime, false, nullptr, nullptr) \
    X(note, "note", Text, true, nullptr, nullptr) \

// The blank line above ends the journal list, which closes with a backslash. All four quantities
// start at 0.0 and are independent columns: raising sold_quantity does not lower
// available_quantity, so a sale has to write both. is_expired is likewise a stored flag starting
// at 0; these columns do not update it when expiry_date passes.
#define KV_DB_BATCHES_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(serverId, "server_id", Integer, false, nullptr, ::db::kUnique) \
    X(batchNumber, "batch_number", Text, false, nullptr, nullptr) \
    X(productId, "product_id", Integer, false, nullptr, nullptr) \
    X(serverProductId, "server_product_id", Integer, true, nullptr, nullptr) \
    X(variantId, "variant_id", Integer, true, nullptr, nullptr) \
    X(serverVariantId, "server_variant_id", Integer, true, nullptr, nullptr) \
    X(storeId, "store_id", Text, false, nullptr, nullptr) \
    X(manufacturingDate, "manufacturing_date", DateTime, true, nullptr, nullptr) \
    X(expiryDate, "expiry_date", DateTime, true, nullptr, nullptr) \
    X(purchasePrice, "purchase_price", Real, true, nullptr, nullptr) \
    X(totalQuantity, "total_quantity", Real, false, "0.0", nullptr) \
    X(availableQuantity, "available_quantity", Real, false, "0.0", nullptr) \
    X(reservedQuantity, "reserved_quantity", Real, false, "0.0", nullptr) \
    X(soldQuantity, "sold_quantity", Real, false, "0.0", nullptr) \
    X(isExpired, "is_expired", Boolean, false, "0", nullptr) \
    X(isActive, "is_active", Boolean, false, "1", nullptr) \
    X(createdAt, "created_at", DateTime, true, nullptr, nullptr) \
    X(updatedAt, "updated_at", DateTime, true, nullptr, nullptr) \
    X(deletedAt, "deleted_at", DateTime, true, nullptr, nullptr) \
    X(lastSyncedAt, "last_synced_at", DateTime, true, nullptr, nullptr) \
    X(syncStatus, "sync_status", Text, false, "'synced'", nullptr) \
    X(localCreatedAt, "local_created_at", DateTime, false, ::db::kNowDefault, nullptr) \
    X(localUpdatedAt, "local_updated_at", DateTime, false, ::db::kNowDefault, nullptr) \

// A unit starts as 'AVAILABLE' with its order, customer, sale and warranty columns null. Those
// columns are not tied to status, so marking a unit as sold means writing them together with it.
// Only server_id is unique besides the key: serial_number, imei and mac_address are not, so this
// list lets two rows share a serial number and a lookup by it can return several.
#define KV_DB_SERIAL_NUMBERS_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(serverId, "server_id", Integer, false, nullptr, ::db::kUnique) \
    X(serialNumber, "serial_number", Text, false, nullptr, nullptr) \
    X(productId, "product_id", Integer, false, nullptr, nullptr) \
    X(serverProductId, "server_product_id", Integer, true, nullptr, nullptr) \
    X(variantId, "variant_id", Integer, true, nullptr, nullptr) \
    X(serverVariantId, "server_variant_id", Integer, true, nullptr, nullptr) \
    X(batchId, "batch_id", Integer, true, nullptr, nullptr) \
    X(serverBatchId, "server_batch_id", Integer, true, nullptr, nullptr) \
    X(storeId, "store_id", Text, false, nullptr, nullptr) \
    X(status, "status", Text, false, "'AVAILABLE'", nullptr) \
    X(imei, "imei", Text, true, nullptr, nullptr) \
    X(macAddress, "mac_address", Text, true, nullptr, nullptr) \
    X(manufacturingDate, "manufacturing_date", DateTime, true, nullptr, nullptr) \
    X(metadata, "metadata", Text, true, nullptr, nullptr) \
    X(purchaseId, "purchase_id", Integer, true, nullptr, nullptr) \
    X(serverPurchaseId, "server_purchase_id", Integer, true, nullptr, nullptr) \
    X(purchasePrice, "purchase_price", Real, true, nullptr, nullptr) \
    X(purchaseDate, "purchase_date", DateTime, true, nullptr, nullptr) \
    X(orderId, "order_id", Integer, true, nullptr, nullptr) \
    X(serverOrderId, "server_order_id", Integer, true, nullptr, nullptr) \
    X(orderProductId, "order_product_id", Integer, true, nullptr, nullptr) \
    X(serverOrderProductId, "server_order_product_id", Integer, true, nullptr, nullptr) \
    X(soldDate, "sold_date", DateTime, true, nullptr, nullptr) \
    X(soldPrice, "sold_price", Real, true, nullptr, nullptr) \
    X(customerId, "customer_id", Integer, true, nullptr, nullptr) \
    X(serverCustomerId, "server_customer_id", Integer, true, nullptr, nullptr) \
    X(warrantyStartDate, "warranty_start_date", DateTime, true, nullptr, nullptr) \
    X(warrantyEndDate, "warranty_end_date", DateTime, true, nullptr, nullptr) \
    X(warrantyPeriodMonths, "warranty_period_months", Integer, true, nullptr, nullptr) \
    X(createdAt, "created_at", DateTime, true, nullptr, nullptr) \
    X(updatedAt, "updated_at", DateTime, true, nullptr, nullptr) \
    X(deletedAt, "deleted_at", DateTime, true, nullptr, nullptr) \
    X(lastSyncedAt, "last_synced_at", DateTime, true, nullptr, nullptr) \
    X(syncStatus, "sync_status", Text, false, "'synced'", nullptr) \
    X(localCreatedAt, "local_created_at", DateTime, false, ::db::kNowDefault, nullptr) \
    X(localUpdatedAt, "local_updated_at", DateTime, false, ::db::kNowDefault, nullptr)

// clang-format on

namespace db {

KV_DB_TABLE(
    StockHistoryData, StockHistoryCompanion,
    KV_DB_STOCK_HISTORY_COLUMNS, /* The insert form: the columns an insert must carry. */
    static StockHistoryCompanion insert(const QString &itemType, const QString &itemId, const QString &itemName,
                                        const QString &actionType, double quantityChanged, double previousStock,
                                        double newStock, const QString &source, const QDateTime &timestamp) {
        StockHistoryCompanion c;
        c.itemType = itemType;
        // Item and order ids are text in the journal, while batches and serial numbers hold
        // product ids as integers. Matching between them needs a conversion.
        c.itemId = itemId;
        c.itemName = itemName;
        c.actionType = actionType;
        // The three figures are stored as given, without any check that they add up. Passing -2,
        // 10 and 8 records a change of -2 from 10 to 8; passing -2, 8 and 10 compiles just as well
        // and records a contradictory entry. Mind the order: change first, then the stock before,
        // then the stock after.
        c.quantityChanged = quantityChanged;
        c.previousStock = previousStock;
        c.newStock = newStock;
        c.source = source;
        // Unlike the local_ time columns of the other two tables, this one has no default, so the
        // caller supplies the moment of the change.
        c.timestamp = timestamp;
        return c;
    })
using StockHistoryTable = Table<StockHistoryData, StockHistoryCompanion>;

KV_DB_TABLE(
    Batche, BatchesCompanion, KV_DB_BATCHES_COLUMNS, /* The insert form: the columns an insert must carry. */
    static BatchesCompanion insert(qint64 serverId, const QString &batchNumber, qint64 productId,
                                   const QString &storeId) {
        BatchesCompanion c;
        c.serverId = serverId;
        // Only server_id is unique, so the same batch number may occur again, for another product
        // or even for the same one.
        c.batchNumber = batchNumber;
        c.productId = productId;
        c.storeId = storeId;
        // The quantities are not part of this form. A batch stored without setting them holds 0.0
        // in total and 0.0 available, though is_active is 1.
        return c;
    })
using BatchesTable = Table<Batche, BatchesCompanion>;

KV_DB_TABLE(
    SerialNumber, SerialNumbersCompanion,
    KV_DB_SERIAL_NUMBERS_COLUMNS, /* The insert form: the columns an insert must carry. */
    static SerialNumbersCompanion insert(qint64 serverId, const QString &serialNumber, qint64 productId,
                                         const QString &storeId) {
        SerialNumbersCompanion c;
        c.serverId = serverId;
        c.serialNumber = serialNumber;
        // This is the required product_id; server_product_id is a separate nullable column that
        // this form leaves unset, so a search by the server's product id misses the row until it
        // is filled.
        c.productId = productId;
        c.storeId = storeId;
        return c;
    })
using SerialNumbersTable = Table<SerialNumber, SerialNumbersCompanion>;

} // namespace db
