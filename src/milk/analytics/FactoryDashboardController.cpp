/*
 * Loads the factory report for the last 30 days and hands its summary and three lists to the
 * screen. A load runs through rangedReport, which numbers it, sends the dates and passes the
 * answer to `read`; the record that comes back replaces m_data, and dataChanged then tells the
 * bound properties and the list models to look again. The getters take their values from m_data
 * and give empty ones until a first answer has been kept.
 */
#include "milk/analytics/FactoryDashboardController.h"

#include "core/Toast.h"
#include "milk/analytics/DashboardModel.h"
#include "milk/analytics/DashboardSupport.h"
#include "milk/analytics/Dashboards.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/UserAccess.h"

#include <QDateTime>
#include <QPointer>

using namespace milk::dash::support;

FactoryDashboardController::FactoryDashboardController() : FactoryDashboardController(sharedRepo()) {}
FactoryDashboardController::FactoryDashboardController(std::shared_ptr<MilkDistributionRepo> repo)
    : m_repo(std::move(repo))
{
    m_routeProfitabilityModel.follow(
        this, &FactoryDashboardController::dataChanged, [this] { return routeProfitability(); },
        QStringLiteral("routeId"));
    m_partnerRankingModel.follow(
        this, &FactoryDashboardController::dataChanged, [this] { return partnerRanking(); },
        QStringLiteral("partnerId"));
    m_driverAccountabilityModel.follow(
        this, &FactoryDashboardController::dataChanged, [this] { return driverAccountability(); },
        QStringLiteral("driverId"));
}

void FactoryDashboardController::onInit()
{
    // The dates are set before the load starts, because rangedReport takes them from the
    // controller while it builds the arguments.
    const auto [start, end] = milk::dash::defaultRange(QDateTime::currentDateTime());
    setStartDate(start);
    setEndDate(end);
    fetchDashboard();
}

void FactoryDashboardController::fetchDashboard() { detached::start(fetch()); }

Json FactoryDashboardController::read(const Json &data)
{
    // A payload that is no map is read as an empty one, so it gives zeros and empty lists instead
    // of a failed load.
    const Json d = data.is_object() ? data : Json::object();
    const Json s = objectOf(d, "summary");
    Json summary{{"totalLitresDispatched", decimal(s, "totalLitresDispatched")},
                 {"totalLitresDelivered", decimal(s, "totalLitresDelivered")},
                 {"totalLitresMissing", decimal(s, "totalLitresMissing")},
                 {"totalLitresWasted", decimal(s, "totalLitresWasted")},
                 {"leakagePercentage", decimal(s, "leakagePercentage")},
                 {"paymentOutstanding", decimal(s, "paymentOutstanding")}};
    return Json{{"summary", summary},
                {"routeProfitability", listRead(d, "routeProfitability", [](const Json &e) {
                     // The dash stands in for a missing or null name; an empty text from the
                     // server stays empty.
                     return Json{{"routeName", text(e, "routeName", "-")}, {"totalQuantity", decimal(e, "totalQuantity")}};
                 })},
                {"partnerRanking", listRead(d, "partnerRanking", [](const Json &e) {
                     return Json{{"partnerName", text(e, "partnerName", "-")},
                                 {"partnerType", text(e, "partnerType", "")},
                                 {"totalReceived", decimal(e, "totalReceived")}};
                 })},
                {"driverAccountability", listRead(d, "driverAccountability", [](const Json &e) {
                     return Json{{"driverName", text(e, "driverName", "-")},
                                 {"phone", text(e, "phone", "")},
                                 {"delayedStops", whole(e, "delayedStops")}};
                 })}};
}

QCoro::Task<> FactoryDashboardController::fetch()
{
    Json noExtra = Json::object();
    co_await rangedReport(this, m_ticket, m_repo, "getFactoryDashboardReport", std::move(noExtra), "md_msg_load_failed",
                          &read, [this](Json &&kept) {
                              // The bare `this` is enough here: rangedReport calls this after
                              // reportAnswer has found the controller alive and the ticket still
                              // the latest. The record is stored before the signal, since the
                              // listeners read m_data at once.
                              m_data = std::move(kept);
                              Q_EMIT dataChanged();
                          });
}

// operator[] on a const Json needs the key to exist. `read` writes all four keys whatever the
// answer held, and a key renamed there must be renamed in these getters too.
QVariantMap FactoryDashboardController::summary() const { return m_data ? mapOf((*m_data)["summary"]) : QVariantMap(); }
QVariantList FactoryDashboardController::routeProfitability() const
{
    return m_data ? listOf((*m_data)["routeProfitability"]) : QVariantList();
}
QVariantList FactoryDashboardController::partnerRanking() const
{
    return m_data ? listOf((*m_data)["partnerRanking"]) : QVariantList();
}
QVariantList FactoryDashboardController::driverAccountability() const
{
    return m_data ? listOf((*m_data)["driverAccountability"]) : QVariantList();
}
