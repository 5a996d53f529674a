// The live channel against the real socket.io server of the stand-in backend: the client's handshake,
// heartbeat, events and disconnects; the controller's greeting, channels, retry schedule, token refresh,
// session end, refresh hooks and sign-out step.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Clock.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/SessionExpiry.h"
#include "net/SessionManager.h"
#include "net/SocketController.h"
#include "net/SocketIoClient.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

using kiravo::test::TestBackend;
using Status = SocketController::SocketStatus;
using Channel = SocketController::Channel;

namespace {

// Used both for the sign-in on the backend and for the saved session. The two have to agree,
// because the channel names are built from it.
constexpr const char *kDeviceToken = "Windows_dev-1";

// The answer to a sign-in: both tokens, and the complete record they were taken from, which
// saveSession stores as the user data.
struct Tokens
{
    QString access;
    QString refresh;
    Json data;
};

// Signs the demo owner in on the backend (a fresh session).
Tokens signIn(TestBackend &b, const QString &deviceToken = QString::fromLatin1(kDeviceToken))
{
    // Goes straight to the backend and saves nothing on the client. A test can therefore hold the
    // tokens of a second session beside the saved one, as errorEventsShareOneRefresh does.
    Json body = {{"mobile", kiravo::test::demo::kOwnerMobile},
                 {"otp", json::ss(TestBackend::devOtp())},
                 {"deviceToken", json::ss(deviceToken)}};
    const Json data = b.control("POST", "/api/auth/validateOtp", body).body["data"];
    return {json::lenient::toString(data, "token"), json::lenient::toString(data, "refreshToken"), data};
}

// The record in t.data contains the tokens too. Saving them explicitly afterwards makes these two
// values the last ones written, whatever saveUserData does with its copies.
void saveSession(const Tokens &t, const QString &deviceToken = QString::fromLatin1(kDeviceToken))
{
    SessionManager s;
    s.saveUserData(t.data);
    s.saveToken(t.access);
    s.saveRefreshToken(t.refresh);
    s.saveDeviceToken(deviceToken);
    s.setSelectedStoreId(QString::fromLatin1(kiravo::test::demo::kStoreId));
}

// Builds the body of a server answer for queueAnswer. Without data the field is still present, as
// a JSON null.
Json answer(bool status, const char *message, Json data = nullptr)
{
    Json j = Json::object();
    j["status"] = status;
    j["message"] = message;
    j["data"] = std::move(data);
    return j;
}

// Lists refused handshakes along with accepted ones, unlike backend.sockets(), which shows the
// connections that are up. Tests count attempts with the one and survivors with the other.
Json handshakes(TestBackend &b)
{
    return b.control("GET", "/__control/socketHandshakes").body;
}

// Orders the backend to refuse the next handshakes, whatever token they bring. "object" or "text"
// picks the form in which the refusal reaches the client.
bool refuseNext(TestBackend &b, int times, const char *as)
{
    return b.control("POST", "/__control/socketRefuse", Json{{"times", times}, {"as", as}}).status == 200;
}

// Both times are in milliseconds. They reach the client in the open packet of a connection, so
// this has to be called before connecting.
bool setHeartbeat(TestBackend &b, int interval, int timeout)
{
    return b.control("POST", "/__control/socketHeartbeat", Json{{"pingInterval", interval}, {"pingTimeout", timeout}})
               .status == 200;
}

// Comparing the dumped text makes a failed check print both values in readable form.
QString text(const Json &j)
{
    return json::dumpText(j);
}

// A port that takes every connection and drops it at once; counts the attempts.
class DeadEnd : public QObject
{
public:
    DeadEnd()
    {
        // Port 0 lets the system choose a free port, which url() then reports. Whether listening
        // worked is not checked here, so the test using this asks isListening first.
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, hence the loop; taking just
            // one would leave attempts uncounted.
            while (QTcpSocket *s = server.nextPendingConnection()) {
                ++attempts;
                s->abort();
                s->deleteLater();
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
    QTcpServer server;
    int attempts = 0;
};

} // namespace

// Shared set-up of both test classes: one backend, fresh preferences and session state per test.
class LiveTestBase : public QObject
{
protected:
    TestBackend backend;
    QTemporaryDir files;
    // Only installed by tests that steer time themselves. The others run on the real clock, since
    // they wait for a real server.
    FakeClock fakeClock;
    // Counts how often the session was reported as ended. A test that expects the session to go on
    // checks for 0.
    int dialogs = 0;

    // Runs once per test class. The routes have to be known here because resetState navigates to
    // the first of them before each test.
    void startBackend()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        Navigator::instance().setRoutes({{"/splashScreen", {}, {}, {}}, {"/phoneScreen", {}, {}, {}}});
        // The window would show the dialog; here its button is pressed at once.
        connect(&SessionExpiry::instance(), &SessionExpiry::dialogRequested, this, [this] {
            ++dialogs;
            // Queued, so login runs only after the code that emitted dialogRequested has returned,
            // as it would with a real press of the button.
            QMetaObject::invokeMethod(&SessionExpiry::instance(), &SessionExpiry::login, Qt::QueuedConnection);
        });
    }

    void resetState()
    {
        QVERIFY(backend.reset());
        // Routes the client's addresses to this backend again, which also undoes the dead socket
        // address that retrySchedule sets.
        backend.pointClientHere();
        Preferences::resetShared(
            files.filePath(QString("prefs-%1-%2.json")
                               .arg(QTest::currentTestFunction(), QString(QTest::currentDataTag()).replace(" ", "_"))));
        SessionManager::signOutSteps() = {};
        // This flag belongs to the whole class and would otherwise carry over from a test that
        // ended the session.
        SessionExpiry::setTokenExpiredHandled(false);
        Navigator::instance().offAllNamed("/splashScreen");
        dialogs = 0;
    }

    // The controller lives in the Registry and so outlasts the test function that made it.
    // Removing it here keeps its socket and its retries out of the next test.
    void dropEverything()
    {
        Registry::instance().remove<SocketController>(true);
        // Deletion is deferred to the event loop. Delivering those events now destroys the
        // controller before the next test resets the backend.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Comes last, so a controller that worked with the fake clock is destroyed while that
        // clock is still installed.
        Clock::install(nullptr);
    }
};

// ---- the protocol client ---------------------------------------------------------------------------

class SocketIoClientTest : public LiveTestBase
{
    Q_OBJECT
    std::unique_ptr<SocketIoClient> client;

    // Returns null if the connection is not up within ten seconds, which each caller checks. The
    // client belongs to the member, so the pointer is valid until cleanup or the next call.
    SocketIoClient *connectedClient(const QString &token)
    {
        client = std::make_unique<SocketIoClient>(backend.socketUrl(), token);
        // Set up before open, so the signal cannot be missed.
        QSignalSpy connected(client.get(), &SocketIoClient::connected);
        client->open();
        if (!connected.wait(10000))
            return nullptr;
        return client.get();
    }

private Q_SLOTS:
    void initTestCase() { startBackend(); }
    void init() { resetState(); }
    void cleanup()
    {
        // The client goes before the clock, since its timeout may be waiting on the fake one.
        client.reset();
        Clock::install(nullptr);
    }

    void engineUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("nsp");
        // http becomes ws and an address without a path gets the root namespace. The query asks
        // for the WebSocket transport directly, with no polling first.
        QTest::newRow("http") << "http://127.0.0.1:5003"
                              << "ws://127.0.0.1:5003/socket.io/?EIO=4&transport=websocket"
                              << "/";
        QTest::newRow("https keeps TLS") << "https://live.example.com"
                                         << "wss://live.example.com/socket.io/?EIO=4&transport=websocket"
                                         << "/";
        // The port stays while the path leaves the address: "/orders/" becomes the namespace
        // "/orders" without its last slash, and the engine's path remains "/socket.io/".
        QTest::newRow("path is the namespace") << "https://live.example.com:8443/orders/"
                                               << "wss://live.example.com:8443/socket.io/?EIO=4&transport=websocket"
                                               << "/orders";
    }
    void engineUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, engine);
        QFETCH(QString, nsp);
        QCOMPARE(SocketIoClient::engineUrl(url).toString(), engine);
        // The client is created but not opened, so none of these hosts has to exist.
        QCOMPARE(SocketIoClient(url, "t").namespaceName(), nsp);
    }

    // A refused handshake reports the server's data in the form it was sent, and never connects.
    void refusalPayload_data()
    {
        QTest::addColumn<QString>("as");
        QTest::addColumn<QString>("expected");
        QTest::newRow("error object") << "object"
                                      << R"({"message":"TokenExpired"})";
        QTest::newRow("bare text") << "text"
                                   << R"("TokenExpired")";
    }
    void refusalPayload()
    {
        QFETCH(QString, as);
        QFETCH(QString, expected);
        const Tokens t = signIn(backend);
        // The token is valid, so the refusal comes from this order alone. It has to be in place
        // before open.
        QVERIFY(refuseNext(backend, 1, as.toLatin1().constData()));
        SocketIoClient c(backend.socketUrl(), t.access);
        QStringList errors;
        connect(&c, &SocketIoClient::connectError, this, [&](const Json &data) { errors.append(text(data)); });
        QSignalSpy connected(&c, &SocketIoClient::connected);
        c.open();
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 10000);
        QCOMPARE(errors[0], expected);
        // The client does not try again by itself after a refusal. Retrying is the controller's
        // part.
        QCOMPARE(c.state(), SocketIoClient::State::Closed);
        QCOMPARE(connected.size(), 0);
    }

    // Server pings are answered: the server keeps the connection well past its ping timeout (eight pings take
    // 1.6 s, twice the 800 ms it waits for an answer; a timeout of 150 ms was shorter than a loaded machine's
    // stall, and the server dropped a client that was answering).
    void pongKeepsConnectionAlive()
    {
        QVERIFY(setHeartbeat(backend, 200, 800));
        const Tokens t = signIn(backend);
        SocketIoClient *c = connectedClient(t.access);
        QVERIFY(c);
        // The client took the interval from the server's open packet; nothing on this side set it
        // to 200.
        QCOMPARE(c->pingIntervalMs(), 200);
        QSignalSpy beats(c, &SocketIoClient::heartbeat);
        QSignalSpy lost(c, &SocketIoClient::disconnected);
        QTRY_VERIFY_WITH_TIMEOUT(beats.size() >= 8, 10000);
        QCOMPARE(lost.size(), 0);
        const Json sockets = backend.sockets();
        QCOMPARE(sockets.size(), size_t(1));
        // The same id on both ends shows that this is still the first connection and not a new one
        // made in between.
        QCOMPARE(json::lenient::toString(sockets[0], "id"), c->id());
    }

    // Silence longer than the open packet's pingInterval + pingTimeout ends the connection.
    void silenceIsPingTimeout()
    {
        // Installed before connecting, so the client's timeout is measured on the fake clock from
        // its start.
        Clock::install(&fakeClock);
        // With 30 s between pings none arrives while the test runs, so the fake time that passes
        // counts as silence.
        QVERIFY(setHeartbeat(backend, 30000, 5000));
        const Tokens t = signIn(backend);
        SocketIoClient *c = connectedClient(t.access);
        QVERIFY(c);
        QSignalSpy lost(c, &SocketIoClient::disconnected);
        // The limit is 30000 + 5000 = 35000 ms. At 34999 the connection still stands, and one more
        // millisecond ends it.
        fakeClock.advance(34999);
        QVERIFY(c->isConnected());
        fakeClock.advance(1);
        // Checked without waiting: advancing the clock has to run the timeout before it returns.
        QCOMPARE(lost.size(), 1);
        QCOMPARE(lost.at(0).at(0).toString(), QStringLiteral("ping timeout"));
        QVERIFY(!c->isConnected());
    }

    void disconnectReasons_data()
    {
        // Tells which end closes the connection. The reason reported to the client differs, and
        // the controller's next step can depend on it.
        QTest::addColumn<bool>("byServer");
        QTest::addColumn<QString>("reason");
        QTest::newRow("server disconnects") << true << "io server disconnect";
        QTest::newRow("client closes") << false << "io client disconnect";
    }
    void disconnectReasons()
    {
        QFETCH(bool, byServer);
        QFETCH(QString, reason);
        const Tokens t = signIn(backend);
        SocketIoClient *c = connectedClient(t.access);
        QVERIFY(c);
        QSignalSpy lost(c, &SocketIoClient::disconnected);
        if (byServer)
            QVERIFY(backend.disconnectSockets());
        else
            c->close();
        QTRY_COMPARE(lost.size(), 1);
        QCOMPARE(lost.at(0).at(0).toString(), reason);
        // The client's own signal does not show that the server let go, so the backend is asked as
        // well.
        QTRY_COMPARE(backend.sockets().size(), size_t(0));
        // The same client connects again on request.
        QSignalSpy connected(c, &SocketIoClient::connected);
        c->open();
        QVERIFY(connected.wait(10000));
    }

    // Events emitted before the connection is up wait for it; handlers and onAny see server events.
    void eventsBothWays()
    {
        const Tokens t = signIn(backend);
        client = std::make_unique<SocketIoClient>(backend.socketUrl(), t.access);
        client->emitEvent("message", Json("early"), Json{{"n", 1}});
        QList<Json> seen;
        QList<QPair<QString, Json>> any;
        client->on("order_add", [&](const Json &d) { seen.append(d); });
        // A second handler on the same event, removed again by its number. Seeing exactly one
        // value later proves that off took this handler and left the first in place.
        const int other = client->on("order_add", [&](const Json &) { seen.append(Json("second")); });
        client->off(other);
        client->onAny([&](const QString &e, const Json &args) { any.append({e, args}); });
        QSignalSpy connected(client.get(), &SocketIoClient::connected);
        client->open();
        QVERIFY(connected.wait(10000));
        QTRY_COMPARE(backend.socketEvents("message").size(), size_t(1));
        // The arguments arrive as one array in the order they were passed, though they were
        // emitted before the client was opened.
        QCOMPARE(text(backend.socketEvents("message")[0]["args"]), QStringLiteral(R"(["early",{"n":1}])"));

        // The result is the number of sockets the event went to, so 1 rules out that a missing
        // call is due to a missing delivery.
        QCOMPARE(backend.emitEvent("order_add", Json{{"id", 7}}), 1);
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(text(seen[0]), QStringLiteral(R"({"id":7})"));
        QCOMPARE(any.size(), 1);
        QCOMPARE(any[0].first, QStringLiteral("order_add"));
        // A named handler gets the argument itself, {"id":7}, while onAny gets the whole argument
        // list, [{"id":7}].
        QCOMPARE(text(any[0].second), QStringLiteral(R"([{"id":7}])"));
    }
};

// ---- the controller --------------------------------------------------------------------------------

class SocketControllerTest : public LiveTestBase
{
    Q_OBJECT

    SocketController *makeController() { return Registry::instance().put(std::make_unique<SocketController>(), true); }

    // Connects a controller for a fresh signed-in session.
    SocketController *connectedController(Tokens *tokens = nullptr)
    {
        // A new sign-in for each call, saved before the controller is made. A caller that needs
        // the tokens for later comparison passes a pointer; null means it does not.
        const Tokens t = signIn(backend);
        saveSession(t);
        if (tokens)
            *tokens = t;
        SocketController *c = makeController();
        c->connectAndListen();
        // A timeout is not reported here, so callers have to check the status themselves before
        // going on.
        [[maybe_unused]] const bool up = QTest::qWaitFor([c] { return c->status() == Status::Connected; }, 10000);
        return c;
    }

    // Round trip through the socket: every event emitted before has been handled when it returns.
    void drain(SocketController *c)
    {
        int seen = 0;
        // Events on one socket are handled in the order they were sent, so once this one has
        // arrived the earlier ones are done. That is what lets a test claim that a handler was not
        // called.
        const int id = c->addHandler("drain", [&](const Json &, QObject *) { ++seen; });
        QCOMPARE(backend.emitEvent("drain", Json("x")), 1);
        QTRY_COMPARE(seen, 1);
        // The handler captures the local counter by reference and must not remain registered after
        // the return.
        c->removeHandler(id);
    }

private Q_SLOTS:
    void initTestCase() { startBackend(); }
    void init() { resetState(); }
    void cleanup() { dropEverything(); }

    void handshakeCarriesCleanToken_data()
    {
        // "%1" marks the place of the real token. The blanks and the prefix around it have to be
        // gone when the token reaches the server.
        QTest::addColumn<QString>("decoration");
        QTest::newRow("plain") << "%1";
        QTest::newRow("surrounding blanks") << "  %1 \t";
        QTest::newRow("bearer prefix") << "Bearer %1";
    }
    void handshakeCarriesCleanToken()
    {
        QFETCH(QString, decoration);
        const Tokens t = signIn(backend);
        saveSession(t);
        // Overwrites the token saveSession just stored with the decorated one; the rest of the
        // session stays as it is.
        SessionManager().saveToken(decoration.arg(t.access));
        SocketController *c = makeController();
        c->connectAndListen();
        QTRY_COMPARE_WITH_TIMEOUT(c->status(), Status::Connected, 10000);
        const Json sockets = backend.sockets();
        QCOMPARE(sockets.size(), size_t(1));
        QCOMPARE(json::lenient::toString(sockets[0], "auth"), t.access);
        // Compares the complete handshake data, so a further field beside the token would fail.
        QCOMPARE(text(sockets[0]["handshakeAuth"]), text(Json{{"token", json::ss(t.access)}}));
    }

    void noTokenNoSocket()
    {
        // resetState leaves the preferences without a token. Neither connecting nor a manual retry
        // may then create a socket, and not even a passing change of status is allowed.
        SocketController *c = makeController();
        QSignalSpy status(c, &SocketController::statusChanged);
        c->connectAndListen();
        c->manualRetry();
        QVERIFY(!c->socket());
        QCOMPARE(c->status(), Status::Disconnected);
        QCOMPARE(status.size(), 0);
        QCOMPARE(handshakes(backend).size(), size_t(0));
    }

    // Every connect greets the server; a rebuilt connection does it again on its new socket.
    void greetingOnEveryConnect()
    {
        const Tokens t = signIn(backend);
        saveSession(t);
        SocketController *c = makeController();
        QList<Status> states;
        QObject scope; // the recording ends with the test function
        // Bound to scope and not to the test object: the controller changes status again when
        // cleanup removes it, and by then the list is gone.
        connect(c, &SocketController::statusChanged, &scope, [&] { states.append(c->status()); });
        c->connectAndListen();
        QTRY_COMPARE_WITH_TIMEOUT(c->status(), Status::Connected, 10000);
        QTRY_COMPARE(backend.socketEvents("message").size(), size_t(1));
        // Kept as text, since the retry below replaces the socket and its id with it.
        const QString firstId = c->socket()->id();

        c->onConnectivityRestored(); // connected: nothing to do
        QCOMPARE(c->socket()->id(), firstId);

        // Unlike a restored connection, a manual retry rebuilds even a working channel.
        c->manualRetry();
        QTRY_COMPARE_WITH_TIMEOUT(c->status(), Status::Connected, 10000);
        QTRY_COMPARE(backend.socketEvents("message").size(), size_t(2));
        const Json greetings = backend.socketEvents("message");
        QCOMPARE(json::lenient::toString(greetings[0], "socketId"), firstId);
        QCOMPARE(json::lenient::toString(greetings[1], "socketId"), c->socket()->id());
        QVERIFY(c->socket()->id() != firstId);
        // Each greeting has kGreeting as its only argument. The sender's id is noted by the
        // backend beside the arguments.
        for (const Json &g : greetings)
            QCOMPARE(text(g["args"]), text(Json::array({json::ss(SocketController::kGreeting)})));
        // The sequence shows that the old channel is reported as Disconnected before the new
        // attempt starts, and that no status is reported twice in a row.
        QCOMPARE(states, (QList<Status>{Status::Connecting, Status::Connected, Status::Disconnected, Status::Connecting,
                                        Status::Connected}));
        // Waits for the server to drop the old socket. A leftover one would get every event a
        // second time.
        QTRY_COMPARE(backend.sockets().size(), size_t(1));
    }

    // Server events reach the handlers registered for their channel or name, and only those.
    void eventDispatch_data()
    {
        QTest::addColumn<QString>("deviceToken");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QString>("handler"); // empty: none
        // The personal channel's event name is the device token itself, with nothing added.
        QTest::newRow("personal, object")
            << kDeviceToken << kDeviceToken << R"({"type":"order","id":"n-1"})" << false << "personal";
        // The marketplace event is a fixed prefix followed by the device token. The payload is a
        // list, which has to reach the handler whole and not be spread over several arguments.
        QTest::newRow("marketplace, array")
            << kDeviceToken << QString("VENDALO_") + kDeviceToken << R"([1,"two",{"3":3.5}])" << false << "marketplace";
        // With no device token the event name is the bare prefix, and it still has to find its
        // handler.
        QTest::newRow("marketplace without device token") << ""
                                                          << "VENDALO_"
                                                          << R"({"a":1})" << false << "marketplace";
        // The name ends with the id of the store that saveSession selects. The payload is bare
        // text, not an object.
        QTest::newRow("store room, text") << kDeviceToken << QString("store_") + kiravo::test::demo::kStoreId
                                          << R"("bill parsed")" << false << "store";
        QTest::newRow("user room, number") << kDeviceToken << "user_1"
                                           << "12.50" << false << "user";
        QTest::newRow("named event") << kDeviceToken << "order_add"
                                     << R"({"orderId":7})" << false << "order_add";
        // A handler for this name is registered, yet the expected one is empty: the binary form of
        // an event is dropped before the handlers are looked up or called.
        QTest::newRow("binary event ignored") << kDeviceToken << "order_add"
                                              << R"({"orderId":7})" << true << "";
    }
    void eventDispatch()
    {
        QFETCH(QString, deviceToken);
        QFETCH(QString, event);
        QFETCH(QString, payload);
        QFETCH(bool, binary);
        QFETCH(QString, handler);
        // The same device token goes to the backend and into the saved session, including the
        // empty one.
        const Tokens t = signIn(backend, deviceToken);
        saveSession(t, deviceToken);
        SocketController *c = makeController();
        // Handed to connectAndListen below and passed on to each handler, where record compares
        // the address.
        QObject context;
        QList<QPair<QString, Json>> calls;
        // Makes a handler that notes its name with the data. The name is captured by value because
        // it is the parameter of the outer lambda, which is gone when an event arrives.
        auto record = [&](const char *name) {
            return [&calls, &context, name](const Json &data, QObject *ctx) {
                QCOMPARE(ctx, &context);
                calls.append({QString::fromLatin1(name), data});
            };
        };
        c->addHandler(Channel::Personal, record("personal"));
        c->addHandler(Channel::Marketplace, record("marketplace"));
        c->addHandler(Channel::StoreRoom, record("store"));
        c->addHandler(Channel::UserRoom, record("user"));
        c->addHandler("order_add", record("order_add"));
        c->connectAndListen(&context);
        QTRY_COMPARE_WITH_TIMEOUT(c->status(), Status::Connected, 10000);

        const Json data = Json::parse(payload.toStdString());
        const Json body = {{"event", json::ss(event)}, {"data", data}, {"binary", binary}};
        // Delivery to one socket is required for the binary row as well, so a missing call there
        // means the controller ignored the event.
        QCOMPARE(backend.control("POST", "/__control/emit", body).body.value("delivered", 0), 1);
        // Needed before counting: without it "no calls" might only mean that the event is still on
        // its way.
        drain(c);
        if (handler.isEmpty()) {
            QCOMPARE(calls.size(), 0);
            return;
        }
        // Five handlers are registered, so a count of one shows that the event reached no other.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].first, handler);
        QCOMPARE(text(calls[0].second), text(data));
    }

    // Handlers registered on the controller survive every kind of reconnection, without doubling.
    void reconnectKeepsHandlers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("retry after server disconnect") << "retry";
        QTest::newRow("manual retry") << "manual";
        QTest::newRow("connectivity restored") << "connectivity";
    }
    void reconnectKeepsHandlers()
    {
        QFETCH(QString, how);
        int personal = 0;
        int named = 0;
        const Tokens t = signIn(backend);
        saveSession(t);
        SocketController *c = makeController();
        c->addHandler(Channel::Personal, [&](const Json &, QObject *) { ++personal; });
        c->addHandler("order_add", [&](const Json &, QObject *) { ++named; });
        // The retry row uses 50 ms to stay quick. The other rows use ten minutes, so that a retry
        // step cannot be what brings the connection back.
        c->setRetryStepMs(how == "retry" ? 50 : 600'000);
        c->connectAndListen();
        QTRY_COMPARE_WITH_TIMEOUT(c->status(), Status::Connected, 10000);
        const QString firstId = c->socket()->id();

        // The manual retry is made on a channel that is still up. In the other two rows the server
        // has dropped it, and the controller must have noticed before the test goes on.
        if (how == "manual") {
            c->manualRetry();
        } else {
            QVERIFY(backend.disconnectSockets());
            QTRY_COMPARE(c->status(), Status::Disconnected);
            if (how == "connectivity")
                c->onConnectivityRestored();
        }
        QTRY_COMPARE_WITH_TIMEOUT(c->status(), Status::Connected, 10000);
        QVERIFY(c->socket()->id() != firstId);
        // A successful connection sets the count back, so the next failure starts again with the
        // shortest wait.
        QCOMPARE(c->retryCount(), 0);
        QTRY_COMPARE(backend.sockets().size(), size_t(1));
        QCOMPARE(backend.emitEvent(kDeviceToken, Json{{"n", 1}}), 1);
        QCOMPARE(backend.emitEvent("order_add", Json{{"n", 2}}), 1);
        drain(c);
        // Exactly 1 covers both faults: 0 would mean the handler was lost with the old socket, 2
        // that it was registered twice.
        QCOMPARE(personal, 1);
        QCOMPARE(named, 1);
    }

    // Consecutive failures retry after 3, 6, 9, 12 and 15 s, then stop until a manual retry or a
    // restored connection, which allow five more. Only the first failure refreshes the token.
    void retrySchedule_data()
    {
        QTest::addColumn<bool>("refreshSucceeds");
        QTest::addColumn<int>("immediateAttempts"); // before the first retry step
        QTest::addColumn<QString>("restart");
        // A failed refresh with a refresh token still saved goes on with the retry steps.
        QTest::newRow("refresh fails, manual retry") << false << 1 << "manual";
        QTest::newRow("refresh fails, connectivity restored") << false << 1 << "connectivity";
        // A successful refresh rebuilds the socket once; its failure goes to the steps, not to a new refresh.
        QTest::newRow("refresh succeeds, manual retry") << true << 2 << "manual";
        QTest::newRow("refresh succeeds, connectivity restored") << true << 2 << "connectivity";
    }
    void retrySchedule()
    {
        QFETCH(bool, refreshSucceeds);
        QFETCH(int, immediateAttempts);
        QFETCH(QString, restart);
        DeadEnd dead;
        QVERIFY(dead.server.isListening());
        // The sign-in needs the working backend, so it comes before the socket address is turned
        // to the dead port.
        saveSession(signIn(backend));
        // Only the socket address is dead. Token refreshes still go to the backend, where they are
        // answered and counted.
        ApiRoutes::setHostOverride(backend.hostUrl(), dead.url());
        if (!refreshSucceeds)
            QVERIFY(backend.queueAnswer("auth/refreshToken", 500, answer(false, "down")));
        // Installed before the controller is made, so its retry steps wait on the fake clock.
        // Connections and answers still take real time, hence the waiting checks.
        Clock::install(&fakeClock);

        SocketController *c = makeController();
        c->connectAndListen();
        QTRY_COMPARE(dead.attempts, immediateAttempts);
        // A count of 1 means that the first step is scheduled. Advancing the clock earlier would
        // pass it by.
        QTRY_COMPARE(c->retryCount(), 1);
        QCOMPARE(c->status(), Status::Failed);

        // Step n waits n * 3000 ms: 3000 for the first, 15000 for the fifth. Stopping 1 ms short
        // shows that the attempt does not come early.
        for (int n = 1; n <= SocketController::kMaxRetries; ++n) {
            fakeClock.advance(n * 3000 - 1);
            QCOMPARE(c->status(), Status::Failed); // not yet
            fakeClock.advance(1);
            QCOMPARE(c->status(), Status::Connecting);
            QTRY_COMPARE(dead.attempts, immediateAttempts + n);
            QTRY_COMPARE(c->status(), Status::Failed);
            // The count is one ahead of the steps taken and stops at the limit: after step 4 it is
            // 5, and after step 5 it is min(6, 5) = 5.
            QCOMPARE(c->retryCount(), std::min(n + 1, SocketController::kMaxRetries));
        }
        // An hour goes by without a further attempt, so no step is left waiting.
        fakeClock.advance(3'600'000);
        QCOMPARE(c->status(), Status::Failed);
        QCOMPARE(dead.attempts, immediateAttempts + 5);
        QCOMPARE(backend.requests("auth/refreshToken").size(), size_t(1));

        if (restart == "manual")
            c->manualRetry();
        else
            c->onConnectivityRestored();
        // The first attempt after the restart comes at once, without a step of the clock. The
        // total is the immediate ones, five steps and this one.
        QTRY_COMPARE(dead.attempts, immediateAttempts + 6);
        // The count has started over, so the next attempt comes after 3000 ms and not after 15000.
        QTRY_COMPARE(c->retryCount(), 1);
        fakeClock.advance(3000);
        QTRY_COMPARE(dead.attempts, immediateAttempts + 7);
        // Still the one refresh from the start: a restart allows new attempts but not a new
        // refresh.
        QCOMPARE(backend.requests("auth/refreshToken").size(), size_t(1));
    }

    // A refusal for an expired token refreshes once and reconnects with the new token; a refused refresh
    // ends the session. No retry step in either case.
    void tokenExpiredRefusal_data()
    {
        QTest::addColumn<QString>("as");
        QTest::addColumn<bool>("refreshSucceeds");
        QTest::newRow("object, refreshed") << "object" << true;
        QTest::newRow("text, refreshed") << "text" << true;
        QTest::newRow("object, refresh refused") << "object" << false;
        QTest::newRow("text, refresh refused") << "text" << false;
    }
    void tokenExpiredRefusal()
    {
        QFETCH(QString, as);
        QFETCH(bool, refreshSucceeds);
        const Tokens t = signIn(backend);
        saveSession(t);
        QVERIFY(refuseNext(backend, 1, as.toLatin1().constData()));
        // A 401 means the refresh token itself is refused, which ends the session. In
        // retrySchedule the same call fails with 500, which keeps the session and goes on with the
        // steps.
        if (!refreshSucceeds)
            QVERIFY(backend.queueAnswer("auth/refreshToken", 401, answer(false, "Invalid refresh token")));
        SocketController *c = makeController();
        c->connectAndListen();

        if (refreshSucceeds) {
            QTRY_COMPARE_WITH_TIMEOUT(c->status(), Status::Connected, 10000);
            const QString fresh = SessionManager().getToken().value_or(QString());
            QVERIFY(fresh != t.access);
            QCOMPARE(json::lenient::toString(backend.sockets()[0], "auth"), fresh);
            // One handshake with the expired token and one with the fresh one.
            QCOMPARE(handshakes(backend).size(), size_t(2));
            QCOMPARE(dialogs, 0);
        } else {
            QTRY_COMPARE(dialogs, 1);
            QVERIFY(SessionManager().getToken().value_or(QString()).isEmpty());
            QCOMPARE(c->status(), Status::Failed);
            // Without a new token there is nothing to try again with, so the refused handshake
            // stays the only one.
            QCOMPARE(handshakes(backend).size(), size_t(1));
        }
        QCOMPARE(backend.requests("auth/refreshToken").size(), size_t(1));
        // Holds for both outcomes: a refusal for an expired token is settled by the refresh and
        // does not count as a failed attempt.
        QCOMPARE(c->retryCount(), 0);
    }

    // A server that keeps refusing freshly refreshed tokens ends the session instead of looping.
    void repeatedRefusalEndsSession()
    {
        Clock::install(&fakeClock);
        saveSession(signIn(backend));
        // Has to be more than the controller will try, so that the end of the loop is its own
        // decision and not the server giving way.
        QVERIFY(refuseNext(backend, 20, "object"));
        SocketController *c = makeController();
        c->connectAndListen();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs, 1, 10000);
        QVERIFY(SessionManager().getToken().value_or(QString()).isEmpty());
        fakeClock.advance(3'600'000); // no retry step is waiting
        // The stale token and each refreshed one were refused once.
        QCOMPARE(handshakes(backend).size(), size_t(1 + SocketController::kFreshTokenRefusalLimit));
        QCOMPARE(backend.requests("auth/refreshToken").size(), size_t(SocketController::kFreshTokenRefusalLimit));
        QCOMPARE(dialogs, 1);
        // Does not fix which of the idle states remains, only that no attempt is running or has
        // succeeded.
        QVERIFY(c->status() != Status::Connecting && c->status() != Status::Connected);
    }

    // Several expired-token reports at once share one refresh, which reconnects once.
    void errorEventsShareOneRefresh()
    {
        Tokens first;
        SocketController *c = connectedController(&first);
        QCOMPARE(c->status(), Status::Connected);
        // The queued answer needs a token the backend will accept, so it comes from a real second
        // sign-in.
        const Tokens next = signIn(backend);
        QVERIFY(backend.queueAnswer("auth/refreshToken", 200,
                                    answer(true, "Token refreshed", Json{{"accessToken", json::ss(next.access)}}),
                                    300));
        // Both reports reach the client together: sent one after the other, the first could have been handled,
        // and the channel rebuilt by its refresh, before the second left the server.
        QCOMPARE(backend.emitTogether({{"error", Json{{"message", "TokenExpired"}}}, {"error", Json("jwt TokenExpired")}}), 1);
        // Waits for the new token first. The channel was connected all along, so its status alone
        // would not show that the refresh is done.
        QTRY_COMPARE_WITH_TIMEOUT(SessionManager().getToken().value_or(QString()), next.access, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(c->status(), Status::Connected, 10000);
        QTRY_COMPARE(backend.sockets().size(), size_t(1));
        QCOMPARE(json::lenient::toString(backend.sockets()[0], "auth"), next.access);
        QCOMPARE(backend.requests("auth/refreshToken").size(), size_t(1));
        // The first connection and a single rebuild. A refresh that reconnected once per report
        // would give three.
        QCOMPARE(handshakes(backend).size(), size_t(2));
    }

    // After any successful token refresh the registered controller reconnects, also when it is not the
    // one that wired the hooks, and one is registered when none is.
    void refreshReconnectsRegisteredController_data()
    {
        QTest::addColumn<bool>("replacement");
        QTest::newRow("replaced controller") << true;
        QTest::newRow("none registered") << false;
    }
    void refreshReconnectsRegisteredController()
    {
        QFETCH(bool, replacement);
        saveSession(signIn(backend));
        // QPointer becomes null when the controller is deleted, so it can be asked about later
        // without owning it.
        QPointer<SocketController> first = makeController();
        Registry::instance().remove<SocketController>(true);
        QVERIFY(!Registry::instance().isRegistered<SocketController>());
        if (replacement)
            makeController();
        // Refreshes through the service itself and not through a controller, so the reconnection
        // can only come from the hooks.
        QVERIFY(kiravo::test::await(BaseService::refreshAuthToken()));
        SocketController *now = Registry::instance().tryFind<SocketController>();
        QVERIFY(now);
        // The first controller may be deleted by now or still be waiting for it. In both cases the
        // one registered has to be another.
        QVERIFY(now != first.data() || !first);
        QTRY_COMPARE_WITH_TIMEOUT(now->status(), Status::Connected, 10000);
        QCOMPARE(json::lenient::toString(backend.sockets()[0], "auth"), SessionManager().getToken().value_or(""));
    }

    void signOutStep()
    {
        // resetState has emptied the steps, so the real one is installed again before it is
        // called.
        installSocketSignOutStep();
        QPointer<SocketController> c = connectedController();
        QCOMPARE(c->status(), Status::Connected);
        QVERIFY(kiravo::test::await(SessionManager::signOutSteps().teardownLiveChannel()));
        QVERIFY(!Registry::instance().isRegistered<SocketController>());
        // The removed controller may already be deleted when this runs. If it still exists, it has
        // to be closed and disconnected.
        QVERIFY(!c || (c->isClosed() && c->status() == Status::Disconnected));
        QTRY_COMPARE(backend.sockets().size(), size_t(0));
        QTRY_VERIFY(!c); // deleted
        // A second call finds no controller. It reports false and does not create one just to
        // close it.
        QVERIFY(!kiravo::test::await(SessionManager::signOutSteps().teardownLiveChannel()));
    }
};

// Both classes run in one program. Each has its own backend, while the Registry, the clock and the
// preferences are shared, so the cleanup after each test matters across the classes too.
KIRAVO_TEST_MAIN(QCoreApplication, SocketIoClientTest, SocketControllerTest)

#include "tst_socket.moc"
