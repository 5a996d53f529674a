#pragma once
// What the live events call in the running app: the order alert and the notification settings are real;
// printing and marketplace orders are real; orders, tables, milk and bill reading record their calls until
// their subsystems land.

#include "core/Registry.h"
#include "live/LiveServices.h"
#include "marketplace/VendaloController.h"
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

    // Marketplace orders through the registered marketplace controller.
    QCoro::Task<> reloadNewMarketplaceOrders() override
    {
        auto *vendalo = Registry::instance().tryFind<VendaloController>();
        if (!vendalo)
            co_return;
        co_await vendalo->getNewVendaloBooking();
        vendalo->setHasNewOrder(true);
    }
    qint64 currentMarketplaceOrderId() override
    {
        auto *vendalo = Registry::instance().tryFind<VendaloController>();
        return vendalo ? vendalo->currentOrder().id : 0;
    }
    QCoro::Task<> fetchMarketplaceOrder(QString orderId) override
    {
        if (auto *vendalo = Registry::instance().tryFind<VendaloController>())
            co_await vendalo->getOrderByOrderId(orderId);
    }
};
