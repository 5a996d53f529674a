/*
 * Turns a request into the texts and assets a notification service needs, and logs the outcome.
 * showNotificationCustomSound() first runs the refresh hook held in g_orderListRefresh, then
 * builds the details and returns false. setOrderListRefresh() has to install the hook beforehand
 * for the refresh to happen; without one the request still goes through the remaining steps.
 */
#include "notify/LocalNotifications.h"
#include "core/Seam.h"
#include "i18n/LocalString.h"

#include <QDebug>
#include <exception>

namespace {
Seam<void()> g_orderListRefresh("LocalNotifications.orderListRefresh");
Seam<void()> &orderListRefresh() { return g_orderListRefresh; }

const QString kApp = QStringLiteral("Kiravo");
} // namespace

NotificationDetails buildNotificationDetails(const LocalNotificationRequest &request)
{
    const QString kind = request.isOrder ? QStringLiteral(" Order") : QStringLiteral(" Promotional");
    NotificationDetails d;
    // The id and the name differ for orders: the id part is " Order " with a trailing space, the
    // name part " Order". Promotional requests use the same text for both.
    d.channelId = kApp + (request.isOrder ? QStringLiteral(" Order ") : kind);
    d.channelName = kApp + kind;
    d.channelDescription = QStringLiteral("This is  ") + kApp + QStringLiteral(" ") + kind + QStringLiteral(" channel");
    d.sound = request.soundName;
    // Only an order falls back to the translated text; a promotional request with an empty
    // channelName keeps an empty sub-text.
    d.subText = request.channelName.isEmpty() && request.isOrder ? LocalString::instance().text(QStringLiteral("notif_order_received")) : request.channelName;
    d.tag = request.isOrder ? QStringLiteral("kiravo order") : QStringLiteral("promotional");
    d.largeIconAsset = QStringLiteral("assets/png/app_icon.png");
    return d;
}

void setOrderListRefresh(std::function<void()> refresh) { orderListRefresh() = std::move(refresh); }

bool showNotificationCustomSound(const LocalNotificationRequest &request)
{
    qDebug().noquote() << "FOR ORDER" << request.isOrder;
    try {
        // A missing hook is thrown as an error so that it takes the same logged path as a hook
        // that fails; neither ends the request.
        if (!orderListRefresh())
            throw std::runtime_error("no order list to refresh");
        orderListRefresh()();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error refreshing the order list:" << e.what();
    } catch (...) {
        qWarning().noquote() << "Error refreshing the order list";
    }
    qDebug().noquote() << "SHOWING NOTIFICATION";
    qDebug().noquote() << "LARGE ICON URL null";
    qDebug().noquote() << "BIG IMAGE URL null";
    const NotificationDetails details = buildNotificationDetails(request);
    qDebug().noquote() << "id" << request.id;
    qWarning().noquote() << "Error showing notification:" << request.id << details.tag
                         << "local notifications are not supported on this platform";
    return false;
}
