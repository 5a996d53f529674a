// The product editor's form against the stand-in backend and a store database, through the inventory
// controller's real writes: what a save sends (online, queued offline, then pushed), the typed stock
// conversion, the field checks and the save guards, and the price categories screen's actions.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "cart/CartController.h"
#include "catalog/InventoryRepo.h"
#include "catalog/LocalRepositories.h"
#include "catalog/LocalProductRepository.h"
#include "core/Clock.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "db/AppDatabase.h"
#include "i18n/LocalString.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/ProductDao.h"
#include "inventory/InventoryController.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "addons/AddOnSelection.h"
#include "producteditor/PriceCategoryEditor.h"
#include "catalog/CatalogListing.h"
#include "producteditor/ProductEditorForm.h"
#include "producteditor/ProductEditorServices.h"
#include "producteditor/ProductFormState.h"
#include "sync/SyncQueueService.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {

// Blocks a test slot until a coroutine has finished and hands back its result. The task is taken
// by value and moved on, so a named task has to be passed with std::move and can be run once.
template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task), 120000); }

// A string comes back without its quotes and other JSON as its dump, so an id sent as 7 and one
// sent as "7" both read as 7. Where the JSON type itself matters, the tests compare dumps instead.
QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }
Json obj(const char *t) { return json::parse(QByteArray(t)); }

// What has to outlive the single tests: the folder for the store database files and the session
// object that is also put in the Registry.
struct Fixture
{
    // QTemporaryDir deletes the folder with its content when the fixture is destroyed.
    QTemporaryDir dir;
    std::shared_ptr<SessionManager> session{new SessionManager};
};
// Built on first use and kept until the program ends. The database factory set in initTestCase
// calls this each time it opens a store, so the folder must still exist then.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Gives the first unit of that name as the map the form's chooser takes, or an empty map when the
// list has none. Tests that wait for a new unit poll for that emptiness to end.
QVariantMap unitNamed(InventoryController &c, const QString &name)
{
    for (const QVariant &u : c.unitList())
        if (u.toMap().value("unit_name").toString() == name)
            return u.toMap();
    return {};
}

// The keys of `expected` as found in `actual` (the rest of the body is not compared).
Json pick(const Json &actual, const Json &expected)
{
    // With a scalar or a type mismatch the actual value is returned whole, so an array or a number
    // where an object was expected still shows up as a difference.
    if (!expected.is_object() || !actual.is_object())
        return actual;
    // A key missing from the actual body is left out here too, so the later comparison fails on
    // it. Keys go in by the order of the expected object, so the order in the sent body does not
    // matter.
    Json out = Json::object();
    for (auto it = expected.begin(); it != expected.end(); ++it)
        if (actual.contains(it.key()))
            out[it.key()] = it.value().is_array() && actual[it.key()].is_array()
                                ? [&] {
                                      Json list = Json::array();
                                      // Elements beyond the expected length are copied whole. With
                                      // two variants expected and three sent, the result has three
                                      // elements and differs, so a surplus row is not hidden by
                                      // the picking.
                                      for (size_t i = 0; i < actual[it.key()].size(); ++i)
                                          list.push_back(i < it.value().size() ? pick(actual[it.key()][i], it.value()[i])
                                                                               : actual[it.key()][i]);
                                      return list;
                                  }()
                                : pick(actual[it.key()], it.value());
    return out;
}

// Whole doubles as integers: what the client writes (90.0) and what the server echoes (90) compare equal.
Json normalised(Json v)
{
    // The value becomes an integer only if the round trip through qint64 gives it back: 90.0 turns
    // into 90, while 0.5 would come back as 0 and so stays a double.
    if (v.is_number_float() && v.get<double>() == double(qint64(v.get<double>())))
        return Json(qint64(v.get<double>()));
    // Goes down into objects and arrays alike; iterating a JSON object with a range loop visits
    // its values, which are replaced in place in this function's own copy.
    if (v.is_structured())
        for (auto &e : v)
            e = normalised(e);
    return v;
}

// Same JSON, printed whole when it differs.
bool sameJson(const Json &actual, const Json &expected)
{
    // Both sides are compared as dumped text after whole doubles were evened out. Text inside JSON
    // strings is not touched by that, so a string holding 45.0 does not equal one holding 45.
    if (json::dumpText(normalised(actual)) == json::dumpText(normalised(expected)))
        return true;
    // The values are printed as they came, not normalised, so the log shows whether a number was
    // written as 90 or 90.0.
    qWarning().noquote() << "actual:  " << json::dumpText(actual) << "\nexpected:" << json::dumpText(expected);
    return false;
}

} // namespace

class ProductEditorTest : public QObject
{
    Q_OBJECT
    TestBackend backend;

    // The controllers live to the end of the run: the editor starts loads on them that finish later, as on
    // the application's one permanent controller.
    std::vector<std::shared_ptr<InventoryController>> kept;
    // A controller with nothing loaded, for tests that need no lists or that load them in their
    // own way. The shared pointer in `kept` keeps it alive after the test slot has returned.
    std::shared_ptr<InventoryController> fresh()
    {
        kept.push_back(std::make_shared<InventoryController>());
        return kept.back();
    }
    // A controller ready for the editor. The loads are awaited one by one, because the tests look
    // up units by name and set prices for category 1 right afterwards. The argument true asks the
    // server; false reads the store database, as the price category status test uses it.
    std::shared_ptr<InventoryController> make()
    {
        auto c = fresh();
        run(c->getUnitList(true));
        run(c->getAllPriceCategory(true));
        run(c->getProductCategoryList(true));
        return c;
    }

    Json bodies(const QString &path, const char *method)
    {
        Json out = Json::array();
        for (const Json &r : backend.requests(path))
            if (r["method"] == method)
                out.push_back(r["body"]);
        return out;
    }

    // Name, category, two variants in two units, the product's and the variants' add-ons and
    // price-category prices, stock managed per variant.
    void fillTwoVariantProduct(ProductEditorForm &form, InventoryController &c)
    {
        // An empty map opens the form for a new product; an edit passes isEdit and the product. It
        // comes first so that what follows is typed into an opened form.
        form.open(QVariantMap{});
        c.productForm().setProductNameController(QStringLiteral("Masala Chai"));
        form.chooseCategory({{"id", 1}, {"name", "Beverages"}});
        form.setGstText(QStringLiteral("5"));
        c.productForm().setWantToManageStock(false);
        // Row -1 stands for the product itself, 0 and up for its variants. This add-on ends up in
        // the body's own "addons" list and not in a variant's.
        form.toggleAddOn(-1, {{"id", 1}, {"name", "Extra Cheese"}, {"price", 20}});
        // The rows are added before any field is set, as the setters below address a row by its
        // index.
        form.addVariantRow();
        form.addVariantRow();
        const QVariantMap kg = unitNamed(c, "KG"), box = unitNamed(c, "Box");
        const QVariantMap rows[2] = {
            {{"name", "Small"}, {"mrp", "60"}, {"price", "50"}, {"barcode", "111"}},
            {{"name", "Large"}, {"mrp", "110"}, {"price", "100"}, {"barcode", "222"}}};
        for (int i = 0; i < 2; ++i)
            for (auto it = rows[i].cbegin(); it != rows[i].cend(); ++it)
                form.setVariantField(i, it.key(), it.value());
        form.chooseVariantUnit(0, kg);
        form.chooseVariantUnit(1, box);
        // The setter is phrased the other way round: false here means the stock is managed, and
        // the body then carries wantToManageStock true for the row.
        form.setVariantDontManageStock(0, false);
        form.setVariantField(0, "stock", "500");
        form.setVariantField(0, "stockInBaseUnit", true); // grams into kilograms
        form.setVariantDontManageStock(1, false);
        form.setVariantField(1, "stock", "24");
        form.setVariantField(1, "stockInBaseUnit", true); // pieces into boxes of 12
        form.toggleAddOn(0, {{"id", 2}, {"name", "Ginger"}, {"price", 10}});
        // Replaces the add-on's own price of 10 with 12 for this variant. Honey on row 1 gets no
        // such price and is sent with a variantPrice of null.
        form.setAddOnPrice(0, 2, QStringLiteral("12"));
        form.toggleAddOn(1, {{"id", 3}, {"name", "Honey"}, {"price", 15}});
        // The key joins the row index with price category 1, so each row has its own price for the
        // same category.
        form.setPriceCategoryPrice(form.variantPriceKey(0, 1), QStringLiteral("45"));
        form.setPriceCategoryPrice(form.variantPriceKey(1, 1), QStringLiteral("95"));
    }

private slots:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        // A fixed language, because some results are compared with English text written out in the
        // tests, such as the message of an offline save.
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        // Installed before init first calls DatabaseService::initialize, so the store file is made
        // in the fixture's folder. The path has to stay the same as the one init deletes.
        DatabaseService::setDatabaseFactory([](const QString &storeId) {
            AppDatabase::Options options;
            options.directory = fixture().dir.filePath("db");
            return std::make_shared<AppDatabase>(storeId, options);
        });
        // The Registry and the fixture share one session object, so init can switch the store on
        // it through the fixture and code that takes it from the Registry sees the change.
        Registry::instance().putShared(fixture().session, true);
        Registry::instance().put(std::make_unique<InventoryRepo>(), true);
        // The server has to be up before the client is pointed at it on the next line.
        QVERIFY(backend.start());
        backend.pointClientHere();
    }

    // Gives each test and each data row the same start: a reset backend, a signed-in owner with
    // the demo store, and an empty store database. The order matters: the session and the store id
    // are set before the database is opened, and the old database is closed before its files go.
    void init()
    {
        QVERIFY(backend.reset());
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        // A second session object beside the shared one. It stores the token and the chosen store,
        // and the shared object then gets the store id of its own.
        SessionManager session;
        QVERIFY(session.saveToken(TestBackend::signInToken()));
        QVERIFY(session.setSelectedStoreId(demo::kStoreId));
        fixture().session->setSelectedStoreId(demo::kStoreId);
        InventoryRepo::setSelectedStoreIdProvider({});
        // Closed before the folder is deleted, so no connection is left on a file that is gone; on
        // Windows an open file could not be removed at all.
        run(DatabaseService::close());
        QDir(fixture().dir.filePath("db")).removeRecursively();
        // removeRecursively takes the folder itself away too, so it is made again before a
        // database is opened in it.
        QDir().mkpath(fixture().dir.filePath("db"));
        run(DatabaseService::initialize());
        // Comes after the database, which holds the pending operations. The offline tests call
        // this service's processQueue to push what they queued.
        run(DatabaseService::initializeSyncService());
    }

    // A failed check leaves its slot at once, possibly while the host still points at a dead port.
    // Cleanup runs even then, so the next test does not start offline by accident.
    void cleanup() { backend.pointClientHere(); }
    void cleanupTestCase() { run(DatabaseService::close()); }

    // The editor's screens bind to the form's state itself: its `fields` is the controller's form, every
    // field is writable there with a change signal that fires once.
    void editorFieldsAreTheFormState_data()
    {
        QTest::addColumn<QString>("name");
        const QMetaObject &mo = ProductFormState::staticMetaObject;
        for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
            if (mo.property(i).isWritable())
                QTest::newRow(mo.property(i).name()) << QString::fromLatin1(mo.property(i).name());
        // Guards the table itself: if the properties were no longer found there, the test would
        // have few or no rows and would pass without checking anything.
        QVERIFY(mo.propertyCount() - mo.propertyOffset() > 40);
    }
    void editorFieldsAreTheFormState()
    {
        QFETCH(QString, name);
        auto c = fresh();
        ProductFormState &form = c->productForm();
        ProductEditorForm editor(c.get());
        QObject *fields = editor.fields();
        // Compares addresses, not contents: the editor must hand out the controller's own form
        // object. A copy would take what is typed without the save seeing it.
        QCOMPARE(fields, static_cast<QObject *>(&form));
        QCOMPARE(editor.listing(), static_cast<QObject *>(&c->listing()));
        QCOMPARE(editor.inventory(), static_cast<QObject *>(c.get()));
        // The add-on cards bind the selection the editor maps from, not one of their own.
        QCOMPARE(editor.addOnSelection(), static_cast<QObject *>(c->editorServices().addOns.data()));
        QVERIFY(editor.addOnSelection());
        // QByteArray, because the meta-object calls below take the property name as a plain char
        // string.
        const QByteArray key = name.toLatin1();
        const QMetaProperty field = fields->metaObject()->property(fields->metaObject()->indexOfProperty(key));
        QVERIFY(field.hasNotifySignal());
        // The facade no longer repeats the field.
        QCOMPARE(c->metaObject()->indexOfProperty(key), -1);

        // A value unlike the field's current one, by type.
        const QVariant cleared = field.read(fields);
        QVariant value;
        // Chooses the sample by the property's type. A type without a case fails the test, so a
        // new kind of field needs a sample here first.
        switch (field.metaType().id()) {
        case QMetaType::QString: value = name + QStringLiteral("-typed"); break;
        case QMetaType::Bool: value = !cleared.toBool(); break;
        case QMetaType::Double: value = cleared.toDouble() + 12.5; break;
        case QMetaType::Int: value = cleared.toInt() + 7; break;
        case QMetaType::LongLong: value = QVariant::fromValue<qint64>(cleared.toLongLong() + 42); break;
        case QMetaType::QDate: value = QDate(2026, 3, 14); break;
        case QMetaType::QStringList: value = QStringList{name}; break;
        case QMetaType::QVariantList: value = QVariantList{QVariantMap{{"name", name}}}; break;
        case QMetaType::QVariantMap: value = QVariantMap{{"gst_value", 18}, {"name", name}}; break;
        case QMetaType::QVariant: value = QVariant(name); break;
        default: QFAIL(qPrintable(QStringLiteral("no sample value for ") + field.metaType().name()));
        }
        // The spy is set up just before the write, so the count of 1 covers this write alone; a
        // setter that signalled twice would fail.
        QSignalSpy changed(fields, field.notifySignal());
        // setProperty returns true only for a declared property that accepts the value. For an
        // unknown name it would add a dynamic property and return false.
        QVERIFY(fields->setProperty(key, value));
        QVERIFY(field.read(fields) != cleared);
        QCOMPARE(changed.count(), 1);
    }

    // An edited product's stored variant fills its row field by field, as the row's fields show it.
    void storedVariantFillsItsRow_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("shown");
        // A variant with its fields set, used by the first group of rows. The row shows typed
        // fields as text, so 80 is expected as "80" and 4.25 as "4.25", while ids, factors and
        // flags keep their types.
        const QString full = R"({"id": 3, "name": "Large", "description": "Tall glass", "price": 80, "mrp": 100,
            "purchasePrice": 61.75, "barcode": "8901", "unitId": "u7", "unit": 0.5, "wantToManageStock": true,
            "currentStockCount": 4.25})";
        QTest::newRow("id") << full << "id" << QVariant::fromValue<qint64>(3);
        QTest::newRow("name") << full << "name" << QVariant("Large");
        QTest::newRow("description") << full << "description" << QVariant("Tall glass");
        QTest::newRow("price") << full << "price" << QVariant("80");
        QTest::newRow("mrp") << full << "mrp" << QVariant("100");
        QTest::newRow("purchase price") << full << "purchasePrice" << QVariant("61.75");
        QTest::newRow("barcode") << full << "barcode" << QVariant("8901");
        QTest::newRow("unit id") << full << "unitId" << QVariant("u7");
        QTest::newRow("unit factor") << full << "unitFactor" << QVariant(0.5);
        QTest::newRow("manages stock") << full << "wantToManageStock" << QVariant(true);
        QTest::newRow("stock") << full << "stock" << QVariant("4.25");
        // Not in the record but worked out from it: an MRP of 100 and a price of 80 give (100 -
        // 80) / 100, which is 20 percent.
        QTest::newRow("discount") << full << "discountPercentage" << QVariant(20.0);
        QTest::newRow("stock goes in") << full << "isStockIn" << QVariant(true);
        // Just an id and a price, to pin down the values that stand in for missing fields: MRP and
        // purchase price both fall back to the price of 35, the unit factor to 1 and the stock to
        // "0".
        const QString bare = R"({"id": 4, "price": 35})";
        QTest::newRow("no name") << bare << "name" << QVariant(QString());
        QTest::newRow("no mrp: the price") << bare << "mrp" << QVariant("35");
        QTest::newRow("no purchase price: the price") << bare << "purchasePrice" << QVariant("35");
        QTest::newRow("no unit: factor 1") << bare << "unitFactor" << QVariant(1.0);
        QTest::newRow("no stock: none") << bare << "stock" << QVariant("0");
        QTest::newRow("stock not managed") << bare << "wantToManageStock" << QVariant(false);
        // A large whole amount must be shown in digits. Qt's default number formatting keeps six
        // significant digits and would turn it into 1e+12.
        QTest::newRow("no unit id") << bare << "unitId" << QVariant(QString());
        QTest::newRow("whole purchase price in digits")
            << R"({"id": 5, "price": 10, "purchasePrice": 1000000000000})" << "purchasePrice" << QVariant("1000000000000");
    }
    void storedVariantFillsItsRow()
    {
        QFETCH(QString, variant);
        QFETCH(QString, field);
        QFETCH(QVariant, shown);
        auto c = fresh();
        // Wraps the variant in the smallest product that can hold it, so the product's own fields
        // have no part in the result.
        const QString record = R"({"id": 9, "name": "Lassi", "price": 40, "variants": [)" + variant + "]}";
        // Called on the form state directly, without a ProductEditorForm, so what is tested is the
        // filling of the row alone.
        c->productForm().setEditInitialValue(Product::fromJson(json::parse(record.toUtf8())));
        QCOMPARE(c->productForm().variantRows().size(), 1);
        const QVariantMap row = c->productForm().variantRows()[0].toMap();
        // Checked first, because a missing key would read as an invalid variant and convert to 0
        // or an empty text, which could pass for a real value.
        QVERIFY2(row.contains(field), qPrintable(field));
        const QVariant got = row.value(field);
        // Numbers are compared by value, doubles with the tolerance QCOMPARE allows them. Texts
        // and flags are compared as variants.
        if (shown.typeId() == QMetaType::Double)
            QCOMPARE(got.toDouble(), shown.toDouble());
        else if (shown.typeId() == QMetaType::LongLong)
            QCOMPARE(got.toLongLong(), shown.toLongLong());
        else
            QCOMPARE(got, shown);
    }

    // A quantity typed in the base unit is stored in main units; an edit's figure is a signed change.
    void stockFigure_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("inBase");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("isEdit");
        QTest::addColumn<bool>("stockIn");
        QTest::addColumn<double>("expected");
        // 500 grams at 1000 to the kilogram give 0.5. The Box row works the same way: 24 pieces at
        // 12 to the box give 2.
        QTest::newRow("grams into kilograms") << "500" << true << "KG" << false << true << 0.5;
        QTest::newRow("main unit as typed") << "500" << false << "KG" << false << true << 500.0;
        QTest::newRow("pieces into boxes") << "24" << true << "Box" << false << true << 2.0;
        QTest::newRow("no unit: as typed") << "7" << true << "" << false << true << 7.0;
        // On an edit the direction decides the sign: 5 going out becomes -5. In the next row -5
        // going in becomes 5, so a minus typed by hand does not turn an addition into a removal.
        QTest::newRow("out stock removes") << "5" << false << "KG" << true << false << -5.0;
        QTest::newRow("in stock adds a minus") << "-5" << false << "KG" << true << true << 5.0;
        // Text that is not wholly a number counts as 0; the leading 5 is not picked out of it.
        QTest::newRow("not a number") << "5a" << false << "KG" << false << true << 0.0;
    }
    void stockFigure()
    {
        QFETCH(QString, typed);
        QFETCH(bool, inBase);
        QFETCH(QString, unit);
        QFETCH(bool, isEdit);
        QFETCH(bool, stockIn);
        QFETCH(double, expected);
        // The units have to be loaded, as the function finds the unit by its name in the list
        // passed to it.
        auto c = make();
        QCOMPARE(ProductEditorForm::stockFigure(typed, inBase, unit, c->unitModels(), isEdit, stockIn), expected);
    }

    // Messages are translation keys or texts shown as written.
    void fieldChecks_data()
    {
        // What a and b hold depends on the check: for "price" and "quick" they are the price and
        // the MRP, for "badge" the MRP and then the price. Checks that take one text leave b
        // empty.
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank name") << "name" << "   " << "" << "pl_ent_prod_name";
        QTest::newRow("price equal to MRP") << "price" << "100" << "100" << "";
        QTest::newRow("price above MRP") << "price" << "101" << "100" << "disc_less_mrp";
        // Without an MRP there is no ceiling, so 101 passes here although the row above refuses it
        // against 100.
        QTest::newRow("price without MRP") << "price" << "101" << "" << "";
        QTest::newRow("price not a number") << "price" << "1x" << "100" << "ent_val_disc_pri";
        QTest::newRow("quick price above MRP") << "quick" << "101" << "100" << "disc_less_mrp";
        QTest::newRow("quick price equal") << "quick" << "100" << "100" << "";
        QTest::newRow("negative stock") << "stock" << "-5" << "" << "Can not be Negative";
        QTest::newRow("stock not a number") << "stock" << "5a" << "" << "ent_val_sto";
        QTest::newRow("low stock not a number") << "low" << "x" << "" << "Please enter a valid number";
        QTest::newRow("shelf life zero") << "shelf" << "0" << "" << "Invalid shelf life hours";
        QTest::newRow("shelf life fraction") << "shelf" << "2.5" << "" << "Invalid shelf life hours";
        QTest::newRow("shelf life blank") << "shelf" << "" << "" << "Enter shelf life hours";
        // With an MRP of 0 there is nothing to divide by, so the badge shows 0 percent. The row
        // with a blank MRP expects the same.
        QTest::newRow("badge at MRP 0") << "badge" << "0" << "50" << "0% |off";
        // 100 against 87.6 is a discount of 12.4 percent, shown as 12.
        QTest::newRow("badge rounds") << "badge" << "100" << "87.6" << "12% |off";
        QTest::newRow("badge without MRP") << "badge" << "" << "50" << "0% |off";
        QTest::newRow("blank price category") << "priceCategory" << "  " << "" << "Please enter category name";
    }
    void fieldChecks()
    {
        QFETCH(QString, check);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, message);
        // Stays empty until a branch below fills it, so the first column of each row must be one
        // of the names tested here.
        QString got;
        if (check == "name")
            got = ProductEditorForm::validateName(a);
        else if (check == "price")
            got = ProductEditorForm::validateDiscountedPrice(a, b);
        else if (check == "quick")
            got = ProductEditorForm::validateQuickVariantPrice(a, b);
        else if (check == "stock")
            got = ProductEditorForm::validateStock(a);
        else if (check == "low")
            got = ProductEditorForm::validateLowStock(a);
        else if (check == "shelf")
            got = ProductEditorForm::validateShelfLife(a);
        else if (check == "badge")
            got = ProductEditorForm::discountBadge(a, b, 0);
        else if (check == "priceCategory")
            got = PriceCategoryEditor::validateName(a);
        // Keys are looked up in the translation tables ("12% |off": the text, then the key's translation).
        const QStringList parts = message.split(QLatin1Char('|'));
        QCOMPARE(got, parts.size() == 2 ? parts[0] + LocalString::instance().tr(parts[1]) : LocalString::instance().tr(message));
    }

    // The form warns (it does not refuse) when the price with its tax comes above the MRP.
    void mrpWarning_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("mrp");
        QTest::addColumn<bool>("included");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("above"); // the price with tax shown in the warning; empty: no warning
        // 149 with 5 percent on top is 156.45, which is above 154. With the tax already included
        // the same 149 stays below and gives no warning.
        QTest::newRow("149 + 5 % over 154") << "149" << "154" << false << "5" << "156.45";
        QTest::newRow("rate with a percent sign") << "149" << "154" << false << "5%" << "156.45";
        // 100 with 18 percent is exactly 118. The warning starts above the MRP, not at it.
        QTest::newRow("with tax at the MRP") << "100" << "118" << false << "18" << "";
        QTest::newRow("tax included") << "149" << "154" << true << "5" << "";
        QTest::newRow("tax included over the MRP") << "160" << "154" << true << "5" << "160.00";
        QTest::newRow("no MRP") << "149" << "" << false << "5" << "";
        // A blank rate adds no tax, so 149 is compared with 154 as it stands.
        QTest::newRow("no rate") << "149" << "154" << false << "" << "";
        QTest::newRow("price not a number") << "1x" << "154" << false << "5" << "";
    }
    void mrpWarning()
    {
        QFETCH(QString, price);
        QFETCH(QString, mrp);
        QFETCH(bool, included);
        QFETCH(QString, rate);
        QFETCH(QString, above);
        // A static function of its four arguments, so neither a controller nor a form is needed.
        const QString got = ProductEditorForm::mrpWarning(price, mrp, included, rate);
        // The warning is the translated sentence with two figures put in, both with two decimals:
        // for the first row 156.45 and 154.00.
        if (above.isEmpty())
            QCOMPARE(got, QString());
        else
            QCOMPARE(got, LocalString::instance().tr(QStringLiteral("price_tax_above_mrp"))
                              .arg(above, QString::number(mrp.toDouble(), 'f', 2)));
    }

    void taxSwitchReexpressesCategoryPrices_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("included");
        QTest::newRow("18 %") << "100" << 18.0 << "118";
        // A rate of 0 leaves the figure alone, and the row after it shows that text which is no
        // number is kept as typed.
        QTest::newRow("no tax") << "100" << 0.0 << "100";
        QTest::newRow("not a number") << "abc" << 18.0 << "abc";
        QTest::newRow("fraction") << "99" << 5.0 << "103.95";
    }
    void taxSwitchReexpressesCategoryPrices()
    {
        QFETCH(QString, price);
        QFETCH(double, rate);
        QFETCH(QString, included);
        auto c = make();
        ProductEditorForm form(c.get());
        form.open(QVariantMap{});
        // The rate is set before the switch is flipped, because flipping it is what converts the
        // prices already typed.
        form.setGstText(QString::number(rate));
        // A plain "1" is the product's own price in category 1; a variant's price goes under the
        // key from variantPriceKey.
        form.setPriceCategoryPrice("1", price);
        form.setIncludeTax(true);
        QCOMPARE(form.priceCategoryPrice("1"), included);
        // Switching back must give the text typed at first: 100 becomes 118 and then 118 / 1.18 is
        // 100 again. Otherwise a price would drift each time the switch is flipped.
        form.setIncludeTax(false);
        QCOMPARE(form.priceCategoryPrice("1"), price);
    }

    // Removing a row moves the later rows' price-category prices with them.
    void removingARowKeepsLaterRowsPrices()
    {
        auto c = make();
        ProductEditorForm form(c.get());
        form.open(QVariantMap{});
        // Gives the rows V0, V1 and V2 the prices 10, 20 and 30, so each figure tells which row it
        // came from.
        for (int i = 0; i < 3; ++i) {
            form.addVariantRow();
            form.setVariantField(i, "name", QStringLiteral("V%1").arg(i));
            form.setPriceCategoryPrice(form.variantPriceKey(i, 1), QString::number(10 * (i + 1)));
        }
        // Removes the middle row. Prices are kept under keys made from the row index, so V2's
        // price has to move from the key of row 2 to that of row 1.
        form.removeVariantRow(1);
        QCOMPARE(c->productForm().variantRows().size(), 2);
        QCOMPARE(c->productForm().variantRows()[1].toMap().value("name").toString(), QString("V2"));
        QCOMPARE(form.priceCategoryPrice(form.variantPriceKey(1, 1)), QString("30"));
        QCOMPARE(form.priceCategoryPrice(form.variantPriceKey(0, 1)), QString("10"));
        // The key of the old last row must be empty. If 30 were left under it, a row added later
        // would open with a price nobody typed.
        QVERIFY(form.priceCategoryPrice(form.variantPriceKey(2, 1)).isEmpty());
    }

    // The whole body a new product with two variants sends, online, compared as JSON: each row maps its
    // own add-ons, carries its price-category prices and its stock converted once.
    void addWithVariantsSendsTheWholeProduct()
    {
        auto c = make();
        ProductEditorForm form(c.get());
        fillTwoVariantProduct(form, *c);
        // Connected before the save, since the signal is sent while the save runs.
        QSignalSpy closed(&form, &ProductEditorForm::closeRequested);
        const CatalogWriteResult r = run(form.save(true));
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(!r.queued);
        const Json sent = bodies("product", "POST");
        QCOMPARE(sent.size(), size_t(1));
        // The stock figures show the conversion done once: 500 grams are 0.5 and 24 pieces are 2
        // boxes. Converting twice would send 2 / 12 for the second row. The "?" entries are
        // placeholders replaced just below.
        Json expected = obj(R"({
            "name": "Masala Chai", "productCategoryId": 1, "taxRate": 5, "haveVariant": true,
            "addons": [1], "additionalPrice": "{}", "wantToManageStock": false,
            "variants": [
              {"name": "Small", "mrp": 60, "price": 50, "barcode": "111", "unitId": "1", "unit": 1,
               "wantToManageStock": true, "currentStockCount": 0.5,
               "addons": [{"addonId": 2, "variantPrice": 12}], "additionalPrice": "?"},
              {"name": "Large", "mrp": 110, "price": 100, "barcode": "222", "unitId": "7", "unit": 12,
               "wantToManageStock": true, "currentStockCount": 2,
               "addons": [{"addonId": 3, "variantPrice": null}], "additionalPrice": "?"}]})");
        // additionalPrice is a string that itself holds JSON, so it is compared character by
        // character and the 45.0 has to be written with its decimal.
        expected["variants"][0]["additionalPrice"] = "{\"1\":45.0}";
        expected["variants"][1]["additionalPrice"] = "{\"1\":95.0}";
        QVERIFY(sameJson(pick(sent[0], expected), expected));
        // One request to close for one save.
        QCOMPARE(closed.count(), 1);
        // Saved: the form is emptied for the next product.
        QVERIFY(c->productForm().productNameController().isEmpty());
        QVERIFY(c->productForm().variantRows().isEmpty());
        QVERIFY(form.priceCategoryPrices().isEmpty());
        // The server kept each variant's own add-on.
        const Json created = backend.state()["products"].back();
        QCOMPARE(created["variants"][0]["addons"][0]["id"].get<qint64>(), 2);
        QCOMPARE(created["variants"][1]["addons"][0]["id"].get<qint64>(), 3);
    }

    // A new product's opening stock, typed with a new batch, is created with that stock and becomes its
    // first batch (the batch was thrown away).
    void addWithABatchCreatesItsFirstBatch()
    {
        auto c = make();
        ProductEditorForm form(c.get());
        form.open(QVariantMap{});
        c->productForm().setProductNameController(QStringLiteral("Paneer 200 g"));
        form.chooseCategory({{"id", 3}, {"name", "Dairy"}});
        c->productForm().setMrpController(QStringLiteral("90"));
        c->productForm().setSellingPriceController(QStringLiteral("85"));
        // The 12 typed below serves twice: as the new product's opening stock and as the quantity
        // of its first batch.
        c->productForm().setWantToManageStock(true);
        c->productForm().setCurrentStockController(QStringLiteral("12"));
        c->productForm().setBatchTrackingEnabled(true);
        c->productForm().setCreateNewBatch(true);
        c->productForm().setBatchNumberController(QStringLiteral("PN-1"));
        c->productForm().setBatchExpiryDate(QDate::currentDate().addDays(10));
        const CatalogWriteResult r = run(form.save(true));
        // The id is optional in the result, so it is checked here before the lines below
        // dereference it.
        QVERIFY2(r.ok && !r.queued && r.id, qPrintable(r.message));
        QCOMPARE(bodies("product", "POST").back()["currentStockCount"].get<double>(), 12.0);
        // The batch goes out as a request of its own that names the product by the id the server
        // gave it, so it can be sent only after the product has been answered.
        const Json batch = bodies("batch/create", "POST").back();
        QCOMPARE(batch["productId"].get<qint64>(), *r.id);
        QCOMPARE(batch["initialQuantity"].get<double>(), 12.0);
        QCOMPARE(json::qs(batch["batchNumber"].get<std::string>()), QStringLiteral("PN-1"));
        // The first ten characters of an ISO date are the day, so a time after it would not affect
        // the comparison.
        QCOMPARE(json::qs(batch["expiryDate"].get<std::string>()).left(10),
                 QDate::currentDate().addDays(10).toString(Qt::ISODate));
        // Looks in the backend's own records and not in the request, to show that a batch with all
        // 12 available was really stored for this product.
        bool kept = false;
        const Json batches = backend.state()["batches"];
        for (const Json &b : batches)
            kept = kept || (b["productId"] == *r.id && b["availableQuantity"] == 12);
        QVERIFY(kept);
    }

    // Offline (the call meets a connection error) the edit is kept locally and queued with the same
    // body; the push sends it when the server is back.
    void editOfflineIsQueuedThenPushed()
    {
        auto c = make();
        ProductEditorForm form(c.get());
        // The product to be edited is first created through the editor while online, so the edit
        // starts from a record with ids the server assigned.
        fillTwoVariantProduct(form, *c);
        QVERIFY(run(form.save(true)).ok);
        const Json created = backend.state()["products"].back();
        const qint64 id = created["id"].get<qint64>();
        // Open the stored product as the product card does.
        Json product = created;
        product["unitDetail"] = nullptr;
        form.open(QVariantMap{{"isEdit", true}, {"product", json::toVariant(product)}});
        // Opening the stored record must rebuild what the form had: both rows, the add-on chosen
        // for Small, and the price 95 read back out of the additionalPrice string.
        QCOMPARE(c->productForm().variantRows().size(), 2);
        QCOMPARE(c->productForm().variantRows()[0].toMap().value("addOns").toList().size(), 1);
        QCOMPARE(form.priceCategoryPrice(form.variantPriceKey(1, 1)), QString("95"));
        form.setVariantField(1, "price", "90");
        // Out, and in main units, so the 1 typed below is a change of -1 box and not a new count
        // of 1.
        form.setVariantField(1, "isStockIn", false);
        form.setVariantField(1, "stockInBaseUnit", false);
        form.setVariantField(1, "stock", "1"); // one box out of two
        form.setPriceCategoryPrice(form.variantPriceKey(1, 1), QStringLiteral("85"));

        // Port 9 on the local machine stands for a server that cannot be reached. The override
        // stays until pointClientHere is called.
        ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:9/"));
        const CatalogWriteResult r = run(form.save(true));
        backend.pointClientHere();
        // Both flags hold together: the save counts as done for the user, and `queued` tells that
        // the server has not had it yet.
        QVERIFY(r.ok && r.queued);
        QCOMPARE(r.message, QString("Product saved offline. Will sync when online."));
        const auto ops = PendingSyncOperationsDao(DatabaseService::database()).getPendingOperations();
        // The edit, then the variant's stock change (its count is the server's, moved by the change).
        QCOMPARE(ops.size(), 2);
        QCOMPARE(ops[0].type, QString("product_edit"));
        QCOMPARE(ops[1].type, QString("stock_bulk_update"));
        Json expected = obj(R"({"name": "Masala Chai", "variants": [
            {"name": "Small"},
            {"name": "Large", "price": 90, "additionalPrice": "?"}]})");
        expected["variants"][1]["additionalPrice"] = "{\"1\":85.0}";
        const Json queued = json::parse(*ops[0].payloadJson);
        QVERIFY(sameJson(pick(queued, expected), expected));
        // The queued body must not carry a count. By the time it is pushed, such a figure would
        // overwrite whatever was sold in between.
        for (const Json &v : queued["variants"])
            QVERIFY2(!v.contains("currentStockCount"), qPrintable(json::dumpText(v)));

        run(DatabaseService::syncQueueService()->processQueue());
        QCOMPARE(DatabaseService::syncQueueService()->getPendingCount(), 0);
        const Json puts = bodies(QStringLiteral("product/%1").arg(id), "PUT");
        QCOMPARE(puts.size(), size_t(1));
        QVERIFY(sameJson(pick(puts[0], expected), expected));
        const Json after = backend.state()["products"].back();
        QCOMPARE(after["variants"][1]["price"].get<double>(), 90.0);
        // Two boxes less the one taken out.
        QCOMPARE(after["variants"][1]["currentStockCount"].get<double>(), 1.0);
    }

    // A variant's stock edited while another counter sells it: the edit sends the typed change, so the
    // other counter's sale since the last pull stays sold, online and queued offline.
    void variantStockEditKeepsAnotherCountersSale_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::newRow("online") << false;
        QTest::newRow("queued offline") << true;
    }
    void variantStockEditKeepsAnotherCountersSale()
    {
        QFETCH(bool, offline);
        auto c = make();
        ProductEditorForm form(c.get());
        fillTwoVariantProduct(form, *c);
        QVERIFY(run(form.save(true)).ok);
        const Json created = backend.state()["products"].back();
        const qint64 id = created["id"].get<qint64>();
        // The server's id of the Large variant, needed to address its stock in the other counter's
        // request.
        const qint64 large = created["variants"][1]["id"].get<qint64>();
        QCOMPARE(created["variants"][1]["currentStockCount"].get<double>(), 2.0);
        // Opened from the card as it was pulled: 2 boxes.
        Json product = created;
        product["unitDetail"] = nullptr;
        // Opened before the other counter's sale, so the form goes on holding the old count of 2.
        form.open(QVariantMap{{"isEdit", true}, {"product", json::toVariant(product)}});
        // Another counter takes one box out meanwhile (its sale's stock change).
        Json change = Json::object();
        change["storeId"] = demo::kStoreId;
        change["stockAddedOn"] = "2026-12-29T10:00:00";
        change["type"] = "ADD";
        // The map's key is the product id and the variant id joined by a dash, and the count is a
        // signed change: -1 takes one box away.
        change["stockDataMap"][QStringLiteral("%1-%2").arg(id).arg(large).toStdString()] =
            Json{{"wantToManageStock", true}, {"stockCount", -1}};
        // Posted straight through BaseService, past the controller and the form, so nothing on
        // this side learns of the sale.
        const HttpResponse sale = run(BaseService().postData(change, "stock/update-bulk", true));
        QVERIFY2(sale.statusCode == 200, qPrintable(json::dumpText(sale.body())));
        QCOMPARE(backend.state()["products"].back()["variants"][1]["currentStockCount"].get<double>(), 1.0);
        // Here: three boxes in.
        form.setVariantField(1, "isStockIn", true);
        form.setVariantField(1, "stockInBaseUnit", false);
        form.setVariantField(1, "stock", "3");
        // Switched off only now, because creating the product and the other counter's sale both
        // needed the server.
        if (offline)
            ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:9/"));
        const CatalogWriteResult r = run(form.save(true));
        backend.pointClientHere();
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.queued, offline);
        if (offline) {
            run(DatabaseService::syncQueueService()->processQueue());
            QCOMPARE(DatabaseService::syncQueueService()->getPendingCount(), 0);
        }
        const Json puts = bodies(QStringLiteral("product/%1").arg(id), "PUT");
        // One PUT in both rows: the offline edit is sent by the push alone and not a second time.
        QCOMPARE(puts.size(), size_t(1));
        for (const Json &v : puts[0]["variants"])
            QVERIFY2(!v.contains("currentStockCount"), qPrintable(json::dumpText(v)));
        // 2 pulled, 1 sold elsewhere, 3 in: 4.
        QTRY_COMPARE(backend.state()["products"].back()["variants"][1]["currentStockCount"].get<double>(), 4.0);
        // The Small variant was not touched and keeps its 0.5, so the change reached just the
        // variant it named.
        QCOMPARE(backend.state()["products"].back()["variants"][0]["currentStockCount"].get<double>(), 0.5);
    }

    // A plain product edited while another counter sells it: the edit leaves the count out and a typed
    // change goes as a change, so the other counter's sale stays sold (a price change once wrote back the
    // count the editor opened with).
    void plainStockEditKeepsAnotherCountersSale_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stockIn");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<double>("expected");
        // Pulled 60, 5 sold elsewhere.
        QTest::newRow("price only") << QString() << true << false << 55.0;
        // 60 less 5 is 55, and 3 more make 58. Taking the editor's old count as the base would
        // have given 63.
        QTest::newRow("3 in") << QStringLiteral("3") << true << false << 58.0;
        QTest::newRow("2 out") << QStringLiteral("2") << false << false << 53.0;
        QTest::newRow("price only, queued offline") << QString() << true << true << 55.0;
    }
    void plainStockEditKeepsAnotherCountersSale()
    {
        QFETCH(QString, typed);
        QFETCH(bool, stockIn);
        QFETCH(bool, offline);
        QFETCH(double, expected);
        auto c = make();
        run(DatabaseService::syncQueueService()->processQueue());
        // Fetches the backend's state anew on each call, so it shows the count at that moment. It
        // returns a null value if product 2 is missing, which the is_object check below catches.
        auto peanuts = [&] {
            const Json state = backend.state();
            for (const Json &p : state["products"])
                if (p["id"] == 2)
                    return p;
            return Json();
        };
        const Json pulled = peanuts();
        QVERIFY(pulled.is_object());
        QCOMPARE(pulled["currentStockCount"].get<double>(), 60.0);
        // The offline rows read this product from the store database later, so it has to be there
        // before the edit.
        catalog::localProductRepository().saveProduct(Product::fromJson(pulled)); // as the pull keeps it
        ProductEditorForm form(c.get());
        form.open(QVariantMap{{"isEdit", true}, {"product", json::toVariant(pulled)}});
        // Another counter's sale takes 5 meanwhile.
        const BaseResponse sale = run(InventoryRepo().updateStockValue(2, Clock::get().now(), -5, std::nullopt, Json()));
        QVERIFY2(sale.ok(), qPrintable(sale.message.value_or(QString())));
        QCOMPARE(peanuts()["currentStockCount"].get<double>(), 55.0);
        c->productForm().setSellingPriceController(QStringLiteral("42"));
        // An empty text is the row that changes the price alone: the stock field and the direction
        // are then left as the form opened them.
        if (!typed.isEmpty()) {
            form.setIsStockIn(stockIn);
            c->productForm().setCurrentStockController(typed);
        }
        if (offline)
            ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:9/"));
        const CatalogWriteResult r = run(form.save(true));
        backend.pointClientHere();
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.queued, offline);
        if (offline) {
            // The device keeps the count it holds until the push.
            const auto row = ProductDao(DatabaseService::database()).getProductByServerId(2);
            QVERIFY(row);
            // The fallback of -1 makes a missing count fail, and not pass for a figure the device
            // holds.
            QCOMPARE(row->currentStockCount.value_or(-1), 60.0);
            run(DatabaseService::syncQueueService()->processQueue());
            QCOMPARE(DatabaseService::syncQueueService()->getPendingCount(), 0);
        }
        const Json puts = bodies(QStringLiteral("product/2"), "PUT");
        QCOMPARE(puts.size(), size_t(1));
        // The edit itself must be silent about the stock, even when a change was typed: that goes
        // out on its own.
        QVERIFY2(!puts[0].contains("currentStockCount"), qPrintable(json::dumpText(puts[0])));
        QCOMPARE(peanuts()["price"].get<double>(), 42.0);
        // Polled for the same reason as with variants: the change is a second request beside the
        // PUT.
        QTRY_COMPARE(peanuts()["currentStockCount"].get<double>(), expected);
    }

    // A refused save leaves the typed stock as typed: the retry sends the same converted figure.
    void retryAfterARefusalConvertsOnce()
    {
        auto c = make();
        ProductEditorForm form(c.get());
        form.open(QVariantMap{});
        c->productForm().setProductNameController(QStringLiteral("Sugar"));
        form.chooseCategory({{"id", 1}, {"name", "Grocery"}});
        c->productForm().setWantToManageStock(true);
        form.chooseUnit(unitNamed(*c, "KG"));
        c->productForm().setStockEntryInBaseUnit(true);
        c->productForm().setCurrentStockController(QStringLiteral("500"));
        QVERIFY(backend.queueAnswer("product", 400, obj(R"({"status": false, "message": "Try again"})"), 0, "POST"));
        QVERIFY(!run(form.save(true)).ok);
        // The field must still show 500. If the converted 0.5 had been written into it, the retry
        // would convert again and send 0.0005.
        QCOMPARE(c->productForm().currentStockController(), QString("500"));
        QVERIFY(run(form.save(true)).ok);
        const Json sent = bodies("product", "POST");
        QCOMPARE(sent.size(), size_t(2));
        QCOMPARE(sent[0]["currentStockCount"].get<double>(), 0.5);
        QCOMPARE(sent[1]["currentStockCount"].get<double>(), 0.5);
    }

    // A unit added from the editor, or a variant added to a product, whose reply is lost after the server
    // saved it (a drop, a 503, a proxy's page): looked up, never sent again; the stand-in holds one, the
    // store file and the form have it, and nothing waits in the queue.
    void lostUnitOrVariantReplyMakesOne_data()
    {
        QTest::addColumn<bool>("variant");
        QTest::addColumn<QByteArray>("fault");
        const QByteArray drop = R"({"method":"POST","drop":true,"commit":true})";
        const QByteArray busy = R"({"method":"POST","status":503,"commit":true,"body":{"status":false,"message":"Unavailable"}})";
        const QByteArray page = R"({"method":"POST","status":200,"commit":true,"bodyText":"<html>OK</html>"})";
        QTest::newRow("unit, drop") << false << drop;
        QTest::newRow("unit, 503") << false << busy;
        QTest::newRow("unit, HTML 200") << false << page;
        QTest::newRow("variant, drop") << true << drop;
        QTest::newRow("variant, 503") << true << busy;
        QTest::newRow("variant, HTML 200") << true << page;
    }
    void lostUnitOrVariantReplyMakesOne()
    {
        QFETCH(bool, variant);
        QFETCH(QByteArray, fault);
        auto c = make();
        const QString name = variant ? QStringLiteral("Once 750 g") : QStringLiteral("Once Crate");
        const QString path = variant ? QStringLiteral("/api/variant") : QStringLiteral("/api/unit");
        // The faults are written without a path so that the same three serve units and variants;
        // the path is put in here.
        Json lost = json::parse(fault);
        lost["path"] = path.toStdString();
        QVERIFY(backend.queue(lost));
        // How often the client sent the record, as opposed to `held`, which counts how many the
        // server kept. Both must be 1: a repeated POST could otherwise be masked by a server that
        // drops duplicates.
        auto posts = [&] {
            int n = 0;
            for (const Json &r : backend.requests(path))
                n += r.value("method", std::string()) == "POST";
            return n;
        };
        auto held = [&] {
            int n = 0;
            const Json state = backend.state();
            // Variants are counted inside product 1, which is the product the new one is added to;
            // units have a list of their own.
            if (variant) {
                for (const Json &p : state["products"])
                    if (p.value("id", 0) == 1)
                        for (const Json &v : p["variants"])
                            n += v.value("name", std::string()) == name.toStdString();
            } else {
                for (const Json &u : state["units"])
                    n += u.value("unit_name", std::string()) == name.toStdString();
            }
            return n;
        };
        if (variant) {
            const CatalogWriteResult r =
                run(c->addVariant(Json{{"name", name.toStdString()}, {"productId", 1}, {"price", 90.0}, {"barcode", ""}}));
            QVERIFY2(r.ok && !r.queued, qPrintable(r.message));
            // The message tells the user that the record was found by looking it up, as no usable
            // reply confirmed it.
            QCOMPARE(r.message, LocalString::instance().text(QStringLiteral("create_found")));
        } else {
            ProductEditorForm form(c.get());
            form.open(QVariantMap{});
            // createUnit returns an error text, so an empty one means it was accepted. The work
            // itself goes on afterwards, hence the wait for the unit to turn up in the
            // controller's list.
            QCOMPARE(form.createUnit(name, QStringLiteral("12"), QString(), QString()), QString());
            QTRY_VERIFY_WITH_TIMEOUT(!unitNamed(*c, name).isEmpty(), 20000);
        }
        QCOMPARE(posts(), 1);
        QCOMPARE(held(), 1);
        // An operation left in the queue would send the same record again at the next push.
        QCOMPARE(DatabaseService::syncQueueService()->getPendingCount(), 0);
    }

    // Offline, a unit added from the editor and a product saved in it are queued; the push makes the unit
    // first and the product names it by the server's id, as text (the way the unit records give it).
    void unitAndProductMadeOfflineArePushedTogether()
    {
        auto c = make();
        ProductEditorForm form(c.get());
        form.open(QVariantMap{});
        // Set after make() and open(), so the lists come from the server and only what follows
        // happens offline.
        ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:9/"));
        QCOMPARE(form.createUnit(QStringLiteral("Crate"), QStringLiteral("24"), QString(), QString()), QString());
        // The unit has to be in the list before it is chosen further down; until then unitNamed
        // gives an empty map and the product would get no unit.
        QTRY_VERIFY_WITH_TIMEOUT(!unitNamed(*c, "Crate").isEmpty(), 20000);
        c->productForm().setProductNameController(QStringLiteral("Soda Crate"));
        form.chooseCategory({{"id", 1}, {"name", "Grocery"}});
        c->productForm().setWantToManageStock(false);
        form.chooseUnit(unitNamed(*c, "Crate"));
        const CatalogWriteResult r = run(form.save(true));
        backend.pointClientHere();
        QVERIFY2(r.ok && r.queued, qPrintable(r.message));

        run(DatabaseService::syncQueueService()->processQueue());
        // Both counts are needed: an operation that was given up on would no longer be pending but
        // would show as failed.
        QCOMPARE(DatabaseService::syncQueueService()->getPendingCount(), 0);
        QCOMPARE(DatabaseService::syncQueueService()->getFailedCount(), 0);
        QString unitId;
        const Json state = backend.state();
        for (const Json &u : state["units"])
            if (text(u["unit_name"]) == "Crate")
                unitId = text(u["id"]);
        QVERIFY(!unitId.isEmpty());
        const Json sent = bodies("product", "POST");
        QCOMPARE(sent.size(), size_t(1));
        // Compared as dumps, so the type counts: the string "7" passes and the number 7 does not.
        // The check on the stored product below uses text(), which accepts either.
        QCOMPARE(json::dumpText(sent[0]["unitId"]), json::dumpText(Json(json::ss(unitId))));
        const Json made = state["products"].back();
        QCOMPARE(text(made["name"]), QString("Soda Crate"));
        QCOMPARE(text(made["unitId"]), unitId);
    }

    // The chosen unit goes out and is stored, a built-in one too (a newly signed-up store has no units of its
    // own, so its selector offers the built-in ones, which have no id): the product reads back in that unit.
    void chosenUnitIsSaved_data()
    {
        QTest::addColumn<bool>("builtIn");
        QTest::newRow("built-in unit") << true;
        QTest::newRow("store unit") << false;
    }
    void chosenUnitIsSaved()
    {
        QFETCH(bool, builtIn);
        auto c = make();
        QVariantMap kg = unitNamed(*c, "KG");
        // The built-in units come from a static list of the controller. Its KG replaces the
        // store's, giving the chooser a unit without an id.
        if (builtIn)
            for (const UnitModel &u : InventoryController::fallbackUnits())
                if (u.unit_name == QStringLiteral("KG"))
                    kg = json::toVariant(u.toJson()).toMap();
        QVERIFY(!kg.isEmpty());
        // Checks the premise of both rows: the built-in unit has no id and the store's has one.
        QCOMPARE(kg.value("id").toString().isEmpty(), builtIn);
        ProductEditorForm form(c.get());
        form.open(QVariantMap{});
        c->productForm().setProductNameController(builtIn ? QStringLiteral("Loose Dal") : QStringLiteral("Loose Rice"));
        form.chooseCategory({{"id", 1}, {"name", "Grocery"}});
        c->productForm().setWantToManageStock(false);
        form.chooseUnit(kg);
        const CatalogWriteResult r = run(form.save(false));
        QVERIFY2(r.ok, qPrintable(r.message));
        const Json sent = bodies("product", "POST");
        QVERIFY(!sent.empty());
        const Json &body = sent.back();
        // Presence is checked first, because `body` is const and reading a missing key through the
        // JSON library's const operator[] is not allowed.
        for (const char *key : {"unitName", "unit", "unitId"})
            QVERIFY2(body.contains(key), qPrintable(QStringLiteral("no %1 in %2").arg(key, json::dumpText(body))));
        QCOMPARE(text(body["unitName"]), QString("KG"));
        QCOMPARE(body["unit"].get<double>(), 1.0);
        // Without an id the unit is sent by name and factor and unitId goes as null; a store unit
        // sends its id.
        QCOMPARE(body["unitId"].is_null(), builtIn);
        const Json made = backend.state()["products"].back();
        QCOMPARE(text(made["name"]), builtIn ? QString("Loose Dal") : QString("Loose Rice"));
        if (builtIn)
            QCOMPARE(made.contains("unitName") ? text(made["unitName"]) : QString(), QString("KG"));
        else
            QCOMPARE(text(made["unitId"]), kg.value("id").toString());
    }

    // An edit left unchanged sends the product's own unit back, also before the store's units have
    // loaded (the first session after sign-up: the selector offers the built-in units, which have no id).
    void unchangedEditKeepsItsUnit_data()
    {
        QTest::addColumn<bool>("unitsLoaded");
        QTest::newRow("store units loaded") << true;
        QTest::newRow("before the store's units") << false;
    }
    void unchangedEditKeepsItsUnit()
    {
        QFETCH(bool, unitsLoaded);
        // This controller just creates the product. The edit below uses a second one, so nothing
        // remembered from the creation can help it.
        auto maker = make();
        ProductEditorForm add(maker.get());
        add.open(QVariantMap{});
        // The flag is put into the name as 1 or 0, so the two rows make products with different
        // names.
        maker->productForm().setProductNameController(QStringLiteral("Loose Moong %1").arg(unitsLoaded));
        add.chooseCategory({{"id", 1}, {"name", "Grocery"}});
        maker->productForm().setWantToManageStock(false);
        add.chooseUnit(unitNamed(*maker, "KG"));
        QVERIFY(run(add.save(false)).ok);
        const Json created = backend.state()["products"].back();
        const QString unitId = text(created["unitId"]);
        QVERIFY(!unitId.isEmpty());
        auto c = fresh();
        if (unitsLoaded) {
            run(c->getUnitList(true));
        } else {
            // The store's units not here yet: the selector offers the built-in ones (no ids).
            DatabaseService::database().connection().execute(QStringLiteral("DELETE FROM units"));
            ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:9/"));
            run(c->getUnitList(true));
            backend.pointClientHere();
            QVERIFY(!c->unitList().isEmpty());
            // Checks that the fallback really is in use: the first unit offered has no id.
            QVERIFY(c->unitList().first().toMap().value("id").toString().isEmpty());
        }
        // The client is online again in both rows, so the other lists load as usual and only the
        // units differ.
        run(c->getAllPriceCategory(true));
        run(c->getProductCategoryList(true));
        ProductEditorForm edit(c.get());
        Json product = created;
        product["unitDetail"] = nullptr;
        edit.open(QVariantMap{{"isEdit", true}, {"product", json::toVariant(product)}});
        QVERIFY(run(edit.save(false)).ok);
        const Json puts = bodies(QStringLiteral("product/%1").arg(created["id"].get<qint64>()), "PUT");
        QVERIFY(!puts.empty());
        // The id has to come from the product itself: in the second row no unit on offer has one,
        // so taking it from the selector would lose the product's unit.
        QVERIFY2(puts.back().contains("unitId") && text(puts.back()["unitId"]) == unitId, qPrintable(json::dumpText(puts.back())));
        QCOMPARE(text(backend.state()["products"].back()["unitId"]), unitId);
    }

    // An invalid form saves nothing, in add mode too; a second tap while a save runs adds nothing.
    void guardsAgainstInvalidFormsAndDoubleTaps()
    {
        auto c = make();
        ProductEditorForm form(c.get());
        form.open(QVariantMap{});
        c->productForm().setProductNameController(QStringLiteral("Bread"));
        form.chooseCategory({{"id", 1}, {"name", "Bakery"}});
        c->productForm().setMrpController(QStringLiteral("40"));
        c->productForm().setSellingPriceController(QStringLiteral("45")); // above the MRP
        // 45 is above the MRP of 40. The error is kept in formErrors under "price", where the
        // check below finds it, and no request goes out.
        QVERIFY(!run(form.save(true)).ok);
        QVERIFY(form.formErrors().contains("price"));
        QCOMPARE(bodies("product", "POST").size(), size_t(0));

        c->productForm().setSellingPriceController(QStringLiteral("35"));
        QVERIFY(backend.queueAnswer("product", 200, obj(R"({"status": true, "message": "ok", "data": {"id": 999, "name": "Bread"}})"),
                                    300, "POST"));
        // A QCoro task starts running when it is called and not when it is awaited, so the first
        // save is already under way when the second is asked for.
        auto first = form.save(true);
        auto second = form.save(true);
        // The second call gives up by itself and must not disturb the first, which is awaited
        // after it and still succeeds.
        QVERIFY(!run(std::move(second)).ok);
        QVERIFY(run(std::move(first)).ok);
        QCOMPARE(bodies("product", "POST").size(), size_t(1));
    }

    // The sale in progress may hold the old product: an edit that went through empties it, a refused one
    // leaves it as it was.
    void editEmptiesTheSaleOnlyWhenSaved_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("linesAfter");
        QTest::newRow("refused") << true << 1;
        QTest::newRow("saved") << false << 0;
    }
    void editEmptiesTheSaleOnlyWhenSaved()
    {
        QFETCH(bool, refused);
        QFETCH(int, linesAfter);
        auto c = make();
        // The Registry owns the cart and the save reaches it from there, as the test passes it to
        // neither the controller nor the form.
        CartController *cart = Registry::instance().put(std::make_unique<CartController>());
        QVERIFY(cart);
        const Json tea = obj(R"({"id": 1, "name": "Tea", "price": 10, "mrp": 12, "productCategoryId": 1,
                                 "productCategory": {"id": 1, "name": "Beverages"}, "wantToManageStock": false})");
        QVERIFY(run(cart->sale()->addItem(Product::fromJson(tea), std::nullopt, 1)));
        QCOMPARE(cart->sale()->lineCount(), 1);
        ProductEditorForm form(c.get());
        form.open(QVariantMap{{"isEdit", true}, {"product", json::toVariant(tea)}});
        c->productForm().setSellingPriceController(QStringLiteral("11"));
        if (refused)
            QVERIFY(backend.queueAnswer("product/1", 400, obj(R"({"status": false, "message": "No"})"), 0, "PUT"));
        QCOMPARE(run(form.save(true)).ok, !refused);
        QCOMPARE(cart->sale()->lineCount(), linesAfter);
        // Taken out again, so that the tests after this one run without a sale in progress.
        Registry::instance().remove<CartController>(true);
    }

    // An edit opened and saved unchanged keeps what the product holds: its fields fill the form as stored,
    // and its extra images go back with it (the form once opened without them and sent none).
    void unchangedEditKeepsTheProduct()
    {
        auto c = make();
        // The figures are chosen to show the formatting too: 3 and 180 must appear without
        // decimals and 8.5 with its one.
        const Json tea = obj(R"({"id": 1, "name": "Tea", "price": 10, "mrp": 12.5, "productCategoryId": 1,
                                 "productCategory": {"id": 1, "name": "Beverages"}, "wantToManageStock": true,
                                 "currentStockCount": 7.25, "description": "Assam leaf", "hsnCode": "0902",
                                 "barcode": "8901234567890", "lowStockAlertQty": 3, "shelfLife": 180, "isPerishable": true,
                                 "purchasePrice": 8.5, "tags": "tea,hot",
                                 "gallery": [{"id": "5", "productId": 1, "imageUrl": "uploads/p/1/a.png"},
                                             {"id": "6", "productId": 1, "imageUrl": "uploads/p/1/b.png"}]})");
        ProductEditorForm form(c.get());
        form.open(QVariantMap{{"isEdit", true}, {"product", json::toVariant(tea)}});
        QCOMPARE(c->productForm().productNameController(), QStringLiteral("Tea"));
        QCOMPARE(c->productForm().descriptionController(), QStringLiteral("Assam leaf"));
        QCOMPARE(c->productForm().hsnCodeController(), QStringLiteral("0902"));
        QCOMPARE(c->productForm().barcodeController(), QStringLiteral("8901234567890"));
        QCOMPARE(c->productForm().lowStockAlertController(), QStringLiteral("3"));
        QCOMPARE(c->productForm().shelfLifeController(), QStringLiteral("180"));
        QCOMPARE(c->productForm().purchasePriceController(), QStringLiteral("8.5"));
        // The images are held as their stored paths and in their stored order.
        QCOMPARE(c->productForm().galleryUrls(), (QStringList{"uploads/p/1/a.png", "uploads/p/1/b.png"}));
        QVERIFY(run(form.save(true)).ok);
        const Json sent = bodies("product/1", "PUT");
        QVERIFY(!sent.empty());
        // The brackets belong to the key's name in the body; they are not an index.
        const Json &images = sent.back()["additionalImages[]"];
        QVERIFY2(images.is_array() && images.size() == 2, qPrintable(json::dumpText(sent.back())));
        QCOMPARE(text(images[0]), QStringLiteral("uploads/p/1/a.png"));
    }

    // Read back from the store database, an inactive price category stays inactive (its price fields
    // stay hidden in the editor).
    void priceCategoryStatusSurvivesTheStoreDatabase()
    {
        // Its load from the server also fills the store database, which the second controller then
        // reads.
        auto online = make();
        auto local = fresh();
        run(local->getAllPriceCategory(false)); // from the store database this time
        // Still the one request that make() sent, which shows that the second list did not come
        // from the server.
        QCOMPARE(bodies("additionalPriceCategory/getall", "GET").size(), size_t(1));
        QStringList statuses;
        for (const QVariant &v : local->priceCategories())
            statuses << v.toMap().value("name").toString() + "=" + v.toMap().value("status").toString();
        QCOMPARE(statuses, QStringList({"Wholesale=ACTIVE", "Staff=INACTIVE"}));
        ProductEditorForm form(local.get());
        // Of the two categories only Wholesale is active, so the editor offers a single price
        // field.
        QCOMPARE(form.activePriceCategories().size(), 1);
    }

    // The price categories screen's actions against the server: a blank name is refused before anything
    // is sent; add, rename, switch off and delete reach the server and the list follows.
    void priceCategoriesScreenActions()
    {
        auto c = make();
        // The editor is given a pointer to the controller's own list and keeps no separate one, so
        // the controller has to outlive it.
        PriceCategoryEditor editor(&c->priceCategoryList());
        QSignalSpy listed(&editor, &PriceCategoryEditor::priceCategoriesChanged);
        QVERIFY(!run(editor.addCategory(QStringLiteral("   "), QString())).ok);
        QCOMPARE(bodies("additionalPriceCategory/add", "POST").size(), size_t(0));

        // The name is typed with spaces around it and must reach the server trimmed, as the next
        // line checks.
        QVERIFY(run(editor.addCategory(QStringLiteral(" Festival "), QStringLiteral("Diwali prices"))).ok);
        QCOMPARE(text(bodies("additionalPriceCategory/add", "POST")[0]["name"]), QString("Festival"));
        QVariantMap added;
        for (const QVariant &v : c->priceCategories())
            if (v.toMap().value("name") == "Festival")
                added = v.toMap();
        QVERIFY(!added.isEmpty());
        // The screen's own list is the service's.
        QVERIFY(listed.count() > 0);
        QCOMPARE(editor.priceCategories(), c->priceCategories());
        // Renaming has the same rule as adding: an empty name is refused.
        QVERIFY(!run(editor.editCategory(added, QString(), QString())).ok);
        QVERIFY(run(editor.editCategory(added, QStringLiteral("Festive"), QStringLiteral("Diwali"))).ok);
        // The switch is made through the controller; false turns the category off, which the
        // server holds as INACTIVE.
        QVERIFY(run(c->updatePriceCategory(added.value("id").toLongLong(), false)).ok);
        Json record = Json::object();
        const Json state = backend.state();
        // Looked up by id, since the name has changed meanwhile.
        for (const Json &p : state["priceCategories"])
            if (json::lenient::toInt(p, "id") == added.value("id").toLongLong())
                record = p;
        QVERIFY2(record.contains("name"), qPrintable(json::dumpText(state["priceCategories"])));
        QCOMPARE(text(record["name"]), QString("Festive"));
        QCOMPARE(text(record["status"]), QString("INACTIVE"));
        QVERIFY(run(c->deletePriceCategory(added.value("id").toLongLong())).ok);
        for (const QVariant &v : c->priceCategories())
            QVERIFY(v.toMap().value("id") != added.value("id"));
        // The limits belong to the wider layout: 599 still gives one column, 600 gives two and 900
        // three.
        QCOMPARE(PriceCategoryEditor::columnsFor(599), 1);
        QCOMPARE(PriceCategoryEditor::columnsFor(600), 2);
        QCOMPARE(PriceCategoryEditor::columnsFor(900), 3);
    }
};

// Runs the slots under a QCoreApplication, so there is an event loop but no window system is
// needed. The .moc file is included after it because the Q_OBJECT class is declared in this source
// file and not in a header.
KIRAVO_TEST_MAIN(QCoreApplication, ProductEditorTest)
#include "tst_producteditor.moc"
