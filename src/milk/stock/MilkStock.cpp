/*
 * Turns server answers about returns, transfers, crates, batches and wastage into JSON records
 * with fixed keys, then applies the stock rules to them. Nothing is kept between calls: each
 * function works from its arguments, and the time tests take `now` from the caller. Reading comes
 * in three styles: lenient, strict (a wrong kind throws), and stopping (a wrong kind ends the read
 * but keeps what came before). The rule functions expect the key names the readers write, so
 * renaming a key means changing both sides. Functions that prepare a request return a `Built`,
 * whose error text stands in for the body when the input is refused.
 */
#include "milk/stock/MilkStock.h"
#include "ui/NumberRules.h"

#include "core/QmlJson.h"

#include <QSet>
#include <algorithm>

#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "core/Toast.h"
#include "db/AppDatabase.h"
#include "db/DatabaseService.h"
#include "catalog/LocalProductRepository.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/UserAccess.h"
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

#include "milk/stock/MilkStockSupport.h"
#include "milk/core/MilkQuantity.h"

using namespace milk::stockdetail;

namespace milk {

// ---- records ------------------------------------------------------------------------------------

namespace {
// The flat key's value, else (when it has none) the `inner` value of the record under `object`.
const Json &flatOrNested(const Json &j, const char *flat, const char *object, const char *inner)
{
    // The flat value wins whenever it is present. With no "productName" but a "product" record
    // holding the name "Curd", the result is "Curd"; when `object` is no record either, the empty
    // flat value comes back.
    return absent(j, flat) && at(j, object).is_object() ? at(at(j, object), inner) : at(j, flat);
}

// The record under `key`, or null for anything else.
Json objectOrNull(const Json &j, const char *key)
{
    return at(j, key).is_object() ? at(j, key) : Json();
}

// The records under `key`, each through `read`, when the key holds any value; one that is no list fails.
template <class Read> void strictList(const Json &from, Json &to, const char *key, Read read)
{
    // An absent key leaves `to` untouched, so a strict record simply lacks the list, while a
    // transfer keeps the null that readStopping put there.
    if (absent(from, key))
        return;
    if (!at(from, key).is_array())
        throw JsonTypeError(std::string("\"") + key + "\" is not a list");
    // Rows are gathered apart and stored only once all of them are read, so a throwing row never
    // leaves a half-filled list in `to`.
    Json list = Json::array();
    for (const Json &e : at(from, key))
        list.push_back(read(e));
    to[key] = list;
}
} // namespace

// Reads one return line. Every key is written whatever the answer held, and qcItems later relies
// on "id" and "quantityRequested" from here.
Json readReturnItem(const Json &j)
{
    if (!j.is_object())
        throw JsonTypeError("a return line is not an object");
    Json o = Json::object();
    o["id"] = lenientInt(at(j, "id"));
    o["productId"] = lenientInt(at(j, "productId"));
    o["productName"] = lenientText(flatOrNested(j, "productName", "product", "name"));
    o["variantId"] = lenientInt(at(j, "variantId"));
    o["variantName"] = lenientText(flatOrNested(j, "variantName", "variant", "name"));
    o["batchId"] = lenientInt(at(j, "batchId"));
    const Json &batch = at(j, "batch");
    o["batchNumber"] = lenientText(flatOrNested(j, "batchNumber", "batch", "batchNumber"));
    // Four places may hold the expiry, tried in this order: the line's "expiryAt", the batch's
    // "expiryAt", the line's "expiryDate", the batch's "expiryDate". A line with only "expiryDate"
    // whose batch has "expiryAt" therefore takes the batch's value. Whichever is found is stored
    // under "expiryDate".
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
    // The plain "quantity" stands in only when "quantityRequested" is absent; a requested quantity
    // of 0 is a value and is kept.
    o["quantityRequested"] = lenientNumber(absent(j, "quantityRequested") ? at(j, "quantity") : at(j, "quantityRequested"));
    o["quantityAccepted"] = lenientNumber(at(j, "quantityAccepted"));
    o["quantityRejected"] = lenientNumber(at(j, "quantityRejected"));
    o["unit"] = lenientText(at(j, "unit"));
    o["condition"] = lenientText(at(j, "condition"));
    return o;
}

// Reads a return with its lines. An exception from readReturnItem is not caught here, so a single
// line that is no object fails the whole return.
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
    o["requestedAt"] = lenientText(absent(j, "requestedAt") ? at(j, "createdAt") : at(j, "requestedAt"));
    o["updatedAt"] = lenientText(at(j, "updatedAt"));
    // A missing or wrongly typed "items" gives an empty list rather than null, so callers can loop
    // over it without a test.
    Json items = Json::array();
    if (at(j, "items").is_array())
        for (const Json &i : at(j, "items"))
            items.push_back(readReturnItem(i));
    o["items"] = items;
    // Null photos are dropped and the others turned into text, so the list holds strings only.
    Json photos = Json::array();
    if (at(j, "evidencePhotos").is_array())
        for (const Json &p : at(j, "evidencePhotos"))
            if (!p.is_null())
                photos.push_back(json::ss(json::textForm(p)));
    o["evidencePhotos"] = photos;
    for (const char *key : {"notes", "pickupPreferredAt", "pickupContactName", "pickupContactPhone"})
        o[key] = lenientText(at(j, key));
    o["metadata"] = objectOrNull(j, "metadata");
    return o;
}

namespace {
// The transfer family's stop-at-error reader.
struct StopRead
{
    // Both members are references: a StopRead must not outlive the JSON it reads or the record it
    // fills. Values go straight into `to`, which is why the keys read before a failure survive it.
    const Json &from;
    Json &to;
    void id(const char *key) { to[key] = lenientText(at(from, key)); }
    void whole(const char *key)
    {
        // Null passes and is stored as null. A number with a decimal point is refused even when
        // its fraction is zero, since 5.0 parses as a floating value, and so is the text "5".
        const Json &v = at(from, key);
        if (!v.is_null() && !v.is_number_integer() && !v.is_number_unsigned())
            throw JsonTypeError(std::string("\"") + key + "\" is not a whole number");
        to[key] = v;
    }
    void text(const char *key, const Json &v)
    {
        // The value is handed in ready-made so that `name` can pass the result of nestedOr through
        // the same kind test.
        if (!v.is_null() && !v.is_string())
            throw JsonTypeError(std::string("\"") + key + "\" is not a text");
        to[key] = v;
    }
    void text(const char *key) { text(key, at(from, key)); }
    void decimal(const char *key) { to[key] = lenientNumber(at(from, key)); }
    void name(const char *key, const char *object, const char *inner, const char *flat) { text(key, nestedOr(from, object, inner, flat)); }
};

// A transfer-family record: every key null, then `read` in order; a value of the wrong kind ends the reading
// there (logged as "Error parsing <what>: …") with the rest left null.
template <class Read>
Json readStopping(const Json &j, std::initializer_list<const char *> keys, const char *what, Read read)
{
    // All keys are set to null first, so a record cut short still has its full shape. `keys` must
    // therefore name each key that `read` may fill.
    Json o = Json::object();
    for (const char *key : keys)
        o[key] = nullptr;
    // A value that is no object gives the all-null record without a log line.
    if (!j.is_object())
        return o;
    StopRead r{j, o};
    try {
        // The order of calls inside `read` decides what is lost. If a transfer line has
        // "productId" as the text "12", "id" and "transferId" stay filled while the names,
        // quantity and prices after it remain null.
        read(r);
    } catch (const std::exception &e) {
        qInfo().noquote() << QStringLiteral("Error parsing ") + QLatin1String(what) + QStringLiteral(": ") +
                                 QString::fromUtf8(e.what());
    }
    return o;
}

// Reads one transfer line through readStopping, so a value of the wrong kind shortens this line
// but does not reach the transfer that holds it.
Json readTransferItem(const Json &j)
{
    const auto read = [&j](StopRead &r) {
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
        r.to["metadata"] = objectOrNull(j, "metadata");
    };
    return readStopping(j,
                        {"id", "transferId", "productId", "productName", "variantId", "variantName", "batchId",
                         "batchNumber", "quantity", "unit", "unitPrice", "totalPrice", "metadata"},
                        "TransferItem", read);
}
} // namespace

// Reads a transfer in a fixed key order. The lines come near the end, so a wrong kind in an
// earlier key such as "status" also leaves "items" null.
Json readTransfer(const Json &j)
{
    const auto read = [&j](StopRead &r) {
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
        for (const char *key : {"notes", "requestedAt", "approvedAt", "transferredAt", "cancelledAt", "cancelReason"})
            r.text(key);
        // A bad line is dealt with inside readTransferItem. Only an "items" value that is no list
        // ends the transfer here, and then "metadata" stays null too.
        strictList(j, r.to, "items", readTransferItem);
        r.to["metadata"] = objectOrNull(j, "metadata");
    };
    return readStopping(j,
                        {"id", "transferNumber", "storeId", "senderPartnerId", "senderPartnerName",
                         "recipientPartnerId", "recipientPartnerName", "status", "pricingMode", "totalAmount", "notes",
                         "requestedAt", "approvedAt", "transferredAt", "cancelledAt", "cancelReason", "items",
                         "metadata"},
                        "Transfer", read);
}

// Strict read of the crate deposit rules; a value of the wrong kind throws to the caller instead
// of giving a partly filled policy.
Json readCratePolicy(const Json &j)
{
    requireObjectOr(j);
    Json o = Json::object();
    strictMoney(j, o, "depositAmount");
    strictInt(j, o, "agingDays");
    strictMoney(j, o, "damagePenalty");
    strictInt(j, o, "autoChargeAfter");
    strictText(j, o, "returnPolicy");
    // "updatedAt" goes into a throwaway object: its value is not passed on, but a wrong kind still
    // fails the record.
    Json ignored = Json::object();
    strictText(j, ignored, "updatedAt");
    return o;
}

// Strict read of one crate movement, used alone and for each row of a ledger's "transactions".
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

// Strict read of one partner's crate balance. The counts are taken as sent and not recomputed from
// the transactions.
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
    // An exception from one movement passes through strictList, so one malformed row fails the
    // whole ledger.
    strictList(j, o, "transactions", readCrateTransaction);
    return o;
}

// Strict read of the overdue summary and its partner rows. The totals come from the answer and are
// not summed from the rows, so the two may differ.
Json readCrateAging(const Json &j)
{
    requireObjectOr(j);
    Json o = Json::object();
    strictInt(j, o, "totalOverduePartners");
    strictInt(j, o, "totalOverdueCrates");
    strictMoney(j, o, "totalOverdueAmount");
    strictInt(j, o, "autoChargeEligibleCount");
    strictList(j, o, "partners", [](const Json &p) {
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
        return r;
    });
    return o;
}

// Strict read of a milk batch, except for the production and expiry dates, which go through the
// lenient text reader.
Json readMilkBatch(const Json &j)
{
    requireObjectOr(j);
    Json o = Json::object();
    strictInt(j, o, "id");
    strictInt(j, o, "productId");
    // The name may sit in the nested record or in the flat key, so its kind is tested here by
    // hand; null is allowed, anything else but a text throws.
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
    // The two stamps are read only for their kind and then dropped. The allocation rows below
    // share this object for their own "createdAt", so it must stay alive until strictList returns.
    Json ignored = Json::object();
    strictText(j, ignored, "createdAt");
    strictText(j, ignored, "updatedAt");
    strictList(j, o, "allocations", [&ignored](const Json &a) {
        requireObjectOr(a);
        Json r = Json::object();
        strictText(a, r, "id");
        strictText(a, r, "dispatchId");
        strictMoney(a, r, "allocatedQuantity");
        strictText(a, r, "status");
        strictText(a, ignored, "createdAt");
        return r;
    });
    return o;
}

// Reads a near-expiry batch without testing that `j` is an object. "id" serves as the batch id
// only when "batchId" is absent.
Json readNearExpiry(const Json &j)
{
    Json o = Json::object();
    o["batchId"] = lenientInt(absent(j, "batchId") ? at(j, "id") : at(j, "batchId"));
    o["batchNumber"] = lenientText(at(j, "batchNumber"));
    o["productId"] = lenientInt(at(j, "productId"));
    o["productName"] = lenientText(flatOrNested(j, "productName", "product", "name"));
    o["variantId"] = lenientInt(at(j, "variantId"));
    o["variantName"] = lenientText(flatOrNested(j, "variantName", "variant", "name"));
    o["availableQuantity"] = lenientNumber(at(j, "availableQuantity"));
    // "LITER" fills in only for an absent unit; a unit that is present is kept as sent.
    o["unit"] = absent(j, "unit") ? Json("LITER") : lenientText(at(j, "unit"));
    o["expiryAt"] = lenientText(at(j, "expiryAt"));
    o["expiryDate"] = lenientText(at(j, "expiryDate"));
    o["hoursUntilExpiry"] = lenientNumber(at(j, "hoursUntilExpiry"));
    return o;
}

// Reads one wastage record leniently; "createdAt" stands in when "processedAt" is absent.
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
    o["metadata"] = objectOrNull(j, "metadata");
    return o;
}

// ---- requests -----------------------------------------------------------------------------------

Built returnsQuery(const QString &storeId, bool factory, std::optional<qint64> partnerId, const QString &tab,
                   const QString &status, const QString &reason, const QString &startDate, const QString &endDate)
{
    // The store is checked before the partner, so when both are missing the store message is the
    // one shown.
    if (storeId.isEmpty())
        return {Json(), localText("mst_store_id_not_found")};
    if (!factory && !partnerId)
        return {Json(), localText("mst_partner_id_not_found")};
    Json q = Json::object();
    q["storeId"] = json::ss(storeId);
    if (!factory)
        q["partnerId"] = *partnerId;
    // Only one of the two filters counts: the factory side uses `tab` and ignores `status`, the
    // partner side the reverse. An empty value or "ALL" sends no "status" key.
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

// Builds the body of a new return. The partner comes from the form on the factory side and from
// the user's own access otherwise, so a partner user cannot file for another partner.
Built returnRequestBody(const Json &given, const QString &storeId, bool factory, std::optional<qint64> accessPartner)
{
    if (storeId.isEmpty())
        return {Json(), localText("mst_store_id_not_found")};
    qint64 partner = 0;
    if (factory) {
        const Json &p = at(given, "partnerId");
        if (p.is_null())
            return {Json(), localText("mst_select_partner_for_return")};
        // The form may hold the id as a number or as text: " 42 " is trimmed and becomes 42, while
        // "4x" is refused as an invalid partner.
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
    // The form's "partnerId" is skipped while copying; the resolved integer written after the loop
    // is the only one sent.
    if (given.is_object())
        for (auto it = given.begin(); it != given.end(); ++it)
            if (it.key() != "partnerId")
                body[it.key()] = it.value();
    body["partnerId"] = partner;
    return {body, {}};
}

// Checks one typed quantity. A blank field is no error, because qcItems counts it as 0.
QString qcFieldError(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Plain digits with one point, 0 or more: no exponent, hexadecimal or "inf" read as a figure.
    return numberrules::error(t, QString(), numberrules::named(QStringLiteral("amountOrZero"))).isEmpty() ? QString()
                                                                                                   : QStringLiteral("Invalid");
}

// Pairs the typed fields with the return's lines by position and stops at the first bad line, so
// the result is either all lines or none. A return without a list of lines gives an empty list and
// no error.
Built qcItems(const Json &ret, const QStringList &accepted, const QStringList &rejected)
{
    Json items = Json::array();
    const Json &lines = at(ret, "items");
    if (!lines.is_array())
        return {items, {}};
    for (size_t i = 0; i < lines.size(); ++i) {
        // Either list may be shorter than the lines; a missing field reads as blank and so as 0.
        const QString acc = qsizetype(i) < accepted.size() ? accepted[qsizetype(i)] : QString();
        const QString rej = qsizetype(i) < rejected.size() ? rejected[qsizetype(i)] : QString();
        if (!qcFieldError(acc).isEmpty() || !qcFieldError(rej).isEmpty())
            return {Json(), localText("mst_item_invalid_qty").arg(i + 1)};
        const double requested = numberOf(at(lines[i], "quantityRequested"));
        const double a = acc.trimmed().isEmpty() ? 0 : acc.trimmed().toDouble();
        const double r = rej.trimmed().isEmpty() ? 0 : rej.trimmed().toDouble();
        // Accepted and rejected together may stay below the requested quantity but not pass it: of
        // 10 requested, 7 and 2 go through, while 7 and 4 make 11 and are refused.
        if (a + r > requested)
            return {Json(), localText("mst_item_qc_over").arg(i + 1)};
        // The id is what ties the decision to its line in the request, so a line without one stops
        // the whole check.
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

// Gives one key set per request to send, so the size of the result is the number of requests. One
// empty object means a single request without a partner filter; an empty vector means no request
// at all.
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
    // Any direction other than "SENT" or "RECEIVED" asks for both sides in two requests, whose
    // lists mergeTransferRows can join.
    if (direction == QLatin1String("SENT"))
        return {sent};
    if (direction == QLatin1String("RECEIVED"))
        return {received};
    return {sent, received};
}

// Joins several lists into one. The first row with an id wins, so the order of `lists` decides
// which copy of a repeated transfer is kept.
std::vector<Json> mergeTransferRows(const std::vector<std::vector<Json>> &lists)
{
    std::vector<Json> out;
    QSet<QString> seen;
    for (const std::vector<Json> &rows : lists)
        for (const Json &r : rows) {
            const QString id = textOf(at(r, "id"));
            // Rows without an id cannot be compared and are all kept, even when several lack one.
            if (!id.isEmpty() && seen.contains(id))
                continue;
            seen.insert(id);
            out.push_back(r);
        }
    // Newest request first, as the server orders one list; undated rows last.
    std::stable_sort(out.begin(), out.end(), [](const Json &a, const Json &b) {
        const QString x = textOf(at(a, "requestedAt")), y = textOf(at(b, "requestedAt"));
        // When just one of the two has a stamp, that one sorts first; this test keeps the empty
        // text out of the comparison below.
        if (x.isEmpty() != y.isEmpty())
            return y.isEmpty();
        // The stamps are compared as text, which follows time only while they share one layout and
        // zone.
        return x > y;
    });
    return out;
}

// Filters rows already loaded and keeps their order; a blank query returns them all.
std::vector<Json> searchTransfers(const std::vector<Json> &rows, const QString &query)
{
    const QString q = query.trimmed();
    if (q.isEmpty())
        return rows;
    std::vector<Json> out;
    for (const Json &r : rows) {
        // The id is searched only when the transfer number is not a text, so a row with a number
        // is not found by its id.
        const QString number = at(r, "transferNumber").is_string() ? textOf(at(r, "transferNumber"))
                                                                     : textOf(at(r, "id"));
        for (const QString &field : {number, textOf(at(r, "senderPartnerName")), textOf(at(r, "recipientPartnerName"))})
            if (!at(r, "id").is_null() && field.contains(q, Qt::CaseInsensitive)) {
                // A row without an id never matches. The break after this keeps a row from being
                // added twice when, say, both partner names hold the text.
                out.push_back(r);
                break;
            }
    }
    return out;
}

// Picks the batches a transfer line can draw from and orders them oldest first, so that older milk
// is offered first.
Json transferBatches(const Json &batches, qint64 productId, std::optional<qint64> variantId, const QDateTime &now)
{
    std::vector<Json> kept;
    if (batches.is_array())
        for (const Json &b : batches) {
            if (numberOf(at(b, "availableQuantity")) <= 0)
                continue;
            // A missing or unreadable expiry does not exclude a batch; only a valid moment before
            // `now` does.
            const QDateTime expiry = parseStamp(textOf(at(b, "expiryDate")));
            if (expiry.isValid() && expiry < now)
                continue;
            if (intOf(at(b, "productId")) != productId)
                continue;
            // Once a variant is chosen, a batch without a variant id is left out as well. With no
            // variant chosen, batches of every variant of the product stay in.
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

// Sums the day sheet's stock by product. A sheet without the list gives an empty map, which
// stockShortfall reads as nothing held.
QMap<qint64, double> closingStock(const Json &sheet)
{
    QMap<qint64, double> out;
    const Json &rows = at(sheet, "closingStock");
    if (!rows.is_array())
        return out;
    for (const Json &r : rows) {
        if (!r.is_object())
            continue;
        const auto id = intOf(at(r, "productId"));
        // A product may have several rows, so they are added up: 12.5 and 3 for the same id give
        // 15.5.
        if (id)
            out[*id] += numberOf(at(r, "totalStock"));
    }
    return out;
}

// Adds up what the lines ask for by product before comparing. Two lines of 6 and 5 litres each fit
// a stock of 10, but together they make 11 and are reported.
std::optional<StockShort> stockShortfall(const QMap<qint64, double> &stock, const Json &items)
{
    if (!items.is_array())
        return std::nullopt;
    QMap<qint64, StockShort> wanted;
    // QMap walks its keys by size, so this list remembers the order of the lines; the product
    // reported is the first short one as entered.
    QList<qint64> order;
    for (const Json &i : items) {
        if (!i.is_object())
            continue;
        const auto id = intOf(at(i, "productId"));
        if (!id)
            continue;
        const double q = numberOf(at(i, "quantity"));
        const Json &unit = at(i, "unit");
        const QString unitText = unit.is_string() ? json::qs(unit.get<std::string>()) : QString();
        if (!wanted.contains(*id)) {
            order << *id;
            const Json &name = at(i, "productName");
            // Name and stock are taken once, from the product's first line. A negative stock is
            // raised to 0, and a product missing from the map also holds 0.
            wanted[*id] = StockShort{*id, name.is_string() ? json::qs(name.get<std::string>()) : QString(), std::max(0.0, stock.value(*id)), 0};
        }
        // When litres gives no result for the unit, the typed quantity counts as it stands, so the
        // line is not lost from the total.
        wanted[*id].wanted += milk::quantity::litres(q, unitText, milk::quantity::packNameOf(i)).value_or(q);
    }
    for (const qint64 id : order)
        if (wanted[id].wanted > wanted[id].held + 1e-9)
            return wanted[id];
    return std::nullopt;
}

// Works out how a transfer's total sits against the recipient's credit. With a limit of 1000 and
// 850 used, 150 is available: a total of 300 exceeds it by 150, while a total of 100 fits but
// raises the warning, as 150 is under a fifth of the limit.
QVariantMap creditBlock(const QVariant &creditLimit, double used, double total, const QString &mode, bool recipientChosen)
{
    bool hasLimit = false;
    // `hasLimit` turns true only when the value reads as a number, which keeps a real limit of 0
    // apart from no limit at all.
    const double limit = creditLimit.isValid() && !creditLimit.isNull() ? creditLimit.toString().toDouble(&hasLimit) : 0;
    const double available = recipientChosen && hasLimit ? limit - used : 0;
    // Mode "FREE" never exceeds. In other modes, a recipient without a limit has 0 available, so
    // any total above 0 does.
    const bool exceeds = mode != QLatin1String("FREE") && total > available;
    const bool warning = !exceeds && hasLimit && available < 0.2 * limit;
    return {{QStringLiteral("show"), recipientChosen && hasLimit},
            {QStringLiteral("limit"), hasLimit ? limit : 0.0},
            {QStringLiteral("available"), available},
            {QStringLiteral("exceeds"), exceeds},
            {QStringLiteral("warning"), warning},
            {QStringLiteral("over"), exceeds ? total - available : 0.0}};
}

// Reads an object of partner id to crate count, where JSON forces the ids to be text.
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
        // A value that cannot be used still gets an entry, with 0: 3 and "4" give 3 and 4, while
        // null, 2.5 and "x" give 0. Only a bad key drops the entry.
        int n = 0;
        if (v.is_number_integer() || v.is_number_unsigned())
            n = v.get<int>();
        else if (!v.is_null() && !v.is_number_float())
            n = json::textForm(v).trimmed().toInt();
        out.insert(id, n);
    }
    return out;
}

// Follows the same value rules as pendingMap, for a single key.
int inventoryCount(const Json &data, const char *key)
{
    const Json &v = at(data, key);
    if (v.is_number_integer() || v.is_number_unsigned())
        return v.get<int>();
    if (v.is_null() || v.is_number_float())
        return 0;
    return json::textForm(v).trimmed().toInt();
}

// Stays empty until the access level has loaded and is not blank, so neither face shows too early.
// Case and outer spaces are ignored, and any level other than the two factory ones is "partner".
QString crateHubFace(const QString &accessLevel, bool loaded)
{
    if (!loaded || accessLevel.trimmed().isEmpty())
        return {};
    const QString level = accessLevel.trimmed().toUpper();
    return level == QLatin1String("FACTORY_OWNER") || level == QLatin1String("ADMIN") ? QStringLiteral("owner")
                                                                                      : QStringLiteral("partner");
}

Built crateTransactionBody(std::optional<qint64> partnerId, const QString &type, const QString &quantity,
                           const QString &reason, const QString &referenceId, const QString &date)
{
    // The checks run partner, type, quantity, reason, and the first that fails gives the message.
    if (!partnerId)
        return {Json(), localText("mst_please_select_a_partner")};
    if (type.isEmpty())
        return {Json(), localText("mst_please_select_transaction_type")};
    bool ok = false;
    // Only whole numbers of at least 1 pass; "2.5" does not parse as an integer and gets the same
    // message as "0".
    const qint64 n = quantity.trimmed().toLongLong(&ok);
    if (!ok || n < 1)
        return {Json(), localText("mst_quantity_must_be_greater_than_0")};
    const bool needsReason = type == QLatin1String("DAMAGE") || type == QLatin1String("LOSS") || type == QLatin1String("ADJUSTMENT");
    if (needsReason && reason.isEmpty())
        return {Json(), localText("mst_reason_required_for_type")};
    Json body = Json::object();
    body["partnerId"] = *partnerId;
    body["transactionType"] = json::ss(type);
    body["quantity"] = n;
    // A reason typed for a type that needs none is not sent: the key stays in the body with null.
    body["reason"] = needsReason && !reason.isEmpty() ? Json(json::ss(reason)) : Json();
    body["referenceId"] = referenceId.isEmpty() ? Json() : Json(json::ss(referenceId));
    body["batchId"] = nullptr;
    body["transactionDate"] = json::ss(date);
    return {body, {}};
}

// Text that does not parse counts as not expired, and so does a moment equal to `now`;
// transferBatches applies the same test.
bool isExpired(const QString &expiry, const QDateTime &now)
{
    const QDateTime t = parseStamp(expiry);
    return t.isValid() && t < now;
}

// Text that does not parse is not reported as expiring.
bool isExpiringSoon(const QString &expiry, const QDateTime &now)
{
    const QDateTime t = parseStamp(expiry);
    if (!t.isValid())
        return false;
    // Part days are cut off, so the window reaches to just under three full days: 2 days 23 hours
    // gives 2 and counts, exactly 3 days does not.
    const qint64 days = now.msecsTo(t) / (24LL * 3600 * 1000); // toward zero
    return days >= 0 && days <= 2;
}

} // namespace milk
