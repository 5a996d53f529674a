/*
 * Reads and writes the rows of product_categories, keyed for callers by server_id while updates of
 * full rows go through the local id. Rows from the server come in as column sets or companions;
 * companions are turned into column sets first, so both forms share one write path. Categories
 * made offline get a temporary server_id inside a transaction, and updateServerId later swaps it
 * for the real one. Products point at a category by that same id, so a swap here has to be matched
 * by ProductDao::updateProductCategoryId.
 */
#include "db/daos/ProductCategoryDao.h"

using namespace dao;

QList<ProductCategoryRow> ProductCategoryDao::getCategoriesByStoreId(const QString &storeId)
{
    QList<ProductCategoryRow> out;
    // sort_order only decides between categories of the same name.
    for (const auto &r : select(m_db,
                                "SELECT * FROM product_categories WHERE store_id = ? ORDER BY name ASC, sort_order ASC",
                                {storeId}))
        out.append(readRow<ProductCategoryRow>(r));
    return out;
}

std::optional<ProductCategoryRow> ProductCategoryDao::getCategoryByServerId(qint64 serverId)
{
    auto r = selectOne(m_db, "SELECT * FROM product_categories WHERE server_id = ?", {serverId});
    if (!r)
        return std::nullopt;
    return readRow<ProductCategoryRow>(*r);
}

qint64 ProductCategoryDao::insertOrUpdateCategory(const Columns &cols)
{
    if (!cols.has("server_id") || cols.value("server_id").isNull())
        throw std::invalid_argument("ProductCategoriesCompanion without server_id");
    auto existing = selectOne(m_db, "SELECT id FROM product_categories WHERE server_id = ?", {cols.value("server_id")});
    if (!existing)
        return insert(m_db, "product_categories", cols);
    // Only the listed columns are taken over on update; a sort_order in `cols` is stored when the
    // row is new and ignored when it exists.
    Columns upd;
    for (const char *column : {"server_id", "name", "image", "store_id", "product_count", "created_at", "updated_at",
                               "deleted_at"})
        if (cols.has(column))
            upd.set(column, cols.value(column));
    // Set after the copy, so an existing row ends up "synced" whatever status `cols` carried; a
    // new row keeps the status it was given.
    upd.set("last_synced_at", nowIsoText()).set("sync_status", QStringLiteral("synced"));
    upd.set("local_updated_at", nowEpochSeconds());
    return update(m_db, "product_categories", upd, "id = ?", {existing->value(QStringLiteral("id"))});
}

qint64 ProductCategoryDao::insertOrUpdateCategory(const ProductCategoriesCompanion &c)
{
    return insertOrUpdateCategory(toColumns(c));
}

void ProductCategoryDao::insertOrUpdateCategoriesBatch(const std::vector<Columns> &rows)
{
    if (rows.empty())
        return;
    Tx tx(m_db);
    // The commit comes after the last row, so a row without server_id throws before anything is
    // committed.
    for (const Columns &cols : rows) {
        if (!cols.has("server_id") || cols.value("server_id").isNull())
            throw std::invalid_argument("ProductCategoriesCompanion without server_id");
        // The values are bound in the order of cols.items(), the same column set the statement is
        // built from.
        exec(m_db, upsertSql("product_categories", cols, "server_id"), [&] {
            Params p;
            for (const auto &[name, value] : cols.items())
                p.push_back(value);
            return p;
        }());
    }
    tx.commit();
}

void ProductCategoryDao::insertOrUpdateCategoriesBatch(const QList<ProductCategoriesCompanion> &companions)
{
    std::vector<Columns> rows;
    for (const auto &c : companions)
        rows.push_back(toColumns(c));
    insertOrUpdateCategoriesBatch(rows);
}

qint64 ProductCategoryDao::deleteCategoryByServerId(qint64 serverId)
{
    return exec(m_db, "DELETE FROM product_categories WHERE server_id = ?", {serverId});
}

qint64 ProductCategoryDao::getNextTempServerId(const QString &)
{
    return nextTemporaryId(m_db, "product_categories");
}

qint64 ProductCategoryDao::insertWithTempServerId(Columns cols)
{
    // Picking the id and storing the row share one transaction, so the id is taken by the time the
    // transaction ends.
    Tx tx(m_db);
    const qint64 id = getNextTempServerId();
    cols.set("server_id", id);
    insert(m_db, "product_categories", cols);
    tx.commit();
    return id;
}

qint64 ProductCategoryDao::updateServerId(qint64 oldServerId, qint64 newServerId)
{
    return exec(m_db,
                "UPDATE product_categories SET server_id = ?, last_synced_at = ?, sync_status = 'synced', "
                "local_updated_at = ? WHERE server_id = ?",
                {newServerId, nowIsoText(), nowEpochSeconds(), oldServerId});
}

qint64 ProductCategoryDao::updateProductCountByDelta(qint64 serverId, qint64 delta)
{
    // The sum is done inside the statement, so no count is read beforehand that could go stale: 12
    // stored with a delta of -1 gives 11.
    return exec(m_db,
                "UPDATE product_categories SET product_count = product_count + ?, last_synced_at = ?, "
                "local_updated_at = CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER) WHERE server_id = ?",
                {delta, nowIsoText(), serverId});
}

qint64 ProductCategoryDao::renamePending(qint64 serverId, const QString &name)
{
    // last_synced_at stays as it was, since the new name has not reached the server.
    return exec(m_db, "UPDATE product_categories SET name = ?, sync_status = 'pending' WHERE server_id = ?",
                {name, serverId});
}

qint64 ProductCategoryDao::updatePartial(qint64 serverId, const QString &priceCategoriesJson, const QString &updatedAt)
{
    return exec(m_db,
                "UPDATE product_categories SET additional_price_categories = ?, updated_at = ?, last_synced_at = ? "
                "WHERE server_id = ?",
                {priceCategoriesJson, updatedAt, nowIsoText(), serverId});
}
