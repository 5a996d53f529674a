/*
 * Reads single keys of a JSON record into optional values for the catalogue's records. Most
 * readers go through `find`, which folds a missing key and a null into one absent result, so they
 * differ in what they do with a present value of the wrong type: raise, convert it or treat it as
 * absent.
 */
#include "catalog/CatalogJson.h"

#include "core/JsonKeyIndex.h"
#include "core/NumberText.h"
#include "ui/Utils.h"

#include <charconv>
#include <cmath>

namespace catalogjson {

const Json *find(const Json &obj, const char *key)
{
    json::requireObject(obj, key);
    // When the index answers, its result is final, a null pointer included; otherwise the object
    // itself is searched.
    if (const Json *v = nullptr; json::KeyIndex::lookUp(obj, key, v))
        return v && !v->is_null() ? v : nullptr;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return nullptr;
    // The pointer leads into `obj`, so it holds only while `obj` lives and keeps this member.
    return &*it;
}

bool has(const Json &obj, const char *key)
{
    return find(obj, key) != nullptr;
}

QString textOf(const Json &value)
{
    if (value.is_null())
        return QStringLiteral("null");
    return json::textForm(value);
}

std::optional<QString> anyText(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return std::nullopt;
    return textOf(*v);
}

std::optional<double> parseDouble(const QString &text) { return json::parseNumber(text); }

std::optional<qint64> parseInt(const QString &text)
{
    bool ok = false;
    // A number too large for 64 bits clears `ok` as well, so it reads as absent and is never
    // clipped.
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<double> safeDouble(const Json &obj, const char *key)
{
    return json::numberOf(find(obj, key));
}

std::optional<double> amount(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    // Only a string can be a text that is no number; the other types follow the lenient rule.
    if (!v || !v->is_string())
        return safeDouble(obj, key);
    const QString text = json::qs(v->get<std::string>());
    if (text.trimmed().isEmpty())
        return std::nullopt;
    if (auto n = parseDouble(text))
        return n;
    throw JsonTypeError(QStringLiteral("%1 \"%2\" is not a number").arg(QLatin1String(key), text.left(40)).toStdString());
}

std::optional<qint64> intText(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return std::nullopt;
    // 5 is taken here, while 5.0 is a floating-point value that fails this test and the next one,
    // and ends as absent.
    if (v->is_number_integer())
        return v->get<qint64>();
    if (!v->is_string())
        return std::nullopt;
    return parseInt(json::qs(v->get<std::string>()));
}

std::optional<bool> strictOptFlag(const Json &obj, const char *key)
{
    return json::optBool(obj, key);
}

bool strictFlag(const Json &obj, const char *key, bool def)
{
    return json::optBool(obj, key).value_or(def);
}

bool lenientFlag(const Json &obj, const char *key, bool def)
{
    const Json *v = find(obj, key);
    if (!v)
        return def;
    return Utils::parseBool(*v);
}

bool trueOrTrueText(const Json &obj, const char *key, bool)
{
    const Json *v = find(obj, key);
    return v && ((v->is_boolean() && v->get<bool>()) || (v->is_string() && v->get<std::string>() == "true"));
}

Json orNull(const std::optional<QString> &value)
{
    return value ? Json(value->toStdString()) : Json(nullptr);
}

Json raw(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    return v ? *v : Json(nullptr);
}

QString shortest(double value)
{
    return Utils::shortestNumber(value);
}

} // namespace catalogjson
