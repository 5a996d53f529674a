#pragma once
// Translates between the category record and rows of product_categories, and keeps the table in
// step with the server's category list.

#include "core/Json.h"
#include "db/daos/DaoSupport.h"

#include <QList>
#include <QStringList>
#include <optional>

class AppDatabase;
class ProductCategory;

class LocalCategoryRepository
{
public:
    explicit LocalCategoryRepository(AppDatabase &db) : m_db(db) {}

    // Replaces the store's categories with the server list, in one transaction. Categories created
    // offline (negative ids) and not yet pushed are kept.
    void syncCategories(const QList<ProductCategory> &serverList, const QString &storeId);
    void saveCategoriesBatch(const QList<ProductCategory> &categories);
    void saveCategory(const ProductCategory &category);
    std::optional<ProductCategory> getCategoryByServerId(qint64 serverId);
    void deleteCategoryByServerId(qint64 serverId);
    QList<ProductCategory> getCategoriesByAdditionalPriceMenu(const QString &priceCategoryId, const QString &storeId);
    void updateCategoryProductCountByDelta(qint64 delta, qint64 serverId);
    void updateCategoryPartial(const QStringList &priceCategoryIds, qint64 serverId, const QString &updatedAt);
    bool verifyProductCategoriesSavedLocally(const QString &storeId);

    // Row values of a category's JSON form (as written by the record). Keys the form lacks, or holds
    // as null, are left out, so an update keeps the stored values; an insert takes the defaults.
    // Throws std::invalid_argument without an id.
    static dao::Columns categoryColumns(const Json &category);
    // The category's JSON form from a product_categories row.
    static Json categoryJson(const dao::ResultRow &row);

private:
    AppDatabase &m_db;
};
