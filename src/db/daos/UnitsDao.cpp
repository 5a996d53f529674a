/*
 * Stores units, price categories and the prices products and variants have in those categories.
 * Records arriving as JSON are read leniently, skipped when their id can't be read, and written as
 * upserts, so loading the same record twice updates its row. Records created offline get a
 * temporary server id first, which updateServerId later swaps for the real one. Prices refer to
 * products, variants and categories by server id, and a NULL variant marks the price of the
 * product itself.
 */
#include "db/daos/UnitsDao.h"

#include "db/daos/AddonMasterDao.h"
#include "db/daos/PriceCategoryPricesDao.h"

using namespace dao;

namespace {

template <class Row> QList<Row> readAll(const std::vector<ResultRow> &rows)
{
    QList<Row> out;
    for (const auto &r : rows)
        out.append(readRow<Row>(r));
    return out;
}

// Treats a missing key, a JSON null and a value that isn't an object alike, so callers need just
// one null check. The returned pointer refers into `o` and is valid only as long as `o` lives
// unchanged.
const Json *find(const Json &o, const char *key)
{
    if (!o.is_object())
        return nullptr;
    auto it = o.find(key);
    return it == o.end() || it->is_null() ? nullptr : &*it;
}

} // namespace

// ---- UnitsDao ----------------------------------------------------------------------------------

QList<UnitRow> UnitsDao::getByStoreId(const QString &storeId)
{
    return readAll<UnitRow>(select(m_db, "SELECT * FROM units WHERE store_id = ? OR store_id IS NULL", {storeId}));
}

qint64 UnitsDao::insertUnit(const Columns &cols) { return insert(m_db, "units", cols); }
qint64 UnitsDao::insertUnit(const UnitsCompanion &companion) { return insertUnit(toColumns(companion)); }

qint64 UnitsDao::getNextTempServerId(const QString &)
{
    return nextTemporaryId(m_db, "units");
}

// The id is computed and used inside one transaction, so the choice of the number and the row that
// claims it stay together. `cols` is a copy: the caller's column set does not receive the id and
// must take it from the return value.
qint64 UnitsDao::insertWithTempServerId(Columns cols)
{
    Tx tx(m_db);
    const qint64 id = getNextTempServerId();
    cols.set("server_id", id);
    insert(m_db, "units", cols);
    tx.commit();
    return id;
}

// Hashes the UTF-16 units of the text with wrapping 32-bit arithmetic; for example, "a" gives
// 170824770. The result is stored as server_id and computed again by deleteByUnitId, so changing
// any step would cut the link to units already saved. The text is hashed as it stands, so upper
// and lower case give different ids.
qint64 UnitsDao::derivedServerId(const QString &idText)
{
    quint32 h = 0;
    for (QChar c : idText) {
        h += c.unicode();
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    // Keeping 30 bits limits the id to 1073741823, which makes it positive also as a signed 32-bit
    // number. Zero is replaced by 1, so 0 never appears as a derived id.
    h &= 0x3FFFFFFFu;
    if (h == 0)
        h = 1;
    qint64 id = qint64(h) % 2147483647;
    return id == 0 ? 1 : id;
}

void UnitsDao::saveFromApi(const QList<Json> &records)
{
    // Records are written one by one in list order, so when two share an id, the later one
    // determines the stored values.
    for (const Json &r : records) {
        const Json *id = find(r, "id");
        if (!id)
            continue;
        const QString idText = textOf(*id);
        qint64 serverId = 0;
        QVariant uuid;
        // A dash marks a UUID: the row gets the derived number as server_id and keeps the text in
        // unit_uuid. Otherwise 42 and "42" both lead to server id 42, and a text such as "abc"
        // skips the record.
        if (idText.contains(QLatin1Char('-'))) {
            serverId = derivedServerId(idText);
            uuid = idText;
        } else if (id->is_number_integer()) {
            serverId = id->get<qint64>();
        } else if (auto parsed = parseInt(idText)) {
            serverId = *parsed;
        } else {
            continue;
        }
        // A missing or blank storeId stays a null value and is stored as NULL, which getByStoreId
        // returns for whatever store is asked.
        QVariant store;
        if (const Json *s = find(r, "storeId")) {
            const QString t = textOf(*s).trimmed();
            if (!t.isEmpty())
                store = t;
        }
        QString name;
        // The underscore spelling wins when both are present. A null unit_name counts as absent,
        // so unitName is tried next.
        if (const Json *n = find(r, "unit_name"))
            name = textOf(*n);
        else if (const Json *n2 = find(r, "unitName"))
            name = textOf(*n2);
        const Json *f = find(r, "unit");
        // A missing or unreadable factor falls back to 1: "12" is stored as 12, "dozen" as 1.
        const double factor = parseDouble(f ? textOf(*f) : QStringLiteral("1")).value_or(1.0);
        const Json *cat = find(r, "category");
        const Json *base = find(r, "base_unit_id");
        // The order matches the seven placeholders of both statements below. An absent category or
        // base unit is passed as null, and since the update copies these columns too, it clears
        // the stored value.
        const Params params{serverId, name, factor, store, cat ? QVariant(textOf(*cat)) : QVariant(),
                            base ? QVariant(textOf(*base)) : QVariant(), uuid};
        // The conflict column follows the kind of id. A numeric record finds its row by server_id
        // and sets unit_uuid to NULL. A UUID record finds its row by unit_uuid and rewrites
        // server_id, so a unit that already has this uuid under another number moves to the
        // derived one instead of being inserted again.
        if (uuid.isNull())
            exec(m_db,
                 "INSERT INTO units (server_id, unit_name, unit, store_id, category, base_unit_id, unit_uuid) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT(server_id) DO UPDATE SET unit_name = excluded.unit_name, "
                 "unit = excluded.unit, store_id = excluded.store_id, category = excluded.category, "
                 "base_unit_id = excluded.base_unit_id, unit_uuid = excluded.unit_uuid",
                 params);
        else
            exec(m_db,
                 "INSERT INTO units (server_id, unit_name, unit, store_id, category, base_unit_id, unit_uuid) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT(unit_uuid) DO UPDATE SET server_id = excluded.server_id, "
                 "unit_name = excluded.unit_name, unit = excluded.unit, store_id = excluded.store_id, "
                 "category = excluded.category, base_unit_id = excluded.base_unit_id",
                 params);
    }
}

qint64 UnitsDao::updateServerId(qint64 oldServerId, qint64 newServerId)
{
    // Has to come before the UPDATE: server_id is unique in the table, so a row already holding
    // the new id would make the change fail.
    dropPulledCopy(m_db, "units", oldServerId, newServerId);
    return exec(m_db, "UPDATE units SET server_id = ? WHERE server_id = ?", {newServerId, oldServerId});
}

// Passing no uuid sets the column to NULL. The unit is found by its current server id, so after
// updateServerId the new number must be used.
qint64 UnitsDao::updateUnitUuid(qint64 serverId, const std::optional<QString> &uuid)
{
    return exec(m_db, "UPDATE units SET unit_uuid = ? WHERE server_id = ?",
                {uuid ? QVariant(*uuid) : QVariant(), serverId});
}

// ---- PriceCategoriesDao ------------------------------------------------------------------------

QList<PriceCategoryMasterRow> PriceCategoriesDao::getByStoreId(const QString &storeId)
{
    return readAll<PriceCategoryMasterRow>(
        select(m_db, "SELECT * FROM price_category_masters WHERE store_id = ?", {storeId}));
}

qint64 PriceCategoriesDao::getNextTempServerId(const QString &)
{
    return nextTemporaryId(m_db, "price_category_masters");
}

// Works like the unit version: one transaction covers choosing the id and inserting the row, and
// the caller learns the id from the return value.
qint64 PriceCategoriesDao::insertWithTempServerId(Columns cols)
{
    Tx tx(m_db);
    const qint64 id = getNextTempServerId();
    cols.set("server_id", id);
    insert(m_db, "price_category_masters", cols);
    tx.commit();
    return id;
}

void PriceCategoriesDao::saveFromApi(const QList<Json> &records, const QString &storeId)
{
    for (const Json &r : records) {
        if (!r.is_object())
            continue;
        const Json *id = find(r, "id");
        if (!id)
            continue;
        // An integer is taken directly and other values are parsed from their text, so 7 and "7"
        // address the same category.
        std::optional<qint64> serverId =
            id->is_number_integer() ? std::optional<qint64>(id->get<qint64>()) : parseInt(textOf(*id));
        if (!serverId)
            continue;
        const Json *name = find(r, "name");
        const Json *store = find(r, "storeId");
        // The status travels with the record: an inactive category stays inactive when read back.
        const Json *status = find(r, "status");
        // Only the exact string INACTIVE counts. A missing status, or "inactive" in lower case, is
        // written as ACTIVE, also over a stored row.
        const QString statusText = status && status->is_string() && textOf(*status) == QLatin1String("INACTIVE")
                                       ? QStringLiteral("INACTIVE")
                                       : QStringLiteral("ACTIVE");
        // The record's own storeId takes precedence; the parameter fills in only when the record
        // has none.
        exec(m_db,
             "INSERT INTO price_category_masters (server_id, name, store_id, status) VALUES (?, ?, ?, ?) "
             "ON CONFLICT(server_id) DO UPDATE SET name = excluded.name, store_id = excluded.store_id, "
             "status = excluded.status",
             {*serverId, name ? textOf(*name) : QString(), store ? textOf(*store) : storeId, statusText});
    }
}

void PriceCategoriesDao::saveOne(const Json &record, const QString &storeId) { saveFromApi({record}, storeId); }

qint64 PriceCategoriesDao::updateServerId(qint64 oldServerId, qint64 newServerId)
{
    dropPulledCopy(m_db, "price_category_masters", oldServerId, newServerId);
    return exec(m_db, "UPDATE price_category_masters SET server_id = ? WHERE server_id = ?", {newServerId, oldServerId});
}

qint64 PriceCategoriesDao::updateStatus(qint64 serverId, const QString &status)
{
    return exec(m_db, "UPDATE price_category_masters SET status = ? WHERE server_id = ?", {status, serverId});
}

// A text that parses as a number is matched against server_id, any other through the same hash
// saveFromApi used. So "15" removes the unit with server id 15, and a UUID finds its row by either
// column.
qint64 UnitsDao::deleteByUnitId(const QString &idText)
{
    bool numeric = false;
    const qint64 serverId = idText.toLongLong(&numeric);
    return exec(m_db, "DELETE FROM units WHERE unit_uuid = ? OR server_id = ?",
                {idText, numeric ? serverId : derivedServerId(idText)});
}

qint64 PriceCategoriesDao::deleteByServerId(qint64 serverId)
{
    return exec(m_db, "DELETE FROM price_category_masters WHERE server_id = ?", {serverId});
}

// ---- PriceCategoryPricesDao --------------------------------------------------------------------

void PriceCategoryPricesDao::writeBatch(const Json &priceMap, qint64 productServerId,
                                        std::optional<qint64> variantServerId)
{
    if (!priceMap.is_object() || priceMap.empty())
        return;
    Tx tx(m_db);
    Prepared st(m_db, "INSERT OR REPLACE INTO price_category_prices (product_server_id, variant_server_id, "
                      "price_category_id, price) VALUES (?, ?, ?, ?)");
    // Keys are price category ids, values are prices as numbers or text. From {"3": 120, "4":
    // "99.5", "5": null, "x": 10}, categories 3 and 4 are written and the other two skipped. A
    // skipped entry does not delete a price stored earlier; that takes one of the delete methods.
    for (auto it = priceMap.begin(); it != priceMap.end(); ++it) {
        const auto category = parseInt(json::qs(it.key()));
        std::optional<double> price;
        if (it.value().is_number())
            price = it.value().get<double>();
        else if (!it.value().is_null())
            price = parseDouble(textOf(it.value()));
        if (!category || !price)
            continue;
        st.run({productServerId, variantServerId ? QVariant(*variantServerId) : QVariant(), *category, *price});
    }
    tx.commit();
}

void PriceCategoryPricesDao::insertOrUpdateProductPricesBatch(const Json &priceMap, qint64 productServerId)
{
    writeBatch(priceMap, productServerId, std::nullopt);
}

void PriceCategoryPricesDao::insertOrUpdateVariantPricesBatch(const Json &priceMap, qint64 productServerId,
                                                              qint64 variantServerId)
{
    writeBatch(priceMap, productServerId, variantServerId);
}

// The NULL test restricts this to the product's own prices; those of its variants stay until
// deleteVariantPrices is called for each.
qint64 PriceCategoryPricesDao::deleteProductPrices(qint64 productServerId)
{
    return exec(m_db, "DELETE FROM price_category_prices WHERE product_server_id = ? AND variant_server_id IS NULL",
                {productServerId});
}

qint64 PriceCategoryPricesDao::deleteVariantPrices(qint64 variantServerId)
{
    return exec(m_db, "DELETE FROM price_category_prices WHERE variant_server_id = ?", {variantServerId});
}

// Looks only at the product's own price. Without the NULL test, a variant's price in the same
// category could be returned instead.
std::optional<PriceCategoryPriceRow> PriceCategoryPricesDao::getProductPriceForCategory(qint64 priceCategoryId,
                                                                                       qint64 productServerId)
{
    auto r = selectOne(m_db,
                       "SELECT * FROM price_category_prices WHERE product_server_id = ? AND variant_server_id IS NULL "
                       "AND price_category_id = ?",
                       {productServerId, priceCategoryId});
    if (!r)
        return std::nullopt;
    return readRow<PriceCategoryPriceRow>(*r);
}

// There is no fallback to the product's price: a variant without its own row gives an empty
// result, and the caller decides what applies.
std::optional<PriceCategoryPriceRow> PriceCategoryPricesDao::getVariantPriceForCategory(qint64 priceCategoryId,
                                                                                       qint64 variantServerId)
{
    auto r = selectOne(m_db,
                       "SELECT * FROM price_category_prices WHERE variant_server_id = ? AND price_category_id = ?",
                       {variantServerId, priceCategoryId});
    if (!r)
        return std::nullopt;
    return readRow<PriceCategoryPriceRow>(*r);
}

QList<qint64> PriceCategoryPricesDao::getProductServerIdsForCategory(qint64 priceCategoryId)
{
    QList<qint64> out;
    for (const auto &r :
         select(m_db, "SELECT product_server_id FROM price_category_prices WHERE price_category_id = ?", {priceCategoryId})) {
        const qint64 id = r.toInt(QStringLiteral("product_server_id"));
        // A product priced together with two variants has three rows but is listed once, at its
        // first appearance. Rows with product id 0 are left out.
        if (id != 0 && !out.contains(id))
            out.append(id);
    }
    return out;
}
