/*
 * Holds a sale's table state and starts it afresh: startNewSale copies the properties of a newly
 * made instance, then empties the selected table through its setter, so selectedTableChanged goes
 * out.
 */
#include "cart/SaleTable.h"

#include "cart/SaleState.h"
#include "core/Registry.h"

SaleTable *SaleTable::current() { return Registry::instance().tryFind<SaleTable>(); }

void SaleTable::setSelectedTable(const BulkTables &table)
{
    m_selectedTable = table;
    Q_EMIT selectedTableChanged();
}

void SaleTable::setSelectedKot(qint64 kotId, bool selected)
{
    for (auto &p : m_selectedKotIds)
        if (p.first == kotId) {
            p.second = selected;
            return;
        }
    m_selectedKotIds << qMakePair(kotId, selected);
}

const QList<QByteArray> &SaleTable::keptAcrossSales()
{
    static const QList<QByteArray> kept{"isCreatingKot"};
    return kept;
}

void SaleTable::startNewSale(bool keepOrder)
{
    const SaleTable fresh;
    QList<QByteArray> kept = keptAcrossSales();
    if (keepOrder)
        kept << "tableOrderId";
    // takeFrom sees declared properties only; the selected table is a plain member and needs the
    // call below.
    salestate::takeFrom(fresh, *this, kept);
    setSelectedTable(BulkTables{});
}
