#include "inventory/InventoryController.h"
#include "inventory/NavigationController.h"

#include "catalog/InventoryRepo.h"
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
#include "sync/ProductSyncService.h"
#include "sync/PullServices.h"
#include "sync/SyncQueueService.h"
#include "sync/SyncSupport.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace {

QString localText(const char *key)
{
    return LocalString::instance().tr(QString::fromLatin1(key));
}

QVariant toVariant(const Json &j) { return json::toVariant(j); }

// A product as the screens read it: its record with the two marks the card shows and toggles in place
// (the record's own writer leaves them out).
QVariant listed(const Product &p)
{
    Json j = p.toJson();
    j["isOutOfStock"] = p.isOutOfStock.value_or(false);
    j["isFavorite"] = p.isFavorite.value_or(false);
    return json::toVariant(j);
}

bool isOfflineError(const std::exception &e)
{
    if (dynamic_cast<const kvsync::TimeoutError *>(&e))
        return true;
    return isNetworkError(e);
}

// A flag the server never answered (no way to it) is kept offline like any other change: raised as the
// network error it was, for runWrite's offline road.
void throwIfUnanswered(const BaseResponse &r)
{
    if (r.ok() || !r.httpStatus || *r.httpStatus != 0)
        return;
    RequestFailure failure;
    failure.kind = RequestFailure::Kind::Connection;
    failure.description = r.message.value_or(QString());
    throw HttpError(failure);
}

QString offlineText(const char *what) { return QString::fromLatin1(what) + QStringLiteral(" saved offline. Will sync when online."); }

// Queues one operation on the given database; throws when the row cannot be written.
void enqueueIn(AppDatabase &db, const QString &entityType, const Json &payload, const QString &type,
               std::optional<qint64> localEntityId, std::optional<qint64> tempServerId)
{
    dao::Columns cols;
    cols.set("type", type)
        .set("entity_type", entityType)
        .set("local_entity_id", localEntityId)
        .set("temp_server_id", tempServerId)
        .set("payload_json", json::dumpText(payload));
    PendingSyncOperationsDao(db).enqueue(cols);
}

// A record not yet created on the server: its queued creation takes the changed fields. False when no
// such creation is queued.
bool mergeIntoCreation(AppDatabase &db, const QString &createType, qint64 tempId, const Json &changes)
{
    if (tempId >= 0)
        return false;
    PendingSyncOperationsDao queue(db);
    const auto op = queue.findCreation(createType, tempId);
    if (!op || PendingSyncOperationsDao::wasSent(*op))
        return false; // a sent creation may be made already: the change goes as its own operation
    Json payload = op->payloadJson ? json::parse(*op->payloadJson) : Json::object();
    if (!payload.is_object())
        payload = Json::object();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        if (it.key() != "id")
            payload[it.key()] = it.value();
    queue.updatePayload(op->id, json::dumpText(payload));
    return true;
}

} // namespace

void modules::inventory::registerControllers()
{
    auto &registry = Registry::instance();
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
    UnitModel placeholder;
    placeholder.id = QStringLiteral("1");
    m_units.append(placeholder);
    followCatalogueChanges();
}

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
    if (message.isEmpty())
        return;
    ToastBus::show(message);
}

QCoro::Task<CatalogWriteResult> InventoryController::runWrite(OfflineFirstWrite w)
{
    CatalogWriteResult result;
    result.id = w.id;
    bool goOffline = co_await writeGoesOffline(w.id);
    if (!goOffline) {
        try {
            co_await w.online(result);
        } catch (const std::exception &e) {
            if (w.fallBackOnError && isOfflineError(e) && DatabaseService::isDatabaseInitialized()) {
                goOffline = true;
            } else {
                qWarning().noquote() << "❌ Catalogue write failed: " + QString::fromUtf8(e.what());
                result.ok = false;
                result.message = w.onlineErrorText ? w.onlineErrorText(e) : w.onlineError;
            }
        }
        if (!goOffline) {
            showToast(result.message);
            co_return result;
        }
    }
    // The local rows and the queue entry commit together or not at all.
    result = CatalogWriteResult{};
    result.id = w.id;
    try {
        AppDatabase &db = DatabaseService::database();
        db.transaction([&] { w.offline(db, result); });
        result.ok = result.queued = true;
        result.message = w.offlineMessage;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Queue enqueue failed: " + QString::fromUtf8(e.what());
        result.ok = result.queued = false;
        result.message = w.offlineFailure;
    }
    if (result.ok && w.afterOffline)
        co_await w.afterOffline();
    showToast(result.message);
    co_return result;
}

qint64 InventoryController::resolveTemporaryId(IdKind kind, qint64 id) const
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

QCoro::Task<> InventoryController::reloadPriceCategoriesLocally()
{
    m_priceCategories.clear();
    co_await getAllPriceCategory(false);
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

// ---- categories -----------------------------------------------------------------------------------

void InventoryController::setCategoriesFrom(const QList<ProductCategory> &list)
{
    m_categories = list;
    QVariantList picker, filter, all;
    QVariantMap placeholder;
    placeholder.insert(QStringLiteral("id"), 0);
    placeholder.insert(QStringLiteral("name"), localText("sel_cat"));
    picker.append(placeholder);
    QVariantMap allEntry;
    allEntry.insert(QStringLiteral("id"), 0);
    allEntry.insert(QStringLiteral("name"), localText("all"));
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
    QString name = rawName.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Others");
    for (const ProductCategory &c : m_categories) {
        if (c.name && c.name->trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            CatalogWriteResult found;
            found.ok = true;
            found.id = c.id;
            found.message = QStringLiteral("Category '") + name + QStringLiteral("' already exists selected.");
            showToast(found.message);
            co_return found;
        }
    }
    const QString store = storeId();
    if (store.isEmpty()) {
        CatalogWriteResult none;
        none.message = QStringLiteral("Error: No Store Selected");
        showToast(none.message);
        co_return none;
    }
    OfflineFirstWrite w;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        ProductCategory category;
        category.name = name;
        category.storeId = store;
        const BaseResponse r = co_await m_repo->addProductCategory(category);
        if (!r.ok()) {
            result.message = r.message.value_or(QStringLiteral("Failed to add category"));
            co_return;
        }
        if (r.data.is_object() && DatabaseService::isDatabaseInitialized()) {
            const ProductCategory created = ProductCategory::fromJson(r.data);
            DatabaseService::localCategoryRepository().saveCategory(created);
            result.id = created.id;
        }
        result.ok = true;
        result.message = r.message.value_or(QStringLiteral("Category Created Successfully"));
        co_await getProductCategoryList(false);
    };
    w.onlineError = QStringLiteral("An error occurred. Please try again.");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &result) {
        dao::Columns cols;
        cols.set("name", name).set("store_id", store).set("sync_status", QStringLiteral("pending"));
        const qint64 temp = ProductCategoryDao(db).insertWithTempServerId(cols);
        ProductCategory category;
        category.id = temp;
        category.name = name;
        category.storeId = store;
        enqueueIn(db, QStringLiteral("product_category"), category.toJson(), QStringLiteral("product_category_create"),
                  std::nullopt, temp);
        result.id = temp;
    };
    w.offlineMessage = offlineText("Category");
    w.offlineFailure = QStringLiteral("An error occurred. Please try again.");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await getProductCategoryList(false); };
    co_return co_await runWrite(std::move(w));
}

QCoro::Task<CatalogWriteResult> InventoryController::editCategory(qint64 categoryId, QString name)
{
    categoryId = resolveTemporaryId(IdKind::Category, categoryId);
    OfflineFirstWrite w;
    w.id = categoryId;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->editCategory(categoryId, name);
        if (!r.ok()) {
            result.message = localText("fail_to_edit_cat");
            co_return;
        }
        if (r.data.is_object() && DatabaseService::isDatabaseInitialized())
            DatabaseService::localCategoryRepository().saveCategory(ProductCategory::fromJson(r.data));
        result.ok = true;
        result.message = localText("cat_edited");
        co_await getProductCategoryList(false);
    };
    w.onlineError = localText("fail_to_edit_cat");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        ProductCategoryDao(db).renamePending(categoryId, name);
        Json payload = Json::object();
        payload["id"] = categoryId;
        payload["name"] = json::ss(name);
        // Not on the server yet: the queued creation carries the new name.
        if (!mergeIntoCreation(db, QStringLiteral("product_category_create"), categoryId, payload))
            enqueueIn(db, QStringLiteral("product_category"), payload, QStringLiteral("product_category_edit"),
                      std::nullopt, std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Category updated offline. Will sync when online.");
    w.offlineFailure = localText("fail_to_edit_cat");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await getProductCategoryList(false); };
    co_return co_await runWrite(std::move(w));
}

QCoro::Task<CatalogWriteResult> InventoryController::deleteCategory(qint64 categoryId)
{
    categoryId = resolveTemporaryId(IdKind::Category, categoryId);
    OfflineFirstWrite w;
    w.id = categoryId;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->deleteCategory(categoryId);
        if (!r.ok()) {
            result.message = localText("fail_to_del_cat");
            co_return;
        }
        if (DatabaseService::isDatabaseInitialized())
            DatabaseService::localCategoryRepository().deleteCategoryByServerId(categoryId);
        result.ok = true;
        result.message = localText("cat_del");
        co_await getProductCategoryList(false);
    };
    w.onlineError = localText("fail_to_del_cat");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        DatabaseService::localCategoryRepository().deleteCategoryByServerId(categoryId);
        // A temporary id whose creation was sent (it may exist on the server) is deleted like any other:
        // the push sends the delete once the creation's replay has learnt the server id.
        if (categoryId < 0 && PendingSyncOperationsDao(db).deleteForTemporary(QStringLiteral("product_category_"),
                                                                             QStringLiteral("product_category_create"),
                                                                             categoryId))
            return;
        Json payload = Json::object();
        payload["id"] = categoryId;
        enqueueIn(db, QStringLiteral("product_category"), payload, QStringLiteral("product_category_delete"),
                  std::nullopt, std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Category deleted offline. Will sync when online.");
    w.offlineFailure = localText("fail_to_del_cat");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await getProductCategoryList(false); };
    co_return co_await runWrite(std::move(w));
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
    const QString store = storeId();
    if (store.isEmpty()) {
        // Nothing is sent or kept: a unit belongs to a store.
        CatalogWriteResult refused;
        refused.message = QStringLiteral("No store selected");
        showToast(refused.message);
        co_return refused;
    }
    OfflineFirstWrite w;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->addUnit(unitName, unitFactor, store, baseUnitId, category);
        result.ok = r.ok();
        result.message = r.message.value_or(r.ok() ? QStringLiteral("Unit added") : QStringLiteral("Failed to add unit"));
        if (!r.ok())
            co_return;
        if (r.data.is_object() && DatabaseService::isDatabaseInitialized())
            UnitsDao(DatabaseService::database()).saveFromApi({r.data});
        co_await getUnitList(!DatabaseService::isDatabaseInitialized());
    };
    w.onlineError = QStringLiteral("Failed to add unit. Please try again.");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &result) {
        dao::Columns cols;
        cols.set("unit_name", unitName).set("unit", unitFactor.toDouble()).set("store_id", store);
        if (!category.isEmpty())
            cols.set("category", category);
        if (!baseUnitId.isEmpty())
            cols.set("base_unit_id", baseUnitId);
        const qint64 temp = UnitsDao(db).insertWithTempServerId(cols);
        Json payload = Json::object();
        payload["unit_name"] = json::ss(unitName);
        payload["unit"] = json::ss(unitFactor);
        payload["storeId"] = json::ss(store);
        payload["category"] = category.isEmpty() ? Json() : Json(json::ss(category));
        payload["base_unit_id"] = baseUnitId.isEmpty() ? Json() : Json(json::ss(baseUnitId));
        enqueueIn(db, QStringLiteral("unit_create"), payload, QStringLiteral("unit_create"), std::nullopt, temp);
        result.id = temp;
    };
    w.offlineMessage = QStringLiteral("Unit saved locally. Will sync when online.");
    w.offlineFailure = QStringLiteral("Failed to add unit. Please try again.");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await getUnitList(false); };
    co_return co_await runWrite(std::move(w));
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
    const QString store = storeId();
    OfflineFirstWrite w;
    w.fallBackOnError = false;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->addPriceCategory(description, name);
        result.ok = r.ok();
        result.message = r.ok() ? QStringLiteral("Price Category Added")
                                : r.message.value_or(QStringLiteral("Failed to add price category"));
        result.id = r.data.is_object() ? json::lenient::toOptInt(r.data, "id") : std::nullopt;
        if (r.ok())
            co_await getAllPriceCategory(true);
    };
    w.onlineError = QStringLiteral("Failed to add price category");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &result) {
        dao::Columns cols;
        cols.set("name", name).set("store_id", store).set("status", QStringLiteral("ACTIVE"));
        const qint64 temp = PriceCategoriesDao(db).insertWithTempServerId(cols);
        Json payload = Json::object();
        payload["name"] = json::ss(name);
        payload["discription"] = json::ss(description);
        payload["storeId"] = json::ss(store);
        enqueueIn(db, QStringLiteral("price_category"), payload, QStringLiteral("price_category_add"), std::nullopt, temp);
        result.id = temp;
    };
    w.offlineMessage = QStringLiteral("Price category saved locally. Will sync when online.");
    w.offlineFailure = QStringLiteral("Failed to save price category");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await reloadPriceCategoriesLocally(); };
    co_return co_await runWrite(std::move(w));
}

QCoro::Task<CatalogWriteResult> InventoryController::editPriceCategory(PriceCategory priceCategory)
{
    if (priceCategory.id)
        priceCategory.id = resolveTemporaryId(IdKind::PriceCategory, *priceCategory.id);
    OfflineFirstWrite w;
    w.id = priceCategory.id;
    w.fallBackOnError = false;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->editPriceCategory(priceCategory);
        result.ok = r.ok();
        result.message = r.ok() ? QStringLiteral("Price Category Updated")
                                : r.message.value_or(QStringLiteral("Failed to update price category"));
        if (r.ok())
            co_await getAllPriceCategory(true);
    };
    w.onlineError = QStringLiteral("Failed to update price category");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        const Json payload = priceCategory.toJson();
        if (priceCategory.id)
            PriceCategoriesDao(db).saveOne(payload, storeId());
        if (!priceCategory.id || !mergeIntoCreation(db, QStringLiteral("price_category_add"), *priceCategory.id, payload))
            enqueueIn(db, QStringLiteral("price_category"), payload, QStringLiteral("price_category_edit"),
                      priceCategory.id, std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Price category updated locally. Will sync when online.");
    w.offlineFailure = QStringLiteral("Failed to update price category");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await reloadPriceCategoriesLocally(); };
    co_return co_await runWrite(std::move(w));
}

QCoro::Task<CatalogWriteResult> InventoryController::deletePriceCategory(qint64 id)
{
    id = resolveTemporaryId(IdKind::PriceCategory, id);
    OfflineFirstWrite w;
    w.id = id;
    w.fallBackOnError = false;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->deletePriceCategory(id);
        result.ok = r.ok();
        result.message = r.ok() ? QStringLiteral("Price Category Deleted")
                                : r.message.value_or(QStringLiteral("Failed to delete price category"));
        if (r.ok())
            co_await getAllPriceCategory(true);
    };
    w.onlineError = QStringLiteral("Failed to delete price category");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        PriceCategoriesDao(db).deleteByServerId(id);
        if (id < 0 && PendingSyncOperationsDao(db).deleteForTemporary(QStringLiteral("price_category_"),
                                                                     QStringLiteral("price_category_add"), id))
            return;
        Json payload = Json::object();
        payload["id"] = id;
        payload["storeId"] = json::ss(storeId());
        enqueueIn(db, QStringLiteral("price_category"), payload, QStringLiteral("price_category_delete"), id,
                  std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Price category removed locally. Will sync when online.");
    w.offlineFailure = QStringLiteral("Failed to delete price category");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await reloadPriceCategoriesLocally(); };
    co_return co_await runWrite(std::move(w));
}

QCoro::Task<CatalogWriteResult> InventoryController::updatePriceCategory(qint64 id, bool active)
{
    id = resolveTemporaryId(IdKind::PriceCategory, id);
    const QString status = active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE");
    OfflineFirstWrite w;
    w.id = id;
    w.fallBackOnError = false;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->enableDisablePriceCategory(QString::number(id), active);
        result.ok = r.ok();
        result.message = r.ok() ? QStringLiteral("Price category updated")
                                : r.message.value_or(QStringLiteral("Failed to update"));
        if (r.ok())
            co_await getAllPriceCategory(true);
    };
    w.onlineError = QStringLiteral("Failed to update");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        PriceCategoriesDao(db).updateStatus(id, status);
        Json payload = Json::object();
        payload["id"] = id;
        payload["status"] = json::ss(status);
        if (!mergeIntoCreation(db, QStringLiteral("price_category_add"), id, payload))
            enqueueIn(db, QStringLiteral("price_category"), payload, QStringLiteral("price_category_enable_disable"),
                      id, std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Status updated locally. Will sync when online.");
    w.offlineFailure = QStringLiteral("Failed to update");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await reloadPriceCategoriesLocally(); };
    co_return co_await runWrite(std::move(w));
}

// ---- products and variants ------------------------------------------------------------------------

QCoro::Task<CatalogWriteResult> InventoryController::addProduct(Json body, QString imagePath)
{
    if (!body.is_object() || json::lenient::toString(body, "name").trimmed().isEmpty()) {
        CatalogWriteResult refused;
        refused.message = QStringLiteral("Please enter a product name");
        showToast(refused.message);
        co_return refused;
    }
    const QString store = storeId();
    if (!body.contains("storeId") || body["storeId"].is_null())
        body["storeId"] = json::ss(store);
    OfflineFirstWrite w;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        Json payload = body;
        if (!imagePath.isEmpty())
            payload["_productImagePath"] = json::ss(imagePath);
        const BaseResponse r = co_await m_repo->addProductWithPayload(payload);
        if (!r.ok()) {
            result.message = r.message.value_or(localText("failed"));
            co_return;
        }
        result.ok = true;
        result.message = localText("prod_added");
        if (r.data.is_object()) {
            const Product created = Product::fromJson(r.data);
            result.id = created.id;
            if (DatabaseService::isDatabaseInitialized() && created.id)
                DatabaseService::localProductRepository().saveProduct(created);
        }
        clearFailedSyncOperationOnSuccess();
    };
    w.onlineErrorText = [](const std::exception &e) {
        return parseMessageFromJsonString(QString::fromUtf8(e.what())).value_or(QStringLiteral("Failed to add product"));
    };
    w.offline = [&](AppDatabase &db, CatalogWriteResult &result) {
        // Below every temporary id already given, so a screen still showing a pushed one never meets it.
        SyncIdMappingDao mappings(db);
        const qint64 temp =
            mappings.freshTempId(QStringLiteral("product"), ProductDao(db).getNextTempServerId(store));
        body["id"] = temp;
        if (body.contains("variants") && body["variants"].is_array()) {
            qint64 nextVariant = mappings.freshTempId(QStringLiteral("variant"), VariantDao(db).getNextTempServerId());
            for (Json &v : body["variants"]) {
                if (!v.is_object())
                    continue;
                if (!v.contains("id") || !v["id"].is_number_integer() || v["id"].get<qint64>() == 0)
                    v["id"] = nextVariant--;
                v["productId"] = temp;
            }
        }
        DatabaseService::localProductRepository().saveProduct(Product::fromJson(body));
        ProductDao(db).updateSyncStatus(temp, QStringLiteral("pending"));
        Json payload = body;
        if (!imagePath.isEmpty())
            payload["_productImagePath"] = json::ss(imagePath);
        enqueueIn(db, QStringLiteral("product"), payload, QStringLiteral("product_create"), std::nullopt, temp);
        result.id = temp;
    };
    w.offlineMessage = QStringLiteral("Product saved offline. Will sync when online.");
    w.offlineFailure = QStringLiteral("Failed to add product");
    w.afterOffline = [this]() -> QCoro::Task<> {
        clearFailedSyncOperationOnSuccess();
        co_await getProductList(false, 1);
    };
    co_return co_await runWrite(std::move(w));
}

QCoro::Task<CatalogWriteResult> InventoryController::editProduct(qint64 productId, Json body, QString imagePath)
{
    if (!body.is_object() || json::lenient::toString(body, "name").trimmed().isEmpty()) {
        CatalogWriteResult refused;
        refused.id = productId;
        refused.message = QStringLiteral("Please enter a product name");
        showToast(refused.message);
        co_return refused;
    }
    productId = resolveTemporaryId(IdKind::Product, productId);
    body["id"] = productId;
    // An edit always names the product's store, as a creation does.
    if (!body.contains("storeId") || body["storeId"].is_null())
        body["storeId"] = json::ss(storeId());
    if (body.contains("variants") && body["variants"].is_array())
        for (Json &v : body["variants"])
            if (v.is_object()) {
                if (auto vid = json::lenient::toOptInt(v, "id"); vid && *vid < 0)
                    v["id"] = resolveTemporaryId(IdKind::Variant, *vid);
                if (v.contains("productId"))
                    v["productId"] = productId;
            }
    if (!imagePath.isEmpty())
        body["_productImagePath"] = json::ss(imagePath);
    OfflineFirstWrite w;
    w.id = productId;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->editProductWithPayload(productId, body);
        if (!r.ok()) {
            result.message = r.message.value_or(localText("failed"));
            co_return;
        }
        result.ok = true;
        result.message = localText("prod_edited");
        if (r.data.is_object() && DatabaseService::isDatabaseInitialized())
            DatabaseService::localProductRepository().saveProduct(Product::fromJson(r.data));
    };
    w.onlineError = localText("error_editing_product");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        Json local = body;
        local.erase("_productImagePath");
        DatabaseService::localProductRepository().saveProduct(Product::fromJson(local));
        ProductDao(db).updateSyncStatus(productId, QStringLiteral("pending"));
        // Still waiting to be created: the queued creation is brought up to date instead.
        if (!mergeIntoCreation(db, QStringLiteral("product_create"), productId, body))
            enqueueIn(db, QStringLiteral("product"), body, QStringLiteral("product_edit"), productId, std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Product saved offline. Will sync when online.");
    w.offlineFailure = localText("error_editing_product");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await getProductList(false, 1); };
    CatalogWriteResult result = co_await runWrite(std::move(w));
    result.id = productId;
    co_return result;
}

QCoro::Task<CatalogWriteResult> InventoryController::deleteProduct(qint64 productId)
{
    productId = resolveTemporaryId(IdKind::Product, productId);
    auto dropFromListing = [this, productId] {
        m_products.erase(std::remove_if(m_products.begin(), m_products.end(),
                                        [&](const Product &p) { return p.id && *p.id == productId; }),
                         m_products.end());
        m_allProducts.remove(QString::number(productId));
        Q_EMIT productListChanged();
    };
    OfflineFirstWrite w;
    w.id = productId;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->deleteProductById(productId);
        result.ok = r.ok();
        result.message = r.ok() ? localText("prod_del") : localText("fail_to_del_prod");
        if (!r.ok())
            co_return;
        if (DatabaseService::isDatabaseInitialized())
            DatabaseService::localProductRepository().deleteProductByServerId(productId);
        dropFromListing();
    };
    w.onlineError = localText("fail_to_del_prod");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        QList<qint64> variantIds;
        for (const ProductVariantRow &v : VariantDao(db).getVariantsByProductId(productId))
            variantIds << v.serverId;
        PendingSyncOperationsDao(db).dropVariantWorkOf(productId, variantIds);
        DatabaseService::localProductRepository().deleteProductByServerId(productId);
        if (productId < 0 && PendingSyncOperationsDao(db).deleteForTemporary(QStringLiteral("product_"),
                                                                            QStringLiteral("product_create"), productId))
            return;
        Json payload = Json::object();
        payload["id"] = productId;
        enqueueIn(db, QStringLiteral("product"), payload, QStringLiteral("product_delete"), productId, std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Product deleted offline. Will sync when online.");
    w.offlineFailure = localText("fail_to_del_prod");
    w.afterOffline = [&]() -> QCoro::Task<> {
        dropFromListing();
        co_return;
    };
    CatalogWriteResult result = co_await runWrite(std::move(w));
    result.id = productId;
    co_return result;
}

void InventoryController::setProductFlag(qint64 productId, bool favorite, bool value)
{
    auto apply = [&](Product &p) {
        if (favorite)
            p.isFavorite = value;
        else
            p.isOutOfStock = value;
    };
    for (Product &p : m_products)
        if (p.id && *p.id == productId)
            apply(p);
    if (auto it = m_allProducts.find(QString::number(productId)); it != m_allProducts.end())
        apply(*it);
    Q_EMIT productListChanged();
}

QCoro::Task<CatalogWriteResult> InventoryController::changeFavorite(bool isFavorite, Product product)
{
    if (!product.id)
        co_return CatalogWriteResult{};
    const qint64 shown = *product.id;
    const qint64 id = resolveTemporaryId(IdKind::Product, shown);
    OfflineFirstWrite w;
    w.id = id;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->changeFavoriteById(id, isFavorite);
        throwIfUnanswered(r);
        result.ok = r.ok();
        result.message = r.message.value_or(r.ok() ? QString() : QStringLiteral("Failed"));
        if (!r.ok()) {
            setProductFlag(shown, true, !isFavorite); // refused: the star shows what the server holds
            co_return;
        }
        if (DatabaseService::isDatabaseInitialized())
            DatabaseService::localProductRepository().updateProductFavorite(id, isFavorite);
        setProductFlag(shown, true, isFavorite);
    };
    w.onlineError = QStringLiteral("Failed");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        ProductDao(db).updateProductFavorite(id, isFavorite);
        Json payload = Json::object();
        payload["productId"] = id;
        payload["isFavorite"] = isFavorite;
        // A product still to be created gets the flag after its creation (the push resolves its id).
        enqueueIn(db, QStringLiteral("product"), payload, QStringLiteral("product_change_fav"), id, std::nullopt);
    };
    w.offlineMessage = isFavorite ? QStringLiteral("Added to favorites") : QStringLiteral("Removed from favorites");
    w.offlineFailure = QStringLiteral("Failed to update favorite");
    w.afterOffline = [&]() -> QCoro::Task<> {
        setProductFlag(shown, true, isFavorite);
        co_return;
    };
    CatalogWriteResult result = co_await runWrite(std::move(w));
    result.id = id;
    co_return result;
}

QCoro::Task<CatalogWriteResult> InventoryController::updateStockStatus(bool isOutOfStock, qint64 productId)
{
    const qint64 shown = productId;
    productId = resolveTemporaryId(IdKind::Product, productId);
    OfflineFirstWrite w;
    w.id = productId;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->updateStockStatus(isOutOfStock, productId);
        throwIfUnanswered(r);
        result.ok = r.ok();
        result.message = r.ok() ? localText("st_stat_updt") : localText("fail_to_updt_st_stat");
        if (!r.ok())
            co_return;
        if (DatabaseService::isDatabaseInitialized())
            DatabaseService::localProductRepository().updateProductStockStatus(productId, isOutOfStock);
        setProductFlag(shown, false, isOutOfStock);
        co_await getProductList(false, 1);
    };
    w.onlineError = localText("fail_to_updt_st_stat");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        ProductDao(db).updateProductStockStatus(productId, isOutOfStock);
        Json payload = Json::object();
        payload["productId"] = productId;
        payload["isOutOfStock"] = isOutOfStock;
        // A product still to be created gets the flag after its creation (the push resolves its id).
        enqueueIn(db, QStringLiteral("product"), payload, QStringLiteral("product_change_out_of_stock"), productId,
                  std::nullopt);
    };
    w.offlineMessage = localText("st_stat_updt");
    w.offlineFailure = localText("fail_to_updt_st_stat");
    w.afterOffline = [&]() -> QCoro::Task<> {
        setProductFlag(shown, false, isOutOfStock);
        co_return;
    };
    CatalogWriteResult result = co_await runWrite(std::move(w));
    result.id = productId;
    co_return result;
}

QCoro::Task<CatalogWriteResult> InventoryController::addVariant(Json body)
{
    std::optional<qint64> productId = body.is_object() ? json::lenient::toOptInt(body, "productId") : std::nullopt;
    if (!productId) {
        CatalogWriteResult none;
        none.message = QStringLiteral("Product not found");
        co_return none;
    }
    productId = resolveTemporaryId(IdKind::Product, *productId);
    body["productId"] = *productId;
    OfflineFirstWrite w;
    w.id = productId;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->addVariantWithPayload(body);
        result.ok = r.ok();
        result.message = r.ok() ? localText("var_added") : r.message.value_or(localText("failed_to_add_var"));
        if (!r.ok() || !r.data.is_object())
            co_return;
        const Variants v = Variants::fromJson(r.data);
        result.id = v.id;
        if (DatabaseService::isDatabaseInitialized() && v.id)
            DatabaseService::localProductRepository().saveVariant(v, *productId);
    };
    w.onlineError = localText("failed_to_add_var");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &result) {
        const qint64 temp =
            SyncIdMappingDao(db).freshTempId(QStringLiteral("variant"), VariantDao(db).getNextTempServerId());
        body["id"] = temp;
        DatabaseService::localProductRepository().saveVariant(Variants::fromJson(body), *productId);
        enqueueIn(db, QStringLiteral("variant"), body, QStringLiteral("variant_create"), std::nullopt, temp);
        result.id = temp;
    };
    w.offlineMessage = offlineText("Variant");
    w.offlineFailure = localText("failed_to_add_var");
    co_return co_await runWrite(std::move(w));
}

QCoro::Task<CatalogWriteResult> InventoryController::editVariant(qint64 variantId, Json body)
{
    variantId = resolveTemporaryId(IdKind::Variant, variantId);
    std::optional<qint64> productId = body.is_object() ? json::lenient::toOptInt(body, "productId") : std::nullopt;
    if (productId) {
        productId = resolveTemporaryId(IdKind::Product, *productId);
        body["productId"] = *productId;
    }
    body["id"] = variantId;
    OfflineFirstWrite w;
    w.id = variantId;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->editVariantWithPayload(variantId, body);
        result.ok = r.ok();
        result.message = r.ok() ? localText("var_edited") : r.message.value_or(localText("failed_to_edit_var"));
        if (r.ok() && r.data.is_object() && productId && DatabaseService::isDatabaseInitialized())
            DatabaseService::localProductRepository().saveVariant(Variants::fromJson(r.data), *productId);
    };
    w.onlineError = localText("failed_to_edit_var");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        if (productId) {
            Variants local = Variants::fromJson(body);
            // A body without a stock figure leaves the stock as the device holds it.
            if (!body.contains("currentStockCount"))
                if (const auto row = VariantDao(db).getVariantByServerId(variantId))
                    local.currentStockCount = row->currentStockCount;
            DatabaseService::localProductRepository().saveVariant(local, *productId);
        }
        if (mergeIntoCreation(db, QStringLiteral("variant_create"), variantId, body))
            return;
        // A variant written with its product's creation: the creation carries the new values.
        if (variantId < 0) {
            PendingSyncOperationsDao queue(db);
            if (const auto holder = queue.findProductCreationHoldingVariant(variantId);
                holder && !PendingSyncOperationsDao::wasSent(*holder)) {
                Json payload = holder->payloadJson ? json::parse(*holder->payloadJson) : Json::object();
                for (Json &v : payload["variants"])
                    if (v.is_object() && json::lenient::toOptInt(v, "id") == variantId) {
                        Json merged = body;
                        merged["productId"] = v.value("productId", Json());
                        v.update(merged);
                    }
                queue.updatePayload(holder->id, json::dumpText(payload));
                return;
            }
        }
        enqueueIn(db, QStringLiteral("variant"), body, QStringLiteral("variant_edit"), variantId, std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Variant updated offline. Will sync when online.");
    w.offlineFailure = localText("failed_to_edit_var");
    CatalogWriteResult result = co_await runWrite(std::move(w));
    result.id = variantId;
    co_return result;
}

QCoro::Task<CatalogWriteResult> InventoryController::deleteVariant(qint64 variantId)
{
    variantId = resolveTemporaryId(IdKind::Variant, variantId);
    OfflineFirstWrite w;
    w.id = variantId;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        Variants v;
        v.id = variantId;
        const BaseResponse r = co_await m_repo->deleteVariant(v);
        result.ok = r.ok();
        result.message = r.ok() ? localText("var_del") : r.message.value_or(localText("fail_to_del_var"));
        if (r.ok() && DatabaseService::isDatabaseInitialized())
            VariantDao(DatabaseService::database()).deleteVariantByServerId(variantId);
    };
    w.onlineError = localText("fail_to_del_var");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        VariantDao variants(db);
        if (variantId >= 0) {
            variants.softDeleteVariantByServerId(variantId);
            Json payload = Json::object();
            payload["id"] = variantId;
            enqueueIn(db, QStringLiteral("variant"), payload, QStringLiteral("variant_delete"), variantId, std::nullopt);
            return;
        }
        PendingSyncOperationsDao queue(db);
        bool sent = !queue.deleteForTemporary(QStringLiteral("variant_"), QStringLiteral("variant_create"), variantId);
        const auto holder = queue.findProductCreationHoldingVariant(variantId);
        sent = sent || (holder && PendingSyncOperationsDao::wasSent(*holder));
        if (sent) {
            // Its creation may have reached the server: the delete follows it under the temporary id.
            Json payload = Json::object();
            payload["id"] = variantId;
            enqueueIn(db, QStringLiteral("variant"), payload, QStringLiteral("variant_delete"), variantId, std::nullopt);
        } else if (holder) {
            Json payload = holder->payloadJson ? json::parse(*holder->payloadJson) : Json::object();
            Json kept = Json::array();
            for (const Json &v : payload["variants"])
                if (!v.is_object() || json::lenient::toOptInt(v, "id") != variantId)
                    kept.push_back(v);
            payload["variants"] = std::move(kept);
            queue.updatePayload(holder->id, json::dumpText(payload));
        }
        variants.deleteVariantByServerId(variantId);
    };
    w.offlineMessage = QStringLiteral("Variant deleted offline. Will sync when online.");
    w.offlineFailure = localText("fail_to_del_var");
    CatalogWriteResult result = co_await runWrite(std::move(w));
    result.id = variantId;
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
                const QString &status = t.tableStatus;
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

QCoro::Task<> InventoryController::reloadStoreTables()
{
    const QVariant id = selectedTableCategoryId();
    const bool some = id.isValid() && !id.isNull() && !id.toString().isEmpty();
    // The argument built before the await: GCC 12 mishandles temporaries inside a co_await expression.
    const std::optional<QString> category = some ? std::optional<QString>(id.toString()) : std::nullopt;
    co_await getStoreTables(false, category);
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
