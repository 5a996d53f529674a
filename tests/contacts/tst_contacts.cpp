// The contact book: customer and supplier record readers and writers, the due-entry and form rules,
// the customer and supplier controllers against the stand-in backend (paging, filters, search, dues,
// debounce), and the contacts screens loaded and rendered offscreen.

#include "WindowDriver.h"
#include "net/ApiRoutes.h"
#include "ui/NumberRules.h"
#include "ui/ExternalLauncher.h"
#include "Await.h"
#include "Render.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/Application.h"
#include "auth/AuthRepo.h"
#include "auth/CustomerRepo.h"
#include "contacts/ContactsBook.h"
#include "contacts/CustomerController.h"
#include "contacts/CustomerModel.h"
#include "contacts/Supplier.h"
#include "contacts/SupplierController.h"
#include "contacts/SupplierRepo.h"
#include "core/Clock.h"
#include "printing/PrinterModel.h"
#include "printing/PrinterManagerController.h"
#include "app/Composition.h"
#include "core/Modules.h"
#include "../printing/LoopbackPrinter.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "ui/DateRangeController.h"
#include "shell/ShellRoutes.h"
#include "ui/Theme.h"
#include "Screens.h"

#include <QDate>
#include <QRegularExpression>
#include <QFile>

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>

using kiravo::test::await;
using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

Q_DECLARE_METATYPE(Json)

namespace {

// A customer record the reader accepts, with the keys of `extra` laid over it. Only top-level keys
// are replaced, a nested value is swapped whole, and a null stays in the record as a null. Nothing
// can be removed this way, so a test that needs a missing key erases it from the result.
Json customer(Json extra = Json::object())
{
    Json c = {{"id", 7}, {"name", "Meera"}, {"mobile", "9000000001"}, {"dueAmount", 10}, {"orderCount", 2}};
    for (auto &[k, v] : extra.items())
        c[k] = v;
    return c;
}

// The smallest supplier used here that Supplier::fromJson accepts. The email and the date-time in
// createdAt belong to it for that reason: supplierReading shows that dropping the first, or
// putting other text in the second, makes the whole record unreadable.
Json supplier(Json extra = Json::object())
{
    Json s = {{"id", "sup-9"}, {"name", "Agro"}, {"mobile", "9000000002"}, {"email", ""},
              {"createdAt", "2024-01-15T09:30:00.000Z"}};
    for (auto &[k, v] : extra.items())
        s[k] = v;
    return s;
}

// One supplier ledger entry, CREDIT unless `extra` says otherwise. supplierPages uses it as a good
// entry and then spoils the supplierId alone, so the other keys have to stay readable for that
// check to prove anything.
Json due(Json extra = Json::object())
{
    Json d = {{"id", 1},           {"storeId", "s"},       {"amount", 250},        {"type", "CREDIT"},
              {"paymentMethod", "CASH"}, {"supplierId", "sup-1"}, {"createdAt", "2024-01-01"}, {"updatedAt", "2024-01-01"}};
    for (auto &[k, v] : extra.items())
        d[k] = v;
    return d;
}

// Turns "does this parse" into a bool for the data tables. Only JsonTypeError counts as a refusal;
// another exception passes through and fails the test instead of looking like an expected false.
template <class F> bool reads(F f)
{
    try {
        f();
        return true;
    } catch (const JsonTypeError &) {
        return false;
    }
}

// The keys in the order the object holds them, so comparing with a list checks both which keys are
// written and their sequence.
std::vector<std::string> keysOf(const Json &j)
{
    std::vector<std::string> out;
    for (auto &[k, v] : j.items())
        out.push_back(k);
    return out;
}

// Reads one query parameter of a logged request as text. An absent key and an empty value both
// come back as an empty string, so a test that must tell "left out" from "sent empty" asks has()
// as well.
QString q(const Json &request, const char *key) { return json::lenient::toString(request["query"], key); }
bool has(const Json &request, const char *key) { return request["query"].contains(key); }

// The last request of that method among `requests`.
Json lastOf(const Json &requests, const char *method)
{
    // The log of one path mixes methods, for example list reads and creations on "customer".
    // Walking from the end finds the newest request of the wanted method even when a reload was
    // logged after it.
    for (auto it = requests.rbegin(); it != requests.rend(); ++it)
        if ((*it)["method"] == method)
            return *it;
    // With no match the caller gets an empty object rather than a request of another method.
    return Json::object();
}

// Keeps the event loop running until `done` holds. On a timeout the macro records the failure and
// returns from this helper only, so the calling test goes on to its next statement; a first
// failure here can therefore be followed by others.
void waitUntil(const std::function<bool()> &done, int ms = 10000)
{
    QTRY_VERIFY_WITH_TIMEOUT(done(), ms);
}

// One signed-in session and selected store per test.
class Session
{
public:
    // Brings everything back to a known start and signs in. The order matters: server, registry
    // and preferences are cleared first, because the tokens and the store id saved afterwards go
    // into the fresh state, and the controllers a test fetches later use them in their requests. A
    // failed check returns from here, not from the init() that called it.
    void start(TestBackend &backend, QTemporaryDir &dir, int run)
    {
        QVERIFY(backend.reset());
        // Lets go of the controllers the previous test used. ContactsBook then has to make new
        // ones, which is what starts the first load that the tests wait for.
        Registry::instance().reset();
        // Each run number gets a file of its own in the temporary folder, so no token, store or
        // setting of an earlier test is read back.
        Preferences::resetShared(dir.filePath(QStringLiteral("prefs-%1.json").arg(run)));
        const BaseResponse r =
            await(AuthRepo().validateOtp("Windows_test", demo::kOwnerMobile, TestBackend::devOtp()));
        QVERIFY(r.ok());
        SessionManager().saveToken(json::lenient::toString(r.data, "token"));
        SessionManager().saveRefreshToken(json::lenient::toString(r.data, "refreshToken"));
        // The store id is part of what the controllers send; firstRegistrationLoadsFirstPage finds
        // this same value in the first list request. It has to be set before a controller is
        // fetched, since fetching one starts that request.
        SessionManager().setSelectedStoreId(QString::fromLatin1(demo::kStoreId));
        LocalString::instance().setLocale(QStringLiteral("en_US"));
    }
};

} // namespace

// ---- records and form rules ------------------------------------------------------------------------

class ContactRecordsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row is one record, whether it can be read, and the due amount and latitude expected
    // from it. An invalid QVariant stands for "no latitude". In the rows marked false the figures
    // are fillers, because customerReading stops before comparing them.
    void customerReading_data()
    {
        QTest::addColumn<Json>("input");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("dueAmount");
        QTest::addColumn<QVariant>("latitude");
        QTest::newRow("plain") << customer() << true << 10.0 << QVariant();
        // Amounts may arrive as text and are brought to two decimals: "12.345" becomes 12.35. A
        // missing or non-numeric due reads as 0 in the next rows, while a negative one keeps its
        // sign.
        QTest::newRow("due as text rounds") << customer({{"dueAmount", "12.345"}}) << true << 12.35 << QVariant();
        QTest::newRow("due missing") << [] { Json c = customer(); c.erase("dueAmount"); return c; }() << true << 0.0
                                     << QVariant();
        QTest::newRow("due not numeric") << customer({{"dueAmount", "lots"}}) << true << 0.0 << QVariant();
        QTest::newRow("due negative") << customer({{"dueAmount", -7.5}}) << true << -7.5 << QVariant();
        // Latitude is read as leniently as the due amount, from text too, but a value that is no
        // number leaves it absent instead of 0.
        QTest::newRow("latitude as text") << customer({{"latitude", "19.07"}}) << true << 10.0 << QVariant(19.07);
        QTest::newRow("latitude not numeric") << customer({{"latitude", "north"}}) << true << 10.0 << QVariant();
        // From here the fields are strict: an id in quotes, a number for a name, a fraction for a
        // count or text for a flag each make the whole record unreadable.
        QTest::newRow("id as text") << customer({{"id", "7"}}) << false << 0.0 << QVariant();
        QTest::newRow("name a number") << customer({{"name", 12}}) << false << 0.0 << QVariant();
        QTest::newRow("order count a fraction") << customer({{"orderCount", 2.5}}) << false << 0.0 << QVariant();
        QTest::newRow("repeat flag as text") << customer({{"isRepeated", "yes"}}) << false << 0.0 << QVariant();
        // A null is treated like a missing key, so it does not trip the strict type checks of the
        // rows above.
        QTest::newRow("nulls are absent") << customer({{"email", nullptr}, {"createdById", nullptr}}) << true << 10.0
                                          << QVariant();
    }
    void customerReading()
    {
        QFETCH(Json, input);
        QFETCH(bool, ok);
        QFETCH(double, dueAmount);
        QFETCH(QVariant, latitude);
        // The first parse only answers whether the record is readable; its result is thrown away.
        // The record is parsed again below once the row is known to be a good one.
        QCOMPARE(reads([&] { CustomerModel::fromJson(input); }), ok);
        if (!ok)
            return;
        const CustomerModel c = CustomerModel::fromJson(input);
        QCOMPARE(c.due(), dueAmount);
        // Presence is compared before the value, so the optional is dereferenced only when a
        // latitude was expected and found.
        QCOMPARE(c.latitude.has_value(), latitude.isValid());
        if (latitude.isValid())
            QCOMPARE(*c.latitude, latitude.toDouble());
    }

    // What a customer looks like when sent back. The four figures and names the server works out
    // itself are left out even though two of them were in the input, and each remaining key is
    // written whether set or not, which is why the count is fixed at 23 and an unset email comes
    // out as null.
    void customerWrittenForm()
    {
        const Json out = CustomerModel::fromJson(customer({{"createdByName", "asha"}, {"editedByName", "ravi"}})).toJson();
        QCOMPARE(out.size(), size_t(23));
        for (const char *server : {"dueAmount", "orderCount", "createdByName", "editedByName"})
            QVERIFY2(!out.contains(server), server);
        const std::vector<std::string> keys = keysOf(out);
        // Three sampled positions, first, eighth and last, pin the sequence of the keys without
        // listing all of them.
        QCOMPARE(keys.front(), std::string("id"));
        QCOMPARE(keys[7], std::string("deletedAt"));
        QCOMPARE(keys.back(), std::string("anniversary"));
        QVERIFY(out["email"].is_null());

        // A customer made without any JSON is not simply all absent: its first address line is an
        // empty string, while id and due amount have no value. nameText() gives an empty text for
        // a missing name, so callers need no check of their own.
        const CustomerModel none;
        QCOMPARE(none.addressLine1, std::optional<QString>(QString()));
        QCOMPARE(none.nameText(), QString());
        QVERIFY(!none.id && !none.dueAmount);
    }

    // Follows one ledger entry through reading and writing. A null orderModel is read as "no
    // order", the same as a missing one, and is written as null again.
    void dueEntryReadingAndWriting()
    {
        const Json entry = {{"id", 3}, {"customerId", 2}, {"amount", -150}, {"note", "cash"}, {"orderModel", nullptr}};
        const DueTransactions d = DueTransactions::fromJson(entry);
        QVERIFY(!d.orderModel);
        QCOMPARE(*d.amount, -150.0);
        const Json out = d.toJson();
        // All thirteen keys are written in this order although the entry read above had only five
        // of them; the unset ones are still present in the output.
        const std::vector<std::string> expected{"id",   "customerId", "orderId",   "paymentId", "paymentMethod",
                                                "amount", "type",     "note",      "createdAt", "updatedAt",
                                                "deletedAt", "orderModel", "billNo"};
        QCOMPARE(keysOf(out), expected);
        QVERIFY(out["orderModel"].is_null());
        // The amount is held as a double but a whole figure goes out as an integer, so -150 is
        // written as -150 and not as -150.0.
        QVERIFY(out["amount"].is_number_integer());
        // Unlike a customer's dueAmount, which may be text, the amount of a ledger entry must be a
        // number; "12" in quotes makes the entry unreadable.
        QVERIFY(!reads([] { DueTransactions::fromJson({{"amount", "12"}}); }));
        const DueTransactions withOrder = DueTransactions::fromJson({{"id", 4}, {"orderModel", {{"id", 103}, {"billNo", "B-103"}}}});
        QVERIFY(withOrder.orderModel && withOrder.orderModel->id == 103);
    }

    // Supplier records are stricter than customer records: a due amount given as text or a null
    // name is refused here. The one leniency in the table is the id, which may be a number as well
    // as text.
    void supplierReading_data()
    {
        QTest::addColumn<Json>("input");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << supplier() << true;
        QTest::newRow("numeric id") << supplier({{"id", 12}}) << true;
        QTest::newRow("created not a date-time") << supplier({{"createdAt", "yesterday"}}) << false;
        QTest::newRow("updated not text") << supplier({{"updatedAt", 5}}) << false;
        QTest::newRow("email missing") << [] { Json s = supplier(); s.erase("email"); return s; }() << false;
        QTest::newRow("name null") << supplier({{"name", nullptr}}) << false;
        QTest::newRow("due as text") << supplier({{"dueAmount", "10"}}) << false;
        QTest::newRow("purchase count a fraction") << supplier({{"purchaseCount", 1.5}}) << false;
    }
    void supplierReading()
    {
        QFETCH(Json, input);
        QFETCH(bool, ok);
        QCOMPARE(reads([&] { Supplier::fromJson(input); }), ok);
    }

    // The body for a supplier carries sixteen keys in a fixed order. The id, the creation date,
    // the due amount and the purchase count were all in the input and none of them is written
    // back. Unset fields go out as null, but an email read as empty stays an empty string.
    void supplierWrittenForm()
    {
        const Json out = Supplier::fromJson(supplier({{"dueAmount", 5}, {"purchaseCount", 2}, {"openingBalance", 100}})).toJson();
        const std::vector<std::string> expected{"name", "mobile",       "storeId",      "email", "remark",  "companyName",
                                                "openingBalance", "pan", "billAddress", "status", "gst",    "addressLine1",
                                                "addressLine2", "pincode", "city",      "state"};
        QCOMPARE(keysOf(out), expected);
        QVERIFY(out["gst"].is_null() && out["city"].is_null());
        QCOMPARE(out["email"].get<std::string>(), std::string());
    }

    // The two page readers differ in how much they forgive. The supplier page accepts an empty
    // object (no rows, all figures 0) and a "data" that is no list; the dues page insists on its
    // totals. In both a bad entry makes the whole page unreadable instead of being skipped.
    void supplierPages()
    {
        const SupplierResponse none = SupplierResponse::fromJson(Json::object());
        QVERIFY(none.data.empty());
        QCOMPARE(none.totalItems + none.totalPages + none.currentPage, 0);
        QVERIFY(SupplierResponse::fromJson({{"data", "x"}, {"totalItems", 3}}).data.empty());
        // The list itself is fine here, but its one entry is the number 1 and not a record, so the
        // read fails.
        QVERIFY(!reads([] { SupplierResponse::fromJson({{"data", {1}}}); }));

        // Dues arrive grouped under a label for each month. The groups must keep the server's
        // order, March before April here; sorted by name April would come first.
        const Json dues = {{"data", {{"March", {due({{"id", 2}})}}, {"April", {due(), due({{"type", "DEBIT"}})}}}},
                           {"totalItems", 3}, {"totalPages", 1}, {"currentPage", 1}, {"nextPage", nullptr}};
        const SupplierDueResponse r = SupplierDueResponse::fromJson(dues);
        QCOMPARE(r.data.size(), size_t(2));
        QCOMPARE(r.data[0].first, QStringLiteral("March"));
        QCOMPARE(r.data[1].second.size(), size_t(2));
        // Same answer with one figure taken away. For the supplier page a missing total reads as
        // 0; here it is an error.
        Json noTotals = dues;
        noTotals.erase("totalPages");
        QVERIFY(!reads([&] { SupplierDueResponse::fromJson(noTotals); }));
        QVERIFY(!reads([] { SupplierDue::fromJson(due({{"supplierId", nullptr}})); }));
    }

    // The two books use opposite signs. Money received from a customer lowers what is owed, so 150
    // paid in is sent as -150; for a supplier it is money paid out that is negative, so 120.456
    // paid out becomes -120.46.
    void dueSigns_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("payIn");
        QTest::addColumn<double>("sent");
        QTest::newRow("customer received") << "customer" << "150" << true << -150.0;
        QTest::newRow("customer credited") << "customer" << "150" << false << 150.0;
        // 0.004 rounds to 0.00 and the result must be a plain zero, without the minus sign the
        // pay-in direction would give it.
        QTest::newRow("customer rounding first") << "customer" << "0.004" << true << 0.0;
        QTest::newRow("supplier paid out") << "supplier" << "120.456" << false << -120.46;
        QTest::newRow("supplier paid in") << "supplier" << "120.456" << true << 120.46;
        // The supplier's amount keeps a minus on zero. The sign is how the direction survives:
        // dueTypeOf() turns it into DEBIT, while a plain zero would read as CREDIT.
        QTest::newRow("supplier tiny out") << "supplier" << "0.004" << false << -0.0;
    }
    // Runs both controllers' rule through the same checks and then feeds the result to the
    // supplier's type rule. That last check looks at the sign alone, so the customer rows can
    // share it.
    void dueSigns()
    {
        QFETCH(QString, book);
        QFETCH(QString, text);
        QFETCH(bool, payIn);
        QFETCH(double, sent);
        const double v = book == "customer" ? CustomerController::signedDueAmount(text, payIn)
                                            : SupplierController::signedDueAmount(text, payIn);
        QCOMPARE(v, sent);
        // Zero and minus zero compare as equal, so the check above would accept either. Comparing
        // the sign bit is what tells them apart.
        QCOMPARE(std::signbit(v), std::signbit(sent));
        // The edit request's type follows the sign, minus zero included.
        QCOMPARE(SupplierRepo::dueTypeOf(v), std::signbit(v) ? QStringLiteral("DEBIT") : QStringLiteral("CREDIT"));
    }

    // One row for each field rule: the text typed and the exact message, or an empty string when
    // the text is accepted. "amount" goes to the customer's due rule and the other names to
    // SupplierController::fieldError, so the two forms are covered by one table.
    void fieldChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // The due amount is on the number fields' rule: its refusals name the field.
        QTest::newRow("amount empty") << "amount" << "" << "Update Due: enter a number";
        QTest::newRow("amount letters") << "amount" << "abc" << "Update Due: not a number; type digits, with one decimal point";
        QTest::newRow("amount exponent") << "amount" << "1e5" << "Update Due: not a number; type digits, with one decimal point";
        QTest::newRow("amount zero") << "amount" << "0" << "Update Due must be above 0";
        QTest::newRow("amount negative") << "amount" << "-5" << "Update Due cannot be below 0";
        // Two different refusals meet here. A plain 0 fails the number rule; 0.004 is above 0 but
        // less than one paisa, and gets the message of its own. 0.01 in the next row is the
        // smallest amount shown to pass.
        QTest::newRow("amount below a paisa") << "amount" << "0.004" << "Amount must be greater than zero.";
        QTest::newRow("amount one paisa passes") << "amount" << "0.01" << "";
        QTest::newRow("mobile short") << "mobile" << "987654321" << "10 Digit Mobile Number";
        QTest::newRow("pin empty passes") << "pincode" << "" << "";
        QTest::newRow("pin five digits") << "pincode" << "56002" << "PIN code must be 6 digits";
        // GST and PAN are matched in capitals only; the same fifteen characters in lower case are
        // refused, and the row after this one accepts them in capitals.
        QTest::newRow("gst lower case") << "gst" << "29abcde1234f1z5" << "Please enter a valid GST number";
        QTest::newRow("gst capitals") << "gst" << "29ABCDE1234F1Z5" << "";
        QTest::newRow("pan lower case") << "pan" << "abcde1234f" << "Please enter a valid PAN number";
        QTest::newRow("email trailing space") << "email" << "a@b.co " << "Invalid email";
        QTest::newRow("email plain") << "email" << "sales@fresh-farms.example" << "";
        QTest::newRow("opening balance letters") << "openingBalance" << "ten"
                                                 << "Opening Balance: not a number; type digits, with one decimal point";
        QTest::newRow("opening balance exponent") << "openingBalance" << "1e5"
                                                  << "Opening Balance: not a number; type digits, with one decimal point";
        // An opening balance may be negative, unlike the due amount, where "-5" is refused.
        QTest::newRow("opening balance owed") << "openingBalance" << "-250.5" << "";
        // One character beyond the limit of 200.
        QTest::newRow("remark 201") << "remark" << QString(201, u'x') << "Remark cannot be more than 200 characters";
        // fieldError lets a name of spaces through, so an empty result from it does not promise
        // that the name holds any letters.
        QTest::newRow("blank name passes") << "name" << "   " << "";
    }
    void fieldChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, error);
        // The expected messages are in English, and this class has no set-up of its own to choose
        // the language.
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        const QString got = field == "amount" ? CustomerController::dueAmountError(text)
                                              : SupplierController::fieldError(field, text);
        QCOMPARE(got, error);
    }

    // Checks the small conversions that fill the edit forms, then how an existing entry is taken
    // apart into amount, date and direction. The controller is made directly here and not through
    // ContactsBook, since none of this needs a server.
    void formDatesAndDueForm()
    {
        QCOMPARE(CustomerController::formDateOf("1990-05-07"), QStringLiteral("07-05-1990"));
        // Text that is no date is handed back untouched, so a value stored in another form is
        // still shown to the user.
        QCOMPARE(CustomerController::formDateOf("someday"), QStringLiteral("someday"));
        QCOMPARE(CustomerController::formDateOf(""), QString());
        // The form shows the size of the amount without its sign, and a whole number gets one
        // decimal: -300 becomes "300.0".
        QCOMPARE(SupplierController::amountFieldText(-300), QStringLiteral("300.0"));
        QCOMPARE(SupplierController::amountFieldText(12.5), QStringLiteral("12.5"));

        CustomerController c;
        DueTransactions received;
        received.amount = -250;
        received.createdAt = QStringLiteral("2024-04-06T02:00:00+05:30"); // the UTC day is the 5th
        c.initializeDueEditForm(received);
        // Filling the form splits the stored -250 in two: the field gets "250.00" and the sign
        // becomes the direction, negative meaning paid in. The date comes from the UTC day: 02:00
        // at +05:30 is 20:30 UTC on the day before, hence the 5th.
        QCOMPARE(c.dueAmountController(), QStringLiteral("250.00"));
        QCOMPARE(c.dueDateController(), QStringLiteral("05-04-2024"));
        QVERIFY(c.isPayIn());
        DueTransactions credited;
        credited.amount = 120.5;
        c.initializeDueEditForm(credited);
        QCOMPARE(c.dueAmountController(), QStringLiteral("120.50"));
        QVERIFY(!c.isPayIn());
        // Clearing also resets the direction. It was "paid out" after the entry above and is back
        // to "paid in", the starting choice for a new entry.
        c.clearDueForm();
        QVERIFY(c.isPayIn() && c.dueAmountController().isEmpty());
    }
};

// ---- customer controller ------------------------------------------------------------------------

class CustomerControllerTest : public QObject
{
    Q_OBJECT
    TestBackend m_backend;
    // Holds the numbered preference files that Session::start makes, and takes them away with the
    // test object.
    QTemporaryDir m_dir;
    // Collects the text of each toast raised while this class runs. init() empties it last, so a
    // test sees only its own, and back() is the latest message.
    QStringList m_toasts;
    int m_run = 0;
    // Fetched again by each init(), because resetting the registry ends the life of the controller
    // the previous test used. A pointer kept from one test to the next would be stale.
    CustomerController *m_c = nullptr;
    // The composition root's ledger printer (the test executable composes the application first).
    const std::function<void(const CustomerModel &, const std::vector<DueTransactions> &)> m_productionLedgerPrinter =
        CustomerController::ledgerPrinter().function();

    // Everything logged for the "customer" path, creations included. Counting these requests to
    // prove "no reload" is therefore only meaningful when the test sends nothing else to that path
    // in between.
    Json listRequests() { return m_backend.requests(QStringLiteral("customer")); }
    // Loads the list and returns once the answer has been dealt with. Mind the order of the two
    // bounds: the second argument is the one that arrives as dueMoreThan and the third as
    // dueLessThan, as periodAndBounds shows with its 100.
    void load(std::optional<QString> period = std::nullopt, std::optional<qint64> max = std::nullopt,
              std::optional<qint64> min = std::nullopt)
    {
        await(m_c->loadCustomerList(period, max, min));
    }

private Q_SLOTS:
    // Runs once for the class. The server must be up before the client is pointed at it, and the
    // toast listener is joined here and not in init(), where each test would add another listener
    // and each toast would be counted several times.
    void initTestCase()
    {
        kiravo::test::isolateHome();
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        QVERIFY(m_backend.start());
        m_backend.pointClientHere();
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { m_toasts << t; });
    }

    // Signs in, then fetches the controller and lets its first load finish. Without that wait the
    // load could end in the middle of a test, where it would put rows back or spoil a count of
    // requests. Toasts are cleared last so that nothing from the set-up is left in the list.
    void init()
    {
        Session().start(m_backend, m_dir, ++m_run);
        // The date range controller is put in place before the customer controller is fetched,
        // because fetching that one starts a load at once. periodAndBounds later finds this same
        // object in the registry and moves its period.
        Registry::instance().put(std::make_unique<DateRangeController>(), true);
        m_c = ContactsBook::customers();
        waitUntil([this] { return !m_c->isLoading() && m_c->customerCount() > 0; });
        m_toasts.clear();
    }
    // A case that replaces the ledger printer gives the application's own back.
    void cleanup() { CustomerController::ledgerPrinter() = m_productionLedgerPrinter; }

    // The first use of ContactsBook::customers() has already loaded page 1 by the time this runs,
    // so the log holds exactly the request that nobody asked for by hand. The test checks that
    // request, the figures it brought, and that asking again neither makes a new controller nor
    // sends anything.
    void firstRegistrationLoadsFirstPage()
    {
        const Json sent = listRequests().front();
        QCOMPARE(q(sent, "page"), QStringLiteral("1"));
        QCOMPARE(q(sent, "pageSize"), QStringLiteral("20"));
        QCOMPARE(q(sent, "sortingId"), QStringLiteral("1"));
        QCOMPARE(q(sent, "dueType"), QStringLiteral("all"));
        QCOMPARE(q(sent, "keyword"), QString());
        QCOMPARE(q(sent, "period"), QString());
        QCOMPARE(q(sent, "storeId"), QString::fromLatin1(demo::kStoreId));
        QCOMPARE(m_c->customerCount(), 4);
        QCOMPARE(m_c->totalItems(), 4);
        // Debts and credits are totalled apart. Rahul owes 250 and Anita is 80 in credit; the two
        // figures are not netted to 170.
        QCOMPARE(m_c->totalDueAmount(), 250.0);
        QCOMPARE(m_c->totalAmountToPay(), 80.0);
        QVERIFY(m_c->orderDays().isEmpty()); // the history placeholders are gone
        // A second registration keeps the first instance and loads nothing more.
        QCOMPARE(ContactsBook::customers(), m_c);
        // There is no signal for something that does not happen, so the test gives an unwanted
        // second load 50 ms to appear in the log before counting.
        QTest::qWait(50);
        QCOMPARE(listRequests().size(), size_t(1));
        // Before the first answer the pager reads 10 pages.
        QCOMPARE(CustomerController().totalPages(), 10);
    }

    // Four customers at three to a page make two pages, the second with a single row. Each load
    // replaces the table instead of adding to it: the count goes from 3 to 1 and back to 3.
    void pagesReplaceTheRows()
    {
        m_c->setPageSize(3);
        load();
        QCOMPARE(m_c->totalPages(), 2);
        m_c->setCurrentPage(2);
        m_c->getCustomerList();
        // Read straight after the call, before the event loop runs. Pages after the first raise
        // isLoadingMore and leave isLoading down, so code waiting for a later page has to watch
        // the right flag.
        QVERIFY(m_c->isLoadingMore() && !m_c->isLoading());
        waitUntil([this] { return !m_c->isLoadingMore(); });
        QCOMPARE(m_c->customerCount(), 1);
        QCOMPARE(m_c->customers().front().nameText(), QStringLiteral("Vikram Singh"));
        QCOMPARE(m_c->totalPages(), 2);
        m_c->setCurrentPage(1);
        load();
        QCOMPARE(m_c->customerCount(), 3);
        // A page past the last asks for page 1.
        m_c->setCurrentPage(5);
        load();
        QCOMPARE(q(listRequests().back(), "page"), QStringLiteral("1"));
    }

    // Combines the period passed by the caller with the period chosen in the picker and lists what
    // reaches the server. The caller's text decides the kind of request, but for a preset the key
    // comes from the picker.
    void periodAndBounds_data()
    {
        QTest::addColumn<QVariant>("period");
        QTest::addColumn<int>("pickerIndex");
        QTest::addColumn<QString>("sentPeriod");
        QTest::addColumn<QString>("sentStart");
        QTest::addColumn<bool>("periodSent");
        QTest::newRow("none") << QVariant() << 2 << QString() << QString() << false;
        // "overall" is not sent as a word: the server gets an empty period, the same as when none
        // is given.
        QTest::newRow("overall is empty") << QVariant("overall") << 7 << QString() << QString() << true;
        QTest::newRow("custom sends the fields in the server's form") << QVariant("custom") << 8 << "custom" << "2024-04-01" << true;
        // The caller says "today" while the picker stands at index 4, and the picker wins:
        // "lastWeek" is sent. Anyone changing the period has to move the picker too.
        QTest::newRow("a preset sends the picker's key") << QVariant("today") << 4 << "lastWeek" << QString() << true;
    }
    void periodAndBounds()
    {
        QFETCH(QVariant, period);
        QFETCH(int, pickerIndex);
        QFETCH(QString, sentPeriod);
        QFETCH(QString, sentStart);
        QFETCH(bool, periodSent);
        Registry::instance().find<DateRangeController>()->setSelectedPeriodIndex(pickerIndex);
        // The dates are typed in for each row, yet only the custom row sends them; elsewhere the
        // start date must come out empty. When sent, 01-04-2024 is turned into 2024-04-01.
        m_c->setStartDateController(QStringLiteral("01-04-2024"));
        m_c->setEndDateController(QStringLiteral("30-04-2024"));
        load(period.isValid() ? std::optional<QString>(period.toString()) : std::nullopt, 100, std::nullopt);
        const Json sent = listRequests().back();
        QCOMPARE(q(sent, "period"), sentPeriod);
        QCOMPARE(q(sent, "startDate"), sentStart);
        QCOMPARE(has(sent, "period"), true); // sent empty when not given
        QCOMPARE(q(sent, "dueMoreThan"), QStringLiteral("100"));
        QCOMPARE(q(sent, "dueLessThan"), QString());
        Q_UNUSED(periodSent);
        // The invokable form drops bounds that are not whole numbers.
        m_c->getCustomerList(QVariant(), QStringLiteral("100.5"), QStringLiteral(""));
        // The invokable form returns nothing to await, so the test watches the flag instead. Its
        // bounds arrive as text: "100.5" is no whole number and is dropped, and the request
        // carries an empty dueMoreThan.
        waitUntil([this] { return !m_c->isLoading(); });
        QCOMPARE(q(listRequests().back(), "dueMoreThan"), QString());
    }

    // Three kinds of lookup with different costs. A typed search narrows the rows already loaded
    // without a request, an emptied search goes back to the server once, and suggestions ask the
    // server only when there are words to ask for.
    void searchSortAndSuggestions()
    {
        const size_t before = listRequests().size();
        m_c->searchByContact(QStringLiteral("RA"));
        QCOMPARE(m_c->customerCount(), 3); // Anita Rao, Rahul Gupta, Vikram Singh
        QCOMPARE(listRequests().size(), before);
        // Digits are matched against the mobile number, again within the loaded rows.
        m_c->searchByContact(QStringLiteral("56781"));
        QCOMPARE(m_c->customerCount(), 1);
        // Emptying the search cannot bring back the removed rows from the table, so it loads the
        // list again: one more request, and four rows once it is answered.
        m_c->searchByContact(QString());
        waitUntil([this] { return m_c->customerCount() == 4; });
        QCOMPARE(listRequests().size(), before + 1);

        m_c->setFilterOption(4);
        int on = 0;
        // Packs two checks into one sum. Option 4 adds 1 when enabled and another enabled option
        // adds 100, so the result is 1 only when 4 is the single one switched on; with 2 and 4
        // both on it would be 101.
        for (const QVariant &o : m_c->sortOptions())
            on += o.toMap().value("enable").toBool() ? (o.toMap().value("id").toInt() == 4 ? 1 : 100) : 0;
        QCOMPARE(on, 1);
        QCOMPARE(m_c->sortingId(), 4);

        // Without words the suggestions are cleared on the spot and no request is sent, which the
        // empty log two lines down confirms.
        await(m_c->loadCustomerSuggestions(QString()));
        QVERIFY(m_c->suggestions().empty() && !m_c->isSuggestionLoading());
        QVERIFY(m_backend.requests(QStringLiteral("customer/searchCustomer")).empty());
        await(m_c->loadCustomerSuggestions(QStringLiteral("priya")));
        QCOMPARE(m_c->suggestions().size(), size_t(1));
        // The suggestion search names its parameter "keyWord", with a capital W, where the list
        // uses "keyword".
        QCOMPARE(q(m_backend.requests(QStringLiteral("customer/searchCustomer")).back(), "keyWord"),
                 QStringLiteral("priya"));
    }

    // The customer table is a keyed model: narrowing by a typed search removes only the customers that leave;
    // every other row stays as it was (no reset, nothing rebuilt), so the table keeps its place.
    void searchKeepsTheStayingRows()
    {
        KeyedRecordModel *rows = m_c->customerModel();
        QCOMPARE(rows->rowCount(), 4);
        // The spies are attached after the first load, so they count only what the search does to
        // the model.
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
        m_c->searchByContact(QStringLiteral("RA"));
        QCOMPARE(rows->rowCount(), 3);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 0);
        // "RA" drops one customer of the four, so one removal is announced. With no reset and no
        // dataChanged, a view has no reason to rebuild the three rows that stay.
        QCOMPARE(removed.count(), 1);
        // The keyed model and the plain list are two views of the same rows. Comparing them one by
        // one shows that a removal leaves them equal in content and order.
        const QVariantList shown = m_c->customerListVariant();
        for (int i = 0; i < rows->rowCount(); ++i)
            QCOMPARE(rows->get(i), shown.at(i).toMap());
    }

    // Takes the form through adding, editing and a refused deletion. Adding and editing share
    // saveCustomer(): no id means a POST to "customer", an id a PUT to "customer/<id>".
    void customerForm()
    {
        m_c->setNameController(QStringLiteral(" Kiran "));
        m_c->setMobileController(QStringLiteral("9000011111"));
        m_c->setBirthdayController(QStringLiteral("abc"));
        m_c->setAnniversaryController(QString());
        // The name goes out with its spaces, exactly as typed. A birthday that is no date becomes
        // null, like an empty one, while an email left empty is sent as an empty string.
        QVERIFY(await(m_c->saveCustomer(std::nullopt)));
        const Json body = lastOf(m_backend.requests(QStringLiteral("customer")), "POST")["body"];
        QCOMPARE(body["name"].get<std::string>(), std::string(" Kiran "));
        QVERIFY(body["birthday"].is_null() && body["anniversary"].is_null() && body["gender"].is_null());
        QCOMPARE(body["email"].get<std::string>(), std::string());
        QCOMPARE(body["storeId"].get<std::string>(), std::string(demo::kStoreId));
        QCOMPARE(m_toasts.back(), QStringLiteral("Customer added successfully"));
        QVERIFY(m_c->nameController().isEmpty());

        // An edit reads "added" too and sends dates for the server.
        m_c->setNameController(QStringLiteral("Priya S"));
        m_c->setMobileController(QStringLiteral("9123456780"));
        m_c->setBirthdayController(QStringLiteral("07-05-1990"));
        QVERIFY(await(m_c->saveCustomer(1)));
        QCOMPARE(lastOf(m_backend.requests(QStringLiteral("customer/1")), "PUT")["body"]["birthday"].get<std::string>(),
                 std::string("1990-05-07"));
        QCOMPARE(m_toasts.back(), QStringLiteral("Customer added successfully"));

        // A refused deletion shows the server's text and does not reload.
        waitUntil([this] { return !m_c->isLoading(); });
        // The save above set off a reload. It has to be over before this count is taken, or its
        // request would look like one caused by the refused deletion.
        const size_t before = listRequests().size();
        QVERIFY(!await(m_c->removeCustomer(2))); // Rahul has dues
        QCOMPARE(m_toasts.back(), QStringLiteral("Customer has pending dues"));
        QTest::qWait(50);
        QCOMPARE(listRequests().size(), before);
    }

    // Details come from the table when the customer is in it and from the server when not. Id 2 is
    // found without a request; id 999 exists nowhere and gives a customer without an id, so
    // callers test the id to see whether anything was found.
    void detailsFromTableOrServer()
    {
        const size_t before = m_backend.requests().size();
        const CustomerModel known = await(m_c->getCustomerDetails(2));
        QCOMPARE(known.nameText(), QStringLiteral("Rahul Gupta"));
        QCOMPARE(m_backend.requests().size(), before);
        QVERIFY(!await(m_c->getCustomerDetails(999)).id);
        // With one row to a page customer 4 is no longer in the table, which forces the second
        // way: the record is fetched and added to the rows.
        m_c->setPageSize(1);
        load();
        const int rows = m_c->customerCount();
        QCOMPARE(await(m_c->getCustomerDetails(4)).nameText(), QStringLiteral("Vikram Singh"));
        QCOMPARE(m_c->customerCount(), rows + 1); // shown in the table until the next load
    }

    // A customer's history has two halves, the bills by day and the ledger by day. Loading the
    // bills also starts the ledger, which ends by itself later; that is why it is waited for
    // separately after each await here.
    void historyByDay()
    {
        await(m_c->getCustomerOrderList(2));
        const QVariantList days = m_c->orderDays();
        QCOMPARE(days.size(), 2);
        double sum = 0;
        // The total sales must be the sum of the day totals, checked against whatever the server's
        // bills add up to; the check after it keeps an all-zero answer from passing.
        for (const QVariant &d : days)
            sum += d.toMap().value("total").toDouble();
        QCOMPARE(m_c->totalSales(), sum);
        QVERIFY(m_c->totalSales() > 0);
        QCOMPARE(q(m_backend.requests(QStringLiteral("order/getOrderDateWise")).back(), "customerId"), QStringLiteral("2"));
        waitUntil([this] { return !m_c->isDueLoading() && !m_c->dueDays().isEmpty(); });
        QCOMPARE(m_c->totalDuePayments(), 250.0);

        // No bills: the ledger still loads.
        await(m_c->getCustomerOrderList(3));
        // Customer 3 has no bills. That must not stop the ledger, whose total of -80 is a credit.
        // The total is part of the wait, since the entries of customer 2 may still be shown when
        // it begins.
        QVERIFY(m_c->orderDays().isEmpty());
        waitUntil([this] { return !m_c->dueDays().isEmpty() && m_c->totalDuePayments() == -80.0; });

        await(m_c->loadCustomerDueTransaction(2));
        QCOMPARE(m_c->dueTransactions().size(), size_t(2));
        QCOMPARE(m_c->totalDueTransactions(), 250.0);
        const Json query = m_backend.requests(QStringLiteral("customer/dueTransactionsByCustomerId")).back()["query"];
        // The flat ledger asks for large pages of 300. longLedgerIsReadPageByPage covers what
        // happens when even that is not enough.
        QCOMPARE(json::lenient::toString(query, "pageSize"), QStringLiteral("300"));

        // A ledger answer that cannot be read leaves an empty ledger.
        QVERIFY(m_backend.queueAnswer("customer/getDueTransactions", 200,
                                      Json{{"status", true}, {"data", {{"data", {{"2024-01-01", {{{"id", "x"}}}}}}}}}));
        // The queued answer says status true, but an entry in it has a text id. The entry cannot
        // be read, so the ledger that was showing is emptied and the loading flag comes down all
        // the same.
        await(m_c->getCustomerDuePayments(2));
        QVERIFY(m_c->dueDays().isEmpty() && !m_c->isDueLoading());
    }

    // Writes to the ledger: a new due, a refused edit and a deletion of an entry that does not
    // exist. In each case the dialog is asked to close; a deletion does it through a signal of its
    // own.
    void dueEntries()
    {
        QSignalSpy closes(m_c, &CustomerController::dueDialogCloseRequested);
        m_c->setDueAmountController(QStringLiteral("150"));
        m_c->setDueNoteController(QStringLiteral("paid"));
        m_c->setDueDateController(QStringLiteral("02-05-2024"));
        // Two calls in a row stand for a double click. The first raises isDueUpdating before it
        // returns, and the second sees that and does nothing, so one request is logged.
        m_c->updateDue(2, -150);
        m_c->updateDue(2, -150); // ignored while the first is sent
        QVERIFY(m_c->isDueUpdating());
        waitUntil([this] { return !m_c->isDueUpdating(); });
        const Json sent = m_backend.requests(QStringLiteral("customer/updateCustomerDue"));
        QCOMPARE(sent.size(), size_t(1));
        // The body holds these five keys in this order. The typed date 02-05-2024 is sent as
        // 2024-05-02, and the form is emptied once the due is saved.
        const std::vector<std::string> keys{"amount", "storeId", "customerId", "note", "forDate"};
        QCOMPARE(keysOf(sent[0]["body"]), keys);
        QCOMPARE(sent[0]["body"]["forDate"].get<std::string>(), std::string("2024-05-02"));
        QCOMPARE(closes.count(), 1);
        QCOMPARE(m_toasts.back(), QStringLiteral("Due updated successfully"));
        QVERIFY(m_c->dueAmountController().isEmpty());

        // A refused edit shows a blank toast when the server sends no message, and still closes.
        QVERIFY(m_backend.queueAnswer("customer/updateCustomerDue/2", 400, Json{{"status", false}}));
        // The edit is refused with no message at all, and the count of closings still rises from 1
        // to 2: closing does not depend on success.
        await(m_c->sendEditedDue(2, 2, 20));
        QCOMPARE(closes.count(), 2);
        QVERIFY(m_backend.requests(QStringLiteral("customer/updateCustomerDue/2")).back()["method"] == "PATCH");

        QSignalSpy topmost(m_c, &CustomerController::topmostCloseRequested);
        // There is no entry 999, so the server refuses, its text is shown, and the topmost dialog
        // is still asked to close.
        await(m_c->sendDeleteDue(999, 2));
        QCOMPARE(topmost.count(), 1);
        QCOMPARE(m_toasts.back(), QStringLiteral("Due entry not found"));
    }

    // Two outputs for a customer who owes money: the reminder text and the printed ledger. For the
    // ledger the test proves whose entries get printed when the loaded ones belong to somebody
    // else, or when two loads overlap.
    void reminderAndLedger()
    {
        QCOMPARE(await(m_c->fetchDueReminderMessage(2)).value_or(QString()).contains(QStringLiteral("250.00")), true);
        QVERIFY(m_backend.queueAnswer("customer/dueReminderMessage", 200, Json{{"status", false}, {"message", "no"}}));
        QVERIFY(!await(m_c->fetchDueReminderMessage(2)));
        QVERIFY(m_backend.queueAnswer("customer/dueReminderMessage", 200, Json{{"message", "ok"}, {"data", Json::object()}}));
        // An answer without a status is accepted, and one without a text gives an empty string.
        // That is different from the refusal above, which gives no value at all.
        QCOMPARE(await(m_c->fetchDueReminderMessage(2)), std::optional<QString>(QString()));

        QString printedFor;
        size_t printedEntries = 0;
        CustomerController::ledgerPrinter() = [&](const CustomerModel &c, const std::vector<DueTransactions> &e) {
            printedFor = c.nameText();
            printedEntries = e.size();
        };
        std::vector<qint64> printedIds;
        // Stands in for the real printer and writes down what it is given. It refers to variables
        // of this test, so it must not outlive it; cleanup() puts the application's printer back.
        CustomerController::ledgerPrinter() = [&](const CustomerModel &c, const std::vector<DueTransactions> &e) {
            printedFor = c.nameText();
            printedEntries = e.size();
            for (const DueTransactions &d : e)
                printedIds.push_back(d.id.value_or(0));
        };
        await(m_c->loadCustomerDueTransaction(2));
        // Rahul's ledger has just been loaded, so his statement is printed within the call and can
        // be checked at once.
        m_c->printLedger(2);
        QCOMPARE(printedFor, QStringLiteral("Rahul Gupta"));
        QCOMPARE(printedEntries, size_t(2));

        // The loaded entries are Rahul's: Anita's statement carries her own one entry, not his two.
        printedFor.clear();
        printedIds.clear();
        // The entries in memory are not Anita's. Her own have to be fetched first, so the printing
        // happens later and the next line polls for it.
        m_c->printLedger(3);
        QTRY_COMPARE(printedFor, QStringLiteral("Anita Rao"));
        QCOMPARE(printedIds, std::vector<qint64>{3});

        // A slower load of Rahul's ledger answering after Anita's does not replace hers.
        QVERIFY(m_backend.queueAnswer("customer/dueTransactionsByCustomerId", 200,
                                      Json{{"status", true}, {"data", Json::array()}}, 600));
        // This load takes the queued answer, an empty list held back 600 ms, and so finishes after
        // the load of Anita's ledger started below it. If the last answer to arrive won, her one
        // entry would be replaced by none.
        auto older = m_c->loadCustomerDueTransaction(2);
        await(m_c->loadCustomerDueTransaction(3));
        // The late answer has to have arrived before the checks, or they would pass without having
        // tested anything.
        await(std::move(older));
        QCOMPARE(m_c->dueTransactions().size(), size_t(1));
        printedIds.clear();
        m_c->printLedger(3);
        QCOMPARE(printedIds, std::vector<qint64>{3});
    }

    // A ledger longer than one page is read whole, in both forms, and its totals are the server's.
    void longLedgerIsReadPageByPage()
    {
        CustomerRepo repo;
        double sum = 0;
        // Five entries more than one page holds, so that a reader stopping after the first page
        // would be caught.
        const int count = CustomerRepo::kLedgerPageSize + 5;
        for (int i = 0; i < count; ++i) {
            // The amounts run from 1.25 to 7.25 and start again. Quarters are exact in binary, so
            // the sum carries no rounding error and can be compared for equality below.
            const double amount = (i % 7) + 1.25;
            sum += amount;
            Json body = {{"amount", amount}, {"storeId", demo::kStoreId}, {"customerId", 4}, {"note", "n"},
                         {"forDate", QDate(2024, 1, 1).addDays(i % 40).toString(Qt::ISODate).toStdString()}};
            QVERIFY(await(repo.updateDue(body)).ok());
        }
        await(m_c->loadCustomerDueTransaction(4));
        QCOMPARE(m_c->dueTransactions().size(), size_t(count));
        QCOMPARE(m_c->totalDueTransactions(), sum);
        const Json flat = m_backend.requests(QStringLiteral("customer/dueTransactionsByCustomerId"));
        // Two reads: a full page, then the five left over. The short second page ends the reading.
        QCOMPARE(flat.size(), size_t(2));
        QCOMPARE(q(flat[1], "page"), QStringLiteral("2"));

        await(m_c->getCustomerDuePayments(4));
        int shown = 0;
        // The grouped form is counted across all its days. The dates repeat every 40 entries, so a
        // day's entries can be spread over both pages, and each of them has to be in the total
        // once.
        for (const QVariant &d : m_c->dueDays())
            shown += int(d.toMap().value("entries").toList().size());
        QCOMPARE(shown, count);
        QVERIFY(std::fabs(m_c->totalDuePayments() - sum) < 1e-6);
        QCOMPARE(m_backend.requests(QStringLiteral("customer/getDueTransactions")).size(), size_t(2));

        // A server that ignores the page number repeats its page: read once, not forever.
        Json page = Json::array();
        for (int i = 0; i < CustomerRepo::kLedgerPageSize; ++i)
            page.push_back(Json{{"id", 10000 + i}, {"customerId", 4}, {"amount", 1}, {"createdAt", "2024-02-01T10:00:00Z"}});
        // The same full page is offered up to three times, whatever page is asked for. Since it is
        // never a short page, its length alone would not end the reading.
        QVERIFY(m_backend.queue(Json{{"path", "/api/customer/dueTransactionsByCustomerId"}, {"times", 3},
                                     {"body", {{"status", true}, {"data", page}}}}));
        await(m_c->loadCustomerDueTransaction(4));
        QCOMPARE(m_c->dueTransactions().size(), size_t(CustomerRepo::kLedgerPageSize));
        // Four reads in all: two from the first part and two now. The second one brings back
        // entries already held, which is the sign to stop, so the queued third answer is not used
        // and the ledger keeps a single page of entries.
        QCOMPARE(m_backend.requests(QStringLiteral("customer/dueTransactionsByCustomerId")).size(), size_t(4));
    }

    // The printed statement through the application's own wiring and a loopback printer: the entries
    // and the customer's real due as the total.
    void ledgerPrintsTheRealDue()
    {
        // No start-up scan of real printers: the one printer is the loopback one below.
        const bool startOnInit = PrinterManagerController::platform().startOnInit;
        // Switched off only while the printer parts are registered, and put back right after,
        // because the setting is shared by the whole process.
        PrinterManagerController::platform().startOnInit = false;
        modules::printing::registerPrinter();
        modules::printing::registerPrinterManager();
        modules::printing::registerPaperSize();
        PrinterManagerController::platform().startOnInit = startOnInit;
        kiravo::composeApplication(); // the application's wiring: the ledger goes to the paper-size printing
        LoopbackPrinter lp;
        // The one saved printer. Its address is that of the loopback printer, and LEDGERDATA among
        // its assigned operations is what makes it the printer for a ledger.
        PrinterModel p;
        p.id = 1;
        p.name = QStringLiteral("Counter");
        p.address = lp.address();
        p.type = QStringLiteral("USB");
        p.paperSize = QStringLiteral("80mm");
        p.assignedOperations = QStringList{QStringLiteral("LEDGERDATA")};
        p.status = true;
        auto *manager = Registry::instance().find<PrinterManagerController>();
        {
            // The transport's start-up, with its waits passed at once.
            FakeClock clock;
            // The fake clock lives in this block, so it is taken out again before the block ends
            // and the object is gone.
            Clock::install(&clock);
            QTimer tick;
            // Each real millisecond moves the fake time by 500 ms. Delays inside the start-up end
            // almost at once, while the event loop still runs between them.
            QObject::connect(&tick, &QTimer::timeout, [&] { clock.advance(500); });
            tick.start(1);
            await(manager->initializeBluetooth());
            tick.stop();
            Clock::install(nullptr);
        }
        // The list is set after the start-up, so that printing finds this printer and no other.
        manager->setSavedPrinterList({p});
        await(m_c->loadCustomerDueTransaction(2));
        m_c->printLedger(2);
        QTRY_VERIFY_WITH_TIMEOUT(lp.jobs.size() == 1, 15000);
        const QByteArray job = lp.jobs[0];
        QVERIFY(job.contains("Total Due"));
        // 250 is what Rahul owes. Together with the check below that the total is not 0.0, this
        // shows the figure came from the customer's record.
        QVERIFY2(job.contains("250"), job.constData());
        QVERIFY(job.contains("Txn#2"));
        QVERIFY(!job.contains("Total Due                   0.0"));
        // Lets the event loop run on a little before the loopback printer goes out of scope at the
        // end of the test.
        QTest::qWait(100);
    }

    // A 2xx answer saying "status": false is a refusal: its message shows and nothing reloads.
    void refusedDueIsARefusal()
    {
        const size_t ledgerReads = m_backend.requests(QStringLiteral("customer/getDueTransactions")).size();
        QVERIFY(m_backend.queueAnswer("customer/updateCustomerDue", 200, Json{{"status", false}, {"message", "Store closed"}}));
        m_c->setDueAmountController(QStringLiteral("40"));
        // The HTTP status is 200, so the decision has to come from the body. A refusal leaves the
        // typed 40 in the form and starts no ledger reload, the opposite of a saved due.
        await(m_c->sendNewDue(2, -40));
        QCOMPARE(m_toasts.back(), QStringLiteral("Store closed"));
        QCOMPARE(m_c->dueAmountController(), QStringLiteral("40")); // the form keeps what was typed
        QTest::qWait(50);
        QCOMPARE(m_backend.requests(QStringLiteral("customer/getDueTransactions")).size(), ledgerReads);
    }

    // A payment whose reply is lost or unreadable (a drop, a 503, a proxy's page, "status": false after the
    // server saved it) is in doubt: the next save looks it up first (the customer's entries before the send
    // left out) and never books it twice; a different payment while one is in doubt is booked too. The
    // stand-in holds exactly the payments made.
    void lostDueReplyBooksOnce_data()
    {
        // Each row queues faults for one payment of 40 and says how it must end. "commit" means
        // that the server books the payment although the reply is spoiled; without it nothing is
        // booked. `posts` counts sends and `booked` counts entries, so a double booking shows as 2
        // where 1 is expected.
        QTest::addColumn<QByteArray>("faults");  // queued answers, in order
        QTest::addColumn<bool>("equalBefore");   // an equal payment is in the ledger before the send
        QTest::addColumn<QString>("firstToast"); // the key of the first save's last toast
        QTest::addColumn<double>("retry");       // the amount of the user's retry
        QTest::addColumn<QString>("retryToast"); // the key of the retry's last toast
        QTest::addColumn<int>("posts");          // payments sent in all
        QTest::addColumn<int>("booked");         // payments the ledger gained
        // The two beginnings are joined with the fault's own fields to make JSON text. Building it
        // by hand is what allows a reply body that is deliberately broken.
        const QByteArray create = R"("path":"/api/customer/updateCustomerDue")";
        const QByteArray ledger = R"("path":"/api/customer/dueTransactionsByCustomerId")";
        // The plain case: booked, reply lost. The look-up finds the new entry, so the user sees
        // the usual success, with one send and one booking.
        QTest::newRow("drop after commit") << "[{" + create + R"(,"drop":true,"commit":true}])" << false << "due_upd" << -40.0 << QStringLiteral("due_upd") << 1 << 1;
        QTest::newRow("503 after commit")
            << "[{" + create + R"(,"status":503,"commit":true,"body":{"status":false,"message":"Unavailable"}}])" << false
            << "due_upd" << -40.0 << QStringLiteral("due_upd") << 1 << 1;
        QTest::newRow("HTML 200 after commit")
            << "[{" + create + R"(,"status":200,"commit":true,"bodyText":"<html><body>OK</body></html>"}])" << false
            << "due_upd" << -40.0 << QStringLiteral("due_upd") << 1 << 1;
        // The reply breaks off in the middle of its JSON. It says "true" as far as it goes, yet it
        // cannot be read and so counts as in doubt.
        QTest::newRow("truncated 200 after commit")
            << "[{" + create + ",\"status\":200,\"commit\":true,\"bodyText\":\"{\\\"status\\\":true,\\\"data\\\":{\\\"id\\\":\"}]" << false
            << "due_upd" << -40.0 << QStringLiteral("due_upd") << 1 << 1;
        QTest::newRow("200 with status false after commit")
            << "[{" + create + R"(,"status":200,"commit":true,"body":{"status":false,"message":"Something went wrong"}}])"
            << false << "due_upd" << -40.0 << QStringLiteral("due_upd") << 1 << 1;
        // The first ledger read, made before the send, is let through, and the later ones are
        // dropped, so the payment cannot be confirmed. The retry looks again, finds it and reports
        // that, without a second send.
        QTest::newRow("drop after commit, ledger unread: found at the retry")
            << "[{" + create + R"(,"drop":true,"commit":true},{)" + ledger + R"(,"pass":true},{)" + ledger + R"(,"drop":true,"times":10}])"
            << false << "due_unconfirmed" << -40.0 << QStringLiteral("due_doubt_found") << 1 << 1;
        // Same start, but the user then enters 55. That is another payment and not a repeat, so it
        // must be sent: two sends and two bookings.
        QTest::newRow("drop after commit, ledger unread, then a different payment")
            << "[{" + create + R"(,"drop":true,"commit":true},{)" + ledger + R"(,"pass":true},{)" + ledger + R"(,"drop":true,"times":10}])"
            << false << "due_unconfirmed" << -55.0 << QStringLiteral("due_upd") << 2 << 2;
        // The drop happens before anything is booked, and the look-up can tell: nothing new is
        // there. The retry sends again, giving two sends but one booking.
        QTest::newRow("drop before commit: sent again")
            << "[{" + create + R"(,"drop":true}])" << false << "due_not_reached" << -40.0 << QStringLiteral("due_upd") << 2 << 1;
        // An entry with the same amount, note and date is already in the ledger. It must not be
        // taken for the lost payment, which is why the entries known before the send do not count
        // in the look-up.
        QTest::newRow("an equal payment made before, this one dropped before commit")
            << "[{" + create + R"(,"drop":true}])" << true << "due_not_reached" << -40.0 << QStringLiteral("due_upd") << 2 << 1;
    }
    // Plays one row: an equal payment first if asked for, then the payment with faults, then a
    // retry unless the first already succeeded. The numbers are compared at the very end against
    // the server's own state, not against what the controller believes.
    void lostDueReplyBooksOnce()
    {
        QFETCH(QByteArray, faults);
        QFETCH(bool, equalBefore);
        QFETCH(QString, firstToast);
        QFETCH(double, retry);
        QFETCH(QString, retryToast);
        QFETCH(int, posts);
        QFETCH(int, booked);
        const QString note = QString::fromLatin1(QTest::currentDataTag());
        // Counts the payments of customer 2 as the server holds them.
        auto entries = [this] {
            int n = 0;
            const Json st = m_backend.state();
            for (const Json &d : st["customerDues"])
                n += d["customerId"] == Json(2);
            return n;
        };
        // Fills the form as a user would. The field takes a figure without a sign, so -40 is typed
        // as "40"; note and date are the same each time, which makes a repeat look exactly like
        // the first.
        auto form = [&](double amount) {
            m_c->setDueAmountController(QString::number(-amount));
            m_c->setDueNoteController(note);
            m_c->setDueDateController(QStringLiteral("02-05-2024"));
        };
        // Also proves that the ordinary way works before faults are queued.
        if (equalBefore) {
            form(-40);
            await(m_c->sendNewDue(2, -40));
            QCOMPARE(m_toasts.back(), LocalString::instance().text(QStringLiteral("due_upd")));
        }
        const int before = entries();
        // Taken after the equal payment, so that one is in neither of the two counts.
        const size_t sentBefore = m_backend.requests(QStringLiteral("customer/updateCustomerDue")).size();
        for (const Json &f : json::parse(faults))
            QVERIFY(m_backend.queue(f));
        form(-40);
        m_toasts.clear();
        await(m_c->sendNewDue(2, -40));
        QVERIFY(!m_toasts.isEmpty());
        QCOMPARE(m_toasts.back(), LocalString::instance().text(firstToast));
        // The form is emptied only when the payment is known to be saved. In the doubtful cases
        // the input has to stay, since the retry depends on it.
        QCOMPARE(m_c->dueAmountController().isEmpty(), firstToast == QLatin1String("due_upd")); // kept unless saved
        QVERIFY(!m_c->isDueUpdating());
        // Rows with repeated faults leave some in the queue. They are removed so that the retry
        // meets a working server.
        QVERIFY(m_backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
        // Filled in again because one row retries with another amount.
        if (firstToast != QLatin1String("due_upd")) {
            form(retry);
            m_toasts.clear();
            await(m_c->sendNewDue(2, retry));
            QCOMPARE(m_toasts.back(), LocalString::instance().text(retryToast));
            QVERIFY(m_c->dueAmountController().isEmpty());
        }
        QCOMPARE(int(m_backend.requests(QStringLiteral("customer/updateCustomerDue")).size() - sentBefore), posts);
        QCOMPARE(entries() - before, booked);
    }

    // init() has loaded four customers, so the zero counts below show that a failed load clears
    // the old rows and figures instead of leaving them on show.
    void unreadableListEndsClean()
    {
        QVERIFY(m_backend.queueAnswer("customer", 200, Json{{"status", true}, {"data", {{"data", {customer({{"id", "x"}})}}}}}));
        // One customer with a text id is enough to make the whole list unreadable, even with
        // status true.
        load();
        QCOMPARE(m_c->customerCount(), 0);
        QVERIFY(!m_c->isLoading() && !m_c->isLoadingMore());
        QVERIFY(m_backend.queueAnswer("customer", 500, Json{{"status", false}, {"message", "down"}}));
        load();
        QCOMPARE(m_c->totalDueAmount(), 0.0);
        QVERIFY(m_toasts.isEmpty()); // list failures show nothing
    }
};

// ---- supplier controller -------------------------------------------------------------------------

class SupplierControllerTest : public QObject
{
    Q_OBJECT
    TestBackend m_backend;
    QTemporaryDir m_dir;
    QStringList m_toasts;
    int m_run = 0;
    // Fetched anew in each init(), like the customer controller, since Session::start resets the
    // registry.
    SupplierController *m_s = nullptr;
    // The registry owns this object. The pointer is kept so that periodRules can move the period
    // without looking it up again.
    DateRangeController *m_range = nullptr;

    // The supplier list has a path of its own, so only page reads are counted here.
    Json pageRequests() { return m_backend.requests(QStringLiteral("suppliers/getSuppliersByStoreId")); }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        QVERIFY(m_backend.start());
        m_backend.pointClientHere();
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { m_toasts << t; });
    }

    // The range controller comes first because the first supplier load, started by fetching the
    // controller, already sends a period: firstPageAndSelection finds "today" in it. The load is
    // waited out and its toasts dropped before the test begins.
    void init()
    {
        Session().start(m_backend, m_dir, ++m_run);
        m_range = Registry::instance().put(std::make_unique<DateRangeController>(), true);
        m_s = ContactsBook::suppliers();
        waitUntil([this] { return !m_s->isLoading(); });
        m_toasts.clear();
    }
    // Runs even when a check ended the test early. The fake clock is a local of the test, so it
    // must not stay installed once that test is over.
    void cleanup() { Clock::install(nullptr); }

    // A reply without a message of its own gets the controller's own toast, which the toast window shows in
    // the session's language.
    void toastsWithoutAServerMessage_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("hindi");
        QTest::newRow("deleted") << QByteArray(R"({"status":true})") << "Supplier deleted successfully"
                                 << "सप्लायर हटा दिया गया";
        QTest::newRow("not deleted") << QByteArray(R"({"status":false})") << "Failed to delete supplier"
                                     << "सप्लायर हटाया नहीं जा सका";
    }
    void toastsWithoutAServerMessage()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, toast);
        QFETCH(QString, hindi);
        // Path, method and status are the same for both rows; only the body changes. A 200 with
        // status false counts as a failure here too.
        Json fault = json::parse(QByteArray(R"({"path":"/api/suppliers/deleteSupplier","method":"DELETE","status":200})"));
        fault["body"] = json::parse(answer);
        QVERIFY(m_backend.queue(fault));
        await(m_s->deleteSupplier(QStringLiteral("1")));
        QVERIFY(!m_toasts.isEmpty());
        QVERIFY2(m_toasts.contains(toast), qPrintable(m_toasts.join(QStringLiteral(" | "))));
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("hi_IN"));
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        // The English text is itself the key for the translation. Changing the wording in the
        // controller without the language tables would leave the toast in English.
        QCOMPARE(ls.tr(toast), hindi);
    }

    // A supplier payment whose reply is lost or unreadable (a drop, a 503, a proxy's page, "status": false after
    // the server saved it) is in doubt: it is looked up (the supplier's entries before the send left out) and
    // never booked twice; an equal payment booked before is never taken for the lost one.
    void lostDueReplyPaysOnce_data()
    {
        // The supplier's side of the same promise: one payment entered, one booked. An empty
        // retryToast means that the first attempt already ended well and no second one is made.
        QTest::addColumn<QByteArray>("faults");  // queued answers, in order
        QTest::addColumn<bool>("equalBefore");   // an equal payment is booked before the send
        QTest::addColumn<QString>("firstToast"); // the first save's last toast: a language key or the text
        QTest::addColumn<QString>("retryToast"); // the retry's last toast, empty: no retry
        QTest::addColumn<int>("posts");          // payments sent in all
        QTest::addColumn<int>("booked");         // payments the supplier gained
        const QByteArray create = R"("path":"/api/suppliers/createSupplierDue","method":"POST")";
        const QByteArray dues = R"("path":"/api/suppliers/getSupplierDues","method":"GET")";
        // "Success" is the text shown when the look-up finds the payment. "Due added", used
        // further down, is the text of a normal reply, so the two show which way the save was
        // confirmed.
        QTest::newRow("drop after commit") << "[{" + create + R"(,"drop":true,"commit":true}])" << false << "Success" << "" << 1 << 1;
        QTest::newRow("503 after commit")
            << "[{" + create + R"(,"status":503,"commit":true,"body":{"status":false,"message":"Unavailable"}}])" << false
            << "Success" << "" << 1 << 1;
        QTest::newRow("HTML 200 after commit")
            << "[{" + create + R"(,"status":200,"commit":true,"bodyText":"<html><body>OK</body></html>"}])" << false
            << "Success" << "" << 1 << 1;
        QTest::newRow("200 with status false after commit")
            << "[{" + create + R"(,"status":200,"commit":true,"body":{"status":false,"message":"Something went wrong"}}])"
            << false << "Success" << "" << 1 << 1;
        // Dues can be read once before the send and then not at all, so the first save ends
        // unconfirmed. After the queue is cleared the retry finds the entry, and there is still
        // only one send.
        QTest::newRow("drop after commit, dues unread: found at the retry")
            << "[{" + create + R"(,"drop":true,"commit":true},{)" + dues + R"(,"pass":true},{)" + dues + R"(,"drop":true,"times":10}])"
            << false << "supplier_due_unconfirmed" << "supplier_due_found" << 1 << 1;
        QTest::newRow("drop before commit: sent again")
            << "[{" + create + R"(,"drop":true}])" << false << "supplier_due_not_reached" << "Due added" << 2 << 1;
        // An equal payment is already booked. Taking it for the lost one would end in a false
        // "Success"; instead the first save has to report that nothing arrived.
        QTest::newRow("an equal payment booked before, this one dropped before commit")
            << "[{" + create + R"(,"drop":true}])" << true << "supplier_due_not_reached" << "Due added" << 2 << 1;
    }
    void lostDueReplyPaysOnce()
    {
        QFETCH(QByteArray, faults);
        QFETCH(bool, equalBefore);
        QFETCH(QString, firstToast);
        QFETCH(QString, retryToast);
        QFETCH(int, posts);
        QFETCH(int, booked);
        const QString remark = QString::fromLatin1(QTest::currentDataTag());
        // The table mixes language keys and plain texts. Where the language tables have nothing
        // for the word, it is taken as the text itself.
        auto shown = [](const QString &key) {
            const QString t = LocalString::instance().text(key);
            return t.isEmpty() || t == key ? key : t;
        };
        // Deleted entries stay in the server's state with a deletion date, so they are left out of
        // the count.
        auto entries = [this] {
            int n = 0;
            const Json st = m_backend.state();
            for (const Json &d : st["supplierDues"])
                n += d["supplierId"] == Json("sup-2") && d["deletedAt"].is_null();
            return n;
        };
        // The same arguments for each attempt, so a retry cannot be told from the first payment by
        // its content.
        auto pay = [&] { await(m_s->createSupplierDue(40, QStringLiteral("02-05-2024"), QStringLiteral("CASH"), remark, QStringLiteral("sup-2"))); };
        if (equalBefore) {
            pay();
            // value() gives an empty string when no toast came, so that case ends as a failed
            // comparison and not as an access outside the list.
            QCOMPARE(m_toasts.value(m_toasts.size() - 1), QStringLiteral("Due added"));
        }
        const int before = entries();
        // As in the customer test, both starting counts are taken after the optional equal
        // payment.
        const size_t sentBefore = m_backend.requests(QStringLiteral("suppliers/createSupplierDue")).size();
        for (const Json &f : json::parse(faults))
            QVERIFY(m_backend.queue(f));
        m_toasts.clear();
        pay();
        QCOMPARE(m_toasts.value(m_toasts.size() - 1), shown(firstToast));
        QVERIFY(!m_s->isDueUpdating());
        QVERIFY(m_backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
        if (!retryToast.isEmpty()) {
            m_toasts.clear();
            pay();
            QCOMPARE(m_toasts.value(m_toasts.size() - 1), shown(retryToast));
        }
        QCOMPARE(int(m_backend.requests(QStringLiteral("suppliers/createSupplierDue")).size() - sentBefore), posts);
        QCOMPARE(entries() - before, booked);
    }

    // Selecting by row and fetching by id fill the same figures. An id that the server does not
    // know returns false and leaves the supplier selected before, so the page keeps something to
    // show.
    void firstPageAndSelection()
    {
        QCOMPARE(m_s->supplierResponse().data.size(), size_t(2));
        QCOMPARE(m_s->totalItems(), 2);
        QCOMPARE(q(pageRequests().front(), "period"), QStringLiteral("today"));
        // The supplier list leaves an empty keyword out altogether, where the customer list sends
        // it empty.
        QVERIFY(!has(pageRequests().front(), "keyword"));
        m_s->selectSupplierAt(0);
        QCOMPARE(m_s->dueAmount(), 1250.0);
        QCOMPARE(m_s->purchaseCount(), 3);
        QVERIFY(await(m_s->getSupplierById(QStringLiteral("sup-2"))));
        QCOMPARE(m_s->dueAmount(), 500.0);
        QVERIFY(!await(m_s->getSupplierById(QStringLiteral("nope"))));
        QCOMPARE(m_s->selectedSupplierRecord()->name, QStringLiteral("Metro Packaging")); // kept
    }

    // Typing must lead to one request, sent 500 ms after the last key. The fake clock makes the
    // timing exact: by the third key 699 ms have passed since the first, but neither pause reached
    // 500 ms, so nothing has been sent.
    void searchWaitsForAPause()
    {
        FakeClock clock;
        Clock::install(&clock);
        const size_t before = pageRequests().size();
        m_s->setCurrentPage(2);
        m_s->onSearchChanged(QStringLiteral("f"), false);
        clock.advance(200);
        m_s->onSearchChanged(QStringLiteral("fr"), false);
        // One millisecond short of the pause that would have sent "fr".
        clock.advance(499);
        m_s->onSearchChanged(QStringLiteral("fre"), false);
        // The fake time stands still here; the real 30 ms give a request sent too early the chance
        // to reach the log.
        QTest::qWait(30);
        QCOMPARE(pageRequests().size(), before);
        clock.advance(500);
        // The one request carries the last text, and page 1 although page 2 was set before, since
        // a new search starts over.
        waitUntil([&] { return pageRequests().size() == before + 1 && !m_s->isLoading(); });
        const Json sent = pageRequests().back();
        QCOMPARE(q(sent, "keyword"), QStringLiteral("fre"));
        QCOMPARE(q(sent, "page"), QStringLiteral("1"));
        QCOMPARE(m_s->supplierResponse().data.size(), size_t(1));
        QCOMPARE(m_s->supplierList().size(), size_t(1));
    }

    // Which of period, start and end reach the server. Custom (index 8) sends dates and no period
    // word, unlike the customer list, which also sends "custom". The purchase form drops the
    // period but keeps custom dates, and an end left empty is not sent.
    void periodRules_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<QString>("period");
        QTest::addColumn<bool>("startSent");
        QTest::addColumn<bool>("endSent");
        QTest::newRow("custom without an end") << 8 << false << QString() << true << false;
        QTest::newRow("overall sends nothing") << 7 << false << QString() << false << false;
        QTest::newRow("purchase leaves the period out") << 2 << true << QString() << false << false;
        QTest::newRow("purchase keeps custom dates") << 8 << true << QString() << true << false;
        QTest::newRow("a preset") << 0 << false << "thisMonth" << false << false;
    }
    void periodRules()
    {
        QFETCH(int, index);
        QFETCH(bool, purchase);
        QFETCH(QString, period);
        QFETCH(bool, startSent);
        QFETCH(bool, endSent);
        m_range->setSelectedPeriodIndex(index);
        // Both texts are set in each row, so the rows without a start date show that the typed
        // date is ignored unless the period is custom.
        m_range->setStartDateText(QStringLiteral("01-04-2024"));
        m_range->setEndDateText(QString());
        await(m_s->getAllSuppliers(purchase));
        const Json sent = pageRequests().back();
        QCOMPARE(q(sent, "period"), period);
        // Here "nothing" means that the key is missing, and not that it is sent empty.
        QCOMPARE(has(sent, "period"), !period.isEmpty());
        QCOMPARE(has(sent, "startDate"), startSent);
        QCOMPARE(has(sent, "endDate"), endSent);
        if (startSent)
            QCOMPARE(q(sent, "startDate"), QStringLiteral("2024-04-01"));
    }

    // An answer with rows but no paging figures is a success, and page and page count then read 0.
    // Code that divides by them or loops up to them has to expect that.
    void pageAnswerWithoutFigures()
    {
        QVERIFY(m_backend.queueAnswer("suppliers/getSuppliersByStoreId", 200,
                                      Json{{"status", true}, {"data", {{"data", Json::array()}}}}));
        QVERIFY(await(m_s->getAllSuppliers()));
        QCOMPARE(m_s->currentPage(), 0);
        QCOMPARE(m_s->totalPages(), 0);
        QVERIFY(m_backend.queueAnswer("suppliers/getSuppliersByStoreId", 200, Json{{"status", false}}));
        // A refusal without a message gets the controller's own text, and both loading flags must
        // be down after it.
        QVERIFY(!await(m_s->getAllSuppliers(false, true)));
        QCOMPARE(m_toasts.back(), QStringLiteral("Failed to fetch suppliers"));
        QVERIFY(!m_s->isLoading() && !m_s->isLoadingMore());
    }

    // Follows the form from a refused save through a good one to an edit. Creating and updating
    // build different bodies and end differently: a new supplier closes the page, an update leaves
    // it open.
    void createAndEditBodies()
    {
        QSignalSpy closes(m_s, &SupplierController::pageCloseRequested);
        m_s->setNameController(QStringLiteral("  Green Valley "));
        m_s->setMobileController(QStringLiteral("9000033333"));
        // A balance that is no figure is refused naming the field, and nothing is sent; left empty it is 0.
        m_s->setOpeningBalanceController(QStringLiteral("ten"));
        QVERIFY(!await(m_s->createSupplier()));
        QVERIFY(m_toasts.back().startsWith(QStringLiteral("Opening Balance")));
        QVERIFY(m_backend.requests(QStringLiteral("suppliers/addSupplier")).empty());
        m_s->setOpeningBalanceController(QString());
        QVERIFY(await(m_s->createSupplier()));
        const Json body = m_backend.requests(QStringLiteral("suppliers/addSupplier")).back()["body"];
        // Spaces around the name are trimmed here, which the customer form does not do.
        QCOMPARE(body["name"].get<std::string>(), std::string("Green Valley"));
        QCOMPARE(body["email"].get<std::string>(), std::string());
        QCOMPARE(body["pincode"].get<std::string>(), std::string());
        // For a new supplier most empty fields are sent as null, while email and pincode are sent
        // as empty strings.
        QVERIFY(body["gst"].is_null() && body["pan"].is_null() && body["city"].is_null() && body["addressLine2"].is_null());
        QCOMPARE(body["openingBalance"].get<double>(), 0.0);
        QCOMPARE(closes.count(), 1);
        QCOMPARE(m_toasts.back(), QStringLiteral("Supplier added"));

        m_s->clearAllFields();
        m_s->fillFormFromIndex(0);
        // The balance field shows the stored 0 as "0.0", the form amountFieldText() gives.
        QCOMPARE(m_s->openingBalanceController(), QStringLiteral("0.0"));
        m_s->setCityController(QString());
        QVERIFY(await(m_s->editSupplier(QStringLiteral("sup-1"))));
        const Json edit = m_backend.requests(QStringLiteral("suppliers/editSupplier")).back();
        QCOMPARE(q(edit, "supplierId"), QStringLiteral("sup-1"));
        // An emptied city is sent as an empty string on an edit, so that the server really clears
        // it; on creation the same field was null.
        QCOMPARE(edit["body"]["city"].get<std::string>(), std::string());
        QVERIFY(!edit["body"].contains("storeId"));
        QCOMPARE(closes.count(), 1); // an update keeps the page open
    }

    // Protects the supplier's ledger against a double click and checks the sign rule and the
    // fallback messages. The reply is held back 300 ms so that the second submit certainly falls
    // within the first.
    void dueWritesAreGuarded()
    {
        QVERIFY(m_backend.queueAnswer("suppliers/createSupplierDue", 200,
                                      Json{{"status", true}, {"message", "Due added"}}, 300));
        m_s->setAttachmentUrl(QStringLiteral("http://x/bill.pdf"));
        m_s->submitNewDue(-120.46, QStringLiteral("02-05-2024"), QStringLiteral("UPI"), QString(), QStringLiteral("sup-1"));
        m_s->submitNewDue(-120.46, QStringLiteral("02-05-2024"), QStringLiteral("UPI"), QString(), QStringLiteral("sup-1"));
        // The spy can be made after the calls, because the reply needs the event loop, which has
        // not run since.
        QSignalSpy done(m_s, &SupplierController::dueWriteFinished);
        QVERIFY(done.wait(5000));
        QCOMPARE(m_backend.requests(QStringLiteral("suppliers/createSupplierDue")).size(), size_t(1));
        const Json body = m_backend.requests(QStringLiteral("suppliers/createSupplierDue")).back()["body"];
        QCOMPARE(body["attachment"].get<std::string>(), std::string("http://x/bill.pdf"));
        // The attachment belongs to the due just saved. It is cleared afterwards so that the next
        // due does not carry it along.
        QVERIFY(m_s->attachmentUrl().isEmpty());
        QVERIFY(!m_s->isDueUpdating());

        await(m_s->editSupplierDue(QStringLiteral("2"), QStringLiteral("03-05-2024"), QStringLiteral("CASH"), QString(), -300));
        // The type is not passed in: -300 is negative, so it becomes DEBIT.
        QCOMPARE(m_backend.requests(QStringLiteral("suppliers/updateSupplierDue/2")).back()["body"]["type"].get<std::string>(),
                 std::string("DEBIT"));
        // A refused write without a message reads "Something went wrong".
        QVERIFY(m_backend.queueAnswer("suppliers/updateSupplierDue/2", 200, Json{{"status", false}}));
        await(m_s->editSupplierDue(QStringLiteral("2"), QString(), QStringLiteral("CASH"), QString(), 5));
        QCOMPARE(m_toasts.back(), QStringLiteral("Something went wrong"));

        const std::optional<SupplierDueResponse> dues = await(m_s->getSupplierDue(QStringLiteral("sup-1")));
        QVERIFY(dues && !dues->data.empty());
        // No value means that the dues could not be fetched. That differs from a supplier with no
        // dues, and the user gets a toast.
        QVERIFY(!await(m_s->getSupplierDue(QStringLiteral("nope"))));
        QCOMPARE(m_toasts.back(), QStringLiteral("Error occurred"));
    }

    // Only the file's ending is looked at, in either case of letters. A refused file gives two
    // toasts, first the reason and then the failure, and keeps the attachment chosen earlier.
    void attachments_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("uploaded");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("pdf in capitals") << "/tmp/bill.PDF" << true << QStringList{"Attachment uploaded successfully"};
        QTest::newRow("text file") << "/tmp/notes.txt" << false
                                   << QStringList{"Unsupported file type", "Attachment upload failed"};
        QTest::newRow("spreadsheet") << "/tmp/items.xlsx" << false
                                     << QStringList{"Unsupported file type", "Attachment upload failed"};
    }
    void attachments()
    {
        QFETCH(QString, file);
        QFETCH(bool, uploaded);
        QFETCH(QStringList, toasts);
        const SupplierController::Uploader real = SupplierController::uploader();
        QStringList sent;
        // Takes the place of the real upload and returns an address made from the file's name. The
        // coroutine reaches `sent` through this stored function, so the real uploader is put back
        // only after the await has finished.
        SupplierController::uploader() = [&sent](QString path) -> QCoro::Task<QString> {
            sent << path;
            co_return QStringLiteral("http://files/") + path.section(u'/', -1);
        };
        m_s->setAttachmentUrl(QStringLiteral("http://files/old.png"));
        await(m_s->handleAttachmentPicked(file));
        SupplierController::uploader() = real;
        QCOMPARE(m_toasts, toasts);
        // A refused type must be stopped before the upload starts, not after it.
        QCOMPARE(sent.size(), uploaded ? 1 : 0);
        QCOMPARE(m_s->attachmentUrl(), uploaded ? QStringLiteral("http://files/bill.PDF") : QStringLiteral("http://files/old.png"));
        if (uploaded)
            QCOMPARE(m_s->attachmentExtension(), QStringLiteral("pdf"));
        QVERIFY(!m_s->isAttachmentUploading());
    }
};

// ---- screens ---------------------------------------------------------------------------------------

namespace {

// The screens share one QML engine. Tests that build a view themselves need it too, since show()
// has no way to pass initial properties.
QQmlEngine *engine() { return kiravo::test::screenEngine(); }

// Loads a screen of the contacts module by its file name and shows it at the given size. The
// result can be null, which is why each caller checks it first.
std::unique_ptr<QQuickView> show(const QString &file, QSize size = {1280, 800})
{
    return kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/contacts/qml/") + file), size);
}

using kiravo::test::click;
using kiravo::test::findItem;

// Collects the matching items depth first along the visual tree, a parent before its children. A
// null start adds nothing, so callers can search below an item that is not there yet.
void findAll(QQuickItem *from, const QString &name, QList<QQuickItem *> &out)
{
    if (!from)
        return;
    if (from->objectName() == name)
        out << from;
    for (QQuickItem *child : from->childItems())
        findAll(child, name, out);
}

// A customer added today through the server, as another device would.
void addCustomerToday(const QString &name, const QString &mobile)
{
    // Goes straight to the server and past the controller, whose list therefore does not know the
    // new customer until it loads again.
    const Json body = {{"name", name.toStdString()}, {"mobile", mobile.toStdString()}, {"storeId", demo::kStoreId}};
    QCOMPARE(await(BaseService().postData(body, QStringLiteral("customer"), true)).statusCode, 200);
}

// The last made visible item of that name inside `within` (a dialog on its way out may still be there).
QQuickItem *visibleIn(QQuickItem *within, const QString &name)
{
    // Returns null when nothing visible matches, so that it can be polled while a dialog opens or
    // closes.
    QList<QQuickItem *> all;
    findAll(within, name, all);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->isVisible())
            return *it;
    return nullptr;
}

// A click once the item rests (a list still laying out under load moves its rows).
void clickOn(QQuickView &view, QQuickItem *item)
{
    // Accepts a null item and fails with a check instead of a crash. Like the other helpers it
    // returns only from itself when it fails.
    QVERIFY(item);
    kiravo::test::WindowDriver drive;
    drive.setWindow(&view);
    QVERIFY(drive.click(item));
}

// Types into a text field of the screen: a click gives it the focus, then the keys.
void typeInto(QQuickView &view, QQuickItem *field, const QString &text)
{
    // Characters go in one at a time as Latin-1 keys, so this suits digits and plain letters but
    // not Hindi text. The click must come first, because the keys go to whichever item has the
    // focus.
    clickOn(view, field);
    for (const QChar c : text)
        QTest::keyClick(&view, c.toLatin1());
}

} // namespace

// Loads the real QML files and works them from outside: clicks, keys, properties and object names.
// Unlike the controller classes, init() does not fetch a controller or wait for a load, so a test
// that needs rows first polls for them. Expected texts come from the language tables or are
// written out, and a screen counts as drawn when its picture is not empty.
class ContactScreensTest : public QObject
{
    Q_OBJECT
    TestBackend m_backend;
    QTemporaryDir m_dir;
    int m_run = 0;

private Q_SLOTS:
    void initTestCase()
    {
        // Done once, before any screen is loaded: the QML types must be registered, and the user
        // type is set to OWNER for the whole class.
        kiravo::test::isolateHome();
        kiravo::registerQmlModule();
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        QVERIFY(m_backend.start());
        m_backend.pointClientHere();
        // Two routes without a screen are enough for these tests, which look only at the
        // navigator's depth and current route.
        Navigator::instance().setRoutes({{QStringLiteral("/permissionDenied"), {}, {}, {}},
                                         {QStringLiteral("/contacts"), {}, {}, {}}});
    }
    void init() { Session().start(m_backend, m_dir, ++m_run); }

    void routeAndShellPageAreRegistered()
    {
        bool found = false;
        // Checks that the route's screen file is really built in. A "qrc:/x" address has the path
        // "/x", and QFile wants ":/x", hence the colon in front.
        for (const RouteEntry &r : ContactsBook::routes())
            found = found || (r.name == QStringLiteral("/contacts") && QFile::exists(u':' + r.screen.path()));
        QVERIFY(found);
        QVERIFY(QFile::exists(u':' + ShellPages::url(QStringLiteral("ContactBottom")).path()));
    }

    // In a Hindi session the two tabs, the title and the counts' captions are Hindi.
    void tabsSpeakTheSessionsLanguage()
    {
        // The language is set before the screen is loaded. The guard sets it back however the test
        // ends, even when a check returns early, since the next test shares the same tables.
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("hi_IN"));
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        auto view = show(QStringLiteral("ContactsListScreen.qml"));
        QVERIFY(view);
        QQuickItem *customers = nullptr;
        QTRY_VERIFY((customers = findItem(view->contentItem(), QStringLiteral("customersTab"))));
        QCOMPARE(customers->property("text").toString(), QStringLiteral("ग्राहक"));
        QCOMPARE(findItem(view->contentItem(), QStringLiteral("suppliersTab"))->property("text").toString(),
                 QStringLiteral("सप्लायर"));
        QQuickItem *total = nullptr;
        QTRY_VERIFY((total = findItem(view->contentItem(), QStringLiteral("totalContacts"))));
        QVERIFY2(total->property("text").toString().startsWith(QStringLiteral("कुल संपर्क:  ")),
                 qPrintable(total->property("text").toString()));
        // The table's column titles, the page bar's button and the period chip are Hindi too.
        QQuickItem *table = nullptr;
        QTRY_VERIFY((table = findItem(view->contentItem(), QStringLiteral("customerTable"))));
        QTRY_VERIFY(kiravo::test::itemWithText(table, QStringLiteral("ऑर्डर की संख्या")));
        // Looks for English words that remain. The wait above has already found a Hindi title, so
        // the table is known to be filled when this runs.
        for (const char *english : {"Name", "Mobile", "Order Count", "Due Amount", "Address", "Actions"})
            QVERIFY2(!kiravo::test::itemWithText(table, QString::fromLatin1(english)), english);
        QCOMPARE(findItem(view->contentItem(), QStringLiteral("goButton"))->property("text").toString(), ls.tr(QStringLiteral("Go")));
        QVERIFY(ls.tr(QStringLiteral("Go")) != QStringLiteral("Go"));
        QQuickItem *period = findItem(view->contentItem(), QStringLiteral("periodLabel"));
        QVERIFY(period);
        // No Latin letter at all may appear in the period's label, which holds for any period that
        // happens to be selected.
        QVERIFY2(!period->property("text").toString().contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
                 qPrintable(period->property("text").toString()));
        // The page bar's summary, and the toast of a page beyond the last.
        CustomerController *c = ContactsBook::customers();
        QQuickItem *summary = nullptr;
        QTRY_VERIFY((summary = findItem(findItem(view->contentItem(), QStringLiteral("customerPageBar")),
                                        QStringLiteral("pageSummary"))));
        QTRY_COMPARE(summary->property("text").toString(), QStringLiteral("पेज %1 / %2 (कुल: %3)")
                                                               .arg(c->currentPage()).arg(c->totalPages()).arg(c->totalItems()));
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        clickOn(*view, findItem(view->contentItem(), QStringLiteral("goToPageField")));
        // Types 999, far beyond the last page. The page must refuse and name the real range in its
        // toast.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(view.get(), Qt::Key_9);
        clickOn(*view, findItem(view->contentItem(), QStringLiteral("goButton")));
        QTRY_VERIFY(toasts.size() > 0);
        QCOMPARE(toasts.last().first().toString(),
                 QStringLiteral("कृपया 1 से %1 के बीच सही पेज नंबर डालें").arg(c->totalPages()));
    }

    // The customer form's gender choices, date fields and button, in each language; the gender is kept in English.
    void customerFormWords_data()
    {
        // The `words` list is read by position: 0 is the button, 1 to 3 the genders, 4 the
        // birthday and 5 the anniversary.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("isEdit");
        QTest::addColumn<QStringList>("words"); // button, the three genders, the two dates
        QTest::newRow("English, editing") << "en_US" << true
                                          << QStringList{"EDIT CONTACT", "Male", "Female", "Other", "Birthday", "Anniversary"};
        QTest::newRow("English, adding") << "en_US" << false
                                         << QStringList{"ADD CONTACT", "Male", "Female", "Other", "Birthday", "Anniversary"};
        QTest::newRow("Hindi, adding") << "hi_IN" << false
                                       << QStringList{"संपर्क जोड़ें", "पुरुष", "महिला", "अन्य", "जन्मदिन", "सालगिरह"};
        QTest::newRow("Bengali, editing") << "bn_IN" << true
                                          << QStringList{"কন্টাক্ট এডিট করুন", "পুরুষ", "মহিলা", "অন্যান্য", "জন্মদিন", "বিবাহবার্ষিকী"};
    }
    void customerFormWords()
    {
        QFETCH(QString, locale);
        QFETCH(bool, isEdit);
        QFETCH(QStringList, words);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        CustomerController *cc = ContactsBook::customers();
        const QString gender = cc->genderController();
        // The test changes the gender in the controller as well as the language, so the guard puts
        // both back.
        const auto restore = qScopeGuard([&ls, cc, gender] {
            ls.setLocale(QStringLiteral("en_US"));
            cc->setGenderController(gender);
        });
        auto view = show(QStringLiteral("CustomerForm.qml"), {1000, 760});
        QVERIFY(view);
        QQuickItem *submit = nullptr;
        QTRY_VERIFY((submit = findItem(view->contentItem(), QStringLiteral("customerFormSubmit"))));
        // Set after the screen has loaded, so the button's label has to follow the change.
        view->rootObject()->setProperty("isEdit", isEdit);
        QCOMPARE(submit->property("label").toString(), words[0]);
        QQuickItem *box = findItem(view->contentItem(), QStringLiteral("customerGenderBox"));
        QVERIFY(box);
        QCOMPARE(box->property("model").toStringList(), words.mid(1, 3));
        QCOMPARE(findItem(view->contentItem(), QStringLiteral("customerBirthdayField"))->property("name").toString(), words[4]);
        QCOMPARE(findItem(view->contentItem(), QStringLiteral("customerAnniversaryField"))->property("name").toString(), words[5]);
        // Raises the box's signal as if the second entry had been picked. Whatever word is shown
        // for it, the controller must keep the English "Female", which is what gets stored.
        QVERIFY(QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 1)));
        QCOMPARE(cc->genderController(), QStringLiteral("Female"));
    }

    // The history's gender tag names a stored gender in the session's language.
    void historyGenderTag_data()
    {
        // `stored` is what the customer record holds and `shown` is the tag's text. The lower-case
        // "female" still finds its translation, and a word that is not known is shown in capitals
        // as it is.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("English") << "en_US" << "Male" << "MALE";
        QTest::newRow("Hindi") << "hi_IN" << "Male" << "पुरुष";
        QTest::newRow("Bengali") << "bn_IN" << "female" << "মহিলা";
        QTest::newRow("Hindi, another stored word") << "hi_IN" << "Trans" << "TRANS";
    }
    void historyGenderTag()
    {
        QFETCH(QString, locale);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        engine()->clearComponentCache();
        auto view = std::make_unique<QQuickView>(engine(), nullptr);
        // The customer has to be there while the page is being made, so the view is built by hand
        // here: initial properties must be set before the source is loaded.
        view->setInitialProperties({{"customer", QVariantMap{{"id", 2}, {"name", "Rahul Gupta"}, {"gender", stored}}}});
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(1100, 1000);
        view->setSource(QUrl(QStringLiteral("qrc:/Kiravo/contacts/qml/CustomerHistory.qml")));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QQuickItem *tag = nullptr;
        QTRY_VERIFY((tag = findItem(view->contentItem(), QStringLiteral("genderTag"))) && tag->isVisible());
        // The tag is only a frame; its first child item holds the text.
        QCOMPARE(tag->childItems().value(0)->property("text").toString(), shown);
    }

    // In a Hindi session the due dialogs' field messages (empty amount, zero, letters, a remark of 256
    // characters, no date, a script tag) and the Payment Out hint are Hindi, not English.
    void dueDialogsSpeakTheSessionsLanguage_data()
    {
        // The two dialogs are built alike but name their fields differently and use different
        // language keys. The table holds those differences so that one test can serve both.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("prefix"); // of the fields' names: <prefix>Amount, Remark, Date, Submit, Hint
        QTest::addColumn<QString>("dateKey");
        QTest::addColumn<QString>("payOutKey");
        QTest::newRow("customer") << "CustomerDueEdit.qml" << "due" << "contacts_due_date_empty"
                                  << "contacts_you_paid_the_customer_due";
        QTest::newRow("supplier") << "DueUpdateSupplier.qml" << "supplierDue" << "contacts_due_select_date"
                                  << "contacts_you_paid_the_supplier_due";
    }
    void dueDialogsSpeakTheSessionsLanguage()
    {
        QFETCH(QString, file);
        QFETCH(QString, prefix);
        QFETCH(QString, dateKey);
        QFETCH(QString, payOutKey);
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("hi_IN"));
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        QTRY_VERIFY(ContactsBook::customers()->customerCount() > 0);
        SupplierController *s = ContactsBook::suppliers();
        QTRY_VERIFY(!s->isLoading());
        s->selectSupplierAt(0);
        auto view = show(file, {1000, 760});
        QVERIFY(view);
        // Looks for the name as it is and then with "Field" added, because the customer dialog
        // uses the longer form.
        auto field = [&](const char *what) {
            const QString name = prefix + QString::fromLatin1(what);
            // The customer dialog names its fields dueAmountField, dueRemarkField, dueDateField.
            QQuickItem *f = findItem(view->contentItem(), name);
            return f ? f : findItem(view->contentItem(), name + QStringLiteral("Field"));
        };
        QTRY_VERIFY(field("Submit"));
        QQuickItem *amount = field("Amount");
        QQuickItem *remark = field("Remark");
        QQuickItem *date = field("Date");
        QVERIFY(amount && remark && date);
        // Emptied so that submitting also brings up the message about the missing date, read after
        // the loop.
        date->setProperty("text", QString());
        const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        const struct
        {
            const char *typed;
            QString shown;
        } amounts[] = {{"", NumberRules::error({}, ls.text(QStringLiteral("upd_due")), QStringLiteral("amount"))},
                       {"0", NumberRules::error(QStringLiteral("0"), ls.text(QStringLiteral("upd_due")), QStringLiteral("amount"))},
                       {"abc", NumberRules::error(QStringLiteral("abc"), ls.text(QStringLiteral("upd_due")), QStringLiteral("amount"))}};
        for (const auto &a : amounts) {
            amount->setProperty("text", QString::fromLatin1(a.typed));
            clickOn(*view, field("Submit"));
            QTRY_COMPARE(amount->property("errorText").toString(), a.shown);
            // The message may repeat what was typed, so "abc" is taken out before looking for
            // Latin letters.
            QVERIFY2(!QString(a.shown).remove(QStringLiteral("abc")).contains(latin), qPrintable(a.shown));
        }
        const QString noDate = date->property("errorText").toString();
        QCOMPARE(noDate, ls.text(dateKey));
        QVERIFY2(!noDate.contains(latin), qPrintable(noDate));
        // The field holds at most its length limit: the remark's own check is asked of a longer text.
        QVariant tooLong;
        // A text of 256 characters cannot be put into the field because of its length limit, so
        // the field's check is called directly with it.
        QVERIFY(QMetaObject::invokeMethod(remark, "securityValidator", Q_RETURN_ARG(QVariant, tooLong),
                                          Q_ARG(QVariant, QString(256, u'x'))));
        QCOMPARE(tooLong.toString(), ls.text(QStringLiteral("contacts_due_remark_long")));
        QVERIFY2(!tooLong.toString().contains(latin), qPrintable(tooLong.toString()));
        // The field's own check of a script tag speaks Hindi too.
        remark->setProperty("text", QStringLiteral("<script>"));
        clickOn(*view, field("Submit"));
        QTRY_COMPARE(remark->property("errorText").toString(), ls.text(QStringLiteral("tf_script_tags")));
        QVERIFY2(!remark->property("errorText").toString().contains(latin), qPrintable(remark->property("errorText").toString()));
        // Choosing "paid out" must change the hint at the top to the sentence for that direction.
        clickOn(*view, findItem(view->contentItem(), QStringLiteral("payOutSegment")));
        const QString payOut = ls.text(payOutKey);
        QVERIFY(!payOut.contains(latin));
        QTRY_VERIFY2(kiravo::test::itemWithText(field("Hint"), QStringLiteral("↗  ") + payOut), qPrintable(payOut));
    }

    // The supplier form's labels and its field checks (GST, PAN, PIN code, e-mail) speak the session's
    // language; they were English on Hindi and Bengali screens.
    void supplierFormSpeaksTheSessionsLanguage_data()
    {
        // The labels are given for three fields and the messages for four: the e-mail field's
        // label is not compared.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("labels");   // of the gst, pan and pincode fields
        QTest::addColumn<QStringList>("messages"); // for a lower-case GST, a short PAN, a 5-digit PIN, a bad e-mail
        QTest::newRow("Hindi") << "hi_IN" << QStringList{"GST नंबर", "PAN नंबर", "पिन कोड"}
                               << QStringList{"कृपया सही GST नंबर डालें", "कृपया सही PAN नंबर डालें",
                                              "पिन कोड 6 अंकों का होना चाहिए", "ईमेल सही नहीं है"};
        QTest::newRow("Bengali") << "bn_IN" << QStringList{"GST নম্বর", "PAN নম্বর", "পিন কোড"}
                                 << QStringList{"অনুগ্রহ করে সঠিক GST নম্বর লিখুন", "অনুগ্রহ করে সঠিক PAN নম্বর লিখুন",
                                                "পিন কোড 6 সংখ্যার হতে হবে", "ইমেল সঠিক নয়"};
    }
    void supplierFormSpeaksTheSessionsLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, messages);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        auto view = show(QStringLiteral("AddSupplierPage.qml"), {1000, 760});
        QVERIFY(view);
        QTRY_VERIFY(findItem(view->contentItem(), QStringLiteral("supplierFormSave")));
        const char *fields[] = {"gst", "pan", "pincode", "email"};
        // Each value breaks one rule: GST in lower case, a PAN of nine characters, a PIN of five
        // digits, and an address whose domain has no dot.
        const char *typed[] = {"29abcde1234f1z5", "ABCDE1234", "56002", "a@b"};
        QList<QQuickItem *> items;
        for (int i = 0; i < 4; ++i) {
            QQuickItem *f = findItem(view->contentItem(), QStringLiteral("supplierField_") + QString::fromLatin1(fields[i]));
            QVERIFY2(f, fields[i]);
            if (i < 3)
                QCOMPARE(f->property("name").toString(), labels[i]);
            f->setProperty("text", QString::fromLatin1(typed[i]));
            items << f;
        }
        QQuickItem *save = findItem(view->contentItem(), QStringLiteral("supplierBottomSave"));
        QVERIFY(save);
        QCOMPARE(save->property("label").toString(), ls.text(QStringLiteral("Add Supplier")));
        QVERIFY(save->property("label").toString() != QStringLiteral("Add Supplier"));
        // One press of save must mark all four fields, so the checks do not stop at the first
        // mistake.
        clickOn(*view, save);
        for (int i = 0; i < 4; ++i)
            QTRY_COMPARE(items[i]->property("errorText").toString(), messages[i]);
    }

    // The supplier's DETAILS tab names its rows in the session's language (they were English in every one).
    void supplierDetailsRowsSpeakTheSessionsLanguage()
    {
        // After the tab is switched the test waits for one Hindi row. Only then does it check that
        // the English captions are missing; before that they would be missing simply because
        // nothing was drawn.
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("hi_IN"));
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        SupplierController *s = ContactsBook::suppliers();
        QTRY_VERIFY(!s->isLoading());
        s->selectSupplierAt(0);
        auto view = show(QStringLiteral("SupplierDetailsScreen.qml"), {1000, 760});
        QVERIFY(view);
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = findItem(view->contentItem(), QStringLiteral("supplierDetailsScreen"))));
        screen->setProperty("tab", 1);
        QQuickItem *details = nullptr;
        QTRY_VERIFY((details = findItem(view->contentItem(), QStringLiteral("supplierDetailsTab"))));
        QTRY_VERIFY(details->isVisible());
        QTRY_VERIFY(kiravo::test::itemWithText(details, QStringLiteral("नाम:")));
        QVERIFY(kiravo::test::itemWithText(details, QStringLiteral("मोबाइल:")));
        for (const char *english : {"Name:", "Mobile:", "Email:", "Company:", "PAN:", "GST:", "Address Line 1:",
                                    "City:", "State:", "Pincode:", "Bill Address:", "Remark:", "Due Amount:"})
            QVERIFY2(!kiravo::test::itemWithText(details, QString::fromLatin1(english)), english);
    }

    // The customer sort dialog's six orders read in the session's language.
    void sortOrdersSpeakTheSessionsLanguage()
    {
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("hi_IN"));
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        auto view = show(QStringLiteral("ContactsListScreen.qml"));
        QVERIFY(view);
        QQuickItem *icon = nullptr;
        QTRY_VERIFY((icon = findItem(view->contentItem(), QStringLiteral("sortIcon"))));
        clickOn(*view, icon);
        const QStringList expected{"नाम - A से Z", "नाम - Z से A", "ज़्यादा से कम बकाया", "कम से ज़्यादा बकाया",
                                   "बनाने की तिथि - नई से पुरानी", "बनाने की तिथि - पुरानी से नई"};
        // The options' names end in ids that start at 1, the list at 0, hence id - 1. The id is
        // also what setFilterOption() takes.
        for (int id = 1; id <= 6; ++id) {
            QQuickItem *option = nullptr;
            QTRY_VERIFY((option = findItem(view->contentItem(), QStringLiteral("sortOption%1").arg(id))));
            QCOMPARE(option->property("text").toString(), expected[id - 1]);
        }
    }

    // The export asks first, in the session's language; "Yes" opens the export file's address under the
    // web root with the system's handler and tells that it is downloaded.
    void exportOpensTheFile_data()
    {
        // Run in two languages, because question and toast are translated while the address of the
        // file must stay the same.
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Hindi") << "hi_IN";
    }
    void exportOpensTheFile()
    {
        QFETCH(QString, locale);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        QList<QUrl> opened;
        // Catches the address instead of opening it on the machine running the test, and answers
        // true so that the screen goes on as if it had worked. The guard removes it before the
        // list it writes to is gone.
        ExternalLauncher::setHandler([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        const auto restore = qScopeGuard([&ls] {
            ExternalLauncher::setHandler(nullptr);
            ls.setLocale(QStringLiteral("en_US"));
        });
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        auto view = show(QStringLiteral("ContactsListScreen.qml"));
        QVERIFY(view);
        QTRY_VERIFY(findItem(view->contentItem(), QStringLiteral("exportButton")));
        clickOn(*view, findItem(view->contentItem(), QStringLiteral("exportButton")));
        QQuickItem *message = nullptr;
        // Nothing may be opened yet: the dialog is looked for first, and only its "Yes" leads to
        // the file.
        QTRY_VERIFY((message = visibleIn(view->contentItem(), QStringLiteral("confirmationMessage"))));
        QCOMPARE(message->property("text").toString(), ls.tr(QStringLiteral("contact_download_q")));
        clickOn(*view, visibleIn(view->contentItem(), QStringLiteral("confirmYes")));
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(opened.first().toString(),
                 ApiRoutes::hostUrl() + QStringLiteral("uploads/exports/customers-") + QString::fromLatin1(demo::kStoreId) +
                     QStringLiteral(".xlsx"));
        QTRY_VERIFY(toasts.size() > 0);
        QCOMPARE(toasts.last().first().toString(), ls.tr(QStringLiteral("file_downloaded")));
        if (locale != QLatin1String("en_US"))
            QVERIFY(toasts.last().first().toString() != QStringLiteral("File downloaded"));
    }

    // Walks through the contact book as a user does: opening it, turning a page, changing the tab.
    // The period is first set to index 0 so that the check for index 2 proves that the screen
    // itself chose "today" on opening.
    void contactBookShowsTodayAndPages()
    {
        DateRangeController *range = qobject_cast<DateRangeController *>(ContactsBook::dateRange());
        range->setSelectedPeriodIndex(0);
        CustomerController *c = ContactsBook::customers();
        QTRY_VERIFY(c->customerCount() > 0);
        c->setPageSize(3);
        auto view = show(QStringLiteral("ContactsListScreen.qml"));
        QVERIFY(view);
        QTRY_COMPARE(c->totalPages(), 2);
        QTRY_VERIFY(findItem(view->contentItem(), QStringLiteral("customerRow_2")));
        QCOMPARE(range->selectedPeriodIndex(), 2);
        QCOMPARE(q(m_backend.requests(QStringLiteral("customer")).back(), "period"), QStringLiteral("today"));
        QQuickItem *bar = findItem(view->contentItem(), QStringLiteral("customerPageBar"));
        QVERIFY(bar);
        // Four customers at three to a page: on page 1 there is nothing before and one page after.
        // After "next" the buttons must be the other way round.
        QVERIFY(!bar->property("canFirst").toBool() && bar->property("canNext").toBool());
        QVERIFY(click(*view, QStringLiteral("nextPage")));
        QTRY_COMPARE(c->currentPage(), 2);
        QTRY_VERIFY(!c->isLoadingMore());
        QVERIFY(!bar->property("canNext").toBool() && !bar->property("canLast").toBool());
        QVERIFY(bar->property("canPrevious").toBool());
        QVERIFY(!kiravo::test::renderToPng(view.get(), QStringLiteral("contacts_customers")).isEmpty());

        // Suppliers on their own tab.
        QQuickItem *tabs = findItem(view->contentItem(), QStringLiteral("contactTabs"));
        tabs->setProperty("currentIndex", 1);
        QTRY_VERIFY(findItem(view->contentItem(), QStringLiteral("supplierRow_1")));
        QTRY_VERIFY(!ContactsBook::suppliers()->isLoading());
        QTRY_VERIFY(findItem(view->contentItem(), QStringLiteral("supplierTable"))->isVisible());
        QVERIFY(!kiravo::test::renderToPng(view.get(), QStringLiteral("contacts_suppliers")).isEmpty());
        // The screen is closed before the keyword is read; it must not leave a search behind in
        // the controller, which lives on.
        view.reset();
        QCOMPARE(c->searchKeyword(), QString());
    }

    // The period decides which customers the book lists: "Today" those added today (the demo's and a new one),
    // a custom range those added on its days, sent as "yyyy-MM-dd".
    void periodPicksTheCustomersAddedInIt()
    {
        addCustomerToday(QStringLiteral("Nisha Verma"), QStringLiteral("9000000123"));
        const QDate yesterday = QDate::currentDate().addDays(-1);
        // Moves Anita's creation to noon yesterday through the server's control path. Noon keeps
        // the day the same when turned into UTC, as long as the zone is less than twelve hours
        // away.
        QVERIFY(m_backend.control("POST", QStringLiteral("/__control/record"),
                                  {{"collection", "customers"}, {"id", 3},
                                   {"fields", {{"createdAt", QDateTime(yesterday, QTime(12, 0)).toUTC().toString(Qt::ISODateWithMs).toStdString()}}}})
                    .status == 200);
        CustomerController *c = ContactsBook::customers();
        auto view = show(QStringLiteral("ContactsListScreen.qml"));
        QVERIFY(view);
        const auto names = [&] {
            QStringList out;
            for (int i = 0; i < c->customerCount(); ++i)
                out << c->customers().at(size_t(i)).name.value_or(QString());
            return out;
        };
        // Today: every customer but Anita, added yesterday.
        const QStringList today{QStringLiteral("Nisha Verma"), QStringLiteral("Priya Sharma"), QStringLiteral("Rahul Gupta"),
                                QStringLiteral("Vikram Singh")};
        QTRY_COMPARE(names(), today);
        // Four names fill the rows 0 to 3, so a row 4 would mean that the table shows more than
        // the controller holds.
        QTRY_VERIFY(findItem(view->contentItem(), QStringLiteral("customerRow_3")));
        QVERIFY(!findItem(view->contentItem(), QStringLiteral("customerRow_4")));

        // Custom: yesterday only.
        QVERIFY(click(*view, QStringLiteral("periodChip")));
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = visibleIn(view->contentItem(), QStringLiteral("periodPickerSheet"))));
        QQuickItem *custom = nullptr;
        QTRY_VERIFY((custom = visibleIn(sheet, QStringLiteral("periodTile_8"))));
        clickOn(*view, custom);
        auto *picker = qvariant_cast<QObject *>(sheet->property("picker"));
        QVERIFY(picker);
        QTRY_VERIFY(sheet->property("customSelected").toBool());
        // What the calendar of each range field hands the picker.
        QVERIFY(QMetaObject::invokeMethod(picker, "pickStartDate", Q_ARG(QDate, yesterday)));
        QVERIFY(QMetaObject::invokeMethod(picker, "pickEndDate", Q_ARG(QDate, yesterday)));
        // Counted just before submitting, so that the request read below is the one the button
        // caused.
        const size_t before = m_backend.requests(QStringLiteral("customer")).size();
        QQuickItem *submit = nullptr;
        QTRY_VERIFY((submit = visibleIn(view->contentItem(), QStringLiteral("periodSubmit"))));
        clickOn(*view, submit);
        QTRY_VERIFY(m_backend.requests(QStringLiteral("customer")).size() > before);
        const Json sent = m_backend.requests(QStringLiteral("customer")).back();
        QCOMPARE(q(sent, "period"), QStringLiteral("custom"));
        QCOMPARE(q(sent, "startDate"), yesterday.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(q(sent, "endDate"), yesterday.toString(QStringLiteral("yyyy-MM-dd")));
        QTRY_COMPARE(names(), QStringList{QStringLiteral("Anita Rao")});
        QCOMPARE(c->totalItems(), 1);
    }

    // For each file one item that appears only if the screen was loaded. This is a wide but
    // shallow net: it catches broken files, missing types and empty pictures.
    void dialogsAndDetailsLoad_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expect");
        QTest::newRow("due dialog") << "CustomerDueEdit.qml" << "dueHint";
        QTest::newRow("customer form") << "CustomerForm.qml" << "customerFormSubmit";
        QTest::newRow("history") << "CustomerHistory.qml" << "historyTabs";
        QTest::newRow("supplier page") << "AddSupplierPage.qml" << "supplierField_gst";
        QTest::newRow("supplier details") << "SupplierDetailsScreen.qml" << "noRecords";
        QTest::newRow("supplier due dialog") << "DueUpdateSupplier.qml" << "attachmentButton";
        QTest::newRow("suggestion field") << "SupplierSuggestionField.qml" << "supplierSearch";
        QTest::newRow("quick add") << "ContactAddView.qml" << "quickAddSubmit";
    }
    void dialogsAndDetailsLoad()
    {
        QFETCH(QString, file);
        QFETCH(QString, expect);
        CustomerController *c = ContactsBook::customers();
        QTRY_VERIFY(c->customerCount() > 0);
        SupplierController *s = ContactsBook::suppliers();
        QTRY_VERIFY(!s->isLoading());
        // The supplier pages and dialogs work on the selected supplier, so one is chosen before
        // any of them is loaded.
        s->selectSupplierAt(0);
        auto view = show(file, {1000, 760});
        QVERIFY(view);
        QTRY_VERIFY(findItem(view->contentItem(), expect));
        // The picture is named after the file without its ".qml", the four characters cut off
        // here.
        QVERIFY(!kiravo::test::renderToPng(view.get(), QStringLiteral("contacts_") + file.chopped(4)).isEmpty());
    }

    // A new customer whose reply is lost after the server saved it, and whose look-up cannot be read either:
    // the form says it could not be checked (never "added"); SAVE again looks it up first and finds it, so
    // the server holds one customer and the window says it was saved earlier.
    void lostCustomerReplyMakesOneCustomer()
    {
        QStringList toasts;
        const QMetaObject::Connection c = connect(&ToastBus::instance(), &ToastBus::toastRequested, this,
                                                  [&toasts](const QString &t) { toasts << t; });
        // The listener writes to a list of this test, so it is disconnected before the list is
        // gone.
        const auto stopListening = qScopeGuard([c] { disconnect(c); });
        auto view = show(QStringLiteral("CustomerForm.qml"), {1000, 760});
        QVERIFY(view);
        QTRY_VERIFY(findItem(view->contentItem(), QStringLiteral("customerFormSubmit")));
        CustomerController *cc = ContactsBook::customers();
        cc->setNameController(QStringLiteral("Meera Das"));
        cc->setMobileController(QStringLiteral("9000077777"));
        // Counts the customers with this mobile number that the server holds and has not deleted.
        auto held = [this] {
            int n = 0;
            const Json st = m_backend.state();
            for (const Json &r : st.at("customers"))
                n += r.value("mobile", std::string()) == "9000077777" && r.value("deletedAt", Json()).is_null();
            return n;
        };
        // The look-up's own search (another screen's search for other words is answered as usual).
        const QByteArray search = R"({"path":"/api/customer/searchCustomer","method":"GET","query":{"keyWord":"9000077777"})";
        QVERIFY(m_backend.queue(json::parse(search + R"(,"pass":true})")));
        // The heart of the case: the customer is saved and the reply is lost. The search queued
        // before it is let through, as the look at what exists before the send; the ones queued
        // after it are dropped.
        QVERIFY(m_backend.queue(json::parse(QByteArray(R"({"path":"/api/customer","method":"POST","drop":true,"commit":true})"))));
        QVERIFY(m_backend.queue(json::parse(search + R"(,"drop":true,"times":10})"))); // a read tried again is dropped too
        clickOn(*view, findItem(view->contentItem(), QStringLiteral("customerFormSubmit")));
        const QString unchecked = LocalString::instance().text(QStringLiteral("create_unchecked"));
        QTRY_VERIFY2(toasts.contains(unchecked), qPrintable(toasts.join(QStringLiteral(" | "))));
        QVERIFY(!toasts.contains(QStringLiteral("Customer added successfully")));
        QCOMPARE(held(), 1);
        QCOMPARE(cc->nameController(), QStringLiteral("Meera Das")); // what was typed is kept for the retry

        QVERIFY(m_backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
        // Opens the form a second time. The fields are filled from the controller, which kept
        // them, so saving again sends the same name and number.
        view = show(QStringLiteral("CustomerForm.qml"), {1000, 760});
        QVERIFY(view);
        QTRY_VERIFY(findItem(view->contentItem(), QStringLiteral("customerFormSubmit")));
        toasts.clear();
        clickOn(*view, findItem(view->contentItem(), QStringLiteral("customerFormSubmit")));
        QTRY_VERIFY(toasts.contains(LocalString::instance().text(QStringLiteral("create_found_earlier"))));
        QCOMPARE(held(), 1);
        // The second save must be settled by the look-up alone, so the log holds a single POST for
        // both presses.
        int posts = 0;
        for (const Json &r : m_backend.requests(QStringLiteral("customer")))
            posts += r.value("method", std::string()) == "POST";
        QCOMPARE(posts, 1);
    }

    // The supplier's details refresh by F5 and by the round button (pull-to-refresh on a desktop), the
    // spinner shown until the supplier is back.
    void supplierDetailsRefresh()
    {
        // Both ways of refreshing must send one request each. The page is given the id of a real
        // supplier first, because that is what it asks the server for.
        SupplierController *s = ContactsBook::suppliers();
        QTRY_VERIFY(!s->isLoading());
        s->selectSupplierAt(0);
        auto view = show(QStringLiteral("SupplierDetailsScreen.qml"), {1000, 760});
        QVERIFY(view);
        view->rootObject()->setProperty("supplierId", s->suppliersVariant().first().toMap().value("id"));
        QTRY_VERIFY(findItem(view->contentItem(), QStringLiteral("pullRefreshButton")) &&
                    findItem(view->contentItem(), QStringLiteral("pullRefreshButton"))->isVisible());
        const QString path = QStringLiteral("suppliers/getSupplierById");
        const size_t before = m_backend.requests(path).size();
        // A key press reaches the page only when its window is active.
        view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QTest::keyClick(view.get(), Qt::Key_F5);
        QTRY_COMPARE(m_backend.requests(path).size(), before + 1);
        // The first refresh must be over before the button is pressed, or the second request might
        // not be sent.
        QTRY_VERIFY(!view->rootObject()->property("pulling").toBool());
        clickOn(*view, findItem(view->contentItem(), QStringLiteral("pullRefreshButton")));
        QTRY_COMPARE(m_backend.requests(path).size(), before + 2);
    }

    // The history's ledger: a tapped entry opens with its own values and is saved onto itself, also
    // right after another entry's dialog was cancelled.
    void historyEditsTheTappedEntry()
    {
        // Adds a second entry of 75 to Rahul's ledger, so that there are two to mix up. His due
        // becomes 250 + 75 = 325.
        CustomerRepo repo;
        QVERIFY(await(repo.updateDue(Json{{"amount", 75}, {"storeId", demo::kStoreId}, {"customerId", 2},
                                          {"note", "second"}, {"forDate", "2024-04-07"}})).ok());
        CustomerController *c = ContactsBook::customers();
        c->getCustomerList();
        int row = -1;
        // The row is searched anew on each poll, and it counts only once it shows 325. That way
        // the page is opened on the reloaded list and not on the old one.
        QTRY_VERIFY([&] {
            for (int i = 0; i < c->customerCount(); ++i)
                if (c->customers()[size_t(i)].id == 2 && c->customers()[size_t(i)].due() == 325)
                    row = i;
            return row >= 0;
        }());
        engine()->clearComponentCache();
        auto view = std::make_unique<QQuickView>(engine(), nullptr);
        // Opens the page directly on its second tab, the ledger.
        view->setInitialProperties({{"index", row}, {"tab", 1}});
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(1100, 1000); // the dialog (60 % high) shows its whole form
        view->setSource(QUrl(QStringLiteral("qrc:/Kiravo/contacts/qml/CustomerHistory.qml")));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // Finds a row by the id of its entry, not by position. The rows are made again after a
        // dialog closes, so a pointer to one is not kept.
        auto rowOf = [&](qint64 id) -> QQuickItem * {
            QList<QQuickItem *> rows;
            findAll(view->contentItem(), QStringLiteral("ledgerRow"), rows);
            for (QQuickItem *r : rows)
                if (r->property("modelData").toMap().value("id").toLongLong() == id)
                    return r;
            return nullptr;
        };
        QTRY_VERIFY(rowOf(2) && rowOf(4));
        auto field = [&](const char *name) {
            QQuickItem *dialog = visibleIn(view->contentItem(), QStringLiteral("customerDueEdit"));
            QQuickItem *f = dialog ? findItem(dialog, QString::fromLatin1(name)) : nullptr;
            return f ? f->property("text").toString() : QStringLiteral("<none>");
        };

        clickOn(*view, findItem(rowOf(2), QStringLiteral("ledgerEdit")));
        // The dialog opens with the values of entry 2: 150 received, hence "paid in".
        QTRY_COMPARE(field("dueAmountField"), QStringLiteral("150.00"));
        QCOMPARE(field("dueRemarkField"), QStringLiteral("Part payment"));
        QVERIFY(c->isPayIn());
        // Closed as its frame closes it (Cancel and the close button alike).
        QObject *frame = visibleIn(view->contentItem(), QStringLiteral("customerDueEdit"))->property("dialog").value<QObject *>();
        QVERIFY(frame);
        // Closes the dialog without saving, the way Cancel does. What it had filled in must not
        // show up in the next dialog.
        QMetaObject::invokeMethod(frame, "closeWith", Q_ARG(QVariant, false));
        // The screen reloads its ledger after a dialog: the rows are made again.
        QTest::qWait(700);
        QTRY_VERIFY(!c->isDueLoading() && rowOf(4));

        // Calls the page's own handler with the data of entry 4. The dialog has to show 75, the
        // other note and the other direction, nothing of entry 2.
        QMetaObject::invokeMethod(view->rootObject(), "handleTransactionTap", Q_ARG(QVariant, rowOf(4)->property("modelData")));
        QTRY_COMPARE(field("dueAmountField"), QStringLiteral("75.00"));
        QCOMPARE(field("dueRemarkField"), QStringLiteral("second"));
        QCOMPARE(field("dueDateField"), QStringLiteral("07-04-2024"));
        QVERIFY(!c->isPayIn());
        QTest::qWait(300);
        clickOn(*view, visibleIn(view->contentItem(), QStringLiteral("dueSubmit")));
        // The edit goes to the path of entry 4, and the last check makes sure that entry 2 was not
        // written to.
        QTRY_COMPARE(m_backend.requests(QStringLiteral("customer/updateCustomerDue/4")).size(), size_t(1));
        const Json sent = m_backend.requests(QStringLiteral("customer/updateCustomerDue/4")).back()["body"];
        QCOMPARE(sent["amount"].get<double>(), 75.0);
        QCOMPARE(sent["note"].get<std::string>(), std::string("second"));
        QVERIFY(m_backend.requests(QStringLiteral("customer/updateCustomerDue/2")).empty());
    }

    // A new due from the list goes to the customer whose row was used, though the list is sorted
    // again while the dialog is open; it opens on "Payment In" whatever was chosen before.
    void listDueGoesToTheChosenCustomer()
    {
        CustomerController *c = ContactsBook::customers();
        QTRY_VERIFY(c->customerCount() == 4);
        auto view = show(QStringLiteral("ContactsListScreen.qml"), {1280, 1000});
        QVERIFY(view);
        QQuickItem *bottom = findItem(view->contentItem(), QStringLiteral("contactBottom"));
        QVERIFY(bottom);
        // The menu works with a row number, so Anita's place is looked up while the list is in its
        // first order.
        int anita = -1;
        for (int i = 0; i < c->customerCount(); ++i)
            if (c->customers()[size_t(i)].id == 3)
                anita = i;
        QVERIFY(anita >= 0);
        // Sets the opposite direction on purpose; the dialog must open on "paid in" regardless.
        c->setIsPayIn(false);
        QMetaObject::invokeMethod(bottom, "customerMenu", Q_ARG(QVariant, anita), Q_ARG(QVariant, QStringLiteral("due")));
        QTRY_VERIFY(visibleIn(view->contentItem(), QStringLiteral("customerDueEdit")));
        QQuickItem *dialog = visibleIn(view->contentItem(), QStringLiteral("customerDueEdit"));
        QVERIFY(c->isPayIn());
        QVERIFY(findItem(dialog, QStringLiteral("dueHint"))->childItems().first()->property("text").toString()
                    .contains(QStringLiteral("Customer paid you")));
        // The list is sorted Z to A meanwhile: another customer now sits at that row.
        c->setFilterOption(2);
        c->getCustomerList();
        // The condition makes sure that the trap is set: the row that was used now belongs to
        // another customer.
        QTRY_VERIFY(!c->isLoading() && c->customers()[size_t(anita)].id != 3);
        typeInto(*view, findItem(findItem(dialog, QStringLiteral("dueAmountField")), QStringLiteral("fieldInput")), QStringLiteral("30"));
        QTRY_COMPARE(c->dueAmountController(), QStringLiteral("30"));
        clickOn(*view, findItem(dialog, QStringLiteral("dueSubmit")));
        QTRY_COMPARE(m_backend.requests(QStringLiteral("customer/updateCustomerDue")).size(), size_t(1));
        const Json sent = m_backend.requests(QStringLiteral("customer/updateCustomerDue")).back()["body"];
        // The dialog must have kept the customer and not the row. The 30 typed as received goes
        // out as -30 for customer 3.
        QCOMPARE(sent["customerId"].get<qint64>(), qint64(3));
        QCOMPARE(sent["amount"].get<double>(), -30.0);
    }

    // The supplier dialog keeps its own direction, and the supplier's row shows the new due after it.
    void supplierDueUpdatesItsRow()
    {
        CustomerController *c = ContactsBook::customers();
        SupplierController *s = ContactsBook::suppliers();
        // Both suppliers must be loaded, since the row and its due are read from the list below.
        QTRY_VERIFY(!s->isLoading() && s->responseTotalItems() == 2);
        auto view = show(QStringLiteral("ContactsListScreen.qml"), {1280, 1000});
        QVERIFY(view);
        QTRY_VERIFY(!s->isLoading());
        QQuickItem *bottom = findItem(view->contentItem(), QStringLiteral("contactBottom"));
        const QVariantMap farms = s->suppliersVariant().first().toMap();
        QCOMPARE(farms.value("id").toString(), QStringLiteral("sup-1"));
        QCOMPARE(farms.value("dueAmount").toDouble(), 1250.0);
        QMetaObject::invokeMethod(bottom, "supplierMenu", Q_ARG(QVariant, 0), Q_ARG(QVariant, farms),
                                  Q_ARG(QVariant, QStringLiteral("due")));
        QTRY_VERIFY(visibleIn(view->contentItem(), QStringLiteral("dueUpdateSupplier")));
        QQuickItem *dialog = visibleIn(view->contentItem(), QStringLiteral("dueUpdateSupplier"));
        // "You paid the supplier": the customer dialog's direction stays as it was.
        clickOn(*view, findItem(dialog, QStringLiteral("payOutSegment")));
        // The direction is kept in the dialog itself. The customer controller has one of its own,
        // and changing this one must leave it at "paid in".
        QTRY_VERIFY(!dialog->property("payIn").toBool());
        QVERIFY(c->isPayIn());
        typeInto(*view, findItem(findItem(dialog, QStringLiteral("supplierDueAmount")), QStringLiteral("fieldInput")), QStringLiteral("250"));
        clickOn(*view, findItem(dialog, QStringLiteral("supplierDueSubmit")));
        QTRY_COMPARE(m_backend.requests(QStringLiteral("suppliers/createSupplierDue")).size(), size_t(1));
        QCOMPARE(m_backend.requests(QStringLiteral("suppliers/createSupplierDue")).back()["body"]["amount"].get<double>(), -250.0);
        // Paying 250 takes the due from 1250 to 1000. The row shows it only if the list was
        // refreshed after the dialog.
        QTRY_COMPARE(s->suppliersVariant().value(0).toMap().value("dueAmount").toDouble(), 1000.0);
    }

    // In a Hindi session the customer's page carries no English of its own: the title, the three figures'
    // captions, the bills' item counts and the fill-ins come from the tables (names and dates are data).
    void historyInHindi()
    {
        // The language has to be set before the page is built. The Hindi captions are looked up
        // first; the list of English words after that is then a fair test of what remains.
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("hi_IN"));
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        CustomerController *c = ContactsBook::customers();
        QTRY_VERIFY(c->customerCount() > 0);
        int row = -1;
        for (int i = 0; i < c->customerCount(); ++i)
            if (c->customers()[size_t(i)].id == 2)
                row = i;
        QVERIFY(row >= 0);
        engine()->clearComponentCache();
        auto view = std::make_unique<QQuickView>(engine(), nullptr);
        view->setInitialProperties({{"index", row}});
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(1000, 760);
        view->setSource(QUrl(QStringLiteral("qrc:/Kiravo/contacts/qml/CustomerHistory.qml")));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QTRY_VERIFY(findItem(view->contentItem(), QStringLiteral("orderRow")));
        // The caption is shown in capitals, so the looked-up text is raised the same way; letters
        // without capitals are left as they are.
        QVERIFY(kiravo::test::itemWithText(view->contentItem(), ls.tr(QStringLiteral("tot_sales")).toUpper()));
        QVERIFY(kiravo::test::itemWithText(view->contentItem(), ls.tr(QStringLiteral("Customer Detail and History"))));
        for (const char *english : {"Customer Detail and History", "TOTAL SALES", "DUE AMOUNT", "ORDERS", "1 Items", "NA"})
            QVERIFY2(!kiravo::test::itemWithText(view->contentItem(), QString::fromLatin1(english)), english);
        QVERIFY(!kiravo::test::renderToPng(view.get(), QStringLiteral("contacts_history_hindi")).isEmpty());
    }

    // A bill's chip names its own order type ("WEB"), and a plain "ORDER" bill has none.
    void historyChipNamesTheOrderType()
    {
        CustomerController *c = ContactsBook::customers();
        QTRY_VERIFY(c->customerCount() > 0);
        int row = -1;
        for (int i = 0; i < c->customerCount(); ++i)
            if (c->customers()[size_t(i)].id == 2)
                row = i;
        QVERIFY(row >= 0);
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // Two bills that differ only in id, number and type, so that a difference in the chip can
        // come only from the type.
        auto order = [&](int id, const char *bill, const char *type) {
            return Json{{"id", id}, {"billNo", bill}, {"orderType", type}, {"grandTotal", 120}, {"forDate", day.toStdString()},
                        {"customerId", 2}, {"orderProducts", Json::array()}, {"createdByName", "Asha Verma"}};
        };
        const Json body{{"status", true}, {"message", "Orders fetched"},
                        {"data", {{"data", {{day.toStdString(), Json::array({order(901, "B-901", "WEB"), order(902, "B-902", "ORDER")})}}},
                                  {"currentPage", 1}, {"totalPages", 1}}}};
        // Queued before the page is built, because building it is what asks for the bills.
        QVERIFY(m_backend.queueAnswer(QStringLiteral("order/getOrderDateWise"), 200, body));
        engine()->clearComponentCache();
        auto view = std::make_unique<QQuickView>(engine(), nullptr);
        view->setInitialProperties({{"index", row}});
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(1000, 760);
        view->setSource(QUrl(QStringLiteral("qrc:/Kiravo/contacts/qml/CustomerHistory.qml")));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        auto chipOf = [&](const QString &bill) -> QQuickItem * {
            QList<QQuickItem *> rows;
            findAll(view->contentItem(), QStringLiteral("orderRow"), rows);
            for (QQuickItem *r : rows)
                if (r->property("modelData").toMap().value("billNo").toString() == bill)
                    return findItem(r, QStringLiteral("orderTypeChip"));
            return nullptr;
        };
        QTRY_VERIFY(chipOf(QStringLiteral("B-901")) && chipOf(QStringLiteral("B-902")));
        QVERIFY(chipOf(QStringLiteral("B-901"))->isVisible());
        QVERIFY(kiravo::test::itemWithText(chipOf(QStringLiteral("B-901")), QStringLiteral("WEB")));
        // The plain bill has the chip item too, but hidden; the test therefore asks whether it can
        // be seen and not whether it exists.
        QVERIFY(!chipOf(QStringLiteral("B-902"))->isVisible());
    }

    void historyFillsFromTheServer()
    {
        CustomerController *c = ContactsBook::customers();
        QTRY_VERIFY(c->customerCount() > 0);
        // The page is opened by row and not by id, so Rahul's row is looked up in the loaded list
        // first.
        int row = -1;
        for (int i = 0; i < c->customerCount(); ++i)
            if (c->customers()[size_t(i)].id == 2)
                row = i;
        QVERIFY(row >= 0);
        engine()->clearComponentCache();
        auto view = std::make_unique<QQuickView>(engine(), nullptr);
        view->setInitialProperties({{"index", row}});
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(1000, 760);
        view->setSource(QUrl(QStringLiteral("qrc:/Kiravo/contacts/qml/CustomerHistory.qml")));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QTRY_VERIFY(findItem(view->contentItem(), QStringLiteral("orderRow")));
        QQuickItem *name = findItem(view->contentItem(), QStringLiteral("historyName"));
        QCOMPARE(name->property("text").toString(), QStringLiteral("Rahul Gupta"));
        QQuickItem *dueFigure = findItem(view->contentItem(), QStringLiteral("stat_due"));
        // The figure at the top is his 250 in the form for money, with the sign and two decimals.
        QCOMPARE(dueFigure->property("text").toString(), QStringLiteral("₹250.00"));
        QVERIFY(!kiravo::test::renderToPng(view.get(), QStringLiteral("contacts_history_rahul")).isEmpty());
    }

    // At 1366 × 768 beside the side menu the table stays inside the window (scrolling sideways) and a
    // GSTIN keeps clear of the address next to it.
    void customerTableFitsTheWindow()
    {
        CustomerController *c = ContactsBook::customers();
        QTRY_VERIFY(c->customerCount() > 0);
        // Leaves a window of 1116 by 708 for the table, narrower than show()'s usual size.
        auto view = show(QStringLiteral("ContactsListScreen.qml"), {1366 - 250, 768 - 60});
        QVERIFY(view);
        QTRY_VERIFY(findItem(view->contentItem(), QStringLiteral("customerRow_0")));
        QTest::qWait(200);
        QQuickItem *table = findItem(view->contentItem(), QStringLiteral("customerTable"));
        QVERIFY(table && table->isVisible());
        // The table's right edge is measured in window coordinates; half a pixel is allowed for
        // rounding.
        QVERIFY2(table->mapToScene(QPointF(table->width(), 0)).x() <= view->width() + 0.5,
                 qPrintable(QString::number(table->mapToScene(QPointF(table->width(), 0)).x())));
        QList<QQuickItem *> cells;
        findAll(view->contentItem(), QStringLiteral("gstCell"), cells);
        QVERIFY(!cells.isEmpty());
        bool sawGstin = false;
        for (QQuickItem *cell : std::as_const(cells)) {
            // Customers without a number have an empty cell, which says nothing about the width.
            if (cell->property("text").toString().isEmpty())
                continue;
            sawGstin = true;
            // The width the text really takes, with the space on its left. At least four pixels
            // must remain before the next column.
            const double used = cell->property("paintedWidth").toDouble() + cell->property("leftPadding").toDouble();
            QVERIFY2(used + 4 <= cell->width(), qPrintable(cell->property("text").toString()));
        }
        // Without this the test would pass if no customer had a number at all.
        QVERIFY(sawGstin);
        QVERIFY(!kiravo::test::renderToPng(view.get(), QStringLiteral("contacts_customers_1366")).isEmpty());
    }

    // Each tapped order opens its own details; closing them leaves the page underneath where it was.
    void historyOpensTheTappedOrder()
    {
        CustomerController *c = ContactsBook::customers();
        QTRY_VERIFY(c->customerCount() > 0);
        int row = -1;
        for (int i = 0; i < c->customerCount(); ++i)
            if (c->customers()[size_t(i)].id == 2)
                row = i;
        QVERIFY(row >= 0);
        // Puts the navigator on a known route and notes its depth, the values each closed order
        // must come back to.
        Navigator::instance().offAll(QStringLiteral("/contacts"));
        const int depth = Navigator::instance().depth();
        engine()->clearComponentCache();
        auto view = std::make_unique<QQuickView>(engine(), nullptr);
        view->setInitialProperties({{"index", row}});
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(1280, 900);
        view->setSource(QUrl(QStringLiteral("qrc:/Kiravo/contacts/qml/CustomerHistory.qml")));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // Only visible rows count, since the row found is about to be clicked.
        auto orderRow = [&](qint64 id) -> QQuickItem * {
            QList<QQuickItem *> rows;
            findAll(view->contentItem(), QStringLiteral("orderRow"), rows);
            for (QQuickItem *r : rows)
                if (r->property("modelData").toMap().value("id").toLongLong() == id && r->isVisible())
                    return r;
            return nullptr;
        };
        QTRY_VERIFY(orderRow(101) && orderRow(103));
        // The second bill is opened first and the other after it, so a page that opened the same
        // order each time would be caught.
        for (const qint64 id : {qint64(103), qint64(101)}) {
            clickOn(*view, orderRow(id));
            QTRY_VERIFY(visibleIn(view->contentItem(), QStringLiteral("orderDetailsScreen")));
            QQuickItem *details = visibleIn(view->contentItem(), QStringLiteral("orderDetailsScreen"));
            QCOMPARE(details->property("orderId").toLongLong(), id);
            // The details are shown as a dialog over the page. That is why closing them has to
            // leave depth and route unchanged.
            QVERIFY(details->property("asDialog").toBool());
            QMetaObject::invokeMethod(details, "close");
            QTRY_VERIFY(!visibleIn(view->contentItem(), QStringLiteral("orderDetailsScreen")));
            QCOMPARE(Navigator::instance().depth(), depth);
            QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/contacts"));
        }
    }
};

// The classes to be run are named here, so a new test class has to be added to this list. The
// screens need QGuiApplication and not the plain core application.
KIRAVO_TEST_MAIN(QGuiApplication, ContactRecordsTest, CustomerControllerTest, SupplierControllerTest, ContactScreensTest)

#include "tst_contacts.moc"
