// Shared helpers: money and value parsing, the counted loading overlay, the rights check with its
// default maps, payment and chat links, phone numbers, the external launcher and clipboard sharing.

#include "TestEnv.h"
#include "TestMain.h"
#include "app/Application.h"
#include "core/Preferences.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/SessionManager.h"
#include "ui/DownloadController.h"
#include "ui/ExternalLauncher.h"
#include "ui/Theme.h"
#include "ui/Utils.h"

#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QUrlQuery>

namespace {
// Test maps are written as raw string literals and parsed here; the parse runs over a QByteArray
// copy of the text.
Json j(const char *text)
{
    return json::parse(QByteArray(text));
}

// Records what would have been opened; answers with `accept`.
struct LaunchRecorder
{
    QList<QUrl> opened;
    // Read at each launch, not when the recorder is built, so a test can set it to false half-way
    // and turn the next launch into a refused one.
    bool accept = true;
    LaunchRecorder()
    {
        // The handler is shared by the whole process and captures this recorder's address. Keep
        // one recorder alive at a time and never copy or move it, or launches land in the wrong or
        // a dead object.
        ExternalLauncher::setHandler([this](const QUrl &u) {
            opened << u;
            return accept;
        });
    }
    // Takes the handler out again before the captured address dies, so a later test's launch
    // cannot write into a destroyed list.
    ~LaunchRecorder() { ExternalLauncher::setHandler(nullptr); }
};
} // namespace

// Table-driven checks: QtTest calls each `_data` function first, then runs the function of the
// same name once per row with the row's columns fetched by name. A new case is normally one more
// row.
class MoneyAndValuesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formatCurrency_data()
    {
        // Values are kept as JSON text so that a row fixes the type as well as the value: `null`,
        // the text `"abc"`, a number and a boolean take different ways through the parser.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << QByteArray("null") << QStringLiteral("₹0.00");
        QTest::newRow("text abc") << QByteArray("\"abc\"") << QStringLiteral("₹0.00");
        QTest::newRow("minus twenty") << QByteArray("-20") << QStringLiteral("-₹20.00");
        // This format never groups digits; the comma-grouped form is checked in indianGrouping.
        QTest::newRow("seven digits, no groups") << QByteArray("1234567.891") << QStringLiteral("₹1234567.89");
        // Text is trimmed and parsed as a number before rounding: 99.999 to two places carries
        // over to 100.00.
        QTest::newRow("numeric text") << QByteArray("\" 99.999 \"") << QStringLiteral("₹100.00");
        // -0.001 rounds to zero, and the sign has to go with it: "-₹0.00" would be wrong.
        QTest::newRow("tiny negative") << QByteArray("-0.001") << QStringLiteral("₹0.00");
        QTest::newRow("boolean") << QByteArray("true") << QStringLiteral("₹0.00");
    }
    void formatCurrency()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        QCOMPARE(Utils::formatCurrency(json::parse(value)), expected);
        // The same value goes in again as a QVariant, the form QML hands over, and both ways must
        // agree on each row.
        QCOMPARE(Utils::formatCurrency(json::toVariant(json::parse(value))), expected);
    }

    void indianGrouping_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << QStringLiteral("₹0.00");
        QTest::newRow("three digits") << 999.0 << QStringLiteral("₹999.00");
        QTest::newRow("thousand") << 1000.0 << QStringLiteral("₹1,000.00");
        // The last three digits form one group and those before them go in pairs: 123456 splits
        // into 1, 23 and 456.
        QTest::newRow("lakh") << 123456.0 << QStringLiteral("₹1,23,456.00");
        QTest::newRow("ten lakh, rounded") << 1234567.891 << QStringLiteral("₹12,34,567.89");
        QTest::newRow("negative crore") << -12345678.0 << QStringLiteral("-₹1,23,45,678.00");
        // Rounding has to come before grouping. 99999.999 has five whole digits, but rounds to
        // 100000.00 and so needs the extra group of 1,00,000.00.
        QTest::newRow("rounds into a new group") << 99999.999 << QStringLiteral("₹1,00,000.00");
    }
    void indianGrouping()
    {
        QFETCH(double, amount);
        QFETCH(QString, expected);
        QCOMPARE(Utils::formatIndianCurrency(amount), expected);
        // The plain number is the currency text without its sign, with the minus kept in front:
        // "-₹1,23,45,678.00" becomes "-1,23,45,678.00". The removal works on a copy because
        // `expected` is const.
        QCOMPARE(Utils::formatIndianNumber(amount), QString(expected).remove(QStringLiteral("₹")));
    }

    // Prices and discounts are passed as text, and the result is text with two decimals, so the
    // rows also fix what happens when a part is not a number.
    void calculateTotalPrice_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<QString>("expected");
        QTest::newRow("10 percent") << "100"
                                    << "10"
                                    << "percentage" << 1 << "90.00";
        QTest::newRow("capital P is flat") << "100"
                                           << "10"
                                           << "Percentage" << 1 << "90.00";
        // The type is compared with its case. "Percentage" is taken as a flat amount, 50 - 30 =
        // 20.00, where thirty percent off would give 35.00.
        QTest::newRow("capital P flat 30") << "50"
                                           << "30"
                                           << "Percentage" << 1 << "20.00";
        // A flat discount larger than the price stops at zero: 50 - 80 gives 0.00, not -30.00.
        QTest::newRow("flat above price") << "50"
                                          << "80"
                                          << "flat" << 1 << "0.00";
        // The discount comes off the unit price and the quantity multiplies what is left: 20 less
        // 25 percent is 15, times 3 is 45.00.
        QTest::newRow("percent times quantity") << "20"
                                                << "25"
                                                << "percentage" << 3 << "45.00";
        // A price that does not parse counts as 0, and the discount of 5 cannot take it below
        // zero.
        QTest::newRow("unparsable price") << "abc"
                                          << "5"
                                          << "" << 1 << "0.00";
        // A discount that does not parse counts as none, so the full price stays: 12.5 times 2 is
        // 25.00.
        QTest::newRow("unparsable discount") << "12.5"
                                             << "x"
                                             << "percentage" << 2 << "25.00";
    }
    void calculateTotalPrice()
    {
        QFETCH(QString, price);
        QFETCH(QString, discount);
        QFETCH(QString, type);
        QFETCH(int, quantity);
        QFETCH(QString, expected);
        QCOMPARE(Utils::calculateTotalPrice(price, discount, type, quantity), expected);
    }

    // True comes from the boolean, from the texts "true" (in any of the cases tried) and "1", and
    // from the integer 1. The other rows must give false rather than an error.
    void parseBool_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("TRUE text") << QByteArray("\"TRUE\"") << true;
        QTest::newRow("text 1") << QByteArray("\"1\"") << true;
        QTest::newRow("integer 1") << QByteArray("1") << true;
        // Text is not trimmed before it is compared, unlike the numeric text in formatCurrency.
        QTest::newRow("leading space") << QByteArray("\" true\"") << false;
        QTest::newRow("yes") << QByteArray("\"yes\"") << false;
        QTest::newRow("integer 2") << QByteArray("2") << false;
        // JSON keeps 1 and 1.0 apart as integer and fraction, and the fraction does not count as
        // true.
        QTest::newRow("fraction 1.0") << QByteArray("1.0") << false;
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("false") << QByteArray("false") << false;
    }
    void parseBool()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, expected);
        QCOMPARE(Utils::parseBool(json::parse(value)), expected);
    }

    void shortestNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // A whole value keeps one decimal, so 77 reads "77.0". The map link in LinksTest::maps
        // expects its coordinates in the same form.
        QTest::newRow("whole") << 77.0 << "77.0";
        QTest::newRow("fraction") << 12.9716 << "12.9716";
        QTest::newRow("negative") << -0.5 << "-0.5";
        // 0.1 has no exact binary form; the shortest text that stands for it is wanted, not a long
        // run of digits.
        QTest::newRow("tenth") << 0.1 << "0.1";
    }
    void shortestNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(Utils::shortestNumber(value), expected);
    }

    // The rows go for the rules that a loose pattern misses: two dots in a row, a last label of
    // one letter, and a label that ends in a hyphen.
    void email_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "asha.rao@shop.co.in" << true;
        QTest::newRow("plus and hyphen domain") << "a+b@my-shop.com" << true;
        QTest::newRow("double dot") << "a..b@shop.com" << false;
        QTest::newRow("one-letter tld") << "a@shop.c" << false;
        QTest::newRow("trailing hyphen label") << "a@shop-.com" << false;
        QTest::newRow("no at") << "shop.com" << false;
        QTest::newRow("space") << "a b@shop.com" << false;
    }
    void email()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(Utils::isUniversalEmail(text), valid);
    }

    void imageUrl()
    {
        // An address with "http" in it comes back unchanged, even when it is not at the start;
        // other non-blank paths get the image base put in front.
        QCOMPARE(Utils::getImageUrl(QStringLiteral("x/http/y.png")), QStringLiteral("x/http/y.png"));
        QCOMPARE(Utils::getImageUrl(QStringLiteral("uploads/a.png")), ApiRoutes::imageBaseUrl() + "uploads/a.png");
        QCOMPARE(Utils::getImageUrl(QString()), QString()); // no picture: no request for the host's root
        QCOMPARE(Utils::getImageUrl(QStringLiteral(" ")), QString());
    }

    void savedColourAndSettings()
    {
        // The home directory is switched first and the shared preferences are dropped after it, so
        // the first read below finds no saved colour and returns the default.
        kiravo::test::isolateHome();
        Preferences::resetShared();
        QCOMPARE(Utils::getSavedColor(), QStringLiteral("0E7CF4"));
        // colorCode leaves out the alpha and the "#": red 80, green 12, blue AB with alpha 40 is
        // stored as "8012AB".
        Utils::saveSelectedColor(Utils::colorCode(QColor(0x80, 0x12, 0xAB, 0x40)));
        QCOMPARE(Utils::getSavedColor(), QStringLiteral("8012AB"));
        Utils::saveStoreSettingsToPrefs(j(R"({"b":1,"a":[true]})"));
        // "b" still comes before "a" in the stored text: the settings are saved compactly and in
        // the order they arrived, not sorted by key.
        QCOMPARE(Preferences::shared().getString("invoiceSetting").value(), QStringLiteral("{\"b\":1,\"a\":[true]}"));
    }

    // The first letter alone is changed. The rest keeps its case, so "aBC" becomes "ABC" and not
    // "Abc", and empty text stays empty.
    void capitalizeFirstChar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("rest kept") << "hello World"
                                   << "Hello World";
        QTest::newRow("upper rest kept") << "aBC"
                                         << "ABC";
    }
    void capitalizeFirstChar()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Utils::capitalizeFirstChar(text), expected);
    }
};

// The overlay is a counter, not a flag: overlapping jobs each show and hide it, and it stays
// visible until the last of them is done. The counter lives in the shared Utils instance.
class LoadingOverlayTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this before each test function, so a count left over by earlier code cannot
    // shift the numbers below.
    void init() { Utils::resetLoading(); }
    void countedShowAndHide()
    {
        QSignalSpy changed(&Utils::instance(), &Utils::loadingChanged);
        Utils::showLoading();
        Utils::showLoading();
        QCOMPARE(Utils::instance().loadingCount(), 2);
        Utils::hideLoading();
        // One of the two shows is still open, so the overlay must stay up after the first hide.
        QVERIFY(Utils::instance().loadingVisible());
        Utils::hideLoading();
        QVERIFY(!Utils::instance().loadingVisible());
        // Two shows and two hides make four signals. The signal follows the count and not the
        // visibility, which changed just twice.
        QCOMPARE(changed.count(), 4);
        // Extra hides neither go below zero nor announce a change.
        Utils::hideLoading();
        Utils::hideLoading();
        QCOMPARE(Utils::instance().loadingCount(), 0);
        QCOMPARE(changed.count(), 4);
        Utils::showLoading();
        // Had the extra hides been stored as a debt, this show would leave the count at or below
        // zero and the overlay would stay hidden.
        QCOMPARE(Utils::instance().loadingCount(), 1);
    }
};

// The answer depends on two pieces of shared state, the user type in TavoConfig and the assigned
// map in Utils, so each test sets both before it asks.
class PermissionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function and every data row, also after a failed one, so neither the
    // type nor the map leaks into the next case.
    void cleanup()
    {
        Utils::clearAssignedPermissions();
        TavoConfig::instance().setUserType({});
    }

    // Each row is one question: a user type, the assigned map as JSON, and the module and action
    // asked for. The rows fix the order of the lookup: type first, then each spelling of the
    // module, then the action.
    void check_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("expected");
        const QByteArray none = "{}";
        const QByteArray tables = R"({"table":{"add":true}})";
        // "edit" stands under the second spelling alone, so a lookup that stops at the first
        // module it finds would answer false.
        const QByteArray split = R"({"tables":{"add":true},"table":{"edit":true}})";
        // An owner is allowed whatever the map says; here the map is empty.
        QTest::newRow("owner, empty map") << "OWNER" << none << "product"
                                          << "delete" << true;
        QTest::newRow("empty type is denied") << "" << none << "product"
                                              << "view" << false;
        // An unknown type is refused before the map counts: the map grants product/view and the
        // answer is still false.
        QTest::newRow("unknown type is denied") << "ADMIN" << QByteArray(R"({"product":{"view":true}})") << "product"
                                                << "view" << false;
        QTest::newRow("lower-case owner is unknown") << "owner" << none << "order"
                                                     << "view" << false;
        QTest::newRow("staff, empty map") << "STAFF" << none << "order"
                                          << "view" << false;
        QTest::newRow("tables answered from table") << "STAFF" << tables << "tables"
                                                    << "add" << true;
        QTest::newRow("table answered from tables") << "MANAGER" << QByteArray(R"({"tables":{"add":true}})") << "table"
                                                    << "add" << true;
        QTest::newRow("second spelling after missing action") << "STAFF" << split << "tables"
                                                              << "edit" << true;
        // A false is a real answer and ends the search. The spelling asked for, "order", is tried
        // first, so the true under "orders" is not reached.
        QTest::newRow("first spelling wins")
            << "STAFF" << QByteArray(R"({"orders":{"view":true},"order":{"view":false}})") << "order"
            << "view" << false;
        // A null counts as no entry, unlike false, so the search goes on to "orders" and finds
        // true there.
        QTest::newRow("null action falls through")
            << "STAFF" << QByteArray(R"({"order":{"view":null},"orders":{"view":true}})") << "order"
            << "view" << true;
        // Spellings keep their case. "Orders" leads to "Orders" and "Order", and neither is a key
        // in this map.
        QTest::newRow("capital O never matches")
            << "STAFF" << QByteArray(R"({"order":{"view":true},"orders":{"view":true}})") << "Orders"
            << "view" << false;
        QTest::newRow("action missing everywhere") << "STAFF" << tables << "tables"
                                                   << "delete" << false;
        // Nothing is converted here: the number 1 is no grant, although parseBool would read it as
        // true.
        QTest::newRow("non-boolean entry denied") << "STAFF" << QByteArray(R"({"order":{"view":1}})") << "order"
                                                  << "view" << false;
        // A module whose value is a bare true holds no actions, so it grants none, and the lookup
        // must not fail on it.
        QTest::newRow("module value not an object") << "STAFF" << QByteArray(R"({"order":true})") << "order"
                                                    << "view" << false;
        // A map may hold modules that the default maps do not name; they are looked up like the
        // others.
        QTest::newRow("key outside the defaults")
            << "MANAGER" << QByteArray(R"({"Discount_Setting":{"view":true}})") << "Discount_Setting"
            << "view" << true;
    }
    void check()
    {
        QFETCH(QString, userType);
        QFETCH(QByteArray, map);
        QFETCH(QString, module);
        QFETCH(QString, action);
        QFETCH(bool, expected);
        TavoConfig::instance().setUserType(userType);
        Utils::setAssignedPermissions(json::parse(map));
        QCOMPARE(Utils::checkForPermission(module, action), expected);
    }

    // A right a screen shows is read where it is used: a binding (a property, `visible`, `enabled`, `readOnly`)
    // that asks for it once (`checkForPermission`, or `hasPermission` without the rights' revision) would keep
    // the first user's right after a sign-in as another. Handlers and functions ask at the press.
    void bindingsFollowTheRights()
    {
        // Matches a single line of the form `name: expression`, with an optional `readonly` and
        // `property <type>` in front. Group 1 is the name and group 2 the expression after the
        // colon.
        static const QRegularExpression binding(QStringLiteral(
            R"re(^\s*(?:readonly\s+)?(?:property\s+[\w<>.]+\s+)?([\w.]+)\s*:\s*(.*)$)re"));
        // Finds any checkForPermission call, and a hasPermission call with exactly two arguments.
        // `hasPermission("order", "edit")` matches; with the revision as a third argument it does
        // not, because neither argument pattern may contain a comma.
        static const QRegularExpression once(QStringLiteral(R"re(\bcheckForPermission\(|\bhasPermission\(\s*[^,()]+,\s*[^,()]+\))re"));
        // Names such as `onClicked` or `Keys.onPressed` are handlers. They run at the event and
        // read the rights then, so they are let through.
        static const QRegularExpression handler(QStringLiteral(R"re(^(?:\w+\.)*on[A-Z]\w*$)re"));
        QStringList found;
        QDirIterator it(QStringLiteral(KIRAVO_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            for (int n = 0; n < lines.size(); ++n) {
                const auto m = binding.match(lines[n]);
                // Reported as path:line with the source directory cut off; the extra 1 drops the
                // slash after it. Lines are counted from 0 here and printed from 1.
                if (m.hasMatch() && !handler.match(m.captured(1)).hasMatch() && once.match(m.captured(2)).hasMatch())
                    found << QStringLiteral("%1:%2 %3").arg(file.fileName().mid(int(qstrlen(KIRAVO_SOURCE_DIR)) + 1)).arg(n + 1).arg(lines[n].trimmed());
            }
        }
        // Checked after the whole scan, so one run lists all the bindings found instead of
        // stopping at the first.
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    void defaultMaps_data()
    {
        QTest::addColumn<bool>("manager");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("expected");
        QTest::newRow("staff may add orders") << false << "order"
                                              << "add" << true;
        QTest::newRow("staff may not edit orders") << false << "orders"
                                                   << "edit" << false;
        QTest::newRow("staff sale view denied") << false << "sale"
                                                << "view" << false;
        QTest::newRow("staff website view") << false << "website"
                                            << "view" << true;
        // Singular and plural lead to the same module here too: "table" is asked, and the staff
        // map answers with a refusal.
        QTest::newRow("staff table from tables") << false << "table"
                                                 << "add" << false;
        QTest::newRow("manager product delete") << true << "product"
                                                << "delete" << true;
        QTest::newRow("manager printer delete") << true << "printerSetting"
                                                << "delete" << false;
        QTest::newRow("manager table add via tables") << true << "table"
                                                      << "add" << true;
        // A module that the manager's map leaves out is refused, just like an action set to false.
        QTest::newRow("manager has no setting") << true << "setting"
                                                << "view" << false;
        QTest::newRow("manager sales summary") << true << "salesSummary"
                                               << "view" << true;
    }
    void defaultMaps()
    {
        QFETCH(bool, manager);
        QFETCH(QString, module);
        QFETCH(QString, action);
        QFETCH(bool, expected);
        // The type has to be one that consults the map. With OWNER every row would be true
        // whatever the default map holds.
        TavoConfig::instance().setUserType(manager ? "MANAGER" : "STAFF");
        Utils::setAssignedPermissions(manager ? Utils::strictManagerPermission() : Utils::staffPermission());
        QCOMPARE(Utils::checkForPermission(module, action), expected);
    }

    void defaultMapShape()
    {
        // Module keys in order; a module without exactly the four actions is marked.
        auto keys = [](const Json &m) {
            // A module that lacks one of the four actions, or has a fifth, gets "!" after its name
            // and so no longer equals the expected name in the comparisons below.
            QStringList out;
            for (auto it = m.begin(); it != m.end(); ++it)
                out << json::qs(it.key()) + (it->size() == 4 && it->contains("add") && it->contains("edit") &&
                                                     it->contains("delete") && it->contains("view")
                                                 ? QString()
                                                 : QStringLiteral("!"));
            return out;
        };
        const QStringList staff = keys(Utils::staffPermission());
        QCOMPARE(staff.size(), 30);
        QCOMPARE(staff.first(), QStringLiteral("order"));
        QCOMPARE(staff.last(), QStringLiteral("collectRatings"));
        // Compared as a whole list, so adding, removing or reordering a manager module, or
        // changing its set of actions, fails here until the list is updated.
        QCOMPARE(keys(Utils::strictManagerPermission()),
                 QStringList({"order", "onlineorder", "sale", "invoice", "pickupbill", "deliverybill", "kot", "expense",
                              "report", "salesSummary", "product", "category", "staff", "store", "tables", "contacts",
                              "printerSetting"}));
    }

    // The spelling asked for comes first, and the permission check relies on that order when both
    // spellings are in the map.
    void keyVariants_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("tables") << "tables" << QStringList{"tables", "table"};
        QTest::newRow("table") << "table" << QStringList{"table", "tables"};
        QTest::newRow("salesSummary") << "salesSummary" << QStringList{"salesSummary", "salesSummarys"};
        // Only a small "s" at the end is taken off as a plural; after a capital one another "s" is
        // added, giving "ORDERSs".
        QTest::newRow("capital S is not a plural") << "ORDERS" << QStringList{"ORDERS", "ORDERSs"};
    }
    void keyVariants()
    {
        QFETCH(QString, module);
        QFETCH(QStringList, expected);
        QCOMPARE(Utils::generateKeyVariants(module), expected);
    }

    void signOutEmptiesTheMap()
    {
        // Puts the function that empties the map into the session's sign-out steps. The test then
        // calls that step directly, without going through a sign-out.
        Utils::installSignOutStep();
        Utils::setAssignedPermissions(j(R"({"order":{"view":true}})"));
        SessionManager::signOutSteps().clearPermissions();
        QVERIFY(Utils::assignedPermissions().empty());
        // The steps are shared by the process, so the installed one is taken out again.
        SessionManager::signOutSteps().clearPermissions = nullptr;
    }

    void nonObjectMapIsEmpty()
    {
        TavoConfig::instance().setUserType("STAFF");
        // A map with a grant goes in first, so the refusal at the end shows that the old rights
        // were replaced and not kept.
        Utils::setAssignedPermissions(j(R"({"order":{"view":true}})"));
        // The spy starts after the first map is set, so the count of 1 belongs to the array alone:
        // a value that is no object still announces a change.
        QSignalSpy changed(&Utils::instance(), &Utils::permissionsChanged);
        Utils::setAssignedPermissions(j("[1]"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(Utils::assignedPermissions().empty());
        QVERIFY(!Utils::checkForPermission("order", "view"));
    }
};

class LinksTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void upiUrl_data()
    {
        QTest::addColumn<QString>("pa");
        QTest::addColumn<QString>("pn");
        QTest::addColumn<QString>("am");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no amount") << "shop@okaxis"
                                   << "Asha"
                                   << ""
                                   << "upi://pay?pa=shop@okaxis&pn=Asha&am=";
        QTest::newRow("spaces encoded") << "shop@ybl"
                                        << "Asha Stores"
                                        << "10.50"
                                        << "upi://pay?pa=shop@ybl&pn=Asha%20Stores&am=10.50";
        // "&" and "=" in the name become %26 and %3D. Left raw, the name "A&am=1" would bring a
        // second amount into the payment link.
        QTest::newRow("ampersand cannot add a parameter") << "shop@ybl"
                                                          << "A&am=1"
                                                          << "500"
                                                          << "upi://pay?pa=shop@ybl&pn=A%26am%3D1&am=500";
    }
    void upiUrl()
    {
        QFETCH(QString, pa);
        QFETCH(QString, pn);
        QFETCH(QString, am);
        QFETCH(QString, expected);
        const QString url = Utils::createUpiUrl(pa, pn, am);
        QCOMPARE(url, expected);
        // Reads back to exactly the given parts.
        const QUrlQuery q{QUrl(url)};
        // All values of "am" are compared, not just the first, so a second amount that slipped in
        // through another part would make the list two long.
        QCOMPARE(q.allQueryItemValues("am", QUrl::FullyDecoded), QStringList{am});
        QCOMPARE(q.queryItemValue("pn", QUrl::FullyDecoded), pn);
        QCOMPARE(Utils::getUpiId(url).value(), pa);
        QVERIFY(Utils::isUpiUrl(url));
    }

    // An invalid QVariant stands for "no id", which differs from an empty text.
    void upiId_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("empty") << "" << QVariant();
        QTest::newRow("plain id") << "shop@okhdfc" << QVariant("shop@okhdfc");
        QTest::newRow("link without pa") << "upi://pay?pn=Asha" << QVariant();
        // The value of `pa` is decoded on the way out, so %40 comes back as "@".
        QTest::newRow("encoded pa") << "upi://pay?pa=shop%40ybl&am=1" << QVariant("shop@ybl");
        // Text counts as a link when it starts with one. With a word in front it is taken as a
        // plain id and returned untouched.
        QTest::newRow("link inside text") << "scan upi://pay?pa=x@y" << QVariant("scan upi://pay?pa=x@y");
    }
    void upiId()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, expected);
        QCOMPARE(Utils::upiIdOf(text), expected);
    }

    void phone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Spaces go first, then the leading 0, and the ten digits left get +91: " 0 98765 43210 "
        // becomes +919876543210.
        QTest::newRow("leading 0 and spaces") << " 0 98765 43210 "
                                              << "+919876543210";
        QTest::newRow("ten-digit mobile") << "9876543210"
                                          << "+919876543210";
        QTest::newRow("punctuation") << "(987) 654-3210"
                                     << "+919876543210";
        // A number that starts with + keeps its own country code and loses just the spaces.
        QTest::newRow("already international") << "+44 20 7946 0958"
                                               << "+442079460958";
        QTest::newRow("twelve digits with 91") << "919876543210"
                                               << "+91919876543210";
        QTest::newRow("landline-like") << "5555555555"
                                       << "+915555555555";
    }
    void phone()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Utils::normalizePhoneNumber(text), expected);
    }

    // The web opener takes http and https addresses with a host. Files, scripts, payment links and
    // app schemes are refused, whatever the system could open.
    void launcherSchemes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.com/a?b=1" << true;
        // QUrl puts the scheme in small letters when it parses, so "HTTP" passes as well.
        QTest::newRow("http upper case") << "HTTP://EXAMPLE.com" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("upi") << "upi://pay?pa=x@y" << false;
        QTest::newRow("no host") << "https:///path" << false;
        QTest::newRow("relative") << "example.com/a" << false;
        QTest::newRow("custom scheme") << "whatsapp://send?phone=1" << false;
    }
    void launcherSchemes()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        LaunchRecorder recorder;
        QCOMPARE(ExternalLauncher::openUrl(QUrl(url)), opened);
        // The return value alone is not enough: the recorder shows that a refused address never
        // reached the handler.
        QCOMPARE(recorder.opened.size(), opened ? 1 : 0);
    }

    void whatsapp()
    {
        LaunchRecorder recorder;
        // A fixed host makes the link predictable. The setting is shared, so the last line of the
        // test clears it.
        Utils::setLinkSetting(Utils::LinkSetting::WhatsappHost, "https://chat.example/");
        QVERIFY(Utils::launchWhatsapp("+91 98765 43210", "Bill #12 & total=5"));
        QCOMPARE(recorder.opened.size(), 1);
        const QUrl opened = recorder.opened.first();
        QCOMPARE(opened.host(), QStringLiteral("chat.example"));
        QCOMPARE(opened.path(), QStringLiteral("/send/"));
        const QUrlQuery q(opened);
        // The chat link wants digits alone: the "+" and the spaces of the number are gone.
        QCOMPARE(q.queryItemValue("phone"), QStringLiteral("919876543210"));
        // "#" and "&" have to be encoded in the message. A raw "#" would start the fragment and
        // cut the text off after "Bill ", and a raw "&" would begin a new parameter.
        QCOMPARE(q.queryItemValue("text", QUrl::FullyDecoded), QStringLiteral("Bill #12 & total=5"));
        QCOMPARE(q.queryItemValue("type"), QStringLiteral("phone_number"));
        QCOMPARE(q.queryItemValue("app_absent"), QStringLiteral("0"));

        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        // From here the handler refuses, which stands for a system that cannot open the link. The
        // caller must get false and the user one toast.
        recorder.accept = false;
        QVERIFY(!Utils::launchWhatsapp("1", "x"));
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("Whatsapp not installed"));
        Utils::setLinkSetting(Utils::LinkSetting::WhatsappHost, {});
    }

    void maps()
    {
        LaunchRecorder recorder;
        Utils::setLinkSetting(Utils::LinkSetting::MapsHost, "https://maps.example/");
        // The slash at the end of the host is not doubled, and both coordinates keep a decimal.
        QCOMPARE(Utils::googleMapsUrl(12.9716, 77.0),
                 QStringLiteral("https://maps.example/maps/search/?api=1&query=12.9716,77.0"));
        Utils::openGoogleMapsLocation(1.5, -2.25);
        QCOMPARE(recorder.opened.size(), 1);
        recorder.accept = false;
        // A refused map launch is reported by an exception with the full link in its text, unlike
        // launchWhatsapp, which returns false and shows a toast. Callers have to catch it.
        try {
            Utils::openGoogleMapsLocation(1.5, -2.25);
            QFAIL("expected a failure");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("Could not launch https://maps.example/maps/search/?api=1&query=1.5,-2.25"));
        }
        Utils::setLinkSetting(Utils::LinkSetting::MapsHost, {});
    }

    void invoiceLinkAndMessage()
    {
        const QString link = Utils::generateInvoiceUrl("0E7CF4", "INV/7", "modern");
        // The slash in the bill number becomes %2F, so "INV/7" stays one path segment. The colour
        // and the viewer options follow the "#", as a fragment.
        QCOMPARE(link, ApiRoutes::invoiceBaseUrl() +
                           "view/invoice/modern/a4/INV%2F7#color=0E7CF4&toolbar=true&enableButton=true");

        Utils::InvoiceShare order;
        order.storeName = "Asha Stores";
        order.billNo = "B-12";
        // Half an hour before midnight UTC is already 05:00 on 16 March in India. The message must
        // still say 15 Mar, the day as it is written in the value.
        order.createdAt = "2024-03-15T23:30:00Z";
        order.invoiceLink = link;
        QString message = Utils::invoiceShareMessage(order);
        // No customer is set yet, so the message has no greeting; it appears below once a phone
        // and a name are there.
        QVERIFY(!message.contains("👋"));
        QVERIFY(message.contains("from Asha Stores!"));
        QVERIFY(message.contains(": B-12\n"));
        QVERIFY2(message.contains(": 15 Mar 2024\n"), qPrintable(message));
        QVERIFY(message.contains("Download Invoice: \n" + link));

        order.customerPhone = "9876543210";
        order.customerName = "Ravi";
        // A date that cannot be parsed is printed as it stands instead of being dropped or failing
        // the share.
        order.forDate = "not a date";
        message = Utils::invoiceShareMessage(order);
        QVERIFY(message.startsWith("👋 "));
        QVERIFY(message.contains(" Ravi,\n\n"));
        QVERIFY(message.contains(": not a date\n"));

        LaunchRecorder recorder;
        // Starting from zero makes the last check mean something: a count of 0 after the share
        // shows that it left no overlay open.
        Utils::resetLoading();
        Utils::shareInvoiceMessage(order, true);
        QCOMPARE(recorder.opened.size(), 1);
        // The ten-digit number went through the phone rules first, so the link carries it with the
        // country code and without the "+".
        QCOMPARE(QUrlQuery(recorder.opened.first()).queryItemValue("phone"), QStringLiteral("919876543210"));
        QCOMPARE(Utils::instance().loadingCount(), 0);
    }

    // The share's toasts in the language in force (the path filled in).
    void clipboardSharing_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("saved");
        QTest::newRow("English") << "en_US" << "Copied to clipboard" << "Saved to /tmp/report.pdf (copied to clipboard)";
        QTest::newRow("Hindi") << "hi_IN" << "क्लिपबोर्ड पर कॉपी हो गया"
                               << "/tmp/report.pdf में सेव हुआ (क्लिपबोर्ड पर कॉपी हो गया)";
        QTest::newRow("Bengali") << "bn_IN" << "ক্লিপবোর্ডে কপি হয়েছে"
                                 << "/tmp/report.pdf-এ সেভ হয়েছে (ক্লিপবোর্ডে কপি হয়েছে)";
    }
    void clipboardSharing()
    {
        QFETCH(QString, locale);
        QFETCH(QString, copied);
        QFETCH(QString, saved);
        LocalString &ls = LocalString::instance();
        const QString before = ls.locale();
        ls.setLocale(locale);
        // A failed QVERIFY or QCOMPARE returns from the function at once. The guard puts the
        // language back on that path too, so later tests keep their own.
        const auto restore = qScopeGuard([&] { ls.setLocale(before); });
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QVERIFY(ExternalLauncher::shareText("hello"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("hello"));
        // takeFirst removes the toast, so the next call reads the toast of the next share and not
        // this one again.
        QCOMPARE(toasts.takeFirst().first().toString(), copied);

        // Sharing a file with a message copies the message, while the toast names the path.
        QVERIFY(ExternalLauncher::shareFile("/tmp/report.pdf", "See the report"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("See the report"));
        QCOMPARE(toasts.takeFirst().first().toString(), saved);

        // Without a message the path itself is copied, so the clipboard does not keep the text of
        // the share before.
        QVERIFY(ExternalLauncher::shareFile("/tmp/menu.png"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("/tmp/menu.png"));
    }

    void localFiles()
    {
        LaunchRecorder recorder;
        // A missing file and an empty path are refused before the handler is called, which the
        // count of 1 below confirms.
        QVERIFY(!ExternalLauncher::openLocalFile("/no/such/file.pdf"));
        QVERIFY(!ExternalLauncher::openLocalFile({}));
        // The project's own CMakeLists.txt serves as a file that is sure to exist. This call may
        // open a local file, whereas openUrl refuses the file scheme.
        QVERIFY(ExternalLauncher::openLocalFile(QStringLiteral(KIRAVO_SOURCE_DIR "/CMakeLists.txt")));
        QCOMPARE(recorder.opened.size(), 1);
        QVERIFY(recorder.opened.first().isLocalFile());
    }
};

// The QML facades: singletons and elements reachable from the "Kiravo" module.
class QmlFacadeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One inline object touches the singletons and creates the elements; a type missing from the
    // module makes the creation fail with the engine's message.
    void reachableFromQml()
    {
        kiravo::registerQmlModule();
        TavoConfig::instance().setUserType("STAFF");
        // The rights are set before the object is created because its bindings are first evaluated
        // at creation.
        Utils::setAssignedPermissions(j(R"({"order":{"view":true}})"));
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import Kiravo
            QtObject {
                property string money: Utils.formatIndianCurrency(1234567.5)
                property string plain: Utils.formatCurrency("12")
                property bool allowed: Utils.checkForPermission("orders", "view")
                property bool denied: Utils.checkForPermission("order", "edit")
                property bool live: Utils.hasPermission("order", "edit", Utils.permissionRevision)
                property int loading: Utils.loadingCount
                property string words: NumberToWord.convertNumberToWords(21.5)
                property string platform: ResponsiveUtils.getPlatform(700)
                property string time: DateTimeUtils.formatTimeInHM(9, 5)
                property real ratio: MediaUtils.cropAspectRatio("BANNER")
                property bool web: ExternalLauncher.openUrl("javascript:x")
                property int complete: DownloadController.Complete
                property var range: DateRangeController {}
                property var picker: PeriodPicker {}
                property var download: DownloadController {}
            }
        )",
                          QUrl("inline.qml"));
        // Declared after the engine and the component, so the object is destroyed before both of
        // them.
        std::unique_ptr<QObject> o(component.create());
        QVERIFY2(o, qPrintable(component.errorString()));
        QCOMPARE(o->property("money").toString(), QStringLiteral("₹12,34,567.50"));
        QCOMPARE(o->property("plain").toString(), QStringLiteral("₹12.00"));
        // QML asks for "orders" and the map holds "order", so the singular and plural lookup works
        // through the facade as well.
        QCOMPARE(o->property("allowed").toBool(), true);
        QCOMPARE(o->property("denied").toBool(), false);
        QCOMPARE(o->property("words").toString(), QStringLiteral("Twenty One Rupees And Fifty Paise"));
        QCOMPARE(o->property("platform").toString(), QStringLiteral("tablet"));
        QCOMPARE(o->property("time").toString(), QStringLiteral("09:05"));
        QCOMPARE(o->property("ratio").toDouble(), 5.0 / 3.0);
        // No launch handler is installed here, so the address must be one that is refused; an
        // accepted one would really be opened.
        QCOMPARE(o->property("web").toBool(), false);
        QCOMPARE(o->property("complete").toInt(), int(DownloadController::DownloadStatus::Complete));
        QVERIFY(o->property("picker").value<QObject *>());
        // A binding that passes the revision follows a change of rights.
        QCOMPARE(o->property("live").toBool(), false);
        // `live` takes permissionRevision as an argument, so its binding depends on that property
        // and is evaluated again when a new map is set. No line here touches the object itself.
        Utils::setAssignedPermissions(j(R"({"order":{"edit":true}})"));
        QCOMPARE(o->property("live").toBool(), true);
        // This class has no cleanup function, so the test puts the shared rights and user type
        // back itself.
        Utils::clearAssignedPermissions();
        TavoConfig::instance().setUserType({});
    }
};

// Every pictograph the screens and messages use draws from a font the app has (the bundled icon font
// where no system font has it): no missing-glyph box, whatever emoji font the machine lacks.
class GlyphsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyPictographHasAGlyph()
    {
        // Loads the bundled fonts and returns the text family's name. It has to run before the
        // check of the families below.
        const QString family = Theme::loadFonts();
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Kiravo Icons")));
        const QFontMetrics text{QFont(family)};
        QFont icons(QStringLiteral("Kiravo Icons"));
        QVERIFY(QFontMetrics(icons).inFontUcs4(0x1F4C5)); // the calendar of the date chips
        // Keyed by code point, so a missing glyph is reported once, in ascending order, with the
        // last file that uses it.
        QMap<char32_t, QString> missing;
        int seen = 0;
        QDirIterator it(QStringLiteral(KIRAVO_SOURCE_DIR "/src"), {"*.qml", "*.cpp", "*.js"}, QDir::Files,
                        QDirIterator::Subdirectories);
        // Two escapes that form one character: a high surrogate D800-DBFF followed by a low one
        // DC00-DFFF. The doubled backslashes leave a pattern that matches a literal backslash and
        // "u" in the source text.
        const QRegularExpression pair(QStringLiteral("\\\\u([dD][89abAB][0-9a-fA-F]{2})\\\\u([dD][c-fC-F][0-9a-fA-F]{2})"));
        const QRegularExpression single(QStringLiteral("\\\\u([0-9a-fA-F]{4})"));
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(f.readAll());
            // Characters written directly in the source; toUcs4 joins their surrogate pairs. Those
            // written as escapes are plain ASCII here and are added by the two loops below.
            QList<uint> cps = source.toUcs4();
            for (auto m = pair.globalMatch(source); m.hasNext();) {
                const auto hit = m.next();
                // For example d83d and dcc5 give 0x10000 + 0x3D * 0x400 + 0xC5 = 0x1F4C5, the
                // calendar tested above.
                cps << QChar::surrogateToUcs4(char16_t(hit.captured(1).toUShort(nullptr, 16)),
                                              char16_t(hit.captured(2).toUShort(nullptr, 16)));
            }
            // This pattern also hits each half of a pair, d83d and dcc5 on their own. Such values
            // fall outside the symbol ranges and are passed over below.
            for (auto m = single.globalMatch(source); m.hasNext();)
                cps << char32_t(m.next().captured(1).toUInt(nullptr, 16));
            for (const char32_t cp : std::as_const(cps)) {
                // Pictographs, dingbats, arrows and shapes; not letters, marks or selectors.
                const bool symbol = (cp >= 0x2190 && cp < 0x2C00) || (cp >= 0x1F000 && cp < 0x1FB00);
                if (!symbol || (cp >= 0xD800 && cp < 0xE000))
                    continue;
                // Counts every use and not distinct characters, before the font is asked.
                ++seen;
                if (!text.inFontUcs4(cp))
                    missing.insert(cp, QDir(QStringLiteral(KIRAVO_SOURCE_DIR)).relativeFilePath(path));
            }
        }
        // With no files found, nothing would be missing and the test would pass. The minimum makes
        // it fail if the directory, the file filters or the ranges stop matching.
        QVERIFY(seen > 100);
        QStringList report;
        for (auto m = missing.cbegin(); m != missing.cend(); ++m)
            report << QStringLiteral("U+%1 (%2)").arg(quint32(m.key()), 4, 16, QLatin1Char('0')).arg(m.value());
        QVERIFY2(missing.isEmpty(), qPrintable(report.join(", ")));
    }
};

// The clipboard and font tests need a QGuiApplication, so a plain core application would not do. A
// new test class has to be added to this list to run.
KIRAVO_TEST_MAIN(QGuiApplication, MoneyAndValuesTest, LoadingOverlayTest, PermissionTest, LinksTest, QmlFacadeTest,
                 GlyphsTest)
#include "tst_utils.moc"
