#pragma once
// The readers of a product's stored rows, shared by the page reader (LocalProductRepositoryReading.cpp) and
// the whole-list reader (LocalProductRepositoryListReading.cpp): a row's values as JSON, the reads one
// conversion shares (units, a variant's JSON form, its add-on links), the direct reader that builds the
// records straight from the rows, and the categories of a page.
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
#include "core/FieldTable.h"
#include "core/JsonReader.h"
#include "core/TextCache.h"

#include <sqlite3.h>
#include <QDebug>
#include <algorithm>
#include <QElapsedTimer>
#include <QHash>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSet>
#include <QFuture>
#include <QPromise>
#include <QThread>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include "catalog/LocalProductIds.h"

#include <unordered_map>

namespace localproducts::rows {

using namespace dao;

// A stored value as JSON (NULL as null).
// A column's value as JSON; numbers and text straight from the row (no QString name or QVariant per
// column), anything else through its variant.
inline Json jv(const ResultRow &r, const char *column)
{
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
inline Json jbool(const ResultRow &r, const char *column)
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
    Fields() : m_json(Json::object()), m_items(m_json.get_ref<Json::object_t &>()) { m_items.reserve(48); }
    Fields(const Fields &) = delete;
    Fields &operator=(const Fields &) = delete;
    void put(const char *key, Json value)
    {
        if (!value.is_null())
            m_items.emplace_back(key, std::move(value));
    }
    Json take() { return std::move(m_json); }

private:
    Json m_json;
    Json::object_t::Container &m_items;
};

// The JSON form of an add-on master row (selected quantity 1).
inline Json addonJsonFromRow(const ResultRow &r)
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
    a.stockQty = stockQty ? stockQty : current;
    a.currentStockCount = current ? *current : stockQty.value_or(0.0);
    a.lowStockAlertQty = r.optDouble(QStringLiteral("low_stock_alert_qty"));
    a.hsnCode = r.optText(QStringLiteral("hsn_code"));
    if (auto text = r.optText(QStringLiteral("additional_price_category")); text && !text->isEmpty()) {
        Json decoded = json::parse(*text);
        a.additionalPriceCategory = decoded.is_discarded() ? Json(json::ss(*text)) : decoded;
    }
    a.selectedQuantity = 1;
    return a.toJson();
}

// Reads shared by one conversion call (a product or a page).
struct ReadContext
{
    explicit ReadContext(AppDatabase &db) : db(db) {}
    AppDatabase &db;
    QHash<QString, std::vector<ResultRow>> unitsByStore;
    QList<qint64> missingAddonIds;
    // The add-on links of a page's variants, read in one statement a slice (linksRead) instead of one
    // per variant.
    QHash<qint64, QList<qint64>> variantLinks;
    bool linksRead = false;
    bool linksFailed = false;

    void readVariantLinks(const QList<qint64> &variantIds)
    {
        linksRead = true;
        try {
            // A long list (a whole catalogue) reads every variant link of the file at once: the same lists for
            // its variants (the others are never looked up) without a table of the ids to match.
            constexpr qsizetype kWholeFile = 1000;
            const std::vector<ResultRow> links =
                variantIds.size() >= kWholeFile
                    ? select(db, "SELECT variant_id, addon_id FROM product_addons WHERE variant_id IS NOT NULL ORDER BY id")
                    : select(db, "SELECT variant_id, addon_id FROM product_addons WHERE variant_id IN "
                                 "(SELECT value FROM json_each(?)) ORDER BY id",
                             {idArray(variantIds)});
            for (const auto &link : links)
                variantLinks[link.toInt(QStringLiteral("variant_id"))].append(link.toInt(QStringLiteral("addon_id")));
        } catch (const std::exception &) {
            linksFailed = true;
        }
    }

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
using NotPlain = fieldtable::NotPlain;
using fieldtable::Kind;

// A kept result row as a field table's source.
struct ValuesSource
{
    const db::ResultRow &r;
    Kind kind(int i) const
    {
        switch (r.at(i).index()) {
        case 0: return Kind::Null;
        case 1: return Kind::Integer;
        case 2: return Kind::Real;
        case 3: return Kind::Text;
        default: return Kind::Blob;
        }
    }
    qint64 integer(int i) const { return std::get<qint64>(r.at(i)); }
    double real(int i) const { return std::get<double>(r.at(i)); }
    QString text(int i) const { return std::get<QString>(r.at(i)); }
};

// The current row of a statement as a field table's source: values straight from SQLite, short texts
// through the run's cache (a catalogue's rows repeat the same few).
struct StatementSource
{
    const db::Statement &st;
    TextCache &texts;
    Kind kind(int i) const
    {
        switch (st.type(i)) {
        case SQLITE_INTEGER: return Kind::Integer;
        case SQLITE_FLOAT: return Kind::Real;
        case SQLITE_TEXT: return Kind::Text;
        case SQLITE_BLOB: return Kind::Blob;
        default: return Kind::Null;
        }
    }
    qint64 integer(int i) const { return st.int64(i); }
    double real(int i) const { return st.real(i); }
    QString text(int i) const
    {
        const QByteArrayView bytes = st.utf8(i);
        return bytes.isNull() ? QString() : texts.text(bytes.data(), bytes.size());
    }
};

// Positions of named result columns, resolved once for the rows of one query (they share one name list).
class ColumnPositions
{
public:
    explicit ColumnPositions(std::vector<const char *> names) : m_names(std::move(names)), m_pos(m_names.size(), -1) {}
    const std::vector<const char *> &names() const { return m_names; }
    const std::vector<int> &of(const db::ResultRow &r)
    {
        const QString *key = r.size() > 0 ? &r.name(0) : nullptr;
        if (key == m_key && m_resolved)
            return m_pos;
        m_key = key;
        m_resolved = true;
        for (size_t k = 0; k < m_names.size(); ++k) {
            m_pos[k] = -1;
            for (int i = 0; i < r.size(); ++i)
                if (r.name(i) == QLatin1String(m_names[k])) {
                    m_pos[k] = i;
                    break;
                }
        }
        return m_pos;
    }
    // The positions in a statement's result columns (resolved once per statement run).
    std::vector<int> of(const db::Statement &st) const
    {
        std::vector<int> pos(m_names.size(), -1);
        const int n = st.columnCount();
        for (size_t k = 0; k < m_names.size(); ++k)
            for (int i = 0; i < n; ++i)
                if (st.columnName(i) == QLatin1String(m_names[k])) {
                    pos[k] = i;
                    break;
                }
        return pos;
    }

private:
    std::vector<const char *> m_names;
    std::vector<int> m_pos;
    const QString *m_key = nullptr;
    bool m_resolved = false;
};

// Typed values of the named columns of one row, by the readers' rules for the usual kinds (NULL or a
// missing column is absent; another kind raises NotPlain).
template <class S> struct Cols
{
    const S &s;
    const std::vector<int> &pos;
    Kind kind(int k) const { return pos[size_t(k)] < 0 ? Kind::Null : s.kind(pos[size_t(k)]); }
    bool has(int k) const { return kind(k) != Kind::Null; }
    std::optional<QString> text(int k) const
    {
        switch (kind(k)) {
        case Kind::Null: return std::nullopt;
        case Kind::Text: return s.text(pos[size_t(k)]);
        default: throw NotPlain{};
        }
    }
    std::optional<double> number(int k) const
    {
        switch (kind(k)) {
        case Kind::Null: return std::nullopt;
        case Kind::Integer: return double(s.integer(pos[size_t(k)]));
        case Kind::Real: return s.real(pos[size_t(k)]);
        default: throw NotPlain{};
        }
    }
    std::optional<qint64> integer(int k) const
    {
        switch (kind(k)) {
        case Kind::Null: return std::nullopt;
        case Kind::Integer: return s.integer(pos[size_t(k)]);
        default: throw NotPlain{};
        }
    }
    bool flag(int k, bool def) const
    {
        switch (kind(k)) {
        case Kind::Null: return def;
        case Kind::Integer: return s.integer(pos[size_t(k)]) != 0;
        default: throw NotPlain{};
        }
    }
    Json raw(int k) const
    {
        switch (kind(k)) {
        case Kind::Null: return nullptr;
        case Kind::Integer: return s.integer(pos[size_t(k)]);
        case Kind::Real: return s.real(pos[size_t(k)]);
        case Kind::Text: return json::ss(s.text(pos[size_t(k)]));
        default: throw NotPlain{};
        }
    }
    // A unit factor as the unit reader takes it from a number: non-finite reads as 0.
    double unitFactor(int k) const
    {
        const auto n = number(k);
        return n && std::isfinite(*n) ? *n : 0.0;
    }
};

// The columns of a product row the direct reading takes: the record's field table, then these.
enum ProductExtra { PUnitName, PAdditional, PTags, PUnit, PLocalId, PExtraCount };
inline std::vector<const char *> productColumns()
{
    std::vector<const char *> names = fieldtable::columnNames(Product::fields());
    for (const char *c : {"unit_name", "additional_price", "tags_json", "unit", "id"})
        names.push_back(c);
    return names;
}
inline int productExtra(ProductExtra e)
{
    return int(Product::fields().size()) + int(e);
}

// A variant row read before its add-ons: the record, its local id and its stored add-on list.
// SQLite's ascending order of a text column (BINARY: its UTF-8 bytes; NULL first), from the UTF-16
// text: the code points' order.
inline bool sqliteNameBefore(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (!a || !b)
        return !a && b;
    const auto point = [](char16_t c) -> int { return c >= 0xE000 ? c - 0x800 : c >= 0xD800 ? c + 0x2000 : c; };
    const qsizetype n = std::min(a->size(), b->size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a->at(i).unicode(), y = b->at(i).unicode();
        if (x != y)
            return point(x) < point(y);
    }
    return a->size() < b->size();
}

struct VariantHead
{
    Variants v;
    qint64 localId = 0;
    qint64 productId = 0;
    std::optional<QString> addonsText;
};

// Records built straight from the rows of a page, by the same rules as their JSON form's reader.
class DirectReader
{
public:
    DirectReader(ReadContext &ctx, const QHash<qint64, Json> &categories) : m_ctx(ctx), m_categoryJson(categories) {}

    // The product's own row: its field table and the values read beside it.
    template <class S> Product productHead(const S &src, const std::vector<int> &pos)
    {
        Product p;
        readHead(src, pos, p);
        return p;
    }
    // The same into a record made in its place (`p` a new record).
    template <class S> void readHead(const S &src, const std::vector<int> &pos, Product &p)
    {
        p.extraFields.clear();
        fieldtable::readColumns(Product::fields(), pos, src, p);
        const Cols<S> c{src, pos};
        p.additionalPriceJson = productPrices(c.text(productExtra(PAdditional)));
        const std::optional<QString> unitName = c.text(productExtra(PUnitName));
        if (p.unitId && !p.unitId->isEmpty() && unitName && !unitName->isEmpty())
            p.unitModel = unitDetail(*p.unitId, *unitName, p,
                                     c.has(productExtra(PUnit)) ? std::optional<double>(c.unitFactor(productExtra(PUnit)))
                                                                : std::nullopt);
        p.unitName = p.unitModel && p.unitModel->unit_name ? p.unitModel->unit_name : unitName;
        p.tagsString = c.text(productExtra(PTags)).value_or(QString()).trimmed();
    }

    // Its category and children.
    void finish(Product &p, QList<Variants> variants, const std::vector<ResultRow> *images, const Json *addons)
    {
        if (p.productCategoryId && *p.productCategoryId > 0)
            p.productCategory = category(*p.productCategoryId);
        if (addons && addons->is_array() && !addons->empty()) {
            QList<AddOn> list;
            for (const Json &a : *addons)
                list.append(AddOn::fromJson(a));
            p.addons = list;
        }
        p.variants = std::move(variants);
        QList<AdditionalProductImage> gallery;
        QStringList urls;
        if (images)
            for (const ResultRow &ir : *images) {
                AdditionalProductImage img;
                img.imageUrl = ir.optText(QStringLiteral("image_url"));
                if (img.imageUrl && !img.imageUrl->isEmpty())
                    urls.append(*img.imageUrl);
                gallery.append(img);
            }
        p.gallery = gallery;
        p.additionalImageUrls = urls;
    }

    Product product(const ResultRow &row, const std::vector<ResultRow> *variants,
                    const std::vector<ResultRow> *images, const Json *addons)
    {
        const ValuesSource src{row.raw};
        Product p = productHead(src, m_p.of(row.raw));
        QList<Variants> list;
        if (variants) {
            list.reserve(qsizetype(variants->size()));
            for (const ResultRow &vr : *variants) {
                VariantHead h = variantHead(ValuesSource{vr.raw}, m_v.of(vr.raw));
                h.v.addons = variantAddons(h.addonsText, h.localId);
                list.append(std::move(h.v));
            }
        }
        finish(p, std::move(list), images, addons);
        return p;
    }

    template <class S> VariantHead variantHead(const S &src, const std::vector<int> &pos)
    {
        VariantHead h;
        variantKeys(src, pos, h);
        readVariant(src, pos, h.v);
        return h;
    }
    // A variant row's local id, product and stored add-on list (the record left to readVariant).
    template <class S> void variantKeys(const S &src, const std::vector<int> &pos, VariantHead &h)
    {
        const Cols<S> c{src, pos};
        h.localId = c.integer(VId).value_or(0);
        h.productId = c.integer(VProductId).value_or(0);
        h.addonsText = c.text(VAddons);
    }
    // The variant's own values into `v` (a new record), after variantKeys.
    template <class S> void readVariant(const S &src, const std::vector<int> &pos, Variants &v)
    {
        const Cols<S> c{src, pos};
        fieldtable::readColumns(Variants::fields(), pos, src, v);
        v.status = c.text(VStatus);
        if (!c.has(VPurchase))
            v.purchasePrice = v.price;
        if (!c.has(VMrp))
            v.mrp = v.price;
        v.createdAt = c.text(VCreated);
        v.updatedAt = c.text(VUpdated);
        v.deletedAt = c.raw(VDeleted);
        bool haveUnit = false;
        if (const std::optional<QString> text = c.text(VUnitModel); text && !text->isEmpty()) {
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
        if (!haveUnit && v.unitId && !v.unitId->isEmpty()) {
            UnitModel u;
            u.id = *v.unitId;
            u.unit_name = QString();
            if (c.has(VUnit))
                u.unit = c.unitFactor(VUnit);
            u.createdAt = v.createdAt;
            u.updatedAt = v.updatedAt;
            v.unitModel = u;
        }
        const Kind prices = c.kind(VAdditional);
        if (prices == Kind::Blob)
            throw NotPlain{};
        v.additionalPriceJson = prices == Kind::Text ? *c.text(VAdditional) : QStringLiteral("{}");
        v.wantToManageStock = c.flag(VManage, false);
        v.currentStockCount = c.has(VStock) ? c.number(VStock) : 0.0;
    }

    // The columns of a variant row: the record's field table (in its order), then these.
    enum VariantColumn {
        VServerId, VName, VDescription, VProductId, VPrice, VUnit, VBarcode, VUnitId, VMrp, VPurchase, VId, VStatus,
        VManage, VStock, VAdditional, VAddons, VCreated, VUpdated, VDeleted, VUnitModel
    };
    static std::vector<const char *> variantColumns()
    {
        std::vector<const char *> names = fieldtable::columnNames(Variants::fields());
        Q_ASSERT(names.size() == size_t(VId));
        for (const char *c : {"id", "status", "want_to_manage_stock", "current_stock_count", "additional_price",
                              "addons_json", "created_at", "updated_at", "deleted_at", "unit_model_json"})
            names.push_back(c);
        return names;
    }

    ColumnPositions &productPositions() { return m_p; }
    ColumnPositions &variantPositions() { return m_v; }

    // The variant's add-ons: its embedded copies, else its links to the store's add-on masters. A link
    // without its master leaves the record to the JSON reading, which looks the add-on up elsewhere.
    QList<AddOn> variantAddons(const std::optional<QString> &text, qint64 localId)
    {
        // The usual variant: no add-on text and no links (nothing to build).
        if (!text || text->trimmed().isEmpty()) {
            if (!m_ctx.linksRead)
                throw NotPlain{};
            const auto links = m_ctx.variantLinks.constFind(localId);
            if (m_ctx.linksFailed || links == m_ctx.variantLinks.constEnd() || links->isEmpty())
                return {};
        }
        Json addons = Json::array();
        if (text && !text->trimmed().isEmpty()) {
            const Json list = json::parse(*text);
            if (list.is_array())
                for (const Json &e : list)
                    if (e.is_object())
                        addons.push_back(AddOn::fromJson(e).toJson());
        }
        if (addons.empty()) {
            bool missing = false;
            try {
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
            if (missing)
                throw NotPlain{};
        }
        QList<AddOn> out;
        for (const Json &a : addons)
            out.append(AddOn::fromJson(a));
        return out;
    }

private:

    // The price map's text: "{}" unless it is the text of a JSON object.
    static QString productPrices(const std::optional<QString> &text)
    {
        if (!text)
            return QStringLiteral("{}");
        const QString trimmed = text->trimmed();
        if (trimmed.isEmpty() || trimmed == QLatin1String("null"))
            return QStringLiteral("{}");
        if (trimmed == QLatin1String("{}"))
            return *text;
        return objectText(*text) ? *text : QStringLiteral("{}");
    }

    // Whether the text is what json::parse reads as an object, checked without making it.
    static bool objectText(const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        const char *p = utf8.constBegin();
        const char *const e = utf8.constEnd();
        if (e - p >= 3 && uchar(p[0]) == 0xEF && uchar(p[1]) == 0xBB && uchar(p[2]) == 0xBF)
            p += 3;
        while (p != e && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
        return p != e && *p == '{' && json::accepts(utf8.constBegin(), e);
    }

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
    UnitModel unitDetail(const QString &unitId, const QString &unitName, const Product &p, std::optional<double> factor)
    {
        UnitModel u;
        u.id = unitId;
        u.unit_name = unitName;
        const QString storeId = p.storeId.value_or(QString());
        if (const QString t = storeId.trimmed(); !t.isEmpty())
            u.storeId = t;
        if (factor)
            u.unit = *factor;
        u.createdAt = p.createdAt;
        u.updatedAt = p.updatedAt;
        if (!storeId.isEmpty()) {
            auto &byUnit = m_unitExtras[storeId];
            auto it = byUnit.find(unitId);
            if (it == byUnit.end())
                it = byUnit.insert(unitId, unitExtras(storeId, unitId));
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
        if (const auto *i = std::get_if<qint64>(v))
            return QString::number(*i);
        throw NotPlain{};
    }

    std::pair<std::optional<QString>, std::optional<QString>> unitExtras(const QString &storeId, const QString &unitId)
    {
        for (const ResultRow &unit : m_ctx.units(storeId))
            if (unit.toText(QStringLiteral("unit_uuid")) == unitId ||
                QString::number(unit.toInt(QStringLiteral("server_id"))) == unitId)
                return {unitText(unit, "category"), unitText(unit, "base_unit_id")};
        return {};
    }

    ReadContext &m_ctx;
    const QHash<qint64, Json> &m_categoryJson;
    QHash<qint64, std::optional<ProductCategory>> m_categories;
    QSet<qint64> m_badCategories;
    QHash<QString, QHash<QString, std::pair<std::optional<QString>, std::optional<QString>>>> m_unitExtras;
    QHash<QString, std::optional<UnitModel>> m_unitModels;
    ColumnPositions m_p{productColumns()};
    ColumnPositions m_v{variantColumns()};
};

// The JSON forms of the categories of these ids, read in one statement (each alone only when that
// fails); `products` is the page's size for the log.
inline QHash<qint64, Json> categoriesOf(AppDatabase &db, const QList<qint64> &categoryIds, size_t products)
{
    QHash<qint64, Json> categories;
    if (products > 1)
        qInfo().noquote() << QStringLiteral("🔍 [Category Batch Load] Loading %1 unique categories for %2 products")
                                 .arg(categoryIds.size())
                                 .arg(products);
    // One statement for the page's categories (server_id is unique); each alone only when that fails.
    bool batched = false;
    if (!categoryIds.isEmpty()) {
        try {
            for (const auto &c : select(db, "SELECT * FROM product_categories WHERE server_id IN "
                                              "(SELECT value FROM json_each(?))",
                                        {idArray(categoryIds)}))
                categories.insert(c.toInt(QStringLiteral("server_id")), LocalCategoryRepository::categoryJson(c));
            batched = true;
        } catch (const std::exception &) {
            categories.clear();
        }
    }
    for (qint64 id : categoryIds) {
        if (batched) {
            if (!categories.contains(id))
                qInfo().noquote() << QStringLiteral("⚠️ [Category Batch Load] Category with ID %1 not found in database").arg(id);
            continue;
        }
        try {
            if (auto c = selectOne(db, "SELECT * FROM product_categories WHERE server_id = ?", {id}))
                categories.insert(id, LocalCategoryRepository::categoryJson(*c));
            else
                qInfo().noquote() << QStringLiteral("⚠️ [Category Batch Load] Category with ID %1 not found in database").arg(id);
        } catch (const std::exception &e) {
            qInfo().noquote() << QStringLiteral("⚠️ [Category Batch Load] Error loading product category %1: %2")
                                     .arg(id)
                                     .arg(QString::fromUtf8(e.what()));
        }
    }
    if (products > 1)
        qInfo().noquote() << QStringLiteral("✅ [Category Batch Load] Successfully loaded %1/%2 categories")
                                 .arg(categories.size())
                                 .arg(categoryIds.size());

    return categories;
}

} // namespace localproducts::rows
