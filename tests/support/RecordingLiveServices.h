#pragma once
// The live services of the tests: every call recorded as {name, args}, the answers scripted.

#include "live/LiveServices.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// Records every call as {name, args}; the public members script the answers.
class RecordingLiveServices : public LiveServices
{
public:
    struct Call
    {
        QString name;
        Json args;
    };

    QList<Call> calls;
    QStringList callNames() const;
    QList<Call> callsNamed(const QString &name) const;

    // Names of calls that raise (the call is still recorded first).
    QSet<QString> failing;
    bool mounted = true;
    std::optional<Json> appointment;
    qint64 marketplaceOrderId = 0;
    bool soundDisabled = false;
    std::optional<Json> settings;
    bool billReader = false;
    QSet<MilkList> milkLists; // lists whose controller is registered
    bool milkRecordsRead = true; // whether the signed-in user reads a saved milk record

    bool rootMounted() override { return mounted; }
    QCoro::Task<> printKotById(qint64 kotId) override;
    QCoro::Task<> printOrderById(qint64 orderId) override;
    QCoro::Task<> reloadStoreTables() override;
    QCoro::Task<std::optional<Json>> appointmentById(QString reference) override;
    QCoro::Task<> reloadNewMarketplaceOrders() override;
    qint64 currentMarketplaceOrderId() override { return marketplaceOrderId; }
    QCoro::Task<> fetchMarketplaceOrder(QString orderId) override;
    void resetMarketplaceOrder() override;
    bool orderSoundDisabled() override { return soundDisabled; }
    std::optional<Json> notificationSettings() override { return settings; }
    void startOrderSound(const QString &assetPath) override;
    void stopOrderSound() override;
    QCoro::Task<> downloadReport(QUrl url, QString fileName) override;
    bool billReaderAvailable() override { return billReader; }
    void fetchParsedBills(bool refresh) override;
    bool saveMilkNotification(const Json &notification) override;
    QCoro::Task<> reloadMilkList(MilkList list) override;

private:
    void record(const QString &name, Json args = Json::object());
};
