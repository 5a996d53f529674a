#pragma once
// The small pulls of the store's reference data into the store database: units, GST rates and price
// categories (with the add-on categories), the product categories, the add-ons and the add-on categories.

#include "core/Json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class InventoryRepo;
class LocalCategoryRepository;
class SessionManager;
class SyncAddOnsApi;

// (chunk or page, total, saved so far)
using SyncProgressFn = std::function<void(int, int, int)>;
// The selected store id, empty when none.
using SelectedStoreFn = std::function<QString()>;

struct CategorySyncResult
{
    bool success = false;
    std::optional<QString> message;
    int count = 0;
};

struct AddonSyncResult
{
    int count = 0;
};

struct AddonCategorySyncResult
{
    int count = 0;
};

class AddonCategorySyncService
{
public:
    AddonCategorySyncService(std::shared_ptr<SyncAddOnsApi> addOns, AppDatabase &database, SelectedStoreFn store);
    QCoro::Task<AddonCategorySyncResult> syncAddonCategoriesManually(SyncProgressFn onProgress = {});

private:
    std::shared_ptr<SyncAddOnsApi> m_addOns;
    AppDatabase &m_db;
    SelectedStoreFn m_store;
};

class AddonSyncService
{
public:
    static constexpr int kChunk = 50;
    AddonSyncService(std::shared_ptr<SyncAddOnsApi> addOns, AppDatabase &database, SelectedStoreFn store);
    QCoro::Task<AddonSyncResult> syncAddonsManually(SyncProgressFn onProgress = {});

private:
    std::shared_ptr<SyncAddOnsApi> m_addOns;
    AppDatabase &m_db;
    SelectedStoreFn m_store;
};

class MasterDataSyncService
{
public:
    MasterDataSyncService(AppDatabase &database, std::shared_ptr<InventoryRepo> repo,
                          AddonCategorySyncService *addonCategories);
    // Units, GST rates, price categories and add-on categories together; never fails.
    QCoro::Task<> syncMasterData(QString storeId);

private:
    QCoro::Task<> syncUnits(QString storeId);
    QCoro::Task<> syncGstRates();
    QCoro::Task<> syncPriceCategories(QString storeId);
    QCoro::Task<> syncAddonCategories();

    AppDatabase &m_db;
    std::shared_ptr<InventoryRepo> m_repo;
    AddonCategorySyncService *m_addonCategories;
};

class CategorySyncService
{
public:
    CategorySyncService(std::shared_ptr<InventoryRepo> repo, LocalCategoryRepository &categories,
                        AppDatabase &database, SelectedStoreFn store);
    QCoro::Task<CategorySyncResult> syncCategoriesManually(bool force, std::optional<QString> selectedMenu);
    QCoro::Task<> syncCategoriesInBackground(std::optional<QString> selectedMenu);
    bool isSyncNeeded();
    std::optional<QDateTime> getLastSyncTime();

    // The offline test of the background pull (tests replace it).
    std::function<QCoro::Task<bool>()> isOffline;

private:
    std::shared_ptr<InventoryRepo> m_repo;
    LocalCategoryRepository &m_categories;
    AppDatabase &m_db;
    SelectedStoreFn m_store;
};

namespace kvsync {
// The list in an answer's data: a list as it is, a map as a list of one, anything else empty; only maps
// remain. `unwrapPage` first takes a map's inner "data".
QList<Json> dataItems(const Json &data, bool unwrapPage);
} // namespace kvsync
