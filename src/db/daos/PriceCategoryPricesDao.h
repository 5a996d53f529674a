#pragma once
// Access object of the per-price-category prices of products and variants.

#include "core/Json.h"
#include "db/daos/DaoSupport.h"
#include "db/daos/Rows.h"

#include <QList>
#include <optional>

class PriceCategoryPricesDao
{
public:
    explicit PriceCategoryPricesDao(AppDatabase &db) : m_db(db) {}

    // A price map: price category server id (text) -> price. Entries that do not parse are skipped.
    void insertOrUpdateProductPricesBatch(const Json &priceMap, qint64 productServerId);
    void insertOrUpdateVariantPricesBatch(const Json &priceMap, qint64 productServerId, qint64 variantServerId);
    qint64 deleteProductPrices(qint64 productServerId);
    qint64 deleteVariantPrices(qint64 variantServerId);
    std::optional<PriceCategoryPriceRow> getProductPriceForCategory(qint64 priceCategoryId, qint64 productServerId);
    std::optional<PriceCategoryPriceRow> getVariantPriceForCategory(qint64 priceCategoryId, qint64 variantServerId);
    QList<qint64> getProductServerIdsForCategory(qint64 priceCategoryId);

private:
    void writeBatch(const Json &priceMap, qint64 productServerId, std::optional<qint64> variantServerId);
    AppDatabase &m_db;
};
