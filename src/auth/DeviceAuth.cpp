#include "auth/DeviceAuth.h"

#include "core/StartupSeams.h"

#include <QCoroSignal>
#include <QCoroThread>
#include <QDebug>
#include <QQmlEngine>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(Q_OS_WIN)
#include <windows.h>
#include <objbase.h>
#include <wincred.h>
#include <lmcons.h>
#elif defined(KIRAVO_HAVE_PAM)
#include <pwd.h>
#include <security/pam_appl.h>
#include <unistd.h>
#endif

namespace {
constexpr int kAttempts = 5;
QString g_pamConfDir;

#if defined(KIRAVO_HAVE_PAM)
struct Conversation
{
    QByteArray password;
};

// Answers PAM's hidden prompts with the password; messages are only acknowledged.
int converse(int count, const struct pam_message **messages, struct pam_response **responses, void *data)
{
    if (count <= 0 || count > PAM_MAX_NUM_MSG)
        return PAM_CONV_ERR;
    auto *replies = static_cast<pam_response *>(calloc(size_t(count), sizeof(pam_response)));
    if (!replies)
        return PAM_BUF_ERR;
    const auto *conversation = static_cast<const Conversation *>(data);
    for (int i = 0; i < count; ++i) {
        if (messages[i]->msg_style == PAM_PROMPT_ECHO_OFF || messages[i]->msg_style == PAM_PROMPT_ECHO_ON) {
            replies[i].resp = strdup(conversation->password.constData());
            if (!replies[i].resp) {
                for (int j = 0; j < i; ++j)
                    if (replies[j].resp) {
                        explicit_bzero(replies[j].resp, strlen(replies[j].resp));
                        free(replies[j].resp);
                    }
                free(replies);
                return PAM_BUF_ERR;
            }
        }
    }
    *responses = replies;
    return PAM_SUCCESS;
}
#endif

void wipe(QString &text)
{
    text.fill(QChar(u'\0'));
    text.clear();
}
} // namespace

DeviceAuth &DeviceAuth::instance()
{
    static DeviceAuth d;
    return d;
}

DeviceAuth *DeviceAuth::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void DeviceAuth::setPamConfDir(const QString &dir) { g_pamConfDir = dir; }

QString DeviceAuth::currentUser()
{
#if defined(Q_OS_WIN)
    wchar_t name[UNLEN + 1];
    DWORD size = UNLEN + 1;
    return GetUserNameW(name, &size) ? QString::fromWCharArray(name) : QString();
#elif defined(KIRAVO_HAVE_PAM)
    if (const passwd *pw = getpwuid(getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return {};
#else
    return {};
#endif
}

bool DeviceAuth::checkPassword(const QString &user, QString password, const QString &service, const QString &confDir)
{
#if defined(KIRAVO_HAVE_PAM)
    if (user.isEmpty()) {
        wipe(password);
        return false;
    }
    Conversation conversation{password.toUtf8()};
    wipe(password);
    const struct pam_conv conv{&converse, &conversation};
    pam_handle_t *handle = nullptr;
    const QByteArray serviceName = service.toUtf8();
    const QByteArray userName = user.toLocal8Bit();
    const QByteArray dir = confDir.toLocal8Bit();
    int rc = pam_start_confdir(serviceName.constData(), userName.constData(), &conv,
                               dir.isEmpty() ? nullptr : dir.constData(), &handle);
    if (rc == PAM_SUCCESS) {
        rc = pam_authenticate(handle, PAM_SILENT);
        if (rc == PAM_SUCCESS)
            rc = pam_acct_mgmt(handle, PAM_SILENT);
    }
    if (handle)
        pam_end(handle, rc);
    explicit_bzero(conversation.password.data(), size_t(conversation.password.size()));
    return rc == PAM_SUCCESS;
#else
    Q_UNUSED(user)
    Q_UNUSED(service)
    Q_UNUSED(confDir)
    wipe(password);
    return false;
#endif
}

QCoro::Task<bool> DeviceAuth::checkOnWorker(QString user, QString password)
{
    auto ok = std::make_shared<bool>(false);
    const QString confDir = g_pamConfDir;
    // PAM may sleep after a failure: the event loop keeps running meanwhile.
    std::unique_ptr<QThread> worker(QThread::create([ok, user, password, confDir]() mutable {
        *ok = checkPassword(user, std::move(password), kPamService, confDir);
    }));
    wipe(password);
    worker->start();
    co_await qCoro(worker.get()).waitForFinished();
    worker->wait();
    co_return *ok;
}

QCoro::Task<std::optional<QString>> DeviceAuth::askPassword(const QString &reason)
{
    m_reason = reason;
    m_prompting = true;
    Q_EMIT promptingChanged();
    const std::optional<QString> answer = co_await qCoro(this, &DeviceAuth::answered);
    co_return answer;
}

void DeviceAuth::submitPassword(const QString &password)
{
    if (m_prompting)
        Q_EMIT answered(password);
}

void DeviceAuth::cancel()
{
    if (!m_prompting)
        return;
    m_prompting = false;
    Q_EMIT promptingChanged();
    Q_EMIT answered(std::nullopt);
}

QCoro::Task<bool> DeviceAuth::authenticate(QString reason)
{
#if defined(Q_OS_WIN)
    CREDUI_INFOW info{};
    info.cbSize = sizeof(info);
    const std::wstring caption = QStringLiteral("Kiravo").toStdWString();
    const std::wstring message = reason.toStdWString();
    info.pszCaptionText = caption.c_str();
    info.pszMessageText = message.c_str();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        ULONG package = 0;
        LPVOID buffer = nullptr;
        ULONG bufferSize = 0;
        BOOL save = FALSE;
        const DWORD rc = CredUIPromptForWindowsCredentialsW(&info, attempt == 0 ? 0 : ERROR_LOGON_FAILURE, &package,
                                                            nullptr, 0, &buffer, &bufferSize, &save,
                                                            CREDUIWIN_ENUMERATE_CURRENT_USER);
        if (rc == ERROR_CANCELLED)
            co_return false;
        if (rc != ERROR_SUCCESS)
            throw DeviceAuthError(QStringLiteral("NotAvailable"), "the credential prompt could not be shown");
        wchar_t user[CREDUI_MAX_USERNAME_LENGTH + 1];
        wchar_t domain[CREDUI_MAX_DOMAIN_TARGET_LENGTH + 1];
        wchar_t password[CREDUI_MAX_PASSWORD_LENGTH + 1];
        DWORD userSize = CREDUI_MAX_USERNAME_LENGTH + 1;
        DWORD domainSize = CREDUI_MAX_DOMAIN_TARGET_LENGTH + 1;
        DWORD passwordSize = CREDUI_MAX_PASSWORD_LENGTH + 1;
        const BOOL unpacked = CredUnPackAuthenticationBufferW(0, buffer, bufferSize, user, &userSize, domain,
                                                             &domainSize, password, &passwordSize);
        SecureZeroMemory(buffer, bufferSize);
        CoTaskMemFree(buffer);
        bool ok = false;
        if (unpacked) {
            wchar_t account[CREDUI_MAX_USERNAME_LENGTH + 1];
            wchar_t accountDomain[CREDUI_MAX_DOMAIN_TARGET_LENGTH + 1];
            const bool split = CredUIParseUserNameW(user, account, CREDUI_MAX_USERNAME_LENGTH + 1, accountDomain,
                                                    CREDUI_MAX_DOMAIN_TARGET_LENGTH + 1) == NO_ERROR;
            HANDLE token = nullptr;
            ok = LogonUserW(split ? account : user, split ? accountDomain : (domainSize > 1 ? domain : nullptr),
                            password, LOGON32_LOGON_INTERACTIVE, LOGON32_PROVIDER_DEFAULT, &token);
            if (token)
                CloseHandle(token);
        }
        SecureZeroMemory(password, sizeof(password));
        if (ok)
            co_return true;
    }
    co_return false;
#elif defined(KIRAVO_HAVE_PAM)
    DeviceAuth &self = instance();
    const QString user = currentUser();
    if (user.isEmpty())
        throw DeviceAuthError(QStringLiteral("NotAvailable"), "no signed-in account");
    if (!self.hasPrompt())
        throw DeviceAuthError(QStringLiteral("NotAvailable"), "no window to ask for the password");
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::optional<QString> password = co_await self.askPassword(reason);
        if (!password) {
            co_return false; // cancelled
        }
        const bool ok = co_await checkOnWorker(user, std::move(*password));
        wipe(*password);
        if (ok) {
            self.m_prompting = false;
            Q_EMIT self.promptingChanged();
            co_return true;
        }
        Q_EMIT self.rejected();
    }
    self.m_prompting = false;
    Q_EMIT self.promptingChanged();
    co_return false;
#else
    Q_UNUSED(reason)
    throw DeviceAuthError(QStringLiteral("NotAvailable"), "this build has no device authentication");
#endif
}
