/*
 * Turns the server's vehicle and driver objects into the smaller records that lists and forms use.
 * Each reader starts from an empty object and copies known keys one at a time, so unknown keys are
 * dropped. A wrong kind raises JsonTypeError for texts, counts and lists, while an unusable "id"
 * or "metadata" is simply left out. Dates and the parent partner's name are checked but not
 * returned.
 */
#include "milk/masters/MilkMasters.h"
#include "milk/core/MilkMastersShared.h"

#include <QDebug>

using namespace milk::masters;

// ---- vehicles and drivers ----------------------------------------------------------------------------

namespace {
// "id": an integer as it is, a text read as an integer; anything else (12.0, "A12", an object) is none.
void copyLooseId(const Json &from, Json &to)
{
    const auto it = from.find("id");
    if (it == from.end())
        return;
    if (it->is_number_integer() || it->is_number_unsigned()) {
        to["id"] = *it;
    } else if (it->is_string()) {
        bool ok = false;
        // Surrounding spaces are allowed, so " 42 " gives 42, while "42.0" fails and leaves the
        // record without an id.
        const qint64 id = json::qs(it->get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            to["id"] = id;
    }
}
// A text key that must be text or missing; kept only when given.
void keepText(const Json &from, Json &to, const char *key)
{
    const auto it = from.find(key);
    if (it == from.end() || it->is_null())
        return;
    if (!it->is_string())
        throw JsonTypeError(std::string("\"") + key + "\" is not a text");
    to[key] = *it;
}
void keepInt(const Json &from, Json &to, const char *key)
{
    const auto it = from.find(key);
    if (it == from.end() || it->is_null())
        return;
    // Stricter than copyLooseId(): a number in text such as "7" raises here, and so does 7.0.
    if (!it->is_number_integer() && !it->is_number_unsigned())
        throw JsonTypeError(std::string("\"") + key + "\" is not an integer");
    to[key] = *it;
}
// Copies into a throwaway object: a date of the wrong kind raises, but no date reaches the result.
void checkDates(const Json &json)
{
    Json ignored = Json::object();
    for (const char *key : {"createdAt", "updatedAt", "deletedAt"})
        keepText(json, ignored, key);
}
void keepMetadata(const Json &from, Json &to)
{
    if (const auto it = from.find("metadata"); it != from.end() && it->is_object())
        to["metadata"] = *it;
}

Json readVehicle(const Json &json)
{
    json::requireObject(json, "vehicle");
    Json v = Json::object();
    copyLooseId(json, v);
    const auto number = json.find("vehicleNumber");
    // Falls back to "registrationNumber" when "vehicleNumber" is missing or null, then renames it:
    // {"registrationNumber": "V-9"} comes out as {"vehicleNumber": "V-9"}.
    keepText(json, v, number == json.end() || number->is_null() ? "registrationNumber" : "vehicleNumber");
    if (v.contains("registrationNumber")) {
        v["vehicleNumber"] = v["registrationNumber"];
        v.erase("registrationNumber");
    }
    keepText(json, v, "vehicleType");
    if (const auto it = json.find("capacity"); it != json.end() && !it->is_null()) {
        bool ok = false;
        // Goes through text so that 500 and "500" both give 500.0; text that does not parse
        // raises.
        const double capacity = json::textForm(*it).trimmed().toDouble(&ok);
        if (!ok || it->is_object() || it->is_array())
            throw JsonTypeError("\"capacity\" is not a number");
        v["capacity"] = capacity;
    }
    keepText(json, v, "status");
    keepText(json, v, "storeId");
    keepInt(json, v, "driverId");
    keepText(json, v, "ownership");
    keepMetadata(json, v);
    checkDates(json);
    return v;
}

Json readDriver(const Json &json)
{
    json::requireObject(json, "driver");
    Json d = Json::object();
    copyLooseId(json, d);
    for (const char *key : {"name", "phone", "licenseNumber", "ownership", "storeId"})
        keepText(json, d, key);
    keepInt(json, d, "parentPartnerId");
    Json ids = Json::array();
    Json names = Json::array();
    if (const auto it = json.find("territories"); it != json.end() && !it->is_null()) {
        if (!it->is_array())
            throw JsonTypeError("\"territories\" is not a list");
        // An object adds to both lists, a text only to the ids: [{"id": 4, "name": "North"}, "7"]
        // gives the ids "4" and "7" but the single name "North". Positions agree only as far as
        // the elements are objects.
        for (const Json &t : *it) {
            if (t.is_object()) {
                const auto id = t.find("id");
                ids.push_back(id == t.end() || id->is_null() ? std::string() : json::ss(json::textForm(*id)));
                const auto name = t.find("name");
                if (name != t.end() && !name->is_null() && !name->is_string())
                    throw JsonTypeError("a territory's \"name\" is not a text");
                names.push_back(name == t.end() || name->is_null() ? Json(std::string()) : *name);
            } else if (t.is_string()) {
                ids.push_back(t); // any other element is skipped
            }
        }
        // An empty list is still written, and "territoryIds" is not consulted; only a missing or
        // null "territories" reaches the branch below.
        d["territoryNames"] = names;
        d["territoryIds"] = ids;
    } else if (const auto it2 = json.find("territoryIds"); it2 != json.end() && !it2->is_null()) {
        if (!it2->is_array())
            throw JsonTypeError("\"territoryIds\" is not a list");
        for (const Json &t : *it2) {
            if (!t.is_string())
                throw JsonTypeError("a territory id is not a text");
            ids.push_back(t);
        }
        d["territoryIds"] = ids;
    }
    keepMetadata(json, d);
    keepText(json, d, "status");
    // The parent's name is only checked, and "parentPartnerName" only when no parent object is
    // given.
    Json ignored = Json::object();
    if (const auto parent = json.find("parentPartner"); parent != json.end() && parent->is_object())
        keepText(*parent, ignored, "name");
    else
        keepText(json, ignored, "parentPartnerName");
    checkDates(json);
    return d;
}
} // namespace

Json milk::readVehicleRecord(const Json &json) { return readVehicle(json); }
Json milk::readDriverRecord(const Json &json) { return readDriver(json); }
