/*
 * Holds the lists of categories and price categories in memory for the views and carries out
 * changes to them, online or offline. Each change fills a CatalogWrites::Write with an online
 * half, which calls the server, and an offline half, which alters the local database and queues
 * the operation, and hands it to CatalogWrites::run. Both end by loading the list again, so views
 * follow the changed signal and need not patch their copy. Loading prefers local rows and asks the
 * server when there are none or a refresh is forced. The CatalogWrites object is held by reference
 * and must outlive both classes.
 */
#include "catalog/CatalogCategories.h"
#include "catalog/CatalogWriteSupport.h"

#include "catalog/InventoryRepo.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "net/HttpTypes.h"
#include "db/AppDatabase.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/ProductCategoryDao.h"
#include "db/daos/UnitsDao.h"
#include "catalog/LocalCategoryRepository.h"

#include <QDebug>

namespace {
// The server's message, shown as it sent it.
void toast(const QString &message)
{
    if (!message.isEmpty())
        ToastBus::showAsSent(message);
}
} // namespace

// ---- categories -----------------------------------------------------------------------------------

CatalogCategories::CatalogCategories(CatalogWrites &writes, QObject *parent) : QObject(parent), m_writes(writes) {}

CatalogCategories *CatalogCategories::find() { return Registry::instance().tryFind<CatalogCategories>(); }

// menu is an optional hook. When it is not set or returns nothing, "0" is used, both for the local
// lookup and for the server request.
QString CatalogCategories::menuId() const
{
    const QString m = menu ? menu() : QString();
    return m.isEmpty() ? QStringLiteral("0") : m;
}

// Emits even when the new list equals the old one, so listeners should expect repeated signals.
void CatalogCategories::set(const QList<ProductCategory> &list)
{
    m_categories = list;
    Q_EMIT changed();
}

// Emits only on a real change. load can therefore switch the flag off in its catch block without
// knowing whether it was ever on.
void CatalogCategories::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

// Shows local rows when there are some and otherwise asks the server; forceUpdate skips the local
// step. A failure is logged and leaves the current list in place, so callers get no error to
// handle.
QCoro::Task<> CatalogCategories::load(bool forceUpdate)
{
    const QString store = CatalogWrites::storeId();
    // Without a store the list is emptied, so categories of a store used before do not stay on
    // view.
    if (store.isEmpty()) {
        set({});
        co_return;
    }
    try {
        // The database may not be open yet, so each use of the local repository here checks for it
        // first.
        if (!forceUpdate && DatabaseService::isDatabaseInitialized()) {
            const QList<ProductCategory> local =
                catalog::localCategoryRepository().getCategoriesByAdditionalPriceMenu(menuId(), store);
            // An empty local result is not taken as the answer, since the categories may simply
            // not have been fetched yet; the server is asked instead.
            if (!local.isEmpty()) {
                set(local);
                // The local rows are already set before this wait, so the view does not depend on
                // how long the connection check takes. The hook below starts a background refresh
                // that is not awaited.
                const bool offline = co_await m_writes.offline();
                if (syncInBackground && !offline)
                    syncInBackground(menuId());
                co_return;
            }
        }
        const bool offline = co_await m_writes.offline();
        if (offline)
            co_return;
        // Switched on only after the offline check, so the flag covers the server request and not
        // the local read.
        setLoading(true);
        // This local variable hides the member hook of the same name for the rest of the block.
        QString menu = menuId();
        const ProductCategoryResponse r =
            co_await m_writes.repo()->getProductCategory(1, 300, menu);
        setLoading(false);
        // A reply can be ok and still carry no data, so both are tested before r.data is read.
        if (!r.ok() || !r.data) {
            qWarning().noquote() << "❌ Category list failed: " + r.message.value_or(QString());
            co_return;
        }
        const QList<ProductCategory> list = r.data->data.value_or(QList<ProductCategory>{});
        set(list);
        // An empty answer clears the view but is not saved, so rows already in the local database
        // are kept.
        if (DatabaseService::isDatabaseInitialized() && !list.isEmpty())
            catalog::localCategoryRepository().saveCategoriesBatch(list);
    } catch (const std::exception &e) {
        // The exception may have come from the request while the flag was on; without this the
        // view would keep showing a load in progress.
        setLoading(false);
        qWarning().noquote() << "❌ getProductCategoryList error: " + QString::fromUtf8(e.what());
    }
}

// Creates a category, or returns the one that already has the name. The name is trimmed first, and
// a blank one becomes "Others", which then goes through the same duplicate check.
QCoro::Task<CatalogWriteResult> CatalogCategories::add(QString rawName)
{
    QString name = rawName.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Others");
    for (const ProductCategory &c : m_categories) {
        // Case and outer spaces are ignored: "drinks" finds "Drinks " and returns its id as a
        // success, with nothing written. Only the list in memory is searched, so a category that
        // has not been loaded is not found.
        if (c.name && c.name->trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            CatalogWriteResult found;
            found.ok = true;
            found.id = c.id;
            found.message = QStringLiteral("Category '") + name + QStringLiteral("' already exists selected.");
            toast(found.message);
            co_return found;
        }
    }
    const QString store = CatalogWrites::storeId();
    if (store.isEmpty()) {
        CatalogWriteResult none;
        none.message = QStringLiteral("Error: No Store Selected");
        toast(none.message);
        co_return none;
    }
    // The lambdas below borrow name and store from this coroutine's frame. That holds because run
    // is awaited before the function returns; starting it without waiting would leave them with
    // references to dead locals.
    CatalogWrites::Write w;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        ProductCategory category;
        category.name = name;
        category.storeId = store;
        // A new category goes exactly once: a lost reply is looked up before anything is sent again.
        auto repo = m_writes.repo();
        // Built before the await: GCC 12 mishandles braced temporaries inside a co_await.
        Json sent = Json::object();
        // sent describes the new category to sendOnce, while the request itself is made by post
        // from category. A field that identifies the category has to be kept the same in both.
        sent["name"] = json::ss(name);
        sent["storeId"] = json::ss(store);
        // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
        std::function<QCoro::Task<BaseResponse>()> post = [repo, category]() { return repo->addProductCategory(category); };
        const createonce::Result once = co_await catalogwrite::sendOnce(
            "addProductCategory", sent, std::move(post));
        // Only a refusal has a server message worth showing. For the other unsaved outcomes
        // windowText supplies the wording.
        if (!once.saved()) {
            result.message = once.outcome == createonce::Outcome::Refused
                                 ? once.answer.message.value_or(QStringLiteral("Failed to add category"))
                                 : createonce::windowText("addProductCategory", once, "");
            co_return;
        }
        // Saved before the reload below, because load(false) reads the local rows first and would
        // otherwise show the list without the new category. The result's id is filled in the same
        // step.
        if (DatabaseService::isDatabaseInitialized()) {
            const ProductCategory created = ProductCategory::fromJson(once.record);
            catalog::localCategoryRepository().saveCategory(created);
            result.id = created.id;
        }
        result.ok = true;
        // Saved does not have to mean that the first reply arrived: a creation confirmed by the
        // lookup gets the windowText wording instead of the server's message.
        result.message = once.outcome == createonce::Outcome::Made
                             ? once.answer.message.value_or(QStringLiteral("Category Created Successfully"))
                             : createonce::windowText("addProductCategory", once, "");
        co_await load(false);
    };
    w.onlineError = QStringLiteral("An error occurred. Please try again.");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &result) {
        dao::Columns cols;
        cols.set("name", name).set("store_id", store).set("sync_status", QStringLiteral("pending"));
        // The row needs an id before the server has given one. This temporary id goes into the
        // row, the payload, the queue entry and the result, and edit and remove later use it to
        // find the queued creation.
        const qint64 temp = ProductCategoryDao(db).insertWithTempServerId(cols);
        ProductCategory category;
        category.id = temp;
        category.name = name;
        category.storeId = store;
        catalogwrite::enqueueIn(db, QStringLiteral("product_category"), category.toJson(), QStringLiteral("product_category_create"),
                  std::nullopt, temp);
        result.id = temp;
    };
    w.offlineMessage = catalogwrite::offlineText("Category");
    w.offlineFailure = QStringLiteral("An error occurred. Please try again.");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await load(false); };
    co_return co_await m_writes.run(std::move(w));
}

QCoro::Task<CatalogWriteResult> CatalogCategories::edit(qint64 categoryId, QString name)
{
    // Resolved before the lambdas capture it, so w.id and both halves work with the same id even
    // if the caller still holds a temporary one.
    categoryId = CatalogWrites::resolveTemporaryId(CatalogWrites::IdKind::Category, categoryId);
    CatalogWrites::Write w;
    w.id = categoryId;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_writes.repo()->editCategory(categoryId, name);
        if (!r.ok()) {
            result.message = catalogwrite::localText("fail_to_edit_cat");
            co_return;
        }
        // The local row must be updated before load(false), which reads it back. A reply without
        // an object holds nothing to save.
        if (r.data.is_object() && DatabaseService::isDatabaseInitialized())
            catalog::localCategoryRepository().saveCategory(ProductCategory::fromJson(r.data));
        result.ok = true;
        result.message = catalogwrite::localText("cat_edited");
        co_await load(false);
    };
    w.onlineError = catalogwrite::localText("fail_to_edit_cat");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        // The local row is renamed at once, so the reload after the offline write already shows
        // the new name. The steps after it only settle how the server will learn of it.
        ProductCategoryDao(db).renamePending(categoryId, name);
        Json payload = Json::object();
        payload["id"] = categoryId;
        payload["name"] = json::ss(name);
        // Not on the server yet: the queued creation carries the new name.
        if (!catalogwrite::mergeIntoCreation(db, QStringLiteral("product_category_create"), categoryId, payload))
            catalogwrite::enqueueIn(db, QStringLiteral("product_category"), payload, QStringLiteral("product_category_edit"),
                      std::nullopt, std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Category updated offline. Will sync when online.");
    w.offlineFailure = catalogwrite::localText("fail_to_edit_cat");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await load(false); };
    co_return co_await m_writes.run(std::move(w));
}

QCoro::Task<CatalogWriteResult> CatalogCategories::remove(qint64 categoryId)
{
    categoryId = CatalogWrites::resolveTemporaryId(CatalogWrites::IdKind::Category, categoryId);
    CatalogWrites::Write w;
    w.id = categoryId;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_writes.repo()->deleteCategory(categoryId);
        if (!r.ok()) {
            result.message = catalogwrite::localText("fail_to_del_cat");
            co_return;
        }
        // Without this, load(false) would read the deleted category back from the local rows and
        // show it again.
        if (DatabaseService::isDatabaseInitialized())
            catalog::localCategoryRepository().deleteCategoryByServerId(categoryId);
        result.ok = true;
        result.message = catalogwrite::localText("cat_del");
        co_await load(false);
    };
    w.onlineError = catalogwrite::localText("fail_to_del_cat");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        // The local row goes in any case; what follows only decides whether the server has to be
        // told.
        catalog::localCategoryRepository().deleteCategoryByServerId(categoryId);
        // A temporary id whose creation was sent (it may exist on the server) is deleted like any other:
        // the push sends the delete once the creation's replay has learnt the server id.
        if (categoryId < 0 && PendingSyncOperationsDao(db).deleteForTemporary(QStringLiteral("product_category_"),
                                                                             QStringLiteral("product_category_create"),
                                                                             categoryId))
            return;
        // Reached for a server id such as 42, or for a temporary id whose creation could not be
        // withdrawn from the queue. For -3 with its creation still waiting, the return above
        // leaves nothing to send.
        Json payload = Json::object();
        payload["id"] = categoryId;
        catalogwrite::enqueueIn(db, QStringLiteral("product_category"), payload, QStringLiteral("product_category_delete"),
                  std::nullopt, std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Category deleted offline. Will sync when online.");
    w.offlineFailure = catalogwrite::localText("fail_to_del_cat");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await load(false); };
    co_return co_await m_writes.run(std::move(w));
}

// ---- price categories -----------------------------------------------------------------------------

namespace {
// A change of a price category that got no answer (a dropped connection) is no refusal: it goes the offline road
// (kept and queued; the queue sends it when the link holds), as the red strip says. An edit, a switch and a
// delete are the same when sent twice.
void queueWhenUnanswered(const BaseResponse &r)
{
    // Lets through a success, a reply without a status and a real refusal: 409 returns here and
    // the caller reports it. Only status 0, which stands for no answer, goes on to the throw.
    if (r.ok() || !r.httpStatus || *r.httpStatus != 0)
        return;
    RequestFailure failure;
    failure.kind = RequestFailure::Kind::Connection;
    failure.description = r.message.value_or(QStringLiteral("No answer from the server"));
    // Callers must run this before they fill in their result. The exception leaves the online
    // half, and with fallBackOnError set the change then takes the offline half.
    throw HttpError(failure);
}
} // namespace

CatalogPriceCategories::CatalogPriceCategories(CatalogWrites &writes, QObject *parent) : QObject(parent), m_writes(writes) {}

CatalogPriceCategories *CatalogPriceCategories::find() { return Registry::instance().tryFind<CatalogPriceCategories>(); }

void CatalogPriceCategories::set(const QList<PriceCategory> &list)
{
    m_list = list;
    Q_EMIT changed();
}

void CatalogPriceCategories::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

// Clears the list directly, not through set, so no signal is sent for the short empty state. The
// clearing is needed because load(false) returns at once while a list is held, and the offline
// change just written would not show.
QCoro::Task<> CatalogPriceCategories::reloadLocally()
{
    m_list.clear();
    co_await load(false);
}

// Looks in three places in turn: the list in memory, the local rows, then the server. forceRefresh
// goes straight to the server.
QCoro::Task<> CatalogPriceCategories::load(bool forceRefresh)
{
    const QString store = CatalogWrites::storeId();
    // A list held is the store's it was read for: another store's (a sign-in to another store) goes at once.
    if (store != m_listStore) {
        // The new store is noted before the signal goes out, so a listener that calls load again
        // does not run into this branch a second time.
        m_listStore = store;
        if (!m_list.isEmpty())
            set({});
    }
    // Has to come after the store check; before it, another store's list would be accepted as
    // current.
    if (!forceRefresh && !m_list.isEmpty())
        co_return;
    setLoading(true);
    try {
        if (!forceRefresh && DatabaseService::isDatabaseInitialized()) {
            const QList<PriceCategoryMasterRow> rows = PriceCategoriesDao(DatabaseService::database()).getByStoreId(store);
            if (!rows.isEmpty()) {
                QList<PriceCategory> list;
                for (const auto &r : rows) {
                    PriceCategory p;
                    // For a category made offline the server id in the row is the temporary one,
                    // so edits and deletes started from this list may carry a temporary id.
                    p.id = r.serverId;
                    p.name = r.name;
                    p.storeId = r.storeId;
                    p.status = r.status;
                    list.append(p);
                }
                set(list);
                // This early return skips the reset at the end of the method, so the flag is
                // switched off here.
                setLoading(false);
                co_return;
            }
        }
        const bool offline = co_await m_writes.offline();
        if (!offline) {
            const BaseResponse r = co_await m_writes.repo()->getAllPriceCategory();
            // Any other reply leaves the list as it was.
            if (r.ok() && r.data.is_array()) {
                QList<PriceCategory> list;
                QList<Json> items;
                // Elements that are not objects are skipped, so one bad element does not cost the
                // whole list. The parsed form goes to the view and the raw JSON to the local
                // table.
                for (const Json &j : r.data)
                    if (j.is_object()) {
                        list.append(PriceCategory::fromJson(j));
                        items.append(j);
                    }
                // An empty answer is not written, so local rows survive it, though the list on
                // view becomes empty.
                if (!items.isEmpty() && DatabaseService::isDatabaseInitialized())
                    PriceCategoriesDao(DatabaseService::database()).saveFromApi(items, store);
                set(list);
            }
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ getAllPriceCategory error: " + QString::fromUtf8(e.what());
    }
    // Shared end of the server, offline and exception paths, so the flag goes off in each of them.
    setLoading(false);
}

QCoro::Task<CatalogWriteResult> CatalogPriceCategories::add(QString name, QString description)
{
    const QString store = CatalogWrites::storeId();
    CatalogWrites::Write w;
    // An error while online must not also send the creation down the offline road. sendOnce
    // already looks up a lost reply, and a queued copy could create the category a second time.
    w.fallBackOnError = false;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        // A new price category goes exactly once: a lost reply is looked up before anything is sent again.
        auto repo = m_writes.repo();
        Json sent = Json::object();
        sent["name"] = json::ss(name);
        // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
        std::function<QCoro::Task<BaseResponse>()> post = [repo, description, name]() { return repo->addPriceCategory(description, name); };
        const createonce::Result once = co_await catalogwrite::sendOnce("addPriceCategory", sent, std::move(post));
        // The answer supplies the message, but success and data come from the sendOnce result. A
        // creation whose reply was lost and which was then found by the lookup therefore counts as
        // done.
        BaseResponse r = once.answer;
        r.status = once.saved();
        r.data = once.record;
        result.ok = r.ok();
        result.message = once.outcome == createonce::Outcome::Made      ? QStringLiteral("Price Category Added")
                         : once.outcome == createonce::Outcome::Refused ? r.message.value_or(QStringLiteral("Failed to add price category"))
                                                                        : createonce::windowText("addPriceCategory", once, "");
        // The id is read leniently and stays empty when the record is not an object, without
        // turning the saved creation into a failure.
        result.id = r.data.is_object() ? json::lenient::toOptInt(r.data, "id") : std::nullopt;
        // Forced, because this method does not save the record locally: load(true) fetches the
        // list and stores it, where load(false) would stop at the list in memory.
        if (r.ok())
            co_await load(true);
    };
    w.onlineError = QStringLiteral("Failed to add price category");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &result) {
        dao::Columns cols;
        // A category made offline starts as ACTIVE in the local row; the queued payload carries no
        // status.
        cols.set("name", name).set("store_id", store).set("status", QStringLiteral("ACTIVE"));
        const qint64 temp = PriceCategoriesDao(db).insertWithTempServerId(cols);
        Json payload = Json::object();
        payload["name"] = json::ss(name);
        payload["discription"] = json::ss(description);
        payload["storeId"] = json::ss(store);
        catalogwrite::enqueueIn(db, QStringLiteral("price_category"), payload, QStringLiteral("price_category_add"), std::nullopt, temp);
        result.id = temp;
    };
    w.offlineMessage = QStringLiteral("Price category saved locally. Will sync when online.");
    w.offlineFailure = QStringLiteral("Failed to save price category");
    // load(false) alone would return early with the list in memory, so the list is dropped first.
    w.afterOffline = [this]() -> QCoro::Task<> { co_await reloadLocally(); };
    co_return co_await m_writes.run(std::move(w));
}

QCoro::Task<CatalogWriteResult> CatalogPriceCategories::edit(PriceCategory priceCategory)
{
    // The id is optional here, so it is resolved only when there is one. The parameter is a copy,
    // and the caller's object keeps its old id.
    if (priceCategory.id)
        priceCategory.id = CatalogWrites::resolveTemporaryId(CatalogWrites::IdKind::PriceCategory, *priceCategory.id);
    CatalogWrites::Write w;
    w.id = priceCategory.id;
    w.fallBackOnError = true; // an unanswered change is kept and queued
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_writes.repo()->editPriceCategory(priceCategory);
        // Placed before the result is touched: an unanswered edit leaves by exception here and is
        // not reported as a failed update.
        queueWhenUnanswered(r);
        result.ok = r.ok();
        result.message = r.ok() ? QStringLiteral("Price Category Updated")
                                : r.message.value_or(QStringLiteral("Failed to update price category"));
        if (r.ok())
            co_await load(true);
    };
    w.onlineError = QStringLiteral("Failed to update price category");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        const Json payload = priceCategory.toJson();
        // Without an id there is no local row to update, so only the queue entry below is written.
        if (priceCategory.id)
            PriceCategoriesDao(db).saveOne(payload, CatalogWrites::storeId());
        // The id test comes first because the merge reads the optional. An edit to a category
        // whose creation is still queued is folded into that creation; otherwise it becomes an
        // entry of its own.
        if (!priceCategory.id || !catalogwrite::mergeIntoCreation(db, QStringLiteral("price_category_add"), *priceCategory.id, payload))
            catalogwrite::enqueueIn(db, QStringLiteral("price_category"), payload, QStringLiteral("price_category_edit"),
                      priceCategory.id, std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Price category updated locally. Will sync when online.");
    w.offlineFailure = QStringLiteral("Failed to update price category");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await reloadLocally(); };
    co_return co_await m_writes.run(std::move(w));
}

QCoro::Task<CatalogWriteResult> CatalogPriceCategories::remove(qint64 id)
{
    id = CatalogWrites::resolveTemporaryId(CatalogWrites::IdKind::PriceCategory, id);
    CatalogWrites::Write w;
    w.id = id;
    w.fallBackOnError = true; // an unanswered change is kept and queued
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_writes.repo()->deletePriceCategory(id);
        // A delete that got no answer goes on to the offline half, where the local row is removed
        // and the delete is queued.
        queueWhenUnanswered(r);
        result.ok = r.ok();
        result.message = r.ok() ? QStringLiteral("Price Category Deleted")
                                : r.message.value_or(QStringLiteral("Failed to delete price category"));
        if (r.ok())
            co_await load(true);
    };
    w.onlineError = QStringLiteral("Failed to delete price category");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        PriceCategoriesDao(db).deleteByServerId(id);
        // A category the server has not been told about needs no delete. With id -5 and its
        // creation still queued, the queue entries are removed and nothing is sent; id 17 fails
        // the first test and the delete is queued.
        if (id < 0 && PendingSyncOperationsDao(db).deleteForTemporary(QStringLiteral("price_category_"),
                                                                     QStringLiteral("price_category_add"), id))
            return;
        Json payload = Json::object();
        payload["id"] = id;
        payload["storeId"] = json::ss(CatalogWrites::storeId());
        catalogwrite::enqueueIn(db, QStringLiteral("price_category"), payload, QStringLiteral("price_category_delete"), id,
                  std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Price category removed locally. Will sync when online.");
    w.offlineFailure = QStringLiteral("Failed to delete price category");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await reloadLocally(); };
    co_return co_await m_writes.run(std::move(w));
}

QCoro::Task<CatalogWriteResult> CatalogPriceCategories::setActive(qint64 id, bool active)
{
    id = CatalogWrites::resolveTemporaryId(CatalogWrites::IdKind::PriceCategory, id);
    // The local row and the queued payload use this text, while the online call passes the flag
    // itself. For active = false that is "INACTIVE" offline and false online.
    const QString status = active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE");
    CatalogWrites::Write w;
    w.id = id;
    w.fallBackOnError = true; // an unanswered change is kept and queued
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        // Named before the await, so that no temporary is built inside the co_await expression.
        QString categoryId = QString::number(id);
        const BaseResponse r = co_await m_writes.repo()->enableDisablePriceCategory(std::move(categoryId), active);
        queueWhenUnanswered(r);
        result.ok = r.ok();
        result.message = r.ok() ? QStringLiteral("Price category updated")
                                : r.message.value_or(QStringLiteral("Failed to update"));
        if (r.ok())
            co_await load(true);
    };
    w.onlineError = QStringLiteral("Failed to update");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        PriceCategoriesDao(db).updateStatus(id, status);
        Json payload = Json::object();
        payload["id"] = id;
        payload["status"] = json::ss(status);
        // When the creation is still queued, the status joins its payload, so no separate switch
        // is queued for a category the server does not have yet.
        if (!catalogwrite::mergeIntoCreation(db, QStringLiteral("price_category_add"), id, payload))
            catalogwrite::enqueueIn(db, QStringLiteral("price_category"), payload, QStringLiteral("price_category_enable_disable"),
                      id, std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Status updated locally. Will sync when online.");
    w.offlineFailure = QStringLiteral("Failed to update");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await reloadLocally(); };
    co_return co_await m_writes.run(std::move(w));
}
