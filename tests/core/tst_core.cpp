/*
 * Exercises the core singletons and helpers through four Qt Test classes: the registry of shared
 * objects, the navigator and its route stack, the JSON, text, masking and clock helpers, and the
 * records a script hands to C++. The registry and the navigator are process-wide, so the two
 * classes that test them reset them in init(), which Qt Test calls before each test function and
 * data row. Probe objects append their hook calls to one global list, and tests compare that list
 * to check which hooks ran and in what order. A slot whose name ends in _data fills a table, and
 * the slot of the same name without the ending runs once per row.
 */
#include "TestMain.h"
#include "addons/AddOnForms.h"
#include "app/PageRoutes.h"
#include "catalog/AddOn.h"
#include "orders/BulkTableResponse.h"
#include "catalog/PriceCategory.h"
#include "catalog/Product.h"
#include "core/Clock.h"
#include "core/Json.h"
#include "core/JsonKeyIndex.h"
#include "core/JsonReader.h"
#include "core/NumberText.h"
#include "core/Mask.h"
#include "core/MoneyText.h"
#include "core/Navigator.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/TextCache.h"
#include "core/Toast.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QJSEngine>
#include <QSignalSpy>
#include <cmath>
#include <functional>

namespace {
// Records hook calls of every probe type, in order.
QStringList g_events;

// N makes every instantiation a type of its own, so one template gives the registry as many
// distinct keys as a test needs. The tag tells instances of the same type apart in the log.
template <int N> struct Probe
{
    explicit Probe(QString tag = {}) : tag(std::move(tag)) {}
    // The hooks are neither virtual nor inherited, so the registry has to find them through the
    // static type it is given. Probe<1> with tag "a" logs "init1:a" here and "close1:a" in
    // onClose.
    void onInit() { g_events << QStringLiteral("init%1:%2").arg(N).arg(tag); }
    void onClose() { g_events << QStringLiteral("close%1:%2").arg(N).arg(tag); }
    QString tag;
};

// Has a close hook but no onInit, so registering it also shows that a type may offer just one of
// the two. Being a QObject gives it a class name for lookup by text.
class QProbe : public QObject
{
    Q_OBJECT
public:
    void onClose() { g_events << QStringLiteral("qclose"); }
};

// Builds another probe while being built, as controllers do.
struct Composite
{
    // The argument of put is built before put itself runs, so when a test registers a Composite
    // this nested registration is complete before the registry sees the outer object.
    Composite() { Registry::instance().put(std::make_unique<Probe<9>>(QStringLiteral("inner"))); }
};

// Sends a route elsewhere while allow is false and returns nullopt, meaning no redirection, once
// it is true. The call count lets a test prove that a guard was not consulted at all.
class DenyGuard : public RouteGuard
{
public:
    bool allow = false;
    int asked = 0;
    std::optional<QString> redirect(const QString &) override
    {
        // Counted before the decision, so permitted and refused requests both show up.
        ++asked;
        return allow ? std::nullopt : std::optional<QString>(Navigator::kPermissionDenied);
    }
};
} // namespace

class RegistryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The list is cleared after the reset, so anything the hooks of left-over probes log while
    // being dropped cannot reach the next test.
    void init()
    {
        Registry::instance().reset();
        g_events.clear();
    }

    // put returns the live instance, whichever call created it. On the second call the new object
    // "b" is dropped and the caller gets the pointer to "a", so callers must use the returned
    // pointer and not assume their own object was stored.
    void firstRegistrationWins()
    {
        auto &r = Registry::instance();
        auto *first = r.put(std::make_unique<Probe<1>>("a"));
        auto *again = r.put(std::make_unique<Probe<1>>("b"), /*permanent*/ true);
        QCOMPARE(again, first);
        QCOMPARE(r.find<Probe<1>>()->tag, QStringLiteral("a"));
        QCOMPARE(g_events, QStringList{"init1:a"}); // the dropped instance's hook never ran
        // The later permanent flag changed nothing: a plain removal succeeds.
        QVERIFY(r.remove<Probe<1>>());
        QVERIFY(!r.isRegistered<Probe<1>>());
        QCOMPARE(g_events.last(), QStringLiteral("close1:a"));
    }

    // A stored factory is enough for isRegistered, while isPrepared stays false until an instance
    // exists. Code that must not trigger construction should ask isPrepared before calling find.
    void lazyBuildsAtFirstLookup()
    {
        auto &r = Registry::instance();
        int built = 0;
        r.lazyPut<Probe<2>>([&] {
            ++built;
            return new Probe<2>("lazy");
        });
        QVERIFY(r.isRegistered<Probe<2>>());
        QVERIFY(!r.isPrepared<Probe<2>>());
        QCOMPARE(built, 0);
        QCOMPARE(r.find<Probe<2>>()->tag, QStringLiteral("lazy"));
        // The second lookup has to return the stored instance: built stays at 1 and the log keeps
        // its single init entry.
        r.find<Probe<2>>();
        QCOMPARE(built, 1);
        QCOMPARE(g_events, QStringList{"init2:lazy"});
        // A second lazy registration of the same type is ignored.
        r.lazyPut<Probe<2>>([] { return new Probe<2>("other"); });
        QCOMPARE(r.find<Probe<2>>()->tag, QStringLiteral("lazy"));
    }

    // With the recreate flag, remove drops the instance but keeps the factory. That is why the
    // type is still registered right after a successful removal, and why the next find yields a
    // fresh object tagged "2" in place of "1".
    void recreatableLazyComesBack()
    {
        auto &r = Registry::instance();
        int built = 0;
        r.lazyPut<Probe<3>>([&] { return new Probe<3>(QString::number(++built)); }, /*recreate*/ true);
        QCOMPARE(r.find<Probe<3>>()->tag, QStringLiteral("1"));
        QVERIFY(r.remove<Probe<3>>());
        QVERIFY(r.isRegistered<Probe<3>>());
        QCOMPARE(r.find<Probe<3>>()->tag, QStringLiteral("2"));
    }

    // A plain remove on a permanent object returns false and leaves it in place. The full log
    // comparison at the end also proves that the refused attempt did not run the close hook, since
    // "close4:p" appears once.
    void permanentNeedsForce()
    {
        auto &r = Registry::instance();
        r.put(std::make_unique<Probe<4>>("p"), true);
        QVERIFY(!r.remove<Probe<4>>());
        QVERIFY(r.isRegistered<Probe<4>>());
        QVERIFY(r.remove<Probe<4>>(/*force*/ true));
        QVERIFY(!r.isRegistered<Probe<4>>());
        QCOMPARE(g_events, (QStringList{"init4:p", "close4:p"}));
    }

    // The two lookups differ in how they report absence: find throws, tryFind returns null. Use
    // tryFind where a type may legitimately not be registered.
    void lookupOfMissingTypeThrows()
    {
        QVERIFY_THROWS_EXCEPTION(RegistryError, Registry::instance().find<Probe<5>>());
        QCOMPARE(Registry::instance().tryFind<Probe<5>>(), nullptr);
    }

    void constructorRegistrationsComeFirst()
    {
        auto &r = Registry::instance();
        r.put(std::make_unique<Composite>());
        QVERIFY(r.isRegistered<Probe<9>>());
        // Composite has no hooks of its own, so the inner probe's entry is the whole log.
        QCOMPARE(g_events, QStringList{"init9:inner"});
    }

    // Nothing has built the QProbe when get is called, so the lookup by text must run the lazy
    // factory itself, and the later typed find must return that same object. An unknown name gives
    // null and does not throw.
    void qobjectsByClassName()
    {
        auto &r = Registry::instance();
        r.lazyPut<QProbe>([] { return new QProbe; });
        QObject *obj = r.get(QStringLiteral("QProbe"));
        QVERIFY(obj);
        QCOMPARE(obj, r.find<QProbe>());
        QCOMPARE(r.get(QStringLiteral("Nope")), nullptr);
    }

    // An instance belongs to the route that is current when it is created, not when its factory is
    // registered; 0 stands for no route. Disposing a route closes the non-permanent instances it
    // owns and leaves the rest alone.
    void routeOwnership()
    {
        auto &r = Registry::instance();
        // Start-up: no route current, nobody owns it.
        r.put(std::make_unique<Probe<1>>("startup"));
        r.setCurrentRoute(7);
        r.put(std::make_unique<Probe<1>>("route")); // dropped: the start-up one stays
        r.put(std::make_unique<Probe<2>>("eager"));
        // Created while route 7 is current, but permanent, so the disposal of route 7 below must
        // pass it by.
        r.put(std::make_unique<Probe<3>>("perm"), true);
        r.lazyPut<Probe<4>>([] { return new Probe<4>("never"); });
        r.lazyPut<Probe<5>>([] { return new Probe<5>("later"); });
        r.setCurrentRoute(8);
        r.find<Probe<5>>(); // created while route 8 is current: belongs to 8
        QCOMPARE(r.ownerOf<Probe<1>>(), 0);
        QCOMPARE(r.ownerOf<Probe<2>>(), 7);
        QCOMPARE(r.ownerOf<Probe<5>>(), 8);
        // Cleared here so that the comparison below sees nothing but what the disposal logs.
        g_events.clear();
        // Of the five types just Probe<2> goes: Probe<1> is owned by 0, Probe<3> is permanent,
        // Probe<4> has no instance and Probe<5> belongs to 8.
        r.disposeRoute(7);
        QCOMPARE(g_events, QStringList{"close2:eager"});
        QVERIFY(r.isRegistered<Probe<1>>());
        QVERIFY(!r.isRegistered<Probe<2>>());
        QVERIFY(r.isRegistered<Probe<3>>());
        QVERIFY(r.isRegistered<Probe<4>>()); // never built: belongs to no route
        QVERIFY(r.isRegistered<Probe<5>>());
        // Probe<5> was registered without the recreate flag, so its factory goes together with the
        // instance and the type is no longer registered.
        r.disposeRoute(8);
        QVERIFY(!r.isRegistered<Probe<5>>());
    }
};

// Runs every test from a stack holding just /splashScreen. The guard is shared between this object
// and the installed route table, so changing allow here takes effect on the next navigation
// without installing the routes again.
class NavigatorTest : public QObject
{
    Q_OBJECT
    std::shared_ptr<DenyGuard> guard = std::make_shared<DenyGuard>();
    // Counts binding runs, so a test can tell a page opened with its binding from one opened
    // without it.
    int bindings = 0;

    // In these entries the third field is the binding, which prepares a page's controllers before
    // the page is requested, and the fourth lists the guards. One route has a binding and another
    // a guard, so each effect can be tested on its own.
    std::vector<RouteEntry> table()
    {
        // Registers one lazy and one eager controller, to cover both an instance built by a
        // screen's lookup and one built during the binding itself.
        auto bindProbe = [this] {
            ++bindings;
            Registry::instance().lazyPut<Probe<6>>([] { return new Probe<6>("bound"); });
            Registry::instance().put(std::make_unique<Probe<7>>("eager"));
        };
        return {
            {"/splashScreen", {}, {}, {}},
            {"/orderList", {}, bindProbe, {}},
            {"/orderDetails", {}, {}, {}},
            {"/permissionDenied", {}, {}, {}},
            {"/rootScreen", {}, {}, {}},
            {"/rootWebScreen", {}, {}, {}},
            {"/milkDistribution/dashboard/partner", {}, {}, {guard}},
        };
    }

private Q_SLOTS:
    // The order matters: the registry and the stack are emptied, then the routes are installed,
    // and after that the first page can be opened by name. The counters and the log are zeroed
    // last, so nothing from the set-up is counted.
    void init()
    {
        Registry::instance().reset();
        Navigator::instance().reset();
        Navigator::instance().setRoutes(table());
        // Leaves exactly one page on the stack, which is why the depths checked below start from
        // 1.
        Navigator::instance().offAllNamed("/splashScreen");
        guard->allow = false;
        guard->asked = 0;
        bindings = 0;
        g_events.clear();
    }

    // Names match exactly, letter case included, apart from one trailing slash that is dropped.
    // "/orderList/" becomes "/orderList" and opens; "/orderList//" still ends in a slash after
    // that step and matches nothing.
    void matching_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("opened"); // empty: nothing opens
        QTest::newRow("exact") << "/orderList" << "/orderList";
        QTest::newRow("one trailing slash") << "/orderList/" << "/orderList";
        QTest::newRow("two trailing slashes") << "/orderList//" << "";
        QTest::newRow("letter case") << "/OrderList" << "";
        QTest::newRow("prefix only") << "/order" << "";
        QTest::newRow("unknown") << "/cartScreenGridView" << "";
    }
    void matching()
    {
        QFETCH(QString, request);
        QFETCH(QString, opened);
        auto &nav = Navigator::instance();
        // A failed request must leave the stack as it was, so the first page is still current
        // after the exception.
        if (opened.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(NavigationError, nav.pushNamed(request));
            QCOMPARE(nav.currentRoute(), QStringLiteral("/splashScreen"));
            QVERIFY(!nav.toNamed(request)); // the QML entry reports instead of throwing
        } else {
            QVERIFY(nav.pushNamed(request, 42));
            QCOMPARE(nav.currentRoute(), opened);
            QCOMPARE(nav.arguments().toInt(), 42);
        }
    }

    // Pushing the route already on top returns false, adds no page and emits no pageRequested. The
    // comparison works on the normalised name, so "/orderDetails/" counts as on top too. Depth 2
    // is the start page plus one.
    void pushingTopDoesNothing()
    {
        auto &nav = Navigator::instance();
        QSignalSpy pages(&nav, &Navigator::pageRequested);
        QVERIFY(nav.pushNamed("/orderDetails"));
        QVERIFY(!nav.pushNamed("/orderDetails"));
        QVERIFY(!nav.pushNamed("/orderDetails/"));
        QCOMPARE(nav.depth(), 2);
        QCOMPARE(pages.count(), 1);
        // Clearing the stack has no on-top check.
        nav.offAllNamed("/orderDetails");
        // A refusal because the page is already on top would have left /splashScreen underneath
        // it.
        QCOMPARE(nav.stackNames(), QStringList{"/orderDetails"});
    }

    // A refused request opens the guard's target instead of the page asked for, and the on-top
    // rule then applies to that target, not to the requested name.
    void guardsRedirect()
    {
        auto &nav = Navigator::instance();
        QVERIFY(nav.pushNamed("/milkDistribution/dashboard/partner", QVariantMap{{"id", 1}}));
        QCOMPARE(nav.currentRoute(), Navigator::kPermissionDenied);
        QVERIFY(!nav.arguments().isValid()); // a redirection carries no arguments
        QCOMPARE(guard->asked, 1);
        // Already on top: nothing happens.
        QVERIFY(!nav.pushNamed(Navigator::kPermissionDenied));
        // The guard still refuses, and the page it redirects to is already on top, so the call
        // returns false and the depth stays 2.
        QVERIFY(!nav.pushNamed("/milkDistribution/dashboard/partner"));
        QCOMPARE(nav.depth(), 2);
        // The same installed route now lets the request through, because guards are asked at every
        // pushNamed and their answer is not remembered.
        guard->allow = true;
        QVERIFY(nav.pushNamed("/milkDistribution/dashboard/partner"));
        QCOMPARE(nav.currentRoute(), QStringLiteral("/milkDistribution/dashboard/partner"));
    }

    // A screen pushed by another opens past the route's guards and without its binding.
    void aPushedScreenPassesGuardsWithoutBinding()
    {
        auto &nav = Navigator::instance();
        QVERIFY(nav.push("/milkDistribution/dashboard/partner", QVariantMap{{"id", 1}}));
        QCOMPARE(nav.currentRoute(), QStringLiteral("/milkDistribution/dashboard/partner"));
        QCOMPARE(nav.arguments().toMap().value("id").toInt(), 1);
        // The guard still has allow set to false here, so the page opening at all already depends
        // on its not being asked; the counter confirms it.
        QCOMPARE(guard->asked, 0);
        QVERIFY(!nav.push("/milkDistribution/dashboard/partner")); // on top already
        QVERIFY(nav.push("/orderList"));
        QCOMPARE(bindings, 0);
        // push reports an unknown route by returning false, where pushNamed throws.
        QVERIFY(!nav.push("/noSuchRoute"));
        // The start page, the partner dashboard and the order list; neither refused push added
        // anything.
        QCOMPARE(nav.depth(), 3);
    }

    // Ties together the life of a route and of its controllers: the binding registers them before
    // the page is requested, covering the page keeps them, and popping it closes them.
    void bindingRunsBeforeScreenAndControllersGoWithRoute()
    {
        auto &nav = Navigator::instance();
        auto &reg = Registry::instance();
        bool boundFirst = false;
        // The check sits inside the handler because the order is the point: a test made after
        // pushNamed returned could not tell whether the binding ran before or after the signal.
        auto conn = connect(&nav, &Navigator::pageRequested, this, [&](int, const QString &name) {
            if (name == "/orderList")
                boundFirst = bindings == 1 && reg.isRegistered<Probe<6>>();
        });
        nav.pushNamed("/orderList");
        // The lambda refers to local variables while the connection is tied to the test object,
        // which outlives this function. Without the disconnect, later signals and tests would call
        // into variables that no longer exist.
        disconnect(conn);
        QVERIFY(boundFirst);
        // The lookup also gives Probe<6> an owner. Left unbuilt it would belong to no route, and
        // the pop below would not remove it.
        reg.find<Probe<6>>(); // the screen looks it up while its route is current
        nav.pushNamed("/orderDetails");
        nav.pop();            // back on the list: its controllers stay
        QVERIFY(reg.isRegistered<Probe<6>>());
        // The first pop uncovered the list; this one removes the list itself, and with it both the
        // lazily and the eagerly built controller.
        QVERIFY(nav.pop());
        QVERIFY(!reg.isRegistered<Probe<6>>());
        QVERIFY(!reg.isRegistered<Probe<7>>());
        QVERIFY(g_events.contains("close6:bound"));
        QVERIFY(g_events.contains("close7:eager"));
        // Opening it again builds fresh ones and runs the binding again.
        nav.pushNamed("/orderList");
        QCOMPARE(bindings, 2);
        QVERIFY(reg.isRegistered<Probe<7>>());
    }

    // With a single page left pop returns false and keeps it, so the user is not left in front of
    // an empty stack.
    void lastPageIsNotPopped()
    {
        QVERIFY(!Navigator::instance().pop());
        QCOMPARE(Navigator::instance().depth(), 1);
    }

    // A dialog gets a route id of its own, and while it is open new registrations belong to that
    // id. Closing it by the id removes them, just as popping a page removes the page's
    // controllers.
    void dialogsOwnControllers()
    {
        auto &nav = Navigator::instance();
        auto &reg = Registry::instance();
        const int dialog = nav.openDialogRoute("confirm");
        reg.put(std::make_unique<Probe<8>>("dlg"));
        QCOMPARE(reg.ownerOf<Probe<8>>(), dialog);
        QCOMPARE(nav.currentRoute(), QStringLiteral("/splashScreen")); // the page below stays current for screens
        nav.closeDialogRoute(dialog);
        QVERIFY(!reg.isRegistered<Probe<8>>());
    }

    // The change from the narrow to the wide shell lies exactly at 600, which already counts as
    // wide. The rows 1023 and 1024 show that there is no further change at 1024.
    void rootPageByWidth_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("route");
        QTest::newRow("599") << 599.0 << "/rootScreen";
        QTest::newRow("600") << 600.0 << "/rootWebScreen";
        QTest::newRow("1023") << 1023.0 << "/rootWebScreen";
        QTest::newRow("1024") << 1024.0 << "/rootWebScreen";
    }
    void rootPageByWidth()
    {
        QFETCH(double, width);
        QFETCH(QString, route);
        auto &nav = Navigator::instance();
        nav.pushNamed("/orderDetails");
        PageRoutes::navigateToRootPage(width);
        // The whole stack is replaced: neither the start page nor the page pushed above survives.
        QCOMPARE(nav.stackNames(), QStringList{route});
        // Called again it builds a fresh shell.
        const int before = nav.currentRouteId();
        PageRoutes::navigateToRootPage(width);
        // The route name is the same, so the id is what tells the new page from the old one. Ids
        // stand for one opening of a page, not for a name.
        QVERIFY(nav.currentRouteId() != before);
        QVERIFY(!nav.pop());
    }
};

// Covers helpers that need no window and no navigation: readers, caches, number and money texts,
// masking, the clock and fixed texts.
class HelpersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The opt readers return nothing for an absent or null member and throw when a value of
    // another kind is present; reqString throws on an absent member as well. An integer may be
    // read as a double (12 gives 12.0), but 12.0 may not be read as an integer.
    void strictReaders()
    {
        const Json j = Json::parse(R"({"status":"true","n":12,"f":12.0,"s":"x","nul":null})");
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, json::optBool(j, "status"));
        QCOMPARE(json::optInt(j, "n").value(), 12);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, json::optInt(j, "f")); // 12.0 is not an integer lexeme
        QCOMPARE(json::optDouble(j, "n").value(), 12.0);
        QVERIFY(!json::optBool(j, "missing").has_value());
        QVERIFY(!json::optString(j, "nul").has_value());
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, json::reqString(j, "missing"));
        // A container that is not an object is a type error, not an object without the key.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, json::optString(Json::array(), "s"));
    }

    // These readers fall back to a default where the strict ones throw. The defaults passed are
    // -1, -1.0 and false, so -1 in a row means that no number could be read.
    void lenientReaders_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("asInt");
        QTest::addColumn<double>("asDouble");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<QString>("asText");
        QTest::newRow("integer") << "12" << qint64(12) << 12.0 << true << "12";
        // Reading a fraction as an integer cuts it off and does not round: 12.75 gives 12.
        QTest::newRow("fraction") << "12.75" << qint64(12) << 12.75 << true << "12.75";
        // Blanks around a number are ignored when it is read as a number but kept when it is read
        // as text.
        QTest::newRow("numeric text") << R"(" 7.5 ")" << qint64(7) << 7.5 << false << " 7.5 ";
        QTest::newRow("word") << R"("abc")" << qint64(-1) << -1.0 << false << "abc";
        QTest::newRow("true text") << R"("true")" << qint64(-1) << -1.0 << true << "true";
        // A container has no text form here: it reads as an empty string, not as its JSON.
        QTest::newRow("object") << R"({"a":1})" << qint64(-1) << -1.0 << false << "";
        QTest::newRow("null") << "null" << qint64(-1) << -1.0 << false << "";
    }
    void lenientReaders()
    {
        QFETCH(QString, value);
        // The row's value goes into the document as it stands, so each row spells its own JSON,
        // quotes included.
        const Json j = Json::parse(QStringLiteral(R"({"v":%1})").arg(value).toStdString());
        QTEST(json::lenient::toInt(j, "v", -1), "asInt");
        QTEST(json::lenient::toDouble(j, "v", -1.0), "asDouble");
        QTEST(json::lenient::toBool(j, "v", false), "asBool");
        QTEST(json::lenient::toString(j, "v"), "asText");
    }

    // The cache gives QString::fromUtf8 of the bytes (from another buffer each time); a short text asked
    // again shares the first one's data, a text past the table's length is made anew.
    void textCacheGivesTheTextOfTheBytes_data()
    {
        // The rows cover both sides of the length limit: 48 bytes are still kept and shared, 49
        // are converted anew on every call. Malformed UTF-8 must give the same characters as
        // QString::fromUtf8, whether or not the text is kept.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("shared"); // 1 shared, 0 made anew, -1 either
        QTest::newRow("word") << QByteArray("ACTIVE") << 1;
        QTest::newRow("eight bytes") << QByteArray("2024-01-") << 1;
        QTest::newRow("nine bytes") << QByteArray("2024-01-1") << 1;
        QTest::newRow("timestamp") << QByteArray("2024-01-15T10:23:45.123Z") << 1;
        QTest::newRow("48 bytes") << QByteArray("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKL") << 1;
        QTest::newRow("49 bytes") << QByteArray("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLM") << 0;
        QTest::newRow("multi-byte") << QStringLiteral("चावल 5 किलो").toUtf8() << 1;
        QTest::newRow("invalid UTF-8") << QByteArray("ab\xff\xc3(z") << 1;
        QTest::newRow("cut sequence at the end") << QByteArray("abc\xe0\xa4") << 1;
        QTest::newRow("long invalid UTF-8") << QByteArray(60, '\xfe') << 0;
        // Marked -1 because sharing says nothing useful about an empty text; the null check in the
        // test matters more for this row.
        QTest::newRow("empty") << QByteArray("") << -1;
    }
    void textCacheGivesTheTextOfTheBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, shared);
        const QString expected = QString::fromUtf8(bytes.constData(), bytes.size());
        TextCache cache;
        // Two separate deep copies, so the second lookup can succeed only by comparing bytes and
        // not by recognising the pointer.
        const QByteArray one(bytes.constData(), bytes.size()), other(bytes.constData(), bytes.size());
        const QString first = cache.text(one.constData(), one.size());
        const QString second = cache.text(other.constData(), other.size());
        QCOMPARE(first, expected);
        QCOMPARE(second, expected);
        // QString treats null and empty as equal, so QCOMPARE on the texts would miss a null
        // returned where an empty string is expected.
        QCOMPARE(second.isNull(), expected.isNull());
        if (shared >= 0)
            QCOMPARE(second.isSharedWith(first), shared == 1);
    }

    // Texts of one slot replace each other there and each is still given back as its own; bytes that differ
    // only in their last or middle byte, or are one byte shorter, are other texts.
    void textCacheSlotsHoldTheirOwnBytes()
    {
        TextCache cache;
        const auto text = [&](const QByteArray &b) { return cache.text(b.constData(), b.size()); };
        QHash<std::size_t, QByteArray> bySlot;
        QByteArray a, b;
        // Looks for two different texts that fall into one slot by trying unit-0, unit-1 and so on
        // until a slot is already taken. The search needs no knowledge of the hash, so it keeps
        // working if slotOf changes.
        for (int i = 0; a.isEmpty(); ++i) {
            const QByteArray t = "unit-" + QByteArray::number(i);
            const std::size_t slot = TextCache::slotOf(t.constData(), t.size());
            if (bySlot.contains(slot)) {
                a = bySlot.value(slot);
                b = t;
            }
            bySlot.insert(slot, t);
        }
        const QString firstA = text(a);
        QCOMPARE(text(b), QString::fromLatin1(b));
        const QString againA = text(a);
        QCOMPARE(againA, QString::fromLatin1(a));
        // Asking for b replaced a in the slot, so a was converted again. firstA is still alive,
        // which rules out that the new text merely reused its memory.
        QVERIFY(!againA.isSharedWith(firstA));
        QVERIFY(text(a).isSharedWith(againA));

        // The lengths lie on and next to 4, 8 and 16 and reach the 48-byte limit, where a
        // comparison or hash working in blocks could skip bytes. For length 5 the three texts are
        // "abcde", "abcd#" and "ab#de".
        for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 47, 48}) {
            QByteArray x(n, 'a');
            for (int i = 0; i < n; ++i)
                x[i] = char('a' + i % 26);
            QByteArray last = x, middle = x;
            last[n - 1] = '#';
            middle[n / 2] = '#';
            // The first three texts are asked again after their near-twins have been through the
            // cache, so a slot answering with a neighbour's text would be noticed.
            for (const QByteArray &t : {x, last, middle, x.chopped(1), x, last, middle})
                QCOMPARE(text(t), QString::fromLatin1(t));
        }
        // A null pointer with length 0 is valid input and gives a null string, as
        // QString::fromUtf8 does.
        QVERIFY(cache.text(nullptr, 0).isNull());
    }

    // While a key index of an object lives, every member is found as a walk of its keys finds it, also keys
    // that share their length and first and last eight letters, keys shorter than eight letters, the empty
    // key, a null member, and absent keys beside such neighbours; an object of over 96 keys is walked.
    void keyIndexFindsWhatTheWalkFinds_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("absent");
        QStringList many;
        // Ninety keys stay below the limit of 96; the ten added afterwards push the second list
        // above it.
        for (int i = 0; i < 90; ++i)
            many << QStringLiteral("field%1").arg(i);
        QStringList tooMany = many;
        for (int i = 90; i < 100; ++i)
            tooMany << QStringLiteral("field%1").arg(i);
        // The 17-letter keys differ in their ninth letter alone, so length, head and tail cannot
        // decide between them. The absent key with W in that place would be taken for one of them
        // if the full key were not compared.
        QTest::newRow("same length, head and tail")
            << QStringList{"aaaaaaaaXbbbbbbbb", "aaaaaaaaYbbbbbbbb", "aaaaaaaaZbbbbbbbb", "warrantyType", "warrantyPeriodMonths", "x", "nul"}
            << QStringList{"aaaaaaaaWbbbbbbbb", "warrantyTypes", "warranty", "aaaaaaaabbbbbbbb"};
        QTest::newRow("short keys")
            << QStringList{"", "a", "ab", "abc", "abcdefg", "abcdefgh", "ba"}
            << QStringList{"b", "abcd", "abcdefgi", "bcdefgh"};
        QTest::newRow("a product's keys")
            << QStringList{"id", "name", "price", "mrp", "unit", "unitId", "unitName", "productCategoryId", "wantToManageStock",
                           "currentStockCount", "taxRate", "additionalPrice", "tags", "unitDetail", "variants"}
            << QStringList{"barcode", "hsnCode", "isFavorite", "unitDetails", "variant", "ID"};
        // "field09" is absent although field0 and field9 exist, and "field" is the beginning of
        // every key present.
        QTest::newRow("90 keys") << many << QStringList{"field90", "field", "field09"};
        QTest::newRow("100 keys (walked)") << tooMany << QStringList{"field100", "field"};
    }
    void keyIndexFindsWhatTheWalkFinds()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, absent);
        Json object = Json::object();
        // Each member holds its own position as its value, so a lookup that lands on the wrong
        // member returns a visibly wrong number. The key "nul" gets a JSON null instead.
        for (int i = 0; i < keys.size(); ++i)
            object[keys[i].toStdString()] = keys[i] == QLatin1String("nul") ? Json(nullptr) : Json(i);
        // lookUp is static and is given just the object, so it depends on this variable being
        // alive. It looks unused but must stay in scope for the whole loop.
        const json::KeyIndex index(object);
        for (const QString &k : keys + absent) {
            const std::string key = k.toStdString();
            const auto walked = object.find(key);
            const Json *v = nullptr;
            // Found through the index (an object of over 96 keys has none and is walked).
            const bool indexed = json::KeyIndex::lookUp(object, key.c_str(), v);
            // An index exists for objects of 6 to 96 keys. Outside that range lookUp returns
            // false, meaning that it cannot answer, not that the key is absent.
            QCOMPARE(indexed, keys.size() >= 6 && keys.size() <= 96);
            // When the index answers, a null pointer means the key is absent, and a found key
            // gives the address of the member inside the object itself, not of a copy.
            if (indexed)
                QVERIFY2(v == (walked == object.end() ? nullptr : &*walked), key.c_str());
            // The ordinary reader must agree with the walk with or without an index; an absent key
            // and a null member both give no value.
            QCOMPARE(json::optInt(object, key.c_str()),
                     walked == object.end() || walked->is_null() ? std::nullopt : std::optional<qint64>(walked->get<qint64>()));
        }
    }

    // A number that may come as text: the one reader the create look-up and the catalogue records share.
    void numbersAsText_data()
    {
        // The whole text must be one finite number, apart from blanks around it. "12abc" is
        // therefore refused and not read as 12, and "1e999" is refused because it overflows a
        // double. For refused rows the number column is a filler that is not compared.
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("number");
        QTest::newRow("integer") << "12" << true << 12.0;
        QTest::newRow("fraction") << "-12.75" << true << -12.75;
        QTest::newRow("plain text") << R"("12.50")" << true << 12.5;
        QTest::newRow("text with blanks") << R"(" 7.5 ")" << true << 7.5;
        QTest::newRow("signed text") << R"("-3")" << true << -3.0;
        QTest::newRow("exponent text") << R"("1e3")" << true << 1000.0;
        QTest::newRow("two points") << R"("12.3.4")" << false << 0.0;
        QTest::newRow("leading point only") << R"(".")" << false << 0.0;
        QTest::newRow("word") << R"("12abc")" << false << 0.0;
        QTest::newRow("empty text") << R"("")" << false << 0.0;
        QTest::newRow("infinite text") << R"("inf")" << false << 0.0;
        QTest::newRow("too large text") << R"("1e999")" << false << 0.0;
        QTest::newRow("boolean") << "true" << false << 0.0;
        QTest::newRow("object") << R"({"a":1})" << false << 0.0;
        QTest::newRow("null") << "null" << false << 0.0;
    }
    void numbersAsText()
    {
        QFETCH(QString, value);
        QFETCH(bool, read);
        QFETCH(double, number);
        const Json j = Json::parse(QStringLiteral(R"({"v":%1})").arg(value).toStdString());
        const std::optional<double> got = json::numberOf(&j["v"]);
        QCOMPARE(got.has_value(), read);
        if (read)
            QCOMPARE(*got, number);
        // A null pointer, as for an absent member, gives no value, so a caller can pass a lookup's
        // result straight on.
        QVERIFY(!json::numberOf(nullptr));
        // Compares the two optionals and not just their values, so parseNumber must also refuse
        // exactly the texts that numberOf refuses.
        if (j["v"].is_string())
            QCOMPARE(json::parseNumber(json::qs(j["v"].get<std::string>())), got);
    }

    // Reading and writing back must give identical bytes: the keys stay in the order z, a, m and
    // 12.0 does not shrink to 12. Malformed input is reported by a discarded value, not by an
    // exception.
    void keepsLexemesAndOrder()
    {
        const QByteArray text = R"({"z":1,"a":12.0,"m":[1,2.5]})";
        QCOMPARE(json::dump(json::parse(text)), text);
        QVERIFY(json::parse(QByteArray("{bad")).is_discarded());
    }

    // The client's reader gives what nlohmann's parser gives: the same value kinds, the same refusals.
    void readerMatchesNlohmann_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The table holds no expected results, because nlohmann's parser supplies them at run
        // time; a new case needs only its text. 18446744073709551615 is the largest unsigned
        // 64-bit integer, so the number after it no longer fits an integer kind. These are C
        // strings and end at their first NUL, so texts containing one are added separately below.
        const char *texts[] = {
            // kinds of numbers
            "0", "-0", "12", "-12", "12.0", "1.5e3", "1E-2", "-1.25e+2", "18446744073709551615",
            "18446744073709551616", "-9223372036854775808", "-9223372036854775809", "1e-400", "0.1",
            "123456789012345678901234567890", "5e-324", "1.7976931348623157e308",
            // numbers refused
            "01", "-", "1.", ".5", "+1", "1e", "1e+", "--1", "0x10", "1e400", "-1e400", "NaN", "Infinity",
            // strings and their escapes
            "\"\"", "\"plain\"", "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\u0041\\u00e9\\u20ac\"", "\"\\ud83d\\ude00\"",
            "\"\\u0000x\"", "\"₹1,23,456.50\"", "\"\xF0\x9F\x98\x80\"",
            // strings refused: lone surrogates, bad escapes, raw control bytes, broken UTF-8
            "\"\\ud83d\"", "\"\\ude00\"", "\"\\ud83dx\"", "\"\\ud83d\\u0041\"", "\"\\x\"", "\"\\u12\"", "\"\\u12g4\"",
            "\"a\tb\"", "\"a\nb\"", "\"abc", "\"\xC0\xAF\"", "\"\xC3\"", "\"\xE0\x80\xAF\"", "\"\xED\xA0\x80\"",
            "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"", "\"\x80\"", "\"\xEF\xBF\"",
            // containers
            "[]", "{}", "[1,[2,[3,{}]],{\"a\":[]}]", "{\"a\":1,\"b\":{\"c\":[true,false,null]}}", " \t\n\r[ 1 , 2 ]\n ",
            "{\"k\":1,\"k\":2,\"j\":3}", "{\"k\":{\"x\":1},\"j\":0,\"k\":[5]}",
            // containers refused
            "[", "]", "[1,]", "[,1]", "{\"a\"}", "{\"a\":}", "{\"a\":1,}", "{a:1}", "{\"a\" 1}", "[1 2]", "{'a':1}",
            "[1]]", "{}{}", "[1]x", "/" "* c *" "/ 1", "1 /" "/ c",
            // literals, emptiness, the byte-order mark
            "true", "false", "null", "nul", "tru", "nullx", "", "   ", "\xEF\xBB\xBF{\"a\":1}", "\xEF\xBB{}",
            "\xEF\xBB\xBF", "{}\xEF\xBB\xBF",
        };
        for (const char *t : texts) {
            const QByteArray bytes(t);
            // Percent-encoding keeps row names printable for control bytes and broken UTF-8, while
            // the usual JSON punctuation stays readable.
            QTest::addRow("%s", bytes.isEmpty() ? "(empty)" : bytes.toPercentEncoding(" []{}\":,.+-").constData()) << bytes;
        }
        // The length is passed explicitly, since QByteArray would otherwise stop at the NUL. The
        // seven bytes are the brackets, 1, the comma, the NUL, a blank and 2.
        QTest::newRow("NUL inside") << QByteArray("[1,\0 2]", 7);
        QTest::newRow("NUL after") << QByteArray("[1]\0", 4);
        QTest::newRow("NUL then more") << QByteArray("[1] \0x", 6);
        // Deeper than the reader nests itself: nlohmann's parser takes over.
        QTest::newRow("deep") << (QByteArray(600, '[') + QByteArray(600, ']'));
        // Six hundred brackets that are never closed: the refusal must come through as well when
        // the nesting is too deep for the reader itself.
        QTest::newRow("deep open") << QByteArray(600, '[');
    }
    void readerMatchesNlohmann()
    {
        QFETCH(QByteArray, text);
        // The last argument turns exceptions off, so a refused text gives a discarded value that
        // can be compared like any other result.
        const Json want = Json::parse(text.constBegin(), text.constEnd(), nullptr, false);
        const Json got = json::parse(text);
        QCOMPARE(got.is_discarded(), want.is_discarded());
        // The check that makes nothing refuses the same texts.
        QCOMPARE(json::accepts(text.constBegin(), text.constEnd()), !want.is_discarded());
        if (want.is_discarded())
            return;
        QCOMPARE(json::dump(got), json::dump(want));
        // Kinds matter beyond their text: 12 unsigned, -12 signed, 12.0 a fraction.
        std::function<bool(const Json &, const Json &)> sameKinds = [&](const Json &a, const Json &b) {
            // Type and size are compared first. Equal sizes let the loops below step through both
            // containers while testing the end of just one.
            if (a.type() != b.type() || a.size() != b.size())
                return false;
            if (a.is_object()) {
                // Walks both objects in step, so members in a different order count as a
                // difference too.
                for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
                    if (i.key() != j.key() || !sameKinds(*i, *j))
                        return false;
            } else if (a.is_array()) {
                for (std::size_t i = 0; i < a.size(); ++i)
                    if (!sameKinds(a[i], b[i]))
                        return false;
            }
            // Equality alone would not do, because nlohmann's comparison treats 12 and 12.0 as
            // equal; the type check at the top tells them apart.
            return a == b;
        };
        QVERIFY(sameKinds(got, want));
    }

    void moneyText_data()
    {
        using G = moneytext::Grouping;
        // The grouping travels as an int and is cast back in the test, which spares the enum a
        // meta-type registration.
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("grouping");
        QTest::addColumn<QString>("rupees");
        QTest::addColumn<QString>("number");
        QTest::newRow("plain") << 1234.5 << 2 << int(G::None) << QStringLiteral("₹1234.50") << QStringLiteral("1234.50");
        QTest::newRow("sign before the rupee") << -409.0 << 2 << int(G::None) << QStringLiteral("-₹409.00") << QStringLiteral("-409.00");
        // Rounding comes before the sign is chosen: -0.004 becomes 0.00 and must not be shown as a
        // negative zero.
        QTest::newRow("negative rounding to zero") << -0.004 << 2 << int(G::None) << QStringLiteral("₹0.00") << QStringLiteral("0.00");
        QTest::newRow("not a number") << std::nan("") << 2 << int(G::None) << QStringLiteral("₹0.00") << QStringLiteral("0.00");
        // Indian grouping splits off the last three digits and then goes on in pairs, so 1234567
        // becomes 12,34,567, where the western row gives 1,234,567.
        QTest::newRow("indian lakh") << 1234567.5 << 2 << int(G::Indian) << QStringLiteral("₹12,34,567.50") << QStringLiteral("12,34,567.50");
        QTest::newRow("indian negative whole") << -123456.0 << 0 << int(G::Indian) << QStringLiteral("-₹1,23,456") << QStringLiteral("-1,23,456");
        QTest::newRow("indian three digits") << 999.0 << 0 << int(G::Indian) << QStringLiteral("₹999") << QStringLiteral("999");
        QTest::newRow("western") << 1234567.5 << 2 << int(G::Western) << QStringLiteral("₹1,234,567.50") << QStringLiteral("1,234,567.50");
    }
    void moneyText()
    {
        QFETCH(double, amount);
        QFETCH(int, decimals);
        QFETCH(int, grouping);
        // Both functions get the same input and must agree on digits, grouping and sign; the rupee
        // sign between minus and digits is the one difference.
        QTEST(moneytext::rupees(amount, decimals, moneytext::Grouping(grouping)), "rupees");
        QTEST(moneytext::number(amount, decimals, moneytext::Grouping(grouping)), "number");
    }

    void masking_data()
    {
        // The outputs are compared as whole texts, so masking must keep the order of keys and
        // everything around a hidden value unchanged.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nested json") << R"({"mobile":"98","otp":"1234","data":{"token":"abc","refreshToken":"r"}})"
                                     << R"({"mobile":"98","otp":"***","data":{"token":"***","refreshToken":"***"}})";
        // A bare search for "pin" would also hide pincode and shipping. adminPin is masked and the
        // other two must stay readable.
        QTest::newRow("pins not pincodes") << R"({"adminPin":"1111","pincode":"110001","shipping":"x"})"
                                           << R"({"adminPin":"***","pincode":"110001","shipping":"x"})";
        QTest::newRow("password in array") << R"([{"password":"p"},{"name":"n"}])"
                                           << R"([{"password":"***"},{"name":"n"}])";
        // Names containing otp or pin are not masked across the board: otpCode and deliveryOtp
        // hold codes, while otpSentAt, otpVerified, requireOtp and enableAdminPin hold a time or
        // flags and stay visible in the log.
        QTest::newRow("bank details and codes of every name")
            << "{\"accountNo\":\"50100012345678\",\"ifsc\":\"HDFC0000123\",\"bankName\":\"HDFC\",\"otpCode\":\"4321\","
               "\"deliveryOtp\":\"9\",\"otpSentAt\":\"2026-01-01\",\"otpVerified\":true,\"requireOtp\":true,"
               "\"enableAdminPin\":true,\"pan\":\"ABCDE1234F\"}"
            << "{\"accountNo\":\"***\",\"ifsc\":\"***\",\"bankName\":\"HDFC\",\"otpCode\":\"***\","
               "\"deliveryOtp\":\"***\",\"otpSentAt\":\"2026-01-01\",\"otpVerified\":true,\"requireOtp\":true,"
               "\"enableAdminPin\":true,\"pan\":\"ABCDE1234F\"}";
        // Only the values of the secret parameters change; the path, the other parameters and the
        // fragment after # remain.
        QTest::newRow("query string") << "http://h/api/x?storeId=5&token=abc&otp=9#f"
                                      << "http://h/api/x?storeId=5&token=***&otp=***#f";
        QTest::newRow("form body") << "mobile=1&password=secret" << "mobile=1&password=***";
        QTest::newRow("plain text") << "hello world" << "hello world";
    }
    void masking()
    {
        QFETCH(QString, input);
        QTEST(mask::secretsInText(input), "expected");
    }

    // For Authorization the scheme word stays and the token after it is hidden, so a log still
    // shows which scheme was used. The auth header has no scheme word and is hidden entirely.
    void maskingHeaders()
    {
        const QMap<QString, QString> headers{
            {"Authorization", "Bearer eyJabc"}, {"x-device-id", "id1"}, {"auth", "tok"}};
        const auto masked = mask::secrets(headers);
        QCOMPARE(masked["Authorization"], QStringLiteral("Bearer ***"));
        QCOMPARE(masked["auth"], QStringLiteral("***"));
        QCOMPARE(masked["x-device-id"], QStringLiteral("id1"));
    }

    // A toast with no window to show it is skipped with one console line; once a window listens it is shown.
    void toastWithoutAScreenIsOnlyLogged()
    {
        // Static because qInstallMessageHandler takes a plain function pointer, so the lambdas
        // cannot capture anything. A static list outlives the function, hence the clear before
        // each use.
        static QStringList printed;
        printed.clear();
        QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            printed << m;
        });
        ToastBus::show(QStringLiteral("Saved"));
        // Restored before the comparison, since a failing QCOMPARE returns at once and would leave
        // the handler installed for later tests.
        qInstallMessageHandler(before);
        QCOMPARE(printed, QStringList{QStringLiteral("Toast not shown, no screen: Saved")});
        // The spy's connection to the signal counts as a listening window, so the same call now
        // emits the toast and prints nothing.
        QSignalSpy shown(&ToastBus::instance(), &ToastBus::toastRequested);
        printed.clear();
        before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { printed << m; });
        ToastBus::show(QStringLiteral("Saved"));
        qInstallMessageHandler(before);
        QCOMPARE(shown.size(), 1);
        QVERIFY(printed.isEmpty());
    }

    // Time moves only through advance, so timers and sleeping coroutines can be tested to the
    // millisecond without waiting.
    void fakeClockDrivesTimersAndSleeps()
    {
        FakeClock clock;
        Clock::install(&clock);
        int ticks = 0;
        std::unique_ptr<Timer> periodic(Clock::get().createTimer());
        QObject::connect(periodic.get(), &Timer::timeout, [&] { ++ticks; });
        periodic->start(30);
        bool woke = false;
        // The captured references live in the lambda object and not in the coroutine, so sleeper
        // must stay alive for as long as its task is suspended.
        auto sleeper = [&]() -> QCoro::Task<> {
            co_await Clock::sleep(100);
            woke = true;
        };
        // A QCoro task starts running when it is called and goes on to its first co_await, so the
        // sleep of 100 ms is counted from time 0.
        auto task = sleeper();
        // The timer fires at 30, 60 and 90, which makes three ticks, while the sleep is still one
        // millisecond short.
        clock.advance(99);
        QVERIFY(!woke);
        QCOMPARE(ticks, 3);
        clock.advance(1);
        QVERIFY(woke);
        QCOMPARE(clock.monotonicMs(), 100);
        // The fake clock starts from a fixed wall time and moves it together with the monotonic
        // time, so both have advanced by the same 100 ms.
        QCOMPARE(clock.now(), QDateTime(QDate(2026, 1, 1), QTime(10, 0)).addMSecs(100));
        periodic->stop();
        // Long enough for 33 more periods, so an unchanged count proves that the stopped timer no
        // longer fires.
        clock.advance(1000);
        QCOMPARE(ticks, 3);
        // The installed clock is a local variable, so the global pointer has to let go of it
        // before this function returns.
        Clock::install(nullptr);
    }

    void configTexts()
    {
        // Mind the argument order: the second argument is the maximum discount and the third the
        // minimum bill, while the text prints the minimum bill first.
        QCOMPARE(TavoConfig::generateDiscountOffer("10%", "50", "200", "30"),
                 QStringLiteral("(1). Get 10% Discount on next visit\n(2).Minimum Bill Amount Rs. 200\n"
                                "(3).Maximum discount Rs. 50\n(4).Next visit should be in 30 days\n"
                                "(5).Offer subject to scheme available, please check with us before availing "
                                "discount"));
        QCOMPARE(TavoConfig::getCatalogText(""), QStringLiteral("\nCheck out my product catalog created on *Kiravo*\n"));
        TavoConfig &c = TavoConfig::instance();
        // normaltext keeps the size it works out on its first call, so without this reset the
        // result would depend on whichever test asked first.
        c.resetForTesting();
        QCOMPARE(c.normaltext(750), 6.0);
        QCOMPARE(c.normaltext(1500), 6.0); // fixed at first use
        QCOMPARE(TavoConfig::selectionColor().name(), QStringLiteral("#ec7138"));
        // name() leaves out the alpha part, so it is checked separately, rounded to whole percent
        // because the colour stores it with limited precision.
        QCOMPARE(qRound(TavoConfig::selectionColor().alphaF() * 100), 30);
    }
};

// What a screen hands over: a script calls the probe with a record, as a QML screen calls a controller.
class RecordProbe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double price READ price CONSTANT)
public:
    // A C++ real property: although the value is whole, a script receives and passes on a double.
    // Scripts below use it as a price and, divided by 4, as an id of 5.
    double price() const { return 20; }
    // The two methods differ in their parameter type on purpose, because the script engine
    // converts an object differently for a map parameter than for a variant one.
    Q_INVOKABLE void takeMap(const QVariantMap &record) { map = record; }
    Q_INVOKABLE void takeValue(const QVariant &record) { value = record; }
    QVariantMap map;
    QVariant value;
};

// Records as QML gives them to C++ (numbers from text fields, arithmetic, JSON, C++ real properties)
// reach the strict readers whole: `json::fromQml` at the hand-over.
class ScreenRecordsTest : public QObject
{
    Q_OBJECT
    QJSEngine engine;
    RecordProbe probe;

    // The record the script builds, as a map parameter and as a variant parameter.
    QPair<QVariantMap, QVariant> handOver(const QString &script)
    {
        engine.globalObject().setProperty(QStringLiteral("probe"), engine.newQObject(&probe));
        // The probe is a member of this class and has no parent, so without this call the engine
        // would regard it as its own and could delete it during garbage collection.
        QJSEngine::setObjectOwnership(&probe, QJSEngine::CppOwnership);
        // The record expression is evaluated once into r and then handed over twice, so both
        // results describe the same object.
        const QJSValue r = engine.evaluate(QStringLiteral("(function() { const r = %1; probe.takeMap(r); probe.takeValue(r); })()")
                                               .arg(script));
        if (r.isError())
            qWarning() << r.toString();
        return {probe.map, probe.value};
    }

private Q_SLOTS:
    void readersTakeScreenRecords_data()
    {
        // Each script makes its whole numbers in another way: from typed text, from JSON.parse, by
        // division or from a C++ property. The strict readers must get an integer id in every
        // case.
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("script");
        QTest::addColumn<qint64>("id");
        QTest::newRow("add-on, id typed") << "addOn" << R"({ id: Number("5"), name: "Cheese", price: probe.price, selectedQuantity: 2 })" << qint64(5);
        QTest::newRow("add-on, id from JSON") << "addOn" << R"(JSON.parse('{"id": 6, "name": "Mayo", "price": 10, "taxRate": 5}'))" << qint64(6);
        QTest::newRow("price category edited") << "priceCategory" << R"({ id: parseFloat("3"), name: "Wholesale", status: "ACTIVE" })" << qint64(3);
        // Also checks nested records: 8 / 2 gives the product id 4, and 40 / 2 gives the variant
        // id 20 that the test looks for.
        QTest::newRow("product of a card") << "product" << R"({ id: 8 / 2, name: "Basmati Rice", price: probe.price, productCategoryId: Math.round(3.2), variants: [{ id: 40 / 2, name: "1 kg", price: 110 }] })" << qint64(4);
        QTest::newRow("table of the board") << "table" << R"({ id: probe.price / 4, tableNo: Number("7"), tableName: "T7", tableType: "NORMAL", tableStatus: "AVAILABLE" })" << qint64(5);
        QTest::newRow("plain integers stay") << "priceCategory" << R"({ id: 9, name: "Retail" })" << qint64(9);
    }
    void readersTakeScreenRecords()
    {
        QFETCH(QString, reader);
        QFETCH(QString, script);
        QFETCH(qint64, id);
        const auto [map, value] = handOver(script);
        QVERIFY(!map.isEmpty());
        // Returns -1 when no id was read and -2 when the product's nested variant is wrong. No row
        // expects either value, so the comparison below fails and shows which case it was.
        auto idOf = [&](const Json &j) -> qint64 {
            if (reader == QLatin1String("addOn"))
                return AddOn::fromJson(j).id.value_or(-1);
            if (reader == QLatin1String("priceCategory"))
                return PriceCategory::fromJson(j).id.value_or(-1);
            if (reader == QLatin1String("product")) {
                const Product p = Product::fromJson(j);
                if (p.variantsValue().size() != 1 || p.variantsValue().first().id.value_or(0) != 20)
                    return -2;
                return p.id.value_or(-1);
            }
            return BulkTables::fromJson(j).id.value_or(-1);
        };
        // The same checks run for both parameter types. The variant need not hold a QVariantMap,
        // so its type name is printed if the conversion does not give an object.
        for (const QVariant &record : {QVariant(map), value}) {
            const Json j = json::fromQml(record);
            QVERIFY2(j.is_object(), record.typeName());
            qint64 read = -1;
            // The strict readers report a wrong kind by throwing; catching it here puts the
            // reader's own message into the failure.
            try {
                read = idOf(j);
            } catch (const std::exception &e) {
                QFAIL(e.what());
            }
            QCOMPARE(read, id);
        }
        // A table record carries its name under tableName, the other records under name. Either
        // way a text must stay a text through the conversion.
        QVERIFY(json::fromQml(map)[reader == QLatin1String("table") ? "tableName" : "name"].is_string());
    }

    // The fault the helper mends: a whole number from a script arrives as a double, which the plain bridge
    // keeps and the strict reader refuses.
    void scriptNumbersArriveAsDoubles()
    {
        const auto [map, value] = handOver(R"({ id: Number("5"), name: "Cheese", price: 10 })");
        QCOMPARE(map.value("id").typeId(), int(QMetaType::Double));
        // fromVariant keeps the id as 5.0, and a strict integer read refuses a fraction kind even
        // when its value is whole.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, PriceCategory::fromJson(json::fromVariant(map)));
        QVERIFY(!AddOn::fromJson(json::fromVariant(map)).id); // the add-on reader gives up: an empty record
        QCOMPARE(PriceCategory::fromJson(json::fromQml(map)).id.value_or(0), 5);
        const AddOn read = AddOn::fromJson(json::fromQml(map));
        QCOMPARE(read.id.value_or(0), 5);
        QCOMPARE(read.name.value_or(QString()), QStringLiteral("Cheese"));
    }

    // Fractions, huge numbers, texts and nesting pass unchanged; whole numbers become integers at any depth.
    void wholeNumbersOnly()
    {
        // One member per kind of value. 1e300 is whole too, but far beyond 64 bits, so it must
        // stay a fraction kind; 3.0 becomes an integer.
        QVariantMap m{{"a", 2.5}, {"b", 3.0}, {"c", 1e300}, {"d", QStringLiteral("7")}, {"e", QVariantList{1.0, 0.5}},
                      {"f", QVariantMap{{"g", -4.0}}}, {"h", QVariant()}, {"i", true}};
        const Json j = json::fromQml(m);
        QVERIFY(j["a"].is_number_float());
        QVERIFY(j["b"].is_number_integer());
        QVERIFY(j["c"].is_number_float());
        // The text "7" looks like a number but is not converted; the rule concerns doubles and
        // leaves strings alone.
        QVERIFY(j["d"].is_string());
        // The conversion is decided element by element, so one list can end up holding an integer
        // next to a fraction.
        QVERIFY(j["e"][0].is_number_integer());
        QVERIFY(j["e"][1].is_number_float());
        QCOMPARE(j["f"]["g"].get<qint64>(), -4);
        // An invalid QVariant becomes a JSON null, and the member is kept rather than dropped.
        QVERIFY(j["h"].is_null());
        QVERIFY(j["i"].is_boolean());
    }

    // The add-on edit dialog reads the record it was opened with.
    void addOnEditReadsItsRecord()
    {
        const auto [map, value] = handOver(R"({ id: Number("5"), name: "Cheese", price: probe.price, taxRate: Number("5"), isIncludeTax: false })");
        AddOnScreenRules rules;
        QString text;
        // A refused record would show up here as an exception, so it is turned into a test failure
        // with its message.
        try {
            text = rules.editPriceText(map);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        QCOMPARE(text, rules.editPriceText(value.toMap()));
        // Checks just that the price of 20 from the probe is in the text, without fixing the
        // wording or number format around it.
        QVERIFY(text.contains(QLatin1String("20")));
    }
};

// A new test class must be added to this list as well. QCoreApplication is enough because no test
// here opens a window. The .moc include after it is needed because classes with Q_OBJECT are
// defined in this .cpp and not in a header.
KIRAVO_TEST_MAIN(QCoreApplication, RegistryTest, NavigatorTest, HelpersTest, ScreenRecordsTest)
#include "tst_core.moc"
