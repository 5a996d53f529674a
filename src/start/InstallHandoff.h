#pragma once
// What happens to a downloaded installer once the user agrees.
//
// On Windows the installer is started only after its code signature was verified (trusted chain and the
// expected publisher); the application then ends so the installer can replace it. Everywhere else the
// installer is never run: its folder is shown in the file manager.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct SignatureCheck
{
    bool trusted = false;
    QString signer; // the signing certificate's subject name, when one was read
    QString error;  // why the file is not trusted
};

class SignatureVerifier
{
public:
    virtual ~SignatureVerifier() = default;
    // Checks the file's embedded signature, its chain of trust and its publisher.
    virtual SignatureCheck verify(const QString &filePath) = 0;

    // Authenticode with `publisher` as the required signer on Windows; nullptr on other systems.
    static std::unique_ptr<SignatureVerifier> platformVerifier(const QString &publisher);
};

class InstallHandoff
{
public:
    enum class Outcome { EndApplication, KeepRunning };
    struct Prompt
    {
        QString title;
        QString text;
        QString button;
        QString startLine; // console line written when the user agrees
    };

    virtual ~InstallHandoff() = default;
    virtual Prompt prompt() const = 0;
    // Hands the installer over; throws std::runtime_error when that is not possible.
    virtual Outcome handOff(const QString &installerPath) = 0;

    // The handoff for this system (VerifiedInstallerLauncher on Windows, RevealDownloadedFile elsewhere).
    static std::unique_ptr<InstallHandoff> platformDefault();
};

// Verifies the installer, then starts it detached (directly, not through a command interpreter).
class VerifiedInstallerLauncher : public InstallHandoff
{
public:
    // Starts `program` with `arguments` detached; true when it was started.
    using Starter = std::function<bool(const QString &program, const QStringList &arguments)>;

    // A null verifier refuses every file. An empty starter uses QProcess::startDetached.
    explicit VerifiedInstallerLauncher(std::unique_ptr<SignatureVerifier> verifier, Starter starter = {});
    Prompt prompt() const override;
    Outcome handOff(const QString &installerPath) override;

private:
    std::unique_ptr<SignatureVerifier> m_verifier;
    Starter m_starter;
};

// Opens the installer's folder (through ExternalOpener); the file itself is never run.
class RevealDownloadedFile : public InstallHandoff
{
public:
    Prompt prompt() const override;
    Outcome handOff(const QString &installerPath) override;
};
