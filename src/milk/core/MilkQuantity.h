#pragma once
// A milk quantity in its own unit, and the litres it comes to. A demand, dispatch or GRN line names its unit
// ("L", "ML", "PCS", ...): a quantity of litres or millilitres is litres at once; a count of packs is litres
// only by the pack's size, read from its variant's or product's name ("500 ml", "1 l", "Cola 750 ml"). A
// figure of packs whose size is unknown is never called litres: it is shown in its own unit.

#include "core/Json.h"

#include <QMap>
#include <QString>
#include <optional>
#include <utility>

namespace milk::quantity {

// The litres one unit holds: 1 for a litre ("L", "LTR", "LITER", "LITRES", ...), 0.001 for a millilitre
// ("ML"); none for a count, a weight or a unit not known. No unit at all is a litre (a line without one
// is taken in litres).
std::optional<double> litresPerUnit(const QString &unit);
// Whether a unit counts pieces ("PCS", "PIECE", "PACK", "PACKET", "NOS", "UNIT"; any case).
bool isCount(const QString &unit);
// The size of one pack in litres read from a name: a number and a volume unit as its last words ("500 ml",
// "1 l", "1.5 Ltr", "Cola 750ml"); none when the name names no size.
std::optional<double> packLitres(const QString &name);
// The litres of `amount` in `unit`: a volume at once, a count by the pack's size (`packName`); else none.
std::optional<double> litres(double amount, const QString &unit, const QString &packName);
// The name a line's pack size is read from: its variant's name ("variantName", else "variant"."name"), else
// its product's ("productName", else "product"."name").
QString packNameOf(const Json &line);

// The unit's word in the language in force: "L", "ml", "pcs", "kg", "g" (the tables' "munit_" keys); any
// other unit as it is written.
QString unitWord(const QString &unit);
// A quantity with its unit's word: litres and weights with two decimals ("18.00 L"), a count whole when it is
// ("18 pcs", "2.50 pcs"); a quantity without a unit is in litres.
QString text(double amount, const QString &unit);

// A load: the litres of its lines that come to litres and, by unit, the amounts of those that do not.
struct Load
{
    double litres = 0.0;
    // By unit, upper-cased, the amount and the unit as first written.
    QMap<QString, std::pair<double, QString>> other;
    void add(double amount, const QString &unit, const QString &packName);
    void add(const Load &other);
    bool allLitres() const { return other.isEmpty(); }
    // "9.00 L", "9.00 L + 3 pcs", "3 pcs"; "0.00 L" when empty. The litres with `decimals` decimals.
    QString text(int decimals = 2) const;
};

// What lines load: each line's "quantity" (else "quantityDispatched") in its "unit", the pack named by its variant or
// product (packNameOf); a line that is no record is skipped.
Load linesLoad(const Json &lines);

} // namespace milk::quantity
