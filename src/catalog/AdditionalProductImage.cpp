/*
 * Converts a gallery image between JSON and its typed fields, with the same six keys in both
 * directions.
 */
#include "catalog/AdditionalProductImage.h"

#include "catalog/CatalogJson.h"

using namespace catalogjson;

AdditionalProductImage AdditionalProductImage::fromJson(const Json &json)
{
    json::requireObject(json, "gallery image");
    AdditionalProductImage i;
    // The image's own id is text, while productId is an integer; a numeric "id" is therefore a
    // type error.
    i.id = json::optString(json, "id");
    i.productId = json::optInt(json, "productId");
    i.imageUrl = json::optString(json, "imageUrl");
    i.position = json::optInt(json, "position");
    i.createdAt = json::optString(json, "createdAt");
    i.updatedAt = json::optString(json, "updatedAt");
    return i;
}

Json AdditionalProductImage::toJson() const
{
    Json j = Json::object();
    // Unset fields are written as null, so all keys are present in the output.
    j["id"] = orNull(id);
    j["productId"] = orNull(productId);
    j["imageUrl"] = orNull(imageUrl);
    j["position"] = orNull(position);
    j["createdAt"] = orNull(createdAt);
    j["updatedAt"] = orNull(updatedAt);
    return j;
}
