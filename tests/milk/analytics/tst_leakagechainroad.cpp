// Leakage analytics and the distributor chain through the window only, against the stand-in: the owner
// opens the leakage report from the milk menu and the analyses from its menu; reports an event (the
// dialog refuses a blank description and a bad quantity) that shows after the list is emptied and
// reloaded; generates a report and sees its id (a reversed range cannot be picked); opens trends,
// predictions (bars at the floor when every value is 0) and root causes by scope; then the chain:
// the hierarchy builds its tree, a commission calculation sends its range as "yyyy-MM-dd", chain
// performance shows, and a profit pool that is not a number is refused before a preview runs.

#include "Await.h"
#include "EnglishWords.h"
#include "Render.h"
#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "milk/core/UserAccess.h"
#include "net/BaseService.h"
#include "ui/DateTimeUtils.h"

#include <QApplication>
#include <QDate>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <utility>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

// Drives the real application window by clicks and keys, then checks both what is drawn and what
// requests reached the backend. Qt Test runs the slots in the order they are declared, and all of
// them share one backend, one engine and one signed-in window, so records, events and reports made
// in one slot are still there in the next. The helpers return a bool or an empty value instead of
// failing, and each slot wraps them in QVERIFY or QCOMPARE, which leave the slot at the first
// failure. A new slot has to be placed with these leftovers in mind.
class LeakageChainRoadTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    // Reset in cleanupTestCase, while the application object and the backend still exist; window
    // is a plain pointer filled by startWindow and is not used after that.
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver driver{WindowDriver::Options{true, true, 0, 40, true}};

    QQuickItem *waitFor(const QString &name, int ms = 15000) const { return driver.waitFor(name, ms); }
    // An item that does not turn up gives an empty string, so a comparison fails with a readable
    // message instead of following a null pointer. The text is read once, as soon as the item
    // exists; where it changes later, callers wrap the call in a QTRY macro.
    QString textOf(const QString &name) const
    {
        QQuickItem *item = waitFor(name);
        return item ? item->property("text").toString() : QString();
    }
    // Polls for up to 10 s with the event loop running, and asks for driver.top() again on each
    // poll, so it also works when the top item changes while waiting.
    bool toastShown(const QString &message) const
    {
        return QTest::qWaitFor([&] { return itemWithText(driver.top(), message, true) != nullptr; }, 10000);
    }
    // Waits up to 6 s for the bubble to leave the tree or stop being drawn, then 300 ms more. The
    // outcome is not reported: a toast that stays shows up as a failure of the step that follows.
    // Call it before a step that an earlier message could disturb.
    void toastGone() const
    {
        QTest::qWaitFor([&] { QQuickItem *t = driver.find(QStringLiteral("toastBubble")); return !t || !drawn(t); }, 6000);
        QTest::qWait(300);
    }
    bool clickName(const QString &name) const
    {
        // The item is looked up afresh on each of the three tries, because a list or menu may have
        // replaced it since the last one and a kept pointer would then be stale.
        for (int attempt = 0; attempt < 3; ++attempt)
            if (driver.click(waitFor(name)))
                return true;
        return false;
    }
    // The click gives the field the focus that the keys need. With clear, Ctrl+A and Backspace
    // empty the field first; without it the new text joins whatever is there. True means that the
    // keys were sent, not that the field accepted them, so callers check the result on screen or
    // in the request.
    bool typeInto(const QString &field, const QString &value, bool clear = false) const
    {
        if (!clickName(field))
            return false;
        if (clear) {
            driver.key(Qt::Key_A, Qt::ControlModifier);
            driver.key(Qt::Key_Backspace);
        }
        driver.type(value);
        return true;
    }
    // The requests of one method to a stand-in path.
    Json sent(const QString &path, const char *method) const
    {
        // Keeps the order in which the requests came, so at(0) is the first of the run and back()
        // the latest. Filtering by method matters where one path serves both: the events path
        // takes the list's GET and the report's POST. Nothing in this class empties the log, so
        // counts run on from slot to slot. The cast lets the const helpers call requests(), which
        // a const object cannot.
        Json out = Json::array();
        for (const Json &r : const_cast<TestBackend &>(backend).requests(path))
            if (r["method"] == Json(method))
                out.push_back(r);
        return out;
    }
    static QString q(const Json &request, const char *key)
    {
        const Json &query = request["query"];
        return query.contains(key) ? QString::fromStdString(query[key].get<std::string>()) : QStringLiteral("<none>");
    }
    // A milk menu entry under its group, tapped again while the menu is rebuilt under the tap.
    bool openMilkEntry(const QString &group, const QString &entry, const QString &screen) const
    {
        // Starts from the root screen whatever the last slot left open; several slots end without
        // going back.
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QTest::qWait(200);
        // Each tap is repeated until the next level shows, and && stops at the first level that
        // fails. For "Reports" and "Leakage Report" the path is menuRow_Milk Distribution,
        // subRow_Reports, nestedRow_Leakage Report, then the screen itself.
        return driver.tapMenuUntil(QStringLiteral("menuRow_Milk Distribution"), QStringLiteral("subRow_") + group)
               && driver.tapMenuUntil(QStringLiteral("subRow_") + group, QStringLiteral("nestedRow_") + entry)
               && driver.tapMenuUntil(QStringLiteral("nestedRow_") + entry, screen);
    }
    // A leakage analysis from the report screen's menu.
    bool openAnalysis(const QString &last, const QString &screen) const
    {
        // The report screen is reused when it is still there, as it is after back() from another
        // analysis; only otherwise is it opened through the side menu. find() looks once without
        // waiting, so this check costs no time when the screen is absent.
        if (!driver.find(QStringLiteral("leakageReportScreen"))
            && !openMilkEntry(QStringLiteral("Reports"), QStringLiteral("Leakage Report"), QStringLiteral("leakageReportScreen")))
            return false;
        // The last part of the name picks the entry: "events" clicks leakageOpen_events. The entry
        // is looked up only after the menu button has been clicked.
        return clickName(QStringLiteral("leakageAnalysesMenu")) && clickName(QStringLiteral("leakageOpen_") + last)
               && waitFor(screen);
    }
    void back() const
    {
        // Pops a single screen, then gives the change 400 ms so that the next look-up does not
        // meet the screen that is leaving.
        Navigator::instance().pop();
        QTest::qWait(400);
    }
    void snap(const QString &name) const
    {
        // Pictures are written only when the variable is set, even to an empty value. They are for
        // looking at; no check depends on them.
        if (qEnvironmentVariableIsSet("KIRAVO_LEAKAGEROAD_RENDER"))
            renderToPng(window, QStringLiteral("leakagechainroad-") + name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        // Done before the window starts, so that the requests it makes while loading already go to
        // this backend.
        backend.pointClientHere();
        startWindow(engine, window, driver);
        // A QVERIFY that fails inside startWindow returns from startWindow only, so the failure
        // has to be asked for here; otherwise sign-in would go on without a usable window.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(demo::kOwnerMobile)));
        driver.key(Qt::Key_Return);
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        driver.key(Qt::Key_Return);
        QVERIFY(waitFor(QStringLiteral("webRootPage"), 30000));
        // A controller that is not registered yet counts as not ready, just like one that is still
        // loading, and the first test keeps isLoading() from being called on null. The slots that
        // follow need the menu, so they must not begin while the user's access is still being
        // read.
        QTRY_VERIFY_WITH_TIMEOUT(Registry::instance().tryFind<UserAccessController>()
                                     && !Registry::instance().tryFind<UserAccessController>()->isLoading(), 15000);
        // Yesterday's two delivered runs, short by 29.5 L and 50 L: the figures the report is built from.
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/seedHistory")).status, 200);
    }

    void theLeakageReportShowsRoutesAndPartners()
    {
        QVERIFY(openMilkEntry(QStringLiteral("Reports"), QStringLiteral("Leakage Report"), QStringLiteral("leakageReportScreen")));
        QVERIFY(waitFor(QStringLiteral("leakageRow_1")));
        snap(QStringLiteral("report"));
        // The first load is the one the screen made by itself on opening, so it shows the default
        // range: from seven days before today up to today.
        const Json report = sent(QStringLiteral("distribution/reports/leakage"), "GET").at(0);
        const QDate today = QDate::currentDate();
        QCOMPARE(q(report, "startDate"), today.addDays(-7).toString(Qt::ISODate));
        QCOMPARE(q(report, "endDate"), today.toString(Qt::ISODate));
        // With no route or partner chosen the keys are left out of the query altogether, not sent
        // empty.
        QCOMPARE(q(report, "routeId"), QStringLiteral("<none>"));
        QCOMPARE(q(report, "partnerId"), QStringLiteral("<none>"));
        // 2.46 % is orange, 6.25 % red.
        QCOMPARE(waitFor(QStringLiteral("leakageRate_0"))->property("color").value<QColor>(), QColor(0xFF9800));
        QCOMPARE(waitFor(QStringLiteral("leakageRate_1"))->property("color").value<QColor>(), QColor(0xF44336));
        QVERIFY(driver.waitForText(QStringLiteral("Leak: 50.0 L")));
        // The partner tab adds up what the route tab lists run by run. 50 L at 6.25 % means 800 L
        // dispatched, and 29.5 L at 2.46 % means about 1200 L, which together give the 2000.0 L
        // expected below.
        QVERIFY(clickName(QStringLiteral("leakageTabPartner")));
        QVERIFY(driver.waitForText(QStringLiteral("Sharma Dairy Distributors")));
        QVERIFY(driver.waitForText(QStringLiteral("Dispatched: 2000.0 L")));
    }

    void aReportedEventAppearsAfterTheListIsEmptiedAndReloaded()
    {
        QVERIFY(openAnalysis(QStringLiteral("events"), QStringLiteral("leakageEventsScreen")));
        QVERIFY(waitFor(QStringLiteral("leakageEvent_LE-0002")));
        // Counted before the tabs and the dialog are used. The later check allows exactly two more
        // loads, so a tab that asked the backend again would break it.
        const size_t loads = sent(QStringLiteral("distribution/leakage/events"), "GET").size();
        // Client-side tabs: "Critical" keeps the critical severity of a REPORTED event.
        // A tab keeps the cards of the events it still shows as they were.
        const QPointer<QQuickItem> critical = driver.find(QStringLiteral("leakageEvent_LE-0002"));
        QVERIFY(clickName(QStringLiteral("leakageTab_CRITICAL")));
        QTRY_VERIFY(!driver.find(QStringLiteral("leakageEvent_LE-0001")));
        // QPointer turns null when its item is destroyed, so an equal pointer proves that the card
        // was kept. A raw pointer could match by chance if a rebuilt card landed at the same
        // address.
        QVERIFY(critical && driver.find(QStringLiteral("leakageEvent_LE-0002")) == critical.data());
        QVERIFY(clickName(QStringLiteral("leakageTab_ALL")));
        QVERIFY(waitFor(QStringLiteral("leakageEvent_LE-0001")));

        QVERIFY(clickName(QStringLiteral("leakageReportEvent")));
        QVERIFY(waitFor(QStringLiteral("leakageDescription")));
        // Three blanks are not an empty string, so this passes only if the dialog judges the
        // description without its surrounding spaces.
        QVERIFY(typeInto(QStringLiteral("leakageDescription"), QStringLiteral("   ")));
        QVERIFY(clickName(QStringLiteral("leakageEventSubmit")));
        QVERIFY(waitFor(QStringLiteral("leakageDescriptionError")));
        // The blanks are still in the field, hence the clear. With the description now valid, the
        // next refusal can come only from the quantity.
        QVERIFY(typeInto(QStringLiteral("leakageDescription"), QStringLiteral("Van door open"), true));
        QVERIFY(typeInto(QStringLiteral("leakageQuantity"), QStringLiteral("-2"), true));
        QVERIFY(clickName(QStringLiteral("leakageEventSubmit")));
        QVERIFY(waitFor(QStringLiteral("leakageQuantityError")));
        // Both refusals must happen in the dialog itself: no POST has reached the backend by now.
        QVERIFY(sent(QStringLiteral("distribution/leakage/events"), "POST").empty());

        QVERIFY(typeInto(QStringLiteral("leakageQuantity"), QStringLiteral("2.5"), true));
        // Goes out as the number 250.5 in the body below, not as the text typed here.
        QVERIFY(typeInto(QStringLiteral("leakageValue"), QStringLiteral("250.50")));
        // The id fields are filled only after this click.
        QVERIFY(clickName(QStringLiteral("leakageLinks")));
        // "12a" is not a whole number, so the expected body has no productId at all, while " 2 "
        // below loses its blanks and is sent as the number 2.
        QVERIFY(typeInto(QStringLiteral("leakageProductId"), QStringLiteral("12a")));
        QVERIFY(typeInto(QStringLiteral("leakagePartnerId"), QStringLiteral(" 2 ")));
        // Each field's label stays while it holds text; the unit choice has its own.
        for (const auto &[label, text] : {std::pair{"leakageQuantityLabel", "Quantity *"}, std::pair{"leakageValueLabel", "Value (₹) (optional)"},
                                          std::pair{"leakagePartnerIdLabel", "partnerId"}})
            QVERIFY2(drawn(waitFor(QString::fromLatin1(label))) && textOf(QString::fromLatin1(label)) == QString::fromUtf8(text), label);
        QVERIFY(driver.waitForText(QStringLiteral("Unit")));
        snap(QStringLiteral("event-dialog"));
        QVERIFY(clickName(QStringLiteral("leakageEventSubmit")));
        QVERIFY(toastShown(QStringLiteral("Leakage event reported successfully")));
        // The message, the closing of the dialog and the new card are awaited one after the other,
        // since each may come a little after the one before.
        QTRY_VERIFY_WITH_TIMEOUT(!driver.find(QStringLiteral("leakageDescription")), 5000);
        QVERIFY(waitFor(QStringLiteral("leakageEvent_LE-0003")));
        snap(QStringLiteral("events"));

        const Json posted = sent(QStringLiteral("distribution/leakage/events"), "POST");
        // One POST in all: the two refused submits sent nothing and the accepted one was not sent
        // twice.
        QCOMPARE(posted.size(), size_t(1));
        // The type, severity and unit were not touched in the dialog, so these are its defaults.
        // Comparing the whole body as text also catches a key too many, such as a productId made
        // from "12a", and prints both bodies when they differ.
        const Json expected{{"eventType", "TRANSIT_LOSS"}, {"severity", "MEDIUM"}, {"quantity", 2.5}, {"unit", "LITERS"},
                            {"value", 250.5}, {"partnerId", 2}, {"investigationNotes", "Van door open"}};
        QCOMPARE(QString::fromStdString(posted[0]["body"].dump()), QString::fromStdString(expected.dump()));
        // The list was read once by the report's look-up (before the send: the events it must not take for the
        // new one) and loaded again after the report, with the same range.
        const Json loadsAfter = sent(QStringLiteral("distribution/leakage/events"), "GET");
        QCOMPARE(loadsAfter.size(), loads + 2);
        QCOMPARE(q(loadsAfter.back(), "startDate"), q(loadsAfter.front(), "startDate"));
        QCOMPARE(q(loadsAfter.back(), "status"), QStringLiteral("<none>"));

        // A search keeps the new event by its description; the driver's name is not searched.
        toastGone();
        const QPointer<QQuickItem> added = driver.find(QStringLiteral("leakageEvent_LE-0003"));
        // Typed in lower case while the description reads "Van door open", so the search must
        // ignore case.
        QVERIFY(typeInto(QStringLiteral("leakageSearch"), QStringLiteral("van")));
        QTRY_VERIFY(!driver.find(QStringLiteral("leakageEvent_LE-0002")));
        QVERIFY(added && driver.find(QStringLiteral("leakageEvent_LE-0003")) == added.data());
        // The clear matters for the meaning of the check: without it the field would hold
        // "vanramesh", which finds nothing whether or not drivers' names are searched.
        QVERIFY(typeInto(QStringLiteral("leakageSearch"), QStringLiteral("ramesh"), true));
        QVERIFY(waitFor(QStringLiteral("leakageNoEvents")));
        back();
    }

    void aGeneratedReportShowsItsId()
    {
        QVERIFY(openAnalysis(QStringLiteral("reports"), QStringLiteral("leakageReportsScreen")));
        // The empty notice is looked for only after loading has ended, so that it speaks for the
        // answer and not for a list still on its way.
        QTRY_VERIFY_WITH_TIMEOUT(!driver.find(QStringLiteral("leakageReportsLoading")), 10000);
        // Nothing generated yet: no made-up reports are listed.
        QVERIFY(waitFor(QStringLiteral("leakageNoReports")));
        QVERIFY(!driver.find(QStringLiteral("leakageGenerated_LR-1001")));
        QVERIFY(clickName(QStringLiteral("leakageGenerate")));
        QTRY_VERIFY_WITH_TIMEOUT(textOf(QStringLiteral("leakageReportId")).contains(QStringLiteral("LR-1001")), 10000);
        QCOMPARE(textOf(QStringLiteral("leakageReportId")), QStringLiteral("Report generated successfully. Report ID: LR-1001"));
        snap(QStringLiteral("generated"));
        // Nothing was chosen before the first report, so its body shows the form's defaults: a
        // SUMMARY from thirty days ago up to today.
        const Json first = sent(QStringLiteral("distribution/analytics/leakage/generate-report"), "POST").at(0)["body"];
        const QDate today = QDate::currentDate();
        const Json expected{{"reportType", "SUMMARY"}, {"startDate", json::ss(today.addDays(-30).toString(Qt::ISODate))},
                            {"endDate", json::ss(today.toString(Qt::ISODate))}};
        QCOMPARE(QString::fromStdString(first.dump()), QString::fromStdString(expected.dump()));

        // The start picker offers no day after the end: tomorrow's cell cannot be picked.
        QVERIFY(clickName(QStringLiteral("leakageReportStart")));
        QQuickItem *picker = waitFor(QStringLiteral("calendarPicker"));
        QVERIFY(picker);
        // The picker's upper limit must equal the chosen end of the range, which is still today.
        // That is what makes a reversed range impossible to pick.
        const QString latest = picker->property("lastDate").toDate().toString(Qt::ISODate);
        QCOMPARE(latest, today.toString(Qt::ISODate));
        // Leaves the picker without choosing a day, so the range stays as it was; it must be gone
        // before the form below it is used again.
        driver.key(Qt::Key_Escape);
        QTRY_VERIFY(!driver.find(QStringLiteral("calendarPicker")));

        // Held from before the second report is made, to show further down that the list adds a
        // card instead of rebuilding the ones it has.
        const QPointer<QQuickItem> firstCard = waitFor(QStringLiteral("leakageGenerated_LR-1001"));
        QVERIFY(driver.choose(QStringLiteral("leakageReportType"), QStringLiteral("Trend Analysis")));
        toastGone();
        QVERIFY(clickName(QStringLiteral("leakageGenerate")));
        QTRY_VERIFY_WITH_TIMEOUT(sent(QStringLiteral("distribution/analytics/leakage/generate-report"), "POST").size() == 2, 10000);
        // Index 1 is the second report of the run. The type is chosen by its label, "Trend
        // Analysis", but sent as its code.
        QCOMPARE(sent(QStringLiteral("distribution/analytics/leakage/generate-report"), "POST")[1]["body"]["reportType"],
                 Json("TREND"));
        // The line still shows LR-1001 until the second answer arrives, so the new id has to be
        // polled for.
        QTRY_VERIFY_WITH_TIMEOUT(textOf(QStringLiteral("leakageReportId")).endsWith(QStringLiteral("LR-1002")), 10000);
        // Both reports are listed, the newest first.
        QVERIFY(waitFor(QStringLiteral("leakageGenerated_LR-1001")));
        QQuickItem *newest = waitFor(QStringLiteral("leakageGenerated_LR-1002"));
        // A smaller y is higher on the screen, so the newer card must stand above the older one.
        QVERIFY(newest && newest->y() < driver.find(QStringLiteral("leakageGenerated_LR-1001"))->y());
        // The earlier report's card stays the one drawn before the newer one came.
        QVERIFY(firstCard && driver.find(QStringLiteral("leakageGenerated_LR-1001")) == firstCard.data());
        // The empty notice may stay in the tree as long as it is not drawn.
        QVERIFY(!driver.find(QStringLiteral("leakageNoReports")) || !drawn(driver.find(QStringLiteral("leakageNoReports"))));
        back();
    }

    void trendsPredictionsAndRootCausesShow()
    {
        QVERIFY(openAnalysis(QStringLiteral("trends"), QStringLiteral("leakageTrendsScreen")));
        QTRY_COMPARE(textOf(QStringLiteral("leakageTrendWord")), QStringLiteral("Increasing"));
        QVERIFY(waitFor(QStringLiteral("trendBar_0")));
        // The screen's own first load, before any period is chosen: the period code and the start
        // date must both say seven days.
        const Json firstTrend = sent(QStringLiteral("distribution/analytics/leakage/trends"), "GET").at(0);
        QCOMPARE(q(firstTrend, "period"), QStringLiteral("7d"));
        QCOMPARE(q(firstTrend, "startDate"), QDate::currentDate().addDays(-7).toString(Qt::ISODate));
        QVERIFY(clickName(QStringLiteral("leakageTrendMenu")));
        QVERIFY(clickName(QStringLiteral("leakageTrendPeriod_30d")));
        // Choosing a period loads again by itself. Waiting for the second request makes at(1)
        // below the one with the new period, and its start date must have moved along to thirty
        // days ago.
        QTRY_COMPARE(sent(QStringLiteral("distribution/analytics/leakage/trends"), "GET").size(), size_t(2));
        const Json second = sent(QStringLiteral("distribution/analytics/leakage/trends"), "GET").at(1);
        QCOMPARE(q(second, "period"), QStringLiteral("30d"));
        QCOMPARE(q(second, "startDate"), QDate::currentDate().addDays(-30).toString(Qt::ISODate));
        QTRY_COMPARE(textOf(QStringLiteral("leakageTrendStart")), DateTimeUtils::shownText(QDate::currentDate().addDays(-30).toString(Qt::ISODate), QStringLiteral("dd MMM yyyy")));
        snap(QStringLiteral("trends"));
        back();

        // Every predicted value 0: the bars stand at the floor, never at an undefined height.
        const Json zeros{{"status", true}, {"message", "ok"},
                         {"data", {{"currentRiskLevel", "critical"}, {"riskScore", 10}, {"confidenceLevel", 0.85},
                                   {"predictions", Json::array({{{"date", "D1"}, {"predictedValue", 0}},
                                                                {{"date", "D2"}, {"predictedValue", 0}}})},
                                   {"riskFactors", Json::array({{{"factor", "Heat"}, {"contribution", 0.35}}})}}}};
        // Queued before the screen is opened, because the screen asks for its forecast as soon as
        // it shows. The answer serves that one request; the refresh further down gets the
        // backend's own figures.
        QVERIFY(backend.queueAnswer(QStringLiteral("distribution/analytics/leakage/predictive"), 200, zeros));
        QVERIFY(openAnalysis(QStringLiteral("predictive"), QStringLiteral("leakagePredictiveScreen")));
        QVERIFY(waitFor(QStringLiteral("predictionBar_1")));
        // Bars are scaled by the largest value, and with nothing but zeros that would be 0 divided
        // by 0. The expected 10 is the lowest height a bar may have.
        QCOMPARE(waitFor(QStringLiteral("predictionBar_0"))->height(), 10.0);
        QCOMPARE(waitFor(QStringLiteral("predictionBar_1"))->height(), 10.0);
        // Fractions are shown as percentages in two ways: a contribution of 0.35 with one decimal
        // as "35.0%", the confidence of 0.85 with none as "85%".
        QCOMPARE(textOf(QStringLiteral("riskContribution_0")), QStringLiteral("35.0%"));
        QVERIFY(driver.waitForText(QStringLiteral("85%")));
        // A refresh brings the stand-in's own forecast of its events, drawn to the scale of its largest value.
        QVERIFY(clickName(QStringLiteral("leakagePredictiveRefresh")));
        // The queued answer had only two predictions, so a seventh bar can come only from the new
        // one.
        QTRY_VERIFY(driver.find(QStringLiteral("predictionBar_6")));
        // Asks the backend directly for the same forecast, so that the expected heights are worked
        // out from its figures and not written down here. own must outlive forecast, which refers
        // into it.
        const auto own = kiravo::test::await(BaseService().getData(QStringLiteral("distribution/analytics/leakage/predictive"), true));
        QCOMPARE(own.statusCode, 200);
        const Json &forecast = own.json["data"];
        // Finds the largest value and its position; of equal values the first is kept, as the
        // comparison is strict. Were every value 0, top would stay 0 and the division below would
        // have no meaning, hence the check after the loop.
        double top = 0;
        int tallest = 0;
        for (int i = 0; i < int(forecast["predictions"].size()); ++i)
            if (forecast["predictions"][i]["predictedValue"].get<double>() > top)
                top = forecast["predictions"][i]["predictedValue"].get<double>(), tallest = i;
        QVERIFY(top > 0);
        QCOMPARE(waitFor(QStringLiteral("predictionBar_%1").arg(tallest))->height(), 150.0);
        const double first = forecast["predictions"][0]["predictedValue"].get<double>();
        // The height is the value's share of the largest, times 150, held between 10 and 150. With
        // a largest value of 8, a first value of 2 gives 37.5, while 0.4 gives 7.5 and is raised
        // to 10. The small tolerance allows for rounding.
        QVERIFY(qAbs(waitFor(QStringLiteral("predictionBar_0"))->height() - qBound(10.0, first / top * 150.0, 150.0)) < 0.01);
        QVERIFY(driver.waitForText(QString::fromStdString(forecast["currentRiskLevel"].get<std::string>())));
        QVERIFY(driver.waitForText(QString::number(forecast["riskScore"].get<int>())));
        snap(QStringLiteral("predictive"));
        back();

        // The overall analysis answers late, after the partner one asked for next: the later choice stays.
        const Json stale{{"status", true}, {"message", "ok"}, {"data", {{"analysisScope", "overall (late)"}}}};
        // The answer is held back for 2.5 s and goes to the request made on opening, the overall
        // one. The partner request that follows is answered at once, so the two answers arrive in
        // the opposite order to their requests.
        QVERIFY(backend.queueAnswer(QStringLiteral("distribution/analytics/leakage/root-cause"), 200, stale, 2500));
        QVERIFY(openAnalysis(QStringLiteral("root-cause"), QStringLiteral("leakageRootCauseScreen")));
        QVERIFY(clickName(QStringLiteral("leakageScopeButton")));
        QVERIFY(clickName(QStringLiteral("leakageScope_partner")));
        QTRY_COMPARE(textOf(QStringLiteral("leakageScopeLine")), QStringLiteral("Analysis Scope: partner"));
        QVERIFY(waitFor(QStringLiteral("leakageCause_1")));
        // The overall analysis names no scope in its query; only a chosen one is sent. Checking
        // both requests also proves that the overall one really was made first.
        QCOMPARE(q(sent(QStringLiteral("distribution/analytics/leakage/root-cause"), "GET").at(0), "scope"), QStringLiteral("<none>"));
        QCOMPARE(q(sent(QStringLiteral("distribution/analytics/leakage/root-cause"), "GET").at(1), "scope"), QStringLiteral("partner"));
        // Longer than the 2.5 s delay, so the late answer has come in by the time the line is read
        // again. Without the wait the check would pass before the late answer could do any harm.
        QTest::qWait(3000);
        QCOMPARE(textOf(QStringLiteral("leakageScopeLine")), QStringLiteral("Analysis Scope: partner"));
        // The sections follow the scope as well: with partners chosen, the affected routes are
        // gone and the affected partners are shown.
        QTRY_VERIFY(!driver.find(QStringLiteral("leakageSection_mostAffectedRoutes")));
        QVERIFY(waitFor(QStringLiteral("leakageSection_mostAffectedPartners")));
        snap(QStringLiteral("root-cause"));
        back();

        QVERIFY(openAnalysis(QStringLiteral("dashboard"), QStringLiteral("leakageAnalyticsDashboardScreen")));
        QVERIFY(waitFor(QStringLiteral("leakageAlert_1")));
        // Each figure with its icon; the alerts' "View All", which opens nothing.
        QCOMPARE(textOf(QStringLiteral("leakageFigureIcon_0")), QStringLiteral("💰"));
        QCOMPARE(textOf(QStringLiteral("leakageFigureIcon_2")), QStringLiteral("🔔"));
        QQuickItem *viewAll = waitFor(QStringLiteral("leakageViewAllAlerts"));
        QVERIFY(viewAll && drawn(viewAll));
        QCOMPARE(viewAll->property("text").toString(), QStringLiteral("View All"));
        // Compared after the click to show that no screen was pushed.
        const int depth = Navigator::instance().depth();
        QVERIFY(driver.click(viewAll));
        QCOMPARE(Navigator::instance().depth(), depth);
        QCOMPARE(q(sent(QStringLiteral("distribution/analytics/leakage/dashboard"), "GET").at(0), "timePeriod"), QStringLiteral("30d"));
        back();
    }

    // A change made on the server: one record's fields.
    bool setRecord(const char *collection, const Json &id, const Json &fields)
    {
        // The id is passed as Json because collections differ in their keys: partners use numbers
        // such as 11, dispatches use strings such as "DSP-H-R90". Changes stay in the backend for
        // the rest of the run.
        return backend.control("POST", QStringLiteral("/__control/record"),
                               Json{{"collection", collection}, {"id", id}, {"fields", fields}}).status == 200;
    }

    void theHierarchyBuildsItsTree()
    {
        // Booth 11 under Sharma Dairy and agent 21 under booth 11, Sharma Dairy at its own 7.26 % commission;
        // yesterday's runs moved to today, so this month's figures hold them whatever the day.
        QVERIFY(setRecord("milkPartners", 11, {{"parentPartnerId", 1}}));
        // With the line above this gives a chain of three levels, 1 over 11 over 21. The language
        // slot at the end opens the same tree and relies on it.
        QVERIFY(setRecord("milkPartners", 21, {{"parentPartnerId", 11}}));
        QVERIFY(setRecord("milkPartners", 1, {{"commissionRate", 7.26}}));
        const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
        QVERIFY(setRecord("milkDispatches", "DSP-H-R90", {{"date", today}}));
        QVERIFY(setRecord("milkDispatches", "DSP-H-R91", {{"date", today}}));
        // The expected month's total is added up from the backend's own deliveries to partner 1.
        // There is no test of the date here; the sum counts on those deliveries belonging to this
        // month.
        double month = 0;
        const Json state = backend.state();
        for (const Json &d : state["milkDeliveries"])
            if (d["partnerId"] == Json(1))
                month += d["expectedAmount"].get<double>();
        // A sum of 0 would mean that no delivery was found, and the amount looked for below would
        // then prove nothing.
        QVERIFY(month > 0);
        QVERIFY(openMilkEntry(QStringLiteral("Chains"), QStringLiteral("Distributor Hierarchy"), QStringLiteral("distributorHierarchyScreen")));
        QVERIFY(waitFor(QStringLiteral("hierarchyNode_2")));
        // Only the top level is open at first: partner 2 shows, but booth 11 stays out of the tree
        // until its parent is clicked.
        QVERIFY(!driver.find(QStringLiteral("hierarchyNode_11")));
        QVERIFY(clickName(QStringLiteral("hierarchyNode_1")));
        QVERIFY(waitFor(QStringLiteral("hierarchyNode_11")));
        QVERIFY(clickName(QStringLiteral("hierarchyNode_11")));
        QQuickItem *grandChild = waitFor(QStringLiteral("hierarchyNode_21"));
        QVERIFY(grandChild);
        // Nested nodes have different parents, so their own x values cannot be compared; scene
        // coordinates can. Each level is indented by 16: with the top node at 40, the booth stands
        // at 56 and the agent at 72.
        const qreal top = waitFor(QStringLiteral("hierarchyNode_1"))->mapToScene({0, 0}).x();
        QCOMPARE(waitFor(QStringLiteral("hierarchyNode_11"))->mapToScene({0, 0}).x() - top, 16.0);
        QCOMPARE(grandChild->mapToScene({0, 0}).x() - top, 32.0);
        QVERIFY(driver.waitForText(QStringLiteral("Parent: Partner 11 Milk Booth")));
        QVERIFY(driver.waitForText(QStringLiteral("7.26%")));
        QVERIFY(driver.waitForText(QStringLiteral("₹") + QString::number(month, 'f', 2)));
        // Undefined actions are shown, disabled.
        QQuickItem *details = waitFor(QStringLiteral("hierarchyViewDetails"));
        QVERIFY(details && !details->isEnabled());
        QVERIFY(!waitFor(QStringLiteral("hierarchyEdit"))->isEnabled());
        snap(QStringLiteral("hierarchy"));
    }

    void aCommissionCalculationSendsItsRange()
    {
        QVERIFY(openMilkEntry(QStringLiteral("Chains"), QStringLiteral("Commissions"), QStringLiteral("commissionManagementScreen")));
        const QDate today = QDate::currentDate();
        // The default range runs from the first of the current month to today; on the first day of
        // a month both ends are the same day.
        const QDate first(today.year(), today.month(), 1);
        QCOMPARE(textOf(QStringLiteral("commissionRangeStart")), DateTimeUtils::shownText(first.toString(Qt::ISODate), QStringLiteral("dd MMM yyyy")));
        QCOMPARE(textOf(QStringLiteral("commissionRangeEnd")), DateTimeUtils::shownText(today.toString(Qt::ISODate), QStringLiteral("dd MMM yyyy")));
        QVERIFY(!waitFor(QStringLiteral("commissionLoad"))->isEnabled());
        QVERIFY(!waitFor(QStringLiteral("commissionRefresh"))->isEnabled());
        QVERIFY(waitFor(QStringLiteral("commissionEmpty")));
        // Cancel sends nothing.
        QVERIFY(clickName(QStringLiteral("commissionCalculate")));
        QVERIFY(clickName(QStringLiteral("commissionConfirmCancel")));
        // A request that should not come cannot be waited for, so a wrong one gets 300 ms to
        // arrive before the log is checked.
        QTest::qWait(300);
        QVERIFY(sent(QStringLiteral("distribution/commissions/calculate"), "POST").empty());
        QVERIFY(clickName(QStringLiteral("commissionCalculate")));
        QVERIFY(clickName(QStringLiteral("commissionConfirmCalculate")));
        QVERIFY(toastShown(QStringLiteral("Commissions calculated successfully")));
        // The cancelled dialog sent nothing, so the first POST is the one just confirmed.
        const Json body = sent(QStringLiteral("distribution/commissions/calculate"), "POST").at(0)["body"];
        const Json expected{{"startDate", json::ss(first.toString(QStringLiteral("yyyy-MM-dd")))},
                            {"endDate", json::ss(today.toString(QStringLiteral("yyyy-MM-dd")))}};
        QCOMPARE(QString::fromStdString(body.dump()), QString::fromStdString(expected.dump()));
        // A refusal shows its message, with "Retry" disabled.
        toastGone();
        QVERIFY(backend.queueAnswer(QStringLiteral("distribution/commissions/calculate"), 400,
                                    Json{{"status", false}, {"message", "Period locked"}}));
        QVERIFY(clickName(QStringLiteral("commissionCalculate")));
        QVERIFY(clickName(QStringLiteral("commissionConfirmCalculate")));
        // The text is the message of the queued answer, so the screen passes on the backend's
        // reason and not a general one.
        QTRY_COMPARE(textOf(QStringLiteral("commissionError")), QStringLiteral("Period locked"));
        QVERIFY(!waitFor(QStringLiteral("commissionRetry"))->isEnabled());
        snap(QStringLiteral("commissions"));
    }

    void chainPerformanceShows()
    {
        QVERIFY(openMilkEntry(QStringLiteral("Chains"), QStringLiteral("Chain Performance"), QStringLiteral("chainPerformanceScreen")));
        QVERIFY(waitFor(QStringLiteral("chainOverview_3")));
        const Json load = sent(QStringLiteral("distribution/chains/performance"), "GET").at(0);
        const QDate today = QDate::currentDate();
        QCOMPARE(q(load, "startDate"), QDate(today.year(), today.month(), 1).toString(Qt::ISODate));
        QCOMPARE(q(load, "endDate"), today.toString(Qt::ISODate));
        // The figures the stand-in computes for that range, from this month's deliveries.
        const auto own = kiravo::test::await(BaseService().getData(
            QStringLiteral("distribution/chains/performance"), true,
            QVariantMap{{QStringLiteral("startDate"), q(load, "startDate")}, {QStringLiteral("endDate"), q(load, "endDate")}}));
        QCOMPARE(own.statusCode, 200);
        const Json &p = own.json["data"];
        // Makes sure that there is revenue to show; with 0 the text checked next could be found
        // without a single delivery being counted. It rests on the dispatches that the hierarchy
        // slot moved to today.
        QVERIFY(p["networkRevenue"].get<double>() > 0);
        QVERIFY(driver.waitForText(QStringLiteral("₹") + QString::number(p["networkRevenue"].get<double>(), 'f', 2)));
        QVERIFY(driver.waitForText(QStringLiteral("₹") + QString::number(p["partnerMetrics"][0]["revenue"].get<double>(), 'f', 0)));
        // Picks the highest score, the first one on a tie. Its bar must reach the full 150, since
        // the bars are drawn to the scale of the largest.
        int best = 0;
        for (int i = 0; i < int(p["trends"].size()); ++i)
            if (p["trends"][i]["performanceScore"].get<double>() > p["trends"][best]["performanceScore"].get<double>())
                best = i;
        QCOMPARE(waitFor(QStringLiteral("chainTrendBar_%1").arg(best))->height(), 150.0);
        snap(QStringLiteral("performance"));
        // The range dialog names its ends "Start Date: " and "End Date: ".
        QVERIFY(clickName(QStringLiteral("chainRangeButton")));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("chainRangeStartLabel")), QStringLiteral("Start Date: "), 10000);
        QCOMPARE(textOf(QStringLiteral("chainRangeEndLabel")), QStringLiteral("End Date: "));
        QCOMPARE(textOf(QStringLiteral("chainRangeStart")), DateTimeUtils::shownText(QDate(today.year(), today.month(), 1).toString(Qt::ISODate), QStringLiteral("dd MMM yyyy")));
        // Closes the dialog with the range unchanged, so it does not stay over the window for the
        // next slot.
        driver.key(Qt::Key_Escape);
    }

    void aProfitPoolThatIsNoNumberIsRefusedAndAPreviewRuns()
    {
        QVERIFY(openMilkEntry(QStringLiteral("Chains"), QStringLiteral("Profit Sharing"), QStringLiteral("profitSharingScreen")));
        QCOMPARE(textOf(QStringLiteral("profitPeriod")), QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
        // A pool that is no figure ("abc", an exponent) is refused in the rule's words, naming the field, under it.
        for (const char *typed : {"abc", "1e5"}) {
            // "1e5" is tried besides "abc" because common number parsing reads it as 100000; the
            // field must refuse it all the same. The clear removes the text of the round before.
            QVERIFY(typeInto(QStringLiteral("profitPool"), QString::fromLatin1(typed), true));
            QVERIFY(clickName(QStringLiteral("profitCalculate")));
            QTRY_VERIFY2(waitFor(QStringLiteral("profitPool"))->property("errorText").toString().startsWith(QStringLiteral("Profit Pool Amount")),
                         typed);
        }
        // The refusals come before any request, and this must be checked before the earlier run is
        // posted below.
        QVERIFY(sent(QStringLiteral("distribution/profit-sharing/calculate"), "POST").empty());
        // An earlier run, made on another device, is the history.
        const TestBackend::Reply earlier = backend.control("POST", QStringLiteral("/api/distribution/profit-sharing/calculate"),
                                                           Json{{"period", QDate::currentDate().addMonths(-1).toString(QStringLiteral("yyyy-MM")).toStdString()}, {"profitPool", 500}}, TestBackend::signInToken());
        QCOMPARE(earlier.status, 200);
        QVERIFY(typeInto(QStringLiteral("profitPool"), QStringLiteral("1500"), true));
        // The total follows the typed text before anything is calculated, and without decimals;
        // the calculated amount further down has two.
        QCOMPARE(textOf(QStringLiteral("profitTotalPool")), QStringLiteral("₹1500"));
        QVERIFY(clickName(QStringLiteral("profitCalculate")));
        QVERIFY(waitFor(QStringLiteral("profitShare_2")));
        // The whole pool is shared among this month's partners.
        QCOMPARE(textOf(QStringLiteral("profitAvailable")), QStringLiteral("₹1500.00"));
        QVERIFY(waitFor(QStringLiteral("profitHistory")));
        QVERIFY(!waitFor(QStringLiteral("profitApprove"))->isEnabled());
        QVERIFY(!waitFor(QStringLiteral("profitRefresh"))->isEnabled());
        // Takes the latest POST, the one from the window, because the earlier run was posted to
        // the same calculation.
        const Json body = sent(QStringLiteral("distribution/profit-sharing/calculate"), "POST").back()["body"];
        // The pool must travel as a number; the text "1500" would look the same on the screen.
        QVERIFY(body["profitPool"].is_number());
        QCOMPARE(body["profitPool"].get<double>(), 1500.0);
        QCOMPARE(body["period"], Json(json::ss(QDate::currentDate().toString(QStringLiteral("yyyy-MM")))));
        snap(QStringLiteral("profit"));
    }

    // Hindi chosen in Settings › Language: every leakage and chain screen speaks it; only the stand-in's
    // own words (names, causes, insights) stay as they were sent.
    void theScreensFollowTheChosenLanguage()
    {
        toastGone();
        QVERIFY(driver.chooseLanguage(QStringLiteral("hi_IN")));
        // Collects the texts that may stay in English: the quoted strings in the backend's own
        // sources, then the words typed or queued by earlier slots. A new English text sent by a
        // step above has to be added here, or it is reported as untranslated.
        QStringList server;
        for (const char *file : {"milk-leakage.js", "milk-analytics.js", "milk-core.js", "milk-trips.js"})
            server += quotedTexts(QStringLiteral(KIRAVO_SOURCE_DIR "/backend/lib/features/") + QString::fromLatin1(file));
        server << QStringLiteral("Van door open") << QStringLiteral("Period locked"); // sent by the steps above
        // The server's codes and the catalogue's product name, shown as sent.
        server << QStringLiteral("SUMMARY") << QStringLiteral("DETAILED") << QStringLiteral("TREND") << QStringLiteral("ROOT_CAUSE")
               << QStringLiteral("Toned Milk");
        // Findings from all screens are gathered and checked once at the end, so a single run
        // lists every leftover word instead of stopping at the first screen.
        QStringList english;
        // The screen itself (the side menu's milk entries are the menu's own texts) and any open popup.
        auto check = [&](const QString &what, const QString &screen) {
            // Gives the screen time to finish drawing before its texts are read.
            QTest::qWait(600);
            english << englishWordsOnScreen(window, waitFor(screen), what, QStringLiteral("hi_IN"), server);
            snap(QStringLiteral("hindi-") + what);
        };
        QVERIFY(openMilkEntry(QStringLiteral("Reports"), QStringLiteral("Leakage Report"), QStringLiteral("leakageReportScreen")));
        QVERIFY(waitFor(QStringLiteral("leakageRow_1")));
        check(QStringLiteral("report"), QStringLiteral("leakageReportScreen"));
        QVERIFY(openAnalysis(QStringLiteral("events"), QStringLiteral("leakageEventsScreen")));
        QVERIFY(waitFor(QStringLiteral("leakageEvent_LE-0002")));
        check(QStringLiteral("events"), QStringLiteral("leakageEventsScreen"));
        QVERIFY(clickName(QStringLiteral("leakageReportEvent")));
        QVERIFY(waitFor(QStringLiteral("leakageDescription")));
        check(QStringLiteral("event-dialog"), QStringLiteral("leakageEventsScreen"));
        // The dialog must be closed first, so that back() leaves the events screen itself.
        QVERIFY(clickName(QStringLiteral("leakageEventCancel")));
        QTRY_VERIFY(!driver.find(QStringLiteral("leakageDescription")));
        back();
        for (const auto &[last, screen] : {std::pair{"reports", "leakageReportsScreen"}, {"trends", "leakageTrendsScreen"},
                                           {"predictive", "leakagePredictiveScreen"}, {"root-cause", "leakageRootCauseScreen"},
                                           {"dashboard", "leakageAnalyticsDashboardScreen"}}) {
            QVERIFY(openAnalysis(QString::fromLatin1(last), QString::fromLatin1(screen)));
            // These five screens have no item in common that marks the end of loading, so a fixed
            // time is allowed for their answers; a screen read too early would hide its texts from
            // the check.
            QTest::qWait(1500);
            check(QString::fromLatin1(last), QString::fromLatin1(screen));
            back();
        }
        QVERIFY(openMilkEntry(QStringLiteral("Chains"), QStringLiteral("Distributor Hierarchy"), QStringLiteral("distributorHierarchyScreen")));
        // Opened by one level so that the texts of a child node are read too.
        QVERIFY(clickName(QStringLiteral("hierarchyNode_1")));
        QVERIFY(waitFor(QStringLiteral("hierarchyNode_11")));
        check(QStringLiteral("hierarchy"), QStringLiteral("distributorHierarchyScreen"));
        QVERIFY(openMilkEntry(QStringLiteral("Chains"), QStringLiteral("Commissions"), QStringLiteral("commissionManagementScreen")));
        check(QStringLiteral("commissions"), QStringLiteral("commissionManagementScreen"));
        QVERIFY(openMilkEntry(QStringLiteral("Chains"), QStringLiteral("Chain Performance"), QStringLiteral("chainPerformanceScreen")));
        QVERIFY(waitFor(QStringLiteral("chainOverview_3")));
        check(QStringLiteral("chain-performance"), QStringLiteral("chainPerformanceScreen"));
        QVERIFY(openMilkEntry(QStringLiteral("Chains"), QStringLiteral("Profit Sharing"), QStringLiteral("profitSharingScreen")));
        // Calculated again because the screen is opened anew; without a result the texts of the
        // shares would not be on it to be checked.
        QVERIFY(typeInto(QStringLiteral("profitPool"), QStringLiteral("1500"), true));
        QVERIFY(clickName(QStringLiteral("profitCalculate")));
        QVERIFY(waitFor(QStringLiteral("profitShare_2")));
        check(QStringLiteral("profit"), QStringLiteral("profitSharingScreen"));
        // The findings become the failure message, one to a line.
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    }

    // Takes the window down while the application and the backend are still alive, before the
    // members are destroyed.
    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    // Created first and so destroyed last: the test object, with anything of the window it still
    // holds, goes before it.
    QApplication app(argc, argv);
    kiravo::configureApplication();
    LeakageChainRoadTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_leakagechainroad.moc"
