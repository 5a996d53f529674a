#pragma once
// What the live events call in the running app: the order alert and the notification settings are real;
// printing is real; orders, tables, milk and bill reading record their calls until their subsystems land.

#include "live/LiveServices.h"
#include "notify/NotifySetup.h"
#include "printing/PrintingSetup.h"

class AppLiveServices : public RecordingLiveServices
{
public:
    std::optional<Json> notificationSettings() override { return registeredNotificationSettings(); }
    void startOrderSound(const QString &assetPath) override { notifyStartOrderSound(assetPath); }
    void stopOrderSound() override { notifyStopOrderSound(); }
    QCoro::Task<> printKotById(qint64 kotId) override { return printing::printKotById(kotId); }
    QCoro::Task<> printOrderById(qint64 orderId) override { return printing::printOrderById(orderId); }
};
