#include "db/daos/PendingSyncOperationsDao.h"

#include "core/Clock.h"
#include "core/Json.h"
#include "db/AppDatabase.h"

#include <QDebug>

using namespace dao;

namespace {
template <class Row> QList<Row> readAll(const std::vector<ResultRow> &rows)
{
    QList<Row> out;
    for (const auto &r : rows)
        out.append(readRow<Row>(r));
    return out;
}
template <class Row> std::optional<Row> readOpt(const std::optional<ResultRow> &r)
{
    if (!r)
        return std::nullopt;
    return readRow<Row>(*r);
}
} // namespace

qint64 PendingSyncOperationsDao::enqueue(const Columns &cols)
{
    return m_db.transaction([&] {
        const qint64 id = insert(m_db, "pending_sync_operations", cols);
        if (id > 0)
            lowerTemporaryFloor(m_db, id); // its temporary ids are never given out again
        return id;
    });
}
qint64 PendingSyncOperationsDao::enqueue(const PendingSyncOperationsCompanion &c) { return enqueue(toColumns(c)); }

qint64 PendingSyncOperationsDao::writeAndEnqueue(const std::function<void()> &localWrite, const QString &entityType,
                                                 const std::optional<QString> &payloadJson, const QString &type,
                                                 std::optional<qint64> localEntityId,
                                                 std::optional<qint64> tempServerId)
{
    return m_db.transaction([&] {
        if (localWrite)
            localWrite();
        Columns cols;
        cols.set("type", type)
            .set("entity_type", entityType)
            .set("local_entity_id", localEntityId)
            .set("temp_server_id", tempServerId)
            .set("payload_json", payloadJson);
        const qint64 id = enqueue(cols);
        if (id <= 0)
            throw std::runtime_error("the offline change could not be queued");
        return id;
    });
}

QList<PendingSyncOperationRow> PendingSyncOperationsDao::getPendingOperations()
{
    return readAll<PendingSyncOperationRow>(select(
        m_db, "SELECT * FROM pending_sync_operations WHERE status = 'pending' ORDER BY created_at ASC, id ASC LIMIT 100"));
}

QList<PendingSyncOperationRow> PendingSyncOperationsDao::getFailedOperations()
{
    return readAll<PendingSyncOperationRow>(select(
        m_db, "SELECT * FROM pending_sync_operations WHERE status = 'failed' ORDER BY updated_at DESC LIMIT 50"));
}

qint64 PendingSyncOperationsDao::getPendingCount()
{
    auto r = selectOne(m_db, "SELECT COUNT(*) AS c FROM pending_sync_operations WHERE status = 'pending'");
    return r ? r->toInt(QStringLiteral("c")) : 0;
}

qint64 PendingSyncOperationsDao::getFailedCount()
{
    auto r = selectOne(m_db, "SELECT COUNT(*) AS c FROM pending_sync_operations WHERE status = 'failed'");
    return r ? r->toInt(QStringLiteral("c")) : 0;
}

qint64 PendingSyncOperationsDao::incrementRetryCount(qint64 id)
{
    return exec(m_db, "UPDATE pending_sync_operations SET retry_count = retry_count + 1, updated_at = ? WHERE id = ?",
                {nowEpochSeconds(), id});
}

qint64 PendingSyncOperationsDao::updateStatus(qint64 id, const QString &errorMessage)
{
    return exec(m_db,
                "UPDATE pending_sync_operations SET status = 'failed', error_message = ?, updated_at = ? WHERE id = ?",
                {errorMessage, nowEpochSeconds(), id});
}

qint64 PendingSyncOperationsDao::noteWaiting(qint64 id, const QString &reason)
{
    return exec(m_db, "UPDATE pending_sync_operations SET error_message = ?, updated_at = ? WHERE id = ? AND status = 'pending'",
                {reason, nowEpochSeconds(), id});
}

qint64 PendingSyncOperationsDao::resetToPending(qint64 id)
{
    return exec(m_db,
                "UPDATE pending_sync_operations SET status = 'pending', retry_count = 0, updated_at = ? WHERE id = ?",
                {nowEpochSeconds(), id});
}

qint64 PendingSyncOperationsDao::deleteById(qint64 id)
{
    return exec(m_db, "DELETE FROM pending_sync_operations WHERE id = ?", {id});
}

std::optional<PendingSyncOperationRow> PendingSyncOperationsDao::getById(qint64 id)
{
    return readOpt<PendingSyncOperationRow>(selectOne(m_db, "SELECT * FROM pending_sync_operations WHERE id = ?", {id}));
}

std::optional<PendingSyncOperationRow> PendingSyncOperationsDao::findCreation(const QString &type, qint64 tempServerId)
{
    return readOpt<PendingSyncOperationRow>(selectOne(
        m_db, "SELECT * FROM pending_sync_operations WHERE type = ? AND temp_server_id = ? ORDER BY id LIMIT 1",
        {type, tempServerId}));
}

std::optional<PendingSyncOperationRow> PendingSyncOperationsDao::findProductCreationHoldingVariant(qint64 variantTempId)
{
    return readOpt<PendingSyncOperationRow>(selectOne(
        m_db, "SELECT o.* FROM pending_sync_operations o WHERE o.type = 'product_create' AND json_valid(o.payload_json) "
              "AND EXISTS (SELECT 1 FROM json_each(o.payload_json, '$.variants') v WHERE json_extract(v.value, '$.id') = ?) "
              "ORDER BY o.id LIMIT 1",
        {variantTempId}));
}

qint64 PendingSyncOperationsDao::updatePayload(qint64 id, const QString &payloadJson)
{
    return exec(m_db, "UPDATE pending_sync_operations SET payload_json = ?, updated_at = ? WHERE id = ?",
                {payloadJson, nowEpochSeconds(), id});
}

bool PendingSyncOperationsDao::wasSent(const PendingSyncOperationRow &operation)
{
    if (!operation.payloadJson)
        return false;
    try {
        const Json p = json::parse(*operation.payloadJson);
        return p.is_object() && p.contains("_clientKey");
    } catch (const std::exception &) {
        return false;
    }
}

bool PendingSyncOperationsDao::deleteForTemporary(const QString &typePrefix, const QString &createType, qint64 tempId)
{
    return m_db.transaction([&] {
        const auto creation = findCreation(createType, tempId);
        const bool keep = creation && wasSent(*creation);
        if (!keep)
            exec(m_db, "DELETE FROM pending_sync_operations WHERE type = ? AND temp_server_id = ?", {createType, tempId});
        exec(m_db,
             "DELETE FROM pending_sync_operations WHERE substr(type, 1, length(?)) = ? AND type != ? AND "
             "local_entity_id = ?",
             {typePrefix, typePrefix, createType, tempId});
        return !keep;
    });
}

void PendingSyncOperationsDao::dropVariantWorkOf(qint64 productId, const QList<qint64> &variantIds)
{
    m_db.transaction([&] {
        exec(m_db,
             "DELETE FROM pending_sync_operations WHERE substr(type, 1, 8) = 'variant_' AND json_valid(payload_json) "
             "AND CAST(json_extract(payload_json, '$.productId') AS INTEGER) = ?",
             {productId});
        for (const qint64 v : variantIds)
            exec(m_db,
                 "DELETE FROM pending_sync_operations WHERE substr(type, 1, 8) = 'variant_' AND (local_entity_id = ? OR "
                 "temp_server_id = ? OR (json_valid(payload_json) AND CAST(json_extract(payload_json, '$.id') AS INTEGER) = ?))",
                 {v, v, v});
    });
}

// ---- SyncMetadataDao ---------------------------------------------------------------------------

qint64 SyncMetadataDao::insertSyncMetadata(const Columns &cols) { return insert(m_db, "sync_metadata", cols); }
qint64 SyncMetadataDao::insertSyncMetadata(const SyncMetadataCompanion &c) { return insertSyncMetadata(toColumns(c)); }

std::optional<SyncMetadataRow> SyncMetadataDao::getSyncMetadataById(qint64 id)
{
    return readOpt<SyncMetadataRow>(selectOne(m_db, "SELECT * FROM sync_metadata WHERE id = ?", {id}));
}

std::optional<SyncMetadataRow> SyncMetadataDao::getSyncInProgress()
{
    return readOpt<SyncMetadataRow>(selectOne(
        m_db, "SELECT * FROM sync_metadata WHERE sync_status = 'in_progress' ORDER BY last_sync_at DESC LIMIT 1"));
}

std::optional<SyncMetadataRow> SyncMetadataDao::getLastSuccessfulSync()
{
    return readOpt<SyncMetadataRow>(selectOne(
        m_db, "SELECT * FROM sync_metadata WHERE sync_status = 'completed' ORDER BY last_sync_at DESC LIMIT 1"));
}

bool SyncMetadataDao::hasCompletedFullPull()
{
    return selectOne(m_db, "SELECT 1 AS x FROM sync_metadata WHERE sync_type = 'full' AND sync_status = 'completed' "
                           "LIMIT 1")
        .has_value();
}

QString SyncMetadataDao::interruptedText() { return QStringLiteral("Interrupted: the app stopped during the pull"); }

qint64 SyncMetadataDao::markInterruptedPulls()
{
    return exec(m_db, "UPDATE sync_metadata SET sync_status = 'failed', error_message = ? WHERE sync_status = 'in_progress'",
                {interruptedText()});
}

bool SyncMetadataDao::catalogueMayBePartial()
{
    return selectOne(m_db, "SELECT 1 AS x FROM sync_metadata WHERE sync_status = 'failed' AND "
                           "(error_message LIKE 'Interrupted:%' OR error_message LIKE 'Sync error:%') AND "
                           "id > COALESCE((SELECT MAX(id) FROM sync_metadata WHERE sync_status = 'completed'), 0) LIMIT 1")
        .has_value();
}

bool SyncMetadataDao::isSyncNeeded()
{
    auto r = selectOne(m_db, "SELECT last_sync_at FROM sync_metadata WHERE sync_status = 'completed' "
                             "ORDER BY last_sync_at DESC LIMIT 1");
    if (!r || catalogueMayBePartial())
        return true;
    const qint64 last = r->toInt(QStringLiteral("last_sync_at"));
    const qint64 now = Clock::get().now().toSecsSinceEpoch();
    const qint64 hours = (now - last) / 3600; // truncates toward zero
    return hours >= 24;
}

qint64 SyncMetadataDao::updateSyncStatus(qint64 id, const QString &status, const std::optional<QString> &errorMessage)
{
    qInfo().noquote() << QStringLiteral("🔄 SyncMetadataDao: Updating sync ID=%1 to status=%2, errorMessage=%3")
                             .arg(id)
                             .arg(status, errorMessage.value_or(QStringLiteral("null")));
    qInfo().noquote() << "🔄 SyncMetadataDao: Executing update query...";
    try {
        const qint64 n =
            errorMessage ? exec(m_db, "UPDATE sync_metadata SET sync_status = ?, error_message = ? WHERE id = ?",
                                {status, *errorMessage, id})
                         : exec(m_db, "UPDATE sync_metadata SET sync_status = ? WHERE id = ?", {status, id});
        qInfo().noquote() << QStringLiteral("🔄 SyncMetadataDao: Update completed, rows affected: %1").arg(n);
        return n;
    } catch (const std::exception &e) {
        qInfo().noquote() << "🔄 SyncMetadataDao: Update failed: " + QString::fromUtf8(e.what());
        throw;
    }
}
