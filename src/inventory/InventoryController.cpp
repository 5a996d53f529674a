/*
 * Builds the catalogue services, wires them to one another and to the row models QML reads, and
 * passes the listing calls on to the listing service. The constructor creates the services; onInit
 * shares them through the registry and, when a store is selected, starts the first loads; onClose
 * takes them out again. Changes travel from a service through its signal into a row model and then
 * out as this object's own signal. The closures given to the stock engine and the unit helper look
 * their target up on each call, so they hold no controller pointer and answer with an empty result
 * when none is registered.
 */
#include "inventory/InventoryController.h"

#include "catalog/CatalogListing.h"
#include "catalog/CatalogCategories.h"
#include "catalog/CatalogUnits.h"
#include "inventory/NavigationController.h"

#include "catalog/InventoryRepo.h"
#include "catalog/ProductLookup.h"
#include "catalog/UnitHelper.h"
#include "catalog/Variants.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "core/Toast.h"
#include "core/Registry.h"
#include "db/AppDatabase.h"
#include "db/CatalogueChanges.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/ProductCategoryDao.h"
#include "db/daos/ProductDao.h"
#include "db/daos/SyncIdMappingDao.h"
#include "db/daos/UnitsDao.h"
#include "db/daos/VariantDao.h"
#include "catalog/LocalCategoryRepository.h"
#include "catalog/LocalProductRepository.h"
#include "i18n/LocalString.h"
#include "net/HttpTypes.h"
#include "net/NetworkErrors.h"
#include "net/SessionManager.h"
#include "stock/InventoryStockCatalogue.h"
#include "stock/LowStock.h"
#include "addons/AddOnSelection.h"
#include "producteditor/ProductFormState.h"
#include "products/ProductSelection.h"
#include "stock/StockUpdates.h"
#include "sync/ProductSyncService.h"
#include "sync/PullServices.h"
#include "sync/SyncQueueService.h"
#include "sync/SyncSupport.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

// Each controller is put only when its type is not registered yet, so a second call keeps the
// existing instances and the state they hold.
void modules::inventory::registerControllers()
{
    auto &registry = Registry::instance();
    if (!registry.isRegistered<InventoryController>())
        registry.put(std::make_unique<InventoryController>(), true);
    if (!registry.isRegistered<NavigationController>())
        registry.put(std::make_unique<NavigationController>(), true);
    // Repeating this is harmless to the controllers: it only installs a fresh set of closures,
    // which find the registered objects when they are called.
    InventoryController::installStockCatalogue();
}

void modules::inventory::compose(Assembly &)
{
    // A replaced catalogue empties the list and shows its first page again from the store database (a
    // pull behind the list left the screens empty).
    LocalProductRepository::hooks().catalogueReplaced = [] {
        // The hook can fire while no listing exists; then there is nothing to empty or reload, and
        // the new catalogue waits in the database.
        if (auto *l = CatalogListing::find()) {
            l->clearProductList();
            // The load runs detached, so the hook returns at once with the list already empty and
            // page 1 follows later. It passes false, so this reload does not ask for a forced
            // update.
            kvsync::startDetached(l->getProductList(false, 1), QStringLiteral("Product list after a catalogue pull"));
        }
    };
    // The controller is looked up inside the closure instead of being captured, so the provider
    // outlives any one controller and yields an empty unit list when there is none.
    UnitHelper::setStoreUnitsProvider([] {
        if (auto *c = Registry::instance().tryFind<InventoryController>())
            return c->unitModels();
        return UnitList{};
    });
}

InventoryController::Hooks &InventoryController::hooks()
{
    // A function-local static is built on first use and shared by all controllers, so a hook set
    // once holds for each of them.
    static Hooks h;
    return h;
}

// The leading "::" selects the free function; the bare name inside this class would mean the
// isOffline member that is being initialised here.
InventoryController::InventoryController(QObject *parent)
    : QObject(parent), isOffline([]() -> QCoro::Task<bool> { co_return co_await ::isOffline(); }),
      m_repo(std::make_shared<InventoryRepo>())
{
    m_unitList = std::make_shared<CatalogUnits>();
    // The writes come before the categories, price categories and stock updates because each of
    // those is built on *m_writes. In the same way the form needs the add-on selection and the
    // category list to exist, since it receives their raw pointers.
    m_writes = std::make_shared<CatalogWrites>(m_repo);
    m_categoryList = std::make_shared<CatalogCategories>(*m_writes);
    m_priceCategoryList = std::make_shared<CatalogPriceCategories>(*m_writes);
    m_stockUpdates = std::make_shared<StockUpdates>(*m_writes);
    m_lowStock = std::make_shared<LowStock>(m_repo);
    m_addOnSelection = std::make_shared<AddOnSelection>();
    m_form = std::make_shared<ProductFormState>(m_addOnSelection.get(), m_categoryList.get());
    useProductForm();
    useCatalogWrites();
    useMasterLists();
    useStockUpdates();
    useLowStock();
    // The model gets the change signal together with a reader for the current list, and "id" as
    // the field that tells one row from another. The low-stock, unit and filtered category rows
    // below are set up alike.
    m_categoryFilterRows.follow(this, &InventoryController::categoryFilterListChanged,
                                [this] { return categoryFilterList(); }, QStringLiteral("id"));
    m_lowStockRows.follow(this, &InventoryController::lowStockProductsChanged, [this] { return lowStockProducts(); },
                          QStringLiteral("id"));
    m_unitRows.follow(this, &InventoryController::unitListChanged, [this] { return unitList(); }, QStringLiteral("id"));
    showPriceCategories();
    m_filteredCategoryRows.follow(this, &InventoryController::filteredCategoryListChanged,
                                  [this] { return filteredCategoryList(); }, QStringLiteral("id"));
    // A reload asked for by the unit service goes through this controller's getUnitList, the same
    // path that loadUnits takes.
    m_unitList->setReload([this](bool forceRefreshFromApi) { return getUnitList(forceRefreshFromApi); });
    connect(m_unitList.get(), &CatalogUnits::changed, this, [this] {
        // The store id is copied before unitListChanged goes out, so a handler of that signal
        // reads the id belonging to the units it is about to show.
        setUnitListStoreId(m_unitList->storeId());
        Q_EMIT unitListChanged();
    });
    m_listing = std::make_shared<CatalogListing>();
    m_listing->setRepo(m_repo);
    forwardListing();
    // No product rows are built here. The flag makes the first productRowModel() call build them,
    // so a controller whose rows nobody reads never pays for them.
    m_productRowsStale = true;
    m_catalogueMatchRows.setRecords(catalogueMatches(), QStringLiteral("id"));
    // The selection works on both the listing and the writes, so it is created once the two exist.
    m_selection = std::make_shared<ProductSelection>(*m_listing, *m_writes);
    useSelection();
}

// A service is removed only if the registry still holds this controller's own object. If a newer
// controller has registered its services meanwhile, the pointers differ and those entries stay.
// The members keep shared ownership, so removal from the registry does not by itself destroy a
// service this controller still uses.
void InventoryController::onClose()
{
    auto &registry = Registry::instance();
    if (registry.tryFind<CatalogUnits>() == m_unitList.get())
        registry.remove<CatalogUnits>(true);
    if (registry.tryFind<CatalogPriceCategories>() == m_priceCategoryList.get())
        registry.remove<CatalogPriceCategories>(true);
    if (registry.tryFind<CatalogCategories>() == m_categoryList.get())
        registry.remove<CatalogCategories>(true);
    if (registry.tryFind<StockUpdates>() == m_stockUpdates.get())
        registry.remove<StockUpdates>(true);
    if (registry.tryFind<CatalogWrites>() == m_writes.get())
        registry.remove<CatalogWrites>(true);
    if (registry.tryFind<CatalogListing>() == m_listing.get())
        registry.remove<CatalogListing>(true);
    if (registry.tryFind<AddOnSelection>() == m_addOnSelection.get())
        registry.remove<AddOnSelection>(true);
    if (registry.tryFind<LowStock>() == m_lowStock.get())
        registry.remove<LowStock>(true);
    if (registry.tryFind<ProductFormState>() == m_form.get())
        registry.remove<ProductFormState>(true);
    if (registry.tryFind<ProductSelection>() == m_selection.get())
        registry.remove<ProductSelection>(true);
}

const QList<UnitModel> &InventoryController::unitModels() const { return m_unitList->units(); }

InventoryController::~InventoryController() = default;

void InventoryController::installStockCatalogue()
{
    // Each call reaches the instance registered then (the listing is registered with its controller).
    auto registered = [] { return Registry::instance().tryFind<InventoryController>(); };
    InventoryStockCatalogue::Access access;
    access.productList = []() -> QList<Product> & {
        static QList<Product> none;
        none.clear();
        CatalogListing *l = CatalogListing::find();
        return l ? l->editableProducts() : none;
    };
    access.productListChanged = [] {
        if (CatalogListing *l = CatalogListing::find())
            l->notifyProductsChanged();
    };
    access.setStockMapEntry = [](const QString &key, double stock) {
        if (CatalogListing *l = CatalogListing::find()) {
            // This edits a copy and hands the whole map back through the setter; changing the copy
            // alone would leave the listing untouched. Inserting an existing key replaces its
            // count: with "a" at 5, an entry of "a" and 3 leaves 3, not 8.
            QVariantMap map = l->stockMap();
            map.insert(key, stock);
            l->setStockMap(map);
        }
    };
    // The batch form copies the map and calls the setter once for the whole list, however long it
    // is. When a key occurs twice the later entry wins: ("a", 4) followed by ("a", 2) ends at 2.
    access.setStockMapEntries = [](const QList<std::pair<QString, double>> &entries) {
        if (CatalogListing *l = CatalogListing::find()) {
            QVariantMap map = l->stockMap();
            for (const auto &[key, stock] : entries)
                map.insert(key, stock);
            l->setStockMap(map);
        }
    };
    access.unitList = [registered] {
        InventoryController *c = registered();
        return c ? c->unitModels() : UnitList{};
    };
    // Empty both when there is no listing and when the id is not in its product map. A hit is
    // returned as a copy, so the caller's product stays valid after the map changes, and editing
    // it does not alter the cache.
    access.cachedProduct = [](const QString &productId) -> std::optional<Product> {
        CatalogListing *l = CatalogListing::find();
        if (!l)
            return std::nullopt;
        const QHash<QString, Product> &held = l->allProductMap();
        const auto it = held.constFind(productId);
        return it == held.constEnd() ? std::nullopt : std::optional<Product>(*it);
    };
    InventoryStockCatalogue::install(std::move(access));
}

// The listing, the writes and low stock each received the repository themselves, so all three must
// be given the new one; otherwise they would go on using the old one. The category, price category
// and stock services were built on m_writes and take no repository here.
void InventoryController::setRepo(std::shared_ptr<InventoryRepo> repo)
{
    m_repo = std::move(repo);
    m_listing->setRepo(m_repo);
    m_writes->setRepo(m_repo);
    m_lowStock->setRepo(m_repo);
}

void InventoryController::onInit()
{
    // Registered with this controller: other features read the units there.
    Registry::instance().putShared(m_unitList, true);
    Registry::instance().putShared(m_listing, true);
    Registry::instance().putShared(m_writes, true);
    Registry::instance().putShared(m_categoryList, true);
    Registry::instance().putShared(m_priceCategoryList, true);
    Registry::instance().putShared(m_stockUpdates, true);
    Registry::instance().putShared(m_addOnSelection, true);
    Registry::instance().putShared(m_lowStock, true);
    Registry::instance().putShared(m_form, true);
    Registry::instance().putShared(m_selection, true);
    // Without a selected store the services are registered all the same, but no load starts. The
    // registrations stand above this test so that other features find the services either way.
    if (storeId().isEmpty())
        return;
    loadCategories(false);
    loadProducts(false, 1);
    loadUnits(false);
}

// No selected store reads as an empty text, which is what onInit tests for.
QString InventoryController::storeId() const { return InventoryRepo::selectedStoreId().value_or(QString()); }

// The isOffline member is passed on at each call, so a replacement assigned later is used from the
// next check on.
QCoro::Task<bool> InventoryController::offline() { return InventoryRepo::offlineBy(isOffline); }

// Null until the database is initialised, so callers have to test the result before using it.
SyncQueueService *InventoryController::queue() const
{
    return DatabaseService::isDatabaseInitialized() ? DatabaseService::syncQueueService() : nullptr;
}

void InventoryController::showToast(const QString &message)
{
    if (message.isEmpty())
        return;
    ToastBus::show(message);
}

// ---- listing (forwarded to catalog/CatalogListing) ---------------------------------------------

void InventoryController::forwardListing()
{
    CatalogListing *l = m_listing.get();
    // The closure calls offline() afresh for each check, so replacing isOffline on the controller
    // also reaches the listing without wiring it again.
    l->isOffline = [this]() -> QCoro::Task<bool> { return offline(); };
    l->pullBehindList = &InventoryController::pullCatalogueInBackground;
    // The rows first: QML hears a notice before any C++ connection, so its handlers and bindings read the
    // models as they now are.
    // The billing screen's grid reads the same listing on every keystroke: the rows (every product's whole
    // map) are made only for a view or a reader of them.
    connect(l, &CatalogListing::productListChanged, this, [this] {
        m_productRowsStale = true;
        if (m_productRows.watched())
            syncProductRows();
        Q_EMIT productListChanged();
    });
    // Unlike the product rows, the match rows are refreshed on each notice, watched or not, and
    // before the signal is passed on.
    connect(l, &CatalogListing::catalogueMatchesChanged, this, [this] {
        m_catalogueMatchRows.setRecords(catalogueMatches(), QStringLiteral("id"));
        Q_EMIT catalogueMatchesChanged();
    });
    connect(l, &CatalogListing::productLabelsChanged, this, &InventoryController::productLabelsChanged);
}

QVariantList InventoryController::productList() const { return m_listing->productList(); }

void InventoryController::syncProductRows()
{
    // The flag is cleared before the records are set, so a productRowModel() call made while the
    // rows are changing returns the model instead of starting a second refresh.
    m_productRowsStale = false;
    m_productRows.setRecords(productList(), QStringLiteral("id"));
}

// The same model object is returned each time and only its rows change, so a view can keep the
// pointer. A reader arriving after unwatched changes triggers a single refresh here, however many
// notices came before.
KeyedRecordModel *InventoryController::productRowModel()
{
    if (m_productRowsStale)
        syncProductRows();
    return &m_productRows;
}
const QList<Product> &InventoryController::products() const { return m_listing->products(); }
const QList<qint64> &InventoryController::lastPageIds() const { return m_listing->lastPageIds(); }
void InventoryController::setProducts(QList<Product> products) { m_listing->setProducts(std::move(products)); }
const QHash<QString, Product> &InventoryController::allProductMap() const { return m_listing->allProductMap(); }
QVariantList InventoryController::catalogueMatches() const { return m_listing->catalogueMatches(); }
QString InventoryController::catalogueMatchesQuery() const { return m_listing->catalogueMatchesQuery(); }
const QList<Product> &InventoryController::catalogueMatchProducts() const { return m_listing->catalogueMatchProducts(); }
void InventoryController::searchCatalogue(const QString &query) { m_listing->searchCatalogue(query); }
QString InventoryController::productLabel(const QString &id) const { return m_listing->productLabel(id); }
void InventoryController::lookUpProducts(const QStringList &ids) { m_listing->lookUpProducts(ids); }

QCoro::Task<> InventoryController::getProductList(bool forceUpdate, std::optional<int> page,
                                                  std::optional<qint64> productCategoryId)
{
    return m_listing->getProductList(forceUpdate, page, productCategoryId);
}

QCoro::Task<> InventoryController::searchProductByName(QString query, bool forceUpdate)
{
    return m_listing->searchProductByName(std::move(query), forceUpdate);
}

QCoro::Task<> InventoryController::searchByBarcode() { return m_listing->searchByBarcode(); }

QCoro::Task<std::optional<Product>> InventoryController::getProductFromDb(qint64 productServerId)
{
    // This read goes to the product lookup and not through m_listing, unlike the calls around it.
    return ProductLookup::fromStore(productServerId);
}

QCoro::Task<QList<Product>> InventoryController::getProductListById(QList<qint64> ids)
{
    return m_listing->getProductListById(std::move(ids));
}

void InventoryController::loadNextPageProduct() { m_listing->loadNextPageProduct(); }
void InventoryController::loadNextPageProductSearch() { m_listing->loadNextPageProductSearch(); }
void InventoryController::clearProductList() { m_listing->clearProductList(); }
void InventoryController::refreshProducts(bool forceUpdate) { m_listing->refreshProducts(forceUpdate); }

QString InventoryController::getTotalPageKey(const QString &storeId, qint64 categoryId,
                                             std::optional<qint64> priceCategoryId)
{
    return CatalogListing::getTotalPageKey(storeId, categoryId, priceCategoryId);
}

// The pull is silently skipped when the database is not initialised, when the sync service cannot
// be had, or when a pull is already running. The last applies to forced requests too: they are
// dropped, not queued behind the running one.
void InventoryController::pullCatalogueInBackground(bool force)
{
    if (!DatabaseService::isDatabaseInitialized())
        return;
    ProductSyncService *pull = nullptr;
    try {
        pull = &DatabaseService::productSyncService();
    } catch (const std::exception &) {
        return; // no sync services yet
    }
    if (pull->isRunning())
        return;
    if (!force) {
        kvsync::startDetached(pull->syncProductsInBackground(), QStringLiteral("Background catalogue pull"));
        return;
    }
    // The service is passed as an argument and not captured, because a coroutine keeps its
    // parameters in its own frame, while captures live in the lambda object, a temporary that is
    // gone once this statement ends. Capturing it would leave the code after co_await reading a
    // destroyed object.
    kvsync::startDetached(
        [](ProductSyncService *service) -> QCoro::Task<> {
            // Nobody waits for this task, so a failed result is only written to the log and the
            // list keeps what it shows.
            const SyncResult r = co_await service->syncProductsManually(true);
            if (!r.success)
                qWarning().noquote() << "❌ Catalogue pull after a forced list load failed: " + r.message.value_or(QString());
        }(pull),
        QStringLiteral("Catalogue pull after a forced list load"));
}

// ---- QML forms ------------------------------------------------------------------------------------

void InventoryController::loadProducts(bool forceUpdate, int page)
{
    // Zero or a negative page becomes "no page given": loadProducts(false, 0) passes nullopt,
    // while loadProducts(false, 3) asks for page 3.
    kvsync::startDetached(getProductList(forceUpdate, page > 0 ? std::optional<int>(page) : std::nullopt),
                        QStringLiteral("Product list"));
}

void InventoryController::loadCategories(bool forceUpdate)
{
    kvsync::startDetached(getProductCategoryList(forceUpdate), QStringLiteral("Category list"));
}

void InventoryController::loadUnits(bool forceRefreshFromApi)
{
    kvsync::startDetached(getUnitList(forceRefreshFromApi), QStringLiteral("Unit list"));
}

void InventoryController::loadPriceCategories(bool forceRefresh)
{
    // onInit starts the category, product and unit loads but not this one, so a screen that needs
    // price categories has to ask for them.
    kvsync::startDetached(getAllPriceCategory(forceRefresh), QStringLiteral("Price categories"));
}
