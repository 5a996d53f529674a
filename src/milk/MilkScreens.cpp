#include "milk/MilkScreens.h"

#include "core/Registry.h"
#include "milk/MilkBindings.h"
#include "milk/MilkNotifications.h"
#include "milk/UserAccess.h"

#include <QLocale>
#include <QQmlEngine>
#include <cmath>

MilkScreens *MilkScreens::create(QQmlEngine *, QJSEngine *)
{
    static MilkScreens *keep = [] {
        auto *s = new MilkScreens;
        QQmlEngine::setObjectOwnership(s, QQmlEngine::CppOwnership);
        return s;
    }();
    return keep;
}

namespace {
QObject *owned(QObject *o)
{
    if (o)
        QQmlEngine::setObjectOwnership(o, QQmlEngine::CppOwnership);
    return o;
}

std::optional<double> numberOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// Digits grouped in threes, as the rest of the milk screens show them.
QString grouped(double value, int decimals)
{
    QLocale en(QLocale::English, QLocale::UnitedStates);
    return en.toString(value, 'f', decimals);
}
} // namespace

QObject *MilkScreens::controller(const QString &binding, const QString &className) const
{
    if (!binding.isEmpty())
        MilkDistributionBindings::run(binding);
    return owned(Registry::instance().get(className));
}

QObject *MilkScreens::access() const
{
    MilkDistributionBindings::initCoreDependencies();
    return owned(Registry::instance().tryFind<UserAccessController>());
}

QObject *MilkScreens::notifications() const
{
    MilkDistributionBindings::run(QStringLiteral("initMilkNotificationsBindings"));
    return owned(Registry::instance().tryFind<MilkNotificationController>());
}

QString MilkScreens::money(const QVariant &amount)
{
    return QStringLiteral("₹") + QString::number(numberOf(amount).value_or(0), 'f', 2);
}

QString MilkScreens::litres(const QVariant &amount)
{
    return grouped(std::round(numberOf(amount).value_or(0)), 0) + QStringLiteral(" L");
}

QString MilkScreens::km(const QVariant &distance)
{
    const auto d = numberOf(distance);
    return d ? QString::number(*d, 'f', 1) + QStringLiteral(" km") : QString();
}

QString MilkScreens::minutes(const QVariant &value)
{
    const auto d = numberOf(value);
    return d ? QString::number(qint64(*d)) + QStringLiteral(" min") : QString();
}

QString MilkScreens::percent(const QVariant &value)
{
    return QString::number(numberOf(value).value_or(0), 'f', 1) + QLatin1Char('%');
}

QString MilkScreens::statusColor(const QString &status)
{
    const QString s = status.toUpper();
    if (s == QLatin1String("ACTIVE") || s == QLatin1String("AVAILABLE") || s.isEmpty())
        return QStringLiteral("#43A047");
    if (s == QLatin1String("IN_USE"))
        return QStringLiteral("#1E88E5");
    if (s == QLatin1String("MAINTENANCE"))
        return QStringLiteral("#FB8C00");
    if (s == QLatin1String("RETIRED"))
        return QStringLiteral("#9E9E9E");
    if (s == QLatin1String("INACTIVE") || s == QLatin1String("BLOCKED"))
        return QStringLiteral("#E53935");
    return QStringLiteral("#828282");
}

bool MilkScreens::isNumber(const QString &text) { return numberOf(text).has_value(); }

QString MilkScreens::realText(double value)
{
    if (std::isfinite(value) && std::abs(value) < 1e15 && value == std::trunc(value))
        return QString::number(value, 'f', 1);
    for (int precision = 1; precision < 17; ++precision) {
        const QString shorter = QString::number(value, 'f', precision);
        if (shorter.toDouble() == value)
            return shorter;
    }
    return QString::number(value, 'g', 17);
}
