#pragma once
// State of one self-update call, observed by the progress and confirmation dialogs (and by the floating
// download card through receivedBytes/totalBytes).

#include "core/Property.h"
#include "start/InstallHandoff.h"

#include <QObject>
#include <QString>

class NewUpdateDownloadController : public QObject
{
    Q_OBJECT
    // Fraction downloaded, 0 to 1; stays 0 while the server announced no length.
    KV_READONLY_PROPERTY(double, progress, setProgress, 0.0)
    KV_READONLY_PROPERTY(QString, statusText, setStatusText, QStringLiteral("Downloading Update..."))
    // progress × 100 with no decimals, and that number followed by "%".
    Q_PROPERTY(int percent READ percent NOTIFY progressChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY progressChanged)
    KV_READONLY_PROPERTY(qint64, receivedBytes, setReceivedBytes, 0)
    KV_READONLY_PROPERTY(qint64, totalBytes, setTotalBytes, -1)
    KV_READONLY_PROPERTY(bool, progressDialogOpen, setProgressDialogOpen, false)
    // The file is being fetched (cancelDownload has an effect).
    KV_READONLY_PROPERTY(bool, downloading, setDownloading, false)
    KV_READONLY_PROPERTY(bool, confirmationOpen, setConfirmationOpen, false)
    KV_READONLY_PROPERTY(QString, confirmationTitle, setConfirmationTitle, {})
    KV_READONLY_PROPERTY(QString, confirmationText, setConfirmationText, {})
    KV_READONLY_PROPERTY(QString, confirmationButton, setConfirmationButton, {})
    KV_READONLY_PROPERTY(QString, installerPath, setInstallerPath, {})

public:
    explicit NewUpdateDownloadController(QObject *parent = nullptr);

    int percent() const;
    QString percentText() const { return QString::number(percent()) + QLatin1Char('%'); }

    // One progress report of the download. A report without a length (total -1) leaves `progress` alone.
    void reportProgress(qint64 received, qint64 total);
    // Opens the confirmation dialog with the handoff's texts.
    void ask(const InstallHandoff::Prompt &prompt);

    // The confirmation dialog's answer (closes it).
    Q_INVOKABLE void answer(bool accepted);
    // Stops a running download.
    Q_INVOKABLE void cancelDownload() { Q_EMIT cancelRequested(); }

Q_SIGNALS:
    void answered(bool accepted);
    void cancelRequested();
};
