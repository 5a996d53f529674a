#include "contacts/CustomerModel.h"

#include <cmath>

double roundTwoDecimals(double value)
{
    if (!std::isfinite(value))
        return 0;
    return QString::number(value, 'f', 2).toDouble();
}

namespace {

std::optional<double> numberFromText(const Json &obj, const char *key)
{
    if (!obj.contains(key) || obj[key].is_null())
        return std::nullopt;
    bool ok = false;
    const double v = json::textForm(obj[key]).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

Json orNull(const std::optional<QString> &v) { return v ? Json(json::ss(*v)) : Json(); }
Json orNull(const std::optional<qint64> &v) { return v ? Json(*v) : Json(); }
Json orNull(const std::optional<double> &v) { return v ? Json(*v) : Json(); }
Json orNull(const std::optional<bool> &v) { return v ? Json(*v) : Json(); }

QVariant var(const std::optional<QString> &v) { return v ? QVariant(*v) : QVariant(); }
QVariant var(const std::optional<qint64> &v) { return v ? QVariant(*v) : QVariant(); }
QVariant var(const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); }
QVariant var(const std::optional<bool> &v) { return v ? QVariant(*v) : QVariant(); }

} // namespace

CustomerModel::CustomerModel() : addressLine1(QString()) {}

CustomerModel CustomerModel::fromJson(const Json &j)
{
    json::requireObject(j, "customer");
    CustomerModel c;
    c.id = json::optInt(j, "id");
    c.name = json::optString(j, "name");
    c.email = json::optString(j, "email");
    c.mobile = json::optString(j, "mobile");
    c.storeId = json::optString(j, "storeId");
    c.createdAt = json::optString(j, "createdAt");
    c.createdByName = json::optString(j, "createdByName");
    c.editedByName = json::optString(j, "editedByName");
    c.updatedAt = json::optString(j, "updatedAt");
    c.deletedAt = j.contains("deletedAt") ? j["deletedAt"] : Json();
    c.orderCount = json::optInt(j, "orderCount");
    c.dueAmount = roundTwoDecimals(numberFromText(j, "dueAmount").value_or(0));
    c.addressLine1 = json::optString(j, "addressLine1");
    c.addressLine2 = json::optString(j, "addressLine2");
    c.gstNumber = json::optString(j, "gstNumber");
    c.isRepeated = json::optBool(j, "isRepeated");
    c.lastOrderTimeAgo = json::optString(j, "lastOrderTimeAgo");
    c.birthday = json::optString(j, "birthday");
    c.deviceToken = json::optString(j, "deviceToken");
    c.type = json::optString(j, "type");
    c.latitude = numberFromText(j, "latitude");
    c.longitude = numberFromText(j, "longitude");
    c.createdById = json::optInt(j, "createdById");
    c.editedById = json::optInt(j, "editedById");
    c.tags = json::optString(j, "tags");
    c.gender = json::optString(j, "gender");
    c.anniversary = json::optString(j, "anniversary");
    return c;
}

Json CustomerModel::toJson() const
{
    Json j = Json::object();
    j["id"] = orNull(id);
    j["name"] = orNull(name);
    j["email"] = orNull(email);
    j["mobile"] = orNull(mobile);
    j["storeId"] = orNull(storeId);
    j["createdAt"] = orNull(createdAt);
    j["updatedAt"] = orNull(updatedAt);
    j["deletedAt"] = deletedAt;
    j["addressLine1"] = orNull(addressLine1);
    j["addressLine2"] = orNull(addressLine2);
    j["gstNumber"] = orNull(gstNumber);
    j["isRepeated"] = orNull(isRepeated);
    j["lastOrderTimeAgo"] = orNull(lastOrderTimeAgo);
    j["birthday"] = orNull(birthday);
    j["deviceToken"] = orNull(deviceToken);
    j["type"] = orNull(type);
    j["latitude"] = orNull(latitude);
    j["longitude"] = orNull(longitude);
    j["createdById"] = orNull(createdById);
    j["editedById"] = orNull(editedById);
    j["tags"] = orNull(tags);
    j["gender"] = orNull(gender);
    j["anniversary"] = orNull(anniversary);
    return j;
}

QVariantMap CustomerModel::toVariantMap() const
{
    return {
        {"id", var(id)},
        {"name", var(name)},
        {"email", var(email)},
        {"mobile", var(mobile)},
        {"storeId", var(storeId)},
        {"createdAt", var(createdAt)},
        {"createdByName", var(createdByName)},
        {"editedByName", var(editedByName)},
        {"orderCount", var(orderCount)},
        {"dueAmount", var(dueAmount)},
        {"addressLine1", var(addressLine1)},
        {"addressLine2", var(addressLine2)},
        {"gstNumber", var(gstNumber)},
        {"lastOrderTimeAgo", var(lastOrderTimeAgo)},
        {"isRepeated", var(isRepeated)},
        {"birthday", var(birthday)},
        {"gender", var(gender)},
        {"anniversary", var(anniversary)},
    };
}

DueTransactions DueTransactions::fromJson(const Json &j)
{
    json::requireObject(j, "due entry");
    DueTransactions d;
    d.id = json::optInt(j, "id");
    d.customerId = json::optInt(j, "customerId");
    d.orderId = json::optInt(j, "orderId");
    d.paymentId = json::optString(j, "paymentId");
    d.paymentMethod = json::optString(j, "paymentMethod");
    d.amount = json::optDouble(j, "amount");
    d.amountIsInteger = d.amount && j["amount"].is_number_integer();
    d.type = json::optString(j, "type");
    d.note = json::optString(j, "note");
    d.createdAt = json::optString(j, "createdAt");
    d.updatedAt = json::optString(j, "updatedAt");
    d.deletedAt = j.contains("deletedAt") ? j["deletedAt"] : Json();
    if (j.contains("orderModel") && !j["orderModel"].is_null())
        d.orderModel = OrderModel::fromJson(j["orderModel"]);
    d.billNo = json::optString(j, "billNo");
    return d;
}

Json DueTransactions::toJson() const
{
    Json j = Json::object();
    j["id"] = orNull(id);
    j["customerId"] = orNull(customerId);
    j["orderId"] = orNull(orderId);
    j["paymentId"] = orNull(paymentId);
    j["paymentMethod"] = orNull(paymentMethod);
    if (amount && amountIsInteger && std::trunc(*amount) == *amount)
        j["amount"] = qint64(*amount);
    else
        j["amount"] = orNull(amount);
    j["type"] = orNull(type);
    j["note"] = orNull(note);
    j["createdAt"] = orNull(createdAt);
    j["updatedAt"] = orNull(updatedAt);
    j["deletedAt"] = deletedAt;
    j["orderModel"] = orderModel ? orderModel->toJson() : Json();
    j["billNo"] = orNull(billNo);
    return j;
}

QVariantMap DueTransactions::toVariantMap() const
{
    return {
        {"id", var(id)},
        {"customerId", var(customerId)},
        {"orderId", var(orderId)},
        {"paymentMethod", var(paymentMethod)},
        {"amount", var(amount)},
        {"type", var(type)},
        {"note", var(note)},
        {"createdAt", var(createdAt)},
        {"billNo", var(billNo)},
    };
}
