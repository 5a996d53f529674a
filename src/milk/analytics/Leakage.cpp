/*
 * Reads the server's leakage answers into records of known fields, writes such records back to
 * JSON, checks the form for a new event, and runs the controller that loads and shows it all. A
 * load sends its arguments through the repository, turns the payload into a record with one of the
 * readers, and stores it if no later load of the same group has started. The groups keep a latest
 * number and a count of running requests, so a late answer cannot replace a newer one and the
 * loading flag lasts until the last request ends. The report load and the report generation share
 * one flag and one error text.
 */
#include "milk/analytics/Leakage.h"
#include "ui/NumberRules.h"

#include "core/Detached.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/CreateOnce.h"
#include "i18n/LocalString.h"
#include "milk/core/BarHeights.h"
#include "milk/core/LatestRequest.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/RecordRules.h"
#include "milk/core/UserAccess.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace milk::leakage {

namespace r = milk::rules;

namespace {
QString anyText(const Json &in, const char *key, const QString &fallback)
{
    // The fallback is used when valueOf finds nothing under the key; a value of another kind is
    // turned into text and not refused.
    const Json *v = r::valueOf(in, key);
    return v ? json::textForm(*v) : fallback;
}

Json trendPoint(const Json &in)
{
    Json o = Json::object();
    r::text(o, in, "date");
    r::real(o, in, "value");
    r::real(o, in, "movingAverage");
    r::flag(o, in, "isAnomaly");
    return o;
}

Json alert(const Json &in)
{
    Json o = Json::object();
    for (const char *k : {"id", "type", "priority", "title", "description", "entityType", "entityId", "entityName"})
        r::text(o, in, k);
    // These fields go through the same readers but into an object that is dropped, so any check
    // the readers make still covers them while the record never carries them.
    Json unused = Json::object();
    r::flag(unused, in, "acknowledged");
    r::flag(unused, in, "resolved");
    for (const char *k : {"acknowledgedAt", "resolvedAt", "createdAt"})
        r::text(unused, in, k);
    return o;
}

Json riskFactorTop(const Json &in)
{
    Json o = Json::object();
    for (const char *k : {"type", "entityId", "entityName"})
        r::text(o, in, k);
    r::real(o, in, "leakageValue");
    r::real(o, in, "leakageRate");
    r::integer(o, in, "incidentCount");
    return o;
}

Json entity(const Json &in)
{
    Json o = Json::object();
    r::text(o, in, "entityId");
    r::text(o, in, "entityName");
    r::real(o, in, "leakageValue");
    r::real(o, in, "leakageRate");
    r::integer(o, in, "incidentCount");
    // The statistics are copied under their own key without a field list, so what they hold is up
    // to the server.
    r::objectCopy(o, in, "statistics");
    return o;
}
} // namespace

Json readSummary(const Json &json)
{
    Json o = Json::object();
    // The five figures go through the lenient reader, unlike the analytics records further down,
    // which use r::real.
    for (const char *k : {"totalDispatched", "totalDelivered", "totalReturned", "totalLeakage", "leakagePercentage"})
        r::lenientReal(o, json, k);
    return o;
}

Json readRouteRow(const Json &json)
{
    Json o = Json::object();
    // The parameter named `json` does not hide the namespace: a name before `::` is looked up
    // among namespaces and types only. The name read here is also the key by which loadReport
    // gives the rows to the list model.
    o["routeName"] = json::ss(anyText(json, "routeName", QStringLiteral("-")));
    for (const char *k : {"dispatched", "delivered", "returned", "leakage", "leakagePercentage"})
        r::lenientReal(o, json, k);
    return o;
}

Json readPartnerRow(const Json &json)
{
    Json o = Json::object();
    o["partnerName"] = json::ss(anyText(json, "partnerName", QStringLiteral("-")));
    o["partnerType"] = json::ss(anyText(json, "partnerType", QString()));
    r::lenientReal(o, json, "leakage");
    r::lenientReal(o, json, "leakagePercentage");
    return o;
}

// Builds the whole report record, so that its three keys are present even when the payload lacks
// them: the summary falls back to one read from an empty map, and the two lists to []. loadReport
// relies on that when it takes the keys out of the const result.
Json readReport(const Json &payload)
{
    json::requireObject(payload, "leakage report");
    const Json *summary = r::valueOf(payload, "summary");
    Json out{{"summary", readSummary(summary && summary->is_object() ? *summary : Json::object())}};
    const auto rows = [&](const char *key, Json (*read)(const Json &)) {
        Json list = Json::array();
        if (const Json *v = r::valueOf(payload, key)) {
            // A missing list is accepted and stays empty, but a value of another kind under the
            // key goes to wrongKind. Inside a real list, elements that are not maps are skipped:
            // [{...}, 5] gives one row.
            if (!v->is_array())
                r::wrongKind(key, "a list", *v);
            for (const Json &e : *v)
                if (e.is_object())
                    list.push_back(read(e));
        }
        out[key] = std::move(list);
    };
    rows("byRoute", readRouteRow);
    rows("byPartner", readPartnerRow);
    return out;
}

Json readEvent(const Json &json)
{
    Json o = Json::object();
    for (const char *k : {"id", "eventType", "severity"})
        r::text(o, json, k);
    // The kinds of the ids are mixed here: product, batch, partner and driver ids are whole
    // numbers, while dispatch, delivery and route ids are texts. eventBody sends them in the same
    // kinds, so the two must change together.
    r::real(o, json, "quantity");
    r::real(o, json, "value");
    for (const char *k : {"description", "rootCause"})
        r::text(o, json, k);
    r::integer(o, json, "productId");
    r::integer(o, json, "batchId");
    r::text(o, json, "dispatchId");
    r::text(o, json, "deliveryId");
    r::integer(o, json, "partnerId");
    r::text(o, json, "partnerName");
    r::text(o, json, "routeId");
    r::text(o, json, "routeName");
    r::integer(o, json, "driverId");
    for (const char *k : {"driverName", "status", "reportedBy", "reportedAt", "investigationNotes", "photoUrl"})
        r::text(o, json, k);
    r::objectCopy(o, json, "metadata");
    r::text(o, json, "createdAt");
    // Read and then dropped, as in `alert`: a caller will not find these five keys in the event.
    Json unused = Json::object();
    for (const char *k : {"productName", "batchNumber", "investigatedBy", "resolvedAt", "updatedAt"})
        r::text(unused, json, k);
    return o;
}

Json readEvents(const Json &payload)
{
    const Json *list = nullptr;
    // The events may come as a bare list or as a map holding the list under "data"; the bare list
    // is tried first. Both forms are read through the pointer, without copying the payload.
    if (payload.is_array())
        list = &payload;
    else if (const Json *inner = r::valueOf(payload, "data"); inner && inner->is_array())
        list = inner;
    if (!list)
        throw JsonTypeError("the leakage events are not a list");
    Json out = Json::array();
    for (const Json &e : *list) {
        // One element that is not a map fails the whole list, where readReport would skip such a
        // row.
        if (!e.is_object())
            throw JsonTypeError("a leakage event is not an object");
        out.push_back(readEvent(e));
    }
    return out;
}

bool eventShown(const QVariantMap &event, const QString &tab, const QString &search)
{
    // `tab` is compared as given with the upper-cased status, so it has to be in upper case
    // itself. The "CRITICAL" tab also takes events by severity: an event with status "reported"
    // and severity "critical" is shown under both "REPORTED" and "CRITICAL".
    if (tab != QLatin1String("ALL")) {
        const QString status = event.value(QStringLiteral("status")).toString().toUpper();
        if (status != tab &&
            !(tab == QLatin1String("CRITICAL") &&
              event.value(QStringLiteral("severity")).toString().toUpper() == QLatin1String("CRITICAL")))
            return false;
    }
    if (search.isEmpty())
        return true;
    // The search ignores case and looks for the words as one piece in any of the four fields. It
    // is not trimmed, so "oil " with its trailing space does not match "Oil".
    const QString q = search.toLower();
    for (const char *k : {"eventType", "description", "partnerName", "routeName"}) {
        const QVariant v = event.value(QLatin1String(k));
        if (v.isValid() && !v.isNull() && v.toString().toLower().contains(q))
            return true;
    }
    return false;
}

Json writeEvent(const Json &event)
{
    Json o = Json::object();
    for (const char *k : {"eventType", "severity", "quantity", "value", "description", "rootCause", "productId", "batchId",
                          "dispatchId", "deliveryId", "partnerId", "routeId", "driverId", "status", "photoUrl"}) {
        // All fifteen keys are written, with null for those the event lacks. The id, the names,
        // the reporter, the notes and the timestamps that readEvent keeps are left out of the
        // result.
        const Json *v = r::valueOf(event, k);
        o[k] = v ? *v : Json();
    }
    // Unlike the keys above, the metadata is left out altogether when it is missing or not a map.
    if (const Json *m = r::valueOf(event, "metadata"); m && m->is_object())
        o["metadata"] = *m;
    return o;
}

Json readDashboard(const Json &json)
{
    // The payload itself must be a map; this is checked before any field is looked up.
    json::requireObject(json, "leakage dashboard");
    Json o = Json::object();
    r::real(o, json, "totalLeakageValue");
    r::real(o, json, "leakageRate");
    r::integer(o, json, "activeAlerts");
    r::text(o, json, "predictedRisk");
    // Each list is read element by element with the reader named last, so a field added to a
    // point, a factor or an alert belongs in that reader.
    r::records(o, json, "trendData", trendPoint);
    r::records(o, json, "topRiskFactors", riskFactorTop);
    r::records(o, json, "recentAlerts", alert);
    return o;
}

Json readTrends(const Json &json)
{
    json::requireObject(json, "leakage trends");
    Json o = Json::object();
    r::text(o, json, "timePeriod");
    r::records(o, json, "dailyTrends", trendPoint);
    r::records(o, json, "weeklyTrends", trendPoint);
    // The two maps are turned into lists of entries. writeTrends turns them back with entryMap,
    // which looks for "key" and "value" in each entry.
    r::realEntries(o, json, "leakageByType");
    r::realEntries(o, json, "leakageByEntity");
    r::text(o, json, "trendDirection");
    r::texts(o, json, "insights");
    return o;
}

Json readPredictive(const Json &json)
{
    json::requireObject(json, "predictive insights");
    Json o = Json::object();
    r::text(o, json, "currentRiskLevel");
    r::integer(o, json, "riskScore");
    r::real(o, json, "confidenceLevel");
    // The small readers are given inline where a record is used in one place; trendPoint and
    // `entity` are named functions because several lists share them.
    r::records(o, json, "predictions", [](const Json &in) {
        Json p = Json::object();
        r::text(p, in, "date");
        for (const char *k : {"predictedValue", "confidenceMin", "confidenceMax"})
            r::real(p, in, k);
        return p;
    });
    r::records(o, json, "actionableInsights", [](const Json &in) {
        Json p = Json::object();
        for (const char *k : {"type", "priority", "title", "description"})
            r::text(p, in, k);
        r::texts(p, in, "recommendations");
        return p;
    });
    r::records(o, json, "riskFactors", [](const Json &in) {
        Json p = Json::object();
        r::text(p, in, "factor");
        r::real(p, in, "contribution");
        r::text(p, in, "description");
        return p;
    });
    return o;
}

Json readRootCause(const Json &json)
{
    json::requireObject(json, "root cause analysis");
    Json o = Json::object();
    r::text(o, json, "analysisScope");
    // The causes arrive as a map from a key to a cause. On the way back, writeRootCause expects a
    // list of entries that carry their "key" as text.
    r::entries(o, json, "primaryCauses", [](const Json &v, const char *) {
        // The check comes first because the field readers below look keys up in `v`.
        if (!v.is_object())
            r::wrongKind("primaryCauses", "a map of causes", v);
        Json c = Json::object();
        r::text(c, v, "cause");
        r::real(c, v, "impactValue");
        r::integer(c, v, "frequency");
        r::text(c, v, "trend");
        return c;
    });
    for (const char *k : {"mostAffectedRoutes", "mostAffectedPartners", "mostAffectedDrivers", "mostAffectedProducts"})
        r::records(o, json, k, entity);
    r::records(o, json, "recommendations", [](const Json &in) {
        Json p = Json::object();
        for (const char *k : {"title", "description", "priority"})
            r::text(p, in, k);
        r::real(p, in, "expectedImpact");
        r::texts(p, in, "implementationSteps");
        return p;
    });
    return o;
}

namespace {
// Each key of `keys` from `in`, null when it holds none.
void scalars(Json &out, const Json &in, std::initializer_list<const char *> keys)
{
    // The value is copied whole whatever its kind, so lists of texts such as "insights" and
    // "recommendations" pass through here as well. Since a missing value becomes null, the output
    // has every key that was asked for.
    for (const char *k : keys) {
        const Json *v = r::valueOf(in, k);
        out[k] = v ? *v : Json();
    }
}
// A list of records, each written by `write`, only when the record holds the list.
template <class F> void recordList(Json &out, const Json &in, const char *key, F write)
{
    const Json *v = r::valueOf(in, key);
    // Without a list the key stays out of the output, where `scalars` would write null. An empty
    // list is still written, as [].
    if (!v || !v->is_array())
        return;
    Json list = Json::array();
    for (const Json &e : *v)
        list.push_back(write(e));
    out[key] = std::move(list);
}
// Entries {"key", ...} back to a map in their order, each value given by `value`; null when none.
template <class F> Json entryMap(const Json &in, const char *key, F value)
{
    // No list gives null, but an empty list gives an empty map, so the caller can tell the two
    // apart.
    const Json *v = r::valueOf(in, key);
    if (!v || !v->is_array())
        return Json();
    Json map = Json::object();
    // An entry without a text "key" is dropped, and of two entries with the same key the later one
    // wins: {"key": "a", "value": 1} followed by {"key": "a", "value": 2} gives {"a": 2}.
    for (const Json &e : *v)
        if (const Json *k = r::valueOf(e, "key"); k && k->is_string())
            map[k->get<std::string>()] = value(e);
    return map;
}
Json writeTrendPoint(const Json &p)
{
    Json o = Json::object();
    scalars(o, p, {"date", "value", "movingAverage", "isAnomaly"});
    return o;
}
Json writeEntity(const Json &e)
{
    Json o = Json::object();
    scalars(o, e, {"entityId", "entityName", "leakageValue", "leakageRate", "incidentCount"});
    // A missing "statistics" leaves no key, while the five fields above are written as null when
    // missing.
    if (const Json *st = r::valueOf(e, "statistics"); st && st->is_object())
        o["statistics"] = *st;
    return o;
}
} // namespace

Json writeDashboard(const Json &d)
{
    Json o = Json::object();
    scalars(o, d, {"totalLeakageValue", "leakageRate", "activeAlerts", "predictedRisk"});
    recordList(o, d, "trendData", writeTrendPoint);
    recordList(o, d, "topRiskFactors", [](const Json &f) {
        Json x = Json::object();
        scalars(x, f, {"type", "entityId", "entityName", "leakageValue", "leakageRate", "incidentCount"});
        return x;
    });
    // The alert goes out without its "id", although the reader keeps it, so reading this output
    // again gives alerts that lack the original one.
    recordList(o, d, "recentAlerts", [](const Json &a) {
        Json x = Json::object();
        scalars(x, a, {"type", "priority", "title", "description", "entityType", "entityId", "entityName"});
        return x;
    });
    return o;
}

Json writeTrends(const Json &t)
{
    Json o = Json::object();
    scalars(o, t, {"timePeriod"});
    recordList(o, t, "dailyTrends", writeTrendPoint);
    recordList(o, t, "weeklyTrends", writeTrendPoint);
    const auto value = [](const Json &e) { const Json *v = r::valueOf(e, "value"); return v ? *v : Json(); };
    // Assigned without a test, so both keys are in the output and hold null when the record has no
    // entries list.
    o["leakageByType"] = entryMap(t, "leakageByType", value);
    o["leakageByEntity"] = entryMap(t, "leakageByEntity", value);
    scalars(o, t, {"trendDirection", "insights"});
    return o;
}

Json writePredictive(const Json &p)
{
    Json o = Json::object();
    scalars(o, p, {"currentRiskLevel", "riskScore", "confidenceLevel"});
    recordList(o, p, "predictions", [](const Json &x) {
        Json w = Json::object();
        scalars(w, x, {"date", "predictedValue", "confidenceMin", "confidenceMax"});
        return w;
    });
    recordList(o, p, "actionableInsights", [](const Json &x) {
        Json w = Json::object();
        scalars(w, x, {"type", "priority", "title", "description", "recommendations"});
        return w;
    });
    recordList(o, p, "riskFactors", [](const Json &x) {
        Json w = Json::object();
        scalars(w, x, {"factor", "contribution", "description"});
        return w;
    });
    return o;
}

Json writeRootCause(const Json &a)
{
    Json o = Json::object();
    scalars(o, a, {"analysisScope"});
    // Here the null result is tested and the key left out, unlike the two maps of writeTrends. An
    // empty list of causes is not null and is written as {}.
    if (const Json causes = entryMap(a, "primaryCauses", [](const Json &e) {
            Json w = Json::object();
            scalars(w, e, {"cause", "impactValue", "frequency", "trend"});
            return w;
        });
        !causes.is_null())
        o["primaryCauses"] = causes;
    for (const char *k : {"mostAffectedRoutes", "mostAffectedPartners", "mostAffectedDrivers", "mostAffectedProducts"})
        recordList(o, a, k, writeEntity);
    recordList(o, a, "recommendations", [](const Json &x) {
        Json w = Json::object();
        scalars(w, x, {"title", "description", "priority", "expectedImpact", "implementationSteps"});
        return w;
    });
    return o;
}

// Checks the form in a fixed order, description, quantity, then value, and stops at the first
// field that fails: `failedField` then names it and `body` is left unset. A form with an empty
// `failedField` carries the body to send.
EventForm eventBody(const QVariantMap &fields)
{
    // A field the form did not send reads as an empty text, so missing and blank fields are
    // treated alike below.
    const auto field = [&](const char *key) { return fields.value(QString::fromLatin1(key)).toString(); };
    EventForm form;
    const QString description = field("description").trimmed();
    if (description.isEmpty()) {
        form.failedField = QStringLiteral("description");
        return form;
    }
    // The figures as typed, by the number rules: an exponent, a hexadecimal or "inf" is no figure.
    const numberrules::Rule above = numberrules::named(QStringLiteral("quantity"));
    const numberrules::Rule orZero = numberrules::named(QStringLiteral("amountOrZero"));
    // The quantity is required: it is checked even when blank, whereas a blank value further down
    // skips its check.
    if (!numberrules::error(field("quantity"), QString(), above).isEmpty()) {
        form.failedField = QStringLiteral("quantity");
        return form;
    }
    const double quantity = numberrules::read(field("quantity"), above).value_or(0);
    const QString value = field("value").trimmed();
    // The value is optional. A blank one passes here and is later left out of the body, so nothing
    // typed is not sent as 0.
    if (!value.isEmpty() && !numberrules::error(value, QString(), orZero).isEmpty()) {
        form.failedField = QStringLiteral("value");
        return form;
    }
    Json body = Json::object();
    body["eventType"] = json::ss(field("eventType"));
    body["severity"] = json::ss(field("severity"));
    body["quantity"] = quantity;
    body["unit"] = json::ss(field("unit"));
    if (!value.isEmpty())
        body["value"] = numberrules::read(value, orZero).value_or(0);
    // For optional texts: spaces are trimmed first, so "  " counts as nothing and adds no key.
    const auto textKey = [&](const char *key) {
        const QString t = field(key).trimmed();
        if (!t.isEmpty())
            body[key] = json::ss(t);
    };
    // An id is sent when the whole text is an integer: " 12 " becomes 12, while "12a" or a blank
    // adds no key. A bad id is not reported through `failedField`.
    const auto idKey = [&](const char *key) {
        bool whole = false;
        const qlonglong id = field(key).trimmed().toLongLong(&whole);
        if (whole)
            body[key] = id;
    };
    textKey("rootCause");
    textKey("correctiveAction");
    idKey("productId");
    idKey("batchId");
    idKey("partnerId");
    textKey("routeId");
    idKey("driverId");
    textKey("dispatchId");
    textKey("deliveryId");
    const QString notes = field("investigationNotes").trimmed();
    // The notes are sent in every accepted body. When none were typed the trimmed description
    // takes their place, and that has already been found not to be empty.
    body["investigationNotes"] = json::ss(notes.isEmpty() ? description : notes);
    form.body = std::move(body);
    return form;
}

bool rangeRefused(const QString &startDate, const QString &endDate)
{
    // Both dates must parse in exactly this pattern, so an empty text or 30 February refuses the
    // range. Equal dates are accepted as a range of one day; from the 10th to the 1st of the same
    // month is refused.
    const QDate from = QDate::fromString(startDate, QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(endDate, QStringLiteral("yyyy-MM-dd"));
    return !from.isValid() || !to.isValid() || from > to;
}

QString colour(const QString &rule, const QString &value)
{
    // Built once, on the first call. The same word can have a different colour under another rule:
    // "HIGH" is "#FF5722" as a severity but "#F44336" as a priority.
    static const QHash<QString, QHash<QString, QString>> tables = {
        {QStringLiteral("priority"), {{"HIGH", "#F44336"}, {"MEDIUM", "#FF9800"}, {"LOW", "#2196F3"}}},
        {QStringLiteral("risk"), {{"LOW", "#4CAF50"}, {"MEDIUM", "#FF9800"}, {"HIGH", "#F44336"}, {"CRITICAL", "#9C27B0"}}},
        {QStringLiteral("status"),
         {{"RESOLVED", "#4CAF50"}, {"INVESTIGATING", "#2196F3"}, {"REPORTED", "#FF9800"}, {"CRITICAL", "#F44336"}}},
        {QStringLiteral("severity"), {{"CRITICAL", "#F44336"}, {"HIGH", "#FF5722"}, {"MEDIUM", "#FF9800"}, {"LOW", "#2196F3"}}},
        {QStringLiteral("direction"), {{"INCREASING", "#F44336"}, {"DECREASING", "#4CAF50"}, {"STABLE", "#2196F3"}}},
    };
    // Exact upper-case words only: a cause's trend and a recommendation's priority.
    if (rule == QLatin1String("trend"))
        return value == QLatin1String("DECREASING")   ? QStringLiteral("#4CAF50")
               : value == QLatin1String("INCREASING") ? QStringLiteral("#F44336")
                                                      : QStringLiteral("#9E9E9E");
    // Any other word gives the blue of a low priority here, not the grey used elsewhere for
    // unknown words.
    if (rule == QLatin1String("recommendation"))
        return value == QLatin1String("HIGH")     ? QStringLiteral("#F44336")
               : value == QLatin1String("MEDIUM") ? QStringLiteral("#FF9800")
                                                  : QStringLiteral("#2196F3");
    // The value is upper-cased, so "high" under "risk" gives "#F44336". A rule without a table
    // finds an empty one and ends in the same grey as an unknown value.
    return tables.value(rule).value(value.toUpper(), QStringLiteral("#9E9E9E"));
}

} // namespace milk::leakage

namespace {

QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

// The exception's own words are put into the translated error text, decoded as UTF-8.
QString errorText(const std::exception &e) { return localText("lkg_msg_error_n").arg(QString::fromUtf8(e.what())); }

} // namespace

LeakageReportController::LeakageReportController() : LeakageReportController(MilkDistributionRepo::registered()) {}

LeakageReportController::LeakageReportController(std::shared_ptr<MilkDistributionRepo> repo) : m_repo(std::move(repo))
{
    // A change of tab or search filters the events already held again, without a request.
    connect(this, &LeakageReportController::eventsTabChanged, this, &LeakageReportController::showEvents);
    connect(this, &LeakageReportController::eventsSearchChanged, this, &LeakageReportController::showEvents);
}

void LeakageReportController::setEvents(const QVariantList &events)
{
    m_events = events;
    // The count covers all held events, not those the tab and the search let through.
    setEventCount(int(m_events.size()));
    showEvents();
}

void LeakageReportController::showEvents()
{
    QVariantList shown;
    // as_const keeps the loop from detaching, and so copying, the shared list.
    for (const QVariant &e : std::as_const(m_events))
        if (milk::leakage::eventShown(e.toMap(), eventsTab(), eventsSearch()))
            shown << e;
    // The list model gets the filtered events with "id" as their key; m_events itself is left
    // whole, so widening the filter brings the hidden ones back.
    m_shownEvents.setRecords(shown, QStringLiteral("id"));
}

void LeakageReportController::onInit()
{
    // The day is read once, so a load started around midnight cannot mix two days. On the 10th the
    // range runs from the 3rd to the 10th.
    const QDate today = QDate::currentDate();
    setStartDate(today.addDays(-7).toString(QStringLiteral("yyyy-MM-dd")));
    setEndDate(today.toString(QStringLiteral("yyyy-MM-dd")));
    fetchReport();
}

// The report shares its flag with the generations; without a store nothing is sent (and nothing toasted).
QCoro::Task<> LeakageReportController::loadReport()
{
    // The controller may be destroyed while the answer is awaited. After the co_await, `self` has
    // to be tested before any member is touched, the counters included.
    QPointer<LeakageReportController> self(this);
    // Two numbers serve two purposes: `latest` decides whose answer may be shown, and `running`
    // how long the loading flag stays on. A superseded load still counts as running until it ends.
    const int token = ++g_report.latest;
    ++g_report.running;
    setIsLoading(true);
    setErrorMessage(QString());
    const auto current = [&] { return token == g_report.latest; };
    const auto fail = [&](const QString &message, bool toast) {
        // A failure of a superseded load is dropped without a word, so it cannot cover the state
        // of the newer one.
        if (!current())
            return;
        setErrorMessage(message);
        if (toast)
            ToastBus::show(message);
    };
    const QString store = milk::selectedStoreId();
    if (store.isEmpty()) {
        // This branch does not return early: it has to reach the countdown at the end, or the
        // loading flag would stay on.
        fail(localText("lkg_msg_store_missing"), false);
    } else {
        Json args{{"storeId", json::ss(store)}, {"startDate", json::ss(startDate())}, {"endDate", json::ss(endDate())}};
        if (!selectedRouteId().isEmpty())
            args["routeId"] = json::ss(selectedRouteId());
        // Zero or a negative id means no partner is chosen, and the filter is left out.
        if (selectedPartnerId() > 0)
            args["partnerId"] = selectedPartnerId();
        try {
            const BaseResponse answer = co_await m_repo->call(QStringLiteral("getLeakageReport"), args);
            if (!self)
                co_return;
            // An accepted answer without data is handled as a refusal, as there is nothing to
            // read.
            if (!answer.ok() || answer.data.is_null()) {
                fail(milk::refusalText(answer, "lkg_msg_report_failed"), true);
            } else {
                // The payload is read before the test for the latest load. If a superseded answer
                // cannot be read, the exception goes to the handler below, where `fail` drops it.
                const Json report = milk::leakage::readReport(answer.data);
                if (current()) {
                    setSummary(json::toVariant(report["summary"]));
                    m_byRoute.setRecords(json::toVariant(report["byRoute"]).toList(), QStringLiteral("routeName"));
                    m_byPartner.setRecords(json::toVariant(report["byPartner"]).toList(),
                                           QStringLiteral("partnerName"));
                }
            }
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            fail(errorText(e), true);
        }
    }
    // The flag ends when neither a report load nor a generation is left. With two loads under way
    // the first to finish brings the count from 2 to 1 and leaves the flag on; the second brings
    // it to 0.
    if (--g_report.running == 0 && m_generating == 0)
        setIsLoading(false);
}

// The analyses share one shape: a GET whose payload one reader turns into the group's record.
QCoro::Task<> LeakageReportController::loadAnalysis(Group &group, Setter<bool> setLoading, Setter<QString> setError,
                                                    Setter<QVariant> setRecord, const char *operation, Json args,
                                                    Json (*read)(const Json &), const char *fallbackKey)
{
    // `read` runs whether or not the answer is the latest, so an unreadable payload raises in both
    // cases; the record is set for the latest one alone. The setter is a pointer to a member
    // function, hence the `->*` call.
    const auto store = [this, read, setRecord](const Json &data, bool latest) {
        const Json record = read(data);
        if (latest)
            (this->*setRecord)(json::toVariant(record));
    };
    // The lambda and the arguments live in this coroutine's frame, which lasts until the awaited
    // request has ended. `group` is a reference and must outlive it too; the callers pass members
    // of the controller.
    co_await milk::latestRequest(this, group, setLoading, setError, m_repo, operation, std::move(args), true,
                                 fallbackKey, store);
}

// The period is taken by value, as in the other loads with parameters: a coroutine copies it into
// its frame, where a reference could dangle after the first suspension.
QCoro::Task<> LeakageReportController::loadAnalyticsDashboard(QString timePeriod)
{
    const Json args{{"timePeriod", json::ss(timePeriod)}};
    co_await loadAnalysis(g_dashboard, &LeakageReportController::setIsLoadingAnalytics,
                          &LeakageReportController::setAnalyticsError, &LeakageReportController::setAnalyticsDashboard,
                          "getLeakageAnalyticsDashboard", args, milk::leakage::readDashboard,
                          "lkg_msg_dashboard_failed");
}

QCoro::Task<> LeakageReportController::loadPredictive()
{
    const Json args = Json::object();
    co_await loadAnalysis(g_predictive, &LeakageReportController::setIsLoadingPredictive,
                          &LeakageReportController::setPredictiveError, &LeakageReportController::setPredictiveInsights,
                          "getPredictiveInsights", args, milk::leakage::readPredictive, "lkg_msg_predictive_failed");
}

QCoro::Task<> LeakageReportController::loadRootCause(std::optional<QString> scope)
{
    Json args = Json::object();
    // No scope leaves the key out. An empty text passed here directly would be sent;
    // getRootCauseAnalysis turns it into none beforehand.
    if (scope)
        args["scope"] = json::ss(*scope);
    co_await loadAnalysis(g_rootCause, &LeakageReportController::setIsLoadingRootCause,
                          &LeakageReportController::setRootCauseError, &LeakageReportController::setRootCauseAnalysis,
                          "getRootCauseAnalysis", args, milk::leakage::readRootCause, "lkg_msg_root_cause_failed");
}

QCoro::Task<> LeakageReportController::loadTrends(std::optional<QString> start, std::optional<QString> end,
                                                  std::optional<QString> period)
{
    // A date that is not given falls back to the controller's own range, so the dates are in every
    // request, while the period is sent just when it was given.
    Json args{{"startDate", json::ss(start.value_or(startDate()))}, {"endDate", json::ss(end.value_or(endDate()))}};
    if (period)
        args["period"] = json::ss(*period);
    co_await loadAnalysis(g_trends, &LeakageReportController::setIsLoadingTrends,
                          &LeakageReportController::setTrendsError, &LeakageReportController::setTrends,
                          "getLeakageTrends", args, milk::leakage::readTrends, "lkg_msg_trends_failed");
}

QCoro::Task<> LeakageReportController::loadEvents()
{
    Json args = Json::object();
    // The deduced pairs hold the names as `const char *`, which gives the three one common type,
    // as the braced list needs. A filter at "ALL" adds nothing to the request.
    for (const auto &[key, value] : {std::pair{"status", statusFilter()}, std::pair{"severity", severityFilter()},
                                     std::pair{"eventType", eventTypeFilter()}})
        if (value != QLatin1String("ALL"))
            args[key] = json::ss(value);
    if (!startDate().isEmpty())
        args["startDate"] = json::ss(startDate());
    if (!endDate().isEmpty())
        args["endDate"] = json::ss(endDate());
    // The list empties while it is read again.
    setEvents({});
    // The new list goes through setEvents, so the count and the filtered view follow it.
    const auto store = [this](const Json &data, bool latest) {
        const Json list = milk::leakage::readEvents(data);
        if (latest)
            setEvents(json::toVariant(list).toList());
    };
    co_await milk::latestRequest(this, g_events, &LeakageReportController::setIsLoadingEvents,
                                 &LeakageReportController::setEventsError, m_repo, "getLeakageEvents", std::move(args),
                                 true, "lkg_msg_events_failed", store);
}

QCoro::Task<bool> LeakageReportController::reportEvent(Json body)
{
    QPointer<LeakageReportController> self(this);
    // The report of an event raises the running count but takes no new `latest` number, so a list
    // load already under way can still show its answer.
    ++g_events.running;
    setIsLoadingEvents(true);
    setEventsError(QString());
    bool accepted = false;
    try {
        Json args = Json::object();
        // The body is copied into the arguments here because it is moved into createonce::send
        // further down.
        args["body"] = body;
        // The lambda below holds its own share of the repository and needs no access to the
        // controller.
        auto repo = m_repo;
        // An event whose reply is lost is looked up in the events list before anything is sent again.
        const std::function<QCoro::Task<BaseResponse>()> post = [repo, args] {
            return repo->call(QStringLiteral("createLeakageEvent"), args);
        };
        const createonce::Result once = co_await createonce::send("createLeakageEvent", std::move(body), post);
        if (!self)
            co_return false;
        // Three endings follow: refused by the server, not saved for another reason, and saved.
        // The first two put their text in eventsError and toast the same words; `accepted` stays
        // false for both.
        if (once.outcome == createonce::Outcome::Refused) {
            setEventsError(milk::refusalText(once.answer, "lkg_msg_report_event_failed"));
            ToastBus::show(eventsError());
        } else if (!once.saved()) {
            // Not made: a lost connection's words are no refusal; nothing was saved.
            setEventsError(once.outcome == createonce::Outcome::NotMade
                               ? localText("mst_create_not_made")
                               : createonce::windowText("createLeakageEvent", once, "lkg_msg_event_reported"));
            ToastBus::show(eventsError());
        } else {
            // Made, or found by the look-up; the earlier tap's found says nothing was sent again.
            ToastBus::show(once.earlier ? createonce::windowText("createLeakageEvent", once, "lkg_msg_event_reported")
                                        : localText("lkg_msg_event_reported"));
            // The list is loaded again so that the new event appears in it; the controller may go
            // during this wait as well, hence the second test of `self`.
            co_await loadEvents();
            if (!self)
                co_return false;
            // Set after the reload, so eventReported(true) reaches the listeners once the reload
            // has ended.
            accepted = true;
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return false;
        setEventsError(errorText(e));
        ToastBus::show(eventsError());
    }
    // Reached after refusals and exceptions too, since neither returns early while the controller
    // lives. This balances the increment at the start.
    if (--g_events.running == 0)
        setIsLoadingEvents(false);
    co_return accepted;
}

QCoro::Task<std::optional<QString>> LeakageReportController::generateReport(QString reportType, QString start,
                                                                            QString end)
{
    QPointer<LeakageReportController> self(this);
    // A refused range returns before the counter is raised and the flag set, so there is nothing
    // to undo.
    if (milk::leakage::rangeRefused(start, end)) {
        setErrorMessage(localText("lkg_msg_range_reversed"));
        ToastBus::show(errorMessage());
        co_return std::nullopt;
    }
    // Generations have their own count and no latest number: a second one does not supersede the
    // first, and each returns its own id.
    ++m_generating;
    setIsLoading(true);
    setErrorMessage(QString());
    std::optional<QString> id;
    try {
        const Json body{{"reportType", json::ss(reportType)}, {"startDate", json::ss(start)}, {"endDate", json::ss(end)}};
        Json args = Json::object();
        args["body"] = body;
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("generateLeakageReport"), args);
        if (!self)
            co_return std::nullopt;
        if (!answer.ok() || answer.data.is_null()) {
            setErrorMessage(milk::refusalText(answer, "lkg_msg_generate_failed"));
            ToastBus::show(errorMessage());
        } else {
            // A missing "reportId" is not an error: the success toast is still shown, and the
            // caller gets no id.
            if (const Json *rid = milk::rules::valueOf(answer.data, "reportId"))
                id = json::textForm(*rid);
            ToastBus::show(localText("lkg_msg_generated"));
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return std::nullopt;
        setErrorMessage(errorText(e));
        ToastBus::show(errorMessage());
    }
    // The mirror of the test at the end of loadReport. Both counts must be zero, or a finished
    // generation would end the flag of a report still loading.
    if (--m_generating == 0 && g_report.running == 0)
        setIsLoading(false);
    co_return id;
}

void LeakageReportController::fetchReport() { detached::start(loadReport()); }
void LeakageReportController::getAnalyticsDashboard(const QString &period) { detached::start(loadAnalyticsDashboard(period)); }
void LeakageReportController::getLeakageEvents() { detached::start(loadEvents()); }
void LeakageReportController::getPredictiveInsights() { detached::start(loadPredictive()); }

void LeakageReportController::createLeakageEvent(const QVariantMap &fields)
{
    const milk::leakage::EventForm form = milk::leakage::eventBody(fields);
    // Sent for every attempt: an empty name tells the form that its fields passed, any other name
    // tells it which one to mark. After a failed check no eventReported follows.
    Q_EMIT eventChecked(form.failedField);
    if (!form.failedField.isEmpty())
        return;
    // `this` is also the context of the connection, so the callback is not run once the controller
    // is gone.
    QCoro::connect(reportEvent(form.body), this, [this](bool accepted) { Q_EMIT eventReported(accepted); });
}

void LeakageReportController::generateLeakageReport(const QString &type, const QString &start, const QString &end)
{
    QCoro::connect(generateReport(type, start, end), this, [this, type, start, end](const std::optional<QString> &id) {
        // A report without an id is not listed, but the signal below is still sent with an empty
        // text, so a waiting screen learns that the generation has ended.
        if (id && !id->isEmpty()) {
            QVariantList reports = m_generatedReports.records();
            // The newest report goes first. The type and dates come from the copies captured at
            // the call, because the generation returns no more than the id.
            reports.prepend(QVariantMap{{QStringLiteral("reportId"), *id}, {QStringLiteral("reportType"), type},
                                        {QStringLiteral("startDate"), start}, {QStringLiteral("endDate"), end}});
            m_generatedReports.setRecords(reports, QStringLiteral("reportId"));
        }
        Q_EMIT reportGenerated(id.value_or(QString()));
    });
}

void LeakageReportController::getRootCauseAnalysis(const QString &scope)
{
    // An empty scope becomes none, which keeps the "scope" key out of the request.
    detached::start(loadRootCause(scope.isEmpty() ? std::nullopt : std::optional<QString>(scope)));
}

void LeakageReportController::getLeakageTrends(const QString &period, const QString &start, const QString &end)
{
    const auto given = [](const QString &t) { return t.isEmpty() ? std::nullopt : std::optional<QString>(t); };
    // The order differs between the two: this method takes the period first, loadTrends takes it
    // last. All three are texts, so the compiler would not notice a swap.
    detached::start(loadTrends(given(start), given(end), given(period)));
}

QString LeakageReportController::colour(const QString &rule, const QString &value)
{
    return milk::leakage::colour(rule, value);
}

QVariantList LeakageReportController::barHeights(const QVariantList &values) { return milk::barHeights(values); }
