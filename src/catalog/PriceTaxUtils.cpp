/*
 * Two inverse conversions: at a rate of 18, a base of 100 shows as 118, and 118 leads back to
 * 11800 / 118 = 100.
 */
#include "catalog/PriceTaxUtils.h"

double PriceTaxUtils::displayPriceFromBase(bool includesTax, std::optional<double> taxRate, double basePrice)
{
    if (!includesTax)
        return basePrice;
    // A missing or negative rate counts as 0.
    const double r = taxRate && *taxRate > 0 ? *taxRate : 0.0;
    if (r > 0)
        return basePrice + (r * basePrice) / 100.0;
    return basePrice;
}

double PriceTaxUtils::basePriceFromDisplay(bool includesTax, double shownPrice, double taxRate)
{
    if (!includesTax)
        return shownPrice;
    if (taxRate > 0)
        return (shownPrice * 100.0) / (taxRate + 100.0);
    return shownPrice;
}
