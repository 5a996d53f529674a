/*
 * Reads and writes the products table: pages, searches and counts for the store's screens, upserts
 * of server data, and small single-column edits. Page and count build their condition through one
 * filter helper, while the search and barcode queries share their own condition texts. Methods
 * ending in Rows return raw result rows, and their counterparts convert those to ProductRow. Edits
 * of favourite, stock and stock status, and a change of server id, are also announced through
 * CatalogueChanges; a new stock value is noted in the local stock journal before that. Products
 * made offline live under a temporary server_id until updateServerId replaces it.
 */
#include "db/daos/ProductDao.h"
#include "db/LocalStockJournal.h"
#include "db/CatalogueChanges.h"

#include "db/daos/PriceCategoryPricesDao.h"

using namespace dao;

namespace {

const char *const kSelect = "SELECT * FROM products";

QList<ProductRow> readProducts(const std::vector<ResultRow> &rows)
{
    QList<ProductRow> out;
    out.reserve(qsizetype(rows.size()));
    for (const auto &r : rows)
        out.append(readRow<ProductRow>(r));
    return out;
}

// The filters shared by the page and the count; empty optional = no price-category products.
struct Filter
{
    // Holds one placeholder for each entry of params, in the same order; text added to it needs
    // its value pushed at the same point.
    QString where;
    Params params;
};

// `listing`: the store's term is kept off the indexes ("+store_id"), so a page without a narrower term
// walks idx_products_listing in its order instead of sorting the whole store.
std::optional<Filter> liveFilter(AppDatabase &db, std::optional<qint64> categoryId,
                                 std::optional<qint64> priceCategoryId, const QString &storeId, bool listing = false)
{
    Filter f;
    f.where = listing ? QStringLiteral("+store_id = ? AND deleted_at IS NULL")
                      : QStringLiteral("store_id = ? AND deleted_at IS NULL");
    f.params = {storeId};
    // Both no value and 0 mean all categories, so 0 is never compared with product_category_id.
    if (categoryId && *categoryId != 0) {
        f.where += QStringLiteral(" AND product_category_id = ?");
        f.params.push_back(*categoryId);
    }
    if (priceCategoryId && *priceCategoryId != 0) {
        // With a price category, the products are those having a price in it, and
        // hide_from_main_menu is not looked at: a product hidden from the main menu still shows up
        // here.
        const QList<qint64> ids = PriceCategoryPricesDao(db).getProductServerIdsForCategory(*priceCategoryId);
        // No product has a price in this category, so the result is known to be empty; callers
        // turn this into an empty page or a count of 0 without running a query.
        if (ids.isEmpty())
            return std::nullopt;
        f.where += QStringLiteral(" AND server_id IN (") + placeholders(size_t(ids.size())) + QLatin1Char(')');
        for (qint64 id : ids)
            f.params.push_back(id);
    } else {
        // Without a price category this is the main menu, which leaves hidden products out.
        f.where += QStringLiteral(" AND hide_from_main_menu = 0");
    }
    return f;
}

} // namespace

QList<ProductRow> ProductDao::getAllProducts() { return readProducts(select(m_db, kSelect)); }

QList<ProductRow> ProductDao::getProductsByStoreId(const QString &storeId)
{
    // Soft-deleted products are included, unlike in the pages and searches.
    return readProducts(select(m_db, "SELECT * FROM products WHERE store_id = ?", {storeId}));
}

std::optional<ProductRow> ProductDao::getProductByServerId(qint64 serverId)
{
    auto row = selectOne(m_db, "SELECT * FROM products WHERE server_id = ?", {serverId});
    if (!row)
        return std::nullopt;
    return readRow<ProductRow>(*row);
}

QList<ProductRow> ProductDao::getProductsByIds(const QList<qint64> &serverIds)
{
    // Returns early so that no IN list without entries is built.
    if (serverIds.isEmpty())
        return {};
    // Rows come back in the database's order, not that of serverIds; an id given twice yields one
    // row, and an unknown id yields none.
    Params params(serverIds.begin(), serverIds.end());
    const QString sql = QStringLiteral("SELECT * FROM products WHERE server_id IN (") +
                        placeholders(size_t(serverIds.size())) + QLatin1Char(')');
    return readProducts(select(m_db, sql, params));
}

QList<ProductRow> ProductDao::getProductsByCategory(qint64 categoryId, int limit, int offset,
                                                    std::optional<qint64> priceCategoryId, const QString &storeId)
{
    return readProducts(getProductsByCategoryRows(categoryId, limit, offset, priceCategoryId, storeId));
}

std::vector<ResultRow> ProductDao::getProductsByCategoryRows(qint64 categoryId, int limit, int offset,
                                                             std::optional<qint64> priceCategoryId,
                                                             const QString &storeId)
{
    auto f = liveFilter(m_db, categoryId, priceCategoryId, storeId, true);
    if (!f)
        return {};
    const QString sql = QStringLiteral("SELECT * FROM products WHERE ") + f->where +
                        QStringLiteral(" ORDER BY is_favorite DESC, name ASC LIMIT ? OFFSET ?");
    // The two values go last because LIMIT and OFFSET stand after the whole filter. A page size of
    // 50 with offset 100 gives rows 101 to 150.
    f->params.push_back(limit);
    f->params.push_back(offset);
    return select(m_db, sql, f->params);
}

QList<ProductRow> ProductDao::searchProducts(std::optional<qint64> categoryId, const QString &query,
                                             const QString &storeId)
{
    return readProducts(searchProductsRows(categoryId, query, storeId));
}

namespace {
// The typed text matched literally inside a column: its own % and _ are no wildcards.
QString containsPattern(const QString &query)
{
    // Lowered because the conditions compare against LOWER(name) and LOWER(barcode).
    QString literal = query.toLower();
    // The backslash has to be doubled first; done later, it would also double the backslashes put
    // in front of % and _. Typing 50%_A gives %50\%\_a%. An empty query gives %%, which matches
    // any name.
    literal.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    literal.replace(QLatin1Char('%'), QLatin1String("\\%"));
    literal.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + literal + QLatin1Char('%');
}
// Soft-deleted products are left out: search feeds the selling screens.
const QString kNameOrCodeWhere = QStringLiteral("store_id = ? AND deleted_at IS NULL AND "
                                            "(LOWER(name) LIKE ? ESCAPE '\\' OR "
                                            "(barcode IS NOT NULL AND LOWER(barcode) LIKE ? ESCAPE '\\'))");
// A variant's barcode has to match as a whole, apart from case, so the code is bound as it is,
// without wildcards or escaping. Deleted variants do not count, and the row found is the parent
// product, once even if several of its variants carry the code.
const QString kVariantCodeWhere = QStringLiteral("store_id = ? AND deleted_at IS NULL AND server_id IN "
                                                 "(SELECT product_id FROM product_variants WHERE deleted_at IS NULL AND "
                                                 "barcode IS NOT NULL AND LOWER(barcode) = ?)");
} // namespace

std::vector<ResultRow> ProductDao::searchProductsRows(std::optional<qint64> categoryId, const QString &query,
                                                      const QString &storeId)
{
    const QString pattern = containsPattern(query);
    // The pattern is bound twice, once for the name and once for the barcode.
    Params params{storeId, pattern, pattern};
    QString sql = QStringLiteral("SELECT * FROM products WHERE ") + kNameOrCodeWhere;
    if (categoryId && *categoryId != 0) {
        sql += QStringLiteral(" AND product_category_id = ?");
        params.push_back(*categoryId);
    }
    // Favourites come first, so they are the last to be cut off by the limit of 50.
    sql += QStringLiteral(" ORDER BY is_favorite DESC, name ASC LIMIT 50");
    return select(m_db, sql, params);
}

std::vector<ResultRow> ProductDao::variantBarcodeRows(std::optional<qint64> categoryId, const QString &code,
                                                      const QString &storeId)
{
    // Takes the code lowered but not escaped, since kVariantCodeWhere compares with = and not
    // LIKE.
    Params params{storeId, code.toLower()};
    QString sql = QStringLiteral("SELECT * FROM products WHERE ") + kVariantCodeWhere;
    if (categoryId && *categoryId != 0) {
        sql += QStringLiteral(" AND product_category_id = ?");
        params.push_back(*categoryId);
    }
    sql += QStringLiteral(" ORDER BY is_favorite DESC, name ASC LIMIT 50");
    return select(m_db, sql, params);
}

bool ProductDao::anyForCode(db::Database &connection, std::optional<qint64> categoryId, const QString &code,
                            const QString &storeId)
{
    // The category condition is added behind either condition text, which is why its value is
    // bound last in the lambda below.
    const QString category = categoryId && *categoryId != 0 ? QStringLiteral(" AND product_category_id = ?") : QString();
    const auto any = [&](const QString &where, std::vector<db::SqlValue> binds) {
        if (!category.isEmpty())
            binds.emplace_back(qint64(*categoryId));
        // An empty value from scalar means no row was found; LIMIT 1 lets the query stop at the
        // first match.
        return !std::holds_alternative<std::monostate>(
            connection.scalar(QStringLiteral("SELECT 1 FROM products WHERE ") + where + category + QStringLiteral(" LIMIT 1"),
                              binds));
    };
    const QString pattern = containsPattern(code);
    // Works on the connection passed in, not on m_db. The variant lookup runs only when no product
    // name or barcode contains the code. Both use the condition texts of searchProductsRows and
    // variantBarcodeRows, so the answer agrees with what those two would find for the same
    // arguments.
    return any(kNameOrCodeWhere, {storeId, pattern, pattern}) || any(kVariantCodeWhere, {storeId, code.toLower()});
}

qint64 ProductDao::getProductCount(std::optional<qint64> categoryId, std::optional<qint64> priceCategoryId,
                                   const QString &storeId)
{
    // The same filter as the page, so the count fits the pages asked for with the same arguments;
    // only the index hint for the listing is left out, as a count needs no order.
    auto f = liveFilter(m_db, categoryId, priceCategoryId, storeId);
    if (!f)
        return 0;
    auto row = selectOne(m_db, QStringLiteral("SELECT COUNT(id) AS c FROM products WHERE ") + f->where, f->params);
    return row ? row->toInt(QStringLiteral("c")) : 0;
}

qint64 ProductDao::getNextTempServerId(const QString &)
{
    return nextTemporaryId(m_db, "products");
}

qint64 ProductDao::insertWithTempServerId(Columns cols)
{
    // The id is worked out and used in one transaction, and a server_id already present in `cols`
    // is replaced by it.
    Tx tx(m_db);
    const qint64 id = getNextTempServerId();
    cols.set("server_id", id);
    insert(m_db, "products", cols);
    tx.commit();
    return id;
}

qint64 ProductDao::insertOrUpdateProduct(const Columns &cols)
{
    if (!cols.has("server_id") || cols.value("server_id").isNull())
        throw std::invalid_argument("ProductsCompanion without server_id");
    auto existing = selectOne(m_db, "SELECT id FROM products WHERE server_id = ?", {cols.value("server_id")});
    if (!existing)
        return insert(m_db, "products", cols);
    // Every column given is written, sync_status included, except the two removed below: the row
    // keeps its local id and its local creation time. Columns not given keep their stored values.
    Columns upd = cols;
    upd.remove("id");
    upd.remove("local_created_at");
    upd.set("local_updated_at", nowEpochSeconds());
    return update(m_db, "products", upd, "id = ?", {existing->value(QStringLiteral("id"))});
}

qint64 ProductDao::insertOrUpdateProduct(const ProductsCompanion &companion)
{
    return insertOrUpdateProduct(toColumns(companion));
}

void ProductDao::insertOrUpdateProductsBatch(const std::vector<Columns> &rows)
{
    // Nothing to write, so no transaction is opened.
    if (rows.empty())
        return;
    Tx tx(m_db);
    // One prepared upsert per distinct column set (a page normally has one).
    std::vector<std::pair<QStringList, std::unique_ptr<Prepared>>> cache;
    for (const Columns &cols : rows) {
        // The column names in their order are the key of the cache. The order counts, because
        // values are bound by position: the same names in another order get a statement of their
        // own.
        QStringList names;
        for (const auto &[name, value] : cols.items())
            names << name;
        Prepared *st = nullptr;
        // A plain search through the list is enough for the few column sets expected. With 200
        // rows of one set, the upsert is prepared once and run 200 times.
        for (auto &[key, prepared] : cache)
            if (key == names)
                st = prepared.get();
        if (!st) {
            // The cache holds pointers, so a prepared statement stays where it is when the vector
            // grows.
            cache.emplace_back(names, std::make_unique<Prepared>(m_db, upsertSql("products", cols, "server_id")));
            st = cache.back().second.get();
        }
        Params params;
        params.reserve(cols.items().size() + 1);
        for (const auto &[name, value] : cols.items())
            params.push_back(value);
        st->run(params);
    }
    // Reached only after every row was run; an exception on the way leaves the batch uncommitted.
    tx.commit();
}

void ProductDao::insertOrUpdateProductsBatch(const QList<ProductsCompanion> &companions)
{
    std::vector<Columns> rows;
    rows.reserve(size_t(companions.size()));
    for (const auto &c : companions)
        rows.push_back(toColumns(c));
    insertOrUpdateProductsBatch(rows);
}

qint64 ProductDao::updateServerId(qint64 oldServerId, qint64 newServerId)
{
    // Has to come before the update: a pull may already have stored the product under newServerId,
    // and the upserts rely on server_id being unique, so two rows cannot share it.
    dropPulledCopy(m_db, "products", oldServerId, newServerId);
    const qint64 n = exec(m_db,
                          "UPDATE products SET server_id = ?, last_synced_at = ?, sync_status = 'synced', "
                          "local_updated_at = ? WHERE server_id = ?",
                          {newServerId, nowIsoText(), nowEpochSeconds(), oldServerId});
    // Both ids are announced, since a listener may still hold the product under the old one.
    CatalogueChanges::productsChanged({oldServerId, newServerId});
    return n;
}

qint64 ProductDao::updateSyncStatus(qint64 serverId, const QString &status, std::optional<QDateTime> lastSyncedAt)
{
    // Without a time, last_synced_at keeps its stored value; it is not cleared.
    if (lastSyncedAt)
        return exec(m_db,
                    "UPDATE products SET sync_status = ?, local_updated_at = ?, last_synced_at = ? WHERE server_id = ?",
                    {status, nowEpochSeconds(), isoText(*lastSyncedAt), serverId});
    return exec(m_db, "UPDATE products SET sync_status = ?, local_updated_at = ? WHERE server_id = ?",
                {status, nowEpochSeconds(), serverId});
}

qint64 ProductDao::updateProductFavorite(qint64 serverId, bool isFavorite)
{
    const qint64 n = exec(m_db, "UPDATE products SET is_favorite = ?, local_updated_at = ? WHERE server_id = ?",
                          {isFavorite ? 1 : 0, nowEpochSeconds(), serverId});
    // An unknown server id changes no row, and then nothing is announced.
    if (n > 0)
        CatalogueChanges::productsChanged({serverId});
    return n;
}

qint64 ProductDao::updateProductStockStatus(qint64 serverId, bool isOutOfStock)
{
    const qint64 n = exec(m_db, "UPDATE products SET is_out_of_stock = ?, local_updated_at = ? WHERE server_id = ?",
                          {isOutOfStock ? 1 : 0, nowEpochSeconds(), serverId});
    if (n > 0)
        CatalogueChanges::productsChanged({serverId});
    return n;
}

qint64 ProductDao::updateProductImage(qint64 serverId, const std::optional<QString> &imageUrl)
{
    // No URL writes NULL, which removes the stored image reference.
    return exec(m_db, "UPDATE products SET product_image = ? WHERE server_id = ?",
                {imageUrl ? QVariant(*imageUrl) : QVariant(), serverId});
}

qint64 ProductDao::updateProductCategoryId(qint64 oldCategoryId, qint64 newCategoryId)
{
    // Moves all products of a category to its new id, for example when a temporary category id
    // gives way to the server's. Without it they would keep pointing at an id that no category has
    // any more.
    return exec(m_db, "UPDATE products SET product_category_id = ? WHERE product_category_id = ?",
                {newCategoryId, oldCategoryId});
}

qint64 ProductDao::updateProductStock(qint64 serverId, double stock)
{
    // `stock` is the new total, not a difference.
    const qint64 n = exec(m_db, "UPDATE products SET current_stock_count = ? WHERE server_id = ?", {stock, serverId});
    if (n > 0) {
        // Noted only when a row was really changed, so the journal gets no entry for a product
        // that is not stored.
        localstock::noteProduct(serverId, stock);
        CatalogueChanges::productsChanged({serverId});
    }
    return n;
}

qint64 ProductDao::deleteProduct(qint64 localId)
{
    // A soft delete by local id: the row stays and can still be read by server id, but pages,
    // counts and searches skip it because deleted_at is set.
    return exec(m_db, "UPDATE products SET deleted_at = ?, local_updated_at = ? WHERE id = ?",
                {nowIsoText(), nowEpochSeconds(), localId});
}

qint64 ProductDao::deleteProductByServerId(qint64 serverId)
{
    // Removes the row itself, and takes the server id where deleteProduct takes the local one; the
    // two are not interchangeable.
    return exec(m_db, "DELETE FROM products WHERE server_id = ?", {serverId});
}
