#pragma once
// The appointment screens' way to their controllers and the card's rules.

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class AppointmentController;
class AppointmentDashboardController;
class AttachmentController;
class AddressPickerController;

namespace appointments {
AppointmentController *controller();
AppointmentDashboardController *dashboard();
AttachmentController *attachmentController();
AddressPickerController *addressPicker();
} // namespace appointments

class AppointmentScreens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static AppointmentScreens *create(class QQmlEngine *, class QJSEngine *);
    Q_INVOKABLE QObject *appointmentController() const;
    Q_INVOKABLE QObject *dashboardController() const;
    Q_INVOKABLE QObject *attachmentController() const;
    Q_INVOKABLE QObject *addressPicker() const;

    // What a card of a tab status offers: {print, edit, cancel, del, footer} (footer "accept", "bill",
    // "completed", "cancelled" or "reschedule").
    Q_INVOKABLE static QVariantMap cardActions(int tabStatus);
    Q_INVOKABLE static bool showsLocation(const QString &appointmentType);
    // The tab badge: the count, "100+" from 100.
    Q_INVOKABLE static QString badge(int count);
    // "dd MMM, yyyy" of an ISO date; the text itself when unreadable.
    Q_INVOKABLE static QString formatDate(const QString &text);
    // "h:mm" and the AM/PM marker in the session's language of "HH:mm:ss" (or "HH:mm"); the text itself when
    // unreadable. `revision` only makes a binding read it again when the language changes.
    Q_INVOKABLE static QString formatTime(const QString &text, int revision = 0);
    Q_INVOKABLE static QString money(const QVariant &value);
    Q_INVOKABLE static int tabStatusOf(const QString &status);

private:
    AppointmentScreens() = default;
};
