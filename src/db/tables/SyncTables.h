#pragma once
// The offline edit queue and the log of catalogue pulls.

#include "db/tables/TableSupport.h"

// clang-format off
#define KV_DB_PENDING_SYNC_OPERATIONS_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(type, "type", Text, false, nullptr, nullptr) \
    X(entityType, "entity_type", Text, false, nullptr, nullptr) \
    X(localEntityId, "local_entity_id", Integer, true, nullptr, nullptr) \
    X(tempServerId, "temp_server_id", Integer, true, nullptr, nullptr) \
    X(payloadJson, "payload_json", Text, true, nullptr, nullptr) \
    X(retryCount, "retry_count", Integer, false, "0", nullptr) \
    X(status, "status", Text, false, "'pending'", nullptr) \
    X(errorMessage, "error_message", Text, true, nullptr, nullptr) \
    X(createdAt, "created_at", DateTime, false, ::db::kNowDefault, nullptr) \
    X(updatedAt, "updated_at", DateTime, false, ::db::kNowDefault, nullptr) \

#define KV_DB_SYNC_METADATA_COLUMNS(X) \
    X(id, "id", Integer, false, nullptr, ::db::kPrimaryKey) \
    X(syncType, "sync_type", Text, false, nullptr, nullptr) \
    X(lastSyncAt, "last_sync_at", DateTime, false, nullptr, nullptr) \
    X(totalProductsSynced, "total_products_synced", Integer, false, "0", nullptr) \
    X(syncStatus, "sync_status", Text, false, "'completed'", nullptr) \
    X(errorMessage, "error_message", Text, true, nullptr, nullptr) \
    X(createdAt, "created_at", DateTime, false, ::db::kNowDefault, nullptr)

// clang-format on

namespace db {

KV_DB_TABLE(
    PendingSyncOperation, PendingSyncOperationsCompanion,
    KV_DB_PENDING_SYNC_OPERATIONS_COLUMNS, /* The insert form: the columns an insert must carry. */
    static PendingSyncOperationsCompanion insert(const QString &type, const QString &entityType) {
        PendingSyncOperationsCompanion c;
        c.type = type;
        c.entityType = entityType;
        return c;
    })
using PendingSyncOperationsTable = Table<PendingSyncOperation, PendingSyncOperationsCompanion>;

KV_DB_TABLE(
    SyncMetadataData, SyncMetadataCompanion,
    KV_DB_SYNC_METADATA_COLUMNS, /* The insert form: the columns an insert must carry. */
    static SyncMetadataCompanion insert(const QString &syncType, const QDateTime &lastSyncAt) {
        SyncMetadataCompanion c;
        c.syncType = syncType;
        c.lastSyncAt = lastSyncAt;
        return c;
    })
using SyncMetadataTable = Table<SyncMetadataData, SyncMetadataCompanion>;

} // namespace db
