#include "catalog/UnitHelper.h"
#include "core/Seam.h"

#include <QDebug>
#include <QHash>

namespace {
Seam<UnitList()> g_provider("UnitHelper.provider");
Seam<UnitList()> &provider() { return g_provider; }

const QHash<QString, double> &factors()
{
    static const QHash<QString, double> t = [] {
        QHash<QString, double> h;
        auto add = [&h](std::initializer_list<const char *> names, double f) {
            for (const char *n : names)
                h.insert(QString::fromUtf8(n), f);
        };
        // Weight (gram). "g", "gms", "kgs", "kilo", "kilogram(s)" are common spellings of the same units: without
        // them 500 g of a product stocked in kg would count as 500 kg.
        add({"kg", "kgs", "kilo", "kilogram", "kilograms"}, 1000);
        add({"gm", "g", "gms", "gram", "grams"}, 1);
        add({"ton", "tonne", "tonnes"}, 1000000);
        add({"mg"}, 0.001);
        add({"lb", "pound", "pounds"}, 453.592);
        add({"oz", "ounce", "ounces"}, 28.3495);
        add({"carat", "ct", "carats"}, 0.2);
        add({"ratti"}, 0.182);
        // Volume (millilitre)
        add({"ml"}, 1);
        add({"l", "ltr", "liter", "litre", "liters", "litres"}, 1000);
        add({"peg", "pegs"}, 60);
        add({"cl"}, 10);
        add({"dl"}, 100);
        // Length (metre)
        add({"m", "meter", "metre", "meters", "metres"}, 1);
        add({"cm"}, 0.01);
        add({"mm"}, 0.001);
        add({"km"}, 1000);
        add({"inch", "inches", "in"}, 0.0254);
        add({"feet", "foot", "ft"}, 0.3048);
        add({"yard", "yards", "yd"}, 0.9144);
        // Area (square metre)
        add({"m2", "m²", "sq m", "square meter", "square metre"}, 1);
        add({"sq cm", "sqcm"}, 0.0001);
        add({"sq ft", "sqft", "square foot", "square feet"}, 0.092903);
        add({"sq inch", "sqin", "square inch", "square inches"}, 0.00064516);
        // Counts (piece)
        add({"piece", "pieces", "pc", "pcs", "item", "items", "unit", "units"}, 1);
        add({"dozen", "dozens", "dz"}, 12);
        add({"ream", "reams"}, 500);
        add({"pair", "pairs"}, 2);
        add({"hundred", "hundreds"}, 100);
        add({"gross"}, 144);
        return h;
    }();
    return t;
}

// A unit of counted things: its category says so, or its name is one of the piece or pack spellings.
bool isCountUnit(const UnitModel &u)
{
    if (u.category && u.category->trimmed().compare(QLatin1String("count"), Qt::CaseInsensitive) == 0)
        return true;
    static const QStringList counts{QStringLiteral("piece"), QStringLiteral("pieces"), QStringLiteral("pc"),
                                    QStringLiteral("pcs"),   QStringLiteral("item"),   QStringLiteral("items"),
                                    QStringLiteral("unit"),  QStringLiteral("units"),  QStringLiteral("nos"),
                                    QStringLiteral("dozen"), QStringLiteral("dozens"), QStringLiteral("dz"),
                                    QStringLiteral("pair"),  QStringLiteral("pairs")};
    return counts.contains(u.unit_name.value_or(QString()).trimmed().toLower());
}

const QStringList &kgGmSpellings()
{
    static const QStringList s{QStringLiteral("kg"),        QStringLiteral("kgs"),  QStringLiteral("kilogram"),
                               QStringLiteral("kilograms"), QStringLiteral("kilo"), QStringLiteral("g"),
                               QStringLiteral("gm"),        QStringLiteral("gms"),  QStringLiteral("gram"),
                               QStringLiteral("grams")};
    return s;
}

bool matches(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return UnitHelper::normalizeUnitForComparison(a) == UnitHelper::normalizeUnitForComparison(b);
}

const UnitModel *storeUnitNamed(const UnitList &units, const std::optional<QString> &name)
{
    for (const UnitModel &u : units)
        if (matches(u.unit_name, name))
            return &u;
    return nullptr;
}

bool listHas(const QStringList &list, const QString &name)
{
    for (const QString &entry : list)
        if (matches(entry, name))
            return true;
    return false;
}

bool isBlank(const std::optional<QString> &s)
{
    return !s || s->trimmed().isEmpty();
}
} // namespace

QString UnitHelper::normalizeUnitForComparison(const std::optional<QString> &unitName)
{
    return unitName ? unitName->trimmed().toLower() : QString();
}

std::optional<double> UnitHelper::builtInFactor(const QString &normalizedName)
{
    auto it = factors().constFind(normalizedName);
    if (it == factors().constEnd())
        return std::nullopt;
    return *it;
}

double UnitHelper::getGramsPerUnit(const std::optional<QString> &unitName, const UnitList &units)
{
    if (isBlank(unitName))
        return 1;
    if (auto f = builtInFactor(normalizeUnitForComparison(unitName)))
        return *f;
    qDebug().noquote() << "⚠️ Unknown unit for " + *unitName;
    if (const UnitModel *u = storeUnitNamed(units, unitName)) {
        const double f = u->unit;
        return f > 0 ? f : 1;
    }
    qWarning().noquote() << "⚠️ No store unit named " + *unitName + ", taking a factor of 1000";
    return 1000;
}

double UnitHelper::convertStockValueToUnit(const QString &fromUnit, const QString &toUnit, const UnitList &units,
                                           double value)
{
    if (fromUnit.trimmed().isEmpty() || toUnit.trimmed().isEmpty() || matches(fromUnit, toUnit))
        return value;
    const double divisor = getGramsPerUnit(toUnit, units);
    if (!(divisor > 0))
        return value;
    return value * getGramsPerUnit(fromUnit, units) / divisor;
}

double UnitHelper::getStockValueForOrderProduct(const std::optional<QString> &soldUnit,
                                                const std::optional<QString> &stockUnit, std::optional<qint64> quantity,
                                                std::optional<double> multiplier, const UnitList &units)
{
    const double q = quantity ? double(*quantity) : 0.0;
    const double m = multiplier.value_or(1.0);
    // A line sold without a unit of its own (a counted card of a product kept by the KG) is in the stock's unit.
    if (isBlank(soldUnit))
        return q * m;
    double f = getGramsPerUnit(soldUnit, units);
    if (!(f > 0))
        f = 1;
    if (!isBlank(stockUnit)) {
        const double g = getGramsPerUnit(stockUnit, units);
        if (g > 0)
            return q * m * f / g;
    }
    return q * m * f;
}

double UnitHelper::stockEntryToMainUnit(bool enteredInBase, const QString &unitName, const UnitList &units,
                                        double value)
{
    if (!enteredInBase || unitName.trimmed().isEmpty())
        return value;
    const double f = getGramsPerUnit(unitName, units);
    return f > 0 ? value / f : value;
}

std::optional<QString> UnitHelper::getMainUnitNameForStockByUnitName(const QString &unitName, const UnitList &units)
{
    if (unitName.trimmed().isEmpty() || units.isEmpty())
        return std::nullopt;
    const UnitModel *u = storeUnitNamed(units, unitName);
    if (u && !isBlank(u->base_unit_id))
        return u->unit_name;
    return std::nullopt;
}

QStringList UnitHelper::getUnitAndItsBase(const UnitList &units, const std::optional<QString> &unitName)
{
    QStringList out;
    if (isBlank(unitName))
        return out;
    const UnitModel *u = storeUnitNamed(units, unitName);
    if (!u)
        return out;
    const QString first = u->unit_name.value_or(QString()).trimmed();
    if (!first.isEmpty())
        out.append(first);
    if (!u->base_unit_id || u->base_unit_id->isEmpty())
        return out;
    for (const UnitModel &b : units) {
        if (b.id && *b.id == *u->base_unit_id) {
            const QString baseName = b.unit_name.value_or(QString()).trimmed();
            if (!baseName.isEmpty() && !matches(baseName, first))
                out.append(baseName);
            break;
        }
    }
    return out;
}

std::optional<QString> UnitHelper::getBaseUnitName(const std::optional<UnitModel> &unit, const UnitList &units)
{
    if (!unit || !unit->base_unit_id || units.isEmpty())
        return std::nullopt;
    const QString wanted = unit->base_unit_id->trimmed();
    for (const UnitModel &u : units)
        if (u.id && u.id->trimmed() == wanted)
            return u.unit_name;
    return std::nullopt;
}

bool UnitHelper::isKgOrGm(const std::optional<QString> &unitName)
{
    const QString n = normalizeUnitForComparison(unitName);
    return !n.isEmpty() && kgGmSpellings().contains(n);
}

std::optional<UnitModel> UnitHelper::getUnitByName(const std::optional<QString> &unitName)
{
    if (normalizeUnitForComparison(unitName).isEmpty())
        return std::nullopt;
    const UnitList units = storeUnits();
    if (const UnitModel *u = storeUnitNamed(units, unitName))
        return *u;
    return std::nullopt;
}

bool UnitHelper::isEditableUnit(const std::optional<QString> &unitName)
{
    const std::optional<UnitModel> u = getUnitByName(unitName);
    if ((u && u->base_unit_id && !u->base_unit_id->isEmpty()) || isKgOrGm(unitName)) {
        qDebug().noquote() << "Base unit id " +
                                  (u ? u->unit_name.value_or(QStringLiteral("null")) : QStringLiteral("null"));
        return true;
    }
    if (!u || isBlank(u->id))
        return false;
    // A counted unit stays counted when a pack is made of it (a Box of 12 PCS): a piece is sold whole.
    if (isCountUnit(*u))
        return false;
    const QString id = u->id->trimmed();
    for (const UnitModel &other : storeUnits()) {
        const QString base = other.base_unit_id.value_or(QString()).trimmed();
        if (!base.isEmpty() && base == id)
            return true;
    }
    return false;
}

QStringList UnitHelper::getEditableUnitNamesForDropdown(const UnitList &units)
{
    QStringList out{QStringLiteral("GM"), QStringLiteral("KG")};
    for (const UnitModel &u : units) {
        const QString n = u.unit_name.value_or(QString()).trimmed();
        if (!n.isEmpty() && isEditableUnit(n) && !listHas(out, n))
            out.append(n);
    }
    return out;
}

QString UnitHelper::resolveDropdownValue(const std::optional<QString> &current, const UnitList &units)
{
    const QStringList list = getEditableUnitNamesForDropdown(units);
    if (!normalizeUnitForComparison(current).isEmpty())
        for (const QString &entry : list)
            if (matches(entry, current))
                return entry;
    return list.isEmpty() ? QStringLiteral("GM") : list.first();
}

QStringList UnitHelper::getEditableUnitNamesExcludingKgGm(const UnitList &units,
                                                          const std::optional<QString> &productUnit)
{
    QStringList out;
    for (const UnitModel &u : units) {
        const QString n = u.unit_name.value_or(QString()).trimmed();
        if (n.isEmpty() || !isEditableUnit(n) || isKgOrGm(n) || listHas(out, n))
            continue;
        out.append(n);
    }
    if (isBlank(productUnit))
        return out;
    const QString p = productUnit->trimmed();
    if (!isKgOrGm(p) && !listHas(out, p))
        out.prepend(p);
    return out;
}

QString UnitHelper::resolveDropdownValueOtherUnits(const std::optional<QString> &current, const UnitList &units,
                                                   const std::optional<QString> &productUnit)
{
    const QStringList list = getEditableUnitNamesExcludingKgGm(units, productUnit);
    if (list.isEmpty())
        return productUnit ? productUnit->trimmed() : QStringLiteral("GM");
    if (!normalizeUnitForComparison(current).isEmpty()) {
        for (const QString &entry : list)
            if (matches(entry, current))
                return entry;
    } else if (!isBlank(productUnit)) {
        for (const QString &entry : list)
            if (matches(entry, productUnit))
                return entry;
    }
    return list.first();
}

void UnitHelper::setStoreUnitsProvider(std::function<UnitList()> p)
{
    provider() = std::move(p);
}

UnitList UnitHelper::storeUnits()
{
    return provider() ? provider()() : UnitList{};
}
