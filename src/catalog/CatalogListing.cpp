/*
 * Keeps the product list on show and a wider map of records by id, both filled from the store
 * database first and from the server when that has nothing or a reload is forced. List pages and
 * list searches go through `mergePage`, which updates the list, the map and the stock figures
 * together. The reads are coroutines that may overlap, so `m_listStart` numbers the lists and
 * `m_catalogueSearch` the catalogue searches, and a late result does not replace a newer one.
 * Writes reported by CatalogueChanges make the held records be read again.
 */
#include "catalog/CatalogListing.h"

#include "catalog/InventoryRepo.h"
#include "catalog/Variants.h"
#include "core/Detached.h"
#include "core/Registry.h"
#include "db/CatalogueChanges.h"
#include "db/DatabaseService.h"
#include "catalog/LocalProductRepository.h"
#include "catalog/LocalRepositories.h"

#include <QPointer>
#include <QCoreApplication>
#include <QDebug>
#include <QSet>
#include <algorithm>
#include <cmath>

CatalogListing::CatalogListing(QObject *parent) : QObject(parent), m_repo(std::make_shared<InventoryRepo>())
{
    followCatalogueChanges();
}

CatalogListing::~CatalogListing() = default;

CatalogListing *CatalogListing::find() { return Registry::instance().tryFind<CatalogListing>(); }

void CatalogListing::setRepo(std::shared_ptr<InventoryRepo> repo) { m_repo = std::move(repo); }

QString CatalogListing::storeId() const { return InventoryRepo::selectedStoreId().value_or(QString()); }

QCoro::Task<bool> CatalogListing::offline() { return InventoryRepo::offlineBy(isOffline); }

void CatalogListing::pullInBackground(bool force)
{
    // The callback is optional; while none is set, no pull is started.
    if (pullBehindList)
        pullBehindList(force);
}

QVariant CatalogListing::listed(const Product &p)
{
    // The record with the two marks the card shows and toggles in place (the record's own writer leaves
    // them out).
    Json j = p.toJson();
    // An absent mark becomes false, so the card gets a boolean in either case.
    j["isOutOfStock"] = p.isOutOfStock.value_or(false);
    j["isFavorite"] = p.isFavorite.value_or(false);
    return json::toVariant(j);
}

// The list and the map hold separate copies of a record, so both are edited; otherwise
// `productLabel` and `getProductListById` could still give the old values. `edit` can therefore
// run more than once per call and must not count on a single run. The signal is sent even when no
// record matched.
void CatalogListing::updateProduct(qint64 productId, const std::function<void(Product &)> &edit)
{
    for (Product &p : m_products)
        if (p.id && *p.id == productId)
            edit(p);
    if (auto it = m_allProducts.find(QString::number(productId)); it != m_allProducts.end())
        edit(*it);
    Q_EMIT productListChanged();
}

void CatalogListing::dropProduct(qint64 productId)
{
    // A record without an id never matches and stays in the list.
    m_products.erase(std::remove_if(m_products.begin(), m_products.end(),
                                    [&](const Product &p) { return p.id && *p.id == productId; }),
                     m_products.end());
    m_allProducts.remove(QString::number(productId));
    Q_EMIT productListChanged();
}

QCoro::Task<> CatalogListing::resetToStart()
{
    // The filters are reset before the read because `getProductList` looks at them: a search text
    // left in place would turn the read into a search.
    setSelectedMenu(0);
    setSearchQuery(QString());
    setSelectedCategoryId(0);
    setCurrentPage(1);
    clearProductList();
    co_await getProductList(false, 1, 0);
}

void CatalogListing::followCatalogueChanges()
{
    // The records held here (searches show them without a read) follow every write to the catalogue.
    CatalogueChanges &changes = CatalogueChanges::instance();
    // Only ids held in the map are read again, so a write to other products costs no query. The
    // queued connection runs this from the event loop and not inside the code that reported the
    // write.
    connect(&changes, &CatalogueChanges::changed, this, [this](const QList<qint64> &ids) {
        QList<qint64> held;
        for (qint64 id : ids)
            if (m_allProducts.contains(QString::number(id)))
                held << id;
        if (!held.isEmpty())
            detached::start(refreshHeldRecords(held), QStringLiteral("Held records"));
    }, Qt::QueuedConnection);
    connect(&changes, &CatalogueChanges::catalogueReplaced, this, [this] {
        QList<qint64> held;
        // No ids come with this signal, so each held record has to be read again.
        for (auto it = m_allProducts.cbegin(); it != m_allProducts.cend(); ++it)
            held << it.key().toLongLong();
        if (!held.isEmpty())
            detached::start(refreshHeldRecords(held), QStringLiteral("Held records"));
    }, Qt::QueuedConnection);
}

// Renews the map and leaves `m_products` alone, which is why it reports changed labels and not a
// changed list.
QCoro::Task<> CatalogListing::refreshHeldRecords(QList<qint64> ids)
{
    // Stays empty when the database is not open or the read throws; each asked id then counts as
    // unread and leaves the map.
    QList<Product> found;
    try {
        if (DatabaseService::isDatabaseInitialized())
            found = co_await catalog::localProductRepository().getProductsByServerIds(ids);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ held product records not read again: " + QString::fromUtf8(e.what());
    }
    // Unread or gone: not shown from memory again.
    QSet<qint64> read;
    for (const Product &p : std::as_const(found))
        if (p.id) {
            read.insert(*p.id);
            // Looked up again after the wait: a record that left the map meanwhile is not put
            // back.
            if (auto it = m_allProducts.find(QString::number(*p.id)); it != m_allProducts.end())
                *it = p;
        }
    for (qint64 id : std::as_const(ids))
        if (!read.contains(id))
            m_allProducts.remove(QString::number(id));
    Q_EMIT productLabelsChanged();
}

// ---- listing -------------------------------------------------------------------------------------

QVariantList CatalogListing::productList() const
{
    QVariantList out;
    out.reserve(m_products.size());
    for (const Product &p : m_products)
        out.append(listed(p));
    return out;
}

QVariantList CatalogListing::catalogueMatches() const
{
    QVariantList out;
    out.reserve(m_catalogueMatches.size());
    for (const Product &p : m_catalogueMatches)
        out.append(listed(p));
    return out;
}

void CatalogListing::searchCatalogue(const QString &query)
{
    // Each call takes the next ticket. If "ca" and then "cat" are searched, the result for "cat"
    // is the one shown, whichever read ends first.
    detached::start(findInCatalogue(query.trimmed(), ++m_catalogueSearch), QStringLiteral("Catalogue search"));
}

QCoro::Task<> CatalogListing::findInCatalogue(QString query, quint64 ticket)
{
    QList<Product> hits;
    const QString store = storeId();
    try {
        // An empty query skips the read but not the steps below, so it clears the matches on show.
        if (!query.isEmpty() && !store.isEmpty() && DatabaseService::isDatabaseInitialized())
            hits = co_await catalog::localProductRepository().searchProducts(std::nullopt, query, store);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ catalogue search failed: " + QString::fromUtf8(e.what());
    }
    // The records go into the map before the ticket is checked: they are good for labels even when
    // the query they answer is outdated.
    for (const Product &p : hits)
        if (p.id)
            m_allProducts.insert(QString::number(*p.id), p);
    if (ticket != m_catalogueSearch)
        co_return;
    m_catalogueMatches = std::move(hits);
    m_catalogueMatchesQuery = query;
    Q_EMIT catalogueMatchesChanged();
}

QString CatalogListing::productLabel(const QString &id) const
{
    // An id that is not held gives an empty text. `lookUpProducts` can then fetch the record, and
    // `productLabelsChanged` tells when to ask again.
    const auto it = m_allProducts.constFind(id);
    return it == m_allProducts.cend() ? QString() : it->name.value_or(QString());
}

void CatalogListing::lookUpProducts(const QStringList &ids)
{
    QList<qint64> wanted;
    for (const QString &id : ids) {
        bool ok = false;
        const qint64 n = id.toLongLong(&ok);
        // Ids that are no numbers are skipped, as are held ones, so asking again for a known
        // product starts no read.
        if (ok && !m_allProducts.contains(id))
            wanted.append(n);
    }
    if (!wanted.isEmpty())
        detached::start(readProducts(wanted), QStringLiteral("Product names"));
}

QCoro::Task<> CatalogListing::readProducts(QList<qint64> ids)
{
    QList<Product> found;
    try {
        if (DatabaseService::isDatabaseInitialized())
            found = co_await catalog::localProductRepository().getProductsByServerIds(ids);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ product names not read: " + QString::fromUtf8(e.what());
    }
    for (const Product &p : found)
        if (p.id)
            m_allProducts.insert(QString::number(*p.id), p);
    // Silent when nothing was found: a listener that answers the signal by asking again would
    // otherwise repeat the read of an unknown id without end.
    if (!found.isEmpty())
        Q_EMIT productLabelsChanged();
}

// Replaces the list alone; the map and the stock figures keep what they had.
void CatalogListing::setProducts(QList<Product> products)
{
    m_products = std::move(products);
    Q_EMIT productListChanged();
}

QString CatalogListing::getTotalPageKey(const QString &storeId, qint64 categoryId,
                                             std::optional<qint64> priceCategoryId)
{
    // Store "7", category 3 and no price category give "product_totalPage_7_cat3_priceCat0". No
    // price category and price category 0 share one key.
    return QStringLiteral("product_totalPage_") + storeId + QStringLiteral("_cat") + QString::number(categoryId) +
           QStringLiteral("_priceCat") + QString::number(priceCategoryId.value_or(0));
}

void CatalogListing::updateStockMap(const QList<Product> &list)
{
    // Starts from the present map, so products outside `list` keep their figures.
    QVariantMap map = stockMap();
    for (const Product &p : list) {
        if (!p.id)
            continue;
        const QString key = QString::number(*p.id);
        const Json j = p.toJson();
        // A record without a numeric count leaves any earlier figure in place and does not set it
        // to 0.
        if (j.contains("currentStockCount") && j["currentStockCount"].is_number())
            map.insert(key, j["currentStockCount"].get<double>());
        for (const Variants &v : p.variantsValue()) {
            const Json vj = v.toJson();
            // A variant has its own entry beside its product's: variant 5 of product 12 is kept
            // under "12-5".
            if (v.id && vj.contains("currentStockCount") && vj["currentStockCount"].is_number())
                map.insert(key + QLatin1Char('-') + QString::number(*v.id), vj["currentStockCount"].get<double>());
        }
    }
    setStockMap(map);
}

// The common way in for a page from either source. With `replace` the page becomes the list;
// without it the page is merged into the rows already there. `m_lastPageIds` holds the ids of the
// latest page only.
void CatalogListing::mergePage(const QList<Product> &page, bool replace)
{
    m_lastPageIds.clear();
    for (const Product &p : page)
        if (p.id)
            m_lastPageIds.append(*p.id);
    if (replace) {
        m_products = page;
    } else {
        for (const Product &p : page) {
            // A product already listed is overwritten in place, so reading a page twice adds no
            // second row. A record without an id matches nothing and is appended.
            auto it = std::find_if(m_products.begin(), m_products.end(),
                                   [&](const Product &x) { return x.id && p.id && *x.id == *p.id; });
            if (it != m_products.end())
                *it = p;
            else
                m_products.append(p);
        }
    }
    // Favourites come first, then names without regard to case: "apple" and a favourite "Pear" are
    // listed as "Pear", "apple". The whole list is sorted again, so rows of a later page can land
    // between earlier ones. Equal names keep their order.
    std::stable_sort(m_products.begin(), m_products.end(), [](const Product &a, const Product &b) {
        const bool fa = a.isFavorite.value_or(false), fb = b.isFavorite.value_or(false);
        if (fa != fb)
            return fa;
        return a.name.value_or(QString()).compare(b.name.value_or(QString()), Qt::CaseInsensitive) < 0;
    });
    // The map only gains here, even when the list is replaced, so products of earlier lists can
    // still be found by id.
    for (const Product &p : page)
        if (p.id)
            m_allProducts.insert(QString::number(*p.id), p);
    updateStockMap(page);
    Q_EMIT productListChanged();
}

// Tells whether the caller is done: false means that the store database has no such page and
// another source is needed. A failed read throws to the caller.
QCoro::Task<bool> CatalogListing::showStoredPage(qint64 category, int pageNo, std::optional<qint64> priceCategory,
                                                 QString store, quint64 start)
{
    if (!DatabaseService::isDatabaseInitialized())
        co_return false;
    QPointer<CatalogListing> self(this);
    const QList<Product> local = co_await catalog::localProductRepository().getProductsByCategory(
        category, pageNo, kPageSize, priceCategory, store);
    // True although nothing was shown: this object is gone or a newer list has started, so no
    // other source should be tried. Callers check for both themselves.
    if (!self || start != m_listStart)
        co_return true;
    if (local.isEmpty())
        co_return false;
    const qint64 count = catalog::localProductRepository().getProductCount(category, priceCategory, store);
    // Rounded up, so a partly filled last page counts: with a page size of 20, 41 products would
    // make 3 pages. The count never falls below 1.
    setTotalPages(std::max<int>(1, int(std::ceil(double(count) / kPageSize))));
    setCurrentPage(pageNo);
    mergePage(local, pageNo == 1);
    setIsLoadingMore(false);
    co_return true;
}

QCoro::Task<> CatalogListing::getProductList(bool forceUpdate, std::optional<int> page,
                                                  std::optional<qint64> productCategoryId)
{
    // A forced reload empties the list while it runs. Offline or refused, the store file's page is shown (it
    // holds what was made here meanwhile, which the list emptied never had); the emptied list comes back only
    // when the file holds none.
    const QList<Product> before = forceUpdate ? m_products : QList<Product>{};
    // Read before the reset to page 1 below, so that the old list can come back with its own page
    // number.
    const int pageBefore = currentPage();
    QPointer<CatalogListing> self(this);
    // Acts only while the list is still empty, so rows that arrived in the meantime are not
    // overwritten by the old ones.
    const auto keepPrevious = [&] {
        if (self && forceUpdate && m_products.isEmpty() && !before.isEmpty()) {
            m_products = before;
            setCurrentPage(pageBefore);
            Q_EMIT productListChanged();
        }
    };
    if (forceUpdate) {
        m_products.clear();
        setCurrentPage(1);
        Q_EMIT productListChanged();
    }
    if (!searchQuery().trimmed().isEmpty()) {
        // A search asked for from page 1 replaces the list (a list paged on before would take it as a next page);
        // a forced one reads the server, as the list does.
        if (page)
            setCurrentPage(*page);
        QString query = searchQuery().trimmed();
        co_await searchProductByName(std::move(query), forceUpdate);
        co_return;
    }
    // A search begun while the page is read holds the list from then on (the billing screen shows its
    // results without a request that would end this one): the page, or the stored one in its place, never
    // replaces them.
    const auto searchBegun = [this] { return !searchQuery().trimmed().isEmpty(); };
    if (page)
        setCurrentPage(*page);
    // Fixed for the whole run, since the current page can change while this read waits.
    const int pageNo = currentPage();
    // A first page starts the list again: what an earlier read brings back after it is not shown.
    if (pageNo == 1)
        ++m_listStart;
    // A next page takes the number of the running list and stays valid beside it, until another
    // page 1 or `clearProductList` raises the number.
    const quint64 start = m_listStart;
    // `self` is tested first because `m_listStart` belongs to this object and must not be read
    // once it is gone.
    const auto overtaken = [&] { return !self || start != m_listStart; };
    const qint64 category = productCategoryId.value_or(selectedCategoryId());
    // A selected menu of 0 means none and is passed on as an absent price category.
    const std::optional<qint64> priceCategory = selectedMenu() ? std::optional<qint64>(selectedMenu()) : std::nullopt;
    const QString store = storeId();
    if (store.isEmpty())
        co_return;
    bool fallBack = false; // the server could not give the page
    try {
        // Awaited into a local: GCC 12 mishandles a co_await inside && or ?:.
        bool stored = false;
        if (!forceUpdate)
            stored = co_await showStoredPage(category, pageNo, priceCategory, store, start);
        // Comes before the look at `stored`, because `showStoredPage` also answers true for an
        // overtaken read, which should start no pull.
        if (overtaken())
            co_return;
        if (stored) {
            // A stale catalogue (24 hours after the last completed pull) is pulled behind the list.
            if (pageNo == 1 && self) {
                const bool isOffline = co_await offline();
                if (!isOffline && self)
                    pullInBackground(false);
            }
            co_return;
        }
        if (!self)
            co_return;
        if (co_await offline()) {
            // `loadNextPageProduct` may have raised this flag before the read began, and no
            // request follows here to lower it.
            setIsLoadingMore(false);
            fallBack = true;
        } else {
            if (pageNo == 1)
                setIsLoading(true);
            else
                setIsLoadingMore(true);
            ProductListOptions options;
            options.productCategoryId = QString::number(category);
            options.selectedMenu = selectedMenu();
            options.isForce = forceUpdate;
            const ProductResponse r = co_await m_repo->getProductList(store, pageNo, kPageSize, options);
            if (!self)
                co_return;
            // Both flags go down before the exits that follow, so none of those leaves a loading
            // mark behind.
            setIsLoading(false);
            setIsLoadingMore(false);
            // A forced load of page 1 also pulls the whole catalogue into the store database.
            if (forceUpdate && pageNo == 1)
                pullInBackground(true);
            // A cancelled request is not counted as a failure, so no stored page is shown in its
            // place.
            if (r.cancelled || overtaken())
                co_return;
            if (!r.ok() || !r.data) {
                qWarning().noquote() << "❌ Product list failed: " + r.message.value_or(QString());
                fallBack = true;
            } else {
                const QList<Product> items = r.data->data.value_or(QList<Product>{});
                // With a search begun, the page is kept off the screen but still saved to the
                // store database below.
                if (!searchBegun()) {
                    setTotalPages(std::max<int>(1, int(r.data->totalPages.value_or(1))));
                    // An empty page past the first means the list has ended. The page number steps
                    // back, from 4 to 3 for instance, and the rows on show stay.
                    if (items.isEmpty() && pageNo > 1) {
                        setCurrentPage(pageNo - 1);
                        co_return;
                    }
                    mergePage(items, pageNo == 1);
                }
                if (DatabaseService::isDatabaseInitialized() && !items.isEmpty()) {
                    // Has its own handler because the page is already on show: in the outer one, a
                    // failed save would count as a failed server read and start the fallback.
                    try {
                        catalog::localProductRepository().saveProductsBatch(items, store);
                    } catch (const std::exception &e) {
                        qWarning().noquote() << "⚠️ Saving the product page failed: " + QString::fromUtf8(e.what());
                    }
                }
            }
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        setIsLoading(false);
        setIsLoadingMore(false);
        qWarning().noquote() << "❌ getProductList error: " + QString::fromUtf8(e.what());
        fallBack = true;
    }
    if (!fallBack || overtaken() || searchBegun())
        co_return;
    // A forced read the server could not answer: the store file's page (a read that was not forced found none).
    bool shown = false;
    if (forceUpdate) {
        try {
            // True for an overtaken read as well, so the old list is not put back over a newer
            // one.
            shown = co_await showStoredPage(category, pageNo, priceCategory, store, start);
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Stored product page unreadable: " + QString::fromUtf8(e.what());
        }
    }
    if (self && !shown)
        keepPrevious();
}


// Shows the store database's matches if there are some and the search is not forced; otherwise it
// asks the server and saves what comes. The page number is taken from `currentPage()`, so the
// caller sets it first.
QCoro::Task<> CatalogListing::searchProductByName(QString query, bool forceUpdate)
{
    const QString store = storeId();
    if (store.isEmpty())
        co_return;
    try {
        const std::optional<qint64> category =
            selectedCategoryId() ? std::optional<qint64>(selectedCategoryId()) : std::nullopt;
        QList<Product> hits;
        // Read for a forced search too, since `showLocal` needs these matches if the server cannot
        // answer.
        if (DatabaseService::isDatabaseInitialized())
            hits = co_await catalog::localProductRepository().searchProducts(category, query, store);
        if (!hits.isEmpty() && !forceUpdate) {
            // The store database's matches are taken as one complete page.
            setTotalPages(1);
            mergePage(hits, currentPage() == 1);
            co_return;
        }
        // Offline or refused, a forced search shows the store database's matches (never an emptied list).
        const auto showLocal = [&] {
            if (!hits.isEmpty()) {
                setTotalPages(1);
                mergePage(hits, currentPage() == 1);
            }
        };
        if (co_await offline()) {
            showLocal();
            co_return;
        }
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
        if (r.cancelled)
            co_return;
        if (!r.ok() || !r.data) {
            showLocal();
            co_return;
        }
        const QList<Product> items = r.data->data.value_or(QList<Product>{});
        setTotalPages(std::max<int>(1, int(r.data->totalPages.value_or(1))));
        mergePage(items, currentPage() == 1);
        if (DatabaseService::isDatabaseInitialized() && !items.isEmpty())
            catalog::localProductRepository().saveProductsBatch(items, store);
    } catch (const std::exception &e) {
        setIsLoading(false);
        qWarning().noquote() << "❌ searchProductByName error: " + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> CatalogListing::searchByBarcode()
{
    try {
        setCurrentPage(1);
        setIsLoading(true);
        QList<Product> hits;
        if (DatabaseService::isDatabaseInitialized()) {
            const std::optional<qint64> category =
                selectedCategoryId() ? std::optional<qint64>(selectedCategoryId()) : std::nullopt;
            // Only the store database is searched. While it is not open, `hits` stays empty and
            // the list is emptied.
            hits = co_await catalog::localProductRepository().searchProductsByBarcode(category, barcodeQuery(),
                                                                                              storeId());
        }
        // Emptied first, so that the map then holds only the records this scan found.
        m_allProducts.clear();
        mergePage(hits, true);
        // Cleared only after the read that uses it; a barcode left here would be sent along with
        // the next text search.
        setBarcodeQuery(QString());
        setIsLoading(false);
    } catch (const std::exception &e) {
        setIsLoading(false);
        setIsLoadingMore(false);
        qWarning().noquote() << "❌ searchByBarcode error: " + QString::fromUtf8(e.what());
    }
}

// Collects the records from the store database, then from the map, then from the server, each step
// asking only for ids the earlier ones did not give. The result follows the order of finding and
// not that of `ids`, and is shorter when some are found nowhere or a read fails.
QCoro::Task<QList<Product>> CatalogListing::getProductListById(QList<qint64> ids)
{
    QList<Product> found;
    QList<qint64> missing = ids;
    try {
        if (DatabaseService::isDatabaseInitialized())
            found = co_await catalog::localProductRepository().getProductsByServerIds(ids);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ getProductListById local read failed: " + QString::fromUtf8(e.what());
    }
    for (const Product &p : found)
        if (p.id)
            missing.removeAll(*p.id);
    // Walks a copy, because the loop takes ids out of `missing`.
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

void CatalogListing::loadNextPageProduct()
{
    // Search results have their own paging in `loadNextPageProductSearch`.
    if (!searchQuery().isEmpty())
        return;
    setCurrentPage(currentPage() + 1);
    if (currentPage() > totalPages())
        return;
    // Raised before the read starts; `getProductList` or `showStoredPage` lowers it once the page
    // is there.
    setIsLoadingMore(true);
    detached::start(getProductList(), QStringLiteral("Next product page"));
}

void CatalogListing::loadNextPageProductSearch()
{
    setCurrentPage(currentPage() + 1);
    if (currentPage() > totalPages())
        return;
    detached::start(searchProductByName(searchQuery()), QStringLiteral("Next search page"));
}

void CatalogListing::clearProductList()
{
    // Sent before anything is emptied, so directly connected listeners still see the old list and
    // stock figures.
    Q_EMIT cleared();
    // Makes a list read in progress outdated, so its page cannot refill the emptied list.
    ++m_listStart;
    setCurrentPage(1);
    m_products.clear();
    setStockMap(QVariantMap());
    Q_EMIT productListChanged();
}

void CatalogListing::refreshProducts(bool forceUpdate)
{
    // Asking for page 1 starts a new list, which also overtakes next pages still being read.
    detached::start(getProductList(forceUpdate, 1), QStringLiteral("Product list"));
}

