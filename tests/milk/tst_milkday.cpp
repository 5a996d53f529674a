// A day of the dairy through the window, against the stand-in: partner 1's demand approved below its
// request and dispatched with the trips fixture's two demands while the create's reply is lost; a last-mile
// trip whose record has deliveries but no stops; a settlement by bank transfer with its UTR. Each step is
// one fault a user met.

#include "MilkRoad.h"
#include "TestEnv.h"
#include "app/Application.h"

#include <QApplication>
#include <QDate>
#include <QTest>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }
} // namespace

class MilkDayTest : public QObject, public MilkRoad
{
    Q_OBJECT
public:
    MilkDayTest() : MilkRoad(QStringLiteral("milkday-")) {}

private:
    QString ownerToken;
    QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd"));

    Json api(const QByteArray &verb, const QString &path, const Json &body, const QString &token)
    {
        return backend.control(verb, QStringLiteral("/api/") + path, body, token).body;
    }
    QString tokenOf(const char *mobile)
    {
        const Json r = api("POST", QStringLiteral("auth/validateOtp"),
                           Json{{"mobile", mobile}, {"otp", json::ss(TestBackend::devOtp())}, {"deviceToken", "Windows_test"}}, {});
        return r.contains("data") && r["data"].contains("token") ? text(r["data"]["token"]) : QString();
    }
    Json records(const char *kind)
    {
        const Json s = backend.state();
        return s.contains(kind) ? s[kind] : Json::array();
    }
    Json requestsOf(const char *verb, const QString &path)
    {
        Json out = Json::array();
        for (const Json &r : backend.requests(path))
            if (r.value("method", Json("")) == Json(verb))
                out.push_back(r);
        return out;
    }
    // A drop-down's choice by its text: opened, walked down with the arrow key until drawn, clicked.
    bool choose(const QString &box, const QString &choice)
    {
        if (!clickName(box))
            return false;
        for (int i = 0; i < 60; ++i) {
            if (QQuickItem *item = itemWithText(driver.top(), choice); item && drawn(item))
                return click(item);
            driver.key(Qt::Key_Down);
            QTest::qWait(60);
        }
        return false;
    }
    bool openDaily(const QString &entry, const QString &screen) { return openMilkScreen(QStringLiteral("Daily operations"), entry, screen); }
    // Partner 1's demand of `requested` litres for tomorrow's morning, approved at `approved`.
    QString approvedDemand(double requested, double approved)
    {
        const QString staff = tokenOf(demo::kStaffMobile);
        const Json created = api("POST", QStringLiteral("distribution/demands"),
                                 Json{{"partnerId", 1}, {"date", json::ss(tomorrow)}, {"shift", "MORNING"}, {"sourceType", "MANUAL"},
                                      {"notes", nullptr}, {"paymentMode", "CASH"},
                                      {"products", Json::array({Json{{"productId", 3}, {"variantId", 302}, {"requestedQuantity", requested},
                                                                     {"unit", "L"}, {"unitPrice", 60}}})}},
                                 staff);
        const QString id = text(created["data"]["id"]);
        api("PUT", QStringLiteral("distribution/demands/%1/submit").arg(id), Json::object(), staff);
        const Json decided = api("PUT", QStringLiteral("distribution/demands/%1/approve").arg(id),
                                 Json{{"status", "MODIFIED"},
                                      {"approvedQuantities", Json::array({Json{{"productId", 3}, {"variantId", 302}, {"quantity", approved}, {"unit", "L"}}})}},
                                 ownerToken);
        return decided.value("status", false) ? id : QString();
    }
    // The creation form walked to its last step for tomorrow's morning on North Loop.
    void planNorthLoop(const QString &mode = {})
    {
        QVERIFY(openDaily(QStringLiteral("Dispatches"), QStringLiteral("dispatchesListScreen")));
        QVERIFY(clickName(QStringLiteral("addDispatchButton")));
        QVERIFY(waitFor(QStringLiteral("dispatchCreateScreen")));
        QVERIFY(choose(QStringLiteral("dispatchRoute"), QStringLiteral("North Loop (MORNING)")));
        QVERIFY(clickName(QStringLiteral("dispatchDateTomorrow")));
        if (!mode.isEmpty())
            QVERIFY(choose(QStringLiteral("dispatchMode"), mode));
        QVERIFY(clickName(QStringLiteral("dispatchNext")));
        QVERIFY(choose(QStringLiteral("dispatchVehicle"), QStringLiteral("DL01AB1234 (800 L)")));
        QVERIFY(choose(QStringLiteral("dispatchDriver"), QStringLiteral("Mohan Lal (9811000001)")));
        QVERIFY(clickName(QStringLiteral("dispatchNext")));
        QVERIFY(waitFor(QStringLiteral("crates_D9001_3_302")));
        QVERIFY(clickName(QStringLiteral("dispatchNext")));
        QVERIFY(waitFor(QStringLiteral("dispatchSummary")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        ownerToken = tokenOf(demo::kOwnerMobile);
        QVERIFY(!ownerToken.isEmpty());
        QVERIFY(api("POST", QStringLiteral("distribution/stand-in/seed-trips"), Json::object(), ownerToken).value("status", false));
        engine = kiravo::startApplication();
        QVERIFY(engine);
        window = kiravo::mainWindow(*engine);
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        window->showNormal();
        window->resize(QSize(1366, 768));
        QTRY_COMPARE(window->size(), QSize(1366, 768));
        driver.setWindow(window);
        signIn(demo::kOwnerMobile);
    }

    // The create's reply is lost after the server saved it: the form looks the dispatch up instead of
    // leaving the user to send it again, closes on the list that shows it, and one dispatch exists.
    void aLostCreateReplyIsLookedUpNotSentAgain()
    {
        const QString demand = approvedDemand(20, 15);
        QVERIFY(!demand.isEmpty());
        planNorthLoop();
        QVERIFY(backend.queue(Json{{"path", "/api/distribution/dispatches"}, {"method", "POST"}, {"drop", true}, {"commit", true}}));
        QVERIFY(clickName(QStringLiteral("dispatchNext")));
        QTRY_COMPARE_WITH_TIMEOUT(records("milkDispatches").size(), size_t(1), 10000);
        const Json made = records("milkDispatches")[0];
        // The list the form closes on shows the dispatch the lost reply made.
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("dispatchCreateScreen")), 15000);
        QVERIFY(waitFor(QStringLiteral("dispatch_") + text(made["id"]), 20000));
        QCOMPARE(requestsOf("POST", QStringLiteral("/api/distribution/dispatches")).size(), size_t(1));
        // Approved 15 L of the 20 requested, with the fixture's 40 + 10.
        QCOMPARE(made["totalQuantity"], Json(65));
        snap(QStringLiteral("lost-create"));
    }

    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    MilkDayTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_milkday.moc"
