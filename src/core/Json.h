#pragma once
// JSON on the wire is nlohmann::ordered_json: it keeps key order, integer vs fraction lexemes
// and top-level scalars. Two families of readers:
//  - strict (`json::opt*`, `json::req*`): a present value of the wrong type raises JsonTypeError;
//  - lenient (`json::lenient::*`): a missing or mistyped value gives the default.

#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

using Json = nlohmann::ordered_json;

class JsonTypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace json {

inline QString qs(const std::string &s) { return QString::fromStdString(s); }
inline std::string ss(const QString &s) { return s.toStdString(); }

// Parses text; returns a discarded value (is_discarded()) on malformed input instead of raising.
Json parse(const QByteArray &text);
Json parse(const QString &text);
// Serialises compactly, UTF-8, non-ASCII kept as is.
QByteArray dump(const Json &value);
QString dumpText(const Json &value);

// The text form of a value as a message: a JSON string gives its content, anything else its JSON text.
QString textForm(const Json &value);

const char *typeName(const Json &value);

// The member `key` of an object where it is there and not null; nullptr otherwise (a value that is no object
// has no members).
const Json *present(const Json &obj, const char *key);

// --- strict readers ------------------------------------------------------------------------
// Missing key or null -> std::nullopt; present with another type -> JsonTypeError.
std::optional<bool> optBool(const Json &obj, const char *key);
std::optional<QString> optString(const Json &obj, const char *key);
std::optional<qint64> optInt(const Json &obj, const char *key);   // integer lexemes only
std::optional<double> optDouble(const Json &obj, const char *key); // any number
const Json *optObject(const Json &obj, const char *key);
const Json *optArray(const Json &obj, const char *key);

// Required: missing or null also raises.
bool reqBool(const Json &obj, const char *key);
QString reqString(const Json &obj, const char *key);
qint64 reqInt(const Json &obj, const char *key);
double reqDouble(const Json &obj, const char *key);

// Raises JsonTypeError unless `value` is an object.
void requireObject(const Json &value, const char *what = "value");

// --- lenient readers -----------------------------------------------------------------------
namespace lenient {
QString toString(const Json &obj, const char *key, const QString &def = {});
qint64 toInt(const Json &obj, const char *key, qint64 def = 0);     // numbers (truncated) and numeric text
double toDouble(const Json &obj, const char *key, double def = 0.0); // numbers and numeric text
bool toBool(const Json &obj, const char *key, bool def = false);     // booleans, 0/1, "true"/"false"
std::optional<qint64> toOptInt(const Json &obj, const char *key);
std::optional<double> toOptDouble(const Json &obj, const char *key);
} // namespace lenient

// --- Qt bridges ----------------------------------------------------------------------------
QVariant toVariant(const Json &value);
Json fromVariant(const QVariant &value);

} // namespace json
