/*
 * Turns staff JSON into typed records and back, decodes a member's rights text, and joins pages of
 * order history. A history answer is read from the outside in: StaffOrdersResponse::fromJson takes
 * the envelope and hands its payload to OrderData::fromJson, which splits the orders by day;
 * mergeDays can then append that page to days already held. Optional fields stay empty when absent
 * and are written back as null, so the written objects keep a fixed set of keys. Damaged rights
 * text gives empty rights, while a malformed record raises an error.
 */
#include "auth/UserModel.h"

#include <QtNumeric>
#include <algorithm>

namespace {

// Reads a number by way of its text form, so the check works on the trimmed text whatever JSON
// type the value came in. A value that does not parse raises JsonTypeError with the key in the
// message instead of counting as 0.
double decimalOf(const Json &obj, const char *key)
{
    // The contains() test comes first because operator[] on a const object must not be used with
    // an absent key.
    const Json value = obj.contains(key) ? obj[key] : Json();
    const QString text = json::textForm(value).trimmed();
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !qIsFinite(number))
        throw JsonTypeError(std::string("\"") + key + "\" is not a number: " + text.toStdString());
    return number;
}

Json optText(const std::optional<QString> &v) { return v ? Json(json::ss(*v)) : Json(); }
template <class T> Json optValue(const std::optional<T> &v) { return v ? Json(*v) : Json(); }

// The fallback covers the case where optInt yields no value; an error raised by optInt passes
// through to the caller.
qint64 intOr(const Json &obj, const char *key, qint64 fallback)
{
    return json::optInt(obj, key).value_or(fallback);
}

} // namespace

UserModel UserModel::fromJson(const Json &json)
{
    json::requireObject(json, "staff member");
    UserModel m;
    m.id = json::reqInt(json, "id");
    m.name = json::optString(json, "name");
    m.mobile = json::optString(json, "mobile");
    m.email = json::optString(json, "email");
    m.ownerId = json::optInt(json, "ownerId");
    m.type = json::optString(json, "type");
    m.deviceToken = json::optString(json, "deviceToken");
    m.storeId = json::optString(json, "storeId");
    m.createdByName = json::optString(json, "createdByName");
    m.createdAt = json::optString(json, "createdAt");
    m.updatedAt = json::optString(json, "updatedAt");
    m.deletedAt = json::optString(json, "deletedAt");
    m.assignedPermissions = json::optString(json, "assignedPermissions");
    m.isEnablePrintNotification = json::optBool(json, "isEnablePrintNotification");
    m.printerName = json::optString(json, "printerName");
    m.printerType = json::optString(json, "printerType");
    m.printerIp = json::optString(json, "printerIp");
    m.printerPort = json::optString(json, "printerPort");
    m.paperSize = json::optString(json, "paperSize");
    // Unlike the optional fields around them, both totals go through decimalOf, so an unusable
    // number makes the whole member fail to load.
    m.totalOrders = decimalOf(json, "totalOrders");
    m.totalAmount = decimalOf(json, "totalAmount");
    m.status = json::optString(json, "status");
    return m;
}

Json UserModel::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["name"] = optText(name);
    j["mobile"] = optText(mobile);
    j["email"] = optText(email);
    j["ownerId"] = optValue(ownerId);
    j["type"] = optText(type);
    j["deviceToken"] = optText(deviceToken);
    j["storeId"] = optText(storeId);
    j["createdByName"] = optText(createdByName);
    j["createdAt"] = optText(createdAt);
    j["updatedAt"] = optText(updatedAt);
    j["deletedAt"] = optText(deletedAt);
    j["assignedPermissions"] = optText(assignedPermissions);
    j["printerName"] = optText(printerName);
    j["printerType"] = optText(printerType);
    j["printerIp"] = optText(printerIp);
    j["printerPort"] = optText(printerPort);
    j["paperSize"] = optText(paperSize);
    j["totalOrders"] = totalOrders;
    j["totalAmount"] = totalAmount;
    j["isEnablePrintNotification"] = optValue(isEnablePrintNotification);
    j["status"] = optText(status);
    return j;
}

Json UserModel::decodeRights(const std::optional<QString> &text)
{
    // Absent text is parsed as "null", which is valid JSON but no object, so it leaves through the
    // same check as damaged text.
    const Json decoded = json::parse(text.value_or(QStringLiteral("null")));
    if (decoded.is_discarded() || !decoded.is_object())
        return Json::object();
    Json rights = Json::object();
    // Two kinds of bad entry are treated differently. A module whose value is no object is
    // skipped, but one flag that is not a boolean voids all rights: {"a":{"view":true},"b":5}
    // keeps "a", whereas {"a":{"view":1}} gives {}.
    for (const auto &[module, flags] : decoded.items()) {
        if (!flags.is_object())
            continue;
        Json copy = Json::object();
        for (const auto &[action, allowed] : flags.items()) {
            if (!allowed.is_boolean())
                return Json::object();
            copy[action] = allowed.get<bool>();
        }
        rights[module] = std::move(copy);
    }
    return rights;
}

Json UserModel::assignedPermission() const { return decodeRights(assignedPermissions); }

OrderData OrderData::fromJson(const Json &json)
{
    json::requireObject(json, "order history");
    OrderData d;
    d.totalItems = intOr(json, "totalItems", 0);
    // Page numbers fall back to 1, so an answer without paging data reads as page 1 of 1.
    d.totalPages = intOr(json, "totalPages", 1);
    d.currentPage = intOr(json, "currentPage", 1);
    d.nextPage = json::optString(json, "nextPage");
    d.totalSalesResult = json::optString(json, "totalSalesResult").value_or(QStringLiteral("0.0"));
    if (const Json *days = json::optObject(json, "data")) {
        for (const auto &[day, orders] : days->items()) {
            // A day whose value is no list is left out, but an order inside a list that is no
            // object raises an error and rejects the page.
            if (!orders.is_array())
                continue;
            std::vector<Json> list;
            for (const Json &order : orders) {
                json::requireObject(order, "order");
                list.push_back(order);
            }
            d.ordersByDate.emplace_back(json::qs(day), std::move(list));
        }
    }
    return d;
}

Json OrderData::toJson() const
{
    Json days = Json::object();
    for (const auto &[day, orders] : ordersByDate)
        days[json::ss(day)] = Json(orders);
    Json j = Json::object();
    j["totalItems"] = totalItems;
    j["data"] = std::move(days);
    j["totalPages"] = totalPages;
    j["currentPage"] = currentPage;
    j["nextPage"] = optText(nextPage);
    j["totalSalesResult"] = json::ss(totalSalesResult);
    return j;
}

void OrderData::mergeDays(OrdersByDate &into, const OrdersByDate &page)
{
    // Example: days [Mon: a] merged with page [Mon: b, Sun: c] become [Mon: a, b] and [Sun: c].
    // Orders are not compared, so merging the same page twice doubles them.
    for (const auto &[day, orders] : page) {
        auto known = std::find_if(into.begin(), into.end(), [&](const auto &entry) { return entry.first == day; });
        if (known == into.end())
            into.emplace_back(day, orders);
        else
            known->second.insert(known->second.end(), orders.begin(), orders.end());
    }
}

StaffOrdersResponse StaffOrdersResponse::fromJson(const Json &json)
{
    json::requireObject(json, "order history answer");
    StaffOrdersResponse r;
    r.status = json::optBool(json, "status").value_or(false);
    r.message = json::optString(json, "message").value_or(QString());
    const Json *payload = json::optObject(json, "data");
    // The data member is filled even without a payload: an empty object yields the defaults of no
    // orders, page 1 of 1 and a sales result of "0.0".
    r.data = OrderData::fromJson(payload ? *payload : Json::object());
    return r;
}

Json StaffOrdersResponse::toJson() const
{
    Json j = Json::object();
    j["status"] = status;
    j["message"] = json::ss(message);
    j["data"] = data ? data->toJson() : Json();
    return j;
}
