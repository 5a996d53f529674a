#pragma once
// The text a quantity in a unit is shown as (500 gm, 1.250 kg, 75 cm): fractions of a kilogram, tonne,
// litre or metre move to the next smaller unit, and digits are cut (not rounded) per kind of unit.

#include <QString>
#include <optional>

struct DisplayResult
{
    double value = 0;
    QString unit;
    // The value in the default real-number text, a blank and the unit.
    QString toString() const;
};

class UnitConverter
{
public:
    static DisplayResult convert(const QString &unit, double value);
    static QString format(const std::optional<QString> &unit, double value,
                          std::optional<int> decimalPlaces = std::nullopt);
    // Empty when the unit is hidden or the amount absent.
    static QString formatForProductName(std::optional<double> amount, const std::optional<QString> &unit);
    // "Unit" when the unit is hidden or the amount absent.
    static QString formatForDisplay(std::optional<double> amount, const std::optional<QString> &unit,
                                    std::optional<int> decimalPlaces = std::nullopt);
    static bool _shouldHideUnit(const std::optional<QString> &unit, std::optional<double> amount);
};
