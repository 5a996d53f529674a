#include "catalog/UnitConverter.h"

#include "ui/Utils.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {
struct Step
{
    const char *smaller;
    double factor;
};

const QHash<QString, Step> &table()
{
    static const QHash<QString, Step> t = [] {
        QHash<QString, Step> h;
        for (const char *k : {"KG", "Kg", "kg"})
            h.insert(QLatin1String(k), {"gm", 1000});
        for (const char *k : {"TON", "Ton", "ton"})
            h.insert(QLatin1String(k), {"kg", 1000});
        for (const char *k : {"L", "l", "LITER", "liter", "litre", "ltr"})
            h.insert(QLatin1String(k), {"ml", 1000});
        for (const char *k : {"m", "M", "meter", "metre", "meters", "metres"})
            h.insert(QLatin1String(k), {"cm", 100});
        return h;
    }();
    return t;
}

// A zero is written without a sign.
QString whole(double v)
{
    return QString::number(v == 0 ? 0.0 : v, 'f', 0);
}

bool hasFraction(double v)
{
    return v != std::floor(v);
}

// Exactly n digits, ties away from zero on the exact binary value.
QString fixed(double v, int n)
{
    if (n < 0)
        n = 0;
    return QString::number(v, 'f', n);
}

// Cuts `v` to `places` decimals on its decimal value: rounded to 9 places first, then cut in integers,
// so 1.005 (stored as 1.00499999...) keeps its 5. Floor semantics, as for the cut on the binary value.
double cutTo(double v, int places)
{
    if (!std::isfinite(v) || std::fabs(v) >= 9e9)
        return std::floor(v * std::pow(10.0, places)) / std::pow(10.0, places);
    places = std::clamp(places, 0, 9);
    const qint64 nano = qint64(std::llround(v * 1e9));
    qint64 step = 1;
    for (int i = places; i < 9; ++i)
        step *= 10;
    qint64 q = nano / step;
    if (nano % step != 0 && nano < 0)
        --q;
    qint64 scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    return double(q) / double(scale);
}

// Rounds half away from zero for whole numbers (QString::number rounds ties to even on some platforms).
QString roundedWhole(double v)
{
    return whole(std::round(v));
}
} // namespace

QString DisplayResult::toString() const
{
    return Utils::shortestNumber(value) + QLatin1Char(' ') + unit;
}

DisplayResult UnitConverter::convert(const QString &unit, double value)
{
    if (unit.isEmpty())
        return {value, QString()};
    const QString t = unit.trimmed();
    auto it = table().constFind(t);
    if (it != table().constEnd() && value > 0 && value < 1.0)
        return {value * it->factor, QLatin1String(it->smaller)};
    return {value, t};
}

QString UnitConverter::format(const std::optional<QString> &unit, double value, std::optional<int> decimalPlaces)
{
    if (!unit || unit->isEmpty()) {
        const int d = decimalPlaces.value_or(0);
        return d == 0 ? roundedWhole(value) : fixed(value, d);
    }
    const DisplayResult r = convert(*unit, value);
    const QString u = r.unit;
    const QString lu = u.toLower();
    const QString sp = QStringLiteral(" ");
    if (lu == QLatin1String("gm") || lu == QLatin1String("gram") || lu == QLatin1String("g"))
        return whole(cutTo(r.value, 0)) + sp + lu;
    if (lu == QLatin1String("kg") || lu == QLatin1String("ton")) {
        const double v = cutTo(r.value, 3);
        return (hasFraction(v) ? fixed(v, 3) : whole(v)) + sp + u;
    }
    if (lu == QLatin1String("ml") || lu == QLatin1String("l") || lu == QLatin1String("liter") ||
        lu == QLatin1String("litre")) {
        if (r.value >= 1 && !hasFraction(r.value))
            return whole(r.value) + sp + u;
        const double v = cutTo(r.value, 2);
        return Utils::shortestNumber(v) + sp + u;
    }
    if (lu == QLatin1String("m") || lu == QLatin1String("meter") || lu == QLatin1String("metre") ||
        lu == QLatin1String("cm") || lu == QLatin1String("mm")) {
        const double v = cutTo(r.value, 2);
        return (hasFraction(v) ? fixed(v, 2) : whole(v)) + sp + u;
    }
    const int d = decimalPlaces.value_or(2);
    if (std::fabs(r.value) - std::fabs(std::floor(r.value)) < 0.0001)
        return whole(std::trunc(r.value)) + sp + u;
    const double w = cutTo(r.value, std::max(0, d));
    return (hasFraction(w) ? fixed(w, d) : whole(w)) + sp + u;
}

bool UnitConverter::_shouldHideUnit(const std::optional<QString> &unit, std::optional<double> amount)
{
    if (!unit || unit->isEmpty())
        return true;
    const QString t = unit->trimmed();
    if (t == QLatin1String("1") || t == QLatin1String("1.0"))
        return !amount || *amount == 1.0;
    return false;
}

QString UnitConverter::formatForProductName(std::optional<double> amount, const std::optional<QString> &unit)
{
    if (_shouldHideUnit(unit, amount) || !amount)
        return QString();
    return format(unit, *amount);
}

QString UnitConverter::formatForDisplay(std::optional<double> amount, const std::optional<QString> &unit,
                                        std::optional<int> decimalPlaces)
{
    if (_shouldHideUnit(unit, amount) || !amount)
        return QStringLiteral("Unit");
    return format(unit, *amount, decimalPlaces);
}
