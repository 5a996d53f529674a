#pragma once
// What the live events call in the running app: the order alert, the notification settings, printing,
// report downloads, the store's sound switch and marketplace orders are real; the table reload goes
// through the store's hook; appointments are looked up through the appointment controller; bill reading
// reloads the registered bill reader's list; the milk lists built so far reload through their controllers.

#include "appointments/AppointmentController.h"
#include "appointments/AppointmentScreens.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "store/StoreController.h"
#include "ui/DownloadController.h"
#include "live/LiveServices.h"
#include "marketplace/VendaloController.h"
#include "milk/demands/Demands.h"
#include "milk/dispatch/Dispatch.h"
#include "milk/dispatch/Pickup.h"
#include "milk/core/MilkNotifications.h"
#include "milk/stock/MilkStock.h"
#include "milk/core/UserAccess.h"
#include "purchases/PurchaseAIController.h"
#include "notify/NotifySetup.h"
#include "printing/PrintingSetup.h"

class AppLiveServices : public LiveServices
{
public:
    bool rootMounted() override { return Navigator::instance().depth() > 0; }
    bool orderSoundDisabled() override
    {
        auto *store = Registry::instance().tryFind<StoreController>();
        return store && store->disableOrderSound();
    }
    // The report goes through the download card (its own file name under the reports folder).
    QCoro::Task<> downloadReport(QUrl url, QString fileName) override
    {
        Q_UNUSED(fileName)
        if (auto *downloads = Registry::instance().tryFind<DownloadController>()) {
            // Named first: GCC 12 mishandles temporaries inside a co_await expression.
            QString link = url.toString();
            co_await downloads->download(std::move(link));
        }
    }
    // The restaurant tables through the store's table reload (filled once the tables feature exists).
    QCoro::Task<> reloadStoreTables() override
    {
        if (StoreController::hooks().reloadStoreTables)
            StoreController::hooks().reloadStoreTables();
        co_return;
    }
    // Milk events are stored as this store's and user's milk notifications.
    bool saveMilkNotification(const Json &notification) override
    {
        return milk::saveLiveNotification(notification);
    }
    // The dispatches (with the pickup queue) reload through their registered controllers when registered;
    // the returns and batch lists reload through their registered controllers (raising when none is);
    // the demands through theirs when registered (no demand screen is open otherwise).
    QCoro::Task<> reloadMilkList(MilkList list) override
    {
        if (list == MilkList::Demands) {
            if (auto *demands = Registry::instance().tryFind<DemandController>()) {
                co_await demands->getDemands(true);
                co_return;
            }
        }
        if (list == MilkList::Dispatches) {
            // The dispatch list and the gate queue, when their screens registered them.
            if (auto *pickups = Registry::instance().tryFind<PickupController>())
                pickups->onInit();
            if (auto *dispatches = Registry::instance().tryFind<DispatchController>()) {
                co_await dispatches->getDispatches();
                co_return;
            }
        }
        if (list == MilkList::Returns || list == MilkList::Batches) {
            if (!co_await milk::reloadStockList(list == MilkList::Returns))
                throw std::runtime_error("no controller for the " + milkListName(list).toStdString() + " list");
            co_return;
        }
        throw std::runtime_error("no controller for the " + milkListName(list).toStdString() + " list");
    }
    // The booking of an appointment event, in the form its card reads.
    QCoro::Task<std::optional<Json>> appointmentById(QString reference) override
    {
        const std::optional<appointment::Appointment> a = co_await appointments::controller()->getAppointmentById(reference);
        if (!a)
            co_return std::nullopt;
        co_return a->screenJson();
    }
    // The bill reader exists once its page was first shown; an event before that is dropped.
    bool billReaderAvailable() override { return Registry::instance().tryFind<PurchaseAIController>() != nullptr; }
    void fetchParsedBills(bool refresh) override
    {
        if (auto *bills = Registry::instance().tryFind<PurchaseAIController>())
            refresh ? bills->reload() : bills->loadMore();
    }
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
    void resetMarketplaceOrder() override
    {
        if (auto *vendalo = Registry::instance().tryFind<VendaloController>())
            vendalo->setCurrentOrder(VendaloItem());
    }
    QCoro::Task<> fetchMarketplaceOrder(QString orderId) override
    {
        if (auto *vendalo = Registry::instance().tryFind<VendaloController>())
            co_await vendalo->getOrderByOrderId(orderId);
    }
};
