// Unit factors, stock conversion between units, loose-unit tests and dropdowns, quantity texts and
// tax-inclusive prices.

#include "TestMain.h"
#include "catalog/PriceTaxUtils.h"
#include "catalog/UnitConverter.h"
#include "catalog/UnitHelper.h"

#include <QCoreApplication>
#include <QTest>

// Drives the unit, quantity-text and price helpers through tables of inputs and expected results,
// with no database or screen. Qt Test runs a slot ending in _data first, then the slot of the same
// name once per row, and QFETCH reads that row's columns by name. These metatype declarations let
// optional values travel through such tables. The helpers are called directly with unit lists
// built here; the loose-unit checks also need a store-wide list, which StoreUnits installs for the
// length of a scope.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// Builds a unit from literals. The factor is how many of the base unit it holds, so a Box of 12
// pieces has 12; a unit named without a factor gets 1.
UnitModel unit(const char *id, const char *name, double factor = 1, const char *base = nullptr)
{
    UnitModel u;
    u.id = QString(id);
    u.unit_name = QString(name);
    u.unit = factor;
    // A null base leaves base_unit_id as UnitModel sets it up. Without the test, a null pointer
    // would become a QString and be assigned as a base id.
    if (base)
        u.base_unit_id = QString(base);
    return u;
}

// Installs a store-wide unit list for as long as the object lives. The destructor puts in an empty
// provider, not the one before it, so when two of these overlap, the first to end leaves no
// provider for the other.
struct StoreUnits
{
    explicit StoreUnits(UnitList units)
    {
        // The list is captured by value, so the provider still has it after the constructor's
        // argument is gone.
        UnitHelper::setStoreUnitsProvider([units] { return units; });
    }
    ~StoreUnits() { UnitHelper::setStoreUnitsProvider({}); }
};
} // namespace

class UnitHelperTest : public QObject
{
    Q_OBJECT
private slots:
    void factors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("factor");
        // Names are matched without regard to case or blanks around them: " KG " gives 1000.
        QTest::newRow("kg with blanks") << " KG " << 1000.0;
        QTest::newRow("sq ft any case") << "Sq Ft" << 0.092903;
        QTest::newRow("empty") << "" << 1.0;
        QTest::newRow("blank") << "   " << 1.0;
        QTest::newRow("dozen") << "Dozen" << 12.0;
        QTest::newRow("litre") << "Ltr" << 1000.0;
        QTest::newRow("m2 sign") << "m²" << 1.0;
        QTest::newRow("gross") << "gross" << 144.0;
        // Common spellings of gram and kilogram.
        QTest::newRow("g") << "g" << 1.0;
        QTest::newRow("gms") << "GMS" << 1.0;
        QTest::newRow("kgs") << "kgs" << 1000.0;
        QTest::newRow("kilo") << "Kilo" << 1000.0;
        QTest::newRow("kilogram") << "kilogram" << 1000.0;
        QTest::newRow("kilograms") << "Kilograms" << 1000.0;
        // Box and Crate come from the list in factors(). Box brings its own 12; Crate's stored 0
        // is replaced by 1, so a later division by the factor cannot be by zero.
        QTest::newRow("store unit box") << "Box" << 12.0;
        QTest::newRow("store unit zero") << "Crate" << 1.0;
        QTest::newRow("unknown") << "bundle" << 1000.0;
    }
    void factors()
    {
        QFETCH(QString, name);
        QFETCH(double, factor);
        const UnitList units{unit("1", "Box", 12), unit("2", "Crate", 0)};
        QCOMPARE(UnitHelper::getGramsPerUnit(name, units), factor);
        QCOMPARE(UnitHelper::getGramsPerUnit(std::nullopt, units), 1.0);
    }

    void unknownUnitIsLogged()
    {
        // Messages must be announced before the call that prints them, and Qt Test fails the test
        // if an announced one does not come. An unknown unit thus has to log both lines as well as
        // give 1000.
        QTest::ignoreMessage(QtDebugMsg, "⚠️ Unknown unit for bundle");
        QTest::ignoreMessage(QtWarningMsg, "⚠️ No store unit named bundle, taking a factor of 1000");
        QCOMPARE(UnitHelper::getGramsPerUnit(QString("bundle"), {}), 1000.0);
    }

    void conversions_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("kg to gm") << "kg"
                                  << "gm" << 2.5 << 2500.0;
        QTest::newRow("same unit") << "KG"
                                   << "kg" << 3.0 << 3.0;
        // With no source unit the value passes through as it is. Treating the empty name as factor
        // 1 would give 3 / 1000 = 0.003 instead.
        QTest::newRow("empty from") << ""
                                    << "kg" << 3.0 << 3.0;
        // The value times the source's factor, divided by the target's: 6 × 1 / 12 = 0.5 dozen.
        QTest::newRow("pcs to dozen") << "pcs"
                                      << "dozen" << 6.0 << 0.5;
        QTest::newRow("gm to KG") << "gm"
                                  << "KG" << 250.0 << 0.25;
        QTest::newRow("g to kg") << "g"
                                 << "kg" << 500.0 << 0.5;
        QTest::newRow("ml to l") << "ml"
                                 << "L" << 750.0 << 0.75;
    }
    void conversions()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(UnitHelper::convertStockValueToUnit(from, to, {}, value), expected);
    }

    void orderLineStock()
    {
        // Quantity times the amount per piece, turned into the stock's unit: 1 × 500 gm is 0.5 kg.
        QCOMPARE(UnitHelper::getStockValueForOrderProduct(QString("gm"), QString("kg"), 1, 500, {}), 0.5);
        QCOMPARE(UnitHelper::getStockValueForOrderProduct(QString("g"), QString("kg"), 1, 500, {}), 0.5);
        QCOMPARE(UnitHelper::getStockValueForOrderProduct(QString("pcs"), QString("dozen"), 6, 1, {}), 0.5);
        // Without a stock unit the result stays in the smallest unit: 2 × 1.5 × 1000 = 3000.
        QCOMPARE(UnitHelper::getStockValueForOrderProduct(QString("kg"), std::nullopt, 2, 1.5, {}), 3000.0);
        // A missing quantity counts as 0, not as 1.
        QCOMPARE(UnitHelper::getStockValueForOrderProduct(QString("kg"), QString("kg"), std::nullopt, 2, {}), 0.0);
        // A line without a unit of its own is counted in the stock's unit: two cards of a product kept by the KG.
        QCOMPARE(UnitHelper::getStockValueForOrderProduct(std::nullopt, QString("kg"), 2, 1, {}), 2.0);
        QCOMPARE(UnitHelper::getStockValueForOrderProduct(QString(), QString("ltr"), 3, 1, {}), 3.0);
        // The flag decides whether the entry is divided by the unit's factor: 24 / 12 = 2 boxes
        // with it, 24 unchanged without.
        QCOMPARE(UnitHelper::stockEntryToMainUnit(true, "Box", {unit("1", "Box", 12)}, 24), 2.0);
        QCOMPARE(UnitHelper::stockEntryToMainUnit(false, "Box", {unit("1", "Box", 12)}, 24), 24.0);
    }

    void baseUnits()
    {
        // Box carries blanks in its name and in its base id " 3" on purpose. getUnitAndItsBase
        // trims the name but finds no base for that id, while getBaseUnitName still reaches Piece.
        const UnitList units{unit("3", "Piece"), unit("7", " Box ", 12, " 3"), unit("8", "Tray", 30, "3")};
        QCOMPARE(UnitHelper::getUnitAndItsBase(units, QString("box")), QStringList{"Box"});
        QCOMPARE(UnitHelper::getUnitAndItsBase(units, QString("Tray")), (QStringList{"Tray", "Piece"}));
        QCOMPARE(UnitHelper::getUnitAndItsBase(units, QString("none")), QStringList{});
        QCOMPARE(UnitHelper::getBaseUnitName(units[1], units), std::optional<QString>("Piece"));
        QCOMPARE(UnitHelper::getBaseUnitName(units[0], units), std::nullopt);
        // The name comes back as stored, blanks included. Piece has no base of its own, so it
        // gives nothing.
        QCOMPARE(UnitHelper::getMainUnitNameForStockByUnitName("box", units), std::optional<QString>(" Box "));
        QCOMPARE(UnitHelper::getMainUnitNameForStockByUnitName("Piece", units), std::nullopt);
    }

    void looseUnits()
    {
        {
            StoreUnits none{{}};
            QVERIFY(UnitHelper::isEditableUnit(QString("Kilo")));
            QVERIFY(!UnitHelper::isEditableUnit(QString("pcs")));
            QCOMPARE(UnitHelper::resolveDropdownValueOtherUnits(std::nullopt, {}, std::nullopt), QString("GM"));
        }
        const UnitList units{unit("1", "kg", 1),    unit("2", "Box", 12, "5"), unit("3", "Tray", 30),
                             unit("5", "pcs", 1),   unit("6", "ltr", 1),       unit("9", "Bottle", 0.75, "6")};
        StoreUnits store{units};
        // Being the base of another unit makes a unit loose, as ltr is through Bottle, but pieces
        // are an exception. Tray has no base and is no base, so it is not loose either.
        QVERIFY(!UnitHelper::isEditableUnit(QString("pcs"))); // the base of Box, still sold by the piece
        QVERIFY(UnitHelper::isEditableUnit(QString("ltr")));  // the base of Bottle
        QVERIFY(UnitHelper::isEditableUnit(QString("Box")));
        QVERIFY(!UnitHelper::isEditableUnit(QString("Tray")));
        // GM and KG lead the list, and the store's own "kg" does not appear a second time.
        QCOMPARE(UnitHelper::getEditableUnitNamesForDropdown(units), (QStringList{"GM", "KG", "Box", "ltr", "Bottle"}));
        QCOMPARE(UnitHelper::resolveDropdownValue(QString("kg"), units), QString("KG"));
        QCOMPARE(UnitHelper::resolveDropdownValue(QString("Tray"), units), QString("GM"));
        // The current unit is put first when the list lacks it, so a product kept by the Jar can
        // still show its unit. Kilograms and grams stay out even as the current unit.
        QCOMPARE(UnitHelper::getEditableUnitNamesExcludingKgGm(units, QString("Jar")),
                 (QStringList{"Jar", "Box", "ltr", "Bottle"}));
        QCOMPARE(UnitHelper::getEditableUnitNamesExcludingKgGm({}, QString("Box")), QStringList{"Box"});
        QCOMPARE(UnitHelper::getEditableUnitNamesExcludingKgGm({}, QString("kg")), QStringList{});
        // The chosen value is answered in the list's spelling; when it is empty the product's own
        // unit is looked up instead, so "box" gives "Box".
        QCOMPARE(UnitHelper::resolveDropdownValueOtherUnits(QString("LTR"), units, QString("Jar")), QString("ltr"));
        QCOMPARE(UnitHelper::resolveDropdownValueOtherUnits(QString(), units, QString("box")), QString("Box"));
        QCOMPARE(UnitHelper::resolveDropdownValueOtherUnits(QString(), {}, QString(" kg ")), QString("kg"));
        // A counted unit by its category, whatever its name.
        UnitModel crate = unit("4", "Crate", 1);
        // Crate is the base of Half Crate, which would make it loose as ltr is; the count category
        // overrules that.
        crate.category = QStringLiteral("count");
        StoreUnits counted{{crate, unit("10", "Half Crate", 0.5, "4")}};
        QVERIFY(!UnitHelper::isEditableUnit(QString("Crate")));
    }
};

// The calls here take what they need as arguments, so the rows depend on no store units and can
// run in any order.
class QuantityAndTaxTest : public QObject
{
    Q_OBJECT
private slots:
    void format_data()
    {
        QTest::addColumn<std::optional<QString>>("unit");
        QTest::addColumn<double>("value");
        QTest::addColumn<std::optional<int>>("decimals");
        QTest::addColumn<QString>("expected");
        // Spares each row the casts to the column types. An empty pair of braces for the decimals
        // means the unit's own number of places.
        auto row = [](const char *name, std::optional<QString> u, double v, std::optional<int> d, const char *e) {
            QTest::newRow(name) << u << v << d << QString(e);
        };
        // Below one kilogram the text goes down to grams: 0.5 × 1000 = 500 gm. Tons, litres and
        // metres step down likewise, but a zero keeps its unit, as the "0.0 l" row shows.
        row("half kg", "KG", 0.5, {}, "500 gm");
        row("tiny kg", "kg", 0.0004, {}, "0 gm");
        row("whole Kg", "Kg", 2, {}, "2 Kg");
        row("kg fraction", "kg", 1.5, {}, "1.500 kg");
        // Digits past the third place are dropped, not rounded: 1.2345 shows as 1.234.
        row("kg cut", "kg", 1.2345, {}, "1.234 kg");
        row("exactly one kg", "kg", 1, {}, "1 kg");
        row("half ton", "ton", 0.5, {}, "500 kg");
        row("quarter litre", "L", 0.25, {}, "250 ml");
        row("litre and a half", "l", 1.5, {}, "1.5 l");
        row("zero litre", "l", 0, {}, "0.0 l");
        row("half metre", "m", 0.5, {}, "50 cm");
        row("metre cut", "m", 2.345, {}, "2.34 m");
        row("meters other", "meters", 2.5, {}, "2.50 meters");
        row("pcs whole", "pcs", 3, {}, "3 pcs");
        row("pcs fraction", "pcs", 2.5, {}, "2.50 pcs");
        row("pcs one place", "pcs", 2.5, 1, "2.5 pcs");
        row("pcs near whole", "pcs", 3.00005, {}, "3 pcs");
        // Without a unit the value is rounded to a whole number, a half going up: 2.5 gives 3, and
        // -0.2 gives "0" with no minus sign.
        row("no unit tie", std::nullopt, 2.5, {}, "3");
        row("no unit two places", QString(), 2.5, 2, "2.50");
        row("small negative", QString(), -0.2, {}, "0");
        row("negative pcs", "pcs", -2, {}, "-2 pcs");
        // Cut on the decimal value, not on the binary double just below it.
        row("kg 1.005", "kg", 1.005, {}, "1.005 kg");
        row("kg 2.675", "kg", 2.675, {}, "2.675 kg");
        row("kg 1.001", "kg", 1.001, {}, "1.001 kg");
        row("kg 4.35", "kg", 4.35, {}, "4.350 kg");
        row("pcs 2.05", "pcs", 2.05, {}, "2.05 pcs");
        row("pcs 1.15", "pcs", 1.15, {}, "1.15 pcs");
        row("pcs 4.35", "pcs", 4.35, {}, "4.35 pcs");
        // 0.29 × 100 is 28.999999999999996 in a double, so a plain cut at two places would show
        // 0.28.
        row("pcs 0.29", "pcs", 0.29, {}, "0.29 pcs");
        row("metre 1.15", "m", 1.15, {}, "1.15 m");
        row("litre 1.15", "l", 1.15, {}, "1.15 l");
        row("kg 0.29 in grams", "kg", 0.29, {}, "290 gm");
        row("kg 0.035 in grams", "kg", 0.035, {}, "35 gm");
        // The value is 1.1 + 0.2, above one kilogram, so it stays in kg with three places.
        row("sum 0.1 + 0.2 kg", "kg", 1.1 + 0.2, {}, "1.300 kg");
        row("pcs three places", "pcs", 1.005, 3, "1.005 pcs");
    }
    void format()
    {
        QFETCH(std::optional<QString>, unit);
        QFETCH(double, value);
        QFETCH(std::optional<int>, decimals);
        QFETCH(QString, expected);
        QCOMPARE(UnitConverter::format(unit, value, decimals), expected);
    }

    void wrappers()
    {
        // One piece of measure one adds nothing to a product's name, so the text is empty; two
        // pieces give "2 1".
        QCOMPARE(UnitConverter::formatForProductName(1, QString("1.0")), QString());
        QCOMPARE(UnitConverter::formatForProductName(2, QString("1")), QString("2 1"));
        QCOMPARE(UnitConverter::formatForProductName(std::nullopt, QString("gm")), QString());
        QCOMPARE(UnitConverter::formatForDisplay(5, QString()), QString("Unit"));
        QCOMPARE(UnitConverter::formatForDisplay(250, QString("gm")), QString("250 gm"));
        // convert() writes one decimal place, where format() gives "250 gm" for the same weight.
        QCOMPARE(UnitConverter::convert("kg", 0.25).toString(), QString("250.0 gm"));
    }

    void taxInclusivePrices_data()
    {
        QTest::addColumn<bool>("includes");
        QTest::addColumn<std::optional<double>>("rate");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("shown");
        // 100 + 18 % = 118. A zero, negative or missing rate, or the flag off, leaves the price
        // alone.
        QTest::newRow("18 %") << true << std::optional<double>(18) << 100.0 << 118.0;
        QTest::newRow("zero rate") << true << std::optional<double>(0) << 100.0 << 100.0;
        QTest::newRow("negative rate") << true << std::optional<double>(-5) << 100.0 << 100.0;
        QTest::newRow("flag off") << false << std::optional<double>(18) << 100.0 << 100.0;
        QTest::newRow("5 %") << true << std::optional<double>(5) << 200.0 << 210.0;
    }
    void taxInclusivePrices()
    {
        QFETCH(bool, includes);
        QFETCH(std::optional<double>, rate);
        QFETCH(double, base);
        QFETCH(double, shown);
        QCOMPARE(PriceTaxUtils::displayPriceFromBase(includes, rate, base), shown);
        // The way back must undo the way out: 118 at 18 % gives 100 again.
        QCOMPARE(PriceTaxUtils::basePriceFromDisplay(includes, shown, rate.value_or(0)), base);
        QCOMPARE(PriceTaxUtils::displayPriceFromBase(true, std::nullopt, 100), 100.0);
    }
};

// A core application is enough, as nothing here is drawn. The .moc include below is needed because
// the Q_OBJECT classes are defined in this source file.
KIRAVO_TEST_MAIN(QCoreApplication, UnitHelperTest, QuantityAndTaxTest)
#include "tst_units.moc"
