// Notification, purchase-bill and milk live events against recorded services: parsing and kinds,
// de-duplication, automatic printing and its fallback, each kind's action, report links, the room
// dispatch and the milk event table, notification records, deep links and list reloads.

#include "Await.h"
#include "TestMain.h"
#include "core/Clock.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "RecordingLiveServices.h"
#include "live/MilkEvents.h"
#include "live/NotificationEvents.h"
#include "live/PurchaseBillEvents.h"
#include "net/SocketController.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

using kiravo::test::await;
using live::NotificationType;

// QtTest keeps row values as QVariant, so an enum used as a data column must be known to the
// meta-type system. Without these three lines addColumn and QFETCH may not compile for the enum
// columns below.
Q_DECLARE_METATYPE(NotificationType)
Q_DECLARE_METATYPE(live::MilkScreen)
Q_DECLARE_METATYPE(MilkList)

namespace {

Json j(const char *text)
{
    return Json::parse(text);
}

// Turns one recorded call into a line that rows can compare as text: the bare name when there are
// no arguments, else name, space and JSON, such as printKotById {"kotId":12}. The key order in the
// JSON counts, so an expected text must list the arguments in the order the recorder stores them.
QString callText(const RecordingLiveServices::Call &c)
{
    return c.args.empty() ? c.name : c.name + QLatin1Char(' ') + json::dumpText(c.args);
}

// An empty filter means every call. Recorded order and repeats are kept, so a comparison with the
// result checks the sequence and the number of tries, not just which services were used.
QStringList callTexts(const RecordingLiveServices &s, const QStringList &only = {})
{
    QStringList out;
    for (const auto &c : s.calls)
        if (only.isEmpty() || only.contains(c.name))
            out << callText(c);
    return out;
}

// The handler reads a notification from the socketNotification member and drops a payload without
// it, so tests that expect a reaction wrap their object here first.
Json payload(Json notification)
{
    return Json{{"socketNotification", std::move(notification)}};
}

} // namespace

// ---- pure readers ----------------------------------------------------------------------------------

class NotificationParsingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows fix the order of the checks: type decides first, trimmed and without regard to
    // case, and customerType counts when type gives no kind. A type such as "promo" matches
    // nothing, so the result then rests on the customer type alone.
    void kinds_data()
    {
        QTest::addColumn<QString>("notification");
        QTest::addColumn<NotificationType>("kind");
        QTest::newRow("kot in lower case") << R"({"type":" kot "})" << NotificationType::Kot;
        QTest::newRow("type wins over customer type")
            << R"({"type":"KOT","customerType":"VENDALO"})" << NotificationType::Kot;
        QTest::newRow("appointment") << R"({"type":"Appointment","customerType":"ONLINE"})"
                                     << NotificationType::Appointment;
        QTest::newRow("report") << R"({"type":"report"})" << NotificationType::Report;
        QTest::newRow("marketplace") << R"({"customerType":" vendalo "})" << NotificationType::Vendalo;
        // The marketplace word must be the whole trimmed value, while ORDER and ONLINE are found
        // inside a longer one. So VENDALO_ORDER misses the marketplace test and falls through to
        // Order.
        QTest::newRow("marketplace needs the whole word")
            << R"({"customerType":"VENDALO_ORDER"})" << NotificationType::Order;
        // online_order contains both words, so this row holds only while the online check runs
        // before the order check.
        QTest::newRow("online beats order") << R"({"customerType":"online_order"})" << NotificationType::OnlineOrder;
        QTest::newRow("order only") << R"({"customerType":"DINE_IN_ORDER"})" << NotificationType::Order;
        QTest::newRow("unknown customer type")
            << R"({"type":"promo","customerType":"walkin"})" << NotificationType::Unknown;
        QTest::newRow("nothing") << R"({})" << NotificationType::Unknown;
    }
    void kinds()
    {
        QFETCH(QString, notification);
        QFETCH(NotificationType, kind);
        // Comparing the names of the kinds instead of the enum values makes a failing row print
        // both kinds in readable form.
        QCOMPARE(live::notificationTypeName(live::parseNotificationType(Json::parse(notification.toStdString()))),
                 live::notificationTypeName(kind));
    }

    // The flag is stricter than ordinary truthiness: JSON true, a number equal to 1, and the
    // trimmed texts "1" and "true" in any case count as set. The number 2, "yes", null and an
    // object all read as false, and none of them raises.
    void flags_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("text 1") << R"("1")" << true;
        QTest::newRow("TRUE with spaces") << R"("  TRUE ")" << true;
        QTest::newRow("number 1") << "1" << true;
        // JSON parses 1 and 1.0 into different number types, so both need a row. A reader that
        // accepted integers alone would pass the row above and fail this one.
        QTest::newRow("number 1.0") << "1.0" << true;
        QTest::newRow("number 2") << "2" << false;
        QTest::newRow("text yes") << R"("yes")" << false;
        QTest::newRow("text 0") << R"("0")" << false;
        QTest::newRow("null") << "null" << false;
        QTest::newRow("object") << R"({"v":true})" << false;
    }
    void flags()
    {
        QFETCH(QString, value);
        QFETCH(bool, expected);
        QCOMPARE(live::parseFlag(Json::parse(value.toStdString())), expected);
    }

    // The index picks what the appointment dialog shows. Pending gives -1 and text that matches no
    // status gives 999, including the empty text. Case is ignored but spelling is not: "canceled"
    // is 2, while "cancelled" is 999.
    void appointmentStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("index");
        QTest::newRow("pending") << "Pending" << -1;
        QTest::newRow("scheduled") << "scheduled" << 0;
        QTest::newRow("completed") << "COMPLETED" << 1;
        QTest::newRow("canceled") << "canceled" << 2;
        QTest::newRow("cancelled is not canceled") << "cancelled" << 999;
        QTest::newRow("missed") << "missed" << 3;
        QTest::newRow("empty") << "" << 999;
    }
    void appointmentStatus()
    {
        QFETCH(QString, status);
        QFETCH(int, index);
        QCOMPARE(live::mapTypeToStatus(status), index);
    }

    // The order of choice is: the enabled setting stored under this key, then the sound in the
    // payload, then sound/order.mp3. A bare name becomes sound/<name>.mp3, so "bell" gives
    // sound/bell.mp3, while a value that is already a path, such as sound/chime.wav, is kept as it
    // is.
    void sounds_data()
    {
        QTest::addColumn<QString>("settings"); // "" = no settings controller
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("notification");
        QTest::addColumn<QString>("sound");
        QTest::newRow("enabled setting") << R"({"online_order":{"enabled":true,"sound":"sound3"}})"
                                         << "online_order"
                                         << R"({"sound":"x"})"
                                         << "sound/sound3.mp3";
        // An enabled setting without a sound still decides the result: it gives sound1, not the
        // order sound used when no setting applies.
        QTest::newRow("enabled without sound") << R"({"promo":{"enabled":true}})"
                                               << "promo"
                                               << "{}"
                                               << "sound/sound1.mp3";
        QTest::newRow("disabled setting uses payload") << R"({"promo":{"enabled":false,"sound":"sound2"}})"
                                                       << "promo"
                                                       << R"({"sound":"bell"})"
                                                       << "sound/bell.mp3";
        // A setting filed under another key has no effect. The lookup for online_order misses, the
        // payload is empty, and the order sound is left.
        QTest::newRow("other key's setting") << R"({"promo":{"enabled":true,"sound":"sound2"}})"
                                             << "online_order"
                                             << "{}"
                                             << "sound/order.mp3";
        QTest::newRow("payload asset path") << ""
                                            << "promo"
                                            << R"({"sound":"sound/chime.wav"})"
                                            << "sound/chime.wav";
        QTest::newRow("nothing") << ""
                                 << "online_order"
                                 << "{}"
                                 << "sound/order.mp3";
    }
    void sounds()
    {
        QFETCH(QString, settings);
        QFETCH(QString, key);
        QFETCH(QString, notification);
        QFETCH(QString, sound);
        // An absent optional is not the same as an empty settings object. The empty text in a row
        // stands for the absent case, and it must not reach the parser, since empty text is not
        // valid JSON.
        std::optional<Json> s;
        if (!settings.isEmpty())
            s = Json::parse(settings.toStdString());
        QCOMPARE(live::notificationSound(key, Json::parse(notification.toStdString()), s), sound);
    }

    // Report links from the server: only http(s); the file name can never leave its folder.
    void reportLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("fileName");
        // The name comes from the last path segment after percent-decoding, so %20 becomes a space
        // and the query ?sig=1 plays no part.
        QTest::newRow("https") << "https://files.example.com/r/Sales%20May.xlsx?sig=1" << true << "Sales May.xlsx";
        QTest::newRow("http") << "http://127.0.0.1:9/report.pdf" << true << "report.pdf";
        // The separators appear only after decoding: ..%2F..%2F.bashrc becomes ../../.bashrc, the
        // last part is .bashrc, and the leading dot goes too, which leaves bashrc. Taking the last
        // segment before decoding would keep the slashes in the name.
        QTest::newRow("encoded traversal") << "https://h/r/..%2F..%2F.bashrc" << true << "bashrc";
        // A decoded backslash is treated as a separator as well, on each platform the test runs
        // on: a\..\b.csv is cut down to b.csv.
        QTest::newRow("encoded backslash") << "https://h/r/a%5C..%5Cb.csv" << true << "b.csv";
        // When nothing usable remains, as with a segment of dots or a link without a path, the
        // name falls back to "report". The link itself is still accepted.
        QTest::newRow("dots only") << "https://h/r/.." << true << "report";
        QTest::newRow("no segment") << "https://h/" << true << "report";
        QTest::newRow("file scheme") << "file:///etc/passwd" << false << "";
        QTest::newRow("ftp") << "ftp://h/r.pdf" << false << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << false << "";
        QTest::newRow("relative") << "/uploads/r.pdf" << false << "";
    }
    void reportLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, accepted);
        QFETCH(QString, fileName);
        const auto url = live::reportUrl(link);
        QCOMPARE(url.has_value(), accepted);
        // A refused link has no URL to take a name from, so the row ends here and its file name
        // column stays unused.
        if (!url)
            return;
        const QString name = live::safeReportFileName(*url);
        QCOMPARE(name, fileName);
        // The cleaned name must also pass the separate folder check. An over-strict check would
        // return an empty path here, so the pair shows that each name the cleaner yields can be
        // stored.
        const QString path = live::reportPathInside(QStringLiteral("/tmp/reports"), name);
        QCOMPARE(path, QStringLiteral("/tmp/reports/") + fileName);
    }
    // An empty result is the refusal. The check wants a plain file name: "sub/x" is refused
    // although it would stay below the folder, and an empty name is refused because it would mean
    // the folder itself. A trailing slash on the folder must not produce a double slash.
    void reportPathStaysInside()
    {
        QVERIFY(live::reportPathInside("/tmp/reports", "../x").isEmpty());
        QVERIFY(live::reportPathInside("/tmp/reports", "a/../../x").isEmpty());
        QVERIFY(live::reportPathInside("/tmp/reports", "sub/x").isEmpty());
        QVERIFY(live::reportPathInside("/tmp/reports", "").isEmpty());
        QCOMPARE(live::reportPathInside("/tmp/reports/", "x.pdf"), QStringLiteral("/tmp/reports/x.pdf"));
    }
};

// ---- notification handling -------------------------------------------------------------------------

class NotificationFlowTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<SocketController> socket;
    // Shared with the handler, so a test can change its answers before a call and read the
    // recorded calls afterwards. It holds no handled ids and can therefore stay in place when a
    // test replaces the channel and the handler.
    std::shared_ptr<RecordingLiveServices> services;
    std::unique_ptr<NotificationEvents> events;
    // Stands for the screen that receives the notification. Tests compare its address to tell
    // whether a toast or a dialog was aimed at the caller's context or at none.
    QObject context;
    // One folder serves all tests of the class and is removed with the object, so the files inside
    // it need a different name for each test and row.
    QTemporaryDir home;

    // The handler is a coroutine. Waiting for it here lets a test check calls and toasts on the
    // next line, apart from printing that is slow enough to run on after the handler returns.
    void handle(const Json &p) { await(events->handleNotificationResponse(p, &context)); }
    // The preferences file of this test (and row): what a restart reads again.
    QString prefsFile() const
    {
        // The third row of the repeated ids test would give
        // p-repeatedIdsAreDropped-A_B_C_A_B.json. A test without rows has no tag and leaves that
        // part empty. Within one row the name stays the same, which is what lets the restart test
        // open the same file twice.
        return home.filePath(QStringLiteral("p-%1-%2.json")
                                 .arg(QString::fromLatin1(QTest::currentTestFunction()),
                                      QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_')));
    }

private Q_SLOTS:
    // QtTest calls this before each row. Handled ids are kept in the preferences and many rows
    // reuse "A" or "N1", so without a fresh file a later row could be dropped as a repeat. The
    // preferences are switched before the channel is built, the same order the restart test uses.
    void init()
    {
        Preferences::resetShared(prefsFile());
        socket = std::make_unique<SocketController>();
        services = std::make_shared<RecordingLiveServices>();
        events = std::make_unique<NotificationEvents>(socket.get(), services);
    }
    // The handler was given a plain pointer to the channel, so it must go first. Resetting the
    // channel also ends the connections that capture locals of the finished test.
    void cleanup()
    {
        events.reset();
        socket.reset();
    }

    // Only the last id is remembered; its text form counts (5 and "5" are the same; 0 is an id).
    void repeatedIdsAreDropped_data()
    {
        // The handled column counts toasts, and last is the id the channel reports at the end.
        QTest::addColumn<QString>("ids");
        QTest::addColumn<int>("handled");
        QTest::addColumn<QString>("last");
        QTest::newRow("A A") << R"(["A","A"])" << 1 << "A";
        // The third notification is dropped although B came in between, so two toasts are shown.
        // The last id stays B: a dropped repeat does not move it back to A.
        QTest::newRow("A B A") << R"(["A","B","A"])" << 2 << "B";
        QTest::newRow("A B C A B") << R"(["A","B","C","A","B"])" << 3 << "C";
        QTest::newRow("numeric 0") << R"([0])" << 1 << "0";
        QTest::newRow("0 then text 0") << R"([0,"0"])" << 1 << "0";
        QTest::newRow("5 then text 5") << R"([5,"5"])" << 1 << "5";
        // A notification needs a non-empty id to be handled. An empty text and a missing member
        // are both dropped, and neither becomes the last id.
        QTest::newRow("empty and missing") << R"(["",null])" << 0 << "";
        // The empty id in the middle does not clear the memory, so the second A still counts as a
        // repeat and one toast remains.
        QTest::newRow("A empty A") << R"(["A","","A"])" << 1 << "A";
    }
    void repeatedIdsAreDropped()
    {
        QFETCH(QString, ids);
        QFETCH(int, handled);
        QFETCH(QString, last);
        QSignalSpy toasts(socket.get(), &SocketController::toastRequested);
        for (const Json &id : Json::parse(ids.toStdString())) {
            // The ORDER kind is used because all it does is show one toast, so the number of
            // toasts equals the number of notifications handled.
            Json n = {{"customerType", "ORDER"}, {"title", "T"}};
            // A null in the row means that the id member is left out altogether, not sent as null.
            if (!id.is_null())
                n["id"] = id;
            handle(payload(n));
        }
        QCOMPARE(toasts.size(), handled);
        QCOMPARE(socket->lastNotificationId(), last);
    }

    // Ids are remembered over a window: one that fell out of it is handled again.
    void repeatsAreDroppedOverAWindow()
    {
        QSignalSpy toasts(socket.get(), &SocketController::toastRequested);
        // The window size is read from the channel, so the test keeps its meaning when the
        // constant changes.
        const int window = SocketController::kSeenNotificationIds;
        auto send = [&](int id) { handle(payload({{"customerType", "ORDER"}, {"title", "T"}, {"id", id}})); };
        for (int id = 1; id <= window; ++id)
            send(id);
        // The oldest and the newest id are both still inside the full window, so neither repeat
        // adds a toast. The repeat of 1 must not renew its place either: if it did, the next new
        // id would push out 2 instead, and the last send(1) would be dropped.
        send(1);
        send(window);
        QCOMPARE(toasts.size(), window);
        send(window + 1); // id 1 leaves the window
        send(1);
        // The count is the first full window, then the new id, then id 1 handled a second time:
        // window + 1 + 1.
        QCOMPARE(toasts.size(), window + 2);
    }

    // The handled ids are kept across a restart: an id re-sent to the next run is dropped, a new one is
    // handled, and the kept ids stay within the window.
    void handledIdsSurviveARestart()
    {
        // Takes the id as JSON so that the test can send 7 as a number in the first run and as
        // text in the second.
        auto send = [&](const Json &id) { handle(payload({{"customerType", "ORDER"}, {"title", "T"}, {"id", id}})); };
        QSignalSpy before(socket.get(), &SocketController::toastRequested);
        send("A");
        send(7);
        QCOMPARE(before.size(), 2);

        // The next run: the preferences read again from their file, a new channel and handler.
        events.reset();
        // The teardown follows cleanup: handler before channel. Both must be rebuilt, since ids
        // kept in memory by the old channel would hide a failure to store them.
        socket.reset();
        Preferences::resetShared(prefsFile());
        socket = std::make_unique<SocketController>();
        events = std::make_unique<NotificationEvents>(socket.get(), services);
        // The first spy watched the channel that is now gone, so the second run needs its own,
        // which starts again at zero.
        QSignalSpy after(socket.get(), &SocketController::toastRequested);
        send("A");
        // The first run handled the number 7. Dropping the text "7" here shows that ids are
        // compared as text after they have been read back from the file too.
        send("7");
        QCOMPARE(after.size(), 0);
        send("B");
        QCOMPARE(after.size(), 1);
        // These ids start at 1000 to stay clear of the 7 used above. There are exactly enough of
        // them to fill the window, which pushes out A, 7 and B.
        for (int id = 1000; id < 1000 + SocketController::kSeenNotificationIds; ++id)
            send(id);
        // More ids than the window holds have been handled by now, yet the stored list is cut to
        // the window size. If the key were missing, the empty fallback list would fail the
        // comparison with size 0.
        QCOMPARE(Preferences::shared().getStringList("HANDLED_NOTIFICATION_IDS").value_or(QStringList()).size(),
                 SocketController::kSeenNotificationIds);
        send("A"); // fell out of the window
        // B is one toast, the ids from 1000 are one window of toasts, and A handled again is the
        // last one: 1 + window + 1.
        QCOMPARE(after.size(), 2 + SocketController::kSeenNotificationIds);
    }

    // Each row fails at a different depth: the payload is no object, the object lacks the wrapper
    // member, or the wrapper holds text. The second row carries a usable id and kind at the top
    // level, which must not be picked up from there.
    void malformedPayloadsAreDropped_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::newRow("text") << R"("hello")";
        QTest::newRow("no member") << R"({"id":"A","customerType":"ORDER"})";
        QTest::newRow("member not an object") << R"({"socketNotification":"A"})";
    }
    void malformedPayloadsAreDropped()
    {
        QFETCH(QString, raw);
        QSignalSpy toasts(socket.get(), &SocketController::toastRequested);
        handle(Json::parse(raw.toStdString()));
        QCOMPARE(toasts.size(), 0);
        QCOMPARE(socket->lastNotificationId(), QString());
    }

    // The payload would normally print and reload the tables, so an empty call list shows that the
    // check on the mounted root comes before any action. The last id stays empty as well, because
    // the drop happens before the id is noted.
    void unmountedRootDropsEverything()
    {
        services->mounted = false;
        handle(payload({{"id", "A"}, {"type", "KOT"}, {"kotId", 1}, {"printKot", true}}));
        QVERIFY(services->calls.isEmpty());
        QCOMPARE(socket->lastNotificationId(), QString());
    }

    // Which prints run, in order, for the flags, the ids and the steps that fail.
    void automaticPrinting_data()
    {
        QTest::addColumn<QString>("notification");
        // Names of services that fail for the whole row, on each try. A failing call still shows
        // in the record, so the expected list holds failed tries as well as successful ones.
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("prints");
        const QStringList none;
        // Ids reach the printer as integers: the text "12" and the number 12 both end up as
        // {"kotId":12}.
        const QString kot = R"(printKotById {"kotId":12})";
        const QString bill = R"(printOrderById {"orderId":34})";
        QTest::newRow("kot by flag") << R"({"type":"KOT","kotId":"12","printKot":true})" << none << QStringList{kot};
        QTest::newRow("both, text flags")
            << R"({"type":"KOT","kotId":12,"orderId":"34","printKot":"1","printOrder":" TRUE "})" << none
            << QStringList{kot, bill};
        QTest::newRow("flag 2 prints nothing") << R"({"type":"KOT","kotId":12,"printKot":2})" << none << QStringList{};
        // Printing depends on the flags and ids rather than on a known kind. A customer type of
        // "walkin" is Unknown and triggers no action of its own, yet the bill is printed.
        QTest::newRow("unknown kind still prints")
            << R"({"customerType":"walkin","orderId":34,"printOrder":1})" << none << QStringList{bill};
        // The marketplace kind is the exception: both flags are set and both ids are good, and
        // still nothing is printed.
        QTest::newRow("marketplace never prints")
            << R"({"customerType":"VENDALO","kotId":12,"orderId":"34","printKot":true,"printOrder":true})" << none
            << QStringList{};
        // An id that is not a number skips its own print without stopping the other, so the bill
        // still comes out. A skipped print is no failure and starts no second pass.
        QTest::newRow("bad kot id skipped")
            << R"({"type":"KOT","kotId":"K-12","orderId":34,"printKot":true,"printOrder":true})" << none
            << QStringList{bill};
        // 34.5 must not be cut to 34, since that would print the bill of a different order.
        QTest::newRow("fraction id skipped")
            << R"({"type":"KOT","orderId":34.5,"printOrder":true})" << none << QStringList{};
        // The first pass stops at the failed KOT, before the bill. The fallback then starts again
        // with the KOT, and this time its failure does not hold back the bill, which gives kot,
        // kot, bill.
        QTest::newRow("kot fails: retried, then the bill")
            << R"({"type":"KOT","kotId":12,"orderId":34,"printKot":true,"printOrder":true})"
            << QStringList{"printKotById"} << QStringList{kot, kot, bill};
        // The KOT went through in the first pass, so the fallback repeats the bill alone.
        // Repeating both would send the kitchen a second ticket for the same order.
        QTest::newRow("bill fails: only the bill again")
            << R"({"type":"KOT","kotId":12,"orderId":34,"printKot":true,"printOrder":true})"
            << QStringList{"printOrderById"} << QStringList{kot, bill, bill};
        // The fallback must look at the flags again. A usable kotId is present here, but printKot
        // is false, so both tries are for the bill.
        QTest::newRow("bill fails: an unasked kot is not printed")
            << R"({"type":"KOT","kotId":12,"orderId":34,"printKot":false,"printOrder":true})"
            << QStringList{"printOrderById"} << QStringList{bill, bill};
    }
    void automaticPrinting()
    {
        QFETCH(QString, notification);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, prints);
        for (const QString &f : failing)
            services->failing.insert(f);
        Json n = Json::parse(notification.toStdString());
        // The rows leave out the id, and a notification without one would be dropped before any
        // printing.
        n["id"] = "N1";
        handle(payload(n));
        // The filter leaves out calls that belong to the kind, such as the table reload of a KOT,
        // so the rows list nothing but prints.
        QCOMPARE(callTexts(*services, {"printKotById", "printOrderById"}), prints);
    }

    // A notification without a title or a text is toasted with the app's own words, in the session's language.
    void missingTitleAndTextInTheSessionLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown"); // title|text
        QTest::newRow("English") << "en_US" << "Notification|You have a new notification";
        QTest::newRow("Hindi") << "hi_IN" << "नोटिफ़िकेशन|आपके लिए एक नई सूचना है";
        QTest::newRow("Bengali") << "bn_IN" << "নোটিফিকেশন|আপনার একটি নতুন বিজ্ঞপ্তি আছে";
    }
    void missingTitleAndTextInTheSessionLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        LocalString &ls = LocalString::instance();
        const QString before = ls.locale();
        ls.setLocale(locale);
        // The locale belongs to a process-wide object. A failing QCOMPARE returns from the
        // function at once, so the guard is what puts the old locale back in that case and keeps
        // later tests in their expected language.
        const auto restore = qScopeGuard([&] { ls.setLocale(before); });
        QStringList toasts;
        connect(socket.get(), &SocketController::toastRequested, this,
                [&](QObject *, const QString &title, const QString &text, int, bool) { toasts << title + "|" + text; });
        // Neither a title nor a text is sent, so both halves of the toast must come from the app's
        // own strings.
        handle(payload({{"customerType", "ORDER"}, {"id", ("N-" + locale).toStdString()}}));
        QCOMPARE(toasts, QStringList{shown});
    }

    // What each kind does besides printing: the service calls, the toasts and the dialog requested.
    void kindActions_data()
    {
        QTest::addColumn<QString>("notification");
        // JSON that prepares the recorded services: appointment, marketplaceOrderId, soundDisabled
        // and failing. An empty object keeps the defaults, which include no appointment to be
        // found.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("toasts"); // "socket:<title>" (10 s on the context), "root:<title>", "bus:<text>"
        QTest::addColumn<QString>("dialog");
        const QString sound = R"(startOrderSound {"path":"sound/order.mp3"})";
        // A KOT reloads the tables whatever the customer type is, and the toast is added for
        // dine_in. The takeaway row below differs in the customer type alone and shows no toast.
        QTest::newRow("dine-in kot: toast and tables")
            << R"({"type":"KOT","customerType":"dine_in"})"
            << "{}" << QStringList{"reloadStoreTables"} << QStringList{"socket:T"} << "";
        QTest::newRow("takeaway kot: tables only") << R"({"type":"KOT","customerType":"TAKEAWAY"})"
                                                   << "{}" << QStringList{"reloadStoreTables"} << QStringList{} << "";
        QTest::newRow("order: toast only") << R"({"customerType":"order"})"
                                           << "{}" << QStringList{} << QStringList{"socket:T"} << "";
        QTest::newRow("unknown: nothing") << R"({"customerType":"x"})"
                                          << "{}" << QStringList{} << QStringList{} << "";
        // The order of work is lookup, sound, toast, dialog. The status "Missed" maps to 3, which
        // the dialog receives.
        QTest::newRow("appointment found")
            << R"({"type":"APPOINTMENT","orderId":"AP-1","sound":"bell"})"
            << R"({"appointment":{"status":"Missed"}})"
            << QStringList{R"(appointmentById {"reference":"AP-1"})", R"(startOrderSound {"path":"sound/bell.mp3"})"}
            << QStringList{"socket:T"} << "appointment 3";
        // An appointment that was found but has no status opens the dialog with 0, not with the
        // 999 that the status mapping gives for empty text.
        QTest::newRow("appointment without status")
            << R"({"type":"APPOINTMENT","orderId":"AP-1"})"
            << R"({"appointment":{}})" << QStringList{R"(appointmentById {"reference":"AP-1"})", sound}
            << QStringList{"socket:T"} << "appointment 0";
        // The lookup comes before anything the user would notice, so an unknown appointment makes
        // no sound, shows no toast and opens no dialog.
        QTest::newRow("appointment not found")
            << R"({"type":"APPOINTMENT","orderId":"AP-1"})"
            << "{}" << QStringList{R"(appointmentById {"reference":"AP-1"})"} << QStringList{} << "";
        // The reference must be text. The setup does offer an appointment, so the empty call list
        // shows that the number 5 stops the work before the lookup.
        QTest::newRow("appointment numeric reference")
            << R"({"type":"APPOINTMENT","orderId":5})"
            << R"({"appointment":{}})" << QStringList{} << QStringList{} << "";
        QTest::newRow("report")
            << R"({"type":"REPORT","fileUrl":"https://h/r/May.pdf"})"
            << "{}" << QStringList{"downloadReport {\"url\":\"https://h/r/May.pdf\",\"fileName\":\"May.pdf\"}"}
            << QStringList{} << "";
        // A missing link and a refused link give different messages. Both go through the toast bus
        // and not through the channel, and no download is started.
        QTest::newRow("report without link") << R"({"type":"REPORT","fileUrl":""})"
                                             << "{}" << QStringList{} << QStringList{"bus:No report URL found"} << "";
        QTest::newRow("report with file link") << R"({"type":"REPORT","fileUrl":"file:///etc/passwd"})"
                                               << "{}" << QStringList{} << QStringList{"bus:Invalid report URL"} << "";
        QTest::newRow("online order") << R"({"customerType":"ONLINE","orderId":"42"})"
                                      << "{}" << QStringList{sound} << QStringList{"socket:T"} << "order 42";
        // The order dialog takes an integer id. "ORD-42" cannot become one, so the toast still
        // appears but there is neither sound nor dialog. A missing id ends the same way.
        QTest::newRow("online order with text id") << R"({"customerType":"ONLINE","orderId":"ORD-42"})"
                                                   << "{}" << QStringList{} << QStringList{"socket:T"} << "";
        QTest::newRow("online order without id") << R"({"customerType":"ONLINE"})"
                                                 << "{}" << QStringList{} << QStringList{"socket:T"} << "";
        QTest::newRow("marketplace, first order")
            << R"({"customerType":"VENDALO","orderId":"V-9"})"
            << "{}" << QStringList{"reloadNewMarketplaceOrders", sound, R"(fetchMarketplaceOrder {"orderId":"V-9"})"}
            << QStringList{"socket:T"} << "marketplace";
        // Marketplace ids are passed on as text, unlike the order ids above: the number 77 becomes
        // "77", and "V-9" is just as good.
        QTest::newRow("marketplace, numeric id")
            << R"({"customerType":"VENDALO","orderId":77})"
            << "{}" << QStringList{"reloadNewMarketplaceOrders", sound, R"(fetchMarketplaceOrder {"orderId":"77"})"}
            << QStringList{"socket:T"} << "marketplace";
        // The sound starts before the id is examined. An object is no usable id, so no dialog
        // follows whose closing would end the sound, and the handler has to stop it itself.
        QTest::newRow("marketplace, unusable id stops the alert")
            << R"({"customerType":"VENDALO","orderId":{"v":1}})"
            << "{}" << QStringList{"reloadNewMarketplaceOrders", sound, "stopOrderSound"} << QStringList{"socket:T"}
            << "";
        // The fetch only fills the dialog in advance. When it fails, the dialog is requested all
        // the same, so the user still learns of the order.
        QTest::newRow("marketplace, fetch fails: dialog still opens")
            << R"({"customerType":"VENDALO","orderId":"V-9"})"
            << R"({"failing":["fetchMarketplaceOrder"]})"
            << QStringList{"reloadNewMarketplaceOrders", sound, R"(fetchMarketplaceOrder {"orderId":"V-9"})"}
            << QStringList{"socket:T"} << "marketplace";
        // A marketplace order id other than 0 means that an order was fetched earlier. The list is
        // reloaded and a short toast without a context appears, but there is no sound, no new
        // fetch and no second dialog.
        QTest::newRow("marketplace, order fetched before")
            << R"({"customerType":"VENDALO","orderId":"V-9"})"
            << R"({"marketplaceOrderId":5})" << QStringList{"reloadNewMarketplaceOrders"} << QStringList{"root:T"}
            << "";
        QTest::newRow("marketplace, sounds off")
            << R"({"customerType":"VENDALO","orderId":"V-9"})"
            << R"({"soundDisabled":true})"
            << QStringList{"reloadNewMarketplaceOrders", R"(fetchMarketplaceOrder {"orderId":"V-9"})"}
            << QStringList{"socket:T"} << "marketplace";
        // The reload is the first step and its failure ends the handling: no sound, no toast and
        // no dialog.
        QTest::newRow("marketplace, reload fails") << R"({"customerType":"VENDALO","orderId":"V-9"})"
                                                   << R"({"failing":["reloadNewMarketplaceOrders"]})"
                                                   << QStringList{"reloadNewMarketplaceOrders"} << QStringList{} << "";
    }
    void kindActions()
    {
        QFETCH(QString, notification);
        QFETCH(QString, setup);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, toasts);
        QFETCH(QString, dialog);
        const Json s = Json::parse(setup.toStdString());
        // Set only when the row names it. An absent appointment means "not found", while an empty
        // object means "found, without a status", and the rows rely on that difference.
        if (s.contains("appointment"))
            services->appointment = s["appointment"];
        services->marketplaceOrderId = s.value("marketplaceOrderId", 0);
        services->soundDisabled = s.value("soundDisabled", false);
        for (const Json &f : s.value("failing", Json::array()))
            services->failing.insert(json::qs(f.get<std::string>()));

        QStringList shown;
        connect(socket.get(), &SocketController::toastRequested, this,
                [&](QObject *ctx, const QString &title, const QString &, int ms, bool) {
                    // Context and duration together tell the two kinds of toast apart. Any other
                    // pairing is recorded as unexpected, so it fails the row instead of passing
                    // for one of the known kinds.
                    if (ctx == &context && ms == 10000)
                        shown << "socket:" + title;
                    else if (!ctx && ms == 3000)
                        shown << "root:" + title;
                    else
                        shown << "unexpected:" + title;
                });
        // The bus lives as long as the process, unlike the channel and handler that cleanup
        // destroys, so this connection has to be removed by hand.
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [&](const QString &t) { shown << "bus:" + t; });
        QStringList dialogs;
        connect(events.get(), &NotificationEvents::appointmentDialogRequested, this,
                [&](QObject *ctx, const QVariant &, int status, bool fromNotification) {
                    // A failed check inside the lambda marks the test as failed but returns from
                    // the lambda alone, so the dialog is then missing from the list as well.
                    QCOMPARE(ctx, &context);
                    QVERIFY(fromNotification);
                    dialogs << QStringLiteral("appointment %1").arg(status);
                });
        connect(events.get(), &NotificationEvents::orderDetailsDialogRequested, this, [&](QObject *ctx, qint64 id) {
            QCOMPARE(ctx, &context);
            dialogs << QStringLiteral("order %1").arg(id);
        });
        connect(events.get(), &NotificationEvents::marketplaceDialogRequested, this,
                [&](QObject *ctx, bool fromNotification) {
                    QCOMPARE(ctx, &context);
                    QVERIFY(fromNotification);
                    dialogs << QStringLiteral("marketplace");
                });

        Json n = Json::parse(notification.toStdString());
        n["id"] = "N1";
        n["title"] = "T";
        handle(payload(n));
        // Must come before the comparisons. They return early on failure, and the bus would then
        // keep a lambda that refers to the destroyed list of toasts.
        disconnect(&ToastBus::instance(), nullptr, this, nullptr);

        // Compares the full call list without a filter, so an extra service call fails the row
        // just as a missing one does.
        QCOMPARE(callTexts(*services), calls);
        QCOMPARE(shown, toasts);
        QCOMPARE(dialogs, dialog.isEmpty() ? QStringList{} : QStringList{dialog});
    }

    // Printing that waits runs on after the handler has returned, still KOT before bill.
    void slowPrintingFinishesAfterTheHandler()
    {
        // Delays the KOT print and records it only after the delay. The call list therefore shows
        // when the print finished, not when it was asked for.
        struct SlowPrinter : RecordingLiveServices
        {
            QCoro::Task<> printKotById(qint64 kotId) override
            {
                co_await Clock::sleep(30);
                co_await RecordingLiveServices::printKotById(kotId);
            }
        };
        auto slow = std::make_shared<SlowPrinter>();
        NotificationEvents slowEvents(socket.get(), slow);
        await(slowEvents.handleNotificationResponse(
            payload(
                {{"id", "S"}, {"type", "KOT"}, {"kotId", 3}, {"orderId", 4}, {"printKot", true}, {"printOrder", true}}),
            &context));
        // When the handler is done, only the table reload has been recorded. This shows that a
        // slow printer does not hold up the notification.
        QCOMPARE(slow->callNames(), QStringList{"reloadStoreTables"});
        // Keeps the event loop running until the prints have arrived or the time limit is reached.
        // The bill has no delay of its own, so its place after the KOT shows that it waits for the
        // KOT to finish. The extra parentheses keep the commas of the list from splitting the
        // macro arguments.
        QTRY_COMPARE(slow->callNames(), (QStringList{"reloadStoreTables", "printKotById", "printOrderById"}));
    }

    // An online order starts the sound when it arrives, and nothing in that handling stops it.
    // Reporting the dialog as closed is what ends it, so code that opens a dialog must also report
    // its closing.
    void closingTheDialogStopsTheSound()
    {
        handle(payload({{"id", "N1"}, {"customerType", "ONLINE"}, {"orderId", "42"}}));
        QCOMPARE(services->callsNamed("startOrderSound").size(), 1);
        events->notificationDialogClosed();
        QCOMPARE(services->callNames().last(), QStringLiteral("stopOrderSound"));
    }
};

// ---- purchase-bill room events ---------------------------------------------------------------------

class PurchaseBillTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roomDispatch_data()
    {
        // Picks the method under test: "room" goes through the dispatcher, while the others call
        // one handler directly to show its own defaults and id rules.
        QTest::addColumn<QString>("entry"); // "room", "status", "completed", "failed"
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("reader");
        QTest::addColumn<int>("reloads");
        QTest::addColumn<QString>("toast"); // "title|text"
        QTest::addColumn<int>("milk");      // milk notifications stored
        QTest::newRow("camel-case completed")
            << "room"
            << R"({"event":"purchaseBillCompleted","billId":7,"fileName":"a.pdf"})" << true << 1
            << "Bill Parsed Successfully|a.pdf has been successfully parsed" << 0;
        // The event name may also come in the type member, and the id may be text. No file name is
        // given, so the toast speaks of "Bill", followed by the server's error_message.
        QTest::newRow("failed by type") << "room"
                                        << R"({"type":"PURCHASE_BILL_FAILED","id":"7","error_message":"Blurry"})"
                                        << true << 1 << "Bill Processing Failed|Bill: Blurry" << 0;
        // A plain status update reloads the bills silently. Only completed and failed bills show a
        // toast.
        QTest::newRow("status update by name")
            << "room"
            << R"({"event":"purchase_bill_status_update","id":7,"status":"x"})" << true << 1 << "" << 0;
        // Without an event name the status decides. "completed" is matched in any case and takes
        // the same path as the completed event, where billId is accepted.
        QTest::newRow("no name, completed status") << "room"
                                                   << R"({"billId":7,"status":"completed"})" << true << 1
                                                   << "Bill Parsed Successfully|Bill has been successfully parsed" << 0;
        QTest::newRow("no name, processing status") << "room"
                                                    << R"({"id":7,"status":"PROCESSING"})" << true << 1 << "" << 0;
        // The status update reads parsedBillId or id but not billId, so nothing is reloaded. The
        // row above differs in that key alone and reloads once.
        QTest::newRow("status update needs parsedBillId or id")
            << "room"
            << R"({"billId":7,"status":"PROCESSING"})" << true << 0 << "" << 0;
        QTest::newRow("other name, empty status") << "room"
                                                  << R"({"event":"hello","id":7,"status":""})" << true << 0 << "" << 0;
        // An unfamiliar event name does not end the dispatch: the status is still examined, and
        // "failed" leads to the failure toast with its default text. With the empty status of the
        // row above nothing happens.
        QTest::newRow("other name, failed status") << "room"
                                                   << R"({"event":"hello","id":7,"status":"failed"})" << true << 1
                                                   << "Bill Processing Failed|Bill: Processing failed" << 0;
        QTest::newRow("no bill id") << "room"
                                    << R"({"status":"COMPLETED"})" << true << 0 << "" << 0;
        // Milk events share the room. They are handed to the milk handler, which stores one record
        // and shows its own toast, and the bills are not reloaded.
        QTest::newRow("milk event") << "room"
                                    << R"({"event":"milk_dispatch_created","dispatchId":"D1"})" << true << 0
                                    << "Dispatch Created|A new dispatch has been created" << 1;
        QTest::newRow("not an object") << "room"
                                       << R"(["purchaseBillCompleted"])" << true << 0 << "" << 0;
        // Without a registered reader a completed bill is ignored altogether: not only is the
        // reload skipped, the toast is missing too.
        QTest::newRow("no reader registered")
            << "room"
            << R"({"event":"purchaseBillCompleted","billId":7})" << false << 0 << "" << 0;
        QTest::newRow("failed defaults") << "failed"
                                         << R"({"id":1})" << true << 1
                                         << "Bill Processing Failed|Bill: Processing failed" << 0;
        // The id is required even though a file name is there for the toast, so neither a reload
        // nor a message follows.
        QTest::newRow("failed without id") << "failed"
                                           << R"({"fileName":"a.pdf"})" << true << 0 << "" << 0;
        QTest::newRow("status update without status") << "status"
                                                      << R"({"id":1})" << true << 0 << "" << 0;
        QTest::newRow("status update by parsed id") << "status"
                                                    << R"({"parsedBillId":1,"status":"DONE"})" << true << 1 << "" << 0;
        QTest::newRow("completed without id") << "completed"
                                              << R"({"status":"COMPLETED"})" << true << 0 << "" << 0;
    }
    void roomDispatch()
    {
        QFETCH(QString, entry);
        QFETCH(QString, data);
        QFETCH(bool, reader);
        QFETCH(int, reloads);
        QFETCH(QString, toast);
        QFETCH(int, milk);
        SocketController socket;
        auto services = std::make_shared<RecordingLiveServices>();
        services->billReader = reader;
        // The bill handler keeps a pointer to the milk handler for the events it passes on.
        // Declaring the milk handler first means it is destroyed last.
        MilkEvents milkEvents(&socket, services);
        PurchaseBillEvents bills(&socket, services, &milkEvents);
        QStringList toasts;
        // The lambda takes only the first three signal arguments. Qt drops the rest, so duration
        // and the final flag are not checked here.
        connect(&socket, &SocketController::toastRequested, this,
                [&](QObject *, const QString &title, const QString &text) { toasts << title + "|" + text; });
        QObject context;
        const Json d = Json::parse(data.toStdString());
        if (entry == "room")
            bills.handleRoomNotification(d, &context);
        else if (entry == "status")
            bills.handleStatusUpdate(d);
        else if (entry == "completed")
            bills.handleCompleted(d, &context);
        else
            bills.handleFailed(d, &context);
        QCOMPARE(services->callsNamed("fetchParsedBills").size(), reloads);
        // A reload must ask for fresh data. A call with refresh set to false would have the right
        // count and still leave the old state on screen.
        for (const auto &c : services->callsNamed("fetchParsedBills"))
            QCOMPARE(c.args["refresh"], Json(true));
        QCOMPARE(toasts, toast.isEmpty() ? QStringList{} : QStringList{toast});
        QCOMPARE(services->callsNamed("saveMilkNotification").size(), milk);
    }
};

// ---- milk distribution events ----------------------------------------------------------------------

class MilkEventsTest : public QObject
{
    Q_OBJECT
    FakeClock clock{QDateTime::fromMSecsSinceEpoch(1760000000000LL, Qt::UTC)};

private Q_SLOTS:
    // Runs once for the class. The fake clock makes the one-second delay before a screen opens a
    // matter of calling advance, and the fixed start time makes generated ids predictable. The
    // navigator needs each route a test may open, with /home as the place to start from.
    void initTestCase()
    {
        Clock::install(&clock);
        std::vector<RouteEntry> routes{{"/home", {}, {}, {}}};
        for (auto s : {live::MilkScreen::DemandDetail, live::MilkScreen::DispatchDetail, live::MilkScreen::ReturnDetail,
                       live::MilkScreen::PartnerDetail, live::MilkScreen::ExpiryAlerts,
                       live::MilkScreen::PartnerDashboard, live::MilkScreen::Batches})
            routes.push_back({live::milkScreenRoute(s), {}, {}, {}});
        Navigator::instance().setRoutes(routes);
    }
    // The clock is a member of this object, so the global hook must be cleared before the object
    // goes away.
    void cleanupTestCase() { Clock::install(nullptr); }
    // Each row starts from /home alone. Otherwise a screen opened by an earlier row would still be
    // on top and the checks of the current route would mean nothing.
    void init() { Navigator::instance().offAllNamed("/home"); }

    void eventTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("argumentKeys");
        QTest::addColumn<MilkList>("list");
        // The order is the order of preference: the specific key is tried before the general id.
        // Partner screens list partnerId alone, and an empty list means that the screen opens
        // without an argument.
        const QStringList demand{"demandId", "id"}, dispatch{"dispatchId", "id"}, ret{"returnId", "id"},
            partner{"partnerId"}, none;
        QTest::newRow("batch_expiry") << "batch_expiry"
                                      << "Batch Expiring"
                                      << "One or more milk batches are nearing expiry"
                                      << "/milkDistribution/expiry/alerts" << none << MilkList::Batches;
        // Event names are looked up without regard to case.
        QTest::newRow("capitals") << "MILK_DEMAND_APPROVED"
                                  << "Demand Approved"
                                  << "Your demand has been approved"
                                  << "/milkDistribution/demands/detail" << demand << MilkList::Demands;
        QTest::newRow("on_demand_fulfilled") << "on_demand_fulfilled"
                                             << "Demand Fulfilled"
                                             << "Your demand has been fulfilled"
                                             << "/milkDistribution/demands/detail" << demand << MilkList::Demands;
        QTest::newRow("milk_vehicle_departed")
            << "milk_vehicle_departed"
            << "Vehicle Departed"
            << "Vehicle has departed for delivery"
            << "/milkDistribution/dispatches/detail" << dispatch << MilkList::Dispatches;
        QTest::newRow("stock_below_threshold") << "stock_below_threshold"
                                               << "Low Stock Alert"
                                               << "Stock is below threshold level"
                                               << "/milkDistribution/dashboard/partner" << none << MilkList::Batches;
        QTest::newRow("credit_limit_exceeded") << "on_credit_limit_exceeded"
                                               << "Credit Limit Exceeded"
                                               << "Credit limit has been exceeded"
                                               << "/milkDistribution/partners/detail" << partner << MilkList::Demands;
        QTest::newRow("milk_return_completed") << "milk_return_completed"
                                               << "Return Completed"
                                               << "Return has been completed"
                                               << "/milkDistribution/returns/detail" << ret << MilkList::Returns;
        // The screen and the list to reload are separate choices. This event opens the partner but
        // reloads the batches, so neither can be worked out from the other.
        QTest::newRow("crate aging") << "milk_crate_aging_warning"
                                     << "Crate Aging Warning"
                                     << "Crates approaching auto-charge; return to avoid charge"
                                     << "/milkDistribution/partners/detail" << partner << MilkList::Batches;
        QTest::newRow("milk_trip_closed") << "milk_trip_closed"
                                          << "Trip Closed"
                                          << "Trip has been closed"
                                          << "/milkDistribution/dispatches/detail" << dispatch << MilkList::Dispatches;
        QTest::newRow("milk_return_factory_decision") << "milk_return_factory_decision"
                                                      << "Return Decision"
                                                      << "Return has been approved or rejected"
                                                      << "/milkDistribution/returns/detail" << ret << MilkList::Returns;
        QTest::newRow("grn opens batches") << "milk_grn_received"
                                           << "GRN Received"
                                           << "GRN has been received"
                                           << "/milkDistribution/batches/list" << none << MilkList::Batches;
        QTest::newRow("milk_crate_auto_charged") << "milk_crate_auto_charged"
                                                 << "Crates Auto-Charged"
                                                 << "Crates were auto-charged"
                                                 << "/milkDistribution/partners/detail" << partner << MilkList::Batches;
        // A separate entry from batch_expiry above: same title, screen and list, but a different
        // message.
        QTest::newRow("milk_batch_expiring") << "milk_batch_expiring"
                                             << "Batch Expiring"
                                             << "One or more batches are expiring soon"
                                             << "/milkDistribution/expiry/alerts" << none << MilkList::Batches;
        QTest::newRow("on_expiry_wastage") << "on_expiry_wastage"
                                           << "Expiry Wastage"
                                           << "Expiry wastage has been recorded"
                                           << "/milkDistribution/expiry/alerts" << none << MilkList::Batches;
    }
    void eventTable()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, route);
        QFETCH(QStringList, argumentKeys);
        QFETCH(MilkList, list);
        const live::MilkEventInfo *e = live::milkEvent(name);
        // The lookup gives a null pointer for an unknown name, so the test must stop here before
        // it reads the screen and the list.
        QVERIFY(e);
        QCOMPARE(live::defaultMilkTitle(name), title);
        QCOMPARE(live::defaultMilkMessage(name), message);
        QCOMPARE(live::milkScreenRoute(e->screen), route);
        QCOMPARE(live::milkScreenArgumentKeys(e->screen), argumentKeys);
        QCOMPARE(milkListName(e->list), milkListName(list));
    }

    // Collecting the names in a set reveals duplicates: 47 entries with a repeated name would
    // leave fewer than 47 in the set. Adding an event to the table means raising both numbers.
    void eventNames()
    {
        QSet<QString> names;
        for (const auto &e : live::milkEvents()) {
            names.insert(QString::fromLatin1(e.name));
            QVERIFY(live::isMilkDistributionEvent(QString::fromLatin1(e.name).toUpper()));
        }
        QCOMPARE(live::milkEvents().size(), size_t(47));
        QCOMPARE(names.size(), 47);
        // Near misses that must not count as milk events: a bare prefix, an added suffix, a
        // missing milk_ prefix, the empty text and a leading space. Names are therefore matched
        // whole and untrimmed, unlike the notification kinds.
        for (const char *other :
             {"milk_demand", "demand_created_x", "grn_received", "notification", "", " demand_created"})
            QVERIFY2(!live::isMilkDistributionEvent(QString::fromLatin1(other)), other);
        QCOMPARE(live::defaultMilkTitle("other"), QStringLiteral("Milk Distribution Notification"));
        QCOMPARE(live::defaultMilkMessage("other"), QStringLiteral("You have a new milk distribution notification"));
    }

    void records_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("record"); // without timestamp; "" = raises
        // Without an id of its own the record gets the event name, an underscore and the clock's
        // milliseconds. The name keeps the case in which it arrived, in both id and eventType,
        // although the default texts were found by ignoring case.
        QTest::newRow("defaults")
            << "MILK_DEMAND_APPROVED"
            << "{}"
            << R"({"id":"MILK_DEMAND_APPROVED_1760000000000","eventType":"MILK_DEMAND_APPROVED","title":"Demand Approved","message":"Your demand has been approved","metadata":null,"isRead":false})";
        // The message member fills in when body is missing, and the numeric notificationId 9
        // becomes the text "9". That id is not copied into the metadata, which stays null.
        QTest::newRow("message without body")
            << "milk_trip_closed"
            << R"({"message":"M","notificationId":9})"
            << R"({"id":"9","eventType":"milk_trip_closed","title":"Trip Closed","message":"M","metadata":null,"isRead":false})";
        // Later sources win: metadata gives a=1 and dispatchId=m, data changes a to 2 and adds
        // b=3, then the top-level ids set dispatchId to "top" and add id. An overwritten key keeps
        // its first position, hence the order a, dispatchId, b, id.
        QTest::newRow("metadata merge order")
            << "milk_trip_closed"
            << R"({"title":"T","body":"B","id":"N","metadata":{"a":1,"dispatchId":"m"},"data":{"a":2,"b":3},"dispatchId":"top"})"
            << R"({"id":"N","eventType":"milk_trip_closed","title":"T","message":"B","metadata":{"a":2,"dispatchId":"top","b":3,"id":"N"},"isRead":false})";
        // A null or missing metadata is fine, but a value of another type raises JsonTypeError
        // instead of being ignored. The event handler relies on this to drop the whole event.
        QTest::newRow("metadata not an object") << "milk_trip_closed"
                                                << R"({"metadata":"x"})"
                                                << "";
        QTest::newRow("data not an object") << "milk_trip_closed"
                                            << R"({"data":[1]})"
                                            << "";
    }
    void records()
    {
        QFETCH(QString, event);
        QFETCH(QString, payload);
        QFETCH(QString, record);
        const Json p = Json::parse(payload.toStdString());
        if (record.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, live::milkNotificationRecord(event, p));
            return;
        }
        Json r = live::milkNotificationRecord(event, p);
        // The timestamp is checked by itself against the fake clock and then removed, so the
        // expected records need not repeat it. What remains is compared as text, which makes the
        // order of the members part of the test.
        QCOMPARE(json::qs(r["timestamp"].get<std::string>()), clock.now().toString(Qt::ISODateWithMs));
        r.erase("timestamp");
        QCOMPARE(json::dumpText(r), record);
    }

    void deepLinks_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("metadata");
        QTest::addColumn<QString>("route"); // "" = nothing opens
        QTest::addColumn<QString>("id");    // "-" = no argument
        // demandId wins over id, and the number 5 is handed to the screen as the text "5".
        QTest::newRow("demand by demandId") << "demand_created"
                                            << R"({"demandId":5,"id":"N"})"
                                            << "/milkDistribution/demands/detail"
                                            << "5";
        QTest::newRow("demand by id") << "demand_created"
                                      << R"({"id":"N"})"
                                      << "/milkDistribution/demands/detail"
                                      << "N";
        // A partnerId is no use to the demand screen. With none of its own keys present there is
        // no link at all, rather than a screen opened without an argument.
        QTest::newRow("demand without ids") << "demand_created"
                                            << R"({"partnerId":1})"
                                            << ""
                                            << "-";
        QTest::newRow("partner needs partnerId") << "credit_limit_exceeded"
                                                 << R"({"id":"N"})"
                                                 << ""
                                                 << "-";
        QTest::newRow("partner") << "milk_crate_auto_charged"
                                 << R"({"partnerId":"P"})"
                                 << "/milkDistribution/partners/detail"
                                 << "P";
        // Null metadata is accepted, since this screen needs no key from it.
        QTest::newRow("expiry alerts take no argument") << "expiry_wastage"
                                                        << "null"
                                                        << "/milkDistribution/expiry/alerts"
                                                        << "-";
        QTest::newRow("return") << "milk_return_requested"
                                << R"({"returnId":"R"})"
                                << "/milkDistribution/returns/detail"
                                << "R";
    }
    void deepLinks()
    {
        QFETCH(QString, event);
        QFETCH(QString, metadata);
        QFETCH(QString, route);
        QFETCH(QString, id);
        const auto link = live::milkDeepLink(event, Json::parse(metadata.toStdString()));
        QCOMPARE(link.has_value(), !route.isEmpty());
        if (!link)
            return;
        QCOMPARE(link->route, route);
        // The dash stands for a link without an argument, which keeps it apart from a link whose
        // id is wrong.
        QCOMPARE(link->id.value_or("-"), id);
    }

    // The whole path: stored, toast, the screen a second later, the list reload after the event.
    void eventOpensScreenAndReloads_data()
    {
        // The first three rows also show that the event name may come in type, eventType or event.
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("route");    // top route after a second
        QTest::addColumn<QString>("reloaded"); // "" = none
        QTest::addColumn<bool>("listAlive");
        QTest::newRow("type only, demand") << R"({"type":"milk_demand_approved","demandId":"D7"})"
                                           << "/milkDistribution/demands/detail"
                                           << "demands" << true;
        QTest::newRow("eventType, grn") << R"({"eventType":"milk_grn_received"})"
                                        << "/milkDistribution/batches/list"
                                        << "batches" << true;
        // The reload needs a list that is currently alive. The dispatch screen opens all the same,
        // so the two steps do not depend on each other.
        QTest::newRow("list not alive") << R"({"event":"milk_trip_closed","dispatchId":"X"})"
                                        << "/milkDistribution/dispatches/detail"
                                        << "" << false;
        // The crate event needs a partnerId to open its screen. Without one the user stays on
        // /home, yet the record, the toast and the batch reload still happen.
        QTest::newRow("no argument, nothing opens") << R"({"event":"milk_crate_aging_warning"})"
                                                    << "/home"
                                                    << "batches" << true;
    }
    void eventOpensScreenAndReloads()
    {
        QFETCH(QString, data);
        QFETCH(QString, route);
        QFETCH(QString, reloaded);
        QFETCH(bool, listAlive);
        SocketController socket;
        auto services = std::make_shared<RecordingLiveServices>();
        if (listAlive)
            services->milkLists = {MilkList::Demands, MilkList::Dispatches, MilkList::Returns, MilkList::Batches};
        MilkEvents milk(&socket, services);
        QSignalSpy toasts(&socket, &SocketController::toastRequested);
        QObject context;
        milk.handleMilkNotificationEvent(Json::parse(data.toStdString()), &context);

        QCOMPARE(services->callsNamed("saveMilkNotification").size(), 1);
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(services->callsNamed("reloadMilkList").size(), 0); // queued after the event
        // At 999 ms the old screen must still be showing, and one more millisecond opens the new
        // one. The pair pins the delay to exactly 1000 ms.
        clock.advance(999);
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/home"));
        clock.advance(1);
        QCOMPARE(Navigator::instance().currentRoute(), route);
        // The reload was posted to the event loop, and moving the fake clock does not run posted
        // events, so they are processed here before counting.
        QCoreApplication::processEvents();
        const auto reloads = services->callsNamed("reloadMilkList");
        QCOMPARE(reloads.size(), reloaded.isEmpty() ? 0 : 1);
        if (!reloaded.isEmpty())
            QCOMPARE(json::qs(reloads[0].args["list"].get<std::string>()), reloaded);
    }

    // The toast speaks the session's language for an event's own default texts and shows a title the
    // server wrote as sent; the stored record keeps what was sent.
    void toastInTheSessionLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("shown"); // title|text
        QTest::addColumn<QString>("stored");
        const QString departed = R"({"event":"milk_vehicle_departed","dispatchId":"D1"})";
        QTest::newRow("English") << "en_US" << departed << "Vehicle Departed|Vehicle has departed for delivery"
                                 << "Vehicle Departed";
        QTest::newRow("Hindi") << "hi_IN" << departed << "वाहन रवाना हुआ|वाहन डिलीवरी के लिए रवाना हो गया है"
                               << "Vehicle Departed";
        QTest::newRow("Bengali, a dispatch made")
            << "bn_IN" << R"({"event":"milk_dispatch_created","dispatchId":"D2"})"
            << "ডিসপ্যাচ তৈরি হয়েছে|একটি নতুন ডিসপ্যাচ তৈরি হয়েছে" << "Dispatch Created";
        // Title and text are chosen separately: the server's title is shown untouched, while the
        // missing text is still filled in and translated.
        QTest::newRow("Hindi, the server's own title")
            << "hi_IN" << R"({"event":"milk_vehicle_departed","title":"Route 4 van left","dispatchId":"D3"})"
            << "Route 4 van left|वाहन डिलीवरी के लिए रवाना हो गया है" << "Route 4 van left";
    }
    void toastInTheSessionLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, data);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        LocalString &ls = LocalString::instance();
        const QString before = ls.locale();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&] { ls.setLocale(before); });
        SocketController socket;
        auto services = std::make_shared<RecordingLiveServices>();
        MilkEvents milk(&socket, services);
        QStringList toasts;
        connect(&socket, &SocketController::toastRequested, this,
                [&](QObject *, const QString &title, const QString &text) { toasts << title + "|" + text; });
        QObject context;
        milk.handleMilkNotificationEvent(Json::parse(data.toStdString()), &context);
        QCOMPARE(toasts, QStringList{shown});
        const auto saved = services->callsNamed("saveMilkNotification");
        QCOMPARE(saved.size(), 1);
        // The stored title stays in English for a default text even when the toast was shown in
        // Hindi or Bengali, so the record does not depend on the language of the session that
        // received it.
        QCOMPARE(json::qs(saved[0].args["title"].get<std::string>()), stored);
    }

    void otherPayloadsAreIgnored_data()
    {
        QTest::addColumn<QString>("data");
        QTest::newRow("not a map") << R"("milk_trip_closed")";
        QTest::newRow("not a milk name") << R"({"event":"order_add"})";
        QTest::newRow("no name") << R"({"id":1})";
        // The name is valid, but building the record raises on this metadata. The handler must
        // catch that and leave no trace: nothing is stored, shown or opened.
        QTest::newRow("bad metadata") << R"({"event":"milk_trip_closed","metadata":5})";
    }
    void otherPayloadsAreIgnored()
    {
        QFETCH(QString, data);
        SocketController socket;
        auto services = std::make_shared<RecordingLiveServices>();
        MilkEvents milk(&socket, services);
        QSignalSpy toasts(&socket, &SocketController::toastRequested);
        milk.handleMilkNotificationEvent(Json::parse(data.toStdString()), nullptr);
        // Twice the delay for opening a screen, followed by the posted events, so an action that
        // was merely postponed would be seen by the checks below.
        clock.advance(2000);
        QCoreApplication::processEvents();
        QVERIFY(services->calls.isEmpty());
        QCOMPARE(toasts.size(), 0);
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/home"));
    }

    void dashboardUpdate_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("listAlive");
        QTest::addColumn<int>("reloads");
        // Only the demand_status metric matters here, and it reloads the demand list if that list
        // is alive. The last row gives updates as the text itself instead of an object, which must
        // be ignored without raising.
        QTest::newRow("demand status") << R"({"updates":{"metric":"demand_status"}})" << true << 1;
        QTest::newRow("no demand controller") << R"({"updates":{"metric":"demand_status"}})" << false << 0;
        QTest::newRow("other metric") << R"({"updates":{"metric":"sales"}})" << true << 0;
        QTest::newRow("updates not a map") << R"({"updates":"demand_status"})" << true << 0;
    }
    void dashboardUpdate()
    {
        QFETCH(QString, data);
        QFETCH(bool, listAlive);
        QFETCH(int, reloads);
        SocketController socket;
        auto services = std::make_shared<RecordingLiveServices>();
        if (listAlive)
            services->milkLists = {MilkList::Demands};
        MilkEvents milk(&socket, services);
        milk.handleDashboardUpdate(Json::parse(data.toStdString()));
        // No events are processed before this check, so the reload has to happen inside the call,
        // unlike the queued reload after a milk event.
        QCOMPARE(services->callsNamed("reloadMilkList").size(), reloads);
    }
};

// A new test class has to be added to this list to be run. A core application is enough, since the
// tests watch signals and routes and show no windows. The moc include below is needed because the
// Q_OBJECT classes are defined in a source file and not in a header.
KIRAVO_TEST_MAIN(QCoreApplication, NotificationParsingTest, NotificationFlowTest, PurchaseBillTest, MilkEventsTest)
#include "tst_live.moc"
