#pragma once
// The drawing helpers of the milk dashboards and reports: compact numbers, rupee axis labels, gauge
// geometry and colours. Pure functions in `milk::draw` (for tests) and the QML singleton `MilkDraw`.

#include <QObject>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace milk::draw {

// 950, 1.5K, 12K, 123K, 2.3M, 1.2B (three significant digits, trailing zeros dropped, en symbols).
QString compact(double value);
// "₹12,500.00", "-₹40.00": digits grouped by three, two decimals.
QString rupees(double value);
// The sweep of a gauge's value arc in radians: value / fullScale × π, not clamped (0 for no scale).
double gaugeSweep(double value, double fullScale);
// The centre of the target dot on the dial of radius r about c: at angle π + target / fullScale × π.
QPointF gaugeMarker(double target, double fullScale, QPointF centre, double radius);
// "#RRGGBB" or "#AARRGGBB" (a leading "0x" or decimal number too); anything else gives `fallback`.
QString cardColour(const QString &text, const QString &fallback = QStringLiteral("#FF0E7CF4"));
// A gauge's status colour, case-blind: green "excellent"/"good", orange "warning", red "error"/"critical",
// else the app's blue.
QString gaugeColour(const QString &status);
// The colour with its alpha scaled by `fraction` ("#4CAF50", 0.1 gives "#1a4caf50").
QString withAlpha(const QString &colour, double fraction);

} // namespace milk::draw

class MilkDraw : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    Q_INVOKABLE static QString compact(const QVariant &value);
    Q_INVOKABLE static QString rupees(const QVariant &value);
    Q_INVOKABLE static double gaugeSweep(double value, double fullScale) { return milk::draw::gaugeSweep(value, fullScale); }
    Q_INVOKABLE static QPointF gaugeMarker(double target, double fullScale, QPointF centre, double radius)
    {
        return milk::draw::gaugeMarker(target, fullScale, centre, radius);
    }
    Q_INVOKABLE static QString gaugeColour(const QString &status) { return milk::draw::gaugeColour(status); }
    Q_INVOKABLE static QString cardColour(const QString &text) { return milk::draw::cardColour(text); }
    Q_INVOKABLE static QString withAlpha(const QString &colour, double fraction)
    {
        return milk::draw::withAlpha(colour, fraction);
    }
    // Milliseconds since the epoch of an ISO-8601 date or date-time; now when the text is no such date.
    Q_INVOKABLE static double dateMs(const QString &text);
    // Whether charts can be drawn (they need the widgets application object).
    Q_INVOKABLE static bool chartsAvailable();
};
