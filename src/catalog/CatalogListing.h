#pragma once
// The store's product listing as every feature reads it (a service; no QML registration): the listed
// products with their page, category and price-category filters and search query, the stock map, the
// records this session has seen (searches and look-ups show them without a read), and the loads behind
// them (the store database first, else the server, a page at a time). The inventory facade shows it to
// the screens under its old names and owns it; `find()` is null while no inventory controller is
// registered.

#include "catalog/Product.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class InventoryRepo;

class CatalogListing : public QObject
{
    Q_OBJECT
    KV_READONLY_PROPERTY(int, currentPage, setCurrentPage, 1)
    KV_READONLY_PROPERTY(int, totalPages, setTotalPages, 1)
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(bool, isLoadingMore, setIsLoadingMore, false)
    KV_PROPERTY(qint64, selectedCategoryId, setSelectedCategoryId, 0)
    KV_PROPERTY(int, selectedMenu, setSelectedMenu, 0)
    KV_PROPERTY(QString, searchQuery, setSearchQuery, {})
    KV_PROPERTY(QString, barcodeQuery, setBarcodeQuery, {})
    // "pid" and "pid-vid" → the stock count last read or shown.
    KV_READONLY_PROPERTY(QVariantMap, stockMap, setStockMap, {})

public:
    static constexpr int kPageSize = 60;

    explicit CatalogListing(QObject *parent = nullptr);
    ~CatalogListing() override;

    // The registered service: the registered inventory controller's, or null while none is registered.
    static CatalogListing *find();

    // Set by the owner: the offline test, the catalogue requests, and the full pull behind the list
    // (forced, or only when the catalogue is stale). Unset: online, the default requests, no pull.
    std::function<QCoro::Task<bool>()> isOffline;
    std::function<void(bool force)> pullBehindList;
    void setRepo(std::shared_ptr<InventoryRepo> repo);

    // ---- the list ------------------------------------------------------------------------------
    const QList<Product> &products() const { return m_products; }
    // The listed products as the screens read them (the record with its favourite and out-of-stock marks).
    QVariantList productList() const;
    static QVariant listed(const Product &p);
    // The ids of the page merged last, in its order (a screen that shows one page at a time).
    const QList<qint64> &lastPageIds() const { return m_lastPageIds; }
    // For features that change listed products (stock, the loose-item dialogs): replace, then observers are told.
    void setProducts(QList<Product> products);
    // In-place changes of listed products: `edit` runs on each listed product and on the held record of
    // `productId`; observers are told.
    void updateProduct(qint64 productId, const std::function<void(Product &)> &edit);
    // A product gone from the store: off the list and out of the held records.
    void dropProduct(qint64 productId);
    // The list changed in place (by `editableProducts`); observers are told.
    QList<Product> &editableProducts() { return m_products; }
    void notifyProductsChanged() { Q_EMIT productListChanged(); }

    QCoro::Task<> getProductList(bool forceUpdate = false, std::optional<int> page = std::nullopt,
                                 std::optional<qint64> productCategoryId = std::nullopt);
    QCoro::Task<> searchProductByName(QString query, bool forceUpdate = false);
    QCoro::Task<> searchByBarcode();
    // The products of these ids: the store database, the held records, then the server.
    QCoro::Task<QList<Product>> getProductListById(QList<qint64> ids);
    void loadNextPageProduct();
    void loadNextPageProductSearch();
    // Page 1 with nothing listed and the stock map empty.
    void clearProductList();
    void refreshProducts(bool forceUpdate = false);
    // No filter, no search, page 1 again from the store database (after a full pull).
    QCoro::Task<> resetToStart();
    static QString getTotalPageKey(const QString &storeId, qint64 categoryId, std::optional<qint64> priceCategoryId);

    // ---- searches beside the list --------------------------------------------------------------
    // The store database's products matching `catalogueMatchesQuery` (searchCatalogue), beside the list.
    QVariantList catalogueMatches() const;
    QString catalogueMatchesQuery() const { return m_catalogueMatchesQuery; }
    const QList<Product> &catalogueMatchProducts() const { return m_catalogueMatches; }
    // Searches the whole store catalogue (the store database, no request) without touching the list;
    // only the latest search's answer is kept.
    void searchCatalogue(const QString &query);

    // ---- the records seen ----------------------------------------------------------------------
    // Every record seen, by server id; follows the catalogue's writes.
    const QHash<QString, Product> &allProductMap() const { return m_allProducts; }
    // The name of a product this session has seen (lists, searches, look-ups); empty when unknown.
    QString productLabel(const QString &id) const;
    // Reads the products of these server ids from the store database; productLabelsChanged follows.
    void lookUpProducts(const QStringList &ids);

Q_SIGNALS:
    void productListChanged();
    void catalogueMatchesChanged();
    void productLabelsChanged();
    // clearProductList ran (a selection over the old list no longer holds).
    void cleared();

private:
    QString storeId() const;
    QCoro::Task<bool> offline();
    void pullInBackground(bool force);
    void mergePage(const QList<Product> &page, bool replace);
    // The store file's page of the listing; false (nothing changed) when it holds none. A page read for a
    // list begun again since (`m_listStart` past `start`) changes nothing and counts as shown.
    QCoro::Task<bool> showStoredPage(qint64 category, int pageNo, std::optional<qint64> priceCategory, QString store,
                                     quint64 start);
    void updateStockMap(const QList<Product> &list);
    void followCatalogueChanges();
    QCoro::Task<> findInCatalogue(QString query, quint64 ticket);
    QCoro::Task<> readProducts(QList<qint64> ids);
    // The held records of these ids read again from the store database (gone ones leave).
    QCoro::Task<> refreshHeldRecords(QList<qint64> ids);

    std::shared_ptr<InventoryRepo> m_repo;
    QList<Product> m_products;
    QList<qint64> m_lastPageIds;
    QHash<QString, Product> m_allProducts;
    QList<Product> m_catalogueMatches;
    QString m_catalogueMatchesQuery;
    quint64 m_catalogueSearch = 0;
    // Counts the list's starts (a first page read, a clearing): a page read for an earlier start never
    // replaces what a later one showed.
    quint64 m_listStart = 0;
};
