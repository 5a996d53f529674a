/*
 * Reads the table list strictly, so a single item that is not an object or has a wrongly typed id
 * raises and no part of the list is returned.
 */
#include "catalog/BulkTableResponse.h"

BulkTables BulkTables::fromJson(const Json &json)
{
    json::requireObject(json, "table");
    BulkTables t;
    t.id = json::optInt(json, "id");
    t.raw = json;
    return t;
}

BulkTableResponse BulkTableResponse::fromJson(const Json &json)
{
    json::requireObject(json, "table list");
    BulkTableResponse r;
    const Json *list = json::optArray(json, "data");
    // Only a missing list is refused here; an empty one passes and gives no tables.
    if (!list)
        throw JsonTypeError("\"data\": required value is missing");
    for (const Json &item : *list)
        r.data.append(BulkTables::fromJson(item));
    r.status = json::reqBool(json, "status");
    r.message = json::reqString(json, "message");
    return r;
}
