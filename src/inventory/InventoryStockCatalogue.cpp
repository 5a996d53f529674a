#include "inventory/InventoryStockCatalogue.h"

#include "core/Registry.h"
#include "inventory/InventoryController.h"

QList<Product> &InventoryStockCatalogue::productList() { return m_controller.m_products; }

void InventoryStockCatalogue::productListChanged() { Q_EMIT m_controller.productListChanged(); }

void InventoryStockCatalogue::setStockMapEntry(const QString &stockKey, double stock)
{
    QVariantMap map = m_controller.stockMap();
    map.insert(stockKey, stock);
    m_controller.setStockMap(map);
}

UnitList InventoryStockCatalogue::unitList() const { return m_controller.unitModels(); }

std::optional<Product> InventoryStockCatalogue::cachedProduct(const QString &productId) const
{
    const auto &cache = m_controller.allProductMap();
    const auto it = cache.constFind(productId);
    if (it == cache.constEnd())
        return std::nullopt;
    return *it;
}

QCoro::Task<std::optional<Product>> InventoryStockCatalogue::getProductFromDb(qint64 productId)
{
    co_return co_await m_controller.getProductFromDb(productId);
}

void InventoryStockCatalogue::install()
{
    StockCatalogue::setProvider([]() -> StockCatalogue * {
        auto *controller = Registry::instance().tryFind<InventoryController>();
        return controller ? controller->stockCatalogue() : nullptr;
    });
}
