// The milk dispatch road through the window, against the stand-in: partner 1's demand for tomorrow's
// morning is approved (through the demand service, whose screens live elsewhere); the owner plans a
// dispatch on the stand-in fixture's North Loop route with it and the fixture's two demands (the agent
// past the first page of partners gets no crates), optimises and starts it, delivers stop by stop with
// crates and cash (one amount ₹5 short, confirmed), marks the agent's stop failed; the partner receives
// its STRICT GRN with the OTP the server sent; with GRN Config set to AUTO before the second stop, that
// partner's GRN is received at once and disputed in its window with a photo, and the owner resolves the
// dispute with a stock adjustment and a lock (reopen then shows "Locked"); the owner completes the dispatch, closes the trip with a
// reason for the ₹5 (an end odometer equal to the start is refused first) and settles the driver; the
// trip closure dashboard and the cash report show the trip. A gate pickup is acknowledged by its partner
// from a typed id, paid at the gate and verified by the owner, and its GRN opens from the queue.

#include "Await.h"
#include "Render.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "milk/dispatch/Pickup.h"
#include "milk/core/UserAccess.h"
#include "store/QrCodeItem.h"

#include <QApplication>
#include <QColor>
#include <algorithm>
#include <QDate>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QDateTime>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

// Partner 2's distributor, whom the stand-in's trips fixture adds.
constexpr const char *kPartner2Mobile = "9876543212";

namespace {
QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }

Json records(TestBackend &b, const char *kind)
{
    const Json s = b.state();
    return s.contains(kind) ? s[kind] : Json::array();
}
// Every console line of the app while a step runs, to look for secrets in them.
QStringList g_logLines;
QtMessageHandler g_previousHandler = nullptr;
void captureLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_logLines << message;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}
} // namespace

class TripsRoadTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    QNetworkAccessManager network;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver drive{WindowDriver::Options{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 120, .keyGapMs = 40}};
    QString dispatchId;
    QString pickupDispatch, pickupId;
    QByteArray photoBytes; // the evidence picture the partner picked at the gate

    // The bytes served at an address (empty on any failure).
    QByteArray fetch(const QString &url)
    {
        QNetworkReply *reply = network.get(QNetworkRequest(QUrl(url)));
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        const QByteArray out = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        reply->deleteLater();
        return out;
    }

    // One REST call as a signed-in user (the demand set-up the demand screens would make).
    Json api(const QByteArray &verb, const QString &path, const Json &body, const QString &token)
    {
        QNetworkRequest request(QUrl(backend.apiUrl(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply *reply = network.sendCustomRequest(request, verb, body.is_null() ? QByteArray() : json::dump(body));
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        const Json out = json::parse(reply->readAll());
        reply->deleteLater();
        return out;
    }
    QString tokenOf(const char *mobile)
    {
        const Json r = api("POST", QStringLiteral("auth/validateOtp"), Json{{"mobile", mobile}, {"otp", json::ss(TestBackend::devOtp())}, {"deviceToken", "Windows_test"}}, {});
        return r.contains("data") && r["data"].contains("token") ? text(r["data"]["token"]) : QString();
    }

    static bool stackBusy(QQuickItem *from)
    {
        if (!from)
            return false;
        if (from->inherits("QQuickStackView") && from->property("busy").toBool())
            return true;
        for (QQuickItem *c : from->childItems())
            if (stackBusy(c))
                return true;
        return false;
    }
    // Clicks once the page stack is idle and the item stands still.
    bool press(QQuickItem *item)
    {
        if (!item)
            return false;
        QTest::qWaitFor([&] { return !stackBusy(window->contentItem()); }, 5000);
        QPointF at = item->mapToScene({0, 0});
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(80);
            const QPointF now = item->mapToScene({0, 0});
            if (now == at)
                break;
            at = now;
        }
        return drive.click(item);
    }
    bool press(const QString &name) { return press(reveal(drive.waitFor(name))); }
    // Scrolls the item's page (a Flickable) until the item lies inside the window, as a person scrolls.
    QQuickItem *reveal(QQuickItem *item)
    {
        if (!item)
            return nullptr;
        for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable"))
                continue;
            const double top = p->mapToScene({0, 0}).y(), y = item->mapToScene({0, 0}).y();
            if (y >= top && y + item->height() <= top + p->height())
                break;
            const double most = std::max(0.0, p->property("contentHeight").toDouble() - p->height());
            const double to = p->property("contentY").toDouble() + (y - top) - p->height() / 3;
            p->setProperty("contentY", std::clamp(to, 0.0, most));
            QTest::qWait(150);
            break;
        }
        return item;
    }
    // The GRN Config screen (the factory's setup menu): the default mode chosen and saved.
    void setGrnMode(const QString &mode)
    {
        const size_t puts = backend.requests(QStringLiteral("/api/distribution/grn-config")).size();
        QVERIFY(drive.openMenu(QStringLiteral("Milk Distribution"), QStringLiteral("Setup & configuration"), QStringLiteral("GRN Config")));
        QVERIFY(drive.waitFor(QStringLiteral("grnConfigScreen")));
        QVERIFY(drive.waitFor(QStringLiteral("grnMode") + mode, 10000));
        QVERIFY(press(QStringLiteral("grnMode") + mode));
        toastGone();
        QVERIFY(press(QStringLiteral("saveGrnConfig")));
        QTRY_COMPARE_WITH_TIMEOUT(text(backend.state()["milkGrnConfig"]["defaultMode"]), mode, 10000);
        const Json body = lastBody("PUT", QStringLiteral("/api/distribution/grn-config"));
        QCOMPARE(text(body["defaultMode"]), mode);
        QCOMPARE(body["disputeWindowHours"], Json(48));
        // The store and the six settings, not the record's own id and stamps.
        QStringList keys;
        for (auto it = body.begin(); it != body.end(); ++it)
            keys << QString::fromStdString(it.key());
        keys.sort();
        QCOMPARE(keys, (QStringList{"autoForceEnabled", "autoForceHours", "defaultMode", "disputeWindowHours", "invoiceAutoGenerate",
                                    "requireOtp", "storeId"}));
        QVERIFY(backend.requests(QStringLiteral("/api/distribution/grn-config")).size() > puts);
        snap(QStringLiteral("grnconfig-") + mode);
    }
    QString grnOf(int partnerId)
    {
        for (const Json &g : records(backend, "milkGrns"))
            if (g["partnerId"] == Json(partnerId) && text(g.value("dispatchId", Json(""))) == dispatchId)
                return text(g["id"]);
        return {};
    }
    Json grn(const QString &id)
    {
        for (const Json &g : records(backend, "milkGrns"))
            if (text(g["id"]) == id)
                return g;
        return Json::object();
    }
    bool typeInto(const QString &field, const QString &value)
    {
        QQuickItem *item = drive.waitFor(field);
        if (!press(item))
            return false;
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Backspace);
        drive.type(value);
        return true;
    }
    // A drop-down's choice by its text: opened, walked down with the arrow key until drawn, clicked.
    bool choose(const QString &box, const QString &choice)
    {
        if (!press(box))
            return false;
        QTest::qWait(300);
        for (int i = 0; i < 60; ++i) {
            if (QQuickItem *item = itemWithText(drive.top(), choice); item && drawn(item))
                return press(item);
            QTest::keyClick(window, Qt::Key_Down);
            QTest::qWait(60);
        }
        return false;
    }
    bool openMilkEntry(const QString &entry)
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QTest::qWait(200);
        return drive.openMenu(QStringLiteral("Milk Distribution"), QStringLiteral("Daily operations"), entry);
    }
    void signIn(const char *mobile)
    {
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(mobile)));
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(drive.waitFor(QStringLiteral("webRootPage"), 30000));
        QTRY_VERIFY_WITH_TIMEOUT(Registry::instance().tryFind<UserAccessController>() &&
                                     !Registry::instance().tryFind<UserAccessController>()->isLoading(), 15000);
        QVERIFY(drive.waitFor(QStringLiteral("menuList"), 20000));
        QTRY_VERIFY_WITH_TIMEOUT(drive.menuRow(QStringLiteral("menuRow_Milk Distribution")), 20000);
    }
    void signOut()
    {
        toastGone();
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QTest::qWait(300);
        QVERIFY(press(drive.menuRow(QStringLiteral("menuRow_Logout"))));
        snap(QStringLiteral("logout"));
        QVERIFY(press(QStringLiteral("confirmYes")));
        QVERIFY(drive.waitFor(QStringLiteral("phoneField"), 20000));
    }
    void snap(const QString &name)
    {
        if (qEnvironmentVariableIsSet("KIRAVO_TRIPSROAD_RENDER"))
            renderToPng(window, QStringLiteral("tripsroad-") + name);
    }
    Json dispatch()
    {
        for (const Json &d : records(backend, "milkDispatches"))
            if (text(d["id"]) == dispatchId)
                return d;
        return Json::object();
    }
    QString status() { return text(dispatch().value("status", Json(""))); }
    Json delivery(int partnerId)
    {
        for (const Json &d : records(backend, "milkDeliveries"))
            if (text(d["dispatchId"]) == dispatchId && d["partnerId"] == Json(partnerId))
                return d;
        return Json::object();
    }
    // The cash recorded for a partner's delivery, null before any.
    Json cashOf(int partnerId)
    {
        const Json d = delivery(partnerId);
        return d.contains("cash") && d["cash"].is_object() ? d["cash"].value("amountCollected", Json()) : Json();
    }
    // The stop card of a partner: its sequence in the shown stops.
    QString stopOf(const QString &partnerName)
    {
        for (int seq = 1; seq <= 5; ++seq)
            if (QQuickItem *p = drive.find(QStringLiteral("stopPartner_%1").arg(seq)); p && p->property("text").toString() == partnerName)
                return QString::number(seq);
        return {};
    }
    // The body of the last request of that verb to a path.
    Json lastBody(const char *verb, const QString &path)
    {
        Json out;
        for (const Json &r : backend.requests(path))
            if (r.value("method", Json("")) == Json(verb))
                out = r.value("body", Json());
        return out;
    }
    // Waits the toast out (it sits over a dialog's buttons and takes their press).
    void toastGone() { QTest::qWait(2600); }

private Q_SLOTS:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        // Partner 1's demand for tomorrow's morning, submitted by its distributor and approved by the owner.
        const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
        const QString staff = tokenOf(demo::kStaffMobile);
        const QString owner = tokenOf(demo::kOwnerMobile);
        QVERIFY(!staff.isEmpty() && !owner.isEmpty());
        // The North Loop route with its stops and its two approved demands (the stand-in's trips fixture).
        QVERIFY(backend.control("POST", QStringLiteral("/__control/seedTrips")).body.value("status", false));
        // A setting of the distribution configuration that the POS sync switch must keep.
        QVERIFY(api("PUT", QStringLiteral("distribution/config"), Json{{"storeId", demo::kStoreId}, {"metadata", Json{{"kept", "yes"}}}}, owner)
                    .value("status", false));
        const Json created = api("POST", QStringLiteral("distribution/demands"),
                                 Json{{"partnerId", 1}, {"date", json::ss(tomorrow)}, {"shift", "MORNING"}, {"sourceType", "MANUAL"},
                                      {"notes", nullptr}, {"paymentMode", "CASH"},
                                      {"products", Json::array({Json{{"productId", 3}, {"variantId", 302}, {"requestedQuantity", 20},
                                                                     {"unit", "L"}, {"unitPrice", 54}}})}},
                                 staff);
        QVERIFY2(created.value("status", false), created.dump().c_str());
        // The line is priced at partner 1's own price (₹60 a litre), not the ₹54 the request carried.
        QCOMPARE(created["data"]["products"][0]["unitPrice"], Json(60));
        const QString id = text(created["data"]["id"]);
        QVERIFY(api("PUT", QStringLiteral("distribution/demands/%1/submit").arg(id), Json::object(), staff).value("status", false));
        const Json approved = api("PUT", QStringLiteral("distribution/demands/%1/approve").arg(id), Json{{"status", "APPROVED"}}, owner);
        QVERIFY2(approved.value("status", false), approved.dump().c_str());

        engine = kiravo::startApplication();
        QVERIFY(engine);
        window = kiravo::mainWindow(*engine);
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        window->showNormal();
        window->resize(QSize(1366, 768));
        QTRY_COMPARE(window->size(), QSize(1366, 768));
        drive.setWindow(window);
    }

    void ownerPlansTheDispatch()
    {
        signIn(demo::kOwnerMobile);
        // New GRNs are STRICT: the partner receives with the OTP the server sends.
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        setGrnMode(QStringLiteral("STRICT"));
        // The POS stock sync switched on: the configuration's other settings stay.
        QVERIFY(drive.waitFor(QStringLiteral("grnConfigScreen")));
        QVERIFY(press(QStringLiteral("grnPosSync")));
        QTRY_VERIFY_WITH_TIMEOUT(drive.find(QStringLiteral("grnPosSync"))->property("checked").toBool(), 10000);
        QCOMPARE(lastBody("PUT", QStringLiteral("/api/distribution/config"))["metadata"], (Json{{"kept", "yes"}, {"posInventorySyncEnabled", true}}));
        toastGone();
        QVERIFY(press(QStringLiteral("grnBackfill")));
        QTRY_VERIFY_WITH_TIMEOUT(drive.find(QStringLiteral("posSyncResultText")), 10000);
        QCOMPARE(drive.find(QStringLiteral("posSyncResultText"))->property("text").toString(), QStringLiteral("Processed GRNs: 0\nProcessed items: 0"));
        QVERIFY(press(QStringLiteral("posSyncResultOk")));
        QTRY_VERIFY(!drive.find(QStringLiteral("posSyncResultText")));
        QVERIFY(openMilkEntry(QStringLiteral("Dispatches")));
        QVERIFY(drive.waitFor(QStringLiteral("dispatchesListScreen")));
        QVERIFY(drive.waitFor(QStringLiteral("noDispatches")));
        QVERIFY(press(QStringLiteral("addDispatchButton")));
        QVERIFY(drive.waitFor(QStringLiteral("dispatchCreateScreen")));
        // The only route runs in the morning: the evening says there is none and where routes are made, with the
        // way there for the owner; the morning says nothing of it.
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("dispatchRoute"))->property("model").toStringList().isEmpty(), 10000);
        QVERIFY(!drive.find(QStringLiteral("dispatchNoRoute")));
        QVERIFY(press(QStringLiteral("dispatchShiftEvening")));
        QTRY_VERIFY(drive.find(QStringLiteral("dispatchNoRouteText")));
        QCOMPARE(drive.textOf(QStringLiteral("dispatchNoRouteText")),
                 QStringLiteral("No route runs in the Evening shift, so there is nothing to dispatch. Routes are made under Routes in the milk menu."));
        QVERIFY(drive.find(QStringLiteral("dispatchOpenRoutes")));
        QVERIFY(press(QStringLiteral("dispatchShiftMorning")));
        QTRY_VERIFY(!drive.find(QStringLiteral("dispatchNoRoute")));
        QVERIFY(choose(QStringLiteral("dispatchRoute"), QStringLiteral("North Loop (MORNING)")));
        // Only the shift's routes are offered: the evening lets go of the morning route chosen, with its demands.
        QVERIFY(press(QStringLiteral("dispatchShiftEvening")));
        QTRY_VERIFY(drive.find(QStringLiteral("dispatchRoute"))->property("model").toStringList().isEmpty());
        QCOMPARE(drive.find(QStringLiteral("dispatchRoute"))->property("displayText").toString(), QStringLiteral("Select"));
        QVERIFY(drive.find(QStringLiteral("dispatchCreateScreen"))->property("chosenRoute").isNull());
        QVERIFY(press(QStringLiteral("dispatchShiftMorning")));
        QTRY_COMPARE(drive.find(QStringLiteral("dispatchRoute"))->property("model").toStringList(),
                     QStringList{QStringLiteral("North Loop (MORNING)")});
        QVERIFY(choose(QStringLiteral("dispatchRoute"), QStringLiteral("North Loop (MORNING)")));
        QVERIFY(press(QStringLiteral("dispatchDateTomorrow")));
        QVERIFY(press(QStringLiteral("dispatchNext")));
        QVERIFY(choose(QStringLiteral("dispatchVehicle"), QStringLiteral("DL01AB1234 (800 L)")));
        QVERIFY(choose(QStringLiteral("dispatchDriver"), QStringLiteral("Mohan Lal (9811000001)")));
        // The rows read again (the vehicles with one more, added elsewhere) keep each drop-down's entries as they
        // are, and the choice held.
        QQuickItem *screen = drive.find(QStringLiteral("dispatchCreateScreen"));
        QVERIFY(screen);
        const struct
        {
            const char *box;
            const char *controller;
            QString entry;
            bool added;
        } reloads[] = {{"dispatchVehicle", "vehicles", QStringLiteral("DL01AB1234 (800 L)"), true},
                       {"dispatchDriver", "drivers", QStringLiteral("Mohan Lal (9811000001)"), false}};
        for (const auto &r : reloads) {
            QQuickItem *box = drive.find(QString::fromLatin1(r.box));
            QVERIFY2(box && press(box), r.box);
            QObject *popup = box->property("popup").value<QObject *>();
            QVERIFY2(popup, r.box);
            QTRY_VERIFY2(popup->property("opened").toBool(), r.box);
            auto *view = popup->property("contentItem").value<QQuickItem *>();
            QVERIFY2(view && view->inherits("QQuickListView"), r.box);
            const int count = box->property("count").toInt();
            const int current = box->property("currentIndex").toInt();
            QVERIFY2(current >= 0, r.box);
            const auto itemAt = [view](int i) {
                QQuickItem *item = nullptr;
                QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
                return item;
            };
            QQuickItem *entry = nullptr;
            QTRY_VERIFY2((entry = itemAt(current)) && entry->property("text").toString() == r.entry, r.box);
            QPointer<QQuickItem> kept(entry);
            QObject *controller = screen->property(r.controller).value<QObject *>();
            QVERIFY2(controller, r.controller);
            if (r.added)
                QVERIFY(api("POST", QStringLiteral("distribution/vehicles"),
                            Json{{"vehicleNumber", "DL01ZZ0009"}, {"vehicleType", "VAN"}, {"capacity", 500}, {"status", "AVAILABLE"}},
                            tokenOf(demo::kOwnerMobile))
                            .value("status", false));
            QSignalSpy reloaded(controller, SIGNAL(availableChanged()));
            if (QByteArray(r.controller) == "drivers")
                QMetaObject::invokeMethod(controller, "loadAvailable", Q_ARG(QString, screen->property("chosenDate").toString()),
                                          Q_ARG(QString, screen->property("chosenShift").toString()));
            else
                QMetaObject::invokeMethod(controller, "loadAvailable");
            QTRY_COMPARE_WITH_TIMEOUT(reloaded.size(), 1, 10000);
            QVERIFY2(kept, r.box);
            QCOMPARE(itemAt(current), entry);
            QCOMPARE(box->property("count").toInt(), count + (r.added ? 1 : 0));
            QCOMPARE(box->property("currentIndex").toInt(), current);
            QCOMPARE(box->property("displayText").toString(), r.entry);
            QTest::keyClick(window, Qt::Key_Escape);
            QTRY_VERIFY2(!popup->property("visible").toBool(), r.box);
        }
        // 20 + 40 + 10 litres on 800.
        QTRY_COMPARE_WITH_TIMEOUT(drive.textOf(QStringLiteral("capacityUsage")), QStringLiteral("8.8%"), 10000);
        QCOMPARE(drive.find(QStringLiteral("capacityFigures"))->property("text").toString(), QStringLiteral("70.00 L / 800.00 L"));
        snap(QStringLiteral("vehicle"));
        QVERIFY(press(QStringLiteral("dispatchNext")));
        // The agent (partner 25, past the partner list's first page) is known as one and gets no crates.
        QVERIFY(drive.waitFor(QStringLiteral("agentBadge_D9002")));
        QQuickItem *agentCrates = drive.waitFor(QStringLiteral("crates_D9002_3_302"));
        QVERIFY(agentCrates);
        QCOMPARE(agentCrates->property("fieldEnabled").toBool(), false);
        // A crate count is a whole number: "1e309" stays as typed with the rule's words naming the field, and the
        // demands step keeps the form until a count replaces it.
        QVERIFY(typeInto(QStringLiteral("crates_D9001_3_302"), QStringLiteral("1e309")));
        QQuickItem *crates = drive.find(QStringLiteral("crates_D9001_3_302"));
        QTRY_COMPARE(crates->property("text").toString(), QStringLiteral("1e309"));
        QVERIFY2(crates->property("numberError").toString().contains(QLatin1String("Crate Quantity")),
                 qPrintable(crates->property("numberError").toString()));
        QVERIFY(press(QStringLiteral("dispatchNext")));
        QTRY_VERIFY(drive.textOf(QStringLiteral("dispatchSnackText")).contains(QLatin1String("Crate Quantity")));
        QVERIFY(!drive.find(QStringLiteral("dispatchSummary")));
        QVERIFY(typeInto(QStringLiteral("crates_D9001_3_302"), QStringLiteral("2")));
        snap(QStringLiteral("demands"));
        QVERIFY(press(QStringLiteral("dispatchNext")));
        QVERIFY(drive.waitFor(QStringLiteral("dispatchSummary")));
        // The day as the language words it, never the server's "2027-01-03".
        QCOMPARE(drive.find(QStringLiteral("review_1"))->property("text").toString(),
                 QDate::currentDate().addDays(1).toString(QStringLiteral("dd MMM yyyy")));
        QCOMPARE(drive.find(QStringLiteral("review_7"))->property("text").toString(), QStringLiteral("2"));
        QCOMPARE(drive.find(QStringLiteral("review_8"))->property("text").toString(), QStringLiteral("3"));
        QVERIFY(press(QStringLiteral("dispatchNext")));
        QTRY_COMPARE_WITH_TIMEOUT(records(backend, "milkDispatches").size(), size_t(1), 10000);
        const Json d = records(backend, "milkDispatches")[0];
        dispatchId = text(d["id"]);
        QCOMPARE(text(d["status"]), QStringLiteral("PLANNED"));
        QCOMPARE(d["items"].size(), size_t(3));
        const Json body = lastBody("POST", QStringLiteral("/api/distribution/dispatches"));
        QVERIFY(body.is_object());
        QCOMPARE(body["cratesPerPartner"], (Json{{"2", 2}}));
        QCOMPARE(body["vehicleId"], Json(1));
        for (const Json &i : body["items"])
            if (i["partnerId"] == Json(25))
                QCOMPARE(i["crateQuantity"], Json(0));
        // The creation screen closed on the refreshed list.
        QVERIFY(drive.waitFor(QStringLiteral("dispatch_") + dispatchId));
    }

    void ownerOptimisesAndStarts()
    {
        QVERIFY(press(QStringLiteral("dispatch_") + dispatchId));
        QVERIFY(drive.waitFor(QStringLiteral("dispatchDetailScreen")));
        // The optimisation screen: the route's stops, the server's savings, Accept back to the dispatch.
        QVERIFY(press(QStringLiteral("optimizeRoute")));
        QVERIFY(drive.waitFor(QStringLiteral("routeOptimizationScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(drive.textOf(QStringLiteral("optStopCount")), QStringLiteral("3 Stops"), 10000);
        QVERIFY(!drive.find(QStringLiteral("optimizedTitle")));
        QVERIFY(press(QStringLiteral("runOptimization")));
        QTRY_COMPARE_WITH_TIMEOUT(drive.textOf(QStringLiteral("optTimeSavings")),
                                  QStringLiteral("🕒 Time Savings: 12.0 minutes"), 10000);
        QCOMPARE(drive.find(QStringLiteral("optDistanceSavings"))->property("text").toString(), QStringLiteral("↔ Distance Savings: 3.40 km"));
        QVERIFY(drive.waitFor(QStringLiteral("optimizedStop_3")));
        QTRY_VERIFY_WITH_TIMEOUT(dispatch()["metadata"].contains("optimizedAt"), 10000);
        snap(QStringLiteral("optimized"));
        toastGone();
        QVERIFY(press(QStringLiteral("acceptOptimized")));
        QVERIFY(drive.waitFor(QStringLiteral("startDispatch")));
        QVERIFY(press(QStringLiteral("startDispatch")));
        // The reading typed, Return in the dialog's only field starts the trip (as its Start button would).
        QVERIFY(typeInto(QStringLiteral("startOdometer"), QStringLiteral("1000")));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("IN_PROGRESS"), 10000);
        QCOMPARE(dispatch()["startOdometer"], Json(1000));
        QVERIFY(drive.waitFor(QStringLiteral("deliveriesSection")));
        // The factory sees no stop OTP: it would prove nothing.
        QVERIFY(!drive.find(QStringLiteral("stopOtp_1")));
        snap(QStringLiteral("started"));
    }

    void ownerWorksTheStops()
    {
        toastGone();
        // Partner 1: arrive, deliver with a crate back, cash ₹5 short, confirmed.
        QString stop = stopOf(QStringLiteral("Sharma Dairy Distributors"));
        QVERIFY(!stop.isEmpty());
        // The stop's arrival fails: its deliveries are arrived one by one.
        const QString stopArrival = QStringLiteral("/api/distribution/dispatches/%1/stops/arrive").arg(dispatchId);
        QVERIFY(backend.queueAnswer(stopArrival, 500, Json{{"status", false}, {"message", "Stop service down"}}, 0, QStringLiteral("PUT")));
        const QString oneArrival = QStringLiteral("/api/distribution/deliveries/%1/arrive").arg(text(delivery(1)["id"]));
        QVERIFY(press(QStringLiteral("stopArrive_") + stop));
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(oneArrival).empty(), 10000);
        QCOMPARE(backend.requests(stopArrival).size(), size_t(1));
        QTRY_COMPARE_WITH_TIMEOUT(text(delivery(1)["status"]), QStringLiteral("ARRIVED"), 10000);
        toastGone();
        QVERIFY(press(drive.waitFor(QStringLiteral("stopDeliver_") + stop)));
        // The dialog is the partner's, its line the product with its variant.
        QVERIFY(drive.waitFor(QStringLiteral("stopCrates")));
        QVERIFY(itemWithText(drive.top(), QStringLiteral("Deliver at Sharma Dairy Distributors"), true));
        QVERIFY(itemWithText(drive.top(), QStringLiteral("Toned Milk • 1 l"), true));
        // Partner 1 holds no crate yet: a crate back is refused in the dialog, nothing sent.
        QVERIFY(typeInto(QStringLiteral("stopCrates"), QStringLiteral("1")));
        QVERIFY(press(QStringLiteral("confirmDeliverStop")));
        QTRY_COMPARE_WITH_TIMEOUT(drive.textOf(QStringLiteral("stopCratesRefusal")),
                                  QStringLiteral("This partner holds 0 crates: 1 cannot be returned."), 10000);
        QCOMPARE(text(delivery(1)["status"]), QStringLiteral("ARRIVED"));
        // The factory records a crate issued to it; the dialog opened again takes that crate back.
        const Json issued = api("POST", QStringLiteral("distribution/crates/transactions"),
                                Json{{"partnerId", 1}, {"transactionType", "ISSUE"}, {"quantity", 1}}, tokenOf(demo::kOwnerMobile));
        QVERIFY2(issued.value("status", false), issued.dump().c_str());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("stopCrates")) || !drawn(drive.find(QStringLiteral("stopCrates"))), 5000);
        QVERIFY(press(drive.waitFor(QStringLiteral("stopDeliver_") + stop)));
        QVERIFY(drive.waitFor(QStringLiteral("stopCrates")));
        QVERIFY(typeInto(QStringLiteral("stopCrates"), QStringLiteral("1")));
        QVERIFY(press(QStringLiteral("confirmDeliverStop")));
        QTRY_COMPARE_WITH_TIMEOUT(text(delivery(1)["status"]), QStringLiteral("DELIVERED"), 10000);
        QCOMPARE(delivery(1)["cratesReturned"], Json(1));
        QTRY_COMPARE_WITH_TIMEOUT(records(backend, "milkGrns").size(), size_t(1), 10000);
        const QString delivery1 = text(delivery(1)["id"]);
        toastGone();
        QVERIFY(press(QStringLiteral("recordCash_") + delivery1));
        QVERIFY(typeInto(QStringLiteral("cashAmount"), QStringLiteral("1195")));
        QVERIFY(press(QStringLiteral("confirmCash")));
        QVERIFY(press(QStringLiteral("confirmMismatch")));
        QTRY_COMPARE_WITH_TIMEOUT(cashOf(1), Json(1195), 10000);

        QCOMPARE(text(grn(grnOf(1))["mode"]), QStringLiteral("STRICT"));

        // The next GRNs are AUTO; back to the dispatch.
        toastGone();
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        setGrnMode(QStringLiteral("AUTO"));
        QVERIFY(openMilkEntry(QStringLiteral("Dispatches")));
        // The trip's figures are read first and its deliveries only once they answered (a slow answer here).
        const QString tripPath = QStringLiteral("/api/distribution/trips/%1/details").arg(dispatchId);
        QVERIFY(backend.queue(Json{{"path", json::ss(tripPath)}, {"method", "GET"}, {"delayMs", 1200}, {"pass", true}}));
        const size_t deliveriesAsked = backend.requests(QStringLiteral("/api/distribution/deliveries")).size();
        QVERIFY(press(QStringLiteral("dispatch_") + dispatchId));
        QVERIFY(drive.waitFor(QStringLiteral("deliveriesSection"), 10000));
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("/api/distribution/deliveries")).size() > deliveriesAsked, 10000);
        {
            const Json trips = backend.requests(tripPath), deliveries = backend.requests(QStringLiteral("/api/distribution/deliveries"));
            QVERIFY(!trips.empty());
            const QDateTime tripAsked = QDateTime::fromString(text(trips.back()["receivedAt"]), Qt::ISODateWithMs);
            const QDateTime deliveryAsked = QDateTime::fromString(text(deliveries.back()["receivedAt"]), Qt::ISODateWithMs);
            QVERIFY2(tripAsked.msecsTo(deliveryAsked) >= 1100, "the deliveries were asked before the trip's figures answered");
        }

        // Partner 2: delivered in full, cash exact.
        toastGone();
        QTRY_VERIFY_WITH_TIMEOUT(!stopOf(QStringLiteral("Partner 02 Distributors")).isEmpty(), 10000);
        stop = stopOf(QStringLiteral("Partner 02 Distributors"));
        QVERIFY(!stop.isEmpty());
        QVERIFY(press(QStringLiteral("stopDeliver_") + stop));
        QVERIFY(press(QStringLiteral("confirmDeliverStop")));
        QTRY_COMPARE_WITH_TIMEOUT(text(delivery(2)["status"]), QStringLiteral("DELIVERED"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!grnOf(2).isEmpty(), 10000);
        QCOMPARE(text(grn(grnOf(2))["mode"]), QStringLiteral("AUTO"));
        toastGone();
        QVERIFY(press(QStringLiteral("recordCash_") + text(delivery(2)["id"])));
        QVERIFY(press(QStringLiteral("confirmCash")));
        // Owed at the partner's own price on its demand (₹60 a litre), not the catalogue's ₹54.
        QTRY_COMPARE_WITH_TIMEOUT(cashOf(2), Json(2400), 10000);

        // The agent's stop fails, with a reason.
        toastGone();
        stop = stopOf(QStringLiteral("Partner 25 Agent"));
        QVERIFY(!stop.isEmpty());
        QVERIFY(press(QStringLiteral("stopFailed_") + stop));
        QVERIFY(typeInto(QStringLiteral("failureReason"), QStringLiteral("Shop closed")));
        QVERIFY(press(QStringLiteral("confirmFailed")));
        QTRY_COMPARE_WITH_TIMEOUT(text(delivery(25)["status"]), QStringLiteral("FAILED"), 10000);
        snap(QStringLiteral("stops"));
        signOut();
    }

    // The one-time password reaches the server and never the log: not in the send, a refused receive
    // (its request and error reply are printed) nor the receive.
    void partnerReceivesItsGrnWithTheOtp()
    {
        g_logLines.clear();
        g_previousHandler = qInstallMessageHandler(captureLine);
        const auto restore = qScopeGuard([] { qInstallMessageHandler(g_previousHandler); });
        signIn(demo::kStaffMobile);
        QVERIFY(openMilkEntry(QStringLiteral("GRNs")));
        QVERIFY(drive.waitFor(QStringLiteral("grnsListScreen")));
        const QString grnId = grnOf(1);
        QVERIFY(!grnId.isEmpty());
        // Partner 1 sees only its own GRN.
        QVERIFY(drive.waitFor(QStringLiteral("grn_") + grnId, 10000));
        QVERIFY(!drive.find(QStringLiteral("grn_") + grnOf(2)));
        QVERIFY(press(QStringLiteral("grn_") + grnId));
        QVERIFY(drive.waitFor(QStringLiteral("grnDetailScreen")));
        QVERIFY(press(QStringLiteral("grnReceive")));
        QVERIFY(drive.waitFor(QStringLiteral("grnReceiveScreen")));
        QVERIFY(itemWithText(drive.top(), QStringLiteral("Verify received quantities for each item:"), true));
        // More received than dispatched marks the line; the dispatched figure again clears it.
        {
            const Json line = grn(grnId)["items"][0];
            const QString key = text(line["id"]);
            QCOMPARE(drive.find(QStringLiteral("accepted_") + key)->property("hintText").toString(), QStringLiteral("Accepted qty"));
            QCOMPARE(drive.find(QStringLiteral("rejected_") + key)->property("hintText").toString(), QStringLiteral("Rejected qty"));
            QVERIFY(typeInto(QStringLiteral("received_") + key, QStringLiteral("25")));
            QTRY_VERIFY_WITH_TIMEOUT(drive.find(QStringLiteral("mismatch_") + key), 5000);
            QCOMPARE(drive.textOf(QStringLiteral("receivedError_") + key), QStringLiteral("Quantity mismatch"));
            QVERIFY(itemWithText(drive.top(), QStringLiteral("Received quantity differs from dispatched quantity")));
            QVERIFY(typeInto(QStringLiteral("received_") + key, QStringLiteral("20")));
            QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("mismatch_") + key), 5000);
            QCOMPARE(drive.find(QStringLiteral("accepted_") + key)->property("text").toString(), QStringLiteral("20.0"));
            // Rejected reads 0 and takes no typing until fewer are accepted, and says so (before: it looked editable
            // and ignored every key); 15 accepted of 20 rejects 5 and opens it.
            QCOMPARE(drive.find(QStringLiteral("rejected_") + key)->property("readOnly").toBool(), true);
            QVERIFY(drive.find(QStringLiteral("rejectedLocked_") + key) && drawn(drive.find(QStringLiteral("rejectedLocked_") + key)));
            QCOMPARE(drive.textOf(QStringLiteral("rejectedLocked_") + key), QStringLiteral("Lower Accepted to reject a quantity"));
            QVERIFY(typeInto(QStringLiteral("accepted_") + key, QStringLiteral("15")));
            QTRY_COMPARE_WITH_TIMEOUT(drive.find(QStringLiteral("rejected_") + key)->property("text").toString(), QStringLiteral("5.0"), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(!drawn(drive.find(QStringLiteral("rejectedLocked_") + key)), 5000);
            QCOMPARE(drive.find(QStringLiteral("rejected_") + key)->property("readOnly").toBool(), false);
            QVERIFY(typeInto(QStringLiteral("accepted_") + key, QStringLiteral("20")));
            QTRY_COMPARE_WITH_TIMEOUT(drive.find(QStringLiteral("rejected_") + key)->property("text").toString(), QStringLiteral("0"), 5000);
        }
        QVERIFY(press(QStringLiteral("receiveSendOtp")));
        QString otp;
        QTest::qWaitFor([&] {
            for (const Json &o : records(backend, "milkOtpLog"))
                if (text(o["kind"]) == QLatin1String("GRN") && text(o["id"]) == grnId)
                    otp = text(o["otpCode"]);
            return !otp.isEmpty();
        }, 10000);
        QVERIFY(!otp.isEmpty());
        // A wrong code first: the server refuses it and the screen stays for the right one.
        const QString wrong = otp == QLatin1String("135790") ? QStringLiteral("135791") : QStringLiteral("135790");
        // The code's field takes the focus once the code is sent: typed at once, the code lands there.
        QTRY_VERIFY_WITH_TIMEOUT(drive.find(QStringLiteral("grnOtp")) && drive.find(QStringLiteral("grnOtp"))->property("fieldFocused").toBool(), 5000);
        drive.type(wrong);
        QTRY_COMPARE_WITH_TIMEOUT(drive.find(QStringLiteral("grnOtp"))->property("text").toString(), wrong, 5000);
        const size_t tries = backend.requests(QStringLiteral("/api/distribution/grns/%1/receive").arg(grnId)).size();
        toastGone();
        QVERIFY(press(QStringLiteral("receiveGrnButton")));
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests(QStringLiteral("/api/distribution/grns/%1/receive").arg(grnId)).size(), tries + 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(g_logLines.join(u'\n').contains(QStringLiteral("Invalid OTP")), 10000);
        QVERIFY(drive.waitFor(QStringLiteral("grnReceiveScreen")));
        QVERIFY(typeInto(QStringLiteral("grnOtp"), otp));
        snap(QStringLiteral("receive"));
        toastGone();
        QVERIFY(press(QStringLiteral("receiveGrnButton")));
        QTRY_COMPARE_WITH_TIMEOUT(text(grn(grnId)["status"]), QStringLiteral("RECEIVED"), 10000);
        const Json receive = lastBody("POST", QStringLiteral("/api/distribution/grns/%1/receive").arg(grnId));
        QVERIFY(receive.is_object());
        QCOMPARE(text(receive["otpCode"]), otp);
        QCOMPARE(receive["items"][0]["quantityReceived"], Json(20.0));
        const QString log = g_logLines.join(u'\n');
        for (const QString &code : {otp, wrong})
            QVERIFY2(!log.contains(QRegularExpression(QStringLiteral("(?<!\\d)%1(?!\\d)").arg(code))),
                     qPrintable(QStringLiteral("the OTP %1 was printed").arg(code)));
        // The bodies were printed, their codes masked.
        QVERIFY(log.contains(QStringLiteral("\"otpCode\":\"***\"")));
        signOut();
    }

    // Partner 2's AUTO GRN: received at once, then disputed within its window with a photo.
    void nextPartnerDisputesItsAutoGrn()
    {
        const QString grnId = grnOf(2);
        QVERIFY(!grnId.isEmpty());
        signIn(kPartner2Mobile);
        QVERIFY(openMilkEntry(QStringLiteral("GRNs")));
        QVERIFY(drive.waitFor(QStringLiteral("grnsListScreen")));
        QVERIFY(press(QStringLiteral("grn_") + grnId));
        QVERIFY(drive.waitFor(QStringLiteral("grnDetailScreen")));
        // AUTO: no OTP to ask for.
        QVERIFY(drive.waitFor(QStringLiteral("grnAutoReceive"), 10000));
        QVERIFY(!drive.find(QStringLiteral("grnSendOtp")));
        QVERIFY(press(QStringLiteral("grnAutoReceive")));
        QTRY_COMPARE_WITH_TIMEOUT(text(grn(grnId)["status"]), QStringLiteral("RECEIVED"), 10000);
        QCOMPARE(lastBody("POST", QStringLiteral("/api/distribution/grns/%1/auto-receive").arg(grnId)), (Json{{"storeId", demo::kStoreId}}));
        toastGone();
        QVERIFY(press(QStringLiteral("raiseDispute")));
        QVERIFY(drive.waitFor(QStringLiteral("disputeRaiseScreen")));
        // Received a moment ago with a 48 hour window.
        QTRY_VERIFY_WITH_TIMEOUT(drive.textOf(QStringLiteral("disputeWindowText")).startsWith(QStringLiteral("47h 59m")), 10000);
        QVERIFY(!drive.waitFor(QStringLiteral("submitDispute"))->property("enabled").toBool());
        QVERIFY(choose(QStringLiteral("disputeType"), QStringLiteral("QUANTITY MISMATCH")));
        QVERIFY(typeInto(QStringLiteral("disputeDescription"), QStringLiteral("Two litres short in one crate")));
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("short-crate.png"));
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(Qt::darkYellow);
        QVERIFY(picture.save(photo));
        // "Add Photo" opens the picker (camera, gallery, file); a click beside it closes it with nothing.
        QVERIFY(press(QStringLiteral("addDisputePhoto")));
        QVERIFY(drive.waitFor(QStringLiteral("pickGallery"), 5000));
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(window->width() - 20, window->height() - 20));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("pickGallery")), 5000);
        QVERIFY(!drive.find(QStringLiteral("disputePhoto_0")));
        // The desktop's own file dialog cannot be driven here: the screen is handed the picture it would return.
        QVERIFY(QMetaObject::invokeMethod(drive.waitFor(QStringLiteral("disputeRaiseScreen")), "photoPicked", Q_ARG(QVariant, QVariant(photo))));
        QVERIFY(drive.waitFor(QStringLiteral("disputePhoto_0"), 10000));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("disputeUploading")) && drive.find(QStringLiteral("addDisputePhoto")), 10000);
        snap(QStringLiteral("dispute"));
        toastGone();
        QVERIFY(press(QStringLiteral("submitDispute")));
        QTRY_VERIFY_WITH_TIMEOUT(grn(grnId)["dispute"].is_object(), 10000);
        const Json raised = lastBody("POST", QStringLiteral("/api/distribution/grns/%1/dispute").arg(grnId));
        QCOMPARE(text(raised["disputeType"]), QStringLiteral("QUANTITY_MISMATCH"));
        QCOMPARE(text(raised["description"]), QStringLiteral("Two litres short in one crate"));
        QCOMPARE(raised["evidencePhotos"].size(), size_t(1));
        QVERIFY(text(raised["evidencePhotos"][0]).startsWith(QStringLiteral("http")));
        QCOMPARE(grn(grnId)["dispute"]["evidencePhotos"], raised["evidencePhotos"]);
        // Back on the GRN: the open dispute with its photo.
        QVERIFY(drive.waitFor(QStringLiteral("grnDetailScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(drive.find(QStringLiteral("evidenceThumb_0")), 10000);
        QCOMPARE(drive.find(QStringLiteral("disputeStatus"))->property("text").toString(), QStringLiteral("Status: OPEN"));
        signOut();
    }

    // The owner resolves the dispute with a stock adjustment and locks it; reopening is then refused.
    void ownerResolvesWithAdjustmentAndLock()
    {
        const QString grnId = grnOf(2);
        signIn(demo::kOwnerMobile);
        QVERIFY(openMilkEntry(QStringLiteral("GRNs")));
        QVERIFY(drive.waitFor(QStringLiteral("grnManagementScreen")));
        QVERIFY(press(QStringLiteral("grn_") + grnId));
        QVERIFY(drive.waitFor(QStringLiteral("grnDetailScreen")));
        QVERIFY(press(QStringLiteral("resolveDispute")));
        QVERIFY(drive.waitFor(QStringLiteral("disputeResolutionScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(drive.textOf(QStringLiteral("resolveDisputeType")), QStringLiteral("QUANTITY_MISMATCH"), 10000);
        QVERIFY(drive.waitFor(QStringLiteral("evidenceLink_0")));
        // The evidence opens in the file preview: a picture, at the address the partner's upload gave.
        QVERIFY(press(QStringLiteral("evidenceLink_0")));
        QVERIFY(drive.waitFor(QStringLiteral("filePreviewClose")));
        QObject *preview = drive.waitFor(QStringLiteral("disputeResolutionScreen"))->findChild<QObject *>(QStringLiteral("evidencePreviewDialog"));
        QVERIFY(preview && preview->property("visible").toBool());
        const QString evidence = text(grn(grnId)["dispute"]["evidencePhotos"][0]);
        QCOMPARE(preview->property("url").toString(), evidence);
        QCOMPARE(preview->property("fileModel").toMap().value("type").toString(), QStringLiteral("image"));
        QCOMPARE(preview->property("fileModel").toMap().value("fileName").toString(), evidence.mid(evidence.lastIndexOf('/') + 1));
        // Shown once the stand-in has served it (Image.Ready).
        QTRY_COMPARE_WITH_TIMEOUT(drive.waitFor(QStringLiteral("filePreviewImage"))->property("status").toInt(), 1, 10000);
        snap(QStringLiteral("evidence"));
        QVERIFY(press(QStringLiteral("filePreviewClose")));
        QTRY_VERIFY_WITH_TIMEOUT(!preview->property("visible").toBool(), 5000);
        QVERIFY(press(QStringLiteral("resolutionAccept")));
        QVERIFY(press(QStringLiteral("adjustStock")));
        const QString item = text(grn(grnId)["items"][0]["id"]);
        QVERIFY(drive.waitFor(QStringLiteral("rejectQty_") + item, 10000));
        QVERIFY(typeInto(QStringLiteral("rejectQty_") + item, QStringLiteral("2")));
        QTRY_COMPARE(drive.find(QStringLiteral("acceptedQty_") + item)->property("text").toString(), QStringLiteral("Accepted: 38.00"));
        QVERIFY(typeInto(QStringLiteral("rejectReason_") + item, QStringLiteral(" Short crate ")));
        QVERIFY(press(QStringLiteral("lockResolution")));
        QVERIFY(!drive.find(QStringLiteral("submitResolution"))->property("enabled").toBool());
        QVERIFY(typeInto(QStringLiteral("resolutionNotes"), QStringLiteral("Two litres credited")));
        // A reject quantity above the 40 L received is refused with its message: nothing is sent, and what
        // the field shows is what counts.
        QVERIFY(typeInto(QStringLiteral("rejectQty_") + item, QStringLiteral("45")));
        QTRY_VERIFY_WITH_TIMEOUT(drive.find(QStringLiteral("rejectQtyError_") + item), 5000);
        QCOMPARE(drive.find(QStringLiteral("rejectQtyError_") + item)->property("text").toString(),
                 QStringLiteral("Reject qty must lie between 0 and the received quantity (0 – 40.00)"));
        QVERIFY(!drive.find(QStringLiteral("acceptedQty_") + item));
        toastGone();
        QVERIFY(press(QStringLiteral("submitResolution")));
        QTRY_VERIFY_WITH_TIMEOUT(itemWithText(drive.top(), QStringLiteral("Reject qty must lie between 0 and the received quantity")), 5000);
        QVERIFY(lastBody("PUT", QStringLiteral("/api/distribution/grns/%1/dispute/resolve").arg(grnId)).is_null());
        QCOMPARE(drive.find(QStringLiteral("rejectQty_") + item)->property("text").toString(), QStringLiteral("45"));
        QVERIFY(typeInto(QStringLiteral("rejectQty_") + item, QStringLiteral("2")));
        QTRY_VERIFY(!drive.find(QStringLiteral("rejectQtyError_") + item));
        QTRY_COMPARE(drive.find(QStringLiteral("acceptedQty_") + item)->property("text").toString(), QStringLiteral("Accepted: 38.00"));
        snap(QStringLiteral("resolve"));
        toastGone();
        QVERIFY(press(QStringLiteral("submitResolution")));
        QTRY_COMPARE_WITH_TIMEOUT(text(grn(grnId)["dispute"]["status"]), QStringLiteral("RESOLVED"), 10000);
        const Json body = lastBody("PUT", QStringLiteral("/api/distribution/grns/%1/dispute/resolve").arg(grnId));
        const Json expected{{"storeId", demo::kStoreId}, {"resolution", "ACCEPT"}, {"resolutionNotes", "Two litres credited"},
                            {"adjustStock", true}, {"reopenDisabled", true},
                            {"adjustment", Json{{"items", Json::array({Json{{"grnItemId", json::ss(item)}, {"quantityRejected", 2.0},
                                                                            {"quantityAccepted", 38.0}, {"rejectionReason", "Short crate"}}})}}}};
        QVERIFY2(body == expected, body.dump().c_str());
        QCOMPARE(grn(grnId)["items"][0]["quantityRejected"], Json(2));
        // Back on the GRN: the dispute closed and locked; no reopen offered, and the server refuses one.
        QVERIFY(drive.waitFor(QStringLiteral("grnDetailScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(drive.find(QStringLiteral("disputeLocked")), 10000);
        QVERIFY(!drive.find(QStringLiteral("reopenDispute")));
        QCOMPARE(drive.find(QStringLiteral("disputeLocked"))->property("text").toString(), QStringLiteral("Locked"));
        QCOMPARE(drive.textOf(QStringLiteral("summaryLine_0")),
                 QStringLiteral("• Toned Milk: 38.0 accepted, 2.0 rejected (Short crate)"));
        // Created, received, raised, resolved, in that order.
        QCOMPARE(drive.find(QStringLiteral("timelineTitle_0"))->property("text").toString(), QStringLiteral("GRN created"));
        QCOMPARE(drive.find(QStringLiteral("timelineTitle_3"))->property("text").toString(), QStringLiteral("Dispute resolved"));
        snap(QStringLiteral("locked"));
        signOut();
        const Json reopened = api("PUT", QStringLiteral("distribution/grns/%1/dispute/reopen").arg(grnId), Json{{"storeId", demo::kStoreId}},
                                  tokenOf(demo::kOwnerMobile));
        QCOMPARE(reopened.value("status", true), false);
        QCOMPARE(text(grn(grnId)["dispute"]["status"]), QStringLiteral("RESOLVED"));
    }

    void ownerCompletesClosesAndSettles()
    {
        signIn(demo::kOwnerMobile);
        QVERIFY(openMilkEntry(QStringLiteral("Dispatches")));
        QVERIFY(press(QStringLiteral("dispatch_") + dispatchId));
        QVERIFY(press(QStringLiteral("completeDispatch")));
        QVERIFY(typeInto(QStringLiteral("endOdometer"), QStringLiteral("1040")));
        QVERIFY(press(QStringLiteral("confirmComplete")));
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("COMPLETED"), 10000);
        toastGone();
        QVERIFY(press(QStringLiteral("closeTrip")));
        QVERIFY(drive.waitFor(QStringLiteral("tripCloseScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(drive.textOf(QStringLiteral("closeDiscrepancy")), QStringLiteral("-₹5.00"), 10000);
        QCOMPARE(drive.find(QStringLiteral("closeDiscrepancy"))->property("color").value<QColor>(), QColor(QStringLiteral("#F44336")));
        // The completion took the end odometer: shown, not asked again.
        const size_t closes = backend.requests(QStringLiteral("/api/distribution/trips/%1/close").arg(dispatchId)).size();
        QTRY_COMPARE_WITH_TIMEOUT(drive.textOf(QStringLiteral("closeEndOdometerKnown")), QStringLiteral("1040"), 10000);
        QVERIFY(!drive.find(QStringLiteral("closeEndOdometer")));
        QVERIFY(typeInto(QStringLiteral("discrepancyReason"), QStringLiteral("Short change at Sharma Dairy")));
        snap(QStringLiteral("close"));
        toastGone();
        QVERIFY(press(QStringLiteral("confirmCloseTrip")));
        QTRY_VERIFY_WITH_TIMEOUT(!dispatch().value("closedAt", Json()).is_null(), 10000);
        QCOMPARE(text(dispatch()["cashDiscrepancyReason"]), QStringLiteral("Short change at Sharma Dairy"));
        QCOMPARE(dispatch()["cashDiscrepancy"], Json(-5));
        QCOMPARE(backend.requests(QStringLiteral("/api/distribution/trips/%1/close").arg(dispatchId)).size(), closes + 1);

        // The settlement screen follows with the trip's own cash, to hand over and as the amount settled.
        QVERIFY(drive.waitFor(QStringLiteral("driverSettlementScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(drive.textOf(QStringLiteral("settleCollected")), QStringLiteral("₹3595.00"), 10000);
        QCOMPARE(drive.textOf(QStringLiteral("settleAmount")), QStringLiteral("₹3595.00"));
        QCOMPARE(drive.textOf(QStringLiteral("settleSummary_0")), QStringLiteral("North Loop"));
        // The amount is the trip's: typing over it changes nothing.
        QVERIFY(typeInto(QStringLiteral("settleAmount"), QStringLiteral("3000")));
        QCOMPARE(drive.textOf(QStringLiteral("settleAmount")), QStringLiteral("₹3595.00"));
        toastGone();
        // No method chosen yet: the form says so and sends nothing; a bank transfer needs its UTR.
        const QString settlePath = QStringLiteral("/api/distribution/trips/%1/settle").arg(dispatchId);
        QVERIFY(press(QStringLiteral("confirmSettlement")));
        QTRY_VERIFY(drive.find(QStringLiteral("settleMethodError")));
        QVERIFY(!drive.find(QStringLiteral("settleReference"))); // only drawn items are found
        QVERIFY(choose(QStringLiteral("settleMethod"), QStringLiteral("BANK TRANSFER")));
        QTRY_VERIFY(drive.find(QStringLiteral("settleReference")));
        QTRY_VERIFY(!drive.find(QStringLiteral("settleMethodError")));
        QVERIFY(press(QStringLiteral("confirmSettlement")));
        QTest::qWait(300);
        QCOMPARE(backend.requests(settlePath).size(), size_t(0));
        QVERIFY(typeInto(QStringLiteral("settleReference"), QStringLiteral("UTR 4471")));
        snap(QStringLiteral("settle"));
        QVERIFY(press(QStringLiteral("confirmSettlement")));
        QTRY_COMPARE_WITH_TIMEOUT(text(dispatch()["driverSettlementStatus"]), QStringLiteral("SETTLED"), 10000);
        QCOMPARE(dispatch()["driverSettlementAmount"], Json(3595.0));
        QCOMPARE(lastBody("POST", settlePath),
                 (Json{{"settlementAmount", 3595.0}, {"settlementType", "BANK_TRANSFER"}, {"referenceNumber", "UTR 4471"}}));
        // Settled: the screen closes onto the trip close screen.
        QVERIFY(drive.waitFor(QStringLiteral("tripCloseScreen"), 10000));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("driverSettlementScreen")), 10000);
        // The closed trip carries its end odometer: the distance shows.
        QTRY_COMPARE_WITH_TIMEOUT(drive.textOf(QStringLiteral("closeDistance")), QStringLiteral("40.00 km"), 10000);
        snap(QStringLiteral("settled"));

        // Opened without a trip id, the screen shows the details the controller holds but settles nothing.
        toastGone();
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/milkDistribution/trips/settlement"), QVariantMap{}));
        QTRY_COMPARE_WITH_TIMEOUT(drive.textOf(QStringLiteral("settleCollected")), QStringLiteral("₹3595.00"), 10000);
        QVERIFY(choose(QStringLiteral("settleMethod"), QStringLiteral("CASH SETTLEMENT")));
        QVERIFY(press(QStringLiteral("confirmSettlement")));
        QTRY_VERIFY_WITH_TIMEOUT(itemWithText(drive.top(), QStringLiteral("Invalid settlement amount"), true), 10000);
        QCOMPARE(backend.requests(settlePath).size(), size_t(1));
        Navigator::instance().pop();
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("driverSettlementScreen")), 10000);
    }

    // The trip closure dashboard lists the closed trip under its cash issues (₹5 short); the cash report
    // shows it.
    void ownerFollowsTheTripToTheCashReport()
    {
        QVERIFY(openMilkEntry(QStringLiteral("Trip Closure")));
        QVERIFY(drive.waitFor(QStringLiteral("tripClosureDashboardScreen")));
        // It opens on the trips in progress of the last 7 days: the planned trip of tomorrow is not one.
        QVERIFY(drive.waitFor(QStringLiteral("noTrips")));
        QVERIFY(press(QStringLiteral("tripTomorrow")));
        QVERIFY(press(QStringLiteral("tripTab_COMPLETED")));
        QVERIFY(drive.waitFor(QStringLiteral("noTrips")));
        QVERIFY(press(QStringLiteral("tripTab_CASH_DISCREPANCY")));
        QVERIFY(drive.waitFor(QStringLiteral("trip_") + dispatchId, 10000));
        QCOMPARE(drive.find(QStringLiteral("tripStatus_") + dispatchId)->property("text").toString(), QStringLiteral("CASH_DISCREPANCY"));
        snap(QStringLiteral("closure"));
        QVERIFY(press(QStringLiteral("openCashReport")));
        QVERIFY(drive.waitFor(QStringLiteral("cashReconciliationReportScreen")));
        QVERIFY(drive.waitFor(QStringLiteral("cashTrip_") + dispatchId, 10000));
        QCOMPARE(drive.find(QStringLiteral("cashTripDiscrepancy_") + dispatchId)->property("text").toString(), QStringLiteral("Discrepancy: -₹5.00"));
        QCOMPARE(drive.find(QStringLiteral("cashTripFigures_") + dispatchId)->property("text").toString(),
                 QStringLiteral("Expected: ₹3600.00 • Collected: ₹3595.00"));
        QCOMPARE(drive.find(QStringLiteral("cashTripSettlement_") + dispatchId)->property("text").toString(), QStringLiteral("COMPLETED"));
        QCOMPARE(drive.find(QStringLiteral("cashCard_total_trips_closed"))->property("text").toString(), QStringLiteral("1"));
        QCOMPARE(drive.find(QStringLiteral("cashCard_settlement_rate"))->property("text").toString(), QStringLiteral("100.0%"));
        snap(QStringLiteral("cash"));
        signOut();
    }

    // A gate pickup: the partner acknowledges it from a typed id (a cancelled scan changes nothing), the
    // owner records the gate payment and verifies it, and its GRN opens from the queue.
    void partnerAcknowledgesAGatePickup()
    {
        // The morning demands of partners 1 and 2 for the day after tomorrow, on the morning route, approved: a
        // dispatch carries approved demands only, and runs in its route's shift.
        const QString day = QDate::currentDate().addDays(2).toString(QStringLiteral("yyyy-MM-dd"));
        const QString owner = tokenOf(demo::kOwnerMobile);
        for (const auto &[partner, litres] : {std::pair{1, 20}, std::pair{2, 30}}) {
            const Json demand = api("POST", QStringLiteral("distribution/demands"),
                                    Json{{"partnerId", partner}, {"date", json::ss(day)}, {"shift", "MORNING"}, {"sourceType", "MANUAL"},
                                         {"notes", nullptr}, {"paymentMode", "CASH"},
                                         {"products", Json::array({Json{{"productId", 3}, {"variantId", 302}, {"requestedQuantity", litres},
                                                                        {"unit", "L"}, {"unitPrice", 54}}})}},
                                    owner);
            QVERIFY2(demand.value("status", false), demand.dump().c_str());
            const QString id = text(demand["data"]["id"]);
            QVERIFY(api("PUT", QStringLiteral("distribution/demands/%1/submit").arg(id), Json::object(), owner).value("status", false));
            QVERIFY(api("PUT", QStringLiteral("distribution/demands/%1/approve").arg(id), Json{{"status", "APPROVED"}}, owner).value("status", false));
        }
        const Json made = api("POST", QStringLiteral("distribution/dispatches"),
                              Json{{"routeId", "R90"}, {"date", json::ss(day)}, {"shift", "MORNING"}, {"vehicleId", nullptr},
                                   {"driverId", nullptr}, {"deliveryMode", "PARTNER_PICKUP"},
                                   {"items", Json::array({Json{{"partnerId", 1}, {"productId", 3}, {"variantId", 302}, {"quantity", 20},
                                                               {"crateQuantity", 0}, {"unit", "L"}},
                                                          Json{{"partnerId", 2}, {"productId", 3}, {"variantId", 302}, {"quantity", 30},
                                                               {"crateQuantity", 0}, {"unit", "L"}}})}},
                              owner);
        QVERIFY2(made.value("status", false), made.dump().c_str());
        // The same demands cannot go out twice.
        const Json again = api("POST", QStringLiteral("distribution/dispatches"),
                               Json{{"routeId", "R90"}, {"date", json::ss(day)}, {"shift", "MORNING"}, {"vehicleId", nullptr},
                                    {"driverId", nullptr}, {"deliveryMode", "PARTNER_PICKUP"},
                                    {"items", Json::array({Json{{"partnerId", 1}, {"productId", 3}, {"variantId", 302}, {"quantity", 20},
                                                                {"crateQuantity", 0}, {"unit", "L"}}})}},
                               owner);
        QCOMPARE(again.value("status", true), false);
        QVERIFY2(text(again["message"]).contains(QStringLiteral("already dispatched")), again.dump().c_str());
        pickupDispatch = text(made["data"]["id"]);
        // One pickup per partner; partner 1's is the distributor's, who sees only its own line.
        QCOMPARE(records(backend, "milkPickups").size(), size_t(2));
        const Json p = records(backend, "milkPickups")[0];
        QCOMPARE(p["partnerId"], Json(1));
        pickupId = text(p["id"]);
        QCOMPARE(text(p["status"]), QStringLiteral("SCHEDULED"));

        signIn(demo::kStaffMobile);
        QVERIFY(openMilkEntry(QStringLiteral("Pickups")));
        QVERIFY(drive.waitFor(QStringLiteral("pickupsListScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(drive.waitFor(QStringLiteral("myPickupStatus_") + pickupId)->property("text").toString(), QStringLiteral("SCHEDULED"), 10000);
        QVERIFY(press(QStringLiteral("acknowledgeFab")));
        QVERIFY(drive.waitFor(QStringLiteral("pickupAcknowledgeScreen")));
        const QString byId = QStringLiteral("/api/distribution/dispatches/") + pickupDispatch;
        QVERIFY(press(QStringLiteral("ackScan")));
        QVERIFY(press(QStringLiteral("qrCancel")));
        QTest::qWait(300);
        QCOMPARE(backend.requests(byId).size(), size_t(0));
        QVERIFY(!drive.find(QStringLiteral("confirmPickup")));
        // A picture of the dispatch's QR code fills the id and loads it; the desktop picker is handed the
        // file it would return.
        QTemporaryDir qrDir;
        const QString qr = qrDir.filePath(QStringLiteral("dispatch-qr.png"));
        QVERIFY(QrCodeItem::render(pickupDispatch, 320).save(qr));
        QVERIFY(press(QStringLiteral("ackScan")));
        QQuickItem *choose = drive.waitFor(QStringLiteral("qrChoosePicture"));
        QVERIFY(choose);
        QObject *scanner = choose->parent();
        while (scanner && scanner->objectName() != QLatin1String("qrScannerDialog"))
            scanner = scanner->parent();
        QVERIFY(scanner && QMetaObject::invokeMethod(scanner, "qrPicked", Q_ARG(QVariant, QVariant(qr))));
        QTRY_COMPARE_WITH_TIMEOUT(drive.textOf(QStringLiteral("ackDispatchId")), pickupDispatch, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests(byId).size(), size_t(1), 10000);
        // A typed id always works.
        QVERIFY(typeInto(QStringLiteral("ackDispatchId"), pickupDispatch));
        QVERIFY(press(QStringLiteral("ackLoadDispatch")));
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests(byId).size(), size_t(2), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(drive.textOf(QStringLiteral("ackDetail_0")), pickupDispatch, 10000);
        QCOMPARE(drive.find(QStringLiteral("ackDetail_4"))->property("text").toString(), QStringLiteral("20.0 L"));
        const QString line = text(p["items"][0]["dispatchItemId"]);
        // 19.5 received of 20: the mismatch shows, and 19.5 is what is sent.
        QVERIFY(!drive.find(QStringLiteral("ackMismatch")));
        QVERIFY(typeInto(QStringLiteral("ackReceived_") + line, QStringLiteral("19.5")));
        QVERIFY(drive.waitFor(QStringLiteral("ackMismatch")));
        QVERIFY(typeInto(QStringLiteral("ackTemperature"), QStringLiteral("5")));
        // The field carries its thermometer and the unit after the value.
        QQuickItem *temperature = drive.waitFor(QStringLiteral("ackTemperature"));
        QVERIFY(drive.findIn(temperature, QStringLiteral("ackTemperatureIcon")));
        QCOMPARE(drive.findIn(temperature, QStringLiteral("ackTemperatureSuffix"))->property("text").toString(), QStringLiteral("°C"));
        QTRY_VERIFY(drive.find(QStringLiteral("ackTemperatureBanner"))->property("text").toString().contains(QStringLiteral("within acceptable range")));
        QQuickItem *screen = drive.waitFor(QStringLiteral("pickupAcknowledgeScreen"));
        // "Capture Photo" opens the picker; a click beside it closes it with nothing.
        QVERIFY(press(QStringLiteral("ackCapturePhoto")));
        QVERIFY(drive.waitFor(QStringLiteral("pickGallery"), 5000));
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(window->width() - 20, window->height() - 20));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("pickGallery")), 5000);
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("gate.png"));
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(photo));
        // The desktop picker cannot be driven here: the screen is handed the picture it would return.
        QVERIFY(QMetaObject::invokeMethod(screen, "photoPicked", Q_ARG(QVariant, QVariant(photo))));
        QTRY_VERIFY_WITH_TIMEOUT(!Registry::instance().tryFind<PickupController>()->photoUrl().isEmpty(), 10000);
        // The picture went up as a file; the address the upload gave serves those bytes back.
        const QString uploaded = Registry::instance().tryFind<PickupController>()->photoUrl();
        QVERIFY2(uploaded.startsWith(QStringLiteral("http")) && uploaded.endsWith(QStringLiteral("gate.png")), qPrintable(uploaded));
        QFile picked(photo);
        QVERIFY(picked.open(QIODevice::ReadOnly));
        photoBytes = picked.readAll();
        QCOMPARE(fetch(uploaded), photoBytes);
        QVERIFY(typeInto(QStringLiteral("ackCratesReturned"), QStringLiteral("2")));
        snap(QStringLiteral("acknowledge"));
        toastGone();
        QVERIFY(press(QStringLiteral("confirmPickup")));
        QVERIFY(press(QStringLiteral("confirmPickupYes")));
        QTRY_COMPARE_WITH_TIMEOUT(text(records(backend, "milkPickups")[0]["status"]), QStringLiteral("ACKNOWLEDGED"), 10000);
        const Json ack = lastBody("POST", QStringLiteral("/api/distribution/pickups/acknowledge"));
        QCOMPARE(ack["items"], (Json::array({Json{{"dispatchItemId", json::ss(line)}, {"quantityReceived", 19.5}}})));
        QCOMPARE(ack["temperature"], Json(5.0));
        QCOMPARE(ack["paymentMethod"], Json("CREDIT"));
        QCOMPARE(ack["partnerId"], Json(1));
        QCOMPARE(ack["cratesReturned"], Json(2));
        QCOMPARE(text(ack["photoUrl"]), uploaded);
        QCOMPARE(text(records(backend, "milkPickups")[0]["photoUrl"]), uploaded);
        QVERIFY(!ack.contains("gatePaymentAmount") && !ack.contains("cratesGiven"));
        // Back on the list, reloaded.
        QTRY_COMPARE_WITH_TIMEOUT(drive.waitFor(QStringLiteral("myPickupStatus_") + pickupId)->property("text").toString(), QStringLiteral("ACKNOWLEDGED"), 10000);
        signOut();
    }

    void ownerTakesTheGatePaymentAndVerifies()
    {
        signIn(demo::kOwnerMobile);
        QVERIFY(openMilkEntry(QStringLiteral("Pickups")));
        QVERIFY(drive.waitFor(QStringLiteral("pickupQueueScreen")));
        QVERIFY(drive.waitFor(QStringLiteral("pickupStatus_") + pickupId, 10000));
        QTRY_COMPARE_WITH_TIMEOUT(drive.find(QStringLiteral("pickupStatus_") + pickupId)->property("text").toString(), QStringLiteral("Acknowledged"), 10000);
        QCOMPARE(drive.find(QStringLiteral("pickupTemp_") + pickupId)->property("text").toString(), QStringLiteral("🌡 Temp: 5.0°C"));
        // The search reaches the server once, after the typing.
        const size_t queued = backend.requests(QStringLiteral("/api/distribution/pickups/queue")).size();
        QVERIFY(typeInto(QStringLiteral("pickupQueueSearch"), QStringLiteral("sharma")));
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests(QStringLiteral("/api/distribution/pickups/queue")).size(), queued + 1, 5000);
        QTest::qWait(600);
        QCOMPARE(backend.requests(QStringLiteral("/api/distribution/pickups/queue")).size(), queued + 1);
        QVERIFY(drive.waitFor(QStringLiteral("pickup_") + pickupId, 10000));

        toastGone();
        QVERIFY(press(QStringLiteral("recordPayment_") + pickupId));
        QVERIFY(typeInto(QStringLiteral("gateAmount"), QStringLiteral("0")));
        QVERIFY(press(QStringLiteral("saveGatePayment")));
        QTest::qWait(300);
        QVERIFY(backend.requests(QStringLiteral("/api/distribution/pickups/%1/payment").arg(pickupId)).empty());
        QVERIFY(typeInto(QStringLiteral("gateAmount"), QStringLiteral(" 1053 ")));
        QVERIFY(choose(QStringLiteral("gateMethod"), QStringLiteral("UPI")));
        QVERIFY(typeInto(QStringLiteral("gateReceipt"), QStringLiteral("UPI-77 ")));
        QVERIFY(press(QStringLiteral("saveGatePayment")));
        QTRY_COMPARE_WITH_TIMEOUT(records(backend, "milkPickups")[0]["gatePaymentAmount"], Json(1053), 10000);
        QCOMPARE(lastBody("POST", QStringLiteral("/api/distribution/pickups/%1/payment").arg(pickupId)),
                 (Json{{"storeId", demo::kStoreId}, {"amount", 1053.0},
                       {"paymentMethod", "UPI"}, {"receiptNumber", "UPI-77"}}));
        QTRY_COMPARE_WITH_TIMEOUT(drive.waitFor(QStringLiteral("pickupPayment_") + pickupId)->property("text").toString(),
                                  QStringLiteral("💳 Paid at Gate - ₹1053.00"), 10000);

        // A refused write is the error text and the toast, in the server's words: the other partner's pickup
        // is not acknowledged yet.
        toastGone();
        PickupController *pickups = Registry::instance().tryFind<PickupController>();
        QVERIFY(pickups);
        const QString scheduled = text(records(backend, "milkPickups")[1]["id"]);
        bool verified = true, answered = false;
        QCoro::connect(pickups->verifyPickup(scheduled), pickups, [&](bool v) { verified = v; answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        QVERIFY(!verified);
        QCOMPARE(pickups->errorMessage(), QStringLiteral("The partner has not acknowledged this pickup yet"));
        QVERIFY(drive.waitForText(QStringLiteral("The partner has not acknowledged this pickup yet")));
        QCOMPARE(text(records(backend, "milkPickups")[1]["status"]), QStringLiteral("SCHEDULED"));

        toastGone();
        QVERIFY(press(QStringLiteral("verifyPickup_") + pickupId));
        QVERIFY(press(QStringLiteral("confirmVerify")));
        QTRY_COMPARE_WITH_TIMEOUT(text(records(backend, "milkPickups")[0]["status"]), QStringLiteral("VERIFIED"), 10000);
        QString grnId;
        for (const Json &g : records(backend, "milkGrns"))
            if (text(g.value("pickupId", Json(""))) == pickupId)
                grnId = text(g["id"]);
        QVERIFY(!grnId.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(drive.waitFor(QStringLiteral("pickupStatus_") + pickupId)->property("text").toString(), QStringLiteral("VERIFIED"), 10000);
        QVERIFY(!drive.find(QStringLiteral("verifyPickup_") + pickupId));
        toastGone();
        QVERIFY(press(QStringLiteral("pickup_") + pickupId));
        QCOMPARE(drive.textOf(QStringLiteral("pickupReceived_0")), QStringLiteral("Received: 19.5 L"));
        // The partner's evidence photo, loaded from the address its upload gave.
        QQuickItem *evidence = drive.waitFor(QStringLiteral("pickupPhoto"));
        QVERIFY(evidence);
        const QString stored = text(records(backend, "milkPickups")[0]["photoUrl"]);
        QCOMPARE(evidence->property("source").toUrl().toString(), stored);
        QCOMPARE(fetch(stored), photoBytes);
        QTRY_COMPARE_WITH_TIMEOUT(evidence->property("status").toInt(), 1, 10000); // Image.Ready
        QCOMPARE(evidence->property("sourceSize").toSize(), QSize(64, 64));
        snap(QStringLiteral("queue"));
        QVERIFY(press(QStringLiteral("viewPickupGrn")));
        QVERIFY(drive.waitFor(QStringLiteral("grnDetailScreen"), 10000));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().arguments().toMap().value(QStringLiteral("id")).toString(), grnId, 10000);
        snap(QStringLiteral("pickupgrn"));
    }

    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    TripsRoadTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tripsroad.moc"
