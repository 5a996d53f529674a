#include "TestBackend.h"

#if __has_include("net/ApiRoutes.h")
#include "Await.h"
#include "Waits.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#define KIRAVO_HAVE_API_ROUTES 1
#endif

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>
#include <QtDebug>
#include <tuple>

namespace kiravo::test {

namespace {
constexpr int kStartTimeoutMs = 15000;
constexpr int kControlTimeoutMs = 15000;
// Must match DEFAULT_DEV_OTP in backend/lib/auth.js.
constexpr const char *kDefaultDevOtp = "123456";

QString findNode()
{
    // Some Linux distributions install the program as nodejs, hence the second name.
    for (const char *name : {"node", "nodejs"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// The listening line's ports, or {0, 0} while it has not been printed.
std::pair<int, int> listeningPorts(const QByteArray &output)
{
    // The whole output so far is read again each time. Other log lines and a half-received last
    // line do not pass the checks, so they are skipped until the full line is there; restPort 4101
    // with socketPort 4102 gives {4101, 4102}.
    for (const QByteArray &line : output.split('\n')) {
        const Json j = json::parse(line.trimmed());
        if (j.is_object() && j.value("event", std::string()) == "listening" && j.contains("restPort") &&
            j.contains("socketPort"))
            return {j["restPort"].get<int>(), j["socketPort"].get<int>()};
    }
    return {0, 0};
}
} // namespace

// The constructor and destructor are defined here because the header only forward-declares
// QProcess and QNetworkAccessManager, and unique_ptr needs the complete types to delete them.
TestBackend::TestBackend() = default;

TestBackend::~TestBackend()
{
    stop();
}

QString TestBackend::backendDir() const
{
    const QString fromEnv = qEnvironmentVariable("KIRAVO_BACKEND_DIR");
    if (!fromEnv.isEmpty())
        return QDir(fromEnv).absolutePath();
    return QDir(QStringLiteral(KIRAVO_SOURCE_DIR)).filePath(QStringLiteral("backend"));
}

// "strict" unless KIRAVO_CONTRACT says "warn" or "off" (a local look at what a change breaks).
static QString contractMode()
{
    // The match is exact, so an unset variable or a value such as "Warn" gives "strict".
    const QString mode = qEnvironmentVariable("KIRAVO_CONTRACT");
    return mode == QLatin1String("warn") || mode == QLatin1String("off") ? mode : QStringLiteral("strict");
}

bool TestBackend::start()
{
    if (isRunning())
        return true;
    const QString dir = backendDir();
    const QString node = findNode();
    if (node.isEmpty()) {
        qWarning("TestBackend: node is not on PATH; run scripts/setup");
        return false;
    }
    if (!QFileInfo::exists(dir + QStringLiteral("/server.js"))) {
        qWarning("TestBackend: no server.js in %s", qPrintable(dir));
        return false;
    }
    // One installed package's manifest stands for the whole install, so a missing setup is
    // reported here rather than as a crash of node.
    if (!QFileInfo::exists(dir + QStringLiteral("/node_modules/socket.io/package.json"))) {
        qWarning("TestBackend: %s/node_modules is missing; run scripts/setup", qPrintable(dir));
        return false;
    }

    m_process = std::make_unique<QProcess>();
    m_process->setProgram(node);
    // Port 0 leaves the choice to the system, so test executables can run side by side; the real
    // numbers come back in the listening line. The stdin flag asks the server to exit when this
    // process goes away and its pipe closes.
    m_process->setArguments({dir + QStringLiteral("/server.js"), QStringLiteral("--rest-port"), QStringLiteral("0"),
                             QStringLiteral("--socket-port"), QStringLiteral("0"),
                             QStringLiteral("--exit-on-stdin-close"), QStringLiteral("--contract"), contractMode()});
    m_process->setWorkingDirectory(dir);
    // Errors of the server go straight to the test's own error stream, which leaves standard
    // output for the search for the ports.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);

    QByteArray output;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, &loop, [&] {
        // One read may end in the middle of a line, so the pieces are joined before parsing.
        output += m_process->readAllStandardOutput();
        std::tie(m_restPort, m_socketPort) = listeningPorts(output);
        if (m_restPort > 0)
            loop.quit();
    });
    QObject::connect(m_process.get(), &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // A server that exits early ends the wait at once instead of using up the time limit.
    QObject::connect(m_process.get(), &QProcess::finished, &loop, &QEventLoop::quit);

    m_process->start();
    limit.start(kiravo::test::scaledWait(kStartTimeoutMs)); // node starts slowly beside a loaded sanitized run
    loop.exec();
    // The handlers refer to locals of this function, so they are cut off before it returns.
    QObject::disconnect(m_process.get(), nullptr, &loop, nullptr);

    // The loop ends alike for ports found, time run out, an error or an early exit; only the port
    // and the process state tell success from failure.
    if (m_restPort <= 0 || m_process->state() != QProcess::Running) {
        qWarning("TestBackend: the backend did not start (%s); output: %s", qPrintable(m_process->errorString()),
                 output.constData());
        stop();
        return false;
    }
    m_network = std::make_unique<QNetworkAccessManager>();
    // A proxy configured on the machine must not come between the test and the loopback server.
    m_network->setProxy(QNetworkProxy::NoProxy);
    return true;
}

void TestBackend::stop()
{
    // The manager goes first, while the server it talks to still exists.
    m_network.reset();
    if (m_process) {
        if (m_process->state() != QProcess::NotRunning) {
            // The server is killed without a chance to clean up, then waited for, since destroying
            // a QProcess that still runs draws a warning from Qt.
            m_process->kill();
            m_process->waitForFinished(5000);
        }
        m_process.reset();
    }
    m_restPort = 0;
    m_socketPort = 0;
}

bool TestBackend::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running && m_restPort > 0;
}

QString TestBackend::hostUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_restPort);
}

QString TestBackend::socketUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_socketPort);
}

QString TestBackend::apiUrl(const QString &path) const
{
    return hostUrl() + QStringLiteral("api/") + path;
}

// The URLs handed over carry the present ports, so call this after start(), and again after a
// restart, which may bring other ports.
void TestBackend::pointClientHere() const
{
#ifdef KIRAVO_HAVE_API_ROUTES
    ::ApiRoutes::setHostOverride(hostUrl(), socketUrl());
#else
    qWarning("TestBackend::pointClientHere: net/ApiRoutes.h is not there yet");
#endif
}

QString TestBackend::devOtp()
{
    const QString fromEnv = qEnvironmentVariable("KIRAVO_DEV_OTP");
    return fromEnv.isEmpty() ? QString::fromLatin1(kDefaultDevOtp) : fromEnv;
}

QString TestBackend::absolutePath(const QString &path)
{
    return path.startsWith(u'/') ? path : QStringLiteral("/api/") + path;
}

TestBackend::Reply TestBackend::control(const QByteArray &verb, const QString &path, const Json &body,
                                        const QString &bearer)
{
    // Status stays 0 when the request cannot be made, so helpers that compare with 200 report
    // failure.
    Reply result;
    if (!isRunning()) {
        qWarning("TestBackend: %s %s while the backend is not running", verb.constData(), qPrintable(path));
        return result;
    }
    // hostUrl() ends in a slash, so a leading one is cut: "/__control/reset" is appended as
    // "__control/reset". The REST prefix is not added here; callers that want it use
    // absolutePath().
    QNetworkRequest request(QUrl(hostUrl() + path.mid(path.startsWith(u'/') ? 1 : 0)));
    // A server that stops answering has its request aborted, which also emits finished and so ends
    // the loop below.
    request.setTransferTimeout(kControlTimeoutMs);
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    QByteArray payload;
    // Null means no body at all, whereas an empty object is still sent as JSON.
    if (!body.is_null()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        payload = json::dump(body);
    }
    QNetworkReply *reply = m_network->sendCustomRequest(request, verb, payload);
    // The wait runs the application's events too, so timers and slots of the code under test may
    // fire during the call.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Without an HTTP answer the attribute is invalid and converts to 0.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.raw = reply->readAll();
    result.body = json::parse(result.raw);
    // Any status but 200 is logged, even one the test asked for, yet the reply is returned in full
    // for the caller to judge.
    if (result.status != 200)
        qWarning("TestBackend: %s %s gave %d %s %s", verb.constData(), qPrintable(path), result.status,
                 qPrintable(reply->errorString()), result.raw.constData());
    reply->deleteLater();
    return result;
}

bool TestBackend::queue(const Json &answer)
{
    return control("POST", QStringLiteral("/__control/queue"), answer).status == 200;
}

bool TestBackend::queueAnswer(const QString &path, int status, const Json &body, int delayMs, const QString &method)
{
    // queue() passes the path on untouched, so it is made absolute here.
    Json answer = {{"path", json::ss(absolutePath(path))}, {"status", status}, {"body", body}, {"delayMs", delayMs}};
    if (!method.isEmpty())
        answer["method"] = json::ss(method);
    return queue(answer);
}

bool TestBackend::queueRawAnswer(const QString &path, int status, const QByteArray &text, int delayMs,
                                 const QString &method)
{
    // The text travels as a string under bodyText, so an answer that is not valid JSON can be
    // served too.
    Json answer = {{"path", json::ss(absolutePath(path))},
                   {"status", status},
                   {"bodyText", text.toStdString()},
                   {"delayMs", delayMs}};
    if (!method.isEmpty())
        answer["method"] = json::ss(method);
    return queue(answer);
}

Json TestBackend::requests(const QString &path)
{
    QString target = QStringLiteral("/__control/requests");
    if (!path.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("path"), absolutePath(path));
        target += u'?' + query.toString(QUrl::FullyEncoded);
    }
    const Reply reply = control("GET", target);
    // A failed request also gives an empty array; only the warning from control() tells it from no
    // requests received.
    return reply.body.is_array() ? reply.body : Json::array();
}

TestBackend::Traffic TestBackend::traffic()
{
    const Reply reply = control("GET", QStringLiteral("/__control/traffic"));
    // The defaults of -1 keep a failed query from looking like a quiet server with 0 open
    // requests.
    if (reply.status != 200 || !reply.body.is_object())
        return {};
    return {reply.body.value("received", -1), reply.body.value("open", -1)};
}

int TestBackend::emitEvent(const QString &event, const Json &data, const QString &room)
{
    return emitTogether({{event, data}}, room);
}

int TestBackend::emitTogether(const std::vector<std::pair<QString, Json>> &events, const QString &room)
{
    Json list = Json::array();
    for (const auto &[event, data] : events)
        list.push_back(Json{{"event", json::ss(event)}, {"data", data}});
    Json body = {{"events", list}};
    if (!room.isEmpty())
        body["room"] = json::ss(room);
    const Reply reply = control("POST", QStringLiteral("/__control/emit"), body);
    // 0 means the events reached no socket, so a failure needs its own value, -1.
    if (reply.status != 200 || !reply.body.is_object() || !reply.body.contains("delivered"))
        return -1;
    return reply.body["delivered"].get<int>();
}

bool TestBackend::reset()
{
    return control("POST", QStringLiteral("/__control/reset"), Json::object()).status == 200;
}

bool TestBackend::expectViolations(bool expected)
{
    return control("POST", QStringLiteral("/__control/settings"), Json{{"expectViolations", expected}}).status == 200;
}

Json TestBackend::takeViolations()
{
    const Reply reply = control("GET", QStringLiteral("/__control/violations?take=1"));
    // Null on failure keeps a lost request from passing for an empty list of violations.
    return reply.status == 200 ? reply.body : Json();
}

bool TestBackend::setIdempotency(const char *mode)
{
    return control("POST", QStringLiteral("/__control/settings"), Json{{"idempotency", mode}}).status == 200;
}

bool TestBackend::setLink(bool up)
{
    return control("POST", QStringLiteral("/__control/link"), Json{{"up", up}}).status == 200;
}

bool TestBackend::expireToken(const QString &token)
{
    return control("POST", QStringLiteral("/__control/expireToken"), Json{{"token", json::ss(token)}}).status == 200;
}

Json TestBackend::sockets()
{
    const Reply reply = control("GET", QStringLiteral("/__control/sockets"));
    return reply.body.is_array() ? reply.body : Json::array();
}

Json TestBackend::socketEvents(const QString &event)
{
    QString target = QStringLiteral("/__control/socketEvents");
    if (!event.isEmpty()) {
        QUrlQuery query;
        // The event name is a plain filter, so it does not go through absolutePath() as a request
        // path does.
        query.addQueryItem(QStringLiteral("event"), event);
        target += u'?' + query.toString(QUrl::FullyEncoded);
    }
    const Reply reply = control("GET", target);
    return reply.body.is_array() ? reply.body : Json::array();
}

bool TestBackend::disconnectSockets()
{
    return control("POST", QStringLiteral("/__control/disconnectSockets"), Json::object()).status == 200;
}

Json TestBackend::state()
{
    // The reply is not const, so the records can be moved out rather than copied.
    Reply reply = control("GET", QStringLiteral("/__control/state"));
    return reply.body.is_object() ? std::move(reply.body) : Json::object();
}

Json TestBackend::state(const QStringList &kinds, const QList<qint64> &productIds)
{
    QStringList ids;
    for (const qint64 id : productIds)
        ids << QString::number(id);
    // Kinds orders and customers with ids 3 and 8 give "?keys=orders,customers&productIds=3,8".
    // The kinds are joined without encoding, so they must be plain words.
    QString path = QStringLiteral("/__control/state?keys=") + kinds.join(QLatin1Char(','));
    if (!ids.isEmpty())
        path += QStringLiteral("&productIds=") + ids.join(QLatin1Char(','));
    Reply reply = control("GET", path);
    return reply.body.is_object() ? std::move(reply.body) : Json::object();
}

QString TestBackend::signInToken(const QString &mobile)
{
    Json body = Json::object();
    body["mobile"] = mobile.toStdString();
    body["otp"] = devOtp().toStdString();
    body["deviceToken"] = "";
    try {
        // The request follows the client's route table, so it reaches this backend only after
        // pointClientHere().
        const HttpResponse r = await(BaseService().postData(body, QStringLiteral("auth/validateOtp"), false));
        const Json token = r.body()["data"]["token"];
        // A token that is not a string gives an empty text, the same result as a failure caught
        // below, but without a warning.
        return token.is_string() ? QString::fromStdString(token.get<std::string>()) : QString();
    } catch (const std::exception &e) {
        qWarning("TestBackend: sign-in of %s failed: %s", qPrintable(mobile), e.what());
        return {};
    }
}

} // namespace kiravo::test

