/*
 * Stores add-ons and add-on categories that arrive as JSON records, and answers queries on them.
 * The rule functions first turn loosely typed JSON (a number sent as text, a flag sent as 1) into
 * column values; the row is then matched by server_id. An add-on update touches just the columns
 * its record names, while a category save overwrites them all. Rows can also be inserted under an
 * id from nextTemporaryId(), which updateServerId() can swap for another. Links in product_addons
 * refer to an add-on by server_id, not by its local id.
 */
#include "db/daos/AddonMasterDao.h"

#include <cstring>

using namespace dao;

namespace dao {

// A string comes back without JSON quotes. JSON null is not treated as missing here, so callers to
// whom it means that must test for it first.
QString textOf(const Json &v)
{
    if (v.is_string())
        return json::qs(v.get<std::string>());
    return json::dumpText(v);
}

// The whole text must be one decimal integer: " 42 " gives 42, while "42.5", an empty text or a
// number beyond 64 bits gives none.
std::optional<qint64> parseInt(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Reads the C locale's form whatever the system language: "12.5" gives 12.5 and "12,5" gives none.
std::optional<double> parseDouble(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// The text "17" gives 17; a value that cannot be read as an integer gives 0, not an error.
qint64 idRule(const Json &v)
{
    if (v.is_number_integer())
        return v.get<qint64>();
    return parseInt(textOf(v)).value_or(0);
}

std::optional<double> decimalRule(const Json &v)
{
    if (v.is_null())
        return std::nullopt;
    if (v.is_number())
        return v.get<double>();
    return parseDouble(textOf(v));
}

// A missing key and JSON null both take absentDefault. Of the integers only 1 is true, so 2 is
// false. Text counts as true for "true" in any case or exactly "1", without trimming. `otherKinds`
// decides for the rest, such as fractions, arrays and objects.
bool flagRule(const Json *v, bool absentDefault, bool otherKinds)
{
    if (!v || v->is_null())
        return absentDefault;
    if (v->is_boolean())
        return v->get<bool>();
    if (v->is_number_integer())
        return v->get<qint64>() == 1;
    if (v->is_string()) {
        const QString s = json::qs(v->get<std::string>());
        return s.toLower() == QLatin1String("true") || s == QLatin1String("1");
    }
    return otherKinds;
}

} // namespace dao

namespace {

// nullptr means the key is missing; a key holding JSON null gives a pointer to that null. The
// pointer goes into the record and is valid only as long as it.
const Json *find(const Json &o, const char *key)
{
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

template <class Row> QList<Row> readAll(const std::vector<ResultRow> &rows)
{
    QList<Row> out;
    for (const auto &r : rows)
        out.append(readRow<Row>(r));
    return out;
}

QVariant opt(const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); }

} // namespace

void AddonMasterDao::saveAddonFromApi(const Json &record)
{
    if (!record.is_object())
        return;
    const Json *id = find(record, "id");
    if (!id || id->is_null())
        id = find(record, "addonId");
    if (!id || id->is_null())
        return;

    // Each column with the key that feeds it; `present` marks keys the record holds.
    Columns all;
    std::vector<const char *> present;
    // `all` receives every column, defaults included, for a new row; `present` limits what an
    // update may touch. With {id: 7, price: 30}, a new row gets is_active 1 and no tax rate, while
    // an existing row 7 changes only its price.
    auto put = [&](const char *column, bool has, const QVariant &value) {
        all.set(column, value);
        if (has)
            present.push_back(column);
    };
    const Json *v = nullptr;
    put("server_id", true, idRule(*id));
    // A key that holds null still counts as present, so on an update it replaces the stored value,
    // here and in the columns below.
    v = find(record, "name");
    put("name", v != nullptr, v && !v->is_null() ? textOf(*v) : QString());
    v = find(record, "addOnImage");
    put("add_on_image", v != nullptr, v && !v->is_null() ? QVariant(textOf(*v)) : QVariant());
    v = find(record, "price");
    {
        // A price is always a number: "45.50" gives 45.5, and null or unreadable text gives 0.
        double price = 0.0;
        if (v && v->is_number())
            price = v->get<double>();
        else if (v && !v->is_null())
            price = parseDouble(textOf(*v)).value_or(0.0);
        put("price", v != nullptr, price);
    }
    v = find(record, "taxRate");
    put("tax_rate", v != nullptr, v ? opt(decimalRule(*v)) : QVariant());
    v = find(record, "isIncludeTax");
    put("is_include_tax", v != nullptr, flagRule(v, false, false) ? 1 : 0);
    v = find(record, "wantToManageStock");
    put("want_to_manage_stock", v != nullptr, flagRule(v, false, false) ? 1 : 0);
    v = find(record, "stockQty");
    put("stock_qty", v != nullptr, v ? opt(decimalRule(*v)) : QVariant());
    v = find(record, "currentStockCount");
    put("current_stock_count", v != nullptr, v ? opt(decimalRule(*v)) : QVariant());
    v = find(record, "lowStockAlertQty");
    put("low_stock_alert_qty", v != nullptr, v ? opt(decimalRule(*v)) : QVariant());
    v = find(record, "hsnCode");
    put("hsn_code", v != nullptr, v && !v->is_null() ? QVariant(textOf(*v)) : QVariant());
    v = find(record, "additionalPriceCategory");
    put("additional_price_category", v != nullptr,
        !v || v->is_null() ? QVariant() : QVariant(v->is_string() ? json::qs(v->get<std::string>()) : json::dumpText(*v)));
    v = find(record, "minQty");
    put("min_qty", v != nullptr,
        !v || v->is_null() ? 0 : (v->is_number_integer() ? v->get<qint64>() : parseInt(textOf(*v)).value_or(0)));
    // Unlike minQty, which falls back to 0, an absent or unreadable maximum is left without a
    // value and so stays distinct from 0.
    v = find(record, "maxQty");
    {
        std::optional<qint64> maxQty;
        if (v && !v->is_null())
            maxQty = v->is_number_integer() ? std::optional<qint64>(v->get<qint64>()) : parseInt(textOf(*v));
        put("max_qty", v != nullptr, maxQty ? QVariant(*maxQty) : QVariant());
    }
    // The second spelling is tried when the first is missing or null. `v` then describes the
    // second key alone: if that is missing too, an update keeps the stored category.
    v = find(record, "addOnCategoryId");
    if (!v || v->is_null())
        v = find(record, "addonCategoryId");
    {
        std::optional<qint64> cat;
        if (v && !v->is_null())
            cat = v->is_number_integer() ? std::optional<qint64>(v->get<qint64>()) : parseInt(textOf(*v));
        put("add_on_category_id", v != nullptr, cat ? QVariant(*cat) : QVariant());
    }
    v = find(record, "isActive");
    // Missing or null means active, in contrast to the two flags above, which default to 0.
    put("is_active", v != nullptr, flagRule(v, true, false) ? 1 : 0);
    v = find(record, "storeId");
    put("store_id", v != nullptr, v && !v->is_null() ? textOf(*v) : QString());

    auto existing = selectOne(m_db, "SELECT id FROM addons WHERE server_id = ?", {all.value("server_id")});
    if (!existing) {
        insert(m_db, "addons", all);
        return;
    }
    // Keys the record lacks keep their stored values (an embedded copy without stock keeps the stock).
    Columns upd;
    // server_id is the key the row was found by, so it is not written again. strcmp() compares the
    // names' text; == would compare addresses.
    for (const char *column : present)
        if (std::strcmp(column, "server_id") != 0)
            upd.set(column, all.value(column));
    update(m_db, "addons", upd, "id = ?", {existing->value(QStringLiteral("id"))});
}

QList<AddonRow> AddonMasterDao::getAllAddonsByStoreId(const QString &storeId)
{
    return readAll<AddonRow>(select(m_db, "SELECT * FROM addons WHERE store_id = ?", {storeId}));
}

std::optional<AddonRow> AddonMasterDao::getAddonByServerId(qint64 serverId)
{
    auto r = selectOne(m_db, "SELECT * FROM addons WHERE server_id = ?", {serverId});
    if (!r)
        return std::nullopt;
    return readRow<AddonRow>(*r);
}

// The link's addon_id is joined to a.server_id, but the product is given by its local id. Links
// that name a variant are left out, and the order is that of the links' ids.
QList<AddonRow> AddonMasterDao::getProductLevelAddons(qint64 productLocalId)
{
    return readAll<AddonRow>(select(m_db,
                                    "SELECT a.* FROM addons a INNER JOIN product_addons pa ON pa.addon_id = a.server_id "
                                    "WHERE pa.product_id = ? AND pa.variant_id IS NULL ORDER BY pa.id",
                                    {productLocalId}));
}

QList<AddonRow> AddonMasterDao::getVariantLevelAddons(qint64 variantLocalId)
{
    return readAll<AddonRow>(select(m_db,
                                    "SELECT a.* FROM addons a INNER JOIN product_addons pa ON pa.addon_id = a.server_id "
                                    "WHERE pa.variant_id = ? ORDER BY pa.id",
                                    {variantLocalId}));
}

// Sets the count outright, not by a difference: 5 over a stored 8 leaves 5.
qint64 AddonMasterDao::updateAddonStock(qint64 serverId, double stock)
{
    return exec(m_db, "UPDATE addons SET current_stock_count = ? WHERE server_id = ?", {stock, serverId});
}

qint64 AddonMasterDao::getAddonCountByStoreId(const QString &storeId)
{
    auto r = selectOne(m_db, "SELECT COUNT(id) AS c FROM addons WHERE store_id = ?", {storeId});
    return r ? r->toInt(QStringLiteral("c")) : 0;
}

qint64 AddonMasterDao::getNextTempServerId()
{
    return nextTemporaryId(m_db, "addons");
}

qint64 AddonMasterDao::insertWithTempServerId(Columns cols)
{
    // One transaction spans choosing the id and inserting the row, so no other writer can take the
    // same id in between.
    Tx tx(m_db);
    const qint64 id = getNextTempServerId();
    cols.set("server_id", id);
    insert(m_db, "addons", cols);
    tx.commit();
    return id;
}

qint64 AddonMasterDao::updateServerId(qint64 oldServerId, qint64 newServerId)
{
    return exec(m_db, "UPDATE addons SET server_id = ? WHERE server_id = ?", {newServerId, oldServerId});
}

qint64 AddonMasterDao::deleteByServerId(qint64 serverId)
{
    // The links go first, so none is left pointing at a deleted add-on, and the transaction keeps
    // both deletes together. The returned number is that of the add-on delete, without the links.
    Tx tx(m_db);
    exec(m_db, "DELETE FROM product_addons WHERE addon_id = ?", {serverId});
    const qint64 n = exec(m_db, "DELETE FROM addons WHERE server_id = ?", {serverId});
    tx.commit();
    return n;
}

// ---- AddonCategoryDao --------------------------------------------------------------------------

void AddonCategoryDao::saveFromApi(const Json &record)
{
    if (!record.is_object())
        return;
    const Json *id = find(record, "id");
    if (!id || id->is_null())
        return;
    const Json *name = find(record, "name");
    const Json *store = find(record, "storeId");
    const Json *order = find(record, "displayOrder");
    // Null, missing or unreadable orders become 0; the text "3" becomes 3.
    qint64 displayOrder = 0;
    if (order && order->is_number_integer())
        displayOrder = order->get<qint64>();
    else if (order && !order->is_null())
        displayOrder = parseInt(textOf(*order)).value_or(0);
    // Other kinds count as active here, so a fraction or an object gives 1, where an add-on's
    // isActive would give 0.
    const bool active = flagRule(find(record, "isActive"), true, true);
    // ON CONFLICT needs a unique index on server_id. Missing keys are not skipped as they are for
    // add-ons: {id: 3, name: "Sauces"} over an existing row also sets display_order to 0 and
    // is_active to 1.
    exec(m_db,
         "INSERT INTO addon_categories (server_id, name, store_id, display_order, is_active) VALUES (?, ?, ?, ?, ?) "
         "ON CONFLICT(server_id) DO UPDATE SET name = excluded.name, store_id = excluded.store_id, "
         "display_order = excluded.display_order, is_active = excluded.is_active",
         {idRule(*id), name && !name->is_null() ? textOf(*name) : QString(),
          store && !store->is_null() ? textOf(*store) : QString(), displayOrder, active ? 1 : 0});
}

// Categories that share a display_order come in no guaranteed order among themselves.
QList<AddonCategoryRow> AddonCategoryDao::getAllByStoreId(const QString &storeId)
{
    return readAll<AddonCategoryRow>(
        select(m_db, "SELECT * FROM addon_categories WHERE store_id = ? ORDER BY display_order ASC", {storeId}));
}

// Ids are drawn from the whole table, whichever store asks.
qint64 AddonCategoryDao::getNextTempServerId(const QString &)
{
    return nextTemporaryId(m_db, "addon_categories");
}

qint64 AddonCategoryDao::insertWithTempServerId(Columns cols)
{
    // Choosing the id and inserting belong to one transaction, for the same reason as with
    // add-ons.
    Tx tx(m_db);
    const qint64 id = getNextTempServerId();
    cols.set("server_id", id);
    insert(m_db, "addon_categories", cols);
    tx.commit();
    return id;
}

qint64 AddonCategoryDao::updateServerId(qint64 oldServerId, qint64 newServerId)
{
    return exec(m_db, "UPDATE addon_categories SET server_id = ? WHERE server_id = ?", {newServerId, oldServerId});
}

qint64 AddonCategoryDao::deleteByServerId(qint64 serverId)
{
    return exec(m_db, "DELETE FROM addon_categories WHERE server_id = ?", {serverId});
}
