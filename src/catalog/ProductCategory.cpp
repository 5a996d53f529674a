/*
 * Converts a category between the server's JSON and the record, one function per direction, with
 * no state shared between them. Reading raises at the first key of a wrong type, so a caller gets
 * a complete record or none.
 */
#include "catalog/ProductCategory.h"

#include "catalog/CatalogJson.h"

using namespace catalogjson;

ProductCategory ProductCategory::fromJson(const Json &json)
{
    json::requireObject(json, "productCategory");
    ProductCategory c;
    c.id = json::optInt(json, "id");
    c.name = json::optString(json, "name");
    c.image = raw(json, "image");
    c.storeId = json::optString(json, "storeId");
    c.sortOrder = json::optInt(json, "sortOrder");
    // Writing such a record back sends 0 where the server had sent no count.
    c.productCount = json::optInt(json, "productCount").value_or(0);
    QStringList ids;
    if (const Json *list = json::optArray(json, "additionalPriceCategories")) {
        for (const Json &item : *list) {
            // One bad element fails the whole category: ["3", 4] raises at 4, and the "3" already
            // collected is lost with it.
            if (!item.is_string())
                throw JsonTypeError(std::string("\"additionalPriceCategories\": expected string elements, got ") +
                                    item.type_name());
            ids.append(json::qs(item.get<std::string>()));
        }
    }
    // Set even when the key was missing, so a record read here is written back with [] rather than
    // null.
    c.additionalPriceCategories = ids;
    c.createdAt = json::optString(json, "createdAt");
    c.updatedAt = json::optString(json, "updatedAt");
    c.deletedAt = raw(json, "deletedAt");
    return c;
}

Json ProductCategory::toJson() const
{
    Json j = Json::object();
    j["id"] = orNull(id);
    j["name"] = orNull(name);
    j["image"] = image;
    j["storeId"] = orNull(storeId);
    j["sortOrder"] = orNull(sortOrder);
    j["productCount"] = productCount;
    if (additionalPriceCategories) {
        Json list = Json::array();
        for (const QString &s : *additionalPriceCategories)
            list.push_back(s.toStdString());
        j["additionalPriceCategories"] = list;
    } else {
        j["additionalPriceCategories"] = nullptr;
    }
    j["createdAt"] = orNull(createdAt);
    j["updatedAt"] = orNull(updatedAt);
    j["deletedAt"] = deletedAt;
    return j;
}
