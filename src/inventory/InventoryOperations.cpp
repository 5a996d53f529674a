// The inventory controller's online-only operations: stock changes forwarded, the bulk selection, low stock
// and the product form's AI picture.

#include "catalog/InventoryRepo.h"
#include "core/Clock.h"
#include "core/Navigator.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/ProductDao.h"
#include "db/daos/VariantDao.h"
#include "catalog/LocalProductRepository.h"
#include "i18n/LocalString.h"
#include "inventory/InventoryController.h"
#include "producteditor/ProductFormState.h"
#include "products/ProductSelection.h"

#include "catalog/CatalogListing.h"
#include "net/SessionManager.h"
#include "stock/StockHistoryLogger.h"
#include "stock/LowStock.h"
#include "stock/StockUpdates.h"
#include "store/AiController.h"
#include "store/StoreCategories.h"
#include "sync/SyncSupport.h"

#include <QDebug>
#include <QPointer>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <cmath>

// ---- busy overlay and routes ----------------------------------------------------------------------

void InventoryController::closeRoutes(int count)
{
    if (hooks().closeRoutes) {
        hooks().closeRoutes(count);
        return;
    }
    for (int i = 0; i < count; ++i)
        Navigator::instance().pop();
}

// ---- stock ----------------------------------------------------------------------------------------

QCoro::Task<bool> InventoryController::updateStockValue(qint64 productId, std::optional<qint64> variantId, double change)
{
    return m_stockUpdates->updateStockValue(productId, variantId, change);
}

QCoro::Task<bool> InventoryController::updateStockCount(qint64 productId, double change, std::optional<qint64> variantId)
{
    return m_stockUpdates->updateStockCount(productId, change, variantId);
}

QCoro::Task<bool> InventoryController::addVariantStockAndCloseForm(QVariantMap changes)
{
    return m_stockUpdates->addVariantStockAndCloseForm(std::move(changes), 2);
}

// What a stock change shows: the stock map, the listed records, low stock, the form's figure and batch.
void InventoryController::useStockUpdates()
{
    QPointer<InventoryController> self(this);
    StockUpdates::Hooks &h = m_stockUpdates->hooks;
    h.shownStock = [self](const QString &key) { return self ? self->m_listing->stockMap().value(key).toDouble() : 0.0; };
    h.showStock = [self](const QString &key, double stock) {
        if (!self)
            return;
        QVariantMap map = self->m_listing->stockMap();
        map.insert(key, stock);
        self->m_listing->setStockMap(map);
    };
    h.moveListed = [self](qint64 productId, std::optional<qint64> variantId, double change) {
        if (!self)
            return;
        for (Product &p : self->m_listing->editableProducts()) {
            if (!p.id || *p.id != productId)
                continue;
            if (!variantId) {
                p.currentStockCount = p.currentStockCountValue() + change;
                continue;
            }
            if (p.variants)
                for (Variants &v : *p.variants)
                    if (v.id && *v.id == *variantId)
                        v.currentStockCount = v.currentStockCount.value_or(0) + change;
        }
        self->m_listing->notifyProductsChanged();
        self->loadLowStock();
    };
    h.markOutOfStock = [self](qint64 productId, bool outOfStock) {
        if (!self)
            return;
        for (Product &p : self->m_listing->editableProducts())
            if (p.id && *p.id == productId)
                p.isOutOfStock = outOfStock;
    };
    h.batchData = [self]() -> std::optional<Json> { return self ? self->m_form->getBatchDataForStockUpdate() : std::nullopt; };
    h.reloadListing = [self]() -> QCoro::Task<> {
        if (!self)
            co_return;
        co_await self->getProductList(false, 1);
        if (self)
            self->m_listing->notifyProductsChanged();
    };
    h.changeTaken = [self] {
        if (self)
            self->m_form->setCurrentStockController(QString());
    };
    h.busy = [self](bool busy) {
        if (self)
            self->setIsOverlayShown(busy);
    };
    h.closeRoutes = [self](int count) {
        if (self)
            self->closeRoutes(count);
    };
}

// ---- bulk actions and low stock -------------------------------------------------------------------

void InventoryController::useSelection()
{
    QPointer<InventoryController> self(this);
    m_selection->busy = [self](bool busy) {
        if (self)
            self->setIsOverlayShown(busy);
    };
}

QCoro::Task<bool> InventoryController::changeProductOrder(qint64 productId, qint64 position)
{
    return m_writes->changeProductOrder(productId, position);
}

QCoro::Task<> InventoryController::getLowStockProduct() { return m_lowStock->load(); }

void InventoryController::loadLowStock() { m_lowStock->loadDetached(); }

void InventoryController::useLowStock()
{
    connect(m_lowStock.get(), &LowStock::changed, this, [this] {
        setLowStockProducts(m_lowStock->products());
        setLowStockCount(int(m_lowStock->products().size()));
        setIsLowStockLoading(m_lowStock->isLoading());
    });
}

// ---- product images -------------------------------------------------------------------------------

// The form's AI picture: the store's business category from the server's list, then the store's AI.
void InventoryController::useProductImages()
{
    m_form->aiPicture = [](QString name, QString category, bool additional,
                           int index) -> QCoro::Task<std::optional<QString>> {
        auto *categories = StoreCategories::find();
        QPointer<AiController> ai = Registry::instance().tryFind<AiController>();
        if (!categories || !ai)
            co_return std::nullopt;
        co_await categories->load();
        const QString storeCategory = categories->nameOfCurrentStore();
        if (storeCategory.isEmpty()) {
            if (additional)
                ToastBus::show(QStringLiteral("Store category not found"));
            co_return std::nullopt;
        }
        if (!ai)
            co_return std::nullopt;
        if (additional)
            co_return co_await ai->generateProductAdditionalImage(name, category, storeCategory, index);
        co_return co_await ai->generateProductImage(name, category, storeCategory);
    };
}
