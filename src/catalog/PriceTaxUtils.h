#pragma once
// Base price <-> price shown to the customer when a product's price includes tax. No rounding.

#include <optional>

class PriceTaxUtils
{
public:
    // base + rate × base / 100 when the flag is set and the rate is above 0; otherwise the base.
    static double displayPriceFromBase(bool includesTax, std::optional<double> taxRate, double basePrice);
    // shown × 100 / (rate + 100) when the flag is set and the rate is above 0; otherwise the shown price.
    static double basePriceFromDisplay(bool includesTax, double shownPrice, double taxRate);
};
