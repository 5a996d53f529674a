/*
 * Rounds and groups an amount's magnitude first and adds the sign, and the rupee sign for rupees,
 * only at the end, so both public functions agree on digits and sign.
 */
#include "core/MoneyText.h"

#include <algorithm>
#include <cmath>

namespace moneytext {
namespace {

QString grouped(const QString &whole, Grouping grouping)
{
    if (grouping == Grouping::None || whole.size() <= 3)
        return whole;
    QString rest = whole.left(whole.size() - 3);
    QString out = whole.right(3);
    const int step = grouping == Grouping::Indian ? 2 : 3;
    // 1234567 with Indian starts as rest "1234" and out "567", then gives "34,567" and
    // "12,34,567"; a short last group is taken whole.
    while (!rest.isEmpty()) {
        out.prepend(rest.right(step) + QLatin1Char(','));
        rest.chop(step);
    }
    return out;
}

// The magnitude's text and whether the amount is shown as negative.
std::pair<QString, bool> parts(double amount, int decimals, Grouping grouping)
{
    if (!std::isfinite(amount))
        amount = 0;
    const QString fixed = QString::number(std::fabs(amount), 'f', decimals);
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? fixed : fixed.left(dot);
    const QString frac = dot < 0 ? QString() : fixed.mid(dot);
    // The sign is judged on the rounded text: -0.004 at two decimals gives "0.00" and loses its
    // minus, while -0.006 gives "-0.01".
    const bool zero = std::all_of(fixed.begin(), fixed.end(), [](QChar c) { return c == u'0' || c == u'.'; });
    return {grouped(whole, grouping) + frac, amount < 0 && !zero};
}

} // namespace

QString number(double amount, int decimals, Grouping grouping)
{
    const auto [digits, negative] = parts(amount, decimals, grouping);
    return negative ? QLatin1Char('-') + digits : digits;
}

QString rupees(double amount, int decimals, Grouping grouping)
{
    const auto [digits, negative] = parts(amount, decimals, grouping);
    return (negative ? QStringLiteral("-₹") : QStringLiteral("₹")) + digits;
}

} // namespace moneytext
