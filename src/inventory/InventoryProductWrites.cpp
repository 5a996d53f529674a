// The inventory facade's product and variant writes: forwarded to catalog/CatalogWrites, and the listing's
// side of them (what a write changes in the shown list).
#include "inventory/InventoryController.h"

#include "catalog/CatalogListing.h"
#include "catalog/CatalogWrites.h"
#include "producteditor/ProductFormState.h"
#include "db/DatabaseService.h"
#include "sync/SyncQueueService.h"
#include "sync/SyncSupport.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>

// ---- products and variants ------------------------------------------------------------------------

QCoro::Task<CatalogWriteResult> InventoryController::addProduct(Json body, QString imagePath)
{
    return m_writes->addProduct(std::move(body), std::move(imagePath));
}

QCoro::Task<CatalogWriteResult> InventoryController::editProduct(qint64 productId, Json body, QString imagePath)
{
    return m_writes->editProduct(productId, std::move(body), std::move(imagePath));
}

QCoro::Task<CatalogWriteResult> InventoryController::deleteProduct(qint64 productId)
{
    return m_writes->deleteProduct(productId);
}

QCoro::Task<CatalogWriteResult> InventoryController::changeFavorite(bool isFavorite, Product product)
{
    return m_writes->changeFavorite(isFavorite, std::move(product));
}

QCoro::Task<CatalogWriteResult> InventoryController::updateStockStatus(bool isOutOfStock, qint64 productId)
{
    return m_writes->updateStockStatus(isOutOfStock, productId);
}

QCoro::Task<CatalogWriteResult> InventoryController::addVariant(Json body) { return m_writes->addVariant(std::move(body)); }

QCoro::Task<CatalogWriteResult> InventoryController::editVariant(qint64 variantId, Json body)
{
    return m_writes->editVariant(variantId, std::move(body));
}

QCoro::Task<CatalogWriteResult> InventoryController::deleteVariant(qint64 variantId)
{
    return m_writes->deleteVariant(variantId);
}

Product InventoryController::setInitialValueFromSyncPayload(const Json &payload)
{
    return CatalogWrites::productFromSyncPayload(payload);
}

// ---- the listing's side of the writes -------------------------------------------------------------

void InventoryController::useCatalogWrites()
{
    // Named before the awaits: a capturing lambda inside a co_await expression is destroyed twice.
    QPointer<InventoryController> self(this);
    CatalogWrites::Hooks &h = m_writes->hooks;
    h.offline = [self]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        const bool offline = co_await self->offline();
        co_return offline;
    };
    h.isConnectionLoss = [](const std::exception &e) { return dynamic_cast<const kvsync::TimeoutError *>(&e) != nullptr; };
    h.reloadListing = [self]() -> QCoro::Task<> {
        if (self)
            co_await self->getProductList(false, 1);
    };
    h.reloadListingFromServer = [self]() -> QCoro::Task<> {
        if (self)
            co_await self->getProductList(true, 1, 0);
    };
    h.productRemoved = [self](qint64 productId) {
        if (!self)
            return;
        self->m_listing->dropProduct(productId);
    };
    h.productFlagChanged = [self](qint64 productId, bool favorite, bool value) {
        if (self)
            self->setProductFlag(productId, favorite, value);
    };
    h.productCreated = [self] {
        if (self)
            self->clearFailedSyncOperationOnSuccess();
    };
}

void InventoryController::setProductFlag(qint64 productId, bool favorite, bool value)
{
    auto apply = [&](Product &p) {
        if (favorite)
            p.isFavorite = value;
        else
            p.isOutOfStock = value;
    };
    m_listing->updateProduct(productId, apply);
}

void InventoryController::clearFailedSyncOperationOnSuccess()
{
    const QVariant id = m_form->failedSyncOperationId();
    if (!id.isValid() || id.isNull())
        return;
    m_form->setFailedSyncOperationId(QVariant());
    if (SyncQueueService *q = queue()) {
        try {
            q->deleteFailedOperation(id.toLongLong());
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Could not remove the corrected operation: " + QString::fromUtf8(e.what());
        }
    }
}
