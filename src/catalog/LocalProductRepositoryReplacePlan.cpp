// A full replace's plan: what it keeps (the rows the queue of offline writes still names, local tags,
// the stock written on this device meanwhile), what it notes chunk by chunk, and what it removes at its end.
// The chunked writes themselves are LocalProductRepositorySaving.cpp.
#include "catalog/LocalProductRepository.h"
#include "db/LocalStockJournal.h"

#include "db/AppDatabase.h"
#include "db/CatalogueChanges.h"
#include "db/daos/DaoSupport.h"

#include <QDebug>
#include <QSet>

using namespace dao;

namespace {

// Ids the queue of offline writes still names, per kind: the local rows they belong to stay as they
// are until the queue has pushed them.
const char *const kQueuedProductIds =
    "SELECT server_id AS i FROM products WHERE server_id < 0 OR sync_status = 'pending' "
    "UNION SELECT local_entity_id FROM pending_sync_operations WHERE type LIKE 'product\\_%' ESCAPE '\\' "
    "AND type NOT LIKE 'product\\_category\\_%' ESCAPE '\\' AND local_entity_id IS NOT NULL "
    "UNION SELECT CAST(json_extract(payload_json, '$.id') AS INTEGER) FROM pending_sync_operations "
    "WHERE type LIKE 'product\\_%' ESCAPE '\\' AND type NOT LIKE 'product\\_category\\_%' ESCAPE '\\' "
    "AND json_valid(payload_json) "
    "UNION SELECT CAST(json_extract(payload_json, '$.productId') AS INTEGER) FROM pending_sync_operations "
    "WHERE json_valid(payload_json)";
// The same for variants. In LIKE an underscore matches any character, hence the escape: only types
// that begin with "variant_" itself count. json_valid keeps rows with a broken payload out, as
// json_extract raises an error on them.
const char *const kQueuedVariantIds =
    "SELECT server_id AS i FROM product_variants WHERE server_id < 0 OR sync_status = 'pending' "
    "UNION SELECT local_entity_id FROM pending_sync_operations WHERE type LIKE 'variant\\_%' ESCAPE '\\' "
    "AND local_entity_id IS NOT NULL "
    "UNION SELECT CAST(json_extract(payload_json, '$.id') AS INTEGER) FROM pending_sync_operations "
    "WHERE type LIKE 'variant\\_%' ESCAPE '\\' AND json_valid(payload_json)";

// The query must name its column "i"; in a UNION the first SELECT gives the name, so the later
// ones need no alias. Null ids, such as a payload without the key, are skipped.
QSet<qint64> idSet(AppDatabase &db, const QString &sql, const Params &params = {})
{
    QSet<qint64> out;
    for (const auto &r : select(db, sql, params))
        if (auto id = r.optInt(QStringLiteral("i")))
            out.insert(*id);
    return out;
}

// Makes the array that json_each unpacks, such as [3,-7], in no particular order. An empty set
// gives "[]", which has no rows: "IN" then matches nothing and "NOT IN" everything, so an empty
// incoming list makes the deletes below as wide as they get.
QString jsonIds(const QSet<qint64> &ids)
{
    QString out = QStringLiteral("[");
    bool first = true;
    for (qint64 id : ids) {
        if (!first)
            out += QLatin1Char(',');
        out += QString::number(id);
        first = false;
    }
    return out + QLatin1Char(']');
}

} // namespace

// Only reads the database and returns what it found. The incoming sets start empty; noteIncoming
// fills them as the chunks come, and endReplace deletes by comparing against them.
LocalProductRepository::ReplacePlan LocalProductRepository::beginReplace(const QString &storeId)
{
    qInfo().noquote() << "🔄 [FULL SYNC] Replacing the catalogue of store " + storeId;
    ReplacePlan plan;
    // Local tags survive a replace whose server copy has none.
    for (const auto &r : select(m_db, "SELECT server_id, tags_json FROM products WHERE tags_json IS NOT NULL AND tags_json != ''")) {
        // The product's own tag parsing decides: text that holds no tags is not worth keeping,
        // even though the column is not empty.
        Product probe;
        probe.tagsString = r.toText(QStringLiteral("tags_json"));
        if (!probe.tagsList().isEmpty())
            plan.localTags.insert(r.toInt(QStringLiteral("server_id")), *probe.tagsString);
    }
    // Kept ids are spared by the removal at the end, skipped ids by the writes. A queued edit of
    // product 5 whose row is here puts 5 in both. An operation that merely names product 8, with
    // no such row, puts 8 in the kept set only. A queued delete of 12 puts 12 among the skipped
    // even though its row is gone, so the server's copy does not bring it back.
    plan.keptProducts = idSet(m_db, QString::fromLatin1(kQueuedProductIds));
    plan.keptVariants = idSet(m_db, QString::fromLatin1(kQueuedVariantIds));
    // Not overwritten: the local rows among them, and what a queued delete removed already.
    plan.skippedProducts = idSet(m_db, QStringLiteral("SELECT server_id AS i FROM products WHERE server_id IN "
                                                      "(SELECT value FROM json_each(?)) "
                                                      "UNION SELECT COALESCE(local_entity_id, CAST(json_extract(payload_json, "
                                                      "'$.id') AS INTEGER)) FROM pending_sync_operations "
                                                      "WHERE type = 'product_delete'"),
                                   {jsonIds(plan.keptProducts)});
    // The same rule for variants, with the queued variant deletes.
    plan.skippedVariants = idSet(m_db, QStringLiteral("SELECT server_id AS i FROM product_variants WHERE server_id IN "
                                                      "(SELECT value FROM json_each(?)) "
                                                      "UNION SELECT COALESCE(local_entity_id, CAST(json_extract(payload_json, "
                                                      "'$.id') AS INTEGER)) FROM pending_sync_operations "
                                                      "WHERE type = 'variant_delete'"),
                                   {jsonIds(plan.keptVariants)});
    return plan;
}

// Notes the products from "from" up to but not including "to". Every product in the range must
// have an id, as it is read without a check. The ids go into sets, so an add-on shared by many
// products counts once.
void LocalProductRepository::noteIncoming(ReplacePlan &plan, const QList<Product> &products, int from, int to)
{
    for (int i = from; i < to; ++i) {
        const Product &p = products[i];
        plan.incomingProducts.insert(*p.id);
        if (p.productCategory && p.productCategory->id)
            plan.incomingCategories.insert(*p.productCategory->id);
        // Add-ons of the product and of its variants go into one set, because endReplace clears a
        // single addons table. One noted from neither place would count as gone unless the queue
        // names it.
        if (p.addons)
            for (const AddOn &a : *p.addons)
                if (a.id)
                    plan.incomingAddons.insert(*a.id);
        for (const Variants &var : p.variantsValue())
            if (var.addons)
                for (const AddOn &a : *var.addons)
                    if (a.id)
                        plan.incomingAddons.insert(*a.id);
    }
}

// Removes the products that neither the server's list nor the queue names, with their children.
// With local server ids 1, 2, 3 and -4, incoming 1 and 2 and nothing kept, only 3 goes: a negative
// id is never removed here.
void LocalProductRepository::removeGoneProducts(const ReplacePlan &plan)
{
    const QString incoming = jsonIds(plan.incomingProducts);
    const QString kept = jsonIds(plan.keptProducts);
    // A temp table lives as long as its connection, so it may be there from an earlier replace; it
    // is made if needed and then emptied.
    exec(m_db, "CREATE TEMP TABLE IF NOT EXISTS replace_gone (id INTEGER PRIMARY KEY, server_id INTEGER)");
    exec(m_db, "DELETE FROM replace_gone");
    // COALESCE matters: comparing a null sync_status with 'pending' gives null, and such rows
    // would never be removed.
    exec(m_db,
         "INSERT INTO replace_gone (id, server_id) SELECT id, server_id FROM products WHERE server_id > 0 "
         "AND COALESCE(sync_status, '') != 'pending' AND server_id NOT IN (SELECT value FROM json_each(?)) "
         "AND server_id NOT IN (SELECT value FROM json_each(?))",
         {incoming, kept});
    // The table holds both ids because the children are tied in two ways: add-on links and images
    // by the local id, prices and variants by the server id.
    exec(m_db, "DELETE FROM product_addons WHERE product_id IN (SELECT id FROM replace_gone)");
    exec(m_db, "DELETE FROM product_images WHERE product_id IN (SELECT id FROM replace_gone)");
    exec(m_db, "DELETE FROM price_category_prices WHERE product_server_id IN (SELECT server_id FROM replace_gone)");
    exec(m_db, "DELETE FROM product_variants WHERE product_id IN (SELECT server_id FROM replace_gone)");
    exec(m_db, "DELETE FROM products WHERE id IN (SELECT id FROM replace_gone)");
    exec(m_db, "DELETE FROM replace_gone");
}

// To be called after noteIncoming has seen every chunk: a product noted too late would be taken
// for one the server dropped. All the deletes share one transaction.
void LocalProductRepository::endReplace(const ReplacePlan &plan)
{
    // What the server no longer has goes; rows the queue still names stay.
    Tx tx(m_db);
    // Into an empty store every product row came with the server's list: none to remove.
    if (!plan.intoEmpty)
        removeGoneProducts(plan);
    // Categories with a negative id and those a queued category operation names stay, whatever the
    // server sent.
    exec(m_db,
         "DELETE FROM product_categories WHERE server_id > 0 AND server_id NOT IN (SELECT value FROM json_each(?)) "
         "AND server_id NOT IN (SELECT CAST(json_extract(payload_json, '$.id') AS INTEGER) FROM "
         "pending_sync_operations WHERE type LIKE 'product\\_category\\_%' ESCAPE '\\' AND json_valid(payload_json))",
         {jsonIds(plan.incomingCategories)});
    // The same for add-ons; here the queue's local_entity_id is taken first and the id in the
    // payload only when that is null.
    exec(m_db,
         "DELETE FROM addons WHERE server_id > 0 AND server_id NOT IN (SELECT value FROM json_each(?)) "
         "AND server_id NOT IN (SELECT COALESCE(local_entity_id, CAST(json_extract(payload_json, '$.id') AS INTEGER)) "
         "FROM pending_sync_operations WHERE type LIKE 'addon\\_%' ESCAPE '\\' AND json_valid(payload_json))",
         {jsonIds(plan.incomingAddons)});
    tx.commit();
}

// Writes this device's stock figures back over those the chunk brought. It has to run after the
// chunk's rows are written, or their figures would replace these again; the updates change
// existing rows and add none.
void LocalProductRepository::keepLocalStock(const QList<Product> &products, int from, int to)
{
    // In the chunk's own transaction, so nothing reads the page's older figure in between.
    if (localstock::empty())
        return;
    // Prepared once and run again for each product or variant of the chunk that has a kept figure.
    Prepared product(m_db, "UPDATE products SET current_stock_count = ? WHERE server_id = ?");
    Prepared variant(m_db, "UPDATE product_variants SET current_stock_count = ? WHERE server_id = ?");
    for (int i = from; i < to; ++i) {
        const Product &p = products[i];
        // As in noteIncoming, each product must have an id; a variant without one is passed over.
        if (const auto kept = localstock::product(*p.id))
            product.run({*kept, *p.id});
        for (const Variants &v : p.variantsValue())
            if (v.id)
                if (const auto kept = localstock::variant(*v.id))
                    variant.run({*kept, *v.id});
    }
}

// The last step of a replace: keepLocalStock reads the journal, so it must be done with every
// chunk before the journal is closed here. The hook is optional and runs before the change is
// announced, so whatever it clears is gone by the time listeners hear of the replace.
void LocalProductRepository::finishReplace()
{
    localstock::close();
    qInfo().noquote() << "✅ [FULL WIPE] Sync completed - local database fully replaced with API data";
    qInfo().noquote() << "🧹 [FULL WIPE] Clearing in-memory product cache";
    if (hooks().catalogueReplaced)
        hooks().catalogueReplaced();
    CatalogueChanges::replaced();
    qInfo().noquote() << "✅ [FULL WIPE] In-memory cache cleared - UI will reload fresh data";
}
