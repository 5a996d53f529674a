/*
 * Converts a GST rate between JSON and a struct of optional fields; a missing or unparsable rate
 * is read as 0.0 and an unset one is written as 0.0, so afterwards neither can be told from a real
 * zero rate.
 */
#include "catalog/GSTValueModel.h"

#include "catalog/CatalogJson.h"

using namespace catalogjson;

GSTValueModel GSTValueModel::fromJson(const Json &json)
{
    json::requireObject(json, "gst");
    GSTValueModel g;
    g.gst_name = json::optString(json, "gst_name");
    g.gst_alt_name = json::optString(json, "gst_alt_name");
    g.gst_value = 0.0;
    if (auto text = anyText(json, "gst_value"))
        g.gst_value = parseDouble(*text).value_or(0.0);
    g.id = json::optString(json, "id");
    return g;
}

Json GSTValueModel::toJson() const
{
    Json j = Json::object();
    j["gst_name"] = orNull(gst_name);
    j["gst_alt_name"] = orNull(gst_alt_name);
    j["gst_value"] = gst_value.value_or(0.0);
    j["id"] = orNull(id);
    return j;
}
