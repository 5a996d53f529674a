#pragma once
// The store database's side of the catalogue: turns catalogue products with their variants, images,
// add-ons, prices and categories into rows and back, replaces the whole local catalogue with the
// server's, and keeps stock, flags and deletions in step.

#include "core/Seam.h"
#include "catalog/Product.h"
#include "core/Json.h"
#include "db/daos/DaoSupport.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <functional>
#include <optional>
#include <span>

class AppDatabase;

// One computed stock change after an order.
struct StockUpdate
{
    std::optional<qint64> productId;
    std::optional<qint64> variantId; // only when the product counts stock per variant
    double newStock = 0;
};

class LocalProductRepository
{
public:
    // Hooks of higher subsystems; each is optional.
    struct Hooks
    {
        // Every add-on of the store as last loaded (JSON objects), loaded first when empty; used for
        // add-on links whose master row is missing.
        Seam<QCoro::Task<QList<Json>>()> allAddOns{"LocalProducts.allAddOns"};
        // Run after a full replace: the in-memory product list empties and its page returns to 1.
        Seam<void()> catalogueReplaced{"LocalProducts.catalogueReplaced"};
        // Records one add-on stock move (action, item id, name, type, source, new, previous, change, order id).
        Seam<void(const QString &action, const QString &itemId, const QString &itemName,
                           const QString &itemType, const QString &source, double newStock, double previousStock,
                           double quantityChanged, const std::optional<QString> &orderId)> logStockChange{"LocalProducts.logStockChange"};
    };
    static Hooks &hooks();

    // At most this many products per event-loop turn during a full replace (a turn also ends after a
    // time slice).
    static constexpr int kReplaceChunk = 1000;

    explicit LocalProductRepository(AppDatabase &db) : m_db(db) {}

    // ---- saving -------------------------------------------------------------------------------
    // One product with its children, in one transaction (throws without an id; nothing is kept then).
    void saveProduct(const Product &product);
    // One variant of an existing product; written "pending".
    void saveVariant(const Variants &variant, qint64 productServerId);
    // A page of products in one transaction. Products with an offline edit waiting to be pushed
    // ("pending") keep their local state.
    void saveProductsBatch(const QList<Product> &products, const std::optional<QString> &storeId = {});
    // The full replace of the catalogue tables: chunks of products, each in its own transaction with a
    // turn of the event loop between them, then one transaction that removes what the server no longer
    // has. Rows the queue of offline writes still names (temporary ids, pending edits, queued deletes)
    // keep their local state. Orders, the pending queue, stock history, batches, serial numbers, the
    // cart settings and HSN codes stay. A failure, a close of the database or `stop` answering true stops
    // it between chunks: the catalogue then holds the old rows plus the new ones written so far, nothing less.
    QCoro::Task<> syncProducts(const QList<Product> &products, const QString &storeId,
                               std::function<bool()> stop = {});
    void updateProductSyncStatus(qint64 serverId);

    // ---- reading ------------------------------------------------------------------------------
    QCoro::Task<std::optional<Product>> getProductByServerId(qint64 serverId);
    QCoro::Task<QList<Product>> getProductsByCategory(qint64 categoryId, int page, int pageSize,
                                                      std::optional<qint64> priceCategoryId, const QString &storeId);
    QCoro::Task<QList<Product>> searchProducts(std::optional<qint64> categoryId, const QString &query,
                                               const QString &storeId);
    // The scanner's search: `searchProducts` with the code, plus the products holding a variant of that
    // barcode; each hit with a variant of exactly that barcode carries it as `searchProductVariant`.
    QCoro::Task<QList<Product>> searchProductsByBarcode(std::optional<qint64> categoryId, const QString &code,
                                                        const QString &storeId);
    QCoro::Task<QList<Product>> getAllProducts(const QString &storeId);
    QCoro::Task<QList<Product>> getProductsByServerIds(const QList<qint64> &serverIds);
    // Kept between reads while the file is unchanged (no write on this connection, none committed by
    // another); counted afresh inside a transaction.
    qint64 getProductCount(std::optional<qint64> categoryId, std::optional<qint64> priceCategoryId,
                           const QString &storeId);

    // ---- stock, status, deletion --------------------------------------------------------------
    QCoro::Task<std::optional<double>> getStockFromDb(qint64 productId, std::optional<qint64> variantId = {});
    // The same figure read from the two stock columns alone (no product is built).
    std::optional<double> storedStock(qint64 productId, std::optional<qint64> variantId = {});
    void updateStockBatch(const QList<StockUpdate> &updates);
    // Entries: {"id": add-on server id, "selectedQuantity": quantity (1 when absent)}.
    void updateAddonStockUnified(const QList<Json> &entries, qint64 productId, const std::optional<QString> &orderId,
                                 const QString &source, std::optional<qint64> variantId = {}, bool isRevert = false);
    void updateVariantStock(qint64 variantId, double stock);
    void updateProductStockStatus(qint64 productId, bool isOutOfStock);
    void updateProductFavorite(qint64 productId, bool isFavorite);
    void softDeleteProductByServerId(qint64 productId);
    void deleteProductByServerId(qint64 productId);
    void printAddOns(qint64 productId, std::optional<qint64> variantId = {});
    QCoro::Task<std::optional<Product>> getProductPrintByServerId(qint64 productId);

    // ---- conversions (public for tests) -------------------------------------------------------
    // Row values of a product; throws std::invalid_argument without an id.
    static dao::Columns productColumns(const Product &product);
    static dao::Columns variantColumns(const Variants &variant, qint64 productServerId, const QString &syncStatus);
    // The product's JSON form from its row and children, as the record's reader takes it.
    static Json productJsonFromRow(const dao::ResultRow &row);
    // On: every record of a read is built through its JSON form, the reference reading the direct one
    // must match (tests compare the two). Off by default.
    static bool &readsThroughJson();

private:
    struct SaveContext;
    void writeProducts(SaveContext &ctx, const QList<Product> &products, const std::optional<QString> &storeId,
                       int from, int to);
    void saveCategoriesOf(const QList<Product> &products, const char *tag);
    QCoro::Task<QList<Product>> convertRows(const std::vector<dao::ResultRow> &rows);
    // The products of a query read straight from its statement into their records (no kept row per
    // product or variant); a product the direct rules cannot read is read again by `convertRows`.
    QCoro::Task<QList<Product>> readProducts(const QString &sql, const dao::Params &params);
    QCoro::Task<Product> convertRow(const dao::ResultRow &row);
    // A record of a page: built straight from its rows, or its JSON form when a value is not of its
    // column's usual kind (the JSON reader then decides) or an add-on must be looked up elsewhere.
    struct PageRecord
    {
        std::optional<Product> product;
        Json json;
    };
    std::vector<PageRecord> pageRecords(std::span<const dao::ResultRow> rows);
    void logCategory(const dao::ResultRow &row);
    void printStoredRow(qint64 productId);
    // The replace's steps before and after the chunked writes (plain functions: no braced lists in coroutines).
    struct ReplacePlan
    {
        QHash<qint64, QString> localTags;
        QSet<qint64> keptProducts, keptVariants;       // never removed by the replace
        QSet<qint64> skippedProducts, skippedVariants; // never overwritten by it
        QSet<qint64> incomingProducts, incomingCategories, incomingAddons; // filled chunk by chunk (`noteIncoming`)
        // The store held no product, variant, image, link or price row when the chunks began, and nothing but
        // the replace has written since: every product row is one the replace wrote.
        bool intoEmpty = false;
    };
    ReplacePlan beginReplace(const QString &storeId);
    static void noteIncoming(ReplacePlan &plan, const QList<Product> &products, int from, int to);
    void writeChunk(SaveContext &ctx, const QList<Product> &products, const std::optional<QString> &storeId, int from,
                    int to);
    void endReplace(const ReplacePlan &plan);
    void removeGoneProducts(const ReplacePlan &plan);
    static QHash<qint64, QString> preserveTags(const QList<Product> &products, const QHash<qint64, QString> &localTags);
    // The stock written on this device while the pull read its pages stays (db/LocalStockJournal.h).
    void keepLocalStock(const QList<Product> &products, int from, int to);
    static void finishReplace();

    AppDatabase &m_db;
    // The last counts and the state of the file they were read at.
    struct CountKey
    {
        qint64 changes = -1;
        qint64 dataVersion = -1;
        bool operator==(const CountKey &) const = default;
    };
    CountKey m_countsAt;
    QHash<QString, qint64> m_counts;
};
