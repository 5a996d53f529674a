// The appointments page through the window against the stand-in: each status tab's cards and the actions
// they offer (also a notification card of an unknown status), the tab badges at 99 and "100+", the date
// range chosen on the calendar with its label and the range sent, the cancel and delete questions (from
// the list and from a notification), and a card's services, attachments and address dialogs.

#include "../printing/LoopbackPrinter.h"
#include "AppointmentWindow.h"
#include "Await.h"
#include "Render.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "appointments/AttachmentController.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "notify/OrderSounds.h"
#include "notify/SoundOutput.h"
#include "printing/PrinterManagerController.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
// A string comes back bare, other values as their JSON text, so an id held as the number 2 and one
// held as "2" both read as 2. That lets booking() and the query checks compare fields without
// caring about their JSON type.
QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }
// Counted from the day of the call and written as yyyy-MM-dd, the form the range is sent in: with
// today at 2026-03-01, day(-1) is 2026-02-28.
QString day(int offset) { return QDate::currentDate().addDays(offset).toString(Qt::ISODate); }

// An audio output that plays until stopped: the looping order alert rings on it.
class RingingPlayer : public SoundPlayer
{
public:
    // Only the flag changes: no file is opened and the volume is ignored, so a sound path that
    // exists nowhere still counts as playing.
    void play(const QString &, double) override { m_playing = true; }
    void stop() override { m_playing = false; }
    bool isPlaying() const override { return m_playing; }

private:
    // Never falls back by itself, as a real sound would at its end; stop() is the one way to
    // silence it.
    bool m_playing = false;
};
// Reports one device and hands out silent players, so an alert can ring on a machine without audio
// hardware. Each createPlayer() call makes a new player, silent at first and owned by the caller.
class RingingOutput : public SoundOutput
{
public:
    int deviceCount() override { return 1; }
    std::unique_ptr<SoundPlayer> createPlayer() override { return std::make_unique<RingingPlayer>(); }
};
} // namespace

// The tests share one backend, one window and one signed-in session, and Qt Test runs the slots in
// the order they are declared, so a test builds on what earlier ones left. APT1001 (Asha Verma)
// starts pending, is accepted from a notification and stays scheduled from then on; APT1002 (Ravi
// Kumar) is canceled and deleted; the appointment printer is removed; the staff test changes who
// is signed in. Moving a slot, or leaving a booking in another status, breaks later ones.
class AppointmentScreenTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    // Its address is registered with the backend as the store's printer, and what the app prints
    // lands in its jobs list, which the print tests empty before they click.
    LoopbackPrinter printer;
    // Filled together with the window by startSignedIn(), and destroyed in cleanupTestCase(),
    // while the backend and the application object still exist.
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    // Counts the events sent, so that each notification gets its own id: three events for APT1001
    // are N-APT1001-1, N-APT1001-2 and N-APT1001-3.
    int events = 0;
    // The key gap matters to searchReloadsOnce(): five keys 60 ms apart take about 300 ms, which
    // has to stay inside the search field's wait, or the typing would cause more than one reload.
    WindowDriver drive{WindowDriver::Options{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 150,
                                             .keyGapMs = 60, .popupsByName = true}};

    // Finds a card by a text on it: from each item showing that text it climbs the parents to a
    // drawn item called cardName. Null is an ordinary answer, meaning no such card right now, so
    // callers poll it while a list loads. A reload can replace the cards, so a pointer kept from
    // before one should be looked up again.
    QQuickItem *cardOf(const QString &name, const QString &cardName = QStringLiteral("appointmentCard"))
    {
        // The same text may also stand outside a card; such an item climbs to the root without a
        // match and the next one is tried.
        for (QQuickItem *n : textItems(drive.top(), name))
            for (QQuickItem *p = n; p; p = p->parentItem())
                if (p->objectName() == cardName && drawn(p))
                    return p;
        return nullptr;
    }
    // Reads the backend's state afresh on each call and returns a copy of the first booking whose
    // field reads as value. Tests can therefore alter the result as a model without touching what
    // is stored. Deleted bookings are found too, as deletion only fills their deletedAt.
    Json booking(const QString &field, const QString &value)
    {
        const Json all = backend.state()["appointments"];
        for (const Json &a : all)
            if (text(a[field.toStdString()]) == value)
                return a;
        // A null value, not an error: a field taken from it is null as well, so a comparison with
        // an expected status fails instead of passing by accident.
        return nullptr;
    }
    // The shown tab of `status`, reloaded by its tap.
    bool showTab(const QString &status)
    {
        // True means only that the tap was made. The list arrives later, so callers go on to wait
        // for a card or a badge. Tapping the tab already shown reads its list too, which is how
        // queued answers get used and how the stored list is brought back.
        return drive.click(QStringLiteral("appointmentTab_") + status);
    }
    // Dialog and button are looked up anew on each call, because each question opens its dialog
    // again.
    QQuickItem *buttonIn(const QString &name, const QString &label) { return dialogButton(drive.find(name), label); }
    // A day of the range calendar tapped, its month shown first.
    bool tapDay(const QDate &d)
    {
        // The day cells are named by ISO date, for example calendarDay_2026-03-01.
        const QString cell = QStringLiteral("calendarDay_") + d.toString(Qt::ISODate);
        // Each round either taps the day or moves one month, so a day up to seven months away is
        // reached: seven moves and the tap. The tests go back ten days at most, which is one move.
        for (int i = 0; i < 8; ++i) {
            // Looked up in every round, so a dialog that closes midway ends the search with false.
            QQuickItem *calendar = drive.find(QStringLiteral("calendarPicker"));
            if (!calendar)
                return false;
            // Months are counted in one running number, so a year's end needs no special case. The
            // calendar's month starts at 0 and QDate's at 1, hence the - 1 below: January 2026 is
            // 2026 * 12 + 0 = 24312 and December 2025 is 2025 * 12 + 11 = 24311, one step back.
            const int shown = calendar->property("visibleYear").toInt() * 12 + calendar->property("visibleMonth").toInt();
            const int wanted = d.year() * 12 + d.month() - 1;
            if (shown == wanted)
                return drive.click(cell);
            // The result of the tap is not looked at, since the next round reads the shown month
            // again; arrows that have no effect use up the rounds and end in false.
            drive.click(shown > wanted ? QStringLiteral("calendarPrevious") : QStringLiteral("calendarNext"));
        }
        return false;
    }
    // A queued list answer of `status` holding `count` copies of a stored booking.
    bool queueList(const QString &status, int count, const Json &model)
    {
        // The copies keep the model's customer, services and payments; id, reference and status
        // are replaced, so a booking stored under another status can serve as the model.
        Json list = Json::array();
        for (int i = 0; i < count; ++i) {
            Json a = model;
            // Distinct ids and references keep the copies apart from one another and from the
            // stored bookings: a count of 3 gives 5000 to 5002 and APT5000 to APT5002.
            a["id"] = 5000 + i;
            a["referenceId"] = json::ss(QStringLiteral("APT%1").arg(5000 + i));
            a["status"] = json::ss(status);
            list.push_back(a);
        }
        // The query is part of the match because a reload of the page asks the same path once for
        // each of the five tabs; without it another tab's request could take the answer. The
        // answer serves one request, and the next tap on the tab gets the stored list again.
        return backend.queue(Json{{"path", "/api/appointment/getAll"}, {"status", 200}, {"query", Json{{"status", json::ss(status)}}},
                                  {"body", Json{{"status", true}, {"message", "Appointments fetched"}, {"data", list}}}});
    }
    // Pushes a new-booking notification to the signed-in app. The app then fetches the booking by
    // its reference, so a test that wants a special answer must queue it before this call.
    bool liveEvent(const QString &reference)
    {
        // Events are addressed by the app's device token; without one there is nobody to send to,
        // and the test fails here at once instead of waiting out the time limit.
        const std::optional<QString> token = SessionManager().getDeviceToken();
        if (!token || token->isEmpty())
            return false;
        const Json event{{"socketNotification",
                          {{"id", json::ss(QStringLiteral("N-%1-%2").arg(reference).arg(++events))}, {"type", "APPOINTMENT"}, {"orderId", json::ss(reference)},
                           {"title", "New booking"}, {"body", "A booking was made online"}}}};
        // Sent again until at least one receiver is counted, for up to ten seconds. The event is
        // built once above, so the repeats carry the same id.
        return QTest::qWaitFor([&] { return backend.emitEvent(*token, event) >= 1; }, 10000);
    }

private slots:
    // The order matters: the home directory is set apart, the backend runs before the client is
    // pointed at it, and the store and its printer are in place before the app signs in and reads
    // them. When a check fails here, Qt Test runs none of the test functions.
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        // Set before sign-in, so the store the app loads is already a service provider.
        QVERIFY(backend.control("POST", "/__control/store", Json{{"isServiceProvider", true}}).status == 200);
        // The store's receipt printer on loopback, assigned the booking confirmations, saved before the app
        // reads its printers.
        {
            // The app has not started yet, so the printer is added with a plain network request
            // under the backend's own sign-in token, not through BaseService as later tests do.
            QNetworkAccessManager net;
            QNetworkRequest request(QUrl(backend.apiUrl(QStringLiteral("printer/addPrinter"))));
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            request.setRawHeader("Authorization", "Bearer " + TestBackend::signInToken().toUtf8());
            // APPOINTMENT is the operation that printFromCard() relies on;
            // printWithoutAnAppointmentPrinter() later deletes this printer and adds one for ORDER
            // only.
            const Json p{{"storeId", demo::kStoreId}, {"name", "Front desk"}, {"address", json::ss(printer.address())}, {"type", "USB"},
                         {"paperSize", "80mm"}, {"assignedOperations", Json::array({"APPOINTMENT"})}};
            QNetworkReply *reply = net.post(request, json::dump(p));
            // The reply finishes through event processing, so connecting before exec() cannot miss
            // the signal, and the local loop makes the request synchronous for this setup.
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            reply->deleteLater();
        }
        startSignedIn(engine, window, drive, kAppointmentsSignIn);
        // A failed check inside startSignedIn() returns from that helper only, so the failure has
        // to be asked for here, or the setup would go on without a window.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(drive.openMenu(QStringLiteral("Appointments")));
        QVERIFY(drive.waitFor(QStringLiteral("myAppointmentsScreen"), 30000));
        // Before any range is chosen the lists and the figures are asked for without one.
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("appointment/dashboard/analytics")).size() >= 1, 15000);
        // The front entry is the first request of the run on each path, sent before a range could
        // be chosen. The date keys have to be present and empty, which is not the same as being
        // left out; the path serves as the failure message.
        for (const char *path : {"appointment/getAll", "appointment/dashboard/stats", "appointment/dashboard/analytics"}) {
            const Json q = backend.requests(QString::fromLatin1(path)).front()["query"];
            QVERIFY2(q.contains("startDate") && text(q["startDate"]).isEmpty() && text(q["endDate"]).isEmpty(), path);
        }
        QCOMPARE(drive.find(QStringLiteral("appointmentDateRange"))->property("text").toString(), QStringLiteral("🗓 Date Range"));
    }

    // Each tab's card offers what its tab allows (never what the booking's own status says).
    void cardActionsByTab_data()
    {
        // Each row names a seeded customer found under that tab and the actions the card must
        // show; the actions not named must be absent. The rows depend on the seeds being
        // untouched, so they run ahead of the tests that cancel, accept or delete.
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("pending") << "pending" << "Asha Verma" << QStringList{"cardCancel", "cardAccept"};
        QTest::newRow("scheduled") << "scheduled" << "Ravi Kumar"
                                   << QStringList{"cardPrint", "cardLocation", "cardEdit", "cardCancel", "cardCreateBill"};
        QTest::newRow("completed") << "completed" << "Meena Iyer" << QStringList{"cardDelete", "cardCompleted"};
        QTest::newRow("canceled") << "canceled" << "Sunil Rao" << QStringList{"cardDelete", "cardCancelled"};
        QTest::newRow("missed") << "missed" << "Farah Khan" << QStringList{"cardDelete", "cardReschedule"};
    }
    void cardActionsByTab()
    {
        QFETCH(QString, tab);
        QFETCH(QString, customer);
        QFETCH(QStringList, shown);
        QVERIFY(showTab(tab));
        QQuickItem *card = nullptr;
        // The tap returns before the list is in, so the card is polled for and kept once it is
        // drawn.
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(customer)) != nullptr, 15000);
        // Checked in both directions: for the pending card, cardCancel and cardAccept have to be
        // visible and the other eight must not be. A new card action needs its name here,
        // otherwise a tab showing it wrongly goes unnoticed.
        static const QStringList all{"cardPrint", "cardLocation", "cardEdit", "cardCancel", "cardDelete", "cardAccept",
                                     "cardCreateBill", "cardCompleted", "cardCancelled", "cardReschedule"};
        for (const QString &name : all)
            QVERIFY2(bool(visibleItem(card, name)) == shown.contains(name), qPrintable(tab + ": " + name));
    }

    // A scheduled card's print mark loads the booking afresh and prints its confirmation.
    void printFromCard()
    {
        QVERIFY(showTab(QStringLiteral("scheduled")));
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(QStringLiteral("Ravi Kumar"))) != nullptr, 15000);
        // Emptied so that the last job below can only come from this click.
        printer.jobs.clear();
        // Counted before the click, so that the fresh read shows as exactly one more request.
        const size_t reads = backend.requests(QStringLiteral("appointment/getAppointmentDetails")).size();
        QVERIFY(drive.click(visibleItem(card, QStringLiteral("cardPrint"))));
        QTRY_VERIFY_WITH_TIMEOUT(!printer.jobs.isEmpty(), 15000);
        // The customer's name must stand in the job as plain text; on failure the first 400 bytes
        // of the job are shown.
        QVERIFY2(printer.jobs.last().contains("Ravi Kumar"), printer.jobs.last().left(400).constData());
        const Json asked = backend.requests(QStringLiteral("appointment/getAppointmentDetails"));
        // No waiting is needed: the confirmation is printed from the loaded booking, so by the
        // time a job exists its read is already in the request log.
        QCOMPARE(asked.size(), reads + 1);
        QCOMPARE(text(asked.back()["query"]["referenceId"]), QStringLiteral("APT1002"));
    }

    // A notification card of a status that is none of the five offers delete and reschedule.
    void notificationCardOfAnUnknownStatus()
    {
        // The status is altered on a copy; the stored booking stays pending, which the cancel and
        // accept tests need.
        Json a = booking(QStringLiteral("referenceId"), QStringLiteral("APT1001"));
        a["status"] = "on_hold";
        // Queued before the event is sent, since the event itself makes the app ask for the
        // details.
        QVERIFY(backend.queueAnswer(QStringLiteral("appointment/getAppointmentDetails"), 200,
                                    Json{{"status", true}, {"message", "Appointment fetched"}, {"data", a}}));
        QVERIFY(liveEvent(QStringLiteral("APT1001")));
        QQuickItem *card = drive.waitFor(QStringLiteral("liveAppointmentCard"), 15000);
        QVERIFY(card);
        // The dialog can be up before its booking has loaded, so the actions are checked only once
        // the customer's name shows.
        QTRY_VERIFY_WITH_TIMEOUT(itemWithText(card, QStringLiteral("Asha Verma")), 10000);
        QVERIFY(visibleItem(card, QStringLiteral("cardDelete")) && visibleItem(card, QStringLiteral("cardReschedule")));
        QVERIFY(!visibleItem(card, QStringLiteral("cardAccept")) && !visibleItem(card, QStringLiteral("cardCancel")));
        // Closed, and waited for, so that the next test does not start beneath an open dialog.
        drive.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("liveAppointmentCard")), 10000);
    }

    void badges()
    {
        const Json model = booking(QStringLiteral("referenceId"), QStringLiteral("APT1001"));
        // The two sides of the limit: 99 is the last count shown as it is, 100 the first shown as
        // "100+". The answer is queued before the tap that uses it up.
        for (const auto &[count, badge] : {std::pair{99, "99"}, std::pair{100, "100+"}}) {
            QVERIFY(queueList(QStringLiteral("pending"), count, model));
            QVERIFY(showTab(QStringLiteral("pending")));
            QTRY_COMPARE_WITH_TIMEOUT(drive.find(QStringLiteral("appointmentBadge_pending"))->property("text").toString(),
                                      QString::fromLatin1(badge), 15000);
        }
        // The stored list again.
        QVERIFY(showTab(QStringLiteral("pending")));
        // One seeded booking, APT1001, is pending at this point of the run, hence "1".
        QTRY_COMPARE_WITH_TIMEOUT(drive.find(QStringLiteral("appointmentBadge_pending"))->property("text").toString(), QStringLiteral("1"),
                                  15000);
    }

    // Cancel asks first: "No" changes nothing, "Yes" cancels and the Cancelled tab shows it. A canceled
    // booking's delete asks too. From a notification, its dialog closes before the question.
    void cancelAndDeleteAsk()
    {
        QVERIFY(showTab(QStringLiteral("scheduled")));
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(QStringLiteral("Ravi Kumar"))) != nullptr, 15000);
        // "No" has to come first, as "Yes" takes the booking out of this tab. The second round
        // clicks the card found before the first, so it also relies on "No" leaving the list as it
        // is.
        for (bool yes : {false, true}) {
            QVERIFY(drive.click(visibleItem(card, QStringLiteral("cardCancel"))));
            QVERIFY(drive.waitFor(QStringLiteral("appointmentConfirmDialog"), 5000));
            QVERIFY(drive.waitForText(QStringLiteral("Are you sure you want to cancel this appointment?"), false, 5000));
            // Lets the dialog settle after opening, so that the positions compared below and the
            // click that follows meet buttons that no longer move.
            QTest::qWait(400);
            // No on the left of Yes, as in every question of the counter.
            {
                QQuickItem *no = buttonIn(QStringLiteral("appointmentConfirmDialog"), QStringLiteral("No"));
                QQuickItem *yesButton = buttonIn(QStringLiteral("appointmentConfirmDialog"), QStringLiteral("Yes"));
                QVERIFY(no && yesButton);
                // Both corners are mapped to the scene because the x of an item is relative to its
                // own parent, and the two need not share one.
                QVERIFY(no->mapToScene({0, 0}).x() < yesButton->mapToScene({0, 0}).x());
            }
            QVERIFY(drive.click(buttonIn(QStringLiteral("appointmentConfirmDialog"), yes ? QStringLiteral("Yes") : QStringLiteral("No"))));
            QTRY_VERIFY(!drive.find(QStringLiteral("appointmentConfirmDialog")));
            if (!yes) {
                // Time for a wrongly sent change to reach the backend; checked at once, the status
                // would still read scheduled whether or not "No" had sent something.
                QTest::qWait(300);
                QCOMPARE(text(booking(QStringLiteral("referenceId"), QStringLiteral("APT1002"))["status"]), QStringLiteral("scheduled"));
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(text(booking(QStringLiteral("referenceId"), QStringLiteral("APT1002"))["status"]), QStringLiteral("canceled"),
                                  15000);
        // One status change, by the booking's id ("No" sent nothing).
        const Json changes = backend.requests(QStringLiteral("appointment/changeStatus/2"));
        // The exact count covers both rounds: a request sent by "No" would make it two. The path
        // ends in the booking's id, 2, while the cards and notifications go by the reference
        // APT1002.
        QCOMPARE(changes.size(), size_t(1));
        QCOMPARE(changes[0]["method"], Json("PUT"));
        QCOMPARE(changes[0]["body"], (Json{{"status", "canceled"}}));
        QVERIFY(drive.waitForText(QStringLiteral("Appointment canceled"), false, 10000));
        // The canceled booking must leave the scheduled tab without a tap on it; only then is the
        // Cancelled tab opened.
        QTRY_VERIFY_WITH_TIMEOUT(!cardOf(QStringLiteral("Ravi Kumar")), 15000);
        QVERIFY(showTab(QStringLiteral("canceled")));
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(QStringLiteral("Ravi Kumar"))) != nullptr, 15000);
        QVERIFY(drive.click(visibleItem(card, QStringLiteral("cardDelete"))));
        QVERIFY(drive.waitForText(QStringLiteral("Are you sure you want to permanently delete this appointment?"), false, 5000));
        QTest::qWait(400);
        QVERIFY(drive.click(buttonIn(QStringLiteral("appointmentConfirmDialog"), QStringLiteral("Yes"))));
        // Deleting marks the record and does not remove it: the booking stays in the backend's
        // state with deletedAt filled, so cardPaymentTextReadsFromItsStart() can still use it as a
        // model.
        QTRY_VERIFY_WITH_TIMEOUT(!booking(QStringLiteral("referenceId"), QStringLiteral("APT1002"))["deletedAt"].is_null(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!cardOf(QStringLiteral("Ravi Kumar")), 15000);

        // From a notification: the dialog closes, then the question; "No" leaves the booking pending.
        QVERIFY(liveEvent(QStringLiteral("APT1001")));
        QQuickItem *live = drive.waitFor(QStringLiteral("liveAppointmentCard"), 15000);
        QVERIFY(live);
        QTRY_VERIFY_WITH_TIMEOUT(itemWithText(live, QStringLiteral("Asha Verma")), 10000);
        QTest::qWait(400);
        QVERIFY(drive.click(visibleItem(live, QStringLiteral("cardCancel"))));
        // The order is part of the check: first the notification's dialog goes, then the question
        // is awaited.
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("liveAppointmentCard")), 5000);
        QVERIFY(drive.waitFor(QStringLiteral("appointmentConfirmDialog"), 5000));
        QTest::qWait(400);
        QVERIFY(drive.click(buttonIn(QStringLiteral("appointmentConfirmDialog"), QStringLiteral("No"))));
        QTRY_VERIFY(!drive.find(QStringLiteral("appointmentConfirmDialog")));
        // acceptFromNotification() comes next and needs APT1001 to be still pending.
        QCOMPARE(text(booking(QStringLiteral("referenceId"), QStringLiteral("APT1001"))["status"]), QStringLiteral("pending"));
    }

    // Accepted from a notification: the booking is scheduled, both lists read again, then the dialog closes.
    void acceptFromNotification()
    {
        // The toast of an earlier event may still be on screen; it is waited out so that this test
        // begins with a clear window.
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("liveToast")), 20000);
        QVERIFY(liveEvent(QStringLiteral("APT1001")));
        QQuickItem *live = drive.waitFor(QStringLiteral("liveAppointmentCard"), 15000);
        QVERIFY(live);
        QTRY_VERIFY_WITH_TIMEOUT(itemWithText(live, QStringLiteral("Asha Verma")), 10000);
        QTest::qWait(400);
        // Taken after the booking has loaded and right before the click, so that the two list
        // reads caused by accepting can be counted exactly.
        const size_t lists = backend.requests(QStringLiteral("appointment/getAll")).size();
        QVERIFY(drive.click(visibleItem(live, QStringLiteral("cardAccept"))));
        // The dialog closes last, after the change and the list reads, so once it is gone the
        // checks below can look at the results without polling.
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("liveAppointmentCard")), 10000);
        QCOMPARE(text(booking(QStringLiteral("referenceId"), QStringLiteral("APT1001"))["status"]), QStringLiteral("scheduled"));
        const Json read = backend.requests(QStringLiteral("appointment/getAll"));
        QCOMPARE(read.size(), lists + 2);
        // The tab the booking enters is read first, then the one it leaves.
        QCOMPARE(text(read[lists]["query"]["status"]), QStringLiteral("scheduled"));
        QCOMPARE(text(read[lists + 1]["query"]["status"]), QStringLiteral("pending"));
        QVERIFY(drive.find(QStringLiteral("myAppointmentsScreen")));
    }

    // A card's action answers the looping order alert: its cancel mark stops the sound before it asks.
    void cardActionStopsTheAlert()
    {
        // A separate alert on the silent output takes the place of the app's own for this test, so
        // its ringing can be watched without sound.
        OrderSounds sounds(std::make_shared<RingingOutput>(), nullptr);
        OrderSounds *const appSounds = OrderSounds::shared();
        OrderSounds::setShared(&sounds);
        // QVERIFY returns from the function when it fails, so the app's own object is put back by
        // a guard. Being declared after sounds, the guard runs before sounds is destroyed, and the
        // shared pointer never refers to a dead object.
        const auto restore = qScopeGuard([appSounds] { OrderSounds::setShared(appSounds); });
        // The path is just handed to the player, which ignores it; starting the sound is what sets
        // the alert ringing.
        sounds.startOrderSound(QStringLiteral("sound/order.mp3"));
        QVERIFY(sounds.isAlertRinging());
        QVERIFY(showTab(QStringLiteral("scheduled")));
        QQuickItem *card = nullptr;
        // Asha Verma's booking was accepted in the test before, and it is the one looked for here
        // because Ravi Kumar's has been deleted.
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(QStringLiteral("Asha Verma"))) != nullptr, 15000);
        QVERIFY(drive.click(visibleItem(card, QStringLiteral("cardCancel"))));
        QVERIFY(drive.waitFor(QStringLiteral("appointmentConfirmDialog"), 5000));
        // Checked while the question is still unanswered: the tap on the mark silences the alert,
        // whatever the answer turns out to be.
        QVERIFY(!sounds.isAlertRinging());
        QTest::qWait(400);
        // "No" keeps the booking scheduled for the tests that follow.
        QVERIFY(drive.click(buttonIn(QStringLiteral("appointmentConfirmDialog"), QStringLiteral("No"))));
        QTRY_VERIFY(!drive.find(QStringLiteral("appointmentConfirmDialog")));
    }

    // A new booking and a card's status change are followed by the figures: the panel asks for them again
    // without a tap on refresh.
    void figuresFollowTheBookings()
    {
        QVERIFY(showTab(QStringLiteral("scheduled")));
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(QStringLiteral("Asha Verma"))) != nullptr, 15000);
        const QString analytics = QStringLiteral("appointment/dashboard/analytics");
        const QString stats = QStringLiteral("appointment/dashboard/stats");
        // Both counts are taken before the cancellation; the checks below ask for more than these,
        // not for an exact number, as the panel may read its figures more than once.
        const size_t before = backend.requests(analytics).size(), statsBefore = backend.requests(stats).size();
        // Cancelled: its figures leave the period's totals.
        QVERIFY(drive.click(visibleItem(card, QStringLiteral("cardCancel"))));
        QVERIFY(drive.waitFor(QStringLiteral("appointmentConfirmDialog"), 5000));
        QTest::qWait(400);
        QVERIFY(drive.click(buttonIn(QStringLiteral("appointmentConfirmDialog"), QStringLiteral("Yes"))));
        QTRY_COMPARE_WITH_TIMEOUT(text(booking(QStringLiteral("referenceId"), QStringLiteral("APT1001"))["status"]),
                                  QStringLiteral("canceled"), 15000);
        // The status is already canceled on the backend here; the panel's own requests can follow
        // a little later, so they are polled for.
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(analytics).size() > before, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(stats).size() > statsBefore, 15000);
        // Put back for the tests after this one.
        QCOMPARE(await(BaseService().putData(Json{{"status", "scheduled"}}, QStringLiteral("appointment/changeStatus/1"))).statusCode, 200);
    }

    // The Discount Center, kept by the side menu once shown, reads its offers again when reached again from
    // the menu: an offer renamed on the server meanwhile shows its new name.
    void discountCenterReadsAgainWhenShownAgain()
    {
        QVERIFY(drive.openMenu(QStringLiteral("Settings"), QStringLiteral("Discount Center")));
        // This first visit shows the old name and leaves the screen loaded; without it the second
        // visit could pass by simply being the first read.
        QVERIFY(drive.waitFor(QStringLiteral("offerRow_Festive 10% off"), 15000));
        QVERIFY(drive.openMenu(QStringLiteral("Dashboard")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("discountCenterScreen")), 10000);
        const Json renamed{{"collection", "discountOffers"}, {"id", 1}, {"fields", Json{{"name", "Festive 15% off"}}}};
        // The name is changed straight in the backend's store, not through the app, so the new one
        // can reach the screen only by another read.
        QCOMPARE(backend.control("POST", "/__control/record", renamed).status, 200);
        QVERIFY(drive.openMenu(QStringLiteral("Settings"), QStringLiteral("Discount Center")));
        QVERIFY(drive.waitFor(QStringLiteral("offerRow_Festive 15% off"), 15000));
        QVERIFY(!drive.find(QStringLiteral("offerRow_Festive 10% off")));
    }

    // Shown again from the side menu, the page reads its lists and figures again.
    void reloadsWhenShownAgain()
    {
        QVERIFY(drive.openMenu(QStringLiteral("Dashboard")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("myAppointmentsScreen")), 10000);
        // Counted once the page has gone, so what comes on top belongs to the second showing: five
        // list reads, one for each tab, and at least one of the figures.
        const size_t lists = backend.requests(QStringLiteral("appointment/getAll")).size();
        const size_t figures = backend.requests(QStringLiteral("appointment/dashboard/stats")).size();
        QVERIFY(drive.openMenu(QStringLiteral("Appointments")));
        QVERIFY(drive.waitFor(QStringLiteral("myAppointmentsScreen"), 15000));
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("appointment/getAll")).size() >= lists + 5, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("appointment/dashboard/stats")).size() > figures, 15000);
    }

    // Print with no printer assigned APPOINTMENT says so; nothing is sent to a printer.
    void printWithoutAnAppointmentPrinter()
    {
        auto *manager = Registry::instance().tryFind<PrinterManagerController>();
        QVERIFY(manager);
        // A copy of the list, so deleting the printers one by one does not disturb the loop over
        // it.
        const Json printers = backend.state()["printers"];
        for (const Json &p : printers)
            QCOMPARE(await(BaseService().deleteData(QStringLiteral("printer/deletePrinter/") + text(p["id"]))).statusCode, 200);
        // One printer for the bills only.
        const Json bills{{"storeId", demo::kStoreId}, {"name", "Bills"}, {"address", json::ss(printer.address())},
                         {"type", "USB"}, {"paperSize", "80mm"}, {"assignedOperations", Json::array({"ORDER"})}};
        QCOMPARE(await(BaseService().postData(bills, QStringLiteral("printer/addPrinter"), true)).statusCode, 200);
        // The changes were made directly on the backend, and the app still holds the list it read
        // earlier; it has to reload, or it would go on using the deleted printer. The count of one
        // below confirms the reload.
        await(manager->loadSavedPrinters(true));
        QCOMPARE(manager->savedPrinterList().size(), 1);
        QVERIFY(showTab(QStringLiteral("scheduled")));
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(QStringLiteral("Asha Verma"))) != nullptr, 15000);
        printer.jobs.clear();
        // Set up before the click, so a toast raised at once is caught as well.
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QVERIFY(drive.click(visibleItem(card, QStringLiteral("cardPrint"))));
        QTRY_VERIFY_WITH_TIMEOUT(!toasts.isEmpty(), 15000);
        QCOMPARE(toasts.first().first().toString(),
                 QStringLiteral("No printer is assigned to APPOINTMENT. Assign one in the printer settings."));
        // The toast has been shown by now, which means the attempt to print has ended; the job
        // list must still be as empty as it was before the click.
        QVERIFY(printer.jobs.isEmpty());
    }

    // The analytics panel by its figures: an empty payment split hides its heading, a staff member without
    // a name is "Unknown", an empty total revenue hides the two boxes; a stats value that is no number
    // shows as ₹0.00.
    void analyticsPanel()
    {
        // A toast left on screen could stand in the way of the click on refresh.
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("liveToast")), 20000);
        // "n/a" cannot be read as a number and must show as ₹0.00, while 12.5 must show as ₹12.50
        // with two decimals. Both answers are queued before the refresh that asks for them.
        QVERIFY(backend.queueAnswer(QStringLiteral("appointment/dashboard/stats"), 200,
                                    Json{{"status", true}, {"data", Json{{"gbv", "n/a"}, {"collected", 12.5}}}}));
        // One odd value for each part of the panel: totalRevenue is an empty string, the payment
        // chart an empty array, and the one staff entry has a count of 2 but no name.
        QVERIFY(backend.queueAnswer(QStringLiteral("appointment/dashboard/analytics"), 200,
                                    Json{{"status", true},
                                         {"data", Json{{"conversionFunnel", Json{{"total", 4}}},
                                                       {"summary", Json{{"totalRevenue", ""}, {"completionRate", "25.0"}}},
                                                       {"paymentDonutChart", Json::array()},
                                                       {"staffUtilization", Json::array({Json{{"appointmentCount", 2}}})}}}}));
        QVERIFY(drive.click(QStringLiteral("appointmentRefresh")));
        QQuickItem *panel = drive.waitFor(QStringLiteral("appointmentAnalytics"));
        QVERIFY(panel);
        // Waiting for the rate "25.0" to appear as "25.0%" shows that the queued answer has
        // arrived; without it the checks for absent headings could pass on a panel still empty.
        QTRY_VERIFY_WITH_TIMEOUT(itemWithText(panel, QStringLiteral("25.0%")), 15000);
        QVERIFY(itemWithText(panel, QStringLiteral("Unknown")));
        QVERIFY(itemWithText(panel, QStringLiteral("2 appointments")));
        QVERIFY(!itemWithText(panel, QStringLiteral("Payment Methods")));
        QVERIFY(!itemWithText(panel, QStringLiteral("Total Revenue")));
        QCOMPARE(drive.find(QStringLiteral("stat_gbv"))->property("text").toString(), QStringLiteral("₹0.00"));
        QCOMPARE(drive.find(QStringLiteral("stat_collected"))->property("text").toString(), QStringLiteral("₹12.50"));
        // The stored figures again.
        QVERIFY(drive.click(QStringLiteral("appointmentRefresh")));
        // The queued answers are used up, so this refresh brings the stored figures, and their
        // payment split brings the heading back.
        QTRY_VERIFY_WITH_TIMEOUT(itemWithText(panel, QStringLiteral("Payment Methods")), 15000);
    }

    // A booking of five services: three lines and "View More (2)", whose dialog lists all five without
    // remarks; the eye's dialog shows the remark. Its two stored files: a PDF opens the PDF preview, a
    // ".JPG" shows a thumbnail and opens as an image. Its home-visit address in the address dialog.
    void servicesAttachmentsAndAddress()
    {
        // Built on a copy of the completed booking and sent as a scheduled one, because the
        // scheduled tab's card offers the address button; the record in the backend does not
        // change.
        Json a = booking(QStringLiteral("referenceId"), QStringLiteral("APT1003"));
        a["status"] = "scheduled";
        a["appointmentType"] = "HOME_VISIT";
        Json items = Json::array();
        // Only the second service has a remark, so it lies among the three lines on the card, and
        // finding it in the eye's dialog shows that remarks are matched to their service.
        for (int i = 1; i <= 5; ++i)
            items.push_back(Json{{"name", json::ss(QStringLiteral("Service %1").arg(i))}, {"productId", 4}, {"quantity", 1}, {"price", 100},
                                 {"remark", i == 2 ? "Use mild oil" : ""}, {"addons", Json::array()}});
        a["productItems"] = items;
        const QString host = backend.hostUrl();
        // The extensions are in capitals, so the choice between PDF and image has to ignore case.
        // hostUrl() ends in a slash, which is why the paths start without one.
        a["attachmentUrls"] = Json::array({json::ss(host + "api/files/REPORT.PDF"), json::ss(host + "api/files/STYLE.JPG")});
        a["shippingAddress"] = Json{{"id", 3}, {"customer_name", "Meena"}, {"last_name", "Iyer"}, {"address", "12 MG Road"},
                                    {"city", "Bengaluru"}, {"state", "Karnataka"}, {"pincode", "560001"}, {"country", "India"},
                                    {"createdAt", "2026-03-01T10:00:00Z"}, {"updatedAt", "2026-03-01T10:00:00Z"}};
        QVERIFY(backend.queue(Json{{"path", "/api/appointment/getAll"}, {"status", 200}, {"query", Json{{"status", "scheduled"}}},
                                   {"body", Json{{"status", true}, {"data", Json::array({a})}}}}));
        QVERIFY(showTab(QStringLiteral("scheduled")));
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(QStringLiteral("Meena Iyer"))) != nullptr, 15000);
        // A line is made of position, name and quantity. Three of the five are on the card, so 5 -
        // 3 = 2 is the number in the "View More" text.
        QTRY_VERIFY(itemWithText(card, QStringLiteral("3. Service 3 × 1")));
        QVERIFY(!itemWithText(card, QStringLiteral("4. Service 4 × 1")));
        QQuickItem *more = visibleItem(card, QStringLiteral("cardViewMore"));
        QVERIFY(more);
        QCOMPARE(more->property("text").toString(), QStringLiteral("View More (2) →"));
        QVERIFY(drive.click(more));
        QQuickItem *services = drive.waitFor(QStringLiteral("cardServicesList"));
        QVERIFY(services);
        QTRY_VERIFY(itemWithText(services, QStringLiteral("5. Service 5 × 1")));
        QVERIFY(!visibleItem(services, QStringLiteral("cardServiceRemark")));
        drive.key(Qt::Key_Escape);
        // The eye's dialog has a list of the same name, so this one must be gone before the next
        // is awaited, or the old list could be taken for the new one.
        QTRY_VERIFY(!drive.find(QStringLiteral("cardServicesList")));
        QVERIFY(drive.click(visibleItem(card, QStringLiteral("cardServicesEye"))));
        QVERIFY((services = drive.waitFor(QStringLiteral("cardServicesList"), 5000)));
        QTRY_VERIFY(itemWithText(services, QStringLiteral("Remark: Use mild oil")));
        drive.key(Qt::Key_Escape);
        QTRY_VERIFY(!drive.find(QStringLiteral("cardServicesList")));

        QQuickItem *files = visibleItem(card, QStringLiteral("cardAttachments"));
        QVERIFY(files);
        QCOMPARE(files->property("text").toString(), QStringLiteral("🖇 2 Attachments Available"));
        // Row 0 is the PDF and row 1 the image. The attachments dialog is opened anew for each
        // row, from the card, after the preview of the round before has closed.
        for (int row : {0, 1}) {
            QVERIFY(drive.click(visibleItem(card, QStringLiteral("cardAttachments"))));
            QTest::qWait(400);
            QQuickItem *line = drive.waitFor(QStringLiteral("cardAttachmentRow_%1").arg(row), 5000);
            QVERIFY(line);
            QVERIFY(itemWithText(line, QStringLiteral("Attachment %1").arg(row + 1)));
            // The thumbnail item exists in both rows; what tells them apart is whether its source
            // is empty.
            QQuickItem *thumb = line->findChild<QQuickItem *>(QStringLiteral("cardAttachmentThumb"));
            QVERIFY(thumb);
            QCOMPARE(thumb->property("source").toUrl().isEmpty(), row == 0); // a thumbnail for the ".JPG" only
            QVERIFY(drive.click(line));
            QVERIFY(drive.waitFor(QStringLiteral("filePreviewClose"), 5000));
            QTest::qWait(300);
            // A PDF in the PDF viewer, anything else as an image; the address without its "/api/".
            QQuickItem *image = drive.find(QStringLiteral("filePreviewImage"));
            QCOMPARE(image != nullptr, row == 1);
            if (image)
                QCOMPARE(image->property("source").toUrl().toString(), host + "files/STYLE.JPG");
            QVERIFY(drive.click(QStringLiteral("filePreviewClose")));
            QTRY_VERIFY(!drive.find(QStringLiteral("filePreviewClose")));
        }

        QVERIFY(drive.click(visibleItem(card, QStringLiteral("cardLocation"))));
        QQuickItem *address = drive.waitFor(QStringLiteral("cardAddressOk"), 5000);
        QVERIFY(address);
        // The address text does not lie beneath the OK button, so the search climbs from the
        // button to the item that holds the whole popup and looks for the text from there. Without
        // such an ancestor the climb ends at null, and the check below fails.
        while (address && !address->inherits("QQuickPopupItem"))
            address = address->parentItem();
        QVERIFY(address);
        QTRY_VERIFY(itemWithText(address, QStringLiteral("12 MG Road"), true));
        QVERIFY(itemWithText(address, QStringLiteral("Meena Iyer"), true));
        QVERIFY(itemWithText(address, QStringLiteral("560001"), true));
        QTest::qWait(300);
        QVERIFY(drive.click(QStringLiteral("cardAddressOk")));
        QTRY_VERIFY(!drive.find(QStringLiteral("cardAddressOk")));
    }

    // Five keys typed within the wait reload the five lists once, with the keyword; the clear mark empties
    // the field and reloads them at once without it.
    void searchReloadsOnce()
    {
        // (a live event's toast stands over the toolbar's end for a while)
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("liveToast")), 20000);
        // The missed tab holds Farah Khan's booking and none of Asha Verma's, so a search for
        // "Asha " has to empty it.
        QVERIFY(showTab(QStringLiteral("missed")));
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(QStringLiteral("Farah Khan"))) != nullptr, 15000);
        // Lets the reads caused by the tap come to an end; one arriving after the count below
        // would be taken for the search's own.
        QTest::qWait(700);
        const size_t before = backend.requests(QStringLiteral("appointment/getAll")).size();
        QVERIFY(drive.typeInto(QStringLiteral("appointmentSearchField"), QStringLiteral("Asha "), false));
        // Longer than the field's wait, and long enough for surplus reloads to show: one reload of
        // the five tabs adds 5 requests, one for each key would add 25.
        QTest::qWait(1500);
        const Json lists = backend.requests(QStringLiteral("appointment/getAll"));
        QCOMPARE(lists.size(), before + 5);
        // The trailing space is sent as typed, not trimmed.
        QCOMPARE(text(lists.back()["query"]["keyword"]), QStringLiteral("Asha "));
        QTRY_VERIFY_WITH_TIMEOUT(!cardOf(QStringLiteral("Farah Khan")), 10000);
        QVERIFY(drive.waitForText(QStringLiteral("No missed appointments"), false, 10000));
        QVERIFY(drive.click(QStringLiteral("appointmentSearchClear")));
        // Five more for the clear mark, ten since the count was taken.
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests(QStringLiteral("appointment/getAll")).size(), before + 10, 10000);
        QCOMPARE(text(backend.requests(QStringLiteral("appointment/getAll")).back()["query"]["keyword"]), QString());
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(QStringLiteral("Farah Khan")), 10000);
        QVERIFY(!drive.find(QStringLiteral("appointmentSearchClear")));
        QCOMPARE(drive.find(QStringLiteral("appointmentSearchField"))->property("text").toString(), QString());
    }

    // A staff member who may view the appointments but not add or edit them: no "Create Appointment";
    // "Create Bill" and cancel open the permission page and nothing else (no picker, no overlay, no question).
    void staffWithoutTheAddRight()
    {
        // The staff member gets full rights for orders and kot and nothing but view for
        // appointments, so a refusal below comes from the appointment rights. The tests after this
        // one run in this staff member's session.
        const Json all{{"add", true}, {"edit", true}, {"delete", true}, {"view", true}};
        const Json rights{{"order", all}, {"kot", all},
                          {"appointment", Json{{"add", false}, {"edit", false}, {"delete", false}, {"view", true}}}};
        // Sent while the owner is still signed in, as the request goes out under the current
        // session. The rights travel as a JSON text inside the JSON body, not as a nested object.
        QVERIFY(await(BaseService().putData(Json{{"name", "Ravi Kumar"}, {"mobile", demo::kStaffMobile}, {"type", "STAFF"},
                                                 {"ownerId", demo::kOwnerId}, {"storeId", demo::kStoreId},
                                                 {"isEnablePrintNotification", false},
                                                 {"assignedPermissions", json::ss(json::dumpText(rights))}},
                                            QStringLiteral("staff/7")))
                    .statusCode == 200);
        // Back to the root page first, so that no page pushed on top covers the side menu with its
        // logout row.
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QVERIFY(drive.click(drive.menuRow(QStringLiteral("menuRow_Logout"))));
        QVERIFY(drive.click(QStringLiteral("confirmYes")));
        QVERIFY(drive.waitFor(QStringLiteral("phoneField"), 20000));
        QVERIFY(drive.typeInto(QStringLiteral("phoneField"), QString::fromLatin1(demo::kStaffMobile)));
        QVERIFY(drive.typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        QVERIFY(drive.waitFor(QStringLiteral("menuRow_Appointments"), 30000));
        QTest::qWait(1500); // the menu is built again once the rights are in
        QVERIFY(drive.openMenu(QStringLiteral("Appointments")));
        QVERIFY(drive.waitFor(QStringLiteral("myAppointmentsScreen"), 30000));
        QVERIFY(!drive.find(QStringLiteral("createAppointmentButton")));
        // (accepted earlier: now scheduled)
        QVERIFY(showTab(QStringLiteral("scheduled")));
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(QStringLiteral("Asha Verma"))) != nullptr, 15000);
        // APT1001 has been through status changes in earlier tests, so the count does not start at
        // zero; comparing with it at the end shows that the refused actions sent none.
        const size_t changes = backend.requests(QStringLiteral("appointment/changeStatus/1")).size();
        QVERIFY(drive.click(visibleItem(card, QStringLiteral("cardCreateBill"))));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), Navigator::kPermissionDenied, 5000);
        // Half a second for a picker or an overlay to open wrongly; looked for at once, it might
        // not be there yet.
        QTest::qWait(500);
        QVERIFY(!drive.find(QStringLiteral("appointmentSummary")));
        QVERIFY(!drive.find(QStringLiteral("loadingOverlay")));
        Navigator::instance().pop();
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute() != Navigator::kPermissionDenied, 5000);
        // Shown again, the screen reads its lists afresh and makes its cards again: the card's own is pressed (a
        // press on a card the reload replaced is pressed again).
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute() == Navigator::kPermissionDenied ||
                                     ((card = cardOf(QStringLiteral("Asha Verma"))) && drive.click(visibleItem(card, QStringLiteral("cardCancel"))) &&
                                      QTest::qWaitFor([] { return Navigator::instance().currentRoute() == Navigator::kPermissionDenied; }, 5000)),
                                 15000);
        QTest::qWait(500);
        QVERIFY(!drive.find(QStringLiteral("appointmentConfirmText")));
        Navigator::instance().pop();
        QCOMPARE(backend.requests(QStringLiteral("appointment/changeStatus/1")).size(), changes);
    }

    // A card's payment line is read from its start: whole when it fits on three lines, else cut at its right
    // end (it was cut at its left: "…50.00)" with the methods gone).
    void cardPaymentTextReadsFromItsStart_data()
    {
        // Each payment as method:amount.
        QTest::addColumn<QStringList>("payments");
        // The exact text expected on the card. An empty string stands for a line too long to show
        // whole, for which the test checks how it is cut instead.
        QTest::addColumn<QString>("shown");
        QTest::newRow("one") << QStringList{"CASH:100"} << QStringLiteral("CASH (100.00)");
        QTest::newRow("three") << QStringList{"CASH:1200", "UPI:350.5", "CARD:4500"}
                               << QStringLiteral("CASH (1200.00) + UPI (350.50) + CARD (4500.00)");
        // Six payments, more than three lines can hold. Like the other rows it begins with CASH,
        // so the visible start can be checked in the same way.
        QTest::newRow("six") << QStringList{"CASH:1200", "UPI:350.5", "CARD:4500", "UPI:99999.99", "CASH:12345", "CARD:777"} << QString();
    }
    void cardPaymentTextReadsFromItsStart()
    {
        QFETCH(QStringList, payments);
        QFETCH(QString, shown);
        // This booking was deleted earlier in the run, but its record is still in the state; it is
        // only a model, and queueList() gives the copy a new id and the scheduled status.
        Json model = booking(QStringLiteral("referenceId"), QStringLiteral("APT1002"));
        model["bookingPayments"] = Json::array();
        // Split at the colon: "UPI:350.5" gives the method UPI and the amount 350.5, which the
        // card shows as "UPI (350.50)".
        for (const QString &p : payments)
            model["bookingPayments"].push_back(Json{{"id", 1}, {"bookingId", "2"}, {"paymentMethod", json::ss(p.section(':', 0, 0))},
                                                    {"amountPaid", p.section(':', 1).toDouble()}, {"remarks", ""},
                                                    {"createdAt", "2026-12-01T10:00:00.000Z"}, {"updatedAt", "2026-12-01T10:00:00.000Z"},
                                                    {"deletedAt", nullptr}});
        QVERIFY(queueList(QStringLiteral("scheduled"), 1, model));
        QVERIFY(showTab(QStringLiteral("scheduled")));
        QQuickItem *card = nullptr, *line = nullptr;
        // Card and line are looked up again in each try, since the reload may replace them; the
        // wait ends when the line begins with the first payment.
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(QStringLiteral("Ravi Kumar"))) && (line = visibleItem(card, QStringLiteral("cardInfo_")))
                                     && line->property("text").toString().startsWith(QStringLiteral("CASH (")),
                                 15000);
        if (!shown.isEmpty()) {
            QCOMPARE(line->property("text").toString(), shown);
            // Polled, because the text can be set before the layout has found its final width; the
            // message gives the width and line count for a failure that depends on fonts.
            QTRY_VERIFY2(!line->property("truncated").toBool(), qPrintable(line->property("text").toString() + QStringLiteral(" in %1 px, %2 lines").arg(line->width()).arg(line->property("lineCount").toInt())));
        } else {
            // Too long for three lines: the end goes, never the start.
            QTRY_VERIFY(line->property("truncated").toBool());
            // The text property holds the full string even when it is cut, so the cut end is
            // judged by the elide mode, not by reading the text.
            QCOMPARE(line->property("elide").toInt(), int(Qt::ElideRight));
        }
        // Holds for all rows: a line wider than its card would count as whole while running past
        // the edge.
        QVERIFY(line->width() <= card->width());
        // The stored list again.
        QVERIFY(showTab(QStringLiteral("scheduled")));
    }

    // Last: a chosen range cannot be cleared, and it ends today (the pending and scheduled seeds lie ahead).
    // The range picked on the calendar: its label on the button, its ends sent with the lists and figures.
    void rangeLabels_data()
    {
        // Days from today, in the order they are tapped, which need not be the order of the range.
        // Zero is today, negative numbers lie in the past.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("label");
        // The labels are expected in English whatever the system's locale is.
        const QLocale en(QLocale::English);
        const QDate today = QDate::currentDate();
        // A single day is chosen by tapping it twice, so from and to are equal. Recent days are
        // named in words, as with 5 days ago; ten days back the label is already a date, such as
        // "01 Mar 2026" when today is 2026-03-11.
        QTest::newRow("today") << 0 << 0 << "Today";
        QTest::newRow("yesterday") << -1 << -1 << "Yesterday";
        QTest::newRow("five days ago") << -5 << -5 << "5 days ago";
        QTest::newRow("ten days ago") << -10 << -10 << en.toString(today.addDays(-10), QStringLiteral("dd MMM yyyy"));
        // Tapped end first: the earlier day starts the range.
        QTest::newRow("yesterday to today") << 0 << -1
                                            << en.toString(today.addDays(-1), QStringLiteral("dd MMM")) + " - "
                                                   + en.toString(today, QStringLiteral("dd MMM yyyy"));
    }
    void rangeLabels()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, label);
        // (a live event's toast stands over the toolbar's end for a while)
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("liveToast")), 20000);
        QVERIFY(drive.click(QStringLiteral("appointmentDateRange")));
        QVERIFY(drive.waitFor(QStringLiteral("appointmentRangeFrom"), 5000));
        QTest::qWait(500); // the dialog's opening transition
        // No day after today, none before 2020.
        QQuickItem *calendar = drive.find(QStringLiteral("calendarPicker"));
        QVERIFY(calendar);
        QCOMPARE(calendar->property("lastDate").toDate(), QDate::currentDate());
        QCOMPARE(calendar->property("firstDate").toDate(), QDate(2020, 1, 1));
        // The range of the row before stays in force, so only reads that come after this count can
        // show the new one.
        const size_t listsBefore = backend.requests(QStringLiteral("appointment/getAll")).size();
        // The two taps set the two ends. With 0 and then -1 the later day is tapped first, and the
        // range sent must still start yesterday and end today.
        QVERIFY(tapDay(QDate::currentDate().addDays(from)));
        QVERIFY(tapDay(QDate::currentDate().addDays(to)));
        QVERIFY(drive.click(buttonIn(QStringLiteral("appointmentRangeFrom"), QStringLiteral("OK"))));
        QTRY_VERIFY(!drive.find(QStringLiteral("appointmentRangeFrom")));
        QQuickItem *button = drive.find(QStringLiteral("appointmentDateRange"));
        QTRY_COMPARE(button->property("text").toString(), QStringLiteral("🗓 ") + label);
        // The button's text is bold while a range is in force.
        QVERIFY(button->property("font").value<QFont>().bold());
        // A new range reloads the lists of all five tabs; waiting for all of them makes sure the
        // last request looked at below belongs to this range.
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("appointment/getAll")).size() >= listsBefore + 5, 15000);
        // Put in order here, as the screen has to do: taps at 0 and -1 give day(-1) as the start
        // and day(0) as the end.
        const QString start = day(std::min(from, to)), end = day(std::max(from, to));
        const Json list = backend.requests(QStringLiteral("appointment/getAll")).back()["query"];
        QCOMPARE(text(list["startDate"]), start);
        QCOMPARE(text(list["endDate"]), end);
        // The figures are asked for separately from the lists and may come later, so the end date
        // is polled for.
        QTRY_VERIFY_WITH_TIMEOUT(text(backend.requests(QStringLiteral("appointment/dashboard/analytics")).back()["query"]["endDate"]) == end,
                                 15000);
        QCOMPARE(text(backend.requests(QStringLiteral("appointment/dashboard/stats")).back()["query"]["startDate"]), start);
    }

    // Runs after each test and each data row, while the window still shows the state in which a
    // check failed.
    void cleanup() { renderFailure(window, QStringLiteral("appointmentscreen")); }
    // Also runs when initTestCase() failed; the engine may then be null, and resetting it does
    // nothing.
    void cleanupTestCase() { engine.reset(); }

};

// Written out instead of using Qt's test macro, because the app's configuration has to be applied
// after the QApplication exists and before the test object is made. The application is declared
// first and so outlives the test object; the result of qExec(), zero when all passed, becomes the
// exit code.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    AppointmentScreenTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_appointmentscreen.moc"
