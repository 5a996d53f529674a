/*
 * Converts an extra charge between JSON and the struct the billing code works with, and decides
 * which customer types it fits. Reading stops with an exception at the first field of a wrong
 * type, so a caller gets a complete charge or none. The two writers share writeTerms and differ in
 * what they add around it: identity, timestamps and the way tax is stated.
 */
#include "billing/OtherCharge.h"

namespace {
// A key holding null counts as absent, so callers need a single test before they use the value.
const Json *present(const Json &obj, const char *key)
{
    auto it = obj.find(key);
    return it == obj.end() || it->is_null() ? nullptr : &*it;
}
Json orNull(const std::optional<QString> &v) { return v ? Json(json::ss(*v)) : Json(nullptr); }
} // namespace

bool OtherCharge::fitsCustomerType(const QString &customerType) const
{
    // The list limits nothing unless the flag is set, and a set flag with an empty list still fits
    // everyone.
    if (!applyAccordingToCustomerType || customerTypes.isEmpty())
        return true;
    const QString wanted = customerType.toUpper();
    for (const QString &t : customerTypes)
        if (t.toUpper() == wanted)
            return true;
    return false;
}

OtherCharge OtherCharge::fromJson(const Json &json)
{
    json::requireObject(json, "other charge");
    OtherCharge c;
    // "taxRate" wins over "gst"; a null "taxRate" falls through to "gst", and with neither the
    // rate stays 0.
    if (const Json *rate = present(json, "taxRate")) {
        if (!rate->is_number())
            throw JsonTypeError("\"taxRate\" is not a number");
        c.taxRate = rate->get<double>();
    } else if (const Json *gst = present(json, "gst")) {
        if (!gst->is_number())
            throw JsonTypeError("\"gst\" is not a number");
        c.taxRate = gst->get<double>();
    }
    c.id = json::optString(json, "id");
    c.storeId = json::optString(json, "storeId");
    c.createdAt = json::optString(json, "createdAt");
    c.updatedAt = json::optString(json, "updatedAt");
    c.name = json::reqString(json, "name");
    c.value = json::reqDouble(json, "value");
    c.type = json::optString(json, "type").value_or(QStringLiteral("fixed"));
    c.enabled = json::optBool(json, "enabled").value_or(true);
    c.autoApply = json::optBool(json, "autoApply").value_or(false);
    c.applyAccordingToCustomerType = json::optBool(json, "applyAccordingToCustomerType").value_or(false);
    if (const Json *types = present(json, "customerTypes")) {
        if (!types->is_array())
            throw JsonTypeError("\"customerTypes\" is not a list");
        for (const Json &t : *types)
            c.customerTypes << json::textForm(t);
    }
    // Must follow the rate: without an explicit flag, a rate of 18 makes the charge taxable and a
    // rate of 0 does not. An explicit false is kept even beside a positive rate.
    c.isTaxable = json::optBool(json, "isTaxable").value_or(c.taxRate > 0);
    return c;
}

// The charge's own terms, in the order both bodies write them.
void OtherCharge::writeTerms(Json &j) const
{
    j["name"] = json::ss(name);
    j["value"] = value;
    j["type"] = json::ss(type);
    j["enabled"] = enabled;
    j["autoApply"] = autoApply;
    j["applyAccordingToCustomerType"] = applyAccordingToCustomerType;
    // Starts as an array so that a charge without types writes [] and not null.
    Json types = Json::array();
    for (const QString &t : customerTypes)
        types.push_back(json::ss(t));
    j["customerTypes"] = std::move(types);
}

Json OtherCharge::toJson() const
{
    Json j = Json::object();
    j["id"] = orNull(id);
    j["storeId"] = orNull(storeId);
    writeTerms(j);
    j["taxRate"] = taxRate;
    j["isTaxable"] = isTaxable;
    j["createdAt"] = orNull(createdAt);
    j["updatedAt"] = orNull(updatedAt);
    return j;
}

Json OtherCharge::toRequestBody(bool update) const
{
    Json j = Json::object();
    writeTerms(j);
    // A new untaxed charge leaves both tax fields out; an edit has to write them.
    if (isTaxable) {
        j["taxRate"] = taxRate;
        j["isTaxable"] = true;
    } else if (update) {
        // A stored charge switched off GST says so (left out, the server keeps its tax).
        j["taxRate"] = 0;
        j["isTaxable"] = false;
    }
    return j;
}
