#include "core/Json.h"

#include "core/JsonKeyIndex.h"
#include "core/JsonReader.h"

#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace json {

using detail::Reader;


Json parse(const QByteArray &text)
{
    try {
        return Reader(text.constBegin(), text.constEnd()).document();
    } catch (const Reader::Malformed &) {
        return Json(Json::value_t::discarded);
    } catch (const Reader::TooDeep &) {
        return Json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    }
}

Json parse(const QString &text) { return parse(text.toUtf8()); }

QByteArray dump(const Json &value)
{
    const std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(s.data(), qsizetype(s.size()));
}

QString dumpText(const Json &value) { return QString::fromUtf8(dump(value)); }

QString textForm(const Json &value)
{
    if (value.is_string())
        return qs(value.get<std::string>());
    // Whole numbers and flags as their JSON text, without the text round trip.
    if (value.is_number_unsigned())
        return QString::number(value.get<quint64>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return dumpText(value);
}

const char *typeName(const Json &value) { return value.type_name(); }

const Json *present(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return nullptr;
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return nullptr;
    return &*it;
}

namespace {
const Json *member(const Json &obj, const char *key)
{
    if (!obj.is_object())
        throw JsonTypeError(std::string("expected an object when reading \"") + key + "\", got " + obj.type_name());
    if (const Json *v = nullptr; KeyIndex::lookUp(obj, key, v))
        return v && !v->is_null() ? v : nullptr;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return nullptr;
    return &*it;
}

[[noreturn]] void wrongType(const char *key, const char *expected, const Json &got)
{
    throw JsonTypeError(std::string("\"") + key + "\": expected " + expected + ", got " + got.type_name());
}

[[noreturn]] void missing(const char *key)
{
    throw JsonTypeError(std::string("\"") + key + "\": required value is missing");
}
} // namespace

std::optional<bool> optBool(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        wrongType(key, "boolean", *v);
    return v->get<bool>();
}

std::optional<QString> optString(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongType(key, "string", *v);
    return qs(v->get<std::string>());
}

std::optional<qint64> optInt(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number_integer())
        wrongType(key, "integer", *v);
    return v->get<qint64>();
}

std::optional<double> optDouble(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number())
        wrongType(key, "number", *v);
    return v->get<double>();
}

const Json *optObject(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    if (v && !v->is_object())
        wrongType(key, "object", *v);
    return v;
}

const Json *optArray(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    if (v && !v->is_array())
        wrongType(key, "array", *v);
    return v;
}

bool reqBool(const Json &obj, const char *key)
{
    auto v = optBool(obj, key);
    if (!v)
        missing(key);
    return *v;
}

QString reqString(const Json &obj, const char *key)
{
    auto v = optString(obj, key);
    if (!v)
        missing(key);
    return *v;
}

qint64 reqInt(const Json &obj, const char *key)
{
    auto v = optInt(obj, key);
    if (!v)
        missing(key);
    return *v;
}

double reqDouble(const Json &obj, const char *key)
{
    auto v = optDouble(obj, key);
    if (!v)
        missing(key);
    return *v;
}

void requireObject(const Json &value, const char *what)
{
    if (!value.is_object())
        throw JsonTypeError(std::string(what) + ": expected an object, got " + value.type_name());
}

namespace lenient {

namespace {
const Json *find(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return nullptr;
    if (const Json *v = nullptr; KeyIndex::lookUp(obj, key, v))
        return v && !v->is_null() ? v : nullptr;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return nullptr;
    return &*it;
}
} // namespace

QString toString(const Json &obj, const char *key, const QString &def)
{
    const Json *v = find(obj, key);
    if (!v)
        return def;
    if (v->is_string())
        return qs(v->get<std::string>());
    if (v->is_number() || v->is_boolean())
        return dumpText(*v);
    return def;
}

std::optional<double> toOptDouble(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return std::nullopt;
    if (v->is_number())
        return v->get<double>();
    if (v->is_string()) {
        bool ok = false;
        const double d = qs(v->get<std::string>()).trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

std::optional<qint64> toOptInt(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer())
        return v->get<qint64>();
    if (auto d = toOptDouble(obj, key))
        return qint64(std::trunc(*d));
    return std::nullopt;
}

qint64 toInt(const Json &obj, const char *key, qint64 def) { return toOptInt(obj, key).value_or(def); }

double toDouble(const Json &obj, const char *key, double def) { return toOptDouble(obj, key).value_or(def); }

bool toBool(const Json &obj, const char *key, bool def)
{
    const Json *v = find(obj, key);
    if (!v)
        return def;
    if (v->is_boolean())
        return v->get<bool>();
    if (v->is_number())
        return v->get<double>() != 0.0;
    if (v->is_string()) {
        const QString s = qs(v->get<std::string>()).trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("0"))
            return false;
    }
    return def;
}

} // namespace lenient

QVariant toVariant(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return {};
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
        return QVariant::fromValue<qlonglong>(value.get<qint64>());
    case Json::value_t::number_unsigned:
        return QVariant::fromValue<qulonglong>(value.get<quint64>());
    case Json::value_t::number_float:
        return value.get<double>();
    case Json::value_t::string:
        return qs(value.get<std::string>());
    case Json::value_t::array: {
        QVariantList list;
        list.reserve(qsizetype(value.size()));
        for (const auto &item : value)
            list.append(toVariant(item));
        return list;
    }
    case Json::value_t::object: {
        QVariantMap map;
        for (auto it = value.begin(); it != value.end(); ++it)
            map.insert(qs(it.key()), toVariant(it.value()));
        return map;
    }
    case Json::value_t::binary:
        return {};
    }
    return {};
}

Json fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return nullptr;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return ss(value.toString());
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        Json arr = Json::array();
        for (const QVariant &item : value.toList())
            arr.push_back(fromVariant(item));
        return arr;
    }
    case QMetaType::QVariantMap: {
        Json obj = Json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            obj[ss(it.key())] = fromVariant(it.value());
        return obj;
    }
    default:
        if (value.canConvert<QVariantList>() && value.typeId() != QMetaType::QString)
            return fromVariant(QVariant(value.toList()));
        if (value.canConvert<QString>())
            return ss(value.toString());
        return nullptr;
    }
}

} // namespace json
