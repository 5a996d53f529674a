#include "app/PageRoutes.h"

#include "core/Responsive.h"
#include "core/RouteProviders.h"
#include "start/StartRoutes.h"

namespace {
QUrl screen(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/") + QLatin1String(file)); }
} // namespace

std::vector<RouteEntry> PageRoutes::getPageRoutes()
{
    std::vector<RouteEntry> routes;
    routes.push_back({kSplash, screen("app/qml/SplashScreen.qml"), {}, {}});
    // The language screen finds the controller that start-up registered.
    routes.push_back({QStringLiteral("/languageSelection"), screen("i18n/qml/LanguageSelectionScreen.qml"), {}, {}});
    for (RouteEntry &r : StartRoutes::routes())
        routes.push_back(std::move(r));
    // The feature modules' routes.
    for (RouteEntry &r : RouteProvider::collect())
        routes.push_back(std::move(r));
    return routes;
}

void PageRoutes::navigateToRootPage(double windowWidth, Navigator &navigator)
{
    const QString cls = responsive::windowClass(windowWidth);
    navigator.offAllNamed(cls == QLatin1String("mobile") ? kRoot : kRootWeb);
}
