/*
 * Fetches the money figures and the analytics of one store and date range and puts them into the
 * properties that the screen reads. refresh starts fetchDashboardData, which gets the figures
 * first and the analytics after them, and each fetch hands a good reply to its apply method. A
 * request that fails leaves the earlier values standing. Each fetch takes a run number, by which
 * late answers are recognised.
 */
#include "appointments/AppointmentDashboardController.h"

#include "core/Registry.h"
#include "net/SessionManager.h"
#include "store/CurrentStore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>

using namespace json;

namespace {
// Text is passed on as it came, so "12.50" keeps its zero; other kinds go through textForm. An
// absent or null key gives the fallback.
QString figure(const Json &data, const char *key, const char *missing)
{
    if (!data.contains(key) || data[key].is_null())
        return QString::fromLatin1(missing);
    const Json &v = data[key];
    return v.is_string() ? qs(v.get<std::string>()) : textForm(v);
}

int count(const Json &obj, const char *key)
{
    const std::optional<qint64> v = optInt(obj, key);
    return int(v.value_or(0));
}

// An absent key or one that is no array gives an empty list, which clears the rows shown before.
QVariantList listOf(const Json &data, const char *key)
{
    if (!data.contains(key) || !data[key].is_array())
        return {};
    return json::toVariant(data[key]).toList();
}
} // namespace

// Only stores the range; nothing is fetched until the next refresh.
void AppointmentDashboardController::setDateRangeFilter(const QString &start, const QString &end)
{
    m_startDate = start;
    m_endDate = end;
}

QString AppointmentDashboardController::storeId() const
{
    // The current store wins, and the id saved in the session serves when there is none or its id
    // is empty. It is read for each request, so a change of store counts from the next one.
    if (auto *store = CurrentStore::find(); store && !store->id().isEmpty())
        return store->id();
    return SessionManager().getSelectedStoreId().value_or(QString());
}

void AppointmentDashboardController::refresh()
{
    // The task is tied to the application object, not to this controller; the coroutines test
    // their own QPointer after a wait.
    QCoro::connect(fetchDashboardData(), QCoreApplication::instance(), [] {});
}

QCoro::Task<> AppointmentDashboardController::fetchDashboardData()
{
    QPointer<AppointmentDashboardController> self(this);
    co_await fetchAppointmentStats();
    if (self)
        co_await fetchAppointmentAnalytics();
}

void AppointmentDashboardController::applyStats(const Json &data)
{
    setGbv(figure(data, "gbv", "0.00"));
    setCollected(figure(data, "collected", "0.00"));
    setOutstanding(figure(data, "outstanding", "0.00"));
    setTax(figure(data, "tax", "0.00"));
    setDiscounts(figure(data, "discounts", "0.00"));
}

// A missing funnel, summary or period leaves its old values, whereas a missing figure inside one
// falls back to zero.
void AppointmentDashboardController::applyAnalytics(const Json &data)
{
    if (const Json *funnel = optObject(data, "conversionFunnel")) {
        setTotalAppointments(count(*funnel, "total"));
        setScheduledCount(count(*funnel, "scheduled"));
        setCompletedCount(count(*funnel, "completed"));
        setCanceledCount(count(*funnel, "canceled"));
        setPendingCount(count(*funnel, "pending"));
        setMissedCount(count(*funnel, "missed"));
    }
    if (const Json *summary = optObject(data, "summary")) {
        setCompletionRate(figure(*summary, "completionRate", "0.0"));
        setTotalRevenue(figure(*summary, "totalRevenue", "0.00"));
    }
    setPaymentDonutChart(listOf(data, "paymentDonutChart"));
    setStaffUtilization(listOf(data, "staffUtilization"));
    if (const Json *period = optObject(data, "period")) {
        setPeriodStartDate(optString(*period, "startDate").value_or(QString()));
        setPeriodEndDate(optString(*period, "endDate").value_or(QString()));
    }
}

QCoro::Task<> AppointmentDashboardController::fetchAppointmentStats()
{
    QPointer<AppointmentDashboardController> self(this);
    // If run 1 is still waiting when run 2 starts, the answer to run 1 finds m_statsRun at 2 and
    // leaves. It does not touch the loading flag, which by then belongs to run 2.
    const quint64 run = ++m_statsRun;
    setIsStatsLoading(true);
    try {
        const BaseResponse r = co_await m_repo.getAppointmentStats(m_endDate, m_startDate, storeId());
        if (!self || run != m_statsRun) co_return;
        if (r.ok() && r.data.is_object())
            applyStats(r.data);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error fetching appointment stats: " + QString::fromUtf8(e.what());
    }
    // Tested again because a caught error gets here without the check above.
    if (self && run == m_statsRun)
        setIsStatsLoading(false);
}

QCoro::Task<> AppointmentDashboardController::fetchAppointmentAnalytics()
{
    QPointer<AppointmentDashboardController> self(this);
    // Counted apart from the stats, so a newer stats request does not drop an analytics answer.
    const quint64 run = ++m_analyticsRun;
    setIsAnalyticsLoading(true);
    try {
        const BaseResponse r = co_await m_repo.getAppointmentAnalytics(m_endDate, m_startDate, storeId());
        if (!self || run != m_analyticsRun) co_return;
        if (r.ok() && r.data.is_object())
            applyAnalytics(r.data);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error fetching appointment analytics: " + QString::fromUtf8(e.what());
    }
    if (self && run == m_analyticsRun)
        setIsAnalyticsLoading(false);
}
