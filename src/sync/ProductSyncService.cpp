#include "sync/ProductSyncService.h"
#include "db/LocalStockJournal.h"

#include "catalog/InventoryRepo.h"
#include "core/Clock.h"
#include "core/HeapSettle.h"
#include "core/Preferences.h"
#include "db/AppDatabase.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "catalog/LocalProductRepository.h"
#include "sync/SyncSupport.h"

#include <QDebug>
#include <QScopeGuard>
#include <qcoro/qcorotimer.h>
#include <cmath>

ProductSyncService::ProductSyncService(std::shared_ptr<InventoryRepo> repo, LocalProductRepository &products,
                                       AppDatabase &database, SelectedStoreFn store)
    : m_repo(std::move(repo)), m_products(products), m_db(database), m_store(std::move(store))
{
    // One service per opened store file: a pull still "in progress" there was stopped with its process.
    try {
        if (const qint64 n = SyncMetadataDao(m_db).markInterruptedPulls())
            qWarning().noquote() << QStringLiteral("⚠️ ProductSyncService: %1 catalogue pull(s) stopped with the app; "
                                                   "the next pull restarts it").arg(n);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ ProductSyncService: could not mark stopped pulls: " + QString::fromUtf8(e.what());
    }
}

QString ProductSyncService::totalPageKey(const QString &storeId, qint64 categoryId,
                                         std::optional<qint64> priceCategoryId)
{
    return QStringLiteral("product_totalPage_") + storeId + QStringLiteral("_cat") + QString::number(categoryId) +
           QStringLiteral("_priceCat") + QString::number(priceCategoryId.value_or(0));
}

const QString &ProductSyncService::cancelledText()
{
    static const QString text = QStringLiteral("Sync cancelled");
    return text;
}

void ProductSyncService::cancel()
{
    if (!isRunning())
        return;
    m_cancel = true;
    InventoryRepo::cancelPullPage();
}

namespace {
// Frees the pulled records a piece at a time with a turn of the event loop between pieces: 20,000
// products with their variants freed at once held the loop for a quarter of a second.
QCoro::Task<> releaseInPieces(QList<Product> &products)
{
    constexpr qsizetype kPiece = 1000;
    while (products.size() > kPiece) {
        products.resize(products.size() - kPiece);
        heap::mergeFreed();
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    products.clear();
    heap::mergeFreed();
}
} // namespace

bool ProductSyncService::isSyncNeeded() { return kvsync::isSyncNeeded(m_db); }
std::optional<QDateTime> ProductSyncService::getLastSyncTime() { return kvsync::lastCompletedSync(m_db); }

QVariantMap ProductSyncService::getSyncStatus()
{
    const std::optional<QDateTime> last = getLastSyncTime();
    QVariantMap m;
    m.insert(QStringLiteral("lastSyncTime"), last ? QVariant(*last) : QVariant());
    m.insert(QStringLiteral("syncNeeded"), isSyncNeeded());
    m.insert(QStringLiteral("isSyncing"), SyncMetadataDao(m_db).getSyncInProgress().has_value());
    m.insert(QStringLiteral("lastSyncFormatted"), kvsync::formatElapsed(last));
    return m;
}

QCoro::Task<> ProductSyncService::syncProductsInBackground()
{
    try {
        if (!isRunning() && isSyncNeeded())
            co_await syncProductsManually(false);
    } catch (...) {
    }
}

QCoro::Task<SyncResult> ProductSyncService::syncProductsManually(bool force, SyncProgressFn onProgress)
{
    SyncResult result;
    std::optional<qint64> rowId;
    int fetched = 0;
    // Held for the whole run: a close (sign-out, store switch) waits for it and stops it between pages.
    const AppDatabase::Use use(m_db);
    if (++m_running == 1)
        m_cancel = false;
    const auto running = qScopeGuard([this] { --m_running; });
    bool observed = false;
    const auto ended = qScopeGuard([this, &observed, &fetched] {
        if (observed && observer)
            observer(false, 0, 0, fetched);
    });
    try {
        if (!force && !isSyncNeeded()) {
            result.success = true;
            result.message = QStringLiteral("Sync not needed. Last synced: ") + kvsync::formatElapsed(getLastSyncTime());
            co_return result;
        }
        const QString storeId = m_store ? m_store() : QString();
        if (storeId.isEmpty()) {
            result.message = QStringLiteral("Store ID not found");
            co_return result;
        }
        SyncMetadataDao meta(m_db);
        dao::Columns row;
        row.set("sync_type", QStringLiteral("full"))
            .set("last_sync_at", Clock::get().now().toSecsSinceEpoch())
            .set("total_products_synced", 0)
            .set("sync_status", QStringLiteral("in_progress"));
        rowId = meta.insertSyncMetadata(row);
        localstock::open(); // the stock this device writes from now on outlives the replace
        observed = true;
        if (observer)
            observer(true, 0, 0, 0);

        QList<Product> products;
        std::optional<QString> error;
        int page = 1;
        int totalPages = 1;
        std::optional<qint64> announcedItems;
        bool more = true;
        while (more) {
            if (m_db.cancelRequested()) {
                error = QStringLiteral("Sync cancelled: the store database is closing");
                break;
            }
            if (m_cancel) {
                error = cancelledText();
                break;
            }
            try {
                ProductListOptions options;
                options.isForce = true;
                options.pullPage = true;
                // The page's products made straight in the pulled list (a page read through its tree
                // brings them in its response instead).
                const qsizetype before = products.size();
                options.into = &products;
                ProductResponse r =
                    co_await kvsync::withLimit(m_repo->getProductList(storeId, page, kPageSize, options));
                if (m_cancel) {
                    error = cancelledText();
                    break;
                }
                if (!r.ok()) {
                    error = r.message && !r.message->isEmpty() ? *r.message
                                                               : QStringLiteral("Failed to fetch products from server");
                    break;
                }
                // An accepted reply without its page: the server's success text is no reason.
                if (!r.data) {
                    error = QStringLiteral("Sync stopped: page %1 came without its data; the catalogue was left as it was")
                                .arg(page);
                    break;
                }
                // A page without its list is no empty page: the replace would delete what it did not read.
                if (!r.data->data) {
                    error = QStringLiteral("Sync stopped: page %1 of %2 came without its product list; the "
                                           "catalogue was left as it was")
                                .arg(page)
                                .arg(page == 1 ? int(r.data->totalPages.value_or(1)) : totalPages);
                    break;
                }
                if (page == 1) {
                    totalPages = int(r.data->totalPages.value_or(1));
                    announcedItems = r.data->totalItems;
                    const qint64 totalItems = r.data->totalItems.value_or(0);
                    const qint64 listPages =
                        totalItems > 0 ? qint64(std::ceil(double(totalItems) / kListPageSize)) : totalPages;
                    try {
                        Preferences::shared().setInt(totalPageKey(storeId, 0, std::nullopt), int(listPages));
                    } catch (...) {
                    }
                    // Room for every page at once: growing a list of 20,000 records moved them all, a
                    // stall of 40 ms near its end. A count past what the pages can hold is not believed,
                    // and past 200,000 the list grows as it goes.
                    products.reserve(qsizetype(std::clamp<qint64>(
                        totalItems, 0, std::min<qint64>(qint64(totalPages) * kPageSize, 200000))));
                }
                const qsizetype pageCount = products.size() - before + r.data->data->size();
                products.append(std::move(*r.data->data));
                fetched += int(pageCount);
                if (onProgress)
                    onProgress(page, totalPages, fetched);
                if (observer)
                    observer(true, page, totalPages, fetched);
                more = page < totalPages;
                ++page;
                if (more)
                    co_await Clock::sleep(100);
            } catch (const kvsync::TimeoutError &e) {
                // The page's request is given up with it: a late answer must not make its products in the
                // pulled list, which is released below.
                InventoryRepo::cancelPullPage();
                error = QStringLiteral("Network timeout: ") + QString::fromUtf8(e.what());
                break;
            } catch (const std::exception &e) {
                error = QStringLiteral("Network error: ") + QString::fromUtf8(e.what());
                break;
            }
        }
        // The pages must hold at least what the first one announced, or the replace would drop the rest (more is a
        // product added while the pages were read).
        if (!error && announcedItems && fetched < *announcedItems) {
            error = QStringLiteral("Sync stopped: the server counted %1 products but its pages held %2; the "
                                   "catalogue was left as it was")
                        .arg(*announcedItems)
                        .arg(fetched);
        }
        if (error) {
            localstock::close();
            co_await releaseInPieces(products);
            meta.updateSyncStatus(*rowId, QStringLiteral("failed"), error);
            result.message = error;
            result.count = fetched;
            result.cancelled = m_cancel;
            co_return result;
        }
        if (onProgress)
            onProgress(totalPages, totalPages, fetched);

        std::optional<QString> replaceError;
        try {
            co_await m_products.syncProducts(products, storeId, [this] { return m_cancel; });
            if (AddonSyncService *addons = addonService ? addonService() : nullptr) {
                try {
                    co_await addons->syncAddonsManually();
                } catch (...) {
                }
            }
            if (AddonCategorySyncService *cats = addonCategoryService ? addonCategoryService() : nullptr) {
                try {
                    co_await cats->syncAddonCategoriesManually();
                } catch (...) {
                }
            }
        } catch (const std::exception &e) {
            replaceError = m_cancel ? cancelledText() : QStringLiteral("Sync error: ") + QString::fromUtf8(e.what());
            localstock::close();
        }
        co_await releaseInPieces(products);
        const QString status = replaceError ? QStringLiteral("failed") : QStringLiteral("completed");
        qInfo().noquote() << "🔄 ProductSyncService: Updating sync status to " + status + " for ID: " +
                                 QString::number(*rowId);
        const qint64 n = replaceError ? meta.updateSyncStatus(*rowId, status, replaceError)
                                      : meta.updateSyncStatus(*rowId, status);
        qInfo().noquote() << "🔄 ProductSyncService: Sync metadata updated successfully, rows affected: " +
                                 QString::number(n);
        if (const auto back = meta.getSyncMetadataById(*rowId))
            qInfo().noquote() << "🔄 ProductSyncService: Verification - record after update: ID=" +
                                     QString::number(back->id) + ", status=" + back->syncStatus +
                                     ", time=" + back->lastSyncAt.toString(Qt::ISODate);
        result.success = !replaceError;
        result.message = replaceError;
        result.count = fetched;
        result.cancelled = replaceError && m_cancel;
        co_return result;
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        if (rowId) {
            try {
                SyncMetadataDao(m_db).updateSyncStatus(*rowId, QStringLiteral("failed"), text);
            } catch (...) {
            }
        }
        result.success = false;
        result.message = text;
        result.count = rowId ? fetched : 0;
        co_return result;
    }
}
