/*
 * Turns the dashboards' filters into request arguments, and works out the export format and the
 * default dates. The three builders start from the store id, which is sent even when empty, and
 * add the other filters through two helpers that leave a key out when there is nothing to filter
 * by. Nothing here keeps state, so the functions can be called in any order.
 */
#include "milk/analytics/Dashboards.h"

#include "milk/analytics/DashboardModel.h"
#include "milk/analytics/DashboardSupport.h"

#include <QDateTime>

using namespace milk::dash::support;

namespace milk::dash {

namespace {
void putText(Json &args, const char *key, const QString &value, bool unlessAll = false)
{
    // The match is exact: "ALL" is dropped, while "all" would go out as a filter value.
    if (value.isEmpty() || (unlessAll && value == QLatin1String("ALL")))
        return;
    args[key] = ss(value);
}
void putList(Json &args, const char *key, const QStringList &values)
{
    Json list = Json::array();
    for (const QString &v : values)
        if (!v.isEmpty())
            list.push_back(ss(v));
    // Tested after the empty entries are dropped, so {"", ""} adds no key at all.
    if (!list.empty())
        args[key] = list;
}
} // namespace

Json ownerArgs(const Filters &f)
{
    Json a{{"storeId", ss(f.storeId)}};
    putText(a, "startDate", f.startDate);
    putText(a, "endDate", f.endDate);
    putText(a, "shift", f.shift, true);
    putText(a, "partnerType", f.partnerType, true);
    putList(a, "partnerIds", f.partnerIds);
    putList(a, "routeIds", f.routeIds);
    putList(a, "productIds", f.productIds);
    return a;
}

Json partnerArgs(const Filters &f)
{
    Json a{{"storeId", ss(f.storeId)}};
    if (f.managesPartners)
        putText(a, "partnerId", f.partnerId);
    putText(a, "startDate", f.startDate);
    putText(a, "endDate", f.endDate);
    putText(a, "shift", f.shift, true);
    return a;
}

Json exportArgs(const Filters &f)
{
    Json a{{"storeId", ss(f.storeId)}};
    putText(a, "startDate", f.startDate);
    putText(a, "endDate", f.endDate);
    putText(a, "shift", f.shift, true);
    putText(a, "partnerType", f.partnerType, true);
    return a;
}

QString exportFormat(const QString &format)
{
    const QString f = format.toLower();
    return f == QLatin1String("excel") || f == QLatin1String("csv") || f == QLatin1String("pdf") ? f : QString();
}

std::pair<QString, QString> defaultRange(const QDateTime &now)
{
    // Both ends come from the one `now`: at noon on 31 March the range starts on 1 March.
    return {now.addSecs(-2592000).date().toString(Qt::ISODate), now.date().toString(Qt::ISODate)};
}

} // namespace milk::dash
