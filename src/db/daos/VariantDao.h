#pragma once
// Access objects of a product's child tables: variants (keyed on the product's server id), gallery
// images and add-on links (keyed on local ids).

#include "db/daos/DaoSupport.h"
#include "db/daos/Rows.h"

#include <QHash>
#include <QList>
#include <optional>

class VariantDao
{
public:
    explicit VariantDao(AppDatabase &db) : m_db(db) {}

    // Rows of the product by name; `includeDeleted` false leaves soft-deleted variants out (selling paths).
    QList<ProductVariantRow> getVariantsByProductId(qint64 productServerId, bool includeDeleted = true);
    QHash<qint64, QList<ProductVariantRow>> getVariantsByServerProductIds(const QList<qint64> &productServerIds,
                                                                         bool includeDeleted = true);
    std::optional<ProductVariantRow> getVariantByServerId(qint64 serverId);
    // Over the whole table (variants carry no store).
    qint64 getNextTempServerId();
    // Inserts a variant created offline under the next temporary id, atomically; returns that id.
    qint64 insertWithTempServerId(dao::Columns cols);
    // Upsert by server_id; returns the row's local id in both cases. A soft-deleted row is revived
    // when the values carry deleted_at NULL.
    qint64 insertOrUpdateVariant(const dao::Columns &cols);
    qint64 insertOrUpdateVariant(const ProductVariantsCompanion &companion);
    qint64 updateServerId(qint64 oldServerId, qint64 newServerId);
    qint64 updateVariantProductId(qint64 oldProductId, qint64 newProductId);
    // The stock writes announce the variant's product on the catalogue's change feed.
    qint64 updateVariantStock(qint64 serverId, double stock);
    // Stock only: no stamp, no sync column (the batch stock write after an order).
    qint64 setVariantStockCount(qint64 serverId, double stock);
    qint64 deleteVariant(qint64 localId);
    qint64 softDeleteVariantByServerId(qint64 serverId);
    qint64 deleteVariantsByProductId(qint64 productServerId);
    qint64 deleteVariantByServerId(qint64 serverId);
    qint64 hardDeleteVariantsByProductId(qint64 productServerId);

private:
    void announceProductOf(qint64 written, qint64 serverId);
    AppDatabase &m_db;
};

class ImageDao
{
public:
    explicit ImageDao(AppDatabase &db) : m_db(db) {}

    QList<ProductImageRow> getImagesByProductId(qint64 productLocalId);
    QHash<qint64, QList<ProductImageRow>> getImagesByProductIds(const QList<qint64> &productLocalIds);
    void insertImagesBatch(const std::vector<dao::Columns> &images);
    void insertImagesBatch(const QList<ProductImagesCompanion> &images);
    qint64 deleteImagesByProductId(qint64 productLocalId);
    void replaceImagesForProduct(qint64 productLocalId, const std::vector<dao::Columns> &images);
    void replaceImagesForProduct(qint64 productLocalId, const QList<ProductImagesCompanion> &images);

private:
    AppDatabase &m_db;
};

class AddonDao
{
public:
    explicit AddonDao(AppDatabase &db) : m_db(db) {}

    QList<ProductAddonRow> getAddonsByVariantId(qint64 variantLocalId);
    // INSERT OR IGNORE of each link, in one transaction.
    void insertAddonsBatch(const std::vector<dao::Columns> &links);
    void insertAddonsBatch(const QList<ProductAddonsCompanion> &links);
    qint64 deleteAddonsByProductId(qint64 productLocalId);
    // The product's own links only (variant_id NULL).
    qint64 deleteProductLevelAddons(qint64 productLocalId);
    qint64 deleteAddonsByVariantId(qint64 variantLocalId);
    qint64 updateAddonIdInProductAddons(qint64 oldAddonId, qint64 newAddonId);

private:
    AppDatabase &m_db;
};
