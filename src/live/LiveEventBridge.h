#pragma once
// What the live events show in the window: the notification toasts and the dialogs of a new online
// order, an appointment and a marketplace order. Every live-channel controller is attached once (the
// shell builds a new one after sign-out); the window listens here only. Closing a dialog stops the
// order alert and forgets the marketplace order it showed; opening the order stops the alert too.

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>

class LiveServices;
class NotificationEvents;
class SocketController;
class QQmlEngine;
class QJSEngine;

class LiveEventBridge : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // A dialog of a live event is open.
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY dialogOpenChanged)
public:
    static LiveEventBridge &instance();
    static LiveEventBridge *create(QQmlEngine *, QJSEngine *);

    void attach(SocketController &socket, NotificationEvents *notifications, std::shared_ptr<LiveServices> services);

    bool dialogOpen() const { return m_dialogOpen; }
    // The window opened / closed a live-event dialog.
    Q_INVOKABLE void dialogShown();
    Q_INVOKABLE void dialogClosed();
    // The user opened the order of the dialog: the alert stops.
    Q_INVOKABLE void orderOpened();

Q_SIGNALS:
    void toastRequested(const QString &title, const QString &message, int visibleMs, bool closeOnClick);
    void orderDetailsRequested(qint64 orderId);
    void appointmentRequested(const QVariant &appointment, int statusIndex);
    void marketplaceOrderRequested();
    void dialogOpenChanged();

private:
    LiveEventBridge() = default;
    void stopAlert();

    QPointer<NotificationEvents> m_notifications;
    std::shared_ptr<LiveServices> m_services;
    bool m_dialogOpen = false;
};
