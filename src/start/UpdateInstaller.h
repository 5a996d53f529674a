#pragma once
// The self-update: downloads the installer a link points to into the user's Downloads folder while the
// progress dialog is shown, asks the user, and hands the file over (InstallHandoff). One call at a time.
//
//   co_await downloadAndInstallApp(link);          // C++
//   UpdateInstaller.start(link)                    // QML

#include "start/FileDownload.h"
#include "start/InstallHandoff.h"
#include "start/NewUpdateDownloadController.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class UpdateInstaller : public QObject
{
    Q_OBJECT
    // The running call's controller, or null between calls (the dialogs observe it).
    Q_PROPERTY(NewUpdateDownloadController *controller READ controller NOTIFY controllerChanged)
public:
    static inline const QString kInstallerFileName = QStringLiteral("Kiravo_Setup.exe");

    static UpdateInstaller &instance();

    // Completes when the call ends without the application ending. A call made while another runs
    // returns at once.
    QCoro::Task<> downloadAndInstallApp(QString link);
    Q_INVOKABLE void start(const QString &link);

    NewUpdateDownloadController *controller() const { return m_controller; }

    // "USERPROFILE" followed by "Downloads"; without that variable, the system's downloads folder.
    static QString defaultDownloadFolder();
    QString downloadFolder() const;
    // An empty folder restores the default.
    void setDownloadFolder(const QString &folder) { m_folder = folder; }
    // nullptr restores InstallHandoff::platformDefault().
    void setHandoff(std::shared_ptr<InstallHandoff> handoff) { m_handoff = std::move(handoff); }
    // Ends the process after a started installation; nullptr restores QCoreApplication::exit.
    void setExitHandler(std::function<void(int)> handler) { m_exit = std::move(handler); }
    void setLimits(FileDownload::Limits limits) { m_limits = limits; }

Q_SIGNALS:
    void controllerChanged();

private:
    void setController(NewUpdateDownloadController *controller);
    InstallHandoff &handoff();

    QPointer<NewUpdateDownloadController> m_controller;
    bool m_running = false;
    QString m_folder;
    std::shared_ptr<InstallHandoff> m_handoff;
    std::function<void(int)> m_exit;
    FileDownload::Limits m_limits;
};

inline QCoro::Task<> downloadAndInstallApp(const QString &link)
{
    return UpdateInstaller::instance().downloadAndInstallApp(link);
}
