// A day of the dairy through the window, against the stand-in: partner 1's demand approved below its
// request and dispatched with the trips fixture's two demands while the create's reply is lost; a last-mile
// trip whose record has deliveries but no stops; a settlement by bank transfer with its UTR. Each step is
// one fault a user met.

#include "EnglishWords.h"
#include "MilkRoad.h"
#include "i18n/LocalString.h"
#include "shell/MilkAccessSource.h"
#include "TestEnv.h"
#include "TextClip.h"
#include "app/Application.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "db/daos/InDoubtDao.h"
#include "milk/dispatch/Dispatch.h"

#include <algorithm>
#include <cmath>
#include "milk/stock/MilkStock.h"
#include "milk/stock/MilkBatchController.h"
#include "milk/core/MilkNotifications.h"
#include "core/Preferences.h"
#include "ui/DateTimeUtils.h"

#include <QApplication>
#include <QColor>
#include <QDate>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <tuple>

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
    bool ownerSignedIn = false; // set once the Hindi times' walk has signed the owner in again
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
    // The words of the stand-in's records the screens show (partners, drivers, the route, the product and the
    // size in a product's name, "Cola 750 ml", the store, the discrepancy reason typed at the close): no table
    // translates them.
    static QSet<QString> recordWords()
    {
        QSet<QString> words;
        for (const char *w : {"sharma", "dairy", "distributors", "partner", "milk", "booth", "agent", "mohan", "lal", "suresh",
                              "kumar", "ramesh", "singh", "vikram", "north", "loop", "toned", "ml", "kiravo", "demo", "mart", "paid", "over"})
            words.insert(QString::fromLatin1(w));
        return words;
    }
    // What a Hindi screen shows in English: table words but the records', ISO stamps, English month and day names.
    QStringList englishShown(QQuickItem *scope)
    {
        QStringList found = englishWordsShown(scope, QStringLiteral("hi_IN"), recordWords());
        QStringList texts;
        visibleTexts(scope, texts);
        static const QRegularExpression iso(QStringLiteral("\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}"));
        static const QRegularExpression names(QStringLiteral("\\b(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec|Monday|Tuesday|"
                                                             "Wednesday|Thursday|Friday|Saturday|Sunday)\\b"));
        for (const QString &t : texts)
            if (iso.match(t).hasMatch() || names.match(t).hasMatch())
                found << t;
        found.removeDuplicates();
        return found;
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
    // The texts under `item` drawn cut, described.
    static QString cutIn(QQuickItem *item)
    {
        QStringList out;
        for (const CutText &cut : cutTexts(item))
            out << describe(cut);
        return out.join(QStringLiteral("; "));
    }
    // The creation form walked to its last step for tomorrow's morning on North Loop.
    // The date is picked from today to 30 days ahead: tomorrow.
    void planNorthLoop(const QString &mode = {}, const QString &crates = {}, const std::function<void()> &atDemands = {})
    {
        QVERIFY(openDaily(QStringLiteral("Dispatches"), QStringLiteral("dispatchesListScreen")));
        QVERIFY(clickName(QStringLiteral("addDispatchButton")));
        QVERIFY(waitFor(QStringLiteral("dispatchCreateScreen")));
        QVERIFY(choose(QStringLiteral("dispatchRoute"), QStringLiteral("North Loop (MORNING)")));
        QVERIFY(clickName(QStringLiteral("dispatchDate")));
        QVERIFY(waitFor(QStringLiteral("calendarPicker")));
        // From today to 30 days ahead: yesterday cannot be picked.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
        QVERIFY(shown(QStringLiteral("calendarDay_") + today) && shown(QStringLiteral("calendarDay_") + today)->isEnabled());
        if (QQuickItem *before = shown(QStringLiteral("calendarDay_") + yesterday))
            QVERIFY(!before->isEnabled());
        const QString day = QStringLiteral("calendarDay_") + tomorrow;
        if (QQuickItem *item = driver.find(day); !item || !drawn(item))
            QVERIFY(clickName(QStringLiteral("calendarNext")));
        QVERIFY(clickName(day));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("dispatchDate"), 200), DateTimeUtils::shownText(tomorrow, QStringLiteral("dd MMM yyyy")), 5000);
        if (!mode.isEmpty())
            QVERIFY(choose(QStringLiteral("dispatchMode"), mode));
        QVERIFY(clickName(QStringLiteral("dispatchNext")));
        QVERIFY(choose(QStringLiteral("dispatchVehicle"), QStringLiteral("DL01AB1234 (800 L)")));
        QVERIFY(choose(QStringLiteral("dispatchDriver"), QStringLiteral("Mohan Lal (9811000001)")));
        QVERIFY(clickName(QStringLiteral("dispatchNext")));
        QVERIFY(waitFor(QStringLiteral("crates_D9001_3_302")));
        if (!crates.isEmpty())
            QVERIFY(typeInto(QStringLiteral("crates_D9001_3_302"), crates));
        if (atDemands)
            atDemands();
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
        QVERIFY(backend.control("POST", QStringLiteral("/__control/seedTrips")).body.value("status", false));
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
        // Its card shows the 15 L approved, as the total and the capacity check take it.
        planNorthLoop({}, {}, [&] { QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("demandLitres_") + demand, 200), QStringLiteral("15.00 L"), 5000); });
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

    // A last-mile trip's record carries no stops: the detail shows one row per delivery with its own
    // actions; a cash recording the server refuses keeps what was typed and is sent again; money taken by
    // UPI is not the driver's to hand over, and the settlement goes by bank transfer with its UTR.
    void aLastMileTripGoesDeliveryByDelivery()
    {
        // The dispatch list's cards lay out without a binding loop (before: a card's implicit width followed its
        // own right-anchored column).
        QTest::failOnWarning(QRegularExpression(QStringLiteral("DispatchesListScreen\\.qml.*Binding loop")));
        // The first dispatch cancelled: its demands are open again.
        const QString first = text(records("milkDispatches")[0]["id"]);
        QVERIFY(api("PUT", QStringLiteral("distribution/dispatches/%1/cancel").arg(first), Json::object(), ownerToken).value("status", false));
        planNorthLoop(QStringLiteral("LAST MILE"), QStringLiteral("2"));
        QVERIFY(clickName(QStringLiteral("dispatchNext")));
        QTRY_COMPARE_WITH_TIMEOUT(records("milkDispatches").size(), size_t(2), 10000);
        const Json made = records("milkDispatches")[1];
        const QString id = text(made["id"]);
        QCOMPARE(text(made["deliveryMode"]), QStringLiteral("LAST_MILE"));
        QVERIFY(clickName(QStringLiteral("dispatch_") + id));
        QVERIFY(waitFor(QStringLiteral("dispatchDetailScreen")));
        QVERIFY(clickName(QStringLiteral("startDispatch")));
        QVERIFY(typeInto(QStringLiteral("startOdometer"), QStringLiteral("500")));
        QVERIFY(clickName(QStringLiteral("confirmStart")));
        const auto deliveryOf = [&](int partner) {
            for (const Json &d : records("milkDeliveries"))
                if (text(d["dispatchId"]) == id && d["partnerId"] == Json(partner))
                    return d;
            return Json::object();
        };
        const auto cashOf = [&](int partner, const char *key) {
            const Json d = deliveryOf(partner);
            return d.contains("cash") && d["cash"].is_object() ? d["cash"].value(key, Json()) : Json();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!deliveryOf(2).empty(), 10000);
        const QString d1 = text(deliveryOf(1)["id"]), d2 = text(deliveryOf(2)["id"]), d25 = text(deliveryOf(25)["id"]);
        // One row per delivery, no stop cards.
        QVERIFY(waitFor(QStringLiteral("deliveryRow_") + d2, 10000));
        QVERIFY(shown(QStringLiteral("deliveryRow_") + d1) && shown(QStringLiteral("deliveryRow_") + d25));
        QVERIFY(!shown(QStringLiteral("stop_1")));
        // The cards stay as the deliveries are read again after an action: each delivery's card is the same item.
        const QPointer<QQuickItem> card1 = shown(QStringLiteral("deliveryRow_") + d1), card2 = shown(QStringLiteral("deliveryRow_") + d2);
        QCOMPARE(textOf(QStringLiteral("deliveryLine_") + d2), QStringLiteral("Qty: 40 L • PENDING"));
        QVERIFY(shown(QStringLiteral("deliveryArrive_") + d2) && shown(QStringLiteral("deliveryOtp_") + d2));
        // Arrive, then deliver with a crate back.
        QVERIFY(clickName(QStringLiteral("deliveryArrive_") + d2));
        QTRY_COMPARE_WITH_TIMEOUT(text(deliveryOf(2)["status"]), QStringLiteral("ARRIVED"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("deliveryArrive_") + d2), 10000);
        QCOMPARE(textOf(QStringLiteral("deliveryLine_") + d2), QStringLiteral("Qty: 40 L • ARRIVED"));
        QVERIFY(card1 && card2);
        QCOMPARE(shown(QStringLiteral("deliveryRow_") + d1), card1.data());
        QCOMPARE(shown(QStringLiteral("deliveryRow_") + d2), card2.data());
        toastGone();
        QVERIFY(clickName(QStringLiteral("deliveryOtp_") + d2));
        QVERIFY(waitFor(QStringLiteral("stopOtpCode")));
        QVERIFY(toastShown(QStringLiteral("Share this OTP with the partner for proof of delivery:")));
        QVERIFY(clickName(QStringLiteral("otpOk")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("stopOtpCode")), 5000);
        for (const QString &d : {d2, d1, d25}) {
            toastGone();
            QVERIFY(clickName(QStringLiteral("deliveryDeliver_") + d));
            QVERIFY(waitFor(QStringLiteral("deliverOneCrates")));
            QVERIFY(clickName(QStringLiteral("confirmDeliverOne")));
            QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("recordCash_") + d), 10000);
        }
        QCOMPARE(text(deliveryOf(2)["status"]), QStringLiteral("DELIVERED"));
        // Partner 2 pays ₹2400 in cash; the first recording is refused and the form keeps it.
        toastGone();
        QVERIFY(clickName(QStringLiteral("recordCash_") + d2));
        QVERIFY(waitFor(QStringLiteral("cashCollectionScreen")));
        QCOMPARE(textOf(QStringLiteral("cashExpected")), QStringLiteral("₹2400.00"));
        const QString cashPath = QStringLiteral("/api/distribution/deliveries/%1/cash").arg(d2);
        QVERIFY(backend.queueAnswer(cashPath, 400, Json{{"status", false}, {"message", "Cash book closed for the day"}}, 0, QStringLiteral("POST")));
        QVERIFY(typeInto(QStringLiteral("cashNotes"), QStringLiteral("Paid at the door")));
        QVERIFY(clickName(QStringLiteral("confirmCash")));
        QVERIFY(toastShown(QStringLiteral("Cash book closed for the day")));
        QVERIFY(shown(QStringLiteral("cashCollectionScreen")));
        QCOMPARE(textOf(QStringLiteral("cashAmount")), QStringLiteral("2400.00"));
        QCOMPARE(textOf(QStringLiteral("cashNotes")), QStringLiteral("Paid at the door"));
        QVERIFY(cashOf(2, "amountCollected").is_null());
        toastGone();
        QVERIFY(clickName(QStringLiteral("confirmCash")));
        QTRY_COMPARE_WITH_TIMEOUT(cashOf(2, "amountCollected"), Json(2400), 10000);
        QCOMPARE(text(cashOf(2, "notes")), QStringLiteral("Paid at the door"));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("cashCollectionScreen")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("recordCash_") + d2), 10000);
        // Partner 1 pays its ₹900 by UPI; the agent ₹605 in cash for its ₹600, confirmed.
        for (const auto &[d, method] : {std::pair{d1, QStringLiteral("UPI")}, std::pair{d25, QStringLiteral("CASH")}}) {
            toastGone();
            QVERIFY(clickName(QStringLiteral("recordCash_") + d));
            QVERIFY(waitFor(QStringLiteral("cashCollectionScreen")));
            if (method != QLatin1String("CASH"))
                QVERIFY(choose(QStringLiteral("cashMethod"), method));
            else
                QVERIFY(typeInto(QStringLiteral("cashAmount"), QStringLiteral("605"), true));
            QVERIFY(clickName(QStringLiteral("confirmCash")));
            if (method == QLatin1String("CASH"))
                QVERIFY(clickName(QStringLiteral("confirmMismatch")));
            QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("cashCollectionScreen")), 10000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(text(cashOf(1, "paymentMethod")), QStringLiteral("UPI"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!cashOf(25, "amountCollected").is_null(), 10000);
        snap(QStringLiteral("last-mile-rows"));
        // Completed, closed (a ₹5 surplus shown green), settled by bank transfer: ₹3005 in hand of the ₹3905 collected.
        toastGone();
        // Partner 2 hands back more crates than it holds: the dialog shows what it holds and sends no more.
        const Json pending = api("GET", QStringLiteral("distribution/crates/pending?partnerIds=2"), nullptr, ownerToken)["data"];
        const int held = pending.value("2", 0);
        QVERIFY(held >= 2);
        QVERIFY(clickName(QStringLiteral("completeDispatch")));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("completePending_2")), QStringLiteral("Pending: %1").arg(held), 10000);
        QVERIFY(!shown(QStringLiteral("completePending_1")) || textOf(QStringLiteral("completePending_1")).startsWith(QStringLiteral("Pending")));
        // Reopened after a cancel: the odometer keeps what was typed, each partner starts at "0" returned.
        QVERIFY(typeInto(QStringLiteral("endOdometer"), QStringLiteral("999")));
        QVERIFY(typeInto(QStringLiteral("completeCrates_2"), QStringLiteral("1"), true));
        QVERIFY(clickName(QStringLiteral("cancelComplete")));
        QTRY_VERIFY_WITH_TIMEOUT(!drawn(shown(QStringLiteral("confirmComplete"))), 5000);
        QVERIFY(clickName(QStringLiteral("completeDispatch")));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("completePending_2")), QStringLiteral("Pending: %1").arg(held), 10000);
        QCOMPARE(textOf(QStringLiteral("endOdometer")), QStringLiteral("999"));
        QVERIFY(typeInto(QStringLiteral("endOdometer"), QString(), true));
        QCOMPARE(textOf(QStringLiteral("completeCrates_2")), QStringLiteral("0"));
        QVERIFY(itemWithText(driver.top(), QStringLiteral("Ending odometer reading (optional):"), true));
        QVERIFY(itemWithText(driver.top(), QStringLiteral("Crates returned (optional – enter per partner to auto-record returns):"), true));
        QCOMPARE(shown(QStringLiteral("completeCrates_2"))->property("hintText").toString(), QStringLiteral("max %1").arg(held));
        // More crates than the partner holds: refused in the dialog with its words, nothing sent, nothing cut down.
        QVERIFY(typeInto(QStringLiteral("completeCrates_2"), QString::number(held + 5), true));
        QVERIFY(clickName(QStringLiteral("confirmComplete")));
        QTRY_VERIFY_WITH_TIMEOUT(drawn(shown(QStringLiteral("completeCratesError"))), 5000);
        QCOMPARE(textOf(QStringLiteral("completeCratesError")),
                 QStringLiteral("Partner 02 Distributors holds %1 crates; %2 cannot be returned").arg(held).arg(held + 5));
        QVERIFY(requestsOf("PUT", QStringLiteral("/api/distribution/dispatches/%1/complete").arg(id)).empty());
        QVERIFY(drawn(shown(QStringLiteral("confirmComplete"))));
        QVERIFY(typeInto(QStringLiteral("completeCrates_2"), QString::number(held), true));
        QTRY_VERIFY_WITH_TIMEOUT(!drawn(shown(QStringLiteral("completeCratesError"))), 5000);
        QVERIFY(clickName(QStringLiteral("confirmComplete")));
        QTRY_VERIFY_WITH_TIMEOUT(!requestsOf("PUT", QStringLiteral("/api/distribution/dispatches/%1/complete").arg(id)).empty(), 10000);
        QCOMPARE(requestsOf("PUT", QStringLiteral("/api/distribution/dispatches/%1/complete").arg(id)).back()["body"]["cratesReturnedPerPartner"],
                 (Json{{"2", held}}));
        QTRY_COMPARE_WITH_TIMEOUT(text(records("milkDispatches")[1]["status"]), QStringLiteral("COMPLETED"), 10000);
        toastGone();
        // The close screen's first read of the trip fails: the failure shows with Retry, which reads it again.
        const QString detailsPath = QStringLiteral("/api/distribution/trips/%1/details").arg(id);
        QVERIFY(backend.queueAnswer(detailsPath, 500, Json{{"status", false}, {"message", "Trip ledger is busy"}}, 0, QStringLiteral("GET")));
        // The controller holds another trip's figures, as after the trip closure dashboard: none of this one.
        auto *trips = Registry::instance().tryFind<DispatchController>();
        QVERIFY(trips);
        trips->reloadTripDetails(first);
        QTRY_VERIFY_WITH_TIMEOUT(trips->tripDetailsFor() == first && !trips->isTripDetailsLoading(), 10000);
        QVERIFY(clickName(QStringLiteral("closeTrip")));
        QVERIFY(waitFor(QStringLiteral("tripCloseScreen")));
        QVERIFY(waitFor(QStringLiteral("tripCloseRetry"), 10000));
        QCOMPARE(textOf(QStringLiteral("tripCloseErrorText")), QStringLiteral("Trip ledger is busy"));
        QVERIFY(!shown(QStringLiteral("noTripData")));
        snap(QStringLiteral("close-error"));
        QVERIFY(clickName(QStringLiteral("tripCloseRetry")));
        QVERIFY(waitFor(QStringLiteral("closeEndOdometer"), 10000));
        // Four cards: the summary, the odometers, the cash and the breakdown of the three deliveries.
        QCOMPARE(textOf(QStringLiteral("closeStatus")), QStringLiteral("All deliveries completed"));
        QCOMPARE(textOf(QStringLiteral("closeStartOdometer")), QStringLiteral("500"));
        QVERIFY(!drawn(shown(QStringLiteral("closeDistanceRow"))));
        for (const char *title : {"Trip Summary", "Odometer & Distance", "Cash Reconciliation", "Delivery Breakdown"})
            QVERIFY2(itemWithText(driver.top(), QString::fromUtf8(title), true), title);
        QVERIFY(shown(QStringLiteral("closeDelivery_2")));
        QVERIFY(itemWithText(driver.top(), QStringLiteral("Method: UPI"), true));
        // The card's figures are one account: collected (every method) less expected is the discrepancy; the cash in
        // hand is its part paid in cash, the same figure the settlement hands over (the UPI money went to the factory).
        QCOMPARE(textOf(QStringLiteral("closeCashInHand")), QStringLiteral("₹3005.00"));
        // Its long label stays in its column, clear of the figure.
        QQuickItem *inHandLabel = waitFor(QStringLiteral("closeCashInHandLabel"));
        QVERIFY(inHandLabel && inHandLabel->property("contentWidth").toReal() <= inHandLabel->width() + 0.5);
        const auto rupees = [&](const char *name) { return textOf(QString::fromLatin1(name)).remove(QStringLiteral("₹")).toDouble(); };
        QTRY_COMPARE_WITH_TIMEOUT(std::round((rupees("closeCollected") - rupees("closeExpected")) * 100) / 100, rupees("closeDiscrepancy"), 10000);
        QVERIFY(rupees("closeCollected") > rupees("closeCashInHand"));
        // An end odometer at the start is refused under the field, nothing sent.
        const QString closePath = QStringLiteral("/api/distribution/trips/%1/close").arg(id);
        QVERIFY(typeInto(QStringLiteral("closeEndOdometer"), QStringLiteral("500")));
        QVERIFY(clickName(QStringLiteral("confirmCloseTrip")));
        QVERIFY(toastShown(QStringLiteral("End odometer must be greater than start (500)")));
        QVERIFY(requestsOf("PUT", closePath).empty());
        QVERIFY(typeInto(QStringLiteral("closeEndOdometer"), QStringLiteral("530"), true));
        // A ₹5 surplus: green, and a reason is asked.
        QTRY_COMPARE_WITH_TIMEOUT(shown(QStringLiteral("closeDiscrepancy")) ? shown(QStringLiteral("closeDiscrepancy"))->property("color").value<QColor>() : QColor(),
                                  QColor(QStringLiteral("#4CAF50")), 10000);
        QCOMPARE(textOf(QStringLiteral("closeDiscrepancy")), QStringLiteral("₹5.00"));
        QVERIFY(clickName(QStringLiteral("confirmCloseTrip")));
        QVERIFY(toastShown(QStringLiteral("Discrepancy reason is required")));
        QVERIFY(requestsOf("PUT", closePath).empty());
        snap(QStringLiteral("close-form"));
        QVERIFY(typeInto(QStringLiteral("discrepancyReason"), QStringLiteral("Agent paid 5 over")));
        QVERIFY(clickName(QStringLiteral("confirmCloseTrip")));
        QVERIFY(waitFor(QStringLiteral("driverSettlementScreen"), 15000));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("settleCollected")), QStringLiteral("₹3005.00"), 10000);
        QCOMPARE(textOf(QStringLiteral("settleAmount")), QStringLiteral("₹3005.00"));
        QVERIFY(choose(QStringLiteral("settleMethod"), QStringLiteral("BANK TRANSFER")));
        QVERIFY(typeInto(QStringLiteral("settleReference"), QStringLiteral("UTR884201")));
        toastGone();
        QVERIFY(clickName(QStringLiteral("confirmSettlement")));
        QTRY_COMPARE_WITH_TIMEOUT(text(records("milkDispatches")[1].value("driverSettlementStatus", Json(""))), QStringLiteral("SETTLED"), 10000);
        const Json settled = requestsOf("POST", QStringLiteral("/api/distribution/trips/%1/settle").arg(id)).back()["body"];
        QCOMPARE(settled, (Json{{"settlementAmount", 3005.0}, {"settlementType", "BANK_TRANSFER"}, {"referenceNumber", "UTR884201"}}));
        QCOMPARE(records("milkDispatches")[1]["driverSettlementAmount"], Json(3005));
        // Back on the close screen: the trip read again carries the end odometer of its close, and its distance.
        QVERIFY(waitFor(QStringLiteral("tripCloseScreen"), 10000));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("closeDistance"), 200), QStringLiteral("30.00 km"), 10000);
        // A closed, settled trip offers no second close: no odometer or reason to type, no close button.
        QTRY_VERIFY_WITH_TIMEOUT(drawn(shown(QStringLiteral("tripClosedNote"))), 10000);
        QCOMPARE(textOf(QStringLiteral("tripClosedText")), QStringLiteral("This trip is closed and its driver settled."));
        QVERIFY(!drawn(shown(QStringLiteral("confirmCloseTrip"))));
        QVERIFY(!drawn(shown(QStringLiteral("closeEndOdometer"))));
        QVERIFY(!drawn(shown(QStringLiteral("discrepancyReason"))));
        QVERIFY(!drawn(shown(QStringLiteral("openSettlement"))));
        QCOMPARE(textOf(QStringLiteral("closeReasonGiven")), QStringLiteral("Agent paid 5 over"));
        // The controller refuses a second close of the trip it holds, nothing sent.
        const size_t closes = requestsOf("PUT", closePath).size();
        trips->run(QStringLiteral("closeTrip"), id, QVariantMap{{QStringLiteral("endOdometer"), 540}});
        QVERIFY(toastShown(QStringLiteral("This trip is already closed")));
        QCOMPARE(requestsOf("PUT", closePath).size(), closes);
        snap(QStringLiteral("settled"));
    }

    // The lines name their variant with the product: the demand's approved quantities and a pricing rule.
    void theLinesNameTheirVariants()
    {
        QString demand;
        for (const Json &d : records("milkDemands"))
            if (d.contains("approval") && d["approval"].is_object() && d["approval"].value("approvedQuantities", Json()).is_array())
                demand = text(d["id"]);
        QVERIFY(!demand.isEmpty());
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/milkDistribution/demands/detail"), QVariantMap{{QStringLiteral("demandId"), demand}}));
        QVERIFY(clickName(QStringLiteral("demandTab_approval")));
        // Under "Approved Quantities", one bordered box per entry: the product, its variant and the quantity.
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("demandApprovedLine_0")), QStringLiteral("15.00 L"), 10000);
        QCOMPARE(textOf(QStringLiteral("demandApprovedHeading")), QStringLiteral("📦 Approved Quantities"));
        QCOMPARE(textOf(QStringLiteral("demandApprovedName_0")), QStringLiteral("Toned Milk"));
        QCOMPARE(textOf(QStringLiteral("demandApprovedVariant_0")), QStringLiteral("Variant: 1 l"));
        QVERIFY(itemWithText(driver.top(), QStringLiteral("Approved Quantity:"), true));
        QQuickItem *box = waitFor(QStringLiteral("demandApprovedBox_0"));
        QVERIFY(box && box->property("border").value<QObject *>());
        QCOMPARE(box->property("border").value<QObject *>()->property("color").value<QColor>(), QColor(QStringLiteral("#E0E0E0")));
        snap(QStringLiteral("approval-variant"));
        Navigator::instance().pop();
        const Json rule = api("POST", QStringLiteral("distribution/pricing/rules"),
                              Json{{"storeId", demo::kStoreId}, {"pricingPlanId", "1"}, {"ruleType", "BASE"}, {"priority", 1}, {"price", 58.0},
                                   {"priceType", "ABSOLUTE"}, {"status", "ACTIVE"}, {"validFrom", json::ss(QDate::currentDate().toString(Qt::ISODate))},
                                   {"productId", 3}, {"variantId", 302}},
                              ownerToken);
        QVERIFY2(rule.value("status", false), rule.dump().c_str());
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/milkDistribution/pricing/plans/detail"), QStringLiteral("1")));
        QVERIFY(toastShown(QStringLiteral("Product: Toned Milk • 1 l")));
        snap(QStringLiteral("rule-variant"));
        Navigator::instance().pop();
    }

    // The factory list's "Force" asks first and forces the GRN there, without opening it.
    void aGrnForcedFromTheFactoryList()
    {
        QString pending;
        for (const Json &g : records("milkGrns"))
            if (text(g["status"]) == QLatin1String("PENDING") && g["partnerId"] == Json(2))
                pending = text(g["id"]);
        QVERIFY(!pending.isEmpty());
        QVERIFY(openDaily(QStringLiteral("GRNs"), QStringLiteral("grnManagementScreen")));
        QVERIFY(clickName(QStringLiteral("forceGrn_") + pending));
        QVERIFY(waitFor(QStringLiteral("confirmForceList")));
        QVERIFY(toastShown(QStringLiteral("Are you sure you want to force this GRN?")));
        QVERIFY(!shown(QStringLiteral("grnDetailScreen")));
        // Cancel sends nothing.
        QVERIFY(clickName(QStringLiteral("cancelForceList")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("confirmForceList")), 5000);
        QVERIFY(requestsOf("PUT", QStringLiteral("/api/distribution/grns/%1/force").arg(pending)).empty());
        QVERIFY(clickName(QStringLiteral("forceGrn_") + pending));
        QVERIFY(clickName(QStringLiteral("confirmForceList")));
        const auto status = [&] {
            for (const Json &g : records("milkGrns"))
                if (text(g["id"]) == pending)
                    return text(g["status"]);
            return QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("AUTO_FORCED"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("forceGrn_") + pending), 10000);
        QVERIFY(shown(QStringLiteral("grnManagementScreen")));
        snap(QStringLiteral("grn-forced"));
    }

    // The factory list's search reaches the GRNs past the first page: the pages not read yet are read.
    void theFactorySearchReadsEveryPage()
    {
        QVERIFY(openDaily(QStringLiteral("GRNs"), QStringLiteral("grnManagementScreen")));
        const Json listed = api("GET", QStringLiteral("distribution/grns?storeId=%1&page=1&limit=20").arg(QString::fromLatin1(demo::kStoreId)), nullptr, ownerToken);
        QVERIFY2(listed.value("status", false) && !listed["data"]["data"].empty(), listed.dump().c_str());
        const Json first = listed["data"]["data"][0];
        QVERIFY(waitFor(QStringLiteral("grn_") + text(first["id"])));
        // Two pages: the first holds the store's GRN, the second one far down the list.
        Json far = first;
        far["id"] = "G-FAR-1";
        far["grnNumber"] = "GRN-FARAWAY-77";
        QVERIFY(backend.queueAnswer(QStringLiteral("/api/distribution/grns"), 200,
                                    Json{{"status", true}, {"message", "Success"},
                                         {"data", Json{{"data", Json::array({first})}, {"currentPage", 1}, {"totalPages", 2}}}}, 0, QStringLiteral("GET")));
        QVERIFY(backend.queueAnswer(QStringLiteral("/api/distribution/grns"), 200,
                                    Json{{"status", true}, {"message", "Success"},
                                         {"data", Json{{"data", Json::array({far})}, {"currentPage", 2}, {"totalPages", 2}}}}, 0, QStringLiteral("GET")));
        const size_t asked = backend.requests(QStringLiteral("/api/distribution/grns")).size();
        QVERIFY(clickName(QStringLiteral("grnRefresh")));
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests(QStringLiteral("/api/distribution/grns")).size(), asked + 1, 10000);
        QVERIFY(waitFor(QStringLiteral("grn_") + text(first["id"])));
        QVERIFY(!shown(QStringLiteral("grn_G-FAR-1")));
        QVERIFY(typeInto(QStringLiteral("grnSearch"), QStringLiteral("faraway")));
        QVERIFY(waitFor(QStringLiteral("grn_G-FAR-1"), 10000));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("grn_") + text(first["id"])), 5000);
        const Json asks = backend.requests(QStringLiteral("/api/distribution/grns"));
        QCOMPARE(text(asks.back()["query"]["page"]), QStringLiteral("2"));
        snap(QStringLiteral("grn-search"));
        QVERIFY(typeInto(QStringLiteral("grnSearch"), QString(), true));
    }

    // The factory's GRN detail shows what the driver captured at the delivery (an OTP verified, a photo, an
    // entry that is no map) and each item's rejection reason and status.
    void theFactorySeesTheProofOfDelivery()
    {
        QString id;
        for (const Json &g : records("milkGrns"))
            if (g.contains("deliveryId") && !g["deliveryId"].is_null())
                id = text(g["id"]);
        QVERIFY(!id.isEmpty());
        const QString path = QStringLiteral("/api/distribution/grns/") + id;
        Json reply = api("GET", QStringLiteral("distribution/grns/%1?storeId=%2").arg(id, QString::fromLatin1(demo::kStoreId)), nullptr, ownerToken);
        QVERIFY2(reply.value("status", false) && reply["data"]["delivery"].is_object(), reply.dump().c_str());
        reply["data"]["delivery"]["pods"] = Json::array({Json{{"podType", "OTP"}, {"otpVerified", true}, {"capturedAt", "2024-03-05T06:30:00.000Z"}},
                                                         Json{{"podType", "PHOTO"}, {"photoUrl", ""}},
                                                         Json("not a map")});
        reply["data"]["items"][0]["rejectionReason"] = "Leaking pouches";
        reply["data"]["items"][0]["status"] = nullptr;
        QVERIFY(backend.queueAnswer(path, 200, reply, 0, QStringLiteral("GET")));
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/milkDistribution/grns/factory/detail"), id, false));
        QVERIFY(waitFor(QStringLiteral("grnPodSection")));
        QCOMPARE(textOf(QStringLiteral("podType_0")), QStringLiteral("Type: OTP"));
        QCOMPARE(textOf(QStringLiteral("podOtp_0")), QStringLiteral("OTP verified"));
        QCOMPARE(textOf(QStringLiteral("podType_1")), QStringLiteral("Type: PHOTO"));
        QVERIFY(!drawn(shown(QStringLiteral("podOtp_1"))));
        QCOMPARE(textOf(QStringLiteral("podType_2")), QStringLiteral("Type: —"));
        QVERIFY(itemWithText(driver.top(), QStringLiteral("Captured by driver for this delivery:"), true));
        QVERIFY(itemWithText(driver.top(), QStringLiteral("At: 05 Mar 2024 06:30"), true));
        QCOMPARE(textOf(QStringLiteral("grnItemReason_0")), QStringLiteral("Reason: Leaking pouches"));
        QCOMPARE(textOf(QStringLiteral("grnItemStatus_0")), QStringLiteral("Status: PENDING"));
        snap(QStringLiteral("grn-pod"));
        Navigator::instance().pop();
    }

    // The factory's admin, who has no partner of its own, lists the store's GRNs where the menu sends it
    // (asked without a partner), and saves the receipt settings: the store id and the settings, never the
    // record's own keys.
    void anAdminListsTheStoresGrnsAndSavesTheirSettings()
    {
        signOut();
        signIn("9876543213");
        const size_t asked = backend.requests(QStringLiteral("/api/distribution/grns")).size();
        QVERIFY(openDaily(QStringLiteral("GRNs"), QStringLiteral("grnsListScreen")));
        const QString any = text(records("milkGrns")[0]["id"]);
        QVERIFY(waitFor(QStringLiteral("grn_") + any, 15000));
        const Json asks = backend.requests(QStringLiteral("/api/distribution/grns"));
        QVERIFY(asks.size() > asked);
        QVERIFY2(!asks.back()["query"].contains("partnerId"), asks.back().dump().c_str());
        snap(QStringLiteral("admin-grns"));

        const bool otp = backend.state()["milkGrnConfig"].value("requireOtp", false);
        QVERIFY(openMilkScreen(QStringLiteral("Setup & configuration"), QStringLiteral("GRN Config"), QStringLiteral("grnConfigScreen")));
        QVERIFY(waitFor(QStringLiteral("grnRequireOtp")));
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("saveGrnConfig")), 10000);
        QVERIFY(clickName(QStringLiteral("grnRequireOtp")));
        QVERIFY(clickName(QStringLiteral("saveGrnConfig")));
        QTRY_COMPARE_WITH_TIMEOUT(backend.state()["milkGrnConfig"].value("requireOtp", otp), !otp, 10000);
        const Json puts = requestsOf("PUT", QStringLiteral("/api/distribution/grn-config"));
        QCOMPARE(puts.size(), size_t(1));
        const Json body = puts[0]["body"];
        QCOMPARE(text(body["storeId"]), QString::fromLatin1(demo::kStoreId));
        for (const char *own : {"id", "createdAt", "updatedAt", "partial"})
            QVERIFY2(!body.contains(own), body.dump().c_str());
        QCOMPARE(body["requireOtp"], Json(!otp));
        // Put back as it was.
        QVERIFY(clickName(QStringLiteral("grnRequireOtp")));
        QVERIFY(clickName(QStringLiteral("saveGrnConfig")));
        QTRY_COMPARE_WITH_TIMEOUT(backend.state()["milkGrnConfig"].value("requireOtp", !otp), otp, 10000);
        signOut();
        signIn(demo::kOwnerMobile);
    }

    // On a trip shared by partners 1 and 2, partner 1's distributor sees its own stop and lines only.
    void aPartnerSeesOnlyItsOwnStops()
    {
        const QString staff = tokenOf(demo::kStaffMobile), partner2 = tokenOf("9876543212");
        // Days ahead (a day no other case of this test plans on): no shift's submission cut-off applies, whatever the hour.
        const QString later = QDate::currentDate().addDays(8).toString(QStringLiteral("yyyy-MM-dd"));
        QVERIFY(!partner2.isEmpty());
        for (const auto &[token, partner, litres] : {std::tuple{staff, 1, 10}, std::tuple{partner2, 2, 8}}) {
            const Json created = api("POST", QStringLiteral("distribution/demands"),
                                     Json{{"partnerId", partner}, {"date", json::ss(later)}, {"shift", "MORNING"}, {"sourceType", "MANUAL"},
                                          {"notes", nullptr}, {"paymentMode", "CASH"},
                                          {"products", Json::array({Json{{"productId", 3}, {"variantId", 302}, {"requestedQuantity", litres},
                                                                         {"unit", "L"}, {"unitPrice", 60}}})}},
                                     token);
            QVERIFY2(created.value("status", false), created.dump().c_str());
            const QString demand = text(created["data"]["id"]);
            api("PUT", QStringLiteral("distribution/demands/%1/submit").arg(demand), Json::object(), token);
            QVERIFY(api("PUT", QStringLiteral("distribution/demands/%1/approve").arg(demand), Json{{"status", "APPROVED"}}, ownerToken).value("status", false));
        }
        const Json made = api("POST", QStringLiteral("distribution/dispatches"),
                              Json{{"routeId", "R90"}, {"date", json::ss(later)}, {"shift", "MORNING"}, {"vehicleId", 1}, {"driverId", 1},
                                   {"deliveryMode", "FACTORY_DELIVERY"},
                                   {"items", Json::array({Json{{"partnerId", 1}, {"productId", 3}, {"variantId", 302}, {"quantity", 10}, {"crateQuantity", 0}, {"unit", "L"}},
                                                          Json{{"partnerId", 2}, {"productId", 3}, {"variantId", 302}, {"quantity", 8}, {"crateQuantity", 0}, {"unit", "L"}}})}},
                              ownerToken);
        QVERIFY2(made.value("status", false), made.dump().c_str());
        const QString id = text(made["data"]["id"]);
        QVERIFY(api("PUT", QStringLiteral("distribution/dispatches/%1/start").arg(id), Json{{"startOdometer", 10}}, ownerToken).value("status", false));
        signOut();
        signIn(demo::kStaffMobile);
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/milkDistribution/dispatches/detail"), QVariantMap{{QStringLiteral("dispatchId"), id}}));
        QVERIFY(waitFor(QStringLiteral("deliveriesSection"), 15000));
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("stopPartner_1")) || shown(QStringLiteral("stopPartner_2")), 10000);
        QVERIFY(itemWithText(driver.top(), QStringLiteral("Sharma Dairy Distributors"), true));
        // Its line names the variant with the product.
        QVERIFY(itemWithText(driver.top(), QStringLiteral("Toned Milk • 1 l • 10 L"), true));
        QVERIFY(!itemWithText(driver.top(), QStringLiteral("Partner 02 Distributors"), true));
        snap(QStringLiteral("partner-own-stops"));
        // Its card in the dispatch list counts its own 10 L, not the trip's 18.
        Navigator::instance().pop();
        QVERIFY(openDaily(QStringLiteral("Dispatches"), QStringLiteral("dispatchesListScreen")));
        QVERIFY(clickName(QStringLiteral("dispatchClearDates")));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("dispatchTotal_") + id), QStringLiteral("Total: 10 L"), 15000);
        signOut();
        signIn(demo::kOwnerMobile);
    }

    // A trip worked through its detail: a stop's crate return above what the partner holds is refused with
    // nothing sent; after the deliveries the lines read their deliveries' statuses and the stop its delivered
    // litres; once completed with an end odometer the distance is the odometers', and Close Trip shows that
    // odometer instead of asking for it again.
    void aDeliveredTripReadsItsDeliveriesAndOdometers()
    {
        // Three days ahead: no shift's submission cut-off applies, whatever the hour the test runs at.
        const QString later = QDate::currentDate().addDays(3).toString(QStringLiteral("yyyy-MM-dd"));
        const QString staff = tokenOf(demo::kStaffMobile), partner2 = tokenOf("9876543212");
        QVERIFY(!partner2.isEmpty());
        for (const auto &[token, partner, litres] : {std::tuple{staff, 1, 10}, std::tuple{partner2, 2, 8}}) {
            const Json created = api("POST", QStringLiteral("distribution/demands"),
                                     Json{{"partnerId", partner}, {"date", json::ss(later)}, {"shift", "MORNING"}, {"sourceType", "MANUAL"},
                                          {"notes", nullptr}, {"paymentMode", "CASH"},
                                          {"products", Json::array({Json{{"productId", 3}, {"variantId", 302}, {"requestedQuantity", litres},
                                                                         {"unit", "L"}, {"unitPrice", 60}}})}},
                                     token);
            QVERIFY2(created.value("status", false), created.dump().c_str());
            const QString demand = text(created["data"]["id"]);
            api("PUT", QStringLiteral("distribution/demands/%1/submit").arg(demand), Json::object(), token);
            QVERIFY(api("PUT", QStringLiteral("distribution/demands/%1/approve").arg(demand), Json{{"status", "APPROVED"}}, ownerToken).value("status", false));
        }
        const Json made = api("POST", QStringLiteral("distribution/dispatches"),
                              Json{{"routeId", "R90"}, {"date", json::ss(later)}, {"shift", "MORNING"}, {"vehicleId", 1}, {"driverId", 1},
                                   {"deliveryMode", "FACTORY_DELIVERY"},
                                   {"items", Json::array({Json{{"partnerId", 1}, {"productId", 3}, {"variantId", 302}, {"quantity", 10}, {"crateQuantity", 1}, {"unit", "L"}},
                                                          Json{{"partnerId", 2}, {"productId", 3}, {"variantId", 302}, {"quantity", 8}, {"crateQuantity", 0}, {"unit", "L"}}})}},
                              ownerToken);
        QVERIFY2(made.value("status", false), made.dump().c_str());
        const QString id = text(made["data"]["id"]);
        QVERIFY(api("PUT", QStringLiteral("distribution/dispatches/%1/start").arg(id), Json{{"startOdometer", 1000}}, ownerToken).value("status", false));
        const Json held = api("GET", QStringLiteral("distribution/crates/pending?partnerIds=1"), nullptr, ownerToken);
        QVERIFY2(held["data"].contains("1"), held.dump().c_str());
        const int holds = held["data"]["1"].get<int>();
        QVERIFY(holds >= 1);
        QString first, second;
        for (const Json &d : records("milkDeliveries"))
            if (d["dispatchId"] == Json(id.toStdString()))
                (d["partnerId"] == Json(1) ? first : second) = text(d["id"]);
        QVERIFY(!first.isEmpty() && !second.isEmpty());

        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/milkDistribution/dispatches/detail"), QVariantMap{{QStringLiteral("dispatchId"), id}}));
        QVERIFY(waitFor(QStringLiteral("deliveriesSection"), 15000));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("stopPartner_1")), QStringLiteral("Sharma Dairy Distributors"), 10000);
        // More crates back than the partner holds: refused in the dialog, nothing sent. The held crates are
        // read slowly: a confirm meanwhile waits for them and is judged once they are read.
        const QString deliverPath = QStringLiteral("/api/distribution/dispatches/%1/stops/deliver").arg(id);
        QVERIFY(backend.queue(Json{{"path", "/api/distribution/crates/pending"}, {"method", "GET"}, {"delayMs", 3000}, {"pass", true}}));
        QVERIFY(clickName(QStringLiteral("stopDeliver_1")));
        QVERIFY(waitFor(QStringLiteral("stopCrates")));
        QVERIFY(typeInto(QStringLiteral("stopCrates"), QString::number(holds + 4), true));
        QVERIFY(typeInto(QStringLiteral("deliverQty_") + first, QStringLiteral("7"), true));
        QVERIFY(clickName(QStringLiteral("confirmDeliverStop")));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("stopCratesRefusal")),
                                  QStringLiteral("This partner holds %1 crates: %2 cannot be returned.").arg(holds).arg(holds + 4), 10000);
        QVERIFY(requestsOf("POST", deliverPath).empty());
        // What it holds goes back; 7 of the 10 litres are delivered.
        QVERIFY(typeInto(QStringLiteral("stopCrates"), QString::number(holds), true));
        QVERIFY(clickName(QStringLiteral("confirmDeliverStop")));
        QTRY_COMPARE_WITH_TIMEOUT(requestsOf("POST", deliverPath).size(), size_t(1), 10000);
        QCOMPARE(requestsOf("POST", deliverPath)[0]["body"]["cratesReturned"], Json(holds));
        QTRY_COMPARE_WITH_TIMEOUT(api("GET", QStringLiteral("distribution/crates/pending?partnerIds=1"), nullptr, ownerToken)["data"].value("1", Json(-1)), Json(0), 10000);
        // The stop line reads the delivered litres; the items card follows the deliveries.
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("delivery_") + first), QStringLiteral("Toned Milk • 1 l • 7 L • PARTIAL"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("dispatchItemStatus_0")), QStringLiteral("PARTIAL"), 10000);
        QCOMPARE(textOf(QStringLiteral("dispatchItemStatus_1")), QStringLiteral("PENDING"));
        toastGone();
        QVERIFY(clickName(QStringLiteral("stopDeliver_2")));
        QVERIFY(waitFor(QStringLiteral("stopCrates")));
        QVERIFY(clickName(QStringLiteral("confirmDeliverStop")));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("dispatchItemStatus_1")), QStringLiteral("DELIVERED"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("delivery_") + second), QStringLiteral("Toned Milk • 1 l • 8 L • DELIVERED"), 10000);

        // Completed at 1052 km: 52 km driven, not the route's distance; Close Trip shows the end odometer.
        toastGone();
        QVERIFY(clickName(QStringLiteral("completeDispatch")));
        QVERIFY(typeInto(QStringLiteral("endOdometer"), QStringLiteral("1052")));
        QVERIFY(clickName(QStringLiteral("confirmComplete")));
        QTRY_VERIFY_WITH_TIMEOUT(itemWithText(driver.top(), QStringLiteral("52.00 km"), true), 10000);
        QVERIFY(!itemWithText(driver.top(), QStringLiteral("18.50 km"), true));
        QCOMPARE(textOf(QStringLiteral("dispatchItemStatus_0")), QStringLiteral("PARTIAL"));
        toastGone();
        QVERIFY(clickName(QStringLiteral("closeTrip")));
        QVERIFY(waitFor(QStringLiteral("tripCloseScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("closeEndOdometerKnown")), QStringLiteral("1052"), 10000);
        QVERIFY(!drawn(driver.find(QStringLiteral("closeEndOdometer"))));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("closeDistance")), QStringLiteral("52.00 km"), 10000);
        QVERIFY(typeInto(QStringLiteral("discrepancyReason"), QStringLiteral("Cash comes with the next trip")));
        const QString closePath = QStringLiteral("/api/distribution/trips/%1/close").arg(id);
        QVERIFY(clickName(QStringLiteral("confirmCloseTrip")));
        QTRY_COMPARE_WITH_TIMEOUT(requestsOf("PUT", closePath).size(), size_t(1), 10000);
        QCOMPARE(requestsOf("PUT", closePath)[0]["body"]["endOdometer"], Json(1052));
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    // A stop paid by two methods reads each method's sum, not the whole under the first method.
    // The stop's label names money received, each method beside its sum: a UPI payment never reads as cash.
    void aStopsCashSumsEachMethod_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Hindi") << "hi_IN" << 14 << "प्राप्त भुगतान: ₹600.00 (UPI) + ₹275.00 (नकद)";
        QTest::newRow("Bengali") << "bn_IN" << 15 << "প্রাপ্ত অর্থ: ₹600.00 (UPI) + ₹275.00 (নগদ)";
        QTest::newRow("English") << "en_US" << 4 << "Cash: ₹600.00 (UPI) + ₹275.00 (CASH)"; // last: the tests after it read English
    }
    void aStopsCashSumsEachMethod()
    {
        QFETCH(QString, locale);
        QFETCH(int, daysAhead);
        QFETCH(QString, shown);
        if (LocalString::instance().locale() != locale)
            LocalString::instance().updateLocale(locale);
        QTRY_COMPARE_WITH_TIMEOUT(LocalString::instance().locale(), locale, 10000);
        const QString later = QDate::currentDate().addDays(daysAhead).toString(QStringLiteral("yyyy-MM-dd"));
        const auto line = [](int variant, int litres) {
            return Json{{"productId", 3}, {"variantId", variant}, {"requestedQuantity", litres}, {"unit", "L"}, {"unitPrice", 60}};
        };
        const Json created = api("POST", QStringLiteral("distribution/demands"),
                                 Json{{"partnerId", 1}, {"date", json::ss(later)}, {"shift", "MORNING"}, {"sourceType", "MANUAL"}, {"notes", nullptr},
                                      {"paymentMode", "CASH"}, {"products", Json::array({line(302, 10), line(301, 6)})}},
                                 tokenOf(demo::kStaffMobile));
        QVERIFY2(created.value("status", false), created.dump().c_str());
        const QString demand = text(created["data"]["id"]);
        api("PUT", QStringLiteral("distribution/demands/%1/submit").arg(demand), Json::object(), tokenOf(demo::kStaffMobile));
        QVERIFY(api("PUT", QStringLiteral("distribution/demands/%1/approve").arg(demand), Json{{"status", "APPROVED"}}, ownerToken).value("status", false));
        const auto item = [](int variant, int litres) {
            return Json{{"partnerId", 1}, {"productId", 3}, {"variantId", variant}, {"quantity", litres}, {"crateQuantity", 0}, {"unit", "L"}};
        };
        const Json made = api("POST", QStringLiteral("distribution/dispatches"),
                              Json{{"routeId", "R90"}, {"date", json::ss(later)}, {"shift", "MORNING"}, {"vehicleId", 1}, {"driverId", 1},
                                   {"deliveryMode", "FACTORY_DELIVERY"}, {"items", Json::array({item(302, 10), item(301, 6)})}},
                              ownerToken);
        QVERIFY2(made.value("status", false), made.dump().c_str());
        const QString id = text(made["data"]["id"]);
        QVERIFY(api("PUT", QStringLiteral("distribution/dispatches/%1/start").arg(id), Json{{"startOdometer", 2000}}, ownerToken).value("status", false));
        Json items = Json::array();
        QStringList deliveries;
        for (const Json &d : records("milkDeliveries"))
            if (d["dispatchId"] == Json(id.toStdString())) {
                deliveries << text(d["id"]);
                items.push_back(Json{{"deliveryId", d["id"]}, {"quantityDelivered", d["quantityDispatched"]}});
            }
        QCOMPARE(deliveries.size(), 2);
        const Json delivered = api("POST", QStringLiteral("distribution/dispatches/%1/stops/deliver").arg(id), Json{{"partnerId", 1}, {"items", items}}, ownerToken);
        QVERIFY2(delivered.value("status", false), delivered.dump().c_str());
        for (const auto &[n, amount, method] : {std::tuple{0, 600, "UPI"}, std::tuple{1, 275, "CASH"}}) {
            const Json paid = api("POST", QStringLiteral("distribution/deliveries/%1/cash").arg(deliveries[n]),
                                  Json{{"amountCollected", amount}, {"paymentMethod", method}}, ownerToken);
            QVERIFY2(paid.value("status", false), paid.dump().c_str());
        }
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/milkDistribution/dispatches/detail"), QVariantMap{{QStringLiteral("dispatchId"), id}}));
        QVERIFY(waitFor(QStringLiteral("deliveriesSection"), 15000));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("stopCash_1")), shown, 10000);
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    // The dispatch list reads again by its bar's refresh, by F5 and by a pull past its top, each time showing
    // what changed on the server meanwhile; Milk Notifications reads its stored list again by its refresh.
    void theDispatchListAndNotificationsRefresh()
    {
        QVERIFY(openDaily(QStringLiteral("Dispatches"), QStringLiteral("dispatchesListScreen")));
        QVERIFY(clickName(QStringLiteral("dispatchClearDates")));
        QString id;
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            for (const Json &d : records("milkDispatches"))
                if (QQuickItem *total = driver.find(QStringLiteral("dispatchTotal_") + text(d["id"])); total && drawn(total)) {
                    id = text(d["id"]);
                    return true;
                }
            return false;
        }(), 15000);
        Json before;
        for (const Json &d : records("milkDispatches"))
            if (text(d["id"]) == id)
                before = d["totalQuantity"];
        const auto changeTotal = [&](int litres) {
            QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                     Json{{"collection", "milkDispatches"}, {"id", json::ss(id)}, {"fields", {{"totalQuantity", litres}}}}).status, 200);
        };
        const QString total = QStringLiteral("dispatchTotal_") + id;
        changeTotal(901);
        QVERIFY(clickName(QStringLiteral("milkRefresh")));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(total), QStringLiteral("Total: 901 L"), 10000);
        changeTotal(902);
        QTRY_VERIFY_WITH_TIMEOUT(driver.find(QStringLiteral("milkRefresh")) && driver.find(QStringLiteral("milkRefresh"))->isEnabled(), 10000);
        driver.key(Qt::Key_F5);
        QTRY_COMPARE_WITH_TIMEOUT(textOf(total), QStringLiteral("Total: 902 L"), 10000);
        // A pull: pressed on the first card and dragged down well past the list's top.
        changeTotal(903);
        QTRY_VERIFY_WITH_TIMEOUT(driver.find(QStringLiteral("milkRefresh"))->isEnabled(), 10000);
        QQuickItem *grid = waitFor(QStringLiteral("dispatchList"));
        QVERIFY(grid);
        const QPoint from = grid->mapToScene(QPointF(grid->width() / 2, 20)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 20; ++step) {
            QTest::mouseMove(window, from + QPoint(0, step * 15));
            QTest::qWait(16);
        }
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 300));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(total), QStringLiteral("Total: 903 L"), 10000);
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                 Json{{"collection", "milkDispatches"}, {"id", json::ss(id)}, {"fields", {{"totalQuantity", before}}}}).status, 200);

        // A notification stored meanwhile shows once the screen reads its list again.
        QVERIFY(openDaily(QStringLiteral("Notifications"), QStringLiteral("milkNotificationsScreen")));
        const QString key = MilkNotificationController::storageKey();
        const std::optional<QString> kept = Preferences::shared().getString(key);
        Json list = kept ? json::parse(*kept) : Json::array();
        if (!list.is_array())
            list = Json::array();
        list.push_back(Json{{"id", "refresh-note"}, {"eventType", "demand_created"}, {"title", "Demand created"}, {"message", "A new demand"},
                            {"timestamp", QDateTime::currentMSecsSinceEpoch()}, {"metadata", {{"demandId", "D0001"}}}});
        QVERIFY(Preferences::shared().setString(key, QString::fromStdString(list.dump())));
        QVERIFY(!driver.find(QStringLiteral("milkNotification_refresh-note")));
        QVERIFY(clickName(QStringLiteral("milkRefresh")));
        QVERIFY(waitFor(QStringLiteral("milkNotification_refresh-note"), 10000));
        if (kept)
            Preferences::shared().setString(key, *kept);
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    // GRN Config's POS switch puts back none of the metadata the page read when it opened: shift cut-offs
    // saved meanwhile (another screen, another user) stay. A settings save toasts the server's message, and
    // "GRN config updated successfully" when the answer has none.
    void thePosSwitchKeepsCutoffsSavedMeanwhile()
    {
        const auto config = [&] { return api("GET", QStringLiteral("distribution/config?storeId=%1").arg(QString::fromLatin1(demo::kStoreId)), nullptr, ownerToken)["data"]; };
        const Json original = config().value("metadata", Json::object());
        Json off = original.is_object() ? original : Json::object();
        off["posInventorySyncEnabled"] = false;
        QVERIFY(api("PUT", QStringLiteral("distribution/config"), Json{{"storeId", demo::kStoreId}, {"metadata", off}}, ownerToken).value("status", false));
        QVERIFY(openMilkScreen(QStringLiteral("Setup & configuration"), QStringLiteral("GRN Config"), QStringLiteral("grnConfigScreen")));
        QQuickItem *pos = waitFor(QStringLiteral("grnPosSync"));
        QVERIFY(pos);
        QTRY_VERIFY_WITH_TIMEOUT(pos->isEnabled() && drawn(shown(QStringLiteral("saveGrnConfig"))), 10000);
        QVERIFY(!pos->property("checked").toBool());
        // Cut-offs saved after the page opened (times of no consequence: the other tests' demands lie days ahead).
        Json withCutoffs = off;
        withCutoffs["shiftCutoffs"] = Json{{"MORNING", {{"cutoffTime", "05:45"}, {"appliesFor", "SAME_DAY"}}},
                                           {"EVENING", {{"cutoffTime", "16:15"}, {"appliesFor", "NEXT_DAY"}}}};
        QVERIFY(api("PUT", QStringLiteral("distribution/config"), Json{{"storeId", demo::kStoreId}, {"metadata", withCutoffs}}, ownerToken).value("status", false));
        QVERIFY(clickName(QStringLiteral("grnPosSync")));
        QTRY_COMPARE_WITH_TIMEOUT(config()["metadata"].value("posInventorySyncEnabled", Json(false)), Json(true), 10000);
        const Json after = config()["metadata"];
        QVERIFY2(after.contains("shiftCutoffs"), after.dump().c_str());
        QCOMPARE(after["shiftCutoffs"]["MORNING"]["cutoffTime"], Json("05:45"));
        QCOMPARE(after["shiftCutoffs"]["EVENING"]["cutoffTime"], Json("16:15"));
        toastGone();

        // The server's message, then the form's own when the answer carries none.
        QVERIFY(clickName(QStringLiteral("saveGrnConfig")));
        QVERIFY(toastShown(QStringLiteral("GRN configuration updated successfully")));
        toastGone();
        const Json held = api("GET", QStringLiteral("distribution/grn-config"), nullptr, ownerToken)["data"];
        QVERIFY(backend.queueAnswer(QStringLiteral("/api/distribution/grn-config"), 200, Json{{"status", true}, {"data", held}}, 0, QStringLiteral("PUT")));
        QVERIFY(clickName(QStringLiteral("saveGrnConfig")));
        QVERIFY(toastShown(QStringLiteral("GRN config updated successfully")));
        toastGone();
        QVERIFY(api("PUT", QStringLiteral("distribution/config"), Json{{"storeId", demo::kStoreId}, {"metadata", original.is_object() ? original : Json::object()}},
                    ownerToken).value("status", false));
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    // At the counter the factory acknowledges one partner's pickup: the dialog says so, a gate payment
    // without a valid amount is refused in an "Error" snackbar with nothing sent, then the amount goes.
    void theCounterAcknowledgesOnePartnersPickup()
    {
        const QString day = QDate::currentDate().addDays(2).toString(QStringLiteral("yyyy-MM-dd"));
        const QString staff = tokenOf(demo::kStaffMobile);
        const Json created = api("POST", QStringLiteral("distribution/demands"),
                                 Json{{"partnerId", 1}, {"date", json::ss(day)}, {"shift", "MORNING"}, {"sourceType", "MANUAL"},
                                      {"notes", nullptr}, {"paymentMode", "CASH"},
                                      {"products", Json::array({Json{{"productId", 3}, {"variantId", 302}, {"requestedQuantity", 10},
                                                                     {"unit", "L"}, {"unitPrice", 60}}})}},
                                 staff);
        QVERIFY2(created.value("status", false), created.dump().c_str());
        const QString demand = text(created["data"]["id"]);
        api("PUT", QStringLiteral("distribution/demands/%1/submit").arg(demand), Json::object(), staff);
        QVERIFY(api("PUT", QStringLiteral("distribution/demands/%1/approve").arg(demand), Json{{"status", "APPROVED"}}, ownerToken).value("status", false));
        const Json made = api("POST", QStringLiteral("distribution/dispatches"),
                              Json{{"routeId", "R90"}, {"date", json::ss(day)}, {"shift", "MORNING"}, {"vehicleId", nullptr}, {"driverId", nullptr},
                                   {"deliveryMode", "PARTNER_PICKUP"},
                                   {"items", Json::array({Json{{"partnerId", 1}, {"productId", 3}, {"variantId", 302}, {"quantity", 10},
                                                               {"crateQuantity", 0}, {"unit", "L"}}})}},
                              ownerToken);
        QVERIFY2(made.value("status", false), made.dump().c_str());
        const QString id = text(made["data"]["id"]);
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/milkDistribution/dispatches/detail"), QVariantMap{{QStringLiteral("dispatchId"), id}}));
        // Its line names the demand it carries; a pickup dispatch may be cancelled and opens the gate queue.
        QCOMPARE(textOf(QStringLiteral("dispatchItemDemand_0")), QStringLiteral("🛒 Demand ID: ") + demand);
        // The information groups keep their titles without a vehicle or driver; the store is named.
        QCOMPARE(textOf(QStringLiteral("dispatchGroup_0")), QStringLiteral("Vehicle Information"));
        QCOMPARE(textOf(QStringLiteral("dispatchGroup_1")), QStringLiteral("Driver Information"));
        QCOMPARE(textOf(QStringLiteral("dispatchGroup_3")), QStringLiteral("System Information"));
        QCOMPARE(textOf(QStringLiteral("dispatchGroup_3_0")), QString::fromLatin1(demo::kStoreId));
        QVERIFY(waitFor(QStringLiteral("cancelDispatch")));
        QTRY_VERIFY(drawn(shown(QStringLiteral("cancelDispatch")))); // shown once the dispatch is read
        QVERIFY(clickName(QStringLiteral("openPickupQueue")));
        QVERIFY(waitFor(QStringLiteral("pickupQueueScreen")));
        Navigator::instance().pop();
        QVERIFY(clickName(QStringLiteral("acknowledgeAtCounter")));
        QVERIFY(waitFor(QStringLiteral("counterPaidAtGate")));
        QVERIFY(toastShown(QStringLiteral("Acknowledge Pickup (Counter)")));
        QVERIFY(textOf(QStringLiteral("counterExpected")).startsWith(QStringLiteral("Expected amount for partner: ₹")));
        QVERIFY(itemWithText(driver.top(), QStringLiteral("Crates (optional)"), true));
        QVERIFY(clickName(QStringLiteral("counterPaidAtGate")));
        QVERIFY(typeInto(QStringLiteral("counterAmount"), QStringLiteral("0")));
        const QString path = QStringLiteral("/api/distribution/pickups/acknowledge");
        const size_t sent = requestsOf("POST", path).size();
        QVERIFY(clickName(QStringLiteral("confirmCounterPickup")));
        QCOMPARE(textOf(QStringLiteral("counterSnack")), QStringLiteral("Enter valid amount"));
        QVERIFY(itemWithText(driver.top(), QStringLiteral("Error"), true));
        QCOMPARE(requestsOf("POST", path).size(), sent);
        snap(QStringLiteral("counter-refused"));
        QVERIFY(typeInto(QStringLiteral("counterAmount"), QStringLiteral("250"), true));
        // Counted before the press: the acknowledgement and the read after it may both be done as the press returns.
        const size_t queueAsked = backend.requests(QStringLiteral("/api/distribution/pickups/queue")).size();
        QVERIFY(clickName(QStringLiteral("confirmCounterPickup")));
        QTRY_COMPARE_WITH_TIMEOUT(requestsOf("POST", path).size(), sent + 1, 10000);
        // Acknowledged: the gate queue is read again.
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("/api/distribution/pickups/queue")).size() > queueAsked, 10000);
        const Json body = requestsOf("POST", path)[sent]["body"];
        QCOMPARE(body["partnerId"], Json(1));
        QCOMPARE(body["gatePaymentAmount"], Json(250.0));
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    // A pickup dispatch's lines: the status badge and the batch block; lines that name no partner leave the
    // counter nothing to acknowledge, said in an "Error" snackbar.
    void aPickupWithoutPartnersIsNotAcknowledged()
    {
        QString id;
        for (const Json &d : records("milkDispatches"))
            if (text(d["deliveryMode"]) == QLatin1String("PARTNER_PICKUP"))
                id = text(d["id"]);
        QVERIFY(!id.isEmpty());
        const QString path = QStringLiteral("/api/distribution/dispatches/") + id;
        Json reply = api("GET", QStringLiteral("distribution/dispatches/") + id, nullptr, ownerToken);
        QVERIFY2(reply.value("status", false) && !reply["data"]["items"].empty(), reply.dump().c_str());
        Json &item = reply["data"]["items"][0];
        item["status"] = "PENDING";
        item["batch"] = Json{{"id", 2}, {"batchNumber", "TM-0002"}, {"expiryDate", "2026-03-09"}, {"availableQuantity", 40}};
        for (Json &i : reply["data"]["items"]) {
            i.erase("partnerId");
            i.erase("partner");
        }
        QVERIFY(backend.queueAnswer(path, 200, reply, 0, QStringLiteral("GET")));
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/milkDistribution/dispatches/detail"), QVariantMap{{QStringLiteral("dispatchId"), id}}));
        QVERIFY(waitFor(QStringLiteral("dispatchItemStatus_0")));
        QCOMPARE(textOf(QStringLiteral("dispatchItemStatus_0")), QStringLiteral("PENDING"));
        QCOMPARE(shown(QStringLiteral("dispatchItemStatus_0"))->property("tone").value<QColor>(), QColor(QStringLiteral("#FF9800")));
        QCOMPARE(textOf(QStringLiteral("dispatchItemBatch_0")),
                 QStringLiteral("Batch Information — Batch ID: 2 • Batch Number: TM-0002 • Expiry Date: 2026-03-09 • Available Quantity: 40.00 L"));
        const size_t sent = requestsOf("POST", QStringLiteral("/api/distribution/pickups/acknowledge")).size();
        QVERIFY(clickName(QStringLiteral("acknowledgeAtCounter")));
        QVERIFY(waitFor(QStringLiteral("dispatchErrorSnack"), 5000));
        QCOMPARE(textOf(QStringLiteral("dispatchErrorSnackText")), QStringLiteral("No partner found in dispatch items"));
        QVERIFY(!drawn(shown(QStringLiteral("counterPaidAtGate"))));
        QCOMPARE(requestsOf("POST", QStringLiteral("/api/distribution/pickups/acknowledge")).size(), sent);
        snap(QStringLiteral("counter-no-partner"));
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    // The dispatch list's summary: the server's counts and its shifts; a range end picked from the calendar
    // reaches the server.
    void theDispatchSummaryCountsAndItsRange()
    {
        // The screen's load answers late, after a second load of the list: the summary is still read once
        // the list has answered.
        const QString listPath = QStringLiteral("/api/distribution/dispatches"), summaryPath = listPath + QStringLiteral("/summary");
        const auto asked = [&](const QString &path) {
            std::vector<QDateTime> at;
            for (const Json &r : backend.requests(path))
                if (text(r["path"]) == path)
                    at.push_back(QDateTime::fromString(text(r["receivedAt"]), Qt::ISODateWithMs));
            return at;
        };
        const size_t lists = asked(listPath).size();
        QVERIFY(backend.queue(Json{{"path", json::ss(listPath)}, {"method", "GET"}, {"delayMs", 1500}, {"pass", true}}));
        QVERIFY(openDaily(QStringLiteral("Dispatches"), QStringLiteral("dispatchesListScreen")));
        QVERIFY(clickName(QStringLiteral("dispatchClearDates")));
        QTRY_VERIFY_WITH_TIMEOUT(asked(listPath).size() >= lists + 2, 10000);
        const QDateTime slow = asked(listPath)[lists];
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const auto s = asked(summaryPath);
            return !s.empty() && slow.msecsTo(s.back()) >= 1400;
        }(), 10000);
        const Json summary = api("GET", QStringLiteral("distribution/dispatches/summary"), nullptr, ownerToken)["data"];
        QVERIFY2(summary.is_object(), summary.dump().c_str());
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("summaryPlanned"), 200), QStringLiteral("Planned: %1").arg(summary.value("plannedCount", 0)), 10000);
        QCOMPARE(textOf(QStringLiteral("summaryCompleted")), QStringLiteral("Completed: %1").arg(summary.value("completedCount", 0)));
        QVERIFY(!summary["byShift"].empty());
        const Json shift = summary["byShift"][0];
        QCOMPARE(textOf(QStringLiteral("summaryShift_0")),
                 QStringLiteral("%1: %2 | %3 L").arg(text(shift["shift"])).arg(shift.value("count", 0)).arg(QString::number(shift.value("liters", 0.0), 'f', 0)));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QVERIFY(clickName(QStringLiteral("dispatchPickFrom")));
        QVERIFY(clickName(QStringLiteral("calendarDay_") + today));
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const Json asks = backend.requests(QStringLiteral("/api/distribution/dispatches"));
            return !asks.empty() && asks.back()["query"].value("dateFrom", Json("")) == Json(today.toStdString());
        }(), 10000);
        snap(QStringLiteral("dispatch-summary"));
        QVERIFY(clickName(QStringLiteral("dispatchClearDates")));
    }

    // A product filter an item dialog left on the batch controller is shown on the batch list and cleared
    // there: the list never narrows out of sight.
    void theBatchListShowsAndClearsItsProductFilter()
    {
        QVERIFY(openDaily(QStringLiteral("Batches"), QStringLiteral("batchesListScreen")));
        auto *batches = Registry::instance().tryFind<milk::MilkBatchController>();
        QVERIFY(batches);
        batches->setSelectedProductId(3);
        batches->applyFilters();
        QVERIFY(waitFor(QStringLiteral("batchProductFilter")));
        QTRY_VERIFY_WITH_TIMEOUT(drawn(shown(QStringLiteral("batchProductFilter"))), 10000);
        QVERIFY(textOf(QStringLiteral("batchProductFilter")).startsWith(QStringLiteral("Product: ")));
        const QString path = QStringLiteral("/api/distribution/batches");
        // The screen's own first load may reach the stand-in after the filtered one (its answer is dropped).
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const Json asks = backend.requests(path);
            return std::any_of(asks.begin(), asks.end(), [&](const Json &r) { return text(r["query"].value("productId", Json(""))) == QStringLiteral("3"); });
        }(), 10000);
        snap(QStringLiteral("batch-product-filter"));
        QVERIFY(clickName(QStringLiteral("clearBatchProductFilter")));
        QTRY_VERIFY_WITH_TIMEOUT(!drawn(shown(QStringLiteral("batchProductFilter"))), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(path).back()["query"].contains("productId"), 10000);
        QCOMPARE(batches->selectedProductId(), qint64(0));
    }

    // A partner-side user without a partner of its own (the driver) is refused the transfer list: nothing
    // is asked, never the whole store's transfers.
    void aUserWithoutAPartnerGetsNoTransferList()
    {
        signOut();
        signIn("9876543218");
        const size_t asked = backend.requests(QStringLiteral("/api/distribution/transfers")).size();
        // The driver acts for no partner: the transfers' route turns him away rather than open a list that can
        // only refuse.
        Navigator::instance().toNamed(QStringLiteral("/milkDistribution/transfers/list"));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QString(Navigator::kPermissionDenied), 10000);
        QVERIFY(!driver.find(QStringLiteral("transfersListScreen")));
        QCOMPARE(backend.requests(QStringLiteral("/api/distribution/transfers")).size(), asked);
        snap(QStringLiteral("transfers-no-partner"));
        signOut();
        signIn(demo::kOwnerMobile);
    }

    // A create whose reply cannot be read (a drop, a 503, an HTML or a "status": false 200, each after the
    // server saved it) is in doubt: kept in the store file, looked up, and when the look-up itself is lost
    // the user's retry looks it up again instead of sending it: one dispatch of the demands, one POST.
    void anUnreadableCreateReplyIsLookedUpBeforeAnyResend_data()
    {
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<bool>("lookUpLost");
        const QByteArray post = R"("path":"/api/distribution/dispatches","method":"POST","commit":true)";
        const QByteArray refused = R"("body":{"status":false,"message":"Dispatch could not be confirmed"})";
        QTest::newRow("drop, look-up lost") << "{" + post + R"(,"drop":true})" << true;
        QTest::newRow("503") << "{" + post + R"(,"status":503,"body":{"status":false,"message":"Service Unavailable"}})" << false;
        QTest::newRow("503, look-up lost") << "{" + post + R"(,"status":503,"body":{"status":false,"message":"Service Unavailable"}})" << true;
        QTest::newRow("HTML 200") << "{" + post + R"(,"status":200,"headers":{"content-type":"text/html"},"bodyText":"<html><body>Gateway</body></html>"})" << false;
        QTest::newRow("status false 200, look-up lost") << "{" + post + R"(,"status":200,)" + refused + "}" << true;
    }
    void anUnreadableCreateReplyIsLookedUpBeforeAnyResend()
    {
        QFETCH(QByteArray, fault);
        QFETCH(bool, lookUpLost);
        // The fixture's demands are open again.
        for (const char *id : {"D9001", "D9002"})
            QVERIFY(backend.control("POST", QStringLiteral("/__control/record"),
                                    Json{{"collection", "milkDemands"}, {"id", id}, {"fields", Json{{"status", "APPROVED"}, {"dispatchId", nullptr}}}})
                        .body.value("ok", false));
        // The van is back from the day's earlier trips.
        QVERIFY(backend.control("POST", QStringLiteral("/__control/record"),
                                Json{{"collection", "milkVehicles"}, {"id", 1}, {"fields", Json{{"status", "AVAILABLE"}}}})
                    .body.value("ok", false));
        const size_t before = records("milkDispatches").size();
        const size_t posts = requestsOf("POST", QStringLiteral("/api/distribution/dispatches")).size();
        const auto doubts = [] { return InDoubtDao(DatabaseService::database()).ofKind(QStringLiteral("milk_dispatch")).size(); };
        QCOMPARE(doubts(), size_t(0));
        planNorthLoop();
        QVERIFY(backend.queue(Json::parse(fault.toStdString())));
        if (lookUpLost)
            // Dropped twice: a read is tried again once on its own.
            QVERIFY(backend.queue(Json{{"path", "/api/distribution/dispatches"}, {"method", "GET"}, {"drop", true}, {"times", 2},
                                       {"query", Json{{"date", json::ss(tomorrow)}, {"shift", "MORNING"}}}}));
        // Every toast from before the tap: one shown and gone while the stand-in is read is still seen.
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        const auto toasted = [&](const QString &message) {
            for (const QList<QVariant> &t : toasts)
                if (t.value(0).toString() == message)
                    return true;
            return false;
        };
        QVERIFY(clickName(QStringLiteral("dispatchNext")));
        QTRY_COMPARE_WITH_TIMEOUT(records("milkDispatches").size(), before + 1, 10000);
        const Json made = records("milkDispatches")[before];
        QCOMPARE(text(made["routeId"]), QStringLiteral("R90"));
        if (lookUpLost) {
            // Undecided: the form stays, says so, and the doubt is in the store file (it outlives a restart).
            QTRY_VERIFY_WITH_TIMEOUT(toasted(LocalString::instance().text(QStringLiteral("mt_dispatch_in_doubt"))), 10000);
            QVERIFY(shown(QStringLiteral("dispatchCreateScreen")));
            QCOMPARE(doubts(), size_t(1));
            QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("dispatchNext")) && shown(QStringLiteral("dispatchNext"))->isEnabled(), 10000);
            toastGone();
            QVERIFY(clickName(QStringLiteral("dispatchNext")));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("dispatchCreateScreen")), 15000);
        QVERIFY(waitFor(QStringLiteral("dispatch_") + text(made["id"]), 20000));
        QCOMPARE(records("milkDispatches").size(), before + 1);
        QCOMPARE(requestsOf("POST", QStringLiteral("/api/distribution/dispatches")).size(), posts + 1);
        QCOMPARE(doubts(), size_t(0));
    }

    // The day's screens in Hindi: the cash collection, the settlement, the shared trip, the factory's GRN
    // list with its force question; no English but the codes the server sends.
    void theDaysScreensInHindi()
    {
        // Until the window has rebuilt its pages in the new language and they rest.
        QVERIFY(driver.chooseLanguage(QStringLiteral("hi_IN")));
        // The language screen stays after the choice (its language names are its own): leave it for the
        // Dashboard, so only the screens opened below are read.
        QVERIFY(click(driver.menuRow(QStringLiteral("menuRow_Dashboard"))));
        QVERIFY(waitFor(QStringLiteral("dashboardScreen")));
        const QSet<QString> codes = recordWords();
        const auto english = [&] { return englishWordsShown(root(), QStringLiteral("hi_IN"), codes); };
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/milkDistribution/trips/cash/collection"),
                                              QVariantMap{{QStringLiteral("deliveryId"), QStringLiteral("DL-X")}, {QStringLiteral("expectedAmount"), 250}}));
        QVERIFY(waitFor(QStringLiteral("cashCollectionScreen")));
        QVERIFY(toastShown(QStringLiteral("नकद वसूली दर्ज करें")));
        toastGone();
        QVERIFY2(english().isEmpty(), qPrintable(english().join(QStringLiteral("; "))));
        snap(QStringLiteral("hindi-cash"));
        Navigator::instance().pop();
        QString settled;
        for (const Json &d : records("milkDispatches"))
            if (text(d["deliveryMode"]) == QLatin1String("LAST_MILE"))
                settled = text(d["id"]);
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/milkDistribution/trips/settlement"), QVariantMap{{QStringLiteral("dispatchId"), settled}}));
        QVERIFY(waitFor(QStringLiteral("settleCollected")));
        QVERIFY(toastShown(QStringLiteral("ड्राइवर हिसाब")));
        toastGone();
        QVERIFY2(english().isEmpty(), qPrintable(english().join(QStringLiteral("; "))));
        snap(QStringLiteral("hindi-settlement"));
        Navigator::instance().pop();
        // The trip close of the settled trip, and its dispatch with the lines and their deliveries.
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/milkDistribution/trips/close"), QVariantMap{{QStringLiteral("dispatchId"), settled}}));
        QVERIFY(waitFor(QStringLiteral("closeEndOdometerKnown")));
        QVERIFY(toastShown(QStringLiteral("नकद मिलान")));
        QVERIFY2(english().isEmpty(), qPrintable(english().join(QStringLiteral("; "))));
        snap(QStringLiteral("hindi-close"));
        Navigator::instance().pop();
        // The dispatch list and a dispatch's detail name their statuses, shifts, modes, units and vehicle types in
        // Hindi and show their times as local times: none of those codes, and no ISO stamp.
        QSet<QString> dispatchCodes = codes;
        for (const char *w : {"all", "morning", "evening", "pending", "arrived", "delivered", "factory", "delivery", "progress",
                              "in", "last", "mile", "van", "completed", "discrepancy", "liter", "planned", "partial", "failed"})
            dispatchCodes.remove(QString::fromLatin1(w));
        const auto dispatchFaults = [&] {
            QStringList found = englishWordsShown(root(), QStringLiteral("hi_IN"), dispatchCodes);
            QStringList texts;
            visibleTexts(root(), texts);
            static const QRegularExpression iso(QStringLiteral("\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}"));
            for (const QString &t : texts)
                if (iso.match(t).hasMatch())
                    found << t;
            return found;
        };
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/milkDistribution/dispatches/list")));
        QVERIFY(waitFor(QStringLiteral("dispatchList"), 10000));
        toastGone();
        QVERIFY2(dispatchFaults().isEmpty(), qPrintable(dispatchFaults().join(QStringLiteral("; "))));
        QVERIFY2(cutIn(root()).isEmpty(), qPrintable(cutIn(root())));
        snap(QStringLiteral("hindi-dispatches"));
        Navigator::instance().pop();
        // The new dispatch's form names its delivery modes in Hindi too, drawn whole ("चुनें" read "चुनं").
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/milkDistribution/dispatches/create")));
        QVERIFY(waitFor(QStringLiteral("dispatchMode"), 10000));
        toastGone();
        QVERIFY2(dispatchFaults().isEmpty(), qPrintable(dispatchFaults().join(QStringLiteral("; "))));
        QVERIFY2(cutIn(root()).isEmpty(), qPrintable(cutIn(root())));
        snap(QStringLiteral("hindi-dispatch-create"));
        // A route names its shift in Hindi, in the list and as the choice shown.
        QVERIFY(choose(QStringLiteral("dispatchRoute"), QStringLiteral("North Loop (सुबह)")));
        QTRY_COMPARE_WITH_TIMEOUT(driver.find(QStringLiteral("dispatchRoute"))->property("displayText").toString(), QStringLiteral("North Loop (सुबह)"), 5000);
        QVERIFY2(dispatchFaults().isEmpty(), qPrintable(dispatchFaults().join(QStringLiteral("; "))));
        Navigator::instance().pop();
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/milkDistribution/dispatches/detail"), QVariantMap{{QStringLiteral("dispatchId"), settled}}));
        QVERIFY(waitFor(QStringLiteral("dispatchItem_0")));
        toastGone();
        QVERIFY2(dispatchFaults().isEmpty(), qPrintable(dispatchFaults().join(QStringLiteral("; "))));
        snap(QStringLiteral("hindi-dispatch"));
        Navigator::instance().pop();
        QVERIFY(openDaily(QStringLiteral("GRNs"), QStringLiteral("grnManagementScreen")) || waitFor(QStringLiteral("grnManagementScreen")));
        QString pending;
        for (const Json &g : records("milkGrns"))
            if (text(g["status"]) == QLatin1String("PENDING"))
                pending = text(g["id"]);
        if (!pending.isEmpty()) {
            QVERIFY(clickName(QStringLiteral("forceGrn_") + pending));
            QVERIFY(toastShown(QStringLiteral("क्या आप वाकई इस GRN को फ़ोर्स करना चाहते हैं?")));
            QVERIFY2(english().isEmpty(), qPrintable(english().join(QStringLiteral("; "))));
            snap(QStringLiteral("hindi-force"));
            // The controller's answer is in the language too.
            QVERIFY(clickName(QStringLiteral("confirmForceList")));
            QVERIFY(toastShown(QStringLiteral("GRN सफलतापूर्वक फ़ोर्स किया गया")));
        }
        // The receipt settings saved: the answer is told in Hindi.
        toastGone();
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/milkDistribution/grns/config")));
        QVERIFY(waitFor(QStringLiteral("saveGrnConfig")));
        QTRY_VERIFY_WITH_TIMEOUT(drawn(shown(QStringLiteral("saveGrnConfig"))), 10000);
        QVERIFY(clickName(QStringLiteral("saveGrnConfig")));
        QVERIFY(toastShown(QStringLiteral("GRN सेटिंग्स सफलतापूर्वक अपडेट हुईं")));
        // The driver, who acts for no partner, is offered no GRNs: his menu holds none, and their route turns
        // him away (before: a list that could only say "Partner ID not found" in red).
        toastGone();
        signOut();
        signIn("9876543218");
        // Until his access record is read the side menu offers every entry: his own menu is judged once it is in.
        QTRY_VERIFY_WITH_TIMEOUT(MilkAccessSource::current() && MilkAccessSource::current()->accessLevel() == QStringLiteral("DRIVER")
                                     && MilkAccessSource::current()->permissions(),
                                 20000);
        QTRY_VERIFY_WITH_TIMEOUT(driver.menuRow(QStringLiteral("menuRow_Milk Distribution")), 10000);
        QVERIFY(driver.tapMenuUntil(QStringLiteral("menuRow_Milk Distribution"), QStringLiteral("subRow_Daily operations")));
        QVERIFY(driver.tapMenuUntil(QStringLiteral("subRow_Daily operations"), QStringLiteral("nestedRow_Notifications")));
        // The menu follows his access record as it lands: its entries are judged once they settle.
        QTRY_VERIFY_WITH_TIMEOUT(!driver.find(QStringLiteral("nestedRow_GRNs")), 10000);
        Navigator::instance().toNamed(QStringLiteral("/milkDistribution/grns/list"));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QString(Navigator::kPermissionDenied), 10000);
        QVERIFY(!driver.find(QStringLiteral("grnsListScreen")));
        toastGone(); // the sign-in's own toast is the server's message
        QVERIFY2(english().isEmpty(), qPrintable(english().join(QStringLiteral("; "))));
        snap(QStringLiteral("hindi-driver-grns"));
    }

    // The driver hears of his own trips, in his language, and of no one else's: the admin plans and starts a
    // dispatch that driver 1 drives, and his Notifications read "created" and "departed" in Hindi; a tap marks one
    // read and keeps him where he may be (the dispatch's screen is the factory's, never a refusal). A second
    // driver's Notifications read his own dispatch, and nothing of the first driver's ever reached him.
    void aDriverHearsOfHisOwnTripsOnly()
    {
        const QString admin = tokenOf("9876543213");
        QVERIFY(!admin.isEmpty());
        int daysAhead = 9;
        // A demand of partner 1 approved for a day of its own, then the admin's dispatch of it, started.
        const auto planAndStart = [&](int driverId) -> QString {
            const QString day = QDate::currentDate().addDays(++daysAhead).toString(QStringLiteral("yyyy-MM-dd"));
            const QString staff = tokenOf(demo::kStaffMobile);
            const Json line{{"productId", 3}, {"variantId", 302}, {"requestedQuantity", 4}, {"unit", "L"}, {"unitPrice", 60}};
            const QString demand = text(api("POST", QStringLiteral("distribution/demands"),
                                            Json{{"partnerId", 1}, {"date", json::ss(day)}, {"shift", "MORNING"}, {"sourceType", "MANUAL"},
                                                 {"notes", nullptr}, {"paymentMode", "CASH"}, {"products", Json::array({line})}},
                                            staff)["data"]["id"]);
            api("PUT", QStringLiteral("distribution/demands/%1/submit").arg(demand), Json::object(), staff);
            api("PUT", QStringLiteral("distribution/demands/%1/approve").arg(demand),
                Json{{"status", "MODIFIED"},
                     {"approvedQuantities", Json::array({Json{{"productId", 3}, {"variantId", 302}, {"quantity", 4}, {"unit", "L"}}})}},
                admin);
            backend.control("POST", QStringLiteral("/__control/record"),
                            Json{{"collection", "milkVehicles"}, {"id", 1}, {"fields", Json{{"status", "AVAILABLE"}}}});
            const Json made = api("POST", QStringLiteral("distribution/dispatches"),
                                  Json{{"routeId", "R90"}, {"date", json::ss(day)}, {"shift", "MORNING"}, {"vehicleId", 1},
                                       {"driverId", driverId}, {"deliveryMode", "FACTORY_DELIVERY"},
                                       {"items", Json::array({Json{{"partnerId", 1}, {"productId", 3}, {"variantId", 302}, {"quantity", 4},
                                                                   {"crateQuantity", 0}, {"unit", "L"}}})}},
                                  admin);
            if (!made.value("status", false))
                return {};
            const QString id = text(made["data"]["id"]);
            const Json started = api("PUT", QStringLiteral("distribution/dispatches/%1/start").arg(id), Json{{"startOdometer", 100}}, admin);
            return started.value("status", false) ? id : QString();
        };
        // Signed in, on his Notifications, and his live channel in his own room before anything is sent.
        const auto signInAsDriver = [&](const char *mobile, int userId) {
            toastGone();
            signOut();
            signIn(mobile);
            QTRY_VERIFY_WITH_TIMEOUT(MilkAccessSource::current() && MilkAccessSource::current()->accessLevel() == QStringLiteral("DRIVER")
                                         && MilkAccessSource::current()->permissions(),
                                     20000);
            QVERIFY(openDaily(QStringLiteral("Notifications"), QStringLiteral("milkNotificationsScreen")));
            const Json room = json::ss(QStringLiteral("user_%1").arg(userId));
            QTRY_VERIFY_WITH_TIMEOUT([&] {
                const Json sockets = backend.control("GET", QStringLiteral("/__control/sockets")).body;
                return sockets.is_array() && std::any_of(sockets.begin(), sockets.end(), [&](const Json &s) {
                           return s.contains("rooms") && std::find(s["rooms"].begin(), s["rooms"].end(), room) != s["rooms"].end();
                       });
            }(), 20000);
        };
        const auto card = [&](const QString &dispatch, const char *event) {
            return QStringLiteral("milkNotification_%1-%2").arg(dispatch, QString::fromLatin1(event));
        };
        if (LocalString::instance().locale() != QLatin1String("hi_IN"))
            LocalString::instance().updateLocale(QStringLiteral("hi_IN"));

        signInAsDriver("9876543218", 14);
        const QString his = planAndStart(1);
        QVERIFY(!his.isEmpty());
        // Kept on the device as they come, then listed.
        const auto stored = [&] {
            QStringList ids;
            if (auto *n = Registry::instance().tryFind<MilkNotificationController>())
                for (const MilkNotification &r : n->notifications())
                    ids << r.id;
            return ids;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(stored().contains(his + QStringLiteral("-vehicle_departed")), qPrintable(stored().join(QLatin1Char(' '))), 20000);
        QVERIFY(waitFor(card(his, "dispatch_created"), 20000));
        QQuickItem *departed = waitFor(card(his, "vehicle_departed"), 20000);
        QVERIFY(departed);
        QTRY_VERIFY_WITH_TIMEOUT(itemWithText(departed, QStringLiteral("वाहन रवाना हुआ"), true), 10000);
        QVERIFY(itemWithText(waitFor(card(his, "dispatch_created")), QStringLiteral("डिस्पैच बनाया गया"), true));
        toastGone();
        snap(QStringLiteral("driver-notifications"));
        // The tap marks it read and opens nothing he is refused.
        QVERIFY(click(departed));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("unreadDot_") + his + QStringLiteral("-vehicle_departed")), 10000);
        QVERIFY(Navigator::instance().currentRoute() != QString(Navigator::kPermissionDenied));
        QVERIFY(waitFor(QStringLiteral("milkNotificationsScreen")));
        QVERIFY(!driver.find(QStringLiteral("permissionDeniedScreen")));

        // Another driver: the agent's user drives as driver 2 for a while.
        const auto asAgent = qScopeGuard([&] {
            backend.control("POST", QStringLiteral("/__control/record"),
                            Json{{"collection", "staff"}, {"id", 13},
                                 {"fields", Json{{"milkAccessLevel", "AGENT"}, {"milkPartnerId", 21}, {"milkDriverId", nullptr}}}});
        });
        QVERIFY(backend.control("POST", QStringLiteral("/__control/record"),
                                Json{{"collection", "staff"}, {"id", 13},
                                     {"fields", Json{{"milkAccessLevel", "DRIVER"}, {"milkPartnerId", nullptr}, {"milkDriverId", 2}}}})
                    .body.value("ok", false));
        signInAsDriver("9876543217", 13);
        const QString notHis = planAndStart(1);
        const QString own = planAndStart(2);
        QVERIFY(!notHis.isEmpty() && !own.isEmpty());
        // His own comes; the first driver's, started before it, never came.
        QVERIFY(waitFor(card(own, "vehicle_departed"), 20000));
        QVERIFY(!driver.find(card(notHis, "dispatch_created")) && !driver.find(card(notHis, "vehicle_departed")));
        auto *notes = Registry::instance().tryFind<MilkNotificationController>();
        QVERIFY(notes);
        for (const MilkNotification &n : notes->notifications())
            QVERIFY2(!n.id.startsWith(notHis + QLatin1Char('-')) && !n.id.startsWith(his + QLatin1Char('-')), qPrintable(n.id));
        snap(QStringLiteral("second-driver-notifications"));
        ownerSignedIn = false; // the next walk signs the owner in again
    }

    // The module's other dates and times in Hindi, in the session's zone: demand cards, a demand's approval and
    // its decision form, batches, pickups, the trips' closure board, the subscription form's weekdays and the
    // shift cut-offs; each screen shows a Hindi month or day name and no English word, ISO stamp or English
    // month (before: "2026-12-29T03:41:52.366Z", "Monday", "Dec 29", "  Variant: ", "Current: ").
    void theModulesTimesInHindi_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("record"); // the record the screen opens: "demand", "batch", "grn", "trip" or none
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("tap"); // an item tapped before the screen is read
        QTest::addColumn<QString>("local"); // what shows it is in Hindi: "month" or "weekday" names, else a table key
        QTest::newRow("demand cards") << "/milkDistribution/demands/list" << "" << "demandsListScreen" << "" << "month";
        QTest::newRow("demand approval tab") << "/milkDistribution/demands/detail" << "demand" << "demandDetailScreen" << "demandTab_approval" << "month";
        QTest::newRow("demand decision") << "/milkDistribution/demands/approval" << "demand" << "demandApprovalScreen" << "" << "month";
        QTest::newRow("batches") << "/milkDistribution/batches/list" << "" << "batchesListScreen" << "" << "month";
        QTest::newRow("batch") << "/milkDistribution/batches/detail" << "batch" << "batchDetailScreen" << "" << "month";
        QTest::newRow("grn") << "/milkDistribution/grns/detail" << "grn" << "grnDetailScreen" << "" << "month";
        QTest::newRow("pickups") << "/milkDistribution/pickups/list" << "" << "pickupsListScreen" << "" << "month";
        QTest::newRow("pickup queue") << "/milkDistribution/pickups/queue" << "" << "pickupQueueScreen" << "" << "month";
        QTest::newRow("trip close") << "/milkDistribution/trips/close" << "trip" << "tripCloseScreen" << "" << "month";
        QTest::newRow("subscription weekdays") << "/milkDistribution/subscriptions/create" << "" << "subscriptionCreateScreen"
                                               << "subscriptionFrequency_WEEKLY" << "weekday";
        QTest::newRow("shift cut-offs") << "/milkDistribution/config/shift-cutoffs" << "" << "shiftCutoffSettingsScreen" << "" << "msc_title";
    }
    void theModulesTimesInHindi()
    {
        QFETCH(QString, route);
        QFETCH(QString, record);
        QFETCH(QString, screen);
        QFETCH(QString, tap);
        QFETCH(QString, local);
        if (Navigator::instance().currentRoute() == QString(Navigator::kPermissionDenied) || !ownerSignedIn) {
            signOut();
            signIn(demo::kOwnerMobile);
            ownerSignedIn = true;
        }
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        if (LocalString::instance().locale() != QLatin1String("hi_IN"))
            LocalString::instance().updateLocale(QStringLiteral("hi_IN"));
        QTRY_COMPARE_WITH_TIMEOUT(LocalString::instance().locale(), QStringLiteral("hi_IN"), 10000);
        // A pickup scheduled and acknowledged at stamps with a zone, on the pickups' two screens.
        const Json pickup{{"id", "PK-H1"}, {"dispatchId", "DX-H1"}, {"partnerId", 1}, {"partnerName", "Sharma Dairy Distributors"},
                          {"status", "ACKNOWLEDGED"}, {"scheduledTime", "2026-12-20T01:30:00.000Z"},
                          {"acknowledgedAt", "2026-12-20T02:10:00.000Z"}, {"items", Json::array()}};
        if (screen == QLatin1String("pickupsListScreen"))
            QVERIFY(backend.queueAnswer(QStringLiteral("distribution/pickups"), 200,
                                        Json{{"status", true}, {"message", "Success"}, {"data", Json::array({pickup})}}, 0, QStringLiteral("GET")));
        if (screen == QLatin1String("pickupQueueScreen"))
            QVERIFY(backend.queueAnswer(QStringLiteral("distribution/pickups/queue"), 200,
                                        Json{{"status", true}, {"message", "Success"}, {"data", Json::array({pickup})}}, 0, QStringLiteral("GET")));
        QVariantMap args;
        if (record == QLatin1String("demand")) {
            for (const Json &d : records("milkDemands"))
                if (d.contains("approval") && d["approval"].is_object() && d["approval"].contains("approvedAt"))
                    args[QStringLiteral("demandId")] = text(d["id"]);
            QVERIFY(args.contains(QStringLiteral("demandId")));
        } else if (record == QLatin1String("trip")) {
            for (const Json &d : records("milkDispatches"))
                if (text(d["deliveryMode"]) == QLatin1String("LAST_MILE"))
                    args[QStringLiteral("dispatchId")] = text(d["id"]);
            QVERIFY(args.contains(QStringLiteral("dispatchId")));
        } else if (record == QLatin1String("grn")) {
            QVERIFY(!records("milkGrns").empty());
            args[QStringLiteral("id")] = text(records("milkGrns")[0]["id"]);
        } else if (record == QLatin1String("batch")) {
            QVERIFY(!records("milkBatches").empty());
            args[QStringLiteral("batchId")] = text(records("milkBatches")[0]["id"]);
        }
        // On the demand cards, one demand is a new one (its status change is asked below): the list's first
        // card, the latest day's (the list runs by day, then id, newest first), drawn whatever the list's length.
        QString created, was;
        if (screen == QLatin1String("demandsListScreen") && !records("milkDemands").empty()) {
            const Json demands = records("milkDemands");
            const auto later = [](const Json &a, const Json &b) {
                const QString da = text(a["date"]), db = text(b["date"]);
                return da != db ? da < db : text(a["id"]) < text(b["id"]);
            };
            const Json first = *std::max_element(demands.begin(), demands.end(), later);
            created = text(first["id"]);
            was = text(first["status"]);
            QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                     Json{{"collection", "milkDemands"}, {"id", first["id"]}, {"fields", {{"status", "CREATED"}}}}).status, 200);
        }
        QVERIFY(Navigator::instance().toNamed(route, args));
        QVERIFY(waitFor(screen, 10000));
        if (!tap.isEmpty())
            QVERIFY(clickName(tap));
        toastGone();
        const QLocale hindi(QStringLiteral("hi_IN"));
        QStringList names;
        for (int i = 1; i <= 12 && local == QLatin1String("month"); ++i)
            names << hindi.monthName(i, QLocale::ShortFormat);
        for (int i = 1; i <= 7 && local == QLatin1String("weekday"); ++i)
            names << hindi.standaloneDayName(i, QLocale::LongFormat);
        if (names.isEmpty())
            names << LocalString::instance().text(local);
        QQuickItem *shownScreen = waitFor(screen);
        QVERIFY(shownScreen);
        const auto showsLocal = [&] {
            QStringList texts;
            visibleTexts(shownScreen, texts);
            for (const QString &t : texts)
                for (const QString &name : names)
                    if (t.contains(name))
                        return true;
            return false;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(showsLocal(), qPrintable(screen + ": nothing in Hindi of " + local), 10000);
        QVERIFY2(englishShown(shownScreen).isEmpty(), qPrintable(englishShown(shownScreen).join(QStringLiteral("; "))));
        // Its Hindi is drawn whole (the demand cards' filters read "सभा" for "सभी").
        QVERIFY2(cutIn(shownScreen).isEmpty(), qPrintable(cutIn(shownScreen)));
        // A new demand's status change asks its question with both statuses in Hindi.
        if (!created.isEmpty()) {
            QVERIFY(clickName(QStringLiteral("demandMenu_") + created));
            QVERIFY(clickName(QStringLiteral("demandTarget_") + created + QStringLiteral("_READY_FOR_APPROVAL")));
            QQuickItem *question = waitFor(QStringLiteral("demandConfirm"));
            QVERIFY(question);
            QTRY_VERIFY_WITH_TIMEOUT(drawn(question), 10000);
            // (The Hindi table writes these codes in Latin letters in some messages, so the table check lets
            // them through: the question names both statuses by their Hindi names.)
            QStringList said;
            visibleTexts(question, said);
            const QString all = said.join(QLatin1Char(' '));
            for (const char *code : {"CREATED", "READY_FOR_APPROVAL"}) {
                QVERIFY2(all.contains(LocalString::instance().text(QStringLiteral("mcode_") + QLatin1String(code))), qPrintable(all));
                QVERIFY2(!all.contains(QString::fromLatin1(code).replace(QLatin1Char('_'), QLatin1Char(' '))), qPrintable(all));
            }
            QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                     Json{{"collection", "milkDemands"}, {"id", records("milkDemands")[0]["id"]}, {"fields", {{"status", was.toStdString()}}}}).status, 200);
        }
        snap(QStringLiteral("hindi-times-") + screen);
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    // A dispatch's dialogs open with their field focused: the odometer typed at once after START DISPATCH starts
    // the trip with it, and the one typed at once after Complete Dispatch completes it with that one (before:
    // the keys went nowhere and the trip started without a reading), in English and in Hindi.
    void aDispatchsDialogsTakeTheOdometerAtOnce_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<QString>("fieldName"); // the start dialog's field as the language names it
        QTest::newRow("English") << "en_US" << 5 << "Odometer Reading";
        QTest::newRow("Hindi") << "hi_IN" << 6 << "ओडोमीटर रीडिंग";
        QTest::newRow("Bengali") << "bn_IN" << 7 << "ওডোমিটার রিডিং";
    }
    void aDispatchsDialogsTakeTheOdometerAtOnce()
    {
        QFETCH(QString, locale);
        QFETCH(int, daysAhead);
        QFETCH(QString, fieldName);
        if (Navigator::instance().currentRoute() == QString(Navigator::kPermissionDenied)) {
            signOut();
            signIn(demo::kOwnerMobile);
        }
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        if (LocalString::instance().locale() != locale)
            LocalString::instance().updateLocale(locale);
        QTRY_COMPARE_WITH_TIMEOUT(LocalString::instance().locale(), locale, 10000);
        const QString day = QDate::currentDate().addDays(daysAhead).toString(QStringLiteral("yyyy-MM-dd"));
        const QString staff = tokenOf(demo::kStaffMobile);
        const Json demand = api("POST", QStringLiteral("distribution/demands"),
                                Json{{"partnerId", 1}, {"date", json::ss(day)}, {"shift", "MORNING"}, {"sourceType", "MANUAL"},
                                     {"notes", nullptr}, {"paymentMode", "CASH"},
                                     {"products", Json::array({Json{{"productId", 3}, {"variantId", 302}, {"requestedQuantity", 10},
                                                                    {"unit", "L"}, {"unitPrice", 60}}})}},
                                staff);
        QVERIFY2(demand.value("status", false), demand.dump().c_str());
        const QString demandId = text(demand["data"]["id"]);
        api("PUT", QStringLiteral("distribution/demands/%1/submit").arg(demandId), Json::object(), staff);
        QVERIFY(api("PUT", QStringLiteral("distribution/demands/%1/approve").arg(demandId), Json{{"status", "APPROVED"}}, ownerToken).value("status", false));
        const Json made = api("POST", QStringLiteral("distribution/dispatches"),
                              Json{{"routeId", "R90"}, {"date", json::ss(day)}, {"shift", "MORNING"}, {"vehicleId", 1}, {"driverId", 1},
                                   {"deliveryMode", "FACTORY_DELIVERY"},
                                   {"items", Json::array({Json{{"partnerId", 1}, {"productId", 3}, {"variantId", 302}, {"quantity", 10},
                                                               {"crateQuantity", 0}, {"unit", "L"}}})}},
                              ownerToken);
        QVERIFY2(made.value("status", false), made.dump().c_str());
        const QString id = text(made["data"]["id"]);
        const auto dispatchRecord = [&] {
            for (const Json &d : records("milkDispatches"))
                if (text(d["id"]) == id)
                    return d;
            return Json::object();
        };
        // The line's partner, renamed on the server to a name longer than its column.
        QString before;
        for (const Json &p : records("milkPartners"))
            if (p["id"] == Json(1))
                before = text(p["name"]);
        QVERIFY(!before.isEmpty());
        const auto rename = [&](const QString &name) {
            return backend.control("POST", QStringLiteral("/__control/record"),
                                   Json{{"collection", "milkPartners"}, {"id", 1}, {"fields", Json{{"name", name.toStdString()}}}})
                .status;
        };
        const QString longName = QStringLiteral("Sharma Dairy Distributors and Cold Storage, Salt Lake Sector V");
        QCOMPARE(rename(longName), 200);
        const auto restore = qScopeGuard([&] { rename(before); });
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/milkDistribution/dispatches/detail"), QVariantMap{{QStringLiteral("dispatchId"), id}}));
        // The line names its partner whole, "(পরিবেশক)" and all ("Sharma Dairy Distributors (প…" was elided): a
        // long name wraps and the line grows with it, nothing drawn over it.
        QQuickItem *partner = waitFor(QStringLiteral("itemPartner_0"), 15000);
        QVERIFY(partner);
        QTRY_VERIFY_WITH_TIMEOUT(partner->property("text").toString().contains(longName), 10000);
        QQuickItem *line = partner->parentItem() ? partner->parentItem()->parentItem() : nullptr; // the line, its batch and demand rows
        QVERIFY(line);
        QTRY_VERIFY2(kiravo::test::crowdedTexts(line).isEmpty(), qPrintable(kiravo::test::crowdedTexts(line).join(QStringLiteral("; "))));
        QVERIFY2(partner->property("lineCount").toInt() > 1, "the name fits one line: the case shows nothing");
        QVERIFY(partner->mapRectToItem(line, QRectF(0, 0, partner->width(), partner->height())).bottom() <= line->height());
        QVERIFY(clickName(QStringLiteral("startDispatch")));
        QQuickItem *field = waitFor(QStringLiteral("startOdometer"));
        QVERIFY(field);
        QCOMPARE(field->property("name").toString(), fieldName);
        driver.type(QStringLiteral("2400"));
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("2400"));
        QVERIFY(clickName(QStringLiteral("confirmStart")));
        QTRY_COMPARE_WITH_TIMEOUT(text(dispatchRecord().value("status", Json(""))), QStringLiteral("IN_PROGRESS"), 10000);
        QCOMPARE(dispatchRecord()["startOdometer"], Json(2400));
        toastGone();
        QVERIFY(clickName(QStringLiteral("completeDispatch")));
        field = waitFor(QStringLiteral("endOdometer"));
        QVERIFY(field);
        // Each partner's crates field is named whole ("ফেরত দেওয়া হয়েছে" was cut at its side).
        QQuickItem *crates = waitFor(QStringLiteral("completeCrates_1"));
        QVERIFY(crates);
        QTRY_VERIFY2(kiravo::test::crowdedTexts(crates).isEmpty(), qPrintable(kiravo::test::crowdedTexts(crates).join(QStringLiteral("; "))));
        driver.type(QStringLiteral("2460"));
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("2460"));
        QVERIFY(clickName(QStringLiteral("confirmComplete")));
        QTRY_COMPARE_WITH_TIMEOUT(text(dispatchRecord().value("status", Json(""))), QStringLiteral("COMPLETED"), 10000);
        QCOMPARE(dispatchRecord()["endOdometer"], Json(2460));
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    // A failed step leaves a picture of the window.
    void cleanup()
    {
        if (QTest::currentTestFailed())
            renderToPng(window, QStringLiteral("milkday-failed-") + QString::fromLatin1(QTest::currentTestFunction()));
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
