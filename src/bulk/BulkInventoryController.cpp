/*
 * Sends bulk price and tax changes through the repository and follows each applied one with a
 * product sync. The outcome tells the two steps apart: applied says the change was accepted,
 * syncFailed that the sync after it was not. Each kind of update has its own busy flag, so a
 * second of the same kind is refused while a price and a tax update don't block each other.
 */
#include "bulk/BulkInventoryController.h"

#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "net/SessionManager.h"
#include "sync/ProductSyncRunner.h"

#include <QPointer>

namespace {

// The language table's text of `key` (never `tr`, which is Qt's inside a Q_OBJECT class).
QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

BaseResponse refusal(const QString &message)
{
    BaseResponse r;
    r.status = false;
    r.message = message;
    return r;
}

// A failure to read the session counts as no selected store, so it doesn't end the update with an
// exception.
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

// A standard exception from the sync becomes a reply with status false, so callers handle it like
// any refused sync.
QCoro::Task<BaseResponse> BulkInventoryController::syncInventoryMandatory()
{
    QPointer<BulkInventoryController> self(this);
    setIsSyncing(true);
    BaseResponse r;
    try {
        r = co_await ProductSyncRunner::runSyncWithDialog();
    } catch (const std::exception &e) {
        r = refusal(localText("bk_updated_sync_failed") + QString::fromUtf8(e.what()));
    }
    if (self)
        self->setIsSyncing(false);
    co_return r;
}

QCoro::Task<BulkOutcome> BulkInventoryController::bulkUpdatePrices(BulkPriceRequest request)
{
    if (isBulkPriceUpdating())
        co_return BulkOutcome{refusal(localText("bk_price_running"))};
    // The object may be destroyed during an await; from there on the code uses this guarded
    // pointer and locals.
    QPointer<BulkInventoryController> self(this);
    auto repo = m_repo;
    setIsBulkPriceUpdating(true);
    BulkOutcome out;
    try {
        out.reply = co_await repo->bulkUpdatePrices(request, selectedStoreId());
        out.applied = out.reply.ok();
        // With the controller gone, the sync is skipped and the applied change is still reported.
        if (out.applied && self) {
            const BaseResponse sync = co_await self->syncInventoryMandatory();
            if (!sync.ok()) {
                out.syncFailed = true;
                out.reply.message = localText("bk_prices_sync_failed");
            }
        }
    } catch (...) {
        // Cleared before rethrowing; a flag left set would refuse every later price update.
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
        co_return BulkOutcome{refusal(localText("bk_tax_running"))};
    QPointer<BulkInventoryController> self(this);
    auto repo = m_repo;
    setIsBulkTaxUpdating(true);
    BulkOutcome out;
    try {
        out.reply = co_await repo->bulkTaxStatusUpdate(request, selectedStoreId());
        out.applied = out.reply.ok();
        if (out.applied && self) {
            const BaseResponse sync = co_await self->syncInventoryMandatory();
            // Only the message is replaced: applied stays true, since the tax change itself went
            // through.
            if (!sync.ok()) {
                out.syncFailed = true;
                out.reply.message = localText("bk_tax_sync_failed");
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
