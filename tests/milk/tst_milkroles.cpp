// What the milk roles see of the demands through the window, against the stand-in: an agent reaches the demands
// and sees its own partner's alone, with no way to raise one; the factory's admin sees every partner's.
#include "Await.h"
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
#include "milk/core/UserAccess.h"

#include <QApplication>
#include <QDate>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
constexpr const char *kAdminMobile = "9876543213";
constexpr const char *kAgentMobile = "9876543217"; // partner 21
constexpr const char *kDriverMobile = "9876543218"; // driver 1, no partner
} // namespace

class MilkRolesTest : public QObject, protected MilkRoad
{
    Q_OBJECT

public:
    MilkRolesTest() : MilkRoad(QStringLiteral("roles-")) {}

private:
    bool openDemands()
    {
        return openMilkScreen(QStringLiteral("Daily operations"), QStringLiteral("Demands"), QStringLiteral("demandsListScreen"));
    }
    Json demandsSent()
    {
        Json out = Json::array();
        for (const Json &r : backend.requests(QStringLiteral("distribution/demands")))
            if (r["method"] == "GET")
                out.push_back(r["query"]);
        return out;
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
        // Approved demands of partners 2 and 25, and Toned Milk 1 l assigned to agent 21 at its own price.
        const Json signedIn = api("POST", QStringLiteral("auth/validateOtp"),
                                  Json{{"mobile", demo::kOwnerMobile}, {"otp", json::ss(TestBackend::devOtp())},
                                       {"deviceToken", "Windows_test"}},
                                  {});
        const QString owner = json::qs(signedIn["data"]["token"].get<std::string>());
        QVERIFY(backend.control("POST", QStringLiteral("/__control/seedTrips")).body.value("status", false));
        QVERIFY(api("PUT", QStringLiteral("distribution/partners/21/assigned-products"),
                    Json{{"assignedProducts", Json::array({Json{{"productId", 3}, {"variantId", 302}, {"effectivePrice", 58}}})}}, owner)
                    .value("status", false));
        // The factory raises agent 21's demand for tomorrow (D9003), priced at the agent's own price.
        const Json made = api("POST", QStringLiteral("distribution/demands"),
                              Json{{"partnerId", 21}, {"date", json::ss(QDate::currentDate().addDays(1).toString(Qt::ISODate))},
                                   {"shift", "MORNING"}, {"sourceType", "MANUAL"}, {"notes", nullptr}, {"paymentMode", "CASH"},
                                   {"products", Json::array({Json{{"productId", 3}, {"variantId", 302}, {"requestedQuantity", 2},
                                                                  {"quantity", 2}, {"unit", "L"}, {"unitPrice", 58}, {"lineTotal", nullptr}}})}},
                              owner);
        QVERIFY2(made.value("status", false), made.dump().c_str());
        QCOMPARE(made["data"]["id"], Json("D9003"));
        QCOMPARE(made["data"]["estimatedTotal"], Json(116));
    }

    // The agent reaches the demands from the menu and sees its own partner's alone; his access record grants
    // canCreateDemands, so the list offers him "+".
    void anAgentSeesOnlyItsOwn()
    {
        signIn(kAgentMobile);
        QCOMPARE(Registry::instance().tryFind<UserAccessController>()->userAccess().partnerId.value_or(0), qint64(21));
        QVERIFY(openDemands());
        QVERIFY(waitFor(QStringLiteral("demand_D9003")));
        QVERIFY(!shown(QStringLiteral("demand_D9001")) && !shown(QStringLiteral("demand_D9002")));
        QCOMPARE(demandsSent().back()["partnerId"], Json("21"));
        QVERIFY(shown(QStringLiteral("addDemandButton")));
        snap(QStringLiteral("agent"));
        // The catalogue pull after the first sign-in ends before the agent leaves.
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::isDatabaseInitialized()
                                     && SyncMetadataDao(DatabaseService::database()).hasCompletedFullPull(), 60000);
        toastGone();
        signOut();
    }

    void theAdminSeesEveryPartnersDemands()
    {
        signIn(kAdminMobile);
        QCOMPARE(Registry::instance().tryFind<UserAccessController>()->accessLevel().value_or(QString()), QStringLiteral("ADMIN"));
        QVERIFY(openDemands());
        QVERIFY(waitFor(QStringLiteral("demand_D9001")));
        QVERIFY(waitFor(QStringLiteral("demand_D9002")));
        QVERIFY(waitFor(QStringLiteral("demand_D9003"))); // the agent's
        QVERIFY(shown(QStringLiteral("addDemandButton")));
        snap(QStringLiteral("admin"));
        // No partner scope for a user who may view every demand.
        QVERIFY(!demandsSent().empty());
        QVERIFY(!demandsSent().back().contains("partnerId") || demandsSent().back()["partnerId"] == "0");
    }

    // The driver acts for no partner and the menu offers him next to nothing of the dairy's: his start page
    // says, in his language, what he can do here (before: a shop page and GRNs ending in "Partner ID not
    // found"). The admin's start page says nothing of the kind.
    void theDriverIsToldWhatHeCanDoHere_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("says"); // words of the sentence in that language
        QTest::newRow("English") << "en_US" << "driver";
        QTest::newRow("Hindi") << "hi_IN" << "ड्राइवर";
    }
    void theDriverIsToldWhatHeCanDoHere()
    {
        QFETCH(QString, locale);
        QFETCH(QString, says);
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("phoneField")) || shown(QStringLiteral("webRootPage")), 30000);
        if (!shown(QStringLiteral("phoneField"))) {
            Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
            QTRY_VERIFY_WITH_TIMEOUT(driver.menuRow(QStringLiteral("menuRow_Milk Distribution")), 20000);
            QVERIFY(!drawn(shown(QStringLiteral("roleNotice"))));
            signOut();
        }
        LocalString::instance().updateLocale(locale);
        QTRY_COMPARE_WITH_TIMEOUT(LocalString::instance().locale(), locale, 10000);
        signIn(kDriverMobile);
        QTRY_VERIFY_WITH_TIMEOUT(drawn(shown(QStringLiteral("roleNotice"))), 20000);
        const QString text = textOf(QStringLiteral("roleNoticeText"));
        QCOMPARE(text, LocalString::instance().text(QStringLiteral("milk_driver_home_note")));
        QVERIFY2(text.contains(says), qPrintable(text));
        QVERIFY(Navigator::instance().currentRoute() != QString(Navigator::kPermissionDenied));
        snap(QStringLiteral("driver-") + locale);
        toastGone();
        signOut();
        LocalString::instance().updateLocale(QStringLiteral("en_US"));
    }

    void cleanupTestCase() { engine.reset(); }
};

QTEST_MAIN(MilkRolesTest)
#include "tst_milkroles.moc"
