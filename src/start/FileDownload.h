#pragma once
// Downloads one file over HTTPS into a folder, reporting progress.
//
//  - Only "https" links (and redirects) are followed; anything else is refused before a byte is sent.
//    The test-only setting allowInsecureLoopbackForTests also admits "http" to a loopback host.
//  - Bytes go to "<target>.part"; the target is replaced only once the whole body arrived with a 2xx
//    status. On failure or cancellation the partial file is removed.
//  - Limits: `sendMs` until the answer starts, then `receiveMs` between two pieces of data (timers from
//    the process clock).

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>
#include <stdexcept>

class DownloadError : public std::runtime_error
{
public:
    enum class Kind { InvalidLink, InsecureLink, File, HttpStatus, Network, TimedOut, Cancelled };

    DownloadError(Kind kind, const QString &message, int httpStatus = 0);
    Kind kind() const { return m_kind; }
    int httpStatus() const { return m_httpStatus; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind m_kind;
    int m_httpStatus;
};

class FileDownload : public QObject
{
    Q_OBJECT
public:
    struct Limits
    {
        int sendMs = 120'000;
        int receiveMs = 600'000;
    };

    // Admits plain "http" to 127.0.0.0/8, ::1 and "localhost" (tests only; off by default).
    static void setAllowInsecureLoopbackForTests(bool allow);
    static bool allowInsecureLoopbackForTests();
    // Throws DownloadError (InvalidLink or InsecureLink) for a link this class will not fetch.
    static void checkLink(const QUrl &url);
    static QString partialPath(const QString &targetPath) { return targetPath + QStringLiteral(".part"); }

    explicit FileDownload(QObject *parent = nullptr);
    // Cancels a running download (its partial file is removed).
    ~FileDownload() override;

    void setLimits(Limits limits) { m_limits = limits; }
    // Completes when `targetPath` holds the whole file; throws DownloadError otherwise.
    QCoro::Task<> downloadTo(QUrl url, QString targetPath);
    void cancel();
    bool isRunning() const;

Q_SIGNALS:
    // Bytes received so far and the announced length (-1 when the server gave none).
    void progress(qint64 received, qint64 total);

private:
    struct State;
    Limits m_limits;
    std::shared_ptr<State> m_state;
};
