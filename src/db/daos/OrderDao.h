#pragma once
// Access objects of the local order copies and their lines.

#include "db/daos/DaoSupport.h"
#include "db/daos/Rows.h"

#include <QList>
#include <optional>

class OrderDao
{
public:
    explicit OrderDao(AppDatabase &db) : m_db(db) {}
    std::optional<OrderRow> getOrderByServerId(qint64 serverId);
    // Upsert by server_id keeping the local id; returns the order's local id.
    qint64 insertOrUpdateOrder(const dao::Columns &cols);
    qint64 insertOrUpdateOrder(const OrdersCompanion &companion);

private:
    AppDatabase &m_db;
};

class OrderItemDao
{
public:
    explicit OrderItemDao(AppDatabase &db) : m_db(db) {}
    QList<OrderItemRow> getOrderItemsByOrderId(qint64 orderLocalId);
    void insertOrUpdateOrderItemsBatch(const std::vector<dao::Columns> &items);
    void insertOrUpdateOrderItemsBatch(const QList<OrderItemsCompanion> &items);
    qint64 deleteOrderItemsByOrderId(qint64 orderLocalId);

private:
    AppDatabase &m_db;
};
