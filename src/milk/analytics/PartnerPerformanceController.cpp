/*
 * Loads the partner performance report and keeps its reshaped rows for the view. onInit() sets the
 * date range and starts the first fetch; later ones come through fetchReport(). The reply passes
 * through read(), which flattens each partner's metrics and adds a health grade, and the result
 * replaces m_partners before dataChanged is emitted.
 */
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
    // The range has to be in place before fetchReport(), since fetch() sets no dates itself.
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
        // Read once and used twice, so the health grade rests on the same two figures the row
        // shows.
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
    // The type filter is left out of the request when empty, not sent as empty text.
    Json extra = Json::object();
    if (!partnerType().isEmpty())
        extra["partnerType"] = ss(partnerType());
    co_await rangedReport(this, m_ticket, m_repo, "getPartnerPerformanceReport", std::move(extra),
                          "md_msg_performance_load_failed", &read, [this](Json &&kept) {
                              // Rows are replaced before the signal, because its listeners read
                              // them back through partners().
                              m_partners = std::move(kept);
                              Q_EMIT dataChanged();
                          });
}

QVariantList PartnerPerformanceController::partners() const { return listOf(m_partners); }
