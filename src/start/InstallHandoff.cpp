/*
 * Carries out the last step of an update: start the installer after its signature was accepted, or
 * show its folder. platformDefault() picks the variant at compile time. The caller shows prompt(),
 * calls handOff() once the user agrees, and follows the returned Outcome; refusals and failures
 * are thrown as std::runtime_error.
 */
#include "start/InstallHandoff.h"

#include "start/AuthenticodeVerifier.h"
#include "start/ExternalOpener.h"
#include "start/WebLinks.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <stdexcept>

std::unique_ptr<SignatureVerifier> SignatureVerifier::platformVerifier(const QString &publisher)
{
#ifdef Q_OS_WIN
    return std::make_unique<AuthenticodeVerifier>(publisher);
#else
    Q_UNUSED(publisher);
    // A launcher built with this null verifier refuses every installer.
    return nullptr;
#endif
}

std::unique_ptr<InstallHandoff> InstallHandoff::platformDefault()
{
#ifdef Q_OS_WIN
    return std::make_unique<VerifiedInstallerLauncher>(
        SignatureVerifier::platformVerifier(WebLinks::installerPublisher()));
#else
    return std::make_unique<RevealDownloadedFile>();
#endif
}

VerifiedInstallerLauncher::VerifiedInstallerLauncher(std::unique_ptr<SignatureVerifier> verifier, Starter starter)
    : m_verifier(std::move(verifier)), m_starter(std::move(starter))
{
    // An injected starter replaces the real process start; the default one uses the installer's
    // own folder as working directory.
    if (!m_starter)
        m_starter = [](const QString &program, const QStringList &arguments) {
            return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
        };
}

InstallHandoff::Prompt VerifiedInstallerLauncher::prompt() const
{
    return {QStringLiteral("Install Update"),
            QStringLiteral("Download completed successfully.\n\nWould you like to install now?"),
            QStringLiteral("Install Now"), QStringLiteral("🚀 Launching installer...")};
}

InstallHandoff::Outcome VerifiedInstallerLauncher::handOff(const QString &installerPath)
{
    // Without a verifier nothing can be checked, so the launcher refuses rather than starting an
    // unverified file.
    if (!m_verifier)
        throw std::runtime_error("No code-signature check is available; the installer was not started");
    const SignatureCheck check = m_verifier->verify(installerPath);
    // Must stay ahead of the starter call; a rejected file leaves through this exception.
    if (!check.trusted)
        throw std::runtime_error(QStringLiteral("The installer's signature was not accepted: %1")
                                     .arg(check.error.isEmpty() ? QStringLiteral("untrusted") : check.error)
                                     .toStdString());
    qInfo().noquote() << "🔏 Installer signed by:" << check.signer;
    // Made absolute so that the start does not depend on the current directory.
    const QString program = QDir::toNativeSeparators(QFileInfo(installerPath).absoluteFilePath());
    if (!m_starter(program, {}))
        throw std::runtime_error(QStringLiteral("The installer could not be started: %1").arg(program).toStdString());
    // Returned only after a successful start, so a failed one keeps the application running.
    return Outcome::EndApplication;
}

InstallHandoff::Prompt RevealDownloadedFile::prompt() const
{
    return {QStringLiteral("Update Downloaded"),
            QStringLiteral("Download completed successfully.\n\nThe installer has been saved to your Downloads "
                           "folder."),
            QStringLiteral("Show in Folder"), QStringLiteral("📂 Showing the installer in its folder...")};
}

InstallHandoff::Outcome RevealDownloadedFile::handOff(const QString &installerPath)
{
    // Only the parent folder is passed on: for "/home/u/Downloads/a.exe" that is
    // "/home/u/Downloads".
    const QString folder = QFileInfo(installerPath).absolutePath();
    if (!ExternalOpener::open(QUrl::fromLocalFile(folder)))
        throw std::runtime_error(QStringLiteral("The folder \"%1\" could not be opened")
                                     .arg(QDir::toNativeSeparators(folder))
                                     .toStdString());
    return Outcome::KeepRunning;
}
