/*
 * Decides when an action needs the admin PIN, checks an entered PIN, and answers rights questions
 * for names such as "order_add". Each PIN decision reads the settings afresh through the provider,
 * so a changed setting counts at the next call; without a provider the protection is off. The
 * rights methods split the name and pass both parts on to the permission helpers.
 */
#include "shell/AdminPinHelper.h"
#include "i18n/LocalString.h"
#include "core/Seam.h"

#include "ui/Utils.h"
#include "ui/WriteRights.h"

#include <QQmlEngine>

namespace {
Seam<AdminPinSettings()> g_provider("AdminPinHelper.provider");
Seam<AdminPinSettings()> &provider() { return g_provider; }
Seam<void(bool)> g_verifiedSink("AdminPinHelper.verifiedSink");
Seam<void(bool)> &verifiedSink() { return g_verifiedSink; }
bool isDone(const QString &status)
{
    const QString s = status.toUpper();
    return s == QLatin1String("COMPLETED") || s == QLatin1String("DELIVERED");
}
} // namespace

AdminPinHelper &AdminPinHelper::instance()
{
    static AdminPinHelper *helper = new AdminPinHelper;
    return *helper;
}

AdminPinHelper *AdminPinHelper::create(QQmlEngine *, QJSEngine *)
{
    // The engine would otherwise take ownership of the singleton and delete an object that C++
    // callers still use.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void AdminPinHelper::setSettingsProvider(std::function<AdminPinSettings()> p) { provider() = std::move(p); }
void AdminPinHelper::setVerifiedSink(std::function<void(bool)> sink) { verifiedSink() = std::move(sink); }
AdminPinSettings AdminPinHelper::settings() { return provider() ? provider()() : AdminPinSettings{}; }

bool AdminPinHelper::shouldRequireAdminPinForAction() { return settings().enableAdminPin; }

bool AdminPinHelper::shouldRequireAdminPinForPendingTable(const QVariant &tableStatus)
{
    if (tableStatus.isNull() || !tableStatus.isValid())
        return false;
    return tableStatus.toString().toLower() == QLatin1String("pending") && shouldRequireAdminPinForAction();
}

bool AdminPinHelper::shouldRequirePinToDisableAdminPin()
{
    const AdminPinSettings s = settings();
    // An empty stored PIN must not block switching off, since validatePin accepts no entry against
    // it.
    return s.enableAdminPin && !s.adminPin.isEmpty();
}

bool AdminPinHelper::orderRequiresPinForEdit(const QVariantList &statusHistory, const QString &status)
{
    if (!settings().enableAdminPin)
        return false;
    if (isDone(status))
        return true;
    // A finished status anywhere in the history counts, so an order once delivered stays protected
    // after being reopened.
    for (const QVariant &entry : statusHistory) {
        const QVariant s = entry.toMap().value(QStringLiteral("status"));
        if (!s.isNull() && s.isValid() && isDone(s.toString()))
            return true;
    }
    return false;
}

bool AdminPinHelper::validatePin(const QString &entered)
{
    const QByteArray stored = settings().adminPin.toUtf8();
    const QByteArray given = entered.toUtf8();
    // Differing lengths already make diff nonzero: 4 and 5 bytes give 1, even if the first four
    // match. The loop runs over the whole stored PIN without stopping at a difference.
    unsigned diff = unsigned(stored.size() ^ given.size());
    for (qsizetype i = 0; i < stored.size(); ++i)
        diff |= unsigned(char(stored[i]) ^ (i < given.size() ? char(given[i]) : 0));
    const bool ok = !stored.isEmpty() && diff == 0;
    if (ok && verifiedSink())
        verifiedSink()(true);
    return ok;
}

AdminPinHelper::Right AdminPinHelper::splitRight(const QString &name)
{
    const QStringList parts = name.split(QLatin1Char('_'));
    if (parts.size() < 2)
        return {name, QStringLiteral("view")};
    return {parts.at(0), parts.at(1)};
}

bool AdminPinHelper::holdsRight(const QString &name, int revision)
{
    // The revision does not affect the result; a QML binding passes it to be evaluated again when
    // it changes.
    Q_UNUSED(revision)
    const Right r = splitRight(name);
    return Utils::checkForPermission(r.module, r.action);
}

QString AdminPinHelper::deniedSuffix(const QString &name, int revision)
{
    Q_UNUSED(revision)
    const Right r = splitRight(name);
    return writerights::deniedRight(r.module, r.action);
}

QString AdminPinHelper::deniedText(const QString &name, int revision)
{
    Q_UNUSED(revision)
    const Right r = splitRight(name);
    return writerights::deniedText(r.module, r.action);
}
