#pragma once
// The column heights of the milk bar strips (kit/qml/MilkBarStrip.qml), shared by the leakage and chain
// screens: each value scaled to the largest, between `floor` and `full`; every column at the floor when no
// value is above 0 (a value that is no finite number counts as 0).

#include <QList>
#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace milk {

inline QList<double> barHeights(const QList<double> &values, double full = 150, double floor = 10)
{
    double top = 0;
    for (double v : values)
        if (std::isfinite(v))
            top = std::max(top, v);
    QList<double> out;
    out.reserve(values.size());
    for (double v : values)
        out << (top > 0 && std::isfinite(v) ? std::clamp(v / top * full, floor, full) : floor);
    return out;
}

// The same for the values a screen passes (null or missing as 0).
inline QVariantList barHeights(const QVariantList &values)
{
    QList<double> in;
    for (const QVariant &v : values)
        in << (v.isValid() && !v.isNull() ? v.toDouble() : 0.0);
    QVariantList out;
    for (double h : barHeights(in))
        out << h;
    return out;
}

} // namespace milk
