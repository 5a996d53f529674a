#include "milk/analytics/PartnerPerformanceController.h"

#include "core/Toast.h"
#include "milk/analytics/DashboardModel.h"
#include "milk/analytics/DashboardSupport.h"
#include "milk/analytics/Dashboards.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/UserAccess.h"

#include <QDateTime>
#include <QPointer>

using namespace milk::dash::support;

PartnerPerformanceController::PartnerPerformanceController() : PartnerPerformanceController(sharedRepo()) {}
PartnerPerformanceController::PartnerPerformanceController(std::shared_ptr<MilkDistributionRepo> repo)
    : m_repo(std::move(repo))
{
    m_partnersModel.follow(
        this, &PartnerPerformanceController::dataChanged, [this] { return partners(); }, QStringLiteral("partnerId"));
}

void PartnerPerformanceController::onInit()
{
    const auto [start, end] = milk::dash::defaultRange(QDateTime::currentDateTime());
    setStartDate(start);
    setEndDate(end);
    fetchReport();
}

void PartnerPerformanceController::fetchReport() { detached::start(fetch()); }

Json PartnerPerformanceController::read(const Json &data)
{
    const Json d = data.is_object() ? data : Json::object();
    return listRead(d, "partners", [](const Json &e) {
        const Json m = objectOf(e, "metrics");
        const double onTime = decimal(m, "onTimePercentage");
        const double credit = decimal(m, "creditUtilization");
        return Json{{"partnerName", text(e, "partnerName", "-")},
                    {"partnerType", text(e, "partnerType", "")},
                    {"phone", text(e, "phone", "")},
                    {"onTimePercentage", onTime},
                    {"totalOutstanding", decimal(m, "totalOutstanding")},
                    {"creditUtilization", credit},
                    {"health", ss(milk::dash::health(onTime, credit))}};
    });
}

QCoro::Task<> PartnerPerformanceController::fetch()
{
    QPointer<PartnerPerformanceController> self(this);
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
            if (!partnerType().isEmpty())
                args["partnerType"] = ss(partnerType());
            const QString operation = QStringLiteral("getPartnerPerformanceReport");
            auto kept = co_await reportAnswer(self, m_ticket, ticket, repo, operation, std::move(args),
                                              "md_msg_performance_load_failed", &read);
            if (kept) {
                m_partners = std::move(*kept);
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

QVariantList PartnerPerformanceController::partners() const { return listOf(m_partners); }
