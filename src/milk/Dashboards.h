#pragma once
// The milk dashboards: the comprehensive owner and partner dashboards (one controller for both, with its
// filters and the owner export), the factory dashboard, the partner dashboard and the partner
// performance report. Each load is numbered: only the answer to the latest request is shown, an earlier
// one arriving later changes nothing.

#include "core/Json.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

class MilkDistributionRepo;
class UserAccessController;

namespace milk::dash {

// What the comprehensive dashboards send, from the controller's filters.
struct Filters
{
    QString storeId;
    QString startDate, endDate;
    QString shift = QStringLiteral("ALL");
    QString partnerType = QStringLiteral("ALL");
    QStringList partnerIds, routeIds, productIds;
    QString partnerId;          // the partner a manager is looking at
    bool managesPartners = false;
};
// The arguments of each request: "ALL", empty texts and empty lists are never sent; the export never
// sends the id lists; the partner id only for a user who manages partners.
Json ownerArgs(const Filters &f);
Json partnerArgs(const Filters &f);
Json exportArgs(const Filters &f);
// "excel", "csv" or "pdf" for a format in any case; empty for another.
QString exportFormat(const QString &format);
// 30 days (2,592,000 s) back from `now` and `now`, as "yyyy-MM-dd".
std::pair<QString, QString> defaultRange(const QDateTime &now);

} // namespace milk::dash

class ComprehensiveDashboardController : public QObject
{
    Q_OBJECT
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(QString, errorMessage, setErrorMessage, QString())
    KV_PROPERTY(QString, startDate, setStartDate, QString())
    KV_PROPERTY(QString, endDate, setEndDate, QString())
    KV_PROPERTY(QString, selectedShift, setSelectedShift, QStringLiteral("ALL"))
    KV_READONLY_PROPERTY(QString, selectedPartnerType, setSelectedPartnerTypeValue, QStringLiteral("ALL"))
    KV_READONLY_PROPERTY(QString, selectedPartnerId, setSelectedPartnerIdValue, QString())
    KV_READONLY_PROPERTY(double, exportProgress, setExportProgress, 0.0)
    KV_READONLY_PROPERTY(bool, isExporting, setIsExporting, false)
    Q_PROPERTY(bool hasOwnerDashboard READ hasOwnerDashboard NOTIFY ownerDashboardChanged)
    Q_PROPERTY(QVariantMap ownerDashboard READ ownerDashboardMap NOTIFY ownerDashboardChanged)
    Q_PROPERTY(QVariantList ownerCards READ ownerCards NOTIFY ownerDashboardChanged)
    Q_PROPERTY(QVariantMap performanceTable READ performanceTable NOTIFY ownerDashboardChanged)
    Q_PROPERTY(bool hasPartnerDashboard READ hasPartnerDashboard NOTIFY partnerDashboardChanged)
    Q_PROPERTY(QVariantMap partnerDashboard READ partnerDashboardMap NOTIFY partnerDashboardChanged)
    Q_PROPERTY(QVariantMap partnerTimeline READ partnerTimeline NOTIFY partnerDashboardChanged)
    Q_PROPERTY(QVariantMap deliveryShares READ deliveryShares NOTIFY partnerDashboardChanged)
    Q_PROPERTY(bool managesPartners READ managesPartners NOTIFY accessChanged)
public:
    ComprehensiveDashboardController();
    explicit ComprehensiveDashboardController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    QStringList selectedPartnerIds, selectedRouteIds, selectedProductIds;

    QCoro::Task<> fetchOwner();
    QCoro::Task<> fetchPartner();
    QCoro::Task<std::optional<QString>> exportOwner(QString format);

    Q_INVOKABLE void fetchOwnerDashboard();
    Q_INVOKABLE void fetchPartnerDashboard();
    // Dates as "yyyy-MM-dd"; stores both and reloads the owner dashboard.
    Q_INVOKABLE void setDateRange(const QString &start, const QString &end);
    Q_INVOKABLE void setShift(const QString &shift);
    Q_INVOKABLE void setPartnerType(const QString &type);
    Q_INVOKABLE void setSelectedPartnerForDashboard(const QString &partnerId);
    // The owner filter dialog's result: the range when given (reloading), then shift and type.
    Q_INVOKABLE void applyOwnerFilters(const QString &start, const QString &end, const QString &shift, const QString &type);
    // The partner filter dialog's result: the range when given and the shift, then one partner reload.
    Q_INVOKABLE void applyPartnerFilters(const QString &start, const QString &end, const QString &shift);
    Q_INVOKABLE void exportOwnerDashboard(const QString &format);

    milk::dash::Filters filters() const;
    bool hasOwnerDashboard() const { return m_owner.has_value(); }
    bool hasPartnerDashboard() const { return m_partner.has_value(); }
    const std::optional<Json> &owner() const { return m_owner; }
    const std::optional<Json> &partner() const { return m_partner; }
    QVariantMap ownerDashboardMap() const;
    QVariantList ownerCards() const;
    QVariantMap performanceTable() const;
    QVariantMap partnerDashboardMap() const;
    QVariantMap partnerTimeline() const;
    QVariantMap deliveryShares() const;
    bool managesPartners() const;

Q_SIGNALS:
    void ownerDashboardChanged();
    void partnerDashboardChanged();
    void accessChanged();
    void exportFinished(bool ok);

private:
    std::shared_ptr<MilkDistributionRepo> m_repo;
    QPointer<UserAccessController> m_access;
    std::optional<Json> m_owner, m_partner;
    QVariantMap m_ownerMap, m_partnerMap;
    quint64 m_ownerTicket = 0, m_partnerTicket = 0, m_loads = 0;
    void began() { ++m_loads; setIsLoading(true); }
    void ended() { if (m_loads > 0) --m_loads; setIsLoading(m_loads > 0); }
};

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
    Q_PROPERTY(QVariantList routeProfitability READ routeProfitability NOTIFY dataChanged)
    Q_PROPERTY(QVariantList partnerRanking READ partnerRanking NOTIFY dataChanged)
    Q_PROPERTY(QVariantList driverAccountability READ driverAccountability NOTIFY dataChanged)
public:
    FactoryDashboardController();
    explicit FactoryDashboardController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();
    QCoro::Task<> fetch();
    Q_INVOKABLE void fetchDashboard();

    // The report read leniently: {"summary", "routeProfitability", "partnerRanking", "driverAccountability"}.
    static Json read(const Json &data);
    bool hasSummary() const { return m_data.has_value(); }
    QVariantMap summary() const;
    QVariantList routeProfitability() const;
    QVariantList partnerRanking() const;
    QVariantList driverAccountability() const;

Q_SIGNALS:
    void dataChanged();

private:
    std::shared_ptr<MilkDistributionRepo> m_repo;
    std::optional<Json> m_data;
    quint64 m_ticket = 0;
};

// The partner dashboard: a partner's day sheet; the factory side picks the partner.
class PartnerDashboardController : public QObject
{
    Q_OBJECT
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(QString, errorMessage, setErrorMessage, QString())
    KV_READONLY_PROPERTY(QString, selectedPartnerId, setSelectedPartnerIdValue, QString())
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY dataChanged)
    Q_PROPERTY(QVariantMap summary READ summary NOTIFY dataChanged)
    Q_PROPERTY(QVariantList closingStock READ closingStock NOTIFY dataChanged)
    Q_PROPERTY(QVariantList expiringTomorrow READ expiringTomorrow NOTIFY dataChanged)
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
    QVariantList expiringTomorrow() const;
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
};

// The partner performance report: partners with on-time, outstanding and credit use, coloured by health.
class PartnerPerformanceController : public QObject
{
    Q_OBJECT
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(QString, errorMessage, setErrorMessage, QString())
    KV_READONLY_PROPERTY(QString, startDate, setStartDate, QString())
    KV_READONLY_PROPERTY(QString, endDate, setEndDate, QString())
    KV_READONLY_PROPERTY(QString, partnerType, setPartnerType, QString())
    Q_PROPERTY(QVariantList partners READ partners NOTIFY dataChanged)
public:
    PartnerPerformanceController();
    explicit PartnerPerformanceController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();
    QCoro::Task<> fetch();
    Q_INVOKABLE void fetchReport();
    // Each partner with "health" ("green", "yellow", "red").
    static Json read(const Json &data);
    QVariantList partners() const;

Q_SIGNALS:
    void dataChanged();

private:
    std::shared_ptr<MilkDistributionRepo> m_repo;
    Json m_partners = Json::array();
    quint64 m_ticket = 0;
};
