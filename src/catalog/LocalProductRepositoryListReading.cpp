// The products of a query read straight from its statement into their records (no kept row per product
// or variant), with the room of the list from the last run of the same query.
#include "catalog/LocalProductRepository.h"
#include "catalog/LocalProductRowReaders.h"

#include <QScopeGuard>

#include <unordered_map>

using namespace dao;
using namespace localproducts::rows;
using localproducts::idArray;

namespace {

// How many products each product query gave the last time this thread ran it: the room its next list is
// made with. Kept for a bounded number of query texts (the reads use a handful).
std::unordered_map<std::string, qsizetype> &rowCounts()
{
    thread_local std::unordered_map<std::string, qsizetype> counts;
    return counts;
}
qsizetype lastRowCount(const std::string &key)
{
    const auto &counts = rowCounts();
    const auto it = counts.find(key);
    return it != counts.end() ? it->second : 0;
}
void keepRowCount(const std::string &key, qsizetype rows)
{
    auto &counts = rowCounts();
    if (counts.size() >= 64 && !counts.count(key))
        counts.clear();
    counts[key] = rows;
}

} // namespace

QCoro::Task<QList<Product>> LocalProductRepository::readProducts(const QString &sql, const Params &params)
{
    if (readsThroughJson())
        co_return co_await convertRows(select(m_db, sql, params));
    db::Database &connection = m_db.connection();
    // One read of the file for the whole list.
    db::Transaction reading(connection);
    ReadContext ctx(m_db);
    QHash<qint64, Json> categories;
    DirectReader direct(ctx, categories);
    TextCache texts;
    // The products' own rows, straight into their records; a row the direct rules cannot read is left to
    // the page reader (`plain` false).
    // Made in their places as the rows come, in the list handed back when every row reads directly (the
    // usual case): room for as many as the same query gave last time, so neither growth nor a final copy
    // into another list moves the records (20,000 of them took 14 ms and a second 46 MB block).
    const std::string rowsKey = "products:" + sql.toStdString();
    QList<Product> heads;
    heads.reserve(lastRowCount(rowsKey));
    std::vector<char> plain;
    std::vector<qint64> localIds;
    {
        db::Statement &st = connection.cached(rowsKey, sql);
        const auto done = qScopeGuard([&st] { st.reset(); });
        std::vector<db::SqlValue> binds;
        for (const QVariant &v : params)
            binds.push_back(sqlValue(v));
        st.bindAll(binds);
        std::vector<int> pos;
        while (st.step()) {
            if (pos.empty())
                pos = direct.productPositions().of(st);
            const StatementSource src{st, texts};
            const int local = pos[size_t(productExtra(PLocalId))];
            localIds.push_back(local >= 0 && src.kind(local) == Kind::Integer ? src.integer(local) : 0);
            Product &head = heads.emplace_back();
            plain.push_back(1);
            try {
                direct.readHead(src, pos, head);
            } catch (const NotPlain &) {
                plain.back() = 0;
            }
        }
    }
    QHash<qint64, size_t> byServerId, byLocalId;
    QList<qint64> serverIds, plainLocalIds, categoryIds;
    QSet<qint64> seenCategories;
    for (size_t i = 0; i < plain.size(); ++i) {
        if (!plain[i])
            continue;
        const qint64 id = heads[i].id.value_or(0);
        byServerId.insert(id, i);
        byLocalId.insert(localIds[i], i);
        serverIds.append(id);
        plainLocalIds.append(localIds[i]);
        const qint64 c = heads[i].productCategoryId.value_or(0);
        if (c > 0 && !seenCategories.contains(c)) {
            seenCategories.insert(c);
            categoryIds.append(c);
        }
    }
    QSet<size_t> again; // products read again by the page reader
    // Their variants, straight into their product's record (in the order the rows come), in slices of
    // ids; beside each, what its add-ons are read from once the links are in.
    constexpr qsizetype kSlice = 5000;
    struct VariantSide
    {
        size_t product;
        qsizetype at; // its place in the product's list
        qint64 localId;
        std::optional<QString> addonsText;
    };
    std::vector<VariantSide> sides;
    QList<qint64> variantIds;
    for (qsizetype from = 0; from < serverIds.size(); from += kSlice) {
        const QString text = QString::fromLatin1(
            "SELECT * FROM product_variants WHERE deleted_at IS NULL AND product_id IN (SELECT value FROM json_each(?))");
        db::Statement &st = connection.cached("products:variants", text);
        const auto done = qScopeGuard([&st] { st.reset(); });
        st.bindAll({sqlValue(idArray(serverIds.mid(from, kSlice)))});
        std::vector<int> pos;
        while (st.step()) {
            if (pos.empty())
                pos = direct.variantPositions().of(st);
            const StatementSource src{st, texts};
            QList<Variants> *placed = nullptr; // the list the record was made in, until it is read
            try {
                VariantHead h;
                direct.variantKeys(src, pos, h);
                const auto owner = byServerId.constFind(h.productId);
                if (owner == byServerId.constEnd()) {
                    direct.readVariant(src, pos, h.v);
                    variantIds.append(h.localId);
                    continue;
                }
                // Made in its place in its product's list.
                std::optional<QList<Variants>> &list = heads[*owner].variants;
                if (!list) {
                    list.emplace();
                    list->reserve(2); // the usual count (growing from one moved the first)
                }
                sides.push_back({*owner, list->size(), h.localId, std::move(h.addonsText)});
                placed = &*list;
                direct.readVariant(src, pos, list->emplace_back());
                placed = nullptr;
                variantIds.append(h.localId);
            } catch (const NotPlain &) {
                if (placed) {
                    placed->removeLast();
                    sides.pop_back();
                }
                const int at = pos[size_t(DirectReader::VProductId)];
                if (at >= 0 && src.kind(at) == Kind::Integer)
                    if (const auto it = byServerId.constFind(src.integer(at)); it != byServerId.constEnd())
                        again.insert(*it);
            }
        }
    }
    if (!variantIds.isEmpty())
        ctx.readVariantLinks(variantIds);
    // Each variant's add-ons (a product whose add-ons cannot be read directly is read again).
    for (VariantSide &side : sides) {
        if (again.contains(side.product))
            continue;
        try {
            (*heads[side.product].variants)[side.at].addons = direct.variantAddons(side.addonsText, side.localId);
        } catch (const NotPlain &) {
            again.insert(side.product);
        }
    }
    // Images and product-level add-ons, in link order.
    QHash<qint64, std::vector<ResultRow>> images;
    QHash<qint64, Json> productAddons;
    for (qsizetype from = 0; from < plainLocalIds.size(); from += kSlice) {
        const QString ids = idArray(plainLocalIds.mid(from, kSlice));
        for (auto &r : select(m_db, "SELECT * FROM product_images WHERE product_id IN (SELECT value FROM json_each(?)) "
                                    "ORDER BY display_order ASC",
                              {ids}))
            images[r.toInt(QString::fromLatin1("product_id"))].push_back(std::move(r));
        for (const auto &r : select(m_db, "SELECT pa.product_id AS link_product_id, a.* FROM addons a INNER JOIN "
                                          "product_addons pa ON pa.addon_id = a.server_id WHERE pa.variant_id IS NULL "
                                          "AND pa.product_id IN (SELECT value FROM json_each(?)) ORDER BY pa.id",
                                    {ids})) {
            Json &list = productAddons[r.toInt(QString::fromLatin1("link_product_id"))];
            if (list.is_null())
                list = Json::array();
            list.push_back(addonJsonFromRow(r));
        }
    }
    categories = categoriesOf(m_db, categoryIds, serverIds.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        if (!plain[i] || again.contains(i))
            continue;
        Product &head = heads[i];
        try {
            QList<Variants> list = head.variants ? std::move(*head.variants) : QList<Variants>{};
            // By name, as "ORDER BY name" gave them (sorting a few per product here is cheaper than the
            // statement sorting all of them).
            // A list in order already (the usual one) is left as it is: the sort takes a buffer each time.
            const auto byName = [](const Variants &a, const Variants &b) { return sqliteNameBefore(a.name, b.name); };
            if (list.size() > 1 && !std::is_sorted(list.cbegin(), list.cend(), byName))
                std::stable_sort(list.begin(), list.end(), byName);
            const auto iit = images.constFind(localIds[i]);
            const auto ait = productAddons.constFind(localIds[i]);
            direct.finish(head, std::move(list), iit != images.constEnd() ? &*iit : nullptr,
                          ait != productAddons.constEnd() ? &*ait : nullptr);
        } catch (const NotPlain &) {
            again.insert(i);
        }
    }
    // The rest through the page reader, from their kept rows.
    QList<qint64> rest;
    for (size_t i = 0; i < plain.size(); ++i)
        if (!plain[i] || again.contains(i))
            rest.append(localIds[i]);
    std::vector<ResultRow> restRows;
    if (!rest.isEmpty())
        restRows = select(m_db, "SELECT * FROM products WHERE id IN (SELECT value FROM json_each(?))", {idArray(rest)});
    reading.commit();
    QHash<qint64, Product> readAgain;
    if (!restRows.empty())
        for (Product &p : co_await convertRows(restRows))
            readAgain.insert(p.id.value_or(0), std::move(p));
    QHash<qint64, qint64> restServerIds;
    for (const ResultRow &r : restRows)
        restServerIds.insert(r.toInt(QString::fromLatin1("id")), r.toInt(QString::fromLatin1("server_id")));
    keepRowCount(rowsKey, heads.size());
    if (rest.isEmpty()) {
        // A list far larger than its records (the query gave many more last time) gives its room back.
        if (heads.size() * 2 < heads.capacity())
            heads.squeeze();
        co_return std::move(heads);
    }
    QList<Product> out;
    out.reserve(qsizetype(heads.size()));
    for (size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] && !again.contains(i)) {
            out.append(std::move(heads[i]));
            continue;
        }
        const auto it = readAgain.find(restServerIds.value(localIds[i]));
        if (it != readAgain.end())
            out.append(std::move(*it));
    }
    co_return out;
}
