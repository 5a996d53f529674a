// Appointments: the booking records' tolerant readers, the booking and order bodies, the customer checks,
// times of day, loading a booking into the sale, the status lists against the stand-in (skipped bad
// records, superseded loads), the faults mended (refusals in a 2xx, a sale in progress parked, an
// unreadable date, double taps, a typed amount collected), the address picker against the stand-in's
// geocoder, and the tile layer's arithmetic and cache.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "Screens.h"
#include "app/Application.h"
#include "appointments/AddressPickerController.h"
#include "appointments/AppointmentController.h"
#include "appointments/AppointmentDashboardController.h"
#include "appointments/AppointmentItemDialogs.h"
#include "appointments/AppointmentModels.h"
#include "appointments/AppointmentScreens.h"
#include "appointments/AttachmentController.h"
#include "appointments/TileMap.h"
#include "core/KeyedRecordModel.h"
#include "cart/CartController.h"
#include "cart/SaleHolding.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "checkout/CustomerForm.h"
#include "net/BaseResponse.h"
#include "orders/Kot.h"
#include "cart/OrderSubmission.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "invoices/InvoiceController.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "printing/PrinterController.h"
#include "store/StoreController.h"

#include <QApplication>
#include <QCoroTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <cmath>

using kiravo::test::TestBackend;
using kiravo::test::await;
namespace demo = kiravo::test::demo;
using appointment::Appointment;

namespace {
// Json("[1]") makes a string value, while this gives the decoded array or object. The reader tests
// need both forms, since some fields may arrive either as JSON or as text that holds JSON.
Json parsed(const char *text) { return Json::parse(text); }

// The id and the amount due are written as text here. recordReading expects "12.5" to come out as
// the number 12.5, so putting a bare number in this literal would drop that check.
const char *kCustomer = "{\"id\": \"7\", \"name\": \"D'Cruz\", \"mobile\": \"9876512345\", \"dueAmount\": \"12.5\","
                        " \"createdAt\": \"2026-03-01T10:00:00Z\", \"updatedAt\": \"2026-03-01T10:00:00Z\"}";

// Builds a booking as the server sends it, with numbers and times in mixed forms: the amount as
// text, the start time with seconds and the end time without. Tests change single keys of the
// result. The date can be replaced because an unreadable one has to end a load.
Json booking(const Json &items, const char *type = "IN_STORE", const char *date = "2026-03-05")
{
    Json j = Json::object();
    j["id"] = 12;
    j["referenceId"] = "APT12";
    j["status"] = "scheduled";
    j["appointmentType"] = type;
    j["appointmentDate"] = date;
    j["appointmentStartTime"] = "10:30:00";
    j["appointmentEndTime"] = "11:15";
    j["bookingAmount"] = "500";
    j["description"] = "<b>bring</b> towel";
    // The items travel as JSON text inside a string, not as an array. parseProductItems decodes
    // that text, and recordReading checks that toJson writes a string back.
    j["productItems"] = json::dumpText(items).toStdString();
    j["walkin_customer"] = parsed(kCustomer);
    // Latitude is text and longitude a number on purpose, so that one record takes the address
    // reader through both forms.
    j["shippingAddress"] = parsed("{\"id\": 3, \"address\": \"12 MG Road\", \"address_2\": \"Flat 4\", \"city\": \"Bengaluru\","
                                  " \"state\": \"Karnataka\", \"pincode\": \"560001\", \"country\": \"India\", \"latitude\": \"12.97\","
                                  " \"longitude\": 77.6, \"createdAt\": \"2026-03-01T10:00:00Z\", \"updatedAt\": \"2026-03-01T10:00:00Z\"}");
    return j;
}

// The smallest product the sale accepts in these tests: price and MRP are equal and there are no
// variants. The unit model is set only for a non-empty unit, so "Rice" can be sold by kg while
// "Facial" counts in pieces.
Product product(qint64 id, const QString &name, double price, const QString &unit = {})
{
    Product p;
    p.id = id;
    p.name = name;
    p.price = price;
    p.mrp = price;
    p.haveVariant = false;
    if (!unit.isEmpty()) {
        UnitModel u;
        u.unit_name = unit;
        p.unitModel = u;
    }
    return p;
}

// Builds one booked item. Quantity and unit are Json values so that a test can pass text such as
// "many" where a number belongs. A discarded unit or a null unitName leaves its key out
// altogether, which is not the same as sending null.
Json item(qint64 productId, const Json &quantity, const Json &unit, const char *unitName, double price)
{
    Json j = Json::object();
    j["productId"] = productId;
    j["quantity"] = quantity;
    if (!unit.is_discarded())
        j["unit"] = unit;
    if (unitName)
        j["unitName"] = unitName;
    j["price"] = price;
    return j;
}
} // namespace

// The test functions share one backend, one cart and one appointment controller for the whole run.
// init() runs before each function, and before each row of a data-driven one, to bring them back
// to a signed-in owner with an empty sale. State that init() does not touch, such as static hooks,
// the picker date or the GST switch, has to be put back by the test that changes it.
class AppointmentsTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    // Holds the preference files and the attachment test's picture. The directory is deleted
    // together with the test object.
    QTemporaryDir dir;
    // Toast texts since the last clear, collected by the connection made in initTestCase. Tests
    // mostly ask whether a text is contained, so an extra toast from another step does not fail
    // them.
    QStringList toasts;
    // What the product lookup installed in initTestCase can find. A test must insert its products
    // before it loads a booking that names them, because an id not in here is answered with no
    // product.
    QHash<qint64, Product> catalogue;

    AppointmentController *controller() { return appointments::controller(); }
    // Looked up anew on each call. The pointer is there from ensureRegistered in initTestCase
    // until cleanupTestCase resets the registry.
    CartController *cart() { return Registry::instance().tryFind<CartController>(); }

    // Signs in over HTTP without any screen. The token is saved before the store is chosen, and
    // the store's id is read from the backend's own state, so the requests that follow name a
    // store the backend knows.
    void signIn()
    {
        Json body = Json::object();
        body["mobile"] = demo::kOwnerMobile;
        body["otp"] = json::ss(TestBackend::devOtp());
        body["deviceToken"] = "Windows_test";
        HttpResponse reply = await(BaseService().postData(body, "auth/validateOtp", false));
        SessionManager().saveToken(json::qs(reply.body()["data"]["token"].get<std::string>()));
        // The signed-in owner's store, as the server names it, is the selected one.
        auto *store = Registry::instance().tryFind<StoreController>();
        // init() calls this before each test, so a controller registered by an earlier sign-in is
        // used again and not replaced.
        if (!store)
            store = Registry::instance().put(std::make_unique<StoreController>(), true);
        // Only the id is filled in. The store controller and the session are given the same one,
        // as code may ask either of them for the selected store.
        Store selected;
        selected.id = json::qs(backend.state()["stores"][0]["id"].get<std::string>());
        store->setSelectedStoreRecord(selected);
        SessionManager().setSelectedStoreId(*selected.id);
    }

    // Puts one piece of a plain product into the sale. The stock check is off because these
    // products carry no stock figure. Both steps are awaited, so the line can be counted as soon
    // as the helper returns.
    void addLine(qint64 id, const QString &name, double price)
    {
        CartAddOptions o;
        o.checkStock = false;
        await(cart()->sale()->addItem(product(id, name, price), std::nullopt, 1, o));
        await(cart()->sale()->setCartItems());
    }

    // Tests that expect an exact number, such as one booking after two taps, rely on the backend
    // reset in init() having emptied the request log; an earlier test posts to the same path.
    int requestsTo(const QString &path) { return int(backend.requests(path).size()); }

private Q_SLOTS:
    // The order matters: the home directory is isolated before anything can read or write
    // settings, and the backend is started before the client is pointed at its address. The locale
    // is fixed because many tests compare English texts.
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        LocalString::instance().setLocale("en_US");
        // Connected once for the whole run. init() empties the list between tests and leaves the
        // connection alone.
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { toasts << t; });
        CartController::ensureRegistered();
        // Answers from the catalogue member, so loading a booking needs no product request. The
        // hook captures this object, which is why cleanupTestCase takes it out again.
        AppointmentController::setProductLookup([this](qint64 id) -> QCoro::Task<std::optional<Product>> {
            if (catalogue.contains(id))
                co_return catalogue.value(id);
            co_return std::nullopt;
        });
        // The geocoder is the backend's. The second address is a loopback port on which nothing is
        // expected to listen, so finding a position by IP fails without a request leaving the
        // machine.
        AddressPickerController::setHosts(backend.hostUrl() + "geo/nominatim/", QStringLiteral("http://127.0.0.1:1/"));
        // No device position is the starting point for the picker tests. A test that installs
        // another hook has to put this one back, since the hook is static and outlives the picker.
        AddressPickerController::setDevicePosition([]() -> QCoro::Task<std::optional<MapPosition>> { co_return std::nullopt; });
    }

    // The backend is reset before signing in, because the sign-in reads its state and gets its
    // token from it. The cart is emptied after that, once a session and a store exist.
    void init()
    {
        QVERIFY(backend.reset());
        // The file is named after the test function, so different functions do not read each
        // other's preferences. Rows of one data-driven function share the name.
        Preferences::resetShared(dir.filePath(QStringLiteral("prefs-%1.json").arg(QTest::currentTestFunction())));
        signIn();
        await(cart()->sale()->clearCart());
        // Cleared after the sign-in and the cart's clearing, so that a toast raised by either does
        // not count as the test's own.
        toasts.clear();
        catalogue.clear();
    }

    // The lookup goes first because it holds a pointer to this object. The registry is then
    // emptied while the test run is still going, so no controller is left for later teardown.
    void cleanupTestCase()
    {
        AppointmentController::setProductLookup({});
        Registry::instance().reset();
    }

    // ---- records -------------------------------------------------------------------------------

    void tolerantReaders()
    {
        using BP = appointment::BookingPayment;
        // Amounts arrive as a number or as text. Text that is no number, and null, read as 0 and
        // do not fail the whole record.
        QCOMPARE(BP::parseDouble(Json("250")), 250.0);
        QCOMPARE(BP::parseDouble(Json("two")), 0.0);
        QCOMPARE(BP::parseDouble(Json(250)), 250.0);
        QCOMPARE(BP::parseDouble(Json()), 0.0);
        // The optional reader keeps "unreadable" apart from 0: "x" gives no value, where
        // parseDouble would give 0.
        QCOMPARE(appointment::WalkinCustomer::parseOptionalDouble(Json("x")), std::optional<double>());
        QCOMPARE(appointment::WalkinCustomer::parseOptionalDouble(Json("12.5")), std::optional<double>(12.5));
        // Only text that decodes to an array yields items. A single object, or text that is not
        // JSON, gives an empty list without an exception.
        QCOMPARE(Appointment::parseProductItems(Json("[{\"name\": \"Cut\"}]")).size(), 1);
        QCOMPARE(Appointment::parseProductItems(Json("{\"name\": \"Cut\"}")).size(), 0);
        QCOMPARE(Appointment::parseProductItems(Json("not json")).size(), 0);
        // Attachments take several forms. Text of a JSON array is decoded, other text is one
        // address, blank text is none, nested arrays are flattened in order, and a number becomes
        // its text. A broken array such as "[broken" is kept whole as one address, so nothing
        // stored is lost.
        QCOMPARE(Appointment::parseAttachments(Json("[\"a.pdf\", \"b.png\"]")), (QStringList{"a.pdf", "b.png"}));
        QCOMPARE(Appointment::parseAttachments(Json("a.pdf")), QStringList{"a.pdf"});
        QCOMPARE(Appointment::parseAttachments(Json("   ")), QStringList());
        QCOMPARE(Appointment::parseAttachments(parsed("[\"a\", [\"b\", \"c\"]]")), (QStringList{"a", "b", "c"}));
        QCOMPARE(Appointment::parseAttachments(Json(42)), QStringList{"42"});
        QCOMPARE(Appointment::parseAttachments(Json("[broken")), QStringList{"[broken"});
        // No payments field and an empty list are different answers: null gives no value, "[]"
        // gives a list of size 0.
        QVERIFY(!Appointment::parseBookingPayments(Json()).has_value());
        QCOMPARE(Appointment::parseBookingPayments(Json("[]"))->size(), 0);
        // The null entry is skipped, so two entries give one payment. Below, an entry that is
        // neither null nor an object makes the whole list unreadable, and the result is no value.
        const auto pays = Appointment::parseBookingPayments(parsed("[null, {\"amountPaid\": \"10\"}]"));
        QVERIFY(pays && pays->size() == 1);
        QCOMPARE(pays->at(0).amountPaid, 10.0);
        QVERIFY(!Appointment::parseBookingPayments(parsed("[1]")).has_value());
    }

    void recordReading()
    {
        Json j = booking(Json::array());
        // The id arrives as text and must become the number 17. Further down "x" in its place
        // gives no id, and the booking still reads.
        j["shippingAddressId"] = "17";
        // Four payments, of which the summary shows two. The card row carries a deletion date and
        // the last row paid 0, so both are left out. The others appear with the method in capitals
        // and two decimals: 200 as "CASH (200.00)" and "150" as "UPI (150.00)".
        j["bookingPayments"] = parsed("[{\"paymentMethod\": \"cash\", \"amountPaid\": 200}, {\"paymentMethod\": \"upi\", \"amountPaid\": \"150\"},"
                                      " {\"paymentMethod\": \"card\", \"amountPaid\": 100, \"deletedAt\": \"2026-03-02\"}, {\"paymentMethod\": \"x\", \"amountPaid\": 0}]");
        const Appointment a = Appointment::fromJson(j);
        QCOMPARE(a.id, QString("12"));
        QCOMPARE(a.shippingAddressId, std::optional<qint64>(17));
        QCOMPARE(a.bookingAmount, 500.0);
        QCOMPARE(a.walkinCustomer.name, QString("D'Cruz"));
        QCOMPARE(a.walkinCustomer.dueAmount, 12.5);
        QCOMPARE(a.shippingAddress->latitude, std::optional<double>(12.97));
        QCOMPARE(a.paymentSummary(), QString("CASH (200.00) + UPI (150.00)"));
        const Json back = a.toJson();
        // Pins the shape of the written record: 33 keys, with "id" first and "store" last. The
        // order check works because the Json type keeps keys in the order they were added, so a
        // new field changes the count and must be placed before "store".
        QCOMPARE(int(back.size()), 33);
        QVERIFY(back["productItems"].is_string());
        QCOMPARE(back.begin().key(), std::string("id"));
        QCOMPARE(std::prev(back.end()).key(), std::string("store"));
        j["shippingAddressId"] = "x";
        QVERIFY(!Appointment::fromJson(j).shippingAddressId);
        // An address that is no object is left out; the booking still reads.
        j["shippingAddress"] = "12 MG Road";
        QVERIFY(!Appointment::fromJson(j).shippingAddress);
        // A wrong kind of value, or no walk-in customer, makes the booking unreadable.
        Json bad = booking(Json::array());
        // Reading is tolerant field by field, not throughout: a number where the status text
        // belongs throws. The list test further down depends on such a refusal being confined to
        // its own record.
        bad["status"] = 3;
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, Appointment::fromJson(bad));
        Json noCustomer = booking(Json::array());
        noCustomer.erase("walkin_customer");
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, Appointment::fromJson(noCustomer));
    }

    // The expected time is in minutes since midnight: "09:05" is 9 * 60 + 5 = 545 and "10:15 PM"
    // is 22 * 60 + 15 = 1335. Minus one stands for text that is not a time.
    void timesOfDay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes"); // -1: none
        QTest::newRow("09:05") << "09:05" << 9 * 60 + 5;
        QTest::newRow("14:30:00") << "14:30:00" << 14 * 60 + 30;
        QTest::newRow("10:15 PM") << "10:15 PM" << 22 * 60 + 15;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("abc") << "abc" << -1;
        QTest::newRow("ab:cd") << "ab:cd" << -1;
    }
    void timesOfDay()
    {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        const std::optional<QTime> t = AppointmentController::parseTimeOfDay(text);
        // Compared before the value is used, so a reader that makes up a time for "abc" fails here
        // and does not slip past the if below.
        QCOMPARE(t.has_value(), minutes >= 0);
        if (t)
            QCOMPARE(t->hour() * 60 + t->minute(), minutes);
        // The time dialog's reading of a typed time.
        const QString clock = AppointmentController::clockText(QStringLiteral(" ") + text + QStringLiteral(" "));
        // The text was given a space on both sides, so this also checks trimming. For 1335 minutes
        // the expected text is built from 1335 / 60 = 22 and 1335 % 60 = 15, that is "22:15"; an
        // unreadable time gives an empty text.
        QCOMPARE(clock, minutes < 0 ? QString() : QTime(minutes / 60, minutes % 60).toString(QStringLiteral("HH:mm")));
    }

    // An empty refusal means the customer is accepted. The rows fix the order of the checks too:
    // "98765abcde" has ten characters and is refused for its letters, while "98765" is refused for
    // its length. The name " " counts as missing because it is trimmed first.
    void customerChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("ok, trimmed") << "D'Cruz" << " 9876543210 " << "";
        QTest::newRow("no name") << " " << "9876543210" << "Customer name is required";
        QTest::newRow("one letter") << "A" << "9876543210" << "Customer name must be at least 2 characters";
        QTest::newRow("two letters") << "Al" << "9876543210" << "";
        QTest::newRow("no mobile") << "Asha" << "" << "Customer mobile is required";
        QTest::newRow("five digits") << "Asha" << "98765" << "Please enter a valid 10-digit mobile number";
        QTest::newRow("letters") << "Asha" << "98765abcde" << "Mobile number must contain only digits";
        QTest::newRow("leading 0") << "Asha" << "0876543210" << "Mobile number cannot start with 0";
    }
    void customerChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, mobile);
        QFETCH(QString, refusal);
        QCOMPARE(AppointmentController::customerRefusal(name, mobile), refusal);
        // The fields' own checks give the same messages, each for its own field.
        const QString nameWhy = AppointmentController::nameError(name);
        // The name's message wins when both fields are wrong, as in customerRefusal. The two field
        // checks must therefore stay in step with the combined one.
        QCOMPARE(nameWhy.isEmpty() ? AppointmentController::mobileError(mobile) : nameWhy, refusal);
    }

    // The bill of a booking refuses its customer with the booking's own messages, in the language in
    // force, and sends nothing.
    void billRefusalsInTheLanguage_data()
    {
        // Rows name a translation key and not a text, because the expected message is looked up in
        // Hindi at run time.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("key");
        QTest::newRow("no name") << " " << "9876543210" << "appt_name_required";
        QTest::newRow("one letter") << "A" << "9876543210" << "appt_name_short";
        QTest::newRow("five digits") << "Asha" << "98765" << "appt_mobile_ten";
        QTest::newRow("leading 0") << "Asha" << "0876543210" << "appt_mobile_zero";
    }
    void billRefusalsInTheLanguage()
    {
        QFETCH(QString, name);
        QFETCH(QString, mobile);
        QFETCH(QString, key);
        addLine(4, "Haircut", 300);
        cart()->customerForm()->setName(name);
        cart()->customerForm()->setMobile(mobile);
        const QString before = LocalString::instance().locale();
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        // The guard is set up right after the switch because a failing QCOMPARE returns at once.
        // Without it the remaining tests would compare their English texts against Hindi ones.
        const auto back = qScopeGuard([&] { LocalString::instance().setLocale(before); });
        const QString hindi = LocalString::instance().tr(key);
        // Catches a missing translation, whether it shows up as an empty text or as the key
        // itself. The next check refuses any run of three or more Latin letters, which would point
        // to an English text left in the Hindi table.
        QVERIFY(!hindi.isEmpty() && hindi != key);
        QVERIFY(!hindi.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}"))));
        QCOMPARE(AppointmentController::customerRefusal(name, mobile), hindi);
        // Counted before the call and compared after it, so the test proves that this call sent
        // nothing, whatever was sent before.
        const size_t sent = backend.requests(QStringLiteral("order/createOrderFromAppointment")).size();
        // A spy of its own, hiding the member list of the same name. It starts counting here, so
        // exactly one toast must come from the order call.
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        await(OrderSubmission::current()->createAppointmentOrder(QStringLiteral("1"), QStringLiteral("0"), {}));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), hindi);
        QCOMPARE(backend.requests(QStringLiteral("order/createOrderFromAppointment")).size(), sent);
        await(cart()->sale()->clearCart());
    }

    // ---- bodies --------------------------------------------------------------------------------

    void bookingBodies()
    {
        addLine(4, "Haircut", 300);
        cart()->customerForm()->setName("D'Cruz");
        // The spaces are deliberate. The create body must send the number trimmed, while the edit
        // body further down sends it as typed.
        cart()->customerForm()->setMobile(" 9876543210 ");
        // A combined method is what makes the split count. With it, 300 and 200 add up to the 500
        // due and become two entries; once the method is plain "UPI" the same body carries an
        // empty split.
        cart()->payment()->setPaymentMethod("cash + upi");
        QVERIFY(controller()->submitSplit("300", "200", "500"));
        // Coordinates are typed text. One that is no number goes out as null, while "77.6" goes
        // out as the number 77.6.
        controller()->setLatitude("abc");
        controller()->setLongitude("77.6");
        controller()->setBookingAmount("500");
        const Json create = controller()->createBody(*AppointmentController::SaleParts::current(), {"u/a.pdf"}, "S1", true);
        QVERIFY(create.is_object());
        // The key counts guard the request's shape: 27 for a new booking, 26 for an edit, which
        // has no storeId, and 19 for an item. Adding or dropping a key in a body means changing
        // these numbers with it.
        QCOMPARE(int(create.size()), 27);
        QCOMPARE(create.begin().key(), std::string("storeId"));
        QCOMPARE(create["customerMobile"], Json("9876543210"));
        QVERIFY(create["latitude"].is_null());
        QCOMPARE(create["longitude"], Json(77.6));
        QCOMPARE(int(create["paymentSplit"].size()), 2);
        QCOMPARE(int(create["productItems"][0].size()), 19);
        const Json edit = controller()->editBody(*AppointmentController::SaleParts::current(), {}, true);
        QCOMPARE(int(edit.size()), 26);
        QVERIFY(!edit.contains("storeId"));
        QCOMPARE(edit["customerMobile"], Json(" 9876543210 "));
        // "remark" directly after "tax" in the edit's items.
        QStringList keys;
        // The keys are collected in body order, so that the position of one can be compared with
        // that of another.
        for (auto it = edit["productItems"][0].begin(); it != edit["productItems"][0].end(); ++it)
            keys << QString::fromStdString(it.key());
        QCOMPARE(keys.indexOf("remark"), keys.indexOf("tax") + 1);
        cart()->payment()->setPaymentMethod("UPI");
        QCOMPARE(int(controller()->createBody(*AppointmentController::SaleParts::current(), {}, "S1", true)["paymentSplit"].size()), 0);
    }

    // ---- loading a booking into the sale -------------------------------------------------------

    void loadingMergesMeasures_data()
    {
        // Two booked items of one product become one line when their measures are equal, and stay
        // two when they differ: 0.5 and 0.5 kg give one line, 0.5 and 0.25 kg give two.
        QTest::addColumn<double>("second");
        QTest::addColumn<int>("lines");
        QTest::newRow("0.5 and 0.5") << 0.5 << 1;
        QTest::newRow("0.5 and 0.25") << 0.25 << 2;
    }
    void loadingMergesMeasures()
    {
        QFETCH(double, second);
        QFETCH(int, lines);
        catalogue.insert(9, product(9, "Rice", 80, "kg"));
        // The prices differ, 40 and then 20, so that a merged line shows which item it took its
        // price from.
        Json items = Json::array({item(9, 1, 0.5, "kg", 40), item(9, 1, second, "kg", 20)});
        QVERIFY(await(controller()->addAppointmentItemToCart(Appointment::fromJson(booking(items)))));
        QCOMPARE(cart()->sale()->lineCount(), lines);
        // One line: the later item's measure and price.
        if (lines == 1) {
            QCOMPARE(cart()->sale()->cartItems()[0].unitValue, 0.5);
            QCOMPARE(cart()->sale()->cartItems()[0].itemPrice, 20.0);
        }
    }

    void loadingReadsItems()
    {
        catalogue.insert(9, product(9, "Rice", 80, "kg"));
        catalogue.insert(5, product(5, "Facial", 700));
        // The discarded value makes item() leave the "unit" key out, which is the case of a
        // booking that stored no measure.
        Json noUnit = item(9, 1, Json(Json::value_t::discarded), "kg", 40);
        // A product counted in pieces, booked with 2.7. The line is expected to hold 2, so the
        // fraction is cut off and not rounded up to 3.
        Json items = Json::array({noUnit, item(5, 2.7, 1, nullptr, 700)});
        // The invoice mode of the counter does not outlive the load (a booking is a sale).
        cart()->sale()->setCartViewMode(1);
        QVERIFY(await(controller()->addAppointmentItemToCart(Appointment::fromJson(booking(items, "HOME_VISIT")))));
        QCOMPARE(cart()->sale()->cartViewMode(), 0);
        // A missing measure reads as 0, but one that is present and unreadable reads as 1, and so
        // does an unreadable quantity. The difference lets the load tell "no measure given" from a
        // bad one.
        QCOMPARE(AppointmentController::readBookedItem(noUnit).unit, 0.0);
        QCOMPARE(AppointmentController::readBookedItem(item(9, 1, "many", "kg", 1)).unit, 1.0);
        QCOMPARE(AppointmentController::readBookedItem(item(9, "x", 1, "kg", 1)).quantity, 1.0);
        // The comparison sits inside a search over the lines. Without this flag the test would
        // pass if product 5 had not been loaded at all.
        bool pieces = false;
        for (const Cart &l : cart()->sale()->cartItems())
            if (l.product.id == 5) {
                QCOMPARE(l.quantity, qint64(2));
                pieces = true;
            }
        QVERIFY(pieces);
        QCOMPARE(cart()->customerForm()->name(), QString("D'Cruz"));
        QCOMPARE(cart()->payment()->customerType(), QString("APPOINTMENT"));
        // The amount came as "500" and is shown as "500.0", the text of the number it was read
        // into.
        QCOMPARE(controller()->bookingAmountController(), QString("500.0"));
        QCOMPARE(controller()->addressLine1Controller(), QString("12 MG Road"));
        QCOMPARE(controller()->city(), QString("Bengaluru"));
        QCOMPARE(controller()->startTimeText(), QString("10:30"));
        // The markup stays in the description as stored; loading neither strips nor decodes it.
        QCOMPARE(controller()->descriptionController(), QString("<b>bring</b> towel"));
        // The order of a loaded booking (the cart's appointment order body).
        const Json order = cart()->submission()->buildAppointmentBody("12", "200.00", {});
        QVERIFY(order.is_object());
        QCOMPARE(order["appointmentId"], Json("12"));
        QCOMPARE(order["customerName"], Json("D'Cruz"));
        // The order carries one item per cart line. The number is taken from the sale, so the
        // check holds however the booked items were merged.
        QCOMPARE(int(order["items"].size()), cart()->sale()->lineCount());
        // An in-store booking leaves the address as it was; "10:30 AM" reads as 10:30, a word keeps the time.
        controller()->setCity("Kept");
        Json inStore = booking(Json::array());
        inStore["appointmentStartTime"] = "10:30 AM";
        inStore["appointmentEndTime"] = "noon";
        // Set before the load, so that an end time of "noon", which cannot be read, has a known
        // value to leave in place.
        controller()->setEndTime(18, 45);
        QVERIFY(await(controller()->addAppointmentItemToCart(Appointment::fromJson(inStore))));
        QCOMPARE(controller()->city(), QString("Kept"));
        QCOMPARE(controller()->startTimeText(), QString("10:30"));
        QCOMPARE(controller()->endTimeText(), QString("18:45"));
    }

    // An unreadable date ends the load before the sale is touched.
    void unreadableDateKeepsTheSale()
    {
        addLine(4, "Haircut", 300);
        const Appointment a = Appointment::fromJson(booking(Json::array(), "IN_STORE", "5th March"));
        QVERIFY(!await(controller()->addAppointmentItemToCart(a)));
        QCOMPARE(cart()->sale()->lineCount(), 1);
        QVERIFY(toasts.contains("The booking's date cannot be read"));
    }

    // A sale in progress is asked about; "No" keeps it, "Yes" parks it as a held cart.
    void saleInProgressIsParked()
    {
        addLine(4, "Haircut", 300);
        // This signal marks that the booking goes ahead to the item picker. It must stay silent
        // after "No" and come once after "Yes".
        QSignalSpy opened(controller(), &AppointmentController::openPickerRequested);
        // Carts held by an earlier test may still be there, so the test compares with this number
        // plus one and not with 1.
        const int held = cart()->holding()->getHoldCartCount();
        controller()->startBooking("create");
        // The question appears some time after startBooking returns, hence the wait. answerPark
        // has to follow it, as there is nothing to answer before.
        QTRY_VERIFY(!controller()->parkQuestion().isEmpty());
        controller()->answerPark(false);
        // After "No" nothing is announced, so there is no signal to wait for. The pause gives a
        // wrongly sent one time to arrive before the count is checked.
        QTest::qWait(100);
        QCOMPARE(cart()->sale()->lineCount(), 1);
        QCOMPARE(opened.size(), 0);
        controller()->startBooking("create");
        QTRY_VERIFY(!controller()->parkQuestion().isEmpty());
        controller()->answerPark(true);
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(cart()->holding()->getHoldCartCount(), held + 1);
        QCOMPARE(cart()->sale()->lineCount(), 0);
        QVERIFY(toasts.contains("The sale in progress is parked in the held carts"));
    }

    // ---- against the stand-in ------------------------------------------------------------------

    void listsByStatusSkipBadRecordsAndDropStaleAnswers()
    {
        // Both records start from one of the backend's own bookings, which is known to be
        // readable. The bad one differs by its id and by a staff id that is not a number, so
        // nothing else can be the reason it is skipped.
        Json good = backend.state()["appointments"][0];
        good["status"] = "pending";
        Json bad = good;
        bad["id"] = 99;
        bad["assignedStaffId"] = "x";
        // The bad record comes first in the answer, so a reader that stopped at it would lose the
        // good one as well.
        QVERIFY(backend.queueAnswer("appointment/getAll", 200, Json{{"status", true}, {"data", Json::array({bad, good})}}));
        await(controller()->getPendingAppointment());
        QCOMPARE(controller()->list("pending").size(), 1);
        // The slow answer of an earlier load is dropped when a newer one came first.
        Json older = good;
        older["referenceId"] = "OLD";
        // This answer is held back for 700 ms and goes to the next request on the path. The reload
        // below takes it, and the later load gets the backend's ordinary answer at once.
        QVERIFY(backend.queueAnswer("appointment/getAll", 200, Json{{"status", true}, {"data", Json::array({older})}}, 700));
        controller()->reloadStatus("pending");
        // Gives the first request time to leave and take the queued answer. If the newer load
        // overtook it, the slow answer would go to the wrong request.
        QTest::qWait(100);
        await(controller()->getPendingAppointment());
        // With the 100 ms above, at least a second has passed since the reload, which is longer
        // than the 700 ms delay. The old answer has arrived by now and must have been ignored.
        QTest::qWait(900);
        QCOMPARE(controller()->list("pending").size(), 1);
        QVERIFY(controller()->list("pending")[0].referenceId != "OLD");
        // A 404 is a refusal with the server's message; the tab empties, with no toast.
        QVERIFY(backend.queueAnswer("appointment/getAll", 404, Json{{"status", false}, {"message", "No bookings here"}}));
        // Asked directly of the repository, since the controller shows no toast and its list would
        // not reveal the message. A queued answer serves one request, so the 404 is queued a
        // second time for the controller.
        const BaseResponse refused = await(AppointmentRepo().getAllBooking(std::nullopt, std::nullopt, std::nullopt, "pending", "S1"));
        QVERIFY(!refused.ok());
        QCOMPARE(refused.message.value_or(QString()), QString("No bookings here"));
        QVERIFY(backend.queueAnswer("appointment/getAll", 404, Json{{"status", false}, {"message", "No bookings here"}}));
        toasts.clear();
        await(controller()->getPendingAppointment());
        QCOMPARE(controller()->list("pending").size(), 0);
        QVERIFY(toasts.isEmpty());
        // "myAppointment", dates and keyword are always sent.
        const Json q = backend.requests("appointment/getAll").back()["query"];
        // The query is that of the latest request, the controller's load, which had no dates or
        // keyword to give. The keys must be present all the same; QVERIFY2 names the one that is
        // missing.
        for (const char *k : {"storeId", "startDate", "endDate", "myAppointment", "status", "keyword"})
            QVERIFY2(q.contains(k), k);
    }

    void refusalInASuccessfulReplyKeepsTheForm()
    {
        addLine(4, "Haircut", 300);
        cart()->customerForm()->setName("D'Cruz");
        cart()->customerForm()->setMobile("9876543210");
        // HTTP says 200 while the body says status false. Success must therefore be judged by the
        // body, or a refused edit would clear the sale.
        QVERIFY(backend.queueAnswer("appointment/edit/12", 200, Json{{"status", false}, {"message", "Slot taken"}}));
        const BaseResponse r = await(controller()->editBooking("12"));
        QVERIFY(!r.ok());
        QVERIFY(toasts.contains("Slot taken"));
        QCOMPARE(cart()->sale()->lineCount(), 1);
        // A create refused in a 2xx keeps the sale and the form as typed.
        controller()->setBookingAmount("150");
        // IN_STORE is what the form returns to after a successful save, so a different type is
        // chosen here. If a refusal reset the form, the check below would find IN_STORE.
        controller()->chooseType("HOME_VISIT");
        QVERIFY(backend.queueAnswer("appointment/book", 201, Json{{"status", false}, {"message", "Store closed that day"}}));
        const BaseResponse created = await(controller()->createBooking());
        QVERIFY(!created.ok());
        QCOMPARE(created.message.value_or(QString()), QString("Store closed that day"));
        QVERIFY(toasts.contains("Store closed that day"));
        QCOMPARE(cart()->sale()->lineCount(), 1);
        QCOMPARE(cart()->customerForm()->name(), QString("D'Cruz"));
        QCOMPARE(controller()->bookingAmount(), QString("150"));
        QCOMPARE(controller()->selectedAppointmentType(), QString("HOME_VISIT"));
        // The same rule for deleting, checked at the repository: a 200 with status false is not
        // ok.
        QVERIFY(backend.queueAnswer("appointment/delete/3", 200, Json{{"status", false}, {"message", "Not allowed"}}));
        QVERIFY(!await(AppointmentRepo().deleteBooking("3")).ok());
    }

    void secondTapOnSaveSendsOneBooking()
    {
        addLine(4, "Haircut", 300);
        cart()->customerForm()->setName("D'Cruz");
        cart()->customerForm()->setMobile("9876543210");
        cart()->payment()->setPaymentMethod("CASH");
        // A ticket is chosen beforehand so that the check at the end can show the save cleared it.
        cart()->table()->setSelectedKot(5, true);
        QSignalSpy done(controller(), &AppointmentController::saveFinished);
        // Both calls run without returning to the event loop, so the second one comes while the
        // first is still under way, as with a double tap.
        controller()->save("create", {});
        controller()->save("create", {});
        QTRY_COMPARE(done.size(), 1);
        // A second request would have no finish signal to wait for after the first one came. The
        // pause lets it reach the backend before the requests are counted.
        QTest::qWait(200);
        QCOMPARE(requestsTo("appointment/book"), 1);
        const Json sent = backend.requests("appointment/book").back()["body"];
        QCOMPARE(sent["customerName"], Json("D'Cruz"));
        QCOMPARE(cart()->sale()->lineCount(), 0);
        QCOMPARE(controller()->selectedAppointmentType(), QString("IN_STORE"));
        // No ticket stays chosen for the next sale.
        for (const auto &k : cart()->table()->selectedKotIds())
            QVERIFY(!k.second);
    }

    void typedAmountCollectedStands()
    {
        // An amount typed in an earlier test would still stand and stop the field from following
        // the total, so that is undone first.
        controller()->resetAmountCollected();
        controller()->setBookingAmount("100");
        // Until the user types, the field follows the total less the booking amount: 600 - 100 =
        // 500.00. After "450" is typed, a total of 650 moves the balance to 650 - 100 = 550 but
        // leaves the field at "450".
        controller()->followGrandTotal(600);
        QCOMPARE(controller()->amountCollectedController(), QString("500.00"));
        controller()->typeAmountCollected("450");
        controller()->followGrandTotal(650);
        QCOMPARE(controller()->balanceAmount(), 550.0);
        QCOMPARE(controller()->amountCollectedController(), QString("450"));
        // The UPI part is the total less the cash part: 500 - 300 = 200.00. Cash that cannot be
        // read counts as 0 here, giving 500.00, yet submitSplit below refuses such a split even
        // though the other part covers the total.
        QCOMPARE(AppointmentController::splitUpi("500", "300"), QString("200.00"));
        QCOMPARE(AppointmentController::splitUpi("500", "abc"), QString("500.00"));
        QVERIFY(!controller()->submitSplit("abc", "500.00", "500"));
    }

    // Opening the summary starts the order's date and time fields from now, in the forms the order reads.
    void summaryStartsTheOrderDateAndTime_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QDate>("pickerDay"); // invalid: the cart's own, the moment it was made
        QTest::newRow("bill") << "bill" << QDate();
        QTest::newRow("new booking") << "create" << QDate();
        QTest::newRow("new booking, cart's picker date") << "create" << QDate(2026, 3, 5);
        QTest::newRow("bill, cart's picker date") << "bill" << QDate(2025, 12, 31);
    }
    void summaryStartsTheOrderDateAndTime()
    {
        QFETCH(QString, mode);
        QFETCH(QDate, pickerDay);
        // The cart is shared by all tests, so its picker date is kept and put back even when a
        // comparison fails halfway.
        const QDateTime kept = cart()->payment()->pickerDate();
        QVERIFY(kept.isValid());
        const auto restored = qScopeGuard([this, kept] { cart()->payment()->setPickerDate(kept); });
        if (pickerDay.isValid())
            cart()->payment()->setPickerDate(QDateTime(pickerDay, QTime(9, 30)));
        // Both fields are emptied so that the wait below sees them being filled by this opening
        // and not text left from before.
        cart()->payment()->setOrderDateController({});
        cart()->payment()->setOrderTimeController({});
        // Taken just before opening, to compare with the order time. That text has no seconds, so
        // up to 59 of them are lost; the 120 seconds allowed below cover this and the time the
        // opening takes.
        const QDateTime before = QDateTime::currentDateTime();
        controller()->summaryOpened(mode);
        QTRY_VERIFY(!cart()->payment()->orderTimeController().isEmpty());
        // Guards run in reverse order, so the summary is closed before the picker date is put
        // back.
        const auto closed = qScopeGuard([this] { controller()->summaryClosed(); });
        QCOMPARE(cart()->payment()->orderDateController(), cart()->payment()->pickerDate().date().toString(QStringLiteral("dd-MM-yyyy")));
        if (pickerDay.isValid())
            QCOMPARE(cart()->payment()->orderDateController(), pickerDay.toString(QStringLiteral("dd-MM-yyyy")));
        // A twelve-hour clock with two digits for the hour, such as "09:05 AM". The next step
        // reads the two fields back with the order's own parser, so what the summary writes is
        // proved to be what the order can read.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d [AP]M$")).match(cart()->payment()->orderTimeController()).hasMatch(),
                 qPrintable(cart()->payment()->orderTimeController()));
        const auto parsed = OrderSubmission::parseOrderDate(cart()->payment()->orderDateController(), cart()->payment()->orderTimeController());
        QVERIFY(parsed);
        // The time is the moment of opening, on the picker's day.
        QVERIFY(qAbs(QDateTime(before.date(), parsed->time()).secsTo(before)) < 120);
    }

    // Opening the summary, in every mode, reads the invoice settings again and fills the cart's bill-number
    // prefix and serial from them, replacing what an earlier sale left there.
    void summaryTakesTheBillNumberFromTheSettings_data()
    {
        // The last row matters most: an empty prefix and a serial of 0 are real settings, so they
        // must replace the old values and show as "" and "0", not be taken as missing.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("serial");
        QTest::addColumn<QString>("shownSerial");
        QTest::newRow("bill") << "bill" << "INV-" << 42 << "42";
        QTest::newRow("new booking") << "create" << "BILL #" << 7 << "7";
        QTest::newRow("edit, no prefix, serial 0") << "edit" << "" << 0 << "0";
    }
    void summaryTakesTheBillNumberFromTheSettings()
    {
        QFETCH(QString, mode);
        QFETCH(QString, prefix);
        QFETCH(int, serial);
        QFETCH(QString, shownSerial);
        auto *settings = Registry::instance().tryFind<InvoiceController>();
        // Remembers whether the test registered the controller itself, so that the guard removes
        // only what the test added.
        const bool ours = !settings;
        if (ours)
            settings = Registry::instance().put(std::make_unique<InvoiceController>());
        const auto removed = qScopeGuard([ours] {
            if (ours)
                Registry::instance().remove<InvoiceController>();
        });
        // Stored on the stand-in, as the settings page stores them: the summary reads them again.
        const QString store = json::qs(backend.state()["stores"][0]["id"].get<std::string>());
        Json body = Json::object();
        body["storeId"] = store.toStdString();
        body["billNoPrefix"] = prefix.toStdString();
        body["storeBillSerial"] = QString::number(serial).toStdString();
        QCOMPARE(await(BaseService().postData(body, "storeSetting/update/" + store, true)).statusCode, 200);
        // Stale values are put both in the settings controller and in the cart. Copying the
        // controller's old values would give "STALE/" and leaving the cart alone "OLD/", so the
        // test passes only when the settings are read again.
        settings->setBillNoPrefix(QStringLiteral("STALE/"));
        settings->setStoreBillSerial(1);
        cart()->payment()->setBillNoPrefixController(QStringLiteral("OLD/"));
        cart()->payment()->setBillSerialController(QStringLiteral("999"));
        cart()->payment()->setOrderTimeController({});
        controller()->summaryOpened(mode);
        // The order time serves as the sign that opening is done. The prefix and serial are
        // compared straight after, so the test counts on the time being filled once the settings
        // are in.
        QTRY_VERIFY(!cart()->payment()->orderTimeController().isEmpty());
        const auto closed = qScopeGuard([this] { controller()->summaryClosed(); });
        QCOMPARE(cart()->payment()->billNoPrefixController(), prefix);
        QCOMPARE(cart()->payment()->billSerialController(), shownSerial);
    }

    // The summary, opened on its own, reads the store's printing settings again: a change made on the
    // server since they were last read is what the confirmation and the bill print with.
    void summaryScreenReadsThePrinterSettings()
    {
        const QString store = json::qs(backend.state()["stores"][0]["id"].get<std::string>());
        // Writes the QR text to the backend and leaves the printer controller alone, as a change
        // made on another device would.
        auto storeQr = [&](const char *qr) {
            Json body = Json::object();
            body["storeId"] = store.toStdString();
            body["paymentQrText"] = qr;
            return await(BaseService().postData(body, "storeSetting/update/" + store, true)).statusCode == 200;
        };
        QVERIFY(storeQr("first@upi"));
        auto *printers = Registry::instance().tryFind<PrinterController>();
        const bool ours = !printers;
        if (ours)
            printers = Registry::instance().put(std::make_unique<PrinterController>());
        const auto removed = qScopeGuard([ours] {
            if (ours)
                Registry::instance().remove<PrinterController>();
        });
        // Loads the first value before the screen exists. With that as a known start, "second@upi"
        // can only come from a reading made after the change.
        printers->getStoreSetting(true);
        QTRY_COMPARE(printers->paymentQrText(), QStringLiteral("first@upi"));
        QVERIFY(storeQr("second@upi"));
        // The screen is opened by its resource address, so the module's types have to be
        // registered before the view loads it.
        kiravo::registerQmlModule();
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/appointments/qml/AppointmentSummaryScreen.qml")), {480, 760});
        QVERIFY(view);
        // Declared after the guard that removes the controller, so it runs first: the view is gone
        // before the printer controller its bindings may use.
        const auto closed = qScopeGuard([&view] { view.reset(); });
        QTRY_COMPARE_WITH_TIMEOUT(printers->paymentQrText(), QStringLiteral("second@upi"), 10000);
    }

    // A line with a taxed add-on: the totals block shows "AddOn Tax" with the add-on's tax, in both modes;
    // a line without one shows no such row.
    void addOnTaxRow()
    {
        // Turns the rows into "label=value" texts, so that a label and its amount are checked
        // together.
        auto labels = [](const QVariantList &rows) {
            QStringList out;
            for (const QVariant &r : rows)
                out << r.toMap().value("label").toString() + "=" + r.toMap().value("value").toString();
            return out;
        };
        // The GST switch is static and applies to every product, so the value found is put back at
        // the end. With it on, the add-on's tax is counted.
        const bool gst = Product::storeGstEnabled();
        Product::setStoreGstEnabled(true);
        const auto restored = qScopeGuard([gst] { Product::setStoreGstEnabled(gst); });
        addLine(7, "Hair Spa", 400);
        await(cart()->sale()->calculateGrandTotal());
        QVERIFY(!labels(AppointmentController::summaryRows(*AppointmentController::SaleParts::current(), false)).join("|").contains("AddOn Tax"));
        await(cart()->sale()->clearCart());
        AddOn oil;
        oil.id = 31;
        oil.name = QStringLiteral("Oil");
        // An add-on of 100 at 18% gives the 18.00 expected below. The product has no tax rate of
        // its own, so the figure can come from nothing else.
        oil.price = 100;
        oil.taxRate = 18;
        CartAddOptions o;
        o.checkStock = false;
        o.selectedProductAddons = QList<AddOn>{oil};
        await(cart()->sale()->addItem(product(8, "Head Massage", 250), std::nullopt, 1, o));
        await(cart()->sale()->setCartItems());
        // The totals are worked out by this call, so it has to follow any change to the lines
        // before totalAddonTax or the rows are read.
        await(cart()->sale()->calculateGrandTotal());
        QCOMPARE(cart()->sale()->totalAddonTax(), 18.0);
        for (bool bill : {false, true})
            QVERIFY2(labels(AppointmentController::summaryRows(*AppointmentController::SaleParts::current(), bill)).contains(QString::fromUtf8("AddOn Tax=₹18.00")),
                     qPrintable(labels(AppointmentController::summaryRows(*AppointmentController::SaleParts::current(), bill)).join(" | ")));
    }

    // The totals block: a booking is priced without the bill discount and the extra charges; the bill
    // shows "Total Discount" with its percentage, "Other Charges" and each charge with its remove mark.
    void totalsRowsByMode()
    {
        addLine(7, "Hair Spa", 400);
        await(cart()->sale()->calculateGrandTotal());
        // Shows each row as "kind:label" and leaves the amounts out, so one comparison covers
        // which rows appear and in what order.
        auto kinds = [](const QVariantList &rows) {
            QStringList out;
            for (const QVariant &r : rows)
                out << r.toMap().value("kind").toString() + ":" + r.toMap().value("label").toString();
            return out;
        };
        const QStringList booking = kinds(AppointmentController::summaryRows(*AppointmentController::SaleParts::current(), false));
        QCOMPARE(booking, (QStringList{"row:Item Total (Before Tax)", "row:Total Tax", "divider:", "row:Sub Total (Incl. Tax)"}));

        cart()->sale()->setDiscountType("percentage");
        cart()->sale()->setDiscountValue(10);
        // The discount is given as type, value and amount: 10 percent of the 400 line is 40,
        // handed over worked out. The fixed charge of 50 next to it gives the bill both an amount
        // off and an amount on.
        cart()->sale()->updateDiscount(40);
        cart()->sale()->addExtraCharge("Visit Fee", false, "fixed", 50, 50, 0);
        await(cart()->sale()->calculateGrandTotal());
        // The booking modes still leave both out.
        QCOMPARE(kinds(AppointmentController::summaryRows(*AppointmentController::SaleParts::current(), false)), booking);
        // The bill: the booking amount paid after the sub-total, then the previous due and the round-off.
        cart()->payment()->setDueAmount(30);
        cart()->sale()->setIsRoundOffEnabled(true);
        await(cart()->sale()->calculateGrandTotal());
        // The checks below pick rows by position: 3 is the discount, 4 the sum of the charges, 5
        // the charge itself and 7 the booking amount. A row added above them moves these numbers.
        const QVariantList bill = AppointmentController::summaryRows(*AppointmentController::SaleParts::current(), true, "100");
        QCOMPARE(kinds(bill), (QStringList{"row:Item Total (Before Tax)", "row:Total Tax", "divider:", "discount:Total Discount 10.0%",
                                            "charges:Other Charges", "charge:Visit Fee", "row:Sub Total (Incl. Tax)",
                                            "booking:Booking Amount Paid", "due:Previous Due", "row:Round Off"}));
        QCOMPARE(bill[3].toMap().value("value").toString(), QString("- ₹40.00"));
        QCOMPARE(bill[4].toMap().value("value").toString(), QString("₹50.00"));
        QCOMPARE(bill[5].toMap().value("name").toString(), QString("Visit Fee"));
        // What the booking paid comes off as money with two decimals, however it was typed.
        QCOMPARE(bill[7].toMap().value("value").toString(), QString("- ₹100.00"));
        // The amount paid is typed text: "100.0" and "49.5" are shown with two decimals and a
        // minus, while an empty one is shown as 0.00 without the minus.
        for (const auto &[typed, shown] : {std::pair{"100.0", "- ₹100.00"}, std::pair{"49.5", "- ₹49.50"}, std::pair{"", "₹0.00"}}) {
            const QVariantList rows = AppointmentController::summaryRows(*AppointmentController::SaleParts::current(), true, typed);
            QCOMPARE(rows[7].toMap().value("value").toString(), QString::fromUtf8(shown));
        }
        // Priced as a ticket (a booking's KOT mode), the total leaves the discount and the charge out too.
        const double billTotal = cart()->sale()->grandTotal();
        cart()->table()->setIsCreatingKot(true);
        await(cart()->sale()->calculateGrandTotal());
        // The bill's total has 40 taken off and 50 added. Undoing both gives the ticket's total,
        // which is 10 lower.
        QCOMPARE(cart()->sale()->grandTotal(), billTotal + 40 - 50);
        QVERIFY(!kinds(AppointmentController::summaryRows(*AppointmentController::SaleParts::current(), true)).join(",").contains("discount:"));
        // The ticket mode, the due and the round-off are switched off again here; the last check
        // needs that, as does any later test using the same cart.
        cart()->table()->setIsCreatingKot(false);
        cart()->payment()->setDueAmount(0);
        cart()->sale()->setIsRoundOffEnabled(false);
        // An empty cart: the four rows without the divider.
        await(cart()->sale()->clearCart());
        QCOMPARE(kinds(AppointmentController::summaryRows(*AppointmentController::SaleParts::current(), false)),
                 (QStringList{"row:Item Total (Before Tax)", "row:Total Tax", "row:Sub Total (Incl. Tax)"}));
        // With no due and no round-off their rows are gone, so the booking amount closes the list,
        // and it stays even for an empty cart.
        QCOMPARE(kinds(AppointmentController::summaryRows(*AppointmentController::SaleParts::current(), true)).last(), QString("booking:Booking Amount Paid"));
    }

    // A line's details box: the catalogue's price (a variant's own, else its MRP), the tax on it (the rate in its
    // shortest decimal form, the money with two decimals), and the discount on the bill only.
    void lineDetails_data()
    {
        // Price and MRP are QVariants so that an invalid one can stand for "not set", which a
        // double column could not express. The rows use a quantity of 2 and a discount value of
        // 10, set in the test below.
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QVariant>("mrp");
        QTest::addColumn<bool>("variant");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("discountType");
        QTest::addColumn<bool>("billing");
        QTest::addColumn<QStringList>("shown");
        const QVariant none;
        QTest::newRow("price, taxed") << QVariant(200.0) << QVariant(250.0) << false << 18.0 << "amount" << false
                                      << QStringList{"Price=200.00", "Tax=18.0% = 36.00"};
        QTest::newRow("MRP when no price") << none << QVariant(99.5) << false << 0.0 << "amount" << false << QStringList{"Price=99.50"};
        QTest::newRow("neither") << none << none << false << 0.0 << "amount" << false << QStringList{"Price="};
        QTest::newRow("variant's own") << QVariant(80.0) << QVariant(90.0) << true << 5.0 << "amount" << false
                                       << QStringList{"Price=80.00", "Tax=5.0% = 4.00"};
        // The price shown is for one piece, the discount for the line: 2 * 200 = 400, and 10
        // percent of that is 40.00. The tax rows go by one piece: 18% of 200 is 36.00.
        QTest::newRow("bill, percent off") << QVariant(200.0) << none << false << 0.0 << "percentage" << true
                                           << QStringList{"Price=200.00", "Discount=10.0 % = 40.00"};
        QTest::newRow("bill, amount off") << QVariant(200.0) << none << false << 0.0 << "amount" << true
                                          << QStringList{"Price=200.00", "Discount=10.00 "};
        QTest::newRow("booking, no discount shown") << QVariant(200.0) << none << false << 0.0 << "percentage" << false
                                                    << QStringList{"Price=200.00"};
    }
    void lineDetails()
    {
        QFETCH(QVariant, price);
        QFETCH(QVariant, mrp);
        QFETCH(bool, variant);
        QFETCH(double, rate);
        QFETCH(QString, discountType);
        QFETCH(bool, billing);
        QFETCH(QStringList, shown);
        const bool gst = Product::storeGstEnabled();
        Product::setStoreGstEnabled(true);
        // Turns an invalid QVariant into no value, so a missing price stays missing and does not
        // become 0.
        auto opt = [](const QVariant &v) { return v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt; };
        Cart line;
        line.quantity = 2;
        line.discountValue = 10;
        line.discountType = discountType;
        line.product.taxRate = rate;
        // The variant is put both in the product's list and on the line. The product's own price
        // is set to 999, so a wrong fallback would be plain in the result.
        if (variant) {
            Variants v;
            v.id = 5;
            v.price = opt(price);
            v.mrp = opt(mrp);
            line.product.variants = QList<Variants>{v};
            line.product.price = 999; // not the variant line's price
            line.variant = v;
        } else {
            line.product.price = opt(price);
            line.product.mrp = opt(mrp);
        }
        QStringList got;
        for (const QVariant &r : AppointmentController::lineDetails(line, billing))
            got << LocalString::instance().text(r.toMap().value("label").toString()) + "=" + r.toMap().value("value").toString();
        // Put back before the comparison, because a failing QCOMPARE would return and leave the
        // switch on for later tests.
        Product::setStoreGstEnabled(gst);
        QCOMPARE(got, shown);
    }

    void dashboardFigures()
    {
        AppointmentDashboardController d;
        // A number is shown by its own text, "1520.5", and a figure missing from the answer as
        // "0.00". The counts from the analytics below fall back to 0 in the same way.
        d.applyStats(Json{{"gbv", 1520.5}});
        QCOMPARE(d.gbv(), QString("1520.5"));
        QCOMPARE(d.collected(), QString("0.00"));
        d.applyAnalytics(Json{{"conversionFunnel", Json{{"total", 4}}}, {"paymentDonutChart", Json::object()}});
        QCOMPARE(d.totalAppointments(), 4);
        QCOMPARE(d.pendingCount(), 0);
        QVERIFY(d.paymentDonutChart().isEmpty());
        await(d.fetchDashboardData());
        QVERIFY(d.totalAppointments() >= 5);
        // The figure from a good answer is the reference for the next two cases: neither a failed
        // request nor a late answer may change it.
        const QString gbv = d.gbv();
        // A failed request keeps the figures; the slow answer of a superseded one is dropped.
        QVERIFY(backend.queueAnswer("appointment/dashboard/stats", 500, Json{{"status", false}, {"message", "down"}}));
        await(d.fetchAppointmentStats());
        QCOMPARE(d.gbv(), gbv);
        // The refresh takes this delayed answer and the fetch 100 ms later gets the ordinary one.
        // "1.00" arrives after 700 ms, within the wait that follows, and must not show.
        QVERIFY(backend.queueAnswer("appointment/dashboard/stats", 200, Json{{"status", true}, {"data", Json{{"gbv", "1.00"}}}}, 700));
        d.refresh();
        QTest::qWait(100);
        await(d.fetchAppointmentStats());
        QTest::qWait(900);
        QCOMPARE(d.gbv(), gbv);
        // The dropped request must not leave its loading mark behind, or the dashboard would look
        // busy for good.
        QVERIFY(!d.isStatsLoading());
    }

    // ---- the card and the screen's labels --------------------------------------------------------

    void cardActionsByStatus_data()
    {
        // Tabs are numbered from 0, with -1 for pending. The expected text has one place each for
        // print, edit, cancel and delete, a dash where the action is missing, then the footer:
        // "pec-bill" means print, edit and cancel but no delete, with the footer "bill". The 999
        // row shows that an unknown tab is treated like a missed booking.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("shown"); // print edit cancel del footer
        QTest::newRow("pending") << -1 << "--c-accept";
        QTest::newRow("scheduled") << 0 << "pec-bill";
        QTest::newRow("completed") << 1 << "---d completed";
        QTest::newRow("canceled") << 2 << "---d cancelled";
        QTest::newRow("missed") << 3 << "---d reschedule";
        QTest::newRow("other") << 999 << "---d reschedule";
    }
    void cardActionsByStatus()
    {
        QFETCH(int, tab);
        QFETCH(QString, shown);
        const QVariantMap a = AppointmentScreens::cardActions(tab);
        QString got = QString(a["print"].toBool() ? "p" : "-") + (a["edit"].toBool() ? "e" : "-") + (a["cancel"].toBool() ? "c" : "-")
                      + (a["del"].toBool() ? "d " : "-") + a["footer"].toString();
        QCOMPARE(got, shown);
    }

    // The attachment lists: a file picked twice is listed and uploaded twice; a removed stored address is
    // not sent, a removed picked file not uploaded; the header counts the files.
    void attachmentsSentAsListed()
    {
        // The attachment controller is shared with the booking controller, so files left by
        // another test are cleared before counting.
        AttachmentController *files = appointments::attachmentController();
        files->clearAll();
        const QString photo = dir.filePath(QStringLiteral("style.png"));
        QFile f(photo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 2048 bytes, which the list must show as "2.0 KB".
        f.write(QByteArray(2048, 'x'));
        f.close();
        files->setInitialUrls({"https://cdn.kiravo.invalid/a.pdf", "https://cdn.kiravo.invalid/b.pdf"});
        // Two stored addresses and the picture twice make four. The third path does not exist on
        // disk and is left out.
        files->addPicked({photo, photo, dir.filePath(QStringLiteral("missing.png"))});
        QCOMPARE(files->count(), 4);
        QCOMPARE(files->headerText(), QString("4 files attached"));
        // Stored addresses come first in the list, so index 2 is the first picked file and index 0
        // an online one. removeAttachment uses the same numbering.
        QCOMPARE(files->allAttachmentsModel()[2].toMap().value("detail").toString(), QString("2.0 KB"));
        QCOMPARE(files->allAttachmentsModel()[0].toMap().value("detail").toString(), QString("Online file"));
        files->removeAttachment(1); // b.pdf
        addLine(4, "Haircut", 300);
        cart()->customerForm()->setName("Asha");
        cart()->customerForm()->setMobile("9876543210");
        await(controller()->createBooking());
        QCOMPARE(int(backend.requests("uploadFiles").size()), 1); // both in one request
        const Json sent = backend.requests("appointment/book").back()["body"]["attachmentUrls"];
        // b.pdf was removed, so one stored address and two uploads remain. The stored one keeps
        // its place ahead of the uploaded ones.
        QCOMPARE(int(sent.size()), 3); // a.pdf and the two uploads
        QCOMPARE(sent[0], Json("https://cdn.kiravo.invalid/a.pdf"));
        QVERIFY(!json::dumpText(sent).contains("b.pdf"));
        // One left: "1 file attached".
        files->clearAll();
        files->addPicked({photo});
        QCOMPARE(files->headerText(), QString("1 file attached"));
        // With no stored addresses, index 0 is the picked file itself, so the removal has to reach
        // the list of paths to upload.
        files->removeAttachment(0);
        QVERIFY(files->pickedPaths().isEmpty());
    }

    void labels()
    {
        QCOMPARE(AppointmentScreens::badge(99), QString("99"));
        QCOMPARE(AppointmentScreens::badge(100), QString("100+"));
        // A fixed day is passed in, so the results do not depend on when the test runs.
        const QDate today(2026, 3, 10);
        QCOMPARE(AppointmentController::formatDateRange(today, today, today), QString("Today"));
        QCOMPARE(AppointmentController::formatDateRange(today.addDays(-1), today.addDays(-1), today), QString("Yesterday"));
        // Five days back is still told in words, ten days back as a date: 10 March less 10 days is
        // 28 February 2026. A range of two days gives the year once, at its end.
        QCOMPARE(AppointmentController::formatDateRange(today.addDays(-5), today.addDays(-5), today), QString("5 days ago"));
        QCOMPARE(AppointmentController::formatDateRange(today.addDays(-10), today.addDays(-10), today), QString("28 Feb 2026"));
        QCOMPARE(AppointmentController::formatDateRange(today.addDays(-1), today, today), QString("09 Mar - 10 Mar 2026"));
        // A 24-hour time is turned into twelve-hour form without a leading zero, and text already
        // in that form is left as it is.
        QCOMPARE(AppointmentScreens::formatTime("14:30:00"), QString("2:30 PM"));
        QCOMPARE(AppointmentScreens::formatTime("10:15 PM"), QString("10:15 PM"));
        QVERIFY(AppointmentScreens::showsLocation("ONLINE_HOME_VISIT"));
        QVERIFY(!AppointmentScreens::showsLocation("IN_STORE"));
        // The file name keeps its capitals while the kind is found in small letters. Names are cut
        // at a slash or a backslash, and a name without an ending has the kind "file".
        QCOMPARE(AttachmentController::fileName("https://x.in/files/receipt.PDF"), QString("receipt.PDF"));
        QCOMPARE(AttachmentController::kindOf("receipt.PDF"), QString("pdf"));
        QCOMPARE(AttachmentController::fileName("C:\\docs\\scan.jpeg"), QString("scan.jpeg"));
        QCOMPARE(AttachmentController::kindOf("README"), QString("file"));
    }

    // ---- the item picker's dialogs -----------------------------------------------------------

    // "Update" of Edit Quantity / Price: a loose product unit takes the typed price per unit factor (per
    // 1000 for "GM", unreadable as 0); any other takes the typed price, else the variant's, else the
    // product's, else 0.
    void editLinePrice_data()
    {
        // For loose units the result is the typed price times the factor, divided by 1000 for
        // "GM": 400 / 1000 * 250 = 100. With "KG" and factor 1, 500 stays 500.
        QTest::addColumn<bool>("loose");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("expected");
        QTest::newRow("gm, factor 1") << true << "GM" << 1.0 << "500" << 0.5;
        QTest::newRow("kg, factor 1") << true << "KG" << 1.0 << "500" << 500.0;
        QTest::newRow("gm, factor 250") << true << "GM" << 250.0 << "400" << 100.0;
        QTest::newRow("loose, unreadable") << true << "KG" << 1.0 << "abc" << 0.0;
        QTest::newRow("plain, typed") << false << "PCS" << 1.0 << "35.5" << 35.5;
        QTest::newRow("plain, unreadable: the variant's") << false << "PCS" << 1.0 << "" << 120.0;
    }
    void editLinePrice()
    {
        QFETCH(bool, loose);
        QFETCH(QString, unit);
        QFETCH(double, factor);
        QFETCH(QString, typed);
        QFETCH(double, expected);
        QCOMPARE(AppointmentItemDialogs::editLinePrice(loose, unit, factor, typed, 120.0, 99.0), expected);
        // Follows the fallback to its end: without a variant price the product's 99 is taken, and
        // without either the result is 0.
        if (!loose && typed.isEmpty()) {
            QCOMPARE(AppointmentItemDialogs::editLinePrice(false, unit, factor, typed, std::nullopt, 99.0), 99.0);
            QCOMPARE(AppointmentItemDialogs::editLinePrice(false, unit, factor, typed, std::nullopt, std::nullopt), 0.0);
        }
    }

    // The variant dialog's height by the variant count, the quantity stepper's bounds and the stock
    // count as the stock line writes it.
    void dialogSteps_data()
    {
        // One table serves three functions, chosen by "what", with input and result as text. The
        // height steps up after two and after four variants. Minus stops at 1 and also gives 1 for
        // unreadable text, and plus counts an empty field as 0. A whole stock number is written
        // with ".0".
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1 variant") << "height" << "1" << "0.25";
        QTest::newRow("2 variants") << "height" << "2" << "0.25";
        QTest::newRow("3 variants") << "height" << "3" << "0.45";
        QTest::newRow("4 variants") << "height" << "4" << "0.45";
        QTest::newRow("5 variants") << "height" << "5" << "0.65";
        QTest::newRow("- from 3") << "minus" << "3" << "2";
        QTest::newRow("- stops at 1") << "minus" << "1" << "1";
        QTest::newRow("- unreadable") << "minus" << "x" << "1";
        QTest::newRow("+ on empty") << "plus" << "" << "1";
        QTest::newRow("+ from 4") << "plus" << "4" << "5";
        QTest::newRow("stock 3") << "stock" << "3" << "3.0";
        QTest::newRow("stock 2.5") << "stock" << "2.5" << "2.5";
        QTest::newRow("stock 0") << "stock" << "0" << "0.0";
    }
    void dialogSteps()
    {
        QFETCH(QString, what);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        if (what == QLatin1String("height"))
            QCOMPARE(AppointmentItemDialogs::variantDialogHeightShare(input.toInt()), expected.toDouble());
        else if (what == QLatin1String("stock"))
            QCOMPARE(AppointmentItemDialogs::plainDecimal(input.toDouble()), expected);
        else
            QCOMPARE(AppointmentItemDialogs::quantityStep(input, what == QLatin1String("plus")), expected);
    }

    // ---- the address picker against the stand-in's geocoder ------------------------------------

    void pickerDebouncesAndFallsBack()
    {
        // A picker of its own for the test; the request counts below start from the backend's
        // reset in init().
        AddressPickerController p;
        // Location off and the IP service unreachable: the default position, and its address looked up.
        await(p.currentLocation());
        QCOMPARE(p.selectedLatitude(), 20.5937);
        QCOMPARE(p.selectedLongitude(), 78.9629);
        QCOMPARE(requestsTo("/geo/nominatim/reverse"), 1);
        // A burst of drags: one look-up, for the last centre.
        for (int i = 0; i < 5; ++i) {
            // The centres run from 12.970 to 12.974 at 60 ms intervals, shorter than the picker's
            // delay, so each drag replaces the one before it and only 12.974 is looked up.
            p.onPositionChanged(12.97 + i * 0.001, 77.6, true);
            QTest::qWait(60);
        }
        // The false marks a move made by the program. It must neither start a look-up nor change
        // the one still waiting, which is why the request checked below has 12.974 and not 1.
        p.onPositionChanged(1, 1, false); // a program move looks nothing up
        QTRY_COMPARE(requestsTo("/geo/nominatim/reverse"), 2);
        // Time for a second, unwanted look-up to show itself before the count is checked again.
        QTest::qWait(700);
        QCOMPARE(requestsTo("/geo/nominatim/reverse"), 2);
        QCOMPARE(backend.requests("/geo/nominatim/reverse").back()["query"]["lat"], Json("12.974"));
        QVERIFY(p.address().contains("MG Road"));
        // Typing "ab" quickly: one search, for "ab".
        p.onSearchChanged("a");
        p.onSearchChanged("ab");
        QTest::qWait(600);
        QCOMPARE(requestsTo("/geo/nominatim/search"), 1);
        QCOMPARE(backend.requests("/geo/nominatim/search").back()["query"]["q"], Json("ab"));
        // rfind from position 0 returns 0 only if the header starts with this text, so the check
        // leaves the rest of the header open.
        QCOMPARE(backend.requests("/geo/nominatim/search").back()["headers"]["user-agent"].get<std::string>().rfind("in.kiravo.pos/1.0 (", 0), size_t(0));
    }

    void pickerDropsStaleAnswersAndNeverStoresThePlaceholder()
    {
        AddressPickerController p;
        // The first look-up gets this answer after 800 ms. The second starts 100 ms later and is
        // answered at once, so the answers arrive in reverse order.
        QVERIFY(backend.queueAnswer("/geo/nominatim/reverse", 200, Json{{"display_name", "OLD PLACE"}}, 800));
        auto slow = p.getAddressFromLatLng({12.9, 77.6});
        QTest::qWait(100);
        await(p.getAddressFromLatLng({17.39, 78.47}));
        // The slow task is awaited before the check, so its late answer has been handled and still
        // has not replaced the newer address.
        await(std::move(slow));
        QVERIFY2(p.address().contains("Hyderabad"), qPrintable(p.address()));
        // No address for the position: the booking keeps its own.
        controller()->setAddressLine1("12 MG Road");
        // The geocoder reports "no address" as a 200 with an error field. The coordinates are
        // taken over, so latitude becomes "1", while the address line keeps what it had.
        QVERIFY(backend.queueAnswer("/geo/nominatim/reverse", 200, Json{{"error", "Unable to geocode"}}));
        await(p.setAddressFromLatLng({1, 1}));
        QCOMPARE(controller()->addressLine1(), QString("12 MG Road"));
        QCOMPARE(controller()->latitude(), QString("1"));
        // A position search that ends after the user dragged the map leaves the map where it was put.
        AddressPickerController::setDevicePosition([]() -> QCoro::Task<std::optional<MapPosition>> {
            // The position comes after 400 ms, long enough for a drag to happen while the search
            // is still running.
            QTimer t;
            t.setSingleShot(true);
            t.start(400);
            co_await t;
            co_return MapPosition{28.63, 77.21};
        });
        // Counts the requests to move the map from here on. Had the late position been used, there
        // would be one.
        QSignalSpy moves(&p, &AddressPickerController::moveMapRequested);
        p.onMapReady();
        QTest::qWait(100);
        p.onPositionChanged(12.97, 77.6, true);
        QTRY_VERIFY_WITH_TIMEOUT(p.address().contains("MG Road") && !p.isLoading(), 5000);
        // With the 100 ms before the drag and the wait for its address, this takes the test past
        // the 400 ms of the position search, so the absence of a move means something.
        QTest::qWait(300);
        QCOMPARE(moves.size(), 0);
        QCOMPARE(p.selectedLatitude(), 12.97);
        // The hook is static, so without this later pickers would be given the delayed position.
        AddressPickerController::setDevicePosition([]() -> QCoro::Task<std::optional<MapPosition>> { co_return std::nullopt; });
    }

    void deliveryConfirmWaitsForTheNewAddress()
    {
        AddressPickerController p;
        // Starting with a known address shows it as it is, without a look-up.
        p.startAt(12.97, 77.6, "Saved place");
        QCOMPARE(p.address(), QString("Saved place"));
        QSignalSpy confirmed(&p, &AddressPickerController::deliveryConfirmed);
        p.onPositionChanged(17.39, 78.47, true);
        // Confirmed while the new address is still being looked up. Nothing may be sent yet, for
        // "Saved place" would go out with the new coordinates; the signal follows once the address
        // is in.
        p.confirmDelivery();
        QCOMPARE(confirmed.size(), 0);
        QTRY_COMPARE(confirmed.size(), 1);
        QVERIFY(confirmed[0][0].toString().contains("Hyderabad"));
        QCOMPARE(confirmed[0][1].toDouble(), 17.39);
        // A position without an address hands on none, never the "Address not found" shown.
        QVERIFY(backend.queueAnswer("/geo/nominatim/reverse", 200, Json{{"error", "Unable to geocode"}}));
        p.onPositionChanged(1, 1, true);
        // The text is waited for first, so that the confirmation comes with the failed look-up
        // already finished. What is shown on screen and what is handed on then differ: the latter
        // is empty, and the position is still given.
        QTRY_COMPARE(p.address(), QString("Address not found"));
        p.confirmDelivery();
        QTRY_COMPARE(confirmed.size(), 2);
        QCOMPARE(confirmed[1][0].toString(), QString());
        QCOMPARE(confirmed[1][1].toDouble(), 1.0);
    }

    // ---- the tile layer ------------------------------------------------------------------------

    void tileArithmetic()
    {
        // Latitude 0, longitude 0 is the middle of the world map, so at zoom z it lies at half of
        // the 2^z tiles, which is 2^(z - 1). Latitude is compared with a tolerance because the
        // projection goes through logarithms and trigonometry.
        for (int z = tilemath::kMinZoom; z <= tilemath::kMaxZoom; ++z) {
            QCOMPARE(tilemath::tileX(0, z), std::pow(2.0, z - 1));
            QVERIFY(std::abs(tilemath::tileY(0, z) - std::pow(2.0, z - 1)) < 1e-9);
            // One point north and east, one south and one west, so a sign error in either axis
            // shows. positionOf gives the latitude in x and the longitude in y, the reverse of
            // screen order.
            for (const auto &[lat, lon] : {std::pair{12.9716, 77.5946}, std::pair{-33.86, 151.2}, std::pair{64.1, -21.9}}) {
                const QPointF px = tilemath::worldPixel(lat, lon, z);
                const QPointF back = tilemath::positionOf(px, z);
                QVERIFY(std::abs(back.x() - lat) < 1e-9);
                QVERIFY(std::abs(back.y() - lon) < 1e-9);
            }
        }
        // Worked out: (77.5946 + 180) / 360 * 65536 is about 46893.67, so the point lies in column
        // 46893 at zoom 16.
        QCOMPARE(int(tilemath::tileX(77.5946, 16)), 46893);
        QCOMPARE(int(tilemath::tileY(12.9716, 16)), 30386);
    }

    void panZoomAndCacheBound()
    {
        // The template is static, so it is pointed at the backend before the map asks for tiles
        // and emptied again at the end.
        TileCache::setUrlTemplate(backend.hostUrl() + "geo/tiles/{z}/{x}/{y}.png");
        TileMap map;
        QSignalSpy moved(&map, &TileMap::cameraMoved);
        QSignalSpy ready(&map, &TileMap::mapReady);
        // The position is set before the size. No tiles can be chosen until width and height are
        // both known, and the ready signal is expected once after all three calls.
        map.moveTo(12.9716, 77.5946, 16);
        map.setViewWidth(600);
        map.setViewHeight(400);
        QCOMPARE(ready.size(), 1);
        const QStringList first = map.visibleKeys();
        // With tiles of 256 pixels, 600 across touches 3 or 4 columns and 400 down touches 2 or 3
        // rows, depending on where the centre falls: between 6 and 12 tiles.
        QVERIFY(first.size() >= 6 && first.size() <= 12);
        QTRY_VERIFY(TileCache::instance().has(first[0]));
        QVERIFY(TileCache::instance().inFlight() <= TileCache::kMaxInFlight);
        // A pan of a pixel moves the tiles shown in place: the same rows, each at its new place.
        auto *rows = map.property("tiles").value<KeyedRecordModel *>();
        QVERIFY(rows);
        QCOMPARE(rows->rowCount(), int(first.size()));
        {
            // The spies live in this block only, since the larger pan after it does insert and
            // remove rows. Here each tile must report one change and no row may come or go, which
            // would make the view build its tiles again.
            QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted), removed(rows, &QAbstractItemModel::rowsRemoved),
                changed(rows, &QAbstractItemModel::dataChanged);
            const double x = rows->get(0).value("x").toDouble();
            map.panBy(1, 0);
            QCOMPARE(map.visibleKeys(), first);
            QVERIFY(inserted.isEmpty() && removed.isEmpty());
            QCOMPARE(changed.size(), int(first.size()));
            QVERIFY(rows->get(0).value("x").toDouble() != x);
            // Back to where the map was, so that the next pan starts from the same place.
            map.panBy(-1, 0);
        }
        const int sent = TileCache::instance().requestsSent();
        // Dragging one tile width to the left moves the centre east, so the longitude grows. One
        // new column of at most 3 tiles enters the view, which is the limit set for new requests
        // below.
        map.panBy(-256, 0);
        QVERIFY(map.longitude() > 77.5946);
        QVERIFY(moved.last()[2].toBool());
        QTRY_VERIFY(TileCache::instance().inFlight() == 0);
        // Only the column entering the view is asked for.
        QVERIFY(TileCache::instance().requestsSent() - sent <= 3);
        map.zoomIn();
        QCOMPARE(map.zoom(), 17);
        // More images than the cache may hold, under keys that differ from the tiles on show. The
        // size must end exactly at the limit, which proves that older entries are dropped.
        for (int i = 0; i < 300; ++i)
            TileCache::instance().put(QStringLiteral("9/%1/0").arg(i), QImage(1, 1, QImage::Format_RGB32));
        QCOMPARE(TileCache::instance().size(), TileCache::kCapacity);
        TileCache::setUrlTemplate({});
    }
};

// Supplies main() with a full QApplication, since screens and images are used. The include below
// brings in the meta-object code, needed here because the Q_OBJECT class is declared in a source
// file.
KIRAVO_TEST_MAIN(QApplication, AppointmentsTest)
#include "tst_appointments.moc"
