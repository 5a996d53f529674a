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
    const auto [start, end] = milk::dash::defaultRange(QDateTime::currentDateTime());
    setStartDate(start);
    setEndDate(end);
    fetchDashboard();
}

void FactoryDashboardController::fetchDashboard() { detached::start(fetch()); }

Json FactoryDashboardController::read(const Json &data)
{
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
    QPointer<FactoryDashboardController> self(this);
    const auto repo = m_repo;
    const quint64 ticket = ++m_ticket;
    setIsLoading(true);
    setErrorMessage(QString());
    try {
        const QString store = milk::selectedStoreId();
        if (store.isEmpty()) {
            setErrorMessage(local("md_msg_store_missing"));
        } else {
            Json args = Json::object();
            args["storeId"] = ss(store);
            args["startDate"] = ss(startDate());
            args["endDate"] = ss(endDate());
            const QString operation = QStringLiteral("getFactoryDashboardReport");
            auto kept = co_await reportAnswer(self, m_ticket, ticket, repo, operation, std::move(args),
                                              "md_msg_load_failed", &read);
            if (kept) {
                m_data = std::move(*kept);
                Q_EMIT dataChanged();
            }
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        setErrorMessage(local("md_msg_error_n").arg(QString::fromUtf8(e.what())));
        ToastBus::show(errorMessage());
    }
    if (self && ticket == m_ticket)
        setIsLoading(false);
}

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
