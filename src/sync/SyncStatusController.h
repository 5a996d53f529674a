#pragma once
// The one app-wide holder of what the sync views show: pending and failed counts of the offline queue,
// the last catalogue pull's status and whether a push started here runs. Refreshes every 5 seconds.

#include "core/Property.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

class Timer;

class SyncStatusController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found in the registry")
    KV_READONLY_PROPERTY(QVariantMap, syncStatus, setSyncStatus, {})
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, true)
    KV_READONLY_PROPERTY(int, pendingCount, setPendingCount, 0)
    KV_READONLY_PROPERTY(int, failedCount, setFailedCount, 0)
    KV_READONLY_PROPERTY(bool, isProcessing, setIsProcessing, false)
    // A catalogue pull runs (any caller's): the page read of the pages, the products read so far.
    KV_READONLY_PROPERTY(bool, pullRunning, setPullRunning, false)
    KV_READONLY_PROPERTY(int, pullPage, setPullPage, 0)
    KV_READONLY_PROPERTY(int, pullPages, setPullPages, 0)
    KV_READONLY_PROPERTY(int, pullFetched, setPullFetched, 0)
    // The server answers (QueueLinkWatch); false from a request that got no answer until the link is back.
    KV_READONLY_PROPERTY(bool, isOnline, setIsOnline, true)
    // The store file holds no whole catalogue (no full pull of the store ever completed, or the last one stopped
    // partway): offline, only the products stored so far can be sold, and the strip says so.
    KV_READONLY_PROPERTY(bool, catalogueIncomplete, setCatalogueIncomplete, false)
public:
    static constexpr int kRefreshMs = 5000;

    explicit SyncStatusController(QObject *parent = nullptr);
    ~SyncStatusController() override;

    // Registers one (permanent) when none is registered; returns the registered one.
    static SyncStatusController *ensureRegistered();
    // To the registered controller, when there is one (ProductSyncService::observer, QueueLinkWatch).
    static void reportPull(bool running, int page, int pages, int fetched);
    static void reportOnline(bool online);

    void onInit();
    QCoro::Task<> loadSyncStatus(bool showLoading);
    Q_INVOKABLE void refreshSyncStatus();
    Q_INVOKABLE void showSyncStatusDialog();
    // False (with an "Error" notification) when the delete failed; nothing happens without a queue.
    Q_INVOKABLE bool deleteFailedOperation(qint64 id);
    // A creation in doubt that the cashier checked is not on the server: queued to be sent again.
    Q_INVOKABLE bool sendAgain(qint64 id);
    QCoro::Task<> processPendingSync();
    QCoro::Task<> retryFailedSync();

    // QML forms of the two actions: `actionFinished` follows when the action has ended.
    Q_INVOKABLE void startProcessPendingSync();
    Q_INVOKABLE void startRetryFailedSync();
    // The sheet's and screen's lists: {"pending": [...], "failed": [...]}, each operation a map with
    // id, type, entityType, title, entityLabel, createdText, errorMessage, retryCount, canEdit, payload.
    // Empty lists without a store database or queue, and when reading fails.
    Q_INVOKABLE QVariantMap loadOperations();

    static QString formatType(const QString &type);
    static QString formatEntityType(const QString &entityType);
    static QDateTime normalizeDisplayDate(const QDateTime &time);

Q_SIGNALS:
    void sheetRequested();
    void actionFinished();
    // A bottom notification; `success` picks light green, else light red.
    void notificationRequested(const QString &title, const QString &message, bool success);

private:
    QCoro::Task<> pushAndReport();
    std::unique_ptr<Timer> m_retryTimer;
};
