// Add-on and billing-configuration records, the add-on controller (loading, writes, the offline queue
// and its push), the picker's stock rules against cart and KOT fixtures, the copies in products, the
// cart settings row and server copy, other charges and the loyalty lookup against the stand-in backend
// and a real store database; and the three menu screens.

#include "addons/AddOnSelection.h"
#include "app/Application.h"
#include "core/KeyedRecordModel.h"
#include "core/TavoConfig.h"
#include "ui/Theme.h"
#include "Await.h"
#include "Screens.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "TextClip.h"
#include "addons/AddOnForms.h"
#include "addons/AddOnPicker.h"
#include "addons/AddOnPropagation.h"
#include "addons/AddOnsController.h"
#include "addons/AddOnsRepo.h"
#include "billing/BillingControllers.h"
#include "billing/BillingRepos.h"
#include "billing/CartSettingModel.h"
#include "billing/DiscountModels.h"
#include "billing/OtherCharge.h"
#include "catalog/AddOn.h"
#include "catalog/AddOnCategory.h"
#include "catalog/InventoryRepo.h"
#include "catalog/Variants.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "core/Toast.h"
#include "db/AppDatabase.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "db/daos/AddonMasterDao.h"
#include "db/daos/GstRatesDao.h"
#include "catalog/LocalProductRepository.h"
#include "catalog/CatalogListing.h"
#include "inventory/InventoryController.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "orders/Kot.h"
#include "shell/HomeController.h"
#include "sync/PullServices.h"
#include "sync/SyncAddOnsApi.h"
#include "ui/Utils.h"
#include "sync/SyncQueueService.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {

// Lets a plain test slot use a coroutine like an ordinary call: the task is moved into await and
// its result handed back, so the statement after run sees the finished work. The overload below
// does the same for tasks that give no result.
template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task), 120000); }
inline void run(QCoro::Task<> task) { kiravo::test::await(std::move(task), 120000); }
Json obj(const char *t) { return json::parse(QByteArray(t)); }
// Gives a JSON string without its quotes and any other value as its JSON text, so a name from the
// server's state can be compared with a plain QString: the string Chutney gives Chutney, the
// number 4 gives 4.
QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }

// Collects the text of each toast shown since the list was last cleared. The connection is made on
// the first call, so a toast sent before that is not in the list; the init slots that clear the
// list also make sure it is connected before a test starts.
QStringList &toasts()
{
    static QStringList list;
    // A static initialiser runs once per process. Connecting on each call instead would append
    // every toast as many times as the function had been called.
    static const bool connected = [] {
        QObject::connect(&ToastBus::instance(), &ToastBus::toastRequested, [](const QString &t) { list << t; });
        return true;
    }();
    Q_UNUSED(connected);
    return list;
}

// Builds an add-on whose stock is counted, with stockQty and currentStockCount set to the same
// figure. The picker tests rely on the fixed name, because the refusal toasts quote it. Limits
// left out stay unset, which the limits test below expects to act as 1 and, without managed stock,
// 999.
AddOn stockAddOn(qint64 id, double stock, std::optional<qint64> minQty = std::nullopt,
                 std::optional<qint64> maxQty = std::nullopt)
{
    AddOn a;
    a.id = id;
    a.name = QStringLiteral("Gift Wrap");
    a.price = 20;
    a.wantToManageStock = true;
    a.stockQty = stock;
    a.currentStockCount = stock;
    a.minQty = minQty;
    a.maxQty = maxQty;
    return a;
}

} // namespace

// ---- records -----------------------------------------------------------------------------------

class AddOnRecordsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The expected messages in this class are English, so the language is fixed before the first
    // test.
    void initTestCase() { LocalString::instance().setLocale(QStringLiteral("en_US")); }

    // Each row reads a small record and compares one field after it has been written out again.
    // The rows fix how tolerant the reader is: digits sent as text are accepted for quantities and
    // prices, while a whole number written as a real is not taken as an integer.
    void parsing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected"); // JSON text of the field after the read, "unset" for none
        QTest::newRow("no quantity keys") << QByteArray("{}") << "selectedQuantity" << "1";
        QTest::newRow("quantity as text") << QByteArray(R"({"quantity":"3"})") << "selectedQuantity" << "3";
        // 2.0 is a JSON real, not an integer, so it counts as unreadable and the quantity takes
        // its default of 1. The minQty row with 3.0 follows the same rule, but that field has no
        // default and stays unset.
        QTest::newRow("selectedQuantity 2.0 falls back") << QByteArray(R"({"selectedQuantity":2.0})") << "selectedQuantity" << "1";
        // The key addonId decides as soon as it is present, even when it holds null: the 5 under
        // id is not used as a fallback.
        QTest::newRow("addonId null wins") << QByteArray(R"({"addonId":null,"id":5})") << "id" << "unset";
        // An id of the wrong type stops the reading of what comes after it without raising, so the
        // price of 10 in the same record is lost. AddOnCategory below handles the same mistake
        // differently: it raises.
        QTest::newRow("id as text fails the rest") << QByteArray(R"({"id":"5","name":"Cheese","price":10})") << "price" << "unset";
        QTest::newRow("price as text") << QByteArray(R"({"id":1,"price":"12.50"})") << "price" << "12.5";
        QTest::newRow("price no number") << QByteArray(R"({"id":1,"price":"abc"})") << "price" << "unset";
        QTest::newRow("include tax TRUE") << QByteArray(R"({"isIncludeTax":"TRUE"})") << "isIncludeTax" << "true";
        QTest::newRow("include tax 2") << QByteArray(R"({"isIncludeTax":2})") << "isIncludeTax" << "false";
        QTest::newRow("active absent") << QByteArray("{}") << "isActive" << "unset";
        QTest::newRow("lower-case category key") << QByteArray(R"({"addonCategoryId":"4"})") << "addOnCategoryId" << "4";
        // A missing stock count becomes the real number 0, written as 0.0, whereas a missing
        // stockQty in the next row stays unset. Code that needs to know whether a stock was ever
        // given has to look at stockQty.
        QTest::newRow("stock count absent") << QByteArray("{}") << "currentStockCount" << "0.0";
        QTest::newRow("stockQty absent") << QByteArray("{}") << "stockQty" << "unset";
        QTest::newRow("minQty 3.0 unread") << QByteArray(R"({"minQty":3.0})") << "minQty" << "unset";
        QTest::newRow("minQty text 7") << QByteArray(R"({"minQty":"7"})") << "minQty" << "7";
    }
    // The field is checked through toJson and not on the struct, so one row covers the reading and
    // the writing. A null in the written record is shown as "unset", which keeps "no value" apart
    // from a real 0 or false.
    void parsing()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const AddOn a = AddOn::fromJson(json::parse(text));
        const Json j = a.toJson();
        const Json v = j[field.toStdString()];
        QCOMPARE(v.is_null() ? QStringLiteral("unset") : json::dumpText(v), expected);
    }

    // The second record is compared with the first one and not with the source text, since the
    // first read may already bring values into another form. What must hold is that writing and
    // reading again changes nothing more.
    void roundTrip()
    {
        Json source = obj(R"({"id":7,"name":"Cheese","price":12.5,"taxRate":18,"isIncludeTax":true})");
        source["wantToManageStock"] = true;
        source["stockQty"] = 4.7;
        source["currentStockCount"] = 3;
        source["minQty"] = 1;
        source["maxQty"] = 4;
        source["variantPrice"] = 40;
        source["additionalPriceCategory"] = "{\"3\":\"15\"}";
        source["selectedQuantity"] = 2;
        const AddOn a = AddOn::fromJson(source);
        const AddOn b = AddOn::fromJson(a.toJson());
        QCOMPARE(b.toJson(), a.toJson());
        // Two ways of writing "no value" that readers of the record depend on: an unset
        // variantPrice leaves its key out altogether, while an unset price is written as null.
        QVERIFY(!AddOn().toJson().contains("variantPrice"));
        QCOMPARE(AddOn().toJson()["price"], Json(nullptr));
    }

    // The category column uses 0 for "no price category", which the test turns into an empty
    // optional. A price found for the category wins; when it is missing or unreadable the add-on's
    // ordinary price applies.
    void prices_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("category");
        QTest::addColumn<double>("expected");
        // The price map is itself JSON held in a text field, hence the doubled escapes. It gives
        // category 3 the text "15", category 5 the number 12.5 and category 6 a text that is no
        // number, which falls back to the price of 10.
        const QByteArray base = "{\"id\":1,\"price\":10,\"additionalPriceCategory\":\"{\\\"3\\\":\\\"15\\\",\\\"5\\\":12.5,\\\"6\\\":\\\"x\\\"}\"}";
        QTest::newRow("no category") << base << 0 << 10.0;
        QTest::newRow("text price") << base << 3 << 15.0;
        QTest::newRow("number price") << base << 5 << 12.5;
        QTest::newRow("unreadable entry") << base << 6 << 10.0;
        QTest::newRow("missing entry") << base << 4 << 10.0;
        // Without a category, variantPrice goes before price: 8 is used although the price is 10.
        QTest::newRow("variant price default") << QByteArray(R"({"price":10,"variantPrice":8})") << 0 << 8.0;
        QTest::newRow("map not JSON") << QByteArray(R"({"price":10,"additionalPriceCategory":"oops"})") << 3 << 10.0;
        QTest::newRow("decoded map") << QByteArray(R"({"price":10,"additionalPriceCategory":{"3":20}})") << 3 << 20.0;
        QTest::newRow("nothing") << QByteArray("{}") << 0 << 0.0;
    }
    void prices()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, category);
        QFETCH(double, expected);
        const AddOn a = AddOn::fromJson(json::parse(text));
        QCOMPARE(a.getPriceForCategory(category == 0 ? std::nullopt : std::optional<qint64>(category)), expected);
    }

    // Tax is added only when isIncludeTax is set and a rate is present: 100 at 18 % shows 118.00,
    // and with the flag off or the rate unset the same 100 shows 100.00.
    void displayPrice()
    {
        AddOn a = AddOn::fromJson(obj(R"({"id":1,"price":35,"taxRate":18,"isIncludeTax":true})"));
        QCOMPARE(a.getDisplayPrice(100), QString("118.00"));
        a.isIncludeTax = false;
        QCOMPARE(a.getDisplayPrice(100), QString("100.00"));
        a.isIncludeTax = true;
        a.taxRate.reset();
        QCOMPARE(a.getDisplayPrice(100), QString("100.00"));
        a.taxRate = 18;
        Variants v;
        // Once the variant carries the add-on, the 100 passed in no longer counts: the variant's
        // own price of 40 is the base, and 40 × 1.18 gives 47.20. In the next case the variant's
        // copy has no price of its own, so 35 × 1.18 gives 41.30.
        v.addons = QList<AddOn>{AddOn::fromJson(obj(R"({"id":1,"variantPrice":40})"))};
        QCOMPARE(a.getDisplayPrice(100, &a, &v), QString("47.20"));
        v.addons = QList<AddOn>{AddOn::fromJson(obj(R"({"id":1})"))};
        QCOMPARE(a.getDisplayPrice(100, &a, &v), QString("41.30")); // starts from the add-on's own price 35
    }

    // The effective limits are whole numbers even when the stock is not. A minimum of 0 is raised
    // to 1, a missing maximum becomes 999, and a managed stock of 4.7 allows 4, because the
    // fraction is cut off and not rounded. Stock that is not managed sets no limit.
    void limits_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("min");
        QTest::addColumn<qint64>("max");
        QTest::newRow("defaults") << QByteArray("{}") << qint64(1) << qint64(999);
        QTest::newRow("min 0") << QByteArray(R"({"minQty":0})") << qint64(1) << qint64(999);
        QTest::newRow("min 3") << QByteArray(R"({"minQty":3,"maxQty":6})") << qint64(3) << qint64(6);
        QTest::newRow("stock 4.7") << QByteArray(R"({"wantToManageStock":true,"stockQty":4.7})") << qint64(1) << qint64(4);
        QTest::newRow("stock not managed") << QByteArray(R"({"stockQty":4.7})") << qint64(1) << qint64(999);
    }
    void limits()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, min);
        QFETCH(qint64, max);
        const AddOn a = AddOn::fromJson(json::parse(text));
        QCOMPARE(a.effectiveMinQty(), min);
        QCOMPARE(a.effectiveMaxQty(), max);
    }

    // Categories are read strictly: an id or order sent as text, or a name sent as a number,
    // raises JsonTypeError. The active flag is the lenient part, where only a real true is shown
    // to count as active; the number 1 reads as false and a missing key stays null.
    void category_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("raises");
        QTest::addColumn<QString>("active");
        QTest::newRow("id as text") << QByteArray(R"({"id":"2"})") << true << "";
        QTest::newRow("order as text") << QByteArray(R"({"id":2,"displayOrder":"1"})") << true << "";
        QTest::newRow("name as number") << QByteArray(R"({"id":2,"name":5})") << true << "";
        QTest::newRow("active text False") << QByteArray(R"({"id":2,"isActive":"False"})") << false << "false";
        QTest::newRow("active 1") << QByteArray(R"({"id":2,"isActive":1})") << false << "false";
        QTest::newRow("active true") << QByteArray(R"({"id":2,"isActive":true})") << false << "true";
        QTest::newRow("active absent") << QByteArray(R"({"id":2})") << false << "null";
    }
    // A row that should raise fails at the check right after fromJson if no exception came, and a
    // row that should not raise fails in the catch. An exception of another type is not caught
    // here and fails the test as well.
    void category()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, raises);
        QFETCH(QString, active);
        try {
            const AddOnCategory c = AddOnCategory::fromJson(json::parse(text));
            QVERIFY(!raises);
            QCOMPARE(json::dumpText(c.toJson()["isActive"]), active);
        } catch (const JsonTypeError &) {
            QVERIFY(raises);
        }
    }

    // The management screen's filter and form checks.
    void listFilter_data()
    {
        // A category of 0 shows everything and -1 stands for the add-ons outside any category. The
        // query is matched against the name without regard to case, and also against the price and
        // the HSN code.
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("category");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("all") << "" << 0 << QStringList{"Cheese", "Wrap", "Sauce"};
        // Both ways of having no category belong to "others": Wrap carries the category id 0 and
        // Sauce has no such key at all.
        QTest::newRow("others") << "" << -1 << QStringList{"Wrap", "Sauce"};
        QTest::newRow("one category") << "" << 4 << QStringList{"Cheese"};
        QTest::newRow("price text") << "25" << 0 << QStringList{"Cheese"};
        QTest::newRow("hsn fragment") << "210" << 0 << QStringList{"Sauce"};
        QTest::newRow("name any case") << "WRAP" << 0 << QStringList{"Wrap"};
        QTest::newRow("no match") << "zzz" << 0 << QStringList{};
    }
    void listFilter()
    {
        QFETCH(QString, query);
        QFETCH(int, category);
        QFETCH(QStringList, names);
        const QList<AddOn> all{AddOn::fromJson(obj(R"({"id":1,"name":"Cheese","price":25,"addOnCategoryId":4})")),
                               AddOn::fromJson(obj(R"({"id":2,"name":"Wrap","price":10,"addOnCategoryId":0})")),
                               AddOn::fromJson(obj(R"({"id":3,"name":"Sauce","price":5,"hsnCode":"2106"})"))};
        QStringList got;
        // The names are gathered in the order the filter returns them, so the comparison also
        // fixes that the filter keeps the order of the list it was given.
        for (const AddOn &a : addonforms::filter(all, query, category))
            got << *a.name;
        QCOMPARE(got, names);
    }

    // Each row names one field and the message expected under it; an empty message means the field
    // passed. The form's values are texts as typed, so the checks have to judge the writing of a
    // number as well as its size.
    void formChecks_data()
    {
        QTest::addColumn<QVariantMap>("form");
        QTest::addColumn<bool>("isEdit");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        const QVariantMap ok{{"name", "Cheese"}, {"price", "10"}};
        // Starts from a form that passes and changes a single field, so a row's message can only
        // come from the field it changes. The rows that need two changes build their own map from
        // this one.
        auto with = [&](const char *k, const QVariant &v) { QVariantMap m = ok; m.insert(k, v); return m; };
        QTest::newRow("fine") << ok << false << "name" << "";
        // The spaces around the letter do not count: the text is three characters long, but its
        // trimmed length of 1 is below the minimum of 2.
        QTest::newRow("short name") << with("name", " C ") << false << "name" << "Add-On name must be at least 2 characters";
        QTest::newRow("negative price") << with("price", "-1") << false << "price" << "Price cannot be below 0";
        // Read as 100000 and 16 before: no price as typed.
        QTest::newRow("price with an exponent") << with("price", "1e5") << false << "price"
                                                << "Price: not a number; type digits, with one decimal point";
        QTest::newRow("hexadecimal price") << with("price", "0x10") << false << "price"
                                           << "Price: not a number; type digits, with one decimal point";
        QTest::newRow("hsn letters") << with("hsnCode", "21a6") << false << "hsnCode" << "HSN Code must contain only digits";
        QTest::newRow("hsn short") << with("hsnCode", "21") << false << "hsnCode" << "HSN Code must be between 4 and 8 digits";
        QTest::newRow("tax over 100") << with("taxRate", "101") << false << "taxRate" << "Tax rate cannot exceed 100%";
        QVariantMap minMax = with("minQty", "3");
        minMax.insert("maxQty", "2");
        QTest::newRow("max below min") << minMax << false << "maxQty" << "Max quantity must be >= min quantity";
        // With managed stock an add needs a starting figure, so an empty one is refused. In an
        // edit the same field holds a change to the stock, and empty means no change. The map is
        // filled further between the rows; each row keeps the copy it was given.
        QVariantMap stock = with("wantToManageStock", true);
        QTest::newRow("stock required on add") << stock << false << "stockQty" << "Stock quantity is required";
        QTest::newRow("empty change passes on edit") << stock << true << "stockQty" << "";
        stock.insert("stockQty", "5");
        stock.insert("lowStockAlertQty", "8");
        QTest::newRow("alert above stock") << stock << false << "lowStockAlertQty" << "Low stock alert cannot exceed stock quantity";
        // The alert of 8 is above the 5 typed for a new add-on and is refused. In an edit the 5
        // comes on top of the 4 in stock, so the alert is compared with 9 and passes.
        stock.insert("currentStock", 4);
        QTest::newRow("edit counts stock on hand") << stock << true << "lowStockAlertQty" << "";
    }
    void formChecks()
    {
        QFETCH(QVariantMap, form);
        QFETCH(bool, isEdit);
        QFETCH(QString, field);
        QFETCH(QString, message);
        QCOMPARE(addonforms::validate(form, isEdit, {}).value(field).toString(), message);
    }

    // The form's messages are in the language in force.
    void formMessagesInHindi()
    {
        // The locale belongs to one shared LocalString, so switching it affects every text asked
        // for until it is switched back.
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        const QVariantMap errors = addonforms::validate({{"name", ""}, {"price", "-1"}}, false,
                                                        {QVariantMap{{"name", "Zomato"}}});
        // The error key pc_0 is built from the position in the list of typed prices, while the
        // name in the message comes from the category at the same position. Both lists therefore
        // have to be in the same order.
        const QVariantMap withCategory = addonforms::validate({{"name", "Chai"}, {"price", "1"},
                                                               {"priceCategoryPrices", QVariantList{"x"}}}, false,
                                                              {QVariantMap{{"name", "Zomato"}}});
        // Switched back before the first comparison: a failing QCOMPARE returns from the test at
        // once, and the tests after it would then compare Hindi texts with English ones.
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        QCOMPARE(errors.value("name").toString(), QString::fromUtf8("ऐड-ऑन का नाम ज़रूरी है"));
        QCOMPARE(errors.value("price").toString(), QString::fromUtf8("कीमत 0 से कम नहीं हो सकता"));
        QCOMPARE(withCategory.value("pc_0").toString(), QString::fromUtf8("Zomato के लिए मूल्य सही नहीं है"));
    }

    // Prices typed per category include the tax when the add-on does, but are stored without it.
    // At 18 % the typed 118 is sent as 118 / 1.18 = 100, and loading turns 100 back into 118 and
    // 12.5 into 14.75. An empty price is left out of the map, not sent as 0.
    void priceCategoryPrices()
    {
        const QVariantList cats{QVariantMap{{"id", 3}, {"name", "Swiggy"}}, QVariantMap{{"id", 7}, {"name", "Zomato"}}};
        const Json sent = addonforms::preparePriceCategories({"118", ""}, cats, true, 18);
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(sent["3"].get<double>(), 100.0);
        const AddOn a = AddOn::fromJson(obj(R"({"taxRate":18,"isIncludeTax":true,"additionalPriceCategory":{"3":100,"7":"12.5"}})"));
        QCOMPARE(addonforms::loadPriceCategories(a, cats), (QVariantList{"118", "14.75"}));
        // The flag tells stock coming in (true) from stock going out (false), and the result is
        // the signed text the edit sends. An empty field gives a zero change, which for stock
        // going out reads "-0.0".
        QCOMPARE(addonforms::stockChange("5", false), QString("-5.0"));
        QCOMPARE(addonforms::stockChange("", false), QString("-0.0"));
        QCOMPARE(addonforms::stockChange("5", true), QString("5.0"));
    }

    // Products hold copies of their add-ons, so a changed add-on has to be written into each copy.
    // The test covers the product's own list, one variant that carries the add-on, one that does
    // not, and a second product that must be left out of the result.
    void copiesInProducts()
    {
        Product p;
        p.id = 1;
        p.addons = QList<AddOn>{AddOn::fromJson(obj(R"({"id":9,"name":"Old","selectedQuantity":2})")),
                                AddOn::fromJson(obj(R"({"id":9,"name":"Old twice"})"))};
        Variants v1, v2;
        v1.name = QStringLiteral("Small");
        v1.addons = QList<AddOn>{AddOn::fromJson(obj(R"({"id":9,"name":"Old","variantPrice":40})"))};
        v2.name = QStringLiteral("Large");
        p.variants = QList<Variants>{v1, v2};
        Product other;
        other.id = 2;
        QList<Product> products{p, other};
        const auto affected = addonpropagation::findAffected(products, 9);
        QCOMPARE(affected.size(), 1);
        QVERIFY(affected[0].hasDirectAddon);
        QCOMPARE(affected[0].affectedVariants.size(), 1);
        const AddOn updated = AddOn::fromJson(obj(R"({"id":9,"name":"New","price":12})"));
        // rewrite changes the list it is given and returns the changed products. A copy takes the
        // new name and price but keeps what belongs to its place: the selected quantity of 2 and
        // the variant's price of 40.
        QCOMPARE(addonpropagation::rewrite(products, updated).size(), 1);
        QCOMPARE(*(*products[0].addons)[0].name, QString("New"));
        QCOMPARE((*products[0].addons)[0].selectedQuantity, qint64(2));
        QCOMPARE(*(*products[0].addons)[1].name, QString("Old twice")); // only the first entry
        QCOMPARE(*(*(*products[0].variants)[0].addons)[0].variantPrice, 40.0);
        QCOMPARE(*(*(*products[0].variants)[0].addons)[0].price, 12.0);
    }
};

// Checks the billing records as plain values: how strictly each one is read, which defaults it
// takes and which keys a request body carries. No server and no store database is involved, so a
// failure here points at the record and not at a controller.
class BillingRecordsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A layout gives each section a position, and the order is made by sorting on it. Sections
    // without a position are left out, and having no layout at all gives the full default list.
    void layoutOrder_data()
    {
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("none") << QByteArray("null") << cartsettings::sectionKeys();
        QTest::newRow("two sections") << QByteArray(R"({"customer":2,"items":1})") << QStringList{"items", "customer"};
        // Both share position 3 and remark comes first in the text, yet staff is listed first: a
        // tie is settled by the record's own order of fields, not by the order of the JSON keys.
        QTest::newRow("tie keeps field order") << QByteArray(R"({"remark":3,"staff":3,"items":1})")
                                               << QStringList{"items", "staff", "remark"};
    }
    // The order is also turned into positions and back again. That second check would catch a
    // mistake that shifts or swaps positions on the way out, even where the first reading is
    // right.
    void layoutOrder()
    {
        QFETCH(QByteArray, layout);
        QFETCH(QStringList, order);
        const Json j = json::parse(layout);
        const std::optional<OrderPageLayout> l =
            j.is_null() ? std::nullopt : std::optional<OrderPageLayout>(OrderPageLayout::fromJson(j));
        QCOMPARE(OrderPageLayout::toLayoutOrderList(l), order);
        // And back: positions by index.
        QCOMPARE(OrderPageLayout::toLayoutOrderList(OrderPageLayout::fromLayoutOrderList(order)), order);
    }

    // Positions start at 1 and follow the index in the list. "items" stands at index 0 and again
    // at index 3, and the later one wins with position 4. The unknown "bogus" is dropped but still
    // takes up place 3, so customer keeps 2. A section that is not named stays null.
    void layoutFromOrder()
    {
        const Json j = OrderPageLayout::fromLayoutOrderList({"items", "customer", "bogus", "items"}).toJson();
        QCOMPARE(j["items"], Json(4));
        QCOMPARE(j["customer"], Json(2));
        QVERIFY(j["staff"].is_null());
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, OrderPageLayout::fromJson(obj(R"({"items":1.0})")));
    }

    // The settings are read strictly: a switch must be a real boolean and each customer type a
    // text, and one wrong value raises for the whole record. A null is no mistake; it counts as a
    // value not given.
    void settingsRead_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("raises");
        QTest::newRow("switch as 1") << QByteArray(R"({"hideAddOns":1})") << true;
        QTest::newRow("type not text") << QByteArray(R"({"customerTypes":["PICKUP",2]})") << true;
        QTest::newRow("list as object") << QByteArray(R"({"customerTypes":{}})") << true;
        QTest::newRow("nulls") << QByteArray(R"({"hideAddOns":null,"defaultTaxRate":null,"orderPageLayout":null})") << false;
        // A charge may name its sum "value" instead of "amount". The test checks that the 20
        // arrives in the amount field.
        QTest::newRow("charge by value") << QByteArray(R"({"otherCharges":{"chargesList":[{"value":20}]}})") << false;
    }
    void settingsRead()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, raises);
        try {
            const CartSettingModel m = CartSettingModel::fromJson(json::parse(text));
            QVERIFY(!raises);
            // None of the rows that pass carry a layout, so a null or missing orderPageLayout has
            // to stay empty and not turn into a layout with default positions.
            QVERIFY(!m.orderPageLayout);
            if (!m.otherCharges.chargesList.isEmpty())
                QCOMPARE(m.otherCharges.chargesList[0].amount, 20.0);
        } catch (const JsonTypeError &) {
            QVERIFY(raises);
        }
    }

    // Two bodies for the same address. The full one carries seven keys, and hideAddOns is not
    // among them although it is switched on in the record. The managed one is cut down to the two
    // keys that the settings screen owns.
    void putBodies()
    {
        CartSettingModel m;
        m.hideAddOns = true;
        m.customerTypes = {"RETAIL"};
        m.orderPageLayout = OrderPageLayout::fromLayoutOrderList({"items", "customer"});
        const Json full = CartSettingRepo::toPutBody(m);
        QStringList keys;
        for (auto it = full.begin(); it != full.end(); ++it)
            keys << QString::fromStdString(it.key());
        QCOMPARE(keys, (QStringList{"showDiscount", "enableGST", "showItemImage", "customerTypes", "defaultCustomerType",
                                    "customerTypeDynamic", "orderPageLayout"}));
        // The settings screen's save keeps the server's display options.
        const Json managed = CartSettingRepo::managedPutBody(m);
        QCOMPARE(managed.size(), size_t(2));
        QCOMPARE(managed["orderPageLayout"]["items"], Json(1));
        QVERIFY(managed["orderPageLayout"]["staff"].is_null());
        // Settings without a layout still send one: the default order is turned into positions,
        // and dateTimeChange comes tenth in it.
        QCOMPARE(CartSettingRepo::toPutBody(CartSettingModel())["orderPageLayout"]["dateTimeChange"], Json(10));
    }

    // A rate above 0 makes a charge taxable when nothing else is said, and the rate may come under
    // the key gst. An explicit isTaxable of false wins over the rate, which is kept in the record
    // all the same.
    void charges_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("raises");
        QTest::addColumn<double>("taxRate");
        QTest::addColumn<bool>("taxable");
        QTest::newRow("gst key") << QByteArray(R"({"name":"A","value":5,"gst":5})") << false << 5.0 << true;
        QTest::newRow("no tax") << QByteArray(R"({"name":"A","value":5})") << false << 0.0 << false;
        QTest::newRow("rate but not taxable") << QByteArray(R"({"name":"A","value":5,"taxRate":12,"isTaxable":false})") << false << 12.0 << false;
        QTest::newRow("value as text") << QByteArray(R"({"name":"A","value":"5"})") << true << 0.0 << false;
        QTest::newRow("no name") << QByteArray(R"({"value":5})") << true << 0.0 << false;
    }
    // For the rows that read well, the defaults are checked too: a fixed sum, enabled and not
    // applied by itself. The request body carries taxRate only for a taxable charge, so the kept
    // 12 of an untaxed one is not sent.
    void charges()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, raises);
        QFETCH(double, taxRate);
        QFETCH(bool, taxable);
        try {
            const OtherCharge c = OtherCharge::fromJson(json::parse(text));
            QVERIFY(!raises);
            QCOMPARE(c.taxRate, taxRate);
            QCOMPARE(c.isTaxable, taxable);
            QCOMPARE(c.type, QString("fixed"));
            QVERIFY(c.enabled && !c.autoApply);
            QCOMPARE(c.toRequestBody().contains("taxRate"), taxable);
        } catch (const JsonTypeError &) {
            QVERIFY(raises);
        }
    }

    // Types are compared without regard to case, so "dine_in" fits DINE_IN. With the restriction
    // on but no types listed, the charge fits every type; an empty list does not mean "none".
    void chargeFitsCustomerType()
    {
        OtherCharge c = OtherCharge::fromJson(obj(R"({"name":"S","value":5,"applyAccordingToCustomerType":true,"customerTypes":["dine_in"]})"));
        QVERIFY(c.fitsCustomerType("DINE_IN"));
        QVERIFY(!c.fitsCustomerType("PICKUP"));
        c.customerTypes.clear();
        QVERIFY(c.fitsCustomerType("PICKUP"));
    }

    // The value is shown as a real number with its decimal, so a text of "10" reads 10.0. Only the
    // type PERCENT gets the percent sign here; FLAT and a missing type show the rupee sign.
    void loyalty_data()
    {
        QTest::addColumn<QByteArray>("scheme");
        QTest::addColumn<QString>("shown");
        QTest::newRow("percent from text") << QByteArray(R"({"discountValue":"10","discountType":"PERCENT"})") << "10.0%";
        QTest::newRow("flat") << QByteArray(R"({"discountValue":50,"discountType":"FLAT"})") << "₹50.0";
        QTest::newRow("no type") << QByteArray(R"({"discountValue":7.5})") << "₹7.5";
    }
    void loyalty()
    {
        QFETCH(QByteArray, scheme);
        QFETCH(QString, shown);
        QCOMPARE(DiscountData::fromJson(json::parse(scheme)).discountValueText(), shown);
    }

    // The calculated discount may come as text, and one that cannot be read counts as 0, so the
    // lookup still gives a result. The shape of the reply is held more strictly: without the
    // nextTimeDiscount list and the discount it raises.
    void loyaltyLookup()
    {
        GetDiscount g = GetDiscount::fromJson(obj(R"({"status":true,"message":"ok","data":[],"nextTimeDiscount":[{"id":1}],"calculatedDiscount":"12.5"})"));
        QCOMPARE(g.calculatedDiscount, 12.5);
        g = GetDiscount::fromJson(obj(R"({"status":true,"message":"ok","data":[],"nextTimeDiscount":[],"calculatedDiscount":"x"})"));
        QCOMPARE(g.calculatedDiscount, 0.0);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, GetDiscount::fromJson(obj(R"({"status":true,"message":"ok","data":[]})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, DiscountData::fromJson(obj(R"({"name":5})")));
    }
};

// ---- the picker's rules against cart and KOT fixtures --------------------------------------------

class AddOnPickerTest : public QObject
{
    Q_OBJECT
    StockCheckCart cart;

    // Builds a picker the way the cart or the product editor would. The cart is handed over as a
    // function that copies the test's member at each call, so a test may fill the cart after the
    // picker is made and the picker still sees it.
    std::unique_ptr<AddOnPicker> picker(bool cartMode, bool edit = false)
    {
        auto p = std::make_unique<AddOnPicker>();
        p->setIsCart(cartMode);
        p->setIsCartEdit(edit);
        p->cartState = [this] { return cart; };
        // Offered add-ons keep the picker from loading the store's list.
        p->productAddons = QList<AddOn>{stockAddOn(999, 1)};
        return p;
    }

private Q_SLOTS:
    void initTestCase() { LocalString::instance().setLocale(QStringLiteral("en_US")); }

    // Runs before every test and every data row. The registry, the toast list and the add-on
    // selection are shared by the whole process, so a selection left by one test would otherwise
    // be taken up by the next picker that opens.
    void init()
    {
        cart = StockCheckCart();
        toasts().clear();
        if (!Registry::instance().isRegistered<InventoryController>())
            Registry::instance().put(std::make_unique<InventoryController>(), true);
        AddOnsController::ensureRegistered();
        AddOnSelection::find()->setAddOns({});
    }

    // What can still be sold is the stock less what the cart's lines and the pending KOTs already
    // use. That remainder is checked twice: it must be above 0 and it must cover the add-on's
    // minimum quantity.
    void selection_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<int>("minQty");
        QTest::addColumn<int>("cartUse");   // quantity × per-unit add-ons already in product lines
        QTest::addColumn<int>("kotUse");    // in a pending KOT
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("toast");
        QTest::newRow("plenty") << 10.0 << 1 << 0 << 0 << true << "";
        QTest::newRow("starts at the minimum") << 10.0 << 3 << 0 << 0 << true << "";
        // 10 in stock less 6 in the cart and 4 in a KOT leaves 0, which gives the plain
        // out-of-stock message. In the next row 10 less 8 leaves 2, which is something but below
        // the minimum of 3, so the message names both figures.
        QTest::newRow("taken by cart and KOT") << 10.0 << 1 << 6 << 4 << false << "Gift Wrap is out of stock";
        QTest::newRow("below minimum") << 10.0 << 3 << 8 << 0 << false
                                       << "Cannot select. Stock (2.0) is less than required minimum quantity (3) for Gift Wrap.";
        // The remainder is compared and shown with its fraction: 2.5 is neither rounded up to meet
        // the minimum of 3 nor cut to 2 in the message.
        QTest::newRow("fraction below minimum") << 2.5 << 3 << 0 << 0 << false
                                                << "Cannot select. Stock (2.5) is less than required minimum quantity (3) for Gift Wrap.";
    }
    void selection()
    {
        QFETCH(double, stock);
        QFETCH(int, minQty);
        QFETCH(int, cartUse);
        QFETCH(int, kotUse);
        QFETCH(bool, selected);
        QFETCH(QString, toast);
        const AddOn a = stockAddOn(2, stock, minQty);
        if (cartUse > 0) {
            // The use of an add-on is the line's quantity times the add-ons per unit. With one per
            // unit, a line quantity of 6 takes 6 from the stock.
            cart.cartProductItem = {{"p1", cartUse}};
            cart.cartProductAddons = {{"p1", {a.copyWithQuantity(1)}}};
        }
        if (kotUse > 0) {
            KotItem item;
            // A KOT item carries its quantity as text, unlike the cart line above, so the stock
            // rule has to read the number out of it.
            item.quantity = QString::number(kotUse);
            item.addOns = {a.copyWithQuantity(1)};
            KOT kot;
            kot.kotItems = QList<KotItem>{item};
            cart.kotItems = QList<KOT>{kot};
        }
        auto p = picker(true);
        p->open();
        QCOMPARE(p->handleSelectionToggle(true, a), selected);
        QCOMPARE(p->selectedAddOnIds().contains(2), selected);
        if (selected) {
            // A new selection starts at the minimum and not at 1: the row with a minimum of 3 ends
            // with 3 selected in a single step.
            QCOMPARE(p->selectedAddOns()[0].selectedQuantity, qint64(std::max(1, minQty)));
            // The selection reaches the inventory controller's list.
            QCOMPARE(AddOnSelection::find()->ids(), QVariantList{2});
        }
        // The toast is checked for the accepted rows as well: there the list has to be empty, so a
        // selection that works but still warns would fail.
        QCOMPARE(toasts().isEmpty() ? QString() : toasts().last(), toast);
    }

    // The offered cards follow the category filter in place: a hidden card is a removed row, shown again an
    // inserted row, and the cards both filters show stay as they are (the grid keeps their delegates).
    void shownCardsFollowTheFilterInPlace()
    {
        // Wrap and Tag share category 7, and Bow between them has category 8. Filtering on 7
        // therefore has to take out a row from the middle, which tells an edit in place from a
        // list that is filled anew.
        AddOn wrap = stockAddOn(1, 5);
        wrap.addOnCategoryId = 7;
        AddOn bow = stockAddOn(2, 5);
        bow.name = QStringLiteral("Bow");
        bow.addOnCategoryId = 8;
        AddOn tag = stockAddOn(3, 5);
        tag.name = QStringLiteral("Tag");
        tag.addOnCategoryId = 7;
        auto p = picker(true);
        p->productAddons = QList<AddOn>{wrap, bow, tag};
        p->open();
        KeyedRecordModel *cards = p->shownRows();
        QCOMPARE(cards->rowCount(), 3);
        QCOMPARE(cards->get(1).value("name").toString(), QString("Bow"));
        // The spies are set up after open, so the signals from the first filling are not counted.
        // From here on, one removal and one insertion are the only changes allowed.
        QSignalSpy reset(cards, &QAbstractItemModel::modelReset);
        QSignalSpy removed(cards, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(cards, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(cards, &QAbstractItemModel::dataChanged);
        p->setSelectedCategoryFilter(7);
        QCOMPARE(cards->rowCount(), 2);
        QCOMPARE(cards->get(1).value("id").toLongLong(), 3);
        QCOMPARE(removed.count(), 1);
        // The second argument of rowsRemoved is the first row taken out. Row 1 is Bow, and Tag
        // moves up into its place. When the filter is lifted, Bow has to come back at row 1 and
        // not at the end.
        QCOMPARE(removed.first().at(1).toInt(), 1);
        p->setSelectedCategoryFilter(0);
        QCOMPARE(cards->rowCount(), 3);
        QCOMPARE(cards->get(1).value("name").toString(), QString("Bow"));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(reset.count(), 0);
        // After the single steps the model must still equal the list worked out from the filter,
        // so rows changed in place cannot drift away from it.
        QCOMPARE(cards->records(), p->shownAddOnsVariant());
    }

    // The stock is 0 and the cart already uses 50, which would refuse a counted add-on at once.
    // With stock not managed neither figure is looked at.
    void notManagedIsAlwaysAllowed()
    {
        AddOn a = stockAddOn(2, 0);
        a.wantToManageStock = false;
        cart.cartProductItem = {{"p1", 50}};
        cart.cartProductAddons = {{"p1", {a}}};
        auto p = picker(true);
        QVERIFY(p->handleSelectionToggle(true, a));
    }

    // Editing a line of quantity 2 that carries 1 per unit, with stock 10 and nothing else in the cart:
    // the line's own use is left out, so each unit may take up to 5.
    void editedLineLimitsPerUnit()
    {
        // The maximum of 9 is set well above what the stock allows, so the limit found in this
        // test can only come from the stock.
        const AddOn a = stockAddOn(2, 10, std::nullopt, 9);
        cart.cartProductItem = {{"p1", 2}};
        cart.cartProductAddons = {{"p1", {a.copyWithQuantity(1)}}};
        // The selection handed over is the same add-on with the same quantity that line p1
        // carries. The context checked below is that line's: a product quantity of 2.
        AddOnSelection::find()->setAddOns({json::toVariant(a.copyWithQuantity(1).toJson())});
        auto p = picker(true, true);
        p->productAddons = QList<AddOn>{a};
        p->open();
        const auto ctx = p->currentItemContext();
        QVERIFY(ctx);
        QCOMPARE(ctx->productQty, 2.0);
        // 10 in stock shared by 2 units gives 5 per unit. Counting the line's own use of 2 against
        // it would leave 8, and so only 4.
        QCOMPARE(p->lockedMaxQuantities().value(2), qint64(5));
        // The line opens with 1 per unit, so four raises reach 5. The next one is refused although
        // the add-on's own maximum is 9, and the selection stays at 5.
        for (int i = 0; i < 4; ++i)
            QVERIFY(p->increaseQuantity(a));
        QCOMPARE(p->addonQuantities().value(2), qint64(5));
        QVERIFY(!p->increaseQuantity(a));
        QCOMPARE(toasts().last(), QString("Only 5 allowed for Gift Wrap"));
        QCOMPARE(p->selectedAddOns()[0].selectedQuantity, qint64(5));
    }

    // An add-on chosen after opening is checked against the line's quantity at each raise.
    void laterSelectionRaisesWithinLineQuantity()
    {
        // The other add-on is there to mark the edited line, whose quantity is 3. The add-on under
        // test is not part of that line when the picker opens, so no limit has been worked out for
        // it beforehand.
        const AddOn a = stockAddOn(3, 6, std::nullopt, 9);
        const AddOn other = stockAddOn(4, 100);
        cart.cartProductItem = {{"p1", 3}};
        cart.cartProductAddons = {{"p1", {other.copyWithQuantity(1)}}};
        AddOnSelection::find()->setAddOns({json::toVariant(other.copyWithQuantity(1).toJson())});
        auto p = picker(true, true);
        p->productAddons = QList<AddOn>{other, a};
        p->open();
        QVERIFY(p->handleSelectionToggle(true, a));
        QVERIFY(p->increaseQuantity(a)); // 2 per unit × 3 units = 6
        QVERIFY(!p->increaseQuantity(a));
        QCOMPARE(toasts().last(), QString("Only 2 allowed for Gift Wrap"));
    }

    // Stock is not managed here, so only the add-on's own limits of 2 and 3 are at work. The
    // selection starts at 2, which is why the first decrease is refused and one increase already
    // reaches the top.
    void quantityBounds()
    {
        AddOn a = stockAddOn(5, 0, 2, 3);
        a.wantToManageStock = false;
        auto p = picker(true);
        QVERIFY(p->handleSelectionToggle(true, a));
        QVERIFY(!p->decreaseQuantity(a));
        QCOMPARE(toasts().last(), QString("Minimum quantity (2) reached"));
        QVERIFY(p->increaseQuantity(a));
        QVERIFY(!p->increaseQuantity(a));
        QCOMPARE(toasts().last(), QString("Maximum quantity (3) reached"));
    }

    // The same add-on is selected twice with different quantities. Deselecting compares by id and
    // drops both entries from the selection, while the separate list of ids loses one entry per
    // call and keeps the other.
    void deselectRemovesEveryCopy()
    {
        AddOn a = stockAddOn(6, 10);
        auto p = picker(true);
        p->setSelection({a, a.copyWithQuantity(2)});
        QCOMPARE(p->selectedAddOnIds(), (QList<qint64>{6, 6}));
        QVERIFY(p->handleSelectionToggle(false, a));
        QVERIFY(p->selectedAddOns().isEmpty());
        QCOMPARE(p->selectedAddOnIds(), QList<qint64>{6});
    }

    // The same flag leads to different places. In the product editor a choice made for a variant
    // goes into the id list at that variant's index, and the ordinary selection stays empty. In
    // cart mode the variant lists are left alone and the choice joins the ordinary selection.
    void variantSelectionInEditorAndCart()
    {
        AddOn a = stockAddOn(7, 10);
        auto editor = picker(false);
        editor->setIsAdd(true);
        editor->variantFlag = true;
        editor->variantIndex = 1;
        QVERIFY(editor->handleSelectionToggle(true, a));
        // The choice is for index 1 while no list exists yet, so the lists grow to two and index 0
        // gets an entry of its own. Without that growth the index would point past the end.
        QCOMPARE(editor->variantAddOnIds().size(), 2);
        QCOMPARE(editor->variantAddOnIds()[1], QList<qint64>{7});
        QVERIFY(editor->selectedAddOns().isEmpty());
        auto billing = picker(true);
        billing->variantFlag = true;
        QVERIFY(billing->handleSelectionToggle(true, a));
        QCOMPARE(billing->selectedAddOnIds(), QList<qint64>{7});
        QVERIFY(billing->variantAddOns().isEmpty());
    }

    // The chip follows the current count and not stockQty: a count of 0 reads as out of stock even
    // when stockQty says 5. An add-on without managed stock gets no chip and is never out of
    // stock, even with a stockQty of 0.
    void stockChip_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<bool>("outOfStock");
        QTest::newRow("not managed") << QByteArray(R"({"stockQty":0})") << "" << false;
        QTest::newRow("count 3") << QByteArray(R"({"wantToManageStock":true,"stockQty":3,"currentStockCount":3})") << "3.0" << false;
        QTest::newRow("count 0 stock 5") << QByteArray(R"({"wantToManageStock":true,"stockQty":5,"currentStockCount":0})") << "Out of Stock" << true;
        QTest::newRow("no stock") << QByteArray(R"({"wantToManageStock":true})") << "Out of Stock" << true;
    }
    void stockChip()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, chip);
        QFETCH(bool, outOfStock);
        const AddOn a = AddOn::fromJson(json::parse(text));
        QCOMPARE(AddOnPicker::stockStatusText(a), chip);
        QCOMPARE(a.isOutOfStock(), outOfStock);
    }
};

// ---- against the stand-in backend and a store database --------------------------------------------

class AddOnBackendTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    // Holds the store databases of this class. init empties its "db" folder before each test, and
    // QTemporaryDir removes the rest when the class is done.
    QTemporaryDir dir;
    // Shared with the registry, where initTestCase puts the same object. A store chosen on it by
    // init is therefore what code asking the registry sees.
    std::shared_ptr<SessionManager> session{new SessionManager};
    // Read by the controller's probe each time it asks, so a test can go offline and come back in
    // the middle without making a new controller.
    bool offline = false;
    AddOnsController *c = nullptr;

    // Counts the requests the backend received for a path with the given method. A path can be
    // used with several methods, so counting all of them could hide a missing call behind another
    // one.
    int requests(const QString &path, const char *method)
    {
        int n = 0;
        for (const Json &r : backend.requests(path))
            n += r["method"] == method;
        return n;
    }
    // The requests are first kept in a local value, because the body is taken from inside it. With
    // no request on record the result is a null value, so a comparison with it fails but does not
    // crash.
    Json lastBody(const QString &path)
    {
        const Json all = backend.requests(path);
        return all.empty() ? Json() : all.back()["body"];
    }
    // A filled-in form as the dialog would hand it over, with every value as text. The tax rate is
    // 18 but isIncludeTax is not set here, so the price goes out untouched unless a test turns it
    // on.
    AddOnForm form(const char *name, const char *price)
    {
        AddOnForm f;
        f.name = QString::fromLatin1(name);
        f.price = QString::fromLatin1(price);
        f.storeId = QString::fromLatin1(demo::kStoreId);
        f.taxRate = QStringLiteral("18");
        f.stockQty = QStringLiteral("0");
        f.lowStockAlertQty = QStringLiteral("0");
        f.minQty = QStringLiteral("0");
        f.maxQty = QStringLiteral("1");
        return f;
    }
    // Asked for afresh at each use. init closes and opens the database services before every test,
    // so a reference kept from an earlier test would point to a queue that is no longer in use.
    SyncQueueService &queue() { return *DatabaseService::syncQueueService(); }

private Q_SLOTS:
    // Puts the shared objects in place once for the class. The controllers stay for all its tests;
    // what differs from test to test, such as the sign-in, the store file and the backend's
    // records, is set again by init.
    void initTestCase()
    {
        kiravo::test::isolateHome();
        // Replaces the way a store database is opened, so each one is created below this class's
        // temporary folder and the tests do not touch a real store file.
        DatabaseService::setDatabaseFactory([this](const QString &storeId) {
            AppDatabase::Options options;
            options.directory = dir.filePath("db");
            return std::make_shared<AppDatabase>(storeId, options);
        });
        Registry::instance().putShared(session, true);
        // The registry outlives a single test class, and another class may have put these in
        // before, so each one is added only when it is not there yet.
        if (!Registry::instance().isRegistered<InventoryRepo>())
            Registry::instance().put(std::make_unique<InventoryRepo>(), true);
        if (!Registry::instance().isRegistered<InventoryController>())
            Registry::instance().put(std::make_unique<InventoryController>(), true);
        if (!Registry::instance().isRegistered<HomeController>())
            Registry::instance().put(std::make_unique<HomeController>(), true);
        // The module's own wiring: the sync engine's add-on calls and the controller.
        modules::addons::compose(Assembly::instance());
        modules::addons::registerControllers();
        c = AddOnsController::ensureRegistered();
        // Puts the test's own flag in place of a real network probe. The lambda captures this
        // object and not the flag's value, so each call sees what the flag holds at that moment.
        c->isOffline = [this]() -> QCoro::Task<bool> { co_return offline; };
        // The sync queue pushes add-on work through this interface. If compose had not installed
        // it, the offline tests would fail much later and with a less clear cause.
        QVERIFY(SyncAddOnsApi::installed());
        QVERIFY(backend.start());
        backend.pointClientHere();
    }

    // The order matters: the backend goes back to its first records, then the sign-in and the
    // store are set, and only then is the database opened, because the store id decides which file
    // is opened. The sync service comes last, since it works on that open database.
    void init()
    {
        QVERIFY(backend.reset());
        offline = false;
        toasts().clear();
        // The token and the store are saved through a second, short-lived session object. The
        // registered one gets the store as well, because a value it already holds would not follow
        // from that save.
        SessionManager s;
        QVERIFY(s.saveToken(TestBackend::signInToken()));
        QVERIFY(s.setSelectedStoreId(demo::kStoreId));
        session->setSelectedStoreId(demo::kStoreId);
        InventoryRepo::setSelectedStoreIdProvider({});
        // Closed before the folder is removed, so the file is not deleted under an open connection
        // and initialize starts on an empty database, free of the previous test's rows and queue.
        run(DatabaseService::close());
        QDir(dir.filePath("db")).removeRecursively();
        QDir().mkpath(dir.filePath("db"));
        run(DatabaseService::initialize());
        run(DatabaseService::initializeSyncService());
    }
    // One test points the client at a port where nothing answers. Should it stop halfway, this
    // brings the client back to the backend before the next test.
    void cleanup() { backend.pointClientHere(); }
    void cleanupTestCase() { run(DatabaseService::close()); }

    // The first fetch finds an empty store, asks the server and keeps the three rows. The second
    // is answered from those rows, which the unchanged count of one GET proves. The categories go
    // the same way from the server into the controller's list.
    void loadsFromServerThenFromStore()
    {
        run(c->fetchAllAddOns());
        QCOMPARE(c->allAddOnList().size(), 3);
        QCOMPARE(requests("addons/getAddons", "GET"), 1);
        QCOMPARE(AddonMasterDao(DatabaseService::database()).getAllAddonsByStoreId(demo::kStoreId).size(), 3);
        run(c->fetchAllAddOns());
        QCOMPARE(requests("addons/getAddons", "GET"), 1);
        QCOMPARE(c->addOnList().size(), 3);
        run(c->fetchAllAddOnCategories());
        QCOMPARE(c->categoryList().size(), 2);
        QCOMPARE(*c->categoryList()[0].name, QString("Toppings"));
    }

    // An edited add-on reaches the copies of every product of the store that carries it, not only the
    // loaded page's (the listing here is empty).
    void editedAddOnReachesProductsOutsideTheListing()
    {
        run(c->fetchAllAddOns());
        QVERIFY(!c->allAddOnList().isEmpty());
        const AddOn master = c->allAddOnList().first();
        // The product carries an outdated copy of the add-on. The id of 0 is only a placeholder,
        // replaced on the next line by the id of the add-on the server really sent.
        Json product = obj(R"({"id": 9100, "name": "Pav Bhaji", "price": 80, "mrp": 80, "storeId": "3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11",
                               "addons": [{"id": 0, "name": "Old name", "price": 1}]})");
        product["addons"][0]["id"] = *master.id;
        catalog::localProductRepository().saveProduct(Product::fromJson(product));
        if (auto *inventory = Registry::instance().tryFind<InventoryController>())
            inventory->setProducts({});
        // The result is the number of products changed. It has to be 1 although the listing was
        // emptied just before, so the product can only have been found in the store database.
        QCOMPARE(run(c->updateAffectedProducts(*master.id)), 1);
        const auto stored = run(catalog::localProductRepository().getProductByServerId(9100));
        QVERIFY(stored && stored->addons && !stored->addons->isEmpty());
        QCOMPARE(stored->addons->first().name, master.name);
        QCOMPARE(stored->addons->first().price, master.price);
    }

    // With no product in the store database the check reads the catalogue's pages from the server: the
    // products carrying the add-on on any page are found once each, and the listing and its page are what
    // they were.
    void affectedCheckPagesTheServerWhenTheStoreIsEmpty()
    {
        QStringList carrying;
        // The two products lie far apart in the catalogue so that one page cannot hold both. Their
        // names are noted in this order, and the result must list them in the same order.
        for (int id : {5, 300}) {
            const auto reply = backend.control("POST", QStringLiteral("/__control/record"),
                                               Json{{"collection", "products"}, {"id", id},
                                                    {"fields", {{"addons", Json::array({Json{{"id", 2}, {"name", "Gift Wrap"}, {"price", 20}}})}}}});
            QCOMPARE(reply.status, 200);
            carrying.append(QString::fromStdString(reply.body["record"]["name"].get<std::string>()));
        }
        auto *inventory = Registry::instance().tryFind<InventoryController>();
        QVERIFY(inventory);
        // A held product and page 3 mark the listing's state. Paging through the server must not
        // use the listing itself, or the held product would be replaced and the page would move.
        Product held;
        held.id = 7777;
        held.name = QStringLiteral("Held");
        inventory->setProducts({held});
        inventory->listing().setCurrentPage(3);
        const QVariantList entries = run(c->findAffectedProducts(2));
        QStringList names;
        for (const QVariant &e : entries)
            names.append(e.toMap().value("name").toString());
        QCOMPARE(names.size(), 2);
        QCOMPARE(names, carrying);
        // At least five product reads show that the search went on through the pages and did not
        // stop at the first product it found.
        QVERIFY(requests("product", "GET") >= 5);
        QCOMPARE(inventory->products().size(), 1);
        QCOMPARE(*inventory->products().first().id, qint64(7777));
        QCOMPARE(inventory->listing().currentPage(), 3);
        inventory->setProducts({});
    }

    // A status has to be a real true: the text "true" counts as a failed read, even with a proper
    // list beside it. An object where the list belongs gives the general message, as the reply has
    // no words of its own.
    void readRefusalsAndShapes()
    {
        QVERIFY(backend.queueAnswer("addons/getAddons", 200, obj(R"({"status":"true","data":[]})")));
        run(c->fetchAddOns(demo::kStoreId));
        QVERIFY(!c->errorMessage().isEmpty());
        QVERIFY(backend.queueAnswer("addons/getAddons", 200, obj(R"({"status":true,"data":{"a":1}})")));
        // Cleared in between, so the message checked next can only come from the second read.
        c->setErrorMessage(QString());
        run(c->fetchAddOns(demo::kStoreId));
        QCOMPARE(c->errorMessage(), QString("Failed to fetch add-ons."));
    }

    // A 2xx reply that says "status": false is a refusal, not a success.
    void refusedCreationIsNotASuccess()
    {
        // The HTTP status is 200, so only the body tells that the creation was refused. The
        // server's own words have to reach both the controller's error and the toast.
        QVERIFY(backend.queueAnswer("addons/add", 200, obj(R"({"status":false,"message":"Duplicate name"})")));
        run(c->addAddOn(form("Cheese", "10")));
        QCOMPARE(c->errorMessage(), QString("Duplicate name"));
        QCOMPARE(toasts().last(), QString("Duplicate name"));
    }

    // Follows one add-on through its life online and checks both sides each time: the body the
    // server received and the row the store database keeps.
    void onlineAddEditDelete()
    {
        AddOnForm f = form("Mint Dip", "118");
        f.isIncludeTax = true;
        f.wantToManageStock = true;
        f.stockQty = QStringLiteral("10");
        f.addOnCategoryId = 1;
        f.additionalPriceCategory = obj(R"({"3":50})");
        run(c->addAddOn(f));
        QCOMPARE(c->errorMessage(), QString());
        Json body = lastBody("addons/add");
        // The typed 118 includes 18 % tax, so the price sent is 118 / 1.18 = 100, as text with two
        // decimals. The category id goes out as text too, and the price map as a text that
        // contains JSON, not as an object.
        QCOMPARE(body["price"], Json("100.00"));
        QCOMPARE(body["addOnCategoryId"], Json("1"));
        QCOMPARE(body["additionalPriceCategory"], Json(R"({"3":50})"));
        const qint64 id = backend.state()["addons"].back()["id"].get<qint64>();
        QVERIFY(AddonMasterDao(DatabaseService::database()).getAddonByServerId(id));

        // This form does not set isIncludeTax, so 99.5 is sent without any tax taken off and only
        // brought to two decimals.
        AddOnForm e = form("Mint Dip", "99.5");
        e.wantToManageStock = true;
        e.stockQty = QStringLiteral("-4.0");
        run(c->editAddOn(QString::number(id), e, false));
        QCOMPARE(c->errorMessage(), QString());
        body = lastBody("addons/edit");
        QCOMPARE(body["price"], Json("99.50"));
        QCOMPARE(body["id"], Json(std::to_string(id)));
        // The stock field of an edit is a change: the 10 from the creation and -4.0 leave 6.
        // Sending a total here instead would count the stock twice.
        QCOMPARE(AddonMasterDao(DatabaseService::database()).getAddonByServerId(id)->currentStockCount, std::optional<double>(6));

        run(c->deleteAddOn(QString::number(id)));
        QCOMPARE(toasts().last(), QString("Add-on deleted successfully"));
        QVERIFY(!AddonMasterDao(DatabaseService::database()).getAddonByServerId(id));
    }

    // An answer with an error status still carries a body, and its message has to be shown instead
    // of a general one.
    void editAnsweredWithAnErrorStatus()
    {
        run(c->fetchAllAddOns());
        QVERIFY(backend.queueAnswer("addons/edit", 400, obj(R"({"status":false,"message":"Bad price"})")));
        run(c->editAddOn("1", form("Extra Cheese", "40"), false));
        QCOMPARE(c->errorMessage(), QString("Bad price"));
        // A price that is no figure is the write's own refusal, naming the field: nothing is sent.
        const size_t sent = backend.requests("addons/edit").size(), added = backend.requests("addons/add").size();
        // A text that is no number, an exponent form and a price below 0. Each is refused before
        // the request is made, and the request counts taken above have to stay the same to the end
        // of the test.
        for (const char *price : {"x", "1e5", "-40"}) {
            run(c->editAddOn("1", form("Extra Cheese", price), false));
            QVERIFY2(c->errorMessage().startsWith(QLatin1String("Price")), qPrintable(c->errorMessage()));
        }
        run(c->addAddOn(form("Extra Cheese", "inf")));
        QVERIFY2(c->errorMessage().startsWith(QLatin1String("Price")), qPrintable(c->errorMessage()));
        QCOMPARE(backend.requests("addons/edit").size(), sent);
        QCOMPARE(backend.requests("addons/add").size(), added);
    }

    // Offline: a temporary id, the row and a queued payload; the push creates it and maps the id.
    void offlineCreateIsQueuedThenPushed_data()
    {
        // Two ways to the same result: the probe already says offline, or it says online and the
        // connection then fails. In both cases the add-on has to be kept and queued, so the checks
        // below are shared.
        QTest::addColumn<bool>("probeSaysOffline");
        QTest::newRow("offline before the call") << true;
        QTest::newRow("connection error on the call") << false;
    }
    void offlineCreateIsQueuedThenPushed()
    {
        QFETCH(bool, probeSaysOffline);
        offline = probeSaysOffline;
        // The probe still says online in this row, while the client is sent to a port where
        // nothing answers. The failure therefore comes out of the request itself.
        if (!probeSaysOffline)
            ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:9/"));
        AddOnForm f = form("Chutney", "15");
        f.addOnCategoryId = 2;
        run(c->addAddOn(f));
        backend.pointClientHere();
        QCOMPARE(toasts().last(), QString("Addon saved offline. Will sync when online."));
        // Add-ons made offline get negative ids, so they cannot meet an id given by the server. In
        // the fresh database of this test the first one is -1.
        const auto row = AddonMasterDao(DatabaseService::database()).getAddonByServerId(-1);
        QVERIFY(row);
        QCOMPARE(row->name, QString("Chutney"));
        const auto ops = queue().getPendingOperations();
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops[0].type, QString("addon_create"));
        QCOMPARE(ops[0].tempServerId, std::optional<qint64>(-1));
        // The queued payload differs from an online request: it carries the temporary id, the
        // price as typed, and the category as a number. The push has to turn it into what the
        // server takes.
        const Json payload = json::parse(*ops[0].payloadJson);
        QCOMPARE(payload["id"], Json(-1));
        QCOMPARE(payload["price"], Json("15"));
        QCOMPARE(payload["addOnCategoryId"], Json(2));

        // The same queue is worked through once the connection is back. The server must not see
        // the temporary id, and the local row moves from -1 to the id the server gave, so no
        // second row is left behind.
        offline = false;
        run(queue().processQueue());
        QCOMPARE(queue().getPendingCount(), 0);
        const Json created = backend.state()["addons"].back();
        QCOMPARE(text(created["name"]), QString("Chutney"));
        QVERIFY(!lastBody("addons/add").contains("id"));
        QVERIFY(!AddonMasterDao(DatabaseService::database()).getAddonByServerId(-1));
        QVERIFY(AddonMasterDao(DatabaseService::database()).getAddonByServerId(created["id"].get<qint64>()));
    }

    // The form's stock value is a change: the local row holds the previous stock plus it.
    void offlineEditStoresPreviousStockPlusChange()
    {
        run(c->fetchAllAddOns()); // Gift Wrap (id 2) has 10
        offline = true;
        AddOnForm f = form("Gift Wrap", "20");
        f.taxRate = QStringLiteral("5");
        f.wantToManageStock = true;
        // 10 in stock and a change of -3.0 make 7, which is stored in both stock fields so the
        // screens show the right figure before the push.
        f.stockQty = QStringLiteral("-3.0");
        run(c->editAddOn("2", f, false));
        QCOMPARE(c->errorMessage(), QString());
        const auto row = AddonMasterDao(DatabaseService::database()).getAddonByServerId(2);
        QCOMPARE(row->stockQty, std::optional<double>(7));
        QCOMPARE(row->currentStockCount, std::optional<double>(7));
        const auto ops = queue().getPendingOperations();
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops[0].type, QString("addon_edit"));
        // The queue keeps the change and not the total of 7. The server applies it to its own
        // stock at the push, so sales counted there in the meantime would not be overwritten.
        QCOMPARE(json::parse(*ops[0].payloadJson)["stockQty"], Json("-3.0"));
        offline = false;
        run(queue().processQueue());
        QCOMPARE(queue().getPendingCount(), 0);
        QCOMPARE(backend.state()["addons"][1]["currentStockCount"], Json(7));
    }

    // Offline, the local row and its queue entry commit together: a queue that refuses the entry keeps
    // neither, and the failure is what the cashier is told.
    void offlineWriteKeepsNothingWhenTheQueueFails_data()
    {
        // Each row runs one offline write against a queue that refuses new entries, with the
        // message expected for it. The checks after it are the same for every row: nothing queued
        // and nothing changed in the store.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("failure");
        QTest::newRow("add-on create") << "create" << "Failed to add add-on.";
        QTest::newRow("add-on edit") << "edit" << "Failed to edit add-on.";
        QTest::newRow("add-on delete") << "delete" << "Failed to delete add-on.";
        QTest::newRow("category create") << "category" << "Failed to add add-on category.";
    }
    void offlineWriteKeepsNothingWhenTheQueueFails()
    {
        QFETCH(QString, operation);
        QFETCH(QString, failure);
        AddonMasterDao dao(DatabaseService::database());
        // Gives the edit and the delete a row to work on. It is also the witness: it has to be
        // there at the end under its old name.
        dao.saveAddonFromApi(obj(R"({"id":2,"name":"Gift Wrap","storeId":"3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11","price":20})"));
        // The trigger aborts every insert into the queue table, as a full disk would. A local row
        // written in the same transaction then has to be rolled back with it.
        DatabaseService::database().customStatement(QStringLiteral(
            "CREATE TRIGGER queue_full BEFORE INSERT ON pending_sync_operations BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        offline = true;
        if (operation == "create")
            run(c->addAddOn(form("Cheese", "10")));
        else if (operation == "edit")
            run(c->editAddOn("2", form("Wrap", "25"), false));
        else if (operation == "delete")
            run(c->deleteAddOn("2"));
        else
            run(c->addAddOnCategory("Sides", 4, false));
        DatabaseService::database().customStatement(QStringLiteral("DROP TRIGGER queue_full"));
        QCOMPARE(toasts().last(), failure);
        QCOMPARE(queue().getPendingCount(), 0);
        const auto kept = dao.getAddonByServerId(2);
        // The row still being there shows that the delete was undone, and its old name shows the
        // same for the edit. The missing -1 does so for the creation, and the empty category list
        // for the category.
        QVERIFY(kept);
        QCOMPARE(kept->name, QString("Gift Wrap"));
        QVERIFY(!dao.getAddonByServerId(-1));
        QVERIFY(AddonCategoryDao(DatabaseService::database()).getAllByStoreId(demo::kStoreId).isEmpty());
    }

    // An edit needs the earlier row, and no row with the id -2 exists, so it is refused and
    // nothing is queued. A delete needs only the id and is queued all the same; the single entry
    // left proves both.
    void offlineEditOfTemporaryAndDelete()
    {
        offline = true;
        run(c->editAddOn("-2", form("X", "1"), false));
        QCOMPARE(c->errorMessage(), QString("Invalid addon ID"));
        QCOMPARE(toasts().last(), QString("Error in Editing"));
        run(c->deleteAddOn("-2"));
        const auto ops = queue().getPendingOperations();
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops[0].type, QString("addon_delete"));
        QCOMPARE(json::parse(*ops[0].payloadJson), obj(R"({"id":-2})"));
    }

    // A pulled record without "currentStockCount" replaces the stock the device held.
    void pullReplacesStock()
    {
        // The device first holds 99. The pulled record says 4 in stockQty and has no current
        // count, so the count has to follow stockQty; keeping the old 99 would show stock that the
        // server no longer has.
        AddonMasterDao(DatabaseService::database()).saveAddonFromApi(obj(R"({"id":2,"name":"Gift Wrap","storeId":"3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11","currentStockCount":99,"stockQty":99})"));
        QVERIFY(backend.queueAnswer("addons/getAddons", 200, obj(R"({"status":true,"data":[{"id":2,"name":"Gift Wrap","price":20,"stockQty":4,"wantToManageStock":true}]})")));
        run(DatabaseService::addonSyncService().syncAddonsManually());
        QCOMPARE(AddonMasterDao(DatabaseService::database()).getAddonByServerId(2)->currentStockCount, std::optional<double>(4));
    }

    // Online, the display order goes out as text; offline, it is queued as a number, and without a
    // temporary id, unlike an add-on. An id that is no number is refused with a message of its
    // own.
    void categoriesOnlineAndOffline()
    {
        run(c->fetchAllAddOnCategories());
        run(c->addAddOnCategory("Dips", 3, true));
        QCOMPARE(c->categoryErrorMessage(), QString());
        QCOMPARE(lastBody("addonCategory/add")["displayOrder"], Json("3"));
        QCOMPARE(c->categoryList().size(), 3);
        run(c->editAddOnCategory("abc", "Dips", 1, true));
        QCOMPARE(c->categoryErrorMessage(), QString("Invalid category ID"));
        offline = true;
        run(c->addAddOnCategory("Sides", 4, false));
        QCOMPARE(toasts().last(), QString("Category saved offline. Will sync when online."));
        auto ops = queue().getPendingOperations();
        QCOMPARE(ops.size(), 1);
        QCOMPARE(json::parse(*ops[0].payloadJson), obj(R"({"name":"Sides","displayOrder":4,"isActive":false})"));
        run(c->deleteAddOnCategory("-1"));
        QCOMPARE(queue().getPendingOperations().size(), 1); // a temporary id is not deleted offline
        offline = false;
        run(queue().processQueue());
        QCOMPARE(queue().getPendingCount(), 0);
        QCOMPARE(text(backend.state()["addonCategories"].back()["name"]), QString("Sides"));
    }

    // The row is changed behind the controller's back, so its list holds the old count until the
    // refresh. The unknown id 404 in the request must be passed over without disturbing the other
    // one.
    void refreshStockFromStore()
    {
        run(c->fetchAllAddOns());
        AddonMasterDao(DatabaseService::database()).updateAddonStock(2, 3);
        run(c->refreshAddonsStockFromDb({2, 404}));
        for (const AddOn &a : c->addOnList())
            if (a.id == 2)
                QCOMPARE(a.currentStockCount, 3.0);
    }

    // ---- billing configuration ----------------------------------------------------------------

    void cartSettingsRowAndServer()
    {
        // The home controller's tag switch is set first and has to show up in the loaded settings.
        // The save later goes the other way: the new tax rate must reach the home controller
        // without a restart.
        auto *home = Registry::instance().find<HomeController>();
        home->setHideTag(true);
        CartSettingController settings;
        run(settings.loadSettingsForEditing());
        QVERIFY(settings.isLoaded());
        QCOMPARE(settings.layoutOrder(), cartsettings::sectionKeys());
        QVERIFY(settings.settings()->hideTag);
        settings.deselectAllCustomerTypes();
        settings.toggleCustomerType("RETAIL");
        settings.toggleCustomerType("PICKUP");
        // The target place is counted before the section is taken out. Moving the first section,
        // customer, to place 3 therefore puts it third, behind items and summary, and it is sent
        // to the server with position 3.
        settings.reorderLayoutItem(0, 3);
        QCOMPARE(settings.layoutOrder().mid(0, 3), (QStringList{"items", "summary", "customer"}));
        settings.updateDefaultTaxRate(12.5);
        run(settings.saveSettings());
        QCOMPARE(toasts().last(), QString("Settings saved successfully"));
        CartSettingsDao dao(DatabaseService::database());
        QCOMPARE(dao.getCustomerTypes(), (QStringList{"RETAIL", "PICKUP"}));
        QCOMPARE(dao.getSettings()->defaultTaxRate, 12.5);
        QCOMPARE(home->defaultTaxRate(), 12.5);
        // Only the keys this screen manages go to the server.
        const Json put = lastBody(QStringLiteral("cart-settings/") + demo::kStoreId);
        QCOMPARE(put.size(), size_t(2));
        QCOMPARE(put["customerTypes"], obj(R"(["RETAIL","PICKUP"])"));
        QCOMPARE(put["orderPageLayout"]["customer"], Json(3));
        // The start-up refresh reads the server's copy back.
        CartSettingRepo repo;
        const auto server = run(repo.getCartSettings(QString::fromLatin1(demo::kStoreId)));
        QVERIFY(server);
        QCOMPARE(server->customerTypes, (QStringList{"RETAIL", "PICKUP"}));
        QCOMPARE(server->layoutOrder.mid(0, 3), (QStringList{"items", "summary", "customer"}));
    }

    // A reply that cannot be read must leave the caller's settings as they were, here the 14
    // default customer types. A bare null is not a failure: the server simply has nothing for this
    // store, and the answer is ok with the words "No data".
    void cartSettingsReadFailures()
    {
        CartSettingRepo repo;
        CartSettingModel m;
        QVERIFY(backend.queueAnswer(QStringLiteral("cart-settings/") + demo::kStoreId, 200, obj(R"({"hideAddOns":1})")));
        BaseResponse r = run(repo.getCartSettings(QString::fromLatin1(demo::kStoreId), &m));
        QVERIFY(!r.ok());
        QCOMPARE(m.customerTypes.size(), 14);
        QVERIFY(backend.queueRawAnswer(QStringLiteral("cart-settings/") + demo::kStoreId, 200, "null"));
        r = run(repo.getCartSettings(QString::fromLatin1(demo::kStoreId), &m));
        QVERIFY(r.ok());
        QCOMPARE(*r.message, QString("No data"));
    }

    // Takes one charge through create, edit, switch and delete, reading the controller's list
    // after each step. The store starts with two charges, so the new one is at index 2 and the
    // count returns to 2 after the delete.
    void otherChargesCrud()
    {
        OtherChargesController charges;
        const QString store = QString::fromLatin1(demo::kStoreId);
        run(charges.fetchAllOtherCharges(store));
        QCOMPARE(charges.charges().size(), 2);
        QVERIFY(charges.charges()[1].isTaxable);
        OtherCharge fresh = OtherChargesController::chargeFromVariant({{"name", "Delivery"}, {"value", 30}});
        QVERIFY(run(charges.createOtherCharge(fresh, store)));
        QVERIFY(!lastBody(QStringLiteral("cart-settings/") + store + "/other-charges").contains("taxRate"));
        QCOMPARE(charges.charges().size(), 3);
        OtherCharge edit = charges.charges()[2];
        edit.value = 40;
        // Taxable with a rate of 0 is a valid state and must be accepted; only the sum is compared
        // afterwards.
        edit.isTaxable = true;
        edit.taxRate = 0;
        QVERIFY(run(charges.updateOtherCharge(edit, store)));
        QCOMPARE(charges.charges()[2].value, 40.0);
        QVERIFY(run(charges.toggleOtherChargeStatus(*edit.id, false, store)));
        QVERIFY(!charges.charges()[2].enabled);
        QVERIFY(run(charges.deleteOtherCharge(*edit.id, store)));
        QCOMPARE(charges.charges().size(), 2);
        // A charge without an id is refused, with a longer text for the screen and a shorter one
        // for the toast. A missing store id is refused in the same way.
        OtherCharge noId;
        QVERIFY(!run(charges.updateOtherCharge(noId, store)));
        QCOMPARE(charges.errorMessage(), QString("Charge ID is required for update"));
        QCOMPARE(toasts().last(), QString("Charge ID is required"));
        QVERIFY(!run(charges.createOtherCharge(fresh, QString())));
        QCOMPARE(charges.errorMessage(), QString("Store ID is required"));
        // A record of the wrong shape fails the load and keeps the list.
        QVERIFY(backend.queueAnswer(QStringLiteral("cart-settings/") + store + "/other-charges", 200,
                                    obj(R"({"status":true,"data":[{"name":"A","value":"5"}]})")));
        run(charges.fetchAllOtherCharges(store));
        QVERIFY(charges.errorMessage().startsWith("An error occurred: "));
        QCOMPARE(toasts().last(), QString("Failed to load other charges"));
        QCOMPARE(charges.charges().size(), 2);
    }

    // The scheme's values are loaded into the form's text fields. The lookup then uses them: 10 %
    // of 500 is 50, which stays below the maximum of 100.
    void loyaltyLookupAndSchemes()
    {
        DiscountController d;
        run(d.getAllDiscount());
        QCOMPARE(d.firstNameController(), QString("Welcome back"));
        QCOMPARE(d.firstMaxDiscountController(), QString("100.00"));
        QCOMPARE(d.firstValueController(), QString("10.0"));
        QCOMPARE(d.firstTypeIndex(), 0);
        QVERIFY(d.firstActive());
        const auto lookup = run(d.getDiscount("9000000001", 500));
        QVERIFY(lookup);
        QCOMPARE(lookup->calculatedDiscount, 50.0);
        const Json sent = backend.requests("loyaltyDiscount/getDiscount").back()["query"];
        QCOMPARE(sent["mobile"], Json("9000000001"));
        // A refused lookup gives no result, even though the request itself succeeded, and the
        // server's message is shown as the toast.
        QVERIFY(backend.queueAnswer("loyaltyDiscount/getDiscount", 200,
                                    obj(R"({"status":false,"message":"Not a member","data":[],"nextTimeDiscount":[]})")));
        QVERIFY(!run(d.getDiscount("1", 10)));
        QCOMPARE(toasts().last(), QString("Not a member"));
    }

    // ---- the screens ----------------------------------------------------------------------------

    void addOnScreenAddsThroughTheForm()
    {
        // The QML module has to be registered before a screen is loaded. The user type OWNER gives
        // the rights for adding, which this test does not set out to check.
        kiravo::registerQmlModule();
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        run(c->fetchAllAddOns());
        run(c->fetchAllAddOnCategories());
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/addons/qml/AllAddOnScreen.qml")));
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QTRY_VERIFY(kiravo::test::findItem(root, "addOnCard_1"));
        QVERIFY(kiravo::test::findItem(root, "categoryChip_1"));
        QVERIFY(kiravo::test::click(*view, "addAddOnButton"));
        // The form is searched from the window's content item and not from the screen's root,
        // because a popup is drawn in the window's overlay and is not a child of the screen. The
        // card and chip above belong to the screen itself.
        QTRY_VERIFY(kiravo::test::findItem(view->contentItem(), "addOnNameField"));
        QQuickItem *name = kiravo::test::findItem(view->contentItem(), "addOnNameField");
        // Typed keys go to the item that has the focus. Without this wait the first letters could
        // be lost while the dialog is still opening.
        QTRY_VERIFY(name->hasActiveFocus());
        for (char ch : QByteArray("Pickle"))
            QTest::keyClick(view.get(), ch);
        // Tab leads from the name to the price, and Return in the price field saves. The new card
        // has the number 4, because the backend starts with three add-ons.
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTest::keyClick(view.get(), '1');
        QTest::keyClick(view.get(), '2');
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(kiravo::test::findItem(root, "addOnCard_4"), 20000);
        QCOMPARE(text(backend.state()["addons"].back()["name"]), QString("Pickle"));
        view->grabWindow().save(QDir(QString::fromLocal8Bit(qgetenv("KIRAVO_RENDER_DIR"))).filePath("addons.png"));
    }

    // A reload that changes one add-on, or one category, changes its card or chip in place: the items
    // shown stay the same objects (a press on them survives).
    void addOnCardKeptAcrossReload()
    {
        kiravo::registerQmlModule();
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        run(c->fetchAllAddOns());
        run(c->fetchAllAddOnCategories(true));
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/addons/qml/AllAddOnScreen.qml")));
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QTRY_VERIFY(kiravo::test::findItem(root, "addOnCard_1"));
        QVERIFY(c->categoryList().size() >= 2);
        // A QPointer becomes null when its item is destroyed. Together with the comparison further
        // down, this tells an item that was kept from a new one made under the same object name.
        QPointer<QQuickItem> card = kiravo::test::findItem(root, "addOnCard_1");
        QPointer<QQuickItem> chip = kiravo::test::findItem(root, "categoryChip_1");
        QVERIFY(chip);
        // Looks up the card again at each call, so the wait for the new name works even when the
        // card was rebuilt, and the check after it can then report exactly that.
        const auto nameShown = [&] {
            QQuickItem *now = kiravo::test::findItem(root, "addOnCard_1");
            QQuickItem *name = now ? kiravo::test::findItem(now, "addOnName") : nullptr;
            return name ? name->property("text").toString() : QString();
        };

        // Renamed where the next read finds it: the store database, else the server.
        for (const AddOn &a : c->allAddOnList())
            if (a.id == 1 && DatabaseService::isDatabaseInitialized()) {
                Json j = a.toJson();
                j["name"] = "Renamed Cheese";
                AddonMasterDao(DatabaseService::database()).saveAddonFromApi(j);
            }
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                 Json{{"collection", "addons"}, {"id", 1}, {"fields", {{"name", "Renamed Cheese"}}}})
                     .status,
                 200);
        run(c->fetchAllAddOns());
        QTRY_VERIFY2(nameShown().contains(QStringLiteral("Renamed Cheese")), qPrintable(nameShown()));
        QVERIFY2(card && kiravo::test::findItem(root, "addOnCard_1") == card.data(), "the card was rebuilt");

        // A category other than the first is renamed, and the first chip is the one watched: a
        // change to one entry must not rebuild its neighbours.
        qint64 other = 0;
        for (const AddOnCategory &cat : c->categoryList())
            if (cat.id && *cat.id != 1)
                other = *cat.id;
        QVERIFY(other > 0);
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                 Json{{"collection", "addonCategories"}, {"id", other}, {"fields", {{"name", "Renamed"}}}})
                     .status,
                 200);
        // This rename was made on the server only, so the list has to be read from there for the
        // new name to appear, as the next check demands.
        run(c->fetchAllAddOnCategories(true));
        QVERIFY(std::any_of(c->categoryList().begin(), c->categoryList().end(),
                            [](const AddOnCategory &cat) { return cat.name == QStringLiteral("Renamed"); }));
        QVERIFY2(chip && kiravo::test::findItem(root, "categoryChip_1") == chip.data(), "the chip was rebuilt");
    }

    // The product results the purchase forms show are the catalogue's rows by id: a product read again
    // changes its row in place and a product added below keeps the rows above (the items stay).
    void productResultsKeptAcrossReads()
    {
        kiravo::registerQmlModule();
        if (!Registry::instance().isRegistered<InventoryController>())
            Registry::instance().put(std::make_unique<InventoryController>(), true);
        auto *inventory = Registry::instance().tryFind<InventoryController>();
        QVERIFY(inventory);
        const auto product = [](qint64 id, const char *name, double price) {
            return Product::fromJson(Json{{"id", id}, {"name", name}, {"price", price}});
        };
        inventory->setProducts({product(41, "Tea", 10), product(42, "Rusk", 20)});
        QTemporaryDir dir;
        // The results list is a component and not a screen of its own, so a small host file gives
        // it a size and the registered controller. It is closed before loading, so the written
        // text is really in the file.
        QFile host(dir.filePath(QStringLiteral("Host.qml")));
        QVERIFY(host.open(QIODevice::WriteOnly));
        host.write("import QtQuick\nimport Kiravo\nItem {\n    PurchaseProductResults {\n        width: 600; height: 400\n"
                   "        inventory: Registry.get(\"InventoryController\")\n    }\n}\n");
        host.close();
        auto view = kiravo::test::showScreen(QUrl::fromLocalFile(host.fileName()));
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QTRY_VERIFY(kiravo::test::findItem(root, "purchaseProductResult_42"));
        QPointer<QQuickItem> tea = kiravo::test::findItem(root, "purchaseProductResult_41");
        QPointer<QQuickItem> rusk = kiravo::test::findItem(root, "purchaseProductResult_42");
        QVERIFY(tea && rusk);
        // One read holds all three cases: product 41 with a new price, 42 unchanged and 43 added
        // at the end. The first two have to keep their items.
        inventory->setProducts({product(41, "Tea", 12), product(42, "Rusk", 20), product(43, "Bun", 5)});
        QTRY_VERIFY(kiravo::test::findItem(root, "purchaseProductResult_43"));
        QVERIFY2(tea && kiravo::test::findItem(root, "purchaseProductResult_41") == tea.data(), "the changed row was rebuilt");
        QVERIFY2(rusk && kiravo::test::findItem(root, "purchaseProductResult_42") == rusk.data(), "a kept row was rebuilt");
        // The controller is shared with the other tests, so the made-up products are taken out
        // again.
        inventory->setProducts({});
    }

    // The add-on form's first texts: the add dialog's defaults, and the edit dialog's from the add-on (its
    // price with the tax it includes, the rate to two decimals, the alert in plain decimal form, no change).
    void formOpensWithItsTexts_data()
    {
        QTest::addColumn<QVariantMap>("addOn"); // empty: the add dialog
        QTest::addColumn<QStringList>("texts"); // price, tax, min, max, stock, low-stock alert
        QTest::addColumn<bool>("manageStock");
        QTest::newRow("add") << QVariantMap{} << QStringList{"", "", "0", "1", "0", "0"} << false;
        // The stored 100 is shown with its tax as 118.00. The stock field stays empty because it
        // takes a change, while the add dialog starts it at 0 as a total.
        QTest::newRow("edit, tax included")
            << QVariantMap{{"id", 1}, {"name", "Cheese"}, {"price", 100}, {"taxRate", 18}, {"isIncludeTax", true},
                           {"minQty", 0}, {"maxQty", 3}, {"lowStockAlertQty", 5}, {"wantToManageStock", true}}
            << QStringList{"118.00", "18.00", "0", "3", "", "5.0"} << true;
        QTest::newRow("edit, no tax or limits")
            << QVariantMap{{"id", 2}, {"name", "Mayo"}, {"price", 12.5}}
            << QStringList{"12.50", "", "0", "1", "", "0"} << false;
    }
    void formOpensWithItsTexts()
    {
        QFETCH(QVariantMap, addOn);
        QFETCH(QStringList, texts);
        QFETCH(bool, manageStock);
        kiravo::registerQmlModule();
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/addons/qml/AllAddOnScreen.qml")));
        QVERIFY(view);
        auto *form = view->rootObject()->findChild<QObject *>(QStringLiteral("addOnFormDialog"));
        QVERIFY(form);
        // The dialog tells add from edit by its argument: an empty QVariant opens it for a new
        // add-on, a map fills it from that add-on.
        QVERIFY(QMetaObject::invokeMethod(form, "openFor", Q_ARG(QVariant, addOn.isEmpty() ? QVariant() : QVariant(addOn))));
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = kiravo::test::findItem(view->contentItem(), "addOnNameField")) && name->isVisible());
        QCOMPARE(name->property("text").toString(), addOn.value("name").toString());
        // The names stand in the same order as the texts column: price, tax, minimum, maximum,
        // stock and low-stock alert. The two have to be changed together.
        const char *fields[] = {"addOnPriceField", "addOnTaxField", "addOnMinField", "addOnMaxField", "addOnStockField", "addOnLowField"};
        for (int i = 0; i < 6; ++i) {
            QQuickItem *f = kiravo::test::findItem(view->contentItem(), QString::fromLatin1(fields[i]));
            QVERIFY2(f, fields[i]);
            QCOMPARE(f->property("text").toString(), texts[i]);
        }
        QCOMPARE(kiravo::test::findItem(view->contentItem(), "addOnManageStock")->property("checked").toBool(), manageStock);
        // Stock in or out is offered for an edit only, and it starts on "in", so a figure typed
        // without a further choice adds to the stock.
        if (manageStock && !addOn.isEmpty()) {
            QQuickItem *in = kiravo::test::findItem(view->contentItem(), "stockIn");
            QVERIFY(in && in->isVisible() && in->property("checked").toBool());
        }
    }

    // The add-on form offers the active price categories only (an inactive one was listed with a price
    // field); the heading goes when none is active.
    void formOffersActivePriceCategoriesOnly()
    {
        kiravo::registerQmlModule();
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/addons/qml/AllAddOnScreen.qml")));
        QVERIFY(view);
        auto *form = view->rootObject()->findChild<QObject *>(QStringLiteral("addOnFormDialog"));
        QVERIFY(form);
        KeyedRecordModel categories;
        categories.setRecords({QVariantMap{{"id", 7}, {"name", "Gold"}, {"status", "ACTIVE"}},
                               QVariantMap{{"id", 8}, {"name", "Old list"}, {"status", "INACTIVE"}}},
                              QStringLiteral("id"));
        // The categories are replaced by a model of the test's own before the form opens, so the
        // result does not depend on what the backend holds.
        form->setProperty("priceCategories", QVariant::fromValue<QObject *>(&categories));
        QVERIFY(QMetaObject::invokeMethod(form, "openFor", Q_ARG(QVariant, QVariant())));
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = kiravo::test::findItem(view->contentItem(), "addOnNameField")) && name->isVisible());
        QQuickItem *active = kiravo::test::findItem(view->contentItem(), "addOnPriceCategory_7");
        QQuickItem *inactive = kiravo::test::findItem(view->contentItem(), "addOnPriceCategory_8");
        // Both fields exist, since each record gets one; the inactive category's field is hidden
        // and not absent. A check that it cannot be found would be the wrong one here.
        QVERIFY(active && inactive);
        QVERIFY(active->isVisible());
        QVERIFY(!inactive->isVisible());
    }

    // Deleting an add-on asks in the shared "Confirmation" dialog; "No" keeps it, "Yes" deletes it.
    void addOnDeleteAsksFirst()
    {
        kiravo::registerQmlModule();
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        run(c->fetchAllAddOns());
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/addons/qml/AllAddOnScreen.qml")));
        QVERIFY(view);
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = kiravo::test::findItem(view->rootObject(), "addOnCard_3")));
        // Raises the card's signal directly instead of aiming at its delete button, so the test
        // covers the question and its outcome and not the card's layout.
        QVERIFY(QMetaObject::invokeMethod(card, "deleteRequested"));
        QQuickItem *message = nullptr;
        QTRY_VERIFY((message = kiravo::test::findItem(view->contentItem(), "confirmationMessage")) && message->isVisible());
        QCOMPARE(message->property("text").toString(), QString("Delete \"Extra Sauce\"?"));
        QVERIFY(kiravo::test::click(*view, "confirmNo"));
        QTRY_VERIFY(!kiravo::test::findItem(view->contentItem(), "confirmationMessage"));
        // Checked after the dialog has gone, so a request sent on closing would be counted as
        // well.
        QCOMPARE(requests("addons/delete/3", "DELETE"), 0);
        QVERIFY(QMetaObject::invokeMethod(card, "deleteRequested"));
        QTRY_VERIFY((message = kiravo::test::findItem(view->contentItem(), "confirmationMessage")) && message->isVisible());
        QVERIFY(kiravo::test::click(*view, "confirmYes"));
        QTRY_COMPARE_WITH_TIMEOUT(requests("addons/delete/3", "DELETE"), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!kiravo::test::findItem(view->rootObject(), "addOnCard_3"), 10000);
    }

    // The charges page on a desktop-wide window is a table ("All" for no customer types, "No Tax"); its
    // form refuses an empty tax rate while taxable, keeps the chosen customer types when the restriction is
    // turned off, and a delete asks in the shared "Confirmation" dialog first.
    void chargesTableAndForm()
    {
        kiravo::registerQmlModule();
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        OtherChargesController::ensureRegistered();
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/billing/qml/OtherChargesListScreen.qml")), {1280, 800});
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QTRY_VERIFY_WITH_TIMEOUT(kiravo::test::findItem(root, "chargeRow_1"), 20000);
        QVERIFY(!kiravo::test::findItem(root, "chargeCard_0"));
        const auto in = [](QQuickItem *from, const char *name) { return kiravo::test::findItem(from, QString::fromLatin1(name)); };
        // Clicks the middle of an item found beforehand. The rows repeat the same object names, so
        // a search by name in the whole window could hit another row's button. It returns false
        // for a hidden item, which lets a caller fail or try again.
        const auto clickItem = [&](QQuickItem *item) {
            if (!item || !item->isVisible())
                return false;
            QTest::mouseClick(view.get(), Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
            return true;
        };
        QQuickItem *packing = kiravo::test::findItem(root, "chargeRow_0");
        QCOMPARE(in(packing, "chargeTypes")->property("text").toString(), QString("All"));
        QCOMPARE(in(packing, "chargeTax")->property("text").toString(), QString("No Tax"));
        QCOMPARE(in(packing, "chargeValue")->property("text").toString(), QString("₹20.00"));
        QQuickItem *service = kiravo::test::findItem(root, "chargeRow_1");
        QCOMPARE(in(service, "chargeTax")->property("text").toString(), QString("18.0%"));
        QCOMPARE(in(service, "chargeValue")->property("text").toString(), QString("5.00%"));

        // Delete asks first; "No" sends nothing.
        QVERIFY(clickItem(in(packing, "deleteCharge")));
        QQuickItem *message = nullptr;
        QTRY_VERIFY((message = kiravo::test::findItem(view->contentItem(), "confirmationMessage")) && message->isVisible());
        QCOMPARE(message->property("text").toString(), QString("Are you sure you want to delete \"Packing Charge\"?"));
        QVERIFY(kiravo::test::click(*view, "confirmNo"));
        QTRY_VERIFY(!kiravo::test::findItem(view->contentItem(), "confirmationMessage"));
        // Not a single request of any method has gone to this charge's address, so "No" has really
        // stopped the delete.
        QVERIFY(backend.requests(QStringLiteral("cart-settings/") + demo::kStoreId + "/other-charges/oc-1").empty());

        // Edit the service charge: the restriction off, the tax field emptied.
        QVERIFY(clickItem(in(service, "editCharge")));
        QQuickItem *form = view->contentItem();
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = in(form, "chargeNameField")) && name->isVisible());
        QQuickItem *byType = in(form, "chargeByTypeSwitch");
        QVERIFY(byType && byType->property("checked").toBool());
        // The restriction goes off while DINE_IN is still chosen. The saved body below has to say
        // false and yet carry the type, so turning the switch on again brings the old choice back.
        QVERIFY(clickItem(byType));
        QTRY_VERIFY(!byType->property("checked").toBool());
        QQuickItem *tax = in(form, "chargeTaxField");
        QVERIFY(tax && tax->isVisible());
        QCOMPARE(tax->property("text").toString(), QString("18.00"));
        tax->setProperty("text", QString());
        const QString put = QStringLiteral("cart-settings/") + demo::kStoreId + "/other-charges/oc-2";
        QVERIFY(kiravo::test::click(*view, "chargeSave"));
        // The shared number rule refuses the empty rate under the field, naming it.
        QTRY_COMPARE(tax->property("numberError").toString(), QString("Tax Rate (%): enter a number"));
        // The refusal has to come from the form itself: had the charge been sent, a request would
        // be on record.
        QVERIFY(backend.requests(put).empty());
        tax->setProperty("text", QString("12"));
        QVERIFY(kiravo::test::click(*view, "chargeSave"));
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(put).empty(), 10000);
        const Json body = backend.requests(put).back()["body"];
        QCOMPARE(body["applyAccordingToCustomerType"], Json(false));
        QCOMPARE(body["customerTypes"], Json::array({"DINE_IN"}));
        QCOMPARE(body["taxRate"].get<double>(), 12.0);
        QTRY_VERIFY(!name->isVisible());

        // GST switched off on the stored charge: the edit says so, and the server holds it untaxed. The list is
        // read again after the save, so its row may be made again under the press: pressed once it holds.
        QTRY_VERIFY(clickItem(in(kiravo::test::findItem(root, "chargeRow_1"), "editCharge")));
        QQuickItem *taxSwitch = nullptr;
        QTRY_VERIFY((taxSwitch = in(view->contentItem(), "chargeTaxable")) && taxSwitch->isVisible()
                    && taxSwitch->property("checked").toBool());
        QVERIFY(clickItem(taxSwitch));
        QTRY_VERIFY(!taxSwitch->property("checked").toBool());
        // Counted before the press, since the earlier save went to the same address. Waiting for
        // one more request keeps the older one from being taken for this one.
        const size_t puts = backend.requests(put).size();
        QVERIFY(kiravo::test::click(*view, "chargeSave"));
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests(put).size(), puts + 1, 10000);
        QCOMPARE(backend.requests(put).back()["body"]["isTaxable"], Json(false));
        Json stored;
        // Kept in a named value because the loop runs over a part of it. Looping straight over a
        // part of the returned temporary would leave the loop reading freed memory.
        const Json allStoreothercharges = backend.state();
        for (const Json &c : allStoreothercharges["storeOtherCharges"])
            if (c["id"] == "oc-2")
                stored = c;
        QCOMPARE(stored["isTaxable"], Json(false));
        QTRY_COMPARE(in(kiravo::test::findItem(root, "chargeRow_1"), "chargeTax")->property("text").toString(), QString("No Tax"));
        view->grabWindow().save(QDir(QString::fromLocal8Bit(qgetenv("KIRAVO_RENDER_DIR"))).filePath("chargestable.png"));
    }

    // A new charge whose reply is lost after the server saved it (a drop, a 503): looked up among the
    // store's charges, said saved, the form closes; the stand-in holds exactly one, from one POST.
    void lostChargeReplyMakesOneCharge_data()
    {
        // In both faults "commit" makes the backend keep the charge although the client gets no
        // good reply. That is the case in which simply sending again would create a second one.
        QTest::addColumn<QByteArray>("fault");
        QTest::newRow("drop") << QByteArray(R"({"method":"POST","drop":true,"commit":true})");
        QTest::newRow("503") << QByteArray(R"({"method":"POST","status":503,"commit":true,"body":{"status":false,"message":"Unavailable"}})");
    }
    void lostChargeReplyMakesOneCharge()
    {
        QFETCH(QByteArray, fault);
        kiravo::registerQmlModule();
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        OtherChargesController::ensureRegistered();
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/billing/qml/OtherChargesListScreen.qml")), {1280, 800});
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QTRY_VERIFY_WITH_TIMEOUT(kiravo::test::findItem(root, "chargeRow_1"), 20000);
        const QString path = QStringLiteral("/api/cart-settings/") + demo::kStoreId + "/other-charges";
        // Counts the charges of this name that the backend holds, and the next lambda counts the
        // POST requests. Both are needed: one charge from two requests would mean a blind resend,
        // and one request with two charges a fault in the backend.
        auto held = [&] {
            int n = 0;
            const Json state = backend.state();
            for (const Json &c : state["storeOtherCharges"])
                n += c.value("name", std::string()) == "Once Delivery";
            return n;
        };
        auto posts = [&] {
            int n = 0;
            for (const Json &r : backend.requests(path))
                n += r.value("method", std::string()) == "POST";
            return n;
        };
        QVERIFY(kiravo::test::click(*view, "addChargeButton"));
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = kiravo::test::findItem(view->contentItem(), "chargeNameField")) && name->isVisible());
        name->setProperty("text", QStringLiteral("Once Delivery"));
        QQuickItem *value = kiravo::test::findItem(view->contentItem(), "chargeValueField");
        QVERIFY(value);
        value->setProperty("text", QStringLiteral("30"));
        Json lost = json::parse(fault);
        // The address contains the store's id, so it is added here and not written into the data
        // rows. The fault names POST, so reads of the list at the same address still work, and the
        // lookup after the lost reply needs one.
        lost["path"] = path.toStdString();
        QVERIFY(backend.queue(lost));
        const int sentBefore = posts();
        QVERIFY(kiravo::test::click(*view, "chargeSave"));
        // The expected text is fetched by its key, so the test checks that the "found" message was
        // chosen without repeating its words.
        const QString found = LocalString::instance().text(QStringLiteral("create_found"));
        QTRY_VERIFY_WITH_TIMEOUT(toasts().contains(found), 20000);
        QTRY_VERIFY(!name->isVisible());
        QCOMPARE(posts() - sentBefore, 1);
        QCOMPARE(held(), 1);
        // The list shows it, as any saved charge.
        QTRY_VERIFY_WITH_TIMEOUT(kiravo::test::findItem(root, "chargeRow_2"), 10000);
    }

    // Without the store-settings edit right the charges are shown, but not offered for change.
    void chargesNeedTheEditRight()
    {
        kiravo::registerQmlModule();
        OtherChargesController::ensureRegistered();
        TavoConfig::instance().setUserType(QStringLiteral("STAFF"));
        // Viewing is granted and editing is not, which separates the two rights: the rows have to
        // appear, but without any way to change them.
        Utils::setAssignedPermissions(Json{{"setting", {{"view", true}, {"edit", false}}}});
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/billing/qml/OtherChargesListScreen.qml")), {1280, 800});
        QVERIFY(view);
        QQuickItem *row = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((row = kiravo::test::findItem(view->rootObject(), "chargeRow_0")), 20000);
        QQuickItem *add = kiravo::test::findItem(view->rootObject(), "addChargeButton");
        QQuickItem *edit = kiravo::test::findItem(row, "editCharge");
        QQuickItem *toggle = kiravo::test::findItem(row, "chargeEnabled");
        // The results are read into plain values first, so the shared rights and the user type can
        // be put back before the first check. A failing check returns at once and would leave
        // later tests with a staff user's rights.
        const bool addShown = add && add->isVisible(), editShown = edit && edit->isVisible();
        const bool toggleEnabled = toggle && toggle->isEnabled();
        Utils::clearAssignedPermissions();
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        QVERIFY(!addShown);
        QVERIFY(!editShown);
        QVERIFY(!toggleEnabled);
    }

    void chargesAndSettingsScreens()
    {
        kiravo::registerQmlModule();
        OtherChargesController::ensureRegistered();
        CartSettingController::ensureRegistered();
        // Below 1024 the charges are cards.
        auto charges = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/billing/qml/OtherChargesListScreen.qml")), {900, 700});
        QVERIFY(charges);
        QTRY_VERIFY_WITH_TIMEOUT(kiravo::test::findItem(charges->rootObject(), "chargeCard_1"), 20000);
        charges->grabWindow().save(QDir(QString::fromLocal8Bit(qgetenv("KIRAVO_RENDER_DIR"))).filePath("charges.png"));
        auto settings = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/billing/qml/CartSettingScreen.qml")));
        QVERIFY(settings);
        QTRY_VERIFY_WITH_TIMEOUT(kiravo::test::findItem(settings->rootObject(), "section_customer"), 20000);
        QVERIFY(kiravo::test::findItem(settings->rootObject(), "type_DINE_IN"));
        settings->grabWindow().save(QDir(QString::fromLocal8Bit(qgetenv("KIRAVO_RENDER_DIR"))).filePath("cartsettings.png"));

        // A save the server refuses is reported as a failure and offers no restart; once it is
        // confirmed, the restart is offered.
        QVERIFY(kiravo::test::click(*settings, "switch_hideAddOns"));
        QStringList &shown = toasts();
        shown.clear();
        QVERIFY(backend.queueAnswer(QStringLiteral("cart-settings/") + demo::kStoreId, 200,
                                    Json{{"status", false}, {"message", "Store locked"}}));
        QVERIFY(kiravo::test::click(*settings, "saveChanges"));
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
        QVERIFY2(shown.last().startsWith(QStringLiteral("Failed to save settings")), qPrintable(shown.last()));
        // Shows that something does not happen, so there is no condition to wait for. The pause
        // gives a wrongly opened dialog the time to appear before it is looked for.
        QTest::qWait(200);
        QQuickItem *restart = kiravo::test::findItem(settings->contentItem(), "restartText");
        QVERIFY(!restart || !restart->isVisible());
        shown.clear();
        QVERIFY(kiravo::test::click(*settings, "saveChanges"));
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
        QCOMPARE(shown.last(), QStringLiteral("Settings saved successfully"));
        QTRY_VERIFY((restart = kiravo::test::findItem(settings->contentItem(), "restartText")) && restart->isVisible());
        // "No" and a later save on the same page: the restart is asked again.
        QVERIFY(kiravo::test::click(*settings, "restartNo"));
        QTRY_VERIFY(!restart->isVisible());
        shown.clear();
        QVERIFY(kiravo::test::click(*settings, "saveChanges"));
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
        QTRY_VERIFY(restart->isVisible());
    }

    // The charges' table beside the desktop's menu at 1366 x 768, in the app's font as the owner sees it (with
    // the edit and delete buttons), shows every text whole and apart in each language (the Bengali "no tax"
    // ran over the row's edit button).
    void chargesTableWhole_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Hindi") << "hi_IN";
        QTest::newRow("Bengali") << "bn_IN";
    }
    void chargesTableWhole()
    {
        QFETCH(QString, locale);
        LocalString::instance().setLocale(locale);
        const QFont font = QGuiApplication::font();
        // Text widths depend on the font, so the app's own one is loaded. With the platform's
        // default the table could pass here and still be too narrow for the user.
        QGuiApplication::setFont(QFont(Theme::loadFonts()));
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        // Runs however the test ends, also when a check fails and returns early. The language,
        // font and user type are shared, so they must not leak into the tests that follow.
        const auto back = qScopeGuard([font] {
            LocalString::instance().setLocale(QStringLiteral("en_US"));
            QGuiApplication::setFont(font);
            TavoConfig::instance().setUserType({});
        });
        kiravo::registerQmlModule();
        OtherChargesController::ensureRegistered();
        // The width is what the menu leaves of the window: 1366 less 1116 is 250.
        auto charges = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/billing/qml/OtherChargesListScreen.qml")), {1116, 706});
        QVERIFY(charges);
        QQuickItem *edit = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((edit = kiravo::test::findItem(charges->rootObject(), "editCharge")) && edit->isVisible(), 20000);
        // Each row's tax text is drawn inside its column, short of the buttons beside it.
        QList<QQuickItem *> taxes;
        // A std::function, because the lambda has to call itself by name to go down through the
        // children. It gathers the tax text of every visible row and not just the first one.
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String("chargeTax") && item->isVisible())
                taxes << item;
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        collect(charges->contentItem());
        QVERIFY(!taxes.isEmpty());
        for (QQuickItem *tax : std::as_const(taxes)) {
            // The width the text really takes, with its left padding, is compared with the item's
            // own width. The item's width alone would not show an overflow, and the half pixel
            // allows for rounding.
            const qreal drawn = tax->property("contentWidth").toReal() + tax->property("leftPadding").toReal();
            QVERIFY2(drawn <= tax->width() + 0.5, qPrintable(QStringLiteral("\"%1\" draws %2 in %3")
                                                                 .arg(tax->property("text").toString()).arg(drawn).arg(tax->width())));
        }
        // Asked again until it holds, since the layout may still be settling after the rows
        // appear. The message lists the texts that stand too close together.
        QTRY_VERIFY2(kiravo::test::crowdedTexts(charges->contentItem()).isEmpty(),
                     qPrintable(kiravo::test::crowdedTexts(charges->contentItem()).join(QStringLiteral("; "))));
    }

    // The default unit reads as chosen and saved: "None" stays "None" when another field changes and when the
    // page is opened again on what the store file holds (it read "Select Unit", the hint of no value at all).
    void defaultUnitShownAsSaved()
    {
        kiravo::registerQmlModule();
        CartSettingController *controller = CartSettingController::ensureRegistered();
        // Gives the text the box displays, and an empty one while the box is missing or hidden, so
        // the first wait also covers the loading of the page.
        const auto shown = [](QQuickView &view) {
            QQuickItem *box = kiravo::test::findItem(view.rootObject(), "defaultUnit");
            return box && box->isVisible() ? box->property("displayText").toString() : QString();
        };
        {
            auto settings = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/billing/qml/CartSettingScreen.qml")));
            QVERIFY(settings);
            QTRY_VERIFY_WITH_TIMEOUT(controller->isLoaded() && !shown(*settings).isEmpty(), 20000);
            QQuickItem *box = kiravo::test::findItem(settings->rootObject(), "defaultUnit");
            QCOMPARE(box->property("count").toInt() > 0, true);
            // Chosen as a user does: the first entry, "None".
            QVERIFY(QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 0)));
            QTRY_COMPARE(shown(*settings), QStringLiteral("None"));
            // Changing another field makes the page refresh its values, and the chosen "None" must
            // not fall back to the hint while it does.
            controller->typeDefaultTaxRate(QStringLiteral("5"));
            QCOMPARE(shown(*settings), QStringLiteral("None"));
            toasts().clear();
            QVERIFY(kiravo::test::click(*settings, "saveChanges"));
            QTRY_VERIFY_WITH_TIMEOUT(!toasts().isEmpty(), 10000);
            QCOMPARE(toasts().last(), QStringLiteral("Settings saved successfully"));
        }
        const auto stored = CartSettingsDao(DatabaseService::database()).getSettings();
        QVERIFY(stored);
        // "None" is kept as no unit or as an empty text, not as the word itself, and the home
        // controller then has no default unit. The page has to tell this state from one in which
        // nothing was chosen.
        QVERIFY(!stored->defaultUnit || stored->defaultUnit->isEmpty());
        QVERIFY(!Registry::instance().find<HomeController>()->defaultUnit().isValid());
        // Opened again: the form is read back from the store's settings.
        run(controller->loadSettingsForEditing());
        auto again = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/billing/qml/CartSettingScreen.qml")));
        QVERIFY(again);
        QTRY_COMPARE(shown(*again), QStringLiteral("None"));
    }
};

// A test class has to be named here to be run. The .moc file included below is needed because the
// classes with Q_OBJECT are defined in this source file and not in a header.
KIRAVO_TEST_MAIN(QApplication, AddOnRecordsTest, BillingRecordsTest, AddOnPickerTest, AddOnBackendTest)
#include "tst_addons.moc"
