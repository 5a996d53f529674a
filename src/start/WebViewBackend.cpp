#include "start/WebViewBackend.h"

#include "start/ExternalOpener.h"

#include "WebEngineConfig.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDebug>
#include <QList>
#include <QtGlobal>

#include <utility>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
// What prepareProcess set for the application object alone, taken back once it is made.
QList<QByteArray> g_setForStart;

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

void WebViewBackend::prepareProcess(bool sceneInSoftware)
{
    if (!inAppBuilt())
        return;
    // Qt WebEngine needs Qt's global share context, which the application object then makes at once.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#ifdef Q_OS_LINUX
    // Made through GLX or EGL it maps the OpenGL driver (Mesa and LLVM without a GPU, about 50 MiB
    // resident) that the software adaptation never draws with. Without the platform's OpenGL the context
    // stays invalid, and Qt WebEngine composites its pages in software, as it does under that adaptation.
    if (sceneInSoftware)
        for (const auto &[name, value] : {std::pair<QByteArray, QByteArray>{"QT_XCB_GL_INTEGRATION", "none"},
                                          {"QT_QPA_OFFSCREEN_NO_GLX", "1"}})
            if (!qEnvironmentVariableIsSet(name.constData())) {
                qputenv(name.constData(), value);
                g_setForStart << name;
            }
#else
    Q_UNUSED(sceneInSoftware)
#endif
#ifdef Q_OS_UNIX
    // Chromium refuses to start its sandbox as root: the pages then run without it, and the web view
    // screen says so (runsWithoutSandbox).
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qWarning().noquote() << "⚠️ Running as root: web pages open without Chromium's sandbox";
    }
#endif
}

void WebViewBackend::applicationMade()
{
    // The platform read them as the application object was made; programs started later (the system
    // browser) do not inherit them.
    for (const QByteArray &name : std::exchange(g_setForStart, {}))
        qunsetenv(name.constData());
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
