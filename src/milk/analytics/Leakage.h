#pragma once
// Milk lost between dispatch and delivery: the record readers of the leakage report, the events and the
// four analyses the server computes (dashboard, trends, predictions, root causes), and the one controller
// of the leakage screens. Each group (report, events, dashboard, trends, predictions, root causes) has
// its own loading flag and error text; only the answer to a group's latest request is published, and the
// flag stays up while any of its requests runs.
//
// The readers give plain JSON records for the screens: a field without a value is left out; maps whose
// order the server decides ("primaryCauses", "leakageByType", "leakageByEntity") become lists of
// {"key", ...} entries in that order. They raise JsonTypeError for a value of the wrong kind, which fails
// the whole answer.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>

class MilkDistributionRepo;

namespace milk::leakage {

// The report: totals, one row per route and one per partner (lenient, never fail for a scalar).
Json readSummary(const Json &json);
Json readRouteRow(const Json &json);
Json readPartnerRow(const Json &json);
// The report payload: {"summary", "byRoute", "byPartner"}; a list of another kind fails it.
Json readReport(const Json &payload);
// One event (strict), and the event list payload (an object holding "data", or the bare list).
Json readEvent(const Json &json);
Json readEvents(const Json &payload);
// The map an event is written as (no "id", names or times; "metadata" only when held).
Json writeEvent(const Json &event);

Json readDashboard(const Json &json);
Json readTrends(const Json &json);
Json readPredictive(const Json &json);
Json readRootCause(const Json &json);
// The maps the four analyses are written as, from what their readers gave: keys in the server's order,
// scalars always (null when none), lists of records only when held; "leakageByType", "leakageByEntity" and
// "primaryCauses" become maps again; an alert's "id" is not written.
Json writeDashboard(const Json &dashboard);
Json writeTrends(const Json &trends);
Json writePredictive(const Json &insights);
Json writeRootCause(const Json &analysis);

// The body of a new event from the report dialog's fields, or the refusal ("description" or "quantity"
// names the field that fails). Ids that are not whole numbers and values that are not numbers are left out.
struct EventForm
{
    Json body;
    QString failedField;
};
EventForm eventBody(const QVariantMap &fields);

// Whether the events screen shows an event under its tab ("ALL", a status, or "CRITICAL": that status or that
// severity) and its search (the type, description, partner or route holding the text, case aside).
bool eventShown(const QVariantMap &event, const QString &tab, const QString &search);

// Whether a report range is refused: a date that is not "yyyy-MM-dd", or a start after the end.
bool rangeRefused(const QString &startDate, const QString &endDate);

// The colour of a value under a rule ("priority", "risk", "status", "severity", "trend", "direction",
// "recommendation"), as "#RRGGBB".
QString colour(const QString &rule, const QString &value);

} // namespace milk::leakage

class LeakageReportController : public QObject
{
    Q_OBJECT
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(QString, errorMessage, setErrorMessage, QString())
    KV_READONLY_PROPERTY(QVariant, summary, setSummary, QVariant())
    // The report's rows, one per route and one per partner (by name: the report names no ids).
    Q_PROPERTY(KeyedRecordModel *byRoute READ byRouteModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *byPartner READ byPartnerModel CONSTANT)
    KV_PROPERTY(QString, startDate, setStartDate, QString())
    KV_PROPERTY(QString, endDate, setEndDate, QString())
    KV_PROPERTY(QString, selectedRouteId, setSelectedRouteId, QString())
    KV_PROPERTY(int, selectedPartnerId, setSelectedPartnerId, 0)
    // The events read (`eventCount` of them); `events` shows those under `eventsTab` and `eventsSearch`.
    Q_PROPERTY(KeyedRecordModel *events READ eventsModel CONSTANT)
    KV_READONLY_PROPERTY(int, eventCount, setEventCount, 0)
    KV_PROPERTY(QString, eventsTab, setEventsTab, QStringLiteral("ALL"))
    KV_PROPERTY(QString, eventsSearch, setEventsSearch, QString())
    // The reports this controller had generated, newest first: {reportId, reportType, startDate, endDate}
    // (the server offers no list of the reports it holds).
    Q_PROPERTY(KeyedRecordModel *generatedReports READ generatedReportsModel CONSTANT)
    KV_READONLY_PROPERTY(bool, isLoadingEvents, setIsLoadingEvents, false)
    KV_READONLY_PROPERTY(QString, eventsError, setEventsError, QString())
    KV_READONLY_PROPERTY(QVariant, analyticsDashboard, setAnalyticsDashboard, QVariant())
    KV_READONLY_PROPERTY(bool, isLoadingAnalytics, setIsLoadingAnalytics, false)
    KV_READONLY_PROPERTY(QString, analyticsError, setAnalyticsError, QString())
    KV_READONLY_PROPERTY(QVariant, trends, setTrends, QVariant())
    KV_READONLY_PROPERTY(bool, isLoadingTrends, setIsLoadingTrends, false)
    KV_READONLY_PROPERTY(QString, trendsError, setTrendsError, QString())
    KV_READONLY_PROPERTY(QVariant, predictiveInsights, setPredictiveInsights, QVariant())
    KV_READONLY_PROPERTY(bool, isLoadingPredictive, setIsLoadingPredictive, false)
    KV_READONLY_PROPERTY(QString, predictiveError, setPredictiveError, QString())
    KV_READONLY_PROPERTY(QVariant, rootCauseAnalysis, setRootCauseAnalysis, QVariant())
    KV_READONLY_PROPERTY(bool, isLoadingRootCause, setIsLoadingRootCause, false)
    KV_READONLY_PROPERTY(QString, rootCauseError, setRootCauseError, QString())
    KV_PROPERTY(QString, statusFilter, setStatusFilter, QStringLiteral("ALL"))
    KV_PROPERTY(QString, severityFilter, setSeverityFilter, QStringLiteral("ALL"))
    KV_PROPERTY(QString, eventTypeFilter, setEventTypeFilter, QStringLiteral("ALL"))
public:
    LeakageReportController();
    explicit LeakageReportController(std::shared_ptr<MilkDistributionRepo> repo);

    void onInit();

    QCoro::Task<> loadReport();
    QCoro::Task<> loadAnalyticsDashboard(QString timePeriod);
    QCoro::Task<> loadEvents();
    QCoro::Task<bool> reportEvent(Json body);
    QCoro::Task<> loadPredictive();
    // The new report's id, or none. A range whose start lies after its end is refused unsent.
    QCoro::Task<std::optional<QString>> generateReport(QString reportType, QString startDate, QString endDate);
    QCoro::Task<> loadRootCause(std::optional<QString> scope);
    QCoro::Task<> loadTrends(std::optional<QString> startDate, std::optional<QString> endDate,
                             std::optional<QString> period);

    // The screens' calls (an empty text stands for an argument not given); outcomes come as signals.
    Q_INVOKABLE void fetchReport();
    Q_INVOKABLE void getAnalyticsDashboard(const QString &timePeriod);
    Q_INVOKABLE void getLeakageEvents();
    Q_INVOKABLE void createLeakageEvent(const QVariantMap &fields);
    Q_INVOKABLE void getPredictiveInsights();
    Q_INVOKABLE void generateLeakageReport(const QString &reportType, const QString &startDate, const QString &endDate);
    Q_INVOKABLE void getRootCauseAnalysis(const QString &scope);
    Q_INVOKABLE void getLeakageTrends(const QString &period, const QString &startDate, const QString &endDate);

    Q_INVOKABLE static QString colour(const QString &rule, const QString &value);
    Q_INVOKABLE static QVariantList barHeights(const QVariantList &values);

    KeyedRecordModel *byRouteModel() { return &m_byRoute; }
    KeyedRecordModel *byPartnerModel() { return &m_byPartner; }
    KeyedRecordModel *eventsModel() { return &m_shownEvents; }
    KeyedRecordModel *generatedReportsModel() { return &m_generatedReports; }
    // Every event read, whatever the tab and search.
    QVariantList events() const { return m_events; }

Q_SIGNALS:
    // The report dialog's answer: the refused field ("description", "quantity"), or empty when sent; then
    // whether the server accepted it.
    void eventChecked(const QString &failedField);
    void eventReported(bool accepted);
    // The generation's answer: the report id, or empty.
    void reportGenerated(const QString &reportId);

private:
    struct Group
    {
        int latest = 0;
        int running = 0;
    };
    std::shared_ptr<MilkDistributionRepo> m_repo;
    Group g_report, g_events, g_dashboard, g_trends, g_predictive, g_rootCause;
    int m_generating = 0; // report generations running (they share the report's flag)
    template <class T> using Setter = void (LeakageReportController::*)(const T &);
    QCoro::Task<> loadAnalysis(Group &group, Setter<bool> setLoading, Setter<QString> setError,
                               Setter<QVariant> setRecord, const char *operation, Json args, Json (*read)(const Json &),
                               const char *fallbackKey);
    void setEvents(const QVariantList &events);
    void showEvents();
    QVariantList m_events;
    KeyedRecordModel m_byRoute, m_byPartner, m_shownEvents, m_generatedReports;
};
