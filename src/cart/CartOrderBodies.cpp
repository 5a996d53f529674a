// The order, edit, appointment and KOT request bodies, as sent.
#include "cart/CartController.h"

#include "catalog/InventoryRepo.h"
#include "catalog/UnitHelper.h"
#include "core/Clock.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "db/daos/InDoubtDao.h"
#include "db/repositories/LocalOrderRepository.h"
#include "db/repositories/OrderRecord.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/ErrorLogger.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "notify/NotifySetup.h"
#include "orders/OrderJson.h"
#include "orders/OrderRepo.h"
#include <QCryptographicHash>
#include <QSet>
#include <QUuid>
#include "stock/StockManager.h"
#include "cart/CartStockState.h"

#include <algorithm>
#include "store/StoreRepo.h"
#include "ui/Utils.h"
#include "cart/CartRequests.h"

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
using namespace cartrequests;

namespace {

Json textOrNull(const std::optional<QString> &t)
{
    return t ? Json(json::ss(*t)) : Json(nullptr);
}

Json descriptionOf(const Cart &line)
{
    if (line.variant)
        return json::ss(line.variant->description.value_or(QString()));
    if (line.product.description.is_string())
        return line.product.description;
    return "";
}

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

Json extraFieldsText(const Cart &line)
{
    Json a = Json::array();
    for (const Json &f : line.variant ? line.variant->extraFields : line.product.extraFields)
        a.push_back(f);
    return json::ss(json::dumpText(a));
}

std::optional<QString> lineUnitId(const Cart &line)
{
    if (line.unitId)
        return line.unitId;
    if (line.variant && line.variant->unitId)
        return line.variant->unitId;
    return line.product.unitId;
}

} // namespace

QString CartController::selectedStoreId() const
{
    return SessionManager().getSelectedStoreId().value_or(QString());
}

// ---- bodies --------------------------------------------------------------------------------------------

std::optional<QDateTime> CartController::parseOrderDate(const QString &dateText, const QString &timeText)
{
    const QString text = dateText + QLatin1Char(' ') + timeText;
    static const char *formats[] = {"yyyy-MM-dd hh:mm AP", "dd-MM-yyyy hh:mm AP", "MM/dd/yyyy hh:mm AP",
                                    "yyyy/MM/dd hh:mm AP", "dd MMM yyyy hh:mm AP", "yyyy-MM-dd HH:mm:ss",
                                    "dd-MM-yyyy HH:mm:ss"};
    const QLocale c = QLocale::c();
    for (const char *f : formats) {
        const QDateTime d = c.toDateTime(text, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

QString CartController::forDateText(const QDateTime &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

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

QString CartController::staffOrNull() const
{
    return assignedStaffName();
}

Json CartController::buildOrderBody() const
{
    Json items = Json::array();
    items.get_ref<Json::array_t &>().reserve(size_t(m_cartItems.size()));
    for (const Cart &l : m_cartItems)
        if (l.quantity > 0)
            items.push_back(lineItemJson(l));
    QString type = customerType();
    const auto last = lastOrderOf(m_selectedTable);
    if (tableId(m_selectedTable) && last && last->customerType)
        type = *last->customerType;
    Json orderId = m_selectedOrderId ? Json(*m_selectedOrderId) : tableField(m_selectedTable, "lastOrderId");
    bool ok = false;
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
    b["paymentStatus"] = json::ss(covered ? paymentStatus() : QStringLiteral("PENDING"));
    b["paymentSplit"] = splitList(paymentMethod(), m_paymentSplit);
    // The cashier's round-off, which the server cannot work out: "grandTotal" is this bill's rounded total
    // without the previous due (that travels in "previousDue"), "roundOff" the amount taken off by rounding
    // (the unrounded total − the rounded one). The server keeps the rounded total as "roundedGrandTotal".
    b["grandTotal"] = round2(grandTotal() - dueAmount());
    b["roundOff"] = roundOffAmount();
    return b;
}

Json CartController::buildEditBody() const
{
    Json items = Json::array();
    for (const Cart &l : m_cartItems) {
        const PayloadQuantity q = orderPayloadQuantityAndUnit(l);
        Json j = Json::object();
        j["productId"] = l.product.id ? Json(*l.product.id) : Json(nullptr);
        j["variantId"] = l.variant && l.variant->id ? Json(*l.variant->id) : Json(nullptr);
        const QList<qint64> ids = m_editIds.value(l.lineKey);
        if (!ids.isEmpty()) {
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

Json CartController::buildAppointmentBody(const QString &appointmentId, const QString &amountCollectedText,
                                          const QStringList &attachmentUrls) const
{
    Json attachments = Json::array();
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

Json CartController::kotLineJson(const Cart &l) const
{
    const PayloadQuantity q = orderPayloadQuantityAndUnit(l);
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

Json CartController::buildKotBody(qint64 kotNo) const
{
    QString tableName;
    const Json name = tableField(m_selectedTable, "tableName");
    const Json number = tableField(m_selectedTable, "tableNo");
    if (name.is_string() && !name.get<std::string>().empty())
        tableName = json::qs(name.get<std::string>());
    else if (number.is_number_integer() && number.get<qint64>() != 0)
        tableName = QString::number(number.get<qint64>());
    bool ok = false;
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
