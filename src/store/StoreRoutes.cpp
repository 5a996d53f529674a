#include "store/StoreRoutes.h"

#include "core/Registry.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "shell/ShellRoutes.h"
#include "store/DeliveryController.h"

namespace {
QUrl screen(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/store/qml/") + QLatin1String(file)); }
} // namespace

void modules::store::compose(Assembly &a)
{
    a.addRoutes("store", StoreRoutes::routes());
    // Pages of the desktop shell's side menu.
    a.addShellPage("store", QStringLiteral("EditStore"), screen("EditStore.qml"));
    a.addShellPage("store", QStringLiteral("StoreWebsitePage"), screen("StoreWebsitePage.qml"));
    a.addShellPage("store", QStringLiteral("SettingScreen"), screen("SettingScreen.qml"));
}

std::vector<RouteEntry> StoreRoutes::routes()
{
    return {
        {kEditStore, screen("EditStore.qml"), {}, {}},
        {kCatalog, screen("CatalogSettingScreen.qml"),
         // Permanent: the self-delivery form reads the same controller (a route-owned one died under it).
         [] { Registry::instance().put(std::make_unique<DeliveryController>(), true); }, {}},
        {kSettings, screen("SettingScreen.qml"), {}, {}},
        {QStringLiteral("/editSelfDeliveryScreen"), screen("SelfDeliveryEditScreen.qml"),
         [] { Registry::instance().lazyPut<DeliveryController>([] { return new DeliveryController; }); }, {}},
    };
}
