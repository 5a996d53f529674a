/*
 * Forwards the stock engine's catalogue calls to functions held in m_access, with a fallback for
 * each one left empty. The catalogue made by install lives in a function-local static, and the
 * provider given to StockCatalogue looks it up on each call. Product reads by server id bypass
 * m_access and go to the local product repository.
 */
#include "stock/InventoryStockCatalogue.h"

#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "catalog/LocalProductRepository.h"

#include <QDebug>

namespace {
std::shared_ptr<InventoryStockCatalogue> &installed()
{
    static std::shared_ptr<InventoryStockCatalogue> c;
    return c;
}
} // namespace

InventoryStockCatalogue::InventoryStockCatalogue(Access access) : m_access(std::move(access)) {}

QList<Product> &InventoryStockCatalogue::productList()
{
    // Without an accessor the caller gets a reference to m_empty, a member, so the reference stays
    // valid as long as this object does.
    return m_access.productList ? m_access.productList() : m_empty;
}

void InventoryStockCatalogue::productListChanged()
{
    if (m_access.productListChanged)
        m_access.productListChanged();
}

void InventoryStockCatalogue::setStockMapEntries(const QList<std::pair<QString, double>> &entries)
{
    // The fallback is the base class's version, so a holder that gives only setStockMapEntry can
    // rely on it.
    if (m_access.setStockMapEntries)
        m_access.setStockMapEntries(entries);
    else
        StockCatalogue::setStockMapEntries(entries);
}

void InventoryStockCatalogue::setStockMapEntry(const QString &stockKey, double stock)
{
    if (m_access.setStockMapEntry)
        m_access.setStockMapEntry(stockKey, stock);
}

UnitList InventoryStockCatalogue::unitList() const { return m_access.unitList ? m_access.unitList() : UnitList{}; }

std::optional<Product> InventoryStockCatalogue::cachedProduct(const QString &productId) const
{
    return m_access.cachedProduct ? m_access.cachedProduct(productId) : std::nullopt;
}

QCoro::Task<std::optional<Product>> InventoryStockCatalogue::getProductFromDb(qint64 productId)
{
    // Checked before the repository is touched; a closed database and a failed read both end as
    // nullopt.
    if (!DatabaseService::isDatabaseInitialized())
        co_return std::nullopt;
    try {
        co_return co_await catalog::localProductRepository().getProductByServerId(productId);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Stock catalogue: product read failed: " + QString::fromUtf8(e.what());
        co_return std::nullopt;
    }
}

QCoro::Task<> InventoryStockCatalogue::refreshAddonsStockFromDb(QSet<qint64> addonIds)
{
    if (m_access.refreshAddonsStockFromDb)
        co_await m_access.refreshAddonsStockFromDb(std::move(addonIds));
    else if (addonStockRefresh())
        co_await addonStockRefresh()(std::move(addonIds));
}

Seam<QCoro::Task<>(QSet<qint64>)> &InventoryStockCatalogue::addonStockRefresh()
{
    static Seam<QCoro::Task<>(QSet<qint64>)> s("Stock.addonStockRefresh");
    return s;
}

void InventoryStockCatalogue::install(Access access)
{
    installed() = std::make_shared<InventoryStockCatalogue>(std::move(access));
    StockCatalogue::setProvider([] { return installed().get(); });
}

void InventoryStockCatalogue::uninstall()
{
    // The provider goes first, so the engine can't ask for a catalogue that has already been
    // released.
    StockCatalogue::setProvider({});
    installed().reset();
}
