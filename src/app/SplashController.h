#pragma once
// The first screen's decision, two seconds after it starts: the optional device lock, then the phone
// login (no token), the store sign-up (no store) or the preparation of the selected store and the
// root page.

#include "core/Seam.h"
#include "core/Property.h"
#include "store/StoreInitializationException.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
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
    // True once a full catalogue pull completed for the store; when set, it decides the first pull.
    Seam<QCoro::Task<bool>(const QString &storeId)> fullPullCompleted{"Splash.fullPullCompleted"};
    Seam<QCoro::Task<ProductSyncResult>()> syncProducts{"Splash.syncProducts"};
    // Starts, without waiting, the pull the last run left unfinished over a whole catalogue (nothing else).
    Seam<void()> pullInBackground{"Splash.pullInBackground"};
    Seam<QCoro::Task<>()> syncAddons{"Splash.syncAddons"};
    Seam<QCoro::Task<>()> syncAddonCategories{"Splash.syncAddonCategories"};
    // Shows the no-internet dialog unless a dialog is open; `onSuccess` runs after its retry loaded the stores.
    Seam<void(std::function<void()> onSuccess)> showNoInternetDialog{"Splash.showNoInternetDialog"};
    // The width of the window, for the root-page choice.
    Seam<double()> windowWidth{"Splash.windowWidth"};
};

class SplashController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    KV_READONLY_PROPERTY(bool, loading, setLoading, false)
    // The screen lock refused: the splash offers to try again.
    KV_READONLY_PROPERTY(bool, locked, setLocked, false)
public:
    static inline const QString kLockReason = QStringLiteral("Please authenticate to show account balance");
    static inline const QString kLockRefused = QStringLiteral("You have exceeded the limit");
    static inline const QString kLockUnavailable = QStringLiteral("Device authentication is not available");
    static inline const QString kSomethingWrong = QStringLiteral("Something went wrong. Please try again.");

    // Process-wide services (later subsystems fill them in).
    static SplashServices &services();
    // The process-wide mirror of "ENABLE_LOCK".
    static bool screenLockEnabled();
    static void setScreenLockEnabled(bool enabled);

    explicit SplashController(QObject *parent = nullptr);

    // Writes the markers and schedules the decision after 2 s (on the injectable clock).
    Q_INVOKABLE void start();
    // Asks for the device authentication again after a refusal.
    Q_INVOKABLE void retryUnlock();
    // The decision itself (public for tests).
    QCoro::Task<> decide();
    QCoro::Task<bool> startScreenLock();
    QCoro::Task<> initializeAndNavigate();
    QCoro::Task<> checkAndSyncProductsOnFirstLaunch();

Q_SIGNALS:
    void decided(const QString &where);
};
