#include "store/StoreRoutes.h"

#include "core/Registry.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "shell/ShellRoutes.h"
#include "store/DeliveryController.h"
#include "store/StoreController.h"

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

// The selected store's controller for the whole run (with its services), when none is registered yet.
void modules::store::registerControllers()
{
    Registry &r = Registry::instance();
    if (!r.isRegistered<StoreController>())
        r.put(std::make_unique<StoreController>(), true);
}

std::vector<RouteEntry> StoreRoutes::routes()
{
    return {
        {kEditStore, screen("EditStore.qml"), {}, {}},
        {kCatalog, screen("CatalogSettingScreen.qml"),
         [] {
             // Lazy first, so the permanent registration after it is dropped when none was registered: the
             // controller is then made at once for this route and closed with it.
             Registry &r = Registry::instance();
             r.lazyPut<DeliveryController>([] { return new DeliveryController; });
             r.put(std::make_unique<DeliveryController>(), true);
             r.find<DeliveryController>();
         }, {}},
        {kSettings, screen("SettingScreen.qml"), {}, {}},
        {QStringLiteral("/editSelfDeliveryScreen"), screen("SelfDeliveryEditScreen.qml"),
         [] { Registry::instance().lazyPut<DeliveryController>([] { return new DeliveryController; }); }, {}},
    };
}
