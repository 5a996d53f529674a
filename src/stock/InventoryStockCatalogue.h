#pragma once
// The stock engine's view of the catalogue held in memory, over whatever holds it (the inventory
// controller): each piece is reached through a function the holder gives, so the holder keeps its
// own members. `install` makes it the engine's provider; `uninstall` (or destroying the holder's
// access) takes it away again.
//
//   InventoryStockCatalogue::install({
//       .productList = [c] () -> QList<Product> & { return c->mutableProducts(); },
//       .productListChanged = [c] { c->productsEdited(); },
//       ... });

#include "core/Seam.h"
#include "stock/StockCatalogue.h"

#include <functional>
#include <memory>

class InventoryStockCatalogue : public StockCatalogue
{
public:
    struct Access
    {
        std::function<QList<Product> &()> productList;        // required
        std::function<void()> productListChanged;             // optional
        std::function<void(const QString &, double)> setStockMapEntry; // optional
        std::function<void(const QList<std::pair<QString, double>> &)> setStockMapEntries; // optional: one by one
        std::function<UnitList()> unitList;                   // optional: empty list
        std::function<std::optional<Product>(const QString &)> cachedProduct; // optional: none
        std::function<QCoro::Task<>(QSet<qint64>)> refreshAddonsStockFromDb; // optional: addonStockRefresh()
    };

    explicit InventoryStockCatalogue(Access access);

    QList<Product> &productList() override;
    void productListChanged() override;
    void setStockMapEntry(const QString &stockKey, double stock) override;
    void setStockMapEntries(const QList<std::pair<QString, double>> &entries) override;
    UnitList unitList() const override;
    std::optional<Product> cachedProduct(const QString &productId) const override;
    // From the open store database; none without one, when absent or on failure.
    QCoro::Task<std::optional<Product>> getProductFromDb(qint64 productId) override;
    QCoro::Task<> refreshAddonsStockFromDb(QSet<qint64> addonIds) override;

    // The add-on list's stock reload after a stock change (the add-ons feature), used when the holder's
    // access gives none.
    static Seam<QCoro::Task<>(QSet<qint64>)> &addonStockRefresh();

    // Installs a catalogue over `access` as the stock engine's provider (replacing any other).
    static void install(Access access);
    static void uninstall();

private:
    Access m_access;
    QList<Product> m_empty;
};
