/*
 * Turns QML values into JSON by walking lists and maps itself and leaving the other values to
 * fromVariant. Leaves pass through wholeNumbers, so whole doubles become integers at any depth.
 */
#include "core/QmlJson.h"

#include <QJSValue>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>

namespace json {

// Rebuilds containers in place, child by child. For example {"id": 5.0, "rate": 2.5} becomes
// {"id": 5, "rate": 2.5}.
Json wholeNumbers(Json value)
{
    if (value.is_object() || value.is_array()) {
        for (Json &child : value)
            child = wholeNumbers(std::move(child));
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        // Beyond 2^53 a double can no longer tell neighbouring integers apart, so larger values
        // stay floating.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) <= 9007199254740992.0)
            return Json(qint64(d));
    }
    return value;
}

Json fromQml(const QVariant &value)
{
    // Unwrapped before the switch, which sees the wrapper's own type otherwise. The recursion also
    // covers wrapped values inside lists and maps.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return fromQml(value.value<QJSValue>().toVariant());
    switch (value.typeId()) {
    case QMetaType::QVariantList: {
        Json arr = Json::array();
        for (const QVariant &item : value.toList())
            arr.push_back(fromQml(item));
        return arr;
    }
    case QMetaType::QVariantMap: {
        Json obj = Json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            obj[ss(it.key())] = fromQml(it.value());
        return obj;
    }
    case QMetaType::QVariantHash: {
        Json obj = Json::object();
        const QVariantHash map = value.toHash();
        for (auto it = map.begin(); it != map.end(); ++it)
            obj[ss(it.key())] = fromQml(it.value());
        return obj;
    }
    default:
        return wholeNumbers(fromVariant(value));
    }
}

} // namespace json
