/*
 * Reads loyalty replies into typed records, writes schemes and lookups back to JSON, and formats a
 * scheme's value for display. The reply types check their required keys, then hand each list entry
 * to DiscountData, whose own fields may be absent. Amounts are the lenient part, accepted as
 * numbers or as numeric text. A structural error raises from wherever it is found, so one
 * malformed scheme makes the whole reply fail.
 */
#include "billing/DiscountModels.h"

#include "catalog/CatalogJson.h"
#include "ui/Utils.h"

namespace {

// The value's text parsed as a number; null, empty and non-numbers give none.
std::optional<double> numberRule(const Json &obj, const char *key)
{
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return std::nullopt;
    // A JSON number is taken directly; other values go through their text, so "12.5" gives 12.5
    // just as 12.5 does.
    if (it->is_number())
        return it->get<double>();
    return catalogjson::parseDouble(catalogjson::textOf(*it));
}

// The non-template overload is chosen for text, which has to be converted by json::ss; the
// template serves the numeric fields.
Json orNull(const std::optional<QString> &v) { return v ? Json(json::ss(*v)) : Json(nullptr); }
template <class T> Json orNull(const std::optional<T> &v) { return v ? Json(*v) : Json(nullptr); }

QList<DiscountData> schemes(const Json &obj, const char *key)
{
    auto it = obj.find(key);
    // Absence is an error here, unlike for numbers: a missing or null list raises, and a server
    // with nothing to report must send [].
    if (it == obj.end() || !it->is_array())
        throw JsonTypeError(std::string("\"") + key + "\" is not a list");
    QList<DiscountData> out;
    for (const Json &e : *it)
        out.append(DiscountData::fromJson(e));
    return out;
}

Json schemesJson(const QList<DiscountData> &list)
{
    Json a = Json::array();
    for (const DiscountData &d : list)
        a.push_back(d.toJson());
    return a;
}

} // namespace

DiscountData DiscountData::fromJson(const Json &json)
{
    json::requireObject(json, "discount");
    DiscountData d;
    d.id = json::optInt(json, "id");
    d.name = json::optString(json, "name");
    d.discountValue = numberRule(json, "discountValue");
    d.discountType = json::optString(json, "discountType");
    d.maximumDiscountAmount = numberRule(json, "maximumDiscountAmount");
    d.minimumAmountForDiscount = numberRule(json, "minimumAmountForDiscount");
    d.storeId = json::optString(json, "storeId");
    d.type = json::optString(json, "type");
    d.expiryDate = json::optString(json, "expiryDate");
    d.repeatCycle = json::optInt(json, "repeatCycle");
    d.discountTC = json::optString(json, "discountTC");
    d.status = json::optString(json, "status");
    d.createdAt = json::optString(json, "createdAt");
    d.updatedAt = json::optString(json, "updatedAt");
    d.deletedAt = json::optString(json, "deletedAt");
    return d;
}

Json DiscountData::toJson() const
{
    Json j = Json::object();
    j["id"] = orNull(id);
    j["name"] = orNull(name);
    j["discountValue"] = orNull(discountValue);
    j["discountType"] = orNull(discountType);
    j["maximumDiscountAmount"] = orNull(maximumDiscountAmount);
    j["minimumAmountForDiscount"] = orNull(minimumAmountForDiscount);
    j["storeId"] = orNull(storeId);
    j["type"] = orNull(type);
    j["expiryDate"] = orNull(expiryDate);
    j["repeatCycle"] = orNull(repeatCycle);
    j["discountTC"] = orNull(discountTC);
    j["status"] = orNull(status);
    j["createdAt"] = orNull(createdAt);
    j["updatedAt"] = orNull(updatedAt);
    j["deletedAt"] = orNull(deletedAt);
    return j;
}

QString DiscountData::discountValueText() const
{
    // An unset value is shown as the word "null", so a percentage scheme without a value reads
    // "null%".
    const QString number = discountValue ? Utils::shortestNumber(*discountValue) : QStringLiteral("null");
    // The match is exact, and an unset type compares unequal, so "percent" or no type at all takes
    // the rupee form.
    if (discountType == QStringLiteral("PERCENT"))
        return number + QStringLiteral("%");
    return QStringLiteral("₹") + number;
}

GetDiscount GetDiscount::fromJson(const Json &json)
{
    json::requireObject(json, "discount lookup");
    GetDiscount g;
    // The four required keys are checked whatever status says, so a lookup refused with status
    // false must still carry both lists.
    g.status = json::reqBool(json, "status");
    g.message = json::reqString(json, "message");
    g.data = schemes(json, "data");
    g.nextTimeDiscount = schemes(json, "nextTimeDiscount");
    // The only optional key of the reply: missing, null or unreadable text gives 0, while "25.5"
    // gives 25.5.
    g.calculatedDiscount = numberRule(json, "calculatedDiscount").value_or(0.0);
    return g;
}

Json GetDiscount::toJson() const
{
    Json j = Json::object();
    j["status"] = status;
    j["message"] = json::ss(message);
    j["data"] = schemesJson(data);
    j["nextTimeDiscount"] = schemesJson(nextTimeDiscount);
    j["calculatedDiscount"] = calculatedDiscount;
    return j;
}

DiscountListData DiscountListData::fromJson(const Json &json)
{
    json::requireObject(json, "discount list");
    DiscountListData d;
    d.discounts = schemes(json, "discounts");
    return d;
}

Json DiscountListData::toJson() const
{
    Json j = Json::object();
    j["discounts"] = schemesJson(discounts);
    return j;
}

DiscountResponse DiscountResponse::fromJson(const Json &json)
{
    json::requireObject(json, "discount list reply");
    DiscountResponse r;
    r.status = json::reqBool(json, "status");
    r.message = json::reqString(json, "message");
    auto it = json.find("data");
    // Raised even when status is false, so a reply holding just status and message ends as an
    // exception, not as a response with an empty list. A "data" that is present but not an object
    // is rejected by DiscountListData::fromJson.
    if (it == json.end() || it->is_null())
        throw JsonTypeError("\"data\" is missing");
    r.data = DiscountListData::fromJson(*it);
    return r;
}
