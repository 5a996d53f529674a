// Each milk role the stand-in seeds, signed in through the window: every entry of its milk menu opens its
// screen, and on the lists of the masters, partners, demands, subscriptions and batches the add button and
// the first card open their form or detail, never "Permission Denied".
#include "EnglishWords.h"
#include "MilkRoad.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "i18n/LocalString.h"
#include "milk/UserAccess.h"
#include "shell/MenuOptions.h"
#include "shell/MilkAccessSource.h"
#include "shell/MilkMenu.h"

#include <QApplication>
#include <string_view>
#include <QColor>
#include <QDate>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QScopeGuard>
#include <ctime>
#include <functional>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {

// A list screen, its add button, the prefix of its cards, and what each opens.
struct ListRoad
{
    const char *screen, *add, *form, *card, *detail;
};
// The menu entry of each list above, in its order.
const char *const kEntries[][2] = {
    {"Setup & configuration", "Territories"}, {"Setup & configuration", "Routes"}, {"Setup & configuration", "Vehicles"},
    {"Setup & configuration", "Drivers"},     {"Setup & configuration", "Partners"}, {"Daily operations", "Demands"},
    {"Setup & configuration", "Subscriptions"}, {"Daily operations", "Batches"},
};
const ListRoad kRoads[] = {
    {"territoryTreeScreen", "addTerritoryButton", "territoryFormScreen", nullptr, nullptr},
    {"routesListScreen", "addRouteButton", "routeFormScreen", "route_", "routeStopsScreen"},
    {"vehiclesListScreen", "addVehicleButton", "vehicleFormScreen", "vehicle_", "vehicleFormScreen"},
    {"driversListScreen", "addDriverButton", "driverFormScreen", "driver_", "driverFormScreen"},
    {"partnersListScreen", "addPartnerButton", "partnerCreateScreen", "partner_", "partnerDetailScreen"},
    {"demandsListScreen", "addDemandButton", "demandCreateScreen", "demand_", "demandDetailScreen"},
    {"subscriptionsListScreen", "addSubscriptionButton", "subscriptionCreateScreen", "subscription_", "subscriptionDetailScreen"},
    {"batchesListScreen", "addBatchButton", "batchFormScreen", "batch_", "batchDetailScreen"},
};

QString lowerFirst(const QString &s) { return s.isEmpty() ? s : s.left(1).toLower() + s.mid(1); }

// The first drawn item whose objectName is `prefix` and more.
QQuickItem *firstNamed(QQuickItem *from, const QString &prefix)
{
    if (!from || !from->isVisible())
        return nullptr;
    const QString name = from->objectName();
    if (name.size() > prefix.size() && name.startsWith(prefix) && drawn(from))
        return from;
    for (QQuickItem *c : from->childItems())
        if (QQuickItem *hit = firstNamed(c, prefix))
            return hit;
    return nullptr;
}

} // namespace

class MilkRoleRoadsTest : public QObject, protected MilkRoad
{
    Q_OBJECT

public:
    MilkRoleRoadsTest() : MilkRoad(QStringLiteral("roleroads-")) {}

private:
    // A milk menu entry, by its group, with retries (the menu rebuilds while the access loads).
    bool openMilk(const QString &group, const QString &entry, const QString &screen)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
            QTest::qWait(200);
            if (driver.find(QStringLiteral("nestedRow_") + entry)
                || driver.tapMenuUntil(QStringLiteral("menuRow_Milk Distribution"), QStringLiteral("subRow_") + group))
                if (driver.find(QStringLiteral("nestedRow_") + entry)
                    || driver.tapMenuUntil(QStringLiteral("subRow_") + group, QStringLiteral("nestedRow_") + entry))
                    if (driver.tapMenuUntil(QStringLiteral("nestedRow_") + entry, screen))
                        return true;
        }
        return false;
    }
    // The language from Settings › Language; a role whose menu has no settings gets it as the device's
    // language in force (a choice made earlier on this device).
    bool language(const QString &locale)
    {
        if (!driver.chooseLanguage(locale)) {
            LocalString::instance().updateLocale(locale);
            QTest::qWait(1500); // the window rebuilds its pages in the new language
        }
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        return LocalString::instance().locale() == locale;
    }
    bool denied() const
    {
        QQuickItem *d = driver.find(QStringLiteral("permissionDeniedScreen"));
        return Navigator::instance().currentRoute() == Navigator::kPermissionDenied || (d && drawn(d));
    }
    // Presses `button` and expects `screen` on top of the stack, then goes back to the list.
    void opens(const QString &button, const QString &screen, const QString &list, QStringList &faults)
    {
        const int depth = Navigator::instance().depth();
        if (!click(driver.find(button))) {
            faults << button + ": not pressed";
            return;
        }
        if (!QTest::qWaitFor([&] { return Navigator::instance().depth() > depth; }, 10000)) {
            faults << button + ": nothing opened";
            return;
        }
        if (denied())
            faults << button + ": Permission Denied";
        else if (!waitFor(screen, 10000))
            faults << button + ": " + screen + " not shown";
        else if (m_screenCheck)
            m_screenCheck(screen);
        snap(QStringLiteral("%1-%2").arg(m_role, screen));
        toastGone();
        while (Navigator::instance().depth() > depth)
            Navigator::instance().pop();
        if (!waitFor(list, 10000))
            faults << button + ": the list is gone";
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        startWindow(engine, window, driver);
        if (QTest::currentTestFailed())
            return;
        // A route with demands, a territory and a subscription, so every list has a card to open.
        const Json signedIn = api("POST", QStringLiteral("auth/validateOtp"),
                                  Json{{"mobile", demo::kOwnerMobile}, {"otp", json::ss(TestBackend::devOtp())},
                                       {"deviceToken", "Windows_test"}},
                                  {});
        const QString owner = json::qs(signedIn["data"]["token"].get<std::string>());
        QVERIFY(api("POST", QStringLiteral("distribution/stand-in/seed-trips"), Json::object(), owner).value("status", false));
        QVERIFY(api("POST", QStringLiteral("distribution/territories"), Json{{"name", "North"}, {"type", "REGION"}}, owner)
                    .value("status", false));
        const Json sub = api("POST", QStringLiteral("distribution/subscriptions"),
                             Json{{"customerId", 1}, {"customerType", "PARTNER"}, {"productId", 3}, {"quantity", 2},
                                  {"frequency", "DAILY"}, {"startDate", json::ss(QDate::currentDate().toString(Qt::ISODate))},
                                  {"endDate", nullptr}, {"preferredDeliveryTime", "07:00"}},
                             owner);
        QVERIFY2(sub.value("status", false), sub.dump().c_str());
    }

    // Each role in English and in Hindi.
    void everyRoleOpensItsScreens_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("locale");
        const std::pair<const char *, const char *> roles[] = {
            {"factory owner", demo::kOwnerMobile}, {"admin", "9876543213"}, {"distributor", "9876543211"},
            {"booth", "9876543214"}, {"corporate", "9876543215"}, {"retailer", "9876543216"},
            {"agent", "9876543217"}, {"driver", "9876543218"},
        };
        for (const char *locale : {"en_US", "hi_IN"})
            for (const auto &[role, mobile] : roles)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromLatin1(role), QString::fromLatin1(locale))))
                    << QString::fromLatin1(mobile) << QString::fromLatin1(locale);
    }
    void everyRoleOpensItsScreens()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, locale);
        m_role = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        signIn(mobile.toLatin1().constData());
        const bool hindi = locale == QLatin1String("hi_IN");
        auto english = qScopeGuard([&] {
            if (hindi)
                language(QStringLiteral("en_US"));
        });
        if (hindi)
            QVERIFY(language(locale));
        QStringList server;
        if (hindi) {
            for (const char *file : {"milk-core.js", "milk-trips.js", "milk-demand.js", "milk-stock.js", "catalog.js"})
                server += quotedTexts(QStringLiteral(KIRAVO_SOURCE_DIR "/backend/lib/features/") + QString::fromLatin1(file));
            server << QStringLiteral("Toned Milk") << QStringLiteral("North");
        }
        QStringList englishSeen;
        // In Hindi, the lists, forms and details of the masters, partners, demands and subscriptions, and
        // the dashboards, show no English but the stand-in's own records.
        auto noEnglish = [&](const QString &screen) {
            static const QStringList own = {
                QStringLiteral("territoryTreeScreen"), QStringLiteral("territoryFormScreen"), QStringLiteral("routesListScreen"),
                QStringLiteral("routeFormScreen"), QStringLiteral("routeStopsScreen"), QStringLiteral("vehiclesListScreen"),
                QStringLiteral("vehicleFormScreen"), QStringLiteral("driversListScreen"), QStringLiteral("driverFormScreen"),
                QStringLiteral("partnersListScreen"), QStringLiteral("partnerCreateScreen"), QStringLiteral("partnerDetailScreen"),
                QStringLiteral("demandsListScreen"), QStringLiteral("demandCreateScreen"), QStringLiteral("demandDetailScreen"),
                QStringLiteral("subscriptionsListScreen"), QStringLiteral("subscriptionCreateScreen"),
                QStringLiteral("subscriptionDetailScreen")};
            if (!hindi || !own.contains(screen))
                return;
            QTest::qWait(600);
            englishSeen << englishWordsOnScreen(window, waitFor(screen), m_role + QLatin1Char('/') + screen, locale, server);
        };
        m_screenCheck = noEnglish;
        const auto unhook = qScopeGuard([&] { m_screenCheck = nullptr; });
        MilkAccessSource *source = MilkAccessSource::current();
        QVERIFY(source);
        const MilkMenuAccess access = source->snapshot();
        const std::optional<MenuOptions> menu = MilkMenu::build(access);
        QVERIFY(menu && menu->subMenu);
        QStringList faults;
        QSet<QString> walked;
        for (const MenuOptions &group : *menu->subMenu) {
            for (const MenuOptions &entry : group.subMenu.value_or(std::vector<MenuOptions>{})) {
                const MilkMenu::PageState state = MilkMenu::pageState(entry.milkItem, access);
                if (state.kind != MilkMenu::PageState::Screen) {
                    faults << entry.title + ": the menu offers a page it denies";
                    continue;
                }
                const QString screen = lowerFirst(state.screen);
                if (walked.contains(screen))
                    continue;
                walked.insert(screen);
                if (!openMilk(group.title, entry.title, screen)) {
                    faults << entry.title + ": " + screen + " not shown";
                    continue;
                }
                if (denied())
                    faults << entry.title + ": Permission Denied";
                else
                    noEnglish(screen);
                // The leakage report's analyses, from its ⋮ menu.
                if (screen == QLatin1String("leakageReportScreen")) {
                    for (const char *to : {"dashboard", "events", "trends", "predictive", "root-cause", "reports"}) {
                        const QString entryName = QStringLiteral("leakageOpen_") + QString::fromLatin1(to);
                        if (!click(waitFor(QStringLiteral("leakageAnalysesMenu"))) || !waitFor(entryName, 5000)) {
                            faults << entryName + QStringLiteral(": the menu did not open");
                            continue;
                        }
                        opens(entryName, QStringLiteral("leakage") + QString::fromLatin1(to == std::string_view("root-cause") ? "RootCause"
                                                                           : to == std::string_view("dashboard")  ? "AnalyticsDashboard"
                                                                           : to == std::string_view("events")     ? "Events"
                                                                           : to == std::string_view("trends")     ? "Trends"
                                                                           : to == std::string_view("predictive") ? "Predictive"
                                                                                                                  : "Reports")
                                             + QStringLiteral("Screen"),
                              screen, faults);
                    }
                }
                for (const ListRoad &road : kRoads) {
                    if (screen != QLatin1String(road.screen))
                        continue;
                    if (QQuickItem *add = driver.find(QString::fromLatin1(road.add)); add && drawn(add))
                        opens(QString::fromLatin1(road.add), QString::fromLatin1(road.form), screen, faults);
                    if (!road.card)
                        continue;
                    QQuickItem *card = nullptr;
                    (void)QTest::qWaitFor([&] { return (card = firstNamed(driver.top(), QString::fromLatin1(road.card))); }, 8000);
                    if (card)
                        opens(card->objectName(), QString::fromLatin1(road.detail), screen, faults);
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(m_role + ": " + faults.join(QStringLiteral("; "))));
        QVERIFY2(englishSeen.isEmpty(), qPrintable(englishSeen.join(QLatin1Char('\n'))));
        english.dismiss();
        if (hindi)
            QVERIFY(language(QStringLiteral("en_US")));
        if (mobile == QString::fromLatin1(demo::kOwnerMobile))
            QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::isDatabaseInitialized()
                                         && SyncMetadataDao(DatabaseService::database()).hasCompletedFullPull(), 60000);
        toastGone();
        signOut();
    }

    // The agent's "Pickups" (its menu page, with no back arrow to nowhere): a scheduled day written without
    // a time shows as that day at 00:00 in the machine's zone (before: read as UTC, 05:30 in India), and
    // "Acknowledge" opens the acknowledgement the agent may use (before: "Permission Denied").
    void theAgentAcknowledgesFromItsPickups()
    {
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Asia/Kolkata");
        tzset();
        const auto restore = qScopeGuard([&] {
            if (zone.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", zone);
            tzset();
        });
        signIn("9876543217");
        const Json row{{"id", "PK-T1"}, {"dispatchId", "DX-T1"}, {"partnerId", 21}, {"status", "SCHEDULED"},
                       {"scheduledTime", "2026-12-20"}, {"acknowledgedAt", "2026-12-20T06:30:00"}, {"items", Json::array()}};
        QVERIFY(backend.queueAnswer(QStringLiteral("distribution/pickups"), 200,
                                    Json{{"status", true}, {"message", "Success"}, {"data", Json::array({row})}}, 0, QStringLiteral("GET")));
        QVERIFY(openMilk(QStringLiteral("Daily operations"), QStringLiteral("Pickups"), QStringLiteral("pickupsListScreen")));
        QVERIFY(driver.waitForText(QStringLiteral("Scheduled: 20 Dec 2026, 00:00"), false, 10000));
        QVERIFY(driver.waitForText(QStringLiteral("Acknowledged: 20 Dec 2026, 06:30"), false, 10000));
        QQuickItem *screen = waitFor(QStringLiteral("pickupsListScreen"));
        QVERIFY(screen);
        for (QQuickItem *back : screen->findChildren<QQuickItem *>(QStringLiteral("toolbarBack")))
            QVERIFY2(!back->isVisible(), "a back arrow on the menu's page");
        const int depth = Navigator::instance().depth();
        QVERIFY(click(waitFor(QStringLiteral("acknowledgeFab"))));
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().depth() > depth, 10000);
        QVERIFY2(!denied(), "the agent's Acknowledge ends on Permission Denied");
        QVERIFY(waitFor(QStringLiteral("pickupAcknowledgeScreen"), 10000));
        while (Navigator::instance().depth() > depth)
            Navigator::instance().pop();
        toastGone();
        signOut();
    }

    // A fulfilled demand is finished: drawn in dark green, with no status change and no delete (before: red,
    // with "→ CANCELLED" and "Delete"); a dispatched one in teal.
    void aFulfilledDemandIsFinished()
    {
        if (!driver.menuRow(QStringLiteral("menuRow_Milk Distribution")))
            signIn(demo::kOwnerMobile);
        for (const auto &[id, status] : {std::pair{"D9001", "FULFILLED"}, std::pair{"D9002", "DISPATCHED"}})
            QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                     Json{{"collection", "milkDemands"}, {"id", id}, {"fields", {{"status", status}}}})
                         .status,
                     200);
        QVERIFY(openMilk(QStringLiteral("Daily operations"), QStringLiteral("Demands"), QStringLiteral("demandsListScreen")));
        QVERIFY(click(waitFor(QStringLiteral("milkRefresh"))));
        QQuickItem *chip = waitFor(QStringLiteral("demandStatus_D9001"));
        QVERIFY(chip);
        QTRY_COMPARE_WITH_TIMEOUT(chip->property("shown").toString(), QStringLiteral("FULFILLED"), 10000);
        QCOMPARE(chip->property("tone").value<QColor>().name(), QStringLiteral("#2e7d32"));
        QCOMPARE(waitFor(QStringLiteral("demandStatus_D9002"))->property("tone").value<QColor>().name(), QStringLiteral("#009688"));
        QVERIFY(waitFor(QStringLiteral("demand_D9001")));
        auto shownNow = [&](const QString &name) { QQuickItem *i = driver.find(name); return i && drawn(i); };
        QVERIFY(!shownNow(QStringLiteral("demandTarget_D9001_CANCELLED")));
        QVERIFY(!shownNow(QStringLiteral("demandDelete_D9001")));
        snap(QStringLiteral("fulfilled"));
    }

    // A partner paid in advance owes "-₹409.00" (the sign before the rupee sign, not "₹-409.00").
    void moneyShowsItsSignFirst()
    {
        if (!driver.menuRow(QStringLiteral("menuRow_Milk Distribution")))
            signIn(demo::kOwnerMobile);
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                 Json{{"collection", "milkPartners"}, {"id", 3}, {"fields", {{"currentBalance", -409}}}})
                     .status,
                 200);
        QVERIFY(openMilk(QStringLiteral("Setup & configuration"), QStringLiteral("Partners"), QStringLiteral("partnersListScreen")));
        QVERIFY(click(waitFor(QStringLiteral("partner_3"))));
        QVERIFY(waitFor(QStringLiteral("partnerDetailScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("partnerCurrentOutstanding")), QStringLiteral("-₹409.00"), 10000);
        Navigator::instance().pop();
    }

    // A policy that could not be read leaves Save doing nothing (before: the defaults, saved over the
    // partner's real policy at one tap); Retry reads it and the form fills.
    void aPolicyNotReadIsNeverSaved()
    {
        if (!driver.menuRow(QStringLiteral("menuRow_Milk Distribution")))
            signIn(demo::kOwnerMobile);
        QVERIFY(openMilk(QStringLiteral("Setup & configuration"), QStringLiteral("Partners"), QStringLiteral("partnersListScreen")));
        QVERIFY(click(waitFor(QStringLiteral("partner_3"))));
        QVERIFY(waitFor(QStringLiteral("partnerDetailScreen")));
        QVERIFY(clickName(QStringLiteral("partnerTab_policies")));
        QVERIFY(backend.queueAnswer(QStringLiteral("distribution/partners/3/policy"), 500,
                                    Json{{"status", false}, {"message", "Policy store unavailable"}}, 0, QStringLiteral("GET")));
        QVERIFY(clickName(QStringLiteral("partnerEditPolicy")));
        QVERIFY(waitFor(QStringLiteral("partnerPolicyScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(driver.find(QStringLiteral("policyUnread")) && drawn(driver.find(QStringLiteral("policyUnread"))), 10000);
        toastGone();
        QVERIFY(clickName(QStringLiteral("savePolicy")));
        QTest::qWait(800);
        for (const Json &r : backend.requests(QStringLiteral("distribution/partners/3/policy")))
            QVERIFY2(r["method"] != "PUT", "the defaults were saved over the partner's policy");
        QVERIFY(waitFor(QStringLiteral("partnerPolicyScreen")));
        QVERIFY(clickName(QStringLiteral("policyRetry")));
        QTRY_VERIFY_WITH_TIMEOUT(waitFor(QStringLiteral("partnerPolicyScreen"))->property("saveEnabled").toBool(), 10000);
        QVERIFY(!driver.find(QStringLiteral("policyUnread")) || !drawn(driver.find(QStringLiteral("policyUnread"))));
        snap(QStringLiteral("policy"));
        while (Navigator::instance().depth() > 1)
            Navigator::instance().pop();
    }

    // Every list reads the server again by its refresh button and by F5.
    void everyListRefreshes_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("path");
        const QString setup = QStringLiteral("Setup & configuration");
        QTest::newRow("territories") << setup << "Territories" << "territoryTreeScreen" << "distribution/territories";
        QTest::newRow("routes") << setup << "Routes" << "routesListScreen" << "distribution/routes";
        QTest::newRow("vehicles") << setup << "Vehicles" << "vehiclesListScreen" << "distribution/vehicles";
        QTest::newRow("drivers") << setup << "Drivers" << "driversListScreen" << "distribution/drivers";
        QTest::newRow("partners") << setup << "Partners" << "partnersListScreen" << "distribution/partners";
        QTest::newRow("subscriptions") << setup << "Subscriptions" << "subscriptionsListScreen" << "distribution/subscriptions";
        QTest::newRow("pricing") << setup << "Pricing" << "pricingPlansScreen" << "distribution/pricing/plans";
        QTest::newRow("demands") << "Daily operations" << "Demands" << "demandsListScreen" << "distribution/demands";
        QTest::newRow("batches") << "Daily operations" << "Batches" << "batchesListScreen" << "distribution/batches";
    }
    void everyListRefreshes()
    {
        QFETCH(QString, group);
        QFETCH(QString, entry);
        QFETCH(QString, screen);
        QFETCH(QString, path);
        if (!driver.menuRow(QStringLiteral("menuRow_Milk Distribution")))
            signIn(demo::kOwnerMobile);
        auto reads = [&] {
            int n = 0;
            for (const Json &r : backend.requests(path))
                n += r["method"] == "GET";
            return n;
        };
        QVERIFY(openMilk(group, entry, screen));
        QTRY_VERIFY_WITH_TIMEOUT(reads() > 0, 10000);
        QTest::qWait(300);
        const int before = reads();
        QVERIFY(click(waitFor(QStringLiteral("milkRefresh"))));
        QTRY_VERIFY_WITH_TIMEOUT(reads() > before, 10000);
        QTRY_VERIFY(waitFor(QStringLiteral("milkRefresh"))->isEnabled());
        QTest::qWait(300);
        const int tapped = reads();
        driver.key(Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(reads() > tapped, 10000);
    }

    // In Hindi, each of these lists with its form and its first card's detail shows no English but the
    // stand-in's own records.
    void theScreensSpeakHindi()
    {
        if (!driver.menuRow(QStringLiteral("menuRow_Milk Distribution")))
            signIn(demo::kOwnerMobile);
        toastGone();
        QVERIFY(driver.chooseLanguage(QStringLiteral("hi_IN")));
        QStringList server;
        for (const char *file : {"milk-core.js", "milk-trips.js", "milk-demand.js", "milk-stock.js", "catalog.js"})
            server += quotedTexts(QStringLiteral(KIRAVO_SOURCE_DIR "/backend/lib/features/") + QString::fromLatin1(file));
        server << QStringLiteral("Toned Milk") << QStringLiteral("North");
        QStringList english;
        auto check = [&](const QString &what, const QString &screen) {
            QTest::qWait(600);
            english << englishWordsOnScreen(window, waitFor(screen), what, QStringLiteral("hi_IN"), server);
            m_role = QStringLiteral("hindi");
            snap(what);
        };
        for (size_t i = 0; i < std::size(kRoads); ++i) {
            const ListRoad &road = kRoads[i];
            const QString list = QString::fromLatin1(road.screen);
            QVERIFY2(openMilk(QString::fromLatin1(kEntries[i][0]), QString::fromLatin1(kEntries[i][1]), list), road.screen);
            check(list, list);
            const int depth = Navigator::instance().depth();
            if (click(driver.find(QString::fromLatin1(road.add))) && waitFor(QString::fromLatin1(road.form)))
                check(QString::fromLatin1(road.form), QString::fromLatin1(road.form));
            while (Navigator::instance().depth() > depth)
                Navigator::instance().pop();
            QQuickItem *card = nullptr;
            if (road.card && QTest::qWaitFor([&] { return (card = firstNamed(driver.top(), QString::fromLatin1(road.card))); }, 8000)
                && click(card) && waitFor(QString::fromLatin1(road.detail)))
                check(QString::fromLatin1(road.detail), QString::fromLatin1(road.detail));
            while (Navigator::instance().depth() > depth)
                Navigator::instance().pop();
        }
        QVERIFY(driver.chooseLanguage(QStringLiteral("en_US")));
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    }

    void cleanupTestCase() { engine.reset(); }

private:
    QString m_role;
    std::function<void(const QString &)> m_screenCheck; // run on each form or detail opened
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    MilkRoleRoadsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_milkroleroads.moc"
