// The milk roles' walk through the window: each role the stand-in seeds signs in, and every entry of its milk
// menu opens its screen; on the lists of the masters, partners, demands, subscriptions and batches the add
// button and the first card open their form or detail, never "Permission Denied". In Hindi the screens of
// those lists show no English but the stand-in's own records. tst_milkroleroads walks the roles in English,
// tst_milkroleshindi in Hindi (two processes, so each stays well inside a test's time).
#pragma once

#include "EnglishWords.h"
#include "MilkRoad.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "i18n/LocalString.h"
#include "milk/UserAccess.h"
#include "shell/MenuOptions.h"
#include "shell/MilkAccessSource.h"
#include "shell/MilkMenu.h"

#include <QDate>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <string_view>

namespace kiravo::test {

namespace rolewalk {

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

inline QString lowerFirst(const QString &s) { return s.isEmpty() ? s : s.left(1).toLower() + s.mid(1); }

// The first drawn item whose objectName is `prefix` and more.
inline QQuickItem *firstNamed(QQuickItem *from, const QString &prefix)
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

} // namespace rolewalk
using namespace rolewalk;

class MilkRoleWalk : protected MilkRoad
{
protected:
    explicit MilkRoleWalk(QString snapPrefix) : MilkRoad(std::move(snapPrefix)) {}

    // The seeded milk roles, one data row each, in `locale` ("mobile", "locale").
    static void roleRows(const char *locale)
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("locale");
        const std::pair<const char *, const char *> roles[] = {
            {"factory owner", demo::kOwnerMobile}, {"admin", "9876543213"}, {"distributor", "9876543211"},
            {"booth", "9876543214"}, {"corporate", "9876543215"}, {"retailer", "9876543216"},
            {"agent", "9876543217"}, {"driver", "9876543218"},
        };
        for (const auto &[role, mobile] : roles)
            QTest::newRow(role) << QString::fromLatin1(mobile) << QString::fromLatin1(locale);
    }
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

    // The stand-in started, the window up, and a record in every list the roles walk.
    void startWithRecords()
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
        QVERIFY(backend.control("POST", QStringLiteral("/__control/seedTrips")).body.value("status", false));
        QVERIFY(api("POST", QStringLiteral("distribution/territories"), Json{{"name", "North"}, {"type", "REGION"}}, owner)
                    .value("status", false));
        const Json sub = api("POST", QStringLiteral("distribution/subscriptions"),
                             Json{{"customerId", 1}, {"customerType", "PARTNER"}, {"productId", 3}, {"quantity", 2},
                                  {"frequency", "DAILY"}, {"startDate", json::ss(QDate::currentDate().toString(Qt::ISODate))},
                                  {"endDate", nullptr}, {"preferredDeliveryTime", "07:00"}},
                             owner);
        QVERIFY2(sub.value("status", false), sub.dump().c_str());
    }

    // Signs in as `mobile`, in `locale`, walks every entry of the role's milk menu (the add buttons and first
    // cards of the lists, the leakage report's analyses), and signs out.
    void walkRole(const QString &mobile, const QString &locale)
    {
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

    QString m_role;
    std::function<void(const QString &)> m_screenCheck; // run on each form or detail opened
};

} // namespace kiravo::test
