#pragma once
// The steps of neighbouring features the selected store's controller calls, filled at assembly; an empty
// function means the feature is not there. `StoreController::hooks()` answers the same object.

#include "core/Json.h"
#include "core/Seam.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>

class ConnectivitySource;

struct StoreHooks
{
    // Rebuilds the side menu (service-provider flag, marketplace flag).
    Seam<QCoro::Task<>(bool isServiceProvider, bool vendaloEnabled)> setMenuOptions{"Store.setMenuOptions"};
    // Reloads the restaurant tables (started when the settings turn table ordering on).
    Seam<void()> reloadStoreTables{"Store.reloadStoreTables"};
    // Device authentication for the screen lock: true only when authenticated; false when refused,
    // cancelled or when the device has no method.
    Seam<QCoro::Task<bool>(const QString &reason)> authenticate{"Store.authenticate"};
    // The connectivity notifications the listener subscribes to (the connectivity monitor's source).
    Seam<ConnectivitySource *()> connectivity{"Store.connectivity"};
    // Reloads the selected store's bank accounts (the bank-account controller) and answers them, in
    // the controller's order; the website payment card opens the first one for editing.
    Seam<QCoro::Task<QVariantList>()> loadOwnerBanks{"Store.loadOwnerBanks"};
    // A website setting was saved on its own ({"enableCashOnDelivery": false}, ...): the holder of
    // the whole settings (the invoice settings) takes it, so its next full save does not undo it.
    Seam<void(const Json &saved)> websiteSettingSaved{"Store.websiteSettingSaved"};
};

// The one set of store hooks.
StoreHooks &storeHooks();
