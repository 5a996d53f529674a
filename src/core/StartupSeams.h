#pragma once
// The call points of start-up and of the first screen that later subsystems fill in (src/app/ reads them):
// features include this header, never src/app/.

#include "core/Seam.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <stdexcept>

// A platform authentication error with its code ("NotAvailable" when the device has no method).
class DeviceAuthError : public std::runtime_error
{
public:
    DeviceAuthError(QString code, const std::string &what) : std::runtime_error(what), code(std::move(code)) {}
    QString code;
};

struct ProductSyncResult
{
    bool success = false;
    int count = 0;
    QString message;
};

// The steps of later subsystems the splash calls; an empty function means the service does not exist.
struct SplashServices
{
    Seam<QCoro::Task<bool>(const QString &reason)> authenticate{"Splash.authenticate"}; // throws DeviceAuthError
    Seam<QCoro::Task<>()> openDatabase{"Splash.openDatabase"};
    Seam<QCoro::Task<>()> initializeSyncService{"Splash.initializeSyncService"};
    Seam<QCoro::Task<>()> loadCartSettings{"Splash.loadCartSettings"};
    Seam<void()> registerCartSettingController{"Splash.registerCartSettingController"};
    Seam<QCoro::Task<>()> initializeStores{"Splash.initializeStores"}; // throws StoreInitializationException
    Seam<void(std::function<void()> onReconnect)> startConnectivityListener{"Splash.startConnectivityListener"};
    Seam<void()> pushQueue{"Splash.pushQueue"}; // starts a push of the pending-operation queue
    Seam<QCoro::Task<bool>()> isOffline{"Splash.isOffline"};
    Seam<QCoro::Task<>(const QString &storeId)> syncMasterData{"Splash.syncMasterData"};
    Seam<QCoro::Task<>()> refreshGst{"Splash.refreshGst"};
    Seam<QCoro::Task<>()> refreshPriceCategories{"Splash.refreshPriceCategories"};
    Seam<QCoro::Task<>()> refreshAddonCategories{"Splash.refreshAddonCategories"};
    Seam<QCoro::Task<int>(const QString &storeId)> productCount{"Splash.productCount"};
    // True when the stored catalogue is whole: a full pull completed for the store and none stopped after it.
    // Stored products open the counter either way; a catalogue not whole is pulled behind it.
    Seam<QCoro::Task<bool>(const QString &storeId)> fullPullCompleted{"Splash.fullPullCompleted"};
    Seam<QCoro::Task<ProductSyncResult>()> syncProducts{"Splash.syncProducts"};
    // Starts, without waiting, the pull of a catalogue not whole: one the last run left unfinished, or one
    // no full pull ever completed (nothing else).
    Seam<void()> pullInBackground{"Splash.pullInBackground"};
    Seam<QCoro::Task<>()> syncAddons{"Splash.syncAddons"};
    Seam<QCoro::Task<>()> syncAddonCategories{"Splash.syncAddonCategories"};
    // Shows the no-internet dialog unless a dialog is open; `onSuccess` runs after its retry loaded the stores.
    Seam<void(std::function<void()> onSuccess)> showNoInternetDialog{"Splash.showNoInternetDialog"};
    // True when the stores were taken from the stored list because the server was out of reach.
    Seam<bool()> storesFromStoredList{"Splash.storesFromStoredList"};
    // Runs `then` once, when the server next answers after being out of reach (at once when it answers now).
    Seam<void(std::function<void()> then)> whenServerAnswers{"Splash.whenServerAnswers"};
    // The width of the window, for the root-page choice.
    Seam<double()> windowWidth{"Splash.windowWidth"};
};

namespace startup {

// Steps that belong to subsystems built on top of this one; each is optional.
struct Hooks
{
    // Opens the selected store's database before any controller is registered.
    Seam<QCoro::Task<>(const QString &storeId)> openStoreDatabase{"Startup.openStoreDatabase"};
    // The home controller's cart-settings load, when the database opened.
    Seam<QCoro::Task<>()> loadCartSettings{"Startup.loadCartSettings"};
    // Reconnects every saved printer when the window is paused (minimised).
    Seam<void()> connectAllPrinters{"Startup.connectAllPrinters"};
};
Hooks &hooks();

// The first screen's services (the splash reads them).
SplashServices &splashServices();

} // namespace startup
