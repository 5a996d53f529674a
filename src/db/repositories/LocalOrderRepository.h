#pragma once
// The store database's copy of the orders this device created or edited, with their lines, so the
// lines are at hand when an order is deleted later.

#include "db/repositories/OrderRecord.h"

#include <optional>

class AppDatabase;

class LocalOrderRepository
{
public:
    explicit LocalOrderRepository(AppDatabase &db) : m_db(db) {}

    // Stores the order and, when it has lines, exactly these lines (earlier ones are replaced), in
    // one transaction.
    void saveOrder(const mirror::OrderModel &order);
    std::optional<mirror::OrderModel> getOrderByServerId(qint64 serverId);

private:
    AppDatabase &m_db;
};
