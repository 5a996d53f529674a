/*
 * Checks what it is given, then passes it to launch, the single point where either the installed
 * handler or the desktop service opens it. Sharing takes another path: the text is put on the
 * clipboard, and a toast is shown only if that worked.
 */
#include "ui/ExternalLauncher.h"

#include "core/Toast.h"
#include "i18n/LocalString.h"

#include <QClipboard>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJSEngine>

namespace {
ExternalLauncher::Handler &handler()
{
    static ExternalLauncher::Handler h;
    return h;
}

bool launch(const QUrl &url)
{
    // An empty std::function tests false, which is how setHandler(nullptr) brings the desktop
    // service back.
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
}

bool copyToClipboard(const QString &text)
{
    // The clipboard needs a QGuiApplication; with a plain QCoreApplication, or no application at
    // all, the cast gives null and the share reports false.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    QGuiApplication::clipboard()->setText(text);
    return true;
}
} // namespace

ExternalLauncher &ExternalLauncher::instance()
{
    static ExternalLauncher *launcher = new ExternalLauncher; // lives as long as the process
    return *launcher;
}

ExternalLauncher *ExternalLauncher::create(QQmlEngine *, QJSEngine *)
{
    ExternalLauncher *l = &instance();
    // Without this the QML engine could delete the object, which C++ callers share through
    // instance().
    QJSEngine::setObjectOwnership(l, QJSEngine::CppOwnership);
    return l;
}

bool ExternalLauncher::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool ExternalLauncher::openUrl(const QUrl &url)
{
    if (!isWebAddress(url)) {
        // RemoveUserInfo keeps a user name and password in the address out of the log.
        qWarning().noquote() << "⚠️ Refused to open a non-web address:"
                             << url.toDisplayString(QUrl::RemoveUserInfo);
        return false;
    }
    return launch(url);
}

bool ExternalLauncher::openLocalFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // Goes straight to launch because openUrl would refuse a file: address. The path is made
    // absolute since a relative one would give a relative URL.
    return launch(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

QString ExternalLauncher::sharedTextToast() { return LocalString::instance().text(QStringLiteral("share_copied")); }

QString ExternalLauncher::sharedFileToast(const QString &path)
{
    return LocalString::fill(LocalString::instance().text(QStringLiteral("share_file_saved")), QDir::toNativeSeparators(path));
}

bool ExternalLauncher::shareText(const QString &text)
{
    if (!copyToClipboard(text))
        return false;
    ToastBus::show(sharedTextToast());
    return true;
}

bool ExternalLauncher::shareFile(const QString &path, const QString &text)
{
    if (!copyToClipboard(text.isEmpty() ? QDir::toNativeSeparators(path) : text))
        return false;
    ToastBus::show(sharedFileToast(path));
    return true;
}

void ExternalLauncher::setHandler(Handler h)
{
    handler() = std::move(h);
}
