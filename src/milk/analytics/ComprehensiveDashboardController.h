/*
 * Holds the filters, the loaded dashboards and the loading and export state that the view binds
 * to. Both dashboards draw on one set of dates and one shift, but each has its own data, ticket
 * and change signal, and the derived properties are renewed by that signal. Calls from the view
 * start coroutines, which report back through properties and signals and not through return
 * values.
 */
#pragma once
// The comprehensive owner and partner dashboards (one controller for both), their filters and the owner export.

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
    // The summary tiles of each dashboard, a row per card by its title.
    Q_PROPERTY(KeyedRecordModel *ownerCards READ ownerCardRows CONSTANT)
    Q_PROPERTY(KeyedRecordModel *partnerCards READ partnerCardRows CONSTANT)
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

    // Plain lists without a change signal: assigning them starts no request, and they count from
    // the next call of filters().
    QStringList selectedPartnerIds, selectedRouteIds, selectedProductIds;

    // For C++ callers that want to await the end of a load or export; the invokables below start
    // the same tasks. A finished fetch does not mean success: look at errorMessage and the data.
    QCoro::Task<> fetchOwner();
    QCoro::Task<> fetchPartner();
    QCoro::Task<std::optional<QString>> exportOwner(QString format);

    Q_INVOKABLE void fetchOwnerDashboard();
    Q_INVOKABLE void fetchPartnerDashboard();
    // Dates as "yyyy-MM-dd"; stores both and reloads the owner dashboard.
    Q_INVOKABLE void setDateRange(const QString &start, const QString &end);
    // This and setPartnerType reload the owner dashboard at once; setSelectedPartnerForDashboard
    // only stores the id.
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
    // References to the live members, which the next load replaces or, for the partner, may empty;
    // copy the value to keep it.
    const std::optional<Json> &owner() const { return m_owner; }
    const std::optional<Json> &partner() const { return m_partner; }
    QVariantMap ownerDashboardMap() const;
    QVariantList ownerCards() const;
    QVariantList partnerCards() const;
    // The models are members, so the pointers last as long as the controller and must not be
    // deleted by a caller. The pointer is constant while the rows behind it change.
    KeyedRecordModel *ownerCardRows() { return &m_ownerCardRows; }
    KeyedRecordModel *partnerCardRows() { return &m_partnerCardRows; }
    QVariantMap performanceTable() const;
    QVariantMap partnerDashboardMap() const;
    QVariantMap partnerTimeline() const;
    QVariantMap deliveryShares() const;
    bool managesPartners() const;

Q_SIGNALS:
    void ownerDashboardChanged();
    void partnerDashboardChanged();
    void accessChanged();
    // Emitted after isExporting is back to false; ok is also false when nothing was sent, as with
    // no store or an unknown format.
    void exportFinished(bool ok);

private:
    std::shared_ptr<MilkDistributionRepo> m_repo;
    // Not owned here, and null once the access object is destroyed, so each use tests it.
    QPointer<UserAccessController> m_access;
    // Empty until the first good load. The maps below mirror them and must change together with
    // them.
    std::optional<Json> m_owner, m_partner;
    QVariantMap m_ownerMap, m_partnerMap;
    KeyedRecordModel m_ownerCardRows, m_partnerCardRows;
    // Separate tickets let an owner reload leave a running partner request valid. m_loads counts
    // both kinds: with two running, the first to end brings it to 1 and isLoading stays true until
    // the second brings it to 0.
    quint64 m_ownerTicket = 0, m_partnerTicket = 0, m_loads = 0;
    void began() { ++m_loads; setIsLoading(true); }
    // The count is unsigned, so taking one from zero would wrap to a huge number and leave
    // isLoading true.
    void ended() { if (m_loads > 0) --m_loads; setIsLoading(m_loads > 0); }
};
