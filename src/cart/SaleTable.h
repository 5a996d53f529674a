#pragma once
// The sale's table and kitchen tickets (a service): the table and order it settles, the table
// charge and its tax, the ticket texts, the tickets picked for the bill, and a ticket being made. The cart
// module registers it beside the sale; QML binds to it (`Registry.get("SaleTable")`).

#include "core/Property.h"
#include "orders/BulkTableResponse.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <optional>

class SaleTable : public QObject
{
    Q_OBJECT
    KV_PROPERTY(qint64, tableOrderId, setTableOrderId, 0)
    KV_PROPERTY(double, tableCharges, setTableCharges, 0)
    KV_PROPERTY(double, tableChargesTaxRate, setTableChargesTaxRate, 0)
    KV_PROPERTY(double, tableChargesTax, setTableChargesTax, 0)
    KV_PROPERTY(QString, tableNoController, setTableNoController, {})
    KV_PROPERTY(QString, kotRemarkController, setKotRemarkController, {})
    KV_PROPERTY(bool, isCreatingKot, setIsCreatingKot, false)

public:
    explicit SaleTable(QObject *parent = nullptr) : QObject(parent) {}

    // The registered table state (nullptr before the cart module is up).
    static SaleTable *current();

    // What the table state keeps from one sale to the next: whether the panel makes tickets (its mode).
    static const QList<QByteArray> &keptAcrossSales();
    // The next sale's table state: no table, no charge, no ticket texts, as a table state just made; the
    // table's order stays when `keepOrder` (a table's order loaded again).
    void startNewSale(bool keepOrder);

    // The table the sale is billed at (none: no id).
    const BulkTables &selectedTable() const { return m_selectedTable; }
    void setSelectedTable(const BulkTables &table);
    // The order the table's bill settles.
    std::optional<qint64> selectedOrderId() const { return m_selectedOrderId; }
    void setSelectedOrderId(std::optional<qint64> id) { m_selectedOrderId = id; }
    // The tickets with whether each is picked for the bill, in the order they were first named.
    const QList<QPair<qint64, bool>> &selectedKotIds() const { return m_selectedKotIds; }
    void setSelectedKot(qint64 kotId, bool selected);
    void clearSelectedKots() { m_selectedKotIds.clear(); }

Q_SIGNALS:
    void selectedTableChanged();

private:
    BulkTables m_selectedTable;
    std::optional<qint64> m_selectedOrderId;
    QList<QPair<qint64, bool>> m_selectedKotIds;
};
