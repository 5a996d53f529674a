/*
 * Collects the registered services the product editor works through, and adds a store unit either
 * online or by way of the offline queue. addUnit fills a CatalogWrites::Write with an online path,
 * an offline path and their texts, then hands it to run. Both paths share the store id read at the
 * start and one reload helper. Online, the server's record is stored before the units are
 * reloaded; offline, the local row and the queued action share one temporary id.
 */
#include "producteditor/ProductEditorServices.h"

#include "addons/AddOnSelection.h"
#include "catalog/CatalogCategories.h"
#include "catalog/CatalogListing.h"
#include "catalog/CatalogUnits.h"
#include "catalog/CatalogWriteSupport.h"
#include "catalog/InventoryRepo.h"
#include "core/Toast.h"
#include "db/AppDatabase.h"
#include "db/DatabaseService.h"
#include "db/daos/UnitsDao.h"
#include "producteditor/ProductFormState.h"
#include "stock/StockUpdates.h"

ProductEditorServices ProductEditorServices::registered()
{
    // The values fill the struct by position, so their order must follow the order of its members.
    // The members are QPointers: a service destroyed later reads as null, which callers test
    // before use.
    return {ProductFormState::find(),  CatalogWrites::find(),          CatalogListing::find(), CatalogUnits::find(),
            CatalogCategories::find(), CatalogPriceCategories::find(), StockUpdates::find(),   AddOnSelection::find()};
}

// The arguments are taken by value because a coroutine can outlive the caller's own strings and
// pointers.
QCoro::Task<CatalogWriteResult> producteditor::addUnit(QPointer<CatalogWrites> writes, QPointer<CatalogUnits> units,
                                                       QString unitName, QString unitFactor, QString baseUnitId,
                                                       QString category)
{
    const QString store = CatalogWrites::storeId();
    if (store.isEmpty() || !writes) {
        // Nothing is sent or kept: a unit belongs to a store.
        CatalogWriteResult refused;
        refused.message = QStringLiteral("No store selected");
        ToastBus::showAsSent(refused.message);
        co_return refused;
    }
    // Holds its own copy of the pointer and tests it at each call, as the units object may go away
    // while a request runs.
    auto reload = [units](bool force) -> QCoro::Task<> {
        if (units)
            co_await units->reload(force);
    };
    // Shared ownership keeps the repository alive for the request even if the writes object is
    // destroyed meanwhile.
    std::shared_ptr<InventoryRepo> repo = writes->repo();
    CatalogWrites::Write w;
    // Capturing by reference works because this coroutine stays suspended, with its locals alive,
    // until run has finished.
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        // A new unit goes exactly once: a lost reply is looked up before anything is sent again.
        Json sent = Json::object();
        sent["unit_name"] = json::ss(unitName.trimmed());
        sent["unit"] = json::ss(unitFactor);
        sent["storeId"] = json::ss(store);
        sent["category"] = category.isEmpty() ? Json() : Json(json::ss(category));
        sent["base_unit_id"] = baseUnitId.isEmpty() ? Json() : Json(json::ss(baseUnitId));
        // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
        std::function<QCoro::Task<BaseResponse>()> post = [repo, unitName, unitFactor, store, baseUnitId, category]() {
            return repo->addUnit(unitName, unitFactor, store, baseUnitId, category);
        };
        const createonce::Result once = co_await catalogwrite::sendOnce("addUnit", sent, std::move(post));
        const BaseResponse &r = once.answer;
        result.ok = once.saved();
        result.message = once.outcome == createonce::Outcome::Made
                             ? r.message.value_or(QStringLiteral("Unit added"))
                         : once.outcome == createonce::Outcome::Refused
                             ? r.message.value_or(QStringLiteral("Failed to add unit"))
                             : createonce::windowText("addUnit", once, "");
        // A unit that was not saved leaves the local table and the list untouched; only the
        // message goes back.
        if (!once.saved())
            co_return;
        if (once.record.is_object() && DatabaseService::isDatabaseInitialized())
            UnitsDao(DatabaseService::database()).saveFromApi({once.record});
        // Passes true only when there is no local database that could have taken the record.
        co_await reload(!DatabaseService::isDatabaseInitialized());
    };
    w.onlineError = QStringLiteral("Failed to add unit. Please try again.");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &result) {
        dao::Columns cols;
        // The local column holds the factor as a number, while the queued payload keeps it as
        // text: 12.0 here, 12 as typed there.
        cols.set("unit_name", unitName).set("unit", unitFactor.toDouble()).set("store_id", store);
        if (!category.isEmpty())
            cols.set("category", category);
        if (!baseUnitId.isEmpty())
            cols.set("base_unit_id", baseUnitId);
        // This id ties the local row to its queued action and is also the id given back to the
        // caller.
        const qint64 temp = UnitsDao(db).insertWithTempServerId(cols);
        Json payload = Json::object();
        payload["unit_name"] = json::ss(unitName);
        payload["unit"] = json::ss(unitFactor);
        payload["storeId"] = json::ss(store);
        payload["category"] = category.isEmpty() ? Json() : Json(json::ss(category));
        payload["base_unit_id"] = baseUnitId.isEmpty() ? Json() : Json(json::ss(baseUnitId));
        catalogwrite::enqueueIn(db, QStringLiteral("unit_create"), payload, QStringLiteral("unit_create"), std::nullopt,
                                temp);
        result.id = temp;
    };
    w.offlineMessage = QStringLiteral("Unit saved locally. Will sync when online.");
    w.offlineFailure = QStringLiteral("Failed to add unit. Please try again.");
    w.afterOffline = [&]() -> QCoro::Task<> { co_await reload(false); };
    co_return co_await writes->run(std::move(w));
}
