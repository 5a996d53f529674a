#include "start/WebViewBackend.h"

#include "start/ExternalOpener.h"

#include "WebEngineConfig.h"

#include <QCoreApplication>
#include <QDebug>
#include <QtGlobal>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
std::unique_ptr<WebViewBackend> &slot()
{
    static std::unique_ptr<WebViewBackend> backend;
    return backend;
}
} // namespace

WebViewBackend &WebViewBackend::current()
{
    if (!slot())
        slot() = std::make_unique<SystemBrowserBackend>();
    return *slot();
}

void WebViewBackend::install(std::unique_ptr<WebViewBackend> backend)
{
    slot() = std::move(backend);
}

bool SystemBrowserBackend::openOutside(const QUrl &url)
{
    return ExternalOpener::open(url);
}

bool WebViewBackend::inAppBuilt()
{
    return KIRAVO_HAVE_WEBENGINE;
}

void WebViewBackend::prepareProcess()
{
    if (!inAppBuilt())
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#ifdef Q_OS_UNIX
    // Chromium refuses to start its sandbox as root: the pages then run without it, and the web view
    // screen says so (runsWithoutSandbox).
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qWarning().noquote() << "⚠️ Running as root: web pages open without Chromium's sandbox";
    }
#endif
}

bool WebViewBackend::runsWithoutSandbox()
{
    return inAppBuilt() && (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
                            qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox")));
}

void WebViewBackend::useInAppWhenBuilt()
{
    if (inAppBuilt())
        install(std::make_unique<WebEngineBackend>());
}

QUrl WebEngineBackend::viewComponent() const
{
    return QUrl(QStringLiteral("qrc:/Kiravo/start/webengine/InAppWebView.qml"));
}

bool WebEngineBackend::openOutside(const QUrl &url)
{
    return ExternalOpener::open(url);
}
