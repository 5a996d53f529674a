#include "store/StoreRoutes.h"

#include "core/Registry.h"
#include "core/RouteProviders.h"
#include "shell/ShellRoutes.h"
#include "store/DeliveryController.h"

namespace {
QUrl screen(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/store/qml/") + QLatin1String(file)); }
static const RouteProvider kRoutes(&StoreRoutes::routes);
// Pages of the desktop shell's side menu.
static const ShellPage kStoreSettingsPage(QStringLiteral("EditStore"), screen("EditStore.qml"));
static const ShellPage kStoreWebsitePage(QStringLiteral("StoreWebsitePage"), screen("StoreWebsitePage.qml"));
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
