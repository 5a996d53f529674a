#include "store/StoreRoutes.h"

#include "core/RouteProviders.h"

namespace {
QUrl screen(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/store/qml/") + QLatin1String(file)); }
static const RouteProvider kRoutes(&StoreRoutes::routes);
} // namespace

std::vector<RouteEntry> StoreRoutes::routes()
{
    return {
        {kEditStore, screen("EditStore.qml"), {}, {}},
        {kCatalog, screen("CatalogSettingScreen.qml"), {}, {}},
        {kSettings, screen("SettingScreen.qml"), {}, {}},
    };
}
