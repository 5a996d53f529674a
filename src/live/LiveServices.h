#pragma once
// What the live-event handlers need from features that live elsewhere (printing, tables, appointments,
// the marketplace, order sounds, report downloads, bill reading, the milk lists). The application
// supplies the implementation (src/app/AppLiveServices.h); tests record the calls
// (tests/support/RecordingLiveServices.h).

#include "core/Json.h"

#include <QCoroTask>
#include <QHashFunctions>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <optional>
#include <stdexcept>

// The milk lists a live event may reload.
enum class MilkList { None, Demands, Dispatches, Returns, Batches };
inline size_t qHash(MilkList list, size_t seed = 0) noexcept
{
    return ::qHash(int(list), seed);
}

class LiveServices
{
public:
    virtual ~LiveServices() = default;

    // Whether the application's root navigation context is mounted (events are dropped when not).
    virtual bool rootMounted() = 0;

    // Printing by id; a failure raises.
    virtual QCoro::Task<> printKotById(qint64 kotId) = 0;
    virtual QCoro::Task<> printOrderById(qint64 orderId) = 0;

    // Reloads the restaurant tables of the selected table category.
    virtual QCoro::Task<> reloadStoreTables() = 0;

    // The appointment with this reference; none when the lookup fails.
    virtual QCoro::Task<std::optional<Json>> appointmentById(QString reference) = 0;

    // Marketplace: reload of the new orders, the current order's id (0: none fetched yet) and the
    // fetch of one order into the current one (a failure raises).
    virtual QCoro::Task<> reloadNewMarketplaceOrders() = 0;
    virtual qint64 currentMarketplaceOrderId() = 0;
    virtual QCoro::Task<> fetchMarketplaceOrder(QString orderId) = 0;
    // The marketplace dialog closed: its order is no longer the current one.
    virtual void resetMarketplaceOrder() {}

    // The store setting that silences order sounds.
    virtual bool orderSoundDisabled() = 0;
    // The notification settings map (by category key); none when its controller is not registered.
    virtual std::optional<Json> notificationSettings() = 0;
    // The looping order alert.
    virtual void startOrderSound(const QString &assetPath) = 0;
    virtual void stopOrderSound() = 0;

    // Downloads a report with the progress dialog; `fileName` is already safe (see safeReportFileName).
    virtual QCoro::Task<> downloadReport(QUrl url, QString fileName) = 0;

    // Bill reading: whether its controller is registered, and the reload of the parsed bills.
    virtual bool billReaderAvailable() = 0;
    virtual void fetchParsedBills(bool refresh) = 0;

    // Milk distribution: stores a notification record (not waited for) and says whether the signed-in user
    // reads it (only then is it toasted and its screen opened); reloads a list when its controller is
    // registered (raises when it is not).
    virtual bool saveMilkNotification(const Json &notification) = 0;
    virtual QCoro::Task<> reloadMilkList(MilkList list) = 0;
};

QString milkListName(MilkList list);
