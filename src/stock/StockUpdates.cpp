/*
 * Carries stock changes along two routes. A single change goes straight to the repository, and the
 * count in the reply is logged, shown and stored; a bulk change of variants goes through
 * CatalogWrites::run with an online and an offline branch, which both add the changes to the
 * stored counts. Screens are reached through hooks alone, and a hook is tested before it is called
 * because it may be empty. updateStockCount moves the shown figures first and then relies on
 * updateStockValue for the request; both routes read the listing again after a success.
 */
#include "stock/StockUpdates.h"

#include "catalog/CatalogWrites.h"
#include "catalog/InventoryRepo.h"
#include "core/Clock.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/AppDatabase.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/ProductDao.h"
#include "db/daos/VariantDao.h"
#include "i18n/LocalString.h"
#include "stock/StockHistoryLogger.h"

#include <QDebug>
#include <QMap>
#include <QSet>
#include <cmath>

namespace {

QString localText(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }

QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

// An empty text shows nothing, so callers can pass a translation without testing it.
void toast(const QString &message)
{
    if (!message.isEmpty())
        ToastBus::show(message);
}

} // namespace

StockUpdates::StockUpdates(CatalogWrites &writes, QObject *parent) : QObject(parent), m_writes(writes) {}

StockUpdates *StockUpdates::find() { return Registry::instance().tryFind<StockUpdates>(); }

// Product 12 alone gives "12", its variant 34 gives "12-34". addVariantStockAndCloseForm splits
// its keys on the same dash, so the two formats must change together.
QString StockUpdates::stockKey(qint64 productId, std::optional<qint64> variantId)
{
    return variantId ? QString::number(productId) + QLatin1Char('-') + QString::number(*variantId) : QString::number(productId);
}

QCoro::Task<bool> StockUpdates::updateStockValue(qint64 productId, std::optional<qint64> variantId, double change)
{
    const QString key = stockKey(productId, variantId);
    const double before = hooks.shownStock ? hooks.shownStock(key) : 0.0;
    try {
        // Stays null for a variant, or when the hook is empty or has no batch to give; the first
        // write by name turns it into an object.
        Json batch;
        if (!variantId)
            if (auto b = hooks.batchData ? hooks.batchData() : std::nullopt)
                batch["batchData"] = *b;
        const QDateTime now = Clock::get().now();
        const BaseResponse r = co_await m_writes.repo()->updateStockValue(productId, now, change, variantId, batch);
        // A refusal leaves before any log entry, hook or database write, so the stored count keeps
        // its old value.
        if (!r.ok()) {
            toast(localText("fail_to_updt_stock"));
            co_return false;
        }
        // Empty when the reply has no numeric currentStockCount. The change still counts as taken
        // then: logging, showing and storing are skipped, and the reload below is what refreshes
        // the screen.
        std::optional<double> count;
        if (r.data.is_object() && r.data.contains("currentStockCount") && r.data["currentStockCount"].is_number())
            count = r.data["currentStockCount"].get<double>();
        if (count) {
            // Counts are doubles, so a difference within 1e-9 is taken as rounding and leaves no
            // history entry. A count of 7 against 5 is logged with a difference of +2, whose sign
            // picks the action.
            if (std::fabs(*count - before) > 1e-9)
                stock::logStockChange(stock::actionBySign(*count - before), key, QString(),
                                      QString::fromLatin1(variantId ? stock::kItemVariant : stock::kItemProduct),
                                      QStringLiteral("manual_stock_update"), *count, before, *count - before);
            if (hooks.showStock)
                hooks.showStock(key, *count);
            // The server's count is stored as it is, not added to the old one, so the local row
            // ends at the same figure. Without an initialized database the change lives only on
            // the server and the screen.
            if (DatabaseService::isDatabaseInitialized()) {
                if (variantId)
                    VariantDao(DatabaseService::database()).setVariantStockCount(*variantId, *count);
                else
                    ProductDao(DatabaseService::database()).updateProductStock(productId, *count);
            }
            // Only a change of the product itself sets the mark; a variant reaching zero says
            // nothing about its siblings. Zero and negative counts both mean out of stock.
            if (!variantId && hooks.markOutOfStock)
                hooks.markOutOfStock(productId, *count <= 0);
        }
        if (const auto reload = hooks.reloadListing) // a copy: the owner may go meanwhile
            co_await reload();
        toast(localText("stock_updt"));
        co_return true;
    } catch (const std::exception &e) {
        // Exceptions from the request, the database and the awaited reload all end here, so the
        // caller gets false instead of a throw.
        qWarning().noquote() << "❌ updateStockValue: " + errorText(e);
        toast(QStringLiteral("Something went wrong while updating stock"));
        co_return false;
    }
}

QCoro::Task<bool> StockUpdates::updateStockCount(qint64 productId, double change, std::optional<qint64> variantId)
{
    const QString key = stockKey(productId, variantId);
    // Shown at once; the server's count replaces it when the reply comes.
    if (hooks.showStock)
        hooks.showStock(key, (hooks.shownStock ? hooks.shownStock(key) : 0.0) + change);
    // Runs before the first co_await, so the list and the shown figure move in the same turn of
    // the event loop.
    if (hooks.moveListed)
        hooks.moveListed(productId, variantId, change);
    const bool ok = co_await updateStockValue(productId, variantId, change);
    if (hooks.changeTaken)
        hooks.changeTaken();
    co_return ok;
}

QCoro::Task<bool> StockUpdates::addVariantStockAndCloseForm(QVariantMap changes, int formRoutes)
{
    // The offline-first stock write: online the server takes the change first (a refusal changes
    // nothing here); offline, or without a connection, the store database takes it together with a
    // queued "stock_bulk_update" that the push sends later.
    QMap<qint64, QPair<qint64, double>> adds; // variant id -> (product id, change)
    Json stockDataMap = Json::object();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        // A key needs exactly two numeric parts: "12-34" gives product 12 and variant 34, while
        // "12" or "12-x" is passed over without stopping the rest.
        const QStringList parts = it.key().split(QLatin1Char('-'));
        bool productNumeric = false, variantNumeric = false;
        const qint64 productId = parts.size() == 2 ? parts[0].toLongLong(&productNumeric) : 0;
        const qint64 variantId = parts.size() == 2 ? parts[1].toLongLong(&variantNumeric) : 0;
        if (!productNumeric || !variantNumeric)
            continue;
        const QVariantMap entry = it.value().toMap();
        // The local write needs only the figure, while the request carries the whole entry. A
        // stockCount that is no number reads as 0.
        adds.insert(variantId, {productId, entry.value(QStringLiteral("stockCount")).toDouble()});
        stockDataMap[it.key().toStdString()] = json::fromQml(entry);
    }
    // Leaves before the busy hook is raised, so there is nothing to lower again.
    if (adds.isEmpty())
        co_return false;
    Json body = Json::object();
    body["stockDataMap"] = stockDataMap;
    body["storeId"] = json::ss(CatalogWrites::storeId());
    // Stamped once, here. An offline change pushed later still carries the time it was entered,
    // because the queued payload is this same body.
    body["stockAddedOn"] = json::ss(Clock::get().now().toString(Qt::ISODate));
    body["type"] = "ADD";
    // Adds to what is stored: a row at 7 with a change of 3 becomes 10, and a missing row or an
    // empty count starts from 0. It holds its own copy of adds and serves both branches.
    auto applyLocally = [adds](AppDatabase &db) {
        VariantDao dao(db);
        for (auto it = adds.cbegin(); it != adds.cend(); ++it) {
            const auto row = dao.getVariantByServerId(it.key());
            dao.setVariantStockCount(it.key(), (row ? row->currentStockCount.value_or(0) : 0) + it.value().second);
        }
    };
    if (hooks.busy)
        hooks.busy(true);
    CatalogWrites::Write w;
    for (auto it = adds.cbegin(); it != adds.cend(); ++it)
        if (it.key() < 0 || it.value().first < 0)
            w.id = std::min(it.key(), it.value().first); // a record still to be created goes offline
    // The references captured here point into this coroutine's frame, which stays alive while run
    // is awaited below. Starting run without awaiting it would leave them dangling.
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_writes.repo()->updateBulkStockValue(body);
        if (!r.ok()) {
            result.message = r.message.value_or(QStringLiteral("Failed to update stock"));
            co_return;
        }
        // Comes after the server's yes, so a refused change never reaches the stored counts. The
        // write is still a success when no local database is open.
        if (DatabaseService::isDatabaseInitialized())
            applyLocally(DatabaseService::database());
        result.ok = true;
        result.message = QStringLiteral("Stock Updated Successfully");
    };
    w.onlineError = QStringLiteral("Failed to update stock");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        applyLocally(db);
        // The pull keeps these products' stock until the push has sent the change.
        QSet<qint64> products;
        // Several variants can share a product: "12-34" and "12-35" mark product 12 once.
        for (const auto &entry : std::as_const(adds))
            products.insert(entry.first);
        for (qint64 pid : std::as_const(products))
            ProductDao(db).updateSyncStatus(pid, QStringLiteral("pending"));
        dao::Columns cols;
        cols.set("type", QStringLiteral("stock_bulk_update"))
            .set("entity_type", QStringLiteral("stock"))
            .set("payload_json", json::dumpText(body));
        // The payload is the body the online branch would have sent, so the entry holds all the
        // request needs without reading the rows again.
        PendingSyncOperationsDao(db).enqueue(cols);
    };
    w.offlineMessage = QStringLiteral("Stock updated offline. Will sync when online.");
    w.offlineFailure = QStringLiteral("Failed to update stock");
    const CatalogWriteResult result = co_await m_writes.run(std::move(w));
    // Lowered before the result is looked at, so a failed write also releases the screen.
    if (hooks.busy)
        hooks.busy(false);
    // A failure keeps the form open with what was typed.
    if (!result.ok)
        co_return false;
    if (hooks.closeRoutes && formRoutes > 0)
        hooks.closeRoutes(formRoutes);
    // Held as a local copy, as in updateStockValue: closing the routes or waiting for the reload
    // may take the owner and its hooks away.
    if (const auto reload = hooks.reloadListing)
        co_await reload();
    co_return true;
}
