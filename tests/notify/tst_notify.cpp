// Order sounds through a recording sound output, and the notification settings: diff-only save,
// server and cache parsing, event routing and the preview window.

#include "Await.h"
#include "TestMain.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "notify/LocalNotifications.h"
#include "notify/NotificationController.h"
#include "notify/NotificationSettingsController.h"
#include "notify/OrderSounds.h"
#include "notify/QmlSoundOutput.h"
#include "net/ErrorLogger.h"

#include <QDir>
#include <QFile>

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// One recorded play() call. The player field holds the id of the FakePlayer that got it, and
// entries are appended in call order, so plays[1] is the second sound started.
struct Played
{
    int player;
    QString asset;
    double volume;
};

// FakePlayer points to its output and FakeOutput creates players, so the player members that reach
// into the output are defined below both classes.
class FakeOutput;

// A silent player that keeps a playing flag and reports play() and stop() to its FakeOutput. It
// has no notion of duration: a sound lasts until a test calls finish() or stop() is called.
class FakePlayer : public SoundPlayer
{
public:
    FakePlayer(FakeOutput *out, int id);
    ~FakePlayer() override;
    void play(const QString &asset, double volume) override;
    void stop() override;
    bool isPlaying() const override { return m_playing; }
    // Simulates a sound reaching its end. The flag is cleared before the signal goes out, because
    // a directly connected slot may call play() again from inside it; in the other order that
    // restart would be overwritten with false.
    void finish()
    {
        m_playing = false;
        Q_EMIT completed();
    }
    int id() const { return m_id; }

private:
    // Not owned. play() and stop() write through this pointer, so they may only be called while
    // the output exists; the destructor uses m_live instead.
    FakeOutput *m_out;
    std::shared_ptr<QList<FakePlayer *>> m_live; // outlives the output (players are deleted later)
    int m_id;
    bool m_playing = false;
};

// Recording sound output. Players get ids from 1 in creation order, so a test can address the
// player of the first sound as player(1).
class FakeOutput : public SoundOutput
{
public:
    // The answer of deviceCount(). A negative value makes that call throw instead, which stands
    // for a system whose device list cannot be read.
    int devices = 1;
    std::vector<Played> plays;
    QList<int> stops;
    // Shared with each player, so one destroyed after this output still has a list to remove
    // itself from.
    std::shared_ptr<QList<FakePlayer *>> livePlayers = std::make_shared<QList<FakePlayer *>>();
    // Bound to the list above, so it has to stay declared after livePlayers: members are
    // initialised in declaration order.
    QList<FakePlayer *> &live = *livePlayers; // players not yet destroyed, in creation order
    int created = 0;

    int deviceCount() override
    {
        if (devices < 0)
            throw std::runtime_error("device list unavailable");
        return devices;
    }
    std::unique_ptr<SoundPlayer> createPlayer() override
    {
        // The caller owns the player; the list below keeps only a plain pointer, which the
        // player's destructor takes out again.
        auto p = std::make_unique<FakePlayer>(this, ++created);
        live.append(p.get());
        return p;
    }
    // Returns null for an id that was never created or whose player is already destroyed, so the
    // result doubles as a check that a player is still alive.
    FakePlayer *player(int id) const
    {
        for (FakePlayer *p : live)
            if (p->id() == id)
                return p;
        return nullptr;
    }
};

FakePlayer::FakePlayer(FakeOutput *out, int id) : m_out(out), m_live(out->livePlayers), m_id(id) {}
FakePlayer::~FakePlayer() { m_live->removeAll(this); }
void FakePlayer::play(const QString &asset, double volume)
{
    m_playing = true;
    m_out->plays.push_back({m_id, asset, volume});
}
// Does not emit completed(), so a stopped player cannot set off a replay unless the test calls
// finish() on it.
void FakePlayer::stop()
{
    m_playing = false;
    m_out->stops.append(m_id);
}

// Repository with prepared answers. Neither coroutine awaits anything, and each call leaves a
// trace (loads or saved), so a test can also prove that no request was made.
class FakeRepo : public NotificationRepo
{
public:
    BaseResponse loadAnswer;
    BaseResponse saveAnswer;
    QList<Json> saved;
    int loads = 0;

    QCoro::Task<BaseResponse> getNotificationSettings(QString, QString) override
    {
        ++loads;
        BaseResponse answer = loadAnswer; // co_return would move from the member
        co_return answer;
    }
    QCoro::Task<BaseResponse> saveNotificationSettings(Json settings, QString type, qint64 userId) override
    {
        // Packs the three arguments into one object. saveSendsOnlyChanges compares its dumped
        // text, so the order of these assignments, userId, type, settings, is part of what is
        // expected.
        Json body = Json::object();
        body["userId"] = userId;
        body["type"] = json::ss(type);
        body["settings"] = settings;
        saved.append(body);
        BaseResponse answer = saveAnswer;
        co_return answer;
    }
};

// A successful answer. Without an argument its data is null, which is enough for a save.
BaseResponse ok(Json data = nullptr)
{
    BaseResponse r;
    r.status = true;
    r.data = std::move(data);
    return r;
}

// Takes the first argument of each recorded toastRequested signal, the toast text, in the order
// the toasts were raised.
QStringList toasts(const QSignalSpy &spy)
{
    QStringList out;
    for (const auto &args : spy)
        out << args.at(0).toString();
    return out;
}
} // namespace

// Tests OrderSounds against a fresh FakeOutput each time. The second constructor argument is the
// question whether sounds are disabled; tests that do not need it pass nullptr.
class OrderSoundsTest : public QObject
{
    Q_OBJECT
    QTemporaryDir logDir;

    // Counts occurrences of a text in the log, not whole lines, so "No of Speaker 1" would also
    // match a count of 10. A log that cannot be opened counts as 0.
    static int logLines(const QString &line)
    {
        QFile f(ErrorLogger::logFilePath());
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return QString::fromUtf8(f.readAll()).count(line);
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so the log counts start from
    // nothing every time.
    void init()
    {
        ErrorLogger::resetForTesting();
        ErrorLogger::setDesktopFolderForTesting(logDir.path());
        QDir(logDir.path()).removeRecursively();
        // removeRecursively() deletes the folder itself too, so it is created again at the same
        // path.
        QDir().mkpath(logDir.path());
    }
    void cleanupTestCase() { ErrorLogger::resetForTesting(); }

    // Every sound the application plays is shipped with it.
    void assetsAreBundled_data()
    {
        QTest::addColumn<QString>("asset");
        for (const char *a : {"sound/order.mp3", "sound/sound1.mp3", "sound/sound2.mp3", "sound/sound3.mp3",
                              "sound/sound4.mp3", "sound/printer_sound.wav", "sound/tap.mp3"})
            QTest::newRow(a) << QString::fromLatin1(a);
    }
    void assetsAreBundled()
    {
        QFETCH(QString, asset);
        const QUrl url = QmlSoundOutput::assetUrl(asset);
        // A path that starts with a colon is read from the Qt resource system, so this checks the
        // bundled file without any audio backend.
        QFile f(QLatin1Char(':') + url.path());
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(url.toString()));
        // An empty or stub resource would still open, so the size has to exceed 500 bytes as well.
        QVERIFY(f.size() > 500);
    }

    // The plays column counts plays per requested sound. The test requests two, a one-shot and the
    // alert, because both must obey the same device and settings checks.
    void oneShotSkips_data()
    {
        QTest::addColumn<int>("devices");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<int>("plays");
        QTest::newRow("device, sounds on") << 1 << false << 1;
        QTest::newRow("no device") << 0 << false << 0;
        QTest::newRow("device list fails") << -1 << false << 0;
        // Two devices are present here, so only the disabled switch can explain the silence. The
        // device count is still logged: the last check expects two lines with "No of Speaker 2".
        QTest::newRow("sounds off") << 2 << true << 0;
    }
    void oneShotSkips()
    {
        QFETCH(int, devices);
        QFETCH(bool, disabled);
        QFETCH(int, plays);
        auto out = std::make_shared<FakeOutput>();
        out->devices = devices;
        OrderSounds sounds(out, [disabled] { return disabled; });
        sounds.playAudioSafely("sound/tap.mp3", 100);
        sounds.startOrderSound("sound/order.mp3");
        // Either both sounds play or neither does: 1 * 2 = 2 plays in the first row, 0 in the
        // others.
        QCOMPARE(int(out->plays.size()), plays * 2);
        QCOMPARE(sounds.isAlertRinging(), plays > 0);
        // Each check before a sound leaves one line; a device list that fails leaves none.
        QCOMPARE(logLines(QStringLiteral("No of Speaker %1").arg(devices)), devices < 0 ? 0 : 2);
    }

    void oneShotsPlayTogetherAndAreReleased()
    {
        auto out = std::make_shared<FakeOutput>();
        OrderSounds sounds(out, nullptr);
        // The volume is left out here and given as 1 in the next call, so the check of plays[0]
        // below pins the default volume at 1.0.
        sounds.playAudioSafely("sound/sound1.mp3");
        sounds.playAudioSafely("sound/printer_sound.wav", 1);
        QCOMPARE(sounds.oneShotCount(), 2);
        QCOMPARE(out->plays[0].volume, 1.0);
        out->player(1)->finish();
        // The count is read only after pending events have run, so a finished player may be
        // released either directly or through a queued call.
        QCoreApplication::processEvents();
        QCOMPARE(sounds.oneShotCount(), 1);
        // The second sound has not finished, so its player must still exist; player() would return
        // null for a destroyed one.
        QVERIFY(out->player(2));
    }

    // One start and two completions give three plays: sound3.mp3 first, then order.mp3 twice. The
    // requested sound is heard only once, and both completions come from player 1, which shows
    // that the loop reuses the same player.
    void alertLoopsOnOrderSoundUntilStopped()
    {
        auto out = std::make_shared<FakeOutput>();
        OrderSounds sounds(out, nullptr);
        sounds.startOrderSound("sound/sound3.mp3");
        out->player(1)->finish();
        out->player(1)->finish();
        QCOMPARE(int(out->plays.size()), 3);
        QCOMPARE(out->plays[0].asset, QStringLiteral("sound/sound3.mp3"));
        QCOMPARE(out->plays[0].volume, 100.0);
        QCOMPARE(out->plays[1].asset, QStringLiteral("sound/order.mp3"));
        QCOMPARE(out->plays[2].asset, QStringLiteral("sound/order.mp3"));
        QVERIFY(sounds.isAlertRinging());
        sounds.stopOrderSound();
        QVERIFY(!sounds.isAlertRinging());
        // Checks only that player 1 was stopped at some point; further stop() calls are allowed.
        QVERIFY(out->stops.contains(1));
    }

    void restartStopsTheOlderAlert()
    {
        auto out = std::make_shared<FakeOutput>();
        OrderSounds sounds(out, nullptr);
        sounds.startOrderSound("sound/order.mp3");
        // Used again after the second start, so the replaced player must not be destroyed inside
        // startOrderSound() but only when its deferred deletion is delivered.
        FakePlayer *first = out->player(1);
        sounds.startOrderSound("sound/sound2.mp3");
        QVERIFY(!first->isPlaying());
        // The old player's completion no longer replays anything.
        const size_t before = out->plays.size();
        // Emits completed() from the replaced player. Two sounds have been started so far, and a
        // connection left in place would make it three.
        first->finish();
        QCOMPARE(out->plays.size(), before);
        sounds.stopOrderSound();
        QVERIFY(!sounds.isAlertRinging());
        // Deferred deletions are not delivered by plain event processing outside an event loop, so
        // they are sent explicitly; the null receiver covers all objects. Each destroyed
        // FakePlayer then leaves the live list.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(out->live.isEmpty());
    }

    // Stopping must not create a player as a side effect, so the number of created players is
    // checked along with the stops.
    void stopWithoutAlertDoesNothing()
    {
        auto out = std::make_shared<FakeOutput>();
        OrderSounds sounds(out, nullptr);
        sounds.stopOrderSound();
        QCOMPARE(out->created, 0);
        QVERIFY(out->stops.isEmpty());
    }
};

// Each test and data row gets its own preferences file, repository and user. The controller reads
// the user through a callback and works on a plain pointer to prefs, so it must not outlive the
// test that made it.
class NotificationSettingsTest : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<Preferences> prefs;
    std::shared_ptr<FakeRepo> repo;
    Json user;
    // Numbers the preferences files. All rows share one folder, and a common file would let the
    // settings cached by one row reach the next.
    int m_prefsCount = 0;

    std::unique_ptr<NotificationSettingsController> make()
    {
        auto c = std::make_unique<NotificationSettingsController>(repo, [this] { return user; }, prefs.get());
        return c;
    }

private Q_SLOTS:
    void init()
    {
        prefs = std::make_unique<Preferences>(dir.filePath(QStringLiteral("prefs-%1.json").arg(++m_prefsCount)));
        repo = std::make_shared<FakeRepo>();
        user = Json::parse(R"({"id": 42, "type": "Staff"})");
    }

    // The expected column lists only the categories that differ from the default; the test fills
    // in the others before comparing.
    void parsesServerData_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("expected"); // category → record of the changed categories
        QTest::newRow("array, unknown category skipped")
            << R"([{"category":"kot_add","sound":"sound3","printKot":true},{"category":"pizza","enabled":false}])"
            << R"({"kot_add":{"enabled":true,"sound":"sound3","printKot":true,"printOrder":false}})";
        // Three cases in one object: promo gets defaults for its missing fields, x is not a known
        // category, and order_add holds a number instead of a record and so keeps its default.
        QTest::newRow("object by category, missing fields default")
            << R"({"promo":{"enabled":false},"x":{"enabled":false},"order_add":5})"
            << R"({"promo":{"enabled":false,"sound":"sound1","printKot":false,"printOrder":false}})";
        QTest::newRow("null category skipped") << R"([{"category":null,"enabled":false}])" << R"({})";
        QTest::newRow("neither form") << R"("text")" << R"({})";
    }
    void parsesServerData()
    {
        QFETCH(QString, data);
        QFETCH(QString, expected);
        repo->loadAnswer = ok(json::parse(data));
        auto c = make();
        kiravo::test::await(c->fetchSettings());
        Json want = Json::object();
        // Builds the full expected set in categoryList() order, because the comparison is on
        // dumped text. Replacing a value below keeps the key in its place.
        for (const QString &cat : NotificationSettingsController::categoryList())
            want[json::ss(cat)] = NotificationSettingsController::defaultRecord();
        const Json changed = json::parse(expected);
        for (auto it = changed.begin(); it != changed.end(); ++it)
            want[it.key()] = it.value();
        QCOMPARE(json::dumpText(c->notificationSettings()), json::dumpText(want));
        // The fetched settings also become the saved state that later edits are compared with, so
        // nothing counts as changed right after a fetch.
        QCOMPARE(json::dumpText(c->savedSettings()), json::dumpText(want));
        // The cache receives the completed settings with every category, not the server's answer
        // as it came.
        QCOMPARE(*prefs->getString(NotificationSettingsController::kCacheKey), json::dumpText(want));
    }

    // The server refuses in each row, so the settings that remain can only come from the cache or
    // the defaults.
    void cacheIsReadBeforeTheServer_data()
    {
        QTest::addColumn<QString>("cache");
        QTest::addColumn<QString>("promoSound");
        // The cached promo record has nothing but a sound, and bogus is not a known category: the
        // first is taken over, the second is dropped.
        QTest::newRow("valid cache") << R"({"promo":{"sound":"sound4"},"bogus":{"sound":"x"}})" << "sound4";
        QTest::newRow("damaged cache") << R"({not json)" << "sound1";
        QTest::newRow("cache not an object") << R"([1,2])" << "sound1";
    }
    void cacheIsReadBeforeTheServer()
    {
        QFETCH(QString, cache);
        QFETCH(QString, promoSound);
        prefs->setString(NotificationSettingsController::kCacheKey, cache);
        repo->loadAnswer.status = false;
        QSignalSpy spy(&ToastBus::instance(), &ToastBus::toastRequested);
        auto c = make();
        kiravo::test::await(c->fetchSettings());
        QCOMPARE(json::qs(c->notificationSettings()["promo"]["sound"].get<std::string>()), promoSound);
        // All eight categories must be there even when the cache holds one of them or cannot be
        // parsed.
        QCOMPARE(int(c->notificationSettings().size()), 8);
        QVERIFY(!c->notificationSettings().contains("bogus"));
        QCOMPARE(toasts(spy), QStringList{"Failed to fetch settings"});
        QVERIFY(!c->isLoading());
    }

    // A user without an id ends both calls before any request. Each call raises its own toast, and
    // both busy flags must be off afterwards.
    void missingUserRequestsNothing()
    {
        user = Json::object();
        QSignalSpy spy(&ToastBus::instance(), &ToastBus::toastRequested);
        auto c = make();
        kiravo::test::await(c->fetchSettings());
        kiravo::test::await(c->saveSettings());
        QCOMPARE(repo->loads, 0);
        QVERIFY(repo->saved.isEmpty());
        QCOMPARE(toasts(spy), (QStringList{"User ID not found", "User ID not found"}));
        QVERIFY(!c->isLoading() && !c->isSaving());
    }

    void saveSendsOnlyChanges_data()
    {
        QTest::addColumn<QStringList>("edits"); // "category key json-value"
        QTest::addColumn<QString>("sent");      // the "settings" array, empty: nothing sent
        QTest::newRow("no edit") << QStringList{} << QString();
        // What counts is the difference from the saved state, not the number of edits: after false
        // and then true, promo is back at its saved value and nothing is sent.
        QTest::newRow("switched off and on again")
            << QStringList{"promo enabled false", "promo enabled true"} << QString();
        // The edits name online_order first, yet order_edit comes first in the request. Each
        // changed category is sent as its whole record, not just the edited field.
        QTest::newRow("two categories, category order")
            << QStringList{"online_order sound \"sound2\"", "order_edit printOrder true"}
            << R"([{"category":"order_edit","enabled":true,"sound":"sound1","printKot":false,"printOrder":true},)"
               R"({"category":"online_order","enabled":true,"sound":"sound2","printKot":false,"printOrder":false}])";
        QTest::newRow("unknown category ignored") << QStringList{"pizza enabled false"} << QString();
    }
    void saveSendsOnlyChanges()
    {
        QFETCH(QStringList, edits);
        QFETCH(QString, sent);
        // With an empty list from the server, all categories start from their defaults, so each
        // row's edits are the only possible differences.
        repo->loadAnswer = ok(Json::array());
        repo->saveAnswer = ok();
        QSignalSpy spy(&ToastBus::instance(), &ToastBus::toastRequested);
        auto c = make();
        kiravo::test::await(c->fetchSettings());
        for (const QString &edit : edits) {
            // Splits at every space, so an edit's value cannot contain one. The third part is
            // JSON, which is why strings carry their own quotes, as in sound "sound2".
            const QStringList parts = edit.split(' ');
            c->updateSettingJson(parts[0], parts[1], json::parse(parts[2]));
        }
        kiravo::test::await(c->saveSettings());
        if (sent.isEmpty()) {
            QVERIFY(repo->saved.isEmpty());
            QCOMPARE(toasts(spy).last(), QStringLiteral("No changes to save"));
            return;
        }
        QCOMPARE(repo->saved.size(), 1);
        QCOMPARE(json::dumpText(repo->saved[0]),
                 QStringLiteral(R"({"userId":42,"type":"Staff","settings":%1})").arg(sent));
        QCOMPARE(toasts(spy).last(), QStringLiteral("Settings saved successfully"));
        // Saved: the next save has nothing to send.
        kiravo::test::await(c->saveSettings());
        QCOMPARE(repo->saved.size(), 1);
    }

    // A refused save must not move the saved state forward. The edit therefore still counts as a
    // change, and the second save sends the same single category again.
    void refusedSaveKeepsEditsForNextSave()
    {
        repo->loadAnswer = ok(Json::array());
        repo->saveAnswer.status = false;
        repo->saveAnswer.message = QStringLiteral("Nope");
        QSignalSpy spy(&ToastBus::instance(), &ToastBus::toastRequested);
        auto c = make();
        kiravo::test::await(c->fetchSettings());
        c->updateSettingJson("kot_add", "enabled", false);
        kiravo::test::await(c->saveSettings());
        kiravo::test::await(c->saveSettings());
        QCOMPARE(repo->saved.size(), 2);
        QCOMPARE(repo->saved[1]["settings"].size(), 1u);
        // When the server gives a message with its refusal, that text is shown instead of the
        // app's own wording.
        QCOMPARE(toasts(spy).last(), QStringLiteral("Nope"));
    }

    // Settings the server does not give or take, without a word of its own, are said in the session's language.
    void refusedSettingsSaySoInTheSessionLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("notFetched");
        QTest::addColumn<QString>("notSaved");
        QTest::newRow("English") << "en_US" << "Failed to fetch settings" << "Failed to save settings";
        QTest::newRow("Hindi") << "hi_IN" << "सेटिंग लाई नहीं जा सकीं" << "सेटिंग सहेजी नहीं जा सकीं";
        QTest::newRow("Bengali") << "bn_IN" << "সেটিংস আনা যায়নি" << "সেটিং সংরক্ষণ করা গেল না";
    }
    void refusedSettingsSaySoInTheSessionLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, notFetched);
        QFETCH(QString, notSaved);
        LocalString &ls = LocalString::instance();
        const QString before = ls.locale();
        ls.setLocale(locale);
        // LocalString is shared by all tests, and a failing QCOMPARE returns from the function at
        // once. The guard puts the old locale back on that path too.
        const auto restore = qScopeGuard([&] { ls.setLocale(before); });
        repo->loadAnswer.status = false;
        repo->saveAnswer.status = false;
        QSignalSpy spy(&ToastBus::instance(), &ToastBus::toastRequested);
        auto c = make();
        kiravo::test::await(c->fetchSettings());
        // Without an edit the save would end with "No changes to save" and never reach the
        // server's refusal.
        c->updateSettingJson("kot_add", "enabled", false);
        kiravo::test::await(c->saveSettings());
        QCOMPARE(toasts(spy), (QStringList{notFetched, notSaved}));
    }

    // The rows show the rule: type picks the group and action picks add, edit or delete,
    // regardless of case. event is used when action is missing or null, and an unknown action
    // counts as add.
    void mapsGenericTypes_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("category");
        QTest::newRow("KOT edit") << R"({"type":"NEW_KOT","action":"Edited"})" << "kot_edit";
        QTest::newRow("order without action") << R"({"type":"order"})" << "order_add";
        // This type contains both words and must end up as an order, while plain "online" below
        // gives online_order. The order match therefore has to win over the online one.
        QTest::newRow("online_order is an order") << R"({"type":"online_order"})" << "order_add";
        QTest::newRow("event when action null") << R"({"type":"order","action":null,"event":"remove"})"
                                                << "order_delete";
        QTest::newRow("update") << R"({"type":"kot","event":"UPDATE"})" << "kot_edit";
        QTest::newRow("unknown action") << R"({"type":"order","action":"paid"})" << "order_add";
        QTest::newRow("promo") << R"({"type":"Promotion"})" << "promo";
        QTest::newRow("online") << R"({"type":"online"})" << "online_order";
        // An empty category means that the type belongs to none of the groups.
        QTest::newRow("none") << R"({"type":"chat"})" << "";
    }
    void mapsGenericTypes()
    {
        QFETCH(QString, payload);
        QFETCH(QString, category);
        const Json p = json::parse(payload);
        QCOMPARE(NotificationSettingsController::mapTypeToCategory(json::textForm(p["type"]), p), category);
    }

    // The expected column joins the hook calls with a bar, in call order: the sound asset, then
    // "notify" with sound, order flag (0 or 1) and display name, then a print job if there is one.
    void eventsAlertAndPrint_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("expected"); // calls made
        // The enabled flag outranks everything else: printKot is set and a kotId is present, yet
        // no hook is called.
        QTest::newRow("disabled: nothing")
            << "kot_add" << R"({"enabled":false,"printKot":true})" << R"({"kotId":"7"})" << "";
        // An id that is present but not numeric still prints, as 0; only a payload without an id,
        // as in the next row, skips the print.
        QTest::newRow("kot id not a number prints 0")
            << "kot_add" << R"({"enabled":true,"sound":"sound2","printKot":true})" << R"({"kotId":"abc"})"
            << "sound/sound2.mp3|notify sound2 0 Create KOT|kot 0";
        QTest::newRow("no kot id, no print")
            << "kot_add" << R"({"enabled":true,"printKot":true})" << R"({"title":"x"})"
            << "sound/sound1.mp3|notify sound1 0 Create KOT";
        // The order id is found inside the nested notification object. promo offers no print
        // options (see printOptions), but a printOrder flag in its record is still obeyed.
        QTest::newRow("promo prints the order from the record flag")
            << "promo" << R"({"enabled":true,"printOrder":true})" << R"({"notification":{"orderId":12}})"
            << "sound/sound1.mp3|notify sound1 0 Promotional|order 12";
        // An order id alone does not print: the record leaves printOrder at its default, false.
        // The flag after the sound is 1 because online_order counts as an order category, unlike
        // kot_add and promo above.
        QTest::newRow("order category flag")
            << "online_order" << R"({"enabled":true,"sound":"sound4"})" << R"({"order_id":"3"})"
            << "sound/sound4.mp3|notify sound4 1 Online Order";
    }
    void eventsAlertAndPrint()
    {
        QFETCH(QString, category);
        QFETCH(QString, record);
        QFETCH(QString, payload);
        QFETCH(QString, expected);
        auto c = make();
        QStringList calls;
        NotificationSettingsController::Hooks hooks;
        hooks.playSound = [&](const QString &asset, double) { calls << asset; };
        hooks.printKot = [&](qint64 id) { calls << QStringLiteral("kot %1").arg(id); };
        hooks.printOrder = [&](qint64 id) { calls << QStringLiteral("order %1").arg(id); };
        hooks.showNotification = [&](int id, const QString &sound, bool isOrder, const QString &name) {
            // The id is not fixed by the payload, so only its range is checked and it is left out
            // of the text. On failure QVERIFY returns from this lambda only, and the missing entry
            // then fails the final comparison too.
            QVERIFY(id >= 0 && id < 100000);
            calls << QStringLiteral("notify %1 %2 %3").arg(sound).arg(int(isOrder)).arg(name);
        };
        c->setHooks(hooks);
        repo->loadAnswer = ok(Json::array());
        // Sets every category to its default first, so fields missing from the record column keep
        // theirs: rows without a sound play sound1.
        kiravo::test::await(c->fetchSettings());
        const Json r = json::parse(record);
        for (auto it = r.begin(); it != r.end(); ++it)
            c->updateSettingJson(category, json::qs(it.key()), it.value());
        c->handleSocketNotification(category, json::parse(payload));
        QCOMPARE(calls.join('|'), expected);
    }

    void previewStopsAfterThreeSeconds()
    {
        FakeClock clock;
        // Installed before the controller is made, so that the preview window runs on the time
        // advanced by hand below.
        Clock::install(&clock);
        auto c = make();
        QStringList calls;
        NotificationSettingsController::Hooks hooks;
        hooks.playSound = [&](const QString &asset, double) { calls << asset; };
        hooks.stopOrderSound = [&] { calls << QStringLiteral("stop"); };
        c->setHooks(hooks);
        c->playSoundPreview("sound2");
        clock.advance(2000);
        c->playSoundPreview("sound3"); // stops the first, opens a new window
        // The time is now 3500 ms. The first preview's window would have ended at 3000, so sound3
        // still playing shows that the old timer no longer acts; the new window runs from 2000 to
        // 5000.
        clock.advance(1500);
        QCOMPARE(c->currentlyPlayingSound(), QStringLiteral("sound3"));
        clock.advance(1500);
        // The first stop comes from starting sound3, the second from its window ending at 5000 ms.
        QCOMPARE(calls, (QStringList{"sound/sound2.mp3", "stop", "sound/sound3.mp3", "stop"}));
        QVERIFY(c->currentlyPlayingSound().isEmpty());
        Clock::install(nullptr);
    }

    // The kot and order columns are the two single answers; hasPrintOptions() must be true when at
    // least one of them is. An unknown category answers false to all three questions.
    void printOptions_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("kot");
        QTest::addColumn<bool>("order");
        QTest::newRow("order_add") << "order_add" << true << true;
        QTest::newRow("kot_add") << "kot_add" << true << false;
        QTest::newRow("promo") << "promo" << false << false;
        QTest::newRow("unknown") << "pizza" << false << false;
    }
    void printOptions()
    {
        QFETCH(QString, category);
        QFETCH(bool, kot);
        QFETCH(bool, order);
        auto c = make();
        QCOMPARE(c->hasPrintOption(category, "printKot"), kot);
        QCOMPARE(c->hasPrintOption(category, "printOrder"), order);
        QCOMPARE(c->hasPrintOptions(category), kot || order);
    }

    void notificationRequest_data()
    {
        QTest::addColumn<bool>("isOrder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("channelId");
        QTest::addColumn<QString>("subText");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("locale");
        // The order channel id ends in a blank and is compared exactly, so the blank is part of
        // the expected value.
        QTest::newRow("order with its name") << true << "Create Order" << "Kiravo Order " << "Create Order"
                                             << "kiravo order" << "en_US";
        QTest::newRow("order without a name") << true << "" << "Kiravo Order " << "Order Received" << "kiravo order"
                                              << "en_US";
        // The sub-text the app words itself is in the session's language; the tag is the system's.
        QTest::newRow("order without a name, Hindi") << true << "" << "Kiravo Order " << "ऑर्डर मिला" << "kiravo order"
                                                     << "hi_IN";
        QTest::newRow("order without a name, Bengali") << true << "" << "Kiravo Order " << "অর্ডার পাওয়া গেছে"
                                                       << "kiravo order" << "bn_IN";
        QTest::newRow("promotional") << false << "Promotional" << "Kiravo Promotional" << "Promotional"
                                     << "promotional" << "en_US";
        // Only orders have a fallback sub-text. A promotional notification without a name keeps it
        // empty, whatever the language.
        QTest::newRow("promotional without a name") << false << "" << "Kiravo Promotional" << "" << "promotional"
                                                    << "hi_IN";
    }
    void notificationRequest()
    {
        QFETCH(QString, locale);
        LocalString &ls = LocalString::instance();
        const QString before = ls.locale();
        // Has to come before the details are built, because the fallback sub-text is worded at
        // that moment.
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&] { ls.setLocale(before); });
        QFETCH(bool, isOrder);
        QFETCH(QString, name);
        QFETCH(QString, channelId);
        QFETCH(QString, subText);
        QFETCH(QString, tag);
        const NotificationDetails d = buildNotificationDetails({7, "sound2", isOrder, name});
        QCOMPARE(d.channelId, channelId);
        QCOMPARE(d.subText, subText);
        QCOMPARE(d.tag, tag);
        QCOMPARE(d.sound, QStringLiteral("sound2"));
    }

    // The desktop shows nothing, yet the order list is refreshed first; a failing refresh is only printed.
    void desktopNotificationRefreshesOrdersAndShowsNothing()
    {
        int refreshes = 0;
        setOrderListRefresh([&refreshes] { ++refreshes; });
        QVERIFY(!showNotificationCustomSound({1, "sound1", true, "Create Order"}));
        QCOMPARE(refreshes, 1);
        setOrderListRefresh([&refreshes] {
            ++refreshes;
            throw std::runtime_error("order list not ready");
        });
        // This one is not an order, yet the refresh runs all the same. The counter goes up before
        // the throw, so 2 proves that the callback was called and its exception did not come out
        // of the call.
        QVERIFY(!showNotificationCustomSound({2, "sound1", false, "Promotional"}));
        QCOMPARE(refreshes, 2);
        // Takes out the callback that refers to the local counter. The call below then shows that
        // having no refresh at all is allowed.
        setOrderListRefresh({});
        QVERIFY(!showNotificationCustomSound({3, "sound1", true, ""}));
    }
};

// Stored text keeps the oldest entry first, while the list and its row model show the newest
// first. The index given to deleteNotification() counts in the shown order.
class NotificationListTest : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    int count = 0;

private Q_SLOTS:
    void storedListIsShownNewestFirst_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("action"); // "delete N" or "add <json>"
        QTest::addColumn<QString>("shown");  // ids, newest first, after the action
        QTest::addColumn<QString>("after");  // stored text after the action
        // Ids 1, 2, 3 are shown as 3, 2, 1, so index 0 removes id 3, which is the last one in the
        // stored text.
        QTest::newRow("delete newest") << R"([{"id":"1"},{"id":"2"},{"id":"3"}])" << "delete 0" << "2,1"
                                       << R"([{"id":"1"},{"id":"2"}])";
        // With a single entry, index 1 is just past the end: the list, the rows and the stored
        // text all stay as they were.
        QTest::newRow("delete out of range") << R"([{"id":"1"}])" << "delete 1" << "1" << R"([{"id":"1"}])";
        // The new entry is appended to the stored text and so appears first on screen; fields
        // other than id are stored with it.
        QTest::newRow("add new") << R"([{"id":"1"}])" << R"(add {"id":"9","x":1})" << "9,1"
                                 << R"([{"id":"1"},{"id":"9","x":1}])";
        QTest::newRow("add duplicate id") << R"([{"id":"1"}])" << R"(add {"id":"1"})" << "1" << R"([{"id":"1"}])";
    }
    void storedListIsShownNewestFirst()
    {
        QFETCH(QString, stored);
        QFETCH(QString, action);
        QFETCH(QString, shown);
        QFETCH(QString, after);
        Preferences prefs(dir.filePath(QStringLiteral("list-%1.json").arg(++count)));
        prefs.setString(NotificationController::kListKey, stored);
        NotificationController c(&prefs);
        c.getNotificationList();
        // The screen's rows: an entry added or deleted is one row in or out, the others stay as they were.
        KeyedRecordModel *rows = c.entryModel();
        // The spies are attached after the first load, so filling the model does not count as a
        // change.
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
        // The action is cut by the length of its prefix: 7 characters for "delete " and 4 for "add
        // ".
        if (action.startsWith("delete "))
            c.deleteNotification(action.mid(7).toInt());
        else
            c.saveNotification(json::parse(action.mid(4)));
        QStringList ids;
        for (const Json &e : c.notificationList())
            ids << json::textForm(e["id"]);
        QCOMPARE(ids.join(','), shown);
        QStringList rowIds;
        for (int i = 0; i < rows->rowCount(); ++i)
            rowIds << rows->get(i).value("id").toString();
        QCOMPARE(rowIds.join(','), shown);
        QCOMPARE(reset.count() + changed.count(), 0);
        // One signal for a real change, none for the index out of range and the duplicate id.
        QVERIFY(inserted.count() + removed.count() <= 1);
        QCOMPARE(*prefs.getString(NotificationController::kListKey), after);
    }

    // The stored text is valid JSON, but its entries are numbers instead of records. The load
    // throws, and the entry saved before must still be in memory, so a failed load may not clear
    // the list first.
    void damagedListKeepsPreviousContent()
    {
        Preferences prefs(dir.filePath(QStringLiteral("bad.json")));
        NotificationController c(&prefs);
        c.saveNotification(json::parse(QStringLiteral(R"({"id":"1"})")));
        prefs.setString(NotificationController::kListKey, "[1,2]");
        QVERIFY_THROWS_EXCEPTION(std::exception, c.getNotificationList());
        QCOMPARE(int(c.notificationList().size()), 1);
    }
};

// A core application is enough, since sounds go to the fake output and no window is opened. The
// test classes carry Q_OBJECT in a source file, so their generated moc code is included right
// after this.
KIRAVO_TEST_MAIN(QCoreApplication, OrderSoundsTest, NotificationSettingsTest, NotificationListTest)
#include "tst_notify.moc"
