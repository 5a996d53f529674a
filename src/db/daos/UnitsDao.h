#pragma once
// Access objects of the store's units and price categories.

#include "core/Json.h"
#include "db/daos/DaoSupport.h"
#include "db/daos/Rows.h"

#include <QList>
#include <optional>

class UnitsDao
{
public:
    explicit UnitsDao(AppDatabase &db) : m_db(db) {}

    // The store's units and the units without a store.
    QList<UnitRow> getByStoreId(const QString &storeId);
    qint64 insertUnit(const dao::Columns &cols);
    qint64 insertUnit(const UnitsCompanion &companion);
    // Over the whole table (server_id is unique table-wide).
    qint64 getNextTempServerId(const QString &storeId = {});
    qint64 insertWithTempServerId(dao::Columns cols);
    // One upsert per record, in order (UUID ids by unit_uuid, numeric ids by server_id).
    void saveFromApi(const QList<Json> &records);
    // Removes the unit whose server id or uuid is `idText`.
    qint64 deleteByUnitId(const QString &idText);
    qint64 updateServerId(qint64 oldServerId, qint64 newServerId);
    qint64 updateUnitUuid(qint64 serverId, const std::optional<QString> &uuid);

    // The stable positive id of a UUID unit's id text.
    static qint64 derivedServerId(const QString &idText);

private:
    AppDatabase &m_db;
};

class PriceCategoriesDao
{
public:
    explicit PriceCategoriesDao(AppDatabase &db) : m_db(db) {}

    QList<PriceCategoryMasterRow> getByStoreId(const QString &storeId);
    qint64 getNextTempServerId(const QString &storeId = {});
    qint64 insertWithTempServerId(dao::Columns cols);
    void saveFromApi(const QList<Json> &records, const QString &storeId);
    void saveOne(const Json &record, const QString &storeId);
    qint64 updateServerId(qint64 oldServerId, qint64 newServerId);
    qint64 deleteByServerId(qint64 serverId);
    qint64 updateStatus(qint64 serverId, const QString &status);

private:
    AppDatabase &m_db;
};
