// The notification handlers on a real connection: events emitted by the stand-in backend's socket.io
// server reach them through the controller's channels, survive a rebuilt socket and share one last id.

#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "live/LiveHandlers.h"
#include "RecordingLiveServices.h"
#include "net/SessionManager.h"
#include "net/SocketController.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

using kiravo::test::TestBackend;
using Status = SocketController::SocketStatus;

namespace {
// Serves both as the device token registered at sign-in and as the name of the event the tests
// emit, so the two uses must stay equal.
constexpr const char *kDeviceToken = "Windows_live-1";
}

// Each test gets a reset backend, its own preferences file, a new signed-in session and a new
// controller. Only the backend process, the temporary directory and the context object span the
// whole run.
class LiveChannelTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    QTemporaryDir files;
    std::shared_ptr<RecordingLiveServices> services;
    // Not owned here: the Registry takes the unique_ptr in init() and drops it in cleanup(), so
    // the pointer is valid only between those two.
    SocketController *controller = nullptr;
    // Handed to connectAndListen() and expected back as the first argument of toastRequested.
    QObject context;

    void signIn()
    {
        const QString mobile = QString::fromLatin1(kiravo::test::demo::kOwnerMobile);
        QCOMPARE(backend.control("POST", "/api/auth/sendOtp", Json{{"mobile", json::ss(mobile)}}).status, 200);
        const auto reply = backend.control("POST", "/api/auth/validateOtp",
                                           Json{{"mobile", json::ss(mobile)},
                                                {"otp", json::ss(TestBackend::devOtp())},
                                                {"deviceToken", kDeviceToken}});
        QCOMPARE(reply.status, 200);
        const Json &data = reply.body["data"];
        SessionManager session;
        session.saveUserData(data);
        QVERIFY(session.saveToken(json::lenient::toString(data, "token")));
        session.saveRefreshToken(json::lenient::toString(data, "refreshToken"));
        session.saveDeviceToken(QString::fromLatin1(kDeviceToken));
        session.setSelectedStoreId(QString::fromLatin1(kiravo::test::demo::kStoreId));
    }

    // Every event emitted before has been handled when this returns.
    void drain()
    {
        // A marker event is sent after the events under test; once its handler has run, those
        // ahead of it on the same connection have been delivered too.
        int seen = 0;
        // The lambda captures a local by reference, so the handler has to be removed before this
        // function returns.
        const int id = controller->addHandler("drain", [&](const Json &, QObject *) { ++seen; });
        QCOMPARE(backend.emitEvent("drain", Json("x")), 1);
        QTRY_COMPARE(seen, 1);
        controller->removeHandler(id);
    }

    static Json notification(const char *id, Json extra = Json::object())
    {
        // The id is text here, while the print call is expected to carry the number 21.
        Json n = {{"id", id}, {"type", "KOT"}, {"kotId", "21"}, {"printKot", true}};
        // Keys in extra are added or replace the defaults: customerType becomes a fifth key,
        // whereas passing type would overwrite KOT.
        n.update(extra);
        return Json{{"socketNotification", n}};
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
    }
    void init()
    {
        QVERIFY(backend.reset());
        backend.pointClientHere();
        // One file per test function, so stored state from one test can't influence the next.
        Preferences::resetShared(files.filePath(QString("prefs-%1.json").arg(QTest::currentTestFunction())));
        signIn();
        services = std::make_shared<RecordingLiveServices>();
        controller = Registry::instance().put(std::make_unique<SocketController>(), true);
        // Handlers go in before the connection opens, so no early event finds its channel without
        // one.
        installLiveHandlers(*controller, services);
        controller->connectAndListen(&context);
        QTRY_COMPARE_WITH_TIMEOUT(controller->status(), Status::Connected, 10000);
    }
    void cleanup()
    {
        Registry::instance().remove<SocketController>(true);
        // Runs pending deleteLater() calls now, so objects from this test don't linger into the
        // next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void deviceTokenEventPrintsAndReloadsTables()
    {
        QSignalSpy toasts(controller, &SocketController::toastRequested);
        QCOMPARE(backend.emitEvent(kDeviceToken, notification("K-1", {{"customerType", "DINE_IN"}})), 1);
        drain();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].value<QObject *>(), &context);
        QCOMPARE(controller->lastNotificationId(), QStringLiteral("K-1"));
        // The wait allows for service calls that finish after drain(). The list comparison also
        // fixes their order: print first, then reload.
        QTRY_COMPARE(services->callNames(), (QStringList{"printKotById", "reloadStoreTables"}));
        QCOMPARE(services->calls[0].args, (Json{{"kotId", 21}}));
    }

    // Both channels share the last id; a repeat on the other channel is dropped, a new id is not.
    void repeatsAcrossChannelsAreDropped()
    {
        QCOMPARE(backend.emitEvent(kDeviceToken, notification("A")), 1);
        QCOMPARE(backend.emitEvent(QStringLiteral("VENDALO_") + kDeviceToken, notification("A")), 1);
        QCOMPARE(backend.emitEvent(kDeviceToken, notification("B")), 1);
        // A dropped event leaves nothing to wait for, so the count is read only after draining. A,
        // A, B must give two prints; a third would mean the repeat got through.
        drain();
        QCOMPARE(services->callsNamed("printKotById").size(), 2);
        QCOMPARE(controller->lastNotificationId(), QStringLiteral("B"));
    }

    void handlersSurviveARebuiltSocket()
    {
        controller->manualRetry();
        QTRY_COMPARE_WITH_TIMEOUT(controller->status(), Status::Connected, 10000);
        // Waits until the backend holds just the new socket, since the emit below expects a count
        // of exactly 1.
        QTRY_COMPARE(backend.sockets().size(), size_t(1));
        QSignalSpy toasts(controller, &SocketController::toastRequested);
        QCOMPARE(backend.emitEvent(kDeviceToken, notification("C", {{"customerType", "DINE_IN"}})), 1);
        drain();
        // The handlers were installed once, in init(), so this print shows that they carried over
        // to the new socket without being installed again.
        QCOMPARE(services->callsNamed("printKotById").size(), 1);
        QCOMPARE(toasts.size(), 1);
    }
};

KIRAVO_TEST_MAIN(QCoreApplication, LiveChannelTest)
#include "tst_livechannel.moc"
