#pragma once
// The store's catalogue state for every screen that lists, picks or edits catalogue entries: the
// product listing with its filters and pages, the categories, units, price categories and restaurant
// tables, and the catalogue writes. Writes are offline-first: online they go to the server; offline, or
// when the attempt meets a connection error or a time-out, the change is written to the store database
// (new entities under a temporary negative id, marked "pending") and queued for the push.

#include "core/Seam.h"
#include "catalog/BulkTableResponse.h"
#include "catalog/PriceCategory.h"
#include "catalog/Product.h"
#include "catalog/ProductCategory.h"
#include "catalog/UnitModel.h"
#include "core/Json.h"
#include "core/Property.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class InventoryRepo;
class SyncQueueService;

// Result of an offline-first write.
struct CatalogWriteResult
{
    bool ok = false;
    bool queued = false; // saved locally and queued for the push
    QString message;
    std::optional<qint64> id; // server id, or the temporary id when queued
};

class InventoryController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found in the registry")

    Q_PROPERTY(QVariantList productList READ productList NOTIFY productListChanged)
    Q_PROPERTY(QVariantList localSearchResults READ localSearchResults NOTIFY localSearchResultsChanged)
    Q_PROPERTY(QVariantList unitList READ unitList NOTIFY unitListChanged)
    Q_PROPERTY(QVariantList priceCategories READ priceCategories NOTIFY priceCategoriesChanged)
    Q_PROPERTY(QVariantList tables READ tables NOTIFY tablesChanged)
    KV_READONLY_PROPERTY(int, currentPage, setCurrentPage, 1)
    KV_READONLY_PROPERTY(int, totalPages, setTotalPages, 1)
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(bool, isLoadingMore, setIsLoadingMore, false)
    KV_READONLY_PROPERTY(bool, isCategoryLoading, setIsCategoryLoading, false)
    KV_READONLY_PROPERTY(bool, isPriceCategoryLoading, setIsPriceCategoryLoading, false)
    KV_READONLY_PROPERTY(bool, isTablesLoading, setIsTablesLoading, false)
    KV_PROPERTY(qint64, selectedCategoryId, setSelectedCategoryId, 0)
    KV_PROPERTY(int, selectedMenu, setSelectedMenu, 0)
    KV_PROPERTY(QString, searchQuery, setSearchQuery, {})
    KV_PROPERTY(QString, barcodeQuery, setBarcodeQuery, {})
    KV_PROPERTY(QString, categorySearchQuery, setCategorySearchQuery, {})
    KV_READONLY_PROPERTY(QVariantList, categoryPickerList, setCategoryPickerList, {})
    KV_READONLY_PROPERTY(QVariantList, categoryFilterList, setCategoryFilterList, {})
    KV_READONLY_PROPERTY(QVariantList, filteredCategoryList, setFilteredCategoryList, {})
    KV_READONLY_PROPERTY(QVariantMap, stockMap, setStockMap, {})
    KV_READONLY_PROPERTY(QString, unitListStoreId, setUnitListStoreId, {})
    KV_PROPERTY(QVariant, selectedTableCategoryId, setSelectedTableCategoryId, {})
    KV_PROPERTY(int, selectedStaffId, setSelectedStaffId, 0)
    KV_READONLY_PROPERTY(bool, isMergeMode, setIsMergeMode, false)
    KV_READONLY_PROPERTY(QVariantList, mergeSelectedTableIds, setMergeSelectedTableIds, {})
    KV_READONLY_PROPERTY(QVariant, mainMergeTableId, setMainMergeTableId, {})
    KV_PROPERTY(QVariant, failedSyncOperationId, setFailedSyncOperationId, {})
    KV_PROPERTY(QVariantList, selectedAddOns, setSelectedAddOns, {})
    KV_PROPERTY(QVariantList, selectedAddOnIds, setSelectedAddOnIds, {})
    KV_READONLY_PROPERTY(int, lowStockLimit, setLowStockLimit, 5)

public:
    static constexpr int kPageSize = 60;

    // Seams of other modules; each is optional.
    struct Hooks
    {
        Seam<void(const QString &asset, double volume)> playSound{"Inventory.playSound"};
        // The store's table-ordering switch, set on the device only.
        Seam<void(bool)> setTableOrdering{"Inventory.setTableOrdering"};
    };
    static Hooks &hooks();

    explicit InventoryController(QObject *parent = nullptr);
    ~InventoryController() override;

    // Loads categories, products and units (registry start hook).
    void onInit();

    // The offline test (tests replace it).
    std::function<QCoro::Task<bool>()> isOffline;
    void setRepo(std::shared_ptr<InventoryRepo> repo);

    // ---- listing -------------------------------------------------------------------------------
    QVariantList productList() const;
    const QList<Product> &products() const { return m_products; }
    // For modules that change listed products in place (stock): replace, then observers are told.
    void setProducts(QList<Product> products);
    const QHash<QString, Product> &allProductMap() const { return m_allProducts; }
    QVariantList localSearchResults() const;

    QCoro::Task<> getProductList(bool forceUpdate = false, std::optional<int> page = std::nullopt,
                                 std::optional<qint64> productCategoryId = std::nullopt);
    QCoro::Task<> searchProductByName(QString query, bool forceUpdate = false);
    QCoro::Task<> searchByBarcode();
    QCoro::Task<std::optional<Product>> getProductFromDb(qint64 productServerId);
    QCoro::Task<QList<Product>> getProductListById(QList<qint64> ids);
    Q_INVOKABLE void loadNextPageProduct();
    Q_INVOKABLE void loadNextPageProductSearch();
    Q_INVOKABLE void clearProductList();
    Q_INVOKABLE void filterProductsLocally();
    Q_INVOKABLE void refreshProducts(bool forceUpdate = false);
    static QString getTotalPageKey(const QString &storeId, qint64 categoryId, std::optional<qint64> priceCategoryId);
    // Back to the start of the listing after a full pull, then page 1 and the categories again.
    QCoro::Task<> resetAfterFullSync();

    // ---- categories ----------------------------------------------------------------------------
    const QList<ProductCategory> &categories() const { return m_categories; }
    QCoro::Task<> getProductCategoryList(bool forceUpdate = false);
    Q_INVOKABLE void filterCategories(const QString &query);
    QCoro::Task<CatalogWriteResult> addCategory(QString name);
    QCoro::Task<CatalogWriteResult> editCategory(qint64 categoryId, QString name);
    QCoro::Task<CatalogWriteResult> deleteCategory(qint64 categoryId);

    // ---- units ---------------------------------------------------------------------------------
    QVariantList unitList() const;
    const QList<UnitModel> &unitModels() const { return m_units; }
    static QList<UnitModel> fallbackUnits();
    QCoro::Task<> getUnitList(bool forceRefreshFromApi = false);
    QCoro::Task<CatalogWriteResult> addNewUnit(QString unitName, QString unitFactor, QString baseUnitId,
                                               QString category);

    // ---- price categories ----------------------------------------------------------------------
    QVariantList priceCategories() const;
    QCoro::Task<> getAllPriceCategory(bool forceRefresh = false);
    QCoro::Task<CatalogWriteResult> addPriceCategory(QString name, QString description);
    QCoro::Task<CatalogWriteResult> editPriceCategory(PriceCategory priceCategory);
    QCoro::Task<CatalogWriteResult> deletePriceCategory(qint64 id);
    QCoro::Task<CatalogWriteResult> updatePriceCategory(qint64 id, bool active);

    // ---- products and variants -----------------------------------------------------------------
    // `body`: the product's add JSON (variants, addons, category, unit, stock...); `imagePath`: a picked
    // main image file, or empty.
    QCoro::Task<CatalogWriteResult> addProduct(Json body, QString imagePath = {});
    QCoro::Task<CatalogWriteResult> editProduct(qint64 productId, Json body, QString imagePath = {});
    QCoro::Task<CatalogWriteResult> deleteProduct(qint64 productId);
    QCoro::Task<CatalogWriteResult> changeFavorite(bool isFavorite, Product product);
    QCoro::Task<CatalogWriteResult> updateStockStatus(bool isOutOfStock, qint64 productId);
    QCoro::Task<CatalogWriteResult> addVariant(Json body);
    QCoro::Task<CatalogWriteResult> editVariant(qint64 variantId, Json body);
    QCoro::Task<CatalogWriteResult> deleteVariant(qint64 variantId);
    // A queued product payload made readable again: image path, gallery and add-on lists normalised.
    Product setInitialValueFromSyncPayload(const Json &payload);
    void clearFailedSyncOperationOnSuccess();

    // ---- restaurant tables ---------------------------------------------------------------------
    QVariantList tables() const;
    const QList<BulkTables> &tableRecords() const { return m_tables; }
    // Completes when the request is under way; the reply is handled when it arrives.
    QCoro::Task<> getStoreTables(bool fromTableScreen = false, std::optional<QString> tableCategoryId = std::nullopt);
    std::optional<BulkTables> findTableById(std::optional<qint64> id) const;
    Q_INVOKABLE QVariant findTable(const QVariant &id) const;
    Q_INVOKABLE void startMergeSelection();
    Q_INVOKABLE void cancelMergeSelection();
    // Empty on success, else the refusal shown to the user.
    QString toggleTableForMerge(const BulkTables &table);
    Q_INVOKABLE void setMainMergeTable(qint64 id);
    bool canSubmitMergeSelection() const;
    QList<BulkTables> selectedMergeTables() const;

    // QML forms of the loaders (started without waiting).
    Q_INVOKABLE void loadProducts(bool forceUpdate = false, int page = 0);
    Q_INVOKABLE void loadCategories(bool forceUpdate = false);
    Q_INVOKABLE void loadUnits(bool forceRefreshFromApi = false);
    Q_INVOKABLE void loadPriceCategories(bool forceRefresh = false);
    Q_INVOKABLE void loadTables(bool fromTableScreen = false, const QVariant &tableCategoryId = {});

Q_SIGNALS:
    void productListChanged();
    void localSearchResultsChanged();
    void unitListChanged();
    void priceCategoriesChanged();
    void tablesChanged();
    void toast(const QString &message);

private:
    QString storeId() const;
    QCoro::Task<bool> offline();
    // Whether a catalogue write takes the offline path (no database: never; a temporary id: always).
    QCoro::Task<bool> writeGoesOffline(std::optional<qint64> id = std::nullopt);
    SyncQueueService *queue() const;
    void mergePage(const QList<Product> &page, bool replace);
    void setCategoriesFrom(const QList<ProductCategory> &list);
    void updateStockMap(const QList<Product> &list);
    void showToast(const QString &message);
    void enqueue(const QString &entityType, const Json &payload, const QString &type,
                 std::optional<qint64> localEntityId, std::optional<qint64> tempServerId);
    QCoro::Task<> handleTablesReply(QCoro::Task<BulkTableResponse> request, bool fromTableScreen, bool allCategories);

    std::shared_ptr<InventoryRepo> m_repo;
    QList<Product> m_products;
    QList<Product> m_localSearch;
    QHash<QString, Product> m_allProducts;
    QList<ProductCategory> m_categories;
    QList<UnitModel> m_units;
    QList<PriceCategory> m_priceCategories;
    QList<BulkTables> m_tables;
};
