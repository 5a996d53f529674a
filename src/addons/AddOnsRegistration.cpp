// The add-on module's entry points into the composition root: its REST calls for the sync engine and the
// main menu's "ADD-Ons" page (compose), and the application's add-ons controller (start-up, after the
// inventory controller).

#include "addons/AddOnsController.h"
#include "core/StartupSeams.h"
#include "core/Registry.h"
#include "catalog/LocalProductRepository.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "sync/SyncAddOnsApi.h"

#include <QPointer>

void modules::addons::compose(Assembly &a)
{
    SyncAddOnsApi::install(std::make_shared<AddOnsRepo>());
    // Add-on links whose master row is missing read the store's add-ons, loaded first when empty.
    LocalProductRepository::hooks().allAddOns = []() -> QCoro::Task<QList<Json>> {
        QList<Json> out;
        QPointer<AddOnsController> addOns = Registry::instance().tryFind<AddOnsController>();
        if (!addOns)
            co_return out;
        if (addOns->allAddOnList().isEmpty())
            co_await addOns->fetchAllAddOns();
        if (!addOns)
            co_return out;
        for (const AddOn &a : addOns->allAddOnList())
            out.append(a.toJson());
        co_return out;
    };
    // The splash's master-data refresh takes the add-on categories from the server.
    startup::splashServices().refreshAddonCategories = []() -> QCoro::Task<> {
        QPointer<AddOnsController> addOns = Registry::instance().tryFind<AddOnsController>();
        if (addOns)
            co_await addOns->fetchAllAddOnCategories(true);
    };
    a.addShellPage("addons", QStringLiteral("AllAddOnScreen"), QUrl(QStringLiteral("qrc:/Kiravo/addons/qml/AllAddOnScreen.qml")));
}

void modules::addons::registerControllers() { AddOnsController::ensureRegistered(); }
