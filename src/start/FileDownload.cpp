/*
 * Fetches one URL into a ".part" file inside a coroutine and renames it to the target at the end.
 * Signal handlers on the reply write the data, vet redirects and watch the time limit; when one of
 * them has to stop the transfer, it records the reason in a shared `State` and aborts the reply.
 * The abort finishes the reply, the coroutine resumes, and it turns the recorded reason into a
 * single DownloadError. The state is shared so that it stays valid if the FileDownload object is
 * destroyed during the wait.
 */
#include "start/FileDownload.h"

#include "core/Clock.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <atomic>
#include <optional>

namespace {
std::atomic_bool g_allowLoopbackHttp{false};

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Text that is not a numeric address gives a null QHostAddress; no name lookup takes place.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
} // namespace

DownloadError::DownloadError(Kind kind, const QString &message, int httpStatus)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_httpStatus(httpStatus)
{
}

struct FileDownload::State
{
    QPointer<QNetworkReply> reply;
    bool running = false;
    bool cancelled = false;
    bool timedOut = false;
    QString refusedRedirect;
    QString writeError;
};

void FileDownload::setAllowInsecureLoopbackForTests(bool allow)
{
    g_allowLoopbackHttp = allow;
}

bool FileDownload::allowInsecureLoopbackForTests()
{
    return g_allowLoopbackHttp;
}

void FileDownload::checkLink(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        throw DownloadError(DownloadError::Kind::InvalidLink,
                            QStringLiteral("The download link is not a valid web address: \"%1\"").arg(url.toString()));
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return;
    if (scheme == QLatin1String("http") && g_allowLoopbackHttp && isLoopbackHost(url.host()))
        return;
    throw DownloadError(DownloadError::Kind::InsecureLink,
                        QStringLiteral("Only HTTPS download links are allowed; refused \"%1\"")
                            .arg(url.toDisplayString(QUrl::RemoveUserInfo)));
}

FileDownload::FileDownload(QObject *parent) : QObject(parent) {}

FileDownload::~FileDownload()
{
    cancel();
}

bool FileDownload::isRunning() const
{
    return m_state && m_state->running;
}

void FileDownload::cancel()
{
    if (!m_state || !m_state->running)
        return;
    // Set before the abort, because abort() can emit finished and resume the coroutine at once,
    // which then reads this flag.
    m_state->cancelled = true;
    if (m_state->reply)
        m_state->reply->abort();
}

QCoro::Task<> FileDownload::downloadTo(QUrl url, QString targetPath)
{
    checkLink(url);
    // One object runs one download at a time: a second call would replace `m_state`, and cancel()
    // could no longer reach the first.
    if (isRunning())
        throw DownloadError(DownloadError::Kind::File, QStringLiteral("A download is already running"));

    // Everything the coroutine touches after a suspension lives in the frame or in `state`.
    auto state = std::make_shared<State>();
    m_state = state;
    state->running = true;
    // Copied, so a setLimits() call during the transfer affects only the next download.
    const Limits limits = m_limits;

    const QString partPath = partialPath(targetPath);
    QFile::remove(partPath); // a leftover of an interrupted run
    QFile file(partPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        state->running = false;
        throw DownloadError(DownloadError::Kind::File,
                            QStringLiteral("Cannot write \"%1\": %2").arg(partPath, file.errorString()));
    }

    QNetworkAccessManager network; // a fresh client per download
    QNetworkRequest request(url);
    // With this policy Qt waits at each redirect for redirectAllowed(), which gives checkLink a
    // chance to refuse the new address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    QNetworkReply *reply = network.get(request);
    state->reply = reply;

    // One single-shot timer serves both limits: it starts with `sendMs`, and each readyRead
    // restarts it with `receiveMs`. Redirects do not restart it, so with the defaults the first
    // data must arrive within 120 seconds in total.
    Timer *limit = Clock::get().createTimer(reply);
    limit->setSingleShot(true);
    QObject::connect(limit, &Timer::timeout, reply, [state, reply] {
        state->timedOut = true;
        reply->abort();
    });
    limit->start(limits.sendMs);

    QObject::connect(reply, &QNetworkReply::redirected, reply, [state, reply](const QUrl &to) {
        try {
            checkLink(to);
            Q_EMIT reply->redirectAllowed();
        } catch (const DownloadError &e) {
            // The exception must not leave a signal handler, so its text is stored and rethrown by
            // the coroutine as InsecureLink.
            state->refusedRedirect = e.message();
            reply->abort();
        }
    });
    // Progress is reported from every piece written (QNetworkReply's own report is rate-limited).
    qint64 received = 0;
    // Captures `file` and `received` by reference; both live in the coroutine frame.
    auto drain = [this, state, reply, &file, &received] {
        // Read before the status test, so the body of an error answer is taken out of the reply
        // and dropped.
        const QByteArray chunk = reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (chunk.isEmpty() || !state->writeError.isEmpty() || status < 200 || status > 299)
            return; // an error page is not the file
        if (file.write(chunk) != chunk.size()) {
            state->writeError = QStringLiteral("Cannot write \"%1\": %2").arg(file.fileName(), file.errorString());
            reply->abort();
            return;
        }
        received += chunk.size();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        Q_EMIT progress(received, length.isValid() ? length.toLongLong() : -1);
    };
    QObject::connect(reply, &QNetworkReply::readyRead, this, [drain, limit, limits] {
        limit->start(limits.receiveMs);
        drain();
    });

    // A reply that has already finished will not emit the signal again, and waiting for it would
    // never end.
    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
    limit->stop();
    // Picks up bytes that came with the end of the transfer. Skipped after a cancel, since that
    // may come from the destructor and `drain` uses `this`.
    if (!state->cancelled)
        drain();
    file.close();
    state->running = false;
    state->reply = nullptr;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    std::optional<DownloadError> failure;
    // The order matters. Each abort above also leaves an error on the reply, so the recorded
    // reasons are tested before reply->error(). The HTTP status comes before it too, because Qt
    // reports a 404 as a reply error; this way it becomes HttpStatus with code 404 instead of
    // Network.
    if (state->cancelled) {
        failure.emplace(DownloadError::Kind::Cancelled, QStringLiteral("The download was cancelled"));
    } else if (!state->refusedRedirect.isEmpty()) {
        failure.emplace(DownloadError::Kind::InsecureLink, state->refusedRedirect);
    } else if (state->timedOut) {
        failure.emplace(DownloadError::Kind::TimedOut, QStringLiteral("The download timed out"));
    } else if (!state->writeError.isEmpty()) {
        failure.emplace(DownloadError::Kind::File, state->writeError);
    } else if (status != 0 && (status < 200 || status > 299)) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        failure.emplace(DownloadError::Kind::HttpStatus,
                        QStringLiteral("The server answered %1 %2").arg(status).arg(reason).trimmed(), status);
    } else if (reply->error() != QNetworkReply::NoError) {
        failure.emplace(DownloadError::Kind::Network, reply->errorString());
    } else if (status == 0) {
        failure.emplace(DownloadError::Kind::Network, QStringLiteral("The server gave no answer"));
    }
    // QFile::rename does not overwrite, so an existing target has to go first. This happens only
    // after a complete download; a failed one leaves the old file in place.
    if (!failure && QFile::exists(targetPath) && !QFile::remove(targetPath))
        failure.emplace(DownloadError::Kind::File,
                        QStringLiteral("Cannot replace \"%1\"").arg(QDir::toNativeSeparators(targetPath)));
    if (!failure && !QFile::rename(partPath, targetPath))
        failure.emplace(DownloadError::Kind::File,
                        QStringLiteral("Cannot move the download to \"%1\"").arg(QDir::toNativeSeparators(targetPath)));
    if (failure) {
        QFile::remove(partPath);
        throw *failure;
    }
}
