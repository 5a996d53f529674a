/*
 * Declares a controller that offers the performance rows as a keyed model, together with the
 * range, filter, loading flag and error text of the report. The rows are held as Json and reach
 * the view through the model, which is refreshed by dataChanged.
 */
#pragma once
// The partner performance report.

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

// The partner performance report: partners with on-time, outstanding and credit use, coloured by health.
class PartnerPerformanceController : public QObject
{
    Q_OBJECT
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(QString, errorMessage, setErrorMessage, QString())
    KV_READONLY_PROPERTY(QString, startDate, setStartDate, QString())
    KV_READONLY_PROPERTY(QString, endDate, setEndDate, QString())
    KV_READONLY_PROPERTY(QString, partnerType, setPartnerType, QString())
    Q_PROPERTY(KeyedRecordModel *partners READ partnersModel CONSTANT)
public:
    PartnerPerformanceController();
    explicit PartnerPerformanceController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();
    QCoro::Task<> fetch();
    Q_INVOKABLE void fetchReport();
    // Each partner with "health" ("green", "yellow", "red").
    static Json read(const Json &data);
    QVariantList partners() const;
    // The model is a member of the controller, so callers must not delete it or keep the pointer
    // longer than the controller lives.
    KeyedRecordModel *partnersModel() { return &m_partnersModel; }

Q_SIGNALS:
    void dataChanged();

private:
    std::shared_ptr<MilkDistributionRepo> m_repo;
    // Starts as an empty array, so partners() has a list to convert before the first answer
    // arrives.
    Json m_partners = Json::array();
    quint64 m_ticket = 0;
    KeyedRecordModel m_partnersModel;
};
