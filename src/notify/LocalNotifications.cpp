#include "notify/LocalNotifications.h"

#include <QDebug>

bool showNotificationCustomSound(const LocalNotificationRequest &request)
{
    qWarning().noquote() << "Error showing notification:" << request.id
                         << "local notifications are not supported on this platform";
    return false;
}
