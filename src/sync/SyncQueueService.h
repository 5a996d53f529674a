#pragma once
// The queue of catalogue changes made offline (one row of pending_sync_operations each) and the push
// run that replays it against the REST API: parents before children, temporary ids replaced by the
// server's as they are learnt, accepted changes deleted, refusals marked failed, passing failures
// retried in later runs with a growing wait and marked failed at the fifth.
//
// Offline writers: `writeAndEnqueue` keeps the local write and its queue row in one transaction.

#include "catalog/InventoryRepo.h"
#include "sync/CreateReconcile.h"
#include "core/Json.h"
#include "db/daos/Rows.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <stdexcept>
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

// Thrown by a replay after the server refused an operation whose refusal leaves it waiting (a
// category, price category, add-on category, unit or add-on creation or change): the row stays pending
// with the server's reason and its retry count as it was.
class KeptWaiting : public std::exception
{
public:
    const char *what() const noexcept override { return "operation left waiting"; }
};

// The look-up of a creation's variant found its product gone from the server (a 404).
class ProductGone : public std::exception
{
public:
    const char *what() const noexcept override { return "the product is gone from the server"; }
};

// A failure that passes (a network error, 401, 403, 5xx, an answer without the expected record): the
// operation is counted and replayed in a later run.
class PassingFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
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
    // `localWrite` and the enqueue in one transaction; throws when either fails (nothing is kept then).
    qint64 writeAndEnqueue(const std::function<void()> &localWrite, const QString &entityType, const Json &payload,
                           const QString &type, std::optional<qint64> localEntityId = std::nullopt,
                           std::optional<qint64> tempServerId = std::nullopt);
    qint64 getPendingCount();
    qint64 getFailedCount();
    QList<PendingSyncOperation> getPendingOperations();
    QList<PendingSyncOperation> getFailedOperations();
    void deleteFailedOperation(qint64 id);
    void retryFailedOperations();
    // A creation left "in doubt" that the cashier confirmed is not on the server: sent without a look-up.
    void sendAgain(qint64 id);

    // ---- the push run ---------------------------------------------------------------------------
    // Returns at once while a run is in progress.
    QCoro::Task<> processQueue();
    bool isProcessing() const { return m_isProcessing; }

    static int typePriority(const QString &type);
    static QList<PendingSyncOperation> sortByDependencyOrder(QList<PendingSyncOperation> list);
    // Wait before replaying an operation that already failed n times (ms): 2^min(n,4) s within 1..60 s.
    static int backoffMs(qint64 retryCount);
    // Shortens the back-off waits by this factor (tests that replay many failures in real time).
    static void setBackoffScale(double scale) { s_backoffScale = scale; }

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
    // Done: accepted (the row goes); Left: not accepted (counted as a passing failure); Wait: a record it
    // depends on still waits for its own creation (nothing is sent, nothing counted).
    enum class Outcome { Done, Left, Wait };
    QCoro::Task<Outcome> replay(const PendingSyncOperation &op, const Json &p, const QString &storeId,
                                SyncIdMaps &maps);
    QCoro::Task<Outcome> replayProductCreate(const PendingSyncOperation &op, const Json &p, QString storeId,
                                             SyncIdMaps &maps);
    QCoro::Task<Outcome> replayProductEdit(const PendingSyncOperation &op, const Json &p, QString storeId,
                                           SyncIdMaps &maps);
    // Status true: nothing; otherwise marks the operation failed and throws ConflictHandledException.
    void checkResponseOrThrow(const PendingSyncOperation &op, const BaseResponse &response);
    // The refusal's text: "Conflict" or "Rejected", ": " and the server's own message.
    static QString refusalText(const BaseResponse &response);
    static bool refusalLeavesWaiting(const QString &type);
    // Status true: nothing; a 401, 403 or 5xx answer throws PassingFailure; any other refusal keeps the
    // operation waiting (KeptWaiting) when its type's refusal leaves it, else marks it failed
    // (checkResponseOrThrow).
    void accept(const PendingSyncOperation &op, const BaseResponse &response);
    // Every temporary id the operation names, its own included, is known by now (learnt in this run or
    // an earlier one); otherwise Wait while that record's creation is still pending, or marks this one
    // failed (ConflictHandledException). A delete of a temporary id that no creation or mapping knows
    // never reached the server: its replay makes no call.
    std::optional<Outcome> checkDependencies(const PendingSyncOperation &op, const Json &p, SyncIdMaps &maps);
    // The operation's idempotency key ("_clientKey" of its payload), made and stored before its first
    // send; `requestKey` makes sure of it without changing `p`.
    QString ensureClientKey(const PendingSyncOperation &op, Json &payload);
    QString requestKey(const PendingSyncOperation &op, const Json &p);
    // A creation step sent before (its reply may have been lost) is looked up once before it is sent
    // again (sync/CreateReconcile.h), every page of the list: the record it made, or nullopt when it
    // made none. Undecided marks the operation for the cashier (ConflictHandledException); a list it
    // cannot read whole could not check: the row waits with that text and a PassingFailure is thrown.
    QCoro::Task<std::optional<Json>> findCreated(const PendingSyncOperation &op, createreconcile::Kind kind,
                                                 const Json &sent, QString storeId, std::optional<qint64> productId = {});
    // Every record of the list the look-up of `kind` reads (all its pages); throws as `findCreated` does.
    QCoro::Task<QList<Json>> readWholeList(const PendingSyncOperation &op, createreconcile::Kind kind, const Json &sent,
                                           QString storeId, std::optional<qint64> productId = {});
    // The record's stock history holds an entry (an opening stock already sent).
    QCoro::Task<bool> stockEntryExists(qint64 productId, std::optional<qint64> variantId);
    // "_tried" of the payload: the steps of a product creation sent in an earlier run, written into the
    // stored payload before each send.
    static bool tried(const Json &payload, const QString &step);
    void markTried(qint64 operationId, const QString &step);
    // Changes the stored payload of an operation in place (the run's copy may be older).
    void patchPayload(qint64 operationId, const std::function<void(Json &)> &patch);
    static bool alreadyGone(const BaseResponse &r);
    void classifyFailure(const PendingSyncOperation &op, std::exception_ptr error);
    // "<kind>:<id>" of the record an operation changes (its temporary id for a creation); empty when
    // it names none.
    static QString recordKey(const PendingSyncOperation &op);
    // The keys a later change of the same record may carry: recordKey, and for a creation whose server id
    // is already learnt (a step of it still unsent) "<kind>:<server id>" too.
    static QStringList recordKeys(const PendingSyncOperation &op);
    QSet<QString> recordsWithFailedOperations();
    void replaceGallery(qint64 productServerId, const Json &gallery);

    AppDatabase &m_db;
    LocalProductRepository &m_products;
    MasterDataSyncService *m_masterData;
    StoreIdProvider m_storeIdProvider;
    std::shared_ptr<SyncAddOnsApi> m_addOns;
    std::shared_ptr<InventoryRepo> m_repo;
    bool m_isProcessing = false;
    static double s_backoffScale;
};
