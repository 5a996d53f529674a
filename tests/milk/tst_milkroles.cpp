// What the milk roles see of the demands, through the window only, against the stand-in: the factory's admin
// sees every partner's demands; an agent sees its own partner's alone and raises one for it, priced at the
// agent's own price.
#include "Await.h"
#include "MilkRoad.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "milk/UserAccess.h"
#include "net/BaseService.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
constexpr const char *kAdminMobile = "9876543213";
constexpr const char *kAgentMobile = "9876543217"; // partner 21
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
        engine = kiravo::startApplication();
        QVERIFY(engine);
        window = kiravo::mainWindow(*engine);
        driver.setWindow(window);
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        window->showNormal();
        window->resize(QSize(1366, 768));
        QTRY_COMPARE(window->size(), QSize(1366, 768));
    }

    void theAdminSeesEveryPartnersDemands()
    {
        signIn(kAdminMobile);
        QCOMPARE(Registry::instance().tryFind<UserAccessController>()->accessLevel().value_or(QString()), QStringLiteral("ADMIN"));
        // Approved demands of partners 2 and 25, and Toned Milk 1 l assigned to agent 21 at its own price.
        QCOMPARE(await(BaseService().postData(Json::object(), QStringLiteral("distribution/stand-in/seed-trips"), true)).statusCode, 200);
        QCOMPARE(await(BaseService().putData(Json{{"assignedProducts", Json::array({Json{{"productId", 3}, {"variantId", 302},
                                                                                         {"effectivePrice", 58}}})}},
                                             QStringLiteral("distribution/partners/21/assigned-products"))).statusCode, 200);
        QVERIFY(openDemands());
        QVERIFY(waitFor(QStringLiteral("demand_D9001")));
        QVERIFY(waitFor(QStringLiteral("demand_D9002")));
        snap(QStringLiteral("admin"));
        // No partner scope for a user who may view every demand.
        QVERIFY(!demandsSent().empty());
        QVERIFY(!demandsSent().back().contains("partnerId") || demandsSent().back()["partnerId"] == "0");
        toastGone();
        signOut();
    }

    void anAgentSeesAndRaisesOnlyItsOwn()
    {
        signIn(kAgentMobile);
        QCOMPARE(Registry::instance().tryFind<UserAccessController>()->userAccess().partnerId.value_or(0), qint64(21));
        QVERIFY(openDemands());
        QVERIFY(waitFor(QStringLiteral("milkListEmpty")));
        QVERIFY(!shown(QStringLiteral("demand_D9001")) && !shown(QStringLiteral("demand_D9002")));
        QCOMPARE(demandsSent().back()["partnerId"], Json("21"));
        QVERIFY(clickName(shown(QStringLiteral("addDemandButton")) ? QStringLiteral("addDemandButton")
                                                                    : QStringLiteral("milkListEmptyAction")));
        QVERIFY(waitFor(QStringLiteral("demandCreateScreen")));
        QVERIFY(clickName(QStringLiteral("demandDateTomorrow")));
        QVERIFY(clickName(QStringLiteral("demandAddProduct")));
        QVERIFY(clickName(QStringLiteral("catalogueItem_3_302")));
        QVERIFY(typeInto(QStringLiteral("demandSheetQuantity"), QStringLiteral("2"), true));
        QVERIFY(typeInto(QStringLiteral("demandSheetUnit"), QStringLiteral("L"), true));
        QVERIFY(clickName(QStringLiteral("demandSheetSubmit")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("demandSheetSubmit")), 5000);
        QVERIFY(toastShown(QStringLiteral("Estimated total: ₹116.00")));
        toastGone();
        QVERIFY(clickName(QStringLiteral("saveDemand")));
        QVERIFY(waitFor(QStringLiteral("demand_D9003")));
        snap(QStringLiteral("agent"));
        Json made;
        for (const Json &d : backend.state()["milkDemands"])
            if (d["id"] == "D9003")
                made = d;
        QCOMPARE(made["partnerId"], Json(21));
        QCOMPARE(made["estimatedTotal"], Json(116));
        QVERIFY(!shown(QStringLiteral("demand_D9001")));
    }

    void cleanupTestCase() { engine.reset(); }
};

QTEST_MAIN(MilkRolesTest)
#include "tst_milkroles.moc"
