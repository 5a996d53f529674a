/*
 * Loads, checks and changes milk returns, transfers, crates, batches and expiry records for the
 * QML screens. Free functions in milk turn server JSON into records with known keys, and build
 * request bodies or an error text from form input, without touching any controller. The
 * controllers send those requests through MilkDistributionRepo in coroutines, store the records
 * and signal QML; their void methods start a coroutine and return at once. A controller may be
 * destroyed while a request is out, so the coroutines check a QPointer or use local copies after a
 * co_await. Where a newer choice can overtake an older answer, a counter decides which answer
 * counts.
 */
#include "milk/MilkStock.h"

#include "core/QmlJson.h"

#include <QSet>
#include <algorithm>

#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "core/Toast.h"
#include "db/AppDatabase.h"
#include "db/DatabaseService.h"
#include "db/repositories/LocalProductRepository.h"
#include "inventory/InventoryController.h"
#include "milk/MilkDistributionRepo.h"
#include "milk/UserAccess.h"
#include "milk/kit/MilkDetailModel.h"
#include "net/FileUploadRepo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QJSValue>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }
QByteArray localBytes(const char *key) { return localText(key).toUtf8(); }

// Starts a task without waiting for it. The application object is the connection's context, so the
// task's end is not tied to a controller that may be gone by then.
void detach(QCoro::Task<> task) { QCoro::connect(std::move(task), QCoreApplication::instance(), [] {}); }
// `then` can run after the controller that started the task was destroyed, since the context is
// the application. Callers therefore capture a QPointer and test it before they emit.
void detachBool(QCoro::Task<bool> task, std::function<void(bool)> then = {})
{
    QCoro::connect(std::move(task), QCoreApplication::instance(), [then](bool ok) {
        if (then)
            then(ok);
    });
}

// A missing key, a JSON null and a parent that is not an object all count as absent, so the
// readers need one test for the three cases.
bool absent(const Json &j, const char *key)
{
    if (!j.is_object())
        return true;
    const auto it = j.find(key);
    return it == j.end() || it->is_null();
}
// Returns a shared null instead of throwing, which lets calls be chained as at(at(j, "product"),
// "name"). A found value is returned as a reference into `j`, so `j` must outlive the result.
const Json &at(const Json &j, const char *key)
{
    static const Json none;
    return absent(j, key) ? none : *j.find(key);
}

// The text of a value, "" for none.
QString textOf(const Json &v) { return v.is_null() ? QString() : json::textForm(v); }

// Lenient readers: any value as text; integers unchanged or parsed from their text; numbers parsed.
Json lenientText(const Json &v) { return v.is_null() ? Json() : Json(json::ss(json::textForm(v))); }
// Integers pass unchanged and text is parsed after trimming, so " 12 " gives 12. A fractional
// number type gives null even for 5.0, and so does the text "5.0": nothing is rounded into an id.
Json lenientInt(const Json &v)
{
    if (v.is_null())
        return Json();
    if (v.is_number_integer() || v.is_number_unsigned())
        return v;
    if (v.is_number_float())
        return Json();
    bool ok = false;
    const qint64 n = json::textForm(v).trimmed().toLongLong(&ok);
    return ok ? Json(n) : Json();
}
// Gives a double or null. Text that parses to infinity or NaN is turned into null, so later sums
// and comparisons work on finite values.
Json lenientNumber(const Json &v)
{
    if (v.is_null())
        return Json();
    if (v.is_number())
        return v.get<double>();
    bool ok = false;
    const double d = json::textForm(v).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? Json(d) : Json();
}

// Strict readers: null or the kind asked for; anything else fails the read.
void strictText(const Json &from, Json &to, const char *key)
{
    // at() yields null for a missing key, so the strict readers write the key in the result either
    // way; a null there means the server sent nothing.
    const Json &v = at(from, key);
    if (!v.is_null() && !v.is_string())
        throw JsonTypeError(std::string("\"") + key + "\" is not a text");
    to[key] = v;
}
// Unlike lenientInt, this refuses the text "12": the number has to arrive as a JSON integer.
void strictInt(const Json &from, Json &to, const char *key)
{
    const Json &v = at(from, key);
    if (!v.is_null() && !v.is_number_integer() && !v.is_number_unsigned())
        throw JsonTypeError(std::string("\"") + key + "\" is not a whole number");
    to[key] = v;
}
// Strict about meaning but not about type: 12.5 and "12.5" both become 12.5, null stays null, and
// "abc" throws. lenientNumber alone would turn "abc" into null and hide the bad value.
void strictMoney(const Json &from, Json &to, const char *key)
{
    const Json &v = at(from, key);
    if (v.is_null()) {
        to[key] = nullptr;
        return;
    }
    const Json n = lenientNumber(v);
    if (n.is_null())
        throw JsonTypeError(std::string("\"") + key + "\" is not a number");
    to[key] = n;
}
// A nested object's "name" (or another key) when the object key holds one, else the flat key.
Json nestedOr(const Json &from, const char *object, const char *inner, const char *flat)
{
    // Once the nested object exists, the flat key is not consulted, even when the inner value is
    // missing: {"product": {}, "productName": "Milk"} gives null.
    const Json &o = at(from, object);
    if (o.is_object())
        return at(o, inner);
    return at(from, flat);
}

// Goes through text because QML may send an id as a number or as a string. A number 5 and the text
// "5" both give 5; 5.5, an empty text and an undefined value give no id.
std::optional<qint64> optInt(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}
// An empty optional differs from every number, so comparing this with an id also rejects rows
// whose id is missing or unreadable.
std::optional<qint64> intOf(const Json &v)
{
    const Json n = lenientInt(v);
    return n.is_null() ? std::nullopt : std::optional<qint64>(n.get<qint64>());
}
double numberOf(const Json &v, double def = 0)
{
    const Json n = lenientNumber(v);
    return n.is_null() ? def : n.get<double>();
}

// Called first by the crate and batch readers. at() treats a non-object as having no keys, so
// without this check a list or a text would read as a record full of nulls instead of an error.
void requireObjectOr(const Json &v)
{
    if (!v.is_object())
        throw JsonTypeError(std::string("a record is ") + v.type_name());
}

// "ALL" and an empty choice both mean no filter and become a JSON null.
Json filterOf(const QString &v) { return v.isEmpty() || v == QLatin1String("ALL") ? Json() : Json(json::ss(v)); }

// Tries a stamp with milliseconds, then without, then a bare date, which is taken as local
// midnight at the start of that day. If none fits, the result is invalid, and the callers test
// isValid before they compare.
QDateTime parseStamp(const QString &text)
{
    QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!t.isValid()) {
        const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
        if (d.isValid())
            t = d.startOfDay();
    }
    return t;
}

QString messageOr(const BaseResponse &r, const char *fallback)
{
    return r.message && !r.message->isEmpty() ? *r.message : QString::fromUtf8(fallback);
}

// The rows of an answer that is a list, or an object holding one under `key`.
const Json &rowsOf(const Json &data, const char *key)
{
    if (data.is_array())
        return data;
    // contains() has to come before the index, because indexing a const JSON object with a missing
    // key is undefined. The returned reference points into `data`, which must stay alive while the
    // rows are walked.
    if (data.is_object() && data.contains(key) && data[key].is_array())
        return data[key];
    // Throws instead of returning an empty list, so an answer of the wrong shape shows as an error
    // and not as "nothing found". Callers need a try around it.
    throw JsonTypeError(std::string("the answer holds no \"") + key + "\" list");
}

} // namespace

namespace milk {

// ---- records ------------------------------------------------------------------------------------

Json readReturnItem(const Json &j)
{
    // A line that is not an object throws out of readReturn as well, so one such line fails the
    // whole return.
    if (!j.is_object())
        throw JsonTypeError("a return line is not an object");
    Json o = Json::object();
    o["id"] = lenientInt(at(j, "id"));
    o["productId"] = lenientInt(at(j, "productId"));
    // The flat name wins and the nested product is a fallback; the variant and the batch number
    // below follow the same order.
    o["productName"] = lenientText(absent(j, "productName") && at(j, "product").is_object() ? at(at(j, "product"), "name")
                                                                                             : at(j, "productName"));
    o["variantId"] = lenientInt(at(j, "variantId"));
    o["variantName"] = lenientText(absent(j, "variantName") && at(j, "variant").is_object() ? at(at(j, "variant"), "name")
                                                                                             : at(j, "variantName"));
    o["batchId"] = lenientInt(at(j, "batchId"));
    const Json &batch = at(j, "batch");
    o["batchNumber"] = lenientText(absent(j, "batchNumber") && batch.is_object() ? at(batch, "batchNumber") : at(j, "batchNumber"));
    // The sources are tried in a fixed order: the line's expiryAt, the batch's expiryAt, the
    // line's expiryDate, the batch's expiryDate. A batch with expiryAt therefore beats the line's
    // own expiryDate. Whichever is found is stored under the one key "expiryDate".
    Json expiry;
    if (!absent(j, "expiryAt"))
        expiry = at(j, "expiryAt");
    else if (batch.is_object() && !absent(batch, "expiryAt"))
        expiry = at(batch, "expiryAt");
    else if (!absent(j, "expiryDate"))
        expiry = at(j, "expiryDate");
    else if (batch.is_object())
        expiry = at(batch, "expiryDate");
    o["expiryDate"] = lenientText(expiry);
    // The ordered amount may arrive as "quantityRequested" or plain "quantity"; qcItems reads only
    // the first name, so it must be filled here.
    o["quantityRequested"] = lenientNumber(absent(j, "quantityRequested") ? at(j, "quantity") : at(j, "quantityRequested"));
    o["quantityAccepted"] = lenientNumber(at(j, "quantityAccepted"));
    o["quantityRejected"] = lenientNumber(at(j, "quantityRejected"));
    o["unit"] = lenientText(at(j, "unit"));
    o["condition"] = lenientText(at(j, "condition"));
    return o;
}

// Builds a record whose keys are all present, with null for what the server left out. "items" and
// "evidencePhotos" are lists even when the server sent none, so code that walks them needs no
// extra check. A return that is not an object throws.
Json readReturn(const Json &j)
{
    if (!j.is_object())
        throw JsonTypeError("a return is not an object");
    Json o = Json::object();
    for (const char *key : {"id", "storeId"})
        o[key] = lenientText(at(j, key));
    o["partnerId"] = lenientInt(at(j, "partnerId"));
    for (const char *key : {"partnerName", "reason", "status"})
        o[key] = lenientText(at(j, key));
    // A return without its own request time uses the time it was created.
    o["requestedAt"] = lenientText(absent(j, "requestedAt") ? at(j, "createdAt") : at(j, "requestedAt"));
    o["updatedAt"] = lenientText(at(j, "updatedAt"));
    Json items = Json::array();
    if (at(j, "items").is_array())
        for (const Json &i : at(j, "items"))
            items.push_back(readReturnItem(i));
    o["items"] = items;
    Json photos = Json::array();
    if (at(j, "evidencePhotos").is_array())
        for (const Json &p : at(j, "evidencePhotos"))
            if (!p.is_null())
                photos.push_back(json::ss(json::textForm(p)));
    o["evidencePhotos"] = photos;
    for (const char *key : {"notes", "pickupPreferredAt", "pickupContactName", "pickupContactPhone"})
        o[key] = lenientText(at(j, key));
    o["metadata"] = at(j, "metadata").is_object() ? at(j, "metadata") : Json();
    return o;
}

namespace {
// The transfer family's stop-at-error reader.
struct StopRead
{
    const Json &from;
    Json &to;
    void id(const char *key) { to[key] = lenientText(at(from, key)); }
    void whole(const char *key)
    {
        const Json &v = at(from, key);
        if (!v.is_null() && !v.is_number_integer() && !v.is_number_unsigned())
            throw JsonTypeError(std::string("\"") + key + "\" is not a whole number");
        to[key] = v;
    }
    void text(const char *key, const Json &v)
    {
        if (!v.is_null() && !v.is_string())
            throw JsonTypeError(std::string("\"") + key + "\" is not a text");
        to[key] = v;
    }
    void text(const char *key) { text(key, at(from, key)); }
    void decimal(const char *key) { to[key] = lenientNumber(at(from, key)); }
    // Takes the name from the nested object when there is one, otherwise from the flat key, and
    // then demands that it is a text or null.
    void name(const char *key, const char *object, const char *inner, const char *flat) { text(key, nestedOr(from, object, inner, flat)); }
};

Json readTransferItem(const Json &j)
{
    Json o = Json::object();
    // The keys are set to null beforehand because the reading below can stop half-way; whoever
    // uses the record then finds each key, with null from the failed field on.
    for (const char *key : {"id", "transferId", "productId", "productName", "variantId", "variantName", "batchId", "batchNumber",
                            "quantity", "unit", "unitPrice", "totalPrice", "metadata"})
        o[key] = nullptr;
    if (!j.is_object())
        return o;
    StopRead r{j, o};
    // If "batchId" arrives as the text "7", whole() throws there: the ids and names read before it
    // stay, while batch, quantity, unit and prices remain null. The line is still returned, so one
    // bad line does not fail its transfer.
    try {
        r.id("id");
        r.id("transferId");
        r.whole("productId");
        r.name("productName", "product", "name", "productName");
        r.whole("variantId");
        r.name("variantName", "variant", "name", "variantName");
        r.whole("batchId");
        r.name("batchNumber", "batch", "batchNumber", "batchNumber");
        r.decimal("quantity");
        r.text("unit");
        r.decimal("unitPrice");
        r.decimal("totalPrice");
        o["metadata"] = at(j, "metadata").is_object() ? at(j, "metadata") : Json();
    } catch (const std::exception &e) {
        qInfo().noquote() << "Error parsing TransferItem: " + QString::fromUtf8(e.what());
    }
    return o;
}
} // namespace

// Follows the same pattern as the item reader: null keys first, then fields in order until one
// fails. It catches its own errors and returns a record in each case, which is why fetchTransfer
// calls it without a try.
Json readTransfer(const Json &j)
{
    Json o = Json::object();
    for (const char *key : {"id", "transferNumber", "storeId", "senderPartnerId", "senderPartnerName", "recipientPartnerId",
                            "recipientPartnerName", "status", "pricingMode", "totalAmount", "notes", "requestedAt", "approvedAt",
                            "transferredAt", "cancelledAt", "cancelReason", "items", "metadata"})
        o[key] = nullptr;
    if (!j.is_object())
        return o;
    StopRead r{j, o};
    try {
        r.id("id");
        r.text("transferNumber");
        r.id("storeId");
        r.whole("senderPartnerId");
        r.name("senderPartnerName", "senderPartner", "name", "senderPartnerName");
        r.whole("recipientPartnerId");
        r.name("recipientPartnerName", "recipientPartner", "name", "recipientPartnerName");
        r.text("status");
        r.text("pricingMode");
        r.decimal("totalAmount");
        // These texts are read before the items, so a wrong type in one of them also leaves
        // "items" null.
        for (const char *key : {"notes", "requestedAt", "approvedAt", "transferredAt", "cancelledAt", "cancelReason"})
            r.text(key);
        // An absent list leaves "items" null, while an empty list gives an empty array; the two
        // can be told apart by the reader of the record. Anything else under the key is an error
        // and ends the reading.
        if (!absent(j, "items")) {
            Json items = Json::array();
            if (at(j, "items").is_array())
                for (const Json &i : at(j, "items"))
                    items.push_back(readTransferItem(i));
            else
                throw JsonTypeError("\"items\" is not a list");
            o["items"] = items;
        }
        o["metadata"] = at(j, "metadata").is_object() ? at(j, "metadata") : Json();
    } catch (const std::exception &e) {
        qInfo().noquote() << "Error parsing Transfer: " + QString::fromUtf8(e.what());
    }
    return o;
}

Json readCratePolicy(const Json &j)
{
    requireObjectOr(j);
    Json o = Json::object();
    strictMoney(j, o, "depositAmount");
    strictInt(j, o, "agingDays");
    strictMoney(j, o, "damagePenalty");
    strictInt(j, o, "autoChargeAfter");
    strictText(j, o, "returnPolicy");
    // "updatedAt" is checked for its type but not kept: it is written into a throwaway object, so
    // a wrong type still fails the read.
    Json ignored = Json::object();
    strictText(j, ignored, "updatedAt");
    return o;
}

// Throws on the first field of the wrong type. Inside a ledger or a transaction list this ends the
// whole load, so a list is shown complete or not at all.
Json readCrateTransaction(const Json &j)
{
    requireObjectOr(j);
    Json o = Json::object();
    strictInt(j, o, "id");
    strictInt(j, o, "partnerId");
    strictText(j, o, "transactionType");
    strictInt(j, o, "quantity");
    strictMoney(j, o, "depositImpact");
    strictText(j, o, "reason");
    strictText(j, o, "referenceId");
    strictInt(j, o, "batchId");
    for (const char *key : {"transactionDate", "recordedBy", "createdAt"})
        strictText(j, o, key);
    return o;
}

Json readCrateLedger(const Json &j)
{
    requireObjectOr(j);
    Json o = Json::object();
    strictInt(j, o, "partnerId");
    for (const char *key : {"partnerName", "partnerType", "partnerPhone"})
        strictText(j, o, key);
    for (const char *key : {"issued", "returned", "damaged", "pending"})
        strictInt(j, o, key);
    strictMoney(j, o, "outstandingDeposit");
    // The key "transactions" is left out when the server sent none, instead of being set to an
    // empty list, so a user of the record must allow for its absence.
    if (!absent(j, "transactions")) {
        if (!at(j, "transactions").is_array())
            throw JsonTypeError("\"transactions\" is not a list");
        Json list = Json::array();
        for (const Json &t : at(j, "transactions"))
            list.push_back(readCrateTransaction(t));
        o["transactions"] = list;
    }
    return o;
}

Json readCrateAging(const Json &j)
{
    requireObjectOr(j);
    Json o = Json::object();
    strictInt(j, o, "totalOverduePartners");
    strictInt(j, o, "totalOverdueCrates");
    strictMoney(j, o, "totalOverdueAmount");
    strictInt(j, o, "autoChargeEligibleCount");
    // As with the ledger, a missing partner list leaves the key out and a wrong type throws. Each
    // partner row is read strictly, and one bad row fails the whole report.
    if (!absent(j, "partners")) {
        if (!at(j, "partners").is_array())
            throw JsonTypeError("\"partners\" is not a list");
        Json list = Json::array();
        for (const Json &p : at(j, "partners")) {
            requireObjectOr(p);
            Json r = Json::object();
            strictInt(p, r, "partnerId");
            for (const char *key : {"partnerName", "partnerType", "partnerPhone"})
                strictText(p, r, key);
            strictInt(p, r, "totalPendingCrates");
            strictInt(p, r, "daysOverdue");
            strictMoney(p, r, "overdueAmount");
            strictText(p, r, "lastIssueDate");
            strictText(p, r, "status");
            list.push_back(r);
        }
        o["partners"] = list;
    }
    return o;
}

// The key fields and quantities are strict and the two dates lenient: a numeric productionDate
// becomes text, but a numeric status throws. Quantities may come as numeric text, so "40.5" is
// stored as 40.5.
Json readMilkBatch(const Json &j)
{
    requireObjectOr(j);
    Json o = Json::object();
    strictInt(j, o, "id");
    strictInt(j, o, "productId");
    // nestedOr returns whatever type it finds, so the name is checked here by hand; strictText
    // can't be used, as the value may come from either of two places.
    Json name = nestedOr(j, "product", "name", "productName");
    if (!name.is_null() && !name.is_string())
        throw JsonTypeError("the product name is not a text");
    o["productName"] = name;
    strictInt(j, o, "variantId");
    name = nestedOr(j, "variant", "name", "variantName");
    if (!name.is_null() && !name.is_string())
        throw JsonTypeError("the variant name is not a text");
    o["variantName"] = name;
    o["productionDate"] = lenientText(at(j, "productionDate"));
    o["expiryDate"] = lenientText(at(j, "expiryDate"));
    strictMoney(j, o, "initialQuantity");
    strictMoney(j, o, "availableQuantity");
    for (const char *key : {"unit", "batchNumber", "status"})
        strictText(j, o, key);
    Json ignored = Json::object();
    strictText(j, ignored, "createdAt");
    strictText(j, ignored, "updatedAt");
    // Allocations are optional, and the key is omitted without them. Their creation time is
    // checked and then dropped, like the batch's own two stamps above.
    if (!absent(j, "allocations")) {
        if (!at(j, "allocations").is_array())
            throw JsonTypeError("\"allocations\" is not a list");
        Json list = Json::array();
        for (const Json &a : at(j, "allocations")) {
            requireObjectOr(a);
            Json r = Json::object();
            strictText(a, r, "id");
            strictText(a, r, "dispatchId");
            strictMoney(a, r, "allocatedQuantity");
            strictText(a, r, "status");
            strictText(a, ignored, "createdAt");
            list.push_back(r);
        }
        o["allocations"] = list;
    }
    return o;
}

// Lenient throughout: unreadable fields become null and nothing here throws for a wrong type. The
// id may come as "batchId" or "id", and a row without a unit is given LITER, so its quantity can
// still be shown with one.
Json readNearExpiry(const Json &j)
{
    Json o = Json::object();
    o["batchId"] = lenientInt(absent(j, "batchId") ? at(j, "id") : at(j, "batchId"));
    o["batchNumber"] = lenientText(at(j, "batchNumber"));
    o["productId"] = lenientInt(at(j, "productId"));
    o["productName"] = lenientText(absent(j, "productName") && at(j, "product").is_object() ? at(at(j, "product"), "name")
                                                                                             : at(j, "productName"));
    o["variantId"] = lenientInt(at(j, "variantId"));
    o["variantName"] = lenientText(absent(j, "variantName") && at(j, "variant").is_object() ? at(at(j, "variant"), "name")
                                                                                             : at(j, "variantName"));
    o["availableQuantity"] = lenientNumber(at(j, "availableQuantity"));
    o["unit"] = absent(j, "unit") ? Json("LITER") : lenientText(at(j, "unit"));
    o["expiryAt"] = lenientText(at(j, "expiryAt"));
    o["expiryDate"] = lenientText(at(j, "expiryDate"));
    o["hoursUntilExpiry"] = lenientNumber(at(j, "hoursUntilExpiry"));
    return o;
}

// Lenient like readNearExpiry, with createdAt standing in for a missing processedAt and LITER for
// a missing unit. Metadata of any type but an object becomes null.
Json readWastage(const Json &j)
{
    Json o = Json::object();
    o["id"] = lenientText(at(j, "id"));
    o["processedAt"] = lenientText(absent(j, "processedAt") ? at(j, "createdAt") : at(j, "processedAt"));
    o["productId"] = lenientInt(at(j, "productId"));
    o["productName"] = lenientText(at(j, "productName"));
    o["variantId"] = lenientInt(at(j, "variantId"));
    o["variantName"] = lenientText(at(j, "variantName"));
    o["batchId"] = lenientInt(at(j, "batchId"));
    o["batchNumber"] = lenientText(at(j, "batchNumber"));
    o["quantity"] = lenientNumber(at(j, "quantity"));
    o["unit"] = absent(j, "unit") ? Json("LITER") : lenientText(at(j, "unit"));
    o["metadata"] = at(j, "metadata").is_object() ? at(j, "metadata") : Json();
    return o;
}

// ---- requests -----------------------------------------------------------------------------------

Built returnsQuery(const QString &storeId, bool factory, std::optional<qint64> partnerId, const QString &tab,
                   const QString &status, const QString &reason, const QString &startDate, const QString &endDate)
{
    // The checks come before the query is built, and the error text takes the place of a body. A
    // partner-side user without a partner id is stopped here, because a query without partnerId
    // would ask for the whole store's returns.
    if (storeId.isEmpty())
        return {Json(), localText("mst_store_id_not_found")};
    if (!factory && !partnerId)
        return {Json(), localText("mst_partner_id_not_found")};
    Json q = Json::object();
    q["storeId"] = json::ss(storeId);
    if (!factory)
        q["partnerId"] = *partnerId;
    // The two sides filter through different controls: the factory's status comes from its tab,
    // the partner's from the status filter. With factory true and tab "APPROVED" the query carries
    // status APPROVED whatever `status` holds. "ALL" and empty leave the key out.
    const QString s = factory ? tab : status;
    if (!s.isEmpty() && s != QLatin1String("ALL"))
        q["status"] = json::ss(s);
    if (reason != QLatin1String("ALL") && !reason.isEmpty())
        q["reason"] = json::ss(reason);
    if (!startDate.isEmpty())
        q["startDate"] = json::ss(startDate);
    if (!endDate.isEmpty())
        q["endDate"] = json::ss(endDate);
    return {q, {}};
}

// Chooses the partner by side. The factory has to name one in the form, as a number or as text; a
// partner-side user gets the partner of its own access, and a partnerId in the form is ignored.
Built returnRequestBody(const Json &given, const QString &storeId, bool factory, std::optional<qint64> accessPartner)
{
    if (storeId.isEmpty())
        return {Json(), localText("mst_store_id_not_found")};
    qint64 partner = 0;
    if (factory) {
        const Json &p = at(given, "partnerId");
        if (p.is_null())
            return {Json(), localText("mst_select_partner_for_return")};
        if (p.is_number_integer() || p.is_number_unsigned()) {
            partner = p.get<qint64>();
        } else {
            bool ok = false;
            partner = json::textForm(p).trimmed().toLongLong(&ok);
            if (!ok)
                return {Json(), localText("mst_invalid_partner")};
        }
    } else {
        if (!accessPartner)
            return {Json(), localText("mst_partner_id_not_found")};
        partner = *accessPartner;
    }
    Json body = Json::object();
    body["storeId"] = json::ss(storeId);
    // The form's keys are copied without "partnerId", and the checked id is written afterwards, so
    // the raw form value can't reach the server.
    if (given.is_object())
        for (auto it = given.begin(); it != given.end(); ++it)
            if (it.key() != "partnerId")
                body[it.key()] = it.value();
    body["partnerId"] = partner;
    return {body, {}};
}

// Blank is allowed and later counts as 0. A negative, non-finite or unreadable number gives a
// non-empty text, and qcItems uses only that fact, putting its own message with the line number in
// its place.
QString qcFieldError(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    const double d = t.toDouble(&ok);
    return !ok || !std::isfinite(d) || d < 0 ? QStringLiteral("Invalid") : QString();
}

// Pairs the typed quantities with the return's lines by position, so both lists must be in the
// order of "items"; a list that is too short reads as blank. It stops at the first bad line and
// names it counting from 1. A return without a list of lines gives an empty list and no error.
Built qcItems(const Json &ret, const QStringList &accepted, const QStringList &rejected)
{
    Json items = Json::array();
    const Json &lines = at(ret, "items");
    if (!lines.is_array())
        return {items, {}};
    for (size_t i = 0; i < lines.size(); ++i) {
        const QString acc = qsizetype(i) < accepted.size() ? accepted[qsizetype(i)] : QString();
        const QString rej = qsizetype(i) < rejected.size() ? rejected[qsizetype(i)] : QString();
        if (!qcFieldError(acc).isEmpty() || !qcFieldError(rej).isEmpty())
            return {Json(), localText("mst_item_invalid_qty").arg(i + 1)};
        const double requested = numberOf(at(lines[i], "quantityRequested"));
        const double a = acc.trimmed().isEmpty() ? 0 : acc.trimmed().toDouble();
        const double r = rej.trimmed().isEmpty() ? 0 : rej.trimmed().toDouble();
        // With 10 requested, 7 accepted and 3 rejected pass, while 8 and 3 make 11 and are
        // refused. Less than the requested amount is allowed. A line with no readable requested
        // quantity counts as 0, so a positive entry on it is refused.
        if (a + r > requested)
            return {Json(), localText("mst_item_qc_over").arg(i + 1)};
        const Json &id = at(lines[i], "id");
        if (id.is_null())
            return {Json(), localText("mst_item_no_id").arg(i + 1)};
        Json line = Json::object();
        line["id"] = id;
        line["quantityAccepted"] = a;
        line["quantityRejected"] = r;
        items.push_back(line);
    }
    return {items, {}};
}

// Returns one filter object per request to send. Owner and admin get a single empty filter,
// meaning the whole store; a partner gets the sent side, the received side or both, as one request
// can't ask for either role. An empty result means there is nothing to ask, which the loader
// reports as a missing partner id.
std::vector<Json> transferPartnerKeys(const QString &accessLevel, std::optional<qint64> partnerId, const QString &direction)
{
    const QString level = accessLevel.trimmed().toUpper();
    if (level == QLatin1String("FACTORY_OWNER") || level == QLatin1String("ADMIN"))
        return {Json::object()};
    // A partner-side user without a partner of its own asks for nothing (never the whole store's list).
    if (!partnerId)
        return {};
    const Json sent{{"senderPartnerId", *partnerId}};
    const Json received{{"recipientPartnerId", *partnerId}};
    if (direction == QLatin1String("SENT"))
        return {sent};
    if (direction == QLatin1String("RECEIVED"))
        return {received};
    return {sent, received};
}

// Joins the sent and received lists into one. A transfer found in both is kept once, from the
// first list. Rows without an id can't be compared and are kept as they are.
std::vector<Json> mergeTransferRows(const std::vector<std::vector<Json>> &lists)
{
    std::vector<Json> out;
    QSet<QString> seen;
    for (const std::vector<Json> &rows : lists)
        for (const Json &r : rows) {
            const QString id = textOf(at(r, "id"));
            if (!id.isEmpty() && seen.contains(id))
                continue;
            seen.insert(id);
            out.push_back(r);
        }
    // Newest request first, as the server orders one list; undated rows last.
    std::stable_sort(out.begin(), out.end(), [](const Json &a, const Json &b) {
        // The stamps are compared as text, which orders ISO times of one format correctly:
        // "2026-12-29T…" sorts before "2026-12-28T…" here, as the larger text comes first. The
        // stable sort keeps the arrival order of equal stamps.
        const QString x = textOf(at(a, "requestedAt")), y = textOf(at(b, "requestedAt"));
        if (x.isEmpty() != y.isEmpty())
            return y.isEmpty();
        return x > y;
    });
    return out;
}

// Looks for the query in the transfer number and in both partner names, ignoring case. A blank
// query returns the rows untouched; with a query, a row without an id is left out.
std::vector<Json> searchTransfers(const std::vector<Json> &rows, const QString &query)
{
    const QString q = query.trimmed();
    if (q.isEmpty())
        return rows;
    std::vector<Json> out;
    for (const Json &r : rows) {
        // A transfer without a number is searched by its id instead.
        const QString number = at(r, "transferNumber").is_string() ? textOf(at(r, "transferNumber"))
                                                                     : textOf(at(r, "id"));
        for (const QString &field : {number, textOf(at(r, "senderPartnerName")), textOf(at(r, "recipientPartnerName"))})
            if (!at(r, "id").is_null() && field.contains(q, Qt::CaseInsensitive)) {
                out.push_back(r);
                // Leaves the loop after the first field that matches, so a row matching by number
                // and by name is added once.
                break;
            }
    }
    return out;
}

// Picks the batches a transfer line can draw on: stock above 0, not past expiry, the right product
// and, if one is given, the right variant. They come back oldest production first, with undated
// ones last. `now` is a parameter, so the result depends on the arguments alone.
Json transferBatches(const Json &batches, qint64 productId, std::optional<qint64> variantId, const QDateTime &now)
{
    std::vector<Json> kept;
    if (batches.is_array())
        for (const Json &b : batches) {
            if (numberOf(at(b, "availableQuantity")) <= 0)
                continue;
            const QDateTime expiry = parseStamp(textOf(at(b, "expiryDate")));
            // A batch whose expiry is missing or unreadable is kept, since only a known past time
            // rules it out.
            if (expiry.isValid() && expiry < now)
                continue;
            // A row without a readable product id compares as different and is dropped.
            if (intOf(at(b, "productId")) != productId)
                continue;
            if (variantId && intOf(at(b, "variantId")) != variantId)
                continue;
            kept.push_back(b);
        }
    std::stable_sort(kept.begin(), kept.end(), [](const Json &a, const Json &b) {
        const QString ta = textOf(at(a, "productionDate")), tb = textOf(at(b, "productionDate"));
        if (ta.isEmpty() != tb.isEmpty())
            return tb.isEmpty();
        const QDateTime da = parseStamp(ta), db = parseStamp(tb);
        if (!da.isValid() || !db.isValid())
            return false;
        return da < db;
    });
    Json out = Json::array();
    for (Json &b : kept)
        out.push_back(std::move(b));
    return out;
}

// Works out the credit panel from the limit, the credit used and the transfer's total. With limit
// 1000 and 850 used, 150 is available: a total of 100 fits but warns, because 150 is below 20 % of
// the limit, and a total of 200 exceeds by 50. FREE transfers never exceed. The panel shows only
// with a chosen recipient and a readable limit.
QVariantMap creditBlock(const QVariant &creditLimit, double used, double total, const QString &mode, bool recipientChosen)
{
    bool hasLimit = false;
    const double limit = creditLimit.isValid() && !creditLimit.isNull() ? creditLimit.toString().toDouble(&hasLimit) : 0;
    const double available = recipientChosen && hasLimit ? limit - used : 0;
    const bool exceeds = mode != QLatin1String("FREE") && total > available;
    const bool warning = !exceeds && hasLimit && available < 0.2 * limit;
    return {{QStringLiteral("show"), recipientChosen && hasLimit},
            {QStringLiteral("limit"), hasLimit ? limit : 0.0},
            {QStringLiteral("available"), available},
            {QStringLiteral("exceeds"), exceeds},
            {QStringLiteral("warning"), warning},
            {QStringLiteral("over"), exceeds ? total - available : 0.0}};
}

// Reads an object keyed by partner id, such as {"12": 5, "15": "3"}, into 12→5 and 15→3. A key
// that is not a number is skipped; a null, fractional or unreadable count becomes 0, so the
// partner still has an entry. Data that is not an object gives an empty map.
QMap<qint64, int> pendingMap(const Json &data)
{
    QMap<qint64, int> out;
    if (!data.is_object())
        return out;
    for (auto it = data.begin(); it != data.end(); ++it) {
        bool ok = false;
        const qint64 id = QString::fromStdString(it.key()).toLongLong(&ok);
        if (!ok)
            continue;
        const Json &v = it.value();
        int n = 0;
        if (v.is_number_integer() || v.is_number_unsigned())
            n = v.get<int>();
        else if (!v.is_null() && !v.is_number_float())
            n = json::textForm(v).trimmed().toInt();
        out.insert(id, n);
    }
    return out;
}

// Whole numbers and whole-number text are read; a missing, null, fractional or unreadable value
// counts as 0, so the three stock figures have a value to show after a successful load.
int inventoryCount(const Json &data, const char *key)
{
    const Json &v = at(data, key);
    if (v.is_number_integer() || v.is_number_unsigned())
        return v.get<int>();
    if (v.is_null() || v.is_number_float())
        return 0;
    return json::textForm(v).trimmed().toInt();
}

QString crateHubFace(const QString &accessLevel, bool loaded)
{
    // Until the access is known the face is empty, which keeps the hub from taking an owner for a
    // partner while the level is still loading.
    if (!loaded || accessLevel.trimmed().isEmpty())
        return {};
    const QString level = accessLevel.trimmed().toUpper();
    return level == QLatin1String("FACTORY_OWNER") || level == QLatin1String("ADMIN") ? QStringLiteral("owner")
                                                                                      : QStringLiteral("partner");
}

// Checks the form in the order partner, type, quantity, reason, and returns the first failure's
// text. The quantity must be a whole number of at least 1, so "1.5" and "0" fail alike. The body
// carries its full set of keys, with null for those that don't apply.
Built crateTransactionBody(std::optional<qint64> partnerId, const QString &type, const QString &quantity,
                           const QString &reason, const QString &referenceId, const QString &date)
{
    if (!partnerId)
        return {Json(), localText("mst_please_select_a_partner")};
    if (type.isEmpty())
        return {Json(), localText("mst_please_select_transaction_type")};
    bool ok = false;
    const qint64 n = quantity.trimmed().toLongLong(&ok);
    if (!ok || n < 1)
        return {Json(), localText("mst_quantity_must_be_greater_than_0")};
    // These three types must be explained. For other types a reason typed earlier is not sent: the
    // body holds null for it.
    const bool needsReason = type == QLatin1String("DAMAGE") || type == QLatin1String("LOSS") || type == QLatin1String("ADJUSTMENT");
    if (needsReason && reason.isEmpty())
        return {Json(), localText("mst_reason_required_for_type")};
    Json body = Json::object();
    body["partnerId"] = *partnerId;
    body["transactionType"] = json::ss(type);
    body["quantity"] = n;
    body["reason"] = needsReason && !reason.isEmpty() ? Json(json::ss(reason)) : Json();
    body["referenceId"] = referenceId.isEmpty() ? Json() : Json(json::ss(referenceId));
    body["batchId"] = nullptr;
    body["transactionDate"] = json::ss(date);
    return {body, {}};
}

// An unreadable or missing expiry counts as not expired, in line with transferBatches, which keeps
// such batches.
bool isExpired(const QString &expiry, const QDateTime &now)
{
    const QDateTime t = parseStamp(expiry);
    return t.isValid() && t < now;
}

bool isExpiringSoon(const QString &expiry, const QDateTime &now)
{
    const QDateTime t = parseStamp(expiry);
    if (!t.isValid())
        return false;
    // Works in full days of 24 hours, not calendar days: 71 hours ahead gives 2 and counts as
    // soon, 72 hours gives 3 and does not.
    const qint64 days = now.msecsTo(t) / (24LL * 3600 * 1000); // toward zero
    return days >= 0 && days <= 2;
}

} // namespace milk

// ---- returns ------------------------------------------------------------------------------------------

namespace {
// With no access controller both helpers give an empty value, so the request builders take their
// missing-partner path instead of meeting a null pointer.
std::optional<qint64> partnerOfAccess(UserAccessController *a) { return a ? a->userAccess().partnerId : std::nullopt; }
QString levelOf(UserAccessController *a) { return a ? a->userAccess().level() : QString(); }
} // namespace

ReturnsController::ReturnsController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_selected(new MilkRecordSlot(this))
{
    // The list and the record slot are wired here through callbacks: the loader fetches raw rows,
    // the transform shapes them, and the slot fetches a single record by id. All read m_repo when
    // they run, so the constructor below can replace it afterwards.
    m_list->setClearOnRefresh(true);
    m_list->setTransform(milk::readReturn);
    m_list->setLoader([this](int) -> QCoro::Task<milk::Page> {
        // The filters, the access and m_repo are read before the co_await, and the rest uses
        // locals, so a controller destroyed during the request is not touched. The copied
        // shared_ptr keeps the repo alive until the answer comes.
        const milk::Built q = milk::returnsQuery(milk::selectedStoreId(), isFactory(), partnerOfAccess(m_access),
                                                 factoryStatusTab(), statusFilter(), reasonFilter(), startDate(), endDate());
        if (!q.ok())
            co_return milk::Page{false, q.error, {}, {}, {}};
        std::shared_ptr<MilkDistributionRepo> repo = m_repo;
        // The operation passes its "query" map on as it is.
        Json args = Json::object();
        args["query"] = q.body;
        const BaseResponse answer = co_await repo->call(QStringLiteral("getReturns"), args);
        if (!answer.ok() || answer.data.is_null())
            co_return milk::Page{false, messageOr(answer, "Failed to load returns"), {}, {}, {}};
        milk::Page p = milk::pageOf(answer.data);
        // The query sends no page number, so the page named in the answer is dropped rather than
        // handed on to the list.
        p.currentPage.reset();
        co_return p;
    });
    m_selected->setFetch([this](QString id) { return fetchReturn(id); });
    if (m_access)
        connect(m_access, &UserAccessController::accessChanged, this, &ReturnsController::accessChanged);
}

ReturnsController::ReturnsController(std::shared_ptr<MilkDistributionRepo> repo) : ReturnsController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

void ReturnsController::onInit() { detach(getReturns()); }

bool ReturnsController::isFactory() const
{
    return m_access && m_access->isFactorySide();
}

QCoro::Task<> ReturnsController::getReturns() { co_await m_list->refresh(); }

// Fetches one return for m_selected; the store goes inside "query" and is left out when none is
// selected. An empty result stands for a failed request, an unreadable record or a controller that
// has gone.
QCoro::Task<std::optional<Json>> ReturnsController::fetchReturn(QString id)
{
    QPointer<ReturnsController> self(this);
    Json args = Json::object();
    args["id"] = json::ss(id);
    args["query"] = Json::object();
    const QString store = milk::selectedStoreId();
    if (!store.isEmpty())
        args["query"]["storeId"] = json::ss(store);
    const Texts texts{nullptr, nullptr, "Failed to load return"};
    const auto answer = co_await send(QStringLiteral("getReturnById"), args, texts, true);
    if (!self || !answer)
        co_return std::nullopt;
    // readReturn throws when the data is not an object. Catching it here turns that into a message
    // and an empty result for the record slot.
    try {
        co_return milk::readReturn(answer->data);
    } catch (const std::exception &e) {
        toast(localText("mst_error_prefix") + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
}

QCoro::Task<bool> ReturnsController::getReturnById(QString id) { co_return co_await m_selected->load(id); }

// Sends a new return, then reloads the list and opens the created record if the answer names its
// id. A form that fails the checks ends here with its message, before busy is raised. The result
// tells whether the server took the request, not whether the reloads worked.
QCoro::Task<bool> ReturnsController::requestReturn(Json given)
{
    const milk::Built b = milk::returnRequestBody(given, milk::selectedStoreId(), isFactory(), partnerOfAccess(m_access));
    if (!b.ok()) {
        setErrorMessage(b.error);
        toast(b.error);
        co_return false;
    }
    QPointer<ReturnsController> self(this);
    // Each busy(+1) needs its busy(-1), also when the request fails; the one way out without it is
    // a destroyed controller, which has no count left to restore.
    busy(+1);
    const Texts texts{nullptr, nullptr, "Failed to request return"};
    const Json args{{"body", b.body}};
    const auto answer = co_await send(QStringLiteral("requestReturn"), args, texts, false);
    if (!self)
        co_return false;
    if (answer) {
        toast(localText("mst_return_requested"));
        co_await getReturns();
        const QString id = answer->data.is_object() ? textOf(at(answer->data, "id")) : QString();
        // The controller is tested again because it may have been destroyed while the list was
        // reloading.
        if (self && !id.isEmpty())
            co_await getReturnById(id);
    }
    if (self)
        busy(-1);
    co_return answer.has_value();
}

// Runs one step of a return's course, taken from a table of action, operation and success text.
// The body starts with the store, and the keys of `input` are added over it. After success the
// record is reloaded before the list, so the open screen shows its new state first.
QCoro::Task<bool> ReturnsController::runAction(QString action, QString id, Json input)
{
    static const QHash<QString, std::pair<const char *, const char *>> table = {
        {QStringLiteral("approve"), {"approveReturn", "Return approved"}},
        {QStringLiteral("reject"), {"rejectReturn", "Return rejected"}},
        {QStringLiteral("transit"), {"updateReturnTransit", "Marked IN_TRANSIT"}},
        {QStringLiteral("arrive"), {"arriveReturn", "Marked ARRIVED"}},
        {QStringLiteral("qc"), {"qcReturn", "QC submitted"}},
        {QStringLiteral("close"), {"closeReturn", "Return closed"}},
    };
    const auto row = table.value(action);
    // An unknown action gives a pair of null pointers from the table, so it ends here quietly with
    // false; nothing is sent.
    if (!row.first || id.isEmpty())
        co_return false;
    // An action is allowed only on the record now held. This stops a tap meant for one return from
    // reaching another when the screen has moved on.
    if (!m_selected->holds(id)) {
        toast(QString::fromUtf8(MilkDetailModel::kRefusal));
        co_return false;
    }
    const QString store = milk::selectedStoreId();
    Json body = Json::object();
    body["storeId"] = store.isEmpty() ? Json() : Json(json::ss(store));
    if (input.is_object())
        for (auto it = input.begin(); it != input.end(); ++it)
            body[it.key()] = it.value();
    QPointer<ReturnsController> self(this);
    busy(+1);
    const Texts texts{nullptr, nullptr, "Operation failed"};
    const Json args{{"id", json::ss(id)}, {"body", body}};
    const auto answer = co_await send(QString::fromLatin1(row.first), args, texts, false);
    if (!self)
        co_return false;
    if (answer) {
        toast(QString::fromUtf8(row.second));
        co_await getReturnById(id);
        if (self)
            co_await getReturns();
    }
    if (self)
        busy(-1);
    co_return answer.has_value();
}

void ReturnsController::reload() { detach(getReturns()); }
void ReturnsController::open(const QString &id) { detachBool(getReturnById(id)); }

// Copies only the listed keys, so other values in the screen's map don't reach the server, and a
// key the form lacks stays absent instead of becoming null. The signal comes after requestReturn
// has finished its reloads.
void ReturnsController::request(const QVariantMap &body)
{
    QPointer<ReturnsController> self(this);
    Json given = Json::object();
    // The form's keys in the order the screen gives them.
    for (const QString &key : {QStringLiteral("partnerId"), QStringLiteral("reason"), QStringLiteral("items"),
                               QStringLiteral("evidencePhotos"), QStringLiteral("pickupPreferredAt"),
                               QStringLiteral("pickupContactName"), QStringLiteral("pickupContactPhone"), QStringLiteral("notes")})
        if (body.contains(key))
            given[json::ss(key)] = json::fromVariant(body.value(key));
    detachBool(requestReturn(given), [self](bool ok) {
        if (self)
            Q_EMIT self->requestFinished(ok);
    });
}

void ReturnsController::act(const QString &action, const QString &id, const QString &reason)
{
    Json input = Json::object();
    // The reason is sent with a rejection only; for other actions the argument is ignored.
    if (action == QLatin1String("reject") && !reason.isEmpty())
        input["rejectionReason"] = json::ss(reason);
    QPointer<ReturnsController> self(this);
    detachBool(runAction(action, id, input), [self, action](bool ok) {
        if (self)
            Q_EMIT self->actionFinished(action, ok);
    });
}

void ReturnsController::submitQc(const QString &id, const QVariantMap &qc, const QStringList &accepted, const QStringList &rejected)
{
    // runAction makes the same test, but it is needed here as well because the next step
    // dereferences the held record.
    if (!m_selected->holds(id)) {
        toast(QString::fromUtf8(MilkDetailModel::kRefusal));
        return;
    }
    const milk::Built items = milk::qcItems(*m_selected->record(), accepted, rejected);
    if (!items.ok()) {
        toast(items.error);
        return;
    }
    Json check = Json::object();
    check["leakageCheck"] = qc.value(QStringLiteral("leakageCheck")).toBool();
    bool ok = false;
    const double temperature = qc.value(QStringLiteral("temperature")).toString().trimmed().toDouble(&ok);
    // A blank or unreadable temperature is sent as null, which keeps "not measured" apart from 0
    // °C.
    check["temperatureC"] = ok ? Json(temperature) : Json();
    check["expiryVerified"] = qc.value(QStringLiteral("expiryVerified")).toBool();
    check["halfConsumedRejected"] = qc.value(QStringLiteral("halfConsumedRejected")).toBool();
    check["damageReasonCode"] = json::ss(qc.value(QStringLiteral("damageReasonCode")).toString().trimmed());
    check["qcNotes"] = json::ss(qc.value(QStringLiteral("qcNotes")).toString().trimmed());
    const QString result = qc.value(QStringLiteral("result")).toString();
    // Without a chosen result the check is sent as PASS.
    check["result"] = json::ss(result.isEmpty() ? QStringLiteral("PASS") : result);
    Json input = Json::object();
    input["qc"] = check;
    input["items"] = items.body;
    QPointer<ReturnsController> self(this);
    detachBool(runAction(QStringLiteral("qc"), id, input), [self](bool ok) {
        if (self)
            Q_EMIT self->actionFinished(QStringLiteral("qc"), ok);
    });
}

// Uploads in the background and reports through photoUploaded, with the path exactly as it was
// passed in, so the screen can tell which photo the address belongs to. A failed upload gives an
// empty address after its message.
void ReturnsController::uploadPhoto(const QString &path)
{
    QPointer<ReturnsController> self(this);
    // The file path is a parameter, not a capture. Parameters are copied into the coroutine's
    // frame, whereas captures live in the lambda object, a temporary that is gone while the upload
    // is still running.
    auto task = [](QString file) -> QCoro::Task<QString> {
        try {
            const QString url = co_await FileUploadRepo().uploadFile(file);
            ToastBus::show(url.isEmpty() ? localText("mst_photo_upload_failed") : localText("mst_photo_uploaded"));
            co_return url;
        } catch (const std::exception &e) {
            ToastBus::show(localText("mst_photo_upload_error") + QString::fromUtf8(e.what()));
            co_return QString();
        }
    }(path.startsWith(QLatin1String("file:")) ? QUrl(path).toLocalFile() : path); // a picker may hand a file address
    QCoro::connect(std::move(task), this, [self, path](const QString &url) {
        if (self)
            Q_EMIT self->photoUploaded(path, url);
    });
}

// Collects the products a partner may return: it loads the assignments, reads those products from
// the local database and keeps only the assigned variants. The answer comes through
// assignedLoaded. Without a valid id or a partner controller the signal is sent at once with an
// empty list, so the screen still gets its reply.
void ReturnsController::loadAssigned(const QVariant &partnerId)
{
    const auto id = optInt(partnerId);
    auto *partners = Registry::instance().tryFind<PartnerController>();
    if (!id || !partners) {
        Q_EMIT assignedLoaded(partnerId.toString(), {});
        return;
    }
    QPointer<ReturnsController> self(this);
    QPointer<PartnerController> p(partners);
    auto task = [](QPointer<ReturnsController> self, QPointer<PartnerController> p, qint64 id) -> QCoro::Task<> {
        co_await p->loadAssignedProducts(id);
        // Both controllers may have been destroyed during the load; the assignments are read from
        // the partner controller next, so both are tested.
        if (!self || !p)
            co_return;
        const QVariantList assigned = p->partnerAssignedProducts();
        // The catalogue screen's list holds one page only: the assigned products are read from the
        // store's local catalogue by their ids.
        QVariantList rows;
        QList<qint64> ids;
        for (const QVariant &a : assigned)
            if (const auto pid = optInt(a.toMap().value(QStringLiteral("productId"))); pid && *pid > 0)
                ids << *pid;
        if (!ids.isEmpty() && DatabaseService::isDatabaseInitialized()) {
            try {
                AppDatabase &db = DatabaseService::database();
                const AppDatabase::Use use(db);
                const QList<Product> found = co_await DatabaseService::localProductRepository().getProductsByServerIds(ids);
                for (const Product &row : found)
                    rows << json::toVariant(row.toJson());
            } catch (const std::exception &) {
                // Rows read before the failure are thrown away, so the test below sees an empty
                // list and falls back to the inventory's products instead of offering a partial
                // set.
                rows.clear();
            }
        }
        if (!self)
            co_return;
        // Only the variants the partner was assigned are offered.
        if (rows.isEmpty()) {
            auto *inventory = Registry::instance().tryFind<InventoryController>();
            rows = inventory ? inventory->productList() : QVariantList();
        }
        // Narrows the rows in both cases: the fallback list holds products that were not assigned,
        // and the database rows still carry all their variants.
        rows = self->assignedProducts(rows, assigned);
        Q_EMIT self->assignedLoaded(QString::number(id), rows);
    }(self, p, *id);
    detach(std::move(task));
}

// A row handed back from QML can arrive wrapped as a script value rather than as a map.
static QVariantMap rowMap(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        return v.value<QJSValue>().toVariant().toMap();
    return v.toMap();
}

// Keeps the products whose id appears among the assignments, and replaces their "variants" by the
// assigned ones. The row is a copy, so the caller's list stays unchanged.
QVariantList ReturnsController::assignedProducts(const QVariantList &products, const QVariantList &assigned) const
{
    QSet<qint64> ids;
    for (const QVariant &a : assigned)
        if (const auto id = optInt(rowMap(a).value(QStringLiteral("productId"))); id && *id > 0)
            ids.insert(*id);
    QVariantList out;
    for (const QVariant &p : products)
        if (const auto id = optInt(rowMap(p).value(QStringLiteral("id"))); id && ids.contains(*id)) {
            QVariantMap row = rowMap(p);
            row[QStringLiteral("variants")] = milk::assignedVariants(row, assigned);
            out << row;
        }
    return out;
}

// An assignment without a variantId names none. If product 7 has variants 1, 2 and 3, an
// assignment of 7 with variant 2 leaves only 2, and an assignment of 7 alone leaves all three. As
// soon as one assignment names a variant, only the named ones remain.
QVariantList milk::assignedVariants(const QVariantMap &product, const QVariantList &assigned)
{
    const QVariantList all = product.value(QStringLiteral("variants")).toList();
    const auto productId = optInt(product.value(QStringLiteral("id")));
    QSet<qint64> named;
    for (const QVariant &a : assigned) {
        const QVariantMap entry = rowMap(a);
        if (!productId || optInt(entry.value(QStringLiteral("productId"))) != productId)
            continue;
        if (const auto v = optInt(entry.value(QStringLiteral("variantId"))))
            named.insert(*v);
    }
    if (named.isEmpty())
        return all;
    QVariantList out;
    for (const QVariant &v : all)
        if (const auto id = optInt(rowMap(v).value(QStringLiteral("id"))); id && named.contains(*id))
            out << v;
    return out;
}

// ---- transfers ----------------------------------------------------------------------------------------

TransferController::TransferController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_selected(new MilkRecordSlot(this))
{
    m_list->setTransform(milk::readTransfer);
    m_list->setLoader([this](int page) -> QCoro::Task<milk::Page> {
        const QString store = milk::selectedStoreId();
        if (store.isEmpty())
            co_return milk::Page{false, localText("mst_store_id_not_found"), {}, {}, {}};
        // A partner's own transfers on both sides are two lists, sent and received, merged page by page.
        const std::vector<Json> keys = milk::transferPartnerKeys(levelOf(m_access), partnerOfAccess(m_access), directionFilter());
        // The filters and the repo are copied before the first request, because the loop waits
        // between requests and the controller may change or go away meanwhile. Both lists are thus
        // asked with the same filters.
        const QString status = statusFilter(), pricing = pricingModeFilter();
        std::shared_ptr<MilkDistributionRepo> repo = m_repo;
        if (keys.empty())
            co_return milk::Page{false, localText("mst_partner_id_not_found"), {}, {}, {}};
        std::vector<std::vector<Json>> lists;
        milk::Page p{true, {}, {}, 1, 1};
        for (Json q : keys) {
            q["storeId"] = json::ss(store);
            q["status"] = filterOf(status);
            q["pricingMode"] = filterOf(pricing);
            q["page"] = page;
            const BaseResponse answer = co_await repo->call(QStringLiteral("getTransfers"), q);
            // One failed side fails the whole page; showing the other side alone would look like a
            // complete list.
            if (!answer.ok() || answer.data.is_null())
                co_return milk::Page{false, messageOr(answer, "Failed to load transfers"), {}, {}, {}};
            if (!answer.data.is_object())
                throw JsonTypeError("the transfer list is not an object");
            lists.push_back(milk::pageOf(answer.data).rows);
            const Json &paging = at(answer.data, "pagination");
            const bool paged = paging.is_object();
            p.currentPage = paged && at(paging, "currentPage").is_number() ? at(paging, "currentPage").get<int>() : 1;
            const int total = paged && at(paging, "totalPages").is_number() ? at(paging, "totalPages").get<int>() : 1;
            // The larger page count wins. With 3 pages sent and 1 received, the list goes on to
            // page 3, and the received side is simply asked for pages it may not have.
            p.totalPages = std::max(*p.totalPages, total);
        }
        p.rows = milk::mergeTransferRows(lists);
        co_return p;
    });
    m_selected->setFetch([this](QString id) { return fetchTransfer(id); });
    // transfers() is computed from the rows and the search text, so a change of either has to
    // announce it. Without the second connection a typed search would not refresh the screen.
    connect(m_list, &MilkListModel::itemsChanged, this, &TransferController::transfersChanged);
    connect(this, &TransferController::searchQueryChanged, this, &TransferController::transfersChanged);
    if (m_access)
        connect(m_access, &UserAccessController::accessChanged, this, &TransferController::accessChanged);
}

TransferController::TransferController(std::shared_ptr<MilkDistributionRepo> repo)
    : TransferController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

void TransferController::onInit() { detach(getTransfers()); }

bool TransferController::isFactorySide() const { return m_access && m_access->isFactorySide(); }

QString TransferController::ownPartnerId() const
{
    const auto p = partnerOfAccess(m_access);
    return p ? QString::number(*p) : QString();
}

// Filters the loaded rows again at each read. The search covers the pages fetched so far and sends
// no request.
QVariantList TransferController::transfers() const
{
    QVariantList out;
    for (const Json &r : milk::searchTransfers(m_list->rows(), searchQuery()))
        out << json::toVariant(r);
    return out;
}

// A plain call fetches the next page once rows are there; on an empty list, or with `refresh`, it
// starts again from the beginning.
QCoro::Task<> TransferController::getTransfers(bool refresh)
{
    if (refresh || m_list->rows().empty())
        co_await m_list->refresh();
    else
        co_await m_list->loadMore();
}

// The store is sent beside the id, not inside a "query" object as for returns. An unreadable field
// does not fail the fetch, as readTransfer keeps what it could read.
QCoro::Task<std::optional<Json>> TransferController::fetchTransfer(QString id)
{
    QPointer<TransferController> self(this);
    Json args{{"id", json::ss(id)}};
    const QString store = milk::selectedStoreId();
    if (!store.isEmpty())
        args["storeId"] = json::ss(store);
    const Texts texts{nullptr, nullptr, "Failed to load transfer"};
    const auto answer = co_await send(QStringLiteral("getTransferById"), args, texts, true);
    if (!self || !answer)
        co_return std::nullopt;
    co_return milk::readTransfer(answer->data);
}

QCoro::Task<bool> TransferController::getTransferById(QString id) { co_return co_await m_selected->load(id); }

// Needs a selected store and ends with a message without one. The form's keys are added to the
// store's, and `given` is expected to be an object, as create builds it. A success reloads the
// list from its first page.
QCoro::Task<bool> TransferController::createTransfer(Json given)
{
    const QString store = milk::selectedStoreId();
    if (store.isEmpty()) {
        setErrorMessage(localText("mst_store_id_not_found"));
        toast(errorMessage());
        co_return false;
    }
    Json body = Json::object();
    body["storeId"] = json::ss(store);
    for (auto it = given.begin(); it != given.end(); ++it)
        body[it.key()] = it.value();
    QPointer<TransferController> self(this);
    busy(+1);
    const Texts texts{nullptr, nullptr, "Failed to create transfer"};
    const Json args{{"body", body}};
    const auto answer = co_await send(QStringLiteral("createTransfer"), args, texts, false);
    if (!self)
        co_return false;
    if (answer) {
        toast(localText("mst_transfer_created"));
        co_await getTransfers(true);
    }
    if (self)
        busy(-1);
    co_return answer.has_value();
}

// Works like the return actions, with a failure text of its own for each action. It needs a known
// action, a held record and a selected store, tested in that order before busy is raised; an
// unknown action ends without a message.
QCoro::Task<bool> TransferController::runAction(QString action, QString id, QString reason)
{
    struct Row { const char *op, *done, *failed; };
    static const QHash<QString, Row> table = {
        {QStringLiteral("approve"), {"approveTransfer", "Transfer approved successfully", "Failed to approve transfer"}},
        {QStringLiteral("reject"), {"rejectTransfer", "Transfer rejected successfully", "Failed to reject transfer"}},
        {QStringLiteral("execute"), {"executeTransfer", "Transfer executed successfully", "Failed to execute transfer"}},
        {QStringLiteral("cancel"), {"cancelTransfer", "Transfer cancelled successfully", "Failed to cancel transfer"}},
    };
    const Row row = table.value(action);
    if (!row.op || id.isEmpty())
        co_return false;
    if (!m_selected->holds(id)) {
        toast(QString::fromUtf8(MilkDetailModel::kRefusal));
        co_return false;
    }
    const QString store = milk::selectedStoreId();
    if (store.isEmpty()) {
        setErrorMessage(localText("mst_store_id_not_found"));
        toast(errorMessage());
        co_return false;
    }
    Json body{{"storeId", json::ss(store)}};
    // The same typed reason travels under a different key for each action: cancelReason for a
    // cancellation, rejectionReason for a rejection. For approve and execute it is dropped.
    if ((action == QLatin1String("cancel") || action == QLatin1String("reject")) && !reason.isEmpty())
        body[action == QLatin1String("cancel") ? "cancelReason" : "rejectionReason"] = json::ss(reason);
    QPointer<TransferController> self(this);
    busy(+1);
    const Texts texts{nullptr, nullptr, row.failed};
    const Json args{{"id", json::ss(id)}, {"body", body}};
    const auto answer = co_await send(QString::fromLatin1(row.op), args, texts, false);
    if (!self)
        co_return false;
    if (answer) {
        toast(QString::fromUtf8(row.done));
        co_await getTransferById(id);
        if (self)
            co_await getTransfers(true);
    }
    if (self)
        busy(-1);
    co_return answer.has_value();
}

// Loads the credit used by the chosen recipient. The counter is raised on each choice, also when
// the recipient is cleared, so an answer for an earlier choice is recognised as stale and ignored.
QCoro::Task<> TransferController::loadCredit(std::optional<qint64> partnerId)
{
    const quint64 token = ++m_creditToken;
    if (!partnerId) {
        setCreditUsed(0);
        // Has to be reset here: a request still running for the earlier recipient sees a newer
        // token and returns without touching the loading flag.
        setIsLoadingCredit(false);
        co_return;
    }
    QPointer<TransferController> self(this);
    setIsLoadingCredit(true);
    std::optional<double> used;
    try {
        Json args{{"id", *partnerId}};
        const QString store = milk::selectedStoreId();
        if (!store.isEmpty())
            args["storeId"] = json::ss(store);
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getPartnerCreditInfo"), args);
        if (answer.ok() && answer.data.is_object()) {
            // The credit endpoint sends "currentBalance"; older servers named it "creditUsed" or "currentOutstanding".
            used = 0;
            // The first key that is present wins, in this order, and a present key with an
            // unreadable value counts as 0. An answer holding none of them also gives 0.
            for (const char *key : {"creditUsed", "currentOutstanding", "currentBalance"})
                if (!absent(answer.data, key)) {
                    used = numberOf(at(answer.data, key));
                    break;
                }
        }
    } catch (const std::exception &) {
    }
    if (!self || token != m_creditToken)
        co_return; // a later choice owns the block
    if (used)
        setCreditUsed(*used);
    setIsLoadingCredit(false);
}

void TransferController::reload() { detach(getTransfers(true)); }
void TransferController::open(const QString &id) { detachBool(getTransferById(id)); }

void TransferController::act(const QString &action, const QString &id, const QString &reason)
{
    QPointer<TransferController> self(this);
    detachBool(runAction(action, id, reason), [self, action](bool ok) {
        if (self)
            Q_EMIT self->actionFinished(action, ok);
    });
}

// Takes over the listed form keys and no others; createTransfer adds the store. The signal follows
// once the request, and the list reload after a success, are done.
void TransferController::create(const QVariantMap &form)
{
    Json body = Json::object();
    for (const QString &key : {QStringLiteral("recipientPartnerId"), QStringLiteral("senderPartnerId"), QStringLiteral("pricingMode"),
                               QStringLiteral("items"), QStringLiteral("notes"), QStringLiteral("metadata")})
        if (form.contains(key))
            body[json::ss(key)] = json::fromVariant(form.value(key));
    QPointer<TransferController> self(this);
    detachBool(createTransfer(body), [self](bool ok) {
        if (self)
            Q_EMIT self->createFinished(ok);
    });
}

void TransferController::chooseRecipient(const QVariant &partnerId) { detach(loadCredit(optInt(partnerId))); }

// Collects the active partners for the recipient choice, up to five pages. The rows are gathered
// outside the try, so a failure on page 3 still delivers pages 1 and 2. The controller is reached
// through a QPointer passed as a parameter, since the paging may outlast it.
void TransferController::loadPartners()
{
    QPointer<TransferController> self(this);
    auto task = [](QPointer<TransferController> self, std::shared_ptr<MilkDistributionRepo> repo) -> QCoro::Task<> {
        Json rows = Json::array();
        try {
            for (int page = 1; page <= 5; ++page) {
                const Json args{{"status", "ACTIVE"}, {"page", page}};
                const BaseResponse answer = co_await repo->call(QStringLiteral("getPartners"), args);
                if (!answer.ok() || answer.data.is_null())
                    break;
                const milk::Page p = milk::pageOf(answer.data);
                for (const Json &r : p.rows)
                    rows.push_back(milk::readPartner(r));
                // Stops at the last page, and also after the first one when the answer gives no
                // page count, as there is then no telling whether more follow.
                if (!p.totalPages || page >= *p.totalPages)
                    break;
            }
        } catch (const std::exception &e) {
            qInfo().noquote() << "Error loading partners: " + QString::fromUtf8(e.what());
        }
        if (!self)
            co_return;
        self->m_partners = rows;
        Q_EMIT self->partnersChanged();
    }(self, m_repo);
    detach(std::move(task));
}

QVariantList TransferController::batchesFor(const QVariantList &batches, qint64 productId, const QVariant &variantId) const
{
    // The rows come back from the screen as script values: unwrapped, their whole numbers whole again.
    return json::toVariant(milk::transferBatches(json::fromQml(QVariant(batches)), productId, optInt(variantId),
                                                 QDateTime::currentDateTime()))
        .toList();
}

// ---- crates -------------------------------------------------------------------------------------------

CrateController::CrateController(QObject *parent) : MilkMasterController(parent)
{
    if (m_access)
        connect(m_access, &UserAccessController::accessChanged, this, &CrateController::accessChanged);
}

CrateController::CrateController(std::shared_ptr<MilkDistributionRepo> repo) : CrateController(static_cast<QObject *>(nullptr))
{
    // Replaces the repo after the other constructor has run; the crate loads read m_repo when they
    // are called, so they use this one.
    m_repo = std::move(repo);
}

bool CrateController::isFactoryOwner() const { return m_access && m_access->isFactorySide(); }

QString CrateController::hubFace() const
{
    // The level counts as loaded once it has a value; crateHubFace keeps the face empty until
    // then.
    return milk::crateHubFace(levelOf(m_access), m_access && m_access->userAccess().accessLevel.has_value());
}

QString CrateController::currentPartnerId() const
{
    const auto p = partnerOfAccess(m_access);
    return p ? QString::number(*p) : QString();
}

namespace {
// One crate load: the answer's data read by `read`, or the failure text ("" when it succeeded).
QCoro::Task<std::pair<std::optional<Json>, QString>> crateLoad(std::shared_ptr<MilkDistributionRepo> repo, QString op,
                                                               Json args, QString fallback, std::function<Json(const Json &)> read)
{
    try {
        const BaseResponse answer = co_await repo->call(op, args);
        if (!answer.ok() || answer.data.is_null())
            co_return {std::nullopt, answer.message && !answer.message->isEmpty() ? *answer.message : fallback};
        co_return {read(answer.data), QString()};
    } catch (const std::exception &e) {
        co_return {std::nullopt, localText("mst_error_prefix") + QString::fromUtf8(e.what())};
    }
}

// One crate change sent: the failure text ("" when it went through) and whether the server refused it.
struct CrateSent
{
    QString error;
    bool refused = false;
};
QCoro::Task<CrateSent> crateSend(std::shared_ptr<MilkDistributionRepo> repo, QString op, Json args, const char *fallback)
{
    try {
        const BaseResponse answer = co_await repo->call(op, args);
        // Unlike crateLoad, a successful answer without data is accepted here, because a change
        // need not return anything.
        if (!answer.ok())
            co_return CrateSent{messageOr(answer, fallback), true};
        co_return CrateSent{};
    } catch (const std::exception &e) {
        co_return CrateSent{localText("mst_error_prefix") + QString::fromUtf8(e.what()), false};
    }
}
} // namespace

// Clears the old error before asking. A failed load leaves the policy already held in place and
// reports the failure beside it.
QCoro::Task<> CrateController::getPolicy()
{
    QPointer<CrateController> self(this);
    setIsPolicyLoading(true);
    setPolicyError(QString());
    const auto [value, error] = co_await crateLoad(m_repo, QStringLiteral("getCratePolicy"), Json::object(),
                                                   localText("mst_policy_load_failed"), milk::readCratePolicy);
    if (!self)
        co_return;
    if (value) {
        m_policy = *value;
        Q_EMIT policyChanged();
    } else {
        setPolicyError(error);
        toast(error);
    }
    setIsPolicyLoading(false);
}

QCoro::Task<bool> CrateController::updatePolicy(Json policy)
{
    QPointer<CrateController> self(this);
    setIsPolicyLoading(true);
    setPolicyError(QString());
    const Json args{{"body", policy}};
    const QString error = (co_await crateSend(m_repo, QStringLiteral("updateCratePolicy"), args, "Failed to update policy")).error;
    if (!self)
        co_return false;
    if (error.isEmpty()) {
        // The policy that was sent becomes the held one without asking the server again, so
        // `policy` must have the shape readCratePolicy produces; savePolicy fills the same five
        // keys.
        m_policy = policy;
        Q_EMIT policyChanged();
        toast(localText("mst_policy_updated"));
    } else {
        setPolicyError(error);
        toast(error);
    }
    setIsPolicyLoading(false);
    co_return error.isEmpty();
}

QCoro::Task<> CrateController::getLedger(qint64 partnerId)
{
    QPointer<CrateController> self(this);
    const quint64 token = ++m_ledgerToken;
    // A change of partner empties the ledger at once, so the former partner's figures are not
    // shown under the new name while loading. A reload for the same partner keeps the old figures
    // until the answer arrives.
    if (m_ledgerFor != partnerId) {
        m_ledgerFor = partnerId;
        m_ledger.reset();
        setLedgerError(QString());
        Q_EMIT ledgerChanged();
    }
    setIsLedgerLoading(true);
    setLedgerError(QString());
    const Json ledgerArgs{{"partnerId", partnerId}};
    const auto [value, error] = co_await crateLoad(m_repo, QStringLiteral("getCrateLedger"), ledgerArgs,
                                                   localText("mst_ledger_load_failed"), milk::readCrateLedger);
    // Returning without clearing the loading flag is right here: the later load raised it too and
    // will clear it itself.
    if (!self || token != m_ledgerToken)
        co_return; // a later partner's load owns the ledger
    if (value) {
        m_ledger = *value;
        Q_EMIT ledgerChanged();
    } else {
        setLedgerError(error);
        toast(error);
    }
    setIsLedgerLoading(false);
}

// Lists the crate movements, for one partner or, without an id, unfiltered. The rows may come as a
// bare list or under "data". A failure is stored for the screen but not toasted, unlike the other
// crate loads that do both.
QCoro::Task<> CrateController::getTransactions(std::optional<qint64> partnerId)
{
    QPointer<CrateController> self(this);
    setIsTransactionsLoading(true);
    setTransactionsError(QString());
    Json args = Json::object();
    if (partnerId)
        args["partnerId"] = *partnerId;
    const auto [value, error] = co_await crateLoad(m_repo, QStringLiteral("getCrateTransactions"), args, localText("mst_transactions_load_failed"),
                                                   [](const Json &data) {
                                                       Json list = Json::array();
                                                       for (const Json &t : rowsOf(data, "data"))
                                                           list.push_back(milk::readCrateTransaction(t));
                                                       return list;
                                                   });
    if (!self)
        co_return;
    if (value) {
        m_transactions = *value;
        Q_EMIT transactionsChanged();
    } else {
        setTransactionsError(error);
    }
    setIsTransactionsLoading(false);
}

QCoro::Task<bool> CrateController::createTransaction(Json body)
{
    QPointer<CrateController> self(this);
    setIsTransactionsLoading(true);
    setTransactionsError(QString());
    const Json args{{"body", body}};
    const auto [error, refused] = co_await crateSend(m_repo, QStringLiteral("createCrateTransaction"), args, "Failed to record transaction");
    if (!self)
        co_return false;
    if (error.isEmpty()) {
        toast(localText("mst_transaction_recorded"));
        co_await getTransactions();
    } else {
        setTransactionsError(error);
        // The server's English refusal is recognised by its wording, ignoring case, and shown as a
        // translated sentence; the stored error keeps the original text. If the server changes
        // that phrase, the user sees its raw message instead.
        toast(refused && error.toLower().contains(QLatin1String("insufficient crate stock"))
                  ? localText("mst_insufficient_crates")
                  : error);
    }
    if (self)
        setIsTransactionsLoading(false);
    co_return error.isEmpty();
}

QCoro::Task<> CrateController::getAgingReport()
{
    QPointer<CrateController> self(this);
    setIsAgingLoading(true);
    setAgingError(QString());
    Json args = Json::object();
    // The filter is sent as the text "true" and left out when it is off; no "false" is sent.
    if (autoChargeEligibleOnly())
        args["autoChargeEligible"] = "true";
    const auto [value, error] = co_await crateLoad(m_repo, QStringLiteral("getCrateAging"), args, localText("mst_aging_load_failed"),
                                                   milk::readCrateAging);
    if (!self)
        co_return;
    if (value) {
        m_aging = *value;
        Q_EMIT agingChanged();
    } else {
        setAgingError(error);
        toast(error);
    }
    setIsAgingLoading(false);
}

QCoro::Task<> CrateController::getCrateInventory()
{
    QPointer<CrateController> self(this);
    setIsInventoryLoading(true);
    setInventoryError(QString());
    const auto [value, error] = co_await crateLoad(m_repo, QStringLiteral("getCrateInventory"), Json::object(),
                                                   localText("mst_inventory_load_failed"), [](const Json &data) {
                                                       // The check happens inside the read function, so a
                                                       // wrong shape becomes an error text through
                                                       // crateLoad. Without it inventoryCount would read
                                                       // three zeros from a list and show them as real
                                                       // stock.
                                                       if (!data.is_object())
                                                           throw JsonTypeError("the inventory is not an object");
                                                       return data;
                                                   });
    if (!self)
        co_return;
    if (value) {
        setAvailableQuantity(milk::inventoryCount(*value, "availableQuantity"));
        setDistributed(milk::inventoryCount(*value, "distributed"));
        setTotalInCirculation(milk::inventoryCount(*value, "totalInCirculation"));
    } else {
        setInventoryError(error);
    }
    setIsInventoryLoading(false);
}

// Adds crates to the stock and waits for the new figures before it reports success. A quantity of
// 0 or less is turned away without a request or a message; addStock filters the same case before
// calling.
QCoro::Task<bool> CrateController::receiveCrateStock(int quantity, QString reason)
{
    if (quantity <= 0)
        co_return false;
    QPointer<CrateController> self(this);
    setIsInventoryLoading(true);
    setInventoryError(QString());
    Json args{{"quantity", quantity}};
    if (!reason.isEmpty())
        args["reason"] = json::ss(reason);
    const QString error = (co_await crateSend(m_repo, QStringLiteral("receiveCrateStock"), args, "Failed to add stock")).error;
    if (!self)
        co_return false;
    if (error.isEmpty()) {
        toast(localText("mst_crates_added").arg(quantity));
        co_await getCrateInventory();
    } else {
        setInventoryError(error);
        toast(error);
    }
    if (self)
        setIsInventoryLoading(false);
    co_return error.isEmpty();
}

// Asks for many partners in one request, with the ids sent as text. A failed request gives an
// empty map, the same as having no partners to ask for, so a missing entry must not be read as a
// confirmed 0.
QCoro::Task<QMap<qint64, int>> CrateController::getPendingForPartners(QList<qint64> partnerIds)
{
    if (partnerIds.isEmpty())
        co_return {};
    QStringList ids;
    for (qint64 id : partnerIds)
        ids << QString::number(id);
    try {
        Json list = Json::array();
        for (const QString &id : ids)
            list.push_back(json::ss(id));
        const Json args{{"partnerIds", list}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getCratePendingBatch"), args);
        if (answer.ok())
            co_return milk::pendingMap(answer.data);
    } catch (const std::exception &) {
    }
    co_return {};
}

void CrateController::loadPolicy() { detach(getPolicy()); }

// Loads the hub in order: the policy first, then the aging report and the inventory side by side,
// without waiting for either. The ledger follows only when a partner is selected, and the partner
// list only on opening, so a later refresh leaves that list alone.
void CrateController::loadOwnerHub(bool opening, const QVariant &selectedPartnerId)
{
    auto task = [](QPointer<CrateController> self, bool opening, std::optional<qint64> selected) -> QCoro::Task<> {
        co_await self->getPolicy();
        // The controller may have been destroyed while the policy loaded; the calls that follow go
        // through its pointer.
        if (!self)
            co_return;
        detach(self->getAgingReport());
        detach(self->getCrateInventory());
        if (selected)
            self->loadLedger(*selected);
        if (opening)
            if (auto *partners = Registry::instance().tryFind<PartnerController>())
                partners->loadFirstPage();
    }(QPointer<CrateController>(this), opening, optInt(selectedPartnerId));
    detach(std::move(task));
}

// The aging report is asked for only after the policy has been answered, and also when that load
// failed, since getPolicy reports its own error and gives no result.
void CrateController::reloadAfterPolicy()
{
    auto task = [](QPointer<CrateController> self) -> QCoro::Task<> {
        co_await self->getPolicy();
        if (self)
            detach(self->getAgingReport());
    }(QPointer<CrateController>(this));
    detach(std::move(task));
}

// Turns the form into the policy body. A number that can't be read becomes 0, so the form has to
// check its fields before calling. An empty return rule is sent as null.
void CrateController::savePolicy(const QVariantMap &form)
{
    Json policy = Json::object();
    policy["depositAmount"] = form.value(QStringLiteral("depositAmount")).toDouble();
    policy["agingDays"] = form.value(QStringLiteral("agingDays")).toLongLong();
    policy["damagePenalty"] = form.value(QStringLiteral("damagePenalty")).toDouble();
    policy["autoChargeAfter"] = form.value(QStringLiteral("autoChargeAfter")).toLongLong();
    const QString rule = form.value(QStringLiteral("returnPolicy")).toString();
    policy["returnPolicy"] = rule.isEmpty() ? Json() : Json(json::ss(rule));
    QPointer<CrateController> self(this);
    detachBool(updatePolicy(policy), [self](bool ok) {
        if (self)
            Q_EMIT self->policySaved(ok);
    });
}

// Starts the ledger and the movements of one partner together; neither waits for the other. A
// value that is no whole number is ignored without a message.
void CrateController::loadLedger(const QVariant &partnerId)
{
    const auto id = optInt(partnerId);
    if (!id)
        return;
    detach(getLedger(*id));
    detach(getTransactions(*id));
}

void CrateController::loadAging() { detach(getAgingReport()); }
void CrateController::loadInventory() { detach(getCrateInventory()); }

void CrateController::addStock(const QString &quantity, const QString &reason)
{
    bool ok = false;
    const int n = quantity.trimmed().toInt(&ok);
    // A text that is no whole number above 0 is dropped silently; the screen gets no signal for
    // it.
    if (!ok || n <= 0)
        return;
    detachBool(receiveCrateStock(n, reason.trimmed()));
}

void CrateController::record(const QVariant &partnerId, const QString &type, const QString &quantity, const QString &reason,
                             const QString &referenceId, const QString &date)
{
    const milk::Built b = milk::crateTransactionBody(optInt(partnerId), type, quantity, reason, referenceId, date);
    if (!b.ok()) {
        toast(b.error);
        // A form that fails the checks also ends with transactionFinished(false), so a screen
        // waiting for the signal is released in either case.
        Q_EMIT transactionFinished(false);
        return;
    }
    QPointer<CrateController> self(this);
    detachBool(createTransaction(b.body), [self](bool ok) {
        if (self)
            Q_EMIT self->transactionFinished(ok);
    });
}

// ---- batches ------------------------------------------------------------------------------------------

namespace milk {

MilkBatchController::MilkBatchController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_selected(new MilkRecordSlot(this))
{
    m_list->setClearOnRefresh(true);
    // The list shapes its rows with the strict batch reader. The loader ignores the page number,
    // as the batches are asked for in one request.
    m_list->setTransform(readMilkBatch);
    m_list->setLoader([this](int) { return fetchBatches(); });
    m_selected->setFetch([this](QString id) { return fetchBatch(id); });
}

MilkBatchController::MilkBatchController(std::shared_ptr<MilkDistributionRepo> repo)
    : MilkBatchController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

void MilkBatchController::onInit() { detach(getBatches()); }

// Builds the query from the chosen filters and from the store and variant left by getBatches, and
// returns the rows unshaped. Product id 0 means no product filter. After the co_await only locals
// are used, so the controller may go away during the request.
QCoro::Task<Page> MilkBatchController::fetchBatches()
{
    Json q = Json::object();
    if (m_storeArg)
        q["storeId"] = json::ss(*m_storeArg);
    q["status"] = filterOf(selectedStatus());
    if (selectedProductId() != 0)
        q["productId"] = selectedProductId();
    if (m_variantArg)
        q["variantId"] = *m_variantArg;
    std::shared_ptr<MilkDistributionRepo> repo = m_repo;
    const BaseResponse answer = co_await repo->call(QStringLiteral("getMilkBatches"), q);
    if (!answer.ok() || answer.data.is_null())
        co_return Page{false, messageOr(answer, localBytes("mst_failed_to_load_batches").constData()), {}, {}, {}};
    Page p = pageOf(answer.data);
    p.currentPage.reset();
    co_return p;
}

QCoro::Task<> MilkBatchController::getBatches(bool refresh, std::optional<QString> storeId, std::optional<qint64> variantId)
{
    // Kept in fields because the list's loader is handed only a page number; fetchBatches picks
    // them up from here. They hold until the next getBatches call replaces them.
    m_storeArg = storeId;
    m_variantArg = variantId;
    // A refresh empties the list and takes its answer alone (a later refresh drops it). A plain load
    // on an empty list is the same; on a filled one its batches are appended, each id once.
    if (refresh || m_list->count() == 0) {
        co_await m_list->refresh();
        co_return;
    }
    QPointer<MilkBatchController> self(this);
    busy(+1);
    QString error;
    std::vector<Json> rows;
    try {
        const Page page = co_await fetchBatches();
        // These rows don't pass through the list's transform, so they are read here by hand. One
        // unreadable row throws, and then none of the answer is added.
        if (!page.ok)
            error = page.message;
        else
            for (const Json &r : page.rows)
                rows.push_back(readMilkBatch(r));
    } catch (const std::exception &e) {
        error = localText("mst_error_prefix") + QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    busy(-1);
    if (!error.isEmpty()) {
        setErrorMessage(error);
        toast(error);
        co_return;
    }
    // The held rows are taken after the answer has come, so changes made to the list in the
    // meantime are kept. An incoming batch already in the list is skipped and the held one stays;
    // a batch without an id is skipped too.
    std::vector<Json> merged = m_list->rows();
    for (Json &r : rows)
        if (!m_list->idOf(r).isEmpty() && !m_list->find(m_list->idOf(r)))
            merged.push_back(std::move(r));
    m_list->setRows(std::move(merged));
}

QCoro::Task<std::optional<Json>> MilkBatchController::fetchBatch(QString id)
{
    QPointer<MilkBatchController> self(this);
    // The translated text is a named local because `texts` is given a pointer into it; as part of
    // the coroutine's frame it stays valid until the request is done.
    const QByteArray failure = localBytes("mst_failed_to_load_batch");
    const Texts texts{nullptr, nullptr, failure.constData()};
    const Json args{{"id", json::ss(id)}};
    const auto answer = co_await send(QStringLiteral("getMilkBatchById"), args, texts, true);
    if (!self || !answer)
        co_return std::nullopt;
    try {
        co_return readMilkBatch(answer->data);
    } catch (const std::exception &e) {
        toast(localText("mst_error_prefix") + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
}

QCoro::Task<bool> MilkBatchController::getBatchById(qint64 id) { co_return co_await m_selected->load(QString::number(id)); }

// The success and failure texts are locals for the same reason as in fetchBatch. The reload handed
// to write() refreshes the list from the start, so the new batch appears as the server stored it.
QCoro::Task<bool> MilkBatchController::createBatch(Json body)
{
    const QByteArray success = localBytes("mst_batch_created_successfully"), failure = localBytes("mst_failed_to_create_batch");
    const Texts texts{nullptr, success.constData(), failure.constData()};
    Json args{{"body", std::move(body)}};
    std::function<QCoro::Task<>()> reload = [this] { return getBatches(true); };
    co_return co_await write(QStringLiteral("createMilkBatch"), std::move(args), texts, true, std::move(reload));
}

QCoro::Task<bool> MilkBatchController::updateBatch(qint64 id, Json body)
{
    const QByteArray success = localBytes("mst_batch_updated_successfully"), failure = localBytes("mst_failed_to_update_batch");
    const Texts texts{nullptr, success.constData(), failure.constData()};
    Json args{{"id", id}, {"body", std::move(body)}};
    // This lambda is a coroutine that reads its captures after its first co_await, so the function
    // object must outlive the task it returns. The list is reloaded before the open record.
    std::function<QCoro::Task<>()> reload = [this, id]() -> QCoro::Task<> {
        co_await getBatches(true);
        co_await getBatchById(id);
    };
    co_return co_await write(QStringLiteral("updateMilkBatch"), std::move(args), texts, true, std::move(reload));
}

// No reload is passed on: after a success the row is taken out of the held rows, which saves a
// request. Ids are compared as text, since that is how the list gives them.
QCoro::Task<bool> MilkBatchController::deleteBatch(qint64 id)
{
    QPointer<MilkBatchController> self(this);
    const QByteArray success = localBytes("mst_batch_deleted_successfully"), failure = localBytes("mst_failed_to_delete_batch");
    const Texts texts{nullptr, success.constData(), failure.constData()};
    const Json args{{"id", id}};
    const bool ok = co_await write(QStringLiteral("deleteMilkBatch"), args, texts, true, {});
    if (self && ok) {
        std::vector<Json> rows;
        for (const Json &r : m_list->rows())
            if (m_list->idOf(r) != QString::number(id))
                rows.push_back(r);
        m_list->setRows(std::move(rows));
    }
    co_return ok;
}

void MilkBatchController::applyFilters() { detach(getBatches(true)); }
void MilkBatchController::open(const QString &id)
{
    // An empty id means a new batch, so the slot is released from the record it held and nothing
    // is fetched.
    if (id.isEmpty())
        m_selected->bind(QString());
    else
        detachBool(getBatchById(id.toLongLong()));
}

// Creates without an id and updates with one; both ways end in saveFinished.
void MilkBatchController::save(const QString &id, const QVariantMap &form)
{
    Json body = Json::object();
    for (const QString &key : {QStringLiteral("productId"), QStringLiteral("variantId"), QStringLiteral("productionDate"),
                               QStringLiteral("expiryDate"), QStringLiteral("initialQuantity"), QStringLiteral("availableQuantity"),
                               QStringLiteral("unit"), QStringLiteral("batchNumber")})
        if (form.contains(key))
            body[json::ss(key)] = json::fromVariant(form.value(key));
    // Form fields give text, so both quantities are turned into numbers: "12.5" becomes 12.5. A
    // missing or unreadable one is sent as 0, so both keys are in the body in every case.
    for (const char *key : {"initialQuantity", "availableQuantity"})
        body[key] = numberOf(at(body, key));
    QPointer<MilkBatchController> self(this);
    detachBool(id.isEmpty() ? createBatch(body) : updateBatch(id.toLongLong(), body), [self](bool ok) {
        if (self)
            Q_EMIT self->saveFinished(ok);
    });
}

void MilkBatchController::remove(const QString &id)
{
    QPointer<MilkBatchController> self(this);
    detachBool(deleteBatch(id.toLongLong()), [self](bool ok) {
        if (self)
            Q_EMIT self->removeFinished(ok);
    });
}

// Reads the store's products from the local database and does nothing while that is not open. A
// failed read leaves the earlier catalogue as it was.
void MilkBatchController::loadCatalogue()
{
    if (!DatabaseService::isDatabaseInitialized())
        return;
    QPointer<MilkBatchController> self(this);
    auto task = [](QPointer<MilkBatchController> self) -> QCoro::Task<> {
        QVariantList rows;
        try {
            AppDatabase &db = DatabaseService::database();
            const AppDatabase::Use use(db);
            const QString store = DatabaseService::storeId();
            const QList<Product> found = co_await DatabaseService::localProductRepository().getAllProducts(store);
            for (const Product &row : found)
                rows << json::toVariant(row.toJson());
        } catch (const std::exception &) {
            co_return;
        }
        if (self)
            self->setCatalogue(rows);
    }(self);
    detach(std::move(task));
}

// Sets the product and status filters, loads the matching batches and returns a number at once;
// the rows follow in batchesFor with the same number. A screen with several lines uses it to tell
// which request a reply belongs to.
int MilkBatchController::loadAvailable(qint64 productId, const QVariant &variantId)
{
    const int token = ++m_token;
    setSelectedProductId(productId);
    setSelectedStatus(QStringLiteral("AVAILABLE"));
    const QString store = selectedStoreId();
    QPointer<MilkBatchController> self(this);
    auto task = [](QPointer<MilkBatchController> self, QString store, std::optional<qint64> variant, int token) -> QCoro::Task<> {
        if (!store.isEmpty())
            co_await self->getBatches(true, store, variant);
        if (!self)
            co_return;
        QVariantList rows;
        for (const Json &r : self->m_list->rows())
            rows << json::toVariant(r);
        Q_EMIT self->batchesFor(token, rows);
    }(self, store, optInt(variantId), token);
    detach(std::move(task));
    return token;
}

bool MilkBatchController::expired(const QVariant &expiry) const
{
    return isExpired(expiry.toString(), QDateTime::currentDateTime());
}
bool MilkBatchController::expiringSoon(const QVariant &expiry) const
{
    return isExpiringSoon(expiry.toString(), QDateTime::currentDateTime());
}

// Lets other code refresh one of the two lists without knowing the controllers. False means that
// the controller is not registered, so there was no list to reload; a failed reload still gives
// true.
QCoro::Task<bool> reloadStockList(bool returns)
{
    Registry &r = Registry::instance();
    if (returns) {
        auto *c = r.tryFind<ReturnsController>();
        if (!c)
            co_return false;
        co_await c->getReturns();
        co_return true;
    }
    auto *c = r.tryFind<MilkBatchController>();
    if (!c)
        co_return false;
    co_await c->getBatches(true);
    co_return true;
}

} // namespace milk

// ---- expiry -------------------------------------------------------------------------------------------

ExpiryController::ExpiryController(QObject *parent) : MilkMasterController(parent) {}

ExpiryController::ExpiryController(std::shared_ptr<MilkDistributionRepo> repo) : ExpiryController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

void ExpiryController::onInit() { detach(fetchNearExpiry()); }

QCoro::Task<> ExpiryController::fetchNearExpiry()
{
    // Works with two guards: the pointer covers a destroyed controller, and the counter covers a
    // change of hours during the request. If 48 is chosen while the answer for 24 is still out,
    // that answer is dropped when it arrives.
    QPointer<ExpiryController> self(this);
    const quint64 token = ++m_nearToken;
    const Texts texts{nullptr, nullptr, "Failed to load near-expiry"};
    const Json args{{"hours", hours()}};
    const auto answer = co_await send(QStringLiteral("getNearExpiry"), args, texts, true);
    if (!self || !answer || token != m_nearToken)
        co_return;
    try {
        Json list = Json::array();
        for (const Json &b : rowsOf(answer->data, "batches"))
            list.push_back(milk::readNearExpiry(b));
        // The new list is complete before it replaces the old one, so an answer without a readable
        // list leaves the former rows on screen and only sets the error.
        m_near = list;
        Q_EMIT nearExpiryChanged();
    } catch (const std::exception &e) {
        setErrorMessage(localText("mst_error_prefix") + QString::fromUtf8(e.what()));
        toast(errorMessage());
    }
}

// Reads the recorded wastage, sent as a bare list or under "data". As with the near-expiry rows,
// the held list is replaced only after the whole answer was read.
QCoro::Task<> ExpiryController::fetchWastage()
{
    QPointer<ExpiryController> self(this);
    const Texts texts{nullptr, nullptr, "Failed to load wastage"};
    const auto answer = co_await send(QStringLiteral("getWastage"), Json::object(), texts, true);
    if (!self || !answer)
        co_return;
    try {
        Json list = Json::array();
        for (const Json &w : rowsOf(answer->data, "data"))
            list.push_back(milk::readWastage(w));
        m_wastage = list;
        Q_EMIT wastageChanged();
    } catch (const std::exception &e) {
        setErrorMessage(localText("mst_error_prefix") + QString::fromUtf8(e.what()));
        toast(errorMessage());
    }
}

void ExpiryController::reloadNearExpiry() { detach(fetchNearExpiry()); }
void ExpiryController::chooseHours(int h)
{
    // The hours have to be set first, because fetchNearExpiry reads them as soon as it starts.
    setHours(h);
    detach(fetchNearExpiry());
}
void ExpiryController::reloadWastage() { detach(fetchWastage()); }
