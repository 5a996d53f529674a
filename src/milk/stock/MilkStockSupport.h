#pragma once
// The helpers the milk stock files share: lenient and strict readers of the server's values, the
// detached tasks, the language tables' texts and the user's partner. Internal to src/milk/MilkStock*.cpp
// and Milk{Returns,Transfers,Crates,Batches}.cpp.

#include "core/Detached.h"
#include "core/Json.h"
#include "milk/core/MilkJson.h"
#include "i18n/LocalString.h"
#include "milk/core/UserAccess.h"
#include "net/BaseResponse.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QJSValue>
#include <QVariant>
#include <functional>
#include <optional>

namespace milk::stockdetail {

using milk::detachBool;

inline QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }
inline QByteArray localBytes(const char *key) { return localText(key).toUtf8(); }

inline bool absent(const Json &j, const char *key)
{
    if (!j.is_object())
        return true;
    const auto it = j.find(key);
    return it == j.end() || it->is_null();
}
inline const Json &at(const Json &j, const char *key)
{
    static const Json none;
    return absent(j, key) ? none : *j.find(key);
}

// The text of a value, "" for none.
inline QString textOf(const Json &v) { return v.is_null() ? QString() : json::textForm(v); }

// Lenient readers: any value as text; integers unchanged or parsed from their text; numbers parsed.
inline Json lenientText(const Json &v) { return v.is_null() ? Json() : Json(json::ss(json::textForm(v))); }
inline Json lenientInt(const Json &v)
{
    if (v.is_null())
        return Json();
    if (v.is_number_integer() || v.is_number_unsigned())
        return v;
    if (v.is_number_float())
        return Json();
    bool ok = false;
    const qint64 n = json::textForm(v).trimmed().toLongLong(&ok);
    return ok ? Json(n) : Json();
}
inline Json lenientNumber(const Json &v)
{
    if (v.is_null())
        return Json();
    if (v.is_number())
        return v.get<double>();
    bool ok = false;
    const double d = json::textForm(v).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? Json(d) : Json();
}

// Strict readers: null or the kind asked for; anything else fails the read.
inline void strictText(const Json &from, Json &to, const char *key)
{
    const Json &v = at(from, key);
    if (!v.is_null() && !v.is_string())
        throw JsonTypeError(std::string("\"") + key + "\" is not a text");
    to[key] = v;
}
inline void strictInt(const Json &from, Json &to, const char *key)
{
    const Json &v = at(from, key);
    if (!v.is_null() && !v.is_number_integer() && !v.is_number_unsigned())
        throw JsonTypeError(std::string("\"") + key + "\" is not a whole number");
    to[key] = v;
}
inline void strictMoney(const Json &from, Json &to, const char *key)
{
    const Json &v = at(from, key);
    if (v.is_null()) {
        to[key] = nullptr;
        return;
    }
    const Json n = lenientNumber(v);
    if (n.is_null())
        throw JsonTypeError(std::string("\"") + key + "\" is not a number");
    to[key] = n;
}
// A nested object's "name" (or another key) when the object key holds one, else the flat key.
inline Json nestedOr(const Json &from, const char *object, const char *inner, const char *flat)
{
    const Json &o = at(from, object);
    if (o.is_object())
        return at(o, inner);
    return at(from, flat);
}

inline std::optional<qint64> optInt(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}
inline std::optional<qint64> intOf(const Json &v)
{
    const Json n = lenientInt(v);
    return n.is_null() ? std::nullopt : std::optional<qint64>(n.get<qint64>());
}
inline double numberOf(const Json &v, double def = 0)
{
    const Json n = lenientNumber(v);
    return n.is_null() ? def : n.get<double>();
}

inline void requireObjectOr(const Json &v)
{
    if (!v.is_object())
        throw JsonTypeError(std::string("a record is ") + v.type_name());
}

inline Json filterOf(const QString &v) { return v.isEmpty() || v == QLatin1String("ALL") ? Json() : Json(json::ss(v)); }

inline QDateTime parseStamp(const QString &text)
{
    QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!t.isValid()) {
        const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
        if (d.isValid())
            t = d.startOfDay();
    }
    return t;
}

inline QString messageOr(const BaseResponse &r, const char *fallback)
{
    return r.message && !r.message->isEmpty() ? *r.message : QString::fromUtf8(fallback);
}

// The rows of an answer that is a list, or an object holding one under `key`.
inline const Json &rowsOf(const Json &data, const char *key)
{
    if (data.is_array())
        return data;
    if (data.is_object() && data.contains(key) && data[key].is_array())
        return data[key];
    throw JsonTypeError(std::string("the answer holds no \"") + key + "\" list");
}

inline std::optional<qint64> partnerOfAccess(UserAccessController *a) { return a ? a->userAccess().partnerId : std::nullopt; }
inline QString levelOf(UserAccessController *a) { return a ? a->userAccess().level() : QString(); }

// A row handed back from QML can arrive wrapped as a script value rather than as a map.
inline QVariantMap rowMap(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        return v.value<QJSValue>().toVariant().toMap();
    return v.toMap();
}

} // namespace milk::stockdetail
