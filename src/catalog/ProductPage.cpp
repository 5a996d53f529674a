#include "catalog/ProductPage.h"

#include "catalog/CatalogJson.h"
#include "catalog/ProductParts.h"
#include "core/JsonReader.h"
#include "core/NumberText.h"
#include "core/TextCache.h"
#include "ui/Utils.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace productpage {

namespace {

using namespace catalogjson;
using json::detail::Reader;

// The page is not of the usual shape: it is read through the tree.
struct Fallback
{
};

// One member's value as read: a string's bytes where they lie (or its text when it holds escapes), any
// other value as JSON.
struct Value
{
    // Object: read key by key into its own members; Texts: a list read as the texts of its items;
    // Records: a list of objects read key by key into records (the reader's list of them); Known: an object
    // whose text is that of one read before, its record the one made then (`entry` in its key's KnownTexts).
    enum Kind : unsigned char { Missing, Text, Other, Object, Texts, Records, Known };
    Kind kind = Missing;
    bool decoded = false;
    int entry = -1; // a Known object's place among its key's texts
    const char *b = nullptr;
    const char *e = nullptr;
    std::string text;
    Json json;
    QStringList texts;
    TextCache *cache = nullptr; // the reader's, for a plain string's text

    // As the tree's readers find it: a null is no value.
    bool present() const
    {
        return kind == Text || kind == Object || kind == Texts || kind == Records || kind == Known ||
               (kind == Other && !json.is_null());
    }
    const Json *other() const { return kind == Other && !json.is_null() ? &json : nullptr; }
    QString string() const { return decoded ? QString::fromStdString(text) : cache->text(b, qsizetype(e - b)); }
    bool textIs(std::string_view word) const
    {
        return decoded ? text == word : std::string_view(b, std::size_t(e - b)) == word;
    }
    Json asJson() const
    {
        if (kind == Text)
            return decoded ? Json(text) : Json(std::string(b, std::size_t(e - b)));
        if (kind == Known)
            throw Fallback{}; // (no key read as a known object is read as its JSON)
        return json;
    }
};

// The texts of the objects of one key read before (the latest kMax; the oldest gives way), each in a place
// of its own: the same text again is the same object, its record the one made then (a page's products
// share a few categories and tax rates, each written out whole in every product).
class KnownTexts
{
public:
    static constexpr int kMax = 16;
    // The place of the known text the bytes at `at` begin with, or -1.
    int find(const char *at, const char *end) const
    {
        const auto room = std::size_t(end - at);
        for (std::size_t i = 0; i < m_texts.size(); ++i) {
            const std::string &t = m_texts[i];
            if (t.size() <= room && std::memcmp(at, t.data(), t.size()) == 0)
                return int(i);
        }
        return -1;
    }
    std::size_t size(int place) const { return m_texts[std::size_t(place)].size(); }
    // The object's text [b, e) kept; its place.
    int add(const char *b, const char *e)
    {
        if (m_texts.size() < std::size_t(kMax)) {
            m_texts.emplace_back(b, e);
            return int(m_texts.size() - 1);
        }
        const int place = m_next;
        m_next = (m_next + 1) % kMax;
        m_texts[std::size_t(place)].assign(b, e);
        return place;
    }

private:
    std::vector<std::string> m_texts;
    int m_next = 0;
};

// The records made of one key's known texts, by place.
template <class Record> struct KnownRecords
{
    KnownTexts texts;
    std::array<Record, KnownTexts::kMax> records;

    // The value's record: the one made before for a known text, else made by `read` of its tree and kept
    // with its text [v.b, v.e) (`read` raises as it does, and then nothing is kept).
    Record of(const Value &v, Record (*read)(const Json &))
    {
        if (v.kind == Value::Known)
            return records[std::size_t(v.entry)];
        Record made = read(v.json);
        records[std::size_t(texts.add(v.b, v.e))] = made;
        return made;
    }
};

// The product's keys: the field table's first, in its order, then those read beside it.
enum Extra { AdditionalPrice, TaxStatus, Category, UnitDetail, Gst, SearchVariant, Addons, UnitName, VariantList,
             Gallery, Tags, TagsString, ExtraCount };
constexpr const char *kExtraKeys[ExtraCount] = {"additionalPrice", "taxStatus", "productCategory", "unitDetail",
                                                "gst", "searchProductVariant", "addons", "unitName", "variants",
                                                "gallery", "tags", "tagsString"};

// A record's keys and their codes: a look-up hashes a key's length and three of its letters.
class KeyCodes
{
public:
    KeyCodes() { m_slots.fill(0); }
    KeyCodes(std::initializer_list<std::pair<const char *, int>> keys) : KeyCodes()
    {
        for (const auto &[key, code] : keys)
            emplace(key, code);
    }
    // The key's code: `code` when it is new (then true), else the code it had.
    std::pair<int, bool> emplace(std::string_view key, int code)
    {
        if (const int known = find(key); known >= 0)
            return {known, false};
        if (m_entries.size() >= kSlots / 2)
            throw std::length_error("too many keys");
        m_entries.push_back({key, code});
        std::size_t at = hash(key);
        while (m_slots[at])
            at = (at + 1) & (kSlots - 1);
        m_slots[at] = std::uint8_t(m_entries.size());
        return {code, true};
    }
    // -1 for a key not listed.
    int find(std::string_view key) const
    {
        for (std::size_t at = hash(key); m_slots[at]; at = (at + 1) & (kSlots - 1)) {
            const Entry &entry = m_entries[m_slots[at] - 1u];
            if (entry.key == key)
                return entry.code;
        }
        return -1;
    }
    int at(std::string_view key) const
    {
        const int code = find(key);
        if (code < 0)
            throw std::out_of_range("no such key");
        return code;
    }
    std::size_t size() const { return m_entries.size(); }

private:
    static constexpr std::size_t kSlots = 256;
    struct Entry
    {
        std::string_view key;
        int code;
    };
    static std::size_t hash(std::string_view key)
    {
        const std::size_t n = key.size();
        if (n == 0)
            return 0;
        const auto letter = [&](std::size_t i) { return std::size_t(static_cast<unsigned char>(key[i])); };
        return (n * 131 + letter(0) * 31 + letter(n / 2) * 7 + letter(n - 1)) & (kSlots - 1);
    }
    std::vector<Entry> m_entries;
    std::array<std::uint8_t, kSlots> m_slots;
};

// The members of one object with known keys, as read from the text.
struct Members
{
    const KeyCodes *codes = nullptr;
    std::vector<Value> values;
    std::vector<char> seen;
    std::vector<int> touched;
    std::vector<char> textList; // the keys whose lists are read as their items' texts
    std::vector<KnownTexts *> known; // the keys whose objects are looked up among those read before
    int recordList = -1;        // the key whose list of objects is read as records

    Members(const KeyCodes &keyCodes, TextCache &cache)
        : codes(&keyCodes), values(keyCodes.size()), seen(keyCodes.size(), 0), textList(keyCodes.size(), 0),
          known(keyCodes.size(), nullptr)
    {
        for (Value &v : values)
            v.cache = &cache;
    }
    const Value &operator[](int code) const { return values[std::size_t(code)]; }
};

// The unit detail's keys, in the order UnitModel::fromJson reads them.
enum UnitKey { UnitIdKey, UnitNameKey, UnitStoreKey, UnitFactorKey, UnitCreatedKey, UnitUpdatedKey, UnitCategoryKey,
               UnitBaseKey, UnitKeyCount };
const KeyCodes &unitKeys()
{
    static const KeyCodes codes{{"id", UnitIdKey},           {"unit_name", UnitNameKey},   {"storeId", UnitStoreKey},
                                {"unit", UnitFactorKey},     {"createdAt", UnitCreatedKey}, {"updatedAt", UnitUpdatedKey},
                                {"category", UnitCategoryKey}, {"base_unit_id", UnitBaseKey}};
    return codes;
}

// A variant's keys: the field table's first, in its order, then those Variants::fromJson reads beside it.
enum VariantExtra { VariantStatus, VariantAddons, VariantCreated, VariantUpdated, VariantDeleted, VariantUnitDetails,
                    VariantUnitDetail, VariantPrice, VariantManageStock, VariantStock, VariantStore, VariantExtraCount };
constexpr const char *kVariantExtraKeys[VariantExtraCount] = {"status", "addons", "createdAt", "updatedAt", "deletedAt",
                                                              "unitDetails", "unitDetail", "additionalPrice",
                                                              "wantToManageStock", "currentStockCount", "storeId"};
struct VariantKeys
{
    KeyCodes code;
    int extra[VariantExtraCount];
    int price, mrp, purchasePrice, unitId, unit;

    VariantKeys()
    {
        int count = 0;
        for (const auto &f : Variants::fields())
            if (!code.emplace(f.key, count++).second)
                throw std::logic_error("a field's key listed twice");
        for (int i = 0; i < VariantExtraCount; ++i) {
            const auto [known, added] = code.emplace(kVariantExtraKeys[i], count);
            count += added;
            extra[i] = known;
        }
        price = code.at("price");
        mrp = code.at("mrp");
        purchasePrice = code.at("purchasePrice");
        unitId = code.at("unitId");
        unit = code.at("unit");
    }
};
const VariantKeys &variantKeys()
{
    static const VariantKeys k;
    return k;
}

struct Keys
{
    KeyCodes code;
    int extra[ExtraCount];
    int unitId, storeId, unit, createdAt, updatedAt;
    int count = 0;

    Keys()
    {
        for (const auto &f : Product::fields())
            if (!code.emplace(f.key, count++).second)
                throw std::logic_error("a field's key listed twice"); // the fields are read by their place
        for (int i = 0; i < ExtraCount; ++i) {
            const auto [known, added] = code.emplace(kExtraKeys[i], count);
            count += added;
            extra[i] = known;
        }
        unitId = code.at("unitId");
        storeId = code.at("storeId");
        unit = code.at("unit");
        createdAt = code.at("createdAt");
        updatedAt = code.at("updatedAt");
    }
};

const Keys &keys()
{
    static const Keys k;
    return k;
}

std::optional<QString> anyTextOf(const Value &v)
{
    if (v.kind == Value::Text)
        return v.string();
    if (const Json *j = v.other())
        return textOf(*j);
    return std::nullopt;
}

std::optional<double> numberOfValue(const Value &v)
{
    if (v.kind == Value::Text)
        return json::parseNumber(v.string());
    return json::numberOf(v.other());
}

// A text or none; any other value is read through the tree (which raises).
std::optional<QString> optText(const Value &v)
{
    if (v.kind == Value::Text)
        return v.string();
    if (v.present())
        throw Fallback{};
    return std::nullopt;
}

class PageReader
{
public:
    PageReader(const QByteArray &text, qsizetype expected, QList<Product> *into)
        : r(text.constBegin(), text.constEnd()), k(keys()), values(k.code, cache), unit(unitKeys(), cache),
          vk(variantKeys()), variant(vk.code, cache), variantUnit(unitKeys(), cache), expected(expected),
          into(into)
    {
        values.textList[std::size_t(k.extra[Tags])] = 1;
        values.textList[std::size_t(k.extra[TagsString])] = 1;
        values.recordList = k.extra[VariantList];
        values.known[std::size_t(k.extra[Category])] = &category.texts;
        values.known[std::size_t(k.extra[Gst])] = &gst.texts;
    }

    ProductResponse page()
    {
        r.skipBom();
        if (r.peek() != '{')
            throw Fallback{};
        Json envelope = Json::object();
        ProductResponse out;
        bool dataSeen = false;
        if (!r.opensEmpty('{', '}'))
            do {
                std::string key;
                r.readString(key);
                r.expect(':');
                if (key == "data") {
                    if (dataSeen)
                        throw Fallback{};
                    dataSeen = true;
                    if (r.peek() == '{') {
                        out.data = data();
                    } else {
                        Json v;
                        r.readValue(v, 1);
                        if (!v.is_null())
                            throw Fallback{};
                    }
                } else {
                    Json v;
                    r.readValue(v, 1);
                    envelope[key] = std::move(v);
                }
            } while (r.next('}'));
        r.finish();
        out.status = json::optBool(envelope, "status");
        out.message = json::optString(envelope, "message");
        return out;
    }

private:
    Reader r;
    TextCache cache; // the page's texts (the same few again and again)
    const Keys &k;
    Members values; // the product's
    Members unit;   // its unit detail's, when it is an object
    const VariantKeys &vk;
    Members variant;     // each of its variants' in turn
    Members variantUnit; // that variant's unit details, when an object
    QList<Variants> variants; // the product's variants, read as its list is
    qsizetype expected;       // the products the page is expected to hold
    QList<Product> *into;     // where the products are made (the page's own list when none)
    KnownRecords<ProductCategory> category; // the products' categories and tax rates, by their objects' text
    KnownRecords<GSTValueModel> gst;

    ProductResponse::Data data()
    {
        Json rest = Json::object();
        ProductResponse::Data d;
        bool listSeen = false;
        if (!r.opensEmpty('{', '}'))
            do {
                std::string key;
                r.readString(key);
                r.expect(':');
                if (key == "data") {
                    if (listSeen)
                        throw Fallback{};
                    listSeen = true;
                    if (r.peek() == '[') {
                        QList<Product> own;
                        QList<Product> &records = into ? *into : own;
                        // Room for the page at once (growing moved every record made so far); a page asked
                        // for more than a thousand grows past them as it goes. The caller's list is its own
                        // to size.
                        if (expected > 0 && !into)
                            records.reserve(std::min<qsizetype>(expected, 1000));
                        if (!r.opensEmpty('[', ']'))
                            do
                                product(records.emplace_back());
                            while (r.next(']'));
                        d.data = std::move(own);
                    } else {
                        Json v;
                        r.readValue(v, 2);
                        if (!v.is_null())
                            throw Fallback{};
                    }
                } else {
                    Json v;
                    r.readValue(v, 2);
                    rest[key] = std::move(v);
                }
            } while (r.next('}'));
        d.totalItems = json::optInt(rest, "totalItems");
        d.totalPages = json::optInt(rest, "totalPages");
        d.currentPage = intText(rest, "currentPage");
        return d;
    }

    const Value &extra(Extra which) const { return values[k.extra[which]]; }

    // An object's members of known keys (their values where they lie), at `depth`. `nested` names the
    // member read as an object into `inner` instead.
    void scan(Members &m, int depth, int nested = -1, Members *inner = nullptr)
    {
        for (int c : m.touched) {
            m.seen[std::size_t(c)] = 0;
            m.values[std::size_t(c)].kind = Value::Missing;
        }
        m.touched.clear();
        if (r.opensEmpty('{', '}'))
            return;
        do {
            const char *kb = nullptr;
            const char *ke = nullptr;
            if (!r.plainString(kb, ke))
                throw Fallback{};
            r.expect(':');
            const int code = m.codes->find(std::string_view(kb, std::size_t(ke - kb)));
            if (code < 0) {
                r.skipValue(depth);
                continue;
            }
            const auto c = std::size_t(code);
            if (m.seen[c])
                throw Fallback{};
            m.seen[c] = 1;
            m.touched.push_back(int(c));
            Value &v = m.values[c];
            const char next = r.peek();
            if (next == '"') {
                v.kind = Value::Text;
                v.decoded = !r.plainString(v.b, v.e);
                if (v.decoded) {
                    v.text.clear();
                    r.readString(v.text);
                }
            } else if (next == '{' && int(c) == nested) {
                v.kind = Value::Object;
                scan(*inner, depth + 1);
            } else if (next == '[' && m.textList[c]) {
                v.kind = Value::Texts;
                texts(v.texts, depth + 1);
            } else if (next == '[' && int(c) == m.recordList) {
                v.kind = Value::Records;
                variantList(depth + 1);
            } else if (next == '{' && m.known[c]) {
                // A text read before is passed over; another is read, its text noted with it.
                v.b = r.position();
                v.entry = m.known[c]->find(v.b, r.end());
                if (v.entry >= 0) {
                    v.kind = Value::Known;
                    r.passChecked(m.known[c]->size(v.entry));
                } else {
                    v.kind = Value::Other;
                    r.readValue(v.json, depth);
                }
                v.e = r.position();
            } else {
                v.kind = Value::Other;
                r.readValue(v.json, depth);
            }
        } while (r.next('}'));
    }

    // A list's items as textOf gives them (a string's content, else the value's JSON text).
    void texts(QStringList &out, int depth)
    {
        out.clear();
        if (r.opensEmpty('[', ']'))
            return;
        do {
            if (r.peek() == '"') {
                const char *b = nullptr;
                const char *e = nullptr;
                if (r.plainString(b, e)) {
                    out.append(cache.text(b, qsizetype(e - b)));
                } else {
                    std::string text;
                    r.readString(text);
                    out.append(QString::fromStdString(text));
                }
            } else {
                Json item;
                r.readValue(item, depth);
                out.append(textOf(item));
            }
        } while (r.next(']'));
    }

    // A product's variants, each read straight from its members as Variants::fromJson reads its tree.
    void variantList(int depth)
    {
        variants.clear();
        if (r.opensEmpty('[', ']'))
            return;
        do {
            if (r.peek() != '{')
                throw Fallback{};
            scan(variant, depth + 1, vk.extra[VariantUnitDetails], &variantUnit);
            variantRecord(variants.emplace_back());
        } while (r.next(']'));
    }

    void variantRecord(Variants &v) const
    {
        const Members &m = variant;
        const auto extra = [&](VariantExtra which) -> const Value & { return m[vk.extra[which]]; };
        plainFields(m, Variants::fields(), v);
        v.status = optText(extra(VariantStatus));
        if (!m[vk.purchasePrice].present())
            v.purchasePrice = v.price;
        if (!m[vk.mrp].present())
            v.mrp = v.price;
        QList<AddOn> addons;
        if (const Json *list = extra(VariantAddons).other(); list && list->is_array()) {
            for (const Json &item : *list) {
                if (!item.is_object()) {
                    addons.clear();
                    break;
                }
                addons.append(AddOn::fromJson(item));
            }
        }
        v.addons = std::move(addons);
        v.createdAt = optText(extra(VariantCreated));
        v.updatedAt = optText(extra(VariantUpdated));
        v.deletedAt = extra(VariantDeleted).present() ? extra(VariantDeleted).asJson() : Json(nullptr);

        const Value &details = extra(VariantUnitDetails);
        const Value &detail = extra(VariantUnitDetail);
        if (details.kind == Value::Object) {
            v.unitModel = unitDetail(variantUnit);
        } else if (details.present()) {
            if (details.kind != Value::Other)
                throw Fallback{};
            v.unitModel = UnitModel::fromJson(details.json);
        } else if (detail.present()) {
            if (detail.kind != Value::Other)
                throw Fallback{};
            v.unitModel = UnitModel::fromJson(detail.json);
        } else if (auto uid = anyTextOf(m[vk.unitId]); uid && !uid->isEmpty()) {
            UnitModel u;
            u.id = uid;
            u.unit_name = QString();
            u.storeId = anyTextOf(extra(VariantStore));
            const Value &factor = m[vk.unit];
            u.unit = factor.present() ? numberOfValue(factor).value_or(0.0) : 1.0;
            u.createdAt = anyTextOf(extra(VariantCreated));
            u.updatedAt = anyTextOf(extra(VariantUpdated));
            v.unitModel = u;
        }

        const Value &price = extra(VariantPrice);
        v.additionalPriceJson = price.kind == Value::Text ? price.string() : QStringLiteral("{}");
        v.additionalPriceGiven = price.present();
        {
            const Value &flag = extra(VariantManageStock);
            if (flag.kind == Value::Text)
                throw Fallback{};
            const Json *j = flag.other();
            if (j && !j->is_boolean())
                throw Fallback{};
            v.wantToManageStock = j ? j->get<bool>() : false;
        }
        const Value &stock = extra(VariantStock);
        v.currentStockCount = stock.present() ? numberOfValue(stock) : 0.0;
    }

    void product(Product &p)
    {
        if (r.peek() != '{')
            throw Fallback{};
        scan(values, 4, k.extra[UnitDetail], &unit);
        record(p);
    }

    // A record's table fields from its members (a field's code is its place in the table).
    template <class Record>
    static void plainFields(const Members &m, const fieldtable::Table<Record> &table, Record &p)
    {
        for (std::size_t i = 0; i < table.size(); ++i) {
            const Value &v = m[int(i)];
            std::visit(
                [&](const auto &rule) {
                    using R = std::decay_t<decltype(rule)>;
                    auto &member = p.*rule.member;
                    if constexpr (std::is_same_v<R, fieldtable::TextField<Record>>) {
                        if (rule.json != &json::optString)
                            throw Fallback{};
                        if (v.kind == Value::Text)
                            member = v.string();
                        else if (v.other())
                            throw Fallback{};
                        else
                            member = rule.absent;
                    } else if constexpr (std::is_same_v<R, fieldtable::IntField<Record>>) {
                        std::optional<qint64> value;
                        if (rule.json == &json::optInt) {
                            if (v.kind == Value::Text)
                                throw Fallback{};
                            if (const Json *j = v.other()) {
                                if (!j->is_number_integer())
                                    throw Fallback{};
                                value = j->get<qint64>();
                            }
                        } else if (rule.json == &intText) {
                            if (v.kind == Value::Text)
                                value = parseInt(v.string());
                            else if (const Json *j = v.other(); j && j->is_number_integer())
                                value = j->get<qint64>();
                        } else {
                            throw Fallback{};
                        }
                        member = value ? value : rule.absent;
                    } else if constexpr (std::is_same_v<R, fieldtable::NumberField<Record>>) {
                        std::optional<double> value;
                        if (rule.json == &amount && v.kind == Value::Text) {
                            const QString text = v.string();
                            if (!text.trimmed().isEmpty()) {
                                value = parseDouble(text);
                                if (!value)
                                    throw Fallback{};
                            }
                        } else if (rule.json == &amount || rule.json == &safeDouble) {
                            value = numberOfValue(v);
                        } else {
                            throw Fallback{};
                        }
                        member = value ? value : rule.absent;
                    } else if constexpr (std::is_same_v<R, fieldtable::FlagField<Record>>) {
                        if (rule.json == &strictFlag) {
                            if (v.kind == Value::Text)
                                throw Fallback{};
                            const Json *j = v.other();
                            if (j && !j->is_boolean())
                                throw Fallback{};
                            member = j ? j->get<bool>() : rule.absent;
                        } else if (rule.json == &lenientFlag) {
                            if (v.kind == Value::Text)
                                member = Utils::parseBool(v.asJson());
                            else if (const Json *j = v.other())
                                member = Utils::parseBool(*j);
                            else
                                member = rule.absent;
                        } else if (rule.json == &trueOrTrueText) {
                            if (v.kind == Value::Text)
                                member = v.textIs("true");
                            else if (const Json *j = v.other())
                                member = j->is_boolean() && j->get<bool>();
                            else
                                member = false;
                        } else {
                            throw Fallback{};
                        }
                    } else {
                        if (rule.json != &raw)
                            throw Fallback{};
                        member = v.present() ? v.asJson() : Json(nullptr);
                    }
                },
                table[i].rule);
        }
    }

    // A member that must be an object when given (its record's reader reads it).
    const Json *object(Extra which) const
    {
        const Value &v = extra(which);
        if (v.kind == Value::Text)
            throw Fallback{};
        const Json *j = v.other();
        if (j && !j->is_object())
            throw Fallback{};
        return j;
    }
    const Json *list(Extra which) const
    {
        const Value &v = extra(which);
        if (v.kind == Value::Text)
            throw Fallback{};
        const Json *j = v.other();
        if (j && !j->is_array())
            throw Fallback{};
        return j;
    }

    // As UnitModel::fromJson reads the unit detail's object.
    static UnitModel unitDetail(const Members &unit)
    {
        UnitModel u;
        u.id = anyTextOf(unit[UnitIdKey]);
        u.unit_name = optText(unit[UnitNameKey]);
        if (auto s = anyTextOf(unit[UnitStoreKey])) {
            const QString trimmed = s->trimmed();
            if (!trimmed.isEmpty())
                u.storeId = trimmed;
        }
        if (auto text = anyTextOf(unit[UnitFactorKey]))
            u.unit = parseDouble(*text).value_or(0.0);
        u.createdAt = optText(unit[UnitCreatedKey]);
        u.updatedAt = optText(unit[UnitUpdatedKey]);
        u.category = anyTextOf(unit[UnitCategoryKey]);
        u.base_unit_id = anyTextOf(unit[UnitBaseKey]);
        return u;
    }

    std::optional<UnitModel> unitModel() const
    {
        if (extra(UnitDetail).kind == Value::Object)
            return unitDetail(unit);
        if (const Json *d = object(UnitDetail))
            return UnitModel::fromJson(*d);
        const auto uid = anyTextOf(values[k.unitId]);
        const auto uname = anyTextOf(extra(UnitName));
        if (!uid || !uname || uid->isEmpty() || uname->isEmpty())
            return std::nullopt;
        UnitModel u;
        u.id = uid;
        u.unit_name = uname;
        u.storeId = anyTextOf(values[k.storeId]);
        const Value &unit = values[k.unit];
        u.unit = unit.present() ? numberOfValue(unit).value_or(0.0) : 1.0;
        u.createdAt = anyTextOf(values[k.createdAt]);
        u.updatedAt = anyTextOf(values[k.updatedAt]);
        return u;
    }

    // In the order Product::fromJson reads them.
    void record(Product &p)
    {
        plainFields(values, Product::fields(), p);
        const Value &price = extra(AdditionalPrice);
        p.additionalPriceJson = price.kind == Value::Text ? productparts::additionalPriceOfText(price.string())
                                                          : productparts::additionalPriceOf(price.other());
        p.additionalPriceGiven = price.present();
        {
            const Value &v = extra(TaxStatus);
            if (v.kind == Value::Text || (v.other() && !v.other()->is_boolean()))
                throw Fallback{};
        }
        // An object of these keys was either known or read (an object, its text noted); any other value as before.
        if (const Value &c = extra(Category); c.kind == Value::Known || (c.kind == Value::Other && c.json.is_object()))
            p.productCategory = category.of(c, &ProductCategory::fromJson);
        else if (const Json *c = object(Category))
            p.productCategory = ProductCategory::fromJson(*c);
        p.unitModel = unitModel();
        if (const Value &g = extra(Gst); g.kind == Value::Known || (g.kind == Value::Other && g.json.is_object()))
            p.gstModel = gst.of(g, &GSTValueModel::fromJson);
        else if (const Json *g = object(Gst))
            p.gstModel = GSTValueModel::fromJson(*g);
        if (const Json *s = object(SearchVariant))
            p.searchProductVariant = Variants::fromJson(*s);
        {
            const Value &v = extra(Addons);
            p.addons = v.kind == Value::Text ? std::optional<QList<AddOn>>(QList<AddOn>()) : productparts::addonsOf(v.other());
        }
        std::optional<QString> unitNameKey;
        {
            const Value &v = extra(UnitName);
            if (v.kind == Value::Text)
                unitNameKey = v.string();
            else if (v.other())
                throw Fallback{};
        }
        if (p.unitModel && p.unitModel->unit_name)
            p.unitName = p.unitModel->unit_name;
        else
            p.unitName = unitNameKey;

        if (extra(VariantList).kind == Value::Records) {
            // A list of the variants' own size; the reader's keeps its room for the next product's (grown a
            // variant at a time, each product's list was allocated again for its second variant).
            p.variants = QList<Variants>(std::make_move_iterator(variants.begin()), std::make_move_iterator(variants.end()));
            variants.clear();
        } else {
            list(VariantList); // raises for a value that is neither a list nor null
            p.variants = QList<Variants>();
        }

        QList<AdditionalProductImage> gallery;
        if (const Json *items = list(Gallery))
            for (const Json &item : *items) {
                if (!item.is_object())
                    throw Fallback{};
                gallery.append(AdditionalProductImage::fromJson(item));
            }
        QStringList urls;
        for (const AdditionalProductImage &img : gallery)
            if (img.imageUrl && !img.imageUrl->isEmpty())
                urls.append(*img.imageUrl);
        p.gallery = std::move(gallery);
        p.additionalImageUrls = std::move(urls);

        const Value &tags = extra(Tags).present() ? extra(Tags) : extra(TagsString);
        if (tags.kind == Value::Texts)
            p.tagsString = tags.texts.join(QLatin1Char(','));
        else
            p.tagsString = tags.kind == Value::Text ? tags.string().trimmed() : productparts::tagsOf(tags.other());
    }
};

} // namespace

std::optional<ProductResponse> readDirect(const QByteArray &text, qsizetype expected, QList<Product> *into)
{
    const qsizetype before = into ? into->size() : 0;
    try {
        PageReader reader(text, expected, into);
        return reader.page();
    } catch (...) {
        // Whatever stopped the direct reading, the tree's reading decides (and raises its own error); the
        // products made before it stopped are taken back.
        if (into && into->size() > before)
            into->resize(before);
    }
    return std::nullopt;
}

ProductResponse read(const QByteArray &text, bool &direct)
{
    std::optional<ProductResponse> page = readDirect(text);
    direct = page.has_value();
    return page ? std::move(*page) : ProductResponse::fromJson(json::parse(text));
}

ProductResponse read(const QByteArray &text)
{
    bool direct = false;
    return read(text, direct);
}

} // namespace productpage
