// The add-on module's place in the application: its REST calls for the sync engine, the controller at its
// start-up slot and the main menu's "ADD-Ons" page.
#include "addons/AddOnsController.h"
#include "core/ControllerProviders.h"
#include "shell/ShellRoutes.h"
#include "sync/SyncAddOnsApi.h"

namespace {

QUrl screen(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/addons/qml/") + QLatin1String(file)); }

// The sync engine takes its add-on calls when its services are made, whatever the start-up order.
const bool kSyncApi = [] {
    SyncAddOnsApi::install(std::make_shared<AddOnsRepo>());
    return true;
}();
const ControllerProvider kAddOns(startup_order::AddOns, [] { AddOnsController::ensureRegistered(); });
const ShellPage kPage(QStringLiteral("AllAddOnScreen"), screen("AllAddOnScreen.qml"));

} // namespace
