/*
 * Declares the controller behind the factory dashboard screen: read-only state for loading, error
 * and dates, a summary map, and three list models. One optional record backs the summary and the
 * lists, and a single signal announces its change.
 */
#pragma once
// The factory dashboard.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "milk/analytics/Dashboards.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

class MilkDistributionRepo;
class UserAccessController;

// The factory dashboard: the KPIs and three ranked lists of the last 30 days.
class FactoryDashboardController : public QObject
{
    Q_OBJECT
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(QString, errorMessage, setErrorMessage, QString())
    KV_READONLY_PROPERTY(QString, startDate, setStartDate, QString())
    KV_READONLY_PROPERTY(QString, endDate, setEndDate, QString())
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY dataChanged)
    Q_PROPERTY(QVariantMap summary READ summary NOTIFY dataChanged)
    Q_PROPERTY(KeyedRecordModel *routeProfitability READ routeProfitabilityModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *partnerRanking READ partnerRankingModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *driverAccountability READ driverAccountabilityModel CONSTANT)
public:
    FactoryDashboardController();
    explicit FactoryDashboardController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();
    QCoro::Task<> fetch();
    Q_INVOKABLE void fetchDashboard();

    // The report read leniently: {"summary", "routeProfitability", "partnerRanking", "driverAccountability"}.
    static Json read(const Json &data);
    // Turns true with the first kept answer and stays true, because a failed reload does not clear
    // the record.
    bool hasSummary() const { return m_data.has_value(); }
    QVariantMap summary() const;
    QVariantList routeProfitability() const;
    // The property is CONSTANT because the pointer never changes; the model's content does. The
    // model is a member, so the pointer ends with the controller.
    KeyedRecordModel *routeProfitabilityModel() { return &m_routeProfitabilityModel; }
    QVariantList partnerRanking() const;
    KeyedRecordModel *partnerRankingModel() { return &m_partnerRankingModel; }
    QVariantList driverAccountability() const;
    KeyedRecordModel *driverAccountabilityModel() { return &m_driverAccountabilityModel; }

Q_SIGNALS:
    void dataChanged();

private:
    std::shared_ptr<MilkDistributionRepo> m_repo;
    // Empty until an answer is kept. A refused, unreadable or superseded load leaves the earlier
    // record in place.
    std::optional<Json> m_data;
    // The number of the latest load. It is passed by reference to rangedReport, so a waiting load
    // compares its own number with the current one.
    quint64 m_ticket = 0;
    KeyedRecordModel m_routeProfitabilityModel;
    KeyedRecordModel m_partnerRankingModel;
    KeyedRecordModel m_driverAccountabilityModel;
};
