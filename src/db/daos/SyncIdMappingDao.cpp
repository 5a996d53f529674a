/*
 * Keeps one row per kind and temporary id in sync_id_mappings, so recording the same pair again
 * replaces its server id. Lookups and deletions use that same pair as their key.
 */
#include "db/daos/SyncIdMappingDao.h"

using namespace dao;

SyncIdMappingDao::SyncIdMappingDao(AppDatabase &db) : m_db(db) {}

const char *SyncIdMappingDao::schemaSql()
{
    return "CREATE TABLE IF NOT EXISTS sync_id_mappings (kind TEXT NOT NULL, temp_id INTEGER NOT NULL, "
           "server_id INTEGER NOT NULL, PRIMARY KEY (kind, temp_id))";
}

void SyncIdMappingDao::record(const QString &kind, qint64 tempId, qint64 serverId)
{
    exec(m_db, "INSERT OR REPLACE INTO sync_id_mappings (kind, temp_id, server_id) VALUES (?, ?, ?)",
         {kind, tempId, serverId});
}

std::optional<qint64> SyncIdMappingDao::serverIdFor(const QString &kind, qint64 tempId)
{
    const auto row = selectOne(m_db, "SELECT server_id FROM sync_id_mappings WHERE kind = ? AND temp_id = ?",
                               {kind, tempId});
    if (!row)
        return std::nullopt;
    return row->optInt(QStringLiteral("server_id"));
}

void SyncIdMappingDao::forget(const QString &kind, qint64 tempId)
{
    exec(m_db, "DELETE FROM sync_id_mappings WHERE kind = ? AND temp_id = ?", {kind, tempId});
}

// Temporary ids count downwards, so a new one has to lie below the lowest stored. With -7 stored,
// candidate -3 becomes -8, while -9 is returned unchanged; with nothing stored, the candidate
// stands.
qint64 SyncIdMappingDao::freshTempId(const QString &kind, qint64 candidate)
{
    const auto row = selectOne(m_db, "SELECT MIN(temp_id) AS low FROM sync_id_mappings WHERE kind = ?", {kind});
    const std::optional<qint64> low = row ? row->optInt(QStringLiteral("low")) : std::nullopt;
    return low && *low <= candidate ? *low - 1 : candidate;
}
