/*
 * Decides for one page whether it stays in the window or goes to the system, and keeps the outcome
 * for the screen to show. With an in-app backend showPage() does nothing and the view drives the
 * controller through allowNavigation() and the load callbacks. Otherwise showPage() leads to
 * openOutside(). Both paths sort addresses with linkAction(), so a new system-handled scheme
 * belongs there.
 */
#include "start/WebViewController.h"

#include "core/Navigator.h"
#include "start/ExternalOpener.h"
#include "start/WebViewBackend.h"

#include <QDebug>
#include <QJSValue>
#include <QQmlEngine>

namespace {
bool isWebPage(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The host check turns away an address such as "https:" that names a scheme but no site.
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}
} // namespace

WebViewController::LinkAction WebViewController::linkAction(const QString &address)
{
    // Compares the raw text, not a parsed URL: "MAILTO:x" goes to the system, while " tel:1" with
    // a leading space is followed.
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ||
        address.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        return LinkAction::HandToSystem;
    return LinkAction::Follow;
}

WebViewController::WebViewController(QString url, QString title, QObject *parent)
    : QObject(parent), m_url(std::move(url)), m_title(std::move(title))
{
    // Keeps the QML engine from garbage-collecting a controller that has no parent.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

WebViewController *WebViewController::fromArguments(const QVariant &given)
{
    // A screen's script object arrives wrapped as a QJSValue.
    const QVariant arguments = given.metaType() == QMetaType::fromType<QJSValue>() ? given.value<QJSValue>().toVariant() : given;
    // Tested after unwrapping, because a wrapped script object does not have the map type itself.
    // A missing key gives an empty string.
    if (arguments.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = arguments.toMap();
        return new WebViewController(map.value(QStringLiteral("url")).toString(),
                                     map.value(QStringLiteral("title")).toString());
    }
    return new WebViewController(arguments.toString(), {});
}

bool WebViewController::inApp() const
{
    return WebViewBackend::current().showsPagesInApp();
}

bool WebViewController::withoutSandbox() const
{
    return inApp() && WebViewBackend::runsWithoutSandbox();
}

QUrl WebViewController::viewComponent() const
{
    return WebViewBackend::current().viewComponent();
}

bool WebViewController::allowNavigation(const QString &address)
{
    qInfo().noquote() << "shouldOverrideUrlLoading: " + address;
    if (linkAction(address) == LinkAction::Follow)
        return true;
    qInfo().noquote() << "shouldOverrideUrlLoading: " + address;
    // A failed hand-over is only logged. The navigation is cancelled either way, so the view never
    // tries to load a mail or telephone address as a page.
    if (!ExternalOpener::open(QUrl(address)))
        qWarning().noquote() << "⚠️ No application opened" << address;
    return false;
}

void WebViewController::onLoadStart(const QString &address)
{
    qInfo().noquote() << "onLoadStart: " + address;
}

void WebViewController::onLoadError(const QString &address, int code, const QString &description)
{
    qWarning().noquote() << "onLoadError: " + address;
    qWarning().noquote() << "onLoadError: " + QString::number(code);
    qWarning().noquote() << "onLoadError: " + description;
}

void WebViewController::onProgressChanged(int percent)
{
    setLoadProgress(percent);
    qInfo().noquote() << "onProgressChanged: " + QString::number(percent);
}

void WebViewController::showPage()
{
    // Showing the screen again after a success does not open the page twice; after a failure the
    // flag is still false, so the next showing tries again.
    if (!inApp() && !openedOutside())
        openOutside();
}

bool WebViewController::openOutside()
{
    const QUrl target(m_url);
    bool opened = false;
    if (linkAction(m_url) == LinkAction::HandToSystem) {
        opened = ExternalOpener::open(target);
        // Success clears the message left by an earlier failed attempt.
        setOpenError(opened ? QString() : QStringLiteral("No application could open this link."));
    } else if (isWebPage(target)) {
        opened = WebViewBackend::current().openOutside(target);
        setOpenError(opened ? QString() : QStringLiteral("The page could not be opened in your browser."));
    } else {
        // linkAction() answers Follow for any other scheme, so "file:" addresses, for instance,
        // get this far and are stopped here before reaching the system.
        qWarning().noquote() << "⚠️ Not a web page; not opened:" << m_url;
        setOpenError(QStringLiteral("This address cannot be opened."));
    }
    if (opened)
        setOpenedOutside(true);
    return opened;
}

void WebViewController::close()
{
    Navigator::instance().pop();
}
