/*
 * Reads the JSON of dispatches, trips and cash reports into flat records with settled key names,
 * derives loads, totals, cash and permitted stop actions from such records, and builds the bodies
 * to send back. Nested objects such as the route, driver or batch are flattened on reading, so
 * later functions look up plain keys. The readers differ on bad input: a dispatch is kept as far
 * as it was read and marked partial, while trip details and cash reports throw. Results depend on
 * the arguments alone, with no state carried between calls. The crate map given to createBody must
 * be keyed exactly as crateKey builds it.
 */
#include "milk/dispatch/Dispatch.h"
#include "milk/dispatch/DispatchSupport.h"

#include "core/QmlJson.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "milk/demands/Demands.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/MilkJson.h"
#include "milk/stock/MilkStock.h"
#include "milk/core/UserAccess.h"
#include "milk/kit/MilkDetailModel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>

using namespace milk::dispatchdetail;

namespace milk::dispatch {

// Flattens one line of a dispatch. A nested partner, product or batch object is the source where
// it exists; several keys fall back to the flat form, so both shapes of a line end in the same
// record.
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
    i["productPrice"] = product && product->is_object() ? number(*product, "price", false) : Json();
    i["variantId"] = integer(j, "variantId");
    i["variantName"] = nameOf(j, "variant", "name", "variantName");
    i["quantity"] = number(j, "quantity", true);
    i["crateQuantity"] = integer(j, "crateQuantity");
    i["unit"] = text(j, "unit");
    // An object under "batch" decides both the batch id and its number: the flat "batchId" and
    // "batchNumber" are then not consulted, even if the object lacks the value.
    const Json *batch = field(j, "batch");
    i["batchId"] = batch && batch->is_object() ? integer(*batch, "id") : integer(j, "batchId");
    i["batchNumber"] = batch && batch->is_object() ? text(*batch, "batchNumber") : text(j, "batchNumber");
    i["productionDate"] = inner(j, "batch", "productionDate");
    i["expiryDate"] = inner(j, "batch", "expiryDate");
    i["availableQuantity"] = inner(j, "batch", "availableQuantity", true);
    i["sequence"] = integer(j, "sequence");
    i["status"] = text(j, "status");
    text(j, "createdAt");
    text(j, "updatedAt");
    return i;
}

// A JsonTypeError or other standard exception met while reading does not reach the caller. The
// keys read before it stay, those after it are missing, and "partial" turns true. The order of the
// reads below therefore decides what survives a bad value. Input that is not an object gives a
// record holding only "partial" = false, so test for "id" before using it.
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
        // The territory sits inside the route, so it can be found only when the route is an
        // object; a flat record supplies the route name but leaves both territory keys null.
        const Json *route = field(j, "route");
        d["routeName"] = route && route->is_object() ? text(*route, "name") : text(j, "routeName");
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
        // The "items" key exists only if the input has one, which lets a reader tell a dispatch
        // without loaded lines from one with an empty list. Items are appended one by one, so if
        // the third throws, the first two remain in the partial record.
        if (const Json *items = field(j, "items")) {
            d["items"] = Json::array();
            if (!items->is_array())
                throw JsonTypeError("\"items\" is not a list");
            for (const Json &e : *items)
                d["items"].push_back(readItem(e));
        }
        // Unlike items, a "deliveries" value that is not a list becomes an empty list and does not
        // end the reading.
        if (const Json *deliveries = field(j, "deliveries")) {
            d["deliveries"] = Json::array();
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
        // The failure is logged and absorbed, so one malformed dispatch does not stop the reading
        // of the list it belongs to.
        qInfo().noquote() << "Error parsing Dispatch: " + QString::fromUtf8(e.what());
        d["partial"] = true;
    }
    return d;
}

// Throws for input that is not an object, where readDispatch would return a near-empty record. Bad
// values inside the nested dispatch are absorbed by readDispatch, so the caller has to look at
// that record's "partial" as well.
Json readTripDetails(const Json &j)
{
    if (!j.is_object())
        throw JsonTypeError("trip details are not an object");
    Json t = Json::object();
    const Json *dispatch = field(j, "dispatch");
    t["dispatch"] = dispatch ? readDispatch(*dispatch) : Json();
    t["expectedCash"] = number(j, "expectedCash", true);
    t["collectedCash"] = number(j, "collectedCash", true);
    t["discrepancy"] = number(j, "discrepancy", true);
    t["deliveries"] = listOf(j, "deliveries", readCashLine);
    t["deliveryStops"] = maps(j, "deliveryStops");
    // Without a status the key is still written, as null, so a reader can tell "not given" from
    // three flags that are false.
    if (const Json *s = field(j, "status"))
        t["status"] = Json{{"allDeliveriesCompleted", flag(*s, "allDeliveriesCompleted")},
                           {"canClose", flag(*s, "canClose")},
                           {"hasCashDiscrepancy", flag(*s, "hasCashDiscrepancy")}};
    else
        t["status"] = nullptr;
    return t;
}

qint64 count(const Json &v)
{
    if (v.is_number_integer() || v.is_number_unsigned())
        return v.get<qint64>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Converting an infinite or NaN double to an integer is undefined in C++, hence the test
        // before the cast.
        return std::isfinite(d) ? qint64(std::trunc(d)) : 0;
    }
    if (v.is_string()) {
        bool ok = false;
        const qint64 n = json::qs(v.get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

// The counterpart of count for quantities and money: numbers pass unchanged, "12.50" gives 12.5,
// and null or unreadable text gives 0, so sums can run over incomplete rows without a check at
// each step.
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

// Identifies one product line of one demand. Demand "d1", partner 5, product 7 without a variant
// gives "d1_5_7_0"; a missing variant and variant 0 thus share a key. Whoever fills the crate map
// must use this same form, or createBody finds no crates for the line.
QString crateKey(const QString &demandId, qint64 partnerId, qint64 productId, std::optional<qint64> variantId)
{
    return demandId + QLatin1Char('_') + QString::number(partnerId) + QLatin1Char('_') + QString::number(productId) +
           QLatin1Char('_') + QString::number(variantId.value_or(0));
}

// An approved total wins as soon as it exists, even when it is 0; the asked total counts only for
// a demand with no approved one.
double demandQuantity(const Json &demand)
{
    if (const auto approved = milk::demand::totalApprovedQuantity(demand))
        return *approved;
    const Json *t = field(demand, "totalQuantity");
    return t && t->is_number() ? t->get<double>() : 0.0;
}

// Adds up a demand by unit and pack. With no product lines to go by, the demand's single total is
// taken as litres.
milk::quantity::Load demandLoad(const Json &demand)
{
    milk::quantity::Load load;
    const Json *lines = field(demand, "products");
    if (!lines || !lines->is_array() || lines->empty()) {
        load.add(demandQuantity(demand), QStringLiteral("L"), QString());
        return load;
    }
    // The choice between approved and asked quantities is made once for the whole demand, not per
    // line. When an approved total exists, a line without "approvedQuantity" adds 0 and does not
    // fall back to what was asked, so the two kinds are never mixed in one load.
    const bool approved = milk::demand::totalApprovedQuantity(demand).has_value();
    for (const Json &l : *lines) {
        const double q = amount(l.value(approved ? "approvedQuantity" : "quantity", Json()));
        const Json *unit = field(l, "unit");
        load.add(q, unit && unit->is_string() ? json::textForm(*unit) : QString(), milk::quantity::packNameOf(l));
    }
    return load;
}

milk::quantity::Load linesLoad(const Json &lines) { return milk::quantity::linesLoad(lines); }

// Tells whether a load fits and the share of the vehicle it fills, in percent. A total of 450
// against 600 fits at 75; 660 against 600 does not and gives 110, as the share is not capped.
// Exactly full still fits.
Capacity capacity(double total, std::optional<double> vehicleCapacity)
{
    if (!vehicleCapacity)
        return {};
    // A total or capacity that is not finite counts as not fitting, with share 0, so no infinite
    // or NaN percentage reaches the caller.
    if (!std::isfinite(total) || !std::isfinite(*vehicleCapacity))
        return {false, 0.0};
    // The share is divided out only for a capacity above 0; with capacity 0 the share is 0, and
    // only a total of 0 or less fits.
    return {total <= *vehicleCapacity, *vehicleCapacity > 0 ? total / *vehicleCapacity * 100.0 : 0.0};
}

// Builds the create request from the plan, the chosen demands and the crates entered. Each product
// line becomes one item, so equal products of two demands stay separate. Quantities and variant
// ids are taken with get, which throws for a value of the wrong kind.
Json createBody(const Plan &plan, const Json &demands, const QVariantMap &crates)
{
    Json items = Json::array();
    QMap<qint64, qint64> perPartner;
    for (const Json &d : demands) {
        const Json *products = field(d, "products");
        // A demand without a list of products adds no items and no crates.
        if (!products || !products->is_array())
            continue;
        const QString demandId = json::textForm(d.value("id", Json()));
        const qint64 partner = json::lenient::toInt(d, "partnerId");
        for (const Json &l : *products) {
            const qint64 product = json::lenient::toInt(l, "productId");
            const Json *variant = field(l, "variantId");
            const std::optional<qint64> variantId = variant ? std::optional<qint64>(variant->get<qint64>()) : std::nullopt;
            // A line with no entry in the map yields an invalid QVariant, which reads as 0 crates.
            const qint64 n = crates.value(crateKey(demandId, partner, product, variantId)).toLongLong();
            const Json *approved = field(l, "approvedQuantity");
            const Json *quantity = field(l, "quantity");
            // The approved quantity is used whenever the line has one, including 0; the asked
            // quantity is the second choice and 0 the last.
            const double q = approved ? approved->get<double>() : quantity ? quantity->get<double>() : 0.0;
            const Json *unit = field(l, "unit");
            items.push_back(Json{{"partnerId", partner},
                                 {"productId", product},
                                 {"variantId", variantId ? Json(*variantId) : Json()},
                                 {"quantity", q},
                                 {"crateQuantity", n},
                                 {"unit", unit && unit->is_string() ? *unit : Json("L")}});
            // Only positive counts enter the per-partner sum, so a partner with no crates gets no
            // entry at all.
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
    // The key is left out when no crates were entered. Two lines of partner 5 with 2 and 3 crates
    // give {"5": 5}; the ids become text because JSON object keys must be strings.
    if (!perPartner.isEmpty()) {
        Json per = Json::object();
        for (auto it = perPartner.begin(); it != perPartner.end(); ++it)
            per[std::to_string(it.key())] = it.value();
        body["cratesPerPartner"] = per;
    }
    return body;
}

// Takes the payments made by other means out of the trip's collected total, leaving what the
// driver holds in notes and coins. With 1000 collected and one line of 250.25 paid by another
// method, 749.75 remains.
double cashToHandOver(const Json &trip)
{
    double cash = amount(trip.value("collectedCash", Json()));
    const Json *lines = field(trip, "deliveries");
    if (lines && lines->is_array())
        for (const Json &l : *lines) {
            if (!l.is_object())
                continue;
            const Json *method = field(l, "paymentMethod");
            // A line with no payment method, or an empty one, is treated as cash: nothing is
            // subtracted for it.
            if (!method || !method->is_string())
                continue;
            // An amount left "DUE" paid nothing, so the server's collected cash never held it.
            const std::string m = method->get<std::string>();
            if (!m.empty() && m != "CASH" && m != "DUE")
                cash -= amount(l.value("cashCollected", Json()));
        }
    // Rounding to two decimals removes the residue of binary subtraction, and the lower bound of 0
    // keeps the amount from going negative when the other payments exceed the collected total.
    return std::max(0.0, std::round(cash * 100.0) / 100.0);
}

// A trip counts as closed once its dispatch has a non-empty "closedAt" text. The content is not
// parsed, and the dispatch's status plays no part.
bool tripClosed(const Json &trip)
{
    const Json *d = field(trip, "dispatch");
    const Json *at = d && d->is_object() ? field(*d, "closedAt") : nullptr;
    return at && at->is_string() && !at->get<std::string>().empty();
}

// Compares the settlement status exactly, case included. A missing dispatch or status means not
// settled.
bool tripSettled(const Json &trip)
{
    const Json *d = field(trip, "dispatch");
    const Json *status = d && d->is_object() ? field(*d, "driverSettlementStatus") : nullptr;
    return status && status->is_string() && status->get<std::string>() == "SETTLED";
}

// Finds the dispatch that a create request produced among the listed rows, by what it contains,
// since no id is known here. A row matches if route, date and shift agree and its items carry each
// of the demand ids; further demands on the row do not matter. The first match is returned.
std::optional<Json> madeByCreate(const Json &body, const QStringList &demandIds, const Json &rows)
{
    // Without this exit an empty id list would satisfy all_of, and any row of the same route, date
    // and shift would pass as the created one.
    if (!rows.is_array() || demandIds.isEmpty())
        return std::nullopt;
    const auto same = [&](const Json &row, const char *key) {
        // Values are compared in text form, so an id held as a number on one side and as text on
        // the other can still agree.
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
        if (std::all_of(demandIds.begin(), demandIds.end(), [&](const QString &id) { return carried.contains(id); }))
            return row;
    }
    return std::nullopt;
}

// The server's summary is preferred as a whole: a key it lacks becomes 0 and is not made up from
// the rows. Without a summary, count and litres come from the rows, and both cash figures are 0
// because they are not derived from rows.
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

// Gives the load text of the list, or of one group when groupKey is not empty. Summing the lines
// keeps units and packs apart but needs lines on each listed row; otherwise the text falls back to
// litres alone, from the summary or from the rows' totals.
QString listLoad(const std::optional<Json> &summary, const std::vector<Json> &rows, const QString &ownPartner, int decimals,
                 const QString &groupKey, const QString &group)
{
    const std::string key = groupKey.toStdString();
    std::vector<Json> listed;
    for (const Json &r : rows) {
        const Json *value = key.empty() ? nullptr : field(r, key.c_str());
        if (key.empty() || (value && json::textForm(*value) == group))
            listed.push_back(r);
    }
    milk::quantity::Load load;
    // Starts false for an empty selection, so that case takes its figure from the fallback and not
    // from an empty load.
    bool everyRowHasLines = !listed.empty();
    for (const Json &r : listed) {
        const Json *items = field(r, "items");
        if (!items || !items->is_array() || items->empty()) {
            // One row without lines is enough to give up: the sum built so far would be too small,
            // so it is dropped and the fallback below takes over.
            everyRowHasLines = false;
            break;
        }
        Json mine = Json::array();
        for (const Json &i : *items) {
            if (!i.is_object())
                continue;
            const Json *partner = field(i, "partnerId");
            // With ownPartner set, only that partner's lines count. A row whose lines all belong
            // to others then adds nothing but still counts as having lines.
            if (ownPartner.isEmpty() || (partner && json::textForm(*partner) == ownPartner))
                mine.push_back(i);
        }
        load.add(milk::quantity::linesLoad(mine));
    }
    if (everyRowHasLines)
        return load.text(decimals);
    milk::quantity::Load server;
    // With no group, the litres are those of totals, which itself prefers the summary to the rows.
    if (key.empty()) {
        server.litres = totals(summary, rows)["liters"].get<double>();
        return server.text(decimals);
    }
    // The server's entry of the group, else the listed rows' own totals.
    const Json *entries = summary ? field(*summary, key == "status" ? "byStatus" : "byShift") : nullptr;
    // Once the summary has the list, it is trusted fully: a group with no entry shows 0 litres,
    // and the rows are not summed in its place. Several entries of one group are added together.
    if (entries && entries->is_array()) {
        for (const Json &e : *entries) {
            const Json *value = field(e, key.c_str());
            if (value && json::textForm(*value) == group)
                server.litres += amount(e.value("liters", Json()));
        }
        return server.text(decimals);
    }
    for (const Json &r : listed)
        server.litres += amount(r.value("totalQuantity", Json()));
    return server.text(decimals);
}

// Gives one entry per status, in order of first appearance. The summary's list is used if there is
// one; otherwise rows are counted, so two "PLANNED" rows of 40 and 60 litres give count 2 and 100
// litres.
Json byStatus(const std::optional<Json> &summary, const std::vector<Json> &rows)
{
    Json out = Json::array();
    auto put = [&out](const QString &status, qint64 n, double litres, bool replace) {
        for (Json &e : out)
            if (json::qs(e["status"].get<std::string>()) == status) {
                // Server entries are finished totals, so a repeated status replaces the earlier
                // one; rows are single dispatches, so they add up. Swapping the flag would double
                // the former or lose all but the last of the latter.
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
            // A missing status is grouped under "PLANNED" here and in the row loop, so both
            // sources label it alike.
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
// A missing status gives an empty text. That matches neither "PENDING" nor "ARRIVED", yet isOpen
// counts it as open, since it is not one of the end states.
QString statusOf(const Json &item)
{
    const Json *s = field(item, "status");
    return s ? json::textForm(*s) : QString();
}
} // namespace

// One pending item is enough, so a stop that is partly handled can still be marked as arrived. An
// empty list allows nothing.
bool canArrive(const Json &items)
{
    if (!items.is_array())
        return false;
    for (const Json &i : items)
        if (statusOf(i) == QLatin1String("PENDING"))
            return true;
    return false;
}

// Arrival is not a precondition: pending items may be delivered directly. The two statuses are the
// same ones deliverItems picks, so a stop that passes here has items to send, provided they carry
// ids.
bool canDeliver(const Json &items)
{
    if (!items.is_array())
        return false;
    for (const Json &i : items)
        if (statusOf(i) == QLatin1String("PENDING") || statusOf(i) == QLatin1String("ARRIVED"))
            return true;
    return false;
}

// Works by exclusion: a status outside the four end states, even an unfamiliar one, keeps the stop
// open. A stop with no items is not open.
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

// Takes the partner from the first item for the whole stop, so the items passed in must all belong
// to one partner. The flat "partnerId" comes before the nested partner's id, and text such as " 42
// " is accepted as 42.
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

// Builds the delivery lines of a stop. `entered` maps a delivery id to what was typed; items
// already finished or without an id are left out, so they are not reported twice.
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
        // The full dispatched quantity is the default, and a typed value replaces it only within 0
        // and that quantity. For 20 dispatched, "15.5" gives 15.5 and "0" gives 0, while "25",
        // "-1" and an empty field all give 20.
        double q = dispatched;
        bool ok = false;
        const double typed = entered.value(key).toString().trimmed().toDouble(&ok);
        if (ok && typed >= 0 && typed <= dispatched)
            q = typed;
        out.push_back(Json{{"deliveryId", json::ss(key)}, {"quantityDelivered", q}});
    }
    return out;
}

namespace {
// JavaScript's white space and line terminators, which parseInt skips before the number.
bool jsSpace(char32_t c)
{
    return c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
           c == 0xFEFF;
}

// Reads the leading whole number of a text as JavaScript's parseInt does for decimal input: "
// -12abc" gives -12, "7.9" gives 7, and "abc" gives none, because at least one digit must follow
// the optional sign.
std::optional<double> parseIntText(const QString &text)
{
    const QList<uint> codes = text.toUcs4();
    qsizetype i = 0;
    while (i < codes.size() && jsSpace(char32_t(codes[i])))
        ++i;
    bool negative = false;
    if (i < codes.size() && (codes[i] == '+' || codes[i] == '-'))
        negative = codes[i++] == '-';
    std::string digits;
    while (i < codes.size() && codes[i] >= '0' && codes[i] <= '9')
        digits += char(codes[i++]);
    if (digits.empty())
        return std::nullopt;
    // A long run of digits would overflow an integer type; as a double it only loses precision, as
    // a JavaScript number does.
    const double v = std::strtod(digits.c_str(), nullptr);
    return negative ? -v : v;
}

// parseInt of a number's JavaScript text: its whole part in plain notation, its mantissa's first digit
// in exponent notation (at or above 1e21, below 1e-6).
double parseIntNumber(double v)
{
    // 12.9 gives 12 by the plain branch. 0.0000005 is written 5e-7 in JavaScript and so gives 5,
    // and 1.5e21 gives 1.
    const double a = std::fabs(v);
    if (a == 0 || (a >= 1e-6 && a < 1e21))
        return std::trunc(v);
    const QString shortest = QString::number(a, 'g', QLocale::FloatingPointShortest);
    return (v < 0 ? -1 : 1) * double(shortest.at(0).digitValue());
}
} // namespace

// Reduces a value of unknown kind to a number as parseInt would, for the id comparison in
// deliveryIsMine. None means not a number and must not be treated as 0.
std::optional<double> parseIntLike(const Json &value)
{
    if (value.is_string())
        return parseIntText(QString::fromStdString(value.get<std::string>()));
    if (value.is_number())
        return parseIntNumber(value.get<double>());
    // An array reads as its elements joined by ","; the first one decides (null as "").
    if (value.is_array())
        return value.empty() || value.front().is_null() ? std::nullopt : parseIntLike(value.front());
    return std::nullopt; // null, true, false, an object
}

// Decides whether a delivery belongs to the signed-in side. The factory side owns all of them; a
// partner owns those whose id equals its own, and without an own id it owns none. An unreadable id
// also gives false.
bool deliveryIsMine(const Json &delivery, bool factorySide, std::optional<qint64> ownPartner)
{
    if (factorySide)
        return true;
    if (!ownPartner || !delivery.is_object())
        return false;
    // Null and empty text count as not given, which sends the search on to the nested partner; 0
    // counts as given and is compared.
    const auto given = [](const Json *v) { return v && !v->is_null() && !(v->is_string() && v->get_ref<const std::string &>().empty()); };
    const auto at = [&](const Json &o, const char *key) -> const Json * {
        const auto it = o.find(key);
        return it == o.end() ? nullptr : &*it;
    };
    const Json *partnerId = at(delivery, "partnerId");
    if (!given(partnerId)) {
        // `e.partner && e.partner.id`: only an object carries an id.
        const Json *partner = at(delivery, "partner");
        partnerId = partner && partner->is_object() ? at(*partner, "id") : nullptr;
        if (!given(partnerId))
            return false;
    }
    const std::optional<double> read = parseIntLike(*partnerId);
    // Both sides are compared as doubles after the parse, so 42, "42" and "42 " all match own
    // partner 42.
    return read && *read == double(*ownPartner);
}

// The sign does not matter: short or over by more than 1 needs a reason, exactly 1 does not. The
// small margin keeps a difference of 1 that binary arithmetic yields as slightly more from being
// refused.
bool discrepancyNeedsReason(double discrepancy) { return std::fabs(discrepancy) > 1.0 + 1e-9; }

// Tolerates a difference of 0.01. In doubles 100.01 - 100 comes out slightly above 0.01, and the
// margin still lets it pass as equal; 100.02 against 100 is a mismatch.
bool cashMismatch(double collected, double expected) { return std::fabs(collected - expected) > 0.01 + 1e-9; }

// Returns the first refusal that applies, or an empty text if the trip may be closed. The end
// reading is tested first because the comparison dereferences it. Without a start reading the
// comparison is skipped; equal readings, such as 1200 and 1200, are refused.
QString closeRefusal(double discrepancy, const QString &reason, std::optional<qint64> startOdometer,
                     std::optional<qint64> endOdometer)
{
    if (!endOdometer)
        return QStringLiteral("Please enter valid end odometer reading");
    if (startOdometer && *startOdometer >= *endOdometer)
        return QStringLiteral("End odometer must be greater than start odometer");
    if (discrepancyNeedsReason(discrepancy) && reason.isEmpty())
        return QStringLiteral("Discrepancy reason is required for discrepancies > ₹1");
    return {};
}

// Accepts two shapes of report, with the figures in a "summary" object or flat at the top level,
// and gives one flat record for both. Figures that were not given are null, so they stay distinct
// from 0.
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
    // Writes null for an empty optional, so the key is present in either case.
    const auto put = [](Json &out, const char *key, const auto &value) { out[key] = value ? Json(*value) : Json(); };
    Json out = Json::object();
    std::optional<qint64> closed, discrepancies;
    std::optional<double> collected, expected, rate;
    if (nested) {
        closed = whole(summary, "totalTrips");
        if (!closed)
            closed = whole(json, "totalTripsClosed");
        // The presence of the key in the summary decides the source; the top-level figure is read
        // only if the summary lacks it.
        collected = field(summary, "totalCashCollected") ? real(summary, "totalCashCollected") : real(json, "totalCashCollected");
        expected = field(summary, "totalCashExpected") ? real(summary, "totalCashExpected") : real(json, "totalCashExpected");
        // Tries three names in turn, from the summary's count of trips with a discrepancy down to
        // the flat report's key; a 0 found on the way is a valid answer and ends the search.
        discrepancies = whole(summary, "tripsWithDiscrepancy");
        if (!discrepancies)
            discrepancies = whole(summary, "totalDiscrepancy");
        if (!discrepancies)
            discrepancies = whole(json, "totalDiscrepancies");
        // The rate is computed only with at least one closed trip, which also rules out dividing
        // by 0: 3 settled of 4 gives 75. A summary without "settledTrips" gives 0 percent. With no
        // closed trips the report's own rate is used, if any.
        if (closed.value_or(0) >= 1) {
            const Json *settled = field(summary, "settledTrips");
            bool ok = true;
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
    // "dispatches" goes before "trips" when both exist. The result stays null if neither is a
    // list, while an empty list stays an empty list.
    const Json *list = field(json, "dispatches") ? field(json, "dispatches") : field(json, "trips");
    out["trips"] = nullptr;
    if (list && list->is_array()) {
        Json trips = Json::array();
        for (const Json &e : *list) {
            // One malformed trip fails the entire report, so a list with silently missing trips is
            // never returned.
            if (!e.is_object())
                throw JsonTypeError("a trip is not an object");
            Json t = Json::object();
            t["dispatchId"] = field(e, "id") ? text(e, "id") : text(e, "dispatchId");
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
// Copies only the named keys, so whatever else a record holds stays out of the output. Each named
// key is written, as null when the record lacks it or is not an object.
Json written(const Json &record, std::initializer_list<const char *> keys)
{
    Json out = Json::object();
    for (const char *key : keys) {
        const Json *v = record.is_object() ? field(record, key) : nullptr;
        out[key] = v ? *v : Json();
    }
    return out;
}
// Treats a null value like a missing key, which lets the writers below leave out parts that the
// readers stored as null.
const Json *present(const Json &record, const char *key)
{
    const Json *v = record.is_object() ? field(record, key) : nullptr;
    return v && !v->is_null() ? v : nullptr;
}
} // namespace

// Writes the dispatch's own fields only; its items, deliveries and the names flattened from route,
// vehicle and driver are not included.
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

// The three cash figures are always written, null if unknown, whereas the dispatch, deliveries,
// stops and status are left out when absent. Nested records go through their own writers, which
// cut them to the listed keys.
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

// The output has the flat shape, so readCashReport reads it back through its branch without a
// summary. "trips" is left out when the report holds no list.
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

// The body is returned even when the input is refused, with 0 for an unusable amount, so the
// caller must look at the refusal before sending. The refusal is only ever set, never cleared:
// pass in an empty string. An amount of 0 is accepted, and a null pointer skips the check.
Json deliveryCashBody(const Json &input, QString *refusal)
{
    const Json *a = milk::lenient::field(input, "amountCollected");
    if (refusal && (!a || !a->is_number() || a->get<double>() < 0))
        *refusal = QStringLiteral("Please enter valid amount");
    Json body{{"amountCollected", a && a->is_number() ? a->get<double>() : 0.0},
              {"paymentMethod", json::ss(json::lenient::toString(input, "paymentMethod", QStringLiteral("CASH")))}};
    const QString notes = json::lenient::toString(input, "notes");
    if (!notes.isEmpty())
        body["notes"] = json::ss(notes);
    return body;
}

// Builds the settlement request. As in deliveryCashBody, a body comes back even on refusal. The
// amount is judged before the method, so only one message is given when both are wrong.
Json settlementBody(const Json &input, QString *refusal)
{
    const Json *a = milk::lenient::field(input, "amount");
    // A missing or non-numeric amount becomes -1, so it meets the same refusal as a negative one;
    // 0 is a valid settlement.
    const double value = a && a->is_number() ? a->get<double>() : -1;
    const QString type = json::lenient::toString(input, "settlementType");
    if (refusal && value < 0)
        *refusal = QStringLiteral("Settlement amount cannot be negative");
    else if (refusal && type.isEmpty())
        *refusal = QStringLiteral("Please select settlement method");
    Json body{{"settlementAmount", value}, {"settlementType", json::ss(type)}};
    // The optional texts are sent only when filled in, so the request never carries empty strings
    // for them.
    for (const char *key : {"referenceNumber", "notes"}) {
        const QString v = json::lenient::toString(input, key);
        if (!v.isEmpty())
            body[key] = json::ss(v);
    }
    return body;
}

} // namespace milk::dispatch
