/*
 * Declares an order table and an order line table as macro lists, from which KV_DB_TABLE builds a
 * row type and a companion type each. An order insert needs just the server id and the store,
 * since amounts, customer and table details may be null and the statuses have defaults. A line
 * carries two order ids, order_id and order_server_id, both required. Created, updated and deleted
 * times of an order are kept as text, while the local_ times are DateTime columns filled at
 * insert.
 */
#pragma once
// The stored copies of orders and their lines, keyed by the server order id.

#include "db/tables/TableSupport.h"

// clang-format off
#define KV_DB_ORDERS_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(serverId, "server_id", Integer, false, nullptr, ::db::kUnique) \
    X(storeId, "store_id", Text, false, nullptr, nullptr) \
    X(grandTotal, "grand_total", Real, true, nullptr, nullptr) \
    X(discount, "discount", Real, true, nullptr, nullptr) \
    X(tax, "tax", Real, true, nullptr, nullptr) \
    X(itemTotal, "item_total", Real, true, nullptr, nullptr) \
    X(amountCollected, "amount_collected", Real, true, nullptr, nullptr) \
    X(previousDue, "previous_due", Real, true, nullptr, nullptr) \
    X(customerName, "customer_name", Text, true, nullptr, nullptr) \
    X(customerPhone, "customer_phone", Text, true, nullptr, nullptr) \
    X(customerId, "customer_id", Integer, true, nullptr, nullptr) \
    X(customerType, "customer_type", Text, true, nullptr, nullptr) \
    X(orderStatus, "order_status", Text, false, "'PENDING'", nullptr) \
    X(paymentStatus, "payment_status", Text, false, "'PENDING'", nullptr) \
    X(paymentMethod, "payment_method", Text, true, nullptr, nullptr) \
    X(forDate, "for_date", Text, true, nullptr, nullptr) \
    X(createdAt, "created_at", Text, true, nullptr, nullptr) \
    X(updatedAt, "updated_at", Text, true, nullptr, nullptr) \
    X(deletedAt, "deleted_at", Text, true, nullptr, nullptr) \
    X(tableNo, "table_no", Integer, true, nullptr, nullptr) \
    X(tableId, "table_id", Integer, true, nullptr, nullptr) \
    X(orderType, "order_type", Text, true, nullptr, nullptr) \
    X(billNo, "bill_no", Text, true, nullptr, nullptr) \
    X(remarks, "remarks", Text, true, nullptr, nullptr) \
    X(invoiceId, "invoice_id", Text, true, nullptr, nullptr) \
    X(kotIds, "kot_ids", Text, true, nullptr, nullptr) \
    X(discountType, "discount_type", Text, true, nullptr, nullptr) \
    X(discountValue, "discount_value", Real, true, nullptr, nullptr) \
    X(tableCharges, "table_charges", Real, true, nullptr, nullptr) \
    X(tableChargesTax, "table_charges_tax", Real, true, nullptr, nullptr) \
    X(tableChargesTaxRate, "table_charges_tax_rate", Real, true, nullptr, nullptr) \
    X(cgstAmount, "cgst_amount", Real, true, nullptr, nullptr) \
    X(sgstAmount, "sgst_amount", Real, true, nullptr, nullptr) \
    X(igstAmount, "igst_amount", Real, true, nullptr, nullptr) \
    X(assignedStaffId, "assigned_staff_id", Integer, true, nullptr, nullptr) \
    X(assignedStaffName, "assigned_staff_name", Text, true, nullptr, nullptr) \
    X(createdByName, "created_by_name", Text, true, nullptr, nullptr) \
    X(editedByName, "edited_by_name", Text, true, nullptr, nullptr) \
    X(otherCharges, "other_charges", Text, true, nullptr, nullptr) \
    X(paymentSplit, "payment_split", Text, true, nullptr, nullptr) \
    X(lastSyncedAt, "last_synced_at", Text, true, nullptr, nullptr) \
    X(syncStatus, "sync_status", Text, false, "'synced'", nullptr) \
    X(localCreatedAt, "local_created_at", DateTime, false, ::db::kNowDefault, nullptr) \
    X(localUpdatedAt, "local_updated_at", DateTime, false, ::db::kNowDefault, nullptr) \

// The blank line above closes the previous list, which ends in a backslash. Unlike in orders,
// server_id may be null and is not unique here, so storing the same lines again adds rows instead
// of conflicting; code that refreshes an order has to deal with the old lines itself. The link
// columns carry no constraint either, so this list does not make lines disappear with their order.
#define KV_DB_ORDER_ITEMS_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(serverId, "server_id", Integer, true, nullptr, nullptr) \
    X(orderId, "order_id", Integer, false, nullptr, nullptr) \
    X(orderServerId, "order_server_id", Integer, false, nullptr, nullptr) \
    X(productId, "product_id", Integer, false, nullptr, nullptr) \
    X(variantId, "variant_id", Integer, true, nullptr, nullptr) \
    X(productName, "product_name", Text, false, nullptr, nullptr) \
    X(quantity, "quantity", Real, false, nullptr, nullptr) \
    X(price, "price", Real, false, nullptr, nullptr) \
    X(discount, "discount", Real, true, nullptr, nullptr) \
    X(discountType, "discount_type", Text, true, nullptr, nullptr) \
    X(tax, "tax", Real, true, nullptr, nullptr) \
    X(taxRate, "tax_rate", Real, true, nullptr, nullptr) \
    X(taxId, "tax_id", Text, true, nullptr, nullptr) \
    X(lineTotal, "line_total", Real, true, nullptr, nullptr) \
    X(lineTax, "line_tax", Real, true, nullptr, nullptr) \
    X(description, "description", Text, true, nullptr, nullptr) \
    X(remark, "remark", Text, true, nullptr, nullptr) \
    X(hsn, "hsn", Text, true, nullptr, nullptr) \
    X(unitName, "unit_name", Text, true, nullptr, nullptr) \
    X(unit, "unit", Real, true, nullptr, nullptr) \
    X(unitId, "unit_id", Text, true, nullptr, nullptr) \
    X(addons, "addons", Text, true, nullptr, nullptr) \
    X(extraFields, "extra_fields", Text, true, nullptr, nullptr) \
    X(batchId, "batch_id", Integer, true, nullptr, nullptr) \
    X(batchNumber, "batch_number", Text, true, nullptr, nullptr) \
    X(serialNumbers, "serial_numbers", Text, true, nullptr, nullptr) \
    X(localCreatedAt, "local_created_at", DateTime, false, ::db::kNowDefault, nullptr) \
    X(localUpdatedAt, "local_updated_at", DateTime, false, ::db::kNowDefault, nullptr)

// clang-format on

namespace db {

// With the short form alone, order_status and payment_status both read 'PENDING', sync_status
// reads 'synced', and amounts such as grand_total are null, not 0. Code that sums or prints orders
// must allow for those nulls, and a row that is not in step with the server needs its sync_status
// set explicitly.
KV_DB_TABLE(
    Order, OrdersCompanion, KV_DB_ORDERS_COLUMNS, /* The insert form: the columns an insert must carry. */
    static OrdersCompanion insert(qint64 serverId, const QString &storeId) {
        OrdersCompanion c;
        // server_id is unique, so a plain insert of an order that is already stored conflicts; a
        // repeat has to go through an update or an upsert.
        c.serverId = serverId;
        c.storeId = storeId;
        return c;
    })
using OrdersTable = Table<Order, OrdersCompanion>;

KV_DB_TABLE(
    OrderItem, OrderItemsCompanion, KV_DB_ORDER_ITEMS_COLUMNS, /* The insert form: the columns an insert must carry. */
    static OrderItemsCompanion insert(qint64 orderId, qint64 orderServerId, qint64 productId,
                                      const QString &productName, double quantity, double price) {
        OrderItemsCompanion c;
        // The first three parameters are all qint64, so a swapped pair compiles and links the line
        // to the wrong order or product.
        c.orderId = orderId;
        c.orderServerId = orderServerId;
        // Required here, while OrderProduct holds productId, name and price as optionals. A line
        // lacking one of them needs a value chosen before this form can be used.
        c.productId = productId;
        c.productName = productName;
        // The column is a real number although OrderProduct counts whole units: a quantity of 3 is
        // stored as 3.0 and has to be converted back when read into that type.
        c.quantity = quantity;
        c.price = price;
        return c;
    })
using OrderItemsTable = Table<OrderItem, OrderItemsCompanion>;

} // namespace db
