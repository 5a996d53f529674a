#pragma once
// Static rules over unit names: factors in terms of the base of each kind, stock conversion between units,
// the stock an order line takes, loose-unit tests and the loose-unit dropdown lists.
//
// Names are compared after trimming and lower-casing. The store's unit list (the inventory controller's
// `unitList`) reaches `getUnitByName` and `isEditableUnit` through a provider set at start-up.

#include "catalog/UnitModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

using UnitList = QList<UnitModel>;

class UnitHelper
{
public:
    static QString normalizeUnitForComparison(const std::optional<QString> &unitName);
    // Built-in factor (gram, millilitre, metre, square metre, piece), else the store unit's factor, else 1000.
    static double getGramsPerUnit(const std::optional<QString> &unitName, const UnitList &units);
    static double convertStockValueToUnit(const QString &fromUnit, const QString &toUnit, const UnitList &units,
                                          double value);
    static double getStockValueForOrderProduct(const std::optional<QString> &soldUnit,
                                               const std::optional<QString> &stockUnit, std::optional<qint64> quantity,
                                               std::optional<double> multiplier, const UnitList &units);
    static double stockEntryToMainUnit(bool enteredInBase, const QString &unitName, const UnitList &units,
                                       double value);
    static std::optional<QString> getMainUnitNameForStockByUnitName(const QString &unitName, const UnitList &units);
    static QStringList getUnitAndItsBase(const UnitList &units, const std::optional<QString> &unitName);
    static std::optional<QString> getBaseUnitName(const std::optional<UnitModel> &unit, const UnitList &units);
    static bool isKgOrGm(const std::optional<QString> &unitName);
    static std::optional<UnitModel> getUnitByName(const std::optional<QString> &unitName);
    static bool isEditableUnit(const std::optional<QString> &unitName);
    static QStringList getEditableUnitNamesForDropdown(const UnitList &units);
    static QString resolveDropdownValue(const std::optional<QString> &current, const UnitList &units);
    static QStringList getEditableUnitNamesExcludingKgGm(const UnitList &units,
                                                         const std::optional<QString> &productUnit);
    static QString resolveDropdownValueOtherUnits(const std::optional<QString> &current, const UnitList &units,
                                                  const std::optional<QString> &productUnit);

    // The built-in factor of a normalised spelling, if it has one.
    static std::optional<double> builtInFactor(const QString &normalizedName);

    // The store's current unit list; empty until a provider is set.
    static void setStoreUnitsProvider(std::function<UnitList()> provider);
    static UnitList storeUnits();
};
