/*
 * Holds the dashboard's figures as properties that QML can read but not create an object for, and
 * the requests that fill them. A caller sets the date range and then calls refresh; the fetches
 * pass their replies to the apply methods, whose setters announce the changes. The two lists are
 * shown through row models owned by this object, which follow the list properties.
 */
#pragma once
// The figures above the appointment lists: the period's money figures and its analytics.

#include "appointments/AppointmentRepo.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AppointmentDashboardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found in the registry")
    KV_READONLY_PROPERTY(bool, isStatsLoading, setIsStatsLoading, false)
    KV_READONLY_PROPERTY(QString, gbv, setGbv, QStringLiteral("0.00"))
    KV_READONLY_PROPERTY(QString, collected, setCollected, QStringLiteral("0.00"))
    KV_READONLY_PROPERTY(QString, outstanding, setOutstanding, QStringLiteral("0.00"))
    KV_READONLY_PROPERTY(QString, tax, setTax, QStringLiteral("0.00"))
    KV_READONLY_PROPERTY(QString, discounts, setDiscounts, QStringLiteral("0.00"))
    KV_READONLY_PROPERTY(bool, isAnalyticsLoading, setIsAnalyticsLoading, false)
    KV_READONLY_PROPERTY(int, totalAppointments, setTotalAppointments, 0)
    KV_READONLY_PROPERTY(int, scheduledCount, setScheduledCount, 0)
    KV_READONLY_PROPERTY(int, completedCount, setCompletedCount, 0)
    KV_READONLY_PROPERTY(int, canceledCount, setCanceledCount, 0)
    KV_READONLY_PROPERTY(int, pendingCount, setPendingCount, 0)
    KV_READONLY_PROPERTY(int, missedCount, setMissedCount, 0)
    KV_READONLY_PROPERTY(QString, completionRate, setCompletionRate, QStringLiteral("0.0"))
    KV_READONLY_PROPERTY(QString, totalRevenue, setTotalRevenue, QStringLiteral("0.00"))
    // The takings by payment method and the appointments by staff member, kept by method and by name.
    Q_PROPERTY(KeyedRecordModel *paymentDonutChart READ paymentRows CONSTANT)
    KV_PROPERTY_MEMBERS(QVariantList, paymentDonutChart, setPaymentDonutChart, {})
    Q_PROPERTY(KeyedRecordModel *staffUtilization READ staffRows CONSTANT)
    KV_PROPERTY_MEMBERS(QVariantList, staffUtilization, setStaffUtilization, {})
    KV_READONLY_PROPERTY(QString, periodStartDate, setPeriodStartDate, {})
    KV_READONLY_PROPERTY(QString, periodEndDate, setPeriodEndDate, {})

public:
    // Each model is given the change signal of its list, a way to read that list and the field
    // that identifies a row. The list setters therefore remain the one place where the rows are
    // changed. The lambdas capture this, which is sound because the models are members and go with
    // the controller.
    explicit AppointmentDashboardController(QObject *parent = nullptr) : QObject(parent)
    {
        m_paymentRows.follow(this, &AppointmentDashboardController::paymentDonutChartChanged,
                             [this] { return paymentDonutChart(); }, QStringLiteral("paymentMethod"));
        m_staffRows.follow(this, &AppointmentDashboardController::staffUtilizationChanged,
                           [this] { return staffUtilization(); }, QStringLiteral("staffName"));
    }
    // The pointer stays the same for the controller's whole life, as the CONSTANT property needs;
    // only the rows inside change. The controller keeps ownership.
    KeyedRecordModel *paymentRows() { return &m_paymentRows; }
    KeyedRecordModel *staffRows() { return &m_staffRows; }

    // The dates are kept as text and sent as given. Call this before refresh, since it starts no
    // request itself.
    Q_INVOKABLE void setDateRangeFilter(const QString &start, const QString &end);
    Q_INVOKABLE void refresh();
    // Can be awaited, unlike refresh, by a caller that needs to know when both requests have
    // ended.
    QCoro::Task<> fetchDashboardData();
    QCoro::Task<> fetchAppointmentStats();
    QCoro::Task<> fetchAppointmentAnalytics();

    // Applied reply data (tested without a server).
    void applyStats(const Json &data);
    void applyAnalytics(const Json &data);

private:
    QString storeId() const;
    KeyedRecordModel m_paymentRows, m_staffRows;
    // Empty until setDateRangeFilter is called, and then sent empty.
    QString m_startDate, m_endDate;
    AppointmentRepo m_repo;
    // Each request numbered: the answer of one a newer request superseded is dropped.
    quint64 m_statsRun = 0, m_analyticsRun = 0;
};
