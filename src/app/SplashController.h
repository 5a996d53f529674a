#pragma once
// The first screen's decision, two seconds after it starts: the optional device lock, then the phone
// login (no token), the store sign-up (no store) or the preparation of the selected store and the
// root page.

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
    std::function<QCoro::Task<bool>(const QString &reason)> authenticate; // throws DeviceAuthError
    std::function<QCoro::Task<>()> openDatabase;
    std::function<QCoro::Task<>()> initializeSyncService;
    std::function<QCoro::Task<>()> loadCartSettings;
    std::function<void()> registerCartSettingController;
    std::function<QCoro::Task<>()> initializeStores; // throws StoreInitializationException
    std::function<void(std::function<void()> onReconnect)> startConnectivityListener;
    std::function<void()> pushQueue; // starts a push of the pending-operation queue
    std::function<QCoro::Task<bool>()> isOffline;
    std::function<QCoro::Task<>(const QString &storeId)> syncMasterData;
    std::function<QCoro::Task<>()> refreshGst;
    std::function<QCoro::Task<>()> refreshPriceCategories;
    std::function<QCoro::Task<>()> refreshAddonCategories;
    std::function<QCoro::Task<int>(const QString &storeId)> productCount;
    // True once a full catalogue pull completed for the store; when set, it decides the first pull.
    std::function<QCoro::Task<bool>(const QString &storeId)> fullPullCompleted;
    std::function<QCoro::Task<ProductSyncResult>()> syncProducts;
    std::function<QCoro::Task<>()> syncAddons;
    std::function<QCoro::Task<>()> syncAddonCategories;
    // Shows the no-internet dialog unless a dialog is open; `onSuccess` runs after its retry loaded the stores.
    std::function<void(std::function<void()> onSuccess)> showNoInternetDialog;
    // The width of the window, for the root-page choice.
    std::function<double()> windowWidth;
};

class SplashController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    KV_READONLY_PROPERTY(bool, loading, setLoading, false)
public:
    static inline const QString kLockReason = QStringLiteral("Please authenticate to show account balance");
    static inline const QString kLockRefused = QStringLiteral("You have exceeded the limit");
    static inline const QString kSomethingWrong = QStringLiteral("Something went wrong. Please try again.");

    // Process-wide services (later subsystems fill them in).
    static SplashServices &services();
    // The process-wide mirror of "ENABLE_LOCK".
    static bool screenLockEnabled();
    static void setScreenLockEnabled(bool enabled);

    explicit SplashController(QObject *parent = nullptr);

    // Writes the markers and schedules the decision after 2 s (on the injectable clock).
    Q_INVOKABLE void start();
    // The decision itself (public for tests).
    QCoro::Task<> decide();
    QCoro::Task<bool> startScreenLock();
    QCoro::Task<> initializeAndNavigate();
    QCoro::Task<> checkAndSyncProductsOnFirstLaunch();

Q_SIGNALS:
    void decided(const QString &where);
};
