#pragma once
// Local (system) notifications for the handled category events. Before each request the order list
// is refreshed (online-order tab, online orders, tables) through a hook the order screens install.
// The desktop has no local-notification service: the request fails, is printed and shows nothing.

#include <QString>
#include <functional>

struct LocalNotificationRequest
{
    int id = 0;
    QString soundName;
    bool isOrder = false;
    QString channelName; // the category's display name, or empty
};

// What is handed to a local-notification service.
struct NotificationDetails
{
    QString channelId;
    QString channelName;
    QString channelDescription;
    QString sound;
    QString subText;
    QString tag;
    QString largeIconAsset;
};

// The details of an order or promotional request; an order without a sub-text reads "Order Received".
NotificationDetails buildNotificationDetails(const LocalNotificationRequest &request);

// The order-list refresh run before every request (null: nothing registered to refresh).
void setOrderListRefresh(std::function<void()> refresh);

// Refreshes the order list, builds the request and asks the platform to show it. Returns whether it
// was shown: always false on the desktop. Never raises.
bool showNotificationCustomSound(const LocalNotificationRequest &request);
