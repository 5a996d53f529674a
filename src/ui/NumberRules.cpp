/*
 * Checks typed numbers in two stages: read() tests the form of the text and turns it into a
 * number, and refusal() tests that number against the bounds of a Rule. error() joins the two for
 * a field, while sendable() applies the second stage to a number that did not come from text. The
 * functions hold no state; their messages are looked up by key in LocalString.
 */
#include "ui/NumberRules.h"

#include "i18n/LocalString.h"

#include <cmath>

namespace numberrules {

namespace {
// The name a message gives the field: its label without a required field's mark ("Price *" is "Price").
QString bareName(const QString &field)
{
    QString name = field.trimmed();
    // The loop trims after each star it removes, so "Price * *" also becomes "Price".
    while (name.endsWith(u'*'))
        name = name.chopped(1).trimmed();
    return name;
}
} // namespace

// The values of a Rule stand in the order zero, negative, fraction, max: "percent" takes 0, no
// negatives, decimals, and at most 100.
Rule named(const QString &name)
{
    if (name == QLatin1String("amount"))
        return {false, false, true, 1e9};
    if (name == QLatin1String("signedAmount"))
        return {true, true, true, 1e9};
    if (name == QLatin1String("quantity"))
        return {false, false, true, 1e7};
    if (name == QLatin1String("wholeQuantity"))
        return {false, false, false, 1e7};
    if (name == QLatin1String("signedWhole"))
        return {true, true, false, 1e9};
    if (name == QLatin1String("stock"))
        return {true, false, true, 1e7};
    if (name == QLatin1String("count"))
        return {true, false, false, 1e6};
    if (name == QLatin1String("percent"))
        return {true, false, true, 100};
    if (name == QLatin1String("distance"))
        return {true, false, true, 1e5};
    // "amountOrZero" has no branch of its own and is answered here. A misspelled name gets this
    // rule too, and with it accepts 0.
    return {true, false, true, 1e9};
}

std::optional<double> read(const QString &text, const Rule &rule)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 20)
        return std::nullopt;
    qsizetype i = 0;
    if (t[0] == u'-') {
        if (!rule.negative)
            return std::nullopt;
        i = 1;
    }
    int digits = 0, points = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.' && rule.fraction && ++points == 1)
            continue;
        else
            return std::nullopt;
    }
    // A lone "-" or "." has no digits. Up to 15 significant decimal digits survive the trip
    // through a double, so longer input is refused rather than silently altered.
    if (digits == 0 || digits > 15)
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString error(const QString &text, const QString &field, const Rule &rule)
{
    const LocalString &l = LocalString::instance();
    auto say = [&](const char *key) { return LocalString::fill(l.text(QString::fromLatin1(key)), bareName(field)); };
    if (text.trimmed().isEmpty())
        return say("num_missing");
    // Read with any sign and decimals first: a minus or a point the rule does not take is said as such.
    Rule form = rule;
    form.negative = true;
    form.fraction = true;
    // With the loosened form, "-5" under "amount" reads as -5 and refusal() can answer
    // num_below_zero; the strict form would give num_not_number.
    const std::optional<double> any = read(text, form);
    if (!any)
        return say("num_not_number");
    return refusal(*any, field, rule);
}

bool sendable(double value, const Rule &rule) { return refusal(value, QString(), rule).isEmpty(); }

QString refusal(double value, const QString &field, const Rule &rule)
{
    const LocalString &l = LocalString::instance();
    auto say = [&](const char *key) { return LocalString::fill(l.text(QString::fromLatin1(key)), bareName(field)); };
    // Must come first: NaN makes the comparisons with 0 and the maximum false, so under a rule
    // with decimals it would pass as sendable.
    if (!std::isfinite(value))
        return say("num_not_number");
    if (value < 0 && !rule.negative)
        return say("num_below_zero");
    if (!rule.fraction && value != std::trunc(value))
        return say("num_whole_only");
    if (value == 0 && !rule.zero)
        return say("num_zero");
    // The limit holds on both sides of zero and includes the maximum itself: 100 passes "percent",
    // 100.5 does not. Format 'f' writes 1e7 as 10000000 instead of with an exponent.
    if (std::abs(value) > rule.max)
        return say("num_too_large").replace(QLatin1String("{max}"), QString::number(rule.max, 'f', 0));
    return {};
}

} // namespace numberrules

QString NumberRules::error(const QString &text, const QString &field, const QString &rule)
{
    return numberrules::error(text, field, numberrules::named(rule));
}

double NumberRules::value(const QString &text, const QString &rule)
{
    const numberrules::Rule r = numberrules::named(rule);
    return numberrules::error(text, QString(), r).isEmpty() ? numberrules::read(text, r).value_or(0) : 0;
}
