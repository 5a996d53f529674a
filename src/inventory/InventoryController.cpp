#include "inventory/InventoryController.h"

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
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/ProductCategoryDao.h"
#include "db/daos/ProductDao.h"
#include "db/daos/SyncIdMappingDao.h"
#include "db/daos/UnitsDao.h"
#include "db/daos/VariantDao.h"
#include "db/repositories/LocalCategoryRepository.h"
#include "db/repositories/LocalProductRepository.h"
#include "i18n/LocalString.h"
#include "net/HttpTypes.h"
#include "net/NetworkErrors.h"
#include "net/SessionManager.h"
#include "stock/InventoryStockCatalogue.h"
#include "stock/LowStock.h"
#include "stock/StockUpdates.h"
#include "sync/ProductSyncService.h"
#include "sync/PullServices.h"
#include "sync/SyncQueueService.h"
#include "sync/SyncSupport.h"
#include "tables/TableService.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace {

// A product as the screens read it: its record with the two marks the card shows and toggles in place
// (the record's own writer leaves them out).
QVariant listed(const Product &p)
{
    Json j = p.toJson();
    j["isOutOfStock"] = p.isOutOfStock.value_or(false);
    j["isFavorite"] = p.isFavorite.value_or(false);
    return json::toVariant(j);
}

} // namespace

void modules::inventory::registerControllers()
{
    auto &registry = Registry::instance();
    TableService::instance(); // before the controller, which shows its tables
    if (!registry.isRegistered<InventoryController>())
        registry.put(std::make_unique<InventoryController>(), true);
    if (!registry.isRegistered<NavigationController>())
        registry.put(std::make_unique<NavigationController>(), true);
    InventoryController::installStockCatalogue();
}

void modules::inventory::compose(Assembly &)
{
    // A replaced catalogue empties the list and shows its first page again from the store database (a
    // pull behind the list left the screens empty).
    LocalProductRepository::hooks().catalogueReplaced = [] {
        if (auto *c = Registry::instance().tryFind<InventoryController>()) {
            c->clearProductList();
            kvsync::startDetached(c->getProductList(false, 1), QStringLiteral("Product list after a catalogue pull"));
        }
    };
    UnitHelper::setStoreUnitsProvider([] {
        if (auto *c = Registry::instance().tryFind<InventoryController>())
            return c->unitModels();
        return UnitList{};
    });
}

InventoryController::Hooks &InventoryController::hooks()
{
    static Hooks h;
    return h;
}

InventoryController::InventoryController(QObject *parent)
    : QObject(parent), isOffline([]() -> QCoro::Task<bool> { co_return co_await ::isOffline(); }),
      m_repo(std::make_shared<InventoryRepo>())
{
    m_unitList = std::make_shared<CatalogUnits>();
    m_writes = std::make_shared<CatalogWrites>(m_repo);
    m_categoryList = std::make_shared<CatalogCategories>(*m_writes);
    m_priceCategoryList = std::make_shared<CatalogPriceCategories>(*m_writes);
    m_stockUpdates = std::make_shared<StockUpdates>(*m_writes);
    m_lowStock = std::make_shared<LowStock>(m_repo);
    useCatalogWrites();
    useMasterLists();
    useStockUpdates();
    useLowStock();
    connect(m_unitList.get(), &CatalogUnits::changed, this, [this] {
        setUnitListStoreId(m_unitList->storeId());
        Q_EMIT unitListChanged();
    });
    followCatalogueChanges();
    useTableService();
}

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
}

const QList<UnitModel> &InventoryController::unitModels() const { return m_unitList->units(); }

void InventoryController::followCatalogueChanges()
{
    // The records held here (searches show them without a read) follow every write to the catalogue.
    CatalogueChanges &changes = CatalogueChanges::instance();
    connect(&changes, &CatalogueChanges::changed, this, [this](const QList<qint64> &ids) {
        QList<qint64> held;
        for (qint64 id : ids)
            if (m_allProducts.contains(QString::number(id)))
                held << id;
        if (!held.isEmpty())
            kvsync::startDetached(refreshHeldRecords(held), QStringLiteral("Held records"));
    }, Qt::QueuedConnection);
    connect(&changes, &CatalogueChanges::catalogueReplaced, this, [this] {
        QList<qint64> held;
        for (auto it = m_allProducts.cbegin(); it != m_allProducts.cend(); ++it)
            held << it.key().toLongLong();
        if (!held.isEmpty())
            kvsync::startDetached(refreshHeldRecords(held), QStringLiteral("Held records"));
    }, Qt::QueuedConnection);
}

QCoro::Task<> InventoryController::refreshHeldRecords(QList<qint64> ids)
{
    QList<Product> found;
    try {
        if (DatabaseService::isDatabaseInitialized())
            found = co_await DatabaseService::localProductRepository().getProductsByServerIds(ids);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ held product records not read again: " + QString::fromUtf8(e.what());
    }
    // Unread or gone: not shown from memory again.
    QSet<qint64> read;
    for (const Product &p : std::as_const(found))
        if (p.id) {
            read.insert(*p.id);
            if (auto it = m_allProducts.find(QString::number(*p.id)); it != m_allProducts.end())
                *it = p;
        }
    for (qint64 id : std::as_const(ids))
        if (!read.contains(id))
            m_allProducts.remove(QString::number(id));
    Q_EMIT productLabelsChanged();
}

InventoryController::~InventoryController() = default;

void InventoryController::installStockCatalogue()
{
    // Each call reaches the instance registered then.
    auto registered = [] { return Registry::instance().tryFind<InventoryController>(); };
    InventoryStockCatalogue::Access access;
    access.productList = [registered]() -> QList<Product> & {
        static QList<Product> none;
        none.clear();
        InventoryController *c = registered();
        return c ? c->m_products : none;
    };
    access.productListChanged = [registered] {
        if (InventoryController *c = registered())
            Q_EMIT c->productListChanged();
    };
    access.setStockMapEntry = [registered](const QString &key, double stock) {
        if (InventoryController *c = registered()) {
            QVariantMap map = c->stockMap();
            map.insert(key, stock);
            c->setStockMap(map);
        }
    };
    access.unitList = [registered] {
        InventoryController *c = registered();
        return c ? c->unitModels() : UnitList{};
    };
    access.cachedProduct = [registered](const QString &productId) -> std::optional<Product> {
        InventoryController *c = registered();
        if (!c)
            return std::nullopt;
        const auto it = c->m_allProducts.constFind(productId);
        return it == c->m_allProducts.constEnd() ? std::nullopt : std::optional<Product>(*it);
    };
    InventoryStockCatalogue::install(std::move(access));
}

void InventoryController::setRepo(std::shared_ptr<InventoryRepo> repo)
{
    m_repo = std::move(repo);
    m_writes->setRepo(m_repo);
    m_lowStock->setRepo(m_repo);
}

void InventoryController::onInit()
{
    // Registered with this controller: other features read the units there.
    Registry::instance().putShared(m_unitList, true);
    Registry::instance().putShared(m_writes, true);
    Registry::instance().putShared(m_categoryList, true);
    Registry::instance().putShared(m_priceCategoryList, true);
    Registry::instance().putShared(m_stockUpdates, true);
    if (storeId().isEmpty())
        return;
    loadCategories(false);
    loadProducts(false, 1);
    loadUnits(false);
}

QString InventoryController::storeId() const { return InventoryRepo::selectedStoreId().value_or(QString()); }

QCoro::Task<bool> InventoryController::offline()
{
    if (!isOffline)
        co_return false;
    try {
        co_return co_await isOffline();
    } catch (const std::exception &) {
        co_return false;
    }
}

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

// ---- listing -------------------------------------------------------------------------------------

QVariantList InventoryController::productList() const
{
    QVariantList out;
    out.reserve(m_products.size());
    for (const Product &p : m_products)
        out.append(listed(p));
    return out;
}

QVariantList InventoryController::localSearchResults() const
{
    QVariantList out;
    for (const Product &p : m_localSearch)
        out.append(listed(p));
    return out;
}

QVariantList InventoryController::catalogueMatches() const
{
    QVariantList out;
    out.reserve(m_catalogueMatches.size());
    for (const Product &p : m_catalogueMatches)
        out.append(listed(p));
    return out;
}

void InventoryController::searchCatalogue(const QString &query)
{
    kvsync::startDetached(findInCatalogue(query.trimmed(), ++m_catalogueSearch), QStringLiteral("Catalogue search"));
}

QCoro::Task<> InventoryController::findInCatalogue(QString query, quint64 ticket)
{
    QList<Product> hits;
    const QString store = storeId();
    try {
        if (!query.isEmpty() && !store.isEmpty() && DatabaseService::isDatabaseInitialized())
            hits = co_await DatabaseService::localProductRepository().searchProducts(std::nullopt, query, store);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ catalogue search failed: " + QString::fromUtf8(e.what());
    }
    for (const Product &p : hits)
        if (p.id)
            m_allProducts.insert(QString::number(*p.id), p);
    if (ticket != m_catalogueSearch)
        co_return;
    m_catalogueMatches = std::move(hits);
    m_catalogueMatchesQuery = query;
    Q_EMIT catalogueMatchesChanged();
}

QString InventoryController::productLabel(const QString &id) const
{
    const auto it = m_allProducts.constFind(id);
    return it == m_allProducts.cend() ? QString() : it->name.value_or(QString());
}

void InventoryController::lookUpProducts(const QStringList &ids)
{
    QList<qint64> wanted;
    for (const QString &id : ids) {
        bool ok = false;
        const qint64 n = id.toLongLong(&ok);
        if (ok && !m_allProducts.contains(id))
            wanted.append(n);
    }
    if (!wanted.isEmpty())
        kvsync::startDetached(readProducts(wanted), QStringLiteral("Product names"));
}

QCoro::Task<> InventoryController::readProducts(QList<qint64> ids)
{
    QList<Product> found;
    try {
        if (DatabaseService::isDatabaseInitialized())
            found = co_await DatabaseService::localProductRepository().getProductsByServerIds(ids);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ product names not read: " + QString::fromUtf8(e.what());
    }
    for (const Product &p : found)
        if (p.id)
            m_allProducts.insert(QString::number(*p.id), p);
    if (!found.isEmpty())
        Q_EMIT productLabelsChanged();
}

void InventoryController::setProducts(QList<Product> products)
{
    m_products = std::move(products);
    Q_EMIT productListChanged();
}

QString InventoryController::getTotalPageKey(const QString &storeId, qint64 categoryId,
                                             std::optional<qint64> priceCategoryId)
{
    return QStringLiteral("product_totalPage_") + storeId + QStringLiteral("_cat") + QString::number(categoryId) +
           QStringLiteral("_priceCat") + QString::number(priceCategoryId.value_or(0));
}

void InventoryController::updateStockMap(const QList<Product> &list)
{
    QVariantMap map = stockMap();
    for (const Product &p : list) {
        if (!p.id)
            continue;
        const QString key = QString::number(*p.id);
        const Json j = p.toJson();
        if (j.contains("currentStockCount") && j["currentStockCount"].is_number())
            map.insert(key, j["currentStockCount"].get<double>());
        for (const Variants &v : p.variantsValue()) {
            const Json vj = v.toJson();
            if (v.id && vj.contains("currentStockCount") && vj["currentStockCount"].is_number())
                map.insert(key + QLatin1Char('-') + QString::number(*v.id), vj["currentStockCount"].get<double>());
        }
    }
    setStockMap(map);
}

void InventoryController::mergePage(const QList<Product> &page, bool replace)
{
    m_lastPageIds.clear();
    for (const Product &p : page)
        if (p.id)
            m_lastPageIds.append(*p.id);
    if (replace) {
        m_products = page;
    } else {
        for (const Product &p : page) {
            auto it = std::find_if(m_products.begin(), m_products.end(),
                                   [&](const Product &x) { return x.id && p.id && *x.id == *p.id; });
            if (it != m_products.end())
                *it = p;
            else
                m_products.append(p);
        }
    }
    std::stable_sort(m_products.begin(), m_products.end(), [](const Product &a, const Product &b) {
        const bool fa = a.isFavorite.value_or(false), fb = b.isFavorite.value_or(false);
        if (fa != fb)
            return fa;
        return a.name.value_or(QString()).compare(b.name.value_or(QString()), Qt::CaseInsensitive) < 0;
    });
    for (const Product &p : page)
        if (p.id)
            m_allProducts.insert(QString::number(*p.id), p);
    updateStockMap(page);
    Q_EMIT productListChanged();
}

QCoro::Task<> InventoryController::getProductList(bool forceUpdate, std::optional<int> page,
                                                  std::optional<qint64> productCategoryId)
{
    if (!searchQuery().trimmed().isEmpty()) {
        // A search asked for from page 1 replaces the list (a list paged on before would take it as a next page).
        if (page)
            setCurrentPage(*page);
        co_await searchProductByName(searchQuery().trimmed());
        co_return;
    }
    if (forceUpdate) {
        m_products.clear();
        setCurrentPage(1);
        Q_EMIT productListChanged();
    }
    if (page)
        setCurrentPage(*page);
    const int pageNo = currentPage();
    const qint64 category = productCategoryId.value_or(selectedCategoryId());
    const std::optional<qint64> priceCategory = selectedMenu() ? std::optional<qint64>(selectedMenu()) : std::nullopt;
    const QString store = storeId();
    if (store.isEmpty())
        co_return;
    try {
        QList<Product> local;
        if (!forceUpdate && DatabaseService::isDatabaseInitialized()) {
            local = co_await DatabaseService::localProductRepository().getProductsByCategory(
                category, pageNo, kPageSize, priceCategory, store);
        }
        if (!local.isEmpty()) {
            const qint64 count =
                DatabaseService::localProductRepository().getProductCount(category, priceCategory, store);
            setTotalPages(std::max<int>(1, int(std::ceil(double(count) / kPageSize))));
            mergePage(local, pageNo == 1);
            setIsLoadingMore(false);
            // A stale catalogue (24 hours after the last completed pull) is pulled behind the list.
            if (pageNo == 1 && !(co_await offline()))
                pullCatalogueInBackground(false);
            co_return;
        }
        if (co_await offline()) {
            setIsLoadingMore(false);
            co_return;
        }
        if (pageNo == 1)
            setIsLoading(true);
        else
            setIsLoadingMore(true);
        ProductListOptions options;
        options.productCategoryId = QString::number(category);
        options.selectedMenu = selectedMenu();
        options.isForce = forceUpdate;
        const ProductResponse r = co_await m_repo->getProductList(store, pageNo, kPageSize, options);
        setIsLoading(false);
        setIsLoadingMore(false);
        // A forced load of page 1 also pulls the whole catalogue into the store database.
        if (forceUpdate && pageNo == 1)
            pullCatalogueInBackground(true);
        if (r.cancelled)
            co_return;
        if (!r.ok() || !r.data) {
            qWarning().noquote() << "❌ Product list failed: " + r.message.value_or(QString());
            co_return;
        }
        const QList<Product> items = r.data->data.value_or(QList<Product>{});
        setTotalPages(std::max<int>(1, int(r.data->totalPages.value_or(1))));
        if (items.isEmpty() && pageNo > 1) {
            setCurrentPage(pageNo - 1);
            co_return;
        }
        mergePage(items, pageNo == 1);
        if (DatabaseService::isDatabaseInitialized() && !items.isEmpty()) {
            try {
                DatabaseService::localProductRepository().saveProductsBatch(items, store);
            } catch (const std::exception &e) {
                qWarning().noquote() << "⚠️ Saving the product page failed: " + QString::fromUtf8(e.what());
            }
        }
    } catch (const std::exception &e) {
        setIsLoading(false);
        setIsLoadingMore(false);
        qWarning().noquote() << "❌ getProductList error: " + QString::fromUtf8(e.what());
    }
}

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
    kvsync::startDetached(
        [](ProductSyncService *service) -> QCoro::Task<> {
            const SyncResult r = co_await service->syncProductsManually(true);
            if (!r.success)
                qWarning().noquote() << "❌ Catalogue pull after a forced list load failed: " + r.message.value_or(QString());
        }(pull),
        QStringLiteral("Catalogue pull after a forced list load"));
}

QCoro::Task<> InventoryController::searchProductByName(QString query, bool forceUpdate)
{
    const QString store = storeId();
    if (store.isEmpty())
        co_return;
    try {
        const std::optional<qint64> category =
            selectedCategoryId() ? std::optional<qint64>(selectedCategoryId()) : std::nullopt;
        QList<Product> hits;
        if (DatabaseService::isDatabaseInitialized())
            hits = co_await DatabaseService::localProductRepository().searchProducts(category, query, store);
        if (!hits.isEmpty() && !forceUpdate) {
            setTotalPages(1);
            mergePage(hits, currentPage() == 1);
            co_return;
        }
        if (co_await offline())
            co_return;
        if (currentPage() == 1)
            setIsLoading(true);
        ProductListOptions options;
        options.keyWord = query;
        options.selectedMenu = selectedMenu();
        options.productCategoryId = QString::number(selectedCategoryId());
        if (!barcodeQuery().isEmpty())
            options.barcode = barcodeQuery();
        const ProductResponse r = co_await m_repo->getProductList(store, currentPage(), kPageSize, options);
        setIsLoading(false);
        if (r.cancelled || !r.ok() || !r.data)
            co_return;
        const QList<Product> items = r.data->data.value_or(QList<Product>{});
        setTotalPages(std::max<int>(1, int(r.data->totalPages.value_or(1))));
        mergePage(items, currentPage() == 1);
        if (DatabaseService::isDatabaseInitialized() && !items.isEmpty())
            DatabaseService::localProductRepository().saveProductsBatch(items, store);
    } catch (const std::exception &e) {
        setIsLoading(false);
        qWarning().noquote() << "❌ searchProductByName error: " + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> InventoryController::searchByBarcode()
{
    try {
        setCurrentPage(1);
        setIsLoading(true);
        QList<Product> hits;
        if (DatabaseService::isDatabaseInitialized()) {
            const std::optional<qint64> category =
                selectedCategoryId() ? std::optional<qint64>(selectedCategoryId()) : std::nullopt;
            hits = co_await DatabaseService::localProductRepository().searchProductsByBarcode(category, barcodeQuery(),
                                                                                              storeId());
        }
        m_allProducts.clear();
        mergePage(hits, true);
        setBarcodeQuery(QString());
        setIsLoading(false);
    } catch (const std::exception &e) {
        setIsLoading(false);
        setIsLoadingMore(false);
        qWarning().noquote() << "❌ searchByBarcode error: " + QString::fromUtf8(e.what());
    }
}

QCoro::Task<std::optional<Product>> InventoryController::getProductFromDb(qint64 productServerId)
{
    return ProductLookup::fromStore(productServerId);
}

QCoro::Task<QList<Product>> InventoryController::getProductListById(QList<qint64> ids)
{
    QList<Product> found;
    QList<qint64> missing = ids;
    try {
        if (DatabaseService::isDatabaseInitialized())
            found = co_await DatabaseService::localProductRepository().getProductsByServerIds(ids);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ getProductListById local read failed: " + QString::fromUtf8(e.what());
    }
    for (const Product &p : found)
        if (p.id)
            missing.removeAll(*p.id);
    for (qint64 id : QList<qint64>(missing)) {
        if (auto it = m_allProducts.constFind(QString::number(id)); it != m_allProducts.constEnd()) {
            found.append(*it);
            missing.removeAll(id);
        }
    }
    if (!missing.isEmpty()) {
        try {
            const BaseResponse r = co_await m_repo->getProductByIdList(missing);
            if (r.ok() && r.data.is_array())
                for (const Json &j : r.data)
                    if (j.is_object())
                        found.append(Product::fromJson(j));
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ getProductListById server read failed: " + QString::fromUtf8(e.what());
        }
    }
    co_return found;
}

void InventoryController::loadNextPageProduct()
{
    if (!searchQuery().isEmpty())
        return;
    setCurrentPage(currentPage() + 1);
    if (currentPage() > totalPages())
        return;
    setIsLoadingMore(true);
    kvsync::startDetached(getProductList(), QStringLiteral("Next product page"));
}

void InventoryController::loadNextPageProductSearch()
{
    setCurrentPage(currentPage() + 1);
    if (currentPage() > totalPages())
        return;
    kvsync::startDetached(searchProductByName(searchQuery()), QStringLiteral("Next search page"));
}

void InventoryController::clearProductList()
{
    m_selectAllChosen = false;
    setCurrentPage(1);
    m_products.clear();
    setStockMap(QVariantMap());
    Q_EMIT productListChanged();
}

void InventoryController::filterProductsLocally()
{
    m_localSearch.clear();
    Q_EMIT localSearchResultsChanged();
}

void InventoryController::refreshProducts(bool forceUpdate)
{
    kvsync::startDetached(getProductList(forceUpdate, 1), QStringLiteral("Product list"));
}

QCoro::Task<> InventoryController::resetAfterFullSync()
{
    setSelectedMenu(0);
    setSearchQuery(QString());
    setSelectedCategoryId(0);
    setCurrentPage(1);
    clearProductList();
    co_await getProductList(false, 1, 0);
    co_await getProductCategoryList(false);
}

// ---- restaurant tables (forwarded to tables/TableService) ---------------------------------------

void InventoryController::useTableService()
{
    if (auto *service = Registry::instance().tryFind<TableService>()) {
        m_tableService = service;
    } else {
        m_ownTables = std::make_unique<TableService>();
        m_tableService = m_ownTables.get();
    }
    connect(m_tableService, &TableService::tablesChanged, this, &InventoryController::tablesChanged);
    connect(m_tableService, &TableService::isTablesLoadingChanged, this, &InventoryController::isTablesLoadingChanged);
    connect(m_tableService, &TableService::selectedTableCategoryIdChanged, this,
            &InventoryController::selectedTableCategoryIdChanged);
}

QVariantList InventoryController::tables() const { return m_tableService->tables(); }
const QList<BulkTables> &InventoryController::tableRecords() const { return m_tableService->tableRecords(); }
bool InventoryController::isTablesLoading() const { return m_tableService->isTablesLoading(); }
QVariant InventoryController::selectedTableCategoryId() const { return m_tableService->selectedTableCategoryId(); }
void InventoryController::setSelectedTableCategoryId(const QVariant &id) { m_tableService->setSelectedTableCategoryId(id); }

QCoro::Task<> InventoryController::reloadStoreTables() { return m_tableService->reloadStoreTables(); }
QCoro::Task<> InventoryController::reloadAllTables() { return m_tableService->reloadAllTables(); }

QCoro::Task<> InventoryController::getStoreTables(bool fromTableScreen, std::optional<QString> tableCategoryId)
{
    return m_tableService->getStoreTables(fromTableScreen, std::move(tableCategoryId));
}

std::optional<BulkTables> InventoryController::findTableById(std::optional<qint64> id) const
{
    return m_tableService->findTableById(id);
}

QVariant InventoryController::findTable(const QVariant &id) const { return m_tableService->findTable(id); }

void InventoryController::startMergeSelection()
{
    setMergeSelectedTableIds({});
    setMainMergeTableId({});
    setIsMergeMode(true);
}

void InventoryController::cancelMergeSelection()
{
    setMergeSelectedTableIds({});
    setMainMergeTableId({});
    setIsMergeMode(false);
}

QString InventoryController::toggleTableForMerge(const BulkTables &table)
{
    if (!table.id)
        return {};
    if (table.mergeGroup)
        return QStringLiteral("Table is already part of a merge group");
    if (table.lastOrder)
        return QStringLiteral("Cannot merge a table that already has a bill");
    const QString status = table.status();
    if (status == QLatin1String("reserved") || status == QLatin1String("unavailable"))
        return QStringLiteral("Table is not available for merging");
    QVariantList ids = mergeSelectedTableIds();
    const QVariant id = QVariant::fromValue<qint64>(*table.id);
    if (ids.contains(id)) {
        ids.removeAll(id);
        if (mainMergeTableId() == id)
            setMainMergeTableId(ids.isEmpty() ? QVariant() : ids.first());
    } else {
        ids.append(id);
        if (!mainMergeTableId().isValid() || mainMergeTableId().isNull())
            setMainMergeTableId(id);
    }
    setMergeSelectedTableIds(ids);
    return {};
}

void InventoryController::setMainMergeTable(qint64 id)
{
    const QVariant v = QVariant::fromValue<qint64>(id);
    if (mergeSelectedTableIds().contains(v))
        setMainMergeTableId(v);
}

bool InventoryController::canSubmitMergeSelection() const
{
    return mergeSelectedTableIds().size() > 1 && mainMergeTableId().isValid() && !mainMergeTableId().isNull();
}

QList<BulkTables> InventoryController::selectedMergeTables() const
{
    QList<BulkTables> out;
    for (const BulkTables &t : tableRecords())
        if (t.id && mergeSelectedTableIds().contains(QVariant::fromValue<qint64>(*t.id)))
            out.append(t);
    return out;
}

// ---- QML forms ------------------------------------------------------------------------------------

void InventoryController::loadProducts(bool forceUpdate, int page)
{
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
    kvsync::startDetached(getAllPriceCategory(forceRefresh), QStringLiteral("Price categories"));
}

void InventoryController::loadTables(bool fromTableScreen, const QVariant &tableCategoryId)
{
    const std::optional<QString> category = tableCategoryId.isValid() && !tableCategoryId.isNull()
                                                ? std::optional<QString>(tableCategoryId.toString())
                                                : std::nullopt;
    kvsync::startDetached(getStoreTables(fromTableScreen, category), QStringLiteral("Store tables"));
}
