/*
 * Turns the state of one sale into the JSON bodies for a new order, an edit, an appointment bill,
 * a ticket and a table settlement. The first three pass their lines through orderLine, where the
 * LineFor value decides which keys a line carries; tickets use the separate form in kotLine. Both
 * line builders share the helpers for add-ons, serials and units. For orders and edits,
 * unpaidInFull and collectedOf interpret the received field's text, while the totals are taken
 * from the sale as already worked out. The builders only read their arguments and return new JSON,
 * so the sale has to be up to date before they are called.
 */
#include "cart/OrderBodies.h"

#include "tables/TableFields.h"

#include <QDebug>

using namespace cartmath;
using tablefields::lastOrderOf;
using tablefields::tableField;
using tablefields::tableId;

namespace orderbodies {
namespace {

Json textOrNull(const std::optional<QString> &t)
{
    return t ? Json(json::ss(*t)) : Json(nullptr);
}

// A line with a variant uses the variant's description even when that is unset, giving empty text
// rather than the product's. The product's own description is raw JSON, so it is passed on only
// when it is text.
Json descriptionOf(const Cart &line)
{
    if (line.variant)
        return json::ss(line.variant->description.value_or(QString()));
    if (line.product.description.is_string())
        return line.product.description;
    return "";
}

// Null means the line has no serial list at all; a set but empty list is sent as an empty array.
Json serialsOf(const std::optional<QStringList> &s)
{
    if (!s)
        return nullptr;
    Json a = Json::array();
    for (const QString &x : *s)
        a.push_back(json::ss(x));
    return a;
}

Json addOnsOf(const QList<AddOn> &list)
{
    Json a = Json::array();
    for (const AddOn &x : list)
        a.push_back(OrderAddon::fromAddOn(x).toJson());
    return a;
}

// The fields travel as JSON text inside a string, not as a nested array. A variant's fields
// replace the product's; the two are not merged.
Json extraFieldsText(const Cart &line)
{
    Json a = Json::array();
    for (const Json &f : line.variant ? line.variant->extraFields : line.product.extraFields)
        a.push_back(f);
    return json::ss(json::dumpText(a));
}

// The first unit that is set wins: the line's, then its variant's, then its product's. It can
// still be unset, which callers send as null.
std::optional<QString> lineUnitId(const Cart &line)
{
    if (line.unitId)
        return line.unitId;
    if (line.variant && line.variant->unitId)
        return line.variant->unitId;
    return line.product.unitId;
}

} // namespace
} // namespace orderbodies

// Writes the date's own clock time, with no conversion and no zone in the text.
QString orderbodies::forDateText(const QDateTime &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// A sale on a table sends the tickets billed for it. Otherwise selectedKotIds decides: 12 on, 13
// off and 15 on give "12$15", and no selection gives empty text.
Json orderbodies::kotIdsText(const OrderBodySale &sale)
{
    QStringList ids;
    if (tableId(sale.table)) {
        ids = sale.billedKotIds;
    } else {
        // Only the tickets the cashier selected.
        for (const auto &p : sale.selectedKotIds)
            if (p.second)
                ids << QString::number(p.first);
    }
    return json::ss(ids.join(QLatin1Char('$')));
}

// The three uses share most keys. Create adds "description"; Edit leaves out "name" and may add
// "orderProductId"; Appointment adds "id" and "attachmentUrls" and leaves out "extraFields".
// Absent values in the shared keys are sent as null, so a key stays in place whether or not the
// line has a value for it.
Json orderbodies::orderLine(const Cart &l, LineFor use, const LineExtras &extras)
{
    // Quantity and unit come from one call and belong together; sending one of them from another
    // source could make them disagree.
    const PayloadQuantity q = orderPayloadQuantityAndUnit(l);
    const bool create = use == LineFor::Create, edit = use == LineFor::Edit, booking = use == LineFor::Appointment;
    // The line's unit name; a line read without one takes its product's unit.
    std::optional<QString> unitName = l.unitName;
    if (!unitName && l.product.unitModel)
        unitName = l.product.unitModel->unit_name;
    const Json productId = l.product.id ? Json(*l.product.id) : Json(nullptr);
    // A create or appointment line has 26 keys and an edit line at most 25, so the 28 reserved
    // below is enough. Raise it when adding more keys than that.
    Json j = Json::object();
    // Room for every key at once: a growing ordered object copies its entries (their keys are const).
    j.get_ref<Json::object_t &>().reserve(28);
    if (!edit)
        j["name"] = json::ss(l.productFullName());
    j["productId"] = productId;
    if (booking)
        j["id"] = productId;
    j["variantId"] = l.variant && l.variant->id ? Json(*l.variant->id) : Json(nullptr);
    // A line with no stored id leaves the key out instead of sending null.
    if (edit && extras.orderProductId)
        j["orderProductId"] = *extras.orderProductId;
    j["quantity"] = q.quantity;
    j["price"] = l.priceWithOutTax;
    j["pricePerUnit"] = l.pricePerUnit;
    j["discount"] = l.discountValue;
    j["discountType"] = json::ss(l.discountType);
    j["tax"] = l.taxAmount;
    j["remark"] = textOrNull(l.remark);
    j["taxId"] = textOrNull(l.product.taxRateId);
    if (create)
        j["description"] = descriptionOf(l);
    if (booking) {
        Json attachments = Json::array();
        for (const QString &u : extras.attachmentUrls)
            attachments.push_back(json::ss(u));
        j["attachmentUrls"] = std::move(attachments);
    }
    j["taxRate"] = l.taxRate;
    j["hsn"] = textOrNull(l.product.hsnCode);
    j["unitName"] = textOrNull(unitName);
    j["unit"] = q.unit;
    // The line's own unit (its variant's, else its product's) on every bill: an edit too.
    j["unitId"] = textOrNull(lineUnitId(l));
    j["addons"] = addOnsOf(l.lineAddons());
    if (!booking)
        j["extraFields"] = extraFieldsText(l);
    j["lineTax"] = nullptr;
    j["lineTotal"] = l.totalAmount;
    j["batchId"] = l.batchId ? Json(*l.batchId) : Json(nullptr);
    j["batchNumber"] = textOrNull(l.batchNumber);
    j["expiryDate"] = ymd(l.expiryDate);
    j["manufacturingDate"] = ymd(l.manufacturingDate);
    j["serialNumbers"] = serialsOf(l.serialNumbers);
    return j;
}

namespace {

// A bill whose "Paid" box is off while the received field still holds what it asks (the field follows the
// total until the cashier types): nothing was taken, the bill is owed in full. A part the cashier typed stays.
bool unpaidInFull(const OrderBodySale &sale)
{
    bool ok = false;
    const double typed = sale.amountCollectedText.trimmed().toDouble(&ok);
    // The 0.005 absorbs rounding in the typed amount: 99.996 against a total of 100 counts as the
    // full amount, while 60 is a typed part and stays. The test for a total above 0 keeps a zero
    // bill from being treated as owed.
    return ok && sale.paymentStatus != QLatin1String("PAID") && sale.grandTotal > 0 && typed + 0.005 >= sale.grandTotal;
}

// What the bill collected: the received field read as a number (0 when it is not one), nothing on an unpaid bill.
double collectedOf(const OrderBodySale &sale)
{
    bool ok = false;
    const double typed = sale.amountCollectedText.trimmed().toDouble(&ok);
    return !ok || unpaidInFull(sale) ? 0.0 : typed;
}

} // namespace

// Builds the body of a new bill. Unlike edit(), it works out the payment status itself and sends
// the collected amount as a number.
Json orderbodies::order(const OrderBodySale &sale)
{
    Json items = Json::array();
    items.get_ref<Json::array_t &>().reserve(size_t(sale.lines.size()));
    // Lines without a positive quantity are left out here, whereas edit() and appointment() send
    // every line.
    for (const Cart &l : sale.lines)
        if (l.quantity > 0)
            items.push_back(orderLine(l, LineFor::Create));
    // On a table, the type recorded with the table's last order overrides the one on the sale, so
    // the bill matches the order it belongs to.
    QString type = sale.customerType;
    const auto last = lastOrderOf(sale.table);
    if (tableId(sale.table) && last && last->customerType)
        type = *last->customerType;
    // An order the cashier selected goes before the table's last one. The result is sent under
    // both "orderId" and "id", which must stay the same.
    Json orderId = sale.selectedOrderId ? Json(*sale.selectedOrderId) : tableField(sale.table, "lastOrderId");
    // Read once, because the amount sent and the payment status below must rest on the same
    // figure.
    const double collected = collectedOf(sale);

    Json b = Json::object();
    b.get_ref<Json::object_t &>().reserve(48);
    b["items"] = std::move(items);
    b["discount"] = sale.discount;
    b["discountType"] = json::ss(sale.discountType);
    b["discountValue"] = sale.discountValue;
    b["tax"] = sale.tax;
    b["storeId"] = json::ss(sale.storeId);
    b["paymentMethod"] = json::ss(sale.paymentMethod);
    b["customerType"] = json::ss(type);
    b["orderType"] = "ORDER";
    b["customerName"] = json::ss(sale.customerName.trimmed());
    b["customerPhone"] = json::ss(sale.customerMobile.trimmed());
    b["amountCollected"] = collected;
    b["previousDue"] = sale.dueAmount;
    b["remarks"] = json::ss(sale.remarks.trimmed());
    b["forDate"] = json::ss(forDateText(sale.selectedDate));
    b["kotIds"] = kotIdsText(sale);
    b["otherCharges"] = sale.otherCharges;
    b["tableCharges"] = sale.tableCharges;
    b["tableChargesTax"] = sale.tableChargesTax;
    b["pax"] = sale.pax;
    b["tableChargesTaxRate"] = sale.tableChargesTaxRate;
    b["tableId"] = sale.table.id ? Json(*sale.table.id) : Json(nullptr);
    b["cgstAmount"] = sale.cgst;
    b["sgstAmount"] = sale.sgst;
    b["igstAmount"] = 0;
    b["gstNumber"] = json::ss(sale.customerGst);
    b["tableNo"] = tableField(sale.table, "tableNo");
    b["orderId"] = orderId;
    b["id"] = orderId;
    // An empty name and an id of 0 both mean no staff was assigned, and are sent as null.
    b["assignedStaffName"] = sale.assignedStaffName.isEmpty() ? Json(nullptr) : Json(json::ss(sale.assignedStaffName));
    b["assignedStaffId"] = sale.assignedStaffId == 0 ? Json(nullptr) : Json(sale.assignedStaffId);
    b["addressLine1"] = json::ss(sale.customerAddress);
    b["status"] = json::ss(sale.orderStatus);
    b["birthday"] = json::ss(sale.customerBirthday);
    // Paid only when what was collected covers the total: a credit or part-paid sale stays pending.
    const bool covered = collected + 0.005 >= sale.grandTotal;
    // The comparison uses the total with the previous due still in it. With a total of 650, of
    // which 150 is due, "grandTotal" goes out as 500, but 650 must be collected to keep the sale's
    // own status; 500 gives "PENDING". An unticked bill with 650 in the field counts as 0
    // collected, so it is pending too.
    b["paymentStatus"] = json::ss(covered ? sale.paymentStatus : QStringLiteral("PENDING"));
    b["paymentSplit"] = paymentSplitList(sale.paymentMethod, sale.paymentSplit);
    // The cashier's round-off, which the server cannot work out: "grandTotal" is this bill's rounded total
    // without the previous due (that travels in "previousDue"), "roundOff" the amount taken off by rounding
    // (the unrounded total − the rounded one), "roundOffEnabled" the choice (a total already whole takes nothing
    // off). The server keeps the rounded total as "roundedGrandTotal".
    b["grandTotal"] = round2(sale.grandTotal - sale.dueAmount);
    b["roundOff"] = sale.roundOff;
    b["roundOffEnabled"] = sale.roundOffEnabled;
    return b;
}

// Builds the body that changes an existing bill. It follows order() closely but sends the customer
// type as it stands on the sale, takes its order id from tableOrderId and carries no
// "paymentStatus". A key added to one of the two bodies usually needs a look at the other.
Json orderbodies::edit(const OrderBodySale &sale)
{
    Json items = Json::array();
    for (const Cart &l : sale.lines) {
        LineExtras extras;
        // Stored line ids are looked up by line key. A key not in the map gives an empty list, and
        // the line then goes out without an "orderProductId".
        const QList<qint64> ids = sale.editIds.value(l.lineKey);
        if (!ids.isEmpty()) {
            // Several stored lines can share one key, for example ids 41 and 42. Only the first,
            // 41, is sent, and the warning records the choice.
            if (ids.size() > 1) {
                QStringList all;
                for (qint64 id : ids)
                    all << QString::number(id);
                qWarning().noquote() << "⚠️ [EditOrder] Ambiguous key=" + l.lineKey + " orderProductIds=[" + all.join(QStringLiteral(", ")) +
                                            "]. Using first=" + QString::number(ids.first());
            }
            extras.orderProductId = ids.first();
        }
        items.push_back(orderLine(l, LineFor::Edit, extras));
    }
    // Without a table the key holds an empty list; with one it becomes text such as "12$15".
    // Tickets selected by hand are not read here, unlike in kotIdsText.
    Json kotIds = Json::array();
    if (sale.table.id && *sale.table.id != 0) {
        kotIds = json::ss(sale.billedKotIds.join(QLatin1Char('$')));
    }
    Json b = Json::object();
    b.get_ref<Json::object_t &>().reserve(48);
    b["items"] = std::move(items);
    b["discount"] = sale.discount;
    b["discountValue"] = sale.discountValue;
    b["discountType"] = json::ss(sale.discountType);
    b["tax"] = sale.tax;
    b["storeId"] = json::ss(sale.storeId);
    b["paymentMethod"] = json::ss(sale.paymentMethod);
    b["customerType"] = json::ss(sale.customerType);
    b["orderType"] = "ORDER";
    b["customerName"] = json::ss(sale.customerName.trimmed());
    b["customerPhone"] = json::ss(sale.customerMobile.trimmed());
    // The text as typed, unless a paid bill is marked unpaid now with the total in the field: then nothing was
    // taken. (A bill opened unpaid keeps the amount it is given: one that follows the total pays it.)
    const bool owedAgain = sale.editedBillWasPaid && unpaidInFull(sale);
    // Sent as text, where order() sends a number. A bill paid at 500 and now unticked with "500"
    // still in the field sends "0"; with "200" typed it sends "200".
    b["amountCollected"] = owedAgain ? std::string("0") : json::ss(sale.amountCollectedText.trimmed());
    b["remarks"] = json::ss(sale.remarks.trimmed());
    b["previousDue"] = sale.dueAmount;
    b["id"] = sale.tableOrderId;
    b["kotIds"] = kotIds;
    b["orderId"] = sale.tableOrderId;
    b["tableCharges"] = sale.tableCharges;
    b["tableChargesTax"] = sale.tableChargesTax;
    b["tableChargesTaxRate"] = sale.tableChargesTaxRate;
    b["tableId"] = sale.table.id ? Json(*sale.table.id) : Json(nullptr);
    b["cgstAmount"] = sale.cgst;
    b["sgstAmount"] = sale.sgst;
    b["igstAmount"] = 0;
    b["forDate"] = json::ss(forDateText(sale.selectedDate));
    b["pax"] = sale.pax;
    b["otherCharges"] = sale.otherCharges;
    b["gstNumber"] = json::ss(sale.customerGst);
    b["assignedStaffName"] = sale.assignedStaffName.isEmpty() ? Json(nullptr) : Json(json::ss(sale.assignedStaffName));
    b["assignedStaffId"] = sale.assignedStaffId == 0 ? Json(nullptr) : Json(sale.assignedStaffId);
    b["addressLine1"] = json::ss(sale.customerAddress);
    b["status"] = json::ss(sale.orderStatus);
    b["birthday"] = json::ss(sale.customerBirthday);
    b["paymentSplit"] = paymentSplitList(sale.paymentMethod, sale.paymentSplit);
    // The totals in the order body's meaning (buildOrderBody).
    b["grandTotal"] = round2(sale.grandTotal - sale.dueAmount);
    b["roundOff"] = sale.roundOff;
    b["roundOffEnabled"] = sale.roundOffEnabled;
    return b;
}

// Bills an appointment. The received amount comes from the argument, not from the sale's own
// field, and is sent as typed apart from outer spaces. The payment method goes under "paymentMode"
// here, and no total or round-off is included.
Json orderbodies::appointment(const OrderBodySale &sale, const QString &appointmentId,
                              const QString &amountCollectedText, const QStringList &attachmentUrls)
{
    LineExtras extras;
    extras.attachmentUrls = attachmentUrls;
    Json items = Json::array();
    // One extras object serves all lines, so each line carries the full list of attachment links.
    for (const Cart &l : sale.lines)
        items.push_back(orderLine(l, LineFor::Appointment, extras));
    // A table number decides where the staff come from: the table's own fields when there is one,
    // the sale otherwise. From the sale, an empty name or an id of 0 is sent as it is, not as
    // null.
    const bool hasTableNo = !tableField(sale.table, "tableNo").is_null();
    Json b = Json::object();
    b["appointmentId"] = json::ss(appointmentId);
    b["items"] = items;
    b["discount"] = sale.discount;
    b["discountValue"] = sale.discountValue;
    b["discountType"] = json::ss(sale.discountType);
    b["tax"] = sale.tax;
    b["storeId"] = json::ss(sale.storeId);
    b["paymentMode"] = json::ss(sale.paymentMethod);
    b["paymentSplit"] = paymentSplitList(sale.paymentMethod, sale.paymentSplit);
    b["customerType"] = "appointment";
    b["amountCollected"] = json::ss(amountCollectedText.trimmed());
    b["previousDue"] = sale.dueAmount;
    b["otherCharges"] = sale.otherCharges;
    b["customerName"] = json::ss(sale.customerName.trimmed());
    b["customerPhone"] = json::ss(sale.customerMobile.trimmed());
    b["assignedStaffName"] =
        hasTableNo ? tableField(sale.table, "assignedStaffName") : Json(json::ss(sale.assignedStaffName));
    b["birthday"] = json::ss(sale.customerBirthday);
    b["assignedStaffId"] = hasTableNo ? tableField(sale.table, "assignedStaffId") : Json(sale.assignedStaffId);
    return b;
}

// The ticket's form of a line. Quantity, price, total and ids are sent as text here, while
// orderLine sends its quantity and amounts as numbers, so the two forms cannot stand in for each
// other.
Json orderbodies::kotLine(const Cart &l)
{
    const PayloadQuantity q = orderPayloadQuantityAndUnit(l);
    // The line's tax is spread over its quantity to get a price with tax: tax 18 over 3 units is 6
    // each, so a price of 100 without tax goes out as 106. A quantity of 0 would divide by zero,
    // so the whole tax is used then.
    const double unitTax = l.effQty != 0 ? round2(l.taxAmount / l.effQty) : l.taxAmount;
    Json j = Json::object();
    j["name"] = json::ss(l.productFullName());
    j["quantity"] = json::ss(QString::number(q.quantity));
    j["amount"] = l.totalAmount;
    // A product without an id is sent as "0", while a missing variant id is sent as null.
    j["productId"] = json::ss(QString::number(l.product.id.value_or(0)));
    j["variantId"] = l.variant && l.variant->id ? Json(json::ss(QString::number(*l.variant->id))) : Json(nullptr);
    j["price"] = json::ss(numText(l.priceWithOutTax + unitTax));
    j["pricePerUnit"] = l.pricePerUnit;
    j["priceWithOutTax"] = l.priceWithOutTax;
    j["totalAmount"] = json::ss(numText(l.totalAmount));
    j["unit"] = q.unit;
    // Falls back to the product's unitName and then to empty text; orderLine falls back to the
    // unit model's name and then to null.
    QString unitName = l.unitName.value_or(l.product.unitName.value_or(QString()));
    j["unitName"] = json::ss(unitName);
    j["unitId"] = textOrNull(lineUnitId(l));
    j["remark"] = textOrNull(l.remark);
    // The line's own add-ons win, and the variant's are used only when there are none; the two
    // lists are never joined. The key is present even when both are empty.
    if (l.addons && !l.addons->isEmpty())
        j["addOns"] = addOnsOf(*l.addons);
    else if (l.variantAddons && !l.variantAddons->isEmpty())
        j["addOns"] = addOnsOf(*l.variantAddons);
    else
        j["addOns"] = Json::array();
    j["batchId"] = l.batchId ? Json(*l.batchId) : Json(nullptr);
    j["batchNumber"] = textOrNull(l.batchNumber);
    j["expiryDate"] = ymd(l.expiryDate);
    j["manufacturingDate"] = ymd(l.manufacturingDate);
    j["serialNumbers"] = serialsOf(l.serialNumbers);
    return j;
}

// Builds one ticket from all the sale's lines under the number the caller gives; nothing here
// picks or checks that number.
Json orderbodies::kot(const OrderBodySale &sale, qint64 kotNo)
{
    QString tableName;
    const Json name = tableField(sale.table, "tableName");
    const Json number = tableField(sale.table, "tableNo");
    // The table's name goes first, then its number as text if it is not 0, else empty text. A
    // table named "Patio" with number 7 shows "Patio"; without the name it shows "7".
    if (name.is_string() && !name.get<std::string>().empty())
        tableName = json::qs(name.get<std::string>());
    else if (number.is_number_integer() && number.get<qint64>() != 0)
        tableName = QString::number(number.get<qint64>());
    // The number is parsed from the typed text, not taken from the table: "7" gives 7, while "A7"
    // or an empty field gives null.
    bool ok = false;
    const qint64 tableNo = sale.tableNoText.trimmed().toLongLong(&ok);
    Json items = Json::array();
    for (const Cart &l : sale.lines)
        items.push_back(kotLine(l));
    Json b = Json::object();
    b["storeId"] = json::ss(sale.storeId);
    b["kotNo"] = json::ss(QString::number(kotNo));
    b["tableNo"] = ok ? Json(tableNo) : Json(nullptr);
    b["tableName"] = json::ss(tableName);
    b["remarks"] = json::ss(sale.kotRemark);
    b["kotItems"] = items;
    return b;
}

// Builds the body that settles a table's last order. The order id and total come from the table,
// the money taken and written off from the settlement, both rounded to two decimals.
Json orderbodies::settlement(const BulkTables &table, const QString &storeId, const TableSettlement &s)
{
    const Json last = tableField(table, "lastOrder");
    Json b = Json::object();
    b["tableId"] = table.id ? Json(*table.id) : Json(nullptr);
    b["tableNo"] = tableField(table, "tableNo");
    b["paymentMethod"] = json::ss(s.paymentMethod);
    b["paymentSplit"] = settlementSplit(s);
    b["orderId"] = tableField(table, "lastOrderId");
    b["storeId"] = json::ss(storeId);
    b["amountCollected"] = round2(s.amountCollected);
    // The settlement's write-off travels as "discount": the bill is let off that much, no more.
    b["discount"] = round2(s.writeOff);
    // The object test guards value(), which throws on anything but an object. A table without a
    // last order, or an order without a total, gives 0.
    b["grandTotal"] = last.is_object() ? tablefields::numberOf(last.value("grandTotal", Json(0))) : 0.0;
    return b;
}

// With two or more parts, each is sent exactly as entered. With none or one, paymentSplitList
// builds the list from the payment method, as it does for the other bills.
Json orderbodies::settlementSplit(const TableSettlement &s)
{
    if (s.split.size() < 2)
        return paymentSplitList(s.paymentMethod, s.split);
    Json list = Json::array();
    for (const SplitPaymentMethod &p : s.split)
        list.push_back(p.toJson());
    return list;
}

// Reuses settlement() with nothing set but the payment method, so the other figures stay at the
// struct's defaults.
Json orderbodies::freeMergedTable(const BulkTables &table, const QString &storeId, const QString &paymentMethod)
{
    TableSettlement none;
    none.paymentMethod = paymentMethod;
    Json b = settlement(table, storeId, none);
    // These two must be reset after the call, because settlement() fills them from the table's
    // last order, and the body would otherwise name that order and its total.
    b["orderId"] = nullptr;
    b["grandTotal"] = 0.0;
    return b;
}
