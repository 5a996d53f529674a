#include "app/PageRoutes.h"

#include "core/Assembly.h"

namespace {
QUrl screen(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/") + QLatin1String(file)); }
} // namespace

std::vector<RouteEntry> PageRoutes::appRoutes()
{
    return {
        {kSplash, screen("app/qml/SplashScreen.qml"), {}, {}},
        // The language screen finds the controller that start-up registered.
        {QStringLiteral("/languageSelection"), screen("i18n/qml/LanguageSelectionScreen.qml"), {}, {}},
    };
}

std::vector<RouteEntry> PageRoutes::getPageRoutes() { return Assembly::instance().routes(); }
