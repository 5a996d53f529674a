// The factory's milk roles in English (the walk is in MilkRoleWalk.h), and the faults met on the way: finished
// demands, money signs, unread policies, broken list answers, status messages, approvals, refreshes and the
// reports' error views in Hindi (the lists, forms and details in Hindi: tst_milkroleshindi, every role).
#include "EnglishWords.h"
#include "MilkRoleWalk.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "i18n/LocalString.h"
#include "milk/core/UserAccess.h"
#include "milk/demands/Demands.h"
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
#include <QSignalSpy>
#include <QUrlQuery>
#include <ctime>
#include <functional>

using namespace kiravo::test;
using namespace kiravo::test::rolewalk;
namespace demo = kiravo::test::demo;

class MilkRoleRoadsTest : public QObject, protected MilkRoleWalk
{
    Q_OBJECT

public:
    MilkRoleRoadsTest() : MilkRoleWalk(QStringLiteral("roleroads-")) { m_tapEverything = true; }

private Q_SLOTS:
    void initTestCase() { startWithRecords(); }
    // Each function in English but the one whose rows share Hindi.
    void init()
    {
        if (QTest::currentTestFunction() != std::string_view("aReportsErrorViewSpeaksHindi")
            && LocalString::instance().locale() != QLatin1String("en_US"))
            QVERIFY(language(QStringLiteral("en_US")));
    }

    // The factory's roles tap every kind of button and card they are offered (the other roles: tst_milkroletaps).
    void everyRoleOpensItsScreens_data() { roleRows("en_US", "factory"); }
    void everyRoleOpensItsScreens()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, locale);
        walkRole(mobile, locale);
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

    // A status change from the list says so once: the controller's toast in the language in force, and no
    // second success message of the list's own beside it (two were drawn, one under the other).
    void aStatusChangeSaysItOnce()
    {
        if (!driver.menuRow(QStringLiteral("menuRow_Milk Distribution")))
            signIn(demo::kOwnerMobile);
        const Json line{{"productId", 3}, {"variantId", 302}, {"requestedQuantity", 2}, {"quantity", 2}, {"unit", "L"},
                        {"unitPrice", 1}, {"lineTotal", nullptr}};
        const Json made = api("POST", QStringLiteral("distribution/demands"),
                              Json{{"partnerId", 4}, {"date", json::ss(QDate::currentDate().addDays(2).toString(Qt::ISODate))},
                                   {"shift", "EVENING"}, {"sourceType", "MANUAL"}, {"notes", nullptr},
                                   {"products", Json::array({line})}, {"paymentMode", "CASH"}},
                              TestBackend::signInToken());
        QVERIFY2(made.value("status", false), made.dump().c_str());
        const QString id = json::qs(made["data"]["id"].get<std::string>());
        QVERIFY(openMilk(QStringLiteral("Daily operations"), QStringLiteral("Demands"), QStringLiteral("demandsListScreen")));
        QVERIFY(click(waitFor(QStringLiteral("milkRefresh"))));
        toastGone();
        QVERIFY(click(waitFor(QStringLiteral("demandMenu_") + id)));
        QVERIFY(click(waitFor(QStringLiteral("demandTarget_%1_READY_FOR_APPROVAL").arg(id))));
        QSignalSpy said(&ToastBus::instance(), &ToastBus::toastRequested);
        auto *demands = Registry::instance().tryFind<DemandController>();
        QVERIFY(demands);
        QSignalSpy answered(demands, &DemandController::actionFinished);
        QVERIFY(click(waitFor(QStringLiteral("demandStatusConfirm"))));
        // The change is answered (the list's own handler has run by then).
        QTRY_VERIFY_WITH_TIMEOUT(!answered.isEmpty(), 10000);
        QCOMPARE(answered.front().at(0).toString(), QStringLiteral("status"));
        QVERIFY(answered.front().at(2).toBool());
        QStringList toasts;
        for (const QList<QVariant> &args : said)
            toasts << args.at(0).toString();
        QCOMPARE(toasts, QStringList{QStringLiteral("Demand status updated successfully")});
        // Nothing else on the screen says it: no drawn text but the toast's reads "... updated successfully".
        QList<QQuickItem *> saying = textItems(driver.top(), QStringLiteral("Status updated successfully"));
        saying += textItems(driver.top(), QStringLiteral("Success"));
        for (QQuickItem *t : saying)
            QVERIFY2(!drawn(t), qPrintable(t->property("text").toString()));
        snap(QStringLiteral("status-change"));
        QTRY_COMPARE_WITH_TIMEOUT(backend.state()["milkDemands"].back()["status"], Json("READY_FOR_APPROVAL"), 10000);
        m_waiting = id;
    }

    // The factory's admin, who may approve, opens the approval of the demand waiting for it from its detail
    // (before: "Permission Denied", the approval's named route being guarded for the owner alone).
    void theAdminOpensTheApproval()
    {
        QVERIFY(!m_waiting.isEmpty());
        toastGone();
        signOut();
        toastGone();
        signIn("9876543213");
        const auto owner = qScopeGuard([&] {
            toastGone();
            signOut();
            toastGone();
            signIn(demo::kOwnerMobile);
        });
        QVERIFY(openMilk(QStringLiteral("Daily operations"), QStringLiteral("Demands"), QStringLiteral("demandsListScreen")));
        QVERIFY(click(waitFor(QStringLiteral("demand_") + m_waiting)));
        QVERIFY(waitFor(QStringLiteral("demandDetailScreen")));
        const int depth = Navigator::instance().depth();
        QVERIFY(click(waitFor(QStringLiteral("demandApprove"))));
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().depth() > depth, 10000);
        QVERIFY2(!denied(), "the admin's approval ends on Permission Denied");
        QVERIFY(waitFor(QStringLiteral("demandApprovalScreen")));
        snap(QStringLiteral("admin-approval"));
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        toastGone();
    }

    // A demand the partner pays at creation: the detail names its payment; the approval asks for the amount
    // collected, field message by field message, and takes the full amount; the detail then shows it.
    void aCashDemandIsApprovedWithItsAmount()
    {
        if (!driver.menuRow(QStringLiteral("menuRow_Milk Distribution")))
            signIn(demo::kOwnerMobile);
        const QString owner = TestBackend::signInToken();
        const Json line{{"productId", 3}, {"variantId", 302}, {"requestedQuantity", 2}, {"quantity", 2}, {"unit", "L"},
                        {"unitPrice", 1}, {"lineTotal", nullptr}};
        const Json made = api("POST", QStringLiteral("distribution/demands"),
                              Json{{"partnerId", 5}, {"date", json::ss(QDate::currentDate().addDays(3).toString(Qt::ISODate))},
                                   {"shift", "MORNING"}, {"sourceType", "MANUAL"}, {"notes", nullptr},
                                   {"products", Json::array({line})}, {"paymentMode", "CASH"}},
                              owner);
        QVERIFY2(made.value("status", false), made.dump().c_str());
        const QString id = json::qs(made["data"]["id"].get<std::string>());
        const double total = made["data"]["estimatedTotal"].get<double>();
        QVERIFY(total > 1);
        QVERIFY(api("PUT", QStringLiteral("distribution/demands/%1/submit").arg(id), Json::object(), owner).value("status", false));
        QVERIFY(openMilk(QStringLiteral("Daily operations"), QStringLiteral("Demands"), QStringLiteral("demandsListScreen")));
        QVERIFY(click(waitFor(QStringLiteral("milkRefresh"))));
        toastGone();
        QVERIFY(click(waitFor(QStringLiteral("demand_") + id)));
        QVERIFY(waitFor(QStringLiteral("demandDetailScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("demandField_Payment")), QStringLiteral("Cash (pay at creation)"), 10000);
        QVERIFY(clickName(QStringLiteral("demandTab_approval")));
        QTRY_VERIFY_WITH_TIMEOUT(drawn(waitFor(QStringLiteral("demandNoApproval"))), 5000);
        QCOMPARE(textOf(QStringLiteral("demandNoApproval")), QStringLiteral("No approval information available"));
        QVERIFY(clickName(QStringLiteral("demandTab_details")));
        QVERIFY(click(waitFor(QStringLiteral("demandApprove"))));
        QVERIFY(waitFor(QStringLiteral("demandApprovalScreen")));
        QVERIFY(click(waitFor(QStringLiteral("approvalDecision_APPROVED"))));
        const QString full = QString::number(total, 'f', 2);
        const std::pair<QString, QString> checks[] = {
            {QString(), QStringLiteral("Required when partner pays at creation")},
            {QStringLiteral("0"), QStringLiteral("Must be greater than 0")},
            {QString::number(total + 100, 'f', 2), QStringLiteral("Cannot exceed estimated total")},
            {QStringLiteral("1"), QStringLiteral("Full payment required (≥ ₹%1)").arg(full)},
        };
        for (const auto &[typed, message] : checks) {
            QVERIFY(clickName(QStringLiteral("approvalAmount")));
            driver.key(Qt::Key_A, Qt::ControlModifier);
            driver.key(Qt::Key_Backspace);
            if (!typed.isEmpty())
                driver.type(typed);
            QVERIFY(click(waitFor(QStringLiteral("submitApproval"))));
            QTRY_COMPARE_WITH_TIMEOUT(waitFor(QStringLiteral("approvalAmount"))->property("errorText").toString(), message, 5000);
        }
        QVERIFY(backend.requests(QStringLiteral("distribution/demands/%1/approve").arg(id)).empty());
        QVERIFY(clickName(QStringLiteral("approvalAmount")));
        driver.key(Qt::Key_A, Qt::ControlModifier);
        driver.key(Qt::Key_Backspace);
        driver.type(full);
        snap(QStringLiteral("cash-approval"));
        QVERIFY(click(waitFor(QStringLiteral("submitApproval"))));
        QVERIFY(waitFor(QStringLiteral("demandDetailScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("demandField_Amount collected")), QStringLiteral("₹") + full, 10000);
        // Approved as asked: the detail names what the approved litres come at, the figure of the demand's card.
        QCOMPARE(textOf(QStringLiteral("demandField_Approved Total")), QStringLiteral("₹") + full);
        snap(QStringLiteral("cash-detail"));
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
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

    // A list whose answer holds a record without an id fails the whole load with "Error: …" (a toast on the
    // masters' lists, the list's own error with Retry on the others) and shows none of the answer's records
    // (before: the record vanished and the rest showed as the whole list).
    void aRecordWithoutAnIdFailsTheList_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("card");
        QTest::newRow("routes") << "Routes" << "routesListScreen" << "distribution/routes" << "route_";
        QTest::newRow("vehicles") << "Vehicles" << "vehiclesListScreen" << "distribution/vehicles" << "vehicle_";
        QTest::newRow("drivers") << "Drivers" << "driversListScreen" << "distribution/drivers" << "driver_";
        QTest::newRow("partners") << "Partners" << "partnersListScreen" << "distribution/partners" << "partner_";
        QTest::newRow("subscriptions") << "Subscriptions" << "subscriptionsListScreen" << "distribution/subscriptions" << "subscription_";
        QTest::newRow("demands") << "Demands" << "demandsListScreen" << "distribution/demands" << "demand_";
    }
    void aRecordWithoutAnIdFailsTheList()
    {
        QFETCH(QString, entry);
        QFETCH(QString, screen);
        QFETCH(QString, path);
        QFETCH(QString, card);
        if (!driver.menuRow(QStringLiteral("menuRow_Milk Distribution")))
            signIn(demo::kOwnerMobile);
        const QString group = entry == QLatin1String("Demands") ? QStringLiteral("Daily operations") : QStringLiteral("Setup & configuration");
        // The stand-in's own answer to the screen's own request, its second record (or its only one) without its id.
        QVERIFY(openMilk(group, entry, screen));
        QTRY_VERIFY_WITH_TIMEOUT(firstNamed(driver.top(), card), 10000);
        Json asked;
        for (const Json &r : backend.requests(path))
            if (r["method"] == "GET")
                asked = r;
        QVERIFY(asked.is_object());
        QUrlQuery query;
        if (asked["query"].is_object())
            for (auto it = asked["query"].begin(); it != asked["query"].end(); ++it)
                query.addQueryItem(QString::fromStdString(it.key()), json::textForm(it.value()));
        const QString url = QStringLiteral("/api/") + path + (query.isEmpty() ? QString() : QStringLiteral("?") + query.toString(QUrl::FullyEncoded));
        const TestBackend::Reply real = backend.control("GET", url, nullptr, TestBackend::signInToken());
        QVERIFY2(real.status == 200, real.body.dump().c_str());
        Json body = real.body;
        Json *rows = body["data"].is_array() ? &body["data"] : &body["data"]["data"];
        QVERIFY2(rows->is_array() && !rows->empty(), body.dump().c_str());
        const size_t broken = rows->size() > 1 ? 1 : 0;
        (*rows)[broken].erase("id");
        toastGone();
        // Every read of the list meanwhile gets it (a screen may read the first page twice).
        QVERIFY(backend.queue(Json{{"path", json::ss(QStringLiteral("/api/") + path)}, {"method", "GET"}, {"status", 200},
                                   {"times", 3}, {"body", body}}));
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QVERIFY(click(waitFor(QStringLiteral("milkRefresh"))));
        // Said in a toast (the masters) or in the list's own error view (the kit's list body).
        auto said = [&] {
            for (const QList<QVariant> &t : std::as_const(toasts))
                if (t.value(0).toString().startsWith(QLatin1String("Error: ")))
                    return true;
            QQuickItem *shownError = driver.find(QStringLiteral("milkListError"));
            return shownError && drawn(shownError) && shownError->property("text").toString().startsWith(QLatin1String("Error: "));
        };
        QTRY_VERIFY_WITH_TIMEOUT(said(), 10000);
        QTest::qWait(500);
        QVERIFY2(!firstNamed(driver.top(), card), qPrintable(card + QStringLiteral(" shown from a broken answer")));
        // Once the toast is gone, a master's list still says why it is empty (not "No … found").
        toastGone();
        for (const char *empty : {"noRoutes", "noVehicles", "noDrivers"})
            if (QQuickItem *e = driver.find(QString::fromLatin1(empty)); e && drawn(e))
                QVERIFY2(e->property("text").toString().startsWith(QLatin1String("Error: ")), qPrintable(e->property("text").toString()));
        snap(QStringLiteral("broken-") + QString::fromLatin1(QTest::currentDataTag()));
        // The next read is whole again.
        backend.control("POST", "/__control/clearQueue");
        toastGone();
        QVERIFY(click(waitFor(QStringLiteral("milkRefresh"))));
        QTRY_VERIFY_WITH_TIMEOUT(firstNamed(driver.top(), card), 10000);
    }

    // The wastage view of one record says "1 record" and its ledger amount in rupees (before: "1 records"
    // and "Ledger: 1750").
    void theWastageSaysOneRecordAndRupees()
    {
        if (!driver.menuRow(QStringLiteral("menuRow_Milk Distribution")))
            signIn(demo::kOwnerMobile);
        const Json row{{"id", 1}, {"batchId", 7}, {"batchNumber", "TM-0007"}, {"quantity", 5}, {"unit", "LITER"},
                       {"processedAt", "2026-12-19T06:00:00"}, {"metadata", {{"source", "EXPIRY"}, {"ledgerAmount", 1750}}}};
        QVERIFY(backend.queueAnswer(QStringLiteral("distribution/expiry/wastage"), 200,
                                    Json{{"status", true}, {"message", "Success"}, {"data", Json::array({row})}}, 0, QStringLiteral("GET")));
        QVERIFY(openMilk(QStringLiteral("Returns & stock"), QStringLiteral("Wastage"), QStringLiteral("wastageScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(textOf(QStringLiteral("wastageTotal")).startsWith(QStringLiteral("1 record • ")), 10000);
        QVERIFY(toastShown(QStringLiteral("Ledger: ₹1750.00")));
        snap(QStringLiteral("wastage-one"));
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

    // In Hindi, a report that fails to load shows its error view (the server's message and the retry) with
    // no English of its own (before: "RETRY").
    void aReportsErrorViewSpeaksHindi_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("path");
        QTest::newRow("factory") << "Dashboards" << "Factory Dashboard" << "factoryDashboardScreen" << "distribution/reports/factory";
        QTest::newRow("leakage") << "Reports" << "Leakage Report" << "leakageReportScreen" << "distribution/reports/leakage";
        QTest::newRow("performance") << "Reports" << "Partner Performance" << "partnerPerformanceReportScreen"
                                     << "distribution/reports/partner-performance";
        QTest::newRow("hierarchy") << "Chains" << "Distributor Hierarchy" << "distributorHierarchyScreen" << "distribution/chains/hierarchy";
        QTest::newRow("chain") << "Chains" << "Chain Performance" << "chainPerformanceScreen" << "distribution/chains/performance";
    }
    void aReportsErrorViewSpeaksHindi()
    {
        QFETCH(QString, group);
        QFETCH(QString, entry);
        QFETCH(QString, screen);
        QFETCH(QString, path);
        if (!driver.menuRow(QStringLiteral("menuRow_Milk Distribution")))
            signIn(demo::kOwnerMobile);
        toastGone();
        if (LocalString::instance().locale() != QLatin1String("hi_IN"))
            QVERIFY(language(QStringLiteral("hi_IN")));
        // The rows share the language (init() brings English back for the other functions); English again
        // after a failure.
        auto english = qScopeGuard([&] { language(QStringLiteral("en_US")); });
        // The server's message is the stand-in's own text, not the app's.
        const QString down = QStringLiteral("सर्वर उपलब्ध नहीं");
        QVERIFY(backend.queue(Json{{"path", json::ss(QStringLiteral("/api/") + path)}, {"method", "GET"}, {"status", 500}, {"times", 3},
                                   {"body", {{"status", false}, {"message", json::ss(down)}}}}));
        QVERIFY(openMilk(group, entry, screen));
        QQuickItem *retry = waitFor(QStringLiteral("reportRetry"), 15000);
        QVERIFY(retry);
        QTRY_VERIFY_WITH_TIMEOUT(drawn(retry), 10000);
        QTest::qWait(600);
        const QStringList seen = englishWordsOnScreen(window, waitFor(screen), screen, QStringLiteral("hi_IN"), {});
        m_role = QStringLiteral("hindi");
        snap(QStringLiteral("report-error-") + QString::fromLatin1(QTest::currentDataTag()));
        backend.control("POST", "/__control/clearQueue");
        QVERIFY2(seen.isEmpty(), qPrintable(seen.join(QLatin1Char('\n'))));
        english.dismiss();
    }

    void cleanupTestCase() { engine.reset(); }

private:
    QString m_waiting; // a demand the owner sent for approval
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    MilkRoleRoadsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_milkroleroads.moc"
