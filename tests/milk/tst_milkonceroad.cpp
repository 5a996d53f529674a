// A demand, a driver's settlement and a GRN's receipt whose reply is lost after the server saved them, through
// the window: SAVE says it may already be saved (its look-up could not be read either), SAVE again looks it up and says
// the earlier one is saved without sending it again; the stand-in holds one.

#include "MilkRoad.h"
#include "Render.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "i18n/LocalString.h"

#include <QApplication>
#include <QQuickItem>
#include <QTest>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

class MilkOnceRoadTest : public QObject, protected MilkRoad
{
    Q_OBJECT

public:
    MilkOnceRoadTest() : MilkRoad(QStringLiteral("onceroad-")) {}

private:
    static QString keyText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }
    int posts(const QString &path)
    {
        int n = 0;
        for (const Json &r : backend.requests(path))
            n += r["method"] == "POST";
        return n;
    }
    // The next create at `post` is carried out and its reply lost; the list read before the send passes and
    // the look-up after it is lost too (`query`: only the look-up's reads).
    void loseTheReplyAndItsLookUp(const QString &post, const QString &list, const Json &query)
    {
        QVERIFY(backend.queue(Json{{"path", post.toStdString()}, {"method", "POST"}, {"drop", true}, {"commit", true}}));
        Json pass{{"path", list.toStdString()}, {"method", "GET"}, {"pass", true}};
        Json lost{{"path", list.toStdString()}, {"method", "GET"}, {"drop", true}, {"times", 10}};
        if (!query.is_null())
            pass["query"] = lost["query"] = query;
        QVERIFY(backend.queue(pass));
        QVERIFY(backend.queue(lost));
    }
    void clearQueue() { QCOMPARE(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status, 200); }
    // A choice of a drop-down by its text.
    bool choose(const QString &box, const QString &choice)
    {
        if (!clickName(box))
            return false;
        for (int i = 0; i < 60; ++i) {
            if (QQuickItem *item = itemWithText(driver.top(), choice); item && drawn(item))
                return click(item);
            QTest::keyClick(window, Qt::Key_Down);
            QTest::qWait(50);
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        startWindow(engine, window, driver);
    }

    // The partner's demand for tomorrow evening, paid at dispatch.
    void aDemandWhoseReplyIsLostIsMadeOnce()
    {
        signIn(demo::kStaffMobile);
        QVERIFY(openMilkScreen(QStringLiteral("Daily operations"), QStringLiteral("Demands"), QStringLiteral("demandsListScreen")));
        QVERIFY(waitFor(QStringLiteral("milkListEmpty")));
        QVERIFY(clickName(shown(QStringLiteral("addDemandButton")) ? QStringLiteral("addDemandButton") : QStringLiteral("milkListEmptyAction")));
        QVERIFY(waitFor(QStringLiteral("demandCreateScreen")));
        QVERIFY(clickName(QStringLiteral("demandDateTomorrow")));
        QVERIFY(clickName(QStringLiteral("demandShift_EVENING")));
        QVERIFY(clickName(QStringLiteral("demandAddProduct")));
        QVERIFY(clickName(QStringLiteral("catalogueItem_3_302")));
        QVERIFY(typeInto(QStringLiteral("demandSheetQuantity"), QStringLiteral("2"), true));
        QVERIFY(typeInto(QStringLiteral("demandSheetUnit"), QStringLiteral("L"), true));
        QVERIFY(clickName(QStringLiteral("demandSheetSubmit")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("demandSheetSubmit")), 5000);
        QVERIFY(clickName(QStringLiteral("demandPay_PAY_AT_DISPATCH")));
        toastGone();

        const QString path = QStringLiteral("/api/distribution/demands");
        loseTheReplyAndItsLookUp(path, path, Json{{"shift", "EVENING"}});
        QVERIFY(clickName(QStringLiteral("saveDemand")));
        QVERIFY(toastShown(keyText("mst_create_unchecked")));
        QCOMPARE(backend.state()["milkDemands"].size(), size_t(1));
        QVERIFY(shown(QStringLiteral("demandCreateScreen"))); // the form keeps what was typed
        snap(QStringLiteral("demand-unchecked"));
        clearQueue();
        toastGone();

        QVERIFY(clickName(QStringLiteral("saveDemand")));
        QVERIFY(toastShown(keyText("mst_create_found")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("demandCreateScreen")), 10000);
        QCOMPARE(backend.state()["milkDemands"].size(), size_t(1));
        QCOMPARE(posts(path), 1);
        const Json made = backend.state();
        QVERIFY(waitFor(QStringLiteral("demand_") + QString::fromStdString(made["milkDemands"][0]["id"].get<std::string>())));
        snap(QStringLiteral("demand-found"));
        signOut();
    }

    // Yesterday's closed North Loop run: the owner settles its driver.
    void aSettlementWhoseReplyIsLostIsMadeOnce()
    {
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/seedHistory"), Json::object()).status, 200);
        const QString id = QStringLiteral("DSP-H-R90");
        // The North Loop run is closed, its driver not settled yet.
        const Json closed{{"closedAt", "2026-12-29T09:00:00.000Z"}, {"endOdometer", 1040}, {"cashDiscrepancy", 0},
                          {"driverSettlementStatus", "PENDING"}};
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                 Json{{"collection", "milkDispatches"}, {"id", id.toStdString()}, {"fields", closed}}).status, 200);
        signIn(demo::kOwnerMobile);
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/milkDistribution/dispatches/detail"), QVariantMap{{QStringLiteral("dispatchId"), id}}));
        QVERIFY(clickName(QStringLiteral("settleDriver")));
        QVERIFY(waitFor(QStringLiteral("driverSettlementScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(textOf(QStringLiteral("settleAmount")).startsWith(QStringLiteral("₹")), 10000);
        QVERIFY(choose(QStringLiteral("settleMethod"), QStringLiteral("CASH SETTLEMENT")));
        toastGone();

        const QString settle = QStringLiteral("/api/distribution/trips/%1/settle").arg(id);
        loseTheReplyAndItsLookUp(settle, QStringLiteral("/api/distribution/trips/%1/details").arg(id), Json());
        QVERIFY(clickName(QStringLiteral("confirmSettlement")));
        QVERIFY(toastShown(keyText("mst_create_unchecked")));
        QVERIFY(shown(QStringLiteral("driverSettlementScreen")));
        snap(QStringLiteral("settle-unchecked"));
        clearQueue();
        toastGone();

        // The trip read again after the doubt may already show it settled (the screen then offers no second
        // settlement); else the second press looks it up and finds it.
        const auto visibleNamed = [&](const char *name) {
            QQuickItem *i = shown(QString::fromLatin1(name));
            return i && i->isVisible();
        };
        // The action ends (its button shows its label again) after the trip is read again.
        const auto ready = [&] {
            QQuickItem *button = shown(QStringLiteral("confirmSettlement"));
            return button && button->isVisible() && !button->property("label").toString().isEmpty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(visibleNamed("settleDone") || ready(), 20000);
        if (!visibleNamed("settleDone")) {
            QVERIFY(clickName(QStringLiteral("confirmSettlement")));
            QVERIFY(toastShown(keyText("mst_create_found")));
            QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("driverSettlementScreen")), 10000);
        }
        QCOMPARE(posts(settle), 1);
        Json dispatch;
        const Json settled = backend.state();
        for (const Json &x : settled["milkDispatches"])
            if (x["id"] == id.toStdString())
                dispatch = x;
        QCOMPARE(dispatch["driverSettlementStatus"], Json("SETTLED"));
        QCOMPARE(dispatch["settlement"]["type"], Json("CASH_SETTLEMENT"));
        snap(QStringLiteral("settle-found"));
    }

    // Partner 1 receives its pending GRN with the OTP sent for it.
    void aGrnWhoseReplyIsLostIsReceivedOnce()
    {
        // Signed out (the first screen), or still on the screens of the test before.
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("phoneField")) || shown(QStringLiteral("webRootPage"))
                                     || Navigator::instance().currentRoute().startsWith(QLatin1String("/milkDistribution")),
                                 30000);
        if (!shown(QStringLiteral("phoneField")))
            signOut();
        const TestBackend::Reply seeded = backend.control("POST", QStringLiteral("/__control/seedGrn"), Json{{"partnerId", 1}});
        QCOMPARE(seeded.status, 200);
        const QString id = QString::fromStdString(seeded.body["data"]["id"].get<std::string>());
        auto status = [&] {
            const Json st = backend.state();
            for (const Json &g : st["milkGrns"])
                if (g["id"] == id.toStdString())
                    return QString::fromStdString(g["status"].get<std::string>());
            return QString();
        };
        signIn(demo::kStaffMobile);
        QVERIFY(openMilkScreen(QStringLiteral("Daily operations"), QStringLiteral("GRNs"), QStringLiteral("grnsListScreen")));
        QVERIFY(clickName(QStringLiteral("grn_") + id));
        QVERIFY(waitFor(QStringLiteral("grnDetailScreen")));
        QVERIFY(clickName(QStringLiteral("grnReceive")));
        QVERIFY(waitFor(QStringLiteral("grnReceiveScreen")));
        QVERIFY(clickName(QStringLiteral("receiveSendOtp")));
        QString otp;
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const Json st = backend.state();
            for (const Json &o : st["milkOtpLog"])
                if (o["kind"] == "GRN" && o["id"] == id.toStdString())
                    otp = QString::fromStdString(o["otpCode"].get<std::string>());
            return !otp.isEmpty();
        }(), 10000);
        QVERIFY(typeInto(QStringLiteral("grnOtp"), otp));
        toastGone();

        const QString receive = QStringLiteral("/api/distribution/grns/%1/receive").arg(id);
        loseTheReplyAndItsLookUp(receive, QStringLiteral("/api/distribution/grns/%1").arg(id), Json());
        QVERIFY(clickName(QStringLiteral("receiveGrnButton")));
        QVERIFY(toastShown(keyText("mst_create_unchecked")));
        QCOMPARE(status(), QStringLiteral("RECEIVED"));
        QVERIFY(shown(QStringLiteral("grnReceiveScreen"))); // the screen keeps the code and the quantities
        snap(QStringLiteral("grn-unchecked"));
        clearQueue();
        toastGone();

        QVERIFY(clickName(QStringLiteral("receiveGrnButton")));
        QVERIFY(toastShown(keyText("create_found_earlier")));
        QCOMPARE(posts(receive), 1);
        QCOMPARE(status(), QStringLiteral("RECEIVED"));
        snap(QStringLiteral("grn-found"));
        signOut();
    }

    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    MilkOnceRoadTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_milkonceroad.moc"
