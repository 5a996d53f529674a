#pragma once
// Readers shared by the order records.
//
//  - `safeInt`, `safeDouble`, `safeString`: the order's lenient readers. `safeDouble` raises OrderReadError on a
//    value that is neither absent, blank, a number nor numeric text; the other two never raise.
//  - `textForm`: the text form of a JSON value (a text unchanged, numbers as their JSON lexeme, 12.0 keeps ".0",
//    true/false, null as "null").
//  - `strictText`, `strictInt`, `strictFlag`: absent or null give nullopt; another JSON type raises.

#include "core/Json.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>

class OrderReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace orderjson {

QString textForm(const Json &value);
// The member, or nullptr when the key is missing or null.
const Json *find(const Json &obj, const char *key);
bool present(const Json &obj, const char *key);
Json raw(const Json &obj, const char *key);

qint64 safeInt(const Json *value);
double safeDouble(const Json *value);
QString safeString(const Json *value);
inline qint64 safeInt(const Json &obj, const char *key) { return safeInt(find(obj, key)); }
inline double safeDouble(const Json &obj, const char *key) { return safeDouble(find(obj, key)); }
inline QString safeString(const Json &obj, const char *key) { return safeString(find(obj, key)); }

// A floating-point literal: optional sign, fraction and exponent, "NaN", "Infinity"; surrounding blanks ignored.
std::optional<double> parseDouble(const QString &text);
// A signed whole number in decimal, or hexadecimal after "0x"; nullopt beyond the 64-bit range.
std::optional<qint64> parseWhole(const QString &text, bool allowHex = true);

std::optional<QString> strictText(const Json &obj, const char *key);
std::optional<qint64> strictInt(const Json &obj, const char *key);
std::optional<bool> strictFlag(const Json &obj, const char *key);
std::optional<double> strictNumber(const Json &obj, const char *key);

template <class T> Json orNull(const std::optional<T> &value)
{
    return value ? Json(*value) : Json(nullptr);
}
Json orNull(const std::optional<QString> &value);

// ISO-8601 with milliseconds, "Z" for UTC date-times and none for local ones.
QString isoText(const QDateTime &value);
// ISO-8601 date-time; a zone offset or "Z" gives UTC, none gives local time.
std::optional<QDateTime> parseIsoDateTime(const QString &text);

// The shortest decimal text that reads back as the same number, ".0" for whole numbers.
QString shortest(double value);

} // namespace orderjson
