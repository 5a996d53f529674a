/*
 * Reads and writes product variants, product images and the links between products, variants and
 * addons. Variants point to their product by server id, whereas images and addon links use local
 * ids, so the two must not be mixed. A variant can be marked as deleted, which keeps its row, or
 * removed outright. Stock changes are also announced for the owning product, so that the catalogue
 * can follow them. Batch writes reuse one prepared statement within a transaction.
 */
#include "db/daos/VariantDao.h"
#include "db/LocalStockJournal.h"
#include "db/CatalogueChanges.h"

using namespace dao;

namespace {

template <class Row> QList<Row> readAll(const std::vector<ResultRow> &rows)
{
    QList<Row> out;
    out.reserve(qsizetype(rows.size()));
    for (const auto &r : rows)
        out.append(readRow<Row>(r));
    return out;
}

// Gives one bound value per id, in list order, to match the equally long run of placeholders in
// the IN queries.
Params idParams(const QList<qint64> &ids) { return Params(ids.begin(), ids.end()); }

} // namespace

// ---- VariantDao --------------------------------------------------------------------------------

QList<ProductVariantRow> VariantDao::getVariantsByProductId(qint64 productServerId, bool includeDeleted)
{
    const char *sql = includeDeleted
                          ? "SELECT * FROM product_variants WHERE product_id = ? ORDER BY name ASC"
                          : "SELECT * FROM product_variants WHERE product_id = ? AND deleted_at IS NULL ORDER BY name ASC";
    return readAll<ProductVariantRow>(select(m_db, sql, {productServerId}));
}

// Answers for many products with one query. A product without matching variants gets no entry in
// the hash, so callers must treat a missing key as an empty list.
QHash<qint64, QList<ProductVariantRow>> VariantDao::getVariantsByServerProductIds(const QList<qint64> &ids,
                                                                                 bool includeDeleted)
{
    QHash<qint64, QList<ProductVariantRow>> out;
    if (ids.isEmpty())
        return out;
    const QString sql = QStringLiteral("SELECT * FROM product_variants WHERE product_id IN (") +
                        placeholders(size_t(ids.size())) +
                        (includeDeleted ? QStringLiteral(")") : QStringLiteral(") AND deleted_at IS NULL")) +
                        QStringLiteral(" ORDER BY name ASC");
    // Rows arrive sorted by name across all products, and appending keeps that order, so each
    // product's list is sorted as well.
    for (const auto &r : select(m_db, sql, idParams(ids))) {
        ProductVariantRow row = readRow<ProductVariantRow>(r);
        out[r.toInt(QStringLiteral("product_id"))].append(std::move(row));
    }
    return out;
}

// Does not filter on deleted_at, so a variant marked as deleted is still found here.
std::optional<ProductVariantRow> VariantDao::getVariantByServerId(qint64 serverId)
{
    auto r = selectOne(m_db, "SELECT * FROM product_variants WHERE server_id = ?", {serverId});
    if (!r)
        return std::nullopt;
    return readRow<ProductVariantRow>(*r);
}

qint64 VariantDao::getNextTempServerId()
{
    return nextTemporaryId(m_db, "product_variants");
}

// One transaction covers computing the temporary id and inserting the row under it. The caller's
// columns stay unchanged, since `cols` is a copy.
qint64 VariantDao::insertWithTempServerId(Columns cols)
{
    Tx tx(m_db);
    const qint64 id = getNextTempServerId();
    cols.set("server_id", id);
    insert(m_db, "product_variants", cols);
    tx.commit();
    return id;
}

qint64 VariantDao::insertOrUpdateVariant(const Columns &cols)
{
    // The server id is the only key for finding an existing row. In SQL a comparison with NULL
    // matches nothing, so without this check such a variant would be inserted anew at each call.
    if (!cols.has("server_id") || cols.value("server_id").isNull())
        throw std::invalid_argument("ProductVariantsCompanion without server_id");
    auto existing = selectOne(m_db, "SELECT id FROM product_variants WHERE server_id = ?", {cols.value("server_id")});
    if (!existing)
        return insert(m_db, "product_variants", cols);
    const qint64 localId = existing->toInt(QStringLiteral("id"));
    // The local id and creation time are taken out, so an update can't change them. Addon links
    // refer to the variant by its local id and would lose their target if it changed. Columns
    // absent from `cols` keep their stored values.
    Columns upd = cols;
    upd.remove("id");
    upd.remove("local_created_at");
    upd.set("local_updated_at", nowEpochSeconds());
    update(m_db, "product_variants", upd, "id = ?", {localId});
    // Returns the local id of the updated row, not the number of rows changed, so callers can link
    // addons to it directly.
    return localId;
}

qint64 VariantDao::insertOrUpdateVariant(const ProductVariantsCompanion &companion)
{
    return insertOrUpdateVariant(toColumns(companion));
}

qint64 VariantDao::updateServerId(qint64 oldServerId, qint64 newServerId)
{
    // Clears the way for the UPDATE, which moves the variant onto newServerId and marks it as
    // synced in the same statement.
    dropPulledCopy(m_db, "product_variants", oldServerId, newServerId);
    return exec(m_db,
                "UPDATE product_variants SET server_id = ?, last_synced_at = ?, sync_status = 'synced', "
                "local_updated_at = ? WHERE server_id = ?",
                {newServerId, nowIsoText(), nowEpochSeconds(), oldServerId});
}

// Variants hold their product's server id, so they must be moved when that id changes. Variants
// marked as deleted move along with the rest.
qint64 VariantDao::updateVariantProductId(qint64 oldProductId, qint64 newProductId)
{
    return exec(m_db, "UPDATE product_variants SET product_id = ?, local_updated_at = ? WHERE product_id = ?",
                {newProductId, nowEpochSeconds(), oldProductId});
}

qint64 VariantDao::updateVariantStock(qint64 serverId, double stock)
{
    const qint64 n = exec(m_db, "UPDATE product_variants SET current_stock_count = ?, local_updated_at = ? WHERE server_id = ?",
                          {stock, nowEpochSeconds(), serverId});
    // Comes after the write, so that whoever reacts to the announcement can read the new stock.
    announceProductOf(n, serverId);
    return n;
}

// Unlike updateVariantStock, this leaves local_updated_at as it is and records the new count in
// the local stock journal. The journal is told only when a row was changed, so an unknown server
// id leaves no entry there.
qint64 VariantDao::setVariantStockCount(qint64 serverId, double stock)
{
    const qint64 n = exec(m_db, "UPDATE product_variants SET current_stock_count = ? WHERE server_id = ?", {stock, serverId});
    if (n > 0)
        localstock::noteVariant(serverId, stock);
    announceProductOf(n, serverId);
    return n;
}

// Translates a changed variant into its product, since the change feed works with products. When
// no row was written nothing is announced, and a variant without a product adds no id to the list.
void VariantDao::announceProductOf(qint64 written, qint64 serverId)
{
    if (written <= 0)
        return;
    QList<qint64> products;
    for (const auto &r : select(m_db, "SELECT product_id FROM product_variants WHERE server_id = ? AND product_id IS NOT NULL",
                                {serverId}))
        products << r.toInt(QStringLiteral("product_id"));
    CatalogueChanges::productsChanged(products);
}

// Marks the variant by its local id, whereas softDeleteVariantByServerId takes the server id. The
// row stays and is still returned by reads that include deleted variants.
qint64 VariantDao::deleteVariant(qint64 localId)
{
    return exec(m_db, "UPDATE product_variants SET deleted_at = ?, local_updated_at = ? WHERE id = ?",
                {nowIsoText(), nowEpochSeconds(), localId});
}

qint64 VariantDao::softDeleteVariantByServerId(qint64 serverId)
{
    return exec(m_db, "UPDATE product_variants SET deleted_at = ?, local_updated_at = ? WHERE server_id = ?",
                {nowIsoText(), nowEpochSeconds(), serverId});
}

qint64 VariantDao::deleteVariantsByProductId(qint64 productServerId)
{
    return exec(m_db, "UPDATE product_variants SET deleted_at = ?, local_updated_at = ? WHERE product_id = ?",
                {nowIsoText(), nowEpochSeconds(), productServerId});
}

// Removes the row itself, so reads that include deleted variants no longer return it either.
qint64 VariantDao::deleteVariantByServerId(qint64 serverId)
{
    return exec(m_db, "DELETE FROM product_variants WHERE server_id = ?", {serverId});
}

qint64 VariantDao::hardDeleteVariantsByProductId(qint64 productServerId)
{
    return exec(m_db, "DELETE FROM product_variants WHERE product_id = ?", {productServerId});
}

// ---- ImageDao ----------------------------------------------------------------------------------

QList<ProductImageRow> ImageDao::getImagesByProductId(qint64 productLocalId)
{
    return readAll<ProductImageRow>(
        select(m_db, "SELECT * FROM product_images WHERE product_id = ? ORDER BY display_order ASC", {productLocalId}));
}

// Groups images by product as getVariantsByServerProductIds does for variants: each list keeps the
// display order, and products without images have no key.
QHash<qint64, QList<ProductImageRow>> ImageDao::getImagesByProductIds(const QList<qint64> &ids)
{
    QHash<qint64, QList<ProductImageRow>> out;
    if (ids.isEmpty())
        return out;
    const QString sql = QStringLiteral("SELECT * FROM product_images WHERE product_id IN (") +
                        placeholders(size_t(ids.size())) + QStringLiteral(") ORDER BY display_order ASC");
    for (const auto &r : select(m_db, sql, idParams(ids)))
        out[r.toInt(QStringLiteral("product_id"))].append(readRow<ProductImageRow>(r));
    return out;
}

void ImageDao::insertImagesBatch(const std::vector<Columns> &images)
{
    if (images.empty())
        return;
    Tx tx(m_db);
    Prepared st(m_db, "INSERT INTO product_images (product_id, image_url, display_order) VALUES (?, ?, ?)");
    // An image without a display_order is stored with 0 and so sorts ahead of those with positive
    // numbers. Rows are added to the ones already there; replaceImagesForProduct is the call that
    // clears them first.
    for (const Columns &c : images)
        st.run({c.value("product_id"), c.has("image_url") ? c.value("image_url") : QVariant(QString()),
                c.has("display_order") ? c.value("display_order") : QVariant(0)});
    tx.commit();
}

void ImageDao::insertImagesBatch(const QList<ProductImagesCompanion> &images)
{
    std::vector<Columns> cols;
    for (const auto &c : images)
        cols.push_back(toColumns(c));
    insertImagesBatch(cols);
}

qint64 ImageDao::deleteImagesByProductId(qint64 productLocalId)
{
    return exec(m_db, "DELETE FROM product_images WHERE product_id = ?", {productLocalId});
}

void ImageDao::replaceImagesForProduct(qint64 productLocalId, const std::vector<Columns> &images)
{
    // The outer transaction joins the deletion and the inserts, so the old images are not given up
    // separately from writing the new ones. insertImagesBatch opens its own transaction inside, so
    // this relies on Tx being nestable. An empty list leaves the product without images.
    Tx tx(m_db);
    deleteImagesByProductId(productLocalId);
    // The inserts take product_id from each column set, not from productLocalId, so callers must
    // fill it with the same local id.
    insertImagesBatch(images);
    tx.commit();
}

void ImageDao::replaceImagesForProduct(qint64 productLocalId, const QList<ProductImagesCompanion> &images)
{
    std::vector<Columns> cols;
    for (const auto &c : images)
        cols.push_back(toColumns(c));
    replaceImagesForProduct(productLocalId, cols);
}

// ---- AddonDao ----------------------------------------------------------------------------------

QList<ProductAddonRow> AddonDao::getAddonsByVariantId(qint64 variantLocalId)
{
    return readAll<ProductAddonRow>(select(m_db, "SELECT * FROM product_addons WHERE variant_id = ?", {variantLocalId}));
}

void AddonDao::insertAddonsBatch(const std::vector<Columns> &links)
{
    if (links.empty())
        return;
    Tx tx(m_db);
    // OR IGNORE skips a link that would break a uniqueness rule of the table, and the rest of the
    // batch is still written.
    Prepared st(m_db, "INSERT OR IGNORE INTO product_addons (product_id, variant_id, addon_id) VALUES (?, ?, ?)");
    for (const Columns &c : links)
        st.run({c.value("product_id"), c.value("variant_id"), c.value("addon_id")});
    tx.commit();
}

void AddonDao::insertAddonsBatch(const QList<ProductAddonsCompanion> &links)
{
    std::vector<Columns> cols;
    for (const auto &c : links)
        cols.push_back(toColumns(c));
    insertAddonsBatch(cols);
}

// Removes the product's links at both levels, those of the product itself and those of its
// variants.
qint64 AddonDao::deleteAddonsByProductId(qint64 productLocalId)
{
    return exec(m_db, "DELETE FROM product_addons WHERE product_id = ?", {productLocalId});
}

// A link without a variant belongs to the product as a whole; only these are removed, and the
// variants keep theirs.
qint64 AddonDao::deleteProductLevelAddons(qint64 productLocalId)
{
    return exec(m_db, "DELETE FROM product_addons WHERE product_id = ? AND variant_id IS NULL", {productLocalId});
}

qint64 AddonDao::deleteAddonsByVariantId(qint64 variantLocalId)
{
    return exec(m_db, "DELETE FROM product_addons WHERE variant_id = ?", {variantLocalId});
}

// Points existing links at an addon's new id, across all products and variants. The addon's own
// row is not touched here.
qint64 AddonDao::updateAddonIdInProductAddons(qint64 oldAddonId, qint64 newAddonId)
{
    return exec(m_db, "UPDATE product_addons SET addon_id = ? WHERE addon_id = ?", {newAddonId, oldAddonId});
}
