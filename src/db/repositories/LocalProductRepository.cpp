/*
 * Keeps the product catalogue in the local database: saves server records, replaces a whole
 * store's catalogue, and turns stored rows back into products. Saves end in one shared slice
 * writer, which expects an open transaction and a context holding prepared statements and the ids
 * it must leave alone. A replace plans what to keep, writes short chunks with pauses for the event
 * loop, then deletes what the server did not send. Reads gather a page's child rows in bulk and
 * build each product directly, falling back to a JSON form for unusual values. Changes are
 * announced after the data is stored.
 */
#include "db/repositories/LocalProductRepository.h"
#include "db/LocalStockJournal.h"

#include "db/AppDatabase.h"
#include "db/CatalogueChanges.h"
#include "db/daos/AddonMasterDao.h"
#include "db/daos/PriceCategoryPricesDao.h"
#include "db/daos/ProductCategoryDao.h"
#include "db/daos/ProductDao.h"
#include "db/daos/VariantDao.h"
#include "db/repositories/LocalCategoryRepository.h"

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

using namespace dao;

// The replace's chunks: written in steps of kReplaceStep products, each chunk at most about this long.
constexpr int kReplaceStep = 10;
// The time is looked at after a step has been written, so a chunk may run over by the length of
// one step. A slow machine therefore still writes one step per chunk and the replace always moves
// on.
constexpr qint64 kReplaceSliceMs = 20;

// Lines printed for each product of a save or a replace: off by default, since a full replace writes
// tens of thousands of products ("QT_LOGGING_RULES=kiravo.catalogue.rows.info=true" shows them).
Q_LOGGING_CATEGORY(lcCatalogueRows, "kiravo.catalogue.rows", QtWarningMsg)

namespace {

// A row marked pending carries a local change; page saves and replaces skip such products, and the
// clean-up of a replace does not delete them. Rows written from server records are marked synced.
const QString kPending = QStringLiteral("pending");
const QString kSynced = QStringLiteral("synced");

QVariant v(const std::optional<QString> &x) { return x ? QVariant(*x) : QVariant(); }
QVariant v(const std::optional<double> &x) { return x ? QVariant(*x) : QVariant(); }
QVariant v(const std::optional<qint64> &x) { return x ? QVariant(*x) : QVariant(); }
// Flags are stored as the integers 1 and 0. An absent flag takes the caller's default, so the
// column is not NULL: is_product_wise_stock, for one, becomes 1 when the record does not mention
// it.
QVariant flag(const std::optional<bool> &x, bool def) { return x.value_or(def) ? 1 : 0; }

// A JSON value kept "as received" written to a text column.
QVariant jsonText(const Json &value)
{
    // Null must become a NULL column here; dumped as text it would be the word "null", and a
    // column such as deleted_at would then count as set.
    if (value.is_null())
        return {};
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
    // The common cases leave before any parsing. Otherwise the map is read, and a text it cannot
    // read gives an empty object, so one bad price text does not stop the save of its variant.
    if (!variant.additionalPriceJson || *variant.additionalPriceJson == QLatin1String("{}"))
        return Json::object(); // what the reading gives for no text and for "{}"
    try {
        return priceMapJson(variant.additionalPrice());
    } catch (const std::exception &) {
        return Json::object();
    }
}

// A stored value as JSON (NULL as null).
// A column's value as JSON; numbers and text straight from the row (no QString name or QVariant per
// column), anything else through its variant.
Json jv(const ResultRow &r, const char *column)
{
    // A column missing from the result and a column holding NULL both end as JSON null. The tests
    // run from integer to real to text; what is left, such as a blob, goes the slower way through
    // QVariant.
    const db::SqlValue *v = r.raw.find(QLatin1String(column));
    if (!v)
        return nullptr;
    if (const auto *i = std::get_if<qint64>(v))
        return *i;
    if (const auto *d = std::get_if<double>(v))
        return *d;
    if (const auto *t = std::get_if<QString>(v))
        return json::ss(*t);
    if (db::isNull(*v))
        return nullptr;
    const QVariant value = r.value(QString::fromLatin1(column));
    return value.isNull() ? Json(nullptr) : json::fromVariant(value);
}
// NULL stays null instead of turning into false. The difference matters for flags whose default is
// true: a null is dropped by Fields, and the reader then applies its own default. Any integer
// other than 0 is true.
Json jbool(const ResultRow &r, const char *column)
{
    const db::SqlValue *v = r.raw.find(QLatin1String(column));
    if (!v || db::isNull(*v))
        return nullptr;
    if (const auto *i = std::get_if<qint64>(v))
        return *i != 0;
    const QVariant value = r.value(QString::fromLatin1(column));
    return value.isNull() ? Json(nullptr) : Json(value.toLongLong() != 0);
}

// A JSON object of distinct keys, appended without the ordered map's look-up per key; null values are
// left out, as the readers leave out an absent key.
class Fields
{
public:
    // m_items refers to the storage inside m_json, so m_json has to be declared, and thereby
    // built, first. Copying is switched off because a copy's reference would still point into the
    // object it was copied from. The reserve avoids moving the entries while a typical record is
    // filled.
    Fields() : m_json(Json::object()), m_items(m_json.get_ref<Json::object_t &>()) { m_items.reserve(48); }
    Fields(const Fields &) = delete;
    Fields &operator=(const Fields &) = delete;
    // Nothing checks whether the key is there already: putting the same key twice would leave two
    // entries in the object. Callers use each key once.
    void put(const char *key, Json value)
    {
        if (!value.is_null())
            m_items.emplace_back(key, std::move(value));
    }
    // Moves the object out, so it is the last call on an instance.
    Json take() { return std::move(m_json); }

private:
    Json m_json;
    Json::object_t::Container &m_items;
};

// The JSON form of an add-on master row (selected quantity 1).
Json addonJsonFromRow(const ResultRow &r)
{
    AddOn a;
    a.id = r.optInt(QStringLiteral("server_id"));
    a.name = r.optText(QStringLiteral("name"));
    a.addOnImage = r.optText(QStringLiteral("add_on_image"));
    a.price = r.optDouble(QStringLiteral("price"));
    a.taxRate = r.optDouble(QStringLiteral("tax_rate"));
    a.storeId = r.optText(QStringLiteral("store_id"));
    a.isIncludeTax = r.toBool(QStringLiteral("is_include_tax"));
    a.isActive = r.toBool(QStringLiteral("is_active"), true);
    a.minQty = r.optInt(QStringLiteral("min_qty"));
    a.maxQty = r.optInt(QStringLiteral("max_qty"));
    a.wantToManageStock = r.toBool(QStringLiteral("want_to_manage_stock"));
    const auto stockQty = r.optDouble(QStringLiteral("stock_qty"));
    const auto current = r.optDouble(QStringLiteral("current_stock_count"));
    // The two stock columns fill in for each other. With stock_qty NULL and current_stock_count 5
    // both fields become 5; with stock_qty 8 and current_stock_count NULL both become 8. When both
    // hold values each field keeps its own, and with neither the current count is 0 while stockQty
    // stays absent.
    a.stockQty = stockQty ? stockQty : current;
    a.currentStockCount = current ? *current : stockQty.value_or(0.0);
    a.lowStockAlertQty = r.optDouble(QStringLiteral("low_stock_alert_qty"));
    a.hsnCode = r.optText(QStringLiteral("hsn_code"));
    if (auto text = r.optText(QStringLiteral("additional_price_category")); text && !text->isEmpty()) {
        // The column may hold JSON or plain text. Text that does not parse is passed on as a JSON
        // string, so its content is not lost.
        Json decoded = json::parse(*text);
        a.additionalPriceCategory = decoded.is_discarded() ? Json(json::ss(*text)) : decoded;
    }
    a.selectedQuantity = 1;
    return a.toJson();
}

// Stands in for an add-on whose master row cannot be found anywhere. It keeps the id, so the link
// can still be recognised, and has a quantity of 1 like the add-ons read from rows.
Json unknownAddon(qint64 id)
{
    AddOn a;
    a.id = id;
    a.name = QStringLiteral("Unknown Addon");
    a.selectedQuantity = 1;
    return a.toJson();
}

// The embedded copy of an add-on as a master record: only the values it really carries. Stock and
// the two plain flags are never taken from a copy (a copy reads stock 0 when the server left it out).
Json embeddedAddonRecord(const AddOn &addon, const std::optional<QString> &storeId, bool exists)
{
    Json j = addon.toJson();
    // erase returns the iterator after the removed entry, so the loop must not step on again in
    // that case; a plain increment would use an iterator that is no longer valid.
    for (auto it = j.begin(); it != j.end();)
        it = it.value().is_null() ? j.erase(it) : std::next(it);
    j.erase("currentStockCount");
    j.erase("stockQty");
    j.erase("selectedQuantity");
    j.erase("variantPrice");
    // For an add-on already stored, the two flags are taken out so the master row keeps its own.
    // For a new one they stay in, since there is no stored value to protect.
    if (exists) {
        j.erase("isIncludeTax");
        j.erase("wantToManageStock");
    }
    // The add-on's own store comes first, then the store passed in, then an empty text. The key is
    // set in each case.
    const QString store = addon.storeId.value_or(storeId.value_or(QString()));
    j["storeId"] = json::ss(store);
    return j;
}

QString bracketList(const QStringList &list) { return QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']'); }

} // namespace

LocalProductRepository::Hooks &LocalProductRepository::hooks()
{
    // One set of hooks for the whole process, made on first use and shared by the instances of
    // this class. A hook may be unset, so the code that calls one tests it first.
    static Hooks h;
    return h;
}

namespace {
// Raises the connection's page cache for one bulk write and restores it after.
struct CacheBoost
{
    // Reads the present settings before changing them, so the destructor can put them back. It is
    // meant to live on the stack around the bulk write, which also restores the settings when that
    // write throws.
    explicit CacheBoost(AppDatabase &db) : db(db)
    {
        if (auto r = selectOne(db, "PRAGMA cache_size"))
            previous = r->toInt(QStringLiteral("cache_size"), -2000);
        // A negative cache_size is a size in KiB: 65,536 KiB, or 64 MiB, for the duration of the
        // write. The fallback of -2000 used for the restore is about 2 MB in the same unit.
        exec(db, "PRAGMA cache_size = -65536");
        if (auto r = selectOne(db, "PRAGMA temp_store"))
            tempStore = r->toInt(QStringLiteral("temp_store"), 0);
        // Statement journals of the upserts in memory, not in temporary files.
        exec(db, "PRAGMA temp_store = MEMORY");
    }
    ~CacheBoost()
    {
        // A destructor that throws while another exception is unwinding would end the program, so
        // a setting that cannot be restored is passed over quietly.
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
// connection. The connection's own checkpoint (every 1,000 pages, at a commit) is off meanwhile: it ran
// on the thread that commits and held it 15-40 ms at every few chunks of a replace, and longer on a
// busy disk.
class WalCheckpoints
{
public:
    // With an empty path there is no file a second connection could open. The object then does
    // nothing at all: the setting is not touched, and nudge and finish have no effect.
    explicit WalCheckpoints(AppDatabase &db) : m_db(db), m_path(db.connection().path())
    {
        if (m_path.isEmpty())
            return;
        if (auto r = selectOne(db, "PRAGMA wal_autocheckpoint"))
            m_previous = r->toInt(QStringLiteral("wal_autocheckpoint"), 1000);
        // The value 0 turns off SQLite's own checkpoint at commit for this connection. Until the
        // destructor restores the old value, the log shrinks back into the store file only through
        // nudge and finish, so a long write has to call them.
        exec(db, "PRAGMA wal_autocheckpoint = 0");
    }
    ~WalCheckpoints()
    {
        if (m_path.isEmpty())
            return;
        try {
            exec(m_db, QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(m_previous));
        } catch (const std::exception &) {
        }
    }
    // Starts a checkpoint unless one is running.
    void nudge()
    {
        // At most one worker runs at a time. A call made while one is busy is dropped, not queued;
        // pages committed in the meantime are picked up by a later call or by finish.
        if (m_path.isEmpty() || (m_running.isValid() && !m_running.isFinished()))
            return;
        QPromise<void> promise;
        m_running = promise.future();
        // The worker gets the path as its own bytes and owns the promise, and does not touch this
        // object. It can therefore outlive it, for instance when a replace throws while a
        // checkpoint is still running.
        QThread *worker = QThread::create(
            [path = m_path.toUtf8()](QPromise<void> p) {
                p.start();
                sqlite3 *h = nullptr;
                // Opened for reading and writing but without the create flag, so a missing store
                // file is an error here and not a new empty database.
                if (sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
                    sqlite3_busy_timeout(h, 1000);
                    // A new connection has not opened the log until it reads: a checkpoint before that
                    // sees no log and copies nothing (the commit after the replace then copied it all).
                    sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
                    // A passive checkpoint copies what it can without waiting for readers or
                    // writers, so it does not hold up the connection doing the replace. Pages
                    // still needed by a reader stay in the log for the next run.
                    int logged = 0, copied = 0;
                    if (sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied) != SQLITE_OK)
                        qWarning().noquote() << "⚠️ Store checkpoint:" << sqlite3_errmsg(h);
                    else if (logged < 0)
                        qWarning("⚠️ Store checkpoint found no write-ahead log");
                }
                // Runs after a failed open as well: SQLite may hand out a handle even then, and
                // closing a null one does nothing. Finishing the promise comes last, so whoever
                // waits on the future continues with the connection already closed.
                sqlite3_close_v2(h);
                p.finish();
            },
            std::move(promise));
        // Nobody keeps a pointer to the thread object; it is deleted through its own finished
        // signal.
        QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        worker->start();
    }
    // The log copied to its end: waits for a running checkpoint, then runs one more.
    QCoro::Task<> finish()
    {
        // A checkpoint already under way may have started before the last commit and so miss its
        // pages. Waiting for it first also matters because nudge would otherwise be dropped; the
        // second run then covers the log as it stands after the final commit. The validity tests
        // cover the case where no worker was ever started.
        if (m_running.isValid())
            co_await m_running;
        nudge();
        if (m_running.isValid())
            co_await m_running;
    }

private:
    AppDatabase &m_db;
    QString m_path;
    qint64 m_previous = 1000;
    QFuture<void> m_running;
};
} // namespace

// ---- conversions --------------------------------------------------------------------------------

namespace {

// A product's row values in column order, each handed to `put(column, value)`; `now` is the sync time
// text. productColumns and the bulk upsert read the same values from here.
template <class Put> void productValues(const Product &p, const QString &now, Put &&put)
{
    // The names, their order and their number must be the same for every product: the prepared
    // statements take their column list from the first record and bind later ones by position. A
    // value put only under a condition would shift those after it. server_id must also stay first,
    // since the update by local id drops the first value.
    if (!p.id)
        throw std::invalid_argument("product without an id");
    std::optional<qint64> categoryId = p.productCategoryId;
    // An id of 0 counts as no category. With productCategoryId 0 and an embedded category of id 7,
    // the row is stored under 7; without an embedded id it keeps what it had, 0 or NULL.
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
    // The record's own unit id wins; the id inside the unit object is used when the record has
    // none.
    std::optional<QString> unitId = p.unitId;
    if (!unitId && p.unitModel && p.unitModel->id)
        unitId = p.unitModel->id;

    put("server_id", *p.id);
    put("name", p.name.value_or(QString()));
    // A missing description is stored as empty text, unlike the image and the deletion mark, which
    // become NULL.
    put("description", p.description.is_null() ? QString() : jsonText(p.description).toString());
    put("product_image", jsonText(p.productImage));
    put("product_category_id", v(categoryId));
    put("status", p.status.value_or(QStringLiteral("active")));
    put("price", v(p.price));
    put("mrp", v(p.mrp));
    put("purchase_price", v(p.purchasePriceValue()));
    put("unit", p.unit.value_or(1.0));
    put("store_id", p.storeId.value_or(QString()));
    put("have_variant", flag(p.haveVariant, false));
    put("barcode", v(p.barcode));
    put("hsn_code", v(p.hsnCode));
    put("tax_rate", p.taxRate.value_or(0.0));
    put("tax_rate_id", v(p.taxRateId));
    put("unit_id", v(unitId));
    put("unit_name", p.unitName.value_or(QString()));
    put("want_to_manage_stock", flag(p.wantToManageStock, false));
    put("is_product_wise_stock", flag(p.isProductWiseStock, true));
    put("is_out_of_stock", flag(p.isOutOfStock, false));
    put("is_favorite", flag(p.isFavorite, false));
    put("current_stock_count", p.currentStockCount.value_or(0.0));
    put("additional_price", p.additionalPriceJson.value_or(QStringLiteral("{}")));
    // Products keep no embedded add-ons in their row. Theirs are found through product_addons,
    // while a variant's row may hold copies of its own.
    put("addons_json", QVariant());
    // In spite of the column's name this is the tags joined with commas, not JSON: the tags hot
    // and new are stored as hot,new.
    put("tags_json", tagsJoined);
    put("can_overall_discount_apply", flag(p.canOverallDiscountApply, true));
    put("hide_from_main_menu", flag(p.hideFromMainMenu, false));
    put("is_include_tax", flag(p.isIncludeTax, false));
    put("low_stock_alert_qty", p.lowStockAlertQty.value_or(0.0));
    put("is_perishable", flag(p.isPerishable, false));
    put("shelf_life", v(p.shelfLife));
    put("requires_serial_number", flag(p.requiresSerialNumber, false));
    put("allow_batch_selection", flag(p.allowBatchSelection, false));
    put("warranty_period_months", QVariant(p.warrantyPeriodMonths.value_or(12)));
    put("warranty_type", p.warrantyType.value_or(QStringLiteral("MANUFACTURER")));
    put("track_imei", flag(p.trackIMEI, false));
    put("track_mac_address", flag(p.trackMACAddress, false));
    put("serial_number_format", v(p.serialNumberFormat));
    put("batch_tracking_enabled", flag(p.batchTrackingEnabled, false));
    put("created_at", v(p.createdAt));
    put("updated_at", v(p.updatedAt));
    put("deleted_at", jsonText(p.deletedAt));
    put("last_synced_at", now);
    put("sync_status", kSynced);
}

template <class Put>
void variantValues(const Variants &var, qint64 productServerId, const QString &syncStatus, const QString &now, Put &&put)
{
    // The same rule as for products holds here: a fixed set of columns in a fixed order, server_id
    // first. A caller gives the sync status, because the same values are written both for server
    // records and for local edits.
    QVariant unitModelJson;
    if (var.unitModel)
        unitModelJson = json::dumpText(var.unitModel->toJson());
    QVariant addonsJson;
    // An empty add-on list is stored as NULL, the same as no list. When the row is read, that
    // sends the reader to the variant's links instead.
    if (var.addons && !var.addons->isEmpty()) {
        Json arr = Json::array();
        for (const AddOn &a : *var.addons)
            arr.push_back(a.toJson());
        addonsJson = json::dumpText(arr);
    }
    // The purchase price falls back to the price and then to the MRP. With no purchase price,
    // price 90 and MRP 100, 90 is stored; with only the MRP known, 100. It is NULL when all three
    // are absent.
    std::optional<double> purchase = var.purchasePrice ? var.purchasePrice : (var.price ? var.price : var.mrp);
    put("server_id", v(var.id));
    put("product_id", productServerId);
    put("name", var.name.value_or(QString()));
    put("description", var.description.value_or(QString()));
    put("price", v(var.price));
    put("mrp", v(var.mrp));
    put("purchase_price", v(purchase));
    put("barcode", var.barcode.value_or(QString()));
    put("unit", var.unit.value_or(1.0));
    put("unit_id", v(var.unitId));
    put("unit_model_json", unitModelJson);
    put("status", var.status.value_or(QStringLiteral("active")));
    put("want_to_manage_stock", flag(var.wantToManageStock, false));
    // An unknown variant stock is stored as NULL, where a product's becomes 0.
    put("current_stock_count", v(var.currentStockCount));
    put("additional_price", json::dumpText(variantPrices(var)));
    put("addons_json", addonsJson);
    put("remark", v(var.remark));
    put("created_at", v(var.createdAt));
    put("updated_at", v(var.updatedAt));
    put("deleted_at", jsonText(var.deletedAt));
    put("last_synced_at", now);
    put("sync_status", syncStatus);
}

// Collects the values as columns (the generic writes).
struct ColumnsPut
{
    Columns &c;
    template <class T> void operator()(const char *column, const T &value) { c.add(column, QVariant(value)); }
};

// Binds the values by position, as the generic writes bind their columns.
// With `skipServerId` the first value (server_id) is left out (an update by local id). A QVariant binds
// as the generic writes bind it (dao::sqlValue), the common kinds without the detour.
struct BindPut
{
    db::Statement &st;
    bool skipServerId = false;
    // SQLite counts placeholders from 1. After the values are bound, i is the number of the next
    // free placeholder, and callers use it for the trailing ones. For that the object must be
    // passed by reference; a temporary copy would take the count with it.
    int i = 1;
    // Answers true once and then switches itself off, so just the first value of a record is
    // dropped. A skipped value does not advance i, which keeps the others in step with the shorter
    // column list.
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
            st.bind(i++, db::SqlValue(x));
    }
    void operator()(const char *, double x)
    {
        if (!skip())
            st.bind(i++, db::SqlValue(x));
    }
    void operator()(const char *, const QString &x)
    {
        if (!skip())
            st.bind(i++, db::SqlValue(x));
    }
    void operator()(const char *, const QVariant &x)
    {
        if (skip())
            return;
        // NULL is settled before the type is looked at, since a null QVariant may still carry a
        // type and would otherwise be bound as 0 or as empty text.
        if (x.isNull()) {
            st.bind(i++, db::SqlValue());
            return;
        }
        switch (x.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            st.bind(i++, db::SqlValue(qint64(x.toLongLong())));
            return;
        case QMetaType::Double:
            st.bind(i++, db::SqlValue(x.toDouble()));
            return;
        case QMetaType::QString:
            // Reads the string in place; the typeId test just made is what allows the cast.
            st.bind(i++, db::SqlValue(*static_cast<const QString *>(x.constData())));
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
    // Starts at 1 to leave out server_id. For the names server_id, name, price on products the
    // text is: UPDATE "products" SET "name" = ?, "price" = ?, local_updated_at = ? WHERE id = ?
    // AND server_id = ?. The caller binds in exactly that order: values, stamp, local id, server
    // id.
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
    // Takes the names and drops the values, so a record run through it yields the column list in
    // the same order in which its values will be bound.
    template <class T> void operator()(const char *column, const T &) { c.add(column, QVariant()); }
};

} // namespace

Columns LocalProductRepository::productColumns(const Product &p)
{
    // Goes through the same function as the bulk writer, so a product saved by generic means and
    // one saved in bulk get identical column values, apart from the time stamp.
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
    // Takes the time at once, so the context can be used before the first slice is written; the
    // slice writer refreshes it again at its start.
    explicit SaveContext(AppDatabase &db, bool keepPending) : db(db), keepPending(keepPending) { tick(); }
    AppDatabase &db;
    bool keepPending;
    // "Now" read once per chunk: reading the local time per row costs more than the row's insert.
    qint64 nowSecs = 0;
    QString nowText;
    NowPin pin;
    // The three must be renewed together: rows of one slice share a single sync text and a single
    // epoch stamp. A context that lives through a long replace would go on writing its starting
    // time if this were not called per slice.
    void tick()
    {
        pin.refresh();
        nowSecs = nowEpochSeconds();
        nowText = nowIsoText();
    }
    // Built on first use, because the column list comes from running a real record through the
    // value functions. Each then serves the rest of the save.
    std::unique_ptr<db::Statement> productUpsert, variantUpsert, productUpdate, variantUpdate, productInsert,
        variantInsert;
    // Local ids of the rows stored when a replace began, by server id (`loadStoredIds`): a stored row is
    // updated by its local id; a row gone since, or not stored then, takes the upsert.
    QHash<qint64, qint64> storedProducts, storedVariants;
    // Tells "not stored" from "never looked up". While it is false, an id missing from the two
    // hashes proves nothing, so no plain insert is tried and the record goes to the upsert.
    bool storedLoaded = false;
    void loadStoredIds()
    {
        storedLoaded = true;
        // Temporary ids of rows created offline are negative and are left out, as no server record
        // can match them. The queries give the local id first and the server id second; the hash
        // is keyed the other way round.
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
        // Prepares the statement from this first record and keeps it in the slot the caller passes
        // in, so product and variant updates each have their own.
        if (!update) {
            Columns names;
            values(NamesPut{names});
            update = std::make_unique<db::Statement>(db.connection(), updateByIdSql(table, names));
        }
        db::Statement &st = *update;
        st.rewind();
        // The named object is needed, as the three binds below continue from its counter. Its
        // second argument drops server_id, which this statement has in its WHERE clause and not in
        // its SET list.
        BindPut put{st, true};
        values(put);
        st.bind(put.i++, db::SqlValue(nowSecs));
        st.bind(put.i++, db::SqlValue(localId));
        st.bind(put.i, db::SqlValue(serverId));
        st.run();
        // Chunks are separate transactions, so a stored row can be deleted or get another server
        // id between them. The update then matches no row, this gives false, and the caller goes
        // on to the upsert instead of losing the record.
        return db.connection().changes() == 1;
    }
    // A plain insert of a row not stored when the replace began; none when a row of that server id was
    // written since (the upsert then takes it).
    template <class Values>
    std::optional<qint64> insertNew(std::unique_ptr<db::Statement> &insert, const char *table, Values &&values)
    {
        // Tried for ids known not to have been stored at the start. It saves the conflict handling
        // of an upsert for what is, on a first load, nearly the whole catalogue.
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
            // A broken unique rule means the row has turned up since the ids were loaded, and the
            // caller's upsert can handle that. Other database errors are real failures and are
            // passed on.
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
    // Binding the ids as one JSON text keeps the statement the same for any number of them, so it
    // is prepared once per context.
    Prepared variantsDeleted{db, "SELECT server_id, deleted_at FROM product_variants WHERE server_id IN "
                                 "(SELECT value FROM json_each(?)) AND deleted_at IS NOT NULL"};
    Prepared linkDeleteVariants{db, "DELETE FROM product_addons WHERE variant_id IN (SELECT value FROM json_each(?))"};
    // Removes the product's own links and spares those of its variants, which carry a variant_id.
    Prepared linkDeleteProduct{db, "DELETE FROM product_addons WHERE product_id = ? AND variant_id IS NULL"};
    // The same add-on listed twice for one product or variant is ignored instead of failing the
    // save.
    Prepared linkInsert{db, "INSERT OR IGNORE INTO product_addons (product_id, variant_id, addon_id) VALUES (?, ?, ?)"};
    Prepared imageDelete{db, "DELETE FROM product_images WHERE product_id = ?"};
    Prepared imageInsert{db, "INSERT INTO product_images (product_id, image_url, display_order) VALUES (?, ?, ?)"};
    // Prices of a slice: the products' own (ids as a JSON array), and the variants' ([product, variant] pairs).
    Prepared priceDeleteProducts{db, "DELETE FROM price_category_prices WHERE product_server_id IN "
                                     "(SELECT value FROM json_each(?)) AND variant_server_id IS NULL"};
    // Takes pairs such as [[7,70],[7,71]]: element 0 is the product and element 1 the variant,
    // both by server id. Matching on both leaves prices of the same variant id under another
    // product alone.
    Prepared priceDeleteVariants{db, "DELETE FROM price_category_prices WHERE id IN (SELECT p.id FROM json_each(?) j "
                                     "JOIN price_category_prices p ON p.variant_server_id = json_extract(j.value, '$[1]') "
                                     "AND p.product_server_id = json_extract(j.value, '$[0]'))"};
    Prepared priceInsert{db, "INSERT OR REPLACE INTO price_category_prices (product_server_id, variant_server_id, "
                             "price_category_id, price) VALUES (?, ?, ?, ?)"};
    Prepared addonExists{db, "SELECT 1 AS x FROM addons WHERE server_id = ?"};
    QSet<qint64> pendingIds;
    // Server ids of variants whose stored row, links and prices the slice writer passes over. A
    // replace fills it from its plan.
    QSet<qint64> pendingVariantIds;
    // Local tags a product keeps when the server sends it without any (a replace).
    QHash<qint64, QString> keptTags;

    // Upsert by server_id; the local id, or none when a pending row was kept.
    std::optional<qint64> upsertProduct(const Product &record)
    {
        // The record is copied only when local tags have to be put into it; otherwise the
        // reference to the caller's record is used as it is.
        std::optional<Product> withTags;
        if (const auto tags = keptTags.constFind(*record.id); tags != keptTags.constEnd()) {
            withTags = record;
            withTags->tagsString = *tags;
        }
        const Product &p = withTags ? *withTags : record;
        // There are three ways to store the row, cheapest first: the update by known local id,
        // then a plain insert when the ids were loaded and this one was not among them, then the
        // upsert. Each failed attempt leaves the row untouched, so the next one starts from the
        // same state.
        if (auto it = storedProducts.constFind(*p.id); it != storedProducts.constEnd() &&
            updateStored(productUpdate, "products", *it, *p.id,
                         [&](auto &&put) { productValues(p, nowText, put); }))
            return *it;
        if (storedLoaded && !storedProducts.contains(*p.id))
            if (const auto id = insertNew(productInsert, "products", [&](auto &&put) { productValues(p, nowText, put); })) {
                // Remembered at once, so the same id coming again later in the replace takes the
                // update.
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
        // A step left unfinished keeps a statement active, and an active write would be in the way
        // of the commit. It is therefore reset before binding and again after its one row has been
        // read.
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

    // Follows the same three ways as the product and marks the row synced. The caller must have
    // checked that the variant has an id.
    qint64 upsertVariant(const Variants &var, qint64 productServerId)
    {
        if (auto it = storedVariants.constFind(*var.id); it != storedVariants.constEnd() &&
            updateStored(variantUpdate, "product_variants", *it, *var.id,
                         [&](auto &&put) { variantValues(var, productServerId, kSynced, nowText, put); }))
            return *it;
        if (storedLoaded && !storedVariants.contains(*var.id))
            if (const auto id = insertNew(variantInsert, "product_variants", [&](auto &&put) {
                    variantValues(var, productServerId, kSynced, nowText, put);
                })) {
                storedVariants.insert(*var.id, *id);
                return *id;
            }
        if (!variantUpsert) {
            Columns names;
            variantValues(var, productServerId, kSynced, nowText, NamesPut{names});
            QString sql = upsertSql("product_variants", names, "server_id", QStringLiteral("local_updated_at = ?"));
            sql += QStringLiteral(" RETURNING id");
            variantUpsert = std::make_unique<db::Statement>(db.connection(), sql);
        }
        db::Statement &st = *variantUpsert;
        st.reset();
        BindPut put{st};
        variantValues(var, productServerId, kSynced, nowText, put);
        st.bind(put.i, db::SqlValue(nowSecs));
        // Unlike a product, a variant must yield a local id, because the caller goes on to hang
        // links on it; no row is therefore an error.
        if (!st.step())
            throw db::DatabaseError(QStringLiteral("the variant upsert returned no row"));
        const qint64 id = st.int64(0);
        st.reset();
        return id;
    }

    // Adds price rows and deletes none, so the old ones have to be cleared beforehand. A key must
    // read as an integer and a value as a number, given as number or as text; other entries are
    // passed over. {"3": 120, "5": null} writes one row, 120 for price category 3. A null variant
    // id marks the product's own price.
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
            // A master row needs a store. An add-on that names none, saved by a caller that gives
            // none, is passed over here.
            const QString store = a.storeId.value_or(storeId.value_or(QString()));
            if (store.isEmpty())
                continue;
            try {
                // An inner transaction for each add-on: a failure undoes that add-on's writes and
                // leaves the outer save usable for the next.
                Tx sp(db);
                // Whether the master exists decides which values of the embedded copy may be
                // written, so this has to be asked before the save.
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
        // Links are written by add-on server id, whether or not the master could be stored.
        // Add-ons without an id, or with one of 0 or below, get none.
        for (const AddOn &a : addons)
            if (a.id && *a.id > 0)
                linkInsert.run({productLocalId, variantLocalId ? QVariant(*variantLocalId) : QVariant(), *a.id});
    }
};

namespace {
// Appends a number to a JSON array text being built ("[" first).
void appendId(QString &list, qint64 id)
{
    // A length of 1 means just the opening bracket, so the first id gets no comma: "[" becomes
    // "[5" and then "[5,9". The caller adds the closing bracket.
    if (list.size() > 1)
        list += QLatin1Char(',');
    list += QString::number(id);
}
} // namespace

void LocalProductRepository::writeProducts(SaveContext &ctx, const QList<Product> &products,
                                           const std::optional<QString> &storeId, int from, int to)
{
    // Writes the records from index from up to but not including to. The caller opens the
    // transaction and has checked that every record has an id. The order is fixed: collect ids,
    // mark old variants, write the rows, clear links and prices, then write the children, which
    // need the local ids of the rows.
    ctx.tick();
    const QString now = ctx.nowText;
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
        // A product sent without variants is left out of the marking, so its stored variants are
        // not touched.
        const QList<Variants> variants = p.variantsValue();
        if (variants.isEmpty())
            continue;
        appendId(marked, *p.id);
        for (const Variants &var : variants) {
            if (!var.id)
                continue;
            appendId(allVariants, *var.id);
            if (ctx.pendingVariantIds.contains(*var.id) || !var.additionalPriceGiven)
                continue;
            // Builds the list of [product, variant] pairs for the price deletion. Only variants
            // whose record speaks of prices go in; the others keep their stored prices.
            if (pricedVariants.size() > 1)
                pricedVariants += QLatin1Char(',');
            pricedVariants += QLatin1Char('[') + QString::number(*p.id) + QLatin1Char(',') + QString::number(*var.id) +
                              QLatin1Char(']');
        }
    }
    for (QString *list : {&allVariants, &marked, &pricedProducts, &pricedVariants})
        *list += QLatin1Char(']');
    // Two characters are the bare "[]", so the test means that there is at least one id. The query
    // has to come before the marking below, which would make every stored variant of the slice
    // look deleted.
    if (allVariants.size() > 2)
        for (const auto &prev : ctx.variantsDeleted.query({allVariants})) {
            // Rare: the variant's record and product are looked up in the slice only then.
            const qint64 id = prev.toInt(QStringLiteral("server_id"));
            // Searches the slice again for each variant found. This only feeds the log lines, and
            // just for variants that were deleted earlier and are now sent once more.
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
    // Marks first and writes after. If variants 70 and 71 are stored and the server sends 70
    // alone, both are marked, writing 70 sets its deleted_at from the record, and 71 stays marked.
    // Run the other way round, it would mark the variants just written.
    if (marked.size() > 2)
        ctx.variantMark.run({now, ctx.nowSecs, marked});

    QString writtenVariants = QStringLiteral("[");
    struct Written
    {
        qint64 localId;
        QHash<qint64, qint64> variantLocalIds;
    };
    // Remembers the list index with the local ids, since products passed over leave gaps between
    // the two.
    std::vector<std::pair<int, Written>> written;
    written.reserve(size_t(to - from));
    for (int i = from; i < to; ++i) {
        const Product &p = products[i];
        if (ctx.pendingIds.contains(*p.id))
            continue;
        const std::optional<qint64> localId = ctx.upsertProduct(p);
        // Without a local id there is nothing the children could refer to, so the product drops
        // out of the second pass too.
        if (!localId)
            continue;
        Written w{*localId, {}};
        // A variant with a waiting local change is not written, and by staying out of
        // variantLocalIds it also keeps its add-on links further down.
        for (const Variants &var : p.variantsValue())
            if (var.id && !ctx.pendingVariantIds.contains(*var.id)) {
                const qint64 vLocal = ctx.upsertVariant(var, *p.id);
                w.variantLocalIds.insert(*var.id, vLocal);
                appendId(writtenVariants, vLocal);
            }
        written.emplace_back(i, std::move(w));
    }
    writtenVariants += QLatin1Char(']');
    // Links are keyed on the variants' local ids, which are known only now that the rows are
    // written. This clears them for each written variant, so one that arrives without add-ons ends
    // up with no links.
    if (writtenVariants.size() > 2)
        ctx.linkDeleteVariants.run({writtenVariants});
    if (pricedProducts.size() > 2)
        ctx.priceDeleteProducts.run({pricedProducts});
    if (pricedVariants.size() > 2)
        ctx.priceDeleteVariants.run({pricedVariants});

    // The second pass writes the children, after all rows of the slice exist and the bulk
    // deletions have run. The products are walked in their original order.
    for (const auto &[i, w] : written) {
        const Product &p = products[i];
        const qint64 serverId = *p.id;
        // The store passed in for the page goes before the record's own; it is the fallback for
        // add-ons that name none.
        const std::optional<QString> store = storeId ? storeId : p.storeId;
        const QList<Variants> variants = p.variantsValue();
        for (const Variants &var : variants) {
            if (!var.id || !w.variantLocalIds.contains(*var.id) || !var.addons || var.addons->isEmpty())
                continue;
            ctx.saveMasters(*var.addons, std::nullopt);
            ctx.saveLinks(w.localId, w.variantLocalIds.value(*var.id), *var.addons);
        }
        // A missing or empty gallery keeps the stored images. Otherwise they are replaced as a
        // whole and numbered from 0 in the order of the record.
        if (p.gallery && !p.gallery->isEmpty()) {
            ctx.imageDelete.run({w.localId});
            int order = 0;
            for (const AdditionalProductImage &img : *p.gallery)
                ctx.imageInsert.run({w.localId, img.imageUrl.value_or(QString()), order++});
        }
        // As with the gallery, a record without add-ons leaves the product's own links in place.
        // The masters go in before the links that name them.
        if (p.addons && !p.addons->isEmpty()) {
            ctx.linkDeleteProduct.run({w.localId});
            ctx.saveMasters(*p.addons, store);
            ctx.saveLinks(w.localId, std::nullopt, *p.addons);
        }
        // Prices: the product's own, then every variant's, each replaced as a whole.
        if (p.additionalPriceGiven)
            ctx.writePrices(priceMapJson(p.additionalPrice()), serverId, std::nullopt);
        // Must skip the same variants as the first pass did when it built the price pairs. A
        // variant priced here but not cleared there would keep old categories beside the new ones.
        for (const Variants &var : variants) {
            if (!var.id || ctx.pendingVariantIds.contains(*var.id) || !var.additionalPriceGiven)
                continue;
            ctx.writePrices(variantPrices(var), serverId, *var.id);
        }
    }
}

// Stores the distinct categories embedded in the products, the first copy of an id winning. It
// works in an inner transaction and only logs a failure, so the products are still saved when
// their categories cannot be.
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
        // An insert-only value is used when the category is new and left alone when the row
        // exists. Dropping the column instead would give a new row no list at all.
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

// Replaces one product completely, in contrast to the page save: links, images and prices are
// cleared up front, whether or not the record brings new ones. It also ignores a pending mark on
// the row.
void LocalProductRepository::saveProduct(const Product &product)
{
    if (!product.id)
        throw std::invalid_argument("product without an id");
    const qint64 serverId = *product.id;
    Tx tx(m_db);
    qInfo().noquote() << QStringLiteral("🗑️ [SOLUTION B] Deleting all existing variants for product  %1").arg(serverId);
    VariantDao(m_db).deleteVariantsByProductId(serverId);
    // Links and images are keyed on the local id, so they can be cleared only if the product is
    // stored. Prices are keyed on the server id and need no look-up.
    if (auto row = selectOne(m_db, "SELECT id FROM products WHERE server_id = ?", {serverId})) {
        const qint64 localId = row->toInt(QStringLiteral("id"));
        AddonDao(m_db).deleteAddonsByProductId(localId);
        ImageDao(m_db).deleteImagesByProductId(localId);
    }
    PriceCategoryPricesDao(m_db).deleteProductPrices(serverId);

    // The stored ids are not loaded for a single product, so it goes through the upsert.
    SaveContext ctx(m_db, false);
    const std::optional<qint64> localId = ctx.upsertProduct(product);
    if (!localId) {
        tx.commit();
        return;
    }
    // The product row is written here and again inside the shared writer, which then updates the
    // same row by its server id.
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
    // Announced after the commit, so a listener that reads the product at once finds the new
    // state.
    CatalogueChanges::productsChanged({serverId});
}

// Stores a locally edited variant as pending, so the marking of a later page save does not remove
// it. The add-on links are handled only when the variant brings add-ons; otherwise the stored ones
// stay.
void LocalProductRepository::saveVariant(const Variants &variant, qint64 productServerId)
{
    if (!variant.id)
        throw std::invalid_argument("variant without an id");
    const qint64 vLocal = VariantDao(m_db).insertOrUpdateVariant(variantColumns(variant, productServerId, kPending));
    CatalogueChanges::productsChanged({productServerId});
    if (!variant.addons || variant.addons->isEmpty())
        return;
    // A link row also holds the product's local id, which only the stored product can supply.
    // Without that product the variant is kept and the links are left out.
    auto row = selectOne(m_db, "SELECT id FROM products WHERE server_id = ?", {productServerId});
    if (!row)
        return;
    Tx tx(m_db);
    SaveContext ctx(m_db, false);
    // The shared statement expects a JSON array, so the single id is wrapped into one. Clearing
    // first makes the links match the variant's list exactly.
    ctx.linkDeleteVariants.run({QLatin1Char('[') + QString::number(vLocal) + QLatin1Char(']')});
    ctx.saveMasters(*variant.addons, std::nullopt);
    ctx.saveLinks(row->toInt(QStringLiteral("id")), vLocal, *variant.addons);
    tx.commit();
}

void LocalProductRepository::saveProductsBatch(const QList<Product> &products, const std::optional<QString> &storeId)
{
    // Checked for the whole page before anything is written, because the code below reads the ids
    // without testing them.
    for (const Product &p : products)
        if (!p.id)
            throw std::invalid_argument("product without an id");
    Tx tx(m_db);
    saveCategoriesOf(products, "Product Sync");
    SaveContext ctx(m_db, true);
    if (!products.isEmpty()) {
        // Looks up which products of the page carry a local change not yet pushed. These go into
        // the set the slice writer skips, so the server's older copy does not overwrite the edit.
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

// Ids the queue of offline writes still names, per kind: the local rows they belong to stay as they
// are until the queue has pushed them.
const char *const kQueuedProductIds =
    "SELECT server_id AS i FROM products WHERE server_id < 0 OR sync_status = 'pending' "
    "UNION SELECT local_entity_id FROM pending_sync_operations WHERE type LIKE 'product\\_%' ESCAPE '\\' "
    "AND type NOT LIKE 'product\\_category\\_%' ESCAPE '\\' AND local_entity_id IS NOT NULL "
    "UNION SELECT CAST(json_extract(payload_json, '$.id') AS INTEGER) FROM pending_sync_operations "
    "WHERE type LIKE 'product\\_%' ESCAPE '\\' AND type NOT LIKE 'product\\_category\\_%' ESCAPE '\\' "
    "AND json_valid(payload_json) "
    "UNION SELECT CAST(json_extract(payload_json, '$.productId') AS INTEGER) FROM pending_sync_operations "
    "WHERE json_valid(payload_json)";
// In LIKE a bare underscore matches any character, so it is escaped to make 'variant\_%' match
// names that really begin with variant_. json_valid stands beside each json_extract because
// extracting from malformed text is an error in SQLite and would fail the whole query.
const char *const kQueuedVariantIds =
    "SELECT server_id AS i FROM product_variants WHERE server_id < 0 OR sync_status = 'pending' "
    "UNION SELECT local_entity_id FROM pending_sync_operations WHERE type LIKE 'variant\\_%' ESCAPE '\\' "
    "AND local_entity_id IS NOT NULL "
    "UNION SELECT CAST(json_extract(payload_json, '$.id') AS INTEGER) FROM pending_sync_operations "
    "WHERE type LIKE 'variant\\_%' ESCAPE '\\' AND json_valid(payload_json)";

// The query must name its column i. Rows where it is NULL, such as a payload without that key, are
// left out.
QSet<qint64> idSet(AppDatabase &db, const QString &sql, const Params &params = {})
{
    QSet<qint64> out;
    for (const auto &r : select(db, sql, params))
        if (auto id = r.optInt(QStringLiteral("i")))
            out.insert(*id);
    return out;
}

// Ids as a JSON array, bound as one value for "IN (SELECT value FROM json_each(?))": one statement text
// for any number of ids, prepared once.
QString idArray(const QList<qint64> &ids)
{
    // An empty list gives "[]", for which json_each yields no rows, so the statement simply
    // matches nothing.
    QString out;
    out.reserve(ids.size() * 8 + 2);
    out += QLatin1Char('[');
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        out += QString::number(ids[i]);
    }
    out += QLatin1Char(']');
    return out;
}

// The ids come out in the hash's order, which does not matter to an IN list.
QString jsonIds(const QSet<qint64> &ids)
{
    QString out = QStringLiteral("[");
    bool first = true;
    for (qint64 id : ids) {
        if (!first)
            out += QLatin1Char(',');
        out += QString::number(id);
        first = false;
    }
    return out + QLatin1Char(']');
}

} // namespace

// Works out two kinds of ids before the replace starts. Kept ids must not be deleted at the end;
// skipped ids must not be overwritten on the way. A kept id without a local row is not skipped, so
// the server's copy can still come in. A product removed offline is skipped although its row is
// gone; otherwise the replace would bring it back before its deletion reaches the server.
LocalProductRepository::ReplacePlan LocalProductRepository::beginReplace(const QString &storeId)
{
    qInfo().noquote() << "🔄 [FULL SYNC] Replacing the catalogue of store " + storeId;
    ReplacePlan plan;
    // Local tags survive a replace whose server copy has none.
    for (const auto &r : select(m_db, "SELECT server_id, tags_json FROM products WHERE tags_json IS NOT NULL AND tags_json != ''")) {
        // Uses the model's own tag reader to decide whether the stored text really holds tags, so
        // the test agrees with the one applied to the incoming records.
        Product probe;
        probe.tagsString = r.toText(QStringLiteral("tags_json"));
        if (!probe.tagsList().isEmpty())
            plan.localTags.insert(r.toInt(QStringLiteral("server_id")), *probe.tagsString);
    }
    plan.keptProducts = idSet(m_db, QString::fromLatin1(kQueuedProductIds));
    plan.keptVariants = idSet(m_db, QString::fromLatin1(kQueuedVariantIds));
    // Not overwritten: the local rows among them, and what a queued delete removed already.
    plan.skippedProducts = idSet(m_db, QStringLiteral("SELECT server_id AS i FROM products WHERE server_id IN "
                                                      "(SELECT value FROM json_each(?)) "
                                                      "UNION SELECT COALESCE(local_entity_id, CAST(json_extract(payload_json, "
                                                      "'$.id') AS INTEGER)) FROM pending_sync_operations "
                                                      "WHERE type = 'product_delete'"),
                                   {jsonIds(plan.keptProducts)});
    plan.skippedVariants = idSet(m_db, QStringLiteral("SELECT server_id AS i FROM product_variants WHERE server_id IN "
                                                      "(SELECT value FROM json_each(?)) "
                                                      "UNION SELECT COALESCE(local_entity_id, CAST(json_extract(payload_json, "
                                                      "'$.id') AS INTEGER)) FROM pending_sync_operations "
                                                      "WHERE type = 'variant_delete'"),
                                   {jsonIds(plan.keptVariants)});
    return plan;
}

// Gathers what the server sent, chunk by chunk. The clean-up at the end deletes what is not in
// these sets, so each record has to pass through here, including those whose write was skipped.
void LocalProductRepository::noteIncoming(ReplacePlan &plan, const QList<Product> &products, int from, int to)
{
    for (int i = from; i < to; ++i) {
        const Product &p = products[i];
        plan.incomingProducts.insert(*p.id);
        if (p.productCategory && p.productCategory->id)
            plan.incomingCategories.insert(*p.productCategory->id);
        if (p.addons)
            for (const AddOn &a : *p.addons)
                if (a.id)
                    plan.incomingAddons.insert(*a.id);
        for (const Variants &var : p.variantsValue())
            if (var.addons)
                for (const AddOn &a : *var.addons)
                    if (a.id)
                        plan.incomingAddons.insert(*a.id);
    }
}

// Deletes what the server no longer sends. It may run only after every chunk has been noted in the
// plan: with an incomplete set, products still on the server would be removed. Rows with temporary
// ids are below 0 and are not touched.
void LocalProductRepository::endReplace(const ReplacePlan &plan)
{
    // What the server no longer has goes; rows the queue still names stay.
    Tx tx(m_db);
    const QString incoming = jsonIds(plan.incomingProducts);
    const QString kept = jsonIds(plan.keptProducts);
    // The products to remove are listed once with both ids, because links and images are keyed on
    // the local id while variants and prices use the server id. The list also has to outlast the
    // deletion of the products themselves.
    exec(m_db, "CREATE TEMP TABLE IF NOT EXISTS replace_gone (id INTEGER PRIMARY KEY, server_id INTEGER)");
    // The temporary table belongs to the connection and may still be there from an earlier run, so
    // it is emptied before it is filled.
    exec(m_db, "DELETE FROM replace_gone");
    exec(m_db,
         "INSERT INTO replace_gone (id, server_id) SELECT id, server_id FROM products WHERE server_id > 0 "
         "AND COALESCE(sync_status, '') != 'pending' AND server_id NOT IN (SELECT value FROM json_each(?)) "
         "AND server_id NOT IN (SELECT value FROM json_each(?))",
         {incoming, kept});
    // Children go first and the product rows last. The statements read their ids from the list, so
    // none of them depends on rows an earlier one has removed.
    exec(m_db, "DELETE FROM product_addons WHERE product_id IN (SELECT id FROM replace_gone)");
    exec(m_db, "DELETE FROM product_images WHERE product_id IN (SELECT id FROM replace_gone)");
    exec(m_db, "DELETE FROM price_category_prices WHERE product_server_id IN (SELECT server_id FROM replace_gone)");
    exec(m_db, "DELETE FROM product_variants WHERE product_id IN (SELECT server_id FROM replace_gone)");
    exec(m_db, "DELETE FROM products WHERE id IN (SELECT id FROM replace_gone)");
    exec(m_db, "DELETE FROM replace_gone");
    // Categories named by a queued operation stay, just as products do. The product set cannot
    // serve here, since category operations were left out when it was built.
    exec(m_db,
         "DELETE FROM product_categories WHERE server_id > 0 AND server_id NOT IN (SELECT value FROM json_each(?)) "
         "AND server_id NOT IN (SELECT CAST(json_extract(payload_json, '$.id') AS INTEGER) FROM "
         "pending_sync_operations WHERE type LIKE 'product\\_category\\_%' ESCAPE '\\' AND json_valid(payload_json))",
         {jsonIds(plan.incomingCategories)});
    exec(m_db,
         "DELETE FROM addons WHERE server_id > 0 AND server_id NOT IN (SELECT value FROM json_each(?)) "
         "AND server_id NOT IN (SELECT COALESCE(local_entity_id, CAST(json_extract(payload_json, '$.id') AS INTEGER)) "
         "FROM pending_sync_operations WHERE type LIKE 'addon\\_%' ESCAPE '\\' AND json_valid(payload_json))",
         {jsonIds(plan.incomingAddons)});
    tx.commit();
}

// Runs the whole replace as one task that gives way to the event loop between chunks. The product
// list and the store id are references used across those pauses, so the caller must keep both
// alive until the task ends. The steps depend on each other: plan, stored ids, categories, chunks,
// clean-up, checkpoint, announcement.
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
    // The slice writer has one skip mechanism. A page save fills it from the pending rows, a
    // replace from its plan, which also covers queued deletions.
    ctx.pendingIds = plan.skippedProducts;
    ctx.pendingVariantIds = plan.skippedVariants;
    // A snapshot from before the first chunk. Writes made by others between chunks can make it
    // outdated, and the writer's fallback to the upsert takes care of that.
    ctx.loadStoredIds();
    ctx.keptTags = preserveTags(input, plan.localTags);
    const int total = int(products.size());
    // A sleep of 0 ms hands control back to the event loop once and continues on its next turn.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    saveCategoriesOf(products, "Product Sync");
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // Each chunk is its own transaction, so writes made between chunks (a sale's stock, an offline
    // edit, the queue) commit on their own and never ride on the replace.
    // A chunk ends after kReplaceChunk products or kReplaceSliceMs, whichever comes first, so the event
    // loop is never held longer than about a slice, however slow the machine.
    const auto throwIfStopped = [&] {
        m_db.throwIfCancelled();
        if (stop && stop())
            throw std::runtime_error("the replace was stopped");
    };
    for (int from = 0; from < total;) {
        throwIfStopped();
        QElapsedTimer slice;
        slice.start();
        int to = from;
        Tx tx(m_db);
        // The step is the smallest of three limits. With 25 products and steps of 10, a chunk that
        // has the time writes 0 to 10, 10 to 20 and 20 to 25. Testing at the end guarantees at
        // least one step, without which a slow machine would loop forever.
        do {
            const int end = std::min({total, to + kReplaceStep, from + kReplaceChunk});
            writeProducts(ctx, products, storeId, to, end);
            // Comes after the write and inside the same transaction, because the write has just
            // put the server's stock into these rows.
            keepLocalStock(products, to, end);
            noteIncoming(plan, products, to, end);
            to = end;
        } while (to < total && to - from < kReplaceChunk && slice.elapsed() < kReplaceSliceMs);
        tx.commit();
        // Called after the commit, when the chunk's pages are in the log and can be copied.
        checkpoints.nudge();
        from = to;
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    // The last point at which the replace can be stopped; past it the clean-up deletes rows.
    throwIfStopped();
    endReplace(plan);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // Waited for before the announcement, so the reads that follow it do not compete with the
    // final copying.
    co_await checkpoints.finish();
    finishReplace();
}

// Writes one slice in a transaction of its own, for callers that have none open.
void LocalProductRepository::writeChunk(SaveContext &ctx, const QList<Product> &products,
                                        const std::optional<QString> &storeId, int from, int to)
{
    Tx tx(m_db);
    writeProducts(ctx, products, storeId, from, to);
    tx.commit();
}

// Returns an entry only for products that arrive without tags while the local row had some. Tags
// sent by the server always win and are merely logged.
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

// Puts back stock figures that were written locally while the replace ran. The pulled list is
// older than such a sale: if it says 10 and the sale left 9, the writer has just stored 10 and
// this sets 9 again. The figures come from the journal that the batch stock write feeds.
void LocalProductRepository::keepLocalStock(const QList<Product> &products, int from, int to)
{
    // In the chunk's own transaction, so nothing reads the page's older figure in between.
    if (localstock::empty())
        return;
    Prepared product(m_db, "UPDATE products SET current_stock_count = ? WHERE server_id = ?");
    Prepared variant(m_db, "UPDATE product_variants SET current_stock_count = ? WHERE server_id = ?");
    for (int i = from; i < to; ++i) {
        const Product &p = products[i];
        if (const auto kept = localstock::product(*p.id))
            product.run({*kept, *p.id});
        for (const Variants &v : p.variantsValue())
            if (v.id)
                if (const auto kept = localstock::variant(*v.id))
                    variant.run({*kept, *v.id});
    }
}

void LocalProductRepository::finishReplace()
{
    // The journal is closed once the last chunk has applied it; the figures are now in the rows
    // themselves.
    localstock::close();
    qInfo().noquote() << "✅ [FULL WIPE] Sync completed - local database fully replaced with API data";
    qInfo().noquote() << "🧹 [FULL WIPE] Clearing in-memory product cache";
    // The cache is dropped before the change is announced. In the other order, a listener
    // reloading on the announcement could be served the old products from memory.
    if (hooks().catalogueReplaced)
        hooks().catalogueReplaced();
    CatalogueChanges::replaced();
    qInfo().noquote() << "✅ [FULL WIPE] In-memory cache cleared - UI will reload fresh data";
}

void LocalProductRepository::updateProductSyncStatus(qint64 serverId)
{
    // The mark is what makes the page save pass over this product and the clean-up of a replace
    // keep it.
    ProductDao(m_db).updateSyncStatus(serverId, kPending);
}

// ---- reading ------------------------------------------------------------------------------------

bool &LocalProductRepository::readsThroughJson()
{
    // Hands out a reference, so a caller can switch the JSON route on or off for the process. It
    // is read once per page, and a change takes effect with the next one.
    static bool on = false;
    return on;
}

// Covers the product's own columns only. Unit detail, variants, gallery, add-ons and category are
// added by the page reader afterwards. Columns that are NULL leave no key behind, so the model's
// reader applies its defaults to them.
Json LocalProductRepository::productJsonFromRow(const ResultRow &r)
{
    Fields j;
    j.put("id", r.toInt(QStringLiteral("server_id")));
    j.put("name", jv(r, "name"));
    j.put("description", jv(r, "description"));
    j.put("productImage", jv(r, "product_image"));
    j.put("status", jv(r, "status"));
    j.put("productCategoryId", jv(r, "product_category_id"));
    j.put("price", jv(r, "price"));
    j.put("mrp", jv(r, "mrp"));
    j.put("purchasePrice", jv(r, "purchase_price"));
    j.put("unit", jv(r, "unit"));
    j.put("haveVariant", jbool(r, "have_variant"));
    j.put("storeId", jv(r, "store_id"));
    j.put("createdAt", jv(r, "created_at"));
    j.put("updatedAt", jv(r, "updated_at"));
    j.put("deletedAt", jv(r, "deleted_at"));
    j.put("barcode", jv(r, "barcode"));
    j.put("hsnCode", jv(r, "hsn_code"));
    j.put("taxRate", jv(r, "tax_rate"));
    j.put("taxRateId", jv(r, "tax_rate_id"));
    j.put("unitId", jv(r, "unit_id"));
    j.put("unitName", jv(r, "unit_name"));
    j.put("wantToManageStock", jbool(r, "want_to_manage_stock"));
    j.put("isProductWiseStock", jbool(r, "is_product_wise_stock"));
    j.put("isOutOfStock", jbool(r, "is_out_of_stock"));
    j.put("isFavorite", jbool(r, "is_favorite"));
    j.put("currentStockCount", jv(r, "current_stock_count"));
    j.put("additionalPrice", jv(r, "additional_price"));
    j.put("canOverallDiscountApply", jbool(r, "can_overall_discount_apply"));
    j.put("hideFromMainMenu", jbool(r, "hide_from_main_menu"));
    j.put("isIncludeTax", jbool(r, "is_include_tax"));
    // Read as text, so NULL becomes an empty string and the key is present in each record.
    j.put("tagsString", json::ss(r.toText(QStringLiteral("tags_json"))));
    j.put("isPerishable", jbool(r, "is_perishable"));
    j.put("shelfLife", jv(r, "shelf_life"));
    j.put("lowStockAlertQty", jv(r, "low_stock_alert_qty"));
    j.put("requiresSerialNumber", jbool(r, "requires_serial_number"));
    j.put("allowBatchSelection", jbool(r, "allow_batch_selection"));
    j.put("batchTrackingEnabled", jbool(r, "batch_tracking_enabled"));
    j.put("warrantyPeriodMonths", jv(r, "warranty_period_months"));
    j.put("warrantyType", jv(r, "warranty_type"));
    j.put("trackIMEI", jbool(r, "track_imei"));
    j.put("trackMACAddress", jbool(r, "track_mac_address"));
    j.put("serialNumberFormat", jv(r, "serial_number_format"));
    return j.take();
}

namespace {

// Reads shared by one conversion call (a product or a page).
struct ReadContext
{
    // Lives for one conversion call, so what it remembers cannot go stale between calls.
    explicit ReadContext(AppDatabase &db) : db(db) {}
    AppDatabase &db;
    QHash<QString, std::vector<ResultRow>> unitsByStore;
    QList<qint64> missingAddonIds;
    // The add-on links of a page's variants, read in one statement a slice (linksRead) instead of one
    // per variant.
    QHash<qint64, QList<qint64>> variantLinks;
    // When true, a variant missing from variantLinks has no links. When false, nothing is known
    // and the variant reader asks the database for each variant by itself.
    bool linksRead = false;
    bool linksFailed = false;

    void readVariantLinks(const QList<qint64> &variantIds)
    {
        // Set before the attempt, so a failed read counts as made and is not repeated for each
        // variant. linksFailed then tells the readers to give such variants no linked add-ons.
        linksRead = true;
        try {
            for (const auto &link : select(db, "SELECT variant_id, addon_id FROM product_addons WHERE variant_id IN "
                                               "(SELECT value FROM json_each(?)) ORDER BY id",
                                           {idArray(variantIds)}))
                variantLinks[link.toInt(QStringLiteral("variant_id"))].append(link.toInt(QStringLiteral("addon_id")));
        } catch (const std::exception &) {
            linksFailed = true;
        }
    }

    // Reads a store's units once, together with those that belong to no store. The reference
    // points into the hash, and a call for another store may move its contents, so it should be
    // used up before the next call.
    const std::vector<ResultRow> &units(const QString &storeId)
    {
        auto it = unitsByStore.find(storeId);
        if (it == unitsByStore.end())
            it = unitsByStore.insert(storeId, select(db, "SELECT * FROM units WHERE store_id = ? OR store_id IS NULL",
                                                     {storeId}));
        return *it;
    }

    std::optional<Json> unitDetail(const ResultRow &p)
    {
        const QString unitId = p.toText(QStringLiteral("unit_id"));
        const QString unitName = p.toText(QStringLiteral("unit_name"));
        // Both id and name are required; with one of them missing the product has no unit detail
        // at all.
        if (unitId.isEmpty() || unitName.isEmpty())
            return std::nullopt;
        Json u = Json::object();
        u["id"] = json::ss(unitId);
        u["unit_name"] = json::ss(unitName);
        u["storeId"] = jv(p, "store_id");
        u["unit"] = jv(p, "unit");
        u["createdAt"] = jv(p, "created_at");
        u["updatedAt"] = jv(p, "updated_at");
        const QString storeId = p.toText(QStringLiteral("store_id"));
        if (!storeId.isEmpty()) {
            for (const ResultRow &unit : units(storeId)) {
                // A product may name its unit by uuid or by server id, so both are compared as
                // text: the unit id "14" matches a unit whose server_id is 14. The first match
                // ends the search.
                if (unit.toText(QStringLiteral("unit_uuid")) == unitId ||
                    QString::number(unit.toInt(QStringLiteral("server_id"))) == unitId) {
                    if (!unit.isNull(QStringLiteral("category")))
                        u["category"] = jv(unit, "category");
                    if (!unit.isNull(QStringLiteral("base_unit_id")))
                        u["base_unit_id"] = jv(unit, "base_unit_id");
                    break;
                }
            }
        }
        return u;
    }

    // Prefers the add-on copies stored in the row and turns to the links only if these yield
    // nothing. Add-ons that are linked but have no master row go into missing, and the page reader
    // hands them on for a later look-up, as this function cannot wait for one.
    Json variantJson(const ResultRow &r, QList<qint64> &missing)
    {
        Json addons = Json::array();
        if (auto text = r.optText(QStringLiteral("addons_json")); text && !text->trimmed().isEmpty()) {
            const Json list = json::parse(*text);
            if (list.is_array())
                for (const Json &e : list)
                    if (e.is_object())
                        addons.push_back(AddOn::fromJson(e).toJson());
        }
        if (addons.empty()) {
            try {
                QList<qint64> ids;
                if (linksRead) {
                    // Thrown to land in the handler below, so a failed bulk read ends the same way
                    // as a failed read for one variant: no add-ons.
                    if (linksFailed)
                        throw std::runtime_error("add-on links unreadable");
                    ids = variantLinks.value(r.toInt(QStringLiteral("id")));
                } else {
                    for (const auto &link : select(db, "SELECT addon_id FROM product_addons WHERE variant_id = ? ORDER BY id",
                                                   {r.value(QStringLiteral("id"))}))
                        ids.append(link.toInt(QStringLiteral("addon_id")));
                }
                for (qint64 id : ids) {
                    if (auto row = selectOne(db, "SELECT * FROM addons WHERE server_id = ?", {id}))
                        addons.push_back(addonJsonFromRow(*row));
                    else
                        missing.append(id);
                }
            } catch (const std::exception &) {
                // Drops what was gathered before the failure; the variant gets an empty list, not
                // part of one.
                addons = Json::array();
            }
        }
        Fields j;
        j.put("id", jv(r, "server_id"));
        j.put("name", jv(r, "name"));
        j.put("description", jv(r, "description"));
        j.put("productId", jv(r, "product_id"));
        j.put("price", jv(r, "price"));
        j.put("mrp", jv(r, "mrp"));
        j.put("purchasePrice", jv(r, "purchase_price"));
        j.put("barcode", jv(r, "barcode"));
        j.put("unit", jv(r, "unit"));
        j.put("unitId", jv(r, "unit_id"));
        j.put("status", jv(r, "status"));
        j.put("wantToManageStock", jbool(r, "want_to_manage_stock"));
        j.put("currentStockCount", jv(r, "current_stock_count"));
        j.put("additionalPrice", jv(r, "additional_price"));
        j.put("addons", std::move(addons));
        j.put("remark", jv(r, "remark"));
        j.put("createdAt", jv(r, "created_at"));
        j.put("updatedAt", jv(r, "updated_at"));
        j.put("deletedAt", jv(r, "deleted_at"));
        bool haveUnit = false;
        if (auto text = r.optText(QStringLiteral("unit_model_json")); text && !text->isEmpty()) {
            const Json u = json::parse(*text);
            if (u.is_object()) {
                j.put("unitDetails", u);
                haveUnit = true;
            }
        }
        // With no usable unit object in the row, a unit id alone still produces a unit, with empty
        // name and store and the variant's own factor and dates.
        if (!haveUnit) {
            const QString unitId = r.toText(QStringLiteral("unit_id"));
            if (!unitId.isEmpty()) {
                Json u = Json::object();
                u["id"] = json::ss(unitId);
                u["unit_name"] = "";
                u["storeId"] = "";
                u["unit"] = jv(r, "unit");
                u["createdAt"] = jv(r, "created_at");
                u["updatedAt"] = jv(r, "updated_at");
                j.put("unitDetails", u);
            }
        }
        return j.take();
    }
};

// Raised by the direct reading when a value is not of its column's usual kind: the record is then built
// through its JSON form, whose reader decides (and raises what it raises).
struct NotPlain
{
};

// Positions of named result columns, resolved once for the rows of one query (they share one name list).
class ColumnPositions
{
public:
    // The order of the names is the numbering used by at(), so it has to match the enum the caller
    // indexes with. Until use() has run, each position is -1 and reads as absent.
    explicit ColumnPositions(std::initializer_list<const char *> names) : m_names(names), m_pos(names.size(), -1) {}
    // Resolves the positions for the query `r` came from; the value at column `k`, nullptr for NULL or absent.
    void use(const db::ResultRow &r)
    {
        // The address of the first column name identifies the query, because its rows share one
        // name list. For further rows of the same query the look-up by name is skipped altogether.
        const QString *key = r.size() > 0 ? &r.name(0) : nullptr;
        if (key == m_key && m_resolved)
            return;
        m_key = key;
        m_resolved = true;
        // A name that the query does not return keeps -1, so a missing column reads like NULL
        // instead of hitting a neighbouring value.
        for (size_t k = 0; k < m_names.size(); ++k) {
            m_pos[k] = -1;
            for (int i = 0; i < r.size(); ++i)
                if (r.name(i) == QLatin1String(m_names[k])) {
                    m_pos[k] = i;
                    break;
                }
        }
    }
    const db::SqlValue *at(const db::ResultRow &r, int k) const
    {
        const int p = m_pos[size_t(k)];
        if (p < 0)
            return nullptr;
        const db::SqlValue &v = r.at(p);
        // NULL and an absent column both give nullptr, which lets the readers below treat "no
        // value" in one place.
        return db::isNull(v) ? nullptr : &v;
    }

private:
    std::vector<const char *> m_names;
    std::vector<int> m_pos;
    const QString *m_key = nullptr;
    bool m_resolved = false;
};

// The readers' rules for the usual kinds of value (NULL is absent).
std::optional<QString> plainText(const db::SqlValue *v)
{
    if (!v)
        return std::nullopt;
    // Text must really be stored as text. A number in a text column raises NotPlain, since turning
    // it into text here might differ from what the JSON reader makes of it.
    if (const auto *t = std::get_if<QString>(v))
        return *t;
    throw NotPlain{};
}
std::optional<double> plainNumber(const db::SqlValue *v)
{
    if (!v)
        return std::nullopt;
    // SQLite may store a whole number in a price column as an integer, so both kinds are accepted:
    // 120 reads as 120.0.
    if (const auto *i = std::get_if<qint64>(v))
        return double(*i);
    if (const auto *d = std::get_if<double>(v))
        return *d;
    throw NotPlain{};
}
std::optional<qint64> plainInt(const db::SqlValue *v)
{
    if (!v)
        return std::nullopt;
    // A real is refused even when it is whole, such as 7.0, and goes through the JSON form.
    if (const auto *i = std::get_if<qint64>(v))
        return *i;
    throw NotPlain{};
}
bool plainFlag(const db::SqlValue *v, bool def)
{
    // NULL takes the default the caller names, which must equal the JSON reader's default for the
    // same field, or the two routes would disagree on the same row.
    if (!v)
        return def;
    if (const auto *i = std::get_if<qint64>(v))
        return *i != 0;
    throw NotPlain{};
}
Json plainRaw(const db::SqlValue *v)
{
    if (!v)
        return nullptr;
    if (const auto *i = std::get_if<qint64>(v))
        return *i;
    if (const auto *d = std::get_if<double>(v))
        return *d;
    if (const auto *t = std::get_if<QString>(v))
        return json::ss(*t);
    throw NotPlain{};
}
// A unit factor as the unit reader takes it from a number: non-finite reads as 0.
double unitFactor(const db::SqlValue *v)
{
    const auto n = plainNumber(v);
    return n && std::isfinite(*n) ? *n : 0.0;
}

// Records built straight from the rows of a page, by the same rules as their JSON form's reader.
class DirectReader
{
public:
    // Keeps references to the context and the category map, so both must outlive it. One instance
    // serves a whole page, and its caches of categories, units and unit models pay off across the
    // rows.
    DirectReader(ReadContext &ctx, const QHash<qint64, Json> &categories) : m_ctx(ctx), m_categoryJson(categories) {}

    // Must give the same product as the JSON route would for the same row; a default changed in
    // one has to be changed in the other. The three child arguments may be null, which means the
    // product has none. Whatever cannot be read plainly is thrown, and the caller then builds the
    // record the other way.
    Product product(const ResultRow &row, const std::vector<ResultRow> *variants,
                    const std::vector<ResultRow> *images, const Json *addons)
    {
        const db::ResultRow &r = row.raw;
        m_p.use(r);
        auto c = [&](int k) { return m_p.at(r, k); };
        Product p;
        p.extraFields.clear();
        p.id = plainInt(c(PServerId)).value_or(0);
        p.name = plainText(c(PName));
        p.description = plainRaw(c(PDescription));
        p.productImage = plainRaw(c(PImage));
        p.status = plainText(c(PStatus));
        p.haveVariant = plainFlag(c(PHaveVariant), false);
        p.storeId = plainText(c(PStore));
        p.createdAt = plainText(c(PCreated));
        p.updatedAt = plainText(c(PUpdated));
        p.deletedAt = plainRaw(c(PDeleted));
        p.barcode = plainText(c(PBarcode));
        p.hsnCode = plainText(c(PHsn));
        p.unitId = plainText(c(PUnitId));
        p.taxRateId = plainText(c(PTaxRateId));
        p.canOverallDiscountApply = plainFlag(c(PCanDiscount), true);
        p.hideFromMainMenu = plainFlag(c(PHide), false);
        p.isIncludeTax = plainFlag(c(PIncludeTax), false);
        const std::optional<qint64> categoryId = plainInt(c(PCategory));
        // The category id becomes 0 when the column is NULL, while the test further down uses the
        // original optional and looks up ids above 0 only.
        p.productCategoryId = categoryId.value_or(0);
        p.price = plainNumber(c(PPrice));
        p.unit = plainNumber(c(PUnit)).value_or(1.0);
        p.mrp = plainNumber(c(PMrp));
        p.taxRate = plainNumber(c(PTaxRate)).value_or(0.0);
        p.currentStockCount = plainNumber(c(PStock)).value_or(0.0);
        p.lowStockAlertQty = plainNumber(c(PLowStock));
        p.isPerishable = plainFlag(c(PPerishable), false);
        p.shelfLife = plainInt(c(PShelf));
        p.requiresSerialNumber = plainFlag(c(PSerial), false);
        p.allowBatchSelection = plainFlag(c(PBatchSelection), false);
        p.warrantyPeriodMonths = plainInt(c(PWarranty)).value_or(12);
        p.warrantyType = plainText(c(PWarrantyType)).value_or(QStringLiteral("MANUFACTURER"));
        p.trackIMEI = plainFlag(c(PImei), false);
        p.trackMACAddress = plainFlag(c(PMac), false);
        p.serialNumberFormat = plainText(c(PSerialFormat)).value_or(QString());
        p.additionalPriceJson = productPrices(c(PAdditional));
        p.isOutOfStock = plainFlag(c(POut), false);
        p.isStockDailyWise = false;
        p.wantToManageStock = plainFlag(c(PManage), false);
        p.isFavorite = plainFlag(c(PFavorite), false);
        p.isProductWiseStock = plainFlag(c(PProductWise), true);
        if (categoryId && *categoryId > 0)
            p.productCategory = category(*categoryId);
        const std::optional<QString> unitName = plainText(c(PUnitName));
        if (p.unitId && !p.unitId->isEmpty() && unitName && !unitName->isEmpty())
            p.unitModel = unitDetail(*p.unitId, *unitName, r);
        // The name inside the unit detail goes first. Without a detail, for instance when the unit
        // id is missing, the column's own name is used.
        p.unitName = p.unitModel && p.unitModel->unit_name ? p.unitModel->unit_name : unitName;
        // An empty list leaves the field absent, unlike variants and gallery below, which are set
        // even when empty.
        if (addons && addons->is_array() && !addons->empty()) {
            QList<AddOn> list;
            for (const Json &a : *addons)
                list.append(AddOn::fromJson(a));
            p.addons = list;
        }
        QList<Variants> list;
        if (variants) {
            list.reserve(qsizetype(variants->size()));
            for (const ResultRow &vr : *variants)
                list.append(variant(vr));
        }
        p.variants = std::move(list);
        QList<AdditionalProductImage> gallery;
        QStringList urls;
        if (images)
            for (const ResultRow &ir : *images) {
                AdditionalProductImage img;
                img.imageUrl = ir.optText(QStringLiteral("image_url"));
                // The gallery takes each image row, with or without an address, while the list of
                // addresses holds just the non-empty ones. The two can therefore differ in length.
                if (img.imageUrl && !img.imageUrl->isEmpty())
                    urls.append(*img.imageUrl);
                gallery.append(img);
            }
        p.gallery = gallery;
        p.additionalImageUrls = urls;
        p.purchasePrice = plainNumber(c(PPurchase)).value_or(0.0);
        p.batchTrackingEnabled = plainFlag(c(PBatchTracking), false);
        p.tagsString = plainText(c(PTags)).value_or(QString()).trimmed();
        return p;
    }

private:
    // Indexes into m_p. The order here and the list of names at the end of the class must stay the
    // same; a new column has to be put at the same place in both, or the fields after it read each
    // other's values.
    enum ProductColumn {
        PServerId, PName, PDescription, PImage, PStatus, PCategory, PPrice, PMrp, PPurchase, PUnit, PHaveVariant,
        PStore, PCreated, PUpdated, PDeleted, PBarcode, PHsn, PTaxRate, PTaxRateId, PUnitId, PUnitName, PManage,
        PProductWise, POut, PFavorite, PStock, PAdditional, PCanDiscount, PHide, PIncludeTax, PTags, PPerishable,
        PShelf, PLowStock, PSerial, PBatchSelection, PBatchTracking, PWarranty, PWarrantyType, PImei, PMac,
        PSerialFormat
    };
    // Tied in the same way to the names of m_v.
    enum VariantColumn {
        VId, VServerId, VName, VDescription, VProductId, VPrice, VMrp, VPurchase, VBarcode, VUnit, VUnitId, VStatus,
        VManage, VStock, VAdditional, VAddons, VCreated, VUpdated, VDeleted, VUnitModel
    };

    // The price map's text: "{}" unless it is the text of a JSON object.
    static QString productPrices(const db::SqlValue *v)
    {
        // Returns the stored text as it is, including outer blanks, if it holds an object. NULL,
        // blank text, the word null, an array such as [1] and text that does not parse all become
        // "{}". The exact "{}" is let through before parsing because it is so common.
        const std::optional<QString> text = plainText(v);
        if (!text)
            return QStringLiteral("{}");
        const QString trimmed = text->trimmed();
        if (trimmed.isEmpty() || trimmed == QLatin1String("null"))
            return QStringLiteral("{}");
        if (trimmed == QLatin1String("{}"))
            return *text;
        const Json decoded = json::parse(*text);
        return (!decoded.is_discarded() && decoded.is_object()) ? *text : QStringLiteral("{}");
    }

    // Builds each category once per page and remembers failures too. An id without a stored
    // category gives none. One whose JSON cannot be read raises NotPlain for each product that
    // uses it, so these products all take the JSON route.
    std::optional<ProductCategory> category(qint64 id)
    {
        auto it = m_categories.find(id);
        if (it == m_categories.end()) {
            std::optional<ProductCategory> made;
            const auto j = m_categoryJson.constFind(id);
            if (j != m_categoryJson.constEnd()) {
                try {
                    made = ProductCategory::fromJson(*j);
                } catch (const std::exception &) {
                    m_badCategories.insert(id);
                }
            }
            it = m_categories.insert(id, made);
        }
        if (m_badCategories.contains(id))
            throw NotPlain{};
        return *it;
    }

    // The unit detail of a product row with a unit id and name: the row's own values, the store's unit
    // of that id adding its category and base unit.
    UnitModel unitDetail(const QString &unitId, const QString &unitName, const db::ResultRow &r)
    {
        UnitModel u;
        u.id = unitId;
        u.unit_name = unitName;
        // The trimmed store id goes into the unit, while the look-up below uses the text as
        // stored, since that is what the units were saved under.
        const QString storeId = plainText(m_p.at(r, PStore)).value_or(QString());
        if (const QString t = storeId.trimmed(); !t.isEmpty())
            u.storeId = t;
        if (const db::SqlValue *unit = m_p.at(r, PUnit))
            u.unit = unitFactor(unit);
        u.createdAt = plainText(m_p.at(r, PCreated));
        u.updatedAt = plainText(m_p.at(r, PUpdated));
        if (!storeId.isEmpty()) {
            // The separator keeps two different pairs from giving the same key: without it, store
            // "a" with unit "bc" and store "ab" with unit "c" would both be "abc".
            const QString key = storeId + QChar(0x1f) + unitId;
            auto it = m_unitExtras.find(key);
            if (it == m_unitExtras.end())
                it = m_unitExtras.insert(key, unitExtras(storeId, unitId));
            u.category = it->first;
            u.base_unit_id = it->second;
        }
        return u;
    }

    static std::optional<QString> unitText(const ResultRow &unit, const char *column)
    {
        const db::SqlValue *v = unit.raw.find(QLatin1String(column));
        if (!v || db::isNull(*v))
            return std::nullopt;
        if (const auto *t = std::get_if<QString>(v))
            return *t;
        // An integer is accepted here and written as decimal digits, because a base unit may be
        // stored as a number while the field is text.
        if (const auto *i = std::get_if<qint64>(v))
            return QString::number(*i);
        throw NotPlain{};
    }

    std::pair<std::optional<QString>, std::optional<QString>> unitExtras(const QString &storeId, const QString &unitId)
    {
        // The first unit that matches by uuid or by server id supplies both values. Without a
        // match both stay absent, and so the miss is cached as well.
        for (const ResultRow &unit : m_ctx.units(storeId))
            if (unit.toText(QStringLiteral("unit_uuid")) == unitId ||
                QString::number(unit.toInt(QStringLiteral("server_id"))) == unitId)
                return {unitText(unit, "category"), unitText(unit, "base_unit_id")};
        return {};
    }

    // Reads one variant row, with the row's values in the same positions for the whole page. The
    // local id serves only to find the links; the model gets the server id.
    Variants variant(const ResultRow &row)
    {
        const db::ResultRow &r = row.raw;
        m_v.use(r);
        auto c = [&](int k) { return m_v.at(r, k); };
        Variants v;
        v.id = plainInt(c(VServerId));
        v.name = plainText(c(VName));
        v.description = plainText(c(VDescription));
        v.productId = plainInt(c(VProductId));
        v.status = plainText(c(VStatus));
        v.barcode = plainText(c(VBarcode)).value_or(QString());
        v.price = plainNumber(c(VPrice));
        // A missing purchase price or MRP takes the selling price: a variant with price 50 and
        // neither of the others gets 50 for both.
        v.purchasePrice = c(VPurchase) ? plainNumber(c(VPurchase)) : v.price;
        v.mrp = c(VMrp) ? plainNumber(c(VMrp)) : v.price;
        v.unit = plainNumber(c(VUnit));
        v.unitId = plainText(c(VUnitId));
        v.addons = variantAddons(c(VAddons), plainInt(c(VId)).value_or(0));
        v.createdAt = plainText(c(VCreated));
        v.updatedAt = plainText(c(VUpdated));
        v.deletedAt = plainRaw(c(VDeleted));
        bool haveUnit = false;
        if (const std::optional<QString> text = plainText(c(VUnitModel)); text && !text->isEmpty()) {
            // The stored unit text itself is the key, so the many variants sharing one unit parse
            // it once. Text that is not an object is remembered as none, and the fallback below is
            // used.
            auto it = m_unitModels.constFind(*text);
            if (it == m_unitModels.constEnd()) {
                const Json u = json::parse(*text);
                it = m_unitModels.insert(*text, u.is_object() ? std::optional<UnitModel>(UnitModel::fromJson(u))
                                                              : std::nullopt);
            }
            if (*it) {
                v.unitModel = **it;
                haveUnit = true;
            }
        }
        // A unit id without a usable unit object still gives a unit, with an empty name and the
        // variant's own factor and dates.
        if (!haveUnit && v.unitId && !v.unitId->isEmpty()) {
            UnitModel u;
            u.id = *v.unitId;
            u.unit_name = QString();
            if (const db::SqlValue *unit = c(VUnit))
                u.unit = unitFactor(unit);
            u.createdAt = v.createdAt;
            u.updatedAt = v.updatedAt;
            v.unitModel = u;
        }
        const db::SqlValue *prices = c(VAdditional);
        // A blob is left to the JSON route. Text is taken unchecked as the price map, and NULL or
        // a number becomes "{}".
        if (prices && std::holds_alternative<QByteArray>(*prices))
            throw NotPlain{};
        v.additionalPriceJson = prices && std::holds_alternative<QString>(*prices) ? std::get<QString>(*prices)
                                                                                   : QStringLiteral("{}");
        v.wantToManageStock = plainFlag(c(VManage), false);
        // An unknown stock reads as 0 here, although the column itself keeps NULL.
        v.currentStockCount = c(VStock) ? plainNumber(c(VStock)) : 0.0;
        return v;
    }

    // The variant's add-ons: its embedded copies, else its links to the store's add-on masters. A link
    // without its master leaves the record to the JSON reading, which looks the add-on up elsewhere.
    QList<AddOn> variantAddons(const db::SqlValue *embedded, qint64 localId)
    {
        Json addons = Json::array();
        if (const std::optional<QString> text = plainText(embedded); text && !text->trimmed().isEmpty()) {
            const Json list = json::parse(*text);
            if (list.is_array())
                for (const Json &e : list)
                    if (e.is_object())
                        addons.push_back(AddOn::fromJson(e).toJson());
        }
        if (addons.empty()) {
            bool missing = false;
            try {
                // Without the page's links there is nothing to look in, and an empty result would
                // wrongly say that the variant has no add-ons.
                if (!m_ctx.linksRead)
                    throw NotPlain{};
                if (m_ctx.linksFailed)
                    throw std::runtime_error("add-on links unreadable");
                for (qint64 id : m_ctx.variantLinks.value(localId)) {
                    if (auto master = selectOne(m_ctx.db, "SELECT * FROM addons WHERE server_id = ?", {id}))
                        addons.push_back(addonJsonFromRow(*master));
                    else
                        missing = true;
                }
            } catch (const NotPlain &) {
                throw;
            } catch (const std::exception &) {
                addons = Json::array();
            }
            // Thrown after the loop and outside the try block, so it leaves the function and sends
            // the product to the JSON route, where missing add-ons can be looked up.
            if (missing)
                throw NotPlain{};
        }
        QList<AddOn> out;
        for (const Json &a : addons)
            out.append(AddOn::fromJson(a));
        return out;
    }

    ReadContext &m_ctx;
    const QHash<qint64, Json> &m_categoryJson;
    QHash<qint64, std::optional<ProductCategory>> m_categories;
    QSet<qint64> m_badCategories;
    QHash<QString, std::pair<std::optional<QString>, std::optional<QString>>> m_unitExtras;
    QHash<QString, std::optional<UnitModel>> m_unitModels;
    ColumnPositions m_p{"server_id", "name", "description", "product_image", "status", "product_category_id", "price",
                        "mrp", "purchase_price", "unit", "have_variant", "store_id", "created_at", "updated_at",
                        "deleted_at", "barcode", "hsn_code", "tax_rate", "tax_rate_id", "unit_id", "unit_name",
                        "want_to_manage_stock", "is_product_wise_stock", "is_out_of_stock", "is_favorite",
                        "current_stock_count", "additional_price", "can_overall_discount_apply",
                        "hide_from_main_menu", "is_include_tax", "tags_json", "is_perishable", "shelf_life",
                        "low_stock_alert_qty", "requires_serial_number", "allow_batch_selection",
                        "batch_tracking_enabled", "warranty_period_months", "warranty_type", "track_imei",
                        "track_mac_address", "serial_number_format"};
    ColumnPositions m_v{"id", "server_id", "name", "description", "product_id", "price", "mrp", "purchase_price",
                        "barcode", "unit", "unit_id", "status", "want_to_manage_stock", "current_stock_count",
                        "additional_price", "addons_json", "created_at", "updated_at", "deleted_at",
                        "unit_model_json"};
};

// Fills the placeholders of add-ons whose master row is missing: from the loaded add-on list, else
// an "Unknown Addon".
QCoro::Task<> resolveMissing(Json &product)
{
    // Works on the "_missing" lists that the page reader leaves in a variant. They must be gone
    // before the product is built, so each is erased once its add-ons are added. The pointers stay
    // valid across the pause below because no variant is added or removed in between.
    QList<Json *> pending;
    if (product.contains("variants"))
        for (Json &var : product["variants"])
            if (var.contains("_missing"))
                pending.append(&var);
    if (pending.isEmpty())
        co_return;
    // The full add-on list is fetched once for the product, and only if something is missing. With
    // no hook set, or when the fetch fails, it stays empty and each missing add-on becomes the
    // placeholder.
    QList<Json> all;
    if (LocalProductRepository::hooks().allAddOns) {
        try {
            all = co_await LocalProductRepository::hooks().allAddOns();
        } catch (const std::exception &) {
        }
    }
    for (Json *var : pending) {
        for (const Json &idJson : (*var)["_missing"]) {
            const qint64 id = idJson.get<qint64>();
            Json found;
            for (const Json &a : all)
                if (a.is_object() && a.contains("id") && a["id"].is_number_integer() && a["id"].get<qint64>() == id) {
                    found = AddOn::fromJson(a).toJson();
                    break;
                }
            (*var)["addons"].push_back(found.is_null() ? unknownAddon(id) : found);
        }
        var->erase("_missing");
    }
}

} // namespace

// Builds the records of one page in the order of its rows. Each record holds either a finished
// product or a JSON object for the caller to finish. The work runs without a pause from start to
// end, so the read transaction is not left open while other tasks run.
std::vector<LocalProductRepository::PageRecord> LocalProductRepository::pageRecords(const std::vector<ResultRow> &rows)
{
    std::vector<PageRecord> out;
    if (rows.empty())
        return out;
    // One read of the file for the whole page, not a lock taken and let go per statement.
    db::Transaction reading(m_db.connection());
    // Two lists parallel to the rows, since the children use different keys: variants refer to the
    // server id, images and add-on links to the local one.
    QList<qint64> serverIds, localIds;
    for (const auto &r : rows) {
        serverIds.append(r.toInt(QStringLiteral("server_id")));
        localIds.append(r.toInt(QStringLiteral("id")));
    }
    // Children of the whole page, one statement each; soft-deleted variants are not for sale.
    QHash<qint64, std::vector<ResultRow>> variants, images;
    {
        for (auto &r : select(m_db, "SELECT * FROM product_variants WHERE deleted_at IS NULL AND product_id IN "
                                    "(SELECT value FROM json_each(?)) ORDER BY name ASC",
                              {idArray(serverIds)}))
            variants[r.toInt(QStringLiteral("product_id"))].push_back(std::move(r));
        for (auto &r : select(m_db, "SELECT * FROM product_images WHERE product_id IN (SELECT value FROM json_each(?)) "
                                    "ORDER BY display_order ASC",
                              {idArray(localIds)}))
            images[r.toInt(QStringLiteral("product_id"))].push_back(std::move(r));
    }
    // Product-level add-ons of the whole page, in link order.
    QHash<qint64, Json> productAddons;
    {
        // The link's product id gets a name of its own, so it cannot be confused with a column of
        // the add-on row selected beside it.
        for (const auto &r : select(m_db, "SELECT pa.product_id AS link_product_id, a.* FROM addons a INNER JOIN "
                                          "product_addons pa ON pa.addon_id = a.server_id WHERE pa.variant_id IS NULL "
                                          "AND pa.product_id IN (SELECT value FROM json_each(?)) ORDER BY pa.id",
                                    {idArray(localIds)})) {
            Json &list = productAddons[r.toInt(QStringLiteral("link_product_id"))];
            // A key seen for the first time starts as JSON null and has to be made an array before
            // anything is appended.
            if (list.is_null())
                list = Json::array();
            list.push_back(addonJsonFromRow(r));
        }
    }
    // Each distinct category once.
    QList<qint64> categoryIds;
    for (const auto &r : rows) {
        const auto c = r.optInt(QStringLiteral("product_category_id"));
        // Ids of 0 or below mean no category and are not looked up.
        if (c && *c > 0 && !categoryIds.contains(*c))
            categoryIds.append(*c);
    }
    QHash<qint64, Json> categories;
    if (rows.size() > 1)
        qInfo().noquote() << QStringLiteral("🔍 [Category Batch Load] Loading %1 unique categories for %2 products")
                                 .arg(categoryIds.size())
                                 .arg(rows.size());
    // One statement for the page's categories (server_id is unique); each alone only when that fails.
    bool batched = false;
    if (!categoryIds.isEmpty()) {
        try {
            for (const auto &c : select(m_db, "SELECT * FROM product_categories WHERE server_id IN "
                                              "(SELECT value FROM json_each(?))",
                                        {idArray(categoryIds)}))
                categories.insert(c.toInt(QStringLiteral("server_id")), LocalCategoryRepository::categoryJson(c));
            batched = true;
        } catch (const std::exception &) {
            // Forgets what a broken-off read had delivered, so the loop below starts again with
            // each category on its own and one bad row costs just its own category.
            categories.clear();
        }
    }
    for (qint64 id : categoryIds) {
        // After a good bulk read this loop only reports the ids that were not found; it loads
        // nothing.
        if (batched) {
            if (!categories.contains(id))
                qInfo().noquote() << QStringLiteral("⚠️ [Category Batch Load] Category with ID %1 not found in database").arg(id);
            continue;
        }
        try {
            if (auto c = selectOne(m_db, "SELECT * FROM product_categories WHERE server_id = ?", {id}))
                categories.insert(id, LocalCategoryRepository::categoryJson(*c));
            else
                qInfo().noquote() << QStringLiteral("⚠️ [Category Batch Load] Category with ID %1 not found in database").arg(id);
        } catch (const std::exception &e) {
            qInfo().noquote() << QStringLiteral("⚠️ [Category Batch Load] Error loading product category %1: %2")
                                     .arg(id)
                                     .arg(QString::fromUtf8(e.what()));
        }
    }
    if (rows.size() > 1)
        qInfo().noquote() << QStringLiteral("✅ [Category Batch Load] Successfully loaded %1/%2 categories")
                                 .arg(categories.size())
                                 .arg(categoryIds.size());

    ReadContext ctx(m_db);
    {
        QList<qint64> variantIds;
        // Collects the local ids of all variants on the page, as the links are keyed on them. With
        // no variants the read is left out, and no variant reader will ask for it.
        for (const auto &list : std::as_const(variants))
            for (const ResultRow &vr : list)
                variantIds.append(vr.toInt(QStringLiteral("id")));
        if (!variantIds.isEmpty())
            ctx.readVariantLinks(variantIds);
    }
    DirectReader direct(ctx, categories);
    const bool throughJson = readsThroughJson();
    out.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const ResultRow &r = rows[i];
        const auto vit = variants.constFind(serverIds[qsizetype(i)]);
        const auto iit = images.constFind(localIds[qsizetype(i)]);
        const auto ait = productAddons.find(localIds[qsizetype(i)]);
        if (!throughJson) {
            // Whatever the direct reading raises ends here and the same row is read again as JSON,
            // so a single odd value slows one product down and does not fail the page. The child
            // lists are passed as const pointers, so the second attempt finds them complete.
            try {
                PageRecord rec;
                rec.product = direct.product(r, vit != variants.constEnd() ? &*vit : nullptr,
                                             iit != images.constEnd() ? &*iit : nullptr,
                                             ait != productAddons.end() ? &*ait : nullptr);
                if (ait != productAddons.end())
                    productAddons.erase(ait);
                out.push_back(std::move(rec));
                continue;
            } catch (...) {
                // read through the JSON form below
            }
        }
        Json j = productJsonFromRow(r);
        if (auto unit = ctx.unitDetail(r))
            j["unitDetail"] = *unit;
        if (vit != variants.constEnd() && !vit->empty()) {
            Json list = Json::array();
            for (const ResultRow &vr : *vit) {
                QList<qint64> missing;
                Json vj = ctx.variantJson(vr, missing);
                // The ids travel inside the variant's JSON, because looking the add-ons up may
                // have to wait for a hook and this function does not suspend.
                if (!missing.isEmpty()) {
                    Json ids = Json::array();
                    for (qint64 id : missing)
                        ids.push_back(id);
                    vj["_missing"] = ids;
                }
                list.push_back(std::move(vj));
            }
            j["variants"] = std::move(list);
        }
        if (iit != images.constEnd() && !iit->empty()) {
            Json gallery = Json::array();
            for (const ResultRow &ir : *iit) {
                AdditionalProductImage img;
                img.imageUrl = ir.optText(QStringLiteral("image_url"));
                gallery.push_back(img.toJson());
            }
            j["gallery"] = std::move(gallery);
        }
        if (ait != productAddons.end() && !ait->empty())
            j["addons"] = std::move(*ait);
        const auto c = r.optInt(QStringLiteral("product_category_id"));
        if (c && categories.contains(*c))
            j["productCategory"] = categories.value(*c);
        PageRecord rec;
        rec.json = std::move(j);
        out.push_back(std::move(rec));
    }
    // Ends the read once the records no longer need the database; an early exit by exception
    // leaves without reaching it.
    reading.commit();
    return out;
}

// The rows are a reference used across pauses, so the caller must keep them until the task is
// done. The products come back in the order of the rows.
QCoro::Task<QList<Product>> LocalProductRepository::convertRows(const std::vector<ResultRow> &rows)
{
    // The children are read with the page's ids as bound values: a large store goes in slices, within
    // the connection's limit of bound values per statement (32,766: a store of 50,000 products).
    const int limit = sqlite3_limit(m_db.connection().handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    // A few bound values are held back and the slice is capped at 5,000. A limit of 32,766 gives
    // 5,000; a limit of 999 gives 991.
    const size_t kSlice = size_t(std::clamp(limit - 8, 1, 5000));
    QList<Product> out;
    out.reserve(qsizetype(rows.size()));
    // A result that fits in one slice is passed on as it is; only larger ones are copied piece by
    // piece.
    const bool whole = rows.size() <= kSlice;
    // The lower bound of 1 gives an empty result one round, in which the page reader returns no
    // records.
    for (size_t from = 0; from < std::max<size_t>(rows.size(), 1); from += kSlice) {
        std::vector<PageRecord> records =
            whole ? pageRecords(rows)
                  : pageRecords(std::vector<ResultRow>(rows.begin() + qsizetype(from),
                                                       rows.begin() + qsizetype(std::min(rows.size(), from + kSlice))));
        for (PageRecord &rec : records) {
            if (rec.product) {
                out.append(std::move(*rec.product));
                continue;
            }
            // Pauses only for records on the JSON route. The page's read transaction is over by
            // now, so waiting here holds no lock on the store.
            co_await resolveMissing(rec.json);
            out.append(Product::fromJson(rec.json));
        }
    }
    co_return out;
}

// Writes log lines and changes nothing. The extra query for the category is the price of that,
// which is why it is done for single products and not for pages.
void LocalProductRepository::logCategory(const ResultRow &row)
{
    const qint64 serverId = row.toInt(QStringLiteral("server_id"));
    const auto c = row.optInt(QStringLiteral("product_category_id"));
    if (!c || *c < 1)
        qInfo().noquote() << QStringLiteral("ℹ️ [Category Load] Product %1 (%2) has no category (productCategoryId: %3)")
                                 .arg(serverId)
                                 .arg(row.toText(QStringLiteral("name")), c ? QString::number(*c) : QStringLiteral("null"));
    else if (!selectOne(m_db, "SELECT 1 AS x FROM product_categories WHERE server_id = ?", {*c}))
        qInfo().noquote() << QStringLiteral("⚠️ [Category Load] Category with ID %1 not found in database for product %2 (%3)")
                                 .arg(*c)
                                 .arg(serverId)
                                 .arg(row.toText(QStringLiteral("name")));
    qInfo().noquote() << "Tags are " + row.toText(QStringLiteral("tags_json"));
}

QCoro::Task<Product> LocalProductRepository::convertRow(const ResultRow &row)
{
    logCategory(row);
    // The copy lives in this task's own frame and so stays alive while the conversion is awaited.
    // One row gives exactly one product, so front() has something to return.
    std::vector<ResultRow> one{row};
    auto list = co_await convertRows(one);
    co_return list.front();
}

QCoro::Task<std::optional<Product>> LocalProductRepository::getProductByServerId(qint64 serverId)
{
    const Params params{serverId};
    // Soft-deleted products are found as well, as the query does not look at deleted_at. Their
    // variants, by contrast, are filtered by the page reader.
    const std::optional<ResultRow> row = selectOne(m_db, "SELECT * FROM products WHERE server_id = ?", params);
    if (!row)
        co_return std::nullopt;
    co_return co_await convertRow(*row);
}

QCoro::Task<QList<Product>> LocalProductRepository::getProductsByCategory(qint64 categoryId, int page, int pageSize,
                                                                          std::optional<qint64> priceCategoryId,
                                                                          const QString &storeId)
{
    // Pages count from 1: page 3 with 20 per page skips 40 rows. Page 0 or below is treated as the
    // first.
    const std::vector<ResultRow> rows = ProductDao(m_db).getProductsByCategoryRows(
        categoryId, pageSize, pageSize * std::max(0, page - 1), priceCategoryId, storeId);
    co_return co_await convertRows(rows);
}

QCoro::Task<QList<Product>> LocalProductRepository::searchProducts(std::optional<qint64> categoryId,
                                                                   const QString &query, const QString &storeId)
{
    const std::vector<ResultRow> rows = ProductDao(m_db).searchProductsRows(categoryId, query, storeId);
    co_return co_await convertRows(rows);
}

QCoro::Task<QList<Product>> LocalProductRepository::searchProductsByBarcode(std::optional<qint64> categoryId,
                                                                            const QString &code,
                                                                            const QString &storeId)
{
    ProductDao dao(m_db);
    std::vector<ResultRow> rows = dao.searchProductsRows(categoryId, code, storeId);
    // A product can be found both by its own fields and through a variant's barcode; the set keeps
    // it from being listed twice. The direct hits stay in front.
    QSet<qint64> seen;
    for (const ResultRow &r : rows)
        seen.insert(r.toInt(QStringLiteral("server_id")));
    for (ResultRow &r : dao.variantBarcodeRows(categoryId, code, storeId))
        if (!seen.contains(r.toInt(QStringLiteral("server_id"))))
            rows.push_back(std::move(r));
    QList<Product> products = co_await convertRows(rows);
    // Notes on the product which variant the code belongs to, so the caller can pick it at once.
    // The code must match as a whole, letter case aside, and the first such variant is taken.
    // Products without one keep the field unset.
    for (Product &p : products)
        for (const Variants &v : p.variantsValue())
            if (v.barcode && v.barcode->compare(code, Qt::CaseInsensitive) == 0 && v.deletedAt.is_null()) {
                p.searchProductVariant = v;
                break;
            }
    co_return products;
}

QCoro::Task<QList<Product>> LocalProductRepository::getAllProducts(const QString &storeId)
{
    const Params params{storeId};
    // Unlimited and including soft-deleted rows; the conversion splits a large result into slices
    // itself.
    const std::vector<ResultRow> rows = select(m_db, "SELECT * FROM products WHERE store_id = ?", params);
    co_return co_await convertRows(rows);
}

QCoro::Task<QList<Product>> LocalProductRepository::getProductsByServerIds(const QList<qint64> &serverIds)
{
    if (serverIds.isEmpty())
        co_return QList<Product>{};
    // The result follows the database's order, not that of the ids given. Unknown ids are missing
    // from it and an id given twice yields one product.
    const std::vector<ResultRow> rows =
        select(m_db, "SELECT * FROM products WHERE server_id IN (SELECT value FROM json_each(?))", {idArray(serverIds)});
    co_return co_await convertRows(rows);
}

qint64 LocalProductRepository::getProductCount(std::optional<qint64> categoryId, std::optional<qint64> priceCategoryId,
                                               const QString &storeId)
{
    return ProductDao(m_db).getProductCount(categoryId, priceCategoryId, storeId);
}

// ---- stock, status, deletion --------------------------------------------------------------------

QCoro::Task<std::optional<double>> LocalProductRepository::getStockFromDb(qint64 productId,
                                                                          std::optional<qint64> variantId)
{
    auto product = co_await getProductByServerId(productId);
    if (!product)
        co_return std::nullopt;
    // Stock is kept either on the product or on its variants, and the product's flag says which.
    // With product-wise stock the variant id is ignored and the product's count is returned. A
    // variant that is not found gives no value, which differs from a stock of 0.
    if (!product->isProductWiseStockValue() && variantId) {
        for (const Variants &v : product->variantsValue())
            if (v.id == variantId)
                co_return v.currentStockCountValue();
        co_return std::nullopt;
    }
    co_return product->currentStockCountValue();
}

// Writes the new figures, not differences, in one transaction. An entry with a variant id updates
// the variant even if it names a product too.
void LocalProductRepository::updateStockBatch(const QList<StockUpdate> &updates)
{
    Tx tx(m_db);
    Prepared variant(m_db, "UPDATE product_variants SET current_stock_count = ? WHERE server_id = ?");
    Prepared product(m_db, "UPDATE products SET current_stock_count = ? WHERE server_id = ?");
    Prepared owner(m_db, "SELECT product_id FROM product_variants WHERE server_id = ? AND product_id IS NOT NULL");
    QList<qint64> written;
    const auto note = [&](qint64 id) {
        if (!written.contains(id))
            written << id;
    };
    for (const StockUpdate &u : updates) {
        if (u.variantId) {
            // The number of changed rows decides whether anything is noted. An id that is not
            // stored leaves no trace in the journal or in the announcement.
            if (variant.run({u.newStock, *u.variantId}) > 0) {
                // Recorded so that a replace running at the same time can put this figure back
                // after writing the server's older one.
                localstock::noteVariant(*u.variantId, u.newStock);
                // An entry may name just the variant, while changes are announced per product, so
                // the owner is looked up.
                for (const ResultRow &r : owner.query({*u.variantId}))
                    note(r.toInt(QStringLiteral("product_id")));
            }
        } else if (u.productId && product.run({u.newStock, *u.productId}) > 0) {
            localstock::noteProduct(*u.productId, u.newStock);
            note(*u.productId);
        }
    }
    tx.commit();
    CatalogueChanges::productsChanged(written);
}

// Adds to or takes from the stock of the add-ons in an order line. Without a variant, only add-ons
// linked to the product itself are considered; with one, the variant must exist, but its links are
// not checked. Entries that match no add-on, or one that does not manage stock, are passed over.
void LocalProductRepository::updateAddonStockUnified(const QList<Json> &entries, qint64 productId,
                                                     const std::optional<QString> &orderId, const QString &source,
                                                     std::optional<qint64> variantId, bool isRevert)
{
    std::vector<ResultRow> linked;
    if (!variantId) {
        auto product = selectOne(m_db, "SELECT id FROM products WHERE server_id = ?", {productId});
        if (!product)
            return;
        linked = select(m_db,
                        "SELECT a.* FROM addons a INNER JOIN product_addons pa ON pa.addon_id = a.server_id "
                        "WHERE pa.product_id = ? AND pa.variant_id IS NULL",
                        {product->value(QStringLiteral("id"))});
        if (linked.empty())
            return;
    } else if (!selectOne(m_db, "SELECT id FROM product_variants WHERE server_id = ?", {*variantId})) {
        return;
    }
    AddonMasterDao masters(m_db);
    for (const Json &entry : entries) {
        const Json *idJson = entry.is_object() && entry.contains("id") ? &entry["id"] : nullptr;
        std::optional<ResultRow> addon;
        if (!variantId) {
            if (!idJson || !idJson->is_number_integer())
                continue;
            for (const ResultRow &r : linked)
                if (r.toInt(QStringLiteral("server_id")) == idJson->get<qint64>()) {
                    addon = r;
                    break;
                }
        } else {
            // With a variant an entry without an integer id is an error, while on the product
            // route above it is merely skipped.
            if (!idJson || !idJson->is_number_integer())
                throw std::invalid_argument("add-on stock entry without an integer id");
            addon = selectOne(m_db, "SELECT * FROM addons WHERE server_id = ?", {idJson->get<qint64>()});
        }
        if (!addon || !addon->toBool(QStringLiteral("want_to_manage_stock")))
            continue;
        // No quantity, or a null one, counts as 1; a quantity that is not a whole number is
        // refused.
        qint64 quantity = 1;
        if (entry.contains("selectedQuantity") && !entry["selectedQuantity"].is_null()) {
            if (!entry["selectedQuantity"].is_number_integer())
                throw std::invalid_argument("add-on stock entry with a quantity that is not a whole number");
            quantity = entry["selectedQuantity"].get<qint64>();
        }
        const double previous = addon->optDouble(QStringLiteral("current_stock_count"))
                                    .value_or(addon->optDouble(QStringLiteral("stock_qty")).value_or(0.0));
        // A sale subtracts and a revert adds. The result is held at 0: a stock of 2 with 3 sold
        // gives 0, and the change passed on is then -2, not -3.
        double next = isRevert ? previous + double(quantity) : previous - double(quantity);
        if (next < 0)
            next = 0;
        const qint64 serverId = addon->toInt(QStringLiteral("server_id"));
        masters.updateAddonStock(serverId, next);
        const double change = next - previous;
        const QString action = change > 0 ? QStringLiteral("add") : change < 0 ? QStringLiteral("deduct") : QStringLiteral("update");
        // The stock is already written at this point, so a failing log hook is ignored and the
        // remaining entries are still handled.
        if (hooks().logStockChange) {
            try {
                hooks().logStockChange(action, QString::number(serverId), addon->toText(QStringLiteral("name")),
                                       QStringLiteral("addon"), source, next, previous, change, orderId);
            } catch (const std::exception &) {
            }
        }
    }
}

void LocalProductRepository::updateVariantStock(qint64 variantId, double stock)
{
    VariantDao(m_db).updateVariantStock(variantId, stock);
}

void LocalProductRepository::updateProductStockStatus(qint64 productId, bool isOutOfStock)
{
    ProductDao(m_db).updateProductStockStatus(productId, isOutOfStock);
}

void LocalProductRepository::updateProductFavorite(qint64 productId, bool isFavorite)
{
    ProductDao(m_db).updateProductFavorite(productId, isFavorite);
}

// The DAO deletes by local id, so the row is looked up first. The change is announced even when no
// row was found.
void LocalProductRepository::softDeleteProductByServerId(qint64 productId)
{
    auto row = selectOne(m_db, "SELECT id FROM products WHERE server_id = ?", {productId});
    if (row)
        ProductDao(m_db).deleteProduct(row->toInt(QStringLiteral("id")));
    CatalogueChanges::productsChanged({productId});
}

// Removes the product and its children for good. Links and prices are removed variant by variant
// before the variants themselves, whose rows supply the ids. Links and images use the product's
// local id, while variants and prices use its server id, so the two must not be mixed up.
void LocalProductRepository::deleteProductByServerId(qint64 productId)
{
    Tx tx(m_db);
    auto row = selectOne(m_db, "SELECT id FROM products WHERE server_id = ?", {productId});
    // An unknown product leaves here with nothing written and nothing announced.
    if (!row)
        return;
    const qint64 localId = row->toInt(QStringLiteral("id"));
    const auto variants = select(m_db, "SELECT id, server_id FROM product_variants WHERE product_id = ?", {productId});
    for (const auto &v : variants)
        exec(m_db, "DELETE FROM product_addons WHERE variant_id = ?", {v.value(QStringLiteral("id"))});
    exec(m_db, "DELETE FROM product_addons WHERE product_id = ?", {localId});
    for (const auto &v : variants)
        if (!v.isNull(QStringLiteral("server_id")))
            exec(m_db, "DELETE FROM price_category_prices WHERE variant_server_id = ?", {v.value(QStringLiteral("server_id"))});
    exec(m_db, "DELETE FROM price_category_prices WHERE product_server_id = ? AND variant_server_id IS NULL", {productId});
    exec(m_db, "DELETE FROM product_images WHERE product_id = ?", {localId});
    exec(m_db, "DELETE FROM product_variants WHERE product_id = ?", {productId});
    exec(m_db, "DELETE FROM products WHERE server_id = ?", {productId});
    tx.commit();
    CatalogueChanges::productsChanged({productId});
}

// Prints the add-ons linked to a product or variant and changes nothing. For a product without
// variants its own links are shown and the variant id is ignored.
void LocalProductRepository::printAddOns(qint64 productId, std::optional<qint64> variantId)
{
    qInfo().noquote() << QStringLiteral("🔍 [ADDON DEBUG] Input → productServerId=%1, variantServerId=%2")
                             .arg(productId)
                             .arg(variantId ? QString::number(*variantId) : QStringLiteral("null"));
    auto row = selectOne(m_db, "SELECT id, have_variant FROM products WHERE server_id = ?", {productId});
    if (!row) {
        qInfo().noquote() << "❌ Product not found in local DB";
        return;
    }
    const qint64 localId = row->toInt(QStringLiteral("id"));
    const bool haveVariant = row->toBool(QStringLiteral("have_variant"));
    qInfo().noquote() << QStringLiteral("✅ DB Product → localId=%1, haveVariant=%2").arg(localId).arg(haveVariant ? "true" : "false");
    auto line = [](const ResultRow &a) {
        const auto stock = a.optDouble(QStringLiteral("current_stock_count"));
        // Shows current_stock_count and, when that is NULL, stock_qty instead, the same preference
        // the stock update uses.
        return QStringLiteral("• ID=%1 | Name=%2 | Price=%3 | Stock=%4")
            .arg(a.toInt(QStringLiteral("server_id")))
            .arg(a.toText(QStringLiteral("name")))
            .arg(a.toDouble(QStringLiteral("price")))
            .arg(stock ? *stock : a.toDouble(QStringLiteral("stock_qty")));
    };
    if (!haveVariant) {
        for (const auto &a : select(m_db,
                                    "SELECT a.* FROM addons a INNER JOIN product_addons pa ON pa.addon_id = a.server_id "
                                    "WHERE pa.product_id = ? AND pa.variant_id IS NULL",
                                    {localId}))
            qInfo().noquote() << line(a) + QStringLiteral(" | ManageStock=%1").arg(a.toBool(QStringLiteral("want_to_manage_stock")) ? "true" : "false");
        return;
    }
    // The same add-on may be linked to several variants of a product, so DISTINCT lists it once.
    // Either text takes a single value: the variant's server id, or the product's when no variant
    // is given.
    const char *sql = variantId ? "SELECT DISTINCT a.* FROM addons a INNER JOIN product_addons pa ON pa.addon_id = a.server_id "
                                  "INNER JOIN product_variants v ON v.id = pa.variant_id WHERE v.server_id = ?"
                                : "SELECT DISTINCT a.* FROM addons a INNER JOIN product_addons pa ON pa.addon_id = a.server_id "
                                  "INNER JOIN product_variants v ON v.id = pa.variant_id WHERE v.product_id = ?";
    const auto rows = select(m_db, sql, {variantId ? *variantId : productId});
    for (const auto &a : rows)
        qInfo().noquote() << line(a);
    if (!variantId)
        qInfo().noquote() << QStringLiteral("Total: %1").arg(rows.size());
}

void LocalProductRepository::printStoredRow(qint64 productId)
{
    if (auto row = selectOne(m_db, "SELECT * FROM products WHERE server_id = ?", {productId}))
        qInfo().noquote() << "Db prouct " + json::dumpText(productJsonFromRow(*row));
}

QCoro::Task<std::optional<Product>> LocalProductRepository::getProductPrintByServerId(qint64 productId)
{
    // Logs the stored row first, so the log shows the raw values next to whatever the conversion
    // then makes of them. An unknown id logs nothing and gives no product.
    printStoredRow(productId);
    co_return co_await getProductByServerId(productId);
}
