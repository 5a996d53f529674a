#pragma once
// Reading rules shared by the catalogue records. Each key of a record is read by one of them:
//  - typed (`json::optString`, `json::optInt`, `strictFlag`): a present value of another type raises JsonTypeError;
//  - `anyText`: any value as its text (a JSON string gives its content);
//  - `safeDouble`: the value's text parsed as a decimal number, surrounding blanks ignored; nullopt when absent
//    or unparsable (so 12, 12.0 and "12" all give 12.0);
//  - `amount`: as `safeDouble`, but a text that is no number raises JsonTypeError (a price "abc" is an
//    unreadable record, never an empty price); an empty text is absent;
//  - `intText`: the value's text parsed as a decimal integer ("5.0" and 5.0 do not parse);
//  - `lenientFlag`: Utils::parseBool of the value (true, 1, "true" in any case, "1").

#include "core/Json.h"

#include <QString>
#include <optional>

namespace catalogjson {

// The member, or nullptr when the key is missing or null. Raises JsonTypeError when `obj` is not an object.
const Json *find(const Json &obj, const char *key);
bool has(const Json &obj, const char *key);

// A number's JSON text ("12", "12.0"), a string's content, "true"/"false"; nullopt for missing or null.
std::optional<QString> anyText(const Json &obj, const char *key);
QString textOf(const Json &value);

std::optional<double> parseDouble(const QString &text);
std::optional<qint64> parseInt(const QString &text);
std::optional<double> safeDouble(const Json &obj, const char *key);
std::optional<double> amount(const Json &obj, const char *key);
std::optional<qint64> intText(const Json &obj, const char *key);

// true/false/missing (then `def`); any other type raises.
bool strictFlag(const Json &obj, const char *key, bool def);
std::optional<bool> strictOptFlag(const Json &obj, const char *key);
bool lenientFlag(const Json &obj, const char *key, bool def);
// A true boolean or the text "true"; anything else is false.
bool trueOrTrueText(const Json &obj, const char *key, bool def);

// Writers: an absent value as JSON null.
template <class T> Json orNull(const std::optional<T> &value)
{
    return value ? Json(*value) : Json(nullptr);
}
Json orNull(const std::optional<QString> &value);

// The value of a key kept as received (null when missing).
Json raw(const Json &obj, const char *key);

// The shortest decimal text that reads back as the same number, ".0" for whole numbers (1 -> "1.0").
QString shortest(double value);

} // namespace catalogjson
