#include "sync/PullServices.h"

#include "catalog/InventoryRepo.h"
#include "db/AppDatabase.h"
#include "db/daos/AddonMasterDao.h"
#include "db/daos/GstRatesDao.h"
#include "db/daos/UnitsDao.h"
#include "catalog/LocalCategoryRepository.h"
#include "net/NetworkErrors.h"
#include "sync/SyncAddOnsApi.h"
#include "sync/SyncSupport.h"

#include <QDebug>
#include <cmath>

namespace kvsync {

QList<Json> dataItems(const Json &data, bool unwrapPage)
{
    Json value = data;
    if (unwrapPage && value.is_object() && value.contains("data"))
        value = value["data"];
    QList<Json> out;
    if (value.is_array()) {
        for (const Json &item : value)
            if (item.is_object())
                out.append(item);
    } else if (value.is_object()) {
        out.append(value);
    }
    return out;
}

} // namespace kvsync

namespace {

// A copy of a pulled record carrying the selected store when its own "storeId" is absent, null or empty.
Json withStore(Json record, const QString &storeId)
{
    const auto it = record.find("storeId");
    const bool missing = it == record.end() || it->is_null() || (it->is_string() && it->get<std::string>().empty());
    if (missing)
        record["storeId"] = json::ss(storeId);
    return record;
}

QList<Json> listOf(const Json &data)
{
    return data.is_array() ? QList<Json>(data.begin(), data.end()) : QList<Json>{};
}

} // namespace

// ---- add-on categories --------------------------------------------------------------------------

AddonCategorySyncService::AddonCategorySyncService(std::shared_ptr<SyncAddOnsApi> addOns, AppDatabase &database,
                                                   SelectedStoreFn store)
    : m_addOns(std::move(addOns)), m_db(database), m_store(std::move(store))
{
}

QCoro::Task<AddonCategorySyncResult> AddonCategorySyncService::syncAddonCategoriesManually(SyncProgressFn onProgress)
{
    AddonCategorySyncResult result;
    try {
        const QString storeId = m_store ? m_store() : QString();
        if (storeId.isEmpty() || !m_addOns)
            co_return result;
        const BaseResponse r = co_await kvsync::withLimit(m_addOns->getAllAddOnCategories(storeId));
        if (!r.ok() || r.data.is_null())
            co_return result;
        AddonCategoryDao dao(m_db);
        const QList<Json> items = listOf(r.data);
        auto save = [&] {
            for (const Json &item : items) {
                if (!item.is_object())
                    continue;
                try {
                    dao.saveFromApi(withStore(item, storeId));
                    ++result.count;
                } catch (const std::exception &e) {
                    qWarning().noquote() << "⚠️ Add-on category skipped: " + QString::fromUtf8(e.what());
                }
            }
        };
        if (items.isEmpty())
            save();
        else
            dao::replaceMasterRows(m_db, "addon_categories", "addon_category_", save, items.size());
        if (onProgress)
            onProgress(1, 1, result.count);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Add-on category sync failed: " + QString::fromUtf8(e.what());
        result.count = 0;
    }
    co_return result;
}

// ---- add-ons ------------------------------------------------------------------------------------

AddonSyncService::AddonSyncService(std::shared_ptr<SyncAddOnsApi> addOns, AppDatabase &database, SelectedStoreFn store)
    : m_addOns(std::move(addOns)), m_db(database), m_store(std::move(store))
{
}

QCoro::Task<AddonSyncResult> AddonSyncService::syncAddonsManually(SyncProgressFn onProgress)
{
    AddonSyncResult result;
    const AppDatabase::Use use(m_db);
    try {
        const QString storeId = m_store ? m_store() : QString();
        if (storeId.isEmpty() || !m_addOns)
            co_return result;
        const BaseResponse r = co_await kvsync::withLimit(m_addOns->getAllAddOns(storeId));
        if (!r.ok() || r.data.is_null() || m_db.cancelRequested())
            co_return result;
        const QList<Json> items = listOf(r.data);
        const int n = int(items.size());
        const int chunks = n == 0 ? 1 : int(std::ceil(double(n) / kChunk));
        AddonMasterDao dao(m_db);
        int chunk = 0;
        for (int offset = 0; offset < n; offset += kChunk) {
            for (int i = offset; i < std::min(n, offset + kChunk); ++i) {
                if (!items[i].is_object())
                    continue;
                try {
                    dao.saveAddonFromApi(withStore(items[i], storeId));
                    ++result.count;
                } catch (const std::exception &e) {
                    qWarning().noquote() << "⚠️ Add-on skipped: " + QString::fromUtf8(e.what());
                }
            }
            ++chunk;
            if (onProgress)
                onProgress(chunk, chunks, result.count);
            co_await Clock::sleep(50);
            if (m_db.cancelRequested())
                break;
        }
        if (n == 0 && onProgress)
            onProgress(1, 1, 0);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Add-on sync failed: " + QString::fromUtf8(e.what());
        result.count = 0;
    }
    co_return result;
}

// ---- master data --------------------------------------------------------------------------------

MasterDataSyncService::MasterDataSyncService(AppDatabase &database, std::shared_ptr<InventoryRepo> repo,
                                             AddonCategorySyncService *addonCategories)
    : m_db(database), m_repo(std::move(repo)), m_addonCategories(addonCategories)
{
}

QCoro::Task<> MasterDataSyncService::syncMasterData(QString storeId)
{
    // Started together; each step reports and swallows its own failure, and writes nothing once a close
    // is asked for (the close waits for the hold).
    const AppDatabase::Use use(m_db);
    QCoro::Task<> units = syncUnits(storeId);
    QCoro::Task<> gst = syncGstRates();
    QCoro::Task<> prices = syncPriceCategories(storeId);
    QCoro::Task<> addonCategories = syncAddonCategories();
    co_await std::move(units);
    co_await std::move(gst);
    co_await std::move(prices);
    co_await std::move(addonCategories);
}

QCoro::Task<> MasterDataSyncService::syncUnits(QString storeId)
{
    try {
        const BaseResponse r = co_await m_repo->getUnitList(storeId);
        if (!r.ok() || r.data.is_null() || m_db.cancelRequested())
            co_return;
        const QList<Json> items = kvsync::dataItems(r.data, true);
        if (!items.isEmpty())
            dao::replaceMasterRows(m_db, "units", "unit_", [&] { UnitsDao(m_db).saveFromApi(items); }, items.size());
    } catch (const std::exception &e) {
        qWarning().noquote() << "MasterDataSyncService._syncUnits error: " + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> MasterDataSyncService::syncGstRates()
{
    try {
        const BaseResponse r = co_await m_repo->getAllGST();
        if (!r.ok() || r.data.is_null() || m_db.cancelRequested())
            co_return;
        const QList<Json> items = kvsync::dataItems(r.data, false);
        if (!items.isEmpty())
            dao::replaceMasterRows(m_db, "gst_rates", "gst_", [&] { GstRatesDao(m_db).saveFromApi(items); }, items.size());
    } catch (const std::exception &e) {
        qWarning().noquote() << "MasterDataSyncService._syncGstRates error: " + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> MasterDataSyncService::syncPriceCategories(QString storeId)
{
    try {
        const BaseResponse r = co_await m_repo->getAllPriceCategory();
        if (!r.ok() || r.data.is_null() || m_db.cancelRequested())
            co_return;
        const QList<Json> items = kvsync::dataItems(r.data, false);
        if (!items.isEmpty())
            dao::replaceMasterRows(m_db, "price_category_masters", "price_category_",
                                   [&] { PriceCategoriesDao(m_db).saveFromApi(items, storeId); }, items.size());
    } catch (const std::exception &e) {
        qWarning().noquote() << "MasterDataSyncService._syncPriceCategories error: " + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> MasterDataSyncService::syncAddonCategories()
{
    try {
        if (m_addonCategories)
            co_await m_addonCategories->syncAddonCategoriesManually();
    } catch (const std::exception &e) {
        qWarning().noquote() << "MasterDataSyncService._syncAddonCategories error: " + QString::fromUtf8(e.what());
    }
}

// ---- product categories -------------------------------------------------------------------------

CategorySyncService::CategorySyncService(std::shared_ptr<InventoryRepo> repo, LocalCategoryRepository &categories,
                                         AppDatabase &database, SelectedStoreFn store)
    : isOffline([]() -> QCoro::Task<bool> { co_return co_await ::isOffline(); }), m_repo(std::move(repo)),
      m_categories(categories), m_db(database), m_store(std::move(store))
{
}

bool CategorySyncService::isSyncNeeded() { return kvsync::isSyncNeeded(m_db); }
std::optional<QDateTime> CategorySyncService::getLastSyncTime() { return kvsync::lastCompletedSync(m_db); }

QCoro::Task<CategorySyncResult> CategorySyncService::syncCategoriesManually(bool force,
                                                                            std::optional<QString> selectedMenu)
{
    CategorySyncResult result;
    // Held for the run: a close (sign-out, store switch) waits for it; it writes nothing once one is asked.
    const AppDatabase::Use use(m_db);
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
        qInfo().noquote() << "📥 Fetching categories from API...";
        QString menu = selectedMenu.value_or(QStringLiteral("0"));
        const ProductCategoryResponse r = co_await kvsync::withLimit(m_repo->getProductCategory(1, 300, std::move(menu)));
        if (m_db.cancelRequested()) {
            result.message = QStringLiteral("Sync cancelled: the store database is closing");
            co_return result;
        }
        if (r.ok() && r.data) {
            const QList<ProductCategory> list = r.data->data.value_or(QList<ProductCategory>{});
            qInfo().noquote() << "📦 Fetched " + QString::number(list.size()) + " categories from API";
            m_categories.syncCategories(list, storeId);
            qInfo().noquote() << "✅ Category sync completed: " + QString::number(list.size()) + " categories synced";
            result.success = true;
            result.count = int(list.size());
            co_return result;
        }
        result.message = r.message && !r.message->isEmpty() ? *r.message
                                                            : QStringLiteral("Failed to fetch categories from server");
    } catch (const kvsync::TimeoutError &e) {
        result.message = QStringLiteral("Network timeout: ") + QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Error syncing categories: " + QString::fromUtf8(e.what());
        result.message = QString::fromUtf8(e.what());
    }
    result.success = false;
    result.count = 0;
    co_return result;
}

QCoro::Task<> CategorySyncService::syncCategoriesInBackground(std::optional<QString> selectedMenu)
{
    // Started detached: without the hold a close during the offline test freed the service under it.
    const AppDatabase::Use use(m_db);
    try {
        bool offline = false;
        if (isOffline)
            offline = co_await isOffline();
        if (m_db.cancelRequested())
            co_return;
        if (offline) {
            qInfo().noquote() << "📴 Offline - skipping category background sync";
            co_return;
        }
        if (!isSyncNeeded()) {
            qInfo().noquote() << "Category sync skipped - synced within last 24 hours";
            co_return;
        }
        qInfo().noquote() << "Starting background category sync...";
        const CategorySyncResult r = co_await syncCategoriesManually(false, selectedMenu);
        if (r.success)
            qInfo().noquote() << "✅ Background category sync completed: " + QString::number(r.count) +
                                     " categories updated";
        else
            qInfo().noquote() << "❌ Background category sync failed: " + r.message.value_or(QString());
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Error in background category sync: " + QString::fromUtf8(e.what());
        qWarning().noquote() << "Stack trace: " + QString::fromUtf8(typeid(e).name());
    }
}
