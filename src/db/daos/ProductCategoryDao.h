#pragma once
// Access object of the store's product categories.

#include "db/daos/DaoSupport.h"
#include "db/daos/Rows.h"

#include <QList>
#include <optional>

class ProductCategoryDao
{
public:
    explicit ProductCategoryDao(AppDatabase &db) : m_db(db) {}

    // By name, then sort order.
    QList<ProductCategoryRow> getCategoriesByStoreId(const QString &storeId);
    std::optional<ProductCategoryRow> getCategoryByServerId(qint64 serverId);
    // Upsert by server_id keeping the local id, the sort order and the price-category list.
    qint64 insertOrUpdateCategory(const dao::Columns &cols);
    qint64 insertOrUpdateCategory(const ProductCategoriesCompanion &companion);
    // Upserts by server_id keeping local ids; columns absent from a value set keep their stored
    // values (a partial category embedded in a product never blanks a full row).
    void insertOrUpdateCategoriesBatch(const std::vector<dao::Columns> &rows);
    void insertOrUpdateCategoriesBatch(const QList<ProductCategoriesCompanion> &companions);
    qint64 deleteCategoryByServerId(qint64 serverId);
    // Over the whole table (server_id is unique table-wide).
    qint64 getNextTempServerId(const QString &storeId = {});
    qint64 insertWithTempServerId(dao::Columns cols);
    qint64 updateServerId(qint64 oldServerId, qint64 newServerId);
    qint64 updateProductCountByDelta(qint64 serverId, qint64 delta);
    qint64 updatePartial(qint64 serverId, const QString &priceCategoriesJson, const QString &updatedAt);
    // A rename made offline: the row is marked "pending".
    qint64 renamePending(qint64 serverId, const QString &name);

private:
    AppDatabase &m_db;
};
