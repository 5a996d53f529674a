#pragma once
// What the live events call in the running app: the order alert and the notification settings are real;
// printing, orders, tables, milk and bill reading record their calls until their subsystems land.

#include "live/LiveServices.h"
#include "notify/NotifySetup.h"

class AppLiveServices : public RecordingLiveServices
{
public:
    std::optional<Json> notificationSettings() override { return registeredNotificationSettings(); }
    void startOrderSound(const QString &assetPath) override { notifyStartOrderSound(assetPath); }
    void stopOrderSound() override { notifyStopOrderSound(); }
};
