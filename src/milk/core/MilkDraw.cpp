#include "milk/core/MilkDraw.h"

#include <QApplication>
#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace milk::draw {

QString compact(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    const double a = std::fabs(value);
    static const struct { double scale; const char *suffix; } units[] = {
        {1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "K"}};
    QString suffix;
    double shown = a;
    for (const auto &u : units) {
        if (a >= u.scale * 0.9995) {
            shown = a / u.scale;
            suffix = QString::fromLatin1(u.suffix);
            break;
        }
    }
    if (suffix.isEmpty() && a >= 999.5) { // rounds up into thousands
        shown = a / 1e3;
        suffix = QStringLiteral("K");
    }
    // Three significant digits.
    const int decimals = shown >= 100 ? 0 : shown >= 10 ? 1 : 2;
    QString text = QString::number(shown, 'f', suffix.isEmpty() && shown >= 100 ? 0 : decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("1000") && !suffix.isEmpty()) { // 999.95K reads 1M
        const int at = suffix == QLatin1String("K") ? 1 : suffix == QLatin1String("M") ? 2 : 3;
        static const char *next[] = {"", "M", "B", "T"};
        text = QStringLiteral("1");
        suffix = QString::fromLatin1(next[at]);
    }
    return (value < 0 && text != QLatin1String("0") ? QStringLiteral("-") : QString()) + text + suffix;
}

QString rupees(double value)
{
    if (!std::isfinite(value))
        value = 0;
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const double rounded = std::round(std::fabs(value) * 100.0) / 100.0;
    QString digits = en.toString(rounded, 'f', 2);
    return (value < 0 && rounded > 0 ? QStringLiteral("-₹") : QStringLiteral("₹")) + digits;
}

double gaugeSweep(double value, double fullScale)
{
    if (fullScale == 0 || !std::isfinite(value) || !std::isfinite(fullScale))
        return 0;
    return value / fullScale * M_PI;
}

QPointF gaugeMarker(double target, double fullScale, QPointF centre, double radius)
{
    const double t = gaugeSweep(target, fullScale);
    return {centre.x() - radius * std::cos(t), centre.y() - radius * std::sin(t)};
}

QString cardColour(const QString &text, const QString &fallback)
{
    QString t = text.trimmed();
    const int hash = t.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        t.replace(hash, 1, QStringLiteral("0xFF"));
    bool ok = false;
    qulonglong n = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = t.mid(2).toULongLong(&ok, 16);
    else
        n = t.toULongLong(&ok, 10);
    if (!ok || t.isEmpty())
        return fallback;
    // "#" and eight digits: "0xFF" then the eight; the alpha is the first two of them (bits 24-31).
    const quint32 argb = quint32(n & 0xFFFFFFFFu);
    return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0'));
}

QString gaugeColour(const QString &status)
{
    const QString s = status.toLower();
    if (s == QLatin1String("excellent") || s == QLatin1String("good"))
        return QStringLiteral("#4CAF50");
    if (s == QLatin1String("warning"))
        return QStringLiteral("#FF9800");
    if (s == QLatin1String("error") || s == QLatin1String("critical"))
        return QStringLiteral("#F44336");
    return QStringLiteral("#0E7CF4");
}

QString withAlpha(const QString &colour, double fraction)
{
    QColor c(colour);
    if (!c.isValid())
        c = QColor(QStringLiteral("#9E9E9E"));
    c.setAlphaF(std::clamp(c.alphaF() * fraction, 0.0, 1.0));
    return c.name(QColor::HexArgb);
}

} // namespace milk::draw

namespace {
double number(const QVariant &v)
{
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}
} // namespace

QString MilkDraw::compact(const QVariant &value) { return milk::draw::compact(number(value)); }
QString MilkDraw::rupees(const QVariant &value) { return milk::draw::rupees(number(value)); }

double MilkDraw::dateMs(const QString &text)
{
    QDateTime at = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!at.isValid()) {
        const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
        if (d.isValid())
            at = d.startOfDay();
    }
    if (!at.isValid())
        at = QDateTime::currentDateTime();
    return double(at.toMSecsSinceEpoch());
}

bool MilkDraw::chartsAvailable() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }
