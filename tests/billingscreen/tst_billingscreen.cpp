// The billing screen's rules without a window: card price, badge, strip and background, the toolbar's
// texts, the held-cart list, the cart signature, the weight and unit dialogs' arithmetic and their cart
// writes, the bill discount and line edit, the search index, the scanner and scale labels.

#include "../cart/CartFixtures.h"
#include "Await.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "billingscreen/BarcodeWedge.h"
#include "billingscreen/BillingRules.h"
#include "i18n/LocalString.h"
#include "billingscreen/CartDialogs.h"
#include "billingscreen/LooseItemDialogs.h"
#include "billingscreen/ProductGridModel.h"
#include "billingscreen/ProductSearchIndex.h"
#include "cart/CartController.h"
#include "cart/HoldCart.h"
#include "orders/BulkTableResponse.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include <QScopeGuard>
#include "db/AppDatabase.h"
#include "catalog/LocalProductRepository.h"
#include "catalog/CatalogListing.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "net/SessionManager.h"
#include "ui/Utils.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sqlite3.h>

using namespace billingrules;

namespace {
template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task)); }

UnitModel unitOf(const QString &name, double factor = 0, const QString &id = {}, const QString &base = {})
{
    UnitModel u;
    u.unit_name = name;
    u.unit = factor;
    if (!id.isEmpty())
        u.id = id;
    if (!base.isEmpty())
        u.base_unit_id = base;
    return u;
}

Product stocked(double stock, double alert, bool manage = true)
{
    Product p = cartfx::product(7, 100, 0);
    p.wantToManageStock = manage;
    p.currentStockCount = stock;
    p.lowStockAlertQty = alert;
    return p;
}

Product weighed(double price)
{
    Product p = cartfx::product(41, price, 0, QStringLiteral("kg"), QStringLiteral("loose rice"));
    p.unitModel = unitOf(QStringLiteral("kg"), 1000);
    return p;
}

HoldCart held(const QString &id, std::optional<QString> name, double total, int daysAgo,
              std::optional<QString> payment = std::nullopt)
{
    HoldCart c;
    c.id = id;
    c.name = name;
    c.createdAt = QDateTime::currentDateTime().addDays(-daysAgo);
    HoldCartItem i;
    i.name = QStringLiteral("Tea");
    i.productId = QStringLiteral("1");
    i.quantity = 1;
    i.price = total;
    i.totalAmount = total;
    c.items << i;
    c.paymentMethod = payment;
    return c;
}
} // namespace

class BillingRulesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void displayedPrice_data()
    {
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QVariant>("mrp");
        QTest::addColumn<bool>("includeTax");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QVariant>("categoryPrice");
        QTest::addColumn<QString>("shown");
        QTest::newRow("inclusive 18%") << QVariant(100.0) << QVariant() << true << 18.0 << QVariant() << "₹118.00";
        QTest::newRow("exclusive") << QVariant(100.0) << QVariant() << false << 18.0 << QVariant() << "₹100.00";
        QTest::newRow("no price: mrp") << QVariant() << QVariant(50.0) << false << 0.0 << QVariant() << "₹50.00";
        QTest::newRow("nothing") << QVariant() << QVariant() << true << 5.0 << QVariant() << "₹0.00";
        QTest::newRow("price category") << QVariant(100.0) << QVariant() << false << 0.0 << QVariant(90.0) << "₹90.00";
        QTest::newRow("negative") << QVariant(-20.0) << QVariant() << false << 0.0 << QVariant() << "-₹20.00";
    }
    void displayedPrice()
    {
        QFETCH(QVariant, price);
        QFETCH(QVariant, mrp);
        QFETCH(bool, includeTax);
        QFETCH(double, rate);
        QFETCH(QVariant, categoryPrice);
        QFETCH(QString, shown);
        Product p;
        p.id = 1;
        if (price.isValid())
            p.price = price.toDouble();
        if (mrp.isValid())
            p.mrp = mrp.toDouble();
        p.isIncludeTax = includeTax;
        p.taxRate = rate;
        const auto cat = categoryPrice.isValid() ? std::optional<double>(categoryPrice.toDouble()) : std::nullopt;
        QCOMPARE(formatCurrency(billingrules::displayedPrice(p, cat)), shown);
    }

    // Badge (inclusive low test) beside the strip (strict low test).
    void badgeAndStrip_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("alert");
        QTest::addColumn<bool>("manage");
        QTest::addColumn<bool>("outOfStock");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("strip");
        QTest::newRow("at the alert") << 5.0 << 5.0 << true << false << "low" << "5.0" << kGreen;
        QTest::newRow("below the alert") << 4.0 << 5.0 << true << false << "low" << "4.0" << kAmber;
        QTest::newRow("empty") << 0.0 << 5.0 << true << false << "out" << "0.0" << kPink;
        QTest::newRow("plenty") << 12.0 << 5.0 << true << false << "good" << "12.0" << kGreen;
        QTest::newRow("unmanaged") << 0.0 << 0.0 << false << false << "" << "" << kGreen;
        QTest::newRow("unmanaged, marked out") << 0.0 << 0.0 << false << true << "" << "" << kPink;
    }
    void badgeAndStrip()
    {
        QFETCH(double, stock);
        QFETCH(double, alert);
        QFETCH(bool, manage);
        QFETCH(bool, outOfStock);
        QFETCH(QString, badge);
        QFETCH(QString, text);
        QFETCH(QString, strip);
        Product p = stocked(stock, alert, manage);
        p.isOutOfStock = outOfStock;
        QCOMPARE(badgeName(badgeFor(p, {})), badge);
        QCOMPARE(badgeText(p, {}), text);
        QCOMPARE(stripColor(p), strip);
    }

    // The appointment picker's cards: its own strip (stock check), chip (fixed bound 5, variants that
    // manage stock summed) and background (no serial-blocked pink), beside the counter's for one product.
    void pickerCards_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<bool>("manage");
        QTest::addColumn<bool>("markedOut");
        QTest::addColumn<QVariant>("variantStock"); // one stock-managed variant's count, or none
        QTest::addColumn<bool>("serialOnly");
        QTest::addColumn<QString>("strip");
        QTest::addColumn<QString>("chip");  // badge name, "" when no chip shows
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("background");
        const QString green = QStringLiteral("#43A047"), red = QStringLiteral("#E53935");
        QTest::newRow("empty") << 0.0 << true << false << QVariant() << false << red << "out" << "0.0" << kWhite;
        QTest::newRow("at the bound") << 5.0 << true << false << QVariant() << false << green << "low" << "5.0" << kWhite;
        QTest::newRow("above the bound") << 5.1 << true << false << QVariant() << false << green << "good" << "5.1" << kWhite;
        QTest::newRow("half a piece") << 0.5 << true << false << QVariant() << false << red << "low" << "0.5" << kWhite;
        QTest::newRow("marked out, counted 3") << 3.0 << true << true << QVariant() << false << red << "low" << "3.0" << kWhite;
        QTest::newRow("unmanaged") << 0.0 << false << false << QVariant() << false << green << "" << "" << kWhite;
        QTest::newRow("variants' stock over its own") << 50.0 << true << false << QVariant(2.0) << false << green << "low" << "2.0" << kWhite;
        QTest::newRow("serial without batch tracking") << 9.0 << true << false << QVariant() << true << green << "good" << "9.0" << kWhite;
        // Stock per variant: the product's own 0 says nothing; no chip on a card of variants.
        QTest::newRow("per variant, one in stock") << 0.0 << true << false << QVariant(3.0) << false << green << "" << "" << kWhite;
        QTest::newRow("per variant, none in stock") << 0.0 << true << false << QVariant(0.0) << false << red << "" << "" << kWhite;
    }
    void pickerCards()
    {
        QFETCH(double, stock);
        QFETCH(bool, manage);
        QFETCH(bool, markedOut);
        QFETCH(QVariant, variantStock);
        QFETCH(bool, serialOnly);
        QFETCH(QString, strip);
        QFETCH(QString, chip);
        QFETCH(QString, text);
        QFETCH(QString, background);
        Product p = stocked(stock, 1, manage);
        p.isOutOfStock = markedOut;
        if (variantStock.isValid()) {
            Variants v = cartfx::variant(71, 7, 100, QStringLiteral("small"));
            v.wantToManageStock = true;
            v.currentStockCount = variantStock.toDouble();
            p.variants = QList<Variants>{v};
            // A card of variants counts per variant; the other row keeps a variant beside its own count.
            p.haveVariant = stock == 0;
            p.isProductWiseStock = stock != 0;
        }
        if (serialOnly)
            p.requiresSerialNumber = true;
        ProductGridModel grid;
        grid.setProducts({p});
        const QVariantMap counter = grid.card(0);
        grid.setAppointmentColours(true);
        const QVariantMap card = grid.card(0);
        QCOMPARE(card["strip"].toString(), strip);
        QCOMPARE(card["showBadge"].toBool(), !chip.isEmpty());
        if (!chip.isEmpty()) {
            QCOMPARE(card["badge"].toString(), chip);
            QCOMPARE(card["stockText"].toString(), text);
        }
        QCOMPARE(card["background"].toString(), background);
        grid.setAppointmentColours(false);
        QCOMPARE(grid.card(0), counter);
    }

    void variantStockAndSerial()
    {
        Product p = cartfx::product(12, 10, 0);
        p.haveVariant = true;
        p.isProductWiseStock = false;
        p.wantToManageStock = true;
        Variants a = cartfx::variant(1, 12, 10, "small"), b = cartfx::variant(2, 12, 10, "big"),
                 c = cartfx::variant(3, 12, 10, "free");
        a.wantToManageStock = true;
        a.currentStockCount = 2;
        b.wantToManageStock = true; // no count of its own: the stock map's "12-2"
        p.variants = QList<Variants>{a, b, c};
        QCOMPARE(badgeText(p, {{QStringLiteral("12-2"), 3.0}}), QStringLiteral("5.0"));

        Product serial = cartfx::product(9, 10, 0);
        serial.requiresSerialNumber = true;
        QCOMPARE(stripColor(serial), kPink);
        QCOMPARE(backgroundColor(serial, {}), kPink);
        QCOMPARE(indicators(serial), (QStringList{"favorite", "serial"}));
        serial.batchTrackingEnabled = true;
        QVERIFY(!serialBlocked(serial));
        QVERIFY(needsBatchOrSerial(serial));
        QCOMPARE(indicators(weighed(10)), (QStringList{"favorite", "editable"}));
    }

    void background_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("colour");
        QTest::newRow("variant line of 12") << QStringList{"12_5_Small_1.0"} << kLightGreen;
        QTest::newRow("plain line of 12") << QStringList{"12"} << kLightGreen;
        QTest::newRow("line of 120") << QStringList{"120_1.0", "1_x"} << kWhite;
        QTest::newRow("empty cart") << QStringList{} << kWhite;
    }
    void background()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, colour);
        QCOMPARE(backgroundColor(cartfx::product(12, 10, 0), keys), colour);
    }

    // A new listing keeps the grid rows it shares at its head and tail (no reset); one sharing none
    // refills the cards in place (no reset either) and says so; a cart change recolours only the cards
    // whose product entered or left the cart.
    void gridKeepsSharedRows()
    {
        ProductGridModel grid;
        const auto listing = [](std::initializer_list<int> ids) {
            QList<Product> out;
            for (int id : ids)
                out << cartfx::product(id, 10, 0);
            return out;
        };
        const auto ids = [&] {
            QList<qint64> out;
            for (const Product &p : grid.products())
                out << p.id.value_or(0);
            return out;
        };
        grid.setProducts(listing({1, 2, 3, 4, 5}));
        QSignalSpy reset(&grid, &QAbstractItemModel::modelReset), removed(&grid, &QAbstractItemModel::rowsRemoved),
            inserted(&grid, &QAbstractItemModel::rowsInserted), changed(&grid, &QAbstractItemModel::dataChanged),
            replaced(&grid, &ProductGridModel::replaced);
        grid.setProducts(listing({1, 2, 5})); // narrowed
        QCOMPARE(ids(), (QList<qint64>{1, 2, 5}));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 2);
        QCOMPARE(removed.first().at(2).toInt(), 3);
        grid.setProducts(listing({1, 2, 5, 6, 7})); // a page appended
        QCOMPARE(ids(), (QList<qint64>{1, 2, 5, 6, 7}));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 3);
        QVERIFY(reset.isEmpty());
        QVERIFY(replaced.isEmpty());
        changed.clear();
        grid.setProducts(listing({8, 9})); // nothing shared
        QCOMPARE(ids(), (QList<qint64>{8, 9}));
        QVERIFY(reset.isEmpty());
        QCOMPARE(replaced.size(), 1);
        QCOMPARE(removed.size(), 2);
        QCOMPARE(removed.last().at(1).toInt(), 2);
        QCOMPARE(removed.last().at(2).toInt(), 4);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(1).value<QModelIndex>().row(), 1);
        QCOMPARE(grid.card(0)["productId"].toLongLong(), 8);
        grid.setProducts(listing({10, 11, 12})); // nothing shared, more rows
        QCOMPARE(ids(), (QList<qint64>{10, 11, 12}));
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted.last().at(1).toInt(), 2);
        QCOMPARE(replaced.size(), 2);
        QVERIFY(reset.isEmpty());
        grid.setProducts(listing({8, 9}));
        changed.clear();
        grid.setCartKeys({QStringLiteral("9_PCS_1")});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(grid.card(1)["background"].toString(), billingrules::backgroundColor(cartfx::product(9, 10, 0), {QStringLiteral("9_PCS_1")}));
        QVERIFY(grid.card(1)["background"] != grid.card(0)["background"]);
        grid.setCartKeys({QStringLiteral("9_PCS_1"), QStringLiteral("9_KG_2")}); // 9 still in the cart
        QCOMPARE(changed.size(), 1);
        grid.setCartKeys({});
        QCOMPARE(changed.size(), 2);
        QCOMPARE(grid.card(1)["background"], grid.card(0)["background"]);
    }

    // A screen shown again over the listing it was left on hands the grid the very same list and stock map:
    // no card is refilled (each refill rebinds a screenful of cards as the page is shown). A copy whose
    // product changed, a changed stock map, still refill theirs.
    void gridLeavesTheSameListingAlone()
    {
        ProductGridModel grid;
        QList<Product> shown{cartfx::product(1, 10, 0), cartfx::product(2, 20, 0), cartfx::product(3, 30, 0)};
        QVariantMap stock{{QStringLiteral("1"), 4.0}};
        grid.setProducts(shown);
        grid.setStockMap(stock);
        QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged), removed(&grid, &QAbstractItemModel::rowsRemoved),
            inserted(&grid, &QAbstractItemModel::rowsInserted);
        const QList<Product> same = shown;
        const QVariantMap sameStock = stock;
        grid.setProducts(same);
        grid.setStockMap(sameStock);
        QVERIFY(changed.isEmpty());
        QVERIFY(removed.isEmpty() && inserted.isEmpty());
        // The same products, one of them changed: the listing's own copy.
        QList<Product> edited = shown;
        edited[1] = cartfx::product(2, 25, 0);
        grid.setProducts(edited);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(grid.card(1)["priceText"], billingrules::formatCurrency(billingrules::displayedPrice(edited.at(1))));
        QVERIFY(grid.card(1)["priceText"] != billingrules::formatCurrency(billingrules::displayedPrice(shown.at(1))));
        grid.setProducts(edited);
        QCOMPARE(changed.size(), 1);
        // A page appended, then the grid's list handed back again.
        grid.setProducts(edited + QList<Product>{cartfx::product(4, 40, 0)});
        QCOMPARE(inserted.size(), 1);
        const int refills = int(changed.size());
        grid.setProducts(grid.products());
        QCOMPARE(int(changed.size()), refills);
        QVariantMap restocked = stock;
        restocked.insert(QStringLiteral("2"), 1.0);
        grid.setStockMap(restocked);
        QCOMPARE(int(changed.size()), refills + 1);
    }

    void columnsAndTexts_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        for (auto [w, c] : {std::pair{575.0, 1}, {700.0, 1}, {800.0, 2}, {1100.0, 4}, {1200.0, 5}})
            QTest::newRow(qPrintable(QString::number(w))) << w << c;
    }
    void columnsAndTexts()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(gridColumns(width), columns);
        QCOMPARE(titleCase("bASMATI rice  1KG"), QStringLiteral("Basmati Rice  1kg"));
        QCOMPARE(variantDialogHeightShare(2), 0.3);
        QCOMPARE(variantDialogHeightShare(6), 0.65);
    }

    void toolbar()
    {
        QCOMPARE(titleKey(false, true, false), QStringLiteral("add_sale"));
        QCOMPARE(titleKey(false, true, true), QStringLiteral("cre_ord"));
        QCOMPARE(titleKey(false, false, true), QStringLiteral("crt_kot"));
        QCOMPARE(titleKey(true, false, true), QStringLiteral("Edit Order"));
        const QStringList master{"PICKUP", "DINE_IN", "DELIVERY", "ZOMATO", "SWIGGY", "ZOMATO_DINE_IN",
                                 "SWIGGY_DINE_IN", "APPOINTMENT", "RETAIL", "WHOLESALE", "IN_STORE", "HOME_VISIT",
                                 "CONSULTATION", "OTHERS"};
        QCOMPARE(offeredCustomerTypes(master, false).size(), 11);
        QCOMPARE(offeredCustomerTypes(master, true), (QStringList{"DINE_IN", "ZOMATO_DINE_IN", "SWIGGY_DINE_IN"}));

        BulkTables named = BulkTables::fromJson(json::parse(QByteArray(R"({"id":5,"tableName":"Patio","tableNo":3,"tableStatus":"occupied"})")));
        QCOMPARE(tableChipText(named), QStringLiteral("Table: Patio"));
        BulkTables numbered = BulkTables::fromJson(json::parse(QByteArray(R"({"id":5,"tableName":"","tableNo":7,"tableStatus":"occupied"})")));
        QCOMPARE(tableChipText(numbered), QStringLiteral("Table: 7"));
        // In Hindi and Bengali the chip's word is the language's own.
        for (auto [locale, chip] : {std::pair{"hi_IN", "टेबल: 7"}, {"bn_IN", "টেবিল: 7"}}) {
            LocalString::instance().setLocale(QString::fromLatin1(locale));
            const QString shown = tableChipText(numbered);
            LocalString::instance().setLocale(QStringLiteral("en_US"));
            QCOMPARE(shown, QString::fromUtf8(chip));
        }
        QVERIFY(!hasTableContext(BulkTables::fromJson(json::parse(QByteArray(R"({"tableStatus":"available"})")))));
        const auto none = [](qint64) { return std::optional<qint64>(); };
        for (auto [ids, text] : {std::pair{"[5]", ""}, {"[5,6]", "6"}, {"[5,6,7]", "6, 7"}, {"[5,6,7,8,9]", "6, 7 +2"}}) {
            const QByteArray body = QByteArray(R"({"id":5,"tableNo":5,"tableStatus":"occupied","mergeGroup":{"mainTableId":5,"mergedTableIds":)") +
                                    ids + "}}";
            QCOMPARE(mergedTablesText(BulkTables::fromJson(json::parse(body)), none), QString::fromLatin1(text));
        }
    }

    void heldCartList()
    {
        QCOMPARE(expiryBadge(0), QStringLiteral("EXPIRED"));
        QCOMPARE(expiryBadge(1), QStringLiteral("Expires in 1 day"));
        QCOMPARE(expiryBadge(2), QStringLiteral("Expires in 2 days"));
        QCOMPARE(expiryBadge(3), QString());
        QList<HoldCart> carts{held("1000001", QStringLiteral("Zed"), 30, 3), held("1000002", QStringLiteral("anna"), 10, 1),
                              held("1000003", std::nullopt, 20, 2, QStringLiteral("CASH"))};
        const auto ids = [](const QList<HoldCart> &l) {
            QStringList out;
            for (const HoldCart &c : l)
                out << c.id;
            return out;
        };
        sortHoldCarts(carts, "date", false);
        QCOMPARE(ids(carts), (QStringList{"1000002", "1000003", "1000001"}));
        sortHoldCarts(carts, "name", false); // descending by character codes: lower case first
        QCOMPARE(ids(carts), (QStringList{"1000002", "1000001", "1000003"}));
        sortHoldCarts(carts, "total", true);
        QCOMPARE(ids(carts), (QStringList{"1000002", "1000003", "1000001"}));
        QVERIFY(holdCartMatches(carts[1], "cash"));
        QVERIFY(!holdCartMatches(carts[0], " anna"));
        QCOMPARE(holdCartTitle(carts[1]), QStringLiteral("Cart 000003"));
    }

    void signature_data()
    {
        QTest::addColumn<QString>("cart");
        QTest::addColumn<QString>("heldCart");
        QTest::addColumn<bool>("same");
        // Each line: product:variant:quantity:addons (variant "-" for none).
        QTest::newRow("other order") << "1:-:2:0 2:5:1:0" << "2:5:1:0 1:-:2:0" << true;
        QTest::newRow("other quantity") << "1:-:2:0" << "1:-:3:0" << false;
        QTest::newRow("other add-on count") << "1:-:1:1" << "1:-:1:2" << false;
        QTest::newRow("two lines against one") << "1:-:1:0 1:-:1:0" << "1:-:2:0" << false;
        QTest::newRow("other variant") << "1:5:1:0" << "1:6:1:0" << false;
    }
    void signature()
    {
        QFETCH(QString, cart);
        QFETCH(QString, heldCart);
        QFETCH(bool, same);
        QList<Cart> lines;
        for (const QString &l : cart.split(' ')) {
            const QStringList f = l.split(':');
            Cart c;
            c.product = cartfx::product(f[0].toLongLong(), 10, 0);
            if (f[1] != "-")
                c.variant = cartfx::variant(f[1].toLongLong(), f[0].toLongLong(), 10, "v");
            c.quantity = f[2].toLongLong();
            c.unitName = QStringLiteral("KG"); // unit and price are not part of it
            c.addons = QList<AddOn>();
            for (int i = 0; i < f[3].toInt(); ++i)
                c.addons->append(cartfx::addOn(i + 1, 5, 0));
            lines << c;
        }
        HoldCart h;
        for (const QString &l : heldCart.split(' ')) {
            const QStringList f = l.split(':');
            HoldCartItem i;
            i.productId = f[0];
            if (f[1] != "-")
                i.variantId = f[1];
            i.quantity = f[2].toLongLong();
            i.addons = QList<AddOn>();
            for (int k = 0; k < f[3].toInt(); ++k)
                i.addons->append(cartfx::addOn(k + 1, 5, 0));
            h.items << i;
        }
        QCOMPARE(sameSignature(cartSignature(lines), heldCartSignature(h)), same);
    }
};

// The dialogs' arithmetic, and what they write to the real cart engine.
class LooseDialogsTest : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    CartController *cart = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
    }
    void init()
    {
        Preferences::resetShared(dir.filePath(QStringLiteral("prefs.json")));
        Registry::instance().reset();
        CartController::ensureRegistered();
        cart = Registry::instance().find<CartController>();
    }
    void cleanup() { Registry::instance().reset(); }

    void weightPresets()
    {
        WeightDialogModel d;
        d.setup(weighed(200), std::nullopt, weighed(200), {});
        QCOMPARE(d.selectedUnit(), QStringLiteral("KG"));
        QCOMPARE(d.priceText(), QStringLiteral("200.00"));
        QCOMPARE(d.weightText(), QStringLiteral("0.00"));
        QVERIFY(!d.canUpdate());
        QCOMPARE(d.basePricePerSelectedUnit("GM", 1), 0.2);

        d.addPrice(50, "50");
        d.addPrice(50, "50");
        QCOMPARE(d.amountText(), QStringLiteral("100.00"));
        QCOMPARE(d.weightText(), QStringLiteral("0.50"));
        QCOMPARE(d.totalWeightInGrams(), 500.0);
        QCOMPARE(d.amountCounts().value("50").toInt(), 2);

        WeightDialogModel w;
        w.setup(weighed(200), std::nullopt, weighed(200), {});
        w.addWeight(500, "500gm");
        w.addWeight(1000, "1kg");
        QCOMPARE(w.totalWeightInGrams(), 1500.0);
        QCOMPARE(w.weightText(), QStringLiteral("1.50"));
        QCOMPARE(w.amountLabel(), QStringLiteral("300.00"));
        QCOMPARE(w.weightCounts().value("1kg").toInt(), 1);
        QVERIFY(w.canUpdate());
        w.changeUnit("GM");
        QCOMPARE(w.priceText(), QStringLiteral("0.20"));
        QCOMPARE(w.weightText(), QStringLiteral("1500.00"));
        QCOMPARE(w.amountLabel(), QStringLiteral("300.00"));
        QVERIFY(w.weightPresetsShown());

        // A minus at zero: the total stays, the count goes below one (no badge).
        WeightDialogModel m;
        m.setup(weighed(200), std::nullopt, weighed(200), {});
        m.addWeight(-50, "50gm");
        QCOMPARE(m.totalWeightInGrams(), 0.0);
        QCOMPARE(m.weightCounts().value("50gm").toInt(), -1);
        m.addCustomPrice("30");
        m.addCustomPrice("30");
        QCOMPARE(m.amountText(), QStringLiteral("60.00"));
        QCOMPARE(m.customAmountLabel(), QStringLiteral("30.00"));
        m.addCustomWeight("2.5");
        QCOMPARE(m.customWeightLabel(), QStringLiteral("2.5 KG"));
        // A text that is no figure stays as typed and works nothing out.
        const double grams = m.totalWeightInGrams();
        m.typeAmount("abc");
        QCOMPARE(m.amountText(), QStringLiteral("abc"));
        QCOMPARE(m.totalWeightInGrams(), grams);
    }

    // An amount typed key by key stays as typed: the weight follows each figure, the amount is not rewritten.
    void typedAmountStaysAsTyped()
    {
        WeightDialogModel d;
        d.setup(weighed(200), std::nullopt, weighed(200), {});
        for (const char *typed : {"1", "12", "120"}) {
            d.typeAmount(QString::fromLatin1(typed));
            QCOMPARE(d.amountText(), QString::fromLatin1(typed));
        }
        QCOMPARE(d.weightText(), QStringLiteral("0.60"));
        QCOMPARE(d.totalWeightInGrams(), 600.0);
        QCOMPARE(d.amountLabel(), QStringLiteral("120.00"));
    }

    void weightEditStart_data()
    {
        QTest::addColumn<double>("pricePerUnit");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("grams");
        QTest::addColumn<QString>("amount");
        QTest::newRow("price per kg") << 120.0 << 0.0 << 0.5 << 500.0 << "60.00";
        QTest::newRow("from the total") << 0.0 << 90.0 << 0.75 << 750.0 << "90.00";
    }
    void weightEditStart()
    {
        QFETCH(double, pricePerUnit);
        QFETCH(double, total);
        QFETCH(double, qty);
        QFETCH(double, grams);
        QFETCH(QString, amount);
        LooseEditArgs args;
        args.isEdit = true;
        args.cartUnitName = QStringLiteral("KG");
        args.initialPricePerUnit = pricePerUnit;
        args.initialTotalAmount = total;
        args.initialQuantityInUnit = qty;
        args.totalWeightGram = grams;
        WeightDialogModel d;
        d.setup(weighed(999), std::nullopt, weighed(999), {}, args);
        QCOMPARE(d.priceText(), QStringLiteral("120.00"));
        QCOMPARE(d.amountLabel(), amount);
    }

    // The line holds the weighed piece; the catalogue's record keeps its price per unit.
    void weightWritesTheLine()
    {
        const Product listed = weighed(200);
        WeightDialogModel d;
        d.setup(listed, std::nullopt, listed, {});
        QVERIFY(!run(d.update(false))); // zero amount
        QCOMPARE(cart->sale()->lineCount(), 0);
        d.addWeight(500, "500gm");
        d.addWeight(1000, "1kg");
        QVERIFY(run(d.update(false)));
        QTRY_COMPARE(cart->sale()->lineCount(), 1);
        const Cart &line = cart->sale()->cartItems().first();
        QCOMPARE(line.quantity, 1);
        QCOMPARE(line.unitValue, 1.5);
        QCOMPARE(line.unitName.value_or(QString()), QStringLiteral("KG"));
        QCOMPARE(listed.price.value_or(0), 200.0);
        QCOMPARE(d.product().price.value_or(0), 300.0);
    }

    // A weighed line whose add-on has no stock left is not written, and the shortfall is said.
    void weighedLineAddOnShortfall()
    {
        AddOn cheese = cartfx::addOn(5, 10, 0);
        cheese.wantToManageStock = true;
        cheese.currentStockCount = 0;
        cheese.stockQty = 0;
        LooseEditArgs args;
        args.addOns = {cheese};
        WeightDialogModel d;
        d.setup(weighed(200), std::nullopt, weighed(200), {}, args);
        d.addWeight(500, "500gm");
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QVERIFY(!run(d.update(false)));
        QCOMPARE(cart->sale()->lineCount(), 0);
        QVERIFY(!toasts.isEmpty());
        QCOMPARE(toasts.last().first().toString(),
                 QStringLiteral("Addon 'Addon 5' stock not available for loose rice (Required: 1.00, Available: 0.0)"));
    }

    // Editing an order whose stock is kept per variant, opened before the catalogue knew the variant (its
    // reserve is filed under the product alone): what the order holds of the variant is still available.
    void reservedFromTheOrderBeingEdited()
    {
        Product rice = weighed(200);
        rice.isProductWiseStock = false;
        Variants sona = cartfx::variant(7, 41, 200, QStringLiteral("Sona"));
        sona.unitModel = rice.unitModel;
        sona.wantToManageStock = true;
        sona.currentStockCount = 0.2; // kg left on the shelf
        rice.haveVariant = true;
        rice.variants = QList<Variants>{sona};
        // The order's product is in the store's catalogue (an order naming a product that is gone cannot be
        // edited), its stored copy without the variant: the order's reserve is filed under the product's key.
        auto session = std::make_shared<SessionManager>();
        session->setSelectedStoreId(QStringLiteral("store-41"));
        Registry::instance().putShared(session, true);
        Registry::instance().put(std::make_unique<CatalogListing>(), true);
        run(DatabaseService::initialize());
        const auto closed = qScopeGuard([] { run(DatabaseService::close()); });
        Product stored = weighed(200);
        stored.storeId = QStringLiteral("store-41");
        catalog::localProductRepository().saveProduct(stored);
        const Json order = Json::parse(R"({"id":77,"orderProducts":[{"id":1,"orderId":77,"productId":41,"variantId":7,
            "quantity":1,"unit":1.0,"unitName":"kg","price":200}]})");
        run(cart->sale()->setOrderEditData(OrderModel::fromJson(order)));
        cart->sale()->clearCartItems(); // the order's own line aside: only the weighed line is asked for
        QCOMPARE(cart->sale()->reservedQtyMap().value(QStringLiteral("41_7"), 0.0), 0.0);
        LooseEditArgs args;
        args.isEdit = true;
        WeightDialogModel d;
        d.setup(rice, sona, rice, {}, args);
        d.addWeight(1000, "1kg"); // the 0.2 kg on the shelf and the 1 kg the order holds
        QVERIFY(run(d.update(false)));
        QTRY_COMPARE(cart->sale()->lineCount(), 1);
        cart->sale()->exitEditMode();
    }

    void unitDialog_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("plus");
        QTest::addColumn<QString>("after");
        QTest::newRow("plus on empty") << "" << true << "2";
        QTest::newRow("minus on empty") << "" << false << "0";
        QTest::newRow("minus on 0") << "0" << false << "0";
        QTest::newRow("plus at the top") << "999999" << true << "999999";
        QTest::newRow("plus on 2.5") << "2.5" << true << "3.5";
        QTest::newRow("plus on 2.00") << "2.00" << true << "3";
    }
    void unitDialog()
    {
        QFETCH(QString, start);
        QFETCH(bool, plus);
        QFETCH(QString, after);
        const UnitList units{unitOf("L", 1000, "1", "2"), unitOf("ml", 1, "2")};
        Product p = cartfx::product(50, 100, 0, QStringLiteral("L"), QStringLiteral("milk"));
        p.unitModel = unitOf("L", 1000, "1", "2");
        LooseEditArgs args;
        args.cartUnitName = QStringLiteral("ml");
        UnitDialogModel d;
        d.setup(p, std::nullopt, p, units, args);
        QCOMPARE(d.selectedUnit(), QStringLiteral("ml"));
        QCOMPARE(d.priceText(), QStringLiteral("0.10"));
        d.typeQuantity(start);
        if (plus)
            d.plus();
        else
            d.minus();
        QCOMPARE(d.quantityText(), after);
    }

    void unitDialogChangesUnit()
    {
        const UnitList units{unitOf("L", 1000, "1", "2"), unitOf("ml", 1, "2")};
        UnitHelper::setStoreUnitsProvider([units] { return units; });
        Product p = cartfx::product(50, 100, 0, QStringLiteral("L"), QStringLiteral("milk"));
        p.unitModel = unitOf("L", 1000, "1", "2");
        UnitDialogModel d;
        d.setup(p, std::nullopt, p, units);
        QCOMPARE(d.selectedUnit(), QStringLiteral("L"));
        QCOMPARE(d.unitChoices(), (QStringList{"L", "ml"}));
        d.typeQuantity("2");
        QCOMPARE(d.totalText(), QStringLiteral("200.00"));
        d.changeUnit("ml"); // the number stays, the price is rescaled
        QCOMPARE(d.quantityText(), QStringLiteral("2.0"));
        QCOMPARE(d.priceText(), QStringLiteral("0.1"));
        QCOMPARE(d.totalText(), QStringLiteral("0.20"));
        d.typeTotal("1");
        QCOMPARE(d.quantityText(), QStringLiteral("10.00"));
        QVERIFY(run(d.update(false)));
        QTRY_COMPARE(cart->sale()->lineCount(), 1);
        QCOMPARE(cart->sale()->cartItems().first().unitValue, 10.0);
        QCOMPARE(cart->sale()->cartItems().first().quantity, 1);
        UnitHelper::setStoreUnitsProvider({});
    }

    // The loose dialogs' figures are on the shared rule, whatever road typed them (a key filter lets a paste by): a text
    // the rule refuses stays as typed, the other fields keep what they showed, the words name the field, and Update
    // (or a custom value's Add) writes nothing; the line dialog's quantity alike.
    void looseDialogFiguresAreAsked_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("named");
        const struct { const char *field, *named; bool zero; } fields[] = {
            {"unit quantity", "Quantity", false}, {"unit price", "Price / Unit", true}, {"unit total", "Total", true},
            {"weight", "Custom Weight", false},   {"weight amount", "Total Amount", true},
            {"weight price", "Price (per KG)", false}, {"custom price", "Enter Price", true},
            {"custom weight", "Enter Weight", false}, {"line quantity", "Qty", true}};
        for (const auto &f : fields) {
            for (const char *t : {"-1", "1e309", "NaN", "Infinity", "0x10", "12.345.6", "99999999999999999999", "१२", "১২",
                                  "1\n2", "abc"})
                QTest::addRow("%s %s", f.field, t) << f.field << QString::fromUtf8(t) << f.named;
            if (!f.zero)
                QTest::addRow("%s 0", f.field) << f.field << "0" << f.named;
        }
    }
    void looseDialogFiguresAreAsked()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, named);
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        const auto saidNamingIt = [&] {
            return !toasts.isEmpty() && toasts.last().first().toString().contains(named) &&
                   !toasts.last().first().toString().contains(u'*');
        };
        if (field.startsWith(QLatin1String("unit"))) {
            const UnitList units{unitOf("L", 1000, "1", "2"), unitOf("ml", 1, "2")};
            Product p = cartfx::product(50, 100, 0, QStringLiteral("L"), QStringLiteral("milk"));
            p.unitModel = unitOf("L", 1000, "1", "2");
            UnitDialogModel d;
            d.setup(p, std::nullopt, p, units);
            d.typeQuantity(QStringLiteral("2"));
            const QStringList before{d.quantityText(), d.priceText(), d.totalText()};
            const int at = field == QLatin1String("unit quantity") ? 0 : field == QLatin1String("unit price") ? 1 : 2;
            std::invoke(at == 0 ? &UnitDialogModel::typeQuantity : at == 1 ? &UnitDialogModel::typePrice : &UnitDialogModel::typeTotal, d, typed);
            QStringList expected = before;
            expected[at] = typed;
            QCOMPARE((QStringList{d.quantityText(), d.priceText(), d.totalText()}), expected);
            QVERIFY2(d.fieldsError().contains(named), qPrintable(d.fieldsError()));
            QVERIFY(!run(d.update(false)));
            QVERIFY2(saidNamingIt(), qPrintable(toasts.isEmpty() ? QString() : toasts.last().first().toString()));
        } else if (field == QLatin1String("line quantity")) {
            QVERIFY(run(cart->sale()->addItem(cartfx::product(51, 40, 0), std::nullopt, 2)));
            LineEditModel e;
            QVERIFY(e.open(0));
            const QString shownQuantity = e.quantityText();
            e.typeQuantity(typed);
            QCOMPARE(e.quantityField(), typed);
            QCOMPARE(e.quantityText(), shownQuantity);
            QVERIFY2(LineEditModel::quantityError(typed).contains(named), qPrintable(LineEditModel::quantityError(typed)));
            QVERIFY(!run(e.apply()));
            QVERIFY2(saidNamingIt(), qPrintable(toasts.isEmpty() ? QString() : toasts.last().first().toString()));
            QCOMPARE(cart->sale()->cartItems().first().quantity, 2);
        } else {
            WeightDialogModel d;
            d.setup(weighed(200), std::nullopt, weighed(200), {});
            d.addWeight(500, "500gm");
            const QStringList before{d.weightText(), d.amountText(), d.priceText()};
            if (field == QLatin1String("custom price") || field == QLatin1String("custom weight")) {
                QVERIFY(!(field == QLatin1String("custom price") ? d.addCustomPrice(typed) : d.addCustomWeight(typed)));
                QVERIFY2(saidNamingIt(), qPrintable(toasts.isEmpty() ? QString() : toasts.last().first().toString()));
                QCOMPARE((QStringList{d.weightText(), d.amountText(), d.priceText()}), before);
                QCOMPARE(d.totalWeightInGrams(), 500.0);
                return;
            }
            const int at = field == QLatin1String("weight") ? 0 : field == QLatin1String("weight amount") ? 1 : 2;
            std::invoke(at == 0 ? &WeightDialogModel::typeWeight : at == 1 ? &WeightDialogModel::typeAmount : &WeightDialogModel::typePrice, d, typed);
            QStringList expected = before;
            expected[at] = typed;
            QCOMPARE((QStringList{d.weightText(), d.amountText(), d.priceText()}), expected);
            QCOMPARE(d.totalWeightInGrams(), 500.0);
            QVERIFY2(d.fieldsError().contains(named), qPrintable(d.fieldsError()));
            QVERIFY(!run(d.update(false)));
            QVERIFY2(saidNamingIt(), qPrintable(toasts.isEmpty() ? QString() : toasts.last().first().toString()));
        }
        QCOMPARE(cart->sale()->lineCount(), field == QLatin1String("line quantity") ? 1 : 0);
    }

    void billDiscount_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("discount");
        QTest::newRow("10 percent") << "percentage" << "10" << "450.00" << 50.0;
        QTest::newRow("more than the total") << "amount" << "600" << "0.00" << 500.0;
        // Above 100 % is refused, naming the field: nothing is taken off.
        QTest::newRow("above 100 percent") << "percentage" << "150" << "0.00" << 0.0;
    }
    void billDiscount()
    {
        QFETCH(QString, type);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, discount);
        cart->sale()->setItemTotal(500);
        BillDiscountModel d;
        d.start();
        d.setType(type);
        d.type(typed);
        QVERIFY(d.discountedText().endsWith(shown));
        d.submit();
        QCOMPARE(cart->sale()->discount(), discount);
        if (discount > 0)
            QCOMPARE(cart->sale()->discountType(), type);
    }

    // Custom fields are kept under the line's key across a rebuild of the lines; a whole-count line's summary
    // shows the cut quantity the submit saves, and a note under the quantity says so.
    void lineEdit()
    {
        TavoConfig::instance().setUserType(QStringLiteral("OWNER")); // the price and the discount are the owner's
        const auto signedOut = qScopeGuard([] { TavoConfig::instance().setUserType(QString()); });
        Product p = cartfx::product(60, 200, 0);
        QVERIFY(run(cart->sale()->addItem(p, std::nullopt, 3)));
        LineEditModel d;
        QVERIFY(d.open(0));
        d.addField();
        d.setFieldName(0, "Colour");
        d.setFieldValue(0, "Red");
        d.setType("percentage");
        d.typeDiscount("10");
        d.typeQuantity("2.7");
        QVERIFY2(d.discountedText().endsWith(QStringLiteral("180.00 X 2 = 360.00")), qPrintable(d.discountedText()));
        QVERIFY2(d.itemValueText().endsWith(QStringLiteral("200.00 X 2 = 400.00")), qPrintable(d.itemValueText()));
        QCOMPARE(d.wholeQuantityNote(QStringLiteral("2.7")), QStringLiteral("Counted in whole units, saved as: 2"));
        QVERIFY(run(d.apply()));
        QTRY_COMPARE(cart->sale()->cartItems().value(0).quantity, 2);
        run(cart->sale()->setCartItems());
        const QList<Json> fields = cart->sale()->cartItems().first().product.extraFields;
        QCOMPARE(fields.size(), 1);
        QCOMPARE(QString::fromStdString(fields.first()["value"].get<std::string>()), QStringLiteral("Red"));
    }

    // A staff member without the product edit right keeps the line's price, discount and tax: the fields are
    // read-only on the screen, and a change that reaches the model another way is refused with the reason and
    // saves nothing; the quantity stays theirs to change.
    void linePriceFollowsTheEditRight_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("price") << "price" << "1";
        QTest::newRow("discount") << "discount" << "50";
        QTest::newRow("discount type") << "type" << "percentage";
        QTest::newRow("tax") << "tax" << "7";
    }
    void linePriceFollowsTheEditRight()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        TavoConfig::instance().setUserType(QStringLiteral("STAFF"));
        Utils::setAssignedPermissions(Json{{"order", {{"view", true}, {"add", true}}}, {"product", {{"view", true}}}});
        const auto signedOut = qScopeGuard([] {
            TavoConfig::instance().setUserType(QString());
            Utils::clearAssignedPermissions();
        });
        QVERIFY(run(cart->sale()->addItem(cartfx::product(63, 200, 18), std::nullopt, 2)));
        const Cart before = cart->sale()->cartItems().first();
        LineEditModel d;
        QVERIFY(d.open(0));
        QVERIFY(!d.canEditPrice());
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        if (field == QLatin1String("price"))
            d.typePrice(typed);
        else if (field == QLatin1String("discount"))
            d.typeDiscount(typed);
        else if (field == QLatin1String("type"))
            d.setType(typed);
        else
            d.typeTax(typed);
        QVERIFY(!run(d.apply()));
        QVERIFY(toasts.count() > 0);
        QVERIFY2(toasts.last().at(0).toString().endsWith(QLatin1String("PRODUCT (edit)")), qPrintable(toasts.last().at(0).toString()));
        const Cart after = cart->sale()->cartItems().first();
        QCOMPARE(after.pricePerUnit, before.pricePerUnit);
        QCOMPARE(after.discountValue, before.discountValue);
        QCOMPARE(after.taxRate, before.taxRate);
        // The quantity alone is the staff member's to change.
        LineEditModel again;
        QVERIFY(again.open(0));
        again.typeQuantity(QStringLiteral("3"));
        QVERIFY(run(again.apply()));
        QTRY_COMPARE(cart->sale()->cartItems().value(0).quantity, 3);
        QCOMPARE(cart->sale()->cartItems().value(0).pricePerUnit, before.pricePerUnit);
    }

    // The note under a whole-count line's quantity: only a typed fraction gets one, naming the saved figure.
    void lineEditWholeQuantityNote_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("note");
        QTest::newRow("fraction") << "1.5" << "1" << "Counted in whole units, saved as: 1";
        QTest::newRow("below one") << "0.4" << "0" << "Counted in whole units, saved as: 0";
        QTest::newRow("whole") << "3" << "3" << "";
        QTest::newRow("whole with decimals") << "4.00" << "4" << "";
        // A text the rule refuses works nothing out: the summary keeps the line's quantity.
        QTest::newRow("not a number") << "abc" << "2" << "";
        QTest::newRow("negative") << "-1.5" << "2" << "";
    }
    void lineEditWholeQuantityNote()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, note);
        QVERIFY(run(cart->sale()->addItem(cartfx::product(62, 45, 0), std::nullopt, 2)));
        LineEditModel d;
        QVERIFY(d.open(0));
        d.typeQuantity(typed);
        QCOMPARE(d.quantityText(), shown);
        QVERIFY2(d.itemValueText().contains(QStringLiteral("45.00 X ") + shown + QStringLiteral(" = ")),
                 qPrintable(d.itemValueText()));
        QCOMPARE(d.wholeQuantityNote(typed), note);
    }

    // A line sold by weight is edited in the weight dialog with its own weight (never in the whole-count line
    // editor, which would cut a fraction of a kilo); a counted line stays in the line editor.
    void weighedLineEditsByWeight()
    {
        auto session = std::make_shared<SessionManager>();
        session->setSelectedStoreId(QStringLiteral("store-41"));
        Registry::instance().putShared(session, true);
        Registry::instance().put(std::make_unique<CatalogListing>(), true);
        run(DatabaseService::initialize());
        const auto closed = qScopeGuard([] { run(DatabaseService::close()); });
        Product rice = weighed(200);
        rice.storeId = QStringLiteral("store-41");
        catalog::localProductRepository().saveProduct(rice);
        QVERIFY(run(cart->sale()->addItem(cartfx::product(62, 45, 0), std::nullopt, 2)));
        QVERIFY(run(cart->sale()->addItem(rice, std::nullopt, 1)));
        LineEditModel d;
        const int weighedLine = cart->sale()->cartItems().at(0).product.id == 41 ? 0 : 1;
        QCOMPARE(d.looseDialogFor(1 - weighedLine), QString());
        QCOMPARE(d.looseDialogFor(weighedLine), QStringLiteral("weight"));
        QSignalSpy opened(&d, &LineEditModel::looseDialogOpened);
        d.openLooseDialog(weighedLine);
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened.first().at(1).toString(), QStringLiteral("weight"));
        auto *dialog = qobject_cast<WeightDialogModel *>(opened.first().at(0).value<QObject *>());
        QVERIFY(dialog);
        const Cart &line = cart->sale()->cartItems().at(weighedLine);
        QVERIFY(line.unitValue > 0);
        QCOMPARE(dialog->totalWeightInGrams(), line.unitValue * 1000); // the line's own weight, in grams
        delete dialog;
    }

    // Stock counts the product's other lines, in one unit.
    void lineEditStock()
    {
        Product p = cartfx::product(61, 10, 0);
        p.wantToManageStock = true;
        p.currentStockCount = 5;
        QVERIFY(run(cart->sale()->addItem(p, std::nullopt, 2)));
        CartAddOptions withAddon;
        withAddon.selectedProductAddons = QList<AddOn>{cartfx::addOn(1, 5, 0)};
        QVERIFY(run(cart->sale()->addItem(p, std::nullopt, 2, withAddon)));
        QCOMPARE(cart->sale()->lineCount(), 2);
        LineEditModel d;
        QVERIFY(d.open(0));
        d.typeQuantity("4"); // 4 + the other line's 2 > 5
        QVERIFY(!run(d.apply()));
        d.typeQuantity("3");
        QVERIFY(run(d.apply()));
    }
};

// The search index and the scanner.
class SearchAndScanTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void index()
    {
        ProductSearchIndex idx;
        Product a = cartfx::product(1, 10, 0, "PCS", "Crème Brûlée");
        a.barcode = QStringLiteral("8901234");
        Product b = cartfx::product(2, 10, 0, "PCS", "Brown Bread");
        b.tagsString = QStringLiteral("bakery,fresh");
        b.hsnCode = QStringLiteral("1905");
        Variants v = cartfx::variant(9, 2, 12, "Large");
        v.barcode = QStringLiteral("555");
        b.variants = QList<Variants>{v};
        idx.rebuild({a, b});
        QCOMPARE(ProductSearchIndex::fold("  Crème   BRÛLÉE "), QStringLiteral("creme brulee"));
        // Devanagari keeps its vowel signs: "ची" finds चीनी, not चना.
        QCOMPARE(ProductSearchIndex::fold(QStringLiteral("चीनी")), QStringLiteral("चीनी"));
        QCOMPARE(idx.search("creme"), (QList<qint64>{1}));
        QCOMPARE(idx.search("BR"), (QList<qint64>{1, 2}));
        QCOMPARE(idx.search("bread fresh"), (QList<qint64>{2}));
        QCOMPARE(idx.search("1905"), (QList<qint64>{2}));
        QCOMPARE(idx.search("large"), (QList<qint64>{2}));
        QCOMPARE(idx.search("bread creme"), QList<qint64>{});
        QCOMPARE(idx.search(""), QList<qint64>{});
        // Rows of several bytes a character: each word is found in its own row, a whole name leads.
        {
            ProductSearchIndex multi;
            multi.rebuild({cartfx::product(5, 10, 0, "PCS", "चना दाल"), cartfx::product(6, 10, 0, "PCS", "Sugar चीनी"),
                           cartfx::product(7, 10, 0, "PCS", "चीनी"), cartfx::product(8, 10, 0, "PCS", "Café Noir")});
            QCOMPARE(multi.search(QStringLiteral("ची")), (QList<qint64>{6, 7}));
            QCOMPARE(multi.search(QStringLiteral("चीनी")), (QList<qint64>{7, 6}));
            QCOMPARE(multi.search(QStringLiteral("दाल चना")), (QList<qint64>{5}));
            QCOMPARE(multi.search(QStringLiteral("CAFE noir")), (QList<qint64>{8}));
            QCOMPARE(multi.search(QStringLiteral("न")), (QList<qint64>{5, 6, 7}));
            multi.remove(6);
            QCOMPARE(multi.search(QStringLiteral("ची")), (QList<qint64>{7}));
        }
        QCOMPARE(idx.findBarcode("555")->variantId.value_or(0), 9);
        // A changed product is found by its new name only; a removed one not at all.
        a.name = QStringLiteral("Custard");
        idx.upsert(a);
        QCOMPARE(idx.search("creme"), QList<qint64>{});
        QCOMPARE(idx.search("custard"), (QList<qint64>{1}));
        idx.remove(2);
        QCOMPARE(idx.search("bread"), QList<qint64>{});
        QVERIFY(!idx.findBarcode("555"));
        QCOMPARE(idx.size(), 1);
        // Many replacements compact the text without losing rows.
        for (int i = 0; i < 300; ++i) {
            a.name = QStringLiteral("Custard number %1 with a long enough name to fill").arg(i);
            idx.upsert(a);
        }
        QCOMPARE(idx.search("number 299"), (QList<qint64>{1}));
        QVERIFY(idx.text().size() < 10000); // 300 replaced rows of ~50 characters, compacted
    }

    // A whole name typed leads the hits even when other products match it through their codes and come
    // earlier in the catalogue, and past the first page of hits; a renamed or removed product leaves it.
    void indexExactNameLeads()
    {
        ProductSearchIndex idx;
        QList<Product> products;
        for (int id = 1; id <= 120; ++id) {
            Product p = cartfx::product(id, 10, 0, "PCS", QStringLiteral("Bulk Product %1").arg(id));
            p.barcode = QStringLiteral("88000") + QString::number(id) + QStringLiteral("670"); // every code holds "670"
            products << p;
        }
        products << cartfx::product(121, 10, 0, "PCS", "Bulk Product 670");
        idx.rebuild(products);
        const QList<qint64> hits = idx.search("  bulk PRODUCT 670 ", 60);
        QCOMPARE(hits.size(), 60);
        QCOMPARE(hits.first(), 121);
        QCOMPARE(hits.count(121), 1);
        QCOMPARE(idx.search("product 67", 3), (QList<qint64>{1, 2, 3})); // no exact name: catalogue order
        ProductSearchIndex::Scope scope;
        scope.categoryId = 99;
        QCOMPARE(idx.search("bulk product 670", 60, scope), QList<qint64>{});
        Product renamed = products.last();
        renamed.name = QStringLiteral("Bulk Product 671");
        idx.upsert(renamed);
        QCOMPARE(idx.search("bulk product 670", 2), (QList<qint64>{1, 2}));
        QCOMPARE(idx.search("bulk product 671", 1), (QList<qint64>{121}));
        idx.remove(121);
        QCOMPARE(idx.search("bulk product 671", 1), QList<qint64>{});
    }

    // The listing's scope: a category, a price category's products or the main menu; deleted products
    // are never found, by name or by code.
    void indexScopeAndDeleted()
    {
        ProductSearchIndex idx;
        Product tea = cartfx::product(1, 10, 0, "PCS", "Masala Tea");
        tea.productCategoryId = 7;
        Product leaf = cartfx::product(2, 10, 0, "PCS", "Green Tea");
        leaf.productCategoryId = 8;
        leaf.hideFromMainMenu = true;
        Product gone = cartfx::product(3, 10, 0, "PCS", "Lemon Tea");
        gone.barcode = QStringLiteral("8900003");
        gone.deletedAt = "2026-12-01T10:00:00Z";
        idx.rebuild({tea, leaf, gone});
        QCOMPARE(idx.search("tea"), (QList<qint64>{1}));
        QVERIFY(!idx.findBarcode("8900003"));
        ProductSearchIndex::Scope scope;
        scope.categoryId = 8;
        QCOMPARE(idx.search("tea", 60, scope), QList<qint64>{});
        const QSet<qint64> menu{2};
        scope.menu = &menu;
        QCOMPARE(idx.search("tea", 60, scope), (QList<qint64>{2}));
        scope.categoryId = 7;
        QCOMPARE(idx.search("tea", 60, scope), QList<qint64>{});
        // A product deleted later leaves the index with its codes.
        tea.barcode = QStringLiteral("8900001");
        idx.upsert(tea);
        QCOMPARE(idx.findBarcode("8900001")->productId, 1);
        tea.deletedAt = "2026-12-02T10:00:00Z";
        idx.upsert(tea);
        QCOMPARE(idx.search("masala"), QList<qint64>{});
        QVERIFY(!idx.findBarcode("8900001"));
        Product sugar = cartfx::product(4, 40, 0, "KG", QStringLiteral("चीनी"));
        Product gram = cartfx::product(5, 60, 0, "KG", QStringLiteral("चना"));
        idx.upsert(sugar);
        idx.upsert(gram);
        QCOMPARE(idx.search(QStringLiteral("ची")), (QList<qint64>{4}));
        QCOMPARE(idx.search(QStringLiteral("चना")), (QList<qint64>{5}));
    }

    // The exact codes over a store of 20,000 products (a code of its own and two variants' codes each):
    // every code finds its product and variant, a code two products share finds the one written last and,
    // that one gone, the other; codes survive the compaction many replacements cause; the whole index holds
    // under 400 bytes a product (with a hash map of code strings it held about 540).
    void indexCodesAtScale()
    {
        constexpr int kProducts = 20000;
        QList<Product> products;
        products.reserve(kProducts);
        for (int id = 1; id <= kProducts; ++id) {
            Product p = cartfx::product(id, 10, 0, "PCS", QStringLiteral("Store item %1").arg(id));
            p.barcode = QStringLiteral("89%1").arg(id, 11, 10, QLatin1Char('0'));
            Variants small = cartfx::variant(id * 10 + 1, 1, 10, "500 g");
            small.barcode = QStringLiteral("77%1").arg(id * 10 + 1, 11, 10, QLatin1Char('0'));
            Variants big = cartfx::variant(id * 10 + 2, 1, 18, "1 kg");
            big.barcode = QStringLiteral("77%1").arg(id * 10 + 2, 11, 10, QLatin1Char('0'));
            p.variants = QList<Variants>{small, big};
            products << p;
        }
        ProductSearchIndex idx;
        idx.rebuild(products);
        QCOMPARE(idx.size(), kProducts);
        QVERIFY2(idx.memoryBytes() < qsizetype(kProducts) * 400, qPrintable(QString::number(idx.memoryBytes() / kProducts)));
        for (int id : {1, 2, 777, 19999, 20000}) {
            const auto own = idx.findBarcode(QStringLiteral(" 89%1 ").arg(id, 11, 10, QLatin1Char('0')));
            QVERIFY(own);
            QCOMPARE(own->productId, id);
            QVERIFY(!own->variantId);
            const auto big = idx.findBarcode(QStringLiteral("77%1").arg(id * 10 + 2, 11, 10, QLatin1Char('0')));
            QVERIFY(big);
            QCOMPARE(std::pair(big->productId, big->variantId.value_or(0)), std::pair(qint64(id), qint64(id * 10 + 2)));
        }
        QVERIFY(!idx.findBarcode(QStringLiteral("8900000000000")));
        QVERIFY(!idx.findBarcode(QStringLiteral("890000000001"))); // a code's start is no code
        QVERIFY(!idx.findBarcode(QString()));

        // Product 5 takes product 4's code: the later holder is found; gone, the earlier one is again.
        Product taker = products[4];
        taker.barcode = products[3].barcode;
        idx.upsert(taker);
        QCOMPARE(idx.findBarcode(*products[3].barcode)->productId, 5);
        QVERIFY(!idx.findBarcode(*products[4].barcode));
        idx.remove(5);
        QCOMPARE(idx.findBarcode(*products[3].barcode)->productId, 4);
        QVERIFY(!idx.findBarcode(*products[4].variants->at(0).barcode));

        // A product written again and again (each time a new code) compacts the index; every code of
        // the store is still found, the replaced ones not.
        Product renamed = products[9];
        int written = 0;
        for (qsizetype last = idx.text().size(); written < 40000; ++written) {
            renamed.name = QStringLiteral("Store item ten, written again as number %1 with a long name").arg(written);
            renamed.barcode = QStringLiteral("66%1").arg(written, 11, 10, QLatin1Char('0'));
            idx.upsert(renamed);
            if (idx.text().size() < last)
                break; // compacted
            last = idx.text().size();
        }
        QVERIFY(written < 40000);
        QCOMPARE(idx.findBarcode(QStringLiteral("66%1").arg(written, 11, 10, QLatin1Char('0')))->productId, 10);
        QVERIFY(!idx.findBarcode(QStringLiteral("66%1").arg(written - 1, 11, 10, QLatin1Char('0'))));
        QVERIFY(!idx.findBarcode(*products[9].barcode));
        QCOMPARE(idx.findBarcode(*products[9].variants->at(1).barcode)->variantId.value_or(0), 102);
        for (int id = 1; id <= kProducts; id += 97) {
            if (id == 5 || id == 10)
                continue;
            const auto small = idx.findBarcode(*products[id - 1].variants->at(0).barcode);
            QVERIFY(small);
            QCOMPARE(small->productId, id);
            QCOMPARE(idx.findBarcode(*products[id - 1].barcode)->productId, id);
        }
        QVERIFY2(idx.memoryBytes() < qsizetype(kProducts) * 400, qPrintable(QString::number(idx.memoryBytes() / kProducts)));
    }

    // The index read straight from the store's columns holds exactly what the index built from the full
    // product records holds: the same rows in the same order, the same codes; the changed-rows read
    // leaves out deleted products, those of another store and unknown ids.
    void indexFromStore()
    {
        QTemporaryDir dir;
        AppDatabase::Options options;
        options.directory = dir.path();
        AppDatabase db(QStringLiteral("s1"), options);
        LocalProductRepository repo(db);
        Product rice = cartfx::product(1, 50, 5, "KG", QStringLiteral("Basmati Rice"));
        rice.barcode = QStringLiteral(" 8901 ");
        rice.tagsString = QStringLiteral("[\"grain\", \"premium\"]");
        rice.productCategoryId = 3;
        Variants small = cartfx::variant(11, 1, 30, "500 g");
        small.barcode = QStringLiteral("7701");
        Variants big = cartfx::variant(12, 1, 55, "1 kg");
        big.barcode = QStringLiteral("7702");
        Variants old = cartfx::variant(13, 1, 20, "250 g");
        old.barcode = QStringLiteral("7703");
        rice.variants = QList<Variants>{small, big, old};
        Product tea = cartfx::product(2, 10, 0, "PCS", QStringLiteral("Masala Chai"));
        tea.tagsString = QStringLiteral("drinks, hot ,");
        tea.hideFromMainMenu = true;
        Product gone = cartfx::product(3, 10, 0, "PCS", QStringLiteral("Lemon Tea"));
        gone.barcode = QStringLiteral("8903");
        Product elsewhere = cartfx::product(4, 10, 0, "PCS", QStringLiteral("Other Store Tea"));
        Product plain = cartfx::product(5, 10, 0, "PCS", QStringLiteral("Crème Brûlée"));
        plain.hsnCode.reset();
        QList<Product> all{rice, tea, gone, elsewhere, plain};
        for (Product &p : all)
            p.storeId = QStringLiteral("s1");
        run(repo.syncProducts(all, QStringLiteral("s1")));
        db.connection().execute(QStringLiteral("UPDATE products SET deleted_at = '2026-12-01' WHERE server_id = 3"));
        db.connection().execute(QStringLiteral("UPDATE products SET store_id = 's2' WHERE server_id = 4"));
        db.connection().execute(QStringLiteral("UPDATE product_variants SET deleted_at = '2026-12-01' WHERE server_id = 13"));

        ProductSearchIndex fromRecords;
        fromRecords.rebuild(run(repo.getAllProducts(QStringLiteral("s1"))));
        ProductSearchIndex fromColumns;
        fromColumns.rebuild(ProductSearchIndex::readStore(db.connection(), QStringLiteral("s1")));
        QCOMPARE(fromColumns.size(), 3);
        QCOMPARE(fromColumns.text(), fromRecords.text());
        for (const char *q : {"rice", "grain premium", "500", "chai hot", "creme", "tea", "0902"})
            QCOMPARE(fromColumns.search(QString::fromUtf8(q)), fromRecords.search(QString::fromUtf8(q)));
        for (const char *code : {"8901", "7701", "7702", "7703", "8903"}) {
            const auto a = fromColumns.findBarcode(QString::fromLatin1(code));
            const auto b = fromRecords.findBarcode(QString::fromLatin1(code));
            QCOMPARE(bool(a), bool(b));
            if (a)
                QCOMPARE(std::pair(a->productId, a->variantId), std::pair(b->productId, b->variantId));
        }
        QCOMPARE(fromColumns.findBarcode(QStringLiteral("7702"))->variantId.value_or(0), 12);
        QVERIFY(!fromColumns.findBarcode(QStringLiteral("7703")));

        const auto changed = ProductSearchIndex::readStore(db.connection(), QStringLiteral("s1"), {5, 3, 4, 99, 1});
        QList<qint64> ids;
        for (const auto &e : changed)
            ids << e.productId;
        QCOMPARE(ids, (QList<qint64>{1, 5}));
        QCOMPARE(int(changed.front().variants.size()), 2);

        // A store with more products than a statement takes bound values (32,766: a store of 50,000) is
        // read in slices: the same records.
        const QList<Product> whole = run(repo.getAllProducts(QStringLiteral("s1")));
        sqlite3_limit(db.connection().handle(), SQLITE_LIMIT_VARIABLE_NUMBER, 2);
        const QList<Product> sliced = run(repo.getAllProducts(QStringLiteral("s1")));
        QCOMPARE(sliced.size(), whole.size());
        for (qsizetype i = 0; i < whole.size(); ++i)
            QCOMPARE(sliced[i].toJson().dump(), whole[i].toJson().dump());
    }

    void scanner_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("gap");
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<bool>("repeatsMarked"); // an equal digit right after another comes marked auto-repeat
        QTest::newRow("fast run") << "8901234" << 20 << "8901234" << false;
        QTest::newRow("slow typing") << "8901234" << 150 << "" << false;
        QTest::newRow("too short") << "123" << 10 << "" << false;
        QTest::newRow("repeated digits marked auto-repeat") << "8901122334455" << 8 << "8901122334455" << true;
        QTest::newRow("a run of one digit marked auto-repeat") << "4000000000000" << 8 << "4000000000000" << true;
    }
    void scanner()
    {
        QFETCH(QString, keys);
        QFETCH(int, gap);
        QFETCH(QString, scanned);
        QFETCH(bool, repeatsMarked);
        BarcodeWedge wedge;
        qint64 t = 1000;
        wedge.now = [&] { return t; };
        QSignalSpy spy(&wedge, &BarcodeWedge::scanned);
        QObject field;
        field.setProperty("text", QStringLiteral("milk"));
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QChar c = keys.at(i);
            const bool marked = repeatsMarked && i > 0 && keys.at(i - 1) == c;
            QVERIFY(!wedge.feedKey(0, QString(c), &field, -1, marked));
            field.setProperty("text", field.property("text").toString() + c);
            t += gap;
        }
        const bool swallowed = wedge.feedKey(Qt::Key_Return, QStringLiteral("\r"), &field);
        QCOMPARE(swallowed, !scanned.isEmpty());
        QCOMPARE(spy.size(), scanned.isEmpty() ? 0 : 1);
        if (!scanned.isEmpty()) {
            QCOMPARE(spy.first().first().toString(), scanned);
            QCOMPARE(field.property("text").toString(), QStringLiteral("milk")); // no digits left behind
        }
    }

    // A held key repeats, marked auto-repeat: it never starts a run, so the repeats are no scan.
    void heldKeyIsNoScan()
    {
        BarcodeWedge wedge;
        qint64 t = 1000;
        wedge.now = [&] { return t; };
        QSignalSpy spy(&wedge, &BarcodeWedge::scanned);
        QObject field;
        QVERIFY(!wedge.feedKey(0, QStringLiteral("7"), &field));
        t += 500; // the repeat delay
        for (int i = 0; i < 10; ++i, t += 30)
            QVERIFY(!wedge.feedKey(0, QStringLiteral("7"), &field, -1, true));
        QVERIFY(!wedge.feedKey(Qt::Key_Return, QStringLiteral("\r"), &field));
        QCOMPARE(spy.size(), 0);
    }

    void scaleLabel_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("item");
        QTest::addColumn<double>("value");
        QTest::newRow("weight") << "2100042012509" << "weight" << "00042" << 1.25;
        QTest::newRow("price") << "2100042012509" << "price" << "00042" << 12.5;
        QTest::newRow("bad check digit") << "2100042012508" << "weight" << "" << 0.0;
        QTest::newRow("other prefix") << "8900042012509" << "weight" << "" << 0.0;
    }
    void scaleLabel()
    {
        QFETCH(QString, code);
        QFETCH(QString, type);
        QFETCH(QString, item);
        QFETCH(double, value);
        const ScaleBarcodeRule rule = ScaleBarcodeRule::fromSettings(
            {{"weighingScalePrefix", "21"}, {"weighingScaleValueType", type}});
        const auto label = parseScaleBarcode(code, rule);
        QCOMPARE(label.has_value(), !item.isEmpty());
        if (!label)
            return;
        QCOMPARE(label->itemCode, item);
        QCOMPARE(type == "price" ? label->amount.value_or(0) : label->kilograms.value_or(0), value);
        QVERIFY(!parseScaleBarcode(code, ScaleBarcodeRule{}));
    }
};

KIRAVO_TEST_MAIN(QGuiApplication, BillingRulesTest, LooseDialogsTest, SearchAndScanTest)
#include "tst_billingscreen.moc"
