#include "store/StoreRoutes.h"

#include "core/Registry.h"
#include "core/RouteProviders.h"
#include "store/DeliveryController.h"

namespace {
QUrl screen(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/store/qml/") + QLatin1String(file)); }
static const RouteProvider kRoutes(&StoreRoutes::routes);
} // namespace

std::vector<RouteEntry> StoreRoutes::routes()
{
    return {
        {kEditStore, screen("EditStore.qml"), {}, {}},
        {kCatalog, screen("CatalogSettingScreen.qml"),
         [] { Registry::instance().put(std::make_unique<DeliveryController>(), true); }, {}},
        {kSettings, screen("SettingScreen.qml"), {}, {}},
        {QStringLiteral("/editSelfDeliveryScreen"), screen("SelfDeliveryEditScreen.qml"),
         [] { Registry::instance().lazyPut<DeliveryController>([] { return new DeliveryController; }); }, {}},
    };
}
