#pragma once
// The store's catalogue state for every screen that lists, picks or edits catalogue entries: the
// product listing with its filters and pages, the categories, units and price categories, and the
// catalogue writes. Writes are offline-first: online they go to the server; offline, or
// when the attempt meets a connection error or a time-out, the change is written to the store database
// (new entities under a temporary negative id, marked "pending") and queued for the push.

#include "core/Seam.h"
#include "catalog/CatalogWrites.h"
#include "catalog/PriceCategory.h"
#include "catalog/Product.h"
#include "catalog/ProductCategory.h"
#include "catalog/UnitModel.h"
#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QDate>
#include <QStringList>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class CatalogListing;
class CatalogCategories;
class CatalogPriceCategories;
class CatalogUnits;
class InventoryRepo;
class LowStock;
class ProductFormState;
class ProductSelection;
struct ProductEditorServices;
class AddOnSelection;
class StockUpdates;
class SyncQueueService;

class InventoryController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found in the registry")

    // The listed products as rows keyed by id (`productRows` is the same model; the notice tells the bindings
    // that read its rows): a page loaded more adds its rows, a product read again changes its row in place.
    Q_PROPERTY(KeyedRecordModel *productList READ productRowModel NOTIFY productListChanged)
    Q_PROPERTY(KeyedRecordModel *productRows READ productRowModel CONSTANT)
    // The store database's products matching `catalogueMatchesQuery` (searchCatalogue), beside the list, as
    // rows keyed by id.
    Q_PROPERTY(KeyedRecordModel *catalogueMatches READ catalogueMatchRows NOTIFY catalogueMatchesChanged)
    Q_PROPERTY(QString catalogueMatchesQuery READ catalogueMatchesQuery NOTIFY catalogueMatchesChanged)
    // The units as rows keyed by id.
    Q_PROPERTY(KeyedRecordModel *unitList READ unitRows CONSTANT)
    // The price categories as rows keyed by id (`priceCategoryRows` is the same model; the notice tells the
    // bindings that read its rows); and the menu strip's rows: the main menu (id 0), then the active ones.
    Q_PROPERTY(KeyedRecordModel *priceCategories READ priceCategoryRowModel NOTIFY priceCategoriesChanged)
    Q_PROPERTY(KeyedRecordModel *priceCategoryRows READ priceCategoryRowModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *priceMenuRows READ priceMenuRowModel CONSTANT)
    KV_READONLY_PROPERTY(bool, isCategoryLoading, setIsCategoryLoading, false)
    KV_READONLY_PROPERTY(bool, isPriceCategoryLoading, setIsPriceCategoryLoading, false)
    // The category picker's rows keyed by id: the "select a category" placeholder (id 0), then the categories.
    Q_PROPERTY(KeyedRecordModel *categoryPickerList READ categoryPickerRows NOTIFY categoryPickerListChanged)
    KV_PROPERTY_MEMBERS(QVariantList, categoryPickerList, setCategoryPickerList, {})
    // The category chips of the listing ("All" first); the rows of `categoryFilterList`.
    Q_PROPERTY(KeyedRecordModel *categoryFilterList READ categoryFilterRows CONSTANT)
    KV_PROPERTY_MEMBERS(QVariantList, categoryFilterList, setCategoryFilterList, {})
    // The categories the picker's search lets through, as rows keyed by id.
    Q_PROPERTY(KeyedRecordModel *filteredCategoryList READ filteredCategoryRows CONSTANT)
    KV_PROPERTY_MEMBERS(QVariantList, filteredCategoryList, setFilteredCategoryList, {})
    KV_READONLY_PROPERTY(QString, unitListStoreId, setUnitListStoreId, {})
    KV_READONLY_PROPERTY(int, lowStockLimit, setLowStockLimit, 5)
    // The busy overlay (loading dialog) of the operations that wait on the server.
    KV_READONLY_PROPERTY(bool, isOverlayShown, setIsOverlayShown, false)
    // Low stock.
    // Low stock: the products at or under their alert quantity, by id.
    Q_PROPERTY(KeyedRecordModel *lowStockProducts READ lowStockRows CONSTANT)
    KV_PROPERTY_MEMBERS(QVariantList, lowStockProducts, setLowStockProducts, {})
    KV_READONLY_PROPERTY(int, lowStockCount, setLowStockCount, 0)
    KV_READONLY_PROPERTY(bool, isLowStockLoading, setIsLowStockLoading, false)


public:
    static constexpr int kPageSize = 60; // the listing's page (CatalogListing::kPageSize)

    // Seams of other modules; each is optional.
    struct Hooks
    {
        // Closes this many routes (default: the navigator's pops).
        Seam<void(int)> closeRoutes{"Inventory.closeRoutes", SeamBase::Optional};
    };
    static Hooks &hooks();

    explicit InventoryController(QObject *parent = nullptr);
    ~InventoryController() override;

    // Makes the registered instance's catalogue in memory (listed products, stock map, units, product
    // cache) the stock engine's catalogue (StockCatalogue::setProvider).
    static void installStockCatalogue();

    // Loads categories, products and units (registry start hook).
    void onInit();
    void onClose();

    // The offline test (tests replace it).
    std::function<QCoro::Task<bool>()> isOffline;
    void setRepo(std::shared_ptr<InventoryRepo> repo);

    // ---- listing (forwarded to catalog/CatalogListing) -----------------------------------------
    CatalogListing &listing() const { return *m_listing; }
    KeyedRecordModel *categoryFilterRows() { return &m_categoryFilterRows; }
    KeyedRecordModel *lowStockRows() { return &m_lowStockRows; }
    KeyedRecordModel *unitRows() { return &m_unitRows; }
    // The listed products' rows, brought in step first when a change came while nothing watched them.
    KeyedRecordModel *productRowModel();
    KeyedRecordModel *priceCategoryRowModel() { return &m_priceCategoryRows; }
    KeyedRecordModel *priceMenuRowModel() { return &m_priceMenuRows; }
    KeyedRecordModel *filteredCategoryRows() { return &m_filteredCategoryRows; }
    KeyedRecordModel *catalogueMatchRows() { return &m_catalogueMatchRows; }
    KeyedRecordModel *categoryPickerRows() { return &m_categoryPickerRows; }
    QVariantList productList() const;
    const QList<Product> &products() const;
    const QList<qint64> &lastPageIds() const;
    void setProducts(QList<Product> products);
    const QHash<QString, Product> &allProductMap() const;
    QVariantList catalogueMatches() const;
    QString catalogueMatchesQuery() const;
    const QList<Product> &catalogueMatchProducts() const;
    Q_INVOKABLE void searchCatalogue(const QString &query);
    Q_INVOKABLE QString productLabel(const QString &id) const;
    Q_INVOKABLE void lookUpProducts(const QStringList &ids);

    QCoro::Task<> getProductList(bool forceUpdate = false, std::optional<int> page = std::nullopt,
                                 std::optional<qint64> productCategoryId = std::nullopt);
    QCoro::Task<> searchProductByName(QString query, bool forceUpdate = false);
    QCoro::Task<> searchByBarcode();
    QCoro::Task<std::optional<Product>> getProductFromDb(qint64 productServerId);
    QCoro::Task<QList<Product>> getProductListById(QList<qint64> ids);
    Q_INVOKABLE void loadNextPageProduct();
    Q_INVOKABLE void loadNextPageProductSearch();
    Q_INVOKABLE void clearProductList();
    Q_INVOKABLE void refreshProducts(bool forceUpdate = false);
    static QString getTotalPageKey(const QString &storeId, qint64 categoryId, std::optional<qint64> priceCategoryId);

    // ---- categories (catalog/CatalogCategories) ------------------------------------------------
    const QList<ProductCategory> &categories() const;
    CatalogCategories &categoryList() const { return *m_categoryList; }
    QCoro::Task<> getProductCategoryList(bool forceUpdate = false);
    Q_INVOKABLE void filterCategories(const QString &query);
    QCoro::Task<CatalogWriteResult> addCategory(QString name);
    QCoro::Task<CatalogWriteResult> editCategory(qint64 categoryId, QString name);
    QCoro::Task<CatalogWriteResult> deleteCategory(qint64 categoryId);

    // ---- units ---------------------------------------------------------------------------------
    QVariantList unitList() const;
    const QList<UnitModel> &unitModels() const;
    static QList<UnitModel> fallbackUnits();
    QCoro::Task<> getUnitList(bool forceRefreshFromApi = false);
    QCoro::Task<CatalogWriteResult> addNewUnit(QString unitName, QString unitFactor, QString baseUnitId,
                                               QString category);

    // ---- price categories (catalog/CatalogPriceCategories) --------------------------------------
    CatalogPriceCategories &priceCategoryList() const { return *m_priceCategoryList; }
    QVariantList priceCategories() const;
    QCoro::Task<> getAllPriceCategory(bool forceRefresh = false);
    QCoro::Task<CatalogWriteResult> addPriceCategory(QString name, QString description);
    QCoro::Task<CatalogWriteResult> editPriceCategory(PriceCategory priceCategory);
    QCoro::Task<CatalogWriteResult> deletePriceCategory(qint64 id);
    QCoro::Task<CatalogWriteResult> updatePriceCategory(qint64 id, bool active);

    // ---- products and variants (catalog/CatalogWrites) -----------------------------------------
    CatalogWrites &writes() const { return *m_writes; }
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

    // ---- stock (online; stock/StockUpdates) ----------------------------------------------------
    StockUpdates &stockUpdates() const { return *m_stockUpdates; }
    // POST "stock" with the absolute change and its direction; the server's count goes into stockMap.
    QCoro::Task<bool> updateStockValue(qint64 productId, std::optional<qint64> variantId, double change);
    // Moves the shown stock at once, then sends the change.
    QCoro::Task<bool> updateStockCount(qint64 productId, double change, std::optional<qint64> variantId = std::nullopt);
    // "pid-vid" → {wantToManageStock, stockCount, variant}: stored counts raised locally, then sent in bulk.
    // Once taken, the bulk form closes (its two routes).
    QCoro::Task<bool> addVariantStockAndCloseForm(QVariantMap changes);

    // ---- the bulk selection (products/ProductSelection), the product order and low stock -------
    ProductSelection &selection() const { return *m_selection; }
    QCoro::Task<bool> changeProductOrder(qint64 productId, qint64 position);
    QCoro::Task<> getLowStockProduct();

    // ---- the product form (producteditor/ProductFormState; QML reads it as the editor's `fields`) ------
    ProductFormState &productForm() const { return *m_form; }
    // The form and the services of this controller, for a product editor over them.
    ProductEditorServices editorServices() const;

    // QML forms of the loaders (started without waiting).
    Q_INVOKABLE void loadProducts(bool forceUpdate = false, int page = 0);
    Q_INVOKABLE void loadCategories(bool forceUpdate = false);
    Q_INVOKABLE void loadUnits(bool forceRefreshFromApi = false);
    Q_INVOKABLE void loadPriceCategories(bool forceRefresh = false);

Q_SIGNALS:
    void productListChanged();
    void catalogueMatchesChanged();
    void productLabelsChanged();
    void unitListChanged();
    void priceCategoriesChanged();

private:
    QString storeId() const;
    QCoro::Task<bool> offline();
    SyncQueueService *queue() const;
    // The full catalogue pull behind the list: forced, or only when the catalogue is stale.
    static void pullCatalogueInBackground(bool force);
    void forwardListing();
    void setCategoriesFrom(const QList<ProductCategory> &list);
    void showToast(const QString &message);

    void setProductFlag(qint64 productId, bool favorite, bool value);
    void closeRoutes(int count);
    void loadLowStock();

    std::shared_ptr<InventoryRepo> m_repo;
    // The listing's service (catalog/CatalogListing), registered with this controller.
    std::shared_ptr<CatalogListing> m_listing;
    KeyedRecordModel m_categoryFilterRows;
    KeyedRecordModel m_lowStockRows;
    KeyedRecordModel m_unitRows;
    KeyedRecordModel m_productRows;
    // The listing changed while nothing watched m_productRows: its records are read at the next look.
    bool m_productRowsStale = false;
    void syncProductRows();
    KeyedRecordModel m_priceCategoryRows;
    KeyedRecordModel m_priceMenuRows;
    KeyedRecordModel m_filteredCategoryRows;
    // The price categories' two row models again from the service.
    void showPriceCategories();
    KeyedRecordModel m_catalogueMatchRows;
    KeyedRecordModel m_categoryPickerRows;
    // The bulk selection, registered with this controller; its requests show the busy overlay.
    void useSelection();
    std::shared_ptr<ProductSelection> m_selection;
    // The product form's state, registered with this controller; its AI picture asks the store's AI.
    void useProductForm();
    void useProductImages();
    std::shared_ptr<ProductFormState> m_form;
    // The writes and master lists of catalog/, registered with this controller.
    void useCatalogWrites();
    void useMasterLists();
    std::shared_ptr<CatalogWrites> m_writes;
    std::shared_ptr<CatalogCategories> m_categoryList;
    std::shared_ptr<CatalogPriceCategories> m_priceCategoryList;
    // Stock changes (stock/StockUpdates), registered with this controller; the hooks show their effect here.
    void useStockUpdates();
    std::shared_ptr<StockUpdates> m_stockUpdates;
    // Low stock (stock/LowStock), mirrored into the low-stock properties.
    void useLowStock();
    std::shared_ptr<LowStock> m_lowStock;
    // The add-on selection (addons/AddOnSelection), registered with this controller.
    std::shared_ptr<AddOnSelection> m_addOnSelection;
    // The units' service (catalog/CatalogUnits), registered with this controller.
    CatalogUnits *unitsService() const { return m_unitList.get(); }
    std::shared_ptr<CatalogUnits> m_unitList;
};
