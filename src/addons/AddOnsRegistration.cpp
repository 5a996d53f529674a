// The add-on module's entry points into the composition root: its REST calls for the sync engine and the
// main menu's "ADD-Ons" page (compose), and the application's add-ons controller (start-up, after the
// inventory controller).

#include "addons/AddOnsController.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "sync/SyncAddOnsApi.h"

void modules::addons::compose(Assembly &a)
{
    SyncAddOnsApi::install(std::make_shared<AddOnsRepo>());
    a.addShellPage("addons", QStringLiteral("AllAddOnScreen"), QUrl(QStringLiteral("qrc:/Kiravo/addons/qml/AllAddOnScreen.qml")));
}

void modules::addons::registerControllers() { AddOnsController::ensureRegistered(); }
