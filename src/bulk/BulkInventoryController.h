#pragma once
// Runs the bulk price and tax updates: one run of each kind at a time, and after every update the server
// accepts, the full catalogue pull, so that the store database holds the new values. An update the
// server took whose pull then failed is reported as such (the change is not sent a second time).

#include "bulk/BulkInventoryRepo.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

struct BulkOutcome
{
    BaseResponse reply;  // what the screen shows
    bool applied = false; // the server accepted the update
    bool syncFailed = false; // accepted, but the catalogue pull after it failed
    bool ok() const { return applied && !syncFailed; }
};

class BulkInventoryController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found through the registry")
    KV_READONLY_PROPERTY(bool, isBulkTaxUpdating, setIsBulkTaxUpdating, false)
    KV_READONLY_PROPERTY(bool, isBulkPriceUpdating, setIsBulkPriceUpdating, false)
    KV_READONLY_PROPERTY(bool, isSyncing, setIsSyncing, false)

public:
    explicit BulkInventoryController(QObject *parent = nullptr);
    // The process's one instance (registered permanently on first use).
    static BulkInventoryController *ensureRegistered();

    QCoro::Task<BulkOutcome> bulkUpdatePrices(BulkPriceRequest request);
    QCoro::Task<BulkOutcome> bulkTaxStatusUpdate(BulkTaxRequest request);
    // The mandatory catalogue pull (behind the sync progress dialog).
    QCoro::Task<BaseResponse> syncInventoryMandatory();

private:
    std::shared_ptr<BulkInventoryRepo> m_repo = std::make_shared<BulkInventoryRepo>();
};
