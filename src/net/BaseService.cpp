#include "net/BaseService.h"
#include "core/AppLifetime.h"
#include "core/Seam.h"

#include "core/Clock.h"
#include "core/DeviceInfo.h"
#include "core/Mask.h"
#include "core/Preferences.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/ErrorLogger.h"
#include "net/NetworkErrors.h"
#include "net/SessionExpiry.h"
#include "net/SessionManager.h"

#include <utility>
#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QHttpMultiPart>
#include <QLocale>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QNetworkReply>
#include <QPointer>
#include <QUrlQuery>

struct BaseService::Request
{
    QByteArray method;
    QString path;
    QVariantMap query;
    std::optional<Json> body;
    std::function<std::unique_ptr<QHttpMultiPart>()> formBuilder; // multipart: builds the form anew
    bool authAlways = false;  // the operation sets "Authorization" even without a saved token
    bool limits = true;       // connect and receive limits apply (the multipart client has none)
    bool report = true;       // console report and elapsed time to the monitor
    bool retried = false;     // a retry never starts a second refresh
    bool resent = false;      // sent once more after a 408 (the server read no request)
    QPointer<CancelToken> cancel;
    QString sentToken;
    QByteArray idempotencyKey; // taken at the first send; a retry repeats it
    std::optional<Json> formFields; // multipart: the text fields, read by the store check
    bool keepBody = false;          // a success's body handed back as its bytes, undecoded
};

namespace {

QByteArray g_nextKey;
QString g_nextKeyPath; // the path whose next request takes g_nextKey; empty: any
int g_connectMs = BaseService::kDefaultLimitMs;
int g_receiveMs = BaseService::kDefaultLimitMs;
int g_onTheWay = 0; // requests sent and not answered yet
Seam<void(qint64)> g_sink("BaseService.responseTimeSink");
// Filled by the live channel when it starts; until then a refresh has nothing to pause.
Seam<void()> g_beforeRefresh("BaseService.beforeRefresh", SeamBase::Optional);
Seam<void()> g_afterRefresh("BaseService.afterRefresh", SeamBase::Optional);
// The system's browser unless a test replaces it.
Seam<bool(const QString &)> g_opener("BaseService.urlOpener", SeamBase::Optional);
// The words of a write the user's rights refuse (the rights table), empty when it may be sent.
Seam<QString(const QByteArray &, const QString &, const Json *)> g_writeRefusal("BaseService.writeRefusal");

QNetworkAccessManager &network()
{
    static QNetworkAccessManager *nam = [] {
        auto *m = new QNetworkAccessManager;
        m->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        kiravo::deleteBeforeAppExit(m);
        return m;
    }();
    return *nam;
}

QString savedToken() { return SessionManager().getToken().value_or(QString()); }

struct DeviceHeaders
{
    QString id;
    QString name;
};

DeviceHeaders deviceHeaders()
{
    try {
        const device::InfoMap info = device::readDeviceInfo();
        return {device::valueOf(info, "deviceId"), device::valueOf(info, "computerName")};
    } catch (const std::exception &) {
        return {};
    }
}

QString queryText(const QVariantMap &query)
{
    if (query.isEmpty())
        return QStringLiteral("{}");
    // The query's tree masked as is (its text read back as a tree gave the same tree again).
    return json::dumpText(mask::secrets(json::fromVariant(query)));
}

QString bodyText(const std::optional<Json> &body)
{
    return body ? json::dumpText(mask::secrets(*body)) : QStringLiteral("<null>");
}

QString seconds(qint64 ms) { return QString::number(double(ms) / 1000.0, 'f', 2); }

QString failureBodyText(const RequestFailure &f)
{
    if (!f.hasResponse)
        return {};
    if (f.bodyForm == RequestFailure::BodyForm::Json)
        return json::dumpText(mask::secrets(f.jsonBody));
    return mask::secretsInText(f.textBody);
}

void reportTime(qint64 ms)
{
    if (!g_sink)
        return;
    try {
        g_sink(ms);
    } catch (...) {
    }
}

// Body text as the awaited operations decode it.
void decodeInto(HttpResponse &r, const QByteArray &raw)
{
    // The usual body is valid JSON: parse the bytes once. Anything else (a page, plain text, bytes that
    // are not UTF-8) takes the text road, which replaces invalid sequences before parsing.
    Json direct = json::parse(raw);
    if (!direct.is_discarded()) {
        r.bodyForm = RequestFailure::BodyForm::Json;
        r.json = std::move(direct);
        return;
    }
    const QString text = QString::fromUtf8(raw);
    if (auto decoded = decodeResponseText(text)) {
        r.bodyForm = RequestFailure::BodyForm::Json;
        r.json = std::move(*decoded);
    } else {
        r.bodyForm = RequestFailure::BodyForm::Text;
        r.text = text;
    }
}

} // namespace

void HttpResponse::decodeRaw()
{
    if (!rawKept)
        return;
    rawKept = false;
    decodeInto(*this, std::exchange(raw, QByteArray()));
}

namespace {

QString fieldText(const Json &value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return json::qs(value.get<std::string>());
    return json::dumpText(value);
}

QString fileNameOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

// Builds a multipart form: text fields in key order, then file parts in list order.
// `strict`: an unreadable file fails; otherwise it is skipped (and so is an empty path).
std::unique_ptr<QHttpMultiPart> buildForm(const Json &fields, const FormFiles &files, bool strict)
{
    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"%1\"").arg(json::qs(it.key())));
            part.setBody(fieldText(it.value()).toUtf8());
            form->append(part);
        }
    }
    static const QMimeDatabase mimes;
    for (const auto &[field, path] : files) {
        if (path.isEmpty() && !strict)
            continue;
        auto *file = new QFile(path, form.get());
        if (!file->open(QIODevice::ReadOnly)) {
            const QString error = file->errorString();
            delete file;
            if (strict)
                throw std::runtime_error(("Cannot read " + path + ": " + error).toStdString());
            qDebug().noquote() << "File processing error: " + error;
            continue;
        }
        const QString name = fileNameOf(path);
        QString type = mimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension).name();
        if (type.isEmpty())
            type = QStringLiteral("application/octet-stream");
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(field, name));
        part.setHeader(QNetworkRequest::ContentTypeHeader, type);
        part.setBodyDevice(file);
        form->append(part);
    }
    return form;
}

enum class Outcome { Finished, ConnectTimeout, ReceiveTimeout, Cancelled };

// A reply that failed before any byte of the request could leave: no connection was ever made. Every other
// failure (a closed connection, a time-out, a reset) may come after the server read the request.
bool neverLeft(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

// Waits for the reply with the connect limit (until the request is sent) and the receive limit
// (between data arriving), aborting it on a limit or a cancellation.
QCoro::Task<Outcome> awaitReply(QNetworkReply *reply, int connectMs, int receiveMs, CancelToken *cancel)
{
    auto outcome = std::make_shared<Outcome>(Outcome::Finished);
    std::unique_ptr<Timer> connectTimer(Clock::get().createTimer());
    std::unique_ptr<Timer> receiveTimer(Clock::get().createTimer());
    connectTimer->setSingleShot(true);
    receiveTimer->setSingleShot(true);
    auto abortWith = [reply, outcome](Outcome o) {
        if (reply->isFinished())
            return;
        *outcome = o;
        reply->abort();
    };
    QObject::connect(connectTimer.get(), &Timer::timeout, reply, [=] { abortWith(Outcome::ConnectTimeout); });
    QObject::connect(receiveTimer.get(), &Timer::timeout, reply, [=] { abortWith(Outcome::ReceiveTimeout); });
    Timer *ct = connectTimer.get();
    Timer *rt = receiveTimer.get();
    auto connected = [ct, rt, receiveMs] {
        if (ct->isActive())
            ct->stop();
        if (receiveMs > 0)
            rt->start(receiveMs);
    };
    QObject::connect(reply, &QNetworkReply::requestSent, rt, connected);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, rt, [ct] { ct->stop(); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, rt, [rt, receiveMs] {
        if (receiveMs > 0 && rt->isActive())
            rt->start(receiveMs);
    });
    if (cancel) {
        if (cancel->isCancelled())
            abortWith(Outcome::Cancelled);
        else
            QObject::connect(cancel, &CancelToken::cancelled, reply, [=] { abortWith(Outcome::Cancelled); });
    }
    if (connectMs > 0)
        connectTimer->start(connectMs);
    if (!reply->isFinished())
        co_await qCoro(reply).waitForFinished();
    co_return *outcome;
}

// Shares one refresh among the requests that need it at the same time.
class RefreshGate : public QObject
{
    Q_OBJECT
public:
    bool inFlight = false;
Q_SIGNALS:
    void finished(bool ok);
};

RefreshGate &refreshGate()
{
    static RefreshGate gate;
    return gate;
}

QCoro::Task<bool> exchangeRefreshToken()
{
    if (g_beforeRefresh)
        g_beforeRefresh();
    qDebug().noquote() << "Message is Refreshing Tokern";
    const QString refresh = SessionManager().getRefreshToken().value_or(QString());
    if (refresh.isEmpty())
        co_return false;
    // A plain client: no device headers, no authorization, no interceptor.
    QNetworkRequest request(QUrl(ApiRoutes::baseUrl() + ApiRoutes::refreshToken));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    Json body = Json::object();
    body["refreshToken"] = json::ss(refresh);
    QNetworkReply *reply = network().post(request, json::dump(body));
    reply->setParent(nullptr);
    std::unique_ptr<QNetworkReply> owner(reply);
    const Outcome outcome = co_await awaitReply(reply, g_connectMs, g_receiveMs, nullptr);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.isValid() ? status.toInt() : 0;
    if (outcome != Outcome::Finished || code < 200 || code > 299) {
        QString why = outcome == Outcome::Finished ? reply->errorString() : QStringLiteral("time-out");
        if (code)
            why = describeFailure(RequestFailure::Kind::BadStatus, code);
        qInfo().noquote() << "Failed to refresh token: " + why;
        co_return false;
    }
    const Json answer = json::parse(reply->readAll());
    const Json *data = answer.is_object() && answer.contains("data") ? &answer["data"] : nullptr;
    if (!data || !data->is_object() || !data->contains("accessToken") || !(*data)["accessToken"].is_string())
        co_return false;
    const QString token = json::qs((*data)["accessToken"].get<std::string>());
    if (token.isEmpty())
        co_return false;
    SessionManager().saveToken(token);
    if (g_afterRefresh)
        g_afterRefresh();
    co_return true;
}

QCoro::Task<> endSession()
{
    SessionManager session;
    session.saveToken(QString());
    session.saveRefreshToken(QString());
    co_await SessionExpiry::instance().showTokenExpiredDialog();
}

} // namespace

// ---- settings --------------------------------------------------------------------------------

void BaseService::setTimeLimits(int connectMs, int receiveMs)
{
    g_connectMs = connectMs;
    g_receiveMs = receiveMs;
}

void BaseService::setResponseTimeSink(std::function<void(qint64)> sink) { g_sink = std::move(sink); }

void BaseService::setRefreshHooks(std::function<void()> beforeRefresh, std::function<void()> afterRefresh)
{
    g_beforeRefresh = std::move(beforeRefresh);
    g_afterRefresh = std::move(afterRefresh);
}

void BaseService::setUrlOpener(std::function<bool(const QString &)> opener) { g_opener = std::move(opener); }

void BaseService::setWriteRefusal(std::function<QString(const QByteArray &, const QString &, const Json *)> refusal)
{
    g_writeRefusal = std::move(refusal);
}

void BaseService::setNextIdempotencyKey(const QByteArray &key, const QString &path)
{
    g_nextKey = key;
    g_nextKeyPath = key.isEmpty() ? QString() : path;
}

QList<QPair<QByteArray, QByteArray>> BaseService::standardHeaders()
{
    static const DeviceHeaders device = deviceHeaders();
    // The language in force ("hi_IN"), so the server's messages follow the one the user chose; the system's
    // until a table is in force.
    const QString language = LocalString::instance().locale();
    return {
        {"accept", "application/json"},
        {"Content-Type", "application/json"},
        {"os", wire::platformName.toUtf8()},
        {"lng", (language.isEmpty() ? QLocale::system().name() : language).toUtf8()},
        {"x-device-id", device.id.toUtf8()},
        {"x-device-type", wire::platformName.toUtf8()},
        {"x-device-name", device.name.toUtf8()},
        {"x-app-source", wire::appSource.toUtf8()},
    };
}

Preferences &BaseService::prefs()
{
    if (!m_prefs)
        m_prefs = &Preferences::shared();
    return *m_prefs;
}

// ---- the request pipeline --------------------------------------------------------------------

namespace {
// A request body that is sent once. Qt's HTTP layer sends a request again by itself when the connection
// drops before the answer; against a server without idempotency keys that silently makes a second
// record. Once read, this body cannot be rewound, so such a resend fails (ContentReSendError) and the
// caller sees the dropped connection (a creation is then in doubt and looked up before any resend).
class OnceBody : public QIODevice
{
public:
    // (Not a QBuffer: Qt reads a QBuffer's bytes directly and rewinds them itself.)
    explicit OnceBody(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_data.size(); }
    bool seek(qint64 pos) override
    {
        if ((m_read && pos != m_offset) || pos < 0 || pos > m_data.size() || !QIODevice::seek(pos))
            return false;
        m_offset = pos;
        return true;
    }
    bool reset() override { return seek(0); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, qint64(m_data.size()) - m_offset);
        if (n <= 0)
            return 0;
        m_read = true;
        memcpy(data, m_data.constData() + m_offset, size_t(n));
        m_offset += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_offset = 0;
    bool m_read = false;
};
} // namespace

namespace {
// The paths that end with the store's id.
bool endsWithStoreId(const QString &path)
{
    // Each route with its empty store segment ("route/"), made once.
    static const QStringList routes = [] {
        QStringList out;
        for (const QString &route : {ApiRoutes::getAllTables, ApiRoutes::createTablesByCount, ApiRoutes::getCartSettings,
                                     ApiRoutes::getAllConnections, ApiRoutes::getShopSettings,
                                     ApiRoutes::updateStoreSetting, ApiRoutes::editOwnerAndStore})
            out.append(route + u'/');
        return out;
    }();
    if (path == ApiRoutes::getKotList)
        return true;
    for (const QString &route : routes)
        if (path.startsWith(route) && (path.size() == route.size() || path.at(route.size()) == u'/'))
            return true;
    return false;
}

bool blankStore(const Json &value)
{
    if (value.is_null())
        return true;
    const QString text = fieldText(value).trimmed();
    return text.isEmpty() || text == QLatin1String("null");
}

// A request that names a store without one: an empty "storeId" in its query, its JSON body or its form,
// or an empty store segment in its path.
bool namesNoStore(const BaseService::Request &req)
{
    if (req.query.contains(QStringLiteral("storeId")) && blankStore(json::fromVariant(req.query.value("storeId"))))
        return true;
    for (const std::optional<Json> *fields : {&req.body, &req.formFields})
        if (*fields && (*fields)->is_object() && (*fields)->contains("storeId") && blankStore((**fields)["storeId"]))
            return true;
    return endsWithStoreId(req.path);
}
} // namespace

int BaseService::requestsOnTheWay() { return g_onTheWay; }

QCoro::Task<HttpResponse> BaseService::send(std::shared_ptr<Request> req)
{
    ++g_onTheWay;
    const auto offTheWay = qScopeGuard([] { --g_onTheWay; });
    // Never sent without its store: it fails at once as the server refuses it, with the reason.
    if (namesNoStore(*req)) {
        RequestFailure failure;
        failure.kind = RequestFailure::Kind::BadStatus;
        failure.hasResponse = true;
        failure.statusCode = 400;
        failure.bodyForm = RequestFailure::BodyForm::Json;
        failure.description = LocalString::instance().tr(QStringLiteral("sel_sto_to_cont"));
        failure.jsonBody = Json{{"status", false}, {"message", json::ss(failure.description)}, {"data", nullptr}};
        qWarning().noquote() << "⛔ Not sent without a store: " + QString::fromLatin1(req->method) + u' ' + req->path;
        throw HttpError(failure);
    }
    // Never sent without its right: a write the user's rights refuse fails at once with the server's refusal
    // (403 and its words), whichever road started it, and nothing reaches the server.
    if (req->method != "GET" && g_writeRefusal) {
        const std::optional<Json> &fields = req->body ? req->body : req->formFields;
        const QString refused = g_writeRefusal(req->method, req->path, fields ? &*fields : nullptr);
        if (!refused.isEmpty()) {
            RequestFailure failure;
            failure.kind = RequestFailure::Kind::BadStatus;
            failure.hasResponse = true;
            failure.statusCode = 403;
            failure.bodyForm = RequestFailure::BodyForm::Json;
            failure.description = refused;
            failure.jsonBody = Json{{"status", false}, {"message", json::ss(refused)}, {"data", nullptr}};
            qWarning().noquote() << "⛔ Not sent without its right: " + QString::fromLatin1(req->method) + u' ' + req->path;
            throw HttpError(failure);
        }
    }
    // Never sent before there is a session: an operation that needs the sign-in's token fails at once, as
    // the server would refuse it, and nothing reaches the server.
    if (req->authAlways && savedToken().isEmpty()) {
        RequestFailure failure;
        failure.kind = RequestFailure::Kind::BadStatus;
        failure.hasResponse = true;
        failure.statusCode = 401;
        failure.bodyForm = RequestFailure::BodyForm::Json;
        failure.description = LocalString::instance().tr(QStringLiteral("sign_in_to_continue"));
        failure.jsonBody = Json{{"status", false}, {"message", json::ss(failure.description)}, {"data", nullptr}};
        qInfo().noquote() << "⛔ Not sent before the sign-in: " + QString::fromLatin1(req->method) + u' ' + req->path;
        throw HttpError(failure);
    }
    QUrl url(ApiRoutes::baseUrl() + req->path);
    if (!req->query.isEmpty()) {
        QUrlQuery q(url);
        for (auto it = req->query.begin(); it != req->query.end(); ++it)
            q.addQueryItem(it.key(), fieldText(json::fromVariant(it.value())));
        url.setQuery(q);
    }
    QNetworkRequest nr(url);
    // An idle connection is closed well before a server's usual keep-alive ends, so a request never goes out
    // on a connection the server is closing (it answered 408 or dropped it unanswered).
    nr.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute, kIdleConnectionSeconds);
    const bool multipart = bool(req->formBuilder);
    for (const auto &[name, value] : standardHeaders()) {
        if (multipart && name == "Content-Type")
            continue; // the client sets multipart/form-data with the boundary
        nr.setRawHeader(name, value);
    }
    if (req->idempotencyKey.isEmpty() && !g_nextKey.isEmpty() && (g_nextKeyPath.isEmpty() || g_nextKeyPath == req->path)) {
        req->idempotencyKey = std::exchange(g_nextKey, QByteArray());
        g_nextKeyPath.clear();
    }
    if (!req->idempotencyKey.isEmpty())
        nr.setRawHeader("Idempotency-Key", req->idempotencyKey);
    const QString token = savedToken();
    if (req->authAlways)
        nr.setRawHeader("Authorization", ("Bearer " + token).toUtf8());
    if (!token.isEmpty())
        nr.setRawHeader("Authorization", ("Bearer " + token).toUtf8());
    req->sentToken = token;

    const qint64 started = Clock::get().monotonicMs();
    QNetworkReply *reply = nullptr;
    if (multipart) {
        std::unique_ptr<QHttpMultiPart> form = req->formBuilder();
        reply = network().sendCustomRequest(nr, req->method, form.get());
        form.release()->setParent(reply);
    } else if (req->body) {
        auto *body = new OnceBody(json::dump(*req->body));
        nr.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
        reply = network().sendCustomRequest(nr, req->method, body);
        body->setParent(reply);
    } else {
        reply = network().sendCustomRequest(nr, req->method);
    }
    reply->setParent(nullptr);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply, [](QNetworkReply *r) { r->deleteLater(); });

    // Computed before the await: GCC 12 mishandles ?: and && inside a co_await expression.
    const int connectMs = req->limits ? g_connectMs : 0;
    const int receiveMs = req->limits ? g_receiveMs : 0;
    const Outcome outcome = co_await awaitReply(reply, connectMs, receiveMs, req->cancel.data());
    const qint64 elapsed = Clock::get().monotonicMs() - started;
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool answered = outcome == Outcome::Finished && statusAttr.isValid();
    const int status = answered ? statusAttr.toInt() : 0;
    if (answered)
        linkstate::report(true);

    if (answered && status >= 200 && status <= 299) {
        HttpResponse response;
        response.statusCode = status;
        response.headers = reply->rawHeaderPairs();
        if (req->keepBody) {
            response.raw = reply->readAll();
            response.rawKept = true;
        } else {
            decodeInto(response, reply->readAll());
        }
        if (req->report) {
            const QByteArray serverTime = response.header("X-Response-Time");
            qInfo().noquote() << "🔁 API: " + req->path;
            qInfo().noquote() << "🔍 Query: " + queryText(req->query);
            qInfo().noquote() << "🔍 Body: " + bodyText(req->body);
            qInfo().noquote() << "⏱️ Total Time: " + seconds(elapsed) + " s";
            qInfo().noquote() << "⚙️ Server Processing Time: " +
                                     (serverTime.isEmpty() ? QStringLiteral("unknown") : QString::fromUtf8(serverTime));
            reportTime(elapsed);
        }
        co_return response;
    }

    // 408: the server read no request (an idle connection it was closing), so nothing was carried out.
    if (answered && status == 408 && !req->resent) {
        qInfo().noquote() << "🔁 408 on " + QString::fromLatin1(req->method) + " " + req->path + ": sent once more";
        req->resent = true;
        owner.reset();
        co_return co_await send(req);
    }

    RequestFailure failure;
    if (answered) {
        failure.kind = RequestFailure::Kind::BadStatus;
        failure.hasResponse = true;
        failure.statusCode = status;
        failure.headers = reply->rawHeaderPairs();
        failure.bodyForm = RequestFailure::BodyForm::Text;
        failure.textBody = QString::fromUtf8(reply->readAll());
        failure.description = describeFailure(failure.kind, status);
    } else {
        const int limitMs = outcome == Outcome::ConnectTimeout ? g_connectMs : g_receiveMs;
        switch (outcome) {
        case Outcome::ConnectTimeout:
            failure.kind = RequestFailure::Kind::ConnectTimeout;
            break;
        case Outcome::ReceiveTimeout:
            failure.kind = RequestFailure::Kind::ReceiveTimeout;
            break;
        case Outcome::Cancelled:
            failure.kind = RequestFailure::Kind::Cancelled;
            break;
        case Outcome::Finished:
            failure.kind = reply->error() == QNetworkReply::OperationCanceledError ? RequestFailure::Kind::Cancelled
                                                                                    : RequestFailure::Kind::Connection;
            failure.neverSent = neverLeft(reply->error());
            break;
        }
        failure.description = describeFailure(failure.kind, 0, reply->errorString(), qMax(1, limitMs / 1000));
    }
    failure = normalizedFailure(failure);
    if (!answered && isNetworkError(failure))
        linkstate::report(false);

    std::optional<HttpResponse> completed;
    std::exception_ptr retryFailure;
    try {
        completed = co_await handle401(req, failure);
    } catch (...) {
        retryFailure = std::current_exception();
    }

    const qint64 failedAfter = Clock::get().monotonicMs() - started;
    if (req->report) {
        qInfo().noquote() << "❌ API Error: " + req->path;
        qInfo().noquote() << (req->method == "GET" ? QStringLiteral("❌ request body: <none> (GET)")
                                                  : "❌ request body: " + bodyText(req->body));
        qInfo().noquote() << "❌ response Error: " + failureBodyText(failure);
        qInfo().noquote() << "⏱️ Total Time: " + seconds(failedAfter) + " s";
        reportTime(failedAfter);
    }
    if (retryFailure)
        std::rethrow_exception(retryFailure);
    if (completed)
        co_return *completed;
    throw HttpError(failure);
}

QCoro::Task<std::optional<HttpResponse>> BaseService::handle401(std::shared_ptr<Request> req,
                                                                const RequestFailure &failure)
{
    qDebug().noquote() << failure.description;
    if (!failure.hasResponse) {
        qDebug().noquote() << "[401-Handler] ❌ No response received. Error: " + failure.description;
        co_return std::nullopt;
    }
    qDebug().noquote() << "[401-Handler] Response Code: " + QString::number(failure.statusCode);
    if (failure.statusCode != 401)
        co_return std::nullopt;
    // Sent without a session: there is nothing to refresh or end, the request simply failed.
    if (req->sentToken.isEmpty()) {
        qDebug().noquote() << "⛔ Unauthorised request without a session: " + req->path;
        co_return std::nullopt;
    }
    // Sent under a session being signed out (the sign-out's own call to the server among them, answered after a
    // reset or an end elsewhere): the sign-out ends it. Nothing is refreshed, and no "Session expired" stands
    // over the sign-in page and the session after it.
    if (SessionManager::signingOutOf(req->sentToken)) {
        qDebug().noquote() << "⛔ Unauthorised answer to a request of a session being signed out: " + req->path;
        co_return std::nullopt;
    }
    // Signed out since it left (no keys now): there is no session to refresh or end.
    if (savedToken().isEmpty()) {
        qDebug().noquote() << "⛔ Unauthorised answer to a request of a session since signed out: " + req->path;
        co_return std::nullopt;
    }

    const bool canRefresh = !req->retried && failure.bodyForm == RequestFailure::BodyForm::Json &&
                            failure.jsonBody.is_object() && failure.jsonBody.contains("canRefresh") &&
                            failure.jsonBody["canRefresh"].is_boolean() &&
                            failure.jsonBody["canRefresh"].get<bool>();
    if (!canRefresh) {
        // Sent under an earlier session (signed out, and maybe in again, while it was on its way): the
        // session now, or the sign-in under way, is not the one that expired.
        const QString current = savedToken();
        if (current != req->sentToken) {
            qDebug().noquote() << "⛔ Unauthorised answer to a request of an earlier session: " + req->path;
            co_return std::nullopt;
        }
        qDebug().noquote() << "⛔ Token expired and cannot be refreshed.";
        co_await endSession();
        co_return std::nullopt;
    }

    qDebug().noquote() << "🔄 Attempting to refresh token...";
    // Another request may have renewed the token since this one left: then only the retry is needed.
    const QString current = savedToken();
    bool refreshed = !current.isEmpty() && current != req->sentToken;
    if (!refreshed)
        refreshed = co_await BaseService::refreshAuthToken();
    if (!refreshed) {
        qDebug().noquote() << "❌ Token refresh failed.";
        co_await endSession();
        co_return std::nullopt;
    }

    auto retry = std::make_shared<Request>(*req);
    retry->retried = true;
    retry->limits = true; // retried on the standard client
    retry->cancel = nullptr;
    qDebug().noquote() << "🔁 Retrying request: " + QString::fromLatin1(req->method) + " " + req->path;
    if (retry->formBuilder)
        qDebug().noquote() << "♻️ Rebuilding FormData for retry...";
    try {
        HttpResponse answer = co_await send(retry);
        qDebug().noquote() << "✅ Retry response status: " + QString::number(answer.statusCode);
        co_return answer;
    } catch (const HttpError &e) {
        qDebug().noquote() << "❌ Retry request failed: " + QString::fromUtf8(e.what());
        // A 401 on the retry has already ended the session; the caller gets its first failure.
        if (e.statusCode() == 401)
            co_return std::nullopt;
        throw;
    }
}

QCoro::Task<bool> BaseService::refreshAuthToken()
{
    RefreshGate &gate = refreshGate();
    if (gate.inFlight) {
        const bool ok = co_await qCoro(&gate, &RefreshGate::finished);
        co_return ok;
    }
    gate.inFlight = true;
    bool ok = false;
    try {
        ok = co_await exchangeRefreshToken();
    } catch (const std::exception &e) {
        qInfo().noquote() << "Failed to refresh token: " + QString::fromUtf8(e.what());
    }
    gate.inFlight = false;
    Q_EMIT gate.finished(ok);
    co_return ok;
}

QCoro::Task<> BaseService::sessionExpiredAfterRefreshFailure() { co_await endSession(); }

// ---- operations ------------------------------------------------------------------------------

namespace {
// The standard client's request for one operation.
std::shared_ptr<BaseService::Request> jsonRequest(const QByteArray &method, const QString &path, bool authAlways,
                                                  std::optional<Json> body = std::nullopt, QVariantMap query = {})
{
    auto req = std::make_shared<BaseService::Request>();
    req->method = method;
    req->path = path;
    req->authAlways = authAlways;
    req->body = std::move(body);
    req->query = std::move(query);
    return req;
}
} // namespace

QCoro::Task<HttpResponse> BaseService::getData(const QString &path, bool isTokenRequired, const QVariantMap &queryBody)
{
    auto req = jsonRequest("GET", path, isTokenRequired, std::nullopt, queryBody);
    // The arguments are references: after the first suspension only the request's own copies are read.
    try {
        co_return co_await send(req);
    } catch (const HttpError &) {
        qInfo().noquote() << req->path + " " + queryText(req->query);
        throw;
    }
}

QCoro::Task<HttpResponse> BaseService::getDataKeepingBody(const QString &path, bool isTokenRequired,
                                                          const QVariantMap &queryBody)
{
    auto req = jsonRequest("GET", path, isTokenRequired, std::nullopt, queryBody);
    req->keepBody = true;
    try {
        co_return co_await send(req);
    } catch (const HttpError &) {
        qInfo().noquote() << req->path + " " + queryText(req->query);
        throw;
    }
}

QCoro::Task<HttpResponse> BaseService::postData(const Json &body, const QString &path, bool isTokenRequired)
{
    prefs();
    auto req = jsonRequest("POST", path, isTokenRequired, body);
    co_return co_await send(req);
}

QCoro::Task<HttpResponse> BaseService::putData(const Json &body, const QString &path)
{
    prefs();
    auto req = jsonRequest("PUT", path, true, body);
    co_return co_await send(req);
}

QCoro::Task<HttpResponse> BaseService::patchData(const QString &path, const std::optional<Json> &body)
{
    auto req = jsonRequest("PATCH", path, true, body);
    qInfo().noquote() << "📡 PATCH Request => " + ApiRoutes::baseUrl() + path;
    QStringList headers;
    for (const auto &[k, v] : standardHeaders())
        headers << QString::fromUtf8(k) + ": " + QString::fromUtf8(v);
    headers << "Authorization: Bearer " + QString::fromLatin1(mask::kMasked);
    qInfo().noquote() << "📦 Headers => {" + headers.join(", ") + "}";
    qInfo().noquote() << "📝 Body => " + bodyText(body);
    try {
        co_return co_await send(req);
    } catch (const HttpError &e) {
        qInfo().noquote() << "❌ PATCH Error => " + req->path + ", Body: " + bodyText(req->body);
        if (e.failure().hasResponse)
            qInfo().noquote() << "❌ Response => " + failureBodyText(e.failure());
        throw;
    }
}

QCoro::Task<HttpResponse> BaseService::deleteData(const QString &path, const std::optional<Json> &body,
                                                  const QVariantMap &queryParameters)
{
    prefs();
    auto req = jsonRequest("DELETE", path, true, body, queryParameters);
    co_return co_await send(req);
}

QCoro::Task<HttpResponse> BaseService::getDataWithCancel(CancelToken *cancel, const QVariantMap &queryParameters)
{
    auto req = jsonRequest("GET", ApiRoutes::product, true, std::nullopt, queryParameters);
    req->cancel = cancel;
    try {
        co_return co_await send(req);
    } catch (const HttpError &) {
        qInfo().noquote() << "product " + queryText(req->query);
        throw;
    }
}

QCoro::Task<HttpResponse> BaseService::getProductPageWithCancel(CancelToken *cancel, const QVariantMap &queryParameters)
{
    auto req = jsonRequest("GET", ApiRoutes::product, true, std::nullopt, queryParameters);
    req->cancel = cancel;
    req->keepBody = true;
    try {
        co_return co_await send(req);
    } catch (const HttpError &) {
        qInfo().noquote() << "product " + queryText(req->query);
        throw;
    }
}

namespace {
// Runs a request whose body goes to a callback; `onFailure` gets the failure text.
void detach(QCoro::Task<HttpResponse> task, std::function<void(const Json &)> callback,
            std::function<void(const QString &)> onFailure)
{
    auto run = [](QCoro::Task<HttpResponse> t, std::function<void(const Json &)> cb,
                  std::function<void(const QString &)> fail) -> QCoro::Task<> {
        try {
            const HttpResponse r = co_await std::move(t);
            if (cb)
                cb(r.body());
        } catch (const std::exception &e) {
            fail(QString::fromUtf8(e.what()));
        }
    };
    QCoro::connect(run(std::move(task), std::move(callback), std::move(onFailure)), QCoreApplication::instance(),
                   [] {});
}
} // namespace

void BaseService::getDataWithOutWait(const QString &path, std::function<void(const Json &)> callback,
                                     const QVariantMap &queryParameters)
{
    auto req = jsonRequest("GET", path, true, std::nullopt, queryParameters);
    const QString url = ApiRoutes::baseUrl() + path;
    detach(send(req), std::move(callback),
           [url](const QString &why) { qInfo().noquote() << "getDataWithOutWait " + url + " " + why; });
}

void BaseService::getDataSync(std::function<void(const Json &)> callback, const QVariantMap &queryParameters)
{
    auto req = jsonRequest("GET", ApiRoutes::hsn, true, std::nullopt, queryParameters);
    detach(send(req), std::move(callback), [](const QString &why) {
        ErrorLogger::logError(why, {}, QStringLiteral("Zone Guarded Error"));
    });
}

namespace {
// The multipart client's request: bearer always set, no time limits, no console report.
std::shared_ptr<BaseService::Request> multipartRequest(const QByteArray &method, const QString &path,
                                                       std::function<std::unique_ptr<QHttpMultiPart>()> builder)
{
    auto req = std::make_shared<BaseService::Request>();
    req->method = method;
    req->path = path;
    req->authAlways = true;
    req->limits = false;
    req->report = false;
    req->formBuilder = std::move(builder);
    return req;
}
} // namespace

QCoro::Task<HttpResponse> BaseService::postMultiPartData(const Json &fields, const QString &path,
                                                         const FormFiles &files)
{
    prefs();
    auto req = multipartRequest("POST", path, [fields, files] { return buildForm(fields, files, false); });
    req->formFields = fields;
    try {
        co_return co_await send(req);
    } catch (const HttpError &e) {
        qInfo().noquote() << e.what();
        throw;
    }
}

QCoro::Task<std::optional<HttpResponse>> BaseService::putMultiPartData(const Json &fields, const QString &path,
                                                                       const FormFiles &files)
{
    prefs();
    buildForm(fields, files, true); // an unreadable file fails here, before anything is sent
    auto req = multipartRequest("PUT", path, [fields, files] { return buildForm(fields, files, true); });
    req->formFields = fields;
    try {
        co_return co_await send(req);
    } catch (const HttpError &e) {
        const RequestFailure &f = e.failure();
        if (!f.hasResponse)
            co_return std::nullopt;
        HttpResponse r;
        r.statusCode = f.statusCode;
        r.headers = f.headers;
        r.bodyForm = f.bodyForm;
        r.json = f.jsonBody;
        r.text = f.textBody;
        co_return r;
    }
}

QCoro::Task<HttpResponse> BaseService::putMultiPartData2(const Json &fields, const QString &path)
{
    prefs();
    auto req = multipartRequest("PUT", path, [fields] { return buildForm(fields, {}, false); });
    req->formFields = fields;
    try {
        HttpResponse r = co_await send(req);
        qInfo().noquote() << "response: " + mask::secretsInText(json::dumpText(r.body()));
        co_return r;
    } catch (const HttpError &e) {
        qInfo().noquote() << e.what();
        throw;
    }
}

void BaseService::downloadFile()
{
    const QString address = ApiRoutes::baseUrl() + ApiRoutes::downloadBulkUploadTemplate;
    qInfo().noquote() << "download file";
    qInfo().noquote() << address;
    const bool opened = g_opener ? g_opener(address) : QDesktopServices::openUrl(QUrl(address));
    if (!opened)
        throw std::runtime_error(("Could not launch " + address).toStdString());
}

#include "BaseService.moc"
