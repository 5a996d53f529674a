/*
 * Reads and writes the records of a partner chain and runs the four requests that fill the
 * controller's properties. The readers build fresh objects from named fields, so unknown keys from
 * the server do not get through. Each request passes its own state member, a loading setter, an
 * error setter and a store callback to `latestRequest`, which keeps the four independent of one
 * another. Invokable calls turn form text into arguments and start the matching coroutine.
 */
#include "milk/partners/Chains.h"
#include "milk/core/MilkFigures.h"
#include "ui/NumberRules.h"

#include "core/Detached.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "milk/core/BarHeights.h"
#include "milk/core/LatestRequest.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/RecordRules.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <cmath>

namespace milk::chain {

namespace r = milk::rules;

namespace {
Json statistics(const Json &in)
{
    Json o = Json::object();
    for (const char *k : {"totalPartners", "totalDistributors", "totalBooths", "totalSubBooths", "activePartners",
                          "inactivePartners", "networkDepth", "networkBreadth"})
        r::integer(o, in, k);
    return o;
}

// Reads an optional inner object. A key without a value gives a null Json, which callers test for
// so that they leave the key out instead of storing null. A value of another kind is reported
// under the key's name.
Json nested(const Json &in, const char *key, Json (*read)(const Json &))
{
    const Json *v = r::valueOf(in, key);
    if (!v)
        return Json();
    if (!v->is_object())
        r::wrongKind(key, "an object", *v);
    return read(*v);
}

Json distribution(const Json &in)
{
    Json o = Json::object();
    r::integer(o, in, "partnerId");
    r::text(o, in, "partnerName");
    r::text(o, in, "level");
    for (const char *k : {"shareAmount", "sharePercentage", "performanceMultiplier"})
        r::real(o, in, k);
    r::text(o, in, "status");
    // The field goes through the same text read as the others but lands in a throwaway object, so
    // `calculatedAt` never appears in the result.
    Json unused = Json::object();
    r::text(unused, in, "calculatedAt");
    return o;
}

Json history(const Json &in)
{
    Json o = Json::object();
    r::text(o, in, "period");
    r::real(o, in, "totalDistributed");
    r::integer(o, in, "partnerCount");
    r::text(o, in, "status");
    r::text(o, in, "processedAt");
    return o;
}

Json shareRules(const Json &in)
{
    // Two of the rules are maps of figures, read entry by entry, and the threshold between them is
    // a single figure.
    Json o = Json::object();
    r::realEntries(o, in, "shareByLevel");
    r::real(o, in, "minimumThreshold");
    r::realEntries(o, in, "performanceMultipliers");
    return o;
}

Json levelPerformance(const Json &in)
{
    Json o = Json::object();
    r::text(o, in, "level");
    for (const char *k : {"revenue", "profit", "performanceScore", "growthRate"})
        r::real(o, in, k);
    return o;
}

Json metric(const Json &in)
{
    Json o = Json::object();
    r::integer(o, in, "partnerId");
    r::text(o, in, "partnerName");
    r::text(o, in, "level");
    for (const char *k : {"revenue", "commission", "profitShare", "performanceScore"})
        r::real(o, in, k);
    r::integer(o, in, "rank");
    r::flag(o, in, "isUnderperforming");
    return o;
}

Json revenueFlow(const Json &in)
{
    Json o = Json::object();
    r::real(o, in, "factoryRevenue");
    r::records(o, in, "nodes", [](const Json &n) {
        Json f = Json::object();
        for (const char *k : {"id", "name", "type"})
            r::text(f, n, k);
        r::real(f, n, "value");
        return f;
    });
    // A link names its two ends by text. They are carried as given and not matched against the ids
    // of the nodes above.
    r::records(o, in, "links", [](const Json &n) {
        Json f = Json::object();
        r::text(f, n, "source");
        r::text(f, n, "target");
        r::real(f, n, "value");
        return f;
    });
    return o;
}

Json trend(const Json &in)
{
    Json o = Json::object();
    r::text(o, in, "date");
    for (const char *k : {"performanceScore", "revenue", "commission"})
        r::real(o, in, k);
    return o;
}
} // namespace

// Passes itself as the reader for `children`, so the whole subtree is read by the same rules, as
// deep as the data goes.
Json readNode(const Json &json)
{
    Json o = Json::object();
    r::integer(o, json, "partnerId");
    r::text(o, json, "partnerName");
    r::text(o, json, "partnerType");
    r::text(o, json, "level");
    r::integer(o, json, "parentPartnerId");
    r::text(o, json, "parentPartnerName");
    for (const char *k : {"commissionRate", "profitShareRate", "monthlyTarget", "currentMonthRevenue"})
        r::real(o, json, k);
    r::text(o, json, "status");
    r::records(o, json, "children", readNode);
    return o;
}

// Not an exact reverse of `readNode`: `parentPartnerName` and `currentMonthRevenue` are not
// written. The nine listed keys are always present, null where the node has no value. A node with
// only partnerId 5 gives that id, eight nulls and no `children` key.
Json writeNode(const Json &node)
{
    Json o = Json::object();
    for (const char *k : {"partnerId", "partnerName", "partnerType", "level", "parentPartnerId", "commissionRate",
                          "profitShareRate", "monthlyTarget", "status"}) {
        const Json *v = r::valueOf(node, k);
        o[k] = v ? *v : Json();
    }
    // Children are written only when the node has an array of them; an absent list stays absent,
    // unlike the fields above.
    if (const Json *children = r::valueOf(node, "children"); children && children->is_array()) {
        Json list = Json::array();
        for (const Json &c : *children)
            list.push_back(writeNode(c));
        o["children"] = std::move(list);
    }
    return o;
}

Json readHierarchy(const Json &json)
{
    // Checked first, because the field reads below expect an object.
    json::requireObject(json, "distributor hierarchy");
    Json o = Json::object();
    r::text(o, json, "factoryId");
    r::text(o, json, "factoryName");
    r::records(o, json, "nodes", readNode);
    if (Json s = nested(json, "statistics", statistics); !s.is_null())
        o["statistics"] = std::move(s);
    return o;
}

Json readProfitShare(const Json &json)
{
    json::requireObject(json, "profit share");
    Json o = Json::object();
    r::real(o, json, "totalProfitPool");
    r::real(o, json, "availableForDistribution");
    r::realEntries(o, json, "distributionByLevel");
    r::records(o, json, "distributions", distribution);
    r::records(o, json, "history", history);
    // The inner block is optional: without rules in the answer the key is missing from the result,
    // so readers must test for it.
    if (Json s = nested(json, "rules", shareRules); !s.is_null())
        o["rules"] = std::move(s);
    return o;
}

Json readPerformance(const Json &json)
{
    json::requireObject(json, "chain performance");
    Json o = Json::object();
    for (const char *k : {"networkRevenue", "commissionFlow", "profitDistribution", "performanceScore"})
        r::real(o, json, k);
    // The map's key is not used by the callback; the level's name comes from the `level` text
    // inside each value. The kind is tested here because `levelPerformance` reads fields and needs
    // an object.
    r::entries(o, json, "performanceByLevel", [](const Json &v, const char *) {
        if (!v.is_object())
            r::wrongKind("performanceByLevel", "a map of levels", v);
        return levelPerformance(v);
    });
    r::records(o, json, "partnerMetrics", metric);
    if (Json f = nested(json, "revenueFlow", revenueFlow); !f.is_null())
        o["revenueFlow"] = std::move(f);
    r::records(o, json, "trends", trend);
    return o;
}

// Checks and reads the text under the same rule, in that order, so only text the rule accepts is
// turned into a number. A refusal is nullopt rather than 0, which keeps it apart from an amount.
std::optional<double> profitPool(const QString &text)
{
    const numberrules::Rule rule = numberrules::named(QStringLiteral("amountOrZero"));
    if (!numberrules::error(text, QString(), rule).isEmpty())
        return std::nullopt;
    return numberrules::read(text, rule);
}

// The case of the input does not matter: "sub_booth" gives #FF9800. An empty or unknown level gets
// the grey #9E9E9E. The table is built once, on the first call.
QString levelColour(const QString &level)
{
    static const QHash<QString, QString> t{
        {"FACTORY", "#9C27B0"}, {"DISTRIBUTOR", "#2196F3"}, {"BOOTH", "#4CAF50"}, {"SUB_BOOTH", "#FF9800"}};
    return t.value(level.toUpper(), QStringLiteral("#9E9E9E"));
}

QString statusColour(const QString &status)
{
    // Only three states have a colour of their own; any other, such as "INACTIVE", falls to the
    // grey.
    static const QHash<QString, QString> t{{"ACTIVE", "#4CAF50"}, {"SUSPENDED", "#FF9800"}, {"TERMINATED", "#F44336"}};
    return t.value(status.toUpper(), QStringLiteral("#9E9E9E"));
}

} // namespace milk::chain

namespace {

QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

// Turns an empty field into "not given", so that the key is left out of the request instead of
// being sent as an empty text.
std::optional<QString> given(const QString &t) { return t.isEmpty() ? std::nullopt : std::optional<QString>(t); }

} // namespace

// Takes the registered repo; the other constructor lets the caller supply one.
ChainController::ChainController() : ChainController(MilkDistributionRepo::registered()) {}
ChainController::ChainController(std::shared_ptr<MilkDistributionRepo> repo) : m_repo(std::move(repo)) {}

QCoro::Task<> ChainController::loadHierarchy()
{
    const Json args = Json::object();
    // The answer is read before `latest` is looked at, so an overtaken answer is still parsed but
    // cannot replace what a newer request shows.
    const auto store = [this](const Json &data, bool latest) {
        const Json record = milk::chain::readHierarchy(data);
        if (latest)
            setDistributorHierarchy(json::toVariant(record));
    };
    co_await milk::latestRequest(this, m_hierarchy, &ChainController::setIsLoadingHierarchy,
                                 &ChainController::setHierarchyError, m_repo, "getDistributorHierarchy", args, true,
                                 "chn_msg_hierarchy_failed", store);
}

QCoro::Task<bool> ChainController::runCommissions(QString startDate, QString endDate)
{
    // Both dates always go into the body, even when empty, as this path does not use `given`.
    const Json args{{"body", {{"startDate", json::ss(startDate)}, {"endDate", json::ss(endDate)}}}};
    // The answer's data is not kept; the toast is its only effect here, and the bool result goes
    // on to the caller.
    const auto store = [](const Json &, bool) { ToastBus::show(localText("chn_msg_commissions_done")); };
    co_return co_await milk::latestRequest(this, m_commissions, &ChainController::setIsLoadingCommissions,
                                           &ChainController::setCommissionError, m_repo, "calculateCommissions", args,
                                           false, "chn_msg_commissions_failed", store);
}

QCoro::Task<bool> ChainController::runProfitSharing(QString period, double pool, std::optional<QString> startDate,
                                                    std::optional<QString> endDate)
{
    Json body{{"period", json::ss(period)}, {"profitPool", pool}};
    // The period and the pool are always sent, each date only when it was given.
    if (startDate)
        body["startDate"] = json::ss(*startDate);
    if (endDate)
        body["endDate"] = json::ss(*endDate);
    const Json args{{"body", body}};
    // Only the newest answer becomes the shown result, but the toast comes for each answer that
    // was read, overtaken or not. It stands after the read, so an answer whose reading throws
    // brings no success message.
    const auto store = [this](const Json &data, bool latest) {
        const Json record = milk::chain::readProfitShare(data);
        if (latest)
            setProfitShareResult(json::toVariant(record));
        ToastBus::show(localText("chn_msg_profit_done"));
    };
    co_return co_await milk::latestRequest(this, m_profit, &ChainController::setIsLoadingProfitShare,
                                           &ChainController::setProfitShareError, m_repo, "calculateProfitSharing",
                                           args, true, "chn_msg_profit_failed", store);
}

QCoro::Task<> ChainController::loadPerformance(std::optional<QString> startDate, std::optional<QString> endDate)
{
    // The dates sit at the top level of the arguments here, not inside a `body` as in the two
    // calculations. With neither given the arguments are an empty object.
    Json args = Json::object();
    if (startDate)
        args["startDate"] = json::ss(*startDate);
    if (endDate)
        args["endDate"] = json::ss(*endDate);
    const auto store = [this](const Json &data, bool latest) {
        const Json record = milk::chain::readPerformance(data);
        if (latest)
            setChainPerformance(json::toVariant(record));
    };
    co_await milk::latestRequest(this, m_performance, &ChainController::setIsLoadingPerformance,
                                 &ChainController::setPerformanceError, m_repo, "getChainPerformance", args, true,
                                 "chn_msg_performance_failed", store);
}

void ChainController::getDistributorHierarchy() { detached::start(loadHierarchy()); }

void ChainController::calculateCommissions(const QString &startDate, const QString &endDate)
{
    // With `this` as the context the callback is dropped if the controller is destroyed before the
    // run ends. The signal carries false as well as true, so a listener hears of a failed run too.
    QCoro::connect(runCommissions(startDate, endDate), this, [this](bool ok) { Q_EMIT commissionsCalculated(ok); });
}

void ChainController::calculateProfitSharing(const QString &period, const QString &pool, const QString &startDate,
                                             const QString &endDate)
{
    // The pool is checked before any request. Refused text sends nothing: the same message goes to
    // the toast and to `profitPoolRefused`, so the form can show it by the field.
    const std::optional<double> amount = milk::chain::profitPool(pool);
    if (!amount) {
        const QString message = milk::figures::textRefusal(QStringLiteral("calculateProfitSharing"), {{QStringLiteral("profitPool"), pool}});
        ToastBus::show(message);
        Q_EMIT profitPoolRefused(message);
        return;
    }
    // The bool result is not used here; the outcome reaches the view through the result, loading
    // and error setters.
    detached::start(runProfitSharing(period, *amount, given(startDate), given(endDate)));
}

void ChainController::getChainPerformance(const QString &startDate, const QString &endDate)
{
    // An empty date means no limit is sent on that side, so a period may be given with one end
    // only.
    detached::start(loadPerformance(given(startDate), given(endDate)));
}

QVariantList ChainController::barHeights(const QVariantList &values) { return milk::barHeights(values); }
