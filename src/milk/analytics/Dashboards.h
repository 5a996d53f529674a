#pragma once
// The milk dashboards: the comprehensive owner and partner dashboards (one controller for both, with its
// filters and the owner export), the factory dashboard, the partner dashboard and the partner
// performance report. Each load is numbered: only the answer to the latest request is shown, an earlier
// one arriving later changes nothing.
//
// This file holds the records and rules; the controllers are `ComprehensiveDashboardController`,
// `FactoryDashboardController`, `PartnerDashboardController` and `PartnerPerformanceController`, a file each.

#include "core/Json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <utility>

namespace milk::dash {

// What the comprehensive dashboards send, from the controller's filters.
struct Filters
{
    QString storeId;
    QString startDate, endDate;
    QString shift = QStringLiteral("ALL");
    QString partnerType = QStringLiteral("ALL");
    QStringList partnerIds, routeIds, productIds;
    QString partnerId;          // the partner a manager is looking at
    bool managesPartners = false;
};
// The arguments of each request: "ALL", empty texts and empty lists are never sent; the export never
// sends the id lists; the partner id only for a user who manages partners.
Json ownerArgs(const Filters &f);
Json partnerArgs(const Filters &f);
Json exportArgs(const Filters &f);
// "excel", "csv" or "pdf" for a format in any case; empty for another.
QString exportFormat(const QString &format);
// 30 days (2,592,000 s) back from `now` and `now`, as "yyyy-MM-dd".
std::pair<QString, QString> defaultRange(const QDateTime &now);

} // namespace milk::dash
