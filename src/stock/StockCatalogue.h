#pragma once
// What the stock engine reads and changes of the catalogue held in memory (the inventory controller's
// product list, stock map, unit list and product cache) and of the add-on lists. The inventory and add-on
// modules install a provider at start-up; without one the engine works on the store database alone.

#include "catalog/Product.h"
#include "catalog/UnitHelper.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class StockCatalogue
{
public:
    virtual ~StockCatalogue() = default;

    // The products the product screens show; the engine edits them in place, then calls productListChanged.
    virtual QList<Product> &productList() = 0;
    virtual void productListChanged() = 0;
    // Sets one stock map entry (stock key -> current stock) and notifies its observers.
    virtual void setStockMapEntry(const QString &stockKey, double stock) = 0;
    // Sets several entries with one notice (an order's lines). Default: one entry at a time.
    virtual void setStockMapEntries(const QList<std::pair<QString, double>> &entries)
    {
        for (const auto &[key, stock] : entries)
            setStockMapEntry(key, stock);
    }
    // The store units as last loaded.
    virtual UnitList unitList() const = 0;
    // The product cache entry of a product id written as decimal text.
    virtual std::optional<Product> cachedProduct(const QString &productId) const = 0;
    // The stored product with its variants and add-ons; none when absent or on failure. Never raises.
    virtual QCoro::Task<std::optional<Product>> getProductFromDb(qint64 productId) = 0;

    // Copies the stored stock of these add-ons into the add-on lists in memory. Default: nothing.
    virtual QCoro::Task<> refreshAddonsStockFromDb(QSet<qint64> addonIds)
    {
        Q_UNUSED(addonIds);
        co_return;
    }

    // The catalogue in force; null while none is installed.
    static void setProvider(std::function<StockCatalogue *()> provider);
    static StockCatalogue *current();
};
