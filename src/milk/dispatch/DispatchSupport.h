/*
 * Turns loosely shaped server JSON into values with known keys, and loose QML values into whole
 * numbers. An absent value comes out as null or none. A value of the wrong type becomes null in
 * some readers and throws JsonTypeError in others, so a caller must know which kind it uses. The
 * functions keep no state and can be called in any order.
 */
#pragma once
// The reading rules and helpers the dispatch files share (Dispatch.cpp, DispatchController.cpp,
// DispatchCreation.cpp): lenient and strict readers of the dispatch records, the tables' texts.

#include "core/Json.h"
#include "i18n/LocalString.h"
#include "milk/core/MilkJson.h"

#include <QVariant>
#include <cmath>
#include <optional>
#include <string>

namespace milk::dispatchdetail {


inline QString local(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

using milk::lenient::field;
using milk::lenient::integer;
using milk::lenient::nameOf;
using milk::lenient::number;
using milk::lenient::text;
using milk::lenient::textJson;

// Reads a key one level down. A parent that is missing or is not an object gives null rather than
// an error.
inline Json inner(const Json &j, const char *objectKey, const char *key, bool numeric = false)
{
    const Json *o = field(j, objectKey);
    if (!o || !o->is_object())
        return nullptr;
    return numeric ? number(*o, key, true) : text(*o, key);
}

// Strict: an absent list is null, anything else that is not a list throws, and so does a bad
// element if `reader` throws.
inline Json listOf(const Json &j, const char *key, Json (*reader)(const Json &))
{
    const Json *v = field(j, key);
    if (!v)
        return nullptr;
    Json out = Json::array();
    if (!v->is_array())
        throw JsonTypeError(std::string("\"") + key + "\" is not a list");
    for (const Json &e : *v)
        out.push_back(reader(e));
    return out;
}
// Lenient: a value that is not a list gives null, and elements that are not objects are skipped,
// so [{}, 3, {}] yields two.
inline Json maps(const Json &j, const char *key)
{
    const Json *v = field(j, key);
    if (!v || !v->is_array())
        return nullptr;
    Json out = Json::array();
    for (const Json &e : *v)
        if (e.is_object())
            out.push_back(e);
    return out;
}

inline Json readDeliverySummary(const Json &j)
{
    Json d = Json::object();
    d["id"] = textJson(j, "id");
    const Json *p = field(j, "partnerId");
    if (p && (p->is_number_integer() || p->is_number_unsigned()))
        d["partnerId"] = *p;
    else if (p) {
        bool ok = false;
        // Text ids are accepted: " 42 " becomes 42, while "4a" becomes null.
        const qint64 v = json::textForm(*p).trimmed().toLongLong(&ok);
        d["partnerId"] = ok ? Json(v) : Json();
    } else
        d["partnerId"] = nullptr;
    const Json *partner = field(j, "partner");
    // A partner object wins over partnerName even when it has no name.
    d["partnerName"] = partner && partner->is_object() ? textJson(*partner, "name") : textJson(j, "partnerName");
    d["status"] = textJson(j, "status");
    return d;
}

inline Json readCashLine(const Json &j)
{
    return Json{{"deliveryId", text(j, "deliveryId")},
                {"partnerName", text(j, "partnerName")},
                {"quantityDelivered", number(j, "quantityDelivered", false)},
                {"expectedAmount", number(j, "expectedAmount", false)},
                {"cashCollected", number(j, "cashCollected", false)},
                {"paymentMethod", text(j, "paymentMethod")},
                {"collectionTimestamp", text(j, "collectionTimestamp")}};
}

// Strict: 1 or "true" throws.
inline Json flag(const Json &j, const char *key)
{
    const Json *v = field(j, key);
    if (!v)
        return nullptr;
    if (!v->is_boolean())
        throw JsonTypeError(std::string("\"") + key + "\" is not a flag");
    return *v;
}

// 12, 12.0 and "12" give 12; 12.5 gives none. The value passes through a double, exact for whole
// numbers up to 2^53.
inline std::optional<qint64> wholeOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || std::floor(d) != d)
        return std::nullopt;
    return qint64(d);
}


} // namespace milk::dispatchdetail
