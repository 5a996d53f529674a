#pragma once
// The one look-up the stock engine's checks (StockManager.cpp) and movements (StockManagerMovements.cpp) share.

#include "catalog/Product.h"
#include "catalog/Variants.h"

#include <optional>

namespace stock::detail {

inline const Variants *variantById(const Product &product, std::optional<qint64> id)
{
    if (!id || !product.variants)
        return nullptr;
    for (const Variants &v : *product.variants)
        if (v.id == id)
            return &v;
    return nullptr;
}

} // namespace stock::detail
