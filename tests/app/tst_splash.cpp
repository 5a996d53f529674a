// The splash decision with fake later services and fake time.

#include "Await.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/SplashController.h"
#include "core/Clock.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "ui/Theme.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "net/SessionManager.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QCoroSignal>

using kiravo::test::await;

namespace {
QCoro::Task<> done() { co_return; }
} // namespace

// Drives SplashController through its decisions without a real database, server or window. The
// fakes write their names into calls, and a test then compares that log, the page stack, the
// toasts and the controller's signals. Most tests await decide() directly; the timing tests call
// start() and move a fake clock. The service table, Navigator, Registry and Preferences are shared
// by the whole process, so init() has to put them back before a test runs.
class SplashTest : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // The log of service calls in order. A step adds its name when it begins, before it can throw
    // or suspend, so an entry proves that the step was started, not that it succeeded.
    QStringList calls;
    // Counts how often the binding of the /phoneScreen route runs. The page name alone cannot tell
    // an opening by route name from a direct one; this count can.
    int phoneBindings = 0;
    // The number the product count reports. It and the flags below are read when a fake runs, so a
    // test may change them after init() has installed the services.
    int productsInDb = 5;
    bool online = true;
    bool storesFail = false;
    bool databaseFails = false;
    bool masterDataFails = false;
    double width = 1280;
    // The success callback given to the no-internet dialog, kept so that a test can play the
    // dialog's successful retry later.
    std::function<void()> noInternetSuccess;

    void installServices()
    {
        SplashServices &s = SplashController::services();
        // Empties the slots that are not filled below as well, such as authenticate,
        // fullPullCompleted, storesFromStoredList and whenServerAnswers. Without this a
        // replacement made by one test would still act in the next.
        s = {};
        // Builds a service that only logs its name. The inner lambda is a coroutine and reads its
        // captures from the closure object, so that object has to live in the service slot while
        // the call runs. The name is held as a bare pointer, which is fine for the string literals
        // passed here.
        auto step = [this](const char *name) {
            return [this, name]() -> QCoro::Task<> {
                calls << name;
                co_return;
            };
        };
        s.openDatabase = [this]() -> QCoro::Task<> {
            calls << "openDatabase";
            // Thrown after the log entry, so a failed opening leaves exactly "openDatabase" in
            // calls. This general error is expected to lead to the phone login.
            if (databaseFails)
                throw std::runtime_error("disk I/O error");
            co_return;
        };
        s.initializeSyncService = step("syncServices");
        s.loadCartSettings = step("cartSettings");
        s.registerCartSettingController = [this] { calls << "cartSettingController"; };
        s.initializeStores = [this]() -> QCoro::Task<> {
            calls << "stores";
            // The exception type differs from the database failure because the expected outcome
            // differs: this one leads to the no-internet dialog with the splash still below it,
            // not to the phone login.
            if (storesFail)
                throw StoreInitializationException("no store could be loaded");
            co_return;
        };
        s.startConnectivityListener = [this](std::function<void()>) { calls << "listener"; };
        s.pushQueue = [this] { calls << "push"; };
        // Writes nothing to calls, so the expected lists do not show when the connection was asked
        // about.
        s.isOffline = [this]() -> QCoro::Task<bool> { co_return !online; };
        s.syncMasterData = [this](const QString &) -> QCoro::Task<> {
            calls << "masterData";
            // A failure here must not end the start: the refreshes after it are skipped, but the
            // product count and a needed first pull still happen.
            if (masterDataFails)
                throw std::runtime_error("timeout");
            co_return;
        };
        s.refreshGst = step("gst");
        s.refreshPriceCategories = step("priceCategories");
        s.refreshAddonCategories = step("addonCategories");
        s.productCount = [this](const QString &) -> QCoro::Task<int> {
            calls << "count";
            co_return productsInDb;
        };
        // Reports success but leaves productsInDb as it is, so a count taken after the pull would
        // give the same number as before.
        s.syncProducts = [this]() -> QCoro::Task<ProductSyncResult> {
            calls << "pull";
            co_return ProductSyncResult{true, 42, {}};
        };
        // Started once the root page is open (the route it was started on).
        s.pullInBackground = [this] { calls << "background " + Navigator::instance().currentRoute(); };
        s.syncAddons = step("addons");
        // Logged as "addonCats" to keep it apart from refreshAddonCategories, which logs
        // "addonCategories". The first belongs to the awaited first pull, the second to the
        // reference data.
        s.syncAddonCategories = step("addonCats");
        // Does not run the callback itself, so the controller stays in its failed state until the
        // test decides that the retry worked.
        s.showNoInternetDialog = [this](std::function<void()> onSuccess) {
            calls << "noInternet";
            noInternetSuccess = std::move(onSuccess);
        };
        s.windowWidth = [this] { return width; };
    }

    // Saves what the store path needs: a token, a selected store and the mark that a store exists.
    // A token without that mark leads to the store sign-up instead.
    void signIn(bool haveStore)
    {
        SessionManager s;
        s.saveToken("tok");
        s.setSelectedStoreId("12");
        if (haveStore)
            s.saveHaveAnyStore();
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so rows do not
    // see each other's pages, calls or settings.
    void init()
    {
        // Each row gets a preferences file of its own. The row "window 500" of storePathToRootPage
        // uses p-storePathToRootPage-window_500.json; a test without rows has an empty tag, as in
        // p-decidesAfterTwoSeconds-.json.
        Preferences::resetShared(dir.filePath(QString("p-%1-%2.json")
                                                  .arg(QTest::currentTestFunction(),
                                                       QString(QTest::currentDataTag()).replace(' ', '_'))));
        Registry::instance().reset();
        Navigator &nav = Navigator::instance();
        nav.reset();
        nav.setRoutes({{"/splashScreen", {}, {}, {}},
                       {"/phoneScreen", {}, [this] { ++phoneBindings; }, {}},
                       {"/storeSignup1", {}, {}, {}},
                       {"/rootScreen", {}, {}, {}},
                       {"/rootWebScreen", {}, {}, {}}});
        // Leaves the splash as the only page. The stack checks depend on it: a page opened on top
        // shows as two names, a page that replaces the splash as one.
        nav.offAllNamed("/splashScreen");
        calls.clear();
        phoneBindings = 0;
        productsInDb = 5;
        online = true;
        storesFail = databaseFails = masterDataFails = false;
        width = 1280;
        installServices();
    }

    void noTokenOpensPhoneLoginOnTop()
    {
        SplashController c;
        await(c.decide());
        QCOMPARE(Navigator::instance().stackNames(), (QStringList{"/splashScreen", "/phoneScreen"}));
        QCOMPARE(phoneBindings, 0); // opened directly, not through its binding
        QVERIFY(calls.isEmpty());   // the store database is not touched
    }

    // Unlike the phone login, the sign-up replaces the splash. The saved user type must reach
    // TavoConfig on this path too, though no store is ever prepared.
    void tokenWithoutStoreOpensSignUp()
    {
        SessionManager().saveToken("tok");
        Preferences::shared().setString("USER_TYPE", "MANAGER");
        SplashController c;
        await(c.decide());
        QCOMPARE(Navigator::instance().stackNames(), QStringList{"/storeSignup1"});
        QCOMPARE(TavoConfig::instance().userType(), QStringLiteral("MANAGER"));
    }

    void lock_data()
    {
        QTest::addColumn<QString>("outcome"); // "ok", "refused", "NotAvailable", "LockedOut"
        QTest::addColumn<bool>("proceeds");
        QTest::newRow("authenticated") << "ok" << true;
        QTest::newRow("refused") << "refused" << false;
        // The lock is on: without a method the app stays shut and says why.
        QTest::newRow("no method on device") << "NotAvailable" << false;
        QTest::newRow("no authentication service") << "none" << false;
        QTest::newRow("other platform error") << "LockedOut" << false;
    }
    void lock()
    {
        QFETCH(QString, outcome);
        QFETCH(bool, proceeds);
        Preferences::shared().setBool("ENABLE_LOCK", true);
        QString askedWith;
        // The outcome picks the behaviour: "ok" and "refused" return true and false, and any other
        // text is thrown as the code of a DeviceAuthError.
        SplashController::services().authenticate = [&](const QString &reason) -> QCoro::Task<bool> {
            askedWith = reason;
            if (outcome == "ok" || outcome == "refused")
                co_return outcome == "ok";
            throw DeviceAuthError(outcome, "platform error");
        };
        // An empty slot stands for a build without an authentication service. It must count as
        // unavailable and keep the app shut, not let the user through.
        if (outcome == "none")
            SplashController::services().authenticate = {};
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        SplashController c;
        await(c.decide());
        QVERIFY(SplashController::screenLockEnabled());
        // Without a service nobody is asked, so askedWith stays empty in that row and cannot be
        // compared.
        if (outcome != "none")
            QCOMPARE(askedWith, SplashController::kLockReason);
        // No token is saved in this test, so a passed lock goes on to the phone login and a failed
        // one leaves the splash alone on the stack.
        QCOMPARE(c.locked(), !proceeds);
        if (proceeds) {
            QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/phoneScreen"));
        } else {
            QCOMPARE(Navigator::instance().stackNames(), QStringList{"/splashScreen"});
            const bool unavailable = outcome == "NotAvailable" || outcome == "none";
            // "NotAvailable" and "none" give two toasts, first the reason and then the limit
            // message. "refused" and "LockedOut" give only the limit message.
            QCOMPARE(toasts.count(), unavailable ? 2 : 1);
            if (unavailable)
                QCOMPARE(toasts.first().first().toString(), SplashController::kLockUnavailable);
            QCOMPARE(toasts.last().first().toString(), QStringLiteral("You have exceeded the limit"));
            // Trying again asks again; a pass opens the app.
            outcome = "ok";
            SplashController::services().authenticate = [&](const QString &) -> QCoro::Task<bool> { co_return true; };
            // Created after the first decision, so the count of 1 belongs to the retry alone.
            QSignalSpy decided(&c, &SplashController::decided);
            // Starts the unlock without handing back anything to await here, so the test waits for
            // the decided signal.
            c.retryUnlock();
            QTRY_COMPARE(decided.count(), 1);
            QVERIFY(!c.locked());
            QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/phoneScreen"));
        }
    }

    // The rows 599 and 600 sit on both sides of the switch: 600 already counts as wide and gets
    // /rootWebScreen.
    void storePathToRootPage_data()
    {
        QTest::addColumn<double>("windowWidth");
        QTest::addColumn<QString>("root");
        QTest::addColumn<bool>("fromWindow"); // no width service: the window's own width (through the theme)
        QTest::newRow("599") << 599.0 << "/rootScreen" << false;
        QTest::newRow("600") << 600.0 << "/rootWebScreen" << false;
        QTest::newRow("window 500") << 500.0 << "/rootScreen" << true;
        QTest::newRow("window 1366") << 1366.0 << "/rootWebScreen" << true;
    }
    void storePathToRootPage()
    {
        QFETCH(double, windowWidth);
        QFETCH(bool, fromWindow);
        width = windowWidth;
        // With the service slot empty the controller has to take the width from Theme. The member
        // width is set as well but no longer read in these rows.
        if (fromWindow) {
            SplashController::services().windowWidth = {};
            Theme::instance().setWindowSize(QSizeF(windowWidth, 768));
        }
        signIn(true);
        SplashController c;
        QSignalSpy loading(&c, &SplashController::loadingChanged);
        await(c.decide());
        // Joining the stack checks its depth too: a splash left below would give
        // "/splashScreen,/rootScreen" and fail against the single name in the row.
        QTEST(Navigator::instance().stackNames().join(','), "root");
        QFETCH(QString, root);
        // The full order of an online start with five stored products. There is no "pull", since
        // the store is not empty, and the background entry ends with the root route, which proves
        // that the page was open before that pull began.
        QCOMPARE(calls, (QStringList{"openDatabase", "syncServices", "cartSettings", "cartSettingController",
                                     "stores", "listener", "push", "masterData", "gst", "priceCategories",
                                     "addonCategories", "count", "background " + root}));
        QVERIFY(!c.loading());
        // At least one change to loading and one back; the flag has to be off again when decide()
        // ends.
        QVERIFY(loading.count() >= 2);
    }

    // A pull cut short (no full pull ever completed) over stored products opens the root page without
    // waiting for a pull and pulls behind it; only an empty store waits for its first pull.
    void storedProductsOpenTheRootPageAndPullBehind_data()
    {
        QTest::addColumn<int>("products");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("waits");
        QTest::newRow("no pull completed, products stored") << 300 << false << false;
        QTest::newRow("catalogue whole") << 300 << true << false;
        QTest::newRow("empty store") << 0 << false << true;
    }
    void storedProductsOpenTheRootPageAndPullBehind()
    {
        QFETCH(int, products);
        QFETCH(bool, whole);
        QFETCH(bool, waits);
        signIn(true);
        productsInDb = products;
        // Adds "whole?" to the log, which is why this test looks for single entries and does not
        // compare the whole list.
        SplashController::services().fullPullCompleted = [this, whole](const QString &) -> QCoro::Task<bool> {
            calls << "whole?";
            co_return whole;
        };
        SplashController c;
        await(c.decide());
        // contains() matches whole entries, so "background /rootWebScreen" does not count as
        // "pull". Only the row with 0 products has to wait.
        QCOMPARE(calls.contains("pull"), waits);
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/rootWebScreen"));
        // The background pull follows in every row, even after the awaited pull of the empty
        // store.
        QCOMPARE(calls.last(), QStringLiteral("background /rootWebScreen"));
        QVERIFY(!c.loading());
    }

    void firstLaunchPullsCatalogueEvenWhenMasterDataFails()
    {
        signIn(true);
        productsInDb = 0;
        masterDataFails = true;
        SplashController c;
        await(c.decide());
        QVERIFY(calls.contains("pull"));
        // indexOf() gives -1 for a missing entry, which can never be above the index of "pull"
        // found before. These two checks therefore prove that both calls happened as well as their
        // order.
        QVERIFY(calls.indexOf("addons") > calls.indexOf("pull"));
        QVERIFY(calls.indexOf("addonCats") > calls.indexOf("addons"));
        QVERIFY(!calls.contains("gst"));
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/rootWebScreen"));
    }

    void offlineSkipsPushAndMasterData()
    {
        signIn(true);
        online = false;
        SplashController c;
        await(c.decide());
        QVERIFY(!calls.contains("push"));
        QVERIFY(!calls.contains("masterData"));
        // The product count reads stored data, so it still runs without a connection and the start
        // can go on.
        QVERIFY(calls.contains("count"));
    }

    void storeListFailureOpensNoInternetDialog()
    {
        signIn(true);
        storesFail = true;
        SplashController c;
        await(c.decide());
        QCOMPARE(calls.last(), QStringLiteral("noInternet"));
        // The listener and the count come after the stores in the start order, so a store failure
        // must stop the path before them.
        QVERIFY(!calls.contains("listener"));
        QVERIFY(!calls.contains("count"));
        QVERIFY(!c.loading());
        QVERIFY(noInternetSuccess);
        // storesFail is still true, so the callback has to open the root page on the strength of
        // the dialog's success, without loading the stores again. The stack is checked right away,
        // so the page must open within this call.
        noInternetSuccess(); // the dialog's retry loaded the stores
        QCOMPARE(Navigator::instance().stackNames(), QStringList{"/rootWebScreen"});
    }

    // The stores taken from the stored list (the server out of reach): the root page opens at once with
    // nothing sent; when the server answers the list, the reference data, the pull and the queue catch up,
    // and while the list is still the stored one they wait for the next answer.
    void offlineStartCatchesUpWhenTheServerAnswers()
    {
        signIn(true);
        bool stored = true;
        // Callbacks waiting for the server's answer. The test runs them by hand, once for each
        // answer it plays.
        std::vector<std::function<void()>> waiting;
        SplashServices &s = SplashController::services();
        // Reads the local variable by reference, so setting stored to false later changes what the
        // next catch-up sees.
        s.storesFromStoredList = [&] { return stored; };
        s.whenServerAnswers = [&](std::function<void()> then) {
            calls << "wait";
            waiting.push_back(std::move(then));
        };
        SplashController c;
        await(c.decide());
        QCOMPARE(Navigator::instance().stackNames(), QStringList{"/rootWebScreen"});
        // The order of a start on the stored list: no "push", no "masterData" and no background
        // pull, only a registered wait once the root page is due.
        QCOMPARE(calls, (QStringList{"openDatabase", "syncServices", "cartSettings", "cartSettingController",
                                     "stores", "listener", "count", "wait"}));
        // Answered, but the list read is still the stored one: wait again.
        calls.clear();
        // Empties the list before the callback runs, because the callback may register itself
        // again. Running it from inside the vector would let that push_back move the function
        // while it executes.
        std::exchange(waiting, {}).front()();
        QTRY_COMPARE(calls, (QStringList{"stores", "wait"}));
        stored = false;
        calls.clear();
        std::exchange(waiting, {}).front()();
        // Here the queue is sent last, after the reference data and the start of the pull, while a
        // normal online start sends it before the master data.
        QTRY_COMPARE(calls, (QStringList{"stores", "masterData", "gst", "priceCategories", "addonCategories",
                                         "background /rootWebScreen", "push"}));
        QVERIFY(waiting.empty());
    }

    void otherFailureReturnsToPhoneLogin()
    {
        signIn(true);
        databaseFails = true;
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        SplashController c;
        await(c.decide());
        QCOMPARE(Navigator::instance().stackNames(), QStringList{"/phoneScreen"});
        // The failure path replaces the stack through the route name, so the binding runs once. In
        // noTokenOpensPhoneLoginOnTop the same page opens directly and the count stays 0.
        QCOMPARE(phoneBindings, 1); // by route name this time
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("Something went wrong. Please try again."));
    }

    // With a session and a store saved and the lock off, the store's preparation runs while the splash
    // waits; nothing of it shows before the two seconds are over (no loading flag, no notice, no failure,
    // no page), and then the root page opens at once or the failure shows as the decision shows it.
    void preparesTheStoreBesideTheWait_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("beforeTheWait"); // the calls made while the splash waits
        QTest::addColumn<QString>("decidedWhere");
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<int>("toasts");
        // The twelve calls of a complete preparation. The background pull is not among them, since
        // it may start only once the root page is open.
        const QStringList whole{"openDatabase", "syncServices", "cartSettings", "cartSettingController", "stores",
                                "listener", "push", "masterData", "gst", "priceCategories", "addonCategories",
                                "count"};
        QTest::newRow("ready within the wait") << "ready" << whole << "/rootWebScreen" << QStringList{"/rootWebScreen"} << 0;
        // The preparation fails during the wait, yet the dialog must not appear before the wait
        // ends. The splash stays on the stack, as the dialog is no page of its own.
        QTest::newRow("store list refused") << "storesFail" << QStringList{"openDatabase", "syncServices", "cartSettings",
                                                                       "cartSettingController", "stores"}
                                            << "noInternet" << QStringList{"/splashScreen"} << 0;
        QTest::newRow("database unreadable") << "databaseFails" << QStringList{"openDatabase"} << "/phoneScreen"
                                             << QStringList{"/phoneScreen"} << 1;
        // The offline notice shows after the wait; the catch-up waits for the server from the root page.
        QTest::newRow("server out of reach") << "offline" << QStringList{"openDatabase", "syncServices", "cartSettings",
                                                                         "cartSettingController", "stores", "listener",
                                                                         "count"}
                                             << "/rootWebScreen" << QStringList{"/rootWebScreen"} << 1;
        // The first eight calls, "openDatabase" to "masterData": the master data is held back, so
        // "gst" and the steps after it cannot start during the wait.
        QTest::newRow("still preparing when the wait ends") << "slow" << whole.mid(0, 8) << "/rootWebScreen"
                                                            << QStringList{"/rootWebScreen"} << 0;
        // Nothing of the store may be touched before the lock is passed, so the list for the wait
        // is empty and the whole preparation follows the unlock.
        QTest::newRow("lock on: prepared after it") << "lock" << QStringList{} << "/rootWebScreen"
                                                   << QStringList{"/rootWebScreen"} << 0;
    }
    void preparesTheStoreBesideTheWait()
    {
        QFETCH(QString, scenario);
        QFETCH(QStringList, beforeTheWait);
        QFETCH(QString, decidedWhere);
        QFETCH(QStringList, stack);
        QFETCH(int, toasts);
        signIn(true);
        // Saved as OWNER while the fake store list sets STAFF, so the check at the end can tell
        // which of the two was kept.
        Preferences::shared().setString("USER_TYPE", "OWNER");
        storesFail = scenario == "storesFail";
        databaseFails = scenario == "databaseFails";
        SplashServices &s = SplashController::services();
        // The store list names the signed-in user's own type in this store.
        s.initializeStores = [this]() -> QCoro::Task<> {
            calls << "stores";
            if (storesFail)
                throw StoreInitializationException("no store could be loaded");
            TavoConfig::instance().setUserType("STAFF");
            co_return;
        };
        if (scenario == "offline") {
            s.storesFromStoredList = [] { return true; };
            s.whenServerAnswers = [this](std::function<void()>) { calls << "wait"; };
        }
        QTimer gate; // the master data answers when the test opens it
        gate.setSingleShot(true);
        if (scenario == "slow")
            s.syncMasterData = [this, &gate](const QString &) -> QCoro::Task<> {
                calls << "masterData";
                // Suspends the preparation until the gate fires. The timer is local to this test,
                // so the coroutine has to resume before the test returns; waiting for decided
                // below takes care of that.
                co_await qCoro(&gate, &QTimer::timeout);
            };
        if (scenario == "lock") {
            Preferences::shared().setBool("ENABLE_LOCK", true);
            s.authenticate = [](const QString &) -> QCoro::Task<bool> { co_return true; };
        }
        FakeClock clock;
        // Must be in place before start(), so that the two-second wait runs on the fake clock and
        // ends only through advance().
        Clock::install(&clock);
        QSignalSpy toastsShown(&ToastBus::instance(), &ToastBus::toastRequested);
        SplashController c;
        QSignalSpy loading(&c, &SplashController::loadingChanged);
        QSignalSpy decided(&c, &SplashController::decided);
        c.start();
        QTRY_COMPARE(calls, beforeTheWait);
        // The comparison above passes as soon as the list matches. Another round of events gives a
        // step that should not run yet the chance to show up before the second comparison.
        QCoreApplication::processEvents();
        QCOMPARE(calls, beforeTheWait); // nothing more comes before the wait ends
        QCOMPARE(Navigator::instance().stackNames(), QStringList{"/splashScreen"});
        QCOMPARE(loading.count(), 0);
        QCOMPARE(toastsShown.count(), 0);
        QCOMPARE(decided.count(), 0);
        // Ends the whole wait in one step; what was held back until now may show from here on.
        clock.advance(2000);
        if (scenario == "slow") {
            // The wait is over and the preparation goes on: the store path's loading flag shows now.
            QTRY_VERIFY(c.loading());
            // The end of the wait alone is not enough for a decision: it needs the preparation to
            // be finished too, so the gate opens only after this check.
            QCOMPARE(decided.count(), 0);
            gate.start(0);
        }
        QTRY_COMPARE(decided.count(), 1);
        QCOMPARE(decided.first().first().toString(), decidedWhere);
        QCOMPARE(Navigator::instance().stackNames(), stack);
        QCOMPARE(toastsShown.count(), toasts);
        QVERIFY(!c.loading());
        if (scenario == "ready" || scenario == "slow" || scenario == "lock") {
            QCOMPARE(calls.last(), QStringLiteral("background /rootWebScreen"));
            // One count means that the decision used the preparation made during the wait and did
            // not run it a second time.
            QCOMPARE(calls.count("count"), 1);
            // The store's own user type, not the saved one read at the decision.
            QCOMPARE(TavoConfig::instance().userType(), QStringLiteral("STAFF"));
        }
        if (scenario == "storesFail")
            QCOMPARE(calls.last(), QStringLiteral("noInternet"));
        // Takes the fake clock out before it goes out of scope, as Clock would otherwise keep a
        // pointer to a destroyed object.
        Clock::install(nullptr);
        Preferences::shared().setBool("ENABLE_LOCK", false);
    }

    void decidesAfterTwoSeconds()
    {
        FakeClock clock;
        Clock::install(&clock);
        SplashController c;
        QSignalSpy decided(&c, &SplashController::decided);
        c.start();
        // One millisecond short of the wait: 1999 must decide nothing, and 1 more makes 2000 and
        // brings the decision. With no token saved it is the phone login.
        clock.advance(1999);
        QCoreApplication::processEvents();
        QCOMPARE(decided.count(), 0);
        clock.advance(1);
        QTRY_COMPARE(decided.count(), 1);
        QCOMPARE(decided.first().first().toString(), QStringLiteral("/phoneScreen"));
        Clock::install(nullptr);
    }
};

// A QCoreApplication is enough, since no window is shown; it provides the event loop that the
// waiting checks and the gate timer need. The home folder is isolated before the application
// object and the tests exist.
int main(int argc, char **argv)
{
    kiravo::test::isolateHome();
    QCoreApplication app(argc, argv);
    return kiravo::test::runAll<SplashTest>(argc, argv);
}
#include "tst_splash.moc"
