#pragma once
// A product category of the store as the server sends it (not the database row of the same name).

#include "core/Json.h"

#include <QString>
#include <QStringList>
#include <optional>

struct ProductCategory
{
    std::optional<qint64> id;
    std::optional<QString> name;
    Json image; // kept as received
    std::optional<QString> storeId;
    std::optional<qint64> sortOrder = 0;
    qint64 productCount = 0;
    std::optional<QStringList> additionalPriceCategories = QStringList{}; // price category ids enabled here
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    Json deletedAt; // kept as received

    // Typed reading: integers must be integers, texts texts, `additionalPriceCategories` a list of texts;
    // any other type raises JsonTypeError. Missing "productCount" gives 0, missing list an empty list;
    // a missing "sortOrder" gives none.
    static ProductCategory fromJson(const Json &json);
    // The ten keys in declaration order, absent as null.
    Json toJson() const;

    QStringList additionalPriceCategoriesOrEmpty() const { return additionalPriceCategories.value_or(QStringList{}); }
};
