// The catalogue's saving side: product and variant rows from records, a page saved, and the full
// replace of the catalogue with the server's.
#include "catalog/LocalProductRepository.h"
#include "db/LocalStockJournal.h"

#include "db/AppDatabase.h"
#include "db/CatalogueChanges.h"
#include "db/daos/AddonMasterDao.h"
#include "db/daos/PriceCategoryPricesDao.h"
#include "db/daos/ProductCategoryDao.h"
#include "db/daos/ProductDao.h"
#include "db/daos/VariantDao.h"
#include "catalog/LocalCategoryRepository.h"

#include <sqlite3.h>
#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QFuture>
#include <QPromise>
#include <QThread>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include "catalog/LocalProductIds.h"

using namespace dao;
using localproducts::idArray;

// The replace's chunks: written in steps of kReplaceStep products, each chunk at most about this long.
constexpr int kReplaceStep = 10;
constexpr qint64 kReplaceSliceMs = 12;

// Lines printed for each product of a save or a replace: off by default, since a full replace writes
// tens of thousands of products ("QT_LOGGING_RULES=kiravo.catalogue.rows.info=true" shows them).
Q_LOGGING_CATEGORY(lcCatalogueRows, "kiravo.catalogue.rows", QtWarningMsg)

namespace {

const QString kPending = QStringLiteral("pending");
const QString kSynced = QStringLiteral("synced");

// A 1/0 column.
struct Flag
{
    bool on;
};
Flag flag(const std::optional<bool> &x, bool def) { return Flag{x.value_or(def)}; }

// A JSON value kept "as received" written to a text column.
std::optional<QString> jsonText(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_string())
        return json::qs(value.get<std::string>());
    return json::dumpText(value);
}

Json priceMapJson(const QMap<QString, Json> &map)
{
    Json o = Json::object();
    for (auto it = map.begin(); it != map.end(); ++it)
        o[json::ss(it.key())] = it.value();
    return o;
}

// A variant's price map; a text that is not a JSON object counts as no prices.
Json variantPrices(const Variants &variant)
{
    if (!variant.additionalPriceJson || *variant.additionalPriceJson == QLatin1String("{}"))
        return Json::object(); // what the reading gives for no text and for "{}"
    try {
        return priceMapJson(variant.additionalPrice());
    } catch (const std::exception &) {
        return Json::object();
    }
}

// The embedded copy of an add-on as a master record: only the values it really carries. Stock and
// the two plain flags are never taken from a copy (a copy reads stock 0 when the server left it out).
Json embeddedAddonRecord(const AddOn &addon, const std::optional<QString> &storeId, bool exists)
{
    Json j = addon.toJson();
    for (auto it = j.begin(); it != j.end();)
        it = it.value().is_null() ? j.erase(it) : std::next(it);
    j.erase("currentStockCount");
    j.erase("stockQty");
    j.erase("selectedQuantity");
    j.erase("variantPrice");
    if (exists) {
        j.erase("isIncludeTax");
        j.erase("wantToManageStock");
    }
    const QString store = addon.storeId.value_or(storeId.value_or(QString()));
    j["storeId"] = json::ss(store);
    return j;
}

QString bracketList(const QStringList &list) { return QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']'); }

} // namespace

namespace {
// Raises the connection's page cache for one bulk write and restores it after.
struct CacheBoost
{
    explicit CacheBoost(AppDatabase &db) : db(db)
    {
        if (auto r = selectOne(db, "PRAGMA cache_size"))
            previous = r->toInt(QStringLiteral("cache_size"), -2000);
        exec(db, "PRAGMA cache_size = -65536");
        if (auto r = selectOne(db, "PRAGMA temp_store"))
            tempStore = r->toInt(QStringLiteral("temp_store"), 0);
        // Statement journals of the upserts in memory, not in temporary files.
        exec(db, "PRAGMA temp_store = MEMORY");
    }
    ~CacheBoost()
    {
        try {
            exec(db, QStringLiteral("PRAGMA cache_size = %1").arg(previous));
            exec(db, QStringLiteral("PRAGMA temp_store = %1").arg(tempStore));
        } catch (const std::exception &) {
        }
    }
    AppDatabase &db;
    qint64 previous = -2000;
    qint64 tempStore = 0;
};

// The write-ahead log of a bulk write copied into the store file on a worker thread with its own
// connection, once the log has grown by kLogCopyPages since the last copy (and at the end); the store's
// own copies (at 1,000 pages) are off meanwhile. A copy after every chunk copied the pages every chunk
// rewrites (the tables' and indexes' inner pages) again and again.
class WalCheckpoints
{
public:
    static constexpr int kLogCopyPages = 4000;

    explicit WalCheckpoints(AppDatabase &db) : m_db(db), m_path(db.connection().path())
    {
        if (m_path.isEmpty())
            return;
        // In place of the store's hook: counts the log's pages after each commit.
        sqlite3_wal_hook(
            db.connection().handle(),
            [](void *self, sqlite3 *, const char *, int pages) {
                static_cast<WalCheckpoints *>(self)->m_logPages = pages;
                return SQLITE_OK;
            },
            this);
    }
    // The store's own copies of the log (off the committing thread) again.
    ~WalCheckpoints()
    {
        if (!m_path.isEmpty())
            m_db.copyLogAside();
    }
    // After a commit: a copy once the log holds kLogCopyPages pages more than at the last one.
    void committed()
    {
        if (m_logPages < m_copiedAt)
            m_copiedAt = 0; // the log started again from its beginning
        if (m_logPages - m_copiedAt < kLogCopyPages || (m_running.isValid() && !m_running.isFinished()))
            return;
        m_copiedAt = m_logPages;
        nudge();
    }
    // Starts a checkpoint unless one is running.
    void nudge()
    {
        if (m_path.isEmpty() || (m_running.isValid() && !m_running.isFinished()))
            return;
        QPromise<void> promise;
        m_running = promise.future();
        QThread *worker = QThread::create(
            [path = m_path.toUtf8()](QPromise<void> p) {
                p.start();
                sqlite3 *h = nullptr;
                if (sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
                    sqlite3_busy_timeout(h, 1000);
                    // A new connection has not opened the log until it reads: a checkpoint before that
                    // sees no log and copies nothing (the commit after the replace then copied it all).
                    sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
                    int logged = 0, copied = 0;
                    if (sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied) != SQLITE_OK)
                        qWarning().noquote() << "⚠️ Store checkpoint:" << sqlite3_errmsg(h);
                    else if (logged < 0)
                        qWarning("⚠️ Store checkpoint found no write-ahead log");
                }
                sqlite3_close_v2(h);
                p.finish();
            },
            std::move(promise));
        QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        worker->start();
    }
    // The log copied to its end: waits for a running checkpoint, then runs one more.
    QCoro::Task<> finish()
    {
        if (m_running.isValid())
            co_await m_running;
        nudge();
        if (m_running.isValid())
            co_await m_running;
    }

private:
    AppDatabase &m_db;
    QString m_path;
    QFuture<void> m_running;
    int m_logPages = 0;
    int m_copiedAt = 0;
};
} // namespace

// ---- conversions --------------------------------------------------------------------------------

namespace {

// A product's row values in column order, each handed to `put(column, value)`; `now` is the sync time
// text. productColumns and the bulk upsert read the same values from here.
template <class Put> void productValues(const Product &p, const QString &now, Put &&put)
{
    if (!p.id)
        throw std::invalid_argument("product without an id");
    std::optional<qint64> categoryId = p.productCategoryId;
    if ((!categoryId || *categoryId == 0) && p.productCategory && p.productCategory->id) {
        categoryId = p.productCategory->id;
        qCInfo(lcCatalogueRows).noquote() << QStringLiteral("🔧 [SAVE] Using category ID from productCategory object: %1 for product %2")
                                 .arg(*categoryId)
                                 .arg(*p.id);
    }
    const QStringList tags = p.tagsList();
    const QString tagsJoined = tags.join(QLatin1Char(','));
    if (!tags.isEmpty())
        qCInfo(lcCatalogueRows).noquote() << QStringLiteral("💾 [SAVE] Product %1 (%2) has %3 tags: %4 → saving as: '%5'")
                                 .arg(p.name.value_or(QString()))
                                 .arg(*p.id)
                                 .arg(tags.size())
                                 .arg(bracketList(tags), tagsJoined);
    std::optional<QString> unitId = p.unitId;
    if (!unitId && p.unitModel && p.unitModel->id)
        unitId = p.unitModel->id;

    put("server_id", *p.id);
    put("name", p.name.value_or(QString()));
    put("description", p.description.is_null() ? QString() : jsonText(p.description).value_or(QString()));
    put("product_image", jsonText(p.productImage));
    put("product_category_id", categoryId);
    put("status", p.status.value_or(QStringLiteral("active")));
    put("price", p.price);
    put("mrp", p.mrp);
    put("purchase_price", p.purchasePriceValue());
    put("unit", p.unit.value_or(1.0));
    put("store_id", p.storeId.value_or(QString()));
    put("have_variant", flag(p.haveVariant, false));
    put("barcode", p.barcode);
    put("hsn_code", p.hsnCode);
    put("tax_rate", p.taxRate.value_or(0.0));
    put("tax_rate_id", p.taxRateId);
    put("unit_id", unitId);
    put("unit_name", p.unitName.value_or(QString()));
    put("want_to_manage_stock", flag(p.wantToManageStock, false));
    put("is_product_wise_stock", flag(p.isProductWiseStock, true));
    put("is_out_of_stock", flag(p.isOutOfStock, false));
    put("is_favorite", flag(p.isFavorite, false));
    put("current_stock_count", p.currentStockCount.value_or(0.0));
    put("additional_price", p.additionalPriceJson.value_or(QStringLiteral("{}")));
    put("addons_json", std::optional<QString>());
    put("tags_json", tagsJoined);
    put("can_overall_discount_apply", flag(p.canOverallDiscountApply, true));
    put("hide_from_main_menu", flag(p.hideFromMainMenu, false));
    put("is_include_tax", flag(p.isIncludeTax, false));
    put("low_stock_alert_qty", p.lowStockAlertQty.value_or(0.0));
    put("is_perishable", flag(p.isPerishable, false));
    put("shelf_life", p.shelfLife);
    put("requires_serial_number", flag(p.requiresSerialNumber, false));
    put("allow_batch_selection", flag(p.allowBatchSelection, false));
    put("warranty_period_months", qint64(p.warrantyPeriodMonths.value_or(12)));
    put("warranty_type", p.warrantyType.value_or(QStringLiteral("MANUFACTURER")));
    put("track_imei", flag(p.trackIMEI, false));
    put("track_mac_address", flag(p.trackMACAddress, false));
    put("serial_number_format", p.serialNumberFormat);
    put("batch_tracking_enabled", flag(p.batchTrackingEnabled, false));
    put("created_at", p.createdAt);
    put("updated_at", p.updatedAt);
    put("deleted_at", jsonText(p.deletedAt));
    put("last_synced_at", now);
    put("sync_status", kSynced);
}

// The unit detail's stored text, made once per distinct unit over a save (a catalogue's variants share a
// handful of units).
class UnitTexts
{
public:
    const QString &text(const UnitModel &unit)
    {
        for (const auto &[known, text] : m_known)
            if (known == unit)
                return text;
        if (m_known.size() >= 64)
            m_known.clear();
        m_known.emplace_back(unit, json::dumpText(unit.toJson()));
        return m_known.back().second;
    }

private:
    std::vector<std::pair<UnitModel, QString>> m_known;
};

template <class Put>
void variantValues(const Variants &var, qint64 productServerId, const QString &syncStatus, const QString &now, Put &&put,
                   UnitTexts *units = nullptr)
{
    std::optional<QString> unitModelJson;
    if (var.unitModel)
        unitModelJson = units ? units->text(*var.unitModel) : json::dumpText(var.unitModel->toJson());
    std::optional<QString> addonsJson;
    if (var.addons && !var.addons->isEmpty()) {
        Json arr = Json::array();
        for (const AddOn &a : *var.addons)
            arr.push_back(a.toJson());
        addonsJson = json::dumpText(arr);
    }
    std::optional<double> purchase = var.purchasePrice ? var.purchasePrice : (var.price ? var.price : var.mrp);
    put("server_id", var.id);
    put("product_id", productServerId);
    put("name", var.name.value_or(QString()));
    put("description", var.description.value_or(QString()));
    put("price", var.price);
    put("mrp", var.mrp);
    put("purchase_price", purchase);
    put("barcode", var.barcode.value_or(QString()));
    put("unit", var.unit.value_or(1.0));
    put("unit_id", var.unitId);
    put("unit_model_json", unitModelJson);
    put("status", var.status.value_or(QStringLiteral("active")));
    put("want_to_manage_stock", flag(var.wantToManageStock, false));
    put("current_stock_count", var.currentStockCount);
    // No prices is "{}", as the empty map's text.
    if (!var.additionalPriceJson || *var.additionalPriceJson == QLatin1String("{}"))
        put("additional_price", QStringLiteral("{}"));
    else
        put("additional_price", json::dumpText(variantPrices(var)));
    put("addons_json", addonsJson);
    put("remark", var.remark);
    put("created_at", var.createdAt);
    put("updated_at", var.updatedAt);
    put("deleted_at", jsonText(var.deletedAt));
    put("last_synced_at", now);
    put("sync_status", syncStatus);
}

// Collects the values as columns (the generic writes).
struct ColumnsPut
{
    Columns &c;
    template <class T> void operator()(const char *column, const T &value) { c.add(column, QVariant(value)); }
    template <class T> void operator()(const char *column, const std::optional<T> &value)
    {
        c.add(column, value ? QVariant(*value) : QVariant());
    }
    void operator()(const char *column, Flag value) { c.add(column, QVariant(value.on ? 1 : 0)); }
};

// Binds the values by position, as the generic writes bind their columns.
// With `skipServerId` the first value (server_id) is left out (an update by local id). A QVariant binds
// as the generic writes bind it (dao::sqlValue), the common kinds without the detour.
struct BindPut
{
    db::Statement &st;
    bool skipServerId = false;
    int i = 1;
    bool skip()
    {
        if (!skipServerId)
            return false;
        skipServerId = false;
        return true;
    }
    void operator()(const char *, qint64 x)
    {
        if (!skip())
            st.bindInt64(i++, x);
    }
    void operator()(const char *, double x)
    {
        if (!skip())
            st.bindDouble(i++, x);
    }
    void operator()(const char *, const QString &x)
    {
        if (!skip())
            st.bindText(i++, x);
    }
    void operator()(const char *, Flag x)
    {
        if (!skip())
            st.bindInt64(i++, x.on ? 1 : 0);
    }
    template <class T> void operator()(const char *column, const std::optional<T> &x)
    {
        if (x)
            (*this)(column, *x);
        else if (!skip())
            st.bindNull(i++);
    }
    void operator()(const char *, const QVariant &x)
    {
        if (skip())
            return;
        if (x.isNull()) {
            st.bindNull(i++);
            return;
        }
        switch (x.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            st.bindInt64(i++, x.toLongLong());
            return;
        case QMetaType::Double:
            st.bindDouble(i++, x.toDouble());
            return;
        case QMetaType::QString:
            st.bindText(i++, *static_cast<const QString *>(x.constData()));
            return;
        default:
            st.bind(i++, sqlValue(x));
        }
    }
};

// UPDATE of every column but server_id (first), then local_updated_at, of the row with that local id
// and server id: what an upsert's update does, without its insert attempt and its returned row.
QString updateByIdSql(const char *table, const Columns &names)
{
    QStringList sets;
    for (size_t i = 1; i < names.items().size(); ++i)
        sets << QLatin1Char('"') + names.items()[i].first + QStringLiteral("\" = ?");
    sets << QStringLiteral("local_updated_at = ?");
    return QStringLiteral("UPDATE \"%1\" SET %2 WHERE id = ? AND server_id = ?")
        .arg(QLatin1String(table), sets.join(QStringLiteral(", ")));
}

// Column names in value order.
struct NamesPut
{
    Columns &c;
    template <class T> void operator()(const char *column, const T &) { c.add(column, QVariant()); }
};

} // namespace

Columns LocalProductRepository::productColumns(const Product &p)
{
    Columns c;
    productValues(p, nowIsoText(), ColumnsPut{c});
    return c;
}

Columns LocalProductRepository::variantColumns(const Variants &var, qint64 productServerId, const QString &syncStatus)
{
    Columns c;
    variantValues(var, productServerId, syncStatus, nowIsoText(), ColumnsPut{c});
    return c;
}

// ---- saving -------------------------------------------------------------------------------------

// Statements reused over a whole save (a page, or the 20,000 products of a full replace).
struct LocalProductRepository::SaveContext
{
    explicit SaveContext(AppDatabase &db, bool keepPending) : db(db), keepPending(keepPending) { tick(); }
    AppDatabase &db;
    bool keepPending;
    // "Now" read once per chunk: reading the local time per row costs more than the row's insert.
    qint64 nowSecs = 0;
    QString nowText;
    NowPin pin;
    void tick()
    {
        pin.refresh();
        nowSecs = nowEpochSeconds();
        nowText = nowIsoText();
    }
    std::unique_ptr<db::Statement> productUpsert, variantUpsert, productUpdate, variantUpdate, productInsert,
        variantInsert;
    // Local ids of the rows stored when a replace began, by server id (`loadStoredIds`): a stored row is
    // updated by its local id; a row gone since, or not stored then, takes the upsert.
    QHash<qint64, qint64> storedProducts, storedVariants;
    bool storedLoaded = false;
    void loadStoredIds()
    {
        storedLoaded = true;
        for (const auto &[ids, sql] : {std::pair{&storedProducts, "SELECT id, server_id FROM products WHERE server_id > 0"},
                                       std::pair{&storedVariants, "SELECT id, server_id FROM product_variants WHERE server_id > 0"}}) {
            db::Statement st(db.connection(), QString::fromLatin1(sql));
            ids->clear();
            while (st.step())
                ids->insert(st.int64(1), st.int64(0));
        }
    }
    // Runs the update by local id; false when no row had that local id and server id.
    template <class Values>
    bool updateStored(std::unique_ptr<db::Statement> &update, const char *table, qint64 localId, qint64 serverId,
                      Values &&values)
    {
        if (!update) {
            Columns names;
            values(NamesPut{names});
            update = std::make_unique<db::Statement>(db.connection(), updateByIdSql(table, names));
        }
        db::Statement &st = *update;
        st.rewind();
        BindPut put{st, true};
        values(put);
        st.bind(put.i++, db::SqlValue(nowSecs));
        st.bind(put.i++, db::SqlValue(localId));
        st.bind(put.i, db::SqlValue(serverId));
        st.run();
        return db.connection().changes() == 1;
    }
    // A plain insert of a row not stored when the replace began; none when a row of that server id was
    // written since (the upsert then takes it).
    template <class Values>
    std::optional<qint64> insertNew(std::unique_ptr<db::Statement> &insert, const char *table, Values &&values)
    {
        if (!insert) {
            Columns names;
            values(NamesPut{names});
            insert = std::make_unique<db::Statement>(db.connection(), insertSql(table, names));
        }
        db::Statement &st = *insert;
        st.rewind();
        values(BindPut{st});
        try {
            st.run();
        } catch (const db::DatabaseError &e) {
            if (!e.isUniqueConstraint())
                throw;
            return std::nullopt;
        }
        return db.connection().lastInsertId();
    }
    // The variants of a slice's products (ids as a JSON array) marked removed before the server's are
    // written again; variants with an offline change waiting (pending, or a temporary id) are not the
    // server's to remove.
    Prepared variantMark{db, "UPDATE product_variants SET deleted_at = ?, local_updated_at = ? WHERE product_id IN "
                             "(SELECT value FROM json_each(?)) AND server_id > 0 AND COALESCE(sync_status, '') != 'pending'"};
    Prepared variantsDeleted{db, "SELECT server_id, deleted_at FROM product_variants WHERE server_id IN "
                                 "(SELECT value FROM json_each(?)) AND deleted_at IS NOT NULL"};
    Prepared linkDeleteVariants{db, "DELETE FROM product_addons WHERE variant_id IN (SELECT value FROM json_each(?))"};
    Prepared linkDeleteProduct{db, "DELETE FROM product_addons WHERE product_id = ? AND variant_id IS NULL"};
    Prepared linkInsert{db, "INSERT OR IGNORE INTO product_addons (product_id, variant_id, addon_id) VALUES (?, ?, ?)"};
    Prepared imageDelete{db, "DELETE FROM product_images WHERE product_id = ?"};
    Prepared imageInsert{db, "INSERT INTO product_images (product_id, image_url, display_order) VALUES (?, ?, ?)"};
    // Prices of a slice: the products' own (ids as a JSON array), and the variants' ([product, variant] pairs).
    Prepared priceDeleteProducts{db, "DELETE FROM price_category_prices WHERE product_server_id IN "
                                     "(SELECT value FROM json_each(?)) AND variant_server_id IS NULL"};
    Prepared priceDeleteVariants{db, "DELETE FROM price_category_prices WHERE id IN (SELECT p.id FROM json_each(?) j "
                                     "JOIN price_category_prices p ON p.variant_server_id = json_extract(j.value, '$[1]') "
                                     "AND p.product_server_id = json_extract(j.value, '$[0]'))"};
    Prepared priceInsert{db, "INSERT OR REPLACE INTO price_category_prices (product_server_id, variant_server_id, "
                             "price_category_id, price) VALUES (?, ?, ?, ?)"};
    Prepared addonExists{db, "SELECT 1 AS x FROM addons WHERE server_id = ?"};
    UnitTexts unitTexts;
    // Set while the replace writes into a store that held no catalogue rows (`ReplacePlan::intoEmpty`):
    // a slice none of whose products and variants it has written before has no stored rows to mark,
    // clear or unlink.
    bool intoEmpty = false;
    QSet<qint64> pendingIds;
    QSet<qint64> pendingVariantIds;
    // Local tags a product keeps when the server sends it without any (a replace).
    QHash<qint64, QString> keptTags;

    // Upsert by server_id; the local id, or none when a pending row was kept.
    std::optional<qint64> upsertProduct(const Product &record)
    {
        std::optional<Product> withTags;
        if (const auto tags = keptTags.constFind(*record.id); tags != keptTags.constEnd()) {
            withTags = record;
            withTags->tagsString = *tags;
        }
        const Product &p = withTags ? *withTags : record;
        if (auto it = storedProducts.constFind(*p.id); it != storedProducts.constEnd() &&
            updateStored(productUpdate, "products", *it, *p.id,
                         [&](auto &&put) { productValues(p, nowText, put); }))
            return *it;
        if (storedLoaded && !storedProducts.contains(*p.id))
            if (const auto id = insertNew(productInsert, "products", [&](auto &&put) { productValues(p, nowText, put); })) {
                storedProducts.insert(*p.id, *id);
                return id;
            }
        if (!productUpsert) {
            Columns names;
            productValues(p, nowText, NamesPut{names});
            QString sql = upsertSql("products", names, "server_id", QStringLiteral("local_updated_at = ?"));
            sql += QStringLiteral(" RETURNING id");
            productUpsert = std::make_unique<db::Statement>(db.connection(), sql);
        }
        db::Statement &st = *productUpsert;
        st.reset();
        BindPut put{st};
        productValues(p, nowText, put);
        st.bind(put.i, db::SqlValue(nowSecs));
        std::optional<qint64> id;
        if (st.step())
            id = st.int64(0);
        st.reset();
        return id;
    }

    qint64 upsertVariant(const Variants &var, qint64 productServerId)
    {
        if (auto it = storedVariants.constFind(*var.id); it != storedVariants.constEnd() &&
            updateStored(variantUpdate, "product_variants", *it, *var.id,
                         [&](auto &&put) { variantValues(var, productServerId, kSynced, nowText, put, &unitTexts); }))
            return *it;
        if (storedLoaded && !storedVariants.contains(*var.id))
            if (const auto id = insertNew(variantInsert, "product_variants", [&](auto &&put) {
                    variantValues(var, productServerId, kSynced, nowText, put, &unitTexts);
                })) {
                storedVariants.insert(*var.id, *id);
                return *id;
            }
        if (!variantUpsert) {
            Columns names;
            variantValues(var, productServerId, kSynced, nowText, NamesPut{names}, &unitTexts);
            QString sql = upsertSql("product_variants", names, "server_id", QStringLiteral("local_updated_at = ?"));
            sql += QStringLiteral(" RETURNING id");
            variantUpsert = std::make_unique<db::Statement>(db.connection(), sql);
        }
        db::Statement &st = *variantUpsert;
        st.reset();
        BindPut put{st};
        variantValues(var, productServerId, kSynced, nowText, put, &unitTexts);
        st.bind(put.i, db::SqlValue(nowSecs));
        if (!st.step())
            throw db::DatabaseError(QStringLiteral("the variant upsert returned no row"));
        const qint64 id = st.int64(0);
        st.reset();
        return id;
    }

    void writePrices(const Json &map, qint64 productServerId, std::optional<qint64> variantServerId)
    {
        if (!map.is_object())
            return;
        for (auto it = map.begin(); it != map.end(); ++it) {
            const auto category = parseInt(json::qs(it.key()));
            std::optional<double> price;
            if (it.value().is_number())
                price = it.value().get<double>();
            else if (!it.value().is_null())
                price = parseDouble(textOf(it.value()));
            if (category && price)
                priceInsert.run({productServerId, variantServerId ? QVariant(*variantServerId) : QVariant(),
                                 *category, *price});
        }
    }

    // Stores the add-on masters a product or variant carries; one failure skips only that add-on.
    void saveMasters(const QList<AddOn> &addons, const std::optional<QString> &storeId)
    {
        AddonMasterDao masters(db);
        for (const AddOn &a : addons) {
            if (!a.id)
                continue;
            const QString store = a.storeId.value_or(storeId.value_or(QString()));
            if (store.isEmpty())
                continue;
            try {
                Tx sp(db);
                const bool exists = !addonExists.query({*a.id}).empty();
                masters.saveAddonFromApi(embeddedAddonRecord(a, storeId, exists));
                sp.commit();
            } catch (const std::exception &) {
                // one add-on that cannot be stored never stops the product's save
            }
        }
    }

    void saveLinks(qint64 productLocalId, std::optional<qint64> variantLocalId, const QList<AddOn> &addons)
    {
        for (const AddOn &a : addons)
            if (a.id && *a.id > 0)
                linkInsert.run({productLocalId, variantLocalId ? QVariant(*variantLocalId) : QVariant(), *a.id});
    }
};

namespace {
// Appends a number to a JSON array text being built ("[" first).
void appendId(QString &list, qint64 id)
{
    if (list.size() > 1)
        list += QLatin1Char(',');
    list += QString::number(id);
}
} // namespace

namespace {
// No product or variant of the slice (those it writes) was written before, nor appears twice in it.
template <class Ctx> bool firstWrites(const Ctx &ctx, const QList<Product> &products, int from, int to)
{
    QSet<qint64> seenProducts, seenVariants;
    for (int i = from; i < to; ++i) {
        const Product &p = products[i];
        if (ctx.pendingIds.contains(*p.id))
            continue;
        if (ctx.storedProducts.contains(*p.id) || seenProducts.contains(*p.id))
            return false;
        seenProducts.insert(*p.id);
        for (const Variants &var : p.variantsValue()) {
            if (!var.id || ctx.pendingVariantIds.contains(*var.id))
                continue;
            if (ctx.storedVariants.contains(*var.id) || seenVariants.contains(*var.id))
                return false;
            seenVariants.insert(*var.id);
        }
    }
    return true;
}
} // namespace

void LocalProductRepository::writeProducts(SaveContext &ctx, const QList<Product> &products,
                                           const std::optional<QString> &storeId, int from, int to)
{
    ctx.tick();
    const QString now = ctx.nowText;
    const bool clean = ctx.intoEmpty && firstWrites(ctx, products, from, to);
    // The slice's statements over many rows run once: the variants marked removed before the server's
    // are written again, the links of the written variants and the prices of the written products and
    // variants cleared before they are written again. Each touches only rows of this slice's records.
    QString allVariants = QStringLiteral("["), marked = QStringLiteral("["), pricedProducts = QStringLiteral("["),
            pricedVariants = QStringLiteral("[");
    for (int i = from; i < to; ++i) {
        const Product &p = products[i];
        if (ctx.pendingIds.contains(*p.id))
            continue; // an offline edit waits for its push: the local row wins until then
        if (p.additionalPriceGiven)
            appendId(pricedProducts, *p.id); // a record silent on prices keeps the stored ones
        const QList<Variants> &variants = p.variantsValue();
        if (variants.isEmpty())
            continue;
        appendId(marked, *p.id);
        for (const Variants &var : variants) {
            if (!var.id)
                continue;
            appendId(allVariants, *var.id);
            if (ctx.pendingVariantIds.contains(*var.id) || !var.additionalPriceGiven)
                continue;
            if (pricedVariants.size() > 1)
                pricedVariants += QLatin1Char(',');
            pricedVariants += QLatin1Char('[') + QString::number(*p.id) + QLatin1Char(',') + QString::number(*var.id) +
                              QLatin1Char(']');
        }
    }
    for (QString *list : {&allVariants, &marked, &pricedProducts, &pricedVariants})
        *list += QLatin1Char(']');
    if (allVariants.size() > 2 && !clean)
        for (const auto &prev : ctx.variantsDeleted.query({allVariants})) {
            // Rare: the variant's record and product are looked up in the slice only then.
            const qint64 id = prev.toInt(QStringLiteral("server_id"));
            for (int i = from; i < to; ++i) {
                const Product &p = products[i];
                if (ctx.pendingIds.contains(*p.id))
                    continue;
                for (const Variants &var : p.variantsValue()) {
                    if (var.id != id)
                        continue;
                    qInfo().noquote() << QStringLiteral("⚠️ [SYNC] WARNING: Re-syncing previously deleted variant %1 (%2)")
                                             .arg(id)
                                             .arg(var.name.value_or(QString()));
                    qInfo().noquote() << "   Previous deletedAt: " + prev.toText(QStringLiteral("deleted_at"));
                    qInfo().noquote() << QStringLiteral("   Product: %1 (%2)").arg(*p.id).arg(p.name.value_or(QString()));
                }
            }
        }
    if (marked.size() > 2 && !clean)
        ctx.variantMark.run({now, ctx.nowSecs, marked});

    QString writtenVariants = QStringLiteral("[");
    struct Written
    {
        qint64 localId;
        std::vector<std::pair<qint64, qint64>> variantLocalIds; // server id, local id
        qint64 *variantLocalId(qint64 serverId)
        {
            for (auto &[server, local] : variantLocalIds)
                if (server == serverId)
                    return &local;
            return nullptr;
        }
        const qint64 *variantLocalId(qint64 serverId) const { return const_cast<Written *>(this)->variantLocalId(serverId); }
    };
    std::vector<std::pair<int, Written>> written;
    written.reserve(size_t(to - from));
    for (int i = from; i < to; ++i) {
        const Product &p = products[i];
        if (ctx.pendingIds.contains(*p.id))
            continue;
        const std::optional<qint64> localId = ctx.upsertProduct(p);
        if (!localId)
            continue;
        Written w{*localId, {}};
        for (const Variants &var : p.variantsValue())
            if (var.id && !ctx.pendingVariantIds.contains(*var.id)) {
                const qint64 vLocal = ctx.upsertVariant(var, *p.id);
                if (qint64 *known = w.variantLocalId(*var.id))
                    *known = vLocal; // a repeated variant: its last row, as before
                else
                    w.variantLocalIds.emplace_back(*var.id, vLocal);
                appendId(writtenVariants, vLocal);
            }
        written.emplace_back(i, std::move(w));
    }
    writtenVariants += QLatin1Char(']');
    if (writtenVariants.size() > 2 && !clean)
        ctx.linkDeleteVariants.run({writtenVariants});
    if (pricedProducts.size() > 2 && !clean)
        ctx.priceDeleteProducts.run({pricedProducts});
    if (pricedVariants.size() > 2 && !clean)
        ctx.priceDeleteVariants.run({pricedVariants});

    for (const auto &[i, w] : written) {
        const Product &p = products[i];
        const qint64 serverId = *p.id;
        const std::optional<QString> store = storeId ? storeId : p.storeId;
        const QList<Variants> &variants = p.variantsValue();
        for (const Variants &var : variants) {
            const qint64 *vLocal = var.id ? w.variantLocalId(*var.id) : nullptr;
            if (!vLocal || !var.addons || var.addons->isEmpty())
                continue;
            ctx.saveMasters(*var.addons, std::nullopt);
            ctx.saveLinks(w.localId, *vLocal, *var.addons);
        }
        if (p.gallery && !p.gallery->isEmpty()) {
            if (!clean)
                ctx.imageDelete.run({w.localId});
            int order = 0;
            for (const AdditionalProductImage &img : *p.gallery)
                ctx.imageInsert.run({w.localId, img.imageUrl.value_or(QString()), order++});
        }
        if (p.addons && !p.addons->isEmpty()) {
            if (!clean)
                ctx.linkDeleteProduct.run({w.localId});
            ctx.saveMasters(*p.addons, store);
            ctx.saveLinks(w.localId, std::nullopt, *p.addons);
        }
        // Prices: the product's own, then every variant's, each replaced as a whole.
        if (p.additionalPriceGiven)
            ctx.writePrices(priceMapJson(p.additionalPrice()), serverId, std::nullopt);
        for (const Variants &var : variants) {
            if (!var.id || ctx.pendingVariantIds.contains(*var.id) || !var.additionalPriceGiven)
                continue;
            ctx.writePrices(variantPrices(var), serverId, *var.id);
        }
    }
}

void LocalProductRepository::saveCategoriesOf(const QList<Product> &products, const char *tag)
{
    std::vector<Columns> rows;
    QSet<qint64> seen;
    for (const Product &p : products) {
        if (!p.productCategory || !p.productCategory->id || seen.contains(*p.productCategory->id))
            continue;
        seen.insert(*p.productCategory->id);
        Columns c = LocalCategoryRepository::categoryColumns(p.productCategory->toJson());
        // An embedded category carries no real count or price-category list: keep the stored ones.
        if (c.value("product_count").toLongLong() == 0)
            c.remove("product_count");
        if (c.value("additional_price_categories").toString() == QLatin1String("[]"))
            c.setInsertOnly("additional_price_categories", QStringLiteral("[]"));
        rows.push_back(std::move(c));
    }
    if (rows.empty())
        return;
    const QString t = QString::fromLatin1(tag);
    try {
        qInfo().noquote() << QStringLiteral("💾 [%1] Saving %2 categories extracted from products").arg(t).arg(rows.size());
        Tx sp(m_db);
        ProductCategoryDao(m_db).insertOrUpdateCategoriesBatch(rows);
        sp.commit();
        qInfo().noquote() << QStringLiteral("✅ [%1] Successfully saved %2 categories").arg(t).arg(rows.size());
    } catch (const std::exception &e) {
        qInfo().noquote() << QStringLiteral("⚠️ [%1] Error saving categories from products: %2").arg(t, QString::fromUtf8(e.what()));
    }
}

void LocalProductRepository::saveProduct(const Product &product)
{
    if (!product.id)
        throw std::invalid_argument("product without an id");
    const qint64 serverId = *product.id;
    Tx tx(m_db);
    qInfo().noquote() << QStringLiteral("🗑️ [SOLUTION B] Deleting all existing variants for product  %1").arg(serverId);
    VariantDao(m_db).deleteVariantsByProductId(serverId);
    if (auto row = selectOne(m_db, "SELECT id FROM products WHERE server_id = ?", {serverId})) {
        const qint64 localId = row->toInt(QStringLiteral("id"));
        AddonDao(m_db).deleteAddonsByProductId(localId);
        ImageDao(m_db).deleteImagesByProductId(localId);
    }
    PriceCategoryPricesDao(m_db).deleteProductPrices(serverId);

    SaveContext ctx(m_db, false);
    const std::optional<qint64> localId = ctx.upsertProduct(product);
    if (!localId) {
        tx.commit();
        return;
    }
    const QList<Variants> variants = product.variantsValue();
    if (!variants.isEmpty())
        qInfo().noquote() << QStringLiteral("🔄 [SOLUTION B] Product %1 has %2 variants from API").arg(serverId).arg(variants.size());
    else
        qInfo().noquote() << QStringLiteral("ℹ️ [SOLUTION B] Product %1 has no variants from API").arg(serverId);
    // Variants, links, images and prices through the shared writer (the variant mark is already set).
    writeProducts(ctx, {product}, product.storeId, 0, 1);
    if (!variants.isEmpty())
        qInfo().noquote() << QStringLiteral("✅ [SOLUTION B] Saved variants and addon mappings for product %1").arg(serverId);
    qInfo().noquote() << QStringLiteral("🎉 [SOLUTION B] Product %1 saved with clean re-insert approach").arg(serverId);
    tx.commit();
    CatalogueChanges::productsChanged({serverId});
}

void LocalProductRepository::saveVariant(const Variants &variant, qint64 productServerId)
{
    if (!variant.id)
        throw std::invalid_argument("variant without an id");
    const qint64 vLocal = VariantDao(m_db).insertOrUpdateVariant(variantColumns(variant, productServerId, kPending));
    CatalogueChanges::productsChanged({productServerId});
    if (!variant.addons || variant.addons->isEmpty())
        return;
    auto row = selectOne(m_db, "SELECT id FROM products WHERE server_id = ?", {productServerId});
    if (!row)
        return;
    Tx tx(m_db);
    SaveContext ctx(m_db, false);
    ctx.linkDeleteVariants.run({QLatin1Char('[') + QString::number(vLocal) + QLatin1Char(']')});
    ctx.saveMasters(*variant.addons, std::nullopt);
    ctx.saveLinks(row->toInt(QStringLiteral("id")), vLocal, *variant.addons);
    tx.commit();
}

void LocalProductRepository::saveProductsBatch(const QList<Product> &products, const std::optional<QString> &storeId)
{
    for (const Product &p : products)
        if (!p.id)
            throw std::invalid_argument("product without an id");
    Tx tx(m_db);
    saveCategoriesOf(products, "Product Sync");
    SaveContext ctx(m_db, true);
    if (!products.isEmpty()) {
        Params ids;
        for (const Product &p : products)
            ids.push_back(*p.id);
        const QString sql = QStringLiteral("SELECT server_id FROM products WHERE sync_status = 'pending' AND server_id IN (") +
                            placeholders(ids.size()) + QLatin1Char(')');
        for (const auto &r : select(m_db, sql, ids))
            ctx.pendingIds.insert(r.toInt(QStringLiteral("server_id")));
    }
    writeProducts(ctx, products, storeId, 0, int(products.size()));
    tx.commit();
    QList<qint64> written;
    written.reserve(products.size());
    for (const Product &p : products)
        written << *p.id;
    CatalogueChanges::productsChanged(written);
}

namespace {

// What tells whether anything but the replace wrote between two of its chunks: this connection's count
// of changed rows and the file's version (moved by another connection's commit).
struct FileState
{
    qint64 changes = -1;
    qint64 version = -1;
    bool operator==(const FileState &) const = default;
    static FileState of(AppDatabase &db)
    {
        db::Database &c = db.connection();
        const db::SqlValue v = c.scalar(QStringLiteral("PRAGMA data_version"));
        return {sqlite3_total_changes64(c.handle()), std::holds_alternative<qint64>(v) ? std::get<qint64>(v) : -2};
    }
};

bool catalogueHoldsRows(AppDatabase &db)
{
    const auto r = selectOne(db, "SELECT EXISTS (SELECT 1 FROM products) OR EXISTS (SELECT 1 FROM product_variants) "
                                 "OR EXISTS (SELECT 1 FROM product_images) OR EXISTS (SELECT 1 FROM product_addons) "
                                 "OR EXISTS (SELECT 1 FROM price_category_prices) AS x");
    return !r || r->toInt(QStringLiteral("x")) != 0;
}
} // namespace


QCoro::Task<> LocalProductRepository::syncProducts(const QList<Product> &input, const QString &storeId,
                                                   std::function<bool()> stop)
{
    for (const Product &p : input)
        if (!p.id)
            throw std::invalid_argument("product without an id");
    // Held while the replace runs: a close waits for it, and asks it to stop between chunks.
    const AppDatabase::Use use(m_db);
    ReplacePlan plan = beginReplace(storeId);
    // The reads of the plan, the stored ids and the categories each take a turn of their own.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    const QList<Product> &products = input;
    const CacheBoost boost(m_db);
    WalCheckpoints checkpoints(m_db);
    SaveContext ctx(m_db, false);
    ctx.pendingIds = plan.skippedProducts;
    ctx.pendingVariantIds = plan.skippedVariants;
    ctx.loadStoredIds();
    ctx.keptTags = preserveTags(input, plan.localTags);
    const int total = int(products.size());
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    saveCategoriesOf(products, "Product Sync");
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // Into an empty store while nothing else writes to it: the connection's changes and the file's
    // version after each chunk are those at the next one's start.
    plan.intoEmpty = ctx.storedProducts.isEmpty() && ctx.storedVariants.isEmpty() && !catalogueHoldsRows(m_db);
    FileState written = FileState::of(m_db);
    const auto stillIntoEmpty = [&] {
        if (plan.intoEmpty && !(FileState::of(m_db) == written))
            plan.intoEmpty = false;
        ctx.intoEmpty = plan.intoEmpty;
    };
    // Each chunk is its own transaction, so writes made between chunks (a sale's stock, an offline
    // edit, the queue) commit on their own and never ride on the replace.
    // A chunk ends after kReplaceChunk products or kReplaceSliceMs, whichever comes first, so the event
    // loop is never held longer than about a slice, however slow the machine. The slice, not the count,
    // usually ends it: each commit writes the chunk's pages again (the tables' and indexes' inner pages
    // each time), so chunks of 250 cost a pull of 20,000 about 30 ms more than chunks of a slice.
    const auto throwIfStopped = [&] {
        m_db.throwIfCancelled();
        if (stop && stop())
            throw std::runtime_error("the replace was stopped");
    };
    for (int from = 0; from < total;) {
        throwIfStopped();
        stillIntoEmpty();
        QElapsedTimer slice;
        slice.start();
        int to = from;
        Tx tx(m_db);
        do {
            const int end = std::min({total, to + kReplaceStep, from + kReplaceChunk});
            writeProducts(ctx, products, storeId, to, end);
            keepLocalStock(products, to, end);
            noteIncoming(plan, products, to, end);
            to = end;
        } while (to < total && to - from < kReplaceChunk && slice.elapsed() < kReplaceSliceMs);
        tx.commit();
        written = FileState::of(m_db);
        checkpoints.committed();
        from = to;
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    throwIfStopped();
    stillIntoEmpty();
    endReplace(plan);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await checkpoints.finish();
    finishReplace();
}

void LocalProductRepository::writeChunk(SaveContext &ctx, const QList<Product> &products,
                                        const std::optional<QString> &storeId, int from, int to)
{
    Tx tx(m_db);
    writeProducts(ctx, products, storeId, from, to);
    tx.commit();
}

QHash<qint64, QString> LocalProductRepository::preserveTags(const QList<Product> &products,
                                                            const QHash<qint64, QString> &localTags)
{
    // The products that take their local tags, by id: the pulled list itself is never copied.
    QHash<qint64, QString> kept;
    for (const Product &p : products) {
        const QStringList tags = p.tagsList();
        if (tags.isEmpty() && !localTags.contains(*p.id))
            continue;
        if (!tags.isEmpty()) {
            qCInfo(lcCatalogueRows).noquote() << QStringLiteral("🔄 [SYNC] API Product: %1 (%2) has tags: '%3' → tagsList: %4 (%5 items)")
                                     .arg(p.name.value_or(QString()))
                                     .arg(*p.id)
                                     .arg(p.tagsString.value_or(QString()), bracketList(tags))
                                     .arg(tags.size());
            continue;
        }
        auto it = localTags.constFind(*p.id);
        if (it != localTags.constEnd()) {
            kept.insert(*p.id, *it);
            qCInfo(lcCatalogueRows).noquote() << QStringLiteral("🔄 [SYNC] Preserved local tags '%1' for product %2 (%3)")
                                     .arg(*it, p.name.value_or(QString()))
                                     .arg(*p.id);
        }
    }
    return kept;
}


void LocalProductRepository::updateProductSyncStatus(qint64 serverId)
{
    ProductDao(m_db).updateSyncStatus(serverId, kPending);
}