#pragma once
// A report download into "Report Kiravo" on the user's desktop, driving the floating progress card.
//
//  - downloadFileWithDialog(url): reset + show (fetching), then downloading with progress, then
//    complete (savedFilePath set) or error. Only a 2xx answer is saved: the body goes to "<name>.part"
//    and becomes the file once it is complete; an error page is never saved as the report.
//  - On error, after 2 s failureMessage becomes "Failed to download the file: " + the reason and
//    failureNotice is emitted (the window shows it as a bar).
//  - File names: "Report_" + start time in ms + fileExtensionFor(url).
//  - "Later" hides the card; the transfer goes on without showing it again.

#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QNetworkAccessManager;

class DownloadController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    enum class DownloadStatus { Fetching, Downloading, Complete, Error };
    Q_ENUM(DownloadStatus)

private:
    KV_READONLY_PROPERTY(double, downloadProgress, setDownloadProgress, 0.0)
    KV_READONLY_PROPERTY(DownloadStatus, downloadState, setDownloadState, DownloadStatus::Fetching)
    KV_READONLY_PROPERTY(QString, savedFilePath, setSavedFilePath, {})
    KV_READONLY_PROPERTY(QString, savedFolderText, setSavedFolderText, {})
    KV_READONLY_PROPERTY(bool, isCardVisible, setIsCardVisible, false)
    KV_READONLY_PROPERTY(QString, failureMessage, setFailureMessage, {})

public:
    static inline const QString kFolderName = QStringLiteral("Report Kiravo");

    // "DownloadStatus.fetching", ….
    static QString statusText(DownloadStatus status);
    // The URL's extension (before any "?"): a known one in lower case, else the text after the last "."
    // when it is "." plus 1 to 10 letters or digits, else ".file".
    Q_INVOKABLE static QString fileExtensionFor(const QString &url);
    // The desktop folder; tests point it elsewhere (empty restores the system's).
    static void setDesktopFolderOverride(const QString &path);
    // The desktop folder, or throws std::runtime_error with the reason.
    static QString desktopFolder();

    explicit DownloadController(QObject *parent = nullptr);
    ~DownloadController() override;

    Q_INVOKABLE void show();
    Q_INVOKABLE void hide();
    Q_INVOKABLE void reset();
    // "View File": opens the saved file (when there is one), then hides and resets.
    Q_INVOKABLE void viewFile();
    // "Close" and "Later".
    Q_INVOKABLE void dismiss();
    // Starts a download (not awaited).
    Q_INVOKABLE void downloadFileWithDialog(const QString &url);
    // The same, awaitable; never throws.
    QCoro::Task<> download(QString url);

Q_SIGNALS:
    void failureNotice(const QString &message);

private:
    QCoro::Task<QString> fetchTo(QString url, QString folder);
    std::unique_ptr<QNetworkAccessManager> m_network;
};
