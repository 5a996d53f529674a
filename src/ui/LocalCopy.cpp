/*
 * Turns a source address into one that can be opened locally: web addresses are downloaded into a
 * temporary file, others are passed through unchanged. setSource starts the work and onFinished
 * ends a download; both report through finish. m_reply marks the current request, and m_file keeps
 * the temporary file alive.
 */
#include "LocalCopy.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
// A preview is a document or a picture: anything larger is refused rather than held on disk.
constexpr qint64 kMaxBytes = 64LL * 1024 * 1024;
}

LocalCopy::LocalCopy(QObject *parent) : QObject(parent) {}

LocalCopy::~LocalCopy()
{
    if (m_reply)
        m_reply->abort();
}

void LocalCopy::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    if (m_reply) {
        QNetworkReply *old = m_reply;
        // Cleared before abort, which emits finished at once: onFinished then sees a reply that is
        // not the current one and leaves the new source's state alone.
        m_reply = nullptr;
        old->abort();
        old->deleteLater();
    }
    // Destroying the QTemporaryFile also removes the previous copy from disk.
    m_file.reset();
    const QUrl url(source);
    if (source.isEmpty()) {
        finish(Null, {}, {});
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        finish(Ready, source, {});
        return;
    }
    QQmlEngine *engine = qmlEngine(this);
    // An object that was not created by QML has no engine, and so ends in Error for a web address.
    QNetworkAccessManager *nam = engine ? engine->networkAccessManager() : nullptr;
    if (!nam) {
        finish(Error, {}, QStringLiteral("No network access"));
        return;
    }
    finish(Loading, {}, {});
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = nam->get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 got, qint64) {
        // Counts the bytes received, not the announced length. Exactly 64 MiB passes; one byte
        // more aborts, and onFinished reports the cancelled reply as too large.
        if (m_reply && got > kMaxBytes)
            m_reply->abort();
    });
    connect(m_reply, &QNetworkReply::finished, this, &LocalCopy::onFinished);
}

void LocalCopy::onFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    reply->deleteLater();
    if (reply != m_reply)
        return; // an answer for an earlier source
    m_reply = nullptr;
    const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || code < 200 || code >= 300) {
        finish(Error, {}, reply->error() == QNetworkReply::OperationCanceledError ? QStringLiteral("The file is too large")
                                                                                : reply->errorString());
        return;
    }
    const QByteArray bytes = reply->readAll();
    const QString name = QUrl(m_source).fileName();
    // Only the last part is kept: "report.v2.pdf" gives "pdf", and the copy's name ends in ".pdf".
    const QString suffix = name.contains(QLatin1Char('.')) ? name.section(QLatin1Char('.'), -1) : QString();
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/kiravo-preview-XXXXXX") +
                                                 (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
    // Written data may sit in a buffer, so a full disk can show up only at the flush.
    if (!file->open() || file->write(bytes) != bytes.size() || !file->flush()) {
        finish(Error, {}, QStringLiteral("The file could not be saved for viewing"));
        return;
    }
    // Closing keeps the file on disk; it lasts as long as the QTemporaryFile object, which m_file
    // takes over.
    file->close();
    const QString local = QUrl::fromLocalFile(file->fileName()).toString();
    m_file = std::move(file);
    finish(Ready, local, {});
}

// Sets all three fields before the signal, so a handler never sees a new status with an old
// address or error.
void LocalCopy::finish(Status status, const QString &local, const QString &error)
{
    m_status = status;
    m_localSource = local;
    m_error = error;
    Q_EMIT statusChanged();
}
