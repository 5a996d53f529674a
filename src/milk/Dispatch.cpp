/*
 * Turns the server's dispatch, trip and cash answers into records with known keys, and drives the
 * dispatch list, the open dispatch, the actions on it and the creation of a new one. The free
 * functions read, total and check plain JSON and hold no state; the controller awaits the
 * repository, passes answers through them and announces the result by signals. Its loads of the
 * summary, deliveries, trip details, cash report and demands take a generation number first and
 * drop their answer when a newer load has started. Actions go through one path that checks, sends
 * and then reloads, one at a time. A create that got no answer is remembered and looked up in the
 * list before another is sent. Since the controller may be destroyed during an await, coroutines
 * test a QPointer before touching members again.
 */
#include "milk/Dispatch.h"

#include "core/QmlJson.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "milk/Demands.h"
#include "milk/MilkDistributionRepo.h"
#include "milk/MilkJson.h"
#include "milk/MilkStock.h"
#include "milk/UserAccess.h"
#include "milk/kit/MilkDetailModel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

QString local(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

using milk::lenient::detach;
using milk::lenient::field;
using milk::lenient::integer;
using milk::lenient::text;
using milk::lenient::textJson;

// The reading rules of the dispatch records.
Json number(const Json &j, const char *key, bool strict)
{
    const Json *v = field(j, key);
    // Null stands for an absent value, so a caller can tell "not sent" from 0.
    if (!v)
        return nullptr;
    if (v->is_number())
        return v->get<double>();
    bool ok = false;
    // Numbers sent as text are accepted: " 12.5 " gives 12.5. Text such as "abc" gives null when
    // `strict` is false and throws when it is true.
    const double d = json::textForm(*v).trimmed().toDouble(&ok);
    if (!ok && strict)
        throw JsonTypeError(std::string("\"") + key + "\" is not a number");
    return ok ? Json(d) : Json();
}
// A name from an embedded object when `objectKey` holds one, else the flat key.
Json nameOf(const Json &j, const char *objectKey, const char *key, const char *flat)
{
    const Json *o = field(j, objectKey);
    // The embedded object wins as soon as it is present: when it has no name of its own, the flat
    // key is not tried.
    if (o && o->is_object())
        return text(*o, key);
    return text(j, flat);
}
// Reads a value that exists only inside an embedded object. There is no flat fallback as in
// nameOf, and a numeric value is read strictly, so unreadable text throws.
Json inner(const Json &j, const char *objectKey, const char *key, bool numeric = false)
{
    const Json *o = field(j, objectKey);
    if (!o || !o->is_object())
        return nullptr;
    return numeric ? number(*o, key, true) : text(*o, key);
}

// Keeps an absent list (null) apart from an empty one ([]). A value of another type throws, and an
// exception from `reader` passes through, so one bad entry fails the whole list.
Json listOf(const Json &j, const char *key, Json (*reader)(const Json &))
{
    const Json *v = field(j, key);
    if (!v)
        return nullptr;
    Json out = Json::array();
    if (!v->is_array())
        throw JsonTypeError(std::string("\"") + key + "\" is not a list");
    for (const Json &e : *v)
        out.push_back(reader(e));
    return out;
}
// The lenient counterpart of listOf: a value that is not a list gives null, and entries that are
// not objects are skipped instead of failing the read.
Json maps(const Json &j, const char *key)
{
    const Json *v = field(j, key);
    if (!v || !v->is_array())
        return nullptr;
    Json out = Json::array();
    for (const Json &e : *v)
        if (e.is_object())
            out.push_back(e);
    return out;
}

// Gives the partner id as a whole number or null: 12 stays 12, "12" becomes 12 and "x" becomes
// null without an exception.
Json readDeliverySummary(const Json &j)
{
    Json d = Json::object();
    d["id"] = textJson(j, "id");
    const Json *p = field(j, "partnerId");
    if (p && (p->is_number_integer() || p->is_number_unsigned()))
        d["partnerId"] = *p;
    else if (p) {
        bool ok = false;
        const qint64 v = json::textForm(*p).trimmed().toLongLong(&ok);
        d["partnerId"] = ok ? Json(v) : Json();
    } else
        d["partnerId"] = nullptr;
    const Json *partner = field(j, "partner");
    d["partnerName"] = partner && partner->is_object() ? textJson(*partner, "name") : textJson(j, "partnerName");
    d["status"] = textJson(j, "status");
    return d;
}

// The amounts are read leniently, so one unreadable figure becomes null and the rest of the line
// is kept.
Json readCashLine(const Json &j)
{
    return Json{{"deliveryId", text(j, "deliveryId")},
                {"partnerName", text(j, "partnerName")},
                {"quantityDelivered", number(j, "quantityDelivered", false)},
                {"expectedAmount", number(j, "expectedAmount", false)},
                {"cashCollected", number(j, "cashCollected", false)},
                {"paymentMethod", text(j, "paymentMethod")},
                {"collectionTimestamp", text(j, "collectionTimestamp")}};
}

// Accepts a real boolean only. The text "true" throws, which makes readTripDetails fail rather
// than guess whether a trip may be closed.
Json flag(const Json &j, const char *key)
{
    const Json *v = field(j, key);
    if (!v)
        return nullptr;
    if (!v->is_boolean())
        throw JsonTypeError(std::string("\"") + key + "\" is not a flag");
    return *v;
}

// Takes a whole number from a QML value: 3 and "3" give 3, while 3.5, empty text, null and an
// invalid value give nothing. Ids and odometer readings go through here, so a fraction is refused
// and not cut off.
std::optional<qint64> wholeOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || std::floor(d) != d)
        return std::nullopt;
    return qint64(d);
}


} // namespace

namespace milk::dispatch {

// Flattens one dispatch item. For partner, product, variant and batch the embedded object is
// preferred to the flat keys beside it. The quantity is read strictly, so unreadable text throws,
// and readDispatch then marks the whole dispatch as partial.
Json readItem(const Json &j)
{
    Json i = Json::object();
    i["id"] = textJson(j, "id");
    i["demandId"] = textJson(j, "demandId");
    i["partnerId"] = integer(j, "partnerId");
    i["partnerName"] = nameOf(j, "partner", "name", "partnerName");
    const Json *partner = field(j, "partner");
    i["partnerType"] = partner && partner->is_object() ? text(*partner, "partnerType") : text(j, "partnerType");
    i["productId"] = integer(j, "productId");
    i["productName"] = nameOf(j, "product", "name", "productName");
    const Json *product = field(j, "product");
    // The price has no flat counterpart: without an embedded product it is null, and unreadable
    // text also gives null.
    i["productPrice"] = product && product->is_object() ? number(*product, "price", false) : Json();
    i["variantId"] = integer(j, "variantId");
    i["variantName"] = nameOf(j, "variant", "name", "variantName");
    i["quantity"] = number(j, "quantity", true);
    i["crateQuantity"] = integer(j, "crateQuantity");
    i["unit"] = text(j, "unit");
    const Json *batch = field(j, "batch");
    i["batchId"] = batch && batch->is_object() ? integer(*batch, "id") : integer(j, "batchId");
    i["batchNumber"] = batch && batch->is_object() ? text(*batch, "batchNumber") : text(j, "batchNumber");
    i["productionDate"] = inner(j, "batch", "productionDate");
    i["expiryDate"] = inner(j, "batch", "expiryDate");
    i["availableQuantity"] = inner(j, "batch", "availableQuantity", true);
    i["sequence"] = integer(j, "sequence");
    i["status"] = text(j, "status");
    // The results of these two reads are dropped: the item record carries neither timestamp.
    text(j, "createdAt");
    text(j, "updatedAt");
    return i;
}

// Reads a dispatch without letting a reading error out. The fields are filled in order inside one
// try block, so an error keeps what was read before it, leaves the later keys out and sets
// "partial". The act method refuses to work on such a record, because a missing field there could
// mean "not read" as well as "not sent".
Json readDispatch(const Json &j)
{
    Json d = Json::object();
    d["partial"] = false;
    if (!j.is_object())
        return d;
    try {
        d["id"] = text(j, "id");
        d["storeId"] = text(j, "storeId");
        d["routeId"] = text(j, "routeId");
        const Json *route = field(j, "route");
        d["routeName"] = route && route->is_object() ? text(*route, "name") : text(j, "routeName");
        // The territory hangs below the route, so it can be looked up only when the route is an
        // embedded object.
        const Json *territory = route && route->is_object() ? field(*route, "territory") : nullptr;
        d["territoryName"] = territory && territory->is_object() ? text(*territory, "name") : Json();
        d["territoryType"] = territory && territory->is_object() ? text(*territory, "type") : Json();
        d["shift"] = text(j, "shift");
        d["date"] = text(j, "date");
        d["deliveryMode"] = text(j, "deliveryMode");
        d["vehicleId"] = integer(j, "vehicleId");
        const Json *vehicle = field(j, "vehicle");
        d["vehicleNumber"] = vehicle && vehicle->is_object() ? text(*vehicle, "vehicleNumber") : text(j, "vehicleRegistration");
        d["vehicleType"] = inner(j, "vehicle", "vehicleType");
        d["vehicleCapacity"] = inner(j, "vehicle", "capacity", true);
        d["driverId"] = integer(j, "driverId");
        d["driverName"] = nameOf(j, "driver", "name", "driverName");
        d["driverPhone"] = inner(j, "driver", "phone");
        d["driverLicenseNumber"] = inner(j, "driver", "licenseNumber");
        d["status"] = text(j, "status");
        d["totalQuantity"] = number(j, "totalQuantity", true);
        d["startOdometer"] = integer(j, "startOdometer");
        d["endOdometer"] = integer(j, "endOdometer");
        d["routeDistance"] = number(j, "routeDistance", true);
        d["plannedStartTime"] = text(j, "plannedStartTime");
        d["actualStartTime"] = text(j, "actualStartTime");
        d["actualEndTime"] = text(j, "actualEndTime");
        const Json *meta = field(j, "metadata");
        d["metadata"] = meta && meta->is_object() ? *meta : Json();
        if (const Json *items = field(j, "items")) {
            // The list is created before its type is checked: a dispatch whose items are malformed
            // keeps an empty list, or the items read before the bad one, while a dispatch sent
            // without items has no "items" key.
            d["items"] = Json::array();
            if (!items->is_array())
                throw JsonTypeError("\"items\" is not a list");
            for (const Json &e : *items)
                d["items"].push_back(readItem(e));
        }
        if (const Json *deliveries = field(j, "deliveries")) {
            d["deliveries"] = Json::array();
            // Unlike the items, deliveries of a wrong type are no error here: they give an empty
            // list and the reading goes on.
            if (deliveries->is_array())
                for (const Json &e : *deliveries)
                    d["deliveries"].push_back(readDeliverySummary(e));
        }
        d["deliveryStops"] = maps(j, "deliveryStops");
        d["totalCashCollected"] = number(j, "totalCashCollected", false);
        d["totalCashExpected"] = number(j, "totalCashExpected", false);
        d["cashDiscrepancy"] = number(j, "cashDiscrepancy", false);
        d["cashDiscrepancyReason"] = textJson(j, "cashDiscrepancyReason");
        d["driverSettlementAmount"] = number(j, "driverSettlementAmount", false);
        d["driverSettlementStatus"] = textJson(j, "driverSettlementStatus");
        d["closedAt"] = textJson(j, "closedAt");
        d["closedBy"] = textJson(j, "closedBy");
        d["createdAt"] = text(j, "createdAt");
        d["updatedAt"] = text(j, "updatedAt");
    } catch (const std::exception &e) {
        qInfo().noquote() << "Error parsing Dispatch: " + QString::fromUtf8(e.what());
        d["partial"] = true;
    }
    return d;
}

// Reads the figures that closing and settling a trip depend on. It throws on a wrong shape, and
// loadTripDetails turns that into a failed load. The embedded dispatch is the exception:
// readDispatch catches its own errors and marks that part as partial.
Json readTripDetails(const Json &j)
{
    if (!j.is_object())
        throw JsonTypeError("trip details are not an object");
    Json t = Json::object();
    const Json *dispatch = field(j, "dispatch");
    t["dispatch"] = dispatch ? readDispatch(*dispatch) : Json();
    // These three are strict: unreadable cash totals must fail the load instead of passing as
    // null, which amount would later count as 0.
    t["expectedCash"] = number(j, "expectedCash", true);
    t["collectedCash"] = number(j, "collectedCash", true);
    t["discrepancy"] = number(j, "discrepancy", true);
    t["deliveries"] = listOf(j, "deliveries", readCashLine);
    t["deliveryStops"] = maps(j, "deliveryStops");
    if (const Json *s = field(j, "status"))
        t["status"] = Json{{"allDeliveriesCompleted", flag(*s, "allDeliveriesCompleted")},
                           {"canClose", flag(*s, "canClose")},
                           {"hasCashDiscrepancy", flag(*s, "hasCashDiscrepancy")}};
    else
        t["status"] = nullptr;
    return t;
}

// Gives a whole number whatever the JSON form: 3 and "3" give 3, 3.9 gives 3 and -2.7 gives -2.
// Text must itself be whole, so "3.5" gives 0, as do null and other types. Infinite and NaN values
// are caught before the cast, which is undefined for them.
qint64 count(const Json &v)
{
    if (v.is_number_integer() || v.is_number_unsigned())
        return v.get<qint64>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        return std::isfinite(d) ? qint64(std::trunc(d)) : 0;
    }
    if (v.is_string()) {
        bool ok = false;
        const qint64 n = json::qs(v.get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

// Gives a figure for adding up: 12.5 and "12.50" both give 12.5, while null, unreadable text and
// other types give 0. Use number where an absent value must stay distinguishable from 0.
double amount(const Json &v)
{
    if (v.is_number())
        return v.get<double>();
    if (v.is_string()) {
        bool ok = false;
        const double d = json::qs(v.get<std::string>()).trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    return 0.0;
}

// Builds the key under which the crates of one demand line are stored: demand "d1", partner 7,
// product 3 and no variant give "d1_7_3_0". Storing, showing and sending crates all use this
// function; a key built in another way would read as 0 crates.
QString crateKey(const QString &demandId, qint64 partnerId, qint64 productId, std::optional<qint64> variantId)
{
    return demandId + QLatin1Char('_') + QString::number(partnerId) + QLatin1Char('_') + QString::number(productId) +
           QLatin1Char('_') + QString::number(variantId.value_or(0));
}

// Prefers the approved total, and tests whether there is one, not its value, so an approved total
// of 0 is used as 0. Without one, the requested total counts if it is a number, else 0.
double demandQuantity(const Json &demand)
{
    if (const auto approved = milk::demand::totalApprovedQuantity(demand))
        return *approved;
    const Json *t = field(demand, "totalQuantity");
    return t && t->is_number() ? t->get<double>() : 0.0;
}

// Compares a load with the vehicle: 450 on a capacity of 500 gives ok and 90 percent, 600 gives
// not ok and 120 percent. An exactly full vehicle is ok. Without a known capacity the default
// Capacity is returned.
Capacity capacity(double total, std::optional<double> vehicleCapacity)
{
    if (!vehicleCapacity)
        return {};
    if (!std::isfinite(total) || !std::isfinite(*vehicleCapacity))
        return {false, 0.0};
    // A capacity of 0 gives 0 percent instead of a division by zero; such a vehicle takes no load
    // above 0.
    return {total <= *vehicleCapacity, *vehicleCapacity > 0 ? total / *vehicleCapacity * 100.0 : 0.0};
}

// Builds the create request from the plan, the loaded demands and the crates entered. Each product
// line of each demand becomes one item, and a demand without a product list adds none. It reads
// its arguments only, so the body is a snapshot that later edits on the screen do not change.
Json createBody(const Plan &plan, const Json &demands, const QVariantMap &crates)
{
    Json items = Json::array();
    QMap<qint64, qint64> perPartner;
    for (const Json &d : demands) {
        const Json *products = field(d, "products");
        if (!products || !products->is_array())
            continue;
        const QString demandId = json::textForm(d.value("id", Json()));
        const qint64 partner = json::lenient::toInt(d, "partnerId");
        for (const Json &l : *products) {
            const qint64 product = json::lenient::toInt(l, "productId");
            const Json *variant = field(l, "variantId");
            const std::optional<qint64> variantId = variant ? std::optional<qint64>(variant->get<qint64>()) : std::nullopt;
            // A line without an entry in the map reads as 0 crates. The key has to be made from
            // the same four parts as in setCrateQuantity.
            const qint64 n = crates.value(crateKey(demandId, partner, product, variantId)).toLongLong();
            const Json *approved = field(l, "approvedQuantity");
            const Json *quantity = field(l, "quantity");
            // The approved quantity is used when the key is present, even when it is 0: with 0
            // approved and 20 requested the item says 0, not 20.
            const double q = approved ? approved->get<double>() : quantity ? quantity->get<double>() : 0.0;
            const Json *unit = field(l, "unit");
            items.push_back(Json{{"partnerId", partner},
                                 {"productId", product},
                                 {"variantId", variantId ? Json(*variantId) : Json()},
                                 {"quantity", q},
                                 {"crateQuantity", n},
                                 {"unit", unit && unit->is_string() ? *unit : Json("L")}});
            // Crates are also summed per partner: two lines of partner 7 with 2 and 3 crates give
            // 5. Lines without crates make no entry.
            if (n > 0)
                perPartner[partner] += n;
        }
    }
    Json body{{"routeId", json::ss(plan.routeId)},
              {"date", json::ss(plan.date)},
              {"shift", json::ss(plan.shift)},
              {"vehicleId", plan.vehicleId ? Json(*plan.vehicleId) : Json()},
              {"driverId", plan.driverId ? Json(*plan.driverId) : Json()},
              {"deliveryMode", json::ss(plan.mode)},
              {"items", items}};
    // The key is left out when no line has crates. JSON object keys are text, so partner 7 with 5
    // crates is sent as "7": 5.
    if (!perPartner.isEmpty()) {
        Json per = Json::object();
        for (auto it = perPartner.begin(); it != perPartner.end(); ++it)
            per[std::to_string(it.key())] = it.value();
        body["cratesPerPartner"] = per;
    }
    return body;
}

// Adds up the cash the driver has in hand, which is not the same as all money collected. Without a
// list of lines the trip's collected total is used instead; an empty list gives 0.
double cashToHandOver(const Json &trip)
{
    const Json *lines = field(trip, "deliveries");
    if (!lines || !lines->is_array())
        return amount(trip.value("collectedCash", Json()));
    double sum = 0;
    for (const Json &l : *lines) {
        if (!l.is_object())
            continue;
        const Json *method = field(l, "paymentMethod");
        // A line without a payment method counts as cash. With 100.25 in "CASH", 20.10 without a
        // method and 50 under another method, the sum is 120.35.
        if (!method || method->is_null() || (method->is_string() && method->get<std::string>() == "CASH"))
            sum += amount(l.value("cashCollected", Json()));
    }
    // Rounds to two decimals, because adding binary fractions can leave a tiny remainder that
    // would show up in comparisons.
    return std::round(sum * 100.0) / 100.0;
}

// Finds the listed dispatch that a create request made, for the case where its own answer never
// came. Route, date and shift must agree and the row's items must carry all the demand ids sent;
// without ids nothing can be proved, so nothing is returned.
std::optional<Json> madeByCreate(const Json &body, const QStringList &demandIds, const Json &rows)
{
    if (!rows.is_array() || demandIds.isEmpty())
        return std::nullopt;
    // Compared as text, so that an id sent as a number in one place and as text in the other can
    // still match.
    const auto same = [&](const Json &row, const char *key) {
        return json::textForm(row.value(key, Json())) == json::textForm(body.value(key, Json()));
    };
    for (const Json &row : rows) {
        if (!row.is_object() || !same(row, "routeId") || !same(row, "date") || !same(row, "shift"))
            continue;
        QSet<QString> carried;
        if (const Json *items = field(row, "items"); items && items->is_array())
            for (const Json &i : *items)
                if (i.is_object())
                    carried.insert(json::textForm(i.value("demandId", Json())));
        // The row may carry more than was sent: for demands a and b, a row with a, b and c
        // matches, while a row with only a does not.
        if (std::all_of(demandIds.begin(), demandIds.end(), [&](const QString &id) { return carried.contains(id); }))
            return row;
    }
    return std::nullopt;
}

// Takes the server's summary when there is one, else counts the loaded rows and adds their litres.
// The fallback reports both money figures as 0, so they are meaningful only together with a server
// summary.
Json totals(const std::optional<Json> &summary, const std::vector<Json> &rows)
{
    if (summary && summary->is_object())
        return Json{{"count", count(summary->value("totalCount", Json()))},
                    {"liters", amount(summary->value("totalLiters", Json()))},
                    {"expectedToCollect", amount(summary->value("totalExpectedToCollect", Json()))},
                    {"collected", amount(summary->value("totalCollected", Json()))}};
    double litres = 0.0;
    for (const Json &r : rows)
        litres += amount(r.value("totalQuantity", Json()));
    return Json{{"count", qint64(rows.size())}, {"liters", litres}, {"expectedToCollect", 0.0}, {"collected", 0.0}};
}

// Groups counts and litres by status, from the server's list if it has one, else from the loaded
// rows. Two rows without a summary, both "PLANNED" with 100 and 50 litres, give one entry with
// count 2 and 150 litres. A missing status counts as "PLANNED".
Json byStatus(const std::optional<Json> &summary, const std::vector<Json> &rows)
{
    Json out = Json::array();
    // Statuses keep the order in which they first appear. With `replace` a repeated status
    // overwrites the earlier figures, as suits ready-made server totals; without it the figures
    // are added up, as suits single rows.
    auto put = [&out](const QString &status, qint64 n, double litres, bool replace) {
        for (Json &e : out)
            if (json::qs(e["status"].get<std::string>()) == status) {
                if (replace) {
                    e["count"] = n;
                    e["liters"] = litres;
                } else {
                    e["count"] = e["count"].get<qint64>() + n;
                    e["liters"] = e["liters"].get<double>() + litres;
                }
                return;
            }
        out.push_back(Json{{"status", json::ss(status)}, {"count", n}, {"liters", litres}});
    };
    const Json *list = summary ? field(*summary, "byStatus") : nullptr;
    if (list && list->is_array()) {
        for (const Json &e : *list) {
            const Json *s = field(e, "status");
            put(s ? json::textForm(*s) : QStringLiteral("PLANNED"), count(e.value("count", Json())),
                amount(e.value("liters", Json())), true);
        }
        return out;
    }
    for (const Json &r : rows) {
        const Json *s = field(r, "status");
        put(s ? json::textForm(*s) : QStringLiteral("PLANNED"), 1, amount(r.value("totalQuantity", Json())), false);
    }
    return out;
}

namespace {
// A missing status reads as empty text, which equals none of the named states. It therefore cannot
// make a stop arrivable or deliverable, but isOpen counts it as open.
QString statusOf(const Json &item)
{
    const Json *s = field(item, "status");
    return s ? json::textForm(*s) : QString();
}
} // namespace

// One pending item is enough. An empty list or another type gives false.
bool canArrive(const Json &items)
{
    if (!items.is_array())
        return false;
    for (const Json &i : items)
        if (statusOf(i) == QLatin1String("PENDING"))
            return true;
    return false;
}

// Wider than canArrive: goods can be delivered with or without the arrival being marked first. The
// same two states decide in deliverItems which lines are sent.
bool canDeliver(const Json &items)
{
    if (!items.is_array())
        return false;
    for (const Json &i : items)
        if (statusOf(i) == QLatin1String("PENDING") || statusOf(i) == QLatin1String("ARRIVED"))
            return true;
    return false;
}

// A stop is open while at least one item is outside the four closed states. An unknown or missing
// status therefore keeps it open, while a stop without items is not open.
bool isOpen(const Json &items)
{
    if (!items.is_array())
        return false;
    static const QSet<QString> closed{QStringLiteral("DELIVERED"), QStringLiteral("PARTIAL"), QStringLiteral("FAILED"),
                                      QStringLiteral("RETURNED")};
    for (const Json &i : items)
        if (!closed.contains(statusOf(i)))
            return true;
    return false;
}

// Takes the partner from the first item, on the premise that the items of a stop share one
// partner. The flat id is tried first, then the embedded partner's id; "12" is accepted as 12, and
// unreadable text gives nothing.
std::optional<qint64> stopPartner(const Json &items)
{
    if (!items.is_array() || items.empty())
        return std::nullopt;
    const Json &first = items.front();
    const Json *p = field(first, "partnerId");
    if (!p) {
        const Json *partner = field(first, "partner");
        p = partner ? field(*partner, "id") : nullptr;
    }
    if (!p)
        return std::nullopt;
    if (p->is_number_integer() || p->is_number_unsigned())
        return p->get<qint64>();
    bool ok = false;
    const qint64 v = json::textForm(*p).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// Builds the lines for a stop delivery from the quantities typed, keyed by delivery id. Items that
// are already closed or have no id are left out.
Json deliverItems(const Json &items, const QVariantMap &entered)
{
    Json out = Json::array();
    if (!items.is_array())
        return out;
    for (const Json &i : items) {
        const QString s = statusOf(i);
        const Json *id = field(i, "id");
        if ((s != QLatin1String("PENDING") && s != QLatin1String("ARRIVED")) || !id)
            continue;
        const QString key = json::textForm(*id);
        const double dispatched = amount(i.value("quantityDispatched", Json()));
        double q = dispatched;
        bool ok = false;
        const double typed = entered.value(key).toString().trimmed().toDouble(&ok);
        // A typed value counts only between 0 and the quantity dispatched; otherwise the full
        // quantity stays. With 40 dispatched, "35" gives 35 and "0" gives 0, while "45", "abc" and
        // an empty field give 40.
        if (ok && typed >= 0 && typed <= dispatched)
            q = typed;
        out.push_back(Json{{"deliveryId", json::ss(key)}, {"quantityDelivered", q}});
    }
    return out;
}

// Works in both directions: 1.00 needs no reason, 1.01 and -1.50 do. The tiny margin keeps a
// difference of exactly 1 from being tipped over by floating-point error.
bool discrepancyNeedsReason(double discrepancy) { return std::fabs(discrepancy) > 1.0 + 1e-9; }

// A difference of one hundredth is tolerated: 100.01 against 100.00 is no mismatch, 100.02 is. The
// margin absorbs the binary error of the subtraction.
bool cashMismatch(double collected, double expected) { return std::fabs(collected - expected) > 0.01 + 1e-9; }

// Returns the first reason why a trip may not be closed, or empty text when these checks pass.
// Whether the deliveries are complete is checked separately in act.
QString closeRefusal(double discrepancy, const QString &reason, std::optional<qint64> startOdometer,
                     std::optional<qint64> endOdometer)
{
    if (!endOdometer)
        return QStringLiteral("Please enter valid end odometer reading");
    // The end must be strictly greater: from 1200, an end of 1200 is refused and 1201 passes. An
    // unknown start skips the comparison.
    if (startOdometer && *startOdometer >= *endOdometer)
        return QStringLiteral("End odometer must be greater than start odometer");
    if (discrepancyNeedsReason(discrepancy) && reason.trimmed().isEmpty())
        return QStringLiteral("Discrepancy reason is required for discrepancies > ₹1");
    return {};
}

// Reads the cash report in either of two layouts, with the totals in a "summary" object or at the
// top level, into one set of keys. Missing figures become null. A report that is not an object
// throws, which loadCashReport shows as a failed load.
Json readCashReport(const Json &json)
{
    if (!json.is_object())
        throw JsonTypeError("the report is not an object");
    const Json *summaryValue = field(json, "summary");
    const bool nested = summaryValue && summaryValue->is_object();
    const Json &summary = nested ? *summaryValue : json;
    const auto whole = [](const Json &j, const char *key) -> std::optional<qint64> {
        const Json v = integer(j, key);
        return v.is_null() ? std::nullopt : std::optional<qint64>(v.get<qint64>());
    };
    const auto real = [](const Json &j, const char *key) -> std::optional<double> {
        const Json v = number(j, key, false);
        return v.is_null() ? std::nullopt : std::optional<double>(v.get<double>());
    };
    // Writes the key even without a value, so readers of the report find the same totals in both
    // layouts.
    const auto put = [](Json &out, const char *key, const auto &value) { out[key] = value ? Json(*value) : Json(); };
    Json out = Json::object();
    std::optional<qint64> closed, discrepancies;
    std::optional<double> collected, expected, rate;
    if (nested) {
        closed = whole(summary, "totalTrips");
        if (!closed)
            closed = whole(json, "totalTripsClosed");
        // The choice between the layouts goes by presence: a summary figure that is there but
        // unreadable gives null and does not fall back to the top level. The trip and discrepancy
        // counts below do fall back when the first reading is null.
        collected = field(summary, "totalCashCollected") ? real(summary, "totalCashCollected") : real(json, "totalCashCollected");
        expected = field(summary, "totalCashExpected") ? real(summary, "totalCashExpected") : real(json, "totalCashExpected");
        discrepancies = whole(summary, "tripsWithDiscrepancy");
        if (!discrepancies)
            discrepancies = whole(summary, "totalDiscrepancy");
        if (!discrepancies)
            discrepancies = whole(json, "totalDiscrepancies");
        // The rate is worked out here when there are closed trips: 3 settled of 4 give 75. The
        // check for at least one trip also prevents a division by zero; without trips the server's
        // own rate is taken.
        if (closed.value_or(0) >= 1) {
            const Json *settled = field(summary, "settledTrips");
            bool ok = true;
            // A missing settled count reads as 0, which gives a rate of 0 percent, while
            // unreadable text throws.
            const double n = settled ? json::textForm(*settled).toDouble(&ok) : 0.0;
            if (!ok)
                throw JsonTypeError("\"settledTrips\" is not a number");
            rate = n / double(*closed) * 100.0;
        } else {
            rate = real(json, "settlementCompletionRate");
        }
    } else {
        closed = whole(json, "totalTripsClosed");
        collected = real(json, "totalCashCollected");
        expected = real(json, "totalCashExpected");
        discrepancies = whole(json, "totalDiscrepancies");
        rate = real(json, "settlementCompletionRate");
    }
    put(out, "totalTripsClosed", closed);
    put(out, "totalCashCollected", collected);
    put(out, "totalCashExpected", expected);
    put(out, "totalDiscrepancies", discrepancies);
    put(out, "settlementCompletionRate", rate);
    // The list may come under either key; "dispatches" wins when both are present.
    const Json *list = field(json, "dispatches") ? field(json, "dispatches") : field(json, "trips");
    // Null means that no list was sent, as distinct from an empty list of trips.
    out["trips"] = nullptr;
    if (list && list->is_array()) {
        Json trips = Json::array();
        for (const Json &e : *list) {
            if (!e.is_object())
                throw JsonTypeError("a trip is not an object");
            Json t = Json::object();
            t["dispatchId"] = field(e, "id") ? text(e, "id") : text(e, "dispatchId");
            // The parameter named json does not get in the way of the json namespace here: name
            // lookup in front of :: ignores variables.
            t["date"] = field(e, "date") ? Json(json::ss(json::textForm(e["date"]))) : Json();
            t["routeName"] = text(e, "routeName");
            t["driverName"] = text(e, "driverName");
            t["cashCollected"] = number(e, "cashCollected", false);
            t["expectedCash"] = field(e, "expectedCash") ? number(e, "expectedCash", false) : number(e, "cashExpected", false);
            t["discrepancy"] = number(e, "discrepancy", false);
            t["settlementStatus"] = text(e, "settlementStatus");
            trips.push_back(t);
        }
        out["trips"] = trips;
    }
    return out;
}

namespace {
// Copies just the named keys and writes null for a missing one, so the output has a fixed set of
// keys. Extra keys in the record, such as "partial", are dropped. A record that is not an object
// gives nulls throughout.
Json written(const Json &record, std::initializer_list<const char *> keys)
{
    Json out = Json::object();
    for (const char *key : keys) {
        const Json *v = record.is_object() ? field(record, key) : nullptr;
        out[key] = v ? *v : Json();
    }
    return out;
}
// Treats a null value like an absent one, for the parts that are left out of the output instead of
// being written as null.
const Json *present(const Json &record, const char *key)
{
    const Json *v = record.is_object() ? field(record, key) : nullptr;
    return v && !v->is_null() ? v : nullptr;
}
} // namespace

Json dispatchToJson(const Json &dispatch)
{
    return written(dispatch, {"id", "routeId", "shift", "date", "deliveryMode", "vehicleId", "driverId", "status", "startOdometer",
                              "endOdometer", "totalCashCollected", "totalCashExpected", "cashDiscrepancy", "cashDiscrepancyReason",
                              "driverSettlementAmount", "driverSettlementStatus", "closedAt", "closedBy"});
}

Json itemToJson(const Json &item)
{
    return written(item, {"id", "partnerId", "productId", "variantId", "quantity", "crateQuantity", "unit", "batchNumber"});
}

Json tripStatusToJson(const Json &status) { return written(status, {"allDeliveriesCompleted", "canClose", "hasCashDiscrepancy"}); }

Json cashLineToJson(const Json &line)
{
    return written(line, {"deliveryId", "partnerName", "quantityDelivered", "expectedAmount", "cashCollected", "paymentMethod",
                          "collectionTimestamp"});
}

// The three cash figures are written even when they are null, while the dispatch, the deliveries,
// the stops and the status are left out when the trip has none. Nested records go through their
// own writers, so they are cut down to their own keys too.
Json tripDetailsToJson(const Json &trip)
{
    Json out = Json::object();
    if (const Json *d = present(trip, "dispatch"))
        out["dispatch"] = dispatchToJson(*d);
    for (const char *key : {"expectedCash", "collectedCash", "discrepancy"}) {
        const Json *v = present(trip, key);
        out[key] = v ? *v : Json();
    }
    if (const Json *lines = present(trip, "deliveries"); lines && lines->is_array()) {
        Json list = Json::array();
        for (const Json &l : *lines)
            list.push_back(cashLineToJson(l));
        out["deliveries"] = list;
    }
    if (const Json *stops = present(trip, "deliveryStops"))
        out["deliveryStops"] = *stops;
    if (const Json *status = present(trip, "status"))
        out["status"] = tripStatusToJson(*status);
    return out;
}

Json cashTripToJson(const Json &trip)
{
    return written(trip, {"dispatchId", "date", "routeName", "driverName", "cashCollected", "expectedCash", "discrepancy",
                          "settlementStatus"});
}

// The totals are written with null for a missing one; "trips" appears only when the report holds a
// list.
Json cashReportToJson(const Json &report)
{
    Json out = written(report, {"totalTripsClosed", "totalCashCollected", "totalCashExpected", "totalDiscrepancies",
                                "settlementCompletionRate"});
    if (const Json *trips = present(report, "trips"); trips && trips->is_array()) {
        Json list = Json::array();
        for (const Json &t : *trips)
            list.push_back(cashTripToJson(t));
        out["trips"] = list;
    }
    return out;
}

} // namespace milk::dispatch

using namespace milk::dispatch;

// Wires the list model, the summary and the open record together. Nothing is loaded yet: onInit
// starts the first load.
DispatchController::DispatchController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_selected(new MilkRecordSlot(this))
{
    m_list->setClearOnRefresh(true);
    m_list->setTransform(readDispatch);
    m_list->setLoader([this](int) -> QCoro::Task<milk::Page> {
        // Copying the shared pointer keeps the repository alive for the whole request. After the
        // await the loader touches only its own locals, not the controller.
        auto repo = m_repo;
        const Json args = listArgs(true);
        const BaseResponse answer = co_await repo->call(QStringLiteral("getDispatches"), args);
        if (!answer.ok() || answer.data.is_null())
            co_return milk::Page{false, answer.message.value_or(QStringLiteral("Failed to load dispatches")), {}, {}, {}};
        milk::Page p = milk::pageOf(answer.data);
        // The page number of the answer is cleared before the page goes to the list model.
        p.currentPage.reset();
        co_return p;
    });
    connect(m_list, &MilkListModel::itemsChanged, this, [this] {
        Q_EMIT rowsChanged();
        // A finished change of the list brings a fresh summary; a change announced while the list
        // is still loading starts no request.
        if (!m_list->isLoading())
            detach(fetchSummary());
    });
    // The route filter is applied locally in rows(), so changing it needs only a new look at the
    // loaded rows and no request.
    connect(this, &DispatchController::routeFilterChanged, this, &DispatchController::rowsChanged);
    m_selected->setFetch([this](QString id) { return fetchDispatch(id); });
}

DispatchController::DispatchController(std::shared_ptr<MilkDistributionRepo> repo)
    : DispatchController(static_cast<QObject *>(nullptr))
{
    // Setting the repository after the delegated constructor is early enough because the loader
    // reads m_repo when it runs. A load started inside that constructor would find it empty.
    m_repo = std::move(repo);
}

void DispatchController::onInit() { detach(getDispatches()); }

// Without an access controller, or after it is destroyed, the user does not count as a factory
// owner.
bool DispatchController::isFactoryOwner() const { return m_access && m_access->isFactoryOwner(); }

// Filters the loaded rows by route on the client. Neither listArgs nor the summary functions apply
// this filter, so the totals still cover the rows of other routes.
QVariantList DispatchController::rows() const
{
    QVariantList out;
    for (const Json &r : m_list->rows()) {
        if (!routeFilter().isEmpty() && json::textForm(r.value("routeId", Json())) != routeFilter())
            continue;
        out << json::toVariant(r);
    }
    return out;
}

// Builds the filter arguments for both the list and the summary. With `withDate` false, as for the
// summary, a plain date filter is left out, while a range and "tomorrow" are sent in both cases.
Json DispatchController::listArgs(bool withDate) const
{
    const bool tomorrow = dateFilter().toLower() == QLatin1String("tomorrow") && dateFrom().isEmpty();
    Json args{{"status", json::ss(statusFilter())}, {"shift", json::ss(shiftFilter())}};
    // "Tomorrow" is sent as a word, in any letter case, and the function returns before a stray
    // end date can be added. A start date switches this off, since a range takes precedence.
    if (tomorrow) {
        args["dateFilter"] = "tomorrow";
        return args;
    }
    // A single date is sent only when no range has begun, so "date" and "dateFrom" do not occur
    // together.
    if (withDate && !dateFilter().isEmpty() && dateFrom().isEmpty())
        args["date"] = json::ss(dateFilter());
    if (!dateFrom().isEmpty())
        args["dateFrom"] = json::ss(dateFrom());
    if (!dateTo().isEmpty())
        args["dateTo"] = json::ss(dateTo());
    return args;
}

QCoro::Task<> DispatchController::getDispatches() { co_await m_list->refresh(); }

// Loads the server's totals for the current filters. On failure the summary becomes empty, and
// summaryTotals and summaryByStatus then compute from the loaded rows instead of showing figures
// of an earlier filter.
QCoro::Task<> DispatchController::fetchSummary()
{
    QPointer<DispatchController> self(this);
    const quint64 generation = ++m_summaryGeneration;
    m_summaryLoading = true;
    Q_EMIT summaryChanged();
    std::optional<Json> summary;
    try {
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getDispatchesSummary"), listArgs(false));
        if (answer.ok() && !answer.data.is_null()) {
            // The answer may be wrapped once more in "data"; both shapes are accepted.
            const Json *inner = field(answer.data, "data");
            const Json &data = inner ? *inner : answer.data;
            if (data.is_object())
                summary = data;
        }
    } catch (const std::exception &e) {
        qInfo().noquote() << "Dispatch summary: " + QString::fromUtf8(e.what());
    }
    // An overtaken request leaves without touching the loading flag, which by now belongs to the
    // newer one.
    if (!self || generation != m_summaryGeneration)
        co_return;
    m_summary = summary;
    m_summaryLoading = false;
    Q_EMIT summaryChanged();
}

QVariantMap DispatchController::summaryTotals() const { return json::toVariant(totals(m_summary, m_list->rows())).toMap(); }

QVariantList DispatchController::summaryByStatus() const
{
    return json::toVariant(byStatus(m_summary, m_list->rows())).toList();
}

QVariantMap DispatchController::summaryData() const
{
    if (!m_summary)
        return {};
    QVariantMap out = json::toVariant(*m_summary).toMap();
    // Counts read as whole numbers whatever their JSON form ("3", 3.0).
    for (const char *key : {"plannedCount", "inProgressCount", "completedCount", "cancelledCount"})
        out.insert(QString::fromLatin1(key), count(m_summary->value(key, Json())));
    return out;
}

void DispatchController::applyFilters() { detach(getDispatches()); }

// The id is taken by value, as in the other coroutines here: a reference parameter could dangle
// once the caller returns at the first suspension. An answer that cannot be read in full still
// counts as loaded, with "partial" set.
QCoro::Task<std::optional<Json>> DispatchController::fetchDispatch(QString id)
{
    QPointer<DispatchController> self(this);
    const Texts texts{nullptr, nullptr, "Failed to load dispatch"};
    const Json callArgs1 = Json{{"id", json::ss(id)}};
    const auto answer = co_await send(QStringLiteral("getDispatchById"), callArgs1, texts, true);
    if (!self || !answer)
        co_return std::nullopt;
    co_return readDispatch(answer->data);
}

QCoro::Task<bool> DispatchController::loadDispatch(QString id) { co_return co_await m_selected->load(id); }

// Shows a dispatch. For another id the deliveries, trip details and savings of the previous one
// are cleared at once, before the load, so they cannot appear under the new dispatch. Opening the
// same id again keeps them visible while it reloads.
void DispatchController::open(const QString &id)
{
    if (m_selected->recordId() != id) {
        m_deliveries = Json::array();
        m_deliveriesFor = id;
        Q_EMIT deliveriesChanged();
        m_trip.reset();
        m_tripFor = id;
        Q_EMIT tripDetailsChanged();
        m_savings = Json::object();
        Q_EMIT savingsChanged();
    }
    QPointer<DispatchController> self(this);
    const QString key = id;
    QCoro::connect(loadDispatch(id), this, [self, key](bool ok) {
        // Another dispatch may have been opened during the load; its own call then takes care of
        // its details.
        if (!self || !ok || self->m_selected->recordId() != key)
            return;
        const Json &d = *self->m_selected->record();
        const QString status = json::textForm(d.value("status", Json()));
        // For the factory owner, details are loaded only in the three states listed, so a
        // "PLANNED" dispatch starts no further request. For other users the deliveries are loaded
        // whatever the state, and the trip's cash details are not requested.
        if (self->isFactoryOwner()) {
            if (status == QLatin1String("IN_PROGRESS") || status == QLatin1String("COMPLETED") ||
                status == QLatin1String("CASH_DISCREPANCY")) {
                // The trip's figures first, then its deliveries.
                auto both = [](QPointer<DispatchController> self, QString key) -> QCoro::Task<> {
                    // The lambda takes its values as parameters, which are copied into the
                    // coroutine. Captures would live in the temporary lambda object and be gone by
                    // the time the coroutine resumes.
                    co_await self->loadTripDetails(key);
                    if (self)
                        co_await self->loadDeliveries(key);
                }(self, key);
                detach(std::move(both));
            }
        } else {
            detach(self->loadDeliveries(key));
        }
    });
}

// Loads the deliveries of one dispatch. Rows of another dispatch are dropped at once, while those
// of the same dispatch stay visible during the reload and also after a failed one.
QCoro::Task<> DispatchController::loadDeliveries(QString id)
{
    QPointer<DispatchController> self(this);
    const quint64 generation = ++m_deliveriesGeneration;
    if (m_deliveriesFor != id) {
        m_deliveries = Json::array();
        m_deliveriesFor = id;
    }
    m_deliveriesLoading = true;
    Q_EMIT deliveriesChanged();
    Json rows = Json::array();
    bool taken = false;
    try {
        const Json callArgs2 = Json{{"dispatchId", json::ss(id)}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getDeliveries"), callArgs2);
        if (answer.ok() && !answer.data.is_null()) {
            const Json *inner = field(answer.data, "data");
            const Json &list = inner && inner->is_array() ? *inner : answer.data;
            if (!list.is_array())
                throw JsonTypeError("deliveries are not a list");
            for (const Json &e : list) {
                // One malformed entry rejects the whole answer. The entries are gathered in a
                // local list, so no half-read list reaches the screen.
                if (!e.is_object())
                    throw JsonTypeError("a delivery is not an object");
                rows.push_back(e);
            }
            taken = true;
        }
    } catch (const std::exception &) {
        if (self && generation == m_deliveriesGeneration)
            toast(QStringLiteral("Failed to load deliveries"));
    }
    // Checks both the generation and the id, because open() can switch m_deliveriesFor to another
    // dispatch without starting a new delivery load.
    if (!self || generation != m_deliveriesGeneration || m_deliveriesFor != id)
        co_return;
    if (taken)
        m_deliveries = rows;
    m_deliveriesLoading = false;
    Q_EMIT deliveriesChanged();
}

// Loads the figures that closeTrip and settle are checked against. Details held for another
// dispatch are dropped at once; a failed reload for the same one keeps the old details and shows
// the failure.
QCoro::Task<> DispatchController::loadTripDetails(QString id)
{
    QPointer<DispatchController> self(this);
    const quint64 generation = ++m_tripGeneration;
    if (m_tripFor != id) {
        m_trip.reset();
        m_tripFor = id;
    }
    m_tripLoading = true;
    Q_EMIT tripDetailsChanged();
    std::optional<Json> trip;
    QString failure;
    try {
        const Json callArgs3 = Json{{"id", json::ss(id)}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getTripDetails"), callArgs3);
        if (answer.ok() && !answer.data.is_null()) {
            trip = readTripDetails(answer.data);
            // Details of another trip are no answer for this one.
            const Json &d = (*trip)["dispatch"];
            // An answer without a dispatch id is accepted; only a differing id is refused.
            if (d.is_object() && field(d, "id") && json::textForm(d["id"]) != id)
                throw JsonTypeError("the trip details name another dispatch");
        } else {
            failure = answer.message.value_or(QStringLiteral("Failed to load trip details"));
        }
    } catch (const std::exception &e) {
        // The trip may already be set here, since the id is compared after reading. Without the
        // reset, details of another dispatch would be stored below.
        trip.reset();
        failure = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    if (!self || generation != m_tripGeneration || m_tripFor != id)
        co_return;
    if (trip)
        m_trip = trip;
    else
        toast(failure);
    m_tripLoading = false;
    Q_EMIT tripDetailsChanged();
    // Sent last, so that a receiver finds the details stored and the loading flag off.
    if (trip)
        Q_EMIT tripDetailsLoaded(id);
}

QVariantMap DispatchController::tripDetails() const
{
    return m_trip ? json::toVariant(*m_trip).toMap() : QVariantMap();
}

void DispatchController::reloadDeliveries(const QString &id) { detach(loadDeliveries(id)); }
void DispatchController::reloadTripDetails(const QString &id) { detach(loadTripDetails(id)); }

void DispatchController::setProcessing(bool on)
{
    if (m_processing == on)
        return;
    m_processing = on;
    Q_EMIT processingChanged();
}

// Runs one action on the open dispatch: check access and state, build the operation and its
// arguments, stop on a refusal, send, then reload what the action may have changed. The return
// value says whether the server accepted it. For the two OTP actions the code is written through
// `result`, which must stay valid until the coroutine ends.
QCoro::Task<bool> DispatchController::act(QString action, QString id, Json input, Json *result)
{
    // A stop's OTP proves nothing on the factory side: only the partner view asks for one. A standalone
    // delivery's OTP is the factory's to show the partner.
    const bool partnerAction = action == QLatin1String("stopOtp");
    // Without an access controller both sides of this test refuse.
    if (partnerAction ? (isFactoryOwner() || !m_access) : !isFactoryOwner()) {
        toast(QString::fromUtf8(kNoAccess));
        co_return false;
    }
    // The id must be that of the record now held, so an action from an outdated screen cannot
    // reach another dispatch.
    if (!m_selected->holds(id) || id.isEmpty()) {
        toast(QString::fromUtf8(MilkDetailModel::kRefusal));
        co_return false;
    }
    // A second action during a running one is dropped without a message. This works because the
    // flag is set below before the first await.
    if (m_processing)
        co_return false;
    const Json record = *m_selected->record();
    // A partly read record may lack fields without showing it, so no action is based on it.
    if (record.value("partial", false)) {
        toast(QStringLiteral("This dispatch could not be read in full; open it again"));
        co_return false;
    }
    QPointer<DispatchController> self(this);
    setProcessing(true);
    const Json storeId = record.value("storeId", Json());
    QString op;
    Json args{{"id", json::ss(id)}};
    Texts texts;
    // These flags choose the reloads that follow; the branches below change them where an action
    // needs something else.
    bool reloadDetail = true, reloadList = false, reloadDeliveriesAfter = true, reloadTrip = false;
    bool needsData = false;
    QString refusal;
    if (action == QLatin1String("start")) {
        op = QStringLiteral("startDispatchTrip");
        Json body = Json::object();
        if (const Json *o = field(input, "startOdometer"))
            body["startOdometer"] = *o;
        // The body is sent even when it is empty: a missing odometer reading is left out, not sent
        // as 0.
        args["body"] = body;
        texts = {nullptr, "Dispatch started successfully", "Failed to start dispatch"};
        reloadList = true;
    } else if (action == QLatin1String("complete")) {
        op = QStringLiteral("completeDispatchTrip");
        Json body = Json::object();
        if (const Json *o = field(input, "endOdometer"))
            body["endOdometer"] = *o;
        const Json *crates = field(input, "cratesReturnedPerPartner");
        // An empty set of returned crates is not sent.
        if (crates && crates->is_object() && !crates->empty())
            body["cratesReturnedPerPartner"] = *crates;
        args["body"] = body;
        texts = {nullptr, "Dispatch completed successfully", "Failed to complete dispatch"};
        reloadList = true;
        reloadTrip = true;
    } else if (action == QLatin1String("cancel")) {
        op = QStringLiteral("cancelDispatch");
        texts = {nullptr, "Dispatch cancelled successfully", "Failed to cancel dispatch"};
        reloadList = true;
    } else if (action == QLatin1String("delete")) {
        op = QStringLiteral("deleteDispatch");
        texts = {nullptr, "Dispatch deleted successfully", "Failed to delete dispatch"};
        // After a delete there is no dispatch left to reload, so only the list is read again.
        reloadDetail = false;
        reloadDeliveriesAfter = false;
        reloadList = true;
    } else if (action == QLatin1String("optimize")) {
        op = QStringLiteral("optimizeRoute");
        texts = {nullptr, "Route optimized successfully", "Failed to optimize route"};
        // Cleared before the request, so a failed attempt does not leave the savings of an earlier
        // one on show.
        m_savings = Json::object();
        Q_EMIT savingsChanged();
        reloadDeliveriesAfter = false;
    } else if (action == QLatin1String("arriveStop") || action == QLatin1String("deliverStop") ||
               action == QLatin1String("failedStop") || action == QLatin1String("stopOtp")) {
        const Json *partner = field(input, "partnerId");
        // The partner must be a JSON whole number; the text "7" is refused here.
        if (!partner || !partner->is_number_integer()) {
            refusal = QStringLiteral("Partner not found for this stop");
        } else {
            args["partnerId"] = *partner;
            if (!storeId.is_null())
                args["storeId"] = storeId;
        }
        if (action == QLatin1String("arriveStop")) {
            op = QStringLiteral("arriveStop");
            texts = {nullptr, "Stop marked as arrived", "Failed to mark arrived"};
        } else if (action == QLatin1String("deliverStop")) {
            op = QStringLiteral("deliverStop");
            args["items"] = input.value("items", Json::array());
            const qint64 crates = json::lenient::toInt(input, "cratesReturned");
            // Sent only above 0, so a blank, zero or negative entry sends no crate figure.
            if (crates > 0)
                args["cratesReturned"] = crates;
            texts = {nullptr, "Stop delivered", "Failed to deliver stop"};
            reloadTrip = true;
        } else if (action == QLatin1String("failedStop")) {
            op = QStringLiteral("failedStop");
            const QString reason = json::lenient::toString(input, "failureReason").trimmed();
            // The reason is trimmed first, so one made of spaces counts as missing.
            if (reason.isEmpty())
                refusal = QStringLiteral("Please enter a failure reason");
            args["failureReason"] = json::ss(reason);
            texts = {nullptr, "Stop marked as failed", "Failed to mark stop as failed"};
        } else {
            op = QStringLiteral("sendStopOtp");
            texts = {nullptr, nullptr, "Failed to get OTP for stop"};
            // An OTP request hands back a code, so it needs data in the answer, and there is
            // nothing to reload afterwards.
            needsData = true;
            reloadDetail = reloadDeliveriesAfter = false;
        }
    } else if (action == QLatin1String("arriveDelivery") || action == QLatin1String("deliverDelivery") ||
               action == QLatin1String("deliveryOtp") || action == QLatin1String("recordCash")) {
        const QString deliveryId = json::lenient::toString(input, "deliveryId");
        bool ours = false;
        for (const Json &d : m_deliveries)
            ours = ours || json::textForm(d.value("id", Json())) == deliveryId;
        // The delivery must be in the list loaded for this very dispatch; an id left over from
        // another one is refused.
        if (deliveryId.isEmpty() || !ours || m_deliveriesFor != id)
            refusal = QStringLiteral("This delivery is not on the open dispatch");
        // From here on the request is addressed to the delivery, so the dispatch id set above is
        // replaced.
        args = Json{{"id", json::ss(deliveryId)}};
        if (action == QLatin1String("arriveDelivery")) {
            op = QStringLiteral("arriveDelivery");
            texts = {nullptr, "Marked as arrived", "Failed to mark arrived"};
        } else if (action == QLatin1String("deliverDelivery")) {
            op = QStringLiteral("deliverDelivery");
            Json body = Json::object();
            const qint64 crates = json::lenient::toInt(input, "cratesReturned");
            if (crates > 0)
                body["cratesReturned"] = crates;
            args["body"] = body;
            texts = {nullptr, "Marked as delivered", "Failed to mark delivered"};
            reloadTrip = true;
        } else if (action == QLatin1String("deliveryOtp")) {
            op = QStringLiteral("sendDeliveryPodOtp");
            texts = {nullptr, nullptr, "Failed to get OTP"};
            needsData = true;
            reloadDetail = reloadDeliveriesAfter = false;
        } else {
            op = QStringLiteral("recordCashForDelivery");
            const Json *a = field(input, "amountCollected");
            // An amount of 0 is valid, while a missing, non-numeric or negative one is refused.
            // The 0.0 put into the body for a missing amount is never sent, because the refusal
            // stops the action first.
            if (!a || !a->is_number() || a->get<double>() < 0)
                refusal = QStringLiteral("Please enter valid amount");
            Json body{{"amountCollected", a && a->is_number() ? a->get<double>() : 0.0},
                      {"paymentMethod", json::ss(json::lenient::toString(input, "paymentMethod", QStringLiteral("CASH")))}};
            const QString notes = json::lenient::toString(input, "notes");
            if (!notes.isEmpty())
                body["notes"] = json::ss(notes);
            args["body"] = body;
            texts = {nullptr, "Cash recorded successfully", "Failed to record cash"};
            reloadTrip = true;
        }
    } else if (action == QLatin1String("closeTrip")) {
        op = QStringLiteral("closeTrip");
        // Checked against this trip's own details only.
        if (!m_trip || m_tripFor != id) {
            refusal = QStringLiteral("All deliveries must be completed before closing trip");
        } else {
            const Json &t = *m_trip;
            const double discrepancy = amount(t.value("discrepancy", Json()));
            const Json &d = t["dispatch"];
            const Json *start = field(d, "startOdometer");
            const Json *end = field(input, "endOdometer");
            const QString reason = json::lenient::toString(input, "cashDiscrepancyReason");
            // The namespace has to be spelled out: inside the class the plain name finds the
            // member closeRefusal, which hides the free function and takes other types.
            refusal = milk::dispatch::closeRefusal(discrepancy, reason, start ? std::optional<qint64>(start->get<qint64>()) : std::nullopt,
                                   end && end->is_number_integer() ? std::optional<qint64>(end->get<qint64>()) : std::nullopt);
            const Json *status = field(t, "status");
            // The odometer and reason are judged first, so their message wins. Without a status,
            // or with a flag other than true, the deliveries count as not completed.
            if (refusal.isEmpty() && !(status && status->value("allDeliveriesCompleted", Json()) == Json(true)))
                refusal = QStringLiteral("All deliveries must be completed before closing trip");
            Json body{{"endOdometer", end ? *end : Json()}};
            if (!reason.isEmpty())
                body["cashDiscrepancyReason"] = json::ss(reason);
            args["body"] = body;
        }
        texts = {nullptr, "Trip closed successfully", "Failed to close trip"};
        reloadList = true;
        reloadTrip = true;
        reloadDeliveriesAfter = false;
    } else if (action == QLatin1String("settle")) {
        op = QStringLiteral("processSettlement");
        if (!m_trip || m_tripFor != id)
            refusal = QStringLiteral("Load this trip's details first");
        const Json *a = field(input, "amount");
        // A missing amount becomes -1 and so fails the same test as a negative one; a settlement
        // of 0 is allowed.
        const double value = a && a->is_number() ? a->get<double>() : -1;
        // Each check leaves an earlier refusal in place, so the user sees the first problem found.
        if (refusal.isEmpty() && value < 0)
            refusal = QStringLiteral("Settlement amount cannot be negative");
        const QString type = json::lenient::toString(input, "settlementType");
        if (refusal.isEmpty() && type.isEmpty())
            refusal = QStringLiteral("Please select settlement method");
        Json body{{"settlementAmount", value}, {"settlementType", json::ss(type)}};
        for (const char *key : {"referenceNumber", "notes"}) {
            const QString v = json::lenient::toString(input, key);
            if (!v.isEmpty())
                body[key] = json::ss(v);
        }
        args["body"] = body;
        texts = {nullptr, "Settlement processed successfully", "Failed to process settlement"};
        reloadTrip = true;
        reloadDeliveriesAfter = false;
    } else {
        refusal = QStringLiteral("Unknown action");
    }
    // Refusals from all branches end here, before anything is sent. The processing flag has to be
    // released, or later actions would be silently dropped.
    if (!refusal.isEmpty()) {
        toast(refusal);
        setProcessing(false);
        co_return false;
    }
    const auto answer = co_await send(op, args, texts, needsData);
    if (!self)
        co_return false;
    const bool ok = answer.has_value();
    if (ok) {
        if (needsData) {
            const Json *code = field(answer->data, "otpCode");
            // An answer without an "otpCode" gives null in `result`, though the action still
            // counts as successful.
            if (result)
                *result = code ? Json(json::ss(json::textForm(*code))) : Json();
        } else {
            // A settlement shows its fixed text; for the other actions the server's message comes
            // first.
            toast(action == QLatin1String("settle") ? QStringLiteral("Settlement processed successfully")
                                                   : answer->message.value_or(QString::fromUtf8(texts.success)));
        }
        if (action == QLatin1String("optimize") && answer->data.is_object()) {
            Json s = Json::object();
            for (const char *key : {"timeSavings", "distanceSavings"})
                if (const Json *v = field(answer->data, key)) {
                    bool okNumber = false;
                    const double d = json::textForm(*v).toDouble(&okNumber);
                    // Savings may come as numbers or as text: "12.5" is stored as 12.5. An
                    // unreadable value leaves its key out instead of showing 0.
                    if (okNumber)
                        s[key] = d;
                }
            m_savings = s;
            Q_EMIT savingsChanged();
        }
    }
    // Actions that change something reload even after a failure, since the screen may no longer
    // match the server. A failed "deliverStop", for example, still reads the deliveries, the
    // dispatch and the trip again. A failed OTP request reloads nothing.
    if (ok || !needsData) {
        if (reloadDeliveriesAfter)
            co_await loadDeliveries(id);
        // The controller can be destroyed during each of these awaits, so it is tested again
        // before every further step.
        if (self && reloadDetail)
            co_await loadDispatch(id);
        if (self && reloadList)
            co_await getDispatches();
        if (self && reloadTrip && isFactoryOwner())
            co_await loadTripDetails(id);
        // A delivery or its cash changes the list's money figures: the summary is read again.
        if (self && ok && reloadTrip && !reloadList)
            detach(fetchSummary());
    }
    // The flag is released only after the reloads, so the next action is checked against the fresh
    // record and details.
    if (self)
        setProcessing(false);
    co_return ok;
}

// The entry point from QML; the outcome arrives through actionFinished. The callback holds the
// shared result, which keeps the target of the raw pointer given to act alive until the answer is
// in.
void DispatchController::run(const QString &action, const QString &id, const QVariantMap &input)
{
    QPointer<DispatchController> self(this);
    auto result = std::make_shared<Json>();
    QCoro::connect(act(action, id, json::fromQml(input), result.get()), this, [self, action, result](bool ok) {
        if (self)
            Q_EMIT self->actionFinished(action, ok, json::toVariant(*result));
    });
}

// Converts the typed text for the shared rule: an end of "120.5" or "abc" is not a whole number
// and is refused as an invalid reading, while an unreadable start only skips the comparison.
QString DispatchController::closeRefusal(double discrepancy, const QString &reason, const QVariant &start,
                                         const QString &end)
{
    bool ok = false;
    const qint64 e = end.trimmed().toLongLong(&ok);
    return milk::dispatch::closeRefusal(discrepancy, reason, wholeOf(start),
                                        ok ? std::optional<qint64>(e) : std::nullopt);
}

bool DispatchController::stopCanArrive(const QVariant &items) { return canArrive(json::fromQml(items)); }
bool DispatchController::stopCanDeliver(const QVariant &items) { return canDeliver(json::fromQml(items)); }
bool DispatchController::stopIsOpen(const QVariant &items) { return isOpen(json::fromQml(items)); }

// Loads the cash report for a range of dates. A call made while another is running overtakes it,
// and the older answer is then ignored.
void DispatchController::loadCashReport(const QString &startDate, const QString &endDate)
{
    QPointer<DispatchController> self(this);
    const quint64 generation = ++m_reportGeneration;
    m_reportLoading = true;
    m_reportError.clear();
    Q_EMIT cashReportChanged();
    const Json args{{"startDate", json::ss(startDate)}, {"endDate", json::ss(endDate)}};
    // Repository and arguments are passed as parameters and so live in the coroutine itself.
    // Exceptions, also those from readCashReport, become a failure text there, so the callback
    // handles one form of result.
    auto task = [](std::shared_ptr<MilkDistributionRepo> repo, Json args) -> QCoro::Task<std::pair<std::optional<Json>, QString>> {
        try {
            const BaseResponse answer = co_await repo->call(QStringLiteral("getCashReconciliationReport"), args);
            if (!answer.ok() || answer.data.is_null())
                co_return {std::nullopt, answer.message.value_or(QStringLiteral("Failed to load cash reconciliation report"))};
            co_return {readCashReport(answer.data), QString()};
        } catch (const std::exception &e) {
            co_return {std::nullopt, QStringLiteral("Error: ") + QString::fromUtf8(e.what())};
        }
    }(m_repo, args);
    QCoro::connect(std::move(task), this, [self, generation](std::pair<std::optional<Json>, QString> answer) {
        // An outdated answer leaves the loading flag on, because the newer request is still
        // running.
        if (!self || generation != self->m_reportGeneration)
            return;
        self->m_reportLoading = false;
        // A failed reload keeps the report shown before.
        if (answer.first)
            self->m_cashReport = answer.first;
        else
            toast(self->m_reportError = answer.second);
        Q_EMIT self->cashReportChanged();
    });
}

// ---- creation ----------------------------------------------------------------------------------------

QVariantMap DispatchController::partnerTypes() const
{
    // The map handed to QML has text keys, so partner 7 is found under "7".
    QVariantMap out;
    for (auto it = m_partnerTypes.begin(); it != m_partnerTypes.end(); ++it)
        out.insert(QString::number(it.key()), it.value());
    return out;
}

int DispatchController::totalCrateQuantity() const
{
    int n = 0;
    for (const QVariant &v : m_crates)
        n += v.toInt();
    return n;
}

// Must follow every change to the demands or the vehicle's capacity. The total is worked out first
// because the capacity check uses it. Crates do not count towards the load.
void DispatchController::recompute()
{
    m_total = 0.0;
    for (const Json &d : m_demands)
        m_total += demandQuantity(d);
    m_capacity = capacity(m_total, m_vehicleCapacity);
    Q_EMIT creationChanged();
    Q_EMIT cratesChanged();
}

// Loads the demands that a new dispatch can be built from. If the route, the date or the shift is
// empty, the plan is only cleared and no request is made.
QCoro::Task<> DispatchController::loadApprovedDemands(QString routeId, QString date, QString shift)
{
    QPointer<DispatchController> self(this);
    const quint64 generation = ++m_demandsGeneration;
    // A new choice forgets the previous route's plan at once, so a failed load never keeps it.
    m_demands = Json::array();
    m_crates.clear();
    m_demandsRoute = routeId;
    m_demandsLoading = true;
    recompute();
    Json rows = Json::array();
    if (!routeId.isEmpty() && !date.isEmpty() && !shift.isEmpty()) {
        try {
            const Json args{{"routeId", json::ss(routeId)}, {"date", json::ss(date)}, {"shift", json::ss(shift)}};
            const BaseResponse answer = co_await m_repo->call(QStringLiteral("getAvailableDispatchDemands"), args);
            // Tested right after the await and before any member is touched: a newer choice may
            // have replaced the plan, or the controller may be gone.
            if (!self || generation != m_demandsGeneration)
                co_return;
            if (answer.ok() && !answer.data.is_null()) {
                const Json *inner = field(answer.data, "data");
                const Json &list = inner && inner->is_array() ? *inner : answer.data;
                if (list.is_array())
                    for (const Json &e : list)
                        rows.push_back(milk::demand::readDemand(e));
            } else {
                setErrorMessage(answer.message.value_or(QStringLiteral("Failed to load approved demands")));
            }
        } catch (const std::exception &e) {
            if (!self || generation != m_demandsGeneration)
                co_return;
            // An error while reading one demand drops those already read, so no dispatch is
            // planned from part of the list.
            rows = Json::array();
            toast(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        }
    }
    m_demands = rows;
    // The partner types are resolved before loading ends, so the rule against crates for agents is
    // in force once the plan is ready.
    co_await resolvePartnerTypes(generation);
    if (!self || generation != m_demandsGeneration)
        co_return;
    // Cleared a second time, because crates may have been entered while the requests were running.
    m_crates.clear();
    m_demandsLoading = false;
    recompute();
}

// The type of every demand's partner, asked for by id (a partner past the first page of the partner
// list is still known as an agent).
QCoro::Task<> DispatchController::resolvePartnerTypes(quint64 generation)
{
    QPointer<DispatchController> self(this);
    QList<qint64> missing;
    for (const Json &d : m_demands) {
        const Json *p = field(d, "partnerId");
        // Each partner is asked for once: types already known and ids already noted are skipped,
        // so three demands of one new partner cause a single request.
        if (p && p->is_number_integer() && !m_partnerTypes.contains(p->get<qint64>()) && !missing.contains(p->get<qint64>()))
            missing << p->get<qint64>();
    }
    auto repo = m_repo;
    // Goes through the local list, since m_demands may be replaced during an await. The requests
    // run one after the other.
    for (const qint64 id : std::as_const(missing)) {
        try {
            const Json callArgs4 = Json{{"id", id}};
            const BaseResponse answer = co_await repo->call(QStringLiteral("getPartnerById"), callArgs4);
            if (!self || generation != m_demandsGeneration)
                co_return;
            if (answer.ok() && answer.data.is_object()) {
                const Json *t = field(answer.data, "partnerType");
                if (t && t->is_string())
                    m_partnerTypes.insert(id, json::qs(t->get<std::string>()));
            }
        } catch (const std::exception &e) {
            // One failed request does not stop the others. A partner whose type stays unknown is
            // not treated as an agent.
            qInfo().noquote() << "Error loading partner types: " + QString::fromUtf8(e.what());
        }
    }
}

void DispatchController::loadDemands(const QString &routeId, const QString &date, const QString &shift)
{
    detach(loadApprovedDemands(routeId, date, shift));
}

// An empty map means that no vehicle is chosen. The capacity then stays unknown, as it does for a
// vehicle without a readable one, which differs from a capacity of 0.
void DispatchController::selectVehicle(const QVariantMap &vehicle)
{
    m_vehicleCapacity.reset();
    if (!vehicle.isEmpty()) {
        bool ok = false;
        const double c = vehicle.value(QStringLiteral("capacity")).toDouble(&ok);
        if (ok && !vehicle.value(QStringLiteral("capacity")).isNull())
            m_vehicleCapacity = c;
    }
    recompute();
}

bool DispatchController::isPartnerAgent(const QVariant &partnerId) const
{
    const auto id = wholeOf(partnerId);
    // An unknown partner gives empty text and so is no agent. The type is compared in any letter
    // case.
    return id && m_partnerTypes.value(*id).toUpper() == QLatin1String("AGENT");
}

int DispatchController::crateQuantity(const QString &demandId, const QVariant &partnerId, const QVariant &productId,
                                      const QVariant &variantId) const
{
    // A line without an entry counts as 0 crates, and a missing variant uses 0 in the key, just as
    // when it was stored.
    return m_crates.value(crateKey(demandId, wholeOf(partnerId).value_or(0), wholeOf(productId).value_or(0), wholeOf(variantId)))
        .toInt();
}

// Stores the crates of one demand line and returns whether they were accepted. An agent may be
// given 0 but nothing above it, and the stored value then stays as it was. A negative entry such
// as -3 is stored as 0.
bool DispatchController::setCrateQuantity(const QString &demandId, const QVariant &partnerId, const QVariant &productId,
                                          const QVariant &variantId, int crates)
{
    if (isPartnerAgent(partnerId) && crates > 0) {
        toast(QString::fromUtf8(kAgentCrates));
        return false;
    }
    m_crates.insert(crateKey(demandId, wholeOf(partnerId).value_or(0), wholeOf(productId).value_or(0), wholeOf(variantId)),
                    std::max(0, crates));
    Q_EMIT cratesChanged();
    return true;
}

// Checks the agent rule again over the whole plan just before creating, and stops at the first
// line that breaks it. Lines of partners who are not agents are not checked.
bool DispatchController::validateCrates() const
{
    for (const Json &d : m_demands) {
        const Json *p = field(d, "partnerId");
        if (!p || !isPartnerAgent(QVariant::fromValue(p->get<qint64>())))
            continue;
        const Json *products = field(d, "products");
        if (!products || !products->is_array())
            continue;
        for (const Json &l : *products) {
            if (crateQuantity(json::textForm(d.value("id", Json())), QVariant::fromValue(p->get<qint64>()),
                              json::toVariant(l.value("productId", Json())), json::toVariant(l.value("variantId", Json()))) > 0) {
                toast(QStringLiteral("Agent %1 cannot have crates. Please set crate quantity to 0.")
                          .arg(json::lenient::toString(d, "partnerName")));
                return false;
            }
        }
    }
    return true;
}

// Sends the create request and tells three outcomes apart: accepted, refused by the server, and no
// answer at all. In the last case the dispatch may exist, so the request is remembered and looked
// up instead of being repeated. The busy count raised here is lowered again on each way out while
// the controller still exists.
QCoro::Task<bool> DispatchController::createDispatch(Json body)
{
    if (!isFactoryOwner()) {
        toast(QString::fromUtf8(kNoAccess));
        co_return false;
    }
    if (m_demands.empty()) {
        toast(QStringLiteral("No approved demands found for this route"));
        co_return false;
    }
    if (!validateCrates())
        co_return false;
    QPointer<DispatchController> self(this);
    busy(+1);
    setErrorMessage(QString());
    bool ok = false;
    // A create left in doubt is looked up first: sent again only when the server holds none.
    if (m_createInDoubt) {
        const Lookup found = co_await lookUpCreate();
        if (!self)
            co_return false;
        // A dispatch found now counts as success without sending again. A failed look-up stops
        // here too, and the doubt remains for the next attempt.
        if (found != Lookup::NotFound) {
            ok = found == Lookup::Found;
            if (ok) {
                resetCreation();
                co_await getDispatches();
            }
            if (self)
                busy(-1);
            co_return ok;
        }
    }
    // Taken before the request, because the demands may be cleared or replaced while it runs and
    // the look-up needs the ids that were sent.
    QStringList demandIds;
    for (const Json &d : m_demands)
        demandIds << json::textForm(d.value("id", Json()));
    try {
        const Json callArgs5 = Json{{"body", body}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("createDispatch"), callArgs5);
        if (!self)
            co_return false;
        // Without an HTTP status the failure happened before an answer arrived; a refusal from the
        // server has one and leaves no doubt.
        if (!answer.ok() && !answer.httpStatus) {
            // No answer came: the server may have made the dispatch.
            m_createInDoubt = CreateInDoubt{body, demandIds};
            const Lookup found = co_await lookUpCreate();
            if (!self)
                co_return false;
            if (found == Lookup::Found) {
                resetCreation();
                co_await getDispatches();
                if (self)
                    busy(-1);
                co_return true;
            }
            // Only a successful look-up that does not show the dispatch proves it was not created.
            // After a failed one lookUpCreate has already told the user that the matter is open.
            if (found == Lookup::NotFound) {
                setErrorMessage(local("mt_dispatch_not_created"));
                toast(errorMessage());
            }
            if (self)
                busy(-1);
            co_return false;
        }
        if (answer.ok()) {
            ok = true;
            toast(answer.message.value_or(QStringLiteral("Dispatch created successfully")));
        } else {
            const QString message = answer.message.value_or(QStringLiteral("Failed to create dispatch"));
            setErrorMessage(message);
            const Json *code = field(answer.data, "errorCode");
            // The shortage is recognised by its code or, failing that, by the words in the
            // message. The user gets advice on what to do, while errorMessage keeps the server's
            // text.
            const bool crates = (code && code->is_string() && code->get<std::string>() == "INSUFFICIENT_CRATE_STOCK") ||
                                message.toLower().contains(QLatin1String("insufficient crate stock"));
            toast(crates ? QStringLiteral("Cannot create dispatch: factory has insufficient crate stock. Add stock from "
                                          "Crate Management or reduce crate quantity.")
                         : message);
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return false;
        setErrorMessage(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        toast(errorMessage());
    }
    if (ok) {
        // The plan is cleared before the list is reloaded, so the same demands cannot be submitted
        // again meanwhile.
        resetCreation();
        co_await getDispatches();
    }
    if (self)
        busy(-1);
    co_return ok;
}

// Asks the list whether the create in doubt reached the server. Found and NotFound are certain and
// end the doubt; Failed keeps it, so the next createDispatch looks again before sending.
QCoro::Task<DispatchController::Lookup> DispatchController::lookUpCreate()
{
    if (!m_createInDoubt)
        co_return Lookup::NotFound;
    QPointer<DispatchController> self(this);
    // A copy, so the comparison after the await does not depend on the member.
    const CreateInDoubt sent = *m_createInDoubt;
    Lookup out = Lookup::Failed;
    try {
        // The request is narrowed by date and shift but covers any status; route and demands are
        // compared in madeByCreate.
        const Json args{{"status", "ALL"}, {"shift", sent.body.value("shift", Json(""))}, {"date", sent.body.value("date", Json(""))}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getDispatches"), args);
        if (!self)
            co_return Lookup::Failed;
        if (answer.ok() && !answer.data.is_null()) {
            const Json *inner = field(answer.data, "data");
            const Json &rows = inner && inner->is_array() ? *inner : answer.data;
            if (rows.is_array())
                out = madeByCreate(sent.body, sent.demandIds, rows) ? Lookup::Found : Lookup::NotFound;
        }
    } catch (const std::exception &e) {
        qInfo().noquote() << "Dispatch look-up: " + QString::fromUtf8(e.what());
    }
    if (!self)
        co_return Lookup::Failed;
    if (out == Lookup::Failed) {
        // Nothing is sent again until the list says whether the server holds it.
        setErrorMessage(local("mt_dispatch_in_doubt"));
        toast(errorMessage());
        co_return out;
    }
    // Reached only with a certain answer, so a later create may be sent without another look-up.
    m_createInDoubt.reset();
    if (out == Lookup::Found)
        toast(local("mt_dispatch_created_found"));
    co_return out;
}

double DispatchController::handOver(const QVariant &trip) { return milk::dispatch::cashToHandOver(json::fromQml(trip)); }

double DispatchController::demandLitres(const QVariant &demand) { return milk::dispatch::demandQuantity(json::fromQml(demand)); }

void DispatchController::loadPendingCrates(const QVariantList &partnerIds) { detach(fetchPendingCrates(partnerIds)); }

// Asks for the pending crates of several partners at once. While the controller exists,
// pendingCratesLoaded is sent in every case, with an empty map when there are no ids or the
// request fails, so a waiting screen gets its answer.
QCoro::Task<> DispatchController::fetchPendingCrates(QVariantList partnerIds)
{
    QPointer<DispatchController> self(this);
    QVariantMap out;
    Json ids = Json::array();
    for (const QVariant &id : partnerIds)
        ids.push_back(json::ss(QString::number(id.toLongLong())));
    if (!ids.empty()) {
        try {
            const Json args{{"partnerIds", ids}};
            const BaseResponse answer = co_await m_repo->call(QStringLiteral("getCratePendingBatch"), args);
            if (!self)
                co_return;
            if (answer.ok()) {
                const QMap<qint64, int> pending = milk::pendingMap(answer.data);
                for (auto it = pending.begin(); it != pending.end(); ++it)
                    out.insert(QString::number(it.key()), it.value());
            }
        } catch (const std::exception &e) {
            qInfo().noquote() << "Pending crates: " + QString::fromUtf8(e.what());
        }
    }
    if (self)
        Q_EMIT pendingCratesLoaded(out);
}

// The entry point from QML for creating. Each accepted call, and each one refused here, ends with
// createFinished; a call made while a create is running is ignored without a signal.
void DispatchController::create(const QVariantMap &plan)
{
    if (m_creating)
        return;
    Plan p;
    p.routeId = plan.value(QStringLiteral("routeId")).toString();
    p.date = plan.value(QStringLiteral("date")).toString();
    p.shift = plan.value(QStringLiteral("shift")).toString();
    // A plan without a mode counts as a delivery by the factory and therefore needs a vehicle and
    // a driver.
    p.mode = plan.value(QStringLiteral("mode"), QStringLiteral("FACTORY_DELIVERY")).toString();
    p.vehicleId = wholeOf(plan.value(QStringLiteral("vehicleId")));
    p.driverId = wholeOf(plan.value(QStringLiteral("driverId")));
    QString refusal;
    // When the partner picks up the goods, the checks for vehicle, driver and capacity do not
    // apply.
    const bool pickup = p.mode.trimmed().toUpper() == QLatin1String("PARTNER_PICKUP");
    if (p.routeId.isEmpty())
        refusal = QStringLiteral("Please select a route");
    else if (p.routeId != m_demandsRoute)
        refusal = QStringLiteral("The approved demands are still loading");
    else if (!pickup && !p.vehicleId)
        refusal = QStringLiteral("Please select a vehicle");
    else if (!pickup && !p.driverId)
        refusal = QStringLiteral("Please select a driver");
    else if (!pickup && !m_capacity.ok)
        refusal = QStringLiteral("Total quantity exceeds vehicle capacity");
    // Only the first problem is reported. The order matters: the route is checked before the
    // demands, which belong to a route, and the vehicle before its capacity.
    if (!refusal.isEmpty()) {
        toast(refusal);
        Q_EMIT createFinished(false);
        return;
    }
    m_creating = true;
    QPointer<DispatchController> self(this);
    // The body is built from the demands and crates as they are at this moment, before
    // createDispatch starts.
    QCoro::connect(createDispatch(createBody(p, m_demands, m_crates)), this, [self](bool ok) {
        if (!self)
            return;
        self->m_creating = false;
        Q_EMIT self->createFinished(ok);
    });
}

// Returns the creation form to its empty state after a dispatch is made. A create still in doubt
// is not touched here.
void DispatchController::resetCreation()
{
    // Makes a demand load still under way drop its answer, which would otherwise refill the
    // cleared plan. That load then no longer resets its loading flag, so it is done below.
    ++m_demandsGeneration;
    m_demands = Json::array();
    m_demandsRoute.clear();
    m_demandsLoading = false;
    m_vehicleCapacity.reset();
    m_crates.clear();
    m_partnerTypes.clear();
    recompute();
}
