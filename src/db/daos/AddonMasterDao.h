#pragma once
// Access objects of the add-on masters (table addons, read with their product links) and of the
// add-on categories.

#include "core/Json.h"
#include "db/daos/DaoSupport.h"
#include "db/daos/Rows.h"

#include <QList>
#include <optional>

class AddonMasterDao
{
public:
    explicit AddonMasterDao(AppDatabase &db) : m_db(db) {}

    // Upsert of one server add-on by server id. A new row takes every column (missing values by
    // column); an existing row changes only the columns whose keys the record holds. No id: nothing.
    void saveAddonFromApi(const Json &record);
    QList<AddonRow> getAllAddonsByStoreId(const QString &storeId);
    std::optional<AddonRow> getAddonByServerId(qint64 serverId);
    QList<AddonRow> getProductLevelAddons(qint64 productLocalId);
    QList<AddonRow> getVariantLevelAddons(qint64 variantLocalId);
    qint64 updateAddonStock(qint64 serverId, double stock);
    qint64 getAddonCountByStoreId(const QString &storeId);
    // Over every add-on of the database.
    qint64 getNextTempServerId();
    // Inserts an add-on created offline under the next temporary id, atomically; returns that id.
    qint64 insertWithTempServerId(dao::Columns cols);
    qint64 updateServerId(qint64 oldServerId, qint64 newServerId);
    // Deletes the add-on's links and the add-on, in one transaction.
    qint64 deleteByServerId(qint64 serverId);

private:
    AppDatabase &m_db;
};

class AddonCategoryDao
{
public:
    explicit AddonCategoryDao(AppDatabase &db) : m_db(db) {}

    void saveFromApi(const Json &record);
    QList<AddonCategoryRow> getAllByStoreId(const QString &storeId);
    // Over the whole table (server_id is unique table-wide).
    qint64 getNextTempServerId(const QString &storeId = {});
    qint64 insertWithTempServerId(dao::Columns cols);
    qint64 updateServerId(qint64 oldServerId, qint64 newServerId);
    qint64 deleteByServerId(qint64 serverId);

private:
    AppDatabase &m_db;
};

namespace dao {
// Value rules of the add-on records.
qint64 idRule(const Json &v);                     // integer, else parsed text, else 0
std::optional<double> decimalRule(const Json &v); // null/absent/unparsable -> none
bool flagRule(const Json *v, bool absentDefault, bool otherKinds);
QString textOf(const Json &v); // a text's content, else its JSON text
std::optional<qint64> parseInt(const QString &text);
std::optional<double> parseDouble(const QString &text);
} // namespace dao
