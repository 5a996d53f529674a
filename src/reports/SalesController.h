#pragma once
// The sales figures of the dashboard, the overview chart, the breakdown card, the Z-report and the reports
// home: the selected period, the chart granularity, the period summary and the Z-report payload.

#include "core/Json.h"
#include "core/Property.h"
#include "reports/SalesRecords.h"
#include "reports/SalesRepo.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class SalesController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found through the registry")
    KV_READONLY_PROPERTY(bool, isZReportLoading, setIsZReportLoading, false)
    KV_READONLY_PROPERTY(bool, isSalesDataLoading, setIsSalesDataLoading, false)
    Q_PROPERTY(QVariantMap zReportData READ zReportData NOTIFY zReportDataChanged)
    Q_PROPERTY(QVariantMap zReportView READ zReportView NOTIFY zReportDataChanged)
    Q_PROPERTY(QVariant salesData READ salesDataVariant NOTIFY salesDataChanged)
    Q_PROPERTY(QString selectedPeriod READ selectedPeriodName WRITE setSelectedPeriodName NOTIFY selectedPeriodChanged)
    Q_PROPERTY(QDateTime startDate READ startDate WRITE setStartDate NOTIFY updated)
    Q_PROPERTY(QDateTime endDate READ endDate WRITE setEndDate NOTIFY updated)

public:
    explicit SalesController(QObject *parent = nullptr);

    // The thermal printout of the Z-report on the report printers; logs until the printing module connects.
    using ZReportPrinter = std::function<void(const Json &zReportData)>;
    static void setZReportPrinter(ZReportPrinter printer);

    QDateTime startDate() const { return m_startDate; }
    QDateTime endDate() const { return m_endDate; }
    Q_INVOKABLE void setStartDate(const QDateTime &date);
    Q_INVOKABLE void setEndDate(const QDateTime &date);
    Q_INVOKABLE void setStartEndDate(const QDateTime &start, const QDateTime &end);

    const std::optional<SalesData> &salesData() const { return m_salesData; }
    QVariant salesDataVariant() const;
    const Json &zReportJson() const { return m_zReport; }
    QVariantMap zReportData() const;
    QVariantMap zReportView() const;

    ChartPeriod selectedPeriod() const { return m_selectedPeriod; }
    void setSelectedPeriod(ChartPeriod p);
    QString selectedPeriodName() const { return chartperiod::name(m_selectedPeriod); }
    void setSelectedPeriodName(const QString &name);

    // Start the request and return at once; "yyyy-MM-dd" texts, a missing one from the controller's date.
    void getTotalSalesSummary(std::optional<QString> startDate = std::nullopt,
                              std::optional<QString> endDate = std::nullopt);
    Q_INVOKABLE void getTotalSalesSummary(const QString &startDate, const QString &endDate);
    Q_INVOKABLE void refreshSummary() { getTotalSalesSummary(); }
    Q_INVOKABLE void getZReport();
    Q_INVOKABLE void printZReport();

    // The running requests, for callers that wait for the answer.
    QCoro::Task<> loadTotalSalesSummary(std::optional<QString> startDate = std::nullopt,
                                        std::optional<QString> endDate = std::nullopt);
    QCoro::Task<> loadZReport();

    // Registered permanently when absent (the dashboard and the reports home).
    static SalesController *ensureRegistered();

Q_SIGNALS:
    void updated();
    void zReportDataChanged();
    void salesDataChanged();
    void selectedPeriodChanged();

private:
    SalesRepo m_salesRepo;
    QDateTime m_startDate;
    QDateTime m_endDate;
    std::optional<SalesData> m_salesData;
    Json m_zReport = Json::object();
    ChartPeriod m_selectedPeriod = ChartPeriod::hourly;
};
