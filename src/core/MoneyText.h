#pragma once
// Money as text for C++ callers and screens: the sign before the rupee sign ("-₹409.00"), a negative that
// rounds to zero shown without a sign, a non-finite amount shown as zero.

#include <QString>

namespace moneytext {

enum class Grouping {
    None,    // 1234567.50
    Western, // 1,234,567.50
    Indian,  // 12,34,567.50
};

// The digits of `amount` with its sign, no rupee sign: "-1,234.50".
QString number(double amount, int decimals = 2, Grouping grouping = Grouping::None);
// "₹1234.50", "-₹409.00", "₹12,34,567" with `Grouping::Indian` and no decimals.
QString rupees(double amount, int decimals = 2, Grouping grouping = Grouping::None);

} // namespace moneytext
