/*
 * Gives loosely typed dashboard answers a fixed shape, driven by tables of keys and rules.
 * readTable walks a table, readKey applies the rule of one key, and the rules for nested records
 * call readTable again with the child table. Missing or null values get the rule's default or are
 * left out, while a value of the wrong kind throws under the strict and container rules. The owner
 * answer is read whole; for the partner only cards and charts are, and the activities wait for
 * activityTimeline. The rest builds display texts and cards from records already read.
 */
#include "milk/analytics/DashboardModel.h"
#include "i18n/LocalString.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <type_traits>

namespace milk::dash {

namespace {

using R = Rule;

// Each entry gives the key, the rule, the child table, the fallback text and whether the field is
// kept. The fallback is used by the Text rule alone: a card without "value" reads "0" and one
// without "color" gets "#2196F3". A table has to stand above the tables that point to it.
const Table kCard{"DashboardSummaryCard",
                  {{"title", R::Text, nullptr, ""},
                   {"value", R::Text, nullptr, "0"},
                   {"change", R::Text, nullptr, "0"},
                   {"changeType", R::Text, nullptr, "neutral"},
                   {"period", R::Text, nullptr, ""},
                   {"icon", R::Text, nullptr, ""},
                   {"color", R::Text, nullptr, "#2196F3"}}};
const Table kOwnerSummary{"OwnerDashboardSummary",
                          {{"revenueCards", R::List, &kCard},
                           {"operationalCards", R::List, &kCard},
                           {"financialCards", R::List, &kCard}}};
// OptReal leaves a missing or unreadable figure out of the point, so a reader can tell "no figure"
// from a real 0. Even a point with no figures keeps its "date", which is then an empty text.
const Table kPoint{"ChartDataPoint",
                   {{"date", R::Text},
                    {"morningRevenue", R::OptReal},
                    {"eveningRevenue", R::OptReal},
                    {"totalRevenue", R::OptReal},
                    {"commission", R::OptReal},
                    {"revenue", R::OptReal, nullptr, "", false},
                    {"total", R::OptReal, nullptr, "", false}}};
// averageDaily is present even if empty, while growthRate and bestDay may be missing;
// fallbackCards relies on this and reads them with defaults.
const Table kMetrics{"ChartMetrics",
                     {{"averageDaily", R::Text},
                      {"growthRate", R::OptText},
                      {"bestDay", R::OptText},
                      {"worstDay", R::OptText, nullptr, "", false},
                      {"totalMonth", R::OptText, nullptr, "", false},
                      {"averageMonthly", R::OptText, nullptr, "", false},
                      {"yearToDate", R::OptText, nullptr, "", false}}};
const Table kRevenueTrend{"RevenueTrendChart",
                          {{"title", R::Text},
                           {"period", R::Text},
                           {"chartType", R::Text, nullptr, "", false},
                           {"data", R::List, &kPoint},
                           {"metrics", R::Record, &kMetrics}}};
const Table kCommission{"CommissionEarningsChart",
                        {{"title", R::Text},
                         {"period", R::Text},
                         {"chartType", R::Text, nullptr, "", false},
                         {"data", R::List, &kPoint},
                         {"summary", R::TextMap, nullptr, "", false}}};
// Real turns missing or unreadable demand into 0.0, so whoever draws the chart finds a number
// under each kept figure.
const Table kTypeData{"PartnerTypeData",
                      {{"partnerType", R::Text},
                       {"fulfilledDemand", R::Real},
                       {"pendingDemand", R::Real},
                       {"totalDemand", R::Real, nullptr, "", false},
                       {"percentage", R::Real, nullptr, "", false}}};
const Table kDemand{"DemandByPartnerTypeChart",
                    {{"title", R::Text},
                     {"period", R::Text},
                     {"chartType", R::Text, nullptr, "", false},
                     {"data", R::List, &kTypeData}}};
const Table kStockLevel{"StockLevelData",
                        {{"product", R::Text},
                         {"current", R::Real},
                         {"capacity", R::Real},
                         {"percentage", R::Real},
                         {"status", R::Text}}};
const Table kStockLevels{"PartnerStockLevelsChart",
                         {{"title", R::Text}, {"chartType", R::Text, nullptr, "", false}, {"data", R::List, &kStockLevel}}};
// The breakdown is a TextMap because fallbackCards reads its entries as strings; a bare number
// left there would make that typed read throw.
const Table kCashGauge{"CashCollectionGauge",
                       {{"title", R::Text},
                        {"period", R::Text},
                        {"chartType", R::Text, nullptr, "", false},
                        {"currentValue", R::Real},
                        {"targetValue", R::Real},
                        {"status", R::Text},
                        {"breakdown", R::TextMap}}};
// Here the breakdown stays raw: shareTexts turns its entries into text later and adds the percent
// sign.
const Table kDeliveryGauge{"DeliveryPerformanceGauge",
                           {{"title", R::Text},
                            {"period", R::Text},
                            {"chartType", R::Text, nullptr, "", false},
                            {"currentValue", R::Real},
                            {"targetValue", R::Real},
                            {"status", R::Text},
                            {"breakdown", R::RawMap}}};
// The lenient rule accepts a count sent as text and gives 0 for one it cannot read, so a poor
// "issues" value does not fail the dashboard.
const Table kEffDay{"RouteEfficiencyDay", {{"efficiency", R::Real}, {"issues", R::LenientInt}}};
// The keys inside "days" come from the data and are not listed here; each value under them is read
// with kEffDay.
const Table kEffData{"RouteEfficiencyData",
                     {{"days", R::MapOfRecords, &kEffDay}, {"routeId", R::OptText}, {"routeName", R::OptText}}};
const Table kHeatmap{"RouteEfficiencyHeatmap",
                     {{"chartType", R::Text}, {"title", R::Text}, {"period", R::Text}, {"data", R::List, &kEffData}}};
const Table kExpiryAlert{"StockExpiryAlert",
                         {{"batchId", R::OptText},
                          {"productName", R::OptText},
                          {"expiryDate", R::OptText},
                          {"urgency", R::OptText},
                          {"quantity", R::Real},
                          {"value", R::Text}}};
const Table kExpiry{"StockExpiryTimeline",
                    {{"chartType", R::Text},
                     {"title", R::Text},
                     {"period", R::Text},
                     {"alerts", R::List, &kExpiryAlert},
                     {"summary", R::RawMap}}};
// routeEfficiency and stockExpiry are read and then left out of the result. They are still
// checked, so a list where a map belongs fails the whole owner read.
const Table kOwnerCharts{"OwnerDashboardCharts",
                         {{"revenueTrend", R::Record, &kRevenueTrend},
                          {"demandByPartnerType", R::Record, &kDemand},
                          {"routeEfficiency", R::Record, &kHeatmap, "", false},
                          {"cashCollection", R::Record, &kCashGauge},
                          {"stockExpiry", R::Record, &kExpiry, "", false}}};
// "progress" must be a number: 42.9 is cut to 42, while the text "42" throws. "deliveries" falls
// back to "0/0" when missing.
const Table kRouteSchedule{"RouteSchedule",
                           {{"routeName", R::Text},
                            {"status", R::Text},
                            {"progress", R::StrictInt},
                            {"deliveries", R::Text, nullptr, "0/0"},
                            {"routeId", R::OptText, nullptr, "", false},
                            {"estimatedCompletion", R::OptText, nullptr, "", false},
                            {"estimatedStart", R::OptText, nullptr, "", false},
                            {"issues", R::TextList, nullptr, "", false}}};
const Table kShift{"ShiftSchedule",
                   {{"startTime", R::Text}, {"endTime", R::Text}, {"routes", R::List, &kRouteSchedule}}};
// A missing shift is not left out: it becomes a record with empty times and an empty route list,
// so both shifts can be looked up without a test.
const Table kToday{"TodaySchedule", {{"morningShift", R::Record, &kShift}, {"eveningShift", R::Record, &kShift}}};
// A missing "quantity" is left out, but one sent as text throws, unlike the figures of kPoint.
const Table kActivity{"ActivityItem",
                      {{"time", R::Text},
                       {"type", R::Text},
                       {"description", R::Text},
                       {"partnerId", R::OptText},
                       {"quantity", R::StrictOptReal},
                       {"status", R::OptText},
                       {"routeId", R::OptText, nullptr, "", false},
                       {"vehicleId", R::OptText, nullptr, "", false},
                       {"driverName", R::OptText, nullptr, "", false},
                       {"revenue", R::OptText, nullptr, "", false}}};
const Table kDay{"TimelineDay",
                 {{"date", R::Text}, {"activities", R::List, &kActivity}, {"shift", R::OptText, nullptr, "", false}}};
const Table kPast{"PastActivities", {{"timeline", R::List, &kDay}, {"summary", R::RawMap, nullptr, "", false}}};
// "dismissible" never reaches the result, yet a value that is not a boolean still throws, since
// the rule runs before the kept flag is looked at.
const Table kAlert{"CriticalAlert",
                   {{"id", R::Text},
                    {"type", R::Text},
                    {"title", R::Text},
                    {"message", R::Text},
                    {"actionRequired", R::OptText},
                    {"priority", R::OptText, nullptr, "", false},
                    {"timestamp", R::OptText, nullptr, "", false},
                    {"route", R::OptText, nullptr, "", false},
                    {"dismissible", R::StrictBool, nullptr, "", false}}};
const Table kTimeline{"ActivityTimeline",
                      {{"pastActivities", R::Record, &kPast},
                       {"todaySchedule", R::Record, &kToday},
                       {"futureActivities", R::RawMap, nullptr, "", false},
                       {"criticalAlerts", R::List, &kAlert}}};
// The controller looks these keys up with a const [], which needs them to be there; as kept Record
// and RawMap entries they always are. "tables" passes unread and is shaped later by
// partnerPerformanceTable.
const Table kOwner{"OwnerDashboardData",
                   {{"summary", R::Record, &kOwnerSummary},
                    {"activities", R::Record, &kTimeline},
                    {"charts", R::Record, &kOwnerCharts},
                    {"tables", R::RawMap}}};
// The revenue trend is checked with the table the owner chart uses but is not kept for the
// partner.
const Table kPartnerCharts{"PartnerDashboardCharts",
                           {{"revenueTrend", R::Record, &kRevenueTrend, "", false},
                            {"deliveryPerformance", R::Record, &kDeliveryGauge},
                            {"stockLevels", R::Record, &kStockLevels},
                            {"commissionEarnings", R::Record, &kCommission}}};
// Amounts are display texts, not numbers, so a missing one falls back to "₹0" or "0%" and is not
// calculated.
const Table kPerfRow{"PartnerPerformanceRow",
                     {{"partnerId", R::Text},
                      {"partnerName", R::Text},
                      {"partnerType", R::Text},
                      {"revenue", R::Text, nullptr, "₹0"},
                      {"deliveryRate", R::Text, nullptr, "0%"},
                      {"commission", R::Text, nullptr, "₹0"},
                      {"creditUsed", R::Text, nullptr, "₹0"},
                      {"status", R::Text},
                      {"actions", R::TextList}}};
const Table kPerfTable{"PartnerPerformanceTable",
                       {{"title", R::Text},
                        {"period", R::Text},
                        {"columns", R::TextList},
                        {"data", R::List, &kPerfRow},
                        {"summary", R::RawMap},
                        {"filters", R::RawMap, nullptr, "", false}}};

// The message names the table, the key, the kind found and the kind wanted. Because it never
// returns, readKey can go on after the test as if the value had the right kind.
[[noreturn]] void wrongShape(const Table &t, const Key &k, const char *wanted, const Json &v)
{
    throw JsonTypeError(std::string(t.name) + " \"" + k.key + "\" is " + json::typeName(v) + ", not " + wanted);
}

// The text form kept as UTF-8 (no trip through QString).
std::string textOf(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return value.get_ref<const std::string &>();
    case Json::value_t::number_integer:
        // Signed and unsigned are written separately: a number above the qint64 range would come
        // out wrong if read as signed.
        return std::to_string(value.get<qint64>());
    case Json::value_t::number_unsigned:
        return std::to_string(value.get<quint64>());
    case Json::value_t::number_float: {
        char buf[64];
        // to_chars writes the shortest text that reads back as the same double and ignores the
        // locale, so the point stays a point.
        const auto res = std::to_chars(buf, buf + sizeof buf, value.get<double>());
        std::string s(buf, res.ptr);
        // Marks a whole double as a real number: 12.0 is written as "12" and becomes "12.0". Texts
        // with a point, an exponent, "inf" or "nan" contain one of the searched letters and stay
        // as they are.
        if (s.find_first_of(".eni") == std::string::npos)
            s += ".0";
        return s;
    }
    case Json::value_t::boolean:
        return value.get<bool>() ? "true" : "false";
    case Json::value_t::null:
        return {};
    default:
        return json::dump(value).toStdString();
    }
}

// A source value either read from (Move false) or taken apart (Move true: the reader may move out of it).
template <bool Move> using Source = std::conditional_t<Move, Json &, const Json &>;
// Move cannot be deduced through Source, so callers have to name it. With Move true the source is
// left hollow and must not be read again.
template <bool Move> Json take(Source<Move> v)
{
    if constexpr (Move)
        return std::move(v);
    else
        return v;
}
// A string is handed over as it is, or moved; other kinds go through textOf, so 5 becomes "5" and
// null an empty text.
template <bool Move> Json textJson(Source<Move> v)
{
    if (v.is_string())
        return take<Move>(v);
    return textOf(v);
}

// Declared ahead because readKey and readTable call each other.
template <bool Move> Json readTable(const Table &table, Source<Move> map);

// Applies one rule to one value. When absent is true, v is a mere null placeholder and is not to
// be read. A null result tells readTable to leave the field out.
template <bool Move> Json readKey(const Table &t, const Key &k, Source<Move> v, bool absent)
{
    switch (k.rule) {
    case R::Text:
        return absent ? Json(k.fallback) : textJson<Move>(v);
    case R::OptText:
        return absent ? Json() : textJson<Move>(v);
    case R::Real: {
        if (absent)
            return 0.0;
        // Text such as "12.5" counts as a number here; what realOf cannot read becomes 0.0 and
        // does not throw.
        return realOf(v).value_or(0.0);
    }
    case R::OptReal: {
        if (absent)
            return Json();
        const auto r = realOf(v);
        return r ? Json(*r) : Json();
    }
    case R::StrictOptReal:
        if (absent)
            return Json();
        if (!v.is_number())
            wrongShape(t, k, "a number", v);
        return v.template get<double>();
    case R::StrictInt:
        if (absent)
            return 0;
        if (!v.is_number())
            wrongShape(t, k, "a number", v);
        // Fractions are cut towards zero, so -2.7 gives -2. Whole numbers are passed on untouched,
        // which keeps large unsigned values intact.
        return v.is_number_float() ? Json(static_cast<qint64>(std::trunc(v.template get<double>()))) : Json(v);
    case R::LenientInt: {
        if (absent)
            return 0;
        if (v.is_number_integer())
            return v;
        bool ok = false;
        // The text " 7 " gives 7, and "many" gives 0 without an error.
        const qint64 n = textForm(v).trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    case R::StrictBool:
        if (!absent && !v.is_boolean())
            wrongShape(t, k, "a boolean", v);
        return absent ? Json() : Json(v);
    case R::Record:
        // A missing record is read from an empty map so that its own defaults are filled in all
        // the way down. An owner answer without "charts" still ends up with a cashCollection whose
        // currentValue is 0.0. The false variant is needed because a temporary cannot bind to Json
        // &.
        if (absent)
            return readTable<false>(*k.child, Json::object());
        if (!v.is_object())
            wrongShape(t, k, "a map", v);
        return readTable<Move>(*k.child, v);
    case R::List: {
        Json out = Json::array();
        if (absent)
            return out;
        if (!v.is_array())
            wrongShape(t, k, "a list", v);
        auto &items = out.get_ref<Json::array_t &>();
        items.reserve(v.size());
        for (auto &e : v) {
            // One element that is not a map fails the whole list, whereas partnerDashboard skips
            // such elements among its cards.
            if (!e.is_object())
                wrongShape(t, k, "a list of maps", e);
            items.push_back(readTable<Move>(*k.child, e));
        }
        return out;
    }
    case R::TextList: {
        Json out = Json::array();
        if (absent)
            return out;
        if (!v.is_array())
            wrongShape(t, k, "a list", v);
        // Elements of any kind are accepted and turned into text; the list keeps its length and
        // order.
        for (auto &e : v)
            out.push_back(textJson<Move>(e));
        return out;
    }
    case R::RawMap:
        if (absent)
            return Json::object();
        if (!v.is_object())
            wrongShape(t, k, "a map", v);
        // The content of a raw map is not checked at all; whoever uses it later has to do so.
        return take<Move>(v);
    case R::TextMap: {
        Json out = Json::object();
        if (absent)
            return out;
        if (!v.is_object())
            wrongShape(t, k, "a map", v);
        // A null entry becomes the word "null" here, while null in a TextList becomes an empty
        // text.
        for (auto it = v.begin(); it != v.end(); ++it)
            out[it.key()] = it->is_null() ? Json("null") : textJson<Move>(*it);
        return out;
    }
    case R::MapOfRecords: {
        Json out = Json::object();
        if (absent)
            return out;
        if (!v.is_object())
            wrongShape(t, k, "a map", v);
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!it->is_object())
                wrongShape(t, k, "a map of maps", *it);
            out[it.key()] = readTable<Move>(*k.child, *it);
        }
        return out;
    }
    }
    return Json();
}

// Builds the record in the order of the table. Keys the table does not name are dropped without a
// word, so a new field of the answer stays invisible until it gets an entry.
template <bool Move> Json readTable(const Table &table, Source<Move> map)
{
    Json out = Json::object();
    // Writes straight into the underlying container; reserving room for all keys up front spares
    // it from growing field by field.
    auto &fields = out.get_ref<Json::object_t &>();
    fields.reserve(table.keys.size());
    // Gives readKey something to refer to when the key is missing and there is no value to pass.
    static const Json kNull;
    for (const Key &k : table.keys) {
        const auto it = map.find(k.key);
        const bool absent = it == map.end() || it->is_null();
        // Missing and null are treated alike. The absent case uses the false variant since kNull
        // is const. The rule runs before kept is tested, so dropped fields are still checked.
        Json v = absent ? readKey<false>(table, k, kNull, true) : readKey<Move>(table, k, *it, false);
        // The table's keys are distinct: each field is added at the end, never looked for.
        if (k.kept && !v.is_null())
            fields.Container::emplace_back(k.key, std::move(v));
    }
    return out;
}

} // namespace

// Strings come back without quotes, null as an empty text, and lists and maps as their JSON text.
QString textForm(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    return QString::fromStdString(textOf(value));
}

// Reads a number from a number or from text. Null, unreadable text and text for an infinite or
// undefined value give nothing, and the caller's rule decides whether that means 0.0 or no field.
std::optional<double> realOf(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_null())
        return std::nullopt;
    if (value.is_string()) {
        // Spaces around allowed, as QString::toDouble allows them.
        const std::string &s = value.get_ref<const std::string &>();
        const char *b = s.data(), *e = b + s.size();
        while (b != e && std::isspace(static_cast<unsigned char>(*b)))
            ++b;
        while (e != b && std::isspace(static_cast<unsigned char>(e[-1])))
            --e;
        double d = 0;
        const auto r = std::from_chars(b, e, d);
        // The whole trimmed text must be used up: "12.5" passes, "12abc" does not and goes on to
        // the slower attempt below, which rejects it too.
        if (r.ec == std::errc() && r.ptr == e && b != e)
            return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    // Catches what from_chars does not accept but Qt does, such as the leading plus in "+5".
    // Booleans, lists and maps also arrive here as text and give nothing.
    bool ok = false;
    const double d = textForm(value).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// Reads from a const source and copies, so the caller's map stays whole.
Json read(const Table &table, const Json &map) { return readTable<false>(table, map); }

// Always gives a map: the value itself, the first element of a list if that is a map, or else an
// empty one. Use it where bad input may count as no data.
Json coerceMap(const Json &value)
{
    if (value.is_object())
        return value;
    if (value.is_array() && !value.empty() && value.front().is_object())
        return value.front();
    return Json::object();
}

// Makes the same choice as coerceMap but returns nothing when there is no map, so fetchPartner can
// report an unexpected answer and not show an empty dashboard.
std::optional<Json> asMap(const Json &value)
{
    if (value.is_object())
        return value;
    if (value.is_array() && !value.empty() && value.front().is_object())
        return value.front();
    return std::nullopt;
}

Json ownerDashboard(const Json &map) { return readTable<false>(kOwner, map); }
// Moves texts and raw maps out of the argument, which saves copying a large answer. Nothing should
// be read from that map afterwards, also when the call has thrown halfway.
Json ownerDashboard(Json &&map) { return readTable<true>(kOwner, map); }

// Points into the given value and copies nothing, so the pointer is good only while that value
// lives unchanged. For a list of two maps it is the first; without a map it is null.
Json *mapIn(Json &value)
{
    if (value.is_object())
        return &value;
    if (value.is_array() && !value.empty() && value.front().is_object())
        return &value.front();
    return nullptr;
}

// More forgiving than the owner read: odd summaries or activities become empty and do not throw.
// Charts that are no map count as missing, but a wrong shape inside them still throws.
Json partnerDashboard(const Json &map)
{
    Json out = Json::object();
    // summary: the card maps of a map's "summaryCards" list, or of a list itself; other elements skipped.
    Json cards = Json::array();
    // A local copy, because the list pointer below refers into it or to it; it has to live until
    // the loop is done.
    const Json summary = map.contains("summary") ? map["summary"] : Json();
    const Json *list = nullptr;
    if (summary.is_object() && summary.contains("summaryCards") && summary["summaryCards"].is_array())
        list = &summary["summaryCards"];
    else if (summary.is_array())
        list = &summary;
    if (list)
        for (const Json &e : *list)
            if (e.is_object())
                cards.push_back(read(kCard, e));
    out["summary"] = Json{{"summaryCards", cards}};
    // Kept as raw Json, with only its being a map ensured, so that a bad entry in the activities
    // cannot fail the cards and charts.
    out["activities"] = coerceMap(map.contains("activities") ? map["activities"] : Json());
    out["charts"] = read(kPartnerCharts, coerceMap(map.contains("charts") ? map["charts"] : Json()));
    return out;
}

// Both of these throw on a wrong shape; partnerTimeline and performanceTable catch that and return
// an empty map.
Json activityTimeline(const Json &map) { return read(kTimeline, map); }
Json partnerPerformanceTable(const Json &map) { return read(kPerfTable, map); }

// Makes three to five cards from the charts: cash collection, collected and pending are always
// there, average and best day only if they have a text. The argument must come from
// ownerDashboard, since the const [] lookups need the keys that it guarantees.
Json fallbackCards(const Json &owner)
{
    // The cards' own titles in the language in force.
    auto said = [](const char *key) { return LocalString::instance().text(QString::fromLatin1(key)).toStdString(); };
    const Json &charts = owner["charts"];
    const Json &trend = charts["revenueTrend"];
    const Json &metrics = trend["metrics"];
    const Json &cash = charts["cashCollection"];
    const std::string period = trend.value("period", "");
    const std::string gaugePeriod = cash.value("period", "");
    const std::string dash = "\u2014";
    auto card = [](const std::string &title, const std::string &value, const std::string &change,
                   const std::string &type, const std::string &period, const char *icon, const char *colour) {
        return Json{{"title", title}, {"value", value}, {"change", change}, {"changeType", type},
                    {"period", period}, {"icon", icon}, {"color", colour}};
    };
    Json out = Json::array();
    // An empty text means no figure, so the card is left out and not shown blank. growthRate may
    // be missing, in which case the dash stands in for the change.
    const std::string avg = metrics.value("averageDaily", "");
    if (!avg.empty())
        out.push_back(card(said("md_avg_daily"), avg, metrics.value("growthRate", dash), "neutral", period, "trending_up", "#2196F3"));
    const std::string best = metrics.value("bestDay", "");
    if (!best.empty())
        out.push_back(card(said("md_best_day"), best, dash, "neutral", period, "flag", "#4CAF50"));
    const double current = cash.value("currentValue", 0.0);
    const double target = cash.value("targetValue", 0.0);
    // Rounds for display only; the comparison below uses the exact values. With 89.6 against a
    // target of 90 the card shows "90%" but is still marked "warning".
    auto whole = [](double v) { return QString::number(std::round(v), 'f', 0).toStdString(); };
    out.push_back(card(said("md_card_cash_collection"), whole(current) + "%",
                       LocalString::fill(LocalString::instance().text(QStringLiteral("md_card_target_n")),
                                         QString::fromStdString(whole(target))).toStdString(),
                       current >= target ? "positive" : "warning", gaugePeriod, "payments", "#FF9800"));
    // The entries are texts thanks to the TextMap rule, so "₹0" is needed only for keys that are
    // missing.
    const Json &breakdown = cash["breakdown"];
    out.push_back(card(said("md_card_collected"), breakdown.value("collected", "₹0"), dash, "neutral", gaugePeriod, "account_balance",
                       "#4CAF50"));
    out.push_back(card(said("md_card_pending"), breakdown.value("pending", "₹0"), dash, "warning", gaugePeriod, "pending", "#FF5722"));
    return out;
}

// Accepts a gauge of any shape and always returns the three keys. A delivered 94 becomes "94%",
// and a missing or null share becomes "0%".
Json shareTexts(const Json &gauge)
{
    Json out = Json::object();
    // The tests run from left to right, so no lookup is made on a value that is not a map or lacks
    // the key.
    const Json breakdown = gauge.is_object() && gauge.contains("breakdown") && gauge["breakdown"].is_object()
                               ? gauge["breakdown"]
                               : Json::object();
    for (const char *k : {"onTime", "delayed", "failed"}) {
        const auto it = breakdown.find(k);
        out[k] = it == breakdown.end() || it->is_null() ? std::string("0%") : json::ss(textForm(*it) + QLatin1Char('%'));
    }
    return out;
}

// Green needs both figures to be good, while one bad figure is enough for red. 96 and 50 give
// green, 96 and 92 red, 96 and 80 yellow. The limits themselves count as follows: 95 may be green,
// 70 no longer is, and 80 with 90 is still yellow.
QString health(double onTime, double credit)
{
    if (onTime >= 95 && credit < 70)
        return QStringLiteral("green");
    if (onTime < 80 || credit > 90)
        return QStringLiteral("red");
    return QStringLiteral("yellow");
}

} // namespace milk::dash
