/*
 * Builds a query map from the selected store, the date range and any filters, sends it through one
 * shared coroutine and folds the outcome into a BaseResponse. Failures derived from std::exception
 * are turned into status false inside fetch, so callers test the status instead of catching.
 */
#include "reports/SalesRepo.h"

#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"

#include <QDebug>

namespace {
BaseResponse failedWith(std::optional<QString> message)
{
    BaseResponse r;
    r.status = false;
    r.message = std::move(message);
    return r;
}

// Both arguments are taken by value because they must outlive the suspension; path is read again
// in the error log.
QCoro::Task<BaseResponse> fetch(QString path, QVariantMap query)
{
    try {
        const HttpResponse reply = co_await BaseService().getData(path, true, query);
        const Json body = reply.body();
        if (!body.is_object())
            co_return failedWith(std::nullopt);
        BaseResponse r;
        r.status = true;
        // A missing or null message leaves r.message unset, while a message of another type fails
        // the whole answer, even when data is present.
        if (const auto it = body.find("message"); it != body.end() && !it->is_null()) {
            if (!it->is_string())
                co_return failedWith(std::nullopt);
            r.message = json::qs(it->get<std::string>());
        }
        if (const auto it = body.find("data"); it != body.end())
            r.data = *it;
        co_return r;
    } catch (const HttpError &e) {
        co_return failedWith(requestErrorMessage(e.failure()));
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("❌ sales request ") + path + QStringLiteral(": ") +
                                    QString::fromUtf8(e.what());
        co_return failedWith(std::nullopt);
    }
}

QVariantMap baseQuery(const QString &startDate, const QString &endDate)
{
    QVariantMap q;
    SessionManager session;
    // With no store selected the query carries no storeId key at all.
    if (const auto id = session.getSelectedStoreId())
        q.insert(QStringLiteral("storeId"), *id);
    q.insert(QStringLiteral("startDate"), startDate);
    q.insert(QStringLiteral("endDate"), endDate);
    return q;
}
} // namespace

QCoro::Task<BaseResponse> SalesRepo::getSalesTotalSummary(QString startDate, QString endDate, QString period,
                                                          QVariantMap filters)
{
    QVariantMap q = baseQuery(startDate, endDate);
    q.insert(QStringLiteral("period"), period);
    // Filters go in last and insert replaces, so a filter keyed "period" overrides the argument.
    for (auto it = filters.cbegin(); it != filters.cend(); ++it)
        q.insert(it.key(), it.value());
    co_return co_await fetch(ApiRoutes::getTotalSalesSummary, q);
}

QCoro::Task<BaseResponse> SalesRepo::getSalesDataByWeekDays(QString startDate, QString endDate)
{
    co_return co_await fetch(ApiRoutes::generateZReportJson, baseQuery(startDate, endDate));
}
