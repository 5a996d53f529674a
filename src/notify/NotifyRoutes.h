#pragma once
// Routes of the notification screens: the stored list and the settings.

#include "core/Navigator.h"

#include <vector>

class NotifyRoutes
{
public:
    // The stored notifications (no argument); opened by the bells of the home screen and the order list.
    static inline const QString kNotificationHome = QStringLiteral("/notificationHome");
    // The notification settings (no argument); the desktop shell shows the same screen in its menu.
    static inline const QString kNotificationSettings = QStringLiteral("/notificationSettings");

    static std::vector<RouteEntry> routes();
    // The list screen keeps the process-wide list controller (the first registration is kept).
    static void bindNotificationHome();
};
