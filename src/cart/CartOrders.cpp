// Order, edit, appointment and KOT requests of the cart; table settlement; loading orders and tables.

#include "cart/CartController.h"
#include "billing/BillingControllers.h"
#include "contacts/CustomerController.h"

#include "catalog/InventoryRepo.h"
#include "tables/TableRepo.h"
#include "catalog/UnitHelper.h"
#include "core/Clock.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "db/daos/InDoubtDao.h"
#include "db/repositories/LocalOrderRepository.h"
#include "db/repositories/OrderRecord.h"
#include "i18n/LocalString.h"
#include "inventory/InventoryController.h"
#include "invoices/InvoiceController.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/ErrorLogger.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "notify/NotifySetup.h"
#include "orders/OrderController.h"
#include "orders/OrderJson.h"
#include "orders/OrderRepo.h"
#include "orders/OrderScreens.h"
#include <QCryptographicHash>
#include <QSet>
#include <QUuid>
#include "printing/PrinterController.h"
#include "shell/HomeController.h"
#include "stock/StockManager.h"
#include "cart/CartStockState.h"

#include <algorithm>
#include "store/StoreRepo.h"
#include "ui/Utils.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <QCoroSignal>
#include <QDir>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QPointer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QSysInfo>
#include <climits>

using namespace cartmath;

namespace {

// Keeps missing text apart from empty text: no value becomes JSON null, while an empty string
// stays "". The body builders below rely on this for optional fields such as the remark, the HSN
// code and the batch number.
Json textOrNull(const std::optional<QString> &t)
{
    return t ? Json(json::ss(*t)) : Json(nullptr);
}

// A table counts as selected in this code when it has an id, so a default-built BulkTables, which
// refreshAppData puts in place, stands for "no table".
std::optional<qint64> tableId(const BulkTables &t)
{
    return t.id;
}

// Reads a key from the record the table was built from. The table is const, and reading a missing
// key of a const JSON object is undefined behaviour, so the key is checked first; a missing key or
// a record that is no object gives null.
Json tableField(const BulkTables &t, const char *key)
{
    return t.raw.is_object() && t.raw.contains(key) ? t.raw[key] : Json(nullptr);
}

// Parses the table's last order afresh at each call, so the model returned is the caller's own
// copy and changing it does not touch the table. A table whose "lastOrder" is absent or null gives
// no order.
std::optional<OrderModel> lastOrderOf(const BulkTables &t)
{
    const Json o = tableField(t, "lastOrder");
    if (!o.is_object())
        return std::nullopt;
    return OrderModel::fromJson(o);
}

// The table's tickets as held now: a line deleted or changed since the table was read is gone from
// them (the record's text is what the server sent).
QList<KOT> pendingKotsOf(const BulkTables &t)
{
    return t.pendingKots;
}

// The tables a bill on `t` covers: `t` and, when it belongs to a merge group, the group's other tables as
// the board last loaded them (merged tables are served and billed as one).
QList<BulkTables> billedTablesOf(const BulkTables &t)
{
    // The given table is put first and the rest of its group after it. markTablePaid counts on
    // that order: it settles the first table with the money and walks the others from index 1.
    QList<BulkTables> out{t};
    if (!t.mergeGroup || !t.id)
        return out;
    // Without the inventory controller the group's other tables cannot be found, so the bill then
    // covers the one table given.
    auto *inv = Registry::instance().tryFind<InventoryController>();
    if (!inv)
        return out;
    // The group's id list may hold the table's own id, which is skipped so its tickets and charge
    // are not counted twice. For table 5 in group 4, 5, 6 the result is 5, 4, 6; an id the board
    // does not know is left out.
    for (qint64 id : t.mergeGroup->mergedTableIds)
        if (id != *t.id)
            if (const auto other = inv->findTableById(id))
                out << *other;
    return out;
}

// The running tickets of every table the bill covers.
QList<KOT> billedKotsOf(const BulkTables &t)
{
    QList<KOT> out;
    for (const BulkTables &member : billedTablesOf(t))
        out << pendingKotsOf(member);
    return out;
}

// Reads a field that may come as a number or as text: 12.5 and " 12.50 " both give 12.5. Text that
// is not a plain number, such as "1,250", and null, booleans or objects give 0, so callers can add
// the result up without checking it.
double numberOf(const Json &v)
{
    if (v.is_number())
        return v.get<double>();
    if (v.is_string()) {
        bool ok = false;
        const double d = json::qs(v.get<std::string>()).trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    return 0.0;
}

// The same rule as numberOf for optional text: surrounding spaces are ignored, and a missing or
// unreadable value counts as 0.
double textNumber(const std::optional<QString> &t)
{
    if (!t)
        return 0.0;
    bool ok = false;
    const double d = t->trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

QString localText(const char *key)
{
    return LocalString::instance().text(QString::fromLatin1(key));
}

// The split parts travel with the method "CASH + UPI", compared without regard to case. With
// another method the list is sent empty, even if m_paymentSplit still holds parts entered before
// the method was changed.
Json splitList(const QString &method, const QList<SplitPaymentMethod> &split)
{
    Json list = Json::array();
    if (method.toUpper() == QLatin1String("CASH + UPI"))
        for (const SplitPaymentMethod &s : split)
            list.push_back(s.toJson());
    return list;
}

// A line with a variant takes the variant's description, and when the variant has none the text is
// empty rather than the product's. A product description that is not a string also becomes empty
// text.
Json descriptionOf(const Cart &line)
{
    if (line.variant)
        return json::ss(line.variant->description.value_or(QString()));
    if (line.product.description.is_string())
        return line.product.description;
    return "";
}

// Null says that the line carries no serial list, an empty array that it carries a list with
// nothing in it.
Json serialsOf(const std::optional<QStringList> &s)
{
    if (!s)
        return nullptr;
    Json a = Json::array();
    for (const QString &x : *s)
        a.push_back(json::ss(x));
    return a;
}

// Goes through OrderAddon, the order's form of an add-on. buildKotUpdateBody does not use this
// helper: it writes each AddOn with its own toJson.
Json addOnsOf(const QList<AddOn> &list)
{
    Json a = Json::array();
    for (const AddOn &x : list)
        a.push_back(OrderAddon::fromAddOn(x).toJson());
    return a;
}

// The fields are sent as one string that holds a JSON array, not as a nested array, so a line
// without extra fields sends the text "[]". A variant's fields replace the product's; the two
// lists are not merged.
Json extraFieldsText(const Cart &line)
{
    Json a = Json::array();
    for (const Json &f : line.variant ? line.variant->extraFields : line.product.extraFields)
        a.push_back(f);
    return json::ss(json::dumpText(a));
}

// The unit chosen on the line comes first, then the variant's, then the product's. buildEditBody
// does not follow this order: it finds the unit id from the unit's name.
std::optional<QString> lineUnitId(const Cart &line)
{
    if (line.unitId)
        return line.unitId;
    if (line.variant && line.variant->unitId)
        return line.variant->unitId;
    return line.product.unitId;
}

// Runs a task nobody waits for. A QCoro task starts when it is made, so it has already run up to
// its first suspension when it arrives here; the empty callback merely drops the result. Arguments
// of such a task must be values or outlive it, since the caller goes on at once.
template <class T> void startDetached(QCoro::Task<T> task, QObject *context)
{
    QCoro::connect(std::move(task), context, [](auto &&...) {});
}

// The order and KOT requests of the cart: a transport failure is a failed envelope, and so is a 2xx answer
// whose body says "status": false (a refusal, not a created order or ticket).
QCoro::Task<BaseResponse> cartSend(QCoro::Task<HttpResponse> request)
{
    HttpResponse reply;
    try {
        reply = co_await std::move(request);
    } catch (const HttpError &e) {
        // The HTTP status is filled in only when a response came. Callers read an empty httpStatus
        // as "no answer", which means that the server may still have carried out the request, so
        // it must not be given a default here.
        BaseResponse r = cartresp::failure(requestErrorMessage(e.failure()));
        if (e.failure().hasResponse)
            r.httpStatus = e.failure().statusCode;
        co_return r;
    }
    const Json body = reply.body();
    // Thrown and not turned into a failed envelope: the server answered with success, so the
    // request may well have taken effect. editOrder catches this and reads the order back instead
    // of reporting a refusal.
    if (!body.is_object())
        throw std::runtime_error("the reply is not a JSON object");
    BaseResponse r;
    r.httpStatus = reply.statusCode;
    // Nothing but a boolean false counts as a refusal. A body without "status", or with a status
    // of another type, is a success: {} gives true and {"status": false} gives false.
    r.status = !(body.contains("status") && body["status"].is_boolean() && !body["status"].get<bool>());
    if (body.contains("message") && body["message"].is_string())
        r.message = json::qs(body["message"].get<std::string>());
    if (body.contains("data"))
        r.data = body["data"];
    co_return r;
}

// The tables are read again whether or not the delete worked, so the board shows what the server
// holds. The table is taken by value because this runs detached, after the caller's own variable
// may be gone.
QCoro::Task<> deleteTableThenReload(BulkTables table, InventoryController *inv)
{
    const BaseResponse r = co_await TableRepo().deleteTable(table);
    if (!r.ok())
        qWarning().noquote() << "⚠️ Temporary table not deleted:" << cartresp::messageOf(r);
    co_await inv->reloadStoreTables();
}

} // namespace

// Asked from the session at each call, so a change of store reaches the next request. With no
// store selected the bodies carry an empty store id.
QString CartController::selectedStoreId() const
{
    return SessionManager().getSelectedStoreId().value_or(QString());
}

// ---- bodies --------------------------------------------------------------------------------------------

std::optional<QDateTime> CartController::parseOrderDate(const QString &dateText, const QString &timeText)
{
    const QString text = dateText + QLatin1Char(' ') + timeText;
    // Tried from top to bottom, and the first pattern that fits wins. The separator decides the
    // order of day and month: "03-04-2025 02:30 PM" is 3 April, while "03/04/2025 02:30 PM" is 4
    // March. The last two patterns take a 24-hour time with seconds.
    static const char *formats[] = {"yyyy-MM-dd hh:mm AP", "dd-MM-yyyy hh:mm AP", "MM/dd/yyyy hh:mm AP",
                                    "yyyy/MM/dd hh:mm AP", "dd MMM yyyy hh:mm AP", "yyyy-MM-dd HH:mm:ss",
                                    "dd-MM-yyyy HH:mm:ss"};
    // The C locale reads English month names and AM/PM whatever the language of the system, so a
    // picked date does not stop parsing on a machine set to another language.
    const QLocale c = QLocale::c();
    for (const char *f : formats) {
        const QDateTime d = c.toDateTime(text, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

// Writes the date's own clock time with milliseconds and no time zone. fillFromOrder accepts this
// same pattern when it reads an order's date, so the two have to be changed together.
QString CartController::forDateText(const QDateTime &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Gives the permission name that the tap checks. With a table selected the type comes from the
// table's last order, or is dine-in when it has none, and the sale's own customer type is ignored.
// Delivery is tested before pickup, each by a case-sensitive search inside the type; whatever
// matches neither is a plain "order".
QString CartController::orderPermissionModule() const
{
    QString type = customerType();
    if (tableId(m_selectedTable)) {
        const auto last = lastOrderOf(m_selectedTable);
        type = last && last->customerType ? *last->customerType : QStringLiteral("DINE_IN");
    }
    if (type.contains(QLatin1String("DELIVERY")))
        return QStringLiteral("deliverybill");
    if (type.contains(QLatin1String("PICKUP")))
        return QStringLiteral("pickupbill");
    return QStringLiteral("order");
}

// The ticket ids travel as one text joined with "$": tickets 12 and 15 give "12$15", and no ticket
// gives "". With a table selected the cashier's selection is ignored and the tickets of the whole
// bill are named, including those of merged tables.
Json CartController::kotIdsText() const
{
    QStringList ids;
    if (tableId(m_selectedTable)) {
        for (const KOT &k : billedKotsOf(m_selectedTable))
            if (k.id)
                ids << QString::number(*k.id);
    } else {
        // Only the tickets the cashier selected.
        for (const auto &p : m_selectedKotIds)
            if (p.second)
                ids << QString::number(p.first);
    }
    return json::ss(ids.join(QLatin1Char('$')));
}

// Writes one cart line for the order body. The quantity and the unit come from a single
// orderPayloadQuantityAndUnit result and belong together; taking one of them from the cart line
// itself would describe another amount. "price" is the price without tax, the line's tax goes in
// "tax", and "lineTotal" is the line's full amount.
Json CartController::lineItemJson(const Cart &l) const
{
    const PayloadQuantity q = orderPayloadQuantityAndUnit(l);
    Json j = Json::object();
    // Room for every key at once: a growing ordered object copies its entries (their keys are const).
    j.get_ref<Json::object_t &>().reserve(28);
    j["name"] = json::ss(l.productFullName());
    j["productId"] = l.product.id ? Json(*l.product.id) : Json(nullptr);
    j["variantId"] = l.variant && l.variant->id ? Json(*l.variant->id) : Json(nullptr);
    j["quantity"] = q.quantity;
    j["price"] = l.priceWithOutTax;
    j["pricePerUnit"] = l.pricePerUnit;
    j["discount"] = l.discountValue;
    j["discountType"] = json::ss(l.discountType);
    j["tax"] = l.taxAmount;
    j["remark"] = textOrNull(l.remark);
    j["taxId"] = textOrNull(l.product.taxRateId);
    j["description"] = descriptionOf(l);
    j["taxRate"] = l.taxRate;
    j["hsn"] = textOrNull(l.product.hsnCode);
    j["unitName"] = textOrNull(l.unitName);
    j["unit"] = q.unit;
    j["unitId"] = textOrNull(lineUnitId(l));
    j["addons"] = addOnsOf(l.lineAddons());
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

// Gives empty text when nobody is assigned. The order and edit bodies turn that empty text into
// JSON null themselves.
QString CartController::staffOrNull() const
{
    return assignedStaffName();
}

// Builds the body from the controller's state at the moment of the call and changes nothing.
// createOrder calls it twice, before and after the totals are recomputed, and keeps the lines of
// the first result with the totals of the second.
Json CartController::buildOrderBody() const
{
    Json items = Json::array();
    items.get_ref<Json::array_t &>().reserve(size_t(m_cartItems.size()));
    // Lines whose quantity has dropped to zero or below are left out of the order, although they
    // may still stand in the cart.
    for (const Cart &l : m_cartItems)
        if (l.quantity > 0)
            items.push_back(lineItemJson(l));
    // The customer type of the table's last order overrides the one set on the sale, so a bill
    // added to a table keeps the type that table was opened with.
    QString type = customerType();
    const auto last = lastOrderOf(m_selectedTable);
    if (tableId(m_selectedTable) && last && last->customerType)
        type = *last->customerType;
    // An order selected by the cashier wins over the table's last order; with neither, the id is
    // null. The value is sent under both "orderId" and "id".
    Json orderId = m_selectedOrderId ? Json(*m_selectedOrderId) : tableField(m_selectedTable, "lastOrderId");
    bool ok = false;
    // The amount is read from the text field, not from the number the controller holds. Empty or
    // unreadable text leaves ok false and counts as 0 wherever collected is used below.
    const double collected = amountCollectedController().trimmed().toDouble(&ok);

    Json b = Json::object();
    b.get_ref<Json::object_t &>().reserve(48);
    b["items"] = std::move(items);
    b["discount"] = discount();
    b["discountType"] = json::ss(discountType());
    b["discountValue"] = discountValue();
    b["tax"] = tax();
    b["storeId"] = json::ss(selectedStoreId());
    b["paymentMethod"] = json::ss(paymentMethod());
    b["customerType"] = json::ss(type);
    b["orderType"] = "ORDER";
    b["customerName"] = json::ss(customerNameController().trimmed());
    b["customerPhone"] = json::ss(customerMobileController().trimmed());
    b["amountCollected"] = ok ? collected : 0.0;
    b["previousDue"] = dueAmount();
    b["remarks"] = json::ss(remarkController().trimmed());
    b["forDate"] = json::ss(forDateText(selectedDate()));
    b["kotIds"] = kotIdsText();
    b["otherCharges"] = buildOtherChargesPayload();
    b["tableCharges"] = tableCharges();
    b["tableChargesTax"] = tableChargesTax();
    b["pax"] = pax();
    b["tableChargesTaxRate"] = tableChargesTaxRate();
    b["tableId"] = m_selectedTable.id ? Json(*m_selectedTable.id) : Json(nullptr);
    b["cgstAmount"] = cgstAmount();
    b["sgstAmount"] = sgstAmount();
    b["igstAmount"] = 0;
    b["gstNumber"] = json::ss(customerGstEditingController());
    b["tableNo"] = tableField(m_selectedTable, "tableNo");
    b["orderId"] = orderId;
    b["id"] = orderId;
    b["assignedStaffName"] = assignedStaffName().isEmpty() ? Json(nullptr) : Json(json::ss(assignedStaffName()));
    b["assignedStaffId"] = assignedStaffId() == 0 ? Json(nullptr) : Json(assignedStaffId());
    b["addressLine1"] = json::ss(customerAddressLine1EditingController());
    b["status"] = json::ss(orderStatus());
    b["birthday"] = json::ss(customerBirthdayController());
    // Paid only when what was collected covers the total: a credit or part-paid sale stays pending.
    const bool covered = (ok ? collected : 0.0) + 0.005 >= grandTotal();
    // The 0.005 takes up rounding noise in the sums: for a total of 250, a collected 249.996
    // counts as covered and 249.99 does not. A covered sale sends the status held by the
    // controller, not a fixed "paid".
    b["paymentStatus"] = json::ss(covered ? paymentStatus() : QStringLiteral("PENDING"));
    b["paymentSplit"] = splitList(paymentMethod(), m_paymentSplit);
    // The cashier's round-off, which the server cannot work out: "grandTotal" is this bill's rounded total
    // without the previous due (that travels in "previousDue"), "roundOff" the amount taken off by rounding
    // (the unrounded total − the rounded one). The server keeps the rounded total as "roundedGrandTotal".
    b["grandTotal"] = round2(grandTotal() - dueAmount());
    // By the meaning given above, a bill of 249.60 rounded to 250 with a previous due of 100 sends
    // 250 as "grandTotal", 100 as "previousDue" and -0.40 as "roundOff".
    b["roundOff"] = roundOffAmount();
    return b;
}

// Unlike the order body, this one keeps lines with a zero quantity, sends no product names, passes
// the collected amount as text and takes the order's id from tableOrderId(). nameEditedLines later
// puts names into the reply for that reason.
Json CartController::buildEditBody() const
{
    Json items = Json::array();
    for (const Cart &l : m_cartItems) {
        const PayloadQuantity q = orderPayloadQuantityAndUnit(l);
        Json j = Json::object();
        j["productId"] = l.product.id ? Json(*l.product.id) : Json(nullptr);
        j["variantId"] = l.variant && l.variant->id ? Json(*l.variant->id) : Json(nullptr);
        // Ties the cart line to the order product it was loaded from, through the line's key. A
        // line added during the edit has no ids here and goes out without "orderProductId".
        const QList<qint64> ids = m_editIds.value(l.lineKey);
        if (!ids.isEmpty()) {
            // Order products that are alike in product, variant, add-ons, unit and tracking data
            // share one key and so one cart line. With ids 71 and 74 under that key, 71 is sent
            // and both are named in the warning.
            if (ids.size() > 1) {
                QStringList all;
                for (qint64 id : ids)
                    all << QString::number(id);
                qWarning().noquote() << "⚠️ [EditOrder] Ambiguous key=" + l.lineKey + " orderProductIds=[" + all.join(QStringLiteral(", ")) +
                                            "]. Using first=" + QString::number(ids.first());
            }
            j["orderProductId"] = ids.first();
        }
        j["quantity"] = q.quantity;
        j["price"] = l.priceWithOutTax;
        j["pricePerUnit"] = l.pricePerUnit;
        j["discount"] = l.discountValue;
        j["discountType"] = json::ss(l.discountType);
        j["tax"] = l.taxAmount;
        j["taxId"] = textOrNull(l.product.taxRateId);
        j["taxRate"] = l.taxRate;
        j["hsn"] = textOrNull(l.product.hsnCode);
        j["unitName"] = textOrNull(l.unitName);
        j["unit"] = q.unit;
        // The id is looked up by name among the store's units, which is why editOrder loads them
        // before it calls this. A name that is not found sends null.
        const auto unit = UnitHelper::getUnitByName(l.unitName);
        j["unitId"] = unit ? textOrNull(unit->id) : Json(nullptr);
        j["remark"] = textOrNull(l.remark);
        j["addons"] = addOnsOf(l.lineAddons());
        j["extraFields"] = extraFieldsText(l);
        j["lineTax"] = nullptr;
        j["lineTotal"] = l.totalAmount;
        j["batchId"] = l.batchId ? Json(*l.batchId) : Json(nullptr);
        j["batchNumber"] = textOrNull(l.batchNumber);
        j["expiryDate"] = ymd(l.expiryDate);
        j["manufacturingDate"] = ymd(l.manufacturingDate);
        j["serialNumbers"] = serialsOf(l.serialNumbers);
        items.push_back(j);
    }
    // The type of this field depends on the sale: without a table it stays an empty array, with a
    // table it becomes the "$"-joined text that kotIdsText describes. An id of 0 counts as no
    // table here.
    Json kotIds = Json::array();
    if (m_selectedTable.id && *m_selectedTable.id != 0) {
        QStringList ids;
        for (const KOT &k : billedKotsOf(m_selectedTable))
            if (k.id)
                ids << QString::number(*k.id);
        kotIds = json::ss(ids.join(QLatin1Char('$')));
    }
    Json b = Json::object();
    b.get_ref<Json::object_t &>().reserve(48);
    b["items"] = std::move(items);
    b["discount"] = discount();
    b["discountValue"] = discountValue();
    b["discountType"] = json::ss(discountType());
    b["tax"] = tax();
    b["storeId"] = json::ss(selectedStoreId());
    b["paymentMethod"] = json::ss(paymentMethod());
    b["customerType"] = json::ss(customerType());
    b["orderType"] = "ORDER";
    b["customerName"] = json::ss(customerNameController().trimmed());
    b["customerPhone"] = json::ss(customerMobileController().trimmed());
    b["amountCollected"] = json::ss(amountCollectedController().trimmed());
    b["remarks"] = json::ss(remarkController().trimmed());
    b["previousDue"] = dueAmount();
    b["id"] = tableOrderId();
    b["kotIds"] = kotIds;
    b["orderId"] = tableOrderId();
    b["tableCharges"] = tableCharges();
    b["tableChargesTax"] = tableChargesTax();
    b["tableChargesTaxRate"] = tableChargesTaxRate();
    b["tableId"] = m_selectedTable.id ? Json(*m_selectedTable.id) : Json(nullptr);
    b["cgstAmount"] = cgstAmount();
    b["sgstAmount"] = sgstAmount();
    b["igstAmount"] = 0;
    b["forDate"] = json::ss(forDateText(selectedDate()));
    b["pax"] = pax();
    b["otherCharges"] = buildOtherChargesPayload();
    b["gstNumber"] = json::ss(customerGstEditingController());
    b["assignedStaffName"] = assignedStaffName().isEmpty() ? Json(nullptr) : Json(json::ss(assignedStaffName()));
    b["assignedStaffId"] = assignedStaffId() == 0 ? Json(nullptr) : Json(assignedStaffId());
    b["addressLine1"] = json::ss(customerAddressLine1EditingController());
    b["status"] = json::ss(orderStatus());
    b["birthday"] = json::ss(customerBirthdayController());
    b["paymentSplit"] = splitList(paymentMethod(), m_paymentSplit);
    // The totals in the order body's meaning (buildOrderBody).
    b["grandTotal"] = round2(grandTotal() - dueAmount());
    b["roundOff"] = roundOffAmount();
    return b;
}

// Builds the body for turning an appointment into an order. The collected amount comes from the
// caller's text and not from the controller's field, the payment method is sent as "paymentMode",
// and the customer type is fixed.
Json CartController::buildAppointmentBody(const QString &appointmentId, const QString &amountCollectedText,
                                          const QStringList &attachmentUrls) const
{
    Json attachments = Json::array();
    // The same attachment list is repeated on every line below; the body has no list of its own at
    // the top level.
    for (const QString &u : attachmentUrls)
        attachments.push_back(json::ss(u));
    Json items = Json::array();
    for (const Cart &l : m_cartItems) {
        const PayloadQuantity q = orderPayloadQuantityAndUnit(l);
        Json j = Json::object();
        j["name"] = json::ss(l.productFullName());
        j["productId"] = l.product.id ? Json(*l.product.id) : Json(nullptr);
        j["id"] = l.product.id ? Json(*l.product.id) : Json(nullptr);
        j["variantId"] = l.variant && l.variant->id ? Json(*l.variant->id) : Json(nullptr);
        j["quantity"] = q.quantity;
        j["price"] = l.priceWithOutTax;
        j["pricePerUnit"] = l.pricePerUnit;
        j["discount"] = l.discountValue;
        j["remark"] = textOrNull(l.remark);
        j["discountType"] = json::ss(l.discountType);
        j["attachmentUrls"] = attachments;
        j["tax"] = l.taxAmount;
        j["taxId"] = textOrNull(l.product.taxRateId);
        j["taxRate"] = l.taxRate;
        j["hsn"] = textOrNull(l.product.hsnCode);
        std::optional<QString> unitName = l.unitName;
        // A line without a unit name borrows the one of the product's unit model, which the other
        // bodies do not do.
        if (!unitName && l.product.unitModel)
            unitName = l.product.unitModel->unit_name;
        j["unitName"] = textOrNull(unitName);
        j["unit"] = q.unit;
        j["unitId"] = textOrNull(lineUnitId(l));
        j["addons"] = addOnsOf(l.lineAddons());
        j["lineTax"] = nullptr;
        j["lineTotal"] = l.totalAmount;
        j["batchId"] = l.batchId ? Json(*l.batchId) : Json(nullptr);
        j["batchNumber"] = textOrNull(l.batchNumber);
        j["expiryDate"] = ymd(l.expiryDate);
        j["manufacturingDate"] = ymd(l.manufacturingDate);
        j["serialNumbers"] = serialsOf(l.serialNumbers);
        items.push_back(j);
    }
    // When the selected table has a number, the staff name and id are taken from the table's
    // record; otherwise they come from the sale. An unassigned sale sends the id 0 and an empty
    // name here, where the order body sends null for both.
    const bool hasTableNo = !tableField(m_selectedTable, "tableNo").is_null();
    Json b = Json::object();
    b["appointmentId"] = json::ss(appointmentId);
    b["items"] = items;
    b["discount"] = discount();
    b["discountValue"] = discountValue();
    b["discountType"] = json::ss(discountType());
    b["tax"] = tax();
    b["storeId"] = json::ss(selectedStoreId());
    b["paymentMode"] = json::ss(paymentMethod());
    b["paymentSplit"] = splitList(paymentMethod(), m_paymentSplit);
    b["customerType"] = "appointment";
    b["amountCollected"] = json::ss(amountCollectedText.trimmed());
    b["previousDue"] = dueAmount();
    b["otherCharges"] = buildOtherChargesPayload();
    b["customerName"] = json::ss(customerNameController().trimmed());
    b["customerPhone"] = json::ss(customerMobileController().trimmed());
    b["assignedStaffName"] =
        hasTableNo ? tableField(m_selectedTable, "assignedStaffName") : Json(json::ss(assignedStaffName()));
    b["birthday"] = json::ss(customerBirthdayController());
    b["assignedStaffId"] = hasTableNo ? tableField(m_selectedTable, "assignedStaffId") : Json(assignedStaffId());
    return b;
}

// Writes one cart line for a new kitchen ticket. Quantity, product id, variant id, price and total
// are sent as text, and a product without an id sends "0".
Json CartController::kotLineJson(const Cart &l) const
{
    const PayloadQuantity q = orderPayloadQuantityAndUnit(l);
    // The line's tax is spread over its effective quantity so that "price" can be one unit with
    // its tax: a tax of 18 on 4 units is 4.50 each, so a unit price of 100 becomes 104.50. With a
    // quantity of 0 the whole tax is taken, which avoids a division by zero.
    const double unitTax = l.effQty != 0 ? round2(l.taxAmount / l.effQty) : l.taxAmount;
    Json j = Json::object();
    j["name"] = json::ss(l.productFullName());
    j["quantity"] = json::ss(QString::number(q.quantity));
    j["amount"] = l.totalAmount;
    j["productId"] = json::ss(QString::number(l.product.id.value_or(0)));
    j["variantId"] = l.variant && l.variant->id ? Json(json::ss(QString::number(*l.variant->id))) : Json(nullptr);
    j["price"] = json::ss(numText(l.priceWithOutTax + unitTax));
    j["pricePerUnit"] = l.pricePerUnit;
    j["priceWithOutTax"] = l.priceWithOutTax;
    j["totalAmount"] = json::ss(numText(l.totalAmount));
    j["unit"] = q.unit;
    QString unitName = l.unitName.value_or(l.product.unitName.value_or(QString()));
    j["unitName"] = json::ss(unitName);
    j["unitId"] = textOrNull(lineUnitId(l));
    j["remark"] = textOrNull(l.remark);
    // One list is sent, the first that is not empty: the line's own add-ons, then the variant's.
    // They are not joined, and a line without add-ons sends an empty array rather than null.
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

// The caller supplies the ticket number. createKot draws it at random and leaves it out when it
// compares two tickets, so nothing else in this body should change between two attempts to send
// the same ticket.
Json CartController::buildKotBody(qint64 kotNo) const
{
    QString tableName;
    const Json name = tableField(m_selectedTable, "tableName");
    const Json number = tableField(m_selectedTable, "tableNo");
    // The ticket names the table by its name, or by its number when the name is missing or empty:
    // no name and number 7 give "7". A number of 0 counts as none and leaves the name empty.
    if (name.is_string() && !name.get<std::string>().empty())
        tableName = json::qs(name.get<std::string>());
    else if (number.is_number_integer() && number.get<qint64>() != 0)
        tableName = QString::number(number.get<qint64>());
    bool ok = false;
    // The table number comes from the text field, which createKot fills from the selected table
    // just before it calls this. Text that is not a whole number sends null.
    const qint64 tableNo = tableNoController().trimmed().toLongLong(&ok);
    Json items = Json::array();
    for (const Cart &l : m_cartItems)
        items.push_back(kotLineJson(l));
    Json b = Json::object();
    b["storeId"] = json::ss(selectedStoreId());
    b["kotNo"] = json::ss(QString::number(kotNo));
    b["tableNo"] = ok ? Json(tableNo) : Json(nullptr);
    b["tableName"] = json::ss(tableName);
    b["remarks"] = json::ss(kotRemarkController());
    b["kotItems"] = items;
    return b;
}

// The body for a changed ticket differs from a new one in shape: the items are sent as text
// holding a JSON array, not as an array. The number, table and remarks are those of the ticket
// itself, not those of the current sale.
Json CartController::buildKotUpdateBody(const KOT &kot, const QString &storeId)
{
    Json items = Json::array();
    for (const KotItem &i : kot.kotItems.value_or(QList<KotItem>{})) {
        Json j = Json::object();
        j["name"] = json::ss(i.name);
        j["quantity"] = json::ss(i.quantity);
        j["productId"] = json::ss(i.productId);
        bool ok = false;
        // The ticket keeps the variant id as text, and it is sent as a number. A missing id leaves
        // ok false, and so does text that is not a whole number; both send null.
        const qint64 vid = i.variantId ? i.variantId->toLongLong(&ok) : 0;
        j["variantId"] = ok ? Json(vid) : Json(nullptr);
        j["pricePerUnit"] = textOrNull(i.pricePerUnit);
        j["price"] = textOrNull(i.price);
        j["remark"] = json::ss(i.remark);
        Json addOns = Json::array();
        for (const AddOn &a : i.addOns)
            addOns.push_back(a.toJson());
        j["addOns"] = addOns;
        j["unit"] = i.unit ? Json(*i.unit) : Json(nullptr);
        j["unitName"] = textOrNull(i.unitName);
        j["totalAmount"] = textOrNull(i.totalAmount);
        items.push_back(j);
    }
    Json b = Json::object();
    b["storeId"] = json::ss(storeId);
    b["kotNo"] = textOrNull(kot.kotNo);
    b["tableNo"] = kot.tableNo ? Json(*kot.tableNo) : Json(nullptr);
    b["remarks"] = textOrNull(kot.remarks);
    b["kotItems"] = json::ss(json::dumpText(items));
    return b;
}

// ---- order road ----------------------------------------------------------------------------------------

QCoro::Task<bool> CartController::checkForAmountCollected()
{
    // Decides whether the collected amount needs the cashier's word. For a total of 500,
    // collecting exactly 500 or more passes at once; 300 asks about the part left open, and 0 asks
    // about selling wholly on credit. A total of 0 with 0 collected is asked too, since the first
    // test wants a non-zero amount.
    const bool hasText = !amountCollectedController().isEmpty();
    if (hasText && amountCollected() != 0 && amountCollected() == grandTotal())
        co_return true;
    if (amountCollected() > grandTotal())
        co_return true;
    const QString question = amountCollected() != 0 && hasText
                                 ? localText("udhaar_q_less").arg(numText(amountCollected()), numText(grandTotal()))
                                 : localText("udhaar_q_zero");
    co_await Clock::sleep(400);
    // The question is set before the wait because answerConfirmation ignores answers while no
    // question stands. The coroutine then sleeps until the signal comes, and the question is
    // cleared afterwards so that a second press has no effect.
    setConfirmationQuestion(question);
    const bool yes = co_await qCoro(this, &CartController::confirmationAnswered);
    setConfirmationQuestion({});
    co_return yes;
}

// Wakes whichever coroutine waits on confirmationAnswered: the amount check, or createOrder asking
// whether to send a sale again. The signal carries no sign of which question it answers, so one
// question at a time must be open.
void CartController::answerConfirmation(bool yes)
{
    if (!confirmationQuestion().isEmpty())
        Q_EMIT confirmationAnswered(yes);
}

// The flag is cleared before the signal, so whoever is woken by it already sees the invoice as
// closed. Further calls do nothing until another invoice opens.
void CartController::closeInvoice()
{
    if (invoiceOpen()) {
        setInvoiceOpen(false);
        Q_EMIT invoiceClosed();
    }
}

// The invoice view for the order; waits until it is closed when a screen shows it (nothing listens in a
// test of the engine alone).
QCoro::Task<> CartController::showInvoice(Json order, bool wasEditMode)
{
    static const QMetaMethod requested = QMetaMethod::fromSignal(&CartController::invoiceRequested);
    const bool shown = isSignalConnected(requested);
    // The invoice can stay open for a long time, and the controller may be destroyed meanwhile.
    // The pointer is checked after the wait before any member is used.
    QPointer<CartController> self(this);
    // Set before the request goes out, because a slot may show and close the invoice inside the
    // emit itself. closeInvoice does nothing while the flag is false, so setting it afterwards
    // would lose that close.
    setInvoiceOpen(shown);
    Q_EMIT invoiceRequested(OrderScreens::mapOf(OrderModel::fromJson(order, true)), wasEditMode);
    // Checked again after the emit: if the invoice was closed within it, the signal has already
    // gone by and waiting for it now would not end.
    if (shown && invoiceOpen())
        co_await qCoro(this, &CartController::invoiceClosed);
    if (self && wasEditMode)
        Q_EMIT self->editBillingCloseRequested();
}

// Copies what the stock functions need out of the cart as it stands. The stock update therefore
// has to run before the cart is cleared, and both order paths keep to that.
QList<std::optional<StockCartLine>> CartController::stockLines() const
{
    QList<std::optional<StockCartLine>> out;
    for (const Cart &l : m_cartItems) {
        StockCartLine s;
        s.product = l.product;
        s.variant = l.variant;
        s.quantity = l.quantity;
        s.unitName = l.unitName;
        s.unitValue = l.unitValue;
        s.addons = l.addons;
        s.variantAddons = l.variantAddons;
        out << s;
    }
    return out;
}

// Product stock is settled first, then the stock of the add-ons, from the same cart lines and the
// server's reply. It expects the reply in the form of a created order, so the appointment path
// adds "orderId" before it calls this.
QCoro::Task<> CartController::updateStockAfterOrder(Json data)
{
    co_await StockManager::updateStockAfterOrder(stockLines(), data);
    co_await StockManager::updateAddonStockAfterOrder(stockLines(), data);
}

// Checks the sale, sends it and settles it so that a lost reply does not lead to a second order.
// The outcome is a created order, a refusal, or a sale in doubt. A sale in doubt keeps its body,
// key and fingerprint in the controller, and the next call looks it up on the server before
// sending anything.
QCoro::Task<BaseResponse> CartController::createOrder()
{
    // Read before the first wait. The held cart the sale came from is deleted once the server has
    // the order, so a refused sale leaves it in the hold list.
    const QString heldId = restoredHoldCartId();
    // A negative total is allowed when it comes with a negative previous due, that is, a credit of
    // the customer: a sale of 100 against a due of -150 gives -50 and passes. The same -50 with no
    // due is refused.
    if (grandTotal() < 0 && dueAmount() >= 0)
        co_return cartresp::failure(localText("gr_tot_neg"));
    // What is left to pay, held at zero when more was collected than due. A customer is needed
    // when nothing was collected, when an earlier due exists or when more than 0.01 stays open:
    // 400 collected on 500 needs one, 499.995 does not.
    const double pending = std::max(0.0, grandTotal() - amountCollected());
    const bool needCustomer = amountCollected() == 0 || dueAmount() > 0.01 || pending > 0.01;
    const bool noCustomer = customerNameController().trimmed().isEmpty() && customerMobileController().trimmed().isEmpty();
    if (needCustomer && noCustomer)
        co_return cartresp::failure(dueAmount() > 0.01 || pending > 0.01
                                           ? QStringLiteral("Customer is required when there is a due amount")
                                           : LocalString::instance().text(QStringLiteral("Enter customer details")));
    // A short payment by a known customer is confirmed by the cashier before it goes through.
    // Without a customer this point is reached only with at most 0.01 left open, and no question
    // is asked.
    if (!noCustomer && amountCollected() < grandTotal()) {
        if (!co_await checkForAmountCollected())
            co_return cartresp::failure(LocalString::instance().text(QStringLiteral("Amount Collected is invalid")));
    }
    // The date fields are read only when the cashier picked a date or time (the tap set the time otherwise).
    if (orderDatePicked())
        if (const auto d = parseOrderDate(orderDateController(), orderTimeController())) {
            // Text that fits none of the known patterns leaves both dates as they were; the sale
            // is not stopped for it.
            setSelectedDate(*d);
            setOrderDate(*d);
        }
    // Lines, charges and validations above read the totals as they stood; the body reads them recomputed.
    Json items = buildOrderBody()["items"];
    Json charges = buildOtherChargesPayload();
    co_await calculateGrandTotal(amountCollected());
    Json body = buildOrderBody();
    body["items"] = items;
    body["otherCharges"] = charges;
    // One key per sale (a server that knows the key answers a repeat with the first order). The body
    // without its date (which the clock moves) identifies the sale.
    Json date = std::exchange(body["forDate"], Json(nullptr));
    // The date is set to null for the hash and put back after it. An unchanged cart tapped at
    // 10:00 and again at 10:05 thus gives the same fingerprint, while another quantity, amount or
    // customer gives a new one.
    const QByteArray fingerprint = QCryptographicHash::hash(QByteArray::fromStdString(body.dump()),
                                                            QCryptographicHash::Sha256);
    body["forDate"] = std::move(date);
    QPointer<CartController> self(this);
    // Ends the doubt in one step: the stored row, the key, the fingerprint, the kept body and the
    // flag. They describe one sale together, and clearing just some of them would let a later sale
    // pass for this one. It uses the controller, so it may run only while self still holds.
    auto endDoubt = [this] {
        forgetDoubt();
        m_orderKey.clear();
        m_orderFingerprint.clear();
        m_orderInDoubtBody = nullptr;
        setOrderInDoubt(false);
    };
    BaseResponse r;
    bool known = false; // r holds the order found on the server
    if (orderInDoubt()) {
        // The last create may have reached the server: it is looked up before anything is sent again.
        const auto found = co_await lookUpSentOrder(m_orderInDoubtBody);
        if (!self)
            co_return cartresp::failure(QString());
        // The list could not be read in full, so nothing is known about the first attempt. The
        // doubt is left as it is, and the next tap starts with the look-up again.
        if (!found)
            co_return cartresp::failure(localText("order_unconfirmed"));
        const bool sameSale = fingerprint == m_orderFingerprint;
        if (found->match == orderreconcile::Match::Found) {
            // The first sale is on the server but the cart has changed since. Sending the changed
            // cart now would bill the common part twice, so the cashier is told the bill's number.
            // The doubt ends here, and another tap sends the cart as a sale of its own.
            if (!sameSale) {
                const QString bill = orderjson::safeString(found->order, "billNo");
                endDoubt();
                co_return cartresp::failure(localText("order_found_changed").arg(bill));
            }
            // The order found stands in for the reply that was lost. With known set, the send
            // below is skipped and the stock and held cart are settled as after a normal create.
            r = cartresp::success(QStringLiteral("Order created successfully"), found->order);
            known = true;
        } else if (found->match == orderreconcile::Match::Undecided) {
            // Several orders on the server look like this sale, so the code cannot tell. The
            // cashier decides; a "no" keeps the doubt, and the next tap looks again.
            setConfirmationQuestion(localText("order_check_confirm"));
            const bool again = co_await qCoro(this, &CartController::confirmationAnswered);
            if (!self)
                co_return cartresp::failure(QString());
            setConfirmationQuestion({});
            if (!again)
                co_return cartresp::failure(localText("order_not_sent_again"));
        }
        // Not on the server: the same sale goes again with its first date; a changed cart is a new sale.
        if (!known && sameSale)
            body["forDate"] = m_orderInDoubtBody["forDate"];
        else if (!known)
            endDoubt();
    }
    // A repeat of the same sale keeps its key, so the server can recognise it. A new key is made
    // when none is held, which is the state endDoubt leaves behind, or when the body no longer
    // matches the one the key was made for.
    if (m_orderKey.isEmpty() || fingerprint != m_orderFingerprint) {
        m_orderKey = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        m_orderFingerprint = fingerprint;
    }
    if (!known) {
        // Kept in the store file before it is sent: an app that ends meanwhile looks it up at its next start.
        keepDoubt(body);
        // Handed over directly before the create, with no wait in between, so that no other
        // request of this thread can slip in and take the key.
        BaseService::setNextIdempotencyKey(m_orderKey);
        r = co_await OrderRepo().createOrder(body);
        // The controller went away during the request. The reply is passed on without touching a
        // member; the row written by keepDoubt stays, and a later run looks the sale up.
        if (!self)
            co_return r;
        // A create is in doubt when the server may hold it: no answer (a drop, a time-out), a 5xx, or a
        // 2xx whose order cannot be read.
        const bool readable = r.ok() && r.data.is_object() && r.data.contains("id") && r.data["id"].is_number_integer();
        // Sorts the reply: success with a whole-number "id" is a made order, and success without
        // one is in doubt. Of the failures, a 400 is a refusal, while a 503 or no status at all is
        // in doubt.
        const bool inDoubt = r.ok() ? !readable : (!r.httpStatus || *r.httpStatus >= 500);
        if (inDoubt) {
            qWarning().noquote() << "[Order] The create's reply was lost (" + cartresp::messageOf(r)
                                        + "): looking the sale up on the server";
            // The body and the flag are set before the look-up, so that if it fails or is cut
            // short the next tap takes the look-up branch above. The body kept includes the date,
            // which a repeat sends again.
            m_orderInDoubtBody = body;
            setOrderInDoubt(true);
            const auto found = co_await lookUpSentOrder(body);
            if (!self)
                co_return cartresp::failure(QString());
            if (found && found->match == orderreconcile::Match::Found) {
                r = cartresp::success(QStringLiteral("Order created successfully"), found->order);
            } else {
                // Neither answer ends the doubt. Even when the sale is not on the server it is not
                // sent again from here: the cashier taps once more, the sale is looked up again,
                // and it goes out with the same key and the same date.
                if (!found || found->match == orderreconcile::Match::Undecided)
                    co_return cartresp::failure(localText("order_unconfirmed"));
                co_return cartresp::failure(localText("order_not_reached"));
            }
        }
    }
    if (r.ok()) {
        // The order is certain from here on, so the doubt is closed before the waits below. A
        // failure in the stock update or the held cart can then no longer bring up a look-up of a
        // finished sale.
        endDoubt();
        co_await updateStockAfterOrder(r.data);
        if (!heldId.isEmpty()) {
            // The sale stands even if the held cart cannot be deleted. The id of the restored cart
            // is cleared after the delete succeeds, so a failed delete leaves it set.
            try {
                co_await deleteHeldCartById(heldId);
                qDebug().noquote() << "[HoldCart] Hold cart " + heldId + " deleted after order creation";
                setRestoredHoldCartId({});
            } catch (const std::exception &e) {
                qWarning().noquote() << "[HoldCart] Error deleting hold cart after order creation: " << e.what();
            }
        }
        co_return r;
    }
    // An answer that refused the order ends its key.
    endDoubt();
    // A refusal without any text has nothing to show the cashier. It is thrown, and
    // createOrderButtonTap answers with its general error message.
    if (cartresp::messageOf(r).isEmpty())
        throw std::runtime_error("order reply without a message");
    co_return cartresp::failure(cartresp::messageOf(r));
}

// Writes the sale to the store file before it is sent. An older row of this controller is removed
// first, so it owns one order row at most. If the write fails the sale is still sent; what is lost
// is the look-up after a restart.
void CartController::keepDoubt(const Json &body)
{
    forgetDoubt();
    try {
        // Beside the body, the row keeps the cart in its held form and the fingerprint in hex.
        // resolveStoredDoubts needs the cart to give it back to the cashier and the fingerprint to
        // tell later whether that cart was changed.
        Json extra = Json::object();
        extra["cart"] = heldFormOfCart().toJson();
        extra["fingerprint"] = m_orderFingerprint.toHex().toStdString();
        m_orderDoubtRow = InDoubtDao(DatabaseService::database()).put(QStringLiteral("order"), body, extra);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [Order] The sale being sent could not be kept in the store file:" << e.what();
    }
}

// A row id of 0 means that nothing is stored.
void CartController::forgetDoubt()
{
    if (!m_orderDoubtRow)
        return;
    try {
        // The member is set to 0 as the id is handed over, so a delete that throws does not leave
        // the controller claiming the row. The row left in the file then no longer counts as its
        // own, and resolveStoredDoubts picks it up.
        InDoubtDao(DatabaseService::database()).remove(std::exchange(m_orderDoubtRow, 0));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [Order] The sale's doubt could not be cleared from the store file:" << e.what();
    }
}

// Settles the sales and tickets that an earlier run sent without learning the result. Each sale is
// looked up and ends in one of three ways: found, so its row goes and the order is stored locally;
// absent, so its cart comes back or is parked; or unchecked, so it stays in doubt. The tickets
// follow.
QCoro::Task<> CartController::resolveStoredDoubts()
{
    if (m_resolvingStored || !DatabaseService::isDatabaseInitialized())
        co_return;
    std::vector<InDoubtCreate> rows;
    try {
        rows = InDoubtDao(DatabaseService::database()).ofKind(QStringLiteral("order"));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [Order] The sales in doubt could not be read:" << e.what();
        co_return;
    }
    // The one this run is sending or has in doubt is its own.
    std::erase_if(rows, [this](const InDoubtCreate &r) { return r.id == m_orderDoubtRow; });
    std::vector<InDoubtCreate> tickets;
    // Failing to read the tickets does not stop the sales from being settled: the list stays empty
    // and the work goes on. Failing to read the sales, above, ends the call.
    try {
        tickets = InDoubtDao(DatabaseService::database()).ofKind(QStringLiteral("kot"));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [KOT] The tickets in doubt could not be read:" << e.what();
    }
    std::erase_if(tickets, [this](const InDoubtCreate &r) { return r.id == m_kotDoubtRow; });
    if (rows.empty() && tickets.empty())
        co_return;
    QPointer<CartController> self(this);
    // Set before the first wait, so a second call made while the look-ups run returns at the check
    // at the top instead of handling the same rows twice.
    m_resolvingStored = true;
    setStoredDoubtNotice({});
    try {
        for (const InDoubtCreate &row : rows) {
            qInfo().noquote() << QStringLiteral("[Order] A sale from an earlier run is in doubt (#%1): looking it up").arg(row.id);
            const auto found = co_await lookUpSentOrder(row.body);
            if (!self)
                co_return;
            // A row whose cart is missing or unreadable is still looked up and reported; there is
            // simply no cart to give back.
            std::optional<HoldCart> held;
            try {
                if (row.extra.is_object() && row.extra.contains("cart"))
                    held = HoldCart::fromJson(row.extra["cart"]);
            } catch (const std::exception &e) {
                qWarning().noquote() << "⚠️ [Order] The cart of the sale in doubt cannot be read:" << e.what();
            }
            // Takes the row out of the store file. If that fails the row stays, and the sale is
            // looked up once more on a later call.
            auto drop = [&] {
                try {
                    InDoubtDao(DatabaseService::database()).remove(row.id);
                } catch (const std::exception &e) {
                    qWarning().noquote() << "⚠️ [Order] The sale's doubt could not be cleared:" << e.what();
                }
            };
            if (found && found->match == orderreconcile::Match::Found) {
                drop();
                try {
                    // The order exists on the server, so its copy goes into the local store and
                    // the cart is not restored. A failed local save is logged and the cashier is
                    // still told the bill's number.
                    DatabaseService::localOrderRepository().saveOrder(mirror::OrderModel::fromJson(found->order, true));
                } catch (const std::exception &e) {
                    qWarning().noquote() << "❌ Local order save failed for the order found on the server:" << e.what();
                }
                const QString bill = orderjson::safeString(found->order, "billNo");
                setStoredDoubtNotice(localText("order_doubt_found").arg(bill));
                ToastBus::show(storedDoubtNotice());
                continue;
            }
            const bool absent = found && found->match == orderreconcile::Match::NotFound;
            // The cart comes back where the cashier sells, when that is free; else an absent sale is parked and
            // one not yet decided stays in the store file for the next look-up.
            const bool intoCart = held && m_cartItems.isEmpty() && !orderInDoubt() && !isEditMode();
            // The target is judged for each row in turn. Once one sale has filled the cart, the
            // next finds it taken, so an absent one goes to the hold list and an undecided one
            // stays in the store file.
            if (held && intoCart) {
                co_await restoreCart(*held);
                if (!self)
                    co_return;
            }
            if (absent) {
                drop();
                // The sale is not on the server and the cart is in use, so the stored cart is
                // added to the held carts, where the cashier can restore it. The hold list is
                // read, extended and written back as a whole, and its count is refreshed.
                if (held && !intoCart) {
                    QList<Json> list = readHoldList();
                    list << held->toJson();
                    writeHoldList(list);
                    getHoldCartCount();
                }
                setStoredDoubtNotice(localText(intoCart ? "order_doubt_absent" : "order_doubt_absent_held"));
            } else if (intoCart) {
                // Looked up again before the cart is sent again.
                m_orderInDoubtBody = row.body;
                // The controller adopts the row as its own. From now on createOrder looks this
                // sale up before sending it, and settling it deletes the row. A later call of this
                // function skips it.
                m_orderDoubtRow = row.id;
                // A row without a fingerprint gives an empty array, which equals no hash, so the
                // restored cart would then be treated as a changed one.
                m_orderFingerprint = QByteArray::fromHex(QByteArray::fromStdString(row.extra.value("fingerprint", std::string())));
                m_orderKey = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
                setOrderInDoubt(true);
                setStoredDoubtNotice(localText("order_doubt_unchecked"));
            } else {
                setStoredDoubtNotice(localText("order_doubt_pending"));
            }
            ToastBus::show(storedDoubtNotice());
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [Order] The sales in doubt could not be resolved:" << e.what();
    }
    // Tickets an earlier run left in doubt: found or absent, the cashier is told (the kitchen has it, or it
    // is to be sent again); not decided, the row stays for the next look-up.
    for (const InDoubtCreate &row : tickets) {
        const QSet<qint64> none; // named: no braced temporary in a co_await expression (GCC 12)
        // No list of known tickets survives from the earlier run, so the match rests on the
        // ticket's content and on the time its row was written.
        const auto found = co_await lookUpSentKot(row.body, row.createdAt, none);
        if (!self)
            co_return;
        const QString name = orderjson::safeString(row.body, "tableName");
        // The message names the table by its name, or by its number when the ticket was stored
        // without a name.
        const QString table = name.isEmpty() ? QString::number(json::lenient::toInt(row.body, "tableNo")) : name;
        if (!found || found->match == orderreconcile::Match::Undecided) {
            ToastBus::show(localText("kot_doubt_pending").arg(table));
            continue;
        }
        try {
            InDoubtDao(DatabaseService::database()).remove(row.id);
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ [KOT] The ticket's doubt could not be cleared:" << e.what();
        }
        ToastBus::show(localText(found->match == orderreconcile::Match::Found ? "kot_doubt_found" : "kot_doubt_absent")
                           .arg(table));
    }
    m_resolvingStored = false;
}

// Asks the server's order list whether a sale that was sent is there. An empty result means "could
// not check" and must not be read as "absent". A filled one holds Found with the order, NotFound,
// or Undecided when several orders fit.
QCoro::Task<std::optional<orderreconcile::Result>> CartController::lookUpSentOrder(Json body)
{
    QPointer<CartController> self(this);
    setOrderConfirming(true);
    ToastBus::show(localText("order_confirming"));
    std::optional<orderreconcile::Result> out;
    // The window (the sale's day and type) is read page by page until it is covered; a page that cannot be
    // read, or a window longer than the pages read, leaves the sale unchecked (never absent).
    constexpr int kMaxPages = 100;
    orderreconcile::Result all;
    // Holds the ids already counted. The list can shift while it is read, and the same order may
    // then appear on two pages.
    QSet<QString> seen;
    bool complete = false;
    try {
        // The loop head tests self because selectedStoreId() below needs the controller, which may
        // have been destroyed while the previous page was awaited.
        for (int page = 1; page <= kMaxPages && self; ++page) {
            QVariantMap query = orderreconcile::listQuery(body, selectedStoreId());
            query.insert(QStringLiteral("page"), page);
            const HttpResponse reply = co_await BaseService().getData(ApiRoutes::getOrderDateWise, true, query);
            const Json answer = reply.body();
            const auto read = orderreconcile::readPage(body, answer, page, query.value(QStringLiteral("pageSize")).toInt());
            if (!read) {
                qWarning().noquote() << QStringLiteral("[Order] The order list could not be read (page %1)").arg(page);
                break;
            }
            // Sales made meanwhile move records to later pages: each record counts once.
            for (const Json &m : read->matches) {
                // The id is compared in its JSON text, so it may be a number or a string.
                const QString id = QString::fromStdString(m.value("id", Json(nullptr)).dump());
                if (seen.contains(id))
                    continue;
                seen.insert(id);
                // The first match is kept and later ones just raise the count. That is enough,
                // because the order is used only when exactly one was found.
                if (++all.candidates == 1)
                    all.order = m;
            }
            if (read->last) {
                complete = true;
                break;
            }
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "[Order] The order list could not be read: " << e.what();
    }
    // A verdict is given only when the last page was reached. One match is Found, none is
    // NotFound, and two or more are Undecided; then the kept order is dropped so that no caller
    // takes the first match for the right one.
    if (complete) {
        all.match = all.candidates == 1 ? orderreconcile::Match::Found
                    : all.candidates == 0 ? orderreconcile::Match::NotFound
                                          : orderreconcile::Match::Undecided;
        if (all.match != orderreconcile::Match::Found)
            all.order = nullptr;
        // Read as a create's reply, which names the order's id "orderId" too.
        if (all.match == orderreconcile::Match::Found
            && (!all.order.contains("orderId") || !all.order["orderId"].is_number_integer()))
            all.order["orderId"] = all.order["id"];
        // Without this assignment out stays empty, which is how an incomplete reading reaches the
        // caller.
        out = all;
    } else if (self) {
        qWarning().noquote() << "[Order] The look-up could not cover the sale's day: not checked";
    }
    if (self)
        setOrderConfirming(false);
    if (out)
        qDebug().noquote() << QStringLiteral("[Order] Look-up of the sale in doubt: %1 candidate(s)").arg(out->candidates);
    co_return out;
}

// Chooses the print job: 0 prints the bill, 1 a kitchen ticket from the order in hand, 2 a kitchen
// ticket by the order's id, and 3 nothing. The jobs run detached and the order is passed by value,
// so the cart may be cleared while they are still printing.
QCoro::Task<> CartController::handlePrinting(OrderModel order, int printMode)
{
    logPerformance(QStringLiteral("Printing Started for Type: %1").arg(printMode));
    auto *printer = Registry::instance().tryFind<PrinterController>();
    if (!printer) {
        qWarning().noquote() << "❌ Print failed: no printer controller";
        co_return;
    }
    // Printing runs on while the sale goes on; a print failure never fails the order.
    switch (printMode) {
    case 0:
        startDetached(printer->printOrder(order), this);
        break;
    case 1:
        startDetached(printer->startPrintingKotWithOrder(order), this);
        break;
    case 2:
        startDetached(printer->startPrintKOTbyOrderId(order.id.value_or(0)), this);
        break;
    case 3:
        qDebug().noquote() << "No Print Requested";
        break;
    default:
        qWarning().noquote() << "⚠️ Unknown print mode";
        break;
    }
    co_return;
}

// Brings the screens back to their starting state after a sale. The cart's leftovers are reset
// first, then the lists are read again side by side, in no fixed order. The function does not wait
// for them, so returning means that the reloads have started, not that they are done.
QCoro::Task<> CartController::refreshAppData(bool isFromCartPage, bool hasCustomer)
{
    logPerformance(QStringLiteral("Refreshing App Data..."));
    auto *inv = Registry::instance().tryFind<InventoryController>();
    if (inv)
        inv->setSelectedCategoryId(0);
    m_extraCharges.clear();
    m_cartProducts.clear();
    m_selectedKotIds.clear();
    setGrandTotal(0);
    setAssignedStaffName({});
    setAssignedStaffId(0);
    // An empty table stands for none selected. Without this the next sale would still be built as
    // a bill for the table just settled.
    setSelectedTable(BulkTables{});
    if (auto *orders = Registry::instance().tryFind<OrderController>()) {
        // The order type and both page numbers are put back before the lists are requested.
        orders->setSelectedOrderTypeIndex(0);
        orders->setCurrentPage(1);
        orders->setOnlineCurrentPage(1);
        startDetached(orders->getTodayProductSaleData(), this);
        startDetached(orders->getOrders(), this);
        startDetached(orders->getOnlineOrders(), this);
        startDetached(orders->getOrdersDateWiseBillingAndOnlineTotal(), this);
        startDetached(orders->getSelectedPeriodData(std::nullopt, std::nullopt), this);
    }
    if (inv) {
        startDetached(inv->getProductList(false, 1), this);
        startDetached(inv->reloadStoreTables(), this);
    }
    if (auto *home = Registry::instance().tryFind<HomeController>())
        startDetached(home->getHomeData(), this);
    startDetached(getKotList(), this);
    // The customer list is read again only when the sale named a customer, since a sale without
    // one cannot have added or changed any.
    if (hasCustomer)
        if (auto *customers = Registry::instance().tryFind<CustomerController>())
            customers->getCustomerList();
    // The extra charges were cleared above, so the cart page has the store's automatic charges
    // applied again for the next sale.
    if (isFromCartPage)
        startDetached(applyAutoChargesOnInit(), this);
    co_return;
}

// Runs after the server accepted the order and walks the steps in a fixed order: message,
// printing, clearing the cart, leaving edit mode, showing the invoice, reloading. The flags come
// as parameters because the state they were read from is reset on the way.
QCoro::Task<> CartController::handleOrderSuccess(bool isFromCartPage, bool wasEditMode, bool hasCustomer,
                                                 BaseResponse response, int printMode)
{
    QPointer<CartController> self(this);
    QElapsedTimer total;
    total.start();
    logPerformance(QStringLiteral("_handleOrderSuccess STARTED"));
    ToastBus::show(cartresp::messageOf(response));
    playAudioSafely(QStringLiteral("sound/printer_sound.wav"), 1.0);
    // Everything after this works from the reply, not from the cart, which is cleared two steps
    // further on.
    const OrderModel order = OrderModel::fromJson(response.data, true);
    co_await handlePrinting(order, printMode);
    co_await clearCart();
    // The loading indicator goes before the invoice is shown, as the wait below lasts until the
    // cashier closes it.
    Utils::hideLoading();
    if (!isFromCartPage && !wasEditMode)
        Q_EMIT tablePageLeaveRequested();
    setIsEditMode(false);
    // The order button is free again before the invoice opens; it was disabled for the whole
    // request.
    setIsOrderButtonEnabled(true);
    // The reloads wait for the invoice to close (its view reads the order, not the lists).
    try {
        // An error in the invoice view is logged and the reloads still run: the order is made, and
        // the lists have to show it.
        co_await showInvoice(response.data, wasEditMode);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error in invoice dialog: " << e.what();
    }
    // The wait for the invoice can outlast the controller, and refreshAppData works on its
    // members.
    if (!self)
        co_return;
    try {
        co_await refreshAppData(isFromCartPage, hasCustomer);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error refreshing app data: " << e.what();
    }
    logPerformance(QStringLiteral("_handleOrderSuccess COMPLETED - Total: %1ms").arg(total.elapsed()));
}

QCoro::Task<> CartController::createOrderButtonTap(bool isFromCartPage, int printMode)
{
    // A second tap while a request is out sends nothing.
    if (!isOrderButtonEnabled())
        co_return;
    QElapsedTimer total;
    total.start();
    logSystemInfo();
    logPerformance(QStringLiteral("createOrderButtonTap STARTED"));
    // The permission asked for depends on the kind of sale, so a cashier may be allowed plain
    // orders and still be refused a delivery bill.
    if (!Utils::checkForPermission(orderPermissionModule(), QStringLiteral("add"))) {
        ToastBus::show(QStringLiteral("Permission Denied"));
        logPerformance(QStringLiteral("createOrderButtonTap ENDED (Permission Denied) - Total: %1ms").arg(total.elapsed()));
        co_return;
    }
    if (auto *invoice = Registry::instance().tryFind<InvoiceController>())
        invoice->setIsPinVerified(false);
    // A quick check before the loading indicator appears. It looks at the untrimmed fields, so a
    // name made of spaces passes here; for a new order createOrder trims the fields and refuses
    // it.
    if (amountCollected() == 0 && customerMobileController().isEmpty() && customerNameController().isEmpty()) {
        ToastBus::show(localText("enter_customer_details"));
        logPerformance(QStringLiteral("createOrderButtonTap ENDED (Validation Failed) - Total: %1ms").arg(total.elapsed()));
        co_return;
    }
    // This is the lock that the first line of the function tests. From here on each way out has to
    // open it again: the refused reply and the exception do so below, and success does so in
    // handleOrderSuccess.
    setIsOrderButtonEnabled(false);
    Utils::showLoading();
    // Both are read now because handleOrderSuccess clears the cart and leaves edit mode, and the
    // code after it still needs to know what this sale was.
    const bool wasEditMode = isEditMode();
    const bool hasCustomer = !customerNameController().trimmed().isEmpty() || !customerMobileController().trimmed().isEmpty();
    // A new order takes the time of the tap unless the cashier picked a date or time.
    if (!wasEditMode && !orderDatePicked()) {
        const QDateTime now = Clock::get().now();
        setSelectedDate(now);
        setOrderDate(now);
    }
    try {
        QElapsedTimer api;
        api.start();
        // (two awaits in one conditional expression miscompile with GCC 12)
        BaseResponse r;
        if (wasEditMode)
            r = co_await editOrder();
        else
            r = co_await createOrder();
        logPerformance(QStringLiteral("API Call (%1): %2ms").arg(wasEditMode ? "Edit" : "Create").arg(api.elapsed()));
        // A refused or unconfirmed sale leaves the cart as it is, so the cashier can correct it or
        // tap again.
        if (!r.ok()) {
            Utils::hideLoading();
            setIsOrderButtonEnabled(true);
            ToastBus::show(cartresp::messageOf(r));
            logPerformance(QStringLiteral("createOrderButtonTap ENDED (API Failed) - Total: %1ms").arg(total.elapsed()));
            co_return;
        }
        // Returns after the invoice was closed and the reloads were started, so the local copy
        // below is written at that point.
        co_await handleOrderSuccess(isFromCartPage, wasEditMode, hasCustomer, r, printMode);
        // The server holds the order now: a failed local copy is logged, never reported as a failed sale.
        try {
            // An edit's reply names the order "id" (editOrder kept it already), a new order's "orderId".
            DatabaseService::localOrderRepository().saveOrder(
                mirror::OrderModel::fromJson(r.data, !wasEditMode || (r.data.is_object() && r.data.contains("orderId"))));
            qDebug().noquote() << "✅ Order saved to local DB immediately: " << json::lenient::toInt(r.data, "id");
        } catch (const std::exception &e) {
            if (wasEditMode)
                qWarning().noquote() << QStringLiteral("⚠️ Error saving edited order to local DB: ") + QString::fromUtf8(e.what());
            else
                qWarning().noquote() << "❌ Local order save failed after the server accepted the order:" << e.what();
            ErrorLogger::logError(QStringLiteral("Local order save failed: ") + QString::fromUtf8(e.what()), {},
                                  QStringLiteral("createOrderButtonTap"));
        }
        logPerformance(QStringLiteral("createOrderButtonTap COMPLETED - Total: %1ms").arg(total.elapsed()));
    } catch (const std::exception &e) {
        // Reached for errors that are not an answer of the server, such as a refusal without text
        // that createOrder throws. A sale marked in doubt stays so, and the next tap looks it up.
        Utils::hideLoading();
        setIsOrderButtonEnabled(true);
        ToastBus::show(QStringLiteral("Something went wrong!"));
        qWarning().noquote() << "❌ Order road failed:" << e.what();
        logPerformance(QStringLiteral("createOrderButtonTap ENDED (Exception) - Total: %1ms").arg(total.elapsed()));
    }
}

// The edit body carries no line names, and the reply's lines may come back as they were sent: a line
// without a name takes it from the order being edited (the same order product), else from the cart's line
// of the same product and variant, so the bill and the invoice name every line.
void CartController::nameEditedLines(Json &order) const
{
    // A reply without a list of order products is left as it came.
    if (!order.is_object() || !order.contains("orderProducts") || !order["orderProducts"].is_array())
        return;
    // Ids come as numbers or as text, so 17 and "17" must compare equal. Anything else gives no
    // id, which in turn equals another missing id: that is how a line without a variant matches a
    // cart line without one.
    const auto idOf = [](const Json &v) -> std::optional<qint64> {
        if (v.is_number_integer())
            return v.get<qint64>();
        if (v.is_string()) {
            bool ok = false;
            const qint64 n = json::qs(v.get<std::string>()).toLongLong(&ok);
            return ok ? std::optional<qint64>(n) : std::nullopt;
        }
        return std::nullopt;
    };
    // The names come from the order as it was before the edit, so editOrder has to call this
    // before it lets go of m_orderBeingEdited.
    const QList<OrderProduct> before =
        m_orderBeingEdited ? m_orderBeingEdited->orderProducts.value_or(QList<OrderProduct>{}) : QList<OrderProduct>{};
    for (Json &line : order["orderProducts"]) {
        if (!line.is_object())
            continue;
        const Json name = line.value("productName", Json());
        // A name the server sent is kept, and only missing or empty ones are filled in.
        if (name.is_string() && !name.get<std::string>().empty())
            continue;
        const std::optional<qint64> id = idOf(line.value("id", Json()));
        const std::optional<qint64> product = idOf(line.value("productId", Json()));
        const std::optional<qint64> variant = idOf(line.value("variantId", Json()));
        QString found, variantName;
        for (const OrderProduct &p : before)
            if (id && p.id == id && p.productNameRaw) {
                found = *p.productNameRaw;
                variantName = p.variantName.value_or(QString());
            }
        // The way for lines added during the edit, which the earlier order does not know. Product
        // and variant must both agree; otherwise the large size of a dish could take the name of
        // the small one.
        if (found.isEmpty())
            for (const Cart &l : m_cartItems)
                if (l.product.id == product && (l.variant ? l.variant->id : std::nullopt) == variant) {
                    found = l.product.name.value_or(QString());
                    variantName = l.variant ? l.variant->name.value_or(QString()) : QString();
                    break;
                }
        // With no match in either place the line stays without a name rather than getting a
        // guessed one.
        if (found.isEmpty())
            continue;
        line["productName"] = json::ss(found);
        // The variant's name is added when the reply has none as text; one that the server sent is
        // not replaced.
        if (!variantName.isEmpty() && !line.value("variantName", Json()).is_string())
            line["variantName"] = json::ss(variantName);
    }
}

// Sends the changed order and makes sure of the result. If the reply is lost the order is read
// back and compared with what was sent, which works without a key because the order already has an
// id. On success the names, the stock and the local copy are brought up to date.
QCoro::Task<BaseResponse> CartController::editOrder()
{
    // A negative total is refused here in any case, while createOrder lets it pass against a
    // customer's credit.
    if (grandTotal() < 0)
        co_return cartresp::failure(localText("gr_tot_neg"));
    if (!co_await checkForAmountCollected())
        co_return cartresp::failure(LocalString::instance().text(QStringLiteral("Amount Collected is Invalid")));
    // An edit keeps the order's own date unless the cashier picked another.
    if (orderDatePicked()) {
        // The date fields are used when the cashier touched them. Otherwise the date that
        // fillFromOrder took from the order stays in place.
        if (const auto d = parseOrderDate(orderDateController(), orderTimeController())) {
            setSelectedDate(*d);
            setOrderDate(*d);
            qDebug().noquote() << "Formatted Date and Time: " + d->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        } else {
            qDebug().noquote() << "❌ Could not parse date: " + orderDateController() + QLatin1Char(' ') + orderTimeController();
        }
    }
    // A line's unit id is the store unit of its name: the units are read before the body (in the first
    // session nothing may have loaded them yet).
    QPointer<CartController> self(this);
    // Without the units, buildEditBody would find no unit by name and send null as the unit id of
    // each line.
    if (UnitHelper::storeUnits().isEmpty())
        if (auto *inv = Registry::instance().tryFind<InventoryController>())
            co_await inv->getUnitList();
    if (!self)
        co_return cartresp::failure(QStringLiteral("Something went wrong!"));
    // Kept unchanged after it is sent, because the comparison with the stored order further down
    // needs exactly what went out.
    const Json body = buildEditBody();
    qDebug().noquote() << "editOrder body: " + json::dumpText(body);
    BaseResponse r;
    bool inDoubt = false;
    try {
        r = co_await cartSend(BaseService().postData(body, ApiRoutes::editOrder, true));
        // No answer (a drop, a time-out) or a 5xx: the server may have saved the edit.
        inDoubt = !r.ok() && (!r.httpStatus || *r.httpStatus >= 500);
    } catch (const std::exception &e) {
        // The server reported success but the body could not be used. The edit may be saved, so
        // this is treated like a lost reply and not like a refusal.
        qWarning().noquote() << "[Order] The edit's reply cannot be read:" << e.what();
        inDoubt = true;
    }
    if (!self)
        co_return cartresp::failure(QString());
    if (inDoubt) {
        // The order is read back: the edit is saved when the server's order is the edited one.
        const qint64 id = json::lenient::toInt(body, "orderId");
        std::optional<Json> stored;
        try {
            const BaseResponse again = co_await OrderRepo().getOrderById(id);
            if (again.ok() && again.data.is_object())
                stored = again.data;
        } catch (const std::exception &e) {
            qWarning().noquote() << "[Order] The edited order could not be read back:" << e.what();
        }
        if (!self)
            co_return cartresp::failure(QString());
        // The order could not be read, so it is unknown whether the edit was saved. The order
        // stays open in edit mode and the cashier can send it again.
        if (!stored)
            co_return cartresp::failure(localText("edit_unconfirmed"));
        // The server's order differs from the edit, so the edit is reported as not arrived. When
        // they agree, the stored order takes the place of the lost reply and the normal path goes
        // on.
        if (!orderreconcile::sameEdit(body, *stored))
            co_return cartresp::failure(localText("edit_not_reached"));
        qInfo().noquote() << "[Order] The edit whose reply was lost is on the server";
        r = cartresp::success(QStringLiteral("Order updated successfully"), *stored);
    }
    // Anything that counts as ok but is not accepted is turned into a plain failure with its
    // message, so that the stock and the local copy below are not touched for it.
    if (r.ok() && !cartresp::accepted(r))
        r = cartresp::failure(cartresp::messageOf(r));
    if (r.ok())
        nameEditedLines(r.data);
    if (r.ok()) {
        try {
            // The stock moves by the difference between the order before the edit and the cart
            // now, so the old order must still be held. An error here is logged and the edit
            // stands, since the server has already saved it.
            co_await StockManager::updateStockAfterOrderEdit(stockLines(), m_orderBeingEdited, tableOrderId());
            co_await StockManager::updateAddonStockAfterOrderEdit(stockLines(), m_orderBeingEdited, tableOrderId());
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Stock after edit:" << e.what();
        }
        // Released after the names and the stock have used it, and only when the edit succeeded; a
        // failed edit keeps it for the next attempt.
        m_orderBeingEdited.reset();
        setAssignedStaffName({});
        setAssignedStaffId(0);
        // The edit's reply names the order "id": read without the creation flag.
        if (r.data.is_object()) {
            try {
                DatabaseService::localOrderRepository().saveOrder(mirror::OrderModel::fromJson(r.data, false));
            } catch (const std::exception &e) {
                qWarning().noquote() << QStringLiteral("⚠️ Error saving edited order to local DB: ") + QString::fromUtf8(e.what());
            }
        }
    }
    co_return r;
}

// An empty result covers both a refusal by the server and a failed request; the reason goes no
// further than the log. The loading indicator is hidden on both ways because the exception is
// caught before that line.
QCoro::Task<std::optional<OrderModel>> CartController::getOrderByOrderId(qint64 orderId)
{
    Utils::showLoading();
    std::optional<OrderModel> out;
    try {
        const BaseResponse r = co_await OrderRepo().getOrderById(orderId);
        if (r.ok())
            out = OrderModel::fromJson(r.data);
    } catch (const std::exception &e) {
        qWarning().noquote() << "error " << e.what();
    }
    Utils::hideLoading();
    co_return out;
}

// Looks in the products already loaded and asks the server just for the rest, so an answer from
// the list is as old as that list. A refusal, an error and an unknown product all give an empty
// result.
QCoro::Task<std::optional<Product>> CartController::getProductFromApi(qint64 productId)
{
    if (auto *inv = Registry::instance().tryFind<InventoryController>()) {
        for (const Product &p : inv->products())
            if (p.id && *p.id == productId)
                co_return p;
    }
    try {
        const BaseResponse r = co_await InventoryRepo().getProductById(productId);
        if (r.ok() && r.data.is_object())
            co_return Product::fromJson(r.data);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Product lookup failed:" << e.what();
    }
    co_return std::nullopt;
}

QCoro::Task<> CartController::createAppointmentOrder(QString appointmentId, QString amountCollectedText,
                                                     QStringList attachmentUrls)
{
    qDebug().noquote() << "Creating booking order";
    const QString heldId = restoredHoldCartId();
    // The same rule as in createOrder: a negative total passes only against a customer's credit.
    if (grandTotal() < 0 && dueAmount() >= 0) {
        ToastBus::show(localText("gr_tot_neg"));
        co_return;
    }
    const QString name = customerNameController().trimmed();
    const QString mobile = customerMobileController().trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    QString refusal;
    // The first broken rule is the one reported. The length is tested before the digits, so
    // "12345" is told it is too short for a mobile number, "98765abc12" that it has to be digits,
    // and "0123456789" that it cannot start with 0.
    if (name.isEmpty())
        refusal = QStringLiteral("Customer name is required");
    else if (name.size() < 2)
        refusal = QStringLiteral("Customer name must be at least 2 characters");
    else if (mobile.isEmpty())
        refusal = QStringLiteral("Customer mobile is required");
    else if (mobile.size() != 10)
        refusal = QStringLiteral("Please enter a valid 10-digit mobile number");
    else if (!digits.match(mobile).hasMatch())
        refusal = QStringLiteral("Mobile number must contain only digits");
    else if (mobile.startsWith(QLatin1Char('0')))
        refusal = QStringLiteral("Mobile number cannot start with 0");
    if (!refusal.isEmpty()) {
        ToastBus::show(refusal);
        co_return;
    }
    Utils::showLoading();
    try {
        const Json body = buildAppointmentBody(appointmentId, amountCollectedText, attachmentUrls);
        const BaseResponse r = co_await cartSend(BaseService().postData(body, ApiRoutes::createOrderFromAppointment, true));
        Utils::hideLoading();
        // Besides a refusal, a lost reply that comes back as a failed envelope ends here. The cart
        // stays as it is and the cashier sees the message, or a general one when there is none.
        if (!cartresp::accepted(r)) {
            const QString said = cartresp::messageOf(r);
            ToastBus::show(said.isEmpty() ? localText("appt_order_failed") : said);
            co_return;
        }
        // The appointment reply names the order "id" only; the order readers of a created order read "orderId".
        Json made = r.data;
        if (made.is_object() && !made.contains("orderId") && made.contains("id"))
            made["orderId"] = made["id"];
        // Needs the cart lines, so it comes before the cart is cleared further down.
        co_await updateStockAfterOrder(made);
        if (!heldId.isEmpty()) {
            try {
                co_await deleteHeldCartById(heldId);
                qDebug().noquote() << "[HoldCart] ✅ Hold cart " + heldId + " deleted after appointment order creation";
                setRestoredHoldCartId({});
            } catch (const std::exception &e) {
                qWarning().noquote() << "[HoldCart] ⚠️ Error deleting hold cart after appointment order creation: "
                                        + QString::fromUtf8(e.what());
            }
        }
        const QString said = cartresp::messageOf(r);
        ToastBus::show(said.isEmpty() ? localText("appt_order_created") : said);
        const bool hasCustomer = !name.isEmpty() || !mobile.isEmpty();
        // Started before the resets below. The task awaits nothing itself, so its local save and
        // the start of the reloads are done when this line returns; only the work it started runs
        // on.
        startDetached(performAppointmentBackgroundTasks(made, hasCustomer), this);
        m_selectedKotIds.clear();
        setGrandTotal(0);
        m_extraCharges.clear();
        m_paymentSplit.clear();
        setAssignedStaffName({});
        setAssignedStaffId(0);
        m_cartProducts.clear();
        // Cleared before the invoice shows: the booking screen reads an empty cart as the order made.
        QPointer<CartController> self(this);
        co_await clearCart();
        if (!self)
            co_return;
        // Waits until the invoice is closed when a screen shows it, and the home figures are read
        // again after that.
        co_await showInvoice(made, false);
        qDebug().noquote() << "ℹ️ Returned from Invoice Settings";
        if (self)
            if (auto *home = Registry::instance().tryFind<HomeController>())
                co_await home->getHomeData();
        co_return;
    } catch (const std::exception &e) {
        Utils::hideLoading();
        qDebug().noquote() << "🔴 Error: " + QString::fromUtf8(e.what());
        ToastBus::show(localText("appt_order_error") + QString::fromUtf8(e.what()));
    }
}

// After an appointment order, without the caller waiting: the local copy, the bill when the store prints
// automatically, and the screens' data read again.
QCoro::Task<> CartController::performAppointmentBackgroundTasks(Json data, bool hasCustomer)
{
    qDebug().noquote() << "🔄 Starting Background Tasks...";
    try {
        try {
            DatabaseService::localOrderRepository().saveOrder(mirror::OrderModel::fromJson(data, true));
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Local DB Error: " + QString::fromUtf8(e.what());
            // Thrown on to the outer handler: if the local copy cannot be written, the automatic
            // print and the reloads of this task are skipped.
            throw;
        }
        auto *invoice = Registry::instance().tryFind<InvoiceController>();
        auto *printer = Registry::instance().tryFind<PrinterController>();
        // Automatic printing needs both controllers: the invoice controller for the setting and
        // the printer controller for the job. Without either, the bill is not printed here.
        const bool autoPrint = invoice && invoice->autoPrint();
        if (autoPrint && printer)
            startDetached(printer->printOrder(OrderModel::fromJson(data, true)), this);
        if (auto *orders = Registry::instance().tryFind<OrderController>()) {
            startDetached(orders->getTodayProductSaleData(), this);
            startDetached(orders->getOrders(), this);
            startDetached(orders->getOnlineOrders(), this);
            startDetached(orders->getOrdersDateWiseBillingAndOnlineTotal(), this);
        }
        if (auto *home = Registry::instance().tryFind<HomeController>())
            startDetached(home->getHomeData(), this);
        if (auto *inv = Registry::instance().tryFind<InventoryController>()) {
            startDetached(inv->getProductList(false, 1), this);
            startDetached(inv->reloadStoreTables(), this);
        }
        if (hasCustomer)
            if (auto *customers = Registry::instance().tryFind<CustomerController>())
                customers->getCustomerList();
        qDebug().noquote() << "✅ All Background Tasks Completed";
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Error in background tasks: " + QString::fromUtf8(e.what());
    }
    co_return;
}

// ---- KOTs ----------------------------------------------------------------------------------------------

QCoro::Task<BaseResponse> CartController::createKot()
{
    // A second tap while a ticket is being sent sends nothing.
    if (m_kotInFlight)
        co_return cartresp::failure(QStringLiteral("KOT already being created"));
    // Set before the first wait, so that a second tap arriving during the recalculation is already
    // turned away. It is cleared in a single place near the end, which the paths that find the
    // controller alive run through.
    m_kotInFlight = true;
    setIsCreatingKot(true);
    co_await calculateGrandTotal();
    QPointer<CartController> self(this);
    BaseResponse out;
    // An exception is kept here and thrown again at the end. The flags must be reset and the
    // totals recomputed first, and C++ does not allow co_await inside a catch block.
    std::exception_ptr error;
    // Shows the text and makes it the result, without leaving the function, so the clean-up at the
    // end still runs.
    auto refuse = [&](const QString &text) {
        ToastBus::show(text);
        out = cartresp::failure(text);
    };
    try {
        ErrorLogger::logError(QStringLiteral("Create kot called"), {}, QStringLiteral("KOT"));
        const Json number = tableField(m_selectedTable, "tableNo");
        // buildKotBody reads the table number from this field, so it has to be filled from the
        // selected table before the body is built.
        if (number.is_number_integer())
            setTableNoController(QString::number(number.get<qint64>()));
        // The number lies between 0 and 999998, as the upper bound is excluded.
        Json body = buildKotBody(QRandomGenerator::global()->bounded(999999));
        // The ticket without its random number identifies it.
        Json same = body;
        // The number is drawn anew at each call. If it stayed in the hash, a repeat of the same
        // ticket would look like a changed one.
        same.erase("kotNo");
        const QByteArray fingerprint = QCryptographicHash::hash(QByteArray::fromStdString(same.dump()), QCryptographicHash::Sha256);
        bool send = true;
        if (kotInDoubt()) {
            // The last ticket may be in the kitchen: it is looked up before anything is sent again.
            const auto found = co_await lookUpSentKot(m_kotInDoubtBody, m_kotSentAt, m_kotKnownIds);
            if (!self)
                co_return cartresp::failure(QString());
            // Nothing is sent while an earlier ticket is unsettled. The one way back to sending is
            // a look-up that reports the ticket absent.
            send = false;
            if (!found) {
                refuse(localText("kot_unconfirmed"));
            } else if (found->match == orderreconcile::Match::Found) {
                // The earlier ticket is in the kitchen. If the cart is unchanged it counts as the
                // result of this tap; if it has changed, the cashier is told, and with the doubt
                // ended the next tap sends the cart as a new ticket.
                const bool changed = fingerprint != m_kotFingerprint;
                endKotDoubt();
                if (changed)
                    refuse(localText("kot_found_changed"));
                else
                    out = co_await kotCreated(found->order);
            } else if (found->match == orderreconcile::Match::Undecided) {
                // Several tickets fit, so the cashier is asked to check. Unlike an order in the
                // same state, the doubt ends here, and the next tap sends without another look-up.
                endKotDoubt();
                refuse(localText("kot_undecided"));
            } else {
                endKotDoubt();
                send = true;
            }
        }
        if (send) {
            // Everything a look-up needs is noted before the ticket leaves: the body, the time,
            // and the ids of the tickets already known. Those ids keep an older ticket with the
            // same dishes from being taken for this one.
            m_kotInDoubtBody = body;
            m_kotFingerprint = fingerprint;
            m_kotSentAt = Clock::get().now();
            m_kotKnownIds.clear();
            for (const KOT &k : std::as_const(m_kotList))
                if (k.id)
                    m_kotKnownIds.insert(*k.id);
            // Stores the ticket in the store file first, so a run that ends during the request
            // leaves a trace for the next one.
            keepKotDoubt(body);
            std::optional<Json> reply;
            bool definite = false;
            try {
                const HttpResponse r = co_await BaseService().postData(body, ApiRoutes::createKot, true);
                reply = r.body();
            } catch (const HttpError &e) {
                // A 4xx is a refusal; no answer (a drop, a time-out) and a 5xx leave the ticket in doubt.
                definite = e.failure().hasResponse && e.failure().statusCode < 500;
                // A refusal by status code is written as a reply with "status": false, so that it
                // goes through the same branch as a refusal in the body and its message is found
                // in the same place.
                if (definite)
                    reply = Json::object({{"status", false}, {"message", json::ss(requestErrorMessage(e.failure()))}});
            }
            if (!self)
                co_return cartresp::failure(QString());
            const bool readable = reply && reply->is_object();
            const bool refused = readable && reply->contains("status") && (*reply)["status"] == false;
            // A ticket counts as made when the reply names it with a whole-number id. A success
            // without that id is neither made nor refused and falls through to the look-up.
            const bool made = readable && !refused && reply->contains("data") && (*reply)["data"].is_object()
                              && (*reply)["data"].contains("id") && (*reply)["data"]["id"].is_number_integer();
            if (made) {
                endKotDoubt();
                out = co_await kotCreated((*reply)["data"]);
            } else if (refused || definite) {
                endKotDoubt();
                const QString text = readable && reply->contains("message") && (*reply)["message"].is_string()
                                         ? json::qs((*reply)["message"].get<std::string>())
                                         : QString();
                refuse(text.isEmpty() ? localText("kot_not_created") : text);
            } else {
                qWarning().noquote() << "[KOT] The ticket's reply was lost: looking it up on the server";
                // Set before the look-up, so that if it cannot be completed the next tap starts by
                // looking again. Just the "unconfirmed" case leaves the flag standing; the others
                // end the doubt.
                setKotInDoubt(true);
                const auto found = co_await lookUpSentKot(body, m_kotSentAt, m_kotKnownIds);
                if (!self)
                    co_return cartresp::failure(QString());
                if (found && found->match == orderreconcile::Match::Found) {
                    endKotDoubt();
                    out = co_await kotCreated(found->order);
                } else if (!found) {
                    refuse(localText("kot_unconfirmed"));
                } else if (found->match == orderreconcile::Match::Undecided) {
                    endKotDoubt();
                    refuse(localText("kot_undecided"));
                } else {
                    // The ticket is not on the server, yet it is not sent again by itself. The
                    // cashier is told, and the next tap sends it as a new ticket.
                    endKotDoubt();
                    refuse(localText("kot_not_reached"));
                }
            }
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return out;
    // Reached after success, refusal and exception alike. Without it the check at the top would
    // turn away every later ticket.
    m_kotInFlight = false;
    setIsCreatingKot(false);
    co_await calculateGrandTotal();
    if (error)
        std::rethrow_exception(error);
    co_return out;
}

// The common end of a ticket that exists on the server, whether its own reply said so or a look-up
// found it. The ticket list, the tables and the products are read again detached; the cart items
// are rebuilt before the result is returned.
QCoro::Task<BaseResponse> CartController::kotCreated(Json kot)
{
    playAudioSafely(QStringLiteral("sound/printer_sound.wav"), 100);
    ErrorLogger::logError(QStringLiteral("Create kot called and now created"), {}, QStringLiteral("KOT"));
    startDetached(getKotList(), this);
    // The table board shows the new ticket's table as taken.
    if (auto *inv = Registry::instance().tryFind<InventoryController>()) {
        startDetached(inv->reloadStoreTables(), this);
        startDetached(inv->getProductList(false, 1), this);
    }
    co_await setCartItems(m_cartProducts);
    ToastBus::show(localText("kot_created"));
    co_return cartresp::success(localText("kot_created"), std::move(kot));
}

// Removes the row of an earlier ticket first, so one ticket row at most belongs to this
// controller. No cart is kept with it, unlike keepDoubt, so after a restart the cashier is told
// about the ticket but gets no cart back. Without an open database nothing is stored and the
// ticket is sent all the same.
void CartController::keepKotDoubt(const Json &body)
{
    endKotDoubt();
    try {
        if (DatabaseService::isDatabaseInitialized())
            m_kotDoubtRow = InDoubtDao(DatabaseService::database()).put(QStringLiteral("kot"), body);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [KOT] The ticket being sent could not be kept in the store file:" << e.what();
    }
}

// Clears the flag even when no row was stored. The row id is set to 0 as it is handed to the
// delete; should that fail, the row is left to resolveStoredDoubts.
void CartController::endKotDoubt()
{
    setKotInDoubt(false);
    if (!m_kotDoubtRow)
        return;
    try {
        InDoubtDao(DatabaseService::database()).remove(std::exchange(m_kotDoubtRow, 0));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [KOT] The ticket's doubt could not be cleared:" << e.what();
    }
}

// Searches the store's ticket list for a ticket whose reply was lost. As with orders, an empty
// result means "not checked". It reads at most 50 pages of 100 tickets; a longer list gives no
// verdict.
QCoro::Task<std::optional<orderreconcile::Result>> CartController::lookUpSentKot(Json body, QDateTime sentAt,
                                                                                QSet<qint64> known)
{
    QPointer<CartController> self(this);
    ToastBus::show(localText("kot_confirming"));
    constexpr int kMaxPages = 50, kPageSize = 100;
    orderreconcile::Result all;
    QSet<qint64> seen;
    try {
        for (int page = 1; page <= kMaxPages; ++page) {
            QVariantMap q;
            q.insert(QStringLiteral("pageSize"), kPageSize);
            q.insert(QStringLiteral("page"), page);
            const HttpResponse reply = co_await BaseService().getData(
                ApiRoutes::getKotList + ApiRoutes::encodeId(selectedStoreId()), true, q);
            // Each page is awaited, and selectedStoreId() of the next round needs the controller
            // alive.
            if (!self)
                co_return std::nullopt;
            const Json answer = reply.body();
            // The tickets sit two levels down, in "data" inside "data". A reply with "status":
            // false, or one without that shape, stops the search without a verdict, since a page
            // that was not seen could have held the ticket.
            const Json *data = answer.is_object() && answer.value("status", true) != false && answer.contains("data")
                                   ? &answer["data"]
                                   : nullptr;
            const Json *list = data && data->is_object() && data->contains("data") ? &(*data)["data"] : nullptr;
            if (!list || !list->is_array()) {
                qWarning().noquote() << QStringLiteral("[KOT] The ticket list could not be read (page %1)").arg(page);
                co_return std::nullopt;
            }
            for (const Json &k : *list) {
                const qint64 id = json::lenient::toInt(k, "id");
                // Passes over a ticket that was already counted on an earlier page, one that was
                // known before the send, and one whose content or time does not fit.
                if (seen.contains(id) || known.contains(id) || !orderreconcile::sameKot(body, k, sentAt))
                    continue;
                seen.insert(id);
                if (++all.candidates == 1)
                    all.order = k;
            }
            const Json *total = orderjson::find(*data, "totalPages");
            // The server's page count decides when it is given. Without it a page that is not full
            // is the last: 37 tickets end the search, 100 make it read on.
            const bool last = total && total->is_number_integer() ? page >= total->get<qint64>()
                                                                   : int(list->size()) < kPageSize;
            if (last) {
                // One match is the ticket and none means it did not arrive; with two or more the
                // kept ticket is dropped, so the caller cannot mistake the first for the right
                // one.
                all.match = all.candidates == 1 ? orderreconcile::Match::Found
                            : all.candidates == 0 ? orderreconcile::Match::NotFound
                                                  : orderreconcile::Match::Undecided;
                if (all.match != orderreconcile::Match::Found)
                    all.order = nullptr;
                qDebug().noquote() << QStringLiteral("[KOT] Look-up of the ticket in doubt: %1 candidate(s)").arg(all.candidates);
                co_return all;
            }
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "[KOT] The ticket list could not be read: " << e.what();
        co_return std::nullopt;
    }
    qWarning().noquote() << "[KOT] The ticket list is longer than the look-up reads: not checked";
    co_return std::nullopt;
}

// Changes the quantity or the remark of one item of a ticket. More of an item is checked against
// the stock, less is not, and 0 takes the item out. The ticket list held here is altered after the
// server accepts.
QCoro::Task<BaseResponse> CartController::updateKot(KOT kotIn, int index, std::optional<QString> remark,
                                                    std::optional<qint64> enteredQuantity, bool refreshTableList)
{
    // The ticket is edited as a copy; the caller's ticket changes only when the server took the change.
    KOT kot = kotIn;
    QList<KotItem> items = kot.kotItems.value_or(QList<KotItem>{});
    // Covers a ticket without items and an index from a list that has changed since it was drawn.
    if (items.isEmpty() || index < 0 || index >= items.size())
        co_return cartresp::failure(QStringLiteral("Invalid item selection"));
    auto priceOf = [](const KotItem &i) { return textNumber(i.price); };
    if (enteredQuantity && *enteredQuantity == 0) {
        items.removeAt(index);
    } else if (enteredQuantity && *enteredQuantity > 0) {
        KotItem &item = items[index];
        bool ok = false;
        // A quantity that is not a whole number reads as 0, so a positive new quantity then counts
        // as an increase and goes through the stock check.
        const qint64 oldQty = item.quantity.toLongLong(&ok);
        const qint64 newQty = *enteredQuantity;
        if (newQty < oldQty) {
            item.quantity = QString::number(newQty);
        } else if (newQty > oldQty) {
            bool okId = false;
            const qint64 pid = item.productId.toLongLong(&okId);
            std::optional<Product> product;
            if (okId)
                product = co_await getProductFromApi(pid);
            // A product that cannot be found skips the product's stock check and does not block
            // the change. The add-ons are still checked, with the figures stored on the ticket.
            if (product) {
                std::optional<Variants> variant;
                if (item.variantId) {
                    const qint64 vid = item.variantId->toLongLong(&ok);
                    for (const Variants &v : product->variantsValue())
                        if (ok && v.id && *v.id == vid)
                            variant = v;
                }
                // Both quantities are passed because the old one is already in use by this very
                // ticket; an item without a unit counts as 1.
                if (!StockManager::validateStockForEdit(*product, item.unitName, item.unit.value_or(1.0),
                                                        variant ? &*variant : nullptr, double(newQty), double(oldQty))) {
                    QString text = QStringLiteral("Stock not available for ") +
                                   product->name.value_or(QStringLiteral("Product"));
                    if (variant)
                        text += QStringLiteral(" - ") + variant->name.value_or(QStringLiteral("Variant"));
                    text = LocalString::instance().text(text);
                    ToastBus::show(text);
                    co_return cartresp::failure(text);
                }
            }
            // The item's add-ons that keep stock, with the stock the catalogue holds now.
            QList<AddOn> addOns = item.addOns;
            if (product) {
                const QList<AddOn> current = product->addons.value_or(QList<AddOn>{});
                // The ticket holds the add-on figures of the time it was made. Stock count and
                // stock keeping are taken from the catalogue, matched by id, on a copy; the
                // selected quantity stays the ticket's.
                for (AddOn &a : addOns)
                    for (const AddOn &c : current)
                        if (a.id && c.id == a.id) {
                            a.currentStockCount = c.currentStockCount;
                            a.wantToManageStock = c.wantToManageStock;
                        }
            }
            if (std::any_of(addOns.cbegin(), addOns.cend(), [](const AddOn &a) { return a.wantToManageStock; })) {
                // What the cart and the table's KOTs use, less this item's own use.
                AddonUsage usage = StockManager::calculateExistingAddonUsage(stockCheckCartOf(*this));
                AddonUsage others;
                for (qint64 id : usage.ids()) {
                    double own = 0;
                    for (const AddOn &a : addOns)
                        if (a.id == id && a.wantToManageStock)
                            own += double(oldQty) * double(a.selectedQuantity);
                    // Held at zero, so that an item using more than the total shows does not
                    // create stock for the check.
                    others.add(id, std::max(0.0, usage.value(id) - own));
                }
                const AddonVerdict verdict = StockManager::validateAddons(
                    addOns, others.ids().isEmpty() ? std::nullopt : std::optional<AddonUsage>(others), item.name,
                    double(newQty));
                if (!verdict.passed) {
                    const QString text = verdict.message.value_or(LocalString::instance().text(QStringLiteral("Addon Stock not available")));
                    ToastBus::show(text);
                    co_return cartresp::failure(text);
                }
            }
            item.quantity = QString::number(newQty);
            item.price = numText(priceOf(item));
            item.totalAmount = numText(priceOf(item) * double(newQty));
        }
    }
    if (index < items.size()) {
        KotItem &item = items[index];
        if (remark && *remark != item.remark)
            item.remark = *remark;
        bool ok = false;
        // Without an entered quantity the text field decides. A result of 0, from an empty field
        // or an item being removed, leaves the quantities below alone.
        const qint64 finalQty = enteredQuantity ? *enteredQuantity : kotEditQtyController().trimmed().toLongLong(&ok);
        if (finalQty > 0) {
            // The total is worked out again from the price and the quantity: a price of 45 and a
            // quantity of 3 give 135. A missing or unreadable price counts as 0.
            item.quantity = QString::number(finalQty);
            item.price = numText(priceOf(item));
            item.totalAmount = numText(priceOf(item) * double(finalQty));
        }
    }
    kot.kotItems = items;
    const BaseResponse r = co_await cartSend(BaseService().putData(buildKotUpdateBody(kot, selectedStoreId()), ApiRoutes::appendId(ApiRoutes::updateKot, QString::number(kot.id.value_or(0)))));
    if (cartresp::accepted(r)) {
        if (auto *inv = Registry::instance().tryFind<InventoryController>()) {
            if (refreshTableList)
                startDetached(inv->reloadStoreTables(), this);
            startDetached(inv->getProductList(true, 1), this);
        }
        // The list the cart holds follows the accepted change.
        for (KOT &k : m_kotList)
            if (k.id == kot.id)
                k = kot;
        // Tells the views that the held list was changed in place, as no reload of the ticket list
        // is started here.
        Q_EMIT kotListChanged();
        const QString text = LocalString::instance().text(QStringLiteral("KOT Updated Successfully"));
        ToastBus::show(text);
        co_return cartresp::success(text, r.data);
    }
    ToastBus::show(cartresp::messageOf(r).isEmpty() ? LocalString::instance().text(QStringLiteral("KOT UpdateFailed")) : cartresp::messageOf(r));
    co_return cartresp::failure(cartresp::messageOf(r).isEmpty() ? LocalString::instance().text(QStringLiteral("KOT Update Failed"))
                                                       : cartresp::messageOf(r));
}

// Removes a quantity of one product from a ticket on the server. The held list is not edited here;
// it is read again. The selection is cleared because a selected ticket may no longer exist after
// the delete.
QCoro::Task<BaseResponse> CartController::deleteKotById(qint64 kotId, std::optional<qint64> variantId,
                                                        qint64 productId, qint64 quantity)
{
    const BaseResponse r = co_await OrderRepo().deleteKotItems(kotId, variantId, productId, quantity);
    if (cartresp::accepted(r)) {
        startDetached(getKotList(), this);
        if (auto *inv = Registry::instance().tryFind<InventoryController>()) {
            startDetached(inv->reloadStoreTables(), this);
            startDetached(inv->getProductList(false, 1), this);
        }
        m_selectedKotIds.clear();
        ToastBus::show(localText("kot_deleted"));
        co_return cartresp::success(localText("kot_deleted"), r.data);
    }
    const QString text = localText("kot_not_deleted").toUpper();
    ToastBus::show(text);
    co_return cartresp::failure(text);
}

// Adds up the open tickets of one table, leaving out voided tickets and voided items. It looks at
// the given table alone, not at the other tables of a merged group.
double CartController::calculateTotalKot(const BulkTables &table)
{
    // A table whose bill waits for payment shows the bill's item total.
    const Json last = tableField(table, "lastOrder");
    if (last.is_object() && table.tableStatus == QLatin1String("pending"))
        return numberOf(last.value("itemTotalBeforeBillDiscount", Json(0)));
    const QList<KOT> kots = pendingKotsOf(table);
    double total = 0;
    for (const KOT &k : kots) {
        if (k.isVoid())
            continue;
        for (const KotItem &i : k.kotItems.value_or(QList<KotItem>{})) {
            if (i.isVoid)
                continue;
            // An item sold by measure is priced from its rate, other items by their stored total.
            // At 80 per unit, a measure of 0.75 and add-ons of 10 give 80 x 0.75 + 10 = 70.
            const bool measured = (i.unit || (i.unitName && !i.unitName->isEmpty())) && UnitHelper::isEditableUnit(i.unitName);
            if (measured) {
                const double perUnit = textNumber(i.pricePerUnit);
                // The price per unit is used when it is positive, else the item's price. In the
                // same way the measure falls back to the quantity when no unit value is stored.
                const double rate = perUnit > 0 ? perUnit : textNumber(i.price);
                const double measure = i.unit ? *i.unit : textNumber(i.quantity);
                total += rate * measure + textNumber(i.addOnTotal);
            } else {
                total += textNumber(i.totalAmount);
            }
        }
    }
    return total;
}

// Replaces the held tickets with the server's. A failed read empties the list rather than leaving
// old tickets standing, and the change signal and the end of loading follow in both cases, so the
// views do not wait for ever.
QCoro::Task<> CartController::getKotList()
{
    setIsKotListLoading(true);
    try {
        const KotResponse r = co_await OrderRepo().getKOTList(selectedStoreId());
        m_kotList = r.data && r.data->data ? *r.data->data : QList<KOT>{};
        if (!m_kotList.isEmpty())
            if (auto *home = Registry::instance().tryFind<HomeController>())
                home->setIsGridView(true);
    } catch (const std::exception &e) {
        m_kotList.clear();
        qWarning().noquote() << "❌ KOT list:" << e.what();
    }
    Q_EMIT kotListChanged();
    setIsKotListLoading(false);
}

// ---- loading orders and tables ----------------------------------------------------------------------------

void CartController::putLoadedOrderLine(const OrderProduct &line, const Product &product, bool forEdit)
{
    // The variant is taken from the product as it is known now. If the product no longer has it,
    // the line is loaded as a plain product.
    std::optional<Variants> variant;
    if (line.variantId)
        for (const Variants &v : product.variantsValue())
            if (v.id == line.variantId)
                variant = v;
    const QString unitName = line.unitName.value_or(QString());
    const bool measured = !unitName.trimmed().isEmpty() && UnitHelper::isEditableUnit(unitName);
    qint64 qty = 0;
    double unitValue = 1, price = 0;
    // A line sold by measure is one piece whose unit value holds the measure, and its price is for
    // the whole measure: 0.75 at 80 per unit gives quantity 1, unit value 0.75 and price 60.
    // Without a price per unit the stored price is taken as it is.
    if (measured) {
        qty = 1;
        unitValue = line.unit.value_or(1.0);
        price = line.pricePerUnit.value_or(0) > 0 ? *line.pricePerUnit * unitValue : line.price.value_or(0);
    } else {
        qty = line.quantity.value_or(0);
        // A unit value of 0 or less would make the line worthless in later sums, so it is raised
        // to 1.
        unitValue = line.unit.value_or(1.0) <= 0 ? 1.0 : line.unit.value_or(1.0);
        price = line.price.value_or(0);
    }
    const QList<AddOn> addons = line.addOnItems.value_or(QList<AddOn>{});
    // Batch, dates and serial numbers go into the line's key, so the same product from two batches
    // stays on two lines.
    const auto token = cartkeys::buildTrackingToken(line.batchId, line.batchNumber, line.expiryDate,
                                                    line.manufacturingDate, line.serialNumbers);
    const QString key = keyFor(product, variant, addons, unitValue, unitName, token);
    // Lines with a variant and lines without live in separate maps. The lookup creates an empty
    // entry for a new key, which the quantity of 0 below recognises.
    CartLineState &s = mapFor(variant.has_value())[key];
    if (s.quantity == 0) {
        s.product = product;
        s.variant = variant;
    }
    // Order lines with the same key merge: quantities of 2 and 3 become 5, while the price, the
    // remark and the other fields are those of the line loaded last.
    s.quantity += qty;
    s.price = price;
    s.priceMenu.reset();
    if (!addons.isEmpty())
        s.addons = addons;
    s.unitName = unitName.isEmpty() ? std::nullopt : std::optional<QString>(unitName);
    s.unitValue = unitValue;
    s.unitId = line.unitId;
    s.remark = line.remark;
    s.discountValue = line.discount;
    s.discountType = line.discountType();
    s.taxRate = line.taxRate;
    s.batchId = line.batchId;
    s.batchNumber = line.batchNumber;
    s.expiryDate = line.expiryDate;
    s.manufacturingDate = line.manufacturingDate;
    s.serialNumbers = line.serialNumbers;
    ensureCartProduct(product);
    // Notes which order product this cart line came from. buildEditBody sends that id back, so the
    // server can tell a changed line from a new one.
    if (forEdit && line.id)
        addOrderEditItem(key, *line.id);
}

// Does for a ticket's item what putLoadedOrderLine does for an order line. Numbers arrive as text
// here, there is no tracking data for the key, and the item's quantity is added to the reserved
// stock as well.
void CartController::putLoadedKotItem(const KotItem &item, const Product &product)
{
    std::optional<Variants> variant;
    bool ok = false;
    const qint64 vid = item.variantId ? item.variantId->toLongLong(&ok) : 0;
    if (ok)
        for (const Variants &v : product.variantsValue())
            if (v.id && *v.id == vid)
                variant = v;
    const QString unitName = item.unitName.value_or(QString());
    const bool measured = !unitName.trimmed().isEmpty() && UnitHelper::isEditableUnit(unitName);
    const double perUnit = textNumber(item.pricePerUnit);
    qint64 qty = 0;
    double unitValue = 1, price = 0;
    if (measured) {
        qty = 1;
        unitValue = item.unit ? *item.unit : textNumber(item.quantity);
        price = perUnit > 0 ? perUnit * unitValue : textNumber(item.price);
    } else {
        // The quantity is read as a decimal and cut to a whole number, so "2.0" loads as 2. Unlike
        // an order line, a counted item takes its price per unit first and its price second.
        qty = qint64(textNumber(item.quantity));
        price = perUnit > 0 ? perUnit : textNumber(item.price);
    }
    const QString key = keyFor(product, variant, item.addOns, unitValue, unitName, std::nullopt);
    CartLineState &s = mapFor(variant.has_value())[key];
    if (s.quantity == 0) {
        s.product = product;
        s.variant = variant;
    }
    s.quantity += qty;
    s.price = price;
    s.priceMenu.reset();
    if (!item.addOns.isEmpty())
        s.addons = item.addOns;
    s.unitName = unitName.isEmpty() ? std::nullopt : std::optional<QString>(unitName);
    s.unitValue = unitValue;
    s.remark = item.remark.isEmpty() ? std::nullopt : std::optional<QString>(item.remark);
    ensureCartProduct(product);
    const UnitList units = UnitHelper::storeUnits();
    const QString stockUnit = StockManager::resolveProductUnitForStock(product, variant ? &*variant : nullptr, units);
    // What the ticket already uses is noted in the unit the product's stock is kept in. It adds to
    // what is there, so items that share a stock key are summed, and so is the reservation of an
    // order loaded before.
    m_reservedQtyMap[getStockKey(product, variant)] +=
        UnitHelper::getStockValueForOrderProduct(unitName, stockUnit, qty, unitValue, units);
}

// Works out how much stock the loaded order already holds. It empties the map first, so it has to
// run before any ticket items are loaded, because those add to the same map.
QCoro::Task<> CartController::populateReservedQtyMapFromOrder(const OrderModel &order)
{
    m_reservedQtyMap.clear();
    const UnitList units = UnitHelper::storeUnits();
    for (const OrderProduct &l : order.orderProducts.value_or(QList<OrderProduct>{})) {
        if (!l.productId)
            continue;
        // If the product is found neither in memory nor in the local database, a bare product with
        // just its id is used, and the quantity is still reserved under that id.
        Product product;
        product.id = l.productId;
        if (auto *inv = Registry::instance().tryFind<InventoryController>()) {
            const auto it = inv->allProductMap().constFind(QString::number(*l.productId));
            if (it != inv->allProductMap().constEnd())
                product = *it;
            else if (auto p = co_await inv->getProductFromDb(*l.productId))
                product = *p;
        }
        std::optional<Variants> variant;
        for (const Variants &v : product.variantsValue())
            if (v.id == l.variantId)
                variant = v;
        const QString stockUnit = StockManager::resolveProductUnitForStock(product, variant ? &*variant : nullptr, units);
        m_reservedQtyMap[getStockKey(product, variant)] += UnitHelper::getStockValueForOrderProduct(
            l.unitName, stockUnit, l.quantity.value_or(0), l.unit.value_or(1.0), units);
    }
}

// Loads an order into the cart: its lines first, then customer, payment, charges, staff, table and
// date. Most fields are overwritten even when the order has none, but type, method, discount type,
// status, guests and table keep their present value in that case, so callers clear the state
// beforehand.
QCoro::Task<> CartController::fillFromOrder(const OrderModel &order, bool forEdit)
{
    for (const OrderProduct &l : order.orderProducts.value_or(QList<OrderProduct>{})) {
        if (!l.productId)
            continue;
        // Looked for in three places, from the nearest to the farthest: the products in memory,
        // the local database, then getProductFromApi.
        std::optional<Product> product;
        if (auto *inv = Registry::instance().tryFind<InventoryController>()) {
            const auto it = inv->allProductMap().constFind(QString::number(*l.productId));
            if (it != inv->allProductMap().constEnd())
                product = *it;
            else
                product = co_await inv->getProductFromDb(*l.productId);
        }
        if (!product)
            product = co_await getProductFromApi(*l.productId);
        // A product that cannot be found costs its line, with a warning, and the rest of the order
        // is still loaded.
        if (!product) {
            qWarning().noquote() << "⚠️ Order line skipped, product not found:" << *l.productId;
            continue;
        }
        putLoadedOrderLine(l, *product, forEdit);
    }
    setCustomerNameController(order.customerName.value_or(QString()));
    setCustomerMobileController(order.customerPhone.value_or(QString()));
    setCustomerGstEditingController(order.customerGst.value_or(QString()));
    setCustomerAddressLine1EditingController(order.addressLine1.value_or(QString()));
    if (order.customerType)
        setCustomerType(*order.customerType);
    if (order.paymentMethod.is_string())
        setPaymentMethod(json::qs(order.paymentMethod.get<std::string>()));
    // The amount collected follows the order's own method, not the one the last sale left behind.
    setIsAmountCollected(paymentMethod().toUpper() != QLatin1String("CREDIT"));
    setAmountCollected(order.amountCollected.value_or(0));
    setAmountCollectedController(QString::number(order.amountCollected.value_or(0), 'f', 2));
    setDueAmount(order.previousDue.value_or(0));
    if (order.discountType)
        setDiscountType(*order.discountType);
    // An order without a stored discount value uses its discount amount for it, so the discount
    // does not vanish when the order is opened.
    setDiscountValue(order.discountValue.value_or(order.discount.value_or(0)));
    setDiscount(order.discount.value_or(0));
    // The text is written for a positive discount only. An older text would stay otherwise, which
    // is why loadOrderOrTableDataIntoCart empties the field first.
    if (discountValue() > 0)
        setDiscountController(QString::number(discountValue(), 'f', 2));
    m_extraCharges = order.otherCharges.value_or(QList<ExtraCharge>{});
    setTableCharges(order.tableCharges());
    setTableChargesTaxRate(order.tableChargesTaxRate());
    setTableChargesTax(order.tableChargesTax());
    // The order's own staff field: the creator the order screens show when it is empty is no assignment.
    const QString storedStaff = order.m_assignedStaffName.value_or(QString());
    setAssignedStaffId(order.assignedStaffId.value_or(0));
    // The getter can give the creator's name when no staff was assigned. The name is taken when it
    // equals the stored field; if they differ, the order had no assignment and the field is left
    // empty.
    setAssignedStaffName(order.assignedStaffName() == storedStaff ? storedStaff : QString());
    setStaffNameController(assignedStaffName());
    setRemarkController(order.remarks());
    setPaymentStatus(order.paymentStatus());
    if (order.m_status)
        setOrderStatus(*order.m_status);
    m_paymentSplit = order.splitPaymentMethod();
    if (order.pax && *order.pax > 0) {
        setPax(*order.pax);
        setPaxController(QString::number(*order.pax));
    }
    if (order.tableData && order.tableData->id)
        setSelectedTable(*order.tableData);
    // An order billed with round-off carries its round-off.
    setIsRoundOffEnabled(order.roundOff() != 0);
    if (order.forDate) {
        // The date is read as ISO text first and then in the form that forDateText writes. If
        // neither fits, the dates of the sale are left unchanged.
        QDateTime d = QDateTime::fromString(*order.forDate, Qt::ISODateWithMs);
        if (!d.isValid())
            d = QDateTime::fromString(*order.forDate, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (d.isValid()) {
            setSelectedDate(d);
            setOrderDate(d);
        }
    }
}

// Opens an order for editing. The state is cleared first, as all later steps fill it; the items
// and totals are worked out last, when lines, charges and discount are in place.
QCoro::Task<> CartController::setOrderEditData(OrderModel order)
{
    clearLinesAndState(false);
    // A separate copy through JSON, so changes in the cart do not reach it. It is the "before"
    // that the stock update and the line names of editOrder compare with.
    m_orderBeingEdited = OrderModel::fromJson(order.toJson());
    co_await populateReservedQtyMapFromOrder(*m_orderBeingEdited);
    co_await fillFromOrder(order, true);
    setTableOrderId(order.id.value_or(0));
    setIsEditMode(true);
    co_await setCartItems(m_cartProducts);
    // The order's own amount collected, not the recomputed grand total.
    co_await calculateGrandTotal(order.amountCollected.value_or(0));
}

// Brings a table's open tickets into the cart. If the table already has an order, this becomes an
// edit of that order: its reserved stock is counted, its id is kept for the edit body, and the
// tickets are added to its lines. Otherwise the tickets make a new sale.
QCoro::Task<> CartController::addPendingKotItemsToCart(BulkTables table)
{
    const auto last = lastOrderOf(table);
    if (last) {
        m_orderBeingEdited = OrderModel::fromJson(last->toJson());
        co_await populateReservedQtyMapFromOrder(*m_orderBeingEdited);
        setTableOrderId(last->id.value_or(0));
    }
    co_await loadOrderOrTableDataIntoCart(last.has_value(), last, table);
}

// Fills the cart from an order, from a table's tickets, or from both. Without an order given, the
// table's last order is used if there is one.
QCoro::Task<> CartController::loadOrderOrTableDataIntoCart(bool editFlag, std::optional<OrderModel> order,
                                                           BulkTables table)
{
    // The text fields are emptied first because fillFromOrder does not write all of them in each
    // case, and text from the last sale would otherwise remain.
    setCustomerNameController({});
    setRemarkController({});
    setDiscountController({});
    setAmountCollectedController({});
    clearLinesAndState(true);
    setIsEditMode(editFlag);
    if (!order)
        order = lastOrderOf(table);
    if (order)
        co_await fillFromOrder(*order, editFlag);
    // The id of the order just loaded. A ticket that carries it is skipped below; loading it as
    // well would bill its dishes twice.
    const std::optional<qint64> billId = order ? order->id : std::nullopt;
    const QList<KOT> kots = billedKotsOf(table);
    for (const KOT &k : kots) {
        // A ticket already billed with the order is in its lines.
        if (k.isVoid() || (billId && k.orderId == billId))
            continue;
        for (const KotItem &i : k.kotItems.value_or(QList<KotItem>{})) {
            if (i.isVoid)
                continue;
            bool ok = false;
            const qint64 pid = i.productId.toLongLong(&ok);
            // An item whose product id is not a number cannot be looked up and is left out, as is
            // one whose product is not found.
            if (!ok)
                continue;
            const auto product = co_await getProductFromApi(pid);
            if (product)
                putLoadedKotItem(i, *product);
        }
    }
    // Set after the order was filled in, so the table given by the caller wins over the one stored
    // in the order.
    setSelectedTable(table);
    // Every table of a merged group brings its own charge and its tax.
    double charges = 0, chargesTax = 0;
    for (const BulkTables &member : billedTablesOf(table)) {
        // The tax is rounded table by table. Charges of 100 at 5% and 200 at 18% give 300 in
        // charges and 5 + 36 = 41 in tax.
        const double charge = numberOf(tableField(member, "tableCharges"));
        charges += charge;
        chargesTax += round2(charge * numberOf(tableField(member, "tableChargesTaxRate")) / 100.0);
    }
    const bool group = billedTablesOf(table).size() > 1;
    setTableCharges(charges);
    // The sale has room for one rate, so a group gets the one that yields its summed tax: 41 on
    // 300 is about 13.67%. A single table keeps its own rate, and so does a group without any
    // charge, which also avoids a division by zero.
    setTableChargesTaxRate(group && charges > 0 ? chargesTax * 100.0 / charges
                                                : numberOf(tableField(table, "tableChargesTaxRate")));
    setTableChargesTax(round2(group ? chargesTax : charges * tableChargesTaxRate() / 100.0));
    co_await setCartItems(m_cartProducts);
}

// ---- tables --------------------------------------------------------------------------------------------

Json CartController::buildMarkTablePaidBody(const BulkTables &table) const
{
    // An empty or unreadable amount is sent as 0.
    bool ok = false;
    const double collected = amountCollectedController().trimmed().toDouble(&ok);
    const Json last = tableField(table, "lastOrder");
    Json b = Json::object();
    b["tableId"] = table.id ? Json(*table.id) : Json(nullptr);
    b["tableNo"] = tableField(table, "tableNo");
    b["paymentMethod"] = json::ss(paymentMethod());
    b["paymentSplit"] = splitList(paymentMethod(), m_paymentSplit);
    b["orderId"] = tableField(table, "lastOrderId");
    b["storeId"] = json::ss(selectedStoreId());
    b["amountCollected"] = ok ? collected : 0.0;
    b["discount"] = discount();
    // The total is that of the order stored with the table, not the one worked out in the cart,
    // and 0 when the table has no order.
    b["grandTotal"] = last.is_object() ? numberOf(last.value("grandTotal", Json(0))) : 0.0;
    return b;
}

// Settles a table. The given table carries the payment and goes first; only when the server
// accepts it are the other tables of the group freed, so a refused payment leaves the whole group
// open.
QCoro::Task<bool> CartController::markTablePaid(BulkTables table)
{
    Utils::showLoading();
    const BaseResponse r = co_await cartSend(BaseService().postData(buildMarkTablePaidBody(table), ApiRoutes::markTablePaid, true));
        const bool ok = cartresp::accepted(r);
    QString text;
    if (ok) {
        // The other tables of a merged group are freed with it: their tickets were on this bill, whose
        // payment the first settlement carried.
        const QList<BulkTables> members = billedTablesOf(table);
        // Index 0 is the table just settled. The others are sent without order, split and amounts,
        // so the payment is not counted once per table. One that fails is logged and the rest are
        // still freed.
        for (qsizetype i = 1; i < members.size(); ++i) {
            Json b = buildMarkTablePaidBody(members[i]);
            b["paymentSplit"] = Json::array();
            b["orderId"] = nullptr;
            b["amountCollected"] = 0.0;
            b["discount"] = 0.0;
            b["grandTotal"] = 0.0;
            BaseService service;
            auto request = service.postData(b, ApiRoutes::markTablePaid, true);
            const BaseResponse freed = co_await cartSend(std::move(request));
            if (!cartresp::accepted(freed))
                qWarning().noquote() << "❌ Merged table not freed:" << members[i].tableText() << cartresp::messageOf(freed);
        }
        setPendingPaymentOption(QStringLiteral("Complete Payment"));
        setDiscount(0);
        // Started after the group was worked out and freed, since the requests above read the
        // payment method from the sale that this clears.
        startDetached(clearCart(), this);
        startDetached(getKotList(), this);
        if (auto *inv = Registry::instance().tryFind<InventoryController>()) {
            const Json type = tableField(table, "tableType");
            const bool temp = type.is_string() && json::qs(type.get<std::string>()).toUpper() == QLatin1String("TEMP");
            // A temporary table is deleted when the setting asks for it. That path reloads the
            // tables itself once the delete is done; a reload started here beside it could still
            // show the deleted table.
            if (deleteTempTableOnPayment() && temp) {
                startDetached(deleteTableThenReload(table, inv), this);
            } else {
                startDetached(inv->reloadStoreTables(), this);
            }
        }
        text = cartresp::messageOf(r).isEmpty() ? localText("table_marked_paid") : cartresp::messageOf(r);
    } else {
        text = cartresp::messageOf(r).isEmpty() ? localText("table_marked_paid_failed") : cartresp::messageOf(r);
    }
    ToastBus::show(text);
    Utils::hideLoading();
    // The caller learns whether the table was settled.
    co_return ok;
}

// Asks the server to move an order to a table. Nothing is changed locally: on success the tables
// are read again, and the caller learns from the result whether the move was accepted.
QCoro::Task<bool> CartController::switchOrderToTableDineIn(bool needToMakeTablePending, qint64 orderId, qint64 tableId,
                                                           qint64 tableNo)
{
    Utils::showLoading();
    Json b = Json::object();
    b["orderId"] = orderId;
    b["tableId"] = tableId;
    b["tableNo"] = tableNo;
    b["needToMakeTablePending"] = needToMakeTablePending;
    const BaseResponse r = co_await cartSend(BaseService().postData(b, ApiRoutes::switchOrderToTableDineIn, true));
    if (cartresp::accepted(r)) {
        ToastBus::show(cartresp::messageOf(r).isEmpty() ? QStringLiteral("Order switched to table dine-in successfully") : cartresp::messageOf(r));
        if (auto *inv = Registry::instance().tryFind<InventoryController>())
            startDetached(inv->reloadStoreTables(), this);
    } else {
        ToastBus::show(cartresp::messageOf(r).isEmpty() ? QStringLiteral("Failed to switch order to table dine-in") : cartresp::messageOf(r));
    }
    Utils::hideLoading();
    co_return cartresp::accepted(r);
}

// Asks the server for the charge of the table, or of each table in its group, and puts the sum
// into the sale. It gives 0 without changing anything when the sale is not on this table. The
// controller's charge fields are written after the last answer, so a group is charged whole or not
// at all.
QCoro::Task<double> CartController::tablecharges(QString tableId, QString storeId, qint64 tableNo)
{
    // A table's charge belongs to the sale on that table: a page of another table (one still open behind the
    // board, or one whose answer comes after the sale moved on) does not charge this sale.
    const auto onThisTable = [this, tableId] {
        // Reads the selection anew at each call, so the test can be repeated after every wait.
        return m_selectedTable.id && QString::number(*m_selectedTable.id) == tableId;
    };
    if (!onThisTable())
        co_return 0.0;
    QPointer<CartController> self(this);
    // A merged group pays the charge of each of its tables, each at its own rate.
    const QList<BulkTables> members = billedTablesOf(m_selectedTable);
    double charge = 0, chargeTax = 0, ownRate = 0;
    for (const BulkTables &member : members) {
        // Named first: a temporary inside the awaited call's arguments is destroyed twice by GCC 12.
        const bool selected = member.id == m_selectedTable.id;
        // The selected table uses the number and id passed in; the other members use those on
        // their own records.
        const qint64 memberNo = selected ? tableNo : member.tableNo.value_or(0);
        const QString memberId = selected ? tableId : QString::number(member.id.value_or(0));
        StoreRepo repo;
        const TableChargesResponse r = co_await repo.calculateTableCharges(storeId, memberNo, memberId);
        // While the answer was on its way the controller may have gone or the sale may have moved
        // to another table. The sums are then dropped, so they do not land on the wrong sale.
        if (!self || !onThisTable())
            co_return 0.0;
        // A refusal for any one table ends the whole calculation with the server's message, which
        // the caller has to catch. The charges already in the sale stay as they were.
        if (!r.status)
            throw std::runtime_error(r.message.toStdString());
        double one = textNumber(r.data.tableCharges);
        const double oneRate = textNumber(r.data.tableChargesTaxRate.value_or(QStringLiteral("0.0")));
        // When the server gives no positive charge, the one in the table's record is used; a
        // negative value there counts as 0. The rate remains the one from the server's answer.
        if (one <= 0) {
            const double own = numberOf(tableField(member, "tableCharges"));
            one = own > 0 ? own : 0;
        }
        charge += one;
        chargeTax += round2(one * oneRate / 100.0);
        // Holds the rate of the table read last. That is the right one for a single table; for a
        // group with a charge the combined rate is used instead.
        ownRate = oneRate;
    }
    // One table: its own rate; a group: the rate that gives the sum of the tables' taxes.
    const double rate = members.size() == 1 || charge <= 0 ? ownRate : chargeTax * 100.0 / charge;
    setTableCharges(charge);
    setTableChargesTaxRate(rate);
    // For a group this gives back the sum of the tables' taxes: 300 at 13.67% is again about 41,
    // apart from rounding.
    setTableChargesTax(round2(charge * rate / 100.0));
    co_await calculateGrandTotal();
    co_return charge;
}

// ---- charges from the session and the store ---------------------------------------------------------------

QCoro::Task<> CartController::getOtherCharges()
{
    const Json saved = SessionManager().getOtherChargesJson();
    QList<ExtraCharge> list;
    if (saved.is_array())
        for (const Json &e : saved)
            list << extraChargeFromJson(e);
    // An empty or missing list in the session leaves the charges already held in place rather than
    // clearing them.
    if (!list.isEmpty())
        m_availableOtherCharges = list;
    co_return;
}

// Reads the store's charges and applies those that fit the customer type. It is started detached
// after a sale, where nobody could handle an exception, so errors end in the log.
QCoro::Task<> CartController::applyAutoChargesOnInit()
{
    try {
        // The store's definitions read again each time: a charge changed elsewhere applies with its new
        // value (a failed read keeps the ones held).
        OtherChargesController *charges = OtherChargesController::ensureRegistered();
        co_await charges->fetchAllOtherCharges(selectedStoreId());
        Json definitions = Json::array();
        for (const OtherCharge &c : charges->charges())
            definitions.push_back(c.toJson());
        co_await applyAutoChargesBasedOnCustomerType(definitions, customerType());
        qDebug().noquote() << "✅ Auto-charges applied on initialization";
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Error applying auto-charges on init: " << e.what();
    }
}

// ---- performance log ------------------------------------------------------------------------------------

QString CartController::performanceLogPath()
{
    // Gives the path of the log and creates its folder if needed, at each call. Without a
    // documents folder the file goes to the working directory.
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        return QStringLiteral("performance_logs.txt");
    QDir().mkpath(docs + QStringLiteral("/logs"));
    return docs + QStringLiteral("/logs/performance_logs.txt");
}

// Writes the system's details at the start of each order tap, first as timed entries and then as
// one block. logPerformance closes the file after each entry, so the block opened last is appended
// after them.
void CartController::logSystemInfo()
{
    const QString version = QSysInfo::prettyProductName();
    const QString cores = QString::number(QThread::idealThreadCount());
    const QString runtime = QStringLiteral("Qt Version: ");
    logPerformance(QStringLiteral("=== ORDER PROCESS SYSTEM INFO ==="));
    logPerformance(QStringLiteral("Platform: ") + QSysInfo::productType());
    logPerformance(QStringLiteral("Platform Version: ") + version);
    logPerformance(QStringLiteral("Available Processors: ") + cores);
    logPerformance(runtime + QString::fromLatin1(qVersion()).section(QLatin1Char(' '), 0, 0));
    logPerformance(QStringLiteral("📁 Performance logs saved to: ") + performanceLogPath());
    // One entry of its own, without the timing prefix.
    const QString block = QStringLiteral("=== SYSTEM INFO ===\n") + QStringLiteral("Platform: ") + QSysInfo::productType() +
                          QStringLiteral("\nPlatform Version: ") + version + QLatin1Char('\n') + runtime +
                          QString::fromLatin1(qVersion()) + QStringLiteral("\nAvailable Processors: ") + cores +
                          QStringLiteral("\nLocale: ") + QLocale::system().name() + QStringLiteral("\nPath Separator: ") +
                          QDir::separator() + QLatin1Char('\n');
    QFile f(performanceLogPath());
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write((QStringLiteral("[") + QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QStringLiteral("] ") + block).toUtf8());
    else
        qWarning().noquote() << "Error writing to log file: " << f.errorString();
}

// Opens, appends and closes the file for each entry, so what was logged is on file even if the app
// ends right after. A file that cannot be opened gives a warning and does not disturb the sale.
void CartController::logPerformance(const QString &message)
{
    const QString line = QStringLiteral("⏰ [PERFORMANCE] ") + message;
    qDebug().noquote() << line;
    QFile f(performanceLogPath());
    if (!f.open(QIODevice::Append | QIODevice::Text)) {
        qWarning().noquote() << "Error writing to log file: " << f.errorString();
        return;
    }
    f.write((QStringLiteral("[") + QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QStringLiteral("] ") +
             line + QLatin1Char('\n'))
                .toUtf8());
}
