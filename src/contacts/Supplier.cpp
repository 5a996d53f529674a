#include "contacts/Supplier.h"

#include "ui/DateTimeUtils.h"

namespace {

Json orNull(const std::optional<QString> &v) { return v ? Json(json::ss(*v)) : Json(); }
Json orNull(const std::optional<double> &v) { return v ? Json(*v) : Json(); }
QVariant var(const std::optional<QString> &v) { return v ? QVariant(*v) : QVariant(); }
QVariant var(const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); }

// An id given as a number or as text.
std::optional<QString> idText(const Json &j, const char *key)
{
    if (!j.contains(key) || j[key].is_null())
        return std::nullopt;
    const Json &v = j[key];
    if (v.is_string())
        return json::qs(v.get<std::string>());
    if (v.is_number_integer())
        return QString::number(v.get<qint64>());
    throw JsonTypeError(std::string("\"") + key + "\" is not an id");
}

void requireDateTime(const Json &j, const char *key)
{
    const std::optional<QString> text = json::optString(j, key);
    if (text && !DateTimeUtils::parseIso(*text))
        throw JsonTypeError(std::string("\"") + key + "\" is not a date-time");
}

qint64 intOrZero(const Json &j, const char *key) { return json::optInt(j, key).value_or(0); }

} // namespace

Supplier Supplier::fromJson(const Json &j)
{
    json::requireObject(j, "supplier");
    Supplier s;
    s.id = idText(j, "id");
    s.dueAmount = json::optDouble(j, "dueAmount");
    s.purchaseAmount = json::optDouble(j, "purchaseAmount");
    s.openingBalance = json::optDouble(j, "openingBalance");
    s.purchaseCount = json::optInt(j, "purchaseCount");
    s.name = json::reqString(j, "name");
    s.mobile = json::reqString(j, "mobile");
    s.storeId = json::optString(j, "storeId");
    s.email = json::reqString(j, "email");
    s.remark = json::optString(j, "remark");
    s.companyName = json::optString(j, "companyName");
    s.pan = json::optString(j, "pan");
    s.billAddress = json::optString(j, "billAddress");
    s.status = json::optString(j, "status");
    s.gst = json::optString(j, "gst");
    s.addressLine1 = json::optString(j, "addressLine1");
    s.addressLine2 = json::optString(j, "addressLine2");
    s.pincode = json::optString(j, "pincode");
    s.city = json::optString(j, "city");
    s.state = json::optString(j, "state");
    (void)json::optInt(j, "orderCount");
    requireDateTime(j, "createdAt");
    requireDateTime(j, "updatedAt");
    return s;
}

Json Supplier::toJson() const
{
    Json j = Json::object();
    j["name"] = json::ss(name);
    j["mobile"] = json::ss(mobile);
    j["storeId"] = orNull(storeId);
    j["email"] = json::ss(email);
    j["remark"] = orNull(remark);
    j["companyName"] = orNull(companyName);
    j["openingBalance"] = orNull(openingBalance);
    j["pan"] = orNull(pan);
    j["billAddress"] = orNull(billAddress);
    j["status"] = orNull(status);
    j["gst"] = orNull(gst);
    j["addressLine1"] = orNull(addressLine1);
    j["addressLine2"] = orNull(addressLine2);
    j["pincode"] = orNull(pincode);
    j["city"] = orNull(city);
    j["state"] = orNull(state);
    return j;
}

QVariantMap Supplier::toVariantMap() const
{
    return {
        {"id", var(id)},
        {"dueAmount", var(dueAmount)},
        {"purchaseAmount", var(purchaseAmount)},
        {"openingBalance", var(openingBalance)},
        {"purchaseCount", purchaseCount ? QVariant(*purchaseCount) : QVariant()},
        {"name", name},
        {"mobile", mobile},
        {"email", email},
        {"remark", var(remark)},
        {"companyName", var(companyName)},
        {"pan", var(pan)},
        {"billAddress", var(billAddress)},
        {"status", var(status)},
        {"gst", var(gst)},
        {"addressLine1", var(addressLine1)},
        {"addressLine2", var(addressLine2)},
        {"pincode", var(pincode)},
        {"city", var(city)},
        {"state", var(state)},
    };
}

SupplierResponse SupplierResponse::fromJson(const Json &j)
{
    json::requireObject(j, "supplier page");
    SupplierResponse r;
    r.totalItems = intOrZero(j, "totalItems");
    if (j.contains("data") && j["data"].is_array())
        for (const Json &item : j["data"]) {
            json::requireObject(item, "supplier");
            r.data.push_back(Supplier::fromJson(item));
        }
    r.totalPages = intOrZero(j, "totalPages");
    r.currentPage = intOrZero(j, "currentPage");
    r.nextPage = j.contains("nextPage") ? j["nextPage"] : Json();
    return r;
}

Json SupplierResponse::toJson() const
{
    Json list = Json::array();
    for (const Supplier &s : data)
        list.push_back(s.toJson());
    Json j = Json::object();
    j["totalItems"] = totalItems;
    j["data"] = std::move(list);
    j["totalPages"] = totalPages;
    j["currentPage"] = currentPage;
    j["nextPage"] = nextPage;
    return j;
}

SupplierDue SupplierDue::fromJson(const Json &j)
{
    json::requireObject(j, "supplier due");
    SupplierDue d;
    d.id = json::reqInt(j, "id");
    d.storeId = json::reqString(j, "storeId");
    d.amount = json::reqDouble(j, "amount");
    d.type = json::reqString(j, "type");
    d.purchaseId = json::optInt(j, "purchaseId");
    d.paymentMethod = json::reqString(j, "paymentMethod");
    d.remark = json::optString(j, "remark");
    d.attachment = json::optString(j, "attachment");
    (void)json::reqString(j, "supplierId");
    (void)json::reqString(j, "createdAt");
    (void)json::reqString(j, "updatedAt");
    (void)json::optString(j, "deletedAt");
    return d;
}

QVariantMap SupplierDue::toVariantMap() const
{
    return {
        {"id", id},
        {"storeId", storeId},
        {"amount", amount},
        {"type", type},
        {"purchaseId", purchaseId ? QVariant(*purchaseId) : QVariant()},
        {"paymentMethod", paymentMethod},
        {"remark", var(remark)},
        {"attachment", var(attachment)},
    };
}

SupplierDueResponse SupplierDueResponse::fromJson(const Json &j)
{
    json::requireObject(j, "supplier dues");
    const Json *groups = json::optObject(j, "data");
    if (!groups)
        throw JsonTypeError("\"data\" is not an object");
    (void)json::reqInt(j, "totalItems");
    (void)json::reqInt(j, "totalPages");
    (void)json::reqInt(j, "currentPage");
    SupplierDueResponse r;
    for (auto &[heading, list] : groups->items()) {
        if (!list.is_array())
            throw JsonTypeError("a due group is not a list");
        std::vector<SupplierDue> entries;
        for (const Json &e : list)
            entries.push_back(SupplierDue::fromJson(e));
        r.data.push_back({json::qs(heading), std::move(entries)});
    }
    return r;
}
