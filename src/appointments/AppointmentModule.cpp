/*
 * Gives the appointment pages access to their controllers and supplies the small rules their cards
 * read. A request for a controller looks in the Registry first and creates the object only when it
 * is not there, so C++ and QML work on the same instance. registerControllers creates just the
 * appointment controller ahead of time; the other three wait for their first use. The card rules
 * keep no state: they turn a status code, count, date or time into what is shown.
 */
#include "appointments/AddressPickerController.h"
#include "ui/DateTimeUtils.h"
#include "appointments/AppointmentController.h"
#include "appointments/AppointmentDashboardController.h"
#include "appointments/AppointmentScreens.h"
#include "appointments/AttachmentController.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "core/Registry.h"
#include "ui/Utils.h"

#include <QLocale>
#include <QQmlEngine>

namespace {
QUrl screen(const char *file) { return QUrl(QString::fromUtf8("qrc:/Kiravo/appointments/qml/") + QLatin1String(file)); }

// A new controller is handed to the registry with its unique_ptr, which makes the registry the
// owner; callers get a plain pointer and must not delete it.
template <class T> T *ensure()
{
    Registry &r = Registry::instance();
    if (auto *c = r.tryFind<T>())
        return c;
    return r.put(std::make_unique<T>(), true);
}

// QML takes ownership of a parentless object returned from an invokable and may garbage collect
// it. Marking it as C++ owned keeps the registry's pointer valid.
QObject *forQml(QObject *o)
{
    QQmlEngine::setObjectOwnership(o, QQmlEngine::CppOwnership);
    return o;
}
} // namespace

namespace appointments {
AppointmentController *controller() { return ensure<AppointmentController>(); }
AppointmentDashboardController *dashboard() { return ensure<AppointmentDashboardController>(); }
AttachmentController *attachmentController() { return ensure<AttachmentController>(); }
AddressPickerController *addressPicker() { return ensure<AddressPickerController>(); }
} // namespace appointments

void modules::appointments::compose(Assembly &a)
{
    a.addShellPage("appointments", QStringLiteral("MyAppointmentsScreen"), screen("MyAppointmentsScreen.qml"));
}

void modules::appointments::registerControllers() { (void)::appointments::controller(); }

AppointmentScreens *AppointmentScreens::create(QQmlEngine *, QJSEngine *)
{
    // The static's initializer runs once, so repeated calls hand out one object, and the ownership
    // mark stops the engine from deleting it.
    static AppointmentScreens *keep = [] {
        auto *s = new AppointmentScreens;
        QQmlEngine::setObjectOwnership(s, QQmlEngine::CppOwnership);
        return s;
    }();
    return keep;
}

QObject *AppointmentScreens::appointmentController() const { return forQml(::appointments::controller()); }
QObject *AppointmentScreens::dashboardController() const { return forQml(::appointments::dashboard()); }
QObject *AppointmentScreens::attachmentController() const { return forQml(::appointments::attachmentController()); }
QObject *AppointmentScreens::addressPicker() const { return forQml(::appointments::addressPicker()); }

// Code 0 gives print, edit, cancel and the "bill" footer; -1 gives cancel and "accept". Other
// codes offer only deletion, and 3 or 999 keep the "reschedule" footer set at the start.
QVariantMap AppointmentScreens::cardActions(int s)
{
    QString footer = QStringLiteral("reschedule");
    if (s == -1) footer = QStringLiteral("accept");
    else if (s == 0) footer = QStringLiteral("bill");
    else if (s == 1) footer = QStringLiteral("completed");
    else if (s == 2) footer = QStringLiteral("cancelled");
    return {{"print", s == 0}, {"edit", s == 0}, {"cancel", s == -1 || s == 0}, {"del", s != -1 && s != 0},
            {"footer", footer}};
}

bool AppointmentScreens::showsLocation(const QString &t)
{
    return t == QLatin1String("HOME_VISIT") || t == QLatin1String("ONLINE_HOME_VISIT") || t == QLatin1String("DELIVERY");
}

QString AppointmentScreens::badge(int count) { return count >= 100 ? QStringLiteral("100+") : QString::number(count); }

QString AppointmentScreens::formatDate(const QString &text)
{
    // The day is taken as written, without conversion to local time: a text ending in Z keeps its
    // UTC day.
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    QDate d = dt.isValid() ? dt.date() : QDate::fromString(text, Qt::ISODate);
    if (!d.isValid())
        return text;
    return DateTimeUtils::shown(d, QStringLiteral("dd MMM, yyyy"));
}

QString AppointmentScreens::formatTime(const QString &text, int)
{
    QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(text, QStringLiteral("HH:mm"));
    if (!t.isValid())
        return text;
    // The date is only a carrier for the time, as the format prints no part of it.
    return DateTimeUtils::shown(QDateTime(QDate(2000, 1, 1), t), QStringLiteral("h:mm a"));
}

QString AppointmentScreens::money(const QVariant &value) { return Utils::formatCurrency(value); }

int AppointmentScreens::tabStatusOf(const QString &status) { return appointment::tabStatusOf(status); }
