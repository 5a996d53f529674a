/*
 * Runs the sales summary and Z-report requests as coroutines and keeps their last results for the
 * screens. The date and period setters only store and signal; a load reads these values when it
 * starts, so a changed range shows in the figures only after another request. Each load raises its
 * loading flag, awaits the repository, lowers the flag, then stores or clears its payload and
 * emits updated() last. Printing passes the stored Z-report to a process-wide printer that is set
 * from outside.
 */
#include "reports/SalesController.h"
#include "core/Toast.h"
#include "core/Seam.h"

#include "core/Registry.h"
#include "net/ErrorLogger.h"
#include "reports/SalesSummaryFilters.h"
#include "reports/ZReport.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QPointer>

namespace {
// Printing's Z-report, filled in the composition root.
Seam<void(const Json &)> g_zReportPrinter("SalesController.zReportPrinter");
Seam<void(const Json &)> &zReportPrinter() { return g_zReportPrinter; }

QString ymd(const QDateTime &d)
{
    return d.date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString failureText(const BaseResponse &r)
{
    return r.message && !r.message->isEmpty() ? *r.message : QStringLiteral("Something went wrong");
}
} // namespace

// Both dates start at the same instant; m_endDate copies m_startDate, which works because
// m_startDate is declared first.
SalesController::SalesController(QObject *parent)
    : QObject(parent), m_startDate(QDateTime::currentDateTime()), m_endDate(m_startDate)
{
}

void SalesController::setZReportPrinter(ZReportPrinter printer)
{
    zReportPrinter() = std::move(printer);
}

SalesController *SalesController::ensureRegistered()
{
    Registry &r = Registry::instance();
    if (auto *c = r.tryFind<SalesController>())
        return c;
    return r.put(std::make_unique<SalesController>(), true);
}

void SalesController::setStartDate(const QDateTime &date)
{
    m_startDate = date;
    Q_EMIT updated();
}

void SalesController::setEndDate(const QDateTime &date)
{
    m_endDate = date;
    Q_EMIT updated();
}

void SalesController::setStartEndDate(const QDateTime &start, const QDateTime &end)
{
    // Both dates change before the one signal, so a listener never sees the new start with the old
    // end.
    m_startDate = start;
    m_endDate = end;
    Q_EMIT updated();
}

QVariant SalesController::salesDataVariant() const
{
    return m_salesData ? QVariant(m_salesData->toVariant()) : QVariant();
}

QVariantMap SalesController::zReportData() const
{
    return json::toVariant(m_zReport).toMap();
}

QVariantMap SalesController::zReportView() const
{
    return zreport::screenView(m_zReport);
}

void SalesController::setSelectedPeriod(ChartPeriod p)
{
    if (m_selectedPeriod == p)
        return;
    m_selectedPeriod = p;
    Q_EMIT selectedPeriodChanged();
}

void SalesController::setSelectedPeriodName(const QString &name)
{
    // An unknown name leaves the period as it is and emits nothing.
    if (const auto p = chartperiod::fromName(name))
        setSelectedPeriod(*p);
}

void SalesController::getTotalSalesSummary(std::optional<QString> startDate, std::optional<QString> endDate)
{
    QCoro::connect(loadTotalSalesSummary(std::move(startDate), std::move(endDate)), this, [] {});
}

void SalesController::getTotalSalesSummary(const QString &startDate, const QString &endDate)
{
    // An empty text counts as not given, so the load falls back to the controller's own date.
    getTotalSalesSummary(startDate.isEmpty() ? std::nullopt : std::optional(startDate),
                         endDate.isEmpty() ? std::nullopt : std::optional(endDate));
}

QCoro::Task<> SalesController::loadTotalSalesSummary(std::optional<QString> startDate, std::optional<QString> endDate)
{
    // Taken before the await because the controller may be destroyed while the request runs;
    // without it the resumed code would touch freed members.
    QPointer<SalesController> self(this);
    setIsSalesDataLoading(true);
    const QVariantMap filters = SalesSummaryFilterController::registeredQueryParams();
    QString from = startDate.value_or(ymd(m_startDate));
    QString period = chartperiod::name(m_selectedPeriod);
    QString to = endDate.value_or(ymd(m_endDate));
    const BaseResponse r = co_await m_salesRepo.getSalesTotalSummary(
        std::move(from), std::move(to), std::move(period),
        filters);
    if (!self)
        co_return;
    setIsSalesDataLoading(false);
    if (r.ok()) {
        try {
            // The assignment runs only after the whole answer has parsed, so a throw leaves
            // m_salesData untouched and salesDataChanged() unsent.
            m_salesData = SalesData::fromJson(r.data);
            Q_EMIT salesDataChanged();
        } catch (const std::exception &e) {
            // An unreadable summary keeps the previous one.
            ErrorLogger::logError(e, {}, QStringLiteral("Sales summary"));
        }
    } else {
        // A refused request, unlike an unreadable answer, clears the figures, so those of an
        // earlier range don't stay on screen.
        m_salesData.reset();
        Q_EMIT salesDataChanged();
        ToastBus::showAsSent(failureText(r)); // the server's message
    }
    Q_EMIT updated();
}

void SalesController::getZReport()
{
    QCoro::connect(loadZReport(), this, [] {});
}

QCoro::Task<> SalesController::loadZReport()
{
    QPointer<SalesController> self(this);
    setIsZReportLoading(true);
    const BaseResponse r = co_await m_salesRepo.getSalesDataByWeekDays(ymd(m_startDate), ymd(m_endDate));
    if (!self)
        co_return;
    setIsZReportLoading(false);
    if (r.ok()) {
        if (r.data.is_object()) {
            m_zReport = r.data;
            Q_EMIT zReportDataChanged();
        } else {
            ErrorLogger::logError(QStringLiteral("Z-report data is not an object"), {}, QStringLiteral("Z-report"));
        }
    } else {
        // Back to the empty object it started as, so readers of m_zReport still find an object,
        // not null.
        m_zReport = Json::object();
        Q_EMIT zReportDataChanged();
        ToastBus::showAsSent(failureText(r)); // the server's message
    }
    Q_EMIT updated();
}

void SalesController::printZReport()
{
    if (zReportPrinter())
        zReportPrinter()(m_zReport);
    else
        qWarning().noquote() << QStringLiteral("⚠️ No report printing connected; the Z-report was not printed");
}
