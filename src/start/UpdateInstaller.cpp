/*
 * Runs a self-update from link to handoff as one coroutine: check the link, download into a
 * folder, ask the user, then pass the installer to the InstallHandoff. A
 * NewUpdateDownloadController made for the run carries its state to the dialogs and brings back
 * the cancel request and the answer. Errors are caught in one place and reduced to flags, so
 * success, refusal and failure share the same cleanup. `m_running` allows one run at a time and is
 * cleared on both ways out.
 */
#include "start/UpdateInstaller.h"

#include "core/Clock.h"
#include "core/Registry.h"
#include "core/Toast.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDebug>
#include <QDir>
#include <QQmlEngine>
#include <QStandardPaths>

UpdateInstaller &UpdateInstaller::instance()
{
    static UpdateInstaller installer;
    QQmlEngine::setObjectOwnership(&installer, QQmlEngine::CppOwnership);
    return installer;
}

QString UpdateInstaller::defaultDownloadFolder()
{
    // USERPROFILE wins when set, so "C:/Users/me" gives "C:/Users/me/Downloads"; next comes the
    // system's download location, then "Downloads" in the home folder.
    const QString profile = qEnvironmentVariable("USERPROFILE");
    if (!profile.isEmpty())
        return QDir(profile).filePath(QStringLiteral("Downloads"));
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return downloads.isEmpty() ? QDir::home().filePath(QStringLiteral("Downloads")) : downloads;
}

QString UpdateInstaller::downloadFolder() const
{
    return m_folder.isEmpty() ? defaultDownloadFolder() : m_folder;
}

InstallHandoff &UpdateInstaller::handoff()
{
    // Created on first use, so a handoff that is already set is kept.
    if (!m_handoff)
        m_handoff = InstallHandoff::platformDefault();
    return *m_handoff;
}

void UpdateInstaller::setController(NewUpdateDownloadController *controller)
{
    if (m_controller == controller)
        return;
    m_controller = controller;
    Q_EMIT controllerChanged();
}

void UpdateInstaller::start(const QString &link)
{
    // Starts the coroutine without waiting for it. The lambda captures nothing and takes
    // parameters instead: those are copied into the coroutine frame, while captures would vanish
    // with the temporary lambda at the first suspension.
    [](UpdateInstaller *self, QString l) -> QCoro::Task<> { co_await self->downloadAndInstallApp(l); }(this, link);
}

QCoro::Task<> UpdateInstaller::downloadAndInstallApp(QString link)
{
    if (m_running) {
        qWarning().noquote() << "⚠️ An update download is already running; ignored:" << link;
        co_return;
    }
    m_running = true;

    // The call holds its controller; the registry shares it (and hands back one already registered).
    std::shared_ptr<NewUpdateDownloadController> own(new NewUpdateDownloadController,
                                                     [](NewUpdateDownloadController *c) { c->deleteLater(); });
    // A QPointer, because the controller may be destroyed while the coroutine is suspended; it
    // then reads as null.
    QPointer<NewUpdateDownloadController> controller = Registry::instance().putShared(own);
    setController(controller);
    handoff();
    // This copy keeps the handoff alive across the waits below, even if `m_handoff` changes
    // meanwhile.
    const std::shared_ptr<InstallHandoff> handoffKeep = m_handoff;

    qInfo().noquote() << "🟢 Starting update download from: " + link;

    bool endApplication = false;
    bool cancelled = false;
    QString failure;
    try {
        FileDownload::checkLink(QUrl(link)); // refused before anything is created
        const QString folder = downloadFolder();
        if (!QDir().mkpath(folder))
            throw std::runtime_error(
                QStringLiteral("Cannot create the folder \"%1\"").arg(QDir::toNativeSeparators(folder)).toStdString());
        const QString path = QDir::toNativeSeparators(QDir(folder).filePath(kInstallerFileName));
        qInfo().noquote() << "📁 File will be saved to: " + path;
        controller->setInstallerPath(path);
        controller->setProgressDialogOpen(true);

        FileDownload download;
        download.setLimits(m_limits);
        connect(&download, &FileDownload::progress, controller, &NewUpdateDownloadController::reportProgress);
        // `download` lives inside the try block, so both connections end with it.
        connect(controller, &NewUpdateDownloadController::cancelRequested, &download, &FileDownload::cancel);
        controller->setDownloading(true);
        // The path has native separators for display; the file functions get Qt's forward slashes.
        QString target = QDir::fromNativeSeparators(path);
        QUrl url = QUrl(link);
        co_await download.downloadTo(std::move(url), std::move(target));
        // The wait may have outlasted the controller, so it is tested before its next use, here
        // and after the pause.
        if (!controller)
            throw std::runtime_error("the update controller went away");
        controller->setDownloading(false);

        controller->setStatusText(QStringLiteral("Download Complete!"));
        qInfo().noquote() << "✅ Download complete!";
        // Leaves "Download Complete!" visible for a second before the dialog closes.
        co_await Clock::sleep(1000);
        if (!controller)
            throw std::runtime_error("the update controller went away");
        controller->setProgressDialogOpen(false);

        const InstallHandoff::Prompt prompt = handoffKeep->prompt();
        controller->ask(prompt);
        // Suspends until answer() emits; declining sets no failure, shows no toast and leaves the
        // downloaded file in place.
        const bool accepted = co_await qCoro(controller.data(), &NewUpdateDownloadController::answered);
        if (accepted) {
            qInfo().noquote() << prompt.startLine;
            if (handoffKeep->handOff(QDir::fromNativeSeparators(path)) == InstallHandoff::Outcome::EndApplication)
                endApplication = true;
        } else {
            qInfo().noquote() << "❌ Installation cancelled by user.";
        }
    } catch (const DownloadError &e) {
        // A cancel arrives as an exception too, but is only logged; other kinds also raise the
        // toast.
        if (e.kind() == DownloadError::Kind::Cancelled)
            cancelled = true;
        else
            failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }

    if (cancelled)
        qInfo().noquote() << "❌ Update download cancelled by user.";
    if (!failure.isEmpty()) {
        qWarning().noquote() << "❌ Download or install failed: " + failure;
        ToastBus::show(QStringLiteral("Update Failed"));
    }
    // Closes whatever an exception left open, at whichever step it occurred.
    if (controller) {
        controller->setDownloading(false);
        controller->setProgressDialogOpen(false);
        controller->setConfirmationOpen(false);
    }
    if (endApplication) {
        qInfo().noquote() << "🔁 Closing app for installation...";
        // Cleared before the exit call, because QCoreApplication::exit only asks the event loop to
        // end and then returns here.
        m_running = false;
        if (m_exit)
            m_exit(0);
        else
            QCoreApplication::exit(0);
        co_return;
    }
    // Lets the next run register a new controller. `own` still holds this one until the coroutine
    // ends, and its deleter uses deleteLater, so destruction waits for the event loop.
    Registry::instance().remove<NewUpdateDownloadController>();
    setController(nullptr);
    m_running = false;
}
