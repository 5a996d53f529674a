/*
 * Runs a report download as a coroutine chain: downloadFileWithDialog starts download, which
 * resets and shows the card, finds the desktop folder and awaits fetchTo. Failures travel up as
 * the std::runtime_error thrown by fail, and download's catch turns them into the Error state and
 * a delayed notice. The card's properties are the shared state; reset clears them except for the
 * visibility, which show and hide set.
 */
#include "ui/DownloadController.h"

#include "core/Clock.h"
#include "i18n/LocalString.h"
#include "ui/ExternalLauncher.h"

#include <QCoroSignal>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <stdexcept>

namespace {
QString &desktopOverride()
{
    static QString path;
    return path;
}

// The text leaves as UTF-8 and download reads it back with fromUtf8, so non-ASCII letters in a
// path survive the trip through what().
[[noreturn]] void fail(const QString &reason)
{
    throw std::runtime_error(reason.toStdString());
}
} // namespace

QString DownloadController::statusText(DownloadStatus status)
{
    switch (status) {
    case DownloadStatus::Fetching:
        return QStringLiteral("DownloadStatus.fetching");
    case DownloadStatus::Downloading:
        return QStringLiteral("DownloadStatus.downloading");
    case DownloadStatus::Complete:
        return QStringLiteral("DownloadStatus.complete");
    case DownloadStatus::Error:
        return QStringLiteral("DownloadStatus.error");
    }
    return {};
}

// The query is cut off first, so "report.PDF?v=1.2" gives ".pdf". "data.Tar7" is not in the list
// and keeps its spelling, ".Tar7". In "site.example/report" the last dot yields ".example/report",
// whose slash fails the pattern, so the result is ".file".
QString DownloadController::fileExtensionFor(const QString &url)
{
    static const QStringList known = {".pdf",  ".png", ".jpg", ".jpeg", ".gif",  ".webp", ".svg",
                                      ".xlsx", ".xls", ".csv", ".doc",  ".docx", ".txt",  ".zip",
                                      ".mp4",  ".mp3", ".avi", ".mov",  ".html", ".htm"};
    static const QRegularExpression safe(QStringLiteral("^\\.[A-Za-z0-9]{1,10}$"));
    const QString part = url.section(QLatin1Char('?'), 0, 0);
    const QString lower = part.toLower();
    for (const QString &ext : known)
        if (lower.endsWith(ext))
            return ext;
    const qsizetype dot = part.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString ext = part.mid(dot);
        if (safe.match(ext).hasMatch())
            return ext;
    }
    return QStringLiteral(".file");
}

void DownloadController::setDesktopFolderOverride(const QString &path)
{
    desktopOverride() = path;
}

QString DownloadController::desktopFolder()
{
    QString desktop = desktopOverride();
    if (desktop.isEmpty()) {
#ifdef Q_OS_WIN
        const QString profile = qEnvironmentVariable("USERPROFILE");
        if (profile.isEmpty())
            fail(LocalString::instance().text(QStringLiteral("dl_no_userprofile")));
        desktop = profile + QStringLiteral("\\Desktop");
#else
        desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
#endif
    }
    // An override is checked here too, so a path that is no folder throws on either route.
    if (!QFileInfo(desktop).isDir())
        fail(QStringLiteral("Desktop directory not found at: ") + desktop);
    return desktop;
}

DownloadController::DownloadController(QObject *parent) : QObject(parent) {}

DownloadController::~DownloadController() = default;

void DownloadController::show()
{
    setSavedFolderText(kFolderName);
    setIsCardVisible(true);
}

void DownloadController::hide()
{
    setIsCardVisible(false);
}

void DownloadController::reset()
{
    setDownloadProgress(0.0);
    setDownloadState(DownloadStatus::Fetching);
    setSavedFilePath({});
    setSavedFolderText({});
    setFailureMessage({});
}

void DownloadController::viewFile()
{
    if (savedFilePath().isEmpty())
        return;
    // The path has to be used before reset, which empties savedFilePath.
    ExternalLauncher::openLocalFile(savedFilePath());
    hide();
    reset();
}

void DownloadController::dismiss()
{
    hide();
    reset();
}

void DownloadController::downloadFileWithDialog(const QString &url)
{
    QCoro::connect(download(url), this, [] {});
}

QCoro::Task<> DownloadController::download(QString url)
{
    // The controller can be destroyed while fetchTo waits, so members are touched after the wait
    // only if self is still set, on success and in the catch alike.
    QPointer<DownloadController> self(this);
    reset();
    show();
    try {
        const QString folder = desktopFolder() + QLatin1Char('/') + kFolderName;
        if (!QDir().mkpath(folder))
            fail(QStringLiteral("Could not create the folder ") + folder);
        const QString path = co_await fetchTo(url, folder);
        if (!self)
            co_return;
        setSavedFilePath(path);
        setDownloadState(DownloadStatus::Complete);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        const QString reason = QString::fromUtf8(e.what());
        qWarning().noquote() << "❌ Download failed:" << reason;
        setDownloadState(DownloadStatus::Error);
        // The reason is captured by value because this coroutine has ended by the time the timer
        // fires.
        Clock::singleShot(2000, this, [this, reason] {
            setFailureMessage(LocalString::instance().text(QStringLiteral("dl_failed_prefix")) + reason);
            Q_EMIT failureNotice(failureMessage());
        });
    }
}

QCoro::Task<QString> DownloadController::fetchTo(QString url, QString folder)
{
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        fail(QStringLiteral("Not a web address: ") + url);

    const QString name =
        QStringLiteral("Report_") + QString::number(Clock::get().now().toMSecsSinceEpoch()) + fileExtensionFor(url);
    const QString target = folder + QLatin1Char('/') + name;
    const QString partial = target + QStringLiteral(".part");
    // Opening the file before the request is sent makes an unwritable folder fail without network
    // traffic. Shared ownership lets the readyRead connection hold the file beyond this
    // coroutine's frame.
    auto file = std::make_shared<QFile>(partial);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("Could not write ") + partial + QStringLiteral(": ") + file->errorString());

    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QPointer<QNetworkReply> reply = m_network->get(request);
    // Releases the reply on each way out, including the throws below; the QPointer skips a reply
    // that is already deleted.
    struct Release
    {
        QPointer<QNetworkReply> r;
        ~Release()
        {
            if (r)
                r->deleteLater();
        }
    } release{reply};
    setDownloadState(DownloadStatus::Downloading);

    auto writeError = std::make_shared<QString>();
    auto status = [r = reply.data()] { return r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    // Reading comes before the check, so a refused body still leaves the reply's buffer. Integer
    // division turns 200 to 299 into 2, while 404 gives 4 and a missing status 0. After a failed
    // write later chunks are dropped and the first message is kept.
    auto drain = [r = reply.data(), file, writeError, status] {
        const QByteArray chunk = r->readAll();
        if (status() / 100 != 2 || !writeError->isEmpty())
            return; // an error page or a failed disk is never written
        if (file->write(chunk) != chunk.size())
            *writeError = file->errorString();
    };
    connect(reply.data(), &QNetworkReply::readyRead, this, drain);
    connect(reply.data(), &QNetworkReply::downloadProgress, this, [this, status](qint64 received, qint64 total) {
        // Qt reports a total of -1 when the length is unknown; the progress then stays where it
        // was.
        if (total > 0 && status() / 100 == 2)
            setDownloadProgress(double(received) / double(total));
    });
    // A reply that has already finished will not emit the signal again, so waiting on it would
    // never end.
    if (!reply->isFinished())
        co_await qCoro(reply.data(), &QNetworkReply::finished);
    if (!reply)
        fail(QStringLiteral("The download was cancelled"));
    // Takes the bytes that readyRead has not handed over yet, which must happen before the file is
    // closed.
    drain();

    const int code = status();
    const QString networkError = reply->error() == QNetworkReply::NoError ? QString() : reply->errorString();
    file->close();
    auto discard = [&] { QFile::remove(partial); };
    // Qt also sets an error for a status such as 404, so the status is tested first and gives
    // "HTTP status 404". Code 0 means no HTTP answer came, and the network's own text is used.
    if (code / 100 != 2) {
        discard();
        fail(code > 0 ? QStringLiteral("HTTP status %1").arg(code) : networkError);
    }
    // A connection lost midway can leave code 200 with half a body, so a good status alone is not
    // enough.
    if (!networkError.isEmpty()) {
        discard();
        fail(networkError);
    }
    if (!writeError->isEmpty()) {
        discard();
        fail(QStringLiteral("Could not write the file: ") + *writeError);
    }
    // QFile::rename does not overwrite, so a file already holding this name has to go first.
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        discard();
        fail(QStringLiteral("Could not save ") + target);
    }
    co_return target;
}
