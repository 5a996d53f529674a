#pragma once
// The catalogue's offline-first writes (a service; no QML registration): online they go to the server;
// offline, or when the attempt meets a connection error or a time-out, the change is written to the store
// database (new entities under a temporary negative id, marked "pending") and queued for the push. The
// product and variant writes live here; the master lists (categories, price categories, units) write
// through `run`. The inventory facade forwards its old names here.

#include "catalog/Product.h"
#include "core/Json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class InventoryRepo;

// Result of an offline-first write.
struct CatalogWriteResult
{
    bool ok = false;
    bool queued = false; // saved locally and queued for the push
    QString message;
    std::optional<qint64> id; // server id, or the temporary id when queued
};

class CatalogWrites : public QObject
{
    Q_OBJECT

public:
    explicit CatalogWrites(std::shared_ptr<InventoryRepo> repo, QObject *parent = nullptr);
    ~CatalogWrites() override;

    // The registered service: the registered inventory controller's, or null while none is registered.
    static CatalogWrites *find();

    // What the owner gives: the offline test and the listing a product write changes. Each may be empty.
    struct Hooks
    {
        std::function<QCoro::Task<bool>()> offline;           // empty or throwing: online
        // Beside a network error, what else counts as a lost connection (the sync's time-out).
        std::function<bool(const std::exception &)> isConnectionLoss;
        std::function<QCoro::Task<>()> reloadListing;          // the listing's first page again
        // The listing's first page from the server, every category (the catalogue changed there).
        std::function<QCoro::Task<>()> reloadListingFromServer;
        std::function<void(qint64 productId)> productRemoved;  // drop it from what is shown
        // A product's mark (favourite when `favorite`, else out of stock) as the screens show it.
        std::function<void(qint64 productId, bool favorite, bool value)> productFlagChanged;
        std::function<void()> productCreated; // a creation went through (online or queued)
    };
    Hooks hooks;

    const std::shared_ptr<InventoryRepo> &repo() const { return m_repo; }
    void setRepo(std::shared_ptr<InventoryRepo> repo) { m_repo = std::move(repo); }
    static QString storeId();

    // One offline-first write: the online call, else the local rows and the queue entry in one
    // transaction. A failed transaction leaves nothing behind and is reported as a failure. The result's
    // message is shown as a toast.
    struct Write
    {
        std::optional<qint64> id;    // the record's id; a temporary one takes the offline path
        bool fallBackOnError = true; // a connection error or time-out takes the offline path
        std::function<QCoro::Task<>(CatalogWriteResult &)> online; // sets ok and message; may throw
        QString onlineError;                                       // shown when `online` throws
        std::function<QString(const std::exception &)> onlineErrorText;
        std::function<void(AppDatabase &, CatalogWriteResult &)> offline;
        QString offlineMessage, offlineFailure;
        std::function<QCoro::Task<>()> afterOffline;
    };
    QCoro::Task<CatalogWriteResult> run(Write w);

    enum class IdKind { Product, Variant, Category, PriceCategory };
    // A temporary id the screen still shows after the push created the record: the server's id.
    static qint64 resolveTemporaryId(IdKind kind, qint64 id);
    QCoro::Task<bool> offline();
    // Whether a write takes the offline path (no database: never; a temporary id: always).
    QCoro::Task<bool> goesOffline(std::optional<qint64> id = std::nullopt);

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
    static Product productFromSyncPayload(const Json &payload);

    // ---- bulk requests (online only; the answer is shown as a toast) ---------------------------
    // `wholeStore`: the request addresses every product of the store, else `ids`. Deleted ones leave the
    // store database.
    QCoro::Task<bool> bulkDelete(QList<qint64> ids, bool wholeStore);
    // `type` "change" or "reset".
    QCoro::Task<bool> bulkStock(QList<qint64> ids, bool wholeStore, double value, QString type, bool manage);
    QCoro::Task<bool> changeProductOrder(qint64 productId, qint64 position);

private:
    bool isConnectionLoss(const std::exception &e) const;
    QCoro::Task<> reloadListing();
    void productFlag(qint64 productId, bool favorite, bool value);

    std::shared_ptr<InventoryRepo> m_repo;
};
