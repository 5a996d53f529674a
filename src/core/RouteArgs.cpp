/*
 * Turns loosely typed navigation arguments into text or numbers without failing: an argument of
 * the wrong shape gives an empty text, nothing or the fallback. The text readers share asText(),
 * so an id reads the same whether it came alone or in a map.
 */
#include "core/RouteArgs.h"

#include <QVariantMap>
#include <cmath>

namespace routeargs {

namespace {
QString asText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    // A whole double is printed as an integer, so 42.0 gives "42" and a large id gets no exponent;
    // 2.5 falls through to toString().
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::floor(d) == d && std::abs(d) < 1e15)
            return QString::number(qint64(d));
    }
    return v.toString();
}
} // namespace

QString textFromMap(const QVariant &args, const QStringList &keys)
{
    if (args.typeId() != QMetaType::QVariantMap)
        return {};
    const QVariantMap map = args.toMap();
    // A null entry counts as absent and the search goes on to the next key.
    for (const QString &key : keys)
        if (map.contains(key) && !map.value(key).isNull())
            return asText(map.value(key));
    return {};
}

QString idText(const QVariant &args)
{
    if (args.typeId() == QMetaType::QVariantMap)
        return textFromMap(args, {QStringLiteral("id")});
    return asText(args);
}

std::optional<qint64> wholeNumber(const QVariant &args, const QString &key)
{
    if (args.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant v = args.toMap().value(key);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    // Text must be an integer once trimmed: " 42 " gives 42, but "4.0" gives nothing, although the
    // double 4.0 gives 4.
    if (v.typeId() == QMetaType::QString) {
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    const double d = v.toDouble(&ok);
    if (!ok || std::floor(d) != d)
        return std::nullopt;
    return qint64(d);
}

double realNumber(const QVariant &args, const QString &key, double fallback)
{
    if (args.typeId() != QMetaType::QVariantMap)
        return fallback;
    bool ok = false;
    const double d = args.toMap().value(key).toDouble(&ok);
    return ok ? d : fallback;
}

} // namespace routeargs
