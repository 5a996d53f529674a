#include "bulk/BulkInventoryController.h"

#include "core/Registry.h"
#include "net/SessionManager.h"
#include "sync/ProductSyncRunner.h"

#include <QPointer>

namespace {

BaseResponse refusal(const QString &message)
{
    BaseResponse r;
    r.status = false;
    r.message = message;
    return r;
}

std::optional<QString> selectedStoreId()
{
    try {
        return SessionManager().getSelectedStoreId();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

BulkInventoryController::BulkInventoryController(QObject *parent) : QObject(parent) {}

BulkInventoryController *BulkInventoryController::ensureRegistered()
{
    auto &registry = Registry::instance();
    BulkInventoryController *c = registry.tryFind<BulkInventoryController>();
    if (!c)
        c = registry.put(std::make_unique<BulkInventoryController>(), true);
    return c;
}

QCoro::Task<BaseResponse> BulkInventoryController::syncInventoryMandatory()
{
    QPointer<BulkInventoryController> self(this);
    setIsSyncing(true);
    BaseResponse r;
    try {
        r = co_await ProductSyncRunner::runSyncWithDialog();
    } catch (const std::exception &e) {
        r = refusal(QStringLiteral("Inventory updated but mandatory sync failed: ") + QString::fromUtf8(e.what()));
    }
    if (self)
        self->setIsSyncing(false);
    co_return r;
}

QCoro::Task<BulkOutcome> BulkInventoryController::bulkUpdatePrices(BulkPriceRequest request)
{
    if (isBulkPriceUpdating())
        co_return BulkOutcome{refusal(QStringLiteral("Bulk price update already in progress"))};
    QPointer<BulkInventoryController> self(this);
    auto repo = m_repo;
    setIsBulkPriceUpdating(true);
    BulkOutcome out;
    try {
        out.reply = co_await repo->bulkUpdatePrices(request, selectedStoreId());
        out.applied = out.reply.ok();
        if (out.applied && self) {
            const BaseResponse sync = co_await self->syncInventoryMandatory();
            if (!sync.ok()) {
                out.syncFailed = true;
                out.reply.message = QStringLiteral("Prices updated; catalogue sync failed");
            }
        }
    } catch (...) {
        if (self)
            self->setIsBulkPriceUpdating(false);
        throw;
    }
    if (self)
        self->setIsBulkPriceUpdating(false);
    co_return out;
}

QCoro::Task<BulkOutcome> BulkInventoryController::bulkTaxStatusUpdate(BulkTaxRequest request)
{
    if (isBulkTaxUpdating())
        co_return BulkOutcome{refusal(QStringLiteral("Bulk tax update already in progress"))};
    QPointer<BulkInventoryController> self(this);
    auto repo = m_repo;
    setIsBulkTaxUpdating(true);
    BulkOutcome out;
    try {
        out.reply = co_await repo->bulkTaxStatusUpdate(request, selectedStoreId());
        out.applied = out.reply.ok();
        if (out.applied && self) {
            const BaseResponse sync = co_await self->syncInventoryMandatory();
            if (!sync.ok()) {
                out.syncFailed = true;
                out.reply.message = QStringLiteral("Tax updated; catalogue sync failed");
            }
        }
    } catch (...) {
        if (self)
            self->setIsBulkTaxUpdating(false);
        throw;
    }
    if (self)
        self->setIsBulkTaxUpdating(false);
    co_return out;
}
