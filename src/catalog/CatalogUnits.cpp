/*
 * Holds the list of units and fills it from the first source that has any: stored rows, then the
 * server, then a built-in table. `load` tries them in that order and hands the outcome to `set`,
 * which swaps the list and its store id together before telling observers. `reload` only forwards
 * to the callback the owner installed.
 */
#include "catalog/CatalogUnits.h"

#include "catalog/InventoryRepo.h"
#include "core/Registry.h"
#include "db/DatabaseService.h"
#include "db/daos/UnitsDao.h"

#include <QDebug>

namespace {
// The unit records of a list answer (a page's "data" unwrapped; a single record counts as one).
QList<Json> unitItems(const Json &data)
{
    // {"data": [a, b]} gives two records, {"data": a} gives one, and a bare object without "data"
    // counts as the record itself. Array entries that are not objects are skipped, and null gives
    // an empty list.
    Json value = data;
    if (value.is_object() && value.contains("data"))
        value = value["data"];
    QList<Json> out;
    if (value.is_array()) {
        for (const Json &item : value)
            if (item.is_object())
                out.append(item);
    } else if (value.is_object()) {
        out.append(value);
    }
    return out;
}
} // namespace

CatalogUnits::CatalogUnits(QObject *parent) : QObject(parent)
{
    UnitModel placeholder;
    placeholder.id = QStringLiteral("1");
    m_units.append(placeholder);
}

CatalogUnits *CatalogUnits::find() { return Registry::instance().tryFind<CatalogUnits>(); }

QCoro::Task<> CatalogUnits::reload(bool forceRefreshFromApi)
{
    if (m_reload)
        co_await m_reload(forceRefreshFromApi);
}

QList<UnitModel> CatalogUnits::fallbackUnits()
{
    // The factor scales a quantity to its larger or counted unit: 500 GM × 0.001 = 0.5 KG, and 2
    // DOZEN × 12 = 24 PCS. These units carry no id.
    QList<UnitModel> out;
    const std::pair<const char *, double> defs[] = {{"KG", 1.0},  {"GM", 0.001}, {"PCS", 1.0},
                                                    {"LTR", 1.0}, {"ML", 0.001}, {"DOZEN", 12.0}};
    for (const auto &[name, factor] : defs) {
        UnitModel u;
        u.unit_name = QString::fromLatin1(name);
        u.unit = factor;
        out.append(u);
    }
    return out;
}

void CatalogUnits::set(const QList<UnitModel> &units, const QString &storeId)
{
    // Both members change before the signal, so a slot that reads `storeId()` sees the store
    // belonging to the new list.
    m_units = units;
    m_storeId = storeId;
    Q_EMIT changed();
}

QCoro::Task<> CatalogUnits::load(QString store, bool forceRefreshFromApi, std::function<QCoro::Task<bool>()> offline,
                                 std::shared_ptr<InventoryRepo> repo)
{
    if (store.isEmpty()) {
        set(fallbackUnits(), QString());
        co_return;
    }
    try {
        if (!forceRefreshFromApi && DatabaseService::isDatabaseInitialized()) {
            const QList<UnitRow> rows = UnitsDao(DatabaseService::database()).getByStoreId(store);
            // No stored rows is not taken as an answer: the server is asked next.
            if (!rows.isEmpty()) {
                QList<UnitModel> units;
                for (const UnitRow &r : rows) {
                    UnitModel u;
                    // An absent or empty uuid falls back to the server id as text, so server id 42
                    // becomes "42".
                    u.id = r.unitUuid && !r.unitUuid->isEmpty() ? *r.unitUuid : QString::number(r.serverId);
                    u.unit_name = r.unitName;
                    u.unit = r.unit;
                    u.storeId = r.storeId;
                    u.category = r.category;
                    u.base_unit_id = r.baseUnitId;
                    units.append(u);
                }
                set(units, store);
                co_return;
            }
        }
        if (!(co_await offline())) {
            const BaseResponse r = co_await repo->getUnitList(store);
            if (r.ok() && !r.data.is_null()) {
                const QList<Json> items = unitItems(r.data);
                QList<UnitModel> units;
                // Every record is parsed before anything is saved or shown; one that throws leaves
                // both the stored units and the current list as they were.
                for (const Json &j : items)
                    units.append(UnitModel::fromJson(j));
                if (!units.isEmpty()) {
                    if (DatabaseService::isDatabaseInitialized())
                        UnitsDao(DatabaseService::database()).saveFromApi(items);
                    set(units, store);
                    co_return;
                }
            }
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ getUnitList error: " + QString::fromUtf8(e.what());
    }
    // Reached when no source gave units. The placeholder counts as one, so a first load that fails
    // ends with the built-in units, while a longer list stays with the store id it was loaded for.
    if (m_units.size() <= 1)
        set(fallbackUnits(), QString());
}
