/*
 * Runs a catalogue change that comes with two roads, a server request and a local write with its
 * queue entry, and picks between them. `run` asks `goesOffline` first; an online attempt that
 * loses the connection can still switch to the local road when the write allows it. A failure on
 * either road is logged and reported in the result, whose message is also toasted. The hooks tie
 * this to the owner: without them the connection counts as up and the listing is not reloaded.
 */
#include "catalog/CatalogWrites.h"

#include "catalog/InventoryRepo.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/AppDatabase.h"
#include "db/DatabaseService.h"
#include "db/daos/ProductCategoryDao.h"
#include "db/daos/ProductDao.h"
#include "db/daos/SyncIdMappingDao.h"
#include "db/daos/UnitsDao.h"
#include "db/daos/VariantDao.h"
#include "net/NetworkErrors.h"

#include <QDebug>

namespace {

// The server's message, shown as it sent it.
void toast(const QString &message)
{
    // A write that leaves its message empty therefore finishes silently.
    if (!message.isEmpty())
        ToastBus::showAsSent(message);
}

} // namespace

// A null repository is replaced by a default one, so `m_repo` is set from the start.
CatalogWrites::CatalogWrites(std::shared_ptr<InventoryRepo> repo, QObject *parent)
    : QObject(parent), m_repo(repo ? std::move(repo) : std::make_shared<InventoryRepo>())
{
}

CatalogWrites::~CatalogWrites() = default;

CatalogWrites *CatalogWrites::find() { return Registry::instance().tryFind<CatalogWrites>(); }

QString CatalogWrites::storeId() { return InventoryRepo::selectedStoreId().value_or(QString()); }

bool CatalogWrites::isConnectionLoss(const std::exception &e) const
{
    // The hook can only widen the test: when it says no, the error is still checked as a network
    // error.
    return (hooks.isConnectionLoss && hooks.isConnectionLoss(e)) || isNetworkError(e);
}

QCoro::Task<bool> CatalogWrites::offline()
{
    if (!hooks.offline)
        co_return false;
    try {
        co_return co_await hooks.offline();
    } catch (const std::exception &) {
        // A connection test that fails counts as online. The request itself then shows the truth,
        // and a write with `fallBackOnError` can still go offline.
        co_return false;
    }
}

QCoro::Task<bool> CatalogWrites::goesOffline(std::optional<qint64> id)
{
    // Offline needs the store database; an entity with a temporary id exists only locally.
    if (!DatabaseService::isDatabaseInitialized())
        co_return false;
    // Decided before the connection test, so id -3 is written locally even while online: the
    // server does not know that id.
    if (id && *id < 0)
        co_return true;
    co_return co_await offline();
}

QCoro::Task<> CatalogWrites::reloadListing()
{
    if (const auto reload = hooks.reloadListing) // a copy: the owner may go meanwhile
        co_await reload();
}

void CatalogWrites::productFlag(qint64 productId, bool favorite, bool value)
{
    if (hooks.productFlagChanged)
        hooks.productFlagChanged(productId, favorite, value);
}

// Takes the write by value, so its callbacks stay alive in the coroutine across every suspension.
QCoro::Task<CatalogWriteResult> CatalogWrites::run(Write w)
{
    CatalogWriteResult result;
    result.id = w.id;
    bool goOffline = co_await goesOffline(w.id);
    if (!goOffline) {
        try {
            co_await w.online(result);
        } catch (const std::exception &e) {
            // A server's refusal is an answer and ends the write here; only a lost connection
            // moves on to the queue. The flag carries that choice out of the handler, because C++
            // does not allow `co_await` inside a catch block.
            if (w.fallBackOnError && isConnectionLoss(e) && DatabaseService::isDatabaseInitialized()) {
                goOffline = true;
            } else {
                qWarning().noquote() << "❌ Catalogue write failed: " + QString::fromUtf8(e.what());
                result.ok = false;
                result.message = w.onlineErrorText ? w.onlineErrorText(e) : w.onlineError;
            }
        }
        if (!goOffline) {
            toast(result.message);
            co_return result;
        }
    }
    // The local rows and the queue entry commit together or not at all.
    result = CatalogWriteResult{};
    // The online attempt may have filled part of the result before it threw, so only the id is
    // carried into the offline road.
    result.id = w.id;
    try {
        AppDatabase &db = DatabaseService::database();
        db.transaction([&] { w.offline(db, result); });
        // Set after the transaction returns, so a throw from `w.offline` or the commit never
        // reports the change as queued.
        result.ok = result.queued = true;
        result.message = w.offlineMessage;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Queue enqueue failed: " + QString::fromUtf8(e.what());
        result.ok = result.queued = false;
        result.message = w.offlineFailure;
    }
    // Runs after the commit, so whatever it reads back from the database already includes the
    // change.
    if (result.ok && w.afterOffline)
        co_await w.afterOffline();
    toast(result.message);
    co_return result;
}

// Looks for the local row first, then for the id mapping. With id -7: while a row -7 is held the
// answer is -7; once it is gone and mapped to 120, the answer is 120. Without a mapping, or when
// the lookup fails, the id comes back unchanged.
qint64 CatalogWrites::resolveTemporaryId(IdKind kind, qint64 id)
{
    if (id >= 0 || !DatabaseService::isDatabaseInitialized())
        return id;
    try {
        AppDatabase &db = DatabaseService::database();
        bool held = false;
        QString name;
        switch (kind) {
        case IdKind::Product:
            held = ProductDao(db).getProductByServerId(id).has_value();
            // The name is the entity key for the mapping lookup below, so it has to match the one
            // the mapping was stored under.
            name = QStringLiteral("product");
            break;
        case IdKind::Variant:
            held = VariantDao(db).getVariantByServerId(id).has_value();
            name = QStringLiteral("variant");
            break;
        case IdKind::Category:
            held = ProductCategoryDao(db).getCategoryByServerId(id).has_value();
            name = QStringLiteral("category");
            break;
        case IdKind::PriceCategory:
            // Price categories are searched through the selected store's rows, so one held for
            // another store does not count here.
            for (const auto &row : PriceCategoriesDao(db).getByStoreId(storeId()))
                held = held || row.serverId == id;
            name = QStringLiteral("price_category");
            break;
        }
        // Still only local: the temporary id is the record's id. Pushed meanwhile: the server's id.
        if (held)
            return id;
        return SyncIdMappingDao(db).serverIdFor(name, id).value_or(id);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Temporary id lookup failed: " + QString::fromUtf8(e.what());
        return id;
    }
}
