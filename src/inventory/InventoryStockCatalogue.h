#pragma once
// The stock engine's view of the inventory controller's catalogue in memory.

#include "stock/StockCatalogue.h"

class InventoryController;

class InventoryStockCatalogue : public StockCatalogue
{
public:
    explicit InventoryStockCatalogue(InventoryController &controller) : m_controller(controller) {}

    QList<Product> &productList() override;
    void productListChanged() override;
    void setStockMapEntry(const QString &stockKey, double stock) override;
    UnitList unitList() const override;
    std::optional<Product> cachedProduct(const QString &productId) const override;
    QCoro::Task<std::optional<Product>> getProductFromDb(qint64 productId) override;

    // Installs the registered inventory controller's catalogue as the one the stock engine uses.
    static void install();

private:
    InventoryController &m_controller;
};
