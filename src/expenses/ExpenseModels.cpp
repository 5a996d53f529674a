/*
 * Turns the JSON of expense replies into records, and the records back into JSON or variant maps.
 * Each fromJson picks its fields by key; nested records and lists go through optRecord and
 * optList, which call the inner type's fromJson, so reading the insights walks the whole tree and
 * an exception at any depth ends the read. The toJson methods make the same walk through
 * recordJson and listJson. Single insight amounts are read leniently and end as 0 when unreadable,
 * while the spending-pattern maps raise for a value that is not a number. No state is shared
 * between calls.
 */
#include "expenses/ExpenseModels.h"

using namespace json;

namespace expensewire {

std::optional<double> decimalOf(const Json &obj, const char *key)
{
    // With this check a caller need not test the value first: anything but an object simply has no
    // decimal.
    if (!obj.is_object())
        return std::nullopt;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return std::nullopt;
    bool ok = false;
    const double v = textForm(*it).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Missing, null and unreadable all become 0 here, so a record filled through this cannot tell them
// from a real zero and writes 0 back. Use decimalOf where the difference matters, as
// ExpenseCategory does.
double decimalOr0(const Json &obj, const char *key) { return decimalOf(obj, key).value_or(0.0); }

// An empty optional becomes JSON null, so the callers keep the key in their output instead of
// dropping it. An empty string is a value and stays "".
Json optToJson(const std::optional<QString> &v) { return v ? Json(ss(*v)) : Json(); }
Json optToJson(const std::optional<qint64> &v) { return v ? Json(*v) : Json(); }

} // namespace expensewire

using expensewire::decimalOr0;
using expensewire::optToJson;

namespace {
// Hands the value on as it is, whatever its JSON type. A missing key and an explicit null both
// come back as null.
Json anyValue(const Json &obj, const char *key)
{
    auto it = obj.find(key);
    return it == obj.end() ? Json() : *it;
}

// Reads a nested record; nullopt when optObject finds none. What T::fromJson throws is not caught,
// so one bad section fails the record around it.
template <class T> std::optional<T> optRecord(const Json &obj, const char *key)
{
    const Json *o = optObject(obj, key);
    if (!o)
        return std::nullopt;
    return T::fromJson(*o);
}

// An empty array gives an empty vector and not nullopt, so listJson can write [] and null apart
// again.
template <class T> std::optional<std::vector<T>> optList(const Json &obj, const char *key)
{
    const Json *a = optArray(obj, key);
    if (!a)
        return std::nullopt;
    std::vector<T> out;
    for (const Json &e : *a) {
        // The element types read here do not check for an object in their own fromJson, so a stray
        // number or string in the array has to be stopped at this point.
        requireObject(e, key);
        out.push_back(T::fromJson(e));
    }
    return out;
}

// The counterpart of optRecord: an absent record becomes null, not an object full of defaults.
template <class T> Json recordJson(const std::optional<T> &v) { return v ? v->toJson() : Json(); }

template <class T> Json listJson(const std::optional<std::vector<T>> &v)
{
    if (!v)
        return Json();
    Json a = Json::array();
    for (const T &e : *v)
        a.push_back(e.toJson());
    return a;
}

// Reads an object of numbers into a list of pairs in iteration order. Keys are not fixed in
// advance: whatever the object holds is taken.
std::optional<DecimalMap> optDecimalMap(const Json &obj, const char *key)
{
    const Json *o = optObject(obj, key);
    if (!o)
        return std::nullopt;
    DecimalMap out;
    for (auto it = o->begin(); it != o->end(); ++it) {
        // Stricter than decimalOf: a number in quotes raises too. The message carries the path,
        // for example "byMonth.X is not a number" for a key X.
        if (!it->is_number())
            throw JsonTypeError(std::string(key) + "." + it.key() + " is not a number");
        out.emplace_back(qs(it.key()), it->get<double>());
    }
    return out;
}

// Reverses optDecimalMap: nullopt becomes null, an empty map {}. Should two pairs hold the same
// key, the later one wins.
Json decimalMapJson(const std::optional<DecimalMap> &m)
{
    if (!m)
        return Json();
    Json o = Json::object();
    for (const auto &[k, v] : *m)
        o[ss(k)] = v;
    return o;
}
} // namespace

// ---- ExpenseItem ---------------------------------------------------------------------------------

ExpenseItem ExpenseItem::fromJson(const Json &j)
{
    // Checked first, so that a reply entry of another type raises instead of giving an item with
    // every field empty.
    requireObject(j, "expense");
    ExpenseItem e;
    e.id = optInt(j, "id");
    e.name = optString(j, "name");
    e.note = optString(j, "note");
    // A whole number, unlike the category totals, which are read as decimals.
    e.amount = optInt(j, "amount");
    e.expenseCategoryId = optInt(j, "expenseCategoryId");
    e.type = optString(j, "type");
    e.status = optString(j, "status");
    e.storeId = optString(j, "storeId");
    // Kept as raw JSON, like deletedAt below, so no type is demanded of either and toJson writes
    // back what was read.
    e.image = anyValue(j, "image");
    e.expenseAddedOn = optString(j, "expenseAddedOn");
    e.createdAt = optString(j, "createdAt");
    e.createdByName = optString(j, "createdByName");
    e.editedByName = optString(j, "editedByName");
    e.updatedAt = optString(j, "updatedAt");
    e.deletedAt = anyValue(j, "deletedAt");
    return e;
}

Json ExpenseItem::toJson() const
{
    // createdByName and editedByName are left out, so an item read back from this JSON has lost
    // both. toVariant adds them for the screens.
    Json j = Json::object();
    j["id"] = optToJson(id);
    j["name"] = optToJson(name);
    j["note"] = optToJson(note);
    j["amount"] = optToJson(amount);
    j["expenseCategoryId"] = optToJson(expenseCategoryId);
    j["type"] = optToJson(type);
    j["status"] = optToJson(status);
    j["storeId"] = optToJson(storeId);
    j["image"] = image;
    j["expenseAddedOn"] = optToJson(expenseAddedOn);
    j["createdAt"] = optToJson(createdAt);
    j["updatedAt"] = optToJson(updatedAt);
    j["deletedAt"] = deletedAt;
    return j;
}

QVariantMap ExpenseItem::toVariant() const
{
    // Built on toJson so that the two forms share their keys; a new field added there appears here
    // as well.
    QVariantMap m = json::toVariant(toJson()).toMap();
    // The key is inserted even without a name, with an invalid QVariant as its value, so the map
    // has the same keys for every item.
    m.insert(QStringLiteral("createdByName"), createdByName ? QVariant(*createdByName) : QVariant());
    m.insert(QStringLiteral("editedByName"), editedByName ? QVariant(*editedByName) : QVariant());
    return m;
}

// ---- ExpenseCategory -----------------------------------------------------------------------------

ExpenseCategory ExpenseCategory::fromJson(const Json &j)
{
    requireObject(j, "expense category");
    ExpenseCategory c;
    c.id = optInt(j, "expenseCategoryId");
    c.name = optString(j, "name");
    // Goes through decimalOf and not decimalOr0, because a missing total must be noticed here.
    c.m_totalAmount = expensewire::decimalOf(j, "totalAmount");
    // Tests whether there is a value, not its size: a total of 0 passes, while null or text such
    // as "abc" raises.
    if (!c.m_totalAmount)
        throw JsonTypeError("totalAmount is missing or not a number");
    // Unlike the total, a missing count is accepted and taken as 0.
    c.m_count = optInt(j, "count").value_or(0);
    c.status = optString(j, "status");
    c.storeId = optString(j, "storeId");
    c.createdAt = optString(j, "createdAt");
    c.updatedAt = optString(j, "updatedAt");
    c.deletedAt = anyValue(j, "deletedAt");
    return c;
}

Json ExpenseCategory::toJson() const
{
    // Not the reverse of fromJson: the id goes out as "id" though it is read from
    // "expenseCategoryId", and total and count are left out. Feeding this output to fromJson
    // raises for the missing total.
    Json j = Json::object();
    j["id"] = optToJson(id);
    j["name"] = optToJson(name);
    j["status"] = optToJson(status);
    j["storeId"] = optToJson(storeId);
    j["createdAt"] = optToJson(createdAt);
    j["updatedAt"] = optToJson(updatedAt);
    j["deletedAt"] = deletedAt;
    return j;
}

QVariantMap ExpenseCategory::toVariant() const
{
    // Written by hand because toJson lacks the totals. A missing name or store becomes an empty
    // string, but a missing id stays an invalid QVariant, so it cannot be mistaken for id 0.
    return {{"id", id ? QVariant(*id) : QVariant()},
            {"name", name.value_or(QString())},
            {"totalAmount", totalAmount()},
            {"count", count()},
            {"storeId", storeId.value_or(QString())}};
}

// ---- insights ------------------------------------------------------------------------------------

ExpenseSummary ExpenseSummary::fromJson(const Json &j)
{
    // Does not check that j is an object; optRecord passes it only what optObject returned. The
    // count stays optional, while the amounts fall back to 0.
    ExpenseSummary s;
    s.totalTransactions = optInt(j, "totalTransactions");
    s.totalAmount = decimalOr0(j, "totalAmount");
    s.averageExpense = decimalOr0(j, "averageExpense");
    s.highestExpense = decimalOr0(j, "highestExpense");
    s.lowestExpense = decimalOr0(j, "lowestExpense");
    s.medianExpense = decimalOr0(j, "medianExpense");
    return s;
}

Json ExpenseSummary::toJson() const
{
    // Every inner brace is a pair starting with a string, which is what makes the JSON library
    // build an object here. An entry of any other shape would turn the whole value into an array.
    return Json{{"totalTransactions", optToJson(totalTransactions)}, {"totalAmount", totalAmount},
                {"averageExpense", averageExpense}, {"highestExpense", highestExpense},
                {"lowestExpense", lowestExpense}, {"medianExpense", medianExpense}};
}

TrendCategory TrendCategory::fromJson(const Json &j)
{
    // Filled by position, so the order must stay that of the members in the struct.
    return {optInt(j, "categoryId"), optString(j, "categoryName"), decimalOr0(j, "amount")};
}

Json TrendCategory::toJson() const
{
    return Json{{"categoryId", optToJson(categoryId)}, {"categoryName", optToJson(categoryName)}, {"amount", amount}};
}

ExpenseTrend ExpenseTrend::fromJson(const Json &j)
{
    ExpenseTrend t;
    t.date = optString(j, "date");
    t.amount = decimalOr0(j, "amount");
    t.count = optInt(j, "count");
    t.averageAmount = decimalOr0(j, "averageAmount");
    // The second level of lists: each trend carries its own categories, and a bad one fails the
    // whole trends list.
    t.categories = optList<TrendCategory>(j, "categories");
    return t;
}

Json ExpenseTrend::toJson() const
{
    return Json{{"date", optToJson(date)}, {"amount", amount}, {"count", optToJson(count)},
                {"averageAmount", averageAmount}, {"categories", listJson(categories)}};
}

CategoryBreakdown CategoryBreakdown::fromJson(const Json &j)
{
    CategoryBreakdown c;
    c.categoryId = optInt(j, "categoryId");
    c.categoryName = optString(j, "categoryName");
    c.totalAmount = decimalOr0(j, "totalAmount");
    // Taken as received and not computed from the totals, so nothing here makes the percentages
    // add up to 100.
    c.percentage = decimalOr0(j, "percentage");
    c.transactionCount = optInt(j, "transactionCount");
    c.averageAmount = decimalOr0(j, "averageAmount");
    return c;
}

Json CategoryBreakdown::toJson() const
{
    return Json{{"categoryId", optToJson(categoryId)}, {"categoryName", optToJson(categoryName)},
                {"totalAmount", totalAmount}, {"percentage", percentage},
                {"transactionCount", optToJson(transactionCount)}, {"averageAmount", averageAmount}};
}

PeriodData PeriodData::fromJson(const Json &j)
{
    PeriodData p;
    p.total = decimalOr0(j, "total");
    p.count = optInt(j, "count");
    p.average = decimalOr0(j, "average");
    // Both dates stay text and are not parsed, so a malformed one passes through unnoticed.
    p.startDate = optString(j, "startDate");
    p.endDate = optString(j, "endDate");
    return p;
}

Json PeriodData::toJson() const
{
    return Json{{"total", total}, {"count", optToJson(count)}, {"average", average},
                {"startDate", optToJson(startDate)}, {"endDate", optToJson(endDate)}};
}

PeriodChange PeriodChange::fromJson(const Json &j)
{
    // Positional as well, and percentage and amount are both doubles: swapping them would still
    // compile and exchange the two figures.
    return {decimalOr0(j, "percentage"), decimalOr0(j, "amount"), optString(j, "trend"), optInt(j, "countChange")};
}

Json PeriodChange::toJson() const
{
    return Json{{"percentage", percentage}, {"amount", amount}, {"trend", optToJson(trend)},
                {"countChange", optToJson(countChange)}};
}

ExpenseComparison ExpenseComparison::fromJson(const Json &j)
{
    // The two periods have the same type, so only their position tells current from previous.
    return {optRecord<PeriodData>(j, "currentPeriod"), optRecord<PeriodData>(j, "previousPeriod"),
            optRecord<PeriodChange>(j, "change")};
}

Json ExpenseComparison::toJson() const
{
    return Json{{"currentPeriod", recordJson(currentPeriod)}, {"previousPeriod", recordJson(previousPeriod)},
                {"change", recordJson(change)}};
}

TopExpense TopExpense::fromJson(const Json &j)
{
    // The amount is a decimal here, whereas ExpenseItem holds a whole number.
    TopExpense t;
    t.id = optInt(j, "id");
    t.name = optString(j, "name");
    t.amount = decimalOr0(j, "amount");
    t.categoryName = optString(j, "categoryName");
    t.date = optString(j, "date");
    t.note = optString(j, "note");
    return t;
}

Json TopExpense::toJson() const
{
    return Json{{"id", optToJson(id)}, {"name", optToJson(name)}, {"amount", amount},
                {"categoryName", optToJson(categoryName)}, {"date", optToJson(date)}, {"note", optToJson(note)}};
}

SpendingPatterns SpendingPatterns::fromJson(const Json &j)
{
    SpendingPatterns p;
    // Each of the three maps is optional by itself; one that is present but holds a non-number
    // fails the whole insights read.
    p.byDayOfWeek = optDecimalMap(j, "byDayOfWeek");
    p.byTimeOfDay = optDecimalMap(j, "byTimeOfDay");
    p.byMonth = optDecimalMap(j, "byMonth");
    p.mostActiveDay = optString(j, "mostActiveDay");
    p.mostActiveTime = optString(j, "mostActiveTime");
    return p;
}

Json SpendingPatterns::toJson() const
{
    return Json{{"byDayOfWeek", decimalMapJson(byDayOfWeek)}, {"byTimeOfDay", decimalMapJson(byTimeOfDay)},
                {"byMonth", decimalMapJson(byMonth)}, {"mostActiveDay", optToJson(mostActiveDay)},
                {"mostActiveTime", optToJson(mostActiveTime)}};
}

ExpenseInsights ExpenseInsights::fromJson(const Json &j)
{
    // Only the outer object is required. An empty {} is accepted and leaves all sections nullopt.
    requireObject(j, "insights");
    ExpenseInsights i;
    i.summary = optRecord<ExpenseSummary>(j, "summary");
    i.trends = optList<ExpenseTrend>(j, "trends");
    i.categoryBreakdown = optList<CategoryBreakdown>(j, "categoryBreakdown");
    i.comparison = optRecord<ExpenseComparison>(j, "comparison");
    i.topExpenses = optList<TopExpense>(j, "topExpenses");
    i.spendingPatterns = optRecord<SpendingPatterns>(j, "spendingPatterns");
    return i;
}

Json ExpenseInsights::toJson() const
{
    // All six keys are written even when a section is absent, so a reader must test for null and
    // not for the key.
    return Json{{"summary", recordJson(summary)}, {"trends", listJson(trends)},
                {"categoryBreakdown", listJson(categoryBreakdown)}, {"comparison", recordJson(comparison)},
                {"topExpenses", listJson(topExpenses)}, {"spendingPatterns", recordJson(spendingPatterns)}};
}
