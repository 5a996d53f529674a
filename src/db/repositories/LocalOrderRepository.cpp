/*
 * Copies orders between the server model and the local tables orders and order_items. Saving turns
 * the model into column lists, writes the order row first to get its local id, then replaces its
 * lines under that id, inside one transaction. Reading goes the other way: rows become a JSON
 * object with the server's key names, and the model's own JSON reader builds the order from it.
 * The two directions are tied by column names alone, so a column renamed in the writers has to be
 * renamed in the key tables of the reader too.
 */
#include "db/repositories/LocalOrderRepository.h"

#include "db/daos/OrderDao.h"

#include <QDebug>

using namespace dao;

namespace {

// An absent optional becomes an invalid QVariant, so the column gets NULL rather than 0 or an
// empty text. The columns written with value_or instead get a stated default.
QVariant v(const std::optional<QString> &x) { return x ? QVariant(*x) : QVariant(); }
QVariant v(const std::optional<double> &x) { return x ? QVariant(*x) : QVariant(); }
QVariant v(const std::optional<qint64> &x) { return x ? QVariant(*x) : QVariant(); }

// An empty list gives the text "[]". The callers test for an empty list first and store NULL in
// that case, so on reading the key is left out altogether.
QString listText(const QList<Json> &items)
{
    Json arr = Json::array();
    for (const Json &e : items)
        arr.push_back(e);
    return json::dumpText(arr);
}

// A JSON value as text for a text column: strings as their content, null as NULL.
QVariant jsonText(const Json &value)
{
    // Null has to be caught before the dump below, which would turn it into the four-letter text
    // "null".
    if (value.is_null())
        return {};
    if (value.is_string())
        return json::qs(value.get<std::string>());
    return json::dumpText(value);
}

// Absent amounts such as grand_total, discount and tax stay NULL, while item_total, the table
// charges and the three GST amounts fall to 0. Both statuses fall to PENDING. The row is stamped
// as synced with the present time, whatever the model says.
Columns orderColumns(const mirror::OrderModel &o)
{
    Columns c;
    c.set("server_id", o.id.value_or(0))
        .set("store_id", o.storeId.value_or(QString()))
        .set("grand_total", v(o.grandTotal))
        .set("discount", v(o.discount))
        .set("tax", v(o.tax))
        .set("item_total", o.itemTotal.value_or(0.0))
        .set("amount_collected", v(o.amountCollected))
        .set("previous_due", v(o.previousDue))
        .set("customer_name", v(o.customerName))
        .set("customer_phone", v(o.customerPhone))
        .set("customer_id", v(o.customerId))
        .set("customer_type", v(o.customerType))
        .set("order_status", o.status.value_or(QStringLiteral("PENDING")))
        .set("payment_status", o.paymentStatus.value_or(QStringLiteral("PENDING")))
        .set("payment_method", jsonText(o.paymentMethod))
        .set("for_date", v(o.forDate))
        .set("created_at", v(o.createdAt))
        .set("updated_at", v(o.updatedAt))
        .set("deleted_at", jsonText(o.deletedAt))
        .set("table_no", v(o.tableNo))
        .set("table_id", v(o.tableId))
        .set("order_type", v(o.orderType))
        .set("bill_no", o.billNo())
        .set("remarks", o.remarks.value_or(QString()))
        .set("invoice_id", v(o.invoiceId))
        .set("kot_ids", o.kotIds.value_or(QString()))
        .set("discount_type", v(o.discountType))
        .set("discount_value", v(o.discountValue))
        .set("table_charges", o.tableCharges.value_or(0.0))
        .set("table_charges_tax", o.tableChargesTax.value_or(0.0))
        .set("table_charges_tax_rate", o.tableChargesTaxRate.value_or(0.0))
        .set("cgst_amount", o.cgstAmount.value_or(0.0))
        .set("sgst_amount", o.sgstAmount.value_or(0.0))
        .set("igst_amount", o.igstAmount.value_or(0.0))
        .set("assigned_staff_id", v(o.assignedStaffId))
        .set("assigned_staff_name", o.assignedStaffName())
        .set("created_by_name", v(o.createdByName))
        .set("edited_by_name", v(o.editedByName))
        .set("other_charges", o.getExtraCharges().isEmpty() ? QVariant() : QVariant(listText(o.getExtraCharges())))
        .set("payment_split", o.paymentSplit.is_null() ? QVariant() : QVariant(json::dumpText(o.paymentSplit)))
        .set("last_synced_at", nowIsoText())
        .set("sync_status", QStringLiteral("synced"));
    return c;
}

// Builds one order_items row. It carries both ids of its order: the local one, by which lines are
// deleted and read here, and the server one. line_total is price times quantity before discount
// and tax: price 40 and quantity 3 give 120, and an absent price gives 0. The discount type is
// stored in lower case.
Columns lineColumns(const mirror::OrderProduct &p, qint64 orderLocalId, qint64 orderServerId)
{
    Json serials = Json::array();
    for (const QString &s : p.serialNumbers)
        serials.push_back(json::ss(s));
    Columns c;
    c.set("server_id", v(p.id))
        .set("order_id", orderLocalId)
        .set("order_server_id", orderServerId)
        .set("product_id", p.productId.value_or(0))
        .set("variant_id", v(p.variantId))
        .set("product_name", p.productName())
        .set("quantity", double(p.quantity))
        .set("price", p.price.value_or(0.0))
        .set("discount", v(p.discount))
        .set("discount_type", p.discountType ? QVariant(p.discountType->toLower()) : QVariant())
        .set("tax", v(p.tax))
        .set("tax_rate", v(p.taxRate))
        .set("tax_id", v(p.taxId))
        .set("line_total", p.price.value_or(0.0) * double(p.quantity))
        .set("line_tax", p.tax.value_or(0.0))
        .set("description", p.description.value_or(QString()))
        .set("remark", v(p.remark))
        .set("hsn", v(p.hsn))
        .set("unit_name", v(p.unitName))
        .set("unit", p.unit)
        .set("unit_id", v(p.unitId))
        .set("addons", p.addOnItems.isEmpty() ? QVariant() : QVariant(listText(p.addOnItems)))
        .set("extra_fields", p.extraFields.isEmpty() ? QVariant() : QVariant(listText(p.extraFields)))
        .set("batch_id", v(p.batchId))
        .set("batch_number", v(p.batchNumber))
        .set("serial_numbers", p.serialNumbers.isEmpty() ? QVariant() : QVariant(json::dumpText(serials)));
    return c;
}

// Decodes a stored JSON text; absent on null, empty or bad text (logged under `what`).
std::optional<Json> decoded(const ResultRow &r, const char *column, const char *what)
{
    const auto text = r.optText(QString::fromLatin1(column));
    if (!text || text->isEmpty())
        return std::nullopt;
    // Bad text comes back as a discarded value, not as an exception, so one unreadable column
    // costs that column and the rest of the order is still read.
    Json j = json::parse(*text);
    if (j.is_discarded()) {
        qInfo().noquote() << QStringLiteral("Error parsing %1: not valid JSON").arg(QLatin1String(what));
        return std::nullopt;
    }
    return j;
}

// Turns a NULL column into a JSON null; the key stays in the object, and the model's reader
// decides what null means for it.
Json nullable(const QVariant &value)
{
    if (value.isNull())
        return nullptr;
    return json::fromVariant(value);
}

} // namespace

void LocalOrderRepository::saveOrder(const mirror::OrderModel &order)
{
    Tx tx(m_db);
    const qint64 localId = OrderDao(m_db).insertOrUpdateOrder(orderColumns(order));
    // An order that arrives without lines leaves the stored lines alone, so saving just the head
    // of an order does not empty it. Without a local id above 0 there is no row to hang lines on,
    // and nothing is deleted either.
    if (!order.orderProducts.isEmpty() && localId > 0) {
        OrderItemDao items(m_db);
        // The stored lines become exactly these lines: a re-save never doubles them.
        items.deleteOrderItemsByOrderId(localId);
        std::vector<Columns> lines;
        for (const mirror::OrderProduct &p : order.orderProducts)
            lines.push_back(lineColumns(p, localId, order.id.value_or(0)));
        items.insertOrUpdateOrderItemsBatch(lines);
    }
    tx.commit();
}

std::optional<mirror::OrderModel> LocalOrderRepository::getOrderByServerId(qint64 serverId)
{
    // No match gives nullopt. Lines are then looked up by the local id of the row found, not by
    // the server id asked for.
    auto row = selectOne(m_db, "SELECT * FROM orders WHERE server_id = ?", {serverId});
    if (!row)
        return std::nullopt;
    const qint64 localId = row->toInt(QStringLiteral("id"));

    Json lines = Json::array();
    for (const auto &r : select(m_db, "SELECT * FROM order_items WHERE order_id = ? ORDER BY id ASC", {localId})) {
        Json l = Json::object();
        // Pairs of JSON key and column name. line_total and line_tax are not among them, as they
        // can be worked out again from price, quantity and tax.
        static const std::pair<const char *, const char *> keys[] = {
            {"id", "server_id"},         {"productId", "product_id"},
            {"variantId", "variant_id"}, {"productName", "product_name"},
            {"quantity", "quantity"},    {"price", "price"},
            {"discount", "discount"},    {"discountType", "discount_type"},
            {"tax", "tax"},              {"taxRate", "tax_rate"},
            {"taxId", "tax_id"},         {"description", "description"},
            {"remark", "remark"},        {"hsn", "hsn"},
            {"unitName", "unit_name"},   {"unit", "unit"},
            {"unitId", "unit_id"}};
        for (const auto &[key, column] : keys)
            l[key] = nullable(r.value(QString::fromLatin1(column)));
        if (auto a = decoded(r, "addons", "addons"))
            l["addOnItems"] = *a;
        if (auto e = decoded(r, "extra_fields", "extraFields"))
            l["extraFields"] = *e;
        l["batchId"] = nullable(r.value(QStringLiteral("batch_id")));
        l["batchNumber"] = nullable(r.value(QStringLiteral("batch_number")));
        auto s = decoded(r, "serial_numbers", "serialNumbers");
        // This key is set for every line, with an empty array when the column is NULL, unreadable
        // or holds something other than an array. The add-ons and extra fields differ: without
        // usable text their keys are absent.
        l["serialNumbers"] = s && s->is_array() ? *s : Json::array();
        lines.push_back(std::move(l));
    }

    Json o = Json::object();
    static const std::pair<const char *, const char *> keys[] = {
        {"id", "server_id"},
        {"grandTotal", "grand_total"},
        {"discount", "discount"},
        {"tax", "tax"},
        {"itemTotal", "item_total"},
        {"storeId", "store_id"},
        {"customerName", "customer_name"},
        {"customerPhone", "customer_phone"},
        {"customerId", "customer_id"},
        {"customerType", "customer_type"},
        {"status", "order_status"},
        {"paymentStatus", "payment_status"},
        {"paymentMethod", "payment_method"},
        {"forDate", "for_date"},
        {"createdAt", "created_at"},
        {"updatedAt", "updated_at"},
        {"deletedAt", "deleted_at"},
        {"tableNo", "table_no"},
        {"orderType", "order_type"},
        {"billNo", "bill_no"},
        {"remarks", "remarks"},
        {"invoiceId", "invoice_id"},
        {"kotIds", "kot_ids"},
        {"discountType", "discount_type"},
        {"discountValue", "discount_value"},
        {"amountCollected", "amount_collected"},
        {"previousDue", "previous_due"},
        {"tableCharges", "table_charges"},
        {"tableChargesTax", "table_charges_tax"},
        {"tableChargesTaxRate", "table_charges_tax_rate"},
        {"cgstAmount", "cgst_amount"},
        {"sgstAmount", "sgst_amount"},
        {"igstAmount", "igst_amount"},
        {"assignedStaffId", "assigned_staff_id"},
        {"assignedStaffName", "assigned_staff_name"},
        {"createdByName", "created_by_name"},
        {"editedByName", "edited_by_name"}};
    for (const auto &[key, column] : keys)
        o[key] = nullable(row->value(QString::fromLatin1(column)));
    // With no stored lines the key is left out, so the model's reader sees an order that says
    // nothing about lines, not one with an empty list.
    if (!lines.empty())
        o["orderProducts"] = lines;
    if (auto c = decoded(*row, "other_charges", "otherCharges"))
        o["otherCharges"] = *c;
    if (auto p = decoded(*row, "payment_split", "paymentSplit"))
        o["paymentSplit"] = *p;
    // Building the order through the JSON reader applies the same defaults and conversions as for
    // an order received from the server.
    return mirror::OrderModel::fromJson(o);
}
