#include "catalog/UnitModel.h"

#include "catalog/CatalogJson.h"

using namespace catalogjson;

UnitModel UnitModel::fromJson(const Json &json)
{
    json::requireObject(json, "unit");
    UnitModel u;
    u.id = anyText(json, "id");
    u.unit_name = json::optString(json, "unit_name");
    if (auto s = anyText(json, "storeId")) {
        const QString t = s->trimmed();
        if (!t.isEmpty())
            u.storeId = t;
    }
    if (auto text = anyText(json, "unit"))
        u.unit = parseDouble(*text).value_or(0.0);
    u.createdAt = json::optString(json, "createdAt");
    u.updatedAt = json::optString(json, "updatedAt");
    u.category = anyText(json, "category");
    u.base_unit_id = anyText(json, "base_unit_id");
    return u;
}

Json UnitModel::toJson() const
{
    Json j = Json::object();
    j["id"] = orNull(id);
    j["unit_name"] = orNull(unit_name);
    j["storeId"] = orNull(storeId);
    j["unit"] = double(unit);
    j["createdAt"] = orNull(createdAt);
    j["updatedAt"] = orNull(updatedAt);
    j["category"] = orNull(category);
    j["base_unit_id"] = orNull(base_unit_id);
    return j;
}

UnitModel UnitModel::copyWith(double newUnit) const
{
    UnitModel u = *this;
    u.unit = newUnit;
    return u;
}
