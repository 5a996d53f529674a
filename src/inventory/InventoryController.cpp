#include "inventory/InventoryController.h"

#include "catalog/InventoryRepo.h"
#include "catalog/UnitHelper.h"
#include "catalog/Variants.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "core/Registry.h"
#include "db/AppDatabase.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/ProductCategoryDao.h"
#include "db/daos/ProductDao.h"
#include "db/daos/UnitsDao.h"
#include "db/daos/VariantDao.h"
#include "db/repositories/LocalCategoryRepository.h"
#include "db/repositories/LocalProductRepository.h"
#include "i18n/LocalString.h"
#include "net/HttpTypes.h"
#include "net/NetworkErrors.h"
#include "net/SessionManager.h"
#include "sync/PullServices.h"
#include "sync/SyncQueueService.h"
#include "sync/SyncSupport.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace {

QString tr(const char *key)
{
    return LocalString::instance().tr(QString::fromLatin1(key));
}

QVariant toVariant(const Json &j) { return json::toVariant(j); }

bool isOfflineError(const std::exception &e)
{
    if (dynamic_cast<const kvsync::TimeoutError *>(&e))
        return true;
    return isNetworkError(e);
}

QString offlineText(const char *what) { return QString::fromLatin1(what) + QStringLiteral(" saved offline. Will sync when online."); }

ProductCategory categoryFromRow(const dao::ResultRow &row)
{
    return ProductCategory::fromJson(LocalCategoryRepository::categoryJson(row));
}

// Removes queued operations that would create or change an entity that never reached the server.
void dropQueuedForTemporary(AppDatabase &db, const QString &typePrefix, const QString &createType, qint64 tempId)
{
    db.customStatement(QStringLiteral("DELETE FROM pending_sync_operations WHERE (type = ? AND temp_server_id = ?) "
                                      "OR (type LIKE ? AND local_entity_id = ?)"),
                       {createType, tempId, typePrefix + QStringLiteral("%"), tempId});
}

} // namespace

void modules::inventory::registerControllers()
{
    auto &registry = Registry::instance();
    if (!registry.isRegistered<InventoryController>())
        registry.put(std::make_unique<InventoryController>(), true);
}

void modules::inventory::compose(Assembly &)
{
    LocalProductRepository::hooks().catalogueReplaced = [] {
        if (auto *c = Registry::instance().tryFind<InventoryController>())
            c->clearProductList();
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
    UnitModel placeholder;
    placeholder.id = QStringLiteral("1");
    m_units.append(placeholder);
}

InventoryController::~InventoryController() = default;

void InventoryController::setRepo(std::shared_ptr<InventoryRepo> repo) { m_repo = std::move(repo); }

void InventoryController::onInit()
{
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

QCoro::Task<bool> InventoryController::writeGoesOffline(std::optional<qint64> id)
{
    // Offline needs the store database; an entity with a temporary id exists only locally.
    if (!DatabaseService::isDatabaseInitialized())
        co_return false;
    if (id && *id < 0)
        co_return true;
    co_return co_await offline();
}

SyncQueueService *InventoryController::queue() const
{
    return DatabaseService::isDatabaseInitialized() ? DatabaseService::syncQueueService() : nullptr;
}

void InventoryController::showToast(const QString &message)
{
    Q_EMIT toast(message);
}

void InventoryController::enqueue(const QString &entityType, const Json &payload, const QString &type,
                                  std::optional<qint64> localEntityId, std::optional<qint64> tempServerId)
{
    SyncQueueService *q = queue();
    if (!q) {
        // The local change is kept; without a queue it goes out with the next full edit.
        qWarning().noquote() << "Queue enqueue failed: no sync queue for " + type;
        return;
    }
    try {
        q->enqueue(entityType, json::dumpText(payload), type, localEntityId, tempServerId);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Queue enqueue failed: " + QString::fromUtf8(e.what());
    }
}

// ---- listing -------------------------------------------------------------------------------------

QVariantList InventoryController::productList() const
{
    QVariantList out;
    out.reserve(m_products.size());
    for (const Product &p : m_products)
        out.append(toVariant(p.toJson()));
    return out;
}

QVariantList InventoryController::localSearchResults() const
{
    QVariantList out;
    for (const Product &p : m_localSearch)
        out.append(toVariant(p.toJson()));
    return out;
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
            hits = co_await DatabaseService::localProductRepository().searchProducts(category, barcodeQuery(),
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
    try {
        if (!DatabaseService::isDatabaseInitialized()) {
            qInfo().noquote() << "ℹ️ getProductFromDb: no store database";
            co_return std::nullopt;
        }
        auto p = co_await DatabaseService::localProductRepository().getProductByServerId(productServerId);
        qInfo().noquote() << (p ? "✅ getProductFromDb: found " : "ℹ️ getProductFromDb: not stored ") +
                                 QString::number(productServerId);
        co_return p;
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ getProductFromDb error: " + QString::fromUtf8(e.what());
        co_return std::nullopt;
    }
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

// ---- categories -----------------------------------------------------------------------------------

void InventoryController::setCategoriesFrom(const QList<ProductCategory> &list)
{
    m_categories = list;
    QVariantList picker, filter, all;
    QVariantMap placeholder;
    placeholder.insert(QStringLiteral("id"), 0);
    placeholder.insert(QStringLiteral("name"), tr("sel_cat"));
    picker.append(placeholder);
    QVariantMap allEntry;
    allEntry.insert(QStringLiteral("id"), 0);
    allEntry.insert(QStringLiteral("name"), tr("all"));
    filter.append(allEntry);
    bool selectedListed = selectedCategoryId() == 0;
    for (const ProductCategory &c : list) {
        const QVariant v = toVariant(c.toJson());
        picker.append(v);
        filter.append(v);
        all.append(v);
        if (c.id && *c.id == selectedCategoryId())
            selectedListed = true;
    }
    setCategoryPickerList(picker);
    setCategoryFilterList(filter);
    setFilteredCategoryList(all);
    if (!selectedListed)
        setSelectedCategoryId(0);
}

QCoro::Task<> InventoryController::getProductCategoryList(bool forceUpdate)
{
    const QString store = storeId();
    if (store.isEmpty()) {
        setCategoriesFrom({});
        co_return;
    }
    try {
        if (!forceUpdate && DatabaseService::isDatabaseInitialized()) {
            const QList<ProductCategory> local =
                DatabaseService::localCategoryRepository().getCategoriesByAdditionalPriceMenu(
                    QString::number(selectedMenu()), store);
            if (!local.isEmpty()) {
                setCategoriesFrom(local);
                if (!(co_await offline())) {
                    try {
                        DatabaseService::categorySyncService();
                        kvsync::startDetached(DatabaseService::categorySyncService().syncCategoriesInBackground(
                                                QString::number(selectedMenu())),
                                            QStringLiteral("Background category sync"));
                    } catch (const std::exception &) {
                        // no sync services yet
                    }
                }
                co_return;
            }
        }
        if (co_await offline())
            co_return;
        setIsCategoryLoading(true);
        const ProductCategoryResponse r =
            co_await m_repo->getProductCategory(1, 300, QString::number(selectedMenu()));
        setIsCategoryLoading(false);
        if (!r.ok() || !r.data) {
            qWarning().noquote() << "❌ Category list failed: " + r.message.value_or(QString());
            co_return;
        }
        const QList<ProductCategory> list = r.data->data.value_or(QList<ProductCategory>{});
        setCategoriesFrom(list);
        if (DatabaseService::isDatabaseInitialized() && !list.isEmpty())
            DatabaseService::localCategoryRepository().saveCategoriesBatch(list);
    } catch (const std::exception &e) {
        setIsCategoryLoading(false);
        qWarning().noquote() << "❌ getProductCategoryList error: " + QString::fromUtf8(e.what());
    }
}

void InventoryController::filterCategories(const QString &query)
{
    setCategorySearchQuery(query);
    if (query.isEmpty()) {
        if (m_categories.isEmpty()) {
            loadCategories(true);
            return;
        }
        setCategoriesFrom(m_categories);
        return;
    }
    QVariantList out;
    for (const ProductCategory &c : m_categories)
        if (c.name.value_or(QString()).contains(query, Qt::CaseInsensitive))
            out.append(toVariant(c.toJson()));
    setFilteredCategoryList(out);
}

QCoro::Task<CatalogWriteResult> InventoryController::addCategory(QString rawName)
{
    CatalogWriteResult result;
    QString name = rawName.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Others");
    for (const ProductCategory &c : m_categories) {
        if (c.name && c.name->trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            result.ok = true;
            result.id = c.id;
            result.message = QStringLiteral("Category '") + name + QStringLiteral("' already exists selected.");
            showToast(result.message);
            co_return result;
        }
    }
    const QString store = storeId();
    if (store.isEmpty()) {
        result.message = QStringLiteral("Error: No Store Selected");
        showToast(result.message);
        co_return result;
    }
    bool goOffline = co_await writeGoesOffline();
    if (!goOffline) {
        try {
            ProductCategory category;
            category.name = name;
            category.storeId = store;
            const BaseResponse r = co_await m_repo->addProductCategory(category);
            if (r.ok()) {
                if (r.data.is_object() && DatabaseService::isDatabaseInitialized()) {
                    const ProductCategory created = ProductCategory::fromJson(r.data);
                    DatabaseService::localCategoryRepository().saveCategory(created);
                    result.id = created.id;
                }
                result.ok = true;
                result.message = r.message.value_or(QStringLiteral("Category Created Successfully"));
                co_await getProductCategoryList(false);
            } else {
                result.message = r.message.value_or(QStringLiteral("Failed to add category"));
            }
            showToast(result.message);
            co_return result;
        } catch (const std::exception &e) {
            if (!isOfflineError(e) || !DatabaseService::isDatabaseInitialized()) {
                result.message = QStringLiteral("An error occurred. Please try again.");
                showToast(result.message);
                co_return result;
            }
            goOffline = true;
        }
    }
    if (!goOffline) {
        result.message = QStringLiteral("An error occurred. Please try again.");
        co_return result;
    }
    try {
        dao::Columns cols;
        cols.set("name", name).set("store_id", store).set("sync_status", QStringLiteral("pending"));
        const qint64 temp = ProductCategoryDao(DatabaseService::database()).insertWithTempServerId(cols);
        ProductCategory category;
        category.id = temp;
        category.name = name;
        category.storeId = store;
        enqueue(QStringLiteral("product_category"), category.toJson(), QStringLiteral("product_category_create"),
                std::nullopt, temp);
        result.ok = true;
        result.queued = true;
        result.id = temp;
        result.message = offlineText("Category");
        co_await getProductCategoryList(false);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Offline category failed: " + QString::fromUtf8(e.what());
        result.message = QStringLiteral("An error occurred. Please try again.");
    }
    showToast(result.message);
    co_return result;
}

QCoro::Task<CatalogWriteResult> InventoryController::editCategory(qint64 categoryId, QString name)
{
    CatalogWriteResult result;
    result.id = categoryId;
    bool goOffline = co_await writeGoesOffline(categoryId);
    if (!goOffline) {
        try {
            const BaseResponse r = co_await m_repo->editCategory(categoryId, name);
            if (r.ok()) {
                if (r.data.is_object() && DatabaseService::isDatabaseInitialized())
                    DatabaseService::localCategoryRepository().saveCategory(ProductCategory::fromJson(r.data));
                result.ok = true;
                result.message = tr("cat_edited");
                co_await getProductCategoryList(false);
            } else {
                result.message = tr("fail_to_edit_cat");
            }
            showToast(result.message);
            co_return result;
        } catch (const std::exception &e) {
            if (!isOfflineError(e) || !DatabaseService::isDatabaseInitialized()) {
                result.message = tr("fail_to_edit_cat");
                showToast(result.message);
                co_return result;
            }
        }
    }
    try {
        AppDatabase &db = DatabaseService::database();
        db.customStatement(QStringLiteral("UPDATE product_categories SET name = ?, sync_status = 'pending' WHERE "
                                          "server_id = ?"),
                           {name, categoryId});
        if (categoryId < 0) {
            // Not on the server yet: the queued creation carries the new name.
            db.customStatement(QStringLiteral("UPDATE pending_sync_operations SET payload_json = json_set("
                                              "COALESCE(payload_json, '{}'), '$.name', ?) WHERE type = "
                                              "'product_category_create' AND temp_server_id = ?"),
                               {name, categoryId});
        } else {
            Json payload = Json::object();
            payload["id"] = categoryId;
            payload["name"] = json::ss(name);
            enqueue(QStringLiteral("product_category"), payload, QStringLiteral("product_category_edit"), std::nullopt,
                    std::nullopt);
        }
        result.ok = true;
        result.queued = true;
        result.message = QStringLiteral("Category updated offline. Will sync when online.");
        co_await getProductCategoryList(false);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Offline category edit failed: " + QString::fromUtf8(e.what());
        result.message = tr("fail_to_edit_cat");
    }
    showToast(result.message);
    co_return result;
}

QCoro::Task<CatalogWriteResult> InventoryController::deleteCategory(qint64 categoryId)
{
    CatalogWriteResult result;
    result.id = categoryId;
    bool goOffline = co_await writeGoesOffline(categoryId);
    if (!goOffline) {
        try {
            const BaseResponse r = co_await m_repo->deleteCategory(categoryId);
            if (r.ok()) {
                if (DatabaseService::isDatabaseInitialized())
                    DatabaseService::localCategoryRepository().deleteCategoryByServerId(categoryId);
                result.ok = true;
                result.message = tr("cat_del");
                co_await getProductCategoryList(false);
            } else {
                result.message = tr("fail_to_del_cat");
            }
            showToast(result.message);
            co_return result;
        } catch (const std::exception &e) {
            if (!isOfflineError(e) || !DatabaseService::isDatabaseInitialized()) {
                result.message = tr("fail_to_del_cat");
                showToast(result.message);
                co_return result;
            }
        }
    }
    try {
        DatabaseService::localCategoryRepository().deleteCategoryByServerId(categoryId);
        if (categoryId < 0) {
            dropQueuedForTemporary(DatabaseService::database(), QStringLiteral("product_category_"),
                                   QStringLiteral("product_category_create"), categoryId);
        } else {
            Json payload = Json::object();
            payload["id"] = categoryId;
            enqueue(QStringLiteral("product_category"), payload, QStringLiteral("product_category_delete"),
                    std::nullopt, std::nullopt);
        }
        result.ok = true;
        result.queued = true;
        result.message = QStringLiteral("Category deleted offline. Will sync when online.");
        co_await getProductCategoryList(false);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Offline category delete failed: " + QString::fromUtf8(e.what());
        result.message = tr("fail_to_del_cat");
    }
    showToast(result.message);
    co_return result;
}

// ---- units ----------------------------------------------------------------------------------------

QVariantList InventoryController::unitList() const
{
    QVariantList out;
    for (const UnitModel &u : m_units)
        out.append(toVariant(u.toJson()));
    return out;
}

QList<UnitModel> InventoryController::fallbackUnits()
{
    QList<UnitModel> out;
    const std::pair<const char *, double> defs[] = {{"KG", 1.0},  {"GM", 0.001}, {"PCS", 1.0},
                                                    {"LTR", 1.0}, {"ML", 0.001}, {"DOZEN", 12.0}};
    for (const auto &[name, factor] : defs) {
        UnitModel u;
        u.unit_name = QString::fromLatin1(name);
        u.unit = factor;
        out.append(u);
    }
    return out;
}

QCoro::Task<> InventoryController::getUnitList(bool forceRefreshFromApi)
{
    const QString store = storeId();
    if (store.isEmpty()) {
        m_units = fallbackUnits();
        setUnitListStoreId(QString());
        Q_EMIT unitListChanged();
        co_return;
    }
    try {
        if (!forceRefreshFromApi && DatabaseService::isDatabaseInitialized()) {
            const QList<UnitRow> rows = UnitsDao(DatabaseService::database()).getByStoreId(store);
            if (!rows.isEmpty()) {
                QList<UnitModel> units;
                for (const UnitRow &r : rows) {
                    UnitModel u;
                    u.id = r.unitUuid && !r.unitUuid->isEmpty() ? *r.unitUuid : QString::number(r.serverId);
                    u.unit_name = r.unitName;
                    u.unit = r.unit;
                    u.storeId = r.storeId;
                    u.category = r.category;
                    u.base_unit_id = r.baseUnitId;
                    units.append(u);
                }
                m_units = units;
                setUnitListStoreId(store);
                Q_EMIT unitListChanged();
                co_return;
            }
        }
        if (!(co_await offline())) {
            const BaseResponse r = co_await m_repo->getUnitList(store);
            if (r.ok() && !r.data.is_null()) {
                const QList<Json> items = kvsync::dataItems(r.data, true);
                QList<UnitModel> units;
                for (const Json &j : items)
                    units.append(UnitModel::fromJson(j));
                if (!units.isEmpty()) {
                    if (DatabaseService::isDatabaseInitialized())
                        UnitsDao(DatabaseService::database()).saveFromApi(items);
                    m_units = units;
                    setUnitListStoreId(store);
                    Q_EMIT unitListChanged();
                    co_return;
                }
            }
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ getUnitList error: " + QString::fromUtf8(e.what());
    }
    if (m_units.size() <= 1) {
        m_units = fallbackUnits();
        setUnitListStoreId(QString());
        Q_EMIT unitListChanged();
    }
}

QCoro::Task<CatalogWriteResult> InventoryController::addNewUnit(QString unitName, QString unitFactor,
                                                                QString baseUnitId, QString category)
{
    CatalogWriteResult result;
    const QString store = storeId();
    bool goOffline = co_await writeGoesOffline();
    if (!goOffline) {
        try {
            const BaseResponse r = co_await m_repo->addUnit(unitName, unitFactor, store, baseUnitId, category);
            result.ok = r.ok();
            result.message = r.message.value_or(QString());
            if (r.ok()) {
                if (r.data.is_object() && DatabaseService::isDatabaseInitialized())
                    UnitsDao(DatabaseService::database()).saveFromApi({r.data});
                co_await getUnitList(!DatabaseService::isDatabaseInitialized());
            }
            showToast(result.message);
            co_return result;
        } catch (const std::exception &e) {
            if (!isOfflineError(e) || !DatabaseService::isDatabaseInitialized()) {
                result.message = QString::fromUtf8(e.what());
                showToast(result.message);
                co_return result;
            }
        }
    }
    try {
        dao::Columns cols;
        cols.set("unit_name", unitName).set("unit", unitFactor.toDouble()).set("store_id", store);
        if (!category.isEmpty())
            cols.set("category", category);
        if (!baseUnitId.isEmpty())
            cols.set("base_unit_id", baseUnitId);
        const qint64 temp = UnitsDao(DatabaseService::database()).insertWithTempServerId(cols);
        Json payload = Json::object();
        payload["unit_name"] = json::ss(unitName);
        payload["unit"] = json::ss(unitFactor);
        payload["storeId"] = json::ss(store);
        payload["category"] = category.isEmpty() ? Json() : Json(json::ss(category));
        payload["base_unit_id"] = baseUnitId.isEmpty() ? Json() : Json(json::ss(baseUnitId));
        enqueue(QStringLiteral("unit_create"), payload, QStringLiteral("unit_create"), std::nullopt, temp);
        result.ok = true;
        result.queued = true;
        result.id = temp;
        result.message = offlineText("Unit");
        co_await getUnitList(false);
    } catch (const std::exception &e) {
        result.message = QString::fromUtf8(e.what());
    }
    showToast(result.message);
    co_return result;
}

// ---- price categories -----------------------------------------------------------------------------

QVariantList InventoryController::priceCategories() const
{
    QVariantList out;
    for (const PriceCategory &p : m_priceCategories)
        out.append(toVariant(p.toJson()));
    return out;
}

QCoro::Task<> InventoryController::getAllPriceCategory(bool forceRefresh)
{
    if (!forceRefresh && !m_priceCategories.isEmpty())
        co_return;
    setIsPriceCategoryLoading(true);
    const QString store = storeId();
    try {
        if (!forceRefresh && DatabaseService::isDatabaseInitialized()) {
            const QList<PriceCategoryMasterRow> rows = PriceCategoriesDao(DatabaseService::database()).getByStoreId(store);
            if (!rows.isEmpty()) {
                QList<PriceCategory> list;
                for (const auto &r : rows) {
                    PriceCategory p;
                    p.id = r.serverId;
                    p.name = r.name;
                    p.storeId = r.storeId;
                    p.status = r.status;
                    list.append(p);
                }
                m_priceCategories = list;
                Q_EMIT priceCategoriesChanged();
                setIsPriceCategoryLoading(false);
                co_return;
            }
        }
        if (!(co_await offline())) {
            const BaseResponse r = co_await m_repo->getAllPriceCategory();
            if (r.ok() && r.data.is_array()) {
                QList<PriceCategory> list;
                QList<Json> items;
                for (const Json &j : r.data)
                    if (j.is_object()) {
                        list.append(PriceCategory::fromJson(j));
                        items.append(j);
                    }
                if (!items.isEmpty() && DatabaseService::isDatabaseInitialized())
                    PriceCategoriesDao(DatabaseService::database()).saveFromApi(items, store);
                m_priceCategories = list;
                Q_EMIT priceCategoriesChanged();
            }
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ getAllPriceCategory error: " + QString::fromUtf8(e.what());
    }
    setIsPriceCategoryLoading(false);
}

QCoro::Task<CatalogWriteResult> InventoryController::addPriceCategory(QString name, QString description)
{
    CatalogWriteResult result;
    const QString store = storeId();
    bool online = !DatabaseService::isDatabaseInitialized();
    if (!online)
        online = !(co_await offline());
    if (online) {
        const BaseResponse r = co_await m_repo->addPriceCategory(description, name);
        result.ok = r.ok();
        result.message = r.message.value_or(QString());
        result.id = r.data.is_object() ? json::lenient::toOptInt(r.data, "id") : std::nullopt;
        if (r.ok())
            co_await getAllPriceCategory(true);
        showToast(result.message);
        co_return result;
    }
    try {
        dao::Columns cols;
        cols.set("name", name).set("store_id", store).set("status", QStringLiteral("ACTIVE"));
        const qint64 temp = PriceCategoriesDao(DatabaseService::database()).insertWithTempServerId(cols);
        Json payload = Json::object();
        payload["name"] = json::ss(name);
        payload["discription"] = json::ss(description);
        payload["storeId"] = json::ss(store);
        enqueue(QStringLiteral("price_category"), payload, QStringLiteral("price_category_add"), std::nullopt, temp);
        result.ok = result.queued = true;
        result.id = temp;
        result.message = offlineText("Price category");
        m_priceCategories.clear();
        co_await getAllPriceCategory(false);
    } catch (const std::exception &e) {
        result.message = QString::fromUtf8(e.what());
    }
    showToast(result.message);
    co_return result;
}

QCoro::Task<CatalogWriteResult> InventoryController::editPriceCategory(PriceCategory priceCategory)
{
    CatalogWriteResult result;
    result.id = priceCategory.id;
    bool online = !DatabaseService::isDatabaseInitialized();
    if (!online)
        online = !(co_await offline());
    if (online) {
        const BaseResponse r = co_await m_repo->editPriceCategory(priceCategory);
        result.ok = r.ok();
        result.message = r.message.value_or(QString());
        if (r.ok())
            co_await getAllPriceCategory(true);
        showToast(result.message);
        co_return result;
    }
    try {
        if (priceCategory.id)
            PriceCategoriesDao(DatabaseService::database()).saveOne(priceCategory.toJson(), storeId());
        enqueue(QStringLiteral("price_category"), priceCategory.toJson(), QStringLiteral("price_category_edit"),
                priceCategory.id, std::nullopt);
        result.ok = result.queued = true;
        result.message = QStringLiteral("Price category updated offline. Will sync when online.");
        m_priceCategories.clear();
        co_await getAllPriceCategory(false);
    } catch (const std::exception &e) {
        result.message = QString::fromUtf8(e.what());
    }
    showToast(result.message);
    co_return result;
}

QCoro::Task<CatalogWriteResult> InventoryController::deletePriceCategory(qint64 id)
{
    CatalogWriteResult result;
    result.id = id;
    bool online = !DatabaseService::isDatabaseInitialized();
    if (!online)
        online = !(co_await offline());
    if (online) {
        const BaseResponse r = co_await m_repo->deletePriceCategory(id);
        result.ok = r.ok();
        result.message = r.message.value_or(QString());
        if (r.ok())
            co_await getAllPriceCategory(true);
        showToast(result.message);
        co_return result;
    }
    try {
        PriceCategoriesDao(DatabaseService::database()).deleteByServerId(id);
        if (id < 0) {
            dropQueuedForTemporary(DatabaseService::database(), QStringLiteral("price_category_"),
                                   QStringLiteral("price_category_add"), id);
        } else {
            Json payload = Json::object();
            payload["id"] = id;
            payload["storeId"] = json::ss(storeId());
            enqueue(QStringLiteral("price_category"), payload, QStringLiteral("price_category_delete"), id,
                    std::nullopt);
        }
        result.ok = result.queued = true;
        result.message = QStringLiteral("Price category deleted offline. Will sync when online.");
        m_priceCategories.clear();
        co_await getAllPriceCategory(false);
    } catch (const std::exception &e) {
        result.message = QString::fromUtf8(e.what());
    }
    showToast(result.message);
    co_return result;
}

QCoro::Task<CatalogWriteResult> InventoryController::updatePriceCategory(qint64 id, bool active)
{
    CatalogWriteResult result;
    result.id = id;
    const QString status = active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE");
    bool online = !DatabaseService::isDatabaseInitialized();
    if (!online)
        online = !(co_await offline());
    if (online) {
        const BaseResponse r = co_await m_repo->enableDisablePriceCategory(QString::number(id), active);
        result.ok = r.ok();
        result.message = r.message.value_or(QString());
        if (r.ok())
            co_await getAllPriceCategory(true);
        showToast(result.message);
        co_return result;
    }
    try {
        DatabaseService::database().customStatement(
            QStringLiteral("UPDATE price_category_masters SET status = ? WHERE server_id = ?"), {status, id});
        Json payload = Json::object();
        payload["id"] = id;
        payload["status"] = json::ss(status);
        enqueue(QStringLiteral("price_category"), payload, QStringLiteral("price_category_enable_disable"), id,
                std::nullopt);
        result.ok = result.queued = true;
        result.message = QStringLiteral("Price category updated offline. Will sync when online.");
        m_priceCategories.clear();
        co_await getAllPriceCategory(false);
    } catch (const std::exception &e) {
        result.message = QString::fromUtf8(e.what());
    }
    showToast(result.message);
    co_return result;
}

// ---- products and variants ------------------------------------------------------------------------

QCoro::Task<CatalogWriteResult> InventoryController::addProduct(Json body, QString imagePath)
{
    CatalogWriteResult result;
    if (!body.is_object() || json::lenient::toString(body, "name").trimmed().isEmpty()) {
        result.message = QStringLiteral("Please enter a product name");
        showToast(result.message);
        co_return result;
    }
    const QString store = storeId();
    if (!body.contains("storeId") || body["storeId"].is_null())
        body["storeId"] = json::ss(store);
    bool goOffline = co_await writeGoesOffline();
    if (!goOffline) {
        try {
            Json payload = body;
            if (!imagePath.isEmpty())
                payload["_productImagePath"] = json::ss(imagePath);
            const BaseResponse r = co_await m_repo->addProductWithPayload(payload);
            if (r.ok()) {
                result.ok = true;
                result.message = tr("prod_added");
                if (r.data.is_object()) {
                    const Product created = Product::fromJson(r.data);
                    result.id = created.id;
                    if (DatabaseService::isDatabaseInitialized() && created.id)
                        DatabaseService::localProductRepository().saveProduct(created);
                }
                clearFailedSyncOperationOnSuccess();
            } else {
                result.message = r.message.value_or(tr("failed"));
            }
            showToast(result.message);
            co_return result;
        } catch (const std::exception &e) {
            if (!isOfflineError(e) || !DatabaseService::isDatabaseInitialized()) {
                const auto m = parseMessageFromJsonString(QString::fromUtf8(e.what()));
                result.message = m.value_or(QStringLiteral("Failed to add product"));
                showToast(result.message);
                co_return result;
            }
        }
    }
    try {
        AppDatabase &db = DatabaseService::database();
        const qint64 temp = ProductDao(db).getNextTempServerId(store);
        body["id"] = temp;
        if (body.contains("variants") && body["variants"].is_array()) {
            qint64 nextVariant = VariantDao(db).getNextTempServerId();
            for (Json &v : body["variants"]) {
                if (!v.is_object())
                    continue;
                if (!v.contains("id") || !v["id"].is_number_integer() || v["id"].get<qint64>() == 0)
                    v["id"] = nextVariant--;
                v["productId"] = temp;
            }
        }
        db.transaction([&] {
            DatabaseService::localProductRepository().saveProduct(Product::fromJson(body));
            ProductDao(db).updateSyncStatus(temp, QStringLiteral("pending"));
        });
        Json payload = body;
        if (!imagePath.isEmpty())
            payload["_productImagePath"] = json::ss(imagePath);
        enqueue(QStringLiteral("product"), payload, QStringLiteral("product_create"), std::nullopt, temp);
        clearFailedSyncOperationOnSuccess();
        result.ok = result.queued = true;
        result.id = temp;
        result.message = QStringLiteral("Product saved offline. Will sync when online.");
        co_await getProductList(false, 1);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Offline product save failed: " + QString::fromUtf8(e.what());
        result.message = QStringLiteral("Failed to add product");
    }
    showToast(result.message);
    co_return result;
}

QCoro::Task<CatalogWriteResult> InventoryController::editProduct(qint64 productId, Json body, QString imagePath)
{
    CatalogWriteResult result;
    result.id = productId;
    if (!body.is_object() || json::lenient::toString(body, "name").trimmed().isEmpty()) {
        result.message = QStringLiteral("Please enter a product name");
        showToast(result.message);
        co_return result;
    }
    body["id"] = productId;
    if (!imagePath.isEmpty())
        body["_productImagePath"] = json::ss(imagePath);
    bool goOffline = co_await writeGoesOffline(productId);
    if (!goOffline) {
        try {
            const BaseResponse r = co_await m_repo->editProductWithPayload(productId, body);
            if (r.ok()) {
                result.ok = true;
                result.message = tr("prod_edited");
                if (r.data.is_object() && DatabaseService::isDatabaseInitialized())
                    DatabaseService::localProductRepository().saveProduct(Product::fromJson(r.data));
            } else {
                result.message = r.message.value_or(tr("failed"));
            }
            showToast(result.message);
            co_return result;
        } catch (const std::exception &e) {
            if (!isOfflineError(e) || !DatabaseService::isDatabaseInitialized()) {
                result.message = tr("error_editing_product");
                showToast(result.message);
                co_return result;
            }
        }
    }
    try {
        AppDatabase &db = DatabaseService::database();
        Json local = body;
        local.erase("_productImagePath");
        db.transaction([&] {
            DatabaseService::localProductRepository().saveProduct(Product::fromJson(local));
            ProductDao(db).updateSyncStatus(productId, QStringLiteral("pending"));
        });
        if (productId < 0) {
            // Still waiting to be created: the queued creation is brought up to date instead.
            Json payload = body;
            db.customStatement(QStringLiteral("UPDATE pending_sync_operations SET payload_json = ? WHERE type = "
                                              "'product_create' AND temp_server_id = ?"),
                               {json::dumpText(payload), productId});
        } else {
            enqueue(QStringLiteral("product"), body, QStringLiteral("product_edit"), productId, std::nullopt);
        }
        result.ok = result.queued = true;
        result.message = QStringLiteral("Product saved offline. Will sync when online.");
        co_await getProductList(false, 1);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Offline product edit failed: " + QString::fromUtf8(e.what());
        result.message = tr("error_editing_product");
    }
    showToast(result.message);
    co_return result;
}

QCoro::Task<CatalogWriteResult> InventoryController::deleteProduct(qint64 productId)
{
    CatalogWriteResult result;
    result.id = productId;
    bool goOffline = co_await writeGoesOffline(productId);
    if (!goOffline) {
        try {
            const BaseResponse r = co_await m_repo->deleteProductById(productId);
            result.ok = r.ok();
            result.message = r.message.value_or(QString());
            if (r.ok() && DatabaseService::isDatabaseInitialized())
                DatabaseService::localProductRepository().deleteProductByServerId(productId);
            if (r.ok()) {
                m_products.erase(std::remove_if(m_products.begin(), m_products.end(),
                                                [&](const Product &p) { return p.id && *p.id == productId; }),
                                 m_products.end());
                Q_EMIT productListChanged();
            }
            showToast(result.message);
            co_return result;
        } catch (const std::exception &e) {
            if (!isOfflineError(e) || !DatabaseService::isDatabaseInitialized()) {
                result.message = QString::fromUtf8(e.what());
                showToast(result.message);
                co_return result;
            }
        }
    }
    try {
        DatabaseService::localProductRepository().deleteProductByServerId(productId);
        if (productId < 0) {
            dropQueuedForTemporary(DatabaseService::database(), QStringLiteral("product_"),
                                   QStringLiteral("product_create"), productId);
        } else {
            Json payload = Json::object();
            payload["id"] = productId;
            enqueue(QStringLiteral("product"), payload, QStringLiteral("product_delete"), productId, std::nullopt);
        }
        m_products.erase(std::remove_if(m_products.begin(), m_products.end(),
                                        [&](const Product &p) { return p.id && *p.id == productId; }),
                         m_products.end());
        Q_EMIT productListChanged();
        result.ok = result.queued = true;
        result.message = QStringLiteral("Product deleted offline. Will sync when online.");
    } catch (const std::exception &e) {
        result.message = QString::fromUtf8(e.what());
    }
    showToast(result.message);
    co_return result;
}

QCoro::Task<CatalogWriteResult> InventoryController::changeFavorite(bool isFavorite, Product product)
{
    CatalogWriteResult result;
    if (!product.id)
        co_return result;
    const qint64 id = *product.id;
    result.id = id;
    bool online = !DatabaseService::isDatabaseInitialized();
    if (!online)
        online = !(co_await offline());
    if (online) {
        const BaseResponse r = co_await m_repo->changeFavoriteById(id, isFavorite);
        result.ok = r.ok();
        result.message = r.message.value_or(r.ok() ? QString() : QStringLiteral("Failed"));
        if (r.ok()) {
            if (DatabaseService::isDatabaseInitialized())
                DatabaseService::localProductRepository().updateProductFavorite(id, isFavorite);
            for (Product &p : m_products)
                if (p.id && *p.id == id)
                    p.isFavorite = isFavorite;
            Q_EMIT productListChanged();
        }
        showToast(result.message);
        co_return result;
    }
    try {
        DatabaseService::localProductRepository().updateProductFavorite(id, isFavorite);
        if (id > 0) {
            Json payload = Json::object();
            payload["productId"] = id;
            payload["isFavorite"] = isFavorite;
            enqueue(QStringLiteral("product"), payload, QStringLiteral("product_change_fav"), id, std::nullopt);
        } else {
            // The queued creation carries the flag.
            DatabaseService::database().customStatement(
                QStringLiteral("UPDATE pending_sync_operations SET payload_json = json_set(COALESCE(payload_json, "
                               "'{}'), '$.isFavorite', json(?)) WHERE type = 'product_create' AND temp_server_id = ?"),
                {isFavorite ? QStringLiteral("true") : QStringLiteral("false"), id});
        }
        for (Product &p : m_products)
            if (p.id && *p.id == id)
                p.isFavorite = isFavorite;
        if (auto it = m_allProducts.find(QString::number(id)); it != m_allProducts.end())
            it->isFavorite = isFavorite;
        Q_EMIT productListChanged();
        result.ok = result.queued = true;
        result.message = isFavorite ? QStringLiteral("Added to favorites") : QStringLiteral("Removed from favorites");
    } catch (const std::exception &e) {
        result.message = QStringLiteral("Failed to update favorite");
    }
    showToast(result.message);
    co_return result;
}

QCoro::Task<CatalogWriteResult> InventoryController::updateStockStatus(bool isOutOfStock, qint64 productId)
{
    CatalogWriteResult result;
    result.id = productId;
    bool online = !DatabaseService::isDatabaseInitialized();
    if (!online)
        online = !(co_await offline());
    if (online) {
        const BaseResponse r = co_await m_repo->updateStockStatus(isOutOfStock, productId);
        result.ok = r.ok();
        result.message = r.message.value_or(QString());
        if (r.ok() && DatabaseService::isDatabaseInitialized())
            DatabaseService::localProductRepository().updateProductStockStatus(productId, isOutOfStock);
        showToast(result.message);
        co_return result;
    }
    try {
        DatabaseService::localProductRepository().updateProductStockStatus(productId, isOutOfStock);
        if (productId > 0) {
            Json payload = Json::object();
            payload["productId"] = productId;
            payload["isOutOfStock"] = isOutOfStock;
            enqueue(QStringLiteral("product"), payload, QStringLiteral("product_change_out_of_stock"), productId,
                    std::nullopt);
        }
        result.ok = result.queued = true;
        result.message = offlineText("Stock status");
    } catch (const std::exception &e) {
        result.message = QString::fromUtf8(e.what());
    }
    showToast(result.message);
    co_return result;
}

QCoro::Task<CatalogWriteResult> InventoryController::addVariant(Json body)
{
    CatalogWriteResult result;
    const std::optional<qint64> productId = body.is_object() ? json::lenient::toOptInt(body, "productId") : std::nullopt;
    if (!productId) {
        result.message = QStringLiteral("Product not found");
        co_return result;
    }
    bool goOffline = co_await writeGoesOffline(*productId);
    if (!goOffline) {
        try {
            const BaseResponse r = co_await m_repo->addVariantWithPayload(body);
            result.ok = r.ok();
            result.message = r.message.value_or(QString());
            if (r.ok() && r.data.is_object()) {
                const Variants v = Variants::fromJson(r.data);
                result.id = v.id;
                if (DatabaseService::isDatabaseInitialized() && v.id)
                    DatabaseService::localProductRepository().saveVariant(v, *productId);
            }
            showToast(result.message);
            co_return result;
        } catch (const std::exception &e) {
            if (!isOfflineError(e) || !DatabaseService::isDatabaseInitialized()) {
                result.message = QString::fromUtf8(e.what());
                showToast(result.message);
                co_return result;
            }
        }
    }
    try {
        const qint64 temp = VariantDao(DatabaseService::database()).getNextTempServerId();
        body["id"] = temp;
        DatabaseService::localProductRepository().saveVariant(Variants::fromJson(body), *productId);
        enqueue(QStringLiteral("variant"), body, QStringLiteral("variant_create"), std::nullopt, temp);
        result.ok = result.queued = true;
        result.id = temp;
        result.message = offlineText("Variant");
    } catch (const std::exception &e) {
        result.message = QString::fromUtf8(e.what());
    }
    showToast(result.message);
    co_return result;
}

QCoro::Task<CatalogWriteResult> InventoryController::editVariant(qint64 variantId, Json body)
{
    CatalogWriteResult result;
    result.id = variantId;
    const std::optional<qint64> productId = body.is_object() ? json::lenient::toOptInt(body, "productId") : std::nullopt;
    bool goOffline = co_await writeGoesOffline(variantId);
    if (!goOffline) {
        try {
            const BaseResponse r = co_await m_repo->editVariantWithPayload(variantId, body);
            result.ok = r.ok();
            result.message = r.message.value_or(QString());
            if (r.ok() && r.data.is_object() && productId && DatabaseService::isDatabaseInitialized())
                DatabaseService::localProductRepository().saveVariant(Variants::fromJson(r.data), *productId);
            showToast(result.message);
            co_return result;
        } catch (const std::exception &e) {
            if (!isOfflineError(e) || !DatabaseService::isDatabaseInitialized()) {
                result.message = QString::fromUtf8(e.what());
                showToast(result.message);
                co_return result;
            }
        }
    }
    try {
        body["id"] = variantId;
        if (productId)
            DatabaseService::localProductRepository().saveVariant(Variants::fromJson(body), *productId);
        if (variantId < 0) {
            DatabaseService::database().customStatement(
                QStringLiteral("UPDATE pending_sync_operations SET payload_json = ? WHERE type = 'variant_create' AND "
                               "temp_server_id = ?"),
                {json::dumpText(body), variantId});
        } else {
            enqueue(QStringLiteral("variant"), body, QStringLiteral("variant_edit"), variantId, std::nullopt);
        }
        result.ok = result.queued = true;
        result.message = offlineText("Variant");
    } catch (const std::exception &e) {
        result.message = QString::fromUtf8(e.what());
    }
    showToast(result.message);
    co_return result;
}

QCoro::Task<CatalogWriteResult> InventoryController::deleteVariant(qint64 variantId)
{
    CatalogWriteResult result;
    result.id = variantId;
    bool goOffline = co_await writeGoesOffline(variantId);
    if (!goOffline) {
        try {
            Variants v;
            v.id = variantId;
            const BaseResponse r = co_await m_repo->deleteVariant(v);
            result.ok = r.ok();
            result.message = r.message.value_or(QString());
            if (r.ok() && DatabaseService::isDatabaseInitialized())
                VariantDao(DatabaseService::database()).deleteVariantByServerId(variantId);
            showToast(result.message);
            co_return result;
        } catch (const std::exception &e) {
            if (!isOfflineError(e) || !DatabaseService::isDatabaseInitialized()) {
                result.message = QString::fromUtf8(e.what());
                showToast(result.message);
                co_return result;
            }
        }
    }
    try {
        VariantDao(DatabaseService::database()).softDeleteVariantByServerId(variantId);
        if (variantId < 0) {
            dropQueuedForTemporary(DatabaseService::database(), QStringLiteral("variant_"),
                                   QStringLiteral("variant_create"), variantId);
            VariantDao(DatabaseService::database()).deleteVariantByServerId(variantId);
        } else {
            Json payload = Json::object();
            payload["id"] = variantId;
            enqueue(QStringLiteral("variant"), payload, QStringLiteral("variant_delete"), variantId, std::nullopt);
        }
        result.ok = result.queued = true;
        result.message = QStringLiteral("Variant deleted offline. Will sync when online.");
    } catch (const std::exception &e) {
        result.message = QString::fromUtf8(e.what());
    }
    showToast(result.message);
    co_return result;
}

Product InventoryController::setInitialValueFromSyncPayload(const Json &payload)
{
    Json p = payload.is_object() ? payload : Json::object();
    p.erase("_productImagePath");
    const char *imageKeys[] = {"additionalImages[]", "additionalImages"};
    for (const char *key : imageKeys) {
        if (!p.contains(key))
            continue;
        if (p[key].is_array() && !p.contains("gallery")) {
            Json gallery = Json::array();
            for (const Json &e : p[key])
                if (e.is_string()) {
                    Json g = Json::object();
                    g["imageUrl"] = e;
                    gallery.push_back(std::move(g));
                }
            p["gallery"] = std::move(gallery);
        }
        p.erase(key);
    }
    if (p.contains("addons") && p["addons"].is_array() && p["addons"].empty())
        p.erase("addons");
    if (p.contains("variants") && p["variants"].is_array())
        for (Json &v : p["variants"])
            if (v.is_object() && v.contains("addons") && v["addons"].is_array() && !v["addons"].empty() &&
                v["addons"].front().is_object())
                v["addons"] = Json::array();
    return Product::fromJson(p);
}

void InventoryController::clearFailedSyncOperationOnSuccess()
{
    const QVariant id = failedSyncOperationId();
    if (!id.isValid() || id.isNull())
        return;
    setFailedSyncOperationId(QVariant());
    if (SyncQueueService *q = queue()) {
        try {
            q->deleteFailedOperation(id.toLongLong());
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Could not remove the corrected operation: " + QString::fromUtf8(e.what());
        }
    }
}

// ---- restaurant tables ----------------------------------------------------------------------------

QVariantList InventoryController::tables() const
{
    QVariantList out;
    for (const BulkTables &t : m_tables)
        out.append(toVariant(t.toJson()));
    return out;
}

QCoro::Task<> InventoryController::handleTablesReply(QCoro::Task<BulkTableResponse> request, bool fromTableScreen,
                                                     bool allCategories)
{
    try {
        const BulkTableResponse r = co_await std::move(request);
        if (r.status) {
            m_tables.clear();
            for (const BulkTables &t : r.data) {
                const QString status = json::lenient::toString(t.raw, "tableStatus");
                if (fromTableScreen || status != QLatin1String("unavailable"))
                    m_tables.append(t);
                if (!fromTableScreen && status == QLatin1String("new_order") && hooks().playSound)
                    hooks().playSound(QStringLiteral("sound/sound1.mp3"), 1.0);
            }
            Q_EMIT tablesChanged();
            if (m_tables.isEmpty() && allCategories && hooks().setTableOrdering)
                hooks().setTableOrdering(false);
        } else {
            qWarning().noquote() << "❌ Store tables failed: " + r.message;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Store tables error: " + QString::fromUtf8(e.what());
    }
    setIsTablesLoading(false);
}

QCoro::Task<> InventoryController::getStoreTables(bool fromTableScreen, std::optional<QString> tableCategoryId)
{
    qInfo().noquote() << "🍽️ Loading store tables";
    setIsTablesLoading(true);
    kvsync::startDetached(handleTablesReply(m_repo->getStoreTables(tableCategoryId), fromTableScreen,
                                          !tableCategoryId.has_value()),
                        QStringLiteral("Store tables"));
    co_return;
}

std::optional<BulkTables> InventoryController::findTableById(std::optional<qint64> id) const
{
    if (!id)
        return std::nullopt;
    for (const BulkTables &t : m_tables)
        if (t.id && *t.id == *id)
            return t;
    return std::nullopt;
}

QVariant InventoryController::findTable(const QVariant &id) const
{
    if (!id.isValid() || id.isNull())
        return {};
    auto t = findTableById(id.toLongLong());
    return t ? toVariant(t->toJson()) : QVariant();
}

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
    const Json &raw = table.raw;
    if (raw.contains("mergeGroupId") && !raw["mergeGroupId"].is_null())
        return QStringLiteral("Table is already part of a merge group");
    if (raw.contains("lastOrderId") && !raw["lastOrderId"].is_null())
        return QStringLiteral("Cannot merge a table that already has a bill");
    const QString status = json::lenient::toString(raw, "tableStatus").toLower();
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
    for (const BulkTables &t : m_tables)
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
