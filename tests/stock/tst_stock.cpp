// The stock engine: units, checks before cart changes, add-on checks, the movements after orders against
// a real store file, and the history writer.

#include "Await.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Clock.h"
#include "core/Registry.h"
#include "db/AppDatabase.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "app/StoreDatabaseServices.h"
#include "db/daos/AddonMasterDao.h"
#include "db/daos/DaoSupport.h"
#include "catalog/LocalProductRepository.h"
#include "net/SessionManager.h"
#include "stock/BatchSerialDialogModels.h"
#include "stock/StockCatalogue.h"
#include "stock/StockHistoryLogger.h"
#include "stock/StockManager.h"
#include "i18n/LocalString.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using kiravo::test::await;

namespace {

// The tests build their products from JSON text through Product::fromJson, so a key left out of
// the text is really absent from the product, as it would be in a server record that lacks it.
Product product(const char *text)
{
    return Product::fromJson(Json::parse(text));
}

// A null base leaves "base_unit_id" out of the record altogether, which makes a unit that derives
// from nothing. With a base, factor says how many of the base unit one of this unit holds: a "Box"
// of 12 over "pcs".
UnitModel unit(const char *id, const char *name, double factor, const char *base = nullptr)
{
    Json j = Json::object();
    j["id"] = id;
    j["unit_name"] = name;
    j["unit"] = factor;
    if (base)
        j["base_unit_id"] = base;
    return UnitModel::fromJson(j);
}

// The selected quantity is per single unit of the product, so the engine multiplies it by the
// line's quantity: 2 selected on a line of 3 needs 6. The defaults give a managed add-on, since
// unmanaged ones are passed over by the checks and movements.
AddOn addon(qint64 id, double stock, qint64 selected, bool managed = true, const char *name = "Cheese")
{
    AddOn a;
    a.id = id;
    a.name = QString::fromLatin1(name);
    a.currentStockCount = stock;
    a.selectedQuantity = selected;
    a.wantToManageStock = managed;
    return a;
}

KOT kot(const char *status, QList<KotItem> items)
{
    KOT k;
    k.kotStatus = QString::fromLatin1(status);
    k.kotItems = items;
    return k;
}

// The quantity of a kitchen ticket item is text, so a test can hand in something that is no
// number, such as "two".
KotItem kotItem(const char *quantity, QList<AddOn> addons, bool isVoid = false)
{
    KotItem i;
    i.quantity = QString::fromLatin1(quantity);
    i.addOns = addons;
    i.isVoid = isVoid;
    return i;
}

// The inventory controller's side as the engine sees it.
struct FakeCatalogue : StockCatalogue
{
    QList<Product> products;
    // Keyed by the product id as text, so product 1 is found under "1".
    QHash<QString, double> stockMap;
    UnitList units;
    // No test here fills this, so cachedProduct() answers with nothing and the engine has to find
    // a product in the list or in the store file.
    QHash<QString, Product> cache;
    int notifications = 0;
    // Gathers the ids over several calls; tests compare the whole set to see which add-ons a
    // movement touched.
    QSet<qint64> refreshed;

    // Hands out the list itself and not a copy: the engine writes new counts into these products,
    // and memory() reads them back.
    QList<Product> &productList() override { return products; }
    void productListChanged() override { ++notifications; }
    int stockMapWrites = 0; // one per notice the screens would get
    void setStockMapEntry(const QString &key, double stock) override
    {
        stockMap.insert(key, stock);
        ++stockMapWrites;
    }
    // However many entries arrive, this counts as one write. That lets a test tell one batch of
    // figures from the same figures sent singly through setStockMapEntry().
    void setStockMapEntries(const QList<std::pair<QString, double>> &entries) override
    {
        for (const auto &[key, stock] : entries)
            stockMap.insert(key, stock);
        ++stockMapWrites;
    }
    UnitList unitList() const override { return units; }
    std::optional<Product> cachedProduct(const QString &id) const override
    {
        return cache.contains(id) ? std::optional<Product>(cache.value(id)) : std::nullopt;
    }
    // Reads the real store file, which is how a product missing from the in-memory list is still
    // found. With no database open it answers with nothing, so the repository is not asked.
    QCoro::Task<std::optional<Product>> getProductFromDb(qint64 id) override
    {
        if (!DatabaseService::isDatabaseInitialized())
            co_return std::nullopt;
        co_return co_await catalog::localProductRepository().getProductByServerId(id);
    }
    // Only records the ids. The add-ons held inside the fake's products keep their old counts, so
    // tests read add-on stock from the master table instead.
    QCoro::Task<> refreshAddonsStockFromDb(QSet<qint64> ids) override
    {
        refreshed.unite(ids);
        co_return;
    }
};

// One instance serves the whole process, so what one test class leaves in it is seen by the next.
// Each class that depends on its contents therefore clears them before its tests.
FakeCatalogue &catalogue()
{
    static FakeCatalogue c;
    return c;
}

// The provider returns a pointer to the static fake, which stays valid for as long as the engine
// may ask. Installing it again from another class does no harm, since it leads to the same object.
void installCatalogue()
{
    StockCatalogue::setProvider([] { return &catalogue(); });
}

} // namespace

// Unit arithmetic on values passed in by hand. None of these tests needs a store file.
class StockUnitsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        installCatalogue();
        catalogue().units.clear();
    }

    // Names are matched without regard to case or surrounding blanks. A name found neither in the
    // built-in table nor in the store's units falls back to 1000, the same as a kilogram; that is
    // why "g" and an unlisted "Box" both give 1000, while "Box" with a store unit of 12 gives 12.
    void factorToCanonicalBase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withList");
        QTest::addColumn<double>("factor");
        QTest::newRow("kilogram in capitals") << "KG" << false << 1000.0;
        QTest::newRow("litre with blanks") << "  Litre " << false << 1000.0;
        QTest::newRow("empty name counts as a kilogram") << "" << false << 1000.0;
        QTest::newRow("unknown name, no list") << "Box" << false << 1000.0;
        QTest::newRow("unknown name, store unit") << "Box" << true << 12.0;
        QTest::newRow("dozen") << "dozen" << false << 12.0;
        QTest::newRow("g is not in the table") << "g" << false << 1000.0;
    }
    void factorToCanonicalBase()
    {
        QFETCH(QString, name);
        QFETCH(bool, withList);
        QFETCH(double, factor);
        // The store unit is spelled "box" and the row asks for "Box", so the list lookup must
        // ignore case as well.
        const UnitList units = withList ? UnitList{unit("9", "box", 12)} : UnitList{};
        QCOMPARE(StockManager::getFactorToCanonicalBase(name, units), factor);
    }

    // A storage unit is inferred from the pair of name and factor, not from either alone: ml with
    // 1000 gives L, ml with 60 gives peg, but ml with 750 gives nothing, and neither does kg with
    // 1000.
    void inferStorageUnit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ml 750") << "ml" << 750.0 << "";
        QTest::newRow("Gram 1000") << "Gram" << 1000.0 << "KG";
        QTest::newRow("ml 60") << "ml" << 60.0 << "peg";
        QTest::newRow("ml 1000") << " ML " << 1000.0 << "L";
        QTest::newRow("kg 1000") << "kg" << 1000.0 << "";
    }
    void inferStorageUnit()
    {
        QFETCH(QString, name);
        QFETCH(double, factor);
        QFETCH(QString, expected);
        // No inferred unit is turned into an empty text so that the table can write it as "".
        QCOMPARE(StockManager::inferStorageUnitFromBaseAndFactor(name, factor).value_or(QString()), expected);
    }

    // Follows one product through the unit lookups as its unit id changes: an id that matches, one
    // with a stray blank, one whose unit has no usable name, and one whose base is missing from
    // the list.
    void unitResolution()
    {
        // Box (id 7) holds 12 of pcs (id 3). Unit 8 has a name made of blanks, which has to count
        // as no name.
        const UnitList units{unit("7", "Box", 12, "3"), unit("3", "pcs", 1), unit("8", "  ", 1)};
        Product p = product(R"({"id": 1, "unitId": "7", "unitName": "Fallback"})");
        QCOMPARE(StockManager::resolveProductUnitForStock(p, nullptr, units), QString("Box"));
        // With a leading blank the two lookups part ways: resolveProductUnitForStock() compares
        // ids as they stand, misses, and falls back to the product's own unit name, while
        // resolveMainAndBaseUnit() still finds Box.
        p.unitId = QStringLiteral(" 7");
        QCOMPARE(StockManager::resolveProductUnitForStock(p, nullptr, units), QString("Fallback"));
        // The pair comes back as base first, then main. Swapping the two names here would compile
        // and make the following checks compare the wrong units.
        const auto [base, main] = StockManager::resolveMainAndBaseUnit(p, nullptr, units);
        QCOMPARE(main->unit_name.value(), QString("Box"));
        QCOMPARE(base->unit_name.value(), QString("pcs"));
        // Comparison is done in the base unit, pcs, while storage keeps the main unit, Box.
        QCOMPARE(StockManager::getComparisonUnitName(p, nullptr, units), QString("pcs"));
        QCOMPARE(StockManager::getStorageUnitName(p, nullptr, units), QString("Box"));
        // The id is found this time, but a blank unit name is not used; the product's "Fallback"
        // is.
        p.unitId = QStringLiteral("8");
        QCOMPARE(StockManager::resolveProductUnitForStock(p, nullptr, units), QString("Fallback"));

        // A derived unit whose base names no store unit compares in itself.
        const UnitList orphan{unit("7", "Box", 12, "99")};
        p.unitId = QStringLiteral("7");
        QCOMPARE(StockManager::getComparisonUnitName(p, nullptr, orphan), QString("Box"));
        // With no unit names and no store units to help, grams still convert by the built-in
        // factor: 500 / 1000 = 0.5.
        QCOMPARE(StockManager::convertToBaseUnit(QStringLiteral("gm"), QString(), {}, 500), 0.5);
    }

    // A counted product multiplies by its own factor and ignores the cart's unit, so "250 gm" of a
    // pcs product with factor 6 gives 6. A loose product converts the cart's amount into the
    // stock's unit instead: 250 gm of a KG product gives 0.25, and 2 KG gives 2.
    void multiplier_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("cartUnit");
        QTest::addColumn<double>("cartValue");
        QTest::addColumn<double>("expected");
        QTest::newRow("counted, factor 1") << R"({"id": 1, "unit": 1, "unitName": "pcs"})"
                                           << "gm" << 250.0 << 1.0;
        QTest::newRow("counted, factor 6") << R"({"id": 1, "unit": 6, "unitName": "pcs"})"
                                           << "gm" << 250.0 << 6.0;
        QTest::newRow("loose KG sold in gm") << R"({"id": 1, "unit": 1, "unitName": "KG"})"
                                             << "gm" << 250.0 << 0.25;
        QTest::newRow("loose KG sold in KG") << R"({"id": 1, "unit": 1, "unitName": "KG"})"
                                             << "KG" << 2.0 << 2.0;
    }
    void multiplier()
    {
        QFETCH(QString, json);
        QFETCH(QString, cartUnit);
        QFETCH(double, cartValue);
        QFETCH(double, expected);
        const Product p = Product::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(StockManager::calculateUnitMultiplier(p, {}, cartUnit, cartValue, nullptr), expected);
    }
};

// Checks made before a cart changes. The products carry their own stock figures, so no store file
// is opened; the coroutine checks are run to their end with await().
class StockChecksTest : public QObject
{
    Q_OBJECT

    static bool check(bool isUpdate, int orderType, const Product &p, std::optional<QString> unit,
                      std::optional<double> unitValue, std::optional<Variants> v, double existing, double add)
    {
        return await(StockManager::validateStock(isUpdate, orderType, p, unit, unitValue, v, existing, add));
    }

private slots:
    // Units left in the shared fake by another class could change how a quantity is converted, so
    // the list starts empty.
    void initTestCase()
    {
        installCatalogue();
        catalogue().units.clear();
    }

    void validateStock_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("variantIndex");
        QTest::addColumn<bool>("isUpdate");
        QTest::addColumn<int>("orderType");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("unitValue");
        QTest::addColumn<double>("existing");
        QTest::addColumn<double>("add");
        QTest::addColumn<bool>("passed");
        const char *empty =
            R"({"id": 1, "unit": 1, "unitName": "pcs", "wantToManageStock": true, "currentStockCount": 0})";
        const char *five =
            R"({"id": 1, "unit": 1, "unitName": "pcs", "wantToManageStock": true, "currentStockCount": 5})";
        const char *loose =
            R"({"id": 1, "unit": 1, "unitName": "KG", "wantToManageStock": true, "currentStockCount": 2})";
        // The product itself is not managed and its stock is not product-wise, so the variant's
        // own count of 1 has to decide.
        const char *perVariant = R"({"id": 1, "unit": 1, "unitName": "pcs", "wantToManageStock": false,
            "isProductWiseStock": false, "variants": [{"id": 4, "wantToManageStock": true, "currentStockCount": 1}]})";
        // Order type 1 passes with 3 wanted and 0 in stock; the remaining rows use type 0, where
        // the figure counts.
        QTest::newRow("dine-in never refused") << empty << -1 << false << 1 << "" << 0.0 << 0.0 << 3.0 << true;
        QTest::newRow("unmanaged stock") << R"({"id": 1, "wantToManageStock": false})" << -1 << false << 0 << "" << 0.0
                                         << 0.0 << 3.0 << true;
        // Existing and added quantities are summed: 2 + 3 = 5 meets a stock of 5, while 3 + 3 = 6
        // in the next row exceeds it.
        QTest::newRow("equal is enough") << five << -1 << false << 0 << "" << 0.0 << 2.0 << 3.0 << true;
        QTest::newRow("more than stock") << five << -1 << false << 0 << "" << 0.0 << 3.0 << 3.0 << false;
        // For an update the added quantity is already the new total. 3 fits into 5, whereas adding
        // the existing 5 would give 8 and refuse a line that is being reduced.
        QTest::newRow("update counts the new total only") << five << -1 << true << 0 << "" << 0.0 << 5.0 << 3.0 << true;
        // A total below zero is refused although any stock would cover it.
        QTest::newRow("negative quantity") << five << -1 << false << 0 << "" << 0.0 << 0.0 << -1.0 << false;
        // Each piece is 250 gm, or 0.25 KG. Eight of them make exactly the 2 KG in stock; nine
        // make 2.25 and are refused.
        QTest::newRow("loose 8 x 250 gm") << loose << -1 << false << 0 << "gm" << 250.0 << 0.0 << 8.0 << true;
        QTest::newRow("loose 9 x 250 gm") << loose << -1 << false << 0 << "gm" << 250.0 << 0.0 << 9.0 << false;
        QTest::newRow("variant stock tested") << perVariant << 0 << false << 0 << "" << 0.0 << 0.0 << 2.0 << false;
        QTest::newRow("variant stock enough") << perVariant << 0 << false << 0 << "" << 0.0 << 0.0 << 1.0 << true;
    }
    void validateStock()
    {
        QFETCH(QString, json);
        QFETCH(int, variantIndex);
        QFETCH(bool, isUpdate);
        QFETCH(int, orderType);
        QFETCH(QString, unit);
        QFETCH(double, unitValue);
        QFETCH(double, existing);
        QFETCH(double, add);
        QFETCH(bool, passed);
        const Product p = Product::fromJson(Json::parse(json.toStdString()));
        std::optional<Variants> v;
        if (variantIndex >= 0)
            v = p.variants->at(variantIndex);
        QCOMPARE(check(isUpdate, orderType, p, unit.isEmpty() ? std::nullopt : std::optional<QString>(unit),
                       unitValue > 0 ? std::optional<double>(unitValue) : std::nullopt, v, existing, add),
                 passed);
    }

    // The product has 50 in stock, so only the add-on can cause a refusal. The existing 1 and the
    // added 1 make 2 pieces with 2 add-ons each, which needs 4: a stock of 3 refuses, a stock of 4
    // passes.
    void addonRefusalEndsTheCheck()
    {
        const Product p =
            product(R"({"id": 1, "unit": 1, "unitName": "pcs", "wantToManageStock": true, "currentStockCount": 50})");
        StockCheckInputs in;
        in.selectedProductAddons = QList<AddOn>{addon(9, 3, 2)};
        QVERIFY(!await(StockManager::validateStock(false, 0, p, {}, {}, {}, 1, 1, in)));
        in.selectedProductAddons = QList<AddOn>{addon(9, 4, 2)};
        QVERIFY(await(StockManager::validateStock(false, 0, p, {}, {}, {}, 1, 1, in)));
    }

    // What a saved order already holds counts as available to that same order, so it can be kept
    // at its size even when the shelf is empty.
    void reservedAndEdit()
    {
        const Product empty =
            product(R"({"id": 1, "unit": 1, "unitName": "pcs", "wantToManageStock": true, "currentStockCount": 0})");
        // Stock 0 plus 3 reserved covers a request for 3 but not for 4.
        QVERIFY(await(StockManager::validateStockWithReservedQty(empty, QStringLiteral("pcs"), {}, 3, 3)));
        QVERIFY(!await(StockManager::validateStockWithReservedQty(empty, QStringLiteral("pcs"), {}, 3, 4)));
        // A negative figure on either side is refused, even where the other one is 0.
        QVERIFY(!await(StockManager::validateStockWithReservedQty(empty, QStringLiteral("pcs"), {}, -1, 0)));
        QVERIFY(!await(StockManager::validateStockWithReservedQty(empty, QStringLiteral("pcs"), {}, 0, -1)));
        const Product unmanaged = product(R"({"id": 1, "unit": 1, "unitName": "pcs", "wantToManageStock": false})");
        // An unmanaged product still has a ceiling: 999999 passes and 1000000 does not.
        QVERIFY(await(StockManager::validateStockWithReservedQty(unmanaged, QStringLiteral("pcs"), {}, 0, 999999)));
        QVERIFY(!await(StockManager::validateStockWithReservedQty(unmanaged, QStringLiteral("pcs"), {}, 0, 1000000)));

        // The product's own count is 0 in all three calls, so it is the last two numbers that
        // decide: 2 against 4 passes, 5 against 4 does not, and a negative last number is refused.
        QVERIFY(StockManager::validateStockForEdit(empty, {}, {}, nullptr, 2, 4));
        QVERIFY(!StockManager::validateStockForEdit(empty, {}, {}, nullptr, 5, 4));
        QVERIFY(!StockManager::validateStockForEdit(empty, {}, {}, nullptr, 2, -1));
    }

    // Pins the layout of the text block by line position, so adding or moving a line in
    // stockCheckText() means changing the indexes here too.
    void logBlock()
    {
        const QStringList lines = StockManager::stockCheckText(QStringLiteral("PRODUCT_STOCK"), false, 12,
                                                               QStringLiteral("Required > Available"),
                                                               QStringLiteral("FINAL"), std::nullopt, 2, 1.5)
                                      .split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 12); // eleven lines and the final break
        QCOMPARE(lines[0], QString(44, QChar(0x2500)));
        QCOMPARE(lines[2], QString("Stage      : FINAL"));
        // A missing variant id is written as N/A and not left blank.
        QCOMPARE(lines[5], QString("Variant ID : N/A"));
        // Whole numbers keep one decimal, so 2 is shown as 2.0.
        QCOMPARE(lines[6], QString("Requested  : 2.0"));
        QCOMPARE(lines[7], QString("Available  : 1.5"));
        QCOMPARE(lines[8], QString("Result     : FAIL ❌"));
        QCOMPARE(lines[10], lines[0]);
    }
};

// Add-on checks against carts and kitchen tickets built in memory. The stock figure comes from the
// add-on passed in, and what other lines use is taken off it.
class AddonChecksTest : public QObject
{
    Q_OBJECT
private slots:
    // Adds up what the open cart and its kitchen tickets already use of add-on 9, with several
    // entries that must add nothing.
    void usageCountsCartLinesAndKots()
    {
        StockCheckCart cart;
        cart.cartProductItem = {{"5_9", 2}, {"6_x", 0}};
        cart.cartProductAddons = {{"5_9", {addon(9, 0, 3)}}, {"6_x", {addon(9, 0, 3)}}};
        // The first ticket adds 1 x 3 = 3. Its second item is void, and "two" is no number and
        // counts as 0. The last ticket is void as a whole, with its status in lower case, so its 4
        // x 3 are left out. Together with the cart this makes 9.
        cart.kotItems = QList<KOT>{kot("PENDING", {kotItem("1", {addon(9, 0, 3)}), kotItem("2", {addon(9, 0, 3)}, true),
                                                   kotItem("two", {addon(9, 0, 3)})}),
                                   kot("void", {kotItem("4", {addon(9, 0, 3)})})};
        const AddonUsage usage = StockManager::calculateExistingAddonUsage(cart);
        QCOMPARE(usage.value(9), 9.0);
        // The same add-on from several lines ends up under one id, not one entry per line.
        QCOMPARE(usage.ids(), QList<qint64>{9});
    }

    // Compares selected quantity times product quantity with the add-on's stock less what is
    // already used.
    void validateAddons()
    {
        AddonUsage usage;
        // 4 of the 10 are in use, so 6 are left: 2 x 3 = 6 passes and 2 x 4 = 8 is refused.
        // Without any usage, further down, the full 10 covers 2 x 5.
        usage.add(9, 4);
        QVERIFY(StockManager::validateAddons({addon(9, 10, 2)}, usage, QStringLiteral("Tea"), 3).passed);
        const AddonVerdict refused = StockManager::validateAddons({addon(9, 10, 2)}, usage, QStringLiteral("Tea"), 4);
        QVERIFY(!refused.passed);
        // The required figure is written with two decimals here and the available one with a
        // single decimal. The message is compared word for word, so a change of either format
        // shows up.
        QCOMPARE(refused.message.value(),
                 QString("Addon 'Cheese' stock not available for Tea (Required: 8.00, Available: 6.0)"));
        QVERIFY(StockManager::validateAddons({addon(9, 10, 2)}, std::nullopt, QStringLiteral("Tea"), 5).passed);
        // Both add-ons have a stock of 0, yet the check passes: one has no id to count it by and
        // the other is not managed.
        AddOn noId = addon(9, 0, 5);
        noId.id.reset();
        QVERIFY(StockManager::validateAddons({noId, addon(10, 0, 1, false)}, usage, QStringLiteral("Tea"), 5).passed);

        // An add-on whose record carries only "stockQty" is counted by it, in both checks (it was refused as 0).
        const AddOn onlyQty = AddOn::fromJson(Json::parse(
            "{\"id\": 11, \"name\": \"Mayo\", \"wantToManageStock\": true, \"stockQty\": 5, \"selectedQuantity\": 1}"));
        // One per piece and a "stockQty" of 5: 5 pieces pass and 6 do not.
        QVERIFY(StockManager::validateAddons({onlyQty}, std::nullopt, QStringLiteral("Tea"), 5).passed);
        QVERIFY(!StockManager::validateAddons({onlyQty}, std::nullopt, QStringLiteral("Tea"), 6).passed);
        QVERIFY(StockManager::validateAddonStockWithReservedQty({onlyQty}, {}, 0, 5, Product{}, nullptr).passed);
    }

    // When a line is changed, its own reserved quantity is given back and the cart lines of the
    // same product are not counted as use by others.
    void reservedAddonsLeaveOutTheLinesOfTheProduct()
    {
        const Product p = product(R"({"id": 12, "name": "Pizza"})");
        StockCheckCart cart;
        // The add-on's stock is 0, but 2 reserved pieces with 1 add-on each free 2. That covers a
        // request for 2; the request for 3 that follows is refused.
        QVERIFY(StockManager::validateAddonStockWithReservedQty({addon(9, 0, 1)}, cart, 2, 2, p, nullptr).passed);
        const AddonVerdict refused =
            StockManager::validateAddonStockWithReservedQty({addon(9, 0, 1)}, cart, 2, 3, p, nullptr);
        // This check writes the required figure with one decimal, unlike validateAddons(), which
        // uses two.
        QCOMPARE(refused.message.value(),
                 QString("Addon 'Cheese' stock not available for Pizza (Required: 3.0, Available: 2.0)"));

        // A line of product 123 is another line; a line of product 12 is this one.
        cart.cartProductItem = {{"123_9", 1}, {"12_7_KG", 5}};
        // Product 123 uses 1, so 0 - 1 + 2 leaves 1 for a request of 2, which is refused; with a
        // stock of 1 there are exactly 2. The 5 of product 12 must not be taken off in either
        // case. Keys have to be matched on the whole id before the first underscore, as "123_9"
        // also begins with "12".
        cart.cartProductAddons = {{"123_9", {addon(9, 0, 1)}}, {"12_7_KG", {addon(9, 0, 1)}}};
        QVERIFY(!StockManager::validateAddonStockWithReservedQty({addon(9, 0, 1)}, cart, 2, 2, p, nullptr).passed);
        QVERIFY(StockManager::validateAddonStockWithReservedQty({addon(9, 1, 1)}, cart, 2, 2, p, nullptr).passed);
    }
};

// Movements against a store file of their own per test.
class StockMovementsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Shared with the Registry, where the engine side finds it; the test keeps its own handle so
    // that init() can switch stores.
    std::shared_ptr<SessionManager> session{new SessionManager};
    // Goes up before each test and each data row, so that every one of them gets a store id, and
    // so a store file, not used before.
    int storeNo = 0;

    LocalProductRepository &repo() { return catalog::localProductRepository(); }

    // Gives -1 when the file holds no figure, which keeps a missing row from being taken for a
    // stock of 0. With a variant id the variant's figure is read, without one the product's.
    double stockOf(qint64 pid, std::optional<qint64> vid = std::nullopt)
    {
        return await(repo().getStockFromDb(pid, vid)).value_or(-1);
    }

    // "action item type change order" of every history row, oldest first.
    QStringList history()
    {
        // A null order id is written as "-", so a row without an order can be told from one with
        // an order in the comparisons.
        QStringList out;
        for (const auto &r : dao::select(DatabaseService::database(), "SELECT * FROM stock_history ORDER BY id"))
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(r.toText("action_type"), r.toText("item_id"), r.toText("item_type"))
                       .arg(r.toDouble("quantity_changed"))
                       .arg(r.isNull("order_id") ? QStringLiteral("-") : r.toText("order_id"));
        return out;
    }

    // The store file always gets the product; the in-memory list gets it only on request. Passing
    // false stands for a product that is not on the loaded page, which the engine must then read
    // from the file.
    void save(const char *json, bool inMemory = true)
    {
        const Product p = product(json);
        repo().saveProduct(p);
        if (inMemory)
            catalogue().products.append(p);
    }

    // Add-on movements work on the master table, so an add-on needs a row there besides being
    // named in its product's JSON.
    void addonRow(qint64 id, double stock)
    {
        AddonMasterDao(DatabaseService::database())
            .saveAddonFromApi(Json::parse(
                QStringLiteral(
                    R"({"id": %1, "name": "Extra", "storeId": "s", "wantToManageStock": true, "currentStockCount": %2})")
                    .arg(id)
                    .arg(stock)
                    .toStdString()));
    }

    // The line takes the product as it was when the line was built, together with its unit name.
    // No unit value is set, so a weighed line has to add its own. An index needs a product that
    // has variants.
    static StockCartLine line(const Product &p, qint64 quantity, std::optional<int> variantIndex = std::nullopt)
    {
        StockCartLine l;
        l.product = p;
        l.quantity = quantity;
        l.unitName = p.unitName;
        if (variantIndex)
            l.variant = p.variants->at(*variantIndex);
        return l;
    }

    // The order id is fixed at 77, which is the id that restored add-ons carry in the history.
    static OrderProduct orderLine(qint64 pid, qint64 quantity, std::optional<qint64> vid = std::nullopt)
    {
        OrderProduct l;
        l.productId = pid;
        l.variantId = vid;
        l.quantity = quantity;
        l.unitName = QStringLiteral("pcs");
        l.orderId = 77;
        return l;
    }

    // Returns a copy taken at the time of the call, so a test has to call it again after a
    // movement to see the new count. An id not in the list gives a default product.
    Product memory(qint64 pid)
    {
        for (const Product &p : catalogue().products)
            if (p.id == pid)
                return p;
        return {};
    }

private slots:
    // Sets up everything init() relies on before the first store is opened: where database files
    // go, which session names the store, and which catalogue the engine talks to.
    void initTestCase()
    {
        kiravo::test::isolateHome();
        // Puts the database files into the temporary directory. The lambda reads dir through this,
        // so the factory may be used only while this test object lives.
        DatabaseService::setDatabaseFactory([this](const QString &storeId) {
            AppDatabase::Options options;
            options.directory = dir.path();
            return std::make_shared<AppDatabase>(storeId, options);
        });
        Registry::instance().putShared(session, true);
        installCatalogue();
    }

    // Runs before each data row as well as each test. The store id has to be chosen before
    // initialize(), which is given no id of its own.
    void init()
    {
        session->setSelectedStoreId(QStringLiteral("m%1").arg(++storeNo));
        await(DatabaseService::initialize());
        // The new store file is empty, but the fake catalogue is shared by the whole process and
        // would still hold the last test's products and counters.
        catalogue().products.clear();
        catalogue().stockMap.clear();
        catalogue().units.clear();
        catalogue().notifications = 0;
        catalogue().stockMapWrites = 0;
        catalogue().refreshed.clear();
    }

    // Closes the last store while its directory still exists; the directory goes with the test
    // object.
    void cleanupTestCase() { await(DatabaseService::close()); }

    // Lines that draw on the same stock figure are summed first and moved once, with one history
    // row per figure.
    void deductionSumsLinesPerStockFigure()
    {
        save(
            R"({"id": 1, "name": "Tea", "unit": 1, "unitName": "pcs", "wantToManageStock": true, "currentStockCount": 3})");
        save(
            R"({"id": 2, "name": "Rice", "unit": 1, "unitName": "pcs", "wantToManageStock": true, "currentStockCount": 10,
                 "variants": [{"id": 21, "name": "Small"}, {"id": 22, "name": "Big"}]})");
        save(
            R"({"id": 3, "name": "Free", "unit": 1, "unitName": "pcs", "wantToManageStock": false, "currentStockCount": 4})");
        // The copies are taken before the sale, so all lines of a product carry the same starting
        // count.
        const Product tea = memory(1), rice = memory(2), free = memory(3);
        Json reply = Json::object();
        // A null "orderId" must not be taken as the order's id; "id" is used instead, so the rows
        // carry 55.
        reply["orderId"] = nullptr;
        reply["id"] = 55;
        // Tea is asked for 2 + 3 = 5 with 3 in stock: the figure stops at 0 and the history says
        // -3, the amount really moved. Both rice variants draw on the product's figure, so 1 + 2 =
        // 3 come off 10 in one row. The unmanaged product moves nothing, and the empty line is
        // passed over.
        await(StockManager::updateStockAfterOrder(
            {line(tea, 2), std::nullopt, line(tea, 3), line(rice, 1, 0), line(rice, 2, 1), line(free, 1)}, reply));
        QCOMPARE(stockOf(1), 0.0);
        QCOMPARE(stockOf(2), 7.0);
        QCOMPARE(stockOf(3), 4.0);
        QCOMPARE(history(), (QStringList{"deduct 1 product -3 55", "deduct 2 product -3 55"}));
        QCOMPARE(memory(1).isOutOfStock.value(), true);
        // For product-wise stock the variants in memory are given the product's new figure too.
        QCOMPARE(memory(2).variants->at(1).currentStockCount.value(), 7.0);
        QCOMPARE(catalogue().stockMap.value("1"), 0.0);
        QCOMPARE(catalogue().stockMap.value("2"), 7.0);
        QVERIFY(catalogue().notifications >= 1);
        // Both figures reach the screens in one write (one per line cost a copy of the whole map each).
        QCOMPARE(catalogue().stockMapWrites, 1);

        // Already at 0: the row says deduct with no change.
        await(StockManager::updateStockAfterOrder({line(memory(1), 2)}, Json()));
        // The empty reply has no order id, hence the "-" at the end.
        QCOMPARE(history().last(), QString("deduct 1 product 0 -"));
    }

    // Two sales queued one straight after the other, their moves cut into a slice a figure (so that each waits
    // on the event loop between figures): every figure moves by both sales, once each, the second's rows read
    // the figures the first wrote, and one time stamps each sale's rows.
    void queuedSalesMoveEachFigureOnceInTurn()
    {
        // moveSliceMs() hands out the setting itself, shared by the whole process. The guard puts
        // the old value back even when a failing QCOMPARE leaves the test early.
        const qint64 slice = StockManager::moveSliceMs();
        StockManager::moveSliceMs() = 0;
        const auto restore = qScopeGuard([slice] { StockManager::moveSliceMs() = slice; });
        for (int id = 1; id <= 5; ++id)
            save(QStringLiteral(R"({"id": %1, "name": "P%1", "unit": 1, "unitName": "pcs", "wantToManageStock": true,
                                   "currentStockCount": 50})")
                     .arg(id)
                     .toUtf8()
                     .constData());
        // This product keeps its stock per variant, so the queue is also tried on a figure that
        // belongs to a variant.
        save(R"({"id": 6, "name": "Shirt", "unit": 1, "unitName": "pcs", "isProductWiseStock": false,
                 "variants": [{"id": 61, "name": "S", "wantToManageStock": true, "currentStockCount": 9}]})");
        // Both sales are built from the same counts in memory, before either has moved. The second
        // therefore cannot rely on the counts its lines carry and has to look the figures up again
        // in its turn.
        StockCartLines first, second;
        for (int id = 1; id <= 5; ++id) {
            first << line(memory(id), 2);
            second << line(memory(id), 3);
        }
        first << line(memory(6), 4, 0);
        second << line(memory(6), 1, 0);
        // The second sale is queued without waiting for the first; afterOrdersDone() ends when
        // both are through.
        StockManager::queueAfterOrder(first, Json::parse(R"({"orderId": "A1"})"));
        StockManager::queueAfterOrder(second, Json::parse(R"({"orderId": "A2"})"));
        await(StockManager::afterOrdersDone());
        // 50 - 2 - 3 = 45 in the file, in the product in memory and in the stock map, which must
        // all agree.
        for (int id = 1; id <= 5; ++id) {
            QCOMPARE(stockOf(id), 45.0);
            QCOMPARE(memory(id).currentStockCount.value(), 45.0);
            QCOMPARE(catalogue().stockMap.value(QString::number(id)), 45.0);
        }
        QCOMPARE(stockOf(6, 61), 4.0);
        QStringList expected;
        // All rows of A1 come before the first row of A2: the sales do not mix even though each
        // pauses between figures.
        for (const char *sale : {"A1", "A2"}) {
            for (int id = 1; id <= 5; ++id)
                expected << QStringLiteral("deduct %1 product %2 %3").arg(id).arg(sale == QLatin1String("A1") ? -2 : -3).arg(sale);
            expected << QStringLiteral("deduct 61 variant %1 %2").arg(sale == QLatin1String("A1") ? -4 : -1).arg(sale);
        }
        QCOMPARE(history(), expected);
        QHash<QString, QSet<QString>> times;
        QStringList previous;
        for (const auto &r : dao::select(DatabaseService::database(), "SELECT * FROM stock_history ORDER BY id")) {
            times[r.toText("order_id")] << r.toText("timestamp");
            previous << QString::number(r.toDouble("previous_stock"));
        }
        // The first sale starts from 50 and 9. The second must start from what the first left, 50
        // - 2 = 48 and 9 - 4 = 5; a repeated 50 here would mean it worked from old counts.
        QCOMPARE(previous, (QStringList{"50", "50", "50", "50", "50", "9", "48", "48", "48", "48", "48", "5"}));
        QCOMPARE(times.value("A1").size(), 1);
        QCOMPARE(times.value("A2").size(), 1);
        // Nothing is left queued: a later wait ends at once.
        await(StockManager::afterOrdersDone());
    }

    // Every stored column of a sale's history rows: repeated products and variants summed per stock figure,
    // loose units in the stock's unit, the first-met order kept, one time for the sale's rows.
    void deductionHistoryRowsAsStored()
    {
        save(R"({"id": 1, "name": "Tea", "unit": 1, "unitName": "pcs", "wantToManageStock": true, "currentStockCount": 10})");
        save(R"({"id": 2, "name": "Shirt", "unit": 1, "unitName": "pcs", "isProductWiseStock": false,
                 "variants": [{"id": 21, "name": "S", "wantToManageStock": true, "currentStockCount": 5},
                              {"id": 22, "name": "M", "wantToManageStock": true, "currentStockCount": 5}]})");
        save(R"({"id": 3, "name": "Rice", "unit": 1, "unitName": "KG", "wantToManageStock": true, "currentStockCount": 5})");
        save(R"({"id": 4, "name": "Milk", "unit": 1, "unitName": "pcs", "wantToManageStock": true, "currentStockCount": 1})");
        save(R"({"id": 5, "name": "Soap", "unit": 1, "unitName": "pcs", "wantToManageStock": true, "currentStockCount": 9,
                 "variants": [{"id": 51, "name": "Rose"}]})");
        // Only in the store file: read from it.
        save(R"({"id": 6, "name": "Salt", "unit": 1, "unitName": "pcs", "wantToManageStock": true, "currentStockCount": 4})",
             false);
        const Product tea = memory(1), shirt = memory(2), rice = memory(3), milk = memory(4), soap = memory(5);
        Product salt = await(repo().getProductByServerId(6)).value();
        // Builds a weighed line of rice: count pieces of the given grams each, while the stock
        // itself is kept in KG.
        auto loose = [&](qint64 count, double grams) {
            StockCartLine l = line(rice, count);
            l.unitName = QStringLiteral("gm");
            l.unitValue = grams;
            return l;
        };
        // The window is a second wider at both ends, so a stored time cut to whole seconds still
        // falls inside it.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        // Lines of the same figure are deliberately apart from each other. Rice needs 2 x 250 gm +
        // 1 x 500 gm = 1 KG, milk wants 3 with 1 in stock, and the soap's variant has no stock of
        // its own, so the product's figure is used.
        await(StockManager::updateStockAfterOrder({line(tea, 2), line(shirt, 1, 0), loose(2, 250), line(tea, 3),
                                                   line(shirt, 2, 1), loose(1, 500), line(shirt, 1, 0), line(milk, 3),
                                                   line(soap, 2, 0), line(salt, 1)},
                                                  Json::parse(R"({"orderId": "O7"})")));
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        QStringList rows;
        QSet<QString> times;
        for (const auto &r : dao::select(DatabaseService::database(), "SELECT * FROM stock_history ORDER BY id")) {
            // The trailing "|note" appears only when a row has a note, so the expected rows also
            // state that a sale writes none.
            rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                        .arg(r.toText("action_type"), r.toText("item_id"), r.toText("item_name"), r.toText("item_type"))
                        .arg(r.toDouble("quantity_changed"))
                        .arg(r.toDouble("previous_stock"))
                        .arg(r.toDouble("new_stock"))
                        .arg(r.toText("source"), r.isNull("order_id") ? QStringLiteral("-") : r.toText("order_id"))
                 + (r.isNull("note") ? QString() : QStringLiteral("|note"));
            times << r.toText("timestamp");
            // Reads the same row through the typed reader to get the time as a date rather than as
            // the stored text.
            const QDateTime at = db::readRow<db::StockHistoryData>(r.raw).timestamp;
            QVERIFY2(at >= before && at <= after, qPrintable(at.toString(Qt::ISODate)));
        }
        // The order follows the first line that names each figure: Shirt - S stands second
        // although its other line came seventh. Milk shows -1 and not -3, because no more than the
        // 1 in stock could move.
        QCOMPARE(rows, (QStringList{
                           "deduct|1|Tea|product|-5|10|5|create_order|O7",
                           "deduct|21|Shirt - S|variant|-2|5|3|create_order|O7",
                           "deduct|3|Rice|product|-1|5|4|create_order|O7",
                           "deduct|22|Shirt - M|variant|-2|5|3|create_order|O7",
                           "deduct|4|Milk|product|-1|1|0|create_order|O7",
                           "deduct|5|Soap|product|-2|9|7|create_order|O7",
                           "deduct|6|Salt|product|-1|4|3|create_order|O7",
                       }));
        QCOMPARE(times.size(), 1);
        QCOMPARE(stockOf(2, 21), 3.0);
        QCOMPARE(stockOf(3), 4.0);
        QCOMPARE(stockOf(6), 3.0);
    }

    // A history statement that fails (a row the store file refuses) leaves the rows written alone, each once,
    // also when the rows span several statements and an earlier statement was already written.
    void historyFallbackWritesEachRowOnce_data()
    {
        // limit is the number of bound variables SQLite allows in one statement, which decides how
        // many history rows fit into it; with 22 it is two rows. bad is the item id to be refused,
        // and 0 refuses none, as the items run from 1 to 4.
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("bad");
        QTest::addColumn<bool>("inSale"); // inside the sale's own transaction, as the order's deduction writes
        QTest::addColumn<QStringList>("expected");
        const QStringList all{"deduct 1 product -1 -", "deduct 2 product -2 -", "deduct 3 product -3 -",
                              "deduct 4 product -4 -"};
        QTest::newRow("one statement, refused row first") << 32766 << 1 << true << all.mid(1);
        QTest::newRow("two a statement, refused row in the second") << 22 << 3 << true
                                                                   << QStringList{all[0], all[1], all[3]};
        QTest::newRow("two a statement, refused row in the second, alone") << 22 << 3 << false
                                                                          << QStringList{all[0], all[1], all[3]};
        QTest::newRow("two a statement, refused row in the first") << 22 << 2 << true
                                                                  << QStringList{all[0], all[2], all[3]};
        QTest::newRow("none refused, two a statement") << 22 << 0 << false << all;
    }
    void historyFallbackWritesEachRowOnce()
    {
        QFETCH(int, limit);
        QFETCH(int, bad);
        QFETCH(bool, inSale);
        QFETCH(QStringList, expected);
        auto &connection = DatabaseService::database().connection();
        // sqlite3_limit() sets the limit for this connection and returns the one before, which the
        // guard puts back.
        const int before = sqlite3_limit(connection.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, limit);
        // Set up before the trigger is created, so that it also cleans up if that step fails;
        // hence the IF EXISTS.
        auto restore = qScopeGuard([&] {
            sqlite3_limit(connection.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, before);
            connection.execute(QStringLiteral("DROP TRIGGER IF EXISTS refuse_history"));
        });
        // RAISE(ABORT) undoes the whole statement that hit the refused row but keeps earlier
        // statements and the open transaction. Good rows sharing that statement are therefore lost
        // with it and must be written again, while rows of an earlier statement must not be.
        connection.execute(QStringLiteral("CREATE TRIGGER refuse_history BEFORE INSERT ON stock_history "
                                          "WHEN NEW.item_id = '%1' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                               .arg(bad));
        // Item i moves by -i, from 10 to 10 - i, so each row in the result can be told from the
        // others.
        std::vector<stock::StockChange> changes;
        for (int i = 1; i <= 4; ++i)
            changes.push_back(stock::StockChange{QStringLiteral("deduct"), QString::number(i), QStringLiteral("Item %1").arg(i),
                                          QStringLiteral("product"), QStringLiteral("create_order"), 10.0 - i, 10, -i,
                                          std::nullopt});
        if (inSale) {
            // The commit comes after the refused row, so this path also shows that the refusal
            // left the sale's transaction usable.
            dao::Tx tx(DatabaseService::database());
            stock::logStockChanges(changes);
            tx.commit();
        } else {
            stock::logStockChanges(changes);
        }
        QCOMPARE(history(), expected);
    }

    void deductionOfAddonsAndEmptyCart()
    {
        save(
            R"({"id": 5, "name": "Pizza", "unit": 1, "unitName": "pcs", "wantToManageStock": false, "addons": [{"id": 90}, {"id": 91}]})");
        addonRow(90, 10);
        addonRow(91, 4);
        StockCartLine l = line(memory(5), 3);
        // Add-on 90 needs 2 x 3 = 6. Add-on 91 is managed in its master row but not on the line,
        // and the line's word counts: its 4 stay as they are and it gets no history row.
        l.addons = QList<AddOn>{addon(90, 10, 2), addon(91, 4, 1, false)};
        await(StockManager::updateAddonStockAfterOrder({l}, Json::parse(R"({"order_id": "A9"})")));
        AddonMasterDao masters(DatabaseService::database());
        QCOMPARE(masters.getAddonByServerId(90)->currentStockCount.value(), 4.0);
        QCOMPARE(masters.getAddonByServerId(91)->currentStockCount.value(), 4.0);
        QCOMPARE(history(), QStringList{"deduct 90 addon -6 A9"});
        QCOMPARE(catalogue().refreshed, QSet<qint64>{90});

        // An empty cart still tells the product screens once, but writes no history.
        const int before = catalogue().notifications;
        await(StockManager::updateStockAfterOrder({}, Json()));
        QCOMPARE(catalogue().notifications, before + 1);
        QCOMPARE(history().size(), 1);
        // Lines without managed add-ons change no product: the product screens are not told again.
        await(StockManager::updateAddonStockAfterOrder({line(memory(5), 2), std::nullopt}, Json()));
        QCOMPARE(catalogue().notifications, before + 1);
    }

    // Puts back what an order took, for a product in memory and for one that is only in the store
    // file.
    void restorationPutsStockBack()
    {
        save(
            R"({"id": 1, "name": "Tea", "unit": 1, "unitName": "pcs", "wantToManageStock": true, "currentStockCount": 0,
                 "isOutOfStock": true, "addons": [{"id": 90}]})");
        save(
            R"({"id": 2, "name": "Hidden", "unit": 1, "unitName": "pcs", "wantToManageStock": true, "currentStockCount": 1,
                 "addons": [{"id": 90}]})",
            false);
        addonRow(90, 0);
        OrderProduct a = orderLine(1, 2), b = orderLine(1, 2), hidden = orderLine(2, 1);
        a.addOnItems = QList<AddOn>{addon(90, 0, 3)};
        hidden.addOnItems = QList<AddOn>{addon(90, 0, 5)};
        await(StockManager::restoreStockForOrderProducts({a, b, hidden}));
        QCOMPARE(stockOf(1), 4.0);
        QCOMPARE(stockOf(2), 2.0);
        // The product was saved as out of stock; the flag has to be cleared along with the new
        // count.
        QCOMPARE(memory(1).isOutOfStock.value(), false);
        // Products carry no order id; the add-ons come back with it, also for the product that is not on
        // the loaded page (read from the store database).
        QCOMPARE(history(), (QStringList{"add 1 product 4 -", "add 2 product 1 -", "add 90 addon 6 77", "add 90 addon 5 77"}));
        QCOMPARE(AddonMasterDao(DatabaseService::database()).getAddonByServerId(90)->currentStockCount.value(), 11.0);

        // Unlike an empty sale, an empty restoration sends no notice.
        const int before = catalogue().notifications;
        await(StockManager::restoreStockForOrderProducts({}));
        QCOMPARE(catalogue().notifications, before);
    }

    // An edit moves only the difference between the order as it was and the lines as they are now.
    void editMovesTheDifference()
    {
        save(
            R"({"id": 1, "name": "Tea", "unit": 1, "unitName": "pcs", "wantToManageStock": true, "currentStockCount": 10})");
        save(R"({"id": 2, "name": "Shirt", "unit": 1, "unitName": "pcs", "isProductWiseStock": false,
                 "variants": [{"id": 21, "name": "S", "wantToManageStock": true, "currentStockCount": 5},
                              {"id": 22, "name": "M", "wantToManageStock": true, "currentStockCount": 5}]})");
        save(
            R"({"id": 3, "name": "Milk", "unit": 1, "unitName": "pcs", "wantToManageStock": true, "currentStockCount": 8})");
        save(
            R"({"id": 4, "name": "Bread", "unit": 1, "unitName": "pcs", "wantToManageStock": true, "currentStockCount": 8})");
        OrderModel previous;
        previous.orderProducts =
            QList<OrderProduct>{orderLine(1, 2), orderLine(2, 1, 21), orderLine(3, 4), orderLine(4, 1)};
        // Against the old order, tea goes from 2 to 5, the shirt changes from variant S to M, milk
        // is gone and bread is unchanged.
        const StockCartLines edited{line(memory(1), 5), line(memory(2), 1, 1), line(memory(4), 1)};

        // Order id 0 stops the whole edit. Nothing has moved, so the same lines can be used again
        // with id 31.
        await(StockManager::updateStockAfterOrderEdit(edited, previous, 0));
        QCOMPARE(history(), QStringList{});

        await(StockManager::updateStockAfterOrderEdit(edited, previous, 31));
        // Tea gives 3 more (10 - 3), S gets 1 back, M gives 1, milk gets its 4 back, and bread
        // keeps its 8.
        QCOMPARE(stockOf(1), 7.0);
        QCOMPARE(stockOf(2, 21), 6.0);
        QCOMPARE(stockOf(2, 22), 4.0);
        QCOMPARE(stockOf(3), 12.0);
        QCOMPARE(stockOf(4), 8.0);
        // Figures known to the old order come first, in its order, then those new in the edit.
        // Bread has no difference and so no row.
        QCOMPARE(history(), (QStringList{"deduct 1 product -3 31", "add 21 variant 1 31", "add 3 product 4 31",
                                         "deduct 22 variant -1 31"}));
    }

    // A weighed line of a product the server lists by its unit's id alone ("unitId": "1", no unit name), sold,
    // edited and deleted before the till has read the store's units (none yet, or the start's nameless
    // placeholder) and after: its stock moves in the unit the line was sold in, KG, never by its grams (an
    // edit from 0.75 to 1.25 KG took 500 off the figure, and the sale 750).
    void weighedLineMovesByItsWeight_data()
    {
        // 0 leaves the unit list empty, 1 gives a unit with an id but no name, and 2 gives real
        // units. The figures expected of the test are the same for all three.
        QTest::addColumn<int>("units");
        QTest::newRow("no units read yet") << 0;
        QTest::newRow("the start's placeholder") << 1;
        QTest::newRow("the store's units") << 2;
    }
    void weighedLineMovesByItsWeight()
    {
        QFETCH(int, units);
        if (units == 1)
            catalogue().units = {UnitModel::fromJson(Json{{"id", "1"}})};
        else if (units == 2)
            catalogue().units = {unit("1", "KG", 1), unit("2", "GM", 0.001)};
        // The product names its unit by id alone, so in the first two rows nothing but the line
        // itself says that the amount is in KG.
        save(R"({"id": 8, "name": "Banana", "unitId": "1", "wantToManageStock": true, "currentStockCount": 10})");
        StockCartLine sold = line(memory(8), 1);
        sold.unitName = QStringLiteral("KG");
        sold.unitValue = 0.75;
        Json reply = Json::object();
        reply["id"] = 61;
        await(StockManager::updateStockAfterOrder({sold}, reply));
        QCOMPARE(stockOf(8), 9.25);
        // An order line keeps the sold amount in unit, where a cart line keeps it in unitValue.
        // Both have to be read as KG for the difference to come out right.
        OrderProduct was = orderLine(8, 1);
        was.unitName = QStringLiteral("KG");
        was.unit = 0.75;
        OrderModel previous;
        previous.orderProducts = QList<OrderProduct>{was};
        StockCartLine edited = sold;
        // Brings the cart line up to the count after the sale, 9.25; the copy in sold still
        // carries 10.
        edited.product = memory(8);
        edited.unitValue = 1.25;
        // The edit takes 1.25 - 0.75 = 0.5 more, from 9.25 to 8.75. Putting back the full 1.25
        // afterwards has to land on the starting 10 again.
        await(StockManager::updateStockAfterOrderEdit({edited}, previous, 61));
        QCOMPARE(stockOf(8), 8.75);
        was.unit = 1.25;
        await(StockManager::restoreStockForOrderProducts({was}));
        QCOMPARE(stockOf(8), 10.0);
    }

    // The product's quantity stays at 2 and only its add-ons change, so the movement comes from
    // the add-ons alone.
    void editMovesAddons()
    {
        save(R"({"id": 5, "name": "Pizza", "unit": 1, "unitName": "pcs", "addons": [{"id": 90}, {"id": 91}]})");
        addonRow(90, 10);
        addonRow(91, 10);
        OrderProduct before = orderLine(5, 2);
        before.addOnItems = QList<AddOn>{addon(90, 0, 1), addon(91, 0, 1)};
        OrderModel previous;
        previous.orderProducts = QList<OrderProduct>{before};
        StockCartLine after = line(memory(5), 2);
        // Add-on 90 goes from 2 x 1 to 2 x 3, which takes 4 more and leaves 6. Add-on 91 is no
        // longer on the line, so its 2 come back and make 12.
        after.addons = QList<AddOn>{addon(90, 10, 3)};
        await(StockManager::updateStockAfterOrderEdit({after}, previous, 8));
        AddonMasterDao masters(DatabaseService::database());
        QCOMPARE(masters.getAddonByServerId(90)->currentStockCount.value(), 6.0);
        QCOMPARE(masters.getAddonByServerId(91)->currentStockCount.value(), 12.0);
        QCOMPARE(catalogue().refreshed, (QSet<qint64>{90, 91}));
    }

    // The same restoration reached through StoreOrderServices: 1 + 2 = 3 shows that the call
    // arrives at the engine and is carried out.
    void restorationThroughTheOrderServices()
    {
        save(
            R"({"id": 1, "name": "Tea", "unit": 1, "unitName": "pcs", "wantToManageStock": true, "currentStockCount": 1})");
        StoreOrderServices services;
        await(services.restoreStockForOrderProducts({orderLine(1, 2)}));
        QCOMPARE(stockOf(1), 3.0);
    }
};

// The order id read from a server reply, and the history writer when no store is open.
class StockHistoryTest : public QObject
{
    Q_OBJECT
private slots:
    // "orderId" is preferred, a null one is passed over in favour of "id", and "order_id" is
    // accepted too. A number becomes text. Replies that are not objects give no id, even a bare
    // "55" or a list holding 55.
    void orderIdOfReply_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("orderId null, id 55") << R"({"orderId": null, "id": 55})"
                                             << "55";
        QTest::newRow("orderId first") << R"({"orderId": 7, "id": 55})"
                                       << "7";
        QTest::newRow("order_id only") << R"({"order_id": "X1"})"
                                       << "X1";
        QTest::newRow("empty map") << "{}"
                                   << "";
        QTest::newRow("null") << "null"
                              << "";
        QTest::newRow("text") << R"("55")"
                              << "";
        QTest::newRow("list") << "[55]"
                              << "";
    }
    void orderIdOfReply()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(stock::parseOrderIdFromResponse(Json::parse(json.toStdString())).value_or(QString()), expected);
    }

    // Logging with the store closed must come back without an error, and must not open a database
    // in order to write its row.
    void withoutDatabaseNothingIsWritten()
    {
        await(DatabaseService::close());
        stock::logStockChange(QStringLiteral("add"), QStringLiteral("1"), QStringLiteral("Tea"),
                              QStringLiteral("product"), QStringLiteral("delete_order"), 2, 1, 1);
        QVERIFY(!DatabaseService::isDatabaseInitialized());
    }
};

// The state behind the batch and serial dialogs, driven by the calls a view would make. Apart from
// the delayed finish, which uses a fake clock, dates are set relative to the present, so the tests
// do not age.
class BatchDialogStateTest : public QObject
{
    Q_OBJECT

    static QVariantMap batch(qint64 id, const QString &number, std::optional<QDateTime> expiry = std::nullopt)
    {
        // Without an expiry the key is missing, not null; that decides whether the checklist asks
        // about the expiry date.
        QVariantMap m{{"batchId", id}, {"batchNumber", number}};
        if (expiry)
            m.insert("expiryDate", *expiry);
        return m;
    }
    // The checklist keys in the order in which they are shown, so a comparison covers both the
    // items and their order.
    static QStringList keys(const CombinedBatchSerialState &s)
    {
        QStringList out;
        for (const QVariant &v : s.checks())
            out << v.toMap().value("key").toString();
        return out;
    }

private slots:
    // The serial count has to match the quantity exactly: one too many blocks as one too few does,
    // and quantity 0 asks for none. When both a batch and serials are due, the hint names the
    // batch first, and it is empty once the user can go on.
    void selectionGatesNext_data()
    {
        QTest::addColumn<bool>("batches");
        QTest::addColumn<bool>("serials");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<bool>("chooseBatch");
        QTest::addColumn<QStringList>("serialNumbers");
        QTest::addColumn<bool>("canConfirm");
        QTest::addColumn<QString>("hint");
        QTest::newRow("batch missing") << true << false << 1 << false << QStringList{} << false
                                       << "Please select a batch";
        QTest::newRow("batch chosen") << true << false << 1 << true << QStringList{} << true << "";
        QTest::newRow("too few serials") << false << true << 2 << false << QStringList{"A"} << false
                                         << "Please select 2 serial numbers";
        QTest::newRow("exact serials") << false << true << 2 << false << QStringList{"A", "B"} << true << "";
        QTest::newRow("too many serials")
            << false << true << 1 << false << QStringList{"A", "B"} << false << "Please select 1 serial numbers";
        QTest::newRow("quantity 0") << false << true << 0 << false << QStringList{} << true << "";
        QTest::newRow("both, batch first")
            << true << true << 1 << false << QStringList{"A"} << false << "Please select a batch";
    }
    void selectionGatesNext()
    {
        QFETCH(bool, batches);
        QFETCH(bool, serials);
        QFETCH(int, quantity);
        QFETCH(bool, chooseBatch);
        QFETCH(QStringList, serialNumbers);
        QFETCH(bool, canConfirm);
        QFETCH(QString, hint);
        CombinedBatchSerialState s;
        s.setProperty("allowBatchSelection", batches);
        s.setProperty("requiresSerialNumber", serials);
        s.setProperty("quantity", quantity);
        if (chooseBatch)
            s.onBatchSelected(batch(4, "B4"));
        // Nothing is reported for an empty list, so these rows test a dialog in which no serial
        // was ever touched.
        if (!serialNumbers.isEmpty())
            s.onSerialSelected({{"serialNumbers", serialNumbers}});
        QCOMPARE(s.canConfirm(), canConfirm);
        QCOMPARE(s.hint(), hint);
        // Confirming moves on to step 1 only when the selection is complete; otherwise the dialog
        // stays on step 0.
        s.handleConfirm();
        QCOMPARE(s.currentStep(), canConfirm ? 1 : 0);
    }

    void verificationAsksOnlyWhatIsShown()
    {
        // Declared before the dialog state, so it outlives it, and installed first, so that the
        // delay before finishing runs on it and no real time has to pass.
        FakeClock clock;
        Clock::install(&clock);
        CombinedBatchSerialState s;
        s.setProperty("allowBatchSelection", true);
        s.setProperty("requiresSerialNumber", true);
        s.setProperty("quantity", 2);
        // The batch has an expiry but an empty number, so the checklist asks about the date and
        // leaves out the batch number item.
        s.onBatchSelected(batch(4, "", QDateTime::currentDateTime().addDays(40)));
        s.onSerialSelected({{"batchId", 9}, {"serialNumbers", QStringList{"A", "B"}}});
        QCOMPARE(s.finalResult().batchId.value(), 4); // the batch list's choice wins
        s.handleConfirm();
        QCOMPARE(s.title(), QString("Product Verification"));
        QCOMPARE(keys(s), (QStringList{"serial_numbers_match", "expiry_date_matches", "product_condition_ok"}));
        QCOMPARE(s.checks().at(0).toMap().value("description").toString(),
                 QString("Verify all 2 serial numbers match"));

        QSignalSpy finished(&s, &CombinedBatchSerialState::finished);
        s.setCheck("serial_numbers_match", true);
        s.toggleCheck("product_condition_ok");
        s.handleVerified();
        QVERIFY(!s.isProcessing()); // the expiry item is still open
        s.toggleCheck("expiry_date_matches");
        QVERIFY(s.isVerificationComplete());

        // Going back and confirming again builds the checklist anew, since the selection may have
        // changed in between.
        s.handleBackToSelection();
        s.handleConfirm();
        QVERIFY(!s.isVerificationComplete()); // "Next" clears every tick
        for (const QString &k : keys(s))
            s.setCheck(k, true);
        s.handleVerified();
        QVERIFY(s.isProcessing());
        // While the result is being processed, going back is ignored and the step stays at 1.
        s.handleBackToSelection();
        QCOMPARE(s.currentStep(), 1);
        // The result is sent 500 ms after the confirmation: not yet at 499, and once at 500.
        clock.advance(499);
        QCOMPARE(finished.size(), 0);
        clock.advance(1);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toMap().value("serialNumbers").toStringList(), (QStringList{"A", "B"}));
        // Takes the fake clock out of use before it goes out of scope.
        Clock::install(nullptr);
    }

    // With neither batches nor serials required, the first step can be confirmed at once and the
    // checklist holds just the product's condition.
    void onlyTheConditionItemForAnEmptyResult()
    {
        CombinedBatchSerialState s;
        s.handleConfirm();
        QCOMPARE(keys(s), QStringList{"product_condition_ok"});
        s.toggleCheck("product_condition_ok");
        QVERIFY(s.isVerificationComplete());
    }

    // The dialog's title, hint and checklist speak the chosen language (they were English in every one).
    void textsFollowTheLanguage_data()
    {
        // The positions in the expected list matter: 0 to 3 are title, batch hint, serial hint and
        // verification title, 4 to 7 are title and description of the batch and serial checks, and
        // 8 is the title of the condition check.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("expected"); // title, batch hint, serial hint, verification title, checks
        QTest::newRow("English") << "en_US"
                                 << QStringList{"Select Batch & Serial Numbers", "Please select a batch",
                                                "Please select 2 serial numbers", "Product Verification",
                                                "Batch number matches the product label",
                                                "Verify the batch number on the product matches \"B4\"",
                                                "Serial number(s) match", "Verify all 2 serial numbers match",
                                                "Product is in good condition"};
        QTest::newRow("Hindi") << "hi_IN"
                               << QStringList{"बैच और सीरियल नंबर चुनें", "कृपया एक बैच चुनें",
                                              "कृपया 2 सीरियल नंबर चुनें", "उत्पाद की जाँच",
                                              "बैच नंबर उत्पाद के लेबल से मेल खाता है",
                                              "जाँचें कि उत्पाद पर बैच नंबर \"B4\" ही है", "सीरियल नंबर मेल खाते हैं",
                                              "जाँचें कि सभी 2 सीरियल नंबर मेल खाते हैं", "उत्पाद अच्छी हालत में है"};
        QTest::newRow("Bengali") << "bn_IN"
                                 << QStringList{"ব্যাচ ও সিরিয়াল নম্বর বেছে নিন", "অনুগ্রহ করে একটি ব্যাচ বাছুন",
                                                "অনুগ্রহ করে 2টি সিরিয়াল নম্বর বাছুন", "পণ্য যাচাই",
                                                "ব্যাচ নম্বর পণ্যের লেবেলের সঙ্গে মেলে",
                                                "দেখে নিন পণ্যের ব্যাচ নম্বর \"B4\" কিনা", "সিরিয়াল নম্বর মেলে",
                                                "দেখে নিন সব 2টি সিরিয়াল নম্বর মেলে কিনা", "পণ্যটি ভালো অবস্থায় আছে"};
    }
    void textsFollowTheLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, expected);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        // The language is set for the whole process and other tests compare English texts, so the
        // guard returns to English also when a comparison fails.
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        CombinedBatchSerialState s;
        s.setProperty("allowBatchSelection", true);
        s.setProperty("requiresSerialNumber", true);
        s.setProperty("quantity", 2);
        QCOMPARE(s.title(), expected[0]);
        QCOMPARE(s.hint(), expected[1]);
        s.onBatchSelected(batch(4, "B4"));
        QCOMPARE(s.hint(), expected[2]);
        s.onSerialSelected({{"serialNumbers", QStringList{"A", "B"}}});
        s.handleConfirm();
        QCOMPARE(s.title(), expected[3]);
        // Title and description follow each other for each check, so the condition check's title
        // is at 4. Its description at 5 is not compared.
        QStringList shown;
        for (const QVariant &v : s.checks())
            shown << v.toMap().value("title").toString() << v.toMap().value("description").toString();
        QCOMPARE(shown.mid(0, 4), expected.mid(4, 4));
        QCOMPARE(shown.at(4), expected[8]);
    }

    // The colour goes by whole days left: up to 5 is red, 6 to 30 is orange, from 31 it is green.
    // The extra hour in the later rows keeps the day count from slipping below the edge while the
    // test runs.
    void expiryColour_data()
    {
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("colour");
        QTest::newRow("past") << -30 << "red";
        QTest::newRow("5 days 23 hours") << 5 * 24 + 23 << "red";
        QTest::newRow("6 days") << 6 * 24 + 1 << "orange";
        QTest::newRow("30 days") << 30 * 24 + 1 << "orange";
        QTest::newRow("31 days") << 31 * 24 + 1 << "green";
    }
    void expiryColour()
    {
        QFETCH(int, hours);
        QFETCH(QString, colour);
        QCOMPARE(CombinedBatchSerialState::expiryColor(QDateTime::currentDateTime().addSecs(qint64(hours) * 3600)),
                 colour);
        // Day, month, year without leading zeros, so 5 March 2025 reads 5/3/2025.
        QCOMPARE(CombinedBatchSerialState::formatDate(QDateTime(QDate(2025, 3, 5), QTime(0, 0))), QString("5/3/2025"));
    }

    // Batches are listed by the nearest expiry, those without a date come last, and the first one
    // shown is chosen without a tap.
    void batchListSortsAndChoosesTheFirstShown()
    {
        auto make = [](qint64 id, std::optional<int> days, double qty) {
            Batch b;
            b.id = id;
            b.batchNumber = QStringLiteral("B%1").arg(id);
            if (days)
                b.expiryDate = QDateTime::currentDateTime().addDays(*days);
            b.availableQty = qty;
            return b;
        };
        BatchListSelector list;
        QSignalSpy reported(&list, &BatchListSelector::batchSelected);
        // B3 expires in 10 days, B1 in 40, B2 has no date and B4 expired yesterday.
        list.applyBatches({make(1, 40, 5), make(2, std::nullopt, 2.5), make(3, 10, 0), make(4, -1, 9)});
        QStringList shown;
        for (const QVariant &v : list.batches())
            shown << v.toMap().value("batchNumber").toString();
        QCOMPARE(shown, (QStringList{"B3", "B1", "B2"})); // the expired batch gets no card
        // B3 is chosen although it has 0 available: the choice follows the order shown, not the
        // quantity. It is reported once, like a choice made by hand.
        QCOMPARE(list.autoSelectedBatchId().toLongLong(), 3);
        QCOMPARE(reported.size(), 1);
        QCOMPARE(list.batches().at(0).toMap().value("availableText").toString(), QString("0.0"));
        QCOMPARE(list.batches().at(1).toMap().value("availableText").toString(), QString("5.0"));
        // 10 days ahead is marked as expiring soon, 40 days is not.
        QVERIFY(list.batches().at(0).toMap().value("expiringSoon").toBool());
        QVERIFY(!list.batches().at(1).toMap().value("expiringSoon").toBool());
        // Uses the index the card itself carries, as a view would, and not the card's position in
        // the list.
        list.handleBatchSelection(list.batches().at(2).toMap().value("index").toInt());
        QCOMPARE(list.selectedBatchId().toLongLong(), 2);
        QCOMPARE(reported.size(), 2);
    }

    void serialListLimitAndBatchChange()
    {
        SerialListSelector list;
        list.setProperty("quantity", 2);
        QSignalSpy reported(&list, &SerialListSelector::serialSelected);
        // Without a batch and with the last argument false the list is locked: a tap neither
        // selects nor reports anything.
        list.setInputs(QVariant(), QString(), false);
        list.toggleSerial("A");
        QCOMPARE(reported.size(), 0); // locked
        list.setInputs(5, QStringLiteral("B5"), true);
        list.applySerials({{1, "A"}, {2, "B"}, {3, "C"}});
        list.toggleSerial("A");
        list.toggleSerial("B");
        // The quantity of 2 is reached, so the third tap is ignored and C is shown as disabled.
        // Taking A off again is still possible.
        list.toggleSerial("C");
        QCOMPARE(list.selectedSerials(), (QStringList{"A", "B"}));
        QVERIFY(list.availableSerials().at(2).toMap().value("disabled").toBool());
        list.toggleSerial("A");
        QCOMPARE(list.selectedSerials(), QStringList{"B"});
        QCOMPARE(reported.last().at(0).toMap().value("batchNumber").toString(), QString("B5"));
        // Serials belong to a batch, so a new batch drops the selection and reports the empty
        // list; otherwise the dialog would keep serials of batch 5 under batch 6.
        list.setInputs(6, QStringLiteral("B6"), true);
        QVERIFY(list.selectedSerials().isEmpty());
        QCOMPARE(reported.last().at(0).toMap().value("serialNumbers").toStringList(), QStringList{});
    }

    // What a view lays out is the dialog's model: a tap rebuilds only the rows whose marks it changes.
    void dialogListsChangeOnlyTheRowsTheyMark()
    {
        CombinedBatchSerialState s;
        s.setProperty("allowBatchSelection", true);
        s.onBatchSelected(batch(4, "B4", QDateTime::currentDateTime().addDays(40)));
        s.handleConfirm();
        QCOMPARE(s.checkRows()->rowCount(), s.checks().size());
        // rowsBuilt() is a running total that includes the first build, so each step compares it
        // with the value taken just before.
        qint64 built = s.checkRows()->rowsBuilt();
        s.toggleCheck(keys(s).first());
        QCOMPARE(s.checkRows()->rowsBuilt() - built, qint64(1));
        QVERIFY(s.checkRows()->get(0).value("checked").toBool());
        // The row model and the plain list have to hold the same records, otherwise the view would
        // show something other than what the state answers.
        QCOMPARE(s.checkRows()->records(), s.checks());

        BatchListSelector batches;
        Batch a, b;
        a.id = 1, a.batchNumber = QStringLiteral("B1"), a.availableQty = 3;
        b.id = 2, b.batchNumber = QStringLiteral("B2"), b.availableQty = 4;
        // A copy of B2 that is given its own id and number, as a third row that the tap must not
        // touch.
        Batch c = b;
        c.id = 3, c.batchNumber = QStringLiteral("B3");
        // Applying the batches already marks the first one, so choosing B2 afterwards changes two
        // rows.
        batches.applyBatches({a, b, c});
        built = batches.batchRows()->rowsBuilt();
        batches.handleBatchSelection(batches.batches().at(1).toMap().value("index").toInt());
        QCOMPARE(batches.batchRows()->rowsBuilt() - built, qint64(2)); // the mark moves from B1 to B2; B3 stays
        QCOMPARE(batches.batchRows()->records(), batches.batches());

        SerialListSelector serials;
        serials.setProperty("quantity", 2);
        serials.setInputs(5, QStringLiteral("B5"), true);
        serials.applySerials({{1, "A"}, {2, "B"}, {3, "C"}});
        QCOMPARE(serials.serialRows()->rowCount(), 3);
        built = serials.serialRows()->rowsBuilt();
        serials.toggleSerial("A");
        QCOMPARE(serials.serialRows()->rowsBuilt() - built, qint64(1));
        built = serials.serialRows()->rowsBuilt();
        serials.toggleSerial("B"); // the limit: B is chosen and C is disabled, A stays as drawn
        QCOMPARE(serials.serialRows()->rowsBuilt() - built, qint64(2));
        QCOMPARE(serials.serialRows()->records(), serials.availableSerials());
    }

    // What a user types into the add dialogs. An empty map means that the entry is refused.
    void addDialogValues()
    {
        // An empty batch number is refused, and so is a quantity that is empty or no number. A
        // batch number made of blanks is accepted and trimmed to "", as the next check shows.
        QVERIFY(StockUi::addBatchValues("", "", "", "5", "").isEmpty());
        QVERIFY(StockUi::addBatchValues("B", "", "", "", "").isEmpty());
        QVERIFY(StockUi::addBatchValues("B", "", "", "five", "").isEmpty());
        const QVariantMap blank = StockUi::addBatchValues("   ", "", "", "5", "");
        QCOMPARE(blank.value("batchNumber").toString(), QString(""));
        QCOMPARE(blank.value("purchasePrice").toDouble(), 0.0);
        // Dates left empty are missing from the map, not present as invalid dates.
        QVERIFY(!blank.contains("manufacturingDate") && !blank.contains("expiryDate"));
        QCOMPARE(StockUi::addBatchValues("B", "2025-03-05", "", "5", "2").value("manufacturingDate").toDate(),
                 QDate(2025, 3, 5));
        // A price that is no figure makes no serial ("abc" was kept as 0); none typed is 0.
        QVERIFY(StockUi::addSerialValues(" S1 ", " ", "", "abc").isEmpty());
        // The serial number is trimmed, an IMEI of blanks is left out, and an empty price becomes
        // 0.
        const QVariantMap serial = StockUi::addSerialValues(" S1 ", " ", "", "");
        QCOMPARE(serial.value("serialNumber").toString(), QString("S1"));
        QVERIFY(!serial.contains("imei"));
        QCOMPARE(serial.value("purchasePrice").toDouble(), 0.0);
        // Here blanks alone are refused, unlike a batch number made of blanks.
        QVERIFY(StockUi::addSerialValues("  ", "", "", "").isEmpty());
        // Each kind of bad entry has its own message: nothing typed, not a number, and below zero.
        QCOMPARE(StockUi::quantityCheck(""), QString("Quantity: enter a number"));
        QCOMPARE(StockUi::quantityCheck("x"), QString("Quantity: not a number; type digits, with one decimal point"));
        QCOMPARE(StockUi::quantityCheck("-10"), QString("Quantity cannot be below 0"));
        QCOMPARE(StockUi::warrantyMonths("abc"), 12);
        // No negative or exponent months: the usual 12 ("-5" was kept as -5).
        QCOMPARE(StockUi::warrantyMonths("-5"), 12);
        QCOMPARE(StockUi::warrantyMonths("1e3"), 12);
        QCOMPARE(StockUi::warrantyMonths("24"), 24);
    }

    void expiryBadgeAndAlert()
    {
        // One time is used for all dates, so the list texts and the badge states are measured from
        // the same moment.
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(StockUi::expiryState(now.addDays(29)), QString("expiringSoon"));
        QCOMPARE(StockUi::expiryState(now.addDays(31)), QString("fresh"));
        QCOMPARE(StockUi::expiryState(now.addDays(-1)), QString("expired"));
        // An invalid date gives no state at all, so no badge is called for.
        QCOMPARE(StockUi::expiryState(QDateTime()), QString());
        auto list = [&](QList<int> days) {
            QVariantList out;
            for (int d : days)
                out.append(QVariantMap{{"expiryDate", now.addDays(d)}});
            return out;
        };
        // -1 counts as expired, 3 and 9 as expiring soon. The expired part is left out when there
        // is none, but the other part stays even at 0, as the last check shows.
        QCOMPARE(StockUi::expiringAlertText(list({-1, 3, 9})), QString("1 expired, 2 expiring soon"));
        QCOMPARE(StockUi::expiringAlertText(list({3, 9})), QString("2 expiring soon"));
        QCOMPARE(StockUi::expiringAlertText(list({-1, -2})), QString("2 expired, 0 expiring soon"));
    }
};

// A new test class has to be named here to be run. Its Q_OBJECT is in this .cpp file, so the moc
// output is included after the classes.
KIRAVO_TEST_MAIN(QCoreApplication, StockUnitsTest, StockChecksTest, AddonChecksTest, StockMovementsTest,
                 StockHistoryTest, BatchDialogStateTest)

#include "tst_stock.moc"
