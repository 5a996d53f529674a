#pragma once
// The stock changes made from the product screens (a service; no QML registration): one product's or
// variant's change sent online with its direction (the server's count is what stays), and the bulk
// variant stock map written offline-first through catalog/CatalogWrites. What the screens show (the stock
// map, the listed records) is the owner's, reached through `hooks`; the inventory facade is the owner and
// forwards its old names here.

#include "core/Json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class CatalogWrites;

class StockUpdates : public QObject
{
    Q_OBJECT

public:
    explicit StockUpdates(CatalogWrites &writes, QObject *parent = nullptr);

    // The registered service: the registered inventory controller's, or null while none is registered.
    static StockUpdates *find();

    // Each may be empty (then nothing is shown or reloaded).
    struct Hooks
    {
        // The stock shown under a stock key ("pid" or "pid-vid"), and setting it.
        std::function<double(const QString &key)> shownStock;
        std::function<void(const QString &key, double stock)> showStock;
        // The listed records moved by `change` at once, before the server answers.
        std::function<void(qint64 productId, std::optional<qint64> variantId, double change)> moveListed;
        // A product's out-of-stock mark from the server's count.
        std::function<void(qint64 productId, bool outOfStock)> markOutOfStock;
        // The product form's batch for a product's change; none without one.
        std::function<std::optional<Json>()> batchData;
        // The listing's first page again after a change.
        std::function<QCoro::Task<>()> reloadListing;
        // The typed figure of a change was taken (the form clears it).
        std::function<void()> changeTaken;
        std::function<void(bool)> busy;       // while the bulk change waits on the server
        std::function<void(int)> closeRoutes; // the bulk form's routes after it went through
    };
    Hooks hooks;

    // POST "stock" with the absolute change and its direction; the server's count is shown and stored.
    QCoro::Task<bool> updateStockValue(qint64 productId, std::optional<qint64> variantId, double change);
    // Moves the shown stock at once, then sends the change.
    QCoro::Task<bool> updateStockCount(qint64 productId, double change, std::optional<qint64> variantId = std::nullopt);
    // "pid-vid" → {wantToManageStock, stockCount, variant}: stored counts raised locally, then sent in bulk.
    // Once taken, the form that typed them closes (`formRoutes` routes, through the closeRoutes hook) and
    // the listing is read again.
    QCoro::Task<bool> addVariantStockAndCloseForm(QVariantMap changes, int formRoutes);

    static QString stockKey(qint64 productId, std::optional<qint64> variantId);

private:
    CatalogWrites &m_writes;
};
