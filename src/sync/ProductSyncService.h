#pragma once
// The catalogue pull: every product page of the store into memory, then one replace of the catalogue
// tables, then the add-on and add-on category pulls. Each run is a row of sync_metadata; the newest
// completed one is the last sync that the 24-hour rule reads.

#include "sync/PullServices.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class InventoryRepo;
class LocalProductRepository;

struct SyncResult
{
    bool success = false;
    std::optional<QString> message;
    int count = 0;
    bool cancelled = false; // stopped by `cancel`: the catalogue is as it was, or holds the pages written so far
};

class ProductSyncService
{
public:
    static constexpr int kPageSize = 100;
    static constexpr int kListPageSize = 60; // the inventory list's page size, for its page-count preference

    ProductSyncService(std::shared_ptr<InventoryRepo> repo, LocalProductRepository &products, AppDatabase &database,
                       SelectedStoreFn store);

    QCoro::Task<SyncResult> syncProductsManually(bool force, SyncProgressFn onProgress = {});
    // A run only when the 24-hour rule says the catalogue is stale, and none is running.
    QCoro::Task<> syncProductsInBackground();
    // A run of this service is in progress (started by any caller).
    bool isRunning() const { return m_running > 0; }
    // Stops the running run: its page call ends at once, and a replace stops between two of its chunks.
    // The run then fails with "Sync cancelled". Nothing when no run is in progress.
    void cancel();
    static const QString &cancelledText();
    // "lastSyncTime" (QDateTime or null), "syncNeeded", "isSyncing", "lastSyncFormatted".
    QVariantMap getSyncStatus();
    bool isSyncNeeded();
    std::optional<QDateTime> getLastSyncTime();

    // The preference key of the inventory list's page count.
    static QString totalPageKey(const QString &storeId, qint64 categoryId, std::optional<qint64> priceCategoryId);

    // Told of every run as it goes, with a progress callback of its own or none (a run in the background):
    // running, the page read, the pages, the products read so far; (false, ...) once the run has ended.
    std::function<void(bool running, int page, int pages, int fetched)> observer;

    // Run after the product pages: the add-on pulls (none: skipped). Set by the holder of the services.
    std::function<AddonSyncService *()> addonService;
    std::function<AddonCategorySyncService *()> addonCategoryService;

private:
    std::shared_ptr<InventoryRepo> m_repo;
    LocalProductRepository &m_products;
    AppDatabase &m_db;
    SelectedStoreFn m_store;
    int m_running = 0;
    bool m_cancel = false;
};
