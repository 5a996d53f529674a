/*
 * Turns the server's pricing plans and rules into records with a fixed set of keys, builds the
 * bodies sent back, and runs the pricing screens' loads, saves and price calculations. Answers
 * pass through readPlan and readRule before they reach m_plans or the selected record, and change
 * signals then refresh the models that follow them. Screen actions enter through run, which checks
 * the typed figures, builds a body and hands the task to settleAction; creates and updates meet in
 * save, which reads the affected data again after a success. The product catalogue is separate and
 * must be loaded before it is searched.
 */
#include "milk/partners/Pricing.h"
#include "milk/core/MilkFigures.h"
#include "core/Detached.h"
#include "milk/core/MilkMasterController.h"

#include "core/KeyedRecordModel.h"
#include "core/QmlJson.h"
#include "db/AppDatabase.h"
#include "db/CreateTable.h"
#include "db/DatabaseService.h"
#include "db/Sqlite.h"
#include "i18n/LocalString.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/UserAccess.h"

#include <QCoreApplication>
#include <algorithm>
#include <QDebug>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }


// A record that is no object, a missing key and a JSON null all give a null pointer, so callers
// treat the three alike. The pointer leads into `j` and must not be kept after `j` changes or
// ends.
const Json *field(const Json &j, const char *key)
{
    if (!j.is_object())
        return nullptr;
    const auto it = j.find(key);
    return it == j.end() || it->is_null() ? nullptr : &*it;
}

// Reads one record key by key into `out` (every key set to null first); a value of another kind throws.
class Reader
{
public:
    // Both records are held by reference and must outlive the reader. It does not null the keys
    // itself: readRule and readPlan do that before they make one.
    Reader(const Json &in, Json &out) : m_in(in), m_out(out) {}
    void text(const char *key)
    {
        if (const Json *v = field(m_in, key)) {
            if (!v->is_string())
                throw JsonTypeError(std::string("\"") + key + "\" is not a text");
            m_out[key] = *v;
        }
    }
    // Takes a number as well as a text and stores its text form, so a store id sent as 12 becomes
    // "12" and compares equal to one sent as "12".
    void anyText(const char *key)
    {
        if (const Json *v = field(m_in, key))
            m_out[key] = json::ss(json::textForm(*v));
    }
    // A whole number written as text or as 3.0 is refused too; only a JSON integer passes.
    void integer(const char *key)
    {
        if (const Json *v = field(m_in, key)) {
            if (!v->is_number_integer() && !v->is_number_unsigned())
                throw JsonTypeError(std::string("\"") + key + "\" is not an integer");
            m_out[key] = *v;
        }
    }
    // A number, or a text holding one; anything else leaves the key empty.
    void decimal(const char *key)
    {
        if (const Json *v = field(m_in, key)) {
            bool ok = false;
            const double d = v->is_boolean() ? 0 : json::textForm(*v).trimmed().toDouble(&ok);
            if (ok && std::isfinite(d))
                m_out[key] = d;
        }
    }
    // "name" of the nested map when the key holds one, else the flat key.
    void name(const char *nested, const char *flat)
    {
        // A nested map wins even when it has no name: {"product": {"id": 4}, "productName":
        // "Curd"} leaves "productName" null, because the return below skips the flat key. A nested
        // value that is no map falls through to the flat key.
        if (const Json *v = field(m_in, nested); v && v->is_object()) {
            if (const Json *n = field(*v, "name")) {
                if (!n->is_string())
                    throw JsonTypeError(std::string("\"") + nested + ".name\" is not a text");
                m_out[flat] = *n;
            }
            return;
        }
        text(flat);
    }
    // Unlike text and integer, a value of the wrong kind is dropped without a throw, so bad
    // metadata does not end the reading of the record.
    void map(const char *key)
    {
        if (const Json *v = field(m_in, key); v && v->is_object())
            m_out[key] = *v;
    }

private:
    const Json &m_in;
    Json &m_out;
};

// orderedPlan writes the keys in this order. "rules" is not among them because it is present only
// when the server sent it.
const char *const kPlanKeys[] = {"id", "storeId", "planName", "description", "status", "validFrom", "validTo",
                                 "metadata", "createdAt", "updatedAt"};
// readRule sets these to null before reading, so a key added to its reads belongs here too;
// otherwise it would be missing, not null, on rules that lack it.
const char *const kRuleKeys[] = {"id",          "storeId",   "pricingPlanId", "ruleType",    "priority",   "productId",
                                 "productName", "variantId", "variantName",   "addonId",     "addonName",  "partnerId",
                                 "partnerName", "partnerType", "shift",       "minQuantity", "price",      "priceType",
                                 "status",      "validFrom", "validTo",       "metadata",    "createdAt",  "updatedAt"};

// The plan's keys in order with "rules" after "validTo" when it has them.
Json orderedPlan(const Json &p)
{
    // readPlan adds "rules" after all the nulled keys, so the plan is rebuilt here to put it in
    // its place. A plan that came without rules keeps the key absent, and pricingRules and
    // sortedRules test for that.
    Json out = Json::object();
    for (const char *key : kPlanKeys) {
        out[key] = p.contains(key) ? p.at(key) : Json(nullptr);
        if (std::string_view(key) == "validTo" && p.contains("rules"))
            out["rules"] = p.at("rules");
    }
    return out;
}

bool given(const Json &form, const char *key) { return field(form, key) != nullptr; }

// An absent key gives an empty text, so callers checking isEmpty cannot tell it from a field left
// blank. A number comes back in its text form.
QString textOf(const Json &form, const char *key)
{
    const Json *v = field(form, key);
    return v ? json::textForm(*v) : QString();
}

// Reads an id whether the form holds it as a number or as text: 7, 7.0 and " 7 " all give 7, while
// 7.5, "7.5", "abc" and an absent key give nothing.
std::optional<qint64> wholeOf(const Json &form, const char *key)
{
    const Json *v = field(form, key);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer() || v->is_number_unsigned())
        return v->get<qint64>();
    if (v->is_number_float()) {
        const double d = v->get<double>();
        return std::isfinite(d) && d == std::floor(d) ? std::optional<qint64>(qint64(d)) : std::nullopt;
    }
    bool ok = false;
    const qint64 n = json::textForm(*v).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Text that does not read as a finite number gives 0, the same as a typed "0". The conversion uses
// the C locale, so "1.5" is read as 1.5 but "1,5" gives 0.
double decimalOf(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

} // namespace

namespace milk::pricing {

// The result has all of the rule's keys whatever comes in; a value that is no object gives a rule
// of nulls, since field finds nothing in it.
Json readRule(const Json &json)
{
    Json r = Json::object();
    for (const char *key : kRuleKeys)
        r[key] = nullptr;
    // The first value of a wrong kind ends the reading, and what was read before it is kept. With
    // a number as "ruleType", for example, the id, store and plan id are set and everything from
    // "ruleType" on stays null. The order of the reads therefore decides what survives.
    try {
        Reader read(json, r);
        read.integer("id");
        read.anyText("storeId");
        read.integer("pricingPlanId");
        read.text("ruleType");
        read.integer("priority");
        read.integer("productId");
        read.name("product", "productName");
        read.integer("variantId");
        read.name("variant", "variantName");
        read.integer("addonId");
        read.name("addon", "addonName");
        read.integer("partnerId");
        read.name("partner", "partnerName");
        read.text("partnerType");
        read.text("shift");
        read.decimal("minQuantity");
        read.decimal("price");
        read.text("priceType");
        read.text("status");
        read.text("validFrom");
        read.text("validTo");
        read.map("metadata");
        read.text("createdAt");
        read.text("updatedAt");
    } catch (const std::exception &e) {
        qInfo().noquote() << QStringLiteral("Error parsing PricingRule: ") + QString::fromUtf8(e.what());
    }
    return r;
}

// Like readRule, this logs a bad value and returns what it had read by then, so one bad plan does
// not stop getPricingPlans from filling the list with the others.
Json readPlan(const Json &json)
{
    Json p = Json::object();
    for (const char *key : kPlanKeys)
        p[key] = nullptr;
    try {
        Reader read(json, p);
        read.integer("id");
        read.anyText("storeId");
        read.text("planName");
        read.text("description");
        read.text("status");
        read.text("validFrom");
        read.text("validTo");
        if (const Json *rules = field(json, "rules")) {
            // The empty list is set before the kind is checked, so "rules" of a wrong kind still
            // leaves a list behind. The throw then skips the metadata and the two timestamps,
            // which stay null.
            p["rules"] = Json::array();
            if (!rules->is_array())
                throw JsonTypeError("\"rules\" is not a list");
            // readRule catches its own errors, so a bad rule stays in the list partly filled and
            // does not end the reading of its plan.
            for (const Json &r : *rules)
                p["rules"].push_back(readRule(r));
        }
        read.map("metadata");
        read.text("createdAt");
        read.text("updatedAt");
    } catch (const std::exception &e) {
        qInfo().noquote() << QStringLiteral("Error parsing PricingPlan: ") + QString::fromUtf8(e.what());
    }
    return orderedPlan(p);
}

QString ruleTypeLabel(const QString &type)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("PARTNER_SPECIFIC"), QStringLiteral("Partner Specific")},
        {QStringLiteral("PARTNER_TYPE"), QStringLiteral("Partner Type")},
        {QStringLiteral("SHIFT"), QStringLiteral("Shift")},
        {QStringLiteral("VOLUME"), QStringLiteral("Volume")},
        {QStringLiteral("BASE"), QStringLiteral("Base")},
    };
    if (type.isEmpty())
        return QStringLiteral("N/A");
    // A type without a label is shown as the server wrote it, so a new kind of rule remains
    // readable on screen.
    return labels.value(type, type);
}

// Sorts a copy by ascending priority, with a missing or non-numeric priority counting as 0.
// Priorities 5, null, 1, 5 come out as null, 1, 5, 5. Anything but a list gives an empty list.
Json rulesByPriority(const Json &rules)
{
    std::vector<Json> list;
    if (rules.is_array())
        list.assign(rules.begin(), rules.end());
    auto priority = [](const Json &r) {
        const Json *p = field(r, "priority");
        return p && p->is_number() ? p->get<double>() : 0.0;
    };
    // The stable sort keeps rules of equal priority in the order the server sent them, so they do
    // not change places between reloads.
    std::stable_sort(list.begin(), list.end(), [&](const Json &a, const Json &b) { return priority(a) < priority(b); });
    Json out = Json::array();
    for (Json &r : list)
        out.push_back(std::move(r));
    return out;
}

// The name and start date are sent even when empty, while an empty description or end date is left
// out of the body altogether, not sent as null. The same body serves createPlan and updatePlan.
Json planBody(const Json &form)
{
    Json body = Json::object();
    body["planName"] = json::ss(textOf(form, "planName"));
    if (const QString d = textOf(form, "description"); !d.isEmpty())
        body["description"] = json::ss(d);
    const QString status = textOf(form, "status");
    body["status"] = json::ss(status.isEmpty() ? QStringLiteral("ACTIVE") : status);
    body["validFrom"] = json::ss(textOf(form, "validFrom"));
    if (const QString to = textOf(form, "validTo"); !to.isEmpty())
        body["validTo"] = json::ss(to);
    return body;
}

Json ruleBody(const Json &form)
{
    Json body = Json::object();
    const QString type = textOf(form, "ruleType").isEmpty() ? QStringLiteral("BASE") : textOf(form, "ruleType");
    // The plan's id goes out as text, as the form holds it, whereas the product, variant and
    // partner ids below are converted to whole numbers.
    body["pricingPlanId"] = json::ss(textOf(form, "planId"));
    body["ruleType"] = json::ss(type);
    bool wholeOk = false;
    const qint64 priority = textOf(form, "priority").trimmed().toLongLong(&wholeOk);
    // Only a whole number counts: "7" gives 7 and "0" stays 0, while an empty text, "high" or
    // "2.5" gives the default of 5.
    body["priority"] = wholeOk ? priority : 5;
    body["price"] = decimalOf(textOf(form, "price"));
    const QString priceType = textOf(form, "priceType");
    body["priceType"] = json::ss(priceType.isEmpty() ? QStringLiteral("ABSOLUTE") : priceType);
    const QString status = textOf(form, "status");
    body["status"] = json::ss(status.isEmpty() ? QStringLiteral("ACTIVE") : status);
    body["validFrom"] = json::ss(textOf(form, "validFrom"));
    if (const QString to = textOf(form, "validTo"); !to.isEmpty())
        body["validTo"] = json::ss(to);
    // Product and variant may narrow a rule of any type, so they are set outside the choice by
    // type; an id that does not read as a whole number is left out.
    if (const auto product = wholeOf(form, "productId"))
        body["productId"] = *product;
    if (const auto variant = wholeOf(form, "variantId"))
        body["variantId"] = *variant;
    // Only the key belonging to the chosen type is sent. A form switched to SHIFT that still holds
    // partnerId 9 sends its shift and drops the partner, so leftovers of an earlier choice do not
    // reach the server.
    if (type == QLatin1String("PARTNER_SPECIFIC")) {
        if (const auto partner = wholeOf(form, "partnerId"))
            body["partnerId"] = *partner;
    } else if (type == QLatin1String("PARTNER_TYPE")) {
        if (given(form, "partnerType") && !textOf(form, "partnerType").isEmpty())
            body["partnerType"] = json::ss(textOf(form, "partnerType"));
    } else if (type == QLatin1String("SHIFT")) {
        if (given(form, "shift") && !textOf(form, "shift").isEmpty())
            body["shift"] = json::ss(textOf(form, "shift"));
    } else if (type == QLatin1String("VOLUME")) {
        // An empty minimum is left out, but a typed one is sent even if it reads as 0.
        if (const QString q = textOf(form, "minQuantity"); !q.isEmpty())
            body["minQuantity"] = decimalOf(q);
    }
    return body;
}

// The case-folded name is left out, since it serves only the search in matches. Variants become
// maps of "id" and "name", in the order they are held.
QVariantMap ProductChoice::toMap() const
{
    QVariantList list;
    list.reserve(qsizetype(variants.size()));
    for (const auto &[vid, vname] : variants)
        list.append(QVariantMap{{QStringLiteral("id"), vid}, {QStringLiteral("name"), vname}});
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("haveVariant"), haveVariant},
            {QStringLiteral("variants"), list}};
}

// A product without a whole-number id is passed over, because the id is what the catalogue is
// indexed by.
void ProductChoices::add(const Json &product)
{
    if (!product.is_object())
        return;
    const std::optional<qint64> id = wholeOf(product, "id");
    if (!id)
        return;
    ProductChoice c;
    c.id = *id;
    c.name = textOf(product, "name");
    const Json *have = field(product, "haveVariant");
    // Only a JSON true counts here; 1 or "true" leaves the flag false.
    c.haveVariant = have && have->is_boolean() && have->get<bool>();
    // A variant without a usable id is skipped on its own and the product is still added.
    if (const Json *vs = field(product, "variants"); vs && vs->is_array())
        for (const Json &v : *vs)
            if (const std::optional<qint64> vid = v.is_object() ? wholeOf(v, "id") : std::nullopt)
                c.variants.emplace_back(*vid, textOf(v, "name"));
    add(std::move(c));
}

void ProductChoices::add(ProductChoice choice)
{
    // The first entry of an id wins. loadCatalogue adds the listed products before the stored
    // ones, so a listed product is not replaced by its stored copy.
    if (m_at.contains(choice.id))
        return;
    // Rows from readCatalogue arrive already folded; those built from JSON are folded here, once,
    // so that a search need not fold names again.
    if (choice.folded.isEmpty())
        choice.folded = choice.name.toCaseFolded();
    // The size before the push is the position the new row will take, and the id has to be read
    // before the choice is moved away.
    m_at.insert(choice.id, m_rows.size());
    m_rows.push_back(std::move(choice));
}

void ProductChoices::clear()
{
    // The index holds positions in the rows, so the two must be emptied together.
    m_rows.clear();
    m_at.clear();
}

// Walks the rows in the order they were added and stops at the limit. Both sides are case-folded,
// so "MIL" finds "Milk"; a blank text matches every row. The pointers lead into the rows and do
// not survive a later add or clear.
std::vector<const ProductChoice *> ProductChoices::matches(const QString &text, int limit) const
{
    std::vector<const ProductChoice *> out;
    const QString wanted = text.trimmed().toCaseFolded();
    for (const ProductChoice &c : m_rows) {
        // Testing before a row is added makes a limit of 0 or less give an empty result.
        if (int(out.size()) >= limit)
            break;
        if (wanted.isEmpty() || c.folded.contains(wanted))
            out.push_back(&c);
    }
    return out;
}

// Copies the ids and names out, so the list stays usable after the catalogue is loaded again.
// Variants are not included; catalogueProduct gives those for one product.
QVariantList ProductChoices::matchList(const QString &text, int limit) const
{
    QVariantList out;
    for (const ProductChoice *c : matches(text, limit))
        out.append(QVariantMap{{QStringLiteral("id"), c->id}, {QStringLiteral("name"), c->name}});
    return out;
}

// Looks the id up in the index without walking the rows. The pointer is null for an unknown id
// and, as with matches, good only until the rows change.
const ProductChoice *ProductChoices::find(qint64 id) const
{
    const auto it = m_at.constFind(id);
    return it == m_at.constEnd() ? nullptr : &m_rows[*it];
}

// Reads the store's products and then their variants in two queries and joins them in memory
// through `at`, which maps a product's server id to its position in the result. Rows that have no
// server id or are marked deleted are left out of both.
std::vector<ProductChoice> readCatalogue(db::Database &db, const QString &storeId)
{
    std::vector<ProductChoice> out;
    QHash<qint64, size_t> at;
    {
        // NOCASE sorts names without regard to ASCII case, and rowid settles equal names so that
        // the order is the same on each read.
        db::Statement &st = db.cached(QStringLiteral(
            "SELECT server_id, name, have_variant FROM products WHERE store_id = ? AND deleted_at IS NULL "
            "AND server_id IS NOT NULL ORDER BY name COLLATE NOCASE, rowid"));
        st.bindAll({storeId});
        while (st.step()) {
            ProductChoice c;
            c.id = st.int64(0);
            c.name = st.isNull(1) ? QString() : st.text(1);
            c.folded = c.name.toCaseFolded();
            c.haveVariant = !st.isNull(2) && st.int64(2) != 0;
            // The position is noted and the id read before the push moves the row away.
            at.insert(c.id, out.size());
            out.push_back(std::move(c));
        }
    }
    if (out.empty())
        return out;
    // A variant's product_id is matched against the product's server_id, not its local row. The
    // inner select limits the variants to this store's products.
    db::Statement &st = db.cached(QStringLiteral(
        "SELECT product_id, server_id, name FROM product_variants WHERE deleted_at IS NULL AND server_id IS NOT NULL "
        "AND product_id IN (SELECT server_id FROM products WHERE store_id = ? AND deleted_at IS NULL) ORDER BY name ASC"));
    st.bindAll({storeId});
    while (st.step()) {
        const auto it = at.constFind(st.int64(0));
        if (it != at.constEnd())
            out[*it].variants.emplace_back(st.int64(1), st.isNull(2) ? QString() : st.text(2));
    }
    return out;
}

} // namespace milk::pricing

using namespace milk::pricing;

void PricingController::loadCatalogue(const QVariant &listed)
{
    // Starts from nothing, so products of a store selected earlier do not linger.
    m_catalogue.clear();
    // The screen may pass a record model or a plain list. When the value holds no such model the
    // cast gives null and it is read as a list.
    const auto *model = qobject_cast<KeyedRecordModel *>(listed.value<QObject *>());
    for (const QVariant &p : model ? model->records() : listed.toList())
        m_catalogue.add(json::fromQml(p));
    if (DatabaseService::isDatabaseInitialized()) {
        try {
            AppDatabase &store = DatabaseService::database();
            const AppDatabase::Use use(store);
            // readCatalogue finishes before the first row is added, so a failing query adds
            // nothing from the database and leaves the listed products in place.
            for (ProductChoice &c : readCatalogue(store.connection(), DatabaseService::storeId()))
                m_catalogue.add(std::move(c));
        } catch (const std::exception &e) {
            qWarning().noquote() << "Pricing catalogue:" << e.what();
        }
    }
    // Sent on all paths, including without a database or after a failed read, because the rows
    // have changed by then in any case.
    Q_EMIT catalogueChanged();
}

QVariantList PricingController::productMatches(const QString &text, int limit) const
{
    return m_catalogue.matchList(text, limit);
}

// The id may come as a number or as text. One that does not convert, or is not in the catalogue,
// gives an empty map.
QVariantMap PricingController::catalogueProduct(const QVariant &id) const
{
    bool ok = false;
    const qint64 n = id.toLongLong(&ok);
    const ProductChoice *c = ok ? m_catalogue.find(n) : nullptr;
    return c ? c->toMap() : QVariantMap{};
}

PricingController::PricingController(QObject *parent) : MilkMasterController(parent), m_selected(new MilkRecordSlot(this))
{
    // The slot reads its plan through fetchPlan, so the loads in openPlan, findRule and save end
    // up there and get the same checks. The slot is a child of the controller and ends with it,
    // which keeps the captured pointer valid.
    m_selected->setFetch([this](QString id) { return fetchPlan(id); });
    // The models read their rows again on the signal named here, so code that changes m_plans, the
    // rules or the calculation must emit the matching signal for the screens to see it.
    m_rulesModel.follow(
        this, &PricingController::rulesChanged, [this] { return sortedRules(m_selected->recordId()); },
        QStringLiteral("id"));
    m_plansModel.follow(
        this, &PricingController::plansChanged, [this] { return pricingPlans(); }, QStringLiteral("id"));
    // The breakdown's rows carry no id, so their label is the key.
    m_breakdownModel.follow(
        this, &PricingController::calculationChanged, [this] { return priceBreakdown(); }, QStringLiteral("label"));
    // A change of the selected record is passed on as rulesChanged; without this the rules model
    // would keep showing the rules of the plan held before.
    connect(m_selected, &MilkRecordSlot::recordChanged, this, &PricingController::rulesChanged);
}

PricingController::PricingController(std::shared_ptr<MilkDistributionRepo> repo)
    : PricingController(static_cast<QObject *>(nullptr))
{
    // The other constructor has already set up the models and connections, so only the repo is
    // exchanged here. The controller has no parent, and its creator must delete it.
    m_repo = std::move(repo);
}

// One load; a later one supersedes it (only the newest answer fills the list).
void PricingController::onInit() { detached::start(getPricingPlans()); }

void PricingController::reload() { detached::start(getPricingPlans()); }

// Gives the held plan's rules in the server's order; sortedRules gives them by priority. A plan
// that came without "rules" yields an empty list.
QVariantList PricingController::pricingRules() const
{
    const auto &plan = m_selected->record();
    if (!plan || !plan->contains("rules"))
        return {};
    return json::toVariant(plan->at("rules")).toList();
}

// Makes a row per entry of the "calculation" map within the last metadata. Texts are shown bare
// and other values as JSON text: {"base": 40, "note": "cash"} gives "40" and "cash". Without such
// a map there are no rows.
QVariantList PricingController::priceBreakdown() const
{
    QVariantList out;
    const Json *calculation = field(m_metadata, "calculation");
    if (!calculation || !calculation->is_object())
        return out;
    for (auto it = calculation->begin(); it != calculation->end(); ++it)
        out.append(QVariantMap{{QStringLiteral("label"), QString::fromStdString(it.key())},
                               {QStringLiteral("value"), it.value().is_string() ? json::qs(it.value().get<std::string>())
                                                                               : QString::fromUtf8(json::dump(it.value()))}});
    return out;
}

QVariantList PricingController::sortedRules(const QString &planId) const
{
    const auto &plan = m_selected->record();
    // Rules are given only for the plan held now. A screen asking for another plan gets an empty
    // list, not that other plan's neighbours' rules.
    if (planId.isEmpty() || m_selected->recordId() != planId || !plan || !plan->contains("rules"))
        return {};
    return json::toVariant(rulesByPriority(plan->at("rules"))).toList();
}

QCoro::Task<> PricingController::getPricingPlans()
{
    const QString store = milk::selectedStoreId();
    if (store.isEmpty()) {
        setErrorMessage(localText("mpr_msg_store_missing"));
        co_return;
    }
    QPointer<PricingController> self(this);
    // Numbers this load so that only the newest may fill the list. If loads 1 and 2 are both out,
    // the answer to 1 finds the counter at 2 and is dropped, whichever arrives first. The step
    // comes after the store check, so a refused load does not cancel one under way.
    const quint64 generation = ++m_plansGeneration;
    Json args = Json::object();
    args["storeId"] = json::ss(store);
    // "ALL" is the screen's own choice and is not sent; the status is simply left out.
    if (statusFilter() != QLatin1String("ALL"))
        args["status"] = json::ss(statusFilter());
    // Texts holds bare pointers, so the bytes need a named owner that lives through the wait; a
    // temporary would be gone before the failure text is used.
    const QByteArray failure = localText("mpr_msg_plans_failed").toUtf8();
    const Texts texts{nullptr, nullptr, failure.constData()};
    const auto answer = co_await send(QStringLiteral("getPricingPlans"), args, texts, true);
    if (!self || !answer || generation != m_plansGeneration)
        co_return;
    const Json &data = answer->data;
    // The plans are accepted either as the answer's data itself or as a list under "data" within
    // it.
    const Json *list = data.is_array() ? &data : field(data, "data");
    if (!list || !list->is_array()) {
        const QString message = localText("mpr_msg_error_n").arg(QStringLiteral("the plan list is no list"));
        setErrorMessage(message);
        toast(message);
        co_return;
    }
    // The new list is built aside and moved in whole, so readers of m_plans see the old list or
    // the new one, and the failed exits above leave the old one standing.
    Json plans = Json::array();
    for (const Json &p : *list)
        plans.push_back(readPlan(p));
    m_plans = std::move(plans);
    Q_EMIT plansChanged();
}

// Gives nothing when the call fails or the answer is no record. The id is taken by value because a
// coroutine must own what it uses after a wait. Unlike the list, a plan can be fetched without a
// selected store; the store is then left out.
QCoro::Task<std::optional<Json>> PricingController::fetchPlan(QString id)
{
    QPointer<PricingController> self(this);
    Json args = Json::object();
    args["id"] = json::ss(id);
    if (const QString store = milk::selectedStoreId(); !store.isEmpty())
        args["storeId"] = json::ss(store);
    const QByteArray failure = localText("mpr_msg_plan_failed").toUtf8();
    const Texts texts{nullptr, nullptr, failure.constData()};
    const auto answer = co_await send(QStringLiteral("getPricingPlanById"), args, texts, true);
    if (!self || !answer)
        co_return std::nullopt;
    if (!answer->data.is_object()) {
        const QString message = localText("mpr_msg_error_n").arg(QStringLiteral("the plan is no record"));
        setErrorMessage(message);
        toast(message);
        co_return std::nullopt;
    }
    const Json *rules = field(answer->data, "rules");
    // Judged on the raw answer because readPlan hides the difference: it turns a non-list into an
    // empty list and a non-record into a rule of nulls. findRule uses the flag to report
    // unreadable rules instead of a missing one.
    m_rulesUnreadable = rules && !rules->is_null()
        && (!rules->is_array() || std::any_of(rules->begin(), rules->end(), [](const Json &r) { return !r.is_object(); }));
    co_return readPlan(answer->data);
}

void PricingController::openPlan(const QString &id)
{
    // Binding comes before the load, so the slot already belongs to the new plan while the answer
    // is out. An empty id is bound as well, but nothing is loaded for it.
    m_selected->bind(id);
    if (!id.isEmpty())
        QCoro::connect(getPricingPlanById(id), this, [](bool) {});
}

QCoro::Task<bool> PricingController::getPricingPlanById(QString id) { co_return co_await m_selected->load(id); }

void PricingController::loadRule(const QString &planId, const QString &ruleId) { detached::start(findRule(planId, ruleId)); }

// Loads the plan and looks for the rule among its rules, since rules arrive only within their
// plan. It ends with ruleLoaded or a toast of its own, except when the load fails, which fetchPlan
// has already reported. Both ids are taken by value, as the task outlives loadRule's references.
QCoro::Task<> PricingController::findRule(QString planId, QString ruleId)
{
    QPointer<PricingController> self(this);
    m_selected->bind(planId);
    const bool loaded = co_await getPricingPlanById(planId);
    if (!self || !loaded)
        co_return;
    bool whole = false;
    const qint64 wanted = ruleId.trimmed().toLongLong(&whole);
    if (!whole) {
        toast(localText("mpr_msg_invalid_rule"));
        co_return;
    }
    try {
        // Thrown so that unreadable rules end in the one catch below, with its "load failed" text
        // and not the "missing" one.
        if (m_rulesUnreadable)
            throw JsonTypeError("the plan's rules are no list of records");
        const auto &plan = m_selected->record();
        if (plan && plan->contains("rules")) {
            const Json &rules = plan->at("rules");
            if (!rules.is_array())
                throw JsonTypeError("\"rules\" is not a list");
            for (const Json &r : rules)
                if (const Json *id = field(r, "id"); id && id->is_number_integer() && id->get<qint64>() == wanted) {
                    // The ids go back as they were passed in, so the listener can match the answer
                    // to its request.
                    Q_EMIT ruleLoaded(planId, ruleId, json::toVariant(r).toMap());
                    co_return;
                }
        }
    } catch (const std::exception &e) {
        qInfo().noquote() << "Pricing rule:" << e.what();
        toast(localText("mpr_msg_rule_load_failed"));
        co_return;
    }
    // Reached when the plan has no rules or none with this id.
    toast(localText("mpr_msg_rule_missing"));
}

namespace {
// A plan is told apart by its name, description and status.
MilkMasterController::OnceLookUp pricingPlanLookUp()
{
    return MilkMasterController::lookUpBy(createtable::kindOf("createPricingPlan"), QStringLiteral("getPricingPlans"), "",
                                          {"planName", "description", "status"});
}

// A rule is looked up among the store's plans' rules: its plan, type and the figures typed.
MilkMasterController::OnceLookUp pricingRuleLookUp()
{
    MilkMasterController::OnceLookUp lookUp = MilkMasterController::lookUpBy(
        createtable::kindOf("createPricingRule"), QStringLiteral("getPricingPlans"), "",
        {"pricingPlanId", "ruleType", "priority", "price", "priceType", "productId", "variantId", "partnerId", "partnerType", "shift",
         "minQuantity"});
    // The look-up reads plans, but what it compares are rules, so the rules of all plans are
    // gathered into one list first.
    lookUp.rowsOf = [](const Json &plans) -> std::optional<std::vector<Json>> {
        if (!plans.is_array())
            return std::nullopt;
        std::vector<Json> rules;
        for (const Json &plan : plans) {
            // One plan without a list of rules makes the whole result empty of value, not a
            // shorter list: a rule absent from a partial list would prove nothing.
            if (!plan.is_object() || !plan.value("rules", Json()).is_array())
                return std::nullopt;
            for (const Json &r : plan["rules"])
                rules.push_back(r);
        }
        return rules;
    };
    return lookUp;
}
} // namespace

// Shared by the four plan and rule saves. It returns whether the save was answered; a failure of
// the reloads that follow does not turn the result into false. An empty id means a create.
QCoro::Task<bool> PricingController::save(QString operation, QString id, Json body, QString success, QString failure)
{
    const QString store = milk::selectedStoreId();
    if (store.isEmpty()) {
        setErrorMessage(localText("mpr_msg_store_missing"));
        co_return false;
    }
    Json sent = Json::object();
    // The store is set first and the body's keys are copied over it, so a body with its own
    // "storeId" would replace it; planBody and ruleBody set none.
    sent["storeId"] = json::ss(store);
    for (auto it = body.begin(); it != body.end(); ++it)
        sent[it.key()] = it.value();
    Json args = Json::object();
    args["body"] = std::move(sent);
    if (!id.isEmpty())
        args["id"] = json::ss(id);
    QPointer<PricingController> self(this);
    const QByteArray failureText = failure.toUtf8(), successText = success.toUtf8();
    const Texts texts{nullptr, successText.constData(), failureText.constData()};
    // Matched by the busy(-1) near the end. The refusal for a missing store returns before this
    // point, and the exit for a deleted controller has nothing left to count on.
    busy(+1);
    std::optional<BaseResponse> answer;
    // Holds the store alone and not the screen's status filter, so the look-up after a create is
    // not narrowed by what the list happens to show.
    const Json plansArgs{{"storeId", json::ss(store)}};
    // Creates go through sendCreate with a look-up that can find the record among the plans.
    // Updates name their record by id and are sent directly.
    if (operation == QLatin1String("createPricingPlan"))
        answer = co_await sendCreate(pricingPlanLookUp(), operation, args, args["body"], plansArgs, texts);
    else if (operation == QLatin1String("createPricingRule"))
        answer = co_await sendCreate(pricingRuleLookUp(), operation, args, args["body"], plansArgs, texts);
    else
        answer = co_await send(operation, args, texts, false);
    if (!self)
        co_return false;
    if (answer) {
        // A create found by its look-up carries no record: its reply's text tells which save it was.
        toast(answer->data.is_null() ? answer->message.value_or(success) : success);
        // Noted before the reloads, because the user may open another plan while they are out.
        const QString held = m_selected->recordId();
        // What is read again depends on the change: a new plan needs the list; an edited plan
        // needs itself, if it is the one held, and the list; a rule needs the held plan, which
        // carries the rules, and then the list. A rule saved with no plan held reloads nothing.
        if (operation == QLatin1String("createPricingPlan")) {
            co_await getPricingPlans();
        } else if (operation == QLatin1String("updatePricingPlan")) {
            if (self && held == id)
                co_await getPricingPlanById(id);
            if (self)
                co_await getPricingPlans();
        } else if (!held.isEmpty()) {
            co_await getPricingPlanById(held);
            if (self)
                co_await getPricingPlans();
        }
    }
    // Released only after the reloads, so the busy state covers the refresh as well as the save.
    if (self)
        busy(-1);
    co_return answer.has_value();
}

// The empty id tells save to leave "id" out of the arguments. The three wrappers after this one
// differ only in operation, id and texts.
QCoro::Task<bool> PricingController::createPricingPlan(Json body)
{
    QString done = localText("mpr_msg_plan_created");
    QString failed = localText("mpr_msg_plan_create_failed");
    co_return co_await save(QStringLiteral("createPricingPlan"), QString(), std::move(body),
                            std::move(done), std::move(failed));
}

QCoro::Task<bool> PricingController::updatePricingPlan(QString id, Json body)
{
    QString done = localText("mpr_msg_plan_updated");
    QString failed = localText("mpr_msg_plan_update_failed");
    co_return co_await save(QStringLiteral("updatePricingPlan"), id, std::move(body),
                            std::move(done), std::move(failed));
}

QCoro::Task<bool> PricingController::createPricingRule(Json body)
{
    QString done = localText("mpr_msg_rule_created");
    QString failed = localText("mpr_msg_rule_create_failed");
    co_return co_await save(QStringLiteral("createPricingRule"), QString(), std::move(body),
                            std::move(done), std::move(failed));
}

QCoro::Task<bool> PricingController::updatePricingRule(QString id, Json body)
{
    QString done = localText("mpr_msg_rule_updated");
    QString failed = localText("mpr_msg_rule_update_failed");
    co_return co_await save(QStringLiteral("updatePricingRule"), id, std::move(body),
                            std::move(done), std::move(failed));
}

QCoro::Task<bool> PricingController::calculatePrice(QString date, qint64 partnerId, qint64 productId, QString shift,
                                                    std::optional<qint64> variantId, double quantity)
{
    QPointer<PricingController> self(this);
    m_calculating = true;
    setErrorMessage(QString());
    // Sent here and again at the end, so that the screens see the calculation begin and finish;
    // the breakdown model is refreshed by both.
    Q_EMIT calculationChanged();
    bool ok = false;
    QString failure;
    const QString store = milk::selectedStoreId();
    if (store.isEmpty()) {
        setErrorMessage(localText("mpr_msg_store_missing"));
    } else {
        Json body = Json::object();
        body["storeId"] = json::ss(store);
        body["partnerId"] = partnerId;
        body["productId"] = productId;
        body["quantity"] = quantity;
        body["shift"] = json::ss(shift);
        // Without a variant the key is left out of the body, not sent as null.
        if (variantId)
            body["variantId"] = *variantId;
        body["date"] = json::ss(date);
        Json args = Json::object();
        args["body"] = std::move(body);
        try {
            // A copy of the pointer keeps the repo alive through the wait even if the controller,
            // and its own hold on the repo, goes away meanwhile.
            std::shared_ptr<MilkDistributionRepo> repo = m_repo;
            const BaseResponse answer = co_await repo->call(QStringLiteral("calculatePrice"), args);
            if (!self)
                co_return false;
            // An answer without data counts as a failure even when its status is good, since there
            // is no price to show.
            if (!answer.ok() || answer.data.is_null()) {
                failure = answer.message.value_or(localText("mpr_msg_calc_failed"));
            } else {
                const Json *price = field(answer.data, "price");
                bool number = false;
                // The price may come as a number or as text: "42.50" gives 42.5. A missing,
                // boolean or unreadable price is taken as 0.
                const double value = price && !price->is_boolean() ? json::textForm(*price).trimmed().toDouble(&number) : 0;
                m_price = number && std::isfinite(value) ? value : 0;
                const Json *metadata = field(answer.data, "metadata");
                if (metadata && !metadata->is_object())
                    throw JsonTypeError("\"metadata\" is no map");
                m_metadata = metadata ? *metadata : Json::object();
                ok = true;
            }
        } catch (const std::exception &e) {
            failure = localText("mpr_msg_error_n").arg(QString::fromUtf8(e.what()));
        }
        // Asked again after the catch, because a call that throws may also have outlived the
        // controller.
        if (!self)
            co_return false;
        if (!ok) {
            setErrorMessage(failure);
            toast(failure);
        }
    }
    m_calculating = false;
    Q_EMIT calculationChanged();
    co_return ok;
}

// Checks the form before calculatePrice sends anything. Partner and product must read as whole
// ids; the variant is optional and is passed on as absent when it does not.
QCoro::Task<bool> PricingController::calculate(Json input)
{
    const auto partner = wholeOf(input, "partnerId");
    const auto product = wholeOf(input, "productId");
    const double quantity = decimalOf(textOf(input, "quantity"));
    if (!partner || !product) {
        toast(localText("mpr_msg_select_partner_product"));
        co_return false;
    }
    // decimalOf gives 0 for text it cannot read, so this single test refuses an empty, unreadable,
    // zero or negative quantity.
    if (!(quantity > 0)) {
        toast(localText("mpr_err_quantity_bad"));
        co_return false;
    }
    QPointer<PricingController> self(this);
    const bool ok = co_await calculatePrice(textOf(input, "date"), *partner, *product, textOf(input, "shift"),
                                            wholeOf(input, "variantId"), quantity);
    if (self && !ok)
        toast(localText("mpr_msg_calc_failed"));
    co_return ok;
}

// The single entry for the screens' creates, updates and calculations. `id` is used by the two
// updates only, yet it is returned in actionFinished with the action, so the screen can tell which
// request ended.
void PricingController::run(const QString &action, const QString &id, const QVariant &input)
{
    // A save under way blocks all actions, while a calculation started elsewhere blocks only
    // another calculation. This return sends no actionFinished.
    if (m_saving || (action == QLatin1String("calculate") && m_calculating))
        return; // a second tap while the first is out
    // The figures as typed, asked before anything is read out of them.
    const QString operation = action == QLatin1String("createRule")   ? QStringLiteral("createPricingRule")
                              : action == QLatin1String("updateRule") ? QStringLiteral("updatePricingRule")
                              : action == QLatin1String("calculate")  ? QStringLiteral("calculatePrice")
                                                                      : QString();
    if (const QString refused = milk::figures::textRefusal(operation, input.toMap()); !refused.isEmpty()) {
        toast(refused);
        // A refusal also reports its end, so a screen waiting for the action's result is released.
        Q_EMIT actionFinished(action, id, false);
        return;
    }
    const Json form = json::fromQml(input);
    // The lambda only picks a task and is not itself a coroutine. It must stay free of co_await
    // and co_return: its captures are references to locals of run, which are gone once the task
    // resumes. The tasks it returns take their ids and bodies by value.
    QCoro::Task<bool> task = [&]() -> QCoro::Task<bool> {
        if (action == QLatin1String("createPlan"))
            return createPricingPlan(planBody(form));
        if (action == QLatin1String("updatePlan"))
            return updatePricingPlan(id, planBody(form));
        if (action == QLatin1String("createRule"))
            return createPricingRule(ruleBody(form));
        if (action == QLatin1String("updateRule"))
            return updatePricingRule(id, ruleBody(form));
        // Any action not named above ends here, not just "calculate".
        return calculate(form);
    }();
    // All actions, calculations included, share the m_saving flag tested at the top of run.
    settleAction(this, &PricingController::m_saving, std::move(task), action, id);
}
