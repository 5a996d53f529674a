/*
 * Turns loosely typed goods-received-note replies into JSON records with fixed keys, and drives
 * the screens that receive, force, dispute and configure those notes. Replies pass through the
 * read functions, which convert each field and stop at the first one they can't accept; pure
 * helpers then build request bodies, countdowns and result texts from the records. Three
 * controllers sit on top: one for the list and the selected note, one for its dispute and evidence
 * photos, one for the store's settings and stock sync. Each action checks its preconditions first,
 * sends one named operation, then updates or reloads state. Since a controller can be destroyed
 * while a reply is awaited, coroutines test a QPointer to themselves before touching members
 * again. After a dispute action succeeds, the dispute controller asks the list controller, if one
 * is registered, to reload.
 */
#include "milk/Grn.h"

#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Seam.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "milk/MilkDistributionRepo.h"
#include "net/ApiRoutes.h"
#include "milk/MilkJson.h"
#include "milk/UserAccess.h"
#include "milk/kit/MilkDetailModel.h"
#include "net/FileUploadRepo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QTimeZone>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

using milk::lenient::detach;
using milk::lenient::field;
using milk::lenient::integer;
using milk::lenient::text;
using milk::lenient::textJson;

// An absent flag reads as null, but one of another type throws, which ends the reading in readGrn
// or readConfig and leaves that record marked partial.
Json boolean(const Json &j, const char *key)
{
    const Json *v = field(j, key);
    if (!v)
        return nullptr;
    if (!v->is_boolean())
        throw JsonTypeError(std::string("\"") + key + "\" is not a boolean");
    return *v;
}
// A value that is not an object, such as an array or a text, becomes null instead of an error, so
// odd metadata never stops the reading of a record.
Json objectCopy(const Json &j, const char *key)
{
    const Json *v = field(j, key);
    return v && v->is_object() ? *v : Json();
}
// A number or the text of one; unreadable text ends the reading when strict, else gives null.
Json decimal(const Json &j, const char *key, bool strict)
{
    const Json *v = field(j, key);
    if (!v)
        return nullptr;
    if (v->is_number())
        return v->get<double>();
    bool ok = false;
    const double d = json::textForm(*v).trimmed().toDouble(&ok);
    if (!ok && strict)
        throw JsonTypeError(std::string("\"") + key + "\" is not a number");
    return ok ? Json(d) : Json();
}
// The nested object wins as soon as it exists, even if it lacks the key; the flat field is a
// fallback for replies without the object. With {"product": {"name": "Curd"}, "productName":
// "Milk"} the result is "Curd".
Json nameOf(const Json &j, const char *objectKey, const char *key, const char *flat)
{
    const Json *o = field(j, objectKey);
    return o && o->is_object() ? text(*o, key) : text(j, flat);
}

// Tries the form with milliseconds first, then plain ISO. Text that fits neither gives an invalid
// QDateTime, which the callers test for instead of catching an error. Text without a zone comes
// back as local time, and timeText relies on that.
QDateTime instant(const QString &iso)
{
    QDateTime t = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(iso, Qt::ISODate);
    return t;
}

using UploadSig = QCoro::Task<std::optional<QString>>(QString);
// One uploader shared by all dispute controllers, built on the first call and replaceable through
// setUploader. Its result has three meanings that addPhoto tells apart: an address is success,
// nullopt is a failure still to be reported, and an empty string is a failure the user has already
// been told about.
Seam<UploadSig> &uploaderSeam()
{
    static Seam<UploadSig> seam = [] {
        Seam<UploadSig> s("GrnDispute.uploader", Seam<UploadSig>::Optional);
        s = [](QString path) -> QCoro::Task<std::optional<QString>> {
            // The repository lives in the coroutine's frame, so it stays alive until the awaited
            // upload has finished.
            FileUploadRepo repo;
            try {
                const QString url = co_await repo.uploadFile(path);
                // An upload that ends without an address and without an exception has shown
                // nothing yet; nullopt makes addPhoto show the message.
                co_return url.isEmpty() ? std::nullopt : std::optional<QString>(url);
            } catch (const std::exception &e) {
                ToastBus::show(QStringLiteral("Error uploading photo: ") + QString::fromUtf8(e.what()));
                co_return std::optional<QString>(QString());
            }
        };
        return s;
    }();
    return seam;
}

} // namespace

namespace milk::grn {

// Keys are filled in order and a failure is caught here, so a bad item keeps what was read before
// it and does not make the whole GRN partial. With "quantityDispatched": "abc" the result has the
// ids and names but no quantities, unit or status. A non-object gives an empty object.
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
        // Strict reading: an unreadable quantity stops the item here instead of passing as null,
        // which receivedOf would take for a missing value.
        for (const char *key : {"quantityDispatched", "quantityReceived", "quantityAccepted", "quantityRejected"})
            i[key] = decimal(j, key, true);
        i["unit"] = text(j, "unit");
        i["status"] = text(j, "status");
        i["rejectionReason"] = text(j, "rejectionReason");
        i["metadata"] = objectCopy(j, "metadata");
    } catch (const std::exception &e) {
        qInfo().noquote() << "Error parsing GRNItem: " + QString::fromUtf8(e.what());
    }
    return i;
}

// Like readItem, it keeps the fields read before a failure and handles the failure itself, so a
// bad dispute does not turn the GRN around it partial.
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
        // Absent photos stay null, while a value that is present but not an array becomes an empty
        // list. Entries are stored as text whatever their JSON type.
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
    // Worked out after the try block, so the key exists even when the reading stopped early. Just
    // the JSON boolean true counts: a text "true" or the number 1 leaves reopening enabled.
    const Json *meta = field(d, "metadata");
    d["reopenDisabled"] = meta && meta->value("reopenDisabled", Json()) == Json(true);
    return d;
}

// The "partial" mark starts as true and is cleared by the last statement of the try block, so a
// failure at any field leaves it set. GrnController::act and canRaiseDispute refuse partial
// records, because a missing status or mode would mislead their checks. New fields must therefore
// be read before the mark is cleared.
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
        // Read leniently, without ending the reading: 48 stays 48, the text " 48 " becomes 48, and
        // 48.5 or other text that is not a whole number becomes null.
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
        // A missing list is kept as null and a value that is not an array becomes an empty list,
        // so a caller can tell "not sent" from "nothing in it".
        if (const Json *items = field(j, "items")) {
            Json list = Json::array();
            if (items->is_array())
                for (const Json &i : *items)
                    list.push_back(readItem(i));
            g["items"] = list;
        } else {
            g["items"] = nullptr;
        }
        // A single "dispute" takes precedence; otherwise the first entry of "disputes" is used and
        // the rest are ignored. Callers find at most one dispute per GRN, under one key.
        const Json *dispute = field(j, "dispute");
        const Json *disputes = field(j, "disputes");
        if (dispute)
            g["dispute"] = readDispute(*dispute);
        else if (disputes && disputes->is_array() && !disputes->empty())
            g["dispute"] = readDispute(disputes->front());
        else
            g["dispute"] = nullptr;
        g["metadata"] = objectCopy(j, "metadata");
        // Not strict, unlike the item quantities: an unreadable amount becomes null and the GRN
        // still counts as read in full.
        g["totalAmount"] = decimal(j, "totalAmount", false);
        g["invoiceValue"] = decimal(j, "invoiceValue", false);
        // Either amount stands in for the other. With a total of null and an invoice value of 500
        // both end up 500; with both null the two steps change nothing.
        if (g["totalAmount"].is_null())
            g["totalAmount"] = g["invoiceValue"];
        if (g["invoiceValue"].is_null())
            g["invoiceValue"] = g["totalAmount"];
        g["delivery"] = objectCopy(j, "delivery");
        // The pods are lifted to a key of their own, null unless they are an array, so users of
        // the record need not look inside a delivery that may be null.
        const Json *pods = field(g, "delivery") ? field(g["delivery"], "pods") : nullptr;
        g["deliveryPods"] = pods && pods->is_array() ? *pods : Json();
        g["partial"] = false;
    } catch (const std::exception &e) {
        qInfo().noquote() << "Error parsing GRN: " + QString::fromUtf8(e.what());
    }
    return g;
}

// Uses the same "partial" mark as readGrn: set first, cleared after the last field. Here a partial
// record is still used, since GrnConfigController::load stores whatever was read.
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

// An empty text means there is no deadline or it has passed; the very second of the deadline still
// shows "0h 0m 0s". Hours are not folded into days: 3725 seconds left give "1h 2m 5s" and 90000
// give "25h 0m 0s".
QString countdown(const QDateTime &until, const QDateTime &now)
{
    if (!until.isValid())
        return {};
    const qint64 left = now.secsTo(until);
    if (left < 0)
        return {};
    return QStringLiteral("%1h %2m %3s").arg(left / 3600).arg((left % 3600) / 60).arg(left % 60);
}

// The window closes the given number of hours after receipt. Received at 10:00 with 24 hours, it
// shows "21h 30m" at 12:30 the same day. In the last minute it shows "0h 0m", which differs from
// the empty text of a closed window.
QString windowLeft(const QDateTime &receivedAt, qint64 hours, const QDateTime &now)
{
    if (!receivedAt.isValid())
        return {};
    const qint64 left = now.secsTo(receivedAt.addSecs(hours * 3600));
    if (left < 0)
        return {};
    return QStringLiteral("%1h %2m").arg(left / 3600).arg((left % 3600) / 60);
}

// Builds the items of a receive request by joining the GRN's items with what the user typed. The
// typed values are keyed by the item's id as text, each a map that may hold "received",
// "accepted", "rejected" and "reason". An item nobody touched goes out as received and accepted in
// full.
Json receiveItems(const Json &items, const QVariantMap &entered)
{
    Json out = Json::array();
    if (!items.is_array())
        return out;
    for (const Json &i : items) {
        // The text form makes a numeric id 7 match the key "7" in the entered map. An item without
        // an id looks up the empty key.
        const QString key = i.contains("id") && !i["id"].is_null() ? json::textForm(i["id"]) : QString();
        const QVariantMap e = entered.value(key).toMap();
        const Json *d = field(i, "quantityDispatched");
        const double dispatched = d && d->is_number() ? d->get<double>() : 0.0;
        // A field that was never entered takes the fallback, but one that was entered and can't be
        // read, such as a cleared input, counts as 0. Falling back there would quietly receive the
        // full quantity.
        auto value = [&e](const char *name, double fallback) {
            bool ok = false;
            const double v = e.value(QString::fromLatin1(name)).toString().trimmed().toDouble(&ok);
            return e.contains(QString::fromLatin1(name)) ? (ok ? v : 0.0) : fallback;
        };
        // Must be worked out before the accepted quantity, which falls back to it. With 10
        // dispatched and "8" typed as received, the entry says received 8, accepted 8, rejected 0.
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
// Keeps "no usable number" apart from a real 0, which receivedOf needs to choose its fallback.
// Numbers sent as text are read too; unreadable text gives nullopt and never throws.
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
// Strings are printed without their JSON quotes, other values as JSON text, and a missing field as
// "null", so a report line can be built without checking each field.
QString shown(const Json *v) { return v ? (v->is_string() ? QString::fromStdString(v->get<std::string>()) : json::dumpText(*v)) : QStringLiteral("null"); }
} // namespace

// A received quantity of 0 is a real answer and is returned as such. The dispatched quantity steps
// in when the received one is missing or unreadable, and 0 when both are.
double receivedOf(const Json &item)
{
    if (const auto r = quantity(item, "quantityReceived"))
        return *r;
    return quantity(item, "quantityDispatched").value_or(0.0);
}

// Builds the stock correction of a dispute. For each item the rejected quantity comes from the
// screen if entered there, otherwise from the record, and the accepted quantity is what remains of
// the received one.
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
        // The entered figure is held between 0 and the received quantity: with 10 received, an
        // entry of 12 becomes 10 rejected and 0 accepted. The inner max keeps the upper bound from
        // falling below 0, since std::clamp requires ordered bounds. Unreadable text converts to
        // 0.
        if (rejected.contains(key))
            rejectedQty = std::clamp(rejected.value(key).toDouble(), 0.0, std::max(received, 0.0));
        // Accepted is derived and not asked for, so accepted and rejected add up to the received
        // quantity. The id keeps its own JSON type here, while receiveItems sends it as text.
        Json entry{{"grnItemId", id ? *id : Json()}, {"quantityRejected", rejectedQty}, {"quantityAccepted", received - rejectedQty}};
        const QString reason = reasons.value(key).toString().trimmed();
        if (!reason.isEmpty())
            entry["rejectionReason"] = json::ss(reason);
        out.push_back(entry);
    }
    return out;
}

// The adjustStock flag is sent in either case, but the "adjustment" part is added just when the
// flag is set and there are items. Items given without the flag are dropped.
Json resolveBody(const QString &storeId, const QString &resolution, const QString &notes, bool adjustStock,
                 const Json &items, bool reopenDisabled)
{
    Json body{{"storeId", json::ss(storeId)}, {"resolution", json::ss(resolution)}, {"resolutionNotes", json::ss(notes)},
              {"adjustStock", adjustStock}, {"reopenDisabled", reopenDisabled}};
    if (adjustStock && items.is_array() && !items.empty()) {
        // Entries that passed through the screen come back in another key order: each is written again.
        Json entries = Json::array();
        for (const Json &i : items) {
            // An entry that is not an object has no keys to reorder and goes out unchanged.
            if (!i.is_object()) {
                entries.push_back(i);
                continue;
            }
            Json e = Json::object();
            // The known keys go first, in this fixed order, and absent ones are skipped, not
            // written as null.
            for (const char *key : {"grnItemId", "quantityRejected", "quantityAccepted", "rejectionReason"})
                if (i.contains(key))
                    e[key] = i[key];
            // Keys outside the fixed list follow after it, so rewriting an entry changes its order
            // but loses no data.
            for (auto it = i.begin(); it != i.end(); ++it)
                if (!e.contains(it.key()))
                    e[it.key()] = it.value();
            entries.push_back(e);
        }
        body["adjustment"] = Json{{"items", entries}};
    }
    return body;
}

// Chooses the success text from the reply to resolveDispute. The ledger part is added when the
// reply carries a readable, non-zero "delta"; in all other cases the plain sentence is returned.
QString resolveToast(const Json &data)
{
    const QString done = QStringLiteral("Dispute resolved successfully");
    const Json *ledger = field(data, "ledgerAdjustment");
    if (!ledger || !ledger->is_object())
        return done;
    const auto delta = quantity(*ledger, "delta");
    // Differences up to 0.001 count as zero, which hides rounding remainders that would print as
    // 0.00.
    if (!delta || std::abs(*delta) <= 0.001)
        return done;
    // The plus sign is added by hand because QString::number writes none: 125.5 shows as
    // "+₹125.50". A negative delta brings its own minus, so -40 shows as "₹-40.00".
    return done + QStringLiteral(". Ledger adjustment: ") + (*delta > 0 ? QStringLiteral("+") : QString()) + QStringLiteral("₹") + two(*delta);
}

// Makes the multi-line text that runBackfill hands to the screen. Counts missing from the reply
// show as 0, so the two summary lines are there for any object.
QString backfillText(const Json &result)
{
    auto count = [&](const char *key) { const Json *v = field(result, key); return v && !v->is_null() ? shown(v) : QStringLiteral("0"); };
    QStringList lines{QStringLiteral("Processed GRNs: ") + count("processedGrns"), QStringLiteral("Processed items: ") + count("processedItems")};
    const Json *errors = field(result, "errors");
    if (errors && errors->is_array() && !errors->empty()) {
        // The empty string makes a blank line before the heading. The heading gives the full
        // number of errors although at most five are listed: seven errors give "Errors (7):", five
        // lines and "... and 2 more".
        lines << QString() << QStringLiteral("Errors (%1):").arg(errors->size());
        for (size_t n = 0; n < std::min<size_t>(5, errors->size()); ++n) {
            const Json &e = (*errors)[n];
            if (e.is_object()) {
                const Json *g = field(e, "grnId"), *t = field(e, "error");
                lines << QStringLiteral("• ") + (g ? shown(g) : QString()) + QStringLiteral(": ") + (t ? shown(t) : QString());
            } else {
                // An error that is a bare text or number is shown as it is, since it has no grnId
                // to name.
                lines << QStringLiteral("• ") + shown(&e);
            }
        }
        if (errors->size() > 5)
            lines << QStringLiteral("... and %1 more").arg(errors->size() - 5);
    }
    return lines.join(QLatin1Char('\n'));
}

// Makes the text that runReconcile hands to the screen. "No mismatches found." appears when both
// lists are empty, and a list that is missing or not an array counts as empty.
QString reconcileText(const Json &result)
{
    const Json *a = field(result, "alerts"), *d = field(result, "adjustments");
    const Json alerts = a && a->is_array() ? *a : Json::array(), adjustments = d && d->is_array() ? *d : Json::array();
    if (alerts.empty() && adjustments.empty())
        return QStringLiteral("No mismatches found.");
    QStringList lines;
    if (!alerts.empty()) {
        lines << QStringLiteral("Alerts (%1):").arg(alerts.size());
        for (size_t n = 0; n < std::min<size_t>(10, alerts.size()); ++n) {
            const Json &e = alerts[n];
            // A skipped entry still counts in the heading and towards the ten looked at, so fewer
            // than ten lines may appear.
            if (!e.is_object())
                continue;
            // Alerts come in two kinds: a measured mismatch with expected and actual figures, or a
            // failure while checking or adjusting. When an alert has both kinds of error text,
            // "error" is preferred to "adjustError".
            if (!e.contains("error") && !e.contains("adjustError"))
                lines << QStringLiteral("• Partner %1 Product %2: expected %3, actual %4, diff %5")
                             .arg(shown(field(e, "partnerId")), shown(field(e, "partnerProductId")), shown(field(e, "expected")),
                                  shown(field(e, "actual")), shown(field(e, "diff")));
            else
                lines << QStringLiteral("• Partner %1: %2").arg(shown(field(e, "partnerId")),
                                                                 shown(e.contains("error") ? field(e, "error") : field(e, "adjustError")));
        }
        if (alerts.size() > 10)
            lines << QStringLiteral("... and %1 more").arg(alerts.size() - 10);
    }
    if (!adjustments.empty())
        lines << QString() << QStringLiteral("Adjustments created: %1").arg(adjustments.size());
    return lines.join(QLatin1Char('\n'));
}

namespace {
// Writes exactly the listed keys, in that order, with null for the ones the record lacks. Keys the
// readers add for the screens, such as "partial" and "reopenDisabled", stay out because no list
// names them. A non-object record gives an object full of nulls.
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

// Items and the dispute go through their own writers, so their helper keys are dropped as well.
// Both keys are left out when there is nothing to write, whereas "metadata" is written even when
// null. The amounts and the delivery data are not part of this form.
Json grnToJson(const Json &grn)
{
    Json out = written(grn, {"id", "grnNumber", "dispatchId", "deliveryId", "pickupId", "partnerId", "partnerName", "status",
                             "mode", "createdAt", "receivedAt", "receivedBy", "otpCode", "otpVerified", "otpSentAt",
                             "otpVerifiedAt", "disputeRaisedAt", "disputeResolvedAt", "autoForceAt", "disputeWindowHours"});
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
    const Json *meta = grn.is_object() ? field(grn, "metadata") : nullptr;
    out["metadata"] = meta ? *meta : Json();
    return out;
}

} // namespace milk::grn

using namespace milk::grn;

// ---- GRNs --------------------------------------------------------------------------------------------

GrnController::GrnController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_selected(new MilkRecordSlot(this))
{
    m_list->setClearOnRefresh(true);
    // Rows pass through readGrn, so the filters in rows() can rely on its key names.
    m_list->setTransform(readGrn);
    m_list->setLoader([this](int page) -> QCoro::Task<ListPage> {
        // The coroutine takes its own share of the repository, which keeps it alive through the
        // wait below.
        auto repo = m_repo;
        const auto store = storeId();
        // The list shows its refusals as they are: in the session's language.
        const auto local = [](const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); };
        if (!store)
            co_return ListPage{false, local("mst_store_id_not_found"), {}, {}, {}};
        Json args{{"storeId", json::ss(*store)}, {"page", page}};
        if (!canViewAllGrns()) {
            // A user of a partner lists only that partner's GRNs; a partner-side user without a partner id
            // gets none, while the factory's admin without one lists the store's.
            const auto partner = m_access ? m_access->userAccess().partnerId : std::nullopt;
            if (partner)
                args["partnerId"] = json::ss(QString::number(*partner));
            else if (!m_access || !m_access->isFactorySide())
                co_return ListPage{false, local("mst_partner_id_not_found"), {}, {}, {}};
        }
        // "ALL" is the filters' word for no restriction, and it is left out of the request instead
        // of being sent as a value.
        if (statusFilter() != QLatin1String("ALL"))
            args["status"] = json::ss(statusFilter());
        if (modeFilter() != QLatin1String("ALL"))
            args["mode"] = json::ss(modeFilter());
        if (!startDate().isEmpty())
            args["startDate"] = json::ss(startDate());
        if (!endDate().isEmpty())
            args["endDate"] = json::ss(endDate());
        const BaseResponse answer = co_await repo->call(QStringLiteral("getGrns"), args);
        if (!answer.ok() || answer.data.is_null())
            co_return ListPage{false, answer.message.value_or(local("mtg_load_grns_failed")), {}, {}, {}};
        ListPage p = ListPage::of(answer.data);
        // A reply without paging data is treated as the page that was asked for, out of one page
        // in total.
        if (!p.currentPage)
            p.currentPage = page;
        if (!p.totalPages)
            p.totalPages = 1;
        co_return p;
    });
    connect(m_list, &PagedListModel::itemsChanged, this, &GrnController::rowsChanged);
    // The search text is not among the request arguments: it filters the loaded rows at once, and
    // further pages are then fetched to widen the result.
    connect(this, &GrnController::searchQueryChanged, this, [this] {
        Q_EMIT rowsChanged();
        readNextPageForSearch();
    });
    // A search covers every GRN of the list, not only the pages read so far: page after page.
    // Queued: the page that just came in has finished its load by then.
    connect(m_list, &PagedListModel::itemsChanged, this, &GrnController::readNextPageForSearch, Qt::QueuedConnection);
    // The dispatch filter works on the loaded rows alone, so a change needs a redraw and no
    // request.
    connect(this, &GrnController::dispatchFilterChanged, this, &GrnController::rowsChanged);
    m_selected->setFetch([this](QString id) { return fetchGrn(id); });
}

// The loader set up by the delegated constructor reads m_repo when it runs, not when it is
// created, so replacing the repository here still takes effect.
GrnController::GrnController(std::shared_ptr<MilkDistributionRepo> repo) : GrnController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

void GrnController::onInit() { detach(getGrns()); }

std::optional<QString> GrnController::storeId() const
{
    const QString id = milk::selectedStoreId();
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

// True for the factory's owner alone, and false while no access object exists. A factory admin
// gets false and is let through separately in the list loader by isFactorySide.
bool GrnController::canViewAllGrns() const { return m_access && m_access->isFactoryOwner(); }

// Just an AUTO GRN that has been received qualifies. A map without a "partial" key counts as
// complete here, whereas act treats a missing key as partial.
bool GrnController::canRaiseDispute(const QVariantMap &grn) const
{
    return grn.value(QStringLiteral("status")).toString() == QLatin1String("RECEIVED") &&
           grn.value(QStringLiteral("mode")).toString() == QLatin1String("AUTO") &&
           !grn.value(QStringLiteral("partial")).toBool();
}

// Filters the pages loaded so far. The dispatch id must match exactly, while the search is a
// case-insensitive part of the GRN number, the partner name or the id; "amu" finds a partner
// called "Ramu". A row must pass both filters.
QVariantList GrnController::rows() const
{
    QVariantList out;
    const QString search = searchQuery().trimmed().toLower();
    for (const Json &r : m_list->rows()) {
        if (!dispatchFilter().isEmpty() && json::lenient::toString(r, "dispatchId") != dispatchFilter())
            continue;
        if (!search.isEmpty() && !json::lenient::toString(r, "grnNumber").toLower().contains(search) &&
            !json::lenient::toString(r, "partnerName").toLower().contains(search) && !json::lenient::toString(r, "id").toLower().contains(search))
            continue;
        out << json::toVariant(r);
    }
    return out;
}

QCoro::Task<> GrnController::getGrns() { co_await m_list->refresh(); }

// Works as a loop through signals: a new page changes the items, which calls this again until no
// page is left or the search is cleared. The check for an error matters, since without it a
// failing page could be requested over and over.
void GrnController::readNextPageForSearch()
{
    if (!searchQuery().trimmed().isEmpty() && m_list->hasMore() && !m_list->isLoading() && m_list->error().isEmpty())
        m_list->fetchMore();
}

void GrnController::reload() { detach(getGrns()); }

// The fetch step behind m_selected, run by way of getGrnById. It returns nullopt when there is no
// store, when the request fails, or when the controller is gone by the time the reply arrives.
QCoro::Task<std::optional<Json>> GrnController::fetchGrn(QString id)
{
    QPointer<GrnController> self(this);
    const auto store = storeId();
    if (!store) {
        toast(QStringLiteral("Store ID not found"));
        co_return std::nullopt;
    }
    const Json callArgs1 = Json{{"id", json::ss(id)}, {"storeId", json::ss(*store)}};
    const auto answer = co_await send(QStringLiteral("getGrnById"), callArgs1,
                                      {nullptr, nullptr, "Failed to load GRN"}, true);
    if (!self || !answer)
        co_return std::nullopt;
    Json g = readGrn(answer->data);
    // The reply has to carry the id that was asked for. That rejects another GRN's record, and
    // also a reply that wasn't an object, since it has no id at all.
    if (json::lenient::toString(g, "id") != id)
        co_return std::nullopt;
    co_return g;
}

QCoro::Task<bool> GrnController::getGrnById(QString id) { co_return co_await m_selected->load(id); }

// The lambda captures nothing and takes its values as arguments, because arguments are copied into
// the coroutine's frame while captures would die with the temporary lambda at the first
// suspension.
void GrnController::open(const QString &id) { detach([](GrnController *c, QString i) -> QCoro::Task<> { co_await c->getGrnById(i); }(this, id)); }

// Runs one of "sendOtp", "receive", "autoReceive" or "force" on the selected GRN. All refusals
// come before the first wait, and the result is true when the server accepted the action, whatever
// the reloads after it do.
QCoro::Task<bool> GrnController::act(QString action, QString id, Json input)
{
    // The checks below read the selected record, so the GRN must be loaded first. An action on any
    // other id is refused, because its status and mode are not known here.
    if (id.isEmpty() || !m_selected->holds(id)) {
        toast(QString::fromUtf8(MilkDetailModel::kRefusal));
        co_return false;
    }
    // A second action during a running one is dropped without a message.
    if (m_acting)
        co_return false;
    const Json grn = *m_selected->record();
    const QString mode = json::lenient::toString(grn, "mode");
    const QString status = json::lenient::toString(grn, "status");
    const bool factory = canViewAllGrns();
    // The first rule that matches gives the message. In short: the GRN must be complete and
    // PENDING, the factory owner may just force, others may do everything but force, autoReceive
    // needs mode AUTO, and the two OTP actions need mode STRICT.
    QString refusal;
    // A record without the mark counts as partial, so the doubtful case is refused.
    if (grn.value("partial", true))
        refusal = QStringLiteral("This GRN could not be read in full; open it again");
    else if (status != QLatin1String("PENDING"))
        refusal = QStringLiteral("This GRN is no longer pending");
    else if (action == QLatin1String("force") && !factory)
        refusal = QStringLiteral("Only the factory can force a GRN");
    else if (action != QLatin1String("force") && factory)
        refusal = QStringLiteral("Only the partner receives its GRN");
    // A GRN without its mode never auto-receives, which would skip its OTP.
    else if (action == QLatin1String("autoReceive") && mode != QLatin1String("AUTO"))
        refusal = QStringLiteral("Only an AUTO GRN is received without an OTP");
    else if ((action == QLatin1String("receive") || action == QLatin1String("sendOtp")) && mode != QLatin1String("STRICT"))
        refusal = QStringLiteral("Only a STRICT GRN takes an OTP");
    else if (action == QLatin1String("receive") && (!m_otpSent.contains(id) || json::lenient::toString(input, "otpCode").size() != 6))
        refusal = QStringLiteral("Enter the 6 digit OTP sent for this GRN");
    const auto store = storeId();
    if (refusal.isEmpty() && !store)
        refusal = QStringLiteral("Store ID not found");
    if (!refusal.isEmpty()) {
        toast(refusal);
        co_return false;
    }
    QPointer<GrnController> self(this);
    // Set before the first co_await, so that a second tap arriving during the wait meets the check
    // above.
    m_acting = true;
    Q_EMIT busyChanged();
    Json body{{"storeId", json::ss(*store)}};
    QString op;
    Texts texts;
    if (action == QLatin1String("sendOtp")) {
        op = QStringLiteral("sendGrnOtp");
        texts = {nullptr, "OTP sent successfully", "Failed to send OTP"};
    } else if (action == QLatin1String("receive")) {
        op = QStringLiteral("receiveGrn");
        body["otpCode"] = json::ss(json::lenient::toString(input, "otpCode"));
        // Items are sent when there are some; an empty list is left out of the body, not sent as
        // "no items".
        if (const Json *items = field(input, "items"); items && items->is_array() && !items->empty())
            body["items"] = *items;
        texts = {nullptr, "GRN received successfully", "Failed to receive GRN"};
    } else if (action == QLatin1String("autoReceive")) {
        op = QStringLiteral("autoReceiveGrn");
        if (const Json *items = field(input, "items"); items && items->is_array() && !items->empty())
            body["items"] = *items;
        texts = {nullptr, "GRN auto-received successfully", "Failed to auto-receive GRN"};
    } else if (action == QLatin1String("force")) {
        op = QStringLiteral("forceGrn");
        texts = {nullptr, "GRN forced successfully", "Failed to force GRN"};
    }
    const Json callArgs2 = Json{{"id", json::ss(id)}, {"body", body}};
    const auto answer = co_await send(op, callArgs2, texts, false);
    // The controller may have been destroyed during the request; from here on members may be used
    // again only because this check passed.
    if (!self)
        co_return false;
    const bool ok = answer.has_value();
    if (ok) {
        if (action == QLatin1String("sendOtp")) {
            // Remembers that an OTP went out for this GRN, which is what later lets "receive"
            // through. The record itself did not change, so nothing is reloaded.
            m_otpSent.insert(id, QDateTime::currentDateTime());
            Q_EMIT otpChanged();
            toast(QString::fromUtf8(texts.success));
        } else {
            toast(QString::fromUtf8(texts.success));
            // The GRN has left the pending state, so its OTP entry is dropped, and then the record
            // and the list are read again to show the new status.
            m_otpSent.remove(id);
            Q_EMIT otpChanged();
            co_await getGrnById(id);
            if (self)
                co_await getGrns();
        }
    }
    if (self) {
        // Released after the reloads, so the next action is checked against the fresh status and
        // not the old one.
        m_acting = false;
        Q_EMIT busyChanged();
    }
    co_return ok;
}

// The entry point for the screen: actionFinished is emitted for refused and failed actions as well
// as successful ones, so a waiting view gets its answer unless the controller is gone.
void GrnController::run(const QString &action, const QString &id, const QVariantMap &input)
{
    QPointer<GrnController> self(this);
    QCoro::connect(act(action, id, json::fromQml(input)), this, [self, action](bool ok) {
        if (self)
            Q_EMIT self->actionFinished(action, ok);
    });
}

// A row of the list is not the selected record, and act would refuse it. The GRN is therefore
// loaded first, which also gives act the current status to check. If the load fails, the action
// ends with false and nothing is forced.
void GrnController::forceFromList(const QString &id)
{
    QPointer<GrnController> self(this);
    auto task = [](QPointer<GrnController> self, QString id) -> QCoro::Task<bool> {
        // Tested on both sides of the wait: before it for the call itself, after it because the
        // load may have outlived the controller.
        if (!self || !co_await self->getGrnById(id) || !self)
            co_return false;
        co_return co_await self->act(QStringLiteral("force"), id, Json::object());
    };
    QCoro::connect(task(self, id), this, [self](bool ok) {
        if (self)
            Q_EMIT self->actionFinished(QStringLiteral("force"), ok);
    });
}

// A quiet lookup: it shows no messages, and a refusal, an empty answer or an exception all end in
// nullopt. If several GRNs come back, the first one counts. The store id is added when there is
// one but is not required.
QCoro::Task<std::optional<QString>> GrnController::grnIdByPickup(QString pickupId)
{
    try {
        Json args{{"pickupId", json::ss(pickupId)}};
        if (const auto store = storeId())
            args["storeId"] = json::ss(*store);
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getGrnByPickupId"), args);
        if (!answer.ok() || answer.data.is_null())
            co_return std::nullopt;
        const ListPage p = ListPage::of(answer.data);
        if (p.rows.empty())
            co_return std::nullopt;
        const QString id = json::lenient::toString(readGrn(p.rows.front()), "id");
        co_return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    } catch (const std::exception &e) {
        qInfo().noquote() << "Error getting GRN by pickupId: " + QString::fromUtf8(e.what());
    }
    co_return std::nullopt;
}

// Converts between QML values and JSON around the free function. The full name is needed because
// inside the class the bare name finds this method.
QVariantList GrnController::receiveItems(const QVariantList &items, const QVariantMap &entered) const
{
    return json::toVariant(milk::grn::receiveItems(json::fromQml(items), entered)).toList();
}

// The current time is taken in UTC, and secsTo compares instants, so a deadline written with
// another offset still counts down correctly. Unreadable text gives an empty result.
QString GrnController::countdownText(const QString &until)
{
    return countdown(instant(until), QDateTime::currentDateTimeUtc());
}

// Missing hours count as a window of 0 hours, which closes at the moment of receipt, so afterwards
// the text is empty.
QString GrnController::windowText(const QString &receivedAt, const QVariant &hours)
{
    return windowLeft(instant(receivedAt), hours.isNull() ? 0 : hours.toLongLong(), QDateTime::currentDateTimeUtc());
}

static bool isWebAddress(const QString &address)
{
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// A full web address is returned untouched, and so is an empty one, which must not turn into the
// bare base address. Other addresses are appended to the image base, with a slash put in when the
// base does not end in one.
QString GrnController::photoUrl(const QString &address)
{
    if (address.isEmpty() || isWebAddress(address))
        return address;
    QString base = ApiRoutes::imageBaseUrl();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + address;
}

// Returns either a map with just "error" or one with "url", "fileName" and "type", so the screen
// can look for "error" first.
QVariantMap GrnController::evidencePreview(const QString &entry)
{
    if (entry.trimmed().isEmpty())
        return {{QStringLiteral("error"), QStringLiteral("the evidence entry is empty")}};
    const QString url = photoUrl(entry);
    // Strict parsing and the host test catch entries that start like a web address but lead
    // nowhere, such as one with nothing after the scheme.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!isWebAddress(url) || !parsed.isValid() || parsed.host().isEmpty())
        return {{QStringLiteral("error"), QStringLiteral("no web address for \"%1\"").arg(entry)}};
    // Without a slash lastIndexOf gives -1, so the whole entry is taken as the name. For
    // "evidence/Bill.PDF" the name is "Bill.PDF" and the type "pdf"; anything with another ending
    // is shown as an image.
    const QString name = entry.mid(entry.lastIndexOf(QLatin1Char('/')) + 1);
    const bool pdf = name.toLower().endsWith(QLatin1String(".pdf"));
    return {{QStringLiteral("url"), url},
            {QStringLiteral("fileName"), name},
            {QStringLiteral("type"), pdf ? QStringLiteral("pdf") : QStringLiteral("image")}};
}

bool GrnController::readsAsTime(const QString &iso) { return instant(iso).isValid(); }

// Unreadable text is returned as it came, so the user still sees something. A time of 10:00 with
// offset +05:30 is shown as 04:30, its UTC time, while one without a zone keeps its own hours. The
// English locale fixes the month names whatever the system language.
QString GrnController::timeText(const QString &iso, bool comma)
{
    const QDateTime t = instant(iso);
    if (!t.isValid())
        return iso;
    // As written: a UTC time shows on the UTC clock.
    const QDateTime shown = t.timeSpec() == Qt::LocalTime ? t : t.toUTC();
    return QLocale(QLocale::English).toString(shown, comma ? QStringLiteral("dd MMM yyyy, HH:mm") : QStringLiteral("dd MMM yyyy HH:mm"));
}

// ---- disputes ----------------------------------------------------------------------------------------

GrnDisputeController::GrnDisputeController(QObject *parent) : MilkMasterController(parent), m_dispute(new MilkRecordSlot(this))
{
    // The slot is keyed by the id of the GRN, not of the dispute, and that is also the id
    // getDispute is called with.
    m_dispute->setFetch([this](QString grnId) -> QCoro::Task<std::optional<Json>> {
        QPointer<GrnDisputeController> self(this);
        const Json callArgs3 = Json{{"id", json::ss(grnId)}};
        const auto answer = co_await send(QStringLiteral("getDispute"), callArgs3,
                                          {nullptr, nullptr, "Failed to load dispute"}, true);
        if (!self || !answer)
            co_return std::nullopt;
        co_return readDispute(answer->data);
    });
}

GrnDisputeController::GrnDisputeController(std::shared_ptr<MilkDistributionRepo> repo)
    : GrnDisputeController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

// Replaces the uploader for all dispute controllers, as they share the one seam. A replacement has
// to keep the meaning of nullopt and the empty string described there.
void GrnDisputeController::setUploader(Uploader uploader) { uploaderSeam() = std::move(uploader); }

QVariantList GrnDisputeController::photos() const
{
    QVariantList out;
    for (const Photo &p : m_photos)
        out << QVariantMap{{QStringLiteral("path"), p.path}, {QStringLiteral("url"), p.url},
                           {QStringLiteral("uploading"), p.uploading}};
    return out;
}

bool GrnDisputeController::isUploading() const
{
    return std::any_of(m_photos.begin(), m_photos.end(), [](const Photo &p) { return p.uploading; });
}

// The photos belong to the GRN they were picked for: opening another one drops them, while opening
// the same one again keeps them. The comparison comes before the load, which is given the new id.
void GrnDisputeController::open(const QString &grnId)
{
    if (m_dispute->recordId() != grnId)
        clearPhotos();
    detach([](GrnDisputeController *c, QString id) -> QCoro::Task<> { co_await c->m_dispute->load(id); }(this, grnId));
}

void GrnDisputeController::addPhoto(const QString &path)
{
    if (path.isEmpty())
        return;
    // The entry is added as uploading before the upload starts, so isUploading holds at once and
    // raise waits for it.
    m_photos.append({path, QString(), true});
    Q_EMIT photosChanged();
    QPointer<GrnDisputeController> self(this);
    const auto upload = uploaderSeam().function();
    QCoro::connect(upload(path), this, [self, path](std::optional<QString> url) {
        if (!self)
            return;
        // The photo keeps its own address; one removed meanwhile is gone for good.
        for (int i = 0; i < self->m_photos.size(); ++i) {
            // Path and uploading state together find the entry, and the loop ends at the first
            // match. If the same file was added twice, each finished upload settles one of the two
            // entries.
            if (self->m_photos[i].path != path || !self->m_photos[i].uploading)
                continue;
            if (url && !url->isEmpty()) {
                self->m_photos[i] = {path, *url, false};
                toast(QStringLiteral("Photo uploaded successfully"));
            } else {
                self->m_photos.removeAt(i);
                // An empty address: the error was told already.
                if (!url)
                    toast(QStringLiteral("Failed to upload photo"));
            }
            break;
        }
        Q_EMIT self->photosChanged();
    });
}

// Takes out the first entry with this path, so a file added twice needs two calls. An upload still
// running is not stopped; its result finds no waiting entry and is dropped.
void GrnDisputeController::removePhoto(const QString &path)
{
    for (int i = 0; i < m_photos.size(); ++i)
        if (m_photos[i].path == path) {
            m_photos.removeAt(i);
            break;
        }
    Q_EMIT photosChanged();
}

void GrnDisputeController::clearPhotos()
{
    m_photos.clear();
    Q_EMIT photosChanged();
}

// Refused while an upload is running, because a photo has no address until then and would be sent
// as an empty text.
QCoro::Task<bool> GrnDisputeController::raise(QString grnId, Json body)
{
    if (isUploading()) {
        toast(QStringLiteral("Wait for the photos to upload"));
        co_return false;
    }
    const QString store = milk::selectedStoreId();
    if (store.isEmpty()) {
        toast(QStringLiteral("Store ID not found"));
        co_return false;
    }
    Json photos = Json::array();
    for (const Photo &p : std::as_const(m_photos))
        photos.push_back(json::ss(p.url));
    // The selected store replaces any "storeId" in the given body. The photo list is written when
    // there are photos; otherwise the body's own value, if any, is left alone.
    body["storeId"] = json::ss(store);
    if (!photos.empty())
        body["evidencePhotos"] = photos;
    const Json callArgs4 = Json{{"id", json::ss(grnId)}, {"body", body}};
    co_return co_await sendFixed(QStringLiteral("raiseDispute"), callArgs4, {nullptr, "Dispute raised successfully", "Failed to raise dispute"});
}

// Shared by raise and reopen, whose success texts do not depend on the reply. The busy count goes
// up before the wait and down after it; when the controller is gone, there is no count left to
// lower.
QCoro::Task<bool> GrnDisputeController::sendFixed(QString operation, Json args, Texts texts)
{
    QPointer<GrnDisputeController> self(this);
    busy(+1);
    const auto answer = co_await send(operation, std::move(args), texts, false);
    if (!self)
        co_return false;
    // The success text is the client's own, whatever the reply's message says.
    if (answer)
        toast(QString::fromUtf8(texts.success));
    busy(-1);
    co_return answer.has_value();
}

QCoro::Task<bool> GrnDisputeController::resolve(QString grnId, Json input)
{
    static constexpr const char *kRefusal = "Only the factory owner can resolve disputes";
    const bool factory = m_access && m_access->isFactoryOwner();
    if (!permitted(factory, kRefusal))
        co_return false;
    if (milk::selectedStoreId().isEmpty()) {
        toast(QStringLiteral("Store ID not found"));
        co_return false;
    }
    // Missing input becomes an empty text, false or an empty list. The two flags need the JSON
    // boolean true, so a text "true" counts as false.
    const Json body = resolveBody(milk::selectedStoreId(), json::textForm(input.value("resolution", Json(""))),
                                  json::textForm(input.value("resolutionNotes", Json(""))), input.value("adjustStock", false) == Json(true),
                                  input.value("items", Json::array()), input.value("reopenDisabled", false) == Json(true));
    QPointer<GrnDisputeController> self(this);
    busy(+1);
    const Json callArgs5 = Json{{"id", json::ss(grnId)}, {"body", body}};
    const Texts texts{nullptr, nullptr, "Failed to resolve dispute"};
    const auto answer = co_await send(QStringLiteral("resolveDispute"), callArgs5, texts, false);
    if (!self)
        co_return false;
    // The message depends on the ledger figures in the reply, which is why this method does not go
    // through sendFixed.
    if (answer)
        toast(resolveToast(answer->data));
    busy(-1);
    co_return answer.has_value();
}

QVariantList GrnDisputeController::adjustmentItems(const QVariantList &items, const QVariantMap &rejected, const QVariantMap &reasons) const
{
    return json::toVariant(milk::grn::adjustmentItems(json::fromQml(items), rejected, reasons)).toList();
}

double GrnDisputeController::receivedOf(const QVariantMap &item) { return milk::grn::receivedOf(json::fromQml(item)); }

QCoro::Task<bool> GrnDisputeController::reopen(QString grnId)
{
    if (milk::selectedStoreId().isEmpty()) {
        toast(QStringLiteral("Store ID not found"));
        co_return false;
    }
    const Json args{{"id", json::ss(grnId)}, {"storeId", json::ss(milk::selectedStoreId())}};
    co_return co_await sendFixed(QStringLiteral("reopenDispute"), args, {nullptr, "Dispute reopened successfully", "Failed to reopen dispute"});
}

// One action at a time, with further calls ignored silently and without an actionFinished. Any
// action other than "raise" or "resolve" is carried out as a reopen, so a new action needs its own
// branch here.
void GrnDisputeController::run(const QString &action, const QString &grnId, const QVariantMap &input)
{
    if (m_acting || grnId.isEmpty())
        return;
    m_acting = true;
    Q_EMIT busyChanged();
    const Json body = json::fromQml(input);
    QCoro::Task<bool> task = action == QLatin1String("raise")     ? raise(grnId, body)
                             : action == QLatin1String("resolve") ? resolve(grnId, body)
                                                                  : reopen(grnId);
    QPointer<GrnDisputeController> self(this);
    QCoro::connect(std::move(task), this, [self, action](bool ok) {
        if (!self)
            return;
        // Released before actionFinished is emitted, so a handler of that signal can start the
        // next action straight away.
        self->m_acting = false;
        Q_EMIT self->busyChanged();
        // The photos are cleared after a successful raise alone; after a failure they stay, and
        // the user can try again without uploading them anew.
        if (ok && action == QLatin1String("raise"))
            self->clearPhotos();
        // The GRN's status moved with its dispute: the list shows it.
        if (ok)
            if (auto *grns = Registry::instance().tryFind<GrnController>())
                grns->reload();
        Q_EMIT self->actionFinished(action, ok);
    });
}

// ---- configuration -----------------------------------------------------------------------------------

GrnConfigController::GrnConfigController(QObject *parent) : MilkMasterController(parent) {}

GrnConfigController::GrnConfigController(std::shared_ptr<MilkDistributionRepo> repo)
    : GrnConfigController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

void GrnConfigController::onInit() { reload(); }

// On failure the settings read earlier stay in place. Until a first load succeeds m_config is
// empty, and save refuses to run.
QCoro::Task<> GrnConfigController::load()
{
    QPointer<GrnConfigController> self(this);
    const Json callArgs6 = Json{{"storeId", json::ss(milk::selectedStoreId())}};
    const auto answer = co_await send(QStringLiteral("getGrnConfig"), callArgs6,
                                      {nullptr, nullptr, "Failed to load GRN config"}, true);
    if (!self || !answer)
        co_return;
    // A record read in part keeps what was read: the form shows it and saves only what it changes.
    m_config = readConfig(answer->data);
    Q_EMIT configChanged();
}

void GrnConfigController::reload() { detach(load()); }

QCoro::Task<bool> GrnConfigController::save(Json changes)
{
    // The factory's side (its owner or admin); a partner user never changes the store's settings.
    const bool factory = m_access && m_access->isFactorySide();
    // Nothing may be saved before the settings have been read, since the user would be changing
    // values never shown.
    if (!m_config) {
        toast(QStringLiteral("Failed to load GRN config"));
        co_return false;
    }
    // The store id, then the settings as given (a "storeId" among them wins); the record's own keys stay home.
    Json body{{"storeId", json::ss(milk::selectedStoreId())}};
    for (auto it = changes.begin(); it != changes.end(); ++it)
        body[it.key()] = it.value();
    QPointer<GrnConfigController> self(this);
    const Json callArgs7 = Json{{"body", body}};
    const bool ok = co_await write(QStringLiteral("updateGrnConfig"), callArgs7,
                                   {"Only the factory owner can change the GRN configuration",
                                    "GRN configuration updated successfully", "Failed to update GRN config"},
                                   factory, [this] { return load(); });
    // The controller may have gone while the write was awaited; then the result is false even if
    // the server accepted the change.
    co_return self && ok;
}

// Reads the distribution settings for the sync switch without showing any message. On failure the
// flag and the cached metadata stay as they were, so a caller has to check the cache itself, as
// setPosSync does.
QCoro::Task<> GrnConfigController::loadPosSync()
{
    const QString store = milk::selectedStoreId();
    if (store.isEmpty() || !m_repo)
        co_return;
    QPointer<GrnConfigController> self(this);
    try {
        const Json args{{"storeId", json::ss(store)}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getDistributionConfig"), args);
        if (!self || !answer.ok() || !answer.data.is_object())
            co_return;
        // Missing metadata becomes an empty object, which still counts as loaded. A store that
        // never had any can thus have the switch turned on.
        const auto meta = answer.data.find("metadata");
        m_metadata = meta != answer.data.end() && meta->is_object() ? *meta : Json::object();
        // Records whose metadata is cached, so that setPosSync does not write one store's settings
        // into another after the selection changes.
        m_metadataStore = store;
        setPosSyncFlag(m_metadata->value("posInventorySyncEnabled", Json(false)) == Json(true));
    } catch (const std::exception &e) {
        qInfo().noquote() << "POS sync flag not read:" << e.what();
    }
}

// Changes one key by sending the whole metadata back. With {"a": 1, "posInventorySyncEnabled":
// false} cached, enabling sends {"a": 1, "posInventorySyncEnabled": true}.
QCoro::Task<bool> GrnConfigController::setPosSync(bool enabled)
{
    const QString store = milk::selectedStoreId();
    if (store.isEmpty() || !m_repo) {
        toast(QStringLiteral("Store ID not found"));
        co_return false;
    }
    QPointer<GrnConfigController> self(this);
    try {
        // The other settings of the metadata (cut-offs and the like) must go back as they are.
        if (m_metadataStore != store || !m_metadata) {
            co_await loadPosSync();
            if (!self)
                co_return false;
            // Checked a second time because loadPosSync reports no failure. Going on without the
            // metadata would send back a set of settings with just this one key in it.
            if (m_metadataStore != store || !m_metadata) {
                toast(QStringLiteral("Failed to update"));
                co_return false;
            }
        }
        // Works on a copy, so a refused request leaves both the cache and the switch at the values
        // the server last confirmed.
        Json metadata = *m_metadata;
        metadata["posInventorySyncEnabled"] = enabled;
        const Json args{{"storeId", json::ss(store)}, {"metadata", metadata}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("updateDistributionConfig"), args);
        if (!self)
            co_return false;
        if (!answer.ok()) {
            toast(answer.message.value_or(QStringLiteral("Failed to update")));
            co_return false;
        }
        m_metadata = metadata;
        setPosSyncFlag(enabled);
        toast(enabled ? QStringLiteral("POS sync enabled") : QStringLiteral("POS sync disabled"));
        co_return true;
    } catch (const std::exception &e) {
        if (self)
            toast(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

// Runs the backfill or, when asked to reconcile, the reconciliation. Failures are told by toast
// here and come back as nullopt, so the callers have nothing to report themselves.
QCoro::Task<std::optional<Json>> GrnConfigController::posSyncTool(bool reconcile, Json options)
{
    const QString store = milk::selectedStoreId();
    if (store.isEmpty() || !m_repo) {
        toast(QStringLiteral("Store ID not found"));
        co_return std::nullopt;
    }
    QPointer<GrnConfigController> self(this);
    setIsPosSyncRunning(true);
    std::optional<Json> result;
    try {
        Json args{{"storeId", json::ss(store)}};
        // Options are written after the store id, so one with the same name would replace it.
        for (auto it = options.begin(); it != options.end(); ++it)
            args[it.key()] = it.value();
        const QString operation = reconcile ? QStringLiteral("reconcilePosSync") : QStringLiteral("backfillPosSync");
        const BaseResponse answer = co_await m_repo->call(operation, args);
        if (!self)
            co_return std::nullopt;
        if (answer.ok() && answer.data.is_object())
            result = answer.data;
        else
            toast(answer.message.value_or(reconcile ? QStringLiteral("Reconciliation failed") : QStringLiteral("Backfill failed")));
    } catch (const std::exception &e) {
        if (!self)
            co_return std::nullopt;
        toast(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
    }
    // Reached after success, refusal and exception alike; otherwise the flag would stay set and
    // block both tools.
    setIsPosSyncRunning(false);
    co_return result;
}

void GrnConfigController::reloadPosSync() { detach(loadPosSync()); }

void GrnConfigController::setPosSyncEnabled(bool enabled)
{
    QPointer<GrnConfigController> self(this);
    QCoro::connect(setPosSync(enabled), this, [self](bool ok) {
        if (self)
            Q_EMIT self->posSyncFinished(ok);
    });
}

// A call during a running backfill or reconciliation is ignored, as both share one flag. The
// result signal is emitted on success alone.
void GrnConfigController::runBackfill()
{
    if (isPosSyncRunning())
        return;
    QPointer<GrnConfigController> self(this);
    QCoro::connect(posSyncTool(false, Json::object()), this, [self](std::optional<Json> r) {
        if (self && r)
            Q_EMIT self->posSyncResult(QStringLiteral("Backfill completed"), backfillText(*r));
    });
}

void GrnConfigController::runReconcile(bool createAdjustments, double tolerance)
{
    if (isPosSyncRunning())
        return;
    QPointer<GrnConfigController> self(this);
    QCoro::connect(posSyncTool(true, Json{{"tolerance", tolerance}, {"createAdjustments", createAdjustments}}), this,
                   [self](std::optional<Json> r) {
                       if (self && r)
                           Q_EMIT self->posSyncResult(QStringLiteral("Reconciliation result"), reconcileText(*r));
                   });
}

// The guard against a double save lives here and not in save, so direct calls to save are not
// covered by it. The flag is released before saveFinished, which lets a handler save again.
void GrnConfigController::update(const QVariantMap &changes)
{
    if (m_saving)
        return;
    m_saving = true;
    QPointer<GrnConfigController> self(this);
    QCoro::connect(save(json::fromQml(changes)), this, [self](bool ok) {
        if (!self)
            return;
        self->m_saving = false;
        Q_EMIT self->saveFinished(ok);
    });
}
