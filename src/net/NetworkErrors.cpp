/*
 * Decides whether the device is offline, runs single HTTP requests under limits timed by the
 * process clock, and sorts failures into network errors, conflicts and server messages. isOffline
 * answers from a five-second cache or awaits checkInternet, which tries the endpoints in order and
 * then falls back to a host lookup. The endpoint requests go through probe::send, which returns an
 * answer or throws an HttpError whose RequestFailure the classifying and message functions can
 * read. The probe settings, the cached result and the link observer are process-wide and have no
 * lock, so their users must share one thread.
 */
#include "net/NetworkErrors.h"

#include "core/Clock.h"
#include "core/Json.h"

#include <QCoroNetworkReply>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <coroutine>
#include <memory>

using Kind = RequestFailure::Kind;

namespace {

// Built on first use, so the defaults taken from outside_hosts do not depend on the order in which
// files initialise their statics.
OfflineProbeSettings &settingsStore()
{
    static OfflineProbeSettings settings;
    return settings;
}

// The last probe of `isOffline`: when it finished and whether it found the device offline.
std::optional<QDateTime> g_lastInternetCheckAt;
std::optional<bool> g_lastInternetCheckResult;

// Resolves a host name with a limit on the process clock; true when the first address is a real one.
class HostLookup
{
public:
    HostLookup(QString host, int limitMs) : m_host(std::move(host)), m_limitMs(limitMs) {}

    bool await_ready() const noexcept { return false; }
    // The lookup's answer and the clock's limit race, and the first to come resumes the coroutine.
    // The awaiter lives in the suspended coroutine's frame, so the lambdas can hold this until
    // then.
    void await_suspend(std::coroutine_handle<> handle)
    {
        auto *context = new QObject;
        auto done = std::make_shared<bool>(false);
        auto lookupId = std::make_shared<int>(-1);
        auto finish = [this, handle, context, done](bool resolved) {
            if (*done)
                return;
            *done = true;
            m_resolved = resolved;
            // Deletion is deferred because the context owns the timer, whose signal may be running
            // now. The resume comes last: it can destroy this awaiter, and await_resume needs
            // m_resolved already set.
            context->deleteLater();
            handle.resume();
        };
        Timer *timer = Clock::get().createTimer(context);
        timer->setSingleShot(true);
        QObject::connect(timer, &Timer::timeout, context, [finish, lookupId] {
            // The id stays -1 until lookupHost has returned one.
            if (*lookupId >= 0)
                QHostInfo::abortHostLookup(*lookupId);
            finish(false);
        });
        timer->start(m_limitMs);
        *lookupId = QHostInfo::lookupHost(m_host, context, [finish](const QHostInfo &info) {
            const QList<QHostAddress> addresses = info.addresses();
            finish(info.error() == QHostInfo::NoError && !addresses.isEmpty() && !addresses.first().isNull());
        });
    }
    bool await_resume() const noexcept { return m_resolved; }

private:
    QString m_host;
    int m_limitMs;
    bool m_resolved = false;
};

// The client error kind of a reply that failed without an HTTP status.
Kind kindOf(QNetworkReply::NetworkError error)
{
    // From this mapping only Connection and ConnectTimeout count for isNetworkError; an unlisted
    // code, such as a failed TLS handshake, becomes Unknown and is not taken as an unreachable
    // server.
    switch (error) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return Kind::ConnectTimeout;
    case QNetworkReply::OperationCanceledError:
        return Kind::Cancelled;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
        return Kind::Connection;
    default:
        return Kind::Unknown;
    }
}

void setBody(RequestFailure &failure, const QByteArray &raw)
{
    if (raw.isEmpty())
        return;
    const QString text = QString::fromUtf8(raw);
    if (auto decoded = decodeResponseText(text)) {
        failure.bodyForm = RequestFailure::BodyForm::Json;
        failure.jsonBody = std::move(*decoded);
    } else {
        failure.bodyForm = RequestFailure::BodyForm::Text;
        failure.textBody = text;
    }
}

std::optional<QString> messageOfObject(const Json &value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto it = value.find("message");
    // A null message counts as missing, so the caller can go on to its next source.
    if (it == value.end() || it->is_null())
        return std::nullopt;
    return json::textForm(*it);
}

} // namespace

void setOfflineProbeSettings(const OfflineProbeSettings &settings)
{
    // A result cached under the old settings stays in use until it is 5 s old or resetOfflineCache
    // is called.
    settingsStore() = settings;
}

OfflineProbeSettings offlineProbeSettings()
{
    return settingsStore();
}

void resetOfflineCache()
{
    g_lastInternetCheckAt.reset();
    g_lastInternetCheckResult.reset();
}

QCoro::Task<bool> isOffline()
{
    if (g_lastInternetCheckAt) {
        const qint64 age = g_lastInternetCheckAt->msecsTo(Clock::get().now());
        // After a probe that ended at 10.000 s, a call at 14.999 s reuses the result and one at
        // 15.000 s probes again. A negative age means the clock was set back, so the result is not
        // used.
        if (age >= 0 && age < 5000)
            co_return g_lastInternetCheckResult.value_or(true);
    }
    bool offline = true;
    try {
        offline = co_await checkInternet();
    } catch (...) {
        offline = true;
    }
    // Read after the await, so the time spent probing does not shorten the 5 s.
    g_lastInternetCheckAt = Clock::get().now();
    g_lastInternetCheckResult = offline;
    // Offline: the server is out of reach too. Online says nothing of the server (the probe hosts are others).
    if (offline)
        linkstate::report(false);
    co_return offline;
}

namespace {
std::function<void(bool)> &linkObserver()
{
    static std::function<void(bool)> observer;
    return observer;
}
} // namespace

void linkstate::report(bool up)
{
    // isOffline calls this outside its try block, so an exception from the observer would escape
    // through it if it were not swallowed here.
    if (const auto &observer = linkObserver()) {
        try {
            observer(up);
        } catch (...) {
        }
    }
}

void linkstate::setObserver(std::function<void(bool up)> observer) { linkObserver() = std::move(observer); }

QCoro::Task<bool> checkInternet()
{
    // A copy, because the stored settings may be replaced while this coroutine is suspended inside
    // the loop.
    const OfflineProbeSettings settings = offlineProbeSettings();
    QNetworkAccessManager network;
    for (const QUrl &url : settings.endpoints) {
        try {
            // limitMs counts from the moment the request is written; the 0 sets no limit on the
            // connect stage.
            const probe::Limits limits = probe::Limits{0, settings.limitMs, 200, 300};
            const probe::Answer answer =
                co_await probe::send(network, "GET", url, limits);
            // send throws for a status outside 200 to 299, so a 204 ends the probe here as online
            // while a 404 lands in the catch and the next endpoint is tried.
            if (answer.statusCode < 400)
                co_return false;
        } catch (...) {
            // Any failure moves on to the next endpoint.
        }
    }
    const bool resolved = co_await HostLookup(settings.dnsHost, settings.limitMs);
    co_return !resolved;
}

bool isNetworkError(const RequestFailure &failure)
{
    switch (failure.kind) {
    case Kind::Connection:
    case Kind::ConnectTimeout:
    case Kind::SendTimeout:
    case Kind::ReceiveTimeout:
        return true;
    default:
        return false;
    }
}

bool isNetworkError(const std::exception &error)
{
    if (const auto *http = dynamic_cast<const HttpError *>(&error))
        return isNetworkError(http->failure());
    return dynamic_cast<const SocketError *>(&error) != nullptr;
}

bool isNetworkError(const std::exception_ptr &error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so it is answered first.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return isNetworkError(e);
    } catch (...) {
        return false;
    }
}

bool isConflictMessage(const QString &message)
{
    if (message.isEmpty())
        return false;
    // These match anywhere in the text, even inside a longer number: "Order 1409 failed" counts as
    // a conflict because of "409".
    static const QStringList fragments{QStringLiteral("conflict"),       QStringLiteral("409"),
                                       QStringLiteral("concurrent"),     QStringLiteral("already modified"),
                                       QStringLiteral("already exists"), QStringLiteral("duplicate")};
    const QString lower = message.toLower();
    for (const QString &fragment : fragments)
        if (lower.contains(fragment))
            return true;
    return false;
}

std::optional<QString> getClientErrorMessage(const RequestFailure &failure)
{
    try {
        if (failure.hasResponse) {
            if (failure.bodyForm == RequestFailure::BodyForm::Json) {
                if (auto message = messageOfObject(failure.jsonBody))
                    return message;
                // Handles a body encoded twice: a JSON string whose content is itself JSON text
                // with a "message".
                if (failure.jsonBody.is_string()) {
                    if (auto message = parseMessageFromJsonString(json::qs(failure.jsonBody.get<std::string>())))
                        return message;
                }
            } else if (failure.bodyForm == RequestFailure::BodyForm::Text) {
                if (auto message = parseMessageFromJsonString(failure.textBody))
                    return message;
            }
        }
        // Reached without a response, and also when the body yielded no message.
        return parseMessageFromJsonString(failure.description);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QString> getClientErrorMessage(const std::exception &error)
{
    if (const auto *http = dynamic_cast<const HttpError *>(&error))
        return getClientErrorMessage(http->failure());
    return parseMessageFromJsonString(QString::fromUtf8(error.what()));
}

std::optional<QString> getClientErrorMessage(const std::exception_ptr &error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return getClientErrorMessage(e);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QString> parseMessageFromJsonString(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    try {
        const Json decoded = json::parse(text);
        // Valid JSON is final: [{"message":"x"}] is not an object and gives nothing, although the
        // pattern below would match it.
        if (!decoded.is_discarded())
            return messageOfObject(decoded);
    } catch (...) {
        // Not JSON: fall back to the pattern.
    }
    // The group steps over backslash pairs, so an escaped quote does not end the message.
    static const QRegularExpression pattern(QStringLiteral(R"re("message"\s*:\s*"((?:[^"\\]|\\.)*)")re"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QString message = match.captured(1);
    // Only escaped quotes are undone: Size \"L\" becomes Size "L", while \n stays as two
    // characters.
    message.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    return message;
}

namespace probe {

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::BadStatus:
        return QStringLiteral("badResponse");
    case Kind::ConnectTimeout:
        return QStringLiteral("connectionTimeout");
    case Kind::SendTimeout:
        return QStringLiteral("sendTimeout");
    case Kind::ReceiveTimeout:
        return QStringLiteral("receiveTimeout");
    case Kind::Cancelled:
        return QStringLiteral("cancel");
    case Kind::Connection:
        return QStringLiteral("connectionError");
    case Kind::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// The verb, URL and limits are taken by value because the coroutine outlives the call expression;
// the manager is a reference and must live until the task completes.
QCoro::Task<Answer> send(QNetworkAccessManager &network, QByteArray verb, QUrl url, Limits limits)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // A cached copy would make an unreachable host look reachable.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = verb == "GET"    ? network.get(request)
                           : verb == "HEAD" ? network.head(request)
                                            : network.sendCustomRequest(request, verb);

    // The limit in force: the connect limit until the request is written, then the receive limit, restarted by
    // every arrival of data. A limit that runs out aborts the reply and names the failure.
    struct Watch
    {
        Kind phase = Kind::ConnectTimeout;
        std::optional<Kind> expired;
    };
    // Shared, because the lambdas connected to the reply can outlive this coroutine's frame until
    // the deferred deletion.
    auto watch = std::make_shared<Watch>();
    Timer *timer = Clock::get().createTimer(reply);
    timer->setSingleShot(true);
    auto arm = [timer, watch](Kind phase, int ms) {
        watch->phase = phase;
        if (ms > 0)
            timer->start(ms);
        else
            timer->stop();
    };
    arm(Kind::ConnectTimeout, limits.connectMs);
    QObject::connect(reply, &QNetworkReply::requestSent, timer,
                     [arm, limits] { arm(Kind::ReceiveTimeout, limits.receiveMs); });
    auto activity = [arm, watch, limits] {
        // Activity before the request is written must not replace the connect limit with the
        // receive limit.
        if (watch->phase == Kind::ReceiveTimeout)
            arm(Kind::ReceiveTimeout, limits.receiveMs);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, activity);
    QObject::connect(reply, &QNetworkReply::readyRead, timer, activity);
    QObject::connect(timer, &Timer::timeout, reply, [watch, reply] {
        // Recorded before the abort, which emits finished and can let the coroutine read this
        // value.
        watch->expired = watch->phase;
        reply->abort();
    });

    if (!reply->isFinished())
        co_await qCoro(reply).waitForFinished();
    // The reply lives on until its deferred deletion, so a running timer could still fire on it.
    timer->stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An aborted reply is closed and can no longer be read.
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();

    RequestFailure failure;
    // Tested first, since the timer's abort would otherwise read as Cancelled, and a 200 whose
    // body stalled would pass as an answer.
    if (watch->expired) {
        failure.kind = *watch->expired;
        const int limit = failure.kind == Kind::ConnectTimeout ? limits.connectMs : limits.receiveMs;
        failure.description = describeFailure(failure.kind, 0, {}, limit / 1000);
    } else if (status.isValid()) {
        // The status is judged before the reply's error because Qt reports 4xx and 5xx answers as
        // errors too; a 404 thus becomes BadStatus with its body kept for the message functions.
        const int code = status.toInt();
        if (code >= limits.acceptFrom && code < limits.acceptBelow)
            co_return Answer{code, body};
        failure.kind = Kind::BadStatus;
        failure.hasResponse = true;
        failure.statusCode = code;
        setBody(failure, body);
        failure.description = describeFailure(Kind::BadStatus, code);
    } else {
        failure.kind = kindOf(error);
        failure.description = failure.kind == Kind::Connection || failure.kind == Kind::Cancelled
                                  ? describeFailure(failure.kind, 0, errorText)
                                  : errorText;
    }
    throw HttpError(std::move(failure));
}

} // namespace probe
