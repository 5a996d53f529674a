#pragma once
// The records of the milk dashboards, read leniently from the server's answers. A record is a table of
// keys, each read by one rule (text with a default, real, optional values, nested records and lists);
// reading gives a JSON object of the kept fields only. Scalars are lenient; containers are strict: a
// record, list or map of the wrong shape raises JsonTypeError and fails the whole answer.

#include "core/Json.h"

#include <QString>
#include <vector>

namespace milk::dash {

enum class Rule {
    Text,          // the value's text form; absent gives the default
    OptText,       // the text form; absent stays absent
    Real,          // a number, or a text read as one; else 0
    OptReal,       // as Real, but absent (or not a number) stays absent
    StrictOptReal, // a number; absent stays absent; anything else fails
    StrictInt,     // a number cut toward zero; absent 0; anything else fails
    LenientInt,    // a whole number, or a text read as one; else 0
    StrictBool,    // a boolean when present; anything else fails
    Record,        // a map read by the child table; absent reads an empty map
    List,          // a list of maps, each read by the child table; absent gives []
    TextList,      // a list, each element's text form
    RawMap,        // a map kept whole
    TextMap,       // a map with each value's text form (null gives "null")
    MapOfRecords,  // a map from a key to a map, each read by the child table
};

struct Table;
struct Key
{
    const char *key;
    Rule rule;
    const Table *child = nullptr;
    const char *fallback = ""; // the default of Text
    bool kept = true;
};
struct Table
{
    const char *name;
    std::vector<Key> keys;
};

// The text form of a value: a text itself, a whole number in its digits, a fraction in its shortest form
// with ".0" when whole (1500.0 stays "1500.0"), a boolean "true"/"false", a container its JSON text.
QString textForm(const Json &value);
// A number or a text read as one (spaces around allowed).
std::optional<double> realOf(const Json &value);

// Reads a map by a table; raises JsonTypeError naming the key for a container of the wrong shape.
Json read(const Table &table, const Json &map);

// The map coercion of the records: a map itself; a non-empty list whose first element is a map, that
// element; anything else an empty map (the controller's form gives nothing instead: `asMap`).
Json coerceMap(const Json &value);
std::optional<Json> asMap(const Json &value);
// The same map in place (no copy), or null.
Json *mapIn(Json &value);

// The two dashboards: raise JsonTypeError when a container has the wrong shape.
Json ownerDashboard(const Json &map);
Json ownerDashboard(Json &&map); // takes the answer apart instead of copying it
Json partnerDashboard(const Json &map); // its own keys never fail
// Read by the screens out of the raw maps they hold.
Json activityTimeline(const Json &map);
Json partnerPerformanceTable(const Json &map);

// The owner screen's summary cards when the server sent none (from the revenue trend and the cash gauge).
Json fallbackCards(const Json &owner);

// The delivery gauge's shares {"onTime", "delayed", "failed"} as texts with "%": a whole number as written,
// a fraction with at least one decimal (92.0 stays "92.0%"), a text as sent; "0%" when missing.
Json shareTexts(const Json &deliveryGauge);

// Health of a partner by its on-time and credit use: "green", "red" or "yellow".
QString health(double onTimePercentage, double creditUtilization);

} // namespace milk::dash
