#pragma once
// Local (system) notifications. The desktop has no local-notification service: a request fails,
// is printed and shows nothing.

#include <QString>

struct LocalNotificationRequest
{
    int id = 0;
    QString soundName;
    bool isOrder = false;
    QString channelName;
};

// Returns false: nothing is shown on the desktop.
bool showNotificationCustomSound(const LocalNotificationRequest &request);
