// The product screens' rules and view models: the card's figures and actions, the stock dialogs'
// decisions, the online stock history against the stand-in (paging, unreadable replies, a reset while a
// page is in flight), the offline history over a store file, batches, serial numbers, the ready-made
// catalogue, and the shared listing paged and searched through the real inventory controller.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "catalog/CatalogListing.h"
#include "catalog/Product.h"
#include "core/Modules.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "db/AppDatabase.h"
#include "db/DatabaseService.h"
#include "inventory/InventoryController.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "products/BatchController.h"
#include "producteditor/ProductFormState.h"
#include "products/CatalogSearch.h"
#include "core/KeyedRecordModel.h"
#include "products/OfflineStockHistory.h"
#include "products/ProductActions.h"
#include "products/ProductCardRules.h"
#include "i18n/LocalString.h"
#include "products/ProductListModel.h"
#include "products/ProductPicker.h"
#include "products/SerialNumberScreen.h"
#include "products/StockController.h"
#include "stock/StockHistoryLogger.h"
#include "ui/Utils.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using kiravo::test::await;
using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {

// Builds a product from a JSON literal through Product::fromJson, so a test names just the keys
// its rule depends on and leaves the others absent. Json::parse throws on malformed text.
Product product(const char *json) { return Product::fromJson(Json::parse(json)); }

// A string comes back bare and any other value goes through json::dumpText, so a query value can
// be compared with QString("31") whether it was recorded as a JSON string or as a number.
QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }

// Waits until `done` holds, serving the event loop (replies, timers).
bool until(const std::function<bool()> &done) { return QTest::qWaitFor(done, 15000); }

} // namespace

// One environment for the whole process, shared by the test classes that need a server or a store
// file. State left in it carries over from class to class, which is why those classes sign in
// again through signIn() before they rely on it.
struct Fixture
{
    // Holds the preferences file and the store databases and is deleted with the fixture. As the
    // first member it is destroyed last, after the backend and this reference to the session are
    // gone.
    QTemporaryDir dir;
    TestBackend backend;
    std::shared_ptr<SessionManager> session{new SessionManager};
    // Set at the very end of start(), so a start that failed is tried again by the next class that
    // asks.
    bool started = false;

    // A function-local static is built on the first call, here from a running test slot, so no
    // member is constructed during static initialisation before main.
    static Fixture &get()
    {
        static Fixture f;
        return f;
    }

    // Can be called from several initTestCase() slots: after the first success it returns true at
    // once, so the factory, the preferences and the registry entry are not replaced between
    // classes.
    bool start()
    {
        if (started)
            return true;
        kiravo::test::isolateHome();
        Preferences::resetShared(dir.filePath(QStringLiteral("prefs.json")));
        // Opens a store's database under the temporary directory, named by the store id it is
        // given. The lambda keeps `this`, which stays valid because the fixture is a static that
        // lives until the process ends.
        DatabaseService::setDatabaseFactory([this](const QString &storeId) {
            AppDatabase::Options options;
            options.directory = dir.path();
            return std::make_shared<AppDatabase>(storeId, options);
        });
        // The registry gets the very object the fixture holds, so a token or store id set through
        // `session` is seen by code that looks the session up there.
        Registry::instance().putShared(session, true);
        if (!backend.start())
            return false;
        backend.pointClientHere();
        started = true;
        return true;
    }

    void signIn(const char *mobile = demo::kOwnerMobile)
    {
        backend.reset();
        session->saveToken(TestBackend::signInToken(mobile));
        session->setSelectedStoreId(demo::kStoreId);
    }

    // Gives a test an empty store database. Needs start() to have run, since the database factory
    // is set there.
    void freshStore()
    {
        // The counter never repeats within a run, so the ids go pr1, pr2 and so on, and a call
        // cannot reopen a file that an earlier test has written to.
        static int n = 0;
        // The new id must be selected before initialize() opens the database and the demo id put
        // back after it. The open database then belongs to the new id while the session names the
        // demo store again.
        session->setSelectedStoreId(QStringLiteral("pr%1").arg(++n));
        await(DatabaseService::initialize());
        session->setSelectedStoreId(demo::kStoreId);
    }
};

// ---- the card ------------------------------------------------------------------------------------

class ProductCardTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives one product and all three expected results, so a rule for the background is
    // checked together with the figure and unit text of the same product.
    void figures_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QVariantList>("selected");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("background");
        // The unlimited sign is U+267E followed by the variation selector U+FE0F. Both code points
        // belong to the expected text, so the plain infinity sign U+221E would not compare equal.
        const QString inf = QStringLiteral("\u267E\uFE0F");
        QTest::newRow("unmanaged, unit 1 Pcs")
            << R"({"id": 1, "wantToManageStock": false, "unit": 1, "unitName": "Pcs"})" << QVariantList{} << inf
            << " (1.0/Pcs) Stock" << "#FFFFFF";
        // The product manages stock, but the count lies with its variants. One says false and the
        // other lacks the key, which counts as not managed, so the figure is unlimited. A product
        // with variants also shows no unit in brackets.
        QTest::newRow("variants, none managed")
            << R"({"id": 2, "wantToManageStock": true, "isProductWiseStock": false, "haveVariant": true,
                  "variants": [{"id": 1, "wantToManageStock": false}, {"id": 2}]})"
            << QVariantList{} << inf << " Stock" << "#FFFFFF";
        // The figure is the sum over the managed variants, 3 + 4.5 = 7.5, written with two
        // decimals.
        QTest::newRow("two managed variants")
            << R"({"id": 3, "wantToManageStock": true, "isProductWiseStock": false, "haveVariant": true,
                  "variants": [{"id": 1, "wantToManageStock": true, "currentStockCount": 3},
                               {"id": 2, "wantToManageStock": true, "currentStockCount": 4.5}]})"
            << QVariantList{} << "7.50" << " Stock" << "#FFFFFF";
        // There is no "unit" key here, yet the text reads 1.0: a missing unit counts as one. The
        // colour depends on the serial number flag and not on the stock, which is unlimited in
        // this row.
        QTest::newRow("serials without batches are pink")
            << R"({"id": 4, "wantToManageStock": false, "requiresSerialNumber": true, "unitName": "Pcs"})"
            << QVariantList{} << inf << " (1.0/Pcs) Stock" << "#FACBDA";
        // 3 is below the alert quantity of 5. The unit's name comes from unitDetail.unit_name
        // here, as the product has no unitName of its own.
        QTest::newRow("low stock is amber")
            << R"({"id": 5, "wantToManageStock": true, "currentStockCount": 3, "lowStockAlertQty": 5,
                  "unit": 1, "unitDetail": {"unit_name": "Kg"}})"
            << QVariantList{} << "3.00" << " (1.0/Kg) Stock" << "#F8E7BC";
        // The comparison is strict: a count of 5 with an alert at 5 is not yet low. With no unit
        // name at all the slash stays and nothing follows it.
        QTest::newRow("at the alert quantity it is white")
            << R"({"id": 6, "wantToManageStock": true, "currentStockCount": 5, "lowStockAlertQty": 5})"
            << QVariantList{} << "5.00" << " (1.0/) Stock" << "#FFFFFF";
        // The selection is a list of product ids, and 7 is in it. Qt reads the eight digits as
        // alpha first, so 4D is 77 of 255, about 30 percent opaque. A managed count of zero shows
        // as 0.00, not as unlimited.
        QTest::newRow("selected comes first")
            << R"({"id": 7, "wantToManageStock": true, "currentStockCount": 0})" << QVariantList{7} << "0.00"
            << " (1.0/) Stock" << "#4DEC7138";
    }
    // QTEST fetches the expected column by its name, so only the inputs are fetched by hand.
    void figures()
    {
        QFETCH(QString, json);
        QFETCH(QVariantList, selected);
        const Product p = Product::fromJson(Json::parse(json.toStdString()));
        QTEST(ProductCardRules::stockFigure(p, {}), "stock");
        QTEST(ProductCardRules::unitText(p), "unit");
        QTEST(ProductCardRules::background(p, selected), "background");
    }

    // The order of the codes is part of the expectation. Against the plain row, variants put 0
    // after 5 and drop 6 and 10, batch tracking appends 8 and 9, and serial numbers alone add 9
    // without 8.
    void actionEntries_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("plain") << R"({"id": 1})" << QList<int>{1, 2, 4, 5, 7, 6, 10};
        QTest::newRow("with variants") << R"({"id": 1, "haveVariant": true})" << QList<int>{1, 2, 4, 5, 0, 7};
        QTest::newRow("batch tracking") << R"({"id": 1, "haveVariant": true, "batchTrackingEnabled": true})"
                                        << QList<int>{1, 2, 4, 5, 0, 7, 8, 9};
        QTest::newRow("serials only") << R"({"id": 1, "requiresSerialNumber": true})"
                                      << QList<int>{1, 2, 4, 5, 7, 9, 6, 10};
    }
    void actionEntries()
    {
        QFETCH(QString, json);
        QFETCH(QList<int>, codes);
        QList<int> got;
        for (const QVariant &e : ProductCardRules::actionEntries(Product::fromJson(Json::parse(json.toStdString()))))
            got << e.toMap().value("code").toInt();
        QCOMPARE(got, codes);
        // Index 3 holds code 5 in all the rows above. For a product marked out of stock the text
        // at that place offers the way back.
        const auto marked = ProductCardRules::actionEntries(product(R"({"id": 1, "isOutOfStock": true})"));
        QCOMPARE(marked.at(3).toMap().value("text").toString(), QString("Mark In Stock"));
    }

    void taxAndCategoryPrices()
    {
        // The switch is static on Product and so shared by all tests in the process. Its value is
        // read first and put back once the tax checks are done.
        const bool gst = Product::storeGstEnabled();
        Product::setStoreGstEnabled(false);
        // With the store's GST off, a priced product with a rate still gets a suffix, flagged as
        // struck. The next check shows that without a rate the map is empty rather than holding an
        // empty text.
        QVariantMap off = ProductCardRules::taxSuffix(product(R"({"id": 1, "price": 100, "taxRate": 5})"));
        QCOMPARE(off.value("text").toString(), QString(" + 5.0%"));
        QCOMPARE(off.value("struck").toBool(), true);
        QVERIFY(ProductCardRules::taxSuffix(product(R"({"id": 1, "price": 100})")).isEmpty());
        Product::setStoreGstEnabled(true);
        // With GST on and the tax included in the price, the text has two spaces after the plus
        // sign. The comparison is exact, so a change in spacing fails here.
        QCOMPARE(ProductCardRules::taxSuffix(product(R"({"id": 1, "taxRate": 5, "isIncludeTax": true})"))
                     .value("text")
                     .toString(),
                 QString(" +  (incl. 5.0%)"));
        Product::setStoreGstEnabled(gst);

        const QVariantList categories{QVariantMap{{"id", 3}, {"name", "Dine"}}, QVariantMap{{"id", 4}, {"name", "Web"}},
                                      QVariantMap{{"id", 5}, {"name", "Bulk"}}};
        // Prices are keyed by the category id as text. With tax at 5 percent, 100 becomes 105.00.
        // "abc" is no number, so its line stays with a blank figure, while a null price drops the
        // category's line, leaving two lines for three categories.
        QMap<QString, Json> prices{{"3", Json(100)}, {"4", Json("abc")}, {"5", Json()}};
        QCOMPARE(ProductCardRules::categoryLines(prices, true, 5, categories),
                 (QStringList{"Dine: ₹105.00,", "Web: ₹,"}));
    }

    // Maps handed back from QML carry whole numbers as doubles.
    void mapsFromQml()
    {
        // The ids 5.0 and 2.0 must come back as the integers 5 and 2, at the top level and inside
        // a variant, while the unit of 0.5 must keep its fraction. Converting all doubles to
        // integers would turn that unit into 0.
        const QVariantMap map{{"id", 5.0}, {"name", "Tea"}, {"price", 20.0}, {"unit", 0.5},
                              {"variants", QVariantList{QVariantMap{{"id", 2.0}, {"productId", 5.0}}}}};
        const Product p = ProductCardRules::productFromMap(map);
        QCOMPARE(p.id.value_or(0), 5);
        QCOMPARE(p.unitValue(), 0.5);
        QCOMPARE(p.variantsValue().value(0).id.value_or(0), 2);
        const QVariantMap card = ProductCardRules().card(map, {}, {}, {});
        QCOMPARE(card.value("name").toString(), QString("Tea"));
        QCOMPARE(card.value("price").toString(), QString("₹20.00"));
        // The tax line of a product with variants, in the language in force.
        const QString locale = LocalString::instance().locale();
        // QCOMPARE returns from the function when it fails. The guard puts the old language back
        // on that path too, so later tests do not run in Hindi.
        const auto restore = qScopeGuard([locale] { LocalString::instance().setLocale(locale); });
        const QVariantMap taxed{{"id", 6.0}, {"name", "Chai"}, {"price", 20.0}, {"taxRate", 5.0}, {"isIncludeTax", true}};
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        QCOMPARE(ProductCardRules().card(taxed, {}, {}, {}).value("variantTax").toString(), QStringLiteral("Tax: (incl. 5.0%)"));
        // The same map is rendered a second time after the switch, so the text must be looked up
        // at each call. The word order changes as well: the rate follows "incl." in English but
        // stands before its word in Hindi.
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        QCOMPARE(ProductCardRules().card(taxed, {}, {}, {}).value("variantTax").toString(), QStringLiteral("टैक्स: (5.0% सहित)"));
    }

    // A merged later page arrives as inserted rows, a delete as removed rows, a new listing as a reset.
    void listModelKeepsRows()
    {
        // Builds rows whose name is the id as text, so two rows with the same id are equal until a
        // test edits one of them.
        auto rows = [](QList<int> ids) {
            QVariantList out;
            for (int id : ids)
                out << QVariantMap{{"id", id}, {"name", QString::number(id)}};
            return out;
        };
        ProductListModel m;
        m.apply(rows({1, 3, 5}));
        // The spies are attached after the first apply(), so the signals of the initial fill are
        // not counted.
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted), removed(&m, &QAbstractItemModel::rowsRemoved),
            reset(&m, &QAbstractItemModel::modelReset), changed(&m, &QAbstractItemModel::dataChanged);
        // Going from 1, 3, 5 to 1 through 6 puts 2, 4 and 6 into three separate places, hence
        // three insert signals. Afterwards row 3 holds id 4, which shows that the new rows landed
        // in listing order and not at the end.
        m.apply(rows({1, 2, 3, 4, 5, 6}));
        QCOMPARE(inserted.size(), 3);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(m.count(), 6);
        QCOMPARE(m.data(m.index(3), ProductListModel::ProductIdRole).toLongLong(), 4);
        QVariantList edited = rows({1, 2, 3, 4, 5, 6});
        // The id stays and the name changes, so the model must report changed data for that one
        // row. The count of 1 also proves that the five untouched rows, and the insertions before,
        // sent no such signal.
        edited[2] = QVariantMap{{"id", 3}, {"name", "three"}};
        m.apply(edited);
        QCOMPARE(changed.size(), 1);
        // Leaves out id 3 alone. The rows around it keep their identity, so one removal is enough.
        m.apply(rows({1, 2, 4, 5, 6}));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(reset.size(), 0);
        // No id is shared with the rows shown, so this counts as another listing and arrives as a
        // single reset.
        m.apply(rows({9, 8}));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(m.count(), 2);
    }

    // The icon is found without regard to case and surrounding spaces, while the text of such a
    // tag is kept as it was given. A tag like "milk_distribution" is made readable: the underscore
    // becomes a space and the first letter a capital.
    void tags()
    {
        QCOMPARE(ProductCardRules::tagSticker(" VEG ").value("icon").toString(), QString("veg"));
        QCOMPARE(ProductCardRules::tagSticker(" VEG ").value("text").toString(), QString(" VEG "));
        QCOMPARE(ProductCardRules::tagSticker("milk_distribution").value("text").toString(), QString("Milk distribution"));
        QCOMPARE(ProductCardRules::tagSticker("fresh").value("tone").toString(), QString("grey"));
    }
};

// ---- the stock dialogs ---------------------------------------------------------------------------

class StockDialogTest : public QObject
{
    Q_OBJECT
private slots:
    // Rows for the plan of the product stock dialog. "valid" tells whether the input can be acted
    // on at all, whereas a toast means readable input was refused. In both cases no change and no
    // status call may remain in the plan.
    void productDialog_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("manage");
        QTest::addColumn<bool>("stockIn");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QVariant>("manageSaved"); // invalid: not saved
        QTest::addColumn<QList<bool>>("marks");
        QTest::addColumn<QVariant>("change"); // invalid: nothing sent
        const char *five = R"({"id": 1, "wantToManageStock": true, "currentStockCount": 5})";
        // A product already flagged as out of stock with a count of zero, so that adding stock
        // also has to lift the flag.
        const char *marked = R"({"id": 1, "wantToManageStock": true, "currentStockCount": 0, "isOutOfStock": true})";
        const char *unmanaged = R"({"id": 1, "wantToManageStock": false})";
        // Taking out all of it is allowed: 5 - 5 = 0. The change is sent signed, as -5, and one
        // status call with true marks the product out of stock.
        QTest::newRow("out 5 of 5") << five << true << false << "5" << true << true << "" << QVariant() << QList<bool>{true}
                                    << QVariant(-5.0);
        // 5 - 6 = -1 would go below zero. The quantity itself is well formed, so the plan is
        // valid, but it carries the toast and nothing to send.
        QTest::newRow("out 6 of 5") << five << true << false << "6" << true << true << "Stock can't be negative"
                                    << QVariant() << QList<bool>{} << QVariant();
        // Adding to a marked product saves the manage flag, although it is set already, and lifts
        // the mark with two status calls, both false.
        QTest::newRow("in 10, marked out") << marked << true << true << "10" << true << true << "" << QVariant(true)
                                           << QList<bool>{false, false} << QVariant(10.0);
        // The same input as the row above without the edit right. The refusal covers the whole
        // plan, so not even the stock change of 10 goes through.
        QTest::newRow("in 10, marked out, no right") << marked << true << true << "10" << false << true
                                                     << "Permission Denied" << QVariant() << QList<bool>{} << QVariant();
        // Switching management on saves the flag and sends the first 3 as a change. The product
        // was not marked out, so no status call is made.
        QTest::newRow("starts managing") << unmanaged << true << true << "3" << true << true << "" << QVariant(true)
                                         << QList<bool>{} << QVariant(3.0);
        // With management switched off the quantity is not needed, which is why an empty field is
        // valid here and invalid in the next row.
        QTest::newRow("stops managing") << five << false << true << "" << true << true << "" << QVariant(false)
                                        << QList<bool>{} << QVariant();
        QTest::newRow("empty") << five << true << true << "" << true << false << "" << QVariant() << QList<bool>{}
                               << QVariant();
        QTest::newRow("negative") << five << true << true << "-2" << true << false << "" << QVariant() << QList<bool>{}
                                  << QVariant();
    }
    void productDialog()
    {
        QFETCH(QString, json);
        QFETCH(bool, manage);
        QFETCH(bool, stockIn);
        QFETCH(QString, quantity);
        QFETCH(bool, canEdit);
        QFETCH(bool, valid);
        QFETCH(QString, toast);
        QFETCH(QVariant, manageSaved);
        QFETCH(QList<bool>, marks);
        QFETCH(QVariant, change);
        // The planner returns its decisions as data and the test reads them from there, so this
        // needs neither a server nor the fixture.
        const auto plan = ProductActions::planProductStock(Product::fromJson(Json::parse(json.toStdString())), manage,
                                                           stockIn, quantity, canEdit, false);
        QCOMPARE(plan.valid, valid);
        QCOMPARE(plan.toast, toast);
        // Presence is compared before the value, so the optional is dereferenced only when it
        // holds something. An invalid QVariant in the row stands for an empty optional.
        QCOMPARE(plan.manageStock.has_value(), manageSaved.isValid());
        if (manageSaved.isValid())
            QCOMPARE(*plan.manageStock, manageSaved.toBool());
        QCOMPARE(plan.statusCalls, marks);
        QCOMPARE(plan.change.has_value(), change.isValid());
        if (change.isValid())
            QCOMPARE(*plan.change, change.toDouble());
    }

    void quantityChecks()
    {
        // An empty message means the text is accepted. The flag decides about an empty field:
        // refused when true, passed when false.
        QCOMPARE(ProductActions::checkQuantity("", true), QString("Please enter stock value"));
        QCOMPARE(ProductActions::checkQuantity("", false), QString());
        // A negative and no figure are refused naming the field: "abc" and "1e5" were read as 0 and 100000.
        for (const char *t : {"-2", "abc", "1e5"})
            QVERIFY2(ProductActions::checkQuantity(QString::fromLatin1(t), true).contains(QLatin1String("Update Stock")), t);
        QCOMPARE(ProductActions::checkQuantity("12.5", true), QString());
    }

    void variantRecord()
    {
        const Product p = product(R"({"id": 9, "haveVariant": true, "isProductWiseStock": false, "variants": [
            {"id": 1, "wantToManageStock": true}, {"id": 2, "wantToManageStock": true}, {"id": 3}]})");
        bool made = false;
        // The three lists run parallel to the variants, and the second gives the direction: 4
        // going in is kept as 4, while 1 and 5 going out become -1 and -5. The record is keyed by
        // product id and variant id, as in "9-1", and carries the variant along.
        QVariantMap r = ProductActions::collectVariantStock(p, {true, true, true}, {true, false, false}, {"4", "1", "5"},
                                                            &made);
        QVERIFY(made);
        QCOMPARE(r.value("9-1").toMap().value("stockCount").toDouble(), 4.0);
        QCOMPARE(r.value("9-2").toMap().value("stockCount").toDouble(), -1.0);
        QCOMPARE(r.value("9-3").toMap().value("stockCount").toDouble(), -5.0);
        QCOMPARE(r.value("9-1").toMap().value("variant").toMap().value("id").toInt(), 1);
        // Nothing is left to record: the first two quantities are empty or blank, and the third
        // variant has a 7 but its switch in the first list is off. `made` was true from the call
        // before, so it must be actively set to false.
        ProductActions::collectVariantStock(p, {true, true, false}, {true, true, false}, {"", " ", "7"}, &made);
        QVERIFY(!made);
    }

    // Only whole numbers pass. Spaces around the number are ignored and a minus sign is kept, but
    // "12.5" yields no value rather than being cut to 12.
    void bulkNumber_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("decimal") << "12.5" << QVariant();
        QTest::newRow("word") << "ten" << QVariant();
        QTest::newRow("empty") << "" << QVariant();
        QTest::newRow("minus") << " -5 " << QVariant(qint64(-5));
        QTest::newRow("whole") << "40" << QVariant(qint64(40));
    }
    void bulkNumber()
    {
        QFETCH(QString, input);
        QFETCH(QVariant, value);
        const auto n = ProductActions::parseBulkNumber(input);
        QCOMPARE(n.has_value(), value.isValid());
        if (n)
            QCOMPARE(*n, value.toLongLong());
    }
};

// ---- online stock history ------------------------------------------------------------------------

class StockHistoryTest : public QObject
{
    Q_OBJECT
    TestBackend &backend() { return Fixture::get().backend; }
    // One page of history as the server wraps it, with ids counting up from `from`. All rows carry
    // the same date, which the grouping check relies on.
    static Json rows(int from, int count, const char *type = "ADD")
    {
        // Json::array() makes an empty list from the start. A default Json is null, so a page of 0
        // rows would otherwise not be a list and would count as an unreadable reply instead of the
        // last page.
        Json list = Json::array();
        for (int i = 0; i < count; ++i) {
            Json r = Json::object();
            r["id"] = from + i;
            r["type"] = type;
            r["stockCount"] = 2;
            r["currentStockCount"] = 12;
            r["stockAddedOn"] = "2025-03-05 10:20:00";
            r["product"] = Json{{"id", 1}, {"name", "Tea"}};
            list.push_back(r);
        }
        // The rows sit two levels deep, under "data" inside "data". A braced list of pairs that
        // start with a string becomes a JSON object.
        return Json{{"status", true}, {"message", "ok"}, {"data", Json{{"data", list}}}};
    }

private slots:
    void initTestCase() { QVERIFY(Fixture::get().start()); }
    // QtTest calls init() before each test function and each data row, so no queued answer or
    // recorded request is meant to pass from one row to the next.
    void init() { Fixture::get().signIn(); }

    // Types are matched without regard to case. "order" counts as stock going out, so its quantity
    // gets a minus. A reset shows no quantity, and an unknown type falls back to its own name with
    // an unsigned figure.
    void types_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("readable");
        QTest::addColumn<QString>("change");
        QTest::newRow("add purchase") << "ADD PURCHASE" << 2.0 << "ADD PURCHASE" << "Purchase Added: +2.0";
        QTest::newRow("order, lower case") << "order" << 2.0 << "Order Placed" << "Ordered: -2.0";
        QTest::newRow("reset") << "RESET" << 4.0 << "Stock Reset" << "Stock Reset";
        QTest::newRow("empty") << "" << 2.5 << "Unknown" << "Change: 2.5";
        QTest::newRow("other") << "TRANSFER" << 1.0 << "TRANSFER" << "Change: 1.0";
    }
    void types()
    {
        QFETCH(QString, type);
        QFETCH(double, quantity);
        const QVariantMap v = StockController::describe(type, quantity);
        QTEST(v.value("readable").toString(), "readable");
        QTEST(v.value("change").toString(), "change");
    }

    void pagesUntilAnEmptyPage()
    {
        StockController c;
        // The answer has to be queued before the fetch, since it is handed out to the next request
        // on that route.
        backend().queueAnswer(QStringLiteral("stock/getStockHistoryByProductIdVariantId"), 200, rows(1, 3));
        await(c.fetchStockHistory(QStringLiteral("today"), std::nullopt, 31));
        QCOMPARE(c.count(), 3);
        // The controller's page is the one to ask for next: after page 1 has been read with rows
        // it stands at 2, the number the second request then carries.
        QCOMPARE(c.currentPage(), 2);
        const Json first = backend().requests(QStringLiteral("stock/getStockHistoryByProductIdVariantId")).back()["query"];
        QCOMPARE(text(first["addonId"]), QString("31"));
        // The product id was passed as nullopt, so the key must be missing from the query and not
        // sent empty.
        QVERIFY(!first.contains("productId"));
        QCOMPARE(text(first["page"]), QString("1"));
        // The next page names only the period and keeps the item.
        backend().queueAnswer(QStringLiteral("stock/getStockHistoryByProductIdVariantId"), 200, rows(4, 0));
        await(c.fetchStockHistory(QStringLiteral("today")));
        const Json second = backend().requests(QStringLiteral("stock/getStockHistoryByProductIdVariantId")).back()["query"];
        QCOMPARE(text(second["page"]), QString("2"));
        QCOMPARE(text(second["addonId"]), QString("31"));
        // The end is known from a page without rows, not from a total. The next fetch is then
        // dropped before it reaches the network, which the unchanged request count shows.
        QVERIFY(!c.hasMore());
        const size_t sent = backend().requests(QStringLiteral("stock/getStockHistoryByProductIdVariantId")).size();
        await(c.fetchStockHistory(QStringLiteral("today")));
        QCOMPARE(backend().requests(QStringLiteral("stock/getStockHistoryByProductIdVariantId")).size(), sent);
        // Both rows of the day share one heading.
        QCOMPARE(c.groupedStockByDate().size(), 1);
    }

    // The bodies break at growing depth: the page, a row, a field inside a row, and finally the
    // JSON itself.
    void unreadableRepliesEndLoading_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("page not a list") << QByteArray(R"({"status": true, "data": {"data": "oops"}})");
        QTest::newRow("row not an object") << QByteArray(R"({"status": true, "data": {"data": [1, 2]}})");
        QTest::newRow("variant not an object")
            << QByteArray(R"({"status": true, "data": {"data": [{"id": 1, "variant": "x"}]}})");
        QTest::newRow("not JSON") << QByteArray("<html>");
    }
    void unreadableRepliesEndLoading()
    {
        QFETCH(QByteArray, body);
        StockController c;
        // Sent as raw bytes because the last body is not JSON and could not be built as a Json
        // value.
        backend().queueRawAnswer(QStringLiteral("stock/getStockHistoryByProductIdVariantId"), 200, body);
        await(c.fetchStockHistory(QStringLiteral("today"), 5));
        // All flags must fall, or a view bound to them would go on showing a load that has ended.
        // The count of 0 also holds for the row with a readable id and a bad variant: the page is
        // refused as a whole.
        QVERIFY(!c.isLoading());
        QVERIFY(!c.isLoadingMore());
        QVERIFY(!c.hasMore());
        QCOMPARE(c.count(), 0);
        // A reset starts over and the next reply is read.
        c.reset();
        backend().queueAnswer(QStringLiteral("stock/getStockHistoryByProductIdVariantId"), 200, rows(1, 2));
        await(c.fetchStockHistory(QStringLiteral("today")));
        QCOMPARE(c.count(), 2);
    }

    // Checks that a reply belonging to the listing before a reset is dropped. The two answers
    // differ in length and type, 5 ADD rows against 2 REMOVE rows, so rows from the wrong one or
    // from both would be seen.
    void resetReplacesTheRequestInFlight()
    {
        StockController c;
        backend().queueAnswer(QStringLiteral("stock/getStockHistoryByProductIdVariantId"), 200, rows(1, 5));
        // fetch() is not awaited, so the request is still open at the next line. The loading flag
        // must already be set when the call returns.
        c.fetch(QStringLiteral("today"), 7);
        QVERIFY(c.isLoading());
        // Another period is picked while the first page is on its way.
        c.reset();
        backend().queueAnswer(QStringLiteral("stock/getStockHistoryByProductIdVariantId"), 200, rows(100, 2, "REMOVE"), 400);
        c.fetch(QStringLiteral("week"));
        // The first reply comes back first (the second is held longer) and must not land in the new
        // listing; the second one does.
        QVERIFY(until([&] { return c.count() > 0 && !c.isLoading(); }));
        QCOMPARE(backend().requests(QStringLiteral("stock/getStockHistoryByProductIdVariantId")).size(), size_t(2));
        QCOMPARE(c.count(), 2);
        QCOMPARE(c.stockHistory().first().type, QString("REMOVE"));
        QCOMPARE(c.selectedPeriod(), QString("week"));
    }
};

// ---- offline stock history -----------------------------------------------------------------------

class OfflineHistoryTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(Fixture::get().start()); }
    // Runs before each test, so the entry counts below cover only what the test itself logged.
    void init()
    {
        Fixture::get().signIn();
        Fixture::get().freshStore();
    }
    // The user type lives in a process-wide singleton. QtTest runs cleanup() after a failed test
    // as well, so a STAFF setting cannot reach the next one.
    void cleanup() { TavoConfig::instance().setUserType(QString()); }

    void summaryFilterAndClearing()
    {
        stock::logStockChange("add", "31", "Cheese", "addon", "manual_stock_update", 5, 0, 5);
        // The last three numbers are the count after, the count before and the change: from 5 down
        // to 2 is -3.
        stock::logStockChange("deduct", "31", "Cheese", "addon", "create_order", 2, 5, -3, QStringLiteral("77"));
        stock::logStockChange("deduct", "31", "Cheese", "addon", "edit_order", 0, 2, -2);
        // An entry of type "update" is listed but not totalled: its change of 1 is left out of the
        // added figure, which stays at +5.
        stock::logStockChange("update", "31", "Cheese", "addon", "addon_edit", 1, 0, 1);
        // Belongs to another item and must not show up, so the history of add-on 31 has 4 entries
        // out of the 5 logged.
        stock::logStockChange("add", "12", "Tea", "product", "manual_stock_update", 3, 0, 3);

        OfflineStockHistory h;
        h.setAddonId(31);
        h.start();
        // Rows are delivered through the event loop after start(), so reading the figures straight
        // away could still find them empty.
        QVERIFY(until([&] { return h.delivered(); }));
        QCOMPARE(h.title(), QString("Add-on Stock History"));
        QCOMPARE(h.entries(), 4);
        QCOMPARE(h.added(), QString("+5"));
        // The changes -3 and -2 add up to 5. The sign shown is the true minus U+2212, not the
        // ASCII hyphen.
        QCOMPARE(h.deducted(), QString("\u22125"));
        // The shown rows are a keyed model that follows the filter, row by row (never a reset).
        auto *shown = h.property("rows").value<KeyedRecordModel *>();
        QVERIFY(shown);
        QCOMPARE(shown->rowCount(), 4);
        // Attached once the rows are in, so it watches the filter change alone.
        QSignalSpy resets(shown, &QAbstractItemModel::modelReset);
        h.setFilter(QStringLiteral("deduct"));
        QCOMPARE(h.shownRows().size(), 2);
        QCOMPARE(shown->rowCount(), 2);
        QVERIFY(resets.isEmpty());
        QCOMPARE(shown->get(0).value("source").toString(), h.shownRows().at(0).toMap().value("source").toString());
        // The footer counts the rows shown, 2 after filtering, while entries() goes on counting
        // the whole history, still 4.
        QCOMPARE(h.footer(), QString("Offline mode · 2 records"));
        QCOMPARE(h.entries(), 4);
        QStringList sources;
        for (const QVariant &r : h.shownRows())
            sources << r.toMap().value("source").toString();
        // The reason was logged as "create_order" and is shown with a space in place of the
        // underscore.
        QVERIFY(sources.contains("create order"));

        // A staff member without the delete right clears nothing.
        TavoConfig::instance().setUserType(QStringLiteral("STAFF"));
        // The user type alone does not settle the question, as a staff member may have been given
        // rights. Clearing them makes sure the delete right is absent.
        Utils::clearAssignedPermissions();
        QVERIFY(!h.clearAll());
        QCOMPARE(h.entries(), 4);
        // The owner clears every item's history; the live list follows.
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        QVERIFY(h.clearAll());
        // The list is not emptied by the call itself but follows the database, hence the wait.
        QVERIFY(until([&] { return h.entries() == 0; }));
        QCOMPARE(h.footer(), QString("Offline mode · 0 records"));
    }

    // The product id is not in the fresh store. Looking it up must still come to an end:
    // resolved() turns true with a neutral title and no item ids, so a screen would not wait
    // forever.
    void scopeOfAProductNotStored()
    {
        OfflineStockHistory h;
        h.setProductId(424242);
        h.start();
        QVERIFY(until([&] { return h.resolved(); }));
        QCOMPARE(h.title(), QString("Stock History"));
        QVERIFY(h.itemIds().isEmpty());
    }

    // Single changes carry two decimals and an ASCII sign, unlike the totals, and zero gets no
    // sign.
    void signedChanges()
    {
        QCOMPARE(OfflineStockHistory::signedChange(2.5), QString("+2.50"));
        QCOMPARE(OfflineStockHistory::signedChange(-3), QString("-3.00"));
        QCOMPARE(OfflineStockHistory::signedChange(0), QString("0.00"));
    }
};

// ---- batches, serial numbers, catalogue -----------------------------------------------------------

class BatchesAndSerialsTest : public QObject
{
    Q_OBJECT
    TestBackend &backend() { return Fixture::get().backend; }
private slots:
    void initTestCase() { QVERIFY(Fixture::get().start()); }
    void init() { Fixture::get().signIn(); }

    // validateBatchInputs() returns a message or nothing, and nothing means the form passes. Dates
    // are compared by day, so an expiry on the manufacturing day is accepted.
    void formRules()
    {
        BatchController c;
        const QDateTime now = QDateTime::currentDateTime();
        c.pickManufacturingDate(now.addDays(-10));
        c.pickExpiryDate(now.addDays(-20)); // before manufacturing: kept out
        QVERIFY(!c.selectedExpiryDate());
        c.pickExpiryDate(now.addDays(-10)); // the same day passes
        QVERIFY(c.selectedExpiryDate());
        QVERIFY(!c.validateBatchInputs());
        // A price that is no figure of 0 or more is refused naming the field ("1e5" was taken as 100000).
        for (const char *price : {"abc", "-1", "1e5"}) {
            c.setPurchasePriceText(QString::fromLatin1(price));
            QVERIFY2(c.validateBatchInputs().value_or(QString()).contains(QLatin1String("Purchase Price")), price);
        }
        // Clears the refused price and the dates, so the next message can come only from the new
        // manufacturing date.
        c.clearBatchForm();
        c.pickManufacturingDate(now.addDays(2));
        QCOMPARE(c.validateBatchInputs().value_or(QString()), QString("Manufacturing date cannot be in the future"));
        c.setInitialQuantityText(QStringLiteral("0"));
        QVERIFY(!c.submitCreate(1, {}));
        // When the first argument is true the variant is dropped even though 5 was given, and the
        // batch goes to the product as a whole.
        QCOMPARE(BatchController::targetVariant(true, 5), std::nullopt);
        QCOMPARE(BatchController::targetVariant(false, 5), std::optional<qint64>(5));
    }

    void filtersAndCreate()
    {
        const QDateTime now = QDateTime::currentDateTime();
        // The four batches fall on different sides of the filters: past its date with stock left,
        // 10 days ahead, 200 days ahead, and one with nothing but an id.
        Batch expired, soon, fresh, empty;
        expired.id = 1, expired.availableQty = 4, expired.expiryDate = now.addDays(-1);
        soon.id = 2, soon.availableQty = 1, soon.expiryDate = now.addDays(10);
        fresh.id = 3, fresh.availableQty = 2, fresh.expiryDate = now.addDays(200);
        empty.id = 4;
        const QList<Batch> all{expired, soon, fresh, empty};
        auto ids = [](const QList<Batch> &list) {
            QList<qint64> out;
            for (const Batch &b : list)
                out << *b.id;
            return out;
        };
        // Available needs both stock and a date not yet passed: batch 1 has 4 left but expired
        // yesterday, and batch 4 has no quantity. Ten days ahead counts as soon, 200 does not, and
        // an expired batch is not "expiring soon".
        QCOMPARE(ids(BatchController::filtered(all, "available")), (QList<qint64>{2, 3}));
        QCOMPARE(ids(BatchController::filtered(all, "expiringSoon")), (QList<qint64>{2}));
        QCOMPARE(ids(BatchController::filtered(all, "expired")), (QList<qint64>{1}));
        QCOMPARE(ids(BatchController::filtered(all, "all")).size(), 4);
        QCOMPARE(BatchController::emptyText("expiringSoon"), QString("No batches expiring soon"));
        // Without a batch number the id is used for the display name.
        QCOMPARE(BatchController::batchView(empty).value("displayName").toString(), QString("Batch #4"));

        // A created batch joins the list; a blank number is left out of the request.
        BatchController c;
        c.setBatchNumberText(QStringLiteral("   "));
        c.setInitialQuantityText(QStringLiteral("2.5"));
        const auto made = await(c.createBatch(1, std::nullopt, 2.5));
        QVERIFY(made);
        QCOMPARE(c.batches().size(), 1);
        const Json body = backend().requests(QStringLiteral("batch/create")).back()["body"];
        // Left out, not sent as an empty string. The price was never filled in and is missing from
        // the body in the same way.
        QVERIFY(!body.contains("batchNumber"));
        QVERIFY(!body.contains("purchasePrice"));
        QCOMPARE(body["initialQuantity"].get<double>(), 2.5);
        QCOMPARE(c.totalAvailableQuantity(), 2.5);
    }

    // A read that fails (a refusal, an answer of the wrong form, an unreadable entry, no JSON at all) keeps the
    // batches shown, of the product and of the expiring list alike, and says so in the session's language.
    void failedReadKeepsTheBatches_data()
    {
        // The refusals take different forms: an HTTP error, a status of 200 whose body says false,
        // an object where a list belongs, a list with one bad entry, and no JSON.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("locale");
        QTest::newRow("500") << 500 << QByteArray(R"({"status":false,"message":"down"})") << QStringLiteral("en_US");
        QTest::newRow("refused, Hindi") << 200 << QByteArray(R"({"status":false,"message":"busy"})") << QStringLiteral("hi_IN");
        QTest::newRow("no list, Bengali") << 200 << QByteArray(R"({"status":true,"data":{"batches":[]}})") << QStringLiteral("bn_IN");
        // The first entry is readable and the second is not. The answer is refused as a whole, so
        // a list of one must not replace the batches shown.
        QTest::newRow("unreadable entry") << 200 << QByteArray(R"({"status":true,"data":[{"id":1},7]})") << QStringLiteral("en_US");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>gateway</html>") << QStringLiteral("en_US");
    }
    void failedReadKeepsTheBatches()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, locale);
        constexpr qint64 kLotion = 352; // the stand-in's batch-tracked lotion
        BatchController c;
        c.pickExpiryDate(QDateTime::currentDateTime().addDays(10));
        QVERIFY(await(c.createBatch(kLotion, std::nullopt, 3)));
        await(c.fetchBatchesByProduct(kLotion));
        await(c.fetchExpiringBatches());
        const auto ids = [](const QList<Batch> &list) {
            QList<qint64> out;
            for (const Batch &b : list)
                out << b.id.value_or(-1);
            return out;
        };
        const QList<qint64> batches = ids(c.batches());
        const QList<qint64> expiring = ids(c.expiringBatches());
        QCOMPARE(batches.size(), 3);
        QCOMPARE(expiring.size(), 1);
        QVERIFY(!c.batchesLoadFailed() && !c.expiringLoadFailed());

        LocalString::instance().setLocale(locale);
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        const QString said = LocalString::instance().tr(QStringLiteral("batches_load_failed"));
        // Makes sure a real text was found. Otherwise the toast checks below could pass by
        // comparing the bare key with itself.
        QVERIFY(said != QStringLiteral("batches_load_failed"));
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        // The change signals are watched as well as the contents: a failed read must not even
        // announce a change, or views would rebuild for nothing.
        QSignalSpy changed(&c, &BatchController::batchesChanged);
        QSignalSpy expiringChanged(&c, &BatchController::expiringBatchesChanged);
        QVERIFY(backend().queueRawAnswer(QStringLiteral("batch/byProduct"), status, answer));
        QVERIFY(backend().queueRawAnswer(QStringLiteral("batch/expiring"), status, answer));
        await(c.fetchBatchesByProduct(kLotion));
        await(c.fetchExpiringBatches());
        QCOMPARE(ids(c.batches()), batches);
        QCOMPARE(ids(c.expiringBatches()), expiring);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(expiringChanged.count(), 0);
        QVERIFY(c.batchesLoadFailed() && c.expiringLoadFailed());
        QVERIFY(!c.isLoading() && !c.isLoadingExpiring());
        // One toast for each of the two failed reads, both with the same text.
        QCOMPARE(toasts.count(), 2);
        QCOMPARE(toasts.at(0).at(0).toString(), said);
        QCOMPARE(toasts.at(1).at(0).toString(), said);

        // Read again, the lists are the server's and the failure is over.
        await(c.fetchBatchesByProduct(kLotion));
        QCOMPARE(ids(c.batches()), batches);
        QVERIFY(!c.batchesLoadFailed());
    }

    // Answers that are lists: none is an empty list, quietly, as is a server without batch tracking; a failed
    // read for another product never shows this product's batches as that one's.
    void batchAnswers()
    {
        // Each step that empties the list is followed by a read that fills it again, so the next
        // emptying is seen to come from its own answer.
        constexpr qint64 kLotion = 352;
        BatchController c;
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        await(c.fetchBatchesByProduct(kLotion));
        QCOMPARE(c.batches().size(), 2);
        QVERIFY(backend().queueAnswer(QStringLiteral("batch/byProduct"), 200,
                                      Json{{"status", true}, {"message", "ok"}, {"data", Json::array()}}));
        await(c.fetchBatchesByProduct(kLotion));
        QVERIFY(c.batches().isEmpty());
        QVERIFY(!c.batchesLoadFailed());
        await(c.fetchBatchesByProduct(kLotion));
        QCOMPARE(c.batches().size(), 2);
        // A 404 on this route is taken as a server without batch tracking. The list is emptied,
        // with no failure flag and no toast.
        QVERIFY(backend().queueAnswer(QStringLiteral("batch/byProduct"), 404, Json{{"status", false}, {"message", "No route"}}));
        await(c.fetchBatchesByProduct(kLotion));
        QVERIFY(c.batches().isEmpty());
        QVERIFY(!c.batchesLoadFailed());
        QCOMPARE(toasts.count(), 0);

        await(c.fetchBatchesByProduct(kLotion));
        QCOMPARE(c.batches().size(), 2);
        QVERIFY(backend().queueAnswer(QStringLiteral("batch/byProduct"), 500, Json{{"status", false}, {"message", "down"}}));
        // Another product is asked for while the lotion's 2 batches are shown. Keeping them, as
        // after a failed read of the same product, would put them under the wrong name, so the
        // list is emptied, flagged and announced.
        await(c.fetchBatchesByProduct(kLotion + 1));
        QVERIFY(c.batches().isEmpty());
        QVERIFY(c.batchesLoadFailed());
        QCOMPARE(toasts.count(), 1);
    }

    // The prefix is the name's first three letters in capitals, or fewer if the name is shorter.
    // An empty name falls back to "SN-".
    void serialScreenRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("short") << "TV" << "TV-";
        QTest::newRow("long") << "Tablet" << "TAB-";
        QTest::newRow("none") << "" << "SN-";
    }
    void serialScreenRules()
    {
        QFETCH(QString, name);
        QTEST(SerialNumberScreen::defaultPrefix(name), "prefix");
        // 1000 is the largest count accepted, and 1001, zero, fractions and negatives give no
        // value. The empty count passed to generate() below is refused at once with false.
        QCOMPARE(SerialNumberScreen::parseCount("1000"), std::optional<int>(1000));
        for (const char *bad : {"1001", "0", "2.5", "-3"})
            QCOMPARE(SerialNumberScreen::parseCount(bad), std::nullopt);
        SerialNumberScreen s;
        QVERIFY(!s.generate("SN-", ""));
    }

    // The price wins over the MRP, and with neither a fixed "₹0.0" is shown. Without "images" a
    // numbered key such as images_3 is used, but images_video is passed over although it has the
    // same beginning.
    void catalogueCards_data()
    {
        QTest::addColumn<QVariantMap>("item");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("image");
        QTest::newRow("price first") << QVariantMap{{"price", 45}, {"mrp", 50}, {"images", "a.png"}} << "₹45.00" << "a.png";
        QTest::newRow("mrp only") << QVariantMap{{"mrp", 50}, {"images_3", "c.png"}, {"images_video", "v.mp4"}}
                                  << "₹50.00" << "c.png";
        QTest::newRow("neither") << QVariantMap{{"images_video", "v.mp4"}} << "₹0.0" << "";
    }
    void catalogueCards()
    {
        QFETCH(QVariantMap, item);
        const QVariantMap v = CatalogSearch::cardView(item);
        QTEST(v.value("price").toString(), "price");
        QTEST(v.value("image").toString(), "image");
        // Each word gets a capital first letter and the rest in lower case, so "GREEN" becomes
        // "Green".
        QCOMPARE(CatalogSearch::cardView({{"product_name", "fresh GREEN tea"}}).value("name").toString(),
                 QString("Fresh Green Tea"));
    }

    void catalogueSearchPagesAndFillsTheForm()
    {
        CatalogSearch c;
        c.search(QString());
        QVERIFY(until([&] { return !c.isCatalogLoading() && !c.catalogProducts().isEmpty(); }));
        const Json query = backend().requests(QStringLiteral("product/searchSuperCatalog")).back()["query"];
        QCOMPARE(text(query["pageSize"]), QString("60"));
        QCOMPARE(text(query["page"]), QString("1"));
        const int first = int(c.catalogProducts().size());
        if (c.catalogTotalPages() > 1) {
            c.loadMore(QString());
            QVERIFY(until([&] { return !c.isCatalogLoadingMore() && c.catalogProducts().size() > first; }));
        }
        // Needed before catalogAddProduct(), which writes into the form of the inventory
        // controller found in the registry.
        modules::inventory::registerControllers();
        InventoryController *inv = Registry::instance().tryFind<InventoryController>();
        QVERIFY(inv);
        const QVariantMap item{{"product_name", "Masala Oats"}, {"price", 45}, {"mrp", 50},
                               {"l2_category_name", "Breakfast"}, {"images", "http://x/o.png"}};
        c.catalogAddProduct(item);
        // The name and category come from product_name and l2_category_name, and the numbers
        // arrive as plain text, "45" and not "45.00". Stock management stays off for a product
        // taken from the catalogue.
        QCOMPARE(inv->productForm().productNameController(), QString("Masala Oats"));
        QCOMPARE(inv->productForm().categoryNameController(), QString("Breakfast"));
        QCOMPARE(inv->productForm().sellingPriceController(), QString("45"));
        QCOMPARE(inv->productForm().mrpController(), QString("50"));
        QVERIFY(!inv->productForm().wantToManageStock());
    }
};

// ---- the shared listing ---------------------------------------------------------------------------

class ListingTest : public QObject
{
    Q_OBJECT
    TestBackend &backend() { return Fixture::get().backend; }
private slots:
    // Set up once for the class and not before each test, so the controller, session and store
    // database carry over from the first test to the second.
    void initTestCase()
    {
        QVERIFY(Fixture::get().start());
        Fixture::get().signIn();
        Fixture::get().freshStore();
        modules::inventory::registerControllers();
    }

    // Page by page through every product of the demo store, then, with the server gone, a name search
    // finds products beyond the first page in the store database.
    void pagesThroughEverythingThenSearchesOffline()
    {
        InventoryController *inv = Registry::instance().tryFind<InventoryController>();
        QVERIFY(inv);
        // The controller's own first load (its start hook) may still be debouncing: a newer request
        // supersedes an older one, so ask again until page 1 is in.
        // A reply to the start hook's requests under an earlier session may also end this session: sign in
        // again then.
        for (int attempt = 0; attempt < 3 && inv->products().size() != InventoryController::kPageSize; ++attempt) {
            if (attempt > 0)
                Fixture::get().signIn();
            // Emptied before asking, so the size checked by the loop cannot come from rows of an
            // earlier load.
            inv->clearProductList();
            await(inv->getProductList(true, 1, 0));
        }
        QCOMPARE(inv->products().size(), InventoryController::kPageSize);
        QVERIFY(inv->listing().totalPages() > 1);
        while (inv->listing().currentPage() < inv->listing().totalPages()) {
            // The wait needs both conditions: more rows than before and no load under way. A page
            // that never arrives ends the test through the timeout in until(), not in an endless
            // loop.
            const int before = int(inv->products().size());
            inv->loadNextPageProduct();
            QVERIFY(until([&] { return !inv->listing().isLoadingMore() && inv->products().size() > before; }));
        }
        const int total = int(inv->products().size());
        QCOMPARE(total, 360);
        QString last;
        // Product 300 lies beyond the first page. Its name is read from the loaded listing, so the
        // search does not depend on how the demo data spells it.
        for (const Product &p : inv->products())
            if (p.id && *p.id == 300)
                last = p.name.value_or(QString());
        QVERIFY(!last.isEmpty());

        ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:9/"));
        // Without this, product 300 would still be in memory and would be found even if the
        // offline search returned nothing.
        inv->clearProductList();
        inv->listing().setSearchQuery(last);
        await(inv->searchProductByName(last));
        // The server is set back before the result is checked, since a failed check leaves the
        // function and the next test needs the server.
        backend().pointClientHere();
        inv->listing().setSearchQuery(QString());
        bool found = false;
        for (const Product &p : inv->products())
            found = found || (p.id && *p.id == 300);
        QVERIFY2(found, qPrintable("not found offline: " + last));
    }

    // A picker pages and searches a listing of its own: the shared listing keeps its search and page.
    void pickerKeepsItsOwnSearchAndPages()
    {
        InventoryController *inv = Registry::instance().tryFind<InventoryController>();
        QVERIFY(inv);
        // Gives the shared listing a search and a page that can be recognised afterwards. The
        // picker must not touch either.
        inv->listing().setSearchQuery(QStringLiteral("shared search"));
        inv->listing().setCurrentPage(2);
        const int page = CatalogListing::kPageSize;
        ProductPicker picker;
        ProductListModel *rows = picker.rows();
        picker.open();
        QVERIFY(until([&] { return !picker.loading() && rows->count() == page; }));
        picker.nextPage();
        QVERIFY(until([&] { return !picker.loadingMore() && rows->count() == 2 * page; }));
        // The last product of the second page is not on the picker's first page, so a search
        // limited to the first page would miss it.
        const Product wanted = picker.listing().products().last();
        QVERIFY(wanted.id && wanted.name);
        picker.search(*wanted.name);
        // The upper bound tells the search result from the two pages still shown. Without it the
        // wait could end before the search had begun.
        QVERIFY(until([&] { return !picker.loading() && rows->count() > 0 && rows->count() < 2 * page; }));
        bool found = false;
        for (const Product &p : picker.listing().products())
            found = found || p.id == wanted.id;
        QVERIFY2(found, qPrintable("not found: " + *wanted.name));
        QCOMPARE(picker.searchText(), *wanted.name);
        QCOMPARE(inv->listing().searchQuery(), QStringLiteral("shared search"));
        QCOMPARE(inv->listing().currentPage(), 2);
        // The controller stays in the registry after this test, so the made-up search is removed
        // from it.
        inv->listing().setSearchQuery(QString());
    }
};

// The classes share this process and its singletons. A new test class has to be named in this list
// to run, and its slots are found through the moc output included below.
KIRAVO_TEST_MAIN(QCoreApplication, ProductCardTest, StockDialogTest, StockHistoryTest, OfflineHistoryTest,
                 BatchesAndSerialsTest, ListingTest)

#include "tst_products.moc"
