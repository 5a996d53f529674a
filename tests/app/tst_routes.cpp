// The app's route table, the milk guards and the reading of route arguments.

#include "TestMain.h"
#include "milk/core/MilkRouteGuard.h"
#include "milk/MilkRoutes.h"
#include "shell/MenuOptions.h"
#include "shell/MilkMenu.h"
#include "app/MyNavObserver.h"
#include "app/PageRoutes.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "core/RouteArgs.h"
#include "auth/AuthController.h"
#include "net/ErrorLogger.h"
#include "store/DeliveryController.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <stdexcept>

// Qt Test runs each slot once, or once per row when a slot with the same name and the suffix _data
// supplies rows. The tests work on process-wide objects (navigator, registry, navigation observer,
// milk access provider, error logger), so a test that sets one of them up also puts it back for
// the tests that follow.
class RoutesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tableHasUniqueExactNames()
    {
        const auto routes = PageRoutes::getPageRoutes();
        QStringList names;
        for (const RouteEntry &r : routes) {
            // The name is looked up before it is appended, so the second entry with the same name
            // fails and is named in the message.
            QVERIFY2(!names.contains(r.name), qPrintable(r.name));
            // "/catalog" passes and "/catalog/" fails. A bare "/" fails too, because it both
            // starts and ends with the slash.
            QVERIFY(r.name.startsWith('/') && !r.name.endsWith('/'));
            names << r.name;
        }
        QVERIFY(names.contains(PageRoutes::kSplash));
    }

    // Every page a screen opens by a literal name is in the table, and every page of the table is built in.
    void screensOpenRegisteredPages()
    {
        QSet<QString> names;
        for (const RouteEntry &r : PageRoutes::getPageRoutes()) {
            names.insert(r.name);
            // A screen URL such as qrc:/a/b.qml has the path "/a/b.qml"; the leading colon turns
            // it into ":/a/b.qml", the form QFile needs to look in the compiled-in resources.
            // Entries without a valid URL or with another scheme are passed over.
            if (r.screen.isValid() && r.screen.scheme() == QLatin1String("qrc"))
                QVERIFY2(QFile::exists(u':' + r.screen.path()), qPrintable(r.name + " -> " + r.screen.toString()));
        }
        // Captures the quoted literal right after the opening bracket, so
        // Navigator.toNamed("/catalog") yields "/catalog"; the \s* also lets the literal stand on
        // the next line. A name held in a variable or written in single quotes is not matched and
        // so is not checked.
        static const QRegularExpression call(
            QStringLiteral("Navigator\\.(?:toNamed|offAll|popUntil|openDialogRoute)\\(\\s*\"(/[^\"]*)\""));
        int seen = 0;
        // A set, so a name opened from several screens is reported once.
        QSet<QString> missing;
        QDirIterator it(QStringLiteral(":/Kiravo"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = call.globalMatch(text); m.hasNext();) {
                const QString name = m.next().captured(1);
                if (!names.contains(name))
                    missing.insert(name);
                // Counts every matched call, registered or not, for the check after the loop.
                ++seen;
            }
        }
        // Without this the test would pass on nothing: if the resource folder held no QML or the
        // pattern no longer matched the calls, the missing set would be empty as well.
        QVERIFY(seen > 0);
        // Pages of the features still to be added; each leaves this list when its feature registers it.
        const QSet<QString> toCome{};
        // With the list above empty, any missing name fails the test. The names are joined into
        // one message, so a single run shows them all.
        QVERIFY2((missing - toCome).isEmpty(), qPrintable(QStringList((missing - toCome).values()).join(u' ')));
    }

    // "/catalog" makes its DeliveryController for itself and closes it with the route; one registered
    // before (start-up, another screen) stays and is used.
    void catalogDeliveryControllerBelongsToTheRoute_data()
    {
        QTest::addColumn<bool>("registeredBefore");
        QTest::newRow("none before") << false;
        QTest::newRow("registered before") << true;
    }
    // Follows one controller through opening and closing the route, by asking the registry who
    // owns it while "/catalog" is open and whether it is still registered afterwards.
    void catalogDeliveryControllerBelongsToTheRoute()
    {
        QFETCH(bool, registeredBefore);
        Registry &r = Registry::instance();
        Navigator &nav = Navigator::instance();
        // Starts from an empty registry and navigator, since a controller left by an earlier test
        // would turn the "none before" row into the other case.
        r.reset();
        nav.reset();
        // A failed QVERIFY or QCOMPARE returns from the method at once; the scope guard still
        // resets both singletons on that path.
        const auto restore = qScopeGuard([&] {
            nav.reset();
            r.reset();
        });
        nav.setRoutes(PageRoutes::getPageRoutes());
        // Gives the stack a page beneath "/catalog", so that the later pop has somewhere to return
        // to.
        nav.offAllNamed(QStringLiteral("/contacts"));
        // The registry takes ownership through the unique_ptr, and the raw pointer is kept only to
        // compare identity later. It stays null in the "none before" row.
        DeliveryController *before = registeredBefore ? r.put(std::make_unique<DeliveryController>(), true) : nullptr;
        QVERIFY(nav.toNamed(QStringLiteral("/catalog")));
        QVERIFY(r.isPrepared<DeliveryController>());
        DeliveryController *used = r.tryFind<DeliveryController>();
        // A non-zero owner means the controller is tied to a route. The "none before" row
        // therefore expects an owner, and the "registered before" row expects 0.
        QCOMPARE(r.ownerOf<DeliveryController>() != 0, !registeredBefore);
        nav.pop();
        // Polls while the event loop runs, so the route may finish closing after pop() has
        // returned. The registry is asked only once the page beneath is current.
        QTRY_COMPARE(nav.currentRoute(), QStringLiteral("/contacts"));
        QCOMPARE(r.isRegistered<DeliveryController>(), registeredBefore);
        // Compared only here, because in the other row the route has taken its controller with it
        // and there is no earlier one to match. The pointer is compared, not dereferenced.
        if (registeredBefore)
            QCOMPARE(used, before);
    }

    // A failure of the phone login's binding is written to the error log as "Phone Screen navigaton" and
    // the phone login still opens.
    void phoneScreenBindingFailureIsLogged()
    {
        Registry &r = Registry::instance();
        Navigator &nav = Navigator::instance();
        r.reset();
        nav.reset();
        // Holds the log for this test and is deleted with its contents at the end. It is declared
        // before the scope guard, so the guard runs first and the logger has let go of the folder
        // by the time it disappears.
        QTemporaryDir desktop;
        ErrorLogger::resetForTesting();
        ErrorLogger::setDesktopFolderForTesting(desktop.path());
        const auto restore = qScopeGuard([&] {
            nav.reset();
            r.reset();
            ErrorLogger::resetForTesting();
            ErrorLogger::setDesktopFolderForTesting(std::nullopt);
        });
        // The exception has to come when the phone login's binding asks for the controller, not at
        // this registration, which would end the test here. The explicit return type is needed: a
        // lambda whose body only throws would be deduced as returning void.
        r.lazyPut<AuthController>([]() -> AuthController * { throw std::runtime_error("preferences unavailable"); });
        nav.setRoutes(PageRoutes::getPageRoutes());
        nav.offAllNamed(QStringLiteral("/contacts"));
        // A true result together with the current route shows that the exception stayed inside the
        // binding and did not stop the navigation.
        QVERIFY(nav.toNamed(QStringLiteral("/phoneScreen")));
        QCOMPARE(nav.currentRoute(), QStringLiteral("/phoneScreen"));
        QFile log(ErrorLogger::logFilePath());
        // Waits for the file, as it need not exist yet when toNamed() returns.
        QTRY_VERIFY(log.exists());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("Phone Screen navigaton")), qPrintable(text));
        // The exception's own text must reach the log too, not just the label, so that the cause
        // can be read from it.
        QVERIFY(text.contains(QStringLiteral("preferences unavailable")));
    }

    // Named pages the start-up route table holds for their features.
    void featurePagesAreNamed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("ready-made catalogue") << "/readyMadeCatalog";
        QTest::newRow("sync status") << "/syncStatus";
        QTest::newRow("web view") << "/customWebView";
    }
    void featurePagesAreNamed()
    {
        QFETCH(QString, name);
        bool found = false;
        // A name alone is not enough: the same entry must also point to a QML file that is built
        // in. Once true, found stays true for the rest of the loop.
        for (const RouteEntry &r : PageRoutes::getPageRoutes())
            found = found || (r.name == name && QFile::exists(u':' + r.screen.path()));
        QVERIFY2(found, qPrintable(name));
    }

    // A back gesture takes the focus from the field unless the page beneath keeps it.
    void gestureFocusRule_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<bool>("cleared");
        // Each of these names is its own row, titled with the name, and expects the focus to stay.
        // A page added to the observer's list needs its name here.
        for (const char *keep : {"/rootScreen", "/reportScreen", "/contacts", "/registerDocuments", "/addProduct",
                                 "/editStore", "/addExpenseHomeScreen", "/catalog", "/printer_settings",
                                 "/bookingContactUsScreen"})
            QTest::newRow(keep) << QString::fromLatin1(keep) << false;
        // An unnamed page beneath counts as one that keeps the focus.
        QTest::newRow("no name") << QString() << false;
        QTest::newRow("other screen") << QStringLiteral("/orderDetails") << true;
        // This row and the next pin down an exact comparison: "/catalog/" and "/RootScreen" do not
        // count as the listed "/catalog" and "/rootScreen", so the focus is cleared.
        QTest::newRow("listed name with a trailing slash") << QStringLiteral("/catalog/") << true;
        QTest::newRow("letter case differs") << QStringLiteral("/RootScreen") << true;
    }
    void gestureFocusRule()
    {
        QFETCH(QString, previous);
        QFETCH(bool, cleared);
        int clears = 0;
        // Replaces the real clearing with a counter. The lambda holds a reference to a local
        // variable, so it must be taken out of the shared observer before this method ends.
        MyNavObserver::instance().setFocusClearer([&clears] { ++clears; });
        // The return value and the counter are checked separately: the observer must report what
        // it did and also do it, exactly once or not at all.
        QCOMPARE(MyNavObserver::instance().didStartUserGesture(QStringLiteral("/top"), previous), cleared);
        QCOMPARE(clears, cleared ? 1 : 0);
        MyNavObserver::instance().setFocusClearer({});
    }

    // Here the observer gets no page names and has to find the page beneath the top one in the
    // shared navigator. The stack grows by one page per step: nothing beneath, then "/rootScreen"
    // beneath, then "/orderDetails" beneath.
    void gestureReadsTheNavigatorStack()
    {
        Navigator::instance().reset();
        // Bare entries with a name only; the stack's names are all that matters for this rule.
        Navigator::instance().setRoutes({{QStringLiteral("/rootScreen"), {}, {}, {}},
                                         {QStringLiteral("/orderDetails"), {}, {}, {}},
                                         {QStringLiteral("/editOrder"), {}, {}, {}}});
        int clears = 0;
        MyNavObserver::instance().setFocusClearer([&clears] { ++clears; });
        Navigator::instance().offAllNamed(QStringLiteral("/rootScreen"));
        QVERIFY(!MyNavObserver::instance().userGestureStarted()); // nothing beneath
        Navigator::instance().pushNamed(QStringLiteral("/orderDetails"));
        QVERIFY(!MyNavObserver::instance().userGestureStarted()); // the root page keeps the focus
        Navigator::instance().pushNamed(QStringLiteral("/editOrder"));
        QVERIFY(MyNavObserver::instance().userGestureStarted());
        // The count runs over all three gestures, so 1 proves that the first two left the focus
        // alone as well as reporting false.
        QCOMPARE(clears, 1);
        MyNavObserver::instance().setFocusClearer({});
        Navigator::instance().reset();
    }

    // The last two columns are the expected outcomes for the two guarded routes. "module off" is
    // refused although the user is an owner, so the module switch outranks ownership; "factory
    // owner" is admitted by the owner flag alone, with an empty level.
    void milkGuards_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("ownerRoute");
        QTest::addColumn<bool>("partnerRoute");
        QTest::newRow("module off") << false << true << "" << false << false;
        QTest::newRow("factory owner") << true << true << "" << true << true;
        QTest::newRow("distributor") << true << false << "DISTRIBUTOR" << false << true;
        QTest::newRow("agent") << true << false << "AGENT" << false << false;
        QTest::newRow("admin") << true << false << "ADMIN" << true << true;
        QTest::newRow("driver") << true << false << "DRIVER" << false << false;
    }
    void milkGuards()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, owner);
        QFETCH(QString, level);
        // The provider is static and shared by all guards. Capturing by value gives it its own
        // copies of the row's values instead of references to this method's locals.
        MilkDistributionRouteGuard::setAccessProvider([=] { return MilkAccess{enabled, owner, level}; });
        // The constructor argument decides whether partner levels get in: DISTRIBUTOR passes the
        // guard made with true and is refused by the one made with false, while ADMIN passes both.
        auto ownerGuard = std::make_shared<MilkDistributionRouteGuard>(false);
        auto partnerGuard = std::make_shared<MilkDistributionRouteGuard>(true);
        // A navigator of its own keeps this small table away from the shared instance.
        Navigator nav;
        nav.setRoutes({{"/splashScreen", {}, {}, {}},
                       {"/permissionDenied", {}, {}, {}},
                       {"/milkDistribution/pricing/plans", {}, {}, {ownerGuard}},
                       {"/milkDistribution/dashboard/partner", {}, {}, {partnerGuard}}});
        nav.offAllNamed("/splashScreen");
        nav.pushNamed("/milkDistribution/pricing/plans", QVariantMap{{"id", 1}});
        // QTEST compares the expression with the row's column of the given name, so "ownerRoute"
        // is the expected value and not a label.
        QTEST(nav.currentRoute() == "/milkDistribution/pricing/plans", "ownerRoute");
        // Goes back to the start page, so the second check cannot be influenced by where the first
        // push ended.
        nav.offAllNamed("/splashScreen");
        nav.pushNamed("/milkDistribution/dashboard/partner");
        QTEST(nav.currentRoute() == "/milkDistribution/dashboard/partner", "partnerRoute");
        if (nav.currentRoute() == Navigator::kPermissionDenied)
            QVERIFY(!nav.arguments().isValid());
        // Removes this row's provider, so its access values do not stay in force for later tests.
        MilkDistributionRouteGuard::setAccessProvider(nullptr);
        Registry::instance().reset();
    }

    // Every milk menu entry and every button its screen shows a role opens a route whose guard admits that
    // role: the roles are the stand-in's levels with their access records; an entry any menu offers without a
    // row below fails, so a new entry comes with its buttons.
    void milkMenuOffersOnlyWhatItsGuardsAdmit()
    {
        enum Shown { All, Factory }; // a button shown to every role offered the entry, or to the factory side only
        struct Button
        {
            const char *route;
            Shown shown;
        };
        // Ties a menu entry to the routes reachable from it. The text must equal the menu item's
        // milkItem exactly, as it is the lookup key.
        struct Row
        {
            const char *entry;
            std::vector<Button> buttons; // the entry's own list route first, when it has one
            bool partnerOwn = false;     // off the factory side it shows the user's own partner's records
        };
        // Kept by hand alongside the screens: a button added, removed or limited to the factory
        // side there needs the same change here. For "Pickups", list and acknowledge are checked
        // for every role offered the entry, the queue only for the factory side.
        const Row rows[] = {
            {"Demands", {{"/milkDistribution/demands/list", All}, {"/milkDistribution/demands/create", All},
                         {"/milkDistribution/demands/detail", All}, {"/milkDistribution/demands/approval", Factory}}},
            {"Dispatches", {{"/milkDistribution/dispatches/list", All}, {"/milkDistribution/dispatches/detail", All},
                            {"/milkDistribution/dispatches/create", Factory}, {"/milkDistribution/dispatches/optimize", Factory},
                            {"/milkDistribution/pickups/queue", Factory}, {"/milkDistribution/trips/cash/collection", Factory},
                            {"/milkDistribution/trips/close", Factory}, {"/milkDistribution/trips/settlement", Factory},
                            {"/milkDistribution/grns/management", Factory}}},
            {"Batches", {{"/milkDistribution/batches/list", All}, {"/milkDistribution/batches/create", All},
                         {"/milkDistribution/batches/detail", All}}},
            {"Pickups", {{"/milkDistribution/pickups/list", All}, {"/milkDistribution/pickups/acknowledge", All},
                         {"/milkDistribution/pickups/queue", Factory}}, true},
            {"GRNs", {{"/milkDistribution/grns/list", All}, {"/milkDistribution/grns/detail", All},
                      {"/milkDistribution/grns/receive", All}, {"/milkDistribution/grns/dispute/raise", All},
                      {"/milkDistribution/grns/factory/detail", Factory}, {"/milkDistribution/grns/dispute/resolve", Factory},
                      {"/milkDistribution/grns/management", Factory}}, true},
            {"Returns", {{"/milkDistribution/returns/list", All}, {"/milkDistribution/returns/request", All},
                         {"/milkDistribution/returns/detail", All}, {"/milkDistribution/returns/qc", Factory}}, true},
            {"Transfers", {{"/milkDistribution/transfers/list", All}, {"/milkDistribution/transfers/create", All},
                           {"/milkDistribution/transfers/detail", All}}, true},
            {"Trip Closure", {{"/milkDistribution/trips/closure/dashboard", All}, {"/milkDistribution/trips/close", All},
                              {"/milkDistribution/trips/cash/report", All}}},
            {"Notifications", {{"/milkDistribution/notifications", All}}},
            {"Factory Dashboard", {{"/milkDistribution/dashboard/factory", All}}},
            {"Partner Dashboard", {{"/milkDistribution/demands/create", All}, {"/milkDistribution/returns/request", All},
                                   {"/milkDistribution/transfers/list", All}}, true},
            {"Comprehensive Owner Dashboard", {{"/milkDistribution/dashboard/owner", All}}},
            {"Comprehensive Partner Dashboard", {{"/milkDistribution/dashboard/partner", All}}, true},
            {"Shift Cutoffs", {{"/milkDistribution/config/shift-cutoffs", All}}},
            {"Territories", {{"/milkDistribution/territories/tree", All}, {"/milkDistribution/territories/create", All}}},
            {"Partners", {{"/milkDistribution/partners/list", All}, {"/milkDistribution/partners/create", All},
                          {"/milkDistribution/partners/detail", All}}},
            {"Routes", {{"/milkDistribution/routes/list", All}, {"/milkDistribution/routes/create", All},
                        {"/milkDistribution/routes/stops", All}}},
            {"Vehicles", {{"/milkDistribution/vehicles/list", All}, {"/milkDistribution/vehicles/create", All}}},
            {"Drivers", {{"/milkDistribution/drivers/list", All}, {"/milkDistribution/drivers/create", All}}},
            {"Pricing", {{"/milkDistribution/pricing/plans", All}, {"/milkDistribution/pricing/plans/create", All},
                         {"/milkDistribution/pricing/plans/detail", All}, {"/milkDistribution/pricing/rules/create", All},
                         {"/milkDistribution/pricing/rules/edit", All}, {"/milkDistribution/pricing/calculator", All}}},
            {"GRN Config", {{"/milkDistribution/grns/config", All}}},
            {"Subscriptions", {{"/milkDistribution/subscriptions/list", All}, {"/milkDistribution/subscriptions/create", All},
                               {"/milkDistribution/subscriptions/detail", All}}},
            {"Crates", {{"/milkDistribution/crates/dashboard", All}, {"/milkDistribution/crates/ledger", All},
                        {"/milkDistribution/crates/aging", Factory}, {"/milkDistribution/crates/policy", Factory},
                        {"/milkDistribution/crates/transaction", Factory}}, true},
            {"Expiry Alerts", {{"/milkDistribution/expiry/alerts", All}}},
            {"Wastage", {{"/milkDistribution/expiry/wastage", All}}},
            {"Leakage Report", {{"/milkDistribution/reports/leakage", All}}},
            {"Partner Performance", {{"/milkDistribution/reports/partner-performance", All}}},
            {"Distributor Hierarchy", {{"/milkDistribution/chains/hierarchy", All}}},
            {"Commissions", {{"/milkDistribution/chains/commissions", All}}},
            {"Profit Sharing", {{"/milkDistribution/chains/profit-sharing", All}}},
            {"Chain Performance", {{"/milkDistribution/chains/performance", All}}},
        };
        // The stand-in's levels, the rights each holds and whether its users act for a partner.
        const QStringList every{"canManagePartners", "canManageTerritories", "canManageRoutes", "canCreateDemands",
                                "canApproveDemands", "canViewAllDemands", "canManageSubscriptions", "canManageDrivers",
                                "canManageVehicles"};
        // The rights must be spelled as in the list above, since each role's flags are built by
        // looking up those names. DRIVER has no rights and no partner, which makes it the
        // strictest case for entries showing a partner's own records.
        const struct
        {
            const char *level;
            QStringList rights;
            bool partner;
        } roles[] = {
            {"FACTORY_OWNER", every, false},           {"ADMIN", every, false},
            {"DISTRIBUTOR", {"canCreateDemands"}, true}, {"BOOTH", {"canCreateDemands"}, true},
            {"CORPORATE", {"canCreateDemands"}, true},   {"RETAILER", {"canCreateDemands"}, true},
            {"AGENT", {"canCreateDemands"}, true},       {"DRIVER", {}, false},
        };
        QSet<QString> routeNames;
        for (const RouteEntry &r : MilkRoutes::routes())
            routeNames << r.name;
        // Returns a pointer into the table, or null when the entry has no row; the caller reports
        // null as a fault.
        auto rowOf = [&](const QString &entry) -> const Row * {
            for (const Row &r : rows)
                if (entry == QLatin1String(r.entry))
                    return &r;
            return nullptr;
        };
        // Checks the table itself first, so a mistyped route is reported under its own name and
        // not later as a refusal by a guard.
        for (const Row &r : rows)
            for (const Button &b : r.buttons)
                QVERIFY2(routeNames.contains(QLatin1String(b.route)), b.route);

        // Mismatches are collected instead of failing at the first, so one run lists every role,
        // entry and route that disagree.
        QStringList faults;
        for (const auto &[level, rights, partner] : roles) {
            MilkMenuAccess access;
            access.moduleEnabled = true;
            access.accessLevel = QString::fromLatin1(level);
            QVariantMap flags;
            // Every known right gets an explicit true or false. DISTRIBUTOR, for example, has
            // canCreateDemands true and the other eight false.
            for (const QString &k : every)
                flags[k] = rights.contains(k);
            access.permissions = flags;
            // The same role in the form the guards judge. Only FACTORY_OWNER sets the owner flag;
            // ADMIN becomes enabled, not owner, level "ADMIN", and has to be admitted by its
            // level.
            const MilkAccess guardView{true, access.accessLevel == QLatin1String("FACTORY_OWNER"), *access.accessLevel};
            const bool factory = MilkMenu::isFactoryOrAdmin(access);
            const auto menu = MilkMenu::build(access);
            QVERIFY2(menu, level); // every seeded role has at least one entry
            int offered = 0;
            // The menu has two levels. Only the inner items are looked up in the table; the groups
            // around them just hold them together.
            for (const MenuOptions &group : *menu->subMenu)
                for (const MenuOptions &item : *group.subMenu) {
                    ++offered;
                    const QString where = QString::fromLatin1(level) + " / " + item.milkItem;
                    const Row *row = rowOf(item.milkItem);
                    if (!row) {
                        faults << where + ": no row";
                        continue;
                    }
                    // Being offered in the menu and being allowed to show the page are decided by
                    // separate calls, and the two have to agree for the same access record.
                    if (MilkMenu::pageState(item.milkItem, access).kind != MilkMenu::PageState::Screen)
                        faults << where + ": its page refuses";
                    if (row->partnerOwn && !factory && !partner)
                        faults << where + ": offered to a user without a partner";
                    for (const Button &b : row->buttons) {
                        // A role that never sees the button need not pass its guard: off the
                        // factory side, "Demands" is checked for list, create and detail but not
                        // for approval.
                        if (b.shown == Factory && !factory)
                            continue;
                        const QString route = QString::fromLatin1(b.route);
                        // Asks the guard's static rule directly with the route's admission
                        // setting, so neither a navigator nor an access provider is needed.
                        if (!MilkDistributionRouteGuard::admitted(MilkRoutes::admits(route), guardView))
                            faults << where + ": " + route + " refused";
                    }
                }
            // A menu can exist and still hold only empty groups; that passes the earlier check and
            // is caught here.
            QVERIFY2(offered > 0, level);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Fixes how loosely typed route arguments are read, including what comes back when the
    // argument or its key is absent.
    void argumentReading()
    {
        using namespace routeargs;
        // Either key may carry the id: the first two checks find it under "demandId", the third
        // falls back to "id".
        const QStringList demandKeys{"demandId", "id"};
        QCOMPARE(textFromMap(QVariantMap{{"demandId", 42}}, demandKeys), QStringLiteral("42"));
        // A whole number held as a double must give "42", without a decimal part, so that both
        // forms lead to the same id.
        QCOMPARE(textFromMap(QVariantMap{{"demandId", 42.0}}, demandKeys), QStringLiteral("42"));
        QCOMPARE(textFromMap(QVariantMap{{"id", "d-7"}}, demandKeys), QStringLiteral("d-7"));
        QCOMPARE(textFromMap(QVariant(), demandKeys), QString());
        // idText takes the id either as plain text or inside a map under "id"; an invalid argument
        // gives an empty string.
        QCOMPARE(idText(QStringLiteral("r-1")), QStringLiteral("r-1"));
        QCOMPARE(idText(QVariantMap{{"id", "r-1"}}), QStringLiteral("r-1"));
        QCOMPARE(idText(QVariant()), QString());
        // A partner link passes the id as text where the screen takes a whole number.
        QCOMPARE(wholeNumber(QVariantMap{{"partnerId", 9}}, "partnerId").value_or(-1), 9);
        // value_or(-1) makes an absent result show up as -1 against 9 in the failure message,
        // instead of reading an empty optional.
        QCOMPARE(wholeNumber(QVariantMap{{"partnerId", "9"}}, "partnerId").value_or(-1), 9);
        // Text that is no number and a missing argument both give no value, so a caller can tell
        // them from a real 0.
        QVERIFY(!wholeNumber(QVariantMap{{"partnerId", "x"}}, "partnerId"));
        QVERIFY(!wholeNumber(QVariant(), "subscriptionId"));
        // Unlike wholeNumber, realNumber falls back to 0.0, so an absent amount and an amount of
        // zero look the same to the caller.
        QCOMPARE(realNumber(QVariant(), "expectedAmount"), 0.0);
        QCOMPARE(realNumber(QVariantMap{{"expectedAmount", 12.5}}, "expectedAmount"), 12.5);
    }
};

// A QCoreApplication is enough, as no window is opened; its event loop serves the waiting checks.
// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
KIRAVO_TEST_MAIN(QCoreApplication, RoutesTest)
#include "tst_routes.moc"
