/*
 * Turns the server's demand JSON into records of a fixed shape and decides what may be done with
 * them. The functions keep no state: the time, the cut-offs and the credit figures come in as
 * arguments. readDemand builds the lines with readLine first and then works out the approved
 * totals from them. The refusal functions answer with an empty text when nothing stands in the way
 * and with a message in the user's language otherwise. Catalogue entries are priced by one
 * function for both the estimate and the rows on screen.
 */
#include "milk/demands/Demands.h"
#include "milk/core/MilkMasterController.h"

#include "core/QmlJson.h"
#include "core/Registry.h"
#include "db/CreateTable.h"
#include "i18n/LocalString.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/MilkJson.h"
#include "milk/core/UserAccess.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QTimeZone>
#include <cmath>
#include "milk/demands/DemandSupport.h"

using namespace milk::demand::support;

namespace {

// A missing or unreadable number becomes null, not 0, so that later steps can tell "not given"
// from a real zero. Where 0 will do, num is used instead.
Json decimal(const Json &j, const char *key)
{
    const auto d = decimalOf(field(j, key));
    return d ? Json(*d) : Json();
}

QString money2(double v) { return QString::number(v, 'f', 2); }


} // namespace

namespace milk::demand {

// Writes the shortest digits that read back as the same number, with at least one decimal: 5
// becomes "5.0" and 2.5 stays "2.5".
QString plain(double value)
{
    QString s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!s.contains(QLatin1Char('.')))
        s += QStringLiteral(".0");
    return s;
}

// All keys exist from the start as null, so readers find them whatever the input held. An error on
// the way is logged and not passed on: fields read before it stay, later ones remain null, and one
// bad line does not lose the whole demand.
Json readLine(const Json &json)
{
    Json l{{"productId", nullptr},        {"productName", nullptr}, {"variantId", nullptr},
           {"variantName", nullptr},      {"quantity", nullptr},    {"requestedQuantity", nullptr},
           {"approvedQuantity", nullptr}, {"unit", nullptr},        {"unitPrice", nullptr},
           {"lineTotal", nullptr}};
    if (!json.is_object())
        return l;
    try {
        l["productId"] = integer(json, "productId");
        const Json *product = field(json, "product");
        // A nested product object decides the name, even when it has none; the flat productName
        // counts only without such an object.
        l["productName"] = product && product->is_object() ? text(*product, "name") : text(json, "productName");
        l["variantId"] = integer(json, "variantId");
        const Json *variant = field(json, "variant");
        // The nested variant is trusted for the name only if the line has a variantId; otherwise
        // the flat variantName is taken.
        l["variantName"] = !l["variantId"].is_null() && variant && variant->is_object() ? text(*variant, "name")
                                                                                       : text(json, "variantName");
        l["requestedQuantity"] = decimal(json, "requestedQuantity");
        l["approvedQuantity"] = decimal(json, "approvedQuantity");
        // "quantity" stands for what was asked for: with requestedQuantity 20 and quantity 15 the
        // line gets 20, and 15 would count only if the first were missing or unreadable.
        l["quantity"] = l["requestedQuantity"].is_null() ? decimal(json, "quantity") : l["requestedQuantity"];
        l["unit"] = text(json, "unit");
        l["unitPrice"] = decimal(json, "unitPrice");
        l["lineTotal"] = decimal(json, "lineTotal");
    } catch (const std::exception &e) {
        qInfo().noquote() << "DemandProduct.fromJson error: " + QString::fromUtf8(e.what());
        qInfo().noquote() << "JSON: " + QString::fromStdString(json.dump());
    }
    return l;
}

// Builds the line as it is sent. One figure goes out under both quantity keys so that they cannot
// disagree; names and the approved quantity stay behind.
Json lineToJson(const Json &line)
{
    const Json q = line.value("requestedQuantity", Json()).is_null() ? line.value("quantity", Json())
                                                                       : line["requestedQuantity"];
    return Json{{"productId", line.value("productId", Json())},
                {"variantId", line.value("variantId", Json())},
                {"requestedQuantity", q},
                {"quantity", q},
                {"unit", line.value("unit", Json())},
                {"unitPrice", line.value("unitPrice", Json())},
                {"lineTotal", line.value("lineTotal", Json())}};
}

// Lines without an approved quantity count as 0, so 10, none and 5 give 15. A sum of 0 is reported
// as no value, which makes "all approved at zero" look the same as "not approved yet".
std::optional<double> totalApprovedQuantity(const Json &demand)
{
    const Json *lines = field(demand, "products");
    if (!lines || !lines->is_array() || lines->empty())
        return std::nullopt;
    double sum = 0;
    for (const Json &l : *lines)
        sum += decimalOf(field(l, "approvedQuantity")).value_or(0.0);
    return sum > 0 ? std::optional<double>(sum) : std::nullopt;
}

// Lines of 10 at 2.5 and 4 at 3 are worth 37. A line without an approved quantity is skipped, but
// one that has it and lacks a price makes the whole worth unknown, since a partial sum would look
// like a full one.
std::optional<double> approvedTotal(const Json &demand)
{
    if (!totalApprovedQuantity(demand))
        return std::nullopt;
    double sum = 0;
    for (const Json &l : *field(demand, "products")) {
        const auto quantity = decimalOf(field(l, "approvedQuantity"));
        if (!quantity)
            continue;
        const auto price = decimalOf(field(l, "unitPrice"));
        if (!price)
            return std::nullopt;
        sum += *quantity * *price;
    }
    return sum;
}

// Missing parts become null, but a demand, product list or approval of the wrong type throws
// JsonTypeError, which fetchDemand turns into a message. It also serves as the list's transform,
// so listed and opened demands have the same shape.
Json readDemand(const Json &json)
{
    if (!json.is_object())
        throw JsonTypeError("the demand is no object");
    Json d = Json::object();
    d["id"] = text(json, "id");
    d["partnerId"] = integer(json, "partnerId");
    const Json *partner = field(json, "partner");
    // A partner object without a name gets a fixed text, while no partner object at all gives
    // null, so the two cases stay distinct.
    d["partnerName"] = partner && partner->is_object() ? (field(*partner, "name") ? text(*partner, "name") : Json("NA OR DELETED"))
                                                       : Json();
    for (const char *key : {"date", "shift", "sourceType", "status", "notes"})
        d[key] = text(json, key);
    const Json *products = field(json, "products");
    if (products) {
        if (!products->is_array())
            throw JsonTypeError("\"products\" is not a list");
        Json lines = Json::array();
        for (const Json &p : *products)
            lines.push_back(readLine(p));
        d["products"] = lines;
    } else {
        // No list stays null and is not turned into an empty one, which would claim that the
        // demand has no lines.
        d["products"] = nullptr;
    }
    d["totalQuantity"] = decimal(json, "totalQuantity");
    d["estimatedTotal"] = decimal(json, "estimatedTotal");
    const Json *meta = field(json, "metadata");
    d["paymentMode"] = nullptr;
    d["amountCollectedAtCreation"] = nullptr;
    // Metadata of another type is passed over without an error, unlike the approval below, and the
    // two payment fields then stay null.
    if (meta && meta->is_object()) {
        if (const Json *pm = field(*meta, "paymentMode"))
            d["paymentMode"] = json::ss(json::textForm(*pm).trimmed());
        d["amountCollectedAtCreation"] = decimal(*meta, "amountCollectedAtCreation");
    }
    d["approval"] = nullptr;
    if (const Json *a = field(json, "approval")) {
        if (!a->is_object())
            throw JsonTypeError("\"approval\" is not an object");
        Json ap = Json::object();
        ap["id"] = integer(*a, "id");
        ap["status"] = text(*a, "status");
        ap["reason"] = text(*a, "reason");
        ap["approvedQuantities"] = nullptr;
        if (const Json *q = field(*a, "approvedQuantities")) {
            if (!q->is_array())
                throw JsonTypeError("\"approvedQuantities\" is not a list");
            Json lines = Json::array();
            for (const Json &p : *q)
                lines.push_back(readLine(p));
            ap["approvedQuantities"] = lines;
        }
        ap["approver"] = nullptr;
        if (const Json *who = field(*a, "approver")) {
            if (!who->is_object())
                throw JsonTypeError("\"approver\" is not an object");
            ap["approver"] = Json{{"id", integer(*who, "id")}, {"name", text(*who, "name")}, {"email", text(*who, "email")}};
        }
        const Json by = text(*a, "approvedBy");
        // The name given in approvedBy wins; without it the approver's name is used, and without
        // an approver the field is null.
        ap["approvedBy"] = !by.is_null() ? by : ap["approver"].is_object() ? ap["approver"]["name"] : Json();
        ap["approvedAt"] = text(*a, "approvedAt");
        d["approval"] = ap;
    }
    text(json, "createdAt");
    text(json, "updatedAt");
    // These totals are read from d, not from the input, so they must come after its products are
    // filled in. The input's own totalApprovedQuantity is not used.
    const auto approved = totalApprovedQuantity(d);
    d["totalApprovedQuantity"] = approved ? Json(*approved) : Json();
    const auto worth = approvedTotal(d);
    d["approvedTotal"] = worth ? Json(*worth) : Json();
    return d;
}

namespace {
// Each piece of a time falls back on its own: "5" with the defaults 3 and 30 gives hour 5 and
// minute 30.
int part(const QStringList &parts, int i, int fallback)
{
    if (i >= parts.size())
        return fallback;
    bool ok = false;
    const int v = parts[i].trimmed().toInt(&ok);
    return ok ? v : fallback;
}
QDateTime at(const QDate &day, const QString &time, int h, int m)
{
    const QStringList parts = time.split(QLatin1Char(':'));
    const int hour = part(parts, 0, h);
    const int minute = part(parts, 1, m);
    // The time is added to midnight as seconds, so values past the clock's range carry over
    // instead of becoming invalid: "18:75" is 19:15, and "24:00" is the next midnight.
    return QDateTime(day, QTime(0, 0)).addSecs(qint64(hour) * 3600 + qint64(minute) * 60);
}
std::optional<QDate> dayOf(const QString &text)
{
    const QString t = text.trimmed();
    // Ten characters are read as a plain date, which has no time zone to convert. Longer or
    // shorter texts must parse as a timestamp, first with milliseconds and then without.
    if (t.size() == 10) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        return std::nullopt;
    // A timestamp that names a zone or offset is counted by its UTC day: 01:00 at +05:30 is 19:30
    // UTC and so falls on the day before. One without a zone keeps its local day.
    if (dt.timeSpec() != Qt::LocalTime)
        dt = dt.toUTC();
    return dt.date();
}
} // namespace

// A morning demand for today closes at the morning cut-off, an evening demand for tomorrow at
// today's evening cut-off, and anything else for today at the fallback, including an evening
// demand for today. Other days have no cut-off here. The numbers passed to at() replace pieces of
// a configured time that are missing or unreadable.
std::optional<QDateTime> cutoffFor(const Json &demand, const QDateTime &now, const Cutoffs &c)
{
    const QString date = textOf(demand, "date");
    if (date.isEmpty())
        return std::nullopt;
    const auto day = dayOf(date);
    if (!day)
        return std::nullopt;
    const QDate today = now.date();
    const QString shift = textOf(demand, "shift").toUpper();
    if (shift == QLatin1String("MORNING") && *day == today)
        return at(today, c.morning, 3, 30);
    if (shift == QLatin1String("EVENING") && *day == today.addDays(1))
        return at(today, c.evening, 15, 0);
    if (*day == today)
        return at(today, c.fallback, 18, 0);
    return std::nullopt;
}

QString cutoffRefusal(const Json &demand, const QDateTime &now, const Cutoffs &cutoffs)
{
    const auto cut = cutoffFor(demand, now, cutoffs);
    // The comparison is strict, so a demand sent exactly at the cut-off still passes. A demand
    // without a cut-off is not refused.
    if (!cut || !(now > *cut))
        return {};
    return local("mdm_msg_cutoff")
        .arg(cut->time().hour(), 2, 10, QLatin1Char('0'))
        .arg(cut->time().minute(), 2, 10, QLatin1Char('0'));
}

// Credit is the default: a missing, empty or unknown payment mode counts as credit, so it goes
// through the credit check rather than around it.
bool onCredit(const Json &body)
{
    const QString mode = textOf(body, "paymentMode").trimmed().toUpper();
    return mode != QLatin1String("CASH") && mode != QLatin1String("PAY_AT_CREATION") && mode != QLatin1String("PAY_AT_DISPATCH");
}

// A line lacking a readable quantity or unit price adds nothing, so the value can come out lower
// than the real one. It reads "quantity", which lineToJson fills.
double bodyValue(const Json &body)
{
    double sum = 0;
    const Json *lines = field(body, "products");
    if (lines && lines->is_array())
        for (const Json &l : *lines) {
            const auto q = decimalOf(field(l, "quantity"));
            const auto p = decimalOf(field(l, "unitPrice"));
            if (q && p)
                sum += *q * *p;
        }
    return sum;
}

// With a limit of 1000 and a balance of 900, lines worth 100 just pass and lines worth 150 are
// refused. A limit of 0 does not refuse here; formCreditFor deals with it.
QString creditRefusal(double balance, double limit, const Json &body)
{
    if (limit > 0 && balance + bodyValue(body) > limit)
        return local("mdm_msg_credit_exceeded").arg(money2(balance), money2(limit));
    return {};
}

// The id of the existing demand is added only when the error code and the id are both there;
// otherwise the message stays as it came.
QString duplicateText(const QString &message, const Json &data)
{
    if (data.is_object() && textOf(data, "errorCode") == QLatin1String("DUPLICATE_DEMAND")
        && !textOf(data, "existingDemandId").isEmpty())
        return message + local("mdm_msg_existing").arg(textOf(data, "existingDemandId"));
    return message;
}

// Only a MODIFIED approval carries quantities to check. Each is held against the first demand line
// with the same product and variant: 12 against a requested 10 is refused, 10 passes. An entry
// without such a line, or a line without a readable quantity, is not refused here.
QString approvalBoundRefusal(const Json &demand, const Json &body)
{
    if (textOf(body, "status") != QLatin1String("MODIFIED"))
        return {};
    const Json *entries = field(body, "approvedQuantities");
    const Json *lines = field(demand, "products");
    if (!entries || !entries->is_array() || !lines || !lines->is_array())
        return {};
    for (const Json &e : *entries) {
        for (const Json &l : *lines) {
            if (l.value("productId", Json()) != e.value("productId", Json())
                || l.value("variantId", Json()) != e.value("variantId", Json()))
                continue;
            const auto requested = decimalOf(field(l, "quantity"));
            const double q = num(e, "quantity");
            if (requested && q > *requested)
                return local("mdm_err_exceeds").arg(plain(q), plain(*requested));
            break;
        }
    }
    return {};
}

QString amountRefusal(std::optional<double> total, const QString &typed)
{
    bool ok = false;
    const double amount = typed.trimmed().toDouble(&ok);
    // Written as "not above zero" so that a typed "nan", which compares false with everything, is
    // refused as well.
    if (typed.trimmed().isEmpty() || !ok || !(amount > 0))
        return local("mdm_msg_amount_req");
    if (total && amount > *total)
        return local("mdm_msg_amount_over").arg(money2(*total));
    // One hundredth may be missing to allow for rounding: against a total of 100.00, 99.99 passes
    // and 99.98 is refused. The tiny extra margin keeps binary rounding from refusing 99.99
    // itself. Too much is refused without such a margin.
    if (total && amount < *total - 0.01 - 1e-9)
        return local("mdm_msg_amount_full").arg(money2(amount), money2(*total));
    return {};
}

// An empty status counts as CREATED. The first two statuses offer their moves whatever canViewAll
// says; approval rights are applied later in validTransitions. A status not named here, such as
// DISPATCHED, can only be cancelled, and only by a user who sees all demands.
QStringList statusTransitions(const QString &status, bool canViewAll)
{
    const QString s = status.isEmpty() ? QStringLiteral("CREATED") : status;
    if (s == QLatin1String("CREATED"))
        return {QStringLiteral("READY_FOR_APPROVAL"), QStringLiteral("CANCELLED")};
    if (s == QLatin1String("READY_FOR_APPROVAL"))
        return {QStringLiteral("APPROVED"), QStringLiteral("REJECTED"), QStringLiteral("CANCELLED")};
    // A fulfilled demand was delivered and paid: nothing is left to change.
    if (s == QLatin1String("APPROVED") || s == QLatin1String("CANCELLED") || s == QLatin1String("FULFILLED") || !canViewAll)
        return {};
    return {QStringLiteral("CANCELLED")};
}

// The entry's own effectivePrice comes first, then the variant, then the product. Within one
// record mrp is read only if "price" is missing: a variant with price 0 and mrp 40 does not give
// 40 but passes on to the product. The product's figure is returned unchecked and may be 0, so a
// caller that multiplies should test it, as estimatedTotal does.
std::optional<double> effectiveUnitPrice(const Json &entry)
{
    if (const auto p = decimalOf(field(entry, "effectivePrice")); p && *p > 0)
        return p;
    if (const Json *v = field(entry, "variant"); v && v->is_object()) {
        const auto price = field(*v, "price") ? decimalOf(field(*v, "price")) : decimalOf(field(*v, "mrp"));
        if (price && *price > 0)
            return price;
    }
    if (const Json *p = field(entry, "product"); p && p->is_object())
        return field(*p, "price") ? decimalOf(field(*p, "price")) : decimalOf(field(*p, "mrp"));
    return std::nullopt;
}

namespace {
// -1 stands for no usable id, so two missing ids compare as equal; this is how a line without a
// variant finds the entry without one.
qint64 idOf(const Json *v)
{
    if (!v)
        return -1;
    bool ok = false;
    const qint64 id = json::textForm(*v).toLongLong(&ok);
    return ok ? id : -1;
}
// The result is never below 0, so a line without a product id, which idOf reads as -1, matches no
// catalogue entry.
qint64 entryProduct(const Json &e)
{
    const qint64 id = idOf(field(e, "productId"));
    if (id >= 0)
        return id;
    const Json *p = field(e, "product");
    return p ? std::max<qint64>(0, idOf(field(*p, "id"))) : 0;
}
} // namespace

// Each line is priced by the first entry with its product and variant; the search stops there even
// if that entry has no price. Lines without a match or price add nothing: 10 at 2.5 beside an
// unmatched line gives 25. A sum of 0 is returned as no value.
std::optional<double> estimatedTotal(const Json &lines, const Json &catalogue)
{
    if (!lines.is_array() || lines.empty() || !catalogue.is_array() || catalogue.empty())
        return std::nullopt;
    double sum = 0;
    for (const Json &l : lines) {
        for (const Json &e : catalogue) {
            if (entryProduct(e) != idOf(field(l, "productId")) || idOf(field(e, "variantId")) != idOf(field(l, "variantId")))
                continue;
            const auto price = effectiveUnitPrice(e);
            if (price && *price > 0)
                sum += num(l, "quantity") * *price;
            break;
        }
    }
    return sum > 0 ? std::optional<double>(sum) : std::nullopt;
}

QString entryUnit(const Json &entry)
{
    // A unit record as the store keeps it: the measures' base units by the dairy's codes, any other by its name.
    const auto unitOf = [](const Json *u) -> QString {
        if (!u || !u->is_object())
            return {};
        const Json *n = field(*u, "unit_name");
        const QString name = n && n->is_string() ? json::textForm(*n).trimmed() : QString();
        const Json *c = field(*u, "category");
        const QString category = c && c->is_string() ? json::textForm(*c).trimmed().toLower() : QString();
        // A record without a readable "unit" counts as the base unit. A volume of 1 becomes "L",
        // while a volume of 500 keeps its own name, because the code would be wrong by that
        // factor.
        const bool base = decimalOf(field(*u, "unit")).value_or(1.0) == 1.0;
        if (base && category == QLatin1String("volume"))
            return QStringLiteral("L");
        if (base && category == QLatin1String("weight"))
            return QStringLiteral("KG");
        if (base && category == QLatin1String("count"))
            return QStringLiteral("PCS");
        return name;
    };
    const auto nameOf = [](const Json *o) {
        const Json *n = o && o->is_object() ? field(*o, "unitName") : nullptr;
        return n && n->is_string() ? json::textForm(*n).trimmed() : QString();
    };
    const Json *variant = field(entry, "variant");
    const Json *product = field(entry, "product");
    // The variant is asked before the product, since it is the more exact of the two, and within
    // each the unit record comes before the plain unitName. The first text that is not empty wins.
    for (const Json *o : {variant, product}) {
        if (!o || !o->is_object())
            continue;
        for (const char *key : {"unitDetails", "unitDetail"})
            if (const QString u = unitOf(field(*o, key)); !u.isEmpty())
                return u;
        if (const QString u = nameOf(o); !u.isEmpty())
            return u;
    }
    return {};
}

QVariantMap catalogueRow(const Json &entry)
{
    const qint64 product = entryProduct(entry);
    const Json *variant = field(entry, "variant");
    // The entry's own variantId comes first, then the id inside its variant. If both are missing
    // it stays -1, which becomes null in the row but 0 in the key, so product 12 gets the key
    // "12_0".
    qint64 variantId = idOf(field(entry, "variantId"));
    if (variantId < 0 && variant && variant->is_object())
        variantId = idOf(field(*variant, "id"));
    const Json *p = field(entry, "product");
    const Json *variants = p && p->is_object() ? field(*p, "variants") : nullptr;
    const auto price = effectiveUnitPrice(entry);
    const auto nameOf = [](const Json *o) {
        const Json *n = o && o->is_object() ? field(*o, "name") : nullptr;
        return n && (n->is_string() || n->is_number()) ? json::textForm(*n).trimmed() : QString();
    };
    const Json *have = p && p->is_object() ? field(*p, "haveVariant") : nullptr;
    QVariantMap row{
        {QStringLiteral("key"), QStringLiteral("%1_%2").arg(product).arg(std::max<qint64>(0, variantId))},
        {QStringLiteral("productId"), product},
        {QStringLiteral("variantId"), variantId < 0 ? QVariant::fromValue(nullptr) : QVariant(variantId)},
        {QStringLiteral("productName"), nameOf(p)},
        {QStringLiteral("variantName"), nameOf(variant)},
        {QStringLiteral("price"), price ? QVariant(*price) : QVariant::fromValue(nullptr)},
        {QStringLiteral("stockQuantity"), num(entry, "stockQuantity")},
        {QStringLiteral("haveVariant"), have && have->is_boolean() && have->get<bool>()},
        {QStringLiteral("variantCount"), variants && variants->is_array() ? int(variants->size()) : 0},
        {QStringLiteral("unit"), entryUnit(entry)},
    };
    return row;
}

// An empty search matches every row. Names are compared without regard to case, and ids by any run
// of their digits, so "2" finds product 12. The fallback name counts only for a row without a
// product name.
bool rowHolds(const QVariantMap &row, const QString &text, const QString &fallbackName)
{
    const QString q = text.trimmed();
    if (q.isEmpty())
        return true;
    const QString product = row.value(QStringLiteral("productName")).toString();
    const QVariant variantId = row.value(QStringLiteral("variantId"));
    return (product.isEmpty() ? fallbackName : product).contains(q, Qt::CaseInsensitive)
        || row.value(QStringLiteral("variantName")).toString().contains(q, Qt::CaseInsensitive)
        || row.value(QStringLiteral("productId")).toString().contains(q)
        || (!variantId.isNull() && variantId.toString().contains(q));
}

} // namespace milk::demand
