/*
 * Converts server JSON into records with fixed keys, writes those records back, and builds the
 * request bodies and texts for receiving goods, resolving disputes and the stock sync tools. The
 * readers go through `milk::lenient` helpers inside a try block, so an exception ends that one
 * record and leaves the fields set before it. Items and disputes catch their own errors, which
 * keeps one bad line from ending its GRN. The item builders join the records with what was typed
 * on screen, matched by the text form of the item's id. No state is kept here, and the caller
 * passes in the current time.
 */
#include "milk/grn/Grn.h"

#include "core/QmlJson.h"
#include "i18n/LocalString.h"
#include "milk/core/MilkJson.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace {

using milk::lenient::field;
using milk::lenient::integer;
using milk::lenient::nameOf;
using milk::lenient::number;
using milk::lenient::text;
using milk::lenient::textJson;

// An absent key gives null, but another kind, such as the text "true", throws and ends the calling
// reader's record.
Json boolean(const Json &j, const char *key)
{
    const Json *v = field(j, key);
    if (!v)
        return nullptr;
    if (!v->is_boolean())
        throw JsonTypeError(std::string("\"") + key + "\" is not a boolean");
    return *v;
}
// Unlike `boolean`, a wrong kind is no error here: a list or a text becomes null and the reading
// goes on.
Json objectCopy(const Json &j, const char *key)
{
    const Json *v = field(j, key);
    return v && v->is_object() ? *v : Json();
}

} // namespace

namespace milk::grn {

// When a read throws, the keys after it are missing rather than null. An item carries no "partial"
// flag, so a missing key is the only sign of a reading cut short.
Json readItem(const Json &j)
{
    Json i = Json::object();
    if (!j.is_object())
        return i;
    try {
        i["id"] = textJson(j, "id");
        i["grnId"] = textJson(j, "grnId");
        i["productId"] = integer(j, "productId");
        i["productName"] = nameOf(j, "product", "name", "productName");
        i["variantId"] = integer(j, "variantId");
        i["variantName"] = nameOf(j, "variant", "name", "variantName");
        i["batchId"] = textJson(j, "batchId");
        i["batchNumber"] = nameOf(j, "batch", "batchNumber", "batchNumber");
        for (const char *key : {"quantityDispatched", "quantityReceived", "quantityAccepted", "quantityRejected"})
            i[key] = number(j, key, true);
        i["unit"] = text(j, "unit");
        i["status"] = text(j, "status");
        i["rejectionReason"] = text(j, "rejectionReason");
        i["metadata"] = objectCopy(j, "metadata");
    } catch (const std::exception &e) {
        qInfo().noquote() << "Error parsing GRNItem: " + QString::fromUtf8(e.what());
    }
    return i;
}

Json readDispute(const Json &j)
{
    Json d = Json::object();
    if (!j.is_object())
        return d;
    try {
        d["id"] = textJson(j, "id");
        d["grnId"] = textJson(j, "grnId");
        d["disputeType"] = text(j, "disputeType");
        d["description"] = text(j, "description");
        // An absent list stays null, while a value that is not a list becomes an empty one.
        // Entries are turned into text whatever their kind.
        if (const Json *photos = field(j, "evidencePhotos")) {
            Json list = Json::array();
            if (photos->is_array())
                for (const Json &p : *photos)
                    list.push_back(json::ss(json::textForm(p)));
            d["evidencePhotos"] = list;
        } else {
            d["evidencePhotos"] = nullptr;
        }
        d["status"] = text(j, "status");
        d["resolutionNotes"] = text(j, "resolutionNotes");
        d["raisedAt"] = text(j, "raisedAt");
        d["resolvedAt"] = text(j, "resolvedAt");
        d["raisedBy"] = integer(j, "raisedBy");
        d["resolvedBy"] = integer(j, "resolvedBy");
        d["metadata"] = objectCopy(j, "metadata");
    } catch (const std::exception &e) {
        qInfo().noquote() << "Error parsing GRNDispute: " + QString::fromUtf8(e.what());
    }
    // Worked out after the try block, so the flag is also set when the reading stopped early. Only
    // the boolean true counts: 1 or the text "true" gives false.
    const Json *meta = field(d, "metadata");
    d["reopenDisabled"] = meta && meta->value("reopenDisabled", Json()) == Json(true);
    return d;
}

// "partial" is set first and cleared as the last step of the try block, so a throw on the way
// leaves it true; a new field must be read above that last step. What `readItem` and `readDispute`
// catch themselves does not mark the GRN as partial.
Json readGrn(const Json &j)
{
    Json g = Json::object();
    g["partial"] = true;
    if (!j.is_object())
        return g;
    try {
        g["id"] = textJson(j, "id");
        g["grnNumber"] = text(j, "grnNumber");
        g["dispatchId"] = textJson(j, "dispatchId");
        g["deliveryId"] = textJson(j, "deliveryId");
        g["pickupId"] = textJson(j, "pickupId");
        g["partnerId"] = integer(j, "partnerId");
        g["partnerName"] = nameOf(j, "partner", "name", "partnerName");
        g["status"] = text(j, "status");
        g["mode"] = text(j, "mode");
        for (const char *key : {"createdAt", "receivedAt"})
            g[key] = text(j, key);
        g["receivedBy"] = integer(j, "receivedBy");
        g["otpCode"] = text(j, "otpCode");
        g["otpVerified"] = boolean(j, "otpVerified");
        for (const char *key : {"otpSentAt", "otpVerifiedAt", "disputeRaisedAt", "disputeResolvedAt", "autoForceAt"})
            g[key] = text(j, key);
        // 48 and the text " 48 " both give 48, while "2 days" gives null instead of ending the
        // reading.
        if (const Json *w = field(j, "disputeWindowHours")) {
            if (w->is_number_integer() || w->is_number_unsigned())
                g["disputeWindowHours"] = *w;
            else {
                bool ok = false;
                const qint64 h = json::textForm(*w).trimmed().toLongLong(&ok);
                g["disputeWindowHours"] = ok ? Json(h) : Json();
            }
        } else {
            g["disputeWindowHours"] = nullptr;
        }
        if (const Json *items = field(j, "items")) {
            Json list = Json::array();
            if (items->is_array())
                for (const Json &i : *items)
                    list.push_back(readItem(i));
            g["items"] = list;
        } else {
            g["items"] = nullptr;
        }
        // A single "dispute" wins over the "disputes" list, of which only the first entry is read.
        const Json *dispute = field(j, "dispute");
        const Json *disputes = field(j, "disputes");
        if (dispute)
            g["dispute"] = readDispute(*dispute);
        else if (disputes && disputes->is_array() && !disputes->empty())
            g["dispute"] = readDispute(disputes->front());
        else
            g["dispute"] = nullptr;
        g["metadata"] = objectCopy(j, "metadata");
        g["totalAmount"] = number(j, "totalAmount", false);
        g["invoiceValue"] = number(j, "invoiceValue", false);
        // Each amount stands in for the other when it is null: with only an invoice value of 1200,
        // both become 1200. If neither is given, both stay null.
        if (g["totalAmount"].is_null())
            g["totalAmount"] = g["invoiceValue"];
        if (g["invoiceValue"].is_null())
            g["invoiceValue"] = g["totalAmount"];
        g["delivery"] = objectCopy(j, "delivery");
        // Lifted out of the delivery to the top level. It is null unless "pods" is a list, so an
        // empty list stays distinct from an absent one.
        const Json *pods = field(g, "delivery") ? field(g["delivery"], "pods") : nullptr;
        g["deliveryPods"] = pods && pods->is_array() ? *pods : Json();
        g["partial"] = false;
    } catch (const std::exception &e) {
        qInfo().noquote() << "Error parsing GRN: " + QString::fromUtf8(e.what());
    }
    return g;
}

// As in `readGrn`, "partial" turns false only after the last field, so settings cut short by a
// wrong kind can be told from those read whole.
Json readConfig(const Json &j)
{
    Json c = Json::object();
    c["partial"] = true;
    if (!j.is_object())
        return c;
    try {
        c["id"] = textJson(j, "id");
        c["storeId"] = textJson(j, "storeId");
        c["defaultMode"] = text(j, "defaultMode");
        c["autoForceEnabled"] = boolean(j, "autoForceEnabled");
        c["autoForceHours"] = integer(j, "autoForceHours");
        c["disputeWindowHours"] = integer(j, "disputeWindowHours");
        c["requireOtp"] = boolean(j, "requireOtp");
        c["invoiceAutoGenerate"] = boolean(j, "invoiceAutoGenerate");
        c["createdAt"] = text(j, "createdAt");
        c["updatedAt"] = text(j, "updatedAt");
        c["partial"] = false;
    } catch (const std::exception &e) {
        qInfo().noquote() << "Error parsing GRNConfig: " + QString::fromUtf8(e.what());
    }
    return c;
}

// An invalid instant also gives the empty text. With 93845 seconds left, 26 hours take 93600 and
// the remaining 245 give "4m 5s"; exactly 0 left still shows "0h 0m 0s".
QString countdown(const QDateTime &until, const QDateTime &now)
{
    if (!until.isValid())
        return {};
    const qint64 left = now.secsTo(until);
    if (left < 0)
        return {};
    return QStringLiteral("%1h %2m %3s").arg(left / 3600).arg((left % 3600) / 60).arg(left % 60);
}

// Received at 10:00 with a window of 24 hours, at 20:30 the same day 48600 seconds are left, which
// gives "13h 30m". Seconds are cut off, so the last minute shows "0h 0m" before the text goes
// empty.
QString windowLeft(const QDateTime &receivedAt, qint64 hours, const QDateTime &now)
{
    if (!receivedAt.isValid())
        return {};
    const qint64 left = now.secsTo(receivedAt.addSecs(hours * 3600));
    if (left < 0)
        return {};
    return QStringLiteral("%1h %2m").arg(left / 3600).arg((left % 3600) / 60);
}

// `entered` maps an item's id text to a map with "received", "accepted", "rejected" and "reason".
// An untouched item dispatched at 40 goes out as received 40, accepted 40, rejected 0. With only
// "received" typed as 38, accepted follows to 38 and rejected stays 0: the missing 2 are not
// counted as rejected.
Json receiveItems(const Json &items, const QVariantMap &entered)
{
    Json out = Json::array();
    if (!items.is_array())
        return out;
    for (const Json &i : items) {
        const QString key = i.contains("id") && !i["id"].is_null() ? json::textForm(i["id"]) : QString();
        const QVariantMap e = entered.value(key).toMap();
        const Json *d = field(i, "quantityDispatched");
        const double dispatched = d && d->is_number() ? d->get<double>() : 0.0;
        // A key that is present but blank or not a number gives 0, not the fallback, so a cleared
        // field is sent as 0.
        auto value = [&e](const char *name, double fallback) {
            bool ok = false;
            const double v = e.value(QString::fromLatin1(name)).toString().trimmed().toDouble(&ok);
            return e.contains(QString::fromLatin1(name)) ? (ok ? v : 0.0) : fallback;
        };
        const double received = value("received", dispatched);
        Json entry{{"grnItemId", json::ss(key)},
                   {"quantityReceived", received},
                   {"quantityAccepted", value("accepted", received)},
                   {"quantityRejected", value("rejected", 0.0)}};
        const QString reason = e.value(QStringLiteral("reason")).toString();
        if (!reason.isEmpty())
            entry["rejectionReason"] = json::ss(reason);
        out.push_back(entry);
    }
    return out;
}

namespace {
// Tells a missing quantity from one of 0: absent, null and unreadable values give nullopt, while
// the text " 12.5 " gives 12.5.
std::optional<double> quantity(const Json &item, const char *key)
{
    const Json *v = field(item, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (v->is_number())
        return v->get<double>();
    bool ok = false;
    const double d = json::textForm(*v).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}
QString two(double v) { return QString::number(v, 'f', 2); }
QString shown(const Json *v) { return v ? (v->is_string() ? QString::fromStdString(v->get<std::string>()) : json::dumpText(*v)) : QStringLiteral("null"); }
} // namespace

// The optional is tested, not its value, so a received quantity of 0 stays 0 and does not fall
// back to the dispatched one.
double receivedOf(const Json &item)
{
    if (const auto r = quantity(item, "quantityReceived"))
        return *r;
    return quantity(item, "quantityDispatched").value_or(0.0);
}

// Accepted is worked out as received less rejected, so the two add up to what was received. An id
// missing from `rejected` keeps the record's own rejected quantity.
Json adjustmentItems(const Json &items, const QVariantMap &rejected, const QVariantMap &reasons)
{
    Json out = Json::array();
    if (!items.is_array())
        return out;
    for (const Json &i : items) {
        const Json *id = field(i, "id");
        const QString key = id && !id->is_null() ? json::textForm(*id) : QString();
        const double received = receivedOf(i);
        double rejectedQty = quantity(i, "quantityRejected").value_or(0.0);
        // With 10 received, a typed 12 is cut to 10 and leaves 0 accepted, and a typed -1 becomes
        // 0. Flooring the upper bound at 0 keeps it from falling below the lower one, which
        // `std::clamp` does not allow.
        if (rejected.contains(key))
            rejectedQty = std::clamp(rejected.value(key).toDouble(), 0.0, std::max(received, 0.0));
        Json entry{{"grnItemId", id ? *id : Json()}, {"quantityRejected", rejectedQty}, {"quantityAccepted", received - rejectedQty}};
        const QString reason = reasons.value(key).toString().trimmed();
        if (!reason.isEmpty())
            entry["rejectionReason"] = json::ss(reason);
        out.push_back(entry);
    }
    return out;
}

// The adjustment is added only for a list with entries, so `adjustStock` can be true in a body
// without "adjustment".
Json resolveBody(const QString &storeId, const QString &resolution, const QString &notes, bool adjustStock,
                 const Json &items, bool reopenDisabled)
{
    Json body{{"storeId", json::ss(storeId)}, {"resolution", json::ss(resolution)}, {"resolutionNotes", json::ss(notes)},
              {"adjustStock", adjustStock}, {"reopenDisabled", reopenDisabled}};
    if (adjustStock && items.is_array() && !items.empty()) {
        // Entries that passed through the screen come back in another key order: each is written again.
        Json entries = Json::array();
        for (const Json &i : items) {
            if (!i.is_object()) {
                entries.push_back(i);
                continue;
            }
            // The known keys go first in a fixed order and any others follow, so nothing an entry
            // carries is dropped.
            Json e = Json::object();
            for (const char *key : {"grnItemId", "quantityRejected", "quantityAccepted", "rejectionReason"})
                if (i.contains(key))
                    e[key] = i[key];
            for (auto it = i.begin(); it != i.end(); ++it)
                if (!e.contains(it.key()))
                    e[it.key()] = it.value();
            entries.push_back(e);
        }
        body["adjustment"] = Json{{"items", entries}};
    }
    return body;
}

namespace {
QString tableText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }
} // namespace

// A "delta" given as text counts too. 12.5 shows as "+₹12.50" and -3 as "₹-3.00": the minus comes
// from the number itself, and only the plus is added here.
QString resolveToast(const Json &data)
{
    const QString done = tableText("mtg_dispute_resolved");
    const Json *ledger = field(data, "ledgerAdjustment");
    if (!ledger || !ledger->is_object())
        return done;
    const auto delta = quantity(*ledger, "delta");
    if (!delta || std::abs(*delta) <= 0.001)
        return done;
    return done + tableText("mgr_ledger_adjustment_n").arg((*delta > 0 ? QStringLiteral("+") : QString()) + QStringLiteral("₹") + two(*delta));
}

// Counts that are missing or null show as 0. With 7 errors, five are listed and a closing line
// tells of 2 more.
QString backfillText(const Json &result)
{
    auto count = [&](const char *key) { const Json *v = field(result, key); return v && !v->is_null() ? shown(v) : QStringLiteral("0"); };
    QStringList lines{tableText("mgr_processed_grns_n").arg(count("processedGrns")), tableText("mgr_processed_items_n").arg(count("processedItems"))};
    const Json *errors = field(result, "errors");
    if (errors && errors->is_array() && !errors->empty()) {
        lines << QString() << tableText("mgr_errors_n").arg(errors->size());
        for (size_t n = 0; n < std::min<size_t>(5, errors->size()); ++n) {
            const Json &e = (*errors)[n];
            if (e.is_object()) {
                const Json *g = field(e, "grnId"), *t = field(e, "error");
                lines << QStringLiteral("• ") + (g ? shown(g) : QString()) + QStringLiteral(": ") + (t ? shown(t) : QString());
            } else {
                lines << QStringLiteral("• ") + shown(&e);
            }
        }
        if (errors->size() > 5)
            lines << tableText("mgr_and_n_more").arg(errors->size() - 5);
    }
    return lines.join(QLatin1Char('\n'));
}

// Anything but a list counts as empty, so a reply with neither list reads as no mismatches. Alerts
// are listed one by one up to ten, while adjustments are only counted.
QString reconcileText(const Json &result)
{
    const Json *a = field(result, "alerts"), *d = field(result, "adjustments");
    const Json alerts = a && a->is_array() ? *a : Json::array(), adjustments = d && d->is_array() ? *d : Json::array();
    if (alerts.empty() && adjustments.empty())
        return tableText("mgr_no_mismatches");
    QStringList lines;
    if (!alerts.empty()) {
        lines << tableText("mgr_alerts_n").arg(alerts.size());
        for (size_t n = 0; n < std::min<size_t>(10, alerts.size()); ++n) {
            // An alert that is not an object prints no line but still uses one of the ten places.
            // The remainder is taken from the full list, so 12 alerts leave 2.
            const Json &e = alerts[n];
            if (!e.is_object())
                continue;
            // Either error key selects the error wording, and "error" wins when both are there.
            if (!e.contains("error") && !e.contains("adjustError"))
                lines << tableText("mgr_alert_line")
                             .arg(shown(field(e, "partnerId")), shown(field(e, "partnerProductId")), shown(field(e, "expected")),
                                  shown(field(e, "actual")), shown(field(e, "diff")));
            else
                lines << tableText("mgr_alert_error").arg(shown(field(e, "partnerId")),
                                                                 shown(e.contains("error") ? field(e, "error") : field(e, "adjustError")));
        }
        if (alerts.size() > 10)
            lines << tableText("mgr_and_n_more").arg(alerts.size() - 10);
    }
    if (!adjustments.empty())
        lines << QString() << tableText("mgr_adjustments_n").arg(adjustments.size());
    return lines.join(QLatin1Char('\n'));
}

namespace {
// A record cut short in reading still gives the full set of keys here. Keys outside the list are
// left out, among them the "partial" that the readers add.
Json written(const Json &record, std::initializer_list<const char *> keys)
{
    Json out = Json::object();
    for (const char *key : keys) {
        const Json *v = record.is_object() ? field(record, key) : nullptr;
        out[key] = v ? *v : Json();
    }
    return out;
}
} // namespace

Json itemToJson(const Json &item)
{
    return written(item, {"id", "grnId", "productId", "productName", "variantId", "variantName", "batchId", "batchNumber",
                          "quantityDispatched", "quantityReceived", "quantityAccepted", "quantityRejected", "unit", "status",
                          "rejectionReason", "metadata"});
}

// "reopenDisabled" is not listed, but its source stays in "metadata", from which `readDispute`
// works it out again.
Json disputeToJson(const Json &dispute)
{
    return written(dispute, {"id", "grnId", "disputeType", "description", "evidencePhotos", "status", "resolutionNotes",
                             "raisedAt", "resolvedAt", "raisedBy", "resolvedBy", "metadata"});
}

Json configToJson(const Json &config)
{
    return written(config, {"id", "storeId", "defaultMode", "autoForceEnabled", "autoForceHours", "disputeWindowHours",
                            "requireOtp", "invoiceAutoGenerate", "createdAt", "updatedAt"});
}

Json grnToJson(const Json &grn)
{
    Json out = written(grn, {"id", "grnNumber", "dispatchId", "deliveryId", "pickupId", "partnerId", "partnerName", "status",
                             "mode", "createdAt", "receivedAt", "receivedBy", "otpCode", "otpVerified", "otpSentAt",
                             "otpVerifiedAt", "disputeRaisedAt", "disputeResolvedAt", "autoForceAt", "disputeWindowHours"});
    // Items go through `itemToJson` one by one, so keys outside its list are dropped there too.
    const Json *items = grn.is_object() ? field(grn, "items") : nullptr;
    if (items && items->is_array()) {
        Json list = Json::array();
        for (const Json &i : *items)
            list.push_back(itemToJson(i));
        out["items"] = list;
    }
    const Json *dispute = grn.is_object() ? field(grn, "dispute") : nullptr;
    if (dispute && dispute->is_object())
        out["dispute"] = disputeToJson(*dispute);
    // Added after the optional parts, and written as null when the record has none, unlike "items"
    // and "dispute", which are then left out.
    const Json *meta = grn.is_object() ? field(grn, "metadata") : nullptr;
    out["metadata"] = meta ? *meta : Json();
    return out;
}

} // namespace milk::grn
