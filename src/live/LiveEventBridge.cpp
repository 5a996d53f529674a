/*
 * Relays live-channel events to the window as signals of one shared object, and carries the
 * window's dialog state back. After attach has wired a controller and its notification events,
 * their requests are re-emitted here without the sender's context object. The way back runs
 * through dialogShown, orderOpened and dialogClosed, which use the objects attached last to
 * silence the alert.
 */
#include "live/LiveEventBridge.h"

#include "live/LiveServices.h"
#include "live/NotificationEvents.h"
#include "net/SocketController.h"

#include <QQmlEngine>

LiveEventBridge &LiveEventBridge::instance()
{
    static LiveEventBridge b;
    return b;
}

LiveEventBridge *LiveEventBridge::create(QQmlEngine *, QJSEngine *)
{
    // The object is a function static, so the QML engine must not take ownership and delete it.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void LiveEventBridge::attach(SocketController &socket, NotificationEvents *notifications,
                             std::shared_ptr<LiveServices> services)
{
    m_notifications = notifications;
    m_services = std::move(services);
    connect(&socket, &SocketController::toastRequested, this,
            [this](QObject *, const QString &title, const QString &message, int visibleMs, bool closeOnClick) {
                Q_EMIT toastRequested(title, message, visibleMs, closeOnClick);
            });
    if (!notifications)
        return;
    connect(notifications, &NotificationEvents::orderDetailsDialogRequested, this,
            [this](QObject *, qint64 orderId) { Q_EMIT orderDetailsRequested(orderId); });
    connect(notifications, &NotificationEvents::appointmentDialogRequested, this,
            [this](QObject *, const QVariant &appointment, int statusIndex, bool) {
                Q_EMIT appointmentRequested(appointment, statusIndex);
            });
    connect(notifications, &NotificationEvents::marketplaceDialogRequested, this,
            [this](QObject *, bool) { Q_EMIT marketplaceOrderRequested(); });
}

void LiveEventBridge::dialogShown()
{
    if (m_dialogOpen)
        return;
    m_dialogOpen = true;
    Q_EMIT dialogOpenChanged();
}

void LiveEventBridge::stopAlert()
{
    // Null when no notifications object was given or it has been destroyed; the services then stop
    // the sound directly.
    if (m_notifications)
        m_notifications->notificationDialogClosed();
    else if (m_services)
        m_services->stopOrderSound();
}

void LiveEventBridge::dialogClosed()
{
    stopAlert();
    if (m_services)
        m_services->resetMarketplaceOrder();
    // The flag changes last, so listeners find the alert stopped and the order reset.
    if (m_dialogOpen) {
        m_dialogOpen = false;
        Q_EMIT dialogOpenChanged();
    }
}

void LiveEventBridge::orderOpened() { stopAlert(); }
