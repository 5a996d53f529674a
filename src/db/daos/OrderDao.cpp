#include "db/daos/OrderDao.h"

using namespace dao;

std::optional<OrderRow> OrderDao::getOrderByServerId(qint64 serverId)
{
    auto r = selectOne(m_db, "SELECT * FROM orders WHERE server_id = ?", {serverId});
    if (!r)
        return std::nullopt;
    return readRow<OrderRow>(*r);
}

qint64 OrderDao::insertOrUpdateOrder(const Columns &cols)
{
    auto existing = selectOne(m_db, "SELECT id FROM orders WHERE server_id = ?", {cols.value("server_id")});
    if (!existing)
        return insert(m_db, "orders", cols);
    const qint64 localId = existing->toInt(QStringLiteral("id"));
    Columns upd = cols;
    upd.remove("id");
    upd.remove("local_created_at");
    upd.set("local_updated_at", nowEpochSeconds());
    update(m_db, "orders", upd, "id = ?", {localId});
    return localId;
}

qint64 OrderDao::insertOrUpdateOrder(const OrdersCompanion &c) { return insertOrUpdateOrder(toColumns(c)); }

QList<OrderItemRow> OrderItemDao::getOrderItemsByOrderId(qint64 orderLocalId)
{
    QList<OrderItemRow> out;
    for (const auto &r : select(m_db, "SELECT * FROM order_items WHERE order_id = ? ORDER BY id ASC", {orderLocalId}))
        out.append(readRow<OrderItemRow>(r));
    return out;
}

void OrderItemDao::insertOrUpdateOrderItemsBatch(const std::vector<Columns> &items)
{
    if (items.empty())
        return;
    Tx tx(m_db);
    for (const Columns &c : items)
        insert(m_db, "order_items", c, "INSERT OR REPLACE");
    tx.commit();
}

void OrderItemDao::insertOrUpdateOrderItemsBatch(const QList<OrderItemsCompanion> &items)
{
    std::vector<Columns> cols;
    for (const auto &c : items)
        cols.push_back(toColumns(c));
    insertOrUpdateOrderItemsBatch(cols);
}

qint64 OrderItemDao::deleteOrderItemsByOrderId(qint64 orderLocalId)
{
    return exec(m_db, "DELETE FROM order_items WHERE order_id = ?", {orderLocalId});
}
