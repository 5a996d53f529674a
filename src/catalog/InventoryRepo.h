#pragma once
// The catalogue's REST repository: one asynchronous operation per server call.
//
// Failure conduct per operation (see each group):
//  - catch-all: every failure becomes a failed envelope;
//  - requests-only: request failures become failed envelopes; other errors (a reply that cannot be read)
//    reach the caller;
//  - offline-aware: connection errors and connect/send/receive time-outs are raised unchanged (HttpError,
//    `isNetworkError` true) so the caller can save the change offline or retry a replay; other request
//    failures become failed envelopes; other errors reach the caller.
// Message of a failed envelope: the error reply's "message", else the failure's own text, else none.

#include "catalog/PagedResponses.h"
#include "catalog/PriceCategory.h"
#include "catalog/Product.h"
#include "catalog/ProductCategory.h"
#include "catalog/Variants.h"
#include "core/Json.h"
#include "net/BaseResponse.h"
#include "net/HttpTypes.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct ProductListOptions
{
    std::optional<QString> productCategoryId;
    std::optional<QString> keyWord;
    int selectedMenu = 0;
    std::optional<QString> barcode;
    bool isForce = false;
    // The catalogue pull's pages: sent at once, without the list's debounce, and superseded only by each
    // other, never by a list load.
    bool pullPage = false;
    // The pull's records: a page read straight from its text makes its products at the end of this list
    // (its response's list is then empty); a page read through its tree gives them in its response.
    QList<Product> *into = nullptr;
};

struct StockHistoryQuery
{
    std::optional<qint64> productId;
    std::optional<qint64> variantId;
    std::optional<qint64> addonId;
    QString period;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    int page = 1;
};

class InventoryRepo
{
public:
    static constexpr int kProductListDebounceMs = 1000;

    InventoryRepo() = default;

    // --- products and variants ---------------------------------------------------------------
    // Debounced by 1 s (a pull page goes at once) and cancellable: a newer call supersedes the waiting or
    // running one, whose result then completes with `cancelled` set (status false). Request failures give
    // status false and the message.
    QCoro::Task<ProductResponse> getProductList(QString storeId, int page, int pageSize,
                                                ProductListOptions options = {});
    // Ends the catalogue pull's page call that is running: it completes with `cancelled` set.
    static void cancelPullPage();
    QCoro::Task<BaseResponse> getProductById(qint64 productId);      // never raises
    QCoro::Task<BaseResponse> getProductByIdList(QList<qint64> ids); // requests-only
    QCoro::Task<CatalogProductResponse> getSearchCatalogProduct(QString searchText, int page, int pageSize);
    QCoro::Task<BaseResponse> addProduct(Product product, QString imagePath);  // offline-aware
    QCoro::Task<BaseResponse> editProduct(Product product, QString imagePath); // offline-aware
    QCoro::Task<BaseResponse> deleteProduct(Product product);                  // offline-aware
    QCoro::Task<BaseResponse> deleteProductById(qint64 productId);             // offline-aware, conflict text
    QCoro::Task<BaseResponse> changeFavorite(Product product, bool isFavorite);
    QCoro::Task<BaseResponse> changeFavoriteById(qint64 productId, bool isFavorite);      // requests-only
    QCoro::Task<BaseResponse> changeProductSortOrder(qint64 productId, qint64 sortOrder); // catch-all
    QCoro::Task<BaseResponse> editProductWantToManageStock(Product product);              // requests-only
    QCoro::Task<BaseResponse> updateStockStatus(bool isOutOfStock, qint64 productId);     // catch-all
    QCoro::Task<BaseResponse> addVariant(Variants variant);                               // offline-aware
    QCoro::Task<BaseResponse> editVariant(Variants variant);                              // offline-aware
    QCoro::Task<BaseResponse> deleteVariant(Variants variant); // offline-aware, conflict text

    // Replays of queued offline changes (offline-aware). The queued map is not changed.
    QCoro::Task<BaseResponse> addProductWithPayload(Json payload);
    QCoro::Task<BaseResponse> editProductWithPayload(qint64 productId, Json payload); // conflict text
    QCoro::Task<BaseResponse> addVariantWithPayload(Json payload);
    QCoro::Task<BaseResponse> editVariantWithPayload(qint64 variantId, Json payload);

    // --- categories, units, price categories, GST, HSN ---------------------------------------
    QCoro::Task<ProductCategoryResponse> getProductCategory(int page = 1, int pageSize = 300,
                                                            QString selectedMenu = QStringLiteral("0"));
    QCoro::Task<BaseResponse> addProductCategory(ProductCategory category);  // offline-aware
    QCoro::Task<BaseResponse> editCategory(qint64 categoryId, QString name); // offline-aware
    QCoro::Task<BaseResponse> deleteCategory(qint64 categoryId);             // offline-aware
    QCoro::Task<BaseResponse> getUnitList(QString storeId);                  // catch-all
    QCoro::Task<BaseResponse> addUnit(QString unitName, QString unitFactor, QString storeId, QString baseUnitId,
                                      QString category); // offline-aware
    QCoro::Task<BaseResponse> updateUnit(QString unitId, QString baseUnitId, std::optional<QString> category,
                                         QString unitName,
                                         QString unitFactor); // requests-only
    QCoro::Task<BaseResponse> deleteUnit(QString unitId);     // requests-only
    QCoro::Task<BaseResponse> getUnitCompatible(QString storeId, QString productId,
                                                std::optional<QString> variantId); // catch-all
    QCoro::Task<BaseResponse> getUnitConvert(QString fromUnit, QString toUnit, double quantity);
    QCoro::Task<BaseResponse> getAllPriceCategory(); // requests-only
    QCoro::Task<BaseResponse> addPriceCategory(QString description, QString name);
    QCoro::Task<BaseResponse> editPriceCategory(PriceCategory priceCategory);
    QCoro::Task<BaseResponse> enableDisablePriceCategory(QString priceCategoryId, bool active);
    QCoro::Task<BaseResponse> deletePriceCategory(qint64 priceCategoryId);
    QCoro::Task<BaseResponse> getAllGST(); // requests-only
    // Returns at once; the callback gets the envelope exactly once, failures included.
    void searchHsn(QString searchText, int page, int pageSize, std::function<void(const BaseResponse &)> callback);

    // --- stock, bulk operations, spreadsheet --------------------------------
    QCoro::Task<BaseResponse> updateStockValue(qint64 productId, QDateTime date, double signedQuantity,
                                               std::optional<qint64> variantId = std::nullopt,
                                               Json batchData = nullptr); // requests-only
    QCoro::Task<BaseResponse> updateBulkStockValue(Json body);            // raises on no connection
    QCoro::Task<BaseResponse> bulkUpdateOrResetStock(bool selectAll, QList<qint64> productIds, double stockValue,
                                                     QString type,
                                                     bool wantToManageStock);              // catch-all
    QCoro::Task<BaseResponse> bulkDeleteProduct(QList<qint64> productIds, bool deleteAll); // catch-all
    QCoro::Task<BaseResponse> getLowStockProduct();                                        // requests-only
    QCoro::Task<BaseResponse> getStockHistory(StockHistoryQuery query);                    // requests-only
    QCoro::Task<BaseResponse> uploadInventory(QString filePath, QString storeId);          // requests-only
    // Opens the bulk-upload template in the browser; raises std::runtime_error when it cannot.
    void downloadSampleFile();

    // The selected store's id as the store profile holds it; defaults to the session's selected store.
    static void setSelectedStoreIdProvider(std::function<std::optional<QString>()> provider);
    static std::optional<QString> selectedStoreId();
    // Whether the store works offline, as a screen's `isOffline` hook answers: no hook, or a hook that fails
    // to answer, reads as online.
    static QCoro::Task<bool> offlineBy(std::function<QCoro::Task<bool>()> isOffline);
};
