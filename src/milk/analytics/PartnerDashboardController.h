#pragma once
// The partner dashboard, for the partner's own user or a partner a manager chose.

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

// The partner dashboard: a partner's day sheet; the factory side picks the partner.
class PartnerDashboardController : public QObject
{
    Q_OBJECT
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(QString, errorMessage, setErrorMessage, QString())
    KV_READONLY_PROPERTY(QString, selectedPartnerId, setSelectedPartnerIdValue, QString())
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY dataChanged)
    Q_PROPERTY(QVariantMap summary READ summary NOTIFY dataChanged)
    Q_PROPERTY(KeyedRecordModel *closingStock READ closingStockModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *expiringTomorrow READ expiringTomorrowModel CONSTANT)
    Q_PROPERTY(QString shownPartnerId READ shownPartnerId NOTIFY dataChanged)
    Q_PROPERTY(bool isFactorySide READ isFactorySide NOTIFY accessChanged)
public:
    PartnerDashboardController();
    explicit PartnerDashboardController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();
    QCoro::Task<> fetch();
    Q_INVOKABLE void fetchDashboard();
    Q_INVOKABLE void setSelectedPartner(const QString &partnerId);

    static Json read(const Json &data);
    bool isFactorySide() const;
    // The partner whose dashboard is asked for: the pick of the factory side, else the user's own.
    QString effectivePartnerId() const;
    bool hasSummary() const { return m_data.has_value(); }
    QVariantMap summary() const;
    QVariantList closingStock() const;
    KeyedRecordModel *closingStockModel() { return &m_closingStockModel; }
    QVariantList expiringTomorrow() const;
    KeyedRecordModel *expiringTomorrowModel() { return &m_expiringTomorrowModel; }
    QString shownPartnerId() const { return m_shownPartner; }

Q_SIGNALS:
    void dataChanged();
    void accessChanged();

private:
    std::shared_ptr<MilkDistributionRepo> m_repo;
    QPointer<UserAccessController> m_access;
    std::optional<Json> m_data;
    QString m_shownPartner;
    quint64 m_ticket = 0;
    KeyedRecordModel m_closingStockModel;
    KeyedRecordModel m_expiringTomorrowModel;
};
