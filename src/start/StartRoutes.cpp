/*
 * Supplies the route table of the start screens and makes their C++ objects known to QML. Two
 * singletons are exposed as instances; the controllers are exposed as types only, since C++ code
 * creates them.
 */
#include "start/StartRoutes.h"

#include "core/Registry.h"
#include "start/UpdateInstaller.h"
#include "start/WebPages.h"
#include "start/WebViewController.h"

#include <QQmlEngine>

namespace {
QUrl screen(const char *file)
{
    // `file` is a bare file name; "LegalPages.qml" becomes "qrc:/Kiravo/start/qml/LegalPages.qml".
    return QUrl(QStringLiteral("qrc:/Kiravo/start/qml/") + QLatin1String(file));
}
} // namespace

std::vector<RouteEntry> StartRoutes::routes()
{
    return {
        {kOnBoarding, screen("OnBoardingScreen.qml"), {}, {}},
        {kLegalPages, screen("LegalPages.qml"), {}, {}},
        {kCustomWebView, screen("CustomWebView.qml"), &StartRoutes::bindCustomWebView, {}},
        {kKiravoPlayer, screen("KiravoPlayer.qml"), {}, {}},
    };
}

void StartRoutes::bindCustomWebView()
{
    // Reads the navigator's current arguments, so they must already be those of the web-view route
    // when this runs.
    Registry::instance().put<WebViewController>(WebViewController::fromArguments(Navigator::instance().arguments()));
}

void StartRoutes::registerQmlTypes()
{
    // Later calls return at once, so the registrations happen once per process.
    static bool done = false;
    if (done)
        return;
    done = true;
    qmlRegisterSingletonInstance("Kiravo", 1, 0, "WebPages", &WebPages::instance());
    qmlRegisterSingletonInstance("Kiravo", 1, 0, "UpdateInstaller", &UpdateInstaller::instance());
    // QML can use the type's properties and signals, but trying to create one fails with this
    // text.
    qmlRegisterUncreatableType<NewUpdateDownloadController>("Kiravo", 1, 0, "NewUpdateDownloadController",
                                                            QStringLiteral("Owned by UpdateInstaller"));
    qmlRegisterUncreatableType<WebViewController>("Kiravo", 1, 0, "WebViewController",
                                                  QStringLiteral("Registered by the web-view route"));
    qmlRegisterUncreatableType<YoutubePlayerController>("Kiravo", 1, 0, "YoutubePlayerController",
                                                        QStringLiteral("Made by WebPages.createPlayer"));
}
