/*
 * Converts orders and their product lines between JSON and typed records, and derives a few
 * display values from them. Reading goes through small lookup helpers that treat a missing key and
 * a null alike and accept a number or list given as text, so loosely typed input still fills the
 * fields. Writing mirrors this by leaving out optional values that are unset. An order delegates
 * each of its lines to the product conversion in both directions. The display getters apply
 * fallbacks on top of the stored fields, while writing uses the stored fields themselves, so a
 * fallback is not written back as data.
 */
#include "db/repositories/OrderRecord.h"

#include "db/daos/AddonMasterDao.h"

#include <QDebug>

namespace mirror {

namespace {

// Returns a pointer into o, not a copy, so it is valid only while o lives and is not modified. A
// non-object gives nullptr, which lets callers pass a nested value without checking its shape
// first.
const Json *find(const Json &o, const char *key)
{
    if (!o.is_object())
        return nullptr;
    auto it = o.find(key);
    return it == o.end() || it->is_null() ? nullptr : &*it;
}

// Takes JSON numbers directly and sends any other type through its text form, so the result
// depends on what dao::parseDouble makes of that text.
std::optional<double> num(const Json &o, const char *key)
{
    const Json *v = find(o, key);
    if (!v)
        return std::nullopt;
    if (v->is_number())
        return v->get<double>();
    return dao::parseDouble(dao::textOf(*v));
}

std::optional<qint64> integer(const Json &o, const char *key)
{
    const Json *v = find(o, key);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer())
        return v->get<qint64>();
    // A fractional number is cut toward zero, not rounded: 3.9 becomes 3 and -3.9 becomes -3.
    if (v->is_number())
        return qint64(v->get<double>());
    return dao::parseInt(dao::textOf(*v));
}

std::optional<QString> text(const Json &o, const char *key)
{
    const Json *v = find(o, key);
    if (!v)
        return std::nullopt;
    return dao::textOf(*v);
}

// A list given as a JSON list or as the JSON text of one.
QList<Json> listOf(const Json &o, const char *key)
{
    const Json *v = find(o, key);
    QList<Json> out;
    if (!v)
        return out;
    Json list = *v;
    if (v->is_string()) {
        // Text that does not parse yields a discarded value, which ends in an empty list. Text
        // that parses to something other than an array, such as an object, also gives an empty
        // list.
        list = json::parse(json::qs(v->get<std::string>()));
        if (list.is_discarded())
            return out;
    }
    if (list.is_array())
        for (const Json &e : list)
            out.append(e);
    return out;
}

// An unset optional leaves its key out instead of writing null. The readers treat both the same,
// so the field comes back unset either way.
template <class T> void put(Json &o, const char *key, const std::optional<T> &v)
{
    if (!v)
        return;
    // QString is not a string type the JSON library knows, so it is converted first. The branch is
    // chosen at compile time, so numeric types never instantiate the string conversion.
    if constexpr (std::is_same_v<T, QString>)
        o[key] = json::ss(*v);
    else
        o[key] = *v;
}

void putList(Json &o, const char *key, const QList<Json> &list)
{
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    Json arr = Json::array();
    for (const Json &e : list)
        arr.push_back(e);
    o[key] = std::move(arr);
}

} // namespace

Json OrderProduct::toJson() const
{
    Json j = Json::object();
    put(j, "id", id);
    put(j, "productId", productId);
    put(j, "variantId", variantId);
    // Writes the stored name as it is, not the capitalised form from productName(). The reader
    // looks for this key first.
    put(j, "productName", name);
    j["quantity"] = quantity;
    put(j, "price", price);
    put(j, "discount", discount);
    put(j, "discountType", discountType);
    put(j, "tax", tax);
    put(j, "taxRate", taxRate);
    put(j, "taxId", taxId);
    put(j, "description", description);
    put(j, "remark", remark);
    put(j, "hsn", hsn);
    put(j, "unitName", unitName);
    j["unit"] = unit;
    put(j, "unitId", unitId);
    putList(j, "addOnItems", addOnItems);
    putList(j, "extraFields", extraFields);
    put(j, "batchId", batchId);
    put(j, "batchNumber", batchNumber);
    Json serials = Json::array();
    for (const QString &s : serialNumbers)
        serials.push_back(json::ss(s));
    j["serialNumbers"] = std::move(serials);
    return j;
}

Json OrderModel::toJson() const
{
    Json j = Json::object();
    put(j, "id", id);
    put(j, "grandTotal", grandTotal);
    put(j, "discount", discount);
    put(j, "tax", tax);
    put(j, "itemTotal", itemTotal);
    put(j, "amountCollected", amountCollected);
    put(j, "previousDue", previousDue);
    put(j, "storeId", storeId);
    put(j, "customerName", customerName);
    put(j, "customerPhone", customerPhone);
    put(j, "customerId", customerId);
    put(j, "customerType", customerType);
    put(j, "status", status);
    put(j, "paymentStatus", paymentStatus);
    // The payment fields and deletedAt are held as raw JSON of whatever shape arrived, so null is
    // their unset state and is left out like an unset optional.
    if (!paymentMethod.is_null())
        j["paymentMethod"] = paymentMethod;
    put(j, "forDate", forDate);
    put(j, "createdAt", createdAt);
    put(j, "updatedAt", updatedAt);
    if (!deletedAt.is_null())
        j["deletedAt"] = deletedAt;
    put(j, "tableNo", tableNo);
    // Only the table's id is kept by the record, so other keys that came in under tableData do not
    // survive a read and write.
    if (tableId)
        j["tableData"] = Json{{"id", *tableId}};
    put(j, "orderType", orderType);
    // The stored number is written, not billNo(), so an order without one does not gain its id as
    // a permanent bill number.
    put(j, "billNo", storedBillNo);
    put(j, "remarks", remarks);
    put(j, "invoiceId", invoiceId);
    put(j, "kotIds", kotIds);
    put(j, "discountType", discountType);
    put(j, "discountValue", discountValue);
    put(j, "tableCharges", tableCharges);
    put(j, "tableChargesTax", tableChargesTax);
    put(j, "tableChargesTaxRate", tableChargesTaxRate);
    put(j, "cgstAmount", cgstAmount);
    put(j, "sgstAmount", sgstAmount);
    put(j, "igstAmount", igstAmount);
    put(j, "assignedStaffId", assignedStaffId);
    put(j, "assignedStaffName", storedStaffName);
    put(j, "createdByName", createdByName);
    put(j, "editedByName", editedByName);
    if (!paymentSplit.is_null())
        j["paymentSplit"] = paymentSplit;
    putList(j, "otherCharges", otherCharges);
    Json lines = Json::array();
    for (const OrderProduct &p : orderProducts)
        lines.push_back(p.toJson());
    j["orderProducts"] = std::move(lines);
    return j;
}

OrderProduct OrderProduct::fromJson(const Json &j)
{
    OrderProduct p;
    p.id = integer(j, "id");
    p.productId = integer(j, "productId");
    p.variantId = integer(j, "variantId");
    p.name = text(j, "productName");
    // The second key is tried only when productName is missing or null. An empty productName
    // counts as present and stays empty. The remark fallback below works the same way.
    if (!p.name)
        p.name = text(j, "name");
    // Reads through num and then truncates, so 2.7 becomes 2. A missing or unreadable quantity
    // becomes 0.
    p.quantity = num(j, "quantity") ? qint64(*num(j, "quantity")) : 0;
    p.price = num(j, "price");
    p.discount = num(j, "discount");
    p.discountType = text(j, "discountType");
    p.tax = num(j, "tax");
    p.taxRate = num(j, "taxRate");
    p.taxId = text(j, "taxId");
    p.description = text(j, "description");
    p.remark = text(j, "remark");
    if (!p.remark)
        p.remark = text(j, "remarks");
    p.hsn = text(j, "hsn");
    p.unitName = text(j, "unitName");
    // A missing unit counts as 1, not 0, unlike quantity.
    p.unit = num(j, "unit").value_or(1.0);
    p.unitId = text(j, "unitId");
    // Entries that are not objects are dropped, so later users of these lists can rely on every
    // element being an object.
    for (const Json &a : listOf(j, "addOnItems"))
        if (a.is_object())
            p.addOnItems.append(a);
    for (const Json &e : listOf(j, "extraFields"))
        if (e.is_object())
            p.extraFields.append(e);
    p.batchId = integer(j, "batchId");
    p.batchNumber = text(j, "batchNumber");
    for (const Json &s : listOf(j, "serialNumbers"))
        p.serialNumbers << dao::textOf(s);
    return p;
}

// Upper-cases only the first character and keeps the rest: "masala tea" becomes "Masala tea". A
// missing or empty name gives an empty string.
QString OrderProduct::productName() const
{
    if (!name || name->isEmpty())
        return {};
    return name->left(1).toUpper() + name->mid(1);
}

// With fromCreate set, the id is taken from "orderId" instead of "id". Since toJson() writes "id",
// its output must be read with fromCreate false. A standard exception is logged and not passed on,
// so the caller then gets an order holding only the fields read before it.
OrderModel OrderModel::fromJson(const Json &j, bool fromCreate)
{
    OrderModel o;
    try {
        o.id = integer(j, fromCreate ? "orderId" : "id");
        o.grandTotal = num(j, "grandTotal");
        o.discount = num(j, "discount");
        o.tax = num(j, "tax");
        o.itemTotal = num(j, "itemTotal");
        o.amountCollected = num(j, "amountCollected");
        o.previousDue = num(j, "previousDue");
        o.storeId = text(j, "storeId");
        o.customerName = text(j, "customerName");
        o.customerPhone = text(j, "customerPhone");
        o.customerId = integer(j, "customerId");
        o.customerType = text(j, "customerType");
        o.status = text(j, "status");
        o.paymentStatus = text(j, "paymentStatus");
        // Empty text counts as missing here, so a read that gets this far leaves a non-empty
        // payment status. The discount type defaults to "amount" by the same rule.
        if (!o.paymentStatus || o.paymentStatus->isEmpty())
            o.paymentStatus = QStringLiteral("PENDING");
        if (const Json *pm = find(j, "paymentMethod"))
            o.paymentMethod = *pm;
        o.forDate = text(j, "forDate");
        o.createdAt = text(j, "createdAt");
        o.updatedAt = text(j, "updatedAt");
        if (const Json *d = find(j, "deletedAt"))
            o.deletedAt = *d;
        o.tableNo = integer(j, "tableNo");
        if (const Json *t = find(j, "tableData"))
            o.tableId = integer(*t, "id");
        o.orderType = text(j, "orderType");
        o.storedBillNo = text(j, "billNo");
        o.remarks = text(j, "remarks");
        o.invoiceId = text(j, "invoiceId");
        o.kotIds = text(j, "kotIds");
        o.discountType = text(j, "discountType");
        if (!o.discountType || o.discountType->isEmpty())
            o.discountType = QStringLiteral("amount");
        o.discountValue = num(j, "discountValue");
        o.tableCharges = num(j, "tableCharges");
        o.tableChargesTax = num(j, "tableChargesTax");
        o.tableChargesTaxRate = num(j, "tableChargesTaxRate");
        const auto totalTax = num(j, "totalTax");
        o.cgstAmount = num(j, "cgstAmount");
        // Each half is filled in on its own from the total: a totalTax of 18 with neither amount
        // given yields 9 and 9. If cgstAmount is given as 10, it stays 10 and sgstAmount still
        // becomes 9. An explicit 0 counts as given. totalTax itself is not kept.
        if (!o.cgstAmount && totalTax)
            o.cgstAmount = *totalTax / 2;
        o.sgstAmount = num(j, "sgstAmount");
        if (!o.sgstAmount && totalTax)
            o.sgstAmount = *totalTax / 2;
        o.igstAmount = num(j, "igstAmount").value_or(0.0);
        o.assignedStaffId = integer(j, "assignedStaffId");
        o.storedStaffName = text(j, "assignedStaffName");
        o.createdByName = text(j, "createdByName");
        o.editedByName = text(j, "editedByName");
        if (const Json *ps = find(j, "paymentSplit"))
            o.paymentSplit = *ps;
        for (const Json &c : listOf(j, "otherCharges"))
            if (c.is_object())
                o.otherCharges.append(c);
        // Unlike otherCharges, the lines must be a real JSON array; a list given as text is
        // ignored and leaves the order without products.
        if (const Json *lines = find(j, "orderProducts"); lines && lines->is_array())
            for (const Json &l : *lines)
                if (l.is_object())
                    o.orderProducts.append(OrderProduct::fromJson(l));
    } catch (const std::exception &e) {
        qInfo().noquote() << "🔴 ERROR in OrderModel.fromJson: " + QString::fromUtf8(e.what());
    }
    return o;
}

// Falls back to the order's id when no bill number is stored, and to an empty string when there is
// no id either.
QString OrderModel::billNo() const
{
    if (storedBillNo && !storedBillNo->isEmpty())
        return *storedBillNo;
    return id ? QString::number(*id) : QString();
}

QString OrderModel::assignedStaffName() const
{
    // Checked first, so a customer type containing "ONLINE" anywhere, in that exact case, hides
    // the staff name even when one is stored.
    if (customerType && customerType->contains(QLatin1String("ONLINE")))
        return {};
    if (storedStaffName && !storedStaffName->isEmpty())
        return *storedStaffName;
    // The creator stands in for a missing staff name, except when it is exactly "OWNER", which
    // yields an empty string.
    if (createdByName && *createdByName != QLatin1String("OWNER"))
        return *createdByName;
    return {};
}

} // namespace mirror
