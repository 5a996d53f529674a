/*
 * Reads an add-on category from JSON and writes it back with unset fields as null. Ids, order and
 * name are type-checked, while the store id and timestamps are taken in text form whatever their
 * JSON type.
 */
#include "catalog/AddOnCategory.h"

#include "catalog/CatalogJson.h"

namespace {
std::optional<QString> textFormOf(const Json &obj, const char *key)
{
    const Json *v = catalogjson::find(obj, key);
    if (!v)
        return std::nullopt;
    return catalogjson::textOf(*v);
}
} // namespace

AddOnCategory AddOnCategory::fromJson(const Json &json)
{
    // Comes first because the direct find for "deletedAt" below relies on having an object.
    json::requireObject(json, "add-on category");
    AddOnCategory c;
    c.id = json::optInt(json, "id");
    c.name = json::optString(json, "name");
    c.storeId = textFormOf(json, "storeId");
    c.displayOrder = json::optInt(json, "displayOrder");
    if (const Json *active = catalogjson::find(json, "isActive")) {
        // The text "TRUE" gives true, but the number 1 gives false, as its text is not "true".
        if (active->is_boolean())
            c.isActive = active->get<bool>();
        else
            c.isActive = catalogjson::textOf(*active).toLower() == QLatin1String("true");
    }
    c.createdAt = textFormOf(json, "createdAt");
    c.updatedAt = textFormOf(json, "updatedAt");
    auto it = json.find("deletedAt");
    // Kept as raw JSON; a missing key becomes null, which toJson then writes out.
    c.deletedAt = it == json.end() ? Json(nullptr) : *it;
    return c;
}

Json AddOnCategory::toJson() const
{
    using catalogjson::orNull;
    Json j = Json::object();
    j["id"] = orNull(id);
    j["name"] = orNull(name);
    j["storeId"] = orNull(storeId);
    j["displayOrder"] = orNull(displayOrder);
    j["isActive"] = orNull(isActive);
    j["createdAt"] = orNull(createdAt);
    j["updatedAt"] = orNull(updatedAt);
    j["deletedAt"] = deletedAt;
    return j;
}
