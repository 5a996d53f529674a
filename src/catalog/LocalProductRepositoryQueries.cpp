// The catalogue reads the screens use: one product, a category's page, the name and barcode searches, every
// product or some by id, and the listing's count (kept while the store file is unchanged).
#include "catalog/LocalProductRepository.h"

#include "db/AppDatabase.h"
#include "db/daos/DaoSupport.h"
#include "db/daos/ProductDao.h"
#include "catalog/LocalProductIds.h"

#include <sqlite3.h>
#include <QDebug>
#include <QSet>

using namespace dao;
using localproducts::idArray;

// Writes to the log only; the row goes on to convertRows unchanged. A failed category lookup is
// caught and logged, so it does not stop the product from being read.
void LocalProductRepository::logCategory(const ResultRow &row)
{
    const qint64 serverId = row.toInt(QStringLiteral("server_id"));
    const auto c = row.optInt(QStringLiteral("product_category_id"));
    // A null, zero or negative id all count as no category, and the log tells them apart: a null
    // column prints "null", a 0 prints "0".
    if (!c || *c < 1)
        qInfo().noquote() << QStringLiteral("ℹ️ [Category Load] Product %1 (%2) has no category (productCategoryId: %3)")
                                 .arg(serverId)
                                 .arg(row.toText(QStringLiteral("name")), c ? QString::number(*c) : QStringLiteral("null"));
    else
        try {
            // Products hold the category's server id, so the lookup goes by server_id and not by
            // the category's local key.
            if (const auto cat = selectOne(m_db, "SELECT name FROM product_categories WHERE server_id = ?", {*c}))
                qInfo().noquote() << QStringLiteral("✅ [Category Load] Loaded category '%1' (ID: %2) for product %3")
                                         .arg(cat->toText(QStringLiteral("name")))
                                         .arg(*c)
                                         .arg(serverId);
            else
                qInfo().noquote() << QStringLiteral("⚠️ [Category Load] Category with ID %1 not found in database for product %2 (%3)")
                                         .arg(*c)
                                         .arg(serverId)
                                         .arg(row.toText(QStringLiteral("name")));
        } catch (const std::exception &e) {
            qInfo().noquote() << QStringLiteral("⚠️ [Category Load] Error loading product category for product %1: %2")
                                     .arg(serverId)
                                     .arg(QString::fromUtf8(e.what()));
        }
    qInfo().noquote() << "Tags are " + row.toText(QStringLiteral("tags_json"));
}

// Reads one row as a page of one, so a single product gets its variants, images, add-ons and
// category by the same path as a listed one. The page reads do not log their categories; this one
// does.
QCoro::Task<Product> LocalProductRepository::convertRow(const ResultRow &row)
{
    logCategory(row);
    std::vector<ResultRow> one{row};
    auto list = co_await convertRows(one);
    // front() needs a non-empty list: pageRecords makes one record per row and convertRows one
    // product per record, so one row in gives one product out.
    co_return list.front();
}

// Gives nullopt when no row has this server id. The query filters on nothing else, so store and
// deletion state are left to the caller.
QCoro::Task<std::optional<Product>> LocalProductRepository::getProductByServerId(qint64 serverId)
{
    const Params params{serverId};
    const std::optional<ResultRow> row = selectOne(m_db, "SELECT * FROM products WHERE server_id = ?", params);
    if (!row)
        co_return std::nullopt;
    co_return co_await convertRow(*row);
}

QCoro::Task<QList<Product>> LocalProductRepository::getProductsByCategory(qint64 categoryId, int page, int pageSize,
                                                                          std::optional<qint64> priceCategoryId,
                                                                          const QString &storeId)
{
    // Pages count from 1: page 3 of 20 skips 40 rows. Page 0 or a negative page is clamped to the
    // first one instead of giving a negative offset.
    const std::vector<ResultRow> rows = ProductDao(m_db).getProductsByCategoryRows(
        categoryId, pageSize, pageSize * std::max(0, page - 1), priceCategoryId, storeId);
    co_return co_await convertRows(rows);
}

QCoro::Task<QList<Product>> LocalProductRepository::searchProducts(std::optional<qint64> categoryId,
                                                                   const QString &query, const QString &storeId)
{
    const std::vector<ResultRow> rows = ProductDao(m_db).searchProductsRows(categoryId, query, storeId);
    co_return co_await convertRows(rows);
}

// Joins two searches: the product search's rows come first, then the rows found through a
// variant's barcode. Afterwards each product is told which of its variants carries the code, if
// one does.
QCoro::Task<QList<Product>> LocalProductRepository::searchProductsByBarcode(std::optional<qint64> categoryId,
                                                                            const QString &code,
                                                                            const QString &storeId)
{
    ProductDao dao(m_db);
    std::vector<ResultRow> rows = dao.searchProductsRows(categoryId, code, storeId);
    QSet<qint64> seen;
    for (const ResultRow &r : rows)
        seen.insert(r.toInt(QStringLiteral("server_id")));
    // A product the first search already gave keeps its place there and is not added again.
    for (ResultRow &r : dao.variantBarcodeRows(categoryId, code, storeId))
        if (!seen.contains(r.toInt(QStringLiteral("server_id"))))
            rows.push_back(std::move(r));
    QList<Product> products = co_await convertRows(rows);
    for (Product &p : products)
        for (const Variants &v : p.variantsValue())
            if (v.barcode && v.barcode->compare(code, Qt::CaseInsensitive) == 0 && v.deletedAt.is_null()) {
                // The first undeleted variant whose whole barcode equals the code, ignoring case,
                // is taken. A product found some other way, such as by its name, has no such
                // variant and its searchProductVariant is left alone.
                p.searchProductVariant = v;
                break;
            }
    co_return products;
}

QCoro::Task<QList<Product>> LocalProductRepository::getAllProducts(const QString &storeId)
{
    const Params params{storeId};
    const QString sql = QString::fromLatin1("SELECT * FROM products WHERE store_id = ?");
    co_return co_await readProducts(sql, params);
}

// The ids are bound as one JSON array, so a long list still uses a single bound value. Without an
// ORDER BY the products need not follow the order of the ids; an unknown id gives nothing and a
// repeated one still gives its row once.
QCoro::Task<QList<Product>> LocalProductRepository::getProductsByServerIds(const QList<qint64> &serverIds)
{
    if (serverIds.isEmpty())
        co_return QList<Product>{};
    const QString sql = QString::fromLatin1("SELECT * FROM products WHERE server_id IN (SELECT value FROM json_each(?))");
    const Params params{idArray(serverIds)};
    co_return co_await readProducts(
        sql, params);
}

qint64 LocalProductRepository::getProductCount(std::optional<qint64> categoryId, std::optional<qint64> priceCategoryId,
                                               const QString &storeId)
{
    // The listing counts its products on every reload (a scan reloads it): a count over the whole
    // catalogue is kept until a write changes the file. Inside a transaction a count may be of rows
    // rolled back later, so it is not kept.
    db::Database &c = m_db.connection();
    if (c.inTransaction())
        return ProductDao(m_db).getProductCount(categoryId, priceCategoryId, storeId);
    // data_version moves when another connection commits, but not for this connection's own
    // writes; sqlite3_total_changes64 counts those. Both are needed to notice every writer.
    const db::SqlValue version = c.scalar(QStringLiteral("PRAGMA data_version"));
    const CountKey now{sqlite3_total_changes64(c.handle()),
                       std::holds_alternative<qint64>(version) ? std::get<qint64>(version) : -2};
    // One stamp covers all kept counts, so a change of any table drops them together.
    if (!(now == m_countsAt)) {
        m_counts.clear();
        m_countsAt = now;
    }
    // An absent id becomes empty text: category 5 with no price category in store "s1" gives
    // "5||s1", while price category 5 alone gives "|5|s1". The separators keep the two apart.
    const QString key = QStringLiteral("%1|%2|%3")
                            .arg(categoryId ? QString::number(*categoryId) : QString(),
                                 priceCategoryId ? QString::number(*priceCategoryId) : QString(), storeId);
    if (const auto it = m_counts.constFind(key); it != m_counts.constEnd())
        return *it;
    const qint64 count = ProductDao(m_db).getProductCount(categoryId, priceCategoryId, storeId);
    // The stamp was read before the counting. If another connection commits in between, the next
    // call sees a different data_version and throws this count away.
    m_counts.insert(key, count);
    return count;
}
