#pragma once
// What the order controller asks of other subsystems. Each hook has a recording default until its subsystem
// is wired in at start-up: the stock restoration after deletions, the local order mirror, the running KOT
// list refresh and the dashboard filters.

#include "core/Json.h"
#include "orders/OrderModel.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class OrderServices
{
public:
    virtual ~OrderServices() = default;
    // Puts the stock of deleted order lines back (local stock only); a failure raises.
    virtual QCoro::Task<> restoreStockForOrderProducts(QList<OrderProduct> lines) = 0;
    // Whether a store database is open.
    virtual bool databaseOpen() = 0;
    // The local copy of an order with its lines; none when not stored; raises when the mirror is missing.
    virtual QCoro::Task<std::optional<OrderModel>> localOrderByServerId(qint64 orderId) = 0;
    // Reloads the running KOT list of the cart; a failure raises.
    virtual QCoro::Task<> refreshKotList() = 0;
    // The dashboard filter parameters; none when no filters are set.
    virtual std::optional<QVariantMap> dashboardFilterParams() = 0;
    // The help-and-support number for report help; empty when unknown.
    virtual QString supportNumber() = 0;
};

// Records every call; no database, no filters.
class RecordingOrderServices : public OrderServices
{
public:
    QList<QList<OrderProduct>> restored;
    int kotRefreshes = 0;
    bool failRestore = false;
    bool database = false;
    QMap<qint64, OrderModel> localOrders;
    std::optional<QVariantMap> filters;

    QCoro::Task<> restoreStockForOrderProducts(QList<OrderProduct> lines) override
    {
        restored.append(lines);
        if (failRestore)
            throw std::runtime_error("stock restoration failed");
        co_return;
    }
    bool databaseOpen() override { return database; }
    QCoro::Task<std::optional<OrderModel>> localOrderByServerId(qint64 orderId) override
    {
        if (!database)
            throw std::runtime_error("LocalOrderRepository not initialized. Call DatabaseService.initialize() first.");
        if (localOrders.contains(orderId))
            co_return localOrders.value(orderId);
        co_return std::nullopt;
    }
    QCoro::Task<> refreshKotList() override
    {
        ++kotRefreshes;
        co_return;
    }
    std::optional<QVariantMap> dashboardFilterParams() override { return filters; }
    QString supportNumber() override { return {}; }
};
