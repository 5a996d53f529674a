#pragma once
// The server's envelopes of one page of products, product categories and ready-made catalogue items.

#include "catalog/CatalogProduct.h"
#include "catalog/Product.h"
#include "catalog/ProductCategory.h"
#include "core/Json.h"

#include <QList>
#include <QString>
#include <optional>

// {status, message, data: {totalItems, data: [records], totalPages, currentPage}}. A mistyped value raises
// JsonTypeError; missing keys give none. `data` keys are written only when present.
template <class Record, bool LenientCurrentPage> struct PagedResponse
{
    struct Data
    {
        std::optional<qint64> totalItems;
        std::optional<QList<Record>> data;
        std::optional<qint64> totalPages;
        std::optional<qint64> currentPage;

        static Data fromJson(const Json &json);
        Json toJson() const;
    };

    std::optional<bool> status;
    std::optional<QString> message;
    std::optional<Data> data;
    // Set (with status false) on the answer of a list request that a newer request superseded.
    bool cancelled = false;

    static PagedResponse fromJson(const Json &json);
    Json toJson() const;
    // status false with a message and no page.
    static PagedResponse failed(const std::optional<QString> &message);
    bool ok() const { return status.value_or(false); }
};

// currentPage of a product page may come as text ("2"); of the other two it must be an integer.
using ProductResponse = PagedResponse<Product, true>;
using ProductCategoryResponse = PagedResponse<ProductCategory, false>;
using CatalogProductResponse = PagedResponse<CatalogProduct, false>;

extern template struct PagedResponse<Product, true>;
extern template struct PagedResponse<ProductCategory, false>;
extern template struct PagedResponse<CatalogProduct, false>;
