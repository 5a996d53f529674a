#pragma once
// Small helpers shared by the files of `OrderController` (OrderController.cpp, OrderFigures.cpp).

#include "orders/OrderController.h"
#include "orders/OrderJson.h"
#include "ui/DateTimeUtils.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

namespace orderfiles {
using namespace orderjson;

inline QString ymd(const QDateTime &dt)
{
    return DateTimeUtils::formatYYMMDD(dt);
}

inline QString ymd(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

inline QString daysAgo(int n)
{
    return ymd(OrderController::now().addSecs(-qint64(n) * 24 * 3600));
}

// A figure as a double: the value's text read as a number, 0 when absent or not a number.
inline double figure(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return 0;
    if (v->is_number())
        return v->get<double>();
    return parseDouble(textForm(*v)).value_or(0);
}

inline void setTotal(QList<QPair<QString, double>> &map, const QString &key, double value)
{
    for (auto &e : map)
        if (e.first == key) {
            e.second = value;
            return;
        }
    map.append({key, value});
}
} // namespace orderfiles

using orderfiles::daysAgo;
using orderfiles::figure;
using orderfiles::setTotal;
using orderfiles::ymd;
