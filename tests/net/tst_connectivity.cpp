/*
 * Tests how the application detects, classifies and reports lost or slow connections, from a
 * single failed request up to the QML banner and card. Traffic goes over real loopback sockets to
 * a scripted server, while time comes from a FakeClock that the tests move by hand. The usual
 * order is therefore: wait until a request has reached the server, advance the clock, release the
 * held answer, then wait for the code under test to settle. Registry, Navigator, Clock, the error
 * log and the offline probe settings are shared by the whole process, so init() and cleanup() set
 * them up and undo them around each test. main() runs the four test classes in one process.
 */
#include "Render.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/Application.h"
#include "core/Clock.h"
#include "core/Json.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/ErrorLogger.h"
#include "net/HttpTypes.h"
#include "net/NetworkBannerController.h"
#include "net/NetworkController.h"
#include "net/NetworkErrors.h"
#include "net/NoInternetController.h"

#include <QApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>

using Kind = RequestFailure::Kind;
using BodyForm = RequestFailure::BodyForm;
// QTest keeps table columns by meta-type, so addColumn<Kind>() and QFETCH(Kind, ...) need these
// declarations, which must stand at global scope.
Q_DECLARE_METATYPE(RequestFailure::Kind)
Q_DECLARE_METATYPE(RequestFailure::BodyForm)

namespace {

// A scripted HTTP/1.1 server on loopback. Each request gets the rule for "METHOD /path", else for "/path",
// else 404. A rule can hold its next requests until release(), or drop the connection unanswered.
class LoopbackHttp : public QObject
{
public:
    // Tests fill this by position: {200, "x", 1} is status 200, body "x" and one held request.
    // Reordering the fields would silently change what those initialisers mean.
    struct Rule
    {
        int status = 200;
        QByteArray body;
        int hold = 0; // the next `hold` requests wait for release()
        // Acted on in respond(), so a rule with both hold and drop waits for release() and cuts
        // the connection then.
        bool drop = false;
    };

    LoopbackHttp()
    {
        // Port 0 lets the system pick a free port, so test runs side by side do not compete for a
        // fixed one.
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("loopback server could not listen");
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // drained until it is empty.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                // The socket goes away once the client hangs up, even while its request is still
                // held. That is why Held keeps a QPointer.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl url(const QString &path) const
    {
        // The path follows the port directly, so it has to bring its own leading slash, as the
        // rule keys do.
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // Replaces the whole rule for that key, including what is left of its hold count. Requests
    // already held keep the rule they were parked with.
    void on(const QString &key, Rule rule) { m_rules[key] = rule; }
    // Counts exact entries, so "GET /a" and "HEAD /a" are counted apart.
    int count(const QString &entry) const { return int(log.count(entry)); }
    // A request whose client has given up still counts here, because release() is what empties the
    // list.
    int held() const { return int(m_held.size()); }
    // Answers the requests held so far, in arrival order. It does not touch the hold counts in the
    // rules, so a rule with holds left goes on parking new requests.
    void release()
    {
        // The member list is emptied before the first answer goes out, so the loop walks a local
        // copy that nothing can change underneath it.
        const auto held = std::exchange(m_held, {});
        for (const Held &h : held)
            if (h.socket)
                respond(h.socket, h.method, h.rule);
    }

    QStringList log; // "METHOD /path" in arrival order

private:
    // A parked request with its own copy of the rule, so a later on() for the same key does not
    // alter the answer it will get.
    struct Held
    {
        // Becomes null when the client disconnects first, for example after its own time-out;
        // release() then skips the entry.
        QPointer<QTcpSocket> socket;
        QByteArray method;
        Rule rule;
    };

    // Collects bytes until the request headers are complete, then logs the request and answers or
    // parks it. Request bodies are not interpreted, which is enough for the GET and HEAD requests
    // used here.
    void read(QTcpSocket *socket)
    {
        // A request may arrive in several pieces. What has come so far is kept as a property of
        // the socket, so each connection has its own buffer and it disappears with the socket.
        QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
        socket->setProperty("buffer", buffer);
        // An empty line ends the headers; until it has arrived there is nothing to answer and the
        // next readyRead continues.
        if (!buffer.contains("\r\n\r\n"))
            return;
        // "GET /file HTTP/1.1" splits into method, path and version. Reading the parts with
        // value() gives an empty text for a missing part instead of an index out of range.
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        const QByteArray method = requestLine.value(0);
        const QString path = QString::fromLatin1(requestLine.value(1));
        // Logged before the rule is looked up, so held, dropped and unknown requests are counted
        // as well as answered ones.
        log << QString::fromLatin1(method) + QLatin1Char(' ') + path;
        // With "HEAD /a" and "/a" both set, HEAD gets the first rule and GET the second.
        // probeSequence relies on this to make the two methods fail independently.
        auto it = m_rules.find(QString::fromLatin1(method) + QLatin1Char(' ') + path);
        if (it == m_rules.end())
            it = m_rules.find(path);
        // A copy, because it may be stored in m_held and outlive a change to the table.
        Rule rule = it == m_rules.end() ? Rule{404} : *it;
        if (it != m_rules.end() && it->hold > 0) {
            // Lowers the count in the stored rule, not in the copy. With hold = 1 the first
            // request is parked and the second is answered at once.
            --it->hold;
            m_held.push_back({socket, method, rule});
            return;
        }
        respond(socket, method, rule);
    }

    // Sends one complete answer and closes the connection, for immediate and released requests
    // alike.
    static void respond(QTcpSocket *socket, const QByteArray &method, const Rule &rule)
    {
        if (rule.drop) {
            // Closes without sending a byte, so the client sees a failed connection and no HTTP
            // status.
            socket->abort();
            return;
        }
        // Content-Length states the rule's body size for HEAD too, as HTTP allows. "Connection:
        // close" keeps it to one request per socket, so a buffer never has to hold a second one.
        socket->write("HTTP/1.1 " + QByteArray::number(rule.status) +
                      " Status\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(rule.body.size()) +
                      "\r\nConnection: close\r\n\r\n");
        // An answer to HEAD must carry no body, even though its headers describe one.
        if (method != "HEAD")
            socket->write(rule.body);
        // Unlike abort(), this lets the bytes already written go out before the socket closes.
        socket->disconnectFromHost();
    }

    // Parent of the accepted sockets, so those still open are deleted together with the server.
    QTcpServer m_server;
    QHash<QString, Rule> m_rules;
    std::vector<Held> m_held;
};

// A loopback port nothing listens on.
QUrl refusingUrl()
{
    // Listening for a moment makes the system assign a port; after close() a connection to that
    // port is refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    // Read before close(), because a server that is not listening reports port 0.
    const quint16 port = server.serverPort();
    server.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
}

// Runs a task without waiting; the result appears in the returned slot.
template <class T> QCoro::Task<> storeInto(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out)
{
    *out = co_await std::move(task);
}
// QCoro tasks start running at once, so everything up to the first suspension has happened when
// this returns. speedTestOutcomes uses that to see an overlapping test refused without running the
// event loop.
template <class T> std::shared_ptr<std::optional<T>> spawn(QCoro::Task<T> task)
{
    // Shared by the caller and the coroutine, so it stays valid whichever finishes first. It is
    // empty until the task ends.
    auto out = std::make_shared<std::optional<T>>();
    // The returned task is dropped on purpose: the coroutine carries on by itself and reports
    // through the slot. If the task throws, the slot stays empty and the waiting test runs into
    // its time limit.
    storeInto(std::move(task), out);
    return out;
}

// The failure of a request, or nothing when it was answered.
QCoro::Task<std::optional<RequestFailure>> failureOf(QCoro::Task<probe::Answer> task)
{
    // The answer itself is discarded. An HttpError becomes the result, while an exception of
    // another type leaves the coroutine and so is not mistaken for a classified failure.
    try {
        co_await std::move(task);
    } catch (const HttpError &e) {
        co_return e.failure();
    }
    co_return std::nullopt;
}

// "Error Message:" lines of the error log, in order.
QStringList loggedErrors()
{
    // Reads the whole file afresh on each call, so a test can look again after further steps.
    QFile file(ErrorLogger::logFilePath());
    // No log path, or a file that cannot be opened, counts as an empty log. Tests that expect no
    // entries compare with an empty list.
    if (ErrorLogger::logFilePath().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QStringList messages;
    // The prefix is 15 characters long, so mid(15) turns "Error Message: Slow internet: 29.90
    // KB/s" into "Slow internet: 29.90 KB/s".
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Error Message: ")))
            messages << line.mid(15);
    return messages;
}

// Keeps the lines that start with the prefix, in their order, so a test can check one sort of
// entry whatever else was logged.
QStringList matching(const QStringList &lines, const QString &prefix)
{
    QStringList out;
    for (const QString &line : lines)
        if (line.startsWith(prefix))
            out << line;
    return out;
}

// Carries out pending deleteLater() calls now. cleanup() calls this while the fake clock is still
// installed, so that dying objects do not outlive what they use.
void flushDeletes()
{
    // DeferredDelete events are sent explicitly, since processEvents() alone need not deliver them
    // outside a nested event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Handles whatever the destroyed objects have posted in turn.
    QCoreApplication::processEvents();
}

// A fresh error log in its own folder for each test.
class ErrorLogScope
{
public:
    ErrorLogScope()
    {
        ErrorLogger::resetForTesting();
        ErrorLogger::setDesktopFolderForTesting(m_dir.path());
    }
    // Runs before m_dir is destroyed, so the logger has been reset by the time the temporary
    // folder is removed.
    ~ErrorLogScope() { ErrorLogger::resetForTesting(); }

private:
    QTemporaryDir m_dir;
};

} // namespace

// ---------------------------------------------------------------------------------------------------------------

class NetworkErrorsTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeClock> m_clock;

private Q_SLOTS:
    void init()
    {
        m_clock = std::make_unique<FakeClock>();
        Clock::install(m_clock.get());
        // Without this an answer stored by an earlier test could be reused, and the server would
        // see no request.
        resetOfflineCache();
    }
    void cleanup()
    {
        // Comes first, while Clock still points at a live FakeClock, in case a dying object has a
        // timer on it.
        flushDeletes();
        // The global pointer is cleared before the clock is destroyed, so it never points at a
        // dead object.
        Clock::install(nullptr);
        m_clock.reset();
        // The settings are global and hold ports of a server that is gone after the test, so the
        // defaults are put back.
        setOfflineProbeSettings(OfflineProbeSettings{});
    }

    // Connection errors, the three time-outs and a thrown SocketError are expected to count as
    // network errors. An answer with a bad status does not, because the server was reached.
    void isNetworkErrorClassifies_data()
    {
        QTest::addColumn<QString>("form"); // "failure", "http", "socket", "format", "runtime", "unknown", "none"
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("expected");

        QTest::newRow("connection error") << "failure" << Kind::Connection << true;
        QTest::newRow("connect time-out") << "failure" << Kind::ConnectTimeout << true;
        QTest::newRow("send time-out") << "failure" << Kind::SendTimeout << true;
        QTest::newRow("receive time-out") << "failure" << Kind::ReceiveTimeout << true;
        QTest::newRow("bad response") << "failure" << Kind::BadStatus << false;
        QTest::newRow("cancelled") << "failure" << Kind::Cancelled << false;
        // The failure's description mentions a SocketException, yet the kind is what decides.
        QTest::newRow("unclassified with a socket error inside") << "failure" << Kind::Unknown << false;
        QTest::newRow("thrown receive time-out") << "http" << Kind::ReceiveTimeout << true;
        QTest::newRow("thrown status 401") << "http" << Kind::BadStatus << false;
        QTest::newRow("socket exception") << "socket" << Kind::Unknown << true;
        QTest::newRow("format error") << "format" << Kind::Unknown << false;
        // The text names a TimeoutException, but a std::runtime_error is judged by its type and
        // not by its words.
        QTest::newRow("time-out raised by other code") << "runtime" << Kind::Unknown << false;
        // An int is thrown, so the classifier has to cope with an exception that has no what().
        QTest::newRow("not a std::exception") << "unknown" << Kind::Unknown << false;
        QTest::newRow("no error") << "none" << Kind::Unknown << false;
    }
    void isNetworkErrorClassifies()
    {
        QFETCH(QString, form);
        QFETCH(Kind, kind);
        QFETCH(bool, expected);
        // Each row gets the same socket-like description, so a wrong result can be traced to the
        // kind or the exception type.
        RequestFailure failure;
        failure.kind = kind;
        // A status exists only when a server answered, so the response flag and code 401 go with
        // BadStatus and the other kinds carry 0.
        failure.hasResponse = kind == Kind::BadStatus;
        failure.statusCode = failure.hasResponse ? 401 : 0;
        failure.description = QStringLiteral("SocketException: Connection reset by peer");
        if (form == QLatin1String("failure")) {
            QCOMPARE(isNetworkError(failure), expected);
            return;
        }
        // Stays null for the form "none", which checks that a null exception_ptr is accepted and
        // is not a network error.
        std::exception_ptr error;
        if (form == QLatin1String("http"))
            error = std::make_exception_ptr(HttpError(failure));
        else if (form == QLatin1String("socket"))
            error = std::make_exception_ptr(SocketError("Connection refused"));
        else if (form == QLatin1String("format"))
            error = std::make_exception_ptr(JsonTypeError("expected an object"));
        else if (form == QLatin1String("runtime"))
            error = std::make_exception_ptr(std::runtime_error("TimeoutException after 0:00:03"));
        else if (form == QLatin1String("unknown"))
            error = std::make_exception_ptr(42);
        QCOMPARE(isNetworkError(error), expected);
    }

    // The request helper's failures, classified, for real transports.
    void transportFailuresAreClassified_data()
    {
        QTest::addColumn<QString>("server"); // "refused", "status500", "silent"
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("networkError");
        QTest::newRow("refused connection") << "refused" << Kind::Connection << true;
        QTest::newRow("answer 500") << "status500" << Kind::BadStatus << false;
        QTest::newRow("no answer within the receive limit") << "silent" << Kind::ReceiveTimeout << true;
    }
    void transportFailuresAreClassified()
    {
        QFETCH(QString, server);
        QFETCH(Kind, kind);
        QFETCH(bool, networkError);
        LoopbackHttp http;
        // The rule is the same in each row, but the "silent" row holds its one request and never
        // releases it, so the 500 is not sent.
        http.on("/x", {500, R"({"message":"Database down"})", server == QLatin1String("silent") ? 1 : 0});
        const QUrl url = server == QLatin1String("refused") ? refusingUrl() : http.url("/x");
        QNetworkAccessManager network;
        // Two optionals are nested here: the outer one says the task has finished, the inner one
        // whether it failed. The 3000 is the limit the silent row runs into.
        auto failure = spawn(failureOf(probe::send(network, "GET", url, probe::Limits{0, 3000, 200, 300})));
        if (server == QLatin1String("silent")) {
            // The request travels over a real socket, so the test first waits until the server has
            // it. Advancing the clock earlier would pass before the receive limit had started.
            QTRY_COMPARE(http.held(), 1);
            QTRY_COMPARE(m_clock->activeTimers(), 1); // the receive limit runs once the request is written
            // Stops 1 ms short of the 3000 ms limit to show that it does not fire early.
            m_clock->advance(2999);
            // Lets a failure that is already queued reach the slot, so the check that follows can
            // catch one that came too soon.
            QCoreApplication::processEvents();
            QVERIFY(!failure->has_value());
            m_clock->advance(1);
        }
        QTRY_VERIFY(failure->has_value());
        // The outer optional alone would also be filled by a request that succeeded; this asks for
        // an actual failure.
        QVERIFY(failure->value().has_value());
        const RequestFailure &f = *failure->value();
        QCOMPARE(f.kind, kind);
        QCOMPARE(isNetworkError(HttpError(f)), networkError);
        if (kind == Kind::BadStatus) {
            QCOMPARE(f.statusCode, 500);
            // The text comes from the "message" field of the JSON body the server sent, so this
            // covers the way from the socket to the user's message.
            QCOMPARE(getClientErrorMessage(HttpError(f)).value_or("<none>"), QStringLiteral("Database down"));
        }
    }

    // Matching is expected to ignore case and to look inside words, so "Conflicting" and
    // "Duplicated" count. "already exists" must stand together: "already there, exists" does not
    // match.
    void isConflictMessageMatches_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("expected");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("upper case") << "Product ALREADY EXISTS" << true;
        QTest::newRow("status code in text") << "HTTP 409" << true;
        QTest::newRow("concurrent") << "Concurrent update" << true;
        QTest::newRow("duplicate") << "duplicate barcode" << true;
        QTest::newRow("inside a word") << "Conflicting versions" << true;
        QTest::newRow("derived word") << "Duplicated entry" << true;
        QTest::newRow("already modified") << "Order already modified by another device" << true;
        QTest::newRow("unrelated") << "Not found" << false;
        QTest::newRow("words apart") << "already there, exists" << false;
    }
    void isConflictMessageMatches()
    {
        QFETCH(QString, message);
        QFETCH(bool, expected);
        QCOMPARE(isConflictMessage(message), expected);
    }

    void clientErrorMessage_data()
    {
        QTest::addColumn<bool>("hasResponse");
        QTest::addColumn<BodyForm>("form");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("expected"); // "<none>" for no message

        const QString status400 = QStringLiteral("Request failed with status code 400");
        QTest::newRow("object message") << true << BodyForm::Json << R"({"message":"Invalid unit"})" << status400
                                        << "Invalid unit";
        // A number is accepted and turned into text: 42 gives "42".
        QTest::newRow("numeric message") << true << BodyForm::Json << R"({"message":42})" << status400 << "42";
        QTest::newRow("object without message")
            << true << BodyForm::Json << R"({"error":"x"})" << status400 << "<none>";
        // A null value is treated like a missing field and must not show up as the text "null".
        QTest::newRow("null message") << true << BodyForm::Json << R"({"message":null})" << status400 << "<none>";
        // The body has no message, so the JSON fragment inside the description is used instead.
        QTest::newRow("object without message, message in the error text")
            << true << BodyForm::Json << R"({"error":"x"})"
            << R"(Bad response {"message":"From text"})"
            << "From text";
        // A message inside an array element is not searched for; just an object at the top level
        // counts.
        QTest::newRow("array body") << true << BodyForm::Json << R"([{"message":"no"}])" << status400 << "<none>";
        QTest::newRow("JSON text body") << true << BodyForm::Text << R"({"message":"Stock low"})" << status400
                                        << "Stock low";
        // The closing brace is missing, so this cannot be parsed as JSON. The message has to be
        // picked out of the raw text, with each \" turned back into a plain quote.
        QTest::newRow("non-JSON text with escaped quotes")
            << true << BodyForm::Text << "oops {\"message\" : \"Say \\\"hi\\\" now\", \"code\": 3" << status400
            << R"(Say "hi" now)";
        // In the raw-text case only escaped quotes are undone: a backslash followed by n stays as
        // two characters and does not become a line break.
        QTest::newRow("other escapes stay")
            << true << BodyForm::Text << "x \"message\":\"a\\nb\" y" << status400 << "a\\nb";
        QTest::newRow("plain text body") << true << BodyForm::Text << "Bad Gateway" << status400 << "<none>";
        QTest::newRow("text JSON array") << true << BodyForm::Text << "[1,2]" << status400 << "<none>";
        QTest::newRow("no answer") << false << BodyForm::None << ""
                                   << "Connection error"
                                   << "<none>";
    }
    void clientErrorMessage()
    {
        QFETCH(bool, hasResponse);
        QFETCH(BodyForm, form);
        QFETCH(QString, body);
        QFETCH(QString, description);
        QFETCH(QString, expected);
        RequestFailure failure;
        failure.kind = hasResponse ? Kind::BadStatus : Kind::Connection;
        failure.hasResponse = hasResponse;
        failure.statusCode = hasResponse ? 400 : 0;
        failure.bodyForm = form;
        // A Json body goes in already parsed; the Text and None forms go through textBody.
        if (form == BodyForm::Json)
            failure.jsonBody = json::parse(body);
        else
            failure.textBody = body;
        failure.description = description;
        QCOMPARE(getClientErrorMessage(failure).value_or("<none>"), expected);
        // Thrown, the same.
        QCOMPARE(getClientErrorMessage(std::make_exception_ptr(HttpError(failure))).value_or("<none>"), expected);
    }

    // These errors carry neither status nor body, so the text of what() is all there is to search.
    void clientErrorMessageOfOtherErrors_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        QTest::newRow("message in the text") << R"(Failed: {"message":"Bad pin"})"
                                             << "Bad pin";
        QTest::newRow("JSON object text") << R"({"message":"Locked"})"
                                          << "Locked";
        QTest::newRow("plain text") << "Connection refused"
                                    << "<none>";
        QTest::newRow("empty text") << ""
                                    << "<none>";
    }
    void clientErrorMessageOfOtherErrors()
    {
        QFETCH(QString, what);
        QFETCH(QString, expected);
        QCOMPARE(getClientErrorMessage(std::runtime_error(what.toStdString())).value_or("<none>"), expected);
    }

    // Three endpoints are configured but the first one answers, so the log must show a single
    // request: endpoints are tried in turn and not all at once.
    void firstEndpointAnsweringIsEnough()
    {
        LoopbackHttp http;
        http.on("/generate_204", {204});
        http.on("/trace", {200, "ok"});
        setOfflineProbeSettings({{http.url("/generate_204"), http.url("/trace"), http.url("/")}, "", 3000});
        auto offline = spawn(isOffline());
        QTRY_VERIFY(offline->has_value());
        QCOMPARE(offline->value(), false);
        QCOMPARE(http.log, QStringList{"GET /generate_204"});
    }

    // Failing endpoints move on to the next one, then to the host lookup.
    void probeFallsThrough_data()
    {
        QTest::addColumn<int>("secondStatus");
        QTest::addColumn<bool>("firstSilent");
        QTest::addColumn<QString>("dnsHost");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<bool>("offline");
        // The third endpoint never appears among the expected requests, as no server is there to
        // log it.
        const QStringList all{"GET /a", "GET /b"}; // the third endpoint refuses connections
        QTest::newRow("second endpoint answers") << 200 << false << "" << QStringList{"GET /a", "GET /b"} << false;
        QTest::newRow("silent first endpoint gives up after 3 s")
            << 200 << true << "" << QStringList{"GET /a", "GET /b"} << false;
        // This probe takes 304 for a failure, unlike the controller's own probe in probeSequence,
        // where even 405 proves that the internet is there.
        QTest::newRow("redirect status is a failure") << 304 << false << "" << all << true;
        // "localhost" resolves without a network, so the lookup can succeed although each HTTP
        // endpoint has failed.
        QTest::newRow("all fail, host lookup resolves") << 404 << false << "localhost" << all << false;
        QTest::newRow("all fail, host lookup fails") << 404 << false << "" << all << true;
    }
    void probeFallsThrough()
    {
        QFETCH(int, secondStatus);
        QFETCH(bool, firstSilent);
        QFETCH(QString, dnsHost);
        QFETCH(QStringList, requests);
        QFETCH(bool, offline);
        LoopbackHttp http;
        // "/a" would fail with 503 in any case. When it is held, that answer is not sent and the
        // probe has to end by its time limit.
        http.on("/a", {503, {}, firstSilent ? 1 : 0});
        http.on("/b", {secondStatus});
        setOfflineProbeSettings({{http.url("/a"), http.url("/b"), refusingUrl()}, dnsHost, 3000});
        auto result = spawn(isOffline());
        if (firstSilent) {
            QTRY_COMPARE(http.held(), 1);
            // One active timer means the limit for the first endpoint is running; advancing by
            // 3000 ms then uses it up exactly and the probe moves on to "/b".
            QTRY_COMPARE(m_clock->activeTimers(), 1);
            m_clock->advance(3000);
        }
        QTRY_VERIFY(result->has_value());
        QCOMPARE(result->value(), offline);
        QCOMPARE(http.log, requests);
    }

    // The bounds sit on either side of 5000 ms: at 4999 ms the stored answer is still used, at
    // 5000 ms a second probe is sent.
    void resultIsReusedForFiveSeconds_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<int>("probes");
        QTest::newRow("2 s later") << 2000 << 1;
        QTest::newRow("4.999 s later") << 4999 << 1;
        QTest::newRow("5 s later") << 5000 << 2;
    }
    void resultIsReusedForFiveSeconds()
    {
        QFETCH(int, gapMs);
        QFETCH(int, probes);
        LoopbackHttp http;
        http.on("/a", {204});
        setOfflineProbeSettings({{http.url("/a")}, "", 3000});
        auto first = spawn(isOffline());
        QTRY_VERIFY(first->has_value());
        // The clock stood still during the first probe, so this gap is exactly the age of the
        // stored answer when isOffline() is called again.
        m_clock->advance(gapMs);
        auto second = spawn(isOffline());
        QTRY_VERIFY(second->has_value());
        QCOMPARE(second->value(), false);
        QCOMPARE(http.count("GET /a"), probes);
    }

    // Neither call has an answer when the other begins, so there is no stored result to share and
    // the server sees two requests. Reuse applies to calls made after an answer.
    void concurrentCallersEachProbe()
    {
        LoopbackHttp http;
        http.on("/a", {204});
        setOfflineProbeSettings({{http.url("/a")}, "", 3000});
        auto first = spawn(isOffline());
        auto second = spawn(isOffline());
        QTRY_VERIFY(first->has_value() && second->has_value());
        QCOMPARE(http.count("GET /a"), 2);
    }
};

// ---------------------------------------------------------------------------------------------------------------

// The monitor against a loopback server: probe sites "/a" and "/b", the test file "/file". Time is fake.
class NetworkControllerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeClock> m_clock;
    // Created in init() before the controller, whose settings contain the server's port.
    std::unique_ptr<LoopbackHttp> m_http;
    std::unique_ptr<ErrorLogScope> m_log;
    // Owned by the controller after create(), so it can be used only as long as the controller
    // lives.
    ManualConnectivitySource *m_source = nullptr;
    // Belongs to the registry when create() registered it; otherwise cleanup() deletes it.
    NetworkController *m_ctl = nullptr;
    // Borrowed from the registry, which owns it until cleanup() resets the registry.
    NetworkBannerController *m_banner = nullptr;
    // Read inside create(), so a test has to set it beforehand.
    bool m_refuseFirstSite = false;
    std::unique_ptr<QSignalSpy> m_toasts;
    std::unique_ptr<QSignalSpy> m_snackbars;
    std::unique_ptr<QSignalSpy> m_dialogRequests;
    std::unique_ptr<QSignalSpy> m_dialogCloses;

    static inline const QString kFile = QStringLiteral("GET /file");

    // Builds the controller; `registered` puts it into the registry (which runs its start hook).
    void create(double fileKb = 100.0, bool registered = true)
    {
        // The file size is a plain setting: the server sends the one-byte body "x", and the speed
        // comes from fileKb and the elapsed fake time. 100 KB in 2 s is 50 KB/s.
        NetworkMonitorSettings settings;
        settings.probeSites = {m_refuseFirstSite ? refusingUrl() : m_http->url("/a"), m_http->url("/b")};
        settings.speedTestUrl = m_http->url("/file");
        settings.speedTestFileKb = fileKb;
        auto source = std::make_unique<ManualConnectivitySource>(QStringList{"wifi"});
        // The raw pointer is taken before the move below leaves `source` empty.
        m_source = source.get();
        m_ctl = new NetworkController(std::move(source), settings, &Navigator::instance());
        // The spies are attached before the controller is registered, so signals raised by its
        // start hook are counted too.
        m_toasts = std::make_unique<QSignalSpy>(&ToastBus::instance(), &ToastBus::toastRequested);
        m_snackbars = std::make_unique<QSignalSpy>(m_ctl, &NetworkController::snackbarRequested);
        m_dialogRequests = std::make_unique<QSignalSpy>(m_ctl, &NetworkController::noInternetDialogRequested);
        m_dialogCloses = std::make_unique<QSignalSpy>(m_ctl, &NetworkController::noInternetDialogCloseRequested);
        if (registered)
            Registry::instance().put<NetworkController>(m_ctl);
    }

    // Waits for the probes and speed tests in flight (those the server does not hold).
    bool settled()
    {
        // While the server holds a request the matching flag stays true. Call this after
        // release(), or after the clock has passed the request's limit; otherwise the wait runs
        // out and returns false.
        return QTest::qWaitFor([this] { return !m_ctl->internetCheckRunning() && !m_ctl->isMeasuringSpeed(); });
    }

    // Ends the grace period: the start-up check finds the internet up and its speed test is held.
    void startOnline(int speedTestMs, int *startRequests = nullptr)
    {
        // Replaces the rule with one that holds a single request. That hold is used up here, so
        // later speed tests are answered at once unless the test sets the rule again.
        m_http->on("/file", {200, "x", 1});
        // Uses up the whole 3 s grace period in one step; the periodic speed timer starts here
        // too.
        m_clock->advance(3000);
        // The speed test must have reached the server before time moves on, or the milliseconds
        // below would not count as its duration.
        QVERIFY(QTest::qWaitFor([this] { return m_http->held() == 1; }));
        // With the default 100 KB, 1000 ms gives 100 KB/s. The clock then stands at 4 s, which is
        // why the tests reach the first periodic tick, at 33 s, by advancing another 29 s.
        m_clock->advance(speedTestMs);
        m_http->release();
        QVERIFY(settled());
        if (startRequests)
            *startRequests = m_http->count(kFile);
    }

    // One held speed test finishing after `ms`.
    void speedTestTaking(int ms)
    {
        // Expects that the caller has set "/file" to hold one request and has triggered a test.
        // Time is added between arrival and answer, so `ms` becomes the measured duration.
        QVERIFY(QTest::qWaitFor([this] { return m_http->held() == 1; }));
        m_clock->advance(ms);
        m_http->release();
        QVERIFY(settled());
    }

    // Reports one connectivity change and waits for the checks it starts. Repeating the same kinds
    // is still a change to the fluctuation counter, as the tests below rely on.
    void connectivity(const QStringList &kinds)
    {
        m_source->setConnectionKinds(kinds);
        QVERIFY(settled());
    }

private Q_SLOTS:
    void init()
    {
        m_clock = std::make_unique<FakeClock>();
        Clock::install(m_clock.get());
        m_log = std::make_unique<ErrorLogScope>();
        m_http = std::make_unique<LoopbackHttp>();
        // Makes the first probe request succeed, so a normal check ends after a single HEAD.
        m_http->on("HEAD /a", {200});
        m_http->on("/file", {200, "x"});
        Navigator::instance().reset();
        // "/splashScreen" is needed because outages behave differently there, see
        // outageAndRecoveryOnSplash.
        Navigator::instance().setRoutes({RouteEntry{"/home", {}, {}, {}}, RouteEntry{"/splashScreen", {}, {}, {}}});
        // Registered before create(), so it is already there when the controller's start hook
        // runs.
        m_banner = Registry::instance().put(std::make_unique<NetworkBannerController>());
    }
    void cleanup()
    {
        // The spies go first, while the objects they watch still exist.
        m_toasts.reset();
        m_snackbars.reset();
        m_dialogRequests.reset();
        m_dialogCloses.reset();
        // An unregistered controller has no other owner. A registered one is left to the registry
        // reset below, so it is not deleted twice.
        if (m_ctl && !Registry::instance().isRegistered<NetworkController>())
            m_ctl->deleteLater();
        m_ctl = nullptr;
        m_refuseFirstSite = false;
        Registry::instance().reset();
        Navigator::instance().reset();
        // Pending deletions run while the server, the log and the clock are still there, since a
        // dying controller may use them.
        flushDeletes();
        m_http.reset();
        m_log.reset();
        Clock::install(nullptr);
        m_clock.reset();
    }

    void gracePeriodIgnoresConnectivityEvents()
    {
        create();
        // Connectivity changes four times at 500 ms, well inside the grace period; outside it,
        // that many changes would raise the fluctuation message.
        m_clock->advance(500);
        for (const char *kind : {"none", "wifi", "none", "wifi"})
            m_source->setConnectionKinds({kind});
        // 500 + 2499 = 2999 ms, the last moment of the grace period. No toast, no request and no
        // timer may exist yet.
        m_clock->advance(2499);
        QCoreApplication::processEvents();
        QVERIFY(m_ctl->startupGrace());
        QCOMPARE(m_toasts->count(), 0);
        QVERIFY(!m_ctl->internetDown());
        QVERIFY(m_http->log.isEmpty());
        QVERIFY(!m_ctl->speedCheckTimerActive());

        // Reaches 3000 ms exactly, when the start-up check sends its first HEAD.
        m_clock->advance(1);
        QTRY_COMPARE(m_http->count("HEAD /a"), 1);
        QVERIFY(settled());
        QVERIFY(!m_ctl->startupGrace());
        QVERIFY(m_ctl->speedCheckTimerActive());

        // The start-up check and two changes are three; the four grace events were not counted.
        connectivity({"wifi"});
        connectivity({"wifi"});
        QCOMPARE(m_snackbars->count(), 0);
        // The fourth counted change. No fake time passes between these changes, so they all lie
        // within the 10 s window.
        connectivity({"wifi"});
        QCOMPARE(m_snackbars->count(), 1);
    }

    // Four changes raise the message if the first and the last are at most 10 s apart: 10000 ms
    // still counts, 10001 ms does not.
    void fluctuationWindow_data()
    {
        QTest::addColumn<QList<int>>("changesAtMs");
        QTest::addColumn<bool>("raised");
        QTest::newRow("four within 10 s") << QList<int>{0, 1000, 2000, 3000} << true;
        QTest::newRow("four within exactly 10 s") << QList<int>{0, 4000, 8000, 10000} << true;
        QTest::newRow("four over 10.001 s") << QList<int>{0, 4000, 8000, 10001} << false;
        QTest::newRow("three") << QList<int>{0, 1000, 2000} << false;
    }
    void fluctuationWindow()
    {
        QFETCH(QList<int>, changesAtMs);
        QFETCH(bool, raised);
        create();
        startOnline(1000);
        m_clock->advance(12000); // the start-up check's change leaves the window
        int at = 0;
        for (int t : changesAtMs) {
            // The table gives absolute times, so the clock moves by the difference: 0, 4000, 8000,
            // 10000 become steps of 0, 4000, 4000 and 2000 ms.
            m_clock->advance(t - at);
            at = t;
            connectivity({"none"});
        }
        // Exactly one message is expected, even though the changes that led to it stay within the
        // window.
        QCOMPARE(m_snackbars->count(), raised ? 1 : 0);
        QCOMPARE(m_ctl->fluctuationMessageShown(), raised);
        if (raised) {
            const QList<QVariant> args = m_snackbars->first();
            QCOMPARE(args.at(0).toString(), QStringLiteral("Unstable Network"));
            QCOMPARE(args.at(1).toString(), QStringLiteral("Your internet connection is fluctuating frequently."));
            QCOMPARE(args.at(4).toInt(), 4000);
        }
    }

    void fluctuationMessageQuietFor30s_data()
    {
        QTest::addColumn<bool>("otherSnackbarShowing");
        QTest::newRow("no snackbar showing") << false;
        QTest::newRow("another snackbar showing") << true;
    }
    void fluctuationMessageQuietFor30s()
    {
        QFETCH(bool, otherSnackbarShowing);
        create();
        startOnline(1000);
        m_clock->advance(12000);
        // Three changes at 0, 1 and 2 s; the clock then stands at 3 s for the fourth, which would
        // raise the message.
        for (int i = 0; i < 3; ++i) {
            connectivity({"none"});
            m_clock->advance(1000);
        }
        // Tells the controller that another snackbar is on screen just for the fourth change. The
        // message is then left out, but the 30 s quiet period is still expected to begin.
        m_ctl->setSnackbarShowing(otherSnackbarShowing);
        connectivity({"none"}); // the fourth change
        m_ctl->setSnackbarShowing(false);
        QCOMPARE(m_snackbars->count(), otherSnackbarShowing ? 0 : 1);
        QVERIFY(m_ctl->fluctuationMessageShown());

        m_clock->advance(5000);
        connectivity({"none"}); // a fifth, inside the 30 s window
        QCOMPARE(m_snackbars->count(), otherSnackbarShowing ? 0 : 1);

        // 5000 + 25000 ms is exactly 30 s after the fourth change, when the mark is dropped.
        m_clock->advance(25000); // 30 s after the message
        QVERIFY(!m_ctl->fluctuationMessageShown());
        m_clock->advance(1);
        // The earlier changes are more than 10 s old by now, so four new ones are needed to raise
        // the message again.
        for (int i = 0; i < 4; ++i)
            connectivity({"none"});
        // One more than before in both rows: from 0 to 1, or from 1 to 2.
        QCOMPARE(m_snackbars->count(), otherSnackbarShowing ? 1 : 2);
    }

    // Both limits are strict: slow is below 30 KB/s and very slow below 10 KB/s, so exactly 30 and
    // exactly 10 fall on the better side.
    void speedThresholds_data()
    {
        QTest::addColumn<double>("fileKb");
        QTest::addColumn<int>("ms");
        QTest::addColumn<double>("speed");
        QTest::addColumn<bool>("slow");
        QTest::addColumn<bool>("verySlow");
        QTest::addColumn<QString>("logged");
        QTest::newRow("30 KB/s is not slow") << 30.0 << 1000 << 30.0 << false << false << "";
        // 100 / 3.333 = 30.003 KB/s, just above the limit. One millisecond more gives 100 / 3.334
        // = 29.994, which is slow and is logged as 29.99.
        QTest::newRow("100 KB in 3333 ms") << 100.0 << 3333 << 30.003 << false << false << "";
        QTest::newRow("29.9 KB/s is slow") << 29.9 << 1000 << 29.9 << true << false << "Slow internet: 29.90 KB/s";
        QTest::newRow("100 KB in 3334 ms") << 100.0 << 3334 << 29.994 << true << false << "Slow internet: 29.99 KB/s";
        QTest::newRow("10 KB/s is slow, not very slow")
            << 10.0 << 1000 << 10.0 << true << false << "Slow internet: 10.00 KB/s";
        QTest::newRow("9.9 KB/s is very slow") << 9.9 << 1000 << 9.9 << true << true << "Slow internet: 9.90 KB/s";
    }
    void speedThresholds()
    {
        QFETCH(double, fileKb);
        QFETCH(int, ms);
        QFETCH(double, speed);
        QFETCH(bool, slow);
        QFETCH(bool, verySlow);
        QFETCH(QString, logged);
        create(fileKb);
        startOnline(ms);
        // The expected speeds are rounded to three decimals, hence the tolerance.
        QVERIFY(qAbs(m_ctl->networkSpeed() - speed) < 0.001);
        QCOMPARE(m_ctl->isSlowInternet(), slow);
        QCOMPARE(m_banner->isBannerVisible(), slow);
        // The level and the text say something only about a banner that is showing, so they are
        // checked for slow rows alone.
        if (slow) {
            QCOMPARE(m_banner->isVerySlow(), verySlow);
            QCOMPARE(m_banner->bannerMessage(), verySlow ? QStringLiteral("Very slow internet connection")
                                                         : QStringLiteral("Low internet network"));
        }
        QCOMPARE(matching(loggedErrors(), "Slow internet"), logged.isEmpty() ? QStringList{} : QStringList{logged});
    }

    // A shown banner keeps its level until hidden; the slow spell is logged once.
    void slowBannerKeepsItsLevel()
    {
        create(29.9);
        startOnline(1000); // 29.9 KB/s: orange
        // startOnline() has used up its hold, so the rule is set again before each tick whose
        // duration matters.
        m_http->on("/file", {200, "x", 1});
        // The clock is at 4 s after start-up and the timer began at 3 s, so 29 s more brings its
        // first tick.
        m_clock->advance(29000); // tick at 33 s
        // 29.9 KB in 5.98 s is 5 KB/s. That alone would be very slow, yet the visible banner must
        // stay at the lower level.
        speedTestTaking(5980);   // 5 KB/s
        QCOMPARE(m_ctl->networkSpeed(), 5.0);
        QVERIFY(m_banner->isBannerVisible());
        QVERIFY(!m_banner->isVerySlow());
        QCOMPARE(m_banner->bannerMessage(), QStringLiteral("Low internet network"));
        QCOMPARE(matching(loggedErrors(), "Slow internet"), QStringList{"Slow internet: 29.90 KB/s"});

        // ignoreMessage() also makes the test fail if this line is not printed. The speed is 29.9
        // KB / 0.5 s = 59.80 KB/s.
        QTest::ignoreMessage(QtInfoMsg, "✅ Internet speed improved: 59.80 KB/s");
        m_http->on("/file", {200, "x", 1});
        // The last test used 5980 ms of the interval, so the rest of the 30 s is added to land
        // exactly on the next tick.
        m_clock->advance(30000 - 5980); // tick at 63 s
        speedTestTaking(500);
        QVERIFY(!m_ctl->isSlowInternet());
        QVERIFY(!m_banner->isBannerVisible());

        m_http->on("/file", {200, "x", 1});
        m_clock->advance(30000 - 500); // tick at 93 s
        // 29.9 KB in 3.02 s is about 9.9 KB/s. The banner was hidden in between, so the level is
        // chosen anew.
        speedTestTaking(3020);         // 9.9 KB/s: the banner comes back red
        QVERIFY(m_banner->isBannerVisible());
        QVERIFY(m_banner->isVerySlow());
        QCOMPARE(m_banner->bannerMessage(), QStringLiteral("Very slow internet connection"));
        // One entry for each slow spell: the first at 29.90 KB/s, the second after the recovery.
        QCOMPARE(matching(loggedErrors(), "Slow internet").size(), 2);
    }

    void speedTestRunsEvery30s()
    {
        create();
        int count = 0;
        startOnline(1000, &count);
        // Ends at 32999 ms, 1 ms before the first tick, so the number of speed tests must not have
        // changed.
        m_clock->advance(29000 - 1);
        QVERIFY(settled());
        QCOMPARE(m_http->count(kFile), count);
        m_clock->advance(1); // 30 s after the timer started
        // Later tests are answered while the clock stands still, so they measure no duration and
        // fail as in speedTestOutcomes. Only their number matters here.
        QTRY_COMPARE(m_http->count(kFile), count + 1);
        QVERIFY(settled());
        m_clock->advance(30000);
        QTRY_COMPARE(m_http->count(kFile), count + 2);
        QVERIFY(settled());

        connectivity({"none"}); // outage: the timer stops
        QVERIFY(!m_ctl->speedCheckTimerActive());
        // Three full intervals pass during the outage without a request, so the timer has really
        // stopped and is not just being ignored.
        m_clock->advance(90000);
        QVERIFY(settled());
        QCOMPARE(m_http->count(kFile), count + 2);

        connectivity({"ethernet"}); // recovery: a test at once, then every 30 s again
        QTRY_COMPARE(m_http->count(kFile), count + 3);
        QVERIFY(settled());
        m_clock->advance(30000);
        QTRY_COMPARE(m_http->count(kFile), count + 4);
    }

    // The toolbar's request (through the meta-object, as QML calls it) measures and evaluates at once.
    void speedCheckOnRequest()
    {
        create();
        startOnline(1000); // 100 KB/s
        m_http->on("/file", {200, "x", 1});
        // Calls the method by name and returns false if the meta-object does not know it, so this
        // would notice the method losing its invokable mark.
        QVERIFY(QMetaObject::invokeMethod(m_ctl, "checkNetworkSpeedNow"));
        // 100 KB in 4 s is 25 KB/s, below the limit of 30, so the banner appears without waiting
        // for a tick.
        speedTestTaking(4000);
        QCOMPARE(m_ctl->networkSpeed(), 25.0);
        QVERIFY(m_ctl->isSlowInternet());
        QVERIFY(m_banner->isBannerVisible());
    }

    void speedTestOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<int>("answerAfterMs"); // -1: never answers
        QTest::addColumn<bool>("success");
        QTest::addColumn<double>("speed");
        QTest::addColumn<QStringList>("console");
        QTest::newRow("100 KB in 2 s") << 200 << false << 2000 << true << 50.0 << QStringList{};
        // With no time elapsed there is no speed to compute, so the test counts as failed instead
        // of dividing by zero.
        QTest::newRow("no elapsed time") << 200 << false << 0 << false << 0.0
                                         << QStringList{"❌ Speed test failed: Invalid duration"};
        // A 4xx answer is reported as a plain HTTP status, while a 5xx answer in the next row
        // comes through as a failed request with its kind.
        QTest::newRow("client error status")
            << 404 << false << 10 << false << 0.0 << QStringList{"❌ Speed test failed: HTTP 404"};
        QTest::newRow("server error status")
            << 503 << false << 10 << false << 0.0
            << QStringList{"❌ Speed test failed: badResponse - Request failed with status code 503"};
        // The trailing * marks a prefix: the rest of the text comes from the network layer and may
        // differ between platforms.
        QTest::newRow("connection dropped")
            << 200 << true << 10 << false << 0.0
            << QStringList{"❌ Speed test failed: connectionError - Connection error: *"};
        QTest::newRow("no answer for 60 s")
            << 200 << false << -1 << false << 0.0
            << QStringList{"⏱️ Speed test timeout: Receiving the response timed out after 60 s",
                           "📶 Speed test timed out - connection may be very slow"};
    }
    void speedTestOutcomes()
    {
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(int, answerAfterMs);
        QFETCH(bool, success);
        QFETCH(double, speed);
        QFETCH(QStringList, console);
        for (const QString &line : console) {
            // Builds a pattern from the text before the *, escaped so that its punctuation is
            // taken literally and anchored at the start of the line.
            if (line.endsWith(QLatin1Char('*')))
                QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^" + QRegularExpression::escape(line.chopped(1))));
            else
                QTest::ignoreMessage(QtInfoMsg, line.toUtf8().constData());
        }
        // Left unregistered so that the start hook does not run. The one speed test is then the
        // one started below, and its count and console lines are predictable.
        create(100.0, false);
        // The request is held in each row, drop included, so that the duration can be set before
        // the outcome arrives.
        m_http->on("/file", {status, "x", 1, drop});
        auto result = spawn(m_ctl->measureNetworkSpeed());
        QVERIFY(m_ctl->isMeasuringSpeed());
        QTRY_COMPARE(m_http->held(), 1);
        // A second test while one runs is refused at once.
        auto overlapping = spawn(m_ctl->measureNetworkSpeed());
        // Checked without running the event loop: the refusal has to come back from the call
        // itself, not after a wait.
        QVERIFY(overlapping->has_value() && !overlapping->value().success);
        // For the row without an answer the clock runs to the 60 s limit and the request stays
        // held.
        m_clock->advance(answerAfterMs < 0 ? 60000 : answerAfterMs);
        if (answerAfterMs >= 0)
            m_http->release();
        QTRY_VERIFY(result->has_value());
        QCOMPARE(result->value().success, success);
        QCOMPARE(result->value().speedKbps, speed);
        QVERIFY(!m_ctl->isMeasuringSpeed());
        // The flag must be cleared on failure as well as success, or each later speed test would
        // be refused.
        QVERIFY(!m_ctl->speedTestRunning());
    }

    void failedSpeedTestLeavesSlowBanner()
    {
        create(29.9);
        startOnline(1000);
        QTest::ignoreMessage(QtInfoMsg, "📶 Speed test timed out - connection may be very slow");
        QTest::ignoreMessage(QtInfoMsg, "📶 Speed test failed - will retry on next interval");
        // Held and never released, so the periodic test can end only by its time limit.
        m_http->on("/file", {200, "x", 1});
        m_clock->advance(29000);
        QTRY_COMPARE(m_http->held(), 1);
        m_clock->advance(60000); // the next tick is refused while this test waits
        // Works without release() because the 60 s limit has ended the test.
        QVERIFY(settled());
        // A failed measurement says nothing about the speed, so the banner, the slow state and the
        // last value of 29.9 KB/s must all remain.
        QVERIFY(m_banner->isBannerVisible());
        QVERIFY(m_ctl->isSlowInternet());
        QVERIFY(qAbs(m_ctl->networkSpeed() - 29.9) < 1e-9);
    }

    // HEAD first, then GET, site by site; any status below 500 is an answer.
    void probeSequence_data()
    {
        QTest::addColumn<QStringList>("failing"); // "METHOD /path" answered 503; "refuse": the first site refuses
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<bool>("online");
        QTest::newRow("HEAD answers 405") << QStringList{} << QStringList{"HEAD /a"} << true;
        QTest::newRow("HEAD fails, GET answers") << QStringList{"HEAD /a"} << QStringList{"HEAD /a", "GET /a"} << true;
        QTest::newRow("first site down") << QStringList{"HEAD /a", "GET /a"}
                                         << QStringList{"HEAD /a", "GET /a", "HEAD /b"} << true;
        // The attempts at the first site cannot be logged, as nothing listens there, so the list
        // starts with the second site.
        QTest::newRow("first site refuses connections") << QStringList{"refuse"} << QStringList{"HEAD /b"} << true;
        QTest::newRow("both sites down") << QStringList{"HEAD /a", "GET /a", "HEAD /b", "GET /b"}
                                         << QStringList{"HEAD /a", "GET /a", "HEAD /b", "GET /b"} << false;
    }
    void probeSequence()
    {
        QFETCH(QStringList, failing);
        QFETCH(QStringList, requests);
        QFETCH(bool, online);
        // By default the first site answers 405 to both methods and the second answers 200; the
        // rows then replace single methods with 503.
        m_http->on("/a", {405});
        m_http->on("HEAD /a", {405});
        m_http->on("/b", {200});
        // The entry "refuse" also becomes a rule here, but no request matches that key, so it has
        // no effect on the server.
        for (const QString &rule : failing)
            m_http->on(rule, {503});
        // Has to come before create(), which turns the flag into the address of the first site.
        m_refuseFirstSite = failing.contains("refuse");
        create();
        m_clock->advance(3000);
        // Makes sure the check has begun, so that settled() does not look before there is anything
        // to wait for.
        QTRY_VERIFY(!m_http->log.isEmpty());
        QVERIFY(settled());
        QStringList probes = m_http->log;
        // An online result starts a speed test as well; its requests are taken out so that just
        // the probes are compared.
        probes.removeAll(kFile);
        QCOMPARE(probes, requests);
        QCOMPARE(m_ctl->internetDown(), !online);
        QCOMPARE(m_toasts->count(), online ? 0 : 1);
        if (!online)
            QCOMPARE(m_toasts->first().first().toString(), QStringLiteral("No internet connection"));
    }

    // A change that arrives while a probe runs waits for that probe's answer.
    void changeDuringProbeSharesItsAnswer_data()
    {
        QTest::addColumn<int>("siteStatus");
        // In the 503 row both changes must be reported from one failed probe, so two toasts are
        // expected.
        QTest::addColumn<int>("toasts");
        QTest::newRow("probe finds the internet") << 200 << 0;
        QTest::newRow("probe finds none") << 503 << 2;
    }
    void changeDuringProbeSharesItsAnswer()
    {
        QFETCH(int, siteStatus);
        QFETCH(int, toasts);
        create();
        startOnline(1000);
        const int headsBefore = m_http->count("HEAD /a");
        // The held HEAD keeps the probe running while the second change comes in.
        m_http->on("HEAD /a", {siteStatus, {}, 1});
        // The GET on the first site and both methods on the second must give the same status, or
        // the 503 row would find the internet at a later step.
        m_http->on("/a", {siteStatus});
        m_http->on("/b", {siteStatus});

        m_source->setConnectionKinds({"wifi"});
        QTRY_COMPARE(m_http->held(), 1);
        m_clock->advance(100);
        m_source->setConnectionKinds({"wifi"});
        QCoreApplication::processEvents();
        // Nothing may be concluded while the answer is still outstanding.
        QCOMPARE(m_toasts->count(), 0);
        QVERIFY(!m_ctl->internetDown());

        m_http->release();
        QVERIFY(settled());
        QCOMPARE(m_toasts->count(), toasts);
        QCOMPARE(m_ctl->internetDown(), toasts > 0);
        // One more HEAD for two changes: the second one did not start a probe of its own.
        QCOMPARE(m_http->count("HEAD /a"), headsBefore + 1);
    }

    // Recovery closes the dialog this controller opened and nothing else.
    void recoveryClosesOnlyItsOwnDialog_data()
    {
        QTest::addColumn<bool>("dismissedFirst");
        QTest::addColumn<bool>("userDialog");
        QTest::addColumn<QStringList>("stackAfter");
        QTest::newRow("only ours open") << false << false << QStringList{"/home"};
        QTest::newRow("a user dialog above ours") << false << true << QStringList{"/home", "userForm"};
        QTest::newRow("ours dismissed, a user dialog open") << true << true << QStringList{"/home", "userForm"};
    }
    void recoveryClosesOnlyItsOwnDialog()
    {
        QFETCH(bool, dismissedFirst);
        QFETCH(bool, userDialog);
        QFETCH(QStringList, stackAfter);
        Navigator &nav = Navigator::instance();
        // The dialog is opened only away from the splash screen, so the stack starts at "/home".
        nav.offAllNamed("/home");
        create();
        startOnline(1000);

        connectivity({"none"});
        QVERIFY(m_ctl->noInternetDialogShown());
        QCOMPARE(m_dialogRequests->count(), 1);
        // The signal carries the route id, which lets the recovery close exactly this dialog
        // whatever lies on top of it.
        const int ours = m_dialogRequests->first().first().toInt();
        QCOMPARE(nav.currentRouteId(), ours);
        QCOMPARE(nav.stackNames(), (QStringList{"/home", NetworkController::kNoInternetDialogRoute}));

        // Reports that the user has closed the dialog, so the controller must forget the id and
        // close nothing on recovery.
        if (dismissedFirst)
            m_ctl->noInternetDialogClosed(ours);
        // Opened after ours, so closing simply the topmost route on recovery would remove the
        // wrong dialog.
        if (userDialog)
            nav.openDialogRoute("userForm");

        connectivity({"wifi"});
        QVERIFY(!m_ctl->internetDown());
        QVERIFY(!m_ctl->noInternetDialogShown());
        QCOMPARE(nav.stackNames(), stackAfter);
        QCOMPARE(m_dialogCloses->count(), dismissedFirst ? 0 : 1);
        if (!dismissedFirst)
            QCOMPARE(m_dialogCloses->first().first().toInt(), ours);
    }

    // On the splash screen the mark is set, no dialog is opened and the recovery is left to the splash screen.
    void outageAndRecoveryOnSplash()
    {
        // Set before create(), so the controller finds the splash screen as the current route from
        // the start.
        Navigator::instance().offAllNamed("/splashScreen");
        create(29.9);
        startOnline(1000);
        // A slow banner is allowed on the splash screen; the outage below is what takes it away.
        QVERIFY(m_banner->isBannerVisible());

        connectivity({"none"});
        QCOMPARE(m_toasts->count(), 1);
        QVERIFY(m_ctl->noInternetDialogShown());
        QCOMPARE(m_dialogRequests->count(), 0);
        QVERIFY(!m_banner->isBannerVisible());

        // Remembers the number of speed tests before the recovery, since elsewhere a recovery
        // starts one at once.
        const int tests = m_http->count(kFile);
        connectivity({"wifi"});
        QVERIFY(!m_ctl->internetDown());
        // The mark outlives the outage here, because leaving it set is how the recovery is handed
        // to the splash screen.
        QVERIFY(m_ctl->noInternetDialogShown());
        QCOMPARE(m_http->count(kFile), tests); // no test at once
        QCOMPARE(Navigator::instance().stackNames(), QStringList{"/splashScreen"});

        m_http->on("/file", {200, "x", 1});
        // The periodic timer runs again after the recovery even though no test was made at once,
        // so 30 s later one is due.
        m_clock->advance(30000);
        speedTestTaking(1000); // slow, but no banner while the mark is set
        QCOMPARE(m_http->count(kFile), tests + 1);
        QVERIFY(m_ctl->isSlowInternet());
        QVERIFY(!m_banner->isBannerVisible());
    }

    // After a successful probe: a probe over 5 s is logged; a quick one ends a slow spell unless API times
    // were reported.
    void probeTimeAndSlowSpell_data()
    {
        QTest::addColumn<int>("probeMs");
        QTest::addColumn<int>("apiReports");
        QTest::addColumn<bool>("stillSlow");
        QTest::addColumn<QStringList>("logged");
        QTest::newRow("quick probe ends the slow spell") << 100 << 0 << false << QStringList{};
        // The limit is strict: 5000 ms is still quick, 5001 ms is logged and leaves the slow spell
        // as it was.
        QTest::newRow("exactly 5 s is quick") << 5000 << 0 << false << QStringList{};
        QTest::newRow("quick probe with API times reported") << 100 << 1 << true << QStringList{};
        QTest::newRow("probe over 5 s") << 5001 << 0 << true
                                        << QStringList{"Slow connectivity check: 5001ms (threshold: 5000ms)"};
    }
    void probeTimeAndSlowSpell()
    {
        QFETCH(int, probeMs);
        QFETCH(int, apiReports);
        QFETCH(bool, stillSlow);
        QFETCH(QStringList, logged);
        // 29.9 KB in 1 s starts a slow spell, which the probe below ends or leaves alone.
        create(29.9);
        startOnline(1000);
        QVERIFY(m_ctl->isSlowInternet());
        for (int i = 0; i < apiReports; ++i)
            m_ctl->trackApiResponseTime(200);
        // Holding the HEAD request lets the test choose how long the probe takes.
        m_http->on("HEAD /a", {200, {}, 1});
        m_source->setConnectionKinds({"wifi"});
        QTRY_COMPARE(m_http->held(), 1);
        m_clock->advance(probeMs);
        m_http->release();
        QVERIFY(settled());
        QCOMPARE(m_ctl->isSlowInternet(), stillSlow);
        QCOMPARE(m_banner->isBannerVisible(), stillSlow);
        // Only the connectivity entries are compared, as the log also holds the entry from the
        // start of the slow spell.
        QCOMPARE(matching(loggedErrors(), "Slow connectivity check"), logged);
    }

    // Averages are written from the third report on, over the last five reports at most. "very
    // slow" is added when the average is above 10000 ms.
    void apiResponseAverage_data()
    {
        QTest::addColumn<QList<qint64>>("reports");
        QTest::addColumn<QStringList>("logged");
        const QString t = QStringLiteral("ms (threshold: 5000ms)");
        QTest::newRow("two reports write nothing") << QList<qint64>{100, 200} << QStringList{};
        QTest::newRow("third writes the average of three")
            << QList<qint64>{100, 200, 300} << QStringList{"API response avg 200" + t};
        QTest::newRow("above 10 s is very slow")
            << QList<qint64>{12000, 11000, 10000} << QStringList{"API response avg 11000" + t + " — very slow"};
        QTest::newRow("exactly 10 s is not very slow")
            << QList<qint64>{10000, 10000, 10000} << QStringList{"API response avg 10000" + t};
        // 30001 / 3 is 10000.33: it is printed as 10000 but lies above the limit, so the rounded
        // number must not be what is compared.
        QTest::newRow("printed whole, compared exactly")
            << QList<qint64>{10000, 10000, 10001} << QStringList{"API response avg 10000" + t + " — very slow"};
        // Averages after the third to the sixth report: 30002 / 3 = 10000.67, 30003 / 4 = 7500.75
        // and 30004 / 5 = 6000.8, each rounded when printed. The sixth pushes out the 30000 and
        // leaves five ones, so 1.
        QTest::newRow("sixth report drops the first")
            << QList<qint64>{30000, 1, 1, 1, 1, 1}
            << QStringList{"API response avg 10001" + t + " — very slow", "API response avg 7501" + t,
                           "API response avg 6001" + t, "API response avg 1" + t};
    }
    void apiResponseAverage()
    {
        QFETCH(QList<qint64>, reports);
        QFETCH(QStringList, logged);
        // The clock is not advanced, so the controller stays in its grace period and no speed or
        // probe entry mixes into the log.
        create();
        for (qint64 ms : reports)
            NetworkController::reportApiResponseTime(ms);
        QCOMPARE(loggedErrors(), logged);
        QVERIFY(m_ctl->apiResponseTimes().size() <= 5);
    }

    // Three reports would be enough to write an average, so an empty log shows that the static
    // call does nothing when no controller is registered.
    void reportWithoutControllerIsSkipped()
    {
        NetworkController::reportApiResponseTime(12000);
        NetworkController::reportApiResponseTime(12000);
        NetworkController::reportApiResponseTime(12000);
        QVERIFY(loggedErrors().isEmpty());
    }

    void closeHookWithdrawsBannerAndStopsTimer()
    {
        // 9.9 KB in 1 s puts up the banner that the close hook has to take down.
        create(9.9);
        startOnline(1000);
        QVERIFY(m_banner->isBannerVisible());
        // The banner is checked right after this, before pending deletions run, so it must be
        // withdrawn during the removal itself.
        QVERIFY(Registry::instance().remove<NetworkController>(true));
        QVERIFY(!m_banner->isBannerVisible());
        flushDeletes();
        // cleanup() would otherwise find the controller unregistered and call deleteLater() on a
        // pointer that is no longer valid.
        m_ctl = nullptr;
        // A timer left on the clock would go on firing for a controller that is gone.
        QCOMPARE(m_clock->activeTimers(), 0);
    }
};

// ---------------------------------------------------------------------------------------------------------------

class BannerAndCardTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQmlEngine> m_engine;
    // Declared after the engine, so the windows are destroyed first; objects made by an engine
    // should not outlive it.
    std::vector<std::unique_ptr<QQuickWindow>> m_windows;

    // Builds a window from QML text with `banner` as the context property "bannerController".
    QQuickWindow *window(const QByteArray &qml, QObject *banner = nullptr)
    {
        if (banner)
            m_engine->rootContext()->setContextProperty("bannerController", banner);
        QQmlComponent component(m_engine.get());
        // The URL names no real file; it serves as the base for relative references and appears in
        // error messages.
        component.setData(qml, QUrl(QStringLiteral("qrc:/connectivity-test/Host.qml")));
        QObject *root = component.create();
        if (!root)
            qWarning().noquote() << component.errorString();
        // The root of the QML text has to be a Window. Anything else is deleted, and null is
        // returned for the caller to check.
        auto *w = qobject_cast<QQuickWindow *>(root);
        if (!w) {
            delete root;
            return nullptr;
        }
        // Takes ownership before the window is shown; the returned pointer is valid until
        // m_windows is cleared.
        m_windows.emplace_back(w);
        w->show();
        return w;
    }

private Q_SLOTS:
    // One engine for the class: the module's singleton instances serve a single engine.
    void initTestCase()
    {
        // The types must be registered before a component importing Kiravo is compiled.
        kiravo::registerQmlModule();
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
    }
    void cleanupTestCase()
    {
        // Windows before the engine, then the deletions both have left behind.
        m_windows.clear();
        m_engine.reset();
        flushDeletes();
    }
    void cleanup()
    {
        // The engine lives on between tests, so the order matters: windows go first, then the
        // JavaScript wrappers are collected, and the registry objects that bindings might still
        // read go last.
        m_windows.clear();
        m_engine->collectGarbage();
        flushDeletes();
        Registry::instance().reset();
        flushDeletes();
    }

    void bannerState_data()
    {
        QTest::addColumn<QStringList>("calls"); // "slow", "verySlow", "hide"
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("verySlow");
        QTest::addColumn<QString>("message");
        QTest::newRow("very slow") << QStringList{"verySlow"} << true << true << "Very slow internet connection";
        QTest::newRow("slow") << QStringList{"slow"} << true << false << "Low internet network";
        // Hiding changes only the visibility, so the text does not switch while the banner goes
        // away.
        QTest::newRow("hide keeps message and flag")
            << QStringList{"verySlow", "hide"} << false << true << "Very slow internet connection";
        QTest::newRow("shown again after hiding")
            << QStringList{"verySlow", "hide", "slow"} << true << false << "Low internet network";
    }
    void bannerState()
    {
        QFETCH(QStringList, calls);
        QFETCH(bool, visible);
        QFETCH(bool, verySlow);
        QFETCH(QString, message);
        NetworkBannerController banner;
        for (const QString &call : calls) {
            if (call == QLatin1String("hide"))
                banner.hideBanner();
            else
                banner.showSlowBanner(call == QLatin1String("verySlow"));
        }
        QCOMPARE(banner.isBannerVisible(), visible);
        QCOMPARE(banner.isVerySlow(), verySlow);
        QCOMPARE(banner.bannerMessage(), message);
    }

    // The pill follows the registered controller: colour, text, shown and hidden.
    void bannerPillFollowsController()
    {
        // Registered before the window is built, so the pill can find the controller while its
        // bindings are first evaluated.
        auto *banner = Registry::instance().put(std::make_unique<NetworkBannerController>());
        QQuickWindow *w = window(R"(
            import QtQuick
            import Kiravo
            Window {
                width: 1280; height: 800; color: '#F4F6F8'
                Rectangle { width: parent.width; height: 64; color: '#FFFFFF'
                    Text { x: 24; anchors.verticalCenter: parent.verticalCenter; text: 'Billing'; font.pixelSize: 20 } }
                SlowNetworkBanner { anchors.fill: parent }
            }
        )");
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto *pill = w->findChild<QQuickItem *>("slowNetworkPill");
        auto *label = w->findChild<QQuickItem *>("slowNetworkMessage");
        QVERIFY(pill && label);
        QVERIFY(!pill->isVisible());

        banner->showSlowBanner(false);
        // Read directly after the call without an event loop, so the bindings have to follow the
        // controller's signals at once.
        QVERIFY(pill->isVisible());
        QCOMPARE(pill->property("color").value<QColor>(), QColor("#EF6C00"));
        QCOMPARE(label->property("text").toString(), QStringLiteral("Low internet network"));
        // 30 % of 1280 is 384 pixels; the left edge at 35 % (448 pixels) leaves the same margin on
        // the right, so the pill is centred.
        QCOMPARE(pill->width(), 1280 * 0.30);
        QCOMPARE(pill->x(), 1280 * 0.35);
        QCOMPARE(pill->y(), 10.0);
        QVERIFY(!kiravo::test::renderToPng(w, "slow-network-banner").isEmpty());

        // The banner object itself changes level while visible. Keeping the level during a slow
        // spell is the network controller's doing, see slowBannerKeepsItsLevel.
        banner->showSlowBanner(true);
        QCOMPARE(pill->property("color").value<QColor>(), QColor("#C62828"));
        QCOMPARE(label->property("text").toString(), QStringLiteral("Very slow internet connection"));
        QVERIFY(!kiravo::test::renderToPng(w, "slow-network-banner-very-slow").isEmpty());

        // In Hindi the pill speaks Hindi.
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        QTRY_COMPARE(label->property("text").toString(), QStringLiteral("इंटरनेट कनेक्शन बहुत धीमा है"));
        banner->showSlowBanner(false);
        QTRY_COMPARE(label->property("text").toString(), QStringLiteral("इंटरनेट नेटवर्क कमज़ोर है"));
        // The locale belongs to a process-wide object, so it is set back for the tests that
        // follow.
        LocalString::instance().setLocale(QStringLiteral("en_US"));

        banner->hideBanner();
        QVERIFY(!pill->isVisible());

        // The registry keeps ownership of what QML looked up.
        QPointer<NetworkBannerController> alive(banner);
        // QML may take ownership of a parentless object that a C++ call returns to it, and then
        // collection would delete it. Closing the window, collecting and flushing would bring such
        // a deletion to light.
        m_windows.clear();
        m_engine->collectGarbage();
        flushDeletes();
        QVERIFY(alive);
    }

    void noInternetCardStates()
    {
        QQuickWindow *w = window(R"(
            import QtQuick
            import Kiravo
            Window {
                width: 1280; height: 800; color: '#F4F6F8'
                Rectangle { anchors.fill: parent; color: '#80000000' }
                NoInternetCard {
                    objectName: 'card'
                    anchors.centerIn: parent
                    width: parent.width * 0.4
                    errorText: 'Could not load your stores. Connection error: Connection refused'
                }
            }
        )");
        QVERIFY(w);
        // The parts are looked up by objectName, so renaming one in the QML makes the lookup
        // return null and the check below fail.
        auto *card = w->findChild<QQuickItem *>("card");
        auto *waiting = w->findChild<QQuickItem *>("waitingState");
        auto *connecting = w->findChild<QQuickItem *>("connectingState");
        auto *errorBox = w->findChild<QQuickItem *>("errorBox");
        auto *retry = w->findChild<QQuickItem *>("retryButton");
        auto *restart = w->findChild<QQuickItem *>("restartButton");
        QVERIFY(card && waiting && connecting && errorBox && retry && restart);
        QVERIFY(QTest::qWaitForWindowExposed(w));

        QVERIFY(waiting->isVisible());
        QVERIFY(!connecting->isVisible());
        QVERIFY(errorBox->isVisible());
        QCOMPARE(retry->width(), restart->width());
        QCOMPARE(retry->height(), 50.0);

        // Signals declared in QML have no C++ member pointer, so the spies use the string form.
        QSignalSpy retries(card, SIGNAL(retryRequested()));
        QSignalSpy restarts(card, SIGNAL(restartRequested()));
        // mouseClick() wants window coordinates. With a height of 50, y = 25 is the middle of the
        // button.
        QTest::mouseClick(w, Qt::LeftButton, {}, retry->mapToScene(QPointF(retry->width() / 2, 25)).toPoint());
        QTest::mouseClick(w, Qt::LeftButton, {}, restart->mapToScene(QPointF(restart->width() / 2, 25)).toPoint());
        QCOMPARE(retries.count(), 1);
        QCOMPARE(restarts.count(), 1);
        QVERIFY(!kiravo::test::renderToPng(w, "no-internet-card").isEmpty());

        card->setProperty("retrying", true);
        QVERIFY(!waiting->isVisible());
        QVERIFY(connecting->isVisible());
        // errorText is still set, so the box is hidden because of the retry and not because its
        // text is gone.
        QVERIFY(!errorBox->isVisible());
        QVERIFY(!kiravo::test::renderToPng(w, "no-internet-card-retrying").isEmpty());
    }
};

// ---------------------------------------------------------------------------------------------------------------

namespace {
// Console lines written while it lives.
class ConsoleCapture
{
public:
    // Starts with an empty list. The list is static and shared, so one capture should be alive at
    // a time.
    ConsoleCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&ConsoleCapture::handle);
    }
    // Puts the former handler back, so later messages take their usual way again.
    ~ConsoleCapture() { qInstallMessageHandler(m_previous); }
    static QStringList lines() { return s_lines; }

private:
    // Does not pass messages on to the former handler, so they reach the list and not the test
    // output while a capture lives.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message) { s_lines << message; }
    // Static because a Qt message handler is a plain function pointer and has no object to store
    // into.
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};
} // namespace

// Drives the controller with a scripted retry, a hand-operated connectivity source and fake time;
// no server is involved. Since the retry sleeps on the fake clock, a test can stop in the middle
// of it and act there.
class NoInternetControllerTest : public QObject
{
    Q_OBJECT

    enum class Answer { True, False, Throws };

    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ManualConnectivitySource> m_source;
    std::unique_ptr<NoInternetController> m_ctl;
    std::unique_ptr<QSignalSpy> m_closes;
    // Read when the retry's sleep ends, so a test may still change it while the retry runs.
    Answer m_answer = Answer::False;
    int m_retries = 0;
    int m_successes = 0;

    static constexpr int kRetryMs = 1000;

    // Each retry takes kRetryMs of fake time and then gives m_answer.
    // A member coroutine: its frame holds `this`, whereas a capturing lambda coroutine would read it from
    // a closure the controller may have dropped while the retry sleeps.
    QCoro::Task<bool> retryOnce()
    {
        // Counted before the sleep, so a retry shows up as soon as it starts.
        ++m_retries;
        co_await Clock::sleep(kRetryMs);
        if (m_answer == Answer::Throws)
            throw std::runtime_error("boom");
        co_return m_answer == Answer::True;
    }

    void create(bool withCallback = true)
    {
        // The controller gets functions and not the objects themselves. The second returns a
        // borrowed pointer, so m_source has to outlive the controller.
        m_ctl = std::make_unique<NoInternetController>([this] { return retryOnce(); },
                                                       [this] { return m_source.get(); }, &Navigator::instance());
        m_closes = std::make_unique<QSignalSpy>(m_ctl.get(), &NoInternetController::closeRequested);
        // Attached before show(), so a dialog request made during that call is counted.
        QSignalSpy opened(m_ctl.get(), &NoInternetController::dialogRequested);
        if (withCallback)
            m_ctl->show([this] { ++m_successes; });
        else
            m_ctl->show({});
        QCOMPARE(opened.count(), 1);
    }

private Q_SLOTS:
    void init()
    {
        m_clock = std::make_unique<FakeClock>();
        Clock::install(m_clock.get());
        // Starts without a connection, so the first real kind a test sets is a restoration.
        m_source = std::make_unique<ManualConnectivitySource>(QStringList{"none"});
        m_retries = 0;
        m_successes = 0;
        m_answer = Answer::False;
        Navigator::instance().reset();
        Navigator::instance().setRoutes({RouteEntry{"/home", {}, {}, {}}, RouteEntry{"/splashScreen", {}, {}, {}}});
    }
    void cleanup()
    {
        // The spy goes before the controller it watches, and the controller before the source it
        // listens to.
        m_closes.reset();
        m_ctl.reset();
        m_source.reset();
        Navigator::instance().reset();
        flushDeletes();
        Clock::install(nullptr);
        m_clock.reset();
    }

    void connectionEventsRetry_data()
    {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<bool>("retries");
        QTest::newRow("ethernet") << QStringList{"ethernet"} << true;
        QTest::newRow("wifi and mobile") << QStringList{"wifi", "mobile"} << true;
        // A list that contains "none" does not count as restored, even with another kind beside
        // it.
        QTest::newRow("wifi and none") << QStringList{"wifi", "none"} << false;
        QTest::newRow("none") << QStringList{"none"} << false;
    }
    void connectionEventsRetry()
    {
        QFETCH(QStringList, kinds);
        QFETCH(bool, retries);
        create();
        ConsoleCapture console;
        m_source->setConnectionKinds(kinds);
        // Checked without advancing the clock: the retry starts during the change itself.
        QCOMPARE(m_retries, retries ? 1 : 0);
        QCOMPARE(m_ctl->isRetrying(), retries);
        QCOMPARE(console.lines().contains(QStringLiteral("🌐 Internet restored, auto-retrying...")), retries);
        QCOMPARE(console.lines().contains(QStringLiteral("🔄 [NoInternet] Starting retry initialization...")),
                 retries);
    }

    // A press and connectivity changes during a retry start nothing more.
    void retriesNeverOverlap()
    {
        create();
        m_ctl->retry();
        QVERIFY(m_ctl->isRetrying());
        m_ctl->retry();
        m_source->setConnectionKinds({"wifi"});
        m_source->setConnectionKinds({"ethernet"});
        QCOMPARE(m_retries, 1);
        // The retry ends with the answer False, which clears the retrying state and lets the next
        // press through.
        m_clock->advance(kRetryMs);
        QVERIFY(!m_ctl->isRetrying());
        m_ctl->retry();
        QCOMPARE(m_retries, 2);
    }

    void retryOutcomes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("callback");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("retryingAfter");
        QTest::addColumn<int>("closes");
        QTest::addColumn<int>("successes");
        // The retrying state stays on after a success, so the card does not fall back to its
        // waiting look while the dialog closes.
        QTest::newRow("loaded") << int(Answer::True) << true << "✅ [NoInternet] Initialization successful!" << true
                                << 1 << 1;
        QTest::newRow("not loaded") << int(Answer::False) << true << "❌ [NoInternet] Retry returned false" << false
                                    << 0 << 0;
        QTest::newRow("raised") << int(Answer::Throws) << true << "❌ [NoInternet] Retry failed with error: boom"
                                << false << 0 << 0;
        // The dialog is already being closed when the missing callback is noticed, so this row has
        // one close request, an error line and no success.
        QTest::newRow("loaded, no callback")
            << int(Answer::True) << false << "❌ [NoInternet] Retry failed with error: no success callback" << false
            << 1 << 0;
    }
    void retryOutcomes()
    {
        QFETCH(int, answer);
        QFETCH(bool, callback);
        QFETCH(QString, line);
        QFETCH(bool, retryingAfter);
        QFETCH(int, closes);
        QFETCH(int, successes);
        // The table stores the answer as an int, so it is cast back here.
        m_answer = Answer(answer);
        create(callback);
        ConsoleCapture console;
        m_source->setConnectionKinds({"wifi"});
        m_clock->advance(kRetryMs);
        // The close request goes out as soon as the retry has finished, before the close delay.
        QCOMPARE(m_closes->count(), closes);
        QCOMPARE(m_successes, 0); // the hand-over waits for the dialog to close
        m_clock->advance(NoInternetController::kCloseDelayMs);
        QCOMPARE(m_successes, successes);
        QVERIFY2(console.lines().contains(line), qPrintable(console.lines().join('\n')));
        QCOMPARE(m_ctl->isRetrying(), retryingAfter);

        // After a success the listener is gone; after a failure the next connection tries again.
        m_source->setConnectionKinds({"none"});
        m_source->setConnectionKinds({"ethernet"});
        // Long enough for a second retry and its close delay, so a wrong second success would show
        // up below.
        m_clock->advance(kRetryMs + NoInternetController::kCloseDelayMs);
        // A requested close also means the controller stopped listening, so the count stays at 1;
        // after a failure the new connection makes it 2.
        QCOMPARE(m_retries, closes ? 1 : 2);
        QCOMPARE(m_successes, successes);
        QCOMPARE(m_ctl->listening(), !closes);
    }

    // A new dialog starts waiting again even after the last one's success.
    void showStartsAFreshWait()
    {
        m_answer = Answer::True;
        create();
        m_ctl->retry();
        m_clock->advance(kRetryMs + NoInternetController::kCloseDelayMs);
        // Left over from the success, and the state that show() has to clear.
        QVERIFY(m_ctl->isRetrying());
        // The second callback adds 10 and the first adds 1, so the final 11 proves that each ran
        // exactly once.
        m_ctl->show([this] { m_successes += 10; });
        QVERIFY(!m_ctl->isRetrying());
        m_source->setConnectionKinds({"wifi"});
        m_clock->advance(kRetryMs + NoInternetController::kCloseDelayMs);
        QCOMPARE(m_successes, 11);
    }

    void restartGoesBackToTheSplash()
    {
        Navigator::instance().offAllNamed("/home");
        Navigator::instance().openDialogRoute("dialog");
        create();
        ConsoleCapture console;
        m_ctl->restart();
        QVERIFY(console.lines().contains(QStringLiteral("🔄 [NoInternet] Restart button pressed")));
        QCOMPARE(m_closes->count(), 1);
        QVERIFY(!m_ctl->listening());
        // The old stack is still there: the move to the splash screen waits until the dialog has
        // had time to close.
        QCOMPARE(Navigator::instance().stackNames().first(), QStringLiteral("/home"));
        m_clock->advance(NoInternetController::kCloseDelayMs);
        // Both "/home" and the dialog above it are gone, so the restart replaces the whole stack
        // and does not push onto it.
        QCOMPARE(Navigator::instance().stackNames(), QStringList{"/splashScreen"});
        // A connection that returns after the restart must not start a retry as well, since the
        // splash screen has taken over.
        m_source->setConnectionKinds({"wifi"});
        QCOMPARE(m_retries, 0);
        QCOMPARE(m_successes, 0);
    }

    // The controller going away mid-retry ends the flow quietly.
    void destroyedDuringRetry()
    {
        m_answer = Answer::True;
        create();
        m_ctl->retry();
        // The spy watches the controller, so it is removed first.
        m_closes.reset();
        m_ctl.reset();
        // The retry's sleep ends after the controller has gone. retryOnce() can still finish, as
        // its frame refers to the test object, but its answer of True must not reach the success
        // callback.
        m_clock->advance(kRetryMs + NoInternetController::kCloseDelayMs);
        QCOMPARE(m_successes, 0);
    }
};

// The home folder is redirected before the application object exists, so nothing created later
// picks up the user's own files. A QApplication is needed because some tests open windows, and the
// result of runAll() becomes the exit code.
int main(int argc, char **argv)
{
    kiravo::test::isolateHome();
    QApplication app(argc, argv);
    return kiravo::test::runAll<NetworkErrorsTest, NetworkControllerTest, BannerAndCardTest, NoInternetControllerTest>(argc, argv);
}

#include "tst_connectivity.moc"
