#pragma once
// Temporary ids of offline-created records and the server ids the push learnt for them, kept after the
// push so that a screen still holding a temporary id reaches the record it meant.

#include "db/daos/DaoSupport.h"

#include <QString>
#include <optional>

class SyncIdMappingDao
{
public:
    explicit SyncIdMappingDao(AppDatabase &db);
    // The table, made with the store file (AppDatabase's schema and its upgrade step).
    static const char *schemaSql();

    // `kind`: "product", "variant", "category", "unit", "price_category", "addon", "addon_category".
    void record(const QString &kind, qint64 tempId, qint64 serverId);
    std::optional<qint64> serverIdFor(const QString &kind, qint64 tempId);
    // A temporary id for a new record of `kind`: `candidate`, or below every one already mapped.
    qint64 freshTempId(const QString &kind, qint64 candidate);
    // Forgets a temporary id (it is about to name a new record).
    void forget(const QString &kind, qint64 tempId);

private:
    AppDatabase &m_db;
};
