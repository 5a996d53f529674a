/*
 * Copies a price category between JSON and optional members one key at a time, under the same
 * names both ways. Values are checked for JSON type but not content, so an unfamiliar status text
 * survives a round trip, and `toJson` puts all eight keys in the object whether set or not.
 */
#include "catalog/PriceCategory.h"

#include "catalog/CatalogJson.h"

using namespace catalogjson;

PriceCategory PriceCategory::fromJson(const Json &json)
{
    json::requireObject(json, "priceCategory");
    PriceCategory p;
    p.id = json::optInt(json, "id");
    p.name = json::optString(json, "name");
    p.discription = json::optString(json, "discription");
    p.status = json::optString(json, "status");
    p.storeId = json::optString(json, "storeId");
    p.createdAt = json::optString(json, "createdAt");
    p.updatedAt = json::optString(json, "updatedAt");
    p.deletedAt = json::optString(json, "deletedAt");
    return p;
}

Json PriceCategory::toJson() const
{
    Json j = Json::object();
    j["id"] = orNull(id);
    j["name"] = orNull(name);
    j["discription"] = orNull(discription);
    j["status"] = orNull(status);
    j["storeId"] = orNull(storeId);
    j["createdAt"] = orNull(createdAt);
    j["updatedAt"] = orNull(updatedAt);
    j["deletedAt"] = orNull(deletedAt);
    return j;
}
