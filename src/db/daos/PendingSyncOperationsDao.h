#pragma once
// Access objects of the queue of offline catalogue writes and of the catalogue pull runs.
//
// Offline writers: `PendingSyncOperationsDao::writeAndEnqueue` (or `SyncQueueService::writeAndEnqueue`)
// runs the local write and the enqueue in one transaction, and `dao::nextTemporaryId` (DaoSupport.h)
// hands out temporary ids below every id of the tables and the queue.

#include "db/daos/DaoSupport.h"
#include "db/daos/Rows.h"

#include <QList>
#include <functional>
#include <optional>

class PendingSyncOperationsDao
{
public:
    explicit PendingSyncOperationsDao(AppDatabase &db) : m_db(db) {}

    qint64 enqueue(const dao::Columns &cols);
    qint64 enqueue(const PendingSyncOperationsCompanion &companion);
    // `localWrite`, then the enqueue, in one transaction: both stay or neither does. Throws when
    // either fails (nothing is kept then). Returns the queue row's id.
    qint64 writeAndEnqueue(const std::function<void()> &localWrite, const QString &entityType,
                           const std::optional<QString> &payloadJson, const QString &type,
                           std::optional<qint64> localEntityId = std::nullopt,
                           std::optional<qint64> tempServerId = std::nullopt);
    // Oldest first, at most 100.
    QList<PendingSyncOperationRow> getPendingOperations();
    // Most recently failed first, at most 50.
    QList<PendingSyncOperationRow> getFailedOperations();
    qint64 getPendingCount();
    qint64 getFailedCount();
    // One atomic statement: no lost increments.
    qint64 incrementRetryCount(qint64 id);
    qint64 updateStatus(qint64 id, const QString &errorMessage);
    // Keeps the row pending (status and retry count) with the reason it still waits.
    qint64 noteWaiting(qint64 id, const QString &reason);
    qint64 resetToPending(qint64 id);
    qint64 deleteById(qint64 id);

    std::optional<PendingSyncOperationRow> getById(qint64 id);

    // The queued operation of `type` that creates the record with this temporary id, if any.
    std::optional<PendingSyncOperationRow> findCreation(const QString &type, qint64 tempServerId);
    // The queued product creation whose "variants" hold a variant with this temporary id, if any.
    std::optional<PendingSyncOperationRow> findProductCreationHoldingVariant(qint64 variantTempId);
    qint64 updatePayload(qint64 id, const QString &payloadJson);
    // A creation the push has sent at least once (it carries its idempotency key "_clientKey"): the
    // server may hold the record already, so the creation is never dropped or changed; later changes
    // of the record are queued as operations of their own, which wait for it.
    static bool wasSent(const PendingSyncOperationRow &operation);
    // The delete of a record still under its temporary id. True: its creation never left, so it and
    // every operation naming the record are dropped. False: the creation was sent (`wasSent`); it stays,
    // the record's other queued operations go, and the caller queues the delete under the temporary id.
    bool deleteForTemporary(const QString &typePrefix, const QString &createType, qint64 tempId);
    // A deleted product takes its variants' queued work with it (creations, edits, deletes): on the
    // server the product's delete removes its variants; left queued, a variant of a product whose
    // creation was dropped waits for ever on a record that never existed.
    void dropVariantWorkOf(qint64 productId, const QList<qint64> &variantIds);

private:
    AppDatabase &m_db;
};

class SyncMetadataDao
{
public:
    explicit SyncMetadataDao(AppDatabase &db) : m_db(db) {}

    qint64 insertSyncMetadata(const dao::Columns &cols);
    qint64 insertSyncMetadata(const SyncMetadataCompanion &companion);
    std::optional<SyncMetadataRow> getSyncMetadataById(qint64 id);
    std::optional<SyncMetadataRow> getSyncInProgress();
    std::optional<SyncMetadataRow> getLastSuccessfulSync();
    // A full catalogue pull of this store's file ran to its end (a list page written alone does not count):
    // the catalogue is whole. A later pull stopped partway through its replace leaves it whole too (its
    // chunks only add and update rows; what is gone is deleted only at the end of a complete pull), so
    // selling goes on while that pull runs again (catalogueMayBePartial, isSyncNeeded).
    bool hasCompletedFullPull();
    // Pulls still "in_progress" when the store file is opened were stopped with the process: each is
    // marked "failed" with interruptedText(). Returns how many.
    qint64 markInterruptedPulls();
    static QString interruptedText();
    // A pull after the newest completed one stopped partway through its replace (killed, or its replace
    // failed): the catalogue holds the old rows and part of the new ones; the pull has to run again.
    bool catalogueMayBePartial();
    // True without a completed run, when the last one is 24 whole hours old or more, or when the catalogue
    // may be partial.
    bool isSyncNeeded();
    qint64 updateSyncStatus(qint64 id, const QString &status, const std::optional<QString> &errorMessage = {});

private:
    AppDatabase &m_db;
};
