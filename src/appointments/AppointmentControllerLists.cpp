/*
 * Loads the bookings of one status at a time from the repository and keeps the date range and
 * search text that those loads send. Both reload entry points end in fetchStatus, which reads the
 * filters when it starts, so a filter has to be set before the load that should use it. Changing
 * the date range starts no load here, while clearing the search reloads at once. A finished load
 * replaces its status's whole list and then emits listsChanged.
 */
#include "appointments/AppointmentController.h"
#include "ui/DateTimeUtils.h"
#include "core/Detached.h"
#include "appointments/AppointmentControllerSupport.h"

#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"

#include <QDebug>
#include <QLocale>
#include <algorithm>

using namespace json;
using appointment::Appointment;
using namespace appointment::controller_detail;

// ---- lists ---------------------------------------------------------------------------------------

QList<Appointment> &AppointmentController::listRef(const QString &status)
{
    if (status == QLatin1String("pending")) return m_pending;
    if (status == QLatin1String("scheduled")) return m_scheduled;
    if (status == QLatin1String("completed")) return m_completed;
    if (status == QLatin1String("canceled")) return m_canceled;
    // A status that matches none of the four above lands in the missed list; setLoading falls back
    // the same way, so the two chains must stay in step.
    return m_missed;
}

const QList<Appointment> &AppointmentController::list(const QString &status) const
{
    return const_cast<AppointmentController *>(this)->listRef(status);
}

QVariantList AppointmentController::model(const QList<Appointment> &l) const
{
    QVariantList out;
    out.reserve(l.size());
    for (const Appointment &a : l)
        out << json::toVariant(a.screenJson());
    return out;
}

void AppointmentController::setLoading(const QString &status, bool on)
{
    if (status == QLatin1String("pending")) setIsPendingLoading(on);
    else if (status == QLatin1String("scheduled")) setIsScheduledLoading(on);
    else if (status == QLatin1String("completed")) setIsCompletedLoading(on);
    else if (status == QLatin1String("canceled")) setIsCanceledLoading(on);
    else setIsMissedLoading(on);
}

QCoro::Task<> AppointmentController::fetchStatus(QString status)
{
    QPointer<AppointmentController> self(this);
    // Numbers the loads per status. If a search starts load 2 while load 1 is waiting, load 1
    // later finds 2 here and leaves without touching the list or the loading flag, which now
    // belong to load 2.
    const quint64 generation = ++m_generation[status];
    setLoading(status, true);
    // An empty filter is passed as nullopt, not as an empty string.
    const std::optional<QString> keyword = searchQuery().isEmpty() ? std::nullopt : std::optional<QString>(searchQuery());
    const std::optional<QString> start = startDate().isEmpty() ? std::nullopt : std::optional<QString>(startDate());
    const std::optional<QString> end = endDate().isEmpty() ? std::nullopt : std::optional<QString>(endDate());
    BaseResponse r;
    // The failure is only noted here and reported after the two checks below, so an outdated load
    // shows no toast.
    bool failed = false;
    QString error;
    try {
        r = co_await m_repo.getAllBooking(end, keyword, start, status, selectedStoreId());
    } catch (const std::exception &e) {
        failed = true;
        error = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    // A newer load of this list started meanwhile: its answer counts, this one is dropped.
    if (generation != m_generation.value(status))
        co_return;
    if (failed) {
        qWarning().noquote() << "Error fetching " + status + " appointments: " + error;
        ToastBus::show(localText("appt_load_failed").replace(QStringLiteral("%s"), status));
    } else {
        // A thrown error keeps the previous list, but an answer that is not ok or holds no array
        // replaces it with an empty one.
        QList<Appointment> fresh;
        if (r.ok() && r.data.is_array()) {
            for (const Json &e : r.data) {
                try {
                    fresh.push_back(Appointment::fromJson(e));
                } catch (const std::exception &ex) {
                    // One unreadable booking does not cost the rest of the tab.
                    qWarning().noquote() << "Skipping an unreadable " + status + " appointment: " + QString::fromUtf8(ex.what());
                }
            }
        }
        listRef(status) = fresh;
        Q_EMIT listsChanged();
    }
    setLoading(status, false);
}

QCoro::Task<> AppointmentController::fetchAllAppointments()
{
    QPointer<AppointmentController> self(this);
    for (const QString &s : kStatuses) {
        // The statuses load one after another. fetchStatus also returns normally when the
        // controller was destroyed during its wait, hence the check before the next round.
        co_await fetchStatus(s);
        if (!self)
            co_return;
    }
}

void AppointmentController::reloadStatus(const QString &status) { detached::start(fetchStatus(status)); }
void AppointmentController::reloadAll() { detached::start(fetchAllAppointments()); }

void AppointmentController::setDateRangeFilter(const QDate &start, const QDate &end)
{
    // An invalid date formats as an empty string, which fetchStatus treats as no bound.
    setStartDate(start.toString(QStringLiteral("yyyy-MM-dd")));
    setEndDate(end.toString(QStringLiteral("yyyy-MM-dd")));
}

void AppointmentController::setDateRangeTexts(const QString &start, const QString &end)
{
    const QDate s = QDate::fromString(start, Qt::ISODate), e = QDate::fromString(end, Qt::ISODate);
    // One unreadable text leaves the stored range as it was. Reversed dates are swapped:
    // 2024-05-10 and 2024-05-01 are stored as 1 to 10 May.
    if (s.isValid() && e.isValid())
        setDateRangeFilter(std::min(s, e), std::max(s, e));
}

void AppointmentController::onSearchChanged(const QString &text)
{
    setSearchQuery(text);
    setSearchController(text);
    // Starting a running timer restarts it, so it times out only after a pause in typing.
    m_searchDebounce.start();
}

void AppointmentController::clearSearch()
{
    // Stopped first, so a keystroke still waiting does not time out after this reload.
    m_searchDebounce.stop();
    setSearchController(QString());
    setSearchQuery(QString());
    reloadAll();
}

QString AppointmentController::dateRangeLabel() const
{
    if (startDate().isEmpty() || endDate().isEmpty())
        return {};
    return formatDateRange(QDate::fromString(startDate(), Qt::ISODate), QDate::fromString(endDate(), Qt::ISODate),
                           QDate::currentDate());
}

QString AppointmentController::formatDateRange(const QDate &start, const QDate &end, const QDate &today)
{
    const QDate yesterday = today.addDays(-1);
    if (start == today && end == today)
        return localText("today");
    if (start == yesterday && end == yesterday)
        return localText("ytd");
    if (start == end) {
        // Days back from today: a start 5 days ago gives 5 and the "days ago" text, 8 gives the
        // plain date. A future day counts negative and also shows as a date.
        const qint64 n = start.daysTo(today);
        if (n >= 2 && n <= 7)
            return localText("appt_days_ago").replace(QStringLiteral("%s"), QString::number(n));
        return DateTimeUtils::shown(start, QStringLiteral("dd MMM yyyy"));
    }
    return DateTimeUtils::shown(start, QStringLiteral("dd MMM")) + QStringLiteral(" - ") + DateTimeUtils::shown(end, QStringLiteral("dd MMM yyyy"));
}
