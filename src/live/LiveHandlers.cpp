/*
 * Builds the three event handler objects of one live channel and routes the channel's events to
 * them by channel or event name. The lambdas it registers hold guarded pointers to these objects,
 * which belong to the socket, and pass the payload on, with the context object where the receiving
 * method takes one. The returned struct holds plain, non-owning pointers that must not be used
 * after the socket is gone.
 */
#include "live/LiveHandlers.h"

#include "live/LiveEventBridge.h"
#include "live/LiveServices.h"
#include "live/MilkEvents.h"
#include "live/NotificationEvents.h"
#include "live/PurchaseBillEvents.h"
#include "net/SocketController.h"

LiveHandlers installLiveHandlers(SocketController &socket, std::shared_ptr<LiveServices> services)
{
    Q_ASSERT(services);
    LiveHandlers h;
    h.notifications = new NotificationEvents(&socket, services, &socket);
    h.milk = new MilkEvents(&socket, services, &socket);
    // Takes h.milk, so the milk handler has to be created first; in the other order it would
    // receive null.
    h.purchaseBills = new PurchaseBillEvents(&socket, services, h.milk, &socket);
    // The window shows the toasts and dialogs of this controller's events.
    LiveEventBridge::instance().attach(socket, h.notifications, services);

    using Channel = SocketController::Channel;
    // Turns null when the object is destroyed, so an event arriving after that is dropped instead
    // of reaching a dangling pointer.
    QPointer<NotificationEvents> notifications = h.notifications;
    auto notify = [notifications](const Json &data, QObject *context) {
        // The context is wrapped in a QPointer because the coroutine may resume after that object
        // is gone.
        if (notifications) {
            // Runs until its first wait; the task finishes on its own.
            auto task = notifications->handleNotificationResponse(data, QPointer<QObject>(context));
            Q_UNUSED(task);
        }
    };
    socket.addHandler(Channel::Personal, notify);
    socket.addHandler(Channel::Marketplace, notify);

    QPointer<PurchaseBillEvents> bills = h.purchaseBills;
    auto room = [bills](const Json &data, QObject *context) {
        if (bills)
            bills->handleRoomNotification(data, context);
    };
    socket.addHandler(Channel::StoreRoom, room);
    socket.addHandler(Channel::UserRoom, room);
    socket.addHandler(QStringLiteral("purchaseBillStatusUpdate"), [bills](const Json &data, QObject *) {
        if (bills)
            bills->handleStatusUpdate(data);
    });
    socket.addHandler(QStringLiteral("purchaseBillCompleted"), [bills](const Json &data, QObject *context) {
        if (bills)
            bills->handleCompleted(data, context);
    });
    socket.addHandler(QStringLiteral("purchaseBillFailed"), [bills](const Json &data, QObject *context) {
        if (bills)
            bills->handleFailed(data, context);
    });

    QPointer<MilkEvents> milk = h.milk;
    auto milkNotification = [milk](const Json &data, QObject *context) {
        if (milk)
            milk->handleMilkNotificationEvent(data, context);
    };
    socket.addHandler(QStringLiteral("notification"), milkNotification);
    socket.addHandler(QStringLiteral("store_notification"), milkNotification);
    socket.addHandler(QStringLiteral("DASHBOARD_UPDATE"), [milk](const Json &data, QObject *) {
        if (milk)
            milk->handleDashboardUpdate(data);
    });
    return h;
}
