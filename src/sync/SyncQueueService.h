#pragma once
// The queue of catalogue changes made offline (one row of pending_sync_operations each) and the push
// run that replays it against the REST API: parents before children, temporary ids replaced by the
// server's as they are learnt, accepted changes deleted, refusals marked failed, passing failures
// retried in later runs with a growing wait and marked failed at the fifth.

#include "catalog/InventoryRepo.h"
#include "core/Json.h"
#include "db/daos/Rows.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class LocalProductRepository;
class MasterDataSyncService;
class SyncAddOnsApi;

using PendingSyncOperation = PendingSyncOperationRow;

// Thrown by a replay after it marked its operation failed: the run moves on without a retry.
class ConflictHandledException : public std::exception
{
public:
    const char *what() const noexcept override { return "operation marked failed"; }
};

// Temporary id -> server id, learnt during one push run.
using SyncIdMap = QHash<qint64, qint64>;

struct SyncIdMaps
{
    SyncIdMap category;
    SyncIdMap addonCategory;
    SyncIdMap priceCategory;
    SyncIdMap product;
    SyncIdMap variant;
    SyncIdMap addon;
    SyncIdMap unit;
};

class SyncQueueService
{
public:
    using StoreIdProvider = std::function<QCoro::Task<QString>()>;

    static constexpr int kMaxRetries = 5;

    SyncQueueService(AppDatabase &database, LocalProductRepository &products, MasterDataSyncService *masterData,
                     StoreIdProvider storeIdProvider, std::shared_ptr<SyncAddOnsApi> addOns = {});

    AppDatabase &database() const { return m_db; }

    // ---- the queue ------------------------------------------------------------------------------
    qint64 enqueue(const QString &entityType, const std::optional<QString> &payloadJson, const QString &type,
                   std::optional<qint64> localEntityId = std::nullopt, std::optional<qint64> tempServerId = std::nullopt);
    qint64 getPendingCount();
    qint64 getFailedCount();
    QList<PendingSyncOperation> getPendingOperations();
    QList<PendingSyncOperation> getFailedOperations();
    void deleteFailedOperation(qint64 id);
    void retryFailedOperations();

    // ---- the push run ---------------------------------------------------------------------------
    // Returns at once while a run is in progress.
    QCoro::Task<> processQueue();
    bool isProcessing() const { return m_isProcessing; }

    static int typePriority(const QString &type);
    static QList<PendingSyncOperation> sortByDependencyOrder(QList<PendingSyncOperation> list);
    // Wait before replaying an operation that already failed n times (ms): 2^min(n,4) s within 1..60 s.
    static int backoffMs(qint64 retryCount);

    // ---- one replay (public for tests) ----------------------------------------------------------
    QCoro::Task<> processOperation(PendingSyncOperation operation, QString storeId, SyncIdMaps &maps);
    static std::optional<qint64> resolveId(const Json &value, const SyncIdMap &map);
    // Variant bodies: "addons" as [{addonId, variantPrice?}] or a list of ids; not a list: [].
    static void normalizeAndResolveAddons(Json &body, const SyncIdMap &addonIdMap);
    // Product bodies: a list of ids above 0.
    static Json productAddons(const Json &list, const SyncIdMap &addonIdMap);
    // Variants inside an edited product: objects keep their fields with the resolved "id".
    static Json editedVariantAddons(const Json &list, const SyncIdMap &addonIdMap);

    // Replaces the REST calls of the catalogue (tests).
    void setRepo(std::shared_ptr<InventoryRepo> repo) { m_repo = std::move(repo); }

private:
    enum class Outcome { Done, Left };
    QCoro::Task<Outcome> replay(const PendingSyncOperation &op, const Json &p, const QString &storeId,
                                SyncIdMaps &maps);
    QCoro::Task<Outcome> replayProductCreate(const PendingSyncOperation &op, const Json &p, SyncIdMaps &maps);
    QCoro::Task<Outcome> replayProductEdit(const PendingSyncOperation &op, const Json &p, SyncIdMaps &maps);
    // Status true: nothing; otherwise marks the operation failed and throws ConflictHandledException.
    void checkResponseOrThrow(const PendingSyncOperation &op, const BaseResponse &response);
    void classifyFailure(const PendingSyncOperation &op, std::exception_ptr error);
    void replaceGallery(qint64 productServerId, const Json &gallery);

    AppDatabase &m_db;
    LocalProductRepository &m_products;
    MasterDataSyncService *m_masterData;
    StoreIdProvider m_storeIdProvider;
    std::shared_ptr<SyncAddOnsApi> m_addOns;
    std::shared_ptr<InventoryRepo> m_repo;
    bool m_isProcessing = false;
};
