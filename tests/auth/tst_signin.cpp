// Sign-in: number normalising, the validation gates, the session written to the preferences, routing
// by the number of stores, the store switch, the resend countdown, the location report and the
// sign-out that a quick second sign-in must survive. Requests go to the stand-in backend.

#include "../ui/LoopbackHttp.h"
#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "auth/AuthController.h"
#include "auth/AuthRoutes.h"
#include "auth/MetaDataController.h"
#include "auth/OtpCountdown.h"
#include "core/BoxStore.h"
#include "core/Clock.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/OutsideHosts.h"
#include "net/SessionManager.h"
#include "store/StoreController.h"
#include "app/AppStoreServices.h"
#include "core/TavoConfig.h"
#include "shell/HomeController.h"
#include "ui/Utils.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

using kiravo::test::await;
using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

// QFETCH, addColumn and QVariant::value can only carry a type the meta-type system knows. The
// store lists and address rows below travel as Json columns, and the body that reportSent emits is
// read back from a signal spy with value<Json>().
Q_DECLARE_METATYPE(Json)

namespace {

// Puts the navigator in the state each sign-in test starts from: the auth routes by name, and
// /phoneScreen as the only page on the stack. Tests that compare the whole stack rely on this, for
// example the new account that must end on /phoneScreen, /storeSignup1.
void installRoutes()
{
    Navigator::instance().reset();
    std::vector<RouteEntry> routes = AuthRoutes::routes();
    for (RouteEntry &r : routes) {
        r.screen = QUrl(); // no view in these tests: the stack is what is checked
        r.binding = {};    // the tests register the controllers they need
    }
    // These pages are not taken from AuthRoutes, but a sign-in can leave the auth screens for
    // them: a wide window ends on /rootWebScreen, a narrow one on /rootScreen and a failed store
    // lookup on /splashScreen.
    for (const char *name : {"/splashScreen", "/rootScreen", "/rootWebScreen", "/permissionDenied"})
        routes.push_back({QString::fromLatin1(name), {}, {}, {}});
    // The table has to be in place before offAllNamed, which looks for /phoneScreen by name.
    Navigator::instance().setRoutes(std::move(routes));
    Navigator::instance().offAllNamed(QStringLiteral("/phoneScreen"));
}

// Builds one store record as the related-stores answer lists it. Left out, staff becomes a JSON
// null, and AuthController::storeRole reads such a store as the user's own (OWNER). An object such
// as {"type": "STAFF"} makes the user a staff member of that store.
Json store(const char *id, Json staff = nullptr)
{
    return Json{{"id", id}, {"name", "Shop"}, {"categoryId", 1}, {"staffData", std::move(staff)}};
}

} // namespace

class SignInTest : public QObject
{
    Q_OBJECT

    TestBackend m_backend;
    // Not owned here: the Registry holds the controller. init() resets the Registry and registers
    // a new one, so this pointer is good for one test function or data row only.
    AuthController *m_auth = nullptr;
    // Filled by the ToastBus connection from initTestCase and emptied by init(). A test that calls
    // last() needs at least one toast to have been shown before.
    QStringList m_toasts;
    int m_databaseOpened = 0;
    // The windowWidth hook reads this at the time of the call, so a test has to set it before it
    // signs in.
    double m_width = 1280;
    QTemporaryDir m_dir;
    // Counts the runs of init(), data rows included, so that each gets a preferences file of its
    // own: prefs-1.json, prefs-2.json and so on. Nothing saved by one row can then be read by the
    // next.
    int m_run = 0;

    Json requests(const char *path) { return m_backend.requests(QString::fromLatin1(path)); }

    // Phone, password, validation; returns where the login ended.
    QString signIn(const QString &phone, const QString &otp = TestBackend::devOtp())
    {
        m_auth->setPhoneController(phone);
        m_auth->setOtp(otp);
        // The spy has to listen before the task starts, because loginFinished comes while the task
        // is being awaited.
        QSignalSpy finished(m_auth, &AuthController::loginFinished);
        await(m_auth->validateOtpTask());
        // The signal's first argument is the route the login ended on, or the word "refused".
        // Empty text means the signal never came, as when a validation gate stops the attempt
        // early.
        return finished.isEmpty() ? QString() : finished.first().first().toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        // Toasts are compared as English text, so the language must not depend on the machine.
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        QVERIFY(m_backend.start());
        m_backend.pointClientHere();
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { m_toasts << t; });
        // The hooks are static and shared by every AuthController, so setting them once serves the
        // new controller of each init(). init() does not put them back: a test that replaces one
        // has to restore it itself.
        AuthController::hooks().windowWidth = [this] { return m_width; };
        // With the database reported as closed, a sign-in that settles on one store has to call
        // openDatabase. That hook opens nothing and only counts, which is how the tests tell
        // whether the step was reached.
        AuthController::hooks().isDatabaseOpen = [] { return false; };
        AuthController::hooks().openDatabase = [this]() -> QCoro::Task<> {
            ++m_databaseOpened;
            co_return;
        };
    }

    // Qt Test runs this before each test function and each data row. The recorded requests,
    // registered controllers, preferences, sign-out steps and navigation stack all start afresh,
    // so exact counts such as "two sendOtp requests" hold whatever ran earlier. The controller is
    // registered after the Registry reset, which would otherwise drop it.
    void init()
    {
        QVERIFY(m_backend.reset());
        Registry::instance().reset();
        Preferences::resetShared(m_dir.filePath(QStringLiteral("prefs-%1.json").arg(++m_run)));
        // Some tests store lambdas here that hold references to their own local variables. The
        // steps are static, so they must be emptied before another test signs out, or the call
        // would reach variables that no longer exist.
        SessionManager::signOutSteps() = {};
        installRoutes();
        m_auth = Registry::instance().put(std::make_unique<AuthController>(), true);
        m_toasts.clear();
        m_databaseOpened = 0;
        m_width = 1280;
    }

    void numberNormalising_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("plain ten digits") << "9876543210" << "9876543210";
        QTest::newRow("+91") << "+919876543210" << "9876543210";
        QTest::newRow("leading zero") << "09876543210" << "9876543210";
        // Both prefixes are taken off, first +91 and then the zero, which leaves nine digits.
        // Normalising does not insist on ten; the length is a matter for the validation gate.
        QTest::newRow("+91 then zero") << "+910876543210" << "876543210";
        // The whole four-character prefix +191 goes. Taking off only a "+1" would leave 91 in
        // front of the ten digits.
        QTest::newRow("+191") << "+1919876543210" << "9876543210";
        QTest::newRow("other country code") << "+44123456" << "123456";
        QTest::newRow("blanks inside") << " 98765 43210 " << "9876543210";
    }
    void numberNormalising()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        // The static function is checked first, then the body of a real sendOtp request, so a
        // caller that forgets to normalise is noticed even when the function itself is right.
        QCOMPARE(AuthController::preparedNumber(typed), sent);
        // The request carries the same form.
        m_auth->setPhoneController(typed);
        await(m_auth->sendOtpTask());
        QCOMPARE(json::lenient::toString(requests("auth/sendOtp").back()["body"], "mobile"), sent);
        QCOMPARE(json::lenient::toString(requests("auth/sendOtp").back()["body"], "signature_id"), QString());
    }

    void videoThumbnail_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("thumbnail");
        // The build's still host: the video site's, or the stand-in backend in a local run.
        const QString still = outside_hosts::videoThumbnailHost() + QStringLiteral("/vi/dQw4w9WgXcQ/hqdefault.jpg");
        QTest::newRow("watch") << "https://www.youtube.com/watch?v=dQw4w9WgXcQ" << still;
        // The identifier comes from the v parameter in the first form and from the path in this
        // one. The trailing ?t=3 must not end up in the picture's address.
        QTest::newRow("short link") << "https://youtu.be/dQw4w9WgXcQ?t=3" << still;
        QTest::newRow("not a video") << "https://example.com/help" << "";
        QTest::newRow("empty") << "" << "";
    }
    void videoThumbnail()
    {
        QFETCH(QString, link);
        QFETCH(QString, thumbnail);
        QCOMPARE(AuthController::videoThumbnail(link), thumbnail);
        // The host is given with a trailing slash, while the expected address has a single slash
        // before "vi": joining the two must not double it. A link that is no video stays without a
        // picture whatever the host is.
        AuthController::setVideoThumbnailHost(QStringLiteral("http://127.0.0.1:8/"));
        QCOMPARE(AuthController::videoThumbnail(link).isEmpty(), thumbnail.isEmpty());
        if (!thumbnail.isEmpty())
            QCOMPARE(AuthController::videoThumbnail(link), QStringLiteral("http://127.0.0.1:8/vi/dQw4w9WgXcQ/hqdefault.jpg"));
        // With no host set, even a valid video link gives empty text instead of an address without
        // a host.
        AuthController::setVideoThumbnailHost({});
        QCOMPARE(AuthController::videoThumbnail(link), QString());
        // The host is static and init() does not touch it, so the build's own value is put back
        // for the next row, whose first check expects it.
        AuthController::setVideoThumbnailHost(outside_hosts::videoThumbnailHost());
    }

    void sendAndResend()
    {
        m_auth->setPhoneController(demo::kOwnerMobile);
        // An old code left in the field. Sending a new one has to clear it, which is checked after
        // the request.
        m_auth->setOtp("999");
        await(m_auth->sendOtpTask());
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/otpScreen"));
        QVERIFY(m_auth->otp().isEmpty());
        QCOMPARE(Utils::instance().property("loading").toBool(), false);
        await(m_auth->resendOtpTask());
        QCOMPARE(m_toasts.last(), QStringLiteral("OTP sent successfully"));
        const Json sent = requests("auth/sendOtp");
        QCOMPARE(sent.size(), size_t(2));
        // The resend must ask for exactly what the first request did. Comparing the dumped text
        // covers the whole body, including fields the test does not name.
        QCOMPARE(json::dumpText(sent[0]["body"]), json::dumpText(sent[1]["body"]));
        // A refusal shows the server's message and stays.
        QVERIFY(m_backend.queueAnswer("auth/sendOtp", 429, Json{{"status", false}, {"message", "Too many tries"}}));
        // The earlier sends moved on to /otpScreen, so the stack is put back first. Only then does
        // ending on /phoneScreen show that the refused request did not navigate.
        Navigator::instance().offAllNamed("/phoneScreen");
        await(m_auth->sendOtpTask());
        QCOMPARE(m_toasts.last(), QStringLiteral("Too many tries"));
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/phoneScreen"));
    }

    void validationGates_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("otp");
        QTest::addColumn<QString>("toast");
        // The password is valid in this row, so only the phone can stop the attempt. It does so
        // silently: no toast and no request, unlike the password rows, which tell the user.
        QTest::newRow("nine-character phone: nothing") << "987654321" << "123456" << QString();
        QTest::newRow("five-character password") << "9876543210" << "12345" << "Please enter 6-Digit OTP";
        QTest::newRow("empty password") << "9876543210" << "" << "Please enter 6-Digit OTP";
    }
    void validationGates()
    {
        QFETCH(QString, phone);
        QFETCH(QString, otp);
        QFETCH(QString, toast);
        m_auth->setPhoneController(phone);
        m_auth->setOtp(otp);
        await(m_auth->validateOtpTask());
        QCOMPARE(requests("auth/validateOtp").size(), size_t(0));
        // The whole list is compared, so a second toast fails the row just as a missing one does.
        QCOMPARE(m_toasts, toast.isEmpty() ? QStringList{} : QStringList{toast});
    }

    void refusedValidationSavesNothing()
    {
        QCOMPARE(signIn(demo::kOwnerMobile, "000000"), QStringLiteral("refused"));
        QCOMPARE(m_toasts.last(), QStringLiteral("Invalid OTP! Please try again"));
        QVERIFY(!Preferences::shared().contains("TOKEN"));
        QVERIFY(!Preferences::shared().contains("USER_DATA"));
    }

    // A validation answer whose session cannot be read is a failure: nothing is saved, the user is told.
    void unreadableSessionSavesNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        // The number 12345 must not be turned into the text "12345" and saved as a session,
        // although the project has lenient readers that convert such values.
        QTest::newRow("a number for the token, a null refresh token")
            << QByteArray(R"({"id":1,"type":"OWNER","token":12345,"refreshToken":null,"haveAnyStore":true})");
        QTest::newRow("no token") << QByteArray(R"({"id":1,"type":"OWNER","refreshToken":"r","haveAnyStore":true})");
        // The token here is a single blank, which counts as empty.
        QTest::newRow("an empty token") << QByteArray(R"({"id":1,"type":"OWNER","token":" ","refreshToken":"r"})");
        QTest::newRow("a null refresh token") << QByteArray(R"({"id":1,"type":"OWNER","token":"t","refreshToken":null})");
    }
    void unreadableSessionSavesNothing()
    {
        QFETCH(QByteArray, data);
        Json answer = Json::object();
        answer["path"] = "/api/auth/validateOtp";
        answer["method"] = "POST";
        Json body = Json::object();
        body["status"] = true;
        body["message"] = "Login successful";
        // The row is parsed from raw text so that the number, the null and the absent key reach
        // the client exactly as written.
        body["data"] = Json::parse(data.toStdString());
        answer["body"] = body;
        // queue() takes the complete entry, with the full path and method. It has to be queued
        // before signIn(), and it is used up by one request, so the second sign-in further down
        // gets the backend's normal answer.
        QVERIFY(m_backend.queue(answer));
        QCOMPARE(signIn(demo::kOwnerMobile), QStringLiteral("refused"));
        QCOMPARE(m_toasts.last(), QStringLiteral("Something went wrong! Please try again"));
        for (const char *key : {"TOKEN", "REFRESH_TOKEN", "USER_DATA", "USER_TYPE", "OWNER_ID"})
            QVERIFY2(!Preferences::shared().contains(QString::fromLatin1(key)), key);
        // After a failed login the token has to be absent, not present and empty: getToken() gives
        // no value at all.
        QVERIFY(!SessionManager().getToken());
        QCOMPARE(m_databaseOpened, 0);
        // The next, readable answer signs in.
        QCOMPARE(signIn(demo::kOwnerMobile).isEmpty(), false);
        QVERIFY(!SessionManager().getToken().value_or(QString()).isEmpty());
    }

    void sessionWrittenInOrder_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<qint64>("ownerId");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<QString>("type");
        QTest::newRow("owner") << demo::kOwnerMobile << demo::kOwnerId << demo::kOwnerId << "OWNER";
        // For a staff member the two identifiers differ: OWNER_ID is that of the store's owner and
        // USER_ID is his own. For an owner both are the same number.
        QTest::newRow("staff") << demo::kStaffMobile << demo::kOwnerId << demo::kStaffId << "STAFF";
    }
    void sessionWrittenInOrder()
    {
        QFETCH(QString, mobile);
        QFETCH(qint64, ownerId);
        QFETCH(qint64, userId);
        QFETCH(QString, type);
        QStringList written;
        // The slot writes to a local list by reference, so the connection is cut at the end of the
        // test, before the list goes out of scope.
        connect(&Preferences::shared(), &Preferences::valueChanged, this, [&](const QString &k) { written << k; });
        signIn(mobile);
        const QStringList session{"IS_REGISTERED", "haveAnyStore", "MOBILE_NUMBER", "TOKEN", "USER_DATA",
                                  "REFRESH_TOKEN", "USER_TYPE", "OWNER_ID", "USER_ID"};
        // Only the first nine writes are compared. A sign-in goes on to choose a store and may
        // write more keys after them, which this test leaves open.
        QCOMPARE(written.mid(0, session.size()), session);
        Preferences &p = Preferences::shared();
        QCOMPARE(p.getInt("OWNER_ID"), std::optional<qint64>(ownerId));
        QCOMPARE(p.getInt("USER_ID"), std::optional<qint64>(userId));
        QCOMPARE(p.getString("USER_TYPE"), std::optional<QString>(type));
        QCOMPARE(p.getBool("haveAnyStore"), std::optional<bool>(true));
        QCOMPARE(p.getString("MOBILE_NUMBER"), std::optional<QString>(mobile));
        // The login record is kept without its tokens; the token lives in its own sealed key.
        const Json userData = Json::parse(p.getString("USER_DATA").value_or(QString()).toStdString());
        QVERIFY(!userData.contains("token"));
        QVERIFY(!userData.contains("refreshToken"));
        // staffData is kept for a staff member only, so its presence in the saved record tells the
        // two kinds of user apart.
        QCOMPARE(userData.contains("staffData"), type == QLatin1String("STAFF"));
        QVERIFY(!SessionManager().getToken().value_or(QString()).isEmpty());
        // The saved record has no token, yet getUserData() returns one: SessionManager puts the
        // separately kept token back in when the record is read.
        QCOMPARE(json::lenient::toString(SessionManager().getUserData(), "token"), *SessionManager().getToken());
        disconnect(&Preferences::shared(), &Preferences::valueChanged, this, nullptr);
    }

    void routingByStoreCount_data()
    {
        QTest::addColumn<Json>("stores");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("selectedId");
        QTest::addColumn<int>("databaseOpened");
        // One store is selected without asking, and the database is opened once. The width only
        // decides between the two root pages. With two stores nothing is selected or opened until
        // the user chooses.
        QTest::newRow("one store, wide") << Json::array({store("s-1")}) << 1280.0 << "/rootWebScreen" << "s-1" << 1;
        QTest::newRow("one store, narrow") << Json::array({store("s-1")}) << 500.0 << "/rootScreen" << "s-1" << 1;
        QTest::newRow("two stores") << Json::array({store("s-1"), store("s-2", Json{{"type", "STAFF"}})}) << 1280.0
                                    << "/relatedStoresScreen" << QString() << 0;
        // The null Json marks the failed lookup: routingByStoreCount() then queues a 500 answer
        // instead of a list. An empty array would mean something else, an answer that lists no
        // stores.
        QTest::newRow("failed lookup goes through the splash") << Json() << 1280.0 << "/splashScreen" << QString() << 0;
    }
    // The cart settings' controller is made or read again at a sign-in whose store database was open already (a
    // sign-in after a sign-out in the same run, or after a start without a session): Additional Settings waits for it.
    void cartSettingsWithTheDatabaseOpenAlready()
    {
        // A reference to the static hooks, so these changes would outlast the test. The old
        // isDatabaseOpen is copied here to be put back after the sign-in.
        AuthController::Hooks &h = AuthController::hooks();
        const auto wasOpen = h.isDatabaseOpen;
        int registered = 0;
        h.isDatabaseOpen = [] { return true; };
        h.registerCartSettingController = [&registered] { ++registered; };
        QVERIFY(m_backend.queueAnswer("auth/getRelatedStores", 200, Json{{"status", true}, {"data", Json::array({store("s-1")})}}));
        signIn(demo::kOwnerMobile);
        // Restored before the checks on purpose: a failing QCOMPARE returns from the function at
        // once and would skip the lines after it. The cart hook also refers to a local counter,
        // which must not be reachable once the test has ended.
        h.isDatabaseOpen = wasOpen;
        h.registerCartSettingController = nullptr;
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/rootWebScreen"));
        QCOMPARE(registered, 1);
    }

    void routingByStoreCount()
    {
        QFETCH(Json, stores);
        QFETCH(double, width);
        QFETCH(QString, route);
        QFETCH(QString, selectedId);
        QFETCH(int, databaseOpened);
        m_width = width;
        if (stores.is_null())
            QVERIFY(m_backend.queueAnswer("auth/getRelatedStores", 500, Json{{"status", false}, {"message", "down"}}));
        else
            QVERIFY(m_backend.queueAnswer("auth/getRelatedStores", 200, Json{{"status", true}, {"data", stores}}));
        signIn(demo::kOwnerMobile);
        QCOMPARE(Navigator::instance().currentRoute(), route);
        // An absent store identifier becomes empty text here, which is what the rows without a
        // selection expect.
        QCOMPARE(SessionManager().getSelectedStoreId().value_or(QString()), selectedId);
        QCOMPARE(m_databaseOpened, databaseOpened);
        if (route == QLatin1String("/relatedStoresScreen")) {
            QCOMPARE(m_auth->relatedStoreRecords().size(), size_t(2));
            QCOMPARE(m_auth->relatedStoreRecords()[1].idText(), QStringLiteral("s-2"));
            // Routes carry their arguments as a map. In the 1280 wide window of this row the store
            // list is asked to show as a dialog.
            QCOMPARE(Navigator::instance().arguments().toMap().value("asDialog").toBool(), true);
            QCOMPARE(AuthController::storeRole(m_auth->relatedStoresList()[0].toMap()), QStringLiteral("OWNER"));
            QCOMPARE(AuthController::storeRole(m_auth->relatedStoresList()[1].toMap()), QStringLiteral("STAFF"));
        }
    }

    void newAccountWithoutStoreGoesToSignUp()
    {
        QCOMPARE(signIn("9000000009"), QStringLiteral("/storeSignup1"));
        // The sign-up page is pushed on top of the phone page, so the user can go back. A finished
        // sign-in replaces the whole stack instead, as the scripted sign-in below shows.
        QCOMPARE(Navigator::instance().stackNames(), (QStringList{"/phoneScreen", "/storeSignup1"}));
        QCOMPARE(m_databaseOpened, 0);
    }

    void storeSwitchLastStep()
    {
        BoxStore::instance().open("productCache").put("p", Json(1));
        BoxStore::instance().open("invoiceSetting").put("x", Json(2));
        await(m_auth->navigateAfterSelectingStoreSplash("s-9"));
        // Each box is opened by the name the controller itself lists, so a name added to
        // knownCacheBoxes() is checked here without a change to the test.
        for (const QString &box : AuthController::knownCacheBoxes())
            QCOMPARE(BoxStore::instance().open(box).size(), 0);
        QCOMPARE(SessionManager().getSelectedStoreId(), std::optional<QString>("s-9"));
        QCOMPARE(Navigator::instance().stackNames(), QStringList{"/splashScreen"});
    }

    void continueNeedsAStoreAndSwitchesWhateverTheServerSays()
    {
        await(m_auth->continueWithSelectedStoreTask()); // the initial store "0" is no store
        QCOMPARE(m_toasts.last(), QStringLiteral("Please select a store to continue"));
        QCOMPARE(requests("auth/set-default-store").size(), size_t(0));

        signIn(demo::kOwnerMobile);
        Registry::instance().put(std::make_unique<StoreController>(), true);
        // Queued only after signIn(), whose own store lookup would otherwise use up this answer
        // and leave the explicit getRelatedStoresTask() without it.
        QVERIFY(m_backend.queueAnswer("auth/getRelatedStores", 200,
                                      Json{{"status", true}, {"data", Json::array({store("s-1"), store("s-2")})}}));
        await(m_auth->getRelatedStoresTask());
        // The argument is a position in the list just loaded, counted from zero, so 1 is the store
        // "s-2".
        m_auth->selectStore(1);
        // The server refuses the new default, but the switch goes ahead on the device: "s-2" is
        // still saved and the splash still opened.
        QVERIFY(m_backend.queueAnswer("auth/set-default-store", 404, Json{{"status", false}, {"message", "nope"}}));
        await(m_auth->continueWithSelectedStoreTask());
        QCOMPARE(SessionManager().getSelectedStoreId(), std::optional<QString>("s-2"));
        QCOMPARE(Navigator::instance().stackNames(), QStringList{"/splashScreen"});
    }

    void deletingWithoutAnIdSendsNothing()
    {
        Registry::instance().put(std::make_unique<StoreController>(), true);
        await(m_auth->deleteRelatedStoreTask(QString()));
        await(m_auth->deleteRelatedStoreTask(QStringLiteral("  ")));
        // All requests are looked at, because the StoreController may send some of its own. Only a
        // DELETE would show that an empty or blank identifier got through.
        for (const Json &r : m_backend.requests())
            QVERIFY2(json::lenient::toString(r, "method") != QLatin1String("DELETE"),
                     qPrintable(json::lenient::toString(r, "path")));
    }

    void scriptedSignInReachesTheRootPage()
    {
        // The store controller exists from start-up; its first requests (without a session) end first.
        Registry::instance().put(std::make_unique<StoreController>(), true);
        QTest::qWait(500);
        m_auth->setPhoneController(demo::kOwnerMobile);
        await(m_auth->sendOtpTask());
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/otpScreen"));
        m_auth->setOtpController(TestBackend::devOtp());
        // The text of the input field and the code that is validated are two separate values, so
        // the first has to be handed over before validateOtp() is called.
        m_auth->setOtp(m_auth->otpController());
        QSignalSpy finished(m_auth, &AuthController::loginFinished);
        m_auth->validateOtp();
        // validateOtp() is called without a task to await, so the test keeps the event loop
        // turning until the signal arrives.
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(Navigator::instance().stackNames(), QStringList{"/rootWebScreen"});
        QCOMPARE(SessionManager().getSelectedStoreId(), std::optional<QString>(demo::kStoreId));
        QCOMPARE(m_auth->selectedStoreRecord().idText(), QString::fromLatin1(demo::kStoreId));
        QCOMPARE(m_databaseOpened, 1);
        QCOMPARE(m_toasts.last(), QStringLiteral("Login successful"));
        // The shell's menu and store header need the store list, loaded behind the root page.
        auto *store = Registry::instance().find<StoreController>();
        // The store list is still loading when loginFinished comes, so this value has to be waited
        // for and not just compared.
        QTRY_COMPARE(store->selectedStoreId(), QString::fromLatin1(demo::kStoreId));
    }

    // Owner in, out, then a staff member in while every store list is refused: from the login answer
    // on, the staff member's type, rights and menu hold; nothing of the owner's survives the sign-out.
    void signOutThenStaffSignInWithoutStoreList()
    {
        auto *store = Registry::instance().put(std::make_unique<StoreController>(), true);
        auto *home = Registry::instance().put(std::make_unique<HomeController>(), true);
        // init() emptied the sign-out steps, so a test about what a sign-out clears has to install
        // the app's own first.
        startup::installStoreServices();
        Utils::installSignOutStep();
        // Tells three cases apart: no value when the menu has no dashboard row, true when the row
        // is there but refused, false when it is there and open. The owner must get false, the
        // staff member no row at all.
        auto dashboardDenied = [home]() -> std::optional<bool> {
            for (const MenuOptions &m : home->menuEntries())
                if (m.page == QLatin1String("DashboardScreen"))
                    return m.denied;
            return std::nullopt;
        };

        signIn(demo::kOwnerMobile);
        // The owner's store list has to have arrived before he signs out; otherwise there would be
        // no selected store for the sign-out to clear.
        QTRY_COMPARE(store->selectedStoreId(), QString::fromLatin1(demo::kStoreId));
        QCOMPARE(TavoConfig::instance().userType(), QStringLiteral("OWNER"));
        QCOMPARE(dashboardDenied(), std::optional<bool>(false));

        QVERIFY(await(SessionManager().logout()));
        QCOMPARE(TavoConfig::instance().userType(), QString());
        QVERIFY(!Preferences::shared().getString(QStringLiteral("USER_TYPE")).has_value());
        QVERIFY(Utils::assignedPermissions().empty());
        QCOMPARE(store->selectedStoreId(), QString());
        QVERIFY(store->storeRecords().empty());
        QVERIFY(home->menuEntries().empty());
        QVERIFY(!Utils::checkForPermission(QStringLiteral("order"), QStringLiteral("view")));

        Json refused{{"status", false}, {"message", "store list down"}};
        // queue() compares the full path, while queueAnswer() takes the short one, so it is
        // completed here. Five refusals cover the lookup during the sign-in and the later
        // initializeStores(), so no attempt in this test gets a real list.
        const std::string path = json::ss(TestBackend::absolutePath(QStringLiteral("auth/getRelatedStores")));
        QVERIFY(m_backend.queue(Json{{"path", path}, {"status", 500}, {"body", refused}, {"times", 5}}));
        QCOMPARE(signIn(demo::kStaffMobile), QStringLiteral("/splashScreen"));
        QCOMPARE(TavoConfig::instance().userType(), QStringLiteral("STAFF"));
        QCOMPARE(Preferences::shared().getString(QStringLiteral("USER_TYPE")), std::optional<QString>("STAFF"));
        // With every store list refused, these rights can only come from the login answer: orders
        // may be added, while settings and the sales summary stay closed.
        QVERIFY(Utils::checkForPermission(QStringLiteral("order"), QStringLiteral("add")));
        QVERIFY(!Utils::checkForPermission(QStringLiteral("setting"), QStringLiteral("view")));
        QVERIFY(!Utils::checkForPermission(QStringLiteral("salesSummary"), QStringLiteral("view")));
        // The staff member's menu is built with his rights: the dashboard is not offered to him.
        QTRY_VERIFY(!home->menuEntries().empty());
        QCOMPARE(dashboardDenied(), std::optional<bool>());
        // No store is known yet: the marketplace row waits for one that says it is linked.
        for (const MenuOptions &m : home->menuEntries())
            QVERIFY2(m.page != QLatin1String("VendaloScreen"), qPrintable(m.title));
        // The splash's own attempt is refused too: the staff rights stay.
        QVERIFY_THROWS_EXCEPTION(std::exception, await(store->initializeStores()));
        QCOMPARE(TavoConfig::instance().userType(), QStringLiteral("STAFF"));
        QCOMPARE(store->selectedStoreId(), QString());
        QVERIFY(!Utils::checkForPermission(QStringLiteral("setting"), QStringLiteral("view")));
    }

    // The user signs in again while the last sign-out still closes the store file (it waits for catalogue
    // work): the fields are empty at once, the new session is written after the sign-out ends, and nothing of
    // the sign-out (user type, rights, menu) reaches the new user.
    void signInDuringTheStoreFileClosingWaitsForIt()
    {
        Registry::instance().put(std::make_unique<StoreController>(), true);
        auto *home = Registry::instance().put(std::make_unique<HomeController>(), true);
        startup::installStoreServices();
        Utils::installSignOutStep();
        signIn(demo::kOwnerMobile);
        QTRY_VERIFY(!home->menuEntries().empty());
        bool released = false, closing = false, signedOut = false, signedIn = false;
        // Set after installStoreServices() so that this version is the one in use. It holds the
        // sign-out in its closing step until the test sets released, and reports through closing
        // that the step was reached.
        SessionManager::signOutSteps().closeDatabase = [&]() -> QCoro::Task<> {
            closing = true;
            while (!released)
                co_await Clock::sleep(10); // a catalogue pull still on its page
        };
        SessionManager first;
        // Starts the sign-out without waiting for it, so the test can act while it is still
        // running. The next check follows with no turn of the event loop, so the phone field must
        // be emptied right at the start.
        QCoro::connect(first.logout(), this, [&](bool) { signedOut = true; });
        QCOMPARE(m_auth->phoneController(), QString());
        // The second sign-in must begin while the file is being closed, not earlier; a sign-in
        // during the server step behaves differently, as the next test shows.
        QTRY_VERIFY(closing);
        m_auth->setPhoneController(QString::fromLatin1(demo::kStaffMobile));
        m_auth->setOtp(TestBackend::devOtp());
        QCoro::connect(m_auth->validateOtpTask(), this, [&] { signedIn = true; });
        // Gives the sign-in real time to finish if nothing held it back. Without this pause the
        // check that it has not finished would pass whether it waits or not.
        QTest::qWait(300);
        QVERIFY(!signedIn);
        QVERIFY(SessionManager().getToken().value_or(QString()).isEmpty());
        released = true;
        QTRY_VERIFY(signedOut && signedIn);
        QVERIFY(!SessionManager().getToken().value_or(QString()).isEmpty());
        QCOMPARE(TavoConfig::instance().userType(), QStringLiteral("STAFF"));
        QVERIFY(Utils::checkForPermission(QStringLiteral("order"), QStringLiteral("add")));
        QTRY_VERIFY(!home->menuEntries().empty());
    }

    void quickSecondSignInSurvivesTheFirstSignOut()
    {
        signIn(demo::kOwnerMobile);
        const QString firstToken = SessionManager().getToken().value_or(QString());
        bool released = false;
        bool closed = false;
        auto &steps = SessionManager::signOutSteps();
        // The sign-out is held while the server answers, before the store file is closed. A new
        // sign-in does not wait at this point: it completes, and the old sign-out has to notice
        // that the session is no longer the one it started with.
        steps.serverLogout = [&]() -> QCoro::Task<BaseResponse> {
            while (!released)
                co_await Clock::sleep(10); // a slow server
            BaseResponse r;
            r.status = true;
            co_return r;
        };
        steps.closeDatabase = [&]() -> QCoro::Task<> {
            closed = true;
            co_return;
        };
        bool signedOut = false;
        SessionManager first;
        QCoro::connect(first.logout(), this, [&](bool) { signedOut = true; });
        // While the server is still answering, the user signs in again.
        signIn(demo::kStaffMobile);
        const QString secondToken = SessionManager().getToken().value_or(QString());
        // Were the two tokens equal, finding the second one after the sign-out would prove
        // nothing.
        QVERIFY(secondToken != firstToken);
        released = true;
        QTRY_VERIFY(signedOut);
        QCOMPARE(SessionManager().getToken(), std::optional<QString>(secondToken));
        QCOMPARE(Preferences::shared().getString("MOBILE_NUMBER"), std::optional<QString>(demo::kStaffMobile));
        QVERIFY(SessionManager().getSelectedStoreId().has_value());
        // An overtaken sign-out must also leave the store file alone, since the new session is
        // already using it.
        QVERIFY(!closed);
        // A sign-out nobody overtakes still clears everything.
        SessionManager second;
        // released is still true, so the server step returns at once and this sign-out runs
        // through to the closing step.
        QVERIFY(await(second.logout()));
        QVERIFY(!SessionManager().getToken().has_value());
        QVERIFY(closed);
    }
};

// Runs the countdown on a FakeClock, so a minute passes without waiting. Each test has to take its
// clock out with install(nullptr) before it ends, because the clock is a local variable and Clock
// keeps only a pointer to it.
class OtpCountdownTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { LocalString::instance().setLocale(QStringLiteral("en_US")); }

    void countsDownThenOffersResend()
    {
        FakeClock clock;
        Clock::install(&clock);
        OtpCountdown c;
        c.startTimer();
        QCOMPARE(c.countdownText(), QStringLiteral("60 sec"));
        clock.advance(1000);
        QCOMPARE(c.countdownText(), QStringLiteral("59 sec"));
        clock.advance(59'000);
        QCOMPARE(c.countdownText(), QStringLiteral("0 sec"));
        // Sixty ticks have passed (1 + 59) and the text has gone from 60 to 0, but the count still
        // runs: "0 sec" is shown for a full second before the resend is offered.
        QVERIFY(c.running());
        clock.advance(1000); // the sixty-first tick
        QVERIFY(!c.running());
        QCOMPARE(c.countdownText(), QStringLiteral("Resend OTP"));
        QCOMPARE(clock.activeTimers(), 0);

        c.restart();
        QVERIFY(c.running());
        QCOMPARE(c.countdownText(), QStringLiteral("60 sec"));
        clock.advance(1000);
        QCOMPARE(c.countdownText(), QStringLiteral("59 sec"));
        QCOMPARE(clock.activeTimers(), 1);

        // Leaving the screen stops the count.
        c.cancel();
        clock.advance(5000);
        // Cancelling freezes the text at its last value and does not switch it to "Resend OTP";
        // only a count that ran out offers the resend.
        QCOMPARE(c.countdownText(), QStringLiteral("59 sec"));
        QCOMPARE(clock.activeTimers(), 0);
        Clock::install(nullptr);
    }

    void restartWhileRunningKeepsOneTimer()
    {
        FakeClock clock;
        Clock::install(&clock);
        OtpCountdown c;
        c.startTimer();
        clock.advance(3000);
        c.restart();
        c.restart();
        QCOMPARE(clock.activeTimers(), 1);
        clock.advance(1000);
        // Each restart has to drop the timer before it. With several left running, one second
        // would take off more than one: 60 would become 58 or less instead of 59.
        QCOMPARE(c.remainingSeconds(), 59);
        Clock::install(nullptr);
    }
};

// There is no init() here, so recorded requests and static settings carry over from one test to
// the next. The tests therefore look at the last request or at the change in a count, and set the
// report context they need.
class LocationReportTest : public QObject
{
    Q_OBJECT

    class FixedPosition : public PositionSource
    {
    public:
        // Answers at once with the given point; no value plays the part of a platform that has no
        // position.
        explicit FixedPosition(std::optional<GeoPoint> p) : m_point(p) {}
        QCoro::Task<std::optional<GeoPoint>> currentPosition() override { co_return m_point; }
        std::optional<GeoPoint> m_point;
    };

    TestBackend m_backend;
    LoopbackHttp m_geo;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_backend.start());
        m_backend.pointClientHere();
        MetaDataController::setGeocodingHost(m_geo.url(QString()));
        // An empty host switches the IP lookup off, so no test asks such a service unless it sets
        // a host itself.
        MetaDataController::setIpLocationHost(QString());
    }

    void addressFormatting_data()
    {
        QTest::addColumn<Json>("address");
        QTest::addColumn<QString>("formatted");
        // All seven keys are written even when nothing is known, and in this order, because the
        // result is compared as text.
        QTest::newRow("empty") << Json::object()
                               << R"({"street":null,"subLocality":null,"locality":null,"postalCode":null,"country":null,"administrativeArea":null,"subAdministrativeArea":null})";
        // A city alone fills subAdministrativeArea and leaves locality null. The state is given as
        // MH but does not appear in the result either: administrativeArea stays null.
        QTest::newRow("city without county")
            << Json{{"road", "MG Road"}, {"city", "Pune"}, {"state", "MH"}, {"postcode", "411001"}}
            << R"({"street":"MG Road","subLocality":null,"locality":null,"postalCode":"411001","country":null,"administrativeArea":null,"subAdministrativeArea":"Pune"})";
    }
    void addressFormatting()
    {
        QFETCH(Json, address);
        QFETCH(QString, formatted);
        QCOMPARE(MetaDataController::_formatFullAddress(address), formatted);
    }

    // Without a platform position the report carries 0.0/0.0: the device's address reaches no
    // IP-location service unless one is set with an https address.
    void ipFallbackOnlyOverHttps_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("none set") << QString();
        QTest::newRow("plain http") << m_geo.url(QStringLiteral("/ip"));
        QTest::newRow("not a web address") << QStringLiteral("file:///etc/hostname");
    }
    void ipFallbackOnlyOverHttps()
    {
        QFETCH(QString, host);
        // The server would answer 18.5/73.8 if it were asked. A result of 0.0/0.0 together with a
        // request count of zero shows that the address was turned down before anything was sent.
        m_geo.answer("/ip", {200, R"({"lat":18.5,"lon":73.8})"});
        MetaDataController::setIpLocationHost(host);
        MetaDataController c;
        c.setPositionSource(std::make_unique<FixedPosition>(std::nullopt));
        const GeoPoint point = await(c.getCurrentLocation());
        // Cleared before the checks, since a failing one returns at once and the static host would
        // stay set for later tests.
        MetaDataController::setIpLocationHost(QString());
        QCOMPARE(point.latitude, 0.0);
        QCOMPARE(point.longitude, 0.0);
        QCOMPARE(m_geo.count("GET", "/ip"), 0);
    }

    void reportBody()
    {
        // Signs in through the repository alone and saves just the token and the device token, so
        // the report can be tested without an AuthController or a selected store.
        const BaseResponse login = await(AuthRepo().validateOtp("Windows_dev", demo::kStaffMobile, TestBackend::devOtp()));
        SessionManager().saveToken(json::lenient::toString(login.data, "token"));
        SessionManager().saveDeviceToken("Windows_dev");
        m_geo.answer("/reverse", {200, R"({"address":{"road":"Station Rd","county":"Haveli","city":"Pune"}})"});
        MetaDataController::reportContext() = [] {
            return LocationReportContext{demo::kOwnerId, QStringLiteral("STAFF")};
        };
        MetaDataController c;
        c.setPositionSource(std::make_unique<FixedPosition>(GeoPoint{18.52, 73.856}));
        QSignalSpy answered(&c, &MetaDataController::answered);
        await(c.updateUserPrivateData());
        QTRY_COMPARE(answered.count(), 1);
        QVERIFY(answered.first().first().toBool());
        const Json body = m_backend.requests("auth/updateUserPrivateData").back()["body"];
        // The session is the staff member's, but the report carries the identifier from
        // reportContext(), which is the owner's.
        QCOMPARE(body["userId"].get<qint64>(), demo::kOwnerId);
        QCOMPARE(json::lenient::toString(body, "userType"), QStringLiteral("STAFF"));
        QCOMPARE(json::lenient::toString(body, "lastLocationLat"), QStringLiteral("18.52"));
        QCOMPARE(json::lenient::toString(body, "lastLocationLong"), QStringLiteral("73.856"));
        QCOMPARE(json::lenient::toString(body, "deviceToken"), QStringLiteral("Windows_dev"));
        // The address is JSON written as text inside the JSON body, so it has to be parsed a
        // second time. The county, not the city, ends up as the locality: Haveli, although Pune
        // was given too.
        const Json address = Json::parse(json::lenient::toString(body, "lastLoginAddress").toStdString());
        QCOMPARE(json::lenient::toString(address, "locality"), QStringLiteral("Haveli"));
        QCOMPARE(m_geo.count("GET", "/reverse"), 1);
    }

    void reportWithoutPositionOrToken()
    {
        Preferences::shared().remove("DEVICE_TOKEN");
        // With the geocoder failing, the report still goes out, and its address has the usual keys
        // with null values.
        m_geo.answer("/reverse", {500, "busy"});
        MetaDataController::reportContext() = [] { return LocationReportContext{demo::kOwnerId, QStringLiteral("OWNER")}; };
        MetaDataController c;
        c.setPositionSource(std::make_unique<FixedPosition>(std::nullopt));
        QSignalSpy sent(&c, &MetaDataController::reportSent);
        await(c.updateUserPrivateData());
        QCOMPARE(sent.count(), 1);
        const Json body = sent.first().first().value<Json>();
        QCOMPARE(body["userId"], Json(demo::kOwnerId));
        // The coordinates are sent as text, and zero must read "0.0", not "0".
        QCOMPARE(json::lenient::toString(body, "lastLocationLat"), QStringLiteral("0.0"));
        QCOMPARE(json::lenient::toString(body, "lastLocationLong"), QStringLiteral("0.0"));
        QCOMPARE(json::lenient::toString(body, "deviceToken"), QString());
        QVERIFY(json::lenient::toString(body, "lastLoginAddress").contains(R"("street":null)"));
    }

    // The desktop shell starts the report before the store list has arrived: the report names the
    // store's owner, so it waits for the store, and without one it sends nothing at all.
    void reportWaitsForTheSelectedStore()
    {
        FakeClock clock;
        Clock::install(&clock);
        // The guard takes the clock out on every way out of the function, including a check that
        // fails halfway.
        auto restore = qScopeGuard([] { Clock::install(nullptr); });
        std::optional<qint64> owner;
        // The context reads owner afresh at each call, which lets the test bring the store in
        // later. It refers to a local variable, so it is set to nullptr at the end of the test.
        MetaDataController::reportContext() = [&owner] { return LocationReportContext{owner, QStringLiteral("OWNER")}; };
        // This test's reports (its fixed position): another controller may report on the same clock.
        const auto reports = [&] {
            int n = 0;
            for (const Json &r : m_backend.requests("auth/updateUserPrivateData"))
                n += json::lenient::toString(r["body"], "lastLocationLat") == QLatin1String("1.0")
                     && json::lenient::toString(r["body"], "lastLocationLong") == QLatin1String("2.0");
            return n;
        };
        const int before = reports();
        MetaDataController first;
        first.setPositionSource(std::make_unique<FixedPosition>(GeoPoint{1, 2}));
        QSignalSpy sent(&first, &MetaDataController::reportSent);
        first.startUpdateUserPrivateData();
        clock.advance(5000);
        QCoreApplication::processEvents();
        QCOMPARE(sent.count(), 0);
        owner = demo::kOwnerId; // the store list arrives
        // The waiting report looks for an owner once per step, so a single step after the store
        // arrives is enough to release it.
        clock.advance(MetaDataController::kStoreWaitStepMs);
        QTRY_COMPARE(sent.count(), 1);
        QCOMPARE(sent.first().first().value<Json>()["userId"], Json(demo::kOwnerId));
        QTRY_COMPARE(reports(), before + 1);

        owner.reset();
        MetaDataController second;
        second.setPositionSource(std::make_unique<FixedPosition>(GeoPoint{1, 2}));
        QSignalSpy none(&second, &MetaDataController::reportSent);
        second.startUpdateUserPrivateData();
        // The clock moves one step at a time, with events processed in between, so that the
        // waiting code can run and set its next timer. The "<=" carries the loop one step past the
        // limit, so the report has given up by the time the count is checked.
        for (int waited = 0; waited <= MetaDataController::kStoreWaitMs; waited += MetaDataController::kStoreWaitStepMs) {
            clock.advance(MetaDataController::kStoreWaitStepMs);
            QCoreApplication::processEvents();
        }
        QCOMPARE(none.count(), 0);
        QCOMPARE(reports(), before + 1);
        MetaDataController::reportContext() = nullptr;
    }

    void delayedStartWaitsTenSeconds()
    {
        FakeClock clock;
        Clock::install(&clock);
        MetaDataController::reportContext() = [] { return LocationReportContext{demo::kOwnerId, QStringLiteral("OWNER")}; };
        MetaDataController c;
        c.setPositionSource(std::make_unique<FixedPosition>(GeoPoint{1, 2}));
        QSignalSpy sent(&c, &MetaDataController::reportSent);
        c.fetchAndUpdateLocation();
        // One millisecond short of ten seconds nothing may have been sent; the single one that
        // follows reaches 10000 and starts the report.
        clock.advance(9999);
        QCoreApplication::processEvents();
        QCOMPARE(sent.count(), 0);
        clock.advance(1);
        QTRY_COMPARE(sent.count(), 1);
        Clock::install(nullptr);
    }
};

KIRAVO_TEST_MAIN(QGuiApplication, SignInTest, OtpCountdownTest, LocationReportTest)
#include "tst_signin.moc"
