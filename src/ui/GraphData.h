#pragma once
// One point of a sales chart: the x-axis label (a month, a weekday or a day) and its value.

#include <QMetaType>
#include <QString>

struct GraphData
{
    Q_GADGET
    Q_PROPERTY(QString month MEMBER month)
    Q_PROPERTY(double value MEMBER value)
public:
    QString month;
    double value = 0;

    bool operator==(const GraphData &) const = default;
};
Q_DECLARE_METATYPE(GraphData)
