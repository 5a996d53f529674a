#pragma once
// Access object of table products: pages, search and counts of a store's products, the upsert by
// server id, temporary ids for offline creations and the single-column updates.

#include "db/daos/DaoSupport.h"
#include "db/daos/Rows.h"

#include <QList>
#include <optional>

class ProductDao
{
public:
    explicit ProductDao(AppDatabase &db) : m_db(db) {}

    QList<ProductRow> getAllProducts();
    QList<ProductRow> getProductsByStoreId(const QString &storeId);
    std::optional<ProductRow> getProductByServerId(qint64 serverId);
    QList<ProductRow> getProductsByIds(const QList<qint64> &serverIds);
    // One page of live products: favourites first, then by name. categoryId 0 = all; a price
    // category (not 0) limits to the products priced in it, otherwise hidden products are left out.
    QList<ProductRow> getProductsByCategory(qint64 categoryId, int limit, int offset,
                                            std::optional<qint64> priceCategoryId, const QString &storeId);
    // At most 50 live products whose name or barcode contains the query (any case).
    QList<ProductRow> searchProducts(std::optional<qint64> categoryId, const QString &query, const QString &storeId);
    // The same two reads as result rows (every column), for the record conversions.
    std::vector<dao::ResultRow> getProductsByCategoryRows(qint64 categoryId, int limit, int offset,
                                                          std::optional<qint64> priceCategoryId,
                                                          const QString &storeId);
    // Live products of the store with a live variant whose barcode equals `code` (case-insensitive).
    std::vector<dao::ResultRow> variantBarcodeRows(std::optional<qint64> categoryId, const QString &code,
                                                   const QString &storeId);
    std::vector<dao::ResultRow> searchProductsRows(std::optional<qint64> categoryId, const QString &query,
                                                   const QString &storeId);
    // Whether the two reads above would find any product for `code`, read on `connection` (a worker's
    // own connection to the store file).
    static bool anyForCode(db::Database &connection, std::optional<qint64> categoryId, const QString &code,
                           const QString &storeId);
    qint64 getProductCount(std::optional<qint64> categoryId, std::optional<qint64> priceCategoryId,
                           const QString &storeId);
    // The next temporary server id, over the whole table (server_id is unique table-wide).
    qint64 getNextTempServerId(const QString &storeId = {});
    // Inserts a product created offline under the next temporary id, computed and used inside one
    // transaction; returns the temporary id.
    qint64 insertWithTempServerId(dao::Columns cols);

    // Upsert by server_id keeping the local id; only the given columns change on update. Returns the
    // new local id on insert, the rows changed on update.
    qint64 insertOrUpdateProduct(const dao::Columns &cols);
    qint64 insertOrUpdateProduct(const ProductsCompanion &companion);
    // Upserts every value set by server_id (keeping local ids and stored values of absent columns),
    // in one transaction with reused statements.
    void insertOrUpdateProductsBatch(const std::vector<dao::Columns> &rows);
    void insertOrUpdateProductsBatch(const QList<ProductsCompanion> &companions);

    qint64 updateServerId(qint64 oldServerId, qint64 newServerId);
    qint64 updateSyncStatus(qint64 serverId, const QString &status, std::optional<QDateTime> lastSyncedAt = {});
    // The favourite, out-of-stock and stock writes announce the product on the catalogue's change feed.
    qint64 updateProductFavorite(qint64 serverId, bool isFavorite);
    qint64 updateProductStockStatus(qint64 serverId, bool isOutOfStock);
    qint64 updateProductImage(qint64 serverId, const std::optional<QString> &imageUrl);
    qint64 updateProductCategoryId(qint64 oldCategoryId, qint64 newCategoryId);
    qint64 updateProductStock(qint64 serverId, double stock);
    qint64 deleteProduct(qint64 localId);
    qint64 deleteProductByServerId(qint64 serverId);

private:
    AppDatabase &m_db;
};
