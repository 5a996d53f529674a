#pragma once
// The one way to talk to the REST backend. Every request gets the standard headers, the bearer token,
// connect and receive limits, the failure-body rewrite, the 401 handling (one shared token refresh and
// one retry, or the end of the session), a console report with secrets masked, and its elapsed time
// reported to the connectivity monitor.

#include "core/Json.h"
#include "net/HttpTypes.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QHttpMultiPart;
class QNetworkAccessManager;
class Preferences;

// A file part of a multipart form: the field name and the file's path.
using FormFiles = QList<QPair<QString, QString>>;

class BaseService
{
public:
    static constexpr int kDefaultLimitMs = 50'000;
    // Idle connections are closed after this, shorter than a server's usual keep-alive.
    static constexpr int kIdleConnectionSeconds = 4;

    BaseService() = default;

    // --- JSON requests (standard client) ------------------------------------------------------
    QCoro::Task<HttpResponse> getData(const QString &path, bool isTokenRequired = false,
                                      const QVariantMap &queryBody = {});
    // As getData; the answer's body kept as its bytes (HttpResponse::raw) for the caller to read.
    QCoro::Task<HttpResponse> getDataKeepingBody(const QString &path, bool isTokenRequired,
                                                 const QVariantMap &queryBody);
    QCoro::Task<HttpResponse> postData(const Json &body, const QString &path, bool isTokenRequired);
    QCoro::Task<HttpResponse> putData(const Json &body, const QString &path);
    QCoro::Task<HttpResponse> patchData(const QString &path, const std::optional<Json> &body = std::nullopt);
    QCoro::Task<HttpResponse> deleteData(const QString &path, const std::optional<Json> &body = std::nullopt,
                                         const QVariantMap &queryParameters = {});
    // GET "product", cancellable: cancelling the token fails the pending request as cancelled.
    QCoro::Task<HttpResponse> getDataWithCancel(CancelToken *cancel, const QVariantMap &queryParameters);
    // As getDataWithCancel; the answer's body kept as its bytes (HttpResponse::raw) for the caller to read.
    QCoro::Task<HttpResponse> getProductPageWithCancel(CancelToken *cancel, const QVariantMap &queryParameters);
    // Fire and forget: the callback gets the body later; a failure is printed and the callback not called.
    void getDataWithOutWait(const QString &path, std::function<void(const Json &)> callback,
                            const QVariantMap &queryParameters = {});
    // GET "hsn"; a failure goes to the process-wide error log.
    void getDataSync(std::function<void(const Json &)> callback, const QVariantMap &queryParameters = {});

    // --- multipart (no time limits); `fields` is a JSON object, sent in its key order ----------
    // Unreadable files and files with an empty path are skipped.
    QCoro::Task<HttpResponse> postMultiPartData(const Json &fields, const QString &path,
                                                const FormFiles &files = {});
    // An unreadable file fails the call; a transport failure returns its answer (or nothing) instead of raising.
    QCoro::Task<std::optional<HttpResponse>> putMultiPartData(const Json &fields, const QString &path,
                                                              const FormFiles &files);
    QCoro::Task<HttpResponse> putMultiPartData2(const Json &fields, const QString &path);
    // Opens base URL + "bulkupload/download" in the system browser; throws std::runtime_error when it cannot.
    static void downloadFile();

    // --- token refresh and session expiry -------------------------------------------------------
    // Exchanges the refresh token for a new access token; requests that need it at once share one exchange.
    static QCoro::Task<bool> refreshAuthToken();
    // Ends the session after the live channel's refresh failed: both tokens emptied, then the dialog.
    static QCoro::Task<> sessionExpiredAfterRefreshFailure();

    // --- settings and hooks -------------------------------------------------------------------
    // Connect and receive limits of the standard client (tests shorten them); 0 = none.
    static void setTimeLimits(int connectMs, int receiveMs);
    static void resetTimeLimits() { setTimeLimits(kDefaultLimitMs, kDefaultLimitMs); }
    // Called with every request's elapsed milliseconds (the connectivity monitor).
    static void setResponseTimeSink(std::function<void(qint64)> sink);
    // Called before a refresh (make sure the live channel exists) and after a successful one (reconnect it).
    static void setRefreshHooks(std::function<void()> beforeRefresh, std::function<void()> afterRefresh);
    // Opens a URL with the system's handler; replaced in tests.
    static void setUrlOpener(std::function<bool(const QString &)> opener);
    // Asked before every write with its method, path and body (JSON or form fields): non-empty words refuse it
    // unsent, as a 403 (the rights table, ui/WriteRights.h).
    static void setWriteRefusal(std::function<QString(const QByteArray &, const QString &, const Json *)> refusal);

    // The next request sent to `path` (to any path when empty) carries this "Idempotency-Key" header
    // (and so does its retry after a refresh); the key is used once. A repeated creation with the same
    // key gets the first one's record. An empty key withdraws one that no request took.
    static void setNextIdempotencyKey(const QByteArray &key, const QString &path = {});

    // The standard header values.
    static QList<QPair<QByteArray, QByteArray>> standardHeaders();
    // Requests sent and not answered yet (a test waits until the till has none on its way).
    static int requestsOnTheWay();

    struct Request;

private:
    Preferences &prefs();
    static QCoro::Task<HttpResponse> send(std::shared_ptr<Request> request);
    static QCoro::Task<std::optional<HttpResponse>> handle401(std::shared_ptr<Request> request,
                                                              const RequestFailure &failure);

    Preferences *m_prefs = nullptr;
};
