/*
 * Turns the server's table list reply into records and back, and works out what a table shows: its
 * running total, its label and the time it has been occupied. BulkTableResponse::fromJson hands
 * every entry of "data" to BulkTables::fromJson, which in turn builds the merge group, the last
 * order and the pending tickets. An error raised while reading one table leaves through the whole
 * chain, so the caller gets no partial list. The display methods work from the parsed fields and
 * change nothing.
 */
#include "orders/BulkTableResponse.h"
#include "i18n/LocalString.h"

#include "orders/OrderModel.h"

namespace {

// An unset value is written as JSON null, so the key stays present in the output.
Json textOrNull(const std::optional<QString> &t) { return t ? Json(json::ss(*t)) : Json(nullptr); }
Json intOrNull(const std::optional<qint64> &v) { return v ? Json(*v) : Json(nullptr); }

// The value's text form read as a real number, else as an integer, else 0.
double chargeNumber(const Json &obj, const char *key)
{
    // A missing key leaves the text empty, which fails both reads and ends as 0.
    auto it = obj.find(key);
    const QString text = it == obj.end() ? QString() : json::textForm(*it);
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (ok)
        return d;
    const qint64 i = text.toLongLong(&ok);
    return ok ? double(i) : 0.0;
}

// An integer unchanged; any other value's text read as an integer; none when that fails.
std::optional<qint64> looseInt(const Json &obj, const char *key)
{
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return std::nullopt;
    // A JSON integer is taken directly. Other values go through their text, so "12" gives 12 while
    // "abc" gives none rather than 0.
    if (it->is_number_integer())
        return it->get<qint64>();
    bool ok = false;
    const qint64 v = json::textForm(*it).toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

} // namespace

MergeGroup MergeGroup::fromJson(const Json &json)
{
    json::requireObject(json, "merge group");
    MergeGroup g;
    // An id of another JSON type is accepted and kept as text; a missing or null one stays unset.
    if (auto it = json.find("id"); it != json.end() && !it->is_null())
        g.id = json::textForm(*it);
    g.mainTableId = looseInt(json, "mainTableId");
    if (const Json *ids = json::optArray(json, "mergedTableIds")) {
        for (const Json &e : *ids) {
            // toLongLong gives 0 for text that is no integer, and the check for v > 0 then drops
            // it along with zero and negative ids. For example [5, "7", "x", -1] yields 5 and 7.
            qint64 v = 0;
            if (e.is_number_integer())
                v = e.get<qint64>();
            else
                v = json::textForm(e).toLongLong();
            if (v > 0)
                g.mergedTableIds.append(v);
        }
    }
    // These fallbacks match the member initialisers, so a group without the flags reads as active
    // and not as the main table.
    g.isMainTable = json::optBool(json, "isMainTable").value_or(false);
    g.isActive = json::optBool(json, "isActive").value_or(true);
    g.lastOrderId = looseInt(json, "lastOrderId");
    return g;
}

Json MergeGroup::toJson() const
{
    Json j = Json::object();
    j["id"] = textOrNull(id);
    j["mainTableId"] = intOrNull(mainTableId);
    Json ids = Json::array();
    for (qint64 v : mergedTableIds)
        ids.push_back(v);
    j["mergedTableIds"] = ids;
    j["isMainTable"] = isMainTable;
    j["isActive"] = isActive;
    j["lastOrderId"] = intOrNull(lastOrderId);
    return j;
}

BulkTables BulkTables::fromJson(const Json &json)
{
    json::requireObject(json, "table");
    BulkTables t;
    t.id = json::optInt(json, "id");
    t.tableNo = json::optInt(json, "tableNo");
    t.tableStatus = json::reqString(json, "tableStatus");
    t.tableName = json::optString(json, "tableName");
    t.reservedOn = json::optString(json, "reservedOn");
    t.tableCharges = chargeNumber(json, "tableCharges");
    t.tableChargesType = json::optString(json, "tableChargesType");
    {
        // A missing or null rate is replaced by the text "null", which does not parse as a number,
        // so it takes the same path to 0.0 as any unreadable rate.
        auto it = json.find("tableChargesTaxRate");
        bool ok = false;
        const double rate = (it == json.end() || it->is_null() ? QStringLiteral("null") : json::textForm(*it)).toDouble(&ok);
        t.tableChargesTaxRate = ok ? rate : 0.0;
    }
    t.tableType = json::optString(json, "tableType");
    t.tableCapacity = json::optInt(json, "tableCapacity");
    t.tableQrLink = json::optString(json, "tableQrLink");
    t.createdAt = json::optString(json, "createdAt");
    t.updatedAt = json::optString(json, "updatedAt");
    t.lastOrderId = json::optInt(json, "lastOrderId");
    t.tableCategoryId = json::optString(json, "tableCategoryId");
    // The header only forward-declares OrderModel, so the order is held by pointer and built here,
    // where the full type is included. Copies of the table share this one read-only order.
    if (auto it = json.find("lastOrder"); it != json.end() && !it->is_null())
        t.lastOrder = std::make_shared<const OrderModel>(OrderModel::fromJson(*it));
    t.assignedStaffName = json::optString(json, "assignedStaffName");
    t.assignedStaffId = json::optInt(json, "assignedStaffId");
    // A "pendingKots" that is not a list is passed over without an error. KOT::fromJson catches
    // its own read errors, so a damaged ticket is still appended with the fields read before the
    // failure.
    if (auto it = json.find("pendingKots"); it != json.end() && it->is_array())
        for (const Json &k : *it)
            t.pendingKots.append(KOT::fromJson(k));
    if (const Json *g = json::optObject(json, "mergeGroup"))
        t.mergeGroup = MergeGroup::fromJson(*g);
    // toJson does not write this copy, so keys without a member can be found here but not in the
    // written object.
    t.raw = json;
    return t;
}

Json BulkTables::toJson() const
{
    Json j = Json::object();
    j["id"] = intOrNull(id);
    j["tableNo"] = intOrNull(tableNo);
    j["tableStatus"] = json::ss(tableStatus);
    j["tableName"] = textOrNull(tableName);
    j["reservedOn"] = textOrNull(reservedOn);
    j["tableCharges"] = tableCharges;
    j["tableChargesType"] = textOrNull(tableChargesType);
    j["tableChargesTaxRate"] = tableChargesTaxRate;
    j["tableType"] = textOrNull(tableType);
    j["tableCapacity"] = intOrNull(tableCapacity);
    j["tableQrLink"] = textOrNull(tableQrLink);
    j["createdAt"] = textOrNull(createdAt);
    j["updatedAt"] = textOrNull(updatedAt);
    j["lastOrderId"] = intOrNull(lastOrderId);
    j["tableCategoryId"] = textOrNull(tableCategoryId);
    j["assignedStaffName"] = textOrNull(assignedStaffName);
    j["assignedStaffId"] = intOrNull(assignedStaffId);
    // Each ticket's lines travel as one JSON text (KOT::toJson), as the server sends them.
    Json kots = Json::array();
    for (const KOT &k : pendingKots)
        kots.push_back(k.toJson());
    j["pendingKots"] = kots;
    // Unlike the optional fields above, which become null, "lastOrder" and "mergeGroup" are left
    // out when unset. fromJson reads a missing key as unset, so the state survives a round trip.
    if (lastOrder)
        j["lastOrder"] = lastOrder->toJson();
    if (mergeGroup)
        j["mergeGroup"] = mergeGroup->toJson();
    return j;
}

double BulkTables::grandTotal() const
{
    double sum = 0;
    // kotItems is unset when reading a ticket stopped early; such a ticket adds 0. Two tickets
    // worth 120 and 80 give 200.
    for (const KOT &k : pendingKots)
        sum += KotItem::calculateTotalAmount(k.kotItems.value_or(QList<KotItem>{}));
    return sum;
}

QString BulkTables::tableText() const
{
    if (tableName && !tableName->isEmpty())
        return *tableName;
    return tableNo ? QString::number(*tableNo) : QString();
}

std::optional<QString> BulkTables::timeSpent(const QDateTime &now) const
{
    if (!reservedOn)
        return std::nullopt;
    // The form with milliseconds is tried first, then the plain ISO form; a text that fits neither
    // gives no duration.
    QDateTime start = QDateTime::fromString(*reservedOn, Qt::ISODateWithMs);
    if (!start.isValid())
        start = QDateTime::fromString(*reservedOn, Qt::ISODate);
    if (!start.isValid())
        return std::nullopt;
    // A start later than now, as when two clocks disagree, is held at 0 instead of giving a
    // negative time.
    const qint64 s = std::max<qint64>(0, start.toLocalTime().secsTo(now.toLocalTime()));
    // These are whole totals, not remainders, so the branches below apply % to get the smaller
    // unit. For 3725 seconds m is 62 and h is 1, which shows 1 hour and 62 % 60 = 2 minutes. For
    // 90000 seconds d is 1 and h is 25, which shows 1 day and 1 hour. The checks must run from the
    // smallest unit up, because each relies on the earlier ones having failed.
    const qint64 m = s / 60, h = s / 3600, d = s / 86400;
    // Each unit's short form in the session's language ("1m 1s", "1 मि. 1 से.").
    const LocalString &ls = LocalString::instance();
    const auto unit = [&ls](const char *key, qint64 n) { return ls.trFill(QString::fromLatin1(key), QString::number(n)); };
    if (s < 60)
        return unit("tspent_s", s);
    if (m <= 59)
        return unit("tspent_m", m) + QLatin1Char(' ') + unit("tspent_s", s % 60);
    if (h <= 23)
        return unit("tspent_h", h) + QLatin1Char(' ') + unit("tspent_m", m % 60);
    return unit("tspent_d", d) + QLatin1Char(' ') + unit("tspent_h", h % 24);
}

BulkTableResponse BulkTableResponse::fromJson(const Json &json)
{
    json::requireObject(json, "table list");
    BulkTableResponse r;
    const Json *list = json::optArray(json, "data");
    // optArray gives a null pointer when there is no list, so the missing case is raised here. An
    // empty list passes and gives a reply with no tables.
    if (!list)
        throw JsonTypeError("\"data\": required value is missing");
    for (const Json &item : *list)
        r.data.append(BulkTables::fromJson(item));
    r.status = json::reqBool(json, "status");
    r.message = json::reqString(json, "message");
    return r;
}
