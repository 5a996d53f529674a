/*
 * Stores product categories in the local SQLite table and reads them back as ProductCategory
 * records. Both directions go through JSON: categoryColumns turns a category's JSON into table
 * columns for the DAO's writes, and categoryJson rebuilds that JSON from a row for
 * ProductCategory::fromJson. A change to a key or column name must therefore be made in both.
 * Syncing deletes local rows that the server list lacks, then upserts the list, inside one
 * transaction.
 */
#include "catalog/LocalCategoryRepository.h"

#include "catalog/ProductCategory.h"
#include "db/daos/ProductCategoryDao.h"

#include <QDebug>

using namespace dao;

namespace {

// Absent and null keys both give nullptr, so callers need a single test. The pointer refers into
// `o` and is valid only while that object lives unchanged.
const Json *present(const Json &o, const char *key)
{
    auto it = o.find(key);
    return it == o.end() || it->is_null() ? nullptr : &*it;
}

// A JSON string is stored as its bare text, without quotes; other values are stored as their JSON
// text, so the number 12 becomes "12".
QVariant textValue(const Json &v) { return v.is_string() ? QVariant(json::qs(v.get<std::string>())) : QVariant(json::dumpText(v)); }

QList<ProductCategory> toRecords(const std::vector<ResultRow> &rows)
{
    QList<ProductCategory> out;
    for (const auto &r : rows)
        out.append(ProductCategory::fromJson(LocalCategoryRepository::categoryJson(r)));
    return out;
}

const char *const kByStore = "SELECT * FROM product_categories WHERE store_id = ? ORDER BY name ASC, sort_order ASC";

} // namespace

// Builds the columns from the keys that are present and not null; the others are left out or given
// as insert-only defaults. For {"id":7,"name":null}, server_id is 7, name is an insert-only empty
// text, and image and sort_order are not set. Throws std::invalid_argument when the id is missing,
// null or not an integer.
Columns LocalCategoryRepository::categoryColumns(const Json &c)
{
    const Json *id = present(c, "id");
    if (!id || !id->is_number_integer())
        throw std::invalid_argument("category without an id");
    Columns cols;
    cols.set("server_id", id->get<qint64>());
    // name and store id are required by the table: an insert without them takes the empty text.
    if (const Json *v = present(c, "name"))
        cols.set("name", textValue(*v));
    else
        cols.setInsertOnly("name", QString());
    if (const Json *v = present(c, "image"))
        cols.set("image", textValue(*v));
    if (const Json *v = present(c, "storeId"))
        cols.set("store_id", textValue(*v));
    else
        cols.setInsertOnly("store_id", QString());
    // A value that is not a number is stored as 0, while an absent one leaves the column out. The
    // same holds for the product count.
    if (const Json *v = present(c, "sortOrder"))
        cols.set("sort_order", v->is_number() ? v->get<qint64>() : 0);
    if (const Json *v = present(c, "productCount"))
        cols.set("product_count", v->is_number() ? v->get<qint64>() : 0);
    // Only a real array is stored; other values count as absent and give "[]" on insert.
    if (const Json *v = present(c, "additionalPriceCategories"); v && v->is_array())
        cols.set("additional_price_categories", json::dumpText(*v));
    else
        cols.setInsertOnly("additional_price_categories", QStringLiteral("[]"));
    for (auto [key, column] : {std::pair{"createdAt", "created_at"}, std::pair{"updatedAt", "updated_at"},
                               std::pair{"deletedAt", "deleted_at"}})
        if (const Json *v = present(c, key))
            cols.set(column, textValue(*v));
    // Each row built here is stamped as synced at the present time, whichever save method asked
    // for it.
    cols.set("last_synced_at", nowIsoText());
    cols.set("sync_status", QStringLiteral("synced"));
    return cols;
}

Json LocalCategoryRepository::categoryJson(const ResultRow &r)
{
    auto val = [&](const char *column) -> Json {
        const QVariant v = r.value(QString::fromLatin1(column));
        return v.isNull() ? Json(nullptr) : json::fromVariant(v);
    };
    Json c = Json::object();
    c["id"] = r.toInt(QStringLiteral("server_id"));
    c["name"] = val("name");
    c["image"] = val("image");
    c["storeId"] = val("store_id");
    c["sortOrder"] = r.toInt(QStringLiteral("sort_order"));
    c["productCount"] = r.toInt(QStringLiteral("product_count"));
    // Empty text reads as an empty list. Text that cannot be parsed is passed on as a plain string
    // instead of raising an error.
    const QString prices = r.toText(QStringLiteral("additional_price_categories"));
    Json list = prices.isEmpty() ? Json::array() : json::parse(prices);
    c["additionalPriceCategories"] = list.is_discarded() ? Json(prices.toStdString()) : list;
    c["createdAt"] = val("created_at");
    c["updatedAt"] = val("updated_at");
    c["deletedAt"] = val("deleted_at");
    return c;
}

// Example: with local ids 5, 8 and -3 and server ids 5 and 9, row 8 is deleted, -3 stays, and 5
// and 9 are saved. An empty server list removes the store's rows with positive ids. `storeId` only
// selects the local rows to compare; saved rows take the store id from their own category.
void LocalCategoryRepository::syncCategories(const QList<ProductCategory> &serverList, const QString &storeId)
{
    Tx tx(m_db);
    QSet<qint64> serverIds;
    for (const auto &c : serverList) {
        const Json j = c.toJson();
        const Json *id = present(j, "id");
        // A missing or non-integer id becomes 0 and is kept out of the set, but saving such a
        // category later throws, so the commit is not reached.
        const qint64 n = id && id->is_number_integer() ? id->get<qint64>() : 0;
        if (n != 0)
            serverIds.insert(n);
    }
    qInfo().noquote() << QStringLiteral("📊 Syncing %1 categories from API").arg(serverList.size());
    const auto local = select(m_db, "SELECT server_id FROM product_categories WHERE store_id = ?", {storeId});
    qInfo().noquote() << QStringLiteral("📦 Found %1 categories in local DB").arg(local.size());
    // Offline creations (negative ids) wait for their push; deleting them would lose them.
    QList<qint64> toDelete;
    for (const auto &r : local) {
        const qint64 id = r.toInt(QStringLiteral("server_id"));
        if (id > 0 && !serverIds.contains(id))
            toDelete.append(id);
    }
    qInfo().noquote() << QStringLiteral("🗑️ Found %1 categories to delete (not in API response)").arg(toDelete.size());
    ProductCategoryDao dao(m_db);
    int deleted = 0;
    for (qint64 id : toDelete) {
        // A failed delete is logged and the loop goes on, so one bad row does not stop the sync.
        try {
            if (dao.deleteCategoryByServerId(id) > 0)
                ++deleted;
        } catch (const std::exception &e) {
            qInfo().noquote() << QStringLiteral("⚠️ Error deleting category %1: %2").arg(id).arg(QString::fromUtf8(e.what()));
        }
    }
    qInfo().noquote() << QStringLiteral("✅ Deleted %1 categories from local DB").arg(deleted);
    if (!serverList.isEmpty()) {
        qInfo().noquote() << QStringLiteral("💾 Saving/updating %1 categories from API...").arg(serverList.size());
        saveCategoriesBatch(serverList);
        qInfo().noquote() << "✅ Categories saved/updated successfully";
    } else {
        qInfo().noquote() << "⚠️ No categories to save from API";
    }
    // Reached only when saving did not throw; deletions and saves are committed together.
    tx.commit();
}

// Converts the whole list before the DAO is called, so one category without a valid id throws
// before anything is written.
void LocalCategoryRepository::saveCategoriesBatch(const QList<ProductCategory> &categories)
{
    std::vector<Columns> rows;
    for (const auto &c : categories)
        rows.push_back(categoryColumns(c.toJson()));
    ProductCategoryDao(m_db).insertOrUpdateCategoriesBatch(rows);
}

void LocalCategoryRepository::saveCategory(const ProductCategory &category)
{
    ProductCategoryDao(m_db).insertOrUpdateCategory(categoryColumns(category.toJson()));
}

std::optional<ProductCategory> LocalCategoryRepository::getCategoryByServerId(qint64 serverId)
{
    auto r = selectOne(m_db, "SELECT * FROM product_categories WHERE server_id = ?", {serverId});
    if (!r)
        return std::nullopt;
    return ProductCategory::fromJson(categoryJson(*r));
}

void LocalCategoryRepository::deleteCategoryByServerId(qint64 serverId)
{
    ProductCategoryDao(m_db).deleteCategoryByServerId(serverId);
}

// The id "0" means no filter and returns all of the store's categories. Otherwise a row matches
// when its stored list holds the id as a JSON string: "5" matches ["3","5"] but not [5]. Results
// keep the query's order by name, then sort order.
QList<ProductCategory> LocalCategoryRepository::getCategoriesByAdditionalPriceMenu(const QString &priceCategoryId,
                                                                                  const QString &storeId)
{
    const auto rows = select(m_db, kByStore, {storeId});
    if (priceCategoryId == QLatin1String("0"))
        return toRecords(rows);
    std::vector<ResultRow> matching;
    for (const auto &r : rows) {
        const Json list = json::parse(r.toText(QStringLiteral("additional_price_categories")));
        // Empty or unreadable text does not parse to an array, so such a row is skipped.
        if (!list.is_array())
            continue;
        for (const Json &e : list)
            if (e.is_string() && json::qs(e.get<std::string>()) == priceCategoryId) {
                matching.push_back(r);
                // Stops at the first match, so a list that repeats the id does not add the row
                // twice.
                break;
            }
    }
    return toRecords(matching);
}

void LocalCategoryRepository::updateCategoryProductCountByDelta(qint64 delta, qint64 serverId)
{
    // The DAO takes the server id first, the reverse of this method's order. Both are qint64, so
    // the compiler would not notice a swap.
    ProductCategoryDao(m_db).updateProductCountByDelta(serverId, delta);
    qInfo().noquote() << QStringLiteral("🔄 ProductCount updated | serverId=%1 | delta=%2").arg(serverId).arg(delta);
}

void LocalCategoryRepository::updateCategoryPartial(const QStringList &priceCategoryIds, qint64 serverId,
                                                    const QString &updatedAt)
{
    // Ids are written as JSON strings because getCategoriesByAdditionalPriceMenu compares string
    // elements only. An empty list is stored as an empty array.
    Json arr = Json::array();
    for (const QString &s : priceCategoryIds)
        arr.push_back(json::ss(s));
    ProductCategoryDao(m_db).updatePartial(serverId, json::dumpText(arr), updatedAt);
    qInfo().noquote() << QStringLiteral("🔄 Partial update done for category serverId=%1").arg(serverId);
}

// True means that at least one row was read for the store; nothing is compared with the server's
// data. No rows, or an exception while reading, gives false.
bool LocalCategoryRepository::verifyProductCategoriesSavedLocally(const QString &storeId)
{
    try {
        const auto rows = select(m_db, kByStore, {storeId});
        qInfo().noquote() << QStringLiteral("🔍 [LOCAL DB CHECK] Total categories = %1").arg(rows.size());
        if (rows.empty()) {
            qInfo().noquote() << "❌ [LOCAL DB CHECK] No categories found in SQLite";
            return false;
        }
        // Logs five rows at most, to keep the output short for large catalogues.
        for (size_t i = 0; i < rows.size() && i < 5; ++i)
            qInfo().noquote() << QStringLiteral("📦 Category => serverId=%1, name=%2, sortOrder=%3, additionalPriceCategories=%4")
                                     .arg(rows[i].toInt(QStringLiteral("server_id")))
                                     .arg(rows[i].toText(QStringLiteral("name")))
                                     .arg(rows[i].toInt(QStringLiteral("sort_order")))
                                     .arg(rows[i].toText(QStringLiteral("additional_price_categories"), QStringLiteral("null")));
        qInfo().noquote() << "✅ [LOCAL DB CHECK] Categories are saved correctly in SQLite";
        return true;
    } catch (const std::exception &e) {
        qInfo().noquote() << "🚨 [LOCAL DB CHECK] Error reading SQLite";
        qInfo().noquote() << QString::fromUtf8(e.what());
        return false;
    }
}
