#include "milk/MilkScreens.h"

#include "i18n/LocalString.h"

#include "core/Registry.h"
#include "milk/MilkBindings.h"
#include "milk/MilkNotifications.h"
#include "milk/UserAccess.h"
#include "ui/DateTimeUtils.h"

#include <QColor>
#include <QHash>
#include <QLocale>
#include <QTime>
#include <algorithm>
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
    // The sign before the rupee sign: "-₹409.00"; a zero is never "-₹0.00".
    const double v = numberOf(amount).value_or(0);
    const QString digits = QString::number(std::abs(v), 'f', 2);
    return (v < 0 && digits != QLatin1String("0.00") ? QStringLiteral("-₹") : QStringLiteral("₹")) + digits;
}

QString MilkScreens::litres(const QVariant &amount)
{
    return QString::number(numberOf(amount).value_or(0), 'f', 1) + QStringLiteral(" L");
}

QString MilkScreens::km(const QVariant &distance)
{
    const auto d = numberOf(distance);
    return d ? QString::number(*d, 'f', 2) + QStringLiteral(" km") : QString();
}

QString MilkScreens::minutes(const QVariant &value)
{
    const auto d = numberOf(value);
    return d ? QString::number(qint64(*d)) + QStringLiteral(" min") : QString();
}

QString MilkScreens::percent(const QVariant &value, int decimals)
{
    return QString::number(numberOf(value).value_or(0), 'f', std::clamp(decimals, 0, 6)) + QLatin1Char('%');
}

QString MilkScreens::tone(const QString &name)
{
    static const QHash<QString, QString> tones{
        {QStringLiteral("green"), QStringLiteral("#4CAF50")},  {QStringLiteral("orange"), QStringLiteral("#FF9800")},
        {QStringLiteral("red"), QStringLiteral("#F44336")},    {QStringLiteral("blue"), QStringLiteral("#2196F3")},
        {QStringLiteral("purple"), QStringLiteral("#9C27B0")}, {QStringLiteral("deepOrange"), QStringLiteral("#FF5722")},
        {QStringLiteral("grey"), QStringLiteral("#9E9E9E")},   {QStringLiteral("app"), QStringLiteral("#0E7CF4")},
        {QStringLiteral("teal"), QStringLiteral("#009688")},   {QStringLiteral("darkGreen"), QStringLiteral("#2E7D32")},
        {QStringLiteral("midGrey"), QStringLiteral("#757575")},
    };
    return tones.value(name, tones.value(QStringLiteral("grey")));
}

QString MilkScreens::faint(const QString &colour)
{
    QColor c(colour);
    if (!c.isValid())
        return QStringLiteral("#00000000");
    c.setAlphaF(c.alphaF() / 10);
    return c.name(QColor::HexArgb).toUpper();
}

QString MilkScreens::statusColor(const QString &status)
{
    // The demand flow's colours (created blue, waiting orange, approved green, dispatched teal, fulfilled dark
    // green, rejected red, cancelled grey), the masters' and stock's own, and mid grey for any other status.
    static const QHash<QString, const char *> table{
        {QStringLiteral("CREATED"), "blue"},       {QStringLiteral("READY_FOR_APPROVAL"), "orange"},
        {QStringLiteral("APPROVED"), "green"},     {QStringLiteral("DISPATCHED"), "teal"},
        {QStringLiteral("FULFILLED"), "darkGreen"}, {QStringLiteral("REJECTED"), "red"},
        {QStringLiteral("CANCELLED"), "grey"},     {QStringLiteral("MODIFIED"), "orange"},
        {QStringLiteral("ACTIVE"), "green"},       {QStringLiteral("AVAILABLE"), "green"},
        {QStringLiteral("COMPLETED"), "green"},    {QStringLiteral("DELIVERED"), "green"},
        {QStringLiteral("IN_USE"), "blue"},        {QStringLiteral("IN_PROGRESS"), "blue"},
        {QStringLiteral("PENDING"), "orange"},     {QStringLiteral("MAINTENANCE"), "orange"},
        {QStringLiteral("SUSPENDED"), "orange"},   {QStringLiteral("RETIRED"), "grey"},
        {QStringLiteral("DRAFT"), "grey"},         {QStringLiteral("INACTIVE"), "red"},
        {QStringLiteral("BLOCKED"), "red"},        {QStringLiteral("EXPIRED"), "red"},
        {QStringLiteral("FAILED"), "red"},
    };
    return tone(QString::fromLatin1(table.value(status.trimmed().toUpper(), "midGrey")));
}

QString MilkScreens::reportBodyState(bool loading, const QString &error, bool hasData)
{
    if (hasData)
        return QStringLiteral("content");
    if (loading)
        return QStringLiteral("loading");
    if (!error.isEmpty())
        return QStringLiteral("error");
    return QStringLiteral("empty");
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

namespace {
QLocale shownLocale()
{
    const QString locale = LocalString::instance().locale();
    return QLocale(locale.isEmpty() ? QStringLiteral("en_US") : locale);
}
} // namespace

QString MilkScreens::dateTime(const QString &iso, int)
{
    const QString text = iso.trimmed();
    const auto value = DateTimeUtils::parseIso(text);
    if (!value || !value->isValid())
        return iso;
    if (text.size() == 10) // a day without a time of day
        return DateTimeUtils::shown(value->date(), QStringLiteral("dd MMM yyyy"));
    return DateTimeUtils::shown(value->toLocalTime(), QStringLiteral("dd MMM yyyy, HH:mm"));
}

QString MilkScreens::weekday(int day, int)
{
    return day >= 1 && day <= 7 ? shownLocale().standaloneDayName(day, QLocale::LongFormat) : QString();
}

QString MilkScreens::clock(const QString &hhmm, int)
{
    const QTime time = QTime::fromString(hhmm.trimmed().left(5), QStringLiteral("HH:mm"));
    return time.isValid() ? shownLocale().toString(time, QLocale::ShortFormat) : hhmm;
}

QString MilkScreens::codeText(const QString &code, int)
{
    if (code.isEmpty())
        return code;
    const QString key = QStringLiteral("mcode_") + code;
    const QString shown = LocalString::instance().text(key);
    return shown == key ? code : shown;
}
