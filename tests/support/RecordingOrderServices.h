/*
 * Stands in for the order controller's services: stock restorations and list refreshes are noted
 * in public members, and lookups are answered from members the test fills beforehand.
 */
#pragma once
// Order services that record every call: no database, no filters (the order controller's tests).

#include "orders/OrderServices.h"

#include <QMap>
#include <stdexcept>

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
        // The lines are kept before the failure is raised, so with failRestore set a test still
        // sees what was to be restored; the exception reaches whoever awaits the task.
        restored.append(lines);
        if (failRestore)
            throw std::runtime_error("stock restoration failed");
        co_return;
    }
    bool databaseOpen() override { return database; }
    QCoro::Task<std::optional<OrderModel>> localOrderByServerId(qint64 orderId) override
    {
        // A closed database raises, while an open one without the order answers nullopt; filling
        // localOrders therefore has no effect until database is true.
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
