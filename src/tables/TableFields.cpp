/*
 * Finds the tables that share one bill and adds up what a table's tile shows. Both functions work
 * from the record they are given; only the merge lookup needs the table service, and without it
 * the bill covers the given table alone.
 */
#include "tables/TableFields.h"

#include "catalog/UnitHelper.h"
#include "core/Registry.h"
#include "tables/TableService.h"

QList<BulkTables> tablefields::billedTablesOf(const BulkTables &t)
{
    QList<BulkTables> out{t};
    if (!t.mergeGroup || !t.id)
        return out;
    auto *tables = Registry::instance().tryFind<TableService>();
    if (!tables)
        return out;
    // The table's own id is skipped because it already heads the list, and a member the service
    // cannot find is left out.
    for (qint64 id : t.mergeGroup->mergedTableIds)
        if (id != *t.id)
            if (const auto other = tables->findTableById(id))
                out << *other;
    return out;
}

double tablefields::runningTotal(const BulkTables &table)
{
    const Json last = tableField(table, "lastOrder");
    if (last.is_object() && table.tableStatus == QLatin1String("pending"))
        return numberOf(last.value("itemTotalBeforeBillDiscount", Json(0)));
    const QList<KOT> kots = pendingKotsOf(table);
    double total = 0;
    for (const KOT &k : kots) {
        if (k.isVoid())
            continue;
        for (const KotItem &i : k.kotItems.value_or(QList<KotItem>{})) {
            if (i.isVoid)
                continue;
            const bool measured = (i.unit || (i.unitName && !i.unitName->isEmpty())) && UnitHelper::isEditableUnit(i.unitName);
            // A measured line at 200 per unit, measure 0.5 and add-ons of 20 adds 200 * 0.5 + 20 =
            // 120.
            if (measured) {
                const double perUnit = textNumber(i.pricePerUnit);
                const double rate = perUnit > 0 ? perUnit : textNumber(i.price);
                const double measure = i.unit ? *i.unit : textNumber(i.quantity);
                total += rate * measure + textNumber(i.addOnTotal);
            } else {
                total += textNumber(i.totalAmount);
            }
        }
    }
    return total;
}
